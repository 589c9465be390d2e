/*
 * Keeps a dungeon's records in sixteen tables of fixed-size blocks and hands them out by 16-bit
 * link. Init copies the blocks out of the dungeon image, so later edits touch the copies, and the
 * extend step carries records the dungeon lacks back to it. One lookup turns a link into a
 * pointer, and word 0 of a record serves as both chain link and free mark. A new item comes from a
 * free record first, then from items on other maps, then from creatures' possessions. The set owns
 * its blocks and must be released after use.
 */
#include "tk2/data/tk2_v1_record_pool.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/rules/tk2_v1_drops.h"
#include "tk2/data/tk2_v1_dungeon_census.h"
#include "tk2/data/tk2_v1_g1_map_evidence.h"
#include "tk2/rules/tk2_v1_move_record.h"

// Bound as a reference, so this name and s_tk2_db_record_size are one array and the size check in
// the extend step compares against the sizes that init used.
const int (&s_table_recordsizes)[TK2_DUNGEON_DATABASES] = s_tk2_db_record_size;

// Actuator types whose square keeps its items from being recycled.
const uint8_t tk2_v1_table_1d324c[44] = {
    0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1,
};

namespace {

// Database numbers as they sit in link bits 10-13; they also index the pools array.
constexpr int kDbCreatures = 4, kDbScrolls = 7, kDbContainers = 9, kDbMisc = 10;
// The allocator and the free count both leave this many records at the end of the miscellaneous
// main block out of their search, so the two must keep using the same number.
constexpr int kMiscReserve = 3;


bool usable(const Tk2RecordPoolSet *s) { return s && s->valid; }
// Either flag selects big-endian words. Records stay in the dungeon's byte order after loading, so
// word access has to go through word() and put().
bool big(const Tk2RecordPoolSet *s) { return s->big_endian || s->byte_order; }

uint16_t word(const Tk2RecordPoolSet *s, const uint8_t *p) { return gk_u16(p, big(s)); }
void put(const Tk2RecordPoolSet *s, uint8_t *p, uint16_t v) {
    if (big(s))
        gk_put_be16(p, v);
    else
        gk_put_le16(p, v);
}

// Turns a link into a pointer into the set's own blocks, or null. Bits 10-13 pick the table and
// bits 0-9 the record; bits 14-15 are ignored, so 0x2805 and 0xE805 both give database 10, record
// 5. An end or free mark held in a uint16_t arrives as 65534 or 65535, not as -2 or -1, and would
// be decoded as a record of database 15, which is why the chain walks test for the marks before
// calling here.
uint8_t *locate(const Tk2RecordPoolSet *s, int32_t link) {
    if (!usable(s) || link == -1 || link == -2) return nullptr;
    const uint16_t l = (uint16_t)link;
    const Tk2RecordPool &p = s->pools[(l >> 10) & 15];
    if (p.record_size < 1) return nullptr;
    const uint32_t index = l & 0x3FF;
    if (index < p.count) return p.records ? p.records + (size_t)index * p.record_size : nullptr;
    // Extension records carry on the numbering: with 100 main and 20 extension records, index 105
    // is extension record 5 and index 120 has no record.
    if (p.extension && index - p.count < p.extension_count)
        return p.extension + (size_t)(index - p.count) * p.record_size;
    return nullptr;
}

// A chain without a cycle cannot be longer than the number of records, so a walk that uses up this
// many steps has met a cycle.
int64_t walk_bound(const Tk2RecordPoolSet *s) { return tk2_v1_record_pool_total_records(s) + 1; }

// Frees every database's blocks and marks the set unusable.
void release(Tk2RecordPoolSet *s) {
    for (Tk2RecordPool &p : s->pools) {
        std::free(p.records);
        std::free(p.extension);
        p.records = p.extension = nullptr;
        // With the counts at zero and valid cleared, a later lookup yields null instead of a
        // pointer into freed memory. The record sizes are left as they were.
        p.count = p.extension_count = 0;
        p.file_offset = p.extension_file_offset = -1;
    }
    s->valid = 0;
    s->records_ready = 0;
}

uint8_t *copy_block(const uint8_t *from, size_t bytes) {
    // malloc(0) may return null, which callers would take for a failed allocation, so at least one
    // byte is requested.
    uint8_t *b = (uint8_t *)std::malloc(bytes ? bytes : 1);
    if (b) std::memcpy(b, from, bytes);
    return b;
}

// The sum is made in 64 bits, so a large offset plus a large length cannot wrap round and appear
// to fit.
bool span_inside(const Tk2Dungeon *d, int64_t offset, int64_t bytes) {
    return offset >= 0 && bytes >= 0 && offset + bytes <= (int64_t)d->size;
}

// The record becomes a fresh item of the item spec: zeroed, end mark, empty
// contents for a container, its item type.
void reinit_item(Tk2RecordPoolSet *s, uint16_t link, int spec) {
    const int db = (link >> 10) & 15;
    uint8_t *r = locate(s, link);
    // There is no null check here: the caller must already have resolved the link. The memset also
    // wipes the old next link, so the record has to be out of its chain by now.
    std::memset(r, 0, s->pools[db].record_size);
    // A zero in word 0 would read as a link to database 0, record 0, so the end mark has to be
    // written after the clearing. The same holds for a container's contents word.
    put(s, r, TK2_LINK_END);
    if (db == kDbContainers) put(s, r + 2, TK2_LINK_END);
    tk2_v1_record_pool_set_itemtype(s, link & 0x3FFF, tk2_v1_get_itemtype_of_itemspec_actuator(spec));
}

// Frees a recycled container's contents (and theirs) so nothing stays
// allocated without a chain leading to it. The budget bounds every walk
// together.
void free_contents(Tk2RecordPoolSet *s, uint16_t head, int64_t *budget, int depth) {
    uint16_t link = head;
    while (link < 0xFFFE && (*budget)-- > 0) {
        uint8_t *r = locate(s, link);
        if (!r || word(s, r) == TK2_LINK_FREE) return;
        // Word 0 holds the next link and later the free mark, so the next link must be read before
        // the record is freed.
        const uint16_t next = word(s, r);
        // Word 1 of a container is the head of its contents. The recursion shares the caller's
        // budget and goes no deeper than level 8, so containers that contain each other cannot
        // exhaust the stack.
        if (((link >> 10) & 15) == kDbContainers && depth < 8)
            free_contents(s, word(s, r + 2), budget, depth + 1);
        put(s, r, TK2_LINK_FREE);
        link = next;
    }
}

// Whether the record may be taken for a request of database `want`. Scrolls
// and containers carry no keep bit in word 1.
bool candidate(const Tk2RecordPoolSet *s, uint16_t link, int want) {
    if (((link >> 10) & 15) != want) return false;
    if (want == kDbScrolls || want == kDbContainers) return true;
    const uint8_t *r = locate(s, link);
    // Bit 7 of word 1 is the keep bit; an item that has it set is passed over.
    return r && !(word(s, r + 2) & 0x80);
}

// The taken record is already cut from its chain: a container's old
// contents are freed before it is reused.
int32_t take(Tk2RecordPoolSet *s, uint16_t link, int spec) {
    if (((link >> 10) & 15) == kDbContainers) {
        int64_t budget = walk_bound(s);
        // The contents head sits in word 1, which reinit_item overwrites, so the contents must be
        // freed before that call.
        free_contents(s, word(s, locate(s, link) + 2), &budget, 0);
    }
    reinit_item(s, link, spec);
    // The cell bits of the old position are dropped; the caller adds new ones when it places the
    // item.
    return link & 0x3FFF;
}

bool protects_square(const Tk2RecordPoolSet *s, uint16_t link, const uint8_t *r) {
    const int db = (link >> 10) & 15;
    // The mask looks at bits 1-2 and 11-15 together: bits 1-2 must hold 1 and bits 11-15 must hold
    // 4. Other bits of the word do not matter.
    if (db == 2 && s->pools[2].record_size >= 4) return (word(s, r + 2) & 0xF806) == 0x2002;
    if (db == 3 && s->pools[3].record_size >= 4) {
        // The low seven bits can reach 127 while the table has 44 entries, so the range test must
        // come before the lookup. Types from 44 up do not protect a square.
        const int type = word(s, r + 2) & 0x7F;
        return type < 44 && tk2_v1_table_1d324c[type];
    }
    return false;
}

// Searches the maps in order, column by column, for an item of the wanted database and returns the
// first one it can cut loose, already reset to the new spec. Returns -1 when no square yields one.
int32_t recycle_from_squares(Tk2RecordPoolSet *s, Tk2Dungeon *d, int current_map, int db, int spec) {
    // A sound chain holds each record at most once; a cyclic one of a damaged
    // dungeon is left after as many steps, not walked round for every square.
    const int64_t bound = walk_bound(s);
    for (int map = 0; map < d->map_count && map < TK2_DUNGEON_MAX_MAPS; ++map) {
        // The current map is passed over, so an item on it is not taken away by this search.
        if (map == current_map) continue;
        for (int x = 0; x < d->width[map]; ++x) {
            for (int y = 0; y < d->height[map]; ++y) {
                const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
                // A negative result or an end or free mark means there is no chain to walk on this
                // square.
                if (first < 0 || first >= 0xFFFE) continue;
                uint16_t link = (uint16_t)first;
                for (int64_t n = 0; n < bound && link < 0xFFFE; ++n) {
                    const uint8_t *r = locate(s, link);
                    if (!r) break;
                    // Leaving the walk here shields the records from this point on. Items linked
                    // ahead of the protecting record have already been examined and could have
                    // been taken.
                    if (protects_square(s, link, r)) break;
                    const uint16_t next = word(s, r);
                    if (candidate(s, link, db)) {
                        // The cut works on a local head, which is then written to the square.
                        // Without that write the square would still point at the taken record when
                        // it was the first in the chain.
                        uint16_t head = (uint16_t)first;
                        if (tk2_v1_record_pool_cut_from_list(s, &head, link) == 1 &&
                            tk2_v1_dungeon_set_first_thing(d, map, x, y, head) == 0)
                            return take(s, link, spec);
                    }
                    link = next;
                }
            }
        }
    }
    return -1;
}

// Fallback for when the squares yield nothing: goes through the creature records, extension
// included, and takes the first fitting item from a possession chain. The chain head is word 1 of
// the creature.
int32_t recycle_from_possessions(Tk2RecordPoolSet *s, int db, int spec) {
    const Tk2RecordPool &c = s->pools[kDbCreatures];
    if (c.record_size < 4 || s->pools[db].record_size < 4) return -1;
    const uint32_t creatures = c.count + c.extension_count;
    // A link has ten index bits, so no creature beyond number 1023 could be addressed.
    for (uint32_t i = 0; i < creatures && i < 1024; ++i) {
        const uint16_t creature = (uint16_t)((kDbCreatures << 10) | i);
        uint8_t *cr = locate(s, creature);
        // A free creature's words are left-overs, not a chain.
        if (!cr || word(s, cr) == TK2_LINK_FREE) continue;
        const uint16_t first = word(s, cr + 2);
        uint16_t link = first;
        for (uint32_t n = 0; n <= creatures && link < 0xFFFE; ++n) {
            const uint8_t *r = locate(s, link);
            if (!r) break;
            if (candidate(s, link, db)) {
                uint16_t head = first;
                if (tk2_v1_record_pool_cut_from_list(s, &head, link) != 1) break;
                // Written back after a successful cut, since the cut changes the local head when
                // the item was the creature's first possession.
                put(s, cr + 2, head);
                return take(s, link, spec);
            }
            link = word(s, r);
        }
    }
    return -1;
}

// Counts the free records that an ordinary request could still get, using the same range as the
// allocator: main block, less the miscellaneous reserve. The extension is left out because the
// allocator does not search it. With fewer than three miscellaneous records the signed limit goes
// negative and the loop does not run.
int free_in_main_block(const Tk2RecordPoolSet *s, int db) {
    const Tk2RecordPool &p = s->pools[db];
    if (!p.records || p.record_size < 2) return 0;
    int64_t searched = p.count;
    if (db == kDbMisc) searched -= kMiscReserve;
    int n = 0;
    for (int64_t i = 0; i < searched; ++i)
        if (word(s, p.records + (size_t)i * p.record_size) == TK2_LINK_FREE) ++n;
    return n;
}

}  // namespace

uint16_t tk2_v1_record_pool_read_word(const Tk2RecordPoolSet *set, const uint8_t *p) {
    return set && p ? word(set, p) : 0;
}

void tk2_v1_record_pool_write_word(const Tk2RecordPoolSet *set, uint8_t *p, uint16_t value) {
    if (set && p) put(set, p, value);
}

int tk2_v1_record_pool_protects_square(const Tk2RecordPoolSet *set, uint16_t link) {
    if (!usable(set)) return 0;
    const uint8_t *r = locate(set, link);
    return r && protects_square(set, link, r) ? 1 : 0;
}

// Counts record slots, free ones included, in the main and extension blocks. walk_bound depends on
// the extension being counted, as chains may run through it.
int64_t tk2_v1_record_pool_total_records(const Tk2RecordPoolSet *set) {
    if (!set) return 0;
    int64_t n = 0;
    for (const Tk2RecordPool &p : set->pools) n += (int64_t)p.count + p.extension_count;
    return n;
}

// Copies records that the set holds beyond the dungeon's own tables into the dungeon's grown
// block. Returns 1 when there is nothing to add. The byte orders must agree because the records
// are copied as raw bytes.
int tk2_v1_record_pool_extend_dungeon(const Tk2RecordPoolSet *set, Tk2Dungeon *d) {
    if (!usable(set) || !d || !d->image || (set->big_endian != 0) != (d->big_endian != 0)) return 0;
    // Per database, the first record the dungeon lacks and how many follow.
    int64_t first[TK2_DUNGEON_DATABASES] = {}, missing[TK2_DUNGEON_DATABASES] = {};
    int64_t added = 0;
    for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) {
        const Tk2RecordPool &p = set->pools[db];
        const int64_t held = (int64_t)p.count + p.extension_count;
        const int64_t base = (int64_t)d->record_count[db] + (d->ext_count[db] > 0 ? d->ext_count[db] : 0);
        // A database is skipped when the dungeon already has that many records. Otherwise the
        // whole run past the base is copied again: with base 100, 4 grown and 106 held, the new
        // run has 6 records starting at index 100.
        if (held <= base + d->grown_count[db]) continue;
        // Sizes are checked in this first pass, before the dungeon is touched, so a refusal leaves
        // it unchanged.
        if ((int)p.record_size != s_tk2_db_record_size[db] || p.record_size < 1) return 0;
        first[db] = base;
        missing[db] = held - base;
        added += missing[db] * p.record_size;
    }
    if (added == 0) return 1;
    // The run offsets are stored as int32_t, so the grown block has to stay within that range.
    if ((int64_t)d->grown_size + added > 0x7FFFFFFF) return 0;
    // When realloc fails the old block remains valid, and d->grown still points to it because it
    // is assigned after the check.
    auto *block = static_cast<uint8_t *>(std::realloc(d->grown, d->grown_size + (size_t)added));
    if (!block) return 0;
    d->grown = block;
    size_t at = d->grown_size;
    // A database grown again gets a new run: the copies are the set's, so
    // the old run is simply no longer named.
    for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) {
        if (!missing[db]) continue;
        const uint32_t size = set->pools[db].record_size;
        d->grown_offset[db] = (int32_t)at;
        d->grown_count[db] = (int32_t)missing[db];
        for (int64_t i = 0; i < missing[db]; ++i, at += size) {
            const uint8_t *from = locate(set, (int32_t)(db << 10 | (int)(first[db] + i)));
            if (from)
                std::memcpy(block + at, from, size);
            else
                std::memset(block + at, 0xFF, size);
        }
    }
    d->grown_size = at;
    return 1;
}

int tk2_v1_record_pool_set_init_from_dungeon(Tk2RecordPoolSet *set, const Tk2Dungeon *d) {
    if (!set) return 0;
    // Old pointers are overwritten here, not freed, so a set that owns blocks must go through
    // tk2_v1_record_pool_set_free first.
    std::memset(set, 0, sizeof *set);
    for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) {
        set->pools[db].record_size = (uint32_t)s_table_recordsizes[db];
        set->pools[db].file_offset = set->pools[db].extension_file_offset = -1;
    }
    if (!d || !d->image || !d->graph_valid) return 0;
    int32_t offsets[TK2_DUNGEON_DATABASES];
    // The table offsets come from one of two places: with an extension they are taken from the
    // collected evidence, otherwise from the dungeon's own table once its header has been
    // validated. Either way a failed check ends init with the set still unusable.
    if (d->extension_offset >= 0) {
        Tk2G1RecordPoolEvidence e;
        if (!tk2_v1_dungeon_collect_g1_record_pool_evidence(d, &e) || !e.complete) return 0;
        std::memcpy(offsets, e.table_offset, sizeof offsets);
    } else {
        Tk2RuntimeMapCheck check;
        if (tk2_v1_dungeon_validate_file_header_runtime_map(d, 0, &check) != 1 || !check.valid ||
            check.records < 1)
            return 0;
        std::memcpy(offsets, d->table_offset, sizeof offsets);
    }
    set->big_endian = d->big_endian ? 1 : 0;
    for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) {
        Tk2RecordPool &p = set->pools[db];
        p.file_offset = offsets[db];
        const int64_t size = p.record_size;
        const int64_t count = d->record_count[db];
        // An empty database is no error. Its count stays 0, so links into it resolve to null.
        if (count < 1 || size < 1 || offsets[db] < 0) continue;
        // More than 1024 records could not be addressed with ten index bits. Blocks copied for
        // earlier databases are released on failure, so no half-filled set is left behind.
        if (!span_inside(d, offsets[db], size * count) || count > 1024) {
            release(set);
            return 0;
        }
        p.records = copy_block(d->image + offsets[db], (size_t)(size * count));
        if (!p.records) {
            release(set);
            return 0;
        }
        p.count = (uint32_t)count;
        if (d->extension_offset < 0 || d->ext_offset[db] < 0 || d->ext_count[db] < 1) continue;
        const int64_t ext = d->ext_count[db];
        // The limit applies to main and extension together because they share one numbering: 1000
        // main records leave room for 24 more.
        if (!span_inside(d, d->ext_offset[db], size * ext) || count + ext > 1024) {
            release(set);
            return 0;
        }
        p.extension = copy_block(d->image + d->ext_offset[db], (size_t)(size * ext));
        if (!p.extension) {
            release(set);
            return 0;
        }
        p.extension_count = (uint32_t)ext;
        p.extension_file_offset = d->ext_offset[db];
    }
    // Set last, after the blocks are in place, since locate() refuses to resolve links until valid
    // is set.
    set->valid = 1;
    set->records_ready = d->graph_valid ? 1 : 0;
    set->byte_order = d->big_endian;
    return 1;
}

void tk2_v1_record_pool_set_free(Tk2RecordPoolSet *set) {
    if (set) release(set);
}

// Makes an independent deep copy. dst is cleared without freeing, so it must not own blocks; use
// tk2_v1_record_pool_set_copy to reuse a filled set. On failure dst ends up zeroed.
int tk2_v1_record_pool_set_clone(Tk2RecordPoolSet *dst, const Tk2RecordPoolSet *src) {
    if (!dst || !src || !src->valid || !src->records_ready) return 0;
    std::memset(dst, 0, sizeof *dst);
    for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) {
        const Tk2RecordPool &from = src->pools[db];
        Tk2RecordPool &to = dst->pools[db];
        to.record_size = from.record_size;
        to.file_offset = from.file_offset;
        to.extension_file_offset = from.extension_file_offset;
        to.count = from.count;
        to.extension_count = from.extension_count;
        const size_t main = (size_t)from.count * from.record_size;
        const size_t ext = (size_t)from.extension_count * from.record_size;
        // Catches a source whose counts and blocks disagree, such as a count with no block or with
        // record size 0, before a memcpy would read from it.
        const bool bad = (int32_t)from.count < 0 || (int32_t)from.extension_count < 0 ||
                         (int32_t)from.record_size < 0 ||
                         ((from.count || from.extension_count) && !from.record_size) ||
                         (main && !from.records) || (ext && !from.extension);
        if (!bad && main) to.records = copy_block(from.records, main);
        if (!bad && ext) to.extension = copy_block(from.extension, ext);
        if (bad || (main && !to.records) || (ext && !to.extension)) {
            release(dst);
            std::memset(dst, 0, sizeof *dst);
            return 0;
        }
    }
    dst->byte_order = src->byte_order;
    dst->big_endian = src->big_endian;
    dst->valid = 1;
    dst->records_ready = 1;
    return 1;
}

// Same result as the clone, but dst has to be a zeroed or previously filled set, because its
// blocks are reused or freed. Copying again between sets of equal shape therefore needs no
// allocation. On failure the old contents of dst are lost and it ends up zeroed.
int tk2_v1_record_pool_set_copy(Tk2RecordPoolSet *dst, const Tk2RecordPoolSet *src) {
    if (!dst || !src || !src->valid || !src->records_ready) return 0;
    if (dst == src) return 1;
    // A block is kept when it already has the size the copy needs.
    auto refill = [](uint8_t *&block, size_t had, const uint8_t *from, size_t bytes) {
        if (!bytes) {
            std::free(block);
            block = nullptr;
            return true;
        }
        // After a failed malloc the block is null, so the release that follows does not free the
        // old memory twice.
        if (!block || had != bytes) {
            std::free(block);
            block = (uint8_t *)std::malloc(bytes);
            if (!block) return false;
        }
        std::memcpy(block, from, bytes);
        return true;
    };
    for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) {
        const Tk2RecordPool &from = src->pools[db];
        Tk2RecordPool &to = dst->pools[db];
        const size_t main = (size_t)from.count * from.record_size;
        const size_t ext = (size_t)from.extension_count * from.record_size;
        const bool bad = (int32_t)from.count < 0 || (int32_t)from.extension_count < 0 ||
                         (int32_t)from.record_size < 0 ||
                         ((from.count || from.extension_count) && !from.record_size) ||
                         (main && !from.records) || (ext && !from.extension);
        // The old sizes have to be worked out before the counts and record size of dst are
        // overwritten further down.
        const size_t had_main = (size_t)to.count * to.record_size;
        const size_t had_ext = (size_t)to.extension_count * to.record_size;
        if (bad || !refill(to.records, had_main, from.records, main) ||
            !refill(to.extension, had_ext, from.extension, ext)) {
            release(dst);
            std::memset(dst, 0, sizeof *dst);
            return 0;
        }
        to.record_size = from.record_size;
        to.file_offset = from.file_offset;
        to.extension_file_offset = from.extension_file_offset;
        to.count = from.count;
        to.extension_count = from.extension_count;
    }
    dst->byte_order = src->byte_order;
    dst->big_endian = src->big_endian;
    dst->valid = 1;
    dst->records_ready = 1;
    return 1;
}

int tk2_v1_record_handle_pool(uint16_t link) { return (link >> 10) & 15; }
int tk2_v1_record_handle_index(uint16_t link) { return link & 0x3FF; }

int tk2_v1_record_pool_record_size(int database) {
    return database >= 0 && database < TK2_DUNGEON_DATABASES ? s_table_recordsizes[database] : 0;
}

// The pointer leads into the set's own block and stays good until the set is freed or copied over.
const uint8_t *tk2_v1_record_pool_address(const Tk2RecordPoolSet *set, int32_t link) {
    return locate(set, link);
}

uint8_t *tk2_v1_record_pool_address_mut(Tk2RecordPoolSet *set, int32_t link) {
    return locate(set, link);
}

// Returning 1 means that the word was read, not that a next record exists: the value may be the
// end mark or the free mark.
int tk2_v1_record_pool_next_link(const Tk2RecordPoolSet *set, int32_t link, uint16_t *out) {
    const uint8_t *r = locate(set, link);
    if (!r || !out || set->pools[((uint16_t)link >> 10) & 15].record_size < 2) return 0;
    *out = word(set, r);
    return 1;
}

// Writes the free mark and nothing else. The record is not cut from its chain and a container's
// contents are not freed, so the caller must do both beforehand.
int tk2_v1_record_pool_dealloc_record(Tk2RecordPoolSet *set, int32_t link) {
    uint8_t *r = locate(set, link);
    if (!r || set->pools[((uint16_t)link >> 10) & 15].record_size < 2) return 0;
    put(set, r, TK2_LINK_FREE);
    return 1;
}

// Appends at the tail and stores the link as given, cell bits included. A head of 0xFFFE or 0xFFFF
// counts as an empty chain and receives the link itself.
int tk2_v1_record_pool_append_to_list(Tk2RecordPoolSet *set, uint16_t *head, int32_t link) {
    if (!head || link < 0 || link > 0xFFFD) return 0;
    uint8_t *rec = locate(set, link);
    if (!rec || set->pools[((uint16_t)link >> 10) & 15].record_size < 2) return 0;
    // Walk first, so a broken chain changes nothing. The bound turns a cycle
    // into a failure; a record already in the chain would close one.
    uint8_t *tail = nullptr;
    if (*head < 0xFFFE) {
        const int64_t bound = walk_bound(set);
        uint16_t cur = *head;
        int64_t n = 0;
        for (;; ++n) {
            if (n >= bound || cur == TK2_LINK_FREE) return 0;
            uint8_t *r = locate(set, cur);
            // Pointers are compared, not links, so the record is recognised even when the chain
            // names it with other cell bits.
            if (!r || r == rec) return 0;
            const uint16_t next = word(set, r);
            if (next == TK2_LINK_END) {
                tail = r;
                break;
            }
            cur = next;
        }
    }
    put(set, rec, TK2_LINK_END);
    if (tail)
        put(set, tail, (uint16_t)link);
    else
        *head = (uint16_t)link;
    return 1;
}

// Takes the record out by pointing its predecessor, or the head, at its successor. The removed
// record keeps its old next link, so the caller must rewrite word 0 before using it elsewhere.
int tk2_v1_record_pool_cut_from_list(Tk2RecordPoolSet *set, uint16_t *head, int32_t link) {
    if (!usable(set) || !head || link < 0 || link > 0xFFFD) return 0;
    const int64_t bound = walk_bound(set);
    uint8_t *prev = nullptr;
    uint16_t cur = *head;
    for (int64_t n = 0; n < bound && cur < 0xFFFE; ++n) {
        uint8_t *r = locate(set, cur);
        if (!r) return 0;
        const uint16_t next = word(set, r);
        // All 16 bits must match, cell bits included: a chain that holds 0xE805 is not cut by
        // asking for 0x2805.
        if (cur == (uint16_t)link) {
            if (prev)
                put(set, prev, next);
            else
                *head = next;
            return 1;
        }
        prev = r;
        cur = next;
    }
    return 0;
}

int tk2_v1_record_pool_cut_from_tile(Tk2RecordPoolSet *set, Tk2Dungeon *d, int map, int x, int y,
                                     int32_t link) {
    if (!usable(set) || !d) return 0;
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    if (first >= 0) {
        uint16_t head = (uint16_t)first;
        if (tk2_v1_record_pool_cut_from_list(set, &head, link) != 1) return 0;
        return tk2_v1_dungeon_set_first_thing(d, map, x, y, head) == 0 ? 1 : 0;
    }
    const int tile = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    // Reached when the square gave no first thing. With tile bit 0x10 set and a resolvable link of
    // database 14, the square is given an empty chain without a walk.
    if (tile >= 0 && (tile & 0x10) && link >= 0 && link <= 0xFFFD &&
        (((uint16_t)link >> 10) & 15) == 14 && locate(set, link))
        return tk2_v1_dungeon_set_first_thing(d, map, x, y, TK2_LINK_END) == 0 ? 1 : 0;
    return 0;
}

// Moves a record to the tail of another chain. If the append fails, the record returns to the
// front of its old chain, which need not be its former place.
int tk2_v1_record_pool_relocate(Tk2RecordPoolSet *set, uint16_t *from_head, uint16_t *to_head,
                                int32_t link) {
    if (!from_head || !to_head || tk2_v1_record_pool_cut_from_list(set, from_head, link) != 1)
        return 0;
    if (tk2_v1_record_pool_append_to_list(set, to_head, link) == 1) return 1;
    // Not lost between the two chains: back at the head it came from.
    put(set, locate(set, link), *from_head);
    *from_head = (uint16_t)link;
    return 0;
}

// Walks a chain up to its first creature and reports what it passed. A chain without a creature is
// a success too, with found left at 0; an empty chain gives position 0. After a return of 0 the
// receipt may be partly filled.
int tk2_v1_record_pool_first_creature_receipt(const Tk2RecordPoolSet *set, uint16_t start,
                                              Tk2FirstCreatureReceipt *out) {
    if (!out) return 0;
    *out = Tk2FirstCreatureReceipt{};
    if (!usable(set) || start == TK2_LINK_FREE) return 0;
    out->start = start;
    out->only_actuators = 1;
    uint16_t link = start;
    for (int n = 0; n < 256; ++n) {
        if (link == TK2_LINK_END) {
            out->stop = TK2_LINK_END;
            out->position = (uint16_t)n;
            return 1;
        }
        if (link == TK2_LINK_FREE) return 0;
        const uint8_t *r = locate(set, link);
        if (!r) return 0;
        const int db = (link >> 10) & 15;
        if (db == kDbCreatures) {
            out->found = 1;
            out->stop = link;
            // One-based here, while the end case gives the number of records passed: actuator then
            // creature gives 2, and two actuators followed by the end mark also give 2.
            out->position = (uint16_t)(n + 1);
            return 1;
        }
        // The creature itself returns earlier, so this flag speaks about the records ahead of it.
        if (db != 3) out->only_actuators = 0;
        link = word(set, r);
    }
    return 0;
}

// The low 15 bits of the request name the database, and bit 15 is an extra flag. Takes the lowest
// free record of the main block, resets it and returns its link without cell bits, or -1. The new
// record is in no chain yet.
int32_t tk2_v1_record_pool_alloc_new_record(Tk2RecordPoolSet *set, int request) {
    if (!usable(set) || request < 0) return -1;
    const int db = request & 0x7FFF;
    if (db > 15) return -1;
    Tk2RecordPool &p = set->pools[db];
    if (p.record_size < 2 || !p.records) return -1;
    int64_t searched = p.count;
    // The original keeps the last three miscellaneous records for bones.
    if (db == kDbMisc && request != 0x800A) searched -= kMiscReserve;
    for (int64_t i = 0; i < searched; ++i) {
        uint8_t *r = p.records + (size_t)i * p.record_size;
        if (word(set, r) != TK2_LINK_FREE) continue;
        std::memset(r, 0, p.record_size);
        put(set, r, TK2_LINK_END);
        if (db == kDbContainers && p.record_size >= 4) put(set, r + 2, TK2_LINK_END);
        return (int32_t)((db << 10) | i);
    }
    return -1;
}

// Stores the type where the database keeps it: a whole byte for creatures, seven bits of word 1
// for most items, split bits for containers. The other bits of the word are preserved.
int tk2_v1_record_pool_set_itemtype(Tk2RecordPoolSet *set, int32_t link, int type) {
    if (link >= -128 && link <= -1) return 0;
    uint8_t *r = locate(set, link);
    const int db = ((uint16_t)link >> 10) & 15;
    if (!r || db < 4 || db > 10) return 0;
    const uint32_t size = set->pools[db].record_size;
    switch (db) {
    case 4:
        if (size < 5) return 0;
        r[4] = (uint8_t)type;
        return 1;
    case 5:
    case 6:
    case 10:
        if (size < 4) return 0;
        put(set, r + 2, (uint16_t)((word(set, r + 2) & ~0x7F) | (type & 0x7F)));
        return 1;
    case 8:
        if (size < 4) return 0;
        put(set, r + 2, (uint16_t)((word(set, r + 2) & ~0x7F00) | ((type & 0x7F) << 8)));
        return 1;
    case 9: {
        if (size < 8) return 0;
        uint16_t w = word(set, r + 4);
        // The low three type bits go to bits 13-15 and the next two to bits 1-2. Type 9 gives 1 in
        // each place, so 0x2002 is merged in, and because bits 1-2 then hold 1, the word at offset
        // 6 is set to 0xFFFF.
        w = (uint16_t)((w & ~0xE006) | ((type & 7) << 13) | (((type >> 3) & 3) << 1));
        put(set, r + 4, w);
        if (((w >> 1) & 3) == 1) put(set, r + 6, 0xFFFF);
        return 1;
    }
    default:
        // Database 7 lands here: it stores no type, yet the call counts as a success.
        return 1;
    }
}

int32_t tk2_v1_alloc_new_dbitem(Tk2RecordPoolSet *set, int item_spec) {
    const int db = tk2_v1_get_itemdb_of_itemspec_actuator(item_spec);
    if (db < 0) return -1;
    // Bit 15 of the item spec is passed on, which lets a spec reach the reserved miscellaneous
    // records.
    const int32_t link = tk2_v1_record_pool_alloc_new_record(set, db | (item_spec & 0x8000));
    if (link < 0) return -1;
    tk2_v1_record_pool_set_itemtype(set, link, tk2_v1_get_itemtype_of_itemspec_actuator(item_spec));
    return link;
}

// Meant for when no free record is left: it takes over an existing item instead. Requests outside
// databases 5 to 10 are refused, so creatures, actuators and the like are not recycled.
int32_t tk2_v1_alloc_new_dbitem_from_world(Tk2RecordPoolSet *set, Tk2Dungeon *d, int current_map,
                                           int item_spec) {
    if (!usable(set) || !d || current_map < 0 || current_map >= d->map_count) return -1;
    const int db = tk2_v1_get_itemdb_of_itemspec_actuator(item_spec);
    if (db < 5 || db > 10) return -1;
    const int32_t link = recycle_from_squares(set, d, current_map, db, item_spec);
    return link >= 0 ? link : recycle_from_possessions(set, db, item_spec);
}

int tk2_v1_drops_place_source_slots(Tk2RecordPoolSet *set, Tk2Dungeon *d, int current_map,
                                    const uint16_t *slots, uint32_t *seed, int drop_x, int drop_y,
                                    int direction, int reference_x, int reference_y,
                                    uint16_t *head, Tk2DropPlacement *placements, int capacity,
                                    int *out_count) {
    if (out_count) *out_count = 0;
    if (!usable(set) || !slots || !seed) return 0;
    int attempted = 0, written = 0, appended = 0;
    const bool on_reference = drop_x == reference_x && drop_y == reference_y;
    for (int s = 0; s < TK2_DROP_SLOTS; ++s) {
        const uint16_t w = slots[s];
        if (!w) continue;
        // Bits 0-3 hold the count less one, bits 4-6 the argument for a random extra, and bits
        // 7-15 the item spec. For 0x0523 that is 4 items, plus a draw made with argument 3, of
        // spec 10.
        int items = (w & 0xF) + 1;
        if ((w >> 4) & 7) items += tk2_v1_drops_rand16(seed, (uint16_t)(((w >> 4) & 7) + 1));
        const int spec = w >> 7;
        const int db = tk2_v1_get_itemdb_of_itemspec_actuator(spec);
        const int type = tk2_v1_get_itemtype_of_itemspec_actuator(spec);
        for (int item = 0; item < items; ++item) {
            ++attempted;
            Tk2DropPlacement pl{};
            pl.slot = (uint32_t)(s + 10);
            pl.item_number = (uint32_t)item;
            pl.item_spec = (uint16_t)spec;
            pl.database = (uint32_t)db;
            pl.item_type = (uint32_t)type;
            pl.on_reference_square = on_reference ? 1 : 0;
            // The bare database number is passed, without bit 15, so drops leave the miscellaneous
            // reserve alone.
            int32_t link = db < 0 ? -1 : tk2_v1_record_pool_alloc_new_record(set, db);
            if (link >= 0)
                tk2_v1_record_pool_set_itemtype(set, link, type);
            else
                link = tk2_v1_alloc_new_dbitem_from_world(set, d, current_map, spec);
            if (link < 0) {
                pl.link = 0xFFFF;
                pl.failed = 1;
                pl.free_records = db < 0 ? 0 : (uint32_t)free_in_main_block(set, db);
                pl.random_value = pl.cell = -1;
                if (placements && written < capacity) placements[written++] = pl;
                // A failure ends this slot, since further items of the same spec would need the
                // same database; the next slot is still tried. No cell is drawn for the failed
                // item, so the seed does not advance for it.
                break;
            }
            int cell;
            if (on_reference) {
                pl.random_value = tk2_v1_drops_randbit(seed);
                // On the reference square the item lands in the cell of the direction or the one
                // after it, wrapping round: direction 3 with a bit of 1 gives cell 0.
                cell = (direction + pl.random_value) & 3;
            } else {
                pl.random_value = tk2_v1_drops_randdir(seed);
                cell = pl.random_value;
            }
            pl.cell = cell;
            pl.link = (uint16_t)((cell << 14) | (link & 0x3FFF));
            if (head && tk2_v1_record_pool_append_to_list(set, head, pl.link) == 1) {
                pl.appended = 1;
                ++appended;
            }
            if (placements && written < capacity) placements[written++] = pl;
        }
    }
    // The attempts include failed items and may exceed the number of placements written when
    // capacity is small. The return value counts just those linked into the chain.
    if (out_count) *out_count = attempted;
    return appended;
}

const char *tk2_v1_dbitem_alloc_source_evidence(void) {
    return "Title C item allocation: a free record of the item spec's database, lowest\n"
           "index first, the last three miscellaneous records kept for bones; when the\n"
           "database is full, an unkept item of the same database taken from the\n"
           "squares of the other maps (squares with a protecting text or actuator are\n"
           "passed over from that record on), then from creatures' possessions.\n";
}

const char *tk2_v1_record_pool_source_evidence(void) {
    return "Title C record databases: sixteen tables of fixed-size records addressed\n"
           "by 16-bit links (index bits 0-9, database bits 10-13, cell bits 14-15);\n"
           "word 0 of each record is the next link, 0xFFFE ends a chain and 0xFFFF\n"
           "marks a free record; extension records continue a table's numbering.\n";
}
