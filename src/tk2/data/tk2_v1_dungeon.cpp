/*
 * Loads a dungeon image into a Tk2Dungeon and gives access to its squares, thing chains and
 * records. Loading tries up to three layouts, copies the image and turns its header into absolute
 * offsets that the later calls depend on. A square lookup goes from the column table to the thing
 * list, which yields a 16-bit link, and the link is resolved to record bytes in the file tables,
 * the extension area or the grown buffer. Bit 0x10 of a tile byte says that the square owns a
 * thing-list entry, so tiles, list and column table must change together.
 */
#include "tk2/data/tk2_v1_dungeon.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/data/tk2_v1_g1_map_evidence.h"

// Bytes per record, indexed by database number. Databases 11 to 13 have size zero, so they add
// nothing to the running offset while loading, and links to them are refused.
const int s_tk2_db_record_size[TK2_DUNGEON_DATABASES] = {4, 6, 4, 8, 16, 4, 4, 4,
                                                         4, 8, 4, 0, 0, 0, 8, 4};

namespace {

// Only BigEndian swaps byte order; Plain and G1 are both read little-endian. Plain is also the one
// layout that gets no extension area and no load summary.
enum class Layout { BigEndian, Plain, G1 };

bool db_holds_records(int db) { return db >= 0 && db < 16 && (db < 11 || db > 13); }

// Checks that n bytes from at lie within the image. The sum is done in 64 bits, so offsets built
// from 16-bit header fields cannot wrap.
bool inside(const Tk2Dungeon *d, int64_t at, int64_t n) {
    return at >= 0 && n >= 0 && at + n <= (int64_t)d->size;
}

uint16_t word_at(const uint8_t *image, size_t at, bool big) {
    return big ? gk_be16(image + at) : gk_le16(image + at);
}

// Overwrites the pointers without freeing them. A dungeon that is already loaded must go through
// tk2_v1_dungeon_free before it is loaded again, or its buffers leak.
void clear(Tk2Dungeon *d) { *d = Tk2Dungeon{}; }

// One attempt at a layout; false leaves `d` partly filled and without image.
bool parse_layout(Tk2Dungeon *d, const uint8_t *image, size_t size, Layout layout) {
    const bool big = layout == Layout::BigEndian;
    const bool g1 = layout == Layout::G1;
    const uint16_t magic = big ? gk_be16(image + 2) : 0;
    const int maps = g1 ? image[6] : image[4];
    // The limit of 64 maps matches the bound the accessors use, and the size test covers the whole
    // descriptor table before the loop below reads it.
    if (maps < 1 || maps > 64 || size < 44 + 16 * (size_t)maps) return false;
    clear(d);
    d->map_count = maps;
    // Zero would be a legal offset, so -1 is what marks a table as absent.
    for (int db = 0; db < 16; ++db) d->table_offset[db] = -1, d->ext_offset[db] = -1;
    d->text_words = word_at(image, g1 ? 8 : 6, big);
    d->thing_list_count = word_at(image, 10, big);
    for (int db = 0; db < 16; ++db) d->record_count[db] = word_at(image, (g1 ? 14 : 12) + 2 * (size_t)db, big);

    int64_t columns = 0, extent = 0;
    for (int m = 0; m < maps; ++m) {
        const size_t at = 44 + 16 * (size_t)m;
        const uint16_t w8 = word_at(image, at + 8, big);
        const uint16_t w2 = word_at(image, at + 2, big);
        const uint16_t w14 = word_at(image, at + 14, big);
        d->square_offset[m] = word_at(image, at, big);
        d->descriptor_byte2[m] = image[at + 2];
        d->descriptor_byte3[m] = image[at + 3];
        d->origin_x[m] = image[at + 6];
        d->origin_y[m] = image[at + 7];
        // The word at 8 packs level in bits 0 to 5, width minus one in bits 6 to 10 and height
        // minus one in bits 11 to 15. For example 0x1883 gives level 3, width 3 and height 4.
        d->level[m] = (uint8_t)(w8 & 63);
        d->flip_seed[m] = d->level[m];
        d->width[m] = ((w8 >> 6) & 31) + 1;
        d->height[m] = ((w8 >> 11) & 31) + 1;
        d->descriptor_word14[m] = w14;
        d->door_a[m] = (w14 >> 8) & 15;
        d->door_b[m] = (w14 >> 12) & 15;
        d->door_a_present[m] = (w2 >> 7) & 1;
        d->door_b_present[m] = (w2 >> 8) & 1;
        d->indoor[m] = m == 0 ? 0 : 1;
        columns += d->width[m];
        // Keeps the furthest end of the maps' square data instead of a sum, so maps may be stored
        // in any order or share bytes.
        const int64_t e = (int64_t)d->square_offset[m] + (int64_t)d->width[m] * d->height[m];
        if (e > extent) extent = e;
    }

    const uint16_t party = word_at(image, g1 ? 10 : 8, big);
    // Bits 0 to 4 hold x, bits 5 to 9 y and bits 10 to 11 the facing: 0x0465 is x 5, y 3, facing
    // 1.
    int px = party & 31, py = (party >> 5) & 31;
    // G1 stores the position relative to a wider origin. The mask wraps a negative result, so x 2
    // with origin 5 becomes 29 and is then tested against the map width.
    if (g1) px = (px - d->origin_x[0]) & 31, py = (py - d->origin_y[0]) & 31;
    // A start position outside map 0 does not fail the load; party_valid just stays unset.
    if (px < d->width[0] && py < d->height[0]) {
        d->party_valid = 1;
        d->party_x = px;
        d->party_y = py;
        d->party_facing = (party >> 10) & 3;
    }

    // The G1 column table starts 256 bytes later than in the other layouts. From here the areas
    // follow each other: one word per column, the thing list, the texts, then the records.
    const int64_t column_table = g1 ? 300 + 16 * (int64_t)maps : 44 + 16 * (int64_t)maps;
    const int64_t thing_list = column_table + 2 * columns;
    const int64_t texts = thing_list + 2 * (int64_t)d->thing_list_count;
    const int64_t records = texts + 2 * (int64_t)d->text_words;
    if (records > (int64_t)size) return false;
    d->column_table_offset = (int32_t)column_table;
    d->thing_list_offset = (int32_t)thing_list;
    d->text_offset = (int32_t)texts;

    int64_t running = records;
    for (int db = 0; db < 16; ++db) {
        const int64_t bytes = (int64_t)d->record_count[db] * s_tk2_db_record_size[db];
        if (layout == Layout::Plain) {
            d->table_offset[db] = (int32_t)running;
        } else {
            // Empty databases get -1 here, while Plain keeps the running offset for them. Lookups
            // work with both, because they compare the index with the record count before using
            // the offset.
            d->table_offset[db] = d->record_count[db] == 0 || !db_holds_records(db) ? -1 : (int32_t)running;
            if (running - records + bytes >= ((int64_t)1 << 31)) return false;
        }
        if (running + bytes > (int64_t)size) return false;
        running += bytes;
    }
    const int64_t end = running;
    // The squares must still fit behind the records, whichever way the tail is divided below.
    if (end + extent > (int64_t)size) return false;

    if (layout == Layout::Plain) {
        d->map_data_offset = (int32_t)end;
        d->extension_offset = -1;
        d->extension_size = 0;
    } else if (big && magic == 0x313B) {
        // This variant has a tail of fixed length: the squares start right after the records and
        // the file size has to match exactly.
        if (extent > 12603 || (int64_t)size != end + 12605) return false;
        d->extension_offset = -1;
        d->extension_size = 0;
        d->map_data_offset = (int32_t)end;
    } else {
        // Here the squares sit at the very end of the file and whatever lies between them and the
        // records is the extension. With size 1000, records ending at 700 and extent 200, the
        // extension is 100 bytes and the squares start at 800.
        const int64_t ext = (int64_t)size - extent - end;
        if (ext < 1) return false;
        d->extension_offset = (int32_t)end;
        d->extension_size = (int32_t)ext;
        d->map_data_offset = (int32_t)((int64_t)size - extent);
    }

    // Must come after the extension offset and size are set and before validation, because record
    // lookups during validation already use the extension counts.
    if (layout != Layout::Plain) tk2_v1_configure_pc_g1_extension_records(d);
    // The dungeon owns a private copy, so the caller keeps its buffer and later edits do not touch
    // it.
    d->image = (uint8_t *)std::malloc(size);
    if (!d->image) return false;
    std::memcpy(d->image, image, size);
    d->size = size;
    if (big) {
        d->big_endian = 1;
        d->chain_check = 1;
        d->direct_roots = magic == 0x3093 || magic == 0x3094;
    } else if (g1) {
        d->direct_roots = d->ext_count[3] > 0 || d->ext_count[4] > 0;
    }
    // Set beforehand because the validator returns 0 at once when graph_valid is clear. A failed
    // validation does not fail the load, so callers have to look at graph_valid themselves.
    d->graph_valid = 1;
    d->graph_valid = tk2_v1_dungeon_validate_record_graph(d);
    if (layout != Layout::Plain) {
        Tk2DungeonLoadSummary &s = d->summary;
        s.set = s.set_again = 1;
        s.graph_invalid = d->graph_valid ? 0 : 1;
        s.map_count = d->map_count;
        s.layout = 1;
        s.column_table_offset = d->column_table_offset;
        s.thing_list_offset = d->thing_list_offset;
        s.thing_list_count = d->thing_list_count;
        s.text_offset = d->text_offset;
        s.text_words = d->text_words;
        s.records_offset = (int32_t)records;
        s.extension_offset = s.extension_offset_again = d->extension_offset;
        s.extension_size = d->extension_size;
        s.map_data_offset = d->map_data_offset;
        s.parse_valid = 1;
    }
    return true;
}

bool has_image(const Tk2Dungeon *d) { return d && d->image; }

bool square_exists(const Tk2Dungeon *d, int map, int x, int y) {
    return has_image(d) && map >= 0 && map < d->map_count && map < 64 && x >= 0 &&
           x < d->width[map] && y >= 0 && y < d->height[map];
}

// Thing-list index and byte position of the square's entry (had or would
// have), or false.
bool entry_of(const Tk2Dungeon *d, int map, int x, int y, int *index, int64_t *position) {
    if (!square_exists(d, map, x, y) || d->column_table_offset < 0 || d->thing_list_offset < 0)
        return false;
    // The column table runs on across all maps, so the columns of earlier maps are added to x.
    const int64_t col = d->column_table_offset + 2 * (int64_t)(tk2_v1_dungeon_columns_before(d, map) + x);
    if (!inside(d, col, 2)) return false;
    // The column word is the list index of the first marked square in that column; each marked
    // square above y moves it on by one. With column word 7 and rows 0 and 2 marked, row 3 gets
    // index 9.
    int64_t i = tk2_v1_dungeon_read_record_u16(d, d->image + col);
    for (int row = 0; row < y; ++row) {
        const int64_t at = tk2_v1_dungeon_tile_position(d, map, x, row);
        if (at < 0) return false;
        if (d->image[at] & 0x10) ++i;
    }
    if (i >= d->thing_list_count) return false;
    const int64_t pos = d->thing_list_offset + 2 * i;
    if (!inside(d, pos, 2)) return false;
    *index = (int)i;
    *position = pos;
    return true;
}

bool is_passage_type(int type) { return type >= 1 && type <= 6; }

// The G1 dungeon's thing list keeps a few roots of databases 8 and 10 that
// name no record of the file (its own boot counts them as unresolved). They
// hold nothing, so every walk of the square sees it empty instead of
// failing on a record that is not there.
int square_entry(const Tk2Dungeon *d, int entry) {
    // Negative results and link values above 0xFFFD pass through untouched, so callers can still
    // tell an error or an end marker from a link.
    if (entry < 0 || entry > 0xFFFD || d->big_endian || d->extension_offset < 0) return entry;
    const int db = (entry >> 10) & 15;
    if (db != 8 && db != 10) return entry;
    return tk2_v1_dungeon_get_thing_record(d, (uint16_t)entry, nullptr, nullptr, nullptr)
               ? entry
               : TK2_LINK_END;
}

}  // namespace

int tk2_v1_dungeon_load(Tk2Dungeon *d, const uint8_t *image, size_t size) {
    // 44 bytes is where the map descriptors start, so the fixed header fields read below are
    // present.
    if (!d || !image || size < 44) return -1;
    clear(d);
    const uint16_t be_magic = gk_be16(image + 2);
    // A matching magic is not final: if the big-endian parse fails, the image is still tried as
    // Plain.
    if ((be_magic == 0x3093 || be_magic == 0x3094 || be_magic == 0x313B) &&
        parse_layout(d, image, size, Layout::BigEndian))
        return 0;
    // Plain comes before G1, so a G1 image is only parsed as such once it has failed to fit the
    // Plain layout.
    if (parse_layout(d, image, size, Layout::Plain)) return 0;
    const bool g1_mark = (image[2] == 0x47 && image[3] == 0x31) || (image[2] == 0x94 && image[3] == 0x30);
    if (g1_mark && gk_le16(image + 4) == 44 && parse_layout(d, image, size, Layout::G1)) {
        tk2_v1_dungeon_recognise_g1(d);
        return 0;
    }
    return -1;
}

// Frees the grown buffer even when there is no image, and nulls both pointers so that a repeated
// call finds nothing to free. The counts and offsets read from the file stay set; record and
// square lookups fail afterwards because the image is gone.
void *tk2_v1_dungeon_free(Tk2Dungeon *d) {
    if (!d) return nullptr;
    std::free(d->grown);
    d->grown = nullptr;
    d->grown_size = 0;
    for (int db = 0; db < 16; ++db) d->grown_offset[db] = d->grown_count[db] = 0;
    if (!d->image) return nullptr;
    void *p = d->image;
    std::free(d->image);
    d->image = nullptr;
    return p;
}

// Falls back to little-endian when there is no dungeon. A null pointer reads as 0, which cannot be
// told apart from a stored 0.
uint16_t tk2_v1_dungeon_read_record_u16(const Tk2Dungeon *d, const uint8_t *p) {
    if (!p) return 0;
    return d && d->big_endian ? gk_be16(p) : gk_le16(p);
}

void tk2_v1_dungeon_write_record_u16(const Tk2Dungeon *d, uint8_t *p, uint16_t value) {
    if (!p) return;
    if (d && d->big_endian)
        gk_put_be16(p, value);
    else
        gk_put_le16(p, value);
}

// Adds file, extension and grown records. The validator uses the sum as the longest chain that is
// possible without a loop.
int64_t tk2_v1_dungeon_total_records(const Tk2Dungeon *d) {
    if (!d) return 0;
    int64_t n = 0;
    for (int db = 0; db < 16; ++db) n += (int64_t)d->record_count[db] + d->ext_count[db] + d->grown_count[db];
    return n;
}

// Passing map_count as the map gives the column total of the whole dungeon. The dungeon pointer is
// not checked.
int tk2_v1_dungeon_columns_before(const Tk2Dungeon *d, int map) {
    int n = 0;
    for (int m = 0; m < map && m < 64; ++m) n += d->width[m];
    return n;
}

int tk2_v1_dungeon_total_columns(const Tk2Dungeon *d) {
    return tk2_v1_dungeon_columns_before(d, d->map_count);
}

int64_t tk2_v1_dungeon_tile_position(const Tk2Dungeon *d, int map, int x, int y) {
    if (!square_exists(d, map, x, y) || d->map_data_offset < 0) return -1;
    // Squares are stored column by column, so y is the fast index: with height 4, square (2, 3) is
    // byte 11 of its map.
    const int64_t at = (int64_t)d->map_data_offset + d->square_offset[map] +
                       (int64_t)x * d->height[map] + y;
    return inside(d, at, 1) ? at : -1;
}

int tk2_v1_dungeon_get_tile_raw(const Tk2Dungeon *d, int map, int x, int y) {
    const int64_t at = tk2_v1_dungeon_tile_position(d, map, x, y);
    return at < 0 ? -1 : d->image[at];
}

// The type is the top three bits of the tile byte, 0 to 7, and -1 means there is no such square.
int tk2_v1_dungeon_get_square_type(const Tk2Dungeon *d, int map, int x, int y) {
    const int t = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    return t < 0 ? -1 : t >> 5;
}

// Takes two kinds of value. Above 7 it is a whole tile byte; from 0 to 7 it is a door state, so a
// raw byte in that range cannot be stored as such.
int tk2_v1_dungeon_set_tile_raw(Tk2Dungeon *d, int map, int x, int y, int value) {
    const int64_t at = tk2_v1_dungeon_tile_position(d, map, x, y);
    if (at < 0) return -1;
    const uint8_t old = d->image[at];
    const uint8_t marked = old & 0x10;
    if (value < 0 || value > 0xFF) return -1;
    if (value > 7) {
        // The mark bit is kept from the old tile whatever the caller passes, since changing it
        // would shift the list index of the squares below. Writing 0x20 over 0x95 stores 0x30.
        d->image[at] = (uint8_t)((value & ~0x10) | marked);
    } else if ((old >> 5) == 4) {
        // On a square that is already type 4 only the low three bits change: 0x95 with value 3
        // becomes 0x93.
        d->image[at] = (uint8_t)((old & 0xF8) | value);
    } else if (!marked) {
        d->image[at] = (uint8_t)(0x80 + value);
    } else {
        // Making a square with records a door square would leave its records
        // on a square the door rules never look at.
        return -1;
    }
    return 0;
}

int tk2_v1_dungeon_c_map_is_tile_passage(const Tk2Dungeon *d, int map, int x, int y) {
    const int t = tk2_v1_dungeon_get_square_type(d, map, x, y);
    if (!is_passage_type(t)) return 0;
    if (t == 5) {
        uint16_t link = 0;
        int offset = -1;
        const uint8_t *r = tk2_v1_dungeon_c_map_get_address_of_tile_record(d, map, x, y, &link, &offset);
        int db = -1, index = -1, rsize = 0;
        // A type 5 square is closed when bit 0 of the word at byte 4 of its first record is set.
        // The size test keeps that read inside the record, and with no readable record the square
        // counts as open.
        if (r && tk2_v1_dungeon_get_thing_record(d, link, &db, &index, &rsize) && rsize >= 6 &&
            (tk2_v1_dungeon_read_record_u16(d, r + 4) & 1))
            return 0;
    }
    return 1;
}

// Not the opposite of the passage test: a closed type 5 square is neither passage nor solid.
// Squares off the map count as solid.
int tk2_v1_dungeon_c_map_is_tile_solid(const Tk2Dungeon *d, int map, int x, int y) {
    const int t = tk2_v1_dungeon_get_square_type(d, map, x, y);
    return t < 0 || t == 0 || t == 7 ? 1 : 0;
}

// Also answers for squares outside the map. The ring one step out depends on the nearest inside
// squares, anything further out is 0xE0 (type 7), and -1 is returned only when the map itself is
// unusable or an inside tile cannot be read.
int tk2_v1_dungeon_c_map_get_tile_value(const Tk2Dungeon *d, int map, int x, int y) {
    if (!has_image(d) || map < 0 || map >= d->map_count || map >= 64) return -1;
    const int w = d->width[map], h = d->height[map];
    if (w < 1 || h < 1) return -1;
    auto pass = [&](int px, int py) { return tk2_v1_dungeon_c_map_is_tile_passage(d, map, px, py) != 0; };
    const bool in_x = x >= 0 && x < w, in_y = y >= 0 && y < h;
    if (in_x && in_y) return tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    const bool edge_x = x == -1 || x == w, edge_y = y == -1 || y == h;
    if (edge_x && in_y) {
        const int cx = x < 0 ? 0 : w - 1;
        // Next to an open square the result is a single bit for the side: 4 left, 1 right, and
        // below 2 top, 8 bottom. With width 10, (10, 3) gives 1 if (9, 3) is open.
        if (pass(cx, y)) return x < 0 ? 4 : 1;
        // If only a neighbour along the edge is open, the result is 0 instead of 0xE0.
        if ((y > 0 && pass(cx, y - 1)) || (y + 1 < h && pass(cx, y + 1))) return 0;
        return 0xE0;
    }
    if (edge_y && in_x) {
        const int cy = y < 0 ? 0 : h - 1;
        if (pass(x, cy)) return y < 0 ? 2 : 8;
        if ((x > 0 && pass(x - 1, cy)) || (x + 1 < w && pass(x + 1, cy))) return 0;
        return 0xE0;
    }
    if (edge_x && edge_y) return pass(x < 0 ? 0 : w - 1, y < 0 ? 0 : h - 1) ? 0 : 0xE0;
    return 0xE0;
}

int tk2_v1_dungeon_get_first_thing(const Tk2Dungeon *d, int map, int x, int y) {
    const int t = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    if (t < 0 || !(t & 0x10)) return -1;
    int index = -1;
    int64_t pos = -1;
    if (!entry_of(d, map, x, y, &index, &pos)) return -1;
    return square_entry(d, tk2_v1_dungeon_read_record_u16(d, d->image + pos));
}

// Replaces the entry of a square that already has one and does not check the link. An unmarked
// square has to go through tk2_v1_dungeon_insert_first_thing_empty_tile.
int tk2_v1_dungeon_set_first_thing(Tk2Dungeon *d, int map, int x, int y, uint16_t link) {
    const int t = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    if (t < 0 || !(t & 0x10)) return -1;
    int index = -1;
    int64_t pos = -1;
    if (!entry_of(d, map, x, y, &index, &pos)) return -1;
    tk2_v1_dungeon_write_record_u16(d, d->image + pos, link);
    return 0;
}

// Does not ask for the mark bit, so for an unmarked square it reports where a new entry would be
// inserted.
int tk2_v1_dungeon_compute_object_index_for_square(const Tk2Dungeon *d, int map, int x, int y,
                                                   int *out_index, int *out_position) {
    int index = -1;
    int64_t pos = -1;
    const bool ok = entry_of(d, map, x, y, &index, &pos);
    if (out_index) *out_index = ok ? index : -1;
    if (out_position) *out_position = ok ? (int)pos : -1;
    return ok ? 1 : 0;
}

int tk2_v1_dungeon_insert_first_thing_empty_tile(Tk2Dungeon *d, int map, int x, int y,
                                                 uint16_t link) {
    if (link > 0xFFFD || !d || d->thing_list_count <= 0) return -1;
    const int64_t tile = tk2_v1_dungeon_tile_position(d, map, x, y);
    if (tile < 0 || (d->image[tile] & 0x10)) return -1;
    int index = -1;
    int64_t pos = -1;
    if (!entry_of(d, map, x, y, &index, &pos)) return -1;
    const int64_t last = d->thing_list_offset + 2 * (int64_t)(d->thing_list_count - 1);
    // The shift overwrites the last list entry, so that entry must be free or a thing would be
    // lost.
    if (!inside(d, last, 2) || tk2_v1_dungeon_read_record_u16(d, d->image + last) != TK2_LINK_FREE)
        return -1;
    // Every later column word must be writable before anything moves, so a
    // failure cannot leave the list half shifted.
    const int first_col = tk2_v1_dungeon_columns_before(d, map) + x + 1;
    const int total = tk2_v1_dungeon_total_columns(d);
    for (int c = first_col; c < total; ++c) {
        if (!inside(d, d->column_table_offset + 2 * (int64_t)c, 2)) return -1;
    }
    // Opens a gap at pos. With the new entry at index 5 and the last at 9, entries 5 to 8 move to
    // 6 to 9, which is 8 bytes.
    std::memmove(d->image + pos + 2, d->image + pos, (size_t)(last - pos));
    tk2_v1_dungeon_write_record_u16(d, d->image + pos, link);
    d->image[tile] |= 0x10;
    // Later columns, including those of later maps, now start one entry further on. The square's
    // own column keeps its start, because the new entry lies at or after it.
    for (int c = first_col; c < total; ++c) {
        uint8_t *p = d->image + d->column_table_offset + 2 * (int64_t)c;
        tk2_v1_dungeon_write_record_u16(d, p, (uint16_t)(tk2_v1_dungeon_read_record_u16(d, p) + 1));
    }
    return 0;
}

uint8_t *tk2_v1_dungeon_get_thing_record(const Tk2Dungeon *d, uint16_t link, int *out_database,
                                         int *out_index, int *out_size) {
    if (out_database) *out_database = -1;
    if (out_index) *out_index = -1;
    if (out_size) *out_size = 0;
    if (!has_image(d) || link > 0xFFFD) return nullptr;
    // Bits 10 to 13 select the database and bits 0 to 9 the record; the top two bits are ignored.
    // Both 0x1403 and 0xD403 name database 5, record 3.
    const int db = (link >> 10) & 15;
    const int index = link & 0x3FF;
    if (!db_holds_records(db)) return nullptr;
    const int rsize = s_tk2_db_record_size[db];
    int64_t at = -1;
    // Record numbers run through three stores in turn: file table, extension, grown buffer. In
    // database 3 with 299 file records and 725 in the extension, index 300 is extension record 1.
    if (index < d->record_count[db]) {
        if (d->table_offset[db] < 0) return nullptr;
        at = d->table_offset[db] + (int64_t)index * rsize;
        if (!inside(d, at, rsize)) return nullptr;
    } else if ((int64_t)index - d->record_count[db] < d->ext_count[db]) {
        const int64_t e = (int64_t)index - d->record_count[db];
        if (d->ext_offset[db] < 0 || d->extension_offset < 0) return nullptr;
        at = d->ext_offset[db] + e * rsize;
        // The record must fit the extension area and not just the image, or it could run into the
        // squares behind it.
        if (at < d->extension_offset || at + rsize > (int64_t)d->extension_offset + d->extension_size ||
            !inside(d, at, rsize))
            return nullptr;
    } else {
        const int64_t g = (int64_t)index - d->record_count[db] - (d->ext_count[db] > 0 ? d->ext_count[db] : 0);
        if (!d->grown || g >= d->grown_count[db]) return nullptr;
        at = d->grown_offset[db] + g * rsize;
        if (at < 0 || at + rsize > (int64_t)d->grown_size) return nullptr;
        if (out_database) *out_database = db;
        if (out_index) *out_index = index;
        if (out_size) *out_size = rsize;
        return d->grown + at;
    }
    if (out_database) *out_database = db;
    if (out_index) *out_index = index;
    if (out_size) *out_size = rsize;
    return d->image + at;
}

// The link output stays TK2_LINK_END unless the record resolves, so a root that names nothing
// looks like an empty square.
uint8_t *tk2_v1_dungeon_c_map_get_address_of_tile_record(const Tk2Dungeon *d, int map, int x,
                                                         int y, uint16_t *out_link,
                                                         int *out_offset) {
    if (out_link) *out_link = TK2_LINK_END;
    if (out_offset) *out_offset = -1;
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    if (first < 0) return nullptr;
    uint8_t *r = tk2_v1_dungeon_get_thing_record(d, (uint16_t)first, nullptr, nullptr, nullptr);
    if (!r) return nullptr;
    if (out_link) *out_link = (uint16_t)first;
    if (out_offset) *out_offset = (int)(r - d->image);
    return r;
}

int tk2_v1_dungeon_get_next_thing(const Tk2Dungeon *d, uint16_t link) {
    if (!d || link == TK2_LINK_FREE) return -1;
    const uint8_t *r = tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, nullptr);
    if (!r) return -1;
    // With direct roots and no live pool bound, a chain ends after its first record and the
    // record's first word is not followed as a link.
    if (d->direct_roots && !d->live_pool_bound) return TK2_LINK_END;
    return tk2_v1_dungeon_read_record_u16(d, r);
}

int tk2_v1_dungeon_walk_square_things(const Tk2Dungeon *d, int map, int x, int y, int limit,
                                      Tk2SquareThingVisitor visitor, void *user) {
    return tk2_v1_dungeon_walk_chain_things(d, tk2_v1_dungeon_get_first_thing(d, map, x, y), map, x, y,
                                            limit, visitor, user);
}

int tk2_v1_dungeon_walk_chain_things(const Tk2Dungeon *d, int first, int map, int x, int y, int limit,
                                     Tk2SquareThingVisitor visitor, void *user) {
    // A negative first entry counts as an empty chain, so a failed square lookup yields 0 here and
    // not an error.
    if (first < 0 || first == TK2_LINK_END || first == TK2_LINK_FREE) return 0;
    if (limit < 1) return -1;
    int link = first, visited = 0;
    for (;;) {
        // The end test precedes the limit test, so a chain of exactly limit things succeeds. With
        // limit 3, a chain of four returns -1 after three visits; this also stops looping chains.
        if (link == TK2_LINK_END) return visited;
        if (visited == limit || link > 0xFFFD) return -1;
        int db = -1, index = -1, rsize = 0;
        uint8_t *r = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, &db, &index, &rsize);
        if (!r) return -1;
        if (visitor && visitor(user, (uint16_t)link, db, index, r, rsize, map, x, y) != 0) return -1;
        ++visited;
        // The next link is read after the visitor has run, so a visitor that rewrites the record's
        // link changes where the walk goes.
        link = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
        if (link < 0) return -1;
    }
}

// Fills one entry per row in a single pass, where separate lookups would recount the marks above
// each square. The caller provides room for the map's height; a return of -1 may leave later rows
// unwritten.
int tk2_v1_dungeon_column_first_things(const Tk2Dungeon *d, int map, int x, int *entries) {
    if (!d || !d->image || map < 0 || map >= d->map_count || map >= 64 || x < 0 || x >= d->width[map] ||
        d->column_table_offset < 0 || d->thing_list_offset < 0)
        return -1;
    const int64_t col = d->column_table_offset + 2 * (int64_t)(tk2_v1_dungeon_columns_before(d, map) + x);
    if (!inside(d, col, 2)) return -1;
    int64_t index = tk2_v1_dungeon_read_record_u16(d, d->image + col);
    for (int y = 0; y < d->height[map]; ++y) {
        const int64_t at = tk2_v1_dungeon_tile_position(d, map, x, y);
        if (at < 0) return -1;
        // -2 means the square has no mark, while -1 means it is marked but has no usable list
        // entry.
        entries[y] = -2;
        if (!(d->image[at] & 0x10)) continue;
        const int64_t pos = d->thing_list_offset + 2 * index;
        entries[y] = index < d->thing_list_count && inside(d, pos, 2)
                         ? square_entry(d, tk2_v1_dungeon_read_record_u16(d, d->image + pos))
                         : -1;
        ++index;
    }
    return 0;
}

int tk2_v1_dungeon_validate_record_graph(const Tk2Dungeon *d) {
    if (!has_image(d) || !d->graph_valid || d->column_table_offset < 0 || d->thing_list_offset < 0 ||
        d->thing_list_count < 0)
        return 0;
    int64_t counts = 0;
    for (int db = 0; db < 16; ++db) {
        if (d->record_count[db] < 0) return 0;
        if (d->record_count[db] > 0 && db_holds_records(db) && d->table_offset[db] < 0) return 0;
        counts += d->record_count[db];
    }
    if (counts <= 0) return 0;
    // Chains are followed to the end only for big-endian files without direct roots. Otherwise it
    // is enough that each marked square has a list entry.
    const bool whole_chains = d->chain_check && !d->direct_roots;
    const int64_t total = tk2_v1_dungeon_total_records(d);
    for (int m = 0; m < d->map_count; ++m) {
        if (d->width[m] <= 0) continue;
        for (int x = 0; x < d->width[m]; ++x) {
            for (int y = 0; y < d->height[m]; ++y) {
                const int64_t at = tk2_v1_dungeon_tile_position(d, m, x, y);
                if (at < 0) return 0;
                if (!(d->image[at] & 0x10)) continue;
                const int first = tk2_v1_dungeon_get_first_thing(d, m, x, y);
                if (first < 0) return 0;
                if (!whole_chains || first == TK2_LINK_FREE) continue;
                int link = first;
                int64_t n = 0;
                while (link != TK2_LINK_END) {
                    // A chain with more steps than there are records must have come back to one of
                    // them, so the count catches loops.
                    if (link > 0xFFFD || ++n > total ||
                        !tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr))
                        return 0;
                    link = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
                    if (link < 0) return 0;
                }
            }
        }
    }
    return 1;
}

int tk2_v1_dungeon_get_map_graphics_style(const Tk2Dungeon *d, int map) {
    if (!has_image(d) || map < 0 || map >= d->map_count || map >= 64) return -1;
    const int64_t at = 44 + 16 * (int64_t)map + 14;
    if (!inside(d, at, 2)) return -1;
    // Takes bits 4 to 7 of the descriptor word directly from the image: 0x1234 gives 3.
    return (tk2_v1_dungeon_read_record_u16(d, d->image + at) >> 4) & 15;
}

// An invalid map reports 0, the same answer as an indoor one.
int tk2_v1_dungeon_is_outdoor(const Tk2Dungeon *d, int map) {
    if (!d || map < 0 || map >= d->map_count || map >= 64) return 0;
    return d->indoor[map] == 0 ? 1 : 0;
}

void tk2_v1_configure_pc_g1_extension_records(Tk2Dungeon *d) {
    if (!d) return;
    for (int db = 0; db < 16; ++db) d->ext_offset[db] = -1, d->ext_count[db] = 0;
    // The extension is mapped only for these exact record counts and sizes; otherwise the counts
    // stay 0 and links past the file tables find nothing there.
    if (d->extension_offset >= 0 && d->record_count[3] == 299 && d->record_count[4] == 173 &&
        (d->extension_size == 8237 || d->extension_size == 7841)) {
        d->ext_offset[3] = d->extension_offset;
        d->ext_count[3] = 725;
        // Database 4 follows directly on database 3: 725 records of 8 bytes are 5800. Its 127
        // records of 16 bytes end at 7832, within both accepted sizes.
        d->ext_offset[4] = d->extension_offset + 5800;
        d->ext_count[4] = 127;
    }
}
