// The diagnostic lists a scan leaves for the report and the launcher.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "shared/media/asset_md5.h"
#include "shared/media/asset_scan_diag.h"
#include "support/test_support.h"

namespace {

// The lists are reached through free functions that take no handle, so they belong to the process
// and outlive a test object. Emptying them before each test is what lets the bodies below assert
// absolute counts and indexes.
class ScanDiag : public ::testing::Test {
protected:
    // The list of unreadable files has no clear call of its own here;
    // RefusedReadsListTheFileOrItsFolder shows that clearing the folder list empties it as well.
    void SetUp() override {
        asset_scan_clear_access_denied_directories();
        asset_scan_clear_missing_extractor_diagnostics();
        asset_scan_clear_damaged_archives();
    }
};

TEST_F(ScanDiag, DamagedArchivesKeepTheirFirstReasonOnceAndAtMostSixteen) {
    record_damaged_archive("/data/a.7z", "the file is empty");
    // The path alone is the key: a second reason for the same archive adds no row and does not
    // replace the first one.
    record_damaged_archive("/data/a.7z", "another reason");
    ASSERT_EQ(asset_scan_damaged_archive_count(), 1);
    EXPECT_STREQ(asset_scan_damaged_archive_reason(0), "the file is empty");
    record_damaged_archive("/data/b.7z", nullptr);
    EXPECT_STREQ(asset_scan_damaged_archive_reason(1), "damaged");
    // Two rows are already there, so these twenty would make 22; the list stops at 16 and its last
    // index is 15.
    for (int i = 0; i < 20; ++i) record_damaged_archive(("/data/d" + std::to_string(i) + ".7z").c_str(), "cut");
    EXPECT_EQ(asset_scan_damaged_archive_count(), 16);
    EXPECT_EQ(asset_scan_damaged_archive_path(16), nullptr);
    EXPECT_EQ(asset_scan_damaged_archive_reason(-1), nullptr);
    asset_scan_clear_damaged_archives();
    EXPECT_EQ(asset_scan_damaged_archive_count(), 0);
}

TEST_F(ScanDiag, UnreadableFoldersAreListedOnceAndAtMostSixteen) {
    record_access_denied_directory("/data/a");
    record_access_denied_directory("/data/a");
    EXPECT_EQ(asset_scan_access_denied_directory_count(), 1);
    for (int i = 0; i < 20; ++i) record_access_denied_directory(("/data/d" + std::to_string(i)).c_str());
    EXPECT_EQ(asset_scan_access_denied_directory_count(), 16);
    // Slot 0 holds "/data/a", so d0 to d14 fill slots 1 to 15 and d15 to d19 are turned away. A
    // full list keeps its earlier entries instead of making room.
    EXPECT_STREQ(asset_scan_access_denied_directory_path(15), "/data/d14");
    EXPECT_EQ(asset_scan_access_denied_directory_path(16), nullptr);
    EXPECT_EQ(asset_scan_access_denied_directory_path(-1), nullptr);
    record_access_denied_directory(std::string(512, 'x').c_str());
    asset_scan_clear_access_denied_directories();
    EXPECT_EQ(asset_scan_access_denied_directory_count(), 0);
    EXPECT_EQ(asset_scan_access_denied_directory_path(0), nullptr);
}

TEST_F(ScanDiag, ParentOfARefusedFile) {
    // With no slash the parent is ".", with the one slash in front it is "/", and otherwise it is
    // the text before the last slash.
    struct Case {
        const char *file;
        const char *parent;
    } cases[] = {{"DUNGEON.DAT", "."}, {"/DUNGEON.DAT", "/"}, {"/data/games/DUNGEON.DAT", "/data/games"},
                 {"games/x.bin", "games"}};
    for (const Case &c : cases) {
        asset_scan_clear_access_denied_directories();
        record_access_denied_file_parent(c.file);
        ASSERT_EQ(asset_scan_access_denied_directory_count(), 1) << c.file;
        EXPECT_STREQ(asset_scan_access_denied_directory_path(0), c.parent) << c.file;
    }
}

TEST_F(ScanDiag, FilterKeepsFoldersAtOrBelowARootInOrder) {
    for (const char *d : {"/data/games2", "/data/games/sub", "/other", "/data/games", "/data/gamesx/y"}) {
        record_access_denied_directory(d);
    }
    // The empty and null entries match nothing, or all five folders would stay. The trailing slash
    // is ignored, since "/data/games" itself is kept, and a match must end at a folder boundary,
    // which rules out "/data/games2" and "/data/gamesx/y".
    const char *roots[] = {"", "/data/games/", nullptr};
    asset_scan_filter_access_denied_directories(roots, 3);
    ASSERT_EQ(asset_scan_access_denied_directory_count(), 2);
    EXPECT_STREQ(asset_scan_access_denied_directory_path(0), "/data/games/sub");
    EXPECT_STREQ(asset_scan_access_denied_directory_path(1), "/data/games");
    EXPECT_EQ(asset_scan_access_denied_directory_path(2), nullptr);

    // Two folders survived the first filter, so with this one the root "/" has three to keep.
    record_access_denied_directory("/other");
    const char *all[] = {"/"};
    asset_scan_filter_access_denied_directories(all, 1);
    EXPECT_EQ(asset_scan_access_denied_directory_count(), 3) << "the root folder holds every folder";
}

TEST_F(ScanDiag, SkippedArchivesNameTheProgramsThatWouldOpenThem) {
    struct Case {
        const char *archive;
        const char *tools;
    } cases[] = {
        {"/m/set.rar", "unrar/7zz/7z/bsdtar"},
        {"/m/set.RAR", "unrar/7zz/7z/bsdtar"},
        {"/m/set.tar.xz", "bsdtar/7zz/7z"},
        {"/m/set.tbz2", "bsdtar/7zz/7z"},
        {"/m/set.7z", "7zz/7z/bsdtar"},
        {"/m/disk.dms", "7zz/7z/bsdtar"},
    };
    for (const Case &c : cases) record_missing_extractor(c.archive);
    // A repeated path adds no row, so six remain. "set.rar" and "set.RAR" are two paths and take a
    // row each, though the extension is read without regard to case.
    record_missing_extractor("/m/set.rar");
    ASSERT_EQ(asset_scan_missing_extractor_count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(asset_scan_missing_extractor_path(i), cases[i].archive);
        EXPECT_STREQ(asset_scan_missing_extractor_tools(i), cases[i].tools) << cases[i].archive;
    }
    EXPECT_EQ(asset_scan_missing_extractor_path(6), nullptr);
    EXPECT_EQ(asset_scan_missing_extractor_tools(6), nullptr);
    for (int i = 0; i < 20; ++i) record_missing_extractor(("/m/x" + std::to_string(i) + ".cab").c_str());
    EXPECT_EQ(asset_scan_missing_extractor_count(), 16);
    asset_scan_clear_missing_extractor_diagnostics();
    EXPECT_EQ(asset_scan_missing_extractor_count(), 0);
}

TEST_F(ScanDiag, RefusedReadsListTheFileOrItsFolder) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not refuse the superuser";
    gktest::TempDir dir;
    std::string locked = dir.file("locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    std::string file = locked + "/DUNGEON.DAT";
    ASSERT_TRUE(gktest::write_file(file, "x"));
    // The file loses its mode bits while the folder stays 0755, so the file's status can still be
    // read but opening it is refused.
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    char md5[33];
    // The folder opens; the file is what was refused.
    EXPECT_EQ(file_md5_raw(file.c_str(), md5), 0);
    EXPECT_EQ(asset_scan_access_denied_directory_count(), 0);
    ASSERT_EQ(asset_scan_unreadable_file_count(), 1);
    EXPECT_EQ(std::string(asset_scan_unreadable_file_path(0)), file);
    // A file whose status cannot even be read names its folder.
    asset_scan_clear_access_denied_directories();
    EXPECT_EQ(asset_scan_unreadable_file_count(), 0);
    // Without search permission on the folder even the file's status is out of reach, so the
    // record falls back to the folder.
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    record_unreadable_file(file.c_str());
    ASSERT_EQ(asset_scan_access_denied_directory_count(), 1);
    EXPECT_EQ(std::string(asset_scan_access_denied_directory_path(0)), locked);
    EXPECT_EQ(asset_scan_unreadable_file_count(), 0);
    // Mode 0 would also keep this user from deleting what lies inside, so the folder is opened
    // again.
    chmod(locked.c_str(), 0755);

    asset_scan_clear_access_denied_directories();
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    record_access_denied_directory_if_unreadable(locked.c_str());
    ASSERT_EQ(asset_scan_access_denied_directory_count(), 1);
    EXPECT_EQ(std::string(asset_scan_access_denied_directory_path(0)), locked);
    chmod(locked.c_str(), 0755);
}

}  // namespace
