// The light of the dungeon view: a fully lit map, the strongest hand lights
// counting whole and each further one half as much, the light spells added
// on top, and the darkness level the total falls into.
#include "tk1/world/tk1_view_light.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/test_world.h"

namespace {

// One light source and where it is held. Hand 5, for example, is champion 5 / 2 = 2 and odd, so
// the ready hand.
struct Held {
    int hand;   // 0-7: champion hand / 2, action hand when even, ready hand when odd
    int power;  // torch charge 1-15; 0 an unlit torch
};

// Builds a world whose champions hold the given torches. The torches must be added to the builder
// before the TestWorld is made from it; only then are there champions to put them into.
struct LitWorld {
    gktest::StandardDungeon base = gktest::make_standard_dungeon();
    std::vector<uint16_t> torches;
    std::unique_ptr<gktest::TestWorld> tw;

    LitWorld(const std::vector<Held> &held, int difficulty = 1) {
        // The difficulty goes into the top four bits of the map word. The default of 1 keeps the
        // map from being fully lit, so that hands and spells decide.
        base.builder.set_map_words(0, 0, 0, 0, static_cast<uint16_t>(difficulty << 12), 0);
        for (const Held &h : held)
            torches.push_back(base.builder.add_weapon({.type = 2, .charge_count = h.power}));
        tw = std::make_unique<gktest::TestWorld>(base.builder);
        Tk1World &w = tw->w();
        // Hands of absent champions are skipped, so all four are marked present.
        for (int c = 0; c < 4; ++c) w.party.champions[c].present = 1;
        w.party.champion_count = 4;
        for (size_t i = 0; i < held.size(); ++i) hold(held[i].hand, torches[i]);
    }
    // Writes the slot directly and does not check whether the thing is already in another hand,
    // which a later test makes use of.
    void hold(int hand, uint16_t thing) {
        Tk1Champion &c = tw->w().party.champions[hand / 2];
        c.slots[hand % 2 == 0 ? TK1_CHAMPION_SLOT_ACTION_HAND : TK1_CHAMPION_SLOT_READY_HAND] = thing;
    }
};

TEST(ViewLight, HandLightsAddUpStrongestFirst) {
    struct Case {
        const char *what;
        std::vector<Held> held;
        int32_t spell;
        int32_t total, darkness;
    };
    // Each share is rounded down. Four of power 8 give 59 + 29 + 14 + 7 = 109, and five of power
    // 15 give 100 + 50 + 25 + 12 + 6 = 193.
    const Case cases[] = {
        {"no light at all", {}, 0, 0, 5},
        {"one power-15 source", {{0, 15}}, 0, 100, 0},
        {"two power-15 sources", {{0, 15}, {3, 15}}, 0, 150, 0},
        {"four of power 8", {{0, 8}, {1, 8}, {4, 8}, {7, 8}}, 0, 109, 0},
        {"a single power 8", {{6, 8}}, 0, 59, 2},
        {"a light spell of 30 alone", {}, 30, 30, 3},
        {"a torch in champion 2's ready hand", {{5, 3}}, 0, 24, 4},
        {"an unlit torch gives nothing", {{2, 0}}, 0, 0, 5},
        {"the fifth strongest still counts a sixteenth",
         {{0, 15}, {1, 15}, {2, 15}, {3, 15}, {4, 15}}, 0, 193, 0},
        {"weak sources below", {{0, 1}, {7, 2}}, 20, 12 + 2 + 20, 3},
        {"spells can darken", {{0, 15}}, -80, 20, 4},
    };
    for (const Case &c : cases) {
        LitWorld lw(c.held);
        ASSERT_EQ(lw.tw->ok(), 1);
        // Spell light is signed: with one power-15 source, -80 leaves 100 - 80 = 20.
        lw.tw->w().magic.light = c.spell;
        Tk1ViewLight light{};
        ASSERT_EQ(F0890b_ORCH_ComputeDungeonViewLight_Compat(&lw.tw->w(), &light), 1) << c.what;
        EXPECT_EQ(light.total, c.total) << c.what;
        EXPECT_EQ(light.darkness, c.darkness) << c.what;
        EXPECT_EQ(light.computed, 1) << c.what;
        EXPECT_EQ(light.fully_lit, 0) << c.what;
    }
}

TEST(ViewLight, ThePowersAreSortedAndCounted) {
    // The strongest torch is neither first in the list nor in the lowest hand, so powers[0] can be
    // 9 only after sorting.
    LitWorld lw({{5, 3}, {1, 9}, {2, 4}});
    ASSERT_EQ(lw.tw->ok(), 1);
    Tk1ViewLight light{};
    ASSERT_EQ(F0890b_ORCH_ComputeDungeonViewLight_Compat(&lw.tw->w(), &light), 1);
    EXPECT_EQ(light.powers[0], 9);
    EXPECT_EQ(light.powers[1], 4);
    EXPECT_EQ(light.powers[2], 3);
    EXPECT_EQ(light.powers[3], 0);
    EXPECT_EQ(light.positive_count, 3);
    // 68 + 33 / 2 + 24 / 4
    EXPECT_EQ(light.total, 68 + 16 + 6);
}

TEST(ViewLight, AFullyLitMapNeedsNoLight) {
    // Difficulty 0 makes the map fully lit, and the light is settled without the hands.
    LitWorld lw({}, 0);
    ASSERT_EQ(lw.tw->ok(), 1);
    Tk1ViewLight light{};
    // A stale value, to show that the total is written in this case too and not just left alone.
    light.total = 77;
    ASSERT_EQ(F0890b_ORCH_ComputeDungeonViewLight_Compat(&lw.tw->w(), &light), 1);
    EXPECT_EQ(light.darkness, 0);
    EXPECT_EQ(light.total, 0);
    EXPECT_EQ(light.fully_lit, 1);
    EXPECT_EQ(light.computed, 1);
    // Off the map the difficulty is unknown and the hands decide.
    lw.tw->w().party.map = 5;
    // The hands are empty, so the result falls to the darkest level, 5.
    ASSERT_EQ(F0890b_ORCH_ComputeDungeonViewLight_Compat(&lw.tw->w(), &light), 1);
    EXPECT_EQ(light.darkness, 5);
    EXPECT_EQ(light.fully_lit, 0);
}

TEST(ViewLight, HandsThatCannotBeTrustedGiveNoLight) {
    LitWorld lw({{0, 15}});
    ASSERT_EQ(lw.tw->ok(), 1);
    Tk1World &w = lw.tw->w();
    // Hand 3 is champion 1's ready hand, while champion 0 still has the same torch in the action
    // hand. The whole computation fails rather than counting the torch once or twice.
    lw.hold(3, lw.torches[0]);  // one torch in two hands
    Tk1ViewLight light{};
    EXPECT_EQ(F0890b_ORCH_ComputeDungeonViewLight_Compat(&w, &light), 0);
    EXPECT_EQ(light.darkness, 5);
    EXPECT_EQ(light.computed, 0);
    EXPECT_EQ(light.total, 0);

    // An absent champion's hands are not looked at.
    w.party.champions[1].present = 0;
    // The torch is still in champion 1's slot, but it no longer counts as held twice, so the
    // power-15 source gives its full 100.
    ASSERT_EQ(F0890b_ORCH_ComputeDungeonViewLight_Compat(&w, &light), 1);
    EXPECT_EQ(light.total, 100);

    EXPECT_EQ(F0890b_ORCH_ComputeDungeonViewLight_Compat(&w, nullptr), 0);
    // The call before left a computed light of 100. A null world still resets the result to
    // darkness 5, so a caller does not go on with old light.
    EXPECT_EQ(F0890b_ORCH_ComputeDungeonViewLight_Compat(nullptr, &light), 0);
    EXPECT_EQ(light.darkness, 5);
    EXPECT_EQ(light.computed, 0);
}

}  // namespace
