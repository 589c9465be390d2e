// Title B's champion mirrors on the runtime booted from the synthetic Atari
// ST edition: recruits from the hall's first mirror text, the mirror
// switched off, and the reincarnation of the last recruit by edition.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_mirrors.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

class RqzMirrorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        rqz_v1_runtime_init(rt, dir_.path().c_str());
        ASSERT_EQ(0, rqz_v1_runtime_boot(rt, dir_.path().c_str(), nullptr));
        F0600_CHAMPION_InitEmpty_Compat(&candidate.record);
        ASSERT_EQ(1, F0606_CHAMPION_ParseMirrorTextIdentity_Compat(
                         "HALDOR\nSTONE\nWARDEN\nM\nAAGEAAEOAABE\nAADCDCDCDCDCDCAA\nAAAACACAAAAAAAAA",
                         &candidate.record));
        rt->party_direction = 1;
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }

    gktest::TempDir dir_;
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    RqzV1Runtime *rt = holder_.get();
    Tk1MirrorCatalogEntry candidate{};
};

TEST_F(RqzMirrorsTest, RecruitReadsTheLetters) {
    std::memcpy(candidate.record.mirror_stats + 2, "BA", 2);  // strength 16
    ASSERT_EQ(0, rqz_v1_runtime_append_mirror_candidate_source_compat(rt, &candidate));
    ASSERT_EQ(1, rt->party.champion_count);
    EXPECT_EQ(1u, rt->party_active);
    const RqzV1Champion &c = rt->party.champions[0];
    EXPECT_STREQ("HALDOR", c.name);
    EXPECT_EQ(16, c.statistics[0][1]);
    EXPECT_EQ(16, c.statistics[0][2]);
    EXPECT_EQ(0, c.statistics[6][2]) << "luck comes first: \"AA\"";
    EXPECT_EQ(3 * 16 + 2, c.statistics[1][2]) << "dexterity: \"DC\"";
    EXPECT_EQ(10, c.statistics[6][0]);
    EXPECT_EQ(6 * 16 + 4, c.max_health) << "\"AAGE\"";
    EXPECT_EQ(c.max_health, c.health);
    EXPECT_EQ(125u << 2, c.experience[8]) << "skill 8's letter 'C'";
    EXPECT_EQ(1000u, c.experience[1]) << "its base skill sums its four (8 and 10)";
    EXPECT_EQ(2, c.legacy_skill_levels[8]);
    EXPECT_EQ(1, c.legacy_skill_levels[9]);
    EXPECT_EQ(1, c.cell) << "facing + 0";
    EXPECT_EQ(1500, c.food);
    EXPECT_NE(0, c.status & RQZ_CHAMPION_MALE);
    EXPECT_EQ(0, rt->party.leader);
    // A second recruit joins on the next cell.
    ASSERT_EQ(0, rqz_v1_runtime_append_mirror_candidate_pc34(rt, &candidate));
    EXPECT_EQ(2, rt->party.champion_count);
    EXPECT_EQ(2, rt->party.champions[1].cell);
}

// The level's groups do nothing while the party has no champion, and the
// timer of each group that found none lapses: the first recruit starts
// them again, one re-think at the next tick for each; later recruits add
// none.
TEST_F(RqzMirrorsTest, TheFirstRecruitStartsTheLevelsGroups) {
    auto rethinks = [&] {
        std::vector<uint32_t> at;
        for (uint32_t i = 0; i < rt->timeline.count; ++i) {
            const Tk1V1Event &e = rt->timeline.events[rt->timeline.heap[i]];
            if (e.type == 37) at.push_back(e.map_time & 0xFFFFFF);
        }
        return at;
    };
    ASSERT_EQ(0, rqz_v1_runtime_f0195_group_add_all_active_groups(rt) < 0);
    for (int i = 0; i < 3; ++i) rqz_v1_runtime_tick_v1(rt);
    EXPECT_TRUE(rethinks().empty()) << "lapsed without champions";
    ASSERT_EQ(0, rqz_v1_runtime_append_mirror_candidate_source_compat(rt, &candidate));
    EXPECT_EQ(rethinks(), std::vector<uint32_t>{rt->game_tick + 1});
    ASSERT_EQ(0, rqz_v1_runtime_append_mirror_candidate_source_compat(rt, &candidate));
    EXPECT_EQ(rethinks(), std::vector<uint32_t>{rt->game_tick + 1});
    // With a champion the group thinks again after its movement ticks.
    rqz_v1_runtime_tick_v1(rt);
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(1u, rethinks().size());
}

// The name and title fields are written whole into the record, which the
// game's save and world hash take byte for byte: after each text they hold
// zeros, whatever the stack held before (filled here with 0xA5 first, at the
// depth the recruit's own buffer takes). Without the sanitizers the bytes
// left there were an address, different on every run, so two runs of one
// script ended on different world hashes.
[[gnu::noinline]] void dirty_the_stack() {
    volatile char junk[65536];
    for (size_t i = 0; i < sizeof junk; ++i) junk[i] = (char)0xA5;
}

TEST_F(RqzMirrorsTest, TheNameAndTitleFieldsEndInZeros) {
    dirty_the_stack();
    ASSERT_EQ(0, rqz_v1_runtime_append_mirror_candidate_source_compat(rt, &candidate));
    const RqzV1Champion &c = rt->party.champions[0];
    ASSERT_STREQ("HALDOR", c.name);
    for (size_t i = std::strlen(c.name); i < sizeof c.name; ++i) EXPECT_EQ(c.name[i], 0) << "name byte " << i;
    for (size_t i = strnlen(c.title, sizeof c.title); i < sizeof c.title; ++i)
        EXPECT_EQ(c.title[i], 0) << "title byte " << i;
}

TEST_F(RqzMirrorsTest, RefusalsLeaveThePartyAsItWas) {
    ASSERT_EQ(0, rqz_v1_runtime_append_mirror_candidate_source_compat(rt, &candidate));
    struct Case {
        const char *what;
        char *at;
        char letter;
    } table[] = {{"a 'Q' among the statistics", candidate.record.mirror_stats + 5, 'Q'},
                 {"a 'Q' among the vitals", candidate.record.mirror_bars + 1, 'Q'},
                 {"a 'Z' among the skills", candidate.record.mirror_third + 3, 'Z'},
                 {"a small letter", candidate.record.mirror_stats, 'a'}};
    for (const Case &c : table) {
        const char saved = *c.at;
        *c.at = c.letter;
        const RqzV1PartyState before = rt->party;
        EXPECT_EQ(-1, rqz_v1_runtime_append_mirror_candidate_source_compat(rt, &candidate)) << c.what;
        EXPECT_EQ(0, std::memcmp(&before, &rt->party, sizeof before)) << c.what;
        *c.at = saved;
    }
    for (int i = 0; i < 3; ++i) ASSERT_EQ(0, rqz_v1_runtime_append_mirror_candidate_source_compat(rt, &candidate));
    EXPECT_EQ(-1, rqz_v1_runtime_append_mirror_candidate_source_compat(rt, &candidate)) << "full";
    EXPECT_EQ(-1, rqz_v1_runtime_append_mirror_candidate_source_compat(rt, nullptr));
}

TEST_F(RqzMirrorsTest, ReincarnationByEdition) {
    ASSERT_EQ(0, rqz_v1_runtime_append_mirror_candidate_source_compat(rt, &candidate));
    const RqzV1PartyState recruited = rt->party;
    rt->random_enabled = 1;
    struct Case {
        uint32_t variant;
        int done, shift;
    } table[] = {{1, 1, 0}, {3, 1, 1}, {4, 1, 1}, {5, 1, 2}, {11, 1, 2},
                 {0, 0, 0}, {7, 0, 0},  {8, 0, 0}, {13, 0, 0}};
    for (const Case &c : table) {
        rt->party = recruited;
        rt->variant = c.variant;
        EXPECT_EQ(c.done, rqz_v1_runtime_reincarnate_pending_mirror_candidate_source_compat(rt, 0))
            << c.variant;
        const RqzV1Champion &was = recruited.champions[0], &now = rt->party.champions[0];
        if (!c.done) {
            EXPECT_EQ(0, std::memcmp(&recruited, &rt->party, sizeof recruited)) << c.variant;
            continue;
        }
        EXPECT_EQ(was.max_health >> c.shift, now.max_health) << c.variant;
        EXPECT_EQ(was.mana >> c.shift, now.mana) << c.variant;
        EXPECT_EQ(0u, now.experience[8]) << c.variant;
        int before = 0, after = 0;
        for (int k = 0; k < 7; ++k) {
            const int cur = was.statistics[k][1];
            before += c.shift && k < 6 ? std::max<int>(was.statistics[k][0], cur - cur / 8) : cur;
            after += now.statistics[k][1];
        }
        EXPECT_EQ(before + 12, after) << "twelve points spread: " << c.variant;
    }
    rt->party = recruited;
    rt->variant = 3;
    EXPECT_EQ(0, rqz_v1_runtime_reincarnate_pending_mirror_candidate_source_compat(rt, 1))
        << "not a champion of the party";
    rt->random_enabled = 0;
    EXPECT_EQ(0, rqz_v1_runtime_reincarnate_pending_mirror_candidate_source_compat(rt, 0));
}

TEST_F(RqzMirrorsTest, MirrorSwitchedOff) {
    // The north wall's sensor at (4, 0), from (4, 1) facing north.
    rt->party_x = 4;
    rt->party_y = 1;
    rt->party_direction = 0;
    RqzV1Dungeon *d = rt->own_dungeon;
    const uint16_t sensor = (uint16_t)rqz_v1_dungeon_get_first_thing(d, 0, 4, 0);
    ASSERT_EQ(3, (sensor >> 10) & 15);
    uint8_t *r = rqz_v1_dungeon_get_thing_record(d, sensor, nullptr, nullptr, nullptr);
    r[2] = 0x80 | 127;
    ASSERT_EQ(1, rqz_v1_runtime_disable_front_mirror_sensor_source_compat(rt));
    EXPECT_EQ(0x80, r[2]) << "its type 0, bit 7 kept";
    rt->party_x = 5;
    rt->party_y = 3;  // a corridor ahead without sensors
    EXPECT_EQ(0, rqz_v1_runtime_disable_front_mirror_sensor_source_compat(rt));
}

}  // namespace
