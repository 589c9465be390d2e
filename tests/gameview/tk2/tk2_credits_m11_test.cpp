// Title C's credits from the start menu in a game view: which credits
// pictures are shown, and that the call answers 1 even when none can be.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "gameview/game_view_m11.h"
#include "gameview/tk2/tk2_credits_m11.h"
#include "support/tk2_graphics_writer.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"

namespace {

// Builds small graphics files in memory and checks how entering the credits changes the view's
// startup state. A Picture value picks the image that graphics() writes, CreditsView loads the
// resulting bytes into a boot profile and hangs that on a view set to the start menu, and the
// tests then call m11_tk2_startup_enter_credits and read startup_credits and credits_countdown.
// The Macintosh cases load no graphics and steer the outcome through the profile's movie mask
// instead.
enum class Picture { none, four_bit, four_bit_short, eight_bit };

std::vector<uint8_t> graphics(Picture picture, bool interface_palette) {
    gktest::Tk2GraphicsWriter g(5, false);
    std::vector<uint8_t> map(16);
    // The map runs 1, 4, 7 up to 46, so each of the 16 pixel values gets a colour index of its
    // own.
    for (int i = 0; i < 16; ++i) map[(size_t)i] = (uint8_t)(i * 3 + 1);
    std::vector<uint8_t> pixels(320 * 200);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (uint8_t)(i % 16);
    switch (picture) {
    case Picture::none: break;
    case Picture::four_bit: g.add_image4(5, 0, 1, 320, 200, pixels, map); break;
    case Picture::four_bit_short:
        // Cutting to 32000 bytes keeps the first 100 rows, so the pixel data still matches the
        // height passed below.
        pixels.resize(320 * 100);
        g.add_image4(5, 0, 1, 320, 100, pixels, map);
        break;
    case Picture::eight_bit: g.add_image8(5, 0, 1, 320, 200, pixels); break;
    }
    if (interface_palette) {
        std::vector<uint8_t> rgb(768);
        // 768 bytes are 256 colours of three components; the cast wraps the product, so i = 37
        // gives 259 and stores 3.
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = (uint8_t)(i * 7);
        g.add_palette256(1, 0, 254, rgb, map);
    }
    return g.bytes();
}

// The view points at the profile member of this same object, so a test can change the profile
// after construction and the view sees it. The holder must stay declared before view, which is
// initialised from it.
struct CreditsView {
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
    Tk2BootProfile profile{};
    CreditsView(int32_t edition, const std::vector<uint8_t> *file) {
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        view->started = 1;
        view->kind = M11_GAME_KIND_TK2;
        view->tk2.edition = edition;
        profile.edition = edition;
        if (file) {
            profile.graphics_owner = tk2_v1_boot_graphics_load_from_buffer(file->data(), file->size());
            // A failed load leaves profile.graphics null, which the picture table asserts against
            // before it enters the credits.
            if (profile.graphics_owner) profile.graphics = &profile.graphics_owner->loader;
        }
        view->tk2.boot_profile = &profile;
        view->tk2.start_menu = 1;
        view->tk2.startup_screens_active = 1;
    }
    ~CreditsView() {
        // The profile is detached before the shutdown, and its graphics are freed only after that,
        // so the shutdown cannot reach them through the view.
        view->tk2.boot_profile = nullptr;
        M11_GameView_Shutdown(view);
        tk2_v1_boot_graphics_free(profile.graphics_owner);
    }
};

TEST(Tk2Credits, PicturesThatShowAndPicturesThatDoNot) {
    // The two 8-bit rows differ only in the palette. The half-height row has the palette, so a
    // missing one cannot be why it is not shown.
    struct Case {
        const char *name;
        Picture picture;
        bool interface_palette;
        bool with_graphics;
        int shown;
    } cases[] = {
        {"4-bit with its 16 colours", Picture::four_bit, false, true, 1},
        {"8-bit with the interface palette", Picture::eight_bit, true, true, 1},
        {"8-bit without a palette to colour it", Picture::eight_bit, false, true, 0},
        {"4-bit of half the screen", Picture::four_bit_short, true, true, 0},
        {"no credits picture", Picture::none, true, true, 0},
        {"no graphics at all", Picture::none, false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = graphics(c.picture, c.interface_palette);
        CreditsView v(0, c.with_graphics ? &file : nullptr);
        if (c.with_graphics) ASSERT_NE(v.profile.graphics, nullptr);
        EXPECT_EQ(m11_tk2_startup_enter_credits(v.view), 1);
        EXPECT_EQ(v.view->tk2.startup_credits, c.shown);
        EXPECT_EQ(v.view->tk2.credits_countdown, c.shown ? M11_TK2_CREDITS_IDLE_STEPS : 0);
    }
}

// Shown credits last their idle steps, then the start menu is back.
TEST(Tk2Credits, CountDownOnTheIdleTick) {
    const std::vector<uint8_t> file = graphics(Picture::four_bit, false);
    CreditsView v(0, &file);
    ASSERT_EQ(m11_tk2_startup_enter_credits(v.view), 1);
    // The loop makes one tick fewer than the full count, leaving the countdown at 1 with the
    // credits still up; the single tick after it ends them.
    for (int step = 1; step < M11_TK2_CREDITS_IDLE_STEPS; ++step) M11_GameView_AdvanceIdleTick(v.view);
    EXPECT_EQ(v.view->tk2.startup_credits, 1);
    EXPECT_EQ(v.view->tk2.credits_countdown, 1);
    M11_GameView_AdvanceIdleTick(v.view);
    EXPECT_EQ(v.view->tk2.startup_credits, 0);
}

TEST(Tk2Credits, MacintoshCreditsMovieAndNoProfile) {
    CreditsView mac(M11_TK2_EDITION_MACINTOSH, nullptr);
    // With the movie's bit set the credits count as shown although no graphics are loaded, and the
    // countdown stays 0, unlike for a picture.
    mac.profile.movie_data_mask = 1u << M11_TK2_MAC_CREDITS_MOVIE;
    EXPECT_EQ(m11_tk2_startup_enter_credits(mac.view), 1);
    EXPECT_EQ(mac.view->tk2.startup_credits, 1);
    EXPECT_EQ(mac.view->tk2.credits_countdown, 0);
    EXPECT_EQ(mac.view->tk2.mac_movie_rejected, 1);
    // Without the movie the Macintosh edition falls back to the picture,
    // which it does not have here.
    CreditsView bare(M11_TK2_EDITION_MACINTOSH, nullptr);
    EXPECT_EQ(m11_tk2_startup_enter_credits(bare.view), 1);
    EXPECT_EQ(bare.view->tk2.startup_credits, 0);

    // Only a missing profile or view makes the call answer 0; credits that merely cannot be shown
    // still answer 1.
    bare.view->tk2.boot_profile = nullptr;
    EXPECT_EQ(m11_tk2_startup_enter_credits(bare.view), 0);
    EXPECT_EQ(m11_tk2_startup_enter_credits(nullptr), 0);
}

}  // namespace
