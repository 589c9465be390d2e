// Title B started in the game view from the synthetic Atari ST edition:
// the view's query table answers from the running game, its idle tick
// advances the runtime, and a reset leaves the table answering nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "gameview/boot_receipt_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/rqz_atari_edition.h"
#include "gameview/compositor/rqz/rqz_atari_st_runtime_m11.h"
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"
#include "gameview/rqz/rqz_start_m11.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/view/rqz_v1_inscriptions.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/rqzwin_layout_items.h"
#include "support/test_support.h"

namespace {

class RqzGame : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(edition_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        M11_GameView_SetRqzStartupLayer(nullptr);
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
    }
    void TearDown() override {
        M11_GameView_Shutdown(view);
        m11_rqz_runtime_queries_reset();
    }
    int start() {
        M11LaunchRequest r{};
        r.title = "REKZAAL";
        r.game_id = "rqz";
        r.data_dir = edition_.path().c_str();
        return M11_GameView_Start(view, &r);
    }

    gktest::TempDir edition_;
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
};

TEST_F(RqzGame, TheQueriesAnswerFromTheRunningGame) {
    ASSERT_EQ(start(), 1);
    EXPECT_EQ(view->kind, M11_GAME_KIND_RQZ);
    EXPECT_EQ(view->rqz.startup_active, 0);
    const M11RqzRuntimeQueries &q = *m11_rqz_runtime_queries();
    ASSERT_NE(q.party, nullptr);
    int32_t map = -1, x = -1, y = -1, facing = -1;
    ASSERT_EQ(q.party(view, &map, &x, &y, &facing), 1);
    EXPECT_EQ(map, 0);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(facing, 1);

    // One square ahead (east) is the square at (3, 2).
    ASSERT_NE(q.dungeon_f0152_get_relative_square, nullptr);
    int32_t rm = -1, rx = -1, ry = -1;
    const int32_t ahead = q.dungeon_f0152_get_relative_square(view, 1, 0, &rm, &rx, &ry);
    EXPECT_EQ(rx, 3);
    EXPECT_EQ(ry, 2);
    EXPECT_EQ(ahead, q.dungeon_f0151_get_square(view, 0, 3, 2));
    EXPECT_GE(ahead, 0);
    EXPECT_LT(q.dungeon_f0151_get_square(view, 0, -1, 0), 0);
    EXPECT_NE(q.inscription_media720_f0635_lines, nullptr);

    M11BootProbeReceipt receipt{};
    ASSERT_EQ(M11_GameView_GetBootProbeReceipt(view, &receipt), 1);
    EXPECT_EQ(receipt.level_loaded, 1);
    EXPECT_EQ(receipt.party_x, 2);
    EXPECT_STREQ(receipt.phase, "runtime");

    const uint32_t before = view->rqz.boot_profile->runtime.game_tick;
    for (int i = 0; i < 5; ++i) M11_GameView_AdvanceIdleTick(view);
    EXPECT_GT(view->rqz.boot_profile->runtime.game_tick, before);

    m11_game_view_reset(view);
    EXPECT_EQ(q.party(view, &map, &x, &y, &facing), 0);
    EXPECT_LT(q.dungeon_f0151_get_square(view, 0, 3, 2), 0);
    EXPECT_EQ(q.dungeon_get_first_thing(view, 0, 2, 2), 0xFFFE);
}

// The Atari ST view's door, packing and wall rules come from the rqzwin
// layout's: a picture packed and blitted through a frame lands mirrored
// when asked, without its colour 10, and only inside the view.
TEST_F(RqzGame, TheAtariViewRulesComeFromTheRqzwinLayout) {
    ASSERT_EQ(start(), 1);
    const M11RqzRuntimeQueries &q = *m11_rqz_runtime_queries();
    ASSERT_NE(q.rqzwin_viewport_door_is_facing, nullptr);
    EXPECT_EQ(q.rqzwin_viewport_door_is_facing(view, 0x80, 1), 1);
    EXPECT_EQ(q.rqzwin_viewport_door_is_facing(view, 0x88, 1), 0);
    EXPECT_EQ(q.rqzwin_viewport_door_is_facing(view, -1, 1), 0);
    ASSERT_NE(q.rqzwin_planar_bitmap_pack_indexed, nullptr);
    ASSERT_NE(q.rqzwin_planar_bitmap_blit_wall_projection, nullptr);
    // 4 x 2: colours 1 2 3 10 over 10 10 10 10.
    const uint8_t px[8] = {1, 2, 3, 10, 10, 10, 10, 10};
    uint8_t *packed = nullptr;
    size_t size = 0;
    ASSERT_EQ(q.rqzwin_planar_bitmap_pack_indexed(px, 4, 2, &packed, &size), 1);
    EXPECT_EQ(size, 16u);
    uint8_t out[6 * 3] = {};
    const Tk1Viewport3DFrameBox box{3, 6, 1, 2, 2, 2, 0, 0};
    EXPECT_EQ(q.rqzwin_planar_bitmap_blit_wall_projection(packed, 8, 4, 2, &box, 1, out, 6, 3), 1);
    const uint8_t want[6 * 3] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 2, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(out, want, sizeof out), 0) << "column 6 (the picture's first) lies outside the view";
    EXPECT_EQ(q.rqzwin_planar_bitmap_blit_wall_projection(packed, 8, 4, 2, &box, 1, out, 6, 0), 0);
    std::free(packed);
    EXPECT_EQ(q.rqzwin_planar_bitmap_pack_indexed(px, 0, 2, &packed, &size), 0);

    // The view's tables come from the edition's items 558 and 559, and
    // bind the Atari ST pass to the game.
    ASSERT_NE(q.runtime_view_tables, nullptr);
    const uint8_t *item_558 = nullptr, *aspects = nullptr, *weapons = nullptr;
    int32_t weapon_count = 0;
    ASSERT_EQ(q.runtime_view_tables(view, &item_558, &aspects, &weapons, &weapon_count), 1);
    const gktest::Bytes want_558 = gktest::rqzwin_viewport_item();
    EXPECT_EQ(std::memcmp(item_558, want_558.data(), want_558.size()), 0);
    EXPECT_EQ(aspects[84], 84);
    EXPECT_EQ(aspects[85], 0);
    EXPECT_EQ(weapon_count, 46);
    EXPECT_EQ(weapons[45], 13) << "the low five bits of the weapon's byte";
    // A door panel's picture by the map's door set of its type and its
    // depth class.
    ASSERT_NE(q.rqzwin_door_panel_graphic_index, nullptr);
    const RqzV1Dungeon &d = *view->rqz.boot_profile->runtime.own_dungeon;
    EXPECT_EQ(q.rqzwin_door_panel_graphic_index(view, 0, 0, 2), 110 + 3 * d.door_set0[0] - 2);
    EXPECT_EQ(q.rqzwin_door_panel_graphic_index(view, 1, 1, 0), 110 + 3 * d.door_set1[1]);
    EXPECT_EQ(q.rqzwin_door_panel_graphic_index(view, 0, 0, 3), -1);
    EXPECT_EQ(q.rqzwin_door_panel_graphic_index(view, 0, 2, 0), -1);
    EXPECT_EQ(q.rqzwin_door_panel_graphic_index(view, d.map_count, 0, 0), -1);
    ASSERT_NE(q.rqzwin_hud_layout, nullptr);
    RqzV1RqzwinHudLayout hud;
    ASSERT_EQ(q.rqzwin_hud_layout(view, &hud), 1);
    EXPECT_EQ(hud.first_icons[1], 32);
    EXPECT_EQ(hud.hud_rect_5.x1, 272);
    M11RqzAtariPassBinding binding;
    EXPECT_EQ(m11_rqz_atari_st_bind_pass(view, nullptr, 0, &binding), 1);
    m11_game_view_reset(view);
    EXPECT_EQ(q.runtime_view_tables(view, &item_558, &aspects, &weapons, &weapon_count), 0);
}

// The champion mirror on the hall's west wall reaches the view's front
// inscription with the edition's font, and only while the game runs.
TEST_F(RqzGame, TheWallTextAheadReachesTheView) {
    ASSERT_EQ(start(), 1);
    const M11RqzRuntimeQueries &q = *m11_rqz_runtime_queries();
    ASSERT_NE(q.visible_front_inscription, nullptr);
    M11RqzFrontInscription ins{};
    EXPECT_EQ(q.visible_front_inscription(view, &ins), 0);  // the start looks along the hall

    RqzV1Runtime &rt = view->rqz.boot_profile->runtime;
    rt.party_x = 1;
    rt.party_y = 1;
    rt.party_direction = 3;
    ASSERT_EQ(q.visible_front_inscription(view, &ins), 1);
    EXPECT_EQ(std::string(ins.text).rfind("HALDOR\nSTONE\n", 0), 0u);
    RqzV1InscriptionPlan plan{};
    ASSERT_EQ(rqz_v1_inscription_presentation_plan(view->rqz.boot_profile->variant, &plan), 1);
    EXPECT_EQ(ins.font_graphic, plan.font_graphic);
    EXPECT_EQ(ins.has_line_offsets, plan.fixed_lines);

    m11_game_view_reset(view);
    EXPECT_EQ(q.visible_front_inscription(view, &ins), 0);
}

}  // namespace
