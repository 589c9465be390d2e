// The three layout items of title B's Atari ST graphics file (563 items)
// that place the Atari-style screen: item 562 (HUD rectangles, inventory
// slots, icon sheets, light palettes), item 559 (object records and weapon
// values) and item 558 (projection frames of walls, doors, door frames,
// door switches and floor decorations). Decoders into fixed records, the
// readers that take an item from the file, the small questions the game
// view asks of the records (slot under the pointer, light palette, graphic
// numbers of a wall set) and the material plans its compositor draws.
//
// Every word of the items is big-endian. Results: 1 success, 0 failure
// with the output zeroed (frames given to the compositor and the bar
// graphs are left untouched on failure). Pure functions, except the one
// cache of the item-562 reader.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int32_t RQZ_RQZWIN_GRAPHICS_ITEMS = 563;
inline constexpr int32_t RQZ_RQZWIN_ITEM_HUD = 562, RQZ_RQZWIN_ITEM_OBJECTS = 559, RQZ_RQZWIN_ITEM_VIEWPORT = 558;
inline constexpr size_t RQZ_RQZWIN_HUD_BYTES = 1826, RQZ_RQZWIN_OBJECTS_BYTES = 3086,
                        RQZ_RQZWIN_VIEWPORT_BYTES = 4720;

// A screen rectangle, inclusive.
struct RqzV1RqzwinRect {
    int16_t x1, x2, y1, y2;
};

struct RqzV1RqzwinHudLayout {
    uint32_t valid;
    RqzV1RqzwinRect hud_slices[4];
    RqzV1RqzwinRect inventory_controls[2];  // [0] command 71, [1] command 70
    RqzV1RqzwinRect rect_e, rect_f, rect_g, rect_h;
    RqzV1RqzwinRect hud_rect_4, hud_rect_5;
    int16_t slots[46][3];  // x, y relative to the view's origin, third word
    int16_t first_icons[7];
    int16_t block_b[70];
    int16_t light_palettes[6][16];  // Atari ST colour words 0x0RGB
    int16_t light_thresholds[6];
    int16_t light_amounts[16];
};

struct RqzV1RqzwinHudPlanEntry {
    uint32_t kind;
    uint16_t graphic;
    uint16_t source_x;
    RqzV1RqzwinRect rect;
};
struct RqzV1RqzwinHudPlan {
    uint32_t valid;
    uint64_t count;
    RqzV1RqzwinHudPlanEntry entries[6];
};

struct RqzV1RqzwinHudReceipt {
    uint32_t done;
    uint64_t entries_drawn;
    uint32_t source_hash;  // every copied source byte, in drawing order
    uint32_t frame_hash;   // the whole frame after composing
};

struct RqzV1RqzwinIconMaterial {
    uint32_t present;
    uint16_t graphic;  // 42-48
    uint16_t source_x, source_y;
    int16_t slot_x, slot_y;
    uint16_t slot_third;
};

// One champion's three HUD bars; drawn only when both flags are non-zero.
struct RqzV1AtariChampionBars {
    uint16_t current[3];
    uint16_t maximum[3];
    uint32_t present_a, present_b;
};

struct RqzV1RqzwinObjectRecord {
    uint16_t first;
    uint8_t aspect;  // at most 84 in a table the game view accepts
    uint8_t extra;
    uint16_t last;
};
struct RqzV1RqzwinObjectInfo {
    uint32_t valid;
    RqzV1RqzwinObjectRecord objects[180];
};

// A projection frame: destination box in view coordinates (inclusive), the
// source bitmap's width in units of 2 pixels, its rows, the source origin.
struct RqzV1RqzwinFrame {
    uint8_t x1, x2, y1, y2;
    uint8_t byte_width, height;
    uint8_t source_x, source_y;
};

struct RqzV1RqzwinViewportLayout {
    uint32_t valid;
    RqzV1RqzwinFrame door_panels[90];  // 10 per view square 0-8
    RqzV1RqzwinFrame door_frames[15];
    RqzV1RqzwinFrame wall_frames[14];  // by rectangle index
    RqzV1RqzwinFrame further_frames[51];
    RqzV1RqzwinFrame unchecked_frames[12];
    RqzV1RqzwinFrame door_switches[4];
    uint8_t floor_decorations[27][6];  // coordinate set x 9 + view position: x1, x2, y1, y2, byte width, height
    uint8_t floor_ornament_sets[10];   // coordinate set of each floor ornament
    uint8_t position_graphic_offsets[10];
};

struct RqzV1RqzwinWallPlanEntry {
    uint32_t position;  // 0-13 without 12
    uint16_t graphic;
    uint32_t flipped;
    RqzV1RqzwinFrame frame;
};
struct RqzV1RqzwinWallPlan {
    uint32_t valid;
    uint64_t count;
    RqzV1RqzwinWallPlanEntry entries[13];
};

struct RqzV1RqzwinMaterialPlan {
    uint32_t valid;
    uint16_t floor_graphic, ceiling_graphic, layout_graphic;
    uint32_t hash;
    RqzV1RqzwinWallPlanEntry walls[13];
    uint64_t count;
};

struct RqzV1RqzwinDoorFramePiece {
    uint8_t kind;
    uint32_t flipped;
    RqzV1RqzwinFrame frame;
};
struct RqzV1RqzwinDoorFramePlan {
    uint32_t valid;
    uint64_t count;
    RqzV1RqzwinDoorFramePiece pieces[3];
};

struct RqzV1RqzwinFloorDecoration {
    uint32_t present;
    int32_t graphic;
    uint32_t flipped;
    uint8_t x1, x2, y1, y2;
    uint8_t byte_width, height;
};

// The floor ornaments of a dungeon's maps, as the runtime lists them: the
// global ornament of each map's local ornament 1-16.
struct RqzV1RqzwinFloorOrnamentTable {
    uint32_t valid;  // 1 when filled
    uint32_t map_count;
    uint8_t counts[64];
    uint8_t ornaments[64][16];
};

// Hands the compositor a graphic as 8-bit indexed pixels (row size = width);
// non-zero when it did.
using RqzV1RqzwinGraphicProvider = int (*)(void *context, uint16_t graphic, const uint8_t **pixels,
                                           int32_t *width, int32_t *height);

// -- readers of the graphics file (path: a plain file or a "::" member)
// Item 562. The last path asked for is kept with the file's size and MD5
// and its decoded record: the same unchanged file is served from there;
// a failure is never kept.
int rqz_v1_rqzwin_layout_0232_read_graphics_dat(const char *path, RqzV1RqzwinHudLayout *out);
int rqz_v1_rqzwin_objdesc_022f_read_graphics_dat(const char *path, RqzV1RqzwinObjectInfo *out);
int rqz_v1_rqzwin_viewport_layout_022e_read_graphics_dat(const char *path, RqzV1RqzwinViewportLayout *out);
// Any item of the graphics file read whole into `out` (exactly `size`
// bytes, its unpacked size): 1 when the file holds 563 items and the item
// is of that size.
int rqz_v1_rqzwin_read_graphics_item(const char *path, int32_t item, uint8_t *out, size_t size);
// Forgets the item-562 cache (tests, and a game view that changes media).
void rqz_v1_rqzwin_layout_0232_cache_reset();

// -- decoders: a wrong length fails
int rqz_v1_rqzwin_layout_0232_decode(const uint8_t *bytes, size_t length, RqzV1RqzwinHudLayout *out);
int rqz_v1_rqzwin_objdesc_022f_decode(const uint8_t *bytes, size_t length, RqzV1RqzwinObjectInfo *out);
int rqz_v1_rqzwin_viewport_layout_022e_decode(const uint8_t *bytes, size_t length, RqzV1RqzwinViewportLayout *out);

// -- item 562
int rqz_v1_rqzwin_layout_0232_rect_is_screen_valid(const RqzV1RqzwinRect *rect);
// The light palette 0-5 from the map's light flag (0: palette 0 at once),
// the party's extra light and eight torch powers (charges 0-15).
int rqz_v1_rqzwin_layout_0232_select_light_palette(const RqzV1RqzwinHudLayout *layout, int32_t map_light_flag,
                                                   int32_t extra_light, const uint8_t powers[8], uint8_t *out_palette);
int rqz_v1_rqzwin_layout_0232_build_hud_material_plan(const RqzV1RqzwinHudLayout *layout, RqzV1RqzwinHudPlan *out);
int rqz_v1_rqzwin_layout_0232_build_inventory_icon_material(const RqzV1RqzwinHudLayout *layout, int32_t slot,
                                                            uint16_t icon, RqzV1RqzwinIconMaterial *out);
// The inventory slot 0-29 whose 18x18 box holds the point (0xFFFF none).
int rqz_v1_rqzwin_layout_0232_inventory_slot_at_point(const RqzV1RqzwinHudLayout *layout, int32_t origin_x,
                                                      int32_t origin_y, int32_t x, int32_t y, uint16_t *out_slot);
int rqz_v1_rqzwin_layout_0232_compose_hud(const RqzV1RqzwinHudPlan *plan, RqzV1RqzwinGraphicProvider provider,
                                          void *context, uint8_t *frame, size_t frame_length,
                                          RqzV1RqzwinHudReceipt *out);
// The three vertical bars of each of four champions on a 320x200 frame.
int rqz_v1_atari_hud_draw_bar_graphs(uint8_t *frame, size_t frame_length, const RqzV1AtariChampionBars bars[4]);

// -- item 559
int rqz_v1_rqzwin_objdesc_022f_weapon_m066(const uint8_t *item, size_t length, int32_t weapon, uint32_t *out);

// -- graphic numbers (nothing written on failure)
int rqz_v1_rqzwin_floor_ceiling_graphic_index(int32_t wall_set, int32_t ceiling, uint16_t *out);
int rqz_v1_rqzwin_viewport_graphic_index(int32_t wall_set, int32_t element, uint16_t *out);
int rqz_v1_rqzwin_door_panel_graphic_index(int32_t door_set, int32_t side, int32_t part, uint16_t *out);
int rqz_v1_rqzwin_viewport_wall_source(int32_t wall_set, int32_t position, uint16_t *out_graphic,
                                       uint32_t *out_flipped);
int rqz_v1_rqzwin_packed_byte_width(uint32_t width, uint32_t *out);

// -- squares and frames
int rqz_v1_rqzwin_viewport_door_is_facing(uint8_t square, int32_t facing);
int rqz_v1_rqzwin_viewport_square_uses_stone_material(uint8_t square);
int rqz_v1_rqzwin_viewport_wall_projection_rectangle(int32_t position, uint8_t *out_rect_index);
int rqz_v1_rqzwin_viewport_projection_rectangle_is_valid(const RqzV1RqzwinFrame *frame);
int rqz_v1_rqzwin_viewport_door_switch_projection(const RqzV1RqzwinViewportLayout *layout, int32_t sw,
                                                  const RqzV1RqzwinFrame **out);
int rqz_v1_rqzwin_viewport_floor_decoration_draw(const RqzV1RqzwinViewportLayout *layout,
                                                 const RqzV1RqzwinFloorOrnamentTable *table, int32_t map,
                                                 uint16_t local_ornament, int32_t position,
                                                 RqzV1RqzwinFloorDecoration *out);
// The panel frames of a door in state 0-9 (0 none, 4 and up closed); a
// sliding door (vertical flag clear) shows two halves.
int rqz_v1_rqzwin_viewport_door_panel_projections(const RqzV1RqzwinViewportLayout *layout, int32_t view_square,
                                                  int32_t door_state, int32_t vertical,
                                                  const RqzV1RqzwinFrame **out_first,
                                                  const RqzV1RqzwinFrame **out_second);

// -- plans
int rqz_v1_rqzwin_viewport_build_wall_plan(int32_t wall_set, const RqzV1RqzwinViewportLayout *layout,
                                           RqzV1RqzwinWallPlan *out);
int rqz_v1_rqzwin_viewport_build_f0128_material_plan(int32_t floor_set, int32_t wall_set,
                                                     const RqzV1RqzwinViewportLayout *layout,
                                                     RqzV1RqzwinMaterialPlan *out);
int rqz_v1_rqzwin_viewport_build_door_frame_plan(const RqzV1RqzwinViewportLayout *layout, int32_t view_square,
                                                 RqzV1RqzwinDoorFramePlan *out);
