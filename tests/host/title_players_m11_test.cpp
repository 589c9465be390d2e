// The host's title players in process under the dummy video driver. The
// title drawn from the graphics file's title picture, over a made-up
// graphics file whose graphic 1 is a title picture of our own: the 23 steps,
// their waits and what is shown, the presentation target, and how it ends on
// a quit, a run duration that has run out, a receipt that is not the
// reference, or a title picture that is missing, of another size or
// incomplete. The Apple IIGS title over a made-up installation whose title
// picture is ours.
#include "host/title_players_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "support/asset_loader_test_files.h"
#include "support/catalogue_digests.h"
#include "support/golden.h"
#include "support/iigs_installation_builder.h"
#include "shared/formats/tk1_iigs_graphics.h"
#include "shared/formats/tk1_fmtowns_startup_receipt.h"
#include "host/intro_waits_m11.h"
#include "host/launch_handoff_m11.h"
#include "platform/platform_events.h"
#include "support/png_image.h"
#include "shared/video/present_m11.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"
#include "support/test_support.h"

namespace {

using gktest::count_of;

using loadertest::Bytes;

// Our title picture: a logo of diagonal bands on rows 0-79, words of
// vertical bars with holes (colour 0) on rows 80-136, the strip's checks on
// rows 137-152, nothing below.
Bytes title_pixels() {
    Bytes px(320 * 200, 0);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            uint8_t c = 0;
            if (y < 80) c = (uint8_t)(1 + ((x + 2 * y) / 12) % 7);
            else if (y < 137) c = (x / 6) % 3 == 0 ? 0 : (uint8_t)(8 + (y / 10) % 4);
            else if (y < 153) c = ((x / 8 + y / 4) & 1) ? 15 : 12;
            px[(size_t)y * 320 + x] = c;
        }
    }
    return px;
}

// What the last step leaves on screen, worked out from the steps' plans
// by hand: the logo at full size at (0, 40), then the words laid over from
// row 118 with colour 0 left out.
Bytes final_title(const Bytes &pic) {
    Bytes fb(320 * 200, 0);
    for (int y = 0; y < 80; ++y) std::memcpy(&fb[(size_t)(40 + y) * 320], &pic[(size_t)y * 320], 320);
    for (int y = 0; y < 57; ++y) {
        for (int x = 0; x < 320; ++x) {
            const uint8_t c = pic[(size_t)(80 + y) * 320 + x];
            if (c) fb[(size_t)(118 + y) * 320 + x] = c;
        }
    }
    return fb;
}

Bytes graphics_with_title(uint16_t width, uint16_t height, const Bytes &pixels) {
    std::map<int, loadertest::PcItem> items;
    if (width) items[1] = loadertest::pc_picture(width, height, pixels);
    return loadertest::pc_file(8, items);
}

class TitleGraphic : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(M11_Render_InitWithWindowMode(320, 200, 4, 0), 0);
        g_m11_debug_startup_detail = 1;
        g_m11_intro_delay_fast_forward = 1;
        view = std::make_unique<M11GameView>();
    }
    void TearDown() override {
        if (view->asset_loader_bound) M11_AssetLoader_Shutdown(&view->asset_loader);
        g_m11_debug_startup_detail = 0;
        g_m11_intro_delay_fast_forward = 0;
        g_m11_phase_duration_expired = 0;
        g_m11_phase_duration_ms = -1;
        g_m11_startup_intro_quit_requested = 0;
        M11_Render_Shutdown();
    }
    void bind(const Bytes &file) {
        if (view->asset_loader_bound) M11_AssetLoader_Shutdown(&view->asset_loader);
        graphics = file;
        ASSERT_EQ(M11_AssetLoader_InitFromBuffer(&view->asset_loader, graphics.data(), graphics.size()), 1);
        view->asset_loader_bound = 1;
    }

    struct Played {
        int result;
        int played;
        std::string out, err;
    };
    Played play(const char *game = "tk1", const Tk1V1FullGraphicsMediaReceipt *media = nullptr) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Played p{};
        p.played = -7;
        p.result = m11_play_corvex_title_graphic_intro_if_available(nullptr, view.get(), game, &p.played, media);
        p.out = testing::internal::GetCapturedStdout();
        p.err = testing::internal::GetCapturedStderr();
        return p;
    }

    std::unique_ptr<M11GameView> view;
    Bytes graphics;
};

// The numbers after `key` on every line holding `tag`.
std::vector<unsigned long long> values(const std::string &log, const std::string &tag, const std::string &key) {
    std::vector<unsigned long long> out;
    for (size_t at = log.find(tag); at != std::string::npos; at = log.find(tag, at + 1)) {
        const size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end - at);
        const size_t k = line.find(key);
        if (k != std::string::npos) out.push_back(std::stoull(line.substr(k + key.size())));
    }
    return out;
}

}  // namespace

TEST_F(TitleGraphic, PlaysTheTwentyThreeStepsFromTheTitlePicture) {
    const Bytes pic = title_pixels();
    bind(graphics_with_title(320, 200, pic));
    gktest::TempDir captures;
    gktest::ScopedEnv dir("GLIMMERAK_TK1_STARTUP_CAPTURE_DIR", captures.path().c_str());
    const Played p = play();
    ASSERT_EQ(p.result, 1) << p.err;
    EXPECT_EQ(p.played, 1);
    EXPECT_NE(p.err.find("glimmerak: startup-source-complete game=tk1 platform=pc phase=title-f0437 steps=23 "
                         "elapsed-ms="),
              std::string::npos)
        << p.err;

    // One line a step; the strip, the 18 zoom steps and the words are
    // presented, and the waits asked for are the reference's 3,960 ms:
    // the strip held 1,650 ms, then 110 ms before each zoom step, two
    // waits after the zoom and the final guard.
    const std::string tag = "phase=title-f0437 step=";
    const std::vector<unsigned long long> waits = values(p.err, tag, "requested-wait-ms=");
    const std::vector<unsigned long long> shown = values(p.err, tag, "presented=");
    ASSERT_EQ(waits.size(), 23u) << p.err;
    unsigned long long total = 0, presented = 0;
    for (size_t i = 0; i < 23; ++i) {
        total += waits[i];
        presented += shown[i];
    }
    EXPECT_EQ(total, 3960u);
    EXPECT_EQ(waits[0], 1650u);
    EXPECT_EQ(waits[1], 110u);
    EXPECT_EQ(waits[21], 0u);
    EXPECT_EQ(presented, 20u);

    // The last picture on screen, in the title's palette (special palette 2).
    EXPECT_EQ(M11_Render_PresentedIndexedSpecialMatches(final_title(pic).data(), 320, 200, 2), 1);

    // The three named captures were written; the middle of the zoom is kept
    // as a golden picture.
    for (const char *name : {"c001-first-frame", "c001-zoom-mid", "c001-zoom-full"}) {
        EXPECT_NE(p.err.find(std::string("TK1 STARTUP PRESENTED CAPTURE: ") + name + " " + captures.path() + "/" + name +
                             "/"),
                  std::string::npos)
            << p.err;
    }
    const std::string mid = "TK1 STARTUP PRESENTED CAPTURE: c001-zoom-mid ";
    const size_t at = p.err.find(mid);
    ASSERT_NE(at, std::string::npos);
    const std::string path = p.err.substr(at + mid.size(), p.err.find('\n', at) - at - mid.size());
    gktest::Image image;
    ASSERT_TRUE(gktest::read_bmp(path, &image)) << path;
    EXPECT_TRUE(gktest::matches_golden("tk1_startup/c001-zoom-mid", image));
}

TEST_F(TitleGraphic, PresentsForTheViewsPresentationMode) {
    bind(graphics_with_title(320, 200, title_pixels()));
    struct Case {
        int32_t mode, chosen_w, chosen_h, want_w, want_h;
    } cases[] = {
        {0, 0, 0, 320, 200},
        {0, 640, 480, 640, 480},
        {1, 0, 0, 640, 400},
        {3, 960, 600, 960, 600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        view->presentation_mode = c.mode;
        view->frame_width = c.chosen_w;
        view->frame_height = c.chosen_h;
        const Played p = play();
        ASSERT_EQ(p.result, 1) << p.err;
        int w = 0, h = 0;
        M11_Render_GetContentSize(&w, &h);
        EXPECT_EQ(w, c.want_w);
        EXPECT_EQ(h, c.want_h);
    }
    // A negative special palette is refused before anything is shown.
    EXPECT_EQ(m11_present_tk1_startup_special_palette(view.get(), M11_Render_GetFramebuffer(), -1), 0);
}

TEST_F(TitleGraphic, EndsOnAQuitOrTheRunsDuration) {
    bind(graphics_with_title(320, 200, title_pixels()));
    // A run whose time is up: the title stops at its first wait, not as a quit.
    g_m11_phase_duration_expired = 1;
    Played p = play();
    EXPECT_EQ(p.result, 0) << p.err;
    EXPECT_EQ(p.played, 0);
    EXPECT_EQ(g_m11_startup_intro_quit_requested, 0);
    g_m11_phase_duration_expired = 0;

    gktest::ScopedEnv a("GLIMMERAK_AUTOTEST", "1");
    gktest::ScopedEnv q("GLIMMERAK_AUTOTEST_TK1_TITLE_QUIT_AFTER_FRAME", "1");
    p = play();
    EXPECT_EQ(p.result, -1) << p.err;
    EXPECT_EQ(p.played, 0);
    EXPECT_EQ(g_m11_startup_intro_quit_requested, 1);
    EXPECT_EQ(p.out, "AUTOTEST: TK1 C001 quit injected after first rendered frame\n");
    EXPECT_NE(p.err.find("phase=title-f0437 step=1/23 "), std::string::npos) << p.err;
    EXPECT_EQ(p.err.find("startup-source-complete"), std::string::npos) << p.err;
}

TEST_F(TitleGraphic, RefusesWhatItCannotDrawWithAReason) {
    Bytes blank_strip = title_pixels();
    std::fill(blank_strip.begin() + 137 * 320, blank_strip.begin() + 153 * 320, 0);
    Bytes short_one = title_pixels();
    short_one.resize(320 * 199);
    struct Case {
        const char *name;
        Bytes file;
        const char *reason;
    } cases[] = {
        {"no title picture", graphics_with_title(0, 0, {}), "reason=title-picture-unreadable"},
        {"a picture of 320 x 199", graphics_with_title(320, 199, short_one), "reason=title-picture-not-320x200"},
        {"a picture without its strip", graphics_with_title(320, 200, blank_strip), "reason=title-picture-incomplete"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bind(c.file);
        const Played p = play();
        EXPECT_EQ(p.result, 0);
        EXPECT_EQ(p.played, 0);
        EXPECT_NE(p.err.find(std::string("glimmerak: startup-rejected game=tk1 platform=pc phase=title-f0437 ") +
                             c.reason + "\n"),
                  std::string::npos)
            << p.err;
        EXPECT_EQ(p.err.find("startup-source-frame"), std::string::npos) << p.err;
    }

    // Another game, or no graphics at all: nothing to do, nothing said.
    bind(graphics_with_title(320, 200, title_pixels()));
    Played p = play("rqz");
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.err, "");
    view->asset_loader_bound = 0;
    p = play();
    view->asset_loader_bound = 1;
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.err, "");

    // A media receipt whose title timing is not the reference gives no step.
    Tk1V1FullGraphicsMediaReceipt media{};
    ASSERT_EQ(tk1_v1_startup_full_graphics_media_receipt_pc34("tk1", &media), 1);
    media.title_zoom_frame_delay_ms = 100;
    p = play("tk1", &media);
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.played, 0);
    EXPECT_EQ(p.err.find("startup-source-frame"), std::string::npos) << p.err;
}

TEST_F(TitleGraphic, CapturesOnlyWhereAndWhenAsked) {
    bind(graphics_with_title(320, 200, title_pixels()));
    ASSERT_EQ(play().result, 1);
    Tk1V1FullGraphicsMediaReceipt pc{}, atari{};
    ASSERT_EQ(tk1_v1_startup_full_graphics_media_receipt_pc34("tk1", &pc), 1);
    ASSERT_EQ(tk1_v1_startup_full_graphics_media_receipt_atari_st_pc34("tk1", &atari), 1);
    gktest::TempDir dir;
    const std::string long_dir = dir.path() + "/" + std::string(1024 - dir.path().size() - 1 - 1 - 5, 'd');
    struct Case {
        const char *what;
        std::string folder;
        const char *name;
        const Tk1V1FullGraphicsMediaReceipt *media;
        std::string says;
    } cases[] = {
        {"no folder set", "", "shot", &pc, ""},
        {"no name", dir.path(), "", &pc, ""},
        {"the Atari ST receipt", dir.path(), "shot", &atari, ""},
        {"no receipt", dir.path(), "shot", nullptr, ""},
        // Folder, "/" and name come to exactly 1,024 characters.
        {"a path of 1,024 characters", long_dir, "shot1", &pc, "glimmerak: TK1 startup capture path is too long\n"},
        {"written", dir.path(), "shot", &pc, "TK1 STARTUP PRESENTED CAPTURE: shot " + dir.path() + "/shot/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gktest::ScopedEnv env("GLIMMERAK_TK1_STARTUP_CAPTURE_DIR", c.folder.c_str());
        testing::internal::CaptureStderr();
        m11_capture_tk1_startup_presented_frame(c.name, c.media);
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.says.empty()) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(err.rfind(c.says, 0), 0u) << err;
        }
    }
}

// ------------------------------------------------------------ Apple IIGS

namespace {

// Item 1 of the installation's graphics file rewritten as our title
// picture, in the few bytes the item has: vertical stripes on row 0, rows
// 1-79 copies of the row above, the rest one run of colour 0.
gktest::IigsBytes iigs_graphics_with_title(bool broken) {
    gktest::IigsBytes g = gktest::iigs_graphics_game();
    const size_t items = 575, header = 2 + 4 * items, each = (g.size() - header) / items;
    Bytes pic = {0x40, 0x01, 0xC8, 0x00};  // 320 x 200
    for (int stripe = 0; stripe < 8; ++stripe) {
        // A long run of 40 pixels: 0xC0 | colour, then n = 39 in two bytes.
        pic.insert(pic.end(), {(uint8_t)(0xC0 | (3 + stripe)), 0x00, 39});
    }
    for (int row = 1; row < 80; ++row) pic.insert(pic.end(), {(uint8_t)(0xF0 | 3), 0x01, 0x3E});  // 319 copied, 1 of 3
    const int rest = 320 * 120 - 1;
    pic.insert(pic.end(), {0xC0, (uint8_t)(rest >> 8), (uint8_t)rest});
    if (broken) pic.resize(pic.size() - 3);  // the last run is missing
    EXPECT_LE(pic.size(), each);
    std::copy(pic.begin(), pic.end(), g.begin() + (long)(header + each));
    return g;
}

class IigsTitle : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(M11_Render_InitWithWindowMode(320, 200, 4, 0), 0);
        g_m11_debug_startup_detail = 1;
        g_m11_intro_delay_fast_forward = 1;
    }
    void TearDown() override {
        g_m11_debug_startup_detail = 0;
        g_m11_intro_delay_fast_forward = 0;
        g_m11_phase_duration_expired = 0;
        g_m11_startup_intro_quit_requested = 0;
        M11_Render_Shutdown();
    }
    // An installation of version 2.1 with the given graphics file, its
    // files registered; the version record names its graphics file.
    void install(const gktest::IigsBytes &graphics) {
        gktest::IigsInstallationFiles files = gktest::iigs_installation_files(231865);
        files.graphics = graphics;
        cat.digests.tk1_iigs_graphics_md5 = cat.md5(files.graphics);
        cat.digests.tk1_iigs_program_21_md5 = cat.md5(files.program);
        cat.digests.tk1_iigs_start_md5 = cat.md5(files.start);
        cat.digests.tk1_iigs_dungeon_md5 = cat.md5(files.dungeon);
        ASSERT_TRUE(cat.install());
        ASSERT_TRUE(gktest::write_file(dir.file("disk.po"), gktest::iigs_disk_image(files)));
        std::snprintf(version.matched_path, sizeof version.matched_path, "%s::GRAPHICS.GAME",
                      dir.file("disk.po").c_str());
    }
    int play(std::string *err) {
        testing::internal::CaptureStderr();
        const int r = m11_play_tk1_iigs_title_f0437(&version);
        *err = testing::internal::GetCapturedStderr();
        return r;
    }

    gktest::ScopedCatalogueDigests cat;
    gktest::TempDir dir;
    M12AssetVersionStatus version{"tk1", "iigs21-en", "", "", 1, "", ""};
};

}  // namespace

TEST_F(IigsTitle, ZoomsTheTitlePictureInEighteenFrames) {
    install(iigs_graphics_with_title(false));
    std::string err;
    ASSERT_EQ(play(&err), 1) << err;
    size_t frames = 0;
    for (size_t at = err.find("phase=title-f0437 frame="); at != std::string::npos;
         at = err.find("phase=title-f0437 frame=", at + 1)) {
        ++frames;
    }
    EXPECT_EQ(frames, 18u) << err;
    EXPECT_NE(err.find("frame=18/18 input=ignored\n"), std::string::npos) << err;
    EXPECT_NE(err.find("glimmerak: startup-source-complete game=tk1 platform=apple-iigs phase=title-f0437 frames=18 "
                       "cadence-hz=60 sampling=nearest-neighbour-approx source=iigs21-en graphics=" +
                       dir.file("disk.po") + "::GRAPHICS.GAME\n"),
              std::string::npos)
        << err;
    // The last frame: the title's top rows at full size, in the title's
    // 16 colours.
    std::vector<uint8_t> palette(768, 0);
    for (int n = 0; n < 16; ++n) {
        const uint16_t c[16] = {0x009, 0x009, 0x009, 0xA82, 0x842, 0xCA2, 0xA62, 0x009,
                                0xFF4, 0x009, 0x009, 0x009, 0x009, 0x009, 0x009, 0xF00};
        palette[3 * n] = (uint8_t)(((c[n] >> 8) & 15) * 17);
        palette[3 * n + 1] = (uint8_t)(((c[n] >> 4) & 15) * 17);
        palette[3 * n + 2] = (uint8_t)((c[n] & 15) * 17);
    }
    EXPECT_TRUE(gktest::matches_golden(
        "tk1_startup/iigs-title-final",
        gktest::Image::indexed(320, 200, M11_Render_GetFramebuffer(), palette.data(), 16)));
}

TEST_F(IigsTitle, ADamagedTitleFailsTheLaunchAndAQuitQuits) {
    std::string err;
    // Other editions have nothing to show: the launch goes on.
    M12AssetVersionStatus pc{"tk1", "pc34-en", "", "", 1, "/x/GRAPHICS.DAT", ""};
    EXPECT_EQ(m11_play_tk1_iigs_title_f0437(&pc), 1);

    // No installation where the version points.
    std::snprintf(version.matched_path, sizeof version.matched_path, "%s", dir.file("none.po::GRAPHICS.GAME").c_str());
    EXPECT_EQ(play(&err), 0);
    EXPECT_EQ(err, "glimmerak: startup-source-rejected game=tk1 platform=apple-iigs phase=title-f0437\n");

    install(iigs_graphics_with_title(true));
    EXPECT_EQ(play(&err), 0);
    EXPECT_EQ(err, "glimmerak: startup-source-rejected game=tk1 platform=apple-iigs phase=title-f0437\n");

    // A run whose time is up ends the title at its first wait.
    install(iigs_graphics_with_title(false));
    g_m11_intro_delay_fast_forward = 0;
    g_m11_phase_duration_expired = 1;
    EXPECT_EQ(play(&err), 0);
    EXPECT_EQ(err, "glimmerak: startup-source-rejected game=tk1 platform=apple-iigs phase=title-f0437\n");
    g_m11_phase_duration_expired = 0;
    g_m11_intro_delay_fast_forward = 1;

    PLAT_Event quit{};
    quit.type = PLAT_EVENT_QUIT;
    PLAT_PushEvent(&quit);
    EXPECT_EQ(play(&err), -1) << err;
    EXPECT_EQ(g_m11_startup_intro_quit_requested, 1);
    EXPECT_EQ(err.find("startup-source-rejected"), std::string::npos) << err;
}

// ------------------------------------------------------------ FM Towns title

namespace {

// A view of the FM Towns edition run from its native launcher files: the
// receipt as the edition's program gives it (the title plan and three
// palettes of our own), and graphic 1 our title picture.
class FmtownsTitle : public ::testing::Test {
protected:
    struct Played {
        int result;
        int played;
        std::string out, err;
    };
    void SetUp() override {
        ASSERT_EQ(M11_Render_InitWithWindowMode(320, 200, 4, 0), 0);
        g_m11_debug_startup_detail = 1;
        g_m11_intro_delay_fast_forward = 1;
        view = std::make_unique<M11GameView>();
        view->kind = M11_GAME_KIND_TK1;
        view->fmtowns_edition = 1;
        Tk1FmtownsStartupReceipt &r = view->fmtowns_receipt;
        r.valid = 1;
        r.native_kind = TK1_FMTOWNS_KIND_ENGLISH;
        r.title_plan_valid = 1;
        const uint16_t plan[TK1_FMTOWNS_PLAN_VALUES] = {1, 137, 80, 320, 80, 320, 80, 16, 4, 18};
        std::memcpy(r.title_plan, plan, sizeof plan);
        r.title_palettes_valid = 1;
        for (int which = 0; which < 3; ++which) {
            for (uint32_t i = 0; i < TK1_FMTOWNS_PALETTE_BYTES; ++i) {
                r.title_palettes[which][i] = (uint8_t)((i * 5 + which * 21) % 64);
            }
        }
        ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view->asset_loader, "fm towns test"), 1);
        view->asset_loader_bound = 1;
        picture = title_pixels();
    }
    void TearDown() override {
        M11_AssetLoader_Shutdown(&view->asset_loader);
        g_m11_debug_startup_detail = 0;
        g_m11_intro_delay_fast_forward = 0;
        g_m11_phase_duration_expired = 0;
        g_m11_startup_intro_quit_requested = 0;
        M11_Render_Shutdown();
    }
    void install_title(int width, int height) {
        Bytes px((size_t)width * height, 0);
        for (int y = 0; y < height && y < 200; ++y) std::memcpy(&px[(size_t)y * width], &picture[(size_t)y * 320], 320);
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, 1, px.data(), width, height), 1);
    }
    Played play() {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Played p{};
        p.played = -7;
        p.result = m11_play_tk1_fmtowns_title_if_available(view.get(), &p.played);
        p.out = testing::internal::GetCapturedStdout();
        p.err = testing::internal::GetCapturedStderr();
        return p;
    }

    std::unique_ptr<M11GameView> view;
    Bytes picture;
};

}  // namespace

TEST_F(FmtownsTitle, PlaysTwentyFramesEachInItsPaletteAndHoldsTheCard) {
    install_title(320, 200);
    const Played p = play();
    ASSERT_EQ(p.result, 1) << p.err;
    EXPECT_EQ(p.played, 1);
    EXPECT_EQ(count_of(p.err, "glimmerak: startup-source-frame game=tk1 platform=fm-towns phase=title frame="), 20u)
        << p.err;
    EXPECT_NE(p.err.find("phase=title frame=1/20 palette=presents "), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("phase=title frame=19/20 palette=dungeon "), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("phase=title frame=20/20 palette=master "), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("glimmerak: startup-source-complete game=tk1 platform=fm-towns phase=title frames=20 "
                         "source-vblanks=21 master-hold-ms=1200 elapsed-ms="),
              std::string::npos)
        << p.err;

    // The whole card stays: the strip at row 90, the title words at row
    // 118, nothing else, in the master palette.
    Bytes card(320 * 200, 0);
    std::memcpy(&card[90 * 320], &picture[137 * 320], 16 * 320);
    std::memcpy(&card[118 * 320], &picture[80 * 320], 57 * 320);
    EXPECT_EQ(std::memcmp(M11_Render_GetFramebuffer(), card.data(), card.size()), 0);
    uint8_t installed[768];
    ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(installed), 1);
    EXPECT_EQ(std::memcmp(installed, view->fmtowns_receipt.title_palettes[2], TK1_FMTOWNS_PALETTE_BYTES), 0);
}

TEST_F(FmtownsTitle, NothingToShowWithoutTheNativeEditionOrItsTitlePicture) {
    // Another edition: nothing is said, the launch decides.
    view->fmtowns_edition = 0;
    Played p = play();
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.played, 0);
    EXPECT_EQ(p.err, "");
    view->fmtowns_edition = 1;

    p = play();
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.err, "glimmerak: startup-rejected game=tk1 platform=fm-towns phase=title-asset index=1 loaded=0 "
                     "size=0x0 framebuffer=1\n");
    install_title(320, 150);
    p = play();
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.played, 0);
    EXPECT_EQ(p.err, "glimmerak: startup-rejected game=tk1 platform=fm-towns phase=title-asset index=1 loaded=1 "
                     "size=320x150 framebuffer=1\n");
}

TEST_F(FmtownsTitle, EndsOnAQuitOrTheRunsDuration) {
    install_title(320, 200);
    {
        gktest::ScopedEnv autotest("GLIMMERAK_AUTOTEST", "1");
        gktest::ScopedEnv quit("GLIMMERAK_AUTOTEST_TK1_TITLE_QUIT_AFTER_FRAME", "1");
        const Played p = play();
        EXPECT_EQ(p.result, -1) << p.err;
        EXPECT_EQ(p.played, 1);
        EXPECT_EQ(p.out, "AUTOTEST: TK1 FM Towns title quit injected after first rendered frame\n");
        EXPECT_EQ(count_of(p.err, "phase=title frame="), 1u) << p.err;
        EXPECT_EQ(g_m11_startup_intro_quit_requested, 1);
    }
    g_m11_startup_intro_quit_requested = 0;
    g_m11_intro_delay_fast_forward = 0;
    g_m11_phase_duration_expired = 1;
    const Played p = play();
    EXPECT_EQ(p.result, -1) << p.err;
    EXPECT_EQ(p.err.find("startup-source-complete"), std::string::npos) << p.err;
}
