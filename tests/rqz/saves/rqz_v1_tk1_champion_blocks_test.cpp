// Title A party files imported through champion blocks: the block of one
// record (name padding, statistics floor, defaults), the block checks, and
// the import's refusals with their stage, error and offset, which leave the
// caller's party untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/saves/rqz_v1_tk1_champion_blocks.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One champion of a party file; the defaults alone make a record that the import accepts. Names
// shorter than 8 keep the zeros of the cleared file as padding, and longer ones are cut to 8
// without a terminator. Designated initialisers must follow this member order.
struct RecordSpec {
    std::string name = "HERO";  // zero-padded to 8
    int16_t health = 40, max_health = 50;
    uint8_t strength = 45, dexterity = 12;
};

// A title A party file: header (count byte, a word at 10), then records.
Bytes party_file(const std::vector<RecordSpec> &records, int count = -1, size_t size = 0) {
    Bytes b(24 + 116 * records.size(), 0);
    // A count of -1 means the real number of records; other values let the header disagree with
    // the file.
    b[0] = (uint8_t)(count < 0 ? records.size() : (size_t)count);
    gktest::put_le32(b, 10, 0xA1B2C3D4u);
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t at = 24 + 116 * i;
        const RecordSpec &r = records[i];
        std::memcpy(&b[at], r.name.data(), std::min<size_t>(8, r.name.size()));
        gktest::put_le16(b, at + 8, (uint16_t)r.health);
        gktest::put_le16(b, at + 10, (uint16_t)r.max_health);
        b[at + 20] = r.strength;
        b[at + 21] = r.dexterity;
        b[at + 22] = 50;
        b[at + 23] = 55;
        for (int s = 0; s < 16; ++s) b[at + 24 + s] = (uint8_t)s;
        // Thirty inventory words from record offset 40; 0xFFFF passes the import, while 0xFFFE is
        // refused in a later test.
        for (int w = 0; w < 30; ++w) gktest::put_le16(b, at + 40 + 2 * w, 0xFFFF);
    }
    // Applied last, so it can cut a record in two as well as add zeros.
    if (size) b.resize(size, 0);
    return b;
}

TEST(RqzTk1ChampionBlocks, BlockOfARecord) {
    // The explicit 8 keeps the zeros, since a string made from the plain literal would end at the
    // first. Health 0 makes this the dead champion.
    const Bytes f = party_file({{.name = std::string("ALDRI\0\0\0", 8), .health = 0}});
    uint8_t block[RQZ_CHAMPION_BLOCK_SIZE];
    ASSERT_EQ(rqz_v1_tk1_record_to_rqz_block(f.data() + 24, block), 0);
    EXPECT_EQ(std::string((const char *)block, 8), "ALDRI   ");
    auto u16 = [&](size_t at) { return (unsigned)(block[at] | block[at + 1] << 8); };
    // Strength 45 stays above the floor; dexterity 12 is raised to 30; the
    // three resistances and luck are 30.
    EXPECT_EQ(u16(20), 30u);
    EXPECT_EQ(u16(22), 45u);
    EXPECT_EQ(u16(24), 45u);
    EXPECT_EQ(u16(26), 30u);
    EXPECT_EQ(u16(28), 30u);
    EXPECT_EQ(u16(30), 30u);
    EXPECT_EQ(u16(20 + 6 * 6 + 4), 30u);
    EXPECT_EQ(block[62 + 15], 15);
    EXPECT_EQ(block[82], 0xFF);
    EXPECT_EQ(u16(87), (unsigned)RQZ_CHAMPION_DEAD) << "health 0: dead";
    EXPECT_EQ(u16(89), 1500u);
    EXPECT_EQ(u16(95 + 58), 0xFFFFu);
    EXPECT_EQ(rqz_v1_tk1_record_to_rqz_block(nullptr, block), -1);

    struct Check {
        const char *name;
        void (*damage)(uint8_t *);
        int code;
    };
    // The undamaged block has health 0 and still passes; it is the maximum, at 10 and 11, that may
    // not be 0. The last case clears the third word of the seven statistics, from byte 24 for k =
    // 0 to byte 60 for k = 6.
    const Check checks[] = {
        {"good", [](uint8_t *) {}, 0},
        {"name of spaces", [](uint8_t *b) { std::memset(b, ' ', 8); }, -2},
        {"name of spaces and zeros", [](uint8_t *b) { std::memcpy(b, "  \0 \0\0  ", 8); }, -2},
        {"maximum health 0", [](uint8_t *b) { b[10] = b[11] = 0; }, -3},
        {"every maximum 0", [](uint8_t *b) { for (int k = 0; k < 7; ++k) b[24 + 6 * k] = b[25 + 6 * k] = 0; }, -4},
    };
    for (const Check &c : checks) {
        uint8_t copy[RQZ_CHAMPION_BLOCK_SIZE];
        std::memcpy(copy, block, sizeof copy);
        c.damage(copy);
        EXPECT_EQ(rqz_v1_champion_block_verify(copy), c.code) << c.name;
    }
    EXPECT_EQ(rqz_v1_champion_block_verify(nullptr), -1);
    EXPECT_EQ(rqz_v1_champion_block_size(), 256);
}

TEST(RqzTk1ChampionBlocks, ImportFillsAFreshParty) {
    const Bytes f = party_file({{.name = std::string("ALDRI\0\0\0", 8), .health = 0}, {.name = "BRENNA"}, {}});
    auto party = std::make_unique<RqzV1PartyState>();
    RqzV1Tk1ImportReceipt r;
    // Success returns the number of champions, unlike the block calls, where success is 0.
    ASSERT_EQ(rqz_v1_import_from_tk1_save_buffer(party.get(), f.data(), f.size(), &r), 3);
    EXPECT_EQ(r.stage, (uint32_t)RQZ_TK1_IMPORT_STAGE_DONE);
    EXPECT_EQ(r.champions_imported, 3u);
    EXPECT_EQ(r.header_word, 0xA1B2C3D4u);
    EXPECT_EQ(party->champion_count, 3);
    EXPECT_EQ(party->leader, 1) << "the first champion is dead";
    EXPECT_EQ(party->import_source, 2);
    EXPECT_STREQ(party->champions[0].name, "ALDRI   ") << "the trailing spaces stay";
    const RqzV1Champion &c = party->champions[1];
    EXPECT_EQ(c.health, 40);
    EXPECT_EQ(c.statistics[0][2], 45);
    EXPECT_EQ(c.statistics[1][1], 30);
    EXPECT_EQ(c.legacy_skill_levels[7], 7);
    EXPECT_EQ(c.action_event, -1);
    EXPECT_EQ(c.carried_4060, -1);
    EXPECT_EQ(c.reincarnation_boosts, 12);
    EXPECT_EQ(c.slots[0], 0xFFFF);

    gktest::TempDir dir;
    const std::string path = dir.file("PARTY.DAT");
    ASSERT_TRUE(gktest::write_file(path, std::string(f.begin(), f.end())));
    auto from_file = std::make_unique<RqzV1PartyState>();
    EXPECT_EQ(rqz_v1_import_from_tk1_save_file(from_file.get(), path.c_str(), nullptr), 3);
    // Comparing whole objects works because make_unique value-initialises both parties, so fields
    // the import leaves alone are equal as well.
    EXPECT_EQ(std::memcmp(from_file.get(), party.get(), sizeof *party), 0);
}

TEST(RqzTk1ChampionBlocks, RefusalsReportWhereAndLeaveThePartyAlone) {
    Bytes inventory = party_file({{}, {}});
    // Record 1 starts at 140, its inventory 40 further on and word 3 another 6: 186, the offset
    // the refusal reports.
    gktest::put_le16(inventory, 24 + 116 + 40 + 6, 0xFFFE);
    struct Case {
        const char *name;
        Bytes file;
        int result;
        int error;
        uint32_t offset;
    };
    // 139 is one byte short of a header and one record. A count of 6 is limited to four champions,
    // so four records suffice. Cut to 400 bytes, the fourth record starts at 24 + 3 * 116 = 372
    // but would end at 488, and its start is reported.
    const Case cases[] = {
        {"139 bytes", party_file({{}}, 1, 139), -1, -2, 0},
        {"count 0", party_file({{}}, 0), -1, -4, 0},
        {"count 6 with four records", party_file({{}, {}, {}, {}}, 6), 4, 0, 0},
        {"count 6 in 400 bytes", party_file({{}, {}, {}, {}}, 6, 400), -1, -5, 372},
        {"0xFFFE in champion 1, slot 3", inventory, -1, -10, 186},
        {"name of eight spaces", party_file({{.name = "        "}}), -1, -7, 24},
    };
    auto party = std::make_unique<RqzV1PartyState>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Refilled for each case because the one successful import overwrites the party.
        std::memset(party.get(), 0x5A, sizeof *party);
        RqzV1Tk1ImportReceipt r;
        EXPECT_EQ(rqz_v1_import_from_tk1_save_buffer(party.get(), c.file.data(), c.file.size(), &r), c.result);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.error_offset, c.offset);
        if (c.result < 0) {
            EXPECT_EQ(r.stage, (uint32_t)RQZ_TK1_IMPORT_STAGE_FAILED);
            EXPECT_EQ(((const uint8_t *)party.get())[100], 0x5A) << "the party is untouched";
        }
    }
    RqzV1Tk1ImportReceipt r;
    // Both refusals return -1; the receipt's error tells them apart, and it is filled in even when
    // the party is null.
    EXPECT_EQ(rqz_v1_import_from_tk1_save_file(party.get(), "/nonexistent/PARTY.DAT", &r), -1);
    EXPECT_EQ(r.error, -8);
    EXPECT_EQ(rqz_v1_import_from_tk1_save_buffer(nullptr, inventory.data(), inventory.size(), &r), -1);
    EXPECT_EQ(r.error, -1);
}

}  // namespace
