// The wall plan of a graphics set: which image each wall cell draws, when it
// is mirrored, where the rect table puts it, and what leaves a cell out.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "support/tk2_graphics_writer.h"
#include "support/tk2_scene_graphics.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/view/tk2_v1_viewport.h"
#include "tk2/view/tk2_v1_wall_plan.h"

namespace {

// Set number used both to build the test archives and to ask for their plans, so the two always
// agree; the viewport test takes k_set + 1 as a set that does not match.
constexpr int k_set = 5;

// Holds a profile whose graphics owner is loaded from generated archive bytes and freed at scope
// end. The byte buffer is gone once the constructor returns, so the loaded owner must not depend
// on it. Declare an Owner before the Plan built from it: destruction runs in reverse, so the plan
// goes before its graphics. Do not copy one, since both copies would free the same owner.
struct Owner {
    Tk2BootProfile profile{};
    explicit Owner(const gktest::Tk2SceneGraphics &s) {
        const std::vector<uint8_t> bytes = s.bytes({k_set});
        profile.graphics_owner = tk2_v1_boot_graphics_load_from_buffer(bytes.data(), bytes.size());
    }
    ~Owner() { tk2_v1_boot_graphics_free(profile.graphics_owner); }
};

// Builds a plan at construction and keeps the return code in ok instead of asserting, because some
// tests expect a refusal. The plan starts zeroed and is freed in either case, so freeing has to
// cope with a refused one.
struct Plan {
    Tk2WallPlan p{};
    int ok;
    Plan(const Tk2BootProfile *profile, int movement, int flip) {
        ok = tk2_v1_boot_gdat_wall_m11_command_plan_for_scene(profile, k_set, movement, flip, &p);
    }
    ~Plan() { tk2_v1_gdat_wall_m11_command_plan_free(&p); }
    // The pointers lead into this plan's own command array and die with it. Two commands for one
    // cell would collapse into the later one, which is why tests also compare command_count.
    std::map<int, const Tk2WallCommand *> by_cell() const {
        std::map<int, const Tk2WallCommand *> m;
        for (int i = 0; i < p.command_count; ++i) m[p.commands[i].cell] = &p.commands[i];
        return m;
    }
};

gktest::Tk2SceneGraphics walls(std::vector<int> subs) {
    gktest::Tk2SceneGraphics s;
    s.wall_subs = subs;
    return s;
}

TEST(Tk2WallPlan, CellsSubsAndMirroring) {
    Owner o(walls(gktest::Tk2SceneGraphics::standing_walls()));
    Plan plan(&o.profile, 0, 0);
    ASSERT_EQ(plan.ok, 1);
    EXPECT_EQ(plan.p.command_count, 20);
    EXPECT_NE(plan.p.plan_hash, 0u);
    // Far to near.
    EXPECT_EQ(plan.p.commands[0].cell, 19);
    EXPECT_EQ(plan.p.commands[19].cell, 2);
    const auto cells = plan.by_cell();
    // These five cells share image 50, so only mirroring tells them apart: without the flip just
    // cell 18 is mirrored. They have no view square of their own and carry 255.
    for (int c : {19, 20, 17, 18, 16}) {
        EXPECT_EQ(cells.at(c)->image_sub, 50) << "far cell " << c;
        EXPECT_EQ(cells.at(c)->mirrored, c == 18) << "far cell " << c;
        EXPECT_EQ(cells.at(c)->view_square, 255) << "far cell " << c;
    }
    const Tk2WallCommand &c5 = *cells.at(5);
    EXPECT_EQ(c5.image_sub, 39);
    EXPECT_EQ(c5.mirrored, 1);
    EXPECT_EQ(c5.view_square, 8) << "D1R";
    EXPECT_EQ(c5.rect_number, 707);
    EXPECT_EQ(c5.x, 40);
    EXPECT_EQ(c5.y, 50);
    EXPECT_EQ(c5.width_drawn, 8);
    EXPECT_EQ(cells.at(4)->mirrored, 0);
    EXPECT_EQ(std::vector<uint8_t>(c5.palette_map, c5.palette_map + 16),
              gktest::Tk2SceneGraphics::floor_map());
    // Both stored hashes are computed again from the command itself, so a field or pixel changed
    // after hashing would show up here.
    EXPECT_EQ(c5.geometry_hash, tk2_v1_gdat_wall_m11_command_geometry_hash(&c5));
    EXPECT_EQ(c5.pixel_hash, tk2_v1_plan_fnv(c5.pixels, 48));

    Plan flipped(&o.profile, 0, 1);
    ASSERT_EQ(flipped.ok, 1);
    const auto f = flipped.by_cell();
    // The flip inverts the mirroring of each far cell: 18 becomes plain and the other four
    // mirrored.
    for (int c : {19, 20, 17, 18, 16}) EXPECT_EQ(f.at(c)->mirrored, c != 18) << "far cell " << c;
    EXPECT_NE(flipped.p.plan_hash, plan.p.plan_hash);
}

TEST(Tk2WallPlan, FlippedImagesAndTheirFallbacks) {
    std::vector<int> subs = gktest::Tk2SceneGraphics::standing_walls();
    // A flipped image has the plain cell image's number plus 176. Leaving out 187 and 189 forces
    // two cells back to their ordinary images while the rest keep the flipped ones.
    for (int sub : gktest::Tk2SceneGraphics::flipped_walls())
        if (sub != 11 + 176 && sub != 13 + 176) subs.push_back(sub);  // cells 11 and 12 lack theirs
    Owner o(walls(subs));
    Plan plan(&o.profile, 0, 1);
    ASSERT_EQ(plan.ok, 1);
    const auto cells = plan.by_cell();
    // Flipped numbers do not always follow the cell: cells 1 and 2 take each other's, 178 and 177,
    // and cell 13 takes 188. That is why 189, not 188, has to be absent for cell 12 to fall back.
    struct Case {
        int cell, sub, mirrored;
    } cases[] = {
        {11, 45, 1},       // falls back, and is mirrored for it
        {12, 46, 0},       // falls back unmirrored
        {13, 12 + 176, 1}, // cell 13 draws cell 12's flipped image, mirrored as before
        {3, 3 + 176, 0},
        {1, 2 + 176, 0},
        {2, 1 + 176, 1},
    };
    for (const Case &c : cases) {
        // Checked first because at() throws for a cell that is not in the map.
        ASSERT_TRUE(cells.count(c.cell)) << c.cell;
        EXPECT_EQ(cells.at(c.cell)->image_sub, c.sub) << "cell " << c.cell;
        EXPECT_EQ(cells.at(c.cell)->mirrored, c.mirrored) << "cell " << c.cell;
    }
}

TEST(Tk2WallPlan, MovementRaisesTheWalls) {
    Owner o(walls(gktest::Tk2SceneGraphics::standing_walls()));
    Plan standing(&o.profile, 0, 0), moving(&o.profile, 1, 0);
    ASSERT_EQ(standing.ok, 1);
    ASSERT_EQ(moving.ok, 1);
    const auto a = standing.by_cell(), b = moving.by_cell();
    struct Case {
        int cell, rows;
    } cases[] = {{16, 4}, {11, 3}, {6, 2}, {3, 1}, {1, 0}};
    // The rise shrinks towards the viewer. For cell 16 the moving y is 4 less than the standing
    // one and the stored offset is -4; cell 1 stays where it is but is still marked as moving.
    for (const Case &c : cases) {
        EXPECT_EQ(a.at(c.cell)->y - b.at(c.cell)->y, c.rows) << "cell " << c.cell;
        EXPECT_EQ(b.at(c.cell)->movement_y_offset, -c.rows) << "cell " << c.cell;
        EXPECT_EQ(b.at(c.cell)->movement, 1);
    }
}

TEST(Tk2WallPlan, WhatLeavesCellsOrThePlanOut) {
    {
        Owner o(walls({}));
        Plan plan(&o.profile, 0, 0);
        EXPECT_EQ(plan.ok, 0) << "no wall images";
        EXPECT_EQ(plan.p.valid, 0u);
    }
    {
        gktest::Tk2SceneGraphics s = walls(gktest::Tk2SceneGraphics::standing_walls());
        // 707 is the rect of cell 5, so one command of the full 20 goes and 19 remain.
        s.missing_wall_rects = {707};
        Owner o(s);
        Plan plan(&o.profile, 0, 0);
        ASSERT_EQ(plan.ok, 1);
        EXPECT_EQ(plan.p.command_count, 19);
        EXPECT_EQ(plan.by_cell().count(5), 0u) << "only the cell without its rect";
    }
    {
        // Two images are enough for a valid plan: cells without an image are left out and do not
        // fail the whole.
        Owner o(walls({35, 36}));
        Plan plan(&o.profile, 0, 0);
        ASSERT_EQ(plan.ok, 1);
        EXPECT_EQ(plan.p.command_count, 2);
    }
    {
        Owner o(walls(gktest::Tk2SceneGraphics::standing_walls()));
        Tk2WallPlan p{};
        EXPECT_EQ(tk2_v1_boot_gdat_wall_m11_command_plan(&o.profile, 256, &p), 0);
        EXPECT_EQ(tk2_v1_boot_gdat_wall_m11_command_plan(nullptr, k_set, &p), 0);
    }
}

TEST(Tk2WallPlan, VersionFourArchivesUseIdentityMaps) {
    gktest::Tk2SceneGraphics s = walls({35, 50});
    s.version = 4;
    Owner o(s);
    // Asserted apart from the plan, so that an archive refused for its version is not mistaken for
    // a plan that could not be built.
    ASSERT_NE(o.profile.graphics_owner, nullptr);
    Plan plan(&o.profile, 0, 0);
    ASSERT_EQ(plan.ok, 1);
    for (int i = 0; i < plan.p.command_count; ++i)
        for (int c = 0; c < 16; ++c) EXPECT_EQ(plan.p.commands[i].palette_map[c], c);
    EXPECT_EQ(plan.p.commands[0].map_hash, k_tk2_identity_map_hash);
}

TEST(Tk2WallPlan, OrnateAnimationField) {
    gktest::Tk2GraphicsWriter w;
    w.add_word(9, 2, 13, 4);              // four frames from 0
    // The high bit makes the frames count from 1 instead of 0, so the last frame number equals the
    // frame count.
    w.add_word(9, 3, 13, 0x8000 | 64);    // sixty-four frames from 1: the last is 64
    const std::vector<uint8_t> bytes = w.bytes();
    Tk2BootProfile profile{};
    profile.graphics_owner = tk2_v1_boot_graphics_load_from_buffer(bytes.data(), bytes.size());
    ASSERT_NE(profile.graphics_owner, nullptr);
    // The field is 4 * frame + 1, with the frame taken from tick plus phase modulo the count. For
    // index 2, (5 + 2) % 4 = 3 gives field 13; for index 3, tick 62 gives frame 63 and field 253.
    struct Case {
        int index;
        uint32_t tick, phase;
        int ok, field;
    } cases[] = {
        {2, 5, 2, 1, 4 * 3 + 1}, {2, 8, 0, 1, 1}, {3, 62, 0, 1, 4 * 63 + 1},
        {3, 63, 0, 0, 0},        // frame 64 is past the 64 fields
        {4, 0, 0, 0, 0},         // no animation
    };
    for (const Case &c : cases) {
        // Starts at -1 so that the expected 0 of a refused case proves the call wrote the field.
        int field = -1;
        uint32_t check = 0;
        EXPECT_EQ(tk2_v1_boot_wall_gfx_ornate_animation_field(&profile, c.index, c.tick, c.phase,
                                                              &field, &check),
                  c.ok)
            << c.index << " " << c.tick;
        EXPECT_EQ(field, c.field) << c.index << " " << c.tick;
        EXPECT_EQ(check != 0, c.ok == 1) << c.index << " " << c.tick;
    }
    tk2_v1_boot_graphics_free(profile.graphics_owner);
}

// The viewport takes a wall plan of its scene and lets it go when the
// scene changes.
TEST(Tk2WallPlan, ViewportTakesThePlanOfItsScene) {
    std::unique_ptr<Tk2Viewport> v(new Tk2Viewport());
    // A null target is enough here, as the test attaches plans but renders nothing.
    tk2_v1_viewport_init(v.get(), nullptr, 0);
    const uint16_t words[10] = {};
    tk2_v1_viewport_set_gdat_scene_control(v.get(), 1, k_set, 0x77, words);
    // Only the fields that decide acceptance are filled in. The count says 3 with no commands
    // behind it, so the setter must not walk them.
    Tk2WallPlan good{};
    good.valid = 1;
    good.graphics_set = k_set;
    good.command_count = 3;
    good.plan_hash = 9;
    // Each refused case differs from the good plan in one field, so a failure names the check that
    // broke.
    struct Case {
        const char *what;
        void (*change)(Tk2WallPlan &);
        bool taken;
    } cases[] = {
        {"its own", [](Tk2WallPlan &) {}, true},
        {"another set", [](Tk2WallPlan &p) { p.graphics_set = k_set + 1; }, false},
        {"no commands", [](Tk2WallPlan &p) { p.command_count = 0; }, false},
        {"no hash", [](Tk2WallPlan &p) { p.plan_hash = 0; }, false},
        {"not valid", [](Tk2WallPlan &p) { p.valid = 0; }, false},
    };
    for (const Case &c : cases) {
        // The viewport keeps the address it is given, not a copy. This local often gets the same
        // address on each pass, so the refused cases after the first also require the setter to
        // let go of the plan it held.
        Tk2WallPlan plan = good;
        c.change(plan);
        // A leftover count that the setter must clear whether or not it takes the plan.
        v->wall_plan_blits = 5;
        tk2_v1_viewport_set_gdat_wall_material_plan(v.get(), &plan);
        EXPECT_EQ(v->wall_plan == &plan, c.taken) << c.what;
        EXPECT_EQ(v->wall_plan_scene_check, c.taken ? 0x77u : 0u) << c.what;
        EXPECT_EQ(v->wall_plan_blits, 0) << c.what;
    }
    tk2_v1_viewport_set_gdat_wall_material_plan(v.get(), &good);
    tk2_v1_viewport_set_gdat_scene_control(v.get(), 1, k_set, 0x77, words);
    EXPECT_EQ(v->wall_plan, &good) << "the same scene keeps it";
    tk2_v1_viewport_set_gdat_scene_control(v.get(), 1, k_set, 0x78, words);
    EXPECT_EQ(v->wall_plan, nullptr) << "another check value drops it";
    // A null viewport has to be tolerated; the check is simply that the call returns.
    tk2_v1_viewport_set_gdat_wall_material_plan(nullptr, &good);
}

}  // namespace
