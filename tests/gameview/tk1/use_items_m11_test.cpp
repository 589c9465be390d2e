// Using items from a hand on a view assembled over the standard fixture with
// a few consumables added: potions (one an empty flask), a waterskin and a
// dragon steak.
#include "gameview/tk1/use_items_m11.h"

#include <gtest/gtest.h>

#include <string>

#include "support/dungeon_builder.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "support/hand_game_view.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "shared/formats/tk1_dungeon_things.h"

namespace {

struct Consumables {
    gktest::DungeonBuilder builder;
    uint16_t potion = 0, flask = 0, waterskin = 0, steak = 0;
    Consumables() {
        gktest::StandardDungeon d = gktest::make_standard_dungeon();
        potion = d.builder.add_potion({.type = 6, .power = 120});
        flask = d.builder.add_potion({.type = 20, .power = 0});
        waterskin = d.builder.add_junk({.type = 1, .charge_count = 3});
        steak = d.builder.add_junk({.type = 36});
        builder = d.builder;
    }
};

struct UseView {
    Consumables c;
    gktest::HandGameView v{c.builder};
    Tk1Champion &alda;
    UseView() : alda(v->world.party.champions[0]) {
        v.add_champion(0, "ALDA");
        for (uint16_t &s : alda.slots) s = 0xFFFF;
    }
};

TEST(UseItems, APotionInTheReadyHandIsDrunkWhenTheActionHandIsEmpty) {
    UseView u;
    u.alda.slots[19] = u.c.potion;
    EXPECT_EQ(M11_GameView_UseItem(u.v.get()), 1);
    EXPECT_STREQ(u.v->status_title, "USE");
    EXPECT_STREQ(u.v->status_message, "POTION CONSUMED");
    const Tk1DungeonThings *t = u.v->world.dungeon_things;
    EXPECT_EQ(t->potions[tk1_thing_index(u.c.potion)].type, 20);  // an empty flask now

    // Drinking again from the now empty flask changes nothing.
    EXPECT_EQ(M11_GameView_UseItem(u.v.get()), 0);
    EXPECT_STREQ(u.v->status_message, "FLASK IS EMPTY");
    EXPECT_STREQ(u.v->readout_heading, "EMPTY FLASK");
    EXPECT_EQ(u.alda.slots[19], u.c.potion);
}

TEST(UseItems, RefusalsNameWhatIsMissing) {
    UseView u;
    EXPECT_EQ(M11_GameView_UseItem(u.v.get()), 0);
    EXPECT_STREQ(u.v->status_message, "HANDS ARE EMPTY");
    u.alda.slots[20] = u.c.flask;
    u.alda.slots[19] = u.c.potion;  // the action hand goes first
    EXPECT_EQ(M11_GameView_UseItem(u.v.get()), 0);
    EXPECT_STREQ(u.v->status_message, "FLASK IS EMPTY");
    u.alda.health[0] = 0;
    EXPECT_EQ(M11_GameView_UseItem(u.v.get()), 0);
    EXPECT_STREQ(u.v->status_message, "CHAMPION CANNOT ACT");
    u.v->world.party.leader = -1;
    EXPECT_EQ(M11_GameView_UseItem(u.v.get()), 0);
    EXPECT_STREQ(u.v->status_message, "NO ACTIVE CHAMPION");
}

TEST(UseItems, OutsideTitleAWaterAndFoodFollowTheSimpleRule) {
    UseView u;
    u.v->kind = M11_GAME_KIND_VESKAR;
    u.alda.slots[20] = u.c.waterskin;
    u.alda.water = 216;
    EXPECT_EQ(M11_GameView_UseItem(u.v.get()), 1);
    EXPECT_EQ(u.alda.water, 255);
    EXPECT_EQ(u.alda.slots[20], u.c.waterskin);
    u.alda.water = 100;
    EXPECT_EQ(M11_GameView_UseItem(u.v.get()), 1);
    EXPECT_EQ(u.alda.water, 140);

    // A dragon steak gives 55 food, never past 255; kept when it must not be
    // discarded, else gone from the hand.
    u.alda.slots[20] = u.c.steak;
    u.alda.food = 230;
    u.v->world.dungeon_things->junk[tk1_thing_index(u.c.steak)].bit7 = 1;
    EXPECT_EQ(M11_GameView_UseItem(u.v.get()), 1);
    EXPECT_EQ(u.alda.food, 255);
    EXPECT_EQ(u.alda.slots[20], u.c.steak);
    EXPECT_STREQ(u.v->status_message, "FOOD CONSUMED");
    u.v->world.dungeon_things->junk[tk1_thing_index(u.c.steak)].bit7 = 0;
    u.alda.food = 10;
    EXPECT_EQ(M11_GameView_UseItem(u.v.get()), 1);
    EXPECT_EQ(u.alda.food, 65);
    EXPECT_EQ(u.alda.slots[20], 0xFFFF);
}

TEST(MouthAnimation, FourFramesOfEightTicksEndAfterThirtyTwoTicks) {
    gktest::HandGameView v;
    M11MouthAnimation &m = v->mouth;
    m.frame_count = 4;
    m.index = 0;
    for (int i = 0; i < 4; ++i) {
        m.frames[i] = 200 + i;
        m.durations[i] = 8;
    }
    m.current_frame = 200;
    m.countdown = 8;
    int redraws = 0, ticks = 0;
    while (m.frame_count > 0 && ticks < 100) {
        redraws += m11_tick_v1_mouth_animation(v.get());
        ++ticks;
    }
    EXPECT_EQ(ticks, 32);
    EXPECT_EQ(redraws, 3);  // frames 2-4 become current; the first was shown already
    EXPECT_EQ(m.current_frame, 203);
    EXPECT_EQ(m11_tick_v1_mouth_animation(v.get()), 0);
}

TEST(UseItemsWoundMasks, BatchesStopWhenABitOfTheMaskIsCleared) {
    uint16_t out[15];
    uint32_t state = 1;
    EXPECT_EQ(m11_tk1_v1_fill_vi_wound_random_masks_pc34(&state, 0, 0, out), 10);
    state = 1;
    EXPECT_EQ(m11_tk1_v1_fill_vi_wound_random_masks_pc34(&state, 42 * 20, 0, out), 15);
    // With every bit wounded, the first batch clears some bit of the mask.
    state = 1;
    EXPECT_EQ(m11_tk1_v1_fill_vi_wound_random_masks_pc34(&state, 84, 0xFFFF, out), 2);
    EXPECT_EQ(m11_tk1_v1_fill_vi_wound_random_masks_pc34(nullptr, 0, 0x0001, out), 1);
}

}  // namespace
