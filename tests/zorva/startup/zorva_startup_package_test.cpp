// The full start consumer and package with the engine booted on the
// synthetic disc: the title screen's boot timing facts and timing proof,
// the presentation the package chooses with and without the pictures'
// owners, the commands it lets through (none under a hold), and the
// exported presentation texts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine.h"
#include "zorva/startup/zorva_launcher.h"
#include "zorva/startup/zorva_launcher_startup.h"
#include "zorva/startup/zorva_startup_package.h"
#include "zorva/startup/zorva_title.h"

namespace {

// Boots an engine for each test from a disc written once for the suite. Besides the engine, the
// boot fills runtime_, the receipt most tests hand to the package functions together with a title
// snapshot. The tests keep their packages and command arrays as locals, so only the engine and its
// owner flags are shared state, and these are new for each test.
class ZorvaPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_zorva_edition(dir_->path(), &paths_, &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
        title_ = std::make_unique<ZorvaTitle>();
        runtime_ = std::make_unique<ZorvaV1LauncherRuntimeReceipt>();
        // One boot call fills both the title and the runtime receipt. The engine is fetched only
        // after it has returned 1, and it remains the launcher's property.
        ASSERT_EQ(zorva_v1_launcher_boot_level0_runtime_startup(paths_.cue.c_str(), title_.get(),
                                                                runtime_.get()),
                  1);
        engine_ = zorva_v1_launcher_get_engine();
        ASSERT_NE(engine_, nullptr);
    }
    // Runs after each test, so owner flags set on the engine do not reach the next one, which
    // boots again in SetUp.
    void TearDown() override {
        zorva_title_free(title_.get());
        zorva_v1_launcher_shutdown();
    }
    // The clear comes first because s starts with undefined contents. Only the title screen is
    // selected, so the frame decides whether the warning or the title itself is showing.
    ZorvaV1LauncherStartupSnapshot title_snapshot(int32_t frame) {
        ZorvaV1LauncherStartupSnapshot s;
        zorva_v1_launcher_runtime_startup_snapshot_clear(&s);
        s.save_folder = saves_.path().c_str();
        s.engine = engine_;
        s.title = 1;
        s.title_frame = frame;
        return s;
    }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
    gktest::TempDir saves_;
    std::unique_ptr<ZorvaTitle> title_;
    std::unique_ptr<ZorvaV1LauncherRuntimeReceipt> runtime_;
    ZorvaEngine *engine_ = nullptr;
};

gktest::TempDir *ZorvaPackage::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaPackage::paths_;

bool all_zero(const void *p, size_t n) {
    const auto *c = static_cast<const unsigned char *>(p);
    for (size_t i = 0; i < n; ++i)
        if (c[i]) return false;
    return true;
}

TEST_F(ZorvaPackage, TitleScreenTimingFactsAndProofWithoutOwners) {
    auto p = std::make_unique<ZorvaV1LauncherFullStartPackage>();
    const ZorvaV1LauncherStartupSnapshot s = title_snapshot(60);
    ASSERT_EQ(zorva_v1_launcher_startup_full_start_package_from_runtime_state(runtime_.get(), &s, 0, nullptr,
                                                                              nullptr, p.get()),
              1);
    ZorvaBootTiming t{};
    // The expected values are worked out for the same frame and plane height as the package uses,
    // which ties its boot fields to this function and not to copied numbers.
    ASSERT_EQ(zorva_v1_boot_frame(60, ZORVA_TITLE_PLANE_HEIGHT, &t), 1);
    EXPECT_EQ(p->warning_frames, 48);
    EXPECT_EQ(p->start_ready_frames, 102);
    EXPECT_EQ(p->boot_phase_frame, t.phase_frame);
    EXPECT_EQ(p->frames_until_start, t.frames_until_start);
    EXPECT_EQ(p->reveal_top, t.reveal_top);
    EXPECT_EQ(p->reveal_bottom, t.reveal_bottom);
    EXPECT_EQ(p->visible_lines, t.visible_lines);
    EXPECT_EQ(p->hold_frame, t.hold_frame);
    EXPECT_EQ(p->frames_consistent, 1);
    EXPECT_EQ(p->timing_ok, 1);
    // The timing proof holds its own copies of the numbers: 48 warning frames and 102 frames until
    // start is ready. save_start is -1 because no save menu start was chosen.
    EXPECT_EQ(p->timing.copy[1], 48);
    EXPECT_EQ(p->timing.start_ready_frames, 102);
    EXPECT_EQ(p->timing.save_start, -1);
    // Nobody owns the title: nothing is chosen and the package is blocked.
    EXPECT_EQ(p->presentation_kind, 1);
    EXPECT_EQ(p->blocked, 1);
    // Tells a failed try from no try: the package did attempt to build commands and got none,
    // which is why the count is 0.
    EXPECT_EQ(p->commands_attempted, 1);
    EXPECT_EQ(p->command_count, 0);
    EXPECT_EQ(p->package_ready, 0);
    EXPECT_STREQ(p->presentation_kind_name, "blocked-startup");
    EXPECT_STREQ(p->missing_asset, "title-warning");

    ZorvaV1StartupPresentationCommand commands[80];
    std::memset(commands, 0x11, sizeof commands);
    // Building from a blocked package returns 0 and still clears the first slot, so the 0x11
    // pattern must not survive there.
    EXPECT_EQ(zorva_v1_launcher_build_full_start_package_commands(&s, p.get(), commands, 80), 0);
    EXPECT_EQ(commands[0].kind, 0);
}

TEST_F(ZorvaPackage, OwnedTitleIsChosenAndItsCommandsPassUnlessHeld) {
    engine_->title_vdp_owner = engine_->warning_owner = 1;
    struct Case {
        int32_t frame;
        int warning_shown;
        int32_t first_kind;
    };
    // Frame 10 is below 48, so the warning is showing and the first command has kind 7. Frame 60
    // is past it and starts with kind 6.
    const Case cases[] = {{10, 1, 7}, {60, 0, 6}};
    auto p = std::make_unique<ZorvaV1LauncherFullStartPackage>();
    for (const Case &k : cases) {
        const ZorvaV1LauncherStartupSnapshot s = title_snapshot(k.frame);
        ZorvaV1StartupPresentationCommand commands[80];
        ASSERT_EQ(zorva_v1_launcher_startup_full_start_package_build_commands_from_runtime_state(
                      runtime_.get(), &s, 0, nullptr, nullptr, commands, 80, p.get()),
                  1);
        EXPECT_EQ(p->presentation_kind, 2) << k.frame;
        EXPECT_EQ(p->title_chosen, 1) << k.frame;
        // The name covers the whole title sequence, so it is "title-warning" at frame 60 too.
        // warning_shown is the field that tells the two parts apart.
        EXPECT_STREQ(p->presentation_kind_name, "title-warning") << k.frame;
        EXPECT_EQ(p->package_ready, 1) << k.frame;
        EXPECT_EQ(p->package_ready_without_hold, 1) << k.frame;
        EXPECT_GT(p->command_count, 0) << k.frame;
        EXPECT_EQ(p->first_command_kind, k.first_kind) << k.frame;
        EXPECT_EQ(commands[0].kind, k.first_kind) << k.frame;
        EXPECT_EQ(p->warning_shown, k.warning_shown) << k.frame;

        // A hold word lets no command through and leaves the array zero.
        auto held = std::make_unique<ZorvaV1LauncherFullStartPackage>(*p);
        held->hold = 1;
        // The array still holds the commands of the unheld build. Overwriting them makes sure that
        // the zeros checked next come from the refused call.
        std::memset(commands, 0x11, sizeof commands);
        EXPECT_EQ(zorva_v1_launcher_build_full_start_package_commands(&s, held.get(), commands, 80), 0);
        EXPECT_TRUE(all_zero(&commands[0].kind, sizeof commands[0].kind));
        EXPECT_EQ(commands[79].kind, 0);
    }
}

TEST_F(ZorvaPackage, RefusalsAndExport) {
    auto p = std::make_unique<ZorvaV1LauncherFullStartPackage>();
    // A short array of 4 shows that the clear goes by the capacity passed in and reaches the last
    // slot, even though the missing snapshot makes the call return 0.
    ZorvaV1StartupPresentationCommand commands[4];
    std::memset(commands, 0x11, sizeof commands);
    EXPECT_EQ(zorva_v1_launcher_startup_full_start_package_build_commands_from_snapshot(
                  runtime_.get(), nullptr, 0, nullptr, nullptr, commands, 4, p.get()),
              0);
    EXPECT_EQ(commands[3].kind, 0);
    EXPECT_STREQ(p->presentation_kind_name, "blocked-startup");
    EXPECT_EQ(p->timing.runtime_start, -1);
    // A null package is refused with 0 before any of the outputs, which are all null too, could be
    // written.
    EXPECT_EQ(zorva_v1_launcher_startup_full_start_package_export_presentation(
                  nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr),
              0);

    const ZorvaV1LauncherStartupSnapshot s = title_snapshot(60);
    ASSERT_EQ(zorva_v1_launcher_startup_full_start_package_from_snapshot(nullptr, &s, 0, nullptr, nullptr,
                                                                         p.get()),
              1);  // the runtime receipt rebuilt from the snapshot
    // The phase text must have more than three characters, or the small buffer below would hold it
    // whole and the cut would not be tested.
    ASSERT_GT(std::strlen(p->phase), 3u);
    // Four bytes take three characters and the terminator, so a longer phase has to arrive as its
    // first three characters.
    char phase[4], route[64];
    int32_t ready_frames = 0, ready = -1;
    // Outputs the caller does not want may be null, as the second text and two of the later
    // pointers are here, and the export still returns 1.
    ASSERT_EQ(zorva_v1_launcher_startup_full_start_package_export_presentation(
                  p.get(), phase, sizeof phase, nullptr, nullptr, route, sizeof route, nullptr, nullptr,
                  &ready_frames, &ready),
              1);
    EXPECT_EQ(std::string(phase), std::string(p->phase).substr(0, 3));
    // strnlen stops at the end of the field, so the comparison stays inside route even if the text
    // filled it without a terminator.
    EXPECT_EQ(std::string(route), std::string(p->route, strnlen(p->route, sizeof p->route)));
    EXPECT_EQ(ready_frames, p->ready_frames);
    EXPECT_EQ(ready, p->ready);
}

TEST_F(ZorvaPackage, BundleOfAnOwnedTitleAndItsLauncherCard) {
    engine_->title_vdp_owner = engine_->warning_owner = 1;
    auto bundle = std::make_unique<ZorvaV1LauncherStartupReceiptBundle>();
    ZorvaV1StartupPresentationCommand commands[80];
    const ZorvaV1LauncherStartupSnapshot s = title_snapshot(10);
    ASSERT_EQ(zorva_v1_launcher_startup_receipt_bundle_from_runtime_state(runtime_.get(), &s, 0, nullptr, nullptr,
                                                                          commands, 80, bundle.get()),
              1);
    EXPECT_EQ(bundle->presentation_kind, 2);
    EXPECT_STREQ(bundle->kind_name, "title-warning");
    // The start frame is 48 although the snapshot stands at frame 10, in the middle of the
    // warning: it says where the title begins, not where the boot is now.
    EXPECT_EQ(bundle->chosen_start_frame, 48);
    EXPECT_EQ(bundle->chosen_start_frame_copy, 48);
    EXPECT_STREQ(bundle->first_command_kind_name, "warning-background");
    EXPECT_GT(bundle->commands_built, 0);
    EXPECT_EQ(commands[0].kind, 7);
    EXPECT_EQ(bundle->ready_to_launch, 1);
    EXPECT_EQ(bundle->launch_blocked, 0);
    EXPECT_STREQ(bundle->m12.heading, "READY");
    // All seven checks of the card pass, which goes together with the READY heading and
    // ready_to_launch.
    EXPECT_EQ(bundle->m12.checks_passed, 7);
    EXPECT_STREQ(bundle->m12.card_status_line, "READY TO LAUNCH");

    // Ready but for a hold word: the card is not.
    auto held = std::make_unique<ZorvaV1LauncherFullStartPackage>(bundle->package);
    // The hold is set on a copy, leaving the bundle as built. That one word takes the checks from
    // 7 down to 3 and replaces the READY heading, while the card itself is still made and the call
    // returns 1.
    held->hold = 1;
    auto m = std::make_unique<ZorvaV1LauncherM12StartupPackage>();
    ASSERT_EQ(zorva_v1_launcher_m12_startup_package_from_full_start_package(held.get(), m.get()), 1);
    EXPECT_STREQ(m->heading, "ZORVA STARTUP");
    EXPECT_EQ(m->checks_passed, 3);
    EXPECT_EQ(m->ready_to_launch, 0);
    EXPECT_STREQ(m->card_heading, "ZORVA STARTUP");

    // The package's start-up menu is the card's idle menu.
    held->presentation_kind = 5;
    ASSERT_EQ(zorva_v1_launcher_m12_startup_package_from_full_start_package(held.get(), m.get()), 1);
    EXPECT_STREQ(m->kind_name, "menu-idle");

    std::memset(commands, 0x11, sizeof commands);
    // The bundle still holds the ready title, so the refused call has to replace its contents as
    // well as clear the commands: the start frame goes from 48 to -1.
    EXPECT_EQ(zorva_v1_launcher_startup_receipt_bundle_from_snapshot(runtime_.get(), nullptr, 0, nullptr, nullptr,
                                                                     commands, 80, bundle.get()),
              0);
    EXPECT_EQ(commands[79].kind, 0);
    EXPECT_EQ(bundle->chosen_start_frame, -1);
    EXPECT_STREQ(bundle->status_message, "blocked-startup");
}

TEST(ZorvaLauncherCard, FromTheDataGate) {
    struct Case {
        int supported, data, version;
        int32_t checks_passed;
        const char *status, *heading, *kind_name;
        int frames_consistent;
    };
    // The gates are asked in order: support, data, version. Support is required but not counted,
    // so a full pass gives 2 for data and version, and a missing version gives 1. Without support
    // the count is 0 even when data and version are both there, as the fourth row shows.
    const Case cases[] = {
        {1, 1, 1, 2, "RUNTIME RECEIPT REQUIRED", "CANONICAL RUNTIME RECEIPT", "blocked-startup", 1},
        {1, 1, 0, 1, "VERSION MISSING", "SELECTED VERSION", "blocked-startup", 1},
        {1, 0, 0, 0, "DATA MISSING", "REQUIRED GAME DATA", "blocked-startup", 1},
        {0, 1, 1, 0, "UNSUPPORTED", "SUPPORTED RUNTIME", "invalid", 0},
        {0, 0, 0, 0, "UNSUPPORTED", "SUPPORTED RUNTIME", "invalid", 0},
    };
    auto m = std::make_unique<ZorvaV1LauncherM12StartupPackage>();
    for (const Case &k : cases) {
        // Returns 1 for every row, unsupported ones included, because a card that explains the
        // problem is a valid result.
        ASSERT_EQ(zorva_v1_launcher_m12_startup_package_from_data_gate(k.supported, k.data, k.version, m.get()), 1);
        EXPECT_EQ(m->checks_total, 7);
        EXPECT_EQ(m->checks_passed, k.checks_passed) << k.status;
        EXPECT_STREQ(m->status_line, k.status);
        EXPECT_STREQ(m->heading, k.heading);
        EXPECT_STREQ(m->card_heading, k.heading);
        EXPECT_STREQ(m->kind_name, k.kind_name);
        EXPECT_STREQ(m->launch_status_line, k.status);
        // Even the best row has only 2 of 7 checks. The data gate alone cannot make the card
        // ready; that needs a runtime receipt, as the first row's status says.
        EXPECT_EQ(m->ready_to_launch, 0);
        EXPECT_EQ(m->frames_consistent, k.frames_consistent) << k.status;
        EXPECT_STREQ(m->first_command_kind_name, "none");
    }
    EXPECT_EQ(zorva_v1_launcher_m12_startup_package_from_data_gate(1, 1, 1, nullptr), 0);
    EXPECT_EQ(zorva_v1_launcher_m12_startup_package_from_full_start_package(nullptr, m.get()), 0);
    // A null package returns 0 but resets the card handed in, so the text of the last table row
    // does not linger.
    EXPECT_STREQ(m->kind_name, "invalid");
    // The reset card is not all zero: its timing still names the 48 warning frames.
    EXPECT_EQ(m->timing.warning_frames, 48);
}

}  // namespace
