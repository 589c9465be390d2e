// Title C's live runtime as the host's diagnostics and automation outputs
// read it: the tick and champion counts, the graphics-set scene receipt and
// the records of the last drawn frame.
//
// No scene receipt is known yet; the last-frame records come back zeroed
// (not valid) until the runtime draws a frame.
#pragma once
#include <cstdint>

#include "tk2/saves/tk2_v1_original_save_probe.h"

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
    // The start menu's frames drawn and consumed as last noted; they stay
    // with the record from frame to frame.
    int32_t startup_frames_drawn, startup_frames_consumed;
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
    // The frame's material identities (0 for a group it drew none of) and
    // whether each group's plan and drawn records agree.
    uint32_t creature_plan_identity, creature_drawn_identity;
    int32_t creatures_matched;
    uint32_t projectile_identity;
    int32_t projectiles_matched;
    uint32_t item_identity;
    int32_t items_matched;
    uint32_t wall_identity, teleporter_identity;
};

uint32_t tk2_v1_runtime_get_tick_count(void);

// The runtime's state for diagnostics and probes. The copies take a null
// buffer and then copy nothing.
struct Tk2TimerRunRecord;
struct Tk2WeatherPattern;
// The 28-byte movement snapshot; 1 when it is valid.
int tk2_v1_runtime_source_movement_snapshot(uint8_t out[28]);
// The last tick's timer run record; its first word (1 after a run).
int32_t tk2_v1_runtime_last_proceed_timers_receipt(Tk2TimerRunRecord *out);
// The outdoor weather pattern; 1 when the weather chain has started.
int tk2_v1_runtime_weather_chain_snapshot(Tk2WeatherPattern *out);
int tk2_v1_runtime_weather_chain_started(void);
// 1 when the committed timers held a weather timer.
int tk2_v1_runtime_weather_source_timer_pending(void);
int tk2_v1_runtime_last_spell_failure_class(void);
int tk2_v1_runtime_record_pools_valid(void);
// The record-move timers: how many ran, how many moved, the last failure;
// the creatures' path searches asked and admitted, the moves the queue
// admitted, and the last search's failure.
uint64_t tk2_v1_runtime_dynamic_move_timer_consumptions(void);
uint64_t tk2_v1_runtime_dynamic_move_successes(void);
int tk2_v1_runtime_dynamic_move_last_failure(void);
uint64_t tk2_v1_runtime_dynamic_path_attempts(void);
uint64_t tk2_v1_runtime_dynamic_path_admissions(void);
uint64_t tk2_v1_runtime_dynamic_move_queue_admissions(void);
int tk2_v1_runtime_dynamic_path_last_failure(void);
// The status line's texts ("" while none is set).
const char *tk2_v1_runtime_status_scope(void);
const char *tk2_v1_runtime_status_message(void);
// The failed cast's picture receipt; its first word (valid).
struct Tk2SpellFailureGdatReceipt;
int32_t tk2_v1_runtime_last_spell_failure_gdat_receipt(Tk2SpellFailureGdatReceipt *out);
// The 56-byte timer post-load receipt; its first word (little-endian).
uint32_t tk2_v1_runtime_last_timer_post_load_receipt(uint8_t out[56]);
// The last creature command's receipt; 1 when one was dispatched.
struct Tk2CcmDispatchReceipt;
int tk2_v1_runtime_last_ccm_receipt(Tk2CcmDispatchReceipt *out);
// The square timers that run the floor mechanism: valid 1, the floor,
// pit and teleporter successes, the teleporter failures and the actuation
// failures of every square timer. 1 when the think binding is ready (the
// counts copied all the same).
struct Tk2FloorMechaReceipt {
    int32_t valid;
    int32_t floor_successes, pit_successes, teleporter_successes, teleporter_failures, actuation_failures;
    int32_t reserved[2];
};
static_assert(sizeof(Tk2FloorMechaReceipt) == 32);
int tk2_v1_runtime_floor_mecha_receipt(Tk2FloorMechaReceipt *out);
// Gives the address of g_tk2_projectile_drain; 0.
int tk2_v1_runtime_get_projectile_drain(uint32_t **out);
// Binds up to three distant environments for the outdoor weather frame:
// entry i must be enabled, for slot i, with a check value its own receipt
// gives again from the current graphics style's weather graphics (which
// must carry the key the scene control keeps). Count 0 clears them and
// answers 1. 0 (nothing bound) for a count above 3, missing entries, an
// indoor or unbound runtime, a map above 63, a style above 15 or an entry
// that does not check out.
struct Tk2DistantEnvironment;
int tk2_v1_runtime_bind_weather_distant_environment(const Tk2DistantEnvironment *entries, int count);
// The outdoor weather of this tick: advances the weather pattern with the
// options the style's weather graphics give and binds the distant
// environments it names (ids 100-108, each ready in the graphics; the
// first that is not ends the list). 1 with the bound entries copied to
// `out` (three) and their count; 0 (the binding cleared) indoors, before
// the weather chain started or without the weather graphics.
int tk2_v1_runtime_update_weather_frame(Tk2DistantEnvironment *out, int *out_count);
// The actuator timers' counts as 15 32-bit words: valid 1, the actuate
// timers dispatched by square class, the wall, floor and pit successes,
// the door actuations, the teleporter successes, the trick walls'
// actuations, square changes, re-queues and failures, the actuate timers
// without a handler, the actuation, door and teleporter failures.
struct Tk2ActuatorTileReceipt {
    int32_t valid;
    uint32_t dispatched;
    int32_t wall_successes, floor_successes, pit_successes, door_actuations, teleporter_successes;
    int32_t trickwall_actuations, trickwall_tile_changes, trickwall_requeues, trickwall_failures;
    uint32_t no_handler;
    int32_t actuation_failures, door_failures, teleporter_failures;
};
static_assert(sizeof(Tk2ActuatorTileReceipt) == 60);
int tk2_v1_runtime_actuator_tile_receipt(Tk2ActuatorTileReceipt *out);  // 1
// What the creatures' think binding counted: the think timers handled,
// those without a creature, with one, without a think step, answered non-
// zero and zero, and the last timer's creature, map, square, type and
// creature type.
struct Tk2ThinkCreatureReceipt {
    int32_t valid;
    int32_t handled, without_creature, with_creature, without_callback, answered_nonzero, answered_zero;
    int32_t last_link, last_map, last_x, last_y, last_type, last_creature_type;
};
static_assert(sizeof(Tk2ThinkCreatureReceipt) == 52);
// 1 with the counts when the think binding is ready; else 0, cleared.
int tk2_v1_runtime_think_creature_receipt(Tk2ThinkCreatureReceipt *out);
// The door-step timers' counts: valid 1, steps done, re-queues.
struct Tk2DoorStepReceipt {
    int32_t valid, steps, requeues, reserved;
};
int tk2_v1_runtime_door_step_receipt(Tk2DoorStepReceipt *out);  // 1
// The creature instance slots: whether they are valid, and how many are in
// use (0 while not valid). Slots are made by the commit, not on request:
// the init and the mode-byte setter answer 0 and do nothing.
int tk2_v1_runtime_caii_ready(void);
int tk2_v1_runtime_caii_alloc_count(void);
int tk2_v1_runtime_caii_init(void);
int tk2_v1_runtime_caii_set_slot_mode_byte(int slot, int value);
// The creature routines on the runtime's own records, each answering 0
// unless the think binding is ready and (where slots are used) the slots
// are valid. The slot operations work on map 0.
int tk2_v1_runtime_schedule_creature_at(int map, int x, int y, uint32_t *out_ticket);
int tk2_v1_runtime_alloc_caii_at(int x, int y);
int tk2_v1_runtime_reschedule_creature_at(int x, int y);
int tk2_v1_runtime_free_caii_slot(int slot);
// Queues a timer on the runtime's queue as it is: 0 queued, else the
// queue's refusal.
struct Tk2Timer;
int tk2_v1_runtime_enqueue_source_timer(const Tk2Timer *timer, uint16_t index_word);
int32_t tk2_v1_runtime_get_champion_count(void);  // 0-4
// 1 with the receipt when the scene state is known; 0 (receipt zeroed)
// otherwise. A null out answers 0.
int tk2_v1_runtime_graphicsset_scene_receipt(Tk2V1GraphicsSetSceneReceipt *out);
// Fill the record of the last frame; zeroed when no frame was drawn.
void tk2_v1_runtime_last_frame_ownership(Tk2V1FrameOwnership *out);
// Notes the start menu's frames drawn and consumed in the ownership record
// (a negative count is stored as 0).
void tk2_v1_runtime_note_startup_frame_consumption(int32_t drawn, int32_t consumed);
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
