// The hall of champions model: door animation, mirror clicks, recruit,
// rebirth choices, the route receipt the presentation reads, and the
// champion-row clicks and mirror receipts around it.
#include "tk1/startup/tk1_entrance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Builds a hall with one mirror for each flag. Champions are numbered from 0 in the order of the
// flags, so slot and champion number agree, and all mirrors stand at map position 3, 4 facing 1.
// The state is set directly, which skips the door animation; an empty list gives a hall without
// mirrors.
Tk1V1Entrance hall_with(std::initializer_list<int> dead_flags) {
    Tk1V1Entrance e;
    TK1_V1_Entrance_InitPc34Compat(&e);
    int champion = 0;
    for (int dead : dead_flags) TK1_V1_Entrance_AddMirrorPc34Compat(&e, champion++, 3, 4, 1, dead);
    e.state = TK1_V1_ENTRANCE_HALL;
    return e;
}

TEST(Tk1Entrance, DoorAnimationCountsUnsignedMillisecondsAndOpensTheHallAfterTenFrames) {
    struct Case {
        uint32_t start, now;
        int advanced;
    };
    // A frame is due after 100 ms, so 99 is too early and 100 is enough. The last two rows work
    // only with unsigned subtraction: now is the smaller number, and a plain comparison of the two
    // times would go wrong.
    const Case cases[] = {
        {1000, 1099, 0},
        {1000, 1100, 1},
        {0xFFFFFFC0u, 0x00000030u, 1},  // 0x70 = 112 ms across the wrap
        {0xFFFFFFC0u, 0x00000020u, 0},  // 96 ms across the wrap
    };
    for (const Case &c : cases) {
        Tk1V1Entrance e;
        TK1_V1_Entrance_InitPc34Compat(&e);
        TK1_V1_Entrance_StartDoorAnimationPc34Compat(&e, c.start);
        EXPECT_EQ(TK1_V1_Entrance_TickDoorAnimationPc34Compat(&e, c.now), c.advanced) << c.start << " " << c.now;
        EXPECT_EQ(e.door_frame, c.advanced);
    }
    Tk1V1Entrance e;
    TK1_V1_Entrance_InitPc34Compat(&e);
    // 500 ms would be plenty for a frame, but no animation has been started, so the clock is
    // ignored.
    EXPECT_EQ(TK1_V1_Entrance_TickDoorAnimationPc34Compat(&e, 500), 0);  // not started
    TK1_V1_Entrance_StartDoorAnimationPc34Compat(&e, 0);
    // The ticks come exactly 100 ms apart and each advances one frame, so the wait is measured
    // from the previous frame. The tenth tick sets door_done and moves to the hall in the same
    // call.
    for (int i = 1; i <= 10; ++i) {
        ASSERT_EQ(TK1_V1_Entrance_TickDoorAnimationPc34Compat(&e, 100u * i), 1) << i;
        EXPECT_EQ(e.door_done, i == 10 ? 1 : 0);
        EXPECT_EQ(e.state, i == 10 ? TK1_V1_ENTRANCE_HALL : TK1_V1_ENTRANCE_DOOR_ANIMATION);
    }
    // Once the doors are open a late tick neither advances nor counts, and door_frame stays at 10.
    EXPECT_EQ(TK1_V1_Entrance_TickDoorAnimationPc34Compat(&e, 5000), 0);
    EXPECT_EQ(e.door_frame, 10);
    Tk1V1EntranceFullStartRender r;
    ASSERT_EQ(TK1_V1_Entrance_BuildFullStartRenderReceiptPc34Compat(&e, &r), 1);
    EXPECT_EQ(r.door_frame, 9);  // clamped to the last frame
    EXPECT_EQ(r.animating, 1);   // done
    EXPECT_EQ(r.hall_like, 1);
    EXPECT_EQ(r.entrance_graphic, 563);
    EXPECT_EQ(r.door_frame_graphic, 562);
}

TEST(Tk1Entrance, MirrorClicksAreRefusedOnRecruitedMirrorsBeyondTheCountAndOutsideTheHall) {
    Tk1V1Entrance e = hall_with({0, 1});
    e.mirrors[0].recruited = 1;
    // The copy is compared byte by byte after the refused clicks, so a refusal may not touch any
    // field, click_parameter included.
    const Tk1V1Entrance before = e;
    struct Case {
        int state, slot;
    };
    // In state 2 the slots fail for three reasons: 0 is recruited, 2 equals the mirror count and
    // -1 lies below the range. Slot 1 is a good mirror and fails only because the state is not the
    // hall.
    for (const Case c : {Case{2, 0}, Case{2, 2}, Case{2, -1}, Case{1, 1}, Case{3, 1}}) {
        e.state = c.state;
        const Tk1V1EntranceTransition t = TK1_V1_Entrance_ClickMirrorPc34Compat(&e, c.slot, 7);
        EXPECT_EQ(t.accepted, 0) << c.state << " " << c.slot;
        EXPECT_EQ(e.selected_mirror, -1);
    }
    // The loop itself changed the state, so it has to be put back before the comparison.
    e.state = TK1_V1_ENTRANCE_HALL;
    EXPECT_EQ(std::memcmp(&e, &before, sizeof e), 0);
    const Tk1V1EntranceTransition t = TK1_V1_Entrance_ClickMirrorPc34Compat(&e, 1, 7);
    EXPECT_EQ(t.accepted, 1);
    // Mirror 1 was added with its dead flag set, so the click leads to the dead champion's state.
    EXPECT_EQ(t.new_state, TK1_V1_ENTRANCE_DEAD_CHAMPION);
    EXPECT_EQ(t.selection_changed, 1);
    EXPECT_EQ(t.selected_mirror, 1);
    EXPECT_EQ(t.panel_changed, 1);
    EXPECT_EQ(t.dungeon_entry, 0);
    // The 7 passed with the click is kept only now; the refused clicks passed it too and left the
    // field alone.
    EXPECT_EQ(e.click_parameter, 7);
}

TEST(Tk1Entrance, RecruitFillsThePartyUpToFourAndTheFifthMirrorIsBlocked) {
    Tk1V1Entrance e = hall_with({0, 0, 0, 0, 0});
    for (int slot = 0; slot < 4; ++slot) {
        ASSERT_EQ(TK1_V1_Entrance_ClickMirrorPc34Compat(&e, slot, 0).accepted, 1);
        // Recruiting acts on the selected mirror and then drops the selection, so each champion
        // needs a click of its own first. party[slot] equals slot because hall_with numbers the
        // champions that way.
        ASSERT_EQ(TK1_V1_Entrance_RecruitChampionPc34Compat(&e), 1) << slot;
        EXPECT_EQ(e.state, TK1_V1_ENTRANCE_HALL);
        EXPECT_EQ(e.selected_mirror, -1);
        EXPECT_EQ(e.party[slot], slot);
    }
    // The click on the fifth mirror is still accepted. It is recruiting that fails, and the mirror
    // stays selected, which is why the route below reports champion 4.
    ASSERT_EQ(TK1_V1_Entrance_ClickMirrorPc34Compat(&e, 4, 0).accepted, 1);
    EXPECT_EQ(TK1_V1_Entrance_RecruitChampionPc34Compat(&e), 0);
    EXPECT_EQ(TK1_V1_Entrance_GetPartyCountPc34Compat(&e), 4);
    Tk1V1EntranceMenuRoute r;
    ASSERT_EQ(TK1_V1_Entrance_BuildMenuRouteReceiptPc34Compat(&e, &r), 1);
    // The route name is the same as for a live champion with nothing selected; kind 4 instead of
    // 2, together with party_full, tells the full party apart.
    EXPECT_EQ(r.route_kind, 4);
    EXPECT_STREQ(r.route_name, "live-champion-blocked");
    EXPECT_EQ(r.party_full, 1);
    EXPECT_EQ(r.entry_count, 1);
    EXPECT_EQ(r.entries[0].kind, 2);
    EXPECT_EQ(r.champion, 4);
    EXPECT_EQ(r.map_x, 3);
    EXPECT_EQ(r.map_y, 4);
    EXPECT_EQ(r.facing, 1);
}

TEST(Tk1Entrance, RebirthChoicesCancelAndFinalizeByState) {
    // Resurrect takes state 4 only, reincarnate 4 and 5; both lead to state 3.
    struct Case {
        int state;
        bool reincarnate;
        int want;
    };
    const Case cases[] = {{4, false, 1}, {5, false, 0}, {4, true, 1}, {5, true, 1}, {3, true, 0}, {2, false, 0}};
    for (const Case &c : cases) {
        Tk1V1Entrance e = hall_with({1});
        // Selection and state are written directly so that both choices can be tried in any state,
        // including those a click would not lead to.
        e.selected_mirror = 0;
        e.state = c.state;
        const int got = c.reincarnate ? TK1_V1_Entrance_ReincarnatePc34Compat(&e) : TK1_V1_Entrance_ResurrectPc34Compat(&e);
        EXPECT_EQ(got, c.want) << c.state << " " << c.reincarnate;
        EXPECT_EQ(e.state, c.want ? TK1_V1_ENTRANCE_LIVE_CHAMPION : c.state);
        // hall_with({1}) makes the mirror need a rebirth. An accepted choice clears that mark, and
        // a refused one has to leave it set along with the state.
        EXPECT_EQ(e.mirrors[0].needs_rebirth, c.want ? 0 : 1);
    }
    Tk1V1Entrance e = hall_with({1});
    e.selected_mirror = 0;
    e.state = TK1_V1_ENTRANCE_ENTERING;
    // Cancelling drops the selection in both cases here, but it does not pull a party that is
    // already entering back to the hall.
    TK1_V1_Entrance_CancelSelectionPc34Compat(&e);
    EXPECT_EQ(e.state, TK1_V1_ENTRANCE_ENTERING);
    EXPECT_EQ(e.selected_mirror, -1);
    e.selected_mirror = 0;
    e.state = TK1_V1_ENTRANCE_DEAD_CHAMPION_CHOICE;
    TK1_V1_Entrance_CancelSelectionPc34Compat(&e);
    EXPECT_EQ(e.state, TK1_V1_ENTRANCE_HALL);

    // An empty party cannot enter: nothing changes, the transition is all zero.
    const Tk1V1Entrance before = e;
    const Tk1V1EntranceTransition none = TK1_V1_Entrance_FinalizePc34Compat(&e);
    const Tk1V1EntranceTransition zero{};
    EXPECT_EQ(std::memcmp(&none, &zero, sizeof zero), 0);
    EXPECT_EQ(std::memcmp(&e, &before, sizeof e), 0);
    // The count alone is raised, with no champion recruited, and that is enough for entering to be
    // accepted.
    e.party_count = 1;
    const Tk1V1EntranceTransition enter = TK1_V1_Entrance_FinalizePc34Compat(&e);
    EXPECT_EQ(enter.accepted, 1);
    EXPECT_EQ(enter.new_state, TK1_V1_ENTRANCE_ENTERING);
    EXPECT_EQ(enter.panel_changed, 1);
    EXPECT_EQ(enter.dungeon_entry, 1);
    EXPECT_EQ(TK1_V1_Entrance_IsCompletePc34Compat(&e), 1);
}

TEST(Tk1Entrance, RouteReceiptByState) {
    struct Case {
        int state;
        int party;
        int needs_rebirth;
        bool select;
        int kind;
        const char *name;
        int entries;
        int actionable;
    };
    // The state picks the route kind; the party, the selection and the rebirth mark then settle
    // name and entries. State 4 shows this best: with a dead champion selected there are two
    // entries and an action, without a selection it is the blocked route with none.
    const Case cases[] = {
        {0, 0, 0, false, 0, "entrance-idle", 0, 0},
        {1, 0, 0, false, 0, "entrance-idle", 0, 0},
        {2, 0, 0, false, 1, "hall-needs-champion", 1, 1},
        {2, 2, 0, false, 1, "hall-enter-ready", 1, 1},
        {3, 1, 0, true, 2, "live-champion-can-recruit", 1, 1},
        {3, 1, 0, false, 2, "live-champion-blocked", 0, 0},
        {4, 1, 1, true, 3, "dead-champion-choices", 2, 1},
        {5, 1, 0, true, 3, "dead-champion-blocked", 1, 1},
        {4, 1, 1, false, 3, "dead-champion-blocked", 0, 0},
        {6, 1, 0, false, 5, "enter-dungeon", 1, 1},
    };
    for (const Case &c : cases) {
        Tk1V1Entrance e = hall_with({c.needs_rebirth});
        e.state = c.state;
        e.party_count = c.party;
        // -1 means no selection, and the route then reports champion -1. Otherwise it is mirror 0,
        // whose champion is also 0.
        e.selected_mirror = c.select ? 0 : -1;
        Tk1V1EntranceMenuRoute r;
        ASSERT_EQ(TK1_V1_Entrance_BuildMenuRouteReceiptPc34Compat(&e, &r), 1);
        EXPECT_EQ(r.route_kind, c.kind) << c.name;
        EXPECT_STREQ(r.route_name, c.name) << c.state;
        EXPECT_EQ(r.entry_count, c.entries) << c.name;
        EXPECT_EQ(r.actionable, c.actionable) << c.name;
        EXPECT_EQ(r.champion, c.select ? 0 : -1) << c.name;
    }
    // A fresh hall: one full-screen wall overlay that asks for a champion.
    Tk1V1Entrance e = hall_with({});
    Tk1V1EntranceMenuRoute r;
    ASSERT_EQ(TK1_V1_Entrance_BuildMenuRouteReceiptPc34Compat(&e, &r), 1);
    EXPECT_EQ(r.needs_champion, 1);
    EXPECT_EQ(r.enter_allowed, 0);
    const Tk1V1EntranceRouteEntry &wall = r.entries[0];
    EXPECT_EQ(wall.kind, 1);
    EXPECT_EQ(wall.graphic, 563);
    EXPECT_EQ(wall.width, 320);
    EXPECT_EQ(wall.height, 200);
    EXPECT_EQ(wall.needs_champion, 1);
    EXPECT_STREQ(wall.overlay_name, "hall-mirror-wall-overlay");
    // The dead champion's portrait cell and the rebirth panel.
    e = hall_with({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    TK1_V1_Entrance_AddMirrorPc34Compat(&e, 11, 5, 6, 3, 1);
    ASSERT_EQ(TK1_V1_Entrance_ClickMirrorPc34Compat(&e, 11, 0).accepted, 1);
    ASSERT_EQ(TK1_V1_Entrance_BuildMenuRouteReceiptPc34Compat(&e, &r), 1);
    EXPECT_EQ(r.rebirth, 1);
    EXPECT_EQ(r.resurrect_allowed, 1);
    // Portrait cells are 32 by 29 with eight to a row. Champion 11 is 8 + 3, so its cell is column
    // 3, row 1, at x = 96 and y = 29.
    EXPECT_EQ(r.entries[0].source_x, 3 * 32);
    EXPECT_EQ(r.entries[0].source_y, 29);
    EXPECT_EQ(r.entries[0].dest_x, 96);
    EXPECT_EQ(r.entries[0].dest_y, 35);
    // The panel comes after the portrait and carries the mirror's map position too, here 5 from
    // the mirror just added.
    EXPECT_EQ(r.entries[1].kind, 3);
    EXPECT_EQ(r.entries[1].graphic, 40);
    EXPECT_EQ(r.entries[1].map_x, 5);
}

TEST(Tk1Entrance, TwentyFifthMirrorIsRefused) {
    Tk1V1Entrance e;
    TK1_V1_Entrance_InitPc34Compat(&e);
    // Adding returns the slot it used, so the results count 0 to 23. The 25th call returns -1 and
    // leaves the count at 24.
    for (int i = 0; i < 24; ++i) ASSERT_EQ(TK1_V1_Entrance_AddMirrorPc34Compat(&e, i, 0, 0, 0, 0), i);
    EXPECT_EQ(TK1_V1_Entrance_AddMirrorPc34Compat(&e, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(e.mirror_count, 24);
}

TEST(Tk1ChampionMirror, StatusBoxClicksSetTheLeaderThroughTheNameZones) {
    struct Case {
        int x, y, buttons;
        int command;
    };
    // The probes fit four zones 43 pixels wide and 69 apart, seven rows high: 0 to 42, 69 to 111,
    // 138 to 180 and 207 to 249, giving commands 16 to 19. Button value 2 has to be included, so 3
    // works and 1 does not.
    const Case zones[] = {
        {0, 0, 2, 16}, {42, 6, 2, 16}, {43, 0, 2, 0}, {69, 3, 2, 17}, {180, 0, 3, 18}, {249, 6, 2, 19},
        {250, 0, 2, 0}, {10, 7, 2, 0}, {10, 0, 1, 0}, {-1, 0, 2, 0},
    };
    for (const Case &c : zones)
        EXPECT_EQ(TK1_V1_ChampionMirror_F0358ChampionNamesHandsCommandPc34(c.x, c.y, c.buttons), c.command)
            << c.x << "," << c.y << " " << c.buttons;

    Tk1V1ChampionMirrorClickState s;
    // The state must come out of this with health for the champions: leaders 1 and 2 are accepted
    // below without the test setting any, and champion 0 is refused once its health is zeroed.
    TK1_V1_ChampionMirror_InitClickStatePc34(&s);
    s.party_count = 3;
    s.leader = 0;
    Tk1V1StatusBoxClick r;
    // Right button only: no command, leader unchanged.
    EXPECT_EQ(TK1_V1_ChampionMirror_F0380ProcessStatusBoxClickPc34(&s, 13, 80, 2, 1, &r), 0);
    EXPECT_EQ(r.dispatched, 1);
    EXPECT_EQ(r.zone_command, 0);
    EXPECT_EQ(r.set_leader_attempted, 0);
    // Row 7 is the first below the name zones, so the left button does nothing here either.
    EXPECT_EQ(TK1_V1_ChampionMirror_F0380ProcessStatusBoxClickPc34(&s, 13, 80, 7, 2, &r), 0);
    EXPECT_EQ(s.leader, 0);
    // The left button on champion 1's name.
    EXPECT_EQ(TK1_V1_ChampionMirror_F0380ProcessStatusBoxClickPc34(&s, 13, 80, 2, 2, &r), 1);
    EXPECT_EQ(r.leader_before, 0);
    EXPECT_EQ(r.leader_after, 1);
    EXPECT_EQ(r.zone_command, 17);
    EXPECT_EQ(s.leader, 1);
    // The inventory champion's own box needs no zone.
    s.inventory_ordinal = 3;
    EXPECT_EQ(TK1_V1_ChampionMirror_F0380ProcessStatusBoxClickPc34(&s, 14, 200, 25, 0, &r), 1);
    EXPECT_EQ(r.target, 2);
    EXPECT_EQ(s.leader, 2);
    // Setting the present leader again returns 0 because nothing changes; already_leader separates
    // this from a refusal.
    EXPECT_EQ(TK1_V1_ChampionMirror_F0368SetLeaderPc34(&s, 2, &r), 0);
    EXPECT_EQ(r.already_leader, 1);
    s.health[0] = 0;
    EXPECT_EQ(TK1_V1_ChampionMirror_F0368SetLeaderPc34(&s, 0, &r), 0);
    EXPECT_EQ(r.target_no_health, 1);
    EXPECT_EQ(s.leader, 2);
    // Beyond the party, then an open candidate.
    EXPECT_EQ(TK1_V1_ChampionMirror_F0380ProcessStatusBoxClickPc34(&s, 15, 210, 2, 2, &r), 0);
    EXPECT_EQ(r.refused_beyond_party, 1);
    // An open candidate blocks the click before it is dispatched, although box, point and button
    // are all good.
    s.candidate_ordinal = 3;
    EXPECT_EQ(TK1_V1_ChampionMirror_F0380ProcessStatusBoxClickPc34(&s, 12, 10, 2, 2, &r), 0);
    EXPECT_EQ(r.refused_candidate_open, 1);
    EXPECT_EQ(r.dispatched, 0);
    // 16 is one past the four box commands, so it maps to no champion and the index is -1.
    EXPECT_EQ(TK1_V1_ChampionMirror_F0380ProcessStatusBoxClickPc34(&s, 16, 10, 2, 2, &r), 0);
    EXPECT_EQ(r.clicked_index, -1);
}

TEST(Tk1ChampionMirror, FrontWallSensorAndPortraitReceipts) {
    Tk1V1FrontWallSensor f;
    // The type and portrait number come first, and the last two arguments are the sensor's side
    // and the side seen, which must agree. The ordinal is the portrait number plus one, and the -4
    // comes out as an extra of 0.
    ASSERT_EQ(TK1_V1_ChampionMirror_F0172FrontWallSensorReceiptPc34(127, 23, -4, 2, 2, &f), 1);
    EXPECT_EQ(f.is_mirror, 1);
    EXPECT_EQ(f.portrait_ordinal, 24);
    EXPECT_EQ(f.extra, 0);
    Tk1V1MirrorRenderReceipt r;
    ASSERT_EQ(TK1_V1_ChampionMirror_BuildRenderReceiptPc34(&f, &r), 1);
    EXPECT_EQ(r.drawable, 1);
    EXPECT_EQ(r.plan_found, 1);
    // Portrait 23 is 2 * 8 + 7, so its cell is column 7, row 2: x = 7 * 32 = 224 and y = 2 * 29 =
    // 58. The box edges are inclusive, so 96 to 127 and 35 to 63 give the cell's 32 by 29.
    EXPECT_EQ(r.source_x, 224);
    EXPECT_EQ(r.source_y, 58);
    EXPECT_EQ(r.box_left, 96);
    EXPECT_EQ(r.box_right, 127);
    EXPECT_EQ(r.box_top, 35);
    EXPECT_EQ(r.box_bottom, 63);
    EXPECT_EQ(r.plan.portrait_present, 1);

    ASSERT_EQ(TK1_V1_ChampionMirror_F0172FrontWallSensorReceiptPc34(127, 24, 0, 2, 2, &f), 1);
    // A return of 1 with valid set says only that a receipt was made. Portrait 24 lies beyond the
    // 24 cells numbered from 0, so drawable has to be read as well.
    ASSERT_EQ(TK1_V1_ChampionMirror_BuildRenderReceiptPc34(&f, &r), 1);
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.drawable, 0);
    for (int reason : r.not_drawable_reasons) EXPECT_EQ(reason, 1);

    // A sensor of another type, or seen from another side, is no mirror.
    ASSERT_EQ(TK1_V1_ChampionMirror_F0172FrontWallSensorReceiptPc34(127, 3, 0, 1, 2, &f), 1);
    EXPECT_EQ(f.is_mirror, 0);
    EXPECT_EQ(f.portrait_number, -1);
    // Reason 2 follows the first argument: 0 leaves it clear here, and 1 sets it in the next call.
    // The other three are set either way, since the sensor is no mirror.
    ASSERT_EQ(TK1_V1_ChampionMirror_BuildViewportRenderReceiptPc34(0, &f, &r), 1);
    EXPECT_EQ(r.not_drawable_reasons[0] + r.not_drawable_reasons[1] + r.not_drawable_reasons[3], 3);
    EXPECT_EQ(r.not_drawable_reasons[2], 0);
    ASSERT_EQ(TK1_V1_ChampionMirror_BuildViewportRenderReceiptPc34(1, &f, &r), 1);
    EXPECT_EQ(r.not_drawable_reasons[2], 1);
    EXPECT_EQ(TK1_V1_ChampionMirror_BuildRenderReceiptPc34(nullptr, &r), 0);
}

TEST(Tk1ChampionMirror, ProjectionMarksTheFrontWallAndLooksOtherWallsUp) {
    struct Case {
        int depth, lateral, wall, mirror, ornament;
        int overlay, found, by_ornaments;
    };
    // Wall 12 straight ahead at depth 1 gets the overlay and needs no lookup. The others depend on
    // the triple of depth, lateral and wall, and a found triple is drawn by the ornament pass with
    // ornament 43 but not with 7. A mirror value of -1 turns everything off.
    const Case cases[] = {
        {1, 0, 12, 1, 43, 1, 0, 0},
        {3, -2, 13, 1, 43, 0, 1, 1},
        {2, 0, 8, 1, 7, 0, 1, 0},
        {2, 0, 9, 1, 43, 0, 0, 0},
        {1, 0, 12, -1, 43, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Tk1V1MirrorProjectionReceipt r;
        // The call returns 1 even where nothing is to be drawn, so the fields carry the answer and
        // the return value does not.
        ASSERT_EQ(TK1_V1_ChampionMirror_BuildViewportProjectionReceiptPc34(c.depth, c.lateral, c.wall, c.mirror,
                                                                           c.ornament, &r),
                  1);
        EXPECT_EQ(r.portrait_overlay, c.overlay) << c.depth << c.lateral << c.wall;
        EXPECT_EQ(r.triple_found, c.found) << c.depth << c.lateral << c.wall;
        EXPECT_EQ(r.drawn_by_ornament_pass, c.by_ornaments) << c.depth << c.lateral << c.wall;
        EXPECT_EQ(r.wall, c.wall);
    }
}

}  // namespace

// The run-time decision draws the front mirror only when the sensor is a
// mirror on the face seen, its portrait has a cell, the mirror's picture
// has pixels and the square's thing layer is known; the material it names
// is then checked against the plan and the portrait atlas.
TEST(Tk1ChampionMirror, RuntimeDecisionAndItsMaterial) {
    Tk1V1D1ThingReceipt things{};
    things.valid = 1;
    // Each set of inputs keeps a pointer to things, captured by reference, so things has to
    // outlive them all.
    auto inputs = [&things](int type, int portrait, int side, int expected, int graphic) {
        Tk1V1ChampionMirrorRuntimeInputs in{};
        in.draws_now = 1;
        in.sensor_type = type;
        in.portrait = portrait;
        in.wall = 0;
        in.wall_side = side;
        in.expected_side = expected;
        in.mirror_graphic_ready = graphic;
        in.things = &things;
        return in;
    };
    struct Case {
        const char *name;
        Tk1V1ChampionMirrorRuntimeInputs in;
        int drawn;
    };
    // Each refused row changes one input of the first row.
    const Case cases[] = {
        {"mirror", inputs(127, 23, 2, 2, 1), 1},
        {"another sensor type", inputs(126, 23, 2, 2, 1), 0},
        {"another side", inputs(127, 23, 1, 2, 1), 0},
        {"portrait beyond the atlas", inputs(127, 24, 2, 2, 1), 0},
        {"mirror picture missing", inputs(127, 23, 2, 2, 0), 0},
    };
    for (const Case &c : cases) {
        Tk1V1ChampionMirrorRuntimeDecision d;
        // A mirror that is not to be drawn is still a valid decision with drawn at 0. Only the
        // missing thing receipt further down makes the call itself fail.
        ASSERT_EQ(TK1_V1_ChampionMirror_BuildRuntimeRenderDecisionPc34(&c.in, &d), 1) << c.name;
        EXPECT_EQ(d.valid, 1) << c.name;
        EXPECT_EQ(d.drawn, c.drawn) << c.name;
        EXPECT_EQ(d.material.ready, c.drawn) << c.name;
    }
    Tk1V1ChampionMirrorRuntimeInputs in = inputs(127, 23, 2, 2, 1);
    Tk1V1ChampionMirrorRuntimeDecision d;
    in.things = nullptr;
    EXPECT_EQ(TK1_V1_ChampionMirror_BuildRuntimeRenderDecisionPc34(&in, &d), 0);
    EXPECT_EQ(d.valid, 0);
    in.things = &things;
    ASSERT_EQ(TK1_V1_ChampionMirror_BuildRuntimeRenderDecisionPc34(&in, &d), 1);
    // m refers into d, so building another decision into d would change the material that the
    // checks below rely on.
    const Tk1V1ChampionMirrorHostMaterial &m = d.material;
    EXPECT_EQ(m.portrait_graphic, 26);
    EXPECT_EQ(m.source_x, 224);
    EXPECT_EQ(m.source_y, 58);
    EXPECT_EQ(m.dest_x, 96);
    EXPECT_EQ(m.dest_y, 35);
    EXPECT_EQ(m.mirror_graphic, 346);
    EXPECT_EQ(m.viewport_draws, 1);

    // 224 by 136 is the target and 256 by 87 the atlas, which is exactly 8 cells of 32 by 3 cells
    // of 29. The cell at x = 224 ends at 256, so an atlas of 255 is one column short.
    EXPECT_EQ(TK1_V1_ChampionMirror_ValidateHostMaterialReceiptPc34(&m, 224, 136, 256, 87), 1);
    EXPECT_EQ(TK1_V1_ChampionMirror_ValidateHostMaterialReceiptPc34(&m, 224, 136, 255, 87), 0);
    EXPECT_EQ(TK1_V1_ChampionMirror_ValidateHostMaterialReceiptPc34(nullptr, 224, 136, 256, 87), 0);
    Tk1V1ChampionMirrorHostMaterial moved = m;
    // The moved cell, at x = 192, still lies inside the atlas, so a bounds check alone would let
    // it through.
    moved.source_x -= 32;  // a cell the plan does not name
    EXPECT_EQ(TK1_V1_ChampionMirror_ValidateHostMaterialReceiptPc34(&moved, 224, 136, 256, 87), 0);
    // A host draw must land inside the target.
    Tk1V1ChampionMirrorHostMaterial host = m;
    host.viewport_draws = 0;
    host.host_draws = 1;
    EXPECT_EQ(TK1_V1_ChampionMirror_ValidateHostMaterialReceiptPc34(&host, 224, 136, 256, 87), 1);
    // The portrait starts at column 96 and is 32 wide, so it needs 128 columns; a target of 120
    // cuts it off.
    EXPECT_EQ(TK1_V1_ChampionMirror_ValidateHostMaterialReceiptPc34(&host, 120, 136, 256, 87), 0);
    Tk1V1ChampionMirrorHostMaterial idle = m;
    // The remaining fields still describe a material that passed above, so the cleared ready flag
    // alone has to refuse it.
    idle.ready = 0;
    EXPECT_EQ(TK1_V1_ChampionMirror_ValidateHostMaterialReceiptPc34(&idle, 224, 136, 256, 87), 0);
}
