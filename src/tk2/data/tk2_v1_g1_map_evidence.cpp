/*
 * Recognises one particular dungeon image by the layout of its record tables and by exact counts
 * of the things on its squares, then reads doors, actuators, creatures, weapons, containers,
 * teleporters and texts out of its maps. Recognition comes first: tk2_v1_dungeon_recognise_g1
 * walks all maps and stores a flag and the unresolved roots per map in the Tk2Dungeon, and the map
 * readers refuse to work without that flag. They share one walk over the marked squares,
 * for_marked, and sort the links it yields into file, grown and extension records. Most results
 * are built in a private copy and handed over only when whole; the functions return 1 for success
 * and 0 for refusal.
 */
#include "tk2/data/tk2_v1_g1_map_evidence.h"

#include <cstring>
#include <new>

#include "shared/core/gk_bytes.h"

namespace {

bool has_image(const Tk2Dungeon *d) { return d && d->image; }

// Passes 0 to 10, 14 and 15. A link that names database 11, 12 or 13 is refused before its index
// is compared with any count.
bool db_holds_records(int db) { return db >= 0 && db < 16 && (db < 11 || db > 13); }

// The sum is made in 64 bits, so callers widen their offsets first; a range that ends exactly at
// the image size still passes.
bool inside(const Tk2Dungeon *d, int64_t at, int64_t n) {
    return at >= 0 && n >= 0 && at + n <= (int64_t)d->size;
}

// A link into its database's file table.
bool file_link(const Tk2Dungeon *d, int link) {
    // The two highest 16-bit values, 0xFFFE and 0xFFFF, are kept out here, since splitting them
    // below would give a database and index like those of an ordinary link.
    if (link < 0 || link > 0xFFFD) return false;
    // A link packs the cell in bits 14-15, the database in bits 10-13 and the index in bits 0-9.
    // For example 0x4C05 is cell 1, database 3, index 5.
    const int db = (link >> 10) & 15, index = link & 0x3FF;
    return db_holds_records(db) && index < d->record_count[db];
}

// A record the running game made beyond the file's and the extension's,
// kept in the grown block: the game's own, resolved as a file record is.
bool grown_link(const Tk2Dungeon *d, int link) {
    if (!d->grown || link < 0 || link > 0xFFFD) return false;
    const int db = (link >> 10) & 15, index = link & 0x3FF;
    // Grown indexes begin after the file's and the extension's: with 10 file records and 3
    // extension records the first grown index is 13. A negative extension count is taken as zero,
    // so it cannot pull that bound down into the file table.
    if (!db_holds_records(db) || index < d->record_count[db] + (d->ext_count[db] > 0 ? d->ext_count[db] : 0))
        return false;
    return tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr) != nullptr;
}

// Visits the map's marked squares column by column with their thing-list
// entries (the index starts at each column's word and advances by one per
// marked square). False when a column word or an entry lies outside the
// table or the image, or when `fn` answers false.
template <typename Fn>
bool for_marked(const Tk2Dungeon *d, int map, Fn fn) {
    // The column table runs on across the maps, so a map's words begin after the columns of the
    // maps before it.
    const int before = tk2_v1_dungeon_columns_before(d, map);
    for (int x = 0; x < d->width[map]; ++x) {
        const int64_t col = d->column_table_offset + 2 * (int64_t)(before + x);
        if (!inside(d, col, 2)) return false;
        // Each column word gives the thing-list position of the first marked square in that
        // column. With a word of 40 and marked squares at y 2 and y 5, those two take entries 40
        // and 41.
        int64_t index = gk_le16(d->image + col);
        for (int y = 0; y < d->height[map]; ++y) {
            const int64_t at = tk2_v1_dungeon_tile_position(d, map, x, y);
            if (at < 0) return false;
            // Bit 0x10 marks a square that owns a thing-list entry. Unmarked squares must not
            // advance the index, or each later square in the column would get its neighbour's
            // link.
            if (!(d->image[at] & 0x10)) continue;
            const int64_t pos = d->thing_list_offset + 2 * index;
            // Tested per entry, not per column, so a bad column word does no harm when its column
            // has no marked square.
            if (index >= d->thing_list_count || !inside(d, pos, 2)) return false;
            if (!fn(x, y, (int)gk_le16(d->image + pos))) return false;
            ++index;
        }
    }
    return true;
}

// Callers index the per-map arrays of the dungeon after this test. Map numbers from 64 up are
// refused even if map_count is larger.
bool map_exists(const Tk2Dungeon *d, int map) {
    return has_image(d) && map >= 0 && map < d->map_count && map < 64;
}

// Kinds of a G1 root.
enum class Root { File, ExtActuator, ExtCreature, Unresolved, Bad };

// The order of the tests decides the result. File and grown records both count as File, and both
// are tried before the extension shape. An extension shape counts only in databases 3 and 4; in
// any other it is Bad, even in 8 or 10. A link that nothing resolves is tolerated as Unresolved in
// databases 8 and 10 only, and is Bad elsewhere.
Root classify_root(const Tk2Dungeon *d, int link) {
    // A marked square must hold something, so an end link as its first entry is an error and not
    // an empty square.
    if (link == TK2_LINK_END) return Root::Bad;
    if (file_link(d, link) || grown_link(d, link)) return Root::File;
    const int db = (link >> 10) & 15;
    if (tk2_v1_g1_link_has_extension_shape(d, link)) {
        return db == 3 ? Root::ExtActuator : db == 4 ? Root::ExtCreature : Root::Bad;
    }
    return link != TK2_LINK_FREE && (db == 8 || db == 10) ? Root::Unresolved : Root::Bad;
}

// The known dungeon as recognised when it was loaded (its record tables
// still where the load found them), not as its totals stand after play.
bool recognised(const Tk2Dungeon *d) {
    // The stored flag is not enough by itself: the pool check runs again on each call and passes
    // over the whole thing list and the record tables. Call this once per operation, not once per
    // square.
    return has_image(d) && d->g1_known == 1 && tk2_v1_dungeon_validate_record_pools(d) == 1;
}

// Compares offsets, counts and map sizes, not the image bytes, so two dungeons whose squares or
// records differ in content can still have the same shape. The grown block takes no part either.
bool same_file_shape(const Tk2Dungeon *a, const Tk2Dungeon *b) {
    if (a->map_count != b->map_count || a->map_data_offset != b->map_data_offset ||
        a->column_table_offset != b->column_table_offset || a->thing_list_offset != b->thing_list_offset ||
        a->thing_list_count != b->thing_list_count || a->text_offset != b->text_offset ||
        a->text_words != b->text_words || a->extension_offset != b->extension_offset ||
        a->extension_size != b->extension_size || a->size != b->size)
        return false;
    for (int m = 0; m < a->map_count && m < TK2_DUNGEON_MAX_MAPS; ++m) {
        if (a->width[m] != b->width[m] || a->height[m] != b->height[m] ||
            a->square_offset[m] != b->square_offset[m])
            return false;
    }
    for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) {
        if (a->record_count[db] != b->record_count[db] || a->ext_count[db] != b->ext_count[db] ||
            a->ext_offset[db] != b->ext_offset[db])
            return false;
    }
    return true;
}

// A record of the file table of the database, ending before the extension
// block and inside the image.
const uint8_t *file_record(const Tk2Dungeon *d, int link, int *db, int *index, int *size) {
    if (!file_link(d, link)) return nullptr;
    // The file_link test above keeps extension and grown records out, so the pointer can be turned
    // into an image offset below.
    const uint8_t *r = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, db, index, size);
    if (!r) return nullptr;
    // The getter fills the size that is read here, so callers must pass a real pointer for it.
    const int64_t end = (r - d->image) + *size;
    if (d->extension_offset >= 0 && end > d->extension_offset) return nullptr;
    return r;
}

// Databases 0 to 5 and 9 may take part in a direct root chain. A record of any other database
// makes the whole chain fail; it is not skipped.
bool chain_database(int db) { return (db >= 0 && db <= 5) || db == 9; }

}  // namespace

// Judges a link by arithmetic alone and reads nothing from the record. With 20 file records and 4
// extension records, indexes 20 to 23 can pass, and index 22 is extension record 2, placed two
// record sizes after the database's extension offset.
int tk2_v1_g1_link_has_extension_shape(const Tk2Dungeon *d, int link) {
    if (!has_image(d) || link < 0 || link > 0xFFFD) return 0;
    const int db = (link >> 10) & 15, index = link & 0x3FF;
    if (!db_holds_records(db) || index < d->record_count[db] || d->ext_offset[db] < 0) return 0;
    const int64_t e = index - d->record_count[db];
    if (e >= d->ext_count[db] || d->extension_offset < 0) return 0;
    const int64_t at = d->ext_offset[db] + e * s_tk2_db_record_size[db];
    // The record must lie whole inside the extension block as well as inside the image; one that
    // starts in the block and runs past its end is refused.
    return at >= d->extension_offset &&
                   at + s_tk2_db_record_size[db] <= (int64_t)d->extension_offset + d->extension_size &&
                   inside(d, at, s_tk2_db_record_size[db])
               ? 1
               : 0;
}

// Recomputes where the record tables lie from the text block and the record counts, then tallies
// the links in the thing list and in the first word of each record. The result is reset and filled
// in place, so a refusal can leave partial numbers behind; trust them only when complete is 1.
int tk2_v1_dungeon_collect_g1_record_pool_evidence(const Tk2Dungeon *d, Tk2G1RecordPoolEvidence *out) {
    if (!out) return 0;
    *out = Tk2G1RecordPoolEvidence{};
    // Offset 0 could be read as a position, so -1 stands for a database without a table.
    for (int db = 0; db < 16; ++db) out->table_offset[db] = -1;
    if (!has_image(d) || d->column_table_offset < 0 || d->thing_list_offset < 0 ||
        d->text_offset < 0 || d->extension_offset < 0 || d->text_words < 0 || d->map_data_offset < 0)
        return 0;
    // The records follow straight after the text, whose length is counted in 16-bit words and
    // therefore doubled.
    const int64_t start = d->text_offset + 2 * (int64_t)d->text_words;
    if (start > (int64_t)d->size) return 0;
    out->records_start = out->records_start_again = (int32_t)start;
    int64_t running = start;
    for (int db = 0; db < 16; ++db) {
        if (d->record_count[db] < 0) return 0;
        const int64_t bytes = (int64_t)d->record_count[db] * s_tk2_db_record_size[db];
        if (running + bytes > (int64_t)d->size) return 0;
        // A database that may not hold records gets no table offset, yet its bytes still move the
        // running position below, so the later tables keep their places.
        out->table_offset[db] =
            d->record_count[db] == 0 || !db_holds_records(db) ? -1 : (int32_t)running;
        running += bytes;
    }
    out->records_end = (int32_t)running;
    out->record_bytes = (int32_t)(running - start);
    // The tables must end exactly where the extension block starts. A wrong count or record size
    // in any database shifts the sum and fails here.
    if (running != d->extension_offset) return 0;
    for (int i = 0; i < d->thing_list_count; ++i) {
        const int64_t pos = d->thing_list_offset + 2 * (int64_t)i;
        if (!inside(d, pos, 2)) return 0;
        const int link = gk_le16(d->image + pos);
        ++out->things_examined;
        if (link == TK2_LINK_END) ++out->things_end;
        else if (file_link(d, link)) ++out->things_file;
        else if (tk2_v1_g1_link_has_extension_shape(d, link)) ++out->things_extension;
        else ++out->things_other;
    }
    for (int db = 0; db < 16; ++db) {
        if (out->table_offset[db] < 0) continue;
        for (int i = 0; i < d->record_count[db]; ++i) {
            // The first word of a record is its link to the next thing. The pass above showed that
            // each table ends inside the image, so the range is not tested again.
            const int link = gk_le16(d->image + out->table_offset[db] + (int64_t)i * s_tk2_db_record_size[db]);
            ++out->firsts_examined;
            if (link == TK2_LINK_END) ++out->firsts_end;
            else if (file_link(d, link)) ++out->firsts_file;
            else if (tk2_v1_g1_link_has_extension_shape(d, link)) ++out->firsts_extension;
            else ++out->firsts_other;
        }
    }
    // Adds the distance from the end of the records to the map data onto the start. With records
    // from 1000 to 5000 and map data at 5200 this gives 1200, and gap_nonzero becomes 1.
    out->start_plus_gap = (int32_t)(start + (d->map_data_offset - running));
    out->gap_nonzero = d->map_data_offset != running ? 1 : 0;
    out->complete = 1;
    return 1;
}

int tk2_v1_dungeon_validate_record_pools(const Tk2Dungeon *d) {
    Tk2G1RecordPoolEvidence e;
    // An image without a single record byte is refused too, even though its table bounds would
    // agree with each other.
    if (!tk2_v1_dungeon_collect_g1_record_pool_evidence(d, &e) || e.record_bytes <= 0) return 0;
    // The bounds just recomputed must match those held in the summary and in the dungeon itself,
    // so a change to one of them alone makes the check fail.
    return e.records_start == e.records_start_again &&
                   e.records_start == d->summary.records_offset &&
                   e.records_end == d->summary.extension_offset &&
                   e.records_end == d->extension_offset
               ? 1
               : 0;
}

// Walks all maps and sorts each marked square's root, then compares the totals with fixed figures.
// The output is written only after all of them agree, so on 0 it keeps its old content.
int tk2_v1_dungeon_materialize_g1_partial_map_boot(const Tk2Dungeon *d, Tk2G1PartialMapBoot *out) {
    if (!out || !tk2_v1_dungeon_validate_record_pools(d)) return 0;
    Tk2G1PartialMapBoot b;
    b.one = 1;
    b.map_count = b.map_count_again = d->map_count;
    b.layout = 1;
    b.map_data_offset = b.map_data_offset_again = d->map_data_offset;
    b.thing_list_offset = d->thing_list_offset;
    b.thing_list_count = d->thing_list_count;
    b.text_offset = d->text_offset;
    b.text_words = d->text_words;
    b.records_start = d->summary.records_offset;
    b.records_end = d->extension_offset;
    b.extension_offset = d->extension_offset;
    b.extension_size = d->extension_size;
    b.graph_valid = d->graph_valid;
    for (int m = 0; m < d->map_count; ++m) {
        const bool ok = for_marked(d, m, [&](int x, int y, int link) {
            ++b.marked_squares;
            switch (classify_root(d, link)) {
            case Root::File:
                ++b.file_roots;
                ++b.file_roots_by_database[(link >> 10) & 15];
                break;
            case Root::ExtActuator: ++b.extension_actuator_roots; break;
            case Root::ExtCreature: ++b.extension_creature_roots; break;
            case Root::Unresolved: {
                // Five unresolved roots fit in the table; a sixth ends the walk and with it the
                // whole recognition.
                if (b.unresolved_count >= 5) return false;
                const int db = (link >> 10) & 15;
                b.unresolved[b.unresolved_count++] = {m, x, y, (uint16_t)link, db, link & 0x3FF};
                ++b.unresolved_by_database[db];
                ++b.unresolved_by_map[m];
                // Leaves before the resolved count below, so each accepted root is counted as
                // either resolved or unresolved, not both.
                return true;
            }
            case Root::Bad: return false;
            }
            ++b.resolved_roots;
            return true;
        });
        if (!ok) return 0;
    }
    // The totals must match exactly: one root more or fewer refuses the dungeon. Play that adds or
    // removes things can break this match, which is why the verdict is stored at load and not
    // worked out again later.
    if (b.marked_squares != TK2_G1_MARKED_SQUARES || b.file_roots != TK2_G1_FILE_ROOTS ||
        b.extension_actuator_roots != TK2_G1_EXT_ACTUATOR_ROOTS ||
        b.extension_creature_roots != TK2_G1_EXT_CREATURE_ROOTS ||
        b.resolved_roots != TK2_G1_RESOLVED_ROOTS || b.unresolved_count != TK2_G1_UNRESOLVED_ROOTS)
        return 0;
    b.complete = 1;
    *out = b;
    return 1;
}

int tk2_v1_dungeon_recognise_g1(Tk2Dungeon *d) {
    if (!d) return 0;
    // The old verdict is cleared before any work, so a failed allocation or a refused image leaves
    // the dungeon unrecognised with zero unresolved roots for each map.
    d->g1_known = 0;
    std::memset(d->g1_unresolved_by_map, 0, sizeof d->g1_unresolved_by_map);
    Tk2G1PartialMapBoot *boot = new (std::nothrow) Tk2G1PartialMapBoot();
    if (!boot) return 0;
    if (tk2_v1_dungeon_materialize_g1_partial_map_boot(d, boot) == 1) {
        d->g1_known = 1;
        // These counts become the per-map ceiling that tk2_v1_dungeon_validate_g1_runtime_map
        // enforces. The byte count comes from the dungeon's array, so both arrays must keep the
        // same size.
        std::memcpy(d->g1_unresolved_by_map, boot->unresolved_by_map, sizeof d->g1_unresolved_by_map);
    }
    delete boot;
    return d->g1_known;
}

// Carries the verdict from one dungeon to another of the same shape without counting roots again,
// since a dungeon changed by play may no longer meet the exact totals. When the two do not match,
// the target keeps the flag it had; it is not cleared. A null target gives 0.
int tk2_v1_dungeon_keep_g1_recognition(Tk2Dungeon *to, const Tk2Dungeon *from) {
    if (!to || !from || to == from) return to ? to->g1_known : 0;
    if (from->g1_known == 1 && has_image(to) && !to->big_endian && same_file_shape(to, from)) {
        to->g1_known = 1;
        std::memcpy(to->g1_unresolved_by_map, from->g1_unresolved_by_map, sizeof to->g1_unresolved_by_map);
    }
    return to->g1_known;
}

// The gate in front of most map readers: it needs a recognised dungeon, a complete corpus receipt
// and a map whose roots all still classify. The output is optional, so callers that want just the
// verdict pass null.
int tk2_v1_dungeon_validate_g1_runtime_map(const Tk2Dungeon *d, int map, Tk2G1MapCheck *out) {
    if (!map_exists(d, map) || !recognised(d)) return 0;
    Tk2MapCorpusReceipt *corpus = new (std::nothrow) Tk2MapCorpusReceipt();
    if (!corpus) return 0;
    tk2_v1_dungeon_collect_g1_map_corpus_receipt(d, corpus);
    // The one entry needed is copied out so that the receipt can be freed before the remaining
    // checks and their early returns.
    const Tk2MapCorpusEntry entry = corpus->maps[map];
    const bool complete = corpus->complete;
    delete corpus;
    if (!complete) return 0;
    // The map's last column word must end at or before the thing list; otherwise the walk would
    // read thing links as column words.
    const int64_t cols_end = d->column_table_offset +
                             2 * (int64_t)(tk2_v1_dungeon_columns_before(d, map) + d->width[map]);
    if (cols_end > d->thing_list_offset || d->width[map] == 0 || d->height[map] == 0 ||
        entry.squares == 0 || entry.squares_hash == 0)
        return 0;
    Tk2G1MapCheck c;
    const bool ok = for_marked(d, map, [&](int, int, int link) {
        ++c.roots;
        switch (classify_root(d, link)) {
        case Root::File: ++c.file_roots; return true;
        case Root::ExtActuator: ++c.extension_actuator_roots; return true;
        case Root::ExtCreature: ++c.extension_creature_roots; return true;
        case Root::Unresolved: ++c.unresolved_roots; return true;
        case Root::Bad: return false;
        }
        return false;
    });
    // Play may cover a root that names no record, never make one: a map
    // holds at most the unresolved roots it had when it was loaded.
    if (!ok ||
        c.roots != c.file_roots + c.extension_actuator_roots + c.extension_creature_roots + c.unresolved_roots ||
        c.unresolved_roots > d->g1_unresolved_by_map[map])
        return 0;
    c.valid = 1;
    c.one = 1;
    c.map = map;
    c.width = d->width[map];
    c.height = d->height[map];
    c.map_data_offset = d->map_data_offset;
    c.square_offset = d->square_offset[map];
    c.squares = entry.squares;
    c.squares_hash = entry.squares_hash;
    // Filled only on success, so a caller's struct keeps its old values when the map is refused.
    if (out) *out = c;
    return 1;
}

int tk2_v1_dungeon_resolve_g1_direct_root_record(const Tk2Dungeon *d, int map, int x, int y,
                                                 Tk2G1DirectRoot *out) {
    // The map check stands before the coordinate tests because they index width and height by map,
    // and it is what proves that the map number is in range.
    if (!out || !tk2_v1_dungeon_validate_g1_runtime_map(d, map, nullptr) || x < 0 ||
        x >= d->width[map] || y < 0 || y >= d->height[map])
        return 0;
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    if (first < 0 || first == TK2_LINK_END || first == TK2_LINK_FREE) return 0;
    int db = -1, index = -1, size = 0;
    // Narrower than the File class of classify_root: a grown record passes there but is refused
    // here, as is an extension record, because the result must name a place in the file's own
    // tables.
    const uint8_t *r = file_record(d, first, &db, &index, &size);
    if (!r || !chain_database(db)) return 0;
    Tk2G1DirectRoot g;
    g.valid = g.one = 1;
    g.map = map;
    g.x = x;
    g.y = y;
    g.link = (uint16_t)first;
    g.database = (uint8_t)db;
    g.index = (uint16_t)index;
    g.offset = (int32_t)(r - d->image);
    g.size = size;
    *out = g;
    return 1;
}

// Follows the links from the square's first record to the end link. It is all or nothing: a record
// outside the file tables, a database not allowed in chains, a 17th record or a repeated one gives
// 0 and leaves the output untouched.
int tk2_v1_dungeon_collect_g1_direct_root_chain(const Tk2Dungeon *d, int map, int x, int y,
                                                Tk2G1DirectRootChain *out) {
    Tk2G1DirectRoot root;
    if (!out || !tk2_v1_dungeon_resolve_g1_direct_root_record(d, map, x, y, &root)) return 0;
    Tk2G1DirectRootChain c;
    c.one = 1;
    c.map = map;
    c.x = x;
    c.y = y;
    int link = root.link;
    while (link != TK2_LINK_END) {
        int db = -1, index = -1, size = 0;
        const uint8_t *r = file_record(d, link, &db, &index, &size);
        if (!r || !chain_database(db) || c.count >= 16) return 0;
        for (int i = 0; i < c.count; ++i) {
            // The cell bits are masked off, because 0x4C05 and 0x8C05 name the same record in
            // different cells. Meeting a record twice means that the chain loops.
            if ((c.e[i].link & 0x3FFF) == (link & 0x3FFF)) return 0;
        }
        c.e[c.count++] = {(uint16_t)link, (uint8_t)db, (uint16_t)index, (int32_t)(r - d->image), size};
        // The next link is the first word of the record just stored.
        link = gk_le16(r);
    }
    c.complete = 1;
    *out = c;
    return 1;
}

// Sorts a square by its tile type and by the database of its first record. It normally uses the
// full direct chain, but has a second way for squares that begin with a database 4 record.
int tk2_v1_dungeon_classify_g1_direct_root_scene(const Tk2Dungeon *d, int map, int x, int y,
                                                 Tk2G1SceneClass *out) {
    if (!out) return 0;
    Tk2G1SceneClass s;
    // The fallback also serves a chain that starts with a database 4 file record and breaks
    // further on. Its chain then holds just that first record, so a count of 1 does not prove that
    // nothing follows it.
    if (!tk2_v1_dungeon_collect_g1_direct_root_chain(d, map, x, y, &s.chain)) {
        if (!tk2_v1_dungeon_validate_g1_runtime_map(d, map, nullptr)) return 0;
        const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
        if (first < 0 || first == TK2_LINK_END || ((first >> 10) & 15) != 4) return 0;
        int db = -1, index = -1, size = 0;
        // The general getter is used here and not file_record, so a first record outside the file
        // tables can be accepted.
        const uint8_t *r = tk2_v1_dungeon_get_thing_record(d, (uint16_t)first, &db, &index, &size);
        if (!r) return 0;
        s.chain = Tk2G1DirectRootChain{};
        s.chain.complete = s.chain.one = 1;
        s.chain.map = map;
        s.chain.x = x;
        s.chain.y = y;
        s.chain.count = 1;
        s.chain.e[0] = {(uint16_t)first, (uint8_t)db, (uint16_t)index, (int32_t)(r - d->image), size};
    }
    const int tile = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    // The top three bits of the tile byte hold the type: 0x30 gives type 1 with the marked bit
    // 0x10 set. A negative tile means failure and is caught on the next line.
    const int type = tile >> 5;
    if (tile < 0 || (type != 0 && type != 1 && type != 4)) return 0;
    s.valid = s.one = 1;
    s.map = map;
    s.x = x;
    s.y = y;
    s.tile = tile;
    // Types 0, 1 and 4 become kinds 1, 2 and 3; any other type has already been refused.
    s.square_kind = type == 0 ? 1 : type == 1 ? 2 : 3;
    const int first_db = s.chain.e[0].database;
    // Database 4 gives 3, database 0 gives 2 and the rest give 1. Entry 0 exists on both paths,
    // since a chain succeeds only with at least its root in it.
    s.chain_kind = first_db == 4 ? 3 : first_db == 0 ? 2 : 1;
    *out = s;
    return 1;
}

namespace {

// A first-record list of a G1 map: roots of the database inside its file
// table, decoded little-endian; `extension_fails` for the doors.
template <typename List, typename Entry, typename Decode>
int g1_list(const Tk2Dungeon *d, int map, List *out, int database, int capacity,
            bool extension_fails, Decode decode) {
    // Looks only at the first link of each marked square; a record of the wanted database further
    // down a square's chain is not listed.
    if (!out || !tk2_v1_dungeon_validate_g1_runtime_map(d, map, nullptr)) return 0;
    // The list is gathered in a heap copy, so a walk that stops halfway does not leave a partial
    // list in the output.
    List *work = new (std::nothrow) List();
    if (!work) return 0;
    work->h.one = 1;
    work->h.map = map;
    const bool ok = for_marked(d, map, [&](int x, int y, int link) {
        // Answering true here means skip and go on; false would end the walk and refuse the whole
        // list.
        if (link > 0xFFFD || ((link >> 10) & 15) != database) return true;
        // An index past the file table names an extension or grown record. For doors one such root
        // refuses the map's list, while the other lists pass over it, so they can be shorter than
        // the number of roots of that database.
        if ((link & 0x3FF) >= d->record_count[database]) return !extension_fails;
        // A full list is refused and not cut short, so a complete list holds all the roots that
        // qualify.
        if (work->h.count >= capacity) return false;
        int db = -1, index = -1, size = 0;
        const uint8_t *r = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, &db, &index, &size);
        if (!r) return false;
        Entry &e = work->e[work->h.count++];
        ++work->h.count_again;
        e = Entry{};
        e.x = x;
        e.y = y;
        e.link = (uint16_t)link;
        e.index = (uint16_t)index;
        // Runs after the entry is cleared and the position, link and index are set, so a decoder
        // has to fill just the fields taken from the record.
        decode(r, &e);
        return true;
    });
    if (ok) {
        work->h.complete = 1;
        *out = *work;
    }
    delete work;
    return ok ? 1 : 0;
}

// Finds the first entry at a square in a finished list. The count is tested against the capacity
// before it bounds the loop. The pointer handed back points into the caller's list and lasts only
// as long as that list; on a miss the output is left alone.
template <typename List, typename Entry>
int entry_at(const List *l, int capacity, int x, int y, const Entry **out) {
    if (!l || !l->h.complete || l->h.count < 1 || l->h.count > capacity) return 0;
    for (int i = 0; i < l->h.count; ++i) {
        if (l->e[i].x == x && l->e[i].y == y) {
            if (out) *out = &l->e[i];
            return 1;
        }
    }
    return 0;
}

// The G1 layout is little-endian: the shared decoders read words of a null
// dungeon low byte first.
constexpr const Tk2Dungeon *kLittleEndian = nullptr;

}  // namespace

int tk2_v1_dungeon_materialize_g1_runtime_map_doors(const Tk2Dungeon *d, int map, Tk2MapDoorList *out) {
    if (!out) return 0;
    // The door list's header has the two zero words, as the G1 lists do.
    struct Adapter {
        // The shared list builder fills a Tk2G1ListHeader, so the doors are gathered under one and
        // moved to the public list afterwards.
        Tk2G1ListHeader h;
        Tk2MapDoorEntry e[32];
    };
    Adapter *a = new (std::nothrow) Adapter();
    if (!a) return 0;
    const int ok = g1_list<Adapter, Tk2MapDoorEntry>(d, map, a, 0, 32, true, [](const uint8_t *r, Tk2MapDoorEntry *e) {
        tk2_v1_decode_door_entry(kLittleEndian, r, e);
    });
    if (ok) {
        // Cells come from the links.
        for (int i = 0; i < a->h.count; ++i) a->e[i].cell = (uint8_t)(a->e[i].link >> 14);
        out->h = {a->h.complete, a->h.one, a->h.map, a->h.count, a->h.count_again};
        out->zero_a = out->zero_b = 0;
        // Copies the whole array, unused entries included, so nothing from an earlier use of the
        // output list remains.
        std::memcpy(out->e, a->e, sizeof(a->e));
    }
    delete a;
    return ok;
}

int tk2_v1_g1_runtime_map_door_at(const Tk2MapDoorList *list, int x, int y, const Tk2MapDoorEntry **out) {
    return entry_at<Tk2MapDoorList, Tk2MapDoorEntry>(list, 32, x, y, out);
}

// Works as the door list does, through an adapter, but with room for 256 entries, and extension
// actuators are skipped instead of causing a refusal.
int tk2_v1_dungeon_materialize_g1_runtime_map_actuators(const Tk2Dungeon *d, int map,
                                                        Tk2MapActuatorList *out) {
    if (!out) return 0;
    struct Adapter {
        Tk2G1ListHeader h;
        Tk2MapActuatorEntry e[256];
    };
    Adapter *a = new (std::nothrow) Adapter();
    if (!a) return 0;
    const int ok = g1_list<Adapter, Tk2MapActuatorEntry>(d, map, a, 3, 256, false,
                                                         [](const uint8_t *r, Tk2MapActuatorEntry *e) {
                                                             tk2_v1_decode_actuator_entry(kLittleEndian, r, e);
                                                         });
    if (ok) {
        // The cell is the link's top two bits: 0xCC05 is database 3, index 5, in cell 3.
        for (int i = 0; i < a->h.count; ++i) a->e[i].cell = (uint8_t)(a->e[i].link >> 14);
        out->h = {a->h.complete, a->h.one, a->h.map, a->h.count, a->h.count_again};
        out->zero_a = out->zero_b = 0;
        std::memcpy(out->e, a->e, sizeof(a->e));
    }
    delete a;
    return ok;
}

int tk2_v1_g1_runtime_map_actuator_at(const Tk2MapActuatorList *list, int x, int y,
                                      const Tk2MapActuatorEntry **out) {
    return entry_at<Tk2MapActuatorList, Tk2MapActuatorEntry>(list, 256, x, y, out);
}

// Needs no null test of its own, as g1_list makes it. The decoder reads up to byte 15, so a
// database 4 record must be at least 16 bytes long. Unlike the other lists, this one sets no cell.
int tk2_v1_dungeon_materialize_g1_runtime_map_creatures(const Tk2Dungeon *d, int map, Tk2G1CreatureList *out) {
    return g1_list<Tk2G1CreatureList, Tk2G1CreatureEntry>(d, map, out, 4, 64, false,
                                                          [](const uint8_t *r, Tk2G1CreatureEntry *e) {
                                                              e->byte15_bits0_1 = r[15] & 3;
                                                              e->type = r[4];
                                                              e->word6 = gk_le16(r + 6);
                                                              e->byte5 = r[5];
                                                              std::memcpy(e->bytes8_11, r + 8, 4);
                                                          });
}

int tk2_v1_dungeon_materialize_g1_runtime_map_weapons(const Tk2Dungeon *d, int map, Tk2G1WeaponList *out) {
    if (!out) return 0;
    const int ok = g1_list<Tk2G1WeaponList, Tk2G1WeaponEntry>(d, map, out, 5, 32, false,
                                                              [](const uint8_t *r, Tk2G1WeaponEntry *e) {
                                                                  // One word holds all three fields: 0x2C85 gives type
                                                                  // 5, bit7 set and 11 in bits10_13.
                                                                  const uint16_t w = gk_le16(r + 2);
                                                                  e->type = w & 0x7F;
                                                                  e->bit7 = (w >> 7) & 1;
                                                                  e->bits10_13 = (w >> 10) & 15;
                                                              });
    // The cells are written straight into the output, which g1_list has filled only when it
    // returned 1.
    if (ok)
        for (int i = 0; i < out->h.count; ++i) out->e[i].cell = (uint8_t)(out->e[i].link >> 14);
    return ok;
}

int tk2_v1_dungeon_materialize_g1_runtime_map_containers(const Tk2Dungeon *d, int map, Tk2G1ContainerList *out) {
    if (!out) return 0;
    const int ok = g1_list<Tk2G1ContainerList, Tk2G1ContainerEntry>(d, map, out, 9, 16, false,
                                                                    [](const uint8_t *r, Tk2G1ContainerEntry *e) {
                                                                        e->byte4_bit0 = r[4] & 1;
                                                                        e->byte4_bits1_2 = (r[4] >> 1) & 3;
                                                                        // Joins two bits of byte 4 with the top three of
                                                                        // byte 5 into a number from 0 to 31. With byte 4 at
                                                                        // 0x05 and byte 5 at 0x60 this is 2 * 8 + 3 = 19.
                                                                        e->item_type = (uint8_t)(e->byte4_bits1_2 * 8 + (r[5] >> 5));
                                                                    });
    if (ok)
        for (int i = 0; i < out->h.count; ++i) out->e[i].cell = (uint8_t)(out->e[i].link >> 14);
    return ok;
}

// Lists the roots of map 0 and decodes those of database 1 as teleporters. It is stricter than the
// general map check: an unresolved root, which that check can tolerate, makes this one fail.
int tk2_v1_dungeon_materialize_g1_first_map_runtime(const Tk2Dungeon *d, Tk2G1FirstMapRuntime *out) {
    if (!out || !recognised(d) || d->width[0] <= 0 || d->height[0] <= 0) return 0;
    Tk2G1FirstMapRuntime *f = new (std::nothrow) Tk2G1FirstMapRuntime();
    if (!f) return 0;
    f->one = 1;
    f->map = 0;
    f->width = d->width[0];
    f->height = d->height[0];
    const bool walked = for_marked(d, 0, [&](int x, int y, int link) {
        // The table holds 64 roots, and one more refuses the map. The end link is refused before
        // it could be split into a database and an index.
        if (f->roots >= 64 || link == TK2_LINK_END) return false;
        const int db = (link >> 10) & 15;
        f->root[f->roots++] = {x, y, (uint16_t)link, db, link & 0x3FF};
        if (file_link(d, link) || grown_link(d, link)) {
            ++f->direct_roots;
            if (db == 1) {
                const uint8_t *r = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr);
                // The comma expression counts the failure and then answers false, which ends the
                // walk.
                if (!r || f->teleporters >= 64) return ++f->failures, false;
                Tk2MapTeleporterEntry &t = f->teleporter[f->teleporters++];
                t.x = x;
                t.y = y;
                t.link = (uint16_t)link;
                t.index = (uint16_t)(link & 0x3FF);
                t.cell = (uint8_t)(link >> 14);
                tk2_v1_decode_teleporter_entry(kLittleEndian, r, &t);
            }
            return true;
        }
        if (tk2_v1_g1_link_has_extension_shape(d, link) && (db == 3 || db == 4)) {
            ++f->extension_roots;
            return true;
        }
        ++f->failures;
        return false;
    });
    // At least one root is required, so a first map without marked squares is refused even though
    // its walk succeeds.
    const bool ok = walked && f->roots >= 1 && f->roots == f->direct_roots + f->extension_roots &&
                    f->failures == 0;
    if (ok) {
        f->complete = 1;
        *out = *f;
    }
    delete f;
    return ok ? 1 : 0;
}

int tk2_v1_dungeon_materialize_g1_map5_text_runtime(const Tk2Dungeon *d, Tk2G1Map5TextList *out) {
    // Map 5 is the sixth map, hence the test for at least six before its sizes are used.
    if (!out || !has_image(d) || d->map_count < 6 || !recognised(d)) return 0;
    Tk2G1Map5TextList l;
    l.h.one = 1;
    l.h.map = 5;
    const bool walked = for_marked(d, 5, [&](int x, int y, int link) {
        // Roots of other databases, and texts beyond the file table, are passed over without
        // failing the walk.
        if (link > 0xFFFD || ((link >> 10) & 15) != 2 || (link & 0x3FF) >= d->record_count[2]) return true;
        if (l.h.count >= 16) return false;
        const uint8_t *r = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr);
        if (!r) return false;
        const uint16_t w = gk_le16(r + 2);
        Tk2G1Map5TextEntry &e = l.e[l.h.count++];
        ++l.h.count_again;
        e.x = x;
        e.y = y;
        e.link = (uint16_t)link;
        e.index = (uint16_t)(link & 0x3FF);
        e.cell = (uint8_t)(link >> 14);
        // The word splits into a flag, a two-bit kind and a 13-bit text index: 0x0023 gives bit0
        // 1, kind 1 and text index 4.
        e.bit0 = w & 1;
        e.kind = (w >> 1) & 3;
        e.text_index = w >> 3;
        return true;
    });
    // Exactly seven text roots are expected. The limit of 16 above only protects the array; this
    // test decides whether the map is accepted.
    if (!walked || l.h.count != 7) return 0;
    l.h.complete = 1;
    *out = l;
    return 1;
}

// Unpacks letters from the text block, starting at a word index. The caller's buffer needs 128
// bytes: up to 127 characters and the closing zero. On failure the text is empty.
int tk2_v1_g1_decode_dungeon_text(const Tk2Dungeon *d, int text_index, char *text, int *out_words) {
    if (out_words) *out_words = 0;
    if (text) text[0] = 0;
    if (!has_image(d) || !text || text_index < 0 || text_index >= d->text_words || d->text_offset < 0)
        return 0;
    // Codes 0 to 25 are A to Z; 26, 27 and 28 pick the space, the full stop and the line break
    // from this string.
    static const char kSymbols[] = " .\n";
    int n = 0;
    for (int w = text_index; w < d->text_words; ++w) {
        const int64_t at = d->text_offset + 2 * (int64_t)w;
        if (!inside(d, at, 2)) break;
        const uint16_t word = gk_le16(d->image + at);
        // Each word holds three five-bit codes, highest first, and bit 15 is ignored. The word
        // 0x003F gives codes 0, 1 and 31, which is the text AB and its end in one word.
        for (int shift = 10; shift >= 0; shift -= 5) {
            const int code = (word >> shift) & 31;
            if (code == 31) {
                text[n] = 0;
                if (out_words) *out_words = w - text_index + 1;
                // A text that ends at once counts as a failure, though its word count has already
                // been set.
                return n > 0 ? 1 : 0;
            }
            // Codes 29 and 30 have no character here, so they refuse the whole text, as does a
            // 128th character; nothing is cut short.
            if (code == 29 || code == 30 || n >= 127) {
                text[0] = 0;
                return 0;
            }
            text[n++] = code < 26 ? (char)('A' + code) : kSymbols[code - 26];
        }
    }
    // Ran off the text block without an end code.
    text[0] = 0;
    return 0;
}

namespace {

bool messages_ready(const Tk2G1Map5TextList *l) {
    // The count is bounded to the 16 entries the list can hold, because both message functions
    // loop up to it. An empty list is accepted and yields no messages.
    return l && l->h.complete && l->h.map == 5 && l->h.count >= 0 && l->h.count <= 16 &&
           l->h.zero_a == 0 && l->h.zero_b == 0;
}

}  // namespace

// Decodes the kind 0 texts from the dungeon's own text block. The output is filled in place, and
// one text that cannot be decoded is counted without stopping the others, so complete can be 1
// while failed is above 0.
int tk2_v1_dungeon_materialize_g1_map5_text_messages(const Tk2Dungeon *d, const Tk2G1Map5TextList *list,
                                                     Tk2G1Map5Messages *out) {
    if (!out) return 0;
    *out = Tk2G1Map5Messages{};
    if (!messages_ready(list)) return 0;
    out->map = 5;
    for (int i = 0; i < list->h.count; ++i) {
        const Tk2G1Map5TextEntry &e = list->e[i];
        ++out->examined;
        // Entries with bit0 clear count as examined but not as skipped; skipped covers set entries
        // of another kind.
        if (!e.bit0) continue;
        if (e.kind != 0) {
            ++out->skipped;
            continue;
        }
        if (out->messages >= 16) return 0;
        Tk2G1Map5Message &m = out->e[out->messages];
        int words = 0;
        if (!tk2_v1_g1_decode_dungeon_text(d, e.text_index, m.text, &words)) {
            ++out->failed;
            // Clears the slot for the next entry, since the message count has not moved on.
            m = Tk2G1Map5Message{};
            continue;
        }
        m.x = e.x;
        m.y = e.y;
        m.link = e.link;
        m.text_index = e.text_index;
        m.words = words;
        ++out->messages;
    }
    out->complete = 1;
    return 1;
}

// Handles the kind 1 texts, whose content comes from the caller's lookup and not from the dungeon.
// Only the size and a hash of the bytes are kept. One failed or empty lookup refuses the whole set
// and leaves the output cleared, where the function above would count it and go on.
int tk2_v1_dungeon_materialize_g1_map5_gdat_text_messages(const Tk2G1Map5TextList *list,
                                                          Tk2G1TextLookup lookup, void *user,
                                                          Tk2G1Map5GdatMessages *out) {
    if (!out) return 0;
    *out = Tk2G1Map5GdatMessages{};
    if (!messages_ready(list) || !lookup) return 0;
    Tk2G1Map5GdatMessages g;
    g.map = 5;
    for (int i = 0; i < list->h.count; ++i) {
        const Tk2G1Map5TextEntry &e = list->e[i];
        ++g.examined;
        // Bits 8 to 12 of the text index must be 14, and the low byte is passed to the lookup:
        // 0x0E21 qualifies and asks for 0x21.
        if (!e.bit0 || e.kind != 1 || ((e.text_index >> 8) & 31) != 14) continue;
        const uint8_t *data = nullptr;
        size_t size = 0;
        const uint8_t low = (uint8_t)(e.text_index & 0xFF);
        if (!lookup(user, 3, 0, low, &data, &size) || !data || size == 0 || g.messages >= 16) return 0;
        Tk2G1Map5GdatMessage &m = g.e[g.messages++];
        m.x = e.x;
        m.y = e.y;
        m.link = e.link;
        m.text_index = e.text_index;
        m.low_byte = low;
        m.size = (uint32_t)size;
        m.hash = tk2_v1_fnv1a32(data, size);
    }
    g.complete = 1;
    *out = g;
    return 1;
}
