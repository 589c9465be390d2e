// Title A's default dungeon beside a graphics file: the digests and names a
// graphics file takes per language, the pairs that cannot belong together,
// a folder whose two dungeon files differ only in letter case, and the PC
// 3.4 dungeon kept in the extracted DOS tree.
#include "shared/media/admission/tk1_dungeon_owner_m12.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/catalogue_digests.h"
#include "support/test_support.h"

namespace {

// The lookups under test take the graphics file's digest as an argument, so these values decide
// which rules apply. The GRAPHICS.DAT files written below hold just "g", and nothing here depends
// on their bytes.
const char *const k_pc34_en = "fa6b1aa29e191418713bf2cda93d962e";
const char *const k_pc34_multi = "f934d97e43e1ba6e5159839acbcd0611";
const char *const k_st12_en = "9ce2eaf7a9e78620e3f17594437caffa";

// Creates every level of sub below root, one mkdir per component. The results of mkdir are
// ignored, so a level that already exists does no harm, and a level that could not be made shows
// up when the caller writes its file there.
void make_dirs(const std::string &root, const std::string &sub) {
    std::string path = root;
    size_t from = 0;
    while (from < sub.size()) {
        const size_t slash = sub.find('/', from);
        // For "dos_extract/X/DATA" the first slash is at 11, so 11 characters are taken from 0 and
        // the next component starts at 12. The last component has no slash and takes the rest of
        // the string.
        path += "/" + sub.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        ::mkdir(path.c_str(), 0755);
        // Must come before the step forward: npos + 1 wraps to 0, which would start the walk again
        // from the first component without end.
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
}

TEST(Tk1DungeonOwner, DefaultNameBesideTheGraphicsAndTwoSpellingsOfIt) {
    const std::string dungeon(3000, 'd');
    gktest::ScopedCatalogueDigests cat;
    // The digest is set before install(), so that the lookup sees these 3000 bytes as the known PC
    // 3.4 dungeon.
    cat.digests.tk1_pc34_dungeon_md5 = cat.md5(dungeon);
    ASSERT_TRUE(cat.install());
    struct Case {
        const char *what;
        std::vector<std::string> files;
        int expect;
    };
    // The "both spellings" row needs a file system that tells letter case apart. There the two
    // names are two files with the same valid bytes, and the answer is 0 because neither can be
    // preferred.
    const Case cases[] = {
        {"one DUNGEON.DAT", {"DUNGEON.DAT"}, 1},
        {"lower-case name", {"dungeon.dat"}, 1},
        {"both spellings", {"dungeon.dat", "DUNGEON.DAT"}, 0},
        {"none", {}, 0},
    };
    for (const Case &c : cases) {
        // A new folder for each row, since a spelling left over from an earlier row would turn a
        // single name into two.
        gktest::TempDir dir;
        ASSERT_TRUE(gktest::write_file(dir.file("GRAPHICS.DAT"), "g"));
        for (const std::string &f : c.files) ASSERT_TRUE(gktest::write_file(dir.file(f), dungeon));
        // Filled with "x" so that the check for an empty path proves the call clears it on failure
        // and does not just leave it alone.
        char path[512] = "x";
        char md5[33] = "x";
        EXPECT_EQ(m12_tk1_default_dungeon_identity(dir.file("GRAPHICS.DAT").c_str(), k_pc34_en, path, md5, 0),
                  c.expect)
            << c.what;
        // files[0] may be read only here, as the "none" row has an empty list. The path that comes
        // back carries the spelling found on disk, so "dungeon.dat" stays in lower case.
        if (c.expect) {
            EXPECT_EQ(std::string(path), dir.file(c.files[0])) << c.what;
            EXPECT_STREQ(md5, cat.digests.tk1_pc34_dungeon_md5) << c.what;
        } else {
            EXPECT_STREQ(path, "") << c.what;
        }
    }
}

TEST(Tk1DungeonOwner, GermanPc34MultiTakesOnlyItsGermanDungeonUnderItsGermanName) {
    const std::string german(2000, 'g'), french(2000, 'f');
    gktest::ScopedCatalogueDigests cat;
    // The slots run one behind the language numbers used in the calls: French is language 1 and
    // slot 0, German is language 2 and slot 1.
    cat.digests.tk1_pc34_multi_language_dungeon_md5[0] = cat.md5(french);
    cat.digests.tk1_pc34_multi_language_dungeon_md5[1] = cat.md5(german);
    ASSERT_TRUE(cat.install());
    EXPECT_STREQ(m12_tk1_world_name(k_pc34_multi, 2), "DUNGEONG.DAT");
    EXPECT_STREQ(m12_tk1_world_name(k_pc34_multi, 1), "DUNGEONF.DAT");
    // The English-only graphics keep the plain name even when German is asked for, so the language
    // counts only for graphics that have several.
    EXPECT_STREQ(m12_tk1_world_name(k_pc34_en, 2), "DUNGEON.DAT");
    EXPECT_STREQ(m12_tk1_world_hashes(k_pc34_multi, 2), cat.digests.tk1_pc34_multi_language_dungeon_md5[1]);
    // Both contents are stored under the German name. The French bytes are known to the catalogue
    // too, so their 0 shows that a digest has to belong to the language asked for, not just to
    // some language of the edition.
    for (const auto &[bytes, expect] : std::vector<std::pair<std::string, int>>{{german, 1}, {french, 0}}) {
        gktest::TempDir dir;
        ASSERT_TRUE(gktest::write_file(dir.file("GRAPHICS.DAT"), "g"));
        ASSERT_TRUE(gktest::write_file(dir.file("DUNGEONG.DAT"), bytes));
        char path[512], md5[33];
        EXPECT_EQ(m12_tk1_default_dungeon_identity(dir.file("GRAPHICS.DAT").c_str(), k_pc34_multi, path, md5, 2),
                  expect);
    }
}

TEST(Tk1DungeonOwner, Pc34DungeonIsFoundInTheExtractedDosTreeAndNoOtherSubFolder) {
    const std::string dungeon(3000, 'd');
    gktest::ScopedCatalogueDigests cat;
    cat.digests.tk1_pc34_dungeon_md5 = cat.md5(dungeon);
    ASSERT_TRUE(cat.install());
    struct Case {
        const char *folder;
        int expect;
    };
    // The folder names match without regard to letter case, but as whole components: "Version-34x"
    // fails although it begins with the right name. The third row holds the dungeon one level too
    // high, outside DATA, and is not found either.
    const Case cases[] = {
        {"dos_extract/Tarkaneth_DOS_EN_Version-34/DATA", 1},
        {"DOS_EXTRACT/tarkaneth_dos_en_version-34/data", 1},
        {"dos_extract/Tarkaneth_DOS_EN_Version-34", 0},
        {"other/DATA", 0},
        {"dos_extract/Tarkaneth_DOS_EN_Version-34x/DATA", 0},
    };
    for (const Case &c : cases) {
        gktest::TempDir dir;
        ASSERT_TRUE(gktest::write_file(dir.file("GRAPHICS.DAT"), "g"));
        make_dirs(dir.path(), c.folder);
        const std::string where = dir.path() + "/" + c.folder + "/DUNGEON.DAT";
        ASSERT_TRUE(gktest::write_file(where, dungeon));
        char path[512], md5[33];
        EXPECT_EQ(m12_tk1_default_dungeon_identity(dir.file("GRAPHICS.DAT").c_str(), k_pc34_en, path, md5, 0),
                  c.expect)
            << c.folder;
        // On a 0 answer path may still be uninitialised, so it is compared only after a success.
        // The expected value keeps the folder's spelling on disk, also for the row with its case
        // changed.
        if (c.expect) {
            EXPECT_EQ(std::string(path), where);
        }
    }
}

TEST(Tk1DungeonOwner, CompatibilityAndCompanionPaths) {
    // The digest refused here is accepted three lines down with the PC 3.4 graphics, so the answer
    // depends on the pair and not on the dungeon alone.
    EXPECT_EQ(m12_tk1_dungeon_compatible(k_st12_en, "766450c940651fc021c92fe5d0d0b3a6"), 0);
    EXPECT_EQ(m12_tk1_dungeon_compatible(k_st12_en, "3dc0a932d0e0adfe59878f07c51700c5"), 0);
    EXPECT_EQ(m12_tk1_dungeon_compatible(k_st12_en, "050fb2cfded1b502ec2c53956b94c5bd"), 1);
    EXPECT_EQ(m12_tk1_dungeon_compatible(k_pc34_en, "766450c940651fc021c92fe5d0d0b3a6"), 1);
    // A missing graphics digest pairs with nothing, even with a dungeon that other graphics
    // accept.
    EXPECT_EQ(m12_tk1_dungeon_compatible(nullptr, "766450c940651fc021c92fe5d0d0b3a6"), 0);
    EXPECT_EQ(m12_tk1_loose_dungeon_md5("c10c512f63461ebe79b5ac365115b61b"), nullptr);  // FM Towns

    char out[512];
    struct Case {
        const char *path;
        const char *expect;
    };
    // The name after the last separator is replaced, whether that separator is "::" or "/". The
    // second row shows that a folder inside the image stays in the path.
    const Case cases[] = {
        {"/c/a.zip::disk.adf::GRAPHICS.DAT", "/c/a.zip::disk.adf::DUNGEON.DAT"},
        {"/c/a.zip::disk.adf::DATA/GRAPHICS.DAT", "/c/a.zip::disk.adf::DATA/DUNGEON.DAT"},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(rqz_v1_amiga_selected_companion(c.path, "DUNGEON.DAT", out, sizeof out), 1) << c.path;
        EXPECT_STREQ(out, c.expect);
    }
    // The result would be "/c/a.zip::DUNGEON.DAT", 21 characters and a terminator, which does not
    // fit in 20 bytes. The answer is 0 and not a shortened path.
    EXPECT_EQ(rqz_v1_amiga_selected_companion("/c/a.zip::GRAPHICS.DAT", "DUNGEON.DAT", out, 20), 0);
}

const char *const k_amiga20_en = "6a2f135b53c2220f0251fa103e2a6e7e";
const char *const k_amiga20_de = "0679e39da9dcc2e855cb33c6c64ddcb5";

// A null answer means that no companion is missing. Turning it into text lets a table row state
// that outcome and keeps it readable in a failure message.
const char *name_or_none(const char *name) { return name ? name : "(none)"; }

TEST(Tk1StartupCompanion, AmigaSwooshIsNeededLooseButNotInTheHardDiskPackage) {
    const std::string swoosh(500, 's'), other(500, 'o');
    gktest::ScopedCatalogueDigests cat;
    // Slot 1 is the swoosh that goes with k_amiga20_en. Only this one digest is set, so the
    // "another swoosh" row is refused for its content.
    cat.digests.tk1_amiga_swoosh_md5[1] = cat.md5(swoosh);
    ASSERT_TRUE(cat.install());
    struct Case {
        const char *what;
        const std::string *swoosh;  // null: no swoosh beside the graphics
        const char *missing;
    };
    // A file with the right name and other bytes is reported in the same way as an absent one.
    const Case cases[] = {
        {"its own swoosh", &swoosh, "(none)"},
        {"another swoosh", &other, "swoosh"},
        {"no swoosh", nullptr, "swoosh"},
    };
    for (const Case &c : cases) {
        gktest::TempDir dir;
        ASSERT_TRUE(gktest::write_file(dir.file("GRAPHICS.DAT"), "g"));
        if (c.swoosh) {
            ASSERT_TRUE(gktest::write_file(dir.file("swoosh"), *c.swoosh));
        }
        EXPECT_STREQ(name_or_none(m12_tk1_missing_startup_companion(dir.file("GRAPHICS.DAT").c_str(), k_amiga20_en,
                                                                    nullptr, 0)),
                     c.missing)
            << c.what;
    }
    // The same graphics inside the hard-disk package starts without one.
    const char *packaged = "/c/set.zip::Tarkaneth (1988)(HMX)[HD].zip::Tarkaneth (1988)(HMX)[HD].adf::GRAPHICS.DAT";
    // The test creates no such package, so the null answer has to come from the names in the path,
    // not from files found beside the graphics.
    EXPECT_EQ(m12_tk1_missing_startup_companion(packaged, k_amiga20_en, nullptr, 0), nullptr);
    EXPECT_EQ(m12_tk1_missing_startup_companion(k_pc34_en, k_pc34_en, nullptr, 0), nullptr);
}

// The French swoosh is accepted for the German graphics only together with the German dungeon, and
// that combination then asks for the file "tk" as well. The steps add files one at a time, so "tk"
// must not be written before the first two answers are checked.
TEST(Tk1StartupCompanion, GermanGraphicsWithTheFrenchSwooshAndGermanDungeonNeedsItsProgram) {
    const std::string french_swoosh(400, 'f'), german_dungeon(3000, 'G'), tk(900, 't');
    gktest::ScopedCatalogueDigests cat;
    cat.digests.tk1_amiga_swoosh_md5[2] = cat.md5(french_swoosh);
    cat.digests.tk1_amiga36_language_dungeon_md5[1] = cat.md5(german_dungeon);
    cat.digests.tk1_amiga_german_tk_md5 = cat.md5(tk);
    ASSERT_TRUE(cat.install());
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("GRAPHICS.DAT"), "g"));
    ASSERT_TRUE(gktest::write_file(dir.file("swoosh"), french_swoosh));
    const std::string graphics = dir.file("GRAPHICS.DAT");
    // The caller passes the dungeon's digest, and no dungeon file is written in this test. Taking
    // it from the catalogue makes the combination recognisable, while "x" below stands for any
    // other dungeon.
    const char *german = cat.digests.tk1_amiga36_language_dungeon_md5[1];
    EXPECT_STREQ(name_or_none(m12_tk1_missing_startup_companion(graphics.c_str(), k_amiga20_de, german, 2)), "tk");
    // With another dungeon the French swoosh is simply the wrong one.
    EXPECT_STREQ(name_or_none(m12_tk1_missing_startup_companion(graphics.c_str(), k_amiga20_de, "x", 2)), "swoosh");
    ASSERT_TRUE(gktest::write_file(dir.file("tk"), tk));
    EXPECT_EQ(m12_tk1_missing_startup_companion(graphics.c_str(), k_amiga20_de, german, 2), nullptr);
}

// Compares three questions about one folder. The identity lookup is content with a known dungeon,
// while the owner and complete-owner lookups also want the swoosh, so they change from 0 to 1 when
// it appears.
TEST(Tk1StartupCompanion, Pc34MultiOwnerNeedsItsSwoosh) {
    const std::string dungeon(3000, 'd'), swoosh(700, 'w');
    gktest::ScopedCatalogueDigests cat;
    cat.digests.tk1_pc34_dungeon_md5 = cat.md5(dungeon);
    cat.digests.tk1_pc34_multi_swoosh_md5 = cat.md5(swoosh);
    ASSERT_TRUE(cat.install());
    gktest::TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("EUDATA").c_str(), 0755), 0);
    const std::string graphics = dir.file("EUDATA/GRAPHICS.DAT");
    ASSERT_TRUE(gktest::write_file(graphics, "g"));
    // With language 0 the multi-language graphics take the plain DUNGEON.DAT and the single PC 3.4
    // dungeon digest, not one of the per-language slots.
    ASSERT_TRUE(gktest::write_file(dir.file("EUDATA/DUNGEON.DAT"), dungeon));
    char path[512], md5[33];
    EXPECT_STREQ(name_or_none(m12_tk1_missing_startup_companion(graphics.c_str(), k_pc34_multi, nullptr, 0)),
                 "SWOOSH");
    EXPECT_EQ(m12_tk1_default_dungeon_owner(graphics.c_str(), k_pc34_multi, path, md5, 0), 0);
    EXPECT_EQ(m12_tk1_complete_default_owner(graphics.c_str(), k_pc34_multi, path, 0), 0);
    EXPECT_EQ(m12_tk1_default_dungeon_identity(graphics.c_str(), k_pc34_multi, path, md5, 0), 1);
    // Written one level above EUDATA and in mixed case, yet it satisfies the request for "SWOOSH".
    // The search therefore reaches the parent folder and ignores letter case.
    ASSERT_TRUE(gktest::write_file(dir.file("Swoosh"), swoosh));
    EXPECT_EQ(m12_tk1_missing_startup_companion(graphics.c_str(), k_pc34_multi, nullptr, 0), nullptr);
    // An ASSERT, because the lines after it read path and md5, which mean something only after a
    // success.
    ASSERT_EQ(m12_tk1_default_dungeon_owner(graphics.c_str(), k_pc34_multi, path, md5, 0), 1);
    EXPECT_EQ(std::string(path), dir.file("EUDATA/DUNGEON.DAT"));
    EXPECT_STREQ(md5, cat.digests.tk1_pc34_dungeon_md5);
    EXPECT_EQ(m12_tk1_complete_default_owner(graphics.c_str(), k_pc34_multi, path, 0), 1);
}

}  // namespace
