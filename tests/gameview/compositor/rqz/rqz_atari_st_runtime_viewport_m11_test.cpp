// Title B's Atari ST runtime viewport over the synthetic Atari ST edition
// started in the game view: its gates and their one debug line, the view
// built from the rqzwin layout's materials at (48, 33), entrance mode, the
// view hash, and the creatures, objects, projectiles and explosions the
// world holds in sight.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/golden.h"
#include "support/png_image.h"
#include "support/rqz_atari_edition.h"
#include "gameview/compositor/rqz/rqz_atari_st_runtime_viewport_m11.h"
#include "support/rqz_running_game.h"
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"
#include "gameview/rqz/rqz_start_m11.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"
#include "tk1/world/tk1_projectile.h"

namespace {

constexpr int kW = 320, kH = 200;

// Picture g: w x h squares of 4 pixels in two colours of its own, never
// colour 10 (the walls' transparent one). Made once a process: every test
// installs some three hundred of them.
const std::vector<uint8_t> &pattern(int g, int w, int h) {
    static std::map<std::tuple<int, int, int>, std::vector<uint8_t>> made;
    std::vector<uint8_t> &px = made[{g, w, h}];
    if (!px.empty()) return px;
    px.resize((size_t)(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t c = (uint8_t)(((x / 4 + y / 4) % 2 ? g : g / 16 + 5) % 16);
            px[(size_t)(y * w + x)] = c == 10 ? 1 : c;
        }
    return px;
}

class RqzAtariViewport : public ::testing::Test {
public:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(edition_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        M11_GameView_SetRqzStartupLayer(nullptr);
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        M11LaunchRequest r{};
        r.title = "REKZAAL";
        r.game_id = "rqz";
        r.data_dir = edition_.path().c_str();
        ASSERT_EQ(M11_GameView_Start(view, &r), 1);
        ASSERT_NE(view->rqz.boot_profile, nullptr);
        view->rqz_atari_st_handoff_complete = 1;
        M11RqzRuntimeQueries &q = *m11_rqz_runtime_queries();
        // The pictures come from the game's graphics session as the live
        // frame names it; the view's own pictures are put in place here.
        q.runtime_graphics_session = [](M11GameView *, uint32_t *id) {
            *id = 1;
            return 1;
        };
    }
    void TearDown() override {
        M11_GameView_Shutdown(view);
        m11_rqz_runtime_queries_reset();
    }
    RqzV1Dungeon &dungeon() { return *view->rqz.boot_profile->runtime.own_dungeon; }
    int32_t level() { return (int32_t)view->rqz.boot_profile->runtime.party_map; }
    // Every picture the view may draw: 224 x 136 (larger than any frame
    // of the layout), the level's ceiling 224 x 29 and floor 224 x 70.
    void install_pictures() {
        const int32_t s = dungeon().floor_set[level()];
        for (int g = 0; g < 330; ++g) {
            const int w = 224, h = g == 76 + 2 * s ? 29 : g == 75 + 2 * s ? 70 : 136;
            const std::vector<uint8_t> &px = pattern(g, w, h);
            ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, g, px.data(), w, h), 1) << g;
        }
    }
    int present(std::vector<uint8_t> &frame, int entrance = 0) {
        return m11_rqz_present_atari_st_runtime_viewport(view, frame.data(), kW, kH, entrance);
    }

    gktest::TempDir edition_;
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
};

TEST_F(RqzAtariViewport, DrawsTheStartSquareAtTheViewsOrigin) {
    install_pictures();
    std::vector<uint8_t> frame((size_t)kW * kH, 77);
    ASSERT_EQ(present(frame), 1);
    // Cleared around the view; the ceiling's first row at (48, 33).
    EXPECT_EQ(frame[0], 0);
    EXPECT_EQ(frame[(size_t)199 * kW + 319], 0);
    const int32_t s = dungeon().floor_set[level()];
    EXPECT_NE(view->rqz_atari_view_hash, 0u);
    const uint32_t first = view->rqz_atari_view_hash;
    std::vector<uint8_t> again((size_t)kW * kH, 5);
    ASSERT_EQ(present(again), 1);
    EXPECT_EQ(view->rqz_atari_view_hash, first) << "the same square gives the same view";
    EXPECT_EQ(frame, again);
    // The ceiling's first row at (48, 33), the floor's last at (48, 168).
    const std::vector<uint8_t> ceiling = pattern(76 + 2 * s, 224, 29), floor = pattern(75 + 2 * s, 224, 70);
    EXPECT_EQ(std::memcmp(&frame[(size_t)33 * kW + 48 + 20], &ceiling[20], 150), 0);
    EXPECT_EQ(std::memcmp(&frame[(size_t)168 * kW + 48 + 20], &floor[(size_t)69 * 224 + 20], 150), 0);
    EXPECT_EQ(frame[(size_t)(33 + 40) * kW + 48 + 112], 0) << "between ceiling and floor";
    EXPECT_EQ(frame[(size_t)32 * kW + 100], 0);
    EXPECT_EQ(frame[(size_t)33 * kW + 47], 0);
}

// The start square seen in each direction, whole frames kept as goldens:
// the walls, pits and cells land in the layout's frames far to near.
TEST_F(RqzAtariViewport, StartSquareGoldens) {
    install_pictures();
    uint32_t &facing = view->rqz.boot_profile->runtime.party_direction;
    for (uint32_t f = 0; f < 4; ++f) {
        facing = f;
        std::vector<uint8_t> frame((size_t)kW * kH, 0);
        ASSERT_EQ(present(frame), 1) << f;
        const gktest::Image img =
            gktest::Image::indexed(kW, kH, frame.data(), gktest::tk1_brightest_palette().data(), 256);
        EXPECT_TRUE(gktest::matches_golden("rqz_atari/start-facing-" + std::to_string(f), img));
    }
}

// The game view's frame tries the Atari ST view once the start-up handed
// over, and keeps its generic frame before.
TEST_F(RqzAtariViewport, TheGameViewsFrameDrawsItOnceHandedOver) {
    install_pictures();
    std::vector<uint8_t> direct((size_t)kW * kH, 0), drawn((size_t)kW * kH, 0);
    ASSERT_EQ(present(direct), 1);
    const uint32_t hash = view->rqz_atari_view_hash;
    view->rqz_atari_view_hash = 0;
    view->rqz_atari_st_handoff_complete = 0;
    M11_GameView_Draw(view, drawn.data(), kW, kH);
    EXPECT_EQ(view->rqz_atari_view_hash, 0u);
    view->rqz_atari_st_handoff_complete = 1;
    M11_GameView_Draw(view, drawn.data(), kW, kH);
    EXPECT_EQ(view->rqz_atari_view_hash, hash);
    // The frame moves the view's colours to the entries its light palette
    // fills (16 on), so that the HUD round it keeps the unlit colours.
    for (int y = 40; y < 33 + 136; ++y)
        for (int x = 60; x < 260; ++x) {
            const uint8_t want = direct[(size_t)y * kW + x];
            ASSERT_EQ(drawn[(size_t)y * kW + x], want < 16 ? want + 16 : want) << x << "," << y;
        }
}

// Entrance mode needs no hand-off and leaves the frame around the view.
TEST_F(RqzAtariViewport, EntranceModeKeepsTheFrameOutsideTheView) {
    install_pictures();
    view->rqz_atari_st_handoff_complete = 0;
    std::vector<uint8_t> frame((size_t)kW * kH, 77);
    ASSERT_EQ(present(frame, 1), 1);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool inside = x >= 48 && x < 48 + 224 && y >= 33 && y < 33 + 136;
            if (!inside) ASSERT_EQ(frame[(size_t)(y * kW + x)], 77) << x << "," << y;
        }
    std::vector<uint8_t> refused((size_t)kW * kH, 77);
    EXPECT_EQ(present(refused, 0), 0) << "without the hand-off";
    EXPECT_EQ(refused, std::vector<uint8_t>((size_t)kW * kH, 77));
}

// The entrance's small view, before the hand-off: the made-up corridor
// drawn with the first floor set (ceiling 76, floor 75) into the place of
// the entrance's doors, the rest of the surface as it was, and the game
// left as it stood (its profile, the party's place, its view's hash). An
// FM Towns game or a surface too small draws nothing.
TEST_F(RqzAtariViewport, TheEntrancesSmallViewLeavesTheGameAsItWas) {
    for (int g = 0; g < 330; ++g) {
        const int w = 224, h = g == 76 ? 29 : g == 75 ? 70 : 136;
        const std::vector<uint8_t> &px = pattern(g, w, h);
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, g, px.data(), w, h), 1) << g;
    }
    view->rqz_atari_st_handoff_complete = 0;
    view->rqz_atari_view_hash = 1234;
    RqzV1BootProfile *game = view->rqz.boot_profile;
    const RqzV1Runtime &rt = game->runtime;
    const RqzV1Dungeon *own = rt.own_dungeon;
    const uint32_t place[4] = {rt.party_map, rt.party_x, rt.party_y, rt.party_direction};
    std::vector<uint8_t> surface((size_t)kW * kH, 77);
    ASSERT_EQ(m11_rqz_present_atari_st_entrance_micro_viewport(view, surface.data(), kW, kH), 1);
    EXPECT_EQ(view->rqz.boot_profile, game);
    EXPECT_EQ(rt.own_dungeon, own);
    EXPECT_EQ((std::vector<uint32_t>{rt.party_map, rt.party_x, rt.party_y, rt.party_direction}),
              (std::vector<uint32_t>(place, place + 4)));
    EXPECT_EQ(view->rqz_atari_view_hash, 1234u);
    int drawn = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool inside = x < 224 && y >= 33 && y < 33 + 136;
            const uint8_t v = surface[(size_t)(y * kW + x)];
            if (!inside) ASSERT_EQ(v, 77) << x << "," << y;
            drawn += inside && v != 77 ? 1 : 0;
        }
    EXPECT_GT(drawn, 224 * 136 / 2);

    std::vector<uint8_t> untouched((size_t)kW * kH, 77);
    EXPECT_EQ(m11_rqz_present_atari_st_entrance_micro_viewport(view, untouched.data(), kW - 1, kH), 0);
    const int32_t variant = game->variant;
    game->variant = 9;
    EXPECT_EQ(m11_rqz_present_atari_st_entrance_micro_viewport(view, untouched.data(), kW, kH), 0);
    game->variant = variant;
    EXPECT_EQ(untouched, std::vector<uint8_t>((size_t)kW * kH, 77));
}

// The square beside the party (view positions 11 and 13): a wall shows, a
// door seen front on shows nothing at all, as open floor would.
TEST_F(RqzAtariViewport, AFacingDoorBesideThePartyDrawsNothing) {
    install_pictures();
    RqzV1Dungeon &d = dungeon();
    const int32_t m = level();
    auto square = [&](int x, int y) -> uint8_t & {
        return d.data[d.square_offset[m] + x * d.height[m] + y];
    };
    // The party stands at (2, 2) facing east: its right is (2, 3), its
    // left (2, 1).
    ASSERT_EQ(view->rqz.boot_profile->runtime.party_direction & 3u, 1u);
    ASSERT_EQ(rqz_v1_dungeon_f0151_get_square_pc34(&d, m, 2, 3), square(2, 3));
    for (const auto &side : {std::pair<int, int>{2, 3}, std::pair<int, int>{2, 1}}) {
        uint8_t &sq = square(side.first, side.second);
        const uint8_t keep = sq;
        std::vector<uint8_t> open((size_t)kW * kH), wall((size_t)kW * kH), door((size_t)kW * kH);
        sq = 0x20;
        ASSERT_EQ(present(open), 1);
        sq = 0x00;
        ASSERT_EQ(present(wall), 1);
        sq = 0x80;  // a door whose panel faces east and west
        ASSERT_EQ(present(door), 1);
        sq = keep;
        EXPECT_NE(open, wall) << side.second;
        EXPECT_EQ(door, open) << side.second;
    }
}

// Every map of the synthetic dungeon is drawn from the edition's own
// pictures: the hall, the cellar under the hall's pit (its stairs in sight
// too, and its group of creatures) and the level below it. A map whose floor set names pictures the
// view cannot use (set 2: floor 79 is no picture the game reads, ceiling
// 80 is the generic frame's floor, 224 x 97) is refused with one line even
// without --debug.
TEST_F(RqzAtariViewport, EveryMapDrawsFromTheEditionsOwnPictures) {
    RqzV1Runtime &rt = view->rqz.boot_profile->runtime;
    ASSERT_EQ(dungeon().map_count, 3);
    const struct {
        uint32_t map, x, y, facing;
    } places[] = {{0, 2, 2, 1}, {1, 1, 1, 1}, {1, 3, 1, 2}, {1, 2, 3, 1}, {2, 1, 1, 1}};
    std::vector<uint32_t> hashes;
    for (const auto &p : places) {
        SCOPED_TRACE("map " + std::to_string(p.map) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
        rt.party_map = rt.party_level = p.map;
        rt.party_x = p.x;
        rt.party_y = p.y;
        rt.party_direction = p.facing;
        std::vector<uint8_t> frame((size_t)kW * kH, 77);
        testing::internal::CaptureStderr();
        EXPECT_EQ(present(frame), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        hashes.push_back(view->rqz_atari_view_hash);
    }
    EXPECT_NE(hashes[1], hashes[2]) << "the stairs in sight";

    rt.party_map = rt.party_level = 1;
    dungeon().floor_set[1] = 2;
    std::vector<uint8_t> frame((size_t)kW * kH, 77);
    testing::internal::CaptureStderr();
    EXPECT_EQ(present(frame), 0);
    EXPECT_EQ(present(frame), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "glimmerak: rqz-atari-viewport rejected stage=material-plan floor-set=2 wall-set=2 layout-valid=1 "
              "plan-valid=1 ceiling-index=80 floor-index=79\n");
    EXPECT_EQ(frame, std::vector<uint8_t>((size_t)kW * kH, 77));
}

// What the synthetic hall holds, drawn from the edition's own pictures
// where the world puts it: the melee group straight ahead (and again
// attacking, and from farther off), the torch and the weapon on the floor ahead, a dagger flying
// at the party (kept in the runtime's table alone, and again waiting on
// its square after a teleporter), a fireball in flight and an explosion.
// Each view is a golden, and differs from the same view without the thing.
TEST_F(RqzAtariViewport, TheThingsInSightAreDrawn) {
    RqzV1Runtime &rt = view->rqz.boot_profile->runtime;
    auto look = [&](uint32_t x, uint32_t y, uint32_t facing) {
        rt.party_map = rt.party_level = 0;
        rt.party_x = x;
        rt.party_y = y;
        rt.party_direction = facing;
        std::vector<uint8_t> frame((size_t)kW * kH, 0);
        EXPECT_EQ(present(frame), 1);
        return frame;
    };
    auto golden = [&](const char *name, const std::vector<uint8_t> &frame) {
        const gktest::Image img =
            gktest::Image::indexed(kW, kH, frame.data(), gktest::tk1_brightest_palette().data(), 256);
        EXPECT_TRUE(gktest::matches_golden(std::string("rqz_atari/things-") + name, img)) << name;
    };
    auto group = [&]() -> RqzV1ActiveGroup * {
        for (RqzV1ActiveGroup &g : rt.active_groups)
            if (g.in_use && g.map == 0 && g.x == 9 && g.y == 3) return &g;
        return nullptr;
    };
    // A thrown object flies as its thing; a spell (subtype 128 on, as the
    // runtime launches one) carries none.
    auto fly = [&](int32_t x, int32_t y, int32_t cell, int32_t thing, int32_t energy) {
        Tk1ProjectileRequest r{};
        if (thing >= 128 && thing <= 135) {
            r.projectile_class = 1;
            r.subtype = thing;
            thing = 0xFFFF;
        }
        r.map = 0;
        r.x = x;
        r.y = y;
        r.cell = cell;
        r.direction = 2;  // at the party, looking north
        r.kinetic_energy = energy;
        r.attack = 50;
        r.launch_tick = rt.game_tick;
        r.associated_thing = thing;
        int32_t slot = -1;
        Tk1TimelineEvent first{};
        EXPECT_EQ(F0810_PROJECTILE_Create_Compat(&r, &rt.projectiles, &slot, &first), 1);
        return slot;
    };

    // The group on (9, 3) from (9, 4), then its creature in its attack pose.
    RqzV1ActiveGroup *melee = group();
    ASSERT_NE(melee, nullptr);
    const std::vector<uint8_t> before_the_group = look(9, 4, 0);
    golden("group-ahead", before_the_group);
    melee->aspects[0] |= 0x80;
    const std::vector<uint8_t> attacking = look(9, 4, 0);
    golden("group-attacking", attacking);
    EXPECT_NE(attacking, before_the_group);
    melee->in_use = 0;
    EXPECT_NE(look(9, 4, 0), before_the_group) << "no group drawn without it";
    const std::vector<uint8_t> two_ahead_empty = look(9, 5, 0), far_left_empty = look(6, 4, 1);
    melee->in_use = 1;
    melee->aspects[0] &= 0x7F;
    // Farther off, in the map's colours for the depth: two squares ahead,
    // and three ahead on the left (side on, from the west).
    const std::vector<uint8_t> two_ahead = look(9, 5, 0), far_left = look(6, 4, 1);
    golden("group-two-ahead", two_ahead);
    golden("group-three-ahead-on-the-left", far_left);
    EXPECT_NE(two_ahead, two_ahead_empty);
    EXPECT_NE(far_left, far_left_empty);

    // The torch (ahead on the right) and the weapon (ahead on the left) on
    // (3, 3), seen from (3, 2) facing south.
    golden("floor-objects", look(3, 2, 2));

    // A dagger flying north on (9, 6), seen from (9, 8): kept in the
    // runtime's table, not on the square.
    const uint16_t dagger = (uint16_t)(5 << 10);
    const std::vector<uint8_t> empty = look(9, 8, 0);
    const int32_t flying = fly(9, 6, 3, dagger, 200);
    ASSERT_GE(flying, 0);
    const std::vector<uint8_t> dagger_view = look(9, 8, 0);
    golden("dagger-flying", dagger_view);
    EXPECT_NE(dagger_view, empty);
    F0813_PROJECTILE_Despawn_Compat(&rt.projectiles, flying);
    EXPECT_EQ(look(9, 8, 0), empty);
    // A fireball there.
    const int32_t fireball = fly(9, 6, 3, kTk1ProjFireball, 120);
    ASSERT_GE(fireball, 0);
    const std::vector<uint8_t> fireball_view = look(9, 8, 0);
    golden("fireball-flying", fireball_view);
    EXPECT_NE(fireball_view, empty);
    EXPECT_NE(fireball_view, dagger_view);
    F0813_PROJECTILE_Despawn_Compat(&rt.projectiles, fireball);

    // An explosion centred on (9, 6).
    Tk1Explosion &x = rt.explosions.slots[0];
    x = Tk1Explosion{};
    x.slot = 0;
    x.type = 0;
    x.map = 0;
    x.x = 9;
    x.y = 6;
    x.cell = 255;
    x.centred = 1;
    x.power = 120;
    x.live = 1;
    const std::vector<uint8_t> explosion = look(9, 8, 0);
    golden("explosion", explosion);
    EXPECT_NE(explosion, empty);
    x.slot = -1;

    // The dagger thrown through the teleporter waits on (3, 3) as a thing
    // of its square, flying west: seen from (1, 3) facing east.
    const std::vector<uint8_t> corridor = look(1, 3, 1);
    ASSERT_GE(gktest::rqz_throw_through_synthetic_teleporter(&rt), 0);
    const std::vector<uint8_t> arrived = look(1, 3, 1);
    EXPECT_NE(arrived, corridor);
    golden("dagger-arrived", arrived);
}

TEST_F(RqzAtariViewport, RejectsWithOneLineAtItsStage) {
    struct Case {
        const char *name;
        void (*change)(RqzAtariViewport &, int32_t *width);
        const char *line;
    } cases[] = {
        {"no hand-off", [](RqzAtariViewport &t, int32_t *) { t.view->rqz_atari_st_handoff_complete = 0; },
         "glimmerak: rqz-atari-viewport rejected stage=runtime-gate handoff=0 source=5 framebuffer=320x200 "
         "entrance=0\n"},
        {"a narrow frame", [](RqzAtariViewport &, int32_t *w) { *w = 319; },
         "glimmerak: rqz-atari-viewport rejected stage=runtime-gate handoff=1 source=5 framebuffer=319x200 "
         "entrance=0\n"},
        {"an Amiga edition", [](RqzAtariViewport &t, int32_t *) { t.view->rqz.boot_profile->variant = 5; },
         "glimmerak: rqz-atari-viewport rejected stage=profile variant=5 graphics-verified=1 graphics-path=1 "
         "dungeon=1 level=0 level-count=3\n"},
        {"floor set 16", [](RqzAtariViewport &t, int32_t *) { t.dungeon().floor_set[0] = 16; },
         "glimmerak: rqz-atari-viewport rejected stage=material-plan floor-set=16 wall-set=2 layout-valid=0 "
         "plan-valid=0 ceiling-index=0 floor-index=0\n"},
        {"wall set 16", [](RqzAtariViewport &t, int32_t *) { t.dungeon().wall_set[0] = 16; },
         "glimmerak: rqz-atari-viewport rejected stage=material-plan floor-set=1 wall-set=16 layout-valid=0 "
         "plan-valid=0 ceiling-index=0 floor-index=0\n"},
        {"a ceiling one row short",
         [](RqzAtariViewport &t, int32_t *) {
             t.install_pictures();
             const std::vector<uint8_t> px = pattern(78, 224, 28);
             M11_AssetLoader_InstallDecodedPixels(&t.view->asset_loader, 78, px.data(), 224, 28);
         },
         "glimmerak: rqz-atari-viewport rejected stage=base-bitmap ceiling=1:224x28 floor=1:224x70\n"},
        {"no pictures at all",
         [](RqzAtariViewport &, int32_t *) { m11_rqz_runtime_queries()->runtime_graphics_session = nullptr; },
         "glimmerak: rqz-atari-viewport rejected stage=material-plan floor-set=1 wall-set=2 layout-valid=1 "
         "plan-valid=1 ceiling-index=78 floor-index=77\n"},
    };
    for (const Case &c : cases) {
        // A fresh game for each case (the line is printed once a view).
        TearDown();
        SetUp();
        if (HasFatalFailure()) return;
        int32_t width = kW;
        c.change(*this, &width);
        view->debug = 1;
        std::vector<uint8_t> frame((size_t)kW * kH, 77);
        testing::internal::CaptureStderr();
        EXPECT_EQ(m11_rqz_present_atari_st_runtime_viewport(view, frame.data(), width, kH, 0), 0) << c.name;
        EXPECT_EQ(m11_rqz_present_atari_st_runtime_viewport(view, frame.data(), width, kH, 0), 0) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.line) << c.name;
        EXPECT_EQ(frame, std::vector<uint8_t>((size_t)kW * kH, 77)) << c.name;
    }
}

}  // namespace
