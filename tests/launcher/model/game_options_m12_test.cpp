// The game-options steps and edition choice, title A's language dungeons
// and the launcher's save-browser actions, on launcher records built by
// hand: the platform steps a player can land on, the multilingual edition
// a language picks, the speed row under cheats, the language rescan and
// the dungeon file sought for a language, plain and inside an archive.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shared/media/asset_catalogue_m12.h"
#include "launcher/model/data_dir_scan_m12.h"
#include "launcher/model/game_options_m12.h"
#include "launcher/model/launch_gate_m12.h"
#include "support/launcher_model_fixture.h"
#include "launcher/model/save_browser_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "support/test_support.h"

namespace {

// Lets a null result be compared as the text "(null)"; building a std::string from a null pointer
// would be undefined behaviour.
std::string text(const char *s) { return s ? s : "(null)"; }

// The built-in catalogue with title B cut down to an Atari ST and an FM
// Towns edition, installed for one scope.
class TwoPlatformTitleB {
public:
    // The provider ends up pointing at games_, and the title B entry at rows_, both inside this
    // object. It therefore has to stay where it was built for as long as it is installed; a copy
    // would still point into the first object.
    TwoPlatformTitleB() {
        const M12CatalogueProvider *built_in = M12_Catalogue_BuiltIn();
        for (int i = 0; i < M12_GAME_COUNT; ++i) games_[i] = built_in->games[i];
        const M12GameEntry &rqz = built_in->games[M12_Catalogue_GameIndex("rqz")];
        uint64_t n = 0;
        // The order of this list fixes the order of the rows, Atari ST first and FM Towns second.
        // The break keeps only the first edition of each platform, so n never passes the two
        // places in rows_.
        for (int32_t wanted : {M12_ARCH_ATARI_ST, M12_ARCH_FM_TOWNS}) {
            for (uint64_t i = 0; i < rqz.version_count; ++i) {
                if (rqz.versions[i].architecture == wanted) {
                    rows_[n++] = rqz.versions[i];
                    break;
                }
            }
        }
        games_[M12_Catalogue_GameIndex("rqz")] = {"rqz", rows_, n};
        provider_ = *built_in;
        provider_.games = games_;
        // The provider is handed over only once its table is complete. The one it replaces is kept
        // for the destructor, and installed() reads a null here as a failed installation.
        previous_ = M12_Catalogue_SetProvider(&provider_);
    }
    // Puts the former provider back before the members go, so the catalogue is not left pointing
    // at a destroyed table.
    ~TwoPlatformTitleB() { M12_Catalogue_SetProvider(previous_); }
    bool installed() const { return previous_ != nullptr; }

private:
    M12GameEntry games_[M12_GAME_COUNT];
    M12AssetVersion rows_[2];
    M12CatalogueProvider provider_;
    const M12CatalogueProvider *previous_ = nullptr;
};

TEST(GameOptions, ArchitectureStepsLandOnlyOnSelectablePlatforms) {
    {
        // The inner block ends the reduced catalogue's life, so the checks after it run on the
        // built-in one again. The record is declared later and is therefore destroyed first.
        TwoPlatformTitleB catalogue;
        ASSERT_TRUE(catalogue.installed());
        auto menu = gktest::make_launcher_model();
        m12_init_version_metadata(&menu->asset_status);
        M12GameOptions &rqz = menu->game_options[1];
        std::string seen;
        // Three selectable values make a lap of three steps: 3, 4, 0. The fourth step shows the
        // wrap by landing on 3 again.
        for (int i = 0; i < 4; ++i) {
            m12_cycle_game_architecture(menu.get(), 1, rqz.architecture, +1);
            seen += std::to_string(rqz.architecture) + " ";
        }
        EXPECT_EQ(seen, "3 4 0 3 ");
        // The loop left the platform on 3, so one step back gives 0 and the next wraps round to
        // the last platform of the lap.
        m12_cycle_game_architecture(menu.get(), 1, rqz.architecture, -1);
        EXPECT_EQ(rqz.architecture, 0);
        // The edition follows the platform even when nothing is matched.
        m12_cycle_game_architecture(menu.get(), 1, rqz.architecture, -1);
        EXPECT_EQ(rqz.architecture, M12_ARCH_FM_TOWNS);
        EXPECT_EQ(M12_AssetStatus_GetVersionArchitecture("rqz", rqz.version_index), M12_ARCH_FM_TOWNS);
    }
    // With the whole catalogue title B walks its platforms and never PC.
    auto menu = gktest::make_launcher_model();
    for (int i = 0; i < 11; ++i) {
        m12_cycle_game_architecture(menu.get(), 1, menu->game_options[1].architecture, +1);
        EXPECT_NE(menu->game_options[1].architecture, M12_ARCH_PC);
    }
    // Selectability is asked per title: PC is refused for title B and accepted for title A. The
    // automatic choice counts as selectable for title C although it names no platform.
    EXPECT_EQ(m12_architecture_is_selectable("rqz", M12_ARCH_PC), 0);
    EXPECT_EQ(m12_architecture_is_selectable("tk1", M12_ARCH_PC), 1);
    EXPECT_EQ(m12_architecture_is_selectable("tk2", M12_ARCH_X68000), 0);
    EXPECT_EQ(m12_architecture_is_selectable("tk2", M12_ARCH_AUTO), 1);
    EXPECT_EQ(m12_architecture_is_selectable("zorva", M12_ARCH_PC), 0);  // no edition on that platform
}

TEST(GameOptions, FrenchTitleATakesItsMultilingualEdition) {
    auto menu = gktest::make_launcher_model();
    gktest::mark_title_found(*menu, "tk1");
    gktest::mark_edition_matched(*menu, "tk1", "pc34-en");
    const int32_t multi = gktest::mark_edition_matched(*menu, "tk1", "pc34-multi");
    // Guards the point of the test. The English edition stands before the multilingual one and
    // both are matched, so taking the first match would give English; the result below can only
    // come from the language.
    ASSERT_LT(M12_AssetStatus_FindVersionIndex("tk1", "pc34-en"), multi);
    M12GameOptions &tk1 = menu->game_options[0];
    tk1.language = 2;  // French
    tk1.architecture = M12_ARCH_AUTO;
    m12_cycle_game_architecture(menu.get(), 0, M12_ARCH_AUTO, +1);
    EXPECT_EQ(tk1.architecture, M12_ARCH_PC);
    EXPECT_EQ(tk1.version_index, multi);
    // In English the first matched PC edition is taken.
    tk1.language = 0;
    // The current platform is passed in by the caller, so giving AUTO again repeats the same step
    // although the slot already holds PC. The edition is then chosen anew for the changed
    // language.
    m12_cycle_game_architecture(menu.get(), 0, M12_ARCH_AUTO, +1);
    EXPECT_EQ(tk1.version_index, M12_AssetStatus_FindVersionIndex("tk1", "pc34-en"));
}

TEST(GameOptions, RowStepsWrapAndCheatsGovernSpeed) {
    struct Case {
        const char *name;
        // The options are filled by position, and the row number is also the position of the value
        // that the row steps: row 4 changes the fifth value, row 8 the ninth.
        int32_t row, step;
        M12GameOptions before, after;
    };
    // The wraps show each range: presentation runs 0 to 3, language 0 to 20, aspect 0 to 4 and
    // resolution 0 to 9. Speed goes from 2 to 0 with cheats on, while switching cheats off puts it
    // back to 1, the value it is then held at.
    const Case cases[] = {
        {"presentation wraps up", 0, +1, {3, 0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0, 1, 0, 0}},
        {"presentation wraps down", 0, -1, {0, 0, 0, 0, 0, 0, 1, 0, 0}, {3, 0, 0, 0, 0, 0, 1, 0, 0}},
        {"language wraps below 0", 4, -1, {0, 0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 20, 0, 1, 0, 0}},
        {"cheats off resets speed", 5, +1, {0, 0, 0, 0, 0, 1, 2, 0, 0}, {0, 0, 0, 0, 0, 0, 1, 0, 0}},
        {"speed is fixed without cheats", 6, +1, {0, 0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0, 1, 0, 0}},
        {"speed steps with cheats", 6, +1, {0, 0, 0, 0, 0, 1, 2, 0, 0}, {0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"aspect modulo 5", 7, +1, {0, 0, 0, 0, 0, 0, 1, 4, 0}, {0, 0, 0, 0, 0, 0, 1, 0, 0}},
        {"resolution modulo 10", 8, -1, {0, 0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0, 1, 0, 9}},
        {"patch row has no step", 3, +1, {0, 0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0, 1, 0, 0}},
    };
    for (const Case &c : cases) {
        // The step works in place and returns the pointer it was given, so each case gets its own
        // copy of the constant starting options.
        M12GameOptions slot = c.before;
        EXPECT_EQ(m12_cycle_game_opt_with_mode(&slot, c.row, c.step), &slot) << c.name;
        // Comparing the whole record also catches a step that changes a second field by mistake.
        // Only the cheats row is expected to touch two, its own and the speed.
        EXPECT_EQ(std::memcmp(&slot, &c.after, sizeof slot), 0) << c.name;
    }
    EXPECT_EQ(m12_cycle_game_opt_with_mode(nullptr, 0, 1), nullptr);
}

TEST(GameOptions, VersionStepsSkipEditionsThatCannotLaunch) {
    auto menu = gktest::make_launcher_model();
    const int32_t demo = M12_AssetStatus_FindVersionIndex("tk2", "pc98-ja-demo");
    // The demo must not be the first edition, because the steps below start from demo - 1 and need
    // that to be a real index.
    ASSERT_GT(demo, 0);
    // From the edition before the PC-9801 demo the step passes over it.
    EXPECT_EQ(m12_cycle_game_version_index(menu.get(), 2, demo - 1, +1), demo + 1);
    // The skip works in both directions, from demo + 1 straight to demo - 1.
    EXPECT_EQ(m12_cycle_game_version_index(menu.get(), 2, demo + 1, -1), demo - 1);
    m12_select_game_version(menu.get(), 2, demo);
    EXPECT_EQ(menu->game_options[2].version_index, -1);  // refused, unchanged
    // An accepted choice writes two fields, the edition and its platform, so that the slot never
    // pairs an edition with a platform it does not belong to.
    m12_select_game_version(menu.get(), 2, demo + 1);
    EXPECT_EQ(menu->game_options[2].version_index, demo + 1);
    EXPECT_EQ(menu->game_options[2].architecture, M12_AssetStatus_GetVersionArchitecture("tk2", demo + 1));
}

TEST(GameOptions, DataFolderNamesGiveTheirTitle) {
    // Only the last folder name counts, in either letter case and after dropping trailing slashes
    // of both kinds: "/games/Tk1-Multilingual/" gives "Tk1-Multilingual" and so tk1. Something may
    // follow the id after a hyphen, but "tk1x" is a different name. With no folder name left the
    // answer is null.
    const std::pair<const char *, const char *> cases[] = {
        {"/games/Tk1-Multilingual/", "tk1"}, {"/games/tk1x", "(null)"}, {"C:\\games\\RQZ\\\\", "rqz"},
        {"veskar", "veskar"},                {"", "(null)"},            {"/", "(null)"},
    };
    for (const auto &[path, id] : cases) EXPECT_EQ(text(m12_startup_game_id_for_data_dir(path)), id) << path;
}

// Starts each test with title A found, its card activated and its slot on PC in German, the state
// in which a separate dungeon file is needed. A test changes one of these at a time to see which
// of them the check depends on.
class Tk1Language : public ::testing::Test {
protected:
    void SetUp() override {
        menu_ = gktest::make_launcher_model();
        gktest::mark_title_found(*menu_, "tk1");
        menu_->activated_entry = 0;
        menu_->game_options[0].architecture = M12_ARCH_PC;
        menu_->game_options[0].language = 3;  // German
    }
    // Runs while the record and the temporary folder both still exist, since the members are
    // destroyed only after TearDown.
    void TearDown() override { M12_StartupMenu_Destroy(menu_.get()); }
    // The multilingual PC edition matched at the path.
    const M12AssetVersionStatus *matched_at(const std::string &path) {
        const int32_t index =
            gktest::mark_edition_matched(*menu_, "tk1", "pc34-multi", path.c_str(), "f934d97e43e1ba6e5159839acbcd0611");
        // The slot is pointed at the matched edition as well, so the choice in the options and the
        // status handed to the check describe the same edition.
        menu_->game_options[0].version_index = index;
        return M12_AssetStatus_GetVersion(&menu_->asset_status, "tk1", index);
    }
    gktest::TempDir dir_;
    std::unique_ptr<M12StartupMenu> menu_;
};

TEST_F(Tk1Language, GermanNeedsItsOwnDungeonFile) {
    // GRAPHICS.DAT itself is never written. Its path only tells the check which folder to search
    // for the dungeon file.
    const M12AssetVersionStatus *v = matched_at(dir_.file("GRAPHICS.DAT"));
    EXPECT_EQ(text(m12_missing_tk1_language_file(menu_.get(), v)), "DUNGEONG.DAT");
    // A file of that name (any case) with other bytes is still missing.
    ASSERT_TRUE(gktest::write_file(dir_.file("dungeong.dat"), "not the German dungeon"));
    EXPECT_EQ(text(m12_missing_tk1_language_file(menu_.get(), v)), "DUNGEONG.DAT");
    // English needs nothing beyond the edition itself.
    menu_->game_options[0].language = 0;
    // Null is the answer for nothing missing; otherwise the result is the name of the file the
    // player has to supply.
    EXPECT_EQ(m12_missing_tk1_language_file(menu_.get(), v), nullptr);
    // Another title's card asks nothing.
    menu_->game_options[0].language = 3;
    // The edition status and the German setting stay as they were, so the activated card alone
    // makes the difference here.
    menu_->activated_entry = 1;
    EXPECT_EQ(m12_missing_tk1_language_file(menu_.get(), v), nullptr);
}

TEST_F(Tk1Language, InsideAnArchiveTheFileIsSoughtInTheSameMemberFolder) {
    // The archive does not exist: what matters is the member path tried,
    // which the file check reports missing under the German name.
    const M12AssetVersionStatus *v = matched_at(dir_.file("tk1.zip") + "::DATA/GRAPHICS.DAT");
    EXPECT_EQ(text(m12_missing_tk1_language_file(menu_.get(), v)), "DUNGEONG.DAT");
    // A folder name of 600 characters checks that a very long member path still ends in the same
    // answer.
    const std::string long_member(600, 'x');
    v = matched_at(dir_.file("tk1.zip") + "::" + long_member + "/GRAPHICS.DAT");
    EXPECT_EQ(text(m12_missing_tk1_language_file(menu_.get(), v)), "DUNGEONG.DAT");
}

TEST_F(Tk1Language, ChangingTheLanguageRescansAndALaunchWaitsForIt) {
    // Keeps the settings of this test in the temporary folder, away from those of the person
    // running it.
    gktest::ScopedEnv config("GLIMMERAK_CONFIG_PATH", dir_.file("settings.toml").c_str());
    matched_at(dir_.file("GRAPHICS.DAT"));
    std::snprintf(menu_->data_dir, sizeof menu_->data_dir, "%s", dir_.path().c_str());
    m12_request_tk1_language_scan(menu_.get());
    ASSERT_NE(menu_->data_dir_scan_job, nullptr);
    // Remembered so that the same pointer after the retry proves that the running job was kept and
    // no second one took its place.
    M12DataDirScanJob *job = menu_->data_dir_scan_job;
    // Confirming the launch meanwhile starts nothing new and goes back to
    // the launch row.
    menu_->view = M12_VIEW_MAIN;
    // Set by hand so that the retry has a launch to withdraw. Its return value of 1 tells the
    // caller that the launch has to wait.
    menu_->launch_requested = 1;
    EXPECT_EQ(m12_retry_tk1_language_scan(menu_.get(), 0, 1), 1);
    EXPECT_EQ(menu_->data_dir_scan_job, job);
    EXPECT_EQ(menu_->launch_requested, 0);
    // While a start-up scan runs the rescan is queued instead.
    m12_stop_data_dir_scan_job(menu_.get());
    menu_->startup_scan_running = 1;
    EXPECT_EQ(m12_retry_tk1_language_scan(menu_.get(), 0, 1), 1);
    EXPECT_EQ(menu_->language_rescan_queued, 1);
    EXPECT_EQ(menu_->view, M12_VIEW_GAME_OPTIONS);
    // Rows 0 to 8 are the options stepped in the row test above; 9 is the launch row that follows
    // them.
    EXPECT_EQ(menu_->options_row, 9);
    EXPECT_EQ(menu_->data_dir_scan_job, nullptr);
    // Once the scan matches the language, nothing is retried.
    menu_->startup_scan_running = 0;
    menu_->language_rescan_queued = 0;
    // The two fields number the languages differently: German is 3 in the slot's options but 2 in
    // the scanned status. Comparing them directly would ask for a rescan without end.
    menu_->asset_status.tk1_dungeon_language = 2;
    EXPECT_EQ(m12_retry_tk1_language_scan(menu_.get(), 0, 1), 0);
}

class SaveBrowserActions : public ::testing::Test {
protected:
    void SetUp() override {
        menu_ = gktest::make_launcher_model();
        // Title C is left out on purpose although one of the saves below belongs to it, which
        // separates having a save from having the game's data.
        for (const char *id : {"tk1", "rqz"}) gktest::mark_title_found(*menu_, id);
        add("tk1", "/saves/tk1/TKGAME.DAT", "HALL OF HEROES");
        add("tk2", "/saves/tk2/TK2SAVE.DAT", "SECOND KEEP");
        menu_->view = M12_VIEW_SAVE_BROWSER;
    }
    void add(const char *game, const char *path, const char *title) {
        // Appends at the current count, so the title A save is entry 0 and the title C save entry
        // 1. The selection numbers in the tests rely on that order of calls.
        M12SaveBrowserEntry &e = menu_->save_browser.saves[menu_->save_browser.count++];
        e.valid = 1;
        e.loadable = 1;
        std::snprintf(e.game_id, sizeof e.game_id, "%s", game);
        std::snprintf(e.path, sizeof e.path, "%s", path);
        std::snprintf(e.title, sizeof e.title, "%s", title);
    }
    std::string line(int i) const { return text(menu_->message_lines[i]); }
    gktest::TempDir dir_;
    // Declared after dir_ because its initialiser uses the folder, and members are built in the
    // order of declaration.
    gktest::ScopedEnv config_{"GLIMMERAK_CONFIG_PATH", dir_.file("settings.toml").c_str()};
    std::unique_ptr<M12StartupMenu> menu_;
};

TEST_F(SaveBrowserActions, FooterNamesWhatTheSelectedSaveAllows) {
    EXPECT_STREQ(M12_StartupMenu_SaveBrowserFooterText(nullptr), "ESC SETTINGS");
    // Import and export are offered only for the title A save; the title C save below gets loading
    // alone.
    menu_->save_browser.selection = 0;
    EXPECT_STREQ(M12_StartupMenu_SaveBrowserFooterText(menu_.get()),
                 "ENTER LOAD   ACTION IMPORTS TO RQZ   SAVE EXPORTS PC34   ESC SETTINGS");
    menu_->save_browser.selection = 1;
    EXPECT_STREQ(M12_StartupMenu_SaveBrowserFooterText(menu_.get()), "ENTER LOAD   ESC SETTINGS");
    {
        // In the launcher's language.
        gktest::ScopedEnv locale("GLIMMERAK_LOCALE_DIR", (std::string(GK_SOURCE_DIR) + "/po").c_str());
        menu_->language_index = 3;
        menu_->language_explicit = 1;
        // The literal is split because D is a hexadecimal digit and would otherwise be read as
        // part of the escape before it.
        EXPECT_STREQ(M12_StartupMenu_SaveBrowserFooterText(menu_.get()), "ENTER L\xC3\x84" "DT   ESC EINSTELLUNGEN");
        // Both language fields are put back so that the English texts expected below hold again.
        menu_->language_explicit = 0;
        menu_->language_index = 0;
    }
    // A save the launcher cannot start offers nothing but the way back.
    menu_->save_browser.saves[1].loadable = 0;
    EXPECT_STREQ(M12_StartupMenu_SaveBrowserFooterText(menu_.get()), "ESC SETTINGS");
    // Two saves exist, so 2 is one past the last and stands for a selection without a save.
    menu_->save_browser.selection = 2;
    EXPECT_STREQ(M12_StartupMenu_SaveBrowserFooterText(menu_.get()), "ESC SETTINGS");
    menu_->save_browser.selection = 0;
    // This save is still marked loadable, so clearing valid must be enough on its own to withdraw
    // the actions.
    menu_->save_browser.saves[0].valid = 0;
    EXPECT_STREQ(M12_StartupMenu_SaveBrowserFooterText(menu_.get()), "ESC SETTINGS");
}

TEST_F(SaveBrowserActions, LoadingASaveLaunchesItsTitleWithResume) {
    menu_->save_browser.selection = 0;
    m12_save_browser_request_launch(menu_.get());
    EXPECT_EQ(menu_->launch_requested, 1);
    EXPECT_EQ(menu_->launch_request.resume_requested, 1);
    EXPECT_EQ(menu_->activated_entry, 0);
    EXPECT_STREQ(menu_->launch_request.save_path, "/saves/tk1/TKGAME.DAT");
    EXPECT_STREQ(menu_->launch_request.game_id, "tk1");
    EXPECT_EQ(line(0), "LOADING SAVE");
    EXPECT_EQ(line(1), "HALL OF HEROES");
    // The chosen save is the last one played: the next run's resume card
    // offers it.
    std::string settings;
    // The request itself writes the settings file; nothing in this test saves it separately.
    ASSERT_TRUE(gktest::read_file(dir_.file("settings.toml"), &settings));
    EXPECT_NE(settings.find("last_save_path = \"/saves/tk1/TKGAME.DAT\""), std::string::npos) << settings;
    // A save of a title whose data is missing gets the popup instead.
    auto other = gktest::make_launcher_model();
    // The saves are copied into a fresh record in which no title is marked as found, so the entry
    // still looks loadable and only the missing data can stop it.
    other->save_browser = menu_->save_browser;
    other->save_browser.selection = 1;
    m12_save_browser_request_launch(other.get());
    EXPECT_EQ(other->launch_requested, 0);
    EXPECT_EQ(other->view, M12_VIEW_MESSAGE);
}

TEST_F(SaveBrowserActions, TitleBImportAsksThenCommits) {
    menu_->save_browser.selection = 1;  // not a title A save: refused
    m12_save_browser_request_rqz_import(menu_.get());
    EXPECT_EQ(menu_->rqz_import_pending, 0);
    menu_->save_browser.selection = 0;
    // The first of two stages: it only asks and marks the import as pending. No launch is
    // requested until the commit.
    m12_save_browser_request_rqz_import(menu_.get());
    EXPECT_EQ(menu_->rqz_import_pending, 1);
    EXPECT_EQ(menu_->launch_requested, 0);
    EXPECT_EQ(line(0), "IMPORT TK1 PARTY TO RQZ?");
    EXPECT_EQ(line(2), "ENTER IMPORTS / ESC CANCELS");
    // The commit turns the pending import into a launch of title B, entry 1, and keeps the path of
    // the title A save as the party's source.
    m12_save_browser_commit_rqz_import(menu_.get());
    EXPECT_EQ(line(0), "IMPORTING PARTY");
    EXPECT_EQ(line(1), "/saves/tk1/TKGAME.DAT");
    EXPECT_EQ(menu_->rqz_import_requested, 1);
    EXPECT_EQ(menu_->rqz_import_pending, 0);
    EXPECT_EQ(menu_->launch_requested, 1);
    EXPECT_EQ(menu_->activated_entry, 1);
    EXPECT_STREQ(menu_->rqz_import_source, "/saves/tk1/TKGAME.DAT");
    // A second commit without a pending import changes nothing.
    menu_->launch_requested = 0;
    m12_save_browser_commit_rqz_import(menu_.get());
    EXPECT_EQ(menu_->launch_requested, 0);
}

TEST_F(SaveBrowserActions, AFailedExportSaysSo) {
    // The entry is marked valid, but nothing here creates a file at its path, so the export has no
    // save to read and must report that on the message view.
    menu_->save_browser.selection = 0;
    m12_export_save_browser_settings_action(menu_.get());
    EXPECT_EQ(menu_->view, M12_VIEW_MESSAGE);
    EXPECT_EQ(line(0), "PC34 EXPORT FAILED");
    EXPECT_EQ(line(1), "SELECT A VALID TK1 SAVE");
    EXPECT_EQ(line(2), "ESC RETURNS TO MENU");
}

}  // namespace
