// Title D's dungeon maps and thing data read from a Track 02 user-data
// stream: the quest-block tables, the header layout, x-major squares, the
// split of record types over two regions, and every range refusal.
#include "veskar/formats/veskar_v1_track02_dungeon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "veskar/formats/veskar_v1_track02_items.h"

namespace {

// A dungeon laid out at its quest-block offsets: level sizes, the square
// byte pattern, type counts and records with recognisable bytes.
struct DungeonFixture {
    // Set the variant, dungeon, sizes and type counts first, then call build(), which derives the
    // stream and the two offsets from them. Tests that damage the stream use header_at and
    // squares_at, so they do it after build().
    int variant = 2;
    int dungeon = 0;
    std::vector<uint8_t> width_minus_1, height_minus_1;
    uint16_t type_counts[16] = {};
    std::vector<uint8_t> stream;
    uint64_t header_at = 0, squares_at = 0;

    // Quest-block offsets count from byte 460800 (225 sectors of 2048 bytes) in variants 1 and 2,
    // and from the start of the stream in variant 3.
    uint64_t base() const { return variant == 3 ? 0 : 460800; }

    void build() {
        VeskarV1Track02QuestBlockOffsets o;
        ASSERT_EQ(veskar_v1_track02_dungeon_map_quest_block_offsets_for_variant(variant, dungeon, &o), 1);
        const int n = veskar_v1_track02_dungeon_map_count(dungeon);
        // The stream gets its full size here, before any pointer into it is taken; a later resize
        // could move the buffer and leave h, p and s dangling. Bytes that are not written below
        // stay zero, which the tests use to spot reads past an end.
        stream.assign(base() + o.second_region + 200000, 0);
        header_at = base() + o.map_header;
        squares_at = base() + o.squares;
        uint8_t *h = stream.data() + header_at;
        // Sum of the stored width - 1 values, which is also the number of extra words further down
        // the header. For the 4-level fixture it is 3 + 4 + 5 + 6 = 18.
        uint32_t c = 0;
        for (int l = 0; l < n; ++l) {
            h[l] = width_minus_1[l];
            h[n + l] = height_minus_1[l];
            // The header opens with nine arrays of n bytes, one entry per level, not with one
            // record per level. The high nibble names the array and the low one the level, so
            // array 8 of level 3 holds 0x83.
            for (int a = 2; a < 9; ++a) h[a * n + l] = (uint8_t)(a * 16 + l);
            c += width_minus_1[l];
        }
        // Sixteen little-endian counts follow the nine arrays and take 32 bytes.
        for (int t = 0; t < 16; ++t) gk_put_le16(h + 9 * n + 2 * t, type_counts[t]);
        uint8_t *p = h + 9 * n + 32;
        for (int l = 0; l < n; ++l) p[2 * l] = (uint8_t)(0xE0 + l), p[2 * l + 1] = (uint8_t)(0xF0 + l);
        p += 2 * n;
        // Two separate word arrays, first all of a, then all of b. Their different bases, 0x100
        // and 0x200, expose a loader that interleaves them.
        for (int l = 0; l < n; ++l) gk_put_le16(p + 2 * l, (uint16_t)(0x100 + l));
        for (int l = 0; l < n; ++l) gk_put_le16(p + 2 * n + 2 * l, (uint16_t)(0x200 + l));
        p += 4 * n;
        for (uint32_t k = 0; k < c && k < 256; ++k) gk_put_le16(p + 2 * k, (uint16_t)(0x3000 + k));
        // Steps over the extra words and four more bytes, which stay zero, to reach the 8 tail
        // bytes and the 32-bit tail word.
        p += 2 * c + 4;
        for (int k = 0; k < 8; ++k) p[k] = (uint8_t)(0x50 + k);
        p[8] = 0x78, p[9] = 0x56, p[10] = 0x34, p[11] = 0x12;
        // Square byte: level in the high nibble of a pattern, bit 4 on the
        // diagonal only, so the ground references are easy to predict.
        uint8_t *s = stream.data() + squares_at;
        for (int l = 0; l < n; ++l) {
            const int w = width_minus_1[l] + 1, ht = height_minus_1[l] + 1;
            if (w > 32 || ht > 32) break;
            // Squares are stored column by column at the level's real size, with no padding
            // between columns or levels. The four levels of dungeon 0 take 24 + 35 + 48 + 63 = 170
            // bytes.
            for (int x = 0; x < w; ++x)
                for (int y = 0; y < ht; ++y) *s++ = square(l, x, y);
        }
        uint64_t at = base() + o.first_region;
        // For each dungeon, the first record type that lives in the second region. Dungeon 0 keeps
        // types 0 to 3 in the first region, dungeon 4 only type 0. Within a region the types
        // follow each other without gaps.
        const int split[7] = {4, 3, 3, 3, 1, 4, 3};
        for (int t = 0; t < 16; ++t) {
            if (t == split[dungeon]) at = base() + o.second_region;
            // Types 11 to 13 take no space, whatever their counts say.
            if (t >= 11 && t <= 13) continue;
            const uint32_t bytes = type_counts[t] * veskar_v1_track02_thing_record_size(t);
            // Each byte names its type in the high nibble and its place modulo 16 in the low one,
            // so a wrong start or length shows up in the first or last byte of a type.
            for (uint32_t k = 0; k < bytes && at + k < stream.size(); ++k) stream[at + k] = (uint8_t)(t * 16 + k % 16);
            at += bytes;
        }
        uint64_t refs = base() + o.ground_refs;
        for (uint32_t k = 0; k < 64; ++k) gk_put_le16(stream.data() + refs + 2 * k, (uint16_t)(0x0400 + k));
        // A text offset of 0 means that the variant keeps no text words in the quest block.
        if (o.text_words)
            for (int k = 0; k < veskar_v1_track02_dungeon_text_data_size(dungeon); ++k)
                gk_put_le16(stream.data() + base() + o.text_words + 2 * k, (uint16_t)(0x7000 + k));
    }

    // The mask 0xE7 clears bits 3 and 4, so bit 4 comes from the diagonal alone. Level 1 at (2, 2)
    // gives 5 | 0x10 = 0x15; level 3 at (6, 8) sums to 0x11 and is stored as 0x01.
    static uint8_t square(int l, int x, int y) { return (uint8_t)((x == y ? 0x10 : 0) | ((l + x + y) & 0xE7)); }
};

DungeonFixture small(int variant, int dungeon) {
    DungeonFixture f;
    f.variant = variant;
    f.dungeon = dungeon;
    const int n = veskar_v1_track02_dungeon_map_count(dungeon);
    // Level 0 is 4 by 6 squares and each next level is one larger both ways. Width and height
    // differ everywhere, so swapped axes cannot pass.
    for (int l = 0; l < n; ++l) f.width_minus_1.push_back((uint8_t)(3 + l)), f.height_minus_1.push_back((uint8_t)(5 + l));
    // The used types fall on both sides of the region split for dungeon 0 (split at type 4) and
    // dungeon 4 (split at type 1). The unset counts between them check that empty types take no
    // room.
    f.type_counts[0] = 2;
    f.type_counts[3] = 3;
    f.type_counts[4] = 1;
    f.type_counts[5] = 4;
    f.type_counts[15] = 2;
    return f;
}

}  // namespace

TEST(VeskarDungeonData, TablesByDungeonAndVariant) {
    const int levels[7] = {4, 8, 5, 6, 3, 4, 4};
    for (int d = 0; d < 7; ++d) EXPECT_EQ(veskar_v1_track02_dungeon_map_count(d), levels[d]);
    EXPECT_EQ(veskar_v1_track02_dungeon_map_count(7), 0);
    EXPECT_EQ(veskar_v1_track02_dungeon_map_count(-1), 0);
    EXPECT_EQ(veskar_v1_track02_dungeon_text_data_size(0), 316);
    EXPECT_EQ(veskar_v1_track02_dungeon_text_data_size(5), 217);
    EXPECT_EQ(veskar_v1_track02_dungeon_text_data_size(7), 0);
    VeskarV1Track02QuestBlockOffsets o;
    ASSERT_EQ(veskar_v1_track02_dungeon_map_quest_block_offsets(6, &o), 1);
    EXPECT_EQ(o.map_header, 1746993u);
    EXPECT_EQ(o.text_words, 1756174u);
    ASSERT_EQ(veskar_v1_track02_dungeon_map_quest_block_offsets_for_variant(1, 1, &o), 1);
    EXPECT_EQ(o.squares, 434182u);
    EXPECT_EQ(o.text_words, 0u);
    ASSERT_EQ(veskar_v1_track02_dungeon_map_quest_block_offsets_for_variant(3, 0, &o), 1);
    EXPECT_EQ(o.first_region, 175375u);
    // The second region begins 16 sectors into the quest block on both discs.
    for (int variant : {1, 2})
        for (int d = 0; d < 7; ++d) {
            ASSERT_EQ(veskar_v1_track02_dungeon_map_quest_block_offsets_for_variant(variant, d, &o), 1);
            const uint32_t first_sector = variant == 1 ? 224 : 225;
            // Quest blocks are 128 sectors apart. For variant 2 and dungeon 0 the region starts at
            // sector 225 + 71 + 16 = 312, byte 638976, which is offset 178176 from 460800. The
            // base stays 460800 for variant 1 too, although its first sector is 224.
            EXPECT_EQ(460800u + o.second_region, (first_sector + 71 + 128 * d + 16) * 2048) << variant << " " << d;
        }
    // Variants run from 1 to 3 and dungeons from 0 to 6; anything outside, or a null output,
    // returns 0.
    EXPECT_EQ(veskar_v1_track02_dungeon_map_quest_block_offsets_for_variant(4, 0, &o), 0);
    EXPECT_EQ(veskar_v1_track02_dungeon_map_quest_block_offsets_for_variant(2, 7, &o), 0);
    EXPECT_EQ(veskar_v1_track02_dungeon_map_quest_block_offsets_for_variant(2, 0, nullptr), 0);
}

TEST(VeskarDungeonData, MapLoadsHeaderAndXMajorSquaresInEveryLayout) {
    for (int variant : {1, 2, 3}) {
        // Dungeon 0 has 4 levels and dungeon 1 has 8. The level count sets the stride of every
        // header array, so a fixed stride would fail one of them.
        for (int dungeon : {0, 1}) {
            SCOPED_TRACE(variant * 10 + dungeon);
            DungeonFixture f = small(variant, dungeon);
            f.build();
            // make_unique zero-fills the map, and the heap keeps this large struct off the stack.
            auto map = std::make_unique<VeskarV1Track02DungeonMap>();
            ASSERT_EQ(veskar_v1_track02_dungeon_map_load_for_variant(f.stream.data(), f.stream.size(), variant,
                                                                     dungeon, map.get()),
                      1);
            const int n = veskar_v1_track02_dungeon_map_count(dungeon);
            EXPECT_EQ(map->dungeon_index, dungeon);
            EXPECT_EQ(map->level_count, n);
            EXPECT_EQ(map->type_counts[3], 3);
            EXPECT_EQ(map->type_counts[15], 2);
            uint32_t c = 0;
            for (int l = 0; l < n; ++l) {
                const VeskarV1Track02MapLevel &level = map->levels[l];
                EXPECT_EQ(level.header[0], 3 + l);
                EXPECT_EQ(level.header[1], 5 + l);
                EXPECT_EQ(level.header[8], 8 * 16 + l);
                EXPECT_EQ(level.extra[0], 0xE0 + l);
                EXPECT_EQ(level.extra[1], 0xF0 + l);
                EXPECT_EQ(map->level_word_a[l], 0x100 + l);
                EXPECT_EQ(map->level_word_b[l], 0x200 + l);
                for (int x = 0; x <= level.header[0]; ++x)
                    for (int y = 0; y <= level.header[1]; ++y)
                        ASSERT_EQ(level.squares[x][y], DungeonFixture::square(l, x, y)) << l << " " << x << " " << y;
                // The column just past the level's width must stay zero: the loader places each
                // column by its x and does not let the packed bytes run on.
                EXPECT_EQ(level.squares[level.header[0] + 1][0], 0);
                c += level.header[0];
            }
            EXPECT_EQ(map->extra_word_count, c);
            EXPECT_EQ(map->extra_words[c - 1], 0x3000 + c - 1);
            EXPECT_EQ(map->tail_bytes[7], 0x57);
            EXPECT_EQ(map->tail_word, 0x12345678u);
            // The fixed parts add up to 9n + 32 + 2n + 4n + 4 + 8 + 4 = 15n + 48 bytes, plus two
            // for each extra word. With 4 levels and 18 extra words the header is 144 bytes long.
            EXPECT_EQ(map->header_end, f.header_at + 15u * n + 2 * c + 48);
            // The gap is reported as 0, not as a wrapped unsigned difference, when the squares do
            // not start after the header.
            EXPECT_EQ(map->gap_to_squares, f.squares_at > map->header_end ? f.squares_at - map->header_end : 0);
        }
    }
}

TEST(VeskarDungeonData, MapRefusals) {
    struct Case {
        const char *name;
        int dungeon;
        // A plain function pointer is enough here because the lambdas in the table capture
        // nothing.
        void (*spoil)(DungeonFixture &);
    };
    const Case cases[] = {
        // Dungeon 2 has eight levels, so its header holds nine 8-byte arrays.
        {"width-1 of 32 on the last level", 1,
         [](DungeonFixture &f) { f.stream[f.header_at + 7] = 32; }},
        {"height-1 of 32", 0, [](DungeonFixture &f) { f.stream[f.header_at + 4 + 2] = 32; }},
        {"extra words above 256", 1,
         [](DungeonFixture &f) {
             // Eight widths of 40 ask for 320 extra words. At the largest accepted value, 31,
             // eight levels need just 248, so passing 256 takes widths that are out of range as
             // well.
             for (int l = 0; l < 8; ++l) f.stream[f.header_at + l] = 40;
         }},
        {"squares cut one byte short", 0,
         [](DungeonFixture &f) {
             uint64_t total = 0;
             // The stored sizes are one less than the real ones, hence the + 1 on both sides. The
             // total is 170, and the stream is cut after 169 of those bytes.
             for (int l = 0; l < 4; ++l) total += (f.width_minus_1[l] + 1u) * (f.height_minus_1[l] + 1u);
             f.stream.resize(f.squares_at + total - 1);
         }},
        {"squares start at the stream's end", 0, [](DungeonFixture &f) { f.stream.resize(f.squares_at); }},
        {"header cut before the type counts end", 0,
         [](DungeonFixture &f) { f.stream.resize(f.header_at + 9 * 4 + 31); }},
        {"stream ends before the header", 0, [](DungeonFixture &f) { f.stream.resize(f.header_at); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DungeonFixture f = small(2, c.dungeon);
        f.build();
        auto map = std::make_unique<VeskarV1Track02DungeonMap>();
        // The untouched stream has to load first; the refusal below is then due to the damage done
        // in between.
        ASSERT_EQ(veskar_v1_track02_dungeon_map_load(f.stream.data(), f.stream.size(), c.dungeon, map.get()), 1);
        c.spoil(f);
        EXPECT_EQ(veskar_v1_track02_dungeon_map_load(f.stream.data(), f.stream.size(), c.dungeon, map.get()), 0);
    }
    DungeonFixture f = small(2, 0);
    f.build();
    auto map = std::make_unique<VeskarV1Track02DungeonMap>();
    // The wrong arguments are tried on an intact stream, so the arguments alone cause these
    // refusals.
    EXPECT_EQ(veskar_v1_track02_dungeon_map_load_for_variant(f.stream.data(), f.stream.size(), 0, 0, map.get()), 0);
    EXPECT_EQ(veskar_v1_track02_dungeon_map_load(f.stream.data(), f.stream.size(), 7, map.get()), 0);
    EXPECT_EQ(veskar_v1_track02_dungeon_map_load(nullptr, f.stream.size(), 0, map.get()), 0);
    EXPECT_EQ(veskar_v1_track02_dungeon_map_load(f.stream.data(), f.stream.size(), 0, nullptr), 0);
}

TEST(VeskarDungeonData, GroundReferencesCountAndPositions) {
    // A square counts when bit 4 (0x10) is set: 0x10, 0xFF and 0x90 do, 0x0F and 0xEF do not.
    const uint8_t bytes[5] = {0x10, 0x0F, 0xFF, 0xEF, 0x90};
    EXPECT_EQ(veskar_v1_track02_compute_ground_ref_count(bytes, 5), 3u);
    EXPECT_EQ(veskar_v1_track02_compute_ground_ref_count(bytes, 0), 0u);
    EXPECT_EQ(veskar_v1_track02_compute_ground_ref_count(nullptr, 5), 0u);

    DungeonFixture f = small(2, 0);
    f.build();
    auto map = std::make_unique<VeskarV1Track02DungeonMap>();
    ASSERT_EQ(veskar_v1_track02_dungeon_map_load(f.stream.data(), f.stream.size(), 0, map.get()), 1);
    // Squares with things lie on each level's diagonal: min(width, height)
    // of them, listed level by level, then by x.
    std::vector<VeskarV1Track02GroundRefPosition> table(64);
    // The levels are 4, 5, 6 and 7 squares wide and taller than that, so the diagonals give 22
    // entries. Entry 3 is the last of level 0, entry 4 the first of level 1 and entry 21 the last
    // of all, at (6, 6) on level 3.
    ASSERT_EQ(build_gref_position_table(map.get(), table.data(), 64), 4 + 5 + 6 + 7);
    EXPECT_EQ(table[0].level, 0u);
    EXPECT_EQ(table[3].x, 3u);
    EXPECT_EQ(table[4].level, 1u);
    EXPECT_EQ(table[4].x, 0u);
    EXPECT_EQ(table[21].level, 3u);
    EXPECT_EQ(table[21].y, 6u);
    // A table with 21 places for 22 entries is refused with -1; the list is not cut short.
    EXPECT_EQ(build_gref_position_table(map.get(), table.data(), 21), -1);
}

TEST(VeskarDungeonData, ThingDataSplitsTypesOverTwoRegions) {
    for (int variant : {1, 2, 3}) {
        // Type 3 lies in the first region for dungeon 0 and in the second for dungeon 4, so both
        // sides of the split table are exercised.
        for (int dungeon : {0, 4}) {
            SCOPED_TRACE(variant * 10 + dungeon);
            DungeonFixture f = small(variant, dungeon);
            f.build();
            auto data = std::make_unique<VeskarV1Track02ThingData>();
            ASSERT_EQ(veskar_v1_track02_thing_data_load_for_variant(f.stream.data(), f.stream.size(), variant,
                                                                    dungeon, f.type_counts, 10, data.get()),
                      1);
            EXPECT_EQ(data->ground_ref_count, 10);
            EXPECT_EQ(data->ground_refs[9], 0x0409);
            // The stream goes on with 0x040A here, so a zero shows that the loader stopped at the
            // 10 references it was asked for.
            EXPECT_EQ(data->ground_refs[10], 0);
            EXPECT_EQ(data->type_counts[5], 4);
            for (int t : {0, 3, 4, 5, 15}) {
                const int bytes = f.type_counts[t] * veskar_v1_track02_thing_record_size(t);
                EXPECT_EQ(data->records[t][0], t * 16) << t;
                // Three records of type 3 make 24 bytes, so the last one is 3 * 16 + 23 % 16 = 55.
                // The byte after it must still be zero, as the next type in the stream must not
                // leak in.
                EXPECT_EQ(data->records[t][bytes - 1], t * 16 + (bytes - 1) % 16) << t;
                EXPECT_EQ(data->records[t][bytes], 0) << t;
            }
            // Japanese discs carry no text words in the quest block.
            const int words = variant == 1 ? 0 : veskar_v1_track02_dungeon_text_data_size(dungeon);
            EXPECT_EQ(data->text_word_count, words);
            // Without this check a count of 0 would index text_words at -1.
            if (words) {
                EXPECT_EQ(data->text_words[words - 1], 0x7000 + words - 1);
            }
        }
    }
}

TEST(VeskarDungeonData, ThingDataRefusals) {
    DungeonFixture f = small(2, 0);
    f.build();
    auto data = std::make_unique<VeskarV1Track02ThingData>();
    VeskarV1Track02QuestBlockOffsets o;
    ASSERT_EQ(veskar_v1_track02_dungeon_map_quest_block_offsets(0, &o), 1);
    // The US text lies past the records: a stream that ends with them fails.
    const uint64_t records_end = 460800 + o.second_region + 40;
    EXPECT_EQ(veskar_v1_track02_thing_data_load(f.stream.data(), records_end, 0, f.type_counts, 10, data.get()), 0);
    uint16_t counts[16] = {};
    std::memcpy(counts, f.type_counts, sizeof counts);
    struct Case {
        const char *name;
        uint64_t length;
        uint32_t refs;
        uint16_t type;
        uint16_t count;
        int expect;
    };
    const Case cases[] = {
        {"whole stream", f.stream.size(), 10, 0, 2, 1},
        {"ground references above 2048", f.stream.size(), 2049, 0, 2, 0},
        {"ground references 2048", f.stream.size(), 2048, 0, 2, 1},
        {"type 3 of 1024 records is 8192 bytes", f.stream.size(), 10, 3, 1024, 1},
        {"type 3 of 1025 records passes 8192 bytes", f.stream.size(), 10, 3, 1025, 0},
        {"types 11-13 carry no records", f.stream.size(), 10, 12, 60000, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t k[16];
        std::memcpy(k, counts, sizeof k);
        // Each row changes one count in a fresh copy. Rows that give type 0 a count of 2 leave the
        // fixture as it was and test the other arguments. Larger counts read on into the
        // zero-filled rest of the stream, so the stream's length is not what refuses 1025 records.
        k[c.type] = c.count;
        EXPECT_EQ(veskar_v1_track02_thing_data_load(f.stream.data(), c.length, 0, k, c.refs, data.get()), c.expect);
    }
    // The Japanese stream has no text, so it may end right after the last
    // type's records (dungeon 1's second region: types 4, 5 and 15, 16 + 16 +
    // 8 bytes); one byte short fails.
    DungeonFixture j = small(1, 0);
    j.build();
    ASSERT_EQ(veskar_v1_track02_dungeon_map_quest_block_offsets_for_variant(1, 0, &o), 1);
    const uint64_t japanese_end = 460800 + o.second_region + 40;
    // No ground references are requested, so the end of the second region is the furthest byte
    // this load needs.
    EXPECT_EQ(veskar_v1_track02_thing_data_load_for_variant(j.stream.data(), japanese_end, 1, 0, counts, 0,
                                                            data.get()),
              1);
    EXPECT_EQ(veskar_v1_track02_thing_data_load_for_variant(j.stream.data(), japanese_end - 1, 1, 0, counts, 0,
                                                            data.get()),
              0);
    // A dungeon index of 7, a variant of 5 and missing type counts are refused even though the
    // stream is whole.
    EXPECT_EQ(veskar_v1_track02_thing_data_load(f.stream.data(), f.stream.size(), 7, counts, 0, data.get()), 0);
    EXPECT_EQ(veskar_v1_track02_thing_data_load_for_variant(f.stream.data(), f.stream.size(), 5, 0, counts, 0,
                                                            data.get()),
              0);
    EXPECT_EQ(veskar_v1_track02_thing_data_load(f.stream.data(), f.stream.size(), 0, nullptr, 0, data.get()), 0);
}
