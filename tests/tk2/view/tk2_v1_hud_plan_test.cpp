// The HUD draw-command plan per edition variant: which commands each
// builder makes from the archive, the fallback portrait, the Amiga and
// FM Towns layouts with their limits, and the hashes that guard a plan.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "support/tk2_hud_graphics.h"
#include "tk2/view/tk2_v1_hud_plan.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

using gktest::Tk2HudGraphics;
using gktest::Tk2HudOwner;

// Ties a plan's images to the scope. A failed ASSERT returns early from a test, and the destructor
// still frees them; the zeroed start makes the free harmless when no build took place.
struct Plan {
    Tk2HudPlan p{};
    ~Plan() { tk2_v1_gdat_hud_m11_command_plan_free(&p); }
};

// Makes a party in which the first count champions are alive, present and fully shown, so a test
// only has to switch off what it wants to see missing. Champion i gets portrait, position and
// direction i, which lets a wrong champion show up as a wrong number. Squad-wide switches of the
// FM Towns and Amiga layouts stay zero and are set by the tests that need them.
Tk2HudPartyState party(int count) {
    Tk2HudPartyState s{};
    s.champion_count = count;
    s.pane_leader = 0;
    s.fmtowns_leader = 0;
    s.panes_shown = 1;
    for (int i = 0; i < count; ++i) {
        Tk2HudChampion &c = s.champions[i];
        c.present = 1;
        c.portrait = (uint8_t)i;
        c.portrait_shown = 1;
        c.pane_shown = 1;
        c.pane_lit = 1;
        c.alive = 1;
        c.bars_valid = 1;
        c.bar_colour_valid = 1;
        c.bar_colour = 9;
        // Five bytes take in the terminating null after the four letters.
        std::memcpy(c.name, "HERO", 5);
        // Both figure layouts: position and direction i.
        c.fmtowns_display1 = c.fmtowns_display2 = c.fmtowns_display3 = 1;
        c.fmtowns_position = (uint8_t)i;
        c.fmtowns_figure_present = 1;
        c.fmtowns_figure_direction = (uint8_t)i;
        c.amiga_figure_shown = 1;
        c.amiga_position = (uint8_t)i;
        c.amiga_direction_valid = 1;
        c.amiga_figure_direction = (uint8_t)i;
    }
    return s;
}

// The champions already carry their FM Towns fields from party(); what is added here are the
// switches for the squad as a whole.
Tk2HudPartyState fmtowns_party(int count) {
    Tk2HudPartyState s = party(count);
    s.fmtowns_squad_present = 1;
    s.fmtowns_squad_shown = 1;
    s.fmtowns_panes_shown = 1;
    return s;
}

TEST(Tk2HudPlan, StaticAndPartyPlans) {
    Tk2HudOwner o(Tk2HudGraphics{}, 2);
    Plan outdoors, indoors, two;
    // The second argument is 1 for outdoors, which gives three commands, and 0 for indoors, which
    // gives the same number plus the side panel at the end.
    ASSERT_EQ(tk2_v1_gdat_hud_m11_command_plan_build(o.loader(), 1, &outdoors.p), 1);
    EXPECT_EQ(outdoors.p.command_count, 3u);
    EXPECT_EQ(outdoors.p.commands[0].kind, TK2_HUD_TOP_BAR);
    EXPECT_EQ(outdoors.p.commands[2].kind, TK2_HUD_BOX);
    EXPECT_EQ(outdoors.p.commands[1].category, 1u);
    EXPECT_EQ(outdoors.p.commands[1].image_class, 5u);
    EXPECT_EQ(outdoors.p.commands[1].sub, 11u);
    EXPECT_EQ(outdoors.p.plan_hash, tk2_v1_gdat_hud_m11_command_plan_hash(&outdoors.p));
    ASSERT_EQ(tk2_v1_gdat_hud_m11_command_plan_build(o.loader(), 0, &indoors.p), 1);
    EXPECT_EQ(indoors.p.command_count, 4u);
    EXPECT_EQ(indoors.p.commands[3].kind, TK2_HUD_SIDE_PANEL);
    EXPECT_EQ(indoors.p.commands[3].x, 242);

    Tk2HudPartyState s = party(3);
    // The gap is in the middle of the party. The absent champion gets no command and leaves no
    // hole: four indoor commands come first, then the portraits of champions 0 and 2 at indices 4
    // and 5.
    s.champions[1].present = 0;
    ASSERT_EQ(tk2_v1_gdat_hud_m11_command_plan_build_for_party(o.loader(), &s, &two.p), 1);
    ASSERT_EQ(two.p.command_count, 6u);
    EXPECT_EQ(two.p.commands[4].kind, TK2_HUD_PORTRAIT);
    EXPECT_EQ(two.p.commands[4].graphic, tk2_v1_viewport_hud_portrait_graphic_index(0));
    EXPECT_EQ(two.p.commands[5].image_class, 2u);  // champion 2's portrait
    EXPECT_EQ(two.p.commands[5].width, 18);

    // A present champion whose portrait is hidden fails the party plan.
    s.champions[2].portrait_shown = 0;
    EXPECT_EQ(tk2_v1_gdat_hud_m11_command_plan_build_for_party(o.loader(), &s, &two.p), 0);
    // The same plan object held six commands a moment ago. A failed build clears it, so a caller
    // cannot go on drawing the old ones by mistake.
    EXPECT_EQ(two.p.valid, 0u);
    EXPECT_EQ(two.p.command_count, 0u);
}

TEST(Tk2HudPlan, MissingPortraitTakesTheFallbackAndStillBinds) {
    Tk2HudGraphics g;
    // The list names the portraits that exist, so 0 is the only one written to the archive.
    g.portraits = {0};  // champion 1's portrait (22, 1, 0) is missing
    Tk2HudOwner o(g, 2);
    Plan plan;
    const Tk2HudPartyState s = party(2);
    ASSERT_EQ(tk2_v1_boot_gdat_hud_m11_command_plan(&o.profile, &s, &plan.p), 1);
    ASSERT_EQ(plan.p.command_count, 6u);
    const Tk2HudCommand &c = plan.p.commands[5];
    // Index 5 is champion 1's portrait, after the four indoor commands and champion 0. Only the
    // source of the image changes to (21, 254, 254); the rect, position and size are still those
    // of champion 1.
    EXPECT_EQ(c.category, 21u);
    EXPECT_EQ(c.image_class, 254u);
    EXPECT_EQ(c.sub, 254u);
    // Bound to the halved portrait rect 174.
    EXPECT_EQ(c.rect_number, 174);
    EXPECT_EQ(c.x, 248);
    EXPECT_EQ(c.y, 34 + 36);
    EXPECT_EQ(c.width, 18);
    EXPECT_NE(c.rect_check, 0u);

    Tk2HudGraphics none;
    none.portraits = {0};
    none.fallback_portrait = false;
    Tk2HudOwner bare(none, 2);
    // With neither the portrait nor the fallback in the archive, the whole plan fails instead of
    // leaving the one champion out.
    EXPECT_EQ(tk2_v1_boot_gdat_hud_m11_command_plan(&bare.profile, &s, &plan.p), 0);
}

TEST(Tk2HudPlan, SourceAndMacintoshEditionsStartWithTheArrows) {
    // Both editions share one layout and differ here only in the macintosh flag, so a single loop
    // covers them. The ten commands are six arrows, two portraits and two panes, in that order.
    for (int edition : {0, 4}) {
        Tk2HudGraphics g;
        g.variant = edition == 4 ? Tk2HudGraphics::macintosh : Tk2HudGraphics::source;
        Tk2HudOwner o(g, edition);
        Plan plan;
        const Tk2HudPartyState s = party(2);
        ASSERT_EQ(tk2_v1_boot_gdat_hud_m11_command_plan(&o.profile, &s, &plan.p), 1) << edition;
        ASSERT_EQ(plan.p.command_count, 6u + 2 + 2);
        EXPECT_EQ(plan.p.source_arrows, 1u);
        EXPECT_EQ(plan.p.macintosh, edition == 4 ? 1u : 0u);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(plan.p.commands[i].kind, TK2_HUD_ARROW);
            EXPECT_EQ(plan.p.commands[i].rect_number, 40 + i);
            // Arrows get negative graphic numbers counting down from -1000, one for each arrow.
            EXPECT_EQ(plan.p.commands[i].graphic, -1000 - i);
            EXPECT_EQ(plan.p.commands[i].width, 29);
        }
        EXPECT_EQ(plan.p.commands[6].kind, TK2_HUD_PORTRAIT);
        EXPECT_EQ(plan.p.commands[8].kind, TK2_HUD_PANE);
        // party() makes champion 0 the pane leader, so the first pane takes sub 9 and the second
        // sub 0. The pane rects follow the champion: 161 for champion 0, as the summary test below
        // shows, and 162 for champion 1.
        EXPECT_EQ(plan.p.commands[8].sub, 9u);  // the pane leader
        EXPECT_EQ(plan.p.commands[9].sub, 0u);
        EXPECT_EQ(plan.p.commands[9].rect_number, 162);
        // A successful build leaves stage 0 as the last failure, so a caller can tell it from the
        // numbered stages of a failed one.
        EXPECT_EQ(tk2_v1_boot_gdat_hud_last_failure(&o.profile).stage, 0);
    }
    // An arrow the archive lacks fails the arrow build.
    Tk2HudGraphics g;
    // Arrow 3 lies in the middle of the six, so the build has already handled others when it
    // stops.
    g.missing_arrow = 3;
    Tk2HudOwner o(g, 0);
    Plan plan;
    EXPECT_EQ(tk2_v1_boot_gdat_hud_source_move_arrow_plan(&o.profile, &plan.p), 0);
    EXPECT_EQ(tk2_v1_boot_gdat_hud_last_failure(&o.profile).stage, 2);
}

TEST(Tk2HudPlan, AmigaPlanReplacesTheBarsByArrowsPanesAndFigures) {
    Tk2HudGraphics g;
    g.variant = Tk2HudGraphics::amiga;
    Tk2HudOwner o(g, 6);
    Tk2HudPartyState s = party(2);
    // The figures depend on these squad-wide settings as well as on the flags party() gives each
    // champion.
    s.amiga_figures_shown = 1;
    s.amiga_figures_enabled = 1;
    s.amiga_party_facing = 1;
    Plan plan;
    ASSERT_EQ(tk2_v1_boot_gdat_hud_m11_command_plan(&o.profile, &s, &plan.p), 1);
    EXPECT_EQ(plan.p.amiga, 1u);
    // Side panel, two portraits, six arrows, two panes, two figures.
    ASSERT_EQ(plan.p.command_count, 1u + 2 + 6 + 2 + 2);
    EXPECT_EQ(plan.p.commands[0].kind, TK2_HUD_SIDE_PANEL);
    EXPECT_EQ(plan.p.commands[1].kind, TK2_HUD_PORTRAIT);
    EXPECT_EQ(plan.p.commands[2].kind, TK2_HUD_PORTRAIT);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(plan.p.commands[3 + i].kind, TK2_HUD_ARROW);
    EXPECT_EQ(plan.p.commands[9].kind, TK2_HUD_PANE);
    const Tk2HudCommand &figure = plan.p.commands[11];
    EXPECT_EQ(figure.kind, TK2_HUD_AMIGA_FIGURE);
    EXPECT_EQ(figure.image_width, 17);
    EXPECT_EQ(figure.colour_key, 12);
    // Champion 0 stands at position 0 facing north; the party faces east.
    EXPECT_EQ(figure.rect_number, 83 + 3);
    // Directions are counted relative to the party: 0 - 1 wraps round to 3 within the four
    // directions. The same 3 turns up in the rect number, the variant and the draw flags.
    EXPECT_EQ(figure.variant[0], 3);
    EXPECT_EQ(figure.draw_flags, 3 * 32);
    // The cut column: the strip's column 3 (pixels from x = 51).
    EXPECT_EQ(figure.pixels[0], Tk2HudGraphics::pixel(51, 0));
}

TEST(Tk2HudPlan, FigureStripsMustBeTheirFullWidth) {
    Tk2HudGraphics g;
    g.variant = Tk2HudGraphics::amiga;
    // The Amiga figures are cut from a strip in columns of 17 pixels. 135 is not a whole number of
    // columns (seven make 119, eight make 136), so the strip is refused.
    g.strip_width = 135;
    Tk2HudOwner o(g, 6);
    Plan plan;
    // The plan is good before the figure is added, so the failure below comes from the append
    // alone.
    ASSERT_EQ(tk2_v1_gdat_hud_m11_command_plan_build(o.loader(), 0, &plan.p), 1);
    const Tk2HudRect at{250, 120, 17, 17};
    EXPECT_EQ(tk2_v1_gdat_hud_m11_command_plan_append_amiga_squad_figure(o.loader(), &plan.p, 0, 0,
                                                                         0, 0, &at, 7),
              0);
    // A failed append empties the entire plan, the four commands already in it included. Callers
    // cannot treat the figure as optional and draw the rest.
    EXPECT_EQ(plan.p.valid, 0u);
    EXPECT_EQ(plan.p.command_count, 0u);
}

TEST(Tk2HudPlan, FmTownsSquadTakesTheArrowsUpToTwentyFour) {
    Tk2HudGraphics g;
    g.variant = Tk2HudGraphics::fmtowns;
    Tk2HudOwner o(g, 3);
    // Three living champions with figures (5 commands each), one dead
    // (slot and pane), the acting champion's figure: 18.
    Tk2HudPartyState s = fmtowns_party(4);
    // A dead champion still takes a slot and a pane. The sum is 3 * 5 + 2 = 17, the acting
    // champion's figure makes 18, and the six arrows fill the plan to exactly 24.
    s.champions[3].alive = 0;
    s.acting_shown = 1;
    s.acting_champion = 1;
    Plan plan;
    ASSERT_EQ(tk2_v1_boot_gdat_hud_m11_command_plan(&o.profile, &s, &plan.p), 1);
    EXPECT_EQ(plan.p.command_count, 24u);
    EXPECT_EQ(plan.p.commands[0].kind, TK2_HUD_FMTOWNS_SLOT);
    // A slot command carries no image, so code that walks a plan must allow for null pixels.
    EXPECT_EQ(plan.p.commands[0].pixels, nullptr);
    EXPECT_EQ(plan.p.commands[1].kind, TK2_HUD_FMTOWNS_FIRST_HAND);
    EXPECT_EQ(plan.p.commands[2].kind, TK2_HUD_FMTOWNS_SECOND_HAND);
    EXPECT_EQ(plan.p.commands[3].kind, TK2_HUD_FMTOWNS_FIGURE);
    EXPECT_EQ(plan.p.commands[3].colour_key, 2);
    // Index 17 is the last of the squad's commands. The arrows take 18 to 23, and the last of them
    // has rect 45.
    EXPECT_EQ(plan.p.commands[17].kind, TK2_HUD_FMTOWNS_PANE);
    EXPECT_EQ(plan.p.commands[18].kind, TK2_HUD_ARROW);
    EXPECT_EQ(plan.p.commands[23].rect_number, 45);
    EXPECT_EQ(plan.p.plan_hash, tk2_v1_gdat_hud_m11_command_plan_hash(&plan.p));

    // The hand item makes 19: the arrows no longer fit.
    s.hand_item_shown = 1;
    s.champions[1].hand_present = 1;
    s.champions[1].hand_item_sub = 2;
    // Now 19 + 6 = 25 commands would be needed for 24 places. The plan fails as a whole rather
    // than with some arrows cut off, and the recorded failure tells the caller at which stage.
    EXPECT_EQ(tk2_v1_boot_gdat_hud_m11_command_plan(&o.profile, &s, &plan.p), 0);
    EXPECT_EQ(plan.p.valid, 0u);
    const Tk2HudPlanFailure f = tk2_v1_boot_gdat_hud_last_failure(&o.profile);
    EXPECT_EQ(f.stage, 5);
    EXPECT_EQ(f.detail, 6);
}

TEST(Tk2HudPlan, FreeReleasesEverySlotAndStaleHashesRefuseReplacement) {
    Tk2HudOwner o(Tk2HudGraphics{}, 2);
    Plan plan;
    ASSERT_EQ(tk2_v1_gdat_hud_m11_command_plan_build(o.loader(), 0, &plan.p), 1);
    // An image in a slot past the count is released too (the leak checker
    // would see it otherwise).
    plan.p.commands[23].pixels = (uint8_t *)std::malloc(4);
    // A plain struct copy shares the image pointers with the first plan. Freeing the copy
    // therefore releases the images of both.
    Tk2HudPlan copy = plan.p;
    tk2_v1_gdat_hud_m11_command_plan_free(&copy);
    Tk2HudPlan zero{};
    // Free clears the complete struct, counts and hashes included, so a second free of the same
    // plan finds no pointers left.
    EXPECT_EQ(std::memcmp(&copy, &zero, sizeof zero), 0);
    // The images are already gone through the copy. Without this the pointers left here would be
    // freed a second time by the destructor at the end of the test.
    std::memset(&plan.p, 0, sizeof plan.p);

    ASSERT_EQ(tk2_v1_gdat_hud_m11_command_plan_build(o.loader(), 0, &plan.p), 1);
    const Tk2HudRect at{242, 28, 78, 144};
    // Changes a hashed field without renewing plan_hash. The replacement checks the hash first,
    // and refuses to build on a plan altered behind its back.
    plan.p.commands[0].rect_check ^= 1;  // no longer what was hashed
    EXPECT_EQ(tk2_v1_gdat_hud_m11_command_plan_replace_asset(o.loader(), &plan.p, TK2_HUD_SIDE_PANEL,
                                                             1, 2, 3, &at, 47, 5),
              0);
    // The refused replacement has left the old side panel in place, and its sub is still 1.
    EXPECT_EQ(plan.p.commands[3].sub, 1u);
    // Flipping the same bit again restores the old value, so the stored hash fits once more
    // without being recomputed.
    plan.p.commands[0].rect_check ^= 1;
    ASSERT_EQ(tk2_v1_gdat_hud_m11_command_plan_replace_asset(o.loader(), &plan.p, TK2_HUD_SIDE_PANEL,
                                                             1, 2, 3, &at, 47, 5),
              1);
    EXPECT_EQ(plan.p.commands[3].sub, 3u);
    EXPECT_EQ(plan.p.commands[3].rect_number, 47);
    // Replacing a command renews the hash. If it did not, the next replacement on this plan would
    // be refused as stale.
    EXPECT_EQ(plan.p.plan_hash, tk2_v1_gdat_hud_m11_command_plan_hash(&plan.p));
}

}  // namespace

namespace {

// Follows one pane through the three steps that depend on each other: a summary taken from the
// plan, a transform made from the summary, and a draw that checks plan, summary and transform
// against one another before it writes pixels.
TEST(Tk2HudPlan, SummaryAndScaledDrawOfAnInterfaceItem) {
    Tk2HudOwner o(Tk2HudGraphics{}, 0);
    Plan plan;
    const Tk2HudPartyState s = party(1);
    ASSERT_EQ(tk2_v1_boot_gdat_hud_m11_command_plan(&o.profile, &s, &plan.p), 1);
    // The pane (1, 2, 9) at 31/64 x 53/64 of its 56 x 24: 27 x 20.
    Tk2HudCommand &pane = plan.p.commands[7];
    ASSERT_EQ(pane.sub, 9u);
    // 56 * 31 / 64 is 27.125 and 24 * 53 / 64 is 19.875, rounded to 27 and 20. The command must
    // have this size before the summary is taken, as the draw compares it with the size the
    // transform gives.
    pane.width = 27, pane.height = 20;
    Tk2HudSummaryReceipt summary;
    ASSERT_EQ(tk2_v1_gdat_hud_summary_m11_receipt(&plan.p, 2, 9, &summary), 1);
    EXPECT_EQ(summary.rect_number, 161);
    Tk2HudPicstTransformReceipt transform;
    ASSERT_EQ(tk2_v1_gdat_hud_picst_transform_receipt(&summary, 3, &transform), 1);
    EXPECT_EQ(transform.first, 31);
    // The fill value marks pixels the draw has not touched.
    std::vector<uint8_t> buffer(320 * 200, 0xEE);
    uint8_t map[16];
    Tk2HudPicstDrawReceipt drawn;
    ASSERT_EQ(tk2_v1_gdat_hud_picst_draw_indexed(&plan.p, &summary, &transform, 2, 9, buffer.data(),
                                                 320, 200, map, &drawn),
              1);
    EXPECT_EQ(drawn.width, 27);
    EXPECT_EQ(drawn.height, 20);
    // Destination (k, j) samples the source at the centre of its cell, unmapped.
    EXPECT_EQ(buffer[2 * 320 + 4], Tk2HudGraphics::pixel(1 * 56 / 54, 1 * 24 / 40));
    // This is the last pixel, k = 26 and j = 19. Twice the index plus one gives the cell centre in
    // half cells: 53 * 56 / 54 = 54 and 39 * 24 / 40 = 23 in whole numbers. The first pixel takes
    // source column 1 and row 0 by the same rule.
    EXPECT_EQ(buffer[(2 + 19) * 320 + 4 + 26], Tk2HudGraphics::pixel(53 * 56 / 54, 39 * 24 / 40));
    // The pane starts at column 4 and is 27 wide, so column 31 is the first one beyond it and
    // keeps the fill.
    EXPECT_EQ(buffer[2 * 320 + 4 + 27], 0xEE);
    // The buffer holds raw colour indices; the palette map is handed back beside them for the
    // caller to apply.
    EXPECT_EQ(map[1], Tk2HudGraphics::hud_map()[1]);

    // The wider factor of indices 16-40 no longer fits the destination; a
    // summary of other pixels does not match.
    ASSERT_EQ(tk2_v1_gdat_hud_picst_transform_receipt(&summary, 16, &transform), 1);
    EXPECT_EQ(tk2_v1_gdat_hud_picst_draw_indexed(&plan.p, &summary, &transform, 2, 9, buffer.data(),
                                                 320, 200, map, &drawn),
              0);
    // Index 40 is the last one accepted.
    EXPECT_EQ(tk2_v1_gdat_hud_picst_transform_receipt(&summary, 41, &transform), 0);
    ASSERT_EQ(tk2_v1_gdat_hud_picst_transform_receipt(&summary, 0, &transform), 1);
    // The transform was made from the intact summary, and only then is one bit of the hash
    // changed, so the refusal comes from the comparison with the plan's pixels.
    summary.pixel_hash ^= 1;
    EXPECT_EQ(tk2_v1_gdat_hud_picst_draw_indexed(&plan.p, &summary, &transform, 2, 9, buffer.data(),
                                                 320, 200, map, &drawn),
              0);
    // The receipt still described the successful draw; a refused draw clears it.
    EXPECT_EQ(drawn.valid, 0u);
}

}  // namespace
