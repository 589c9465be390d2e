// The launcher's file and folder dialogs: the jobs and their references,
// the answers the update applies for each kind, the dialogs through a
// stand-in dialog program on a private PATH, the typed path without any
// dialog program, and the title C resume check that lives beside them.
//
// The update is driven until a job is done; nothing waits by time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>

#include "shared/settings/config_m12.h"
#include "shared/core/fsp_paths.h"
#include "support/launcher_collection.h"
#include "launcher/model/launcher_dialogs_m12.h"
#include "platform/platform_dialog.h"
#include "platform/platform_thread.h"
#include "launcher/model/startup_menu_m12.h"
#include "support/test_support.h"

namespace {

// Runs the real launcher model against a temporary folder, with private settings and a private
// PATH, so no dialog program installed on the machine can be picked up. A test that wants a dialog
// program writes one; without it the launcher falls back to typing.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // The catalogue goes in before the collection is written and the launcher starts, so that
        // scans recognise the test files.
        ASSERT_TRUE(gktest::install_launcher_collection_catalogue(&catalogue_, &error)) << error;
        ASSERT_TRUE(gktest::write_launcher_collection(fix_, &error)) << error;
        ASSERT_EQ(FSP_CreateDirectory(empty_.c_str()), 1);
        ASSERT_EQ(FSP_CreateDirectory(bin_.c_str()), 1);
        M12StartupMenuInitOptions options{};
        options.skip_screenshot_scan = 1;
        // The launcher starts on the empty folder, so any test that ends with data_dir at the
        // collection proves that an answer was applied.
        M12_StartupMenu_InitWithOptions(&menu_, empty_.c_str(), nullptr, &options);
        menu_.view = M12_VIEW_SETTINGS;
    }
    // The launcher goes first and gives up its references; closing the dialogs then ends any
    // program still running, whose callback holds the last one. Some tests have already destroyed
    // the menu, so destroying it twice must be harmless.
    void TearDown() override {
        M12_StartupMenu_Destroy(&menu_);
        PLAT_CloseFileDialogs();
    }

    // A stand-in zenity that notes that it ran, then does `body`.
    void write_zenity(const std::string &body) {
        // PATH holds only this directory, so a body has to use shell builtins such as printf or
        // full paths such as /bin/sleep.
        const std::string path = bin_ + "/zenity";
        ASSERT_TRUE(gktest::write_file(path, "#!/bin/sh\n: > '" + dir_.file("zenity-ran") + "'\n" + body + "\n"));
        ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    }
    // Waits for the answer without running an update, so the job is still there to be inspected
    // afterwards. A null job fails here, but the fatal check returns only from this helper and not
    // from the test.
    void wait_for_answer(M12DialogJob *job) {
        ASSERT_NE(job, nullptr);
        while (PLAT_GetAtomicInt(&job->done) == 0) {
        }
    }
    // Only an update takes a finished scan over and clears the job pointer, so the loop must keep
    // updating rather than just wait. With no scan running it returns at once.
    void update_until_scanned() {
        while (menu_.data_dir_scan_job) M12_StartupMenu_Update(&menu_);
    }
    std::string line(int i) const { return menu_.message_lines[i] ? menu_.message_lines[i] : ""; }

    // First, so that it is put back last, after TearDown has stopped the
    // menu's workers that read it.
    gktest::ScopedTestCatalogue catalogue_;
    // The three paths below are built from this directory, so it must be declared before them.
    // Members are destroyed in reverse order, which also keeps the directory until the launcher
    // and the environment settings are gone.
    gktest::TempDir dir_;
    std::string fix_ = dir_.file("fix");
    std::string empty_ = dir_.file("empty");
    std::string bin_ = dir_.file("bin");
    // Saved settings land in the temporary directory and not in the configuration of whoever runs
    // the tests.
    gktest::ScopedEnv config_{"GLIMMERAK_CONFIG_PATH", dir_.file("settings.toml").c_str()};
    gktest::ScopedEnv path_{"PATH", bin_.c_str()};
    // Cleared because the value "dummy" switches off most of the dialogs, and a test machine may
    // well have it set.
    gktest::ScopedEnv driver_{"SDL_VIDEODRIVER", nullptr};
    std::unique_ptr<M12StartupMenu> owned_ = std::make_unique<M12StartupMenu>();
    // A reference into owned_, which therefore has to be declared before it.
    M12StartupMenu &menu_ = *owned_;
};

TEST_F(Dialogs, AnAnswerIsAPathNothingOrAPathTooLong) {
    // The result codes are 0 for nothing chosen, 1 for a path and 2 for a path too long. With the
    // leading slash, 510 letters make 511 characters, which fit a 512-byte buffer with its
    // terminator; 511 letters make 512, which do not.
    const struct {
        std::string path;
        bool null_path;
        int32_t result;
    } cases[] = {
        {"", true, 0}, {"", false, 0}, {"/" + std::string(510, 'p'), false, 1}, {"/" + std::string(511, 'p'), false, 2},
    };
    for (const auto &c : cases) {
        M12DialogJob *job = M12_StartupMenu_BeginUnicodeFontDialog(&menu_);
        ASSERT_NE(job, nullptr);
        // One reference belongs to the launcher and one to the callback that will answer.
        EXPECT_EQ(PLAT_GetAtomicInt(&job->references), 2);
        // Another kind's answer is not this job's.
        m12_complete_folder_dialog_job(job, "/x", M12_DIALOG_ARTPACK);
        EXPECT_EQ(PLAT_GetAtomicInt(&job->done), 0);
        M12_StartupMenu_CompleteUnicodeFontDialog(job, c.null_path ? nullptr : c.path.c_str());
        EXPECT_EQ(PLAT_GetAtomicInt(&job->done), 1);
        // The real answer used up the callback's reference. One is left, not zero, so the answer
        // of the wrong kind above did not use one up.
        EXPECT_EQ(PLAT_GetAtomicInt(&job->references), 1);
        EXPECT_EQ(job->result, c.result) << c.path.size();
        if (c.result == 1) {
            EXPECT_EQ(std::string(job->path), c.path);
        }
        EXPECT_EQ(M12_StartupMenu_Update(&menu_), 1);  // applies and frees it
        EXPECT_EQ(menu_.unicode_font_dialog_job, nullptr);
        EXPECT_EQ(menu_.dialog_open, 0);
        EXPECT_EQ(line(0), c.result == 1 ? "UNICODE FONT SELECTED" : "UNICODE FONT UNCHANGED");
        // A message body holds 255 characters.
        EXPECT_EQ(line(1), c.result == 1 ? c.path.substr(0, 255) : c.result == 0 ? "NO FILE SELECTED" : "FILE PATH TOO LONG");
        EXPECT_EQ(line(2), "ESC RETURNS TO MENU");
    }
    // A callback without a job must be harmless.
    m12_complete_folder_dialog_job(nullptr, "/x", M12_DIALOG_FONT);
}

// One dialog at a time; each kind's answer is applied by the update.
TEST_F(Dialogs, TheUpdateAppliesEachKindsAnswer) {
    M12DialogJob *music = M12_StartupMenu_BeginCustomMusicDirDialog(&menu_);
    ASSERT_NE(music, nullptr);
    // While one dialog is pending, a second is refused whether it is of another kind or the same
    // one.
    EXPECT_EQ(M12_StartupMenu_BeginArtpackDialog(&menu_), nullptr);
    EXPECT_EQ(M12_StartupMenu_BeginCustomMusicDirDialog(&menu_), nullptr);
    // The update returns 1 when it has applied something and 0 while there is nothing to do, which
    // the tests rely on throughout.
    EXPECT_EQ(M12_StartupMenu_Update(&menu_), 0);  // not answered yet
    M12_StartupMenu_CompleteCustomMusicDirDialog(music, fix_.c_str());
    EXPECT_EQ(M12_StartupMenu_Update(&menu_), 1);
    char physical[512];
    // Folders are stored in resolved form, so the expected text goes through the same resolver.
    // Comparing with fix_ itself would fail wherever the temporary directory is reached through a
    // link.
    ASSERT_EQ(FSP_ResolvePhysicalPath(physical, sizeof physical, fix_.c_str()), 1);
    EXPECT_STREQ(menu_.custom_music_path, physical);
    EXPECT_EQ(line(0), "CUSTOM MUSIC FOLDER SELECTED");
    EXPECT_EQ(line(1), physical);
    // Reading the settings back shows that applying the answer also saved it, with no separate
    // step.
    M12Config saved;
    ASSERT_EQ(M12_Config_Load(&saved, nullptr), 1);
    EXPECT_STREQ(saved.custom_music_path, physical);

    // A folder that does not exist is refused only when the answer is applied, and the folder
    // chosen earlier stays in force.
    M12_StartupMenu_CompleteCustomMusicDirDialog(M12_StartupMenu_BeginCustomMusicDirDialog(&menu_),
                                                 dir_.file("missing").c_str());
    M12_StartupMenu_Update(&menu_);
    EXPECT_EQ(line(0), "CUSTOM MUSIC FOLDER UNCHANGED");
    EXPECT_EQ(line(1), "FOLDER MISSING OR PATH TOO LONG");
    EXPECT_STREQ(menu_.custom_music_path, physical);

    // Art packs are admitted by their first bytes.
    const std::string good = dir_.file("pack.gkart"), bad = dir_.file("bad.gkart");
    // Both files have the same extension and differ at the start, so GKAR against NOPE decides and
    // not the name.
    ASSERT_TRUE(gktest::write_file(good, "GKAR and the rest"));
    ASSERT_TRUE(gktest::write_file(bad, "NOPE and the rest"));
    M12_StartupMenu_CompleteArtpackDialog(M12_StartupMenu_BeginArtpackDialog(&menu_), bad.c_str());
    M12_StartupMenu_Update(&menu_);
    EXPECT_EQ(line(0), "V2.2 ARTPACK REJECTED");
    EXPECT_EQ(line(1), "unsupported-signature");
    EXPECT_STREQ(menu_.artpack_path, "");
    M12_StartupMenu_CompleteArtpackDialog(M12_StartupMenu_BeginArtpackDialog(&menu_), good.c_str());
    M12_StartupMenu_Update(&menu_);
    EXPECT_EQ(line(0), "V2.2 ARTPACK SELECTED");
    // Unlike the folders, an art pack is kept exactly as it was answered, without being resolved.
    EXPECT_STREQ(menu_.artpack_path, good.c_str());
    // No choice is reported as unchanged, not as rejected, so a cancelled dialog never looks like
    // a bad pack.
    M12_StartupMenu_CompleteArtpackDialog(M12_StartupMenu_BeginArtpackDialog(&menu_), nullptr);
    M12_StartupMenu_Update(&menu_);
    EXPECT_EQ(line(0), "V2.2 ARTPACK UNCHANGED");
    EXPECT_EQ(line(1), "NO FILE SELECTED");

    // The data folder: nothing, or only dots, leaves it; a folder is scanned.
    for (const char *nothing : {static_cast<const char *>(nullptr), "./."}) {
        M12_StartupMenu_CompleteDataDirDialog(M12_StartupMenu_BeginDataDirDialog(&menu_), nothing);
        M12_StartupMenu_Update(&menu_);
        EXPECT_EQ(line(0), "DATA DIRECTORY UNCHANGED");
        EXPECT_EQ(menu_.data_dir_scan_job, nullptr);
    }
    // Applying this answer only starts a scan. The folder and the final message change when a
    // later update takes over the finished scan.
    M12_StartupMenu_CompleteDataDirDialog(M12_StartupMenu_BeginDataDirDialog(&menu_), fix_.c_str());
    M12_StartupMenu_Update(&menu_);
    ASSERT_NE(menu_.data_dir_scan_job, nullptr);
    update_until_scanned();
    EXPECT_EQ(line(0), "DATA DIRECTORY UPDATED");
    EXPECT_STREQ(menu_.data_dir, physical);
}

// Whichever side drops the last reference frees the job.
TEST_F(Dialogs, DestroyingTheLauncherLeavesTheCallbackToFreeTheJob) {
    M12DialogJob *job = M12_StartupMenu_BeginDataDirDialog(&menu_);
    ASSERT_NE(job, nullptr);
    // The job goes from two references to one and outlives the launcher. It may be read until the
    // callback completes it, and not after that.
    M12_StartupMenu_Destroy(&menu_);
    EXPECT_EQ(menu_.data_dir_dialog_job, nullptr);
    EXPECT_EQ(menu_.dialog_open, 0);
    EXPECT_EQ(PLAT_GetAtomicInt(&job->references), 1);
    M12_StartupMenu_CompleteDataDirDialog(job, "/late");  // frees it

    // The same through a dialog program that answers only at shutdown.
    write_zenity("exec /bin/sleep 100000");
    m12_begin_data_dir_browse(&menu_);
    ASSERT_NE(menu_.data_dir_dialog_job, nullptr);
    M12_StartupMenu_Destroy(&menu_);
    // Ending the program makes its callback answer after the launcher has gone, so the callback
    // alone must release the job.
    PLAT_CloseFileDialogs();
}

TEST_F(Dialogs, TheDataFolderDialogsAnswerIsScannedAndSaved) {
    write_zenity("printf '%s\\n' '" + fix_ + "'");
    m12_begin_data_dir_browse(&menu_);
    EXPECT_EQ(menu_.view, M12_VIEW_MESSAGE);
    EXPECT_EQ(menu_.dialog_open, 1);
    EXPECT_EQ(line(0), "CHOOSE GAME DATA FOLDER");
    EXPECT_EQ(line(1), "THE LAUNCHER WILL RESCAN AFTER SELECTION");
    EXPECT_EQ(line(2), "DATA DIR: " + empty_);
    wait_for_answer(menu_.data_dir_dialog_job);
    // Applies the answer and frees the dialog job, so the wait above has to come first.
    M12_StartupMenu_Update(&menu_);
    update_until_scanned();
    char physical[512];
    ASSERT_EQ(FSP_ResolvePhysicalPath(physical, sizeof physical, fix_.c_str()), 1);
    EXPECT_STREQ(menu_.data_dir, physical);
    std::string settings;
    ASSERT_TRUE(gktest::read_file(dir_.file("settings.toml"), &settings));
    // The file must hold the resolved path as a complete line, which a mere prefix or a longer
    // path would not match.
    EXPECT_NE(settings.find("data_dir = \"" + std::string(physical) + "\"\n"), std::string::npos) << settings;
}

TEST_F(Dialogs, ACancelledDialogLeavesTheSettingWithTheKindsMessage) {
    // Zenity reports a cancelled dialog with exit status 1.
    write_zenity("exit 1");
    const struct {
        void (*open)(M12StartupMenu *);
        // A pointer to member lets one loop find the job that belongs to each opening function, as
        // every kind keeps its job in its own field.
        M12DialogJob *M12StartupMenu::*job;
        const char *title;
        const char *body;
    } cases[] = {
        {m12_begin_data_dir_browse, &M12StartupMenu::data_dir_dialog_job, "DATA DIRECTORY UNCHANGED", nullptr},
        {m12_begin_custom_music_dir_browse, &M12StartupMenu::music_dialog_job, "CUSTOM MUSIC FOLDER UNCHANGED",
         "NO FOLDER SELECTED"},
        {m12_begin_unicode_font_browse, &M12StartupMenu::unicode_font_dialog_job, "UNICODE FONT UNCHANGED",
         "NO FILE SELECTED"},
        {m12_begin_artpack_browse, &M12StartupMenu::artpack_dialog_job, "V2.2 ARTPACK UNCHANGED", "NO FILE SELECTED"},
    };
    for (const auto &c : cases) {
        c.open(&menu_);
        wait_for_answer(menu_.*c.job);
        EXPECT_EQ(M12_StartupMenu_Update(&menu_), 1);
        EXPECT_EQ(line(0), c.title);
        // The data folder's case gives no body text, so only its title is checked.
        if (c.body) {
            EXPECT_EQ(line(1), c.body);
        }
        EXPECT_EQ(menu_.dialog_open, 0);
    }
    EXPECT_STREQ(menu_.data_dir, empty_.c_str());
}

TEST_F(Dialogs, APathOfFiveHundredElevenCharactersIsTakenOneMoreIsTooLong) {
    // The same limit as for a direct answer, now through a program's output: 511 characters are
    // accepted although the newline makes 512 bytes, so the newline is not counted.
    for (size_t length : {511u, 512u}) {
        const std::string path = "/" + std::string(length - 1, 'f');
        write_zenity("printf '%s\\n' '" + path + "'");
        m12_begin_unicode_font_browse(&menu_);
        wait_for_answer(menu_.unicode_font_dialog_job);
        // Read before the update, which frees the job.
        EXPECT_EQ(menu_.unicode_font_dialog_job->result, length == 511 ? 1 : 2);
        M12_StartupMenu_Update(&menu_);
        EXPECT_EQ(line(0), length == 511 ? "UNICODE FONT SELECTED" : "UNICODE FONT UNCHANGED");
    }
}

TEST_F(Dialogs, UnderTheDummyDriverOnlyTheDataFolderDialogIsOpened) {
    write_zenity("exit 1");
    // Overrides the cleared value from the fixture for the rest of this test.
    gktest::ScopedEnv dummy("SDL_VIDEODRIVER", "dummy");
    m12_begin_unicode_font_browse(&menu_);
    EXPECT_EQ(line(0), "UNICODE FONT UNCHANGED");
    EXPECT_EQ(line(1), "NATIVE FILE DIALOG DISABLED");
    EXPECT_EQ(menu_.dialog_open, 0);
    EXPECT_EQ(menu_.unicode_font_dialog_job, nullptr);
    EXPECT_FALSE(gktest::file_exists(dir_.file("zenity-ran")));
    // The data folder's dialog still runs under the same driver and leaves the marker.
    m12_begin_data_dir_browse(&menu_);
    wait_for_answer(menu_.data_dir_dialog_job);
    EXPECT_TRUE(gktest::file_exists(dir_.file("zenity-ran")));
}

TEST_F(Dialogs, ASecondDialogWhileOneIsOpenDoesNothing) {
    // The program never answers by itself, so the first dialog stays open for the whole test.
    write_zenity("exec /bin/sleep 100000");
    m12_begin_data_dir_browse(&menu_);
    M12DialogJob *open = menu_.data_dir_dialog_job;
    ASSERT_NE(open, nullptr);
    m12_begin_unicode_font_browse(&menu_);
    m12_begin_data_dir_browse(&menu_);
    EXPECT_EQ(menu_.unicode_font_dialog_job, nullptr);
    // The pointer is unchanged, so the refused calls neither replaced the open job nor altered its
    // message.
    EXPECT_EQ(menu_.data_dir_dialog_job, open);
    EXPECT_EQ(line(0), "CHOOSE GAME DATA FOLDER");
    // Leaving the message does not leave the dialog.
    M12_StartupMenu_HandleInput(&menu_, M12_INPUT_ACCEPT);
    EXPECT_EQ(menu_.view, M12_VIEW_MESSAGE);
    PLAT_CloseFileDialogs();  // the program is killed: an error answer
    // There is no wait before this update: closing the dialogs has already completed the job by
    // the time it returns.
    EXPECT_EQ(M12_StartupMenu_Update(&menu_), 1);
    EXPECT_EQ(line(0), "DATA DIRECTORY UNCHANGED");
}

// Without zenity or kdialog the message asks for the path, which the
// launcher's text editing takes.
TEST_F(Dialogs, WithoutADialogProgramThePathIsTyped) {
    m12_begin_data_dir_browse(&menu_);
    ASSERT_NE(menu_.data_dir_dialog_job, nullptr);
    EXPECT_EQ(line(0), "CHOOSE GAME DATA FOLDER");
    EXPECT_EQ(line(2), "NO FILE DIALOG PROGRAM: TYPE THE PATH, ENTER ACCEPTS");
    EXPECT_EQ(M12_StartupMenu_TextEditActive(&menu_), 1);
    M12TextInputHostReceipt receipt{};
    // The receipt tells the host window to start text input, without which no typed characters
    // would arrive.
    ASSERT_EQ(M12_StartupMenu_TextInputHostReceipt(&menu_, 0, &receipt), 1);
    EXPECT_EQ(receipt.start_text_input, 1);
    // The tab and the delete character are dropped, while the two bytes of the accented letter are
    // kept.
    EXPECT_EQ(M12_StartupMenu_ConsumeTextInput(&menu_, (fix_ + "\t\x7F" + "\xC3\xA9").c_str()), 1);
    EXPECT_EQ(std::string(menu_.path_edit), fix_ + "\xC3\xA9");
    EXPECT_EQ(line(1), fix_ + "\xC3\xA9");
    EXPECT_EQ(M12_StartupMenu_TextEditBackspace(&menu_), 1);  // the whole character
    EXPECT_EQ(std::string(menu_.path_edit), fix_);
    // Committing answers the job just as a dialog program would, so the same update applies it and
    // starts the scan.
    EXPECT_EQ(M12_StartupMenu_TextEditCommit(&menu_), 1);
    EXPECT_EQ(M12_StartupMenu_TextEditActive(&menu_), 0);
    M12_StartupMenu_Update(&menu_);
    update_until_scanned();
    EXPECT_EQ(line(0), "DATA DIRECTORY UPDATED");
    char physical[512];
    ASSERT_EQ(FSP_ResolvePhysicalPath(physical, sizeof physical, fix_.c_str()), 1);
    EXPECT_STREQ(menu_.data_dir, physical);

    // Back answers "nothing chosen".
    m12_begin_custom_music_dir_browse(&menu_);
    M12_StartupMenu_ConsumeTextInput(&menu_, "/somewhere");
    // The text typed so far is thrown away: the job is answered with no path, not with
    // "/somewhere".
    M12_StartupMenu_HandleInput(&menu_, M12_INPUT_BACK);
    EXPECT_EQ(M12_StartupMenu_TextEditActive(&menu_), 0);
    M12_StartupMenu_Update(&menu_);
    EXPECT_EQ(line(0), "CUSTOM MUSIC FOLDER UNCHANGED");
    EXPECT_EQ(line(1), "NO FOLDER SELECTED");
}

TEST_F(Dialogs, ATypedPathKeepsWholeCharactersWithinItsLimit) {
    m12_begin_unicode_font_browse(&menu_);
    ASSERT_EQ(M12_StartupMenu_TextEditActive(&menu_), 1);
    M12_StartupMenu_ConsumeTextInput(&menu_, std::string(510, 'a').c_str());
    // At 510 bytes there is room for one more, and half a character must not be stored, so the
    // length stays at 510.
    M12_StartupMenu_ConsumeTextInput(&menu_, "\xC3\xA9");  // two bytes do not fit
    EXPECT_EQ(std::strlen(menu_.path_edit), 510u);
    // Input is taken one character at a time: b fills byte 511 and c is dropped, rather than both
    // being refused.
    M12_StartupMenu_ConsumeTextInput(&menu_, "bc");
    EXPECT_EQ(std::strlen(menu_.path_edit), 511u);
    // The message shows the end of a long path.
    EXPECT_EQ(line(1).substr(0, 3), "...");
    // The last character shown is the last one typed, so the user sees where the text was cut off.
    EXPECT_EQ(line(1).back(), 'b');
    M12_StartupMenu_TextEditCommit(&menu_);
    M12_StartupMenu_Update(&menu_);
    EXPECT_EQ(line(0), "UNICODE FONT SELECTED");
    EXPECT_EQ(std::string(menu_.unicode_font_path), std::string(510, 'a') + "b");
    // A typed path still open when the launcher is destroyed is dropped.
    m12_begin_artpack_browse(&menu_);
    M12_StartupMenu_ConsumeTextInput(&menu_, "x");
    // Destroying the launcher has to release the pending job as well, since no program will ever
    // answer it.
    M12_StartupMenu_Destroy(&menu_);
    EXPECT_EQ(M12_StartupMenu_TextEditActive(&menu_), 0);
}

TEST(DialogsSide, TitleCResumeFollowsTheChosenPlatform) {
    // This test skips the normal start-up: the menu begins zeroed and receives only the version
    // table, so no edition counts as matched until the test says so.
    std::unique_ptr<M12StartupMenu> owned = std::make_unique<M12StartupMenu>();
    M12StartupMenu &menu = *owned;
    m12_init_version_metadata(&menu.asset_status);
    M12GameOptions &tk2 = menu.game_options[2];
    tk2.architecture = M12_ARCH_PC;
    EXPECT_EQ(M12_StartupMenu_TK2ResumeSupportedOnSelectedPlatform(&menu), 1);
    tk2.architecture = M12_ARCH_AMIGA;
    EXPECT_EQ(M12_StartupMenu_TK2ResumeSupportedOnSelectedPlatform(&menu), 0);
    // With the automatic choice the answer depends on which editions matched, whereas a named
    // platform above decided it without any match.
    tk2.architecture = M12_ARCH_AUTO;
    EXPECT_EQ(M12_StartupMenu_TK2ResumeSupportedOnSelectedPlatform(&menu), 0);  // nothing matched
    menu.asset_status.versions[2][M12_AssetStatus_FindVersionIndex("tk2", "amiga-en")].matched = 1;
    EXPECT_EQ(M12_StartupMenu_TK2ResumeSupportedOnSelectedPlatform(&menu), 0);  // only an Amiga edition
    menu.asset_status.versions[2][M12_AssetStatus_FindVersionIndex("tk2", "pc-en")].matched = 1;
    // Clearing the Amiga match leaves the PC edition alone, and the automatic choice then supports
    // resuming.
    menu.asset_status.versions[2][M12_AssetStatus_FindVersionIndex("tk2", "amiga-en")].matched = 0;
    EXPECT_EQ(M12_StartupMenu_TK2ResumeSupportedOnSelectedPlatform(&menu), 1);
    EXPECT_EQ(M12_StartupMenu_TK2ResumeSupportedOnSelectedPlatform(nullptr), 0);
}

}  // namespace
