// Title E's engine instance for the host, on the synthetic disc: the
// refusals of a level load, re-initialisation with the same and another
// folder, the retail new game and its stored result, a start entry whose
// facing word is not a facing, the level-0 start-up and its assets
// receipt, the boot and resume statuses, and the Saturn card routes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_edition.h"
#include "zorva/startup/zorva_launcher.h"
#include "zorva/startup/zorva_title.h"

namespace {

// The edition is written to disk once and shared by the tests, while the catalogue is installed
// anew for each one. The engine belongs to the launcher and is reached through its free functions,
// so it would outlive a test if TearDown did not shut it down. LevelLoadsNeedAValidLevelAndPose
// and RetailNewGameStartsLevelOneAtTheStartEntry both begin by checking what happens with no
// engine up, and depend on that.
class ZorvaLauncher : public ::testing::Test {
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
    }
    // Runs after an ASSERT has ended a test early too, and after tests that finish with no engine
    // up.
    void TearDown() override { zorva_v1_launcher_shutdown(); }
    // Runs f with standard output captured.
    template <class F>
    static std::string printed(F f) {
        // GoogleTest allows one stdout capture at a time, so calls to printed must not nest. A
        // failing EXPECT inside f still counts, but its message is written to stdout and so lands
        // in the returned string.
        testing::internal::CaptureStdout();
        f();
        return testing::internal::GetCapturedStdout();
    }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
};

gktest::TempDir *ZorvaLauncher::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaLauncher::paths_;

TEST_F(ZorvaLauncher, LevelLoadsNeedAValidLevelAndPose) {
    EXPECT_EQ(zorva_v1_launcher_load_level(1), -1);  // not initialised
    ASSERT_EQ(zorva_v1_launcher_init_with_debug(paths_.cue.c_str(), 1), 0);
    ZorvaEngine *e = zorva_v1_launcher_get_engine();
    ASSERT_NE(e, nullptr);
    // The rows for levels 0 and 16 use pose 1,1 facing 1, which loads at the end of this test, so
    // only the level can be at fault. Facing 4 is the one change from that good pose. In the row
    // with x 64 the fault is x, since y 0 and facing 1 get past the pose check further down.
    struct Case {
        int level, x, y, facing;
        const char *line;
    } cases[] = {
        {0, 1, 1, 1, "Zorva launcher: invalid level 0 (must be 1-15)\n"},
        {16, 1, 1, 1, "Zorva launcher: invalid level 16 (must be 1-15)\n"},
        {1, 64, 0, 1, "Zorva launcher: playable level 1 requires a validated pose\n"},
        {1, 1, 1, 4, "Zorva launcher: playable level 1 requires a validated pose\n"},
        {1, -1, 1, 0, "Zorva launcher: playable level 1 requires a validated pose\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // The load takes only a level number; the pose is read from the engine, so it has to be
        // written there first.
        e->game.x = c.x;
        e->game.y = c.y;
        e->game.facing = c.facing;
        int rc = 0;
        // The whole output is compared, so a refusal prints its one line and nothing more. The
        // return code leaves the lambda through rc because printed drops what f returns.
        EXPECT_EQ(printed([&] { rc = zorva_v1_launcher_load_level(c.level); }), c.line);
        EXPECT_EQ(rc, -1);
        EXPECT_EQ(e->level_loaded, 0);
    }
    // A wall square loads the level and then drops it again.
    e->game.x = 0;
    // Pose 0,0 lies within range and passes the check that refused 64,0. It fails later, against
    // the level's own squares, which is why the message differs.
    e->game.y = 0;
    e->game.facing = 1;
    const std::string out = printed([&] { EXPECT_EQ(zorva_v1_launcher_load_level(1), -1); });
    // Searched for, not compared whole, so the load may print other lines around this one.
    EXPECT_NE(out.find("Zorva launcher: pose 0,0 is not playable on level 1\n"), std::string::npos)
        << out;
    EXPECT_EQ(e->level_loaded, 0);
    EXPECT_EQ(e->level_source_path[0], '\0');
    // The refusal wipes the pose as well as the level, so a caller has to set the pose again
    // before the next load.
    EXPECT_EQ(e->game.x, -1);
    // A floor square stays loaded.
    e->game.x = 1;
    e->game.y = 1;
    e->game.facing = 1;
    // The same engine takes a good pose straight after the refused one, with no new init between
    // them.
    EXPECT_EQ(zorva_v1_launcher_load_level(1), 0);
    EXPECT_EQ(e->level_loaded, 1);
    EXPECT_NE(e->level_source_path[0], '\0');
}

TEST_F(ZorvaLauncher, InitialisingAgainKeepsOrSwitchesTheEngine) {
    ASSERT_EQ(zorva_v1_launcher_init(paths_.cue.c_str()), 0);
    // Taken once and read again after the switch to the other path, so the test counts on the
    // engine staying at the same address through a shut-down and a new init.
    ZorvaEngine *e = zorva_v1_launcher_get_engine();
    ASSERT_NE(e, nullptr);
    e->game.x = e->game.y = 1;
    e->game.facing = 1;
    // A loaded level serves as the marker: it survives an init with the same path and is gone
    // after a switch.
    ASSERT_EQ(zorva_v1_launcher_load_level(1), 0);
    std::string out = printed([&] { EXPECT_EQ(zorva_v1_launcher_init_with_debug(paths_.cue.c_str(), 1), 0); });
    EXPECT_EQ(out, "Zorva launcher: already initialized\n");
    EXPECT_EQ(e->level_loaded, 1);  // nothing reloaded
    // The call changes no data, yet its debug argument still takes effect on the running engine.
    EXPECT_EQ(e->debug, 1);
    // The cue and the iso come from the same edition, but another path is enough to count as
    // another data root.
    out = printed([&] { EXPECT_EQ(zorva_v1_launcher_init_with_debug(paths_.iso.c_str(), 1), 0); });
    const std::string switching = "Zorva launcher: switching data root from '" + paths_.cue +
                                  "' to '" + paths_.iso + "'\n";
    // rfind with position 0 can match only at the very start, so this asks that the switching line
    // comes first.
    EXPECT_EQ(out.rfind(switching, 0), 0u) << out;
    const size_t down = out.find("Zorva launcher: shut down\n");
    const size_t up = out.find("Zorva launcher: initialized (data_dir='" + paths_.iso + "')\n");
    EXPECT_NE(down, std::string::npos) << out;
    EXPECT_NE(up, std::string::npos) << out;
    // The old engine has to be down before the new one reports itself up.
    EXPECT_LT(down, up);
    EXPECT_EQ(e->level_loaded, 0);
    // A folder without the data leaves no engine.
    gktest::TempDir empty;
    // The engine on the iso is still running here, so a failed init gives up the old engine
    // instead of falling back to it.
    EXPECT_EQ(zorva_v1_launcher_init(empty.path().c_str()), -1);
    EXPECT_EQ(zorva_v1_launcher_get_engine(), nullptr);
    EXPECT_EQ(zorva_v1_launcher_init(nullptr), -1);
    // With the debug flag the failure says where it looked, and nothing
    // else: no engine was up to be shut down.
    out = printed([&] { EXPECT_EQ(zorva_v1_launcher_init_with_debug(empty.path().c_str(), 1), -1); });
    EXPECT_EQ(out, "Zorva: no game data found in " + empty.path() +
                       "\nZorva launcher: zorva_v1_init failed for '" + empty.path() + "'\n");
    EXPECT_EQ(zorva_v1_launcher_get_engine(), nullptr);
}

TEST_F(ZorvaLauncher, RetailNewGameStartsLevelOneAtTheStartEntry) {
    // The record starts zeroed, so the level 1 and blocked 1 read below were written by the
    // refused call. Callers get a filled result even when the return value is 0.
    ZorvaDungeonStart r{};
    EXPECT_EQ(zorva_v1_launcher_start_retail_new_game(&r), 0);  // no engine
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(r.blocked, 1);
    EXPECT_EQ(zorva_v1_launcher_start_retail_new_game(nullptr), 0);
    ASSERT_EQ(zorva_v1_launcher_init(paths_.cue.c_str()), 0);
    ASSERT_EQ(zorva_v1_launcher_start_retail_new_game(&r), 1);
    const auto &start = gktest::zorva_synthetic_level1();
    EXPECT_EQ(r.status, ZORVA_START_READY);
    EXPECT_EQ(r.start_x, start.start_x);
    EXPECT_EQ(r.start_y, start.start_y);
    EXPECT_EQ(r.start_facing, 1);
    ZorvaEngine *e = zorva_v1_launcher_get_engine();
    EXPECT_EQ(e->level_loaded, 1);
    EXPECT_EQ(e->game.level, 1);
    EXPECT_EQ(e->game.x, start.start_x);
    EXPECT_EQ(e->game.facing, 1);
    // A second start with the level already loaded must give the same result. memcmp covers
    // padding too, so both records are value-initialised. r also went through the refused call
    // first, so equality shows that nothing of that refusal remains.
    ZorvaDungeonStart again{};
    ASSERT_EQ(zorva_v1_launcher_start_retail_new_game(&again), 1);
    EXPECT_EQ(0, std::memcmp(&again, &r, sizeof r));
}

TEST_F(ZorvaLauncher, AStartEntryWithoutAFacingIsBlocked) {
    gktest::TempDir folder;
    gktest::ZorvaTkBinOptions options;
    options.start_facing_word = 0xC000;
    const std::string patched = gktest::zorva_tk_bin(options);
    // The data is laid out as loose files in a folder, and TK.BIN is the only one that differs
    // from the synthetic disc.
    for (const auto &[name, bytes] : gktest::zorva_disc_files())
        ASSERT_TRUE(gktest::write_file(folder.file(name), name == "TK.BIN" ? patched : bytes));
    // The catalogue takes the changed TK.BIN as the known one.
    std::string text = gktest::synthetic_zorva_catalogue_text();
    const std::string old_md5 = gktest::md5_of(gktest::zorva_tk_bin());
    // Each search starts again from the beginning of the text. The loop ends because the patched
    // file has a different digest, so every replacement removes one match. Were the two digests
    // equal, it would run for ever.
    for (size_t at; (at = text.find(old_md5)) != std::string::npos;)
        text.replace(at, old_md5.size(), gktest::md5_of(patched));
    // Installed on top of the fixture's catalogue and destroyed at the end of the test body,
    // before the fixture's own, so the two unwind in reverse order.
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(text, &error)) << error;
    ASSERT_EQ(zorva_v1_launcher_init(folder.path().c_str()), 0);
    ZorvaDungeonStart r{};
    EXPECT_EQ(zorva_v1_launcher_start_retail_new_game(&r), 0);
    EXPECT_EQ(r.status, ZORVA_START_BLOCKED_DIRECTION);
    // A facing of -1 stands for none, while the requested position is still reported. The engine
    // stays up without a level, which is why it can be read below.
    EXPECT_EQ(r.start_facing, -1);
    EXPECT_EQ(r.requested_x, gktest::zorva_synthetic_level1().start_x);
    EXPECT_EQ(zorva_v1_launcher_get_engine()->level_loaded, 0);
}

TEST_F(ZorvaLauncher, TheLevelZeroStartUpReachesTheTitle) {
    auto title = std::make_unique<ZorvaTitle>();
    auto receipt = std::make_unique<ZorvaV1LauncherRuntimeReceipt>();
    ASSERT_EQ(zorva_v1_launcher_boot_level0_runtime_startup(paths_.cue.c_str(), title.get(),
                                                            receipt.get()),
              1);
    const ZorvaV1LauncherRuntimeReceipt &r = *receipt;
    EXPECT_EQ(r.engine, zorva_v1_launcher_get_engine());
    EXPECT_EQ(r.title, title.get());
    EXPECT_EQ(r.title_ready, 1);
    EXPECT_EQ(r.level_loaded, 0);
    // The title start-up places no party, so x holds the same -1 that a refused level load leaves.
    EXPECT_EQ(r.x, -1);
    EXPECT_STREQ(r.game_label, "TARKANETH ZORVA");
    EXPECT_STREQ(r.game_id, "zorva");
    EXPECT_STREQ(r.host.status_name, "BOOT");
    EXPECT_STREQ(r.host.status_message, "ZORVA TITLE");
    EXPECT_EQ(r.host.apply_kind, 1);
    EXPECT_STREQ(r.log_text, "T0: ZORVA TITLE LOADED");
    EXPECT_EQ(r.launch.host.set[ZORVA_HOST_TITLE], 1);
    EXPECT_EQ(r.launch.host.value[ZORVA_HOST_TITLE_FRAME], 48);
    EXPECT_EQ(title->decoded, 1);
    EXPECT_EQ(title->warning_loaded, 1);
    EXPECT_EQ(title->retail_variant, 2);
    // The title's VDP owner is never taken, so the receipt is always blocked there.
    const ZorvaV1StartupAssetsReceipt &a = r.assets;
    EXPECT_STREQ(a.blocker, "title-vdp-owner-compositor-capture-required");
    EXPECT_STREQ(a.blocker_status, "blocked-title-vdp-owner-compositor-capture");
    EXPECT_EQ(a.title_loaded, 1);
    EXPECT_EQ(a.warning_surface, 1);
    // This is the assets receipt's own verdict. It is 0 although the runtime receipt's field of
    // the same name was 1 above: the title has loaded, but the blocker holds back this stage and
    // the later ones.
    EXPECT_EQ(a.title_ready, 0);
    EXPECT_EQ(a.save_select_ready, 0);
    EXPECT_EQ(a.champion_select_ready, 0);
    EXPECT_EQ(a.full_start_ready, 0);
    zorva_title_free(title.get());
    // Without a folder nothing boots; a folder without data gives the data error.
    EXPECT_EQ(zorva_v1_launcher_boot_level0_runtime_startup(nullptr, nullptr, receipt.get()), 0);
    gktest::TempDir empty;
    auto boot = std::make_unique<ZorvaV1LauncherBootReceipt>();
    EXPECT_EQ(zorva_v1_launcher_boot_level0_startup(empty.path().c_str(), nullptr, boot.get()), 0);
    EXPECT_STREQ(boot->launch.host.status_message, "ZORVA DATA ERROR");
    // The first boot in this test left an engine up, and a failed boot must not leave it behind.
    EXPECT_EQ(zorva_v1_launcher_get_engine(), nullptr);
    // Without a title record the boot cannot show the title and shuts down again.
    EXPECT_EQ(zorva_v1_launcher_boot_level0_startup(paths_.cue.c_str(), nullptr, boot.get()), 0);
    EXPECT_STREQ(boot->launch.host.status_message, "ZORVA STARTUP ASSETS MISSING");
    EXPECT_EQ(zorva_v1_launcher_get_engine(), nullptr);
}

TEST_F(ZorvaLauncher, TheBootNeedsTheWarningPicture) {
    gktest::TempDir folder;
    for (const auto &[name, bytes] : gktest::zorva_disc_files())
        if (name != "WARNING.BIN") ASSERT_TRUE(gktest::write_file(folder.file(name), bytes));
    auto title = std::make_unique<ZorvaTitle>();
    auto boot = std::make_unique<ZorvaV1LauncherBootReceipt>();
    EXPECT_EQ(zorva_v1_launcher_boot_level0_startup(folder.path().c_str(), title.get(), boot.get()),
              0);
    // Together with the warning surface at 0 below, this pins the failure on the missing picture
    // and not on the title.
    EXPECT_EQ(boot->title_loaded, 1);  // the title itself loads
    EXPECT_EQ(boot->assets.warning_surface, 0);
    EXPECT_STREQ(boot->launch.host.status_message, "ZORVA STARTUP ASSETS MISSING");
    // The boot shuts the engine down on failure, so the receipt must not hand the host a pointer
    // to it.
    EXPECT_EQ(boot->engine, nullptr);
    EXPECT_EQ(zorva_v1_launcher_get_engine(), nullptr);
    // Needed although the boot failed, because the title had already been loaded into the record.
    zorva_title_free(title.get());
}

// The two functions number their codes separately: 0 is success for a boot and a failure for a
// resume, while 5 is success for a resume and falls to the general failure text for a boot. Only
// the success rows have an apply value of 1. The -1 row covers a code outside both lists.
TEST(ZorvaLauncherStatus, BootAndResumeStatusesCarryTheirTexts) {
    const struct {
        int32_t code;
        const char *boot, *resume;
        int boot_apply, resume_apply;
    } cases[] = {
        {0, "ZORVA TITLE", "ZORVA RESUME FAILED", 1, 0},
        {1, "ZORVA STARTUP ASSETS MISSING", "ZORVA RESUME LEVEL INVALID", 0, 0},
        {2, "ZORVA DATA ERROR", "ZORVA RESUME DIR INVALID", 0, 0},
        {3, "ZORVA LEVEL ERROR", "ZORVA RESUME LEVEL ERROR", 0, 0},
        {4, "ZORVA STARTUP ASSETS MISSING", "ZORVA RESUME ENGINE LOST", 0, 0},
        {5, "ZORVA STARTUP FAILED", "ZORVA RESUMED", 0, 1},
        {6, "ZORVA STARTUP FAILED", "ZORVA RESUME POSE INVALID", 0, 0},
        {-1, "ZORVA STARTUP FAILED", "ZORVA RESUME FAILED", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // Left uninitialised on purpose of the check: the zeros read from set below can only come
        // from the call.
        ZorvaV1StartupHostReceipt h;
        ASSERT_EQ(zorva_v1_startup_boot_status_host_receipt(c.code, &h), 1);
        EXPECT_STREQ(h.status_name, "BOOT");
        EXPECT_STREQ(h.status_message, c.boot);
        EXPECT_EQ(h.apply_kind, c.boot_apply);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(h.set[i], 0);
        ASSERT_EQ(zorva_v1_startup_resume_status_host_receipt(c.code, &h), 1);
        EXPECT_STREQ(h.status_message, c.resume);
        EXPECT_EQ(h.apply_kind, c.resume_apply);
    }
    EXPECT_EQ(zorva_v1_startup_boot_status_host_receipt(0, nullptr), 0);
    EXPECT_EQ(zorva_v1_startup_resume_status_host_receipt(0, nullptr), 0);
}

TEST_F(ZorvaLauncher, SaturnCardRoutesNeedTheEnginesOwnCapture) {
    ASSERT_EQ(zorva_v1_launcher_init(paths_.cue.c_str()), 0);
    const uint8_t card[16] = {1, 2, 3};
    ZorvaV1SaturnCardStartupRoute route{};
    EXPECT_EQ(zorva_v1_launcher_select_saturn_card_startup(zorva_v1_launcher_get_engine(), card,
                                                           sizeof card, &route),
              0);
    // The refused call still fills the record: route began at 0 and now reads 1, while bound stays
    // 0. A caller therefore has to look at the return value or bound, not at whether a route is
    // present.
    EXPECT_EQ(route.bound, 0);
    EXPECT_EQ(route.route, 1);
    EXPECT_EQ(zorva_v1_launcher_bind_saturn_card_boot_route(zorva_v1_launcher_get_engine(), card,
                                                            sizeof card, 7, 1, &route),
              0);
    EXPECT_EQ(route.route, 1);
    EXPECT_EQ(zorva_v1_launcher_select_saturn_card_startup(nullptr, card, 1, nullptr), 0);
}

}  // namespace
