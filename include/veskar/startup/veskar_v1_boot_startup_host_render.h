// The records the game view draws title D's start-up screens from and
// reports on them with, each built from a full-start receipt: what the host
// draws (with the rule for its own fallback screen), the menu's hand-off of
// one optional key and click, and the UI-caller readiness summary.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/startup/veskar_v1_boot_startup_full_start.h"

// Flattens a full-start receipt into records held by value, so a view can read them without
// calling the builder again. A full start gives the host render; the hand-off keeps both and adds
// the outcome of one key and one click; the readiness summary keeps a host render and a hand-off
// and repeats their main words at its own level. The snapshot, runtime-state and runtime-route
// entry points reach the same records from looser inputs.
struct VeskarV1HostRenderReceipt {
    int32_t valid;
    int32_t full_start_present;
    int32_t layout_count;
    // Only entries below layout_count belong to the screen, so loop to the count and not to the
    // array size. A full start with 20 rows leaves 16 here, the same count as one that fits
    // exactly.
    VeskarV1StartupRow layout[VESKAR_BRIDGE_ROWS];
    int32_t row_count;
    VeskarV1StartupTextRow rows[VESKAR_BRIDGE_ROWS];
    int32_t plan_present;
    VeskarV1StartupRenderPlan plan;
    int32_t render_route_present;
    VeskarV1BootStartupRenderRouteReceipt render_route;
    // Two words in here decide the host's own screen, media_ready and atlas_drawn. Either one set
    // rules it out, so media_ready 0 with atlas_drawn 1 still means no fallback.
    VeskarV1BootStartupGraphicsWords words;
    const char *label;
    const char *message;
};

// The nested receipts are whole copies, but the label and message pointers inside them are copied
// as pointers, so a copy of this record shares their text.
struct VeskarV1BootStartupMenuRuntimeHandoff {
    int32_t valid;
    int32_t full_start_valid;
    VeskarV1BootStartupFullStartReceipt full_start;
    int32_t host_render_built;
    VeskarV1HostRenderReceipt host_render;
    // Key and click are judged apart and have separate action receipts, so one result does not
    // overwrite the other. Code 0 is a key and 0, 0 is a click; x -1 with y 40 is none.
    int32_t input_requested, input_handled;
    VeskarV1StartupActionReceipt key;
    int32_t pointer_requested, pointer_handled;
    VeskarV1StartupActionReceipt pointer;
    int32_t menu_media_ready;
    int32_t atlas_kind_mask;
    int32_t atlas_hash;
    // Kinds are single bits, so index by bit position and not by the kind itself: kind 8 is index
    // 3, and using 8 would run past the array.
    uint64_t route_offsets[4][4];  // kinds 1, 2, 4, 8
    int32_t menu_route;
    int32_t media_ready, past_title, soul_room_or_ready;
    int32_t runtime_handoff, track02_handoff, save_resume_handoff, handoff_or_atlas;
    int32_t variant_covers_plan;
    uint32_t raw_mask, iso_mask;
    int32_t executor_ran, blocked, fallback_suppressed, fallback_allowed;
    int32_t fallback_executed;
    int32_t host_fallback;
    int32_t no_fallback;
    int32_t host_fallback_word, reserved;
    int32_t fallback_needed;
    const char *label;
    const char *message;
};

// Holds two host renders, its own and the one in handoff, and at least four render routes: one in
// each host render and two more in the full start, under its host view and its graphics receipt. A
// local variable of this type can exhaust a small stack.
struct VeskarV1BootStartupUiCallerReceipt {
    int32_t ready;
    int32_t host_render_built;
    VeskarV1HostRenderReceipt host_render;
    int32_t handoff_built;
    VeskarV1BootStartupMenuRuntimeHandoff handoff;
    int32_t menu_media_ready;
    int32_t atlas_kind_mask, atlas_hash;
    uint64_t route_offsets[4][4];
    int32_t text_prompts_present, roster_present;
    int32_t media_ready, past_title, soul_room_or_ready, ready_phase;
    int32_t runtime_handoff, track02_handoff, save_resume_handoff, handoff_or_atlas;
    int32_t graphics_proof, plan_covered;
    int32_t plan_bits, plan_count, marked_bits, marked_count;
    int32_t variant_covers_plan;
    uint32_t raw_mask, iso_mask;
    int32_t marks[4];
    int32_t current_level, route;
    int32_t level_marked, level_is_first, level_is_later;
    uint32_t level_bit;
    // The members before that flag are not carried here; handoff.full_start.route_block has the
    // whole block.
    VeskarV1BootStartupRuntimeRoute route_block;  // from its flag after the route flags on
    int32_t runtime_route_proof;
    int32_t fallback_suppressed, fallback_allowed, fallback_executed, no_fallback;
    int32_t host_fallback, reserved;
    int32_t fallback_needed;
    const char *label;
    const char *message;
};

// The records have no default member values, so a local one holds indeterminate flags until it is
// initialised; testing valid before that means nothing.
void veskar_v1_boot_startup_host_render_receipt_init(VeskarV1HostRenderReceipt *r);
void veskar_v1_boot_startup_menu_runtime_handoff_receipt_init(VeskarV1BootStartupMenuRuntimeHandoff *r);
void veskar_v1_boot_startup_ui_caller_receipt_init(VeskarV1BootStartupUiCallerReceipt *r);

// 1 when the receipt holds a layout row, a plan, a text row or a render
// route; counts above 16 are cut to 16.
int veskar_v1_boot_startup_host_render_receipt_from_full_start_receipt(
    const VeskarV1BootStartupFullStartReceipt *full, VeskarV1HostRenderReceipt *receipt);
int veskar_v1_boot_startup_host_render_receipt_from_snapshot_with_media_receipt_and_executor(
    VeskarV1HostRenderReceipt *receipt, const VeskarV1BootStartupSnapshot *snapshot,
    const VeskarV1StartupMediaReceipt *media, const VeskarV1StartupGraphicsOps *ops);
// 1 when the host may draw its own start-up screen: no ready media and no
// Track 02 atlas drawn.
int veskar_v1_boot_startup_host_render_plan_fallback_allowed(const VeskarV1HostRenderReceipt *receipt);

// A menu code below 0 is no key; x or y below 0 no click.
int veskar_v1_boot_startup_menu_runtime_handoff_from_full_start_receipt(
    const VeskarV1BootStartupFullStartReceipt *full, int menu_code, int x, int y,
    VeskarV1BootStartupMenuRuntimeHandoff *receipt);

// 1 only when every caller is served from verified Track 02 media.
int veskar_v1_boot_startup_ui_caller_from_full_start_receipt(
    const VeskarV1BootStartupFullStartReceipt *full, int menu_code, int x, int y,
    VeskarV1BootStartupUiCallerReceipt *receipt);
// For a readiness query without an event pass -1 for the menu code, x and y; zeros would ask for a
// key and a click.
int veskar_v1_boot_startup_ui_caller_from_snapshot_with_media_receipt(
    VeskarV1BootStartupUiCallerReceipt *receipt, const VeskarV1BootStartupSnapshot *snapshot,
    const VeskarV1StartupMediaReceipt *media, const VeskarV1StartupGraphicsOps *ops, int menu_code,
    int x, int y);

// The phase is the only value passed in, so no media receipt is needed. Each text buffer is
// followed by its size, with the startup word between the two pairs.
int veskar_v1_boot_startup_presentation_receipt_from_runtime_state(
    char *label, size_t label_size, int32_t *startup, char *presentation, size_t presentation_size,
    int32_t *second, int32_t *third, int32_t *fourth, int32_t *fifth, uint32_t phase);
int veskar_v1_boot_startup_presentation_receipt_from_snapshot(
    const VeskarV1BootStartupSnapshot *snapshot, char *label, size_t label_size, int32_t *startup,
    char *presentation, size_t presentation_size, int32_t *second, int32_t *third, int32_t *fourth,
    int32_t *fifth);
// Six int32_t values run from soul_cursor to resume_srm_present and four strings from
// resume_record to roster_titles, so a swapped pair still compiles. Use this form when the route
// block matters, as the runtime-state forms take no route.
int veskar_v1_boot_startup_ui_caller_from_runtime_route_with_media_receipt(
    VeskarV1BootStartupUiCallerReceipt *receipt, const VeskarV1StartupMediaReceipt *media,
    const VeskarV1StartupGraphicsOps *ops, uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length,
    const VeskarV1BootStartupRuntimeRoute *route, int menu_code, int x, int y);
// No graphics operations are passed, so this form has no plot callback to draw through; the
// executor form takes them.
int veskar_v1_boot_startup_host_render_receipt_from_runtime_state_with_media_receipt(
    VeskarV1HostRenderReceipt *receipt, const VeskarV1StartupMediaReceipt *media,
    uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length);
int veskar_v1_boot_startup_host_render_receipt_from_runtime_state_with_media_receipt_and_executor(
    VeskarV1HostRenderReceipt *receipt, const VeskarV1StartupMediaReceipt *media,
    const VeskarV1StartupGraphicsOps *ops, uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length);
// The world is the one input passed without const, so do not assume it is unchanged after a key or
// click.
int veskar_v1_boot_startup_menu_runtime_handoff_from_runtime_state_with_media_receipt(
    VeskarV1BootStartupMenuRuntimeHandoff *receipt, const VeskarV1StartupMediaReceipt *media,
    const VeskarV1StartupGraphicsOps *ops, uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length,
    int menu_code, int x, int y);
