// Title C's screen through the program on the synthetic DOS, FM Towns and
// Amiga editions: each game is started as a new player starts it (its
// first champion with a sword in hand), the party is set down where the
// test looks, and the game view draws the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/golden.h"
#include "support/owned_game_view.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "gameview/compositor/tk2/tk2_runtime_view_m11.h"
#include "support/tk2_scene_graphics.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/view/tk2_v1_hud_passes.h"
#include "tk2/view/tk2_v1_runtime_bridge.h"
#include "gameview/pointer_dispatch_m11.h"
#include "gameview/tk2_pointer_routes_m11.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/runtime/tk2_v1_runtime_render.h"

namespace {

class Tk2EditionFrames : public ::testing::Test {
protected:
    static gktest::TempDir *media;
    static void SetUpTestSuite() {
        media = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_tk2_edition(media->path(), &error)) << error;
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(gktest::tk2_edition_catalogue_text(), &error)) << error;
    }
    // The edition's new game with its first champion.
    void start(gktest::OwnedGameView &view, const std::string &rel) {
        const std::string folder = media->path() + "/" + rel;
        M11LaunchRequest r{};
        r.title = "WENDMOORE";
        r.game_id = "tk2";
        r.data_dir = folder.c_str();
        testing::internal::CaptureStderr();
        int taken = M11_GameView_Start(view.get(), &r) == 1 &&
                    M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT) == 1;
        // The FM Towns game waits at the mirrors for its champion.
        if (taken && !view->tk2.in_game) taken = m11_tk2_commit_prepared_champion(view.get(), 0) == 1;
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(taken, 1);
        p = view->tk2.boot_profile;
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->position, nullptr);
    }
    void place(int map, int x, int y, int facing) {
        p->position->map = map;
        p->position->x = x;
        p->position->y = y;
        p->position->facing = facing;
        g_tk2_runtime.current_map = map;
        g_tk2_runtime.facing = facing;
        g_tk2_runtime.party.facing = facing;
        g_tk2_runtime.outdoor = tk2_v1_dungeon_is_outdoor(p->dungeon, map) == 1;
        p->position->outdoor = g_tk2_runtime.outdoor;
        tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
    }
    gktest::ScopedTestCatalogue catalogue;
    Tk2BootProfile *p = nullptr;
};
gktest::TempDir *Tk2EditionFrames::media = nullptr;

// The entrance map's group of three creatures three squares south of the
// party, then its door three squares north, on each edition: both stand
// over sky and ground, drawn from the edition's own pictures, and the
// screen keeps its status area: the party's panel, hands and arrows as
// below ground.
TEST_F(Tk2EditionFrames, TheEntranceMapsCreaturesAndDoor) {
    const gktest::Tk2EditionPlaces layout;
    // The door three squares ahead is drawn from its type's third picture,
    // which the FM Towns edition gives as a picture of its own.
    struct Edition {
        const char *rel, *golden;
        int door_panels, door_misses;
    } editions[] = {{"dos", "tk2/outdoor-creatures-and-door-dos-320x400", 1, 0},
                    {"fmtowns", "tk2/outdoor-creatures-and-door-fmtowns-320x400", 1, 0},
                    {"amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip",
                     "tk2/outdoor-creatures-and-door-amiga-320x400", 1, 0}};
    // The group stands on (x, x + 2, x + 4) of its row; the door at (8, 5).
    const struct {
        int x, y, facing;
        int creatures;
        bool door;
    } views[2] = {{layout.group_x + 2, layout.group_y - 3, 2, 3, false}, {8, 8, 0, 0, true}};
    for (const Edition &e : editions) {
        SCOPED_TRACE(e.rel);
        gktest::OwnedGameView view;
        ASSERT_NO_FATAL_FAILURE(start(view, e.rel));
        std::vector<uint8_t> fb(320 * 400, 0xEE);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            place(0, views[i].x, views[i].y, views[i].facing);
            uint8_t *frame = fb.data() + (size_t)i * 320 * 200;
            ASSERT_EQ(M11_GameView_Draw(view.get(), frame, 320, 200), 1);
            EXPECT_EQ(view->tk2_frame_presented, 1);
            M11Tk2LastFrame f{};
            ASSERT_EQ(m11_tk2_last_runtime_frame(view.get(), &f), 1);
            EXPECT_EQ(f.presented, 1);
            EXPECT_EQ(f.pass_misses, views[i].door ? e.door_misses : 0);
            Tk2RuntimeDrawnCounts n{};
            tk2_v1_runtime_last_drawn_counts(&n);
            EXPECT_EQ(n.asset_floor_ceiling, 2) << "sky and ground";
            EXPECT_EQ(n.asset_walls, 0);
            EXPECT_EQ(n.asset_creatures, views[i].creatures);
            EXPECT_EQ(n.asset_door_panels, views[i].door ? e.door_panels : 0);
            EXPECT_EQ(n.pass_miss_mask, views[i].door && e.door_misses ? TK2_PASS_DOORS : 0u);
            EXPECT_EQ(n.fallback_creatures + n.fallback_doors + n.fallback_floor_ceiling, 0);
        }
        const std::vector<uint8_t> rgb = gktest::Tk2SceneGraphics::interface_rgb();
        EXPECT_TRUE(gktest::matches_golden(e.golden, gktest::Image::indexed(320, 400, fb.data(), rgb.data(), 256)));
    }
}

// On each edition the champion throws the sword in its action hand
// through the game's own routes (the hand, then the hand's second
// command), on map 2 facing east along an emptied row; two game ticks later the sword flies two
// squares ahead, drawn from the edition's own pictures, and the hand is
// empty.
TEST_F(Tk2EditionFrames, AThrownSwordTwoSquaresAheadInFlight) {
    constexpr int kMap = 2, kX = 3, kY = 6;
    const char *const editions[3][2] = {{"dos", "tk2/thrown-sword-two-ahead-dos-320x200"},
                                        {"fmtowns", "tk2/thrown-sword-two-ahead-fmtowns-320x200"},
                                        {"amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip",
                                         "tk2/thrown-sword-two-ahead-amiga-320x200"}};
    for (const auto &e : editions) {
        SCOPED_TRACE(e[0]);
        gktest::OwnedGameView view;
        ASSERT_NO_FATAL_FAILURE(start(view, e[0]));
        Tk2Dungeon *d = p->dungeon;
        // No creature anywhere on the map and nothing on the squares in view.
        for (int x = 0; x < d->width[kMap]; ++x)
            for (int y = 0; y < d->height[kMap]; ++y) {
                const int first = tk2_v1_dungeon_get_first_thing(d, kMap, x, y);
                const bool in_view = x >= kX && x <= kX + 5 && y >= kY - 3 && y <= kY + 3;
                if (first >= 0 && first < 0xFFFE && (in_view || (first >> 10 & 15) == 4))
                    tk2_v1_dungeon_set_first_thing(d, kMap, x, y, 0xFFFE);
            }
        place(kMap, kX, kY, 1);
        // The champion's first hand holds a sword, or one of the swords that
        // lie before the mirrors goes into it.
        Tk2Champion &hero = g_tk2_runtime.party.champions[0];
        constexpr int hand = 0;
        // The weapon's type is the low bits of its second word, in the
        // edition's byte order.
        const auto weapon_type = [](const uint8_t *r) {
            return tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, r + 2) & 0x7F;
        };
        uint16_t sword = hero.items[hand] ? hero.items[hand] : 0xFFFF;
        for (int i = 0; i < 1024 && sword == 0xFFFF; ++i) {
            const uint8_t *r = tk2_v1_record_pool_address(&g_tk2_runtime.pools, (uint16_t)(5 << 10 | i));
            if (r && weapon_type(r) >= 2 && weapon_type(r) <= 4) sword = (uint16_t)(5 << 10 | i);
        }
        const uint8_t *held = tk2_v1_record_pool_address(&g_tk2_runtime.pools, sword);
        ASSERT_NE(held, nullptr);
        ASSERT_GE(weapon_type(held), 2) << "a sword";
        ASSERT_LE(weapon_type(held), 4) << "a sword";
        hero.items[hand] = sword;
        const M11Tk2PointerRuntime own = m11_tk2_pointer_runtime_for_view(view.get());
        int opened = 0;
        for (int position = 0; position < 4 && !opened; ++position)
            opened = m11_tk2_dispatch_dungeon_route(&own, p->edition, 116 + 2 * position + hand, 0, 0);
        ASSERT_EQ(opened, 1);
        ASSERT_EQ(m11_tk2_dispatch_dungeon_route(&own, p->edition, 114, 0, 0), 1) << "the throw";
        EXPECT_EQ((int)hero.items[hand], 0xFFFF);
        for (int tick = 0; tick < 2; ++tick) ASSERT_EQ(m11_tk2_runtime_idle_tick(view.get()), 1);

        std::vector<uint8_t> fb(320 * 200, 0xEE);
        ASSERT_EQ(M11_GameView_Draw(view.get(), fb.data(), 320, 200), 1);
        EXPECT_EQ(view->tk2_frame_presented, 1);
        Tk2RuntimeDrawnCounts n{};
        tk2_v1_runtime_last_drawn_counts(&n);
        EXPECT_EQ(n.asset_projectiles, 1);
        EXPECT_EQ(n.fallback_projectiles, 0);
        EXPECT_EQ(n.pass_miss_mask & TK2_PASS_INTERFACE, 0u) << "the status area of every map style";
        // The missile carrying the sword stands two squares east.
        bool flying = false;
        for (int link = tk2_v1_dungeon_get_first_thing(d, kMap, kX + 2, kY), k = 0;
             link >= 0 && link < 0xFFFE && k < 16; link = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link), ++k) {
            const uint8_t *r = tk2_v1_record_pool_address(&g_tk2_runtime.pools, (uint16_t)link);
            flying = flying || ((link >> 10 & 15) == 14 && r &&
                                tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, r + 2) == (sword & 0x3FFF));
        }
        EXPECT_TRUE(flying);
        const std::vector<uint8_t> rgb = gktest::Tk2SceneGraphics::interface_rgb();
        EXPECT_TRUE(gktest::matches_golden(e[1], gktest::Image::indexed(320, 200, fb.data(), rgb.data(), 256)));
    }
}

}  // namespace
