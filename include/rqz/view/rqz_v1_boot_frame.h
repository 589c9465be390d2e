// Title B's live dungeon frame: once the game runs, each frame fills a
// view record from the running game (its dungeon, party, projectiles,
// explosions, random generator) at the edition's view origin and draws it;
// projectiles that have just crossed a teleporter are brought into view as
// impacts for that one frame; and the receipt of the first live frame after
// the start-up ties the frame to the start-up session that handed over.
//
// The boot profile belongs to the start-up layer; what the live frame keeps
// between frames (the impacts) lives in RqzV1BootLiveFrame beside it, owned
// by the caller. Main thread only.
#pragma once
#include <cstdint>

#include "rqz/view/rqz_v1_viewport_drawers.h"
#include "rqz/view/rqz_v1_viewport_teleports.h"

struct RqzV1BootProfile;
struct RqzV1StartupAssetSession;

enum : int32_t {
    RQZ_BOOT_VIEW_WIDTH = 224,
    RQZ_BOOT_VIEW_HEIGHT = 136,
    // The runtime's report of projectiles carried through a teleporter
    // since the last frame holds more than the frame can show: a frame
    // shows at most RQZ_VIEWPORT_MAX_IMPACTS of them.
    RQZ_BOOT_PENDING_TELEPORTS = 16,
};

// A projectile the runtime carried through a teleporter: its slot (0-59)
// and the square and cell it arrived at.
struct RqzV1PendingTeleport {
    int32_t valid;
    int32_t slot;
    int32_t map, x, y, cell;
};

struct RqzV1BootLiveFrame {
    // Taken from the runtime's report of teleported projectiles by each
    // sync (after any the caller queued), and emptied by it.
    RqzV1PendingTeleport pending[RQZ_BOOT_PENDING_TELEPORTS];
    int32_t pending_count;
    // This frame's impacts.
    RqzV1ImpactHandoff impacts[RQZ_VIEWPORT_MAX_IMPACTS];
    uint64_t impact_count;  // 0-8
    int32_t sync_active;    // the last sync found pending records
};

// Column 48, row 33, except the FM Towns editions: English (variant 9) at
// column 0, Japanese (10) at column 0, row 31; and the Amiga editions (5, 6,
// 11, 12) at column 0. A null profile gives 48, 33.
// Either output may be null.
void rqz_v1_boot_viewport_origin_pc34(const RqzV1BootProfile *profile, int32_t *x, int32_t *y);

// Draws the running game's view into a frame of at least 320 x 200 at the
// edition's origin (after the post-teleport sync below), through the
// drawers when given. The counts, when given, are reset first and then
// filled from the frame drawn. 1 drawn; 0 (nothing drawn) without a
// profile, live record, frame, a running game with its dungeon, or with
// the party's map outside the dungeon.
int rqz_v1_boot_render_viewport_frame_pc34(RqzV1BootProfile *profile, RqzV1BootLiveFrame *live, uint8_t *frame,
                                           int32_t width, int32_t height, const RqzV1ViewportDrawers *drawers,
                                           RqzV1ViewportDrawCounts *counts);

// Replaces the impacts by the pending records that still describe an
// active projectile on the square and cell they name and that the view
// can place (at most eight); with none pending, a sync that had some
// clears the impacts. The pending records and the runtime's report of
// teleported projectiles are consumed. The number admitted.
int32_t rqz_v1_boot_sync_post_teleport_projectile_runtime_pc34(RqzV1BootProfile *profile,
                                                               RqzV1BootLiveFrame *live);

// Appends one impact built from the dungeon's thing list (the projectile
// `thing` must lie on map, x, y): 1 with the record copied to `out` (when
// given, zeroed first); 0 without a running game, when eight are held or
// when the dungeon does not vouch for it.
int rqz_v1_boot_admit_post_teleport_projectile_impact_pc34(RqzV1BootProfile *profile, RqzV1BootLiveFrame *live,
                                                          int32_t map, int32_t x, int32_t y, uint16_t thing,
                                                          int32_t graphic, int32_t lateral, int32_t scale,
                                                          RqzV1ImpactHandoff *out);

// The proof of the first live dungeon frame after the start-up.
struct RqzV1FirstLiveFrameReceipt {
    uint32_t flags[4];
    uint32_t ready;
    int32_t generation;
    int32_t frame;
    uint32_t view_hash;   // FNV-1a over the 224 x 136 view; 0 and 1 stored as 1
    uint32_t count_hash;  // the same fold over six draw counts
    uint32_t zero;
    const char *source;
};

// The FNV-1a hash of the 224 x 136 view at the edition's viewport origin
// in a frame of the given width (0 and 1 stored as 1); 0 for a frame below
// 320 x 200 or no pixels.
uint32_t rqz_v1_boot_view_hash_pc34(const RqzV1BootProfile *profile, const uint8_t *frame, int32_t width,
                                    int32_t height);

// 1 with the receipt filled; 0 (zeroed) when an input is missing, the frame
// is below 320 x 200, the profile has not found and readied its graphics
// and dungeon, the game holds no dungeon, or the session does not vouch for
// the hand-over (a session the game view opened must be complete and open
// with its HUD pictures and both generations; any other must show the
// start-up's end and a full runtime of that same generation).
int rqz_v1_boot_first_live_dungeon_frame_receipt_from_session_pc34(const RqzV1BootProfile *profile,
                                                                   const RqzV1StartupAssetSession *session,
                                                                   const RqzV1ViewportDrawCounts *counts,
                                                                   const uint8_t *frame, int32_t width,
                                                                   int32_t height, RqzV1FirstLiveFrameReceipt *out);
