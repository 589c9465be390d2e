// The launcher record: construction from the settings file, its entries
// with no media, lookups and accessors, the data-folder choices, and what
// its settings save writes for values given for one run only.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shared/settings/config_m12.h"
#include "shared/core/fsp_paths.h"
#include "platform/platform_core.h"
#include "platform/platform_thread.h"
#include "launcher/model/artpack_admission_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "support/test_support.h"

namespace {

class Launcher : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here skips the test body, so no test runs against settings outside
        // the temporary folder.
        ASSERT_FALSE(dir_.path().empty());
        ASSERT_EQ(PLAT_setenv("GLIMMERAK_CONFIG_PATH", dir_.file("settings.toml").c_str(), 1), 1);
    }
    // The environment belongs to the whole process, so the variable would otherwise carry a
    // deleted folder's path into the next test.
    void TearDown() override { PLAT_unsetenv("GLIMMERAK_CONFIG_PATH"); }

    // Starts from the defaults, so `edit` sets only the fields a test is about. It is a plain
    // function pointer: a lambda passed here cannot capture anything. A failed assertion leaves
    // this helper but not the calling test.
    void write_settings(void (*edit)(M12Config &)) {
        M12Config cfg;
        M12_Config_SetDefaults(&cfg);
        edit(cfg);
        ASSERT_EQ(M12_Config_Save(&cfg), 1);
    }
    M12Config load_settings() {
        M12Config cfg;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_EQ(M12_Config_Load(&cfg, nullptr), 1);
        return cfg;
    }
    gktest::TempDir dir_;
    // make_unique value-initialises the record, which the tests that never call the init rely on:
    // their fields start out defined.
    std::unique_ptr<M12StartupMenu> owned_ = std::make_unique<M12StartupMenu>();
    // Has to stay below owned_: members are initialised in the order of declaration, and this
    // reference is taken from the pointer.
    M12StartupMenu &menu_ = *owned_;
};

TEST_F(Launcher, WithNoMediaOnlyTheNonTitleEntriesAreAvailable) {
    M12_StartupMenu_InitWithOptions(&menu_, dir_.path().c_str(), "veskar", nullptr);
    ASSERT_EQ(M12_StartupMenu_GetEntryCount(), 9);
    for (int32_t i = 0; i < 9; ++i) {
        const M12LauncherEntry *e = M12_StartupMenu_GetEntry(&menu_, i);
        ASSERT_NE(e, nullptr);
        // Entries 0 to 4 are the game titles and need media; entries 5 to 8 work without any.
        EXPECT_EQ(e->available, i >= 5 ? 1u : 0u) << e->label;
    }
    EXPECT_EQ(M12_StartupMenu_GetEntry(&menu_, 9), nullptr);
    EXPECT_EQ(M12_StartupMenu_GetEntry(nullptr, 0), nullptr);
    // The title id "veskar" given to the init chooses entry 4.
    EXPECT_EQ(menu_.selected_entry, 4);
    // -1 stands for nothing activated, because 0 is a real entry index.
    EXPECT_EQ(menu_.activated_entry, -1);
    EXPECT_EQ(menu_.text_edit_row, -1);
    EXPECT_EQ(menu_.save_browser_return_view, 1);
    EXPECT_EQ(menu_.pointer_x, -1);
    // The utility disk entry carries title B's id but is not its title entry.
    EXPECT_EQ(m12_entry_index_for_game_id(&menu_, "rqz"), 1);
    EXPECT_EQ(m12_entry_index_for_game_id(&menu_, "rqz-hint-oracle"), -1);
    EXPECT_EQ(m12_entry_index_for_game_id(&menu_, ""), -1);
    EXPECT_EQ(M12_StartupMenu_GetGameOptionsSlot("veskar"), 4);
    EXPECT_EQ(M12_StartupMenu_GetGameOptionsSlot("rqz-hint-oracle"), -1);
    EXPECT_STREQ(M12_StartupMenu_AssetVersion(&menu_, "tk1", 2)->version_id, "pc34-en");
    // Without media the scan's follow-up message is shown at once.
    EXPECT_EQ(menu_.view, M12_VIEW_MESSAGE);
    EXPECT_STREQ(menu_.message_lines[0], "NO GAME DATA FOUND");

    // The same record is constructed again: an unknown title id must give entry 0, not leave the 4
    // of the first construction.
    M12_StartupMenu_InitWithOptions(&menu_, nullptr, "nope", nullptr);
    EXPECT_EQ(menu_.selected_entry, 0);
}

TEST_F(Launcher, DeferredScanWaitsForTheHostAndRunsOnItsThread) {
    M12StartupMenuInitOptions options{};
    options.defer_startup_scan = 1;
    options.skip_screenshot_scan = 1;
    M12_StartupMenu_InitWithOptions(&menu_, dir_.path().c_str(), nullptr, &options);
    EXPECT_EQ(menu_.startup_scan_pending, 1);
    EXPECT_EQ(menu_.startup_scan_explicit_dir, 1);
    EXPECT_EQ(menu_.asset_status.progress.complete, 0);
    EXPECT_EQ(menu_.view, M12_VIEW_MAIN);  // no message before the scan
    // No worker thread can be started: the scan stays pending for the
    // host's own thread.
    PLAT_SetThreadCreationFailsForTesting(1);
    EXPECT_EQ(M12_StartupMenu_BeginDeferredScan(&menu_), 0);
    PLAT_SetThreadCreationFailsForTesting(0);
    // A failed start must leave the scan pending with no job behind it. RunDeferredScan answers 0
    // when nothing is pending, so clearing the flag here would mean the scan never ran.
    EXPECT_EQ(menu_.startup_scan_pending, 1);
    EXPECT_EQ(menu_.startup_scan_running, 0);
    EXPECT_EQ(menu_.startup_scan_job, nullptr);
    EXPECT_EQ(M12_StartupMenu_RunDeferredScan(&menu_, nullptr, nullptr), 1);
    EXPECT_EQ(menu_.startup_scan_pending, 0);
    EXPECT_EQ(menu_.startup_scan_completed, 31u);
    EXPECT_STREQ(M12_AssetStatus_GetDataDir(&menu_.asset_status), dir_.path().c_str());
    // Nothing is pending any more.
    EXPECT_EQ(M12_StartupMenu_RunDeferredScan(&menu_, nullptr, nullptr), 0);
    // With a deferred scan the follow-up message is a step of its own, made after the scan; an
    // immediate scan shows it during construction.
    M12_StartupMenu_FinalizeDeferredScanMessages(&menu_);
    EXPECT_EQ(menu_.view, M12_VIEW_MESSAGE);
    EXPECT_STREQ(menu_.message_lines[0], "NO GAME DATA FOUND");
}

TEST_F(Launcher, AnAtariDiskImageNamedAsTheDataFolderPreselectsTitleB) {
    M12_StartupMenu_InitWithOptions(&menu_, dir_.path().c_str(), nullptr, nullptr);
    const int32_t atari = M12_AssetStatus_FindVersionIndex("rqz", "atari-st-en");
    int32_t first_atari = -1;
    // Stops at the first Atari ST version, the one the preselection is expected to choose even if
    // several versions share that architecture.
    for (int32_t i = 0; i < M12_AssetStatus_GetVersionCount("rqz") && first_atari < 0; ++i) {
        if (M12_AssetStatus_GetVersionArchitecture("rqz", i) == M12_ARCH_ATARI_ST) first_atari = i;
    }
    ASSERT_GE(first_atari, 0) << atari;
    // The folder holds no recognised media, so the scan's findings are entered by hand. Row 1 of
    // the versions belongs to "rqz", as does slot 1 of the game options.
    menu_.asset_status.available_rqz = 1;
    menu_.asset_status.versions[1][first_atari].matched = 1;
    ASSERT_TRUE(gktest::write_file(dir_.file("RQZ.MSA"), "disk"));
    ASSERT_EQ(FSP_CreateDirectory(dir_.file("folder.msa").c_str()), 1);
    // Only the first case meets every condition: the path names an existing file, not a folder,
    // and the title asked for is "rqz". Each other case breaks one of them and must leave the slot
    // at 0.
    const struct {
        const char *label;
        std::string path;
        const char *game;
        int32_t architecture;
    } cases[] = {
        {"image file", dir_.file("RQZ.MSA"), "rqz", M12_ARCH_ATARI_ST},
        {"folder with that name", dir_.file("folder.msa"), "rqz", 0},
        {"another title", dir_.file("RQZ.MSA"), "tk1", 0},
        {"missing file", dir_.file("gone.st"), "rqz", 0},
    };
    for (const auto &c : cases) {
        // Reset for each case, or the choice made by the first would still stand in the cases that
        // expect none.
        menu_.game_options[1].architecture = 0;
        menu_.game_options[1].version_index = 0;
        m12_preselect_rqz_disk_image(&menu_, c.path.c_str(), c.game);
        EXPECT_EQ(menu_.game_options[1].architecture, c.architecture) << c.label;
        EXPECT_EQ(menu_.game_options[1].version_index, c.architecture ? first_atari : 0) << c.label;
    }
}

TEST_F(Launcher, AssetDataDirFallsBackThroughTheAvailableTitles) {
    M12_StartupMenu_InitWithOptions(&menu_, dir_.path().c_str(), nullptr, nullptr);
    M12AssetStatus &s = menu_.asset_status;
    // "./." does not count as a usable data folder, so the lookup goes on to the folders of the
    // available titles.
    std::snprintf(s.data_dir, sizeof s.data_dir, "./.");
    s.available_tk1 = 1;
    std::snprintf(s.runtime_data_dir[0], sizeof s.runtime_data_dir[0], "/media/tk1");
    s.available_tk2 = 1;
    std::snprintf(s.runtime_data_dir[2], sizeof s.runtime_data_dir[2], "/media/tk2");
    menu_.preferred_title = 2;
    EXPECT_STREQ(M12_StartupMenu_AssetDataDir(&menu_), "/media/tk2");
    // The search starts at the preferred title and wraps: 3 and 4 are not available, then 0 is, so
    // tk1 is found before tk2 at index 2.
    menu_.preferred_title = 3;  // zorva, veskar, then around to tk1
    EXPECT_STREQ(M12_StartupMenu_AssetDataDir(&menu_), "/media/tk1");
    // The root folder, short as it is, counts as a real choice and wins over the titles' folders,
    // which are both still available.
    std::snprintf(s.data_dir, sizeof s.data_dir, "/");
    EXPECT_STREQ(M12_StartupMenu_AssetDataDir(&menu_), "/");
    // Nothing usable: the visible folder, which hides in streamer mode.
    s.data_dir[0] = '\0';
    s.available_tk1 = s.available_tk2 = 0;
    EXPECT_STREQ(M12_StartupMenu_AssetDataDir(&menu_), dir_.path().c_str());
    menu_.streamer_mode = 1;
    EXPECT_STREQ(M12_StartupMenu_GetVisibleDataDir(&menu_), "(hidden)");
    EXPECT_STREQ(M12_StartupMenu_GetVisibleDataDir(nullptr), "");
}

TEST_F(Launcher, AccessorsClampTheirIndexes) {
    int32_t w = 0, h = 0;
    EXPECT_EQ(M12_Resolution_Dimensions(12, &w, &h), 1);
    EXPECT_EQ(w, 3840);
    EXPECT_EQ(h, 2160);
    // A negative index gives the smallest width instead of failing, and a null height pointer is
    // accepted when only the width is wanted.
    EXPECT_EQ(M12_Resolution_Dimensions(-3, &w, nullptr), 1);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(M12_StartupMenu_GetLanguageCount(), 21);
    EXPECT_STREQ(M12_StartupMenu_GetLanguageCode(20), "AUTO");
    // Language lookups do not clamp: 20 is the last of the 21 entries, and 21 gives null, which a
    // caller has to check for.
    EXPECT_EQ(M12_StartupMenu_GetLanguageCode(21), nullptr);
    EXPECT_EQ(M12_StartupMenu_GetLanguageName(21), nullptr);
    EXPECT_STREQ(M12_StartupMenu_GetPresentationModeLabel(nullptr), "ORIGINAL (V1)");
    EXPECT_STREQ(M12_StartupMenu_GetRendererBackendStatusLabel(nullptr), "AVAILABLE");
    menu_.renderer_backend = 9;
    EXPECT_STREQ(M12_StartupMenu_GetRendererBackendStatusLabel(&menu_), "UNAVAILABLE");
    EXPECT_EQ(M12_PresentationMode_AllowsResolutionChoice(0), 0);
    EXPECT_EQ(M12_PresentationMode_AllowsResolutionChoice(3), 1);

    // Index 2 is a limit of 1800 seconds: 1700 elapsed leaves 100, 1900 stops at 0 instead of
    // going negative, and -5 counts as no time elapsed. Indexes 0 and 5 give -1, which keeps "no
    // limit" apart from a limit that has run out.
    const struct {
        int32_t index, elapsed, remaining;
    } timers[] = {{2, 1700, 100}, {2, 1900, 0}, {2, -5, 1800}, {0, 10, -1}, {5, 10, -1}};
    for (const auto &t : timers) {
        menu_.session_timer_index = t.index;
        EXPECT_EQ(M12_StartupMenu_SessionTimerRemainingSeconds(&menu_, t.elapsed), t.remaining)
            << t.index << " " << t.elapsed;
    }
    EXPECT_EQ(M12_SessionTimer_IndexForMinutes(60), 3);
    // 45 minutes is not one of the choices, so it maps to 0, the index without a limit.
    EXPECT_EQ(M12_SessionTimer_IndexForMinutes(45), 0);

    // The first two indexes out of range give a placeholder text, but a bullet index past the end
    // gives null.
    EXPECT_STREQ(M12_Museum_GetBullet(9, 7, 0), "FUTURE MUSEUM WORK");
    EXPECT_EQ(M12_Museum_GetBullet(0, 0, 5), nullptr);
    EXPECT_STREQ(M12_Museum_GetBullet(0, 0, 1), "CHAMPIONS ENTER THE DUNGEON");
    EXPECT_STREQ(M12_Museum_GetCategoryTitle(-1), "TARKANETH");

    int32_t cards[11];
    EXPECT_EQ(M12_StartupMenu_GetPlatformCardArchitectures("nope", cards), 0);
    const int32_t n = M12_StartupMenu_GetPlatformCardArchitectures("rqz", cards);
    ASSERT_GT(n, 0);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_NE(cards[i], M12_ARCH_PC);  // title B has no PC edition to offer
        // Compares each card with those before it, so an architecture listed twice fails.
        for (int32_t j = 0; j < i; ++j) EXPECT_NE(cards[i], cards[j]);
    }
    // A null array asks for the count alone, which must equal the number written when there is an
    // array.
    EXPECT_EQ(M12_StartupMenu_GetPlatformCardArchitectures("rqz", nullptr), n);
}

TEST_F(Launcher, AnArtPackIsStoredOnlyWhenItsFileIsAdmitted) {
    // The three files are all 16 bytes long, so their size cannot decide the outcome, only name
    // and signature. The capital extension shows that case does not matter. The zero bytes need
    // the counted constructor, as a string built from a literal ends at its first zero.
    ASSERT_TRUE(gktest::write_file(dir_.file("good.GKART"), std::string("GKAR") + std::string(12, '\0')));
    ASSERT_TRUE(gktest::write_file(dir_.file("odd.gkart"), std::string(16, 'x')));
    ASSERT_TRUE(gktest::write_file(dir_.file("pack.zip"), std::string("PK\x03\x04") + std::string(12, '\0')));
    std::snprintf(menu_.artpack_path, sizeof menu_.artpack_path, "/kept.gkart");
    const struct {
        std::string path;
        int answer;
        int32_t status;
        const char *stored;  // null: the earlier path stays
    } cases[] = {
        {dir_.file("odd.gkart"), 0, M12_ARTPACK_UNSUPPORTED_SIGNATURE, nullptr},
        {dir_.file("pack.zip"), 0, M12_ARTPACK_PATH_NOT_GKART, nullptr},
        {dir_.file("gone.gkart"), 0, M12_ARTPACK_OPEN_FAILED, nullptr},
        {"", 0, M12_ARTPACK_EMPTY, nullptr},
        {dir_.file("good.GKART"), 1, M12_ARTPACK_ACCEPTED_GKAR, "good.GKART"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        M12ArtpackAdmission receipt{};
        // A value that none of the cases expects, so a call that left the receipt unwritten would
        // show.
        receipt.status = 99;
        // Copied before the call, because an accepted path is written into this same buffer.
        const std::string before = menu_.artpack_path;
        EXPECT_EQ(M12_StartupMenu_SelectArtpackPath(&menu_, c.path.c_str(), &receipt), c.answer);
        EXPECT_EQ(receipt.status, c.status);
        EXPECT_EQ(std::string(M12_StartupMenu_GetArtpackPath(&menu_)), c.stored ? dir_.file(c.stored) : before);
    }
    // Without a receipt of the caller's the check still runs.
    menu_.artpack_path[0] = '\0';
    EXPECT_EQ(M12_StartupMenu_SelectArtpackPath(&menu_, dir_.file("good.GKART").c_str(), nullptr), 1);
    EXPECT_EQ(std::string(menu_.artpack_path), dir_.file("good.GKART"));
    EXPECT_EQ(M12_StartupMenu_SelectArtpackPath(&menu_, dir_.file("odd.gkart").c_str(), nullptr), 0);
    EXPECT_EQ(std::string(menu_.artpack_path), dir_.file("good.GKART"));
}

TEST_F(Launcher, SaveKeepsValuesOfThisRunOutOfTheFile) {
    write_settings([](M12Config &c) {
        c.window_mode_index = 1;
        c.scale_mode_index = 3;
        c.vsync_index = 1;
        c.audio_music_volume = 40;
        c.presentation_mode_index = 1;
        c.language_index = 2;
        c.language_explicit = 1;
        // Slot 3 differs from the rest, so a save that wrote one language into all slots would be
        // noticed.
        for (int32_t &l : c.game_language_index) l = 2;
        c.game_language_index[3] = 7;
    });
    M12StartupMenuInitOptions options{};
    options.language_given = 1;
    options.language_index = 4;
    M12_StartupMenu_InitWithOptions(&menu_, nullptr, nullptr, &options);
    EXPECT_EQ(menu_.language_index, 4);
    EXPECT_EQ(menu_.language_explicit, 1);
    // The language given for the run covers the general setting and every title's slot, so the
    // record no longer holds the 2s and the 7; the save has to get them from the file.
    for (const M12GameOptions &slot : menu_.game_options) EXPECT_EQ(slot.language, 4);

    // What the run driver does with --fullscreen, --scale-mode, --no-vsync,
    // --no-music and --presentation-mode.
    menu_.window_mode = 2;
    // Each run_overrides flag marks the field beside it as meant for this run only. The save then
    // keeps the file's value for it: here 1 stays, not 2.
    menu_.run_overrides.window_mode = 1;
    menu_.scale_mode = 0;
    menu_.run_overrides.scale_mode = 1;
    menu_.vsync = 0;
    menu_.run_overrides.vsync = 1;
    menu_.music_volume = 0;
    menu_.run_overrides.music_volume = 1;
    menu_.presentation_mode = 3;
    menu_.run_overrides.presentation_mode = 1;
    // The window size has no such flag and is saved as it stands.
    menu_.window_width = 1234;
    menu_.window_height = 567;
    menu_.game_options[1].language = 9;  // the player's own choice for title B
    ASSERT_EQ(M12_StartupMenu_SaveConfig(&menu_), 1);

    M12Config saved = load_settings();
    EXPECT_EQ(saved.window_width, 1234);
    EXPECT_EQ(saved.window_height, 567);
    EXPECT_EQ(saved.window_mode_index, 1);
    EXPECT_EQ(saved.scale_mode_index, 3);
    EXPECT_EQ(saved.vsync_index, 1);
    EXPECT_EQ(saved.audio_music_volume, 40);
    EXPECT_EQ(saved.presentation_mode_index, 1);
    EXPECT_EQ(saved.language_index, 2);
    EXPECT_EQ(saved.language_explicit, 1);
    // Slots 0 and 3 still hold the run's 4, so the file keeps its 2 and 7. Slot 1 was changed from
    // 4 to 9, which makes it the player's choice, and 9 is written.
    EXPECT_EQ(saved.game_language_index[0], 2);
    EXPECT_EQ(saved.game_language_index[3], 7);
    EXPECT_EQ(saved.game_language_index[1], 9);

    // Once the player changes the music volume in the launcher it is theirs.
    menu_.view = M12_VIEW_SETTINGS;
    menu_.settings_tab = 3;
    menu_.settings_row = 20;
    // The step starts from the run's volume of 0, not the stored 40, and gives 16. The input saves
    // by itself, with no SaveConfig call here. It ends the override for the music volume alone:
    // vsync is still 0 in the record and 1 in the file.
    M12_StartupMenu_HandleInput(&menu_, M12_INPUT_VALUE_RIGHT);
    saved = load_settings();
    EXPECT_EQ(saved.audio_music_volume, 16);
    EXPECT_EQ(saved.vsync_index, 1);
}

TEST_F(Launcher, SaveKeepsAWindowModeThePlayerChoseAndWhatOthersSaved) {
    write_settings([](M12Config &c) { c.window_mode_index = 0; });
    M12_StartupMenu_InitWithOptions(&menu_, nullptr, nullptr, nullptr);
    // The player maximised the window; meanwhile the game view recorded a
    // save path in the file.
    menu_.window_mode = 1;
    // Writes to the file behind the record's back. The save that follows must not replace this
    // path with the record's own, which knows nothing of it.
    ASSERT_EQ(M12_Config_SetLastSavePath("/saves/slot1.dat"), 1);
    ASSERT_EQ(M12_StartupMenu_SaveConfig(&menu_), 1);
    M12Config saved = load_settings();
    EXPECT_EQ(saved.window_mode_index, 1);
    EXPECT_STREQ(saved.last_save_path, "/saves/slot1.dat");
    // A save path the launcher chose itself is written.
    std::snprintf(menu_.launch_request.save_path, sizeof menu_.launch_request.save_path, "/saves/b.dat");
    // This flag marks the path in the record as the launcher's own choice, so the save writes it
    // over the one in the file.
    menu_.quick_resume_path_chosen = 1;
    ASSERT_EQ(M12_StartupMenu_SaveConfig(&menu_), 1);
    saved = load_settings();
    EXPECT_STREQ(saved.last_save_path, "/saves/b.dat");
    EXPECT_EQ(M12_StartupMenu_SaveConfig(nullptr), 0);
}

TEST_F(Launcher, DestroyLetsGoOfNothingTwice) {
    M12_StartupMenu_InitWithOptions(&menu_, dir_.path().c_str(), nullptr, nullptr);
    M12_StartupMenu_Destroy(&menu_);
    // The second call meets a record already released, so the first must leave nothing in it that
    // would be released again. A null record is accepted too.
    M12_StartupMenu_Destroy(&menu_);
    M12_StartupMenu_Destroy(nullptr);
    EXPECT_EQ(menu_.startup_scan_job, nullptr);
    EXPECT_EQ(menu_.dialog_open, 0);
}

}  // namespace
