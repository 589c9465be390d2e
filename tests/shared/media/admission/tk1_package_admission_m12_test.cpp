/*
 * Builds zip packages with FM Towns CD images, Amiga disk images and Atari ST images in memory,
 * writes them to a temporary folder and checks which title A editions are admitted from them. The
 * fixture installs a catalogue holding the digests of made-up contents, and each test runs an
 * admission step or a scan on a fresh status and compares the resulting "::" paths. A package
 * counts only when its graphics, its dungeon and any companion it needs fit together. Further
 * tests measure how many bytes a step reads, and check the path the game is finally started from.
 */
#include "shared/media/admission/tk1_package_admission_m12.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "shared/media/asset_find_md5.h"
#include "support/cd_image_fixture.h"
#include "support/disk_image_builders.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zip_builder.h"

namespace {

using gktest::md5_of;

using gktest::bytes_read_so_far;

// Made-up title A files named by a test catalogue: FM Towns graphics and
// dungeons of both languages, Amiga 2.0, 2.1 and 3.6 graphics with their
// dungeons and companions, and the PC 3.4 dungeon no Amiga graphics takes.
class Tk1Packages : public ::testing::Test {
protected:
    // The contents need only differ from one another, since files are recognised by their digests.
    // A row can thus place a known file where it does not belong by using another of these
    // strings.
    const std::string towns_en = "towns english graphics", towns_en_dungeon = "towns english dungeon";
    const std::string towns_ja = "towns japanese graphics", towns_ja_dungeon = "towns japanese dungeon";
    const std::string amiga20 = "amiga 2.0 english graphics", amiga21 = "amiga 2.1 english graphics";
    const std::string amiga_dungeon = "an amiga dungeon", pc_dungeon = "the pc 3.4 dungeon";
    const std::string swoosh20 = "amiga 2.0 swoosh", swoosh21 = "amiga 2.1 swoosh";
    const std::string amiga36 = "amiga 3.6 graphics", video = "amiga 3.6 video module";
    const std::string dungeon36 = "amiga 3.6 dungeon", dungeon36_de = "amiga 3.6 german dungeon";
    const std::string st12 = "atari st 1.2 graphics", st_dungeon = "an atari st dungeon";

    // Tests also call this a second time, after setting extra_catalogue, to install a catalogue
    // with added lines. The PC dungeon appears among the required dungeons as well, so an Amiga or
    // Atari ST package holding it is refused for the pairing and not for an unknown file.
    void SetUp() override {
        const std::string text =
            "edition tk1 fmtowns-en " + md5_of(towns_en) + "\nedition tk1 fmtowns-ja " + md5_of(towns_ja) +
            "\ndigest tk1-fmtowns-en-dungeon " + md5_of(towns_en_dungeon) + "\ndigest tk1-fmtowns-ja-dungeon " +
            md5_of(towns_ja_dungeon) + "\nedition tk1 amiga20-en " + md5_of(amiga20) + "\nedition tk1 amiga21-en " +
            md5_of(amiga21) + "\nedition tk1 amiga36-multi " + md5_of(amiga36) + "\nrequired tk1 dungeon " +
            md5_of(amiga_dungeon) + ";" + md5_of(pc_dungeon) + ";" + md5_of(dungeon36) + ";" + md5_of(dungeon36_de) +
            ";" + md5_of(st_dungeon) +
            "\ndigest tk1-pc34-dungeon " + md5_of(pc_dungeon) + "\ndigest tk1-amiga20-en-swoosh " + md5_of(swoosh20) +
            "\ndigest tk1-amiga21-en-swoosh " + md5_of(swoosh21) + "\ndigest tk1-amiga36-video " + md5_of(video) +
            "\ndigest tk1-amiga36-dungeon-de " + md5_of(dungeon36_de) + "\ndigest tk1-amiga36-dungeons " +
            md5_of(dungeon36) + "\nedition tk1 st12-en " + md5_of(st12) + "\n" + extra_catalogue;
        std::string error;
        ASSERT_TRUE(catalogue.install(text, &error)) << error;
        fresh_status(0);
    }

    // An empty scan result, as a scan starts it.
    void fresh_status(int language) {
        // The wipe has to come first, since it would erase the language and the prepared entries.
        // The roots are pointed back at dir too, so a test that searches elsewhere must set them
        // after this call.
        std::memset(status.get(), 0, sizeof *status);
        status->tk1_dungeon_language = language;
        m12_init_version_metadata(status.get());
        m12_init_required_file_skeleton(status.get());
        std::snprintf(roots[0], sizeof roots[0], "%s", dir.path().c_str());
    }
    const M12AssetVersionStatus &version(const char *id) const {
        // The index goes straight into the array, so id must be one the catalogue knows; an
        // unknown id has no valid index.
        return status->versions[M12_GAME_TK1][M12_Catalogue_FindVersionIndex("tk1", id)];
    }
    // "-" marks an edition that was not matched, which keeps it apart from a match with an empty
    // path.
    std::string matched(const char *id) const { return version(id).matched ? version(id).matched_path : "-"; }
    // key=path lines of title A's found required files.
    std::string required() const {
        std::string text;
        for (uint64_t i = 0; i < status->required_file_count[M12_GAME_TK1]; ++i) {
            const M12RequiredFileStatus &r = status->required_files[M12_GAME_TK1][i];
            // Entries that were not found are left out, so an empty result means no required file
            // was found at all.
            if (r.found) text += std::string(r.key) + "=" + r.path + "\n";
        }
        return text;
    }

    // An FM Towns package: a zip holding a CUE sheet and the raw CD image
    // it names, the image holding these files.
    std::string towns_package(const std::vector<std::pair<std::string, std::string>> &files) {
        // The image is built in a folder that vanishes on return, so it is read back into memory
        // first. An empty string means that the image could not be made.
        gktest::TempDir work;
        const std::string iso_path = work.file("disc.iso");
        std::string iso;
        if (!cdfix::make_iso(work.path(), files, iso_path) || !gktest::read_file(iso_path, &iso)) return "";
        // The sheet must name the zip entry exactly. MODE1/2352 promises raw sectors of 2352
        // bytes, while an ISO file holds only the 2048 data bytes of each, hence the conversion
        // with to_raw below.
        const std::string cue = "FILE \"TK.BIN\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n";
        return gktest::stored_zip({{"TK.CUE", cue}, {"TK.BIN", cdfix::to_raw(iso)}});
    }
    // A zip holding an Amiga disk image (inside an inner zip when named).
    static std::string amiga_package(const std::string &inner_zip, const std::string &image,
                                     const std::vector<gktest::AdfFile> &files) {
        // An empty inner_zip puts the image directly in the outer zip and gives
        // "outer.zip::image::file" paths. Otherwise there is one level more,
        // "outer.zip::inner.zip::image::file".
        const std::string adf = gktest::build_ofs_adf(files).bytes;
        if (inner_zip.empty()) return gktest::stored_zip({{image, adf}});
        return gktest::stored_zip({{inner_zip, gktest::stored_zip({{image, adf}})}});
    }
    // The dungeon and the swoosh can be varied, so one helper yields the package that passes as
    // well as two that do not. The names of the inner zip and the image stay fixed, and the
    // expected paths repeat them.
    std::string v20_package(const std::string &dungeon, bool with_swoosh) {
        std::vector<gktest::AdfFile> files = {{"GRAPHICS.DAT", amiga20}, {"DUNGEON.DAT", dungeon}};
        if (with_swoosh) files.push_back({"swoosh", swoosh20});
        return amiga_package("Tarkaneth v2.0 (1988)(HMX).zip", "Tarkaneth v2.0 (1988)(HMX).adf", files);
    }
    // Holds no swoosh and is still complete, because graphics in the hard-disk package start
    // without one.
    std::string hd_package() {
        return amiga_package("Tarkaneth (1988)(HMX)[HD].zip", "Tarkaneth (1988)(HMX)[HD].adf",
                             {{"GRAPHICS.DAT", amiga20}, {"DUNGEON.DAT", amiga_dungeon}});
    }

    // Extra catalogue lines, each ending in a newline. They take effect only when SetUp runs
    // again.
    std::string extra_catalogue;
    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
    char roots[1][M12_ASSET_PATH_SIZE] = {};
    std::unique_ptr<M12AssetStatus> status = std::make_unique<M12AssetStatus>();
};

TEST_F(Tk1Packages, AnEnglishOnlyTownsPackageAdmitsTheEnglishEditionAlone) {
    if (!cdfix::have_iso_tool()) GTEST_SKIP() << "no ISO 9660 tool";
    const std::string zip = dir.file("Tarkaneth_FM-Towns_JA-EN.zip");
    ASSERT_TRUE(gktest::write_file(
        zip, towns_package({{"DATA/GRAPHICS.DAT", towns_en}, {"DATA/DUNGEON.DAT", towns_en_dungeon}})));
    EXPECT_EQ(m12_admit_tk1_fmtowns_archive(status.get(), M12_GAME_TK1, roots, 1, nullptr), 1);
    EXPECT_EQ(matched("fmtowns-en"), zip + "::DATA/GRAPHICS.DAT");
    EXPECT_EQ(std::string(version("fmtowns-en").md5), md5_of(towns_en));
    EXPECT_EQ(matched("fmtowns-ja"), "-");
    // The package is still there and valid, so this 0 comes from the title passed in.
    EXPECT_EQ(m12_admit_tk1_fmtowns_archive(status.get(), M12_GAME_RQZ, roots, 1, nullptr), 0) << "title A only";

    // Through a scan of title A the package is the edition's owner and
    // the game runs from the package.
    M12_AssetStatus_ScanGame(status.get(), dir.path().c_str(), "tk1");
    EXPECT_EQ(matched("fmtowns-en"), zip + "::DATA/GRAPHICS.DAT");
    EXPECT_EQ(required(), "graphics=" + zip + "::DATA/GRAPHICS.DAT\ndungeon=" + zip + "::DATA/DUNGEON.DAT\n");
    char runtime[M12_ASSET_PATH_SIZE];
    ASSERT_EQ(M12_AssetStatus_PrepareTK1RuntimeVersion(status.get(), "fmtowns-en", runtime, sizeof runtime), 1);
    // The game starts from the zip itself; the part after "::" is dropped although the match was
    // recorded with it.
    EXPECT_EQ(std::string(runtime), zip);
}

TEST_F(Tk1Packages, ATownsPackageNeedsBothFilesOfALanguageWithTheirKnownDigests) {
    if (!cdfix::have_iso_tool()) GTEST_SKIP() << "no ISO 9660 tool";
    // The en and ja fields name the folder expected to be admitted, with null for none. In the
    // "dungeons swapped" row both files are known, but the Japanese dungeon does not complete the
    // English graphics.
    const struct {
        const char *name;
        std::vector<std::pair<std::string, std::string>> files;
        const char *en, *ja;
    } cases[] = {
        {"both languages",
         {{"DATA/GRAPHICS.DAT", towns_en},
          {"DATA/DUNGEON.DAT", towns_en_dungeon},
          {"JDATA/GRAPHICS.DAT", towns_ja},
          {"JDATA/DUNGEON.DAT", towns_ja_dungeon}},
         "DATA",
         "JDATA"},
        {"japanese only", {{"JDATA/GRAPHICS.DAT", towns_ja}, {"JDATA/DUNGEON.DAT", towns_ja_dungeon}}, nullptr, "JDATA"},
        {"english dungeon missing", {{"DATA/GRAPHICS.DAT", towns_en}}, nullptr, nullptr},
        {"dungeons swapped",
         {{"DATA/GRAPHICS.DAT", towns_en}, {"DATA/DUNGEON.DAT", towns_ja_dungeon}},
         nullptr,
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::TempDir root;
        const std::string zip = root.file("Tarkaneth_FM-Towns_JA-EN.zip");
        ASSERT_TRUE(gktest::write_file(zip, towns_package(c.files)));
        fresh_status(0);
        // Set after fresh_status, which has just pointed the roots back at dir.
        std::snprintf(roots[0], sizeof roots[0], "%s", root.path().c_str());
        // One complete language is enough for the answer 1; the two checks below then tell which
        // one it was.
        EXPECT_EQ(m12_admit_tk1_fmtowns_archive(status.get(), M12_GAME_TK1, roots, 1, nullptr), c.en || c.ja ? 1 : 0);
        EXPECT_EQ(matched("fmtowns-en"), c.en ? zip + "::" + c.en + "/GRAPHICS.DAT" : "-");
        EXPECT_EQ(matched("fmtowns-ja"), c.ja ? zip + "::" + c.ja + "/GRAPHICS.DAT" : "-");
    }
}

TEST_F(Tk1Packages, ATownsPackageFoundByNameAndByDigestIsExaminedOnce) {
    if (!cdfix::have_iso_tool()) GTEST_SKIP() << "no ISO 9660 tool";
    // A package whose image holds nothing of the title is examined whole
    // and admits nothing; whether it is also known by its digest must not
    // make it examined twice.
    std::string package = towns_package({{"DATA/OTHER.DAT", std::string(300000, 'x')}});
    ASSERT_FALSE(package.empty());
    const std::string zip = dir.file("Tarkaneth_FM-Towns_JA-EN.zip");
    ASSERT_TRUE(gktest::write_file(zip, package));
    // The first call fills the cache, so only the repeated work of the step is measured. The
    // counter keeps running, which is why a difference is taken.
    auto step_reads = [&]() {
        m12_admit_tk1_fmtowns_archive(status.get(), M12_GAME_TK1, roots, 1, nullptr);  // warms the scan cache
        const long long before = bytes_read_so_far();
        EXPECT_EQ(m12_admit_tk1_fmtowns_archive(status.get(), M12_GAME_TK1, roots, 1, nullptr), 0);
        return bytes_read_so_far() - before;
    };
    const long long by_name = step_reads();
    extra_catalogue = "digest tk1-fmtowns-package-2 " + md5_of(package) + "\n";
    SetUp();
    const long long both = step_reads();
    ASSERT_GT(by_name, (long long)package.size() / 2) << "the image is read when examined";
    // One examination reads more than half the package, as the line above asserts. A second one
    // would add at least by_name again and so pass this limit, while reading a little more for the
    // digest is allowed.
    EXPECT_LT(both, by_name + (long long)package.size() / 2);
}

TEST_F(Tk1Packages, AnUnchangedTownsPackageIsNotReadAgainWithinTheScanCache) {
    if (!cdfix::have_iso_tool()) GTEST_SKIP() << "no ISO 9660 tool";
    const std::string zip = dir.file("Tarkaneth_FM-Towns_JA-EN.zip");
    const std::string package = towns_package({{"DATA/GRAPHICS.DAT", towns_en},
                                               {"DATA/DUNGEON.DAT", towns_en_dungeon},
                                               {"DATA/FILLER.BIN", std::string(300000, 'f')}});
    ASSERT_TRUE(gktest::write_file(zip, package));
    // Each run starts from an empty status, so the second admission has to be worked out again and
    // cannot be left over from the first.
    auto step_reads = [&]() {
        fresh_status(0);
        const long long before = bytes_read_so_far();
        EXPECT_EQ(m12_admit_tk1_fmtowns_archive(status.get(), M12_GAME_TK1, roots, 1, nullptr), 1);
        EXPECT_EQ(matched("fmtowns-en"), zip + "::DATA/GRAPHICS.DAT");
        return bytes_read_so_far() - before;
    };
    // Both runs lie between begin and end, where results are kept. The first must read over half
    // the package and the second under a quarter, and the gap leaves room for small reads.
    asset_find_batch_begin(0);
    const long long first = step_reads();
    const long long again = step_reads();
    asset_find_batch_end(0);
    EXPECT_GT(first, (long long)package.size() / 2);
    EXPECT_LT(again, (long long)package.size() / 4) << "the image was read again";
    // A touched package is read again.
    ASSERT_TRUE(gktest::write_file(zip, package + std::string(10, '\0')));
    asset_find_batch_begin(0);
    EXPECT_GT(step_reads(), (long long)package.size() / 2);
    asset_find_batch_end(0);
}

TEST_F(Tk1Packages, ANamedTownsPackageIsFoundByItsDigestWhateverItsName) {
    if (!cdfix::have_iso_tool()) GTEST_SKIP() << "no ISO 9660 tool";
    const std::string package =
        towns_package({{"JDATA/GRAPHICS.DAT", towns_ja}, {"JDATA/DUNGEON.DAT", towns_ja_dungeon}});
    // Neither the folder nor the name "renamed.zip" hints at an FM Towns package, so only the
    // digest can identify it.
    ASSERT_TRUE(gktest::run_program({"mkdir", "-p", dir.file("deep/er")}).exit_code == 0);
    const std::string zip = dir.file("deep/er/renamed.zip");
    ASSERT_TRUE(gktest::write_file(zip, package));
    // Checked before the digest is added, to show that the contents alone do not get a package
    // with an unknown name examined.
    EXPECT_EQ(m12_admit_tk1_fmtowns_archive(status.get(), M12_GAME_TK1, roots, 1, nullptr), 0) << "unknown digest";
    extra_catalogue = "digest tk1-fmtowns-package-1 " + md5_of(package) + "\n";
    SetUp();
    EXPECT_EQ(m12_admit_tk1_fmtowns_archive(status.get(), M12_GAME_TK1, roots, 1, nullptr), 1);
    EXPECT_EQ(matched("fmtowns-ja"), zip + "::JDATA/GRAPHICS.DAT");
    // Named by the player, the file alone is examined.
    fresh_status(0);
    // The search falls back to the roots when the named file does not exist, and finds the package
    // there by its digest.
    EXPECT_EQ(m12_admit_tk1_fmtowns_archive(status.get(), M12_GAME_TK1, roots, 1, dir.file("missing.zip").c_str()),
              1) << "a missing file names nothing";
    fresh_status(0);
    gktest::TempDir elsewhere;
    // The roots now point at an empty folder, so the package can be reached only through the path
    // named. This must follow fresh_status, which resets the roots.
    std::snprintf(roots[0], sizeof roots[0], "%s", elsewhere.path().c_str());
    EXPECT_EQ(m12_admit_tk1_fmtowns_archive(status.get(), M12_GAME_TK1, roots, 1, zip.c_str()), 1);
    EXPECT_EQ(matched("fmtowns-ja"), zip + "::JDATA/GRAPHICS.DAT");
}

TEST_F(Tk1Packages, OfTwoAmigaPackagesTheFirstInTableOrderThatPassesIsAdmitted) {
    const std::string v20 = dir.file("Tarkaneth_Amiga_EN_Version-20.zip");
    const std::string hd = dir.file("Tarkaneth_Amiga_EN.zip");
    const std::string v20_graphics = v20 + "::Tarkaneth v2.0 (1988)(HMX).zip::Tarkaneth v2.0 (1988)(HMX).adf::";
    const std::string hd_graphics = hd + "::Tarkaneth (1988)(HMX)[HD].zip::Tarkaneth (1988)(HMX)[HD].adf::";
    // The hard-disk package stays valid for all rows while the 2.0 package is rewritten for each,
    // so the owner changes only with the state of the first package.
    ASSERT_TRUE(gktest::write_file(hd, hd_package()));
    const struct {
        const char *name;
        std::string first;
        std::string owner;
    } cases[] = {
        {"both pass", v20_package(amiga_dungeon, true), v20_graphics},
        // The hard-disk package starts without the swoosh; the floppy
        // package does not.
        {"no swoosh in the first", v20_package(amiga_dungeon, false), hd_graphics},
        {"the PC dungeon in the first", v20_package(pc_dungeon, true), hd_graphics},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(gktest::write_file(v20, c.first));
        fresh_status(0);
        m12_admit_tk1_amiga_archive_packages(status.get(), M12_GAME_TK1, roots, 1, nullptr);
        EXPECT_EQ(matched("amiga20-en"), c.owner + "GRAPHICS.DAT");
        // Graphics and dungeon must come from the same package. When the first one fails, none of
        // its files may remain in the list.
        EXPECT_EQ(required(), "graphics=" + c.owner + "GRAPHICS.DAT\ndungeon=" + c.owner + "DUNGEON.DAT\n");
        EXPECT_EQ(status->available_tk1, 1);
    }
    // A loose graphics file named by the player leaves the packages alone.
    ASSERT_TRUE(gktest::write_file(dir.file("GRAPHICS.DAT"), amiga20));
    fresh_status(0);
    m12_admit_tk1_amiga_archive_packages(status.get(), M12_GAME_TK1, roots, 1, dir.file("GRAPHICS.DAT").c_str());
    EXPECT_EQ(matched("amiga20-en"), "-");
    // A named package is tried alone.
    fresh_status(0);
    m12_admit_tk1_amiga_archive_packages(status.get(), M12_GAME_TK1, roots, 1, hd.c_str());
    EXPECT_EQ(matched("amiga20-en"), hd_graphics + "GRAPHICS.DAT");
}

TEST_F(Tk1Packages, TheAmiga36PackageTakesTheDungeonOfTheChosenLanguage) {
    // The package lies in a sub-folder "tk1" of the root, so the search has to look there as well.
    const std::string zip = dir.file("tk1/Tarkaneth_Amiga_36.zip");
    ASSERT_TRUE(gktest::run_program({"mkdir", "-p", dir.file("tk1")}).exit_code == 0);
    const std::string inside = zip + "::Tarkaneth Amiga 3.6.adf::";
    // In the second row DUNGEONG.DAT holds the default dungeon's bytes: a known file, but not the
    // German one. Nothing is admitted, although a valid DUNGEON.DAT lies beside it, so a chosen
    // language never falls back to the default.
    const struct {
        const char *name;
        int language;
        std::string german;
        std::string dungeon;  // "" when nothing is admitted
    } cases[] = {
        {"german", 2, dungeon36_de, inside + "DUNGEONG.DAT"},
        {"german dungeon of other content", 2, dungeon36, ""},
        {"default", 0, dungeon36_de, inside + "DUNGEON.DAT"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(gktest::write_file(zip, amiga_package("", "Tarkaneth Amiga 3.6.adf",
                                                          {{"GRAPHICS.DAT", amiga36},
                                                           {"VDEO.HMX", video},
                                                           {"DUNGEON.DAT", dungeon36},
                                                           {"DUNGEONG.DAT", c.german}})));
        fresh_status(c.language);
        m12_admit_tk1_amiga_archive_packages(status.get(), M12_GAME_TK1, roots, 1, nullptr);
        EXPECT_EQ(matched("amiga36-multi"), c.dungeon.empty() ? "-" : inside + "GRAPHICS.DAT");
        // The graphics path is the same for both languages; the dungeon line alone shows which
        // file was taken.
        EXPECT_EQ(required(), c.dungeon.empty() ? "" : "graphics=" + inside + "GRAPHICS.DAT\ndungeon=" + c.dungeon + "\n");
    }
}

// An STX image of the fixed layout holding an Atari ST graphics file and
// this dungeon.
std::string atari_stx(const std::string &graphics, const std::string &dungeon) {
    // Directory names on the disk have eight characters and three for the extension, padded with
    // spaces and without a dot. "DUNGEON DAT" is therefore the file the paths call DUNGEON.DAT.
    return gktest::build_stx(gktest::stx_fixed_layout({{"GRAPHICSDAT", graphics, 0}, {"DUNGEON DAT", dungeon, 0}}));
}

TEST_F(Tk1Packages, AtariStPackagesAdmitEveryOneWhoseDungeonIsKnown) {
    const std::string stx_name = "Tarkaneth (1987)(HMX)[!].stx", inner = "Tarkaneth (1987)(HMX)[!].zip";
    // The slash is part of the entry's name in the zip, so it appears unchanged between two "::"
    // in the expected path.
    const std::string v12_stx = "Floppy Disks STX/Tarkaneth for Atati ST v1.2 (English).stx";
    const std::string plain = dir.file("Tarkaneth_Atari-ST_EN.zip"), v12 = dir.file("Tarkaneth_Atari-ST_EN_Version-12.zip");
    // In the first row both packages are valid and the 1.2 package, tried later, replaces the
    // result of the other. The Amiga packages work the other way round, where the first that
    // passes is kept. The last row is refused because the PC dungeon does not go with these
    // graphics.
    const struct {
        const char *name;
        std::string plain_package, v12_package;
        std::string owner;  // "" when nothing is admitted
    } cases[] = {
        {"the later package's files stand",
         gktest::stored_zip({{inner, gktest::stored_zip({{stx_name, atari_stx(st12, st_dungeon)}})}}),
         gktest::stored_zip({{inner, gktest::stored_zip({{v12_stx, atari_stx(st12, st_dungeon)}})}}),
         v12 + "::" + inner + "::" + v12_stx + "::"},
        // The 1.2 package read directly when it has no inner zip.
        {"the 1.2 image read directly", "", gktest::stored_zip({{v12_stx, atari_stx(st12, st_dungeon)}}),
         v12 + "::" + v12_stx + "::"},
        {"the PC dungeon beside the graphics",
         gktest::stored_zip({{inner, gktest::stored_zip({{stx_name, atari_stx(st12, pc_dungeon)}})}}), "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(plain.c_str());
        ::unlink(v12.c_str());
        // An empty string means the package is absent in this row. All rows share one folder, so
        // both files are deleted first, or a package of the row before would still be found.
        if (!c.plain_package.empty()) {
            ASSERT_TRUE(gktest::write_file(plain, c.plain_package));
        }
        if (!c.v12_package.empty()) {
            ASSERT_TRUE(gktest::write_file(v12, c.v12_package));
        }
        fresh_status(0);
        m12_admit_tk1_atari_st_nested_archive(status.get(), M12_GAME_TK1, roots, 1, nullptr);
        EXPECT_EQ(matched("st12-en"), c.owner.empty() ? "-" : c.owner + "GRAPHICS.DAT");
        EXPECT_EQ(required(), c.owner.empty() ? "" : "graphics=" + c.owner + "GRAPHICS.DAT\ndungeon=" + c.owner + "DUNGEON.DAT\n");
    }
}

TEST_F(Tk1Packages, ANamedAtariStImageRunsFromItself) {
    const std::string st = dir.file("game.stx");
    ASSERT_TRUE(gktest::write_file(st, atari_stx(st12, st_dungeon)));
    // The same bytes under another extension, so the name alone decides. It has to be tried first,
    // because after the .stx is admitted the status would no longer show "-".
    ASSERT_TRUE(gktest::write_file(dir.file("game.dsk"), atari_stx(st12, st_dungeon)));
    m12_admit_explicit_tk1_atari_image(status.get(), M12_GAME_TK1, dir.file("game.dsk").c_str());
    EXPECT_EQ(matched("st12-en"), "-") << "not an Atari ST name";
    m12_admit_explicit_tk1_atari_image(status.get(), M12_GAME_TK1, st.c_str());
    EXPECT_EQ(matched("st12-en"), st + "::GRAPHICS.DAT");
    EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_TK1]), st);
    // A single line: this step records the graphics of the image and no dungeon entry.
    EXPECT_EQ(required(), "graphics=" + st + "::GRAPHICS.DAT\n");
    EXPECT_EQ(status->available_tk1, 1);
}

TEST_F(Tk1Packages, AnAmigaEditionOnADiskImageInAZipRunsFromTheImage) {
    // The zip has no name that a package table would list, so the full scan has to find the
    // edition by looking into the disk image.
    const std::string zip = dir.file("collection.zip");
    ASSERT_TRUE(gktest::write_file(
        zip, amiga_package("", "disk1.adf",
                           {{"GRAPHICS.DAT", amiga21}, {"DUNGEON.DAT", amiga_dungeon}, {"swoosh", swoosh21}})));
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), dir.path().c_str()), 1);
    EXPECT_EQ(matched("amiga21-en"), zip + "::disk1.adf::GRAPHICS.DAT");
    EXPECT_TRUE(M12_AssetStatus_GameAvailable(status.get(), "tk1"));
    char runtime[M12_ASSET_PATH_SIZE];
    ASSERT_EQ(M12_AssetStatus_PrepareTK1RuntimeVersion(status.get(), "amiga21-en", runtime, sizeof runtime), 1);
    // Only the file name inside the image is cut off. The game needs the whole disk, so the path
    // ends at the image and not at the zip.
    EXPECT_EQ(std::string(runtime), zip + "::disk1.adf");
}

TEST_F(Tk1Packages, TheRuntimeMediaOfAnEditionFollowsWhereItsGraphicsLie) {
    // Only these two loose files exist. The disc.cue row names a file that is never created, and
    // its path is still given back unchanged.
    ASSERT_TRUE(gktest::write_file(dir.file("game.st"), "an atari image"));
    ASSERT_TRUE(gktest::write_file(dir.file("GRAPHICS.DAT"), "pc graphics"));
    // An edition on a disk image loses the last "::" part, so
    // "b.zip::inner.zip::d.stx::GRAPHICS.DAT" runs from "b.zip::inner.zip::d.stx". FM Towns
    // graphics in a zip run from the zip. PC graphics keep their full path inside a zip, but when
    // loose they give their folder.
    const struct {
        const char *version;
        std::string matched;  // "" for an unmatched edition
        std::string runtime;  // "" for answer 0
    } cases[] = {
        {"amiga21-en", "a.zip::d.adf::GRAPHICS.DAT", "a.zip::d.adf"},
        {"st12-en", "b.zip::inner.zip::d.stx::GRAPHICS.DAT", "b.zip::inner.zip::d.stx"},
        {"st12-en", dir.file("game.st"), dir.file("game.st")},
        {"pc34-en", "c.zip::DATA/GRAPHICS.DAT", "c.zip::DATA/GRAPHICS.DAT"},
        {"pc34-en", dir.file("GRAPHICS.DAT"), dir.path()},
        {"fmtowns-ja", "t.zip::JDATA/GRAPHICS.DAT", "t.zip"},
        {"fmtowns-en", dir.file("disc.cue"), dir.file("disc.cue")},
        {"pc34-en", "", ""},
        {"no-such-edition", "x", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.matched);
        fresh_status(0);
        const int32_t i = M12_Catalogue_FindVersionIndex("tk1", c.version);
        // The unknown edition has a negative index, which must not reach the array. An empty path
        // leaves the edition unmatched.
        if (i >= 0 && !c.matched.empty()) {
            status->versions[M12_GAME_TK1][i].matched = 1;
            std::snprintf(status->versions[M12_GAME_TK1][i].matched_path, M12_ASSET_PATH_SIZE, "%s", c.matched.c_str());
        }
        // Starts with text in it, so the rows that answer 0 show that the call empties the buffer.
        char out[M12_ASSET_PATH_SIZE] = "stale";
        EXPECT_EQ(M12_AssetStatus_PrepareTK1RuntimeVersion(status.get(), c.version, out, sizeof out),
                  c.runtime.empty() ? 0 : 1);
        EXPECT_EQ(std::string(out), c.runtime);
    }
}

// The two FM Towns graphics answer 0 and 1, so "not FM Towns" has to be -1 and a caller must not
// treat 0 as failure. The third digest is that of the PC 3.4 graphics, and empty or null input is
// accepted with the same -1.
TEST(Tk1PackageRules, TheTownsLanguageOfAGraphicsDigest) {
    EXPECT_EQ(m12_tk1_towns_graphics_language("c10c512f63461ebe79b5ac365115b61b"), 0);
    EXPECT_EQ(m12_tk1_towns_graphics_language("edf47d7da5de8184604d6d80477ef01f"), 1);
    EXPECT_EQ(m12_tk1_towns_graphics_language("fa6b1aa29e191418713bf2cda93d962e"), -1);
    EXPECT_EQ(m12_tk1_towns_graphics_language(""), -1);
    EXPECT_EQ(m12_tk1_towns_graphics_language(nullptr), -1);
}

}  // namespace
