// Title B's required files looked for inside a folder's floppy and CD
// images: the image that holds a file of the name, with its bytes; an image
// cut short; and which of them the search names.
#include "shared/media/admission/rqz_media_diagnosis_m12.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
