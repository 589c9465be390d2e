// Title B's start-up playback through the asset session: the swoosh, the
// title frame by frame with proof that each of its four phases was shown,
// the entrance (with the return from the credits), and the switch to the
// first HUD frame; the entrance's pointer routes; the dungeon-view region
// of the entrance handed to the runtime; and the receipts that tell the
// game view the first HUD frame may be drawn. The playback only moves
// forward: a new start-up opens a new session.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rqz/startup/rqz_v1_startup_raster.h"

enum : int32_t {
    RQZ_PLAYBACK_IDLE = 0,
    RQZ_PLAYBACK_SWOOSH = 1,
    RQZ_PLAYBACK_TITLE = 2,
    RQZ_PLAYBACK_ENTRANCE = 3,
    RQZ_PLAYBACK_HUD = 4,
    RQZ_TITLE_PHASES_ALL = 15,
    RQZ_ENTRANCE_VIEW_BYTES = 30464,  // 136 rows of 224
};

// 1 once per session: stage 1 (the caller plays the swoosh now).
int rqz_v1_boot_startup_playback_begin_pc34(RqzV1StartupAssetSession *session, int32_t *stage);
int rqz_v1_boot_startup_playback_complete_swoosh_pc34(RqzV1StartupAssetSession *session, int32_t *stage);
// The phase bit a title frame shows: 1 presents, 2 zoom, 4 hold (also
// frame 100), 8 subtitle.
uint32_t rqz_v1_startup_playback_title_phase_mask_pc34(int32_t title_stage, int32_t frame);
// Whether a plan is exactly the schedule's title plan for the frame.
int rqz_v1_boot_startup_title_capture_plan_admit_pc34(const RqzV1StartupRenderPlan *plan, int32_t frame);
int rqz_v1_boot_startup_playback_accepts_title_plan_pc34(const RqzV1StartupAssetSession *session,
                                                         const RqzV1StartupRenderPlan *plan, int32_t frame);
// Frames 0-101: builds and admits the frame's title plan (1, or 0 with the
// plan cleared). Frame 102 on: to the entrance (stage 3) once all four
// phases were shown, else 0.
int rqz_v1_boot_startup_playback_title_frame_pc34(RqzV1StartupAssetSession *session, int32_t frame,
                                                  RqzV1StartupRenderPlan *plan, int32_t *stage);
int rqz_v1_boot_startup_playback_complete_entrance_pc34(RqzV1StartupAssetSession *session);
int rqz_v1_boot_startup_playback_enter_hud_pc34(RqzV1StartupAssetSession *session);

// 1 when the title was played through this session (or handed off by the
// game view with a token).
int rqz_v1_startup_session_title_handoff_complete_pc34(const RqzV1StartupAssetSession *session);

// The complete timeline, and it is the given frame's of the given
// generation (a HUD frame drawn for an older start-up is stale).
int rqz_v1_boot_startup_live_hud_terminal_receipt_current_pc34(const RqzV1StartupAssetSession *session,
                                                               int32_t frame, int32_t generation);
// From the title stage on: runs frame 102, completes the entrance and
// enters the HUD, then answers the complete timeline receipt.
int rqz_v1_boot_startup_authorize_live_hud_pc34(RqzV1StartupAssetSession *session,
                                                struct RqzV1StartupTimelineReceipt *receipt);

// Exact expectations on the session's pictures: the title and its bands,
// the entrance and door leaves, the first HUD frame's pictures, all three.
int rqz_v1_startup_session_c001_title_contract_pc34(const RqzV1StartupAssetSession *session);
int rqz_v1_startup_session_opening_surface_contract_pc34(const RqzV1StartupAssetSession *session);
int rqz_v1_startup_session_hud_surface_contract_pc34(const RqzV1StartupAssetSession *session);
int rqz_v1_startup_session_full_surface_contract_pc34(const RqzV1StartupAssetSession *session);

struct RqzV1StartupEntranceView {
    uint32_t ok, constant_one, zero0, picture_hash, zero1, ones[3];
};
struct RqzV1StartupEntranceViewReceipt {
    uint32_t ok, constant_one, failed, count, zero, picture_hash, view_hash;
};
// The entrance picture's rows 33-168, columns 0-223, as the view handed to
// the runtime (30,464 bytes); plans of kinds 3, 5 and 6.
int rqz_v1_startup_entrance_f0128_produce_pc34(RqzV1StartupAssetSession *session, const RqzV1StartupRenderPlan *plan,
                                               int32_t frame, RqzV1StartupEntranceView *view,
                                               RqzV1StartupEntranceViewReceipt *receipt, uint8_t *pixels,
                                               size_t size);

// Entrance routes (buttons: bit 0 left, 16 the bonus modifier). With the
// title active: 1 and no action. Actions 1-5 stand for the commands 200,
// 201, 202, 203 and 216.
int rqz_v1_startup_entrance_pointer_action_pc34(int title_active, int x, int y, uint32_t buttons, int32_t *action);
int32_t rqz_v1_startup_entrance_command_for_pointer_action_pc34(int32_t action);
int rqz_v1_startup_entrance_command_for_pointer_pc34(int title_active, int x, int y, uint32_t buttons,
                                                     int32_t *command);

// The entrance frame with the runtime's dungeon view in front of the
// entrance picture and the doors drawn again over it: 1 with a complete
// raster (kinds 3 and 6).
int rqz_v1_boot_startup_entrance_f0128_raster_compose_pc34(const RqzV1StartupFrameSources *sources,
                                                           const RqzV1StartupRenderPlan *plan,
                                                           const RqzV1StartupEntranceViewReceipt *view_receipt,
                                                           const uint8_t *view, size_t size,
                                                           RqzV1StartupRaster *raster);
// The host surface of an entrance plan with that composition as its frame.
int rqz_v1_boot_startup_runtime_entrance_f0128_receipt_from_session_pc34(
    RqzV1StartupAssetSession *session, const RqzV1StartupRenderPlan *plan, int32_t frame,
    const RqzV1StartupEntranceViewReceipt *view_receipt, const uint8_t *view, size_t size,
    RqzV1StartupHostSurface *surface);

struct RqzV1StartupTerminalReceipt {
    uint32_t flags[5];
    int32_t frame, generation;
};
// The first HUD frame may be drawn.
int rqz_v1_startup_session_terminal_receipt_pc34(const RqzV1StartupAssetSession *session,
                                                 RqzV1StartupTerminalReceipt *receipt);

struct RqzV1StartupTimelineReceipt {
    uint32_t flags[4];
    uint32_t hud_view_present, hud_panel_present;
    uint32_t more_flags[2];
    int32_t frame, generation;
};
// The whole start-up was played in order: title, entrance (and back from
// the credits), all 31 door steps, then the HUD.
int rqz_v1_boot_startup_complete_timeline_receipt_from_session_pc34(const RqzV1StartupAssetSession *session,
                                                                    RqzV1StartupTimelineReceipt *receipt);

struct RqzV1StartupDoorCapture {
    uint32_t ok;
    int32_t steps;  // 31
    uint32_t fact_hashes[RQZ_STARTUP_DOOR_STEPS];
    uint32_t pixel_folds[RQZ_STARTUP_DOOR_STEPS];
    uint32_t chain;  // fold of each step's fact hash and pixel fold
};
// The 31 door-opening frames from `first_frame` on, drawn on a copy of a
// session at its entrance with the title played: 1 when each is complete,
// with distinct fact hashes. The session itself is left as it was.
int rqz_v1_boot_startup_door_opening_capture_from_session_pc34(const RqzV1StartupAssetSession *session,
                                                                int32_t first_frame, RqzV1StartupDoorCapture *capture);

// Distinct non-zero values among `count` hashes (the first when non-zero,
// each later one when non-zero and unlike every earlier one).
int32_t rqz_v1_boot_count_unique_hashes_pc34(const uint32_t *hashes, int32_t count);
// Four title-frame hashes, all non-zero and distinct.
int rqz_v1_startup_title_hashes_unique_pc34(const uint32_t *hashes, int32_t count);

struct RqzV1StartupFullRuntimeReceipt {
    uint32_t ok;
    uint32_t session_opened, title_bands, entrance_credits, hud, door_leaves, entrance_ready;
    int32_t generation;
    uint32_t fold;
};
// The session as a whole is ready for the start-up and its first HUD frame.
int rqz_v1_boot_startup_full_runtime_receipt_from_session_pc34(const RqzV1StartupAssetSession *session,
                                                               RqzV1StartupFullRuntimeReceipt *receipt);

// What a presented start-up frame was: the session's readiness for the
// whole start-up, the presenter's two flags and the frame's own hash.
struct RqzV1StartupPresentedCaptureFacts {
    uint32_t ok;
    uint32_t title_bands, entrance, doors, hud;  // of the session's full runtime receipt
    uint32_t from_app_bundle, presented_available;
    uint32_t constant_one;
    int32_t width, height;  // 320 x 200
    uint32_t indexed, whole_frame;
    uint32_t content_hash;  // of the 64,000 presented bytes
};
// 1 with the facts of a presented 320 x 200 indexed frame of a session
// ready for the whole start-up; 0 (facts zeroed) otherwise.
int rqz_v1_boot_startup_presented_app_capture_facts_from_indexed_frame_pc34(
    const RqzV1StartupAssetSession *session, const uint8_t *pixels, int width, int height, int from_app_bundle,
    int presented_available, RqzV1StartupPresentedCaptureFacts *facts);

enum : int32_t { RQZ_RELEASE_CAPTURE_STAGES = 4, RQZ_RELEASE_CAPTURE_COUNTERS = 4 };

// The four title stages of one start-up session rasterized for release:
// their pixel folds, tied to the session by its identity and counters.
struct RqzV1StartupReleaseCaptureReceipt {
    uint32_t bound;
    uint32_t package_identity;  // the session's, as the game view opened it
    int32_t stages;             // 4
    int32_t title_frames[RQZ_RELEASE_CAPTURE_STAGES];
    int32_t title_stages[RQZ_RELEASE_CAPTURE_STAGES];
    uint32_t title_hashes[RQZ_RELEASE_CAPTURE_STAGES];
    // Session generation, runtime generation, stages and stage count.
    int32_t counters[RQZ_RELEASE_CAPTURE_COUNTERS];
    int32_t stage_count;  // at least 1
    uint32_t identity;    // the FNV-1a chain of the four hashes, 0 stored as 1
    uint32_t identity_xor_count;
};

// One step of the release lifecycle: the chain it proved, with the
// receipt's identity and counters, at a tick.
struct RqzV1StartupReleaseLifecycle {
    uint32_t ok;
    uint32_t chain;
    uint32_t package_identity;
    int32_t counters[RQZ_RELEASE_CAPTURE_COUNTERS];
    int32_t tick;
};
// The chain of the four title hashes (from the FNV-1a basis, each 32-bit
// hash folded in whole as one FNV-1a step; 0 is kept).
uint32_t rqz_v1_startup_release_chain_pc34(const uint32_t *hashes, int32_t count);
// 1 with the next step when the receipt holds four non-zero title hashes
// and, after a previous step (one that is ok), its chain, identity and
// counters equal that step's at a strictly later tick; 0 (step zeroed)
// otherwise. `previous` may be the same record as `next`.
int rqz_v1_startup_release_lifecycle_advance_pc34(const RqzV1StartupReleaseLifecycle *previous,
                                                  const RqzV1StartupReleaseCaptureReceipt *receipt, int32_t tick,
                                                  RqzV1StartupReleaseLifecycle *next);
