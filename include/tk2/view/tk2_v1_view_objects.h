// What lies, walks or flies in title C's dungeon view: the runtime's slots
// for creatures, floor items, the items creatures carry, the object in the
// leader's hand and the projectiles; the render plans made from them (what
// is on screen, with which image, at which 5 x 5 position, draw pass and
// place in its cell's display order); the one far-to-near order that items
// and creatures share indoors; and the blit descriptor of a planned object
// once its image is known. The passes that draw them keep their receipts
// and counters here too.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/view/tk2_v1_view_cells.h"

struct Tk2Viewport;
struct Tk2CreatureChipList;
struct Tk2ItemChipList;
struct Tk2CreatureV5MaterialList;
struct Tk2LiveMissileContext;
struct Tk2LiveMissilePlan;
struct Tk2LiveMissileDrawPlan;
struct Tk2WeatherRendererReceipt;

inline constexpr int TK2_CREATURE_SLOTS = 4;
inline constexpr int TK2_ITEM_SLOTS = 8;
inline constexpr int TK2_PROJECTILE_SLOTS = 16;
inline constexpr int TK2_DRAW_ORDER_ENTRIES = 12;
inline constexpr int TK2_MATERIAL_TRACES = 17;
inline constexpr int TK2_IMAGE_OVERRIDE_NEVER = 249;  // an item image that is never drawn

// Pass-miss bits of the object and weather passes.
inline constexpr uint32_t TK2_PASS_CREATURES = 0x8;
inline constexpr uint32_t TK2_PASS_FLOOR_ITEMS = 0x10;
inline constexpr uint32_t TK2_PASS_POSSESSIONS = 0x20;
inline constexpr uint32_t TK2_PASS_CARRIED_ITEM = 0x40;
inline constexpr uint32_t TK2_PASS_PROJECTILES = 0x80;
inline constexpr uint32_t TK2_PASS_WEATHER = 0x400;

struct Tk2CreatureSlot {
    uint8_t type, frame;
    int16_t depth;  // 0-3
    int16_t x, y;   // the creature's centre on screen
    uint8_t scale_pct, facing;
    uint8_t draw_mode;  // 0 nothing, 1 field image only, 2 body
    uint8_t field_present, field_frame, field_flag;
    // Presentation words copied from the creature's map-chip entry.
    uint8_t word_a;
    uint32_t word_b;
    uint16_t word_c;
    uint8_t word_d;
    uint16_t word_e;
    uint32_t word_f;
    int16_t link, map_x, map_y;
};

// Floor items, possessions and the carried item share this layout.
struct Tk2ItemSlot {
    uint8_t category, item_index, image_field;
    int16_t depth, x, y;
    uint8_t direction;
    int16_t words[3];  // link, map x, map y
    uint8_t image_override;  // 0 none; 4 also an open container
    // The fourth byte is set when a static-object source plan places the
    // item, clear when its image field indexes the rect14 table.
    uint8_t placement[4];
    uint8_t cell;  // 1-15
    int8_t pass;
    uint8_t slot_number;
    uint16_t source_value, source_rect;
    uint32_t material_key[4];
    uint8_t placement_present;
    int16_t placement_scale, placement_offset;
    uint8_t placement_mirror;
    uint32_t placement_hash, placement_check;
    uint16_t packed_offset;  // high byte dx, low byte dy, both signed
};

struct Tk2ProjectileSlot {
    uint8_t graphics_class;  // 0 none
    uint8_t image_index, sub_image;
    int16_t depth, x, y;
    uint8_t direction;
    uint8_t kind;  // 1 a cloud
    uint8_t direction2;
    uint8_t animation;  // 1 frames by direction, 3 a fixed frame
    uint8_t map_relative;
    int16_t map, map_x, map_y;
    int8_t sub_cell;
};

// A floor item's material handed in with its pixels (borrowed).
struct Tk2StaticItemMaterial {
    int32_t valid;
    uint8_t category, item_index;
    Tk2GraphicIndex graphic;
    uint16_t link;
    int16_t map_x, map_y;
    int32_t cell;
    uint32_t key[4];
    const uint8_t *pixels;
    int32_t width, rows, stride;
    uint8_t colour_map[16];
    uint32_t colour_check;
};

struct Tk2CreaturePlanEntry {
    int32_t slot, type, draw_mode, link, frame, body_frame, facing, map_x, map_y, depth, x, y;
    Tk2GraphicIndex graphic;
    int32_t rect14_present, rect14_scale, rect14_offset, rect14_mirror;
    int32_t field_image;
    uint8_t word_a;
    uint32_t word_b;
    uint16_t word_c;
    uint8_t word_d;
    uint16_t word_e;
    uint32_t word_f;
    int32_t position, order, pass;  // -1 when unplaced
};
struct Tk2CreaturePlan {
    int32_t count;
    Tk2CreaturePlanEntry e[TK2_CREATURE_SLOTS];
};

struct Tk2ItemPlanEntry {
    int32_t slot, category, item_index, image_field, direction, depth, x, y;
    Tk2GraphicIndex graphic;
    int16_t words[3];
    int32_t image_override;
    int32_t placement[4];
    int32_t cell, pass, slot_number, source_value, source_rect;
    uint32_t material_key[4];
    int32_t mirror;
    // The rect14 placement.
    int32_t r14_present, r14_scale, r14_offset, r14_mirror;
    uint32_t r14_hash, r14_check;
    // The static-object source plan part.
    int32_t sp_present, sp_stretch, sp_dx, sp_dy, sp_position, sp_open_image, sp_mirror;
    uint16_t packed_offset;
};
struct Tk2ItemPlan {
    int32_t count;
    Tk2ItemPlanEntry e[TK2_ITEM_SLOTS];
};
struct Tk2CarriedItemPlan {
    int32_t present;
    Tk2ItemPlanEntry e;
};

struct Tk2ProjectilePlanEntry {
    int32_t slot, graphics_class, image_index, sub_image, sub_image_copy, direction, direction2,
        animation, kind, depth, x, y;
    Tk2GraphicIndex graphic;
    int32_t mirror, cloud;
    int32_t r14_present, r14_scale, r14_offset, r14_mirror;
    uint32_t r14_hash, r14_check;
    int32_t map_relative, map, map_x, map_y, sub_cell;
    int32_t placed, cell, pass, position, order;  // -1 when unplaced
};
struct Tk2ProjectilePlan {
    int32_t count;
    Tk2ProjectilePlanEntry e[TK2_PROJECTILE_SLOTS];
};

struct Tk2DrawOrderEntry {
    uint8_t kind;  // 1 item, 2 creature
    uint8_t placed;
    uint16_t plan_index;
    int16_t pass, order;
    uint16_t item_slot, item_source;
};
struct Tk2IndoorDrawOrder {
    int32_t valid, any_unplaced, total, placed, unplaced_items, unplaced_creatures;
    Tk2DrawOrderEntry e[TK2_DRAW_ORDER_ENTRIES];
};

// Mirror codes: bit 0 columns, bit 1 rows.
struct Tk2ObjectBlit {
    Tk2GraphicIndex graphic;  // -1 when refused
    int32_t src_x, src_y, src_width, src_height;
    int32_t x, y, width, height;
    int32_t stride, colour_key, mirror, frame, slot;
    uint32_t seed_before, seed_after;  // projectiles
};

struct Tk2CreatureReceipt {
    int32_t drawn, row_valid, order_position;
    int32_t image_width, image_height, image_stride;
    Tk2CreaturePlanEntry entry;
    Tk2ObjectBlit blit;
    int32_t row;
};
struct Tk2ItemReceipt {
    int32_t valid, kind, row;  // kind 1 floor item, 2 possession, 3 carried item
    Tk2ItemPlanEntry entry;
    int32_t blit_valid;
    Tk2ObjectBlit blit;
    int32_t image_width, image_height, image_stride;
};
struct Tk2ProjectileReceipt {
    int32_t valid, blit_valid, row;
    Tk2ProjectilePlanEntry entry;
    Tk2ObjectBlit blit;
    int32_t image_width, image_height, image_stride;
};
struct Tk2MaterialTrace {
    int32_t kind;
    Tk2GraphicIndex graphic;
    int32_t slot;
    int16_t words[3];
    int32_t image_width, image_height;
    int32_t x, y, width, height;
};

// Everything the object and weather passes read and write in the viewport.
struct Tk2ViewObjects {
    Tk2CreatureSlot creatures[TK2_CREATURE_SLOTS];
    int32_t creature_count;
    Tk2ItemSlot items[TK2_ITEM_SLOTS];
    int32_t item_count;
    Tk2ItemSlot possessions[TK2_ITEM_SLOTS];
    int32_t possession_count;
    Tk2ItemSlot carried;
    int32_t carried_present;
    Tk2ProjectileSlot projectiles[TK2_PROJECTILE_SLOTS];
    int32_t projectile_count;
    uint32_t projectile_seed;  // advanced by the mirrors of clouds
    // Materials (borrowed).
    const Tk2CreatureChipList *creature_chips;
    // The map's weapons and containers with their checked pictures, as the
    // frame binding hands them over (null: none bound).
    const Tk2ItemChipList *weapon_chips, *container_chips;
    const Tk2CreatureV5MaterialList *creature_v5;
    Tk2StaticItemMaterial static_items[TK2_ITEM_SLOTS];
    int32_t static_item_count;
    // The runtime's view of the missiles in flight (borrowed, may be null)
    // and where the indoor pass leaves its missile plans (may be null).
    const Tk2LiveMissileContext *missile_context;
    Tk2LiveMissilePlan *missile_plan_out;
    Tk2LiveMissileDrawPlan *missile_draw_plan_out;
    int32_t missile_plan_result, missile_draw_plan_result;
    // Receipts and counters.
    Tk2CreatureReceipt creature_receipt;
    Tk2GraphicIndex drawn_creatures[TK2_CREATURE_SLOTS];
    int32_t drawn_creature_count;
    int32_t creatures_drawn, scene_creature_draws, rect14_creature_draws;
    Tk2ItemReceipt item_receipt;
    int32_t items_drawn, scene_item_draws, static_item_draws, possessions_drawn, carried_drawn;
    Tk2MaterialTrace traces[TK2_MATERIAL_TRACES];
    int32_t trace_count, trace_count_copy;
    Tk2ProjectileReceipt projectile_receipt;
    Tk2GraphicIndex drawn_projectiles[TK2_PROJECTILE_SLOTS];
    int32_t drawn_projectile_count, projectiles_drawn;
    Tk2IndoorDrawOrder indoor_order;  // the indoor pass's evidence
    int32_t object_pixels;  // the door pixel counter's share from objects
    // The weather pass: the runtime's renderer receipt (borrowed), the
    // weather set it was made for, what the pass last drew.
    const Tk2WeatherRendererReceipt *weather_receipt;
    uint8_t weather_kind;
    uint32_t weather_recorded_check;
    int32_t weather_recorded_layers;
    int32_t weather_layer_draws, weather_pixels;
};

// ---- render plans: 1 when built (a null viewport gives an empty plan) ----
int tk2_v1_viewport_build_creature_render_plan(const Tk2Viewport *viewport, Tk2CreaturePlan *out);
int tk2_v1_viewport_build_item_render_plan(const Tk2Viewport *viewport, Tk2ItemPlan *out);
int tk2_v1_viewport_build_creature_possession_item_render_plan(const Tk2Viewport *viewport,
                                                               Tk2ItemPlan *out);
int tk2_v1_viewport_build_carried_item_render_plan(const Tk2Viewport *viewport,
                                                   Tk2CarriedItemPlan *out);
int tk2_v1_viewport_build_projectile_render_plan(const Tk2Viewport *viewport,
                                                 Tk2ProjectilePlan *out);
// Placed entries far to near; at equal pass and order an item before a
// creature. The unplaced items and creatures follow.
int tk2_v1_viewport_build_indoor_draw_order(const Tk2Viewport *viewport, const Tk2ItemPlan *items,
                                            const Tk2CreaturePlan *creatures,
                                            Tk2IndoorDrawOrder *out);

// ---- blit descriptors: 1 when the destination is not empty ----
// Frame count and width of an image: a strip of square frames when it is
// wider than tall by a whole multiple of its height, else one frame.
int tk2_v1_object_frame_count(int32_t width, int32_t height, int32_t *frame_width);
int tk2_v1_viewport_creature_asset_blit(const Tk2CreaturePlanEntry *entry, int32_t width,
                                        int32_t height, int32_t stride, int party_facing,
                                        Tk2ObjectBlit *out);
int tk2_v1_viewport_item_asset_blit(const Tk2ItemPlanEntry *entry, int32_t width, int32_t height,
                                    int32_t stride, int party_facing, int minimum, int maximum,
                                    Tk2ObjectBlit *out);
// A cloud without a rect14 placement takes its mirror from one step of the
// title's generator over `seed` (mirror 0 without a seed).
int tk2_v1_viewport_projectile_asset_blit(const Tk2ProjectilePlanEntry *entry, int32_t width,
                                          int32_t height, int32_t stride, int party_facing,
                                          int32_t game_tick, uint32_t *seed, Tk2ObjectBlit *out);

// ---- the passes ----
void tk2_v1_render_indoor_items_and_creatures(Tk2Viewport *viewport);
// Draws the rows in `order` and marks in `covered` (21 passes of the grid)
// each place where a creature was drawn, for the missiles drawn after them.
void tk2_v1_render_indoor_rows(Tk2Viewport *viewport, const Tk2ItemPlan *items,
                               const Tk2CreaturePlan *creatures, const Tk2IndoorDrawOrder *order,
                               uint8_t covered[][TK2_GRID_POSITIONS]);
int tk2_v1_render_creature_row(Tk2Viewport *viewport, const Tk2CreaturePlanEntry *entry,
                               int order_position);
int tk2_v1_render_item_row(Tk2Viewport *viewport, const Tk2ItemPlanEntry *entry, int row);
void tk2_v1_render_creature_possession_items(Tk2Viewport *viewport);
void tk2_v1_render_carried_item(Tk2Viewport *viewport);
void tk2_v1_render_projectiles(Tk2Viewport *viewport);
void tk2_v1_render_creatures(Tk2Viewport *viewport);
void tk2_v1_render_items(Tk2Viewport *viewport);
void tk2_v1_viewport_note_item_material(Tk2Viewport *viewport, int kind, Tk2GraphicIndex graphic);
// 1 when a click target was added and its opaque pixels marked.
int tk2_v1_viewport_append_source_floor_item_target(Tk2Viewport *viewport,
                                                    const Tk2ItemPlanEntry *entry,
                                                    const Tk2ObjectBlit *blit,
                                                    const uint8_t *pixels);

// ---- setters ----
// Each list is kept when its first word is nonzero; null clears it.
void tk2_v1_viewport_set_g1_creature_map_chip_materials(Tk2Viewport *viewport,
                                                        const Tk2CreatureChipList *list);
void tk2_v1_viewport_set_g1_weapon_map_chip_materials(Tk2Viewport *viewport, const Tk2ItemChipList *list);
void tk2_v1_viewport_set_g1_container_map_chip_materials(Tk2Viewport *viewport, const Tk2ItemChipList *list);
void tk2_v1_viewport_set_g1_creature_v5_materials(Tk2Viewport *viewport,
                                                  const Tk2CreatureV5MaterialList *list);
// 1-8 records, each valid with category 16-21, a link other than 0, a cell
// other than -2, pixels with positive sizes, stride at least the width and
// four nonzero key words; one bad record clears them all (result 0).
int tk2_v1_viewport_set_g1_scene_static_item_materials_direct(Tk2Viewport *viewport,
                                                              const Tk2StaticItemMaterial *records,
                                                              int count);
// Kept when ok with 1-3 layers; the kind only with a receipt. Clears what
// the weather pass recorded last.
void tk2_v1_viewport_set_gdat_weather_renderer_receipt(Tk2Viewport *viewport, int weather_kind,
                                                       const Tk2WeatherRendererReceipt *receipt);
