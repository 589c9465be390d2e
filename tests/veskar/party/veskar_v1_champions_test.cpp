// Title D's party on the synthetic disc's rosters: the hero, companions
// refreshed by name, loads, queries and the packed champion records.
#include "veskar/party/veskar_v1_champions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_words.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace vk = gktest::veskar;

namespace {

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Each test gets a zero-champion party and an installed catalogue. The hero must be built before
// companions are set and refreshed, and the tests raise champion_count by hand where they need
// more than the hero.
class VeskarParty : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
        veskar_v1_party_init(party.get(), 0);
    }
    // The digest is the caller's claim and is not computed from the image here, which lets a test
    // pair an image with the wrong one.
    int build_hero(const std::string &image, const char *md5) {
        return veskar_v1_party_init_veskar_from_track02(party.get(), bytes(image), image.size(), md5);
    }
    // Compares a champion with the roster entry it should have been filled from. The name is left
    // to the caller, since a refresh matches by it.
    void expect_entry(const VeskarV1Champion &c, int hero) {
        const vk::Hero &h = vk::hero(hero);
        EXPECT_EQ(c.alive, 1);
        EXPECT_EQ(c.tag, 0xFF);
        EXPECT_EQ(c.hp, (int16_t)h.hit_points);
        EXPECT_EQ(c.hp_max, (int16_t)h.hit_points);
        // The record keeps 16 signed bits, so a roster value of 0xABCD, 43981, is expected as
        // -21555.
        EXPECT_EQ(c.stamina, (int16_t)h.stamina);
        EXPECT_EQ(c.stamina_max, (int16_t)h.stamina);
        EXPECT_EQ(c.mana_max, (int16_t)h.mana);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(c.attributes[i], h.attributes[i]) << i;
        int best = 0;
        for (int g = 0; g < 4; ++g) {
            int level = 0;
            // The 16 skills form four groups of four, and a group's level is its highest skill:
            // group 1 takes the largest of skills 4 to 7.
            for (int k = 0; k < 4; ++k) level = std::max<int>(level, h.skills[4 * g + k]);
            EXPECT_EQ(c.skill_levels[g], level) << g;
            // Strictly greater, so that on a tie the lowest group stays the class.
            if (level > c.skill_levels[best]) best = g;
        }
        EXPECT_EQ(c.skill_class, best);
    }
    gktest::ScopedTestCatalogue catalogue;
    std::unique_ptr<VeskarV1Party> party = std::make_unique<VeskarV1Party>();
};

}  // namespace

TEST_F(VeskarParty, TheHeroIsBuiltFromRosterEntryZeroOfEveryImageWithARoster) {
    const vk::Disc &d = vk::disc();
    const struct {
        const std::string *image;
        const char *md5;
    } cases[] = {
        {&d.us_bin, veskar_v1_track02_md5_for_variant(2)},  {&d.clonecd, veskar_v1_track02_md5_for_variant(3)},
        {&d.us_stream, veskar_v1_track02_md5_for_variant(5)}, {&d.jp_bin, veskar_v1_track02_md5_for_variant(1)},
        {&d.jp_stream, veskar_v1_track02_md5_for_variant(4)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.md5);
        // The party must be emptied on each pass, because building the hero is refused once a
        // champion is present.
        veskar_v1_party_init(party.get(), 0);
        ASSERT_EQ(build_hero(*c.image, c.md5), 1);
        const VeskarV1Champion &hero = party->champions[0];
        EXPECT_STREQ(hero.name, "VESKAR");
        expect_entry(hero, 0);
        EXPECT_EQ(hero.skill_class, 3);
        EXPECT_EQ(party->champion_count, 1);
        EXPECT_EQ(party->leader, 0);
        for (uint8_t m : hero.slot_marks) EXPECT_EQ(m, 0xFF);
        EXPECT_EQ(veskar_v1_party_veskar_alive(party.get()), 1);
        EXPECT_EQ(veskar_v1_champion_skill_level(veskar_v1_party_leader(party.get())), 15);
    }

    // A party with a champion, the End file's MD5 and the wrong image:
    // nothing is built and nothing changes.
    const VeskarV1Party before = *party;
    // Image and digest are both right here; the champion left by the loop is the only ground for
    // refusal.
    EXPECT_EQ(build_hero(d.us_bin, veskar_v1_track02_md5_for_variant(2)), 0);
    EXPECT_EQ(std::memcmp(party.get(), &before, sizeof before), 0);
    // Emptied again, so that the refusals below come from the image, the digest or the null party
    // and not from a champion already there.
    veskar_v1_party_init(party.get(), 0);
    const VeskarV1Party empty = *party;
    // The End file is given its own digest, so it is turned down for having no roster rather than
    // for a mismatch. The next call pairs a Japanese image with a US digest.
    EXPECT_EQ(build_hero(d.jp_end, veskar_v1_track02_md5_for_variant(6)), 0);
    EXPECT_EQ(build_hero(d.jp_bin, veskar_v1_track02_md5_for_variant(2)), 0);
    EXPECT_EQ(veskar_v1_party_init_veskar_from_track02(nullptr, bytes(d.us_bin), d.us_bin.size(),
                                                       veskar_v1_track02_md5_for_variant(2)),
              0);
    EXPECT_EQ(std::memcmp(party.get(), &empty, sizeof empty), 0);
}

TEST_F(VeskarParty, CompanionsTakeTheirRosterEntriesByNameOrSlot) {
    const vk::Disc &d = vk::disc();
    const char *us = veskar_v1_track02_md5_for_variant(2);
    ASSERT_EQ(build_hero(d.us_bin, us), 1);
    // The arguments are slot, companion and dungeon. Success is 0 here, where the build and
    // refresh calls return 1. Companion 6 is not available in dungeon 1, so dungeon 2 is used.
    ASSERT_EQ(veskar_v1_party_set_companion(party.get(), 1, 3, 2), 0);
    ASSERT_EQ(veskar_v1_party_set_companion(party.get(), 2, 6, 2), 0);
    ASSERT_EQ(veskar_v1_party_set_companion(party.get(), 3, 1, 2), 0);
    // The names are crossed: slot 1 carries entry 2's name and slot 2 entry 1's. A refresh that
    // went by slot number would fill both wrongly.
    std::strcpy(party->champions[1].name, vk::hero(2).name);
    std::strcpy(party->champions[2].name, vk::hero(1).name);
    // The hero is renamed after roster entry 0 before a refresh, as the
    // forcefield does; slot 3 is left unnamed and takes entry 3.
    std::strcpy(party->champions[0].name, vk::hero(0).name);
    // Setting a companion does not raise the count, so it is set here.
    party->champion_count = 4;
    // A marker that the refresh must leave alone.
    party->champions[1].inventory[0] = 9;
    ASSERT_EQ(veskar_v1_party_refresh_us_source_records(party.get(), bytes(d.us_bin), d.us_bin.size(), us), 1);
    expect_entry(party->champions[1], 2);
    expect_entry(party->champions[2], 1);
    expect_entry(party->champions[3], 3);
    EXPECT_STREQ(party->champions[3].name, vk::hero(3).name);
    EXPECT_EQ(party->champions[1].inventory[0], 9) << "the inventory is not the roster's";
    // MARA's stamina 0xABCD is a negative 16-bit value, as the record keeps it.
    EXPECT_LT(party->champions[2].stamina, 0);

    // One name that matches no entry: nothing changes.
    std::strcpy(party->champions[2].name, "NOBODY");
    // Slot 1 still has a name that matches, so a refresh that wrote entries as it found them would
    // put the roster's hit points over this 1. All names must be matched before anything is
    // written.
    party->champions[1].hp = 1;
    const VeskarV1Party before = *party;
    EXPECT_EQ(veskar_v1_party_refresh_us_source_records(party.get(), bytes(d.us_bin), d.us_bin.size(), us), 0);
    EXPECT_EQ(std::memcmp(party.get(), &before, sizeof before), 0);
    // The other roster's refresh refuses a US disc; the Japanese one is
    // refreshed from its own.
    EXPECT_EQ(veskar_v1_party_refresh_jp_source_records(party.get(), bytes(d.us_bin), d.us_bin.size(), us), 0);
    party->champion_count = 5;
    EXPECT_EQ(veskar_v1_party_refresh_us_source_records(party.get(), bytes(d.us_bin), d.us_bin.size(), us), 0);
    party->champion_count = 0;
    // Slot 2 still reads NOBODY, yet the call returns 1: with a count of zero no name has to
    // match.
    EXPECT_EQ(veskar_v1_party_refresh_jp_source_records(party.get(), bytes(d.jp_bin), d.jp_bin.size(),
                                                        veskar_v1_track02_md5_for_variant(1)),
              1);
}

TEST(VeskarChampion, TiesRulesCompanionsAndCapacities) {
    VeskarV1Champion c{};
    std::strcpy(c.name, "KEPT");
    VeskarV1RosterRecord e{};
    e.present = 1;
    // By group the highest skills are 9, 9, 9 and 0. The 9 stands at a different place in each
    // group, so a level taken from a fixed position would not give the tie.
    const uint8_t skills[16] = {1, 9, 2, 3, 4, 4, 9, 0, 9, 1, 1, 1, 0, 0, 0, 0};
    std::memcpy(e.skills, skills, 16);
    apply_jp_record_to_champion(&c, &e);
    EXPECT_STREQ(c.name, "KEPT") << "an empty roster name keeps the champion's";
    EXPECT_EQ(c.skill_class, 0) << "three groups tie at 9: the lowest wins";
    // A record that is not present must leave the champion as it is. alive is cleared first
    // because applying a present record sets it to 1.
    e.present = 0;
    c.alive = 0;
    apply_jp_record_to_champion(&c, &e);
    EXPECT_EQ(c.alive, 0);

    // Companions 1 to 7 are valid numbers, with 0 and 8 just outside. Companion 6 is refused in
    // dungeon 1 and accepted in dungeon 2.
    const struct {
        int companion, dungeon, ok;
    } companions[] = {{6, 1, 0}, {6, 2, 1}, {1, 1, 1}, {7, 7, 1}, {0, 2, 0}, {8, 2, 0}};
    auto party = std::make_unique<VeskarV1Party>();
    veskar_v1_party_init(party.get(), 0);
    for (const auto &k : companions) {
        SCOPED_TRACE(testing::Message() << k.companion << " in " << k.dungeon);
        EXPECT_EQ(veskar_v1_companion_available_in_dungeon(k.companion, k.dungeon), k.ok);
        // Setting a companion must follow the availability rule exactly, with 0 for success and -1
        // for refusal.
        EXPECT_EQ(veskar_v1_party_set_companion(party.get(), 1, k.companion, k.dungeon), k.ok ? 0 : -1);
    }
    // Only slots 1 to 3 take companions: slot 0 is the hero's and slot 4 is past the end.
    EXPECT_EQ(veskar_v1_party_set_companion(party.get(), 0, 1, 2), -1);
    EXPECT_EQ(veskar_v1_party_set_companion(party.get(), 4, 1, 2), -1);
    EXPECT_EQ(party->champion_count, 0);

    // The rows fit 5 * (attribute + 20) / 8 rounded down, with 6 as the least. For 10 that is 150
    // / 8 = 18.75, so 18; for 40 it is 37.5, so 37; for -20 it is 0, which is raised to 6.
    const struct {
        int16_t attribute;
        int16_t capacity;
    } capacities[] = {{0, 12}, {10, 18}, {20, 25}, {40, 37}, {-20, 6}, {-100, 6}};
    party->champion_count = 1;
    for (const auto &k : capacities) {
        party->champions[0].attributes[1] = k.attribute;
        veskar_v1_party_recalculate_loads(party.get());
        EXPECT_EQ(party->champions[0].max_load, k.capacity) << k.attribute;
    }

    // The hero keeps his inventory on entry; companions are emptied.
    party->champion_count = 2;
    party->champions[0].inventory[3] = 7;
    party->champions[0].inventory[29] = 126;
    party->champions[1].inventory[0] = 5;
    party->champions[1].slot_marks[0] = 0;
    // No recalculation is called after the items are placed, so the reset itself has to work out
    // the loads. It must empty the companions first, or champion 1's load would still count item
    // 5.
    veskar_v1_party_dungeon_entry_reset(party.get());
    EXPECT_EQ(party->champions[0].load, 2);
    EXPECT_EQ(party->champions[1].load, 0);
    EXPECT_EQ(party->champions[1].inventory[0], 0);
    EXPECT_EQ(party->champions[1].slot_marks[0], 0xFF);
}

TEST(VeskarChampion, QueriesHealthAndThePackedRecords) {
    auto party = std::make_unique<VeskarV1Party>();
    veskar_v1_party_init(party.get(), 0);
    EXPECT_EQ(veskar_v1_party_total_health(party.get()), 0);
    EXPECT_EQ(veskar_v1_party_veskar_alive(party.get()), 0);
    for (int i = 0; i < 4; ++i) {
        party->champions[i].alive = 1;
        party->champions[i].hp = 20000;
        // Each record gets its own value, so records packed in the wrong order would show. The
        // negative reserve_b checks that the sign survives the round trip.
        party->champions[i].save_stats.longs[19] = 0x01020304u + i;
        party->champions[i].reserve_b = static_cast<int16_t>(-i);
    }
    party->champion_count = 4;
    // The sum wraps to 16 signed bits: 4 * 20000 = 80000 becomes 14464. With one champion dead,
    // 60000 becomes -5536, so a large healthy party can report a negative total.
    EXPECT_EQ(veskar_v1_party_total_health(party.get()), static_cast<int16_t>(80000 - 65536));
    party->champions[3].alive = 0;
    EXPECT_EQ(veskar_v1_party_total_health(party.get()), static_cast<int16_t>(60000 - 65536));

    party->leader = 3;
    // The result points into the party itself and is not a copy.
    EXPECT_EQ(veskar_v1_party_leader(party.get()), &party->champions[3]);
    party->champion_count = 3;
    EXPECT_EQ(veskar_v1_party_leader_c(party.get()), nullptr) << "a leader past the count is none";
    party->leader = -1;
    EXPECT_EQ(veskar_v1_party_leader(party.get()), nullptr);
    EXPECT_EQ(veskar_v1_party_getChampion(party.get(), 4), nullptr);
    EXPECT_EQ(veskar_v1_party_getChampion_c(party.get(), 2), &party->champions[2]);
    // A count beyond four still yields the four records, none past them.
    party->champion_count = 6;
    EXPECT_EQ(veskar_v1_party_getChampion(party.get(), 3), &party->champions[3]);
    EXPECT_EQ(veskar_v1_party_getChampion(party.get(), 4), nullptr);
    // Packing does not follow this count: all four records are written, 4 * 256 = 1024 bytes, and
    // the fourth is compared below as well.
    party->champion_count = 3;

    uint8_t packed[1024];
    // Packing reports a short buffer with 0, while unpacking reports a short input with -1 and
    // success with 0. The two results cannot be tested the same way.
    EXPECT_EQ(veskar_v1_party_pack(party.get(), packed, sizeof packed - 1), 0);
    ASSERT_EQ(veskar_v1_party_pack(party.get(), packed, sizeof packed), 1024);
    // Little-endian at the record's offsets: hit points at 34, the last
    // save long at 184.
    EXPECT_EQ(packed[256 + 34], 20000 & 0xFF);
    EXPECT_EQ(packed[256 + 35], 20000 >> 8);
    // The third record's long is 0x01020304 + 2 = 0x01020306, stored from 0x06 up to 0x01.
    EXPECT_EQ(packed[512 + 184], 0x06);
    EXPECT_EQ(packed[512 + 187], 0x01);

    auto other = std::make_unique<VeskarV1Party>();
    veskar_v1_party_init(other.get(), 0);
    EXPECT_EQ(veskar_v1_party_unpack(other.get(), packed, 1023), -1);
    // A refused input leaves the party as it was.
    EXPECT_EQ(other->champion_count, 0);
    ASSERT_EQ(veskar_v1_party_unpack(other.get(), packed, sizeof packed), 0);
    EXPECT_EQ(other->champion_count, 4);
    // Compares all four records byte for byte, so any field holding a value here that packing left
    // out would fail.
    EXPECT_EQ(std::memcmp(other->champions, party->champions, sizeof party->champions), 0);
    const uint8_t zero[1024] = {};
    ASSERT_EQ(veskar_v1_party_unpack(other.get(), zero, sizeof zero), 0);
    EXPECT_EQ(other->champion_count, 4) << "always four, whatever the records hold";
    EXPECT_EQ(veskar_v1_party_pack_size(), 1024);
    EXPECT_EQ(veskar_v1_champion_block_size(), 256);
}
