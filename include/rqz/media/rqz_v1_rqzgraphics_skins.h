// Custom background skins of the rqzwin graphics file: the skin lists of
// entry 1, their three layers added to the graphics runtime plan as
// custom-background bindings, and a layer drawn for a room slot with a
// caller's rectangle or with the room's own mask record.
#pragma once
#include <cstdint>

#include "rqz/view/rqz_v1_custom_background_compositor.h"
#include "rqz/media/rqz_v1_rqzgraphics.h"
#include "rqz/media/rqz_v1_rqzgraphics_entry_memo.h"
#include "rqz/media/rqz_v1_rqzgraphics_plan.h"

// The first usable skin's values. 0; -3 entry 1 missing, too small, odd or
// without a usable skin; -5 more values than `capacity`; -6 entry 1 does
// not decode; -1 bad argument.
int rqz_v1_rqzgraphics_runtime_plan_decode_custom_background_skin_def(const RqzV1RqzgraphicsCache *cache,
                                                                      uint16_t *values, uint32_t capacity,
                                                                      uint32_t *out_count);
int rqz_v1_rqzgraphics_runtime_plan_decode_custom_background_skin_def_for_skin(const RqzV1RqzgraphicsCache *cache,
                                                                               uint32_t skin, uint16_t *values,
                                                                               uint32_t capacity,
                                                                               uint32_t *out_count);
// 0 when at least one layer was added; -3 none; -4 the plan is full; -1 a
// missing argument, a cache not loaded or fewer values than a skin needs.
int rqz_v1_rqzgraphics_runtime_plan_add_custom_background_skin_def(const RqzV1RqzgraphicsCache *cache,
                                                                   const uint16_t *values, uint32_t count,
                                                                   RqzV1RqzgraphicsRuntimePlan *plan);
// The drawing calls composite into the packed view `target` (`target_length`
// 32-bit words, `row_width` pixels a row): 0 drawn; -1 bad argument or
// plan/cache not ready; -3 room slot, layer type, values or binding
// unusable; -5 bad mask geometry (automatic mask); -6 a decode or the
// composite failed; -7 the compositor refused the alignment.
int rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer(
    const RqzV1RqzgraphicsRuntimePlan *plan, const RqzV1RqzgraphicsCache *cache, uint32_t room_slot,
    uint32_t layer_type, const uint16_t *values, uint32_t count, const RqzV1CustomBackgroundRect *rect,
    uint32_t *target, uint64_t target_length, int32_t row_width);
int rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer_auto_mask(
    const RqzV1RqzgraphicsRuntimePlan *plan, const RqzV1RqzgraphicsCache *cache, uint32_t room_slot,
    uint32_t layer_type, const uint16_t *values, uint32_t count, uint32_t *target, uint64_t target_length,
    int32_t row_width);
// The same with the layer's entries taken from (and kept in) `memo`; a null
// memo decodes them for this call only.
int rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer_memo(
    const RqzV1RqzgraphicsRuntimePlan *plan, const RqzV1RqzgraphicsCache *cache, RqzV1RqzgraphicsEntryMemo *memo,
    uint32_t room_slot, uint32_t layer_type, const uint16_t *values, uint32_t count,
    const RqzV1CustomBackgroundRect *rect, uint32_t *target, uint64_t target_length, int32_t row_width);
int rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer_auto_mask_memo(
    const RqzV1RqzgraphicsRuntimePlan *plan, const RqzV1RqzgraphicsCache *cache, RqzV1RqzgraphicsEntryMemo *memo,
    uint32_t room_slot, uint32_t layer_type, const uint16_t *values, uint32_t count, uint32_t *target,
    uint64_t target_length, int32_t row_width);
int rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_entry(const RqzV1RqzgraphicsRuntimePlan *plan,
                                                                  const RqzV1RqzgraphicsCache *cache,
                                                                  uint32_t entry,
                                                                  const RqzV1CustomBackgroundRect *rect,
                                                                  uint32_t *target, uint64_t target_length,
                                                                  int32_t row_width);
