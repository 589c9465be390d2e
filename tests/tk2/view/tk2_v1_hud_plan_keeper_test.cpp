// The HUD plan kept from frame to frame: reused while profile, edition and
// party state stay the same, and then bit for bit the plan a rebuild makes.
#include <gtest/gtest.h>

#include <cstring>

#include "support/tk2_hud_screen.h"
#include "tk2/view/tk2_v1_hud_plan.h"

namespace {

using gktest::hud_party;
using gktest::Screen;
using gktest::Tk2HudGraphics;

// Images are compared by content, because each plan owns its own copy and the addresses differ
// even when the plans agree. The counts and image sizes are checked with ASSERT before the loop
// and the memcmp that rely on them, since a mismatch would make these read past one plan's data. A
// failed ASSERT leaves only this helper; the calling test goes on.
void expect_same(const Tk2HudPlan &a, const Tk2HudPlan &b) {
    ASSERT_EQ(a.valid, b.valid);
    ASSERT_EQ(a.plan_hash, b.plan_hash);
    ASSERT_EQ(a.command_count, b.command_count);
    for (uint32_t i = 0; i < a.command_count; ++i) {
        const Tk2HudCommand &x = a.commands[i], &y = b.commands[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(x.kind, y.kind);
        EXPECT_EQ(x.graphic, y.graphic);
        EXPECT_EQ(x.x, y.x);
        EXPECT_EQ(x.y, y.y);
        EXPECT_EQ(x.pixel_hash, y.pixel_hash);
        ASSERT_EQ(x.image_width, y.image_width);
        ASSERT_EQ(x.image_height, y.image_height);
        ASSERT_EQ(x.pixels == nullptr, y.pixels == nullptr);
        // A command may have no image, and both sides are then known to be null, so there is
        // nothing to compare.
        if (x.pixels)
            EXPECT_EQ(std::memcmp(x.pixels, y.pixels, (size_t)x.image_width * x.image_height), 0);
        EXPECT_EQ(std::memcmp(x.palette_map, y.palette_map, 16), 0);
    }
}

TEST(Tk2HudPlanKeeper, ReusedPlanIsTheRebuiltOne) {
    Screen s(Tk2HudGraphics{}, 0);
    Tk2HudPartyState st = hud_party(3);
    Tk2HudPlanKeeper keeper{};
    int reused = -1;
    ASSERT_EQ(tk2_v1_boot_gdat_hud_m11_command_plan_kept(&s.owner->profile, &st, &keeper, &reused), 1);
    EXPECT_EQ(reused, 0);
    // The address serves as evidence of reuse: it is the same after the second call only if the
    // kept image was left in place.
    const uint8_t *first_pixels = keeper.plan.commands[0].pixels;
    ASSERT_EQ(tk2_v1_boot_gdat_hud_m11_command_plan_kept(&s.owner->profile, &st, &keeper, &reused), 1);
    EXPECT_EQ(reused, 1);
    EXPECT_EQ(keeper.plan.commands[0].pixels, first_pixels);  // nothing decoded again

    // This plan belongs to the test, not to the keeper, so it needs its own free before each new
    // build into it.
    Tk2HudPlan fresh{};
    ASSERT_EQ(tk2_v1_boot_gdat_hud_m11_command_plan(&s.owner->profile, &st, &fresh), 1);
    expect_same(keeper.plan, fresh);
    tk2_v1_gdat_hud_m11_command_plan_free(&fresh);

    // Another party state is another plan.
    st.champions[1].bars[0] = 10;
    // A single bar value of one champion is enough to make the kept plan stale.
    ASSERT_EQ(tk2_v1_boot_gdat_hud_m11_command_plan_kept(&s.owner->profile, &st, &keeper, &reused), 1);
    EXPECT_EQ(reused, 0);
    ASSERT_EQ(tk2_v1_boot_gdat_hud_m11_command_plan(&s.owner->profile, &st, &fresh), 1);
    expect_same(keeper.plan, fresh);
    tk2_v1_gdat_hud_m11_command_plan_free(&fresh);

    // A failed build keeps nothing, so the next call cannot reuse.
    EXPECT_EQ(tk2_v1_boot_gdat_hud_m11_command_plan_kept(&s.owner->profile, nullptr, &keeper, &reused), 0);
    EXPECT_EQ(keeper.kept, 0);
    // The party state is the one of the last good build, yet nothing is reused: the failed call in
    // between dropped the kept plan.
    ASSERT_EQ(tk2_v1_boot_gdat_hud_m11_command_plan_kept(&s.owner->profile, &st, &keeper, &reused), 1);
    EXPECT_EQ(reused, 0);
    // The keeper owns the images of its plan, so this comes after the last comparison.
    tk2_v1_hud_plan_keeper_free(&keeper);
    EXPECT_EQ(keeper.plan.command_count, 0u);
}

}  // namespace
