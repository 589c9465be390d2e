/*
 * Answers questions about single squares of a loaded dungeon image, links records into and out of
 * the chains that hang on a square or on a caller's head word, and reduces a map or a whole image
 * to hashes. All of it works on one shared Tk2Dungeon, in which the thing list, the column words
 * and the 0x10 mark of a square must agree, so taking out a list entry changes all three. Queries
 * and edits report through a result struct whose flags tell why a request was refused. The text
 * scan returns a map number or a count instead, and its mode 4 also writes to the image.
 */
#include "tk2/data/tk2_v1_dungeon_edits.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

namespace {

constexpr uint32_t kFnvBasis = 2166136261u;

uint32_t fold(uint32_t h, uint32_t value) { return gk_fnv1a32_word(h, value); }
// Every byte is folded as a word of its own; grouping bytes into larger words would change the
// resulting hashes.
uint32_t fold_bytes(uint32_t h, const uint8_t *p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = fold(h, p[i]);
    return h;
}

bool has_image(const Tk2Dungeon *d) { return d && d->image; }

// A range may end exactly at the end of the image: with size 100, two bytes at 98 are inside and
// two at 99 are not. The 64-bit sum keeps offsets built from 32-bit parts from wrapping.
bool inside(const Tk2Dungeon *d, int64_t at, int64_t n) {
    return at >= 0 && n >= 0 && at + n <= (int64_t)d->size;
}

// The map number is held below 64 as well as below map_count, and both tests run before width and
// height are indexed with it.
bool square_exists(const Tk2Dungeon *d, int map, int x, int y) {
    return has_image(d) && map >= 0 && map < d->map_count && map < 64 && x >= 0 &&
           x < d->width[map] && y >= 0 && y < d->height[map];
}

// A chain without a loop cannot visit more records than the dungeon holds, so walks stop after
// this many steps. The minimum of 1 lets a walk look at its first record even when the total is 0.
int64_t walk_limit(const Tk2Dungeon *d) {
    const int64_t total = tk2_v1_dungeon_total_records(d);
    return total < 1 ? 1 : total;
}

uint8_t *record_of(const Tk2Dungeon *d, int link) {
    // The range is tested while the link is still an int: a negative error value narrowed to 16
    // bits would look like a link. 0xFFFE and 0xFFFF name no record.
    if (link < 0 || link > 0xFFFD) return nullptr;
    return tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr);
}

void name(Tk2TileQueryResult *r, const char *routine, int64_t line) {
    r->routine = routine;
    r->line = line;
}

// Shared body of the three tile queries. The return value only tells whether the square could be
// read; the yes or no is in out->answer. On a refused square the result keeps its defaults, the
// routine name included.
int tile_query(const Tk2Dungeon *d, int map, int x, int y, Tk2TileQueryResult *out,
               const char *routine, int64_t line, int kind) {
    if (!out) return 0;
    *out = Tk2TileQueryResult{};
    const int t = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    if (t < 0) return 0;
    out->valid = 1;
    out->map = map;
    out->x = x;
    out->y = y;
    out->raw = (uint16_t)t;
    // The type is the top three bits of the tile byte: raw 0x30 gives type 1, which kind 1 answers
    // with 1, while its 0x10 bit is the separate mark for a square with things.
    out->type = (uint8_t)(t >> 5);
    out->answer = kind == 0 ? 0 : kind == 1 ? (out->type == 1) : tk2_v1_dungeon_c_map_is_tile_solid(d, map, x, y);
    name(out, routine, line);
    return 1;
}

// Lowers (-1) or raises (+1) the column word of every column after the
// square's, in image order. Callers check the words first.
int shift_later_columns(Tk2Dungeon *d, int map, int x, int delta) {
    // Columns are numbered through all maps. With 10 columns before this map, x 3 and 20 in total,
    // the square's own column is 13, words 14 to 19 change and 6 is returned. For the very last
    // column nothing changes and the result is 0.
    const int first = tk2_v1_dungeon_columns_before(d, map) + x + 1;
    const int total = tk2_v1_dungeon_total_columns(d);
    for (int c = first; c < total; ++c) {
        uint8_t *p = d->image + d->column_table_offset + 2 * (int64_t)c;
        tk2_v1_dungeon_write_record_u16(d, p, (uint16_t)(tk2_v1_dungeon_read_record_u16(d, p) + delta));
    }
    return total > first ? total - first : 0;
}

// Run this before an edit that touches the later column words, since the loop in
// shift_later_columns writes without a bounds test. It is true when no later column exists.
bool later_columns_inside(const Tk2Dungeon *d, int map, int x) {
    const int first = tk2_v1_dungeon_columns_before(d, map) + x + 1;
    const int total = tk2_v1_dungeon_total_columns(d);
    for (int c = first; c < total; ++c) {
        if (!inside(d, d->column_table_offset + 2 * (int64_t)c, 2)) return false;
    }
    return true;
}

}  // namespace

int tk2_v1_wmproject_get_tile_value(const Tk2Dungeon *d, int map, int x, int y, Tk2TileQueryResult *out) {
    return tile_query(d, map, x, y, out, "TK2_GET_TILE_VALUE", 107, 0);
}

int tk2_v1_wmproject_is_tile_passage(const Tk2Dungeon *d, int map, int x, int y, Tk2TileQueryResult *out) {
    return tile_query(d, map, x, y, out, "TK2_IS_TILE_PASSAGE", 79, 1);
}

int tk2_v1_wmproject_is_tile_solid(const Tk2Dungeon *d, int map, int x, int y, Tk2TileQueryResult *out) {
    return tile_query(d, map, x, y, out, "TK2_IS_TILE_SOLID", 3871, 2);
}

// Returns 1 only when the square's first record was located. A return of 0 has three forms, told
// apart by the flags: the square cannot be read (valid not set), it holds nothing (no_record), or
// its link leads to no record (not_addressable).
int tk2_v1_wmproject_get_address_of_tile_record(const Tk2Dungeon *d, int map, int x, int y,
                                                Tk2TileRecordAddressResult *out) {
    if (!out) return 0;
    *out = Tk2TileRecordAddressResult{};
    out->routine = "TK2_GET_ADDRESS_OF_TILE_RECORD";
    out->line = 69;
    const int t = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    if (t < 0) return 0;
    out->valid = 1;
    out->map = map;
    out->x = x;
    out->y = y;
    out->raw = (uint16_t)t;
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    // A negative answer is stored as TK2_LINK_END, not narrowed, so out->link does not pick up a
    // made-up link.
    out->link = first < 0 ? TK2_LINK_END : (uint16_t)first;
    if (first < 0 || first == TK2_LINK_END) {
        out->no_record = 1;
        // Database 0 and index 0 are real values, so -1 stands for none.
        out->database = out->index = -1;
        return 0;
    }
    int db = -1, index = -1, size = 0;
    if (!tk2_v1_dungeon_get_thing_record(d, (uint16_t)first, &db, &index, &size)) {
        out->database = out->index = -1;
        out->not_addressable = 1;
        return 0;
    }
    out->database = db;
    out->index = index;
    out->size = size;
    out->found = 1;
    return 1;
}

int tk2_v1_wmproject_get_object_index_from_tile(const Tk2Dungeon *d, int map, int x, int y,
                                                Tk2ObjectIndexResult *out) {
    if (!out) return 0;
    *out = Tk2ObjectIndexResult{};
    out->routine = "TK2_GET_OBJECT_INDEX_FROM_TILE";
    out->line = 44;
    out->map = map;
    out->x = x;
    out->y = y;
    const int t = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    if (t < 0) return 0;
    out->raw = (uint16_t)t;
    int index = -1, pos = -1;
    // Only a square with the 0x10 mark owns an entry in the thing list, so an unmarked one is
    // refused even though an index could be worked out for it.
    if (!(t & 0x10) || !tk2_v1_dungeon_compute_object_index_for_square(d, map, x, y, &index, &pos))
        return 0;
    // Column words are two bytes each: with the table at 1000, 10 columns before the map and x 3,
    // the word is at 1026.
    const int64_t col = d->column_table_offset + 2 * (int64_t)(tk2_v1_dungeon_columns_before(d, map) + x);
    out->valid = 1;
    out->index = index;
    out->column_word = gk_le16(d->image + col);
    out->entry_word = gk_le16(d->image + pos);
    out->column_position = (int32_t)col;
    out->entry_position = pos;
    // Counts the marked squares above this one in the same column, each of which owns a list entry
    // of its own.
    for (int row = 0; row < y; ++row) out->marked_above += (tk2_v1_dungeon_get_tile_raw(d, map, x, row) & 0x10) ? 1 : 0;
    return 1;
}

// Works out where the data of the new map lies and changes nothing in the dungeon. The four
// position values are passed through into the result as given.
int tk2_v1_wmproject_change_current_map_to(const Tk2Dungeon *d, int old_map, int new_map, int p0,
                                           int p1, int p2, int p3, Tk2ChangeMapResult *out) {
    if (!out) return 0;
    *out = Tk2ChangeMapResult{};
    out->routine = "CHANGE_CURRENT_MAP_TO";
    out->line = 328;
    out->new_map = out->new_map_again = new_map;
    out->old_map = old_map;
    out->position[0] = p0;
    out->position[1] = p1;
    out->position[2] = p2;
    out->position[3] = p3;
    if (!has_image(d)) return 0;
    // Staying on the same map succeeds at once; sizes and offsets keep their defaults, so read
    // them only after a real change of map.
    if (new_map == old_map) {
        out->valid = 1;
        return 1;
    }
    if (new_map < 0) {
        out->negative_map = 1;
        return 0;
    }
    if (new_map >= d->map_count || new_map >= 64) {
        out->map_too_large = 1;
        return 0;
    }
    const int w = d->width[new_map], h = d->height[new_map];
    const int64_t area = (int64_t)d->map_data_offset + d->square_offset[new_map];
    const int64_t column = d->column_table_offset < 0
                               ? -1
                               : d->column_table_offset + 2 * (int64_t)tk2_v1_dungeon_columns_before(d, new_map);
    // The image must reach the end of the map's 16-byte descriptor, which starts at 44 + 16 *
    // new_map. For map 2 that is 76, so at least 92 bytes are needed. The whole square area and
    // the first column word must fit too.
    if (w <= 0 || h <= 0 || (int64_t)d->size < 16 * (int64_t)new_map + 60 || d->map_data_offset < 0 ||
        area < 0 || !inside(d, area, (int64_t)w * h) || column < 0 || !inside(d, column, 2))
        return 0;
    out->valid = 1;
    out->width = w;
    out->height = h;
    out->descriptor_offset = 44 + 16 * new_map;
    out->square_area_offset = (int32_t)area;
    out->column_word_offset = (int32_t)column;
    // A thing list that is absent or does not fit is reported as -1 and does not fail the call.
    out->thing_list_offset =
        d->thing_list_offset >= 0 && inside(d, d->thing_list_offset, 2 * (int64_t)d->thing_list_count)
            ? d->thing_list_offset
            : -1;
    return 1;
}

// Puts a record at the end of a chain. With x of 0 or more the chain is that of the square and
// head is ignored; with a negative x it is the one starting at *head. The outcome is gathered in r
// and copied to out on every return, so out may be null.
int tk2_v1_wmproject_append_record_to(Tk2Dungeon *d, uint16_t link, uint16_t *head, int map, int x,
                                      int y, Tk2AppendRecordResult *out) {
    Tk2AppendRecordResult r;
    r.routine = "APPEND_RECORD_TO";
    r.line = 2544;
    r.map = map;
    r.x = x;
    r.y = y;
    r.link = link;
    r.head_before = r.head_after = r.last_record = -1;
    auto done = [&](int result) {
        r.valid = result;
        if (out) *out = r;
        return result;
    };
    // The comma sets the flag before done copies r, so the caller sees the reason for the refusal.
    if (link >= 0xFFFE) return r.invalid_link = 1, done(0);
    uint8_t *rec = tk2_v1_dungeon_get_thing_record(d, link, &r.database, &r.index, &r.size);
    if (!rec) return r.not_addressable = 1, done(0);
    const uint16_t old = tk2_v1_dungeon_read_record_u16(d, rec);
    r.old_first_word = old;
    // Tested before the record is written, so done is enough here; the refusals further down go
    // through fail, which puts the old first word back.
    if (!head && x < 0) return r.no_destination = 1, done(0);
    auto fail = [&](int32_t &flag) {
        tk2_v1_dungeon_write_record_u16(d, rec, old);
        flag = 1;
        return done(0);
    };
    // The record becomes the last of its chain, so its own link must be ended first. Left as it
    // was, the old link would pull whatever followed it into the new chain.
    tk2_v1_dungeon_write_record_u16(d, rec, TK2_LINK_END);

    int start = -1;
    if (x < 0) {
        r.head_mode = 1;
        r.head_before = *head;
        if (*head == TK2_LINK_END) {
            *head = link;
            r.head_after = link;
            return done(1);
        }
        if (*head == TK2_LINK_FREE) return fail(r.chain_broken);
        start = *head;
    } else {
        if (!square_exists(d, map, x, y) || y < 0 || d->thing_list_count <= 0) return fail(r.square_invalid);
        const int t = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
        if (t < 0) return fail(r.square_invalid);
        // A marked square already has a chain and the record goes behind its last member. An
        // unmarked one needs a new list entry, and the record becomes the first of its chain.
        if (t & 0x10) {
            const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
            r.head_before = first;
            if (first < 0 || first == TK2_LINK_END) return fail(r.chain_broken);
            r.square_chain = 1;
            start = first;
        } else {
            int index = -1, pos = -1;
            if (!tk2_v1_dungeon_compute_object_index_for_square(d, map, x, y, &index, &pos))
                return fail(r.square_invalid);
            // A new entry takes up one more slot, so the last slot of the list has to be free;
            // otherwise the link stored there would be lost.
            const int64_t last = d->thing_list_offset + 2 * (int64_t)(d->thing_list_count - 1);
            if (!inside(d, last, 2) || tk2_v1_dungeon_read_record_u16(d, d->image + last) != TK2_LINK_FREE)
                return fail(r.thing_list_full);
            // The order matters: the insertion runs only after all later column words are known to
            // lie inside the image. It reports success with 0.
            if (!later_columns_inside(d, map, x) ||
                tk2_v1_dungeon_insert_first_thing_empty_tile(d, map, x, y, link) != 0)
                return fail(r.square_invalid);
            r.new_entry = 1;
            r.entry_index = index;
            r.entry_position = pos;
            // With 100 slots and the new entry at index 40, the 59 entries from 40 to 98 move up
            // one slot.
            r.entries_moved = d->thing_list_count - 1 - index;
            r.columns_raised = tk2_v1_dungeon_total_columns(d) - (tk2_v1_dungeon_columns_before(d, map) + x + 1);
            r.head_after = link;
            return done(1);
        }
    }

    const int64_t limit = walk_limit(d);
    int cur = start;
    for (int64_t n = 0; n < limit; ++n) {
        // Meeting the record itself would close the chain into a loop.
        if ((cur & 0x3FFF) == (link & 0x3FFF)) return fail(r.chain_broken);
        uint8_t *p = record_of(d, cur);
        if (!p) return fail(r.chain_broken);
        const uint16_t next = tk2_v1_dungeon_read_record_u16(d, p);
        if (next == TK2_LINK_END) {
            tk2_v1_dungeon_write_record_u16(d, p, link);
            r.last_record = cur;
            // Appending behind an existing member leaves the start of the chain as it was.
            r.head_after = r.head_mode ? *head : start;
            return done(1);
        }
        if (next == TK2_LINK_FREE) return fail(r.chain_broken);
        cur = next;
    }
    // Reached when the walk uses up its limit, as it does in a chain that loops. The record has
    // its old link back by then.
    return fail(r.chain_broken);
}

// Takes a record out of the chain of a square (x of 0 or more) or of *head (negative x) by giving
// its next link to whatever pointed at it. A record not found in the chain still gives 1;
// r.detached tells whether anything was cut.
int tk2_v1_wmproject_cut_record_from(Tk2Dungeon *d, uint16_t link, uint16_t *head, int map, int x,
                                     int y, Tk2CutRecordResult *out) {
    Tk2CutRecordResult r;
    r.routine = "TK2_CUT_RECORD_FROM";
    r.line = 121;
    r.map = map;
    r.x = x;
    r.y = y;
    r.link = link;
    r.link_without_cell = link & 0x3FFF;
    r.head_before = r.head_after = r.square_entry = r.predecessor = r.entry_index = r.entry_position = -1;
    auto done = [&](int result) {
        r.valid = result;
        if (out) *out = r;
        return result;
    };
    if (link >= 0xFFFE) return r.invalid_link = 1, done(0);
    uint8_t *rec = tk2_v1_dungeon_get_thing_record(d, link, &r.database, &r.index, &r.size);
    if (!rec) return r.not_addressable = 1, done(0);
    // Read before any change, since this link is what the predecessor, the list entry or the head
    // receives.
    const uint16_t next = tk2_v1_dungeon_read_record_u16(d, rec);
    r.next_link = next;
    const int key = link & 0x3FFF;
    // The bound at 0xFFFD matters because the mask would otherwise let 0xFFFE match a record whose
    // low bits are 0x3FFE.
    auto same = [&](int other) { return other >= 0 && other <= 0xFFFD && (other & 0x3FFF) == key; };

    // Walks the chain from `start` to the record whose next link is the cut
    // one and gives it the cut record's next link. Finding none is no
    // failure; false for a broken chain.
    auto unlink_from_chain = [&](int start) {
        const int64_t limit = walk_limit(d);
        int cur = start;
        for (int64_t n = 0; n < limit; ++n) {
            uint8_t *p = record_of(d, cur);
            if (!p) return false;
            const uint16_t after = tk2_v1_dungeon_read_record_u16(d, p);
            if (after == TK2_LINK_END) return true;
            // Compares the link leading out of the current record, never the start itself; both
            // callers have already ruled out that the start is the cut record. If next is the end
            // mark, the predecessor becomes the last of the chain.
            if (same(after)) {
                tk2_v1_dungeon_write_record_u16(d, p, next);
                r.predecessor = cur;
                r.chain_unlinked = 1;
                return true;
            }
            cur = after;
        }
        return false;
    };

    if (x >= 0) {
        const int t = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
        int index = -1, pos = -1;
        if (t < 0 || !(t & 0x10) || !tk2_v1_dungeon_compute_object_index_for_square(d, map, x, y, &index, &pos))
            return r.square_invalid = 1, done(0);
        const int entry = tk2_v1_dungeon_read_record_u16(d, d->image + pos);
        r.square_entry = r.head_before = entry;
        r.entry_index = index;
        r.entry_position = pos;
        // The record is first on the square and has a successor, which takes over the entry. The
        // square stays marked, and list and column words need no shift.
        if (same(entry) && next != TK2_LINK_END) {
            tk2_v1_dungeon_write_record_u16(d, d->image + pos, next);
            r.entry_replaced = 1;
            r.head_after = next;
        } else if (same(entry)) {
            // The record stood alone on its square, so the entry itself goes. With 10 slots and
            // index 3, the six entries 4 to 9 (12 bytes) move down one and slot 9 is freed.
            const int last = d->thing_list_count - 1;
            const int64_t last_pos = d->thing_list_offset + 2 * (int64_t)last;
            // Every column word is checked before the list moves, so a
            // failure cannot leave the list half shifted.
            if (last < index || !inside(d, last_pos, 2) || !later_columns_inside(d, map, x))
                return r.square_invalid = 1, done(0);
            std::memmove(d->image + pos, d->image + pos + 2, (size_t)(last_pos - pos));
            // After the move the last link stands in the list twice. Marking the final slot free
            // removes the copy and leaves the spare slot that appending to an empty square looks
            // for.
            tk2_v1_dungeon_write_record_u16(d, d->image + last_pos, TK2_LINK_FREE);
            const int64_t tile = tk2_v1_dungeon_tile_position(d, map, x, y);
            // The mark goes together with the entry. Left set, it would make the square claim the
            // entry that has just moved into this position.
            d->image[tile] &= (uint8_t)~0x10;
            r.entries_moved = last - index;
            r.columns_lowered = shift_later_columns(d, map, x, -1);
            r.entry_removed = 1;
            r.head_after = TK2_LINK_END;
        } else if (entry != TK2_LINK_END) {
            if (!unlink_from_chain(entry)) return r.chain_walk_failed = 1, done(0);
            r.head_after = entry;
        } else {
            r.head_after = entry;
        }
    } else if (head) {
        r.head_mode = 1;
        r.head_before = *head;
        // The record is first in the caller's chain, so the head skips over it; if it was the only
        // one, the head now holds the end mark.
        if (same(*head)) {
            *head = next;
        } else if (*head != TK2_LINK_END && !unlink_from_chain(*head)) {
            return r.chain_walk_failed = 1, done(0);
        }
        r.head_after = *head;
        // Uses the saved head, because *head may have been replaced above.
        if (same(r.head_before)) r.chain_unlinked = 1;
    } else {
        return r.no_destination = 1, done(0);
    }
    // A record found in no chain here may stand in another one; ending its
    // chain would cut off the records behind it there.
    if (r.entry_replaced || r.entry_removed || r.chain_unlinked) {
        tk2_v1_dungeon_write_record_u16(d, rec, TK2_LINK_END);
        r.detached = 1;
    }
    return done(1);
}

// Goes through every map row by row and looks at the text records on marked squares. Mode 2
// returns the map of the nth match of text_id, mode 3 counts the matches, mode 4 clears a flag bit
// in certain texts, and mode 5 returns the map of the first such text with the bit set, or -1.
// Positions go to out_y and out_x only when there is one to report.
int tk2_v1_wmproject_3d93b_text_scan(Tk2Dungeon *d, int mode, int n, int text_id, int *out_y,
                                     int *out_x, Tk2TextScanResult *out) {
    Tk2TextScanResult r;
    r.routine = "TK2_3D93B";
    r.line = 2108;
    r.mode = mode;
    r.id = text_id;
    r.n = r.n_left = n;
    auto done = [&](int result) {
        r.result = result;
        if (out) *out = r;
        return result;
    };
    if (!has_image(d) || !d->graph_valid || mode < 2 || mode > 5) {
        r.incomplete = 1;
        return done(mode == 4 || mode == 5 ? -1 : 0);
    }
    int mode3_matches = 0;
    const int64_t limit = walk_limit(d);
    for (int m = 0; m < d->map_count; ++m) {
        // A map without a size ends the whole scan, not just that map; what was gathered up to
        // here is still used for the result.
        if (d->width[m] <= 0 || d->height[m] <= 0) {
            r.incomplete = 1;
            break;
        }
        ++r.maps_scanned;
        for (int y = 0; y < d->height[m]; ++y) {
            for (int x = 0; x < d->width[m]; ++x) {
                ++r.squares;
                const int t = tk2_v1_dungeon_get_tile_raw(d, m, x, y);
                if (t < 0 || !(t & 0x10)) continue;
                ++r.marked_squares;
                int link = tk2_v1_dungeon_get_first_thing(d, m, x, y);
                // Besides the two special values, a link with bit 12 or 13 set ends the walk. The
                // step limit ends it for a chain that loops.
                for (int64_t steps = 0; link >= 0 && link <= 0xFFFD && !(link & 0x3000) && steps < limit; ++steps) {
                    int db = -1;
                    uint8_t *rec = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, &db, nullptr, nullptr);
                    if (!rec) {
                        r.incomplete_b = 1;
                        break;
                    }
                    ++r.records_walked;
                    // Database 2 holds the texts. Their data word comes after the two-byte next
                    // link.
                    const uint16_t w = db == 2 ? tk2_v1_dungeon_read_record_u16(d, rec + 2) : 0;
                    if (db == 2 && ((w >> 1) & 3) == 1) {
                        ++r.texts;
                        // Bit 0 is a flag, bits 1-2 the kind, bits 3-10 the id and bits 11-15 the
                        // top value. The word 0x582B splits into flag 1, kind 1, id 5 and top 11.
                        // The high byte only sorts words into ranges: 0x78 to 0x7F is top 15,
                        // anything above is top 16 or more.
                        const int high = w >> 8, top = w >> 11, id = (w >> 3) & 0xFF;
                        if (high <= 0x77) {
                            if (top == 11 && id == text_id) {
                                ++r.id_matches;
                                if (mode == 3) {
                                    ++mode3_matches;
                                } else if (--r.n_left == 0) {
                                    if (out_y) *out_y = y;
                                    if (out_x) *out_x = x;
                                    return done(m);
                                }
                            }
                        } else if (high <= 0x7F) {
                            if (mode == 4) {
                                // Kind 1 means bit 2 is already 0, so only bit 0 can change:
                                // 0x7803 becomes 0x7802. The record is counted as cleared even if
                                // the bit was 0 before.
                                tk2_v1_dungeon_write_record_u16(d, rec + 2, (uint16_t)(w & ~0x5));
                                ++r.cleared;
                            } else if (mode == 5 && (w & 1)) {
                                if (out_y) *out_y = y;
                                if (out_x) *out_x = x;
                                return done(m);
                            }
                        } else if (top == 16 && id == text_id) {
                            ++r.remembered_matches;
                            // Overwritten by each further match, so the last one in scan order is
                            // reported.
                            r.remembered_map = m;
                            r.remembered_x = x;
                            r.remembered_y = y;
                        }
                    }
                    link = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
                }
            }
        }
    }
    if (r.remembered_map >= 0) {
        if (out_y) *out_y = r.remembered_y;
        if (out_x) *out_x = r.remembered_x;
    }
    if (mode == 4) return done(r.remembered_map);
    if (mode == 5) return done(-1);
    // For mode 2 this 0 means that no nth match was found, while a 0 returned from inside the scan
    // is map 0.
    return done(mode == 3 ? mode3_matches : 0);
}

// Hashes one map three ways: the raw square bytes in image order, the tile values column by
// column, and the first record of each marked square. Only dungeons without an extension are
// accepted. The receipt is built in r and copied at the end, so a refused map leaves out at its
// defaults.
int tk2_v1_dungeon_collect_raw_wmsave_map_scene(const Tk2Dungeon *d, int map, Tk2RawMapSceneReceipt *out) {
    if (!out) return 0;
    *out = Tk2RawMapSceneReceipt{};
    if (!has_image(d) || d->extension_offset >= 0 || !d->graph_valid || map < 0 || map >= d->map_count ||
        map >= 64 || d->width[map] <= 0 || d->height[map] <= 0 || d->square_offset[map] < 0 ||
        d->map_data_offset < 0)
        return 0;
    const int64_t base = (int64_t)d->map_data_offset + d->square_offset[map];
    const int64_t squares = (int64_t)d->width[map] * d->height[map];
    if (!inside(d, base, squares)) return 0;
    Tk2RawMapSceneReceipt r;
    r.map = map;
    r.width = d->width[map];
    r.height = d->height[map];
    r.squares_hash = fold_bytes(kFnvBasis, d->image + base, (size_t)squares);
    uint32_t tiles = kFnvBasis, records = kFnvBasis;
    int marked = 0;
    for (int x = 0; x < r.width; ++x) {
        for (int y = 0; y < r.height; ++y) {
            const int t = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
            if (t < 0) return 0;
            tiles = fold(tiles, (uint32_t)t);
            if (!(t & 0x10)) continue;
            if (++marked > 0xFFFF) return 0;
            Tk2TileRecordAddressResult a;
            // One marked square whose first record cannot be located refuses the whole map, as its
            // hash would be incomplete.
            if (!tk2_v1_wmproject_get_address_of_tile_record(d, map, x, y, &a)) return 0;
            // The counters are 16 bits wide, so the map is refused before one would wrap to 0.
            if (r.per_database[a.database] == 0xFFFF) return 0;
            ++r.per_database[a.database];
            records = fold(fold(fold(records, a.link), (uint32_t)a.database), (uint32_t)a.index);
            const uint8_t *rec = tk2_v1_dungeon_get_thing_record(d, a.link, nullptr, nullptr, nullptr);
            // The link was resolved just above, so rec is not null. The bytes begin with the
            // record's next link, which means that relinking it changes the hash; records further
            // down the chain are not hashed.
            records = fold_bytes(records, rec, (size_t)a.size);
        }
    }
    r.tile_hash = tiles;
    r.record_hash = records;
    r.marked = r.marked_again = (uint16_t)marked;
    if (r.squares_hash == 0 || r.tile_hash == 0 || r.record_hash == 0) return 0;
    r.complete = 1;
    *out = r;
    return 1;
}

// Loads the image into a temporary dungeon, hashes the key figures of its maps and releases it
// again. Once the dungeon is allocated, failures only clear ok, so that the free and delete at the
// end run on every path.
int tk2_v1_TK2_ARRANGE_DUNGEON_receipt(const uint8_t *image, size_t size, Tk2ArrangeDungeonReceipt *out) {
    if (!out) return 0;
    *out = Tk2ArrangeDungeonReceipt{};
    Tk2Dungeon *d = new (std::nothrow) Tk2Dungeon();
    if (!d) return 0;
    Tk2ArrangeDungeonReceipt r;
    // Map count and size are read only after a successful load, and the loaded size has to equal
    // the size passed in.
    bool ok = tk2_v1_dungeon_load(d, image, size) == 0 && d->map_count >= 1 && d->map_count <= 64 &&
              d->size == size;
    uint32_t maps = kFnvBasis, squares = kFnvBasis;
    for (int m = 0; ok && m < d->map_count; ++m) {
        const int w = d->width[m], h = d->height[m];
        if (w < 1 || w > 64 || h < 1 || h > 64 || d->square_offset[m] < 0) {
            ok = false;
            break;
        }
        const int style = tk2_v1_dungeon_get_map_graphics_style(d, m);
        // Only the two opposite corner squares of a map enter the square hash; a change elsewhere
        // in the map does not show in it.
        const int first = tk2_v1_dungeon_get_tile_raw(d, m, 0, 0);
        const int last = tk2_v1_dungeon_get_tile_raw(d, m, w - 1, h - 1);
        if (style < 0 || first < 0 || last < 0) {
            ok = false;
            break;
        }
        if (d->indoor[m]) ++r.indoor;
        else ++r.outdoor;
        maps = fold(fold(fold(fold(maps, (uint32_t)m), (uint32_t)w), (uint32_t)h), (uint32_t)style);
        squares = fold(fold(fold(squares, (uint32_t)first), (uint32_t)last), (uint32_t)d->indoor[m]);
    }
    // A dungeon with indoor maps alone is refused, and so is a hash that comes out as 0.
    if (ok && r.outdoor >= 1 && maps != 0 && squares != 0) {
        r.complete = r.set_a = r.set_b = 1;
        r.map_count = d->map_count;
        r.layout = 1;
        r.map_data_offset = d->map_data_offset;
        r.column_table_offset = d->column_table_offset;
        r.thing_list_offset = d->thing_list_offset;
        r.text_offset = d->text_offset;
        r.thing_list_count = d->thing_list_count;
        r.text_words = d->text_words;
        // The records follow the text words, two bytes each: with texts at 500 and 30 words this
        // is 560.
        r.records_offset = d->text_offset + 2 * d->text_words;
        r.extension_offset = d->extension_offset;
        r.extension_size = d->extension_size;
        r.graph_valid = d->graph_valid;
        r.map_hash = maps;
        r.square_hash = squares;
        uint32_t c = fold(fold(kFnvBasis, maps), squares);
        // The order of these values is part of the hash, so a value moved or added changes every
        // combined hash.
        for (int32_t v : {r.map_count, r.map_data_offset, r.column_table_offset, r.thing_list_offset,
                          r.text_offset, r.thing_list_count, r.text_words, r.extension_size})
            c = fold(c, (uint32_t)v);
        r.combined_hash = c == 0 ? 1 : c;
        *out = r;
    } else {
        ok = false;
    }
    tk2_v1_dungeon_free(d);
    delete d;
    return ok ? 1 : 0;
}

uint32_t tk2_v1_wmproject_tile_to_ulong(uint32_t value) { return value; }
uint8_t tk2_v1_wmproject_tile_to_ubyte(uint32_t value) { return (uint8_t)(value & 0xFF); }
uint16_t tk2_v1_wmproject_mk_record(uint32_t value) { return (uint16_t)(value & 0xFFFF); }
int16_t tk2_v1_wmproject_record_to_word(uint32_t value) { return (int16_t)(uint16_t)(value & 0xFFFF); }
// The low 16 bits are sign-extended: 0x8000 gives -32768 and 0x1FFFF gives -1.
int32_t tk2_v1_wmproject_record_to_long(uint32_t value) { return (int16_t)(uint16_t)(value & 0xFFFF); }
