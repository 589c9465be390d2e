/*
 * Drives the M12 asset scan over made-up files whose MD5 digests a test catalogue declares, and
 * checks which edition counts as matched, whether the game is available and which required-file
 * rows are reported. The fixture installs the catalogue and writes a graphics file and a dungeon,
 * but no swoosh, so a test that wants the complete edition adds it. One status is scanned several
 * times within a test, so a later scan also has to replace what an earlier one left. The last test
 * needs neither catalogue nor fixture, as it sets the paths by hand.
 */
#include "shared/media/admission/tk1_selection_m12.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shared/media/asset_md5.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"

namespace {

// The buffer takes 32 hex digits and the terminator, hence 33.
std::string md5_of(const std::string &bytes) {
    char hex[33] = "";
    asset_memory_md5_hex(bytes.data(), bytes.size(), hex);
    return hex;
}

// A PC 3.4 multilanguage graphics file, its dungeon and its swoosh, made up
// here and named by a test catalogue.
class Tk1Selection : public ::testing::Test {
protected:
    const std::string graphics = "multilanguage graphics", dungeon = "multilanguage dungeon", swoosh = "the multilanguage start-up swoosh";

    void SetUp() override {
        // The dungeon's digest is entered twice, as a required file and under a digest name of its
        // own. The swoosh has only a digest name, and the edition line carries the graphics digest
        // alone.
        const std::string text = "edition tk1 pc34-multi " + md5_of(graphics) + "\n" + "required tk1 dungeon " +
                                 md5_of(dungeon) + "\n" + "digest tk1-pc34-dungeon " + md5_of(dungeon) + "\n" + "digest tk1-pc34-multi-swoosh " + md5_of(swoosh) + "\n";
        std::string error;
        ASSERT_TRUE(catalogue.install(text, &error)) << error;
        ASSERT_TRUE(gktest::write_file(dir.file("GRAPHICS.DAT"), graphics));
        ASSERT_TRUE(gktest::write_file(dir.file("DUNGEON.DAT"), dungeon));
    }
    // key:label:found:path lines of title A's required files.
    std::string required() const {
        std::string text;
        // Rows are joined in the order the status lists them, so comparing the whole text checks
        // order and count as well as content.
        for (uint64_t i = 0; i < M12_AssetStatus_GetRequiredFileCount(status.get(), "tk1"); ++i) {
            const M12RequiredFileStatus *r = M12_AssetStatus_GetRequiredFile(status.get(), "tk1", i);
            text += std::string(r->key) + ":" + r->label + ":" + std::to_string(r->found) + ":" +
                    (r->path[0] ? r->path : r->detail_path) + "\n";
        }
        return text;
    }
    bool multi_matched() const {
        const int32_t i = M12_Catalogue_FindVersionIndex("tk1", "pc34-multi");
        return M12_AssetStatus_GetVersion(status.get(), "tk1", i)->matched != 0;
    }

    // Members are destroyed in reverse order, so the catalogue outlives both the status and the
    // folder.
    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
    std::unique_ptr<M12AssetStatus> status = std::make_unique<M12AssetStatus>();
};

TEST_F(Tk1Selection, ANamedMultilanguageGraphicsWithoutItsSwooshIsReportedButNotPlayable) {
    const std::string g = dir.file("GRAPHICS.DAT"), d = dir.file("DUNGEON.DAT");
    // The scan answers 1 although the game is not available: its result alone does not mean
    // playable.
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), g.c_str()), 1);
    EXPECT_FALSE(M12_AssetStatus_GameAvailable(status.get(), "tk1"));
    EXPECT_FALSE(multi_matched()) << "a graphics file without its companion is no edition";
    // The dungeon beside the named file is found too. The missing companion has found 0 and shows
    // the path of the graphics file that lacks it.
    EXPECT_EQ(required(), "graphics:GRAPHICS.DAT:1:" + g + "\n" + "dungeon:DUNGEON.DAT:1:" + d + "\n" +
                              "startup-companion:SWOOSH:0:" + g + "\n");
    EXPECT_EQ(status->has_original_file_candidate, 1);

    // The folder scanned: the owner publication finds no start-up media, so
    // the dungeon does not count and nothing extra is reported.
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), dir.path().c_str()), 1);
    EXPECT_FALSE(M12_AssetStatus_GameAvailable(status.get(), "tk1"));
    EXPECT_EQ(required().find("startup-companion"), std::string::npos) << required();

    // The same files with the swoosh, in a folder of their own (a folder
    // the scan has seen keeps its listing while it looks unchanged).
    gktest::TempDir whole;
    const std::string g2 = whole.file("GRAPHICS.DAT"), d2 = whole.file("DUNGEON.DAT");
    ASSERT_TRUE(gktest::write_file(g2, graphics) && gktest::write_file(d2, dungeon) &&
                gktest::write_file(whole.file("SWOOSH"), swoosh));
    // Naming the graphics file and naming its folder must give the same answer. The companion row
    // has to be gone as well, since exactly two rows are expected.
    for (const std::string &named : {g2, whole.path()}) {
        SCOPED_TRACE(named);
        ASSERT_EQ(M12_AssetStatus_Scan(status.get(), named.c_str()), 1);
        EXPECT_TRUE(M12_AssetStatus_GameAvailable(status.get(), "tk1"));
        EXPECT_TRUE(multi_matched());
        EXPECT_EQ(required(), "graphics:GRAPHICS.DAT:1:" + g2 + "\n" + "dungeon:DUNGEON.DAT:1:" + d2 + "\n");
    }
}

TEST_F(Tk1Selection, TheDungeonLanguageNamesAndChoosesTheOwnersDungeon) {
    // With the swoosh present the set is complete, so the dungeon language is what keeps the game
    // unavailable.
    ASSERT_TRUE(gktest::write_file(dir.file("SWOOSH"), swoosh));
    M12ScanOptions options{};
    options.tk1_dungeon_language = 2;  // German: no German dungeon is known here
    M12_AssetStatus_ScanGameWithOptions(status.get(), dir.path().c_str(), "tk1", &options);
    EXPECT_FALSE(M12_AssetStatus_GameAvailable(status.get(), "tk1"));
    // The text searched for stops after found 0, which leaves the reported path unchecked.
    EXPECT_NE(required().find("dungeon:DUNGEONG.DAT:0:"), std::string::npos) << required();
}

TEST_F(Tk1Selection, ANamedArchiveKeepsOnlyTheEditionsInsideIt) {
    ASSERT_TRUE(gktest::write_file(dir.file("SWOOSH"), swoosh));
    // A zip beside the loose edition holding nothing of title A.
    gktest::RunResult zip = gktest::run_program(
        {"sh", "-c", "cd '" + dir.path() + "' && echo other > other.txt && zip -q -0 other.zip other.txt"});
    // The commands are chained, so a failed cd or a machine without the zip program ends the test
    // here.
    ASSERT_EQ(zip.exit_code, 0) << zip.err;
    // The folder is scanned first to obtain a match. Without it the check after the zip scan would
    // hold even if nothing had been cleared.
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), dir.path().c_str()), 1);
    ASSERT_TRUE(multi_matched());
    M12_AssetStatus_ScanGame(status.get(), dir.file("other.zip").c_str(), "tk1");
    EXPECT_FALSE(multi_matched()) << "the loose edition lies outside the named zip";
    EXPECT_FALSE(M12_AssetStatus_GameAvailable(status.get(), "tk1"));
}

TEST(Tk1SelectionRules, TheGameDataRootIsKeptForAFolderDirectlyInside) {
    gktest::TempDir dir;
    const std::string inner = dir.file("tk1");
    ASSERT_EQ(gktest::run_program({"mkdir", "-p", inner + "/DATA"}).exit_code, 0);
    auto status = std::make_unique<M12AssetStatus>();
    const struct {
        std::string runtime;
        std::string expected;
    } cases[] = {
        {inner, dir.path()},                          // directly inside: lifted
        {inner + "/DATA", inner + "/DATA"},           // deeper: kept
        {inner + "/x.zip::DATA", inner + "/x.zip::DATA"},  // virtual: kept
        {dir.file("missing"), dir.file("missing")},   // not a folder: kept
    };
    for (const auto &c : cases) {
        // Both paths are written anew for each case, so no case starts from the result of the one
        // before. The missing folder would also lie directly inside, which shows that the place
        // alone is not enough to be lifted.
        std::snprintf(status->data_dir, sizeof status->data_dir, "%s", dir.path().c_str());
        std::snprintf(status->runtime_data_dir[M12_GAME_TK1], M12_ASSET_PATH_SIZE, "%s", c.runtime.c_str());
        m12_preserve_tk1_game_data_root(status.get(), M12_GAME_TK1);
        EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_TK1]), c.expected) << c.runtime;
    }
}

}  // namespace
