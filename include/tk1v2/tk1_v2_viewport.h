// Title A's V2 viewport: the modern layer's own 224x136 RGBA picture of the
// dungeon view. It reads squares straight from a title A dungeon file held in
// memory, composes the twelve visible squares in the original far-to-near
// order, emits a draw list that can be compared with the original drawing
// order, renders a flat-shaded picture from it with fog, light and
// scrolling, and writes pictures as PNG files.
//
// View squares (ids shared with the V2.2 shapes), by depth (0 the party's
// own row, 3 the farthest) and lateral (-1 left, 1 right, 0 centre):
//   depth 3: 0 left, 1 right, 2 centre    depth 2: 3, 4, 5
//   depth 1: 6, 7, 8                      depth 0: 9, 10, 11
//   12: the whole view (floor and ceiling)
// Square elements are the original's codes: 0 wall, 1 corridor, 2 pit,
// 5 teleporter, 16/17 door side/front, 18/19 stairs side/front.
//
// Records belong to their callers; no operation keeps state of its own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

enum : int32_t {
    TK1_V2_VP_WIDTH = 224,
    TK1_V2_VP_HEIGHT = 136,
    TK1_V2_VP_SQUARE_COUNT = 13,
    TK1_V2_VP_WHOLE_VIEW = 12,

    TK1_V2_ELEMENT_WALL = 0,
    TK1_V2_ELEMENT_CORRIDOR = 1,
    TK1_V2_ELEMENT_PIT = 2,
    TK1_V2_ELEMENT_TELEPORTER = 5,
    TK1_V2_ELEMENT_DOOR_SIDE = 16,
    TK1_V2_ELEMENT_DOOR_FRONT = 17,
    TK1_V2_ELEMENT_STAIRS_SIDE = 18,
    TK1_V2_ELEMENT_STAIRS_FRONT = 19,

    // Draw-list entry kinds.
    TK1_V2_DRAW_FLOOR_CEILING = 1,
    TK1_V2_DRAW_DOOR_FRAME = 2,
    TK1_V2_DRAW_WALL = 3,
    TK1_V2_DRAW_DOOR = 4,
    TK1_V2_DRAW_STAIRS_FRONT = 5,
    TK1_V2_DRAW_OBJECTS = 6,  // objects and creatures
    TK1_V2_DRAW_TELEPORTER_FIELD = 7,
    TK1_V2_DRAW_PIT = 8,

    TK1_V2_DUNGEON_MAX_MAPS = 16,
};

struct Tk1V2Rect {
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
};

struct Tk1V2Viewport {
    uint8_t pixels[TK1_V2_VP_WIDTH * TK1_V2_VP_HEIGHT * 4];  // red, green, blue, alpha
    int16_t scroll_x;
    int16_t scroll_y;
    int16_t scroll_target_x;
    int16_t scroll_target_y;
    int32_t scroll_speed;  // pixels per second
    int32_t scroll_accumulated;
    int32_t fog_amount[4];  // by fog level: 0, 64, 128, 192
    uint8_t fog_red;        // 32
    uint8_t fog_green;      // 32
    uint8_t fog_blue;       // 48
    int32_t dirty;
    int32_t present_count;
    uint32_t last_present_ms;
};

// View square of (depth, lateral); any depth but 0-3 gives 12.
int32_t tk1_v2_vp_square_id(int32_t depth, int32_t lateral);
// The square's rectangle in the viewport; 0 for 12 and unknown ids.
int tk1_v2_vp_square_rect(int32_t square_id, Tk1V2Rect *out);

void tk1_v2_vp_init(Tk1V2Viewport *vp);
void tk1_v2_vp_begin_scroll(Tk1V2Viewport *vp, int32_t dx, int32_t dy, int32_t speed);
void tk1_v2_vp_tick_scroll(Tk1V2Viewport *vp, int32_t ms);
int tk1_v2_vp_is_scrolling(const Tk1V2Viewport *vp);
void tk1_v2_vp_set_pixel(Tk1V2Viewport *vp, int32_t x, int32_t y, uint8_t red, uint8_t green,
                         uint8_t blue, uint8_t alpha);
// The pixel as red | green << 8 | blue << 16 | alpha << 24; 0xFF000000
// outside the picture or without a viewport.
uint32_t tk1_v2_vp_get_pixel(const Tk1V2Viewport *vp, int32_t x, int32_t y);
void tk1_v2_vp_clear(Tk1V2Viewport *vp, uint8_t red, uint8_t green, uint8_t blue);
void tk1_v2_vp_apply_fog(Tk1V2Viewport *vp, int32_t fog_level);  // 0-3, clamped
void tk1_v2_vp_apply_light(Tk1V2Viewport *vp, int32_t cx, int32_t cy, int32_t radius,
                           int32_t intensity);
void tk1_v2_vp_mark_dirty(Tk1V2Viewport *vp);
int tk1_v2_vp_is_dirty(const Tk1V2Viewport *vp);
void tk1_v2_vp_present(Tk1V2Viewport *vp, uint32_t now_ms);
int tk1_v2_vp_use_flipped_wall_bitmaps(int32_t x, int32_t y, int32_t facing);
int tk1_v2_vp_square_occludes_beyond(int32_t a, int32_t b);

// ---- dungeon file -------------------------------------------------------------

struct Tk1V2DungeonMap {
    uint16_t raw_data_offset;
    uint8_t offset_x;
    uint8_t offset_y;
    uint16_t packed;  // level bits 0-5, width - 1 bits 6-10, height - 1 bits 11-15
    uint16_t words[3];
    int32_t level;
    int32_t width;
    int32_t height;
    const uint8_t *squares;  // column by column: (x, y) at x * height + y
};

struct Tk1V2DungeonSquares {
    const uint8_t *bytes;  // not owned
    size_t size;
    uint16_t ornament_random_seed;
    uint16_t raw_map_data_size;
    int32_t map_count;  // 1-16
    uint16_t text_word_count;
    int32_t party_x;  // initial party location
    int32_t party_y;
    int32_t party_facing;
    uint16_t square_first_thing_count;
    size_t raw_map_data_offset;  // size - raw map data size - 2 (a 16-bit sum ends the file)
    size_t raw_map_data_end;     // size - 2
    int32_t maps_read;           // descriptors that fitted
    Tk1V2DungeonMap maps[TK1_V2_DUNGEON_MAX_MAPS];
};

// A title A dungeon file (little-endian, with its trailing 16-bit sum) held
// by the caller. 1 when every map descriptor fits; 0 otherwise (maps that
// fitted before the first that did not stay readable).
int tk1_v2_vp_dungeon_dat_init(Tk1V2DungeonSquares *dungeon, const uint8_t *bytes, size_t size);
// 1 with the square byte (0 outside the map); 0 for a map that was not read.
int tk1_v2_vp_dungeon_dat_get_square_raw(const Tk1V2DungeonSquares *dungeon, int32_t map, int32_t x,
                                         int32_t y, uint8_t *out);
// The element code of a square byte seen with a facing of that parity.
int32_t tk1_v2_vp_square_element_from_raw(uint8_t raw, int32_t facing_parity);

// ---- composition and draw lists -------------------------------------------------

struct Tk1V2ViewCell {
    int32_t element;
    int32_t has_things;  // bit 4 of the square
    int32_t field;       // a teleporter with bits 3 and 2 set and no things
};

struct Tk1V2ViewComposition {
    int32_t map_x;
    int32_t map_y;
    int32_t facing;             // 0-3
    Tk1V2ViewCell cells[4][3];  // [depth][left, centre, right]
};

struct Tk1V2DrawEntry {
    int32_t kind;
    int32_t square_id;
    int32_t depth;
    int32_t lateral;
    int32_t element;
    int32_t order;       // composition index + 1; 0 for the floor and ceiling
    const char *anchor;  // where the original draws it (not compared)
};

enum : int32_t { TK1_V2_DRAW_LIST_FLAT_CAPACITY = 64 };

void tk1_v2_vp_composition_init(Tk1V2ViewComposition *comp);  // every element a corridor
int tk1_v2_vp_build_composition_from_dungeon(const Tk1V2DungeonSquares *dungeon, int32_t map,
                                             int32_t x, int32_t y, int32_t facing,
                                             Tk1V2ViewComposition *comp);
// The map square `forward` squares ahead and `lateral` squares to the
// right (negative: left) of (x, y) seen with the facing.
int tk1_v2_vp_relative_coords(int32_t facing, int32_t x, int32_t y, int32_t forward,
                              int32_t lateral, int32_t *out_x, int32_t *out_y);
// Number of entries; 0 when the capacity runs out or an argument is missing.
int32_t tk1_v2_vp_emit_d0_d3_draw_list(const Tk1V2ViewComposition *comp, Tk1V2DrawEntry *entries,
                                       int32_t capacity);
// 1 when equal (anchors aside) with *first_difference -1; else 0 with the
// first differing entry, the shorter count for a prefix, or 0 for a
// missing list or a negative count.
int tk1_v2_vp_compare_draw_lists(const Tk1V2DrawEntry *a, int32_t count_a, const Tk1V2DrawEntry *b,
                                 int32_t count_b, int32_t *first_difference);

struct Tk1V2RegionStats {
    int32_t compared;
    int32_t different;
    int32_t first_x;  // -1 when none
    int32_t first_y;
};

// Two RGBA pictures of 136 rows at a row pitch in pixels. 1 when no pixel
// of the rectangle differs; 0 for a difference or bad arguments.
int tk1_v2_vp_compare_viewport_region(const uint8_t *a, const uint8_t *b, int32_t pitch_pixels,
                                      Tk1V2Rect rect, Tk1V2RegionStats *stats);
// Flat grey shapes of the draw list; 1 when drawn.
int tk1_v2_vp_render_composition_flat(Tk1V2Viewport *vp, const Tk1V2ViewComposition *comp);

// ---- PNG ----------------------------------------------------------------------

// An 8-bit RGBA PNG with stored (uncompressed) deflate blocks. Written to a
// temporary file beside the target and renamed over it only after a clean
// close; on any failure the temporary file is removed and 0 returned.
int tk1_v2_vp_write_png_rgba(const char *path, const uint8_t *rgba, int32_t width, int32_t height,
                             int32_t pitch_pixels);
// One chunk: length, type, data, CRC-32 of type and data. 1 when written.
int tk1_v2_png_write_chunk(std::FILE *file, const char type[4], const uint8_t *data,
                           uint32_t length);
