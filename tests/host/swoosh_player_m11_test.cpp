// The host's swoosh player in-process under the dummy video driver, with
// the synthetic start program in a data folder: what it shows last, what it
// logs, and how it ends on a skip, a missing program, a quit or a run
// duration that has run out. The waits it stands on are checked first. The
// Amiga swoosh over a made-up "swoosh" program registered as a known one.
#include "host/swoosh_player_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/media/asset_md5.h"
#include "support/catalogue_digests.h"
#include "host/intro_waits_m11.h"
#include "host/launch_handoff_m11.h"
#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "shared/video/present_m11.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"
#include "support/startup_program_builders.h"
#include "tk1/startup/swsh_compat.h"
#include "support/test_support.h"

namespace {

class SwooshPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(M11_Render_InitWithWindowMode(320, 200, 4, 0), 0);
        const gktest::Bytes p = gktest::synthetic_swoosh_program();
        std::filesystem::create_directories(dir.file("data"));
        ASSERT_TRUE(gktest::write_file(dir.file("data/SWOOSH"), std::string(p.begin(), p.end())));
        g_m11_debug_startup_detail = 1;
        g_m11_intro_delay_fast_forward = 1;
    }
    void TearDown() override {
        g_m11_debug_startup_detail = 0;
        g_m11_intro_delay_fast_forward = 0;
        g_m11_phase_duration_expired = 0;
        g_m11_phase_duration_ms = -1;
        g_m11_startup_intro_quit_requested = 0;
        M11_Render_Shutdown();
    }

    struct Played {
        int result;
        std::string out, err;
    };
    Played play(const char *data, int skip = 0, const Tk1V1FullGraphicsMediaReceipt *receipt = nullptr,
                const char *game = "tk1") {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Played p;
        p.result = m11_play_hmx_swoosh_for_game_if_available(nullptr, data, game, skip, receipt);
        p.out = testing::internal::GetCapturedStdout();
        p.err = testing::internal::GetCapturedStderr();
        return p;
    }

    gktest::TempDir dir;
};

// The last picture is the logo in the palette the program leaves behind.
std::vector<uint8_t> expected_final_picture() {
    const uint8_t white[3] = {255, 255, 255}, grey[3] = {190, 190, 190}, dark[3] = {125, 125, 125},
                  yellow[3] = {255, 255, 0}, black[3] = {0, 0, 0};
    const uint8_t *palette[16] = {black, white, white, white, white, white, white, white,
                                  black, white, grey,  white, grey,  dark,  yellow, yellow};
    const gktest::Bytes px = gktest::synthetic_swoosh_logo_pixels();
    std::vector<uint8_t> rgba;
    for (uint8_t c : px) rgba.insert(rgba.end(), {palette[c][0], palette[c][1], palette[c][2], 255});
    return rgba;
}

}  // namespace

TEST_F(SwooshPlayer, PlaysTheLogoThroughItsPaletteProgram) {
    const Played p = play(dir.file("data").c_str());
    EXPECT_EQ(p.result, 1) << p.err;
    EXPECT_NE(p.err.find("glimmerak: startup-source-complete game=tk1 phase=swsh-intro frames=17 "
                         "source-vblanks=30 elapsed-ms="),
              std::string::npos)
        << p.err;
    int w = 0, h = 0;
    const uint8_t *shown = M11_Render_GetPresentedRGBA(&w, &h);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 200);
    EXPECT_TRUE(std::vector<uint8_t>(shown, shown + 256000) == expected_final_picture());
    EXPECT_EQ(g_m11_intro_local_audio, nullptr);
}

TEST_F(SwooshPlayer, SkipsMissingMediaAndEndsOnQuitOrDuration) {
    // A skip returns at once: no search, no line.
    Played p = play(dir.file("data").c_str(), 1);
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(p.err, "");

    p = play(dir.file("nothing-here").c_str());
    EXPECT_EQ(p.result, 1);
    EXPECT_NE(p.err.find("glimmerak: startup-source-skip game=tk1 phase=swsh-intro reason=not-found"),
              std::string::npos)
        << p.err;

    // Any other value of the switch injects nothing.
    {
        gktest::ScopedEnv a("GLIMMERAK_AUTOTEST", "1");
        gktest::ScopedEnv q("GLIMMERAK_AUTOTEST_TK1_SWSH_QUIT_AFTER_FRAME", "yes");
        p = play(dir.file("data").c_str());
    }
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(g_m11_startup_intro_quit_requested, 0);
    EXPECT_EQ(p.out, "");

    // A run whose duration has run out: the first wait ends the swoosh.
    g_m11_phase_duration_expired = 1;
    p = play(dir.file("data").c_str());
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(g_m11_startup_intro_quit_requested, 0);
    EXPECT_EQ(p.err.find("startup-source-complete"), std::string::npos);
    g_m11_phase_duration_expired = 0;

    // The injected quit (the window's quit stays latched afterwards).
    {
        gktest::ScopedEnv a("GLIMMERAK_AUTOTEST", "1");
        gktest::ScopedEnv q("GLIMMERAK_AUTOTEST_TK1_SWSH_QUIT_AFTER_FRAME", "1");
        p = play(dir.file("data").c_str());
    }
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(g_m11_startup_intro_quit_requested, 1);
    EXPECT_NE(p.out.find("AUTOTEST: TK1 SWSH quit injected after first rendered frame\n"), std::string::npos);
    EXPECT_EQ(p.err.find("startup-source-complete"), std::string::npos);

}

TEST_F(SwooshPlayer, AReceiptSetsTheBlankLength) {
    Tk1V1FullGraphicsMediaReceipt r{};
    r.valid = 1;
    r.swoosh_vblank_ms = 16;
    r.swoosh_initial_hold_ms = 400;
    r.swoosh_final_hold_ms = 2400;
    struct Case {
        const Tk1V1FullGraphicsMediaReceipt *receipt;
        int32_t vblank;
        uint32_t blanks, want;
    };
    Tk1V1FullGraphicsMediaReceipt zero = r, invalid = r, big = r;
    zero.swoosh_vblank_ms = 0;
    invalid.valid = 0;
    big.swoosh_vblank_ms = 1 << 30;
    for (const Case &c : {Case{nullptr, 0, 3, 60}, Case{&r, 16, 3, 48}, Case{&zero, 0, 3, 60},
                          Case{&invalid, 16, 3, 60}, Case{&big, 1 << 30, 4, 80}, Case{&big, 1 << 30, 3, 3u << 30}}) {
        EXPECT_EQ(m11_startup_media_swsh_wait_ms(c.receipt, c.blanks), c.want) << c.vblank << " " << c.blanks;
    }
    // With a blank other than 20 ms the logo plays without its sound.
    const Played p = play(dir.file("data").c_str(), 0, &r);
    EXPECT_EQ(p.result, 1) << p.err;
    EXPECT_NE(p.err.find("frames=17 source-vblanks=30"), std::string::npos) << p.err;
}

TEST_F(SwooshPlayer, WaitsPumpStopAndFastForward) {
    // Fast forward: every wait pumps once and returns at once (a minute's
    // wait would not).
    EXPECT_EQ(m11_delay_ms_with_intro_event_pump(60000), 0);
    int quit = 7;
    EXPECT_EQ(m11_wait_for_intro_active_tick(m11_intro_time_ms() + 60000, &quit), 0);
    EXPECT_EQ(quit, 0);

    // A quit waiting in the queue ends a wait and is remembered.
    g_m11_intro_delay_fast_forward = 0;
    PLAT_Event e{};
    e.type = PLAT_EVENT_QUIT;
    ASSERT_EQ(PLAT_PushEvent(&e), 1);
    EXPECT_EQ(m11_delay_ms_with_intro_event_pump(0), 1);
    EXPECT_EQ(g_m11_startup_intro_quit_requested, 1);

    // After the duration latch every wait is interrupted at once.
    g_m11_phase_duration_expired = 1;
    EXPECT_EQ(m11_delay_ms_with_intro_event_pump(60000), 1);
    EXPECT_EQ(m11_wait_for_intro_active_tick(m11_intro_time_ms() + 60000, &quit), 1);
    EXPECT_EQ(quit, 0);
    g_m11_phase_duration_expired = 0;
    // A duration of 0 ms has run out as soon as it is asked.
    g_m11_phase_duration_ms = 0;
    g_m11_phase_duration_started_ms = (uint32_t)PLAT_GetTicks();
    EXPECT_EQ(m11_phase_duration_expired(), 1);
    EXPECT_EQ(g_m11_phase_duration_expired, 1);

    // No reference, or one not yet reached (an hour ahead, which no stall
    // of a busy machine reaches): the whole wait.
    EXPECT_EQ(m11_startup_remaining_delay_ms(40, 0), 40u);
    EXPECT_EQ(m11_startup_remaining_delay_ms(40, m11_intro_time_ms() + 3600000), 40u);
}

// ------------------------------------------------------------ Amiga

namespace {

class AmigaSwoosh : public SwooshPlayer {
protected:
    // An Amiga 2.0 edition whose graphics file has the swoosh program beside
    // it (or not).
    void edition(bool with_swoosh) {
        std::filesystem::create_directories(dir.file("amiga"));
        ASSERT_TRUE(gktest::write_file(dir.file("amiga/graphics.dat"), "our graphics"));
        if (with_swoosh) {
            const gktest::Bytes p = gktest::amiga_swoosh_program(gktest::amiga_swoosh_good_events());
            ASSERT_TRUE(gktest::write_file(dir.file("amiga/swoosh"), std::string(p.begin(), p.end())));
            cat.game_view.md5[M12_GVD_TK1_AMIGA_SWOOSH + 0] = cat.md5(p);
            ASSERT_TRUE(cat.install());
        } else {
            std::filesystem::remove(dir.file("amiga/swoosh"));
        }
        std::snprintf(version.matched_path, sizeof version.matched_path, "%s", dir.file("amiga/graphics.dat").c_str());
        ASSERT_EQ(asset_file_md5_hex(version.matched_path, version.md5), 1);
    }
    Played play_amiga(int skip = 0) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Played p;
        p.result = m11_play_tk1_amiga_swsh(&version, skip);
        p.out = testing::internal::GetCapturedStdout();
        p.err = testing::internal::GetCapturedStderr();
        return p;
    }
    gktest::ScopedCatalogueDigests cat;
    M12AssetVersionStatus version{"tk1", "amiga20-en", "", "", 1, "", ""};
};

}  // namespace

TEST_F(AmigaSwoosh, PlaysTheProgramsLogoThroughItsPaletteEvents) {
    edition(true);
    const Played p = play_amiga();
    ASSERT_EQ(p.result, 1) << p.err;
    // 14 colour events and 13 waits of 3 blanks.
    EXPECT_NE(p.err.find("glimmerak: startup-source-complete game=tk1 phase=amiga-swsh profile=0 frames=13 "
                         "source-vblanks=39\n"),
              std::string::npos)
        << p.err;
    // The final palette is handed on: colours 0-13 white, 14 and 15 never set.
    ASSERT_EQ(g_m11_tk1_amiga_swsh_palette_valid, 1);
    for (int n = 0; n < 16; ++n) EXPECT_EQ(g_m11_tk1_amiga_swsh_palette[n], n < 14 ? 0xFFF : 0) << n;
    // The logo stays in the framebuffer: colour x & 15 on even rows.
    const uint8_t *fb = M11_Render_GetFramebuffer();
    ASSERT_NE(fb, nullptr);
    for (int y : {0, 1, 198, 199}) {
        for (int x : {0, 5, 15, 16, 319}) EXPECT_EQ(fb[y * 320 + x], y % 2 ? 0 : (x & 15)) << x << "," << y;
    }
    EXPECT_EQ(g_m11_intro_local_audio, nullptr);
}

TEST_F(AmigaSwoosh, SkipsWhatIsNotThereAndStopsOnAQuit) {
    g_m11_tk1_amiga_swsh_palette_valid = 1;
    EXPECT_EQ(play_amiga(1).result, 1);
    EXPECT_EQ(g_m11_tk1_amiga_swsh_palette_valid, 0) << "every swoosh clears the handed-on palette";

    // No swoosh beside the graphics: the launch goes on without it.
    edition(false);
    Played p = play_amiga();
    EXPECT_EQ(p.result, 1);
    EXPECT_NE(p.err.find("glimmerak: startup-source-skip game=tk1 phase=amiga-swsh reason=missing-or-unverified\n"),
              std::string::npos)
        << p.err;

    edition(true);
    gktest::ScopedEnv a("GLIMMERAK_AUTOTEST", "1");
    gktest::ScopedEnv q("GLIMMERAK_AUTOTEST_TK1_SWSH_QUIT_AFTER_FRAME", "1");
    p = play_amiga();
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(g_m11_startup_intro_quit_requested, 1);
    EXPECT_EQ(p.out, "AUTOTEST: TK1 SWSH quit injected after first rendered frame\n");
    EXPECT_EQ(g_m11_tk1_amiga_swsh_palette_valid, 0);
}

TEST(AmigaSwooshEditions, OnlyFloppyEditionsPlayIt) {
    M12AssetVersionStatus v{"tk1", "amiga20-en", "", "", 1, "/m/tk/graphics.dat", ""};
    EXPECT_EQ(m11_tk1_version_is_amiga_floppy(&v, M12_ARCH_AMIGA), 1);
    EXPECT_EQ(m11_tk1_version_is_amiga_floppy(&v, M12_ARCH_PC), 0);
    M12AssetVersionStatus hd = v;
    std::snprintf(hd.matched_path, sizeof hd.matched_path, "/m/tk [HD]/graphics.dat");
    EXPECT_EQ(m11_tk1_version_is_amiga_floppy(&hd, M12_ARCH_AMIGA), 0);
    M12AssetVersionStatus v36 = v;
    v36.version_id = "amiga36-multi";
    EXPECT_EQ(m11_tk1_version_is_amiga_floppy(&v36, M12_ARCH_AMIGA), 0);
    M12AssetVersionStatus unmatched = v;
    unmatched.matched = 0;
    EXPECT_EQ(m11_tk1_version_is_amiga_floppy(&unmatched, M12_ARCH_AMIGA), 0);
}
