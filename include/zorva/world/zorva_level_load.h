// Title E's level loading in the engine: only the canonical level file of
// the supported disc is accepted; its bytes (and a renderer-side copy) stay
// for as long as the level is current, and every module that depends on
// the level is brought up to date in a fixed order (item definitions, shop
// catalogue, map picture, mechanics, pose, level rules, level sounds). The
// structure-2 source receipt ties the level back to its file; the material
// plan is cached per pose and invalidated on every pose or level change.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/world/zorva_engine.h"
#include "zorva/formats/zorva_render_plan.h"

// 0 when level (0-15) is now current, -1 otherwise. A missing or altered
// file leaves the previous level in place; a failure after that leaves no
// level. Level 0 needs a started game.
int zorva_v1_load_level(ZorvaEngine *engine, int level);
void zorva_v1_clear_failed_level_load(ZorvaEngine *engine);
void zorva_v1_load_item_ibs_runtime_source(ZorvaEngine *engine);
void zorva_v1_load_smap_runtime(ZorvaEngine *engine, int level);
// The level change the mechanics asked for: 0, or -1 (always on an engine
// with a data source, whose action semantics are not proven); writes the
// requested level or -1.
int zorva_v1_engine_level_change(ZorvaEngine *engine, int *out_level);

void zorva_v1_structure2_source_receipt(const ZorvaEngine *engine, int level,
                                        const ZorvaLevel *record, const uint8_t *bytes, size_t size,
                                        ZorvaStructure2SourceReceipt *receipt);
// 1 when the bytes are the receipt's level file: equal to the kept copy,
// or without one, of the receipt's digest.
int zorva_v1_dgn_source_bytes_match(const ZorvaStructure2SourceReceipt *receipt,
                                    const uint8_t *bytes, size_t length);
// A copy of the engine's receipt when it is the current, canonical level
// whose kept bytes still match; cleared otherwise. 0, or -1 for a null out.
int zorva_v1_current_level_structure2_source_receipt(const ZorvaEngine *engine,
                                                     ZorvaStructure2SourceReceipt *out);

void zorva_v1_sync_dgn_runtime_pose(ZorvaEngine *engine, int level, int x, int y, int facing);
void zorva_v1_invalidate_dgn_material_plan(ZorvaEngine *engine);
void zorva_v1_engine_clear_external_prs3_placement_receipt(ZorvaEngine *engine);
// The plan for the pose, or null. Without a bound capture placement (none
// is ever bound) the status is 6 and nothing is cached.
const void *zorva_v1_prepare_dgn_material_plan(ZorvaEngine *engine, int x, int y, int facing);

// The level renderer hand-off of the current level, blocked (status 14)
// unless its structure-2 source is canonical; cleared with status 0
// without a level. 0, or -1 for a null output or a refused receipt.
// Marks a hand-off receipt with whether its level file is canonical; a
// receipt that is not is blocked ("blocked-canonical-source"). 0, or -1 for
// a null receipt.
int zorva_v1_dgn_renderer_handoff_require_canonical_source(ZorvaDgnRendererHandoff *receipt,
                                                          int canonical);
int zorva_v1_current_level_dgn_renderer_handoff_receipt(const ZorvaEngine *engine,
                                                        ZorvaDgnRendererHandoff *out);
// Loads one canonical TKDF creature model (a known ".MNS" file) into the
// next of the 64 model slots: the slot index, or -1.
int zorva_v1_load_model(ZorvaEngine *engine, const char *name);
