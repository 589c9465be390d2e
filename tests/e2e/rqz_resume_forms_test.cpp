// Title B's saved game resumed with --save through the test build of the
// program, on the synthetic Atari ST, Amiga 3.1 and Amiga 3.5 editions
// (multilanguage and English): a save of the edition's own running game, its party moved
// off the start, brings the game straight to the saved square on each
// form. On the Atari ST form the resumed game is drawn as a new one is
// after its title's hand-off: the Atari ST view and HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/formats/font_m11.h"
#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/rqz_amiga31_edition.h"
#include "support/rqz_amiga35_edition.h"
#include "support/rqz_atari_edition.h"
#include "support/fixture_game_view.h"
#include "support/rqz_running_game.h"
#include "support/rqz_synthetic_saves.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "support/synthetic_graphics.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"
#include "tk1/view/tk1_status_box_layout.h"

namespace {

struct Form {
    const char *name, *folder, *catalogue;
};

class RqzResumeForms : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_->file("atari"), &error)) << error;
        ASSERT_TRUE(gktest::write_file(dir_->file("atari.txt"), gktest::rqz_atari_catalogue_text()));
        ASSERT_TRUE(gktest::write_rqz_amiga31_edition(dir_->file("amiga")));
        ASSERT_TRUE(gktest::write_file(dir_->file("amiga.txt"), gktest::rqz_amiga31_catalogue_text()));
        ASSERT_TRUE(gktest::write_file(dir_->file("amiga-en.txt"), gktest::rqz_amiga31_english_catalogue_text()));
        for (const gktest::RqzAmiga35 edition : {gktest::RqzAmiga35::Multi, gktest::RqzAmiga35::English}) {
            const std::string name = edition == gktest::RqzAmiga35::Multi ? "amiga35" : "amiga35-en";
            ASSERT_TRUE(gktest::write_rqz_amiga35_edition(dir_->file(name), edition));
            ASSERT_TRUE(gktest::write_file(dir_->file(name + ".txt"), gktest::rqz_amiga35_catalogue_text(edition)));
        }
    }
    static void TearDownTestSuite() {
        delete new_game_;
        new_game_ = nullptr;
        delete dir_;
        dir_ = nullptr;
    }

    // A save of the form's new game with the party one square east of the
    // start, facing south; empty when it could not be made.
    static std::string save_of(const Form &form) {
        gktest::ScopedTestCatalogue catalogue;
        std::string error, catalogue_text;
        if (!gktest::read_file(dir_->file(form.catalogue), &catalogue_text) ||
            !catalogue.install(catalogue_text, &error))
            return "";
        auto *p = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
        if (!p) return "";
        rqz_v1_boot_profile_init(p, dir_->file(form.folder).c_str());
        const bool entered = rqz_v1_boot_scan_assets(p) == 0 && rqz_v1_boot_enter_game(p) == 0;
        p->runtime.party_x = 3;
        p->runtime.party_direction = 2;
        const std::string save = dir_->file(std::string(form.folder) + ".gkav");
        const bool saved = entered && rqz_v1_runtime_save_game_to_path(&p->runtime, save.c_str()) == 0;
        rqz_v1_boot_profile_free(p);
        return saved ? save : "";
    }

    // A boot probe of one frame on a form, with its picture in *frame when
    // asked (an empty picture when none was written).
    static gktest::RunResult probe(const Form &form, std::vector<std::string> args, gktest::Image *frame = nullptr) {
        gktest::TempDir shots;
        args.insert(args.begin(), {"--game", "rqz", "--data-dir", dir_->file(form.folder)});
        args.insert(args.end(), {"--boot-probe", "--boot-probe-frames", "1"});
        const gktest::RunResult r =
            gktest::run_testbuild(args, {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file(form.catalogue),
                                         "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots")});
        const std::string shot = gktest::text_after(r.err, "AUTOTEST SCREENSHOT: ");
        if (frame && (shot.empty() || !gktest::read_bmp(shot, frame))) *frame = gktest::Image{};
        return r;
    }

    // A new Atari ST game once its title handed over, marked on its start
    // square ("start") and one square east, facing south ("east"): one run
    // for the suite.
    static const gktest::RunResult &new_game() {
        if (!new_game_)
            new_game_ = new gktest::RunResult(
                probe(kAtari, {"--script", "wait75,mark:start,up,wait3,right,wait3,mark:east"}));
        return *new_game_;
    }

    // A resumed Atari ST game shows the Atari ST view of the saved square,
    // the view a new game shows there once its title handed over (the same
    // view hash; the new game's mark `square` where it stands there), never
    // the frame the other forms share (whose hash stays 0).
    static void expect_atari_st_view(const std::string &resumed, const char *square, const char *party) {
        const std::string hash = gktest::boot_probe_field(resumed, "rqzAtariViewHash");
        EXPECT_FALSE(hash.empty() || hash == "0") << resumed;
        EXPECT_EQ(gktest::boot_probe_field(resumed, "rqzViewportHash"), "0") << resumed;
        // Without the utility disk no title hands a new game over.
        if (!std::filesystem::exists(dir_->file(std::string("atari/") + gktest::kRqzUtilityArchive))) return;
        const gktest::RunResult &fresh = new_game();
        const std::string all = fresh.out + fresh.err;
        ASSERT_EQ(fresh.exit_code, 0) << all;
        const std::vector<gktest::ProbeMark> marks = gktest::probe_marks(fresh.err);
        const auto at = std::find_if(marks.begin(), marks.end(),
                                     [&](const gktest::ProbeMark &m) { return m.name == square; });
        ASSERT_NE(at, marks.end()) << all;
        EXPECT_EQ(at->field("party"), party) << at->receipt;
        EXPECT_EQ(at->field("rqzAtariViewHash"), hash) << at->receipt;
    }

    // Whether the top row writes `name` in slot `slot`'s name area with the
    // edition's own font: every ink pixel of its glyphs in one colour and
    // every other pixel of their 6 x 6 cells in another.
    static ::testing::AssertionResult writes_name(const gktest::Image &frame, int slot, const std::string &name) {
        M11Font font;
        M11_Font_Init(&font);
        const std::vector<uint8_t> bitmap = gktest::synthetic_font_bitmap();
        Tk1V1Rect text{};
        if (frame.width != 320 || frame.height != 200 ||
            !M11_Font_LoadFromRawBitmap(&font, M11_FONT_ITEM, bitmap.data(), bitmap.size()) ||
            !tk1_v1_champion_status_name_text_rect_pc34(slot, &text))
            return ::testing::AssertionFailure() << "no frame, font or name area";
        // The name centred on seven cells of 6 pixels: 2 ink, 1 blank.
        std::vector<uint8_t> mask(320 * 200, 0);
        const int n = (int)name.size();
        for (int k = 0; k < n; ++k)
            M11_Font_DrawChar(&font, mask.data(), 320, 200, text.x + 3 * (7 - n) - 1 + 6 * k, text.y + 1,
                              (uint8_t)name[(size_t)k], 2, 1, 1);
        const int bpp = frame.bytes_per_pixel();
        std::vector<uint8_t> colour[3];
        int inked = 0;
        for (int i = 0; i < 320 * 200; ++i) {
            if (!mask[(size_t)i]) continue;
            const std::vector<uint8_t> here(frame.pixels.begin() + (ptrdiff_t)i * bpp,
                                            frame.pixels.begin() + (ptrdiff_t)(i + 1) * bpp);
            std::vector<uint8_t> &want = colour[mask[(size_t)i]];
            if (want.empty()) want = here;
            if (here != want)
                return ::testing::AssertionFailure() << name << ": pixel (" << i % 320 << ", " << i / 320
                                                     << ") is not the colour of its kind";
            inked += mask[(size_t)i] == 2;
        }
        if (inked == 0 || colour[1] == colour[2])
            return ::testing::AssertionFailure() << name << ": no ink apart from its cells";
        return ::testing::AssertionSuccess();
    }

    static constexpr Form kAtari{"Atari ST", "atari", "atari.txt"};
    static gktest::TempDir *dir_;
    static gktest::RunResult *new_game_;
};

gktest::TempDir *RqzResumeForms::dir_ = nullptr;
gktest::RunResult *RqzResumeForms::new_game_ = nullptr;

TEST_F(RqzResumeForms, ASavedGameResumesAtItsSquareOnEachForm) {
    // The Amiga editions start with a title, a language screen or an
    // entrance of their own, which a resumed game skips as the others do.
    const Form forms[] = {kAtari,
                          {"Amiga 3.1 multilanguage", "amiga", "amiga.txt"},
                          {"Amiga 3.1 English", "amiga", "amiga-en.txt"},
                          {"Amiga 3.5 multilanguage", "amiga35", "amiga35.txt"},
                          {"Amiga 3.5 English", "amiga35-en", "amiga35-en.txt"}};
    for (const Form &form : forms) {
        SCOPED_TRACE(form.name);
        const std::string save = save_of(form);
        ASSERT_FALSE(save.empty());
        const gktest::RunResult r = probe(form, {"--save", save});
        const std::string all = r.out + r.err;
        ASSERT_EQ(r.exit_code, 0) << all;
        EXPECT_EQ(gktest::boot_probe_field(all, "phase"), "runtime") << all;
        EXPECT_EQ(gktest::boot_probe_field(all, "startupActive"), "0") << all;
        EXPECT_EQ(gktest::boot_probe_field(all, "party"), "3,2,2") << all;
        if (&form == &forms[0]) expect_atari_st_view(all, "east", "3,2,2");
    }
}

// The Atari ST edition's own start save, on its second disk, resumes in the
// Atari ST view and HUD too; its picture is a golden.
TEST_F(RqzResumeForms, TheAtariStEditionsStartSaveResumesInTheAtariStView) {
    gktest::Image frame;
    const gktest::RunResult r = probe(kAtari, {"--save", dir_->file("atari/RQZ-B.ST") + "::MINI.DAT"}, &frame);
    const std::string all = r.out + r.err;
    ASSERT_EQ(r.exit_code, 0) << all;
    EXPECT_EQ(gktest::boot_probe_field(all, "party"), "2,2,1") << all;
    expect_atari_st_view(all, "start", "2,2,1");
    ASSERT_EQ(frame.width, 320) << all;
    EXPECT_TRUE(gktest::matches_golden("rqz_atari/resumed-start-save", frame));
}

// The resumed party on the Atari ST top row: the champion panel takes its
// pictures from the edition's graphics file and writes each champion's
// name in the edition's own font.
TEST_F(RqzResumeForms, TheAtariStTopRowNamesTheResumedChampions) {
    gktest::Image frame;
    const gktest::RunResult r =
        probe(kAtari, {"--debug", "--save", dir_->file("atari/RQZ-B.ST") + "::MINI.DAT"}, &frame);
    const std::string all = r.out + r.err;
    ASSERT_EQ(r.exit_code, 0) << all;
    EXPECT_NE(all.find("glimmerak: rqz-atari-f0292 admitted champions=2 font=1 slot33=1 pixels=1 size=32x18\n"),
              std::string::npos)
        << all;
    EXPECT_EQ(all.find("rqz-atari-f0292 rejected"), std::string::npos) << all;
    EXPECT_EQ(all.find("rqz-atari-f0291 rejected"), std::string::npos) << all;
    // The leader's name colour (11) shows black in this palette, as does
    // the colour round it (1): the second champion's name (colour 9) is
    // the one a picture can tell apart.
    EXPECT_TRUE(writes_name(frame, 1, "BRENNA"));
}

// An rqzwin save over a dungeon with a script actuator, its script timer
// due at the save's own tick: the resumed game binds the save's scripts to
// the live game and runs the timer before its first frame (the script
// sounds 5, then takes the party from the start to (3, 3) facing south); a
// save whose level table names no script it carries binds nothing, and the
// party stays where the save left it.
TEST_F(RqzResumeForms, AnRqzwinSavesDueScriptTimerRunsAsTheGameResumes) {
    struct Case {
        const char *name;
        bool names_its_script;
        const char *line;   // on standard error
        const char *party;  // as the first frame shows it
        const char *sound;  // the host's last sound
    };
    const Case cases[] = {
        {"the save's script", true, "glimmerak: rqz-dsa restored timer ran type=102 at=0:8,1 queue=0 tick=1200 ",
         "3,3,2", "5"},
        {"a table naming no carried script", false, "glimmerak: rqz-dsa save scripts not bound:", "2,2,1", "-1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const gktest::RqzScriptedResume scripted = gktest::rqz_scripted_resume(0, c.names_its_script);
        const std::string folder = std::string("scripted-") + (c.names_its_script ? "named" : "unnamed");
        const std::string catalogue = folder + ".txt";
        const std::vector<uint8_t> graphics = gktest::rqz_atari_graphics_dat();
        std::filesystem::create_directories(dir_->file(folder + "/saves"));
        ASSERT_TRUE(gktest::write_file(dir_->file(catalogue), scripted.catalogue));
        ASSERT_TRUE(gktest::write_file(dir_->file(folder + "/GRAPHICS.DAT"),
                                       std::string(graphics.begin(), graphics.end())));
        ASSERT_TRUE(gktest::write_file(dir_->file(folder + "/DUNGEON.DAT"),
                                       std::string(scripted.dungeon_dat.begin(), scripted.dungeon_dat.end())));
        const std::string save = dir_->file(folder + "/saves/RQZGAME3.DAT");
        ASSERT_TRUE(gktest::write_file(save, std::string(scripted.save.begin(), scripted.save.end())));
        const Form form{c.name, folder.c_str(), catalogue.c_str()};
        const gktest::RunResult r = probe(form, {"--save", save});
        const std::string all = r.out + r.err;
        ASSERT_EQ(r.exit_code, 0) << all;
        EXPECT_NE(all.find(c.line), std::string::npos) << all;
        EXPECT_EQ(gktest::boot_probe_field(all, "party"), c.party) << all;
        EXPECT_EQ(gktest::boot_probe_field(all, "rqzHostSound"), c.sound) << all;
    }
}

// The launcher's resume card continues a save the game itself wrote: the
// Atari ST game's quick save, one turn left of the start, taken up from the
// rail where the party stood and faced, not at the start.
TEST_F(RqzResumeForms, TheLaunchersResumeCardResumesASaveTheGameWrote) {
    gktest::TempDir home;
    const std::vector<std::string> env = {"HOME=" + home.path(), "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                                          "GLIMMERAK_TEST_CATALOGUE=" + dir_->file(kAtari.catalogue),
                                          "GLIMMERAK_SKIP_INTRO=1", "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
                                          "GLIMMERAK_AUTOTEST_RUNTIME_PROBE_JSON=" + home.file("probe.json")};
    const gktest::RunResult saved =
        gktest::run_testbuild({"--boot-probe", "--game", "rqz", "--data-dir", dir_->file(kAtari.folder), "--script",
                               "tl,key:f5"},
                              env);
    const std::string said = saved.out + saved.err;
    ASSERT_EQ(saved.exit_code, 0) << said;
    ASSERT_EQ(gktest::boot_probe_field(said, "party"), "2,2,0") << said;
    const gktest::RunResult resumed = gktest::run_testbuild(
        {"--data-dir", dir_->file(kAtari.folder), "--script-ticks", "--duration",
         std::to_string(gktest::k_far_deadline_seconds * 1000), "--script", "wait-scan-complete,left,enter,wait:200"},
        env);
    ASSERT_EQ(resumed.exit_code, 0) << resumed.err;
    std::string json;
    ASSERT_TRUE(gktest::read_file(home.file("probe.json"), &json)) << resumed.err;
    EXPECT_NE(json.find("\"active\": 1,"), std::string::npos) << json.substr(0, 400);
    EXPECT_NE(json.find("\"party\": {\"mapIndex\": 0, \"mapX\": 2, \"mapY\": 2, \"direction\": 0,"),
              std::string::npos)
        << json.substr(0, 2000) << resumed.err;
}

// The resume card continues the newest save whichever of the title's
// editions wrote it when the edition it plays takes it: the Amiga 3.1
// game's quick save (one turn left of the start) on the Atari ST folder,
// which plays the same dungeon, as --save resumes it there.
TEST_F(RqzResumeForms, TheResumeCardResumesTheAmigasSaveOnTheAtariSt) {
    gktest::TempDir home;
    auto env = [&](const Form &form) {
        return std::vector<std::string>{"HOME=" + home.path(), "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                                        "GLIMMERAK_TEST_CATALOGUE=" + dir_->file(form.catalogue),
                                        "GLIMMERAK_SKIP_INTRO=1", "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
                                        "GLIMMERAK_AUTOTEST_RUNTIME_PROBE_JSON=" + home.file("probe.json")};
    };
    const Form amiga{"Amiga 3.1", "amiga", "amiga.txt"};
    const gktest::RunResult saved = gktest::run_testbuild(
        {"--boot-probe", "--game", "rqz", "--data-dir", dir_->file(amiga.folder), "--script", "tl,key:f5"},
        env(amiga));
    ASSERT_EQ(saved.exit_code, 0) << saved.out << saved.err;
    ASSERT_EQ(gktest::boot_probe_field(saved.out + saved.err, "party"), "2,2,0") << saved.err;
    const gktest::RunResult resumed = gktest::run_testbuild(
        {"--data-dir", dir_->file(kAtari.folder), "--script-ticks", "--debug", "--duration",
         std::to_string(gktest::k_far_deadline_seconds * 1000), "--script", "wait-scan-complete,left,enter,wait:200"},
        env(kAtari));
    ASSERT_EQ(resumed.exit_code, 0) << resumed.err;
    EXPECT_EQ(resumed.err.find("resume failed"), std::string::npos) << resumed.err;
    EXPECT_NE(resumed.err.find("glimmerak: selected-launch game=rqz edition=st20-21-en "), std::string::npos)
        << resumed.err;
    std::string json;
    ASSERT_TRUE(gktest::read_file(home.file("probe.json"), &json)) << resumed.err;
    EXPECT_NE(json.find("\"active\": 1,"), std::string::npos) << json.substr(0, 400);
    EXPECT_NE(json.find("\"party\": {\"mapIndex\": 0, \"mapX\": 2, \"mapY\": 2, \"direction\": 0,"),
              std::string::npos)
        << json.substr(0, 2000);
}

// A file --save names that title B cannot resume opens the launcher's box
// with "SAVE NOT RESUMED", why, in plain words, and the file's name, as
// standard error says it too; no game starts under it. Each kind: random
// bytes, an empty file, the edition's own save cut short, title A's quick
// save, another edition's save (a save of the same form over another
// dungeon), a folder and a file that is not there. The same box through the
// resume card, which offers the newest own save whatever dungeon it is of.
TEST_F(RqzResumeForms, ARefusedSaveSaysWhyAndNamesTheFileInTheLaunchersBox) {
    gktest::TempDir files;
    std::string random(5000, '\0');
    for (size_t i = 0; i < random.size(); ++i) random[i] = (char)(i * 131 + i / 7);
    const std::string own = save_of(kAtari);
    ASSERT_FALSE(own.empty());
    std::string whole;
    ASSERT_TRUE(gktest::read_file(own, &whole));
    // Another edition's own save: a game whose dungeon file has another
    // digest, which the loader tells from this edition's.
    std::string other;
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        RqzV1Runtime *rt = game.runtime();
        std::snprintf(rt->dungeon_md5, sizeof rt->dungeon_md5, "%s", "0123456789abcdef0123456789abcdef");
        other = files.file("other-dungeon.gkav");
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(rt, other.c_str()));
    }
    // Title A's quick save, made by title A's own game.
    gktest::FixtureProgram tk1;
    ASSERT_TRUE(tk1.ok);
    gktest::TempDir tk1_home;
    const gktest::RunResult tk1_saved = gktest::run_testbuild(
        {"--game", "tk1", "--data-dir", tk1.fix, "--boot-probe", "--script", "wait:2,key:f5,wait:1"},
        {"HOME=" + tk1_home.path(), "XDG_DATA_HOME", "GLIMMERAK_TEST_CATALOGUE=" + tk1.catalogue});
    ASSERT_EQ(tk1_saved.exit_code, 0) << tk1_saved.err;
    const std::string tk1_save = tk1_home.file(".local/share/Glimmerak/saves/tk1/glimmerak-tk1-tk1save.sav");
    ASSERT_TRUE(gktest::file_exists(tk1_save)) << tk1_saved.err;
    ASSERT_TRUE(gktest::write_file(files.file("random.sav"), random));
    ASSERT_TRUE(gktest::write_file(files.file("empty.sav"), ""));
    ASSERT_TRUE(gktest::write_file(files.file("cut.gkav"), whole.substr(0, whole.size() / 3)));
    ASSERT_EQ(0, gktest::run_program({"mkdir", "-p", files.file("a-folder.sav")}).exit_code);
    const struct {
        std::string path;
        const char *why;
    } cases[] = {
        {files.file("random.sav"), "NOT A SAVED GAME"},
        {files.file("empty.sav"), "THE FILE IS EMPTY"},
        {files.file("cut.gkav"), "THE SAVED GAME IS DAMAGED OR CUT SHORT"},
        {tk1_save, "A SAVED GAME OF ANOTHER TITLE"},
        {other, "A SAVED GAME OF ANOTHER EDITION"},
        {files.file("a-folder.sav"), "A FOLDER, NOT A SAVED GAME"},
        {files.file("not-there.sav"), "NO FILE BY THIS NAME"},
    };
    // In a window, where the launcher's box shows (a run without one ends
    // with an error code instead).
    gktest::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    gktest::TempDir home;
    std::vector<std::string> env = gktest::window_env(display);
    env.insert(env.end(), {"HOME=" + home.path(), "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                           "GLIMMERAK_TEST_CATALOGUE=" + dir_->file(kAtari.catalogue), "GLIMMERAK_SKIP_INTRO=1",
                           "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
                           "GLIMMERAK_AUTOTEST_PRESENTED_SCREENSHOT_DIR=" + home.file("shots"),
                           "GLIMMERAK_AUTOTEST_RUNTIME_PROBE_JSON=" + home.file("probe.json")});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "rqz", "--data-dir", dir_->file(kAtari.folder), "--save", c.path, "--script-ticks", "--duration",
             "-1", "--script", "wait:3,mark:box"},
            env);
        // The start asked for failed, which the run's end still says.
        ASSERT_EQ(r.exit_code, 1) << r.err;
        EXPECT_NE(r.err.find("glimmerak: resume failed: " + c.path + " could not be loaded: " + c.why + "\n"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("RQZ LOAD FAILED"), std::string::npos) << r.err;
        std::string json;
        ASSERT_TRUE(gktest::read_file(home.file("probe.json"), &json)) << r.err;
        EXPECT_NE(json.find("\"active\": 0,"), std::string::npos) << json.substr(0, 400);
        const std::vector<gktest::PresentedMark> boxes = gktest::presented_marks(r.err);
        ASSERT_EQ(boxes.size(), 1u) << r.err;
        if (&c == &cases[2]) {
            // The box alone: the launcher behind it moves on while the scan runs.
            ASSERT_TRUE(boxes[0].has_picture) << r.err;
            const gktest::Image &p = boxes[0].picture;
            ASSERT_EQ(p.width, 1920);
            gktest::Image box = p;
            box.width = 860;
            box.height = 340;
            box.pixels.clear();
            for (int y = 370; y < 710; ++y)
                box.pixels.insert(box.pixels.end(), p.pixels.begin() + ((long)y * 1920 + 530) * 4,
                                  p.pixels.begin() + ((long)y * 1920 + 530 + 860) * 4);
            EXPECT_TRUE(gktest::matches_golden("e2e/rqz/save-not-resumed-cut-short", box));
        }
    }
    // The resume card offers the last save the game wrote: a quick save
    // of this edition's game, replaced by another edition's, is named in
    // the same box.
    const gktest::RunResult saved = gktest::run_testbuild(
        {"--boot-probe", "--game", "rqz", "--data-dir", dir_->file(kAtari.folder), "--script", "tl,key:f5"}, env);
    ASSERT_EQ(saved.exit_code, 0) << saved.err;
    const std::string card = home.file(".local/share/Glimmerak/saves/rqz/glimmerak-rqz-v3-save.sav");
    std::string bytes;
    ASSERT_TRUE(gktest::read_file(other, &bytes));
    ASSERT_TRUE(gktest::file_exists(card)) << saved.err;
    ASSERT_TRUE(gktest::write_file(card, bytes));
    const gktest::RunResult r = gktest::run_testbuild(
        {"--data-dir", dir_->file(kAtari.folder), "--script-ticks", "--duration", "-1", "--script",
         "wait-scan-complete,left,enter,wait:5"},
        env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("glimmerak: resume failed: " + card + " could not be loaded: A SAVED GAME OF ANOTHER EDITION\n"),
              std::string::npos)
        << r.err;
    // The save browser (the settings' last card, its game tab's third row
    // on the right) lists the same file and, chosen, names it in the same
    // box; a file it lists as unreadable too, by what is wrong with it.
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut short" : "another edition's");
        if (cut) ASSERT_TRUE(gktest::write_file(card, whole.substr(0, whole.size() / 3)));
        const gktest::RunResult chosen = gktest::run_testbuild(
            {"--data-dir", dir_->file(kAtari.folder), "--script-ticks", "--duration", "-1", "--script",
             "wait-scan-complete,down,right,right,enter,up,up,up,enter,wait:5,enter,wait:5"},
            env);
        ASSERT_EQ(chosen.exit_code, 0) << chosen.err;
        const std::string why = cut ? "THE SAVED GAME IS DAMAGED OR CUT SHORT" : "A SAVED GAME OF ANOTHER EDITION";
        EXPECT_NE(chosen.err.find("glimmerak: resume failed: " + card + " could not be loaded: " + why + "\n"),
                  std::string::npos)
            << chosen.err;
    }
}

}  // namespace
