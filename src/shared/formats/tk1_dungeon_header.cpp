/*
 * Reads a dungeon file into a header that owns its map descriptors, column table and square bytes,
 * and copies, compares and frees such headers. Loading runs in two steps: F0500 reads the header,
 * map records and column table, then F0502 uses those counts to find and read the squares. A
 * compressed file is first expanded, turned to little-endian if needed, written to the user's
 * cache folder and loaded again from there as a plain file. Words are stored little-endian on disk
 * in the plain form, whatever the host's own order.
 */
#include "shared/formats/tk1_dungeon_header.h"

#include <sys/types.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "deps/deps_md5.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_bytes.h"
#include "shared/formats/hmx_dungeon.h"
#include "shared/formats/tk1_dungeon_things.h"

namespace {

// Shared by the whole process and not reset here, so the overfill warning is printed at most once
// however many dungeons are checked.
std::atomic<bool> s_overfill_warned{false};

// The free call must come first: it needs the pointers and map_count that the memset wipes.
void dungeon_header_clear(Tk1DungeonHeader *header) {
    F0500_DUNGEON_FreeDatHeader_Compat(header);
    std::memset(header, 0, sizeof *header);
}

bool dungeon_read(FILE *fp, void *out, size_t n) {
    return n == 0 || std::fread(out, 1, n, fp) == n;
}

// The per-user cache folder, made when missing. A relative home would move
// the cache with the working folder, so only an absolute one serves.
bool dungeon_cache_dir(char *out, size_t size) {
    if (!FSP_GetUserCacheDir(out, size) || out[0] != '/') return false;
    return FSP_CreateDirectoryRecursive(out) == 1;
}

// Writes the expanded dungeon into the cache folder under a name taken from
// its contents, so the same dungeon always lands on the same file and no two
// dungeons share one. The player's own folder is never written: it may be
// read-only media, and a file there could be clobbered.
bool dungeon_write_expanded_copy(const uint8_t *bytes, size_t size, char *path, size_t path_size) {
    char dir[FSP_PATH_MAX];
    if (!dungeon_cache_dir(dir, sizeof dir)) return false;
    uint8_t digest[16];
    char hex[33];
    if (!deps_md5_buffer(bytes, size, digest)) return false;
    deps_md5_hex(digest, hex);
    int n = std::snprintf(path, path_size, "%s/dungeon-%s.decompressed", dir, hex);
    // snprintf returns the length it wanted, so a value of path_size or more means the path was
    // cut short and would name some other file.
    if (n <= 0 || (size_t)n >= path_size) return false;
    AssetOutFile out;
    if (!asset_out_file_open(&out, path)) return false;
    if (!asset_out_file_write(&out, bytes, size)) {
        asset_out_file_abort(&out);
        return false;
    }
    return asset_out_file_commit(&out) == 1;
}

int dungeon_load_header_file(const char *path, Tk1DungeonHeader *header, bool allow_compressed);

// Takes over fp and closes it on every way out, so the caller must not touch it after the call.
// The header is filled by loading the expanded copy, not from the memory block here.
int dungeon_load_compressed(FILE *fp, int64_t file_size, bool big_endian_body,
                            Tk1DungeonHeader *header) {
    uint8_t container[HMX_DUNGEON_CONTAINER_HEADER_SIZE];
    if (std::fseek(fp, 0, SEEK_SET) != 0 || !dungeon_read(fp, container, sizeof container)) {
        std::fclose(fp);
        return 0;
    }
    // Big-endian first, then little-endian, whatever the body's order.
    uint32_t be = ((uint32_t)container[2] << 24) | ((uint32_t)container[3] << 16) |
                  ((uint32_t)container[4] << 8) | container[5];
    uint32_t le = ((uint32_t)container[5] << 24) | ((uint32_t)container[4] << 16) |
                  ((uint32_t)container[3] << 8) | container[2];
    long expanded = 0;
    // The big-endian reading wins whenever it is in range; the other is tried only when it is 0 or
    // too large. Bytes 00 00 10 00 give 4096 at once. The range check also bounds the allocation
    // below.
    if (be >= 1 && be <= (uint32_t)HMX_DUNGEON_MAX_EXPANDED_SIZE) {
        expanded = (long)be;
    } else if (le >= 1 && le <= (uint32_t)HMX_DUNGEON_MAX_EXPANDED_SIZE) {
        expanded = (long)le;
    } else {
        std::fclose(fp);
        return 0;
    }
    // Bytes past what the largest possible code needs are never used; not
    // reading them keeps a huge file from being loaded whole.
    int64_t available = file_size - HMX_DUNGEON_CONTAINER_HEADER_SIZE;
    long stream_size = hmx_dungeon_max_stream_size(expanded);
    if (available < stream_size) stream_size = (long)available;
    // At least one byte is asked for, so a null result means that memory ran out and not that the
    // stream was empty.
    uint8_t *stream = (uint8_t *)std::malloc(stream_size > 0 ? (size_t)stream_size : 1);
    uint8_t *body = (uint8_t *)std::calloc((size_t)expanded, 1);
    bool read_ok = stream && body && dungeon_read(fp, stream, (size_t)stream_size);
    std::fclose(fp);
    if (!read_ok) {
        std::free(stream);
        std::free(body);
        return 0;
    }
    int expanded_ok = hmx_decompress_dungeon(stream, stream_size, body, expanded);
    std::free(stream);
    if (!expanded_ok) {
        std::fprintf(stderr, "HMX dungeon decompress failed (decompSize=%ld)\n", expanded);
        std::free(body);
        return 0;
    }
    std::fprintf(stderr, "HMX dungeon decompressed: %ld bytes (endian=%s)\n", expanded,
                 big_endian_body ? "BE" : "LE");
    // The swap has to come before the copy is written, because the plain loader reads
    // little-endian words. The file name's digest is therefore taken from the swapped bytes.
    if (big_endian_body) tk1_dungeon_body_to_little_endian(body, (size_t)expanded);

    char copy_path[TK1_DUNGEON_PATH_SIZE];
    bool written = dungeon_write_expanded_copy(body, (size_t)expanded, copy_path, sizeof copy_path);
    std::free(body);
    if (!written) return 0;
    // The copy is read as a plain file only: an expanded body that is itself
    // compressed would otherwise expand again without end.
    if (!dungeon_load_header_file(copy_path, header, false)) {
        std::remove(copy_path);
        return 0;
    }
    // Set only after the nested load has succeeded, since a failed load can wipe the header. The
    // offsets and file_size in the header belong to this expanded file, and F0502 expands nothing
    // itself, so it needs this path and not that of the compressed file.
    std::memcpy(header->expanded_path, copy_path, sizeof copy_path);
    return 1;
}

// Expects a header that is already zeroed or holds no buffers, as its pointers are overwritten
// without being freed. Returns 1 with header_loaded set, or 0 with the partly built buffers
// released.
int dungeon_load_header_file(const char *path, Tk1DungeonHeader *header, bool allow_compressed) {
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return 0;
    int64_t file_size = -1;
    if (fseeko(fp, 0, SEEK_END) == 0) file_size = (int64_t)ftello(fp);
    uint8_t head[TK1_DUNGEON_HEADER_SIZE];
    if (file_size < 0 || fseeko(fp, 0, SEEK_SET) != 0 || !dungeon_read(fp, head, 2)) {
        std::fclose(fp);
        return 0;
    }
    uint16_t signature = gk_le16(head);
    // The two values are the same byte pair in either order: a file starting 04 81 reads as 0x8104
    // and has a little-endian body, while 81 04 reads as 0x0481 and has a big-endian one.
    if (signature == 0x8104 || signature == 0x0481) {
        if (!allow_compressed) {
            std::fclose(fp);
            return 0;
        }
        return dungeon_load_compressed(fp, file_size, signature == 0x0481, header);
    }
    // The first two bytes were already read for the signature, so the read goes on from byte 2 and
    // fills the rest of the same buffer.
    bool ok = dungeon_read(fp, head + 2, sizeof head - 2);
    if (ok) {
        header->header_word0 = gk_le16(head);
        header->map_data_byte_count = gk_le16(head + 2);
        header->map_count = head[4];
        header->header_byte5 = head[5];
        header->text_word_count = gk_le16(head + 6);
        header->party_location = gk_le16(head + 8);
        header->first_thing_count = gk_le16(head + 10);
        // The sixteen counts, one for each thing type, take up bytes 12 to 43.
        for (int t = 0; t < 16; ++t) header->thing_counts[t] = gk_le16(head + 12 + 2 * t);
        // map_count sizes the allocation below and the fixed per-map arrays in F0502, so a value
        // outside 1 to the maximum ends the load here.
        ok = header->map_count >= 1 && header->map_count <= TK1_DUNGEON_MAX_MAPS;
    }
    int64_t width_sum = 0;
    if (ok) {
        header->maps = (Tk1MapDescriptor *)std::calloc(header->map_count, sizeof(Tk1MapDescriptor));
        ok = header->maps != nullptr;
    }
    for (int m = 0; ok && m < header->map_count; ++m) {
        uint8_t record[TK1_DUNGEON_MAP_RECORD_SIZE];
        ok = dungeon_read(fp, record, sizeof record);
        if (ok) {
            tk1_dungeon_unpack_map_record(record, &header->maps[m]);
            // The column table has one entry for each column of every map, so its length is known
            // only once all the records are read. Maps 20 and 32 wide give 52 entries, or 104
            // bytes.
            width_sum += header->maps[m].width;
        }
    }
    if (ok) ok = width_sum > 0;
    if (ok) {
        header->column_table = (uint16_t *)std::malloc((size_t)width_sum * sizeof(uint16_t));
        ok = header->column_table != nullptr;
    }
    for (int64_t c = 0; ok && c < width_sum; ++c) {
        uint8_t entry[2];
        ok = dungeon_read(fp, entry, 2);
        if (ok) header->column_table[c] = gk_le16(entry);
    }
    std::fclose(fp);
    // Any step that failed ends here, after the file is closed. Since ok stops the later steps,
    // the buffers are either allocated or still null, and both can be freed.
    if (!ok) {
        dungeon_header_clear(header);
        return 0;
    }
    header->column_count = (int32_t)width_sum;
    header->file_size = file_size;
    header->header_loaded = 1;
    return 1;
}

}  // namespace

// Reads bytes 0 to 15 of a little-endian record. The memset also empties the trailing bytes and
// the ornament list, which stay empty until F0502 fills them.
void tk1_dungeon_unpack_map_record(const uint8_t *record, Tk1MapDescriptor *map) {
    std::memset(map, 0, sizeof *map);
    map->square_data_offset = gk_le16(record);
    map->word2 = gk_le16(record + 2);
    map->word4 = gk_le16(record + 4);
    map->origin_x = record[6];
    map->origin_y = record[7];
    // Three fields share this word: level in bits 0-5, width less one in bits 6-10 and height less
    // one in bits 11-15. For 0xC4C2 the level is 2, the width 19 + 1 = 20 and the height 24 + 1 =
    // 25. A dimension is thus between 1 and 32, never 0.
    uint16_t size = gk_le16(record + 8);
    map->level = (uint8_t)(size & 0x3F);
    map->width = (uint8_t)(((size >> 6) & 0x1F) + 1);
    map->height = (uint8_t)(((size >> 11) & 0x1F) + 1);
    map->word_a = gk_le16(record + 10);
    map->word_b = gk_le16(record + 12);
    map->word_c = gk_le16(record + 14);
    // Each word is split into four-bit fields, lowest first: a word_a of 0x1234 gives 4, 3, 2 and
    // 1. The raw words are kept too, and tk1_dungeon_map_traits reads from those.
    map->wall_ornament_count = (uint8_t)(map->word_a & 15);
    map->word_a_bits4_7 = (uint8_t)((map->word_a >> 4) & 15);
    map->word_a_bits8_11 = (uint8_t)((map->word_a >> 8) & 15);
    map->word_a_bits12_15 = (uint8_t)(map->word_a >> 12);
    map->word_b_bits0_3 = (uint8_t)(map->word_b & 15);
    map->trailing_byte_count = (uint8_t)((map->word_b >> 4) & 15);
    map->word_b_bits12_15 = (uint8_t)(map->word_b >> 12);
    map->word_c_bits0_3 = (uint8_t)(map->word_c & 15);
    map->word_c_bits4_7 = (uint8_t)((map->word_c >> 4) & 15);
    map->word_c_bits8_11 = (uint8_t)((map->word_c >> 8) & 15);
    map->word_c_bits12_15 = (uint8_t)(map->word_c >> 12);
}

// The list length is the sum of three four-bit counts, so it is at most 45 and fits the one-byte
// count F0502 stores. Counts of 4, 3 and 2 give 9 bytes.
int32_t tk1_dungeon_map_ornament_list_length(const Tk1MapDescriptor *map) {
    return map ? (int32_t)map->wall_ornament_count + map->word_a_bits8_11 + map->word_b_bits0_3 : 0;
}

Tk1MapTraits tk1_dungeon_map_traits(const Tk1MapDescriptor *map) {
    Tk1MapTraits t{};
    if (!map) return t;
    // Word B's top nibble is the difficulty; word C's two upper nibbles are
    // the door kinds, after the floor and wall sets in its lower ones.
    t.difficulty = map->word_b >> 12;
    t.door_kinds[0] = (map->word_c >> 8) & 15;
    t.door_kinds[1] = (map->word_c >> 12) & 15;
    return t;
}

// Adds up the sections that lie before the squares: header, map records, column table, first
// things, text words, then the records of the sixteen thing types. With a width sum of 20, 100
// first things and 50 text words, the three word tables add 40 + 200 + 100 = 340 bytes. The sum is
// 64-bit so that large counts cannot overflow it.
int64_t tk1_dungeon_square_data_offset(const Tk1DungeonHeader *header, int64_t width_sum) {
    int64_t offset = TK1_DUNGEON_HEADER_SIZE + (int64_t)TK1_DUNGEON_MAP_RECORD_SIZE * header->map_count +
                     2 * width_sum + 2 * (int64_t)header->first_thing_count +
                     2 * (int64_t)header->text_word_count;
    for (int t = 0; t < 16; ++t) offset += (int64_t)header->thing_counts[t] * tk1_thing_record_size(t);
    return offset;
}

// Swaps the words in place and returns 1 only if every section fits in size. On a 0 the words
// reached so far may already be swapped. It must run once per body: a second run would read the
// counts in the wrong order. The square data after the thing records is bytes, so it is left as it
// is.
int tk1_dungeon_body_to_little_endian(uint8_t *body, size_t size) {
    if (!body) return 0;
    bool fits = true;
    // A word that would cross the end is left alone and clears fits, which stops the loops that
    // follow.
    auto swap_at = [&](size_t off) {
        if (off + 2 <= size) {
            uint8_t t = body[off];
            body[off] = body[off + 1];
            body[off + 1] = t;
        } else {
            fits = false;
        }
    };
    auto swap_words = [&](size_t off, size_t words) {
        for (size_t i = 0; i < words && fits; ++i) swap_at(off + 2 * i);
    };
    if (size < (size_t)TK1_DUNGEON_HEADER_SIZE) return 0;
    // Counts are read in the body's order before the header is swapped.
    int map_count = body[4];
    size_t first_things = gk_be16(body + 10);
    size_t text_words = gk_be16(body + 6);
    size_t counts[16];
    for (int t = 0; t < 16; ++t) counts[t] = gk_be16(body + 12 + 2 * t);
    // Header: every word but the map count and byte 5.
    swap_at(0);
    swap_at(2);
    // Starts at 6 because byte 4, the map count, and byte 5 are single bytes and would trade
    // places if swapped.
    for (size_t off = 6; off < (size_t)TK1_DUNGEON_HEADER_SIZE; off += 2) swap_at(off);
    if (map_count < 1 || map_count > TK1_DUNGEON_MAX_MAPS) return 0;

    size_t off = TK1_DUNGEON_HEADER_SIZE;
    size_t width_sum = 0;
    for (int m = 0; m < map_count && fits; ++m, off += TK1_DUNGEON_MAP_RECORD_SIZE) {
        if (off + TK1_DUNGEON_MAP_RECORD_SIZE > size) {
            fits = false;
            break;
        }
        // The width has to be taken before this record is swapped below, as it is read here in
        // big-endian order.
        width_sum += (size_t)((gk_be16(body + off + 8) >> 6) & 0x1F) + 1;
        // Bytes 6 and 7 (the origin) are single bytes.
        static const size_t kMapWords[] = {0, 2, 4, 8, 10, 12, 14};
        for (size_t w : kMapWords) swap_at(off + w);
    }
    swap_words(off, width_sum);
    off += 2 * width_sum;
    swap_words(off, first_things);
    off += 2 * first_things;
    swap_words(off, text_words);
    off += 2 * text_words;
    // Walks the records type by type, in the same order as tk1_dungeon_square_data_offset. The
    // size of a record depends on its type, so a wrong size for one type would shift every record
    // after it.
    for (int t = 0; t < 16 && fits; ++t) {
        size_t record_size = (size_t)tk1_thing_record_size(t);
        for (size_t r = 0; r < counts[t] && fits; ++r, off += record_size) {
            for (size_t w = 0; w < record_size; w += 2) {
                // Groups and projectiles keep two single bytes at 4 and 5.
                if (w == 4 && (t == TK1_THING_GROUP || t == TK1_THING_PROJECTILE)) continue;
                swap_at(off + w);
            }
        }
    }
    return fits ? 1 : 0;
}

// The header is zeroed without being freed, so one that is already loaded must go through
// F0500_DUNGEON_FreeDatHeader_Compat first or its buffers are lost. The zeroing also lets the
// caller free it after a failed load.
int F0500_DUNGEON_LoadDatHeader_Compat(const char *path, Tk1DungeonHeader *header) {
    if (!header) return 0;
    std::memset(header, 0, sizeof *header);
    if (!path || !path[0]) return 0;
    return dungeon_load_header_file(path, header, true);
}

void F0500_DUNGEON_FreeDatHeader_Compat(Tk1DungeonHeader *header) {
    if (!header) return;
    // The squares go first, while map_count still tells how many there are. The count itself is
    // left standing, and a second call finds only null pointers.
    F0502_DUNGEON_FreeTileData_Compat(header);
    std::free(header->imported_body);
    header->imported_body = nullptr;
    header->imported_body_length = 0;
    header->imported_body_present = 0;
    std::free(header->maps);
    header->maps = nullptr;
    std::free(header->column_table);
    header->column_table = nullptr;
    header->column_count = 0;
    header->header_loaded = 0;
    header->squares_loaded = 0;
}

// Needs a header loaded by F0500 and the path of the plain file that header describes. It refuses
// to run while squares are loaded, so they must be freed before a reload. On failure the header is
// left as it was.
int F0502_DUNGEON_LoadTileData_Compat(const char *path, Tk1DungeonHeader *header) {
    if (!header || !header->header_loaded || header->squares_loaded || !header->maps || !path ||
        header->map_count > TK1_DUNGEON_MAX_MAPS)
        return 0;
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return 0;
    int map_count = header->map_count;
    int64_t square_data_offset = tk1_dungeon_square_data_offset(header, header->column_count);
    Tk1MapSquares *squares = (Tk1MapSquares *)std::calloc((size_t)map_count, sizeof(Tk1MapSquares));
    // Trailing bytes and ornament lists are gathered aside so a failed
    // load leaves the descriptors as they were.
    uint8_t trailing[TK1_DUNGEON_MAX_MAPS][TK1_DUNGEON_MAX_TRAILING_BYTES] = {};
    uint8_t lists[TK1_DUNGEON_MAX_MAPS][TK1_DUNGEON_MAX_ORNAMENT_LIST_BYTES] = {};
    int32_t list_lengths[TK1_DUNGEON_MAX_MAPS] = {};
    bool ok = squares != nullptr;
    for (int m = 0; ok && m < map_count; ++m) {
        const Tk1MapDescriptor &map = header->maps[m];
        int32_t n = (int32_t)map.width * map.height;
        squares[m].bytes = (uint8_t *)std::malloc((size_t)n);
        squares[m].size = n;
        ok = squares[m].bytes != nullptr &&
             fseeko(fp, (off_t)(square_data_offset + map.square_data_offset), SEEK_SET) == 0 &&
             dungeon_read(fp, squares[m].bytes, (size_t)n);
        int count = map.trailing_byte_count;
        if (count > TK1_DUNGEON_MAX_TRAILING_BYTES) count = TK1_DUNGEON_MAX_TRAILING_BYTES;
        if (ok) ok = dungeon_read(fp, trailing[m], (size_t)count);
        // Lists past the map data are not the map's: kept empty, as before.
        const int32_t length = tk1_dungeon_map_ornament_list_length(&map);
        // With an offset of 100, 500 squares, 3 trailing bytes and a list of 9, the map ends at
        // 612, which must not exceed map_data_byte_count. A list that is out of range or cannot be
        // read does not fail the load; its length stays 0.
        if (ok && (int64_t)map.square_data_offset + n + count + length <= header->map_data_byte_count &&
            dungeon_read(fp, lists[m], (size_t)length))
            list_lengths[m] = length;
    }
    std::fclose(fp);
    if (!ok) {
        // The array came from calloc, so maps the loop never reached hold null, which free
        // ignores.
        for (int m = 0; squares && m < map_count; ++m) std::free(squares[m].bytes);
        std::free(squares);
        return 0;
    }
    // Nothing from here on can fail, so the descriptors are changed either for all maps or for
    // none.
    for (int m = 0; m < map_count; ++m) {
        int count = header->maps[m].trailing_byte_count;
        if (count > TK1_DUNGEON_MAX_TRAILING_BYTES) count = TK1_DUNGEON_MAX_TRAILING_BYTES;
        std::memcpy(header->maps[m].trailing_bytes, trailing[m], (size_t)count);
        std::memcpy(header->maps[m].ornament_list_bytes, lists[m], (size_t)list_lengths[m]);
        header->maps[m].ornament_list_byte_count = (uint8_t)list_lengths[m];
    }
    // The header now owns the array and each map's bytes; F0502_DUNGEON_FreeTileData_Compat
    // releases them.
    header->map_squares = squares;
    header->square_data_offset = square_data_offset;
    header->squares_loaded = 1;
    return 1;
}

// Relies on map_count being the same as when the squares were loaded. The descriptors keep their
// trailing bytes and ornament lists.
void F0502_DUNGEON_FreeTileData_Compat(Tk1DungeonHeader *header) {
    if (!header) return;
    if (header->map_squares) {
        for (int m = 0; m < header->map_count; ++m) std::free(header->map_squares[m].bytes);
        std::free(header->map_squares);
        header->map_squares = nullptr;
    }
    header->squares_loaded = 0;
}

// Unpacks x from bits 0-4, y from bits 5-9 and the direction from bits 10-11; higher bits are
// ignored. A location of 0x0861 gives direction 2, y 3 and x 1. Any output pointer may be null.
void F0501_DUNGEON_DecodePartyLocation_Compat(uint16_t location, int *direction, int *y, int *x) {
    if (direction) *direction = (location >> 10) & 3;
    if (y) *y = (location >> 5) & 31;
    if (x) *x = location & 31;
}

const char *F0503_DUNGEON_GetElementName_Compat(int type) {
    static const char *const kNames[] = {"Wall", "Corridor", "Pit", "Stairs",
                                         "Door", "Teleporter", "FakeWall"};
    if (type < 0 || type > 6) return "Unknown";
    return kNames[type];
}

// Counts the squares with the thing bit set over all maps and returns how many exceed the
// first-thing table: 1030 squares against 1024 entries give 6. A 0 means that they fit or that
// either part is not loaded.
int F0502b_DUNGEON_CheckBug0_08SftOverfill_Compat(const Tk1DungeonHeader *header,
                                                  const Tk1DungeonThings *things) {
    if (!header || !things || !header->squares_loaded || !header->map_squares || !things->loaded)
        return 0;
    int bearing = 0;
    for (int m = 0; m < header->map_count; ++m) {
        const Tk1MapSquares &squares = header->map_squares[m];
        for (int32_t i = 0; squares.bytes && i < squares.size; ++i) {
            if (squares.bytes[i] & TK1_SQUARE_THING_BIT) ++bearing;
        }
    }
    int table = things->first_thing_count;
    if (bearing <= table) return 0;
    int surplus = bearing - table;
    // exchange sets the flag and returns its old value in one step, so of several threads only one
    // prints. The surplus is returned either way.
    if (!s_overfill_warned.exchange(true)) {
        std::fprintf(stderr,
                     "BUG0_08: dungeon has %d thing-bearing squares but SquareFirstThings buffer "
                     "holds %d (overfill=%d). Glimmerak silently drops the overflow per DUN-05; the "
                     "original Corvex F0163 would corrupt memory.\n",
                     bearing, table, surplus);
    }
    return surplus;
}

namespace {

// A copy of `count` elements, or null for a null source. A list that exists
// but is empty stays a list (some callers test the pointer, not the count).
template <typename T>
bool copy_list(const T *source, int64_t count, T **out) {
    *out = nullptr;
    // A missing list is not an error: the copy is null as well, and the count is not looked at.
    if (!source) return true;
    if (count < 0) return false;
    const size_t bytes = (size_t)count * sizeof(T);
    *out = static_cast<T *>(std::malloc(bytes ? bytes : 1));
    if (!*out) return false;
    if (bytes) std::memcpy(*out, source, bytes);
    return true;
}

}  // namespace

// Makes a deep copy that shares no buffer with the source and is freed on its own. The copy is
// zeroed before the source is read, so the two must be different objects and the copy must not own
// buffers yet.
int tk1_dungeon_header_copy(const Tk1DungeonHeader *source, Tk1DungeonHeader *copy) {
    if (!copy) return 0;
    std::memset(copy, 0, sizeof *copy);
    if (!source || source->map_count > TK1_DUNGEON_MAX_MAPS) return 0;
    *copy = *source;
    // The struct assignment has just copied the source's pointers. They are cleared before any
    // step that can fail, or the cleanup below would free buffers that the source still owns.
    copy->maps = nullptr;
    copy->column_table = nullptr;
    copy->map_squares = nullptr;
    copy->imported_body = nullptr;
    bool ok = copy_list(source->maps, source->maps ? source->map_count : 0, &copy->maps) &&
              copy_list(source->column_table, source->column_count, &copy->column_table) &&
              copy_list(source->imported_body,
                        source->imported_body ? source->imported_body_length : 0,
                        &copy->imported_body);
    if (ok && source->map_squares) {
        copy->map_squares =
            static_cast<Tk1MapSquares *>(std::calloc(source->map_count ? source->map_count : 1,
                                                     sizeof(Tk1MapSquares)));
        ok = copy->map_squares != nullptr;
        // If one map fails, the later entries are still null from calloc, so the cleanup can walk
        // all of map_count.
        for (int m = 0; ok && m < source->map_count; ++m) {
            copy->map_squares[m].size = source->map_squares[m].size;
            ok = copy_list(source->map_squares[m].bytes, source->map_squares[m].size,
                           &copy->map_squares[m].bytes);
        }
    }
    if (!ok) {
        F0500_DUNGEON_FreeDatHeader_Compat(copy);
        std::memset(copy, 0, sizeof *copy);
        return 0;
    }
    return 1;
}

// Compares only what decides buffer sizes: map and column counts, each map's square count, and
// whether the buffers are present. The ! on both sides turns pointers into yes or no, so the
// addresses do not matter. Two null headers are not a match.
int tk1_dungeon_header_same_shape(const Tk1DungeonHeader *a, const Tk1DungeonHeader *b) {
    if (!a || !b || a->map_count != b->map_count || a->column_count != b->column_count ||
        !a->column_table != !b->column_table || !a->map_squares != !b->map_squares)
        return 0;
    if (a->map_squares) {
        for (int m = 0; m < a->map_count; ++m) {
            if (a->map_squares[m].size != b->map_squares[m].size ||
                !a->map_squares[m].bytes != !b->map_squares[m].bytes)
                return 0;
        }
    }
    return 1;
}

// Overwrites the column table and square bytes in place, without allocating, so pointers into the
// target's buffers stay valid. Descriptors, header counts and the imported body are not copied. On
// a shape mismatch it returns 0 before writing anything.
int tk1_dungeon_header_copy_contents(const Tk1DungeonHeader *source, Tk1DungeonHeader *target) {
    if (!tk1_dungeon_header_same_shape(source, target)) return 0;
    if (source->column_table && source->column_count > 0)
        std::memcpy(target->column_table, source->column_table,
                    (size_t)source->column_count * sizeof(uint16_t));
    if (source->map_squares) {
        for (int m = 0; m < source->map_count; ++m) {
            if (source->map_squares[m].bytes && source->map_squares[m].size > 0)
                std::memcpy(target->map_squares[m].bytes, source->map_squares[m].bytes,
                            (size_t)source->map_squares[m].size);
        }
    }
    return 1;
}
