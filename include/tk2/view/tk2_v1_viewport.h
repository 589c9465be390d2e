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

#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/view/tk2_v1_hud_state.h"
#include "tk2/view/tk2_v1_view_cells.h"
#include "tk2/view/tk2_v1_view_objects.h"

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

struct Tk2HudChampion {
    int32_t present, leader;
    uint8_t portrait;  // at most 15
    int32_t portrait_shown, bars_valid, pane_shown;
    int16_t pane_lit;
    uint8_t bars[3];  // percentages, health first
    uint8_t bar_colour;
    int32_t bar_colour_valid;
    int32_t fmtowns_display1;
    uint8_t fmtowns_position;
    int32_t fmtowns_figure_present;
    uint8_t fmtowns_figure_direction;
    int32_t amiga_figure_shown;
    uint8_t amiga_position;
    int32_t amiga_direction_valid;
    uint8_t amiga_figure_direction;
    int32_t fmtowns_display2;
    int16_t alive;
    int32_t fmtowns_display3;
    uint8_t first_hand_gray;
    int32_t hand_item_present;
    uint8_t hand_item_sub;
    int16_t hand_present;
    char name[9];  // eight status bytes and a zero
};

// What the runtime tells the HUD passes about the party each frame.
struct Tk2HudPartyState {
    int32_t champion_count, leader;
    int32_t fmtowns_squad_present, amiga_figures_shown;
    uint8_t amiga_party_facing;
    int32_t amiga_figures_enabled;
    uint8_t amiga_figure_flag;
    int32_t acting_shown, acting_champion;
    int32_t fmtowns_panes_shown, fmtowns_leader;
    int32_t panes_shown, pane_leader;
    int32_t fmtowns_squad_shown;
    uint8_t fmtowns_figure_flag, fmtowns_party_facing;
    int32_t hand_item_shown;
    int32_t hand_variant;  // the runtime's tick; readers use it AND 3
    int32_t hands_gray;    // the party sleeps
    Tk2HudChampion champions[4];
};

// One image of a champion's hand action, with the values it was made for.
struct Tk2HandActionSource {
    Tk2GraphicIndex index;
    uint8_t champion, hand, state, champion_position, party_facing;
    uint8_t category, image_class, image_number;  // must be 1, 4 and 2 + 2 hand + state
    uint8_t rect_number;
    uint8_t reserved;
    uint8_t gray_overlay, empty_hand;
    uint32_t item_image_key;
    uint8_t item_image_present;
    uint8_t reserved2[3];
    uint32_t map_token, scene_check, interface_palette_id, interface_rect_check;
    int32_t src_x, src_y, src_width, src_height;
    int32_t dst_x, dst_y, dst_width, dst_height;
};

inline constexpr int TK2_HAND_ACTION_SLOTS = 8;

// The image providers the passes fetch through: 0 with 8-bit pixels that
// stay valid for the frame (asset), or 0 with a local colour map and a
// nonzero check value (palette); nonzero when there is none.
typedef int (*Tk2ViewportAssetProvider)(void *user, Tk2GraphicIndex index, const uint8_t **pixels,
                                        int32_t *width, int32_t *height, int32_t *stride);
typedef int (*Tk2ViewportPaletteProvider)(void *user, Tk2GraphicIndex index, uint8_t colour_map[16],
                                          uint32_t *check);

// The light of the current map as the scene plan gives it.
struct Tk2MapLightReceipt {
    int32_t valid;
    uint8_t graphics_set, level;
    uint32_t scene_plan_hash, map_value, input_value, check_value;
    uint8_t mode;  // the map light descriptor's mode, 0 or 1
};

struct Tk2GdatLoader;

// One static scene binding: made for the map load token and scene check
// value it names.
struct Tk2StaticBinding {
    int32_t map_token, scene_check, bound;
};

// The eleven static bindings, in the order the runtime binds them.
enum : int32_t {
    TK2_BIND_LIGHT,
    TK2_BIND_AMBIENT_LIGHT,
    TK2_BIND_AMBIENT_DARKNESS,
    TK2_BIND_FLAGS,
    TK2_BIND_COLOUR_KEY,
    TK2_BIND_FLOOR,
    TK2_BIND_CEILING,
    TK2_BIND_WALL,
    TK2_BIND_DOOR_FRAME,
    TK2_BIND_DOOR_FRAME_D1C,
    TK2_BIND_DOOR_FRAME_D2C,
    TK2_STATIC_BINDINGS,
};

// The static graphics-set scene record: what the scene draws from
// (category 8, entries 0, 1, 6, 7 and 9).
struct Tk2StaticSceneRecord {
    int32_t valid, map_token;
    uint32_t scene_check;
    uint8_t graphics_set;
    uint16_t words[4];  // scene words 1-4
    uint16_t word10;
    uint8_t category;
    uint8_t entries[5];
};

// Who owns the floor graphics of this scene: valid, ownership token, map
// token, and the graphics-data category (10) in the low byte of the last
// word with the owner's entry in the next.
struct Tk2FloorGfxOwnership {
    int32_t valid, ownership_token, map_token, category_owner;
};
struct Tk2FloorGfxReceipt {
    int32_t status[12];
    int32_t map_token;
    uint8_t category, owner;
    int32_t ownership_word;
    uint32_t scene_check;
    uint16_t word1, word2;
    int32_t word2_bit5;
    uint8_t triples[5][3];  // (category 8, graphics set, entry)
    uint16_t word3, word4, word10;
};

// A material handed to the viewport with its pixels: the description is
// always kept; the pixels and colour map only when they hash to what the
// caller expected.
struct Tk2SceneCreatureMaterial {
    int32_t enabled, present;
    uint32_t key_a, key_b;
    int32_t type;
    uint16_t frame_word;
    const uint8_t *pixels;
    int32_t width, rows, stride;
    uint8_t colour_map[16];
    uint32_t hash;
};

struct Tk2SceneWallButtonMaterial {
    int32_t enabled, present;
    uint32_t key;
    uint8_t category, kind;
    uint32_t key_a, key_b;
    uint16_t link;
    const uint8_t *pixels;
    int32_t width, rows, stride;
    uint8_t colour_map[16];
    uint32_t hash;
    uint16_t word;
    const uint8_t *second;  // the button's second image bytes, borrowed
    uint32_t second_length, second_hash;
};

// A button picture of the map's wall graphics or wall texts as the
// runtime lists them for the view: the square (map x, y) and material word
// it belongs to, its category, and the picture with its colour-map check
// and a second picture (both borrowed, each with its size in bytes).
struct Tk2WallGfxButtonMaterial {
    int16_t map_x, map_y;
    uint16_t word;
    uint8_t category;
    uint8_t present;
    int32_t width, height;
    uint32_t check;
    const uint8_t *pixels, *second;
    uint32_t size, second_size;
};
inline constexpr int TK2_WALL_GFX_MATERIALS = 16;
// One list; its first word (valid) nonzero when usable, made for one map
// level.
struct Tk2WallGfxMaterialList {
    int32_t valid;
    int32_t map_level;
    int32_t count;
    Tk2WallGfxButtonMaterial e[TK2_WALL_GFX_MATERIALS];
};

struct Tk2SceneItemMaterial {
    int32_t enabled, present;
    uint8_t category, item_index;
    uint16_t link;
    int32_t cell;
    uint32_t key_a, key_b;
    const uint8_t *pixels;
    int32_t width, rows, stride;
    uint8_t colour_map[16];
    uint32_t hash;
};

struct Tk2ScenePlan;  // tk2_v1_scene_plan.h
struct Tk2WallPlan;   // tk2_v1_wall_plan.h
struct Tk2DoorOverlayPlan;  // tk2_v1_door_overlay.h
struct Tk2WallOrnamentPlan;  // tk2_v1_wall_ornaments.h
struct Tk2InterfaceHudLayout;  // tk2_v1_interface_tables.h

// What a floor or ceiling band put down: the image, where it went and the
// colour map's check value it was drawn with.
struct Tk2BandReceipt {
    int32_t valid;
    int32_t image_width, image_height;
    int32_t x, y, width, height;
    uint32_t palette_check;
};

// Bits of the pass-miss mask.
inline constexpr uint32_t TK2_PASS_FLOOR_CEILING = 0x1;
inline constexpr uint32_t TK2_PASS_WALLS = 0x2;
inline constexpr uint32_t TK2_PASS_DOORS = 0x4;
inline constexpr uint32_t TK2_PASS_TELEPORTER_FIELDS = 0x800;
inline constexpr uint32_t TK2_PASS_WALL_ORNAMENTS = 0x2000;

// One piece of a door as the door pass drew it.
struct Tk2DoorReceipt {
    int32_t valid;
    int32_t image_width, image_height, image_stride;
    Tk2GraphicIndex graphic;
    int32_t src_x, src_y, src_width, src_height;
    int32_t x, y, width, height;
    int32_t source_stride, colour_key;
};
enum : int32_t { TK2_DOOR_PANEL, TK2_DOOR_ORNAMENT, TK2_DOOR_MASK, TK2_DOOR_FRAME, TK2_DOOR_BUTTON, TK2_DOOR_LAYERS };

// What a pass was asked to draw and what it drew (a bit per view square).
struct Tk2PassReceipt {
    int32_t valid;
    uint16_t expected, drawn;
};

// What the static-scene check put down for a frame it found fully bound.
struct Tk2StaticSceneReceipt {
    int32_t valid;
    uint8_t category, graphics_set, entry;  // 8, the scene's set, 109
    int32_t map_token;
    uint32_t scene_check;
    int32_t palette_id;
    uint16_t word1;
    uint8_t word1_colour;
    uint16_t word10;
    uint8_t clamped_light, clamped_ambient;
    int32_t light_words_present;
};

// The frame's pass evidence: which passes ran to the end and copies of
// what they recorded, so the game view can tell a whole source-material
// frame from a partial one without looking at pixels.
struct Tk2PassEvidence {
    int32_t source_complete, indoor, static_scene_bound, light_palette_bound, palette_bound;
    int32_t map_token;
    uint32_t scene_check;
    int32_t palette_id;
    uint8_t clamped_light, clamped_ambient;
    int32_t floor_kind, floor_done;
    Tk2BandReceipt floor;
    int32_t ceiling_kind, ceiling_done;
    Tk2BandReceipt ceiling;
    int32_t walls_kind, walls_done;
    Tk2PassReceipt walls;
    uint16_t wall_expected_mask, wall_drawn_mask;
    int32_t ornaments_kind, ornaments_done;
    Tk2PassReceipt ornaments;
    int32_t doors_kind, doors_done;
    uint16_t door_expected_layers, door_drawn_layers;
    Tk2DoorReceipt door;
    int32_t static_kind, static_done;
    Tk2StaticSceneReceipt static_scene;
    int32_t creatures_kind, creatures_done;
    Tk2CreatureReceipt creature;
    int32_t items_kind, items_done;
    Tk2ItemReceipt item;
    int32_t chrome_kind;
    // Top bar receipt and its presentation, side panel receipt and its
    // presentation.
    int32_t chrome_present[4];
    Tk2HudChromeReceipt top_bar, side_panel;
    int32_t hand_done;
    Tk2HandPresentation hand;  // first word: drawn
    int32_t hand_command_set, hand_command_empty;
    int32_t moneybox_present, moneybox_drawn, moneybox_link;
    uint8_t moneybox_owner;
    uint32_t moneybox_hash;
    int32_t moneybox_value;
};

// The frame as the game view receives it.
struct Tk2ViewportFrameReceipt {
    uint32_t complete, complete_copy;
    int32_t source_materials;
    int32_t map_token;
    uint32_t scene_check;
    int32_t palette_id;
    Tk2PassEvidence evidence;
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
    Tk2HudPartyState hud_party;
    int32_t hud_party_valid;
    Tk2HandActionSource hand_action;  // the current source
    Tk2HandActionSource hand_actions[TK2_HAND_ACTION_SLOTS];
    uint8_t hand_action_count;
    int32_t outdoor;
    float time_of_day;
    int32_t changed;
    int32_t game_tick;
    // Providers, the graphics-data loader and source-material mode.
    Tk2ViewportAssetProvider asset_provider;
    void *asset_user;
    Tk2ViewportPaletteProvider palette_provider;
    void *palette_user;
    const void *door_surface_view;
    uint64_t door_surface_value;
    const Tk2GdatLoader *loader;
    int32_t source_materials_required;
    // Local palette of the image being drawn.
    int32_t local_palette_active;
    uint32_t local_palette_check;
    uint8_t local_palette[16];
    // Scene control, its static bindings and the scene words (1-10 at
    // index 1-10).
    int32_t scene_control_valid;
    int32_t map_load_token;
    Tk2StaticSceneRecord static_scene;
    Tk2StaticBinding bindings[TK2_STATIC_BINDINGS];
    uint16_t wall_square_mask;
    uint8_t last_wall_square, last_wall_field;
    Tk2FloorGfxOwnership floor_ownership;
    int32_t floor_ownership_word;
    // The light receipt as last taken.
    int32_t light_match;
    uint8_t light_level;
    uint32_t light_plan_hash, light_input, light_check;
    uint8_t clamped_light, clamped_ambient;
    int32_t light_words_present;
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
    int32_t text_palette_valid, text_palette_id;
    uint8_t text_palette[16];
    const uint8_t *font;
    int32_t font_size;
    const Tk2InterfaceHudLayout *hud_layout;  // borrowed
    const Tk2Rect14Entry *rect14;
    int32_t rect14_count, rect14_size;
    // Money-box panel.
    int32_t moneybox_present;
    uint16_t moneybox_link;
    uint8_t moneybox_owner;
    uint16_t coin_order[TK2_MONEYBOX_COINS], coin_counts[TK2_MONEYBOX_COINS],
        coin_kinds[TK2_MONEYBOX_COINS], coin_images[TK2_MONEYBOX_COINS];
    uint32_t moneybox_hash;
    int32_t moneybox_value;
    // The screen around the dungeon view (tk2_v1_hud_state.h).
    Tk2HudViewState hud;
    // The scene item material handed in directly with its pixels (borrowed).
    Tk2SceneItemMaterial scene_item_material;
    Tk2SceneCreatureMaterial scene_creature_material;
    Tk2SceneWallButtonMaterial scene_wall_button_material;
    // The map's wall-graphics and wall-text button materials (borrowed).
    const Tk2WallGfxMaterialList *wall_gfx_materials, *wall_text_materials;
    // Click targets and the click map (target number 1-13 per pixel, 0 none).
    Tk2ViewportClickTarget click_targets[TK2_CLICK_TARGETS];
    uint8_t click_target_count;
    uint8_t click_map[TK2_VIEWPORT_WIDTH * TK2_VIEWPORT_HEIGHT];
    // Set: the target is the 224 x 136 dungeon back buffer.
    int32_t backbuffer_only;
    // Pass statistics, cleared at the start of every frame. Counter 0 is
    // the floor/ceiling bands drawn.
    uint32_t pass_miss_count, pass_miss_mask;
    int32_t pass_counters[8];
    // The scene plan (borrowed) and whether the last one offered was refused.
    const Tk2ScenePlan *scene_plan;
    int32_t scene_plan_rejected;
    // The door overlay plan (borrowed) and the overlay commands the door
    // pass matched since it was attached.
    const Tk2DoorOverlayPlan *door_overlay_plan;
    int32_t door_overlay_matches;
    // The wall plan (borrowed) with the scene check value it was taken under.
    const Tk2WallPlan *wall_plan;
    uint32_t wall_plan_scene_check;
    int32_t wall_plan_blits;
    int32_t floor_ceiling_bands, floor_ceiling_source_draws;
    uint16_t floor_ceiling_expected, floor_ceiling_drawn;  // bit 0 floor, bit 1 ceiling
    Tk2BandReceipt floor_receipt, ceiling_receipt;
    // The wall pass: view squares and view cells it expected and drew.
    uint16_t wall_expected_squares, wall_drawn_squares;
    uint32_t wall_expected_cells, wall_drawn_cells;
    int32_t wall_panel_draws, scene_control_draws;
    Tk2PassReceipt wall_receipt;
    int32_t teleporter_field_draws;
    // The door pass: layers (bit per TK2_DOOR_...) expected and drawn, the
    // pieces drawn (panels, ornaments and masks, frames, buttons) and the
    // door pixel counter (panels, ornaments, masks, buttons, teleporter fields).
    uint16_t door_expected_layers, door_drawn_layers;
    int32_t door_draws[4];
    int32_t wall_button_draws;
    int32_t door_pixels;
    Tk2DoorReceipt door_receipts[TK2_DOOR_LAYERS];
    // The wall-ornament pass: the runtime's material plan (borrowed), the
    // view squares expected and drawn, ornaments drawn, shop texts and
    // text-palette pixels, glyphs laid out.
    const Tk2WallOrnamentPlan *wall_ornament_plan;
    uint16_t ornament_expected, ornament_drawn;
    int32_t ornament_draws, text_counter, glyph_counter;
    Tk2PassReceipt ornament_receipt;
    // Creatures, items and projectiles, and the weather over outdoor maps.
    Tk2ViewObjects objects;
    // The frame driver's evidence and the receipt it built from it.
    Tk2PassEvidence evidence;
    Tk2ViewportFrameReceipt frame_receipt;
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
// Copies the state with the champion count clamped to 0-4 and a leader
// outside the count made 0; null clears it.
void tk2_v1_viewport_set_hud_party(Tk2Viewport *viewport, const Tk2HudPartyState *state);
// A source that keeps every rule becomes the current one and takes the slot
// of its champion and hand, else the next free slot; with all eight taken
// it is dropped.
void tk2_v1_viewport_add_hud_hand_action_source(Tk2Viewport *viewport,
                                                const Tk2HandActionSource *source);
// Empties the current source and the slots, then adds.
void tk2_v1_viewport_set_hud_hand_action_source(Tk2Viewport *viewport,
                                                const Tk2HandActionSource *source);
void tk2_v1_viewport_set_time(Tk2Viewport *viewport, float fraction);
void tk2_v1_viewport_set_gdat_scene_movement_active(Tk2Viewport *viewport, int flag);
void tk2_v1_viewport_set_gdat_scene_map_origin(Tk2Viewport *viewport, int32_t x, int32_t y);
void tk2_v1_viewport_set_gdat_scene_map_flip_seed(Tk2Viewport *viewport, int32_t seed);
void tk2_v1_viewport_set_gdat_interface_palette(Tk2Viewport *viewport, int enable,
                                                int32_t palette_id, const uint8_t *colour_map);
void tk2_v1_viewport_set_asset_provider(Tk2Viewport *viewport, Tk2ViewportAssetProvider provider,
                                        void *user);
// Also ends the local palette (its active flag and the upper half of its map).
void tk2_v1_viewport_set_asset_palette_provider(Tk2Viewport *viewport,
                                                Tk2ViewportPaletteProvider provider, void *user);
void tk2_v1_viewport_set_door_surface_view_provider(Tk2Viewport *viewport, const void *view,
                                                    uint64_t value);
void tk2_v1_viewport_set_asset_loader(Tk2Viewport *viewport, const Tk2GdatLoader *loader);
// Switching it on lights every view square with the light receipt's level
// (0 without a matching receipt).
void tk2_v1_viewport_set_source_materials_required(Tk2Viewport *viewport, int flag);
// Taken for a valid receipt of the viewport's graphics set under a valid
// scene control; matched when its plan hash is the scene's check value.
void tk2_v1_viewport_set_c_light_receipt(Tk2Viewport *viewport, const Tk2MapLightReceipt *receipt);
void tk2_v1_viewport_set_gdat_interface_text_palette(Tk2Viewport *viewport, int enable,
                                                     int32_t palette_id, const uint8_t *colour_map);
// Keeps a HUD layout that is valid; null or an invalid one clears it.
void tk2_v1_viewport_set_gdat_interface_hud_layout(Tk2Viewport *viewport,
                                                   const Tk2InterfaceHudLayout *layout);
void tk2_v1_viewport_set_gdat_interface_font(Tk2Viewport *viewport, const uint8_t *font,
                                             int32_t size);
void tk2_v1_viewport_set_gdat_interface_rect14(Tk2Viewport *viewport, const Tk2Rect14Entry *table,
                                               int32_t count, int32_t size);
void tk2_v1_viewport_set_moneybox_panel(Tk2Viewport *viewport, uint16_t link, uint8_t owner,
                                        const uint16_t *order, const uint16_t *counts,
                                        const uint16_t *kinds, const uint16_t *images);

// Scene control: valid with enable, a set below 256 and a nonzero check
// value. Without a valid control the words, set and light values are
// cleared; the light receipt is kept only for the same scene check value.
void tk2_v1_viewport_set_gdat_scene_control(Tk2Viewport *viewport, int enable, int32_t graphics_set,
                                            uint32_t scene_check, const uint16_t words[10]);
void tk2_v1_viewport_set_scene_map_load_token(Tk2Viewport *viewport, int32_t token);
// Attaches a scene plan built for the current scene with a good blit-rect
// receipt and draw order; any other plan is refused (rejected flag set).
// Null detaches without refusing.
void tk2_v1_viewport_set_gdat_scene_material_plan(Tk2Viewport *viewport, const Tk2ScenePlan *plan);
// Attaches a valid wall plan with commands for the current scene's graphics
// set (kept while scene control stays on that set and check value).
void tk2_v1_viewport_set_gdat_wall_material_plan(Tk2Viewport *viewport, const Tk2WallPlan *plan);
// Attaches the door overlay plan (or none) as it is: the door pass checks
// it before drawing. Leaves the changed flag alone.
void tk2_v1_viewport_set_gdat_door_overlay_material_plan(Tk2Viewport *viewport,
                                                         const Tk2DoorOverlayPlan *plan);
// 1 when bound for the current map load token and scene check value; 0
// leaves everything as it was.
int tk2_v1_viewport_bind_static_graphicsset_scene_record(Tk2Viewport *viewport, int32_t map_token,
                                                         uint32_t scene_check);
// One of the eleven binders (TK2_BIND_...); the wall binder binds every
// wall square.
int tk2_v1_viewport_bind_static_scene(Tk2Viewport *viewport, int binding, int32_t map_token,
                                      uint32_t scene_check);
// The eleven binders by name, in the order the runtime binds them.
int tk2_v1_viewport_bind_static_scene_light_control(Tk2Viewport *viewport, int32_t map_token, uint32_t scene_check);
int tk2_v1_viewport_bind_static_scene_ambient_light_control(Tk2Viewport *viewport, int32_t map_token, uint32_t scene_check);
int tk2_v1_viewport_bind_static_scene_ambient_darkness_control(Tk2Viewport *viewport, int32_t map_token, uint32_t scene_check);
int tk2_v1_viewport_bind_static_scene_flags_control(Tk2Viewport *viewport, int32_t map_token, uint32_t scene_check);
int tk2_v1_viewport_bind_static_scene_colorkey_control(Tk2Viewport *viewport, int32_t map_token, uint32_t scene_check);
int tk2_v1_viewport_bind_static_scene_floor_material(Tk2Viewport *viewport, int32_t map_token, uint32_t scene_check);
int tk2_v1_viewport_bind_static_scene_ceiling_material(Tk2Viewport *viewport, int32_t map_token, uint32_t scene_check);
int tk2_v1_viewport_bind_static_scene_all_wall_materials(Tk2Viewport *viewport, int32_t map_token, uint32_t scene_check);
int tk2_v1_viewport_bind_static_scene_door_frame_material(Tk2Viewport *viewport, int32_t map_token, uint32_t scene_check);
int tk2_v1_viewport_bind_static_scene_door_frame_d1c_material(Tk2Viewport *viewport, int32_t map_token, uint32_t scene_check);
int tk2_v1_viewport_bind_static_scene_door_frame_d2c_material(Tk2Viewport *viewport, int32_t map_token, uint32_t scene_check);
// The scene record, then the eleven binders in the runtime's order; 0 at
// the first that refuses (those before it stay bound).
int tk2_v1_viewport_bind_static_scene_all(Tk2Viewport *viewport, int32_t map_token, uint32_t scene_check);
// The wall material of one view square with a wall frame.
int tk2_v1_viewport_bind_static_scene_wall_material(Tk2Viewport *viewport, int32_t map_token,
                                                    uint32_t scene_check, int square);

// Pure: the light level (word limited to 5), ambient darkness (limited to
// 8) and whether either word is set.
void tk2_v1_viewport_scene_light_control(uint16_t light_word, uint16_t ambient_word, uint8_t *level,
                                         uint8_t *ambient, int *active);
// Pure: 0 only for ornament class 3 with the hide flag set.
int tk2_v1_viewport_wall_ornament_visible(int ornament_class, int hide);

// The colour to write for source colour `colour`; `counter` (may be null)
// rises by one for every call.
// The scene item material: category 16-21, item index below 256, a link
// other than 0xFFFE, a nonzero cell, positive sizes, stride at least the
// width, a colour map, and the (valid, expected hash) pair (valid in the low
// word) with both set. 1 when the pixels were kept.
int tk2_v1_viewport_set_g1_scene_item_material_direct(Tk2Viewport *viewport, int enable,
                                                      int category, int item_index, uint16_t link,
                                                      int cell, uint32_t key_a, uint32_t key_b,
                                                      const uint8_t *pixels, uint64_t width_rows,
                                                      int32_t stride, const uint8_t *colour_map,
                                                      uint64_t valid_hash);
// The scene creature material described without pixels: type below 256,
// a nonzero frame word, positive width and height, the pair's stride (low
// word) at least the width and its second word set. Marks the record
// changed; 1 when the description is in range (it is stored either way).
int tk2_v1_viewport_set_g1_scene_creature_material(Tk2Viewport *viewport, int enable,
                                                   uint32_t key_a, uint32_t key_b, int type,
                                                   uint16_t frame_word, int32_t width,
                                                   int32_t height, uint64_t size_pair);
// The scene creature material: type below 256, a nonzero frame word,
// positive sizes, stride at least the width and the pair's valid word set
// (rows in the low word of `rows_stride`); its hash is checked only when an
// expected one is given. Marks the record changed. 1 when kept.
int tk2_v1_viewport_set_g1_scene_creature_material_direct(
    Tk2Viewport *viewport, int enable, uint32_t key_a, uint32_t key_b, int type,
    uint16_t frame_word, const uint8_t *pixels, int32_t width, uint64_t rows_stride,
    const uint8_t *colour_map, uint64_t valid_hash);
// The scene wall-button material: a nonzero key, category below 256, kind
// 1, a link other than 0xFFFE, pixels with positive sizes and stride at
// least the width, and second bytes whose FNV-1a (over `second_length`
// bytes) and the image's check value both equal the expected ones (high
// words of the pairs). Marks the record changed when kept; 1 then.
int tk2_v1_viewport_set_g1_scene_wall_button_material_direct(
    Tk2Viewport *viewport, int enable, uint32_t key, int category, int kind, uint32_t key_a,
    uint32_t key_b, uint16_t link, const uint8_t *pixels, uint64_t width_rows, int32_t stride,
    const uint8_t *colour_map, uint64_t valid_hash, uint16_t word, const uint8_t *second,
    uint32_t second_length, uint64_t second_valid_hash);
// The map's wall-graphics and wall-text button materials; each list is
// kept when its first word is nonzero (else that one is detached). Marks
// the record changed.
void tk2_v1_viewport_set_g1_wall_gfx_materials(Tk2Viewport *viewport,
                                               const Tk2WallGfxMaterialList *wall_graphics,
                                               const Tk2WallGfxMaterialList *wall_texts);
// A version-5 creature material as the runtime lists them (at most 8 are
// looked at).
struct Tk2CreatureV5Material {
    uint16_t link;
    uint32_t key_a, key_b;
    uint8_t byte_a, byte_b;
    uint16_t frame_word;
    uint16_t size_a, size_b;
    uint32_t expected_size;
};
struct Tk2CreatureV5MaterialList {
    int32_t valid, count;
    Tk2CreatureV5Material e[8];
};
// 1 when one of the list's first min(count, 8) entries equals `wanted`.
int tk2_v1_g1_creature_v5_material_matches(const Tk2CreatureV5MaterialList *list,
                                           const Tk2CreatureV5Material *wanted);
// 1 when the ownership is valid, names this scene's map load token and
// category 10; then it is kept.
int tk2_v1_viewport_set_floor_gfx_viewport_ownership(Tk2Viewport *viewport,
                                                     const Tk2FloorGfxOwnership *ownership);
// 1 with the receipt when scene control, the graphics-set scene record and
// the floor ownership all agree on this scene; 0 with it cleared.
int tk2_v1_viewport_floor_gfx_render_plan_receipt(const Tk2Viewport *viewport,
                                                  Tk2FloorGfxReceipt *out);
uint8_t tk2_v1_material_palette_color(Tk2Viewport *viewport, uint8_t colour, int32_t *counter);
// The same mapping for a whole blit: every colour's result under the
// viewport's current state, and what each pixel below 16 adds to the
// viewport's counters (tk2_v1_material_palette_count adds them at once).
struct Tk2ColourMapping {
    uint8_t colour[256];
    uint8_t counts_light, counts_lookup;
};
void tk2_v1_material_palette_mapping(const Tk2Viewport *viewport, Tk2ColourMapping *out);
void tk2_v1_material_palette_count(Tk2Viewport *viewport, const Tk2ColourMapping *mapping,
                                   int32_t *counter, int32_t pixels, int32_t pixels_below_16);
// Grays the rectangle (clipped to the viewport) with a checkerboard of
// interface colour 0 whose first pixel is the rectangle's corner.
void tk2_v1_apply_source_gray_overlay(Tk2Viewport *viewport, int32_t x, int32_t y, int32_t width,
                                      int32_t height);
