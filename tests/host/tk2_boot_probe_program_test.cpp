// Title C through the program: a direct boot probe of each container of the
// synthetic edition reaches title C's start, which holds the verified media
// and reports the edition's graphics digest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/play_probe.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/tk2_boot_media.h"
#include "support/tk2_synthetic_edition.h"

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

// The script's new-game click through the program: with no start menu to
// click, the start-up's confirm key asks for the new game. The FM Towns
// and Macintosh editions' game then waits in the start area for a champion
// and draws no frame to check.
TEST(Tk2BootProbeProgram, TheNewGameClickReachesTheNewGame) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(gktest::write_file(dir.file("catalogue.txt"), gktest::tk2_edition_catalogue_text()));
    struct Case {
        const char *name;
        std::string folder;
    } cases[] = {
        {"FM Towns disc's files", dir.file("ed/fmtowns")},
        // The Macintosh game is prepared and waits in the start area like
        // the FM Towns one.
        {"Macintosh CD's files", dir.file("ed/mac/Tarkaneth-II-Wendmoore_Mac_EN.zip")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "tk2", "--data-dir", c.folder, "--boot-probe", "--script",
             "click:tk2-new-game,wait:5", "--debug"},
            {std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt")});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        const std::string all = r.out + r.err;
        // Neither has a button to click: the confirm key stands in.
        EXPECT_NE(all.find("glimmerak: game-action game=tk2 tick=native input=accept result=1"),
                  std::string::npos)
            << all;
        EXPECT_EQ(r.err.find("glimmerak: tk2 new game: "), std::string::npos) << r.err;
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

// The DOS edition recruits its first champion itself: the new-game click
// commits a game with one champion on the start map, which the script's
// frames tick; two runs are the same game.
TEST(Tk2BootProbeProgram, TheDosNewGameCommitsAndTicks) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(gktest::write_file(dir.file("catalogue.txt"), gktest::tk2_edition_catalogue_text()));
    const gktest::Tk2EditionPlaces &places = gktest::tk2_edition_files().places;
    std::string sessions[2], checks[2];
    const std::string folders[2] = {dir.file("ed/dos"), dir.file("ed/Tarkaneth-II-Wendmoore_PC_EN.zip")};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(folders[run]);
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "tk2", "--data-dir", folders[run], "--boot-probe", "--script",
             "click:tk2-new-game,wait:20", "--boot-probe-expect-runtime",
             "--boot-probe-expect-champions", "1"},
            {std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt")});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err.find("glimmerak: tk2 new game: "), std::string::npos) << r.err;
        const std::string all = r.out + r.err;
        const size_t at = all.find("GLIMMERAK BOOT PROBE READY: ");
        ASSERT_NE(at, std::string::npos) << all;
        const std::string line = all.substr(at, all.find('\n', at) - at);
        EXPECT_EQ(gktest::boot_probe_field(line, "gameId"), "tk2") << line;
        EXPECT_EQ(gktest::boot_probe_field(line, "levelLoaded"), "1") << line;
        EXPECT_EQ(gktest::boot_probe_field(line, "champions"), "1") << line;
        EXPECT_EQ(gktest::boot_probe_field(line, "map"), "0") << line;
        EXPECT_EQ(gktest::boot_probe_field(line, "party").substr(0, 4),
                  std::to_string(places.start_x) + "," + std::to_string(places.start_y) + ",")
            << line;
        EXPECT_GT(std::atoi(gktest::boot_probe_field(line, "runtimeTick").c_str()), 0) << line;
        // The running game's frame is drawn whole from the edition's own
        // pictures, with no stand-in draw.
        EXPECT_EQ(gktest::boot_probe_field(line, "tk2FrameAccepted"), "1") << line;
        EXPECT_EQ(gktest::boot_probe_field(line, "tk2RealAssets"), "1") << line;
        EXPECT_EQ(gktest::boot_probe_field(line, "tk2NoCoreFallbacks"), "1") << line;
        EXPECT_EQ(gktest::boot_probe_field(line, "tk2FallbackDraws"), "0") << line;
        sessions[run] = gktest::boot_probe_field(line, "tk2Session");
        checks[run] = gktest::boot_probe_field(line, "tk2FrameCheck");
        EXPECT_NE(sessions[run], "") << line;
        EXPECT_NE(sessions[run], "0") << line;
        EXPECT_NE(checks[run], "") << line;
        EXPECT_NE(checks[run], "0") << line;
    }
    // The folder and the zip hold the same edition: the same game, the
    // same picture.
    EXPECT_EQ(sessions[0], sessions[1]);
    EXPECT_EQ(checks[0], checks[1]);
}

// Every form of the synthetic edition whose new game commits at once or on
// a recruit starts it at the dungeon's start square and draws its frame. The start faces north:
// no entrance teleporter lies beside the synthetic start, and the new
// game's party takes the facing its arrival gives (0 without one), as the
// original does. The FM Towns disc's game, as a disc image in its package
// or loose, starts the CD track its music table names for the start square
// (track 2, whose synthetic audio is 5,880 frames of four bytes) and the
// host takes it at the game's first tick, as the play log's "cd-track"
// line shows (its tick the runtime's own); the disc's files alone hold no
// audio track.
TEST(Tk2BootProbeProgram, EachFormsNewGameStandsAtTheSyntheticStart) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(gktest::write_file(dir.file("catalogue.txt"), gktest::tk2_edition_catalogue_text()));
    const gktest::Tk2EditionPlaces &places = gktest::tk2_edition_files().places;
    const std::string start =
        std::to_string(places.start_x) + "," + std::to_string(places.start_y) + ",0";
    // The DOS game recruits its first champion itself; the FM Towns one
    // waits in the start area for the action key at the mirror ahead.
    const char *const dos = "click:tk2-new-game,wait:20",
                      *const towns = "click:tk2-new-game,wait:5,space,wait:20";
    const struct {
        const char *name;
        std::string folder;
        const char *script;
        bool cd_track = false;
    } cases[] = {
        {"DOS folder", dir.file("ed/dos"), dos},
        {"DOS zip", dir.file("ed/Tarkaneth-II-Wendmoore_PC_EN.zip"), dos},
        {"FM Towns disc's files", dir.file("ed/fmtowns"), towns},
        {"FM Towns disc zip", dir.file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"), towns, true},
        {"FM Towns CD image, loose", dir.file("ed/fmtowns-image"), towns, true},
        // The Macintosh game waits at the mirrors as the FM Towns one; the
        // Amiga one recruits its first champion itself as the DOS one.
        {"Macintosh CD's files", dir.file("ed/mac/Tarkaneth-II-Wendmoore_Mac_EN.zip"), towns},
        {"Amiga installer", dir.file("ed/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip"), dos},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = dir.file("play.log");
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "tk2", "--data-dir", c.folder, "--boot-probe", "--script", c.script,
             "--boot-probe-expect-runtime", "--boot-probe-expect-party", start,
             "--boot-probe-expect-champions", "1"},
            {std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt"),
             "GLIMMERAK_AUTOTEST_PLAY_LOG=" + log});
        std::string played;
        EXPECT_TRUE(gktest::read_file(log, &played));
        EXPECT_EQ(gktest::count_of(played, "sound tick=1 cd-track bytes=23520 loop=1\n"), c.cd_track ? 1 : 0)
            << played;
        EXPECT_EQ(gktest::count_of(played, " cd-track "), c.cd_track ? 1 : 0) << played;
        EXPECT_EQ(r.exit_code, 0) << r.err;
        const std::string all = r.out + r.err;
        const size_t at = all.find("GLIMMERAK BOOT PROBE READY: ");
        ASSERT_NE(at, std::string::npos) << all;
        const std::string line = all.substr(at, all.find('\n', at) - at);
        EXPECT_EQ(gktest::boot_probe_field(line, "levelLoaded"), "1") << line;
        EXPECT_EQ(gktest::boot_probe_field(line, "map"), "0") << line;
        EXPECT_EQ(gktest::boot_probe_field(line, "party"), start) << line;
        EXPECT_GT(std::atoi(gktest::boot_probe_field(line, "runtimeTick").c_str()), 0) << line;
        // Its first dungeon frame is drawn whole from the form's own
        // pictures.
        EXPECT_EQ(gktest::boot_probe_field(line, "tk2FrameAccepted"), "1") << line;
        EXPECT_EQ(gktest::boot_probe_field(line, "tk2RealAssets"), "1") << line;
        EXPECT_EQ(gktest::boot_probe_field(line, "tk2FallbackDraws"), "0") << line;
    }
}

// The FM Towns disc as a loose CUE sheet and image, with no package near:
// the scan names the edition ready with its files read through the sheet,
// and the folder and the sheet itself start the same game as the disc's
// package. A sheet whose image is missing or cut short is refused with the
// missing file named, and the program fails cleanly.
TEST(Tk2BootProbeProgram, ALooseCdImagePlaysAsThePackagedDisc) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(gktest::write_file(dir.file("catalogue.txt"), gktest::tk2_edition_catalogue_text()));
    const gktest::Tk2CdImage &image = gktest::tk2_edition_files().image;
    std::filesystem::create_directories(dir.file("disc"));
    ASSERT_TRUE(gktest::write_file(dir.file("disc/Wendmoore.cue"), image.cue));
    // The sheet names its image "TK2.BIN".
    ASSERT_TRUE(gktest::write_file(dir.file("disc/TK2.BIN"), image.raw));
    const std::string catalogue =
        std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt");
    const std::string sheet = dir.file("disc/Wendmoore.cue");

    const gktest::RunResult scan =
        gktest::run_testbuild({"--scan-data", "--data-dir", dir.file("disc")}, {catalogue});
    EXPECT_EQ(scan.exit_code, 0) << scan.err;
    EXPECT_EQ(gktest::text_after(scan.out, "Tarkaneth II: The Legend of Wendmoore "), "READY")
        << scan.out;
    EXPECT_NE(scan.out.find("FOUND  " + sheet + "::DATA/GRAPHICS.DAT\n"), std::string::npos)
        << scan.out;
    EXPECT_NE(scan.out.find("FOUND  " + sheet + "::DATA/DUNGEON.DAT\n"), std::string::npos)
        << scan.out;

    const gktest::Tk2EditionPlaces &places = gktest::tk2_edition_files().places;
    const std::string start =
        std::to_string(places.start_x) + "," + std::to_string(places.start_y) + ",0";
    const struct {
        const char *name;
        std::string data_dir, runs_from;
    } cases[] = {
        {"the disc's package", dir.file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"),
         dir.file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip")},
        {"a folder holding the sheet", dir.file("disc"), sheet},
        {"the sheet named", sheet, sheet},
    };
    std::string sessions[3], checks[3];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "tk2", "--data-dir", cases[i].data_dir, "--boot-probe", "--script",
             "click:tk2-new-game,wait:5,space,wait:20", "--boot-probe-expect-runtime",
             "--boot-probe-expect-party", start, "--boot-probe-expect-champions", "1"},
            {catalogue});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        const std::string all = r.out + r.err;
        EXPECT_EQ(gktest::boot_probe_field(all, "dataDir"), cases[i].runs_from) << all;
        EXPECT_EQ(gktest::boot_probe_field(all, "tk2FrameAccepted"), "1") << all;
        sessions[i] = gktest::boot_probe_field(all, "tk2Session");
        checks[i] = gktest::boot_probe_field(all, "tk2FrameCheck");
        EXPECT_NE(sessions[i], "") << all;
    }
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(sessions[i], sessions[0]) << cases[i].name;
        EXPECT_EQ(checks[i], checks[0]) << cases[i].name;
    }

    const struct {
        const char *name;
        std::string image;  // what stands at TK2.BIN; none when empty
    } broken[] = {
        {"image missing", ""},
        {"image cut short", image.raw.substr(0, image.raw.size() / 3)},
    };
    for (const auto &b : broken) {
        SCOPED_TRACE(b.name);
        const std::string folder = dir.file(std::string("broken-") + (b.image.empty() ? "a" : "b"));
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(gktest::write_file(folder + "/TK2.CUE", image.cue));
        if (!b.image.empty()) {
            ASSERT_TRUE(gktest::write_file(folder + "/TK2.BIN", b.image));
        }
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "tk2", "--data-dir", folder, "--boot-probe"}, {catalogue});
        EXPECT_NE(r.exit_code, 0) << r.err;
        EXPECT_NE(r.err.find("glimmerak: tk2 needs GRAPHICS.DAT: not found in " + folder),
                  std::string::npos)
            << r.err;
    }
}

// The edition's own saved game, given with --save beside either DOS form,
// resumes on its map and square with its two champions and its tick, and
// goes on ticking; the folder and the zip run the same game.
TEST(Tk2BootProbeProgram, TheEditionsSavedGameResumesOnItsSquare) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(gktest::write_file(dir.file("catalogue.txt"), gktest::tk2_edition_catalogue_text()));
    const gktest::Tk2EditionPlaces &places = gktest::tk2_edition_files().places;
    const std::string saved = std::to_string(places.saved_x) + "," +
                              std::to_string(places.saved_y) + "," +
                              std::to_string(places.saved_facing);
    const std::string save = dir.file("ed/dos/data/wmsave0.dat");
    const std::string folders[2] = {dir.file("ed/dos"),
                                    dir.file("ed/Tarkaneth-II-Wendmoore_PC_EN.zip")};
    std::string sessions[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(folders[run]);
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "tk2", "--data-dir", folders[run], "--save", save, "--boot-probe",
             "--script", "wait:20", "--boot-probe-expect-runtime", "--boot-probe-expect-party",
             saved, "--boot-probe-expect-champions", "2"},
            {std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt")});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err.find("glimmerak: tk2 resume: "), std::string::npos) << r.err;
        const std::string all = r.out + r.err;
        const size_t at = all.find("GLIMMERAK BOOT PROBE READY: ");
        ASSERT_NE(at, std::string::npos) << all;
        const std::string line = all.substr(at, all.find('\n', at) - at);
        EXPECT_EQ(gktest::boot_probe_field(line, "startupActive"), "0") << line;
        EXPECT_EQ(gktest::boot_probe_field(line, "map"), "0") << line;
        EXPECT_EQ(gktest::boot_probe_field(line, "party"), saved) << line;
        EXPECT_EQ(gktest::boot_probe_field(line, "runtimeTick"), "1520")
            << "the save's tick 1500 and 20 more";
        EXPECT_EQ(gktest::boot_probe_field(line, "tk2FrameAccepted"), "1") << line;
        sessions[run] = gktest::boot_probe_field(line, "tk2Session");
        EXPECT_NE(sessions[run], "0") << line;
    }
    EXPECT_EQ(sessions[0], sessions[1]);
}

// A click on the dungeon screen through the program, in a window the size
// of the picture so that the script's points are the picture's. The DOS
// edition's zone table turns the new game's party left for a press on its
// turn-left row (229, 129, 29, 23; command 1), also at the row's corner
// where no other screen route lies; a click into the DOS dungeon view is no
// turn. The FM Towns disc's panel pair (1, 40) does it where the disc's
// screen draws that arrow, its rect 40 at (229, 129). Each edition is one
// run, marked after each click.
TEST(Tk2BootProbeProgram, AClickOnTheTurnLeftButtonTurnsTheParty) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(gktest::write_file(dir.file("catalogue.txt"), gktest::tk2_edition_catalogue_text()));
    const gktest::Tk2EditionPlaces &at = gktest::tk2_edition_files().places;
    const std::string square = std::to_string(at.start_x) + "," + std::to_string(at.start_y) + ",";
    const std::string dos = "click:tk2-new-game,wait:10,", towns = "click:tk2-new-game,wait:5,space,wait:20,";
    struct Click {
        const char *name;
        const char *script;
        const char *facing;  // the new game starts facing north (0); each left turn takes a quarter
    };
    const struct {
        const char *name;
        std::string folder;
        std::string start;
        std::vector<Click> clicks;
    } cases[] = {
        {"DOS",
         dir.file("ed/dos"),
         dos,
         {{"turn-left-button", "click:240:140,wait:5", "3"},
          {"turn-left-rows-corner", "click:229:129,wait:5", "2"},
          {"dungeon-view", "click:100:100,wait:5", "2"}}},
        {"FM Towns disc", dir.file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"), towns,
         {{"turn-left-pair", "click:236:140,wait:5", "3"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = c.start;
        for (const Click &k : c.clicks) script += std::string(k.script) + ",mark:" + k.name + ",";
        script.pop_back();
        const std::string last = square + c.clicks.back().facing;
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "tk2", "--data-dir", c.folder, "--width", "320", "--height", "200", "--script", script,
             "--boot-probe", "--boot-probe-expect-runtime", "--boot-probe-expect-party", last},
            {std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt")});
        const std::string all = r.out + r.err;
        EXPECT_EQ(r.exit_code, 0) << all;
        const std::vector<gktest::ProbeMark> marks = gktest::probe_marks(r.err);
        ASSERT_EQ(marks.size(), c.clicks.size()) << all;
        for (size_t i = 0; i < marks.size(); ++i) {
            EXPECT_EQ(marks[i].name, c.clicks[i].name);
            EXPECT_EQ(marks[i].field("party"), square + c.clicks[i].facing) << c.clicks[i].name;
        }
        EXPECT_EQ(gktest::boot_probe_field(all, "party"), last) << all;
    }
}

// A copy of the edition's saved game whose header tag reads EF BE AD DE is
// not a title C save: --save names it, the program says so and the DOS
// edition's start menu stands, with no game loaded.
TEST(Tk2BootProbeProgram, ASaveWithAForeignHeaderTagLeavesTheStartMenu) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(gktest::write_file(dir.file("catalogue.txt"), gktest::tk2_edition_catalogue_text()));
    std::string copy = as_text(gktest::tk2_edition_files().dos_save);
    ASSERT_GT(copy.size(), 42u);
    copy.replace(38, 4, "\xEF\xBE\xAD\xDE");
    const std::string save = dir.file("WMSave01.dat");
    ASSERT_TRUE(gktest::write_file(save, copy));
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "tk2", "--data-dir", dir.file("ed/dos"), "--save", save, "--boot-probe",
         "--script", "wait:5"},
        {std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt")});
    const std::string all = r.out + r.err;
    EXPECT_EQ(r.exit_code, 0) << all;
    EXPECT_NE(r.err.find("glimmerak: tk2 resume: " + save +
                         " is not a readable saved game of this dungeon\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("the start menu is not available"), std::string::npos) << r.err;
    EXPECT_EQ(gktest::boot_probe_field(all, "startupActive"), "1") << all;
    EXPECT_EQ(gktest::boot_probe_field(all, "levelLoaded"), "0") << all;
    EXPECT_EQ(gktest::boot_probe_field(all, "tk2Session"), "0") << all;
}

// The edition's saved game with one more timer, a poison on a third
// champion of its two: the saved timers' effects refuse it, so --save
// resumes nothing and the DOS edition's start menu stands.
TEST(Tk2BootProbeProgram, ASaveWhoseTimersCannotActLeavesTheStartMenu) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(gktest::write_file(dir.file("catalogue.txt"), gktest::tk2_edition_catalogue_text()));
    gktest::Tk2SaveBuilder builder = gktest::tk2_edition_files().dos_save_builder;
    builder.add_timer({1530, 0, 75, 2, 4, 0});
    const std::string save = dir.file("WMSave01.dat");
    ASSERT_TRUE(gktest::write_file(save, as_text(builder.file())));
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "tk2", "--data-dir", dir.file("ed/dos"), "--save", save, "--boot-probe",
         "--script", "wait:5"},
        {std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt")});
    const std::string all = r.out + r.err;
    EXPECT_EQ(r.exit_code, 0) << all;
    EXPECT_NE(r.err.find("glimmerak: tk2 resume: " + save +
                         " is not a readable saved game of this dungeon\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(gktest::boot_probe_field(all, "startupActive"), "1") << all;
    EXPECT_EQ(gktest::boot_probe_field(all, "levelLoaded"), "0") << all;
    EXPECT_EQ(gktest::boot_probe_field(all, "tk2Session"), "0") << all;
}

// Through the program, the DOS new game walks from the entrance down its
// stairs: the party starts facing north; a step back (which keeps the
// facing), a turn east, seven east along the row below the door, and a turn
// and one step north onto the stairs, which take the party to the square
// below on map 1, still facing north.
TEST(Tk2BootProbeProgram, TheDosNewGameWalksDownTheStairs) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(gktest::write_file(dir.file("catalogue.txt"), gktest::tk2_edition_catalogue_text()));
    const gktest::Tk2EditionPlaces &at = gktest::tk2_edition_files().places;
    ASSERT_EQ(at.stairs_y, at.start_y);
    // Each step waits out the walk delay the step before set.
    std::string script = "click:tk2-new-game,wait:20,d,wait:1,r";
    for (int i = at.start_x; i < at.stairs_x; ++i) script += ",u,wait:1";
    script += ",l,u,wait:5";
    // Maps 0 and 1 share their origin: the square below is the same.
    const std::string party =
        std::to_string(at.stairs_x) + "," + std::to_string(at.stairs_y) + ",0";
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "tk2", "--data-dir", dir.file("ed/dos"), "--boot-probe", "--script", script,
         "--boot-probe-expect-runtime", "--boot-probe-expect-map", "1",
         "--boot-probe-expect-party", party},
        {std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt")});
    const std::string all = r.out + r.err;
    EXPECT_EQ(r.exit_code, 0) << all;
    const size_t at_line = all.find("GLIMMERAK BOOT PROBE READY: ");
    ASSERT_NE(at_line, std::string::npos) << all;
    const std::string line = all.substr(at_line, all.find('\n', at_line) - at_line);
    EXPECT_EQ(gktest::boot_probe_field(line, "map"), "1") << line;
    EXPECT_EQ(gktest::boot_probe_field(line, "party"), party) << line;
}


// With --debug the program tells each distinct frame of the running DOS
// game once: the graphics archive, the status area's layout and slots, the
// frame's own line, the status area's plan materials and the four hero
// slots, in that order; a frame the same as the last is not told again.
TEST(Tk2BootProbeProgram, DebugTellsTheRunningGamesFrames) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(gktest::write_file(dir.file("catalogue.txt"), gktest::tk2_edition_catalogue_text()));
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "tk2", "--data-dir", dir.file("ed/dos"), "--boot-probe", "--script",
         "click:tk2-new-game,wait:20", "--boot-probe-expect-runtime", "--debug"},
        {std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string &err = r.err;
    // Twenty ticks of a party standing still draw the same frame: it is
    // told once.
    EXPECT_EQ(gktest::count_of(err, "glimmerak: tk2-render-source tk2 pc md5="), 1) << err;
    EXPECT_EQ(gktest::count_of(err, "glimmerak: tk2-render-hud-layout tk2 pc valid=1 "), 1) << err;
    EXPECT_EQ(gktest::count_of(err, "glimmerak: tk2-render-hud-slot tk2 pc slot="), 4) << err;
    ASSERT_EQ(gktest::count_of(err, "glimmerak: tk2-render-debug tk2 pc "), 1) << err;
    EXPECT_EQ(gktest::count_of(err, "glimmerak: tk2-render-hero tk2 pc slot="), 4) << err;
    EXPECT_EQ(gktest::count_of(err, "glimmerak: tk2-render-hero tk2 pc slot=0 occupied=1 leader=1 "), 1)
        << err;
    EXPECT_GT(gktest::count_of(err, "glimmerak: tk2-render-hud-plan tk2 pc index="), 0) << err;
    EXPECT_EQ(gktest::count_of(err, "glimmerak: tk2-render-item "), 0) << "nothing lies in view";
    const std::string debug = gktest::text_after(err, "glimmerak: tk2-render-debug tk2 pc ");
    EXPECT_NE(debug.find(" accepted=1 "), std::string::npos) << debug;
    EXPECT_NE(debug.find(" real-assets=1 no-core-fallbacks=1 "), std::string::npos) << debug;
    const char *order[] = {"tk2-render-source", "tk2-render-hud-layout", "tk2-render-hud-slot",
                           "tk2-render-debug",  "tk2-render-hud-plan",   "tk2-render-hero"};
    for (size_t i = 1; i < sizeof order / sizeof *order; ++i)
        EXPECT_LT(err.find(order[i - 1]), err.find(order[i])) << order[i - 1] << " before " << order[i];
}

// With --debug an action in the running DOS game tells the game's state
// after it: the turn to the left leaves the party on its start square of
// the outdoor hall map, facing west.
TEST(Tk2BootProbeProgram, DebugTellsTheGameStateAfterAnAction) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(gktest::write_file(dir.file("catalogue.txt"), gktest::tk2_edition_catalogue_text()));
    const gktest::Tk2EditionPlaces &at = gktest::tk2_edition_files().places;
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "tk2", "--data-dir", dir.file("ed/dos"), "--boot-probe", "--script",
         "click:tk2-new-game,wait:20,l,wait:2", "--boot-probe-expect-runtime", "--debug"},
        {std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string state = gktest::text_after(r.err, "glimmerak: game-state game=tk2 source=tk2-world ");
    ASSERT_FALSE(state.empty()) << r.err;
    EXPECT_NE(state.find(" level=0 party=" + std::to_string(at.start_x) + "," + std::to_string(at.start_y) +
                         " dir=3 outdoor=1 champions=unavailable"),
              std::string::npos)
        << state;
    EXPECT_EQ(gktest::count_of(r.err, "glimmerak: game-debug-capabilities game=tk2 source=tk2-runtime "),
              gktest::count_of(r.err, "glimmerak: game-state game=tk2 "))
        << "each state line comes with what the trace can tell";
}

// Through the program, the DOS new game opens the entrance door with the
// front-square action and walks through it: a step back, a turn east, two
// east along the row below the door, one north to stand before it, a turn to
// face it, the action, a few ticks for the door to open, and two steps
// east. Without the action the party stays before the closed door.
TEST(Tk2BootProbeProgram, TheFrontSquareActionOpensTheEntranceDoor) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(gktest::write_file(dir.file("catalogue.txt"), gktest::tk2_edition_catalogue_text()));
    // A step waits a frame before the next: the original walk delay refuses
    // a step on the frame after one.
    const std::string script =
        "click:tk2-new-game,wait:20,d,wait:1,r,u,wait:1,u,wait:1,l,u,wait:1,r,act,wait:8,u,wait:1,"
        "u,wait:5";
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "tk2", "--data-dir", dir.file("ed/dos"), "--boot-probe", "--script", script,
         "--boot-probe-expect-runtime", "--boot-probe-expect-party", "9,5,1"},
        {std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt")});
    const std::string all = r.out + r.err;
    EXPECT_EQ(r.exit_code, 0) << all;
    const size_t at_line = all.find("GLIMMERAK BOOT PROBE READY: ");
    ASSERT_NE(at_line, std::string::npos) << all;
    const std::string line = all.substr(at_line, all.find('\n', at_line) - at_line);
    EXPECT_EQ(gktest::boot_probe_field(line, "party"), "9,5,1") << line;
}

// Through the program, the FM Towns disc's pointer routes carry out an
// action hand's first command. The new game's champion, chosen at the
// mirror ahead of the start, takes the sword lying before it into its
// first hand, and the entrance map's creatures walk up to the party, one
// onto the square ahead. A press on the command's place (rect 63, event
// 113) does nothing while no hand is open; a press on the hand's picture
// (rect 75 at (44, 150), event 118: formation position 1, where the
// champion stands) opens it, and the same press on the command (rect 63 at
// (300, 180)) then strikes: the trace
// tells the wield attack it admitted against the creature ahead, once.
TEST(Tk2BootProbeProgram, TheActionHandsFirstCommandStrikesTheCreatureAhead) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(gktest::write_file(dir.file("catalogue.txt"), gktest::tk2_edition_catalogue_text()));
    // Each where the disc's screen has it, in the window's points.
    const std::string hand = "click:52:156", command = "click:305:185";
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "tk2", "--data-dir", dir.file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"), "--width",
         "320", "--height", "200", "--script",
         "click:tk2-new-game,wait:5,space,wait:110," + command + ",wait:2," + hand + ",wait:2," + command +
             ",wait:5",
         "--boot-probe", "--boot-probe-expect-runtime", "--debug"},
        {std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const size_t opened = r.err.find("input=pointer-left point=52,156 result=1 ");
    ASSERT_NE(opened, std::string::npos) << "the hand opens\n" << r.err;
    ASSERT_EQ(gktest::count_of(r.err, "type=player-attack "), 1) << r.err;
    const size_t attack = r.err.find("type=player-attack ");
    EXPECT_GT(attack, opened) << "only the open hand's command strikes";
    const std::string line = gktest::text_after(r.err, "type=player-attack ");
    EXPECT_EQ(line.rfind("admitted=1 creature-resolved=1 ", 0), 0u) << line;
}

}  // namespace
