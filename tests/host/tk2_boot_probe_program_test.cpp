// Title C through the program: a direct boot probe of each container of the
// synthetic edition reaches title C's start, which holds the verified media
// and reports the edition's graphics digest.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"
#include "testbuild/test_catalogue_file.h"
#include "tk2_boot_media.h"
#include "tk2_synthetic_edition.h"

namespace {

std::string as_text(const std::vector<uint8_t> &v) { return std::string(v.begin(), v.end()); }

TEST(Tk2BootProbeProgram, EachContainerStartsTitleC) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(gktest::write_tk2_dos_startup(dir.file("ed/dos")));
    ASSERT_TRUE(gktest::write_file(
        dir.file("catalogue.txt"),
        gktest::tk2_edition_catalogue_text() + gktest::tk2_dos_startup_catalogue_text()));
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    const std::string dos = gktest::md5_of(as_text(f.dos_graphics)),
                      towns = gktest::md5_of(as_text(f.towns_graphics)),
                      mac = gktest::md5_of(as_text(f.mac_graphics)),
                      amiga = gktest::md5_of(as_text(f.amiga_graphics));
    // The DOS editions draw their own start menu; the others start up
    // without one.
    struct Case {
        const char *name;
        std::string folder, md5;
        bool menu;
    } cases[] = {
        {"DOS zip", dir.file("ed/Tarkaneth-II-Wendmoore_PC_EN.zip"), dos, true},
        {"DOS folder", dir.file("ed/dos"), dos, true},
        {"FM Towns disc zip", dir.file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"), towns, false},
        {"Macintosh CD's files in a zip", dir.file("ed/mac/Tarkaneth-II-Wendmoore_Mac_EN.zip"),
         mac, false},
        {"Amiga installer", dir.file("ed/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip"), amiga,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "tk2", "--data-dir", c.folder, "--boot-probe", "--boot-probe-frames", "2"},
            {std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt")});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        const std::string all = r.out + r.err;
        const size_t at = all.find("GLIMMERAK BOOT PROBE READY: ");
        ASSERT_NE(at, std::string::npos) << all;
        const std::string line = all.substr(at, all.find('\n', at) - at);
        EXPECT_NE(line.find(" gameId=tk2 sourceKind=7 sourceId=tk2 assetMd5=" + c.md5 + " "),
                  std::string::npos)
            << line;
        EXPECT_EQ(
            r.err.find("glimmerak: tk2 start: media verified; the start menu is not available\n") ==
                std::string::npos,
            c.menu)
            << r.err;
    }
}

// The script's new-game click through the program: the DOS edition's
// click lands on its start menu's new-game button; with no start menu to
// click (the FM Towns edition) the start-up's confirm key asks for the new
// game. The FM Towns edition's game then waits in the start area for a
// champion; the DOS edition's dungeon is one the new-game world does not
// take yet, which the run reports rather than hides. Neither draws a frame
// to check.
TEST(Tk2BootProbeProgram, TheNewGameClickReachesTheNewGame) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(gktest::write_file(dir.file("catalogue.txt"), gktest::tk2_edition_catalogue_text()));
    struct Case {
        const char *name;
        std::string folder;
        const char *refusal;  // null: none
    } cases[] = {
        {"FM Towns disc's files", dir.file("ed/fmtowns"), nullptr},
        {"DOS zip", dir.file("ed/Tarkaneth-II-Wendmoore_PC_EN.zip"),
         "glimmerak: tk2 new game: NEW GAME NOT PREPARED\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "tk2", "--data-dir", c.folder, "--boot-probe", "--script",
             "click:tk2-new-game,wait:5", "--debug"},
            {std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt")});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        const std::string all = r.out + r.err;
        // The confirm key stands in only where no button can be clicked.
        EXPECT_EQ(all.find("glimmerak: game-action game=tk2 tick=native input=accept result=1") !=
                      std::string::npos,
                  c.refusal == nullptr)
            << all;
        EXPECT_EQ(r.err.find("glimmerak: tk2 new game: ") != std::string::npos, c.refusal != nullptr)
            << r.err;
        if (c.refusal) EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
        const size_t at = all.find("GLIMMERAK BOOT PROBE READY: ");
        ASSERT_NE(at, std::string::npos) << all;
        const std::string line = all.substr(at, all.find('\n', at) - at);
        EXPECT_NE(line.find(" inputs=1 "), std::string::npos) << line;
        EXPECT_NE(line.find(" startupActive=1 "), std::string::npos) << line;
        EXPECT_NE(line.find(" levelLoaded=0 "), std::string::npos) << line;
        EXPECT_NE(line.find(" tk2FrameAccepted=0 "), std::string::npos) << line;
        EXPECT_NE(line.find(" tk2FrameCheck=0 "), std::string::npos) << line;
    }
}

}  // namespace
