// Title B's required files looked for inside a folder's floppy and CD
// images: the image that holds a file of the name, with its bytes; an image
// cut short; which of them the search names; and the same findings inside
// a scan, from the kinds it learned.
#include "shared/media/admission/rqz_media_diagnosis_m12.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "shared/media/asset_find_md5.h"
#include "support/cd_image_fixture.h"
#include "support/disk_image_builders.h"
#include "support/test_support.h"

namespace {

std::string found_bytes(const M12RqzMediaFinding &f) {
    return f.bytes ? std::string(reinterpret_cast<const char *>(f.bytes), f.size) : std::string();
}

struct Found {
    int kind;
    std::string where, bytes;
};

Found find(const std::string &folder, const char *name) {
    M12RqzMediaFinding f{};
    const int said = m12_rqz_find_required_file_in_media(folder.c_str(), name, &f);
    Found out{f.kind, f.where, found_bytes(f)};
    m12_rqz_media_finding_free(&f);
    EXPECT_EQ(said, out.kind != M12_RQZ_MEDIA_NOTHING ? 1 : 0);
    return out;
}

TEST(RqzMediaDiagnosis, TheImageHoldingTheFileOrTheOneThatCannotBeRead) {
    gktest::TempDir dir;
    for (const char *sub : {"images", "cd", "cut", "plain"}) std::filesystem::create_directories(dir.file(sub));
    const std::string graphics = "our own graphics bytes";
    const gktest::AdfImage disk = gktest::build_ofs_adf({{"Graphics.dat", graphics}, {"README", "x"}});
    ASSERT_TRUE(gktest::write_file(dir.file("images/disk1.adf"), disk.bytes));
    // A floppy that is no image at all.
    ASSERT_TRUE(gktest::write_file(dir.file("images/broken.st"), "not a floppy"));
    // A CD image with its data folder, whole, and cut short before the
    // dungeon's bytes end.
    ASSERT_TRUE(cdfix::have_iso_tool());
    const std::string dungeon(40000, 'd');
    ASSERT_TRUE(cdfix::make_iso(dir.path(), {{"CDATA/DUNGEON.DAT", dungeon}}, dir.file("cd/GAME.ISO")));
    std::string iso;
    ASSERT_TRUE(gktest::read_file(dir.file("cd/GAME.ISO"), &iso));
    const size_t at = iso.find(dungeon);
    ASSERT_NE(at, std::string::npos);
    ASSERT_TRUE(gktest::write_file(dir.file("cut/GAME.ISO"), iso.substr(0, at + dungeon.size() / 2)));

    Found f = find(dir.path(), "GRAPHICS.DAT");
    EXPECT_EQ(f.kind, M12_RQZ_MEDIA_MEMBER) << "the image holding it wins over the broken one";
    EXPECT_EQ(f.where, dir.file("images/disk1.adf") + "::GRAPHICS.DAT");
    EXPECT_EQ(f.bytes, graphics);
    f = find(dir.file("cd"), "DUNGEON.DAT");
    EXPECT_EQ(f.kind, M12_RQZ_MEDIA_MEMBER);
    EXPECT_EQ(f.where, dir.file("cd/GAME.ISO") + "::CDATA/DUNGEON.DAT");
    EXPECT_EQ(f.bytes, dungeon);
    f = find(dir.file("cut"), "DUNGEON.DAT");
    EXPECT_EQ(f.kind, M12_RQZ_MEDIA_DAMAGED) << "listed, but its bytes are not all there";
    EXPECT_EQ(f.where, dir.file("cut/GAME.ISO"));
    // Only the broken floppy is left to say anything of a file no image holds.
    f = find(dir.file("images"), "DUNGEON.DAT");
    EXPECT_EQ(f.kind, M12_RQZ_MEDIA_DAMAGED);
    EXPECT_EQ(f.where, dir.file("images/broken.st"));
    // A folder of none, or none at all.
    ASSERT_TRUE(gktest::write_file(dir.file("plain/NOTES.TXT"), "x"));
    EXPECT_EQ(find(dir.file("plain"), "GRAPHICS.DAT").kind, M12_RQZ_MEDIA_NOTHING);
    EXPECT_EQ(find(dir.file("no-such-folder"), "GRAPHICS.DAT").kind, M12_RQZ_MEDIA_NOTHING);
    EXPECT_EQ(m12_rqz_find_required_file_in_media(dir.path().c_str(), "GRAPHICS.DAT", nullptr), 0);
}

long long read_calls_so_far() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value) {
        if (key == "syscr:") return value;
    }
    return -1;
}

// The report looks inside the folders a scan has just walked: there the
// kinds the scan learned answer, so the files are not all opened again for
// every name, and the findings are those of a search outside a scan.
TEST(RqzMediaDiagnosis, InsideAScanItsKindsAnswerWithTheSameFindings) {
    gktest::TempDir dir;
    std::filesystem::create_directories(dir.file("media/plain"));
    const std::string graphics = "our own graphics bytes";
    ASSERT_TRUE(gktest::write_file(dir.file("media/disk1.adf"),
                                   gktest::build_ofs_adf({{"Graphics.dat", graphics}}).bytes));
    ASSERT_TRUE(gktest::write_file(dir.file("media/broken.st"), "not a floppy"));
    // A CD image under a name that does not say so: its content does.
    ASSERT_TRUE(cdfix::have_iso_tool());
    const std::string dungeon(40000, 'd');
    ASSERT_TRUE(cdfix::make_iso(dir.path(), {{"CDATA/DUNGEON.DAT", dungeon}}, dir.file("media/GAME.BIN")));
    enum { kPlain = 20 };
    for (int i = 0; i < kPlain; ++i) {
        ASSERT_TRUE(gktest::write_file(dir.file("media/plain/F" + std::to_string(i) + ".DAT"),
                                       std::string(40000, (char)('a' + i))));
    }
    const std::string media = dir.file("media"), plain = dir.file("media/plain");
    const Found outside_graphics = find(media, "GRAPHICS.DAT"), outside_dungeon = find(media, "DUNGEON.DAT");
    const Found outside_plain = find(plain, "GRAPHICS.DAT");

    char roots[1][512] = {};
    std::snprintf(roots[0], sizeof roots[0], "%s", media.c_str());
    asset_find_batch_begin(0);
    ASSERT_EQ(asset_find_prehash_roots(roots, 1, -1, nullptr, nullptr), 1);
    const Found graphics_found = find(media, "GRAPHICS.DAT"), dungeon_found = find(media, "DUNGEON.DAT");
    const long long before = read_calls_so_far();
    const Found plain_found = find(plain, "GRAPHICS.DAT");
    const long long reads = read_calls_so_far() - before;
    asset_find_batch_end(0);

    EXPECT_EQ(graphics_found.kind, M12_RQZ_MEDIA_MEMBER);
    EXPECT_EQ(graphics_found.where, dir.file("media/disk1.adf") + "::GRAPHICS.DAT");
    EXPECT_EQ(graphics_found.bytes, graphics);
    EXPECT_EQ(dungeon_found.kind, M12_RQZ_MEDIA_MEMBER);
    EXPECT_EQ(dungeon_found.where, dir.file("media/GAME.BIN") + "::CDATA/DUNGEON.DAT");
    EXPECT_EQ(dungeon_found.bytes, dungeon);
    for (const auto &pair : {std::make_pair(&graphics_found, &outside_graphics),
                             std::make_pair(&dungeon_found, &outside_dungeon), std::make_pair(&plain_found, &outside_plain)}) {
        EXPECT_EQ(pair.first->kind, pair.second->kind);
        EXPECT_EQ(pair.first->where, pair.second->where);
        EXPECT_EQ(pair.first->bytes, pair.second->bytes);
    }
    EXPECT_EQ(plain_found.kind, M12_RQZ_MEDIA_NOTHING);
    EXPECT_LT(reads, kPlain) << "the folder's files were read again for their kinds";

    // A rescan opens none of the files its cache knows: the kinds the cache
    // kept answer then, with the same findings.
    asset_find_batch_begin(0);
    ASSERT_EQ(asset_find_prehash_roots(roots, 1, -1, nullptr, nullptr), 1);
    const long long rescan_before = read_calls_so_far();
    const Found again_plain = find(plain, "GRAPHICS.DAT");
    const long long rescan_reads = read_calls_so_far() - rescan_before;
    const Found again_graphics = find(media, "GRAPHICS.DAT"), again_dungeon = find(media, "DUNGEON.DAT");
    asset_find_batch_end(0);
    EXPECT_LT(rescan_reads, kPlain) << "a rescan read the folder's files again for their kinds";
    EXPECT_EQ(again_plain.kind, M12_RQZ_MEDIA_NOTHING);
    EXPECT_EQ(again_graphics.where, graphics_found.where);
    EXPECT_EQ(again_graphics.bytes, graphics);
    EXPECT_EQ(again_dungeon.where, dungeon_found.where);
    EXPECT_EQ(again_dungeon.bytes, dungeon);
}

long long bytes_read_so_far() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return -1;
}

// Floppy images a scan's finds have walked whole are not read again for a
// name none of their files has: the listing the scan kept says so. One that
// holds the file is read for its bytes, and the findings are those of a
// search outside any scan.
TEST(RqzMediaDiagnosis, FloppiesTheScanWalkedAreReadOnlyForANameTheyHold) {
    gktest::TempDir dir;
    std::filesystem::create_directories(dir.file("media"));
    const std::string graphics = "our own graphics bytes";
    enum { kDisks = 6 };
    for (int i = 0; i < kDisks; ++i) {
        ASSERT_TRUE(gktest::write_file(dir.file("media/disk" + std::to_string(i) + ".adf"),
                                       gktest::build_ofs_adf({{"FILE" + std::to_string(i), std::string(9000, 'f')}}).bytes));
    }
    ASSERT_TRUE(gktest::write_file(dir.file("media/holder.adf"),
                                   gktest::build_ofs_adf({{"Graphics.dat", graphics}}).bytes));
    const std::string media = dir.file("media");
    const Found outside_graphics = find(media, "GRAPHICS.DAT"), outside_dungeon = find(media, "DUNGEON.DAT");
    ASSERT_EQ(outside_graphics.kind, M12_RQZ_MEDIA_MEMBER);

    asset_find_batch_begin(0);
    // A title's find walks every floppy of the folder.
    const std::string none = gktest::md5_of("nothing of the kind");
    const char *list[] = {none.c_str()};
    char paths[1][512] = {};
    int found[1] = {0};
    asset_find_all_by_md5_list(media.c_str(), list, paths, found, 1, -1);
    const long long before = bytes_read_so_far();
    const Found dungeon_found = find(media, "DUNGEON.DAT");
    const long long reads = bytes_read_so_far() - before;
    const Found graphics_found = find(media, "GRAPHICS.DAT");
    asset_find_batch_end(0);
    EXPECT_EQ(dungeon_found.kind, outside_dungeon.kind);
    EXPECT_EQ(dungeon_found.kind, M12_RQZ_MEDIA_NOTHING);
    if (before >= 0) { EXPECT_LT(reads, 901120) << "a floppy was read for a name it does not hold"; }
    EXPECT_EQ(graphics_found.kind, outside_graphics.kind);
    EXPECT_EQ(graphics_found.where, dir.file("media/holder.adf") + "::GRAPHICS.DAT");
    EXPECT_EQ(graphics_found.bytes, graphics);
}

}  // namespace
