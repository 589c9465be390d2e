/*
 * Answers questions about map squares: whether a tile blocks, where a teleporter leads, whether a
 * creature may step on, where a ladder lies and what a blow does to a door. The teleporter checks
 * exist in two forms, one over a plain tile array and one over the loaded dungeon. Both need a
 * type 5 tile and an actuator in its chain before they read a far square from the record. The
 * paired-teleporter test gets its data through callbacks, and the dungeon versions of these are
 * supplied here. Nothing is stored between calls.
 */
#include "tk2/rules/tk2_v1_squares.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

// Direction 0 lowers y, 1 raises x, 2 raises y and 3 lowers x, so adding 2 modulo 4 turns around.
constexpr int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};

int db_of(int link) { return (link >> 10) & 15; }

// Refuses the end markers 0xFFFE and 0xFFFF and any record under four bytes, so that callers can
// read bytes 2 and 3 without a check of their own.
const uint8_t *record_of(const Tk2Dungeon *d, int link) {
    if (!d || link < 0 || link > 0xFFFD) return nullptr;
    int size = 0;
    const uint8_t *r = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, &size);
    return r && size >= 4 ? r : nullptr;
}

int array_tile(const Tk2TileArray *t, int x, int y) {
    if (!t || !t->tiles || t->width <= 0 || t->height <= 0 || x < 0 || y < 0 || x >= t->width ||
        y >= t->height)
        return -1;
    // Tiles are stored column by column: at height 10, the square x 2, y 3 is at index 23. Outside
    // squares give -1, which callers must test before they shift or mask the value.
    return t->tiles[(size_t)x * (size_t)t->height + (size_t)y];
}

// The top two bits of byte 3 are a direction. Flipping bit 1 reverses it, and adding 1 keeps 0
// free for no result: direction 1 becomes 3 and is returned as 4.
int turn_code(const uint8_t *teleporter) { return ((teleporter[3] >> 6) ^ 2) + 1; }

// The chain from `link` holds a type-0x27 actuator within 64 links.
bool has_arrival_actuator(const Tk2Dungeon *d, int link) {
    // The limit also ends the walk when a chain leads back into itself.
    for (int n = 0; n < 64 && link >= 0 && link < 0xFFFE; ++n) {
        const uint8_t *r = record_of(d, link);
        if (!r) return false;
        if (db_of(link) == 3 && (r[2] & 0x7F) == 0x27) return true;
        link = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
    }
    return false;
}

// Reads up to byte 5, so the record must have at least six bytes. The word at byte 2 holds x in
// bits 0 to 4 and y in bits 5 to 9.
bool far_square(const uint8_t *teleporter, int *x, int *y, int *map) {
    *x = teleporter[2] & 31;
    *y = (gk_le16(teleporter + 2) >> 5) & 31;
    *map = teleporter[5];
    return true;
}

// Accepts links of category 1 alone and asks for the six bytes that the far square needs.
const uint8_t *teleporter_record(const Tk2Dungeon *d, int link) {
    if (db_of(link) != 1) return nullptr;
    int size = 0;
    const uint8_t *r =
        d && link >= 0 && link < 0xFFFE
            ? tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, &size)
            : nullptr;
    return r && size >= 6 ? r : nullptr;
}

}  // namespace

// The top three bits of the tile choose the rule and the low bits refine it. In the range from
// 0x80 the states 0, 1 and 5 let things pass, so 0x84 blocks and 0x85 does not.
int tk2_v1_wmproject_is_tile_blocked(int v, Tk2BlockResult *out) {
    Tk2BlockResult r{};
    r.valid = 1;
    // Masking makes -1 look like 0xFF, which blocks, so callers that must tell an outside square
    // apart test for it before the call.
    v &= 0xFF;
    if (v < 0x80) {
        r.block_class = 1;
        r.blocks = v < 0x20;
    } else if (v < 0xA0) {
        r.block_class = 2;
        const int state = v & 7;
        r.blocks = !(state == 0 || state == 1 || state == 5);
    } else if (v < 0xC0) {
        r.block_class = 3;
    } else if (v < 0xE0) {
        r.block_class = 5;
        // Either bit 0 or bit 2 is enough to open such a square.
        r.blocks = !(v & 1) && !(v & 4);
    } else {
        r.block_class = 4;
        r.blocks = 1;
    }
    if (out) *out = r;
    return r.blocks;
}

int tk2_v1_wmproject_query_0cee_0897(int x, int y, const Tk2TileArray *t, const Tk2Dungeon *d,
                                     int32_t *out_link, int32_t *out_turn) {
    if (out_link) *out_link = -1;
    if (out_turn) *out_turn = 0;
    const int tile = array_tile(t, x, y);
    if (tile < 0 || (tile >> 5) != 5 || !d) return 0;
    const int h = tile & 31;
    int link = -1;
    // A plain tile array has no list of things, so the link is built from the tile's low five bits
    // and the first category with more records than that number. If none has, link stays -1 and
    // the record lookup fails.
    for (int db = 0; db < 16 && link < 0; ++db)
        if ((int64_t)d->record_count[db] + d->ext_count[db] > h) link = db << 10 | h;
    const uint8_t *r = record_of(d, link);
    if (!r || !has_arrival_actuator(d, link)) return 0;
    if (out_link) *out_link = link;
    if (out_turn) *out_turn = turn_code(r);
    return 1;
}

int tk2_v1_wmproject_query_0cee_0897_dungeon(const Tk2Dungeon *d, int map, int x, int y,
                                             int32_t *out_link, int32_t *out_turn) {
    if (out_link) *out_link = -1;
    if (out_turn) *out_turn = 0;
    const int tile = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    if (tile < 0 || (tile >> 5) != 5) return 0;
    // The dungeon knows the first thing on the square, so no search by category is needed here.
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    const uint8_t *r = record_of(d, first);
    if (!r || !has_arrival_actuator(d, first)) return 0;
    if (out_link) *out_link = first;
    if (out_turn) *out_turn = turn_code(r);
    return 1;
}

int tk2_v1_wmproject_get_teleporter_detail(int x, int y, const Tk2TileArray *t, const Tk2Dungeon *d,
                                           int, const uint8_t *far_tiles, int32_t far_size,
                                           Tk2TeleporterDetail *out) {
    if (out) std::memset(out, 0, sizeof *out);
    int32_t link = -1, turn = 0;
    if (!out || !tk2_v1_wmproject_query_0cee_0897(x, y, t, d, &link, &turn)) return 0;
    const uint8_t *r = teleporter_record(d, link);
    if (!r) return 0;
    // The far array's size arrives in one number, with the width in the low 16 bits and the height
    // in the high 16.
    const Tk2TileArray far{far_tiles, (int16_t)(far_size & 0xFFFF), (int16_t)(far_size >> 16)};
    int fx = 0, fy = 0, fmap = 0;
    far_square(r, &fx, &fy, &fmap);
    if (!far_tiles || far.width <= 0 || far.height <= 0) return 0;
    int32_t far_link = -1, far_turn = 0;
    if (!tk2_v1_wmproject_query_0cee_0897(fx, fy, &far, d, &far_link, &far_turn)) return 0;
    // The original takes the second code from the source square, not from
    // the far one; kept as it is.
    *out = {(uint8_t)(turn - 1), (uint8_t)(turn - 2), (uint8_t)fx, (uint8_t)fy, (uint8_t)fmap};
    return 1;
}

int tk2_v1_wmproject_get_teleporter_detail_dungeon(const Tk2Dungeon *d, int map, int x, int y,
                                                   Tk2TeleporterDetail *out) {
    if (out) std::memset(out, 0, sizeof *out);
    int32_t link = -1, turn = 0;
    if (!out || !tk2_v1_wmproject_query_0cee_0897_dungeon(d, map, x, y, &link, &turn)) return 0;
    const uint8_t *r = teleporter_record(d, link);
    if (!r) return 0;
    int fx = 0, fy = 0, fmap = 0;
    far_square(r, &fx, &fy, &fmap);
    int32_t far_link = -1, far_turn = 0;
    // The far square must pass the same test as the near one, so a teleporter that leads to an
    // ordinary square gives no detail.
    if (!tk2_v1_wmproject_query_0cee_0897_dungeon(d, fmap, fx, fy, &far_link, &far_turn)) return 0;
    *out = {(uint8_t)(turn - 1), (uint8_t)(far_turn - 1), (uint8_t)fx, (uint8_t)fy, (uint8_t)fmap};
    return 1;
}

int tk2_v1_wmproject_is_creature_movable_there(int x, int y, int direction, uint16_t creature,
                                               int size_code, const Tk2TileArray *t,
                                               const Tk2Dungeon *d, int map,
                                               const uint8_t *far_tiles, int32_t far_size,
                                               int32_t *out_link) {
    if (out_link) *out_link = -1;
    // Rejects the empty creature value and size codes from 254 up before any tile is read.
    if (creature == 0xFFFF || size_code >= 254) return 0;
    Tk2TeleporterDetail detail;
    if (tk2_v1_wmproject_get_teleporter_detail(x, y, t, d, map, far_tiles, far_size, &detail) &&
        ((detail.source_turn ^ direction) & 3) == 2) {
        const Tk2TileArray far{far_tiles, (int16_t)(far_size & 0xFFFF), (int16_t)(far_size >> 16)};
        // When the teleporter's turn is opposite to the direction of travel, the square at the far
        // end must be open as well. This adds to the neighbour test below and does not replace it.
        const int tile = array_tile(&far, detail.far_x, detail.far_y);
        if (tile < 0 || tk2_v1_wmproject_is_tile_blocked(tile, nullptr)) return 0;
    }
    const int nx = x + kDx[direction & 3], ny = y + kDy[direction & 3];
    const int tile = array_tile(t, nx, ny);
    // Type 3 tiles, 0x60 to 0x7F, do not block by themselves, so they are refused here separately.
    if (tile < 0 || tk2_v1_wmproject_is_tile_blocked(tile, nullptr) || (tile >> 5) == 3) return 0;
    return 1;
}

// Finds a teleporter that works as a pair with one on a neighbouring square: both must lead to the
// same map and to squares one step apart. Returns the link of the teleporter on the square itself,
// or -1.
int tk2_v1_wmproject_d283(int x, int y, const Tk2D283Callbacks *cb) {
    if (!cb || !cb->tile || !cb->detail || !cb->first_thing || !cb->record_address) return -1;
    const int tile = cb->tile(cb->user, x, y);
    if ((tile >> 5) != 5 || !(tile & 8)) return -1;
    static const int kNx[4] = {1, -1, 0, 0}, kNy[4] = {0, 0, 1, -1};
    Tk2TeleporterDetail near{};
    bool found = false;
    // The first neighbour with a detail settles the matter; if its far square does not fit, the
    // others are not tried.
    for (int i = 0; i < 4 && !found; ++i)
        found = cb->detail(cb->user, x + kNx[i], y + kNy[i], &near) != 0;
    if (!found) return -1;
    const int link = cb->first_thing(cb->user, x, y);
    if (db_of(link) != 1 || link < 0) return -1;
    const uint8_t *r = cb->record_address(cb->user, link);
    if (!r) return -1;
    int fx = 0, fy = 0, fmap = 0;
    far_square(r, &fx, &fy, &fmap);
    // The distance is counted along the axes: far squares 5, 7 and 5, 8 are one apart and pass,
    // while 5, 7 and 6, 8 are two apart and fail.
    if (fmap != near.far_map || std::abs(fx - near.far_x) + std::abs(fy - near.far_y) != 1)
        return -1;
    return link;
}

int tk2_v1_d283_dungeon_tile(void *user, int x, int y) {
    const auto *u = static_cast<const Tk2D283Dungeon *>(user);
    const int t = u ? tk2_v1_dungeon_get_tile_raw(u->dungeon, u->map, x, y) : -1;
    // A failed read becomes tile 0, whose type is not 5, so the pair test turns it down.
    return t < 0 ? 0 : t;
}
int tk2_v1_d283_dungeon_detail(void *user, int x, int y, Tk2TeleporterDetail *out) {
    const auto *u = static_cast<const Tk2D283Dungeon *>(user);
    return u ? tk2_v1_wmproject_get_teleporter_detail_dungeon(u->dungeon, u->map, x, y, out) : 0;
}
int tk2_v1_d283_dungeon_record(void *user, int x, int y) {
    const auto *u = static_cast<const Tk2D283Dungeon *>(user);
    return u ? tk2_v1_dungeon_get_first_thing(u->dungeon, u->map, x, y) : -1;
}
const uint8_t *tk2_v1_d283_dungeon_record_address(void *user, int link) {
    const auto *u = static_cast<const Tk2D283Dungeon *>(user);
    return u ? teleporter_record(u->dungeon, link) : nullptr;
}

int tk2_v1_wmproject_d283_dungeon(const Tk2Dungeon *d, int map, int x, int y) {
    // The map number is checked before it is used as an index into the widths and heights.
    if (!d || map < 0 || map >= d->map_count || x < 0 || y < 0 || x >= d->width[map] ||
        y >= d->height[map])
        return -1;
    // This context lives on the stack, which is enough because the callbacks run only during the
    // call below.
    Tk2D283Dungeon u{d, map};
    const Tk2D283Callbacks cb{tk2_v1_d283_dungeon_tile, tk2_v1_d283_dungeon_detail,
                              tk2_v1_d283_dungeon_record, tk2_v1_d283_dungeon_record_address, &u};
    return tk2_v1_wmproject_d283(x, y, &cb);
}

// Carries a position from one level to another that covers the same place. Both coordinates are
// made absolute with the first level's offsets and then relative to each candidate. With offset 10
// and x 3 the absolute value is 13, so a candidate with offset 12 sees x 1. The position is
// rewritten only on success.
int tk2_v1_wmproject_locate_other_level(const Tk2LevelDescriptor *lv, int count, int map, int,
                                        int32_t *x, int32_t *y, const uint8_t *candidates,
                                        int candidate_count, int start, int32_t *out_next) {
    if (out_next) *out_next = 0;
    if (!lv || !x || !y || map < 0 || map >= count) return -1;
    const int ax = *x + lv[map].x_offset, ay = *y + lv[map].y_offset;
    if (start < 0 || start >= candidate_count) start = 0;
    // Without a candidate list just the given level is tested, so the loop runs once from 0.
    const int n = candidates ? candidate_count : 1;
    for (int i = candidates ? start : 0; i < n; ++i) {
        const int m = candidates ? candidates[i] : map;
        if (candidates && m == 255) break;
        if (m >= count) continue;
        const Tk2LevelDescriptor &l = lv[m];
        const int16_t rx = (int16_t)(ax - l.x_offset), ry = (int16_t)(ay - l.y_offset);
        // A border of one square beyond each edge still counts as inside, so a returned position
        // can be -1.
        if (rx < -1 || rx > l.width_1 + 1 || ry < -1 || ry > l.height_1 + 1) continue;
        if (l.kind == 7 || (l.kind == 5 && l.closed)) continue;
        *x = rx;
        *y = ry;
        // Passing this value back as start continues the search after the level just found; a
        // value past the end starts again from 0.
        if (out_next) *out_next = i + 1;
        return m;
    }
    return -1;
}

int tk2_v1_wmproject_map_3bf83(int x, int y, int, int, int, int, int, int width, int height) {
    return x >= 0 && x < width && y >= 0 && y < height ? 1 : 0;
}

// Looks at the four neighbouring squares for a way to the level one step up or down and returns
// the direction of the first match, or -1. Modes 1 and 2 have the same effect here.
int tk2_v1_wmproject_find_ladder_around_source(const Tk2Dungeon *d, const Tk2GdatLoader *l, int map,
                                               int x, int y, int step, int mode) {
    if (!d || !d->image || map < 0 || map >= d->map_count || x < 0 || y < 0 || x >= d->width[map] ||
        y >= d->height[map] || (step != 1 && step != -1) || mode < 0 || mode > 2)
        return -1;
    for (int dir = 0; dir < 4; ++dir) {
        const int nx = x + kDx[dir], ny = y + kDy[dir];
        if (nx < 0 || ny < 0 || nx >= d->width[map] || ny >= d->height[map]) continue;
        int link = tk2_v1_dungeon_get_first_thing(d, map, nx, ny);
        for (int n = 0; n < 16384 && link >= 0 && link < 0xFFFE; ++n) {
            const int db = db_of(link);
            const uint8_t *r = record_of(d, link);
            // A record of a category above 3 ends the search on this square, even if more things
            // follow in the chain.
            if (db > 3 || !r) break;
            const uint16_t w = tk2_v1_dungeon_read_record_u16(d, r + 2);
            if (db == 3 && (w & 0x7F) == 0x1C) {
                // The low seven bits are the actuator type and the rest is the target map: 0x029C
                // gives type 0x1C and map 5. The map is checked before its level is read.
                const int target = w >> 7;
                if (target < d->map_count && d->level[target] - d->level[map] == step) return dir;
            } else if (db == 2 && (w & 6) == 2) {
                const int kind = w >> 11;
                uint16_t v = 0;
                // For these kinds the game data decides the way: a nonzero value fits step -1 and
                // zero fits step 1. If there is no loader or the query fails, the thing is passed
                // over.
                if ((kind == 7 || (kind == 6 && mode != 0)) && l &&
                    tk2_v1_query_gdat_entry_data_index(l, 9, (w >> 3) & 0xFF, 11, 17, &v) &&
                    (v != 0 ? step == -1 : step == 1))
                    return dir;
            }
            link = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
        }
    }
    return -1;
}

// The data layer offers no way-up-or-down finder of its own: not available.
int tk2_v1_wmproject_find_ladder_around(const Tk2Dungeon *, int, int, int) { return 0; }

int tk2_v1_wmproject_query_0cee_06dc(int x, int y, int (*tile)(void *, int, int), void *user,
                                     int x_step0, int x_step1, int y_step0, int y_step1) {
    if (!tile) return -1;
    // Bit 3 of the tile chooses which pair of steps to take, and that choice is also the base of
    // the result.
    const int i = (tile(user, x, y) & 8) ? 0 : 1;
    const int t = tile(user, x + (i ? x_step1 : x_step0), y + (i ? y_step1 : y_step0));
    // Adding 2 marks a next square under 0x20 or of type 3, so the result 3 means second pair and
    // such a square. A negative tile also counts as under 0x20.
    return t < 0x20 || (t >> 5) == 3 ? i + 2 : i;
}

int tk2_v1_wmproject_attack_door(int state, uint8_t byte2, uint8_t byte3, int strength,
                                 int resistance, int mask_selector, int, int value, int32_t,
                                 Tk2DoorAttackResult *out) {
    Tk2DoorAttackResult r{};
    r.valid = 1;
    r.new_state = state;
    // The selector decides which record byte grants the right to break the door. The tests that
    // follow stop at the first failure, so just one reason is reported.
    const bool breakable = mask_selector ? (byte2 & 0x80) != 0 : (byte3 & 1) != 0;
    if (!breakable)
        r.not_breakable = 1;
    else if (strength < resistance)
        r.too_weak = 1;
    else if (state != 4)
        r.not_closed = 1;
    else {
        r.breaks = 1;
        // With a value of 0 the state goes to 5 at once; otherwise it stays 4 although breaks is
        // set, and the caller has to act on that.
        r.new_state = value == 0 ? 5 : 4;
    }
    if (out) *out = r;
    return r.breaks;
}

int tk2_v1_wmproject_is_rebirth_altar(uint8_t b2, uint8_t type0, uint8_t type1, uint16_t word,
                                      int32_t *out_kind) {
    // The value -1 stands for no altar because 0 is a valid kind. Bit 0 of the first byte selects
    // both the flag to test and the width of the kind: word 0x3500 gives 3 one way and 0x35 the
    // other.
    int kind = -1;
    if (b2 & 1)
        kind = (type1 & 1) ? word >> 12 : -1;
    else
        kind = (type0 & 0x80) ? word >> 8 : -1;
    if (out_kind) *out_kind = kind;
    return kind != -1 ? 1 : 0;
}

int tk2_v1_wmproject_move_12b4_0092(int a, int, int) { return a != 0 ? 1 : 0; }

int tk2_v1_wmproject_move_12b4_00af(int up, int, int, int, int, int, int, int direction,
                                    int32_t *out_level_change, int32_t *out_direction) {
    if (out_level_change) *out_level_change = up ? -1 : 1;
    if (out_direction) *out_direction = direction & 3;
    return 1;
}

// Picks two of the four places from the sum of the two directions and keeps those that are
// occupied. With both at 1 the sum is 2, so places 0 and 1 are looked at.
int tk2_v1_wmproject_move_12b4_023f(int, int, int c, int e, const int positions[4],
                                    const uint8_t bytes[4], const uint8_t flags[4],
                                    int32_t out_kept[2]) {
    if (out_kept) out_kept[0] = out_kept[1] = -1;
    if (!positions || !bytes || !flags) return 0;
    const int first = ((e + c) & 3) ^ 2, second = (e + c - 1) & 3;
    const int indices[2] = {first, second};
    int kept = 0;
    for (int i = 0; i < (first == second ? 1 : 2); ++i) {
        const int at = indices[i];
        if (positions[at] < 4 && flags[at]) {
            // Kept entries are packed from slot 0, with the position in the low byte: position 2
            // and byte 7 give 0x0702. Slots that are not filled stay -1.
            if (out_kept) out_kept[kept] = positions[at] | bytes[at] << 8;
            ++kept;
        }
    }
    return kept > 0 ? 1 : 0;
}
