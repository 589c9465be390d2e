// Title B's Amiga runtime surface bound to a running game: the synthetic
// edition's game, presented as an Amiga one, draws its panels from the
// game view's state: the candidate's portrait at its top-row slot, the
// spell lines, and nothing while a picture is missing; a click on the floor
// takes from it only while the frame shows the view.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "gameview/compositor/rqz/rqz_amiga_runtime_surface_m11.h"
#include "support/rqz_atari_edition.h"
#include "gameview/compositor/rqz/rqz_live_frame_m11.h"
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"
#include "gameview/rqz/rqz_start_m11.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "gameview/compositor/rqz/rqz_view_drawers_m11.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

constexpr int kW = 320, kH = 200;

class RqzAmigaSurface : public ::testing::Test {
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
        // The running game as the Amiga edition's: its pictures are the
        // ones put in place below.
        view->rqz.boot_profile->variant = 5;
        view->asset_loader.rqz_atari_st = 0;
        view->asset_loader.rqz_amiga = 1;
        view->acting_champion = -1;
        m11_rqz_runtime_queries()->runtime_graphics_session = [](M11GameView *, uint32_t *id) {
            *id = 1;
            return 1;
        };
        install(13, 87, 45);
        install(10, 87, 45);
        install(17, 224, 136);
        install(40, 144, 73);
        install(27, 144, 73);
        install(9, 87, 25);
        // The portrait sheet: portrait p's pixels are all p + 1 (mod 16).
        std::vector<uint8_t> sheet(256 * 87);
        for (int y = 0; y < 87; ++y)
            for (int x = 0; x < 256; ++x) sheet[(size_t)(y * 256 + x)] = (uint8_t)((x / 32 + 8 * (y / 29) + 1) % 16);
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, 26, sheet.data(), 256, 87), 1);
    }
    void TearDown() override {
        M11_GameView_Shutdown(view);
        m11_rqz_runtime_queries_reset();
    }
    // A picture of the synthetic edition's view, as the Amiga graphics
    // file holds it.
    void install_view_item(int item) {
        gktest::Bytes px;
        int w = 0, h = 0;
        ASSERT_TRUE(gktest::rqz_live_frame_item_pixels(item, &px, &w, &h)) << item;
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, item, px.data(), w, h), 1) << item;
    }
    // Graphic g: every pixel g mod 16.
    void install(int g, int w, int h) {
        const std::vector<uint8_t> px((size_t)(w * h), (uint8_t)(g % 16));
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, g, px.data(), w, h), 1);
    }

    gktest::TempDir edition_;
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
};

TEST_F(RqzAmigaSurface, TheCandidatePanelShowsThePortraitAtItsSlot) {
    view->champion_candidate_panel = 1;
    view->rqz_candidate_portrait = 10;  // column 2, row 1 of the sheet
    view->rqz_candidate_slot = 2;
    std::vector<uint8_t> frame((size_t)kW * kH, 99);
    ASSERT_EQ(m11_rqz_present_amiga_runtime_surface(view, frame.data(), kW, kH), 1);
    EXPECT_EQ(frame[7 + 69 * 2], 11);
    EXPECT_EQ(frame[(size_t)28 * kW + 7 + 69 * 2 + 31], 11);
    EXPECT_EQ(frame[(size_t)29 * kW + 7 + 69 * 2], 0) << "the portrait is 29 rows";
    EXPECT_EQ(frame[7 + 69 * 2 + 32], 0);
    EXPECT_EQ(frame[(size_t)100 * kW + 10], 17 % 16) << "the inventory under the panel";
    EXPECT_EQ(frame[(size_t)100 * kW + 100], 40 % 16) << "the candidate panel";
}

TEST_F(RqzAmigaSurface, SpellLinesOverTheView) {
    view->spell_panel_open = 1;
    std::vector<uint8_t> frame((size_t)kW * kH, 99);
    ASSERT_EQ(m11_rqz_present_amiga_runtime_surface(view, frame.data(), kW, kH), 1);
    EXPECT_EQ(frame[(size_t)42 * kW + 233], 9);
    EXPECT_EQ(frame[(size_t)66 * kW + 319], 9);
    EXPECT_EQ(frame[(size_t)124 * kW + 233], 13) << "the arrows";
}

TEST_F(RqzAmigaSurface, NothingWithoutItsPictures) {
    struct Case {
        const char *name;
        void (*change)(RqzAmigaSurface &);
    } cases[] = {
        {"the arrows one row short", [](RqzAmigaSurface &t) { t.install(13, 87, 44); }},
        {"a portrait past the sheet",
         [](RqzAmigaSurface &t) {
             t.view->champion_candidate_panel = 1;
             t.view->rqz_candidate_portrait = 24;
         }},
        {"a slot past the top row",
         [](RqzAmigaSurface &t) {
             t.view->champion_candidate_panel = 1;
             t.view->rqz_candidate_slot = 4;
         }},
        {"an Atari ST edition", [](RqzAmigaSurface &t) { t.view->rqz.boot_profile->variant = 3; }},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        if (HasFatalFailure()) return;
        c.change(*this);
        std::vector<uint8_t> frame((size_t)kW * kH, 99);
        EXPECT_EQ(m11_rqz_present_amiga_runtime_surface(view, frame.data(), kW, kH), 0) << c.name;
        EXPECT_EQ(frame, std::vector<uint8_t>((size_t)kW * kH, 99)) << c.name;
    }
}

// The party one step east of the start facing south, the hall's torch
// drawn in the front right view cell (the view at (0, 33)). Each case
// draws a frame with the view first, then the case's own frame, and clicks
// on the torch: only a frame that shows the view lets the click take it,
// whatever the frame before showed.
TEST_F(RqzAmigaSurface, AFloorClickTakesOnlyFromAFrameThatShowsTheView) {
    struct Case {
        const char *name;
        void (*change)(RqzAmigaSurface &);
        int presented;
    } cases[] = {
        {"the view", [](RqzAmigaSurface &) {}, 1},
        {"the candidate panel in the view's place",
         [](RqzAmigaSurface &t) { t.view->champion_candidate_panel = 1; }, 0},
        {"the renderer draws nothing",
         [](RqzAmigaSurface &) { m11_rqz_runtime_queries()->boot_render_viewport_frame = nullptr; }, 0},
        {"no surface: a graphics file not in the Amiga form",
         [](RqzAmigaSurface &t) { t.view->asset_loader.rqz_amiga = 0; }, 0},
    };
    const uint16_t torch = gktest::rqz_synthetic_dungeon().torch;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (HasFatalFailure()) return;
        // The view's floor, ceiling and walls (floor set 1, wall set 2), and
        // every object's own picture: 8 x 6 of colour 7.
        for (int item : {80, 81}) install_view_item(item);
        for (int item = 166; item <= 187; ++item) install_view_item(item);
        for (int item = 498; item <= 583; ++item) {
            const std::vector<uint8_t> px(8 * 6, 7);
            ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, item, px.data(), 8, 6), 1);
        }
        RqzV1Runtime &rt = view->rqz.boot_profile->runtime;
        rt.party_x = 3;
        rt.party_direction = 2;
        rt.party_active = 1;
        rt.party.champion_count = rt.champion_count = 1;
        rt.party.leader = 0;
        rt.party.champions[0].health = 50;
        rt.party.leader_hand = 0xFFFF;

        std::vector<uint8_t> frame((size_t)kW * kH, 99);
        ASSERT_EQ(m11_rqz_present_amiga_runtime_surface(view, frame.data(), kW, kH), 1);
        ASSERT_EQ(view->rqz_live.presented, 1);
        // The torch's place in the view, as the drawer drew it: the front
        // right cell's.
        int32_t count = 0, at = -1;
        const M11RqzFloorTarget *targets = m11_rqz_rendered_floor_targets(&count);
        for (int32_t i = 0; i < count; ++i)
            if (targets[i].used && targets[i].cell == 2) at = i;
        ASSERT_GE(at, 0) << count << " targets";
        const M11RqzFloorTarget &t = targets[at];
        const int32_t x = t.x + t.width / 2, y = 33 + t.y + t.height / 2;
        EXPECT_EQ(frame[(size_t)y * kW + (size_t)x], 7) << "the torch's picture";
        c.change(*this);
        frame.assign(frame.size(), 99);
        m11_rqz_present_amiga_runtime_surface(view, frame.data(), kW, kH);
        EXPECT_EQ(view->rqz_live.presented, c.presented);
        EXPECT_EQ(m11_rqz_live_floor_click(view, x, y), c.presented);
        EXPECT_EQ(rt.party.leader_hand, c.presented ? torch : 0xFFFF);
    }
}

}  // namespace
