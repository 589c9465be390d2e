#include "asset_file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "test_support.h"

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

}  // namespace
