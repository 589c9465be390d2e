// The zip candidates titles B and C list in a folder: the order, the
// duplicates and names left out, and a folder holding more zips than the
// list takes, which is cut back and reported.
#include "shared/media/admission/zip_candidates_m12.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/zip_builder.h"

namespace {

std::unique_ptr<M12ZipCandidates> empty_list() {
    std::unique_ptr<M12ZipCandidates> list(new M12ZipCandidates);
    list->count = 0;
    return list;
}

void make_zips(const gktest::TempDir &dir, int count) {
    const std::string zip = gktest::stored_zip({{"README.TXT", "x"}});
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "pack%03d.zip", i);
        ASSERT_TRUE(gktest::write_file(dir.file(name), zip));
    }
}

TEST(RqzZipCandidates, AddTakesExistingZipsOnceInAnyCaseAndTheNamedRarOnlyWhenAllowed) {
    gktest::TempDir dir;
    const std::string zip = gktest::stored_zip({{"A.TXT", "a"}});
    ASSERT_TRUE(gktest::write_file(dir.file("one.ZIP"), zip));
    ASSERT_TRUE(gktest::write_file(dir.file("Rekzaal for FM-Towns.rar"), "rar"));
    ASSERT_TRUE(gktest::write_file(dir.file("other.rar"), "rar"));
    ASSERT_EQ(::mkdir(dir.file("folder.zip").c_str(), 0755), 0);
    auto list = empty_list();
    struct Case {
        std::string path;
        int allow_rar;
        int count_after;
    };
    const Case cases[] = {
        {dir.file("one.ZIP"), 0, 1},
        {dir.path() + "/ONE.zip", 0, 1},  // the same file in another case
        {dir.file("missing.zip"), 0, 1},
        {dir.file("folder.zip"), 0, 1},
        {dir.file("Rekzaal for FM-Towns.rar"), 0, 1},
        {dir.file("other.rar"), 1, 1},
        {dir.file("Rekzaal for FM-Towns.rar"), 1, 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(m12_rqz_fmtowns_add_archive_candidate(list.get(), c.path.c_str(), c.allow_rar), 1) << c.path;
        EXPECT_EQ(list->count, c.count_after) << c.path;
    }
    EXPECT_EQ(m12_rqz_fmtowns_add_archive_candidate(list.get(), "", 0), -3);
    EXPECT_EQ(m12_rqz_fmtowns_add_archive_candidate(nullptr, dir.file("one.ZIP").c_str(), 0), -3);
    EXPECT_EQ(m12_rqz_fmtowns_is_zip_name("a.tar.Zip"), 1);
    EXPECT_EQ(m12_rqz_fmtowns_is_zip_name("a.zip.bak"), 0);
}

TEST(RqzZipCandidates, NamedPackageComesFirstThenTheFolderInByteOrder) {
    gktest::TempDir dir;
    const std::string zip = gktest::stored_zip({{"A.TXT", "a"}});
    for (const char *name : {"b.zip", "Tarkaneth-Rekzaal-Expansion-Set-1_FM-Towns_JA-EN.zip", "C.zip", "a.zip"}) {
        ASSERT_TRUE(gktest::write_file(dir.file(name), zip));
    }
    auto list = empty_list();
    ASSERT_EQ(m12_rqz_fmtowns_folder_candidates(list.get(), dir.path().c_str(), nullptr), 1);
    ASSERT_EQ(list->count, 4);
    EXPECT_EQ(std::string(list->paths[0]), dir.file("Tarkaneth-Rekzaal-Expansion-Set-1_FM-Towns_JA-EN.zip"));
    EXPECT_EQ(std::string(list->paths[1]), dir.file("C.zip"));
    EXPECT_EQ(std::string(list->paths[2]), dir.file("a.zip"));
    EXPECT_EQ(std::string(list->paths[3]), dir.file("b.zip"));
}

TEST(RqzZipCandidates, AFolderOfMoreZipsThanTheListTakesIsCutBackAndReported) {
    gktest::TempDir dir;
    make_zips(dir, M12_ZIP_CANDIDATE_LIMIT + 1);
    auto list = empty_list();
    EXPECT_EQ(m12_rqz_fmtowns_collect_directory_zips(list.get(), dir.path().c_str(), nullptr), -2);
    EXPECT_EQ(list->count, 0);

    char roots[1][M12_ASSET_PATH_SIZE];
    std::snprintf(roots[0], sizeof roots[0], "%s", dir.path().c_str());
    std::unique_ptr<M12AssetStatus> status(new M12AssetStatus{});
    testing::internal::CaptureStderr();
    EXPECT_EQ(m12_admit_rqz_fmtowns_archive(status.get(), M12_GAME_RQZ, roots, 1, nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "glimmerak: media-discovery-incomplete game=rqz path=" + dir.path() + " reason=candidate-limit\n");
}

TEST(Tk2ZipCandidates, PcNineEightTwoOnePackagesAreNeverListedAndDuplicatesOnce) {
    gktest::TempDir dir;
    const std::string zip = gktest::stored_zip({{"A.TXT", "a"}});
    for (const char *name : {"Tarkaneth-II-Wendmoore_PC-9821_JA.zip", "x_pc-9821.ZIP", "pc.zip", "notes.txt"}) {
        ASSERT_TRUE(gktest::write_file(dir.file(name), zip));
    }
    auto list = empty_list();
    ASSERT_EQ(m12_tk2_enumerate_zip_directory(list.get(), dir.path().c_str(), nullptr), 1);
    ASSERT_EQ(m12_tk2_enumerate_zip_directory(list.get(), dir.path().c_str(), nullptr), 1);
    ASSERT_EQ(list->count, 1);
    EXPECT_EQ(std::string(list->paths[0]), dir.file("pc.zip"));
}

TEST(Tk2ZipCandidates, AFolderOfMoreZipsThanTheListTakesIsLeftOutWithOneLine) {
    gktest::TempDir dir;
    make_zips(dir, M12_ZIP_CANDIDATE_LIMIT + 1);
    auto list = empty_list();
    testing::internal::CaptureStderr();
    EXPECT_EQ(m12_tk2_enumerate_zip_directory(list.get(), dir.path().c_str(), nullptr), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "glimmerak: media-discovery-incomplete game=tk2 path=" + dir.path() + " reason=candidate-limit\n");
    EXPECT_EQ(list->count, 0);
}

}  // namespace
