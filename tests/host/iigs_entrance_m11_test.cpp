// Title A's Apple IIGS entrance as the host plays it, over a started IIGS
// view of a made installation whose graphics file carries our own entrance
// and door pictures: the closed doors over the corridor, the palette from
// the program's tables, the doors opened in 31 steps, and what a quit, a
// refused picture or another edition gives.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/catalogue_digests.h"
#include "gameview/game_view_start_m11.h"
#include "host/iigs_entrance_m11.h"
#include "gameview/compositor/tk1/iigs_first_world_m11.h"
#include "support/iigs_installation_builder.h"
#include "host/launch_handoff_m11.h"
#include "host/intro_waits_m11.h"
#include "support/owned_game_view.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A picture of one colour above row `split` and another below, in long
// runs of at most 65,536 pixels.
Bytes picture(uint16_t w, uint16_t h, uint16_t split, uint8_t above, uint8_t below) {
    Bytes p = {(uint8_t)w, (uint8_t)(w >> 8), (uint8_t)h, (uint8_t)(h >> 8)};
    auto run = [&](uint32_t pixels, uint8_t colour) {
        if (!pixels) return;
        const uint32_t n = pixels - 1;
        p.insert(p.end(), {(uint8_t)(0xC0 | colour), (uint8_t)(n >> 8), (uint8_t)n});
    };
    run((uint32_t)w * split, above);
    run((uint32_t)w * (uint32_t)(h - split), below);
    return p;
}

// The entrance: colour 9 above its view, 7 below; the doors 1 and 5.
std::map<size_t, Bytes> entrance_pictures(uint16_t right_door_width = 128) {
    return {{4, picture(320, 200, 33, 9, 7)},
            {2, picture(128, 161, 0, 0, 1)},
            {3, picture(right_door_width, 161, 0, 0, 5)}};
}

class IigsEntrance : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(M11_Render_InitWithWindowMode(320, 200, 4, 0), 0);
        g_m11_debug_startup_detail = 1;
        g_m11_intro_delay_fast_forward = 1;
        g_m11_phase_duration_ms = -1;
        g_m11_phase_duration_expired = 0;
        g_m11_startup_intro_quit_requested = 0;
    }
    void TearDown() override {
        g_m11_debug_startup_detail = 0;
        g_m11_intro_delay_fast_forward = 0;
        g_m11_phase_duration_expired = 0;
        g_m11_startup_intro_quit_requested = 0;
        M11_Render_Shutdown();
    }
    // Starts a 2.1 installation whose graphics file holds `pictures`.
    void start(const std::map<size_t, Bytes> &pictures) {
        gktest::IigsInstallationFiles files = gktest::iigs_installation_files(231865);
        files.graphics = gktest::iigs_playable_graphics_game(pictures);
        cat.digests.tk1_iigs_graphics_md5 = cat.md5(files.graphics);
        cat.digests.tk1_iigs_program_21_md5 = cat.md5(files.program);
        cat.digests.tk1_iigs_start_md5 = cat.md5(files.start);
        cat.digests.tk1_iigs_dungeon_md5 = cat.md5(files.dungeon);
        ASSERT_TRUE(cat.install());
        ASSERT_TRUE(gktest::write_file(dir.file("disk.po"), gktest::iigs_disk_image(files)));
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int started = M11_GameView_StartIigs(view.get(), dir.path().c_str(), 21);
        const std::string err = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(started, 1) << err;
        // Interface colour 1 red, corridor colour 0 (entry 16) blue, as
        // the program keeps its words: little-endian.
        auto *interface = reinterpret_cast<uint8_t *>(view->tk1_iigs.installation.metadata.palettes[2]);
        interface[2] = 0x00;
        interface[3] = 0x0F;
        auto *dungeon = reinterpret_cast<uint8_t *>(view->tk1_iigs.installation.metadata.palettes[3]);
        dungeon[0] = 0x0F;
        dungeon[1] = 0x00;
    }
    int play(std::string *err) {
        testing::internal::CaptureStderr();
        const int r = m11_tk1_iigs_entrance_play(view.get(), 21, "disk.po::GRAPHICS.GAME");
        *err = testing::internal::GetCapturedStderr();
        return r;
    }
    Bytes corridor() {
        Bytes c((size_t)320 * 200, 0);
        EXPECT_EQ(M11_GameView_RenderTk1IigsEntranceC255(view.get(), c.data(), c.size(), 320), 1);
        return c;
    }
    static uint8_t at(const uint8_t *fb, int x, int y) { return fb[(size_t)y * 320 + (size_t)x]; }

    gktest::ScopedCatalogueDigests cat;
    gktest::TempDir dir;
    gktest::OwnedGameView view;
};

TEST_F(IigsEntrance, OpensTheDoorsOntoTheCorridorInThirtyOneSteps) {
    start(entrance_pictures());
    std::string err;
    ASSERT_EQ(play(&err), 1) << err;
    EXPECT_NE(err.find("glimmerak: startup-source-frame game=tk1 platform=apple-iigs phase=entrance-f0441 "
                       "state=closed input=mouse-only viewport=f0439-c255 source=F0441+C004+C002+C003\n"),
              std::string::npos)
        << err;
    for (const char *frame : {"1/31", "16/31", "31/31"}) {
        EXPECT_NE(err.find(std::string("phase=entrance-door frame=") + frame + " source-vblanks=1\n"),
                  std::string::npos)
            << frame << "\n"
            << err;
    }
    EXPECT_EQ(err.find("phase=entrance-door frame=2/31"), std::string::npos) << err;
    EXPECT_NE(err.find("glimmerak: startup-f0441-authenticated-handoff game=tk1 platform=apple-iigs version=21 "
                       "graphics=disk.po::GRAPHICS.GAME input=mouse-only doors=31\n"),
              std::string::npos)
        << err;

    // Interface and corridor each in their own colours, over all 256
    // entries.
    uint8_t rgb[768];
    ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb8(rgb), 1);
    for (int n : {1, 33, 225}) {
        EXPECT_GT(rgb[3 * n], 200) << n;
        EXPECT_EQ(rgb[3 * n + 2], 0) << n;
    }
    for (int n : {16, 48, 240}) {
        EXPECT_EQ(rgb[3 * n], 0) << n;
        EXPECT_GT(rgb[3 * n + 2], 200) << n;
    }

    // The doors are gone: the entrance around the corridor (drawn again
    // here, which installs the game's own palette).
    const uint8_t *fb = M11_Render_GetFramebuffer();
    const Bytes c = corridor();
    EXPECT_EQ(at(fb, 100, 10), 9);
    EXPECT_EQ(at(fb, 300, 100), 7);
    for (int y = 0; y < M11_IIGS_VIEW_HEIGHT; y += 15) {
        for (int x = 0; x < M11_IIGS_VIEW_WIDTH; x += 23) {
            ASSERT_EQ(at(fb, x, M11_IIGS_VIEW_TOP + y), c[(size_t)y * 320 + (size_t)x]) << x << "," << y;
        }
    }
}

TEST_F(IigsEntrance, AQuitAtTheClosedDoorsLeavesThemClosed) {
    start(entrance_pictures());
    g_m11_intro_delay_fast_forward = 0;
    g_m11_phase_duration_expired = 1;
    std::string err;
    EXPECT_EQ(play(&err), 2) << err;
    EXPECT_EQ(err.find("phase=entrance-door"), std::string::npos) << err;
    const uint8_t *fb = M11_Render_GetFramebuffer();
    // The left door from x 0 and the right one from x 105, 161 rows from
    // row 30; the entrance beside and below them.
    EXPECT_EQ(at(fb, 50, 100), 1);
    EXPECT_EQ(at(fb, 150, 100), 5);
    EXPECT_EQ(at(fb, 150, 190), 5);
    EXPECT_EQ(at(fb, 300, 100), 7);
    EXPECT_EQ(at(fb, 100, 10), 9);
}

TEST_F(IigsEntrance, RefusesPicturesOfOtherSizesAndAViewWithoutItsCorridor) {
    start(entrance_pictures(126));
    std::string err;
    EXPECT_EQ(play(&err), 0) << "a right door 126 wide";
    EXPECT_EQ(err.find("state=closed"), std::string::npos) << err;

    view->tk1_iigs.source = 0;
    EXPECT_EQ(m11_tk1_iigs_entrance_play(view.get(), 21, ""), 0) << "not a started IIGS view";
    EXPECT_EQ(m11_tk1_iigs_entrance_play(nullptr, 21, ""), 0);
}

TEST(IigsEntranceLaunch, OtherEditionsGoOnAtOnce) {
    gktest::OwnedGameView view;
    EXPECT_EQ(m11_play_tk1_iigs_entrance_f0441(nullptr, nullptr, view.get(), 0), 1);
    EXPECT_EQ(m11_play_tk1_iigs_entrance_f0441(nullptr, nullptr, view.get(), 1), 1);
}

}  // namespace
