#include "asset_file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace
