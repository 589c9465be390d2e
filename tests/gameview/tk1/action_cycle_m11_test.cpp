// A champion's action through the host: begin, completion with its stamina
// and re-enable schedule, the refill after a shot, poison removal and the
// action names.
#include "gameview/tk1/action_cycle_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "support/fixture_game_view.h"
#include "support/hand_game_view.h"
#include "gameview/party_commands_m11.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "support/rqz_running_game.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/world/tk1_timeline.h"

namespace {

// A present champion with that name (blank-padded), the given health of 60
// and full stamina of 60; the first one added leads.
Tk1Champion &champion(M11GameView &v, int slot, const char *name, int health = 50) {
    // The reset comes first because it would wipe anything set before it.
    Tk1Champion &c = v.world.party.champions[slot];
    F0600_CHAMPION_InitEmpty_Compat(&c);
    c.present = 1;
    // Blanks go in before the name so that a short one stays padded. The copy stops at the field's
    // size and adds no terminator.
    std::memset(c.name, ' ', sizeof c.name);
    std::memcpy(c.name, name, std::min(std::strlen(name), sizeof c.name));
    c.health[0] = static_cast<uint16_t>(health);
    c.health[1] = 60;
    c.stamina[0] = c.stamina[1] = 60;
    // The count only grows, to the highest slot used plus one: slot 0 gives 1, then slot 1 gives
    // 2.
    if (v.world.party.champion_count <= slot) v.world.party.champion_count = slot + 1;
    if (v.world.party.leader < 0) v.world.party.leader = slot;
    return c;
}

constexpr uint16_t kEmpty = 0xFFFF;

// Counts the queued re-enable events of one champion. When fire is given it receives the tick of
// the last match, and it is left untouched if there is none, so callers check the count as well.
int enable_events(const Tk1World &w, int32_t champion, uint32_t *fire) {
    int n = 0;
    for (uint32_t i = 0; i < w.timeline.count; ++i) {
        const Tk1TimelineEvent &e = w.timeline.events[i];
        if (e.kind == 22 && e.w6 == 11 && e.w8 == 11 && e.w10 == champion) {
            ++n;
            if (fire) *fire = e.fire_tick;
        }
    }
    return n;
}

TEST(ActionCycle, ActionNames) {
    EXPECT_STREQ(M11_GameView_GetActionName(42), "THROW");
    EXPECT_STREQ(M11_GameView_GetActionName(0), "N");
    // An index without a name gives an empty string, not a null pointer, so the result can be
    // compared directly.
    EXPECT_STREQ(M11_GameView_GetActionName(44), "");
    EXPECT_STREQ(M11_GameView_GetActionName(-1), "");
    // The name is found even with no view to consult.
    EXPECT_STREQ(m11_action_name_for_state(nullptr, 32), "SHOOT");
}

TEST(ActionCycle, BeginAddsTheDefenceAndMakesTheActionCurrent) {
    gktest::FixtureGameView fv;
    ASSERT_EQ(fv.started, 1);
    M11GameView &v = fv.view();
    Tk1Champion &c = champion(v, 0, "IAIDO");
    Tk1V1ActionBeginPlan plan{};
    ASSERT_EQ(m11_apply_action_begin_plan_f0407(&v, 0, 1, &plan), 1);  // BLOCK
    EXPECT_EQ(c.action_index, 1);
    EXPECT_EQ(c.action_defense, plan.defense_change);
    EXPECT_EQ(c.stamina[0], 60);  // paid at completion

    // The champion is still present and counted, so zero health alone makes the next call refuse.
    c.health[0] = 0;
    EXPECT_EQ(m11_apply_action_begin_plan_f0407(&v, 0, 1, &plan), 0);  // dead
    EXPECT_EQ(m11_apply_action_begin_plan_f0407(&v, 2, 1, &plan), 0);  // no champion
}

TEST(ActionCycle, AShortfallOfStaminaIsPaidHalfInHealth) {
    gktest::FixtureGameView fv;
    ASSERT_EQ(fv.started, 1);
    M11GameView &v = fv.view();
    Tk1Champion &c = champion(v, 0, "IAIDO", 50);
    c.stamina[0] = 3;
    int32_t experience = -1;
    m11_apply_action_completion_plan_f0407(&v, 0, 6, 1, 0, 0, 8, 5, &experience, 0);
    EXPECT_EQ(c.stamina[0], 0);
    // The cost is 8 and only 3 stamina is left. The shortfall of 5 is halved in whole numbers to
    // 2, which takes health from 50 to 48.
    EXPECT_EQ(c.health[0], 48);
    EXPECT_EQ(v.damage_flash_timer, 4);
    EXPECT_EQ(v.attack_cue_timer, 3);
    EXPECT_EQ(v.attack_cue_target, -1);
    // The variable started at -1, so this also shows that the call wrote it.
    EXPECT_GE(experience, 0);

    // With stamina to spare no health is taken and nothing flashes.
    v.damage_flash_timer = 0;
    c.stamina[0] = 20;
    m11_apply_action_completion_plan_f0407(&v, 0, 6, 1, 0, 0, 8, 5, &experience, 0);
    EXPECT_EQ(c.stamina[0], 12);
    EXPECT_EQ(c.health[0], 48);
    EXPECT_EQ(v.damage_flash_timer, 0);
}

TEST(ActionCycle, DisabledTimeSchedulesTheReEnableEventOneTickEarly) {
    gktest::FixtureGameView fv;
    ASSERT_EQ(fv.started, 1);
    M11GameView &v = fv.view();
    champion(v, 0, "IAIDO");
    // The event's fire tick is counted from the world's tick, so this is set before the
    // completion.
    v.world.tick = 100;
    int32_t experience = 0;
    m11_apply_action_completion_plan_f0407(&v, 0, 9, 1, 0, 0, 0, 0, &experience, 12);
    EXPECT_EQ(v.action_disabled_ticks[0], 12);
    EXPECT_EQ(v.pending_action_index[0], 9);
    EXPECT_EQ(v.pending_completion_kind[0], 0);
    uint32_t fire = 0;
    EXPECT_EQ(enable_events(v.world, 0, &fire), 1);
    // 100 + 12 - 1 = 111, while the view's own counter keeps the full 12.
    EXPECT_EQ(fire, 111u);
    EXPECT_EQ(v.live_action_effects.count, 1);
}

TEST(ActionCycle, ASecondWaitMergesWithTheQueuedOne) {
    gktest::FixtureGameView fv;
    ASSERT_EQ(fv.started, 1);
    M11GameView &v = fv.view();
    Tk1World &w = v.world;
    w.tick = 100;
    ASSERT_EQ(TK1_V1_F0330_ScheduleEnableChampionActionPc34Compat(&w, 0, 10, 0), 1);
    uint32_t fire = 0;
    ASSERT_EQ(enable_events(w, 0, &fire), 1);
    EXPECT_EQ(fire, 110u);
    // Not later than the queued one: old + ticks / 2 + 1.
    ASSERT_EQ(TK1_V1_F0330_ScheduleEnableChampionActionPc34Compat(&w, 0, 6, 0), 1);
    EXPECT_EQ(enable_events(w, 0, &fire), 1);
    // The second wait would end at 106, before the queued 110, so the merged event fires at 110 +
    // 6 / 2 + 1 = 114.
    EXPECT_EQ(fire, 114u);
    // Later: new + (old - now + 1) / 2, one tick early when asked.
    ASSERT_EQ(TK1_V1_F0330_ScheduleEnableChampionActionPc34Compat(&w, 0, 40, 1), 1);
    EXPECT_EQ(enable_events(w, 0, &fire), 1);
    // The new wait ends at 140, or 139 with the early tick. The queued 114 adds (114 - 100 + 1) /
    // 2 = 7, which gives 146. The count of one shows that the queued event was replaced, not
    // joined by another.
    EXPECT_EQ(fire, 146u);
    // Another champion's event is its own.
    ASSERT_EQ(TK1_V1_F0330_ScheduleEnableChampionActionPc34Compat(&w, 1, 5, 0), 1);
    EXPECT_EQ(enable_events(w, 0, nullptr), 1);
    EXPECT_EQ(enable_events(w, 1, nullptr), 1);
    // A wait of zero ticks is refused.
    EXPECT_EQ(TK1_V1_F0330_ScheduleEnableChampionActionPc34Compat(&w, 0, 0, 0), 0);
}

TEST(ActionCycle, TheRefillTakesTheQuiverInItsOwnOrder) {
    gktest::StandardDungeon s = gktest::make_standard_dungeon();
    const uint16_t bow = s.builder.add_weapon({.type = 25});
    const uint16_t rock = s.builder.add_weapon({.type = 30});   // another launcher's ammunition
    const uint16_t arrow8 = s.builder.add_weapon({.type = 27});
    const uint16_t arrow9 = s.builder.add_weapon({.type = 27});
    gktest::HandGameView tv(s.builder);
    ASSERT_TRUE(tv.tw.ok());
    M11GameView &v = *tv.get();
    Tk1Champion &c = champion(v, 0, "IAIDO");
    c.slots[20] = bow;
    c.slots[7] = rock;
    c.slots[8] = arrow8;
    c.slots[9] = arrow9;
    m11_refill_ready_hand_after_shoot(&v, 0);
    // Slots 8 and 9 both hold ammunition that fits the bow in slot 20, yet slot 9 is used first:
    // the search does not simply go up by slot number. Slot 19 is the ready hand being filled.
    EXPECT_EQ(c.slots[19], arrow9);
    // The arrow is moved, not copied, so its old slot must read empty.
    EXPECT_EQ(c.slots[9], kEmpty);
    EXPECT_EQ(c.slots[8], arrow8);
    EXPECT_EQ(c.slots[7], rock);

    // A full ready hand is left alone.
    m11_refill_ready_hand_after_shoot(&v, 0);
    // Slot 8 still holds a fitting arrow, so a refill that ignored the occupied hand would show up
    // in one of these two slots.
    EXPECT_EQ(c.slots[19], arrow9);
    EXPECT_EQ(c.slots[8], arrow8);
}

TEST(ActionCycle, UnpoisoningRemovesOnlyThatChampionsPoison) {
    gktest::FixtureGameView fv;
    ASSERT_EQ(fv.started, 1);
    M11GameView &v = fv.view();
    Tk1Champion &c = champion(v, 0, "IAIDO");
    champion(v, 1, "HALDOR");
    c.poison = 5;
    m11_unpoison_champion_f0323(&v, 0);  // no poison events at all
    EXPECT_EQ(c.poison, 0);

    Tk1World &w = v.world;
    // Champion 1's event is queued between the two of champion 0, so the removal has to pick by
    // owner and not take a run of neighbours. Inside the loop the variable hides the helper
    // function of the same name.
    for (int32_t champion : {0, 1, 0}) {
        Tk1TimelineEvent e{};
        e.kind = 13;
        e.fire_tick = 50;
        e.w6 = 75;
        e.w10 = champion;
        ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&w.timeline, &e), 1);
    }
    // Taken after scheduling, so it includes whatever the fixture had already queued; only the
    // difference of two matters.
    const uint32_t before = w.timeline.count;
    // Scheduling was given the timeline alone, so the lifecycle's count of poison events has to be
    // set by hand to agree with the two queued.
    w.lifecycle.slots[0].poison_count = 2;
    c.poison = 9;
    m11_unpoison_champion_f0323(&v, 0);
    EXPECT_EQ(w.timeline.count, before - 2);
    EXPECT_EQ(w.lifecycle.slots[0].poison_count, 0);
    EXPECT_EQ(c.poison, 0);
    bool champion1_kept = false;
    for (uint32_t i = 0; i < w.timeline.count; ++i)
        champion1_kept |= w.timeline.events[i].kind == 13 && w.timeline.events[i].w10 == 1;
    EXPECT_TRUE(champion1_kept);
}

TEST(ActionCycle, ActionSetOfAnEmptyHand) {
    gktest::FixtureGameView fv;
    ASSERT_EQ(fv.started, 1);
    M11GameView &v = fv.view();
    champion(v, 0, "IAIDO");
    // An empty hand still has an action set, number 2; a slot with no champion gives 0.
    EXPECT_EQ(m11_resolve_action_set_for_champion(&v, 0), 2);
    EXPECT_EQ(m11_resolve_action_set_for_champion(&v, 1), 0);
}

// Title B's runtime keeps what an action cost: a blow of the action
// menu's first row at the empty corridor pays its stamina in the view and
// in the runtime alike, and the view mirroring the runtime afterwards
// keeps it.
TEST(ActionCycleTitleB, AnActionsCostStaysInTheRuntime) {
    gktest::RqzRunningGame game;
    ASSERT_TRUE(game.ok()) << game.error;
    M11GameView *v = game.view();
    // A reference into the runtime, so later reads see what the action changed; the stamina below
    // is a copy taken beforehand.
    RqzV1Champion &alda = game.runtime()->party.champions[0];
    const int16_t before = alda.stamina;
    // The acting champion is chosen first, since the row trigger names only a row and no champion.
    ASSERT_TRUE(M11_GameView_SetActingChampion(v, 0));
    M11_GameView_TriggerActionRow(v, 0);
    EXPECT_LT(alda.stamina, before);
    EXPECT_EQ(alda.stamina, (int16_t)v->world.party.champions[0].stamina[0]);
    // This copies the runtime's state over the view. Had the cost been taken from the view alone,
    // the old stamina would come back here.
    m11_rqz_apply_boot_profile_mirror_receipt(v);
    EXPECT_EQ((int16_t)v->world.party.champions[0].stamina[0], alda.stamina);
    // Checked again because the equality above would also hold if both sides had returned to the
    // old value.
    EXPECT_LT(alda.stamina, before);
}

}  // namespace
