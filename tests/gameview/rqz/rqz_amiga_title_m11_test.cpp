// Title B's Amiga start-ups on the game view: the 3.1 multilanguage title
// animation stepping one frame an idle step into its language screen, the
// language choice handing over to the entrance, the English 3.1 edition's
// direct start, the digests that guard every program, and the entrance
// and its credits drawn from the edition's graphics.
#include "gameview/rqz/rqz_amiga_title_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "support/catalogue_digests.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/rqz/rqz_amiga_title_frame_m11.h"
#include "support/rqz_amiga_title_writer.h"
#include "support/rqz_atari_edition.h"
#include "gameview/rqz/rqz_pointer_m11.h"
#include "gameview/rqz/rqz_startup_clocks_m11.h"
#include "rqz/startup/rqz_v1_amiga_programs.h"
#include "support/test_support.h"

namespace {

std::string text(const gktest::AmigaBytes &b) { return std::string(b.begin(), b.end()); }

// A title whose frames each show for one title step.
gktest::AmigaTitle quick_title() {
    gktest::AmigaTitle t = gktest::amiga_title_fixture();
    for (auto &d : t.display_times) d = 1;
    return t;
}

// An Amiga edition folder with its graphics, TITL.DAT, APPB.HMX, VORRAG.HMX
// and the English programs, named in the catalogue; a view holding a boot
// profile of `variant` on it, with a runtime dungeon.
class AmigaStart : public ::testing::Test {
protected:
    gktest::TempDir dir;
    gktest::ScopedCatalogueDigests cat;
    gktest::AmigaTitle title = quick_title();
    const std::string vorrag = "our own main program";
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();

    void SetUp() override {
        const std::string appb = text(gktest::amiga_appb_31(title.palette, gktest::amiga_language_screen()));
        const std::string titl = text(gktest::amiga_titl_dat(title));
        ASSERT_TRUE(gktest::write_file(dir.file("GRAPHICS.DAT"), "graphics"));
        ASSERT_TRUE(gktest::write_file(dir.file("TITL.DAT"), titl));
        ASSERT_TRUE(gktest::write_file(dir.file("APPB.HMX"), appb));
        ASSERT_TRUE(gktest::write_file(dir.file("VORRAG.HMX"), vorrag));
        ASSERT_TRUE(gktest::write_file(dir.file("BJELoad_R"), "loader"));
        const gktest::Bytes dungeon = gktest::rqz_synthetic_dungeon_dat();
        ASSERT_TRUE(gktest::write_file(dir.file("DUNGEON.DAT"), std::string(dungeon.begin(), dungeon.end())));
        cat.digests.rqz_amiga31_title_md5 = cat.md5(titl);
        cat.digests.rqz_amiga31_multi_md5[2] = cat.md5(appb);
        cat.digests.rqz_amiga31_multi_md5[4] = cat.md5(vorrag);
        cat.digests.rqz_amiga35_multi_vrag_md5 = cat.md5(std::string("another program"));
        cat.digests.rqz_amiga_english_md5[0][0] = cat.md5(appb);
        cat.digests.rqz_amiga_english_md5[0][1] = cat.md5(std::string("loader"));
        ASSERT_TRUE(cat.install());
        start(12);
    }
    void start(int32_t variant) {
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        view->started = 1;
        view->kind = M11_GAME_KIND_RQZ;
        auto *p = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
        rqz_v1_boot_profile_init(p, dir.path().c_str());
        p->variant = variant;
        std::snprintf(p->graphics_path, sizeof p->graphics_path, "%s", dir.file("GRAPHICS.DAT").c_str());
        std::snprintf(p->dungeon_path, sizeof p->dungeon_path, "%s", dir.file("DUNGEON.DAT").c_str());
        p->assets_ready = 1;
        p->state = RQZ_BOOT_STATE_ASSETS_READY;
        ASSERT_EQ(rqz_v1_boot_enter_game(p), 0);
        // The start-up has not handed over yet.
        p->state = RQZ_BOOT_STATE_ASSETS_READY;
        view->rqz.boot_profile = p;
        view->rqz.variant = variant;
        view->rqz.title_stage = 1;
    }
    void finish() { M11_GameView_Shutdown(view); }
    void TearDown() override { finish(); }
    bool frame_is(const gktest::AmigaFrame &f) const {
        return std::memcmp(view->rqz.amiga.frame, f.data(), f.size()) == 0;
    }
    // Idle steps until the language screen shows (at most `limit`).
    int steps_to_language_screen(int limit) {
        int steps = 0;
        while (!view->rqz.amiga.language_screen_ready && steps < limit) {
            m11_rqz_startup_idle_tick(view, 0);
            ++steps;
        }
        return steps;
    }
};

TEST_F(AmigaStart, TheTitleAdvancesOneFrameAnIdleStepUpToTheThirtiethDelta) {
    ASSERT_EQ(m11_rqz_prepare_amiga_titl_handoff(view), 1);
    EXPECT_TRUE(frame_is(title.frames[0]));
    EXPECT_EQ(view->rqz.amiga.palette[3 * 5], title.palette[5][0]);
    // The first step only starts the animation.
    EXPECT_EQ(m11_rqz_startup_idle_tick(view, 0), 1);
    EXPECT_EQ(view->rqz.amiga.applied, 0);
    for (int frame = 1; frame <= 30; ++frame) {
        EXPECT_EQ(m11_rqz_startup_idle_tick(view, 0), 1);
        ASSERT_EQ(view->rqz.amiga.applied, frame);
        ASSERT_TRUE(frame_is(title.frames[(size_t)frame])) << frame;
    }
    // Only 30 display times are walked: the last delta never shows.
    for (int i = 0; i < 40; ++i) m11_rqz_startup_idle_tick(view, 0);
    EXPECT_EQ(view->rqz.amiga.applied, 30);
    EXPECT_TRUE(frame_is(title.frames[30]));
}

TEST_F(AmigaStart, AfterStep605TheLanguageScreenShowsAndAClickEntersTheEntrance) {
    ASSERT_EQ(m11_rqz_prepare_amiga_titl_handoff(view), 1);
    // One step starts the animation, 605 count up to 605, the next passes it.
    EXPECT_EQ(steps_to_language_screen(1000), 607);
    EXPECT_EQ(view->rqz.amiga.counter, 606u);
    EXPECT_TRUE(frame_is(gktest::amiga_language_screen()));
    EXPECT_EQ(m11_rqz_startup_idle_tick(view, 0), 0);  // the screen waits for the player

    // Outside every button nothing happens; language 2's button hands over.
    EXPECT_EQ(m11_rqz_handle_amiga_appb_pointer_release(view, 10, 10), 0);
    EXPECT_EQ(view->rqz.title_stage, 1);
    EXPECT_EQ(m11_rqz_handle_amiga_appb_pointer_release(view, 100, 150), 1);
    EXPECT_EQ(view->rqz.amiga.language, 2);
    EXPECT_EQ(view->rqz.title_stage, 0);
    EXPECT_EQ(view->rqz.entrance_stage, 1);
    EXPECT_EQ(view->rqz.runtime_entered, 1);
    EXPECT_EQ(view->rqz.amiga.language_screen_ready, 0);
    EXPECT_EQ(view->rqz.boot_profile->state, RQZ_BOOT_STATE_IN_GAME);
}

TEST_F(AmigaStart, AMainProgramOfAnotherDigestLeavesTheLanguageScreenWithItsStatus) {
    ASSERT_TRUE(gktest::write_file(dir.file("VORRAG.HMX"), "a program of another release"));
    ASSERT_EQ(m11_rqz_prepare_amiga_titl_handoff(view), 1);
    steps_to_language_screen(1000);
    ASSERT_EQ(view->rqz.amiga.language_screen_ready, 1);
    EXPECT_EQ(m11_rqz_handle_amiga_appb_pointer_release(view, 100, 100), -1);
    EXPECT_EQ(view->rqz.title_stage, 1);
    EXPECT_EQ(view->rqz.entrance_stage, 0);
    EXPECT_EQ(view->rqz.runtime_entered, 0);
    EXPECT_EQ(view->rqz.amiga.language_screen_ready, 1);
    EXPECT_STREQ(view->status_message, "LANGUAGE HANDOFF FAILED");
    // The 3.5 release's program is no main program for the 3.1 editions.
    ASSERT_TRUE(gktest::write_file(dir.file("VORRAG.HMX"), "another program"));
    EXPECT_EQ(m11_rqz_complete_amiga_appb_language_handoff(view, 0), 0);
    // The right program makes the same click hand over.
    ASSERT_TRUE(gktest::write_file(dir.file("VORRAG.HMX"), vorrag));
    EXPECT_EQ(m11_rqz_handle_amiga_appb_pointer_release(view, 100, 100), 1);
    EXPECT_EQ(view->rqz.amiga.language, 0);
}

TEST_F(AmigaStart, ProgramsOfAnotherDigestAreNeverDecoded) {
    // A title file of another digest.
    ASSERT_TRUE(gktest::write_file(dir.file("TITL.DAT"), text(gktest::amiga_titl_dat(gktest::amiga_title_fixture()))));
    EXPECT_EQ(m11_rqz_prepare_amiga_titl_handoff(view), 0);
    EXPECT_EQ(view->rqz.amiga_titl, nullptr);
    EXPECT_EQ(view->rqz.amiga.started, 0);
    EXPECT_EQ(m11_rqz_startup_idle_tick(view, 0), 0);
    // A language screen of another digest.
    ASSERT_TRUE(gktest::write_file(dir.file("APPB.HMX"), "not the screen"));
    EXPECT_EQ(m11_rqz_prepare_amiga_appb_selection(view), 0);
    EXPECT_EQ(view->rqz.amiga.language_screen_ready, 0);
    EXPECT_STREQ(view->status_message, "APPB.HMX REJECTED");
}

TEST_F(AmigaStart, TheEnglishEditionGoesStraightToTheEntrance) {
    finish();
    start(11);
    EXPECT_EQ(m11_rqz_complete_amiga_a31e_direct_handoff(view), 1);
    EXPECT_EQ(view->rqz.title_stage, 0);
    EXPECT_EQ(view->rqz.entrance_stage, 1);
    EXPECT_EQ(view->rqz.runtime_entered, 1);
    EXPECT_EQ(view->rqz.amiga.language, 0);

    // Without its loader, or as the multilanguage edition, it does not.
    finish();
    start(11);
    ASSERT_TRUE(gktest::write_file(dir.file("BJELoad_R"), "another loader"));
    EXPECT_EQ(m11_rqz_complete_amiga_a31e_direct_handoff(view), 0);
    EXPECT_EQ(view->rqz.entrance_stage, 0);
    ASSERT_TRUE(gktest::write_file(dir.file("BJELoad_R"), "loader"));
    finish();
    start(12);
    EXPECT_EQ(m11_rqz_complete_amiga_a31e_direct_handoff(view), 0);
}

// The Amiga 3.5 editions: the multilanguage one decodes its own language
// screen at the start and hands over on its own main program; the English
// one goes straight to the entrance on its own two programs. Another
// release's files leave the start-up with its failure's status.
TEST_F(AmigaStart, TheAmiga35EditionsStartOnTheirOwnPrograms) {
    const std::string appb35 = text(gktest::amiga_appb_35(title.palette, gktest::amiga_language_screen()));
    ASSERT_TRUE(gktest::write_file(dir.file("APPB.HMX"), appb35));
    cat.digests.rqz_amiga35_multi_appb_md5 = cat.md5(appb35);
    cat.digests.rqz_amiga35_multi_vrag_md5 = cat.md5(vorrag);
    finish();
    start(6);
    EXPECT_EQ(m11_rqz_begin_amiga_startup(view, 1), 1);
    EXPECT_EQ(view->rqz.title_stage, 1);
    EXPECT_EQ(view->rqz.amiga.language_screen_ready, 1);
    EXPECT_TRUE(frame_is(gktest::amiga_language_screen()));
    EXPECT_EQ(view->rqz.amiga.palette[3 * 5], title.palette[5][0]);
    EXPECT_EQ(m11_rqz_startup_idle_tick(view, 0), 0);  // the screen waits for the player
    // Language 1 of the 3.5 layout.
    EXPECT_EQ(m11_rqz_handle_amiga_appb_pointer_release(view, 150, 140), 1);
    EXPECT_EQ(view->rqz.amiga.language, 1);
    EXPECT_EQ(view->rqz.title_stage, 0);
    EXPECT_EQ(view->rqz.entrance_stage, 1);
    EXPECT_EQ(view->rqz.boot_profile->state, RQZ_BOOT_STATE_IN_GAME);

    // Unseen, the screen is proven and passed with the first language.
    finish();
    start(6);
    EXPECT_EQ(m11_rqz_begin_amiga_startup(view, 0), 1);
    EXPECT_EQ(view->rqz.amiga.language, 0);
    EXPECT_EQ(view->rqz.entrance_stage, 1);

    // The 3.1 language screen is no 3.5 one.
    const std::string appb31 = text(gktest::amiga_appb_31(title.palette, gktest::amiga_language_screen()));
    ASSERT_TRUE(gktest::write_file(dir.file("APPB.HMX"), appb31));
    finish();
    start(6);
    EXPECT_EQ(m11_rqz_begin_amiga_startup(view, 1), 0);
    EXPECT_EQ(view->rqz.amiga.language_screen_ready, 0);
    EXPECT_STREQ(view->status_message, "A35M APPB DECODE FAILED");

    // The English edition on the 3.5 release's programs, and not on the
    // 3.1 release's.
    ASSERT_TRUE(gktest::write_file(dir.file("APPB.HMX"), appb35));
    cat.digests.rqz_amiga_english_md5[1][0] = cat.md5(appb35);
    cat.digests.rqz_amiga_english_md5[1][1] = cat.md5(std::string("loader"));
    finish();
    start(5);
    EXPECT_EQ(m11_rqz_begin_amiga_startup(view, 1), 1);
    EXPECT_EQ(view->rqz.title_stage, 0);
    EXPECT_EQ(view->rqz.entrance_stage, 1);
    EXPECT_EQ(view->rqz.amiga.language, 0);
    cat.digests.rqz_amiga_english_md5[1][1] = cat.md5(std::string("the 3.5 loader"));
    finish();
    start(5);
    EXPECT_EQ(m11_rqz_begin_amiga_startup(view, 1), 0);
    EXPECT_EQ(view->rqz.entrance_stage, 0);
    EXPECT_STREQ(view->status_message, "A35E C03 HANDOFF FAILED");
}

TEST_F(AmigaStart, TheLanguageButtonsOfEachLayout) {
    struct Case {
        int32_t variant, x, y, language;
    };
    const Case cases[] = {
        {12, 68, 79, 0},   {12, 130, 123, 0}, {12, 68, 28, 1},    {12, 130, 72, 1},  {12, 68, 130, 2},
        {12, 130, 174, 2}, {12, 67, 100, -1}, {12, 131, 100, -1}, {12, 100, 75, -1}, {12, 100, 127, -1},
        {6, 122, 62, 0},   {6, 154, 85, 0},   {6, 138, 136, 1},   {6, 170, 159, 1},  {6, 194, 91, 2},
        {6, 226, 114, 2},  {6, 100, 100, -1}, {6, 121, 70, -1},
    };
    for (const Case &c : cases) {
        view->rqz.boot_profile->variant = c.variant;
        EXPECT_EQ(m11_rqz_amiga_language_button_at(view, c.x, c.y), c.language)
            << "variant " << c.variant << " at " << c.x << "," << c.y;
    }
    // Without a boot profile the 3.1 layout answers.
    EXPECT_EQ(m11_rqz_amiga_language_button_at(nullptr, 68, 28), 1);
}

TEST(RqzAmigaPrograms, TheEnglishProgramsBesideTheGraphicsInAFolderOrAContainer) {
    gktest::TempDir dir;
    gktest::ScopedCatalogueDigests cat;
    cat.digests.rqz_amiga_english_md5[0][0] = cat.md5(std::string("appb 3.1"));
    cat.digests.rqz_amiga_english_md5[0][1] = cat.md5(std::string("loader 3.1"));
    cat.digests.rqz_amiga_english_md5[1][0] = cat.md5(std::string("appb 3.5"));
    cat.digests.rqz_amiga_english_md5[1][1] = cat.md5(std::string("loader 3.5"));
    ASSERT_TRUE(cat.install());
    ASSERT_TRUE(gktest::write_file(dir.file("rqzgraph.dat"), "g"));
    ASSERT_TRUE(gktest::write_file(dir.file("appb.hmx"), "appb 3.1"));
    ASSERT_TRUE(gktest::write_file(dir.file("BJELOAD_R"), "loader 3.1"));
    const std::string graphics = dir.file("rqzgraph.dat");
    EXPECT_EQ(rqz_v1_amiga_english_programs_ready(graphics.c_str(), "amiga31-en"), 1);
    EXPECT_EQ(rqz_v1_amiga_english_programs_ready(graphics.c_str(), "amiga35-en"), 0);
    EXPECT_EQ(rqz_v1_amiga_english_programs_ready(graphics.c_str(), "amiga31-multi"), 0);
    EXPECT_EQ(rqz_v1_amiga_english_programs_ready(nullptr, "amiga31-en"), 0);
    // Two files of the name in different case: not one program.
    ASSERT_TRUE(gktest::write_file(dir.file("APPB.HMX"), "appb 3.1"));
    EXPECT_EQ(rqz_v1_amiga_english_programs_ready(graphics.c_str(), "amiga31-en"), 0);
    // The locator takes a container's sibling after its last "::".
    RqzV1BootProfile profile{};
    std::snprintf(profile.graphics_path, sizeof profile.graphics_path, "/x/a.zip::disk.adf::RQZGRAPH.DAT");
    char out[1024];
    ASSERT_EQ(m11_rqz_amiga_program_locator(&profile, "VORRAG.HMX", out), 1);
    EXPECT_STREQ(out, "/x/a.zip::disk.adf::VORRAG.HMX");
    EXPECT_EQ(m11_rqz_amiga_program_locator(nullptr, "VORRAG.HMX", out), 0);
}

// The Amiga entrance and its credits, drawn from the edition's graphics as
// the asset loader holds them: the background, the doors at y 28 whole
// while shut and cut step by step while they open, the credits instead of
// all that while they show.
class AmigaEntranceFrame : public ::testing::Test {
protected:
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
    enum : uint8_t { kBackground = 4, kCredits = 5, kLeft = 10, kRight = 120 };

    void SetUp() override {
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        view->kind = M11_GAME_KIND_RQZ;
        view->rqz.variant = 11;
        ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view->asset_loader, "(entrance)"), 1);
        view->asset_loader_bound = 1;
        view->asset_loader.rqz_amiga = 1;
        install(4, 320, 200, [](int32_t) -> uint8_t { return kBackground; });
        install(5, 320, 200, [](int32_t) -> uint8_t { return kCredits; });
        // Each door column its own colour: a cut shows where it starts.
        install(2, 105, 161, [](int32_t x) -> uint8_t { return (uint8_t)(kLeft + x); });
        install(3, 128, 161, [](int32_t x) -> uint8_t { return (uint8_t)(kRight + x); });
        view->rqz.entrance_stage = 1;
    }
    void TearDown() override { M11_GameView_Shutdown(view); }
    void install(int32_t graphic, int32_t width, int32_t height, uint8_t (*colour)(int32_t)) {
        std::vector<uint8_t> pixels((size_t)width * (size_t)height);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = colour((int32_t)(i % (size_t)width));
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, graphic, pixels.data(), width, height), 1);
    }
};

TEST_F(AmigaEntranceFrame, TheDoorsAreCutByTheirStep) {
    struct Case {
        const char *what;
        int32_t opening, step;
        // pixels of row 28 (the doors' first) and row 188 (their last)
        std::vector<std::pair<int32_t, uint8_t>> row;
    };
    const Case cases[] = {
        {"shut", 0, 0, {{0, kLeft}, {104, kLeft + 104}, {105, kRight}, {231, kRight + 126}, {232, kBackground}}},
        // d = 4: the left door from column 0, 101 wide; the right from
        // column 4, 123 wide at x 109.
        {"step 1", 1, 1, {{0, kLeft}, {100, kLeft + 100}, {101, kBackground}, {108, kBackground},
                          {109, kRight + 4}, {231, kRight + 126}, {232, kBackground}}},
        // d = 20: the left door's cut starts at column 16, the right's at 4.
        {"step 5", 1, 5, {{0, kLeft + 16}, {84, kLeft + 100}, {85, kBackground}, {125, kRight + 4}}},
        // Past step 26 only the right door is left: d = 108, column 12 at
        // x 213, 19 wide.
        {"step 27", 1, 27, {{0, kBackground}, {212, kBackground}, {213, kRight + 12}, {231, kRight + 30},
                            {232, kBackground}}},
        {"step 32", 1, 32, {{0, kBackground}, {213, kBackground}, {231, kBackground}}},
    };
    std::vector<uint8_t> target(320 * 200, 0xEE);
    for (const Case &c : cases) {
        view->rqz.entrance_running = c.opening;
        view->rqz.entrance_step = c.step;
        std::fill(target.begin(), target.end(), 0xEE);
        ASSERT_EQ(m11_rqz_present_amiga_entrance(view, target.data(), 320, 200), 1) << c.what;
        EXPECT_EQ(m11_rqz_present_amiga_entrance_credits(view, target.data(), 320, 200), 0) << c.what;
        for (const auto &[x, colour] : c.row) {
            EXPECT_EQ(target[28 * 320 + (size_t)x], colour) << c.what << " x " << x;
            EXPECT_EQ(target[188 * 320 + (size_t)x], colour) << c.what << " x " << x;
        }
        EXPECT_EQ(target[27 * 320 + 50], kBackground) << c.what;
        EXPECT_EQ(target[189 * 320 + 50], kBackground) << c.what;
    }
}

TEST_F(AmigaEntranceFrame, TheCreditsReplaceTheEntranceAndEitherNeedsItsSource) {
    // On a larger target both draw at its top left on a cleared rest.
    std::vector<uint8_t> big(400 * 240, 0xEE);
    view->rqz.credits[0] = 1;
    EXPECT_EQ(m11_rqz_present_amiga_entrance(view, big.data(), 400, 240), 0);
    ASSERT_EQ(m11_rqz_present_amiga_entrance_credits(view, big.data(), 400, 240), 1);
    EXPECT_EQ(big[0], kCredits);
    EXPECT_EQ(big[199 * 400 + 319], kCredits);
    EXPECT_EQ(big[199 * 400 + 320], 0);
    EXPECT_EQ(big[200 * 400], 0);
    view->rqz.credits[0] = 0;
    ASSERT_EQ(m11_rqz_present_amiga_entrance(view, big.data(), 400, 240), 1);
    EXPECT_EQ(big[28 * 400], kLeft);
    EXPECT_EQ(big[239 * 400 + 399], 0);

    std::vector<uint8_t> target(320 * 200, 0xEE);
    const std::function<void()> refusals[] = {
        [&] { view->rqz.variant = 3; },
        [&] { view->asset_loader.rqz_amiga = 0; },
        [&] { view->rqz.entrance_stage = 0; },
    };
    for (const auto &refuse : refusals) {
        view->rqz.variant = 11;
        view->asset_loader.rqz_amiga = 1;
        view->rqz.entrance_stage = 1;
        refuse();
        EXPECT_EQ(m11_rqz_present_amiga_entrance(view, target.data(), 320, 200), 0);
        EXPECT_EQ(target[0], 0xEE) << "the target stays as it was";
    }
    view->rqz.entrance_stage = 1;
    EXPECT_EQ(m11_rqz_present_amiga_entrance(view, target.data(), 319, 200), 0) << "a target too small";
    // A right door of 126 columns is no door picture.
    install(3, 126, 161, [](int32_t x) -> uint8_t { return (uint8_t)(kRight + x); });
    EXPECT_EQ(m11_rqz_present_amiga_entrance(view, target.data(), 320, 200), 0);
    EXPECT_EQ(target[0], 0xEE);
}

}  // namespace
