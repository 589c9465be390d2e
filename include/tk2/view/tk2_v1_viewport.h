// Title C's viewport record: the input and working state of one software
// frame of the screen (target and surface, party pose, the twelve view
// squares, palettes and scene words, pixel counters, the money-box panel
// and the click targets with their click map). It owns no memory: every
// pointer in it is its caller's. Built on the caller's stack each frame:
// init, setters, render, then the caller reads the click targets and
// counters.
//
// This is the record's first part: the surface, pose, palettes, money box
// and click targets with their setters, the colour mapping every pass
// writes through and the gray overlay. Slots, materials, plans and pass
// receipts join it with the passes that use them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2_v1_graphic_index.h"

inline constexpr int TK2_VIEWPORT_WIDTH = 320;
inline constexpr int TK2_VIEWPORT_HEIGHT = 200;
inline constexpr int TK2_BACKBUFFER_WIDTH = 224;
inline constexpr int TK2_BACKBUFFER_HEIGHT = 136;
inline constexpr int TK2_CLICK_TARGETS = 13;
inline constexpr int TK2_MONEYBOX_COINS = 10;

struct Tk2ViewSquare {
    uint8_t kind;   // 0 open floor, 1 wall, 8 teleporter field; doors keep the tile type
    uint8_t flags;  // bit 0 solid, bit 1 door
    uint8_t ornament_class, ornament_number;
    int16_t ornament_rect_number;
    uint8_t ornament_frame, ornament_missing;
    int16_t first_wall_thing;  // -2 none
    uint8_t thing_flag;
    int16_t map_x, map_y;
    uint8_t door_type, door_type_valid, door_ornament_index, door_ornate;
    uint8_t light;  // 15 after init
    uint8_t door_open_pct, door_button_present, door_button_state;
    uint8_t wall_button_present, wall_button_category, wall_button_image, wall_button_image_offset;
    uint8_t door_record_found, door_type_index, door_side, door_state;
    int16_t wall_button_map_x, wall_button_map_y, wall_button_word;
    uint16_t square_number;
};

struct Tk2ViewportSurface {
    uint8_t *pixels;
    uint16_t width, height, pitch;
    uint8_t bits_per_pixel;
    uint32_t generation;
};

struct Tk2ViewportClickTarget {
    int16_t x, y, width, height;
    uint16_t object_link;  // 0xFFFF none
    uint8_t cell_side;
    uint8_t kind;  // 1 floor object, 4 door button, 0 empty
    int16_t map_x, map_y;
};

struct Tk2Viewport {
    // Party pose.
    int32_t facing, party_x, party_y, level;
    // Target and surface.
    uint8_t *target;
    int32_t stride;
    Tk2ViewportSurface surface;
    Tk2ViewSquare squares[TK2_VIEW_SQUARES];
    uint32_t wall_cell_mask;
    int32_t outdoor;
    float time_of_day;
    int32_t changed;
    int32_t game_tick;
    // Local palette of the image being drawn.
    int32_t local_palette_active;
    uint32_t local_palette_check;
    uint8_t local_palette[16];
    // Scene control and the scene words (1-10 at index 1-10).
    int32_t scene_control_valid;
    uint32_t scene_check;
    uint16_t scene_words[11];
    int32_t movement_active;
    int32_t map_origin_x, map_origin_y;
    int32_t flip_seed;  // 6 bits
    int32_t graphics_set;
    int32_t scene_light_pixels;
    int32_t local_palette_lookups;
    // Interface palette and the colour-mapping pixel counters.
    int32_t interface_palette_valid;
    int32_t interface_palette_id;
    uint8_t interface_palette[16];
    int32_t interface_pixels, floor_ceiling_pixels, wall_ornament_pixels, door_frame_pixels;
    // Money-box panel.
    int32_t moneybox_present;
    uint16_t moneybox_link;
    uint8_t moneybox_owner;
    uint16_t coin_order[TK2_MONEYBOX_COINS], coin_counts[TK2_MONEYBOX_COINS],
        coin_kinds[TK2_MONEYBOX_COINS], coin_images[TK2_MONEYBOX_COINS];
    uint32_t moneybox_hash;
    int32_t moneybox_value;
    // Click targets and the click map (target number 1-13 per pixel, 0 none).
    Tk2ViewportClickTarget click_targets[TK2_CLICK_TARGETS];
    uint8_t click_target_count;
    uint8_t click_map[TK2_VIEWPORT_WIDTH * TK2_VIEWPORT_HEIGHT];
    // Set: the target is the 224 x 136 dungeon back buffer.
    int32_t backbuffer_only;
};

void tk2_v1_viewport_init(Tk2Viewport *viewport, uint8_t *target, int32_t stride);
void tk2_v1_viewport_reset_source_click_targets(Tk2Viewport *viewport);
void tk2_v1_viewport_set_render_dungeon_backbuffer_only(Tk2Viewport *viewport, int flag);
int tk2_v1_viewport_set_surface_dimensions(Tk2Viewport *viewport, int32_t width, int32_t height);
int tk2_v1_viewport_bind_surface(Tk2Viewport *viewport, uint8_t *pixels, int32_t stride);
int tk2_v1_viewport_surface_snapshot(const Tk2Viewport *viewport, Tk2ViewportSurface *out);
void tk2_v1_viewport_set_party(Tk2Viewport *viewport, int32_t facing, int32_t map_x, int32_t map_y);
void tk2_v1_viewport_set_level(Tk2Viewport *viewport, int32_t level);
void tk2_v1_viewport_set_outdoor(Tk2Viewport *viewport, int flag);
void tk2_v1_viewport_set_time(Tk2Viewport *viewport, float fraction);
void tk2_v1_viewport_set_gdat_scene_movement_active(Tk2Viewport *viewport, int flag);
void tk2_v1_viewport_set_gdat_scene_map_origin(Tk2Viewport *viewport, int32_t x, int32_t y);
void tk2_v1_viewport_set_gdat_scene_map_flip_seed(Tk2Viewport *viewport, int32_t seed);
void tk2_v1_viewport_set_gdat_interface_palette(Tk2Viewport *viewport, int enable,
                                                int32_t palette_id, const uint8_t *colour_map);
void tk2_v1_viewport_set_moneybox_panel(Tk2Viewport *viewport, uint16_t link, uint8_t owner,
                                        const uint16_t *order, const uint16_t *counts,
                                        const uint16_t *kinds, const uint16_t *images);

// Pure: the light level (word limited to 5), ambient darkness (limited to
// 8) and whether either word is set.
void tk2_v1_viewport_scene_light_control(uint16_t light_word, uint16_t ambient_word, uint8_t *level,
                                         uint8_t *ambient, int *active);
// Pure: 0 only for ornament class 3 with the hide flag set.
int tk2_v1_viewport_wall_ornament_visible(int ornament_class, int hide);

// The colour to write for source colour `colour`; `counter` (may be null)
// rises by one for every call.
uint8_t tk2_v1_material_palette_color(Tk2Viewport *viewport, uint8_t colour, int32_t *counter);
// Grays the rectangle (clipped to the viewport) with a checkerboard of
// interface colour 0 whose first pixel is the rectangle's corner.
void tk2_v1_apply_source_gray_overlay(Tk2Viewport *viewport, int32_t x, int32_t y, int32_t width,
                                      int32_t height);
