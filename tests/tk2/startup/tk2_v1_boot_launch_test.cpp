// Title C's launch over the synthetic edition as the player keeps it: the
// launch's result for each kind of data folder, what entering the game
// checks, the engine constants read from the dungeon header, the save
// folder and the profile's diagnostic report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/tk2_boot_media.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/startup/tk2_v1_boot_discovery.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

using gktest::tk2_edition_files;

// Cleanup runs first because it needs the struct still in memory. The struct itself goes back with
// free, since it comes from calloc here, and a profile taken over from a launch is released the
// same way.
struct ProfileDeleter {
    void operator()(Tk2BootProfile *p) const {
        tk2_v1_boot_cleanup(p);
        std::free(p);
    }
};
using Profile = std::unique_ptr<Tk2BootProfile, ProfileDeleter>;

// The block is zeroed before the init call, so a field the init leaves alone reads as 0 rather
// than as leftover memory.
Profile fresh_profile() {
    Profile p(static_cast<Tk2BootProfile *>(std::calloc(1, sizeof(Tk2BootProfile))));
    tk2_v1_boot_profile_init(p.get());
    return p;
}

// The media folder is written once and shared by the whole suite, so a test that has to change a
// file works on its own copy. The catalogue is installed anew for each test.
class Tk2BootLaunch : public ::testing::Test {
protected:
    // Static because SetUpTestSuite runs before any fixture object exists. It is owned here and
    // deleted in TearDownTestSuite.
    static gktest::TempDir *media;
    static void SetUpTestSuite() {
        media = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_tk2_edition(media->path(), &error)) << error;
        ASSERT_TRUE(gktest::write_tk2_dos_startup(media->path() + "/dos"));
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }
    // Both catalogue texts go into one install, since the tests launch the edition's own files as
    // well as the DOS startup folder that SetUpTestSuite adds under /dos.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(
            gktest::tk2_edition_catalogue_text() + gktest::tk2_dos_startup_catalogue_text(),
            &error))
            << error;
    }
    // A launch binds its profile in g_tk2_runtime, which outlives the test. This runs even when an
    // assertion ended the test before its own cleanup.
    void TearDown() override { tk2_v1_runtime_init(nullptr); }
    std::string at(const std::string &rel) const { return media->path() + "/" + rel; }
    gktest::ScopedTestCatalogue catalogue;
};
gktest::TempDir *Tk2BootLaunch::media = nullptr;

TEST_F(Tk2BootLaunch, ResultOfEachDataFolder) {
    // A folder with valid graphics and no dungeon beside it: half of the pair must give the same
    // result, 3, as a folder with nothing of the title.
    gktest::TempDir lone;
    std::filesystem::create_directories(lone.path() + "/data");
    ASSERT_TRUE(gktest::write_file(lone.path() + "/data/graphics.dat",
                                   std::string(tk2_edition_files().dos_graphics.begin(),
                                               tk2_edition_files().dos_graphics.end())));
    // The cases keep only c_str() pointers into these two strings, so both must stay alive and
    // unchanged until the loop has ended.
    const std::string companion_wrong = at("fmtowns/DATA/GRAPHICS.DAT");
    const std::string companion_right = at("Tarkaneth-II-Wendmoore_PC_EN.zip");
    // Result 0 is success. Language 4 is Japanese and 0 English, while -1 stands in the cases that
    // pick neither. The last case shows that a right companion makes the texts ready even with
    // language 4, where the same folder without one leaves them unready.
    struct Case {
        const char *name;
        std::string folder;
        const char *companion;
        int language;
        int result;
        int text_ready;  // -1: not asked
    } cases[] = {
        {"empty folder text", "", nullptr, -1, 1, -1},
        {"graphics without its dungeon", lone.path(), nullptr, -1, 3, -1},
        {"nothing of the title", lone.path() + "/data/none", nullptr, -1, 3, -1},
        {"DOS folder", at("dos"), nullptr, -1, 0, -1},
        {"FM Towns in Japanese keeps its texts", at("fmtowns"), nullptr, 4, 0, 0},
        {"FM Towns in English binds the built-in texts", at("fmtowns"), nullptr, 0, 0, 1},
        {"FM Towns with a companion not the PC English graphics", at("fmtowns"),
         companion_wrong.c_str(), 0, 4, -1},
        {"FM Towns with the PC English graphics as companion", at("fmtowns"),
         companion_right.c_str(), 4, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk2Launch launch;
        // Filled with junk so that every field checked below must have been written by the call
        // itself. A null profile after a refusal then proves that the launch cleared it, not that
        // it began as zero.
        std::memset(&launch, 0x5A, sizeof launch);
        const int ok = tk2_v1_boot_startup_launch_alloc_with_language(c.folder.c_str(), c.companion,
                                                                      c.language, &launch);
        EXPECT_EQ(launch.result, c.result)
            << tk2_v1_boot_startup_prepare_result_name(launch.result);
        // The return value is 1 exactly when the result code is 0, so a caller may test either.
        EXPECT_EQ(ok, c.result == 0);
        // A refused launch holds no profile, which is why this branch can continue without the
        // cleanup that ends the success path.
        if (c.result != 0) {
            EXPECT_STREQ(launch.phase, "BOOT");
            EXPECT_EQ(launch.profile, nullptr);
            EXPECT_EQ(launch.ready, 0);
            Tk2StartHostReceipt receipt;
            // The receipt is uninitialised, so the phase and the null message both come from this
            // call.
            ASSERT_EQ(tk2_v1_boot_startup_prepare_failure_host_receipt(&launch, &receipt), 1);
            EXPECT_STREQ(receipt.phase, "BOOT");
            EXPECT_EQ(receipt.message, nullptr);
            continue;
        }
        EXPECT_EQ(launch.ready, 1);
        EXPECT_EQ(launch.phase, nullptr);
        ASSERT_NE(launch.profile, nullptr);
        // The runtime holds the same pointer as the launch, not a copy. Cleanup therefore has to
        // unbind it as well, or the global would point at a released profile; the check after the
        // cleanup covers that.
        EXPECT_EQ(g_tk2_runtime.profile, launch.profile);
        ASSERT_NE(launch.profile->position, nullptr);
        // A launch alone already puts the party on the dungeon's starting place; no separate call
        // to enter the game is needed.
        EXPECT_EQ(launch.profile->position->x, tk2_edition_files().places.start_x);
        EXPECT_EQ(launch.profile->position->y, tk2_edition_files().places.start_y);
        EXPECT_EQ(launch.profile->position->facing, tk2_edition_files().places.start_facing);
        if (c.text_ready >= 0) {
            EXPECT_EQ(tk2_v1_runtime_i18n_ready(), c.text_ready);
        }
        tk2_v1_boot_startup_launch_cleanup(&launch);
        EXPECT_EQ(g_tk2_runtime.profile, nullptr);
    }
    // Without a launch to fill in, the call answers 0 even for a folder that would launch.
    EXPECT_EQ(tk2_v1_boot_startup_launch_alloc(at("dos").c_str(), nullptr), 0);
}

// A companion may be a plain file, a zip, or one member named after "::". What counts is that the
// bytes are the PC English graphics: the dungeon from the same zip and the FM Towns graphics are
// both refused.
TEST_F(Tk2BootLaunch, EnglishCompanionIsOnlyThePcEnglishGraphics) {
    const std::string zip = at("Tarkaneth-II-Wendmoore_PC_EN.zip");
    const struct {
        std::string path;
        int ok;
    } cases[] = {
        {zip, 1},
        {zip + "::data/graphics.dat", 1},
        {zip + "::data/dungeon.dat", 0},
        {zip + "::data/missing/graphics.dat", 0},
        {at("dos/data/graphics.dat"), 1},
        {at("fmtowns/DATA/GRAPHICS.DAT"), 0},
        {at("Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"), 0},
        {at("nothing-here.dat"), 0},
        {"", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // Start values that no good answer could leave behind. A refusal must overwrite both,
        // since otherwise the free at the end of the loop would be handed address 1.
        uint8_t *bytes = reinterpret_cast<uint8_t *>(1);
        size_t size = 7;
        EXPECT_EQ(tk2_v1_boot_read_english_companion(c.path.c_str(), &bytes, &size), c.ok);
        const std::vector<uint8_t> &pc_english = tk2_edition_files().dos_graphics;
        // The vector is built only from a non-null pointer, so a refused case compares as empty.
        const std::vector<uint8_t> got =
            bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>{};
        EXPECT_TRUE(c.ok ? got == pc_english : got.empty() && size == 0 && !bytes);
        // The caller owns the buffer. After a refusal the pointer is null, and free does nothing
        // with null.
        std::free(bytes);
    }
}

// Detaching moves ownership of the profile from the launch to the receipt. The launch keeps a null
// pointer, so a second detach has nothing to give and clears the receipt's profile too.
TEST_F(Tk2BootLaunch, DetachHandsTheProfileOverOnce) {
    Tk2Launch launch{};
    ASSERT_EQ(tk2_v1_boot_startup_launch_alloc(at("dos").c_str(), &launch), 1);
    Tk2BootRuntimeReceipt receipt;
    ASSERT_EQ(tk2_v1_boot_startup_launch_detach_runtime(&launch, &receipt), 1);
    // Owned from here on by the unique_ptr, which releases it at the end of the test. If the
    // launch still held the profile, the cleanup below would release it a first time.
    Profile owned(receipt.profile);
    EXPECT_EQ(launch.profile, nullptr);
    // The game record points into the profile and is no copy, so it is valid only as long as the
    // profile lives.
    EXPECT_EQ(receipt.game_record, owned->position);
    EXPECT_STREQ(receipt.title, "TARKANETH II: WENDMOORE");
    EXPECT_STREQ(receipt.game_id, "tk2");
    EXPECT_STREQ(receipt.graphics_md5, owned->graphics_md5);
    EXPECT_STREQ(receipt.dungeon_name, owned->dungeon_path);
    EXPECT_EQ(tk2_v1_boot_startup_launch_detach_runtime(&launch, &receipt), 0);
    EXPECT_EQ(receipt.profile, nullptr);
    tk2_v1_boot_startup_launch_cleanup(&launch);  // holds nothing any more
}

TEST_F(Tk2BootLaunch, EnteringRefusesMediaChangedSinceDiscovery) {
    // The dungeon file is about to be altered, and the shared media must stay whole for the other
    // tests.
    gktest::TempDir copy;
    std::filesystem::copy(at("dos"), copy.path(), std::filesystem::copy_options::recursive);
    Profile p = fresh_profile();
    // The scan answers 0 for success, unlike the launch calls, which answer 1.
    ASSERT_EQ(tk2_v1_boot_scan_assets(p.get(), copy.path().c_str()), 0);
    std::string dungeon(tk2_edition_files().dos_dungeon.begin(),
                        tk2_edition_files().dos_dungeon.end());
    // Flipping one bit of the last byte leaves the file's size and header as they were, so only a
    // check of the whole content can notice the change.
    dungeon[dungeon.size() - 1] ^= 1;
    ASSERT_TRUE(gktest::write_file(copy.path() + "/data/dungeon.dat", dungeon));
    EXPECT_EQ(tk2_v1_boot_enter_game(p.get()), -1);
    // A refused entry leaves no half-built game: neither the dungeon nor the position is set.
    EXPECT_EQ(p->dungeon, nullptr);
    EXPECT_EQ(p->position, nullptr);
    // Unverified media are never entered, whatever the paths say.
    Profile q = fresh_profile();
    ASSERT_EQ(tk2_v1_boot_scan_assets(q.get(), at("dos").c_str()), 0);
    // These files are unchanged and would pass, so the refusal below rests on the cleared flag
    // alone.
    q->media_loaded = 0;
    EXPECT_EQ(tk2_v1_boot_enter_game(q.get()), -1);
}

TEST_F(Tk2BootLaunch, NewDungeonReplacesTheWorldFromTheVerifiedFile) {
    Tk2Launch launch{};
    ASSERT_EQ(tk2_v1_boot_startup_launch_alloc(at("dos").c_str(), &launch), 1);
    Tk2BootProfile *p = launch.profile;
    // Marks of a game in progress, which the reload must undo: the committed flag returns to 0 and
    // x to the starting place.
    p->committed = 1;
    p->position->x = 0;
    // Kept only to compare addresses. It must not be read after the reload, which puts another
    // dungeon in its place.
    const Tk2Dungeon *before = p->dungeon;
    Tk2NewDungeonReceipt r;
    ASSERT_EQ(tk2_v1_boot_load_new_dungeon(p, &r), 1);
    EXPECT_NE(p->dungeon, before);
    EXPECT_EQ(p->committed, 0);
    EXPECT_EQ(p->position->x, tk2_edition_files().places.start_x);
    EXPECT_EQ(r.map_count, p->dungeon->map_count);
    EXPECT_EQ(r.image_size, (int32_t)tk2_edition_files().dos_dungeon.size());
    // The first word is little-endian: the first byte is the low half and the second, shifted by
    // 8, the high half. The shift binds tighter than the or.
    EXPECT_EQ(r.first_word,
              tk2_edition_files().dos_dungeon[0] | tk2_edition_files().dos_dungeon[1] << 8);
    for (int32_t ok : r.ok) EXPECT_EQ(ok, 1);
    EXPECT_NE(r.digest, 0u);
    // Without verified media the reload answers 0 and clears the receipt, so the map count of the
    // earlier success does not linger.
    p->media_loaded = 0;
    EXPECT_EQ(tk2_v1_boot_load_new_dungeon(p, &r), 0);
    EXPECT_EQ(r.map_count, 0);
    tk2_v1_boot_startup_launch_cleanup(&launch);
}

// The graphics owner read from a file holds the file's bytes, inside a zip
// as well; a file that is not graphics data, cut short or missing gives no
// owner.
TEST_F(Tk2BootLaunch, GraphicsReadFromAFileHoldItsBytes) {
    const std::vector<uint8_t> &dos = tk2_edition_files().dos_graphics;
    gktest::TempDir own;
    // The first 4,096 bytes of real graphics data: the beginning is right and only the end is
    // missing, so looking at the start alone would not be enough to refuse it.
    ASSERT_TRUE(gktest::write_file(own.file("short.dat"), std::string(dos.begin(), dos.begin() + 4096)));
    ASSERT_TRUE(gktest::write_file(own.file("text.dat"), "not graphics"));
    const struct {
        const char *name;
        std::string path;
        bool loads;
    } cases[] = {
        {"the DOS folder's", at("dos/data/graphics.dat"), true},
        {"the DOS zip's", at("Tarkaneth-II-Wendmoore_PC_EN.zip") + "::data/graphics.dat", true},
        {"cut short", own.file("short.dat"), false},
        {"not graphics", own.file("text.dat"), false},
        {"missing", own.file("missing.dat"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Tk2Graphics *g = tk2_v1_boot_graphics_load(c.path.c_str());
        EXPECT_EQ(g != nullptr, c.loads);
        if (!g) continue;
        ASSERT_EQ(g->size, dos.size());
        EXPECT_EQ(std::memcmp(g->bytes, dos.data(), dos.size()), 0);
        // The loader reads from the owner's buffer and has no copy of its own, so it must not be
        // used once the owner is freed.
        EXPECT_EQ(g->loader.data, g->bytes);
        tk2_v1_boot_graphics_free(g);
    }
}

// A level count is taken from byte 4 only when it lies from 1 to 64. For 0 and 65 the value
// already in the profile, 7, stays.
TEST(Tk2BootConfig, HeaderSetsSeedAndOutdoorMoveButOnlyAPlausibleLevelCount) {
    struct Case {
        uint8_t byte4;
        uint32_t levels;
    } cases[] = {{0, 7}, {65, 7}, {1, 1}, {64, 64}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.byte4);
        Profile p = fresh_profile();
        p->engine[TK2_ENGINE_MAX_LEVELS] = 7;
        // The seed is the first two bytes in little-endian order, so 0x34, 0x12 gives 0x1234. The
        // bytes after byte 4 are zero.
        uint8_t header[12] = {0x34, 0x12, 0, 0, c.byte4};
        tk2_v1_boot_build_deterministic_config(p.get(), header, sizeof header);
        EXPECT_EQ(p->engine[TK2_ENGINE_MAX_LEVELS], c.levels);
        EXPECT_EQ(p->engine[TK2_ENGINE_SEED], 0x1234u);
        EXPECT_EQ(p->engine[TK2_ENGINE_OUTDOOR_MOVE], 0x0200u);
        tk2_v1_boot_build_deterministic_config(p.get(), header, 11);  // too short: nothing
    }
    Profile p = fresh_profile();
    // One byte short of the 12 needed. Had it been read, the two nines would have made the seed
    // 0x0909; instead the seed stays 0 and the outdoor move keeps its initial 0x0100, where a full
    // header gives 0x0200.
    const uint8_t header[11] = {9, 9};
    tk2_v1_boot_build_deterministic_config(p.get(), header, sizeof header);
    EXPECT_EQ(p->engine[TK2_ENGINE_SEED], 0u);
    EXPECT_EQ(p->engine[TK2_ENGINE_OUTDOOR_MOVE], 0x0100u);
}

TEST(Tk2BootConfig, ReportNamesMissingPathsAndUnverifiedMedia) {
    Profile p = fresh_profile();
    // A path and a checksum are filled in but media_loaded stays 0, so the report has to show the
    // checksum and still mark it unverified.
    std::snprintf(p->graphics_path, sizeof p->graphics_path, "/media/GRAPHICS.DAT");
    std::snprintf(p->graphics_md5, sizeof p->graphics_md5, "0123456789abcdef0123456789abcdef");
    char text[4096];
    const int n = tk2_v1_diagnostic_report(p.get(), text, sizeof text);
    ASSERT_GT(n, 0);
    const std::string report(text, (size_t)n);
    // The Q8 values are in 256ths of a square: 0x0080 is 128/256 = 0.50 and 0x0100 is 256/256 =
    // 1.00. One tick at 18.2 Hz lasts 1000/18.2, about 55 ms.
    for (const char *line :
         {"=== TK2 V1 Boot Profile ===\n", "Game:         tk2\n",
          "Platform:     PC English [pc-en]\n", "Asset root:   (not found)\n",
          "GRAPHICS:     /media/GRAPHICS.DAT\n",
          "  MD5:        0123456789abcdef0123456789abcdef  \xE2\x86\x90 UNVERIFIED\n",
          "DUNGEON:      (not found)\n", "Resolved names: GRAPHICS.DAT/DUNGEON.DAT\n",
          "Hash verified: NO\n", "=== Deterministic Config ===\n",
          "Tick rate:    18.2 Hz (~55 ms/tick)\n", "Dungeon move: 0x0080 Q8 (0.50 sq/tick)\n",
          "Outdoor move: 0x0100 Q8 (1.00 sq/tick)\n", "Max levels:   0\n",
          "Day cycle:    0 min (0 ticks)\n", "Max champions: 4\n"})
        EXPECT_NE(report.find(line), std::string::npos) << line;
    p->media_loaded = 1;
    p->alternate_names = 1;
    const std::string verified(text, (size_t)tk2_v1_diagnostic_report(p.get(), text, sizeof text));
    EXPECT_EQ(verified.find("UNVERIFIED"), std::string::npos);
    EXPECT_NE(verified.find("Resolved names: TK2GRAPHICS.DAT/TK2DUNGEON.DAT\n"), std::string::npos);
    // A short buffer is filled and ended, never overrun.
    char small[40];
    // The return value counts the characters written, 39 plus the ending zero in 40 bytes, and not
    // the length of the full report as snprintf would.
    EXPECT_EQ(tk2_v1_diagnostic_report(p.get(), small, sizeof small), 39);
    EXPECT_EQ(std::strlen(small), 39u);
    EXPECT_EQ(tk2_v1_diagnostic_report(nullptr, small, sizeof small), 0);
    // 6 is a known result code and 7 lies past them, so it gets a fallback name and not a null
    // pointer.
    EXPECT_STREQ(tk2_v1_boot_startup_prepare_result_name(6), "RUNTIME_BIND_FAILED");
    EXPECT_STREQ(tk2_v1_boot_startup_prepare_result_name(7), "UNKNOWN");
}

// A root given by the caller wins over everything. Without one, a folder is used only if it holds
// saves: first the environment's, then the per-user folder, then the downloads folder. Failing all
// of these, the path is derived from the data folder.
TEST_F(Tk2BootLaunch, SaveFolderBesideTheDataOrWhereSavesAre) {
    const std::string zip = at("Tarkaneth-II-Wendmoore_PC_EN.zip");
    gktest::TempDir empty, saves;
    ASSERT_TRUE(gktest::write_file(
        saves.path() + "/WMSave00.dat",
        std::string(tk2_edition_files().dos_save.begin(), tk2_edition_files().dos_save.end())));
    struct Case {
        const char *name;
        std::string data;
        const char *env;
        std::string expect;
    } cases[] = {
        {"plain folder", "/games/tk2/data", nullptr, "/games/tk2/data/../saves/tk2"},
        {"no folder", "", nullptr, "./../saves/tk2"},
        // The zip is a file: "saves" is taken beside it, in the folder
        // holding it.
        {"archive", zip, nullptr, media->path() + "/saves/tk2"},
        {"archive member", zip + "::data", nullptr, media->path() + "/saves/tk2"},
        {"environment folder without saves", "/games/tk2", empty.path().c_str(),
         "/games/tk2/../saves/tk2"},
        {"environment folder with saves", "/games/tk2", saves.path().c_str(), saves.path()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::ScopedEnv env("GLIMMERAK_TK2_SAVE_ROOT", c.env);
        Profile p = fresh_profile();
        std::snprintf(p->data_folder, sizeof p->data_folder, "%s", c.data.c_str());
        // Null asks the function to choose the folder itself. The second call passes a root and
        // must replace that choice, even in the case where the environment's folder has saves.
        tk2_v1_boot_set_save_root(p.get(), nullptr);
        EXPECT_EQ(p->save_folder, c.expect);
        tk2_v1_boot_set_save_root(p.get(), "/chosen");
        EXPECT_STREQ(p->save_folder, "/chosen");
    }
    // Saves in the downloads folder under HOME (each test's own) are found
    // when the environment names no folder with saves, and before them
    // those of the program's own per-user save folder.
    const std::string home = std::getenv("HOME");
    const std::string downloads = home + "/Downloads/tk2", user = home + "/.local/share/Glimmerak/saves/tk2";
    // The order of this list matters. The downloads folder keeps its save in the second round, so
    // both folders hold one then, and finding the per-user folder proves that it comes first.
    for (const std::string &folder : {downloads, user}) {
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(gktest::write_file(
            folder + "/WMSave00.dat",
            std::string(tk2_edition_files().dos_save.begin(), tk2_edition_files().dos_save.end())));
        // The environment names an existing folder without saves, which must be passed over and
        // not end the search.
        gktest::ScopedEnv env("GLIMMERAK_TK2_SAVE_ROOT", empty.path().c_str());
        Profile p = fresh_profile();
        std::snprintf(p->data_folder, sizeof p->data_folder, "/games/tk2");
        tk2_v1_boot_set_save_root(p.get(), nullptr);
        EXPECT_EQ(p->save_folder, folder);
        // The same folder without a profile.
        char root[TK2_SAVE_FOLDER_SIZE];
        ASSERT_EQ(tk2_v1_boot_save_root_for_data_folder("/games/tk2", root, sizeof root), 1);
        EXPECT_EQ(std::string(root), folder);
    }
    // Both trees are removed so that saves left under HOME cannot change what a later search
    // finds.
    std::filesystem::remove_all(home + "/Downloads");
    std::filesystem::remove_all(home + "/.local");
}

}  // namespace
