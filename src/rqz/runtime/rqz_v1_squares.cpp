/*
 * Reads and edits the dungeon's data block in place. A square's flag bit leads through the column
 * table to a slot in the first-thing table, the slot holds a thing, and each thing's record starts
 * with a link to the next. Moving a thing must keep the flag, the slots and the column counts in
 * step, so a move works on all three and restores the data if a step fails. The functions ending
 * in _default use the process-wide current dungeon and level. The later functions search a hashed
 * pool in the type 11 records and turn its entries into squares and actuators.
 */
#include "rqz/runtime/rqz_v1_squares.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

// Both tables are indexed by direction: 0 lowers y, 1 raises x, 2 raises y and 3 lowers x.
constexpr int kEastStep[4] = {0, 1, 0, -1};
constexpr int kNorthStep[4] = {-1, 0, 1, 0};

struct DoorInfo {
    uint16_t attributes;
    uint16_t defence;
};
constexpr DoorInfo RQZ_doorInfo[4] = {{3, 110}, {0, 42}, {0, 230}, {5, 255}};

// The gate for code that reads the byte layout. It tests for null itself, so callers may pass any
// pointer they were given, and the map count bound keeps indexes into the per-map arrays in range.
bool byte_layout(const RqzV1Dungeon *d) {
    return d && d->data && d->layout == RQZ_DUNGEON_LAYOUT_BYTES && d->map_count >= 1 &&
           d->map_count <= RQZ_DUNGEON_MAX_MAPS;
}

bool inside(const RqzV1Dungeon *d, int map, int x, int y) {
    return map >= 0 && map < d->map_count && x >= 0 && y >= 0 && x < d->width[map] && y < d->height[map];
}

// The map's squares fit the data as a whole.
bool block_fits(const RqzV1Dungeon *d, int map) {
    if (map < 0 || map >= d->map_count || d->width[map] < 1 || d->height[map] < 1 || d->square_offset[map] < 0) {
        return false;
    }
    // Counts the whole columns that fit in the remaining bytes: 100 bytes at height 8 hold 12
    // columns, so a width of 13 is refused.
    return (int64_t)(d->data_size - d->square_offset[map]) / d->height[map] >= d->width[map];
}

// Squares are stored column by column: at height 10, x 2 and y 3 is byte 23 of the map. There is
// no bounds test, so inside and block_fits have to hold first.
uint8_t square_byte(const RqzV1Dungeon *d, int map, int x, int y) {
    return d->data[d->square_offset[map] + (int64_t)x * d->height[map] + y];
}

uint8_t *square_ptr(RqzV1Dungeon *d, int map, int x, int y) {
    return d->data + d->square_offset[map] + (int64_t)x * d->height[map] + y;
}

int64_t total_columns(const RqzV1Dungeon *d) {
    int64_t n = 0;
    for (int m = 0; m < d->map_count; ++m) n += d->width[m];
    return n;
}

// Byte offset of column `column` (counted over every map) in the column
// table, or -1 outside the table or the data.
int64_t column_entry_offset(const RqzV1Dungeon *d, int64_t column) {
    if (column < 0 || column >= total_columns(d)) return -1;
    // The table follows the header and 16 bytes per map, with two bytes per column. With 3 maps,
    // column 5 lies 48 + 10 = 58 bytes after the header.
    const int64_t at = RQZ_DUNGEON_HEADER_SIZE + 16 * (int64_t)d->map_count + 2 * column;
    return at + 2 <= d->data_size ? at : -1;
}

// Counts the columns of the maps before this one, which is the number of its own first column in
// the table.
int64_t first_column_of(const RqzV1Dungeon *d, int map) {
    int64_t n = 0;
    for (int m = 0; m < map; ++m) n += d->width[m];
    return n;
}

bool first_thing_table_fits(const RqzV1Dungeon *d) {
    return d->first_thing_offset >= 0 && d->first_thing_count >= 0 &&
           d->first_thing_offset + 2 * (int64_t)d->first_thing_count <= d->data_size;
}

uint16_t first_thing_entry(const RqzV1Dungeon *d, int slot) {
    return gk_le16(d->data + d->first_thing_offset + 2 * (int64_t)slot);
}

void set_first_thing_entry(RqzV1Dungeon *d, int slot, uint16_t value) {
    gk_put_le16(d->data + d->first_thing_offset + 2 * (int64_t)slot, value);
}

// The slot of a square: its column's entry plus the thing-bearing squares
// above it. -1 when anything is out of range.
int slot_of(const RqzV1Dungeon *d, int map, int x, int y) {
    if (!byte_layout(d) || !inside(d, map, x, y) || !block_fits(d, map)) return -1;
    const int64_t at = column_entry_offset(d, first_column_of(d, map) + x);
    if (at < 0) return -1;
    // If the column's entry is 40 and two of the rows above y are flagged, the slot is 42. The
    // square's own flag plays no part, so for an unflagged square this is the place where its
    // entry would have to be inserted.
    int slot = gk_le16(d->data + at);
    for (int row = 0; row < y; ++row) slot += (square_byte(d, map, x, row) >> 4) & 1;
    return slot;
}

// Also serves as a bound for list walks, since a list without a loop cannot be longer than the
// number of records. A negative count makes the total unusable and gives -1.
int64_t total_records(const RqzV1Dungeon *d) {
    int64_t n = 0;
    for (int t = 0; t < 16; ++t) {
        if (d->thing_count[t] < 0) return -1;
        n += d->thing_count[t];
    }
    return n;
}

// The link is set to the end marker because RQZ_THING_NONE in that place marks a record as unused;
// the caller must get one that no longer looks free.
void clear_record(uint8_t *record, int size) {
    std::memset(record, 0, (size_t)size);
    gk_put_le16(record, RQZ_THING_END);
}

}  // namespace

// Right is the next direction clockwise, and negative steps go back or left. Facing 1 from (5, 5),
// two forward and one right gives (7, 6). The position comes in by value, so the outputs may be
// the caller's own x and y.
int rqz_v1_dungeon_f0150_get_relative_location_pc34(int direction, int forward, int right, int x, int y, int *out_x,
                                                    int *out_y) {
    if (direction < 0 || direction > 3 || !out_x || !out_y) return -1;
    const int r = (direction + 1) & 3;
    *out_x = x + kEastStep[direction] * forward + kEastStep[r] * right;
    *out_y = y + kNorthStep[direction] * forward + kNorthStep[r] * right;
    return 0;
}

// Returns -1 for a dungeon or map that cannot be read, and a square byte for any position
// otherwise, so callers can probe over the edge without testing first.
int rqz_v1_dungeon_f0151_get_square_pc34(const RqzV1Dungeon *dungeon, int map, int x, int y) {
    if (!byte_layout(dungeon) || !block_fits(dungeon, map)) return -1;
    const int w = dungeon->width[map], h = dungeon->height[map];
    if (x >= 0 && y >= 0 && x < w && y < h) return square_byte(dungeon, map, x, y);
    // Just outside the map: a wall, with the bit of the side it faces set
    // when the edge square beside it is a corridor.
    auto corridor = [&](int cx, int cy) { return (square_byte(dungeon, map, cx, cy) >> 5) == 1; };
    // The side bits 4, 1, 2 and 8 all lie below bit 5, so the type in the top three bits remains
    // 0.
    if (x == -1 && y >= 0 && y < h) return corridor(0, y) ? 4 : 0;
    if (x == w && y >= 0 && y < h) return corridor(w - 1, y) ? 1 : 0;
    if (y == -1 && x >= 0 && x < w) return corridor(x, 0) ? 2 : 0;
    if (y == h && x >= 0 && x < w) return corridor(x, h - 1) ? 8 : 0;
    // Corners and squares further out have no edge square beside them and get no side bit.
    return 0;
}

int rqz_v1_dungeon_f0152_get_relative_square_pc34(const RqzV1Dungeon *dungeon, int map, int direction, int forward,
                                                  int right, int x, int y) {
    int tx = 0, ty = 0;
    if (rqz_v1_dungeon_f0150_get_relative_location_pc34(direction, forward, right, x, y, &tx, &ty) != 0) return -1;
    return rqz_v1_dungeon_f0151_get_square_pc34(dungeon, map, tx, ty);
}

int rqz_v1_dungeon_f0153_get_relative_square_type_pc34(const RqzV1Dungeon *dungeon, int map, int direction,
                                                       int forward, int right, int x, int y) {
    const int square = rqz_v1_dungeon_f0152_get_relative_square_pc34(dungeon, map, direction, forward, right, x, y);
    return square < 0 ? -1 : square >> 5;
}

// The layouts keep the type in different bits. A value of 0x45 is type 5 in the wide layout, from
// the low five bits, and type 2 in the byte layout, from the top three.
int rqz_v1_dungeon_get_square_type(const RqzV1Dungeon *dungeon, int map, int x, int y) {
    const int value = rqz_v1_dungeon_get_raw_square(dungeon, map, x, y);
    if (value < 0) return -1;
    return dungeon->layout == RQZ_DUNGEON_LAYOUT_WIDE ? (value & 0xFF) & 31 : value >> 5;
}

// Bit 3 of the square gives the axis, and one neighbour on it decides the end. If that neighbour
// is of type 0 or 3 the opposite direction is returned, without looking at the square there.
// Stairs on the map's edge work too, since a probe outside the map yields type 0.
int rqz_v1_dungeon_f0155_get_stairs_exit_direction_pc34(const RqzV1Dungeon *dungeon, int map, int x, int y) {
    const int square = rqz_v1_dungeon_f0151_get_square_pc34(dungeon, map, x, y);
    if (square < 0) return -1;
    const bool north_south = (square & 8) != 0;
    const int probe = north_south ? rqz_v1_dungeon_f0151_get_square_pc34(dungeon, map, x, y - 1)
                                  : rqz_v1_dungeon_f0151_get_square_pc34(dungeon, map, x + 1, y);
    if (probe < 0) return -1;
    const int element = probe >> 5;
    const bool blocked = element == 0 || element == 3;
    return north_south ? (blocked ? 2 : 0) : (blocked ? 3 : 1);
}

// Finds the map at the new depth that covers the same absolute position. With x 4 on a map with
// origin 10 the absolute column is 14, which is x 2 on a map with origin 12. The first matching
// map wins, and x and y are changed on success alone.
int rqz_v1_dungeon_f0154_get_location_after_level_change_pc34(const RqzV1Dungeon *dungeon, int map, int delta, int *x,
                                                              int *y) {
    if (!dungeon || !dungeon->data || !x || !y || map < 0 || map >= dungeon->map_count ||
        map >= RQZ_DUNGEON_MAX_MAPS) {
        return -1;
    }
    const int depth = dungeon->depth[map] + delta;
    const int ax = dungeon->origin_x[map] + *x, ay = dungeon->origin_y[map] + *y;
    for (int m = 0; m < dungeon->map_count; ++m) {
        if (dungeon->width[m] < 1 || dungeon->height[m] < 1 || dungeon->depth[m] != depth) continue;
        if (ax >= dungeon->origin_x[m] && ax < dungeon->origin_x[m] + dungeon->width[m] &&
            ay >= dungeon->origin_y[m] && ay < dungeon->origin_y[m] + dungeon->height[m]) {
            *x = ax - dungeon->origin_x[m];
            *y = ay - dungeon->origin_y[m];
            return m;
        }
    }
    return -1;
}

int rqz_v1_dungeon_get_wall_ornament_index(const RqzV1Dungeon *dungeon, int map, int index, int *out) {
    if (!out) return 0;
    *out = 0;
    if (!byte_layout(dungeon) || map < 0 || map >= dungeon->map_count || index < 0 ||
        index >= dungeon->wall_ornament_count[map] || index >= 16 || dungeon->width[map] < 1 ||
        dungeon->width[map] > 32 || dungeon->height[map] < 1 || dungeon->height[map] > 32 ||
        dungeon->creature_type_count[map] > 16) {
        return 0;
    }
    // The ornament bytes follow the squares and the creature types. For a 10 by 8 map with 3
    // creature types, index 2 is 80 + 3 + 2 = 85 bytes after the square offset.
    const int64_t at = (int64_t)dungeon->square_offset[map] + (int64_t)dungeon->width[map] * dungeon->height[map] +
                       dungeon->creature_type_count[map] + index;
    if (at < 0 || at >= dungeon->data_size) return 0;
    *out = dungeon->data[at];
    return 1;
}

// The wide layout takes ten bits straight from the square value. The byte layout goes through the
// slot and returns the full 16-bit thing, which can itself be an end marker, so callers test for a
// value above 0xFFFD as well as for -1.
int rqz_v1_dungeon_get_first_thing(const RqzV1Dungeon *dungeon, int map, int x, int y) {
    if (dungeon && dungeon->layout == RQZ_DUNGEON_LAYOUT_WIDE) {
        const int value = rqz_v1_dungeon_get_raw_square(dungeon, map, x, y);
        return value < 0 ? -1 : (value >> 5) & 0x3FF;
    }
    if (!byte_layout(dungeon) || !inside(dungeon, map, x, y) || !block_fits(dungeon, map)) return -1;
    if (!(square_byte(dungeon, map, x, y) & 0x10) || !first_thing_table_fits(dungeon)) return -1;
    const int slot = slot_of(dungeon, map, x, y);
    if (slot < 0 || slot >= dungeon->first_thing_count) return -1;
    return first_thing_entry(dungeon, slot);
}

// The low ten bits are the index and the next four the type: 0x1403 is type 5, number 3. The top
// two bits do not matter here. The pointer leads into the dungeon's own data, so it must not be
// freed and writing through it changes the dungeon.
uint8_t *rqz_v1_dungeon_get_thing_record(const RqzV1Dungeon *dungeon, uint16_t thing, int *type, int *index,
                                         int *size) {
    // The outputs get their failure values first, so they are defined on each return path.
    if (type) *type = -1;
    if (index) *index = -1;
    if (size) *size = 0;
    if (!dungeon || !dungeon->data || thing > 0xFFFD) return nullptr;
    const int t = (thing >> 10) & 15, i = thing & 0x3FF;
    const int record = rqz_v1_thing_record_size(t);
    if (t == 12 || t == 13 || record == 0 || i >= dungeon->thing_count[t] || dungeon->thing_offset[t] < 0) {
        return nullptr;
    }
    const int64_t at = dungeon->thing_offset[t] + (int64_t)i * record;
    if (at + record > dungeon->data_size) return nullptr;
    if (type) *type = t;
    if (index) *index = i;
    if (size) *size = record;
    return dungeon->data + at;
}

// The link is the first word of a record. A thing without a valid record yields the end marker, so
// walks stop there rather than run on.
uint16_t rqz_v1_dungeon_f0159_get_next_thing_pc34(const RqzV1Dungeon *dungeon, uint16_t thing) {
    if (!byte_layout(dungeon)) return RQZ_THING_END;
    const uint8_t *record = rqz_v1_dungeon_get_thing_record(dungeon, thing, nullptr, nullptr, nullptr);
    return record ? gk_le16(record) : (uint16_t)RQZ_THING_END;
}

// Skips the things of types 0 to 3 at the front of a list and returns the first of type 4 or
// higher, or the end marker if there is none.
uint16_t rqz_v1_dungeon_f0162_get_square_first_object_pc34(const RqzV1Dungeon *dungeon, int map, int x, int y) {
    const int64_t bound = dungeon ? total_records(dungeon) : -1;
    if (bound <= 0 || bound > 0x7FFF) return RQZ_THING_END;
    const int head = rqz_v1_dungeon_get_first_thing(dungeon, map, x, y);
    if (head < 0) return RQZ_THING_END;
    uint16_t thing = (uint16_t)head;
    for (int64_t step = 0; step < bound && thing <= 0xFFFD; ++step) {
        if (((thing >> 10) & 15) >= 4) return thing;
        thing = rqz_v1_dungeon_f0159_get_next_thing_pc34(dungeon, thing);
    }
    return RQZ_THING_END;
}

// Returns a cleared record of the wanted type, or RQZ_THING_NONE. Bit 15 of type lifts the reserve
// on junk and is accepted with type 10 alone: 0x800A may use every junk record, while with 20
// records a plain 10 looks at the first 17.
uint16_t rqz_v1_dungeon_f0166_get_unused_thing_pc34(RqzV1Dungeon *dungeon, int type, RqzV1ReclaimThing reclaim,
                                                    void *user) {
    const bool all_junk = (type & 0x8000) != 0;
    const int t = type & ~0x8000;
    if (!byte_layout(dungeon) || type < 0 || t > 15 || (all_junk && t != 10)) return RQZ_THING_NONE;
    const int record = rqz_v1_thing_record_size(t);
    int count = dungeon->thing_count[t];
    if (count <= 0 || record == 0 || dungeon->thing_offset[t] < 0) return RQZ_THING_NONE;
    // The last three junk records stay for the rules that must always find
    // one (kept as the original does).
    if (t == 10 && !all_junk) {
        if (count < 4) return RQZ_THING_NONE;
        count -= 3;
    }
    for (int i = 0; i < count; ++i) {
        const int64_t at = dungeon->thing_offset[t] + (int64_t)i * record;
        if (at + record > dungeon->data_size) return RQZ_THING_NONE;
        // A free record is recognised by RQZ_THING_NONE in its link. Junk record 2 is returned as
        // 10 << 10 | 2 = 0x2802, with the two top bits clear.
        if (gk_le16(dungeon->data + at) == RQZ_THING_NONE) {
            clear_record(dungeon->data + at, record);
            return (uint16_t)((t << 10) | i);
        }
    }
    if (!reclaim) return RQZ_THING_NONE;
    // With no free record the caller's function may give one up. Its answer is checked like any
    // other thing and then wiped, link included, so the thing must already be off its list or that
    // list would be cut short.
    const uint16_t again = reclaim(t, user);
    int got_type = -1, got_size = 0;
    uint8_t *rec = again == RQZ_THING_NONE
                       ? nullptr
                       : rqz_v1_dungeon_get_thing_record(dungeon, again, &got_type, nullptr, &got_size);
    if (!rec || got_type != t || got_size != record) return RQZ_THING_NONE;
    clear_record(rec, record);
    return again;
}

// With require_things set, an unflagged square gives -1. Without it the result is the slot where a
// first entry would go, and the insertion needs both answers to tell the two cases apart.
int rqz_dungeon_square_list_slot(const RqzV1Dungeon *dungeon, int x, int y, int require_things) {
    const int map = rqz_v1_dungeon_get_current_level();
    if (!byte_layout(dungeon) || !inside(dungeon, map, x, y) || !block_fits(dungeon, map)) return -1;
    if (require_things && !(square_byte(dungeon, map, x, y) & 0x10)) return -1;
    return slot_of(dungeon, map, x, y);
}

int rqz_dungeon_adjust_column_counts(RqzV1Dungeon *dungeon, int x, int delta) {
    const int map = rqz_v1_dungeon_get_current_level();
    if (!byte_layout(dungeon) || map < 0 || map >= dungeon->map_count || x < 0 || x >= dungeon->width[map]) return -1;
    const int64_t total = total_columns(dungeon);
    // Entries are running totals over all maps, so a change in one column shifts those after it to
    // the end of the dungeon, but not its own. With entries 0, 2, 5 an added square in column 0
    // gives 0, 3, 6. A failure midway leaves earlier entries changed, which the move undoes from
    // its copy.
    for (int64_t c = first_column_of(dungeon, map) + x + 1; c < total; ++c) {
        const int64_t at = column_entry_offset(dungeon, c);
        if (at < 0) return -1;
        const int64_t value = (int64_t)gk_le16(dungeon->data + at) + delta;
        if (value < 0 || value > 0xFFFF) return -1;
        gk_put_le16(dungeon->data + at, (uint16_t)value);
    }
    return 0;
}

namespace {

// Takes a thing off a square of the current level. A result of -2 can come after bytes have been
// changed, so it has to run under the copy held by rqz_dungeon_move_thing_default.
int remove_thing(RqzV1Dungeon *d, uint16_t thing, int x, int y) {
    const int slot = rqz_dungeon_square_list_slot(d, x, y, 1);
    if (slot < 0 || slot >= d->first_thing_count) return -2;
    uint16_t previous = RQZ_THING_NONE, current = first_thing_entry(d, slot);
    for (int step = 0;; ++step) {
        if (current > 0xFFFD || step >= d->first_thing_count) return -2;
        int size = 0;
        uint8_t *record = rqz_v1_dungeon_get_thing_record(d, current, nullptr, nullptr, &size);
        if (!record || size < 2) return -2;
        // The two top bits are masked on both sides, so 0x4403 in the list matches 0x0403 in the
        // request.
        if ((current & 0x3FFF) == (thing & 0x3FFF)) {
            const uint16_t next = gk_le16(record);
            // There are three cases: a thing inside the list is bypassed, a head with a successor
            // hands over its slot, and the last thing takes the slot away with it. The previous
            // record was already found valid one step earlier.
            if (previous != RQZ_THING_NONE) {
                gk_put_le16(rqz_v1_dungeon_get_thing_record(d, previous, nullptr, nullptr, nullptr), next);
            } else if (next <= 0xFFFD) {
                set_first_thing_entry(d, slot, next);
            } else {
                // Closes the gap so that the slots of later squares match their new counts: A, B,
                // C, none without B becomes A, C, none, none. The flag and the column totals must
                // follow, or lookups after this square would be off by one.
                for (int s = slot; s + 1 < d->first_thing_count; ++s) set_first_thing_entry(d, s, first_thing_entry(d, s + 1));
                set_first_thing_entry(d, d->first_thing_count - 1, RQZ_THING_NONE);
                *square_ptr(d, rqz_v1_dungeon_get_current_level(), x, y) &= (uint8_t)~0x10;
                if (rqz_dungeon_adjust_column_counts(d, x, -1) != 0) return -2;
            }
            gk_put_le16(record, RQZ_THING_END);
            return 0;
        }
        previous = current;
        current = gk_le16(record);
    }
}

// Adds a thing at the tail of a square's list. It can fail after writing, so like the removal it
// depends on the caller's copy.
int insert_thing(RqzV1Dungeon *d, uint16_t thing, int x, int y) {
    const int at = rqz_dungeon_square_list_slot(d, x, y, 0);
    const int existing = rqz_dungeon_square_list_slot(d, x, y, 1);
    uint8_t *record = rqz_v1_dungeon_get_thing_record(d, thing, nullptr, nullptr, nullptr);
    if (at < 0 || at > d->first_thing_count || !record) return -1;
    // The thing becomes the tail, so any old link must go before it is attached.
    gk_put_le16(record, RQZ_THING_END);
    const int count = d->first_thing_count;
    if (existing < 0) {
        // The shift pushes the last entry out of the table, so that entry must be unused;
        // otherwise another square would lose its list.
        if (at >= count || first_thing_entry(d, count - 1) != RQZ_THING_NONE) return -1;
        // Runs from the top down so that each entry is copied before it is overwritten.
        for (int s = count - 1; s > at; --s) set_first_thing_entry(d, s, first_thing_entry(d, s - 1));
        set_first_thing_entry(d, at, thing);
        *square_ptr(d, rqz_v1_dungeon_get_current_level(), x, y) |= 0x10;
        return rqz_dungeon_adjust_column_counts(d, x, +1) == 0 ? 0 : -1;
    }
    if (existing >= count) return -1;
    uint16_t current = first_thing_entry(d, existing);
    // A list the rules emptied without giving its entry back (0xFFFE) takes
    // the thing as its head.
    if (current == RQZ_THING_END) {
        set_first_thing_entry(d, existing, thing);
        return 0;
    }
    // Looks for the record whose link is the end marker and hangs the thing there. The bound stops
    // a looping list, and a link of RQZ_THING_NONE is refused because it belongs to a free record.
    for (int step = 0; step <= count; ++step) {
        if (current > 0xFFFD) return -1;
        uint8_t *r = rqz_v1_dungeon_get_thing_record(d, current, nullptr, nullptr, nullptr);
        if (!r) return -1;
        const uint16_t next = gk_le16(r);
        if (next == RQZ_THING_END) {
            gk_put_le16(r, thing);
            return 0;
        }
        if (next == RQZ_THING_NONE) return -1;
        current = next;
    }
    return -1;
}

}  // namespace

// Moves a thing on the current level. A negative from_x skips the removal and a negative to_x
// skips the insertion, so the same function also places and takes away. It returns 0 on success;
// after a failed removal or insertion the data is as it was before the call.
int rqz_dungeon_move_thing_default(uint16_t thing, int from_x, int from_y, int to_x, int to_y) {
    RqzV1Dungeon *d = rqz_v1_dungeon_get_current_mutable();
    if (thing > 0xFFFD || !byte_layout(d) || !first_thing_table_fits(d)) return -1;
    // A move to the same square does nothing, which also keeps the thing's place in the list
    // instead of sending it to the tail.
    if (from_x >= 0 && from_x == to_x && from_y == to_y) return 0;
    // The bytes to restore on failure, in scratch kept for the process (one
    // dungeon is current at a time): group moves happen many times a tick.
    static uint8_t *copy = nullptr;
    static int64_t capacity = 0;
    if (d->data_size > capacity) {
        uint8_t *grown = static_cast<uint8_t *>(std::realloc(copy, (size_t)d->data_size));
        if (!grown) return -1;
        copy = grown;
        capacity = d->data_size;
    }
    std::memcpy(copy, d->data, (size_t)d->data_size);
    int rc = 0;
    if (from_x >= 0) rc = remove_thing(d, thing, from_x, from_y);
    if (rc == 0 && to_x >= 0) rc = insert_thing(d, thing, to_x, to_y);
    if (rc != 0) std::memcpy(d->data, copy, (size_t)d->data_size);
    return rc;
}

// The move works on the current level, so a change of level is made in two halves with the level
// switched between them. The caller's level is set again at the end, whether the move worked or
// not.
int rqz_dungeon_move_thing_between_levels_default(uint16_t thing, int from_map, int from_x, int from_y, int to_map,
                                                  int to_x, int to_y) {
    if (from_map < 0 || to_map < 0) return -1;
    const int saved = rqz_v1_dungeon_get_current_level();
    int rc;
    if (from_map == to_map) {
        rqz_v1_dungeon_set_current_level(from_map);
        rc = rqz_dungeon_move_thing_default(thing, from_x, from_y, to_x, to_y);
    } else {
        rqz_v1_dungeon_set_current_level(from_map);
        rc = rqz_dungeon_move_thing_default(thing, from_x, from_y, -1, -1);
        if (rc == 0) {
            rqz_v1_dungeon_set_current_level(to_map);
            rc = rqz_dungeon_move_thing_default(thing, -1, -1, to_x, to_y);
            // The removal already succeeded and has its own copy behind it, so a failed insertion
            // must be answered by putting the thing back by hand. It goes in at the tail of its
            // old list.
            if (rc != 0) {
                rqz_v1_dungeon_set_current_level(from_map);
                rqz_dungeon_move_thing_default(thing, -1, -1, from_x, from_y);
            }
        }
    }
    rqz_v1_dungeon_set_current_level(saved);
    return rc;
}

uint16_t rqz_dungeon_get_first_thing_default(int x, int y) {
    const RqzV1Dungeon *d = rqz_v1_dungeon_get_current();
    if (!byte_layout(d)) return RQZ_THING_END;
    const int head = rqz_v1_dungeon_get_first_thing(d, rqz_v1_dungeon_get_current_level(), x, y);
    return head < 0 ? (uint16_t)RQZ_THING_END : (uint16_t)head;
}

uint16_t rqz_dungeon_get_next_thing_default(uint16_t thing) {
    return rqz_v1_dungeon_f0159_get_next_thing_pc34(rqz_v1_dungeon_get_current(), thing);
}

// The last valid offset is size - 2, so an 8-byte record can be read up to offset 6. Failure
// returns 0, which a caller cannot tell from a stored 0.
uint16_t rqz_dungeon_thing_data_u16_default(uint16_t thing, int offset) {
    int size = 0;
    const uint8_t *r = rqz_v1_dungeon_get_thing_record(rqz_v1_dungeon_get_current(), thing, nullptr, nullptr, &size);
    if (!r || offset < 0 || offset > size - 2) return 0;
    return gk_le16(r + offset);
}

// Walks a list through the caller's functions, so it works without knowing the dungeon. Without
// next_thing the head alone is examined.
uint16_t rqz_dungeon_get_group(RqzV1FirstThingFn first_thing, RqzV1NextThingFn next_thing, int x, int y) {
    if (!first_thing) return RQZ_THING_END;
    uint16_t thing = first_thing(x, y);
    // Lists are bounded by the 1,024 records a type can hold, times 16.
    for (int step = 0; step < 16 * 1024 && thing <= 0xFFFD; ++step) {
        if (((thing >> 10) & 15) == 4) return thing;
        if (!next_thing) return RQZ_THING_END;
        thing = next_thing(thing);
    }
    return RQZ_THING_END;
}

namespace {

// The type 11 records seen as one array of 32-bit words, 64 to a record. The words field is the
// pool's length and available is the reach of the data from its start, which may be larger.
struct Pool {
    const uint8_t *base;
    int64_t words;      // W
    int64_t available;  // whole 32-bit words inside the data
};

bool pool_of(const RqzV1Dungeon *d, Pool *p) {
    if (!d || !d->data || d->thing_count[11] < 1 || d->thing_offset[11] < 0) return false;
    const int64_t bytes = (int64_t)d->thing_count[11] * RQZ_DUNGEON_POOL_RECORD_SIZE;
    if (d->thing_offset[11] + bytes > d->data_size) return false;
    p->base = d->data + d->thing_offset[11];
    p->words = 64 * (int64_t)d->thing_count[11];
    p->available = (d->data_size - d->thing_offset[11]) / 4;
    return true;
}

// Tests against the data and not against the pool's length; callers that need the tighter limit
// compare with words themselves.
bool word_at(const Pool &p, int64_t i, uint32_t *out) {
    if (i < 0 || i >= p.available) return false;
    *out = gk_le32(p.base + 4 * i);
    return true;
}

}  // namespace

int rqz_v1_dungeon_expool_locate_record(const RqzV1Dungeon *dungeon, uint32_t key, const uint8_t **data,
                                        int32_t *size) {
    if (data) *data = nullptr;
    if (size) *size = 0;
    Pool p{};
    if (!pool_of(dungeon, &p)) return 0;
    // The product wraps at 32 bits. Its top five bits choose one of the words 32 to 63, and the
    // next six are kept for a second table. Key 1 gives 0xBB40E62D: word 32 + 23 = 55, and entry
    // 26 if a second table is used.
    const uint32_t h = key * 0xBB40E62Du;
    uint32_t c = 0;
    if (!word_at(p, 32 + (h >> 27), &c)) return 0;
    // A set top bit means the word is the start of a 64-entry table rather than the first node of
    // a chain.
    if (c & 0x80000000u) {
        const int64_t index = (int64_t)(c & 0x7FFFFFFFu) + ((h >> 21) & 63);
        if (index >= p.words || !word_at(p, index, &c)) return 0;
    }
    if (c == 0) return 0;
    int64_t node = (int32_t)c;
    // Each node is a link, a key and then the payload. The step limit ends a chain that loops, and
    // a link of zero is its regular end.
    for (int64_t step = 0; step < p.words; ++step) {
        if (node < 0 || node + 2 > p.words) return 0;
        uint32_t node_key = 0;
        if (!word_at(p, node + 1, &node_key)) node_key = 0;
        if (node_key == key) {
            // Pages are 64 words long and share one record length, kept in the upper half of the
            // page's first word. Node 130 belongs to page 128. The length counts the link and key
            // too, so 6 words leave (6 - 2) * 4 = 16 payload bytes.
            const int64_t page = node & ~(int64_t)63;
            if (page >= p.words) return 0;
            const int64_t length = gk_le16(p.base + 4 * page + 2);
            if (length < 2 || node + length > p.words || node + length > p.available) return 0;
            if (data) *data = p.base + 4 * (node + 2);
            if (size) *size = (int32_t)((length - 2) * 4);
            return 1;
        }
        uint32_t link = 0;
        if (!word_at(p, node, &link) || link == 0) return 0;
        node = (int32_t)link;
    }
    return 0;
}

int rqz_v1_dungeon_read_le16_at_db11_offset(const RqzV1Dungeon *dungeon, int offset) {
    if (!dungeon || !dungeon->data || offset < 0 || dungeon->thing_offset[11] < 0) return 0;
    const int64_t at = (int64_t)dungeon->thing_offset[11] + offset;
    return at + 2 <= dungeon->data_size ? gk_le16(dungeon->data + at) : 0;
}

// The same search with its arguments in the order of the skin cache's lookup, the dungeon standing
// where that has its context.
int rqz_v1_dungeon_skin_cache_record_lookup(uint32_t key, const uint8_t **data, int32_t *size,
                                            const RqzV1Dungeon *dungeon) {
    return rqz_v1_dungeon_expool_locate_record(dungeon, key, data, size);
}

// Unpacks y, x, map and direction from the low bits upwards: 0x10C43 is y 3, x 2, map 3, direction
// 1. The fields are filled in even when the result is 0, which says that the square is not on that
// map.
int rqz_v1_dungeon_decode_dsa_filter_location(const RqzV1Dungeon *dungeon, uint32_t word, int per_level,
                                              RqzV1DsaLocation *location) {
    if (!dungeon || !location) return 0;
    location->y = (int32_t)(word & 31);
    location->x = (int32_t)((word >> 5) & 31);
    location->map = (int32_t)((word >> 10) & 63);
    location->direction = (int32_t)((word >> 16) & 3);
    location->bit18 = per_level ? (int32_t)((word >> 18) & 1) : 0;
    location->bits19_23 = per_level ? (int32_t)((word >> 19) & 31) : 0;
    location->actuator = RQZ_THING_NONE;
    return inside(dungeon, location->map, location->x, location->y) ? 1 : 0;
}

int rqz_v1_dungeon_find_dsa_filter_actuator(const RqzV1Dungeon *dungeon, RqzV1DsaLocation *location) {
    if (!dungeon || !location) return 0;
    const int head = rqz_v1_dungeon_get_first_thing(dungeon, location->map, location->x, location->y);
    const int64_t bound = total_records(dungeon);
    if (head < 0 || bound <= 0) return 0;
    uint16_t thing = (uint16_t)head;
    for (int64_t step = 0; step < bound && thing != RQZ_THING_END; ++step) {
        int type = -1, size = 0;
        const uint8_t *r = rqz_v1_dungeon_get_thing_record(dungeon, thing, &type, nullptr, &size);
        if (!r || size < 4) return 0;
        // The low seven bits of the second word hold the actuator's kind, so the bits above do not
        // disturb the match: 0x01AF still gives 47.
        if (type == 3 && (gk_le16(r + 2) & 127) == 47) {
            location->actuator = thing;
            return 1;
        }
        thing = gk_le16(r);
    }
    return 0;
}

namespace {

// Three results matter here: -1 for no usable pool record, 0 for a record that does not lead to an
// actuator, and 1 for success. The per-level search needs the first two kept apart.
int resolve_with_key(const RqzV1Dungeon *d, uint32_t key, int per_level, RqzV1DsaLocation *location) {
    const uint8_t *payload = nullptr;
    int32_t size = 0;
    if (!rqz_v1_dungeon_expool_locate_record(d, key, &payload, &size) || size < 4) return -1;
    if (!rqz_v1_dungeon_decode_dsa_filter_location(d, gk_le32(payload), per_level, location)) return 0;
    return rqz_v1_dungeon_find_dsa_filter_actuator(d, location);
}

}  // namespace

int rqz_v1_dungeon_resolve_dsa_filter_location(const RqzV1Dungeon *dungeon, int map, int per_level,
                                               RqzV1DsaLocation *location) {
    if (!dungeon || !location) return 0;
    *location = RqzV1DsaLocation{0, 0, 0, 0, 0, 0, RQZ_THING_NONE};
    if (!per_level) return resolve_with_key(dungeon, 0x3000000u, 0, location) == 1 ? 1 : 0;
    if (map < 0 || map >= dungeon->map_count) return 0;
    // The level goes in as map + 1, so map 0 does not collide with the general key: map 2 gives
    // 0x3000302. The general record is tried when the level has none of its own; a level record
    // that leads nowhere is final.
    const int rc = resolve_with_key(dungeon, 0x3000002u | ((uint32_t)(map + 1) << 8), 1, location);
    if (rc >= 0) return rc;
    return resolve_with_key(dungeon, 0x3000002u, 1, location) == 1 ? 1 : 0;
}

int rqz_v1_dungeon_resolve_dsa_special_location(const RqzV1Dungeon *dungeon, uint32_t id, RqzV1DsaLocation *location) {
    if (!dungeon || !location) return 0;
    *location = RqzV1DsaLocation{0, 0, 0, 0, 0, 0, RQZ_THING_NONE};
    return resolve_with_key(dungeon, id | 0x3000000u, 0, location) == 1 ? 1 : 0;
}

// The cells are taken from the record only when byte 4 is 4, the type number of a group; otherwise
// the output is left alone.
int rqz_v1_dungeon_get_group_cells_pc34(const uint8_t *record, int length, int *cells) {
    if (!record || !cells || length < 16 || record[4] != 4) return 0;
    *cells = record[5];
    return 1;
}

// Yields a single facing from the low two bits of byte 15, which the active-group table then
// repeats for its four fields.
int rqz_v1_dungeon_get_group_directions_pc34(const uint8_t *record, int length, int *directions) {
    if (!record || !directions || length < 16) return 0;
    *directions = record[15] & 3;
    return 1;
}

// An unknown door type gives -1, which cannot be confused with a table value because those are
// unsigned.
int rqz_door_get_defense_points(int door_type) {
    return door_type >= 0 && door_type <= 3 ? RQZ_doorInfo[door_type].defence : -1;
}

int rqz_door_minimum_attack_power(int door_type) {
    if (door_type == 0 || door_type == 1) return 42;
    return door_type == 2 ? 230 : -1;
}
