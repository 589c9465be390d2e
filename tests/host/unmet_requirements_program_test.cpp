// What the program says when title A's files are not all there or not
// right, through the test build on the synthetic edition: --scan-data tells
// a missing file from a damaged or unknown one, and --game names the file,
// what is wrong with it and where it was looked for; title B's files
// inside its disk and CD images the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/fmtowns_edition.h"
#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_fmtowns_edition.h"
#include "support/synthetic_edition.h"
#include "support/test_support.h"
#include "support/tk2_synthetic_edition.h"

namespace {

enum class Change { None, Remove, Empty, CutShort, OtherDungeon };

struct Folder {
    gktest::TempDir dir;
    std::string edition, catalogue;
    bool ok = false;
    Folder() {
        edition = dir.file("tk1");
        catalogue = dir.file("catalogue.txt");
        ok = gktest::write_synthetic_edition(edition) && gktest::write_synthetic_playable_catalogue(catalogue);
    }
    std::string graphics() const { return edition + "/DATA/GRAPHICS.DAT"; }
    std::string dungeon() const { return edition + "/DATA/DUNGEON.DAT"; }
};

bool apply(const Folder &f, Change change, const std::string &path) {
    const gktest::SyntheticEditionFiles &files = gktest::synthetic_edition_files();
    const bool graphics = path == f.graphics();
    const gktest::Bytes &whole = graphics ? files.graphics : files.dungeon;
    switch (change) {
    case Change::None: return true;
    case Change::Remove: return std::remove(path.c_str()) == 0;
    case Change::Empty: return gktest::write_file(path, "");
    case Change::CutShort:
        return gktest::write_file(path, std::string(whole.begin(), whole.begin() + (long)(whole.size() / 2)));
    case Change::OtherDungeon: {
        const std::vector<uint8_t> other = gktest::make_standard_dungeon().builder.body();
        return gktest::write_file(path, std::string(other.begin(), other.end()));
    }
    }
    return false;
}

// The report's line for one required file, from its label to the line's end.
std::string report_line(const std::string &out, const std::string &label) {
    const size_t at = out.find("  " + label + " ");
    if (at == std::string::npos) return "";
    return out.substr(at + 2, out.find('\n', at) - at - 2);
}

TEST(UnmetRequirementsProgram, TheScanTellsMissingFromDamagedAndUnknown) {
    const struct {
        const char *name;
        bool graphics;  // which file is changed
        Change change;
        const char *word;
        bool path_shown;
        const char *title_word;  // the title's own line
    } cases[] = {
        {"intact", true, Change::None, "FOUND", true, "READY"},
        {"graphics removed", true, Change::Remove, "MISSING", false, "MISSING"},
        {"graphics empty", true, Change::Empty, "DAMAGED", true, "DAMAGED"},
        {"graphics cut short", true, Change::CutShort, "DAMAGED", true, "DAMAGED"},
        {"dungeon cut short", false, Change::CutShort, "DAMAGED", true, "DAMAGED"},
        {"another dungeon", false, Change::OtherDungeon, "UNKNOWN", true, "MISSING"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        ASSERT_TRUE(f.ok);
        const std::string path = c.graphics ? f.graphics() : f.dungeon();
        ASSERT_TRUE(apply(f, c.change, path));
        const gktest::RunResult r = gktest::run_testbuild({"--scan-data", "--data-dir", f.edition},
                                                          {"GLIMMERAK_TEST_CATALOGUE=" + f.catalogue});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        const std::string line = report_line(r.out, c.graphics ? "GRAPHICS.DAT" : "DUNGEON.DAT");
        ASSERT_FALSE(line.empty()) << r.out;
        const std::string word = line.substr(line.find_first_not_of(' ', line.find(' ')));
        EXPECT_EQ(word.rfind(c.word, 0), 0u) << line;
        EXPECT_EQ(line.find(path) != std::string::npos, c.path_shown) << line;
        // The title's own line stands just before its requirements; title
        // A's block comes first in the report.
        const size_t requirements = r.out.find("  Launch requirements:");
        ASSERT_NE(requirements, std::string::npos) << r.out;
        const size_t title_end = r.out.rfind('\n', requirements - 1);
        const size_t title_start = r.out.rfind('\n', title_end - 1) + 1;
        const std::string title = r.out.substr(title_start, title_end - title_start);
        EXPECT_EQ(title.substr(title.find_last_of(' ') + 1), c.title_word) << title;
    }
}

// However the data folder is spelled, the report writes every path one
// way: absolute, from the folder as the system names it, the files the
// scan found and the one it judged alike.
TEST(UnmetRequirementsProgram, TheReportWritesEveryPathFromTheFolderItsSystemNames) {
    Folder f;
    ASSERT_TRUE(f.ok);
    ASSERT_TRUE(apply(f, Change::CutShort, f.graphics()));
    for (const std::string spelling : {"tk1", "./tk1/", "tk1//DATA/.."}) {
        SCOPED_TRACE(spelling);
        const gktest::RunResult r = gktest::run_program(
            {"sh", "-c", "cd \"$1\" && exec \"$0\" --scan-data --data-dir \"$2\"", GK_TESTBUILD_EXE_PATH,
             f.dir.path(), spelling},
            {"GLIMMERAK_TEST_CATALOGUE=" + f.catalogue});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.out.find("Data dir: " + f.edition + "\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("DAMAGED  " + f.graphics() + "\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("FOUND  " + f.dungeon() + "\n"), std::string::npos) << r.out;
    }
}

// A direct launch that cannot start says which file keeps it from starting
// and where it was looked for, before the general refusal.
TEST(UnmetRequirementsProgram, TheGameOptionNamesTheFileAndTheFolder) {
    Folder f;
    ASSERT_TRUE(f.ok);
    const gktest::SyntheticEditionFiles &files = gktest::synthetic_edition_files();
    const std::string cut(files.graphics.begin(), files.graphics.begin() + (long)(files.graphics.size() / 2));
    ASSERT_TRUE(gktest::write_file(f.graphics(), cut));
    gktest::TempDir empty;
    const std::string nowhere = empty.file("no-such-folder");
    const struct {
        std::string data_dir, said;
    } cases[] = {
        {f.edition, "glimmerak: tk1 needs GRAPHICS.DAT: " + f.graphics() +
                        " is damaged (empty, cut short or unreadable)\n"},
        {empty.path(), "glimmerak: tk1 needs GRAPHICS.DAT: not found in " + empty.path() + "\n"},
        {nowhere, "glimmerak: the data folder " + nowhere + " does not exist\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data_dir);
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "tk1", "--data-dir", c.data_dir, "--duration", "-1"},
            {"GLIMMERAK_TEST_CATALOGUE=" + f.catalogue, "SDL_VIDEODRIVER=dummy", "GLIMMERAK_SKIP_INTRO=1"});
        EXPECT_NE(r.exit_code, 0);
        const size_t said = r.err.find(c.said);
        const size_t refused = r.err.find("glimmerak: game unavailable for --game: tk1\n");
        EXPECT_NE(said, std::string::npos) << r.err;
        EXPECT_NE(refused, std::string::npos) << r.err;
        EXPECT_LT(said, refused) << r.err;
    }
}

// Started from a desktop entry, where no one reads standard error, a
// --game start that cannot start opens the launcher with the reason in its
// message box, whatever kept it from starting: an empty folder, a folder
// that does not exist, a graphics file cut short (beside an intact dungeon
// the collection's other edition does not share, which is not blamed), the
// Japanese FM Towns edition asked for and not there. The standard-error
// lines stay, the key after the box meets it, and with no game started from
// the launcher the run ends with the refusal's code. Each box's title and
// body are a golden (the data folder line below the missing-data boxes
// names the test's folder and is left out).
TEST(UnmetRequirementsProgram, AWindowedStartShowsTheReasonInTheLaunchersBox) {
    gktest::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    Folder f;
    ASSERT_TRUE(f.ok);
    // A collection's catalogue: the PC edition's file and the FM Towns one's.
    std::string catalogue;
    ASSERT_TRUE(gktest::read_file(f.catalogue, &catalogue));
    ASSERT_TRUE(gktest::write_file(f.catalogue, catalogue + gktest::fmtowns_edition_catalogue_text()));
    Folder cut;
    ASSERT_TRUE(cut.ok);
    ASSERT_TRUE(apply(cut, Change::CutShort, cut.graphics()));
    gktest::TempDir empty;
    const std::string nowhere = empty.file("no-such-folder");
    const struct {
        const char *name;
        std::vector<std::string> args;
        std::string said;
        bool dungeon_named;
        const char *golden;
        int x0, y0, w, h;  // the box's part the golden holds
    } cases[] = {
        {"empty folder", {"--data-dir", empty.path()},
         "glimmerak: tk1 needs GRAPHICS.DAT: not found in " + empty.path() + "\n", true,
         "launcher/program-game-start-missing-data-box", 440, 400, 1040, 180},
        {"no such folder", {"--data-dir", nowhere}, "glimmerak: the data folder " + nowhere + " does not exist\n", false,
         "launcher/program-game-start-no-data-folder-box", 440, 400, 1040, 180},
        {"graphics cut short", {"--data-dir", cut.edition},
         "glimmerak: tk1 needs GRAPHICS.DAT: " + cut.graphics() + " is damaged (empty, cut short or unreadable)\n", false,
         "launcher/program-game-start-damaged-graphics-box", 440, 400, 1040, 180},
        {"Japanese edition not there", {"--data-dir", f.edition, "--tk1-fmtowns-ja"},
         "glimmerak: --tk1-fmtowns-ja requires matched TK1 FM Towns Japanese media\n", false,
         "launcher/program-game-start-edition-not-found-box", 520, 380, 880, 330},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::TempDir home;
        std::vector<std::string> env = gktest::window_env(display);
        env.insert(env.end(), {"GLIMMERAK_TEST_CATALOGUE=" + f.catalogue, "HOME=" + home.path(), "XDG_DATA_HOME",
                               "XDG_CONFIG_HOME", "GLIMMERAK_SKIP_INTRO=1", "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
                               "GLIMMERAK_AUTOTEST_PRESENTED_SCREENSHOT_DIR=" + home.file("shots")});
        std::vector<std::string> args = {"--game", "tk1", "--debug", "--script", "wait:2,down"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const gktest::RunResult r = gktest::run_testbuild(args, env);
        EXPECT_NE(r.exit_code, 0) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("glimmerak: tk1 needs DUNGEON.DAT: ") != std::string::npos, c.dungeon_named) << r.err;
        // The key after it meets the message.
        EXPECT_NE(r.err.find("glimmerak: menu-action input=down(2) view=2->2 "), std::string::npos) << r.err;
        gktest::Image shot;
        const std::string path = gktest::presented_exit_path(r.err);
        ASSERT_TRUE(gktest::read_bmp(path, &shot)) << r.err;
        ASSERT_EQ(shot.width, 1920);
        ASSERT_EQ(shot.height, 1080);
        std::vector<uint8_t> crop((size_t)c.w * c.h * 4);
        const size_t bpp = (size_t)shot.bytes_per_pixel();
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                for (size_t k = 0; k < 4; ++k)
                    crop[((size_t)y * c.w + x) * 4 + k] =
                        k < bpp ? shot.pixels[(((size_t)(c.y0 + y) * 1920) + (size_t)(c.x0 + x)) * bpp + k] : 255;
        EXPECT_TRUE(gktest::matches_golden(c.golden, gktest::Image::rgba(c.w, c.h, crop.data())));
    }
}

// Title B keeps its files inside its floppy and CD images: a cut image is
// named as the damaged file, and an image holding a file no catalogued
// edition knows (the synthetic edition, for the shipped build) is named
// with its member, both by --scan-data and by --game before its refusal.
TEST(UnmetRequirementsProgram, TitleBNamesTheImageAndWhyItsFileIsNotTaken) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_rqz_atari_edition(dir.file("atari"), &error)) << error;
    ASSERT_TRUE(gktest::write_rqz_fmtowns_edition(dir.file("towns"), &error)) << error;
    const std::string catalogue = dir.file("catalogue.txt");
    ASSERT_TRUE(
        gktest::write_file(catalogue, gktest::rqz_atari_catalogue_text() + gktest::rqz_fmtowns_catalogue_text()));
    // The Atari ST graphics disk and the FM Towns CD cut short (the CD in
    // its graphics file), each beside its other files.
    std::filesystem::create_directories(dir.file("cut-atari"));
    std::filesystem::create_directories(dir.file("cut-towns"));
    std::string msa, bin, cue;
    ASSERT_TRUE(gktest::read_file(dir.file("atari/RQZ-A.MSA"), &msa));
    ASSERT_TRUE(gktest::read_file(dir.file("towns/REKZAAL.BIN"), &bin));
    ASSERT_TRUE(gktest::read_file(dir.file("towns/REKZAAL.CUE"), &cue));
    std::filesystem::copy_file(dir.file("atari/RQZ-B.ST"), dir.file("cut-atari/RQZ-B.ST"));
    ASSERT_TRUE(gktest::write_file(dir.file("cut-atari/RQZ-A.MSA"), msa.substr(0, msa.size() / 2)));
    const std::string &graphics = gktest::rqz_fmtowns_file("CDATA/GRAPHICS.DAT");
    const size_t inside = bin.find(graphics.substr(0, 2048));
    ASSERT_NE(inside, std::string::npos);
    ASSERT_TRUE(gktest::write_file(dir.file("cut-towns/REKZAAL.BIN"), bin.substr(0, inside + 100000)));
    ASSERT_TRUE(gktest::write_file(dir.file("cut-towns/REKZAAL.CUE"), cue));
    const struct {
        const char *name;
        std::string folder;
        bool shipped;  // the program without the test catalogue
        const char *word;
        std::string where;
        std::string said;  // the reason --game gives
    } cases[] = {
        {"a cut Atari ST disk", dir.file("cut-atari"), false, "DAMAGED", dir.file("cut-atari/RQZ-A.MSA"),
         "is damaged (empty, cut short or unreadable)"},
        {"a cut FM Towns CD", dir.file("cut-towns"), false, "DAMAGED", dir.file("cut-towns/REKZAAL.BIN"),
         "is damaged (empty, cut short or unreadable)"},
        {"the synthetic Atari ST disks, shipped build", dir.file("atari"), true, "UNKNOWN",
         dir.file("atari/RQZ-A.MSA") + "::GRAPHICS.DAT", "is not a known edition's file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> env =
            c.shipped ? std::vector<std::string>{} : std::vector<std::string>{"GLIMMERAK_TEST_CATALOGUE=" + catalogue};
        const gktest::RunResult scan =
            c.shipped ? gktest::run_glimmerak({"--scan-data", "--data-dir", c.folder}, env)
                      : gktest::run_testbuild({"--scan-data", "--data-dir", c.folder}, env);
        EXPECT_EQ(scan.exit_code, 0) << scan.err;
        const size_t title = scan.out.find("\nRekzaal ");
        ASSERT_NE(title, std::string::npos) << scan.out;
        const std::string line = report_line(scan.out.substr(title), "GRAPHICS.DAT");
        EXPECT_EQ(line, "GRAPHICS.DAT                 " + std::string(c.word) + "  " + c.where) << scan.out;
        std::vector<std::string> game_env = env;
        game_env.insert(game_env.end(), {"SDL_VIDEODRIVER=dummy", "GLIMMERAK_SKIP_INTRO=1"});
        const std::vector<std::string> args = {"--game", "rqz", "--data-dir", c.folder, "--duration", "-1"};
        const gktest::RunResult r =
            c.shipped ? gktest::run_glimmerak(args, game_env) : gktest::run_testbuild(args, game_env);
        EXPECT_NE(r.exit_code, 0);
        const size_t said = r.err.find("glimmerak: rqz needs GRAPHICS.DAT: " + c.where + " " + c.said + "\n");
        const size_t refused = r.err.find("glimmerak: game unavailable for --game: rqz\n");
        EXPECT_NE(said, std::string::npos) << r.err;
        EXPECT_NE(refused, std::string::npos) << r.err;
        EXPECT_LT(said, refused) << r.err;
    }
}

// Title C comes as its release zips: one cut short is named as the
// damaged file, given as the data folder or lying in it (the title then
// reads DAMAGED), both by --scan-data and by --game before its refusal; a
// folder without any is missing it as before.
TEST(UnmetRequirementsProgram, TitleCNamesItsCutShortZipDamaged) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    const std::string catalogue = dir.file("catalogue.txt");
    ASSERT_TRUE(gktest::write_file(catalogue, gktest::tk2_edition_catalogue_text()));
    std::string zip;
    ASSERT_TRUE(gktest::read_file(dir.file("ed/Tarkaneth-II-Wendmoore_PC_EN.zip"), &zip));
    const std::string cut = dir.file("cut/Tarkaneth-II-Wendmoore_PC_EN.zip");
    std::filesystem::create_directories(dir.file("cut"));
    std::filesystem::create_directories(dir.file("empty"));
    ASSERT_TRUE(gktest::write_file(cut, zip.substr(0, zip.size() / 3)));
    const struct {
        const char *name;
        std::string data_dir, word, where, said;
    } cases[] = {
        {"the zip named", cut, "DAMAGED", cut, cut + " is damaged (empty, cut short or unreadable)"},
        {"the zip in the folder", dir.file("cut"), "DAMAGED", cut, cut + " is damaged (empty, cut short or unreadable)"},
        {"nothing there", dir.file("empty"), "MISSING", "", "not found in " + dir.file("empty")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> env = {"GLIMMERAK_TEST_CATALOGUE=" + catalogue};
        const gktest::RunResult scan = gktest::run_testbuild({"--scan-data", "--data-dir", c.data_dir}, env);
        EXPECT_EQ(scan.exit_code, 0) << scan.err;
        const size_t title = scan.out.find("\nTarkaneth II: The Legend of Wendmoore ");
        ASSERT_NE(title, std::string::npos) << scan.out;
        const std::string block = scan.out.substr(title + 1);
        EXPECT_EQ(block.substr(0, block.find('\n')), "Tarkaneth II: The Legend of Wendmoore " + c.word) << scan.out;
        EXPECT_EQ(report_line(block, "GRAPHICS.DAT"),
                  "GRAPHICS.DAT                 " + c.word + (c.where.empty() ? "" : "  " + c.where))
            << scan.out;
        const gktest::RunResult r =
            gktest::run_testbuild({"--game", "tk2", "--data-dir", c.data_dir, "--duration", "-1"},
                                  {env[0], "SDL_VIDEODRIVER=dummy", "GLIMMERAK_SKIP_INTRO=1"});
        EXPECT_NE(r.exit_code, 0);
        const size_t said = r.err.find("glimmerak: tk2 needs GRAPHICS.DAT: " + c.said + "\n");
        const size_t refused = r.err.find("glimmerak: game unavailable for --game: tk2\n");
        EXPECT_NE(said, std::string::npos) << r.err;
        EXPECT_NE(refused, std::string::npos) << r.err;
        EXPECT_LT(said, refused) << r.err;
    }
}

}  // namespace
