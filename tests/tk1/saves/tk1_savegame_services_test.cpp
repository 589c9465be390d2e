/*
 * Checks the byte-level services behind a save: a checksum, the dungeon delta block, the misc
 * record, the carry-over block and the saved active group. The delta is written to a buffer and
 * read back, so both directions are held to one layout: a 4-byte count and 1,024 slots of 48
 * bytes, 49,156 in all. Outputs are often pre-filled with junk such as 0xCC or 0x5A, so a byte
 * that was not written shows.
 */
#include "tk1/saves/tk1_savegame_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Reads the low byte first. The casts come before the shifts because a uint8_t promotes to int,
// where a byte of 0x80 or more shifted by 24 would not fit. The caller must keep at + 3 inside the
// vector.
uint32_t u32_at(const std::vector<uint8_t> &b, size_t at) {
    return (uint32_t)b[at] | ((uint32_t)b[at + 1] << 8) | ((uint32_t)b[at + 2] << 16) |
           ((uint32_t)b[at + 3] << 24);
}

// Most fields depend on the seed, so a swapped field or slot shows: record(4, 2) holds 197 to 203
// in values, -2 in value8 and 2 << 20 in value10.
Tk1DungeonDeltaRecord record(int32_t kind, int32_t seed) {
    Tk1DungeonDeltaRecord r{};
    r.kind = kind;
    for (int i = 0; i < 7; ++i) r.values[i] = seed * 100 + i - 3;
    r.value8 = -seed;
    r.small_value = 0x1FA;  // wider than any kind keeps
    r.value10 = seed << 20;
    r.value11 = 0x7FFFFFFF - seed;
    return r;
}

}  // namespace

TEST(Tk1SavegameServices, Crc32IsTheStandardOne) {
    const char *check = "123456789";
    EXPECT_EQ(F0770_SAVEGAME_CRC32_Compat(reinterpret_cast<const uint8_t *>(check), 9), 0xCBF43926u);
    EXPECT_EQ(F0770_SAVEGAME_CRC32_Compat(reinterpret_cast<const uint8_t *>("abc"), 3), 0x352441C2u);
    EXPECT_EQ(F0770_SAVEGAME_CRC32_Compat(reinterpret_cast<const uint8_t *>(check), 0), 0u);
    EXPECT_EQ(F0770_SAVEGAME_CRC32_Compat(nullptr, 9), 0u);
}

TEST(Tk1SavegameServices, DungeonDeltaRoundTripsWithItsSmallValueMasks) {
    auto delta = std::make_unique<Tk1DungeonDelta>();
    std::memset(delta.get(), 0, sizeof *delta);
    const int32_t kinds[] = {1, 4, 7, 6};
    delta->count = 4;
    for (int i = 0; i < 4; ++i) delta->records[i] = record(kinds[i], i + 1);
    delta->records[10] = record(4, 99);  // beyond the count: never written

    std::vector<uint8_t> bytes(TK1_DUNGEON_DELTA_SIZE + 7, 0xCC);
    size_t written = 1;
    ASSERT_EQ(F0782_SAVEGAME_SerializeDungeonDelta_Compat(delta.get(), bytes.data(), bytes.size(), &written),
              TK1_SAVEGAME_OK);
    EXPECT_EQ(written, 49156u);
    EXPECT_EQ(u32_at(bytes, 0), 4u);
    // Slot 1 (kind 4) keeps the whole byte at offset 36, slot 0 (kind 1) four
    // bits, slot 2 (kind 7) nothing; the three bytes after it stay zero.
    EXPECT_EQ(bytes[4 + 48 * 0 + 36], 0x0A);
    EXPECT_EQ(bytes[4 + 48 * 1 + 36], 0xFA);
    EXPECT_EQ(bytes[4 + 48 * 2 + 36], 0x00);
    EXPECT_EQ(bytes[4 + 48 * 1 + 37] | bytes[4 + 48 * 1 + 38] | bytes[4 + 48 * 1 + 39], 0);
    // Slot 1 starts at 4 + 48 = 52 and its values follow the 4-byte kind, so byte 56 holds
    // values[0] = 2 * 100 + 0 - 3 = 197.
    EXPECT_EQ(u32_at(bytes, 4 + 48 * 1 + 4), (uint32_t)(200 - 3));
    EXPECT_EQ(u32_at(bytes, 4 + 48 * 1 + 44), (uint32_t)(0x7FFFFFFF - 2));
    // From byte 196, the end of slot 3, the block must be zero, which also proves that record 10
    // was left out.
    for (size_t at = 4 + 48 * 4; at < 49156; ++at) ASSERT_EQ(bytes[at], 0) << at;
    EXPECT_EQ(bytes[49156], 0xCC);  // nothing past the block

    auto back = std::make_unique<Tk1DungeonDelta>();
    // With 0x5A everywhere, the zero record expected at slot 10 can only come from the reader
    // clearing the slots it does not fill.
    std::memset(back.get(), 0x5A, sizeof *back);
    ASSERT_EQ(F0782b_SAVEGAME_DeserializeDungeonDelta_Compat(back.get(), bytes.data(), 49156), TK1_SAVEGAME_OK);
    ASSERT_EQ(back->count, 4u);
    for (int i = 0; i < 4; ++i) {
        Tk1DungeonDeltaRecord expected = delta->records[i];
        // The writer masks small_value by kind, so 0x1FA comes back as 0x0A for kind 1, 0xFA for
        // kind 4 and 0 for kind 7. The expected copy gets the same mask.
        expected.small_value &= tk1_dungeon_delta_small_value_mask(expected.kind);
        EXPECT_EQ(std::memcmp(&back->records[i], &expected, sizeof expected), 0) << i;
    }
    const Tk1DungeonDeltaRecord zero{};
    EXPECT_EQ(std::memcmp(&back->records[10], &zero, sizeof zero), 0);
}

TEST(Tk1SavegameServices, DungeonDeltaRefusals) {
    auto delta = std::make_unique<Tk1DungeonDelta>();
    std::memset(delta.get(), 0, sizeof *delta);
    std::vector<uint8_t> bytes(TK1_DUNGEON_DELTA_SIZE, 0);
    size_t written = 7;

    EXPECT_EQ(F0782_SAVEGAME_SerializeDungeonDelta_Compat(delta.get(), bytes.data(), 49155, &written),
              TK1_SAVEGAME_BUFFER_TOO_SMALL);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(F0782_SAVEGAME_SerializeDungeonDelta_Compat(nullptr, bytes.data(), 49156, &written),
              TK1_SAVEGAME_NULL_ARGUMENT);
    EXPECT_EQ(F0782_SAVEGAME_SerializeDungeonDelta_Compat(delta.get(), bytes.data(), 49156, nullptr),
              TK1_SAVEGAME_NULL_ARGUMENT);

    // 1,025 records can neither be written nor read.
    delta->count = 1025;
    // The fill does two jobs: it shows that a refused write leaves byte 0 alone, and later it is
    // the record data that a half-finished read would have copied, giving a non-zero kind.
    bytes.assign(bytes.size(), 0xEE);
    EXPECT_EQ(F0782_SAVEGAME_SerializeDungeonDelta_Compat(delta.get(), bytes.data(), bytes.size(), &written),
              TK1_SAVEGAME_DESERIALISE_FAILED);
    EXPECT_EQ(bytes[0], 0xEE);  // nothing written
    std::memset(bytes.data(), 0, 4);
    bytes[0] = 0x01;
    bytes[1] = 0x04;  // 1,025
    delta->count = 3;
    EXPECT_EQ(F0782b_SAVEGAME_DeserializeDungeonDelta_Compat(delta.get(), bytes.data(), bytes.size()),
              TK1_SAVEGAME_DESERIALISE_FAILED);
    EXPECT_EQ(delta->count, 0u);
    EXPECT_EQ(delta->records[0].kind, 0);  // cleared, not half-read

    // The buffer still claims 1,025 records, yet the answer is the size error: the length is
    // judged before the count.
    EXPECT_EQ(F0782b_SAVEGAME_DeserializeDungeonDelta_Compat(delta.get(), bytes.data(), 49155),
              TK1_SAVEGAME_BUFFER_TOO_SMALL);
    EXPECT_EQ(F0782b_SAVEGAME_DeserializeDungeonDelta_Compat(delta.get(), nullptr, 49156),
              TK1_SAVEGAME_NULL_ARGUMENT);
}

TEST(Tk1SavegameServices, MiscRecordStartsWithItsMagicAndWords) {
    Tk1SaveMiscRecord misc;
    std::memset(&misc, 0xAB, sizeof misc);
    ASSERT_EQ(tk1_save_misc_record_init(&misc), 1);
    EXPECT_EQ(std::memcmp(misc.magic, "KORVEL20", 8), 0);
    EXPECT_EQ(misc.words[0], 1u);
    EXPECT_EQ(misc.words[1], 0x01020304u);
    EXPECT_EQ(misc.words[2], 0u);
    EXPECT_EQ(misc.words[3], 7u);
    for (int i = 4; i < TK1_SAVE_MISC_WORD_COUNT; ++i) EXPECT_EQ(misc.words[i], 0u) << i;
    EXPECT_EQ(tk1_save_misc_record_init(nullptr), 0);
}

// The present flag accepts 0 or 1, and the limits 5,120, 1,024 and 512 are inclusive. Each refused
// row breaks one rule alone, so a dropped bound can't hide behind another.
TEST(Tk1SavegameServices, CarryOverBounds) {
    struct Case {
        uint32_t present, first, second, count;
        int valid;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1},       {1, 5120, 1024, 512, 1}, {2, 0, 0, 0, 0},
        {1, 5121, 0, 0, 0},    {1, 0, 1025, 0, 0},      {1, 0, 0, 513, 0},
    };
    auto block = std::make_unique<Tk1PcSaveCarryOver>();
    for (const Case &c : cases) {
        std::memset(block.get(), 0, sizeof *block);
        block->present = c.present;
        block->first_length = c.first;
        block->second_length = c.second;
        block->count = c.count;
        EXPECT_EQ(tk1_pc_save_carry_over_valid(block.get()), c.valid)
            << c.present << " " << c.first << " " << c.second << " " << c.count;
    }
    EXPECT_EQ(tk1_pc_save_carry_over_valid(nullptr), 0);
}

TEST(Tk1SavegameServices, SavedActiveGroupByteWords) {
    Tk1SavedActiveGroup ok{};
    ok.group_thing = 0x1005;
    ok.words[0] = -7;  // words 3-6 and 11 are carried as they are
    ok.aspect = 0x12345678;
    ok.cells = 255;
    ok.position[1] = 31;
    EXPECT_EQ(tk1_saved_active_group_words_in_range(&ok), 1);
    int32_t Tk1SavedActiveGroup::*byte_words[] = {&Tk1SavedActiveGroup::cells,
                                                  &Tk1SavedActiveGroup::directions};
    // Pointers to members let one loop run the same bad values through both fields. Each try
    // starts from a fresh copy of ok, so one word is out of range at a time.
    for (auto word : byte_words) {
        for (int32_t bad : {256, -1, INT32_MIN}) {
            Tk1SavedActiveGroup g = ok;
            g.*word = bad;
            EXPECT_EQ(tk1_saved_active_group_words_in_range(&g), 0) << bad;
        }
    }
    for (int i = 0; i < 2; ++i) {
        for (int32_t bad : {256, -1}) {
            Tk1SavedActiveGroup g = ok;
            g.position[i] = bad;
            EXPECT_EQ(tk1_saved_active_group_words_in_range(&g), 0);
            g = ok;
            g.byte_tables[i] = bad;
            EXPECT_EQ(tk1_saved_active_group_words_in_range(&g), 0);
        }
    }
    EXPECT_EQ(tk1_saved_active_group_words_in_range(nullptr), 0);
}
