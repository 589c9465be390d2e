/*
 * Turns a loaded dungeon image into hashes, counts and typed lists of the records found on its
 * maps. The corpus receipts hash raw regions and report unusable input through an incomplete flag,
 * while the per-map census and list functions return 0 and leave the caller's output untouched.
 * The per-map walk runs the validator, which counts the records chained from each square, then
 * replays those chains through a visitor and demands the same total. Visitors share one signature
 * but not one user pointer: some take their result object directly, others a Tk2MapListWalk that
 * pairs the dungeon with the list.
 */
#include "tk2/data/tk2_v1_dungeon_census.h"

#include <cstring>
#include <new>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

namespace {

constexpr uint32_t kFnvBasis = 2166136261u;

uint32_t fnv_raw(uint32_t h, const uint8_t *p, size_t n) { return gk_fnv1a32_update(h, p, n); }

// A computed hash of 0 becomes 1, so the hashes stored by this code are never 0. The price is that
// inputs hashing to 0 and to 1 can't be told apart.
uint32_t nonzero(uint32_t h) { return h == 0 ? 1 : h; }

bool has_image(const Tk2Dungeon *d) { return d && d->image; }

// Any negative count makes the whole set unusable, even if the sum would still be positive. All
// sixteen counts at zero also fail, so callers may rely on at least one record existing.
bool counts_usable(const Tk2Dungeon *d) {
    int64_t sum = 0;
    for (int db = 0; db < 16; ++db) {
        if (d->record_count[db] < 0) return false;
        sum += d->record_count[db];
    }
    return sum > 0;
}

// Takes an int so that negative error results and values above 0xFFFD can be refused before the
// cast to uint16_t, which would otherwise wrap them into plausible links.
bool addressable(const Tk2Dungeon *d, int link) {
    return link >= 0 && link <= 0xFFFD &&
           tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr) != nullptr;
}

// The chain from `first` (already known not to be an end or free mark):
// records counted, or -1 when a link is unaddressable, a next link negative
// or the chain longer than the total record count.
int64_t chain_length(const Tk2Dungeon *d, int first) {
    // The total record count bounds the walk, because a chain without repeats can't be longer.
    // With a total of 3 and two records linking to each other, n reaches 4 on the fourth step and
    // the result is -1 instead of an endless loop.
    const int64_t total = tk2_v1_dungeon_total_records(d);
    int64_t n = 0;
    int link = first;
    while (link != TK2_LINK_END) {
        if (!addressable(d, link) || ++n > total) return -1;
        link = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
        if (link < 0) return -1;
    }
    return n;
}

template <typename List>
List *as_list(void *user) {
    return (List *)user;
}

// The database range is tested before the size table is indexed, so the order of these conditions
// matters. A record larger than its table size passes; only a shorter one is refused.
bool record_ok(int database, int index, const uint8_t *record, int size) {
    return index >= 0 && record && database >= 0 && database < 16 &&
           size >= s_tk2_db_record_size[database];
}

// Whether the map corpus receipt would be complete, without its hashes.
bool corpus_complete(const Tk2Dungeon *d) {
    if (!has_image(d) || d->map_data_offset < 0 || (size_t)d->map_data_offset >= d->size ||
        d->map_count < 1 || d->map_count > 64)
        return false;
    const int64_t bytes = (int64_t)d->size - d->map_data_offset;
    int filled = 0;
    // Descriptor m occupies 16 bytes from offset 44 + 16 * m, so it fits only while 16 * m is at
    // most size - 60. An image of 100 bytes holds descriptors 0 to 2; a map count of 4 then ends
    // the loop with filled at 3, and the final comparison fails.
    for (int m = 0; m < d->map_count && 16 * (int64_t)m <= (int64_t)d->size - 60; ++m) {
        if (d->width[m] <= 0 || d->height[m] <= 0 || d->square_offset[m] < 0 ||
            d->square_offset[m] + (int64_t)d->width[m] * d->height[m] > bytes)
            return false;
        ++filled;
    }
    return filled == d->map_count;
}

}  // namespace

uint32_t tk2_v1_fnv1a32(const uint8_t *bytes, size_t size) {
    return nonzero(fnv_raw(kFnvBasis, bytes, size));
}

// Returns 0 only when out is null. Every other outcome returns 1, so callers have to read the
// complete and incomplete flags to learn whether the receipt can be used.
int tk2_v1_dungeon_collect_g1_map_corpus_receipt(const Tk2Dungeon *d, Tk2MapCorpusReceipt *out) {
    if (!out) return 0;
    *out = Tk2MapCorpusReceipt{};
    if (!has_image(d) || d->map_data_offset < 0 || (size_t)d->map_data_offset >= d->size ||
        d->map_count < 1 || d->map_count > 64) {
        out->incomplete = 1;
        return 1;
    }
    Tk2MapCorpusReceipt r;
    r.one_a = r.one_b = 1;
    r.map_count = d->map_count;
    r.map_data_offset = d->map_data_offset;
    r.map_data_bytes = (int32_t)(d->size - (size_t)d->map_data_offset);
    r.map_data_hash = tk2_v1_fnv1a32(d->image + d->map_data_offset, (size_t)r.map_data_bytes);
    int filled = 0;
    for (int m = 0; m < d->map_count && 16 * (int64_t)m <= (int64_t)d->size - 60; ++m) {
        // The product is formed in 64 bits so that large dimensions can't overflow before the
        // bounds test. It is used only after both dimensions have proved positive, since two
        // negative ones would also give a positive product.
        const int64_t squares = (int64_t)d->width[m] * d->height[m];
        if (d->width[m] <= 0 || d->height[m] <= 0 || d->square_offset[m] < 0 ||
            d->square_offset[m] + squares > r.map_data_bytes) {
            *out = Tk2MapCorpusReceipt{};
            out->incomplete = 1;
            return 1;
        }
        // Offsets come in two bases: the descriptor offset counts from the start of the image,
        // while the square offset counts from map_data_offset, which is why the squares hash below
        // adds both.
        Tk2MapCorpusEntry &e = r.maps[m];
        e.index = m;
        e.descriptor_offset = 44 + 16 * m;
        e.square_offset = d->square_offset[m];
        e.width = d->width[m];
        e.height = d->height[m];
        e.squares = (int32_t)squares;
        e.descriptor_hash = tk2_v1_fnv1a32(d->image + e.descriptor_offset, 16);
        e.squares_hash =
            tk2_v1_fnv1a32(d->image + d->map_data_offset + d->square_offset[m], (size_t)squares);
        ++filled;
    }
    // A truncated descriptor table is the one failure that keeps its partial result: the maps that
    // fitted stay in the receipt, marked incomplete. A map with bad dimensions or squares outside
    // the data instead blanks the whole receipt.
    if (filled == d->map_count)
        r.complete = 1;
    else
        r.incomplete = 1;
    *out = r;
    return 1;
}

int tk2_v1_dungeon_collect_g1_ground_stack_map_corpus_receipt(const Tk2Dungeon *d,
                                                              Tk2GroundStackCorpusReceipt *out) {
    if (!out) return 0;
    *out = Tk2GroundStackCorpusReceipt{};
    // Set before any test, so each early return below reports an incomplete receipt without
    // further work. The full copy at the end replaces it.
    out->incomplete = 1;
    if (!has_image(d) || d->column_table_offset < 0 || d->thing_list_offset < 0 ||
        d->map_data_offset < 0 || (size_t)d->map_data_offset >= d->size)
        return 1;
    // The column table has no stored length here; it is taken to end where the thing list starts.
    // Offsets 100 and 160 give 60 bytes, or 30 two-byte columns. An odd or non-positive distance
    // is refused. Since the thing list must end within the image, the column table before it does
    // too.
    const int64_t columns_bytes = (int64_t)d->thing_list_offset - d->column_table_offset;
    const int64_t thing_bytes = 2 * (int64_t)d->thing_list_count;
    if (columns_bytes <= 0 || columns_bytes % 2 || d->thing_list_count <= 0 ||
        d->thing_list_offset + thing_bytes > (int64_t)d->size)
        return 1;
    Tk2GroundStackCorpusReceipt r;
    r.complete = r.complete_again = 1;
    r.one = r.one_again = 1;
    r.column_offset = d->column_table_offset;
    r.column_count = (int32_t)(columns_bytes / 2);
    r.column_bytes = (int32_t)columns_bytes;
    r.column_hash = tk2_v1_fnv1a32(d->image + d->column_table_offset, (size_t)columns_bytes);
    r.thing_offset = d->thing_list_offset;
    r.thing_count = d->thing_list_count;
    r.thing_bytes = (int32_t)thing_bytes;
    r.thing_hash = tk2_v1_fnv1a32(d->image + d->thing_list_offset, (size_t)thing_bytes);
    r.map_data_offset = d->map_data_offset;
    r.map_data_count = r.map_data_bytes = (int32_t)(d->size - (size_t)d->map_data_offset);
    r.map_data_hash = tk2_v1_fnv1a32(d->image + d->map_data_offset, (size_t)r.map_data_bytes);
    *out = r;
    return 1;
}

// Returns 1 only if the whole image passes the corpus test and each chain on this map can be
// followed to its end. out may be null when only the verdict is wanted, and it is written only on
// success.
int tk2_v1_dungeon_validate_file_header_runtime_map(const Tk2Dungeon *d, int map,
                                                    Tk2RuntimeMapCheck *out) {
    if (!has_image(d)) return 0;
    // Every layout is checked alike: the dungeons whose squares name their
    // records directly (the DOS and the 0x3093/0x3094 files) are walked
    // root by root by the next-thing query, and refusing them left those
    // editions without a new game.
    if (!d->graph_valid || map < 0 || map >= d->map_count) return 0;
    // The corpus test covers all maps, so a bad descriptor on one map rejects the others as well.
    // It also proves that this map's squares lie inside the image, which the hash at the end
    // depends on.
    if (!corpus_complete(d) || !counts_usable(d) || d->width[map] < 1 || d->height[map] < 1) return 0;
    int32_t squares = 0;
    int64_t records = 0;
    int entries[32];
    for (int x = 0; x < d->width[map]; ++x) {
        if (tk2_v1_dungeon_column_first_things(d, map, x, entries) != 0) return 0;
        for (int y = 0; y < d->height[map]; ++y) {
            const int first = entries[y];
            // An entry of -2 marks a square to pass over, while any other negative value is an
            // error that rejects the map. The order of these two tests keeps them apart.
            if (first == -2) continue;
            if (first < 0) return 0;
            if (first == TK2_LINK_END || first == TK2_LINK_FREE) continue;
            ++squares;
            const int64_t n = chain_length(d, first);
            if (n < 0) return 0;
            // Counts visits, not distinct records: a record reachable from two squares is added
            // twice. The walk counts the same way, so the two totals can be compared.
            records += n;
        }
    }
    if (records < squares) return 0;
    if (out) {
        Tk2RuntimeMapCheck c;
        c.valid = 1;
        c.one = 1;
        c.map = map;
        c.width = d->width[map];
        c.height = d->height[map];
        c.squares_with_records = squares;
        c.records = records;
        c.squares_hash = tk2_v1_fnv1a32(d->image + d->map_data_offset + d->square_offset[map],
                                        (size_t)d->width[map] * (size_t)d->height[map]);
        *out = c;
    }
    return 1;
}

// Returns the number of records visited, or -1. A valid map without any records also gives -1, so
// 0 is never returned. The visitor may already have run for many records when a later square
// fails, so callers must discard what it gathered.
int tk2_v1_dungeon_walk_file_header_runtime_map(const Tk2Dungeon *d, int map,
                                                Tk2SquareThingVisitor visitor, void *user) {
    Tk2RuntimeMapCheck check;
    if (!tk2_v1_dungeon_validate_file_header_runtime_map(d, map, &check) || check.records <= 0)
        return -1;
    // The chain walk takes an int limit, so the 64-bit record total is clamped. The limit is the
    // map's total, a generous bound for one chain; the running sum below catches an excess spread
    // over several squares.
    const int limit = check.records > 0x7FFFFFFF ? 0x7FFFFFFF : (int)check.records;
    int64_t visited = 0;
    int entries[32];
    for (int x = 0; x < d->width[map]; ++x) {
        if (tk2_v1_dungeon_column_first_things(d, map, x, entries) != 0) return -1;
        for (int y = 0; y < d->height[map]; ++y) {
            if (entries[y] == -2) continue;
            // Entries holding an end or free mark are passed on here although the validator
            // skipped them. The totals match only if such squares contribute 0.
            const int n = tk2_v1_dungeon_walk_chain_things(d, entries[y], map, x, y, limit, visitor, user);
            if (n < 0 || visited + n > check.records) return -1;
            visited += n;
        }
    }
    return visited == check.records ? (int)visited : -1;
}

// The user pointer is the Tk2MapSceneCensus itself. Returns 0 after counting and -1 when the
// census is null or the record fails its checks.
int tk2_v1_file_header_count_scene_record(void *census, uint16_t, int database, int index,
                                          uint8_t *record, int record_size, int, int, int) {
    Tk2MapSceneCensus *c = (Tk2MapSceneCensus *)census;
    if (!c || !record_ok(database, index, record, record_size)) return -1;
    ++c->per_database[database];
    ++c->total;
    return 0;
}

// The user pointer is the Tk2MapObjectList itself, not the Tk2MapListWalk that the door,
// teleporter, actuator, text and creature visitors expect. The pointer is cast unchecked, so
// handing over the wrong one corrupts memory.
int tk2_v1_file_header_collect_object_record(void *list, uint16_t link, int database, int index,
                                             uint8_t *record, int record_size, int, int x, int y) {
    Tk2MapObjectList *l = as_list<Tk2MapObjectList>(list);
    // Databases 0 to 4 are skipped before any check, so they neither use up capacity nor cause a
    // failure. From database 5 on, a 513th record is refused instead of being dropped silently.
    if (database < 5) return 0;
    if (!l || !record_ok(database, index, record, record_size) || l->h.count >= 512) return -1;
    Tk2MapObjectEntry &e = l->e[l->h.count];
    e.x = x;
    e.y = y;
    e.link = link;
    e.index = (uint16_t)index;
    e.database = (uint8_t)database;
    e.cell = (uint8_t)(link >> 14);
    e.offset = -1;  // filled by the caller, who knows the image
    e.size = record_size;
    ++l->h.count;
    ++l->h.count_again;
    return 0;
}

// Splits the word at byte 2 into single fields. For 0x0065, door_set is 1, ornament is 2, bit5 and
// bit6 are 1, and the remaining bits are 0.
void tk2_v1_decode_door_entry(const Tk2Dungeon *d, const uint8_t *record, Tk2MapDoorEntry *e) {
    const uint16_t w = tk2_v1_dungeon_read_record_u16(d, record + 2);
    e->word1 = w;
    e->bit6 = (w >> 6) & 1;
    e->door_set = w & 1;
    e->bit11 = (w >> 11) & 1;
    e->bit5 = (w >> 5) & 1;
    e->ornament = (w >> 1) & 15;
    e->bit7 = (w >> 7) & 1;
    e->bit8 = (w >> 8) & 1;
}

// The target square packs two five-bit coordinates, so each lies between 0 and 31, and the map
// comes from the high byte of the second word. A first word of 0x8865 gives x 5, y 3, bits10_11 of
// 2 and bit15 set; a second word of 0x0300 gives map 3.
void tk2_v1_decode_teleporter_entry(const Tk2Dungeon *d, const uint8_t *record,
                                    Tk2MapTeleporterEntry *e) {
    const uint16_t w1 = tk2_v1_dungeon_read_record_u16(d, record + 2);
    const uint16_t w2 = tk2_v1_dungeon_read_record_u16(d, record + 4);
    e->word2 = w2;
    e->target_x = w1 & 31;
    e->target_y = (w1 >> 5) & 31;
    e->target_map = (uint8_t)(w2 >> 8);
    e->bits13_14 = (w1 >> 13) & 3;
    e->bit15 = (w1 >> 15) & 1;
    e->bits10_11 = (w1 >> 10) & 3;
    e->bit12 = (w1 >> 12) & 1;
}

// The first word splits into a seven-bit type (0 to 127) and nine bits of data (0 to 511): 0x02FE
// gives type 126 and data 5. The full words are kept beside the fields because some bits, such as
// bit 1 of the second word and the low four of the third, have no field of their own.
void tk2_v1_decode_actuator_entry(const Tk2Dungeon *d, const uint8_t *record,
                                  Tk2MapActuatorEntry *e) {
    const uint16_t w1 = tk2_v1_dungeon_read_record_u16(d, record + 2);
    const uint16_t w2 = tk2_v1_dungeon_read_record_u16(d, record + 4);
    const uint16_t w3 = tk2_v1_dungeon_read_record_u16(d, record + 6);
    e->word1 = w1;
    e->word2 = w2;
    e->word3 = w3;
    e->type = w1 & 0x7F;
    e->data = w1 >> 7;
    e->w2_bits12_15 = (w2 >> 12) & 15;
    e->w2_bit11 = (w2 >> 11) & 1;
    e->w2_bits7_10 = (w2 >> 7) & 15;
    e->w2_bit6 = (w2 >> 6) & 1;
    e->w2_bit5 = (w2 >> 5) & 1;
    e->w2_bits3_4 = (w2 >> 3) & 3;
    e->w2_bit2 = (w2 >> 2) & 1;
    e->w2_bit0 = w2 & 1;
    e->w3_bits4_5 = (w3 >> 4) & 3;
    e->w3_bits6_10 = (w3 >> 6) & 31;
    e->w3_bits11_15 = (w3 >> 11) & 31;
}

// Reads bytes 2 to 15, so the record must hold at least 16. It needs no dungeon because the words
// go through gk_le16, unlike the other decoders, which use the dungeon's own record reader.
void tk2_v1_decode_creature_entry(const uint8_t *record, Tk2MapCreatureEntry *e) {
    e->possession = gk_le16(record + 2);
    e->type = record[4];
    e->byte5 = record[5];
    e->word6 = gk_le16(record + 6);
    e->word8 = gk_le16(record + 8);
    e->word10 = gk_le16(record + 10);
    e->word12 = gk_le16(record + 12);
    e->byte14 = record[14];
    e->byte15 = record[15];
    e->byte15_bits0_1 = record[15] & 3;
}

namespace {

// A null result has two meanings that only failed tells apart: the record belongs to another
// database and is skipped, or it is unusable or the list is full and the walk should stop. On
// success the slot is cleared and both counters move together, which collect later checks.
template <typename List, typename Entry>
Entry *next_entry(List *l, int database, int want, int index, const uint8_t *record, int size,
                  int capacity, bool *failed) {
    *failed = false;
    if (database != want) return nullptr;
    if (!l || !record_ok(database, index, record, size) || l->h.count >= capacity) {
        *failed = true;
        return nullptr;
    }
    Entry *e = &l->e[l->h.count];
    *e = Entry{};
    ++l->h.count;
    ++l->h.count_again;
    return e;
}

}  // namespace

// Builds a visitor that fills the common fields and then evaluates decode, an expression that can
// use e, w, link and record. A null user pointer becomes a null list, which next_entry refuses for
// the wanted database, so w is never dereferenced in decode when null.
#define TK2_COLLECT_VISITOR(name, List, Entry, db, capacity, decode)                              \
    int name(void *user, uint16_t link, int database, int index, uint8_t *record, int size, int,    \
             int x, int y) {                                                                      \
        Tk2MapListWalk *w = (Tk2MapListWalk *)user;                                               \
        bool failed = false;                                                                      \
        Entry *e = next_entry<List, Entry>(w ? (List *)w->list : nullptr, database, db, index,     \
                                           record,                                                \
                                           size, capacity, &failed);                              \
        if (failed) return -1;                                                                    \
        if (!e) return 0;                                                                         \
        e->x = x;                                                                                 \
        e->y = y;                                                                                 \
        e->link = link;                                                                           \
        e->index = (uint16_t)index;                                                               \
        decode;                                                                                   \
        return 0;                                                                                 \
    }

// The outer parentheses around the decode expression keep its comma from splitting the macro
// argument. The numbers are database and capacity: 0 and 32 for doors, 1 and 64 for teleporters, 3
// and 256 for actuators, 4 and 256 for creatures. The creature visitor alone sets no cell.
TK2_COLLECT_VISITOR(tk2_v1_file_header_collect_door_record, Tk2MapDoorList, Tk2MapDoorEntry, 0, 32,
                    (e->cell = (uint8_t)(link >> 14), tk2_v1_decode_door_entry(w->dungeon, record, e)))
TK2_COLLECT_VISITOR(tk2_v1_file_header_collect_teleporter_record, Tk2MapTeleporterList,
                    Tk2MapTeleporterEntry, 1, 64,
                    (e->cell = (uint8_t)(link >> 14),
                     tk2_v1_decode_teleporter_entry(w->dungeon, record, e)))
TK2_COLLECT_VISITOR(tk2_v1_file_header_collect_actuator_record, Tk2MapActuatorList,
                    Tk2MapActuatorEntry, 3, 256,
                    (e->cell = (uint8_t)(link >> 14), tk2_v1_decode_actuator_entry(w->dungeon, record, e)))
TK2_COLLECT_VISITOR(tk2_v1_file_header_collect_creature_record, Tk2MapCreatureList,
                    Tk2MapCreatureEntry, 4, 256, tk2_v1_decode_creature_entry(record, e))

int tk2_v1_file_header_collect_text_record(void *user, uint16_t link, int database, int index,
                                           uint8_t *record, int size, int, int x, int y) {
    Tk2MapListWalk *w = (Tk2MapListWalk *)user;
    bool failed = false;
    Tk2MapTextEntry *e = next_entry<Tk2MapTextList, Tk2MapTextEntry>(
        w ? (Tk2MapTextList *)w->list : nullptr, database, 2, index, record, size, 256, &failed);
    if (failed) return -1;
    if (!e) return 0;
    // w can be dereferenced from here on, because a null one would have made next_entry fail for
    // database 2 or skip the record otherwise.
    const uint16_t w1 = tk2_v1_dungeon_read_record_u16(w->dungeon, record + 2);
    e->x = x;
    e->y = y;
    e->link = link;
    e->index = (uint16_t)index;
    e->cell = (uint8_t)(link >> 14);
    e->bit0 = w1 & 1;
    e->kind = (w1 >> 1) & 3;
    e->bits11_15 = (w1 >> 11) & 31;
    // Overlaps bits11_15, which are the top five of these thirteen bits. A word of 0x1805 gives
    // bit0 1, kind 2, bits11_15 of 3 and text_index 768.
    e->text_index = w1 >> 3;
    return 0;
}

namespace {

// Walks the map into a cleared working copy; a complete copy goes out.
template <typename List>
int collect(const Tk2Dungeon *d, int map, List *out, Tk2SquareThingVisitor visitor) {
    // A map that has records but none of the wanted kind succeeds with an empty, complete list. A
    // map with no records at all returns 0, because the walk reports -1 for it.
    if (!out) return 0;
    List *work = new (std::nothrow) List();
    if (!work) return 0;
    work->h.map = map;
    work->h.one = 1;
    Tk2MapListWalk w{d, work};
    const int n = tk2_v1_dungeon_walk_file_header_runtime_map(d, map, visitor, &w);
    const bool ok = n >= 0 && work->h.count == work->h.count_again;
    if (ok) {
        work->h.complete = 1;
        *out = *work;
    }
    delete work;
    return ok ? 1 : 0;
}

// First records only, of one database.
template <typename List, typename Entry, typename Decode>
int materialize(const Tk2Dungeon *d, int map, List *out, int database, int capacity, Decode decode) {
    if (!out || !tk2_v1_dungeon_validate_file_header_runtime_map(d, map, nullptr)) return 0;
    List *work = new (std::nothrow) List();
    if (!work) return 0;
    work->h.map = map;
    work->h.one = 1;
    bool ok = true;
    int entries[32];
    for (int x = 0; x < d->width[map] && ok; ++x) {
        if (tk2_v1_dungeon_column_first_things(d, map, x, entries) != 0) {
            ok = false;
            break;
        }
        for (int y = 0; y < d->height[map] && ok; ++y) {
            const int first = entries[y];
            // The database is read from bits 10 to 13 of the link, before any record lookup, and
            // the cell from the top two bits. For 0x4C05 that is database 3 and cell 1. Negative
            // entries can only be the skipped squares here, since validation has refused the
            // others.
            if (first < 0 || ((first >> 10) & 15) != database) continue;
            int db = -1, index = -1, size = 0;
            const uint8_t *r =
                first <= 0xFFFD ? tk2_v1_dungeon_get_thing_record(d, (uint16_t)first, &db, &index, &size)
                                : nullptr;
            if (!r || work->h.count >= capacity) {
                ok = false;
                break;
            }
            Entry &e = work->e[work->h.count++];
            ++work->h.count_again;
            e.x = x;
            e.y = y;
            e.link = (uint16_t)first;
            e.index = (uint16_t)index;
            e.cell = (uint8_t)(first >> 14);
            decode(d, r, &e);
        }
    }
    if (ok) {
        work->h.complete = 1;
        *out = *work;
    }
    delete work;
    return ok ? 1 : 0;
}

}  // namespace

int tk2_v1_dungeon_collect_file_header_runtime_map_scene_census(const Tk2Dungeon *d, int map,
                                                                Tk2MapSceneCensus *out) {
    Tk2RuntimeMapCheck check;
    if (!out || !tk2_v1_dungeon_validate_file_header_runtime_map(d, map, &check)) return 0;
    Tk2MapSceneCensus c;
    c.map = map;
    c.one = 1;
    const int n = tk2_v1_dungeon_walk_file_header_runtime_map(d, map, tk2_v1_file_header_count_scene_record, &c);
    // Three counts have to agree: the validator's total, the walk's result and the visitor's own
    // tally. As the walk needs at least one record, a map without any yields no census.
    if (n < 0 || n != check.records || c.total != n) return 0;
    c.complete = 1;
    *out = c;
    return 1;
}

int tk2_v1_dungeon_collect_file_header_runtime_map_objects(const Tk2Dungeon *d, int map,
                                                           Tk2MapObjectList *out) {
    if (!out) return 0;
    Tk2MapObjectList *work = new (std::nothrow) Tk2MapObjectList();
    if (!work) return 0;
    work->h.map = map;
    work->h.one = 1;
    const int n = tk2_v1_dungeon_walk_file_header_runtime_map(d, map, tk2_v1_file_header_collect_object_record, work);
    bool ok = n >= 0 && work->h.count == work->h.count_again;
    // The visitor only receives a record pointer and left offset at -1, so each link is looked up
    // again and turned into a distance from the start of the image.
    for (int i = 0; ok && i < work->h.count; ++i) {
        Tk2MapObjectEntry &e = work->e[i];
        const uint8_t *r = tk2_v1_dungeon_get_thing_record(d, e.link, nullptr, nullptr, nullptr);
        if (!r) ok = false;
        else e.offset = (int32_t)(r - d->image);
    }
    if (ok) {
        work->h.complete = 1;
        *out = *work;
    }
    delete work;
    return ok ? 1 : 0;
}

int tk2_v1_dungeon_collect_file_header_runtime_map_tile_census(const Tk2Dungeon *d, int map,
                                                               Tk2MapTileCensus *out) {
    if (!out || !tk2_v1_dungeon_validate_file_header_runtime_map(d, map, nullptr)) return 0;
    Tk2MapTileCensus c;
    c.one = 1;
    c.map = map;
    for (int x = 0; x < d->width[map]; ++x) {
        for (int y = 0; y < d->height[map]; ++y) {
            const int t = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
            if (t < 0) return 0;
            // The top three bits of the tile byte select the counter, so 0x70 is counted in slot
            // 3. One unreadable tile rejects the whole census.
            ++c.per_type[t >> 5];
            ++c.squares;
        }
    }
    c.complete = 1;
    *out = c;
    return 1;
}

int tk2_v1_dungeon_collect_file_header_runtime_map_doors(const Tk2Dungeon *d, int map,
                                                         Tk2MapDoorList *out) {
    return collect(d, map, out, tk2_v1_file_header_collect_door_record);
}

// Lists only doors that come first on their square, while the collect function of the same kind
// follows whole chains, so the two can return different lists for one map. The same holds for
// teleporters and actuators.
int tk2_v1_dungeon_materialize_file_header_runtime_map_doors(const Tk2Dungeon *d, int map,
                                                             Tk2MapDoorList *out) {
    return materialize<Tk2MapDoorList, Tk2MapDoorEntry>(d, map, out, 0, 32, tk2_v1_decode_door_entry);
}

int tk2_v1_dungeon_collect_file_header_runtime_map_teleporters(const Tk2Dungeon *d, int map,
                                                               Tk2MapTeleporterList *out) {
    return collect(d, map, out, tk2_v1_file_header_collect_teleporter_record);
}

int tk2_v1_dungeon_materialize_file_header_runtime_map_teleporters(const Tk2Dungeon *d, int map,
                                                                   Tk2MapTeleporterList *out) {
    return materialize<Tk2MapTeleporterList, Tk2MapTeleporterEntry>(d, map, out, 1, 64,
                                                                     tk2_v1_decode_teleporter_entry);
}

int tk2_v1_dungeon_collect_file_header_runtime_map_actuators(const Tk2Dungeon *d, int map,
                                                             Tk2MapActuatorList *out) {
    return collect(d, map, out, tk2_v1_file_header_collect_actuator_record);
}

int tk2_v1_dungeon_materialize_file_header_runtime_map_actuators(const Tk2Dungeon *d, int map,
                                                                 Tk2MapActuatorList *out) {
    return materialize<Tk2MapActuatorList, Tk2MapActuatorEntry>(d, map, out, 3, 256,
                                                                tk2_v1_decode_actuator_entry);
}

// Follows whole chains through collect, despite sharing its name pattern with the
// first-record-only functions. The creature function below does the same.
int tk2_v1_dungeon_materialize_file_header_runtime_map_texts(const Tk2Dungeon *d, int map,
                                                             Tk2MapTextList *out) {
    return collect(d, map, out, tk2_v1_file_header_collect_text_record);
}

int tk2_v1_dungeon_materialize_file_header_runtime_map_creatures(const Tk2Dungeon *d, int map,
                                                                 Tk2MapCreatureList *out) {
    return collect(d, map, out, tk2_v1_file_header_collect_creature_record);
}

int tk2_v1_dungeon_collect_file_header_creature_possession_chain(const Tk2Dungeon *d,
                                                                 const Tk2MapCreatureList *list,
                                                                 int entry, Tk2PossessionChain *out) {
    if (!out || !list || !list->h.complete || entry < 0 || entry >= list->h.count ||
        entry >= 256 || !tk2_v1_dungeon_validate_file_header_runtime_map(d, list->h.map, nullptr))
        return 0;
    const Tk2MapCreatureEntry &c = list->e[entry];
    int db = -1;
    const uint8_t *r = tk2_v1_dungeon_get_thing_record(d, c.link, &db, nullptr, nullptr);
    // Checks the list entry against the image again, so an entry whose link no longer leads to a
    // creature with the same possession word is refused.
    if (!r || db != 4 || gk_le16(r + 2) != c.possession) return 0;
    const int64_t total = tk2_v1_dungeon_total_records(d);
    if (total <= 0 || c.possession == TK2_LINK_FREE) return 0;
    // The limit stops both overlong and circular chains. With 10 records in total, a loop of two
    // fills ten entries and then returns 0. A chain of more than 64 fails as a whole and is not
    // cut short.
    const int limit = total < 64 ? (int)total : 64;
    Tk2PossessionChain p;
    p.map = list->h.map;
    p.creature = c.link;
    p.first = tk2_v1_dungeon_read_record_u16(d, r + 2);
    int link = p.first;
    // An end mark as first link skips the loop and gives a complete chain with count 0. A negative
    // result from the next-link query is caught at the top of the next round.
    while (link != TK2_LINK_END) {
        int idb = -1, index = -1;
        if (link < 0 || link > 0xFFFD || p.count >= limit ||
            !tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, &idb, &index, nullptr))
            return 0;
        p.e[p.count++] = {(uint16_t)link, (uint16_t)index, (uint8_t)idb};
        link = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
    }
    p.count_again = p.count;
    p.complete = 1;
    *out = p;
    return 1;
}

// Returns 0 for a dungeon without any mirror just as for a damaged one, and out is untouched in
// both cases. It scans all maps and doesn't call the per-map validator, so the chains are checked
// during the scan itself.
int tk2_v1_dungeon_collect_g1_champion_mirrors(const Tk2Dungeon *d, Tk2ChampionMirrorList *out) {
    if (!out || !has_image(d) || d->map_count < 1 || d->map_count > 64 || !d->graph_valid ||
        d->column_table_offset < 0 || d->thing_list_offset < 0 || d->thing_list_count < 1 ||
        !counts_usable(d))
        return 0;
    Tk2ChampionMirrorList l;
    l.one = 1;
    const int64_t steps = tk2_v1_dungeon_total_records(d) + 1;
    for (int m = 0; m < d->map_count; ++m) {
        for (int x = 0; x < d->width[m]; ++x) {
            for (int y = 0; y < d->height[m]; ++y) {
                const int t = tk2_v1_dungeon_get_tile_raw(d, m, x, y);
                // Only tiles with bit 0x10 set are searched for records. Unreadable tiles are
                // skipped here, whereas the tile census fails on them.
                if (t < 0 || !(t & 0x10)) continue;
                const int first = tk2_v1_dungeon_get_first_thing(d, m, x, y);
                if (first < 0) return 0;
                int link = first;
                for (int64_t n = 0; link != TK2_LINK_END && link != TK2_LINK_FREE; ++n) {
                    int db = -1;
                    // The step bound ends circular chains: once n reaches the total plus one, r
                    // stays null and the whole scan returns 0.
                    const uint8_t *r = n < steps && link <= 0xFFFD
                                           ? tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, &db, nullptr, nullptr)
                                           : nullptr;
                    if (!r) return 0;
                    if (db == 3) {
                        ++l.actuators;
                        const uint16_t w1 = tk2_v1_dungeon_read_record_u16(d, r + 2);
                        if ((w1 & 0x7F) == 126) {
                            if (l.count >= 16) return 0;
                            Tk2ChampionMirror &e = l.e[l.count++];
                            e.map = m;
                            e.x = x;
                            e.y = y;
                            e.link = (uint16_t)link;
                            e.cell = (uint8_t)(link >> 14);
                            e.data = w1 >> 7;
                            // Keeps the low eight of nine data bits, so data 5 and data 261 both
                            // give champion 5. The key for champion 5 is 0x1605FFFF.
                            e.champion = (uint8_t)(e.data & 0xFF);
                            e.graphics_key = 0x16u << 24 | (uint32_t)e.champion << 16 | 0xFFFFu;
                        }
                    }
                    link = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
                    if (link < 0) return 0;
                }
            }
        }
    }
    if (l.count < 1 || l.actuators < 1) return 0;
    l.complete = 1;
    *out = l;
    return 1;
}
