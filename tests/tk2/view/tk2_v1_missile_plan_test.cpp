// The indoor plan of the missiles in view and its draw commands.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/view/tk2_v1_missile_plan.h"
#include "tk2/view/tk2_v1_view_cells.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

using gktest::Tk2DungeonWriter;

constexpr int kPartyX = 4, kPartyY = 6, kFacing = 0;

// The map square shown in a view cell for the party above.
bool square_of(int cell, int *x, int *y) {
    // The viewport offers a map-to-cell function, so this inverts it by trying each square. The
    // bounds repeat the 9 by 10 map that World builds; change one and the other has to follow. The
    // first match wins, and x and y keep their values when nothing matches.
    for (int sy = 0; sy < 10; ++sy)
        for (int sx = 0; sx < 9; ++sx) {
            int c = -1, pass = -1;
            if (tk2_v1_viewport_static_object_cell_for_map(sx, sy, kFacing, kPartyX, kPartyY, &c,
                                                           &pass) == 1 &&
                c == cell) {
                *x = sx, *y = sy;
                return true;
            }
        }
    return false;
}

// A G1 dungeon of floor with `per_square` weapon-carrying missiles in each
// listed cell (sub-cells 0, 1, 2, 3 in turn) and on the party's square.
struct World {
    std::unique_ptr<gktest::Tk2Loaded> d;
    Tk2RecordPools pools{};
    // Holds raw pointers to the dungeon owned by d and to the pools member of this same object.
    // Moving a World would leave ctx pointing at the old pools, so the tests build each one in
    // place.
    Tk2LiveMissileContext ctx{};
    std::unique_ptr<Tk2Viewport> v = std::make_unique<Tk2Viewport>();

    World(const std::vector<int> &cells, int per_square, int on_party) {
        Tk2DungeonWriter w;
        const int m = w.add_map({.width = 9, .height = 10});
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 9; ++x) w.set_square(m, x, y, gktest::kTk2Floor);
        // Filler records bring pools 3 and 4 up to the G1 counts, which the g1() expectation after
        // loading relies on. No square refers to them.
        for (int i = 0; i < gktest::kTk2G1Actuators; ++i) w.add_record(3, {0});
        for (int i = 0; i < gktest::kTk2G1Creatures; ++i) w.add_record(4, {0xFFFE});
        const uint16_t sword = w.add_record(5, {0x0003});
        auto missiles = [&](int x, int y, int n) {
            // Each missile gets its own record, but they share the one sword link, stored low byte
            // first. With n = 10 the sub-cells 0 to 3 receive 3, 3, 2 and 2 missiles.
            for (int k = 0; k < n; ++k)
                w.place(w.add_record_bytes(14, {(uint8_t)sword, (uint8_t)(sword >> 8), 9, 9, 0, 0}),
                        m, x, y, k & 3);
        };
        for (int cell : cells) {
            int x = 0, y = 0;
            // A constructor cannot use ASSERT_TRUE, which returns from the function, so a cell
            // that is not found is reported here and its missiles land on square (0, 0).
            EXPECT_TRUE(square_of(cell, &x, &y)) << cell;
            missiles(x, y, per_square);
        }
        missiles(kPartyX, kPartyY, on_party);
        w.set_party(kPartyX, kPartyY, kFacing);
        w.set_spare_things(0);
        d = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::G1));
        EXPECT_TRUE(d->g1());
        // Walk whole chains, as a dungeon with more than one record a square would.
        (*d)->direct_roots = 0;
        tk2_v1_g1_record_pools_from_dungeon(d->get(), &pools);
        ctx = {d->get(), &pools, nullptr, nullptr, nullptr};
        tk2_v1_viewport_init(v.get(), nullptr, 320);
        tk2_v1_viewport_set_party(v.get(), kFacing, kPartyX, kPartyY);
        tk2_v1_viewport_set_level(v.get(), 0);
        tk2_v1_viewport_set_outdoor(v.get(), 0);
    }
};

TEST(Tk2MissilePlan, PlanInDrawOrder) {
    World world({1, 3, 14}, 2, 1);
    auto plan = std::make_unique<Tk2LiveMissilePlan>();
    ASSERT_EQ(tk2_v1_viewport_build_indoor_live_missile_plan(world.v.get(), &world.ctx, plan.get()),
              1);
    EXPECT_EQ(plan->valid, 1);
    EXPECT_EQ(plan->incomplete, 1);  // no move timers here
    ASSERT_EQ(plan->count, 7);
    // The cells were listed as 1, 3, 14, yet the plan is sorted by pass: cell 14 leads and the
    // party's own square, cell 0, closes the plan in pass 20. The count of 7 is three cells of two
    // missiles plus one.
    EXPECT_EQ(plan->e[0].cell, 14);
    EXPECT_EQ(plan->e[6].cell, 0);
    EXPECT_EQ(plan->e[6].pass, 20);
    for (int k = 1; k < plan->count; ++k) {
        const Tk2LiveMissileEntry &a = plan->e[k - 1], &b = plan->e[k];
        EXPECT_TRUE(a.pass < b.pass || (a.pass == b.pass && a.order <= b.order)) << k;
        EXPECT_EQ(b.pass, b.cell ? tk2_v1_viewport_draw_dungeon_tiles_pass_for_cell(b.cell) : 20);
    }

    // Every missile in its slot once; an occluding place draws the
    // missiles of the seven places before it again.
    uint8_t occluded[TK2_MISSILE_PASSES][TK2_GRID_POSITIONS] = {};
    auto draw = std::make_unique<Tk2LiveMissileDrawPlan>();
    ASSERT_EQ(tk2_v1_viewport_build_indoor_live_missile_draw_plan(plan.get(), occluded, draw.get()),
              1);
    EXPECT_EQ(draw->count, 7);
    for (int k = 0; k < draw->count; ++k) EXPECT_EQ(draw->c[k].kind, 1);
    const Tk2LiveMissileEntry &last_of_cell14 = plan->e[1];
    ASSERT_EQ(last_of_cell14.cell, 14);
    // Entry 1 is the later of cell 14's two missiles, so the place right after it has both within
    // the seven it repeats. That is why two commands of kind 2 are expected below.
    occluded[last_of_cell14.pass][last_of_cell14.order + 1] = 1;
    ASSERT_EQ(tk2_v1_viewport_build_indoor_live_missile_draw_plan(plan.get(), occluded, draw.get()),
              1);
    int again = 0;
    for (int k = 0; k < draw->count; ++k)
        if (draw->c[k].kind == 2) {
            ++again;
            EXPECT_EQ(draw->c[k].order, last_of_cell14.order + 1);
            EXPECT_LT(draw->c[k].source_order, draw->c[k].order);
        }
    EXPECT_EQ(again, 2);

    // A plan that does not check out draws nothing.
    std::swap(plan->e[0], plan->e[6]);
    EXPECT_EQ(tk2_v1_viewport_build_indoor_live_missile_draw_plan(plan.get(), occluded, draw.get()),
              0);
    EXPECT_EQ(draw->valid, 0);
    EXPECT_EQ(draw->count, 0);
    // Undoing the swap restores the pass order, so the next refusal can come only from the flipped
    // bit in the receipt.
    std::swap(plan->e[0], plan->e[6]);
    plan->e[3].receipt.missile ^= 1;
    EXPECT_EQ(tk2_v1_viewport_build_indoor_live_missile_draw_plan(plan.get(), occluded, draw.get()),
              0);
}

TEST(Tk2MissilePlan, LimitsAndRefusals) {
    // One plan serves each call in turn, so a refusal has to clear what the previous success left:
    // the 61-missile call must bring the count from 60 back to 0.
    auto plan = std::make_unique<Tk2LiveMissilePlan>();
    {
        // 60 in view fit; 61 make the plan invalid rather than cut short.
        World sixty({1, 2, 3, 4, 5, 6}, 10, 0);
        ASSERT_EQ(
            tk2_v1_viewport_build_indoor_live_missile_plan(sixty.v.get(), &sixty.ctx, plan.get()),
            1);
        EXPECT_EQ(plan->count, 60);
        World more({1, 2, 3, 4, 5, 6}, 10, 1);
        EXPECT_EQ(
            tk2_v1_viewport_build_indoor_live_missile_plan(more.v.get(), &more.ctx, plan.get()), 0);
        EXPECT_EQ(plan->valid, 0);
        EXPECT_EQ(plan->count, 0);
    }
    World world({1}, 1, 0);
    EXPECT_EQ(tk2_v1_viewport_build_indoor_live_missile_plan(world.v.get(), nullptr, plan.get()),
              0);
    // The dungeon has a single map, number 0, so level 5 names none and the build is refused.
    tk2_v1_viewport_set_level(world.v.get(), 5);
    EXPECT_EQ(tk2_v1_viewport_build_indoor_live_missile_plan(world.v.get(), &world.ctx, plan.get()),
              0);
    // Outdoors the empty plan is the answer.
    tk2_v1_viewport_set_outdoor(world.v.get(), 1);
    // The level is still 5 and the context is null, both refused indoors a moment ago. The outdoor
    // flag therefore has to be tested before either of them.
    EXPECT_EQ(tk2_v1_viewport_build_indoor_live_missile_plan(world.v.get(), nullptr, plan.get()),
              1);
    EXPECT_EQ(plan->valid, 1);
    EXPECT_EQ(plan->count, 0);
}

}  // namespace
