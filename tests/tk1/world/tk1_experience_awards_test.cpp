// Skill experience in a running world: when an award is refused, when a
// level-up is applied (and never while the party rests), the parry award
// with its identity hash, and the difficulty of the party's map.
#include "tk1/world/tk1_experience_awards.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "support/test_world.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/rules/tk1_thing_digest.h"

namespace {

// Champion 0 present and alive, with a few statistics the level-up raises.
void seat_champion(Tk1World &w) {
    Tk1Champion &c = w.party.champions[0];
    c.present = 1;
    // Current values sit below their maximums (40 of 50 health, 40 of 45 in each attribute), so a
    // later check can tell a raised maximum from a current value that had to stay as it was.
    c.health[0] = 40;
    c.health[1] = 50;
    c.stamina[0] = 300;
    c.stamina[1] = 400;
    c.mana[1] = 10;
    for (int a = 0; a < TK1_CHAMPION_ATTRIBUTE_COUNT; ++a) {
        c.stat_current[a] = 40;
        c.stat_maximum[a] = 45;
    }
    w.party.champion_count = 1;
    w.party.leader = 0;
}

TEST(SkillAward, RefusesBadArgumentsAndUnknownEditions) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    seat_champion(w);
    struct Case {
        const char *what;
        uint32_t edition;
        int champion, skill;
        int32_t amount;
        int expected;
    };
    // Each refused row spoils one input and keeps the rest valid. The return value is -1 for a
    // refusal and 0 for an award accepted without a level gained; the two accepted rows add only
    // 10 points each, too few for a level.
    const Case cases[] = {
        {"edition 5", 5, 0, 0, 10, -1},
        {"edition 2", 2, 0, 0, 10, -1},
        {"edition 0 counts as 4", 0, 0, 0, 10, 0},
        {"edition 3", 3, 0, 0, 10, 0},
        {"champion 4", 4, 4, 0, 10, -1},
        {"absent champion", 4, 1, 0, 10, -1},
        {"negative champion", 4, -1, 0, 10, -1},
        {"skill 20", 4, 0, 20, 10, -1},
        {"negative amount", 4, 0, 0, -1, -1},
    };
    for (const Case &c : cases) {
        // The world is shared by all rows, so each row must set its own edition before the call.
        w.rules_edition_code = c.edition;
        EXPECT_EQ(F0884_WORLD_AwardSkillExperience_Compat(&w, c.champion, c.skill, c.amount, 1,
                                                          nullptr),
                  c.expected)
            << c.what;
    }
    EXPECT_EQ(F0884_WORLD_AwardSkillExperience_Compat(nullptr, 0, 0, 1, 1, nullptr), -1);
}

TEST(SkillAward, ALevelGainedIsAppliedReportedAndMirrored) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    seat_champion(w);
    w.lifecycle.slots[0].skills[0].experience = 499;  // one short of level 2
    // The level-up draws from the world's random state, so the state saved here has to differ
    // afterwards. The resting test uses the same comparison to prove that nothing was drawn.
    const uint32_t random_before = w.random_state;

    Tk1TickResult result{};
    // 499 + 1 = 500 reaches level 2. The return value of 1 says that a level was gained and
    // applied, and the caller learns the details from the single emission.
    ASSERT_EQ(orch_award_skill_experience_compat(&w, 0, 0, 1, 1, &result), 1);
    ASSERT_EQ(result.emission_count, 1);
    const Tk1TickEmission &e = result.emissions[0];
    EXPECT_EQ(e.kind, TK1_EMIT_LEVEL_GAINED);
    EXPECT_EQ(e.args[0], 0u);  // champion
    EXPECT_EQ(e.args[1], 0u);  // base skill
    EXPECT_EQ(e.args[2], 1u);  // old level
    EXPECT_EQ(e.args[3], 2u);  // new level

    const Tk1Champion &c = w.party.champions[0];
    EXPECT_GT(c.health[1], 50);  // a fighter's level-up always adds health
    EXPECT_GE(c.stat_maximum[TK1_ATTR_STRENGTH], 46);
    EXPECT_NE(w.random_state, random_before);
    // The champion keeps copies of the base skill's experience and level; both must match the
    // lifecycle slot, here 500 points and level 2.
    EXPECT_EQ(c.base_skill_experience[0], 500);
    EXPECT_EQ(c.base_skill_level[0], 2);
    // Nothing is copied back that the level-up did not change.
    EXPECT_EQ(c.stat_current[TK1_ATTR_WISDOM], 40);
    EXPECT_EQ(c.health[0], 40);

    // A hidden skill feeds its base skill's mirror.
    Tk1LifecycleLevelMarker m{};
    // This calls the award function directly, without the step that applies level-ups, so the
    // mirror has to be written by the award itself. Skill 9 leads to base skill 1 and skill 7 in
    // the parry test to 0, which fits (skill - 4) / 4 rounded down.
    EXPECT_EQ(F0884_WORLD_AwardSkillExperience_Compat(&w, 0, 9, 8, 1, &m), 0);
    EXPECT_EQ(m.class_index, 1);
    EXPECT_EQ(c.base_skill_experience[1], w.lifecycle.slots[0].skills[1].experience);
    EXPECT_GT(c.base_skill_experience[1], 0);
}

TEST(SkillAward, NoLevelUpWhileThePartyRests) {
    // Resting is recorded in two places, and either flag alone must hold the level-up back. A new
    // world for each pass keeps the flags from being set together.
    for (int flag = 0; flag < 2; ++flag) {
        gktest::TestWorld tw;
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        seat_champion(w);
        if (flag == 0)
            w.party_resting = 1;
        else
            w.lifecycle.resting = 1;
        w.lifecycle.slots[0].skills[0].experience = 499;
        const uint32_t random_before = w.random_state;

        Tk1TickResult result{};
        // 499 + 1000 = 1499 is well past the 500 points of level 2, yet the call returns 0 because
        // no level was applied.
        EXPECT_EQ(orch_award_skill_experience_compat(&w, 0, 0, 1000, 1, &result), 0) << flag;
        EXPECT_EQ(result.emission_count, 0) << flag;
        // The experience is kept; only the level-up waits.
        EXPECT_EQ(w.lifecycle.slots[0].skills[0].experience, 1499) << flag;
        EXPECT_EQ(w.party.champions[0].health[1], 50) << flag;
        // An unchanged random state shows that the level-up was not even begun, so resting does
        // not disturb later draws.
        EXPECT_EQ(w.random_state, random_before) << flag;
    }
}

TEST(SkillAward, AFullTickResultLosesTheReportButNotTheLevel) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    seat_champion(w);
    w.lifecycle.slots[0].skills[0].experience = 499;
    Tk1TickResult result{};
    // Only the count is set to the limit. The report then has no free place in the emissions array
    // and must be dropped, because writing it would go past the end; the level is applied all the
    // same.
    result.emission_count = kTk1TickMaxEmissions;
    EXPECT_EQ(orch_award_skill_experience_compat(&w, 0, 0, 1, 1, &result), 1);
    EXPECT_EQ(result.emission_count, kTk1TickMaxEmissions);
    EXPECT_EQ(w.party.champions[0].base_skill_level[0], 2);
}

// One parry reaction whose parts all agree: event, stored group record, creature info and snapshot
// describe the same creature of type 9 on the fixture's group square. Tests start from this
// accepted state and change a single part to see it refused.
struct ParryScene {
    gktest::TestWorld tw;
    Tk1TimelineEvent event{};
    const uint8_t *group_record = nullptr;
    Tk1CreatureInfo info{};
    Tk1CreatureSnapshot snapshot{};
    Tk1TickResult result{};

    ParryScene() {
        Tk1World &w = tw.w();
        seat_champion(w);
        event.kind = 19;
        event.fire_tick = 77;
        event.map = 0;
        event.x = gktest::StandardDungeon::kGroup0X;
        event.y = gktest::StandardDungeon::kGroup0Y;
        event.w6 = tk1_thing_index(tw.s.group0);
        event.w7 = 9;  // the fixture group's creature type
        event.w8 = 38;
        group_record = tk1_v1_dungeon_get_thing_data_pc34(&tw.d.t, tw.s.group0);
        // The award is taken from bits 8 to 11: 0x0300 >> 8 gives 3. The value 0xF0FF in a later
        // test sets every other bit of the word and awards nothing.
        info.attributes = 0x0300;  // three points of parry experience
        snapshot.creature_type = 9;
        snapshot.attack = 20;
        snapshot.health = 40;
    }
    // The defaults are a living champion and a valid cell. A result of 1 means the reaction was
    // handled, 0 that it did not fit.
    int consume(int champion = 0, int cell = 1) {
        return F0890a_ORCH_ConsumeF0230F0304Parry_Compat(&tw.w(), &event, group_record, &info,
                                                         champion, cell, &snapshot, &result);
    }
};

TEST(ParryAward, AwardsParryExperienceAndReportsItsIdentity) {
    ParryScene s;
    ASSERT_EQ(s.tw.ok(), 1);
    ASSERT_NE(s.group_record, nullptr);
    Tk1World &w = s.tw.w();
    ASSERT_EQ(s.consume(), 1);
    ASSERT_EQ(s.result.emission_count, 1);
    const Tk1TickEmission &e = s.result.emissions[0];
    EXPECT_EQ(e.kind, TK1_EMIT_EXPERIENCE);
    EXPECT_EQ(e.args[0], 0u);
    EXPECT_EQ(e.args[1], 7u);
    EXPECT_EQ(e.args[2], 3u);
    // The identity is computed again after the award. It can match only because the award leaves
    // alone the champion fields that are hashed: current and maximum health, stamina and wounds.
    const uint32_t identity = orch_f0230_parry_source_identity_compat(
        &s.event, s.group_record, &w.party.champions[0], 0, 1, &s.snapshot);
    // The report carries only the low 31 bits of the identity, so whoever compares it with a full
    // hash must mask the top bit first.
    EXPECT_EQ(e.args[3], identity & 0x7FFFFFFFu);
    // Skill 7 belongs to the fighter's base skill, whose mirror follows.
    EXPECT_GT(w.lifecycle.slots[0].skills[7].experience, 0);
    EXPECT_EQ(w.party.champions[0].base_skill_experience[0],
              w.lifecycle.slots[0].skills[0].experience);
}

TEST(ParryAward, NothingToAwardIsStillHandled) {
    ParryScene s;
    ASSERT_EQ(s.tw.ok(), 1);
    s.info.attributes = 0xF0FF;  // experience bits clear
    // Zero points still return 1, which sets this case apart from a refused reaction; only the
    // emission and the experience are left out.
    EXPECT_EQ(s.consume(), 1);
    EXPECT_EQ(s.result.emission_count, 0);
    EXPECT_EQ(s.tw.w().lifecycle.slots[0].skills[7].experience, 0);
}

TEST(ParryAward, RefusesReactionsThatDoNotFit) {
    struct Case {
        const char *what;
        void (*change)(ParryScene &);
        int champion, cell;
    };
    const Case cases[] = {
        {"not a reaction", [](ParryScene &s) { s.event.kind = 1; }, 0, 1},
        {"not a parry key", [](ParryScene &s) { s.event.w8 = 37; }, 0, 1},
        {"key 39 also parries (control)", [](ParryScene &s) { s.event.w8 = 39; }, 0, 1},
        {"group beyond the records", [](ParryScene &s) { s.event.w6 = 50; }, 0, 1},
        {"creature type of the event differs", [](ParryScene &s) { s.event.w7 = 10; }, 0, 1},
        {"dead champion", [](ParryScene &s) { s.tw.w().party.champions[0].health[0] = 0; }, 0, 1},
        {"absent champion", [](ParryScene &) {}, 2, 1},
        {"cell 4", [](ParryScene &) {}, 0, 4},
        {"champion 4", [](ParryScene &) {}, 4, 1},
    };
    for (const Case &c : cases) {
        ParryScene s;
        ASSERT_EQ(s.tw.ok(), 1);
        c.change(s);
        // The label decides the expected result: a row with "control" in its text must succeed,
        // and the others must be refused. Rewording a label can therefore change what its row
        // tests.
        const int expected = std::strstr(c.what, "control") ? 1 : 0;
        EXPECT_EQ(s.consume(c.champion, c.cell), expected) << c.what;
        if (!expected) {
            EXPECT_EQ(s.result.emission_count, 0) << c.what;
        }
    }
    ParryScene s;
    ASSERT_EQ(s.tw.ok(), 1);
    // The 16 bytes are copied so that the fixture's own record stays as it is. Byte 4 holds the
    // creature type, and 10 contradicts the 9 given by event and snapshot.
    uint8_t other_group[16];
    std::memcpy(other_group, s.group_record, 16);
    other_group[4] = 10;  // the record given is not this group's kind
    s.group_record = other_group;
    EXPECT_EQ(s.consume(), 0);
    EXPECT_EQ(F0890a_ORCH_ConsumeF0230F0304Parry_Compat(&s.tw.w(), &s.event, s.group_record,
                                                        &s.info, 0, 1, nullptr, &s.result),
              0);
}

// The identity is FNV-1a over a fixed byte sequence; the order of the words
// matters to whoever compares identities, so it is spelt out here.
TEST(ParryAward, IdentityHashesTheWordsInTheirOrder) {
    Tk1TimelineEvent e{};
    e.kind = 19;
    // Four different bytes make the byte order visible: this tick must enter the hash as 04 03 02
    // 01.
    e.fire_tick = 0x01020304;
    e.map = 2;
    e.x = 3;
    e.y = 4;
    e.w5 = 55;  // not part of the identity
    e.w6 = 6;
    e.w7 = 7;
    e.w8 = 38;
    e.w9 = 9;
    e.w10 = -2;
    uint8_t group[16];
    for (int i = 0; i < 16; ++i) group[i] = static_cast<uint8_t>(0xA0 + i);
    Tk1Champion c{};
    c.present = 1;
    c.health[0] = 11;
    c.health[1] = 12;
    c.health[2] = 99;  // not part of it
    c.stamina[0] = 13;
    c.wounds = 0x14;
    Tk1CreatureSnapshot snap{};
    snap.creature_type = 21;
    snap.attack = 22;
    snap.defence = 999;  // not part of it
    snap.attributes = 23;
    snap.wound_probabilities = 24;
    snap.health = 25;

    std::vector<uint8_t> bytes(group, group + 16);
    auto word = [&bytes](int32_t v) {
        // Words go in with the low byte first. The cast to unsigned keeps the shift well defined
        // for negative values, so -2 becomes FE FF FF FF.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    // After the 16 group bytes come kind, map, x, y, w6 to w10 and the tick, then champion index
    // and cell, presence, four champion values and five snapshot values. That makes 22 words, or
    // 104 bytes.
    for (int32_t v : {19, 2, 3, 4, 6, 7, 38, 9, -2, 0x01020304, 3, 1, 1, 11, 12, 13, 0x14, 21, 22,
                      23, 24, 25})
        word(v);
    const uint32_t expected = gk_fnv1a32(bytes.data(), bytes.size());
    EXPECT_EQ(orch_f0230_parry_source_identity_compat(&e, group, &c, 3, 1, &snap), expected);

    // Without group, champion or snapshot: zeros, presence 0 and -1 words.
    std::vector<uint8_t> bare(16, 0);
    // The lambda holds a reference to bytes, so after the swap it appends to the sixteen zeros.
    // Missing parts are filled in and not skipped, which keeps the length at 104 bytes.
    bytes.swap(bare);
    for (int32_t v : {19, 2, 3, 4, 6, 7, 38, 9, -2, 0x01020304, 3, 1, 0, -1, -1, -1, -1, -1, -1,
                      -1, -1, -1})
        word(v);
    EXPECT_EQ(orch_f0230_parry_source_identity_compat(&e, nullptr, nullptr, 3, 1, nullptr),
              gk_fnv1a32(bytes.data(), bytes.size()));
    EXPECT_EQ(orch_f0230_parry_source_identity_compat(nullptr, group, &c, 3, 1, &snap), 0u);
}

TEST(MapDifficulty, ThePartysMapElseTheCurrentMap) {
    gktest::StandardDungeon base = gktest::make_standard_dungeon();
    base.builder.set_map_words(0, 0, 0, 0, 0x3000, 0);
    base.builder.set_map_words(1, 0, 0, 0, 0x5000, 0);
    gktest::TestWorld tw(base.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    // The current map differs from the party's map, so the answer 3 proves that the party's map
    // comes first. The difficulty is the top four bits of the word: 0x3000 >> 12 = 3 and 0x5000 >>
    // 12 = 5.
    w.current_map = 1;
    EXPECT_EQ(orch_cmd_attack_map_difficulty_compat(&w), 3);
    // Map 7 does not exist in this dungeon, so the lookup falls back to current map 1. When that
    // is out of range too, the difficulty is 0.
    w.party.map = 7;
    EXPECT_EQ(orch_cmd_attack_map_difficulty_compat(&w), 5);
    w.current_map = 9;
    EXPECT_EQ(orch_cmd_attack_map_difficulty_compat(&w), 0);
    w.dungeon_header = nullptr;
    EXPECT_EQ(orch_cmd_attack_map_difficulty_compat(&w), 0);
    EXPECT_EQ(orch_cmd_attack_map_difficulty_compat(nullptr), 0);
}

}  // namespace
