// The synthetic title E disc through the test build's media report and the
// direct request: every form (sheet and tracks, sheet given directly, ISO
// image, zip of the sheet and tracks, 7z package, extracted folder) is
// recognised as its edition, the
// extracted folder's report ends with the menu archive's trailer facts, and
// the shipped program, without the test catalogue, finds nothing but the
// package, which is never judged by a digest.
#include "shared/media/admission/zorva_media_m12.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_status_m12.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_edition.h"

namespace {

// The disc set is written once for the suite and held in static members, so the tests share it and
// must only read it. Each test hands one of its paths to scan and judges the printed report
// through zorva_block.
class ZorvaEditionScan : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Held by pointer so that TearDownTestSuite decides when the directory object ends, rather
        // than static destruction after the last suite. It has to exist before the next lines
        // build paths from it.
        dir_ = new gktest::TempDir;
        std::string error;
        ASSERT_TRUE(gktest::write_zorva_edition(dir_->path() + "/ed", &paths_, &error)) << error;
        // Written beside the "ed" folder rather than in it. scan passes this path on, so the file
        // must be in place before the first test runs.
        catalogue_ = dir_->file("ed.catalogue");
        ASSERT_TRUE(gktest::write_file(catalogue_, gktest::synthetic_zorva_catalogue_text()));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // Runs one of the two programs on data_dir. Only the test build is given
    // GLIMMERAK_TEST_CATALOGUE, so the same folder scanned with shipped set shows what is
    // recognised without the synthetic digests.
    static gktest::RunResult scan(const std::string &data_dir, bool shipped = false,
                                  bool verbose = false) {
        std::vector<std::string> args = {"--scan-data", "--data-dir", data_dir};
        // Inserting at position 1 gives "--scan-data --verbose --data-dir <dir>". The option must
        // not come between --data-dir and its value.
        if (verbose) args.insert(args.begin() + 1, "--verbose");
        return shipped ? gktest::run_glimmerak(args)
                       : gktest::run_testbuild(args, {"GLIMMERAK_TEST_CATALOGUE=" + catalogue_});
    }
    // The title's block of the report: from its title line to the next title.
    static std::string zorva_block(const std::string &out) {
        // An absent title gives an empty block, in which each later find returns npos, so the
        // caller's expectation fails instead of reading another title's lines.
        const size_t at = out.find("Tarkaneth Zorva ");
        if (at == std::string::npos) return "";
        const size_t end = out.find("\nVeskariad", at);
        // The +1 keeps the newline that ends the block: with at = 100 and end = 180 the block is
        // 81 characters long. The trailer test compares the last line with its newline and would
        // fail without it.
        return out.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    }

    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    static std::string catalogue_;
};
gktest::TempDir *ZorvaEditionScan::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaEditionScan::paths_;
std::string ZorvaEditionScan::catalogue_;

TEST_F(ZorvaEditionScan, EveryFormIsReadyInTheTestBuildAndOnlyThePackageInTheShippedProgram) {
    // data_dir is what gets scanned and data_file is the path the report has to print. For the
    // extracted folder that is RLOWFIX.BIN, although the report line is labelled TK.BIN.
    struct Form {
        const char *what;
        std::string data_dir, data_file;
    } forms[] = {
        {"sheet and tracks", paths_.cue_dir, paths_.cue},
        {"ISO image", paths_.iso_dir, paths_.iso},
        {"zip of the sheet and tracks", paths_.zip_dir, paths_.zip},
        {"extracted folder", paths_.extracted, paths_.extracted + "/RLOWFIX.BIN"},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.what);
        const gktest::RunResult r = scan(f.data_dir);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string block = zorva_block(r.out);
        EXPECT_NE(block.find("Tarkaneth Zorva        READY"), std::string::npos) << r.out;
        // The newline after the path pins it to the end of the line, so a longer path that merely
        // begins the same way does not pass.
        EXPECT_NE(block.find("TK.BIN / Saturn data marker  FOUND  " + f.data_file + "\n"),
                  std::string::npos)
            << block;
        const gktest::RunResult shipped = scan(f.data_dir, true);
        EXPECT_NE(zorva_block(shipped.out).find("Tarkaneth Zorva        MISSING"),
                  std::string::npos)
            << shipped.out;
    }
    // When the writer made no 7z package this part does not run, and the test rests on the four
    // forms above.
    if (paths_.sevenz_written) {
        const gktest::RunResult r = scan(paths_.sevenz_dir);
        const std::string block = zorva_block(r.out);
        EXPECT_NE(block.find("READY"), std::string::npos) << r.out;
        // A file inside a package is reported as the package's path, "::" and the member's name.
        EXPECT_NE(block.find(paths_.sevenz + "::" + gktest::kZorvaIsoName), std::string::npos)
            << block;
        // The package is taken by its fixed names and the game tree inside,
        // never by a digest, so the shipped program takes it too.
        const gktest::RunResult shipped = scan(paths_.sevenz_dir, true);
        EXPECT_NE(zorva_block(shipped.out).find("Tarkaneth Zorva        READY"), std::string::npos)
            << shipped.out;
    }
}

// The expected line is computed from the surface list in zorva_menu_bpk_surfaces, so a change to
// that list needs no new numbers here. Only the wording and column widths are fixed.
TEST_F(ZorvaEditionScan, TheExtractedReportEndsWithTheTrailerTheWriterPut) {
    const gktest::RunResult r = scan(paths_.extracted);
    const std::string block = zorva_block(r.out);
    const auto &surfaces = gktest::zorva_menu_bpk_surfaces();
    unsigned prs3 = 0;
    for (const auto &s : surfaces) prs3 += s.compressed ? 1 : 0;
    // The trailer is the last surface, so its printed index is size() - 1. Three surfaces with two
    // compressed would read "entries=3 prs3=2 trailer[2]=...".
    const gktest::ZorvaBpkSurface &trailer = surfaces.back();
    char line[256];
    std::snprintf(line, sizeof line,
                  "  MENU.BPK trailer             FOUND  entries=%zu prs3=%u "
                  "trailer[%zu]=0x%08x,0x%08x  %s\n",
                  surfaces.size(), prs3, surfaces.size() - 1, trailer.word0, trailer.word1,
                  (paths_.extracted + "/MENU.BPK").c_str());
    // Without this check a block shorter than the line would make the unsigned subtraction below
    // wrap, and substr would throw instead of reporting a failure.
    ASSERT_GE(block.size(), std::strlen(line)) << block;
    EXPECT_EQ(block.substr(block.size() - std::strlen(line)), line) << block;
    EXPECT_GT(prs3, 0u);
}

TEST_F(ZorvaEditionScan, TheSheetGivenDirectlyIsTheEnglishCueEditionWithItsOwnDigest) {
    std::string text;
    ASSERT_TRUE(gktest::read_file(paths_.cue, &text));
    // Verbose is on because the md5 line is expected directly under the FOUND line. The digest is
    // that of the sheet's own text, not of the disc image it names.
    const gktest::RunResult r = scan(paths_.cue, false, true);
    const std::string block = zorva_block(r.out);
    EXPECT_NE(block.find("FOUND  " + paths_.cue + "\n    md5: " + gktest::md5_of(text)),
              std::string::npos)
        << r.out;

    // The calls below run in this process, which the environment variable given to the scanned
    // program does not reach, so the catalogue is installed here too, until the test ends.
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
    auto status = std::make_unique<M12AssetStatus>();
    ASSERT_EQ(m12_scan_direct_zorva_request(status.get(), paths_.cue.c_str(), nullptr), 1);
    // v refers into the object held by status, so its checks have to come before status is
    // replaced for the ISO image.
    const M12AssetVersionStatus &v =
        status->versions[M12_GAME_ZORVA]
                        [M12_Catalogue_FindVersionIndex("zorva", "zorva-saturn-en-cue")];
    EXPECT_EQ(v.matched, 1);
    EXPECT_STREQ(v.matched_path, paths_.cue.c_str());
    EXPECT_EQ(std::string(v.md5), gktest::md5_of(text));
    EXPECT_STREQ(status->runtime_data_dir[M12_GAME_ZORVA], paths_.cue.c_str());
    // The image and the folder name their own editions.
    status = std::make_unique<M12AssetStatus>();
    ASSERT_EQ(m12_scan_direct_zorva_request(status.get(), paths_.iso.c_str(), nullptr), 1);
    EXPECT_EQ(status
                  ->versions[M12_GAME_ZORVA]
                            [M12_Catalogue_FindVersionIndex("zorva", "zorva-saturn-en-fan-v2")]
                  .matched,
              1);
    int index = -1;
    ASSERT_EQ(
        m12_zorva_resolve_extracted_profile(paths_.extracted.c_str(), &index, nullptr, nullptr), 1);
    EXPECT_EQ(index, M12_Catalogue_FindVersionIndex("zorva", "zorva-saturn-en-extracted"));
}

}  // namespace

namespace {

// Title E's known-file table: the built-in rows, and the test catalogue's
// statements that replace a name's rows and the retail TITLE.BIN
// fingerprints for the test build alone.
TEST(ZorvaKnownFiles, TheTestCatalogueReplacesRowsByNameAndTheRetailTitleDigests) {
    // Reads the current table anew on each call, up to the entry with a null name, and keeps the
    // rows in table order. The same lambda therefore shows the built-in rows, the replaced ones
    // and the restored ones.
    auto rows_of = [](const char *name) {
        std::vector<std::string> md5s;
        for (const M12ZorvaKnownFile *f = M12_Catalogue_Digests()->zorva_known_files; f->name;
             ++f) {
            if (std::string(f->name) == name) md5s.push_back(f->md5);
        }
        return md5s;
    };
    size_t count = 0;
    for (const M12ZorvaKnownFile *f = g_zorva_known_boot_files; f->name; ++f) ++count;
    EXPECT_EQ(count, 136u);
    EXPECT_EQ(rows_of("TK.BIN"), std::vector<std::string>{"e88d60859f65f08fa622e1992b02280f"});
    EXPECT_EQ(rows_of("RLOWFIX.BIN").size(), 3u);
    // Ties two built-in tables together: the second MENU.BPK row and this region digest have to be
    // changed as a pair.
    EXPECT_EQ(rows_of("MENU.BPK")[1], M12_Catalogue_Digests()->zorva_region_md5[1][2]);
    EXPECT_EQ(rows_of("LOGOBG.DG2").size(), 3u);
    EXPECT_EQ(M12_Catalogue_Digests()->zorva_title_retail_fnv64[1], 0u);

    const std::string a(32, 'a'), b(32, 'b');
    {
        // The inner scope matters: the built-in rows are expected back once this object is
        // destroyed, which the TK.BIN check after the brace proves.
        gktest::ScopedTestCatalogue catalogue;
        std::string error;
        // A semicolon separates digests, and the new list replaces the old one: LOGOBG.DG2 goes
        // from three rows to two, while RLOWFIX.BIN, not named here, keeps its three.
        ASSERT_TRUE(catalogue.install("zorva-file LOGOBG.DG2 " + a + ";" + b +
                                          "\nzorva-file TK.BIN " + b +
                                          "\nzorva-title-retail en 00112233445566ff\n",
                                      &error))
            << error;
        EXPECT_EQ(rows_of("LOGOBG.DG2"), (std::vector<std::string>{a, b}));
        EXPECT_EQ(rows_of("TK.BIN"), std::vector<std::string>{b});
        EXPECT_EQ(rows_of("RLOWFIX.BIN").size(), 3u);
        // The sixteen hex digits are read as one 64-bit number, and "en" fills slot 1 only.
        EXPECT_EQ(M12_Catalogue_Digests()->zorva_title_retail_fnv64[1], 0x00112233445566ffull);
        EXPECT_EQ(M12_Catalogue_Digests()->zorva_title_retail_fnv64[0], 0u);
        // The synthetic disc's catalogue names its files and its title.
        ASSERT_TRUE(catalogue.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
        for (const auto &[name, bytes] : gktest::zorva_disc_files()) {
            if (name == "FLOORS.BPK" || name == "WALLS.BPK") continue;
            EXPECT_EQ(rows_of(name.c_str()), std::vector<std::string>{gktest::md5_of(bytes)})
                << name;
        }
        EXPECT_NE(M12_Catalogue_Digests()->zorva_title_retail_fnv64[1], 0u);
    }
    EXPECT_EQ(rows_of("TK.BIN"), std::vector<std::string>{"e88d60859f65f08fa622e1992b02280f"});
    // Each line breaks one rule, and reason must appear in the error. The first fingerprint marked
    // bad has 14 digits instead of 16; the second has 16 characters but ends in G.
    const struct {
        const char *line, *reason;
    } refused[] = {
        {"zorva-file FLOORS.BPK ", "no title E file"},
        {"zorva-file TK.BIN abc", "not a digest list"},
        {"zorva-title-retail fr 0011223344556677", "no retail edition"},
        {"zorva-title-retail en 00112233445566", "not a fingerprint"},
        {"zorva-title-retail en 001122334455667G", "not a fingerprint"},
    };
    for (const auto &r : refused) {
        gktest::TestCatalogue parsed;
        std::string error;
        std::string line = r.line;
        // A line ending in a space gets a well-formed digest, which leaves the file name as the
        // only thing to refuse.
        if (line.back() == ' ') line += a;
        EXPECT_FALSE(gktest::test_catalogue_parse(line + "\n", &parsed, &error)) << line;
        EXPECT_NE(error.find(r.reason), std::string::npos) << error;
    }
}

}  // namespace
