/*
 * Works out where creatures and objects stand on a dungeon square, and answers questions built on
 * that, such as which creature is within reach or where a new one fits. A square is a 5 by 5 grid
 * numbered 0 to 24 row by row, with 12 in the middle. Positions come from animation entries or a
 * cell table and are then turned by a direction of 0 to 3. The top two bits of a record link give
 * its cell, and its pool number selects the rule to apply. Nothing is kept between calls: pools,
 * slot tables and callbacks are all passed in.
 */
#include "tk2/runtime/creatures/tk2_v1_creature_positions.h"

#include "shared/core/gk_bytes.h"

#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/data/tk2_v1_record_pool.h"

namespace {

constexpr int kCentre = 12;
constexpr int kCreatureDb = 4;

// A creature record and its type flags; null when the link names no
// creature of the database.
const uint8_t *creature_of(const Tk2RecordPoolSet *pools, uint16_t link) {
    if (!pools || tk2_v1_record_handle_pool(link) != kCreatureDb) return nullptr;
    return tk2_v1_record_pool_address(pools, link);
}

// Byte 5 names the creature's instance slot; a slot in command 5 with walk
// state 1 or 2 is in the air. -1: the slot lies past the table.
int slot_floats(int slot, const Tk2CaiiSlot *slots, int slot_count) {
    // 255 means no slot, so the creature counts as grounded even without a table. This has to come
    // before the range check, which would answer -1.
    if (slot == 255) return 0;
    if (!slots || slot >= slot_count) return -1;
    const Tk2CaiiSlot &s = slots[slot];
    return s.command == 5 && (s.walk_state == 1 || s.walk_state == 2) ? 1 : 0;
}

// A square a minion may stand on: open floor of any kind but stairs, a
// false wall only when open, a door only open or broken.
bool minion_square_open(int tile) {
    if (tile < 32) return false;
    const int type = tile >> 5 & 7;
    if (type == 3) return false;
    // Either bit 0 or bit 2 lets a false wall pass: tile 0xC4 is accepted, 0xC2 is refused.
    if (type == 6 && (tile & 5) == 0) return false;
    if (type == 4 && (tile & 7) != 0 && (tile & 7) != 5) return false;
    return true;
}

}  // namespace

// Turns the offset from the centre, so 12 maps to itself. Position 2 is offset (0, -2); direction
// 1 makes it (-2, 0), which is position 10. A position outside the grid gives -1, while the
// direction wraps modulo 4.
int tk2_v1_wmproject_rotate_5x5_pos(int position, int direction) {
    if (position < 0 || position > 24) return -1;
    const int x = position % 5 - 2, y = position / 5 - 2;
    int rx = x, ry = y;
    switch (direction & 3) {
    case 1: rx = y, ry = -x; break;
    case 2: rx = -x, ry = -y; break;
    case 3: rx = -y, ry = x; break;
    default: break;
    }
    return rx + 5 * ry + kCentre;
}

// Squares are 4 fine units apart but 5 positions wide, so neighbours share an edge: column 4 of
// square 3 and column 0 of square 4 are both fine x 16. The position is not range-checked here.
int tk2_v1_wmproject_098d_000f(int x, int y, int position, int32_t *fine_x, int32_t *fine_y) {
    if (fine_x) *fine_x = x * 4 + position % 5;
    if (fine_y) *fine_y = y * 4 + position / 5;
    return 1;
}

// Splits the grid along its diagonals into four sides: 0 top, 1 right, 2 bottom, 3 left. The
// comparisons settle ties so that corners go to the right or left: 4 and 24 give 1, 0 and 20 give
// 3. The centre has no side and gives 255, as does a position off the grid.
int tk2_v1_wmproject_dir_from_5x5_pos(int position) {
    if (position < 0 || position >= 25 || position == kCentre) return 255;
    const int r = position / 5, c = position % 5;
    if (r >= 2 && c >= 2) return c < r ? 2 : 1;
    if (r >= 2) return 2 - c >= r - 2 ? 3 : 2;
    if (c < 2) return r < c ? 0 : 3;
    return c - 2 >= 2 - r ? 1 : 0;
}

// Bit 14 forces frame 0; without bit 15 the low six bits are the frame itself. Otherwise they are
// the cycle length and bits 6 to 11 a phase: 0x8105 has length 5 and phase 4, so time 3 gives 7 %
// 5 = 2.
int tk2_v1_wmproject_query_4e26(uint16_t *anim_word, uint32_t time, int *ok) {
    if (ok) *ok = 1;
    if (!anim_word) {
        if (ok) *ok = 0;
        return 0;
    }
    const uint16_t w = *anim_word;
    if (w & 0x4000) return 0;
    if (!(w & 0x8000)) return w & 0x3F;
    uint32_t phase = 0;
    // Bit 12 is a one-time restart: it is cleared together with the phase in the caller's word, so
    // even a query changes state. The word is rewritten before the zero-length check below.
    if (w & 0x1000)
        *anim_word = (uint16_t)(w & 0xA03F);
    else
        phase = (uint32_t)(w >> 6 & 0x3F);
    const uint32_t n = w & 0x3F;
    if (n == 0) {
        if (ok) *ok = 0;
        return 0;
    }
    return (int)((time + phase) % n);
}

const uint8_t *tk2_v1_wmproject_query_4da3(uint32_t time, int base, uint16_t *anim_word,
                                           const uint8_t *entries, size_t length) {
    if (!entries || !anim_word || base < 0) return nullptr;
    // Passing no ok flag means a zero-length cycle falls back to frame 0, the entry at base
    // itself.
    const int frame = tk2_v1_wmproject_query_4e26(anim_word, time, nullptr);
    const size_t index = (size_t)base + (size_t)frame;
    // Entries are 8 bytes, and the whole entry must fit: index 2 needs a length of at least 24.
    if ((index + 1) * 8 > length) return nullptr;
    return entries + index * 8;
}

// The entry is looked up at time 0, so a running cycle contributes just its phase. Byte 4 of the
// entry is the unturned position. Failures return the centre, so ok is what tells them from a
// creature really standing there.
int tk2_v1_wmproject_query_creature_5x5_pos(const uint8_t *creature, int direction,
                                            const uint8_t *definition, int base,
                                            uint16_t *anim_word, const uint8_t *entries,
                                            size_t length, int *ok) {
    if (ok) *ok = 0;
    if (!creature || !definition) return kCentre;
    const uint8_t *entry = tk2_v1_wmproject_query_4da3(0, base, anim_word, entries, length);
    if (!entry || entry[4] > 24) return kCentre;
    if (ok) *ok = 1;
    return tk2_v1_wmproject_rotate_5x5_pos(entry[4], direction);
}

// The pool picks the source: 5 to 10 and 14 use the table entry for the link's cell, 15 depends on
// the cloud record, and other non-creature pools use the centre. Creatures get 255 with ok left at
// 0, but bits 6 to 10 of their word at byte 14 are still reported.
int tk2_v1_wmproject_query_object_5x5_pos(uint16_t link, int direction,
                                          const Tk2RecordPoolSet *pools,
                                          const uint8_t cell_positions[4],
                                          Tk2ObjectPositionResult *result) {
    Tk2ObjectPositionResult scratch{};
    Tk2ObjectPositionResult &r = result ? *result : scratch;
    r = {};
    const int db = tk2_v1_record_handle_pool(link);
    const int cell = link >> 14;
    int position = kCentre;
    if (db == kCreatureDb) {
        const uint8_t *c = pools ? tk2_v1_record_pool_address(pools, link) : nullptr;
        if (c) r.creature_bits = (uint16_t)(tk2_v1_record_pool_read_word(pools, c + 14) >> 6 & 0x1F);
        return 255;
    }
    if ((db >= 5 && db <= 10) || db == 14) {
        if (!cell_positions || cell_positions[cell] >= 25) return 255;
        position = cell_positions[cell];
    } else if (db == 15) {
        const uint8_t *cloud = pools ? tk2_v1_record_pool_address(pools, link) : nullptr;
        if (!cloud) return 255;
        // Kept as the original reads it: the whole-square bit, not its
        // absence, sends a cloud to its cell's position.
        if (cloud[2] & 0x80) {
            if (!cell_positions || cell_positions[cell] >= 25) return 255;
            position = cell_positions[cell];
        }
    }
    r.ok = 1;
    return tk2_v1_wmproject_rotate_5x5_pos(position, direction);
}

// The return value says whether the question could be answered, and floating holds the answer.
// Flag 4 of the type settles it without looking at the slot, so such a creature floats even when
// its slot number lies past the table.
int tk2_v1_wmproject_is_creature_floating(uint16_t link, const Tk2RecordPoolSet *pools,
                                          const Tk2CaiiSlot *slots, int slot_count,
                                          const uint16_t *type_flags, int type_count,
                                          int *floating) {
    if (floating) *floating = 0;
    const uint8_t *c = creature_of(pools, link);
    if (!c || !type_flags || c[4] >= type_count) return 0;
    if (type_flags[c[4]] & 4) {
        if (floating) *floating = 1;
        return 1;
    }
    const int f = slot_floats(c[5], slots, slot_count);
    if (f < 0) return 0;
    if (floating) *floating = f;
    return 1;
}

int tk2_v1_wmproject_is_object_floating(uint16_t link, const Tk2RecordPoolSet *pools,
                                        const Tk2CaiiSlot *slots, int slot_count,
                                        const uint16_t *type_flags, int type_count,
                                        int *floating) {
    if (tk2_v1_record_handle_pool(link) == kCreatureDb)
        return tk2_v1_wmproject_is_creature_floating(link, pools, slots, slot_count, type_flags,
                                                     type_count, floating);
    // Bits 11 to 13 all set covers pool numbers 14 and 15 in one test, since bit 10 is ignored.
    if (floating) *floating = (link & 0x3800) == 0x3800 ? 1 : 0;
    return 1;
}

// Judges by the slot alone: a creature whose type flag makes it float is not recognised here,
// unlike in the query by link.
int tk2_v1_wmproject_query_1c9a_08bd(const uint8_t *creature, const Tk2CaiiSlot *slots,
                                     int slot_count, int *floating) {
    if (floating) *floating = 0;
    if (!creature) return 0;
    const int f = slot_floats(creature[5], slots, slot_count);
    if (f < 0) return 0;
    if (floating) *floating = f;
    return 1;
}

// Walks up to five squares from (*x, *y) and returns the first creature within its own threshold,
// which need not be the closest one. The coordinates are overwritten on a hit and otherwise left
// alone. Both a failure and an empty search return 0xFFFF; result->failed separates them.
uint16_t tk2_v1_wmproject_query_1c9a_03cf(int *x, int *y, int direction,
                                          const Tk2NearestCreatureOps *ops, void *user,
                                          const Tk2NearestCreatureTables *t,
                                          Tk2NearestCreatureResult *result) {
    Tk2NearestCreatureResult r{};
    auto finish = [&](uint16_t link) {
        r.found = link != 0xFFFF;
        if (result) *result = r;
        return link;
    };
    auto failure = [&]() {
        r.failed = 1;
        return finish(0xFFFF);
    };
    if (!x || !y || !ops || !t || !ops->creature_at || !ops->record || !ops->definition ||
        !ops->sub_position || !ops->fine_position)
        return failure();
    int start = 12;
    if (direction != 255) {
        if (direction < 0 || !t->start || direction >= t->start_count) return failure();
        start = t->start[direction];
    }
    // The reference point is fixed in the starting square, so distances grow as the walk moves on.
    int x0 = 0, y0 = 0;
    if (!ops->fine_position(*x, *y, start, &x0, &y0, user)) return failure();
    const int16_t *steps = direction == 255 ? t->neighbourhood : t->steps;
    const int count = direction == 255 ? t->neighbourhood_count : t->step_count;
    // Steps are pairs, and each direction begins two pairs further on: direction 3 starts at pair
    // 6, elements 12 and 13.
    int next = direction == 255 ? 0 : 2 * direction;
    int cx = *x, cy = *y;
    for (int square = 0; square < 5; ++square) {
        ++r.squares;
        const int link = ops->creature_at(cx, cy, user);
        if (link >= 0) {
            int size = 0;
            const uint8_t *rec = ops->record((uint16_t)link, &size, user);
            if (!rec || size < 16) return failure();
            const uint8_t *def = ops->definition(rec[4], user);
            if (!def || !t->thresholds || def[5] >= t->threshold_count || !t->facing ||
                (rec[15] & 3) >= t->facing_count)
                return failure();
            const int sub = ops->sub_position((uint16_t)link, rec, t->facing[rec[15] & 3], user);
            int fx = 0, fy = 0;
            if (sub < 0 || sub > 24 || !ops->fine_position(cx, cy, sub, &fx, &fy, user))
                return failure();
            const int d = (fx - x0) * (fx - x0) + (fy - y0) * (fy - y0);
            // Distances are squared and the limit is exclusive: offsets 4 and 0 give 16, which a
            // threshold of 16 misses and 17 hits.
            if (d < t->thresholds[def[5]]) {
                *x = cx;
                *y = cy;
                r.distance = d;
                return finish((uint16_t)link);
            }
        }
        // A null step table is not a failure; the search just ends after the first square.
        if (!steps || next >= count) break;
        // The steps add up: each leads on from the square before.
        cx += steps[2 * next];
        cy += steps[2 * next + 1];
        ++next;
    }
    return finish(0xFFFF);
}

int tk2_v1_wmproject_get_creature_at(const Tk2RecordPoolSet *pools, const Tk2Dungeon *dungeon,
                                     int map, int x, int y, int *link) {
    if (link) *link = -1;
    if (!pools || !pools->valid || !dungeon) return 0;
    const int found = tk2_v1_get_creature_at(dungeon, map, x, y);
    if (link) *link = found;
    return found >= 0 ? 1 : 0;
}

int tk2_v1_wmproject_get_player_at_position(int position, const uint8_t *table) {
    return table ? table[position & 3] : 255;
}

// Returns 0 in every case, so read the result. A creature record under 16 bytes leaves type and
// word7 at zero; other has no size argument and must hold at least 8 bytes.
int tk2_v1_wmproject_query_creature_picst(int, int, const uint8_t *creature, size_t size,
                                          const uint8_t *other, int, Tk2CreaturePicstResult *result) {
    if (!result) return 0;
    *result = {};
    if (creature && size >= 16) {
        result->type = creature[4];
        result->word7 = gk_le16(creature + 14);
    }
    if (other) result->extra = other[7];
    return 0;
}

// The weight passes through unchanged; 253 is not yet heavy, 254 is.
int tk2_v1_wmproject_get_creature_weight(int weight, int *heavy) {
    if (heavy) *heavy = weight > 253 ? 1 : 0;
    return weight;
}

// Tries the given square first and then, if direction is not negative, its four neighbours until
// create returns something other than -1. A missing tile callback refuses every square.
int32_t tk2_v1_wmproject_create_minion(const Tk2MinionRequest *q) {
    if (!q || !q->create) return -1;
    if (q->change_map) q->change_map(q->user, q->map);
    const int turn = q->random_bit && q->random_bit(q->user) ? 1 : -1;
    const int tries = q->direction < 0 ? 1 : 5;
    int direction = q->direction < 0 ? 0 : q->direction & 3;
    int32_t link = -1;
    for (int i = 0; i < tries && link == -1; ++i) {
        int x = q->x, y = q->y;
        if (i > 0) {
            if (!q->dx || !q->dy) break;
            // The first neighbour lies in the given direction and later ones turn by a fixed
            // sense: direction 1 with turn 1 tries 1, 2, 3, 0.
            if (i > 1) direction = (direction + turn) & 3;
            x += q->dx[direction];
            y += q->dy[direction];
        }
        const int tile = q->tile ? q->tile(q->user, x, y) : -1;
        if (tile < 0 || !minion_square_open(tile)) continue;
        if (q->creature_at && q->creature_at(q->user, x, y) >= 0) continue;
        const uint16_t type = q->owner != 0xFFFF ? (uint16_t)(q->type_word | 0x8000) : q->type_word;
        link = q->create(q->user, type, q->word_a, q->word_b, x, y);
    }
    if (link != -1 && q->owner != 0xFFFF && q->attach && q->attach(q->user, q->owner, (uint16_t)link) != 0)
        link = -1;
    // Every way out of the loop reaches this line, so a caller that supplied change_map ends on
    // return_map.
    if (q->change_map) q->change_map(q->user, q->return_map);
    return link;
}

// Both keys use the union of the two words' 0x300 bits: 0x0100 and 0x0200 give 0x20000300 and
// 0x30000300, while first_bits stays 0x0100. The return is 1 even when neither key is found; the
// result flags tell which were released.
int tk2_v1_wmproject_1c9a_0247(uint16_t first, uint16_t second, Tk2KeyLookupFn lookup,
                               Tk2KeyReleaseFn release, void *user, Tk2KeyReleaseResult *result) {
    if (result) *result = {};
    if (!lookup || !release) return 0;
    const uint32_t bits = (uint32_t)(first | second) & 0x300u;
    if (result) result->first_bits = (uint16_t)(first & 0x300);
    uint32_t value = 0;
    if (lookup(user, 0x20000000u + bits, &value)) {
        release(user, value);
        if (result) result->found_first = 1;
    }
    if (lookup(user, 0x30000000u + bits, &value)) {
        release(user, value);
        if (result) result->found_second = 1;
    }
    return 1;
}
