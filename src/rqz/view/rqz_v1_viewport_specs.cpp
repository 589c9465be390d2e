/*
 * Holds fixed drawing data for view squares and turns it into zone numbers, bitmap numbers and
 * pixel copies. A caller fetches a row by table number plus index or square, then hands it to the
 * helper written for that table, which reads the row's columns by position through value(). The
 * object, creature and projectile helpers first ask the matching thing pass for a zone and fall
 * back on the row's own columns. Rows and passes are constant, and callers receive plain pointers
 * into them. Bad arguments usually come back as -1 or null.
 */
#include "rqz/view/rqz_v1_viewport_specs.h"

#include <cstddef>

namespace {

constexpr const char *kCite = "DUNVIEW: the far side squares D3L2 and D3R2";


// Each table's rows; the value layout of a table is the order of its
// columns (see the accessors below for the ones the rules read).
const RqzV1ViewSpec kWallRoutes[] = {
    {-101, {702, 1, 1, 0, 0}, 5, nullptr, "F0676_DrawD3L2", kCite},
    {-102, {703, 1, 3, 1, 0}, 5, nullptr, "F0677_DrawD3R2", kCite},
    {-103, {707, 0, -1, -1, 0}, 5, nullptr, "F0678_DrawD2L2", kCite},
    {-104, {708, 0, -1, -1, 0}, 5, nullptr, "F0679_DrawD2R2", kCite},
};
// side, 1, -1, bitmap base, zone base, zone step, 30, 14, flipped, transparent, 1, 1, 0
const RqzV1ViewSpec kWallBlits[] = {
    {-101, {0, 1, -1, 0, 1004, 15, 30, 14, 0, 10, 1, 1, 0}, 13, "M551_RIGHT_WALL_ORNAMENT_ORDINAL", "F0676_DrawD3L2", kCite},
    {-102, {1, 1, -1, 0, 1004, 15, 30, 14, 1, 10, 1, 1, 0}, 13, "M553_LEFT_WALL_ORNAMENT_ORDINAL", "F0677_DrawD3R2", kCite},
};
// The two rows differ only in the key, the function name and the first value, 0 for D3L2 and 1 for
// D3R2, the same side numbers that open the kWallBlits rows.
const RqzV1ViewSpec kWallSideEffects[] = {
    {-101, {0, 1, 0, 0, 0, 0, 0, 1, -1}, 9, nullptr, "F0676_DrawD3L2", kCite},
    {-102, {1, 1, 0, 0, 0, 0, 0, 1, -1}, 9, nullptr, "F0677_DrawD3R2", kCite},
};
// routine square; view square, side, front, zone base, zone step
const RqzV1ViewSpec kWallPaths[] = {
    {7, {7, 1, 0, 1004, 15}, 5, "D2L side", "F0119_DrawSquareD2L", kCite},
    {7, {9, 2, 1, 1004, 15}, 5, "D2L front", "F0119_DrawSquareD2L", kCite},
    {8, {8, 3, 0, 1004, 15}, 5, "D2R side", "F0120_DrawSquareD2R", kCite},
    {8, {11, 2, 1, 1004, 15}, 5, "D2R front", "F0120_DrawSquareD2R", kCite},
    {6, {10, 2, 1, 1004, 15}, 5, "D2C front", "F0121_DrawSquareD2C", kCite},
    {10, {12, 1, 0, 1004, 15}, 5, "D1L side", "F0122_DrawSquareD1L", kCite},
    {11, {13, 3, 0, 1004, 15}, 5, "D1R side", "F0123_DrawSquareD1R", kCite},
    {9, {14, 2, 1, 1004, 15}, 5, "D1C front", "F0124_DrawSquareD1C", kCite},
};
// The pairs 536, 841 and 296, 1081 recur in kFarDoors and pass(), and the closing 3700 and 3710
// are the zone bases of kDoorPanels, so these places have to change together.
const RqzV1ViewSpec kFloorRoutes[] = {
    {-101, {0, 1, 1, 1, 536, 841, 3700}, 7, nullptr, "F0676_DrawD3L2", kCite},
    {-102, {1, 1, 1, 1, 296, 1081, 3710}, 7, nullptr, "F0677_DrawD3R2", kCite},
};
// side, 1, -1, bitmap base, 0, zone base, zone step, flag, transparent
const RqzV1ViewSpec kFloorBlits[] = {
    {-101, {0, 1, -1, 0, 0, 1500, 11, 0, 10}, 9, "M552_FRONT_WALL_ORNAMENT_ORDINAL M558_FLOOR_ORNAMENT_ORDINAL",
     "F0676_DrawD3L2", kCite},
    {-102, {1, 1, -1, 0, 0, 1500, 11, 1, 10}, 9, "M558_FLOOR_ORNAMENT_ORDINAL M558_FLOOR_ORNAMENT_ORDINAL",
     "F0677_DrawD3R2", kCite},
};
// Counting from 0, columns 10 to 12 repeat the row, base and step of kProjectileBlits: 3, 2900, 4
// for D3L2 and 4, 2900, 4 for D3R2.
const RqzV1ViewSpec kThingOrders[] = {
    {-101, {0, 0, 1, 2, 3, 0x3490218, 0x3213421, 0, 1, 2, 3, 2900, 4, 1, 1, 1, 3, 1, 0}, 19, nullptr,
     "F0676_DrawD3L2", kCite},
    {-102, {1, 0, 1, 2, 3, 0x4390128, 0x4124312, 0, 1, 2, 4, 2900, 4, 1, 1, 1, 3, 1, 0}, 19, nullptr,
     "F0677_DrawD3R2", kCite},
};
// ordinal, depth, row, 1, 1, 1, 0, first cell, last cell, 0
const RqzV1ViewSpec kObjectVisibility[] = {
    {-101, {14, 3, 3, 1, 1, 1, 0, 3, 4, 0}, 10, nullptr, "F0676_DrawD3L2", kCite},
    {-102, {15, 3, 4, 1, 1, 1, 0, 3, 4, 0}, 10, nullptr, "F0677_DrawD3R2", kCite},
};
// ordinal, depth, row, zone base, step, flag, 5, 1, scale units, scale base, 0
const RqzV1ViewSpec kObjectBlits[] = {
    {-101, {14, 3, 3, 2500, 4, 0x8000, 5, 1, 10, 1, 0}, 11, nullptr, "F0676_DrawD3L2", kCite},
    {-102, {15, 3, 4, 2500, 4, 0x8000, 5, 1, 10, 1, 0}, 11, nullptr, "F0677_DrawD3R2", kCite},
};
// ordinal, depth, row, zone base, step, 1, 1, 1, front cells hidden, 0, -1, transparent, 1
const RqzV1ViewSpec kProjectileBlits[] = {
    {-101, {14, 3, 3, 2900, 4, 1, 1, 1, 1, 0, -1, 10, 1}, 13, nullptr, "F0676_DrawD3L2", kCite},
    {-102, {15, 3, 4, 2900, 4, 1, 1, 1, 1, 0, -1, 10, 1}, 13, nullptr, "F0677_DrawD3R2", kCite},
};
// ordinal, depth, row, 1, 1, zone base, slot step, row step, flag
const RqzV1ViewSpec kCreatureVisibility[] = {
    {-101, {14, 3, 3, 1, 1, 3200, 65, 5, 0x8000}, 9, nullptr, "F0676_DrawD3L2", kCite},
    {-102, {15, 3, 4, 1, 1, 3200, 65, 5, 0x8000}, 9, nullptr, "F0677_DrawD3R2", kCite},
};
// ordinal, depth, row, side, 1, 1, 1, zone, step 1, step 2, centred, side base, side step, 10, 1
const RqzV1ViewSpec kExplosionBlits[] = {
    {-101, {14, 3, 6, 0, 1, 1, 1, 702, 3000, 3007, 3014, 3031, 2, 10, 1}, 15, nullptr, "F0676_DrawD3L2", kCite},
    {-102, {15, 3, 7, 1, 1, 1, 1, 703, 3000, 3007, 3014, 3031, 2, 10, 1}, 15, nullptr, "F0677_DrawD3R2", kCite},
};
// The fifth value is the number that opens the same square's kWallRoutes row, for example 707 for
// key -103. Look up D2L2 and D2R2 by -103 and -104: their first values, 9 and 10, are not
// translated into keys the way 14 and 15 are.
const RqzV1ViewSpec kTeleporterFields[] = {
    {-101, {14, 1, 1, 0, 702, 1, 0}, 7, nullptr, "F0676_DrawD3L2", kCite},
    {-102, {15, 1, 1, 1, 703, 1, 0}, 7, nullptr, "F0677_DrawD3R2", kCite},
    {-103, {9, 1, 0, 5, 707, 1, 0}, 7, nullptr, "F0678_DrawD2L2", kCite},
    {-104, {10, 1, 0, 6, 708, 1, 0}, 7, nullptr, "F0679_DrawD2R2", kCite},
};
// zone base, 1, 129/130, x, 28, 126, source width, source height, blit
// width, blit height, x, 28, 0, hides cell 0, 1, first-half offset, final
// offset, skipped cell, 15, 1, transparent
const RqzV1ViewSpec kDoorPanels[] = {
    {-101, {3700, 1, 129, 24, 28, 126, 48, 41, 48, 40, 24, 28, 0, 1, 1, 6, 3, 5, 15, 1, 10}, 21, nullptr,
     "F0676_DrawD3L2", kCite},
    {-102, {3710, 1, 130, 88, 28, 126, 48, 41, 48, 40, 88, 28, 0, 1, 1, 6, 3, 5, 15, 1, 10}, 21, nullptr,
     "F0677_DrawD3R2", kCite},
};

struct Table {
    const RqzV1ViewSpec *rows;
    int32_t count;
    // True when no two rows share a square, so a lookup by square has one answer. kWallPaths
    // repeats 7 and 8, where a search would return the side row and hide the front one, so it is
    // marked false.
    bool keyed;
};

// The row count comes from sizeof, so the argument must be the array itself; a pointer would give
// a wrong count.
#define TABLE(t, keyed) {t, (int32_t)(sizeof t / sizeof t[0]), keyed}
// The position here is the table number callers pass in, so the order has to agree with the
// numbering they use: kWallRoutes is 0 and kDoorPanels is 13.
const Table kTables[RQZ_SPEC_TABLES] = {
    TABLE(kWallRoutes, true),       TABLE(kWallBlits, true),        TABLE(kWallSideEffects, true),
    TABLE(kWallPaths, false),       TABLE(kFloorRoutes, true),      TABLE(kFloorBlits, true),
    TABLE(kThingOrders, true),      TABLE(kObjectVisibility, true), TABLE(kObjectBlits, true),
    TABLE(kProjectileBlits, true),  TABLE(kCreatureVisibility, true), TABLE(kExplosionBlits, true),
    TABLE(kTeleporterFields, true), TABLE(kDoorPanels, true),
};
#undef TABLE

const RqzV1FarDoorSpec kFarDoors[2] = {
    {0, 14, 17, "M552_FRONT_WALL_ORNAMENT_ORDINAL", {536, 841}, 246, 3700, 10, {44, 38, 44, 5, 6, 5, 7, 2, 984},
     "F0676_DrawD3L2", "DUNVIEW: F0111 door on D3L2"},
    {1, 15, 17, "M558_FLOOR_ORNAMENT_ORDINAL", {296, 1081}, 246, 3710, 10, {44, 38, 44, 5, 6, 5, 6, 2, 984},
     "F0677_DrawD3R2", "DUNVIEW: F0111 door on D3R2"},
};

// Indexes 0 to 3 describe D3L2 (ordinal 14) and 4 to 7 describe D3R2 (ordinal 15), with the kind
// counted from 1 inside each group. Index 6 gives ordinal 15, kind 6 % 4 + 1 = 3, zone 703 and the
// D3R2 item name.
RqzV1ThingPass pass(int32_t index) {
    const bool right = index >= 4;
    // Static because the returned struct keeps a pointer to one of these strings. The order fixes
    // the kinds as 1 projectile, 2 creature, 3 item and 4 explosion, which the pass_for() calls
    // below rely on.
    static const char *const kNames[8] = {
        "D3L2 projectile thing pass", "D3L2 creature thing pass", "D3L2 item thing pass", "D3L2 explosion thing pass",
        "D3R2 projectile thing pass", "D3R2 creature thing pass", "D3R2 item thing pass", "D3R2 explosion thing pass"};
    return {right ? 15 : 14,          index % 4 + 1, index, right ? 1 : 0, 3, right ? 2 : -2, right ? 703 : 702,
            {right ? 296 : 536, right ? 1081 : 841}, right ? 4 : 3, right ? 4 : 3, right ? 7 : 6,
            right ? 2 : 254,          kNames[index]};
}
// Must stay in index order, since the route lookup computes a position from ordinal and kind
// instead of searching.
const RqzV1ThingPass kPasses[8] = {pass(0), pass(1), pass(2), pass(3), pass(4), pass(5), pass(6), pass(7)};
bool g_passes_initialised = false;

// Reads a column as 0 when the row is null or shorter than asked, so a row's count must match the
// values written in it: too small a count silently turns real columns into 0. There is no lower
// bound check; callers pass fixed, non-negative positions.
int32_t value(const RqzV1ViewSpec *s, int32_t i) { return s && i < s->count ? s->v[i] : 0; }

// Takes column 0 as the view ordinal, which holds for the tables whose rows start with 14 or 15. A
// row that starts with a side number, as in kWallBlits, yields null.
const RqzV1ThingPass *pass_for(const RqzV1ViewSpec *spec, int32_t kind) {
    return spec ? rqz_v1_viewport_d3l2_d3r2_f0115_thing_pass_for_route_pc34(value(spec, 0), kind) : nullptr;
}

}  // namespace

int32_t rqz_v1_viewport_spec_count(int32_t table) {
    return table >= 0 && table < RQZ_SPEC_TABLES ? kTables[table].count : 0;
}

const RqzV1ViewSpec *rqz_v1_viewport_get_spec(int32_t table, int32_t index) {
    if (table < 0 || table >= RQZ_SPEC_TABLES || index < 0 || index >= kTables[table].count) return nullptr;
    return &kTables[table].rows[index];
}

// Accepts either the row key or ordinal 14 or 15. Tables not marked as keyed give null even when
// the square occurs in them; read those by index.
const RqzV1ViewSpec *rqz_v1_viewport_get_spec_for_square(int32_t table, int32_t square) {
    if (table < 0 || table >= RQZ_SPEC_TABLES || !kTables[table].keyed) return nullptr;
    // Ordinals 14 and 15 name D3L2 and D3R2 in the tables keyed by them.
    if (square == 14) square = -101;
    if (square == 15) square = -102;
    for (int32_t i = 0; i < kTables[table].count; ++i)
        if (kTables[table].rows[i].square == square) return &kTables[table].rows[i];
    return nullptr;
}

// Expects a kWallBlits row and computes base + step * set + side. For D3R2 and set 2 that is 1004
// + 15 * 2 + 1 = 1035.
int32_t rqz_v1_viewport_wall_ornament_blit_zone(const RqzV1ViewSpec *s, int32_t set) {
    return s && set >= 0 ? value(s, 4) + value(s, 5) * set + value(s, 0) : -1;
}

int32_t rqz_v1_viewport_wall_ornament_native_bitmap_index(const RqzV1ViewSpec *s, int32_t ornament) {
    return s && ornament >= 0 ? value(s, 3) + ornament : -1;
}

// Uses the same base 1004 and step 15 as kWallBlits, with the view square from kWallPaths in place
// of the side: set 2 on square 12 gives 1046. Keep view_square within 0 to 14, because 15 in set 0
// gives 1019, the same number as square 0 in set 1.
int32_t rqz_v1_viewport_wall_ornament_d1d2_path_zone(int32_t set, int32_t view_square) {
    return set >= 0 && view_square >= 0 ? 1004 + 15 * set + view_square : -1;
}

// Works without a row, so 1500 and 11 must be kept equal to the zone base and step in kFloorBlits.
// Ornament 3 on side 1 gives 1500 + 33 + 1 = 1534.
int32_t rqz_v1_viewport_floor_ornament_blit_zone(int32_t ornament, int32_t side) {
    return ornament >= 0 && (side == 0 || side == 1) ? 1500 + 11 * ornament + side : -1;
}

int32_t rqz_v1_viewport_floor_ornament_native_bitmap_index(const RqzV1ViewSpec *s, int32_t ornament) {
    return s && ornament >= 0 ? value(s, 3) + ornament : -1;
}

// Both limits are inclusive. With the limits 3 and 4 in kObjectVisibility, cell 2 is refused and
// cells 3 and 4 pass.
int rqz_v1_viewport_object_visibility_allows_cell(const RqzV1ViewSpec *s, int32_t cell) {
    return s && cell >= value(s, 7) && cell <= value(s, 8) ? 1 : 0;
}

// Expects a kObjectBlits row. The item pass answers for cells 2 to 4; for other cells the row's
// base, step and row number build the zone. D3L2 cell 2 gives 2500 + 4 * 3 + 2 = 2514.
int32_t rqz_v1_viewport_object_blit_layout_zone(const RqzV1ViewSpec *s, int32_t cell) {
    if (!s || cell < 0 || cell > 4) return -1;
    const int32_t z = rqz_v1_viewport_d3l2_d3r2_f0115_item_layout_zone_pc34(pass_for(s, 3), cell);
    return z >= 0 ? z : value(s, 3) + value(s, 4) * value(s, 2) + cell;
}

// Expects a kCreatureVisibility row. With a creature pass, D3L2, slot 1 and cell 3 give 35968 + 65
// + 15 + 3 = 36051, where 35968 is 3200 with bit 0x8000 set.
int32_t rqz_v1_viewport_creature_visibility_zone(const RqzV1ViewSpec *s, int32_t slot, int32_t cell) {
    if (!s || slot < 0 || cell < 0 || cell > 4) return -1;
    const int32_t z = rqz_v1_viewport_d3l2_d3r2_f0115_creature_zone_pc34(pass_for(s, 2), slot, cell);
    return z >= 0 ? z : value(s, 5) + value(s, 6) * slot + value(s, 7) * value(s, 2) + cell;
}

// Expects a kProjectileBlits row. The projectile pass answers for cells 2 to 4, so D3R2 cell 3
// gives 2900 + 4 * 4 + 3 = 2919.
int32_t rqz_v1_viewport_projectile_blit_zone(const RqzV1ViewSpec *s, int32_t cell) {
    if (!s || cell < 0 || cell > 4) return -1;
    const int32_t z = rqz_v1_viewport_d3l2_d3r2_f0115_projectile_zone_pc34(pass_for(s, 1), cell);
    if (z >= 0) return z;
    // Cells 0 and 1 are hidden at depth 3. Without this test the formula below would give them a
    // zone, because the pass reports hidden cells and missing passes alike as -1.
    if (value(s, 1) == 3 && cell < 2) return -1;
    return value(s, 3) + value(s, 4) * value(s, 2) + cell;
}

// The explosion helpers expect a kExplosionBlits row, whose row number is 6 for D3L2 and 7 for
// D3R2. For D3L2, step 1 is 3006, step 2 is 3013 and the centred zone is 3020.
int32_t rqz_v1_viewport_explosion_rebirth_step1_zone(const RqzV1ViewSpec *s) {
    return s ? value(s, 8) + value(s, 2) : -1;
}
int32_t rqz_v1_viewport_explosion_rebirth_step2_zone(const RqzV1ViewSpec *s) {
    return s ? value(s, 9) + value(s, 2) : -1;
}
int32_t rqz_v1_viewport_explosion_centered_zone(const RqzV1ViewSpec *s) { return s ? value(s, 10) + value(s, 2) : -1; }
// Two zones per row, one for cell 0 and one for cell 1: D3L2 gets 3031 + 2 * 6 = 3043 and 3044,
// D3R2 gets 3045 and 3046.
int32_t rqz_v1_viewport_explosion_side_zone(const RqzV1ViewSpec *s, int32_t cell) {
    return s && (cell == 0 || cell == 1) ? value(s, 11) + value(s, 12) * value(s, 2) + cell : -1;
}

// Pairs with the final zone below: a panel has a first half only when flag is set, and cells 0, 4
// and 5 have none in the present rows. D3L2 cell 2 gives 3700 + 2 + 6 = 3708.
int32_t rqz_v1_viewport_door_panel_first_half_zone(const RqzV1ViewSpec *s, int32_t cell, int32_t flag) {
    if (!s || cell == 4 || !flag || cell == value(s, 17) || (cell == 0 && value(s, 13))) return -1;
    return value(s, 0) + cell + value(s, 15);
}

// The hidden cell is tested first, then cells 4 and 5 take the bare base zone whatever the flag
// says. For D3L2 cell 2 the result is 3702 without the flag.
int32_t rqz_v1_viewport_door_panel_final_zone(const RqzV1ViewSpec *s, int32_t cell, int32_t flag) {
    if (!s || (cell == 0 && value(s, 13))) return -1;
    if (cell == 4 || cell == value(s, 17)) return value(s, 0);
    // The zone numbers lie below 0x4000, so the OR simply adds that bit: D3L2 cell 2 becomes 3705
    // + 16384 = 20089.
    return flag ? (value(s, 0) + cell + value(s, 16)) | 0x4000 : value(s, 0) + cell;
}

// Returns the number of pixels written, which is 0 for a fully transparent source, or -1 for bad
// arguments. The row must come from kWallBlits: a kFloorBlits row keeps its flag and transparent
// colour one column earlier, so both would be misread.
int32_t rqz_v1_viewport_wall_ornament_blit_pixels(const RqzV1ViewSpec *s, const uint8_t *source, int32_t width,
                                                  int32_t height, int32_t source_stride, uint8_t *target,
                                                  int32_t target_stride) {
    if (!s || !source || !target || width <= 0 || height <= 0 || source_stride < width || target_stride < width)
        return -1;
    const bool mirrored = value(s, 8) != 0;
    const uint8_t transparent = (uint8_t)value(s, 9);
    int32_t n = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Mirroring reverses the column within width, not within the stride: at width 4, x = 0
            // reads column 3. The size_t casts keep the offset from being computed in 32-bit
            // signed arithmetic.
            const uint8_t c = source[(size_t)y * source_stride + (size_t)(mirrored ? width - 1 - x : x)];
            if (c == transparent) continue;
            target[(size_t)y * target_stride + (size_t)x] = c;
            ++n;
        }
    return n;
}

// Here source_width doubles as the source stride. Bit 0 of flags mirrors left to right and bit 1
// top to bottom, so 3 does both; with height 8 and flags 2, target row 0 reads source row 7.
int32_t rqz_v1_viewport_projectile_blit_pixels(const RqzV1ViewSpec *s, const uint8_t *source, int32_t source_width,
                                               int32_t width, int32_t height, uint8_t *target, int32_t target_width,
                                               int32_t flags) {
    if (!s || !source || !target || width <= 0 || height <= 0 || source_width < width || target_width < width)
        return -1;
    const uint8_t transparent = (uint8_t)value(s, 11);
    int32_t n = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const int32_t sx = (flags & 1) ? width - 1 - x : x, sy = (flags & 2) ? height - 1 - y : y;
            const uint8_t c = source[(size_t)sy * source_width + (size_t)sx];
            if (c == transparent) continue;
            target[(size_t)y * target_width + (size_t)x] = c;
            ++n;
        }
    return n;
}

// The size copied comes from the kDoorPanels row, 48 by 40, not from the caller. The target needs
// room for 40 rows of target_stride, as its height is not passed in.
int32_t rqz_v1_viewport_door_panel_blit_pixels(const RqzV1ViewSpec *s, const uint8_t *source, int32_t source_stride,
                                               int32_t source_width, int32_t source_height, uint8_t *target,
                                               int32_t target_stride, int32_t door_state) {
    if (!s || !source || !target) return -1;
    const int32_t bw = value(s, 8), bh = value(s, 9);
    if (source_stride < value(s, 6) || target_stride < bw || source_width < bw || source_height < bh) return -1;
    // State 0 draws nothing where the row hides cell 0. The test follows the argument checks, so a
    // bad size still gives -1 instead of 0.
    if (door_state == 0 && value(s, 13)) return 0;
    const uint8_t transparent = (uint8_t)value(s, 20);
    int32_t n = 0;
    for (int32_t y = 0; y < bh; ++y)
        for (int32_t x = 0; x < bw; ++x) {
            const uint8_t c = source[(size_t)y * source_stride + (size_t)x];
            if (c == transparent) continue;
            target[(size_t)y * target_stride + (size_t)x] = c;
            ++n;
        }
    return n;
}

int32_t rqz_v1_viewport_d3l2_d3r2_f0111_door_count_pc34() { return 2; }

const RqzV1FarDoorSpec *rqz_v1_viewport_d3l2_d3r2_f0111_door_at_pc34(int32_t index) {
    return index >= 0 && index < 2 ? &kFarDoors[index] : nullptr;
}

// Side and index are interchangeable because kFarDoors lists side 0 first and side 1 second.
const RqzV1FarDoorSpec *rqz_v1_viewport_d3l2_d3r2_f0111_door_for_side_pc34(int32_t side) {
    return rqz_v1_viewport_d3l2_d3r2_f0111_door_at_pc34(side);
}

// The offset is added to the door graphic as it is, so the caller has to pass 3 x type: type 2
// means offset 6 and graphic 252. On -1, out is left untouched.
int rqz_v1_viewport_d3l2_d3r2_f0111_door_trace_pc34(const RqzV1FarDoorSpec *spec, int32_t offset,
                                                    RqzV1FarDoorTrace *out) {
    if (!spec || !out || offset < 0) return -1;
    *out = {{1, 1}, spec->view_square, spec->ornament_name, {spec->values[0], spec->values[1]},
            spec->door_graphic, spec->zone, spec->door_graphic + offset, spec->citation};
    return 0;
}

const char *rqz_v1_viewport_d3l2_d3r2_f0111_door_source_evidence_pc34() {
    return "DUNVIEW: F0111 draws the closed doors of D3L2 and D3R2 with door graphic 246 + 3 x type, zones 3700 "
           "and 3710";
}

int rqz_v1_viewport_d3l2_d3r2_f0115_thing_pass_init_pc34() {
    g_passes_initialised = true;
    return 1;
}

int32_t rqz_v1_viewport_d3l2_d3r2_f0115_thing_pass_count_pc34() { return 8; }

const RqzV1ThingPass *rqz_v1_viewport_d3l2_d3r2_f0115_thing_pass_at_pc34(int32_t index) {
    return index >= 0 && index < 8 ? &kPasses[index] : nullptr;
}

// Ordinal 15 with kind 2 gives position 4 + 2 - 1 = 5, the D3R2 creature pass.
const RqzV1ThingPass *rqz_v1_viewport_d3l2_d3r2_f0115_thing_pass_for_route_pc34(int32_t ordinal, int32_t kind) {
    if ((ordinal != 14 && ordinal != 15) || kind < 1 || kind > 4) return nullptr;
    return &kPasses[(ordinal == 15 ? 4 : 0) + kind - 1];
}

int32_t rqz_v1_viewport_d3l2_d3r2_f0115_projectile_zone_pc34(const RqzV1ThingPass *r, int32_t cell) {
    return r && cell >= 2 && cell <= 4 ? 2900 + 4 * r->item_row + cell : -1;
}

int32_t rqz_v1_viewport_d3l2_d3r2_f0115_item_layout_zone_pc34(const RqzV1ThingPass *r, int32_t cell) {
    return r && cell >= 2 && cell <= 4 ? 2500 + 4 * r->item_row + cell : -1;
}

int32_t rqz_v1_viewport_d3l2_d3r2_f0115_item_zone_pc34(const RqzV1ThingPass *r, int32_t cell) {
    const int32_t z = rqz_v1_viewport_d3l2_d3r2_f0115_item_layout_zone_pc34(r, cell);
    // The failure test comes before the addition, since -1 + 0x8000 would look like a valid zone.
    // D3L2 cell 3 goes from 2515 to 35283.
    return z < 0 ? -1 : z + 0x8000;
}

int32_t rqz_v1_viewport_d3l2_d3r2_f0115_creature_zone_pc34(const RqzV1ThingPass *r, int32_t slot, int32_t cell) {
    // Rejecting cells 0 and 1 depends on the depth stored in the pass, so a pass at another depth
    // would get zones for them.
    if (!r || slot < 0 || cell < 0 || cell > 4 || (r->depth == 3 && cell < 2)) return -1;
    return (3200 | 0x8000) + 65 * slot + 5 * r->creature_row + cell;
}

// The four explosion helpers repeat the bases and step of kExplosionBlits as literals, so both
// have to change together for the row and pass versions to agree.
int32_t rqz_v1_viewport_d3l2_d3r2_f0115_explosion_rebirth_step1_zone_pc34(const RqzV1ThingPass *r) {
    return r ? 3000 + r->explosion_row : -1;
}
int32_t rqz_v1_viewport_d3l2_d3r2_f0115_explosion_rebirth_step2_zone_pc34(const RqzV1ThingPass *r) {
    return r ? 3007 + r->explosion_row : -1;
}
int32_t rqz_v1_viewport_d3l2_d3r2_f0115_explosion_centered_zone_pc34(const RqzV1ThingPass *r) {
    return r ? 3014 + r->explosion_row : -1;
}
int32_t rqz_v1_viewport_d3l2_d3r2_f0115_explosion_side_zone_pc34(const RqzV1ThingPass *r, int32_t cell) {
    return r && (cell == 0 || cell == 1) ? 3031 + 2 * r->explosion_row + cell : -1;
}

const char *rqz_v1_viewport_source_evidence() {
    return "DUNVIEW: F0676-F0679 draw D3L2, D3R2, D2L2 and D2R2; F0111 far doors; F0115 thing passes; F0119-F0124 "
           "wall ornament paths";
}
