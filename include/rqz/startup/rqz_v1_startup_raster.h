// Title B's start-up frames: a render plan and the pictures of the asset
// session become one complete 320 x 200 indexed frame, checked against what
// the stage must show and wrapped with its facts and hashes as a host
// surface the game view presents or compares with what it presented; and
// the first HUD frame (dungeon-view picture, inventory panel) drawn from the
// same session. No partial frame is ever handed out.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rqz/startup/rqz_v1_startup_assets.h"
#include "rqz/startup/rqz_v1_startup_sequence.h"

enum : int32_t {
    RQZ_STARTUP_FRAME_WIDTH = 320,
    RQZ_STARTUP_FRAME_HEIGHT = 200,
    RQZ_STARTUP_FRAME_BYTES = 64000,
    // The dungeon-view area of the first HUD frame.
    RQZ_STARTUP_HUD_TOP = 33,
    RQZ_STARTUP_HUD_ROWS = 136,
    RQZ_STARTUP_HUD_COLUMNS = 224,
};

// Host surface stage codes.
enum : uint32_t {
    RQZ_STARTUP_SURFACE_TITLE = 1,
    RQZ_STARTUP_SURFACE_ENTRANCE = 2,
    RQZ_STARTUP_SURFACE_CREDITS = 3,
    RQZ_STARTUP_SURFACE_DOORS = 4,
    RQZ_STARTUP_SURFACE_HUD = 5,
};

// The session as one frame sees it; the pictures point into the session.
struct RqzV1StartupFrameSources {
    uint32_t ready;
    uint32_t session_opened;
    uint32_t title_bands_ready;
    uint32_t entrance_credits_ready, door_leaves_ready;
    uint32_t entrance_ready;
    uint32_t title_phase_bit;  // 1, 2, 4 or 8 on title plans
    int32_t presentation_palette, title_palette;
    uint32_t fact_hash;
    uint32_t hud_view_fold, hud_panel_fold;
    uint32_t hud_identity_hash, hud_hash_chain;
    int32_t frame, session_generation, plan_stage, title_source_step;
    int32_t title_total_ticks;
    const RqzV1StartupSurface *title;
    const RqzV1StartupSurface *background;
    const RqzV1StartupSurface *left_door, *right_door, *hud_view, *hud_panel;
    int32_t door_step;
    uint32_t hud_graphics_ready;
};

struct RqzV1StartupRaster {
    uint8_t *pixels;  // owned, 64,000 bytes
    int32_t width, height;
    uint32_t complete;
    uint32_t pixels_owned;
    uint32_t title_drawn, background_drawn, doors_drawn;
    int32_t layers;
    uint32_t pixel_fold;
    uint32_t fact_hash;
};

struct RqzV1StartupHostSurface {
    uint32_t ok;
    uint32_t session_opened, entrance_ready, constant_one;
    uint32_t stage_code;  // RQZ_STARTUP_SURFACE_*
    uint32_t door_opening, hud_frame;
    uint32_t hud_view_admitted, hud_panel_admitted;
    int32_t presentation_palette, title_palette;
    uint32_t fact_hash;
    RqzV1StartupFrameSources sources;
    RqzV1StartupRaster raster;  // owned
    const char *evidence;
};

// The pixel fold: each byte folded in order from 2166136261.
uint32_t rqz_v1_startup_pixel_fold(const uint8_t *pixels, size_t count);

// Fills the sources for a plan of an open, complete session and writes the
// session's frame number and entrance latches; 1 when ready.
int rqz_v1_boot_startup_runtime_asset_session_frame_pc34(RqzV1StartupAssetSession *session,
                                                         const RqzV1StartupRenderPlan *plan, int32_t frame,
                                                         RqzV1StartupFrameSources *sources);
// One nearest-neighbour scaled blit of a source rectangle (which must lie
// inside the picture) to a destination rectangle; rows and columns outside
// the destination are skipped, the transparent colour (-1 none) too. 1 when
// some pixel was written.
int rqz_v1_startup_raster_blit_pc34(uint8_t *destination, int dest_width, int dest_height,
                                    const RqzV1StartupSurface *picture, int sx, int sy, int sw, int sh, int dx,
                                    int dy, int dw, int dh, int transparent);
// Rasterizes a plan; 1 with a complete raster, else 0 with it zeroed.
int rqz_v1_boot_startup_runtime_frame_rasterize_pc34(const RqzV1StartupFrameSources *sources,
                                                     const RqzV1StartupRenderPlan *plan, RqzV1StartupRaster *raster);
// The first HUD frame: the dungeon-view picture at rows 33-168, with the
// panel at (80, 85) when asked for.
int rqz_v1_boot_startup_runtime_hud_frame_rasterize_pc34(const RqzV1StartupFrameSources *sources, int with_panel,
                                                         RqzV1StartupRaster *raster);
int rqz_v1_startup_hud_graphics_plan_matches_pc34(const RqzV1StartupSurface *picture, int graphic, int width,
                                                  int height, int transparent);
// The stage's frame as a host surface; 1 when complete (the caller then
// releases it).
int rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(RqzV1StartupAssetSession *session,
                                                                       const RqzV1StartupRenderPlan *plan,
                                                                       int32_t frame,
                                                                       RqzV1StartupHostSurface *surface);
// 1 when a presented 320 x 200 frame equals the plan's host surface.
int rqz_v1_boot_startup_runtime_host_surface_matches_indexed_frame_pc34(RqzV1StartupAssetSession *session,
                                                                        const RqzV1StartupRenderPlan *plan,
                                                                        int32_t frame, const uint8_t *pixels,
                                                                        int width, int height, int32_t palette);
// What the HUD panel blit drew, and for which frame and input of its
// session.
struct RqzV1StartupHudPanelBlitReceipt {
    uint32_t ok;
    uint32_t drawn;
    uint32_t candidate_panel;  // the C040 panel drawn over the inventory
    int32_t input_sequence;
    uint32_t frame_serial;
};

// Draws the first HUD frame's dungeon-view area (rows 33-168, columns
// 0-223) into a frame of at least 224 bytes a row and more than 168 rows,
// once the whole start-up was played (the complete timeline): the
// inventory's picture, with the candidate's C040 panel over it when asked.
int rqz_v1_boot_startup_runtime_hud_panel_blit_from_session_pc34(RqzV1StartupAssetSession *session,
                                                                 int candidate_panel, uint8_t *destination, int pitch,
                                                                 int height, RqzV1StartupHudPanelBlitReceipt *receipt);
void rqz_v1_boot_startup_runtime_raster_release_pc34(RqzV1StartupRaster *raster);
void rqz_v1_boot_startup_runtime_host_surface_receipt_release_pc34(RqzV1StartupHostSurface *surface);
