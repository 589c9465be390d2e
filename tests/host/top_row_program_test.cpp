// The champion top row as a player meets it: the test build resumes the
// fixture game from a save of our own holding four champions, and the
// framebuffer screenshot it leaves shows the same top row as the frame
// drawn in-process (the golden of party_panel_m11_test).
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/fixture_game_view.h"
#include "support/golden.h"
#include "support/png_image.h"
#include "support/test_support.h"
#include "tk1/saves/tk1_own_save.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "gameview/quicksave_m11.h"
#include "shared/video/vga_palette_tk1.h"

namespace {

// The screenshot's colours back to palette indexes: the first light level
// whose 16 colours hold every pixel of the rectangle
// (the program shows the dungeon's light, which the test does not fix).
bool indexes_of(const gktest::Image &shot, int x, int y, int w, int h, std::vector<uint8_t> *out) {
    for (int level = 0; level < 6; ++level) {
        out->assign((size_t)w * h, 0);
        bool all = true;
        for (int i = 0; all && i < w * h; ++i) {
            const uint8_t *p = &shot.pixels[((size_t)(y + i / w) * shot.width + (size_t)(x + i % w)) * 4];
            int found = -1;
            for (int c = 0; c < 16 && found < 0; ++c) {
                const uint8_t *rgb = F9010_VGA_GetColorRgb_Compat(c, level);
                if (rgb && rgb[0] == p[0] && rgb[1] == p[1] && rgb[2] == p[2]) found = c;
            }
            if (found < 0) all = false;
            else (*out)[(size_t)i] = (uint8_t)found;
        }
        if (all) return true;
    }
    return false;
}

std::vector<std::string> files_in(const std::string &folder) {
    std::vector<std::string> names;
    if (DIR *d = ::opendir(folder.c_str())) {
        while (const dirent *e = ::readdir(d))
            if (e->d_name[0] != '.') names.push_back(folder + "/" + e->d_name);
        ::closedir(d);
    }
    return names;
}

// Resumes the fixture game from a save of the given party and reads the
// framebuffer screenshot the program leaves.
void resume_and_shoot(gktest::FixtureProgram &p, void (*party)(M11GameView &), gktest::Image *shot) {
    const std::string save = p.dir.file("party.sav");
    {
        gktest::FixtureGameView f({.sound = false});  // the save's path is set while it lives
        ASSERT_EQ(f.started, 1);
        party(f.view());
        // The save must be of the dungeon as the program runs it: the PC
        // edition's start adds a fresh game's spare things to the dungeon,
        // and reads the dungeon from memory, which leaves it no file
        // fingerprint.
        Tk1World &w = f.view().world;
        ASSERT_EQ(F0506_DUNGEON_ReserveFreshPc34Pools_Compat(w.dungeon_header, w.dungeon_things), 1);
        ASSERT_EQ(tk1_world_capture_dungeon_baseline(&w), 1);
        w.dungeon_fingerprint = 0;
        gktest::ScopedEnv path("GLIMMERAK_QUICKSAVE_PATH", save.c_str());
        ASSERT_EQ(M11_GameView_QuickSave(&f.view()), 1) << f.view().status_message;
    }
    const std::string shots = p.dir.file("shots");
    ASSERT_EQ(::mkdir(shots.c_str(), 0755), 0);
    const gktest::RunResult r = p.run({"--boot-probe", "--game", "tk1", "--data-dir", p.fix, "--save", save,
                                       "--boot-probe-frames", "1"},
                                      {"GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("RESUME: loaded save from " + save + "\n"), std::string::npos) << r.err;
    const std::vector<std::string> written = files_in(shots);
    ASSERT_EQ(written.size(), 1u) << r.err;
    std::string error;
    ASSERT_TRUE(gktest::read_bmp(written[0], shot, &error)) << error;
    ASSERT_EQ(shot->width, 320);
    ASSERT_EQ(shot->height, 200);
}

TEST(TopRowProgram, ResumedFourChampionsMatchTheInProcessGolden) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    gktest::Image shot;
    resume_and_shoot(p, gktest::put_four_champions, &shot);
    if (HasFatalFailure()) return;

    std::vector<uint8_t> rows;
    ASSERT_TRUE(indexes_of(shot, 0, 0, 320, 29, &rows)) << "the top row holds a colour of no title A palette";
    static const auto palette = gktest::tk1_brightest_palette();
    EXPECT_TRUE(gktest::matches_golden("tk1_hud/top-row-four-champions",
                                       gktest::Image::indexed(320, 29, rows.data(), palette.data(), 256)));
}

// Two champions resumed from a save: the action cells of the right
// column, the movement-arrow panel and the message area as the program
// shows them.
TEST(TopRowProgram, ResumedTwoChampionsShowTheirActionCellsArrowsAndMessages) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    gktest::Image shot;
    resume_and_shoot(p, [](M11GameView &v) {
        gktest::put_four_champions(v);
        Tk1Party &party = v.world.party;
        party.champion_count = 2;
        party.champions[2].present = 0;
        party.champions[3].present = 0;
    }, &shot);
    if (HasFatalFailure()) return;
    static const auto palette = gktest::tk1_brightest_palette();
    std::vector<uint8_t> px;
    ASSERT_TRUE(indexes_of(shot, 224, 86, 96, 83, &px)) << "the right column holds a colour of no title A palette";
    EXPECT_TRUE(gktest::matches_golden("tk1_hud/two-champions-action-cells-and-arrows",
                                       gktest::Image::indexed(96, 83, px.data(), palette.data(), 256)));
    ASSERT_TRUE(indexes_of(shot, 0, 169, 320, 31, &px)) << "the message area holds a colour of no title A palette";
    EXPECT_TRUE(gktest::matches_golden("tk1_hud/two-champions-message-area",
                                       gktest::Image::indexed(320, 31, px.data(), palette.data(), 256)));
}

}  // namespace
