/*
 * Finds, checks, moves and activates the creature groups of a dungeon, whose records hang in
 * linked lists of 16-bit thing references, one list per square. Lookups walk those lists; the
 * receipt functions build on them, test one operation and report the values it would use, writing
 * nothing to the dungeon. On the party's map a group's cells and directions come from its active
 * entry, elsewhere from its record. F0194 writes the entries back while party_map still names
 * their map; F0195 builds entries for the map party_map names. A group move changes the live state
 * and is undone from a snapshot if it fails.
 */
#include "rqz/runtime/rqz_v1_groups.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "rqz/runtime/rqz_v1_group_moves.h"
#include "rqz/runtime/rqz_v1_movement.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "tk1/rules/tk1_creature_ai.h"
#include "tk1/rules/tk1_thing_digest.h"

namespace {

// Bound on the steps of a list walk, so a list that loops back on itself still ends.
constexpr int kChain = 128;

// The type sits in bits 10 to 13, below the top two bits and above a ten-bit index: 0x1005 gives
// type 4, index 5.
int thing_type(uint16_t thing) { return (thing >> 10) & 15; }

uint32_t hash16(const uint8_t *record) { return gk_fnv1a32(record, 16); }

bool square_valid(const RqzV1Dungeon *d, int map, int x, int y) {
    // The map index must be tested before width and height are read with it.
    return d && d->data && map >= 0 && map < d->map_count && x >= 0 && y >= 0 &&
           x < d->width[map] && y < d->height[map];
}

uint16_t first_of(const RqzV1Dungeon *d, int map, int x, int y) {
    const int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    // A negative answer becomes the end marker, so a caller's walk over such a square stops before
    // its first step.
    return head < 0 ? (uint16_t)RQZ_THING_END : (uint16_t)head;
}

uint8_t *record(const RqzV1Dungeon *d, uint16_t thing, int *size) {
    return rqz_v1_dungeon_get_thing_record(d, thing, nullptr, nullptr, size);
}

bool inside_data(const RqzV1Dungeon *d, const uint8_t *r, int size, int32_t *offset) {
    if (!d || !d->data || !r || r < d->data) return false;
    const int64_t at = r - d->data;
    // The sum is made in 64 bits, so it cannot wrap before it is compared; offset is written only
    // when the whole record fits.
    if (at + size > d->data_size) return false;
    if (offset) *offset = (int32_t)at;
    return true;
}

void empty(RqzV1GroupReceipt *r, const char *what) {
    *r = RqzV1GroupReceipt{};
    // Zero is a real map, coordinate, offset and entry index, so -1 stands for "not set" in these
    // fields.
    r->map = r->x = r->y = -1;
    r->thing = -1;
    r->offset = -1;
    r->entry = -1;
    r->what = what;
}

int refuse(RqzV1GroupReceipt *out, const char *what) {
    if (out) empty(out, what);
    return 0;
}

// Fills out and answers 1, or empties it and answers 0.
int settle(RqzV1GroupReceipt *out, const RqzV1GroupReceipt &r, bool ok) {
    // A caller that wants only the yes or no may pass a null out.
    if (!out) return ok ? 1 : 0;
    if (ok) {
        *out = r;
        // Set on the output and not on r, since r may have been copied from another receipt.
        out->valid = 1;
        return 1;
    }
    return refuse(out, r.what);
}

// F0175 holds for the square and names this thing, and the record now
// hashes as the receipt read it.
bool group_holds(const RqzV1Dungeon *d, uint16_t thing, int map, int x, int y,
                 RqzV1GroupReceipt *f0175) {
    // On success the caller's receipt is already filled with F0175's thing, square, offset and
    // hash. Callers pass their own receipt here, add their fields and replace the name in what.
    if (!rqz_v1_runtime_f0175_group_thing_receipt_pc34(d, map, x, y, f0175)) return false;
    if ((uint16_t)f0175->thing != thing) return false;
    int size = 0;
    const uint8_t *r = record(d, thing, &size);
    return r && size >= 16 && hash16(r) == f0175->hash;
}

// Compares all 16 bits of the reference, so the same record with other top bits does not match. An
// entry that is not in use is skipped whatever thing it still names.
int active_entry(const RqzV1Runtime *rt, uint16_t thing) {
    for (int i = 0; i < RQZ_RUNTIME_MAX_ACTIVE_GROUPS; ++i)
        if (rt->active_groups[i].in_use && (uint16_t)rt->active_groups[i].thing == thing) return i;
    return -1;
}

// Where a group is: its active entry's square when the group is linked
// there (the usual case, and the same answer), else the whole search.
int locate(const RqzV1Runtime *rt, uint16_t thing, int *map, int *x, int *y) {
    const int e = active_entry(rt, thing);
    if (e >= 0) {
        const RqzV1ActiveGroup &g = rt->active_groups[e];
        // The entry alone is not proof: the square's list must really contain the thing before the
        // entry's coordinates are used.
        if (rqz_v1_runtime_linked_group_record_pc34(rt->own_dungeon, thing, g.map, g.x, g.y,
                                                    nullptr)) {
            *map = g.map;
            *x = g.x;
            *y = g.y;
            return 1;
        }
    }
    return rqz_v1_runtime_find_group_thing_location(rt->own_dungeon, thing, map, x, y);
}

// The ordinal of F0176: the last creature first, a big creature (size 1)
// also answering for the cell beside it.
int ordinal_of(int cells, int count, int reference, bool big, int cell) {
    // Answers a number counted from 1, or 0 when no creature holds the cell. With cells 255 there
    // are no separate cells, so any cell finds creature 1.
    if (cells == 255) return 1;
    int c = cell;
    // Moves c to the first cell of a pair, which the loop then tests together with the next cell.
    // With an even reference the pairs are 1 and 2, 3 and 0: cell 2 becomes 1 and cell 0 becomes
    // 3. With an odd one they are 0 and 1, 2 and 3.
    if (big && (c & 1) == (reference & 1)) c = (c + 3) & 3;
    for (int n = count; n >= 1; --n) {
        // Two bits per creature, the first creature lowest. With count 2 and cells 4, n = 2 reads
        // cell 1 and n = 1 reads cell 0, so asking for cell 1 answers 2.
        const int at = (cells >> (2 * (n - 1))) & 3;
        if (at == c || (big && at == ((c + 1) & 3))) return n;
    }
    return 0;
}

// Fixed per creature type: the movement ticks of the group rules.
constexpr uint8_t kMovementTicks[27] = {8,  15, 3,  10, 9,  20,  120, 185, 11, 21, 17, 255, 7, 5,
                                        10, 18, 13, 1,  6,  10, 255, 17,  15, 10, 60, 10, 10};

}  // namespace

// ---- Group records ----

int rqz_v1_runtime_group_record_creature_type(const uint8_t *record, int length) {
    // Creature type 0 is valid, so a null or short record answers -1 instead.
    return record && length >= 16 ? record[4] : -1;
}
int rqz_v1_runtime_group_record_direction(const uint8_t *record, int length) {
    return record && length >= 16 ? record[15] & 3 : 0;
}
int rqz_v1_runtime_group_record_count(const uint8_t *record) {
    // Bits 5 and 6 of byte 14 hold the count less one, which limits it to 1 to 4: 0x40 holds 2 and
    // means three creatures. No length is passed, so the caller must know that byte 14 exists.
    return record ? ((record[14] >> 5) & 3) + 1 : 0;
}
int rqz_v1_runtime_group_record_visible_count(const uint8_t *record, int length) {
    if (!record || length < 16) return 1;
    // Cells 255 show as one creature whatever count byte 14 gives.
    return record[5] == 255 ? 1 : rqz_v1_runtime_group_record_count(record);
}
int rqz_v1_runtime_group_record_creature_cell(const uint8_t *record, int length, int creature) {
    if (!record || length < 16 || record[5] == 255 || creature < 0) return 0;
    // An index past 3 reads the last pair of bits, as a byte holds just four. Cells 0x1B put
    // creatures 0 to 3 in cells 3, 2, 1 and 0.
    const int n = creature > 3 ? 3 : creature;
    return (record[5] >> (2 * n)) & 3;
}

int rqz_v1_runtime_group_overlay_info(const RqzV1Dungeon *dungeon, uint16_t thing,
                                      RqzV1GroupOverlayInfo *out) {
    if (!out) return 0;
    *out = RqzV1GroupOverlayInfo{};
    int size = 0;
    // The output is cleared before this test, so a refused call leaves an empty result and not the
    // previous group's.
    const uint8_t *r = thing_type(thing) == 4 ? record(dungeon, thing, &size) : nullptr;
    if (!r || size < 16) return 0;
    out->creature_type = r[4];
    out->direction = r[15] & 3;
    out->visible_count = rqz_v1_runtime_group_record_visible_count(r, size);
    // With 255 the cells keep their cleared value, because the byte holds no cell pairs to read.
    if (r[5] != 255)
        for (int n = 0; n < rqz_v1_runtime_group_record_count(r); ++n)
            out->cells[n] = rqz_v1_runtime_group_record_creature_cell(r, size, n);
    return 1;
}

// A type outside the table gets 255, a value the table itself also holds for types 11 and 20.
int rqz_v1_creature_movement_ticks(int creature_type) {
    return creature_type >= 0 && creature_type < 27 ? kMovementTicks[creature_type] : 255;
}

// Fewer movement ticks give a higher priority: type 2 has 3 ticks and gets 252, type 20 has 255
// and gets 0. Unknown types also get 0, in line with the 255 ticks they are given above.
int rqz_v1_group_event_priority(int creature_type) {
    return creature_type >= 0 && creature_type < 27 ? 255 - kMovementTicks[creature_type] : 0;
}

// ---- Lookups ----

int rqz_v1_runtime_square_has_group(const RqzV1Dungeon *dungeon, int map, int x, int y) {
    // Goes by type alone, so a group counts even if its record is shorter than 16 bytes; F0217
    // below steps over such a group. A record that cannot be read ends the walk with the answer
    // "no group".
    uint16_t t = first_of(dungeon, map, x, y);
    for (int step = 0; step < kChain && t <= 0xFFFD; ++step) {
        int size = 0;
        const uint8_t *r = record(dungeon, t, &size);
        if (!r || size < 2) return 0;
        if (thing_type(t) == 4) return 1;
        t = gk_le16(r);
    }
    return 0;
}

// Answers the first group in list order whose 16 bytes can be read. An empty square, a broken list
// and a list without a group all give the end marker, so callers test for a value above 0xFFFD.
uint16_t rqz_v1_f0217_find_group_thing_pc34_compat(const RqzV1Dungeon *dungeon, int map, int x,
                                                   int y) {
    uint16_t t = first_of(dungeon, map, x, y);
    for (int step = 0; step < 127 && t <= 0xFFFD; ++step) {
        int size = 0;
        const uint8_t *r = record(dungeon, t, &size);
        if (!r || size < 2) break;
        if (thing_type(t) == 4 && size >= 16) return t;
        t = gk_le16(r);
    }
    return RQZ_THING_END;
}

// Searches maps, columns and rows in ascending order and answers the first square whose list holds
// the exact 16-bit reference. The outputs are set to -1 first and keep that when nothing is found;
// any of them may be null.
int rqz_v1_runtime_find_group_thing_location(const RqzV1Dungeon *dungeon, uint16_t thing,
                                             int *map, int *x, int *y) {
    if (map) *map = -1;
    if (x) *x = -1;
    if (y) *y = -1;
    if (!dungeon || !dungeon->data || thing > 0xFFFD) return 0;
    for (int m = 0; m < dungeon->map_count; ++m) {
        for (int sx = 0; sx < dungeon->width[m]; ++sx) {
            for (int sy = 0; sy < dungeon->height[m]; ++sy) {
                // Only squares whose byte says they hold things have a list.
                if (dungeon->layout == RQZ_DUNGEON_LAYOUT_BYTES &&
                    !(rqz_v1_dungeon_get_raw_square(dungeon, m, sx, sy) & 0x10))
                    continue;
                uint16_t t = first_of(dungeon, m, sx, sy);
                for (int step = 0; step < 127 && t <= 0xFFFD; ++step) {
                    // Compared before the record is read, so a thing is found even if its own
                    // record cannot be. An unreadable record ends only this square's list, and the
                    // search goes on with the next square.
                    if (t == thing) {
                        if (map) *map = m;
                        if (x) *x = sx;
                        if (y) *y = sy;
                        return 1;
                    }
                    int size = 0;
                    const uint8_t *r = record(dungeon, t, &size);
                    if (!r || size < 2) break;
                    t = gk_le16(r);
                }
            }
        }
    }
    return 0;
}

// Proves that the thing is really linked on the given square before handing out its record. The
// pointer is writable and leads into the dungeon's own storage, although the dungeon is passed as
// const. Other layouts and things that are not groups answer null.
uint8_t *rqz_v1_runtime_linked_group_record_pc34(const RqzV1Dungeon *dungeon, uint16_t thing,
                                                 int map, int x, int y, int *length) {
    if (length) *length = 0;
    if (!dungeon || dungeon->layout != RQZ_DUNGEON_LAYOUT_BYTES || thing_type(thing) != 4)
        return nullptr;
    uint16_t t = first_of(dungeon, map, x, y);
    for (int step = 0; step < kChain && t <= 0xFFFD; ++step) {
        int size = 0;
        uint8_t *r = record(dungeon, t, &size);
        if (!r || size < 2) return nullptr;
        if (t == thing) {
            // The callers read up to byte 15 without testing the size again, so a shorter record
            // is refused here.
            if (size < 16) return nullptr;
            if (length) *length = size;
            return r;
        }
        t = gk_le16(r);
    }
    return nullptr;
}

// Without a runtime or dungeon the square counts as taken, which keeps a mover out. The party
// counts only while it has at least one champion.
int rqz_v1_runtime_group_destination_has_party_or_group(const RqzV1Runtime *runtime, int map,
                                                        int x, int y) {
    if (!runtime || !runtime->own_dungeon) return 1;
    if (runtime->party.champion_count > 0 && runtime->party_map == (uint32_t)map &&
        runtime->party_x == (uint32_t)x && runtime->party_y == (uint32_t)y)
        return 1;
    if (!runtime->own_dungeon->data) return 0;
    return rqz_v1_runtime_square_has_group(runtime->own_dungeon, map, x, y);
}

// Answers 1 when a group may not enter. Squares outside the map, failed reads and kind 0 count as
// blocked, and kinds without a rule of their own are open.
int rqz_v1_runtime_group_destination_is_blocked(const RqzV1Dungeon *dungeon, int map, int x,
                                                int y) {
    if (!dungeon || !square_valid(dungeon, map, x, y)) return 1;
    const int raw = rqz_v1_dungeon_get_raw_square(dungeon, map, x, y);
    const int kind = rqz_v1_dungeon_get_square_type(dungeon, map, x, y);
    if (raw < 0 || kind <= 0) return 1;
    // Either of bits 0 and 2 opens a kind 6 square: raw & 5 is nonzero for low bits 1 and 4, but
    // zero for 2.
    if (kind == 6) return (raw & 5) ? 0 : 1;
    if (kind == 4) {
        const int state = raw & 7;
        // States 0, 1 and 5 let a group through; 2, 3, 4, 6 and 7 block it.
        return state >= 2 && state != 5 ? 1 : 0;
    }
    return 0;
}

// Succeeds only when the list reaches the end marker within the step bound, so it may hold at most
// 127 things. F0185 relies on this to follow the same list without testing the records again.
int rqz_v1_runtime_validate_square_thing_chain(const RqzV1Dungeon *dungeon, int map, int x,
                                               int y) {
    if (!dungeon) return 0;
    uint16_t t = first_of(dungeon, map, x, y);
    for (int step = 0; step < kChain; ++step) {
        if (t == RQZ_THING_END) return 1;
        if (t == RQZ_THING_NONE) return 0;
        int size = 0;
        const uint8_t *r = record(dungeon, t, &size);
        const int type = thing_type(t);
        // Two bytes are enough to follow the list, but types 2 and 3 must have their first 4 and 8
        // bytes as well.
        if (!r || size < 2 || (type == 2 && size < 4) || (type == 3 && size < 8)) return 0;
        t = gk_le16(r);
    }
    return 0;
}

// Answers the lowest free group record. The pointer leads into the dungeon's data, and the record
// stays free until a caller writes its next word.
int rqz_v1_runtime_find_unused_group_record(const RqzV1Dungeon *dungeon, uint8_t **out,
                                            int *index) {
    if (out) *out = nullptr;
    if (index) *index = -1;
    if (!dungeon || !dungeon->data || dungeon->thing_offset[4] < 0) return 0;
    for (int i = 0; i < dungeon->thing_count[4]; ++i) {
        // Group records lie in one block, 16 bytes apart: record 3 starts 48 bytes after the
        // block.
        const int64_t at = (int64_t)dungeon->thing_offset[4] + 16 * (int64_t)i;
        if (at + 16 > dungeon->data_size) return 0;
        // A free record carries the "none" marker as its next word. The end marker means something
        // else: a record in use that is last in its list.
        if (gk_le16(dungeon->data + at) == RQZ_THING_NONE) {
            if (out) *out = dungeon->data + at;
            if (index) *index = i;
            return 1;
        }
    }
    return 0;
}

// Takes one thing out of a square's list and leaves its record in use. Answers 0 without changing
// a link when the thing is not there or the list breaks before it is reached.
int rqz_v1_runtime_unlink_thing_from_square(RqzV1Dungeon *dungeon, uint16_t thing, int map, int x,
                                            int y) {
    if (!dungeon || dungeon->layout != RQZ_DUNGEON_LAYOUT_BYTES || thing > 0xFFFD) return 0;
    uint8_t *entry = rqz_v1_runtime_create_square_first_thing_ptr(dungeon, map, x, y, 0xFFFF, 0);
    if (!entry) return 0;
    uint8_t *previous = nullptr;
    uint16_t t = gk_le16(entry);
    for (int step = 0; step < kChain && t <= 0xFFFD; ++step) {
        int size = 0;
        uint8_t *r = record(dungeon, t, &size);
        if (!r || size < 2) return 0;
        // The top two bits are left out of the comparison, so the thing is found whichever cell
        // its link names.
        if ((t & 0x3FFF) == (thing & 0x3FFF)) {
            // The predecessor's next word, or the square's first-thing word when there is none,
            // takes over the link. This must come before the next line, which overwrites the link
            // being copied.
            gk_put_le16(previous ? previous : entry, gk_le16(r));
            // The end marker, not "none": with "none" the record would be taken as free by the
            // search for an unused group record.
            gk_put_le16(r, RQZ_THING_END);
            return 1;
        }
        previous = r;
        t = gk_le16(r);
    }
    return 0;
}

// ---- Receipts ----

int rqz_v1_runtime_f0144_creature_attributes_receipt_pc34(const RqzV1Dungeon *dungeon,
                                                          uint16_t thing, RqzV1GroupReceipt *out) {
    // Joins the group's record with the profile for its creature type. The other group receipts
    // start from this one, so its thing, offset and hash pass on to them.
    RqzV1GroupReceipt r;
    empty(&r, "F0144 creature attributes");
    int size = 0, index = -1;
    const uint8_t *rec = thing_type(thing) == 4 && thing <= 0xFFFD
                             ? rqz_v1_dungeon_get_thing_record(dungeon, thing, nullptr, &index,
                                                               &size)
                             : nullptr;
    const Tk1CreatureProfile *p = rec && size >= 16 ? CREATURE_GetProfile_Compat(rec[4]) : nullptr;
    // The record must lie wholly inside the data block, because F0194 later turns r.offset back
    // into a pointer.
    if (!p || !inside_data(dungeon, rec, size, &r.offset)) return settle(out, r, false);
    r.thing = thing;
    r.index = index;
    r.size = size;
    // A hash of the 16 bytes as read here lets a later step notice that the record has changed
    // since.
    r.hash = hash16(rec);
    r.profile_type = p->type;
    r.profile_attributes = p->attributes;
    r.profile_hash = gk_fnv1a32(reinterpret_cast<const uint8_t *>(p), sizeof *p);
    return settle(out, r, true);
}

// Reports the first group on a square, with its profile, hash and offset. The group need not head
// the list: first_thing gives the head and thing the group.
int rqz_v1_runtime_f0175_group_thing_receipt_pc34(const RqzV1Dungeon *dungeon, int map, int x,
                                                  int y, RqzV1GroupReceipt *out) {
    RqzV1GroupReceipt r;
    empty(&r, "F0175 group thing");
    if (!dungeon || dungeon->layout != RQZ_DUNGEON_LAYOUT_BYTES ||
        !square_valid(dungeon, map, x, y))
        return settle(out, r, false);
    const uint16_t first = first_of(dungeon, map, x, y);
    const uint16_t group = rqz_v1_f0217_find_group_thing_pc34_compat(dungeon, map, x, y);
    RqzV1GroupReceipt attributes;
    if (first > 0xFFFD || group > 0xFFFD ||
        !rqz_v1_runtime_f0144_creature_attributes_receipt_pc34(dungeon, group, &attributes))
        return settle(out, r, false);
    int size = 0;
    const uint8_t *rec = record(dungeon, group, &size);
    // The record was read by the call above with the same reference, so it is there; what remains
    // is that the profile found is the one for its type byte.
    if (attributes.profile_type != rec[4]) return settle(out, r, false);
    r = attributes;
    // The copy brought F0144's name along, and settle uses this field.
    r.what = "F0175 group thing";
    r.map = map;
    r.x = x;
    r.y = y;
    r.first_thing = first;
    return settle(out, r, true);
}

// Tells which creature of a linked group stands in a cell from 0 to 3. A cell nobody holds still
// gives a valid receipt, with ordinal 0, so test the ordinal as well as the answer.
int rqz_v1_runtime_f0176_creature_ordinal_receipt_pc34(const RqzV1Dungeon *dungeon,
                                                       uint16_t thing, int map, int x, int y,
                                                       int cell, RqzV1GroupReceipt *out) {
    RqzV1GroupReceipt r;
    empty(&r, "F0176 creature ordinal");
    RqzV1GroupReceipt attributes;
    int size = 0;
    const uint8_t *rec = rqz_v1_runtime_linked_group_record_pc34(dungeon, thing, map, x, y, &size);
    if (cell < 0 || cell > 3 ||
        !rqz_v1_runtime_f0144_creature_attributes_receipt_pc34(dungeon, thing, &attributes) ||
        !rec || rec[4] != attributes.profile_type)
        return settle(out, r, false);
    r = attributes;
    r.what = "F0176 creature ordinal";
    r.map = map;
    r.x = x;
    r.y = y;
    r.count = rqz_v1_runtime_group_record_count(rec);
    r.cells = rec[5];
    r.word14 = gk_le16(rec + 14);
    r.cell = cell;
    // The low two bits of the profile's attributes are the creature size, and size 1 takes the
    // paired-cell rule of ordinal_of.
    r.ordinal = ordinal_of(rec[5], r.count, rec[14], (attributes.profile_attributes & 3) == 1,
                           cell);
    return settle(out, r, true);
}

// Works out the cell byte that is left when one creature goes and the later ones move down a
// place. Only the receipt gets the result. The count passed must match the record's and be at
// least 2, since a single creature leaves nothing to compact.
int rqz_v1_runtime_f0178_group_cells_compact_receipt_pc34(const RqzV1Dungeon *dungeon,
                                                          uint16_t thing, int map, int x, int y,
                                                          int count, int creature,
                                                          RqzV1GroupReceipt *out) {
    RqzV1GroupReceipt r;
    empty(&r, "F0178 group cells compaction");
    int size = 0;
    const uint8_t *rec = rqz_v1_runtime_linked_group_record_pc34(dungeon, thing, map, x, y, &size);
    if (count < 2 || count > 4 || creature < 0 || creature >= count || !rec ||
        rqz_v1_runtime_group_record_count(rec) != count || !inside_data(dungeon, rec, size, &r.offset))
        return settle(out, r, false);
    r.thing = thing;
    r.map = map;
    r.x = x;
    r.y = y;
    r.count = count;
    r.removed = creature;
    r.old_cells = rec[5];
    int cells = rec[5];
    // 255 holds no cell pairs, so shifting it would make up positions; it stays 255.
    if (cells != 255) {
        // With count 3, cells 0x24 (cells 0, 1 and 2) and creature 0 removed, the loop gives 0x25,
        // then 0x29, and the mask below leaves 9: cells 1 and 2 for the two that remain.
        for (int n = creature; n <= count - 2; ++n) {
            const int next = (cells >> (2 * (n + 1))) & 3;
            cells = (cells & ~(3 << (2 * n))) | (next << (2 * n));
        }
        cells &= (1 << (2 * (count - 1))) - 1;
    }
    r.new_cells = cells;
    r.hash = hash16(rec);
    return settle(out, r, true);
}

// Tells whether a group on the party's map is active or could become so. On success entry is its
// index, or -1 for a group that would need a new one.
int rqz_v1_runtime_f0183_active_group_receipt_pc34(const RqzV1Runtime *runtime, uint16_t thing,
                                                   int map, int x, int y, RqzV1GroupReceipt *out) {
    RqzV1GroupReceipt r;
    empty(&r, "F0183 active group");
    if (!runtime || (uint32_t)map != runtime->party_map) return settle(out, r, false);
    const RqzV1Dungeon *d = runtime->own_dungeon;
    RqzV1GroupReceipt attributes;
    int size = 0;
    const uint8_t *rec = rqz_v1_runtime_linked_group_record_pc34(d, thing, map, x, y, &size);
    if (!rqz_v1_runtime_f0144_creature_attributes_receipt_pc34(d, thing, &attributes) || !rec ||
        rec[4] != attributes.profile_type)
        return settle(out, r, false);
    const int entry = active_entry(runtime, thing);
    if (entry >= 0) {
        const RqzV1ActiveGroup &g = runtime->active_groups[entry];
        // An active group must be asked about at the square its entry names; any other square
        // means that the two disagree.
        if (g.map != map || g.x != x || g.y != y) return settle(out, r, false);
    } else {
        // A new group needs both an unused entry and a count below the limit, the same two
        // conditions under which the sync function adds one.
        bool free_entry = false;
        for (const RqzV1ActiveGroup &g : runtime->active_groups) free_entry |= !g.in_use;
        if (!free_entry || runtime->active_group_count >= RQZ_RUNTIME_MAX_ACTIVE_GROUPS)
            return settle(out, r, false);
    }
    r = attributes;
    r.what = "F0183 active group";
    r.map = map;
    r.x = x;
    r.y = y;
    r.count = rqz_v1_runtime_group_record_count(rec);
    r.cells = rec[5];
    r.direction = rec[15] & 3;
    r.entry = entry;
    r.already_active = entry >= 0;
    return settle(out, r, true);
}

// Collects what F0194 needs to write one entry back: the record's offset and hash, and the cells
// and direction of the entry, not of the record.
int rqz_v1_runtime_f0184_active_group_remove_receipt_pc34(const RqzV1Runtime *runtime, int entry,
                                                          RqzV1GroupReceipt *out) {
    RqzV1GroupReceipt r;
    empty(&r, "F0184 active group removal");
    if (!runtime || entry < 0 || entry >= RQZ_RUNTIME_MAX_ACTIVE_GROUPS)
        return settle(out, r, false);
    const RqzV1ActiveGroup &g = runtime->active_groups[entry];
    const uint16_t thing = (uint16_t)g.thing;
    int size = 0;
    const uint8_t *rec =
        g.in_use && (uint32_t)g.map == runtime->party_map
            ? rqz_v1_runtime_linked_group_record_pc34(runtime->own_dungeon, thing, g.map, g.x, g.y,
                                                      &size)
            : nullptr;
    if (!rec || !inside_data(runtime->own_dungeon, rec, size, &r.offset))
        return settle(out, r, false);
    r.thing = thing;
    r.map = g.map;
    r.x = g.x;
    r.y = g.y;
    r.hash = hash16(rec);
    r.entry = entry;
    r.cells = g.cells;
    r.direction = g.directions & 3;
    r.behaviour = rec[14] & 15;
    // Behaviours 0 to 3 are kept and 4 to 15 become 0: a low nibble of 3 writes back 3, one of 6
    // writes back 0.
    r.write_behaviour = (rec[14] & 0x0C) ? 0 : rec[14] & 15;
    return settle(out, r, true);
}

// Checks that a sensor can create a group: it must be of type 3 with 6 in its low seven bits, be
// linked on the square, and find a free group record. The record is not claimed here, so a second
// call answers with the same one until it is used.
int rqz_v1_runtime_f0185_generated_group_receipt_pc34(const RqzV1Dungeon *dungeon,
                                                      uint16_t sensor, int map, int x, int y,
                                                      RqzV1GroupReceipt *out) {
    RqzV1GroupReceipt r;
    empty(&r, "F0185 generated group");
    int size = 0;
    const uint8_t *s = thing_type(sensor) == 3 ? record(dungeon, sensor, &size) : nullptr;
    if (!s || size < 8 || (s[2] & 0x7F) != 6 ||
        !rqz_v1_runtime_validate_square_thing_chain(dungeon, map, x, y))
        return settle(out, r, false);
    bool found = false;
    uint16_t t = first_of(dungeon, map, x, y);
    // The records are read without a test, which holds only because the validation above has just
    // walked this same list to its end.
    for (int step = 0; step < kChain && t <= 0xFFFD && !found; ++step) {
        found = t == sensor;
        t = gk_le16(record(dungeon, t, nullptr));
    }
    uint8_t *free_record = nullptr;
    int index = -1;
    if (!found || !rqz_v1_runtime_find_unused_group_record(dungeon, &free_record, &index))
        return settle(out, r, false);
    // 0x1000 is type 4 shifted into place, so free record 5 becomes reference 0x1005 with its top
    // two bits clear.
    r.thing = 0x1000 | index;
    r.map = map;
    r.x = x;
    r.y = y;
    r.size = size;
    r.index = index;
    // The type fills the low seven bits and the data the nine above: 0x0286 is type 6 with data 5.
    r.flag = gk_le16(s + 2) >> 7;  // the sensor's data value
    r.cells = s[4];
    r.offset = (int32_t)(free_record - dungeon->data);
    // The offset and hash are those of the free group record, while size above is the sensor's.
    r.hash = hash16(free_record);
    return settle(out, r, true);
}

// Checks that a group can be deleted and reports its next link, its possessions and its active
// entry. The group must be the first one on the square.
int rqz_v1_runtime_f0189_group_delete_receipt_pc34(const RqzV1Runtime *runtime, uint16_t thing,
                                                   int map, int x, int y, RqzV1GroupReceipt *out) {
    RqzV1GroupReceipt r;
    empty(&r, "F0189 group deletion");
    if (!runtime || !group_holds(runtime->own_dungeon, thing, map, x, y, &r))
        return refuse(out, "F0189 group deletion");
    // Entries are looked up only for the party's map; elsewhere entry stays -1, meaning that no
    // entry has to be removed.
    const int entry = (uint32_t)map == runtime->party_map ? active_entry(runtime, thing) : -1;
    if (entry >= 0) {
        const RqzV1ActiveGroup &g = runtime->active_groups[entry];
        if (g.map != map || g.x != x || g.y != y) return refuse(out, "F0189 group deletion");
    }
    const uint8_t *rec = record(runtime->own_dungeon, thing, nullptr);
    r.what = "F0189 group deletion";
    r.next_word = gk_le16(rec);
    r.possession = gk_le16(rec + 2);
    r.entry = entry;
    return settle(out, r, true);
}

// Reports the creature count and the damage figures for a group that falls. Zero or negative
// damage is refused.
int rqz_v1_runtime_f0191_group_fall_receipt_pc34(const RqzV1Dungeon *dungeon, uint16_t thing,
                                                 int map, int x, int y, int damage,
                                                 RqzV1GroupReceipt *out) {
    RqzV1GroupReceipt r;
    if (damage <= 0 || !group_holds(dungeon, thing, map, x, y, &r))
        return refuse(out, "F0191 group fall");
    r.what = "F0191 group fall";
    r.count = rqz_v1_runtime_group_record_count(record(dungeon, thing, nullptr));
    r.damage = damage;
    // Whole division: damage 1 to 7 gives 1, and 20 gives 3.
    r.damage_factor = damage / 8 + 1;
    return settle(out, r, true);
}

// Checks both sides of a theft: the champion must exist and have health left, and the group must
// be of type 2 with behaviour 6.
int rqz_v1_runtime_f0193_revorer_steal_receipt_pc34(const RqzV1Runtime *runtime, uint16_t thing,
                                                    int map, int x, int y, int creature,
                                                    int champion, RqzV1GroupReceipt *out) {
    RqzV1GroupReceipt r;
    if (!runtime || !runtime->party_active || champion < 0 || champion > 3 ||
        champion >= runtime->party.champion_count ||
        runtime->party.champions[champion].health <= 0 ||
        !group_holds(runtime->own_dungeon, thing, map, x, y, &r))
        return refuse(out, "F0193 thief steal");
    const uint8_t *rec = record(runtime->own_dungeon, thing, nullptr);
    // Creature counts from 0, so in a group of two only 0 and 1 pass.
    if (rec[4] != 2 || (rec[14] & 15) != 6 || creature < 0 ||
        rqz_v1_runtime_group_record_count(rec) - 1 < creature)
        return refuse(out, "F0193 thief steal");
    r.what = "F0193 thief steal";
    r.creature = creature;
    r.champion = champion;
    r.possession = gk_le16(rec + 2);
    return settle(out, r, true);
}

// Finds the group on a square of type 2 or 5, provided that bit 3 of the square is set and the
// type is the one the caller expects.
int rqz_v1_runtime_f0249_open_square_group_receipt_pc34(const RqzV1Runtime *runtime,
                                                        int square_type, int map, int x, int y,
                                                        RqzV1GroupReceipt *out) {
    RqzV1GroupReceipt r;
    const RqzV1Dungeon *d = runtime ? runtime->own_dungeon : nullptr;
    const int raw = rqz_v1_dungeon_get_raw_square(d, map, x, y);
    if ((square_type != 2 && square_type != 5) || raw < 0 || !(raw & 8) ||
        rqz_v1_dungeon_get_square_type(d, map, x, y) != square_type)
        return refuse(out, "F0249 open square group");
    const uint16_t group = rqz_v1_f0217_find_group_thing_pc34_compat(d, map, x, y);
    // When the square has no group, the lookup gave the end marker and F0175 refuses here.
    if (!group_holds(d, group, map, x, y, &r)) return refuse(out, "F0249 open square group");
    r.what = "F0249 open square group";
    r.square_type = square_type;
    return settle(out, r, true);
}

// Checks a type 60 or 61 event that moves a group to the event's square. An occupied destination
// is not refused here; the function that applies the move deals with it.
int rqz_v1_runtime_f0252_group_move_receipt_pc34(const RqzV1Runtime *runtime,
                                                 const RqzV1GroupMoveEvent *event,
                                                 RqzV1GroupReceipt *out) {
    RqzV1GroupReceipt r;
    empty(&r, "F0252 group move");
    if (!runtime || !event || (event->type != 60 && event->type != 61))
        return settle(out, r, false);
    const RqzV1Dungeon *d = runtime->own_dungeon;
    // High byte 0x12 and low byte 0x34 make 0x1234, a reference of type 4.
    const uint16_t thing = (uint16_t)((event->thing_high & 0xFF) << 8 | (event->thing_low & 0xFF));
    int size = 0;
    const uint8_t *rec = thing_type(thing) == 4 ? record(d, thing, &size) : nullptr;
    if (!rec || size < 16 || !square_valid(d, event->map, event->x, event->y) ||
        rqz_v1_runtime_group_destination_is_blocked(d, event->map, event->x, event->y))
        return settle(out, r, false);
    // A group found nowhere is accepted, and its source map, x and y stay -1; callers take that as
    // an arrival from outside the squares. One that is found must also be the first group on its
    // square.
    int m = -1, x = -1, y = -1;
    if (locate(runtime, thing, &m, &x, &y)) {
        RqzV1GroupReceipt at;
        if (!group_holds(d, thing, m, x, y, &at)) return settle(out, r, false);
        r.hash = at.hash;
        r.offset = at.offset;
    }
    r.thing = thing;
    r.map = m;
    r.x = x;
    r.y = y;
    r.to_map = event->map;
    r.to_x = event->x;
    r.to_y = event->y;
    // The bits above the low five hold the square's type, so raw 0x85 gives 4.
    r.square_type = rqz_v1_dungeon_get_raw_square(d, event->map, event->x, event->y) >> 5;
    r.with_sound = event->type == 61;
    return settle(out, r, true);
}

// As F0252, but the group must already be linked on some square, and neither a blocked nor an
// occupied destination is tested.
int rqz_v1_runtime_f0265_group_retry_receipt_pc34(const RqzV1Runtime *runtime, uint16_t thing,
                                                  int map, int x, int y, int flag,
                                                  RqzV1GroupReceipt *out) {
    RqzV1GroupReceipt r;
    const RqzV1Dungeon *d = runtime ? runtime->own_dungeon : nullptr;
    int m = -1, fx = -1, fy = -1;
    if (thing_type(thing) != 4 || !square_valid(d, map, x, y) ||
        !locate(runtime, thing, &m, &fx, &fy) ||
        !group_holds(d, thing, m, fx, fy, &r) || rqz_v1_dungeon_get_raw_square(d, map, x, y) < 0)
        return refuse(out, "F0265 group retry");
    r.what = "F0265 group retry";
    r.to_map = map;
    r.to_x = x;
    r.to_y = y;
    r.square_type = rqz_v1_dungeon_get_raw_square(d, map, x, y) >> 5;
    r.flag = flag ? 1 : 0;
    return settle(out, r, true);
}

// Stricter than the lookups: a list that is broken or too long answers 0 and leaves the count at
// 0, so a partial count is not taken for a real one.
int rqz_v1_runtime_f0266_count_square_projectiles(const RqzV1Dungeon *dungeon, int map, int x,
                                                  int y, int *count) {
    if (count) *count = 0;
    int n = 0;
    uint16_t t = first_of(dungeon, map, x, y);
    for (int step = 0;; ++step) {
        if (t == RQZ_THING_END) break;
        if (step >= 127 || t > 0xFFFD) return 0;
        int size = 0;
        const uint8_t *r = record(dungeon, t, &size);
        if (!r || size < 2) return 0;
        n += thing_type(t) == 14;
        t = gk_le16(r);
    }
    if (count) *count = n;
    return 1;
}

// Reports which cells a group fills, and the projectiles on both squares, for a move of exactly
// one step along x or y on one map.
int rqz_v1_runtime_f0266_group_move_projectile_receipt_pc34(const RqzV1Dungeon *dungeon,
                                                            uint16_t thing, int map, int from_x,
                                                            int from_y, int to_x, int to_y,
                                                            RqzV1GroupReceipt *out) {
    RqzV1GroupReceipt r;
    const int distance = std::abs(to_x - from_x) + std::abs(to_y - from_y);
    if (!dungeon || !dungeon->data || thing_type(thing) != 4 ||
        !square_valid(dungeon, map, from_x, from_y) || !square_valid(dungeon, map, to_x, to_y) ||
        distance != 1 || !group_holds(dungeon, thing, map, from_x, from_y, &r))
        return refuse(out, "F0266 group move with projectiles");
    const uint8_t *rec = record(dungeon, thing, nullptr);
    int mask = 0;
    const int count = rqz_v1_runtime_group_record_count(rec);
    // A creature whose word in the array at byte 6 is 0 adds no cell. With cells 0x24 and three
    // nonzero words the mask is 7; with cells 255 the creatures all share bit 0.
    for (int n = 0; n < count; ++n) {
        if (gk_le16(rec + 6 + 2 * n) == 0) continue;
        mask |= 1 << (rec[5] == 255 ? 0 : (rec[5] >> (2 * n)) & 3);
    }
    int from_count = 0, to_count = 0;
    // An empty mask means that no creature has a nonzero word, and such a group is refused.
    if (!mask || !rqz_v1_runtime_f0266_count_square_projectiles(dungeon, map, from_x, from_y,
                                                                 &from_count) ||
        !rqz_v1_runtime_f0266_count_square_projectiles(dungeon, map, to_x, to_y, &to_count))
        return refuse(out, "F0266 group move with projectiles");
    r.what = "F0266 group move with projectiles";
    r.to_map = map;
    r.to_x = to_x;
    r.to_y = to_y;
    r.mask = mask;
    // Lower y is 0, higher x is 1, higher y is 2 and lower x is 3. The mask turns left by that
    // many of its four bits: mask 9 with direction 1 becomes 3.
    r.move_direction = to_y < from_y ? 0 : to_x > from_x ? 1 : to_y > from_y ? 2 : 3;
    // Diagnostic only: the mask turned to the move's frame.
    r.adjusted_mask = ((mask << r.move_direction) | (mask >> (4 - r.move_direction))) & 15;
    r.projectiles_from = from_count;
    r.projectiles_to = to_count;
    return settle(out, r, true);
}

// ---- Effective cells and directions ----

namespace {

// Null either because the group is off the party's map or because no entry names it. The callers
// compare the maps first, so for them it means a missing entry.
RqzV1ActiveGroup *view_entry(const RqzV1GroupView *v) {
    if (!v->active || v->group_map != v->party_map) return nullptr;
    for (int i = 0; i < RQZ_RUNTIME_MAX_ACTIVE_GROUPS; ++i)
        if (v->active[i].in_use && (uint16_t)v->active[i].thing == v->thing) return &v->active[i];
    return nullptr;
}

bool view_ok(const RqzV1GroupView *v) {
    return v && v->record && v->size >= 16 && thing_type(v->thing) == 4;
}

}  // namespace

// Reads cells and directions from whichever place holds them now. Directions come back as two bits
// per creature in both cases.
int rqz_v1_f0145_f0148_effective_group_read_pc34_compat(const RqzV1GroupView *view,
                                                        RqzV1GroupCellsAndDirections *out) {
    if (out) *out = RqzV1GroupCellsAndDirections{};
    if (!view_ok(view) || !out) return 0;
    if (view->group_map == view->party_map) {
        const RqzV1ActiveGroup *e = view_entry(view);
        // There is no fallback to the record, whose values may be older than those of the active
        // entry.
        if (!e) return 0;
        out->cells = e->cells;
        out->directions = e->directions;
        out->from_active = 1;
        return 1;
    }
    out->cells = view->record[5];
    // Multiplying by 0x55 repeats one direction for four creatures: 2 becomes 0xAA.
    out->directions = (view->record[15] & 3) * 0x55;
    return 1;
}

// Chooses between entry and record by the same test as the read, so a value written here is what
// the next read returns. Only the parts whose set flag is on change.
int rqz_v1_f0145_f0148_effective_group_write_pc34_compat(RqzV1GroupView *view,
                                                         const RqzV1GroupUpdate *update) {
    if (!view_ok(view) || !update) return 0;
    if (view->group_map == view->party_map) {
        RqzV1ActiveGroup *e = view_entry(view);
        if (!e) return 0;
        if (update->set_cells) e->cells = (uint8_t)update->cells;
        if (update->set_direction) e->directions = (uint16_t)((update->direction & 3) * 0x55);
        return 1;
    }
    if (update->set_cells) view->record[5] = (uint8_t)update->cells;
    // The record has room for one direction for the whole group; the other six bits of byte 15 are
    // kept.
    if (update->set_direction)
        view->record[15] = (uint8_t)((view->record[15] & ~3) | (update->direction & 3));
    return 1;
}

// Repeats the F0176 answer with the effective cells and directions. On the party's map a group
// without an active entry is refused, even if its record alone would give an answer.
int rqz_v1_runtime_f0176_effective_creature_ordinal_receipt_pc34(const RqzV1Runtime *runtime,
                                                                 uint16_t thing, int map, int x,
                                                                 int y, int cell,
                                                                 RqzV1GroupReceipt *out) {
    RqzV1GroupReceipt r;
    if (!runtime || !rqz_v1_runtime_f0176_creature_ordinal_receipt_pc34(runtime->own_dungeon, thing,
                                                                        map, x, y, cell, &r))
        return refuse(out, "F0176 effective creature ordinal");
    int size = 0;
    // The view holds writable pointers because the write function shares it; this call only reads,
    // which is why the const can be cast away.
    RqzV1GroupView v{record(runtime->own_dungeon, thing, &size), size, thing, map,
                     (int32_t)runtime->party_map,
                     const_cast<RqzV1ActiveGroup *>(runtime->active_groups),
                     runtime->active_group_count};
    RqzV1GroupCellsAndDirections cd;
    if (!rqz_v1_f0145_f0148_effective_group_read_pc34_compat(&v, &cd))
        return refuse(out, "F0176 effective creature ordinal");
    r.what = "F0176 effective creature ordinal";
    r.cells = cd.cells;
    // Unlike in the other receipts, this is the packed set for all creatures. Its lowest bit, from
    // the first creature's direction, picks the cell pairs in ordinal_of.
    r.direction = cd.directions;
    r.ordinal = ordinal_of(cd.cells, r.count, cd.directions,
                           (r.profile_attributes & 3) == 1, cell);
    return settle(out, r, true);
}

// ---- Active groups ----

int rqz_v1_runtime_find_active_group(const RqzV1Runtime *runtime, uint16_t thing) {
    return runtime ? active_entry(runtime, thing) : -1;
}

// Creates or updates a group's active entry. With moved set, the entry's old square becomes the
// previous one; with keep set, an existing entry keeps its refreshed square. It returns nothing,
// and when the table is full it leaves without adding, so callers that must know look the entry up
// afterwards.
void rqz_v1_runtime_sync_active_group_state_from_record(RqzV1Runtime *runtime, uint16_t thing,
                                                        const uint8_t *rec, int map, int x, int y,
                                                        int keep, int moved) {
    if (!runtime || !rec || thing_type(thing) != 4) return;
    int entry = active_entry(runtime, thing);
    const bool fresh = entry < 0;
    if (fresh) {
        if (runtime->active_group_count >= RQZ_RUNTIME_MAX_ACTIVE_GROUPS) return;
        for (int i = 0; i < RQZ_RUNTIME_MAX_ACTIVE_GROUPS && entry < 0; ++i)
            if (!runtime->active_groups[i].in_use) entry = i;
        if (entry < 0) return;
        RqzV1ActiveGroup &g = runtime->active_groups[entry];
        g = RqzV1ActiveGroup{};
        g.in_use = 1;
        g.thing = thing;
        g.map = map;
        g.x = x;
        g.y = y;
        // Directions are taken from the record only when the entry is created. Later calls leave
        // them alone, so turns made by single creatures survive.
        g.directions = (uint16_t)((rec[15] & 3) * 85);
        ++runtime->active_group_count;
    }
    RqzV1ActiveGroup &g = runtime->active_groups[entry];
    // Must be read before g.x and g.y are overwritten below. For a new entry both choices give the
    // same square.
    g.previous_x = moved ? g.x : x;
    g.previous_y = moved ? g.y : y;
    g.map = map;
    g.x = x;
    g.y = y;
    if (fresh) {
        g.target_x = g.refreshed_x = x;
        g.target_y = g.refreshed_y = y;
    } else if (!keep) {
        g.refreshed_x = x;
        g.refreshed_y = y;
    }
    // Taken from the record on all calls, so cells that were changed only in an existing entry are
    // replaced.
    g.cells = rec[5];
    // Without a move the stamp lies 127 ticks back: tick 500 gives 373. Below tick 127 it is 0, so
    // the subtraction does not go under zero.
    g.refreshed_tick = moved ? runtime->game_tick
                             : (runtime->game_tick >= 127 ? runtime->game_tick - 127 : 0);
}

// Deletes the events of types 29 to 41 that are due on one square; other types and other squares
// stay queued.
void rqz_v1_runtime_delete_group_events_at_square(RqzV1Runtime *runtime, int map, int x, int y) {
    if (!runtime) return;
    Tk1V1EventQueue &q = runtime->timeline;
    uint16_t order[kTk1V1EventQueueCapacity];
    const uint32_t n = q.count < kTk1V1EventQueueCapacity ? q.count : kTk1V1EventQueueCapacity;
    // The loop runs over a copy of the order, because deleting an event rearranges the heap it
    // would be walking.
    std::memcpy(order, q.heap, n * sizeof(uint16_t));
    for (uint32_t i = 0; i < n; ++i) {
        const Tk1V1Event &e = q.events[order[i]];
        if (e.type >= 29 && e.type <= 41 && (int)(e.map_time >> 24) == map && e.x == x && e.y == y)
            tk1v1_event_delete(&q, order[i]);
    }
}

// Queues a type 37 event some ticks ahead, with the priority of the creature type. The delay must
// be at least 1, and callers take a negative answer as failure.
int rqz_v1_runtime_schedule_c37_group_event(RqzV1Runtime *runtime, int map, int x, int y,
                                            int creature_type, int delay) {
    if (!runtime || delay <= 0) return -1;
    return rqz_v1_runtime_add_timeline_event(runtime, 37, map, runtime->game_tick + (uint32_t)delay,
                                             x, y, rqz_v1_group_event_priority(creature_type), 0,
                                             0);
}

// Gives a new event to active groups on the party's map that have none waiting, and answers how
// many it restarted.
int rqz_v1_runtime_restart_idle_groups(RqzV1Runtime *runtime) {
    if (!runtime || !runtime->own_dungeon) return 0;
    RqzV1Dungeon *d = runtime->own_dungeon;
    const Tk1V1EventQueue &q = runtime->timeline;
    const uint32_t n = q.count < kTk1V1EventQueueCapacity ? q.count : kTk1V1EventQueueCapacity;
    int restarted = 0;
    for (const RqzV1ActiveGroup &g : runtime->active_groups) {
        if (!g.in_use || (uint32_t)g.map != runtime->party_map) continue;
        bool timed = false;
        for (uint32_t i = 0; i < n && !timed; ++i) {
            const Tk1V1Event &e = q.events[q.heap[i]];
            // The map number is the top byte of map_time. Any type from 29 to 41 on the group's
            // square counts as its timer, so such a group does not get a second one.
            timed = e.type >= 29 && e.type <= 41 && (int)(e.map_time >> 24) == g.map && e.x == g.x && e.y == g.y;
        }
        if (timed) continue;
        int size = 0;
        // The record comes from the first group found on the square now, and an entry whose square
        // holds no group is passed over.
        const uint16_t thing = rqz_v1_f0217_find_group_thing_pc34_compat(d, g.map, g.x, g.y);
        const uint8_t *rec = thing <= 0xFFFD ? record(d, thing, &size) : nullptr;
        if (!rec || size < 16) continue;
        if (rqz_v1_runtime_schedule_c37_group_event(runtime, g.map, g.x, g.y, rec[4], 1) >= 0) ++restarted;
    }
    return restarted;
}

// Makes the groups on the party's map active and answers how many entries were added. A failure
// answers -1 and undoes nothing, so squares visited earlier keep their new entries and events.
int rqz_v1_runtime_f0195_group_add_all_active_groups(RqzV1Runtime *runtime) {
    if (!runtime || !runtime->own_dungeon) return -1;
    RqzV1Dungeon *d = runtime->own_dungeon;
    const int map = (int)runtime->party_map;
    if (map < 0 || map >= d->map_count || d->width[map] < 1 || d->height[map] < 1) return -1;
    int added = 0;
    for (int x = 0; x < d->width[map]; ++x) {
        for (int y = 0; y < d->height[map]; ++y) {
            uint16_t t = first_of(d, map, x, y);
            int step = 0;
            for (; step < kChain && t <= 0xFFFD; ++step) {
                int size = 0;
                uint8_t *rec = record(d, t, &size);
                if (!rec || size < 2) return -1;
                if (thing_type(t) == 4 && size >= 16) {
                    // Old events go first; done after the scheduling below, this would remove the
                    // new event too.
                    rqz_v1_runtime_delete_group_events_at_square(runtime, map, x, y);
                    RqzV1GroupReceipt receipt;
                    // Asked before the sync, because afterwards the group would count as already
                    // active and would not be added to the total.
                    if (!rqz_v1_runtime_f0183_active_group_receipt_pc34(runtime, t, map, x, y,
                                                                        &receipt))
                        return -1;
                    rqz_v1_runtime_sync_active_group_state_from_record(runtime, t, rec, map, x, y,
                                                                       0, 0);
                    // Behaviours 4 to 15 restart at 0 while the high nibble, which holds the count
                    // bits, stays: 0x46 becomes 0x40.
                    if (rec[14] & 0x0C) rec[14] &= 0xF0;
                    if (rqz_v1_runtime_schedule_c37_group_event(runtime, map, x, y, rec[4], 1) < 0)
                        return -1;
                    if (!receipt.already_active && active_entry(runtime, t) >= 0) ++added;
                }
                t = gk_le16(rec);
            }
            // The walk used up its steps, so the list is taken as endless and the whole call
            // fails.
            if (step >= kChain) return -1;
        }
    }
    return added;
}

// Writes the active entries back to their records and empties the table, or answers -1 with
// nothing written. It collects the receipts first, then checks them, and only then writes. The
// receipts are static, so two calls must not overlap.
int rqz_v1_runtime_f0194_remove_all_active_groups_pc34(RqzV1Runtime *runtime) {
    if (!runtime) return -1;
    static RqzV1GroupReceipt receipts[RQZ_RUNTIME_MAX_ACTIVE_GROUPS];
    int n = 0;
    for (int i = 0; i < RQZ_RUNTIME_MAX_ACTIVE_GROUPS; ++i) {
        if (!runtime->active_groups[i].in_use) continue;
        if (!rqz_v1_runtime_f0184_active_group_remove_receipt_pc34(runtime, i, &receipts[n]))
            return -1;
        ++n;
    }
    // The counter and the in_use flags must agree before the table may be cleared.
    if (n != runtime->active_group_count) return -1;
    // Every record must still be what its receipt read before any is
    // written.
    for (int k = 0; k < n; ++k) {
        const uint8_t *rec = runtime->own_dungeon->data + receipts[k].offset;
        if (hash16(rec) != receipts[k].hash) return -1;
    }
    for (int k = 0; k < n; ++k) {
        uint8_t *rec = runtime->own_dungeon->data + receipts[k].offset;
        const RqzV1ActiveGroup &g = runtime->active_groups[receipts[k].entry];
        rec[5] = g.cells;
        const uint16_t word = gk_le16(rec + 14);
        // The mask keeps bits 4 to 7 and 10 to 15; direction goes into bits 8 and 9, behaviour
        // into 0 to 3. Word 0x0246 with direction 1 becomes 0x0140, since behaviour 6 is written
        // as 0.
        gk_put_le16(rec + 14, (uint16_t)((word & 0xFCF0) | (g.directions & 3) << 8 |
                                         receipts[k].write_behaviour));
    }
    // Clears in_use along with the rest, so it must follow the write-back that reads these
    // entries.
    std::memset(runtime->active_groups, 0, sizeof runtime->active_groups);
    runtime->active_group_count = 0;
    return n;
}

int rqz_v1_runtime_initialize_destination_groups(RqzV1Runtime *runtime,
                                                 RqzV1InputDispatch *dispatch) {
    // The failure flag is only set here, not cleared, so the dispatch must arrive with it at 0.
    if (!runtime || !dispatch) return -1;
    const int n = rqz_v1_runtime_f0195_group_add_all_active_groups(runtime);
    if (n < 0) dispatch->groups_reload_failed = 1;
    return n;
}

// ---- Group moves ----

int rqz_v1_runtime_apply_move_group_timeline_record_uncommitted(RqzV1Runtime *runtime,
                                                                const RqzV1GroupMoveEvent *event) {
    // Answers -1 for a refused or failed move, 0 for a square it will not enter and 1 when the
    // event was dealt with. After -1 the dungeon may be half changed; the transaction below takes
    // the snapshot that undoes this.
    if (!runtime || !event) return -1;
    const uint16_t thing = (uint16_t)((event->thing_high & 0xFF) << 8 | (event->thing_low & 0xFF));
    RqzV1GroupReceipt move;
    if (thing > 0xFFFD || !rqz_v1_runtime_f0252_group_move_receipt_pc34(runtime, event, &move))
        return -1;
    RqzV1Dungeon *d = runtime->own_dungeon;
    if (event->map < 0 || event->map >= d->map_count) return 0;
    const int raw = rqz_v1_dungeon_get_raw_square(d, event->map, event->x, event->y);
    const int kind = rqz_v1_dungeon_get_square_type(d, event->map, event->x, event->y);
    if (raw < 0 || kind <= 0 || (kind == 6 && !(raw & 5)) ||
        (kind == 4 && (raw & 7) != 0 && (raw & 7) != 1 && (raw & 7) != 5))
        return 0;
    const bool audible = event->type == 61;
    // An occupied square does not fail the move: it is scheduled again, the group stays where it
    // is, and the answer is still 1.
    if (rqz_v1_runtime_group_destination_has_party_or_group(runtime, event->map, event->x,
                                                            event->y)) {
        rqz_v1_runtime_schedule_move_group_event(runtime, thing, event->map, event->x, event->y,
                                                 audible);
        return 1;
    }
    uint8_t *rec = record(d, thing, nullptr);
    if (move.map >= 0) {
        // The entry is brought to the source square first, so the sync at the end has an old
        // position to keep as the previous one.
        rqz_v1_runtime_sync_active_group_state_from_record(runtime, thing, rec, move.map, move.x,
                                                           move.y, 0, 0);
        if (!rqz_v1_runtime_move_group_thing_to_square(runtime, d, thing, move.map, move.x,
                                                       move.y, event->map, event->x, event->y))
            return -1;
    } else {
        // A group that is on no square has nothing to be unlinked from; it is added at the tail of
        // the destination's list. The counter goes up before the append, so a failure there needs
        // the caller's rollback.
        ++runtime->dungeon_changes;
        if (!rqz_v1_runtime_append_thing_to_square_tail(d, thing, event->map, event->x, event->y))
            return -1;
        rqz_v1_runtime_process_group_creature_floor_sensors_at(runtime, thing, event->map,
                                                               event->x, event->y, 1);
    }
    if (audible) rqz_v1_runtime_request_source_sound(runtime, 14, event->x, event->y, 1);
    rqz_v1_runtime_request_creature_movement_sound(runtime, rec[4], event->x, event->y);
    // The square is passed by pointer because the consequences may carry the group elsewhere or
    // end it; from here on map, x and y are used, not the event's square.
    int map = event->map, x = event->x, y = event->y, alive = 1;
    rqz_v1_runtime_apply_group_consequences_at_square(runtime, thing, &map, &x, &y, &alive);
    if (alive) {
        int size = 0;
        const uint8_t *now = record(d, thing, &size);
        // Read afresh after the consequences: "none" as the next word means that the record has
        // been freed, and no entry may be made from it.
        if (now && size >= 16 && gk_le16(now) != RQZ_THING_NONE)
            rqz_v1_runtime_sync_active_group_state_from_record(runtime, thing, now, map, x, y, 1,
                                                               1);
    }
    return 1;
}

// Runs the move above as all or nothing. It answers 1 when the result is kept and 0 when the move
// was refused or undone; the receipt tells which.
int rqz_v1_runtime_f0252_f0266_group_move_transaction_pc34(RqzV1Runtime *runtime,
                                                           const RqzV1GroupMoveEvent *event,
                                                           RqzV1GroupMoveTransaction *receipt) {
    RqzV1GroupMoveTransaction t{};
    t.what = "F0252/F0266 group move";
    // Copies the receipt out on each way back, so a refused move also reports how far the checks
    // came.
    auto done = [&](int result) {
        if (receipt) *receipt = t;
        return result;
    };
    if (!runtime || !event || !runtime->own_dungeon || !runtime->own_dungeon->data ||
        (event->type != 60 && event->type != 61))
        return done(0);
    if (!rqz_v1_runtime_f0252_group_move_receipt_pc34(runtime, event, &t.move)) return done(0);
    const uint16_t thing = (uint16_t)t.move.thing;
    // The one-step and projectile checks need a source square, so a group that has none skips
    // them.
    if (t.move.map < 0) {
        t.not_on_square = 1;
        t.squares = RqzV1GroupReceipt{};
        t.squares.what = "group not on a square";
    } else if (!rqz_v1_runtime_f0266_group_move_projectile_receipt_pc34(
                   runtime->own_dungeon, thing, t.move.map, t.move.x, t.move.y, event->x,
                   event->y, &t.squares)) {
        return done(0);
    }
    RqzV1Dungeon *d = runtime->own_dungeon;
    const int64_t size = d->data_size;
    // One runtime plays at a time: the copies live in scratch kept for the
    // process, so a move allocates nothing once the largest dungeon is seen.
    static RqzV1Runtime *copy = static_cast<RqzV1Runtime *>(std::malloc(sizeof(RqzV1Runtime)));
    static uint8_t *bytes = nullptr;
    static int64_t bytes_capacity = 0;
    if (size > bytes_capacity) {
        // Kept in a separate variable because a failed realloc leaves the old block valid;
        // assigning straight to bytes would lose it.
        uint8_t *grown = static_cast<uint8_t *>(std::realloc(bytes, (size_t)size));
        if (!grown) return done(0);
        bytes = grown;
        bytes_capacity = size;
    }
    if (!copy) return done(0);
    // Two copies are needed: the runtime holds only a pointer to its dungeon, so copying it does
    // not save the dungeon's bytes.
    std::memcpy(bytes, d->data, (size_t)size);
    std::memcpy(copy, runtime, sizeof *copy);
    t.hash_before = gk_fnv1a32(d->data, (size_t)size);
    t.changes_before = runtime->dungeon_changes;
    // Must be read before the move, since afterwards the group itself may stand on the square and
    // make it count as occupied.
    const bool occupied =
        rqz_v1_runtime_group_destination_has_party_or_group(runtime, event->map, event->x,
                                                            event->y) != 0;
    // The current level is kept outside the runtime, so the copy does not cover it and it is put
    // back on its own.
    const int current_level = rqz_v1_dungeon_get_current_level();
    const int result = rqz_v1_runtime_apply_move_group_timeline_record_uncommitted(runtime, event);
    int rc = 0;
    if (result < 0) {
        // Both copies go back, which also restores the event queue, the active groups and the
        // change counter held in the runtime.
        std::memcpy(d->data, bytes, (size_t)size);
        std::memcpy(runtime, copy, sizeof *runtime);
        rqz_v1_dungeon_set_current_level(current_level);
        t.rolled_back = 1;
        t.hash_after = t.hash_before;
        t.changes_after = t.changes_before;
    } else {
        t.committed = 1;
        // Result 0 is committed too, but sets neither of these flags; 1 on an occupied square
        // means that the move was put off.
        t.moved_to_empty = result == 1 && !occupied;
        t.moved_onto_occupied = result == 1 && occupied;
        int m, x, y;
        // Searches the whole dungeon, because the consequences may have moved the group off the
        // event's square without ending it.
        t.group_gone = result == 1 && !rqz_v1_runtime_find_group_thing_location(d, thing, &m, &x, &y);
        t.hash_after = gk_fnv1a32(d->data, (size_t)size);
        t.changes_after = runtime->dungeon_changes;
        rc = 1;
    }
    return done(rc);
}
