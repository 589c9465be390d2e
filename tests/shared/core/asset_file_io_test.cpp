#include "shared/core/asset_file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// A readable path is a regular file that opens: a folder, a FIFO (whose
// plain open would wait for a writer for ever) and a dangling link are not.
TEST(AssetFileIo, OnlyARegularFileThatOpensIsReadable) {
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("file"), "abc"));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(dir.file("gone").c_str(), dir.file("dangling").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("file").c_str(), dir.file("link").c_str()), 0);
    const struct {
        const char *name;
        int readable;
    } cases[] = {{"file", 1}, {"link", 1}, {"none", 0}, {"fifo", 0}, {"dangling", 0}, {"", 0}};
    for (const auto &c : cases) {
        const std::string path = c.name[0] ? dir.file(c.name) : dir.path();
        EXPECT_EQ(vkr_path_is_readable(path.c_str()), c.readable) << c.name;
    }
    EXPECT_EQ(vkr_path_is_readable(nullptr), 0);
    EXPECT_EQ(vkr_path_is_readable(""), 0);
}

int g_failing_step = 0;
int fail_step(int step, const char *) { return step == g_failing_step; }

// A step a test makes fail leaves the file it was to replace as it was and
// no temporary beside it; durable writes ask the sync step too.
TEST(AssetFileIo, AnInjectedStepFailureLeavesTheDestination) {
    gktest::TempDir dir;
    const std::string dest = dir.file("dest");
    for (int durable = 0; durable < 2; ++durable) {
        for (int step : {ASSET_OUT_STEP_OPEN, ASSET_OUT_STEP_WRITE, ASSET_OUT_STEP_SYNC, ASSET_OUT_STEP_CLOSE,
                         ASSET_OUT_STEP_RENAME}) {
            SCOPED_TRACE(std::to_string(step) + (durable ? " durable" : ""));
            ASSERT_TRUE(gktest::write_file(dest, "old"));
            g_failing_step = step;
            asset_out_file_set_fault_hook(fail_step);
            AssetOutFile out;
            const bool opened = asset_out_file_open_ex(&out, dest.c_str(), 0644, durable) == 1;
            const bool written = opened && asset_out_file_write(&out, "new", 3) == 1;
            const int committed = opened ? asset_out_file_commit(&out) : 0;
            asset_out_file_set_fault_hook(nullptr);
            if (!opened) asset_out_file_abort(&out);
            const bool fails = step != ASSET_OUT_STEP_SYNC || durable;
            EXPECT_EQ(opened, step != ASSET_OUT_STEP_OPEN);
            EXPECT_EQ(written, opened && step != ASSET_OUT_STEP_WRITE);
            EXPECT_EQ(committed, fails ? 0 : 1);
            std::string now;
            ASSERT_TRUE(gktest::read_file(dest, &now));
            EXPECT_EQ(now, fails ? "old" : "new");
            const gktest::RunResult ls = gktest::run_program({"ls", "-a", dir.path()});
            EXPECT_EQ(ls.out.find(".tmp."), std::string::npos) << ls.out;
        }
    }
    EXPECT_EQ(asset_out_file_fault(ASSET_OUT_STEP_OPEN, dest.c_str()), 0);
}

unsigned g_failing_steps = 0;  // one bit per step
int fail_steps(int step, const char *) { return (g_failing_steps >> step) & 1; }

std::vector<std::string> names_in(const std::string &dir) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string read_or_empty(const std::string &path) {
    std::string s;
    return gktest::read_file(path, &s) ? s : std::string();
}

// The previous file's second name: the same file where it can be linked (a
// save reached through a symbolic link is kept as the file it names), a
// copy of it where it cannot; either way the old backup is replaced whole,
// no temporary name is left, and a replace of the file by a rename leaves
// the backup holding the previous bytes.
TEST(AssetFileIo, KeepingAFileLinksItOrCopiesItWhereLinksFail) {
    std::string current(200000, '\0');  // more than one copy block
    for (size_t i = 0; i < current.size(); ++i) current[i] = (char)(i * 7 + i / 251);
    for (const bool links : {true, false}) {
        for (const bool through_symlink : {false, true}) {
            SCOPED_TRACE(std::string(links ? "link" : "copy") +
                         (through_symlink ? ", through a link" : ""));
            gktest::TempDir dir;
            const std::string save = dir.file("save"), keep = dir.file("save.bak");
            ASSERT_TRUE(gktest::write_file(save, current));
            ASSERT_TRUE(gktest::write_file(keep, "older"));
            if (through_symlink) ASSERT_EQ(::symlink("save", dir.file("via").c_str()), 0);
            g_failing_steps = links ? 0 : 1u << ASSET_OUT_STEP_LINK;
            asset_out_file_set_fault_hook(fail_steps);
            const int kept = asset_keep_previous_file(
                (through_symlink ? dir.file("via") : save).c_str(), keep.c_str());
            asset_out_file_set_fault_hook(nullptr);
            ASSERT_EQ(kept, 1);
            EXPECT_EQ(read_or_empty(keep), current);
            struct stat s, k;
            ASSERT_EQ(::stat(save.c_str(), &s), 0);
            ASSERT_EQ(::lstat(keep.c_str(), &k), 0);
            EXPECT_TRUE(S_ISREG(k.st_mode));
            EXPECT_EQ(s.st_ino == k.st_ino, links);
            EXPECT_EQ(s.st_nlink, links ? 2u : 1u);
            std::vector<std::string> expected = {"save", "save.bak"};
            if (through_symlink) expected.push_back("via");
            EXPECT_EQ(names_in(dir.path()), expected);

            AssetOutFile out;
            ASSERT_EQ(asset_out_file_open_ex(&out, save.c_str(), 0644, 1), 1);
            ASSERT_EQ(asset_out_file_write(&out, "new", 3), 1);
            ASSERT_EQ(asset_out_file_commit(&out), 1);
            EXPECT_EQ(read_or_empty(save), "new");
            EXPECT_EQ(read_or_empty(keep), current);
        }
    }
}

// Whichever step fails, the file and the name it was to be kept as stay as
// they were, with no temporary name beside them.
TEST(AssetFileIo, AFailedKeepLeavesBothNamesAsTheyWere) {
    const unsigned no_link = 1u << ASSET_OUT_STEP_LINK;
    const struct {
        const char *name;
        unsigned failing;
        bool keep_is_folder, no_file, file_is_folder;
    } cases[] = {
        {"the backup's name holds a folder", 0, true, false, false},
        {"the copy cannot be opened", no_link | 1u << ASSET_OUT_STEP_OPEN, false, false, false},
        {"the copy's write fails", no_link | 1u << ASSET_OUT_STEP_WRITE, false, false, false},
        {"the copy cannot be synced", no_link | 1u << ASSET_OUT_STEP_SYNC, false, false, false},
        {"the copy cannot take its name", no_link | 1u << ASSET_OUT_STEP_RENAME, false, false,
         false},
        {"nothing to keep", 0, false, true, false},
        {"a folder to keep", 0, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::TempDir dir;
        const std::string save = dir.file("save"), keep = dir.file("save.bak");
        if (c.file_is_folder)
            ASSERT_EQ(::mkdir(save.c_str(), 0755), 0);
        else if (!c.no_file)
            ASSERT_TRUE(gktest::write_file(save, "current"));
        if (c.keep_is_folder) {
            ASSERT_EQ(::mkdir(keep.c_str(), 0755), 0);
            ASSERT_TRUE(gktest::write_file(keep + "/inside", "x"));
        } else {
            ASSERT_TRUE(gktest::write_file(keep, "older"));
        }
        const std::vector<std::string> before = names_in(dir.path());
        g_failing_steps = c.failing;
        asset_out_file_set_fault_hook(fail_steps);
        EXPECT_EQ(asset_keep_previous_file(save.c_str(), keep.c_str()), 0);
        asset_out_file_set_fault_hook(nullptr);
        EXPECT_EQ(names_in(dir.path()), before);
        if (!c.no_file && !c.file_is_folder) EXPECT_EQ(read_or_empty(save), "current");
        EXPECT_EQ(read_or_empty(c.keep_is_folder ? keep + "/inside" : keep),
                  c.keep_is_folder ? "x" : "older");
    }
    EXPECT_EQ(asset_keep_previous_file(nullptr, "x"), 0);
    EXPECT_EQ(asset_keep_previous_file("x", ""), 0);
}

}  // namespace
