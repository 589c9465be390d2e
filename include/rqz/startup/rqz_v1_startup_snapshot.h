// Title B's start-up as the game view hands it over each tick: a snapshot
// of the start-up state with what the game view knows beside it, and the
// door hand-off that decides, once the entrance doors have opened, whether
// the runtime may take over and with which message.
#pragma once
#include <cstdint>

#include "rqz/startup/rqz_v1_startup_playback.h"

struct RqzV1StartupSnapshot {
    RqzV1StartupState state;
    int32_t tick_count;
    int32_t utility[4];  // the game view's utility-disk flow values
    const char *presentation;
    uint32_t resume_available;
    const char *resume_path;
    RqzV1BootProfile *profile;
    uint32_t runtime_live;
    int32_t pass_through[6];
};

enum : int32_t {
    RQZ_DOOR_HANDOFF_NONE = 0,
    RQZ_DOOR_HANDOFF_OPENING = 1,
    RQZ_DOOR_HANDOFF_BLOCKED = 2,
    RQZ_DOOR_HANDOFF_RUNTIME = 3,
};

struct RqzV1StartupDoorHandoffReceipt {
    uint32_t done;
    int32_t state;  // RQZ_DOOR_HANDOFF_*
    uint32_t entrance_complete;
    uint32_t mirror_ok;
    uint32_t hud_entered;
    RqzV1StartupTickReceipt idle;
    int32_t door_command;
    const char *status;   // "BOOT"
    const char *message;  // "RQZ DOORS", "RQZ ENTRANCE INCOMPLETE", "RQZ RUNTIME BLOCKED",
                          // "RQZ HUD BLOCKED", "RQZ READY", "RQZ BONUS", "RQZ RESUMED"
};

void rqz_v1_boot_startup_door_runtime_receipt_init_pc34(RqzV1StartupDoorHandoffReceipt *receipt);
// One start-up tick of the snapshot's state (advanced in place); once the
// doors have opened (or the start-up had already ended), checks that the
// session and profile agree and the runtime holds a party in a dungeon,
// then moves the session to the HUD. 1 once the snapshot was usable (the
// receipt says what happened), 0 without snapshot, session or profile.
int rqz_v1_boot_startup_door_runtime_handoff_from_snapshot_pc34(RqzV1StartupSnapshot *snapshot,
                                                                RqzV1StartupAssetSession *session,
                                                                RqzV1StartupDoorHandoffReceipt *receipt);

// What the game view knows when it executes an entrance command.
struct RqzV1StartupHostFacts {
    RqzV1StartupState state;
    uint32_t resume_available;
    const char *resume_path;
    RqzV1BootProfile *profile;
};
// The facts of the game view's start-up words (stage, title, credits and
// door state), what it offers to resume and the runtime's profile. 1; 0
// (facts zeroed) without a state.
int rqz_v1_startup_host_facts_from_runtime_state_pc34(const RqzV1StartupState *state, uint32_t resume_available,
                                                      const char *resume_path, RqzV1BootProfile *profile,
                                                      RqzV1StartupHostFacts *facts);
// Only the facts of a snapshot; 0 (facts zeroed) without one.
int rqz_v1_boot_startup_facts_from_snapshot_pc34(const RqzV1StartupSnapshot *snapshot, RqzV1StartupHostFacts *facts);

struct RqzV1StartupActionReceipt {
    uint32_t executed;
    int32_t command;
    int32_t plan_kind;  // RqzV1EntrancePlan kinds
    int32_t outcome;    // 1 stay and redraw, 2 the doors are opening, 3 back to the launcher
    uint32_t bonus_loaded, save_loaded;
    const char *title, *subtitle;
    RqzV1StartupState state;  // after the command
    // What the host does once the command ran: action 1 stay and redraw
    // (the credits shown or dismissed, the doors opening), 2 back to the
    // launcher, with the plan's texts; action 0 when nothing ran.
    RqzV1HostAction host;
};
// One entrance command (200 enter, 201 bonus dungeon, 202 resume, 203
// credits, 216 quit; any command while the credits show dismisses them)
// on the facts' state, with the runtime's part: the bonus dungeon loaded
// or the saved game resumed before the doors open. 1 when the command was
// handled (the receipt says how), 0 when it failed or was not taken (the
// facts' state is then unchanged).
int rqz_v1_startup_execute_entrance_command_from_host_facts_with_receipts_pc34(RqzV1StartupHostFacts *facts,
                                                                            int32_t command,
                                                                            RqzV1StartupActionReceipt *receipt);

struct RqzV1StartupHostInputDispatch {
    uint32_t ready;
    uint32_t pointer;
    uint32_t button_pressed;   // buttons AND 3
    uint32_t button_or_wheel;  // buttons AND 0x13
    uint32_t phase_present;    // a start-up screen shows
    uint32_t closed_door_menu; // the closed doors with their menu
    uint32_t accepts_input;
    uint32_t action_run;
    RqzV1StartupActionReceipt action;
};
// A key or a pointer event while the start-up shows: the entrance command
// it stands for runs on the snapshot's state (which then holds the state
// after it). A pointer event runs only with a button or the wheel pressed.
// 1 with the flags once the snapshot shows a start-up screen or a live
// runtime; 0 otherwise.
int rqz_v1_boot_startup_host_input_dispatch_glimmerak_from_snapshot_pc34(RqzV1StartupSnapshot *snapshot,
                                                                         uint32_t token,
                                                                         RqzV1StartupHostInputDispatch *out);
int rqz_v1_boot_startup_host_input_dispatch_pointer_from_snapshot_pc34(RqzV1StartupSnapshot *snapshot, int32_t x,
                                                                       int32_t y, uint32_t buttons,
                                                                       RqzV1StartupHostInputDispatch *out);

// What the start-up shows for a snapshot, as the game view draws it,
// checks a presented frame against it and picks its special palette.
struct RqzV1StartupHostViewReceipt {
    uint32_t ready;
    char status[64];  // the phase: "rqz-title-<step>", "rqz-entrance-<stage>", ...; "inactive"
    char route[64];   // "rqz-title", "rqz-entrance", "rqz-entrance-opening", "rqz-credits"; "none"
    int32_t route_kind;            // the plan's kind 1-6, 0 none
    int32_t presentation_palette;  // recorded from the route, -1 none
    int32_t title_stage, title_source_step, title_frame;  // title routes
    uint32_t title_admitted;  // the title plan is the schedule's for its frame
    uint32_t accepts_input;
    uint32_t plan_built;
    RqzV1StartupRenderPlan plan;
    uint32_t real_receipt_complete;  // the profile's media receipt
    uint32_t proof_clean;            // plan built over a complete media receipt
};

// The default receipt: not ready, "inactive", "none", palettes -1.
void rqz_v1_boot_startup_host_view_receipt_init_pc34(RqzV1StartupHostViewReceipt *receipt);
// The receipt of a snapshot whose start-up shows a screen: its facts must
// be consistent (a title frame 0-101 with its own source step and nothing
// else running, credits with time left, a door opening whose wait and step
// agree), its plan must build and a title plan must be the schedule's for
// its frame. 1 when ready; 0 with the default receipt otherwise (a start-up
// that does not run, or the runtime alone, shows no start-up screen).
int rqz_v1_boot_startup_host_view_receipt_from_snapshot_pc34(const RqzV1StartupSnapshot *snapshot,
                                                             RqzV1StartupHostViewReceipt *receipt);
