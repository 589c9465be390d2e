// Engine start on every form of the synthetic disc: the data source and its
// debug lines, the supplemental disc beside an extracted folder (a plain
// image, never an archive copy), a folder without data, and a second start
// that shuts the first down.
#include <dirent.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zip_builder.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_mechanics.h"
#include "zorva/rules/zorva_script.h"

namespace {

// Starts the engine from each form of the synthetic disc and checks the data source it settles on,
// the modules it builds and the lines it prints. The edition is written once and shared by the
// whole suite through static paths, while each test gets its own engine and catalogue. Tests that
// need altered files work on copies in their own temporary folder. Starts are repeated on one
// engine record, so they also cover the release of the earlier start.
class ZorvaEngineInit : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_zorva_edition(dir_->path(), &paths_, &error)) << error;
    }
    // The pointer is reset as well as deleted, so nothing can reach the removed folder through it
    // after the suite.
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // The catalogue has to be installed before a start, since file digests are looked up in it;
    // the shop catalogue, for one, binds only when TK.BIN's digest is known there.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
    }
    // Runs after failed starts too, so the shutdown must cope with an engine that holds no data.
    void TearDown() override { zorva_v1_shutdown(engine_.get()); }
    // The start's answer and what it printed.
    int init(const std::string &path, std::string *out) {
        // Capture covers the start alone, with the debug flag set to 1 so that the source lines
        // are printed. The text is fetched before returning, which also gives stdout back for the
        // test's own messages.
        testing::internal::CaptureStdout();
        const int rc = zorva_v1_init_with_debug(engine_.get(), path.c_str(), 1);
        *out = testing::internal::GetCapturedStdout();
        return rc;
    }
    // Copies the extracted files flat into another folder, so a test can damage or add files
    // without touching the shared edition. Names starting with a dot and entries that can't be
    // read as files are passed over. It returns void because the ASSERT macros need that.
    static void copy_extracted(const std::string &to) {
        DIR *d = opendir(paths_.extracted.c_str());
        ASSERT_NE(d, nullptr);
        while (const dirent *e = readdir(d)) {
            std::string bytes;
            if (e->d_name[0] == '.' ||
                !gktest::read_file(paths_.extracted + "/" + e->d_name, &bytes))
                continue;
            ASSERT_TRUE(gktest::write_file(to + "/" + e->d_name, bytes));
        }
        closedir(d);
    }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<ZorvaEngine> engine_ = std::make_unique<ZorvaEngine>();
};

gktest::TempDir *ZorvaEngineInit::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaEngineInit::paths_;

TEST_F(ZorvaEngineInit, EveryFormOfTheDiscStarts) {
    gktest::TempDir t;
    std::string raw;
    ASSERT_TRUE(
        gktest::read_file(paths_.cue_dir + "/" + gktest::zorva_edition_track_name(1), &raw));
    // An archive holding the bare track and no cue sheet, which must still open as a disc image.
    ASSERT_TRUE(
        gktest::write_file(t.file("only-bin.zip"), gktest::stored_zip({{"track.bin", raw}})));
    // The expected line shows how a path is resolved: given the cue's folder, the start reports
    // the cue file itself. For the bare track only the beginning of the line is fixed.
    struct Case {
        std::string path;
        int source;
        std::string line;
    } cases[] = {
        {paths_.cue, 1, "Zorva: opened disc image " + paths_.cue + " with "},
        {paths_.cue_dir, 1, "Zorva: opened disc image " + paths_.cue + " with "},
        {paths_.cue_dir + "/" + gktest::zorva_edition_track_name(1), 1,
         "Zorva: opened disc image "},
        {paths_.iso, 1, "Zorva: opened disc image " + paths_.iso + " with "},
        {paths_.zip, 1, "Zorva: opened disc image " + paths_.zip + " with "},
        {t.file("only-bin.zip"), 1, "Zorva: opened disc image " + t.file("only-bin.zip")},
        {paths_.extracted, 2, "Zorva: using extracted files from " + paths_.extracted + "\n"},
    };
    // One engine serves all the cases, so from the second on each start replaces a running one,
    // and the checks below also catch state carried over from the previous source.
    for (const Case &c : cases) {
        std::string out;
        ASSERT_EQ(init(c.path, &out), 0) << c.path << "\n" << out;
        EXPECT_EQ(engine_->data_source_kind, c.source) << c.path;
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        EXPECT_NE(out.find(c.source == 1 ? "Zorva V1 engine initialized (source: ISO)\n"
                                         : "Zorva V1 engine initialized (source: extracted)\n"),
                  std::string::npos)
            << out;
        EXPECT_EQ(engine_->initialised, 1);
        ASSERT_NE(engine_->mechanics, nullptr);
        // No level is loaded by a start, and -1 marks that here as in the sound and script
        // receipts below.
        EXPECT_EQ(engine_->mechanics->level, -1);
        EXPECT_EQ(engine_->champion_pool.roster_count, 20) << c.path;
        EXPECT_EQ(engine_->cg_font.glyph_count, 242u) << c.path;
        EXPECT_EQ(engine_->creatures.type_count, 30) << c.path;
        EXPECT_EQ(engine_->audio_enabled, 1);
        EXPECT_EQ(engine_->panel_ready, 1) << c.path;
        EXPECT_EQ(engine_->hud_ready, 1) << c.path;
        EXPECT_EQ(engine_->hud_layout_count, 80);
        EXPECT_EQ(engine_->shops.catalogue_bound, 1) << c.path;
        ASSERT_NE(engine_->sound, nullptr);
        ASSERT_NE(engine_->script_vm, nullptr);
        EXPECT_EQ(engine_->script_vm->initialised, 1);
        // The script machine carries a pointer back to its engine, so the engine record must stay
        // at one address while it runs.
        EXPECT_EQ(engine_->script_vm->user, engine_.get());
        EXPECT_EQ(engine_->hud_rect_count, 40);
        EXPECT_NE(
            out.find(
                "Zorva font: FONT256.S2D CG source retained (242 tiles); text consumer gated\n"),
            std::string::npos)
            << out;
        // What the start keeps beside the modules it built.
        EXPECT_EQ(engine_->cg_source_words.valid, 1u) << c.path;
        EXPECT_EQ(engine_->cg_source_words.attribute_count, 242u);
        ASSERT_NE(engine_->automap, nullptr);
        EXPECT_EQ(engine_->automap->visible, 0);
        EXPECT_EQ(engine_->sound_receipt.level, -1);
        EXPECT_EQ(engine_->sound_receipt.blocked, 1) << "no level yet";
        EXPECT_EQ(engine_->script_receipt.level, -1);
    }
    // The 7z form is tried only when the edition could write one; otherwise the test passes
    // without it.
    if (paths_.sevenz_written) {
        std::string out;
        EXPECT_EQ(init(paths_.sevenz, &out), 0) << out;
        EXPECT_EQ(engine_->data_source_kind, 1);
    }
}

TEST_F(ZorvaEngineInit, ExtractedFolderTakesOnlyAPlainDiscBesideIt) {
    gktest::TempDir t;
    copy_extracted(t.path());
    std::string zip;
    ASSERT_TRUE(gktest::read_file(paths_.zip, &zip));
    ASSERT_TRUE(gktest::write_file(t.file("copy.zip"), zip));
    // The archive is the matching disc, found but no image to open: the
    // engine runs on the extracted files alone and says nothing of a disc.
    std::string out;
    ASSERT_EQ(init(t.path(), &out), 0) << out;
    EXPECT_EQ(engine_->supplemental_open, 0);
    EXPECT_EQ(out.find("supplemental"), std::string::npos) << out;
    // Without a known RLOWFIX.BIN no disc is looked for at all.
    std::string rlowfix;
    ASSERT_TRUE(gktest::read_file(t.file("RLOWFIX.BIN"), &rlowfix));
    // One added byte changes the file's digest, so the catalogue no longer knows it, although the
    // zip is still in the folder.
    ASSERT_TRUE(gktest::write_file(t.file("RLOWFIX.BIN"), rlowfix + "x"));
    ASSERT_EQ(init(t.path(), &out), 0) << out;
    EXPECT_NE(
        out.find("Zorva: no verified supplemental ISO matches the extracted localized resources\n"),
        std::string::npos)
        << out;
    // The known bytes go back before the plain image is added, because the search for a disc
    // depends on them.
    ASSERT_TRUE(gktest::write_file(t.file("RLOWFIX.BIN"), rlowfix));

    std::string iso;
    ASSERT_TRUE(gktest::read_file(paths_.iso, &iso));
    ASSERT_TRUE(gktest::write_file(t.file("disc.iso"), iso));
    ASSERT_EQ(init(t.path(), &out), 0) << out;
    // The extracted files remain the main source (2); the image beside them is opened in addition
    // and does not turn the source into 1.
    EXPECT_EQ(engine_->data_source_kind, 2);
    EXPECT_EQ(engine_->supplemental_open, 1);
    EXPECT_NE(out.find("Zorva: supplemental retail ISO " + t.file("disc.iso") + " with "),
              std::string::npos)
        << out;
}

TEST_F(ZorvaEngineInit, FolderWithoutDataAndASecondStart) {
    gktest::TempDir empty;
    std::string out;
    EXPECT_EQ(init(empty.path(), &out), -1);
    // Compared whole, not searched, so a failed start must print this line and nothing else.
    EXPECT_EQ(out, "Zorva: no game data found in " + empty.path() + "\n");
    EXPECT_EQ(engine_->initialised, 0);
    EXPECT_EQ(engine_->data_source_kind, 0);
    EXPECT_EQ(engine_->mechanics, nullptr);
    // Where it looked and the debug flag stay.
    EXPECT_EQ(std::string(engine_->data_root), empty.path());
    EXPECT_EQ(engine_->debug, 1);
    EXPECT_EQ(zorva_v1_init(nullptr, empty.path().c_str()), -1);
    EXPECT_EQ(zorva_v1_init(engine_.get(), nullptr), -1);

    // The first start's disc and mechanics are released by the second (the
    // leak checker sees anything left).
    ASSERT_EQ(zorva_v1_init(engine_.get(), paths_.iso.c_str()), 0);
    ASSERT_EQ(zorva_v1_init(engine_.get(), paths_.cue.c_str()), 0);
    EXPECT_EQ(engine_->data_source_kind, 1);
    // A failed start also ends the one before it: the engine is left uninitialised with the
    // earlier disc closed, not running on the old data.
    EXPECT_EQ(zorva_v1_init(engine_.get(), empty.path().c_str()), -1);
    EXPECT_EQ(engine_->initialised, 0);
    EXPECT_EQ(engine_->disc.file, nullptr);
}

TEST_F(ZorvaEngineInit, ShopCatalogueNeedsTheVerifiedTkBin) {
    ASSERT_EQ(zorva_v1_init(engine_.get(), paths_.iso.c_str()), 0);
    ASSERT_EQ(engine_->shops.catalogue_bound, 1);
    // The same engine over a catalogue that knows another TK.BIN digest.
    std::string text = gktest::synthetic_zorva_catalogue_text();
    std::string tk;
    ASSERT_TRUE(gktest::read_file(paths_.extracted + "/TK.BIN", &tk));
    const std::string md5 = gktest::md5_of(tk);
    // Every occurrence of the digest is overwritten with 32 other hex digits, as long as an MD5 in
    // text, so the rest of the catalogue keeps its layout. The search resumes at the replaced
    // spot, which no longer matches, and so moves on.
    for (size_t at = text.find(md5); at != std::string::npos; at = text.find(md5, at))
        text.replace(at, 32, std::string(32, '0'));
    std::string error;
    ASSERT_TRUE(catalogue_.install(text, &error)) << error;
    // Called directly on the running engine, without a new start: a catalogue bound earlier must
    // be dropped and its count return to 0 when the digest no longer matches.
    zorva_v1_load_shop_catalog(engine_.get());
    EXPECT_EQ(engine_->shops.catalogue_bound, 0);
    EXPECT_EQ(engine_->shops.catalogue_count, 0);
    zorva_v1_load_shop_catalog(nullptr);
}

}  // namespace
