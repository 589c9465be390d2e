// Title C's frame while the inventory panel is open in the DOS edition:
// its graphics hold the character sheet's picture, so the sheet key opens
// the panel, but the DOS frame has no panel picture of its own. The player
// must keep seeing the dungeon view and the HUD, not a black frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "gameview/game_view_status_m11.h"
#include "support/owned_game_view.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "gameview/tk2/tk2_inventory_keys_m11.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "gameview/compositor/tk2/tk2_runtime_view_m11.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/startup/tk2_v1_boot_profile.h"

namespace {

std::string replace_all(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(Tk2InventoryPanelFrame, TheDosFrameKeepsTheDungeonWhileThePanelIsOpen) {
    gktest::TempDir media;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(media.path(), &error)) << error;
    // The DOS tree with a character sheet picture (7, 0, 1) in its graphics,
    // known to the catalogue under its own digest.
    const std::vector<uint8_t> sheet_graphics = gktest::tk2_dos_graphics_with([](gktest::Tk2GraphicsWriter &g) {
        std::vector<uint8_t> pixels(64 * 48), colours(16 * 3);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (uint8_t)(1 + i % 15);
        for (size_t i = 0; i < colours.size(); ++i) colours[i] = (uint8_t)(i * 4);
        g.add_image4(7, 0, 1, 64, 48, pixels, colours);
    });
    const std::string graphics(sheet_graphics.begin(), sheet_graphics.end());
    const std::string folder = media.path() + "/dos-sheet";
    std::filesystem::copy(media.path() + "/dos", folder, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(gktest::write_file(folder + "/data/graphics.dat", graphics));
    const std::string plain(gktest::tk2_edition_files().dos_graphics.begin(),
                            gktest::tk2_edition_files().dos_graphics.end());
    gktest::ScopedTestCatalogue catalogue;
    ASSERT_TRUE(catalogue.install(replace_all(gktest::tk2_edition_catalogue_text(), gktest::md5_of(plain),
                                              gktest::md5_of(graphics)),
                                  &error))
        << error;

    gktest::OwnedGameView view;
    M11LaunchRequest r{};
    r.title = "WENDMOORE";
    r.game_id = "tk2";
    r.data_dir = folder.c_str();
    testing::internal::CaptureStderr();
    const int started = M11_GameView_Start(view.get(), &r);
    const int committed = M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(started, 1) << log;
    ASSERT_EQ(committed, 1) << log;
    ASSERT_EQ(m11_tk2_runtime_game_running(view.get()), 1);
    ASSERT_EQ(m11_tk2_character_sheet_available(view->tk2.boot_profile), 1);

    std::vector<uint8_t> dungeon(320 * 200, 0xAB);
    ASSERT_EQ(M11_GameView_Draw(view.get(), dungeon.data(), 320, 200), 1);
    ASSERT_EQ(view->tk2_frame_presented, 1);
    ASSERT_NE(std::count(dungeon.begin(), dungeon.end(), (uint8_t)0), (std::ptrdiff_t)dungeon.size());

    // `I` leaves the sheet this screen cannot draw closed and says why.
    ASSERT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_INVENTORY), 1);
    EXPECT_EQ(view->inventory_open, 0);
    EXPECT_STREQ(view->status_message, "NO SHEET ON THIS SCREEN YET");
    m11_set_status(view.get(), nullptr, nullptr);

    ASSERT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_CHARACTER_SHEET), 1);
    ASSERT_EQ(view->inventory_open, 1);
    std::vector<uint8_t> open(320 * 200, 0xAB);
    EXPECT_EQ(m11_draw_tk2_source_inventory_panel(view.get(), open.data(), 320, 200),
              M11_TK2_PANEL_NOT_IN_EDITION);
    ASSERT_EQ(M11_GameView_Draw(view.get(), open.data(), 320, 200), 1);
    EXPECT_NE(std::count(open.begin(), open.end(), (uint8_t)0), (std::ptrdiff_t)open.size());
    EXPECT_TRUE(open == dungeon) << "the open panel's frame lost the dungeon view and HUD";

    ASSERT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_CHARACTER_SHEET), 1);
    EXPECT_EQ(view->inventory_open, 0);
}

}  // namespace
