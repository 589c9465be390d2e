// The launcher's start-up scan: the worker and what the per-frame update
// takes from it (partial snapshots, the final result, a cancelled one), the
// synchronous path, the rescan of all games, the choice of the folder that
// is scanned, the game-data roots and the automatic edition choice.
//
// Nothing here waits by time. A worker is held where a test needs it by
// holding the finds' lock its scan must take first, and every test drives
// the update until the job has been joined.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <regex>
#include <string>

#include "shared/media/asset_find_md5.h"
#include "shared/settings/config_m12.h"
#include "shared/core/fsp_paths.h"
#include "launcher/model/game_options_m12.h"
#include "launcher/model/launch_gate_m12.h"
#include "support/launcher_collection.h"
#include "platform/platform_thread.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/model/startup_scan_m12.h"
#include "support/test_support.h"

namespace {

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class StartupScan : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::install_launcher_collection_catalogue(&catalogue_, &error)) << error;
        ASSERT_TRUE(gktest::write_launcher_collection(fix_, &error)) << error;
    }
    void TearDown() override { M12_StartupMenu_Destroy(&menu_); }

    // A launcher that only records the start-up scan of the folder, as the
    // host builds it.
    void init_deferred(const std::string &folder) {
        M12StartupMenuInitOptions options{};
        options.skip_screenshot_scan = 1;
        options.defer_startup_scan = 1;
        options.scan_all_games = 1;
        M12_StartupMenu_InitWithOptions(&menu_, folder.c_str(), nullptr, &options);
    }
    void update_until_joined() {
        while (menu_.startup_scan_job) M12_StartupMenu_Update(&menu_);
    }
    bool available(const char *id) const { return M12_AssetStatus_GameAvailable(&menu_.asset_status, id) != 0; }
    std::string gate_status(int32_t entry) const {
        M12LaunchGate gate;
        M12_StartupMenu_GetLaunchGate(&menu_, entry, &gate);
        return gate.status ? gate.status : "";
    }
    // A job as the worker leaves it, for the update to take over.
    M12DeferredScanJob *hand_made_job() {
        M12DeferredScanJob *job = new M12DeferredScanJob{};
        job->mutex = PLAT_CreateMutex();
        job->whole_collection = 1;
        return job;
    }

    // First, so that it is put back last, after TearDown has stopped the
    // menu's workers that read it.
    gktest::ScopedTestCatalogue catalogue_;
    gktest::TempDir dir_;
    std::string fix_ = dir_.file("fix");
    gktest::ScopedEnv config_{"GLIMMERAK_CONFIG_PATH", dir_.file("settings.toml").c_str()};
    std::unique_ptr<M12StartupMenu> owned_ = std::make_unique<M12StartupMenu>();
    M12StartupMenu &menu_ = *owned_;
};

TEST_F(StartupScan, TheWorkerScansWhileTheLauncherRunsAndTheUpdateAdoptsItsResult) {
    init_deferred(fix_);
    ASSERT_EQ(menu_.startup_scan_pending, 1);
    menu_.debug_logging = 1;
    testing::internal::CaptureStderr();
    ASSERT_EQ(M12_StartupMenu_BeginDeferredScan(&menu_), 1);
    EXPECT_EQ(menu_.startup_scan_pending, 0);
    EXPECT_EQ(menu_.startup_scan_running, 1);
    EXPECT_EQ(M12_StartupMenu_BeginDeferredScan(&menu_), 0);  // one worker at a time
    M12ScanProgress progress;
    EXPECT_EQ(M12_StartupMenu_GetDeferredScanProgress(&menu_, &progress), 1);
    update_until_joined();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(menu_.startup_scan_running, 0);
    EXPECT_EQ(menu_.startup_scan_completed, 31u);
    EXPECT_TRUE(available("tk1"));
    EXPECT_TRUE(available("rqz"));
    EXPECT_FALSE(available("tk2"));
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(menu_.entries[i].available, i < 2 ? 1u : 0u) << i;
    EXPECT_EQ(menu_.startup_scan_progress.complete, 1);
    EXPECT_EQ(std::string(menu_.data_dir), fix_);
    EXPECT_EQ(M12_StartupMenu_GetDeferredScanProgress(&menu_, &progress), 0);

    // Each partial line shows the titles found so far; the set only grows.
    const std::regex partial("glimmerak: scan partial-ready games=tk1:(yes|no),rqz:(yes|no),tk2:no,zorva:no,veskar:no\n");
    int yes_before = 0;
    for (std::sregex_iterator it(err.begin(), err.end(), partial), end; it != end; ++it) {
        const int yes = ((*it)[1] == "yes") + ((*it)[2] == "yes");
        EXPECT_GE(yes, yes_before);
        yes_before = yes;
    }
    const std::regex complete("glimmerak: scan complete elapsed-ms=[0-9]+ result=completed "
                              "games=tk1:yes,rqz:yes,tk2:no,zorva:no,veskar:no original-candidate=yes data=" +
                              fix_ + "\n");
    EXPECT_TRUE(std::regex_search(err, complete)) << err;
}

// The worker is held at its scan's first step (the finds' lock, taken here
// first) and cancelled there: its result is dropped and nothing of it is
// adopted.
TEST_F(StartupScan, ACancelledWorkerIsJoinedAndItsResultDropped) {
    init_deferred(fix_);
    menu_.debug_logging = 1;
    asset_find_batch_begin(0);
    ASSERT_EQ(M12_StartupMenu_BeginDeferredScan(&menu_), 1);
    M12_StartupMenu_CancelDeferredScan(&menu_);
    asset_find_batch_end(0);
    testing::internal::CaptureStderr();
    update_until_joined();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(contains(err, " result=cancelled games=tk1:no,rqz:no,")) << err;
    EXPECT_FALSE(contains(err, "partial-ready")) << err;
    EXPECT_EQ(menu_.startup_scan_running, 0);
    EXPECT_EQ(menu_.startup_scan_completed, 0u);
    EXPECT_EQ(menu_.startup_scan_progress.cancelled, 1);
    EXPECT_FALSE(available("tk1"));
    EXPECT_EQ(menu_.entries[0].available, 0u);
    EXPECT_EQ(gate_status(0), "DATA MISSING");
}

// A worker begun held parks before its scan (it no longer counts as a
// running thread, yet has not finished) until the launcher's first picture
// sets it free; then its result is adopted as any worker's. A cancel sets a
// held worker free too, and its result is dropped; the update releases it
// as well, so no path can leave it waiting.
TEST_F(StartupScan, AHeldWorkerScansOnlyOnceReleased) {
    struct Case {
        const char *name;
        void (*after_begin)(M12StartupMenu *);
        bool adopted;
    };
    const Case cases[] = {
        {"released", M12_StartupMenu_ReleaseDeferredScan, true},
        {"updated", [](M12StartupMenu *) {}, true},
        {"cancelled", M12_StartupMenu_CancelDeferredScan, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        M12_StartupMenu_Destroy(&menu_);
        init_deferred(fix_);
        ASSERT_EQ(M12_StartupMenu_BeginDeferredScanHeld(&menu_), 1);
        EXPECT_EQ(menu_.startup_scan_running, 1);
        EXPECT_EQ(M12_StartupMenu_BeginDeferredScanHeld(&menu_), 0);  // one worker at a time
        M12DeferredScanJob *job = menu_.startup_scan_job;
        ASSERT_TRUE(gktest::wait_until([] { return PLAT_GetRunningThreadCount() == 0; }));
        EXPECT_EQ(PLAT_GetAtomicInt(&job->done), 0);
        c.after_begin(&menu_);
        update_until_joined();
        EXPECT_EQ(menu_.startup_scan_running, 0);
        EXPECT_EQ(menu_.startup_scan_progress.cancelled, c.adopted ? 0 : 1);
        EXPECT_EQ(menu_.startup_scan_completed, c.adopted ? 31u : 0u);
        EXPECT_EQ(available("tk1"), c.adopted);
        EXPECT_EQ(available("rqz"), c.adopted);
    }
    // Releasing with no worker, or a worker never held, does nothing.
    M12_StartupMenu_ReleaseDeferredScan(&menu_);
    M12_StartupMenu_ReleaseDeferredScan(nullptr);
}

// Destroying the launcher while its worker still waits joins it at once.
TEST_F(StartupScan, DestroyingTheLauncherJoinsAHeldWorker) {
    init_deferred(fix_);
    ASSERT_EQ(M12_StartupMenu_BeginDeferredScanHeld(&menu_), 1);
    M12_StartupMenu_Destroy(&menu_);
    EXPECT_EQ(menu_.startup_scan_job, nullptr);
    EXPECT_EQ(menu_.startup_scan_running, 0);
}

TEST_F(StartupScan, ASnapshotShowsOnlyTheTitlesAlreadyFinished) {
    std::unique_ptr<M12DeferredScanJob> job(hand_made_job());
    M12AssetStatus &scratch = job->scratch.asset_status;
    // The scan's own record already knows more than has been finished.
    scratch.available_tk1 = scratch.available_rqz = scratch.available_tk2 = 1;
    scratch.available_zorva = scratch.available_veskar = 1;
    const struct {
        const char *task;
        const char *game;
        int whole;
        int cancel;
        int cancel_requested;
        uint32_t published;  // 0: no snapshot
        int answer;
    } cases[] = {
        {"matching game versions", "tk2", 1, 0, 0, 3, 1},
        {"matching game versions", "tk2", 0, 0, 0, 0, 1},  // a game-id scan publishes none
        {"matching game versions", "tk1", 1, 0, 0, 0, 1},
        {"matching required files", "zorva", 1, 0, 0, 0, 1},
        {"matching game versions", "zorva", 1, 1, 0, 0, 0},
        {"matching game versions", "zorva", 1, 0, 1, 0, 1},
        {"matching game versions", "rqz", 1, 0, 0, 1, 1},
        {"matching game versions", "veskar", 1, 0, 0, 15, 1},
    };
    for (const auto &c : cases) {
        job->published_titles = 0;
        job->snapshot = M12AssetStatus{};
        job->whole_collection = c.whole;
        PLAT_SetAtomicInt(&job->cancel, c.cancel);
        M12ScanProgress p{};
        std::snprintf(p.task, sizeof p.task, "%s", c.task);
        std::snprintf(p.game_id, sizeof p.game_id, "%s", c.game);
        p.cancel_requested = c.cancel_requested;
        p.completed_steps = 7;
        const std::string label = std::string(c.task) + "/" + c.game;
        EXPECT_EQ(m12_deferred_startup_scan_progress(&p, job.get()), c.answer) << label;
        EXPECT_EQ(job->published.completed_steps, 7u) << label;
        EXPECT_EQ(job->published_titles, c.published) << label;
        if (!c.published) continue;
        const M12AssetStatus &s = job->snapshot;
        EXPECT_EQ(s.available_tk1, (c.published & 1) ? 1 : 0) << label;
        EXPECT_EQ(s.available_rqz, (c.published & 2) ? 1 : 0) << label;
        EXPECT_EQ(s.available_tk2, (c.published & 4) ? 1 : 0) << label;
        EXPECT_EQ(s.available_zorva, c.published > 7 ? 1 : 0) << label;
        EXPECT_EQ(s.available_veskar, 0) << label;
    }
    EXPECT_EQ(m12_deferred_startup_scan_progress(nullptr, job.get()), 1);
    EXPECT_EQ(m12_deferred_startup_scan_thread(nullptr), 1);
    PLAT_DestroyMutex(job->mutex);
}

// A worker that published titles A and B and then ended cancelled: the
// update adopts the snapshot (logged first) and drops the final result;
// the titles the snapshot lacks are then missing, not being scanned.
TEST_F(StartupScan, ACancelledScanLeavesTheLauncherAtItsLastSnapshot) {
    init_deferred(dir_.path());
    M12DeferredScanJob *job = hand_made_job();
    M12AssetStatus &scratch = job->scratch.asset_status;
    scratch.available_tk1 = scratch.available_rqz = scratch.available_tk2 = 1;
    M12ScanProgress p{};
    std::snprintf(p.task, sizeof p.task, "matching game versions");
    std::snprintf(p.game_id, sizeof p.game_id, "tk2");
    m12_deferred_startup_scan_progress(&p, job);
    // A cancelled scan leaves an empty catalogue marked cancelled.
    scratch = M12AssetStatus{};
    scratch.progress.cancelled = 1;
    job->finished = 1;
    PLAT_SetAtomicInt(&job->done, 1);
    menu_.startup_scan_pending = 0;
    menu_.startup_scan_running = 1;
    menu_.startup_scan_job = job;
    menu_.debug_logging = 1;

    testing::internal::CaptureStderr();
    EXPECT_EQ(M12_StartupMenu_Update(&menu_), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    const size_t partial = err.find("glimmerak: scan partial-ready games=tk1:yes,rqz:yes,tk2:no,zorva:no,veskar:no\n");
    const size_t complete = err.find("result=cancelled games=tk1:no,rqz:no,tk2:no,zorva:no,veskar:no");
    ASSERT_NE(partial, std::string::npos) << err;
    ASSERT_NE(complete, std::string::npos) << err;
    EXPECT_LT(partial, complete);
    EXPECT_EQ(menu_.startup_scan_job, nullptr);
    EXPECT_EQ(menu_.startup_scan_running, 0);
    EXPECT_EQ(menu_.startup_scan_completed, 3u);
    EXPECT_TRUE(available("tk1"));
    EXPECT_TRUE(available("rqz"));
    EXPECT_FALSE(available("tk2"));
    EXPECT_EQ(menu_.entries[1].available, 1u);
    EXPECT_EQ(gate_status(2), "DATA MISSING");
    EXPECT_NE(gate_status(0), "DATA MISSING");
    EXPECT_EQ(M12_StartupMenu_Update(&menu_), 0);  // nothing left to take
}

TEST_F(StartupScan, ProgressWithoutAJobWritesNothing) {
    init_deferred(dir_.path());
    M12ScanProgress out;
    std::memset(&out, 0xAB, sizeof out);
    EXPECT_EQ(M12_StartupMenu_GetDeferredScanProgress(&menu_, &out), 0);
    EXPECT_EQ(reinterpret_cast<const unsigned char *>(&out)[0], 0xAB);
    EXPECT_EQ(reinterpret_cast<const unsigned char *>(&out)[sizeof out - 1], 0xAB);
    EXPECT_EQ(M12_StartupMenu_GetDeferredScanProgress(nullptr, &out), 0);
    EXPECT_EQ(M12_StartupMenu_GetDeferredScanProgress(&menu_, nullptr), 0);
    M12_StartupMenu_CancelDeferredScan(&menu_);  // no job: nothing
    M12_StartupMenu_CancelDeferredScan(nullptr);
}

TEST_F(StartupScan, DestroyingTheLauncherMidScanCancelsAndJoinsTheWorker) {
    init_deferred(fix_);
    ASSERT_EQ(M12_StartupMenu_BeginDeferredScan(&menu_), 1);
    M12_StartupMenu_Destroy(&menu_);
    EXPECT_EQ(menu_.startup_scan_job, nullptr);
    EXPECT_EQ(menu_.startup_scan_running, 0);
}

TEST_F(StartupScan, ARescanStopsTheWorkerAndAdoptsTheWholeCollection) {
    init_deferred(fix_);
    ASSERT_EQ(M12_StartupMenu_BeginDeferredScan(&menu_), 1);
    std::snprintf(menu_.data_dir, sizeof menu_.data_dir, "%s", (fix_ + "/tk1").c_str());
    EXPECT_EQ(M12_StartupMenu_RescanAllGames(&menu_, nullptr, nullptr), 1);
    EXPECT_EQ(menu_.startup_scan_job, nullptr);
    EXPECT_EQ(menu_.startup_scan_running, 0);
    EXPECT_EQ(menu_.startup_scan_completed, 31u);
    // The folder the player named is the one scanned, title A's own, not
    // the collection above it (another title's copies lie there); the
    // player's setting is kept.
    EXPECT_EQ(std::string(menu_.asset_status.data_dir), fix_ + "/tk1");
    EXPECT_TRUE(available("tk1"));
    EXPECT_FALSE(available("rqz"));
    EXPECT_EQ(std::string(menu_.data_dir), fix_ + "/tk1");
    EXPECT_EQ(std::string(menu_.startup_scan_data_dir), fix_);  // the start-up request is put back
}

TEST_F(StartupScan, ALanguageRescanAskedDuringTheStartupScanStartsOnceItsResultIsAdopted) {
    init_deferred(fix_);
    ASSERT_EQ(M12_StartupMenu_BeginDeferredScan(&menu_), 1);
    menu_.game_options[0].language = 2;  // French
    m12_request_tk1_language_scan(&menu_);
    EXPECT_EQ(menu_.language_rescan_queued, 1);
    EXPECT_EQ(menu_.data_dir_scan_job, nullptr);
    update_until_joined();
    // The update that adopts the start-up result starts the rescan, and on
    // a fast worker the same update may already adopt the rescan too: what
    // shows it ran is the French dungeon, which the English start-up scan
    // cannot have given.
    EXPECT_EQ(menu_.startup_scan_running, 0);
    while (menu_.data_dir_scan_job) M12_StartupMenu_Update(&menu_);
    EXPECT_EQ(menu_.language_rescan_queued, 0);
    EXPECT_EQ(menu_.asset_status.tk1_dungeon_language, 1);
    EXPECT_TRUE(available("tk1"));
}

// Asked while the worker already scans for the wanted language, the rescan
// is not left behind once the result is adopted.
TEST_F(StartupScan, ALanguageRescanTheStartupScanMadeNeedlessIsDropped) {
    init_deferred(fix_);
    menu_.game_options[0].language = 2;  // French, before the worker starts
    ASSERT_EQ(M12_StartupMenu_BeginDeferredScan(&menu_), 1);
    m12_request_tk1_language_scan(&menu_);
    EXPECT_EQ(menu_.language_rescan_queued, 1);
    update_until_joined();
    EXPECT_EQ(menu_.asset_status.tk1_dungeon_language, 1);
    EXPECT_EQ(menu_.language_rescan_queued, 0);
    EXPECT_EQ(menu_.data_dir_scan_job, nullptr);
}

// A title's folder given for the whole collection is scanned as named, not
// the collection above it: only that title is found there.
TEST_F(StartupScan, ATitlesFolderWithTheWholeCollectionIsScannedAsNamed) {
    init_deferred(dir_.path());
    M12Config config;
    M12_Config_SetDefaults(&config);
    const struct {
        std::string folder;
        bool rqz, tk1;
    } cases[] = {
        {fix_ + "/rqz/", true, false},
        {fix_ + "/RQZ", false, false},  // no such folder here: nothing, and nothing above it either
        {fix_ + "/tk1", false, true},
        {fix_, true, true},  // the collection itself
    };
    for (const auto &c : cases) {
        std::snprintf(config.data_dir, sizeof config.data_dir, "%s", c.folder.c_str());
        menu_.asset_status = M12AssetStatus{};
        m12_scan_startup_asset_status(&menu_, &config, 1, nullptr, 1, 0, nullptr, nullptr);
        EXPECT_EQ(available("rqz"), c.rqz) << c.folder;
        EXPECT_EQ(available("tk1"), c.tk1) << c.folder;
    }
    // A game id with the whole collection off scans that title only.
    std::snprintf(config.data_dir, sizeof config.data_dir, "%s", fix_.c_str());
    menu_.asset_status = M12AssetStatus{};
    m12_scan_startup_asset_status(&menu_, &config, 1, "rqz", 0, 0, nullptr, nullptr);
    EXPECT_TRUE(available("rqz"));
    EXPECT_FALSE(available("tk1"));
}

TEST(StartupScanRules, TitleBitsRootsAndDungeonLanguage) {
    const struct {
        const char *id;
        uint32_t bit;
    } bits[] = {{"tk1", 1}, {"rqz", 2}, {"tk2", 4}, {"zorva", 8}, {"veskar", 16}, {"tk1-multilingual", 0}, {nullptr, 0}};
    for (const auto &b : bits) EXPECT_EQ(m12_deferred_game_bit(b.id), b.bit) << (b.id ? b.id : "null");

    gktest::TempDir dir;
    ASSERT_EQ(FSP_CreateDirectoryRecursive(dir.file("games/veskar").c_str()), 1);
    const std::string games = dir.file("games");
    char out[512];
    const struct {
        std::string path;
        std::string parent;
        std::string common;
    } roots[] = {
        {games + "/veskar/", games, games},
        {games + "/Veskar", games, games + "/Veskar"},  // the parent ignores case, the common root does not
        {games + "/other//", games + "/other", games + "/other"},
        {dir.file("missing/zorva"), dir.file("missing/zorva"), dir.file("missing")},
        {"/rqz", "/", ""},
        {"", "", ""},
    };
    for (const auto &r : roots) {
        m12_parent_game_data_root(r.path.c_str(), out);
        EXPECT_EQ(std::string(out), r.parent) << r.path;
        m12_common_game_data_root(r.path.c_str(), out);
        EXPECT_EQ(std::string(out), r.common) << r.path;
    }
    // A bare title folder in the working folder lies in ".".
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(games.c_str()), 0);
    m12_parent_game_data_root("veskar", out);
    EXPECT_STREQ(out, ".");
    m12_parent_game_data_root("tk2", out);  // "." itself is there, whatever lies in it
    EXPECT_STREQ(out, ".");
    ASSERT_EQ(::chdir(cwd), 0);

    std::unique_ptr<M12StartupMenu> menu = std::make_unique<M12StartupMenu>();
    const struct {
        int32_t language;
        const char *system;
        int dungeon;
    } languages[] = {{0, "de_DE.UTF-8", 0}, {2, "en_US", 1}, {3, "en_US", 2}, {20, "fr_FR.UTF-8", 1},
                     {20, "de_AT", 2},      {20, "ja_JP", 0}, {19, "fr_FR", 0}};
    for (const auto &l : languages) {
        gktest::ScopedEnv language("LANGUAGE", nullptr);
        gktest::ScopedEnv all("LC_ALL", l.system);
        menu->game_options[0].language = l.language;
        EXPECT_EQ(m12_tk1_dungeon_language(menu.get()), l.dungeon) << l.language << " " << l.system;
    }
    EXPECT_EQ(m12_tk1_dungeon_language(nullptr), 0);
}

TEST(StartupScanRules, EditionsFollowTheArchitectureChoiceAndTheScan) {
    std::unique_ptr<M12StartupMenu> owned = std::make_unique<M12StartupMenu>();
    M12StartupMenu &menu = *owned;
    const int32_t pc_en = M12_AssetStatus_FindVersionIndex("tk1", "pc34-en");
    const int32_t pc_multi = M12_AssetStatus_FindVersionIndex("tk1", "pc34-multi");
    const int32_t tk2_amiga = M12_AssetStatus_FindVersionIndex("tk2", "amiga-en");
    const int32_t tk2_pc = M12_AssetStatus_FindVersionIndex("tk2", "pc-en");
    ASSERT_GE(pc_en, 0);
    ASSERT_GE(pc_multi, 0);
    ASSERT_GE(tk2_amiga, 0);
    m12_init_version_metadata(&menu.asset_status);
    menu.asset_status.available_tk1 = 1;
    menu.asset_status.versions[0][pc_en].matched = 1;
    menu.asset_status.versions[0][pc_multi].matched = 1;
    gktest::ScopedEnv language("LANGUAGE", nullptr);
    gktest::ScopedEnv all("LC_ALL", "en_US");

    // Automatic: the first matched edition; French prefers the
    // multilingual one of the same platform.
    menu.game_options[0] = M12GameOptions{};
    menu.game_options[0].language = 0;
    m12_apply_auto_platform_versions(&menu);
    const int32_t first = M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&menu.asset_status, "tk1", 0);
    EXPECT_EQ(menu.game_options[0].version_index, first);
    menu.game_options[0].language = 2;
    m12_apply_auto_platform_versions(&menu);
    EXPECT_EQ(menu.game_options[0].version_index, pc_multi);
    EXPECT_EQ(m12_tk1_language_preferred_version_index(&menu, M12_ARCH_PC), pc_multi);
    EXPECT_EQ(m12_tk1_language_preferred_version_index(&menu, M12_ARCH_AMIGA), -1);  // not matched

    // Title B's PC is never a choice: the first launchable edition stands in.
    M12GameOptions &rqz = menu.game_options[1];
    rqz = M12GameOptions{};
    rqz.architecture = M12_ARCH_PC;
    m12_normalize_game_version_index(&menu, 1, 1);
    EXPECT_EQ(rqz.architecture, M12_AssetStatus_GetVersionArchitecture("rqz", 0));
    EXPECT_EQ(rqz.version_index, 0);

    // A fixed platform moves the edition onto that platform.
    M12GameOptions &tk2 = menu.game_options[2];
    tk2 = M12GameOptions{};
    tk2.architecture = M12_ARCH_AMIGA;
    tk2.version_index = tk2_pc;
    m12_normalize_game_version_index(&menu, 2, 1);
    EXPECT_EQ(tk2.version_index, tk2_amiga);
    tk2.version_index = 99;  // clamped first, then moved
    m12_normalize_game_version_index(&menu, 2, 0);
    EXPECT_EQ(tk2.version_index, tk2_amiga);
    m12_normalize_game_version_index(&menu, -1, 1);  // nothing
    m12_normalize_game_version_index(nullptr, 0, 1);

    EXPECT_EQ(m12_architecture_is_selectable("rqz", M12_ARCH_PC), 0);
    EXPECT_EQ(m12_architecture_is_selectable("tk1", M12_ARCH_AUTO), 1);
    EXPECT_EQ(m12_architecture_is_selectable("tk1", M12_ARCH_PC), 1);
    EXPECT_EQ(m12_architecture_is_selectable("tk1", M12_ARCH_X68000), 0);
    EXPECT_EQ(m12_architecture_is_selectable("tk1", 11), 0);
    EXPECT_EQ(m12_architecture_is_selectable("zorva", M12_ARCH_PC), 0);  // no such edition
}

TEST(StartupScanRules, TheTitleANamedFolder) {
    const struct {
        const char *path;
        const char *game;
    } cases[] = {{"/games/Tk1-Multilingual/", "tk1"}, {"/games/tk1x", nullptr}, {"ZORVA", "zorva"},
                 {"c:\\games\\veskar\\", "veskar"},     {"/", nullptr},         {"", nullptr}};
    for (const auto &c : cases) {
        const char *got = m12_startup_game_id_for_data_dir(c.path);
        EXPECT_STREQ(got, c.game) << c.path;
    }
    EXPECT_EQ(m12_startup_data_dir_leaf_matches("/", ""), 1);
    EXPECT_EQ(m12_startup_data_dir_leaf_matches("/a/", ""), 0);
    EXPECT_EQ(m12_startup_data_dir_leaf_matches(nullptr, "tk1"), 0);
    EXPECT_EQ(m12_startup_data_dir_leaf_matches("tk1", nullptr), 0);
}

}  // namespace
