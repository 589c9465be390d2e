// The Amiga 3.6 edition's entrance as the host plays it, over a view whose
// pictures are our own and a graphics file and display driver made for the
// test: the receipt needs the layout item, the catalogue's driver and
// pictures of the edition's sizes; the entrance fades in, waits for the
// player and draws the doors back onto the corridor.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/amiga36_entrance_builder.h"
#include "host/amiga36_entrance_m11.h"
#include "host/entrance_transition_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "support/catalogue_digests.h"
#include "support/graphics_dat_builder.h"
#include "host/intro_waits_m11.h"
#include "host/launch_handoff_m11.h"
#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "shared/video/present_m11.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"
#include "support/test_support.h"

namespace {

using gktest::count_of;

using Bytes = std::vector<uint8_t>;

class Amiga36Entrance : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(M11_Render_InitWithWindowMode(320, 200, 4, 0), 0);
        g_m11_phase_duration_ms = -1;
        g_m11_phase_duration_expired = 0;
        g_m11_intro_delay_fast_forward = 1;
        g_m11_startup_intro_quit_requested = 0;
        g_m11_debug_startup_detail = 1;
        view = std::make_unique<M11GameView>();
        view->started = 1;
        view->kind = M11_GAME_KIND_TK1;
        ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view->asset_loader, "amiga 3.6 test"), 1);
        view->asset_loader_bound = 1;
        // The entrance 4, the doors 2 and 3, the credits 5, the enter
        // button and its pressed form 11, and the corridor: floor 79,
        // ceiling 78 and the walls 93-107 with a transparent corner.
        install(4, 320, 200, [](int, int y) { return (uint8_t)(y < 30 ? 9 : 7); });
        install(2, 105, 161, [](int x, int) { return (uint8_t)(x % 4 + 1); });
        install(3, 128, 161, [](int, int) { return (uint8_t)5; });
        install(5, 320, 200, [](int x, int) { return (uint8_t)(x % 16); });
        install(11, 14, 26, [](int, int y) { return (uint8_t)(y < 13 ? 8 : 9); });
        install(79, 224, 68, [](int, int) { return (uint8_t)1; });
        install(78, 224, 68, [](int, int) { return (uint8_t)2; });
        for (int g = 93; g <= 107; ++g) {
            wall_colour = (uint8_t)(g - 80);
            install(g, 8, 8, [](int x, int y) { return x + y == 0 ? (uint8_t)10 : wall_colour; });
        }
        gktest::GraphicsDatBuilder b(713);
        b.set_raw(M11_TK1_AMIGA36_LAYOUT_ITEM, gktest::amiga36_entrance_layout_item());
        graphics = b.build(gktest::ByteOrder::Big);
        driver = gktest::amiga36_driver_file(gktest::amiga36_stepping_tables());
        cat.digests.tk1_amiga36_video_md5 = cat.md5(driver);
        ASSERT_TRUE(cat.install());
    }
    void TearDown() override {
        M11_AssetLoader_Shutdown(&view->asset_loader);
        g_m11_debug_startup_detail = 0;
        g_m11_intro_delay_fast_forward = 0;
        g_m11_phase_duration_expired = 0;
        g_m11_startup_intro_quit_requested = 0;
        M11_Render_Shutdown();
    }
    static inline uint8_t wall_colour = 0;
    void install(int graphic, int w, int h, uint8_t (*colour)(int, int)) {
        Bytes px((size_t)w * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[(size_t)y * w + x] = colour(x, y);
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, graphic, px.data(), w, h), 1);
    }
    int build(M11Tk1Amiga36Entrance *e, const Bytes &g, const Bytes &d) {
        return m11_tk1_amiga36_entrance_receipt_from_files(view.get(), g.data(), g.size(), d.data(), d.size(), e);
    }

    std::unique_ptr<M11GameView> view;
    Bytes graphics, driver;
    gktest::ScopedCatalogueDigests cat;
};

TEST_F(Amiga36Entrance, TheReceiptNeedsTheLayoutItemTheDriverAndTheEditionsPictures) {
    auto e = std::make_unique<M11Tk1Amiga36Entrance>();
    ASSERT_EQ(build(e.get(), graphics, driver), 1);
    EXPECT_EQ(e->view_ready, 1);
    EXPECT_EQ(e->receipt.valid, 1u);
    EXPECT_EQ(e->receipt.driver_ready, 1u);
    EXPECT_EQ(e->receipt.door_frames, 64) << "half the wider door, two pixels a frame";
    EXPECT_EQ(e->corridor[100], 2) << "the ceiling";
    EXPECT_EQ(e->corridor[100 * 224 + 100], 1) << "the floor";

    // A graphics file without the layout item, a driver the catalogue does
    // not know, a door of another size: no receipt, nothing left in it.
    gktest::GraphicsDatBuilder bare(713);
    const Bytes no_layout = bare.build(gktest::ByteOrder::Big);
    Bytes other_driver = driver;
    other_driver[12000] ^= 1;
    EXPECT_EQ(build(e.get(), no_layout, driver), 0);
    EXPECT_EQ(e->view_ready, 0);
    EXPECT_EQ(e->receipt.valid, 0u);
    EXPECT_EQ(build(e.get(), graphics, other_driver), 0);
    EXPECT_EQ(build(e.get(), Bytes(graphics.begin(), graphics.begin() + 100), driver), 0);
    install(3, 127, 161, [](int, int) { return (uint8_t)5; });
    EXPECT_EQ(build(e.get(), graphics, driver), 0);
    EXPECT_EQ(e->receipt.valid, 0u);
}

TEST_F(Amiga36Entrance, EnteringFadesInAndDrawsTheDoorsBackOntoTheCorridor) {
    auto e = std::make_unique<M11Tk1Amiga36Entrance>();
    ASSERT_EQ(build(e.get(), graphics, driver), 1);
    // Fast forward: the headless wait enters by itself.
    gktest::TempDir shots;
    PLAT_setenv("GLIMMERAK_TK1_STARTUP_CAPTURE_DIR", shots.path().c_str(), 1);
    testing::internal::CaptureStderr();
    const int result = m11_play_tk1_amiga36_entrance(view.get(), -1, e.get());
    const std::string err = testing::internal::GetCapturedStderr();
    PLAT_unsetenv("GLIMMERAK_TK1_STARTUP_CAPTURE_DIR");
    ASSERT_EQ(result, 1) << err;
    // The switch, then the doors' sound at frames 1, 21, 41 and 61.
    EXPECT_EQ(view->host_sound_plays, 5u);
    EXPECT_EQ(view->last_host_sound_index, 3);
    // The closed doors, the first, middle and last door frames.
    for (const char *name : {"a36-closed", "a36-door-1", "a36-door-32", "a36-door-64"}) {
        EXPECT_EQ(count_of(err, std::string("TK1 STARTUP PRESENTED CAPTURE: ") + name + " "), 1u) << name << err;
    }
    EXPECT_NE(err.find("glimmerak: startup-source-fade game=tk1 platform=amiga-v36 frames=15 driver=" +
                       std::string(cat.digests.tk1_amiga36_video_md5)),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("glimmerak: startup-input-autoenter game=tk1 phase=entrance "), std::string::npos) << err;
    EXPECT_EQ(count_of(err, "glimmerak: startup-source-frame game=tk1 platform=amiga-v36 phase=entrance-door frame="),
              64u);
    EXPECT_NE(err.find("phase=entrance-door frame=1/64 step-pixels=2 vblanks=2 wait-ms="), std::string::npos)
        << err;
    EXPECT_NE(err.find("phase=entrance-door frame=64/64 step-pixels=2 vblanks=2 wait-ms=0\n"), std::string::npos)
        << err;

    // The last frame on screen: the doors drawn all the way back, the
    // corridor between them, in the entrance's colours.
    Bytes want(320 * 200);
    ASSERT_EQ(tk1_v1_amiga36_entrance_compose(
                  &e->receipt,
                  [](void *user, int32_t g, const uint8_t **px, int32_t *w, int32_t *h) {
                      const M11Picture *p = M11_AssetLoader_Load(static_cast<M11AssetLoader *>(user), g);
                      if (!p) return 0;
                      *px = p->pixels;
                      *w = p->width;
                      *h = p->height;
                      return 1;
                  },
                  &view->asset_loader, e->corridor, sizeof e->corridor, 64, 0, want.data(), want.size()),
              1);
    EXPECT_EQ(std::memcmp(M11_Render_GetFramebuffer(), want.data(), want.size()), 0);
    uint8_t rgb6[768];
    ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(rgb6), 1);
    EXPECT_NE(rgb6[3 * 15], 0) << "faded in, not left black";
}

TEST_F(Amiga36Entrance, AQuitDuringTheFadeOrAReceiptWithoutItsCorridorEndsIt) {
    auto e = std::make_unique<M11Tk1Amiga36Entrance>();
    ASSERT_EQ(build(e.get(), graphics, driver), 1);
    PLAT_Event quit{};
    quit.type = PLAT_EVENT_QUIT;
    PLAT_PushEvent(&quit);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m11_play_tk1_amiga36_entrance(view.get(), -1, e.get()), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("phase=entrance-door"), std::string::npos) << err;
    EXPECT_EQ(g_m11_startup_intro_quit_requested, 1);

    g_m11_startup_intro_quit_requested = 0;
    e->view_ready = 0;
    EXPECT_EQ(m11_play_tk1_amiga36_entrance(view.get(), -1, e.get()), 0);
    EXPECT_EQ(m11_play_tk1_amiga36_entrance(view.get(), -1, nullptr), 0);
}

// Pushes one left click on the entrance's resume button once the entrance
// waits for the player (the hook's stage), as a player's click after the
// doors showed.
struct ResumeClick {
    int pushed = 0;
    static void push(void *user, int32_t stage, uint32_t, M11AudioState *) {
        auto *self = static_cast<ResumeClick *>(user);
        if (self->pushed || stage != M11_ENTRANCE_STAGE_WAITING) return;
        int w = 0, h = 0;
        if (!M11_Render_GetPresentedSize(&w, &h) || w <= 0 || h <= 0) return;
        const double s = (double)h / 200 < (double)w / 320 ? (double)h / 200 : (double)w / 320;
        PLAT_Event e{};
        e.type = PLAT_EVENT_MOUSE_BUTTON_DOWN;
        e.button = PLAT_BUTTON_LEFT;
        e.x = (float)((w - 320 * s) / 2 + 260 * s);
        e.y = (float)((h - 200 * s) / 2 + 85 * s);
        PLAT_PushEvent(&e);
        self->pushed = 1;
    }
};

TEST_F(Amiga36Entrance, ResumeShowsThePressedButtonAndOpensNoDoor) {
    auto e = std::make_unique<M11Tk1Amiga36Entrance>();
    ASSERT_EQ(build(e.get(), graphics, driver), 1);
    g_m11_intro_delay_fast_forward = 0;
    ResumeClick click;
    testing::internal::CaptureStderr();
    const int result = m11_entrance_run_source_transition(view.get(), -1, nullptr, nullptr, e.get(), nullptr,
                                                          ResumeClick::push, &click);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(click.pushed, 1);
    ASSERT_EQ(result, 2) << err;
    EXPECT_EQ(err.find("phase=entrance-door"), std::string::npos) << err;
    EXPECT_EQ(view->host_sound_plays, 1u) << "the switch only";
    EXPECT_EQ(view->last_host_sound_index, 1);
    // The closed doors with the pressed enter button (row 13 of graphic 11).
    const uint8_t *fb = M11_Render_GetFramebuffer();
    EXPECT_EQ(fb[(size_t)e->receipt.enter_pressed.y * 320 + (size_t)e->receipt.enter_pressed.x], 9);
}

}  // namespace
