// Title A saves leaving the launcher as original PC 3.4 files: the
// quick-resume export beside the save, the save browser's selected-entry
// export into the data folder, the batch export and the batch import of a
// folder of original saves. Every written file must read back as an
// original save; nothing replaces a file, and a failure leaves nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_m11.h"
#include "launcher/model/game_options_m12.h"
#include "launcher/model/launcher_dialogs_m12.h"
#include "support/launcher_model_fixture.h"
#include "launcher/model/pc34_export_m12.h"
#include "support/pc34_save_builder.h"
#include "gameview/quicksave_m11.h"
#include "launcher/model/save_browser_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "support/test_support.h"
#include "tk1/saves/tk1_original_save_classify.h"
#include "tk1/saves/tk1_own_save.h"
#include "tk1/saves/tk1_pc34_corpus_walk.h"
#include "tk1/saves/tk1_pc34_export.h"
#include "tk1/saves/tk1_pc34_handoff.h"
#include "tk1/world/tk1_world.h"

namespace {

// Lists the folder's direct entries, subfolders included. directory_iterator gives no fixed order,
// so the names are sorted; two listings can then be compared as whole vectors to show that a call
// added or left nothing. A folder that does not exist throws.
std::vector<std::string> files_in(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Reads the file back through the handoff reader with empty targets. Both halves count: the read
// must succeed, and the file must be classified as PC 3.4 rather than as another kind of original
// save.
bool is_pc34_save(const std::string &path) {
    Tk1OriginalPc34HandoffTargets targets{};
    Tk1OriginalPc34Handoff report{};
    return tk1_v1_original_save_pc34_handoff_file(path.c_str(), &targets, &report) == TK1_PC34_HANDOFF_OK &&
           report.classification.kind == TK1_ORIGINAL_SAVE_KIND_PC34;
}

// Builds a save with one champion that carries the standard dungeon and its checksum as its tail,
// so unlike the quick save below it needs no dungeon file beside it.
std::string original_save_bytes(const char *leader_name) {
    gktest::Pc34SaveBuilder b;
    b.champions.push_back(gktest::Pc34Champion::basic(leader_name));
    b.leader = 0;
    b.tail = gktest::make_standard_dungeon().builder.with_checksum();
    const auto bytes = b.bytes();
    return std::string(bytes.begin(), bytes.end());
}

// A quick save of the fixture game (no PC 3.4 tail: its dungeon is the
// fixture folder's DUNGEON.DAT), written at `path`.
bool write_fixture_quick_save(gktest::FixtureGameView &game, const std::string &path) {
    // The quick save call takes only the view, so the target path has to reach it through this
    // variable.
    gktest::ScopedEnv env("GLIMMERAK_QUICKSAVE_PATH", path.c_str());
    // A marker: the export test loads the written file into another game and looks for this 2
    // again.
    game.view().world.party.x = 2;
    return M11_GameView_QuickSave(&game.view()) == 1;
}

// The injected fault is set through a free function and belongs to no object, so it would outlast
// a test that an ASSERT leaves early. As a fixture member this clears it after each test, whatever
// way the test ended.
struct WriterFaultsOff {
    ~WriterFaultsOff() { tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE); }
};

TEST(Pc34ExportNames, FollowTheEntrysFileName) {
    // 250 characters plus the 5 of "-pc34" make 255, which with the terminator fills the 256-byte
    // buffer, so nothing of ".sav" fits any more.
    const std::string long_name(250, 'n'), long_cut = long_name + "-pc34";  // cut at 255 characters
    // Only a ".sav" ending with something before it is taken off; other endings stay in the name,
    // so save.dat and save.sav cannot end up as the same export. An empty name gets a fixed one.
    const struct {
        const char *name, *expected;
    } cases[] = {
        {"", "glimmerak-tk1-pc34.sav"},
        {"quick.sav", "quick-pc34.sav"},
        {"save.dat", "save.dat-pc34.sav"},
        {".sav", ".sav-pc34.sav"},  // too short to lose its ending
        {"a.sav", "a-pc34.sav"},
        {"TKGAME.DAT", "TKGAME.DAT-pc34.sav"},
        {long_name.c_str(), long_cut.c_str()},
    };
    for (const auto &c : cases) {
        M12SaveBrowserEntry e{};
        std::snprintf(e.file_name, sizeof e.file_name, "%s", c.name);
        // The function is given no size, so a caller must always pass room for 255 characters and
        // the terminator.
        char out[256];
        build_pc34_export_basename(&e, out);
        EXPECT_EQ(std::string(out), c.expected) << c.name;
    }
}

class QuickResumeExport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(game_.started, 1);
        // The save gets a subfolder of its own, so a listing of it shows just the save and
        // whatever an export adds.
        std::filesystem::create_directories(saves_.file("slot"));
        quick_ = saves_.file("slot/quick.sav");
        ASSERT_TRUE(write_fixture_quick_save(game_, quick_));
        menu_ = gktest::make_launcher_model();
        // The quick save holds no dungeon of its own, so the export takes it from the data folder.
        // Without this path the export is refused, as one of the refusal cases shows.
        std::snprintf(menu_->asset_status.data_dir, sizeof menu_->asset_status.data_dir, "%s",
                      game_.folder().c_str());
        offer(quick_);
    }
    // Sets by hand the fields of the launcher model that offer a title A save for quick resume.
    // Calling it again also undoes what a refusal case did to them.
    void offer(const std::string &path) {
        menu_->quick_resume_available = 1;
        std::snprintf(menu_->launch_request.game_id, sizeof menu_->launch_request.game_id, "tk1");
        std::snprintf(menu_->launch_request.save_path, sizeof menu_->launch_request.save_path, "%s", path.c_str());
    }
    // Gives 0 when the file was written, with its path in out, and -1 on any refusal or failure.
    // The game view calls used in these tests give 1 for success instead.
    int export_it(char *out, size_t size) { return M12_StartupMenu_ExportQuickResumeTK1PC34(menu_.get(), out, size); }

    gktest::FixtureGameView game_{{.sound = false}};  // the quick save's path is set while it lives
    gktest::TempDir saves_;
    std::string quick_;
    std::unique_ptr<M12StartupMenu> menu_;
    WriterFaultsOff faults_off_;
};

TEST_F(QuickResumeExport, WritesBesideTheSaveOnceAndNeverOverAFile) {
    // Taken before the export, so that at the end exactly one name has to be added to match the
    // folder.
    std::vector<std::string> expected = files_in(saves_.file("slot"));
    char out[512] = "stale";
    ASSERT_EQ(export_it(out, sizeof out), 0);
    const std::string written = saves_.file("slot/quick-pc34.sav");
    EXPECT_EQ(std::string(out), written);
    EXPECT_TRUE(is_pc34_save(written));
    // A fresh game resumes from the export where the quick save stood.
    {
        gktest::FixtureGameView fresh;
        ASSERT_EQ(fresh.started, 1);
        ASSERT_EQ(M11_GameView_LoadTk1SavePath(&fresh.view(), written.c_str(), nullptr), 1);
        EXPECT_EQ(fresh.view().world.party.x, 2);
    }
    std::string first;
    ASSERT_TRUE(gktest::read_file(written, &first));
    // The target now exists, so the same call must refuse. out still holds the path from the first
    // call, which makes the empty string below proof that a failure clears it.
    EXPECT_EQ(export_it(out, sizeof out), -1) << "the earlier export stays";
    EXPECT_STREQ(out, "");
    std::string again;
    ASSERT_TRUE(gktest::read_file(written, &again));
    // The return value alone would not show that the earlier file was left untouched, so its bytes
    // are compared too.
    EXPECT_EQ(again, first);
    expected.push_back("quick-pc34.sav");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files_in(saves_.file("slot")), expected) << "nothing temporary stays";
}

TEST_F(QuickResumeExport, APathWithoutAFolderWritesIntoTheWorkingFolder) {
    gktest::TempDir work;
    std::filesystem::copy_file(quick_, work.file("q.sav"));
    char here[1024];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(work.path().c_str()), 0);
    offer("q.sav");
    char out[512];
    // The result is kept and checked only after the old working folder is back. The working folder
    // belongs to the whole process, and an ASSERT failing here would leave later tests running
    // inside a temporary folder.
    const int result = export_it(out, sizeof out);
    ASSERT_EQ(chdir(here), 0);
    ASSERT_EQ(result, 0);
    EXPECT_STREQ(out, "q-pc34.sav");
    // The export reported a relative name, but the working folder has been changed back by now, so
    // the file is looked up by its full path.
    EXPECT_TRUE(is_pc34_save(work.file("q-pc34.sav")));
}

TEST_F(QuickResumeExport, RefusalsAndFailuresLeaveNothing) {
    char out[512];
    // Each case spoils one thing in an otherwise exportable setup, so the refusal can be put down
    // to that one thing. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    const struct {
        const char *what;
        void (*change)(M12StartupMenu &);
    } cases[] = {
        {"no quick resume", [](M12StartupMenu &m) { m.quick_resume_available = 0; }},
        {"another title", [](M12StartupMenu &m) { std::snprintf(m.launch_request.game_id, 32, "rqz"); }},
        {"no dungeon to write it on", [](M12StartupMenu &m) { m.asset_status.data_dir[0] = '\0'; }},
        {"a name ending in a separator",
         [](M12StartupMenu &m) { std::strncat(m.launch_request.save_path, "/", 2); }},
        {"a write that fails half-way",
         [](M12StartupMenu &) { tk1_save_writer_fail_at(TK1_SAVE_FAULT_HALF_WRITE); }},
        {"a sync that fails", [](M12StartupMenu &) { tk1_save_writer_fail_at(TK1_SAVE_FAULT_SYNC); }},
    };
    for (const auto &c : cases) {
        // The cases change the shared model in place: one empties the data folder, another adds a
        // slash to the save path. Both are set afresh here so that no case inherits the change
        // before it.
        offer(quick_);
        std::snprintf(menu_->asset_status.data_dir, sizeof menu_->asset_status.data_dir, "%s",
                      game_.folder().c_str());
        const std::vector<std::string> before = files_in(saves_.file("slot"));
        c.change(*menu_);
        EXPECT_EQ(export_it(out, sizeof out), -1) << c.what;
        // Cleared before the next case, which must fail for its own reason and not through this
        // fault.
        tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE);
        EXPECT_EQ(files_in(saves_.file("slot")), before) << c.what;
    }
    // The setup is valid again, so the folder standing at the export's name is the only thing in
    // the way.
    offer(quick_);
    std::filesystem::create_directories(saves_.file("slot/quick-pc34.sav"));  // not even a folder is replaced
    EXPECT_EQ(export_it(out, sizeof out), -1);
}

// A data folder holding the fixture's dungeon and a list of saves of
// every kind the export meets.
class SaveBrowserPc34Export : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(game_.started, 1);
        data_ = game_.folder();
        ASSERT_TRUE(gktest::write_file(data_ + "/TKGAME.DAT", original_save_bytes("ALDA")));
        ASSERT_TRUE(write_fixture_quick_save(game_, data_ + "/glimmerak-tk1-q.sav"));
        // The browser lists this file by its name, but its 100 filler bytes do not load.
        ASSERT_TRUE(gktest::write_file(data_ + "/TKGAME.BAK", std::string(100, 'x')));
        ASSERT_TRUE(gktest::write_file(data_ + "/RQZGAME.DAT", std::string(100, 'r')));
        // Taken once all four saves are there, so it also holds the fixture's own files and later
        // differs only by what exports add.
        before_ = files_in(data_);
        rescan();
    }
    void rescan() { M12_SaveBrowser_Scan(browser_.get(), data_.c_str()); }
    // Finds the entry by name, so the tests do not depend on the order of the scan. ADD_FAILURE
    // does not stop the test: for an unknown name the selection stays as it was and -1 is
    // returned.
    int select(const char *name) {
        for (int32_t i = 0; i < browser_->count; ++i) {
            if (std::strcmp(browser_->saves[i].file_name, name) == 0) return browser_->selection = i;
        }
        ADD_FAILURE() << name;
        return -1;
    }

    gktest::FixtureGameView game_{{.sound = false}};  // the quick save's path is set while it lives
    std::string data_;
    std::vector<std::string> before_;
    std::unique_ptr<M12SaveBrowser> browser_ = std::make_unique<M12SaveBrowser>();
    WriterFaultsOff faults_off_;
};

TEST_F(SaveBrowserPc34Export, ExportsLoadableTitleASavesOnly) {
    // Only the four saves are listed; the dungeon file in the same folder is not an entry.
    ASSERT_EQ(browser_->count, 4);
    const struct {
        const char *name;
        int result;
        const char *written;
    } cases[] = {
        {"TKGAME.DAT", 0, "TKGAME.DAT-pc34.sav"},
        {"glimmerak-tk1-q.sav", 0, "glimmerak-tk1-q-pc34.sav"},
        {"TKGAME.BAK", -1, nullptr},   // not loadable
        {"RQZGAME.DAT", -1, nullptr},  // title B
    };
    for (const auto &c : cases) {
        select(c.name);
        // Filled anew for each case, so an empty string afterwards can only come from the refused
        // call.
        char out[512] = "stale";
        EXPECT_EQ(M12_SaveBrowser_ExportSelectedAsTK1PC34(browser_.get(), data_.c_str(), out, sizeof out), c.result)
            << c.name;
        if (!c.written) {
            EXPECT_STREQ(out, "") << c.name;
            continue;
        }
        EXPECT_EQ(std::string(out), data_ + "/" + c.written);
        EXPECT_TRUE(is_pc34_save(out)) << c.name;
        EXPECT_EQ(M12_SaveBrowser_ExportSelectedAsTK1PC34(browser_.get(), data_.c_str(), out, sizeof out), -1)
            << c.name << " a second time";
    }
    // The written files are all that was added: no private folder stays.
    std::vector<std::string> expected = before_;
    expected.push_back("TKGAME.DAT-pc34.sav");
    expected.push_back("glimmerak-tk1-q-pc34.sav");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files_in(data_), expected);
    // A good entry is selected again, so the next call can fail only because of the empty folder
    // name.
    select("TKGAME.DAT");
    EXPECT_EQ(M12_SaveBrowser_ExportSelectedAsTK1PC34(browser_.get(), "", nullptr, 0), -1);
    EXPECT_EQ(M12_SaveBrowser_ExportSelectedAsTK1PC34(nullptr, data_.c_str(), nullptr, 0), -1);
}

TEST_F(SaveBrowserPc34Export, AnInjectedWriteFailureLeavesNeitherFileNorTemporary) {
    select("TKGAME.DAT");
    const std::vector<std::string> before = files_in(data_);
    // If the export were already there, every call below would be refused for that reason and the
    // faults would never be reached.
    ASSERT_EQ(std::count(before.begin(), before.end(), "TKGAME.DAT-pc34.sav"), 0);
    // Makes the writer fail at four different points, from the temporary file to the final rename.
    // After each one the folder must list exactly as before.
    for (int fault : {TK1_SAVE_FAULT_TEMPORARY, TK1_SAVE_FAULT_HALF_WRITE, TK1_SAVE_FAULT_SYNC,
                      TK1_SAVE_FAULT_RENAME}) {
        tk1_save_writer_fail_at(fault);
        EXPECT_EQ(M12_SaveBrowser_ExportSelectedAsTK1PC34(browser_.get(), data_.c_str(), nullptr, 0), -1) << fault;
        tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE);
        EXPECT_EQ(files_in(data_), before) << fault;
    }
}

TEST_F(SaveBrowserPc34Export, TheBatchExportCountsWhatItWroteAndPassedOver) {
    M12Tk1Pc34CorpusReceipt r{};
    ASSERT_EQ(M12_SaveBrowser_ExportTK1PC34CorpusReceipt(browser_.get(), data_.c_str(), &r), 0);
    EXPECT_EQ(r.ok, 1u);
    EXPECT_EQ(r.operation, 1u);
    // Of the four entries three belong to title A, the unloadable TKGAME.BAK among them. Two are
    // exported; TKGAME.BAK and the title B save are passed over, so 2 + 2 gives the total.
    EXPECT_EQ(r.total, 4);
    EXPECT_EQ(r.title_count, 3);
    EXPECT_EQ(r.detail_count, 1);  // the original save
    EXPECT_EQ(r.exported, 2);
    EXPECT_EQ(r.imported, 0);
    EXPECT_EQ(r.passed_over, 2);
    EXPECT_NE(r.fingerprint, M12_PC34_EXPORT_FINGERPRINT_START);
    ASSERT_NE(r.text, nullptr);
    // Everything is there already: nothing is written again.
    int32_t exported = -1, passed = -1;
    // The list has not been scanned again and still has its four entries: two whose exports now
    // exist and two that cannot be exported, hence 4 passed over. Starting both counts at -1 shows
    // that they are filled in even when the call fails.
    EXPECT_EQ(M12_SaveBrowser_ExportTK1PC34Corpus(browser_.get(), data_.c_str(), &exported, &passed), -1);
    EXPECT_EQ(exported, 0);
    EXPECT_EQ(passed, 4);

    // A list without title A saves passes every entry over.
    M12SaveBrowser others{};
    others.count = 2;
    std::snprintf(others.saves[0].game_id, 32, "rqz");
    std::snprintf(others.saves[1].game_id, 32, "zorva");
    EXPECT_EQ(M12_SaveBrowser_ExportTK1PC34CorpusReceipt(&others, data_.c_str(), &r), -1);
    EXPECT_EQ(r.ok, 0u);
    EXPECT_EQ(r.passed_over, 2);
    // Nothing was exported, so only the two counts are folded into the start value: first 0
    // exported, then 2 passed over.
    EXPECT_EQ(r.fingerprint, m12_pc34_receipt_step(m12_pc34_receipt_step(M12_PC34_EXPORT_FINGERPRINT_START, 0), 2));
    EXPECT_EQ(M12_SaveBrowser_ExportTK1PC34CorpusReceipt(&others, "", &r), -1);
    // With no folder to write to the run never begins, and the fingerprint keeps its bare start
    // value, unlike a run that passed everything over.
    EXPECT_EQ(r.fingerprint, M12_PC34_EXPORT_FINGERPRINT_START);
    EXPECT_EQ(M12_SaveBrowser_ExportTK1PC34CorpusReceipt(&others, data_.c_str(), nullptr), -1);
}

// The save browser's export input goes through the launcher: only while
// the browser shows, into the data folder, and the message names the file.
TEST_F(SaveBrowserPc34Export, TheLaunchersExportInputReportsTheWrittenFile) {
    auto menu = gktest::make_launcher_model();
    std::snprintf(menu->asset_status.data_dir, sizeof menu->asset_status.data_dir, "%s", data_.c_str());
    menu->save_browser = *browser_;
    // The launcher holds its own copy of the browser, made one line earlier. select changes
    // browser_, so the index it returns has to be stored in the copy as well.
    menu->save_browser.selection = select("TKGAME.DAT");
    M12Tk1Pc34CorpusReceipt r{};
    char out[512];
    menu->view = M12_VIEW_SETTINGS;
    EXPECT_EQ(M12_StartupMenu_ExportSelectedSaveBrowserTK1PC34(menu.get(), out, sizeof out), -1);
    EXPECT_EQ(M12_StartupMenu_ExportSaveBrowserTK1PC34CorpusReceipt(menu.get(), &r), -1);
    EXPECT_EQ(M12_StartupMenu_ImportTK1PC34CorpusReceipt(menu.get(), "", &r), -1);

    menu->view = M12_VIEW_SAVE_BROWSER;
    m12_export_save_browser_settings_action(menu.get());
    EXPECT_EQ(menu->view, M12_VIEW_MESSAGE);
    EXPECT_STREQ(menu->message_lines[0], "TK1 PC34 SAVE EXPORTED");
    EXPECT_STREQ(menu->message_lines[1], "TKGAME.DAT-pc34.sav");
    EXPECT_TRUE(is_pc34_save(data_ + "/TKGAME.DAT-pc34.sav"));
    // The first export left the message view showing. The browser view has to be put back, or the
    // second try would be refused for the view and not for the file that already exists.
    menu->view = M12_VIEW_SAVE_BROWSER;
    m12_export_save_browser_settings_action(menu.get());
    EXPECT_STREQ(menu->message_lines[0], "PC34 EXPORT FAILED");
    EXPECT_STREQ(menu->message_lines[1], "SELECT A VALID TK1 SAVE");
}

TEST(Pc34CorpusImport, TakesOriginalSavesOnceAndRefusesTheRest) {
    gktest::TempDir corpus, data;
    ASSERT_TRUE(gktest::write_file(corpus.file("TKGAME.DAT"), original_save_bytes("ALDA")));
    ASSERT_TRUE(gktest::write_file(corpus.file("notes.txt"), "not a save"));
    std::filesystem::create_directories(corpus.file("folder"));
    M12Tk1Pc34CorpusReceipt r{};
    ASSERT_EQ(M12_SaveBrowser_ImportTK1PC34CorpusReceipt(data.path().c_str(), corpus.path().c_str(), &r), 0);
    EXPECT_EQ(r.operation, 2u);
    // The two files count and the subfolder does not: TKGAME.DAT is imported and notes.txt is
    // passed over.
    EXPECT_EQ(r.total, 2);
    EXPECT_EQ(r.detail_count, 1);
    EXPECT_EQ(r.imported, 1);
    EXPECT_EQ(r.passed_over, 1);
    // The data folder started empty, so the import has made saves/tk1 itself.
    EXPECT_TRUE(is_pc34_save(data.file("saves/tk1/TKGAME.DAT")));
    // The copy now there is never replaced.
    int32_t imported = -1, refused = -1;
    EXPECT_EQ(M12_SaveBrowser_ImportTK1PC34Corpus(data.path().c_str(), corpus.path().c_str(), &imported, &refused),
              -1);
    EXPECT_EQ(imported, 0);
    // Both files are refused this time, notes.txt as before and TKGAME.DAT because its copy is
    // already there.
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(files_in(data.file("saves/tk1")), (std::vector<std::string>{"TKGAME.DAT"}));
    EXPECT_EQ(M12_SaveBrowser_ImportTK1PC34CorpusReceipt("", corpus.path().c_str(), &r), -1);
    EXPECT_EQ(r.fingerprint, M12_PC34_IMPORT_FINGERPRINT_START);
}

// The program's own export (it carries the manifest) is refused, never
// copied; the receipt's fingerprint starts from the walk's corpus
// fingerprint and folds each copied save's size and the end of its parts,
// then the two counts.
TEST(Pc34CorpusImport, RefusesTheProgramsOwnExportsAndFoldsWhatItCopied) {
    gktest::TempDir corpus, data;
    const std::string original = original_save_bytes("ALDA");
    ASSERT_TRUE(gktest::write_file(corpus.file("TKGAME.DAT"), original));
    // The same save read into a world and written out by the program's own
    // export, manifest and all.
    Tk1World *world = F0880_WORLD_AllocDefault_Compat();
    ASSERT_NE(world, nullptr);
    Tk1SaveHeader header{};
    ASSERT_EQ(TK1_LoadGame(corpus.file("TKGAME.DAT").c_str(), world, &header), TK1_SAVE_OK);
    std::vector<uint8_t> own(TK1_PC34_EXPORT_CAPACITY);
    size_t own_size = 0;
    ASSERT_EQ(F0802_SAVEGAME_ExportPC34FromWorld_Compat(world, 9, own.data(), own.size(), &own_size), 0);
    // Two steps, in this order: the first call releases what the world holds, then free releases
    // the world structure itself.
    F0883_WORLD_Free_Compat(world);
    std::free(world);
    // The buffer has the export's full capacity, so only the own_size bytes really written go into
    // the file.
    ASSERT_TRUE(gktest::write_file(corpus.file("TKSAVE.DAT"), std::string(own.begin(), own.begin() + (long)own_size)));
    auto walk = std::make_unique<Tk1Pc34CorpusReceipt>();
    // Walked after both files are in place, since the import walks the same folder and its
    // fingerprint starts from this corpus hash.
    ASSERT_EQ(tk1_v1_original_save_pc34_roundtrip_corpus_root(corpus.path().c_str(), walk.get()), 0);
    // Makes sure that the walk recognises the program's own export by its manifest; otherwise the
    // refusal below could have some other cause.
    ASSERT_EQ(walk->with_manifest, 1u);
    uint32_t parts_end = 0;
    for (uint32_t k = 0; k < walk->row_count; ++k)
        if (std::string(walk->rows[k].path) == corpus.file("TKGAME.DAT")) parts_end = walk->rows[k].after_parts_offset;
    // 0 stands for no row found with that path, which would make the expected fingerprint below
    // meaningless.
    ASSERT_NE(parts_end, 0u);

    M12Tk1Pc34CorpusReceipt r{};
    ASSERT_EQ(M12_SaveBrowser_ImportTK1PC34CorpusReceipt(data.path().c_str(), corpus.path().c_str(), &r), 0);
    EXPECT_EQ(r.total, 2);
    EXPECT_EQ(r.title_count, 1);
    EXPECT_EQ(r.imported, 1);
    EXPECT_EQ(r.passed_over, 1);  // the export
    EXPECT_EQ(files_in(data.file("saves/tk1")), (std::vector<std::string>{"TKGAME.DAT"}));
    uint32_t h = m12_pc34_receipt_step(M12_PC34_IMPORT_FINGERPRINT_START, walk->corpus_hash);
    h = m12_pc34_receipt_step(h, (uint32_t)original.size());
    h = m12_pc34_receipt_step(h, parts_end);
    // The last two folds are the counts, 1 imported and 1 passed over. The refused export adds no
    // size or parts of its own.
    EXPECT_EQ(r.fingerprint, m12_pc34_receipt_step(m12_pc34_receipt_step(h, 1), 1));
}

// The launcher's settings row exports the quick-resume save and says so.
TEST_F(QuickResumeExport, TheExportRowReportsTheWrittenFile) {
    m12_export_save_settings_action(menu_.get());
    EXPECT_EQ(menu_->view, M12_VIEW_MESSAGE);
    EXPECT_STREQ(menu_->message_lines[0], "TK1 PC34 SAVE EXPORTED");
    // The message shows the bare file name, while the export call itself reports the whole path.
    EXPECT_STREQ(menu_->message_lines[1], "quick-pc34.sav");
    // The second run meets the file written by the first and must report a failure instead of
    // replacing it.
    m12_export_save_settings_action(menu_.get());
    EXPECT_STREQ(menu_->message_lines[0], "PC34 EXPORT FAILED");
    EXPECT_STREQ(menu_->message_lines[1], "CHECK QUICK RESUME SAVE");
}

}  // namespace
