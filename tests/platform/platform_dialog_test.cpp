// Open-file and open-folder dialogs through the desktop's dialog program,
// with stand-in programs on a private PATH: what they are asked, and how
// their answers (a path, a cancel, an error, too much output, no answer
// before shutdown) reach the callback.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/platform_dialog.h"
#include "platform/platform_thread.h"
#include "support/test_support.h"

namespace {

struct Answer {
    PLAT_AtomicInt done;
    int shape = -2;  // -1 null list, 0 empty list, 1 a path
    std::string path;
    int filter = 0;
    bool second_entry_null = false;
};

void record(void *data, const char *const *list, int filter) {
    Answer *a = static_cast<Answer *>(data);
    a->filter = filter;
    if (!list) {
        a->shape = -1;
    } else if (!list[0]) {
        a->shape = 0;
    } else {
        a->shape = 1;
        a->path = list[0];
        a->second_entry_null = list[1] == nullptr;
    }
    PLAT_SetAtomicInt(&a->done, 1);
}

void wait_for(Answer &a) {
    while (PLAT_GetAtomicInt(&a.done) == 0) {
    }
}

class DialogProgram : public ::testing::Test {
protected:
    void SetUp() override { bin_ = dir_.file("bin"); ASSERT_EQ(::mkdir(bin_.c_str(), 0755), 0); }
    void TearDown() override { PLAT_CloseFileDialogs(); }

    // A stand-in program that notes its arguments, one a line.
    void write_program(const std::string &name, const std::string &body) {
        const std::string path = bin_ + "/" + name;
        ASSERT_TRUE(gktest::write_file(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                                 dir_.file(name + ".args") + "'\n" + body + "\n"));
        ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    }
    std::string args(const std::string &name) {
        std::string text;
        gktest::read_file(dir_.file(name + ".args"), &text);
        return text;
    }

    gktest::TempDir dir_;
    std::string bin_;
};

TEST_F(DialogProgram, TheProgramsExitStatusShapesTheAnswer) {
    gktest::ScopedEnv path("PATH", bin_.c_str());
    EXPECT_EQ(PLAT_FileDialogProgramAvailable(), 0);
    const struct {
        const char *body;
        int shape;
        const char *path;
    } cases[] = {
        {"printf '/chosen/folder\\nsecond line\\n'; exit 0", 1, "/chosen/folder"},
        {"printf '/no/line/end'; exit 0", 1, "/no/line/end"},
        {"exit 1", 0, ""},
        {"printf '/ignored\\n'; exit 5", -1, ""},
        {"kill -9 $$", -1, ""},
    };
    for (const auto &c : cases) {
        write_program("zenity", c.body);
        EXPECT_EQ(PLAT_FileDialogProgramAvailable(), 1);
        Answer a;
        PLAT_ShowOpenFolderDialog(record, &a, nullptr, nullptr, 0);
        wait_for(a);
        EXPECT_EQ(a.shape, c.shape) << c.body;
        EXPECT_EQ(a.path, c.path) << c.body;
        EXPECT_EQ(a.filter, -1);
        if (c.shape == 1) {
            EXPECT_TRUE(a.second_entry_null);
        }
    }
}

TEST_F(DialogProgram, ZenityIsAskedForFilesOrFoldersWithFiltersAndTheStartingPlace) {
    gktest::ScopedEnv path("PATH", bin_.c_str());
    write_program("zenity", "exit 1");
    write_program("kdialog", "exit 1");  // zenity comes first
    Answer folder;
    PLAT_ShowOpenFolderDialog(record, &folder, nullptr, "/data/games", 0);
    wait_for(folder);
    EXPECT_EQ(args("zenity"), "--file-selection\n--directory\n--filename=/data/games/\n");

    const PLAT_DialogFileFilter filters[] = {{"Font files", "ttf;otf;ttc"}, {"All files", "*"}};
    Answer file;
    PLAT_ShowOpenFileDialog(record, &file, nullptr, filters, 2, "/fonts/a.ttf", 1);
    wait_for(file);
    EXPECT_EQ(args("zenity"),
              "--file-selection\n--filename=/fonts/a.ttf\n--file-filter=Font files | *.ttf *.otf *.ttc\n"
              "--file-filter=All files | *\n");
    EXPECT_FALSE(gktest::file_exists(dir_.file("kdialog.args")));
}

TEST_F(DialogProgram, KdialogStandsInWhenZenityIsMissing) {
    gktest::ScopedEnv path("PATH", bin_.c_str());
    write_program("kdialog", "printf '/from/kdialog\\n'");
    Answer folder;
    PLAT_ShowOpenFolderDialog(record, &folder, nullptr, nullptr, 0);
    wait_for(folder);
    EXPECT_EQ(folder.path, "/from/kdialog");
    EXPECT_EQ(args("kdialog"), "--getexistingdirectory\n.\n");

    const PLAT_DialogFileFilter filters[] = {{"Glimmerak artpack", "gkart"}, {"All files", "*"}};
    Answer file;
    PLAT_ShowOpenFileDialog(record, &file, nullptr, filters, 2, "/packs", 0);
    wait_for(file);
    EXPECT_EQ(args("kdialog"), "--getopenfilename\n/packs\n*.gkart|Glimmerak artpack\n*|All files\n");
}

TEST_F(DialogProgram, AtMostFourKibibytesOfOutputAreRead) {
    gktest::ScopedEnv path("PATH", bin_.c_str());
    // More than the pipe holds: the rest is drained, so the program ends
    // normally; only the first 4096 characters are kept.
    write_program("zenity", "/usr/bin/head -c 200000 /dev/zero | /usr/bin/tr '\\0' 'a'");
    Answer a;
    PLAT_ShowOpenFolderDialog(record, &a, nullptr, nullptr, 0);
    wait_for(a);
    EXPECT_EQ(a.shape, 1);
    EXPECT_EQ(a.path, std::string(4096, 'a'));
}

TEST_F(DialogProgram, NoProgramOrNoThreadAnswersAnErrorInsideTheCall) {
    gktest::ScopedEnv path("PATH", bin_.c_str());
    Answer none;
    PLAT_ShowOpenFolderDialog(record, &none, nullptr, nullptr, 0);
    EXPECT_EQ(PLAT_GetAtomicInt(&none.done), 1);  // before the call returned
    EXPECT_EQ(none.shape, -1);

    write_program("zenity", "printf '/x\\n'");
    PLAT_SetThreadCreationFailsForTesting(1);
    Answer no_thread;
    PLAT_ShowOpenFolderDialog(record, &no_thread, nullptr, nullptr, 0);
    PLAT_SetThreadCreationFailsForTesting(0);
    EXPECT_EQ(PLAT_GetAtomicInt(&no_thread.done), 1);
    EXPECT_EQ(no_thread.shape, -1);
    EXPECT_FALSE(gktest::file_exists(dir_.file("zenity.args")));
    PLAT_ShowOpenFolderDialog(nullptr, &none, nullptr, nullptr, 0);  // no callback: nothing
}

// A dialog still open at shutdown is killed and its thread joined; its
// callback reports an error. Dialogs work again afterwards.
TEST_F(DialogProgram, ClosingKillsOpenDialogsAndJoinsTheirThreads) {
    gktest::ScopedEnv path("PATH", bin_.c_str());
    write_program("zenity", "exec /bin/sleep 100000");
    Answer a, b;
    PLAT_ShowOpenFolderDialog(record, &a, nullptr, nullptr, 0);
    PLAT_ShowOpenFileDialog(record, &b, nullptr, nullptr, 0, nullptr, 0);
    PLAT_CloseFileDialogs();
    EXPECT_EQ(PLAT_GetAtomicInt(&a.done), 1);
    EXPECT_EQ(PLAT_GetAtomicInt(&b.done), 1);
    EXPECT_EQ(a.shape, -1);
    EXPECT_EQ(b.shape, -1);

    write_program("zenity", "printf '/again\\n'");
    Answer c;
    PLAT_ShowOpenFolderDialog(record, &c, nullptr, nullptr, 0);
    wait_for(c);
    EXPECT_EQ(c.path, "/again");
}

}  // namespace
