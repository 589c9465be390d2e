// The Amiga floppy editions' title and entrance as the host plays them,
// over pictures of our own: the palette presents and fades, the title zoom
// from a receipt built of checked parts, the entrance transition the Amiga
// way (door frames in the receipt's colours) and what refuses it, and the
// launch's refusal of a view whose graphics are not the edition's file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/amiga_startup_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "support/catalogue_digests.h"
#include "host/entrance_transition_m11.h"
#include "support/graphics_test_files.h"
#include "host/launch_handoff_m11.h"
#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"
#include "support/startup_program_builders.h"
#include "host/swoosh_player_m11.h"
#include "support/test_support.h"
#include "host/title_players_m11.h"
#include "host/tk1_launch_ops_m11.h"

namespace {

using gktest::count_of;
using Bytes = std::vector<uint8_t>;

// No picture installed in SetUp uses colour 6 (they use 9, 2 and 3), so a 6 on screen can only
// have come from draw_base.
constexpr uint8_t k_base_colour = 6;

// Set as the launch's draw service, this fills the whole frame with one colour in place of the
// dungeon view, so a test can tell the view behind the doors from the doors themselves.
void draw_base(M11GameView *, uint8_t *fb, int width, int height) {
    std::memset(fb, k_base_colour, (size_t)width * (size_t)height);
}

// Reads back the palette on screen as 256 entries of three 6-bit components. Colour c has its red
// at 3 * c, its green at 3 * c + 1 and its blue at 3 * c + 2, which is how the tests index the
// result.
Bytes installed_palette() {
    Bytes rgb6(768);
    M11_Render_CopyIndexedPaletteRgb6(rgb6.data());
    return rgb6;
}

// Holds a running view with small one-colour pictures, the launch services and an entrance receipt
// that the transition accepts. A test changes one of these, plays the real host code and then
// reads the framebuffer, the palette, the sound counter and the lines on stderr.
class AmigaStartup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(M11_Render_InitWithWindowMode(320, 200, 4, 0), 0);
        g_m11_phase_duration_ms = -1;
        g_m11_phase_duration_expired = 0;
        g_m11_intro_delay_fast_forward = 1;
        g_m11_startup_intro_quit_requested = 0;
        g_m11_debug_startup_detail = 1;
        // This flag is global and adds a fade to the title zoom (5 instead of 4), so a value left
        // by an earlier test would change the counts.
        g_m11_tk1_amiga_swsh_palette_valid = 0;
        view = std::make_unique<M11GameView>();
        view->started = 1;
        view->kind = M11_GAME_KIND_TK1;
        ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view->asset_loader, "amiga floppy test"), 1);
        view->asset_loader_bound = 1;
        install(4, 320, 200, 9);
        install(2, 128, 161, 2);
        install(3, 128, 161, 3);
        services.draw = draw_base;
        m11_launch_set_services(&services);
        // Makes a grey ramp of 12-bit colours: entry 1 is 0x111 and entry 15 is 0xFFF. After the
        // entrance these must read back as 4 and 63 in six bits.
        for (int i = 0; i < 16; ++i) amiga.palette[i] = (uint16_t)(i * 0x111);
        amiga.valid = 1;
        // The transition takes exactly 31 steps; EntranceRefusesAReceiptItCannotPlay shows 30 and
        // 32 being refused.
        amiga.door_steps = 31;
        amiga.door_step_pixels = 8;
        amiga.credits_allowed = 1;
        amiga.hold_blanks = 20;
        media.valid = 1;
    }
    void TearDown() override {
        // The services are withdrawn first, while the fixture's struct they point to still exists.
        // The loader is shut down before the view that contains it is destroyed, and the globals
        // go back to 0 for the next test.
        m11_launch_set_services(nullptr);
        M11_AssetLoader_Shutdown(&view->asset_loader);
        g_m11_debug_startup_detail = 0;
        g_m11_intro_delay_fast_forward = 0;
        g_m11_phase_duration_expired = 0;
        g_m11_startup_intro_quit_requested = 0;
        g_m11_tk1_amiga_swsh_palette_valid = 0;
        M11_Render_Shutdown();
    }
    // Fills the picture with one colour, one byte a pixel. The ASSERT leaves only this helper when
    // it fails: the test is marked as failed, but the caller runs on.
    void install(int graphic, int w, int h, uint8_t colour) {
        Bytes px((size_t)w * h, colour);
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, graphic, px.data(), w, h), 1);
    }
    // Runs the transition with only the floppy receipt and the media receipt. The fifth argument,
    // null here, is where the 3.6 edition's entrance goes, and the last two are the stage hook and
    // its user pointer. The result is 1 once the doors have opened and 0 when the receipts are
    // refused.
    int transition(const M11Tk1AmigaEntrance *receipt, const Tk1V1FullGraphicsMediaReceipt *with_media) {
        return m11_entrance_run_source_transition(view.get(), -1, nullptr, with_media, nullptr, receipt, nullptr,
                                                  nullptr);
    }

    std::unique_ptr<M11GameView> view;
    M11LaunchServices services{};
    M11Tk1AmigaEntrance amiga{};
    Tk1V1FullGraphicsMediaReceipt media{};
};

TEST_F(AmigaStartup, PaletteComponentsWidenToSixBits) {
    uint16_t palette[16] = {};
    palette[1] = 0xF80;  // components 15, 8, 0
    palette[2] = 0x123;
    // Left unset on purpose of the last check: the zero at entry 16 has to be written by the call.
    // A 4-bit component c widens to c * 4 + c / 4, so 15 gives 60 + 3 = 63, 8 gives 32 + 2 = 34,
    // and 3 gives 12 + 0 = 12.
    uint8_t rgb6[768];
    m11_tk1_amiga_palette_rgb6(palette, rgb6);
    EXPECT_EQ(rgb6[3], 63);
    EXPECT_EQ(rgb6[4], 34);
    EXPECT_EQ(rgb6[5], 0);
    EXPECT_EQ(rgb6[6], 4);
    EXPECT_EQ(rgb6[7], 8);
    EXPECT_EQ(rgb6[8], 12);
    EXPECT_EQ(rgb6[3 * 16], 0) << "entries past the 16 stay black";

    uint8_t *fb = M11_Render_GetFramebuffer();
    ASSERT_EQ(m11_tk1_amiga_present_title_palette(palette, fb), 1);
    EXPECT_EQ(installed_palette()[3], 63);
    EXPECT_EQ(m11_tk1_amiga_present_title_palette(nullptr, fb), 0);
}

TEST_F(AmigaStartup, TitleFadeTakesEightStepsAndStopsOnAQuit) {
    uint16_t black[16] = {}, white[16];
    for (uint16_t &w : white) w = 0xFFF;
    uint8_t *fb = M11_Render_GetFramebuffer();
    // Starts at a value that is neither 0 nor 1, so the 0 expected below proves that the fade
    // writes the flag even when nobody quits.
    int quit = 7;
    ASSERT_EQ(m11_tk1_amiga_fade_title_palette(black, white, fb, &quit), 1);
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(installed_palette()[3 * 15 + 2], 63) << "the target reached";

    // Fade back with a quit waiting: the first wait sees it.
    g_m11_intro_delay_fast_forward = 0;
    // The event is queued before the fade starts. Blue of entry 15 is still 63 from the first
    // fade, and any step towards black would have lowered it, so the wait must come before the
    // first change of palette.
    PLAT_Event e{};
    e.type = PLAT_EVENT_QUIT;
    PLAT_PushEvent(&e);
    EXPECT_EQ(m11_tk1_amiga_fade_title_palette(white, black, fb, &quit), 0);
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(installed_palette()[3 * 15 + 2], 63) << "no step taken";

    uint16_t bad[16] = {};
    // A colour uses bits 0 to 11, four for each component. This value sets bit 12, and one such
    // entry is enough to have the whole fade refused.
    bad[3] = 0x1000;  // not a 12-bit colour
    EXPECT_EQ(m11_tk1_amiga_fade_title_palette(bad, white, fb, &quit), 0);
}

TEST_F(AmigaStartup, TitleZoomGrowsTheLogoThenLaysTheWords) {
    // The logo rows 0-79 in colour 9 with a column of 4, the lower words
    // (rows 80-136) in colour 13 on every other pixel, the strip in 15.
    Bytes picture(320 * 200, 0);
    // The single column of 4 at x = 100 marks a horizontal position: finding it at 100 again after
    // the last step shows that the logo ended at full width and was not shifted sideways.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 320; ++x) picture[(size_t)y * 320 + x] = x == 100 ? 4 : 9;
    for (int y = 80; y < 137; ++y)
        for (int x = 0; x < 320; x += 2) picture[(size_t)y * 320 + x] = 13;
    for (int x = 0; x < 320; ++x) picture[140 * 320 + (size_t)x] = 15;
    Tk1AmigaGraphicsReceipt g{};
    g.valid = 1;
    g.edition = 1;
    g.variant = 1;
    Tk1V1AmigaTitleReceipt r{};
    // The receipt is built from the parts directly, with no files read. The 32-digit text is
    // carried along and printed after source= in the phase line, which is checked below.
    ASSERT_EQ(tk1_v1_amiga_title_f0437_receipt_from_parts(&g, "0123456789abcdef0123456789abcdef", picture.data(), 320,
                                                          200, &r),
              1);

    uint32_t fades = 0;
    testing::internal::CaptureStderr();
    ASSERT_EQ(m11_play_tk1_amiga_title_zoom(&r, picture.data(), "amiga-v20", &fades), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fades, 4u);
    EXPECT_EQ(count_of(err, "glimmerak: startup-source-vsync game=tk1 platform=amiga phase=title-zoom-vsync step="),
              18u);
    EXPECT_NE(err.find("phase=title-f0437 frames=18 palette-fades=4 source=0123456789abcdef0123456789abcdef"),
              std::string::npos)
        << err;

    const uint8_t *fb = M11_Render_GetFramebuffer();
    // The last zoom step is the logo at its own size at (0, 40), the words
    // over it from row 118 where they have pixels.
    EXPECT_EQ(fb[40 * 320 + 100], 4);
    EXPECT_EQ(fb[40 * 320 + 101], 9);
    EXPECT_EQ(fb[117 * 320 + 100], 4);
    // The words move down 38 rows (80 to 118) but the logo moves 40 (0 to 40), so they overlap on
    // the logo's last two rows, 118 and 119. At x = 100 the word's 13 covers the marker's 4; at x
    // = 101 the word picture holds 0, which is transparent, and the logo's 9 remains.
    EXPECT_EQ(fb[118 * 320 + 100], 13) << "a word pixel";
    EXPECT_EQ(fb[118 * 320 + 101], 9) << "the logo shows between the words";
    // Row 174 is source row 136, the last row of words (136 + 38), so row 175 must be empty.
    EXPECT_EQ(fb[174 * 320 + 0], 13);
    EXPECT_EQ(fb[39 * 320 + 0], 0) << "above the logo stays clear";
    EXPECT_EQ(fb[175 * 320 + 0], 0);
    EXPECT_EQ(installed_palette()[3 * 15], 63) << "the last palette, white at 15";

    // With the swoosh's colours kept the title fades them out first.
    for (int i = 0; i < 16; ++i) g_m11_tk1_amiga_swsh_palette[i] = 0xFFF;
    // The kept colours count only while this flag is set. They add one fade before the usual four,
    // which makes five.
    g_m11_tk1_amiga_swsh_palette_valid = 1;
    testing::internal::CaptureStderr();
    ASSERT_EQ(m11_play_tk1_amiga_title_zoom(&r, picture.data(), "amiga-demo", &fades), 1);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fades, 5u);
    EXPECT_NE(err.find("platform=amiga-demo phase=title-f0437 frames=18 palette-fades=5"), std::string::npos) << err;

    // The count still holds 5 from the run before, so the 0 expected after the refusal shows that
    // a refused title resets it.
    r.valid = 0;
    EXPECT_EQ(m11_play_tk1_amiga_title_zoom(&r, picture.data(), "amiga-v20", &fades), 0);
    EXPECT_EQ(fades, 0u);
}

TEST_F(AmigaStartup, EntranceRunsTheDoorsInTheReceiptsColours) {
    testing::internal::CaptureStderr();
    const int result = transition(&amiga, &media);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(result, 1) << err;
    EXPECT_EQ(count_of(err, "glimmerak: startup-source-frame game=tk1 platform=amiga phase=entrance-door frame="), 31u);
    EXPECT_NE(err.find("platform=amiga phase=entrance-door frame=31/31 "), std::string::npos) << err;
    // The rattle on door steps 1, 4, ... 31, and the switch.
    EXPECT_EQ(view->host_sound_plays, 12u);
    // Steps 1, 4, ... 31 make (31 - 1) / 3 + 1 = 11 rattles, and the switch makes 12. Step 31 is
    // itself a rattle step, so the last sound played is the rattle's and not the switch's.
    EXPECT_EQ(view->last_host_sound_index, 2);
    // The dungeon view behind the doors is what stays, in the entrance's
    // colours (colour 15 was FFF).
    const uint8_t *fb = M11_Render_GetFramebuffer();
    // The first and last pixels stand for the whole frame: both must hold the view's colour, with
    // nothing left of the doors or the entrance picture.
    EXPECT_EQ(fb[0], k_base_colour);
    EXPECT_EQ(fb[320 * 200 - 1], k_base_colour);
    const Bytes rgb6 = installed_palette();
    EXPECT_EQ(rgb6[3 * 15], 63);
    EXPECT_EQ(rgb6[3 * 1], 4);
}

TEST_F(AmigaStartup, EntranceRefusesAReceiptItCannotPlay) {
    struct Case {
        const char *name;
        int32_t door_steps;
        int32_t forbidden;
        bool with_media;
        bool started;
        int want;
    };
    // Each row departs from the accepted setup in one respect, so a refusal can be put down to
    // that one. The third row clashes because SetUp already sets credits_allowed.
    const Case cases[] = {
        {"30 door steps", 30, 0, true, true, 0},
        {"32 door steps", 32, 0, true, true, 0},
        {"credits allowed and forbidden", 31, 1, true, true, 0},
        {"no media receipt", 31, 0, false, true, 0},
        {"view not running", 31, 0, true, false, 0},
    };
    for (const Case &c : cases) {
        // A fresh copy for each case keeps one case's change out of the next, and the sound
        // counter is cleared for the same reason. A refusal has to come before the first door
        // frame and before any sound.
        M11Tk1AmigaEntrance r = amiga;
        r.door_steps = c.door_steps;
        r.credits_forbidden = c.forbidden;
        view->started = c.started ? 1 : 0;
        view->host_sound_plays = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(transition(&r, c.with_media ? &media : nullptr), c.want) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("phase=entrance-door"), std::string::npos) << c.name;
        EXPECT_EQ(view->host_sound_plays, 0u) << c.name;
    }
    // An invalid receipt is played as the PC's, which this media receipt
    // (no entrance timing) does not allow.
    view->started = 1;
    M11Tk1AmigaEntrance invalid = amiga;
    invalid.valid = 0;
    EXPECT_EQ(transition(&invalid, &media), 0);
}

TEST_F(AmigaStartup, TheReceiptTurnsIntoTheTransitionsForm) {
    Tk1V1AmigaEntranceReceipt receipt{};
    M11Tk1AmigaEntrance out{};
    // A nonzero start shows that an invalid receipt clears the output's valid flag instead of
    // leaving the old value there.
    out.valid = 5;
    m11_tk1_amiga_entrance_for_transition(&receipt, &out);
    EXPECT_EQ(out.valid, 0);
    receipt.valid = 1;
    receipt.door_steps = 31;
    receipt.door_step_pixels = 8;
    // This becomes hold_blanks under another name. The credits flags have no value set in the
    // receipt here, yet credits_allowed must come out as 1.
    receipt.blanks_after_switch = 20;
    receipt.palette[15] = 0xFFF;
    m11_tk1_amiga_entrance_for_transition(&receipt, &out);
    EXPECT_EQ(out.valid, 1);
    EXPECT_EQ(out.door_steps, 31);
    EXPECT_EQ(out.credits_allowed, 1) << "the floppy entrance listens to the mouse";
    EXPECT_EQ(out.credits_forbidden, 0);
    EXPECT_EQ(out.hold_blanks, 20);
    EXPECT_EQ(out.palette[15], 0xFFF);
}

TEST_F(AmigaStartup, TitleZoomOpensOnAClearedFrameUnlessTheSwooshLeftItsColours) {
    Bytes picture(320 * 200, 9);
    Tk1AmigaGraphicsReceipt g{};
    g.valid = 1;
    g.edition = 2;
    g.variant = 1;
    Tk1V1AmigaTitleReceipt r{};
    ASSERT_EQ(tk1_v1_amiga_title_f0437_receipt_from_parts(&g, "0123456789abcdef0123456789abcdef", picture.data(), 320,
                                                          200, &r),
              1);
    uint8_t *fb = M11_Render_GetFramebuffer();
    for (const bool swoosh_kept : {false, true}) {
        SCOPED_TRACE(swoosh_kept ? "swoosh colours kept" : "no swoosh colours");
        // The swoosh's logo still on screen; a quit ends the title at its
        // first wait.
        std::memset(fb, 0xEE, 320 * 200);
        // The colours are filled in on both passes, so the valid flag alone decides the outcome.
        // 0x0F0 has only green, 15, which reads back as 63 at 3 * 5 + 1.
        for (int i = 0; i < 16; ++i) g_m11_tk1_amiga_swsh_palette[i] = 0x0F0;
        g_m11_tk1_amiga_swsh_palette_valid = swoosh_kept ? 1 : 0;
        // The pass before ended with this flag at 1, so it has to be cleared or the second pass
        // would begin with a quit already requested.
        g_m11_startup_intro_quit_requested = 0;
        PLAT_Event e{};
        e.type = PLAT_EVENT_QUIT;
        PLAT_PushEvent(&e);
        uint32_t fades = 9;
        // A quit gives 0, the same result as a refused receipt; the quit flag checked next tells
        // the two apart. The count starts at 9 so that its 0 must have been written.
        EXPECT_EQ(m11_play_tk1_amiga_title_zoom(&r, picture.data(), "amiga-v21", &fades), 0);
        EXPECT_EQ(g_m11_startup_intro_quit_requested, 1);
        EXPECT_EQ(fades, 0u);
        const Bytes rgb6 = installed_palette();
        if (swoosh_kept) {
            EXPECT_EQ(fb[0], 0xEE) << "the logo stays for its fade";
            EXPECT_EQ(rgb6[3 * 5 + 1], 63) << "in the swoosh's green";
        } else {
            EXPECT_EQ(fb[0], 0) << "cleared";
            EXPECT_EQ(fb[320 * 200 - 1], 0);
            EXPECT_EQ(rgb6[3 * 5 + 1], 0) << "the receipt's first palette, black";
        }
    }
}

// A launcher whose selected title A edition is `version_id` at `path`.
std::unique_ptr<M12StartupMenu> selected(const char *version_id, const char *path, const char *md5 = "") {
    auto menu = std::make_unique<M12StartupMenu>();
    // The order matters: tk1 is entry 0, and versions[0], game_options[0] and both entry indexes
    // below rely on that.
    const char *const ids[] = {"tk1", "rqz", "tk2", "zorva", "veskar"};
    for (int i = 0; i < 5; ++i) menu->entries[i] = M12LauncherEntry{ids[i], ids[i], M12_ENTRY_TITLE, 0, 1, 0};
    m12_init_version_metadata(&menu->asset_status);
    // -1 means no version chosen. Only slot 0 gets a real index further down, and an unknown
    // version_id returns null, which the callers check before they use the menu.
    for (M12GameOptions &slot : menu->game_options) slot.version_index = -1;
    menu->asset_status.available_tk1 = 1;
    const int32_t index = M12_AssetStatus_FindVersionIndex("tk1", version_id);
    if (index < 0) return nullptr;
    M12AssetVersionStatus &v = menu->asset_status.versions[0][index];
    v.matched = 1;
    std::snprintf(v.matched_path, sizeof v.matched_path, "%s", path);
    std::snprintf(v.md5, sizeof v.md5, "%s", md5);
    menu->game_options[0].version_index = index;
    menu->game_options[0].architecture = M12_AssetStatus_GetVersionArchitecture("tk1", index);
    menu->selected_entry = 0;
    menu->activated_entry = 0;
    return menu;
}

// The service function receives only the view, so the path reaches it through this global. It is a
// borrowed pointer: the string behind it must live as long as the calls that ask for it, and a
// test sets it before those calls.
const char *g_view_graphics = "";
const char *view_graphics(const M11GameView *) { return g_view_graphics; }

TEST_F(AmigaStartup, TheLaunchPlaysOnlyTheFloppyEditionsOwnFiles) {
    gktest::TempDir dir;
    const std::string graphics = dir.file("GRAPHICS.DAT");
    ASSERT_TRUE(gktest::write_file(graphics, "not an Amiga graphics file"));
    ASSERT_TRUE(gktest::write_file(dir.file("swoosh"), "not a swoosh"));
    services.tk1_graphics_path = view_graphics;
    // Passed again after the new member is filled in, so the launch sees it whether it keeps the
    // pointer or the contents.
    m11_launch_set_services(&services);

    // floppy tells whether the version and path alone count as a floppy edition. view_path borrows
    // from strings that outlive the loop.
    struct Case {
        const char *version;
        std::string path;
        const char *view_path;
        bool floppy;
    };
    const std::string hd = dir.path() + "/[HD]/GRAPHICS.DAT";
    const Case cases[] = {
        {"amiga20-en", graphics, "/elsewhere/GRAPHICS.DAT", true},  // the view runs another file
        {"amiga-demo-en", graphics, graphics.c_str(), true},        // the files are no known edition
        {"amiga20-de", hd, hd.c_str(), false},                      // a hard-disk install
        {"amiga36-multi", graphics, graphics.c_str(), false},
        {"pc34-en", graphics, graphics.c_str(), false},
    };
    for (const Case &c : cases) {
        auto menu = selected(c.version, c.path.c_str());
        ASSERT_TRUE(menu) << c.version;
        const M12LauncherEntry *entry = &menu->entries[0];
        g_view_graphics = c.view_path;
        // The first two cases pass this check and still play nothing, so being recognised as a
        // floppy edition is not enough: the view's path and the files' contents are checked as
        // well.
        EXPECT_EQ(m11_tk1_amiga_floppy_title_version(menu.get(), entry) != nullptr, c.floppy) << c.version;
        EXPECT_EQ(m11_play_tk1_amiga_title(menu.get(), entry, view.get()), 0) << c.version;
        Tk1V1AmigaEntranceReceipt receipt{};
        // Starts out valid so that the 0 expected below proves the refusal clears the receipt,
        // rather than leaving a caller with one that looks usable.
        receipt.valid = 1;
        EXPECT_EQ(m11_tk1_amiga_entrance_receipt_if_selected(menu.get(), entry, view.get(), &receipt), 0)
            << c.version;
        EXPECT_EQ(receipt.valid, 0u) << c.version;
    }
    EXPECT_EQ(m11_tk1_amiga_floppy_title_version(nullptr, nullptr), nullptr);
}

TEST_F(AmigaStartup, TheLaunchPlaysTheTitleAndBuildsTheEntranceFromTheEditionsFiles) {
    // The demo's graphics file and swoosh, of our own and named so.
    using gfxtest::hex;
    using gfxtest::picture_item;
    const Bytes graphics = gfxtest::legacy_file(
        {
            {1, picture_item(320, 200, hex("C963FF CD473F CF13FF C03ABF"), true)},
            {2, picture_item(128, 161, hex("C2507F"), true)},
            {3, picture_item(128, 161, hex("C3507F"), true)},
            {4, picture_item(320, 200, hex("C4F9FF"), true)},
        },
        true);
    const Bytes swoosh = gktest::amiga_swoosh_program(gktest::amiga_swoosh_good_events());
    gktest::ScopedCatalogueDigests cat;
    // Gives the catalogue the digests of the two files just built, before install, so that the
    // launch accepts them as the demo's swoosh and graphics. The same two digests must come back
    // in the title's line, after source= and graphics=.
    cat.game_view.md5[M12_GVD_TK1_AMIGA_SWOOSH + 0] = cat.md5(swoosh);
    cat.game_view.md5[M12_GVD_TK1_AMIGA + 5] = cat.md5(graphics);
    ASSERT_TRUE(cat.install());
    gktest::TempDir dir;
    const std::string path = dir.file("GRAPHICS.DAT");
    ASSERT_TRUE(gktest::write_file(path, std::string(graphics.begin(), graphics.end())));
    ASSERT_TRUE(gktest::write_file(dir.file("swoosh"), std::string(swoosh.begin(), swoosh.end())));
    services.tk1_graphics_path = view_graphics;
    m11_launch_set_services(&services);
    // The view must name the same file as the launcher's matched path, since the title is refused
    // when the two differ. path lives until the end of the test.
    g_view_graphics = path.c_str();
    auto menu = selected("amiga-demo-en", path.c_str(), cat.game_view.md5[M12_GVD_TK1_AMIGA + 5]);
    ASSERT_TRUE(menu);
    const M12LauncherEntry *entry = &menu->entries[0];

    testing::internal::CaptureStderr();
    EXPECT_EQ(m11_play_tk1_amiga_title(menu.get(), entry, view.get()), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("platform=amiga-demo phase=title-f0437 frames=18 palette-fades=4 source=" +
                       std::string(cat.game_view.md5[M12_GVD_TK1_AMIGA_SWOOSH + 0]) +
                       " graphics=" + cat.game_view.md5[M12_GVD_TK1_AMIGA + 5]),
              std::string::npos)
        << err;
    EXPECT_EQ(M11_Render_GetFramebuffer()[118 * 320], 13) << "the lower words laid";

    Tk1V1AmigaEntranceReceipt receipt{};
    ASSERT_EQ(m11_tk1_amiga_entrance_receipt_if_selected(menu.get(), entry, view.get(), &receipt), 1);
    EXPECT_EQ(receipt.door_steps, 31);
    M11Tk1AmigaEntrance form{};
    m11_tk1_amiga_entrance_for_transition(&receipt, &form);
    EXPECT_EQ(transition(&form, &media), 1);

    // The transaction's operations take the Amiga way for this edition.
    auto host = std::make_unique<M11Tk1LaunchHost>();
    // The host only borrows the menu, entry and view, all of which outlive it here. The plan is
    // begun before the title and entrance are played, and its media receipt is marked valid
    // because the transition refuses an Amiga entrance without one.
    host->menu = menu.get();
    host->entry = entry;
    host->view = view.get();
    Tk1V1PostLaunchPlan plan{};
    plan.entrance_parameter = -1;
    plan.entrance_render.valid = 1;
    plan.media.valid = 1;
    ASSERT_EQ(m11_tk1_handoff_begin_post_launch_plan(host.get(), &plan), 1);
    // command starts at 9 so that the enter command expected below has to be written by the call.
    int32_t played = 0, command = 9;
    testing::internal::CaptureStderr();
    EXPECT_EQ(m11_tk1_handoff_play_title(host.get(), "tk1", &played), 1);
    EXPECT_EQ(played, 1);
    EXPECT_EQ(m11_tk1_handoff_play_entrance(host.get(), "tk1", -1, &command), 1);
    std::string ops = testing::internal::GetCapturedStderr();
    EXPECT_EQ(command, TK1_V1_ENTRANCE_ENTER);
    EXPECT_NE(ops.find("glimmerak: startup-source-complete game=tk1 platform=amiga-demo phase=entrance-f0441 "
                       "steps=38 graphics=" +
                       std::string(cat.game_view.md5[M12_GVD_TK1_AMIGA + 5]) + " input=mouse-only palette=rgb4"),
              std::string::npos)
        << ops;

    // Without the swoosh beside it there is nothing to check the files by:
    // the title is refused with its reason and the entrance cannot run.
    ASSERT_EQ(std::remove(dir.file("swoosh").c_str()), 0);
    EXPECT_EQ(m11_play_tk1_amiga_title(menu.get(), entry, view.get()), 0);
    EXPECT_EQ(m11_tk1_amiga_entrance_receipt_if_selected(menu.get(), entry, view.get(), &receipt), 0);
    testing::internal::CaptureStderr();
    // played still holds 1 from the successful run, so the 0 checked next shows that a refused
    // title resets it.
    EXPECT_EQ(m11_tk1_handoff_play_title(host.get(), "tk1", &played), 0);
    EXPECT_EQ(played, 0);
    EXPECT_EQ(m11_tk1_handoff_play_entrance(host.get(), "tk1", -1, &command), 0);
    ops = testing::internal::GetCapturedStderr();
    EXPECT_NE(ops.find("glimmerak: startup-source-rejected game=tk1 phase=title-f0437 edition=amiga-demo-en assets=1 "
                       "graphics=" +
                       path),
              std::string::npos)
        << ops;
    // A refused title must not look like the player quitting, although both end with the title not
    // played.
    EXPECT_EQ(host->title_quit, 0);
}

}  // namespace
