// Title B's Amiga 3.1 and 3.5 editions and the program files that must lie
// beside their graphics: made-up files named by a test catalogue.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/media/admission/rqz_amiga_admission_m12.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zip_builder.h"

namespace {

using gktest::md5_of;
using Files = std::vector<std::pair<std::string, std::string>>;

// Every file is longer than the 16 bytes below which finds never hash.
std::string content(const std::string &what) { return "title b amiga file: " + what; }

// Each test runs against a catalogue built from the digests of these made-up contents, so a copy
// counts as right or wrong by its bytes alone. SetUp installs that catalogue and blanks the
// status; a test then lays out files with put(), calls an admission function over roots, and reads
// the result through matched() or slot().
class RqzAmigaPackages : public ::testing::Test {
protected:
    const std::string g31 = content("3.1 english graphics"), g35 = content("3.5 english graphics"),
                      gmulti = content("3.1 multi graphics"), dungeon = content("dungeon"),
                      appb31 = content("3.1 appb"), bje31 = content("3.1 bjeload"), appb35 = content("3.5 appb"),
                      bje35 = content("3.5 bjeload"), appa = content("appa"), anim = content("anim"),
                      appbm = content("multi appb"), vrag = content("vrag"), title = content("titl");

    void SetUp() override {
        // Each line ties an id to the digest of one content string. The dungeon has a single
        // digest, shared by the 3.1 and 3.5 layouts below, while APPB and BJELoad_R have one for
        // each edition, so a program from the wrong edition does not pass.
        const std::string text =
            "edition rqz amiga31-en " + md5_of(g31) + "\nedition rqz amiga35-en " + md5_of(g35) +
            "\nedition rqz amiga31-multi " + md5_of(gmulti) + "\ndigest rqz-amiga-dungeon " + md5_of(dungeon) +
            "\ndigest rqz-amiga31-en-appb " + md5_of(appb31) + "\ndigest rqz-amiga31-en-bjeload " + md5_of(bje31) +
            "\ndigest rqz-amiga35-en-appb " + md5_of(appb35) + "\ndigest rqz-amiga35-en-bjeload " + md5_of(bje35) +
            "\ndigest rqz-amiga31-multi-appa " + md5_of(appa) + "\ndigest rqz-amiga31-multi-anim " + md5_of(anim) +
            "\ndigest rqz-amiga31-multi-appb " + md5_of(appbm) + "\ndigest rqz-amiga31-multi-vrag-1 " + md5_of(vrag) +
            "\ndigest rqz-amiga31-title " + md5_of(title) + "\n";
        std::string error;
        ASSERT_TRUE(catalogue.install(text, &error)) << error;
        fresh();
    }
    // Clears the status in place, then fills in the version metadata; the other way round the
    // memset would wipe what the init wrote. The temporary folder becomes the one root handed to
    // the admission calls.
    void fresh() {
        std::memset(status.get(), 0, sizeof *status);
        m12_init_version_metadata(status.get());
        std::snprintf(roots[0], sizeof roots[0], "%s", dir.path().c_str());
    }
    // The index goes straight into the versions array, so the id has to be one that the lookup
    // knows.
    M12AssetVersionStatus &slot(const char *id) {
        return status->versions[M12_GAME_RQZ][M12_Catalogue_FindVersionIndex("rqz", id)];
    }
    // Gives "-" for an edition without a match, whatever text is still in its path field, so a
    // cleared flag is enough to show up in a comparison.
    std::string matched(const char *id) {
        const M12AssetVersionStatus &v = slot(id);
        return v.matched ? v.matched_path : "-";
    }
    void put(const std::string &folder, const Files &files) {
        ASSERT_EQ(gktest::run_program({"mkdir", "-p", dir.file(folder)}).exit_code, 0);
        for (const auto &f : files) ASSERT_TRUE(gktest::write_file(dir.file(folder + "/" + f.first), f.second));
    }
    // The order matters to callers: the mismatch test replaces element 3, which has to stay
    // BJELoad_R.
    Files english31() const {
        return {{"GRAPHICS.DAT", g31}, {"DUNGEON.DAT", dungeon}, {"APPB.HMX", appb31}, {"BJELoad_R", bje31}};
    }
    // Names are in mixed case on purpose: the companions must be found beside the graphics
    // whatever their case, and the matched path keeps the spelling on disk, as in
    // copy2/graphics.dat. Element 3 has to stay APPA.HMX for the test that spoils it.
    Files multi() const {
        return {{"TITL.DAT", title}, {"graphics.dat", gmulti}, {"Dungeon.DAT", dungeon}, {"APPA.HMX", appa},
                {"ANIM.HMX", anim},  {"APPB.HMX", appbm},      {"VRAG.HMX", vrag}};
    }

    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
    char roots[1][M12_ASSET_PATH_SIZE] = {};
    std::unique_ptr<M12AssetStatus> status = std::make_unique<M12AssetStatus>();
};

TEST_F(RqzAmigaPackages, AnEnglishCopyWithAWrongProgramGivesWayToACompleteOne) {
    Files broken = english31();
    // The graphics in this copy still have the right digest, so a check of the graphics alone
    // would accept it.
    broken[3].second = content("another bjeload");
    put("a", broken);
    put("b", english31());
    // Stands in for an earlier find that settled on the broken copy by its graphics digest. The
    // admission has to replace this match, not keep it because the slot is already filled.
    slot("amiga31-en").matched = 1;
    std::snprintf(slot("amiga31-en").matched_path, M12_ASSET_PATH_SIZE, "%s", dir.file("a/GRAPHICS.DAT").c_str());
    std::snprintf(slot("amiga31-en").md5, 33, "%s", md5_of(g31).c_str());
    m12_admit_rqz_amiga31_english_program_package(status.get(), M12_GAME_RQZ, roots, 1, nullptr);
    EXPECT_EQ(matched("amiga31-en"), dir.file("b/GRAPHICS.DAT"));

    // Without a complete copy the edition ends cleared.
    ASSERT_EQ(::unlink(dir.file("b/BJELoad_R").c_str()), 0);
    // The status is not blanked in between, so the slot still points into folder b when the call
    // starts. Folder a has the wrong BJELoad_R and b now has none, so the stale match and its
    // digest must both go.
    m12_admit_rqz_amiga31_english_program_package(status.get(), M12_GAME_RQZ, roots, 1, nullptr);
    EXPECT_EQ(matched("amiga31-en"), "-");
    EXPECT_EQ(slot("amiga31-en").md5[0], '\0');
}

TEST_F(RqzAmigaPackages, OnlyTheThreeOneEditionNeedsItsStartUpMedia) {
    // The 3.1 program package is there but the dungeon the start-up checks
    // is not; 3.5 needs only its package (which holds the dungeon too).
    put("en31", {{"GRAPHICS.DAT", g31}, {"APPB.HMX", appb31}, {"BJELoad_R", bje31}});
    put("en35", {{"GRAPHICS.DAT", g35}, {"DUNGEON.DAT", dungeon}, {"APPB.HMX", appb35}, {"BJELoad_R", bje35}});
    // One call settles both English editions: it refuses 3.1 and admits 3.5 in the same pass.
    m12_admit_rqz_amiga31_english_program_package(status.get(), M12_GAME_RQZ, roots, 1, nullptr);
    EXPECT_EQ(matched("amiga31-en"), "-");
    EXPECT_EQ(matched("amiga35-en"), dir.file("en35/GRAPHICS.DAT"));
    EXPECT_EQ(std::string(slot("amiga35-en").md5), md5_of(g35));
}

TEST_F(RqzAmigaPackages, ACopyInsideAnArchiveIsFoundBesideThePlainFilesTheCollectionLists) {
    std::vector<gktest::ZipMember> members;
    for (const auto &f : english31()) members.push_back({f.first, f.second});
    ASSERT_TRUE(gktest::write_file(dir.file("packed.zip"), gktest::stored_zip(members)));
    m12_admit_rqz_amiga31_english_program_package(status.get(), M12_GAME_RQZ, roots, 1, nullptr);
    // The part before "::" is the archive on disk, and the part after it is the member's name.
    EXPECT_EQ(matched("amiga31-en"), dir.file("packed.zip") + "::GRAPHICS.DAT");
}

TEST_F(RqzAmigaPackages, TheTitlePackageTakesTheFirstCompleteCopyAndIdentityDropsAnIncompleteOne) {
    Files broken = multi();
    broken[3].second = content("another appa");
    put("copy1", broken);
    put("copy2", multi());
    m12_admit_rqz_amiga31_title_package(status.get(), M12_GAME_RQZ, roots, 1);
    EXPECT_EQ(matched("amiga31-multi"), dir.file("copy2/graphics.dat"));

    // Either known video module starts the game; another does not.
    ASSERT_TRUE(gktest::write_file(dir.file("copy2/VRAG.HMX"), content("unknown video")));
    // This check takes no roots: it starts from the path already matched and looks again at the
    // files beside it, so a file changed after admission is noticed.
    m12_require_rqz_amiga31_package_identity(status.get(), M12_GAME_RQZ);
    EXPECT_EQ(matched("amiga31-multi"), "-");

    // A match without its title file beside it is dropped as well.
    ASSERT_TRUE(gktest::write_file(dir.file("copy2/VRAG.HMX"), vrag));
    ASSERT_EQ(::unlink(dir.file("copy2/TITL.DAT").c_str()), 0);
    // The call above cleared the slot, so the match is put back by hand. VRAG.HMX is good again by
    // now, which leaves the missing title file as the one reason to drop it.
    slot("amiga31-multi").matched = 1;
    std::snprintf(slot("amiga31-multi").matched_path, M12_ASSET_PATH_SIZE, "%s", dir.file("copy2/graphics.dat").c_str());
    m12_require_rqz_amiga31_package_identity(status.get(), M12_GAME_RQZ);
    EXPECT_EQ(matched("amiga31-multi"), "-");
}

TEST(RqzBesideOwner, VirtualOwnersTakeTheTextUpToTheirLastSeparator) {
    // The cut is made at the last "::" and not at a slash, so "a.zip::dir/GRAPHICS.DAT" loses
    // "dir/" and gives "a.zip::TITL.DAT". An owner with nothing before the separator, or nothing
    // after it, is refused.
    const struct {
        const char *owner;
        const char *expected;
    } cases[] = {
        {"a.zip::disk.adf::GRAPHICS.DAT", "a.zip::disk.adf::TITL.DAT"},
        {"a.zip::dir/GRAPHICS.DAT", "a.zip::TITL.DAT"},
        {"::GRAPHICS.DAT", ""},
        {"a.zip::", ""},
    };
    for (const auto &c : cases) {
        // Left uninitialised, yet compared for the refused owners too, so the function must write
        // an empty string when it returns 0.
        char out[M12_ASSET_PATH_SIZE];
        EXPECT_EQ(m12_rqz_file_beside_owner(c.owner, "TITL.DAT", out, sizeof out), c.expected[0] ? 1 : 0) << c.owner;
        EXPECT_EQ(std::string(out), c.expected) << c.owner;
    }
}

}  // namespace
