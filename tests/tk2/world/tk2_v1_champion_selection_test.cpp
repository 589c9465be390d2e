// The champions of a new game on the synthetic world: the possession list
// and party checks, and the materialised party with its food and water.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "support/tk2_new_game_profile.h"
#include "support/tk2_prepared_world.h"
#include "tk2/startup/tk2_v1_boot_new_game.h"
#include "tk2/world/tk2_v1_new_game_world.h"

using gktest::Tk2PreparedWorld;

namespace {

// A world standing in the hall whose start-up answered for `count`
// champions, each with its own source id, cell and check byte, carrying
// nothing.
void choose(Tk2NewGameWorld *w, int count) {
    // The whole transaction is overwritten first, so nothing an earlier case spoiled in it reaches
    // the next one. Fields of the world outside the transaction are not touched here.
    Tk2NewGameTransaction &t = w->transaction;
    t = Tk2NewGameTransaction{};
    t.ok = t.ok_again = 1;
    t.champion_count = (uint16_t)count;
    tk2_v1_party_state_init(&t.party);
    t.party.champion_count = (uint16_t)count;
    // All four places get empty slots (0xFFFF), but those from `count` on stop there: their health
    // is not set here and their census entry stays zero.
    for (int k = 0; k < 4; ++k) {
        Tk2Champion &c = t.party.champions[k];
        for (int s = 0; s < 30; ++s) c.items[s] = 0xFFFF;
        if (k >= count) continue;
        c.health = 40;
        c.cell = (uint8_t)k;
        // The party check compares this byte with the last value of the census entry below, so the
        // two must stay equal: for k = 1 both are 11, with source id 101.
        c.hero_type = (uint8_t)(10 + k);
        t.census[k] = {1, 1, (uint16_t)(100 + k), (uint8_t)(10 + k)};
    }
    // An empty list still has to be marked good in both flags; its two counts are already zero
    // from the reset above.
    t.possessions.ok = t.possessions.ok_again = 1;
}

// Gives possession `link` to champion k in its first free slot.
void give(Tk2NewGameWorld *w, int k, uint16_t link) {
    // Keeps the two views of a possession in step: an entry in the list and the same link in a
    // slot of the champion it names. The cases below break one view at a time.
    Tk2NewGamePossessionList &l = w->transaction.possessions;
    Tk2NewGamePossession &p = l.e[l.count++];
    l.count_again = l.count;
    p.champion = (uint8_t)k;
    // Bits 10-13 of a link are its database and the low 14 bits are the bare link. For 0x9405 that
    // gives database 5 and bare link 0x1405.
    p.database = (uint8_t)((link >> 10) & 15);
    p.link = link;
    p.bare_link = link & 0x3FFF;
    // Read from the dungeon itself, because the list check compares the two; `link` must therefore
    // name a thing that exists there.
    p.next = (uint16_t)tk2_v1_dungeon_get_next_thing(&w->dungeon, link);
    Tk2Champion &c = w->transaction.party.champions[k];
    for (int s = 0; s < 30; ++s)
        if (c.items[s] == 0xFFFF) {
            // Only the first empty slot is filled. With all 30 taken the loop ends without
            // storing, and the list entry would have no slot to match.
            c.items[s] = link;
            break;
        }
}

bool ready(Tk2PreparedWorld &p) {
    // Champion selection is refused while this is 0, as the "outside the hall" case shows.
    p->context_done = 1;
    p->drop_ready = 1;
    return p.ok && tk2_v1_game_load_owner_materialize_new_dungeon_reset(p.get()) == 1;
}

}  // namespace

// Two checks run on each case and their answers are expected separately. The list check looks at
// the possession entries and the dungeon; the party check compares the party with that list, the
// census and the receipt's count.
TEST(Tk2ChampionSelection, PossessionChecks) {
    Tk2PreparedWorld p;
    ASSERT_TRUE(ready(p));
    const uint16_t a = p.candidates()[0].link, b = p.candidates()[1].link;
    struct Case {
        const char *what;
        std::function<void(Tk2NewGameWorld *)> make;
        // Expected return values of the list check and the party check, in that order.
        int possessions, party;
    } cases[] = {
        {"nothing carried", [](Tk2NewGameWorld *) {}, 1, 1},
        {"one each", [&](Tk2NewGameWorld *w) { give(w, 0, a), give(w, 1, b); }, 1, 1},
        {"121 possessions",
         [](Tk2NewGameWorld *w) {
             // Four champions with 30 slots each can hold 120, so 121 is one too many. Both counts
             // are set alike so that the size is at fault and not a difference between them.
             w->transaction.possessions.count = w->transaction.possessions.count_again = 121;
         },
         0, 0},
        {"counts differ",
         [&](Tk2NewGameWorld *w) {
             give(w, 0, a);
             w->transaction.possessions.count_again = 0;
         },
         0, 1},
        {"a link twice",
         [&](Tk2NewGameWorld *w) {
             // Each champion's slots agree with the list here, so the party check still passes;
             // only the list check notices the repeated link.
             give(w, 0, a);
             give(w, 1, a);
         },
         0, 1},
        {"database bits disagree",
         [&](Tk2NewGameWorld *w) {
             give(w, 0, a);
             w->transaction.possessions.e[0].database = 5;
         },
         0, 1},
        {"next link disagrees",
         [&](Tk2NewGameWorld *w) {
             give(w, 0, a);
             // Flipping the lowest bit makes the value differ from the dungeon's next link
             // whatever that was.
             w->transaction.possessions.e[0].next ^= 1;
         },
         0, 1},
        {"an error word", [](Tk2NewGameWorld *w) { w->transaction.possessions.error = 1; }, 0, 1},
        {"a slot the list gives to another champion",
         [&](Tk2NewGameWorld *w) {
             give(w, 0, a);
             // The list stays sound, with its one entry naming champion 0, so only the party check
             // can object to the copy held by champion 1.
             w->transaction.party.champions[1].items[0] = a;
         },
         1, 0},
        {"a possession missing from its champion's slots",
         [&](Tk2NewGameWorld *w) {
             give(w, 0, a);
             // The link went into slot 0, since `choose` had just emptied every slot.
             w->transaction.party.champions[0].items[0] = 0xFFFF;
         },
         1, 0},
        {"a check byte that is not the census'",
         [](Tk2NewGameWorld *w) { w->transaction.party.champions[1].hero_type = 0; }, 1, 0},
        {"party count not the receipt's",
         [](Tk2NewGameWorld *w) { w->transaction.champion_count = 3; }, 1, 0},
    };
    for (const Case &c : cases) {
        // The world is shared by all cases, so the choice is rebuilt before each one is spoiled.
        choose(p.get(), 2);
        c.make(p.get());
        EXPECT_EQ(tk2_v1_game_load_owner_validate_possessions(p.get()), c.possessions) << c.what;
        EXPECT_EQ(tk2_v1_game_load_owner_validate_selected_party(p.get(), &p->transaction.party),
                  c.party)
            << c.what;
    }
}

// Two champions, then a third: the first two keep their food and water,
// the third draws both in 1500-1755, and the selection block lists all.
TEST(Tk2ChampionSelection, MaterialisedPartyKeepsEarlierDraws) {
    Tk2PreparedWorld p;
    ASSERT_TRUE(ready(p));
    p->arrival_facing = 2;
    choose(p.get(), 2);
    ASSERT_EQ(tk2_v1_game_load_world_owner_materialize_champion_selection(p.get()), 1);
    EXPECT_EQ(p->party_count, 2);
    EXPECT_EQ((int)p->party.leader, 0);
    EXPECT_EQ((int)p->party.facing, 2);
    int kept[2][2];
    for (int k = 0; k < 2; ++k) {
        kept[k][0] = p->party.champions[k].food;
        kept[k][1] = p->party.champions[k].water;
        for (int v : kept[k]) {
            EXPECT_GE(v, 1500);
            EXPECT_LE(v, 1755);
        }
    }
    // Materialised once per choice.
    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_champion_selection(p.get()), 0);

    // Clearing the flag stands for a new choice. `party_count` stays at 2, which tells the first
    // two champions from the newcomer.
    p->selection_materialised = 0;
    choose(p.get(), 3);
    // `choose` sets no food or water, so the values kept below must come from the world's own
    // party. The seed still has to move, because the third champion draws.
    const uint32_t seed = p->drop_seed;
    ASSERT_EQ(tk2_v1_game_load_world_owner_materialize_champion_selection(p.get()), 1);
    EXPECT_NE(p->drop_seed, seed);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ((int)p->party.champions[k].food, kept[k][0]) << k;
        EXPECT_EQ((int)p->party.champions[k].water, kept[k][1]) << k;
    }
    EXPECT_GE((int)p->party.champions[2].food, 1500);
    EXPECT_LE((int)p->party.champions[2].food, 1755);
    EXPECT_GE((int)p->party.champions[2].water, 1500);
    EXPECT_LE((int)p->party.champions[2].water, 1755);
    const Tk2SelectionBlock s = p->selection;
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.word, 0xFFFFu);
    // Positions count from 1, and 0 marks the empty fourth place; the source ids are those
    // `choose` put in the census, 100 + k.
    EXPECT_EQ(std::vector<int>(s.positions, s.positions + 4), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(std::vector<int>(s.source_ids, s.source_ids + 4),
              (std::vector<int>{100, 101, 102, 0}));
    EXPECT_NE(s.check, 0u);
}

TEST(Tk2ChampionSelection, RefusalsLeaveTheWorldUnchanged) {
    struct Case {
        const char *what;
        void (*spoil)(Tk2NewGameWorld *);
    } cases[] = {
        {"the same source champion twice",
         [](Tk2NewGameWorld *w) { w->transaction.census[1].source_id = 100; }},
        {"a fifth champion", [](Tk2NewGameWorld *w) { w->transaction.party.champion_count = 5; }},
        {"a first champion without health",
         [](Tk2NewGameWorld *w) { w->transaction.party.champions[0].health = 0; }},
        {"a cell past 3", [](Tk2NewGameWorld *w) { w->transaction.party.champions[1].cell = 4; }},
        {"fewer champions than already chosen", [](Tk2NewGameWorld *w) { w->party_count = 3; }},
        {"outside the hall", [](Tk2NewGameWorld *w) { w->context_done = 0; }},
        {"a leader hand object", [](Tk2NewGameWorld *w) { w->leader_hand = 1; }},
    };
    for (const Case &c : cases) {
        // Each case needs its own world, because some of them spoil fields that `choose` does not
        // reset, such as `party_count` and `leader_hand`.
        Tk2PreparedWorld p;
        ASSERT_TRUE(ready(p));
        choose(p.get(), 2);
        c.spoil(p.get());
        // Copied after the spoiling, so the comparison shows only what the refused call itself
        // changed.
        auto before = std::make_unique<Tk2NewGameWorld>(*p.get());
        EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_champion_selection(p.get()), 0)
            << c.what;
        EXPECT_EQ(std::memcmp(before.get(), p.get(), sizeof *before), 0) << c.what;
    }
}

using Hall = gktest::Tk2NewGameHall;

TEST(Tk2ChampionSelection, ChoosingAtTheMirrors) {
    // Edition 3 builds the party and its possessions alone; the others
    // check the whole start in one transaction. Both choose alike.
    for (int edition : {3, 0}) {
        SCOPED_TRACE(edition);
        Hall h(edition);
        ASSERT_TRUE(h.ok) << "step " << h.failed;
        // The test makes four choices, 0 to 3, and needs a mirror for each.
        ASSERT_EQ(h.p.owner->mirrors.count, 4);
        Tk2ChampionSelection first = h.choice(0), second = h.choice(1);
        ASSERT_EQ(tk2_v1_game_load_world_owner_select_champion(h.w.get(), &first), 1);
        EXPECT_EQ(h.w->chosen, 1);
        EXPECT_EQ(h.w->party_count, 1);
        EXPECT_EQ(h.w->selection_materialised, 1);
        EXPECT_EQ(h.w->transaction.entrance_check, h.w->entrance.check);

        std::vector<uint8_t> before = h.state();
        EXPECT_EQ(tk2_v1_game_load_world_owner_select_champion(h.w.get(), &first), 0)
            << "the same champion twice";
        EXPECT_EQ(h.state(), before);

        ASSERT_EQ(tk2_v1_game_load_world_owner_select_champion(h.w.get(), &second), 1);
        // Taken before the third choice, which builds the party again and must carry these values
        // over.
        const int16_t food[2] = {h.w->party.champions[0].food, h.w->party.champions[1].food};
        const int16_t water[2] = {h.w->party.champions[0].water, h.w->party.champions[1].water};
        Tk2ChampionSelection third = h.choice(2);
        ASSERT_EQ(tk2_v1_game_load_world_owner_select_champion(h.w.get(), &third), 1);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ((int)h.w->party.champions[k].food, food[k]) << k;
            EXPECT_EQ((int)h.w->party.champions[k].water, water[k]) << k;
        }
        const Tk2Champion &c = h.w->party.champions[2];
        EXPECT_GE((int)c.food, 1500);
        EXPECT_LE((int)c.food, 1755);
        EXPECT_GE((int)c.water, 1500);
        EXPECT_LE((int)c.water, 1755);
        // Each takes the next free cell turning from the entrance's facing.
        const int start = h.w->entrance.facing;
        // The mask wraps the turn: with a facing of 3 the first three champions stand in cells 3,
        // 0 and 1.
        for (int k = 0; k < 3; ++k) EXPECT_EQ((int)h.w->party.champions[k].cell, (start + k) & 3) << k;

        Tk2ChampionSelection fourth = h.choice(3);
        ASSERT_EQ(tk2_v1_game_load_world_owner_select_champion(h.w.get(), &fourth), 1);
        // The snapshot is taken again because the successful choices since the last one changed
        // the state.
        before = h.state();
        Tk2ChampionSelection again = h.choice(0, 1);
        again.mirror_link ^= 0x0001;  // no longer the first's
        EXPECT_EQ(tk2_v1_game_load_world_owner_select_champion(h.w.get(), &again), 0)
            << "a fifth";
        EXPECT_EQ(h.state(), before);
    }
}

// Asks for the receipt directly, without selecting in the world, so all four champions are built
// in one call and the draws can be compared exactly.
TEST(Tk2ChampionSelection, PartyReceiptOfTheStartUp) {
    Hall h(3);
    ASSERT_TRUE(h.ok) << "step " << h.failed;
    Tk2ChampionSelection list[4] = {h.choice(0), h.choice(1), h.choice(2), h.choice(3)};
    auto party = std::make_unique<Tk2NewGameParty>();
    ASSERT_EQ(tk2_v1_boot_new_game_party_receipt(h.p.get(), list, 4, party.get()), 1);
    // With the seed starting at 0 the draws are fixed for each place.
    const int16_t food[4] = {1500, 1674, 1627, 1645}, water[4] = {1727, 1516, 1748, 1581};
    for (int k = 0; k < 4; ++k) {
        const Tk2Champion &c = party->party.champions[k];
        // Every figure is 1500 plus a draw of 0 to 255. The first champion draws 0 for food and
        // 227 for water, the second 174 and 16.
        EXPECT_EQ((int)c.food, food[k]) << k;
        EXPECT_EQ((int)c.water, water[k]) << k;
        EXPECT_EQ((int)c.max_health, (int)c.health);
        EXPECT_EQ((int)c.health, (40 + k) * 10) << "ten times the revival value";
        EXPECT_GE((int)c.stats[0][0], 30) << "statistics below 30 are raised";
    }
    // Skill level 2 of the first champion's second hidden skill: 64 << 2.
    EXPECT_EQ((uint32_t)party->party.champions[0].skill_experience[5], 256u);

    Tk2ChampionSelection twice[2] = {h.choice(1), h.choice(1)};
    EXPECT_EQ(tk2_v1_boot_new_game_party_receipt(h.p.get(), twice, 2, party.get()), 0);
    // The same receipt object held a success a moment ago, so a zero here shows that the refusal
    // cleared it.
    EXPECT_EQ(party->ok, 0);
    Tk2ChampionSelection wrong_link = h.choice(0);
    wrong_link.mirror_link = h.choice(1).mirror_link;
    EXPECT_EQ(tk2_v1_boot_new_game_party_receipt(h.p.get(), &wrong_link, 1, party.get()), 0)
        << "the mirror found must be the one named";
    // The list has only four entries, so the count of 5 must be refused before a fifth is read.
    EXPECT_EQ(tk2_v1_boot_new_game_party_receipt(h.p.get(), list, 5, party.get()), 0);
}
