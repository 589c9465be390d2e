// Choosing the data folder and scanning it: on the folder worker, on the
// calling thread without one, a second choice while a scan runs, folders
// that are missing, unreadable or only dot components, the data-folder
// line, and the language rescan that a change of title A's language asks
// for during a folder scan.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "shared/settings/config_json_m12.h"
#include "shared/settings/config_m12.h"
#include "launcher/model/data_dir_scan_m12.h"
#include "shared/core/fsp_paths.h"
#include "launcher/model/game_options_m12.h"
#include "support/launcher_collection.h"
#include "launcher/model/launcher_messages_m12.h"
#include "platform/platform_thread.h"
#include "launcher/model/save_browser_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "support/test_support.h"

namespace {

// The tests start a data folder scan on a real menu and follow it through the menu's fields, its
// message lines and the settings file. A scan begins with m12_begin_async_data_dir_scan, which
// leaves a job in data_dir_scan_job; repeated M12_StartupMenu_Update calls then collect the
// worker's result, and the job pointer going null marks the end. The menu starts on an empty
// folder, so a title that becomes available can only have come from the scan under test. The
// settings path is redirected into the temporary folder, which lets a test reload the file to see
// what was saved.
class DataDirScan : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::install_launcher_collection_catalogue(&catalogue_, &error)) << error;
        ASSERT_TRUE(gktest::write_launcher_collection(fix_, &error)) << error;
        ASSERT_EQ(FSP_CreateDirectory(empty_.c_str()), 1);
        M12StartupMenuInitOptions options{};
        options.skip_screenshot_scan = 1;
        M12_StartupMenu_InitWithOptions(&menu_, empty_.c_str(), nullptr, &options);
        // This is the place a scan may have to bring the player back to. The navigation level is a
        // global and not part of the menu, so it is set again for each test.
        menu_.view = M12_VIEW_SETTINGS;
        g_nav_level = 3;
    }
    void TearDown() override { M12_StartupMenu_Destroy(&menu_); }

    // The job pointer is cleared from within Update, so the loop has to keep calling it; waiting
    // without updating would never end.
    void update_until_done() {
        while (menu_.data_dir_scan_job) M12_StartupMenu_Update(&menu_);
    }
    // A message line may be null, and building a std::string from a null pointer is undefined.
    std::string line(int i) const { return menu_.message_lines[i] ? menu_.message_lines[i] : ""; }
    bool available(const char *id) const { return M12_AssetStatus_GameAvailable(&menu_.asset_status, id) != 0; }

    // First, so that it is put back last, after TearDown has stopped the
    // menu's workers that read it.
    gktest::ScopedTestCatalogue catalogue_;
    // Members are built in the order they are declared: the two folders and the settings path use
    // dir_ in their initialisers, and menu_ refers to what owned_ holds, so this order has to
    // stay.
    gktest::TempDir dir_;
    std::string fix_ = dir_.file("fix");
    std::string empty_ = dir_.file("empty");
    // Loading the configuration with a null path, as the tests do below, reads this file.
    gktest::ScopedEnv config_{"GLIMMERAK_CONFIG_PATH", dir_.file("settings.toml").c_str()};
    std::unique_ptr<M12StartupMenu> owned_ = std::make_unique<M12StartupMenu>();
    M12StartupMenu &menu_ = *owned_;
};

TEST_F(DataDirScan, AChosenFolderIsScannedOnItsWorkerAndAdopted) {
    char canonical[512];
    // The menu shows and stores the resolved path, which can differ from fix_ when the temporary
    // folder is reached through a symbolic link, so the comparisons use this form.
    ASSERT_EQ(FSP_ResolvePhysicalPath(canonical, sizeof canonical, fix_.c_str()), 1);
    m12_begin_async_data_dir_scan(&menu_, fix_.c_str(), 0);
    ASSERT_NE(menu_.data_dir_scan_job, nullptr);
    // These checks come before the first Update, while the menu still shows the state that the
    // start of the scan put there.
    EXPECT_EQ(menu_.data_dir_scan_active, 1);
    EXPECT_EQ(menu_.view, M12_VIEW_MESSAGE);
    // A folder scan returns to the main view although it was started from the settings; a language
    // rescan goes back to where the player was.
    EXPECT_EQ(menu_.return_view, M12_VIEW_MAIN);
    EXPECT_EQ(line(0), "SCANNING GAME DATA");
    EXPECT_EQ(line(1), "STARTING");
    EXPECT_EQ(line(2), canonical);
    update_until_done();
    EXPECT_EQ(menu_.data_dir_scan_active, 0);
    EXPECT_EQ(line(0), "DATA DIRECTORY UPDATED");
    EXPECT_EQ(std::string(menu_.data_dir), canonical);
    EXPECT_TRUE(available("tk1"));
    EXPECT_TRUE(available("rqz"));
    EXPECT_EQ(menu_.entries[1].available, 1u);
    // Loading from disk shows that the adopted folder was also saved, not just kept in the menu.
    M12Config saved;
    ASSERT_EQ(M12_Config_Load(&saved, nullptr), 1);
    EXPECT_STREQ(saved.data_dir, canonical);
}

TEST_F(DataDirScan, WithoutAWorkerTheFolderIsScannedOnTheCallingThread) {
    // The switch is global and stays on until it is set back below. Only EXPECT checks stand in
    // between, because a failing ASSERT would leave the test early with the switch still on for
    // the tests that follow.
    PLAT_SetThreadCreationFailsForTesting(1);
    m12_begin_async_data_dir_scan(&menu_, fix_.c_str(), 0);
    // No Update has run, so the result must have been complete when the call returned.
    EXPECT_EQ(menu_.data_dir_scan_job, nullptr);
    EXPECT_EQ(menu_.data_dir_scan_active, 0);
    EXPECT_EQ(line(0), "DATA DIRECTORY UPDATED");
    EXPECT_TRUE(available("rqz"));
    // A language rescan has no synchronous form: it reports its failure.
    menu_.view = M12_VIEW_SETTINGS;
    // The last argument chooses the kind of scan: 0 for a newly chosen folder, 1 for a language
    // rescan.
    m12_begin_async_data_dir_scan(&menu_, fix_.c_str(), 1);
    PLAT_SetThreadCreationFailsForTesting(0);
    EXPECT_EQ(line(0), "DATA SCAN FAILED");
    EXPECT_EQ(line(1), "GAME AVAILABILITY WAS NOT UPDATED");
    // The failed rescan returns to the settings, the view set just before it, and not to the main
    // view as a folder scan does.
    EXPECT_EQ(menu_.return_view, M12_VIEW_SETTINGS);
}

TEST_F(DataDirScan, FoldersOfDotsMissingFoldersAndEmptyNamesChangeNothing) {
    // Each of these names consists of nothing but dots and separators, so none of them names a
    // folder to change to.
    for (const char *dots : {"./.", ".", "./", "././/"}) {
        // The previous round ended in a message, so every round starts from the settings again.
        menu_.view = M12_VIEW_SETTINGS;
        m12_begin_async_data_dir_scan(&menu_, dots, 0);
        EXPECT_EQ(line(0), "DATA DIRECTORY UNCHANGED") << dots;
        EXPECT_EQ(menu_.data_dir_scan_job, nullptr) << dots;
        EXPECT_EQ(menu_.data_dir_scan_active, 0) << dots;
        // The direct setter refuses the same names, so neither way in can store one.
        EXPECT_EQ(M12_StartupMenu_SetDataDirectory(&menu_, dots), 0) << dots;
    }
    m12_begin_async_data_dir_scan(&menu_, dir_.file("missing").c_str(), 0);
    EXPECT_EQ(line(0), "DATA DIRECTORY NOT FOUND");
    EXPECT_EQ(line(1), "CHOOSE AN EXISTING FOLDER");
    EXPECT_EQ(menu_.data_dir_scan_job, nullptr);
    // The text is a marker: an empty name has to return before it touches the message, and
    // "before" would be gone otherwise.
    m12_set_buffered_message(&menu_, "before", "", "");
    m12_begin_async_data_dir_scan(&menu_, "", 0);
    EXPECT_EQ(line(0), "before");
    EXPECT_EQ(M12_StartupMenu_SetDataDirectory(&menu_, nullptr), 0);
    EXPECT_EQ(m12_data_directory_access_denied(""), 0);
    // A missing folder does not count as refused. That difference decides between "NOT FOUND"
    // above and the request for access in the test of the unreadable folder.
    EXPECT_EQ(m12_data_directory_access_denied(dir_.file("missing").c_str()), 0);
}

TEST_F(DataDirScan, AChoiceDuringAScanCancelsThatScanAndStartsNoOther) {
    m12_begin_async_data_dir_scan(&menu_, fix_.c_str(), 0);
    // The pointer is kept to show that the second choice leaves the running job in place. Reading
    // its cancel flag below is valid because no Update has come in between that could have
    // finished the job.
    M12DataDirScanJob *job = menu_.data_dir_scan_job;
    ASSERT_NE(job, nullptr);
    m12_begin_async_data_dir_scan(&menu_, empty_.c_str(), 0);
    EXPECT_EQ(menu_.data_dir_scan_job, job);
    EXPECT_EQ(PLAT_GetAtomicInt(&job->cancel), 1);
    EXPECT_EQ(line(0), "CANCELLING DATA SCAN");
    EXPECT_EQ(line(1), "WAITING FOR CURRENT FILE CHECK TO FINISH");
    update_until_done();
    EXPECT_EQ(line(0), "DATA SCAN CANCELLED");
    EXPECT_EQ(line(1), "GAME AVAILABILITY WAS NOT UPDATED");
    EXPECT_EQ(menu_.data_dir_scan_cancelled, 1);
    EXPECT_EQ(menu_.data_dir_scan_job, nullptr);
    EXPECT_FALSE(available("tk1"));
    // The data folder is still the one the menu was opened with: neither the cancelled folder nor
    // a result of its scan is adopted, however far the worker had got.
    EXPECT_EQ(std::string(menu_.data_dir), empty_);
}

// The player's cancel from the message view.
TEST_F(DataDirScan, ThePlayerCancelsAScanFromTheMessage) {
    m12_begin_async_data_dir_scan(&menu_, fix_.c_str(), 0);
    ASSERT_NE(menu_.data_dir_scan_job, nullptr);
    M12_StartupMenu_HandleInput(&menu_, M12_INPUT_BACK);
    EXPECT_EQ(menu_.data_dir_scan_cancel_requested, 1);
    EXPECT_EQ(line(0), "CANCELLING DATA SCAN");
    update_until_done();
    EXPECT_EQ(line(0), "DATA SCAN CANCELLED");
    EXPECT_FALSE(available("rqz"));
}

// Changing title A's language from English to German while a folder scan
// runs: that scan ends cancelled and the folder is scanned again for the
// German dungeon, after which the player is back where they were.
TEST_F(DataDirScan, ALanguageChangeDuringAFolderScanRescansTheFolderForIt) {
    // The language is written straight into the options, so nothing reacts to it until the rescan
    // is requested by its own call.
    menu_.game_options[0].language = 0;
    m12_begin_async_data_dir_scan(&menu_, fix_.c_str(), 0);
    ASSERT_NE(menu_.data_dir_scan_job, nullptr);
    menu_.game_options[0].language = 3;
    m12_request_tk1_language_scan(&menu_);
    // The rescan cannot start beside the running scan. It is queued, and the running job is asked
    // to stop first.
    EXPECT_EQ(menu_.language_rescan_queued, 1);
    EXPECT_EQ(line(0), "CANCELLING DATA SCAN");
    while (menu_.language_rescan_queued) M12_StartupMenu_Update(&menu_);
    // The queue flag drops once the cancelled scan has been collected and the rescan has begun, so
    // at this point the job is already the second one.
    ASSERT_NE(menu_.data_dir_scan_job, nullptr);
    EXPECT_EQ(menu_.data_dir_scan_job->language_rescan, 1);
    // The option and the dungeon language are numbered differently: language 3 in the options is
    // dungeon language 2 in the scan.
    EXPECT_EQ(menu_.data_dir_scan_job->dungeon_language, 2);
    // The return view is the settings, where the player was before the first scan, and not the
    // message view which that scan had opened.
    EXPECT_EQ(menu_.data_dir_scan_job->return_view, M12_VIEW_SETTINGS);
    update_until_done();
    EXPECT_EQ(menu_.view, M12_VIEW_SETTINGS);
    EXPECT_EQ(g_nav_level, 3);
    EXPECT_EQ(menu_.asset_status.tk1_dungeon_language, 2);
    EXPECT_TRUE(available("tk1"));
    // Asked again for the same language, nothing more happens.
    m12_request_tk1_language_scan(&menu_);
    EXPECT_EQ(menu_.data_dir_scan_job, nullptr);
}

TEST_F(DataDirScan, TheDataFolderLineKeepsTheEndOfALongFolder) {
    // The length is 1 + 150 + 1 + 148 = 300 characters, far more than the line can hold.
    const std::string folder = "/" + std::string(150, 'a') + "/" + std::string(148, 'b');
    ASSERT_EQ(folder.size(), 300u);
    std::snprintf(menu_.data_dir, sizeof menu_.data_dir, "%s", folder.c_str());
    char line_text[160];
    m12_format_data_dir_line(&menu_, line_text, sizeof line_text);
    const std::string got = line_text;
    // The line is made of "DATA DIR: " with 10 characters, "..." with 3 and the last 145 of the
    // folder, together 158, which fits the 160 bytes with its terminator.
    EXPECT_EQ(got.size(), 158u);
    EXPECT_EQ(got.substr(0, 13), "DATA DIR: ...");
    // The kept part starts at 300 - 145 = 155, so the end of the folder stays readable and the
    // beginning is dropped.
    EXPECT_EQ(got.substr(13), folder.substr(300 - 145));
    char short_line[64];
    std::snprintf(menu_.data_dir, sizeof menu_.data_dir, "/games");
    m12_format_data_dir_line(&menu_, short_line, sizeof short_line);
    EXPECT_STREQ(short_line, "DATA DIR: /games");
}

// The system refuses the folder. Permissions do not bind root, so as root
// the check runs in a child that has given up its rights.
TEST_F(DataDirScan, AnUnreadableFolderAsksForAccessAndLeavingRaisesTheRescan) {
    // The folder's own parent refuses to be entered.
    const std::string closed = dir_.file("closed");
    // Both levels have to exist before the parent's mode is taken away. Without search permission
    // on the parent, looking at the inner folder fails with a permission error instead of "no such
    // file", and this is how a refused folder is told from a missing one.
    const std::string locked = closed + "/locked";
    ASSERT_EQ(FSP_CreateDirectoryRecursive(locked.c_str()), 1);
    ASSERT_EQ(::chmod(closed.c_str(), 0), 0);
    // The steps report by number and not through gtest, because a failure recorded in a forked
    // child never reaches the parent's results. Each number from 10 to 15 names the step that
    // failed.
    auto check = [&]() -> int {
        // The check uses a menu of its own, value-initialised and never passed to the menu's init
        // function, so it does not touch the fixture's menu or its workers.
        std::unique_ptr<M12StartupMenu> m = std::make_unique<M12StartupMenu>();
        m->view = M12_VIEW_SETTINGS;
        if (!m12_data_directory_access_denied(locked.c_str())) return 10;
        m12_begin_async_data_dir_scan(m.get(), locked.c_str(), 0);
        if (m->data_dir_scan_job || std::string(m->message_lines[0]) != "1 FOLDER REQUIRES ACCESS") return 11;
        if (std::string(m->message_lines[1]) != locked) return 12;
        if (std::string(m->message_lines[2]) != "ALLOW ACCESS IN SYSTEM SETTINGS, THEN RESCAN") return 13;
        // The request must not be there while the message is still shown. Leaving the message
        // raises it, and the second call then takes it.
        if (M12_StartupMenu_TakeRescanAllGamesRequest(m.get())) return 14;
        m12_return_from_message_view(m.get());
        if (M12_StartupMenu_TakeRescanAllGamesRequest(m.get()) != 1) return 15;
        return 0;
    };
    int result = 0;
    if (::geteuid() == 0) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first, since a process that has given up root can no longer change
            // it. Code 20 keeps a failure here apart from those of the check. _exit ends the child
            // on the spot, so it never reaches the fixture's teardown and the temporary folder
            // that the parent still uses.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(20);
            ::_exit(check());
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        result = WEXITSTATUS(status);
    } else {
        result = check();
    }
    ::chmod(closed.c_str(), 0755);
    // A result of 0 means that every step passed. The mode has been put back by now, so the folder
    // can be entered and removed again.
    EXPECT_EQ(result, 0);
}

// A save manifest brings the quick-resume save, the data folder and the
// per-title choices back; a new data folder goes to the folder worker
// rather than a scan on this thread. A manifest that does not read changes
// nothing.
TEST_F(DataDirScan, AnImportedSaveManifestResumesAndScansItsFolderOnTheWorker) {
    char canonical[512];
    ASSERT_EQ(FSP_ResolvePhysicalPath(canonical, sizeof canonical, fix_.c_str()), 1);
    const std::string quick = dir_.file("glimmerak-tk1-quick.sav");
    std::string bytes = "GKM11QS1";
    // The explicit length of 4 keeps the zero bytes; without it the string would end at the first
    // of them.
    bytes += std::string("\x20\0\0\0", 4) + std::string(4, '\x5a') + std::string(32, '\x01');
    ASSERT_TRUE(gktest::write_file(quick, bytes));
    M12Config exported;
    // The export starts from the current settings and changes single fields. It is written to the
    // manifest only, so the settings file still names the old folder until the import.
    ASSERT_EQ(M12_Config_Load(&exported, nullptr), 1);
    exported.quick_resume_enabled = 1;
    std::snprintf(exported.last_save_path, sizeof exported.last_save_path, "%s", quick.c_str());
    std::snprintf(exported.data_dir, sizeof exported.data_dir, "%s", canonical);
    exported.game_version_index[1] = 2;
    const std::string manifest = dir_.file("manifest.json");
    ASSERT_EQ(M12_Config_ExportSaveManifestJSON(&exported, manifest.c_str()), 1);

    // The file is valid JSON but holds a list at its top level, which is refused just like a
    // missing file.
    const std::string not_object = dir_.file("list.json");
    ASSERT_TRUE(gktest::write_file(not_object, "[1, 2]"));
    // The folder, one separator and the filler add up to exactly 1024 characters whatever the
    // length of the temporary path: size + 1 + (1023 - size).
    const std::string long_path = dir_.path() + "/" + std::string(1023 - dir_.path().size(), 'm');
    ASSERT_EQ(long_path.size(), 1024u);
    for (const std::string &path : {dir_.file("missing.json"), not_object, long_path}) {
        EXPECT_EQ(M12_StartupMenu_ImportSaveManifestPath(&menu_, path.c_str()), 0) << path;
        EXPECT_EQ(menu_.view, M12_VIEW_MESSAGE);
        EXPECT_EQ(line(0), "IMPORT FAILED");
        EXPECT_EQ(line(1), "EXPORT A SAVE MANIFEST FIRST");
        // A refused manifest must leave no trace besides the message: no quick resume and no scan.
        EXPECT_EQ(menu_.quick_resume_available, 0);
        EXPECT_EQ(menu_.data_dir_scan_job, nullptr);
    }
    EXPECT_EQ(M12_StartupMenu_ImportSaveManifestPath(nullptr, manifest.c_str()), 0);

    ASSERT_EQ(M12_StartupMenu_ImportSaveManifestPath(&menu_, manifest.c_str()), 1);
    // The resume settings and the version choice are in force as soon as the import returns,
    // whereas the availability of the titles has to wait for the worker.
    EXPECT_EQ(menu_.quick_resume_enabled, 1);
    EXPECT_EQ(menu_.quick_resume_available, 1);
    EXPECT_STREQ(menu_.launch_request.game_id, "tk1");
    EXPECT_EQ(std::string(menu_.launch_request.save_path), quick);
    EXPECT_EQ(menu_.game_options[1].version_index, 2);
    // The new folder is the worker's: nothing of it is known yet.
    ASSERT_NE(menu_.data_dir_scan_job, nullptr);
    EXPECT_FALSE(available("tk1"));
    update_until_done();
    EXPECT_TRUE(available("tk1"));
    EXPECT_EQ(std::string(menu_.data_dir), canonical);
    // The import also has to reach the settings file: folder, save path and quick resume are read
    // back from disk.
    M12Config saved;
    ASSERT_EQ(M12_Config_Load(&saved, nullptr), 1);
    EXPECT_STREQ(saved.data_dir, canonical);
    EXPECT_EQ(std::string(saved.last_save_path), quick);
    EXPECT_EQ(saved.quick_resume_enabled, 1);

    // The same manifest again: the folder is the one in use, no scan.
    ASSERT_EQ(M12_StartupMenu_ImportSaveManifestPath(&menu_, manifest.c_str()), 1);
    // The stored folder now equals the one in the manifest, so nothing is scanned. The import's
    // own message can therefore be seen, with no scan message in its place.
    EXPECT_EQ(menu_.data_dir_scan_job, nullptr);
    EXPECT_EQ(line(0), "SAVE MANIFEST IMPORTED");
    EXPECT_EQ(line(1), "QUICK RESUME PATH UPDATED");
}

}  // namespace
