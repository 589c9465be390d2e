// Title C's start-up screens in a game view over the synthetic edition's
// graphics: the credits and the menu screens of each edition at any
// framebuffer size with their colours, a credits colour record out of
// place, the start menu only with exactly one menu image, the DOS intro
// through its presenter, and the compositor calling them in its order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "support/owned_game_view.h"
#include "shared/video/render_m11.h"
#include "support/tk2_graphics_writer.h"
#include "support/quicktime_writer.h"
#include "support/tk2_mve_writer.h"
#include "tk2/startup/tk2_v1_quicktime.h"
#include "gameview/compositor/tk2/tk2_startup_screens_m11.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/view/tk2_v1_interface_tables.h"

namespace {

// The synthetic edition's start-up pictures, as its builder lays them out.
uint8_t menu_value(int x, int y) {
    // Built at the first call and kept, since the tests ask for it pixel by pixel.
    static const std::vector<uint8_t> picture = gktest::tk2_start_menu_picture();
    return picture[(size_t)(y * 320 + x)];
}
// Blocks of 16 x 10 pixels with the value (column ^ row) % 16, except for the first two pixels,
// which are 15. At (319, 0) the value is 19 % 16 = 3.
uint8_t credits_value(int x, int y) {
    return (x < 2 && y == 0) ? 15 : (uint8_t)(((x / 16) ^ (y / 10)) % 16);
}
// Their colour maps; the version 4 files (FM Towns, Amiga) put colour i in
// slot i.
uint8_t menu_slot(int v, bool v4) { return v4 ? (uint8_t)v : (uint8_t)(64 + v); }
// The steps of 2 keep these slots apart from a plain offset: colour 3 goes to slot 38 here and to
// slot 67 in the menu's map.
uint8_t credits_slot(int v, bool v4) { return v4 ? (uint8_t)v : (uint8_t)(32 + 2 * v); }
// The 16-colour records: entry i is (i, 16 i + shift, 255 - 16 i, 48 i + shift).
void record_colour(int i, int shift, uint8_t rgb[3]) {
    // With shift 12, colour 15 is red 252, green 15 and blue (720 + 12) & 0xFF = 220; the mask is
    // needed because blue passes 255 from colour 6 on.
    rgb[0] = (uint8_t)(i * 16 + shift);
    rgb[1] = (uint8_t)(255 - i * 16);
    rgb[2] = (uint8_t)((i * 48 + shift) & 0xFF);
}

// A game view running title C (kind 7) in its start-up over a graphics
// file, without a launch.
struct StartupView {
    // The view and the boot profile live together here because the view holds a pointer to the
    // profile; for the same reason this object must not be copied or moved.
    gktest::OwnedGameView view;
    Tk2BootProfile profile{};
    StartupView(int32_t edition, const std::vector<uint8_t> &graphics) {
        tk2_v1_boot_profile_init(&profile);
        profile.edition = edition;
        // The loader belongs to graphics_owner, and profile.graphics just points into it. If the
        // load fails, that pointer stays null.
        profile.graphics_owner = tk2_v1_boot_graphics_load_from_buffer(graphics.data(), graphics.size());
        if (profile.graphics_owner) profile.graphics = &profile.graphics_owner->loader;
        view->started = 1;
        view->kind = M11_GAME_KIND_TK2;
        view->tk2.edition = edition;
        view->tk2.boot_profile = &profile;
        // The view counts as being in its start-up although no launch ran; which screen is due is
        // left to the flags that each test sets.
        view->tk2.startup_screens_active = 1;
    }
    ~StartupView() {
        // The order matters: the screens end while the profile is still attached, then the view
        // lets go of it, and last the profile's own data is freed.
        m11_tk2_end_startup_screens(view.get());
        view->tk2.boot_profile = nullptr;
        tk2_v1_boot_cleanup(&profile);
    }
    M11GameView *get() { return view.get(); }
};

using Presenter = int (*)(M11GameView *, uint8_t *, int32_t, int32_t);

// Each presenter is called directly, without the compositor, and both results are checked: the
// slot number of each pixel and the colour installed for each slot.
TEST(Tk2StartupScreens, FullScreenPicturesOfEachEditionAtAnySize) {
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    struct Case {
        const char *name;
        const std::vector<uint8_t> *graphics;
        int edition;
        Presenter present;
        // credits also tells which picture, colour map and record to expect; flag_menu raises the
        // flag that the FM Towns menu screen needs.
        bool credits, flag_menu;
        int width, height;
        bool eight_bit;  // the colour record's components kept whole
    } cases[] = {
        {"DOS credits", &f.dos_graphics, 0, m11_draw_tk2_startup_credits, true, false, 320, 200, false},
        {"FM Towns credits doubled", &f.towns_graphics, 3, m11_draw_tk2_startup_credits, true, false, 640,
         400, true},
        {"Amiga credits halved", &f.amiga_graphics, 6, m11_draw_tk2_startup_credits, true, false, 160, 100,
         true},
        {"Amiga start menu", &f.amiga_graphics, 6, m11_tk2_present_amiga_startup_menu, false, false, 320, 200,
         true},
        {"Amiga start menu doubled", &f.amiga_graphics, 6, m11_tk2_present_amiga_startup_menu, false, false,
         640, 400, true},
        {"FM Towns menu screen", &f.towns_graphics, 3, m11_tk2_present_fmtowns_wendm_menu, false, true, 320,
         200, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StartupView v(c.edition, *c.graphics);
        // Stops here if the graphics did not load, as otherwise the presenter's refusal would look
        // like a fault in drawing.
        ASSERT_NE(v.profile.graphics, nullptr);
        v.get()->tk2.startup_credits = c.credits ? 1 : 0;
        v.get()->tk2.screens.edition_menu = c.flag_menu ? 1 : 0;
        // 0xEE is not among the slots expected here, so a pixel that was never written is caught.
        std::vector<uint8_t> fb((size_t)c.width * (size_t)c.height, 0xEE);
        ASSERT_EQ(c.present(v.get(), fb.data(), c.width, c.height), 1);
        // Within this table edition 0 is the one whose pictures go through a real colour map; for
        // 3 and 6 the value and the slot are the same number.
        const bool v4 = c.edition != 0;
        for (int i = 0; i < c.height; ++i) {
            for (int j = 0; j < c.width; ++j) {
                // Nearest neighbour, rounded down: at width 160 column 159 comes from 318, and at
                // width 640 columns 638 and 639 both come from 319.
                const int sx = j * 320 / c.width, sy = i * 200 / c.height;
                const int value = c.credits ? credits_value(sx, sy) : menu_value(sx, sy);
                const uint8_t want = c.credits ? credits_slot(value, v4) : menu_slot(value, v4);
                ASSERT_EQ(fb[(size_t)i * (size_t)c.width + (size_t)j], want) << j << "," << i;
            }
        }
        for (int colour = 0; colour < 16; ++colour) {
            uint8_t want[3], got[3];
            // The credits record was built with shift 12 and the menu record with 8, so installing
            // the wrong one of the two changes red and blue.
            record_colour(colour, c.credits ? 12 : 8, want);
            const int slot = c.credits ? credits_slot(colour, v4) : menu_slot(colour, v4);
            m11_render_palette_color((uint8_t)slot, got);
            for (int k = 0; k < 3; ++k) {
                if (c.eight_bit) {
                    EXPECT_EQ(got[k], want[k]) << "colour " << colour;
                } else {
                    // This edition's colours go through 6 bits, which lose the low two, so just
                    // the upper six are compared: 239 and 236 both count as 59.
                    EXPECT_EQ(got[k] >> 2, want[k] >> 2) << "colour " << colour;
                }
            }
        }
    }
}

// What keeps each presenter from drawing: the frame stays as it was.
TEST(Tk2StartupScreens, NothingDrawnWithoutItsFlagEditionOrColours) {
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    // A credits record whose third entry carries index 5.
    std::vector<uint8_t> pixels(320 * 200);
    // The picture and its map are well formed, so the record alone can be the cause of the
    // refusal.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (uint8_t)(i % 16);
    std::vector<uint8_t> map(16), record;
    for (int i = 0; i < 16; ++i) {
        map[(size_t)i] = (uint8_t)(16 + i);
        record.insert(record.end(), {(uint8_t)(i == 2 ? 5 : i), 10, 20, 30});
    }
    // The picture is stored as entry 5, 0, 1 and the record under {5, 0, 9, 1}, within one
    // graphics file of the test's own.
    gktest::Tk2GraphicsWriter out_of_place(5, false);
    out_of_place.add_image4(5, 0, 1, 320, 200, pixels, map);
    out_of_place.add({5, 0, 9, 1}, record);
    // The table below keeps the address of these bytes, so they have to stay alive until the loop
    // is done.
    const std::vector<uint8_t> bad_credits = out_of_place.bytes();
    struct Case {
        const char *name;
        const std::vector<uint8_t> *graphics;
        int edition;
        Presenter present;
        bool credits, flag_menu;
    } cases[] = {
        {"credits record with an entry out of place", &bad_credits, 0, m11_draw_tk2_startup_credits, true,
         false},
        {"credits not flagged", &f.dos_graphics, 0, m11_draw_tk2_startup_credits, false, false},
        {"Amiga menu on the FM Towns edition", &f.towns_graphics, 3, m11_tk2_present_amiga_startup_menu, false,
         false},
        {"Amiga menu from a PC picture", &f.dos_graphics, 6, m11_tk2_present_amiga_startup_menu, false, false},
        {"FM Towns menu screen not up", &f.towns_graphics, 3, m11_tk2_present_fmtowns_wendm_menu, false,
         false},
        {"FM Towns title without its stream", &f.towns_graphics, 3, m11_tk2_present_fmtowns_title, false,
         false},
        {"start menu without the menu's library", &f.dos_graphics, 0,
         [](M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
             // The start menu takes three more arguments than the other presenters. This lambda
             // captures nothing, so it converts to the plain function pointer of the table.
             return m11_draw_tk2_startup_menu(view, fb, w, h, nullptr, nullptr, nullptr);
         },
         false, false},
        {"DOS intro not playing", &f.dos_graphics, 0, m11_tk2_present_dos_intro, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StartupView v(c.edition, *c.graphics);
        v.get()->tk2.startup_credits = c.credits ? 1 : 0;
        v.get()->tk2.screens.edition_menu = c.flag_menu ? 1 : 0;
        std::vector<uint8_t> fb(320 * 200, 0xEE);
        // A presenter that has nothing to show returns 0 and leaves the frame alone.
        EXPECT_EQ(c.present(v.get(), fb.data(), 320, 200), 0);
        EXPECT_EQ(fb, std::vector<uint8_t>(320 * 200, 0xEE));
    }
}

// The DOS intro in instant mode: each frame drawn shows the movie's next
// frame; paused, the same frame stays and the movie waits; after its last
// frame the intro finishes, the presenter closes and the menu is due.
TEST(Tk2StartupScreens, DosIntroPlaysPausesAndFinishes) {
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    StartupView v(0, f.dos_graphics);
    // The owner below points into these bytes, so the vector must neither change nor go away while
    // the intro plays.
    std::vector<uint8_t> movie = gktest::mve_test_movie(3);
    Tk2DosIntroOwner owner{movie.data(), movie.size(), 3, 1};
    v.profile.dos_intro = &owner;
    M11GameView *view = v.get();
    // Puts the intro in instant mode, so the frames follow the number of draws and not the clock.
    view->tk2.boot_probe_mode = 1;
    ASSERT_EQ(m11_tk2_begin_startup_screens(view), 1);
    ASSERT_EQ(view->tk2.screens.dos.state.active, 1);
    ASSERT_NE(view->tk2.screens.dos.presenter, nullptr);

    std::vector<uint8_t> fb(320 * 200);
    auto draw = [&] {
        // The frame is soiled before each draw, so equal pictures mean that the frame was painted
        // again in full.
        std::fill(fb.begin(), fb.end(), 0xEE);
        return m11_tk2_present_dos_intro(view, fb.data(), 320, 200);
    };
    ASSERT_EQ(draw(), 1);
    EXPECT_EQ(view->tk2.screens.dos.index, 0);
    const std::vector<uint8_t> first = fb;
    // 64000 is 320 * 200: at the picture's own size the frame is the presenter's pixels byte for
    // byte.
    EXPECT_EQ(std::vector<uint8_t>(view->tk2.screens.dos.pixels, view->tk2.screens.dos.pixels + 64000), first);
    view->pause_reasons = 1;
    // Several draws in a row, since an intro that advanced just once during the pause would
    // already differ.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(draw(), 1);
        EXPECT_EQ(fb, first);
    }
    view->pause_reasons = 0;
    ASSERT_EQ(draw(), 1);
    EXPECT_EQ(view->tk2.screens.dos.index, 1);
    ASSERT_EQ(draw(), 1);
    EXPECT_EQ(view->tk2.screens.dos.index, 2);
    // Three frames were shown, so the fourth draw made without a pause finds no further frame and
    // ends the intro.
    EXPECT_EQ(draw(), 0);
    EXPECT_EQ(view->tk2.screens.dos.state.finished, 1);
    EXPECT_EQ(view->tk2.screens.dos.state.active, 0);
    EXPECT_EQ(view->tk2.screens.dos.presenter, nullptr);
    // A draw after the end finds no presenter and must go on returning 0.
    EXPECT_EQ(draw(), 0);
    // The owner is a local that is destroyed before the StartupView, whose cleanup would otherwise
    // find a pointer to an object that is gone.
    v.profile.dos_intro = nullptr;
}

// The Macintosh intro: its first frame shown once as it is, then a frame
// a call in instant mode; at the end the decoder closes, nothing is drawn
// and the view's movie flags follow. A missing movie is rejected.
TEST(Tk2StartupScreens, MacintoshMoviePlaysToItsEnd) {
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    gktest::QtMovieSpec spec;
    gktest::CinepakEncoder encoder;
    // Kept next to the encoded frames, because the decoded RGB picture is compared with them
    // below.
    std::vector<gktest::RgbPicture> pictures;
    for (uint32_t i = 0; i < 3; ++i) {
        pictures.push_back(gktest::cinepak_picture(i + 1, false, 7));
        spec.frames.push_back(encoder.encode(pictures.back()));
        ASSERT_FALSE(spec.frames.back().empty());
    }
    spec.sound = std::string(2400, '\x80');  // 800 samples a frame
    const gktest::QtMacMovie movie = gktest::quicktime_movie(spec);

    StartupView v(M11_TK2_EDITION_MACINTOSH, f.mac_graphics);
    M11GameView *view = v.get();
    // The profile holds no movie yet, so binding index 0 fails, marks the movie as rejected and
    // leaves it inactive.
    EXPECT_EQ(m11_tk2_bind_mac_movie_index(view, 0, 0), 0);
    EXPECT_EQ(view->tk2.mac_movie_rejected, 1);
    EXPECT_EQ(view->tk2.mac_movie_active, 0);

    // Bit 0 says that movie 0 is present; its view is filled in by the next call.
    v.profile.movie_data_mask = 1;
    // Success is 0 here, unlike the start-up functions around it, which return 1. The view is
    // built over the two forks of the movie above, so that has to outlive it.
    ASSERT_EQ(tk2_v1_mac_movie_view_build((const uint8_t *)movie.data_fork.data(), movie.data_fork.size(),
                                          (const uint8_t *)movie.moov.data(), movie.moov.size(),
                                          &v.profile.movie_views[0]),
              0);
    view->tk2.boot_probe_mode = 1;
    ASSERT_EQ(m11_tk2_begin_startup_screens(view), 1);
    ASSERT_EQ(view->tk2.mac_movie_active, 1);
    // The movie has its own RGB picture beside the indexed frame, so both are checked in the loop.
    ASSERT_NE(view->tk2.mac_movie_rgb, nullptr);

    std::vector<uint8_t> fb(320 * 200);
    std::vector<std::vector<uint8_t>> shown;
    for (int call = 0; call < 3; ++call) {
        SCOPED_TRACE(call);
        std::fill(fb.begin(), fb.end(), 0xEE);
        ASSERT_EQ(m11_tk2_present_mac_movie(view, fb.data(), 320, 200), 1);
        // The RGB picture the window shows is the frame just decoded.
        EXPECT_EQ(std::vector<uint8_t>(view->tk2.mac_movie_rgb, view->tk2.mac_movie_rgb + 320 * 200 * 3),
                  pictures[(size_t)call]);
        // The indexed frames are kept so that neighbouring ones can be compared: this shows that
        // the frame buffer moves on as well, not just the RGB picture.
        shown.push_back(fb);
    }
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);
    std::fill(fb.begin(), fb.end(), 0xEE);
    // The third call showed the last frame; the fourth ends the movie and must leave the 0xEE
    // frame as it is.
    EXPECT_EQ(m11_tk2_present_mac_movie(view, fb.data(), 320, 200), 0);
    EXPECT_EQ(fb, std::vector<uint8_t>(320 * 200, 0xEE));
    EXPECT_EQ(view->tk2.mac_movie_active, 0);
    EXPECT_EQ(view->tk2.mac_movie_complete, 1);
    // The RGB pointer is cleared with the decoder, so nothing can go on showing the last picture
    // after the end.
    EXPECT_EQ(view->tk2.mac_movie_rgb, nullptr);
    EXPECT_EQ(view->tk2.screens.mac.decoder, nullptr);
}

// Every frame the compositor builds puts the title's palette in place
// first: a paused intro's frame, drawn again, comes with its own colours.
TEST(Tk2StartupScreens, PausedIntroKeepsItsColoursInTheComposedFrame) {
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    StartupView v(0, f.dos_graphics);
    std::vector<uint8_t> movie = gktest::mve_test_movie(3);
    Tk2DosIntroOwner owner{movie.data(), movie.size(), 3, 1};
    v.profile.dos_intro = &owner;
    M11GameView *view = v.get();
    view->tk2.boot_probe_mode = 1;
    ASSERT_EQ(m11_tk2_begin_startup_screens(view), 1);
    std::vector<uint8_t> fb(320 * 200);
    // The whole compositor runs here, not just the intro's presenter, because it is the compositor
    // that sets the title's palette at the start of a frame.
    M11_GameView_Draw(view, fb.data(), 320, 200);
    const std::vector<uint8_t> first = fb;
    view->pause_reasons = 1;
    std::fill(fb.begin(), fb.end(), 0xEE);
    M11_GameView_Draw(view, fb.data(), 320, 200);
    EXPECT_EQ(fb, first);
    // The 768 components are counted into one number, so a wrong palette gives one failure and not
    // hundreds.
    int differing = 0;
    for (int i = 0; i < 256; ++i) {
        uint8_t rgb[3];
        m11_render_palette_color((uint8_t)i, rgb);
        // The intro's palette has 6-bit components and the renderer gives 8-bit ones, so the low
        // two bits are dropped before comparing.
        for (int k = 0; k < 3; ++k) differing += (rgb[k] >> 2) != view->tk2.screens.dos.palette[i * 3 + k];
    }
    EXPECT_EQ(differing, 0);
    // The intro is still running, so it is ended by hand while its movie and owner exist: both are
    // destroyed before the StartupView. Its destructor ends the screens again, which must do no
    // harm.
    m11_tk2_end_startup_screens(view);
    v.profile.dos_intro = nullptr;
}

// A DOS intro that is not a movie leaves the start-up black, with nothing
// waiting for it.
TEST(Tk2StartupScreens, DosIntroThatCannotPlay) {
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    StartupView v(0, f.dos_graphics);
    // 4096 bytes of one repeated value are enough data to try to open, but they hold no movie.
    std::vector<uint8_t> junk(4096, 0x5A);
    Tk2DosIntroOwner owner{junk.data(), junk.size(), 3, 1};
    v.profile.dos_intro = &owner;
    // The start-up itself still begins and returns 1; the intro's failure is recorded in its state
    // alone.
    ASSERT_EQ(m11_tk2_begin_startup_screens(v.get()), 1);
    EXPECT_EQ(v.get()->tk2.screens.dos.state.active, 0);
    EXPECT_EQ(v.get()->tk2.screens.dos.state.failed, 1);
    // No half-opened presenter may be left behind, as a later draw could take it for a playing
    // intro.
    EXPECT_EQ(v.get()->tk2.screens.dos.presenter, nullptr);
    v.profile.dos_intro = nullptr;
}

// The compositor's order while the start-up runs: a playing DOS intro, a
// failed one that keeps the frame black, the credits, the edition's menu
// screen, and the start menu (not available here: black).
TEST(Tk2StartupScreens, CompositorShowsTheScreenItsOrderPicks) {
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    // One good movie serves all the cases; each round opens it anew through an owner of its own.
    std::vector<uint8_t> movie = gktest::mve_test_movie(3);
    enum Shows { kIntro, kCredits, kMenuScreen, kBlack };
    struct Case {
        const char *name;
        const std::vector<uint8_t> *graphics;
        int edition;
        // Several flags are raised at once in some cases, so that the order, and not just a single
        // flag, decides what is shown.
        bool intro, intro_fails, credits, edition_menu;
        Shows shows;
    } cases[] = {
        {"the DOS intro before the credits", &f.dos_graphics, 0, true, false, true, false, kIntro},
        {"a failed intro keeps the frame black", &f.dos_graphics, 0, true, true, true, false, kBlack},
        {"the credits", &f.dos_graphics, 0, false, false, true, false, kCredits},
        {"the Amiga start menu", &f.amiga_graphics, 6, false, false, false, true, kMenuScreen},
        {"the credits before the Amiga start menu", &f.amiga_graphics, 6, false, false, true, true, kCredits},
        {"the FM Towns menu screen", &f.towns_graphics, 3, false, false, false, true, kMenuScreen},
        {"the start menu, without its library", &f.amiga_graphics, 6, false, false, false, false, kBlack},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StartupView v(c.edition, *c.graphics);
        M11GameView *view = v.get();
        std::vector<uint8_t> junk(64, 0x5A);
        // A failing intro gets 64 bytes that are no movie, so it fails when the screens begin,
        // before the first draw.
        Tk2DosIntroOwner owner{c.intro_fails ? junk.data() : movie.data(),
                               c.intro_fails ? junk.size() : movie.size(), 3, 1};
        // Without an intro the pointer stays null, and the compositor goes straight to the credits
        // or to a menu.
        if (c.intro) v.profile.dos_intro = &owner;
        view->tk2.boot_probe_mode = 1;
        ASSERT_EQ(m11_tk2_begin_startup_screens(view), 1);
        // Set after the begin call, so that the draw below sees the values of the case whatever
        // beginning did to them.
        view->tk2.startup_credits = c.credits ? 1 : 0;
        view->tk2.screens.edition_menu = c.edition_menu ? 1 : 0;
        std::vector<uint8_t> fb(320 * 200, 0xEE);
        M11_GameView_Draw(view, fb.data(), 320, 200);
        const bool v4 = c.edition != 0;
        switch (c.shows) {
        case kIntro:
            EXPECT_EQ(std::vector<uint8_t>(view->tk2.screens.dos.pixels, view->tk2.screens.dos.pixels + 64000), fb);
            break;
        // Pixel 319 lies outside the two special pixels at the start of the row: its credits value
        // is 3, in slot 38 for the DOS file and in slot 3 for the Amiga one.
        case kCredits: EXPECT_EQ(fb[319], credits_slot(credits_value(319, 0), v4)); break;
        case kMenuScreen: EXPECT_EQ(fb[319], menu_slot(menu_value(319, 0), v4)); break;
        // The frame started as 0xEE, so black means that the compositor cleared it and nothing
        // drew on it afterwards.
        case kBlack: EXPECT_EQ(fb, std::vector<uint8_t>(320 * 200, 0)); break;
        }
        // As the movie may still be playing, it is ended before this round's owner and junk bytes
        // are destroyed.
        m11_tk2_end_startup_screens(view);
        v.profile.dos_intro = nullptr;
    }
}

// ---------------------------------------------------------------------------
// The start menu through a feed of the test's own: its commands, its
// receipts and what it was told.

enum Op { kImage, kFill, kOutline, kText };
// A command together with the callback it has to go through, as the menu's library would call it.
struct FeedCommand {
    Op op;
    M11Tk2StartupCommand command;
};
struct Feed {
    std::vector<FeedCommand> commands;
    // Added to the number of commands in the capture alone; any value but 0 makes the capture
    // disagree with the model.
    int32_t capture_count_offset = 0;
    // Filled in by the test with the values of the real menu entry; with the zeros the entry would
    // not match its receipt.
    uint32_t menu_proof = 0, menu_length = 0;
    // The -1s can be told from a noted count of 0.
    int notes = 0, noted_title = -1, noted_menu = -1;
};
// The hooks are registered with a null user pointer, so the callbacks find their feed here. It
// must be set before the menu is drawn.
Feed *g_feed = nullptr;

int feed_frame(void *, M11GameView *, M11Tk2StartMenuModel *model, M11Tk2StartMenuOwnership *ownership,
               M11Tk2StartMenuCapture *capture) {
    // The model, the ownership and the capture carry the same count and the same two marks, and
    // the menu is shown when they agree. The title's proof stays 0, as title images are skipped.
    const int32_t n = (int32_t)g_feed->commands.size();
    *model = {1, n, 0xC0DE, 0x1A40};
    *ownership = {1, n, 0xC0DE, 0x1A40, {0, 0, 0, g_feed->menu_proof, g_feed->menu_length}};
    *capture = {1, n + g_feed->capture_count_offset, 0xC0DE, 0x1A40, 0};
    return 1;
}
int feed_execute(void *, M11GameView *, const M11Tk2StartMenuModel *, const M11Tk2StartMenuCallbacks *cb,
                 void *context) {
    for (const FeedCommand &c : g_feed->commands) {
        // Chooses the callback by the kind of drawing. Its result is dropped, so a refused command
        // does not stop the ones after it.
        int (*call)(void *, const M11Tk2StartupCommand *) =
            c.op == kImage ? cb->image : c.op == kFill ? cb->fill : c.op == kOutline ? cb->outline : cb->text;
        call(context, &c.command);
    }
    return 1;
}
// Counts the reports and keeps the last one, so the test can tell one report from several or from
// none.
void feed_note(void *, int32_t title, int32_t menu) {
    ++g_feed->notes;
    g_feed->noted_title = title;
    g_feed->noted_menu = menu;
}

// The commands come from the test's feed, but the menu image is read from the synthetic DOS
// graphics, so its proof has to be the real one.
TEST(Tk2StartupScreens, StartMenuShownOnlyWithExactlyOneMenuImage) {
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    const M11Tk2StartupCommand menu_image = {M11_TK2_IMAGE_MENU, 5, 0, 1, 0, 0, 0, 0, -1, nullptr};
    const M11Tk2StartupCommand title_image = {M11_TK2_IMAGE_TITLE, 5, 0, 1, 0, 0, 0, 0, -1, nullptr};
    // The label starts inside the box below, which spans 90 to 229 across and 110 to 139 down.
    const M11Tk2StartupCommand label = {5, 0, 0, 0, 100, 120, 0, 0, -1, "NEW GAME"};
    const M11Tk2StartupCommand box = {4, 0, 0, 0, 90, 110, 140, 30, -1, nullptr};
    struct Case {
        const char *name;
        std::vector<FeedCommand> commands;
        int32_t capture_count_offset;
        int shown;
    } cases[] = {
        {"one menu image, a box and a label",
         {{kImage, menu_image}, {kFill, box}, {kOutline, box}, {kText, label}}, 0, 1},
        {"a title image is passed over", {{kImage, title_image}, {kImage, menu_image}}, 0, 1},
        {"two menu images", {{kImage, menu_image}, {kImage, menu_image}}, 0, 0},
        {"no menu image", {{kFill, box}, {kText, label}}, 0, 0},
        {"the capture counts another list", {{kImage, menu_image}}, 1, 0},
    };
    // Each round has its own view and feed, so the notes and the digest start from nothing.
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        StartupView v(0, f.dos_graphics);
        Feed feed;
        feed.commands = c.commands;
        feed.capture_count_offset = c.capture_count_offset;
        // Takes the proof of entry 5, 0, 1, the one that menu_image names, with the menu's seed.
        // The receipt then matches, and a refusal must come from the list or the capture.
        ASSERT_EQ(tk2_v1_boot_gdat_raw_asset_proof(&v.profile, 5, 0, 1, M11_TK2_MENU_PROOF_SEED,
                                                   &feed.menu_proof, &feed.menu_length),
                  1);
        g_feed = &feed;
        const M11Tk2StartMenuFeed hooks = {nullptr, feed_frame, feed_execute, feed_note};
        // The feed is registered for the whole process, not for this view, so it has to be in
        // place before the draw.
        m11_tk2_set_start_menu_feed(&hooks);
        std::vector<uint8_t> fb(320 * 200, 0);
        M11Tk2StartMenuCapture capture{};
        EXPECT_EQ(m11_draw_tk2_startup_menu(v.get(), fb.data(), 320, 200, nullptr, nullptr, &capture), c.shown);
        // The counts are reported once when the menu is shown and not at all when it is refused.
        EXPECT_EQ(feed.notes, c.shown);
        if (c.shown) {
            // Title images are passed over and not counted, so 0 is noted even when the list holds
            // one.
            EXPECT_EQ(feed.noted_title, 0);
            EXPECT_EQ(feed.noted_menu, 1);
            EXPECT_NE(capture.framebuffer_digest, 0u);
            // A menu image keeps its own values (only title images go
            // through the interface palette's map).
            EXPECT_EQ(fb[319], credits_value(319, 0));
        } else {
            // The capture was zeroed before the call, and a refused menu must not leave a digest
            // that describes a frame nobody was shown.
            EXPECT_EQ(capture.framebuffer_digest, 0u);
        }
        // The hooks and the feed are local to this round, so both are taken back before they go
        // out of scope.
        m11_tk2_set_start_menu_feed(nullptr);
        g_feed = nullptr;
    }
}

}  // namespace
