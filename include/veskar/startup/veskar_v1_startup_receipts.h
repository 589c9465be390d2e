// Title D's start-up actions end in receipts: what the host shows (status,
// inspect panel, log line, or a return to the launcher), the flow's new state
// for the host to keep, and what went wrong. The live road turns one action
// into an action receipt: flow actions through the plan executor, Continue
// and the forcefield through their own entries on the session's world and
// boot profile.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/startup/veskar_v1_startup_layout.h"

struct VeskarV1StartupApplyReceipt {
    int32_t applied;
    const char *title;
    const char *message;
    int32_t flow_changed;
    int32_t soul_cursor_set;
    int32_t soul_cursor;  // -1 when unset
    int32_t continue_set;
    int32_t continue_selected;
};

// Filled only by the runtime entry and the continue.
struct VeskarV1StartupRuntimeEntryDetails {
    int32_t route;
    int32_t flags[4];
    uint64_t anchors[4];
};

struct VeskarV1StartupHostReceipt {
    int32_t status;  // 0 nothing, 1 show and redraw, 2 back to the launcher
    const char *label;
    const char *message;
    const char *inspect_label;
    char inspect_text[320];
    VeskarV1StartupRuntimeEntryDetails runtime_entry;
    const char *log_text;
    int32_t log_extra;
};

// The level route's anchor parts in eight groups; the runtime entry fills
// them from its route summary: (1) start-up route count and found flag,
// (2) the route's anchor, level offset and user offset, (3) the same of the
// first bound hand-off, (4) bank 0's first object window offset and digest,
// (5) the start-up level's width and height, (6) the hand-off's packed size
// and its word, (7) the window's length and level-block flag, (8) the
// window's width and height.
struct VeskarV1StartupLevelAnchor {
    uint64_t g1_offset;
    uint32_t g1_value;
    uint64_t g2[3];
    uint64_t g3[3];
    uint64_t g4_offset;
    uint32_t g4_value;
    uint32_t g5_value;
    uint16_t g5_word;
    uint32_t g6_value;
    uint16_t g6_word;
    uint64_t g7_offset;
    uint32_t g7_value;
    uint32_t g8_value;
    uint16_t g8_word;
};

struct VeskarV1StartupStateReceipt {
    uint32_t valid;
    uint32_t phase;
    int32_t stage;
    uint8_t mirror_mask;
    uint8_t mirror_count;
    int32_t mirrors[3];
    uint32_t runtime_present;
    int32_t runtime_active;
    uint32_t soul_cursor_present;
    int32_t soul_cursor;
    uint32_t continue_present;
    int32_t continue_selected;
    uint32_t position_present;
    int32_t party_x, party_y, party_facing;
    uint32_t tick_present;
    uint32_t tick;
    // The runtime route.
    uint32_t route_present;
    int32_t route;
    int32_t semantic, fallback_blocked, structured, text_route;
    int32_t media_present;
    uint32_t atlas_route_mask;
    uint32_t atlas_hash;
    uint64_t
        route_offsets[16];  // kinds 1, 2, 4, 8: first and last tile, first and last user offset
    int32_t object_route_counts[2];
    int32_t level_route_counts[2];
    int32_t level_route_words[2];
    uint64_t object_anchor_offset;
    uint32_t object_anchor_value;
    uint64_t object_anchor_offset2;
    uint32_t object_anchor_value2;
    VeskarV1StartupLevelAnchor level_anchor;
    // The save resume.
    uint32_t resume_present;
    uint32_t resume_words[13];
    char resume_text[512];
};

// The host receipt's message may point at this receipt's own detail text:
// a receipt is read where it was filled, never through a copy.
struct VeskarV1StartupActionReceipt {
    int32_t result;
    VeskarV1StartupExecution execution;
    VeskarV1StartupHostReceipt host;
    VeskarV1StartupStateReceipt state;
    int32_t state_present;
    char detail[256];
};

struct VeskarV1StartupInputReceipt {
    int32_t result;
    int32_t handled;
    const char *title;
    const char *message;
};

struct VeskarV1StartupChapterInspectReceipt {
    char tag[8];
    char status_text[320];
    char chapter_text[192];
};

void veskar_v1_startup_apply_receipt_init(VeskarV1StartupApplyReceipt *receipt);
void veskar_v1_startup_host_receipt_init(VeskarV1StartupHostReceipt *receipt);
void veskar_v1_startup_state_receipt_init(VeskarV1StartupStateReceipt *receipt);
void veskar_v1_startup_action_host_receipt_init(VeskarV1StartupActionReceipt *receipt);
void veskar_v1_startup_chapter_inspect_receipt_init(VeskarV1StartupChapterInspectReceipt *receipt);
int veskar_v1_startup_host_receipt_from_flow_apply(const VeskarV1StartupApplyReceipt *apply,
                                                   VeskarV1StartupHostReceipt *host);

// The live road: 1 with the outcome in the receipt; 0 without a receipt, or
// with result -1 when nothing could be planned.
int veskar_v1_startup_execute_action_from_session_with_host_receipt(
    const VeskarV1StartupAction *action, const VeskarV1StartupFacts *facts,
    VeskarV1StartupActionReceipt *receipt);

int veskar_v1_startup_flow_rebuild_from_facts_with_receipt(
    uint32_t phase, uint32_t stage, uint32_t mirror_mask, int32_t mirror_count,
    const int32_t *mirrors, size_t mirror_list_length, const VeskarV1Progression *progression,
    VeskarV1StartupFlow *flow, VeskarV1StartupStateReceipt *state);
int veskar_v1_startup_flow_rebuild_from_session_with_receipt(const VeskarV1StartupFacts *facts,
                                                             VeskarV1StartupFlow *flow,
                                                             VeskarV1StartupStateReceipt *state);
int veskar_v1_startup_execute_flow_plan_with_receipts(const VeskarV1StartupPlan *plan,
                                                      const VeskarV1Progression *progression,
                                                      VeskarV1StartupFlow *flow,
                                                      VeskarV1StartupExecution *execution,
                                                      VeskarV1StartupApplyReceipt *apply,
                                                      VeskarV1StartupStateReceipt *state);
int veskar_v1_startup_execute_flow_plan_from_facts_with_receipts(
    const VeskarV1StartupPlan *plan, uint32_t phase, uint32_t stage, uint32_t mirror_mask,
    int32_t mirror_count, const int32_t *mirrors, size_t mirror_list_length,
    const VeskarV1Progression *progression, VeskarV1StartupFlow *flow,
    VeskarV1StartupExecution *execution, VeskarV1StartupApplyReceipt *apply,
    VeskarV1StartupStateReceipt *state);
int veskar_v1_startup_execute_flow_plan_from_facts_with_host_receipts(
    const VeskarV1StartupPlan *plan, uint32_t phase, uint32_t stage, uint32_t mirror_mask,
    int32_t mirror_count, const int32_t *mirrors, size_t mirror_list_length,
    const VeskarV1Progression *progression, VeskarV1StartupFlow *flow,
    VeskarV1StartupExecution *execution, VeskarV1StartupHostReceipt *host,
    VeskarV1StartupStateReceipt *state);
int veskar_v1_startup_execute_flow_plan_from_session_with_host_receipts(
    const VeskarV1StartupPlan *plan, const VeskarV1StartupFacts *facts, VeskarV1StartupFlow *flow,
    VeskarV1StartupExecution *execution, VeskarV1StartupHostReceipt *host,
    VeskarV1StartupStateReceipt *state);
int veskar_v1_startup_apply_receipt_from_flow_execution(const VeskarV1StartupPlan *plan,
                                                        const VeskarV1StartupExecution *execution,
                                                        VeskarV1StartupApplyReceipt *apply);

int veskar_v1_startup_state_receipt_from_flow(const VeskarV1StartupFlow *flow,
                                              VeskarV1StartupStateReceipt *state);
int veskar_v1_startup_state_receipt_from_flow_apply(const VeskarV1StartupFlow *flow,
                                                    const VeskarV1StartupApplyReceipt *apply,
                                                    VeskarV1StartupStateReceipt *state);
int veskar_v1_startup_initial_title_state_receipt(const VeskarV1World *world,
                                                  VeskarV1StartupFlow *flow,
                                                  VeskarV1StartupStateReceipt *state);
int veskar_v1_startup_state_receipt_has_complete_track02_bitmap_routes(
    const VeskarV1StartupStateReceipt *state);
int veskar_v1_startup_state_receipt_has_track02_no_fallback_runtime_route(
    const VeskarV1StartupStateReceipt *state);

// The pointer and input events of loose layout values with an input
// receipt: 1 when something was hit (or an action made) with code 0.
int veskar_v1_startup_handle_pointer_from_facts_with_receipt(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t vksv_available, int32_t vksv_slot, uint64_t srm_available_and_slot,
    const char *soul_room_text, const char *names, const char *titles, uint64_t count_and_mask,
    const int32_t *selection, int32_t selection_length, int x, int y,
    VeskarV1StartupAction *action, VeskarV1StartupInputReceipt *receipt);
int veskar_v1_startup_handle_input_from_facts_with_receipt(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t vksv_available, int32_t vksv_slot, uint64_t srm_available_and_slot,
    const char *soul_room_text, const char *names, const char *titles, uint64_t count_and_mask,
    const int32_t *selection, int32_t selection_length, int input, VeskarV1StartupAction *action,
    VeskarV1StartupInputReceipt *receipt);
// The same with the four save-resume values in place of the continue
// sources, which the continue availability turns into them.
int veskar_v1_startup_handle_pointer_from_session_facts_with_receipt(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t resume_state, int32_t resume_vksv_slot, int32_t resume_srm_slot,
    int32_t resume_srm_present, const char *soul_room_text, const char *names, const char *titles,
    uint64_t count_and_mask, const int32_t *selection, int32_t selection_length, int x, int y,
    VeskarV1StartupAction *action, VeskarV1StartupInputReceipt *receipt);
int veskar_v1_startup_handle_input_from_session_facts_with_receipt(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t resume_state, int32_t resume_vksv_slot, int32_t resume_srm_slot,
    int32_t resume_srm_present, const char *soul_room_text, const char *names, const char *titles,
    uint64_t count_and_mask, const int32_t *selection, int32_t selection_length, int input,
    VeskarV1StartupAction *action, VeskarV1StartupInputReceipt *receipt);
int veskar_v1_startup_handle_input_from_session_with_receipt(const VeskarV1StartupFacts *facts,
                                                             int input,
                                                             VeskarV1StartupAction *action,
                                                             VeskarV1StartupInputReceipt *receipt);
int veskar_v1_startup_handle_pointer_from_session_with_receipt(
    const VeskarV1StartupFacts *facts, int x, int y, VeskarV1StartupAction *action,
    VeskarV1StartupInputReceipt *receipt);
int veskar_v1_startup_execute_input_from_session_with_host_receipt(
    const VeskarV1StartupFacts *facts, int input, VeskarV1StartupActionReceipt *receipt);
int veskar_v1_startup_execute_pointer_from_session_with_host_receipt(
    const VeskarV1StartupFacts *facts, int x, int y, VeskarV1StartupActionReceipt *receipt);
void veskar_v1_startup_input_receipt_to_action_host_receipt(
    const VeskarV1StartupInputReceipt *input, VeskarV1StartupActionReceipt *receipt);

int veskar_v1_startup_return_to_stage_select_after_exit_with_receipt(
    VeskarV1World *world, VeskarV1StartupFlow *flow, VeskarV1StartupStateReceipt *state, char *text,
    size_t text_size);
int veskar_v1_startup_return_to_stage_select_after_exit_state_receipt(
    VeskarV1World *world, VeskarV1StartupStateReceipt *state, char *text, size_t text_size);
int veskar_v1_startup_return_to_stage_select_after_exit_host_receipt(
    VeskarV1World *world, VeskarV1StartupActionReceipt *receipt);

struct VeskarV1StartupChapterInspectRequest {
    const VeskarV1ChapterProfile *profile;
    const VeskarV1World *world;
    const char *text;  // optional, put before the chapter line
};
int veskar_v1_startup_chapter_inspect_receipt_from_request(
    const VeskarV1StartupChapterInspectRequest *request,
    VeskarV1StartupChapterInspectReceipt *receipt);
int veskar_v1_startup_chapter_inspect_receipt_from_facts(
    const VeskarV1ChapterProfile *profile, const VeskarV1World *world, const char *text,
    VeskarV1StartupChapterInspectReceipt *receipt);
int veskar_v1_startup_chapter_inspect_receipt_from_session(
    const VeskarV1StartupFacts *facts, const char *text,
    VeskarV1StartupChapterInspectReceipt *receipt);

int veskar_v1_startup_receipt_phase(uint32_t phase, char *label, size_t label_size,
                                    int32_t *startup);
int veskar_v1_startup_presentation_receipt(uint32_t phase, char *label, size_t label_size,
                                           int32_t *startup, char *presentation,
                                           size_t presentation_size, int32_t *second,
                                           int32_t *third, int32_t *fourth, int32_t *fifth);
