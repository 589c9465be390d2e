// Title D's dungeon maps and thing data read from the Track 02 user-data
// stream. Every range is checked against the stream before it is read.
#include "veskar/formats/veskar_v1_track02_dungeon.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "veskar/formats/veskar_v1_track02_items.h"

namespace {

// This table and the ones below are indexed from zero, while the full loader numbers dungeons from
// 1 and passes dungeon - 1.
const uint8_t kLevelCounts[VESKAR_DUNGEON_COUNT] = {4, 8, 5, 6, 3, 4, 4};
const uint16_t kTextWords[VESKAR_DUNGEON_COUNT] = {316, 208, 224, 232, 224, 217, 232};
// Types below this number sit in the first record region, the rest in the
// second one.
const uint8_t kFirstRegionTypes[VESKAR_DUNGEON_COUNT] = {4, 3, 3, 3, 1, 4, 3};

// Offsets are in bytes and relative to table_base. These rows serve variants 2 and 3.
const VeskarV1Track02QuestBlockOffsets kUs[VESKAR_DUNGEON_COUNT] = {
    {172273, 172759, 174129, 175375, 178176, 182744},
    {434995, 435689, 437157, 438321, 440320, 446156},
    {698812, 699261, 700469, 701641, 702464, 707784},
    {959259, 959656, 960860, 961998, 964608, 971308},
    {1223484, 1223861, 1225263, 1226461, 1226752, 1233158},
    {1482804, 1483296, 1485036, 1486316, 1488896, 1493124},
    {1746993, 1747436, 1749061, 1750205, 1751040, 1756174},
};
// The last column is zero because no text is read for variant 1.
const VeskarV1Track02QuestBlockOffsets kJapanese[VESKAR_DUNGEON_COUNT] = {
    {170269, 170755, 172125, 173371, 176128, 0},
    {433488, 434182, 435650, 436814, 438272, 0},
    {696929, 697378, 698586, 699758, 700416, 0},
    {957255, 957652, 958856, 959994, 962560, 0},
    {1221579, 1221956, 1223358, 1224556, 1224704, 0},
    {1480800, 1481292, 1483032, 1484312, 1486848, 0},
    {1744963, 1745406, 1747031, 1748175, 1748992, 0},
};

// Variants 2 and 3 share one offset table and differ only in this base: an offset of 172273 is
// read at 633073 for variant 2 and at 172273 for variant 3.
uint64_t table_base(int variant) { return variant == 3 ? 0 : 460800; }

// Comparing size with the bytes left, instead of adding at and size, means the test cannot wrap.
// With length 100 and at 90, up to 10 bytes fit, and an empty range at the very end passes.
bool fits(uint64_t length, uint64_t at, uint64_t size) { return at <= length && size <= length - at; }

// Types 11 to 13 take up no space in the record regions, and the full load fails if a chain refers
// to one.
bool type_has_records(int type) { return type < 11 || type > 13; }

}  // namespace

int veskar_v1_track02_dungeon_map_count(int dungeon_index) {
    return dungeon_index >= 0 && dungeon_index < VESKAR_DUNGEON_COUNT ? kLevelCounts[dungeon_index] : 0;
}

// The result counts 16-bit words, so the text takes twice as many bytes in the stream.
int veskar_v1_track02_dungeon_text_data_size(int dungeon_index) {
    return dungeon_index >= 0 && dungeon_index < VESKAR_DUNGEON_COUNT ? kTextWords[dungeon_index] : 0;
}

// Returns 0 and leaves the output alone for an unknown variant or dungeon.
int veskar_v1_track02_dungeon_map_quest_block_offsets_for_variant(int variant, int dungeon_index,
                                                                  VeskarV1Track02QuestBlockOffsets *out) {
    if (!out || dungeon_index < 0 || dungeon_index >= VESKAR_DUNGEON_COUNT || variant < 1 || variant > 3) return 0;
    *out = variant == 1 ? kJapanese[dungeon_index] : kUs[dungeon_index];
    return 1;
}

int veskar_v1_track02_dungeon_map_quest_block_offsets(int dungeon_index, VeskarV1Track02QuestBlockOffsets *out) {
    return veskar_v1_track02_dungeon_map_quest_block_offsets_for_variant(2, dungeon_index, out);
}

// Returns 1 on success and 0 on failure. The map is cleared early and filled as reading goes on,
// so after a failure it may hold part of a dungeon and must not be used.
int veskar_v1_track02_dungeon_map_load_for_variant(const uint8_t *stream, uint64_t length, int variant,
                                                   int dungeon_index, VeskarV1Track02DungeonMap *out) {
    if (!stream || !out || dungeon_index < 0 || dungeon_index >= VESKAR_DUNGEON_COUNT) return 0;
    std::memset(out, 0, sizeof *out);
    const int n = kLevelCounts[dungeon_index];
    out->dungeon_index = (uint8_t)dungeon_index;
    out->level_count = (uint8_t)n;
    VeskarV1Track02QuestBlockOffsets offsets;
    if (!veskar_v1_track02_dungeon_map_quest_block_offsets_for_variant(variant, dungeon_index, &offsets)) return 0;
    const uint64_t base = table_base(variant);
    const uint64_t h = base + offsets.map_header;
    // The header is nine arrays of one byte per level followed by sixteen 16-bit type counts,
    // which makes 68 bytes for four levels.
    if (!fits(length, h, 9u * n + 32)) return 0;
    const uint8_t *header = stream + h;
    // The bytes lie array by array, not level by level. With four levels, array 1 of level 2 is
    // byte 6.
    for (int array = 0; array < 9; ++array)
        for (int level = 0; level < n; ++level) out->levels[level].header[array] = header[array * n + level];
    for (int type = 0; type < 16; ++type) out->type_counts[type] = gk_le16(header + 9 * n + 2 * type);

    uint64_t at = h + 9u * n + 32;
    for (int level = 0; level < n; ++level, at += 2) {
        if (!fits(length, at, 2)) return 0;
        out->levels[level].extra[0] = stream[at];
        out->levels[level].extra[1] = stream[at + 1];
    }
    if (!fits(length, at, 4u * n)) return 0;
    for (int level = 0; level < n; ++level) {
        // The first words of all levels come before the second words, so the second group starts 2
        // * n bytes later.
        out->level_word_a[level] = gk_le16(stream + at + 2 * level);
        out->level_word_b[level] = gk_le16(stream + at + 2 * n + 2 * level);
    }
    at += 4u * n;
    uint32_t c = 0;
    // The number of extra words is the sum of the raw first header bytes, without the 1 that is
    // added for the width below. Levels with 10, 15, 20 and 5 give 50 words. The limit check must
    // come before the copy, which fills a fixed array.
    for (int level = 0; level < n; ++level) c += out->levels[level].header[0];
    if (c > VESKAR_DUNGEON_EXTRA_WORDS_MAX) return 0;
    if (!fits(length, at, 2u * c + 4 + 12)) return 0;
    for (uint32_t k = 0; k < c; ++k) out->extra_words[k] = gk_le16(stream + at + 2 * k);
    out->extra_word_count = (uint16_t)c;
    at += 2u * c + 4;
    std::memcpy(out->tail_bytes, stream + at, 8);
    out->tail_word = gk_le32(stream + at + 8);
    out->header_end = at + 12;

    const uint64_t squares = base + offsets.squares;
    // The comparison keeps the unsigned subtraction from wrapping when the squares begin before
    // the header's end; the gap is then 0.
    out->gap_to_squares = squares > out->header_end ? squares - out->header_end : 0;
    if (squares >= length) return 0;
    at = squares;
    for (int level = 0; level < n; ++level) {
        VeskarV1Track02MapLevel &l = out->levels[level];
        // The first two header bytes hold the last column and row, not the sizes, so a value equal
        // to the maximum side would already be one too many for the squares array.
        if (l.header[0] >= VESKAR_DUNGEON_SIDE_MAX || l.header[1] >= VESKAR_DUNGEON_SIDE_MAX) return 0;
        const uint32_t width = l.header[0] + 1u, height = l.header[1] + 1u;
        if (!fits(length, at, (uint64_t)width * height)) return 0;
        // Squares are stored column by column. In a level 3 wide and 5 high, column 2 row 1 is
        // byte 11. The reading position runs on from one level to the next without padding.
        for (uint32_t x = 0; x < width; ++x, at += height) std::memcpy(l.squares[x], stream + at, height);
    }
    return 1;
}

int veskar_v1_track02_dungeon_map_load(const uint8_t *stream, uint64_t length, int dungeon_index,
                                       VeskarV1Track02DungeonMap *out) {
    return veskar_v1_track02_dungeon_map_load_for_variant(stream, length, 2, dungeon_index, out);
}

// Bit 0x10 marks a square that has an entry in the ground reference list.
// build_gref_position_table tests the same bit, and the two must agree or the full load fails.
uint32_t veskar_v1_track02_compute_ground_ref_count(const uint8_t *square_bytes, uint64_t count) {
    if (!square_bytes) return 0;
    uint32_t n = 0;
    for (uint64_t i = 0; i < count; ++i) n += (square_bytes[i] & 0x10) ? 1 : 0;
    return n;
}

namespace {

// Copies every record type of [first, last) that has records, one type
// after the other from `at`.
bool copy_region(const uint8_t *stream, uint64_t length, uint64_t at, int first, int last,
                 VeskarV1Track02ThingData *out) {
    for (int type = first; type < last; ++type) {
        // A skipped type moves the position by nothing, so the next type's records follow
        // directly.
        if (!type_has_records(type) || out->type_counts[type] == 0) continue;
        const uint64_t bytes = (uint64_t)out->type_counts[type] * veskar_v1_track02_thing_record_size(type);
        // The size is held against both the destination's fixed capacity and the stream before the
        // copy.
        if (bytes > VESKAR_DUNGEON_TYPE_BYTES_MAX || !fits(length, at, bytes)) return false;
        std::memcpy(out->records[type], stream + at, bytes);
        at += bytes;
    }
    return true;
}

}  // namespace

// The type counts and the ground reference count come from the map load, so that must run first. A
// wrong count for one type would shift the records of the later types in its region.
int veskar_v1_track02_thing_data_load_for_variant(const uint8_t *stream, uint64_t length, int variant,
                                                  int dungeon_index, const uint16_t type_counts[16],
                                                  uint32_t ground_ref_count, VeskarV1Track02ThingData *out) {
    if (!stream || !out || !type_counts || ground_ref_count > VESKAR_DUNGEON_GROUND_REFS_MAX || dungeon_index < 0 ||
        dungeon_index >= VESKAR_DUNGEON_COUNT)
        return 0;
    std::memset(out, 0, sizeof *out);
    out->ground_ref_count = (uint16_t)ground_ref_count;
    std::memcpy(out->type_counts, type_counts, sizeof out->type_counts);
    VeskarV1Track02QuestBlockOffsets offsets;
    if (!veskar_v1_track02_dungeon_map_quest_block_offsets_for_variant(variant, dungeon_index, &offsets)) return 0;
    const uint64_t base = table_base(variant);

    const uint64_t refs = base + offsets.ground_refs;
    if (!fits(length, refs, 2u * ground_ref_count)) return 0;
    for (uint32_t k = 0; k < ground_ref_count; ++k) out->ground_refs[k] = gk_le16(stream + refs + 2 * k);

    const int split = kFirstRegionTypes[dungeon_index];
    // The split type opens the second region. With a split of 3, types 0 to 2 are read from the
    // first region and 3 to 15 from the second.
    if (!copy_region(stream, length, base + offsets.first_region, 0, split, out)) return 0;
    if (!copy_region(stream, length, base + offsets.second_region, split, 16, out)) return 0;

    // Without text the load still succeeds, with a text word count of 0.
    if (variant != 1 && offsets.text_words != 0) {
        const uint32_t words = kTextWords[dungeon_index];
        const uint64_t text = base + offsets.text_words;
        if (words > VESKAR_DUNGEON_TEXT_WORDS_MAX || !fits(length, text, 2u * words)) return 0;
        for (uint32_t k = 0; k < words; ++k) out->text_words[k] = gk_le16(stream + text + 2 * k);
        out->text_word_count = (uint16_t)words;
    }
    return 1;
}

int veskar_v1_track02_thing_data_load(const uint8_t *stream, uint64_t length, int dungeon_index,
                                      const uint16_t type_counts[16], uint32_t ground_ref_count,
                                      VeskarV1Track02ThingData *out) {
    return veskar_v1_track02_thing_data_load_for_variant(stream, length, 2, dungeon_index, type_counts,
                                                         ground_ref_count, out);
}

// Lists the marked squares by level, then column, then row. The loader pairs entry k with ground
// reference k, so changing the loop order would attach chains to the wrong squares.
int build_gref_position_table(const VeskarV1Track02DungeonMap *map,
                                                VeskarV1Track02GroundRefPosition *out, uint32_t capacity) {
    // A null output is accepted with capacity 0; the result is then 0 if no square is marked and
    // -1 otherwise.
    if (!map || (!out && capacity > 0)) return -1;
    uint32_t count = 0;
    const int max_levels = VESKAR_DUNGEON_LEVELS_MAX;
    const uint32_t max_side = VESKAR_DUNGEON_SIDE_MAX;
    const int levels = map->level_count < max_levels ? map->level_count : max_levels;
    for (int level = 0; level < levels; ++level) {
        const VeskarV1Track02MapLevel &l = map->levels[level];
        // The clamp keeps the loops inside the squares array even for a map whose header bytes are
        // too large.
        const uint32_t width = l.header[0] < max_side ? l.header[0] + 1u : max_side;
        const uint32_t height = l.header[1] < max_side ? l.header[1] + 1u : max_side;
        for (uint32_t x = 0; x < width; ++x) {
            for (uint32_t y = 0; y < height; ++y) {
                if (!(l.squares[x][y] & 0x10)) continue;
                // Running out of room is an error and not a shorter list, because a cut list could
                // no longer be paired with the references.
                if (count >= capacity) return -1;
                out[count++] = {(uint32_t)level, x, y};
            }
        }
    }
    return (int)count;
}
