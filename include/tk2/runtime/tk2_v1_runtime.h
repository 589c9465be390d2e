// Title C's live runtime as the host's diagnostics and automation outputs
// read it: the tick and champion counts, the graphics-set scene receipt and
// the records of the last drawn frame.
//
// No scene receipt is known yet; the last-frame records come back zeroed
// (not valid) until the runtime draws a frame.
#pragma once
#include <cstdint>

#include "tk2_v1_original_save_probe.h"

// The graphics set and scene palette state of the current scene.
struct Tk2V1GraphicsSetSceneReceipt {
    int32_t graphics_set;
    uint32_t hash;
    uint32_t color_key;
    uint32_t flags;
    uint32_t palette_hash;
};

// Who drew the last frame and from what.
struct Tk2V1FrameOwnership {
    int32_t runtime_owned;
    int32_t full_gdat_valid;
    int32_t valid;
    int32_t floor_ceiling_blits;
    uint32_t floor_ceiling_required_mask;
    uint32_t floor_ceiling_consumed_mask;
    int32_t floor_ceiling_palette_blits;
    int32_t wall_blits;
    int32_t hud_blits;
    int32_t scene_control_consumed;
    int32_t blocked_materials;
    uint32_t blocked_material_mask;
    uint32_t wall_ornament_required_mask;
    uint32_t wall_ornament_consumed_mask;
    int32_t wall_ornament_plan_status_code;
    int32_t wall_ornament_plan_status_square;
    int32_t wall_ornament_plan_status_gdat_index;
    int32_t wall_ornament_plan_status_image_field;
    int32_t fallback_draws;
};

// The last frame the runtime handed to the host.
struct Tk2V1M11FrameReceipt {
    int32_t valid;
    int32_t floor_ceiling_complete;
    uint32_t map_load_token;
    uint32_t scene_control_hash;
    uint32_t scene_light_hash;
    uint32_t floor_material_hash;
    uint32_t ceiling_material_hash;
    uint32_t wall_plan_hash;
    uint32_t presentation_state_hash;
    int32_t live_missile_schedule_valid;
    int32_t live_missile_schedule_partial;
    int32_t live_missile_schedule_calls;
};

uint32_t tk2_v1_runtime_get_tick_count(void);
int32_t tk2_v1_runtime_get_champion_count(void);  // 0-4
// 1 with the receipt when the scene state is known; 0 (receipt zeroed)
// otherwise. A null out answers 0.
int tk2_v1_runtime_graphicsset_scene_receipt(Tk2V1GraphicsSetSceneReceipt *out);
// Fill the record of the last frame; zeroed when no frame was drawn.
void tk2_v1_runtime_last_frame_ownership(Tk2V1FrameOwnership *out);
void tk2_v1_runtime_last_m11_frame_receipt(Tk2V1M11FrameReceipt *out);

// What importing an original save into the runtime reports: its status
// (2 refused, 3 no listed entry matched) and the three words that tell the
// party, the dungeon and the timers were taken over.
struct Tk2V1OriginalSaveImportReceipt {
    uint32_t status;
    int32_t party_valid;
    int32_t dungeon_valid;
    int32_t timers_valid;
};
// Finds the chosen save in a fresh, complete listing of the folder (in the
// entry's byte order) and examines it, proven unchanged; the running game
// is never replaced, so the answer is 0 with status 2 (refused or no
// complete listing) or 3 (no entry matched, or examined) and the three
// taken-over words clear.
int tk2_v1_runtime_import_original_wmsave_state_entry(const char *folder, const Tk2V1OriginalSaveStateEntry *entry,
                                                      Tk2V1OriginalSaveImportReceipt *out);
