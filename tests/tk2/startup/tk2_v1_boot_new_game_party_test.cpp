// The champions of a new game on the synthetic edition: the items a mirror
// offers, the champion record built from its revive data, and the start's
// whole transaction.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "tk2_loaded_dungeon.h"
#include "tk2_new_game_profile.h"
#include "tk2_v1_boot_new_game.h"
#include "tk2_v1_champion_selection.h"

using gktest::NewGameProfile;
using gktest::tk2_edition_files;

namespace {

// The synthetic FM Towns dungeon with `count` items placed on each of the
// given cells of mirror 1's square, (0, 9).
std::vector<uint8_t> with_items(const std::vector<int> &cells, int count) {
    gktest::Tk2DungeonWriter w = tk2_edition_files().towns_content;
    for (int cell : cells)
        for (int i = 0; i < count; ++i) w.place(w.add_record(5, {(uint16_t)(2 + cell)}), 0, 0, 9, cell);
    return w.bytes(gktest::Tk2DungeonLayout::Plain);
}

}  // namespace

TEST(Tk2NewGameParty, AMirrorOffersTheItemsOnTheCellFacingTheParty) {
    struct Case {
        const char *name;
        std::vector<int> cells;
        int count, facing;
        int answer, items;
    } cases[] = {
        {"an item on the asked facing's cell", {3}, 1, 3, 1, 0},
        {"an item on the opposite cell", {1}, 1, 3, 1, 1},
        {"both cells, facing east", {1, 3}, 2, 1, 1, 2},
        {"thirty items", {1}, 30, 3, 1, 30},
        {"thirty-one items", {1}, 31, 3, 0, 0},
    };
    for (const Case &c : cases) {
        NewGameProfile p;
        gktest::Tk2Loaded d(with_items(c.cells, c.count));
        ASSERT_TRUE(d.ok) << c.name;
        p.profile.dungeon = d.get();
        const Tk2ChampionMirror &m = p.owner->mirrors.e[1];
        ASSERT_EQ(m.y, 9);
        Tk2ChampionCandidate candidate{};
        EXPECT_EQ(tk2_v1_boot_champion_selection_candidate(p.get(), m.map, m.x, m.y, c.facing,
                                                           &candidate),
                  c.answer)
            << c.name;
        EXPECT_EQ(candidate.item_count, c.items) << c.name;
        for (int i = 0; i < candidate.item_count; ++i)
            EXPECT_EQ(candidate.items[i].link >> 14, (c.facing ^ 2) & 3) << c.name;
    }
    NewGameProfile p;
    Tk2ChampionCandidate none{};
    EXPECT_EQ(tk2_v1_boot_champion_selection_candidate(p.get(), 0, 1, 9, 3, &none), 0)
        << "a square without a mirror";
}

TEST(Tk2NewGameParty, ChampionRecordFromTheReviveData) {
    NewGameProfile p;
    const Tk2ChampionMirror &m = p.owner->mirrors.e[1];
    Tk2ChampionAdmission admission{};
    ASSERT_EQ(tk2_v1_boot_new_game_champion_admission_receipt(p.get(), m.map, m.x, m.y, 3,
                                                               &admission),
              1);
    admission.entrance.facing = 1;
    struct Case {
        const char *name;
        std::function<void(Tk2ChampionAdmission &, Tk2PartyState &)> set;
        int answer;
        std::function<bool(const Tk2Champion &)> holds;
    } cases[] = {
        {"hit points 3,276", [](auto &a, auto &) { a.candidate.revive.word0 = 3276; }, 1,
         [](const Tk2Champion &c) { return c.health == 32760 && c.max_health == 32760; }},
        {"hit points 3,277", [](auto &a, auto &) { a.candidate.revive.word0 = 3277; }, 0, nullptr},
        {"mana 3,277", [](auto &a, auto &) { a.candidate.revive.word2 = 3277; }, 0, nullptr},
        {"strength 12", [](auto &a, auto &) { a.candidate.revive.words_3_to_8[1] = 12; }, 1,
         [](const Tk2Champion &c) { return c.stats[1][0] == 30 && c.stats[1][1] == 30; }},
        {"anti-fire 12", [](auto &a, auto &) { a.candidate.revive.word_9 = 12; }, 1,
         [](const Tk2Champion &c) { return c.stats[6][0] == 30; }},
        {"luck 31", [](auto &a, auto &) { a.candidate.revive.words_3_to_8[0] = 31; }, 1,
         [](const Tk2Champion &c) { return c.stats[0][0] == 31; }},
        {"hidden skill 4 at level 3",
         [](auto &a, auto &) {
             for (uint8_t &level : a.candidate.revive.words_10_to_25) level = 0;
             a.candidate.revive.words_10_to_25[4] = 3;
         },
         1,
         [](const Tk2Champion &c) {
             return c.skill_experience[8] == 512 && c.skill_experience[0] == 512 &&
                    c.skill_experience[1] == 0;
         }},
        {"a skill level of 26", [](auto &a, auto &) { a.candidate.revive.words_10_to_25[0] = 26; },
         0, nullptr},
        {"champions at 0, 1 and 2",
         [](auto &, Tk2PartyState &party) {
             party.champion_count = 3;
             for (int k = 0; k < 3; ++k) party.champions[k].cell = (uint8_t)k;
         },
         1, [](const Tk2Champion &c) { return c.cell == 3; }},
        {"champions at 1, 2 and 3",
         [](auto &, Tk2PartyState &party) {
             party.champion_count = 3;
             for (int k = 0; k < 3; ++k) party.champions[k].cell = (uint8_t)(k + 1);
         },
         1, [](const Tk2Champion &c) { return c.cell == 0; }},
        {"no place for a fifth", [](auto &, Tk2PartyState &party) { party.champion_count = 4; }, 0,
         nullptr},
    };
    for (const Case &c : cases) {
        Tk2ChampionAdmission a = admission;
        Tk2PartyState party;
        tk2_v1_party_state_init(&party);
        c.set(a, party);
        uint32_t seed = 0;
        Tk2Champion out{};
        ASSERT_EQ(tk2_v1_boot_materialize_source_hero(&a, &party, &seed, 3, &out), c.answer)
            << c.name;
        if (c.holds) EXPECT_TRUE(c.holds(out)) << c.name;
    }
}

TEST(Tk2NewGameParty, TransactionOfTheSyntheticStart) {
    NewGameProfile p;
    Tk2NewGameEntrance entrance{};
    Tk2WorldInteractionCensus world{};
    Tk2GeneratorCensus generators{};
    auto roster = std::make_unique<Tk2ChampionDyn4Roster>();
    ASSERT_EQ(tk2_v1_boot_new_game_entrance_receipt(p.get(), &entrance), 1);
    ASSERT_EQ(tk2_v1_boot_file_header_world_interaction_receipt(p.get(), &world), 1);
    ASSERT_EQ(tk2_v1_boot_file_header_actuator_generator_receipt(p.get(), &generators), 1);
    ASSERT_EQ(tk2_v1_boot_champion_dyn4_roster_receipt(p.get(), roster.get()), 1);
    Tk2ChampionSelection list[4];
    for (int k = 0; k < 4; ++k) {
        const Tk2ChampionMirror &m = p.owner->mirrors.e[k];
        list[k] = {m.map, m.x, m.y, (m.cell + 2) & 3, m.link, 0};
    }
    for (int count : {1, 4}) {
        auto t = std::make_unique<Tk2NewGameTransaction>();
        ASSERT_EQ(tk2_v1_boot_new_game_transaction_receipt(p.get(), list, count, t.get()), 1)
            << count;
        EXPECT_EQ(t->ok, 1);
        EXPECT_EQ(t->champion_count, count);
        EXPECT_EQ(t->party.champion_count, count);
        EXPECT_EQ(t->entrance_check, entrance.check);
        EXPECT_EQ(t->interaction_check, world.check);
        EXPECT_EQ(t->generator_check, generators.check);
        EXPECT_EQ(t->roster_check, roster->check);
        for (int k = 0; k < count; ++k) {
            EXPECT_EQ(t->census[k].ok, 1) << k;
            EXPECT_EQ(t->census[k].source_id, list[k].mirror_link) << k;
        }
    }
    auto t = std::make_unique<Tk2NewGameTransaction>();
    const Tk2ChampionSelection twice[2] = {list[1], list[1]};
    EXPECT_EQ(tk2_v1_boot_new_game_transaction_receipt(p.get(), twice, 2, t.get()), 0)
        << "one mirror's champion twice";
    EXPECT_EQ(t->ok, 0);
}

TEST(Tk2NewGameParty, ASwordTakesAHandWhenNoBodySlotFitsIt) {
    // The sword before champion 2's mirror fits none of slots 2-5 and 10.
    NewGameProfile p;
    const Tk2ChampionMirror &m = p.owner->mirrors.e[2];
    const Tk2ChampionSelection choice{m.map, m.x, m.y, 3, m.link, 0};
    auto party = std::make_unique<Tk2NewGameParty>();
    ASSERT_EQ(tk2_v1_boot_new_game_party_receipt(p.get(), &choice, 1, party.get()), 1);
    ASSERT_EQ(party->admissions[0].candidate.item_count, 1);
    const uint16_t sword = party->admissions[0].candidate.items[0].link & 0x3FFF;
    struct Case {
        const char *name;
        bool first_hand_taken;
        int slot;
    } cases[] = {{"both hands free", false, 0}, {"the first hand taken", true, 1}};
    for (const Case &c : cases) {
        auto asked = std::make_unique<Tk2NewGameParty>(*party);
        if (c.first_hand_taken) asked->party.champions[0].items[0] = 0x1401;
        auto out = std::make_unique<Tk2NewGamePossessions>();
        ASSERT_EQ(tk2_v1_boot_new_game_possession_receipt(p.get(), asked.get(), out.get()), 1)
            << c.name;
        EXPECT_EQ(out->placed, 1) << c.name;
        EXPECT_EQ(out->placements[0].slot, c.slot) << c.name;
        const uint16_t held = out->party.champions[0].items[c.slot];
        EXPECT_EQ(held, sword) << c.name;
    }
}

TEST(Tk2NewGameParty, MoreSwordsThanHandsAndBackpackFailThePossessions) {
    // Two hands and the backpack's 17 slots take 19 swords.
    struct Case {
        int swords, answer;
    } cases[] = {{19, 1}, {20, 0}, {25, 0}};
    for (const Case &c : cases) {
        NewGameProfile p;
        gktest::Tk2Loaded d(with_items({1}, c.swords));
        ASSERT_TRUE(d.ok);
        p.profile.dungeon = d.get();
        const Tk2ChampionMirror &m = p.owner->mirrors.e[1];
        const Tk2ChampionSelection choice{m.map, m.x, m.y, 3, m.link, 0};
        auto party = std::make_unique<Tk2NewGameParty>();
        ASSERT_EQ(tk2_v1_boot_new_game_party_receipt(p.get(), &choice, 1, party.get()), 1)
            << c.swords;
        auto out = std::make_unique<Tk2NewGamePossessions>();
        EXPECT_EQ(tk2_v1_boot_new_game_possession_receipt(p.get(), party.get(), out.get()),
                  c.answer)
            << c.swords;
        EXPECT_EQ(out->ok, c.answer) << c.swords;
    }
}
