// Title B's start-up as the game view hands it over each tick: a snapshot
// of the start-up state with what the game view knows beside it, and the
// door hand-off that decides, once the entrance doors have opened, whether
// the runtime may take over and with which message.
#pragma once
#include <cstdint>

#include "rqz_v1_startup_playback.h"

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
