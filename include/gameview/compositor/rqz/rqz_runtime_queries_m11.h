// What title B's dungeon views ask of the title's running game (its party,
// dungeon, live slots and random generator) and of its start-up and
// presentation layer (door and wall-projection rules, the view renderer,
// the front inscription). The game view fills this table when it starts a
// title B game (the live frame adds the view renderer and the graphics
// session); while an entry is empty the question is answered "not
// available" and the views draw nothing from it. Tests install stand-ins
// over a small dungeon and put the empty table back with
// m11_rqz_runtime_queries_reset. The creature replacement colours and the
// view's origin are asked through the frame services instead
// (frame_compositor_m11.h), which already carry them.
//
// Main thread only, like the frame that asks.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gameview/compositor/rqz/rqz_atari_st_pass_m11.h"
#include "rqz/view/rqz_v1_rqzwin_layouts.h"
#include "rqz/view/rqz_v1_viewport_drawers.h"
#include "tk1/view/tk1_viewport_3d.h"

struct M11GameView;

// The front inscription the party sees and how it is laid out.
struct M11RqzFrontInscription {
    char text[128];           // lines separated by "\n"
    int32_t font_graphic;     // the font picture of the edition
    int32_t has_line_offsets;  // the edition's plan carries its own line offsets
    int32_t line_offsets[4];
};

struct M11RqzRuntimeQueries {
    // -- the running game and its dungeon
    // The party's map, square and facing 0-3; 1 while a game runs.
    int (*party)(M11GameView *view, int32_t *map, int32_t *x, int32_t *y, int32_t *facing);
    // The identity of the graphics session of the running game; 1 once its
    // pictures may be installed. A new identity forgets what was installed.
    int (*runtime_graphics_session)(M11GameView *view, uint32_t *id);
    // The end of the game hides fluxcages.
    int (*runtime_fluxcages_hidden)(M11GameView *view);
    // The square `forward` ahead and `lateral` to the right of the party,
    // with its position; the square byte, negative outside the map.
    int32_t (*dungeon_f0152_get_relative_square)(M11GameView *view, int32_t forward, int32_t lateral,
                                                 int32_t *map, int32_t *x, int32_t *y);
    // The square byte of a position; negative outside.
    int32_t (*dungeon_f0151_get_square)(M11GameView *view, int32_t map, int32_t x, int32_t y);
    // The matching position `delta` levels away (-1 up); 1 when there is one.
    int (*dungeon_f0154_get_location_after_level_change)(M11GameView *view, int32_t map, int32_t x, int32_t y,
                                                         int32_t delta, int32_t *out_map, int32_t *out_x,
                                                         int32_t *out_y);
    // Thing lists; 0xFFFE ends them.
    uint16_t (*dungeon_get_first_thing)(M11GameView *view, int32_t map, int32_t x, int32_t y);
    uint16_t (*dungeon_f0159_get_next_thing)(M11GameView *view, uint16_t thing);
    // A thing's record and its size; null when out of range.
    const uint8_t *(*dungeon_get_thing_record)(M11GameView *view, uint16_t thing, int32_t *size);
    // The map's wall ornaments; 1 when known (the indices stay the
    // runtime's, valid until the next tick).
    int (*dungeon_wall_ornaments)(M11GameView *view, int32_t map, M11RqzAtariMapOrnaments *out);
    // An object's info number; 1 when valid.
    int (*runtime_f0141_g0209_object_info)(M11GameView *view, uint16_t thing, int32_t *info);
    // A group's creature type and count; 1 when found.
    int (*runtime_group_overlay_info)(M11GameView *view, uint16_t thing, int32_t *type, int32_t *count);
    // The main random generator; negative while no game runs.
    int32_t (*runtime_main_random_mod)(M11GameView *view, int32_t n);
    int32_t (*runtime_main_random_mask)(M11GameView *view, int32_t mask);
    int32_t (*runtime_main_random_bit)(M11GameView *view);
    // The live slots: how many of `capacity` were written.
    int32_t (*runtime_projectile_slots)(M11GameView *view, M11RqzAtariProjectileSlot *out, int32_t capacity);
    int32_t (*runtime_explosion_slots)(M11GameView *view, M11RqzAtariExplosionSlot *out, int32_t capacity);
    int32_t (*runtime_group_slots)(M11GameView *view, M11RqzAtariGroupSlot *out, int32_t capacity);
    // The eight things a container holds (0xFFFF where none); 1 when the
    // thing is a container of the running game.
    int (*runtime_container_slots)(const M11GameView *view, uint16_t chest, uint16_t out[8]);
    // Mirrors the running game's party and leader hand into the view; 1
    // when a party with champions was applied.
    int (*runtime_mirror_party)(M11GameView *view);
    // The placement tables of the title's graphics (item 558, 4,720
    // bytes) and its object-aspect table (180 entries) with the weapons'
    // projectile classes; 1 when loaded.
    int (*runtime_view_tables)(M11GameView *view, const uint8_t **item_558, const uint8_t **object_aspects,
                               const uint8_t **weapon_classes, int32_t *weapon_class_count);

    // -- the start-up and presentation layer
    // The rqzwin HUD layout (graphics item 562) of the game's graphics
    // file; 1 with it decoded.
    int (*rqzwin_hud_layout)(M11GameView *view, RqzV1RqzwinHudLayout *out);
    // A door square faces the party (its panel is seen front on).
    int (*rqzwin_viewport_door_is_facing)(M11GameView *view, int32_t square_byte, int32_t facing);
    // The panel picture of the map's door set for a door type 0/1 and depth
    // class 0-2; negative without one.
    int32_t (*rqzwin_door_panel_graphic_index)(M11GameView *view, int32_t map, int32_t door_type,
                                               int32_t depth_class);
    // Packs an indexed picture into 4-plane form: 1 with a malloc'd buffer
    // (freed with std::free) and its size.
    int (*rqzwin_planar_bitmap_pack_indexed)(const uint8_t *pixels, int32_t width, int32_t height, uint8_t **out,
                                             size_t *out_size);
    // Blits a packed picture (`row_size` bytes a row) through a box into a
    // view of `view_width` x `view_height`, flipped on request; 1 when a
    // pixel was written.
    int (*rqzwin_planar_bitmap_blit_wall_projection)(const uint8_t *packed, int32_t row_size, int32_t width,
                                                     int32_t height, const Tk1Viewport3DFrameBox *box, int32_t flip,
                                                     uint8_t *view, int32_t view_width, int32_t view_height);
    // Renders the title's dungeon view into a 320-wide frame through the
    // drawer table and fills the draw counts; 1 on success.
    int (*boot_render_viewport_frame)(M11GameView *view, uint8_t *frame, int32_t width, int32_t height,
                                      const RqzV1ViewportDrawers *drawers, RqzV1ViewportDrawCounts *counts);
    // The front inscription the party sees, with the edition's font and
    // its own line offsets when it has them; 1 when there is one.
    int (*visible_front_inscription)(M11GameView *view, M11RqzFrontInscription *out);
    // The four line offsets of graphics item 696 (`big_endian` for the
    // Amiga file); 1 when all four are there.
    int (*inscription_media720_f0635_lines)(const uint8_t *item, size_t size, int32_t big_endian,
                                            int32_t out_offsets[4]);
    // Where a scaled wall ornament of coordinate set `ornament` sits at
    // view position 0-14, by the same item; 1 when placed.
    int (*inscription_media720_f0635_wall_ornament_anchor)(const uint8_t *item, size_t size, int32_t big_endian,
                                                           int32_t ornament, int32_t position, int32_t width,
                                                           int32_t height, int32_t *out_x, int32_t *out_y);
};

// The installed table (every entry empty until something installs one).
M11RqzRuntimeQueries *m11_rqz_runtime_queries(void);
void m11_rqz_runtime_queries_reset(void);
