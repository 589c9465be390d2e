// The message view and the launcher's popups: where a message returns to,
// the rescan request of the access message, the missing-data texts, the
// archive-tool and no-data messages and the data-folder line.
#include "launcher/model/launcher_messages_m12.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "shared/media/containers/asset_external_archive.h"
#include "shared/media/asset_scan_diag.h"
#include "shared/core/fsp_paths.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/model/startup_scan_m12.h"
#include "support/test_support.h"

namespace {

// Gives each test a freshly initialised menu that has already left the message view, so a popup
// seen later was raised by the test itself. Tests raise a popup on menu_, read message_lines, then
// press ACCEPT or BACK through the input handler to see which view and which requests remain.
// Folders without access and archives without a program are recorded by calls that take no menu,
// so a new menu does not empty those lists. They are cleared before and after each test, or the
// records of one would raise popups in the next.
class LauncherMessages : public ::testing::Test {
protected:
    void SetUp() override {
        M12StartupMenuInitOptions options{};
        options.skip_screenshot_scan = 1;
        M12_StartupMenu_InitWithOptions(&menu_, dir_.path().c_str(), nullptr, &options);
        leave_message();
        asset_scan_clear_access_denied_directories();
        asset_scan_clear_missing_extractor_diagnostics();
    }
    void TearDown() override {
        asset_scan_clear_access_denied_directories();
        asset_scan_clear_missing_extractor_diagnostics();
    }
    // Sets the view by hand before pressing BACK, so that the key is handled as leaving a message
    // whatever view the initialisation ended in. This lands on the main view, which tests that
    // never set a view rely on.
    void leave_message() {
        menu_.view = M12_VIEW_MESSAGE;
        M12_StartupMenu_HandleInput(&menu_, M12_INPUT_BACK);
    }
    gktest::TempDir dir_;
    // Its initialiser calls dir_, so it must stay declared after it. Both exist before SetUp runs,
    // which puts the settings path in place before the menu is initialised.
    gktest::ScopedEnv config_{"GLIMMERAK_CONFIG_PATH", dir_.file("settings.toml").c_str()};
    std::unique_ptr<M12StartupMenu> owned_ = std::make_unique<M12StartupMenu>();
    M12StartupMenu &menu_ = *owned_;
};

TEST_F(LauncherMessages, AMessageReturnsToTheViewItCameFrom) {
    // Level 3 in the settings survives the message. From the museum and the main view the way back
    // is the main view at level 0, so their levels 4 and 2 are not resumed.
    const struct {
        int32_t from;
        int32_t level;
        int32_t back_to;
        int32_t level_after;
    } cases[] = {
        {M12_VIEW_SETTINGS, 3, M12_VIEW_SETTINGS, 3},
        {M12_VIEW_MUSEUM, 4, M12_VIEW_MAIN, 0},
        {M12_VIEW_SAVE_BROWSER, 0, M12_VIEW_SAVE_BROWSER, 0},
        {M12_VIEW_MAIN, 2, M12_VIEW_MAIN, 0},
    };
    for (const auto &c : cases) {
        menu_.view = c.from;
        g_nav_level = c.level;
        m12_enter_message_view(&menu_);
        m12_set_buffered_message(&menu_, "TITLE", nullptr, std::string(300, 'd').c_str());
        EXPECT_EQ(menu_.view, M12_VIEW_MESSAGE);
        // A null line is stored as an empty string, and 300 characters are cut to 159, which with
        // the terminator makes 160 bytes.
        EXPECT_STREQ(menu_.message_lines[1], "");
        EXPECT_EQ(std::strlen(menu_.message_lines[2]), 159u);
        m12_enter_message_view(&menu_);  // a second message keeps the way back
        M12_StartupMenu_HandleInput(&menu_, M12_INPUT_ACCEPT);
        EXPECT_EQ(menu_.view, c.back_to) << c.from;
        EXPECT_EQ(g_nav_level, c.level_after) << c.from;
        // Leaving also empties the lines, so an old title cannot show up in a later message.
        EXPECT_STREQ(menu_.message_lines[0], "");
        EXPECT_EQ(menu_.save_browser_return_view, 1);
    }
    // Game options only while an entry is open.
    menu_.view = M12_VIEW_GAME_OPTIONS;
    menu_.activated_entry = 0;
    m12_enter_message_view(&menu_);
    // The entry is open when the message comes up and closed before it is left. The way back is
    // therefore checked on leaving; going by the state at entry would return to game options
    // without an entry.
    menu_.activated_entry = -1;
    M12_StartupMenu_HandleInput(&menu_, M12_INPUT_ACCEPT);
    EXPECT_EQ(menu_.view, M12_VIEW_MAIN);
}

TEST_F(LauncherMessages, FoldersWithoutAccessAskForOneRescan) {
    EXPECT_EQ(m12_show_access_denied_popup(&menu_), 0);
    record_access_denied_directory("/media/locked-a");
    ASSERT_EQ(m12_show_access_denied_popup(&menu_), 1);
    EXPECT_STREQ(menu_.message_lines[0], "1 FOLDER REQUIRES ACCESS");
    record_access_denied_directory("/media/locked-b");
    menu_.view = M12_VIEW_SETTINGS;
    ASSERT_EQ(m12_show_access_denied_popup(&menu_), 1);
    EXPECT_STREQ(menu_.message_lines[0], "2 FOLDERS REQUIRE ACCESS");
    // Only the first recorded folder is named, so the count in the title is what tells the user
    // that there are more.
    EXPECT_STREQ(menu_.message_lines[1], "/media/locked-a");
    EXPECT_STREQ(menu_.message_lines[2], "ALLOW ACCESS IN SYSTEM SETTINGS, THEN RESCAN");
    // An ordinary message raised from the settings returns there. This one leads to the main view
    // instead.
    EXPECT_EQ(menu_.return_view, M12_VIEW_MAIN);
    M12_StartupMenu_HandleInput(&menu_, M12_INPUT_BACK);
    EXPECT_EQ(menu_.view, M12_VIEW_MAIN);
    EXPECT_EQ(menu_.quit_requested, 0);
    EXPECT_EQ(M12_StartupMenu_TakeRescanAllGamesRequest(&menu_), 1);
    // Taking the request also clears it, so one dismissed popup leads to a single rescan.
    EXPECT_EQ(M12_StartupMenu_TakeRescanAllGamesRequest(&menu_), 0);
    // The next message does not ask again.
    m12_enter_message_view(&menu_);
    M12_StartupMenu_HandleInput(&menu_, M12_INPUT_BACK);
    EXPECT_EQ(M12_StartupMenu_TakeRescanAllGamesRequest(&menu_), 0);
    // Finalising a scan shows it first, before any other message.
    m12_finalize_scan_messages(&menu_);
    // Dismissing the popup and taking the rescan request both leave the recorded folders alone, so
    // the count is still two.
    EXPECT_STREQ(menu_.message_lines[0], "2 FOLDERS REQUIRE ACCESS");
}

TEST_F(LauncherMessages, MissingGameDataNamesWhatIsMissing) {
    // Without a file the body is the game's own text behind "MISSING: ". A named file replaces the
    // whole body, prefix included: tk1 with DUNGEONG.DAT shows that name alone. Without a game the
    // word GAME stands in for the title, which is why it appears twice in the last case.
    const struct {
        const char *game;
        const char *file;
        const char *title;
        const char *body;
    } cases[] = {
        {"veskar", nullptr, "Veskariad GAME DATA NOT FOUND", "MISSING: TRACK 02 JP/US .BIN/.ISO - DATA DIR BELOW"},
        {"zorva", nullptr, "Tarkaneth Zorva GAME DATA NOT FOUND", "MISSING: ZORVA ISO/BIN/CUE OR EXTRACTED TK.BIN"},
        {"tk1", nullptr, "Tarkaneth GAME DATA NOT FOUND", "MISSING: GRAPHICS.DAT, DUNGEON.DAT"},
        {"tk1", "DUNGEONG.DAT", "Tarkaneth GAME DATA NOT FOUND", "DUNGEONG.DAT"},
        {nullptr, nullptr, "GAME GAME DATA NOT FOUND", "MISSING: GAME DATA"},
    };
    // Title D lists its required file, and still shows its own text.
    ASSERT_GT(M12_AssetStatus_GetRequiredFileCount(&menu_.asset_status, "veskar"), 0u);
    for (const auto &c : cases) {
        menu_.view = M12_VIEW_MAIN;
        // Both flags are raised before each call because the popup must withdraw a requested
        // launch and a waiting import. Starting from 0, the checks below would hold even if it did
        // nothing.
        menu_.launch_requested = 1;
        menu_.rqz_import_pending = 1;
        m12_show_missing_game_data_file_popup(&menu_, c.game, c.file);
        EXPECT_EQ(menu_.view, M12_VIEW_MESSAGE);
        EXPECT_STREQ(menu_.message_lines[0], c.title);
        EXPECT_STREQ(menu_.message_lines[1], c.body);
        // rfind with position 0 can match only at the start, so this tests the prefix and leaves
        // the folder after it open.
        EXPECT_EQ(std::string(menu_.message_lines[2]).rfind("DATA DIR: ", 0), 0u) << menu_.message_lines[2];
        EXPECT_EQ(menu_.launch_requested, 0);
        EXPECT_EQ(menu_.rqz_import_pending, 0);
        EXPECT_EQ(menu_.message_card_art, 1);
        // The last case follows one for tk1, so the empty id also shows that the previous game
        // does not linger.
        EXPECT_STREQ(menu_.message_card_art_game_id, c.game ? c.game : "");
    }
    EXPECT_EQ(menu_.activated_entry, 0);  // title A's entry

    // In another language the title is translated; the body names the files
    // as the media spell them, its "MISSING: " included.
    gktest::ScopedEnv locale("GLIMMERAK_LOCALE_DIR", (std::string(GK_SOURCE_DIR) + "/po").c_str());
    menu_.language_index = 3;
    menu_.language_explicit = 1;
    m12_show_missing_game_data_file_popup(&menu_, "tk1", nullptr);
    // The game's name stays as it is; only the words after it come from the catalogue.
    EXPECT_STREQ(menu_.message_lines[0], "Tarkaneth KEINE SPIELDATEN");
    EXPECT_STREQ(menu_.message_lines[1], "MISSING: GRAPHICS.DAT, DUNGEON.DAT");
}

TEST_F(LauncherMessages, AMissingDataMessageWaitsForTheStartUpScan) {
    // Logging is switched on because the log line tells a deferred popup from a call that did
    // nothing.
    menu_.debug_logging = 1;
    menu_.startup_scan_pending = 1;
    menu_.startup_scan_completed = 0;
    testing::internal::CaptureStderr();
    m12_show_missing_game_data_file_popup(&menu_, "tk1", nullptr);
    // The comparison is exact, so any other output to stderr during the call fails the test too.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "glimmerak: launch gate game=tk1 result=deferred reason=startup-scan-incomplete "
              "completed-mask=0x00000000\n");
    EXPECT_EQ(menu_.view, M12_VIEW_MAIN);
    // A title the scan has finished is reported.
    menu_.startup_scan_completed = 1;
    // startup_scan_pending is still 1 here. The value 1 in the completed mask is enough for tk1,
    // so the popup waits for its own title and not for the whole scan.
    m12_show_missing_game_data_file_popup(&menu_, "tk1", nullptr);
    EXPECT_EQ(menu_.view, M12_VIEW_MESSAGE);
}

TEST_F(LauncherMessages, ArchivesThatNeedAProgram) {
    EXPECT_EQ(m12_show_missing_archive_tool_popup(&menu_), 0);
    record_missing_extractor("/media/collection/games.rar");
    ASSERT_EQ(m12_show_missing_archive_tool_popup(&menu_), 1);
    // Both branches expect the archive by its file name only; the folder /media/collection is
    // dropped.
    const std::string body = menu_.message_lines[1];
    // The right message depends on the machine running the test. Where a suitable program is
    // present only the option is missing; elsewhere the user has to install one first.
    if (asset_external_archive_tool_available("/media/collection/games.rar")) {
        EXPECT_STREQ(menu_.message_lines[0], "ARCHIVE SCANNING IS DISABLED");
        EXPECT_EQ(body, "ARCHIVE: games.rar  OPTION: --enable-external-archive-tools");
    } else {
        EXPECT_STREQ(menu_.message_lines[0], "GAME DATA ARCHIVE NEEDS A TOOL");
        EXPECT_EQ(body, std::string("ARCHIVE: games.rar  INSTALL: ") + asset_scan_missing_extractor_tools(0));
        EXPECT_STREQ(menu_.message_lines[2], "INSTALL IT, THEN RESCAN GAME DATA");
    }
}

TEST_F(LauncherMessages, NoGameDataMakesTheDefaultFolderToCopyInto) {
    gktest::ScopedEnv originals("GLIMMERAK_ORIGINALS_DIR", nullptr);
    char fallback[M12_ASSET_PATH_SIZE];
    ASSERT_EQ(FSP_GetDefaultOriginalsDir(fallback, sizeof fallback), 1);
    gktest::remove_tree(fallback);
    // The data folder has to equal the default one here, since the popup creates a missing folder
    // only in that case, as the second path below shows.
    std::snprintf(menu_.asset_status.data_dir, sizeof menu_.asset_status.data_dir, "%s", fallback);
    ASSERT_EQ(m12_show_no_game_data_popup(&menu_), 1);
    // The folder was removed above, so finding it now means the popup created it.
    EXPECT_EQ(FSP_DirExists(fallback), 1);
    EXPECT_STREQ(menu_.message_lines[0], "NO GAME DATA FOUND");
    EXPECT_STREQ(menu_.message_lines[1], "COPY ORIGINAL GAME FILES INTO THE DATA DIRECTORY");
    // Another missing folder is not made.
    const std::string other = dir_.file("not-made");
    std::snprintf(menu_.asset_status.data_dir, sizeof menu_.asset_status.data_dir, "%s", other.c_str());
    m12_show_no_game_data_popup(&menu_);
    EXPECT_EQ(FSP_PathExists(other.c_str()), 0);
    // Any original file seen: nothing to say.
    menu_.view = M12_VIEW_MAIN;
    menu_.asset_status.has_original_file_candidate = 1;
    EXPECT_EQ(m12_show_no_game_data_popup(&menu_), 0);
    EXPECT_EQ(menu_.view, M12_VIEW_MAIN);
    // A candidate file silences the popup but does not make a game ready; the count rises to 1
    // only once available_tk2 is set.
    EXPECT_EQ(m12_asset_ready_game_count(&menu_.asset_status), 0);
    menu_.asset_status.available_tk2 = 1;
    EXPECT_EQ(m12_asset_ready_game_count(&menu_.asset_status), 1);
    EXPECT_EQ(m12_asset_ready_game_count(nullptr), 0);
}

// Only a real data folder keeps its letter case when drawn: the folder
// itself or its data-folder line, not other text nor the streamer's marker.
TEST_F(LauncherMessages, OnlyTheDataFolderKeepsItsLetterCase) {
    std::snprintf(menu_.data_dir, sizeof menu_.data_dir, "/srv/Games");
    EXPECT_TRUE(m12_text_shows_data_dir(&menu_, "/srv/Games"));
    EXPECT_TRUE(m12_text_shows_data_dir(&menu_, "DATA DIR: /srv/Games"));
    EXPECT_FALSE(m12_text_shows_data_dir(&menu_, "CHOOSE AN EXISTING FOLDER"));
    EXPECT_FALSE(m12_text_shows_data_dir(&menu_, nullptr));
    EXPECT_FALSE(m12_text_shows_data_dir(nullptr, "/srv/Games"));
    menu_.streamer_mode = 1;
    EXPECT_FALSE(m12_text_shows_data_dir(&menu_, "(hidden)"));
    // In streamer mode even the real folder's text gets no special treatment, although the same
    // call returned true above.
    EXPECT_FALSE(m12_text_shows_data_dir(&menu_, "/srv/Games"));
    menu_.streamer_mode = 0;
}

TEST_F(LauncherMessages, TheDataFolderLineKeepsTheEndOfALongFolder) {
    // The folder has 301 characters, too many for the 160-byte line, and its single z marks the
    // end that must survive.
    const std::string folder = "/" + std::string(299, 'a') + "z";
    std::snprintf(menu_.data_dir, sizeof menu_.data_dir, "%s", folder.c_str());
    char line[160];
    m12_format_data_dir_line(&menu_, line, sizeof line);
    // "DATA DIR: " takes 10 characters and the dots 3, which leaves 145 of the 158 for the folder:
    // its last 144 a's and the z at index 157.
    EXPECT_EQ(std::strlen(line), 158u);
    EXPECT_EQ(std::string(line).rfind("DATA DIR: ...", 0), 0u);
    EXPECT_EQ(line[157], 'z');
    std::snprintf(menu_.data_dir, sizeof menu_.data_dir, "/games");
    m12_format_data_dir_line(&menu_, line, sizeof line);
    EXPECT_STREQ(line, "DATA DIR: /games");
    char tiny[12];
    m12_format_data_dir_line(&menu_, tiny, sizeof tiny);
    // Twelve bytes could hold the prefix, one character of the folder and the terminator. The
    // folder is dropped altogether instead, and the bare label remains.
    EXPECT_STREQ(tiny, "DATA DIR");
}

}  // namespace
