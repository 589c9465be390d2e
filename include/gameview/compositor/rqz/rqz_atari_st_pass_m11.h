// Title B's Atari ST square pass: what stands on one square of the view
// (objects, creature groups, flying things, explosions, fluxcages), drawn
// cell by cell in the order the square's cell-order word gives, plus the
// square's ceiling pit, door panel, wall ornament and alcove contents.
//
// Everything the pass knows of the running game comes through
// M11RqzAtariPassSource: the party, the dungeon's squares and thing lists,
// the live projectile, explosion and group slots, the title's random
// generator and its pictures. Until title B's runtime exists nothing fills
// it in the program; the pass answers "not drawable" without one.
//
// Thing drawers work on a 320 x 200 scratch frame holding the view at
// (48, 33), so what they place by frame coordinates lands where the rest of
// the view is and nothing is written outside a buffer. Main thread only
// (the click zones are the view's own, see rqz_atari_st_view_m11.h).
#pragma once
#include <cstddef>
#include <cstdint>

// The wall-ornament colour maps of depth 3 and depth 2 (colour 10 stays
// the transparent one). Title A's FM Towns ornaments are recoloured
// through the same two maps.
extern const uint8_t rqz_atari_st_g0198_d3[16];
extern const uint8_t rqz_atari_st_g0199_d2[16];

enum : int32_t {
    M11_RQZ_PASS_PROJECTILE_SLOTS = 60,
    M11_RQZ_PASS_EXPLOSION_SLOTS = 32,
    M11_RQZ_PASS_GROUP_SLOTS = 110,
    M11_RQZ_PASS_VIEW_X = 48,
    M11_RQZ_PASS_VIEW_Y = 33,
};

struct M11RqzAtariProjectileSlot {
    int32_t used;
    uint16_t index;  // the projectile thing's index, 0-1023
    int32_t map, x, y, cell, direction;
    uint8_t record[2];    // the record's kinetic energy and attack, which identify it
    uint16_t associated;  // what flies: an object, or an explosion for a spell
    // 1 for a projectile the runtime holds in its table alone, not as a
    // thing of its square's list: drawn from the slot as it stands.
    int32_t unlisted;
};

struct M11RqzAtariExplosionSlot {
    int32_t used;
    uint16_t index;  // the explosion thing's index
    int32_t type, map, x, y, centred, attack;
    // 1 for an explosion the runtime holds in its table alone, not as a
    // thing of its square's list: drawn from the slot, in `cell` (0-3, 255
    // centred on the square).
    int32_t unlisted, cell;
};

struct M11RqzAtariGroupSlot {
    int32_t used;
    uint16_t thing;
    int32_t map, x, y;
    uint8_t cells, facings;
    uint8_t aspects[4];
};

// A map's wall ornaments as the ornament drawer reads them.
struct M11RqzAtariMapOrnaments {
    int32_t random_count;  // random ornaments allowed, 1-30 (else none)
    int32_t count;         // ordinals 1..count name entries of `indices`
    const uint8_t *indices;  // ornament index of each ordinal - 1 (1-3 alcoves)
    int32_t width_field, height_field;  // as the map record holds them
    int32_t seed;                       // the dungeon's ornament seed
};

struct M11RqzAtariPassSource {
    const uint8_t *metadata;  // graphics item 558, 4,720 bytes
    size_t metadata_size;
    int32_t map, facing;        // the party's
    int32_t fluxcages_suppressed;  // the end of the game hides them
    int32_t debug;              // one line on stderr for each thing drawn or refused
    const M11RqzAtariProjectileSlot *projectiles;
    int32_t projectile_count;  // at most 60 examined
    const M11RqzAtariExplosionSlot *explosions;
    int32_t explosion_count;  // at most 32 examined
    const M11RqzAtariGroupSlot *groups;
    int32_t group_count;  // at most 110 examined

    void *user;
    // The square byte (forward, lateral) from the party and where it lies;
    // negative outside the map.
    int32_t (*relative_square)(void *user, int32_t forward, int32_t lateral, int32_t *map, int32_t *x, int32_t *y);
    // The square byte of a position; negative outside.
    int32_t (*square)(void *user, int32_t map, int32_t x, int32_t y);
    // The position one level up (delta -1) or down; 0 without one.
    int (*level_change)(void *user, int32_t map, int32_t x, int32_t y, int32_t delta, int32_t *out_map,
                        int32_t *out_x, int32_t *out_y);
    // Thing lists: 0xFFFE ends them.
    uint16_t (*first_thing)(void *user, int32_t map, int32_t x, int32_t y);
    uint16_t (*next_thing)(void *user, uint16_t thing);
    // A thing's record and its size in bytes; null when out of range.
    const uint8_t *(*thing_record)(void *user, uint16_t thing, int32_t *size);
    // An object's info number; 1 when valid.
    int (*object_info)(void *user, uint16_t thing, int32_t *info);
    // The title's object-aspect table by info number (180 entries) and the
    // projectile class of each weapon by weapon subtype (index: info
    // number); null while not loaded.
    const uint8_t *object_aspects;
    const uint8_t *weapon_classes;
    int32_t weapon_class_count;
    // A door square seen by the party faces it (its panel is seen front on).
    int (*door_is_facing)(void *user, int32_t square_byte);
    // A group thing's creature type and count; 1 when found.
    int (*group_info)(void *user, uint16_t thing, int32_t *type, int32_t *count);
    // Applies the current map's replacement colours to a creature colour
    // map; 1 when done. Null: none to apply.
    int (*replacement_palette)(void *user, int32_t depth_class, uint8_t map[16]);
    // The title's random generator: a value modulo n, masked, one bit;
    // negative when the runtime is not running.
    int32_t (*random_mod)(void *user, int32_t n);
    int32_t (*random_mask)(void *user, int32_t mask);
    int32_t (*random_bit)(void *user);
    // Installs and loads a picture; 1 with its pixels (row stride = width).
    int (*picture)(void *user, int32_t graphic, const uint8_t **pixels, int32_t *width, int32_t *height);
    // The wall ornaments of a map; 1 when known.
    int (*map_ornaments)(void *user, int32_t map, M11RqzAtariMapOrnaments *out);
    // The door panel picture of the map's door set for a door type (0/1)
    // and depth class (0 near, 1 middle, 2 far); negative without one.
    int32_t (*door_panel_graphic)(void *user, int32_t map, int32_t door_type, int32_t depth_class);
    // Draws a picture through one of the caller's boxes into the 224 x 136
    // view, flipped on request; 1 when drawn.
    int (*blit)(void *user, uint8_t *view, int32_t graphic, int32_t box, int32_t flip);
};

// The things of square `square_id` (116-127 of the schedule) into the
// 224-wide view rows; door side 0 for the square itself, 1 and 2 for the
// passes behind and before a door facing the viewer. 0 after the pass (also
// when it had nothing to draw), -1 when the square is not drawable or the
// pass failed: the view then keeps what it held before.
int32_t m11_rqz_atari_st_draw_scheduled_cell(const M11RqzAtariPassSource *source, uint8_t *view_rows,
                                             int32_t square_id, int32_t door_side);

// One square's pass on the scratch frame (320 x 200, the view at (48, 33)):
// forward 0-3, lateral -1..1, view square 0-11 and the cell-order word. 0
// when every event ran (an empty word too), -1 on an invalid word or a
// failed event.
int32_t m11_rqz_atari_st_draw_f0115_pass(const M11RqzAtariPassSource *source, uint8_t *frame, int32_t forward,
                                         int32_t lateral, int32_t view_square, uint32_t word);

// The ceiling pit of view position 0-13 (the blit callback receives the
// entry of the caller's ceiling-pit box table): drawn only under an open
// pit (bit 3) on the level above. 1 when handled (drawn or nothing to
// draw), 0 on failure.
int m11_rqz_atari_st_draw_ceiling_pit(const M11RqzAtariPassSource *source, int32_t position, int32_t forward,
                                      int32_t lateral, uint8_t *view);

// Alcove objects of the wall square at (forward 0-3, lateral -1..1): the
// objects on its side facing the party, in list order, drawn through a
// scratch frame into the 224-wide view rows. 0 when done, -1 on a broken
// thing list.
int32_t m11_rqz_atari_st_draw_alcove_objects(const M11RqzAtariPassSource *source, uint8_t *view_rows,
                                             int32_t forward, int32_t lateral);

// A door square's panel: its state (square bits 0-2), whether it slides up,
// whether it has a button, and the picture of its door set.
struct M11RqzAtariDoorPanel {
    int32_t state, vertical, button, graphic;
};
// The door at (forward, lateral) seen at depth class 0-2: 1 with its panel,
// 0 (zeroed) when there is no door in a state 0-5 with its record first in
// the square's list, or no panel picture.
int m11_rqz_atari_st_resolve_door_panel(const M11RqzAtariPassSource *source, int32_t forward, int32_t lateral,
                                        int32_t depth_class, M11RqzAtariDoorPanel *out);

// The wall ornament the wall at (forward, lateral) shows at view position
// 0-12 (a random one by the square's bits, or the one a visible text or a
// sensor on the side seen names), scaled into its box of item 558 in the
// 224-wide view rows. A drawn ornament sets zone C05 to its box; an alcove
// on a front face then shows its objects. 1 when handled (drawn or nothing
// to draw), 0 on failure.
int m11_rqz_atari_st_draw_wall_ornament(const M11RqzAtariPassSource *source, uint8_t *view_rows, int32_t forward,
                                        int32_t lateral, int32_t position);
