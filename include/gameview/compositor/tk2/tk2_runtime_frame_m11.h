// Title C's running-game frame pieces: the inventory panel picture copied
// into the frame through its 16-entry colour map. Main thread only.
#pragma once
#include <cstdint>

// Where the inventory panel's region of its picture goes in the frame.
struct M11Tk2PanelPlacement {
    int32_t source_x, source_y;
    int32_t target_x, target_y;
    int32_t width, height;
};

// Copies the placed region of a 4-bit picture (image_w x image_h, one
// pixel a byte) into the frame, every pixel through the colour map. 0
// without copying for a placement with a negative coordinate, an empty
// size, or a region outside the picture or the frame; 0 at the first
// pixel above 15, the rows and pixels before it already copied. 1 when
// the whole region was copied.
int m11_tk2_copy_inventory_panel_region(const uint8_t *image, int32_t image_w, int32_t image_h,
                                        const M11Tk2PanelPlacement *placement,
                                        const uint8_t *colour_map, uint8_t *framebuffer,
                                        int32_t width, int32_t height);

// The lighting palette of the frame on the Amiga (edition 6) and FM Towns
// (edition 3) editions: the physical palette of the scene's graphics set
// at the frame's light level.
struct M11Tk2LightingSource {
    int32_t edition;
    int32_t has_archive;
    int32_t scene_valid;
    int32_t graphics_set;
    int32_t frame_valid;
    int32_t light_level;  // 0-5
    void *user;
    // Loads the palette (6-bit components); 1 when read, *usable when it
    // may be shown.
    int (*load)(void *user, int32_t graphics_set, int32_t light_level, uint8_t rgb6[768],
                int32_t *usable);
};

// Installs the lighting palette; 1 when installed. Another edition, an
// unknown scene or frame, a light level outside 0-5 or an unusable
// palette keep the palette already installed.
int m11_tk2_apply_physical_lighting(const M11Tk2LightingSource *source);

// The open save dialogue: drawn by title C's renderer only for title C's
// game (kind 7) with the dialogue open, a runtime and a picture of at
// least 320 x 200. 1 when drawn.
struct M11Tk2SaveDialogueSource {
    int32_t kind;
    int32_t dialogue_open;
    int32_t has_runtime;
    void *user;
    int (*render)(void *user, uint8_t *framebuffer, int32_t width, int32_t height);
};
int m11_tk2_draw_save_dialogue(const M11Tk2SaveDialogueSource *source, uint8_t *framebuffer,
                               int32_t width, int32_t height);

// A dead party's frame: the game-over box over the dungeon view, its
// heading and its line under it (the caller's texts, translated). 0
// without drawing for a frame smaller than 320 x 200 or a missing text.
int m11_tk2_draw_game_over(uint8_t *framebuffer, int32_t width, int32_t height, const char *heading,
                           const char *line);

// What one region of the frame holds: its size, the colours used (256
// bits), the pixels other than 0, and the FNV-1a 32 of its pixels row by
// row.
struct M11Tk2RegionStats {
    int32_t width, height;
    uint32_t colours[8];
    int32_t non_zero;
    uint32_t hash;
};
// Columns x0..x1-1 and rows y0..y1-1 of the frame, each end clamped to it.
void m11_tk2_region_stats(const uint8_t *framebuffer, int32_t width, int32_t height, int32_t x0,
                          int32_t y0, int32_t x1, int32_t y1, M11Tk2RegionStats *out);

// The facts of one frame the trace tells.
struct M11Tk2TraceFacts {
    const char *game_id;
    const char *platform;
    int32_t edition;
    int32_t party_x, party_y, party_direction;
    int32_t render_result, presentation_result;
    int32_t frame_valid;
    uint32_t map_token;
    uint32_t scene_hash;
    uint32_t palette_check;
    // The verdict on the runtime's frame: accepted, the stage its renderer
    // last failed at, the attempt counters (attempted, succeeded, runtime
    // ready, title ready), real assets and no core fallbacks.
    int32_t accepted, failure_stage;
    int32_t attempted, succeeded, runtime_ready, title_ready;
    int32_t real_assets, no_core_fallbacks;
    // Lines that go before the frame's own, written only when it is.
    void (*before)(const void *user);
    const void *before_user;
    // Lines that go after it (items, status-area materials, heroes), the
    // same way.
    void (*after)(const void *user);
    const void *after_user;
};

// The last frame traced (one game view at a time).
struct M11Tk2TraceCache {
    const void *view;
    uint32_t signature;
};

// With debug logging, writes one "glimmerak: tk2-render-debug" line for a
// frame with its facts and the four regions' statistics (view, right HUD,
// top, bottom), unless the same game view's last traced frame had the
// same signature: identical frames are told once. 1 when written.
int m11_debug_trace_tk2_frame(M11Tk2TraceCache *cache, const void *view, int32_t debug,
                              const M11Tk2TraceFacts *facts, const uint8_t *palette,
                              const uint8_t *framebuffer, int32_t width, int32_t height);
