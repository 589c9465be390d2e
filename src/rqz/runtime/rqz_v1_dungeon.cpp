/*
 * Loads a dungeon from memory or a file into one owned byte buffer and records where each map's
 * squares, things and texts begin, so that later reads index the buffer directly. Compressed input
 * is expanded first, big-endian data is then turned little-endian, and one of two layouts, byte or
 * wide, is parsed. The record owns the buffer until it is freed. One dungeon and level may also be
 * current; making another dungeon current frees the data of the one before.
 */
#include "rqz/runtime/rqz_v1_dungeon.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "shared/media/asset_vpath.h"
#include "shared/core/gk_bytes.h"
#include "shared/formats/hmx_dungeon.h"

const uint8_t rqz_thing_data_byte_count[16] = {4, 6, 4, 8, 16, 4, 4, 4, 4, 8, 4, 0, 0, 0, 8, 4};

// Gives the bytes in one record of a type. A size of 0, as for types 12 and 13, makes that type's
// section empty whatever its count says. Type 11 has the fixed pool size instead of its table
// entry.
int rqz_v1_thing_record_size(int type) {
    if (type < 0 || type > 15) return 0;
    return type == 11 ? (int)RQZ_DUNGEON_POOL_RECORD_SIZE : (int)rqz_thing_data_byte_count[type];
}

namespace {

// Owned while current: rqz_v1_dungeon_set_current and rqz_v1_dungeon_unload free its data, so the
// record must outlive its time here.
RqzV1Dungeon *s_current_dungeon = nullptr;
int s_current_level = 0;

void swap16(uint8_t *p) {
    const uint8_t t = p[0];
    p[0] = p[1];
    p[1] = t;
}

// Title B's own big-endian rule. It differs from title A's in three places,
// so title A's converter is not used: map descriptors keep bytes 2-7 as
// they are, containers keep bytes 4 and 5 (as groups and projectiles do),
// and the extended pool's 256-byte records are swapped word by word.
int big_endian_to_little(uint8_t *d, int64_t size) {
    if (size < RQZ_DUNGEON_HEADER_SIZE) return -1;
    const int maps = d[4];
    if (maps < 1 || maps > RQZ_DUNGEON_MAX_MAPS || d[5] != 0) return -1;
    if (RQZ_DUNGEON_HEADER_SIZE + (int64_t)maps * RQZ_DUNGEON_MAP_DESCRIPTOR_SIZE > size) return -1;
    // The counts are read little-endian from here on, so the header is swapped before anything
    // uses it. Bytes 4 and 5 are single bytes and stay.
    swap16(d + 0);
    swap16(d + 2);
    for (int off = 6; off < RQZ_DUNGEON_HEADER_SIZE; off += 2) swap16(d + off);
    int64_t columns = 0;
    for (int m = 0; m < maps; ++m) {
        uint8_t *desc = d + RQZ_DUNGEON_HEADER_SIZE + m * RQZ_DUNGEON_MAP_DESCRIPTOR_SIZE;
        swap16(desc);
        for (int off = 8; off < 16; off += 2) swap16(desc + off);
        // Bits 6 to 10 hold the width less one; each column has one word in the table that follows
        // the descriptors.
        columns += ((gk_le16(desc + 8) >> 6) & 31) + 1;
    }
    const int64_t first_things = gk_le16(d + 10), text_words = gk_le16(d + 6);
    const int64_t thing_start =
        RQZ_DUNGEON_HEADER_SIZE + 16 * (int64_t)maps + 2 * (columns + first_things + text_words);
    int64_t square_start = thing_start;
    for (int t = 0; t < 16; ++t)
        square_start += (int64_t)gk_le16(d + 12 + 2 * t) * rqz_v1_thing_record_size(t);
    // This also bounds the table swap and the record loop below, as both end at or before
    // square_start.
    if (square_start >= size) return -1;
    const int64_t table_start = RQZ_DUNGEON_HEADER_SIZE + 16 * (int64_t)maps;
    for (int64_t off = table_start; off < thing_start; off += 2) swap16(d + off);
    int64_t off = thing_start;
    for (int t = 0; t < 16; ++t) {
        const int record = rqz_v1_thing_record_size(t);
        const int count = gk_le16(d + 12 + 2 * t);
        for (int r = 0; r < count && record > 0; ++r, off += record) {
            if (off + record > size) return -1;
            uint8_t *rec = d + off;
            swap16(rec);
            for (int w = 2; w < record; w += 2) {
                const bool single_bytes = w == 4 && (t == 4 || t == 9 || t == 14);
                // Projectiles swap only the words at 2 and 6.
                if (single_bytes || (t == 14 && w != 2 && w != 6)) continue;
                swap16(rec + w);
            }
        }
    }
    for (int m = 0; m < maps; ++m) {
        const uint8_t *desc = d + RQZ_DUNGEON_HEADER_SIZE + m * RQZ_DUNGEON_MAP_DESCRIPTOR_SIZE;
        const uint16_t shape = gk_le16(desc + 8);
        const int64_t w = ((shape >> 6) & 31) + 1, h = ((shape >> 11) & 31) + 1;
        const int64_t lists =
            (desc[10] & 15) + (desc[10] >> 4) + (desc[11] & 15) + (desc[11] >> 4) + (desc[12] >> 4);
        if (square_start + gk_le16(desc) + w * h + lists > size) return -1;
    }
    return 0;
}

// The wide layout has 6-byte descriptors from byte 4, with width, height and a 32-bit offset, and
// two bytes a square. Reading stops at the first descriptor that would pass the end, and map_count
// covers only those read.
int parse_wide(RqzV1Dungeon *dg, const uint8_t *d, int64_t size) {
    int maps = gk_le16(d);
    if (maps > RQZ_DUNGEON_MAX_MAPS) maps = RQZ_DUNGEON_MAX_MAPS;
    int count = 0;
    for (int m = 0; m < maps && 4 + 6 * (int64_t)(m + 1) <= size; ++m) {
        const uint8_t *desc = d + 4 + 6 * m;
        const int64_t w = desc[0], h = desc[1], at = gk_le32(desc + 2);
        if (at > size || at + 2 * w * h > size) return -2;
        dg->width[m] = (int32_t)w;
        dg->height[m] = (int32_t)h;
        dg->square_offset[m] = (int32_t)at;
        ++count;
    }
    dg->map_count = count;
    dg->layout = RQZ_DUNGEON_LAYOUT_WIDE;
    return 0;
}

// Fills the record from little-endian data in the byte layout. byte_layout_fits must have passed
// first, since the header and descriptors are read here without a check. On -2 the fields are
// partly filled and rqz_v1_dungeon_load clears them.
int parse_bytes(RqzV1Dungeon *dg, const uint8_t *d, int64_t size) {
    const int maps = d[4];
    dg->ornament_seed = gk_le16(d);
    dg->party_start = gk_le16(d + 8);
    dg->first_thing_count = gk_le16(d + 10);
    dg->text_word_count = gk_le16(d + 6);
    int64_t columns = 0;
    for (int m = 0; m < maps; ++m) {
        const uint8_t *desc = d + RQZ_DUNGEON_HEADER_SIZE + m * RQZ_DUNGEON_MAP_DESCRIPTOR_SIZE;
        const uint16_t shape = gk_le16(desc + 8);
        // One word packs depth in bits 0 to 5, width less one in bits 6 to 10 and height less one
        // in bits 11 to 15: 0x4A43 is depth 3, width 10 and height 10.
        dg->depth[m] = shape & 63;
        dg->width[m] = ((shape >> 6) & 31) + 1;
        dg->height[m] = ((shape >> 11) & 31) + 1;
        dg->origin_x[m] = desc[6];
        dg->origin_y[m] = desc[7];
        dg->wall_ornament_count[m] = desc[10] & 15;
        dg->random_wall_ornament_count[m] = desc[10] >> 4;
        dg->creature_type_count[m] = desc[12] >> 4;
        dg->level_graphics[m] = desc[13] >> 4;
        dg->level_multiplier[m] = desc[13] >> 4;
        dg->floor_set[m] = desc[14] & 15;
        dg->wall_set[m] = desc[14] >> 4;
        dg->door_set0[m] = desc[15] & 15;
        dg->door_set1[m] = desc[15] >> 4;
        columns += dg->width[m];
    }
    // The sections follow one another: descriptors, a word per column, first things, text words,
    // thing records by type, then squares. An error in one size shifts all those after it.
    const int64_t first = RQZ_DUNGEON_HEADER_SIZE + 16 * (int64_t)maps + 2 * columns;
    const int64_t text = first + 2 * (int64_t)dg->first_thing_count;
    const int64_t things = text + 2 * (int64_t)dg->text_word_count;
    int64_t at = things;
    for (int t = 0; t < 16; ++t) {
        dg->thing_count[t] = gk_le16(d + 12 + 2 * t);
        dg->thing_offset[t] = (int32_t)at;
        at += (int64_t)dg->thing_count[t] * rqz_v1_thing_record_size(t);
    }
    if (text > size || things > size || at >= size) return -2;
    for (int m = 0; m < maps; ++m) {
        const uint8_t *desc = d + RQZ_DUNGEON_HEADER_SIZE + m * RQZ_DUNGEON_MAP_DESCRIPTOR_SIZE;
        // Descriptor offsets count from the start of the square data; square_offset counts from
        // the start of the buffer.
        const int64_t block = at + gk_le16(desc), area = (int64_t)dg->width[m] * dg->height[m];
        if (block > size || area > size || block + area > size) return -2;
        dg->square_offset[m] = (int32_t)block;
    }
    dg->map_count = maps;
    dg->first_thing_offset = (int32_t)first;
    dg->text_offset = (uint32_t)text;
    dg->square_data_start = (uint32_t)at;
    dg->layout = RQZ_DUNGEON_LAYOUT_BYTES;
    return 0;
}

// Chooses the layout: whatever fails this test is parsed as wide.
bool byte_layout_fits(const uint8_t *d, int64_t size) {
    return size >= RQZ_DUNGEON_HEADER_SIZE && d[4] >= 1 && d[4] <= RQZ_DUNGEON_MAX_MAPS &&
           RQZ_DUNGEON_HEADER_SIZE + (int64_t)d[4] * RQZ_DUNGEON_MAP_DESCRIPTOR_SIZE <= size;
}

}  // namespace

// Takes plain or compressed bytes and works on its own buffer, so the caller keeps its input. The
// record is zeroed without freeing, so one already loaded must go through rqz_v1_dungeon_free
// first. Returns 0, -1 for input or memory it cannot use, or -2 when the contents would pass the
// end.
int rqz_v1_dungeon_load(RqzV1Dungeon *dungeon, const uint8_t *bytes, size_t size) {
    if (!dungeon) return -1;
    // Zeroed before any refusal, so a refused record never holds a stale
    // pointer for its owner to free.
    std::memset(dungeon, 0, sizeof *dungeon);
    if (!bytes || size < 4) return -1;
    uint8_t *data = nullptr;
    int64_t data_size = 0;
    const bool little_magic = size >= 8 && bytes[0] == 0x04 && bytes[1] == 0x81;
    const bool big_magic = size >= 8 && bytes[0] == 0x81 && bytes[1] == 0x04;
    // The order of the two magic bytes tells the byte order of the whole file. Bytes 2 to 5 hold
    // the expanded size and the compressed stream starts at byte 8.
    if (little_magic || big_magic) {
        const uint32_t expanded = big_magic ? gk_be32(bytes + 2) : gk_le32(bytes + 2);
        if (expanded < 1 || expanded > (uint32_t)RQZ_DUNGEON_MAX_FILE) return -1;
        data = static_cast<uint8_t *>(std::calloc(expanded, 1));
        if (!data) return -1;
        if (!hmx_decompress_dungeon(bytes + 8, (long)(size - 8), data, (long)expanded)) {
            std::free(data);
            return -1;
        }
        data_size = expanded;
        if ((big_magic && big_endian_to_little(data, data_size) != 0) ||
            (little_magic && data_size <= 3)) {
            std::free(data);
            return -1;
        }
    } else {
        if (size > (size_t)RQZ_DUNGEON_MAX_FILE) return -1;
        data = static_cast<uint8_t *>(std::malloc(size));
        if (!data) return -1;
        std::memcpy(data, bytes, size);
        data_size = (int64_t)size;
    }
    const int rc = byte_layout_fits(data, data_size) ? parse_bytes(dungeon, data, data_size)
                                                     : parse_wide(dungeon, data, data_size);
    if (rc != 0) {
        // The buffer is not yet stored in the record, so freeing the local pointer is enough; the
        // clearing drops fields the parser has already set.
        std::free(data);
        std::memset(dungeon, 0, sizeof *dungeon);
        return rc;
    }
    dungeon->data = data;
    dungeon->data_size = (int32_t)data_size;
    return 0;
}

// Accepts just the byte layout; a wide dungeon that loaded well is released and gives -2.
int rqz_v1_dungeon_load_source_bytes(RqzV1Dungeon *dungeon, const uint8_t *bytes, size_t size) {
    const int rc = rqz_v1_dungeon_load(dungeon, bytes, size);
    if (rc != 0) {
        rqz_v1_dungeon_free(dungeon);
        return rc;
    }
    if (dungeon->layout != RQZ_DUNGEON_LAYOUT_BYTES) {
        rqz_v1_dungeon_free(dungeon);
        std::memset(dungeon, 0, sizeof *dungeon);
        return -2;
    }
    return 0;
}

int rqz_v1_dungeon_load_from_file(RqzV1Dungeon *dungeon, const char *path) {
    if (!dungeon) return -1;
    std::memset(dungeon, 0, sizeof *dungeon);
    if (!path || !path[0]) return -1;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (std::strstr(path, "::")) {
        if (asset_read_virtual_path_alloc(path, &bytes, &size) != 1) {
            std::free(bytes);
            return -1;
        }
    } else {
        // A player's path may name a FIFO or a device: only a regular file
        // of a plausible size is read.
        if (asset_read_regular_file(path, 1, (size_t)RQZ_DUNGEON_MAX_FILE, &bytes, &size) != 1)
            return -1;
    }
    int rc = -1;
    if (size >= 1 && size <= (size_t)RQZ_DUNGEON_MAX_FILE)
        rc = rqz_v1_dungeon_load_source_bytes(dungeon, bytes, size);
    std::free(bytes);
    if (rc != 0) std::memset(dungeon, 0, sizeof *dungeon);
    return rc;
}

// Releases the buffer but not the record itself. The nulled pointer and zero map_count make a
// second call harmless and turn later square reads into -1.
void rqz_v1_dungeon_free(RqzV1Dungeon *dungeon) {
    if (!dungeon) return;
    std::free(dungeon->data);
    dungeon->data = nullptr;
    dungeon->data_size = 0;
    dungeon->map_count = 0;
}

// The dungeon that was current loses its data, unless it is passed again, which only resets the
// level to 0. With null the current one is freed and the level stays.
void rqz_v1_dungeon_set_current(RqzV1Dungeon *dungeon) {
    if (dungeon != s_current_dungeon) {
        rqz_v1_dungeon_free(s_current_dungeon);
        s_current_dungeon = nullptr;
    }
    if (dungeon) {
        s_current_dungeon = dungeon;
        s_current_level = 0;
    }
}

const RqzV1Dungeon *rqz_v1_dungeon_get_current() { return s_current_dungeon; }
RqzV1Dungeon *rqz_v1_dungeon_get_current_mutable() { return s_current_dungeon; }

void rqz_v1_dungeon_unload() {
    rqz_v1_dungeon_free(s_current_dungeon);
    s_current_dungeon = nullptr;
    s_current_level = 0;
}

int rqz_v1_dungeon_set_current_level(int map) {
    s_current_level = map;
    return map;
}

int rqz_v1_dungeon_get_current_level() { return s_current_level; }

// Bits 0 to 4 are x, 5 to 9 y and 10 to 11 the facing: 0x0443 gives x 3, y 2, facing 1. The
// outputs are written even when the result is 0 because the position lies outside map 0.
int rqz_v1_dungeon_initial_party_pose_pc34(const RqzV1Dungeon *dungeon, int *map, int *x, int *y,
                                           int *facing) {
    if (!dungeon || !dungeon->data || dungeon->layout != RQZ_DUNGEON_LAYOUT_BYTES ||
        dungeon->map_count < 1 || !map || !x || !y || !facing) {
        return 0;
    }
    *map = 0;
    *x = dungeon->party_start & 31;
    *y = (dungeon->party_start >> 5) & 31;
    *facing = (dungeon->party_start >> 10) & 3;
    return *x < dungeon->width[0] && *y < dungeon->height[0] ? 1 : 0;
}

int rqz_v1_dungeon_get_raw_square(const RqzV1Dungeon *dungeon, int map, int x, int y) {
    if (!dungeon || !dungeon->data || map < 0 || map >= dungeon->map_count ||
        map >= RQZ_DUNGEON_MAX_MAPS || x < 0 || y < 0 || x >= dungeon->width[map] ||
        y >= dungeon->height[map]) {
        return -1;
    }
    // Squares run down each column in turn: with height 10, x 2 and y 3 give index 23, which is
    // byte 23 of the map's block, or byte 46 in the wide layout.
    const int64_t index = (int64_t)x * dungeon->height[map] + y;
    if (dungeon->layout == RQZ_DUNGEON_LAYOUT_WIDE) {
        const int64_t at = dungeon->square_offset[map] + 2 * index;
        return at >= 0 && at + 2 <= dungeon->data_size ? gk_le16(dungeon->data + at) : -1;
    }
    const int64_t at = dungeon->square_offset[map] + index;
    return at >= 0 && at < dungeon->data_size ? dungeon->data[at] : -1;
}

void rqz_v1_dungeon_decode_square(int value, RqzV1DecodedSquare *out) {
    if (!out) return;
    out->element = value & 31;
    out->element_copy = out->element;
    out->first_thing = (value >> 5) & 0x3FF;
    out->has_things = (value >> 4) & 1;
}

int rqz_v1_dungeon_decode_tile(const RqzV1Dungeon *dungeon, int map, int x, int y,
                               RqzV1DecodedSquare *out) {
    const int value = rqz_v1_dungeon_get_raw_square(dungeon, map, x, y);
    // A value of -1 has to stop here: decoded, its set bits would look like element 31 with
    // things.
    if (value < 0 || !out) return -1;
    rqz_v1_dungeon_decode_square(value, out);
    return 0;
}

const char *rqz_v1_dungeon_source_evidence() {
    return "dungeon bank initialisation and dungeon load; extended-pool lookup; the shared dungeon "
           "format and its "
           "first-thing lookup; title B's extended thing type and custom backgrounds";
}
