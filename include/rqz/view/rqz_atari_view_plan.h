// Planning behind title B's Atari ST dungeon view: the order in which a
// square's cells and things are drawn, the square schedule, and where and
// how an explosion or a projectile is drawn (picture, size, anchor, scale,
// colour map, flips), from the 4,720-byte placement block of graphics item
// 558. Also the two fill routines that write a patterned box into an
// indexed frame, the visible span of a row, and the per-cell click bounds.
//
// Planners fill a caller's record and answer 1 (or another positive kind)
// when something is to be drawn, 0 when the thing is simply not visible,
// and -1 for a missing record, a block of another size or an argument out
// of range. Pure functions; nothing persists between calls.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    RQZ_ATARI_METADATA_SIZE = 4720,
    RQZ_ATARI_SCHEDULE_ENTRIES = 15,
    RQZ_ATARI_EVENT_OBJECTS = 0,
    RQZ_ATARI_EVENT_CREATURES = 1,
    RQZ_ATARI_EVENT_PROJECTILES = 2,
    RQZ_ATARI_EVENT_EXPLOSIONS = 3,
    RQZ_ATARI_EVENT_FLUXCAGE = 4,
    RQZ_ATARI_ALL_CELLS = 255,
};

struct RqzAtariDecodedCell {
    int32_t cell;       // 0-3
    uint32_t remaining;  // order bits after this cell
    int32_t draw_here;  // the creature plan's draw flag
};

struct RqzAtariDecodedOrder {
    int32_t count;      // 0-4
    int32_t door_pass;  // 0 none, 1, 2
    RqzAtariDecodedCell cells[4];
};

struct RqzAtariPassEvent {
    int32_t cell;  // 0-3, RQZ_ATARI_ALL_CELLS for the square-wide events
    int32_t kind;  // RQZ_ATARI_EVENT_*
    uint32_t remaining;
    int32_t draw_here;
    int32_t door_pass;
};

// One square of the view and the cell orders of its passes (14 bytes).
struct RqzAtariScheduleEntry {
    uint8_t square_id;
    int8_t forward, lateral;
    uint8_t view_square;
    uint8_t flag;
    uint8_t pass_count;
    uint16_t word, alternative, door_pass_1, door_pass_2;
};

// The cells of a cell-order word: their number (0 for word 0), -1 with the
// record cleared for an invalid word.
int32_t rqz_v1_atari_f0115_decode_cell_order(uint32_t word, RqzAtariDecodedOrder *out);
// The pass's events: three per cell (objects, creatures, projectiles), then
// the explosions and, outside door pass 1, the fluxcage. Their number, 0
// for word 0, -1 for an invalid word or too small a capacity.
int32_t rqz_v1_atari_f0115_plan_pass_events(uint32_t word, RqzAtariPassEvent *events, int32_t capacity);
// The fifteen squares of the schedule, far to near; count may be null.
const RqzAtariScheduleEntry *rqz_v1_atari_f0128_cell_schedule(int32_t *count);

// The pile shift of the objects already drawn in a cell: count + 8 x
// ((facing + cell) mod 2); 0 out of range.
int32_t rqz_v1_atari_f0115_object_shift_index(int32_t facing, int32_t cell, int32_t drawn);
// Scale class 0-2: 32, 20 or 16 (in 1/32); 0 for another class.
int32_t rqz_v1_atari_f0115_scale_for_depth(int32_t scale_class);
// (dimension x scale + scale / 2) >> 5.
int32_t rqz_v1_atari_f0115_scaled_dimension(int32_t dimension, int32_t scale);
// The picture selector of a flying thing: 0-84 an object aspect, -1..-14
// projectile aspect (-selector - 1). 1 with it, 0 for an invalid thing.
int rqz_v1_atari_f0115_resolve_f0142_selector(uint32_t thing_id, int32_t projectile_class, int32_t object_aspect,
                                             int32_t *selector);

struct RqzAtariProjectileInput {
    const uint8_t *metadata;
    size_t metadata_size;
    int32_t selector;     // -14..84
    int32_t view_square;  // 0-9
    int32_t cell;         // 0-3
    int32_t direction, facing;
    int32_t square_x, square_y;
    int32_t energy;  // 0-255
};

struct RqzAtariProjectilePlan {
    int32_t x, y;  // anchor in the view
    int32_t aspect;  // projectile aspect, -1 for an object aspect
    int32_t picture, derived_picture;
    int32_t pose;
    int32_t scale;  // 1/32; 0 native size
    int32_t byte_width, height;  // as drawn
    int32_t flip_h, flip_v;
    int32_t palette_class;  // 0 D3, 1 D2, -1 none
};
// 2 for an object aspect (the pass draws it as an object), 1 for a
// projectile picture, 0 hidden, -1 invalid.
int rqz_v1_atari_f0115_plan_projectile(const RqzAtariProjectileInput *in, RqzAtariProjectilePlan *out);

struct RqzAtariCreatureInput {
    const uint8_t *metadata;
    size_t metadata_size;
    int32_t type;        // 0-26
    int32_t last;        // creature count - 1, 0-3
    uint8_t cells;       // 2 bits a creature; 255: the group stands in the centre
    uint8_t facings;     // 2 bits a creature
    uint8_t aspects[4];  // bit 7 attacking, bit 6 flipped
    int32_t size;        // 0 quarter square, 1 half, 2 whole
    int32_t facing;      // the party's
    int32_t view_square;  // 0-11
    int32_t view_cell;    // 0-3
    uint32_t remaining;   // order bits left after this cell
    int32_t draw_here;
    int32_t door_pass;
    int32_t info;  // bit 2 flip unless attacking, 3 side, 4 back, 5 attack, 7 special D2 front, 8 it flipped
};

struct RqzAtariCreaturePlan {
    int32_t ordinal, cell, set, position;
    int32_t x, y;  // anchor in the view
    int32_t scale_class;  // 2 on D3 squares, 1 on D2, else 0
    int32_t picture, byte_width, height;
    int32_t transparent, mapped_transparent;
    int32_t relative_facing;
    int32_t mirror, attacking, side, back, special_front, scaled;
};
// 1 with the plan, 0 when nothing of the group is drawn in this cell and
// pass, -1 invalid (also for a coordinate outside the view).
int rqz_v1_atari_f0115_plan_creature(const RqzAtariCreatureInput *in, RqzAtariCreaturePlan *out);
// The creature of the group standing in an absolute cell: 1 with its
// ordinal, 0 when none stands there.
int rqz_v1_atari_creature_ordinal_in_cell(const RqzAtariCreatureInput *in, int32_t cell, int32_t *ordinal);

struct RqzAtariExplosionInput {
    const uint8_t *metadata;  // needed for the first rebirth step only
    size_t metadata_size;
    int32_t type;
    int32_t attack;  // 0-255
    int32_t centred;
    int32_t thing_cell, pass_cell, facing;
    int32_t view_square;  // 0-11
    int32_t random_a, random_b;  // drawn by the pass before the final plan
};

struct RqzAtariExplosionPlan {
    int32_t picture;
    int32_t byte_width, height;  // of the picture
    int32_t x, y;                // anchor
    int32_t scale;
    int32_t scaled_byte_width, scaled_height;
    int32_t transparent;  // 10
    const uint8_t *colour_map;  // the smoke map, or null
    int32_t pattern_index;  // whole-view pattern: 0-3
    int32_t pattern_units;  // whole-view pattern: 87-90, where its units wrap
    int32_t start_unit;     // whole-view pattern: 0-63
    int32_t flip_h, flip_v;
};
// 1 a scaled picture, 2 a pattern over the whole view (D0C), 3 a fluxcage
// (drawn by its own pass), 0 nothing, -1 invalid.
int rqz_v1_atari_f0115_plan_explosion(const RqzAtariExplosionInput *in, RqzAtariExplosionPlan *out);

struct RqzAtariFluxcagePlan {
    int32_t texture_picture;  // 74 + the aspect's offset
    int32_t mask_picture;     // 69 + mask number, -1 without a mask
    int32_t mask_flip;
    int32_t transparent;
    int32_t byte_width, height, width;
    int32_t unit_base;
    int32_t x;  // where the field's rows start, left of the box
    int32_t box_x1, box_x2, box_y1, box_y2;  // view coordinates, inclusive
};
// A fluxcage (explosion type 50) on view square 1-11 outside door pass 1,
// unless fluxcages are suppressed (the end of the game): 1 with its plan,
// 0 when none is drawn, -1 for a view square out of range.
int rqz_v1_atari_f0113_plan_fluxcage(int32_t type, int32_t view_square, int32_t door_pass, int32_t suppressed,
                                     RqzAtariFluxcagePlan *out);
// Draws the planned cage from a field texture of 16-pixel units (width a
// multiple of 16) through an optional mask (16 x units-per-row wide, the
// box's height, colours 0 and 15 only) into a frame whose view corner is at
// (origin_x, origin_y): row i, column c takes unit (start + units-per-row x
// i + c / 16) modulo `units` (-1: unit 0). The pixels written, or -1 before
// writing anything when the sizes disagree.
int32_t rqz_v1_atari_f0113_blit_fluxcage(const RqzAtariFluxcagePlan *plan, const uint8_t *texture, int32_t texture_width,
                                         int32_t texture_height, const uint8_t *mask, int32_t mask_width,
                                         int32_t mask_height, int32_t start, int32_t units, uint8_t *frame,
                                         int32_t frame_width, int32_t frame_height, int32_t origin_x,
                                         int32_t origin_y);

struct RqzAtariSpan {
    int32_t source_skip, destination_start, length;
};
// A run of `length` pixels starting at `start` on a row `width` wide: 1
// with its visible part, 0 when nothing of it shows.
int rqz_v1_atari_f0132_visible_span(int32_t start, int32_t width, int32_t length, RqzAtariSpan *out);

// Fills a box of the frame unit by unit (16 x 1 pixels) from a picture:
// box unit i takes picture unit (start + i) modulo `units` (0: start + i;
// -1: always unit 0), through the colour map when given, skipping the
// transparent colour. The pixels written, or -1 before writing anything
// when the sizes disagree (the picture's width not a multiple of 16, the
// start not below the unit count, the count beyond the picture, the box
// outside the frame).
int32_t rqz_v1_atari_f0133_fill_indexed_box(const uint8_t *picture, int32_t width, int32_t height, int32_t units,
                                            int32_t start, uint8_t *frame, int32_t frame_width, int32_t frame_height,
                                            int32_t x, int32_t y, int32_t box_width, int32_t rows,
                                            int32_t transparent, const uint8_t *colour_map);

struct RqzAtariClickBounds {
    int32_t used;
    int32_t x1, x2, y1, y2;  // inclusive
};
void rqz_v1_atari_f0115_click_bounds_clear(RqzAtariClickBounds bounds[4]);
// Grows cell 0-3's rectangle to take in the w x h one at (x, y); 0 for a
// bad cell, an empty size or a rectangle past the integer range.
int rqz_v1_atari_f0115_click_bounds_add(RqzAtariClickBounds bounds[4], int32_t cell, int32_t x, int32_t y, int32_t w,
                                       int32_t h);
int rqz_v1_atari_f0115_click_bounds_contains(const RqzAtariClickBounds bounds[4], int32_t cell, int32_t x, int32_t y);
