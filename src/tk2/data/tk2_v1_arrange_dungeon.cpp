/*
 * Prepares a loaded dungeon for play on a private copy of its squares and records, then can write
 * that copy back into an image and parse it as a new dungeon. The build copies every tile first,
 * then visits squares by map, column and row, follows each record chain and adjusts teleporters,
 * texts, actuators, creatures and pits. The input dungeon stays unchanged and still supplies the
 * first record of each square, while edits go to the owner. The visiting order matters because
 * random cells draw from one running seed. A reload needs a finished build and checks the result
 * against it.
 */
#include "tk2/data/tk2_v1_arrange_dungeon.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_bytes.h"
#include "tk2/rules/tk2_v1_drops.h"
#include "tk2/data/tk2_v1_g1_map_evidence.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/rules/tk2_v1_squares.h"

namespace {

// Indexed by the cell in a link's top two bits: the neighbours at y-1, x+1, y+1 and x-1.
constexpr int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};
constexpr int kMaxPerSquare = 65535;
constexpr int kPitWordSub = 106, kMapGraphicsCategory = 8;

// Borrowed pointers shared by the helpers during one build. Read original tiles and first links
// through d; read and change records and squares through o.
struct Build {
    const Tk2Dungeon *d;
    const Tk2AiSourceOwner *ai;
    const Tk2ArrangeCallbacks *cb;
    Tk2ArrangedDungeon *o;
};

// A link holds the cell in bits 14 and 15, the table in bits 10 to 13 and the record index in the
// low ten. Link 0x8C05 is cell 2, table 3, index 5.
int db_of(uint16_t link) { return (link >> 10) & 15; }
bool has_records(const Tk2RecordPoolSet *s, int db) {
    return s->pools[db].count + s->pools[db].extension_count > 0;
}

uint16_t rd(const Build &b, const uint8_t *p) { return tk2_v1_record_pool_read_word(&b.o->pools, p); }
void wr(const Build &b, uint8_t *p, uint16_t v) { tk2_v1_record_pool_write_word(&b.o->pools, p, v); }
uint8_t *rec(const Build &b, uint16_t link) {
    return tk2_v1_record_pool_address_mut(&b.o->pools, link);
}

bool inside(const Tk2Dungeon *d, int map, int x, int y) {
    return map >= 0 && map < d->map_count && x >= 0 && y >= 0 && x < d->width[map] &&
           y < d->height[map];
}

// Squares are stored column by column: with height 10, x 2 and y 3 lie 23 bytes after the map's
// start. The position must already have passed inside.
uint8_t *square(const Build &b, int map, int x, int y) {
    return b.o->squares + b.o->map_offset[map] + (int64_t)x * b.d->height[map] + y;
}

// A position outside the map returns 0, which the callers pass up so that the whole build fails.
int mark_tile(const Build &b, int map, int x, int y) {
    if (!inside(b.d, map, x, y)) return 0;
    *square(b, map, x, y) |= 2;
    return 1;
}

// Numbers the type-39 actuators after a teleporter that carry no data yet.
int mark_teleporter_actuators(const Build &b, uint16_t teleporter, int map, int *found, int *count) {
    uint16_t link = rd(b, rec(b, teleporter));
    for (int n = 0; link != TK2_LINK_END; ++n) {
        // The limit ends a chain that loops back on itself.
        if (n > kMaxPerSquare || link == TK2_LINK_FREE || !has_records(&b.o->pools, db_of(link)))
            return 0;
        uint8_t *r = rec(b, link);
        if (!r) return 0;
        if (db_of(link) == 3 && b.o->pools.pools[3].record_size >= 4) {
            const uint16_t w1 = rd(b, r + 2);
            if ((w1 & 0x7F) == 39) {
                *found = 1;
                // The upper nine bits hold the number, and zero means none yet. Map 2 writes 3 *
                // 128 + 39 = 423; adding one to the map keeps map 0 distinct from blank. An
                // actuator that already has a number sets found but does not raise count.
                if ((w1 >> 7) == 0) {
                    wr(b, r + 2, (uint16_t)((map + 1) * 128 + 39));
                    ++*count;
                }
            }
        }
        link = rd(b, r);
    }
    return 1;
}

// The merged head of the chains after two paired teleporters: B's leading
// doors, teleporters, texts and actuators reversed in front of A, then B's
// remaining records after A's last.
int merge_teleporter_chains(const Build &b, uint16_t a, uint16_t bl, uint16_t *out) {
    if (a == TK2_LINK_END) return *out = bl, 1;
    if (bl == TK2_LINK_END) return *out = a, 1;
    auto usable = [&](uint16_t l) {
        return l != TK2_LINK_FREE && has_records(&b.o->pools, db_of(l)) && rec(b, l);
    };
    uint16_t moved = a, cur = bl;
    int steps = 0;
    // With A = a1, a2 and B = d1, t1, c1, c2, where d1 and t1 are in tables up to 3, the loop
    // gives t1, d1, a1, a2. The part below then hangs c1, c2 behind a2.
    while (cur != TK2_LINK_END && db_of(cur) <= 3) {
        if (++steps > 65536 || !usable(cur)) return 0;
        uint8_t *r = rec(b, cur);
        // The next link must be read before the following write replaces it, or the rest of B
        // would be lost.
        const uint16_t next = rd(b, r);
        wr(b, r, moved);
        moved = cur;
        cur = next;
    }
    if (cur != TK2_LINK_END) {
        if (!usable(cur)) return 0;
        // The original ends the merged chain with this record alone, losing
        // whatever followed it in B; its followers stay behind it here.
        uint16_t last = moved;
        for (;;) {
            if (++steps > 65536 || !usable(last)) return 0;
            const uint16_t next = rd(b, rec(b, last));
            if (next == TK2_LINK_END) break;
            last = next;
        }
        wr(b, rec(b, last), cur);
    }
    *out = moved;
    return 1;
}

// 1 go on, 0 fail, 2 stop walking this square.
int teleporter(const Build &b, uint16_t link, int map, int x, int y) {
    uint8_t *r = rec(b, link);
    if (!r || b.o->pools.pools[1].record_size < 6) return 0;
    const uint16_t w1 = rd(b, r + 2), w2 = rd(b, r + 4);
    // The target is packed as x in bits 0 to 4 and y in bits 5 to 9 of one word, with the map in
    // the high byte of the next.
    const int tx = w1 & 31, ty = (w1 >> 5) & 31, tmap = w2 >> 8;
    if (!inside(b.d, tmap, tx, ty)) return 0;
    if (!(*square(b, tmap, tx, ty) & 0x10)) return 1;
    const int first = tk2_v1_dungeon_get_first_thing(b.d, tmap, tx, ty);
    if (first < 0 || first > 0xFFFD || db_of((uint16_t)first) != 1) return 1;
    const uint16_t other = (uint16_t)first;
    uint8_t *t = rec(b, other);
    if (!t) return 1;
    const uint16_t t1 = rd(b, t + 2), t2 = rd(b, t + 4);
    // A pair counts only if the other teleporter leads back to this very square; a one-way
    // teleporter is left as it is.
    if ((t1 & 31) != x || ((t1 >> 5) & 31) != y || (t2 >> 8) != map) return 1;
    int found = 0, count = 0;
    // Each chain is numbered with the map it lies on, and both calls add to the same count.
    if (!mark_teleporter_actuators(b, other, tmap, &found, &count) ||
        !mark_teleporter_actuators(b, link, map, &found, &count))
        return 0;
    // Two newly numbered actuators join the pair: both teleporters now lead into one shared chain.
    // When the walk reaches the partner later, the actuators have numbers, so found is set with
    // count 0 and the walk stops there. Without that stop, the shared records would be processed
    // twice and creatures would draw random cells again.
    if (count == 2) {
        uint16_t merged = 0;
        if (!merge_teleporter_chains(b, rd(b, r), rd(b, t), &merged)) return 0;
        wr(b, r, merged);
        wr(b, t, merged);
        ++b.o->merged_pairs;
    } else if (count == 0 && found) {
        return 2;
    }
    return 1;
}

int creature(const Build &b, uint16_t link, int map, int x, int y) {
    uint8_t *r = rec(b, link);
    if (!r || b.o->pools.pools[4].record_size < 16) return 0;
    uint8_t type = 0;
    const Tk2AiDefinition *row = nullptr;
    // The AI data must know this record index and agree with the type byte in the record; a
    // mismatch fails the build.
    if (!tk2_v1_caii_source_owner_db4_type(b.ai, link & 0x3FF, &type) || type != r[4] ||
        !tk2_v1_caii_source_owner_ai_spec_def(b.ai, type, &row) || !row)
        return 0;
    wr(b, r + 6, gk_le16(row->bytes + 4));
    wr(b, r + 10, 0);
    // With bit 0 of the definition's first word clear, the record stores its place in one word:
    // map 2, x 3, y 4 gives 2048 + 128 + 3 = 2179. With the bit set, it goes on to the carried
    // items instead.
    if (!(gk_le16(row->bytes) & 1)) {
        wr(b, r + 12, (uint16_t)(map * 1024 + y * 32 + x));
        return 1;
    }
    wr(b, r + 8, 0);
    // Bit 7 of the last word or an empty list means there are no cells to draw, and the seed does
    // not move.
    if ((rd(b, r + 14) & 0x80) || rd(b, r + 2) == TK2_LINK_END) return 1;
    uint8_t *holder = r + 2;  // the word holding the next link to give a cell
    for (int n = 0;; ++n) {
        const uint16_t l = rd(b, holder);
        if (l == TK2_LINK_END) return 1;
        if (n >= kMaxPerSquare || l > 0xFFFD || !has_records(&b.o->pools, db_of(l))) return 0;
        uint8_t *item = rec(b, l);
        if (!item) return 0;
        const int cell = tk2_v1_drops_randdir(&b.o->seed);
        // The table and index bits stay and the top two are replaced, so the link still names the
        // same item.
        wr(b, holder, (uint16_t)((l & 0x3FFF) | (cell << 14)));
        ++b.o->random_cells;
        // An item's first word is its own next link, so the following round rewrites the link to
        // the item after it.
        holder = item;
    }
}

// Relies on walk_square having resolved this link, as does actuator below. Only texts whose bits 1
// and 2 hold the value 1 are changed or mark a square.
int text(const Build &b, uint16_t link, int map, int x, int y) {
    if (b.o->pools.pools[2].record_size < 4) return 1;
    uint8_t *r = rec(b, link);
    const uint16_t w1 = rd(b, r + 2);
    if (((w1 >> 1) & 3) != 1) return 1;
    const int cell = link >> 14;
    // A top nibble of 3 marks the neighbour on the side given by the link's cell, and that
    // neighbour must lie inside the map.
    if ((w1 >> 12) == 3) return mark_tile(b, map, x + kDx[cell], y + kDy[cell]);
    if ((w1 >> 11) == 8) wr(b, r + 2, (uint16_t)(w1 | 1));
    return 1;
}

int actuator(const Build &b, uint16_t link, int map, int x, int y) {
    if (b.o->pools.pools[3].record_size < 8) return 1;
    uint8_t *r = rec(b, link);
    const uint16_t w1 = rd(b, r + 2), w2 = rd(b, r + 4), w3 = rd(b, r + 6);
    const int cell = link >> 14;
    switch (w1 & 0x7F) {
    case 28:
        return mark_tile(b, map, x + kDx[cell], y + kDy[cell]);
    case 39:
    case 44:
        // Bit 2 of the word switches bit 0 on; when it is clear, bit 0 keeps its value.
        if (w2 & 4) wr(b, r + 4, (uint16_t)(w2 | 1));
        return 1;
    case 63:
        wr(b, r + 4, (uint16_t)((w2 & ~1) | 4));
        return 1;
    case 70: {
        // The target is packed with x in bits 6 to 10 and y in the top five, so 6400 means x 4, y
        // 3. A target outside the map fails the build, but a square of another kind is just passed
        // over.
        const int tx = (w3 >> 6) & 31, ty = w3 >> 11;
        if (!inside(b.d, map, tx, ty)) return 0;
        if ((*square(b, map, tx, ty) >> 5) != 4) return 1;
        const int first = tk2_v1_dungeon_get_first_thing(b.d, map, tx, ty);
        if (first < 0 || first > 0xFFFD || b.o->pools.pools[db_of((uint16_t)first)].record_size < 4)
            return 1;
        uint8_t *door = rec(b, (uint16_t)first);
        if (!door) return 1;
        const uint16_t dw = rd(b, door + 2);
        // Bit 13 of the target record follows bit 2 of this actuator, set or cleared, whatever it
        // held before.
        wr(b, door + 2, (uint16_t)((w2 & 4) ? (dw | 0x2000) : (dw & ~0x2000)));
        return 1;
    }
    default:
        return 1;
    }
}

// Visits the square's records in chain order and lets the handler for tables 1 to 4 adjust each;
// records of other tables are counted and passed. A missing record, a free link within the chain
// or too many steps fails the build.
int walk_square(const Build &b, int map, int x, int y) {
    const int first = tk2_v1_dungeon_get_first_thing(b.d, map, x, y);
    if (first < 0) return 0;
    if (first == TK2_LINK_FREE) return 1;
    uint16_t link = (uint16_t)first;
    for (int n = 0; link != TK2_LINK_END; ++n) {
        const int db = db_of(link);
        if (n >= kMaxPerSquare || link == TK2_LINK_FREE || b.o->pools.pools[db].record_size < 2)
            return 0;
        uint8_t *r = rec(b, link);
        if (!r) return 0;
        ++b.o->records_visited;
        int ok = 1;
        if (db == 1)
            ok = teleporter(b, link, map, x, y);
        else if (db == 2)
            ok = text(b, link, map, x, y);
        else if (db == 3)
            ok = actuator(b, link, map, x, y);
        else if (db == 4)
            ok = creature(b, link, map, x, y);
        if (ok == 0) return 0;
        if (ok == 2) return 1;
        // Read after the handler, because a teleporter may just have been given a merged chain,
        // which this walk must then follow.
        link = rd(b, r);
    }
    return 1;
}

int pit(const Build &b, int map, int x, int y) {
    uint16_t w = 0;
    if (!b.cb->pit_gdat(b.cb->user, map, &w)) return 0;
    // A nonzero word leaves the square below unmarked. With zero there must be a map below, or the
    // build fails.
    if (w != 0) return 1;
    int32_t bx = x, by = y, below = -1;
    if (!b.cb->locate_below(b.cb->user, map, &bx, &by, &below) || below < 0) return 0;
    // The callback has by now turned bx and by into coordinates of the lower map.
    return mark_tile(b, below, bx, by);
}

int build(Build &b, const uint32_t *seed) {
    const Tk2Dungeon *d = b.d;
    b.o->seed = *seed;
    size_t total = 0;
    for (int m = 0; m < d->map_count; ++m) {
        // Packed positions give x and y five bits each, hence sides of at most 32.
        if (d->width[m] < 1 || d->width[m] > 32 || d->height[m] < 1 || d->height[m] > 32) return 0;
        b.o->map_offset[m] = (int64_t)total;
        total += (size_t)d->width[m] * (size_t)d->height[m];
    }
    b.o->squares = (uint8_t *)std::malloc(total);
    if (!b.o->squares) return 0;
    b.o->square_bytes = total;
    // All tiles are copied before any square is visited, since a handler may mark a square on
    // another map and a later copy would wipe the mark.
    for (int m = 0; m < d->map_count; ++m)
        for (int x = 0; x < d->width[m]; ++x)
            for (int y = 0; y < d->height[m]; ++y) {
                const int t = tk2_v1_dungeon_get_tile_raw(d, m, x, y);
                if (t < 0) return 0;
                *square(b, m, x, y) = (uint8_t)t;
            }
    for (int m = 0; m < d->map_count; ++m)
        for (int x = 0; x < d->width[m]; ++x)
            for (int y = 0; y < d->height[m]; ++y) {
                // Marking sets bit 1 alone, so the record flag 0x10 and the kind in the top three
                // bits read the same here whether or not the square was marked earlier.
                if ((*square(b, m, x, y) & 0x10) && !walk_square(b, m, x, y)) return 0;
                if ((*square(b, m, x, y) >> 5) == 2 && !pit(b, m, x, y)) return 0;
            }
    return 1;
}

// Compares sizes, offsets, counts and flags, not tiles or record contents, since those are what
// arranging may change.
bool same_layout(const Tk2Dungeon *a, const Tk2Dungeon *b) {
    if (a->size != b->size || a->map_count != b->map_count) return false;
    for (int m = 0; m < a->map_count; ++m) {
        if (a->indoor[m] != b->indoor[m] || a->width[m] != b->width[m] ||
            a->height[m] != b->height[m] || a->square_offset[m] != b->square_offset[m] ||
            a->origin_x[m] != b->origin_x[m] || a->origin_y[m] != b->origin_y[m] ||
            a->level[m] != b->level[m] || a->flip_seed[m] != b->flip_seed[m] ||
            a->door_a[m] != b->door_a[m] || a->door_b[m] != b->door_b[m] ||
            a->door_a_present[m] != b->door_a_present[m] ||
            a->door_b_present[m] != b->door_b_present[m])
            return false;
    }
    for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) {
        if (a->ext_offset[db] != b->ext_offset[db] || a->ext_count[db] != b->ext_count[db] ||
            a->table_offset[db] != b->table_offset[db] ||
            a->record_count[db] != b->record_count[db])
            return false;
    }
    return a->party_valid == b->party_valid && a->party_x == b->party_x &&
           a->party_y == b->party_y && a->party_facing == b->party_facing &&
           a->map_data_offset == b->map_data_offset &&
           a->column_table_offset == b->column_table_offset &&
           a->thing_list_offset == b->thing_list_offset &&
           a->thing_list_count == b->thing_list_count && a->text_offset == b->text_offset &&
           a->text_words == b->text_words && a->extension_offset == b->extension_offset &&
           a->extension_size == b->extension_size && a->graph_valid == b->graph_valid &&
           a->direct_roots == b->direct_roots && a->big_endian == b->big_endian &&
           a->chain_check == b->chain_check;
}

bool same_pool_layout(const Tk2RecordPoolSet *a, const Tk2RecordPoolSet *b) {
    if (!a->valid || !b->valid || a->byte_order != b->byte_order || a->big_endian != b->big_endian)
        return false;
    for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) {
        const Tk2RecordPool &p = a->pools[db], &q = b->pools[db];
        if (p.count != q.count || p.record_size != q.record_size || p.file_offset != q.file_offset ||
            p.extension_count != q.extension_count ||
            p.extension_file_offset != q.extension_file_offset)
            return false;
    }
    return true;
}

bool copy_span(uint8_t *image, size_t size, int64_t at, const uint8_t *from, size_t n) {
    if (n == 0) return true;
    // Subtracting from size keeps the test free of overflow, which at + n could not promise.
    if (!from || at < 0 || (uint64_t)at > size || n > size - (size_t)at) return false;
    std::memcpy(image + at, from, n);
    return true;
}

bool complete_tile_chains(const Tk2Dungeon *d, const Tk2RecordPoolSet *s) {
    const int64_t bound = tk2_v1_record_pool_total_records(s);
    for (int m = 0; m < d->map_count; ++m)
        for (int x = 0; x < d->width[m]; ++x)
            for (int y = 0; y < d->height[m]; ++y) {
                const int t = tk2_v1_dungeon_get_tile_raw(d, m, x, y);
                if (t < 0) return false;
                if (!(t & 0x10)) continue;
                const int first = tk2_v1_dungeon_get_first_thing(d, m, x, y);
                if (first < 0) return false;
                if (first == TK2_LINK_FREE) continue;
                uint16_t link = (uint16_t)first;
                for (int64_t n = 0; link != TK2_LINK_END; ++n) {
                    // A chain with more steps than there are records must repeat one, so the total
                    // serves as the limit. Merged chains pass, as each square's walk is counted by
                    // itself.
                    if (n >= bound || !tk2_v1_record_pool_next_link(s, link, &link)) return false;
                }
            }
    return true;
}

// Takes its lengths from the first set, so the two must already have passed same_pool_layout.
bool same_records(const Tk2RecordPoolSet *a, const Tk2RecordPoolSet *b) {
    for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) {
        const Tk2RecordPool &p = a->pools[db], &q = b->pools[db];
        const size_t main = (size_t)p.count * p.record_size, ext = (size_t)p.extension_count * p.record_size;
        if (main && std::memcmp(p.records, q.records, main) != 0) return false;
        if (ext && std::memcmp(p.extension, q.extension, ext) != 0) return false;
    }
    return true;
}

// A parse that keeps the layout and the pool layout; the set is built
// into `pools` (freed by the caller).
bool reparse(const Tk2Dungeon *reference, const uint8_t *image, size_t size, Tk2Dungeon *into,
             Tk2RecordPoolSet *pools, const Tk2ArrangedDungeon *owner) {
    if (tk2_v1_dungeon_load(into, image, size) != 0) return false;
    // Arranging places the game's records, not another dungeon's.
    tk2_v1_dungeon_keep_g1_recognition(into, reference);
    return same_layout(reference, into) && tk2_v1_dungeon_validate_record_graph(into) &&
           tk2_v1_record_pool_set_init_from_dungeon(pools, into) == 1 &&
           same_pool_layout(pools, &owner->pools);
}

}  // namespace

int asset_pit_gdat(void *user, int map, uint16_t *out) {
    if (out) *out = 0;
    const Tk2ArrangeAssets *a = (const Tk2ArrangeAssets *)user;
    if (!a || !out || !a->loader || !a->loader->ready) return 0;
    const int style = tk2_v1_dungeon_get_map_graphics_style(a->dungeon, map);
    if (style < 0) return 0;
    int16_t v = 0;
    // A map style without this word leaves the result at 0 and still counts as success.
    if (tk2_v1_asset_load_word_value(a->loader, kMapGraphicsCategory, style, kPitWordSub, &v))
        *out = (uint16_t)v;
    return 1;
}

// Returning 1 with out_map at -1 means that no level lies below; returning 0 means the data could
// not be read. The coordinates change only when a map is found.
int asset_locate_below(void *user, int map, int32_t *x, int32_t *y, int32_t *out_map) {
    const Tk2ArrangeAssets *a = (const Tk2ArrangeAssets *)user;
    if (out_map) *out_map = -1;
    if (!a || !a->dungeon || !x || !y || !out_map) return 0;
    const Tk2Dungeon *d = a->dungeon;
    if (map < 0 || map >= d->map_count || map >= TK2_DUNGEON_MAX_MAPS) return 0;
    if (d->level[map] >= 62) return 1;
    Tk2LevelDescriptor levels[TK2_DUNGEON_MAX_MAPS];
    uint8_t candidates[TK2_DUNGEON_MAX_MAPS];
    int n = 0;
    for (int i = 0; i < d->map_count; ++i) {
        Tk2LevelDescriptor &l = levels[i];
        l.map = (uint8_t)i;
        l.depth = d->level[i];
        l.x_offset = (int16_t)d->origin_x[i];
        l.y_offset = (int16_t)d->origin_y[i];
        l.width_1 = (int16_t)(d->width[i] - 1);
        l.height_1 = (int16_t)(d->height[i] - 1);
        // Moves the position into map i's own coordinates: x 5 on a map with origin 10 is x 7 on a
        // map with origin 8.
        const int qx = *x + d->origin_x[map] - d->origin_x[i];
        const int qy = *y + d->origin_y[map] - d->origin_y[i];
        const int tile = tk2_v1_dungeon_c_map_get_tile_value(d, i, qx, qy);
        if (tile < 0) return 0;
        l.kind = (uint8_t)(tile >> 5);
        l.closed = 0;
        // For kind 5 the closed flag comes from bit 0 of the word at offset 4 in the first record,
        // so a square without such a record is an error.
        if (l.kind == 5) {
            const int first = tk2_v1_dungeon_get_first_thing(d, i, qx, qy);
            int size = 0;
            const uint8_t *r = first >= 0 && first <= 0xFFFD
                                   ? tk2_v1_dungeon_get_thing_record(d, (uint16_t)first, nullptr,
                                                                     nullptr, &size)
                                   : nullptr;
            if (!r || size < 6) return 0;
            l.closed = (uint8_t)(tk2_v1_dungeon_read_record_u16(d, r + 4) & 1);
        }
        // Only maps exactly one level down are candidates, though every map is described for the
        // search.
        if (d->level[i] == d->level[map] + 1) candidates[n++] = (uint8_t)i;
    }
    if (n == 0) return 1;
    int32_t nx = *x, ny = *y;
    const int below = tk2_v1_wmproject_locate_other_level(levels, d->map_count, map, -1, &nx, &ny,
                                                          candidates, n, 0, nullptr);
    *out_map = below;
    if (below >= 0) *x = nx, *y = ny;
    return 1;
}

int tk2_v1_arrange_dungeon_owner_build(const Tk2Dungeon *d, const Tk2RecordPoolSet *pools,
                                       const Tk2AiSourceOwner *ai, const uint32_t *seed,
                                       const Tk2ArrangeCallbacks *cb, Tk2ArrangedDungeon *out) {
    if (!out) return 0;
    // Cleared without being freed, so an owner from an earlier build must be released before it is
    // passed in again.
    std::memset(out, 0, sizeof *out);
    // A dungeon whose squares name their records directly is arranged too:
    // the walk below follows the records' own next words, bounded and
    // checked link by link, and a refusal here left the DOS, Amiga and
    // Macintosh editions without a new game.
    if (!d || !pools || !pools->valid || !ai || !ai->valid || !cb || !cb->pit_gdat ||
        !cb->locate_below || !seed || !d->image || !d->graph_valid ||
        d->map_count < 1 || d->map_count > TK2_DUNGEON_MAX_MAPS ||
        (d->big_endian != 0) != (pools->big_endian != 0) ||
        (d->chain_check != 0) != (pools->big_endian != 0) || !tk2_v1_dungeon_validate_record_graph(d))
        return 0;
    Tk2ArrangedDungeon *o = new (std::nothrow) Tk2ArrangedDungeon{};
    if (!o) return 0;
    Build b{d, ai, cb, o};
    // The records are cloned before the build changes them, so the caller's set keeps its
    // contents.
    const bool ok = tk2_v1_record_pool_set_clone(&o->pools, pools) == 1 && build(b, seed);
    if (!ok) {
        tk2_v1_arrange_dungeon_owner_free(o);
        delete o;
        return 0;
    }
    o->built = 1;
    *out = *o;
    // Deletes just the holder. The record and square buffers now belong to out and are released
    // through the owner's free function.
    delete o;
    return 1;
}

int tk2_v1_arrange_dungeon_owner_build_from_assets(const Tk2Dungeon *d, const Tk2RecordPoolSet *pools,
                                                   const Tk2AiSourceOwner *ai, const uint32_t *seed,
                                                   const Tk2GdatLoader *loader,
                                                   Tk2ArrangedDungeon *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!loader || !loader->ready) return 0;
    Tk2ArrangeAssets assets{d, loader};
    // The callbacks and assets live on the stack, which is enough because the build calls them
    // only while it runs and the owner does not keep them.
    const Tk2ArrangeCallbacks cb{&assets, asset_pit_gdat, asset_locate_below};
    return tk2_v1_arrange_dungeon_owner_build(d, pools, ai, seed, &cb, out);
}

int tk2_v1_arrange_dungeon_owner_reload(const Tk2Dungeon *d, const Tk2ArrangedDungeon *o, Tk2Dungeon *out) {
    // An out that already holds an image is refused, because the assignment at the end would lose
    // it.
    if (!d || !o || !out || !o->built || !o->squares || out->image || !d->image) return 0;
    auto first = std::make_unique<Tk2Dungeon>();
    auto second = std::make_unique<Tk2Dungeon>();
    Tk2RecordPoolSet p1{}, p2{};
    uint8_t *image = nullptr;
    // The dungeons and sets start out empty, so each failure exit can use this one release path,
    // however far the work has got.
    auto cleanup = [&] {
        tk2_v1_dungeon_free(first.get());
        tk2_v1_dungeon_free(second.get());
        tk2_v1_record_pool_set_free(&p1);
        tk2_v1_record_pool_set_free(&p2);
        std::free(image);
        return 0;
    };
    // Parses the unchanged image first, to make sure that its layout matches both d and the
    // owner's pools before their offsets are used for patching.
    if (!reparse(d, d->image, d->size, first.get(), &p1, o)) return cleanup();
    image = (uint8_t *)std::malloc(d->size ? d->size : 1);
    if (!image) return cleanup();
    std::memcpy(image, d->image, d->size);
    for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) {
        const Tk2RecordPool &p = o->pools.pools[db];
        // Records go back to the file offsets they were read from, so no table moves or grows. The
        // extension records below have their own offset.
        if (p.count && !copy_span(image, d->size, p.file_offset, p.records, (size_t)p.count * p.record_size))
            return cleanup();
        if (p.extension_count &&
            !copy_span(image, d->size, p.extension_file_offset, p.extension,
                       (size_t)p.extension_count * p.record_size))
            return cleanup();
    }
    size_t expected = 0;
    for (int m = 0; m < first->map_count; ++m) {
        const size_t n = (size_t)first->width[m] * (size_t)first->height[m];
        // Maps must lie end to end in the owner's squares: sizes 10 by 10 and 8 by 5 mean offsets
        // 0 and 100 and a total of 140.
        if (o->map_offset[m] != (int64_t)expected) return cleanup();
        const int64_t at = tk2_v1_dungeon_tile_position(first.get(), m, 0, 0);
        if (at < 0 || !copy_span(image, d->size, at, o->squares + expected, n)) return cleanup();
        expected += n;
    }
    if (expected != o->square_bytes) return cleanup();
    // The patched image must parse to the same layout, each chain must reach its end and every
    // record must equal the arranged one.
    if (!reparse(d, image, d->size, second.get(), &p2, o) ||
        !complete_tile_chains(second.get(), &p2) || !same_records(&p2, &o->pools))
        return cleanup();
    // Reads the squares back through the parser as well, since the record comparison does not
    // cover them.
    for (int m = 0; m < second->map_count; ++m)
        for (int x = 0; x < second->width[m]; ++x)
            for (int y = 0; y < second->height[m]; ++y)
                if (tk2_v1_dungeon_get_tile_raw(second.get(), m, x, y) !=
                    o->squares[o->map_offset[m] + (int64_t)x * second->height[m] + y])
                    return cleanup();
    *out = *second;
    *second = Tk2Dungeon{};
    // On this path the second dungeon is not freed, because its contents have just passed to out.
    tk2_v1_dungeon_free(first.get());
    tk2_v1_record_pool_set_free(&p1);
    tk2_v1_record_pool_set_free(&p2);
    std::free(image);
    return 1;
}

void tk2_v1_arrange_dungeon_owner_free(Tk2ArrangedDungeon *o) {
    if (!o) return;
    tk2_v1_record_pool_set_free(&o->pools);
    std::free(o->squares);
    // Zeroing drops the freed pointers and clears built, so a later reload refuses this owner.
    std::memset(o, 0, sizeof *o);
}
