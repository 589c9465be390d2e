/*
 * Holds the click zones of the Atari ST view and works out which picture, box and flip the stairs
 * and ceiling pits use. Both material lookups read small constant tables indexed by view position
 * and report 0 where there is nothing to show. The click zones are static, so whatever is set
 * while drawing stays until it is replaced or cleared.
 */
#include "gameview/compositor/rqz/rqz_atari_st_view_m11.h"

namespace {

RqzAtariClickBounds s_m11_rqz_atari_c05_click_zone{};
RqzAtariClickBounds s_m11_rqz_atari_floor_click_bounds[4]{};

constexpr uint8_t kNone = 255;

// Per view position: side box, side step, front box, front step, flip.
constexpr uint8_t kStairs[14][5] = {
    {kNone, kNone, kNone, kNone, 0}, {10, 6, kNone, kNone, 0}, {9, 5, kNone, kNone, 0}, {8, 6, kNone, kNone, 1},
    {kNone, kNone, kNone, kNone, 0}, {7, 4, 7, 3, 0},          {6, 3, kNone, kNone, 0}, {5, 4, 6, 3, 1},
    {4, 2, 5, 2, 0},                 {3, 1, kNone, kNone, 0},  {2, 2, 4, 2, 1},         {kNone, kNone, 1, 0, 0},
    {kNone, kNone, kNone, kNone, 0}, {kNone, kNone, 0, 0, 1},
};

// Per view position 5-13: graphic, box, flip.
constexpr int32_t kCeilingPits[9][3] = {
    {63, 8, 0}, {64, 7, 0}, {63, 6, 1}, {65, 5, 0}, {66, 4, 0}, {65, 3, 1}, {67, 2, 0}, {68, 1, 0}, {67, 0, 1},
};

}  // namespace

// Clears the old zone first, so reversed edges leave no zone at all. Equal edges are accepted, and
// the leading 1 marks the zone as set.
void m11_rqz_atari_c05_set_zone(int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
    s_m11_rqz_atari_c05_click_zone = RqzAtariClickBounds{};
    if (x2 < x1 || y2 < y1) return;
    s_m11_rqz_atari_c05_click_zone = RqzAtariClickBounds{1, x1, x2, y1, y2};
}

void m11_rqz_atari_c05_clear_zone(void) { s_m11_rqz_atari_c05_click_zone = RqzAtariClickBounds{}; }

RqzAtariClickBounds m11_rqz_atari_c05_zone(void) { return s_m11_rqz_atari_c05_click_zone; }

// Gives out the array of four itself, so writes through the pointer change the shared bounds.
RqzAtariClickBounds *m11_rqz_atari_floor_click_bounds(void) { return s_m11_rqz_atari_floor_click_bounds; }

int m11_rqz_atari_st_stair_material(int32_t position, uint8_t square, int32_t party_facing, int32_t stairs_set,
                                    M11RqzAtariStairMaterial *out) {
    if (!out) return 0;
    *out = M11RqzAtariStairMaterial{};
    if (position < 0 || position > 13 || stairs_set < 0) return 0;
    const uint8_t *e = kStairs[position];
    // Compares only the lowest facing bit with bit 3 of the square, so opposite directions give
    // the same answer.
    const bool facing = (party_facing & 1) == ((square >> 3) & 1);
    const bool bit2 = (square & 4) != 0;
    const uint8_t box = facing ? e[2] : e[0];
    if (box == kNone) return 0;
    // The step is subtracted from the base for the orientation. At position 5 a facing stair gives
    // 107 - 3 = 104, and stairs set 1 adds 18 to make 122.
    const int32_t base = facing ? 107 - e[3] : (bit2 ? 96 : 103) - e[1];
    out->graphic = base + 18 * stairs_set;
    out->flip = e[4];
    out->table = facing ? M11_RQZ_STAIR_BOXES_FACING : bit2 ? M11_RQZ_STAIR_BOXES_BIT2 : M11_RQZ_STAIR_BOXES_OTHER;
    out->box = box;
    return 1;
}

int m11_rqz_atari_st_ceiling_pit_material(int32_t position, int32_t *graphic, int32_t *box, int32_t *flip) {
    if (graphic) *graphic = -1;
    if (box) *box = -1;
    if (flip) *flip = 0;
    if (position < 5 || position > 13 || !graphic || !box || !flip) return 0;
    // The table starts at position 5: position 7 reads row 2 and gets graphic 63 in box 6,
    // flipped.
    const int32_t *e = kCeilingPits[position - 5];
    *graphic = e[0];
    *box = e[1];
    *flip = e[2];
    return 1;
}
