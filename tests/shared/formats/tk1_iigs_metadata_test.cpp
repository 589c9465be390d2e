/*
 * Checks the reader that copies tables out of a program image into one metadata record, and the
 * creature palette computed from that record. Most tests patch bytes at fixed offsets in a valid
 * image and call the table parser directly, which leaves the digest check out of play. One test
 * goes through the full reader, where size and catalogue digest must both fit before a version is
 * reported. The palette test needs a parsed record first, since it combines several of the tables.
 */
#include "support/byte_builders.h"
#include "shared/formats/tk1_iigs_metadata.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "support/catalogue_digests.h"
#include "support/iigs_installation_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A program image of the 2.1 size whose tables pass every check.
Bytes valid_program() { return gktest::iigs_program(TK1_IIGS_PROGRAM_SIZE_21); }

// Passes version 21 straight in, so a patched image, whose digest no longer matches, still reaches
// the table checks.
std::unique_ptr<Tk1IigsMetadata> parse(const Bytes &program, int *ok) {
    auto m = std::make_unique<Tk1IigsMetadata>();
    *ok = tk1_iigs_metadata_parse_tables(program.data(), program.size(), 21, m.get());
    return m;
}

// Looks at the raw bytes of the record, so a value left in any table is noticed without naming its
// field.
bool all_zero(const Tk1IigsMetadata &m) {
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&m);
    for (size_t i = 0; i < sizeof m; ++i) {
        if (p[i]) return false;
    }
    return true;
}

TEST(IigsMetadata, CopiesTheRangesByteForByte) {
    Bytes program = valid_program();
    gktest::put_le16(program, 57615 + 2 * 16 * 2 + 2 * 5, 0x0ABC);  // palette 2, word 5
    // Bytes A0 to A7 lie in ascending order in the program. The record swaps the two groups of
    // four, so its first row starts with A4 and its second with A0.
    for (int i = 0; i < 8; ++i) program[52904 + i] = (uint8_t)(0xA0 + i);
    program[45796] = 0x77;                                    // last byte of table M
    // The last word of table L starts at the odd offset 55981, and its high byte lies at 55982.
    gktest::put_le16(program, 55982 - 1, 0xBEEF);                    // last word of table L
    int ok = 0;
    auto m = parse(program, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(m->version_code, 21u);
    // Read as bytes, because comparing the word as a number would give different answers on hosts
    // of different byte order.
    const uint8_t *word = reinterpret_cast<const uint8_t *>(&m->palettes[2][5]);
    EXPECT_EQ(word[0], 0xBC) << "words stay little-endian";
    EXPECT_EQ(word[1], 0x0A);
    EXPECT_EQ(m->paired_words[0][0], 0xA4) << "the later four bytes come first";
    EXPECT_EQ(m->paired_words[1][0], 0xA0);
    EXPECT_EQ(m->byte_table_m[10], 0x77);
    const uint8_t *last = reinterpret_cast<const uint8_t *>(&m->word_table_l[131]);
    EXPECT_EQ(last[0], 0xEF);
    EXPECT_EQ(last[1], 0xBE);
    EXPECT_EQ(m->identity_colour_map[15], 15);
}

// A mutation changes one or two bytes of a valid image to break one rule. Two-byte values are
// little-endian: 40 01 is 320, one beyond the last screen column, and 3F 02 is 575. Some entries
// hit a late record, such as appearance record 26 at 12 bytes per record, so a check that stopped
// at the first record would not pass.
TEST(IigsMetadata, EveryCheckRefusesTheWholeRecord) {
    struct Mutation {
        const char *name;
        std::vector<std::pair<size_t, uint8_t>> bytes;
    } mutations[] = {
        {"palette word above 0x0FFF", {{57616, 0x10}}},
        {"screen box x2 beyond 319", {{57325, 0x40}, {57326, 0x01}}},
        {"screen box y1 above y2", {{57327, 5}}},
        {"identity map", {{57462, 9}}},
        {"graphic number 575", {{57475, 0x3F}, {57476, 0x02}}},
        {"placement byte 0", {{53809, 86}}},
        {"placement width 0", {{53809 + 6 * 84 + 2, 0}}},
        {"placement byte 5", {{53814, 3}}},
        {"colour map 1", {{54427, 16}}},
        {"view frame x2 at 224", {{52928, 224}}},
        {"view frame size 0", {{52931, 0}}},
        {"last view frame of table 4", {{53785 + 18 + 5, 137}}},
        {"colour map 6", {{52903, 16}}},
        {"bounded bytes 1", {{52758, 8}}},
        {"bounded bytes 2", {{52826, 3}}},
        {"bounded bytes 3", {{52838, 4}}},
        {"bounded bytes 4", {{52732, 5}}},
        {"bounded bytes 5", {{52752, 6}}},
        {"appearance graphic offset", {{54803, 87}}},
        {"appearance pair half zero", {{54803 + 6, 1}}},
        {"appearance byte 10", {{54803 + 10, 48}}},
        {"appearance replacement nibble 14", {{54803 + 11, 0x0E}}},
        {"appearance replacement byte 224", {{54803 + 12 * 26 + 11, 0xE0}}},
        {"table G byte 0", {{54319, 32}}},
        {"table G flag bits", {{54319 + 4, 0x04}}},
        {"replacement colour word", {{55128, 0x10}}},
        {"replacement index", {{55127 + 13, 16}}},
        {"colour map 8", {{55340, 16}}},
        {"colour map 9", {{54426, 16}}},
        {"creature record byte 0", {{45084, 27}}},
        {"creature record byte 1", {{45085, 35}}},
        {"creature record byte 7", {{45084 + 26 * 26 + 7, 0}}},
    };
    for (const Mutation &mu : mutations) {
        // Built afresh for each mutation so that damage does not add up and hide a check that
        // fails to refuse.
        Bytes program = valid_program();
        for (const auto &[at, value] : mu.bytes) program[at] = value;
        int ok = 1;
        auto m = parse(program, &ok);
        EXPECT_EQ(ok, 0) << mu.name;
        EXPECT_TRUE(all_zero(*m)) << mu.name << ": a refused record is left zeroed";
    }
}

TEST(IigsMetadata, ReaderAcceptsOnlyTheKnownPrograms) {
    auto m = std::make_unique<Tk1IigsMetadata>();
    Bytes program = valid_program();
    // A stale version, so that the zeroed record below proves the refused read cleared it.
    m->version_code = 5;
    EXPECT_EQ(tk1_v1_iigs_metadata_read(program.data(), program.size(), m.get()), 0)
        << "the right size but not the known file's digest";
    EXPECT_TRUE(all_zero(*m));
    Bytes other_size = program;
    other_size.push_back(0);
    EXPECT_EQ(tk1_v1_iigs_metadata_read(other_size.data(), other_size.size(), m.get()), 0);
    EXPECT_EQ(tk1_v1_iigs_metadata_read(nullptr, program.size(), m.get()), 0);

    // The digests come from the catalogue: named as the 2.1 program, it is
    // read as version 21; named as the 2.0 one, its size does not fit.
    gktest::ScopedCatalogueDigests cat;
    cat.digests.tk1_iigs_program_21_md5 = cat.md5(program);
    ASSERT_TRUE(cat.install());
    ASSERT_EQ(tk1_v1_iigs_metadata_read(program.data(), program.size(), m.get()), 1);
    EXPECT_EQ(m->version_code, 21u);
    // The image is unchanged but is now listed as the other release, so the digest matches and the
    // size alone refuses it.
    cat.digests.tk1_iigs_program_21_md5 = "";
    cat.digests.tk1_iigs_program_20_md5 = cat.md5(program);
    EXPECT_EQ(tk1_v1_iigs_metadata_read(program.data(), program.size(), m.get()), 0);
}

// A set takes 14 bytes: six colour words, one for each light level, then two index bytes that go
// into the two colour maps.
void put_set(Bytes *b, int set, uint16_t word_base, uint8_t first_index, uint8_t second_index) {
    size_t at = 55127 + 14 * (size_t)set;
    for (int p = 0; p < 6; ++p) gktest::put_le16(*b, at + 2 * p, (uint16_t)(word_base + p));
    (*b)[at + 12] = first_index;
    (*b)[at + 13] = second_index;
}

TEST(IigsMetadata, CreaturePaletteTakesTheLastChosenSets) {
    Bytes program = valid_program();
    // Makes a set recognisable by its values: set 3 gets the words 0x300 to 0x305 with the indices
    // 3 and 12. The highest word, 0xC05 in set 12, stays within the 0x0FFF limit of the parser.
    for (int s = 0; s < 13; ++s) put_set(&program, s, (uint16_t)(0x100 * (s % 16)), (uint8_t)s % 16, (uint8_t)(15 - s));
    for (int p = 0; p < 9; ++p) {
        // The word encodes its own place, so palette 3, word 11 is 0x3B.
        for (int w = 0; w < 16; ++w) gktest::put_le16(program, 57615 + 32 * (size_t)p + 2 * (size_t)w, (uint16_t)(0x10 * p + w));
    }
    // The second map runs backwards, which tells the two maps apart: entry 0 of the reversed one
    // is 15.
    for (int i = 0; i < 16; ++i) {
        program[55309 + i] = (uint8_t)i;
        program[55325 + i] = (uint8_t)(15 - i);
    }
    // The low nibble serves slot 1 and the high nibble slot 2. A nibble n above 0 chooses set n -
    // 1, and 0 leaves the slot as it is. With types 2 and 5 in that order, slot 1 first gets set 0
    // and then set 3, while slot 2 keeps set 2 because type 5 has a high nibble of 0.
    program[54803 + 12 * 2 + 11] = 0x31;  // type 2: slot 1 set 0, slot 2 set 2
    program[54803 + 12 * 5 + 11] = 0x04;  // type 5: slot 1 set 3
    int ok = 0;
    auto m = parse(program, &ok);
    ASSERT_EQ(ok, 1);

    Tk1IigsCreaturePalette out{};
    const uint8_t types[] = {2, 5};
    ASSERT_EQ(tk1_v1_iigs_metadata_creature_palette(m.get(), types, 2, &out), 1);
    // Six light levels use palettes 3 to 8. Slots 1 and 2 are colours 9 and 10, and the
    // neighbouring colour 11 must come through unchanged.
    for (int p = 0; p < 6; ++p) {
        EXPECT_EQ(out.palettes[p][0], 0x10 * (p + 3)) << "palette 3 + light level";
        EXPECT_EQ(out.palettes[p][9], 0x300 + p) << "slot 1: set 3's word for the level";
        EXPECT_EQ(out.palettes[p][10], 0x200 + p) << "slot 2: set 2";
        EXPECT_EQ(out.palettes[p][11], 0x10 * (p + 3) + 11);
    }
    // Without the replacement these entries would hold 9 and 10 in the first map, and 6 and 5 in
    // the reversed one.
    EXPECT_EQ(out.colour_maps[0][9], 12);   // set 3's second index
    EXPECT_EQ(out.colour_maps[0][10], 13);  // set 2's second index
    EXPECT_EQ(out.colour_maps[1][9], 3);    // set 3's first index
    EXPECT_EQ(out.colour_maps[1][10], 2);
    EXPECT_EQ(out.colour_maps[1][0], 15);

    // A null list is valid with a count of 0, and the starting sets then show through. With a
    // count of 1 it is refused below.
    ASSERT_EQ(tk1_v1_iigs_metadata_creature_palette(m.get(), nullptr, 0, &out), 1);
    EXPECT_EQ(out.palettes[0][9], 0x800) << "slot 1 starts from set 8";
    EXPECT_EQ(out.palettes[0][10], 0xC00) << "slot 2 starts from set 12";

    // Types run from 0 to 26, so 27 is the first one out of range.
    const uint8_t bad_type[] = {27};
    uint8_t many[16] = {0};
    EXPECT_EQ(tk1_v1_iigs_metadata_creature_palette(m.get(), bad_type, 1, &out), 0);
    EXPECT_EQ(tk1_v1_iigs_metadata_creature_palette(m.get(), many, 16, &out), 0);
    EXPECT_EQ(tk1_v1_iigs_metadata_creature_palette(m.get(), nullptr, 1, &out), 0);
    // The tables are still valid here, so the version alone causes the refusal.
    m->version_code = 19;
    EXPECT_EQ(tk1_v1_iigs_metadata_creature_palette(m.get(), types, 2, &out), 0);
    EXPECT_EQ(out.palettes[0][0], 0) << "a failed palette is left zeroed";
}

}  // namespace
