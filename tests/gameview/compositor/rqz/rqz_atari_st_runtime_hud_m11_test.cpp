// Title B's Atari ST runtime HUD over the synthetic Atari ST edition
// started in the game view: the layout's six materials and the champions'
// bars composed over the frame, or nothing at all.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/rqz_atari_edition.h"
#include "gameview/compositor/rqz/rqz_atari_st_runtime_hud_m11.h"
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"
#include "gameview/rqz/rqz_start_m11.h"
#include "support/rqz_synthetic_saves.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

constexpr int kW = 320, kH = 200;

class RqzAtariHud : public ::testing::Test {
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
        view->rqz_atari_st_handoff_complete = 1;
        m11_rqz_runtime_queries()->runtime_graphics_session = [](M11GameView *, uint32_t *id) {
            *id = 1;
            return 1;
        };
        // Graphic g: pixel (x, y) is (g + x + 3 y) mod 16.
        install(28, 76, 29);
        install(13, 48, 31);
        install(9, 48, 31);
        Tk1Party &p = view->world.party;
        p.champion_count = 2;
        p.champions[0].present = p.champions[1].present = 1;
        p.champions[0].health[0] = 100, p.champions[0].health[1] = 100;  // full
        p.champions[1].mana[0] = 1, p.champions[1].mana[1] = 1000;       // one row
        p.champions[1].health[0] = 1, p.champions[1].health[1] = 1000;   // alive, one row
    }
    void TearDown() override {
        M11_GameView_Shutdown(view);
        m11_rqz_runtime_queries_reset();
    }
    // The first champion's inventory over the view: its picture (graphic
    // 17), the body-slot boxes (33, 34) and the icon sheets 42-48, whose
    // icon n shows the colour (7 g + n) mod 16.
    void open_inventory() {
        view->inventory_open = 1;
        view->inventory_champion_ordinal = 1;
        Tk1Champion &c = view->world.party.champions[0];
        for (uint16_t &slot : c.slots) slot = 0xFFFF;
        c.wounds = 1;  // the left hand
        install(17, 224, 136);
        install(33, 18, 18);
        install(34, 18, 18);
        for (int g = 42; g <= 48; ++g) {
            std::vector<uint8_t> px(256 * 32);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 256; ++x) px[(size_t)(y * 256 + x)] = (uint8_t)((7 * g + 16 * (y / 16) + x / 16) % 16);
            ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, g, px.data(), 256, 32), 1);
        }
    }
    void install(int g, int w, int h) {
        std::vector<uint8_t> px((size_t)(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[(size_t)(y * w + x)] = (uint8_t)((g + x + 3 * y) % 16);
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, g, px.data(), w, h), 1);
    }

    gktest::TempDir edition_;
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
};

TEST_F(RqzAtariHud, ComposesTheLayoutsMaterialsAndTheBars) {
    std::vector<uint8_t> frame((size_t)kW * kH, 99);
    ASSERT_NE(m11_rqz_present_atari_st_runtime_hud(view, frame.data(), kW, kH), 0);
    // Slice 1 (x 109-127, rows 0-13 in the edition's layout) from x 19 of
    // graphic 28.
    EXPECT_EQ(frame[109], (28 + 19) % 16);
    EXPECT_EQ(frame[(size_t)13 * kW + 127], (28 + 19 + 18 + 39) % 16);
    // Rectangle 4 (x 0-47, rows 169-199) from graphic 13.
    EXPECT_EQ(frame[(size_t)199 * kW + 47], (13 + 47 + 90) % 16);
    // Champion 0's health bar full in colour 7, champion 1's mana bar one
    // row from the bottom in colour 11, champion 2 without bars.
    EXPECT_EQ(frame[(size_t)2 * kW + 46], 7);
    EXPECT_EQ(frame[(size_t)26 * kW + 129], 11);
    EXPECT_EQ(frame[(size_t)25 * kW + 129], 12);
    EXPECT_EQ(frame[(size_t)10 * kW + 184], (28 + 38 + 6 + 30) % 16) << "slice 2 under no bar";
    EXPECT_EQ(frame[(size_t)100 * kW + 160], 99) << "the view is left alone";
    // Dead, champion 1 keeps his mana in the record; his box shows no bars.
    view->world.party.champions[1].health[0] = 0;
    std::vector<uint8_t> dead((size_t)kW * kH, 99);
    ASSERT_NE(m11_rqz_present_atari_st_runtime_hud(view, dead.data(), kW, kH), 0);
    EXPECT_NE(dead[(size_t)26 * kW + 129], 11) << "no mana bar";
}

// An empty left hand with its wound bit shows icon 213 (sheet 48, icon 21)
// in its box; an empty pouch (slot 10) icon 208; the picture around them.
TEST_F(RqzAtariHud, TheInventoryShowsEachSlotsIcon) {
    open_inventory();
    std::vector<uint8_t> frame((size_t)kW * kH, 99);
    ASSERT_NE(m11_rqz_present_atari_st_runtime_hud(view, frame.data(), kW, kH), 0);
    // Slot 0 at view (26, 1): the icon at (74, 34), its box (graphic 34,
    // the wounded one) from (73, 33).
    EXPECT_EQ(frame[(size_t)34 * kW + 74], (7 * 48 + 21) % 16);
    EXPECT_EQ(frame[(size_t)49 * kW + 89], (7 * 48 + 21) % 16);
    EXPECT_EQ(frame[(size_t)33 * kW + 73], (34 + 0 + 0) % 16) << "the box";
    // Slot 10 at view (26, 17): icon 208 is sheet 48's icon 16.
    EXPECT_EQ(frame[(size_t)50 * kW + 74], (7 * 48 + 16) % 16);
    // Slot 29 at view (188, 79): icon 204, sheet 48's icon 12.
    EXPECT_EQ(frame[(size_t)112 * kW + 236], (7 * 48 + 12) % 16);
    // The inventory's picture where no slot lies.
    EXPECT_EQ(frame[(size_t)168 * kW + 271], (17 + 223 + 3 * 135) % 16);
}

// An open chest over the inventory: its picture (graphic 25, colour 8 left
// out) at (128, 85) and, at chest slot 0 (view (100, 96)), the empty slot's
// icon 204 (sheet 48, icon 12). A chest whose slots were read from another
// chest is not shown.
TEST_F(RqzAtariHud, TheOpenChestShowsOverTheInventory) {
    open_inventory();
    install(25, 144, 73);
    view->open_chest_thing = 0x2403;
    view->open_chest_field = 0;
    view->open_chest_slots_chest = 0x2403;
    view->open_chest_slots_valid = 1;
    for (uint16_t &t : view->open_chest_slots) t = 0xFFFE;
    std::vector<uint8_t> frame((size_t)kW * kH, 99);
    ASSERT_NE(m11_rqz_present_atari_st_runtime_hud(view, frame.data(), kW, kH), 0);
    EXPECT_EQ(frame[(size_t)150 * kW + 141], (25 + 13 + 3 * 65) % 16) << "the chest";
    EXPECT_EQ(frame[(size_t)150 * kW + 140], (17 + 92 + 3 * 117) % 16) << "its colour 8 shows the inventory";
    EXPECT_EQ(frame[(size_t)129 * kW + 147], (25 + 19 + 3 * 44) % 16) << "the chest beside slot 0";
    EXPECT_EQ(frame[(size_t)129 * kW + 148], (7 * 48 + 12) % 16) << "slot 0's icon";
    EXPECT_EQ(frame[(size_t)144 * kW + 163], (7 * 48 + 12) % 16);

    view->open_chest_slots_chest = 0x2404;
    std::vector<uint8_t> without((size_t)kW * kH, 99);
    ASSERT_NE(m11_rqz_present_atari_st_runtime_hud(view, without.data(), kW, kH), 0);
    EXPECT_EQ(without[(size_t)150 * kW + 141], (17 + 93 + 3 * 117) % 16) << "the inventory alone";
}

// The food and water panel over the inventory, its pieces in the edition's
// rectangles E-H (background x 60-215, rows 66-110; food label x 64-111,
// rows 69-75; water label rows 92-98; poisoned label x 113-208, rows
// 102-109), each picture a colour of its own; the food bar full (96
// pixels from x 113, row 69), the water bar short in its low colour (8).
// A background picture narrower than its rectangle draws no panel at all,
// and the rest of the inventory still shows.
TEST_F(RqzAtariHud, TheFoodAndWaterPanelInItsRectangles) {
    const auto solid = [&](int g, int w, int h, uint8_t colour) {
        const std::vector<uint8_t> px((size_t)(w * h), colour);
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, g, px.data(), w, h), 1);
    };
    struct Case {
        const char *name;
        int background_width;
        uint16_t poison;
        bool panel;
    };
    const Case cases[] = {
        {"fed and poisoned", 160, 3, true},
        {"not poisoned", 160, 0, true},
        {"the background one column short", 155, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open_inventory();
        view->food_water_panel = 1;
        solid(20, c.background_width, 48, 2);
        solid(30, 56, 8, 3);
        solid(31, 56, 8, 4);
        solid(32, 96, 15, 6);
        Tk1Champion &champion = view->world.party.champions[0];
        champion.food = 2048;
        champion.water = -600;
        champion.poison = c.poison;
        std::vector<uint8_t> frame((size_t)kW * kH, 99);
        ASSERT_NE(m11_rqz_present_atari_st_runtime_hud(view, frame.data(), kW, kH), 0);
        const auto at = [&](int x, int y) { return (int)frame[(size_t)y * kW + (size_t)x]; };
        if (!c.panel) {
            // The same frame as with no panel asked for.
            view->food_water_panel = 0;
            std::vector<uint8_t> without((size_t)kW * kH, 99);
            ASSERT_NE(m11_rqz_present_atari_st_runtime_hud(view, without.data(), kW, kH), 0);
            EXPECT_EQ(frame, without);
            EXPECT_EQ(at(60, 66), (17 + 12 + 3 * 33) % 16) << "the inventory's own picture";
            continue;
        }
        EXPECT_EQ(at(60, 66), 2) << "the background's corner";
        EXPECT_EQ(at(215, 110), 2);
        EXPECT_EQ(at(216, 110), (17 + 168 + 3 * 77) % 16) << "beside it the inventory";
        EXPECT_EQ(at(64, 69), 3) << "the food label";
        EXPECT_EQ(at(111, 75), 3);
        EXPECT_EQ(at(112, 69), 2);
        EXPECT_EQ(at(64, 92), 4) << "the water label";
        EXPECT_EQ(at(111, 98), 4);
        EXPECT_EQ(at(113, 69), 5) << "the food bar";
        EXPECT_EQ(at(208, 75), 5);
        EXPECT_EQ(at(210, 77), 12) << "its shadow";
        EXPECT_EQ(at(113, 92), 8) << "the water bar below -512";
        EXPECT_EQ(at(126, 98), 8);
        EXPECT_EQ(at(127, 92), 2);
        EXPECT_EQ(at(113, 102), c.poison ? 6 : 2) << "the poisoned label";
        EXPECT_EQ(at(208, 109), c.poison ? 6 : 2);
    }
}

// The inventory champion's life forces under the slots, in colour 13 with
// the title's own font (here all ink); without it, the inventory's picture.
TEST_F(RqzAtariHud, TheLifeForcesWithTheTitlesFont) {
    const std::vector<uint8_t> ink((size_t)M11_FONT_WIDTH * M11_FONT_HEIGHT, 1);
    ASSERT_EQ(M11_Font_LoadFromIndexedPixels(&view->font, M11_FONT_ITEM, ink.data(), M11_FONT_WIDTH, M11_FONT_HEIGHT),
              1);
    view->font_loaded = 1;
    open_inventory();
    std::vector<uint8_t> with((size_t)kW * kH, 99);
    ASSERT_NE(m11_rqz_present_atari_st_runtime_hud(view, with.data(), kW, kH), 0);
    view->font_loaded = 0;
    std::vector<uint8_t> without((size_t)kW * kH, 99);
    ASSERT_NE(m11_rqz_present_atari_st_runtime_hud(view, without.data(), kW, kH), 0);
    int lit = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const size_t at = (size_t)y * kW + (size_t)x;
            if (with[at] == without[at]) continue;
            ++lit;
            EXPECT_EQ(with[at], 13) << x << "," << y;
            EXPECT_TRUE(x >= 53 && x < 152 && y >= 145 && y < 169) << x << "," << y;
        }
    EXPECT_GT(lit, 0);
}

TEST_F(RqzAtariHud, LeavesTheFrameWhenAStepFails) {
    struct Case {
        const char *name;
        void (*change)(RqzAtariHud &);
    } cases[] = {
        {"no hand-off", [](RqzAtariHud &t) { t.view->rqz_atari_st_handoff_complete = 0; }},
        {"graphic 28 one column short", [](RqzAtariHud &t) { t.install(28, 75, 29); }},
        {"a bar without a maximum", [](RqzAtariHud &t) { t.view->world.party.champions[1].stamina[0] = 5; }},
        {"the inventory of nobody", [](RqzAtariHud &t) { t.view->inventory_open = 1; }},
        {"the inventory of a dead champion",
         [](RqzAtariHud &t) {
             t.open_inventory();
             t.view->world.party.champions[0].health[0] = 0;
         }},
        {"an open chest's picture one row short",
         [](RqzAtariHud &t) {
             t.open_inventory();
             t.install(25, 144, 72);
             t.view->open_chest_thing = t.view->open_chest_slots_chest = 0x2403;
             t.view->open_chest_slots_valid = 1;
             for (uint16_t &s : t.view->open_chest_slots) s = 0xFFFE;
         }},
        {"the inventory without its icon sheets",
         [](RqzAtariHud &t) {
             t.open_inventory();
             t.install(48, 256, 16);
         }},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        if (HasFatalFailure()) return;
        c.change(*this);
        std::vector<uint8_t> frame((size_t)kW * kH, 99);
        EXPECT_EQ(m11_rqz_present_atari_st_runtime_hud(view, frame.data(), kW, kH), 0) << c.name;
        EXPECT_EQ(frame, std::vector<uint8_t>((size_t)kW * kH, 99)) << c.name;
    }
}

// The champions' top row over the Atari ST frame, from the party the
// running game mirrors: a saved game's party is drawn with its bars, a new
// game without champions and a frame before the hand-off are refused, each
// with its line under the debug flag and the frame left as it was.
class RqzAtariChampionPanel : public RqzAtariHud {
public:
    // The view restarted on the synthetic saved game (a party of its own).
    void resume() {
        TearDown();
        const gktest::RqzwinBytes save = gktest::rqz_synthetic_rqzgame3_dat();
        ASSERT_TRUE(gktest::write_file(files_.file("RQZGAME3.DAT"), std::string(save.begin(), save.end())));
        const std::string path = files_.file("RQZGAME3.DAT");
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        M11LaunchRequest r{};
        r.title = "REKZAAL";
        r.game_id = "rqz";
        r.data_dir = edition_.path().c_str();
        r.resume_save_path = path.c_str();
        ASSERT_EQ(M11_GameView_Start(view, &r), 1);
        view->rqz_atari_st_handoff_complete = 1;
        m11_rqz_runtime_queries()->runtime_graphics_session = [](M11GameView *, uint32_t *id) {
            *id = 1;
            return 1;
        };
        // The champion pictures the top row draws from.
        for (int g : {8, 15, 16, 28, 32, 33, 34, 35, 37, 38, 39}) install(g, 80, 40);
    }
    // The panel's answer, the frame it leaves and what it said.
    int present(std::vector<uint8_t> *frame, std::string *said, int width = kW) {
        frame->assign((size_t)width * kH, 99);
        view->debug = 1;
        testing::internal::CaptureStderr();
        const int drawn = m11_rqz_present_atari_st_runtime_champion_panel(view, frame->data(), width, kH);
        *said = testing::internal::GetCapturedStderr();
        return drawn;
    }
    gktest::TempDir files_;
};

TEST_F(RqzAtariChampionPanel, RefusedFramesSayWhyAndStayAsTheyWere) {
    std::vector<uint8_t> frame;
    std::string said;
    const std::string kind = std::to_string((int)M11_GAME_KIND_RQZ);
    EXPECT_EQ(present(&frame, &said, kW - 1), 0);
    EXPECT_EQ(said, "glimmerak: rqz-atari-f0292 rejected stage=runtime-gate handoff=1 source=" + kind +
                        " framebuffer=319x200\n");
    EXPECT_EQ(frame, std::vector<uint8_t>((size_t)(kW - 1) * kH, 99));
    view->rqz_atari_st_handoff_complete = 0;
    EXPECT_EQ(present(&frame, &said), 0);
    EXPECT_EQ(said, "glimmerak: rqz-atari-f0292 rejected stage=runtime-gate handoff=0 source=" + kind +
                        " framebuffer=320x200\n");
    view->rqz_atari_st_handoff_complete = 1;
    // The new game has no champion yet.
    EXPECT_EQ(present(&frame, &said), 0);
    EXPECT_EQ(said, "glimmerak: rqz-atari-f0292 rejected stage=party-receipt\n");
    EXPECT_EQ(frame, std::vector<uint8_t>((size_t)kW * kH, 99));
    // A party, but no graphics session to take the champion pictures from.
    resume();
    if (HasFatalFailure()) return;
    view->rqz_installed = M11RqzInstalledPictures{};
    m11_rqz_runtime_queries()->runtime_graphics_session = [](M11GameView *, uint32_t *) { return 0; };
    EXPECT_EQ(present(&frame, &said), 0);
    EXPECT_EQ(said, "glimmerak: rqz-atari-f0292 rejected stage=material-install\n");
    EXPECT_EQ(frame, std::vector<uint8_t>((size_t)kW * kH, 99));
}

TEST_F(RqzAtariChampionPanel, ASavedGamesPartyOnTheTopRow) {
    resume();
    if (HasFatalFailure()) return;
    std::vector<uint8_t> frame;
    std::string said;
    ASSERT_EQ(present(&frame, &said), 1) << said;
    EXPECT_EQ(said.rfind("glimmerak: rqz-atari-f0292 admitted champions=2 font=", 0), 0u) << said;
    EXPECT_NE(said.find(" slot33=1 pixels=1 size=80x40\n"), std::string::npos) << said;
    int changed_top = 0, changed_below = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (frame[(size_t)y * kW + (size_t)x] != 99) ++(y < 29 ? changed_top : changed_below);
    EXPECT_GT(changed_top, 0);
    EXPECT_EQ(changed_below, 0) << "the view under the top row is left alone";
}

// The open spell area draws its rune labels (graphic 11), which no one
// installed: the scratch copy of the view loads them, and the view's own
// loader must end up holding them, or every frame would decode them again
// into a copy that is thrown away and never freed.
TEST_F(RqzAtariChampionPanel, TheSpellAreasPicturesStayWithTheView) {
    resume();
    if (HasFatalFailure()) return;
    view->spell_panel_open = 1;
    const M11AssetLoader &loader = view->asset_loader;
    const auto held = [&](int32_t graphic) {
        for (int32_t i = 0; i < loader.picture_count; ++i)
            if (loader.pictures[i].valid && loader.pictures[i].graphic == graphic) return loader.pictures[i].pixels;
        return static_cast<uint8_t *>(nullptr);
    };
    ASSERT_EQ(held(11), nullptr) << "the labels are not installed beforehand";
    std::vector<uint8_t> frame;
    std::string said;
    ASSERT_EQ(present(&frame, &said), 1) << said;
    uint8_t *labels = held(11);
    ASSERT_NE(labels, nullptr) << "the labels the scratch loaded";
    const int32_t count = loader.picture_count;
    std::vector<uint8_t> again;
    ASSERT_EQ(present(&again, &said), 1) << said;
    EXPECT_EQ(again, frame);
    EXPECT_EQ(loader.picture_count, count) << "nothing stored anew";
    EXPECT_EQ(held(11), labels) << "the same picture, not decoded again";
}

}  // namespace
