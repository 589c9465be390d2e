/*
 * Runs title E's media code in this process over small trees, sheets, zips and packages built in
 * temporary directories. SetUp installs a catalogue whose digests are computed from the same
 * strings that tree and region_file return, so a file is known when a helper wrote it unchanged. A
 * test builds its input with write_tree, write_disc or an archive tool, calls a scan or a single
 * admission function, and reads the outcome through matched and version. The fixture's status is
 * reused between calls within a test, so later scans also have to clear what earlier ones found.
 * Tests that build a disc image are skipped when no ISO tool is present.
 */
#include "shared/media/admission/zorva_media_m12.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "support/cd_image_fixture.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zip_builder.h"

namespace {

using gktest::md5_of;
using Files = std::vector<std::pair<std::string, std::string>>;

// Title E's files, made up here and named by a test catalogue: the game
// tree's TK.BIN and LEV01.DGN and the four region files of the English and
// Japanese discs.
class ZorvaMedia : public ::testing::Test {
protected:
    // The contents are arbitrary. TK.BIN is given a digest in SetUp, while LEV01.DGN gets none
    // there and counts in these tests by being present or absent.
    const std::string tk = "the game's TK.BIN", lev = "level one";
    // The position in this array is the file index used throughout, and the keys array in SetUp
    // has to keep the same order.
    const char *const names[4] = {"RLOWFIX.BIN", "TITLE.BIN", "MENU.BPK", "FONT256.S2D"};

    // Region and name together make each content, and so each digest, distinct: region_file("en",
    // 2) is "en MENU.BPK".
    std::string region_file(const char *region, int f) const { return std::string(region) + " " + names[f]; }
    // Builds nine digest statements, one for TK.BIN and four for each of the two regions, and
    // installs them before each test.
    void SetUp() override {
        std::string text = "digest zorva-tk-bin " + md5_of(tk) + "\n";
        const char *const keys[4] = {"rlowfix", "title", "menu", "font"};
        for (const char *region : {"jp", "en"}) {
            for (int f = 0; f < 4; ++f) {
                text += std::string("digest zorva-") + region + "-" + keys[f] + " " + md5_of(region_file(region, f)) + "\n";
            }
        }
        std::string error;
        ASSERT_TRUE(catalogue.install(text, &error)) << error;
    }
    // The game tree with the region's files (those of `files`, by index).
    Files tree(const char *region, std::vector<int> files) const {
        // TK.BIN is at index 0, LEV01.DGN at 1 and the first requested region file at 2. Tests
        // below index the result by these positions.
        Files out = {{"TK.BIN", tk}, {"LEV01.DGN", lev}};
        for (int f : files) out.push_back({names[f], region_file(region, f)});
        return out;
    }
    // An empty list just creates the folder. A failed ASSERT here leaves only this helper; the
    // calling test is marked failed but goes on.
    static void write_tree(const std::string &folder, const Files &files) {
        ASSERT_EQ(gktest::run_program({"mkdir", "-p", folder}).exit_code, 0);
        for (const auto &f : files) ASSERT_TRUE(gktest::write_file(folder + "/" + f.first, f.second));
    }
    // A disc image of the files and a sheet naming it.
    void write_disc(const std::string &folder, const std::string &sheet, const Files &files) {
        // A scratch folder of its own for make_iso keeps its working files out of the folder that
        // will be scanned.
        gktest::TempDir work;
        ASSERT_EQ(gktest::run_program({"mkdir", "-p", folder}).exit_code, 0);
        ASSERT_TRUE(cdfix::make_iso(work.path(), files, folder + "/disc.iso"));
        // The sheet names the image without a folder, so the two must lie side by side. MODE1/2048
        // fits a plain ISO image, whose sectors hold 2048 bytes of data and nothing else.
        ASSERT_TRUE(gktest::write_file(folder + "/" + sheet, "FILE \"disc.iso\" BINARY\n  TRACK 01 MODE1/2048\n"));
    }
    // The index is used as it comes, so id has to name a version the catalogue holds.
    const M12AssetVersionStatus &version(const char *id) const {
        return status->versions[M12_GAME_ZORVA][M12_Catalogue_FindVersionIndex("zorva", id)];
    }
    // The "-" lets one comparison tell an unmatched version from a matched one with any path, even
    // an empty one.
    std::string matched(const char *id) const { return version(id).matched ? version(id).matched_path : "-"; }

    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
    std::unique_ptr<M12AssetStatus> status = std::make_unique<M12AssetStatus>();
};

// RLOWFIX.BIN needs two more region files of its own region beside it. A missing fourth file does
// no harm, but one that is present with other content or from the other region rules the tree out.
TEST_F(ZorvaMedia, AnExtractedTreeNeedsTwoAgreeingRegionFiles) {
    std::string wrong_font = "not the font";
    const struct {
        const char *name;
        Files files;
        int index;  // -1 when not recognised
    } cases[] = {
        {"RLOWFIX.BIN and one other", tree("en", {0, 1}), -1},
        {"RLOWFIX.BIN and two others", tree("en", {0, 1, 2}), 5},
        {"all four, Japanese", tree("jp", {0, 1, 2, 3}), 0},
        {"a third of other content", [&] {
             // These three files alone are accepted as index 5 in the second case, so the added
             // FONT256.S2D is what turns the answer to -1.
             Files f = tree("en", {0, 1, 2});
             f.push_back({"FONT256.S2D", wrong_font});
             return f;
         }(),
         -1},
        {"a region file of the other region", [&] {
             // The Japanese MENU.BPK has a digest the catalogue knows, so this case shows that
             // being known is not enough: the regions must agree.
             Files f = tree("en", {0, 1});
             f.push_back({"MENU.BPK", region_file("jp", 2)});
             return f;
         }(),
         -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::TempDir folder;
        write_tree(folder.path(), c.files);
        // No case expects 7, so the check on index also proves that the function writes -1 when it
        // recognises nothing.
        int index = 7;
        char path[M12_ASSET_PATH_SIZE], md5[33];
        EXPECT_EQ(m12_zorva_resolve_extracted_profile(folder.path().c_str(), &index, path, md5), c.index >= 0 ? 1 : 0);
        EXPECT_EQ(index, c.index);
        if (c.index >= 0) {
            EXPECT_EQ(std::string(path), folder.file("RLOWFIX.BIN"));
            // Entry 2 is RLOWFIX.BIN in the recognised cases, so the digest reported for a tree is
            // that of this one file.
            EXPECT_EQ(std::string(md5), md5_of(c.files[2].second));
        }
    }
}

TEST_F(ZorvaMedia, ASheetOfTheEnglishDiscGivenDirectlyIsLaunchedFromTheSheet) {
    if (!cdfix::have_iso_tool()) GTEST_SKIP() << "no ISO 9660 tool";
    write_disc(dir.path(), "english.cue", tree("en", {0, 1, 2}));
    const std::string sheet = dir.file("english.cue");
    std::string sheet_bytes;
    ASSERT_TRUE(gktest::read_file(sheet, &sheet_bytes));
    // Both entry points must give the same result. The second pass runs over the status the first
    // one filled.
    for (const bool alone : {false, true}) {
        SCOPED_TRACE(alone ? "title E alone" : "full scan");
        if (alone) {
            M12_AssetStatus_ScanGame(status.get(), sheet.c_str(), "zorva");
        } else {
            ASSERT_EQ(M12_AssetStatus_Scan(status.get(), sheet.c_str()), 1);
        }
        EXPECT_EQ(matched("zorva-saturn-en-cue"), sheet);
        // The digest belongs to the sheet's bytes, while the edition was found from the disc
        // behind it.
        EXPECT_EQ(std::string(version("zorva-saturn-en-cue").md5), md5_of(sheet_bytes));
        EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_ZORVA]), sheet);
        EXPECT_TRUE(M12_AssetStatus_GameAvailable(status.get(), "zorva"));
        EXPECT_FALSE(M12_AssetStatus_GameAvailable(status.get(), "tk1"));
        EXPECT_EQ(status->progress.complete, 1);
    }
}

TEST_F(ZorvaMedia, ASheetOfTheDiscThatFailsItsRegionChecksOffersNoTitle) {
    if (!cdfix::have_iso_tool()) GTEST_SKIP() << "no ISO 9660 tool";
    write_disc(dir.path(), "disc.cue", tree("en", {0}));  // one region file only
    const std::string sheet = dir.file("disc.cue");
    // The game tree alone is enough for this function, so the sheet does lead to a title E disc
    // and what fails afterwards is the region check. The scan still returns 1 and finishes its
    // progress although it offers no title.
    ASSERT_EQ(m12_zorva_cue_has_game_tree(sheet.c_str()), 1);
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), sheet.c_str()), 1);
    EXPECT_EQ(std::string(status->data_dir), sheet);
    EXPECT_EQ(status->progress.complete, 1);
    for (const char *game : {"tk1", "rqz", "tk2", "zorva", "veskar"}) {
        EXPECT_FALSE(M12_AssetStatus_GameAvailable(status.get(), game)) << game;
    }
    // Title E alone refuses any existing sheet it cannot use.
    ASSERT_TRUE(gktest::write_file(dir.file("other.cue"), "REM not a disc\n"));
    M12_AssetStatus_ScanGame(status.get(), dir.file("other.cue").c_str(), "zorva");
    EXPECT_EQ(std::string(status->data_dir), dir.file("other.cue"));
    EXPECT_FALSE(M12_AssetStatus_GameAvailable(status.get(), "zorva"));
}

// A zip holding the sheet and its disc, given directly, is known by the
// disc inside and launched from the zip; one whose disc fails the region
// checks, whose sheet names no data track, or that holds no disc at all is
// not.
TEST_F(ZorvaMedia, AZipOfTheSheetAndItsDiscGivenDirectly) {
    if (!cdfix::have_iso_tool()) GTEST_SKIP() << "no ISO 9660 tool";
    const std::string sheet = "FILE \"disc.iso\" BINARY\n  TRACK 01 MODE1/2048\n";
    // The audio-first case holds the same files as the english one and differs only in the track
    // type. A null sheet means a zip without any disc, and its region_files are then not used.
    const struct {
        const char *name;
        std::vector<int> region_files;
        const char *sheet;
        bool known;
    } cases[] = {
        {"english", {0, 1, 2}, sheet.c_str(), true},
        {"one-region-file", {0}, sheet.c_str(), false},
        {"audio-first", {0, 1, 2}, "FILE \"disc.iso\" BINARY\n  TRACK 01 AUDIO\n", false},
        {"no-disc", {}, nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::TempDir work, out;
        std::vector<gktest::ZipMember> members;
        if (c.sheet) {
            const std::string iso = out.file("disc.iso");
            ASSERT_TRUE(cdfix::make_iso(work.path(), tree("en", c.region_files), iso));
            std::string bytes;
            ASSERT_TRUE(gktest::read_file(iso, &bytes));
            // Both members lie at the top of the zip, the image under the name the sheet gives it.
            members = {{"disc.cue", std::string(c.sheet)}, {"disc.iso", bytes}};
        } else {
            members = {{"readme.txt", "nothing here"}};
        }
        const std::string zip = out.file(std::string(c.name) + ".zip");
        ASSERT_TRUE(gktest::write_file(zip, gktest::stored_zip(members)));
        // status is shared by all cases, so this part is initialised again before each request.
        GlimmerakVeskarMedia_Init(&status->veskar_media);
        EXPECT_EQ(m12_scan_direct_zorva_request(status.get(), zip.c_str(), nullptr), c.known ? 1 : 0);
        if (c.known) {
            // For a zip the path is the archive itself, with no "::" and member name as the 7z
            // package has.
            EXPECT_EQ(matched("zorva-saturn-en-cue"), zip);
            EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_ZORVA]), zip);
        }
    }
}

// The three folders hold the same acceptable Japanese tree, so only the folder's name decides.
// SATURN-JA shows that letter case is ignored and that "ja" is accepted as well as "jp".
TEST_F(ZorvaMedia, OnlyTheRegionFoldersOfTheExtrasAreExaminedDirectly) {
    for (const char *name : {"saturn-jp", "SATURN-JA", "saturn-us"}) {
        SCOPED_TRACE(name);
        gktest::TempDir root;
        const std::string folder = root.file(std::string("zorva-extras/") + name);
        write_tree(folder, tree("jp", {0, 1, 3}));
        GlimmerakVeskarMedia_Init(&status->veskar_media);
        const int found = m12_scan_direct_zorva_request(status.get(), folder.c_str(), nullptr);
        EXPECT_EQ(found, std::string(name) == "saturn-us" ? 0 : 1);
        if (found) {
            // The matched path names RLOWFIX.BIN, but the game's data directory is the folder that
            // holds it.
            EXPECT_EQ(matched("zorva-saturn-jp"), folder + "/RLOWFIX.BIN");
            EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_ZORVA]), folder);
            EXPECT_EQ(std::string(status->data_dir), folder);
        }
    }
}

TEST_F(ZorvaMedia, TwoSheetsOfOneDiscMatchNothing) {
    if (!cdfix::have_iso_tool()) GTEST_SKIP() << "no ISO 9660 tool";
    const std::string zorva = dir.file("zorva");
    write_disc(zorva, "a.cue", tree("en", {0, 1, 2}));
    // The second sheet names the same image and has no TRACK line, yet its presence is enough to
    // make the choice ambiguous.
    ASSERT_TRUE(gktest::write_file(zorva + "/b.cue", "FILE \"disc.iso\" BINARY\n"));
    char path[M12_ASSET_PATH_SIZE], md5[33];
    int index = 0;
    EXPECT_EQ(m12_zorva_unique_cue_source_in_directory(zorva.c_str(), path, md5, &index), 0);
    // path was not initialised, so this also checks that the function leaves an empty string when
    // it finds no single source.
    EXPECT_EQ(std::string(path), "");
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), zorva.c_str()), 1);
    EXPECT_EQ(matched("zorva-saturn-en-cue"), "-");
    EXPECT_FALSE(M12_AssetStatus_GameAvailable(status.get(), "zorva"));
    // One sheet left: the collection's sheet is matched.
    ASSERT_EQ(::unlink((zorva + "/b.cue").c_str()), 0);
    // This scan starts from the parent directory, unlike the one above, so the sheet has to be
    // found in the collection's "zorva" folder.
    M12_AssetStatus_ScanGame(status.get(), dir.path().c_str(), "zorva");
    EXPECT_EQ(matched("zorva-saturn-en-cue"), zorva + "/a.cue");
    EXPECT_TRUE(M12_AssetStatus_GameAvailable(status.get(), "zorva"));
}

TEST_F(ZorvaMedia, ACollectionsExtractedTreeIsMatchedAndRunsFromItsFolder) {
    // TITLE.BIN is left out here: RLOWFIX.BIN with MENU.BPK and FONT256.S2D is as good as the set
    // with TITLE.BIN used above.
    write_tree(dir.file("zorva"), tree("en", {0, 2, 3}));
    write_tree(dir.file("tk1"), {{"README.TXT", "another title's folder"}});
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), dir.path().c_str()), 1);
    EXPECT_EQ(matched("zorva-saturn-en-extracted"), dir.file("zorva") + "/RLOWFIX.BIN");
    EXPECT_EQ(std::string(version("zorva-saturn-en-extracted").md5), md5_of(region_file("en", 0)));
    EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_ZORVA]), dir.file("zorva"));
    EXPECT_TRUE(M12_AssetStatus_GameAvailable(status.get(), "zorva"));
    // A tree whose region files disagree is no edition.
    ASSERT_TRUE(gktest::write_file(dir.file("zorva/MENU.BPK"), region_file("jp", 2)));
    // The scan runs on the same status, so the match made a moment ago has to disappear as well as
    // not be made again.
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), dir.path().c_str()), 1);
    EXPECT_EQ(matched("zorva-saturn-en-extracted"), "-");
    EXPECT_FALSE(M12_AssetStatus_GameAvailable(status.get(), "zorva"));
}

// The fan translations' 7z package: its English image holding the game
// tree gives the English fan translation under the catalogue's digest (the
// image itself is not hashed) and title E runs from the package; an image
// without the tree gives nothing, and so does one that unpacks to more than
// the 7z reader takes (its padding of zeros packs to a few kilobytes).
TEST_F(ZorvaMedia, TheFanTranslationPackageIsRecognisedByItsEnglishImage) {
    if (!cdfix::have_iso_tool() || !cdfix::have("7zz")) GTEST_SKIP() << "no ISO 9660 tool or 7zz";
    const std::string package = "Tarkaneth Zorva for Sega Saturn Japanese, English and French.7z";
    const std::string image = "Tarkaneth Zorva (English).iso";
    const struct {
        const char *name;
        Files files;
        bool matched;
        bool past_limits;  // the image padded with zeros to 33 MiB
    } cases[] = {
        {"the game tree", tree("en", {}), true, false},
        {"no LEV01.DGN", {{"TK.BIN", tk}}, false, false},
        {"the game tree in an image above 32 MiB", tree("en", {}), false, true},
    };
    const M12AssetVersion *row =
        M12_Catalogue_GetVersion("zorva", M12_Catalogue_FindVersionIndex("zorva", "zorva-saturn-en-fan-v2"));
    ASSERT_NE(row, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::TempDir root, work;
        // The image is built in work and only the package goes to root, so a match in root can
        // come from nowhere but the package.
        ASSERT_TRUE(cdfix::make_iso(work.path(), c.files, work.file(image)));
        if (c.past_limits) {
            // Extends the image with zeros to 33 × 1,048,576 = 34,603,008 bytes. Its files are
            // those of the first case, so size alone makes the difference.
            ASSERT_TRUE(cdfix::sh(work.path(), "truncate -s 33M '" + image + "'"));
        }
        // Run inside work with a bare file name, so that the member is stored without a folder.
        // The quotes are needed for the spaces and parentheses in both names.
        ASSERT_TRUE(cdfix::sh(work.path(), "7zz a -t7z -mx1 -mmt=1 '" + root.file(package) + "' '" + image + "'"));
        ASSERT_EQ(M12_AssetStatus_Scan(status.get(), root.path().c_str()), 1);
        EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "zorva"), c.matched ? 1 : 0);
        char roots[1][M12_ASSET_PATH_SIZE] = {};
        std::snprintf(roots[0], sizeof roots[0], "%s", root.path().c_str());
        // Calls the package admission by itself as well, with a list of one root, and expects the
        // answer the full scan gave.
        EXPECT_EQ(m12_admit_zorva_7z_directory_source(status.get(), M12_GAME_ZORVA, roots, 1), c.matched ? 1 : 0);
        if (!c.matched) {
            EXPECT_EQ(matched("zorva-saturn-en-fan-v2"), "-");
            continue;
        }
        std::string iso;
        ASSERT_TRUE(gktest::read_file(work.file(image), &iso));
        EXPECT_EQ(matched("zorva-saturn-en-fan-v2"), root.file(package) + "::" + image);
        EXPECT_EQ(std::string(version("zorva-saturn-en-fan-v2").md5), row->md5);
        // Shows that the check above means something: the reported digest comes from the catalogue
        // row and differs from the digest of the image that was packed.
        EXPECT_NE(std::string(row->md5), md5_of(iso));
        // The game's data directory is the package file, while the matched path and the required
        // file's path also name the image inside it.
        EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_ZORVA]), root.file(package));
        const M12RequiredFileStatus *data = M12_AssetStatus_GetRequiredFile(status.get(), "zorva", 0);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->found, 1);
        EXPECT_EQ(std::string(data->path), root.file(package) + "::" + image);
    }
}

// Uses no fixture and installs no test catalogue. The numbers are positions in the version table,
// so inserting or reordering versions changes them; an unknown or null id gives -1.
TEST(ZorvaMediaRules, IndexesOfVersionsRegionsAndDigests) {
    EXPECT_EQ(m12_zorva_extracted_profile_index("zorva-saturn-jp"), 0);
    EXPECT_EQ(m12_zorva_extracted_profile_index("zorva-saturn-fr-cue"), 9);
    EXPECT_EQ(m12_zorva_extracted_profile_index("zorva3"), -1);
    EXPECT_EQ(m12_zorva_extracted_profile_index(nullptr), -1);
    EXPECT_EQ(m12_zorva_cue_version_index_for_region(1), 8);
    EXPECT_EQ(m12_zorva_cue_version_index_for_region(3), -1);
    EXPECT_EQ(m12_zorva_version_index_for_md5("cf158b32f342c168fc570d36a0f1c637"), 3);
    EXPECT_EQ(m12_zorva_version_index_for_md5("2efb0e8c41f01dea3faa41328ce87f46"), 4);
    EXPECT_EQ(m12_zorva_version_index_for_md5(""), -1);
    // The extension is compared without regard to case and only at the end of the path, so
    // "a.cue.bin" is refused.
    EXPECT_EQ(m12_zorva_path_has_cue_extension("a.CuE"), 1);
    EXPECT_EQ(m12_zorva_path_has_cue_extension("a.cue.bin"), 0);
}

}  // namespace

namespace {

// A disc the player has but that cannot be read, and what is not one: the
// image cut short before the title's files, the sheet of a data-first disc
// without its track file; an intact image, the same files loose, another
// disc's image cut short (no file of the title in its table) and the sheet
// of a disc whose first track is audio are none.
TEST_F(ZorvaMedia, AnUnreadableDiscIsNamedWithWhy) {
    if (!cdfix::have_iso_tool()) GTEST_SKIP() << "no ISO 9660 tool";
    // Files large enough for the image's end to lie inside them.
    Files files = tree("en", {0, 1, 2});
    // With this content TK.BIN no longer has the digest SetUp installed, and the cut image is
    // still expected to be named. The verdict therefore cannot depend on that digest.
    files[0].second = std::string(200000, 'T');
    files[1].second = std::string(200000, 'L');
    write_disc(dir.file("whole"), "disc.cue", files);
    write_disc(dir.file("other"), "disc.cue", {{"README.TXT", std::string(200000, 'r')}});
    std::string image;
    ASSERT_TRUE(gktest::read_file(dir.file("whole/disc.iso"), &image));
    write_tree(dir.file("cut/zorva"), {});
    // The tool pads its images: kept to its first 120,000 bytes the image
    // keeps its file table and loses the files.
    ASSERT_GT(image.size(), 400000u);
    // A 200,000-byte file cannot fit into 120,000 bytes, so TK.BIN runs past the end wherever the
    // tool placed it.
    ASSERT_TRUE(gktest::write_file(dir.file("cut/zorva/disc.iso"), image.substr(0, 120000)));
    std::string other;
    ASSERT_TRUE(gktest::read_file(dir.file("other/disc.iso"), &other));
    ASSERT_TRUE(gktest::write_file(dir.file("other/disc.iso"), other.substr(0, 120000)));
    write_tree(dir.file("loose"), files);
    write_tree(dir.file("sheet"), {});
    // disc.bin is never written, here or in the audio folder. The two sheets differ only in the
    // track type, which decides whether the missing file is reported.
    ASSERT_TRUE(gktest::write_file(dir.file("sheet/disc.cue"), "FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2352\n"
                                                                 "    INDEX 01 00:00:00\n"));
    write_tree(dir.file("audio"), {});
    ASSERT_TRUE(gktest::write_file(dir.file("audio/disc.cue"), "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n"
                                                                 "    INDEX 01 00:00:00\n"));
    // An empty path means that nothing is to be reported. The cut image is tried both through its
    // collection folder and by its own path, and "gone" is a folder that was never created.
    const struct {
        std::string where, path, why;
    } cases[] = {
        {dir.file("cut"), dir.file("cut/zorva/disc.iso"), "cut short: its file TK.BIN lies past the image's end"},
        {dir.file("cut/zorva/disc.iso"), dir.file("cut/zorva/disc.iso"),
         "cut short: its file TK.BIN lies past the image's end"},
        {dir.file("sheet"), dir.file("sheet/disc.cue"), "its track file \"disc.bin\" is not beside it"},
        {dir.file("whole"), "", ""},
        {dir.file("loose"), "", ""},
        {dir.file("other"), "", ""},
        {dir.file("audio"), "", ""},
        {dir.file("gone"), "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        // Neither buffer is initialised, so the comparisons with empty strings require the
        // function to write both of them even when it returns 0.
        char path[512], why[160];
        EXPECT_EQ(m12_zorva_unreadable_disc(c.where.c_str(), path, sizeof path, why, sizeof why), c.path.empty() ? 0 : 1);
        EXPECT_EQ(std::string(path), c.path);
        EXPECT_EQ(std::string(why), c.why);
    }
}

}  // namespace
