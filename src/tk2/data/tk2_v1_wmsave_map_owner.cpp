// The square model of a saved game's dungeon prefix: tile bytes, one word
// per column and the first-record list, copied out of the save so the
// restore can strip and refill squares without touching the save itself.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "tk2/data/tk2_v1_save_masks.h"
#include "tk2/rules/tk2_v1_squares.h"
#include "tk2/data/tk2_v1_wmsave_restore.h"

namespace {

constexpr size_t kHeader = 44;
// Both markers lie above the real links, so `link < kEnd` accepts 0 to 0xFFFD and turns away the
// end of a chain and a free record in one test.
constexpr uint16_t kEnd = 0xFFFE, kFree = 0xFFFF;

bool usable(const Tk2WmsaveMapOwner *o) { return o && o->valid && o->save && o->layout; }
bool set_usable(const Tk2RecordPoolSet *s) { return s && s->valid; }
// Stricter than `set_usable`: detaching and restoring need a set whose records are not yet marked
// ready, while cutting and scanning accept either state.
bool set_restorable(const Tk2RecordPoolSet *s) { return set_usable(s) && !s->records_ready; }

int maps_of(const Tk2WmsaveMapOwner *o) { return o->layout->map_count; }
int width_of(const Tk2WmsaveMapOwner *o, int m) { return o->layout->map_width[m]; }
int height_of(const Tk2WmsaveMapOwner *o, int m) { return o->layout->map_height[m]; }

bool in_map(const Tk2WmsaveMapOwner *o, int map, int x, int y) {
    return map >= 0 && map < maps_of(o) && map < 64 && x >= 0 && y >= 0 && x < width_of(o, map) &&
           y < height_of(o, map);
}

// Tiles lie column by column. With a map offset of 100 and a height of 10, square (3, 4) is byte
// 100 + 30 + 4 = 134. Callers check the square with `in_map` first; this tests the tile block's
// end alone.
uint8_t *tile_at(const Tk2WmsaveMapOwner *o, int map, int x, int y) {
    const uint64_t at = (uint64_t)o->map_offsets[map] + (uint64_t)x * height_of(o, map) + (uint64_t)y;
    return at < o->tile_size ? o->tiles + at : nullptr;
}

// Column words run on through the maps in order. With widths 5 and 8 for maps 0 and 1, column 3 of
// map 2 is word 16.
uint64_t column_of(const Tk2WmsaveMapOwner *o, int map, int x) {
    uint64_t c = (uint64_t)x;
    for (int m = 0; m < map; ++m) c += (uint64_t)width_of(o, m);
    return c;
}

uint16_t rd(const Tk2RecordPoolSet *s, const uint8_t *p) { return tk2_v1_record_pool_read_word(s, p); }
void wr(const Tk2RecordPoolSet *s, uint8_t *p, uint16_t v) { tk2_v1_record_pool_write_word(s, p, v); }

// A chain that repeats no record cannot be longer than the number of records, so a walk that
// reaches this bound has met a cycle.
int64_t chain_bound(const Tk2RecordPoolSet *s) { return tk2_v1_record_pool_total_records(s) + 1; }

// A square's first-record entry by index; null past the list.
uint16_t *entry_of(Tk2WmsaveMapOwner *o, int map, int x, int y) {
    uint32_t index = 0;
    if (tk2_v1_wmsave_map_owner_ground_index(o, map, x, y, &index) != 1) return nullptr;
    return o->first_records + index;
}

// Checked again at every callback, so a context whose owner or set has become invalid yields null
// and the callback returns its failure value.
Tk2WmsaveRestoreContext *ctx(void *c) {
    auto *r = static_cast<Tk2WmsaveRestoreContext *>(c);
    return r && usable(r->owner) && set_usable(r->set) ? r : nullptr;
}

// These are values of the low seven bits of byte 2 in a type 3 record; for them the chain restore
// reads nine more bits from the stream.
bool takes_nine_bits(int type) {
    switch (type) {
    case 27: case 29: case 39: case 44: case 45: case 48: case 50: case 65: return true;
    default: return false;
    }
}

}  // namespace

// Copies the arrays, while `save` and the receipt are kept as pointers and must outlive the model.
// The owner is zeroed without being freed, so one that already holds arrays must go through
// `tk2_v1_wmsave_map_owner_free` first.
int tk2_v1_wmsave_map_owner_init(Tk2WmsaveMapOwner *o, const uint8_t *save, size_t size,
                                 const Tk2SaveDungeonReceipt *l) {
    if (!o) return 0;
    std::memset(o, 0, sizeof *o);
    if (!save || !l || !l->valid || l->map_count < 1 || l->map_count > 64) return 0;
    const uint64_t maps = l->map_count, tile_size = l->map_data_size;
    // A square has at most one entry in the list, so there can never be more entries than tiles.
    if ((uint64_t)l->first_thing_count > tile_size) return 0;
    // The column words follow the header and 16 bytes per map. Two maps put them at 76; ten
    // columns then put the first records at 96, and five of those end at 106.
    const uint64_t columns_at = kHeader + 16 * maps;
    const uint64_t firsts_at = columns_at + 2 * (uint64_t)l->column_count;
    const uint64_t firsts_end = firsts_at + 2 * (uint64_t)l->first_thing_count;
    if (size < columns_at || firsts_end > size) return 0;
    // The start is tested first so that `size - map_data_start` cannot wrap.
    if ((uint64_t)l->map_data_start > size || tile_size > size - l->map_data_start) return 0;
    const bool be = l->big_endian != 0;
    Tk2WmsaveMapOwner b{};
    b.save = save;
    b.save_size = size;
    b.layout = l;
    b.column_count = l->column_count;
    b.first_record_count = l->first_thing_count;
    b.tile_size = tile_size;
    // malloc of at least one byte so an empty list is still an owned array.
    b.columns = static_cast<uint16_t *>(std::malloc(2 * (b.column_count + 1)));
    b.first_records = static_cast<uint16_t *>(std::malloc(2 * (b.first_record_count + 1)));
    b.tiles = static_cast<uint8_t *>(std::malloc(b.tile_size + 1));
    auto fail = [&] {
        std::free(b.columns);
        std::free(b.first_records);
        std::free(b.tiles);
        return 0;
    };
    if (!b.columns || !b.first_records || !b.tiles) return fail();
    for (uint64_t i = 0; i < b.column_count; ++i) b.columns[i] = gk_u16(save + columns_at + 2 * i, be);
    for (uint64_t i = 0; i < b.first_record_count; ++i) {
        const uint16_t link = gk_u16(save + firsts_at + 2 * i, be);
        // The low ten bits are the record index and the next four its type. 0x1407 is record 7 of
        // type 5 and needs at least eight records of that type. The two markers pass as they are.
        if (link < kEnd && (link & 0x3FF) >= l->record_count[(link >> 10) & 15]) return fail();
        b.first_records[i] = link;
    }
    std::memcpy(b.tiles, save + l->map_data_start, b.tile_size);
    for (int m = 0; m < l->map_count; ++m) {
        const uint64_t off = l->map_offset[m], area = (uint64_t)l->map_width[m] * l->map_height[m];
        // Each map's whole area must lie within the tile block, since later tile pointers are
        // formed from these offsets.
        if (off > tile_size || tile_size - off < area) return fail();
        b.map_offsets[m] = l->map_offset[m];
    }
    b.current_map = 0;
    b.valid = 1;
    *o = b;
    return 1;
}

// Releases the copied arrays, not the save or the receipt. Zeroing the owner makes a second call
// harmless and the model unusable.
void tk2_v1_wmsave_map_owner_free(Tk2WmsaveMapOwner *o) {
    if (!o) return;
    std::free(o->columns);
    std::free(o->first_records);
    std::free(o->tiles);
    std::memset(o, 0, sizeof *o);
}

// Returns 1 with the index, -1 for a square without a first record, and 0 for a bad square or
// model. The column word is the index of the column's first flagged tile, and each flagged tile
// above `y` adds one: word 12 with flags in rows 1 and 3 gives 14 for row 5.
int tk2_v1_wmsave_map_owner_ground_index(const Tk2WmsaveMapOwner *o, int map, int x, int y, uint32_t *out) {
    if (!usable(o) || !out || !in_map(o, map, x, y)) return 0;
    const uint8_t *tile = tile_at(o, map, x, y);
    if (!tile) return 0;
    if (!(*tile & 0x10)) return -1;
    const uint64_t column = column_of(o, map, x);
    if (column >= o->column_count) return 0;
    uint64_t index = o->columns[column];
    // The rows above have smaller offsets than the tile already checked, so `tile_at` cannot
    // return null here.
    for (int row = 0; row < y; ++row)
        if (*tile_at(o, map, x, row) & 0x10) ++index;
    if (index >= o->first_record_count) return 0;
    *out = (uint32_t)index;
    return 1;
}

int tk2_v1_wmsave_map_owner_get_map_count(const Tk2WmsaveMapOwner *o) { return usable(o) ? maps_of(o) : 0; }

void tk2_v1_wmsave_map_owner_get_map_dimensions(const Tk2WmsaveMapOwner *o, int *w, int *h) {
    const bool ok = usable(o) && o->current_map >= 0 && o->current_map < maps_of(o);
    if (w) *w = ok ? width_of(o, o->current_map) : 0;
    if (h) *h = ok ? height_of(o, o->current_map) : 0;
}

void tk2_v1_wmsave_map_owner_change_current_map(Tk2WmsaveMapOwner *o, int map) {
    // A map out of range is ignored without notice and the earlier map stays current.
    if (usable(o) && map >= 0 && map < maps_of(o)) o->current_map = map;
}

// Zero is returned for a bad square as well as for a tile byte of 0, so the caller cannot tell
// them apart.
int tk2_v1_wmsave_map_owner_get_tile(const Tk2WmsaveMapOwner *o, int x, int y) {
    if (!usable(o) || !in_map(o, o->current_map, x, y)) return 0;
    const uint8_t *t = tile_at(o, o->current_map, x, y);
    return t ? *t : 0;
}

// Writes the byte alone. Changing bit 0x10 this way also changes the first-record index counted
// for the squares below in the same column, as neither the list nor the column words are adjusted.
int tk2_v1_wmsave_map_owner_set_tile(Tk2WmsaveMapOwner *o, int x, int y, uint8_t value) {
    if (!usable(o) || !in_map(o, o->current_map, x, y)) return -1;
    uint8_t *t = tile_at(o, o->current_map, x, y);
    if (!t) return -1;
    *t = value;
    return 0;
}

// An empty square and a failed lookup both give the end marker; call
// `tk2_v1_wmsave_map_owner_tile_record_link` where the difference matters.
uint16_t tk2_v1_wmsave_map_owner_get_tile_record_link_current(const Tk2WmsaveMapOwner *o, int x, int y) {
    uint16_t link = kEnd;
    if (!usable(o) || !tk2_v1_wmsave_map_owner_tile_record_link(o, o->current_map, x, y, &link)) return kEnd;
    return link;
}

int tk2_v1_wmsave_map_owner_tile_record_link(const Tk2WmsaveMapOwner *o, int map, int x, int y, uint16_t *out) {
    if (out) *out = kEnd;
    if (!out) return 0;
    uint32_t index = 0;
    const int r = tk2_v1_wmsave_map_owner_ground_index(o, map, x, y, &index);
    // A square without records is a valid answer: success, with the end marker left in `out`.
    if (r == -1) return 1;
    if (r != 1) return 0;
    *out = o->first_records[index];
    return 1;
}

// Takes one record out of a square's chain and ends its own link. Returns 0 when the record is not
// in that chain. Emptying the square also removes its list entry and tile flag.
int tk2_v1_wmsave_map_owner_cut_tile_record(Tk2WmsaveMapOwner *o, Tk2RecordPoolSet *s, int map, int x, int y,
                                            uint16_t link) {
    if (!usable(o) || !set_usable(s) || link > 0xFFFD) return 0;
    uint32_t index = 0;
    if (tk2_v1_wmsave_map_owner_ground_index(o, map, x, y, &index) != 1) return 0;
    uint8_t *cut = tk2_v1_record_pool_address_mut(s, link);
    if (!cut) return 0;
    // Type and index fill the low 14 bits; the top two are ignored, so links that differ in those
    // alone name the same record.
    const uint16_t key = link & 0x3FFF;
    const uint16_t first = o->first_records[index];
    if (first < kEnd && (first & 0x3FFF) == key) {
        const uint16_t next = rd(s, cut);
        if (next < kEnd) {
            o->first_records[index] = next;
        } else {
            uint8_t *tile = tile_at(o, map, x, y);
            const uint64_t column = column_of(o, map, x);
            if (!tile || !(*tile & 0x10) || column >= o->column_count) return 0;
            // Entries after the removed one move down a place, so each later column must start one
            // lower. If entry 7 goes, a column that began at 8 now begins at 7.
            for (uint64_t c = column + 1; c < o->column_count; ++c) --o->columns[c];
            std::memmove(o->first_records + index, o->first_records + index + 1,
                         2 * (o->first_record_count - index - 1));
            // The count and the tile flag must change together with the list; a flag left set
            // would make the squares below count one entry too many.
            --o->first_record_count;
            *tile = (uint8_t)(*tile & ~0x10);
        }
        wr(s, cut, kEnd);
        return 1;
    }
    uint16_t at = first;
    // The step limit ends the walk if the links form a cycle.
    for (int n = 0; n < 65536 && at < kEnd; ++n) {
        uint8_t *r = tk2_v1_record_pool_address_mut(s, at);
        if (!r) return 0;
        const uint16_t next = rd(s, r);
        if (next < kEnd && (next & 0x3FFF) == key) {
            // With A, B, C in a chain and B cut, A takes over B's link to C before B's own link is
            // ended.
            wr(s, r, rd(s, cut));
            wr(s, cut, kEnd);
            return 1;
        }
        at = next;
    }
    return 0;
}

// Unlinks the records of type 4 and above from every square and leaves types 0 to 3 in their
// order. It runs once per model: `detached` makes a second call fail. `out` receives the number
// unlinked.
int tk2_v1_wmsave_map_owner_detach_dynamic_records(Tk2WmsaveMapOwner *o, Tk2RecordPoolSet *s, uint32_t *out) {
    if (out) *out = 0;
    if (!usable(o) || o->detached || !set_restorable(s)) return 0;
    const int64_t bound = chain_bound(s);
    // `seen` marks records met on any square, `stamp` the ones met on the present square. Together
    // they tell a shared tail from a cycle. Both are indexed by the 14-bit record key.
    std::vector<uint8_t> seen(16384, 0);
    std::vector<uint16_t> stamp(16384, 0);
    uint16_t current = 0;
    // Validation first, so a damaged chain fails before anything changes.
    for (int m = 0; m < maps_of(o); ++m)
        for (int x = 0; x < width_of(o, m); ++x)
            for (int y = 0; y < height_of(o, m); ++y) {
                uint32_t index = 0;
                const int g = tk2_v1_wmsave_map_owner_ground_index(o, m, x, y, &index);
                if (g == -1) continue;
                if (g != 1) return 0;
                // The stamps are cleared before the 16-bit counter runs out, as a reused number
                // would make an old stamp look like a cycle.
                if (current + 1 >= 0xFFFF) {
                    std::fill(stamp.begin(), stamp.end(), 0);
                    current = 0;
                }
                ++current;
                uint16_t at = o->first_records[index];
                if (at == kFree) return 0;
                for (int64_t n = 0; at != kEnd; ++n) {
                    if (n >= bound || at == kFree) return 0;
                    const uint8_t *r = tk2_v1_record_pool_address(s, at);
                    if (!r) return 0;
                    const uint16_t key = at & 0x3FFF;
                    // This test has to come before the one on `seen`: a record of the present
                    // square is in both tables, and a cycle would otherwise pass as a shared tail.
                    if (stamp[key] == current) return 0;  // a cycle
                    if (seen[key]) break;                 // a tail shared with an earlier square
                    seen[key] = 1;
                    stamp[key] = current;
                    at = rd(s, r);
                }
            }
    uint32_t count = 0;
    for (int m = 0; m < maps_of(o); ++m)
        for (int x = 0; x < width_of(o, m); ++x)
            for (int y = 0; y < height_of(o, m); ++y) {
                uint32_t index = 0;
                if (tk2_v1_wmsave_map_owner_ground_index(o, m, x, y, &index) != 1) continue;
                // Last record that stays in this square's chain; null while the list entry itself
                // is the link to rewrite.
                uint8_t *kept = nullptr;
                uint16_t at = o->first_records[index];
                for (int64_t n = 0; at < kEnd && n < bound; ++n) {
                    uint8_t *r = tk2_v1_record_pool_address_mut(s, at);
                    if (!r) break;
                    // Read before the record's link is overwritten, or the rest of the chain would
                    // be lost.
                    const uint16_t next = rd(s, r);
                    // For types 2, 5, 3, 9 the type 2 record is linked to the type 3 one, whose
                    // link becomes the end. If no record stays, the entry holds the end marker but
                    // remains in the list with its tile flag, so the indexes still hold.
                    if (((at >> 10) & 15) >= 4) {
                        wr(s, r, kEnd);
                        if (kept)
                            wr(s, kept, next);
                        else
                            o->first_records[index] = next;
                        ++count;
                    } else {
                        kept = r;
                    }
                    at = next;
                }
            }
    o->detached = 1;
    if (out) *out = count;
    return 1;
}

int tk2_v1_wmsave_map_owner_recycle_scan(const Tk2WmsaveMapOwner *o, const Tk2RecordPoolSet *s, int database,
                                         int excluded_map, Tk2WmsaveRecycleScanResult *result, uint16_t *out_link) {
    Tk2WmsaveRecycleScanResult r{};
    if (result) *result = r;
    if (out_link) *out_link = kEnd;
    if (!usable(o) || !set_usable(s) || database < 0 || database > 14) return 0;
    const int maps = maps_of(o);
    if (maps < 1 || maps > 64) return 0;
    // A cursor past the last map starts again at map 0.
    int map = o->recycle_cursor[database] < maps ? o->recycle_cursor[database] : 0;
    const int64_t bound = chain_bound(s);
    // Goes once round the maps from the cursor: with five maps and a cursor of 3 the order is 3,
    // 4, 0, 1, 2. After a full round `map` is back at the start.
    for (int visit = 0; visit < maps; ++visit, map = (map + 1) % maps) {
        if (map == o->current_map || map == excluded_map) continue;
        ++r.maps_scanned;
        for (int x = 0; x < width_of(o, map); ++x)
            for (int y = 0; y < height_of(o, map); ++y) {
                uint32_t index = 0;
                const int g = tk2_v1_wmsave_map_owner_ground_index(o, map, x, y, &index);
                if (g == -1) continue;
                if (g != 1) return 0;
                uint16_t at = o->first_records[index];
                for (int64_t n = 0; at != kEnd && n < bound; ++n) {
                    if (at == kFree) return 0;
                    const uint8_t *rec = tk2_v1_record_pool_address(s, at);
                    if (!rec) return 0;
                    ++r.records_walked;
                    // A protecting record ends the walk of this square; the records behind it are
                    // neither visited nor counted.
                    if (tk2_v1_record_pool_protects_square(s, at)) break;
                    at = rd(s, rec);
                }
            }
    }
    r.ok = 1;
    r.next_map = map;
    // Counts are handed over after a complete scan; an early return leaves the blank result stored
    // at the top.
    if (result) *result = r;
    return 0;
}

// The context borrows all three pointers. `d` may be null, in which case teleporter lookups alone
// fail. A refused context stays zeroed, so the callbacks reject it.
int tk2_v1_wmsave_map_restore_context_init(Tk2WmsaveRestoreContext *c, Tk2WmsaveMapOwner *o, Tk2RecordPoolSet *s,
                                           const Tk2Dungeon *d) {
    if (!c) return 0;
    std::memset(c, 0, sizeof *c);
    if (!usable(o) || !set_restorable(s)) return 0;
    c->owner = o;
    c->set = s;
    c->dungeon = d;
    return 1;
}

Tk2WmsaveMapOps tk2_v1_wmsave_map_restore_ops(Tk2WmsaveRestoreContext *c) {
    Tk2WmsaveMapOps ops{};
    ops.map_count = tk2_v1_wmsave_map_restore_get_map_count;
    ops.map_dimensions = tk2_v1_wmsave_map_restore_get_map_dimensions;
    ops.change_current_map = tk2_v1_wmsave_map_restore_change_current_map;
    ops.get_tile = tk2_v1_wmsave_map_restore_get_tile;
    ops.set_tile = tk2_v1_wmsave_map_restore_set_tile;
    ops.get_tile_record_link = tk2_v1_wmsave_map_restore_get_tile_record_link;
    ops.restore_existing_chain = tk2_v1_wmsave_map_restore_existing_tile_record_chain;
    ops.set_tile_record_link = tk2_v1_wmsave_map_restore_set_tile_record_link;
    ops.teleporter_detail = tk2_v1_wmsave_map_restore_get_teleporter_detail;
    // The callbacks receive this pointer on each call, so the context must live as long as the
    // table is used.
    ops.user = c;
    return ops;
}

int tk2_v1_wmsave_map_restore_get_map_count(void *c) {
    auto *r = ctx(c);
    return r ? tk2_v1_wmsave_map_owner_get_map_count(r->owner) : 0;
}

void tk2_v1_wmsave_map_restore_get_map_dimensions(void *c, int *w, int *h) {
    auto *r = ctx(c);
    if (r) {
        tk2_v1_wmsave_map_owner_get_map_dimensions(r->owner, w, h);
        return;
    }
    if (w) *w = 0;
    if (h) *h = 0;
}

void tk2_v1_wmsave_map_restore_change_current_map(void *c, int map) {
    if (auto *r = ctx(c)) tk2_v1_wmsave_map_owner_change_current_map(r->owner, map);
}

int tk2_v1_wmsave_map_restore_get_tile(void *c, int x, int y) {
    auto *r = ctx(c);
    return r ? tk2_v1_wmsave_map_owner_get_tile(r->owner, x, y) : 0;
}

int tk2_v1_wmsave_map_restore_set_tile(void *c, int x, int y, uint8_t value) {
    auto *r = ctx(c);
    return r ? tk2_v1_wmsave_map_owner_set_tile(r->owner, x, y, value) : -1;
}

uint16_t tk2_v1_wmsave_map_restore_get_tile_record_link(void *c, int x, int y) {
    auto *r = ctx(c);
    return r ? tk2_v1_wmsave_map_owner_get_tile_record_link_current(r->owner, x, y) : kEnd;
}

int tk2_v1_wmsave_map_restore_existing_tile_record_chain(void *c, Tk2SuppressReader *reader, uint16_t head, int x,
                                                         int y) {
    auto *r = ctx(c);
    if (!r || !reader || head == kEnd) return -1;
    // The head must be what the current map's square holds now; a mismatch is refused before any
    // bits are taken from the reader.
    if (tk2_v1_wmsave_map_owner_get_tile_record_link_current(r->owner, x, y) != head) return -1;
    // The pool function reports success as 1, the callbacks as 0.
    return tk2_v1_record_pool_restore_raw_wmsave_resident_chain(r->set, reader, head) == 1 ? 0 : -1;
}

int tk2_v1_wmsave_map_restore_set_tile_record_link(void *c, int x, int y, uint16_t link) {
    auto *r = ctx(c);
    // The end marker is allowed and empties the square; the free marker is not a link. The square
    // must already have a list entry, as none is inserted here.
    if (!r || link == kFree) return -1;
    uint16_t *entry = entry_of(r->owner, r->owner->current_map, x, y);
    if (!entry) return -1;
    *entry = link;
    return 0;
}

int tk2_v1_wmsave_map_restore_get_teleporter_detail(void *c, Tk2WmsaveTeleporterDetail *out, int x, int y) {
    if (out) std::memset(out, 0, sizeof *out);
    auto *r = ctx(c);
    if (!r || !out || !r->dungeon) return 0;
    Tk2WmsaveMapOwner *o = r->owner;
    const int map = o->current_map;
    if (!in_map(o, map, x, y)) return 0;
    const Tk2TileArray here{o->tiles + o->map_offsets[map], width_of(o, map), height_of(o, map)};
    int32_t link = -1, turn = 0;
    if (!tk2_v1_wmproject_query_0cee_0897(x, y, &here, r->dungeon, &link, &turn)) return 0;
    const uint8_t *tele = tk2_v1_record_pool_address(r->set, link);
    // The type and record size are checked before byte 5, the target map, is read.
    if (!tele || ((link >> 10) & 15) != 1 || r->set->pools[1].record_size < 6) return 0;
    const int target = tele[5];
    if (target >= maps_of(o)) return 0;
    // Height goes in the upper half and width in the lower: 20 high and 32 wide gives 0x140020.
    const int32_t far_size = height_of(o, target) << 16 | width_of(o, target);
    Tk2TeleporterDetail d{};
    if (!tk2_v1_wmproject_get_teleporter_detail(x, y, &here, r->dungeon, map, o->tiles + o->map_offsets[target],
                                                far_size, &d) ||
        d.far_map != target)
        return 0;
    out->detail[0] = d.source_turn;
    out->detail[1] = d.target_turn;
    out->detail[2] = d.far_x;
    out->detail[3] = d.far_y;
    out->target_map = (uint8_t)target;
    return 1;
}

// Refills the records of one chain from the stream in link order. The stream is read without any
// record number, so that order must match the save. Records before a failing one have already been
// changed when 0 is returned.
int tk2_v1_record_pool_restore_raw_wmsave_resident_chain(Tk2RecordPoolSet *s, Tk2SuppressReader *reader,
                                                         uint16_t head) {
    if (!set_restorable(s) || !reader || head > 0xFFFD) return 0;
    int64_t bound = 1;
    // Types 0 to 3 are the ones allowed in this chain, so their records, extensions included, plus
    // one bound the walk.
    for (int db = 0; db < 4; ++db) bound += (int64_t)s->pools[db].count + s->pools[db].extension_count;
    static const uint8_t nine_bit_mask[2] = {0xFF, 0x01};
    uint16_t at = head;
    for (int64_t n = 0; n < bound; ++n) {
        const int db = (at >> 10) & 15;
        if (db >= 4) return 0;
        uint8_t *r = tk2_v1_record_pool_address_mut(s, at);
        if (!r) return 0;
        // The link is taken before the record's bytes are rewritten from the stream.
        const uint16_t next = rd(s, r);
        const int size = tk2_v1_save_record_sizes()[db];
        if (db == 3 && size >= 4 && takes_nine_bits(r[2] & 0x7F)) {
            uint8_t uv[2] = {0, 0};
            if (tk2_suppress_reader_read(reader, nine_bit_mask, 2, uv, 0) != 0) return 0;
            const unsigned u = uv[0], v = uv[1];
            // The nine bits go in just above the seven type bits: the lowest into bit 7 of byte 2,
            // the other eight into byte 3. With u = 5 and v = 1, bit 7 is set and byte 3 becomes
            // 0x105 >> 1 = 0x82.
            r[2] = (uint8_t)((u << 7) | (r[2] & 0x7F));
            r[3] = (uint8_t)(((v << 8) | u) >> 1);
        }
        if (const uint8_t *mask = tk2_v1_save_record_mask_for_type(db)) {
            // The saved size may not exceed the pool's record size, or the read would run into the
            // next record.
            if (size > (int)tk2_v1_record_pool_record_size(db)) return 0;
            if (tk2_suppress_reader_read_preserve(reader, mask, (size_t)size, r) != 0) return 0;
        }
        if (next == kEnd) return 1;
        if (next == kFree) return 0;
        at = next;
    }
    // Reached when the bound runs out before an end marker, as happens in a cycle.
    return 0;
}
