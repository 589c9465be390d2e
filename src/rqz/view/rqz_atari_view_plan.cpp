/*
 * Turns the state of a dungeon view into drawing plans: which picture to use, where it goes, how
 * far it shrinks and whether it is mirrored. A schedule lists the squares from far to near with
 * packed cell orders; a decoder unpacks an order and an event planner turns it into the passes in
 * which things, projectiles, explosions and cages appear. The planners for those things clear
 * their output, check the input, then report -1 for refused input, 0 for nothing to draw and a
 * positive code for a plan. Two pixel routines at the end write indexed colours into a frame, and
 * a small set of click boxes grows per cell. No state is kept here between calls: tables are
 * constant, and metadata, random values and buffers come from the caller.
 */
#include "rqz/view/rqz_atari_view_plan.h"

#include <cstring>

namespace {

// Byte offsets into the caller's metadata block. Creature aspects take 27 rows of 12 bytes, so 832
// + 324 = 1156, exactly where the object coordinates begin. The rebirth aspect lies inside the
// projectile aspects: 1558 + 3 * 6 = 1576, the row that selector -4 reaches.
constexpr size_t kCreatureCoordinates = 264;
constexpr size_t kCreatureAspects = 832;
constexpr size_t kObjectCoordinates = 1156;
constexpr size_t kProjectileScales = 1494;
constexpr size_t kProjectileAspects = 1558;
constexpr size_t kRebirthAspect = 1576;
constexpr int32_t kProjectileAspectCount = 14;
constexpr int32_t kCoordinateSets = 3;
constexpr int32_t kObjectSquares = 10;
// Scales are in 32nds, so 32 is full size. The projectile planner indexes them by depth and by
// cell pair, from the far squares to the party's own.
constexpr uint8_t kScales[7] = {13, 16, 19, 22, 25, 28, 32};
constexpr uint8_t kRebirthAspectBytes[6] = {9, 54, 32, 15, 1, 18};
constexpr int32_t kTransparent = 10;
// Smoke borrows pictures from another explosion kind and differs by this map: colour 6 becomes 12,
// colour 7 becomes 1, and the rest stay as they are.
constexpr uint8_t kSmokeMap[16] = {0, 1, 2, 3, 4, 5, 12, 1, 8, 9, 10, 11, 12, 13, 14, 15};

// Far to near; the three depth-4 squares share one id and lie outside the
// view's squares, so a lookup by id finds the first and draws nothing.
constexpr RqzAtariScheduleEntry kSchedule[RQZ_ATARI_SCHEDULE_ENTRIES] = {
    {115, 4, -1, 254, 0, 1, 0x1, 0, 0, 0},
    {115, 4, 1, 255, 0, 1, 0x1, 0, 0, 0},
    {115, 4, 0, 253, 0, 1, 0x1, 0, 0, 0},
    {116, 3, -1, 1, 1, 2, 0x3421, 0x0321, 0x0218, 0x0349},
    {117, 3, 1, 2, 1, 2, 0x4312, 0x0412, 0x0128, 0x0439},
    {118, 3, 0, 0, 1, 1, 0x3421, 0, 0x0218, 0x0349},
    {119, 2, -1, 4, 1, 2, 0x3421, 0x0342, 0x0218, 0x0349},
    {120, 2, 1, 5, 1, 2, 0x4312, 0x0431, 0x0128, 0x0439},
    {121, 2, 0, 3, 1, 1, 0x3421, 0, 0x0218, 0x0349},
    {122, 1, -1, 7, 0, 1, 0x32, 0, 0x28, 0x39},
    {123, 1, 1, 8, 0, 1, 0x41, 0, 0x18, 0x49},
    {124, 1, 0, 6, 1, 1, 0x3421, 0, 0x0218, 0x0349},
    {125, 0, -1, 10, 0, 1, 0x2, 0, 0, 0},
    {126, 0, 1, 11, 0, 1, 0x1, 0, 0, 0},
    {127, 0, 0, 9, 0, 1, 0x21, 0, 0, 0},
};

// Explosion anchors for view squares -3..11: centred, left, right.
constexpr int16_t kExplosionAnchors[15][3][2] = {
    {{111, 47}, {100, 47}, {122, 47}}, {{57, 47}, {52, 47}, {76, 47}},     {{167, 47}, {148, 47}, {172, 47}},
    {{111, 50}, {95, 50}, {127, 50}},  {{45, 50}, {31, 50}, {63, 50}},     {{179, 50}, {159, 50}, {191, 50}},
    {{111, 53}, {92, 53}, {131, 53}},  {{20, 53}, {-3, 53}, {46, 53}},     {{205, 53}, {177, 53}, {226, 53}},
    {{111, 57}, {83, 57}, {141, 57}},  {{-30, 57}, {-54, 57}, {18, 57}},   {{253, 57}, {207, 57}, {277, 57}},
    {{111, 60}, {0, 0}, {0, 0}},       {{-53, 60}, {-73, 60}, {-33, 60}}, {{276, 60}, {256, 60}, {296, 60}},
};
// By (view square + 3) / 3: depth 4, D3, D2, D1, D0.
constexpr int32_t kExplosionDepthScale[5] = {10, 16, 23, 32, 32};
// Indexed by explosion kind, with smoke last. Widths are in bytes of two pixels, so 80 means 160
// pixels.
constexpr int32_t kExplosionByteWidth[4] = {80, 64, 80, 80};
constexpr int32_t kExplosionHeight[4] = {111, 97, 91, 91};
// The two rebirth steps on view squares 0-6: x, y, scale.
constexpr int16_t kRebirthStep1[7][3] = {{112, 53, 15}, {24, 53, 15}, {194, 53, 15}, {112, 59, 20},
                                         {15, 59, 20},  {208, 59, 20}, {112, 70, 32}};
constexpr int16_t kRebirthStep2[7][3] = {{113, 57, 12}, {24, 57, 12}, {195, 57, 12}, {111, 63, 16},
                                         {12, 63, 16},  {213, 63, 16}, {112, 76, 24}};

// Per view square: the field aspect {texture offset, unit base,
// transparent colour, mask (255 none; bit 7 flipped), byte width, height,
// x, plane words} and the box {x1, x2, y1, y2, byte width, height, source
// x, source y} the cage fills.
constexpr uint8_t kFieldAspects[12][8] = {
    {0, 63, 138, 255, 0, 0, 0, 64},  {0, 63, 10, 128, 48, 51, 11, 64}, {0, 63, 10, 0, 48, 51, 0, 64},
    {0, 60, 138, 255, 0, 0, 0, 64},  {0, 63, 10, 129, 40, 71, 5, 64},  {0, 63, 10, 1, 40, 71, 0, 64},
    {0, 61, 138, 255, 0, 0, 0, 64},  {0, 63, 10, 130, 32, 111, 0, 64}, {0, 63, 10, 2, 32, 111, 0, 64},
    {0, 59, 138, 255, 0, 0, 0, 64},  {0, 63, 10, 131, 16, 136, 0, 64}, {0, 63, 10, 3, 16, 136, 0, 64},
};
constexpr uint8_t kFieldBoxes[12][8] = {
    {74, 149, 25, 75, 64, 51, 18, 0},   {0, 83, 25, 75, 64, 51, 32, 0},     {139, 223, 25, 75, 64, 51, 0, 0},
    {60, 163, 20, 90, 72, 71, 16, 0},   {0, 74, 20, 90, 72, 71, 61, 0},     {149, 223, 20, 90, 72, 71, 0, 0},
    {32, 191, 9, 119, 128, 111, 48, 0}, {0, 63, 9, 119, 128, 111, 192, 0},  {160, 223, 9, 119, 128, 111, 0, 0},
    {0, 223, 0, 135, 0, 0, 0, 0},       {0, 31, 0, 135, 16, 136, 0, 0},     {192, 223, 0, 135, 16, 136, 0, 0},
};

// Transparent colour after the recolouring of far pictures, indexed by the native one. Native 8,
// for instance, becomes 3 at depth 3 and 5 at depth 2, so the drawer must test the mapped value on
// a recoloured picture.
constexpr uint8_t kCreatureTransparentD3[16] = {0, 12, 1, 3, 4, 3, 0, 6, 3, 0, 0, 11, 0, 2, 0, 13};
constexpr uint8_t kCreatureTransparentD2[16] = {0, 1, 2, 3, 4, 3, 6, 7, 5, 0, 0, 11, 12, 13, 14, 15};

bool metadata_ok(const uint8_t *m, size_t size) { return m && size == RQZ_ATARI_METADATA_SIZE; }

// Adding half the scale rounds the result: 80 at scale 23 gives (11 + 1840) >> 5 = 57. Scale 32
// returns the dimension unchanged.
int32_t scaled(int32_t dimension, int32_t scale) { return (scale / 2 + scale * dimension) >> 5; }

// The block's projectile scales, aspects and object coordinates, as the
// projectile plan relies on them.
bool projectile_tables_ok(const uint8_t *m) {
    // The planner takes its scales from the local table, so a block that disagrees with it is
    // refused instead of giving sizes that don't match.
    if (std::memcmp(m + kProjectileScales, kScales, sizeof kScales) != 0) return false;
    for (int32_t a = 0; a < kProjectileAspectCount; ++a) {
        const uint8_t *p = m + kProjectileAspects + 6 * a;
        // Keeps the first picture, 316 + p[0], at 347 or below, and rules out empty pictures
        // before they are scaled.
        if (p[0] >= 32 || p[1] > 156 || p[2] == 0 || p[3] == 0) return false;
    }
    // Three sets of ten squares with five x, y pairs each. A pair must lie in a view 224 pixels
    // wide; y may equal 136, one past the last row.
    for (int32_t i = 0; i < kCoordinateSets * kObjectSquares * 5; ++i) {
        const uint8_t *c = m + kObjectCoordinates + 2 * i;
        if (c[0] >= 224 || c[1] > 136) return false;
    }
    return true;
}

}  // namespace

// Unpacks an order word from its lowest nibble up. A leading 8 or 9 marks the first or second pass
// around a door; the nibbles after it are cells plus one. For 0x0218 the 8 gives door pass 1, then
// 1 gives cell 0 with 0x2 remaining, and 2 gives cell 1 with nothing remaining. Returns the cell
// count, or -1 with the output left cleared.
int32_t rqz_v1_atari_f0115_decode_cell_order(uint32_t word, RqzAtariDecodedOrder *out) {
    if (!out) return -1;
    *out = RqzAtariDecodedOrder{};
    if (word == 0) return 0;
    if (word > 0xFFFF) return -1;
    RqzAtariDecodedOrder d{};
    uint32_t bits = word;
    const uint32_t first = bits & 15;
    if (first & 8) {
        if (first > 9) return -1;
        d.door_pass = first == 8 ? 1 : 2;
        bits >>= 4;
    }
    // A zero nibble below a used one ends in refusal, while leading zeros simply end the loop. A
    // fifth cell is refused before it could be written past the array.
    while (bits != 0) {
        const uint32_t nibble = bits & 15;
        if (nibble == 0 || nibble > 4 || d.count >= 4) return -1;
        bits >>= 4;
        d.cells[d.count].cell = (int32_t)nibble - 1;
        // What is left of the word after this cell. Zero marks the last cell of the pass, which
        // the creature planner uses to draw a group once.
        d.cells[d.count].remaining = bits;
        ++d.count;
    }
    for (int32_t i = 0; i < d.count; ++i) {
        const int32_t cell = d.cells[i].cell;
        // A cell of 2 or 3, or the end of the order, counts as a change of row. For 0x3421 the
        // cells are 0, 1, 3, 2, and the flag is set on the second cell alone: that is where
        // half-square creatures standing sideways are drawn, after both far cells and before the
        // near ones.
        const bool next_far = i + 1 >= d.count || d.cells[i + 1].cell >= 2;
        if (i == 1) d.cells[i].draw_here = next_far ? 1 : 0;
        else if (i == 3) d.cells[i].draw_here = cell <= 1 ? 1 : 0;
        else d.cells[i].draw_here = cell <= 1 && next_far ? 1 : 0;
    }
    *out = d;
    return d.count;
}

// Expands an order into its events: objects through projectiles for one cell after another, then
// the explosions, then the cage unless this is the first door pass. The order 0x0349 has two cells
// in door pass 2 and needs 3 * 2 + 1 + 1 = 8 entries. A zero word gives no events at all, not even
// explosions.
int32_t rqz_v1_atari_f0115_plan_pass_events(uint32_t word, RqzAtariPassEvent *events, int32_t capacity) {
    if (word == 0) return 0;
    RqzAtariDecodedOrder d{};
    if (rqz_v1_atari_f0115_decode_cell_order(word, &d) < 0) return -1;
    const int32_t needed = 3 * d.count + 1 + (d.door_pass != 1 ? 1 : 0);
    // Capacity is checked for the full list up front, so a short buffer is refused before anything
    // is written to it.
    if (!events || capacity < needed) return -1;
    int32_t n = 0;
    for (int32_t i = 0; i < d.count; ++i)
        for (int32_t kind = RQZ_ATARI_EVENT_OBJECTS; kind <= RQZ_ATARI_EVENT_PROJECTILES; ++kind)
            events[n++] = {d.cells[i].cell, kind, d.cells[i].remaining, d.cells[i].draw_here, d.door_pass};
    events[n++] = {RQZ_ATARI_ALL_CELLS, RQZ_ATARI_EVENT_EXPLOSIONS, 0, 0, d.door_pass};
    // In the first door pass the cage is left out, since the second pass over the same square
    // brings it; otherwise it would be drawn twice.
    if (d.door_pass != 1) events[n++] = {RQZ_ATARI_ALL_CELLS, RQZ_ATARI_EVENT_FLUXCAGE, 0, 0, d.door_pass};
    return n;
}

// Hands out the static table itself, which the caller must not free. The count may be left null.
const RqzAtariScheduleEntry *rqz_v1_atari_f0128_cell_schedule(int32_t *count) {
    if (count) *count = RQZ_ATARI_SCHEDULE_ENTRIES;
    return kSchedule;
}

int32_t rqz_v1_atari_f0115_object_shift_index(int32_t facing, int32_t cell, int32_t drawn) {
    if (facing < 0 || facing > 3 || cell < 0 || cell > 3 || drawn < 0 || drawn > 7) return 0;
    // Two groups of eight shifts, picked by the parity of facing plus cell. Facing 1, cell 2 and
    // the fourth object drawn (index 3) give 3 + 8 = 11. Bad input falls back to index 0.
    return drawn + 8 * ((facing + cell) % 2);
}

// The classes are those the creature planner reports: 0 for near squares, 1 for depth 2, 2 for
// depth 3. An unknown class gives 0, which would shrink a dimension to nothing, so callers should
// check it.
int32_t rqz_v1_atari_f0115_scale_for_depth(int32_t scale_class) {
    switch (scale_class) {
    case 0: return 32;
    case 1: return 20;
    case 2: return 16;
    default: return 0;
    }
}

int32_t rqz_v1_atari_f0115_scaled_dimension(int32_t dimension, int32_t scale) {
    // Same rounding as the local helper, but in 64 bits so that a large dimension can't overflow
    // in the product. 51 at scale 20 gives (1020 + 10) >> 5 = 32.
    return (int32_t)(((int64_t)dimension * scale + scale / 2) >> 5);
}

// Maps a thing to one signed number: negative for a projectile picture, where -n means aspect n -
// 1, and 0 to 84 for an ordinary object aspect. As 0 is a valid aspect, callers must go by the
// return value and not by the selector.
int rqz_v1_atari_f0115_resolve_f0142_selector(uint32_t thing_id, int32_t projectile_class, int32_t object_aspect,
                                             int32_t *selector) {
    if (!selector) return 0;
    *selector = 0;
    if (thing_id > 0xFFFD) return 0;
    // The type sits in bits 10 to 13; the two bits above it hold the cell and don't affect the
    // choice.
    const uint32_t type = (thing_id >> 10) & 15;
    if (type == 15) {
        // The spell projectiles: their things are 0xFF80-0xFF87, whose
        // index, 128 on, picks the aspect.
        static constexpr int32_t kSpell[8] = {-11, -13, -4, -12, -12, -12, -14, -14};
        // Adding 128 modulo 1024 moves the special things to index 0: 0xFF80 has low bits 896, and
        // 896 + 128 wraps to 0. Other things of this type land at 8 or more and take -12.
        const uint32_t index = ((thing_id & 0x3FF) + 128) & 0x3FF;
        *selector = index < 8 ? kSpell[index] : -12;
        return 1;
    }
    // A thing of type 5 with class 0 falls through and is drawn as a plain object.
    if (type == 5 && projectile_class != 0) {
        if (projectile_class < 0 || projectile_class > 14) return 0;
        *selector = -projectile_class;
        return 1;
    }
    if (object_aspect < 0 || object_aspect > 84) return 0;
    *selector = object_aspect;
    return 1;
}

// Plans one projectile or flying object in a view cell. Result 1 is a complete projectile plan;
// result 2 means an ordinary object, for which just x and y are filled and the caller draws its
// object picture there.
int rqz_v1_atari_f0115_plan_projectile(const RqzAtariProjectileInput *in, RqzAtariProjectilePlan *out) {
    if (!out) return -1;
    *out = RqzAtariProjectilePlan{};
    // Zero is a valid aspect and a valid palette class, so -1 stands for none in both.
    out->aspect = out->palette_class = -1;
    if (!in || !metadata_ok(in->metadata, in->metadata_size)) return -1;
    if (in->selector < -14 || in->selector > 84 || in->view_square < 0 || in->view_square > 9 || in->cell < 0 ||
        in->cell > 3 || in->energy < 0 || in->energy > 255)
        return -1;
    const uint8_t *m = in->metadata;
    if (!projectile_tables_ok(m)) return -1;
    // Reads from the first coordinate set, at five pairs per square. An x of 0 marks a cell in
    // which nothing is shown.
    const uint8_t *coordinate = m + kObjectCoordinates + 2 * (in->view_square * 5 + in->cell);
    if (coordinate[0] == 0) return 0;
    out->x = coordinate[0];
    out->y = 47;
    if (in->selector >= 0) return 2;

    const int32_t a = -in->selector - 1;
    // Two steps per depth, the later for cells 2 and 3, which are nearer. Square 4, cell 3 gives 1
    // + 2 * 1 = 3 and so scale 22. On square 9 cells 2 and 3 would give 7, past the end of the
    // scales.
    const int32_t p = in->cell / 2 + 2 * (in->view_square / 3);
    if (p > 6) return -1;  // the back cells of the party's own square
    const uint8_t *aspect = m + kProjectileAspects + 6 * a;
    const int32_t info = aspect[4] << 8 | aspect[5];
    int32_t scale = 0;
    // With this bit the size also follows the energy, with a floor of 96 of 256. At scale 22,
    // energy 50 gives (96 * 22) >> 8 = 8 and energy 255 gives the full 22. Scale 0 means the
    // native picture is drawn without scaling.
    if (info & 0x100) {
        const bool native = in->view_square == 9 && in->energy == 255;
        scale = native ? 0 : ((in->energy + 1 > 96 ? in->energy + 1 : 96) * kScales[p]) >> 8;
    } else {
        scale = in->view_square == 9 ? 0 : kScales[p];
    }

    // The low two bits choose how the picture depends on the flight direction. Value 3 looks the
    // same from any side, so it keeps pose 0 and no flips.
    const int32_t t = info & 3;
    int32_t pose = 0, flip_h = 0, flip_v = 0;
    if (t != 3) {
        // The parity of the square flips with each step from one square to the next, which makes
        // the picture alternate as the projectile flies.
        const bool odd = ((in->square_x + in->square_y) & 1) != 0;
        const bool across = ((in->direction ^ in->facing) & 1) != 0;
        const bool outer_cell = in->cell == 0 || in->cell == 3;
        if (across) {
            flip_h = t == 0 && odd == outer_cell ? 1 : 0;
            pose = t == 2 ? 1 : 2;
            flip_v = t == 0 && odd ? 1 : 0;
        } else {
            // Pose 1 is for flight in the party's own direction, that is, away from the viewer.
            if (t == 1) pose = (in->direction & 3) == (in->facing & 3) ? 1 : 0;
            if (t == 0) {
                pose = odd ? 0 : 1;
                flip_v = in->cell <= 1 ? 1 : 0;
            }
            const int32_t column = in->view_square % 3;  // 0 centre, 1 left, 2 right
            if ((info & 0x10) && (column == 1 || (column == 0 && outer_cell))) flip_h = 1;
        }
    }
    const int32_t picture = 316 + aspect[0] + pose;
    // An offset of 31 passes the table check, yet with pose 2 it would run past the last
    // projectile picture, so the sum is checked again.
    if (picture > 347) return -1;
    out->aspect = a;
    out->picture = picture;
    // Each pose owns six slots for the scaled pictures. Step 3, pose 1 and an aspect byte of 54
    // give 3 + 6 + 54 + 282 = 345.
    out->derived_picture = p + 6 * pose + aspect[1] + 282;
    out->pose = pose;
    out->scale = scale;
    out->flip_h = flip_h;
    out->flip_v = flip_v;
    out->byte_width = scale ? scaled(aspect[2], scale) : aspect[2];
    out->height = scale ? scaled(aspect[3], scale) : aspect[3];
    // Class 0 is depth 3 and class 1 is depth 2. Nearer or unscaled pictures keep -1.
    out->palette_class = scale && p / 2 <= 1 ? p / 2 : -1;
    // A small picture can round down to nothing: one byte at scale 13 gives (6 + 13) >> 5 = 0. The
    // plan is then filled in, but the result says not to draw it.
    return out->byte_width > 0 && out->height > 0 ? 1 : 0;
}

namespace {

// These ranges bound the table reads that follow: type 26 is the last 12-byte row before the
// object coordinates. Cells and facings need no check because they are read through two-bit masks.
bool creature_input_ok(const RqzAtariCreatureInput *in) {
    return in && metadata_ok(in->metadata, in->metadata_size) && in->type >= 0 && in->type <= 26 && in->last >= 0 &&
           in->last <= 3 && in->size >= 0 && in->size <= 2 && in->view_square >= 0 && in->view_square <= 11 &&
           in->view_cell >= 0 && in->view_cell <= 3;
}

int32_t creature_cell(const RqzAtariCreatureInput *in, int32_t i) { return (in->cells >> (2 * i)) & 3; }

// The last creature (from the back of the group) standing in the cell; a
// half-square creature stands across two cells, from the one before its
// own when that has the parity of the first creature's facing.
int find_in_cell(const RqzAtariCreatureInput *in, int32_t cell, int32_t *ordinal) {
    // The value 255 stands for a group in the middle of its square. It matches whichever cell is
    // asked for, with creature 0 standing for the group.
    if (in->cells == 255) {
        *ordinal = 0;
        return 1;
    }
    for (int32_t i = in->last; i >= 0; --i) {
        int32_t c = creature_cell(in, i);
        if (in->size == 1) {
            // Brings either half of a pair to the same first cell. With an even facing, cells 1
            // and 2 both start at 1 and cover 1 and 2; cells 3 and 0 both start at 3 and cover 3
            // and 0.
            if ((c & 1) == (in->facings & 1)) c = (c + 3) & 3;
            if (cell == c || cell == ((c + 1) & 3)) {
                *ordinal = i;
                return 1;
            }
        } else if (cell == c) {
            *ordinal = i;
            return 1;
        }
    }
    return 0;
}

}  // namespace

// Takes a cell of the map square, not a view cell: the caller must add the party's facing first,
// as the creature planner does. The ordinal is -1 whenever the result is 0.
int rqz_v1_atari_creature_ordinal_in_cell(const RqzAtariCreatureInput *in, int32_t cell, int32_t *ordinal) {
    if (!ordinal) return 0;
    *ordinal = -1;
    if (!creature_input_ok(in) || cell < 0 || cell > 3) return 0;
    return find_in_cell(in, cell, ordinal);
}

// Decides whether the creature belongs to this cell and pass, then where it stands, then which
// pose it shows. A result of 0 is normal, because a group is offered in several cells and passes
// and must be drawn in just one of them.
int rqz_v1_atari_f0115_plan_creature(const RqzAtariCreatureInput *in, RqzAtariCreaturePlan *out) {
    if (!out) return -1;
    *out = RqzAtariCreaturePlan{};
    if (!creature_input_ok(in)) return -1;
    const int32_t vs = in->view_square;
    if (vs == 9) return 0;
    // View cells are counted relative to the party, so adding the facing gives the map cell: view
    // cell 2 with facing 3 is map cell 1.
    const int32_t cell = (in->view_cell + in->facing) & 3;
    int32_t ordinal = 0;
    const bool placed = find_in_cell(in, cell, &ordinal) != 0;
    if (!placed) {
        if (in->size != 1) return 0;
        ordinal = 0;  // unplaced half-square creatures search from the first
    }
    const bool centred = in->cells == 255;
    const int32_t creature_facing = (in->facings >> (2 * ordinal)) & 3;
    // 0 means the creature looks the same way as the party and shows its back, 2 means it faces
    // the party, and odd values are side views.
    const int32_t d = (in->facing - creature_facing) & 3;
    const bool d_odd = (d & 1) != 0;

    int32_t v = -1;
    if (centred) {
        // A centred group is drawn once, in the square's last pass.
        if (in->remaining != 0 || in->door_pass == 1) return 0;
        v = in->size == 1 && d_odd ? 3 : 4;
    } else if (in->size == 0) {
        v = in->view_cell;
    } else if (in->size == 2) {
        // Full-square creatures are drawn through the centred case above; with separate cells
        // there is no position for them.
        return 0;
    } else if (in->draw_here && in->door_pass != 2) {
        // Half-square creatures seen from the side in the far row. Those in the near row wait for
        // the last cell, handled below.
        if (!placed || !d_odd) return 0;
        v = 2;
    } else {
        if (in->remaining != 0 || (!in->draw_here && in->door_pass == 1)) return 0;
        if (d_odd) {
            if (!placed) return 0;
            v = 4;
        } else {
            const int32_t own = creature_cell(in, ordinal);
            // View cells 0 and 3 are the left column, so a creature whose own cell is one of them
            // takes position 0, and the others take position 1 on the right.
            v = own != (in->facing & 3) && own != ((in->facing + 3) & 3) ? 1 : 0;
        }
    }

    const uint8_t *aspect = in->metadata + kCreatureAspects + 12 * in->type;
    const int32_t first = aspect[0] << 8 | aspect[1];
    const int32_t set = aspect[10] >> 4;
    // Three sets of eleven rows of five pairs are laid out in the block; a higher set number would
    // read into other tables.
    if (first > 116 || set >= 3) return -1;
    // The coordinate rows have no entry for square 9, where no creature is drawn, so squares 10
    // and 11 move up by one. Set 1, square 10, position 4 is pair (11 + 9) * 5 + 4 = 104.
    const int32_t row = vs == 10 ? 9 : vs == 11 ? 10 : vs;
    const uint8_t *point = in->metadata + kCreatureCoordinates + 2 * ((set * 11 + row) * 5 + v);
    const int32_t x = point[0], y = point[1];
    // A y of 0 marks a position that is not visible from here.
    if (y == 0) return 0;
    if (y > 135 || x >= 224) return -1;

    const bool has_side = (in->info & 0x08) != 0, has_back = (in->info & 0x10) != 0;
    const bool has_attack = (in->info & 0x20) != 0;
    const uint8_t bits = in->aspects[ordinal & 3];
    const bool flipped = (bits & 0x40) != 0;
    const bool back = !(has_side && d_odd) && d == 0 && has_back;
    // An attack replaces the front and side views but not the back view.
    const bool attacking = (bits & 0x80) && has_attack && !back;
    const bool side = !attacking && has_side && d_odd;
    int32_t pose = 0, bw = aspect[4], h = aspect[5], mirror = 0, special = 0;
    if (attacking) {
        // Pictures follow each other as front, side, back, attack, without gaps for those a
        // creature lacks. With a side but no back picture, the attack is at 1 + 1 = 2.
        pose = 1 + (has_side ? 1 : 0) + (has_back ? 1 : 0);
        bw = aspect[8];
        h = aspect[9];
        mirror = flipped ? 1 : 0;
    } else if (side) {
        pose = 1;
        bw = aspect[6];
        h = aspect[7];
        mirror = d == 1 ? 1 : 0;
    } else if (back) {
        pose = has_side ? 2 : 1;
    } else {
        mirror = flipped && (in->info & 0x04) ? 1 : 0;
        // Depth 2 squares may use a special front. Its mirroring comes from the info word and
        // replaces the one from the creature's aspect bits.
        if ((in->info & 0x80) && vs >= 3 && vs <= 5) {
            special = 1;
            mirror = (in->info & 0x100) ? 1 : 0;
        }
    }
    const int32_t transparent = aspect[10] & 15;
    out->ordinal = ordinal;
    out->cell = cell;
    out->set = set;
    out->position = v;
    out->x = x;
    out->y = y;
    out->scale_class = vs <= 2 ? 2 : vs <= 5 ? 1 : 0;
    out->picture = 446 + first + pose;
    // Width and height are the native ones; the scale class and the scaled flag tell the drawer to
    // shrink them.
    out->byte_width = bw;
    out->height = h;
    out->transparent = transparent;
    out->mapped_transparent = vs <= 2   ? kCreatureTransparentD3[transparent]
                              : vs <= 5 ? kCreatureTransparentD2[transparent]
                                        : transparent;
    out->relative_facing = d;
    out->mirror = mirror;
    out->attacking = attacking ? 1 : 0;
    out->side = side ? 1 : 0;
    out->back = back ? 1 : 0;
    out->special_front = special;
    out->scaled = vs < 6 ? 1 : 0;
    return 1;
}

// Result 1 is a scaled picture, 2 a pattern that fills the party's own square, and 3 a cage, which
// the cage planner handles. For 3 no more than the transparent colour is set.
int rqz_v1_atari_f0115_plan_explosion(const RqzAtariExplosionInput *in, RqzAtariExplosionPlan *out) {
    if (!out) return -1;
    *out = RqzAtariExplosionPlan{};
    if (!in || in->attack < 0 || in->attack > 255 || in->view_square < 0 || in->view_square > 11) return -1;
    out->transparent = kTransparent;
    const int32_t vs = in->view_square;
    if (in->type == 50) return vs > 0 ? 3 : 0;
    if (in->type == 100 || in->type == 101) {
        // The numbers below for the first rebirth step are the ones this row yields: picture 316 +
        // 9 + 1 = 326, byte width 32, height 15. Checking the row makes sure the block agrees with
        // them.
        if (in->type == 100 && (!metadata_ok(in->metadata, in->metadata_size) ||
                                std::memcmp(in->metadata + kRebirthAspect, kRebirthAspectBytes, 6) != 0))
            return -1;
        // The thing's cell is a map cell, so the view cell of the pass is turned by the facing
        // before comparing. The step tables end at square 6.
        if (vs > 6 || ((in->pass_cell + in->facing) & 3) != (in->thing_cell & 3)) return 0;
        const int16_t *row = in->type == 101 ? kRebirthStep2[vs] : kRebirthStep1[vs];
        out->picture = in->type == 101 ? 348 : 326;
        out->byte_width = in->type == 101 ? 80 : 32;
        out->height = in->type == 101 ? 111 : 15;
        out->x = row[0];
        out->y = row[1];
        out->scale = row[2];
        out->scaled_byte_width = scaled(out->byte_width, out->scale);
        out->scaled_height = scaled(out->height, out->scale);
        return 1;
    }
    const int32_t t = in->type;
    // Kind 3 is smoke; types not named here fall into kind 1.
    const int32_t k = t == 0 || t == 2 ? 0 : t == 6 || t == 7 ? 2 : t == 40 ? 3 : 1;
    if (k == 3) out->colour_map = kSmokeMap;
    if (vs == 9) {
        const int32_t band = in->attack < 32 ? 0 : in->attack < 128 ? 1 : 2;
        // Three pictures per kind, chosen by strength. Smoke starts at 357, the same three as kind
        // 2, and gets its look from the colour map.
        out->picture = (k == 3 ? 357 : 351 + 3 * k) + band;
        out->pattern_index = in->attack >> 5 < 3 ? in->attack >> 5 : 3;
        // Gives 87 to 90 units and a start of 0 to 63, so the start stays below the unit count, as
        // the pixel routines demand.
        out->pattern_units = 87 + (in->random_a & 3);
        out->start_unit = in->random_b & 63;
        return 2;
    }
    const int32_t side = ((in->thing_cell - in->facing) & 3) == 0 || ((in->thing_cell - in->facing) & 3) == 3 ? 1 : 2;
    const int16_t *anchor = kExplosionAnchors[vs + 3][in->centred ? 0 : side];
    // Strength below 47 counts as 47. Attack 127 on square 4 gives 128 * 23 = 2944, then 2944 >> 8
    // = 11, and clearing the low bit leaves scale 10. Scales are even and at least 4.
    const int32_t s = (in->attack + 1 > 48 ? in->attack + 1 : 48) * kExplosionDepthScale[(vs + 3) / 3];
    const int32_t scale = (s >= 1280 ? s >> 8 : 4) & ~1;
    out->picture = k == 3 ? 350 : 348 + k;
    out->byte_width = kExplosionByteWidth[k];
    out->height = kExplosionHeight[k];
    out->x = anchor[0];
    out->y = anchor[1];
    out->scale = scale;
    out->scaled_byte_width = scaled(out->byte_width, scale);
    out->scaled_height = scaled(out->height, scale);
    out->flip_h = in->random_a & 1;
    out->flip_v = in->random_b & 1;
    return 1;
}

// Looks up the cage on one square. Square 0 shows none, and the first door pass returns 0 to match
// the event planner.
int rqz_v1_atari_f0113_plan_fluxcage(int32_t type, int32_t view_square, int32_t door_pass, int32_t suppressed,
                                     RqzAtariFluxcagePlan *out) {
    if (!out) return -1;
    *out = RqzAtariFluxcagePlan{};
    out->mask_picture = -1;
    if (view_square < 0 || view_square > 11) return -1;
    if (type != 50 || view_square < 1 || door_pass == 1 || suppressed) return 0;
    const uint8_t *a = kFieldAspects[view_square];
    const uint8_t *b = kFieldBoxes[view_square];
    out->texture_picture = 74 + a[0];
    if (a[3] != 255) {
        // Left and right squares share one mask: entries 128 and 0 both mean picture 69, mirrored
        // for the first. Centre squares hold 255 and have no mask.
        out->mask_picture = 69 + (a[3] & 0x7F);
        out->mask_flip = (a[3] & 0x80) ? 1 : 0;
    }
    // Drops the top bit, so 138 and 10 both give colour 10.
    out->transparent = a[2] & 0x7F;
    out->byte_width = a[4];
    out->height = a[5];
    out->width = 2 * a[4];
    out->unit_base = a[1];
    out->x = a[6];
    out->box_x1 = b[0];
    out->box_x2 = b[1];
    out->box_y1 = b[2];
    out->box_y2 = b[3];
    return 1;
}

// Draws the cage texture into its box, clipped to the view and the frame, and returns the number
// of pixels written. The texture is treated as one long run of 16-pixel units, repeated after the
// given number of units; -1 repeats its first unit everywhere.
int32_t rqz_v1_atari_f0113_blit_fluxcage(const RqzAtariFluxcagePlan *plan, const uint8_t *texture, int32_t texture_width,
                                         int32_t texture_height, const uint8_t *mask, int32_t mask_width,
                                         int32_t mask_height, int32_t start, int32_t units, uint8_t *frame,
                                         int32_t frame_width, int32_t frame_height, int32_t origin_x,
                                         int32_t origin_y) {
    if (!plan || !texture || !frame || frame_width <= 0 || frame_height <= 0) return -1;
    if (texture_width <= 0 || texture_height <= 0 || texture_width % 16 != 0) return -1;
    if (plan->box_x1 < 0 || plan->box_x2 < plan->box_x1 || plan->box_x2 > 223 || plan->box_y1 < 0 ||
        plan->box_y2 < plan->box_y1 || plan->box_y2 > 135)
        return -1;
    // Rounds the box up to whole units: x 0 to 83 needs 83 / 16 + 1 = 6 units, or 96 pixels. A
    // mask must have precisely this width.
    const int32_t per_row = (plan->box_x2 - plan->box_x1) / 16 + 1;
    const int32_t rows = plan->box_y2 - plan->box_y1 + 1;
    const int64_t texture_units = (int64_t)texture_width * texture_height / 16;
    if (units < -1 || units == 0 || start < 0 || (units > 0 && (start >= units || units > texture_units))) return -1;
    if (mask) {
        if (mask_width != 16 * per_row || mask_height != rows) return -1;
        for (int64_t i = 0; i < (int64_t)mask_width * mask_height; ++i)
            if (mask[i] != 0 && mask[i] != 15) return -1;
    }
    RqzAtariSpan span{};
    // The plan's x shifts the picture to the left. For square 1 the start is 0 - 11 = -11, so 11
    // source pixels are skipped and 85 remain; the test against the box's right edge below then
    // drops the last one.
    if (!rqz_v1_atari_f0132_visible_span(plan->box_x1 - plan->x, 224, 16 * per_row, &span)) return 0;
    const int32_t texture_row_units = texture_width / 16;
    int32_t written = 0;
    for (int32_t i = 0; i < rows; ++i) {
        const int64_t fy = (int64_t)origin_y + plan->box_y1 + i;
        if (fy < 0 || fy >= frame_height) continue;
        for (int32_t c = span.source_skip; c < span.source_skip + span.length; ++c) {
            const int64_t view_x = (int64_t)plan->box_x1 - plan->x + c;
            if (view_x > plan->box_x2) break;
            const int64_t fx = (int64_t)origin_x + view_x;
            if (fx < 0 || fx >= frame_width) continue;
            if (mask) {
                const int32_t mc = plan->mask_flip ? 16 * per_row - 1 - c : c;
                if (mask[(size_t)i * (size_t)mask_width + (size_t)mc] != 15) continue;
            }
            // Units advance by box rows, not texture rows. With 6 per row, start 60, row 2 and
            // pixel 20 the unit is 60 + 12 + 1 = 73, and it wraps once it reaches the unit count.
            // That wrap keeps the read inside the texture.
            const int64_t unit = units == -1 ? 0 : ((int64_t)start + (int64_t)per_row * i + c / 16) % units;
            const int64_t tx = (unit % texture_row_units) * 16 + c % 16, ty = unit / texture_row_units;
            const uint8_t v = texture[(size_t)ty * (size_t)texture_width + (size_t)tx] & 15;
            if (v == plan->transparent) continue;
            frame[(size_t)fy * (size_t)frame_width + (size_t)fx] = v;
            ++written;
        }
    }
    return written;
}

// Clips a run of pixels to a width. A negative start becomes pixels skipped in the source: start
// -11, width 224 and length 96 give skip 11, destination 0, length 85. The sums use 64 bits, so
// even the lowest start can be negated.
int rqz_v1_atari_f0132_visible_span(int32_t start, int32_t width, int32_t length, RqzAtariSpan *out) {
    if (!out) return 0;
    *out = RqzAtariSpan{};
    if (width <= 0 || length <= 0) return 0;
    const int64_t destination = start > 0 ? start : 0;
    const int64_t skip = start < 0 ? -(int64_t)start : 0;
    const int64_t room = (int64_t)width - destination, rest = (int64_t)length - skip;
    const int64_t visible = room < rest ? room : rest;
    if (visible <= 0) return 0;
    *out = {(int32_t)skip, (int32_t)destination, (int32_t)visible};
    return 1;
}

// Fills a box with 16-pixel units read in sequence from a picture. Units 0 copies straight on from
// the start, a positive count repeats that many, and -1 repeats the first unit. Returns the pixels
// written, or -1.
int32_t rqz_v1_atari_f0133_fill_indexed_box(const uint8_t *picture, int32_t width, int32_t height, int32_t units,
                                            int32_t start, uint8_t *frame, int32_t frame_width, int32_t frame_height,
                                            int32_t x, int32_t y, int32_t box_width, int32_t rows,
                                            int32_t transparent, const uint8_t *colour_map) {
    if (!picture || !frame || width <= 0 || height <= 0 || width % 16 != 0 || box_width <= 0 || rows <= 0 ||
        box_width % 16 != 0 || start < 0 || units < -1)
        return -1;
    const int64_t picture_units = (int64_t)width * height / 16;
    const int64_t box_units = (int64_t)box_width / 16 * rows;
    if (units > 0 && (start >= units || units > picture_units)) return -1;
    // A straight copy doesn't wrap, so the picture must hold the whole box from the start onwards.
    if (units == 0 && start + box_units > picture_units) return -1;
    // Nothing is clipped here: a box that doesn't fit the frame entirely is refused.
    if (x < 0 || y < 0 || (int64_t)x + box_width > frame_width || (int64_t)y + rows > frame_height) return -1;
    int32_t written = 0;
    const int32_t per_row = box_width / 16;
    for (int64_t i = 0; i < box_units; ++i) {
        const int64_t unit = units == -1 ? 0 : units == 0 ? start + i : (start + i) % units;
        const uint8_t *source = picture + unit * 16;
        uint8_t *target =
            frame + (size_t)(y + i / per_row) * (size_t)frame_width + (size_t)x + (size_t)(i % per_row) * 16;
        for (int32_t p = 0; p < 16; ++p) {
            // The map comes before the transparency test, so a colour that maps to the transparent
            // one is skipped too.
            const uint8_t v = colour_map ? colour_map[source[p] & 15] : source[p];
            if (v == transparent) continue;
            target[p] = v & 15;
            ++written;
        }
    }
    return written;
}

void rqz_v1_atari_f0115_click_bounds_clear(RqzAtariClickBounds bounds[4]) {
    if (!bounds) return;
    for (int32_t i = 0; i < 4; ++i) bounds[i] = RqzAtariClickBounds{};
}

int rqz_v1_atari_f0115_click_bounds_add(RqzAtariClickBounds bounds[4], int32_t cell, int32_t x, int32_t y, int32_t w,
                                       int32_t h) {
    if (!bounds || cell < 0 || cell > 3 || w <= 0 || h <= 0) return 0;
    // Edges are inclusive: x 10 with width 20 ends at 29. A box whose edge wouldn't fit in 32 bits
    // is refused and leaves the cell's bounds untouched.
    const int64_t x2 = (int64_t)x + w - 1, y2 = (int64_t)y + h - 1;
    if (x2 > INT32_MAX || y2 > INT32_MAX) return 0;
    RqzAtariClickBounds &b = bounds[cell];
    if (!b.used) {
        b = {1, x, (int32_t)x2, y, (int32_t)y2};
        return 1;
    }
    // Later pictures in the same cell widen the box to enclose both, including the gap between
    // them. Bounds must therefore be cleared before a new frame is collected.
    if (x < b.x1) b.x1 = x;
    if (y < b.y1) b.y1 = y;
    if (x2 > b.x2) b.x2 = (int32_t)x2;
    if (y2 > b.y2) b.y2 = (int32_t)y2;
    return 1;
}

int rqz_v1_atari_f0115_click_bounds_contains(const RqzAtariClickBounds bounds[4], int32_t cell, int32_t x,
                                            int32_t y) {
    if (!bounds || cell < 0 || cell > 3 || !bounds[cell].used) return 0;
    const RqzAtariClickBounds &b = bounds[cell];
    return x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2 ? 1 : 0;
}
