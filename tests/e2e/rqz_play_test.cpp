// Title B played through the test build of the program as a player meets
// it, in a real window (a virtual X display of the test's own, SDL's X11
// driver, the dummy audio driver), on the three synthetic forms: the Atari
// ST floppies, the FM Towns CD image with its sheet, and the Amiga 3.1
// multilanguage folder. Each form's own start-up leads into the dungeon; the
// party walks, turns, strafes and bumps a wall and a closed door, falls
// down a pit, climbs the stairs back, crosses a teleporter and opens a door
// by its button; F5, a few
// moves and F9 bring back the world of the save; the quick save and the
// edition's own start save resume from the command line. On the Atari ST
// form the party also puts the chest down on the floor and into a
// hand, reads a wall inscription, and dies. A road is one run
// of one script with a mark after each named step; the mark's receipt gives
// the party's square, the runtime's tick count and the world's hash, and
// its picture is compared with its golden (a failure names the step, and the
// golden check writes the actual and difference pictures). The same road
// in the program's own loop at the original pacing counts the runtime's
// ticks each action takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/replay.h"
#include "support/rqz_amiga31_edition.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_fmtowns_edition.h"
#include "support/rqz_running_game.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_floor_grab.h"
#include "rqz/media/rqz_v1_fmtowns_switch.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "rqz/runtime/rqz_v1_group_moves.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/runtime/rqz_v1_object_squares.h"
#include "rqz/runtime/rqz_v1_party_mirror.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "support/rqzwin_layout_items.h"
#include "support/test_support.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/rules/tk1_inventory.h"
#include "tk1/rules/tk1_magic.h"
#include "tk1/view/tk1_mouse_routes.h"
#include "tk1/view/tk1_spell_area_overlay.h"
#include "tk1/rules/tk1_spells.h"

namespace {

struct Form {
    const char *name;    // goldens and failures name it
    const char *folder;  // below the suite's folder, with "<folder>.txt" its catalogue
    std::vector<std::string> platform;
    bool draws;  // the running game has a frame of its own
    bool walks;  // the game takes the movement keys
};

// The FM Towns form walks its road in a test of its own, as one run; here
// it starts, saves, loads and resumes.
const Form kForms[] = {
    {"atari", "atari", {}, true, true},
    {"fmtowns", "fmtowns", {"--platform", "fm-towns"}, false, false},
    {"amiga", "amiga", {}, true, true},
};

struct ProgramRun {
    gktest::RunResult run;
    std::vector<std::pair<std::string, std::string>> fields;
    bool has_frame = false;
    gktest::Image frame;
    std::string log;  // the play log
    std::vector<gktest::ProbeMark> marks;  // the script's marks, their pictures read while they exist

    std::string field(const std::string &name) const {
        for (const auto &f : fields)
            if (f.first == name) return f.second;
        return "";
    }
    std::string all() const { return run.out + run.err; }
};

// The ticks a script gives the running game in the probe: each wait of n
// frames is n ticks; a key or a click takes none.
int script_ticks(const std::string &script) {
    int ticks = 0;
    size_t at = 0;
    while (at < script.size()) {
        size_t end = script.find(',', at);
        if (end == std::string::npos) end = script.size();
        const std::string word = script.substr(at, end - at);
        at = end + 1;
        if (word.rfind("wait:", 0) == 0) ticks += std::atoi(word.c_str() + 5);
    }
    return ticks;
}

struct PlayStep {
    const char *name;    // the golden's name and what a failure names
    const char *script;  // this step's words, added to the ones before
    const char *party;   // the receipt's party after it: x,y,facing (0 north, 1 east, ...)
    const char *map = "0";
};

class RqzPlay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir;
        std::string error;
        ok_ = gktest::write_rqz_atari_edition(dir_->file("atari"), &error) &&
              gktest::write_rqz_fmtowns_edition(dir_->file("fmtowns"), &error) &&
              gktest::write_rqz_amiga31_edition(dir_->file("amiga")) &&
              gktest::write_file(dir_->file("atari.txt"), gktest::rqz_atari_catalogue_text()) &&
              gktest::write_file(dir_->file("fmtowns.txt"), gktest::rqz_fmtowns_catalogue_text()) &&
              gktest::write_file(dir_->file("amiga.txt"), gktest::rqz_amiga31_catalogue_text());
        error_ = new std::string(error);
        // One display for the suite: each run opens a window of its own on
        // it and leaves nothing behind that the next one would see.
        display_ = new gktest::XvfbDisplay;
    }
    static void TearDownTestSuite() {
        delete dir_;
        delete error_;
        delete display_;
        delete hall_road_;
        dir_ = nullptr;
        error_ = nullptr;
        display_ = nullptr;
        hall_road_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(ok_) << *error_;
        ASSERT_TRUE(display_->ok()) << display_->error();
    }

    std::vector<std::string> window_env() const {
        // A real X window drawn by SDL's software renderer: the pictures
        // checked are the program's own frames, and a GPU context of its own
        // in every run cost a third of it.
        std::vector<std::string> env = gktest::window_env(*display_);
        env.push_back("HOME=" + home_.path());
        if (quick_save_named_) env.push_back("GLIMMERAK_QUICKSAVE_PATH=" + quick_save());
        return env;
    }
    std::string quick_save() const { return home_.path() + "/quick.sav"; }

    // One boot probe of a form with `script` (no frames before it: the game
    // runs past the form's start-up unless `frames` asks to see it).
    ProgramRun play(const Form &form, const std::string &script, const std::vector<std::string> &extra = {},
                    int frames = 0) {
        gktest::TempDir out;
        std::vector<std::string> args = {"--game", "rqz", "--data-dir", dir_->file(form.folder)};
        args.insert(args.end(), form.platform.begin(), form.platform.end());
        args.insert(args.end(), {"--boot-probe", "--boot-probe-frames", std::to_string(frames)});
        if (!script.empty()) args.insert(args.end(), {"--script", script});
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<std::string> env = window_env();
        env.insert(env.end(), {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file(std::string(form.folder) + ".txt"),
                               "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + out.file("shots"),
                               "GLIMMERAK_AUTOTEST_PLAY_LOG=" + out.file("play.log")});
        ProgramRun r;
        r.run = gktest::run_testbuild(args, env);
        const std::string line = gktest::text_after(r.run.err, "GLIMMERAK BOOT PROBE READY: ");
        r.fields = gktest::receipt_fields(line);
        const std::string shot = gktest::text_after(r.run.err, "AUTOTEST SCREENSHOT: ");
        r.has_frame = !shot.empty() && gktest::read_bmp(shot, &r.frame);
        gktest::read_file(out.file("play.log"), &r.log);
        r.marks = gktest::probe_marks(r.run.err);
        return r;
    }

    // The steps as one run of one script on each walking form, a mark after
    // each: the party and map it leaves, the runtime's ticks and the picture.
    void walk(const std::vector<PlayStep> &steps, const char *road);

    // The Atari ST form past its title's hand-off, up the hall to its open
    // pit and down into the cellar, in one run shared by the tests that
    // read it: a mark as the game takes over, with the pit three squares
    // ahead and two, along the cellar's corridor after the fall and
    // against its north wall after a turn.
    const ProgramRun &hall_road() {
        if (!hall_road_)
            hall_road_ = new ProgramRun(play(kForms[0],
                                             "wait75,mark:entered,sr,wait:3,sr,wait:3,sr,wait:3,sr,wait:3,up,wait:3,"
                                             "up,wait:3,up,wait:3,mark:pit-three-ahead,up,wait:3,mark:pit-two-ahead,"
                                             "up,wait:3,up,wait:3,mark:along-the-corridor,tl,wait:3,mark:"
                                             "facing-the-wall",
                                             {}, 1));
        return *hall_road_;
    }

    static gktest::TempDir *dir_;
    static std::string *error_;
    static bool ok_;
    static gktest::XvfbDisplay *display_;
    static ProgramRun *hall_road_;
    gktest::TempDir home_;
    bool quick_save_named_ = true;  // false: the program's own quick-save files under HOME
};

gktest::TempDir *RqzPlay::dir_ = nullptr;
std::string *RqzPlay::error_ = nullptr;
bool RqzPlay::ok_ = false;
gktest::XvfbDisplay *RqzPlay::display_ = nullptr;
ProgramRun *RqzPlay::hall_road_ = nullptr;

void RqzPlay::walk(const std::vector<PlayStep> &steps, const char *road) {
    std::string script;
    std::vector<std::string> cuts;  // the script up to each step, for its tick count
    for (const PlayStep &s : steps) {
        script += (script.empty() ? "" : ",") + std::string(s.script);
        cuts.push_back(script);
        script += ",mark:" + std::string(s.name);
    }
    for (const Form &form : kForms) {
        if (!form.walks) continue;
        SCOPED_TRACE(std::string(form.name) + " " + road + ": " + script);
        const ProgramRun r = play(form, script);
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        const std::vector<gktest::ProbeMark> &marks = r.marks;
        ASSERT_EQ(marks.size(), steps.size()) << r.all();
        for (size_t i = 0; i < steps.size(); ++i) {
            const PlayStep &s = steps[i];
            const gktest::ProbeMark &m = marks[i];
            SCOPED_TRACE(std::string("step ") + std::to_string(i) + " \"" + s.name + "\": " + cuts[i]);
            ASSERT_EQ(m.name, s.name);
            EXPECT_EQ(m.field("phase"), "runtime");
            EXPECT_EQ(m.field("map"), s.map);
            EXPECT_EQ(m.field("party"), s.party);
            EXPECT_EQ(m.field("runtimeTick"), std::to_string(script_ticks(cuts[i])));
            ASSERT_TRUE(m.has_frame) << r.all();
            char name[128];
            std::snprintf(name, sizeof name, "e2e/rqz/%s-%s-%02zu-%s", form.name, road, i, s.name);
            EXPECT_TRUE(gktest::matches_golden(name, m.frame)) << "step \"" << s.name << "\"";
        }
    }
}

// The play log's sound lines, in order.
std::vector<std::string> sound_lines(const std::string &log) {
    std::vector<std::string> out;
    for (size_t at = log.find("sound tick="); at != std::string::npos; at = log.find("sound tick=", at + 1))
        out.push_back(log.substr(at, log.find('\n', at) - at));
    return out;
}

bool all_black(const gktest::Image &frame) {
    for (size_t i = 0; i + 3 < frame.pixels.size(); i += 4)
        if (frame.pixels[i] | frame.pixels[i + 1] | frame.pixels[i + 2]) return false;
    return true;
}

// Window points (the 960 x 540 window shows the 320 x 200 picture 2.7
// times over from x 48) of a picture point, of a point of the Atari ST view
// at (48, 33) and of one of the Amiga view at (0, 33).
std::string window_click(int x, int y) {
    return "click:" + std::to_string(48 + (x * 27 + 13) / 10) + ":" + std::to_string((y * 27 + 13) / 10);
}
std::string view_click(int x, int y) { return window_click(48 + x, 33 + y); }
std::string amiga_view_click(int x, int y) { return window_click(x, 33 + y); }

// The FM Towns switch screens' game button as the 960 x 540 window shows
// it (the picture 2.7 times over from x 48).
std::string fmtowns_game_click() {
    const std::string program = gktest::rqz_fmtowns_file("SWITCHTW.EXP");
    RqzV1FmtownsSwitch sw{};
    if (rqz_v1_fmtowns_switch_parse(reinterpret_cast<const uint8_t *>(program.data()), program.size(), &sw) != 1)
        return "";
    const RqzV1FmtownsSwitchButton &game = sw.buttons[2];
    return "click:" + std::to_string(48 + ((game.x + game.width / 2) * 27 + 5) / 10) + ":" +
           std::to_string(((game.y + game.height / 2) * 27 + 5) / 10);
}

// Each form's own start-up played through into the dungeon: the Atari ST
// title animation until it hands over (its 71 V-blanks; the first mark of
// the hall's road); the FM Towns title, its
// switch screens' game button and the entrance; the Amiga title, its
// language screen and the entrance. The game then runs on the dungeon's start, facing east, and its
// first frame is the edition's own picture.
TEST_F(RqzPlay, EachFormsStartUpLeadsIntoTheDungeon) {
    const std::string towns = fmtowns_game_click();
    ASSERT_FALSE(towns.empty());
    const struct {
        const Form &form;
        std::string script;
    } cases[] = {
        {kForms[0], "wait75"},
        {kForms[1], "wait110," + towns + ",wait5,return,wait60"},
        {kForms[2], "wait606,click:318:270,wait5,return,wait:120"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.form.name) + ": " + c.script);
        const bool atari = &c.form == &kForms[0];
        const ProgramRun r = atari ? hall_road() : play(c.form, c.script, {}, 1);
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        if (atari) {
            ASSERT_FALSE(r.marks.empty()) << r.all();
            ASSERT_EQ(r.marks[0].name, "entered");
        }
        const auto field = [&](const char *name) { return atari ? r.marks[0].field(name) : r.field(name); };
        const bool has_frame = atari ? r.marks[0].has_frame : r.has_frame;
        const gktest::Image &frame = atari ? r.marks[0].frame : r.frame;
        EXPECT_EQ(field("phase"), "runtime") << r.all();
        EXPECT_EQ(field("startupActive"), "0");
        EXPECT_EQ(field("map"), "0");
        EXPECT_EQ(field("party"), "2,2,1");
        EXPECT_GT(std::atoi(field("runtimeTick").c_str()), 0) << r.all();
        ASSERT_TRUE(has_frame) << r.all();
        if (!c.form.draws) continue;
        EXPECT_FALSE(all_black(frame));
        EXPECT_TRUE(gktest::matches_golden(std::string("e2e/rqz/") + c.form.name + "-entered", frame));
    }
}

// Past the Atari ST title's hand-off the edition's own view draws the
// hall. Walking up to the open door, the hall's pit comes into sight three
// squares ahead and then two: each frame is drawn by that view, pit
// included (a view it cannot draw falls through to the generic frame,
// which has no HUD, and leaves the view's hash as the last drawn one).
TEST_F(RqzPlay, TheAtariStViewDrawsThePitInSight) {
    const ProgramRun &r = hall_road();
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), 5u) << r.all();
    const gktest::ProbeMark &far = r.marks[1], &near = r.marks[2];
    ASSERT_EQ(far.name, "pit-three-ahead");
    ASSERT_EQ(near.name, "pit-two-ahead");
    EXPECT_EQ(far.field("party"), "5,6,1");
    EXPECT_EQ(near.field("party"), "6,6,1");
    for (const gktest::ProbeMark *m : {&far, &near}) {
        SCOPED_TRACE(m->name);
        EXPECT_EQ(m->field("phase"), "runtime");
        EXPECT_EQ(m->field("map"), "0");
        EXPECT_NE(m->field("rqzAtariViewHash"), "0");
        ASSERT_TRUE(m->has_frame) << r.all();
    }
    EXPECT_NE(far.field("rqzAtariViewHash"), near.field("rqzAtariViewHash"));
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/atari-handed-over-pit-two-ahead", near.frame));
}

// The frame-rate box over the Atari ST dungeon, whose own (dim, synthetic)
// palette shows the box's usual text colour as a dark red on black: its
// figures take the palette's lightest grey on its black. The box stands in
// the view's top-right corner (x 172-219, y 36-46), clear of the leader's
// name.
TEST_F(RqzPlay, TheFrameRateBoxReadsOverTheAtariStDungeon) {
    const ProgramRun r = play(kForms[0], "wait75,mark:entered,wait:3", {"--fps"}, 1);
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_TRUE(r.has_frame) << r.all();
    ASSERT_EQ(r.frame.kind, gktest::Image::Kind::Rgba);
    int light = 0, dark = 0;
    for (int y = 37; y <= 45; ++y) {
        for (int x = 173; x <= 218; ++x) {
            const uint8_t *p = &r.frame.pixels[((size_t)y * r.frame.width + x) * 4];
            const int luma = (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
            light += luma >= 60;
            dark += luma < 40;
        }
    }
    EXPECT_GE(light, 20) << r.all();
    EXPECT_GE(dark, 200) << r.all();
}

// Down the hall's open pit past the Atari ST title's hand-off: the cellar
// is drawn by the edition's own view as the hall is, HUD and all, along its
// corridor after the fall and against its north wall after a turn (a map
// the view cannot draw would leave the view's hash as the hall's).
TEST_F(RqzPlay, TheAtariStViewDrawsTheCellarAfterTheFall) {
    const ProgramRun &r = hall_road();
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), 5u) << r.all();
    EXPECT_EQ(r.run.err.find("rqz-atari-viewport rejected"), std::string::npos) << r.all();
    const gktest::ProbeMark &hall = r.marks[2], &corridor = r.marks[3], &wall = r.marks[4];
    ASSERT_EQ(corridor.name, "along-the-corridor");
    ASSERT_EQ(wall.name, "facing-the-wall");
    EXPECT_EQ(hall.field("map"), "0");
    EXPECT_EQ(corridor.field("party"), "1,1,1");
    EXPECT_EQ(wall.field("party"), "1,1,0");
    for (const gktest::ProbeMark *m : {&corridor, &wall}) {
        SCOPED_TRACE(m->name);
        EXPECT_EQ(m->field("phase"), "runtime");
        EXPECT_EQ(m->field("map"), "1");
        ASSERT_TRUE(m->has_frame) << r.all();
        EXPECT_FALSE(all_black(m->frame));
        EXPECT_TRUE(gktest::matches_golden("e2e/rqz/atari-cellar-" + m->name, m->frame));
    }
    EXPECT_NE(corridor.field("rqzAtariViewHash"), hall.field("rqzAtariViewHash"));
    EXPECT_NE(wall.field("rqzAtariViewHash"), corridor.field("rqzAtariViewHash"));
}

// From the start (2, 2) facing east along the hall: forward and back, a
// turn each way, a strafe north and another into the hall's north wall,
// back south, and east up to the closed door in the hall's dividing wall,
// which stops the party on the square before it. After every step the
// runtime has run exactly the ticks the script gave it.
TEST_F(RqzPlay, ThePartyWalksTurnsAndBumpsTheWallAndADoor) {
    const std::vector<PlayStep> steps = {
        {"start", "wait:2", "2,2,1"},
        {"forward", "up,wait:3", "3,2,1"},
        {"back", "down,wait:3", "2,2,1"},
        {"turn-left", "tl,wait:3", "2,2,0"},
        {"turn-right", "tr,wait:3", "2,2,1"},
        {"strafe-left-into-the-north-wall", "sl,wait:3,sl,wait:3", "2,1,1"},
        {"strafe-right", "sr,wait:3", "2,2,1"},
        {"up-to-the-closed-door", "up,wait:3,up,wait:3,up,wait:3,up,wait:3", "5,2,1"},
    };
    walk(steps, "walk");
}

// Down the hall's open pit onto the cellar below, up the cellar's stairs
// back into the hall (arriving on the stairs down, facing west), and, on a
// road of its own, across the hall's south row onto a teleporter that puts
// the party on (2, 4) facing back west.
TEST_F(RqzPlay, ThePartyFallsClimbsTheStairsAndIsTeleported) {
    walk({
             {"to-the-open-door", "sr,wait:3,sr,wait:3,sr,wait:3,sr,wait:3,up,wait:3,up,wait:3,up,wait:3,up,wait:3",
              "6,6,1"},
             {"down-the-open-pit", "up,wait:3,up,wait:3", "1,1,1", "1"},
             {"to-the-stairs", "sr,wait:3,sr,wait:3,up,wait:3", "2,3,1", "1"},
             {"up-the-stairs", "up,wait:3", "10,8,3"},
         },
         "pit");
    walk({
             {"to-the-south-row", "tr,wait:3,up,wait:3,up,wait:3,up,wait:3,up,wait:3,up,wait:3,up,wait:3", "2,8,2"},
             {"onto-the-teleporter", "tl,wait:3,up,wait:3", "2,4,3"},
         },
         "teleporter");
}

// The door with a button in the hall's dividing wall, seen closed with its
// panel and button, pressed by a click on its button in the view (the
// party of the edition's start save, whose leader's hand is empty): the
// runtime opens it step by step, the panel rising, and the party passes
// four ticks after the press, not three. On every walking form.
TEST_F(RqzPlay, ADoorButtonOpensTheDoorAfterItsSteps) {
    const std::string mini = dir_->file("atari/RQZ-B.ST") + "::MINI.DAT";
    const std::string to_door = "sr,wait:3,sr,wait:3,up,wait:3,up,wait:3,up,wait:3";
    for (const Form &form : {kForms[0], kForms[2]}) {
        // The button's middle, (167, 48) of the view.
        const std::string press = form.name == std::string("amiga") ? amiga_view_click(167, 48) : view_click(167, 48);
        const struct {
            const char *name;
            std::string script;
            const char *party;
        } steps[] = {
            {"before-the-door", to_door + ",up,wait:3", "5,4,1"},
            {"three-ticks-after-the-press", to_door + "," + press + ",wait:3,up", "5,4,1"},
            {"four-ticks-after-the-press", to_door + "," + press + ",wait:4,up", "6,4,1"},
        };
        for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
            SCOPED_TRACE(std::string(form.name) + " step \"" + steps[i].name + "\": " + steps[i].script);
            const ProgramRun r = play(form, steps[i].script, {"--save", mini});
            ASSERT_EQ(r.run.exit_code, 0) << r.all();
            EXPECT_EQ(r.field("champions"), "2");
            EXPECT_EQ(r.field("party"), steps[i].party) << r.all();
            EXPECT_EQ(r.field("runtimeTick"), std::to_string(script_ticks(steps[i].script)));
            ASSERT_TRUE(r.has_frame) << r.all();
            char name[128];
            std::snprintf(name, sizeof name, "e2e/rqz/%s-door-%02zu-%s", form.name, i, steps[i].name);
            EXPECT_TRUE(gktest::matches_golden(name, r.frame)) << "step \"" << steps[i].name << "\"";
            // On the Atari ST the button's click sounds on the tick after the
            // press, as the game's pending sound is played once a tick.
            if (std::string(form.name) == "atari") {
                const std::vector<std::string> click = {"sound tick=16 index=1",
                                                        "sound tick=16 psg=292e0fc5 timer=112"};
                EXPECT_EQ(sound_lines(r.log), i == 0 ? std::vector<std::string>{} : click) << r.log;
            }
        }
    }
}

// F5, a few moves and F9, in one run with a mark after the save and one
// after the moves: the world after the load is the world of the save,
// hash for hash, on every form; the same quick save given with --save
// resumes on its square and map. Two runs of one script end on the same
// world, the same per-tick play log and the same picture.
TEST_F(RqzPlay, QuickSaveAndLoadBringBackTheSavedWorld) {
    for (const Form &form : kForms) {
        SCOPED_TRACE(form.name);
        const std::string before = form.walks ? "wait:2,up,wait:3,tl,wait:3" : "wait:5";
        const std::string moves = form.walks ? ",tr,wait:2,up,wait:3,up,wait:3" : ",wait:7";
        const std::string script = before + ",key:f5,wait:1,mark:saved" + moves + ",mark:moved,key:f9,wait:1";
        const ProgramRun loaded = play(form, script);
        ASSERT_EQ(loaded.run.exit_code, 0) << loaded.all();
        ASSERT_EQ(loaded.marks.size(), 2u) << loaded.all();
        const gktest::ProbeMark &saved = loaded.marks[0], &moved = loaded.marks[1];
        ASSERT_TRUE(gktest::file_exists(quick_save())) << loaded.all();
        const std::string hash = saved.field("rqzWorldHash");
        ASSERT_NE(hash, "");
        ASSERT_NE(hash, "0");
        EXPECT_NE(moved.field("rqzWorldHash"), hash);
        EXPECT_EQ(loaded.field("rqzWorldHash"), hash) << loaded.all();
        EXPECT_EQ(loaded.field("party"), saved.field("party"));
        EXPECT_EQ(loaded.field("runtimeTick"), saved.field("runtimeTick"));
        if (form.draws) {
            ASSERT_TRUE(saved.has_frame && loaded.has_frame);
            EXPECT_TRUE(saved.frame.pixels == loaded.frame.pixels) << "the loaded world looks as the saved one";
        }

        const ProgramRun resumed = play(form, "wait:1", {"--save", quick_save(), "--boot-probe-expect-runtime",
                                                         "--boot-probe-expect-party", saved.field("party"),
                                                         "--boot-probe-expect-map", saved.field("map")});
        EXPECT_EQ(resumed.run.exit_code, 0) << resumed.all();

        const ProgramRun again = play(form, script);
        EXPECT_EQ(again.field("rqzWorldHash"), loaded.field("rqzWorldHash"));
        // The play log holds the world's hash after every tick.
        EXPECT_NE(loaded.log.find("tick=1 hash="), std::string::npos) << loaded.log;
        EXPECT_EQ(again.log, loaded.log);
        EXPECT_TRUE(again.has_frame && again.frame.pixels == loaded.frame.pixels);
    }
}

// A player with every form under one HOME: each form's F5 keeps a file of
// its own, so none replaces another's, and each form's F9 brings back the
// world it saved.
TEST_F(RqzPlay, EachFormKeepsItsOwnQuickSave) {
    quick_save_named_ = false;
    std::vector<std::string> hashes;
    for (const Form &form : kForms) {
        SCOPED_TRACE(form.name);
        const ProgramRun saved = play(form, std::string(form.walks ? "wait:2,up,wait:3" : "wait:5") + ",key:f5,wait:1");
        ASSERT_EQ(saved.run.exit_code, 0) << saved.all();
        hashes.push_back(saved.field("rqzWorldHash"));
    }
    size_t files = 0;
    for (const auto &e : std::filesystem::recursive_directory_iterator(home_.path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("glimmerak-rqz-", 0) == 0) {
            ++files;
            EXPECT_EQ(name.find(".backup"), std::string::npos) << name << ": a quick save was replaced";
        }
    }
    EXPECT_EQ(files, std::size(kForms));
    for (size_t i = 0; i < std::size(kForms); ++i) {
        SCOPED_TRACE(kForms[i].name);
        const ProgramRun loaded = play(kForms[i], "wait:1,key:f9,wait:1");
        ASSERT_EQ(loaded.run.exit_code, 0) << loaded.all();
        EXPECT_EQ(loaded.field("rqzWorldHash"), hashes[i]) << loaded.all();
    }
}

// One rule for a saved game on every form: it resumes on each form that
// plays the dungeon it was written for, and on no other. The Atari ST and
// Amiga 3.1 forms play one dungeon, the FM Towns form another. A resumed
// game stays the form that runs it: the champions come with the save, and
// the next quick save is that form's own file, not the form's that wrote
// the save (which the Amiga form used to overwrite, running the Atari ST
// rules the while).
TEST_F(RqzPlay, ASaveResumesOnTheFormsOfItsDungeonAndStaysTheFormThatRunsIt) {
    quick_save_named_ = false;
    namespace fs = std::filesystem;
    const auto quick_saves = [this] {
        std::vector<std::string> names;
        for (const auto &e : fs::recursive_directory_iterator(home_.path()))
            if (e.path().filename().string().rfind("glimmerak-rqz-", 0) == 0) names.push_back(e.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto forget_quick_saves = [&] {
        for (const std::string &path : quick_saves()) fs::remove(path);
    };
    // Each form's own quick-save file, from a new game.
    std::string own[std::size(kForms)];
    for (size_t i = 0; i < std::size(kForms); ++i) {
        forget_quick_saves();
        const ProgramRun r = play(kForms[i], "wait:2,key:f5,wait:1");
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(quick_saves().size(), 1u) << kForms[i].name;
        own[i] = fs::path(quick_saves()[0]).filename().string();
    }
    // The Atari ST form's game of the campaign's two champions, a step on,
    // and the FM Towns form's new game.
    const std::string atari_save = home_.path() + "/atari.sav", fmtowns_save = home_.path() + "/fmtowns.sav";
    forget_quick_saves();
    ASSERT_EQ(play(kForms[0], "wait:2,up,wait:3,key:f5,wait:1", {"--save", dir_->file("atari/RQZ-B.ST") + "::MINI.DAT"})
                  .run.exit_code,
              0);
    ASSERT_EQ(quick_saves().size(), 1u);
    fs::copy_file(quick_saves()[0], atari_save, fs::copy_options::overwrite_existing);
    forget_quick_saves();
    ASSERT_EQ(play(kForms[1], "wait:5,key:f5,wait:1").run.exit_code, 0);
    ASSERT_EQ(quick_saves().size(), 1u);
    fs::copy_file(quick_saves()[0], fmtowns_save, fs::copy_options::overwrite_existing);

    struct Case {
        const std::string *save;
        size_t form;  // in kForms
        const char *party;  // resumed as x,y,facing; null: refused
        const char *champions;
    };
    const Case cases[] = {
        {&atari_save, 0, "3,2,1", "2"},    {&atari_save, 2, "3,2,1", "2"},   {&atari_save, 1, nullptr, nullptr},
        {&fmtowns_save, 1, "2,2,1", "0"}, {&fmtowns_save, 0, nullptr, nullptr}, {&fmtowns_save, 2, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        const Form &form = kForms[c.form];
        SCOPED_TRACE(std::string(form.name) + " resuming " + *c.save);
        forget_quick_saves();
        const ProgramRun r = play(form, "wait:1,key:f5,wait:1", {"--save", *c.save});
        if (!c.party) {
            EXPECT_NE(r.run.exit_code, 0) << r.all();
            EXPECT_NE(r.all().find("glimmerak: RQZ boot rejected: RQZ SAVE OF ANOTHER EDITION\n"), std::string::npos)
                << r.all();
            continue;
        }
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        EXPECT_EQ(r.field("party"), c.party);
        EXPECT_EQ(r.field("champions"), c.champions);
        const std::vector<std::string> written = quick_saves();
        ASSERT_EQ(written.size(), 1u) << r.all();
        EXPECT_EQ(fs::path(written[0]).filename().string(), own[c.form]) << "the form's own quick save";
    }
}

// The FM Towns entrance offers RESUME as every form's entrance does: the
// player's newest save in the saves folder. A click on it opens the doors
// onto the saved game; with no save there, RESUME is unavailable and the
// doors stay shut.
TEST_F(RqzPlay, TheFmTownsEntranceResumesThePlayersSave) {
    quick_save_named_ = false;
    namespace fs = std::filesystem;
    const Form &form = kForms[1];
    const std::string towns = fmtowns_game_click();
    ASSERT_FALSE(towns.empty());
    // The FM Towns game a step on and turned right, kept as the player's
    // first save slot in the folder of the quick saves.
    const ProgramRun saved = play(form, "wait:2,up,wait:3,tr,wait:3,key:f5,wait:1");
    ASSERT_EQ(saved.run.exit_code, 0) << saved.all();
    ASSERT_EQ(saved.field("party"), "3,2,2");
    std::string quick;
    for (const auto &e : fs::recursive_directory_iterator(home_.path()))
        if (e.path().filename().string().rfind("glimmerak-rqz-", 0) == 0) quick = e.path().string();
    ASSERT_FALSE(quick.empty());
    const std::string slot = (fs::path(quick).parent_path() / "rqz_save_0.gkav").string();
    fs::rename(quick, slot);
    // RESUME on the entrance's menu (x 244-298, y 76-93), as the 960 x 540
    // window shows it.
    const std::string resume =
        "click:" + std::to_string(48 + (271 * 27 + 5) / 10) + ":" + std::to_string((84 * 27 + 5) / 10);
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "a save in the first slot" : "no save");
        if (!kept) fs::remove(slot);
        const ProgramRun r = play(form, "wait110," + towns + ",wait:5," + resume + ",wait:57", {}, 1);
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        EXPECT_EQ(r.field("startupActive"), kept ? "0" : "1") << r.all();
        if (kept) {
            EXPECT_EQ(r.field("party"), "3,2,2") << r.all();
        }
    }
}

// The disk menu (Ctrl+S) and the question before the launcher (Shift+Esc)
// are drawn over each form's game, the choice Enter takes marked: both used
// to be open unseen, taking every key. Escape, title B's freeze key, leaves
// either (it used to leave the menu only, the question stayed open), and
// the party walks on.
TEST_F(RqzPlay, TheDiskMenuAndTheLaunchersQuestionAreDrawnAndEscapeLeavesThem) {
    const std::string script =
        "wait:1,mark:before,key:ctrl+s,wait:1,down,wait:1,mark:disk-menu,key:escape,wait:1,mark:"
        "menu-left,"
        "key:shift+esc,wait:1,mark:question,key:escape,wait:1,mark:question-left,up,wait:3,mark:"
        "walked";
    for (const Form &form : kForms) {
        SCOPED_TRACE(form.name);
        const ProgramRun r = play(form, script);
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), 6u) << r.all();
        for (const gktest::ProbeMark &m : r.marks)
            ASSERT_TRUE(m.has_frame) << m.name << "\n" << r.all();
        // The dialog covers the game: the same picture on every form, but
        // for the Atari ST and FM Towns forms' text, written in their
        // editions' own font (the synthetic editions share one).
        const std::string own = std::string(form.name) != "amiga" ? "-atari" : "";
        EXPECT_TRUE(
            gktest::matches_golden("e2e/rqz/dialog-disk-menu-save-and-play" + own, r.marks[1].frame));
        EXPECT_TRUE(
            gktest::matches_golden("e2e/rqz/dialog-return-to-the-launcher" + own, r.marks[3].frame));
        EXPECT_TRUE(r.marks[2].frame.pixels == r.marks[0].frame.pixels)
            << "the game again after the menu";
        EXPECT_TRUE(r.marks[4].frame.pixels == r.marks[0].frame.pixels)
            << "the game again after the question";
        EXPECT_EQ(r.marks[4].field("party"), "2,2,1") << r.marks[4].receipt;
        EXPECT_EQ(r.marks[5].field("party"), "3,2,1") << r.marks[5].receipt;
    }
}

// The edition's own campaign start, as the Atari ST edition's second disk
// carries it (the Amiga edition plays the same saves), resumes from the
// command line with its two champions on the dungeon's start. Its
// champions have begun no spell, so the first rune key opens the panel on
// the leader and enters that rune.
TEST_F(RqzPlay, TheEditionsStartSaveResumes) {
    const std::string mini = dir_->file("atari/RQZ-B.ST") + "::MINI.DAT";
    for (const Form &form : {kForms[0], kForms[2]}) {
        SCOPED_TRACE(form.name);
        const ProgramRun r =
            play(form, "wait:3,mark:resumed,rune1,wait:1,mark:rune",
                 {"--save", mini, "--debug", "--boot-probe-expect-runtime", "--boot-probe-expect-party", "2,2,1",
                  "--boot-probe-expect-map", "0", "--boot-probe-expect-champions", "2"});
        EXPECT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), 2u) << r.all();
        EXPECT_EQ(r.marks[0].field("runtimeTick"), "3") << r.marks[0].receipt;
        EXPECT_EQ(r.marks[0].field("rqzSpellRunes"), "-") << r.marks[0].receipt;
        EXPECT_EQ(r.marks[1].field("rqzSpellRunes"), "96") << r.marks[1].receipt;
        EXPECT_NE(r.run.err.find("input=spell-rune-1 result=1"), std::string::npos) << r.run.err;
    }
}

// The same steps in the program's own loop at the original pacing: with
// --script-ticks its clock moves one tick interval a frame and the runtime
// takes one of its ticks each. Ten more frames of wait are ten more ticks;
// a turn after a step is the one tick of its frame, and so is a second step
// right after the first, which the party takes at once: the runtime keeps
// no movement cooldown between two steps.
TEST_F(RqzPlay, TheOriginalPacingTicksOnceAFrame) {
    const std::string start = "wait109,return,wait60";
    struct Cut {
        const char *script;
        const char *party;
        int tick = -1;
    } cuts[] = {
        {",up,wait:10", "3,2,1"},
        {",up,wait:20", "3,2,1"},
        {",up,tr,wait:10", "3,2,2"},
        {",up,up,wait:10", "4,2,1"},
    };
    for (Cut &c : cuts) {
        SCOPED_TRACE(c.script);
        gktest::TempDir out;
        std::vector<std::string> env = window_env();
        env.insert(env.end(), {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("atari.txt"),
                               "GLIMMERAK_AUTOTEST_RUNTIME_PROBE_JSON=" + out.file("probe.json"),
                               "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
        const gktest::RunResult r = gktest::run_testbuild({"--game", "rqz", "--data-dir", dir_->file("atari"),
                                                           "--script-ticks", "--duration", "-1", "--script",
                                                           start + c.script},
                                                          env);
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        std::string json;
        ASSERT_TRUE(gktest::read_file(out.file("probe.json"), &json)) << r.err;
        const size_t party_at = json.find("\"party\": {");
        ASSERT_NE(party_at, std::string::npos) << json;
        const auto number = [&json, party_at](const std::string &key) {
            const size_t at = json.find("\"" + key + "\": ", key == "runtimeTick" ? 0 : party_at);
            return at == std::string::npos ? -99 : std::atoi(json.c_str() + at + key.size() + 4);
        };
        const std::string party = std::to_string(number("mapX")) + "," + std::to_string(number("mapY")) + "," +
                                  std::to_string(number("direction"));
        EXPECT_EQ(number("mapIndex"), 0) << json;
        EXPECT_EQ(party, c.party) << json;
        c.tick = number("runtimeTick");
        EXPECT_GT(c.tick, 10) << json;
    }
    EXPECT_EQ(cuts[1].tick - cuts[0].tick, 10);
    EXPECT_EQ(cuts[2].tick - cuts[0].tick, 1);
    EXPECT_EQ(cuts[3].tick - cuts[0].tick, 1);
}

// The pointer lines of the --debug trace, in order: "x,y result action/outcome".
std::vector<std::string> pointer_results(const std::string &err) {
    std::vector<std::string> out;
    const std::string head = "input=pointer-left point=";
    for (size_t at = err.find(head); at != std::string::npos; at = err.find(head, at + 1)) {
        const std::string line = err.substr(at + head.size(), err.find('\n', at) - at - head.size());
        const size_t result = line.find(" result="), action = line.find(" last-ui-action=\""),
                     outcome = line.find("\" last-ui-outcome=\"");
        if (result == std::string::npos || action == std::string::npos || outcome == std::string::npos) continue;
        const size_t action_end = action + 17, outcome_end = line.find('"', outcome + 19);
        out.push_back(line.substr(0, result) + " " + line.substr(result + 8, action - result - 8) + " " +
                      line.substr(action_end, outcome - action_end) + "/" +
                      line.substr(outcome + 19, outcome_end - outcome - 19));
    }
    return out;
}

// The window click in the middle of the box the Atari ST inventory's layout
// draws for a champion slot, in the view at (48, 33).
std::string atari_slot_click(int champion_slot) {
    const gktest::RqzwinHudItem layout = gktest::rqz_atari_hud_item();
    const int triple = tk1_v1_inventory_source_slot_box_for_champion_slot_pc34(champion_slot);
    return window_click(layout.slots[triple][0] + 48 + 8, layout.slots[triple][1] + 33 + 8);
}

// The window click in the middle of the Atari ST chest panel's box k.
std::string atari_chest_click(int box) {
    const gktest::RqzwinHudItem layout = gktest::rqz_atari_hud_item();
    return window_click(layout.slots[38 + box][0] + 48 + 8, layout.slots[38 + box][1] + 33 + 8);
}

// The disk menu's choices answer a click where each is drawn (the menu's
// box centred on the picture, its choices' rows at 92, 104 and 116): on
// the Atari ST form a step east, the menu's "SAVE AND PLAY" clicked, a
// step more, a click beside the choices (the menu stays as it was, its
// second choice marked), then "LOAD SAVED GAME" brings the party back to
// the square it was saved on.
TEST_F(RqzPlay, TheDiskMenusChoicesAnswerAClickWhereTheyAreDrawn) {
    const std::string load = window_click(160, 95), save = window_click(160, 107), beside = window_click(60, 107);
    const std::string script = "wait:1,up,wait:3,key:ctrl+s,wait:1," + save + ",wait:1,mark:saved,up,wait:3,key:ctrl+s,"
                               "wait:1,down,wait:1," + beside + ",wait:1,mark:beside," + load + ",wait:1,mark:loaded";
    const ProgramRun r = play(kForms[0], script, {"--debug"});
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), 3u) << r.all();
    EXPECT_EQ(r.marks[0].field("party"), "3,2,1") << r.marks[0].receipt;
    EXPECT_TRUE(std::filesystem::exists(quick_save())) << "the click saved the game";
    EXPECT_EQ(r.marks[1].field("party"), "4,2,1") << r.marks[1].receipt;
    ASSERT_TRUE(r.marks[1].has_frame) << r.all();
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/dialog-disk-menu-save-and-play-atari", r.marks[1].frame))
        << "the menu stays open after a click beside its choices";
    EXPECT_EQ(r.marks[2].field("party"), "3,2,1") << "the save loaded\n" << r.marks[2].receipt;
    ASSERT_TRUE(r.marks[2].has_frame) << r.all();
    EXPECT_FALSE(r.marks[2].frame.pixels == r.marks[1].frame.pixels) << "the menu closed";
    const std::vector<std::string> clicks = pointer_results(r.run.err);
    ASSERT_EQ(clicks.size(), 3u) << r.run.err;
    EXPECT_EQ(clicks[0].substr(0, clicks[0].find(' ')), "160,107");
    EXPECT_EQ(clicks[1].substr(0, clicks[1].find(' ')), "60,107");
    EXPECT_EQ(clicks[2].substr(0, clicks[2].find(' ')), "160,95");
}

// The Atari ST inventory opens on its food and water panel, its pieces
// where the edition's layout puts them round the bars: the start save's
// party with ALDA poisoned, hungry and thirsty, BERT fed; her inventory
// shows the poisoned label and short bars, his the full bars without the
// label. Pictures against goldens.
TEST_F(RqzPlay, TheAtariStInventoryShowsTheFoodAndWaterPanel) {
    const std::string save = home_.path() + "/party.gkav";
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        RqzV1Runtime *rt = game.runtime();
        ASSERT_GE(rt->party.champion_count, 2);
        rt->party.champions[0].poison_total = 10;
        rt->party.champions[0].food = 300;
        rt->party.champions[0].water = (uint16_t)(int16_t)-300;  // held as the 16 bits of a signed value
        rt->party.champions[1].food = 2048;
        rt->party.champions[1].water = 2048;
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(rt, save.c_str()));
    }
    const std::string script = "wait:2," + window_click(50, 5) + ",wait:1,mark:poisoned," + window_click(119, 5) +
                               ",wait:1,mark:fed";
    const ProgramRun r = play(kForms[0], script, {"--save", save, "--debug"});
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    const std::vector<std::string> clicks = pointer_results(r.run.err);
    ASSERT_EQ(clicks.size(), 2u) << r.run.err;
    for (const std::string &click : clicks)
        EXPECT_NE(click.find("INVENTORY/CHAMPION READY"), std::string::npos) << click;
    ASSERT_EQ(r.marks.size(), 2u) << r.all();
    for (const gktest::ProbeMark &m : r.marks) {
        SCOPED_TRACE(m.name);
        EXPECT_NE(m.field("rqzAtariViewHash"), "0") << "the Atari ST view is on screen\n" << m.receipt;
        ASSERT_TRUE(m.has_frame) << r.all();
        EXPECT_TRUE(gktest::matches_golden("e2e/rqz/atari-inventory-food-and-water-" + m.name, m.frame));
    }
}

// The first object of thing type `type` lying on (x, y) of map 0, taken off
// the floor into the leader's hand by the runtime's grab; the others taken
// on the way are put back, and the party back where it stood. 0xFFFF when
// none was found.
uint16_t take_of_type(RqzV1Runtime *rt, uint32_t x, uint32_t y, unsigned type) {
    const uint32_t px = rt->party_x, py = rt->party_y, facing = rt->party_direction;
    rt->party_x = x;
    rt->party_y = y;
    uint16_t found = 0xFFFF;
    for (int turn = 0; turn < 8 && found == 0xFFFF; ++turn) {
        rt->party_direction = (uint32_t)(turn / 2);
        uint16_t thing = 0xFFFF;
        if (rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(rt, turn % 2, &thing) != 1) continue;
        if (((thing >> 10) & 15u) == type) {
            found = thing;
        } else {
            uint16_t put = 0xFFFF;
            rqz_v1_runtime_drop_leader_hand_for_view_cell_pc34(rt, turn % 2, &put);
        }
    }
    rt->party_x = px;
    rt->party_y = py;
    rt->party_direction = facing;
    return found;
}

// The hall's melee group held still for a save: its timers taken off the
// timeline, it neither moves nor strikes, for the plays that are about the
// party's own doings beside it.
void hold_the_melee_group_still(RqzV1Runtime *rt) {
    int map = -1, x = -1, y = -1;
    ASSERT_EQ(1, rqz_v1_runtime_find_group_thing_location(rt->own_dungeon, gktest::rqz_synthetic_dungeon().melee_group,
                                                          &map, &x, &y));
    rqz_v1_runtime_delete_group_events_at_square(rt, map, x, y);
}

// The party put down on a square of the hall facing `facing`, as a save
// holds it (the champions facing the same way).
void place_the_party(RqzV1Runtime *rt, int x, int y, int facing) {
    rt->party_x = (uint32_t)x;
    rt->party_y = (uint32_t)y;
    rt->party_direction = (uint32_t)facing;
    rt->party.map_x = x;
    rt->party.map_y = y;
    rt->party.facing = facing;
    for (int c = 0; c < rt->party.champion_count; ++c) rt->party.champions[c].direction = (uint8_t)facing;
}

// The rows y0 to y1 (not included) of two frames alike.
bool same_rows(const gktest::Image &a, const gktest::Image &b, int y0, int y1) {
    const size_t row = (size_t)a.width * 4;
    return a.width == b.width && std::equal(a.pixels.begin() + (long)(row * (size_t)y0),
                                            a.pixels.begin() + (long)(row * (size_t)y1),
                                            b.pixels.begin() + (long)(row * (size_t)y0));
}

// The hall's torch, burning at full charge, in ALDA's ready hand: the
// view is drawn at full light.
void light_the_hall(RqzV1Runtime *rt) {
    const uint16_t torch = (uint16_t)(gktest::rqz_synthetic_dungeon().torch & 0x3FFF);
    uint8_t *record = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, torch, nullptr, nullptr, nullptr);
    ASSERT_NE(record, nullptr);
    record[3] = (uint8_t)((record[3] & ~0x3C) | (15 << 2));
    rt->party.champions[0].slots[0] = torch;
}

// The Atari ST form played by a party of two (ALDA and BERT, hungry and
// thirsty enough to eat and drink) resumed on the start, in one run of one
// script checked step by step from the --debug trace's pointer lines: the
// food in ALDA's hand eaten at the mouth, the water flask taken from her
// backpack and drunk, then the walk through the open door to the melee
// group, held still in the save, and three blows with the action menu's
// first row. The resumed game
// is drawn in the Atari ST view, which draws neither the food nor the flask
// where they lie (the edition has no pictures of them), so a click could
// not take them: the save carries them, taken off the floor before it was
// made.
TEST_F(RqzPlay, TheAtariStPartyEatsDrinksAndFights) {
    const std::string save = home_.path() + "/party.gkav";
    const int backpack = 11;  // the champion slot of the first backpack box
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        RqzV1Runtime *rt = game.runtime();
        int runtime_slot = -1;
        for (int s = 0; s < 30 && runtime_slot < 0; ++s)
            if (rqz_v1_runtime_m11_inventory_slot_for_rqz_slot_pc34(s) == backpack) runtime_slot = s;
        ASSERT_GE(runtime_slot, 0);
        const uint16_t flask = take_of_type(rt, 5, 3, 8);  // the water flask, a potion
        ASSERT_NE(flask, 0xFFFF);
        rt->party.leader_hand = 0xFFFF;
        rt->party.champions[0].slots[runtime_slot] = flask;
        ASSERT_NE(take_of_type(rt, 4, 4, 10), 0xFFFF);  // the food, a junk object, in the hand
        hold_the_melee_group_still(rt);
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(rt, save.c_str()));
    }
    const std::string inventory = window_click(50, 5), mouth = window_click(56, 46),
                      flask = atari_slot_click(backpack);
    ActionAreaRoute icon{};
    ASSERT_TRUE(action_area_routes_GetRoute(4, &icon));
    const std::string act = window_click(icon.x + icon.width / 2, icon.y + icon.height / 2);
    std::string first_row;
    for (int32_t y = 0; y < 200 && first_row.empty(); ++y)
        for (int32_t x = 0; x < 320 && first_row.empty(); ++x) {
            ActionAreaRoute r{};
            if (action_area_routes_ResolveNameMenuClick(x, y, 3, &r) && r.command == 113 && r.row == 0)
                first_row = window_click(r.x + r.width / 2, r.y + r.height / 2);
        }
    ASSERT_FALSE(first_row.empty());
    const std::string script =
        // To (4, 3) facing south, where the food lay: eaten.
        "wait:2,up,wait:3,up,wait:3,right,wait:3,up,wait:3,wait:3," + inventory + ",wait:3," + mouth + ",wait:3," +
        inventory + ",wait:3" +
        // Turned east, where the flask lay: taken from the backpack, drunk.
        ",left,wait:3,wait:3," + inventory + ",wait:3," + flask + "," + mouth + ",wait:3," + inventory + ",wait:3" +
        // South to row 6, east through the open door, north to row 3, east
        // before the group.
        ",right,wait:3,up,wait:3,up,wait:3,up,wait:3,left,wait:3,up,wait:3,up,wait:3,up,wait:3"
        ",left,wait:3,up,wait:3,up,wait:3,up,wait:3,right,wait:3,up,wait:3" +
        // Blows with the action menu's first row.
        "," + act + ",wait:3," + first_row + ",wait:12," + act + ",wait:3," + first_row + ",wait:12," + act +
        ",wait:3," + first_row + ",wait:200";
    const ProgramRun r = play(kForms[0], script, {"--save", save, "--debug"});
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    // Step by step: each click's answer, in the script's order.
    const std::vector<std::string> expected = {
        "50,5 1 INVENTORY/CHAMPION READY",    // her inventory
        "56,46 1 EAT/FOOD CONSUMED",          // the food in her hand eaten at the mouth
        "50,5 1 INVENTORY/CLOSED",
        "50,5 1 INVENTORY/CHAMPION READY",
        "136,58 1 INVENTORY/CHAMPION READY",  // the water flask out of the backpack into the hand
        "56,46 1 DRINK/WATER",                // drunk
        "50,5 1 INVENTORY/CLOSED",
        "243,103 1 INVENTORY/CLOSED",         // the action icon, then the first row: three blows
        "276,91 1 INVENTORY/CLOSED",
        "243,103 1 INVENTORY/CLOSED",
        "276,91 1 INVENTORY/CLOSED",
        "243,103 1 INVENTORY/CLOSED",
        "276,91 1 INVENTORY/CLOSED",
    };
    EXPECT_EQ(pointer_results(r.run.err), expected) << r.run.err;
    // Before the group, through the open door, after every tick the script gave.
    EXPECT_EQ(r.field("party"), "8,3,1") << r.all();
    EXPECT_EQ(r.field("map"), "0");
    EXPECT_EQ(r.field("champions"), "2");
    EXPECT_EQ(r.field("runtimeTick"), std::to_string(script_ticks(script)));
    // The third punch lands on the creature.
    EXPECT_NE(r.run.err.find(" rqzMessage=\"ALDA HITS FOR 2\""), std::string::npos) << r.all();
    // The game's own sounds reach the sound chip as they happen: the
    // swallow of the food at the click on the mouth, the swallow of the
    // water at the second; punches at the group make none.
    const std::vector<std::string> swallows = {"sound tick=20 index=8", "sound tick=20 psg=e57dfff4 timer=112",
                                               "sound tick=35 index=8", "sound tick=35 psg=e57dfff4 timer=112"};
    EXPECT_EQ(sound_lines(r.log), swallows) << r.log;
    EXPECT_EQ(r.field("rqzHostSoundPlays"), "2");
    // The same script again without the trace: the same world after every
    // tick, and the same picture.
    const ProgramRun again = play(kForms[0], script, {"--save", save});
    ASSERT_EQ(again.run.exit_code, 0) << again.all();
    EXPECT_NE(r.log.find("tick=1 hash="), std::string::npos) << r.log;
    EXPECT_EQ(again.log, r.log);
    ASSERT_TRUE(again.has_frame) << again.all();
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/atari-party-before-the-group", again.frame));
}

// The Atari ST form walked from the edition's start save toward the hall's
// melee group, the torch and the weapon on (3, 3) seen on the way: through
// the open door, north before the pits and east, where the group, come
// down from (9, 3) to meet the party, stands drawn ahead on (8, 4) and
// stops it on (7, 4); a turn north takes it out of sight. One run, a mark
// after each step, the pictures against goldens.
TEST_F(RqzPlay, TheAtariStViewDrawsTheMeleeGroupAhead) {
    const std::string mini = dir_->file("atari/RQZ-B.ST") + "::MINI.DAT";
    const std::vector<PlayStep> steps = {
        {"torch-and-weapon-ahead", "tr,wait:3,up,wait:3,tl,wait:3", "2,3,1"},
        {"the-group-ahead",
         "tr,wait:3,up,wait:3,up,wait:3,up,wait:3,tl,wait:3,up,wait:3,up,wait:3,up,wait:3,up,wait:3,up,wait:3,"
         "tl,wait:3,up,wait:3,up,wait:3,tr,wait:3,up,wait:3,up,wait:3",
         "7,4,1"},
        {"turned-north", "tl,wait:3", "7,4,0"},
    };
    std::string script;
    for (const PlayStep &step : steps)
        script += (script.empty() ? "" : ",") + std::string(step.script) + ",mark:" + step.name;
    const ProgramRun r = play(kForms[0], script, {"--save", mini});
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), steps.size()) << r.all();
    for (size_t i = 0; i < steps.size(); ++i) {
        const gktest::ProbeMark &m = r.marks[i];
        SCOPED_TRACE(steps[i].name);
        ASSERT_EQ(m.name, steps[i].name);
        EXPECT_EQ(m.field("party"), steps[i].party) << m.receipt;
        EXPECT_EQ(m.field("champions"), "2") << m.receipt;
        EXPECT_NE(m.field("rqzAtariViewHash"), "0") << "the Atari ST view is on screen\n" << m.receipt;
        ASSERT_TRUE(m.has_frame) << r.all();
        EXPECT_TRUE(gktest::matches_golden(std::string("e2e/rqz/atari-melee-group-") + steps[i].name, m.frame));
    }
    EXPECT_FALSE(r.marks[1].frame.pixels == r.marks[2].frame.pixels) << "the group goes out of sight";
}

// The Atari ST form's party down the hall's open pit, a step on in the
// cellar, faces its missile group, which comes up and casts at it, its two
// creatures in turn: the first one's spell drawn in flight on the square
// ahead, then its explosion over the party's own square, drawn over the
// whole view. One run of the edition's start save, tick-locked, a mark after
// each step; goldens.
TEST_F(RqzPlay, TheAtariStViewDrawsSpellsInFlightAndTheirExplosion) {
    const std::string mini = dir_->file("atari/RQZ-B.ST") + "::MINI.DAT";
    const std::vector<PlayStep> steps = {
        {"in-the-cellar",
         "sr,wait:3,sr,wait:3,sr,wait:3,sr,wait:3,up,wait:3,up,wait:3,up,wait:3,up,wait:3,up,wait:3,up,wait:3,"
         "sr,wait:3,up,wait:3",
         "2,2,1", "1"},
        {"spells-in-flight", "wait:25", "2,2,1", "1"},
        {"their-explosion", "wait:2", "2,2,1", "1"},
    };
    std::string script;
    for (const PlayStep &step : steps)
        script += (script.empty() ? "" : ",") + std::string(step.script) + ",mark:" + step.name;
    const ProgramRun r = play(kForms[0], script, {"--save", mini});
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), steps.size()) << r.all();
    for (size_t i = 0; i < steps.size(); ++i) {
        const gktest::ProbeMark &m = r.marks[i];
        SCOPED_TRACE(steps[i].name);
        ASSERT_EQ(m.name, steps[i].name);
        EXPECT_EQ(m.field("party"), steps[i].party) << m.receipt;
        EXPECT_EQ(m.field("map"), steps[i].map) << m.receipt;
        EXPECT_NE(m.field("rqzAtariViewHash"), "0") << "the Atari ST view is on screen\n" << m.receipt;
        ASSERT_TRUE(m.has_frame) << r.all();
        EXPECT_TRUE(gktest::matches_golden(std::string("e2e/rqz/atari-cellar-") + steps[i].name, m.frame));
    }
    EXPECT_FALSE(r.marks[1].frame.pixels == r.marks[2].frame.pixels) << "the explosion follows the spells";
}

// A chest ALDA carries in her action hand, as a resumed game holds it:
// her inventory opens on it open, its three things in its boxes, by a
// click on her box as by F1; a click on its first box takes the bread out
// into the hand.
// Escape with the inventory open closes it (its chest with it); the next
// Escape freezes the game, as the original's key map has it; Shift+Escape
// asks the way back to the launcher in the frozen game too, and its YES
// takes it there. In the program's own loop, the keys pressed as the
// window gets them.
TEST_F(RqzPlay, EscapeClosesTheInventoryFirstAndTheWayBackIsAskedWhileFrozen) {
    const std::string save = home_.path() + "/inventory.gkav";
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        RqzV1Runtime *rt = game.runtime();
        const uint16_t chest = (uint16_t)gktest::rqz_synthetic_dungeon().chest;
        ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(rt->own_dungeon, chest, 0, 2, 4));
        rt->party.champions[0].slots[1] = chest;
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(rt, save.c_str()));
    }
    std::vector<std::string> env = window_env();
    env.insert(env.end(), {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("atari.txt"), "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "rqz", "--data-dir", dir_->file("atari"), "--save", save, "--script-ticks", "--debug", "--duration",
         "-1", "--script", "wait5,key:f1,wait2,key:esc,wait2,key:esc,wait2,key:shift+esc,wait3,key:return,wait3"},
        env);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const char *const steps[] = {
        "input=champion-1-inventory result=1 last-ui-action=\"INVENTORY\" last-ui-outcome=\"CHAMPION READY\"",
        "input=freeze-toggle result=1 last-ui-action=\"INVENTORY\" last-ui-outcome=\"CLOSED\"",
        "input=freeze-toggle result=1 last-ui-action=\"RQZ\" last-ui-outcome=\"FROZEN\"",
        "input=back result=1 last-ui-action=\"RETURN\" last-ui-outcome=\"CONFIRM\"",
        "input=accept result=2 last-ui-action=\"RETURN\" last-ui-outcome=\"BACK TO LAUNCHER\"",
        "glimmerak: direct game ended; opening the start menu as asked\n",
    };
    size_t at = 0;
    for (const char *step : steps) {
        const size_t found = r.err.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing in order: " << step << "\n" << r.err;
        at = found;
    }
}

TEST_F(RqzPlay, TheAtariStInventoryOpensOnTheChestInTheActionHand) {
    const std::string save = home_.path() + "/chest.gkav";
    const gktest::RqzSyntheticDungeon synthetic = gktest::rqz_synthetic_dungeon();
    uint16_t held[8];
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        RqzV1Runtime *rt = game.runtime();
        const uint16_t chest = (uint16_t)synthetic.chest;
        ASSERT_EQ(rqz_v1_runtime_read_container_slots(rt, chest, held), 3);
        ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(rt->own_dungeon, chest, 0, 2, 4));
        rt->party.champions[0].slots[1] = chest;
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(rt, save.c_str()));
    }
    const ProgramRun r = play(kForms[0],
                              "wait:2," + window_click(50, 5) + ",wait:3,mark:opened," + atari_chest_click(0) +
                                  ",wait:3,mark:taken-out",
                              {"--save", save, "--debug"});
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), 2u) << r.all();
    const gktest::ProbeMark &opened = r.marks[0], &out = r.marks[1];
    auto listed = [](const std::vector<unsigned> &things) {
        std::string text;
        for (size_t k = 0; k < 8; ++k) text += (k ? "," : "") + std::to_string(k < things.size() ? things[k] : 65535u);
        return text;
    };
    EXPECT_EQ(opened.field("rqzOpenChest"), listed({held[0], held[1], held[2]})) << opened.receipt;
    EXPECT_EQ(opened.field("rqzLeaderHand"), "65535") << opened.receipt;
    // The runtime keeps a chest's things as one chain: the rest move up.
    EXPECT_EQ(out.field("rqzOpenChest"), listed({held[1], held[2]})) << out.receipt;
    EXPECT_EQ(out.field("rqzLeaderHand"), std::to_string(held[0])) << out.receipt;
    ASSERT_TRUE(opened.has_frame && out.has_frame) << r.all();
    EXPECT_FALSE(opened.frame.pixels == out.frame.pixels) << "the bread leaves its box";
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/atari-chest-open-in-the-inventory", opened.frame));
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/atari-chest-bread-taken-out", out.frame));
    const ProgramRun keyed = play(kForms[0], "wait:2,key:f1,wait:3,mark:opened", {"--save", save});
    ASSERT_EQ(keyed.marks.size(), 1u) << keyed.all();
    EXPECT_EQ(keyed.marks[0].field("rqzOpenChest"), listed({held[0], held[1], held[2]})) << keyed.marks[0].receipt;
    ASSERT_TRUE(keyed.marks[0].has_frame);
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/atari-chest-open-in-the-inventory", keyed.marks[0].frame));
}

// The Atari ST form's hand and floor in one run (the start save's party of
// two), on the objects the Atari ST view draws: the chest taken from the
// square ahead where it is drawn, put down ahead on the other side, taken
// again where it is drawn there and put into ALDA's ready hand in her
// inventory, taken out, put down on the party's own square, and left
// behind by a step back. Each click's answer from the --debug trace, the
// hand from the receipt, the pictures against goldens.
TEST_F(RqzPlay, TheAtariStPartyPutsTheChestDownAndAway) {
    const std::string save = home_.path() + "/party.gkav";
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(game.runtime(), save.c_str()));
    }
    const std::string inventory = window_click(50, 5), ready = atari_slot_click(TK1_CHAMPION_SLOT_READY_HAND);
    // The chest on (2, 4) is drawn round view point (150, 110) in its own
    // cell, round (76, 110) in the one ahead on the left.
    const std::string drawn_right = view_click(150, 110), ahead_left = view_click(76, 100),
                      drawn_left = view_click(76, 110), here_right = view_click(150, 125);
    const std::string script =
        // To (2, 3) facing south: the chest lies ahead.
        "wait:2,right,wait:3,up,wait:3," + drawn_right + ",wait:3,mark:taken," + ahead_left +
        ",wait:3,mark:put-down-ahead," + drawn_left + ",wait:3," + inventory + ",wait:3," + ready +
        ",wait:3,mark:in-the-ready-hand," + ready + ",wait:3," + inventory + ",wait:3," + here_right +
        ",wait:3,mark:put-down-here,down,wait:3,mark:left-behind";
    const ProgramRun r = play(kForms[0], script, {"--save", save, "--debug"});
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    std::vector<std::string> answers;
    for (const std::string &line : pointer_results(r.run.err)) answers.push_back(line.substr(0, line.find('/')));
    ASSERT_EQ(answers.size(), 8u) << r.run.err;
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_NE(answers[i].find(" 1 "), std::string::npos) << "click " << i << ": " << answers[i];
    const uint16_t chest = (uint16_t)(gktest::rqz_synthetic_dungeon().chest & 0x3FFF);
    const struct {
        const char *name, *party;
        bool in_hand;
        const char *golden;  // nullptr: none
    } marks[] = {
        {"taken", "2,3,2", true, nullptr},
        {"put-down-ahead", "2,3,2", false, "atari-chest-put-down-ahead"},
        {"in-the-ready-hand", "2,3,2", false, "atari-chest-in-the-ready-hand"},
        {"put-down-here", "2,3,2", false, "atari-chest-put-down-here"},
        {"left-behind", "2,2,2", false, "atari-chest-left-behind"},
    };
    ASSERT_EQ(r.marks.size(), std::size(marks)) << r.all();
    for (size_t i = 0; i < std::size(marks); ++i) {
        const gktest::ProbeMark &m = r.marks[i];
        SCOPED_TRACE(marks[i].name);
        ASSERT_EQ(m.name, marks[i].name);
        EXPECT_EQ(m.field("party"), marks[i].party);
        const unsigned hand = (unsigned)std::atoi(m.field("rqzLeaderHand").c_str());
        if (marks[i].in_hand)
            EXPECT_EQ(hand & 0x3FFF, chest) << m.receipt;
        else
            EXPECT_EQ(hand, 65535u) << m.receipt;
        if (!marks[i].golden) continue;
        ASSERT_TRUE(m.has_frame) << r.all();
        EXPECT_TRUE(gktest::matches_golden(std::string("e2e/rqz/") + marks[i].golden, m.frame));
    }
}

}  // namespace

namespace {

// The play log's party lines ("party tick=N map=M party=x,y,d"), each as
// "M x,y,d" in the order the party reached them.
std::vector<std::string> party_trail(const std::string &log) {
    std::vector<std::string> out;
    const std::string head = "party tick=";
    for (size_t at = log.find(head); at != std::string::npos; at = log.find(head, at + 1)) {
        const std::string line = log.substr(at, log.find('\n', at) - at);
        const std::string map = gktest::text_after(line, " map="), party = gktest::text_after(line, " party=");
        out.push_back(map.substr(0, map.find(' ')) + " " + party);
    }
    return out;
}

// The play log's CD track lines in order, as the tracks they name.
std::vector<int> cd_tracks(const std::string &log) {
    std::vector<int> out;
    for (size_t at = log.find(" cd-track "); at != std::string::npos; at = log.find(" cd-track ", at + 1)) {
        const std::string line = log.substr(at, log.find('\n', at) - at);
        const std::string track = gktest::text_after(line, " track=");
        out.push_back(track.empty() ? -1 : std::atoi(track.c_str()));
    }
    return out;
}

}  // namespace

// The FM Towns form played as one run of one script: its title and switch
// screens into the dungeon, then walking, turning and strafing, bumping
// the hall's north wall and a closed door, a door opened by a click on its
// button, the torch on the floor taken into the hand by a click, down the
// open pit and up the cellar's stairs, where each area's CD track takes
// over after its delay; the disk menu (Ctrl+S) saves and play goes on,
// and the inventory the inventory key opens closes again on the right
// button.
// Each step is checked in order from the play log's party lines (a bump
// adds none), the torch by the leader's hand, the frame after the last
// against its golden; a second run of the script plays the same. A last
// run resumes the disk menu's save on its square and leaves by the menu's
// save and quit.
TEST_F(RqzPlay, TheFmTownsFormPlaysItsRoadInOneRun) {
    const Form &form = kForms[1];
    const std::string towns = fmtowns_game_click();
    ASSERT_FALSE(towns.empty());
    // A point of the view, which the FM Towns editions show from (0, 33),
    // as the 960 x 540 window shows it (the picture 2.7 times over from x 48).
    const auto view_point = [](int x, int y) {
        return std::to_string(48 + (x * 27 + 13) / 10) + ":" + std::to_string(((33 + y) * 27 + 13) / 10);
    };
    const auto view_click = [&](int x, int y) { return "click:" + view_point(x, y); };
    const auto right_click = [&](int x, int y) {
        return "rightdown:" + view_point(x, y) + ",rightup:" + view_point(x, y);
    };
    const struct {
        const char *name;
        std::string script;
        std::vector<std::string> trail;  // the party lines the step adds
    } steps[] = {
        // The entrance's doors hand over 52 ticks after Return; the game
        // then runs five.
        {"start-up into the dungeon", "wait110," + towns + ",wait:5,return,wait:57", {"0 2,2,1"}},
        {"forward", "up,wait:3", {"0 3,2,1"}},
        {"back", "down,wait:3", {"0 2,2,1"}},
        {"turn left", "tl,wait:3", {"0 2,2,0"}},
        {"turn right", "tr,wait:3", {"0 2,2,1"}},
        {"strafe left into the north wall", "sl,wait:3,sl,wait:3", {"0 2,1,1"}},
        {"strafe right", "sr,wait:3", {"0 2,2,1"}},
        {"up to the closed door", "up,wait:3,up,wait:3,up,wait:3,up,wait:3", {"0 3,2,1", "0 4,2,1", "0 5,2,1"}},
        {"before the door with a button", "sr,wait:3,sr,wait:3", {"0 5,3,1", "0 5,4,1"}},
        // The runtime opens the door step by step: the party passes four
        // ticks after the press.
        {"through the door its button opened", view_click(167, 48) + ",wait:4,up,wait:3", {"0 6,4,1"}},
        {"back to the torch",
         "down,wait:3,tl,wait:3,up,wait:3,up,wait:3,tl,wait:3,up,wait:3,up,wait:3,tl,wait:3",
         {"0 5,4,1", "0 5,4,0", "0 5,3,0", "0 5,2,0", "0 5,2,3", "0 4,2,3", "0 3,2,3", "0 3,2,2"}},
        {"the torch taken from the floor", view_click(128, 95) + ",wait:3", {}},
        {"to the open door",
         "tl,wait:3,up,wait:3,up,wait:3,sr,wait:3,sr,wait:3,sr,wait:3,sr,wait:3,up,wait:3",
         {"0 3,2,1", "0 4,2,1", "0 5,2,1", "0 5,3,1", "0 5,4,1", "0 5,5,1", "0 5,6,1", "0 6,6,1"}},
        // The pit's square and the fall below are one tick.
        {"down the open pit", "up,wait:3,up,wait:3", {"0 7,6,1", "1 1,1,1"}},
        {"the cellar's music", "wait:110", {}},
        {"to the stairs", "sr,wait:3,sr,wait:3,up,wait:3", {"1 1,2,1", "1 1,3,1", "1 2,3,1"}},
        {"up the stairs", "up,wait:3", {"0 10,8,3"}},
        {"the hall's far music", "wait:110", {}},
        {"the disk menu saves", "key:ctrl+s,wait:1,down,wait:1,return,wait:2", {}},
        {"a step after the save", "up,wait:3", {"0 9,8,3"}},
        // The inventory key opens the champion's inventory and the right
        // button closes it: the view is on screen again (the last frame is
        // the view's) and the party walks on.
        {"the inventory key and the right button",
         "key:f1,wait:2," + right_click(112, 68) + ",wait:2,tl,wait:3",
         {"0 9,8,2"}},
    };
    std::string script;
    std::vector<std::string> trail;
    for (const auto &s : steps) {
        script += (script.empty() ? "" : ",") + s.script;
        trail.insert(trail.end(), s.trail.begin(), s.trail.end());
    }
    const ProgramRun r = play(form, script, {}, 1);
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    EXPECT_EQ(r.field("phase"), "runtime") << r.all();
    EXPECT_EQ(r.field("champions"), "2");
    EXPECT_EQ(r.field("rqzLeaderHand"), std::to_string(gktest::rqz_synthetic_dungeon(false).torch & 0x3FFF))
        << "the torch in the leader's hand";
    const std::vector<std::string> seen = party_trail(r.log);
    size_t at = 0;
    for (const auto &s : steps) {
        for (const std::string &want : s.trail) {
            ASSERT_LT(at, seen.size()) << "step \"" << s.name << "\": the party never reached " << want << "\n"
                                       << r.log;
            EXPECT_EQ(seen[at], want) << "step \"" << s.name << "\"";
            ++at;
        }
    }
    EXPECT_EQ(at, seen.size()) << "moves after the last step";
    // The title's track, the entrance's as the game opens, then each area's
    // after its delay: the hall's (the game's music starts with no track of
    // its own, so the hall's plays although the entrance's was the same),
    // the cellar's and the far hall's.
    const std::vector<int> areas = {gktest::rqz_fmtowns_music_track(0, 2, 2), gktest::rqz_fmtowns_music_track(1, 1, 1),
                                    gktest::rqz_fmtowns_music_track(0, 10, 8)};
    ASSERT_NE(areas[0], areas[1]);
    ASSERT_NE(areas[1], areas[2]);
    EXPECT_EQ(cd_tracks(r.log), (std::vector<int>{7, 2, areas[0], areas[1], areas[2]})) << r.log;
    ASSERT_TRUE(gktest::file_exists(quick_save())) << "the disk menu's save\n" << r.all();
    ASSERT_TRUE(r.has_frame) << r.all();
    EXPECT_FALSE(all_black(r.frame));
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/fmtowns-road-end", r.frame));
    // The same script again: the same world after every tick, the same
    // sounds and the same picture.
    const ProgramRun again = play(form, script, {}, 1);
    EXPECT_EQ(again.log, r.log);
    EXPECT_TRUE(again.has_frame && again.frame.pixels == r.frame.pixels);

    // The save resumes where the disk menu wrote it; the menu's third
    // choice saves again and ends the game.
    const ProgramRun resumed = play(form, "wait:2,key:ctrl+s,wait:1,down,wait:1,down,wait:1,return,wait:2",
                                    {"--save", quick_save(), "--debug"});
    EXPECT_EQ(resumed.run.exit_code, 0) << resumed.all();
    ASSERT_FALSE(party_trail(resumed.log).empty()) << resumed.log;
    EXPECT_EQ(party_trail(resumed.log).front(), "0 10,8,3") << resumed.log;
    EXPECT_NE(resumed.run.err.find("input=accept result=2 last-ui-action=\"SAVE\" last-ui-outcome=\"RQZ SAVE AND QUIT\""),
              std::string::npos)
        << resumed.run.err;
}

// The FM Towns form draws the hall's torch on the floor ahead in its own
// picture, takes it by a click on it, and the floor ahead is bare after;
// a click on the floor puts it down again, and once taken again a click in
// the view's upper band throws it down the hall.
TEST_F(RqzPlay, TheFmTownsFormDrawsTheTorchOnTheFloorAndTakesIt) {
    const std::string towns = fmtowns_game_click();
    ASSERT_FALSE(towns.empty());
    const auto view_click = [](int x, int y) {
        return "click:" + std::to_string(48 + (x * 27 + 13) / 10) + ":" + std::to_string(((33 + y) * 27 + 13) / 10);
    };
    // The torch is drawn at view x 122-135, rows 91-99; the floor of its
    // cell reaches x 183 and row 114.
    const std::string script = "wait110," + towns + ",wait:5,return,wait:57,up,wait:3,tr,wait:3,mark:torch-ahead," +
                               view_click(128, 95) + ",wait:3,mark:taken," + view_click(148, 100) +
                               ",wait:3,mark:put-down," + view_click(128, 95) + ",wait:3," + view_click(160, 40) +
                               ",wait:1,mark:thrown,wait:60,mark:fallen";
    const ProgramRun r = play(kForms[1], script, {"--debug"}, 1);
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), 5u) << r.all();
    // A click on the floor with the torch in hand puts it down where it
    // lay: the picture is the one before it was taken.
    const gktest::ProbeMark &put = r.marks[2];
    EXPECT_EQ(put.field("rqzLeaderHand"), "65535") << put.receipt;
    ASSERT_TRUE(put.has_frame) << r.all();
    EXPECT_TRUE(put.frame.pixels == r.marks[0].frame.pixels) << "the torch on the floor again";
    // Taken again and thrown from the hand by a click in the view's upper
    // band, it flies and falls.
    EXPECT_EQ(r.marks[3].field("rqzLeaderHand"), "65535") << r.marks[3].receipt;
    EXPECT_EQ(r.marks[3].field("rqzProjectiles"), "1") << r.marks[3].receipt;
    EXPECT_EQ(r.marks[4].field("rqzProjectiles"), "0") << r.marks[4].receipt;
    const gktest::ProbeMark &ahead = r.marks[0], &taken = r.marks[1];
    EXPECT_EQ(ahead.field("party"), "3,2,2") << ahead.receipt;
    EXPECT_EQ(ahead.field("rqzLeaderHand"), "65535") << ahead.receipt;
    EXPECT_EQ(taken.field("rqzLeaderHand"), std::to_string(gktest::rqz_synthetic_dungeon(false).torch & 0x3FFF))
        << taken.receipt;
    ASSERT_TRUE(ahead.has_frame && taken.has_frame) << r.all();
    EXPECT_FALSE(ahead.frame.pixels == taken.frame.pixels) << "the torch leaves the floor";
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/fmtowns-torch-ahead", ahead.frame));
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/fmtowns-torch-taken", taken.frame));
}

// A wall inscription on the Atari ST form: a saved game of our own whose
// hall has the room text moved onto the south face of the north wall at
// (8, 0), the party resumed below it on (8, 1) facing north. The resumed
// game is drawn in the Atari ST view, which marks a wall that carries a
// text with the map's inscription ornament (it writes no text on it), near
// and a step back.
TEST_F(RqzPlay, TheAtariStFormShowsTheInscriptionAhead) {
    const std::string save = home_.path() + "/inscription.gkav";
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        RqzV1Runtime *rt = game.runtime();
        RqzV1Dungeon *d = rt->own_dungeon;
        uint16_t text = 0xFFFF;
        const int head = rqz_v1_dungeon_get_first_thing(d, 0, 2, 3);
        for (uint16_t t = head < 0 ? 0xFFFE : (uint16_t)head; t <= 0xFFFD; t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t))
            if (((t >> 10) & 15) == 2) text = t;
        ASSERT_NE(text, 0xFFFF) << "the hall's room text";
        ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(d, text, 0, 2, 3));
        int size = 0;
        uint8_t *record = rqz_v1_dungeon_get_thing_record(d, text, nullptr, nullptr, &size);
        ASSERT_NE(record, nullptr);
        record[0] = 0xFE;
        record[1] = 0xFF;
        ASSERT_EQ(1, rqz_v1_runtime_append_thing_to_square_tail(d, (uint16_t)((text & 0x3FFF) | (2 << 14)), 0, 8, 0));
        rt->party_x = 8;
        rt->party_y = 1;
        rt->party_direction = 0;
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(rt, save.c_str()));
    }
    const ProgramRun r = play(kForms[0], "wait:2,mark:below-the-text,down,wait:3,mark:a-step-back", {"--save", save});
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), 2u) << r.all();
    EXPECT_EQ(r.marks[0].field("party"), "8,1,0");
    EXPECT_EQ(r.marks[1].field("party"), "8,2,0");
    for (const gktest::ProbeMark &m : r.marks) {
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(m.has_frame) << r.all();
        EXPECT_TRUE(gktest::matches_golden("e2e/rqz/atari-inscription-" + m.name, m.frame));
    }
    EXPECT_FALSE(r.marks[0].frame.pixels == r.marks[1].frame.pixels);
}

// The light the view is drawn at, through the program on the Amiga form
// (which plays the Atari ST edition's saves): a saved game of our own on the dark hall (ALDA and BERT, ALDA
// leading) resumed with the hall's torch in ALDA's ready hand at full
// charge, at charge 8, and with no torch at all. Each level is the one the
// light rules give and each picture is its own golden.
TEST_F(RqzPlay, TheTorchInHandSetsTheLightOfTheView) {
    const struct {
        const char *name;
        int charge;  // -1: no torch in hand
        const char *level;
    } cases[] = {
        {"torch-15", 15, "0"},
        {"torch-8", 8, "2"},
        {"dark", -1, "5"},
    };
    std::vector<std::vector<uint8_t>> frames;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string save = home_.file(std::string(c.name) + ".sav");
        {
            gktest::RqzRunningGame game;
            ASSERT_TRUE(game.ok()) << game.error;
            RqzV1Runtime *rt = game.runtime();
            const uint16_t torch = (uint16_t)(gktest::rqz_synthetic_dungeon().torch & 0x3FFF);
            uint8_t *record = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, torch, nullptr, nullptr, nullptr);
            ASSERT_NE(record, nullptr);
            if (c.charge >= 0) {
                record[3] = (uint8_t)((record[3] & ~0x3C) | (c.charge << 2));
                rt->party.champions[0].slots[0] = torch;
            }
            ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(rt, save.c_str()));
        }
        const ProgramRun r = play(kForms[2], "wait:2", {"--save", save});
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        EXPECT_EQ(r.field("champions"), "2") << r.all();
        EXPECT_EQ(r.field("rqzLight"), c.level) << r.all();
        ASSERT_TRUE(r.has_frame) << r.all();
        EXPECT_FALSE(all_black(r.frame));
        EXPECT_TRUE(gktest::matches_golden(std::string("e2e/rqz/amiga-light-") + c.name, r.frame));
        frames.push_back(r.frame.pixels);
    }
    EXPECT_NE(frames[0], frames[1]);
    EXPECT_NE(frames[1], frames[2]);
}

// Falls into the hall's open pit on the Atari ST form, one run each, with
// the play log's champion lines: a party of two at 50 health loses its
// leader to the fall, the other leads on and the clock runs; a party of
// two at 30 health dies in it, the clock stops, the log says that all have
// fallen, the dead party turns no more and the way back leaves the game
// without asking to save it.
TEST_F(RqzPlay, AFallKillsAChampionOrTheWholeParty) {
    const std::string to_pit = "sr,wait:3,sr,wait:3,sr,wait:3,sr,wait:3,up,wait:3,up,wait:3,up,wait:3,up,wait:3,"
                               "up,wait:3,mark:before-the-pit,up,wait:3,mark:fallen,tr,wait:3,mark:turned";
    const struct {
        int health;
        std::vector<std::string> deaths;  // the play log's champion lines
        const char *fallen_tick, *turned, *turned_tick;
    } cases[] = {
        {50, {"champion tick=28 index=0 dead"}, "30", "1,1,2", "33"},
        {30, {"champion tick=27 index=0 dead", "champion tick=27 index=1 dead"}, "27", "1,1,1", "27"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("health " + std::to_string(c.health));
        const std::string save = home_.path() + "/fall" + std::to_string(c.health) + ".gkav";
        {
            gktest::RqzRunningGame game;
            ASSERT_TRUE(game.ok()) << game.error;
            for (int k = 0; k < 2; ++k) game.runtime()->party.champions[k].health = (int16_t)c.health;
            ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(game.runtime(), save.c_str()));
        }
        // After the fall the way back: the living party is asked about its
        // game, the dead one leaves at once.
        const ProgramRun r = play(kForms[0], to_pit + ",key:shift+esc,wait:1", {"--save", save, "--debug"});
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), 3u) << r.all();
        EXPECT_EQ(r.marks[0].field("party"), "7,6,1");
        EXPECT_EQ(r.marks[0].field("runtimeTick"), "27");
        EXPECT_EQ(r.marks[1].field("map"), "1");
        EXPECT_EQ(r.marks[1].field("party"), "1,1,1");
        EXPECT_EQ(r.marks[1].field("runtimeTick"), c.fallen_tick);
        EXPECT_EQ(r.marks[2].field("party"), c.turned);
        EXPECT_EQ(r.marks[2].field("runtimeTick"), c.turned_tick);
        std::vector<std::string> deaths;
        const std::string head = "champion tick=";
        for (size_t at = r.log.find(head); at != std::string::npos; at = r.log.find(head, at + 1))
            deaths.push_back(r.log.substr(at, r.log.find('\n', at) - at));
        EXPECT_EQ(deaths, c.deaths) << r.log;
        const bool wiped = c.deaths.size() == 2;
        // The log's newest line is the game-over readout.
        EXPECT_EQ(r.marks[1].receipt.find("rqzMessage=\"GAME OVER: THE DUNGEON CLAIMS YOUR SOULS.") !=
                      std::string::npos,
                  wiped)
            << r.marks[1].receipt;
        EXPECT_NE(r.run.err.find(wiped ? "input=back result=2 last-ui-action=\"RETURN\" "
                                         "last-ui-outcome=\"BACK TO LAUNCHER\""
                                       : "input=back result=1 last-ui-action=\"RETURN\""),
                  std::string::npos)
            << r.run.err;
    }
}

// A party that dies in the hall's pit (two champions at 30 health) ends its
// game on each walking form: the game-over box over the view, a clock that
// stands, keys that move nothing, and Escape, the key the box names, leaves
// the game (here a --game run, which ends with it) instead of freezing it.
TEST_F(RqzPlay, AWipedPartysGameEndsAndEscapeLeavesIt) {
    const std::string save = home_.path() + "/wipe.gkav";
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        for (int k = 0; k < 2; ++k) game.runtime()->party.champions[k].health = 30;
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(game.runtime(), save.c_str()));
    }
    const std::string script = "sr,wait:3,sr,wait:3,sr,wait:3,sr,wait:3,up,wait:3,up,wait:3,up,wait:3,up,wait:3,"
                               "up,wait:3,up,wait:3,mark:wiped,tl,up,wait:20,mark:stands,key:esc,wait:1";
    for (const Form &form : kForms) {
        if (!form.walks) continue;
        SCOPED_TRACE(form.name);
        const ProgramRun r = play(form, script, {"--save", save, "--debug"});
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), 2u) << r.all();
        const gktest::ProbeMark &wiped = r.marks[0], &stands = r.marks[1];
        EXPECT_EQ(wiped.field("map"), "1");
        EXPECT_EQ(wiped.field("party"), "1,1,1");
        EXPECT_EQ(wiped.field("runtimeTick"), "27");
        // Twenty frames, a turn and a step later nothing has moved.
        EXPECT_EQ(stands.field("party"), "1,1,1");
        EXPECT_EQ(stands.field("runtimeTick"), "27");
        EXPECT_EQ(stands.field("rqzWorldHash"), wiped.field("rqzWorldHash"));
        ASSERT_TRUE(wiped.has_frame) << r.all();
        EXPECT_TRUE(gktest::matches_golden(std::string("e2e/rqz/") + form.name + "-party-wiped", wiped.frame));
        EXPECT_EQ(r.run.err.find("FROZEN"), std::string::npos) << r.run.err;
        EXPECT_NE(r.run.err.find("result=2 last-ui-action=\"RETURN\" last-ui-outcome=\"BACK TO LAUNCHER\""),
                  std::string::npos)
            << r.run.err;
    }
}

// The newest message-log line a receipt gives.
std::string receipt_message(const std::string &receipt) {
    const std::string head = " rqzMessage=\"";
    const size_t at = receipt.find(head);
    if (at == std::string::npos) return "";
    const size_t start = at + head.size();
    return receipt.substr(start, receipt.find('"', start) - start);
}

// The Atari ST form's party fights the hall's melee group (its one
// creature brought down to 20 health and held still in the save) before it
// on (9, 3): Space strikes with the leader's bare hand, the action icon
// opens the action menu (drawn over the action area) and its first row
// strikes too, each landed blow shows its damage over the view and in the
// message log, and blows go on until the creature dies. A rune entered
// afterwards shows in the spell area. The quick save after the fight holds
// the world: the creature's group gone from the square. (The creature's
// own blows are the next test's.)
TEST_F(RqzPlay, TheAtariStPartyFightsTheCreatureUntilItDies) {
    const std::string save = home_.path() + "/fight.gkav";
    const gktest::RqzSyntheticDungeon synthetic = gktest::rqz_synthetic_dungeon();
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        RqzV1Runtime *rt = game.runtime();
        uint8_t *group = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, synthetic.melee_group, nullptr, nullptr,
                                                         nullptr);
        ASSERT_NE(group, nullptr);
        group[6] = 20;
        group[7] = 0;
        hold_the_melee_group_still(rt);
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(rt, save.c_str()));
    }
    ActionAreaRoute icon{};
    ASSERT_TRUE(action_area_routes_GetRoute(4, &icon));
    const std::string act = window_click(icon.x + icon.width / 2, icon.y + icon.height / 2);
    std::string first_row;
    for (int32_t y = 0; y < 200 && first_row.empty(); ++y)
        for (int32_t x = 0; x < 320 && first_row.empty(); ++x) {
            ActionAreaRoute r{};
            if (action_area_routes_ResolveNameMenuClick(x, y, 3, &r) && r.command == 113 && r.row == 0)
                first_row = window_click(r.x + r.width / 2, r.y + r.height / 2);
        }
    ASSERT_FALSE(first_row.empty());
    std::string blows;
    for (int k = 0; k < 8; ++k) blows += ",wait:20,space";
    const std::string script =
        // South to row 6, east through the open door, north to row 3, east
        // before the group.
        "sr,wait:3,sr,wait:3,sr,wait:3,sr,wait:3,up,wait:3,up,wait:3,up,wait:3,up,wait:3,up,wait:3,"
        "sl,wait:3,sl,wait:3,sl,wait:3,up,wait:3,mark:before-the-creature," + act + ",mark:menu," + first_row +
        ",wait:1,mark:row-struck,wait:20,space,wait:1,mark:struck" + blows +
        ",wait:1,mark:slain,rune1,wait:1,mark:rune-entered,clear,key:f5,wait:1";
    const ProgramRun r = play(kForms[0], script, {"--save", save, "--debug"});
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), 6u) << r.all();
    const struct {
        const char *mark, *message, *golden;
    } steps[] = {
        {"before-the-creature", "RQZ - READY", nullptr},
        {"menu", "RQZ - READY", "e2e/rqz/atari-fight-action-menu"},
        {"row-struck", "ALDA HITS FOR 4", "e2e/rqz/atari-fight-row-blow"},
        {"struck", "ALDA HITS FOR 5", nullptr},
        {"slain", "ALDA SLAYS A CREATURE", nullptr},
        // After the fight a rune: the spell area shows it.
        {"rune-entered", "RUNE Lo (96)", "e2e/rqz/atari-fight-rune-entered"},
    };
    for (size_t i = 0; i < r.marks.size(); ++i) {
        const gktest::ProbeMark &m = r.marks[i];
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.name, steps[i].mark);
        EXPECT_EQ(m.field("party"), "8,3,1");
        EXPECT_EQ(receipt_message(m.receipt), steps[i].message) << m.receipt;
        EXPECT_EQ(m.field("rqzSpellRunes"), i == 5 ? "96" : "-") << m.receipt;
        if (!steps[i].golden) continue;
        ASSERT_TRUE(m.has_frame) << r.all();
        EXPECT_TRUE(gktest::matches_golden(steps[i].golden, m.frame));
    }
    // The menu's row and the key strike the same blow.
    EXPECT_NE(r.run.err.find("glimmerak: game-action game=rqz tick=native input=action result=1"), std::string::npos)
        << r.run.err;
    ASSERT_TRUE(gktest::file_exists(quick_save())) << r.all();
    gktest::RqzRunningGame after;
    ASSERT_TRUE(after.ok()) << after.error;
    RqzV1Runtime *rt = after.runtime();
    ASSERT_EQ(0, rqz_v1_runtime_load_game_from_path(rt, quick_save().c_str()));
    EXPECT_EQ(rqz_v1_runtime_square_has_group(rt->own_dungeon, 0, 9, 3), 0);
}

// Title A's keys on the Atari ST form: on the torch's square (3, 3) facing
// east, G takes the object of its front-left cell into the leader's hand,
// P puts it back down, U eats the food in ALDA's action hand; R lays the
// party down to rest, the resting box over the view, and R again wakes it.
// One tick-locked run, the --debug action lines in order; the pictures of
// the object in hand, the rest and the waking against goldens.
TEST_F(RqzPlay, TheAtariStFormTakesPutsUsesAndRestsByTitleAsKeys) {
    const std::string save = home_.path() + "/keys.gkav";
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        RqzV1Runtime *rt = game.runtime();
        const uint16_t food = take_of_type(rt, 4, 4, 10);
        ASSERT_NE(food, 0xFFFF);
        rt->party.leader_hand = 0xFFFF;
        rt->party.champions[0].slots[1] = food;
        rt->party.champions[0].food = 100;
        hold_the_melee_group_still(rt);
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(rt, save.c_str()));
    }
    const ProgramRun r = play(kForms[0],
                              "sr,wait:3,up,wait:3,mark:on-the-square,key:g,wait:1,mark:taken,key:p,wait:1,mark:put,"
                              "key:u,wait:1,mark:eaten,key:r,wait:2,mark:resting,key:r,wait:1,mark:awake",
                              {"--save", save, "--debug"});
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), 6u) << r.all();
    const gktest::ProbeMark &square = r.marks[0], &taken = r.marks[1], &put = r.marks[2], &eaten = r.marks[3],
                            &resting = r.marks[4], &awake = r.marks[5];
    EXPECT_EQ(square.field("party"), "3,3,1") << square.receipt;
    EXPECT_EQ(square.field("rqzLeaderHand"), "65535") << square.receipt;
    EXPECT_NE(taken.field("rqzLeaderHand"), "65535") << taken.receipt;
    EXPECT_EQ(put.field("rqzLeaderHand"), "65535") << put.receipt;
    size_t at = 0;
    for (const char *line : {"input=pickup result=1 last-ui-action=\"PICKUP\" last-ui-outcome=\"ITEM IN HAND\"",
                             "input=drop result=1 last-ui-action=\"DROP\" last-ui-outcome=\"ITEM DROPPED\"",
                             "input=use-item result=1 last-ui-action=\"EAT\" last-ui-outcome=\"FOOD CONSUMED\"",
                             "input=rest-toggle result=1 last-ui-action=\"REST\" last-ui-outcome=\"PARTY IS RESTING\"",
                             "input=rest-toggle result=1 last-ui-action=\"REST\" last-ui-outcome=\"PARTY AWAKE\""}) {
        at = r.run.err.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << r.run.err;
    }
    for (const gktest::ProbeMark *m : {&square, &taken, &put, &eaten, &resting, &awake})
        ASSERT_TRUE(m->has_frame) << m->name;
    EXPECT_FALSE(square.frame.pixels == taken.frame.pixels) << "the object leaves the floor";
    EXPECT_TRUE(put.frame.pixels == square.frame.pixels) << "and lies there again";
    EXPECT_FALSE(resting.frame.pixels == eaten.frame.pixels) << "the resting box";
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/atari-keys-taken", taken.frame));
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/atari-keys-resting", resting.frame));
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/atari-keys-awake", awake.frame));
}

// Where the top row's box of champion `champion` (0-3) shows the damage of
// a blow (the indicator over its name, left of its bars), in two frames
// alike.
bool same_damage_area(const gktest::Image &a, const gktest::Image &b, int champion) {
    if (a.width != b.width || a.height != b.height || a.height < 29) return false;
    for (int y = 11; y < 18; ++y)
        for (int x = 69 * champion + 11; x < 69 * champion + 45 && x < a.width; ++x)
            for (int k = 0; k < 4; ++k) {
                const size_t at = ((size_t)y * (size_t)a.width + (size_t)x) * 4 + (size_t)k;
                if (a.pixels[at] != b.pixels[at]) return false;
            }
    return true;
}

// The play log's champion deaths, in order.
std::vector<std::string> deaths_of(const std::string &log) {
    std::vector<std::string> seen;
    const std::string head = "champion tick=";
    for (size_t at = log.find(head); at != std::string::npos; at = log.find(head, at + 1))
        seen.push_back(log.substr(at, log.find('\n', at) - at));
    return seen;
}

int bar_rows(const gktest::Image &frame, int x);

// The hall's four (HALDOR, IMRA, VOLK and SELA), recruited from their
// mirrors through the program on the Atari ST form as a new player would,
// meet the hall's creature fresh: the quick save of the recruits, their
// health full, with the party put down on (8, 3) facing the creature on
// (9, 3), which waits there until the party walks into it. On the Atari
// ST and Amiga forms, one run each way:
// - the party walks into it and stays: it strikes, and its first blow
//   changes the struck champion's box (the blow's number, a shorter health
//   bar) in the frame after the tick it lands and stays there through the
//   next eighteen ticks, a second of the runtime's 55 ms ticks, though the
//   runtime itself hides it after five (on the Atari ST the struck
//   champion's inventory, open, shows the blow in its figures too); then
//   the party turns and flees
//   back through the open door, which the creature, slower, cannot catch:
//   the boxes stand unchanged through the last hundred ticks, nobody fell;
// - the party walks into it and strikes by Space until the leader's bare
//   hand slays it, every champion alive.
TEST_F(RqzPlay, TheHallsFourMeetTheHallsCreatureEveryBlowShownAndFleeOrWin) {
    int mx = 0, my = 0;
    gktest::rqz_atari_view_mirror_point(&mx, &my);
    const std::string recruit = window_click(mx, my) + ",wait:3," + window_click(130, 110) + ",wait:3";
    std::string recruiting = "wait75,left,wait:3,up,wait:3,left,wait:3,up,wait:3," + recruit;
    for (int k = 0; k < 3; ++k) recruiting += ",sl,wait:3,sl,wait:3," + recruit;
    const ProgramRun recruited = play(kForms[0], recruiting + ",mark:recruited,key:f5,wait:1", {}, 1);
    ASSERT_EQ(recruited.run.exit_code, 0) << recruited.all();
    ASSERT_EQ(recruited.marks.size(), 1u) << recruited.all();
    EXPECT_EQ(recruited.marks[0].field("champions"), "4") << recruited.marks[0].receipt;
    const std::string save = home_.path() + "/met.gkav";
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        RqzV1Runtime *rt = game.runtime();
        ASSERT_EQ(0, rqz_v1_runtime_load_game_from_path(rt, quick_save().c_str()));
        ASSERT_EQ(rt->party.champion_count, 4);
        const char *const names[4] = {"HALDOR", "IMRA", "VOLK", "SELA"};
        for (int c = 0; c < 4; ++c) {
            const RqzV1Champion &ch = rt->party.champions[c];
            EXPECT_EQ(std::string(ch.name, strnlen(ch.name, sizeof ch.name)).substr(0, std::strlen(names[c])),
                      names[c]);
            EXPECT_EQ(ch.health, ch.max_health) << names[c] << " fresh";
            EXPECT_LT(ch.max_health, 120) << names[c] << " as the mirror gives him";
        }
        const uint16_t group = gktest::rqz_synthetic_dungeon().melee_group;
        int map = -1, x = -1, y = -1;
        ASSERT_EQ(1, rqz_v1_runtime_find_group_thing_location(rt->own_dungeon, group, &map, &x, &y));
        rqz_v1_runtime_delete_group_events_at_square(rt, map, x, y);
        ASSERT_EQ(1, rqz_v1_runtime_move_group_thing_to_square(rt, rt->own_dungeon, group, map, x, y, 0, 9, 3));
        place_the_party(rt, 8, 3, 1);
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(rt, save.c_str()));
    }
    // A mark every tick after the party walks into the creature.
    constexpr int kTicks = 40;
    std::string watched = "wait:2,mark:before,up";
    for (int t = 1; t <= kTicks; ++t) watched += ",wait:1,mark:t" + std::to_string(t);
    // Around (the creature strikes on), west to (7, 3), south to (7, 6)
    // and out west through the open door to (4, 6).
    const std::string flight = ",tl,wait:1,tl,wait:1,up,wait:6,tl,wait:1,up,wait:6,up,wait:6,up,wait:6,tr,wait:1,"
                               "up,wait:6,up,wait:6,up,wait:6,wait:60,mark:away,wait:100,mark:still-away";
    std::string blows;
    for (int k = 0; k < 24; ++k) blows += ",space,wait:7";
    blows = "wait:2,up" + blows;
    for (const Form *form : {&kForms[0], &kForms[2]}) {
        SCOPED_TRACE(form->name);
        const ProgramRun fled = play(*form, watched + flight, {"--save", save});
        ASSERT_EQ(fled.run.exit_code, 0) << fled.all();
        ASSERT_EQ(fled.marks.size(), (size_t)kTicks + 3) << fled.all();
        for (const gktest::ProbeMark &m : fled.marks) ASSERT_TRUE(m.has_frame) << m.name;
        const gktest::ProbeMark &before = fled.marks[0];
        // The first mark whose top row the creature's blow changed, and
        // the champion struck.
        int first = -1, struck = -1;
        for (int t = 1; t <= kTicks && first < 0; ++t)
            for (int c = 0; c < 4 && first < 0; ++c)
                if (!same_damage_area(before.frame, fled.marks[(size_t)t].frame, c)) first = t, struck = c;
        ASSERT_GT(first, 0) << "the creature struck within " << kTicks << " ticks";
        ASSERT_LE(first + 18, kTicks);
        const gktest::Image &blow = fled.marks[(size_t)first].frame;
        const int bar = 47 + 69 * struck;
        EXPECT_LT(bar_rows(blow, bar), bar_rows(before.frame, bar)) << "a shorter health bar";
        EXPECT_TRUE(gktest::matches_golden(std::string("e2e/rqz/") + form->name + "-hall-first-blow", blow));
        for (int t = first; t <= first + 18; ++t)
            EXPECT_FALSE(same_damage_area(before.frame, fled.marks[(size_t)t].frame, struck))
                << "the blow shown " << t - first << " ticks after it landed";
        // Until the creature's next blow (its 12 ticks later, or none) the
        // box is as it was in the frame the blow landed.
        for (int t = first; t < first + 12; ++t)
            EXPECT_TRUE(same_damage_area(blow, fled.marks[(size_t)t].frame, struck)) << t - first << " ticks after";
        const gktest::ProbeMark &away = fled.marks[kTicks + 1], &still = fled.marks[kTicks + 2];
        EXPECT_EQ(away.field("party"), "4,6,3") << away.receipt;
        EXPECT_TRUE(same_rows(away.frame, still.frame, 0, 29)) << "no blow reaches the party in flight";
        EXPECT_EQ(deaths_of(fled.log), std::vector<std::string>{}) << fled.log;

        // The struck champion's inventory open through the blow: its
        // figures (the life forces under the Atari ST sheet) follow it.
        if (form == &kForms[0]) {
            const std::string f_key = "key:f" + std::to_string(struck + 1);
            const ProgramRun open = play(*form,
                                         "wait:1," + f_key + ",wait:1,up,wait:" + std::to_string(first - 1) +
                                             ",mark:unhurt,wait:1,mark:struck",
                                         {"--save", save});
            ASSERT_EQ(open.marks.size(), 2u) << open.all();
            ASSERT_TRUE(open.marks[0].has_frame && open.marks[1].has_frame);
            EXPECT_FALSE(same_rows(open.marks[0].frame, open.marks[1].frame, 143, 152))
                << "the inventory's HEALTH line shows the blow";
            EXPECT_TRUE(gktest::matches_golden("e2e/rqz/atari-hall-inventory-struck", open.marks[1].frame));
        }
        const ProgramRun fought = play(*form, blows + ",wait:1,mark:end", {"--save", save});
        ASSERT_EQ(fought.run.exit_code, 0) << fought.all();
        ASSERT_EQ(fought.marks.size(), 1u) << fought.all();
        EXPECT_EQ(receipt_message(fought.marks[0].receipt), "HALDOR SLAYS A CREATURE") << fought.marks[0].receipt;
        EXPECT_EQ(deaths_of(fought.log), std::vector<std::string>{}) << fought.log;
        EXPECT_EQ(fought.marks[0].field("champions"), "4") << fought.marks[0].receipt;
    }
}

// The Amiga form's own view in sight of the hall's melee group (its one
// creature down to 20 health and held still in the save): the group is
// drawn standing ahead, ALDA's blows by Space land until it dies, and the
// square ahead is then empty in the picture too.
TEST_F(RqzPlay, TheAmigaViewDrawsTheCreatureInSightAndThePartyStrikesItUntilItDies) {
    const std::string save = home_.path() + "/amiga-fight.gkav";
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        RqzV1Runtime *rt = game.runtime();
        uint8_t *group = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, gktest::rqz_synthetic_dungeon().melee_group,
                                                         nullptr, nullptr, nullptr);
        ASSERT_NE(group, nullptr);
        group[6] = 20;
        group[7] = 0;
        hold_the_melee_group_still(rt);
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(rt, save.c_str()));
    }
    std::string blows;
    for (int k = 0; k < 10; ++k) blows += ",wait:20,space";
    const std::string script =
        "sr,wait:3,sr,wait:3,sr,wait:3,sr,wait:3,up,wait:3,up,wait:3,up,wait:3,up,wait:3,up,wait:3,"
        "sl,wait:3,sl,wait:3,sl,wait:3,mark:afar,up,wait:3,mark:in-sight" + blows + ",wait:1,mark:slain,key:f5,wait:1";
    const ProgramRun r = play(kForms[2], script, {"--save", save, "--debug"});
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), 3u) << r.all();
    const gktest::ProbeMark &afar = r.marks[0], &in_sight = r.marks[1], &slain = r.marks[2];
    EXPECT_EQ(afar.field("party"), "7,3,1") << afar.receipt;
    EXPECT_EQ(in_sight.field("party"), "8,3,1") << in_sight.receipt;
    EXPECT_EQ(receipt_message(slain.receipt), "ALDA SLAYS A CREATURE") << slain.receipt;
    for (const gktest::ProbeMark *m : {&afar, &in_sight, &slain}) ASSERT_TRUE(m->has_frame) << m->name;
    EXPECT_FALSE(afar.frame.pixels == in_sight.frame.pixels) << "a step nearer, the creature larger";
    EXPECT_FALSE(in_sight.frame.pixels == slain.frame.pixels) << "the creature leaves the view";
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/amiga-creature-afar", afar.frame));
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/amiga-creature-in-sight", in_sight.frame));
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/amiga-creature-slain", slain.frame));
    // The quick save after the fight: the group gone.
    ASSERT_TRUE(gktest::file_exists(quick_save())) << r.all();
    gktest::RqzRunningGame after;
    ASSERT_TRUE(after.ok()) << after.error;
    RqzV1Runtime *rt = after.runtime();
    ASSERT_EQ(0, rqz_v1_runtime_load_game_from_path(rt, quick_save().c_str()));
    EXPECT_EQ(rqz_v1_runtime_square_has_group(rt->own_dungeon, 0, 9, 3), 0);
}

// The rows of a champion's bar in the top row, counted up from its
// bottom row (26) at column x while the colour stays that row's.
int bar_rows(const gktest::Image &frame, int x) {
    auto colour = [&](int y) {
        const size_t at = ((size_t)y * (size_t)frame.width + (size_t)x) * 4;
        return frame.pixels[at] << 16 | frame.pixels[at + 1] << 8 | frame.pixels[at + 2];
    };
    int rows = 0;
    while (rows < 25 && colour(26 - rows) == colour(26)) ++rows;
    return rows;
}

// The Amiga form's party panel (its frame draws none of its own): in the
// hall lit by ALDA's torch the party of two (300 health each) stands before
// the melee group, which turns on it and strikes BERT, in the cell nearest
// it, at its second tick. Before, both boxes show their names and bars;
// struck, BERT's box shows the blow's damage through the next eighteen
// ticks (its next blow misses), then no more, and his health bar is
// shorter. Tick-locked, the pictures against goldens.
TEST_F(RqzPlay, TheAmigaPartyPanelShowsTheBlowThatStrikesAChampion) {
    const std::string save = home_.path() + "/amiga-lit.gkav";
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        RqzV1Runtime *rt = game.runtime();
        light_the_hall(rt);
        place_the_party(rt, 8, 3, 1);
        for (int c = 0; c < 2; ++c) rt->party.champions[c].health = rt->party.champions[c].max_health = 300;
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(rt, save.c_str()));
    }
    const std::string script = "wait:1,mark:before,wait:2,mark:struck,wait:18,mark:still-shown,wait:1,mark:hidden";
    const ProgramRun r = play(kForms[2], script, {"--save", save});
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), 4u) << r.all();
    const gktest::ProbeMark &before = r.marks[0], &struck = r.marks[1], &shown = r.marks[2], &hidden = r.marks[3];
    EXPECT_EQ(struck.field("party"), "8,3,1") << struck.receipt;
    EXPECT_EQ(struck.field("rqzLight"), "0") << struck.receipt;
    for (const gktest::ProbeMark *m : {&before, &struck, &shown, &hidden}) ASSERT_TRUE(m->has_frame) << m->name;
    // The health bars of ALDA's and BERT's boxes (x 46 and 115): BERT's
    // shorter, ALDA's as it was.
    EXPECT_EQ(bar_rows(hidden.frame, 47), bar_rows(before.frame, 47));
    EXPECT_LT(bar_rows(hidden.frame, 116), bar_rows(before.frame, 116));
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/amiga-party-panel-before", before.frame));
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/amiga-party-panel-struck", struck.frame));
    // The top row's boxes: the damage through the nineteen frames of a
    // second of ticks (the runtime's own hide event comes after five),
    // then gone.
    EXPECT_TRUE(same_rows(shown.frame, struck.frame, 0, 29)) << "the damage shows for a second";
    EXPECT_FALSE(same_rows(hidden.frame, struck.frame, 0, 29)) << "then it is gone";
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/amiga-party-panel-after-the-blow", hidden.frame));
}

// A spell cast from runes, on each walking form, at the hall's melee group (its
// one creature down to 20 health and held still in the save) from (8, 3): ALDA, a
// practised wizard with mana to spare, enters LO FUL IR by the rune keys
// and casts it: the fireball leaves her side of the square (the runtime's
// one projectile, her mana down by the runes' 13), flies into the group
// and bursts, and the creature dies of it: its blow shows over the view
// and the kill, ALDA's, on the message line. One tick-locked run a form, a
// mark after the cast, in the blast and after it; the Atari ST view's
// pictures against goldens.
TEST_F(RqzPlay, AFireballCastFromRunesKillsTheCreature) {
    const std::string save = home_.path() + "/fireball.gkav";
    const gktest::RqzSyntheticDungeon synthetic = gktest::rqz_synthetic_dungeon();
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        RqzV1Runtime *rt = game.runtime();
        uint8_t *group = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, synthetic.melee_group, nullptr, nullptr,
                                                         nullptr);
        ASSERT_NE(group, nullptr);
        group[6] = 20;
        group[7] = 0;
        RqzV1Champion &alda = rt->party.champions[0];
        alda.experience_valid = 1;
        alda.experience[3] = alda.experience[16] = 1u << 20;  // the wizard's class and its fire skill
        alda.mana = alda.max_mana = 60;
        hold_the_melee_group_still(rt);
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(rt, save.c_str()));
    }
    const std::string script =
        "sr,wait:3,sr,wait:3,sr,wait:3,sr,wait:3,up,wait:3,up,wait:3,up,wait:3,up,wait:3,up,wait:3,"
        "sl,wait:3,sl,wait:3,sl,wait:3,up,wait:3,rune1,rune4,rune4,cast,wait:1,mark:cast,wait:1,mark:blast,wait:11,mark:burst,"
        "key:f5,wait:1";
    // The FM Towns form takes none of the other editions' saves, and its
    // start-up party has no mana to enter a rune with.
    for (const Form &form : kForms) {
        if (!form.walks) continue;
        SCOPED_TRACE(form.name);
        const ProgramRun r = play(form, script, {"--save", save, "--debug"});
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), 3u) << r.all();
        const gktest::ProbeMark &cast = r.marks[0], &blast = r.marks[1], &burst = r.marks[2];
        EXPECT_NE(r.run.err.find("input=spell-cast result=1 last-ui-action=\"CAST\" last-ui-outcome=\"SPELL CAST\""),
                  std::string::npos)
            << r.run.err;
        EXPECT_EQ(receipt_message(cast.receipt), "CAST - SPELL CAST") << cast.receipt;
        EXPECT_EQ(cast.field("rqzProjectiles"), "1") << cast.receipt;
        EXPECT_EQ(cast.field("rqzSpellRunes"), "-") << cast.receipt;
        EXPECT_EQ(burst.field("rqzProjectiles"), "0") << burst.receipt;
        // The kill named on the message line, the fireball's blow shown over
        // the view as a melee blow's is.
        EXPECT_EQ(receipt_message(burst.receipt), "ALDA SLAYS A CREATURE") << burst.receipt;
        if (form.draws && std::string(form.name) == "atari") {
            ASSERT_TRUE(cast.has_frame && blast.has_frame && burst.has_frame) << r.all();
            EXPECT_FALSE(cast.frame.pixels == blast.frame.pixels) << "the blast";
            EXPECT_TRUE(gktest::matches_golden("e2e/rqz/atari-fireball-cast", cast.frame));
            EXPECT_TRUE(gktest::matches_golden("e2e/rqz/atari-fireball-blast", blast.frame));
            EXPECT_TRUE(gktest::matches_golden("e2e/rqz/atari-fireball-burst", burst.frame));
        }
        ASSERT_TRUE(gktest::file_exists(quick_save())) << r.all();
        gktest::RqzRunningGame after;
        ASSERT_TRUE(after.ok()) << after.error;
        RqzV1Runtime *rt = after.runtime();
        ASSERT_EQ(0, rqz_v1_runtime_load_game_from_path(rt, quick_save().c_str()));
        EXPECT_EQ(rqz_v1_runtime_square_has_group(rt->own_dungeon, 0, 9, 3), 0);
        EXPECT_EQ(rt->party.champions[0].mana, 60 - 13);
    }
}

// The spell panel's caster tabs on every form: opened by a click on the
// spell area, it names the party's first champion; a click on the second
// champion's small tab, where the panel draws it, makes that champion the
// caster (the runtime's too).
TEST_F(RqzPlay, TheSpellPanelsTabsChooseTheCaster) {
    Tk1V1SpellAreaOverlayInput in{};
    in.previous_caster = -1;
    in.party_size = 2;
    for (int c = 0; c < 2; ++c) in.champions[c] = Tk1V1SpellAreaChampion{c, 50, {}, 0};
    Tk1V1SpellAreaOverlayPlan plan{};
    ASSERT_EQ(1, tk1_v1_champion_panel_spell_area_overlay_plan_pc34(&in, &plan));
    const Tk1V1SpellAreaTab &tab = plan.tabs[1];
    ASSERT_TRUE(tab.visible && tab.enabled);
    const std::string open = window_click(260, 45), choose = window_click((tab.left_x + tab.right_x) / 2, tab.y + 3);
    const std::string save = home_.path() + "/casters.gkav";
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(game.runtime(), save.c_str()));
    }
    const std::string towns = fmtowns_game_click();
    ASSERT_FALSE(towns.empty());
    for (const Form &form : kForms) {
        SCOPED_TRACE(form.name);
        const bool fmtowns = !form.walks;
        const std::string steps = open + ",wait:2,mark:opened," + choose + ",wait:2,mark:chosen";
        const ProgramRun r = fmtowns ? play(form, "wait110," + towns + ",wait:5,return,wait:57," + steps, {}, 1)
                                     : play(form, "wait:2," + steps, {"--save", save});
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), 2u) << r.all();
        EXPECT_EQ(r.marks[0].field("rqzSpellPanel"), "1") << r.marks[0].receipt;
        EXPECT_EQ(r.marks[0].field("rqzSpellCaster"), "0") << r.marks[0].receipt;
        EXPECT_EQ(r.marks[1].field("rqzSpellCaster"), "1") << r.marks[1].receipt;
    }
}

// A lasting spell from runes on the dark hall: ALDA, without a torch,
// casts the first light spell of the edition's table at the lowest power
// on the walking forms; the party's magical light brightens the view at
// once and the spell's timer is set to end it.
TEST_F(RqzPlay, ALightSpellCastFromRunesBrightensTheDarkHall) {
    int light = -1;
    for (int i = 0; i < TK1_SPELL_TABLE_COUNT && light < 0; ++i)
        if (tk1_spell_entry_kind(&tk1_spells[i]) == TK1_SPELL_KIND_OTHER && tk1_spell_entry_type(&tk1_spells[i]) == 0)
            light = i;
    ASSERT_GE(light, 0);
    Tk1RuneSequence line{};
    const uint32_t code = tk1_spells[light].code;
    ASSERT_TRUE(F0751_MAGIC_DecodeRuneSequence_Compat(code < 0x1000000u ? code | 96u << 24 : code, &line));
    std::string runes;
    for (int i = 0; i < line.count; ++i) runes += "rune" + std::to_string(line.runes[i] - 96 - 6 * i + 1) + ",";
    const std::string save = home_.path() + "/light.gkav";
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        RqzV1Runtime *rt = game.runtime();
        RqzV1Champion &alda = rt->party.champions[0];
        alda.experience_valid = 1;
        for (uint32_t &e : alda.experience) e = 1u << 20;
        alda.mana = alda.max_mana = 60;
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(rt, save.c_str()));
    }
    for (const Form &form : kForms) {
        if (!form.walks) continue;
        SCOPED_TRACE(form.name);
        const ProgramRun r = play(form, "wait:2,mark:dark," + runes + "cast,wait:1,mark:lit", {"--save", save, "--debug"});
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), 2u) << r.all();
        const gktest::ProbeMark &dark = r.marks[0], &lit = r.marks[1];
        EXPECT_EQ(dark.field("rqzLight"), "5") << dark.receipt;
        EXPECT_EQ(receipt_message(lit.receipt), "CAST - SPELL CAST") << lit.receipt;
        EXPECT_LT(std::atoi(lit.field("rqzLight").c_str()), 5) << lit.receipt;
        ASSERT_TRUE(dark.has_frame && lit.has_frame) << r.all();
        EXPECT_FALSE(dark.frame.pixels == lit.frame.pixels) << "the view brightens";
        EXPECT_TRUE(gktest::matches_golden(std::string("e2e/rqz/") + form.name + "-light-spell", lit.frame));
    }
}

// The FM Towns form casts from its game program's spell table: past its
// switch screens and entrance, TOWNA (the start-up image's practised
// wizard) enters LO FUL IR by the rune keys and casts it down the hall;
// the fireball leaves the party's square, her mana drops by the runes' 13
// (her bar shortens), and the fireball bursts on the closed door ahead.
// LO VI BRO KU, a lasting spell of that table alone, is cast too while
// the fireball flies: its effect lands on the party's magic. Her practice
// test draws from the generator the hall's wandering creature draws from;
// she passes it at the tick the script casts at.
TEST_F(RqzPlay, TheFmTownsFormCastsAFireballFromItsProgramsTable) {
    const std::string towns = fmtowns_game_click();
    ASSERT_FALSE(towns.empty());
    const std::string script = "wait110," + towns + ",wait:5,return,wait:57,mark:entered,rune1,rune4,rune4,cast,"
                                                    "wait:1,mark:cast,wait:2,mark:in-flight,rune1,rune2,rune5,rune1,cast,"
                                                    "wait:1,mark:lasting,wait:9,mark:burst";
    const ProgramRun r = play(kForms[1], script, {"--debug"}, 1);
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), 5u) << r.all();
    const gktest::ProbeMark &entered = r.marks[0], &cast = r.marks[1], &flight = r.marks[2], &lasting = r.marks[3],
                            &burst = r.marks[4];
    EXPECT_EQ(entered.field("party"), "2,2,1") << entered.receipt;
    EXPECT_NE(r.run.err.find("input=spell-cast result=1 last-ui-action=\"CAST\" last-ui-outcome=\"SPELL CAST\""),
              std::string::npos)
        << r.run.err;
    EXPECT_EQ(cast.field("rqzProjectiles"), "1") << cast.receipt;
    EXPECT_EQ(cast.field("rqzSpellRunes"), "-") << cast.receipt;
    EXPECT_EQ(cast.field("rqzSpellMana"), "27") << cast.receipt;
    EXPECT_EQ(burst.field("rqzProjectiles"), "0") << burst.receipt;
    ASSERT_TRUE(entered.has_frame && cast.has_frame) << r.all();
    EXPECT_FALSE(cast.frame.pixels == entered.frame.pixels) << "the mana bar shortens";
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/fmtowns-fireball-cast", cast.frame));
    // Down the hall, drawn in the view.
    EXPECT_EQ(flight.field("rqzProjectiles"), "1") << flight.receipt;
    ASSERT_TRUE(flight.has_frame) << r.all();
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/fmtowns-fireball-in-flight", flight.frame));
    EXPECT_EQ(receipt_message(lasting.receipt), "TOWNA CASTS A SPELL") << lasting.receipt;
    EXPECT_EQ(lasting.field("rqzSpellRunes"), "-") << lasting.receipt;
    EXPECT_EQ(lasting.field("rqzSpellMana"), "14") << lasting.receipt;
}

// The FM Towns form's party (TOWNA and TOWNB, the start save's) walks the
// hall's road to (7, 4), where the hall's creature on (8, 3) is out of
// sight, and stands ahead after a step aside to (7, 3). A step into it (it
// bars the way), then TOWNA's bare hand strikes it by Space, each blow
// that lands named on the message line; it turns on the party and strikes
// back: its first landed blow shows on TOWNA's box in the frame after the
// tick it lands and is still there eighteen ticks later, a second of the
// runtime's ticks (the runtime itself hides it after five). TOWNA slays it,
// both champions alive, and it leaves the view. Tick-locked, the pictures
// against goldens.
TEST_F(RqzPlay, TheFmTownsFormDrawsTheCreatureInSightAndStrikesItUntilItDies) {
    const std::string towns = fmtowns_game_click();
    ASSERT_FALSE(towns.empty());
    // Blows every 20 ticks; a mark either side of the creature's first
    // landed blow (tick 209) and as it is shown the last time (tick 227).
    std::string blows = ",wait:20,space,wait:8,mark:before-its-blow,wait:1,mark:its-blow,wait:10,space,wait:7,"
                        "mark:held,wait:13,space";
    for (int k = 4; k <= 19; ++k) blows += ",wait:20,space";
    const std::string script = "wait110," + towns +
                               ",wait:5,return,wait:57,sr,wait:3,sr,wait:3,sr,wait:3,sr,wait:3,up,wait:3,up,wait:3,"
                               "up,wait:3,up,wait:3,up,wait:3,sl,wait:3,sl,wait:3,mark:aside,sl,wait:3,mark:in-sight,"
                               "up,wait:3,space,wait:1,mark:struck" +
                               blows + ",wait:1,mark:slain";
    const ProgramRun r = play(kForms[1], script, {"--debug"}, 1);
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), 7u) << r.all();
    const gktest::ProbeMark &aside = r.marks[0], &in_sight = r.marks[1], &struck = r.marks[2],
                            &before = r.marks[3], &blow = r.marks[4], &held = r.marks[5], &slain = r.marks[6];
    EXPECT_EQ(aside.field("party"), "7,4,1") << aside.receipt;
    EXPECT_EQ(in_sight.field("party"), "7,3,1") << in_sight.receipt;
    EXPECT_EQ(slain.field("party"), "7,3,1") << slain.receipt;
    EXPECT_EQ(blow.field("runtimeTick"), "210") << blow.receipt;
    EXPECT_EQ(held.field("runtimeTick"), "228") << held.receipt;
    EXPECT_EQ(receipt_message(struck.receipt), "TOWNA HITS FOR 7") << struck.receipt;
    EXPECT_EQ(receipt_message(slain.receipt), "TOWNA SLAYS A CREATURE") << slain.receipt;
    EXPECT_NE(r.run.err.find("input=action result=1"), std::string::npos) << r.run.err;
    EXPECT_EQ(deaths_of(r.log), std::vector<std::string>{}) << r.log;
    EXPECT_EQ(slain.field("champions"), "2") << slain.receipt;
    for (const gktest::ProbeMark *m : {&aside, &in_sight, &struck, &before, &blow, &held, &slain})
        ASSERT_TRUE(m->has_frame) << m->name;
    EXPECT_FALSE(aside.frame.pixels == in_sight.frame.pixels) << "the creature ahead";
    EXPECT_FALSE(same_damage_area(before.frame, blow.frame, 0)) << "its blow on TOWNA's box";
    EXPECT_TRUE(same_damage_area(blow.frame, held.frame, 0)) << "and still there eighteen ticks later";
    EXPECT_FALSE(in_sight.frame.pixels == slain.frame.pixels) << "the creature leaves the view";
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/fmtowns-creature-aside", aside.frame));
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/fmtowns-creature-in-sight", in_sight.frame));
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/fmtowns-creature-struck", struck.frame));
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/fmtowns-creatures-blow-held", held.frame));
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/fmtowns-creature-slain", slain.frame));
}

// The FM Towns form's party stands before the hall's creature at (7, 3),
// as above, and does not fight: the creature strikes, a landed blow shows
// its damage on TOWNA's box and shortens her health bar, she falls, then
// TOWNB, one at a time; the wiped party sees the game-over box over the
// view, the clock stands through keys and frames, and Escape leaves the
// game (a --game run, which ends with it) instead of freezing it.
// Tick-locked, the play log's deaths, the pictures against goldens.
TEST_F(RqzPlay, TheFmTownsCreatureStrikesBackUntilThePartyIsWipedAndEscapeLeaves) {
    const std::string towns = fmtowns_game_click();
    ASSERT_FALSE(towns.empty());
    const std::string script = "wait110," + towns +
                               ",wait:5,return,wait:57,sr,wait:3,sr,wait:3,sr,wait:3,sr,wait:3,up,wait:3,up,wait:3,"
                               "up,wait:3,up,wait:3,up,wait:3,sl,wait:3,sl,wait:3,sl,wait:3,mark:in-sight,"
                               "wait:35,mark:unhurt,wait:1,mark:struck,wait:301,mark:fallen,wait:560,"
                               "mark:wiped,tl,up,wait:20,mark:stands,key:esc,wait:1";
    const ProgramRun r = play(kForms[1], script, {"--debug"}, 1);
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), 6u) << r.all();
    const gktest::ProbeMark &in_sight = r.marks[0], &unhurt = r.marks[1], &struck = r.marks[2],
                            &fallen = r.marks[3], &wiped = r.marks[4], &stands = r.marks[5];
    EXPECT_EQ(in_sight.field("party"), "7,3,1") << in_sight.receipt;
    EXPECT_EQ(wiped.field("party"), "7,3,1") << wiped.receipt;
    // The deaths, each at its tick.
    const std::vector<std::string> deaths = {"champion tick=510 index=0 dead", "champion tick=1062 index=1 dead"};
    EXPECT_EQ(deaths_of(r.log), deaths) << r.log;
    EXPECT_EQ(wiped.field("runtimeTick"), "1062") << wiped.receipt;
    EXPECT_EQ(receipt_message(wiped.receipt), "GAME OVER: THE DUNGEON CLAIMS YOUR SOULS. LOAD A SAVE OR RETURN TO MENU.")
        << wiped.receipt;
    // A turn, a step and twenty frames later nothing has moved.
    EXPECT_EQ(stands.field("party"), "7,3,1") << stands.receipt;
    EXPECT_EQ(stands.field("runtimeTick"), "1062") << stands.receipt;
    EXPECT_EQ(stands.field("rqzWorldHash"), wiped.field("rqzWorldHash"));
    for (const gktest::ProbeMark *m : {&in_sight, &unhurt, &struck, &fallen, &wiped, &stands})
        ASSERT_TRUE(m->has_frame) << m->name;
    EXPECT_FALSE(same_rows(unhurt.frame, struck.frame, 0, 29)) << "the blow on her box, her bar shorter";
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/fmtowns-struck-back", struck.frame));
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/fmtowns-leader-fallen", fallen.frame));
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/fmtowns-party-wiped", wiped.frame));
    EXPECT_TRUE(stands.frame.pixels == wiped.frame.pixels) << "the end stands";
    EXPECT_EQ(r.run.err.find("FROZEN"), std::string::npos) << r.run.err;
    EXPECT_NE(r.run.err.find("result=2 last-ui-action=\"RETURN\" last-ui-outcome=\"BACK TO LAUNCHER\""),
              std::string::npos)
        << r.run.err;
}

// The FM Towns form's party before the hall's creature at (7, 3), as
// above, lets it strike once (its blow on TOWNA's box, her bar shorter),
// then turns and flees south and out west through the open door to
// (4, 6), where the creature, slower, cannot catch it: the boxes stand
// unchanged through the last hundred ticks, nobody fell.
TEST_F(RqzPlay, TheFmTownsPartyFleesTheHallsCreatureAfterItsFirstBlow) {
    const std::string towns = fmtowns_game_click();
    ASSERT_FALSE(towns.empty());
    const std::string script = "wait110," + towns +
                               ",wait:5,return,wait:57,sr,wait:3,sr,wait:3,sr,wait:3,sr,wait:3,up,wait:3,up,wait:3,"
                               "up,wait:3,up,wait:3,up,wait:3,sl,wait:3,sl,wait:3,sl,wait:3,mark:in-sight,"
                               "wait:35,mark:unhurt,wait:1,mark:struck,tr,wait:1,up,wait:6,up,wait:6,up,wait:6,"
                               "tr,wait:1,up,wait:6,up,wait:6,up,wait:6,wait:60,mark:away,wait:100,mark:still-away";
    const ProgramRun r = play(kForms[1], script, {"--debug"}, 1);
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), 5u) << r.all();
    const gktest::ProbeMark &in_sight = r.marks[0], &unhurt = r.marks[1], &struck = r.marks[2], &away = r.marks[3],
                            &still = r.marks[4];
    EXPECT_EQ(in_sight.field("party"), "7,3,1") << in_sight.receipt;
    EXPECT_EQ(away.field("party"), "4,6,3") << away.receipt;
    for (const gktest::ProbeMark *m : {&unhurt, &struck, &away, &still}) ASSERT_TRUE(m->has_frame) << m->name;
    EXPECT_FALSE(same_rows(unhurt.frame, struck.frame, 0, 29)) << "the blow on her box, her bar shorter";
    EXPECT_TRUE(same_rows(away.frame, still.frame, 0, 29)) << "no blow reaches the party in flight";
    EXPECT_EQ(deaths_of(r.log), std::vector<std::string>{}) << r.log;
    EXPECT_EQ(still.field("champions"), "2") << still.receipt;
}

// The FM Towns form's party down the hall's open pit into the cellar: the
// fall hurts TOWNA and TOWNB, each box showing it; the cellar's missile
// group casts at them from the square ahead, every blow that lands shown
// on the boxes it struck, until a fireball's blast, which strikes every
// champion of the square (the rules' own, see the runtime's table test),
// ends both, weakened. One tick-locked run; the pictures against goldens.
TEST_F(RqzPlay, TheFmTownsPartyInTheCellarIsStruckBlowByBlow) {
    const std::string towns = fmtowns_game_click();
    ASSERT_FALSE(towns.empty());
    const std::string script = "wait110," + towns +
                               ",wait:5,return,wait:57,sr,wait:3,sr,wait:3,sr,wait:3,sr,wait:3,up,wait:3,up,wait:3,"
                               "up,wait:3,up,wait:3,up,wait:3,up,wait:1,mark:the-fall,wait:127,mark:struck,"
                               "wait:39,mark:wiped";
    const ProgramRun r = play(kForms[1], script, {"--debug"}, 1);
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), 3u) << r.all();
    const gktest::ProbeMark &fall = r.marks[0], &struck = r.marks[1], &wiped = r.marks[2];
    EXPECT_EQ(fall.field("map"), "1") << fall.receipt;
    EXPECT_EQ(fall.field("party"), "1,1,1") << fall.receipt;
    const std::vector<std::string> deaths = {"champion tick=330 index=0 dead", "champion tick=330 index=1 dead"};
    EXPECT_EQ(deaths_of(r.log), deaths) << r.log;
    EXPECT_EQ(wiped.field("runtimeTick"), "330") << wiped.receipt;
    for (const gktest::ProbeMark *m : {&fall, &struck}) ASSERT_TRUE(m->has_frame) << m->name;
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/fmtowns-cellar-the-fall", fall.frame));
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/fmtowns-cellar-struck", struck.frame));
}

// The hall's torch thrown at the hall's creature before the party (its
// one creature at 200 health, held still in the save): a click in the
// view's upper band throws it, the creature takes the blow (its damage
// over the view, ALDA's blow on the message line) and the torch falls on
// the creature's square. On the walking forms, one tick-locked run each.
TEST_F(RqzPlay, ATorchThrownAtTheCreatureStrikesItAndFallsThere) {
    const std::string save = home_.path() + "/torch.gkav";
    const gktest::RqzSyntheticDungeon synthetic = gktest::rqz_synthetic_dungeon();
    const uint16_t torch = (uint16_t)(synthetic.torch & 0x3FFF);
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        RqzV1Runtime *rt = game.runtime();
        ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(rt->own_dungeon, torch, 0, 3, 3));
        rt->party.leader_hand = torch;
        place_the_party(rt, 8, 3, 1);
        uint8_t *group =
            rqz_v1_dungeon_get_thing_record(rt->own_dungeon, synthetic.melee_group, nullptr, nullptr, nullptr);
        ASSERT_NE(group, nullptr);
        gk_put_le16(group + 6, 200);
        hold_the_melee_group_still(rt);
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(rt, save.c_str()));
    }
    for (const Form &form : kForms) {
        if (!form.walks) continue;
        SCOPED_TRACE(form.name);
        const int view_x = form.name == std::string("amiga") ? 0 : 48;
        const ProgramRun r = play(form,
                                  "wait:2,mark:held," + window_click(view_x + 160, 33 + 40) +
                                      ",wait:1,mark:thrown,wait:2,mark:struck,key:f5,wait:1",
                                  {"--save", save});
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), 3u) << r.all();
        const gktest::ProbeMark &held = r.marks[0], &thrown = r.marks[1], &struck = r.marks[2];
        EXPECT_EQ(held.field("rqzLeaderHand"), std::to_string(torch)) << held.receipt;
        EXPECT_EQ(thrown.field("rqzLeaderHand"), "65535") << thrown.receipt;
        EXPECT_EQ(struck.field("rqzProjectiles"), "0") << struck.receipt;
        EXPECT_EQ(receipt_message(struck.receipt), "ALDA HITS FOR 102") << struck.receipt;
        ASSERT_TRUE(thrown.has_frame && struck.has_frame) << r.all();
        EXPECT_FALSE(thrown.frame.pixels == struck.frame.pixels) << "the blow over the view";
        if (form.name == std::string("atari"))
            EXPECT_TRUE(gktest::matches_golden("e2e/rqz/atari-torch-thrown-at-the-creature", struck.frame));
        // The creature hurt, the torch on its square.
        ASSERT_TRUE(gktest::file_exists(quick_save())) << r.all();
        gktest::RqzRunningGame after;
        ASSERT_TRUE(after.ok()) << after.error;
        RqzV1Runtime *rt = after.runtime();
        ASSERT_EQ(0, rqz_v1_runtime_load_game_from_path(rt, quick_save().c_str()));
        const uint8_t *group =
            rqz_v1_dungeon_get_thing_record(rt->own_dungeon, synthetic.melee_group, nullptr, nullptr, nullptr);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(gk_le16(group + 6), 200 - 102);
        bool on_its_square = false;
        for (uint16_t t = (uint16_t)rqz_v1_dungeon_get_first_thing(rt->own_dungeon, 0, 9, 3); t <= 0xFFFD;) {
            on_its_square = on_its_square || (t & 0x3FFF) == torch;
            const uint8_t *rec = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, t, nullptr, nullptr, nullptr);
            if (!rec) break;
            t = gk_le16(rec);
        }
        EXPECT_TRUE(on_its_square);
    }
}

// The Amiga form's throw: the weapon from (3, 3) in the leader's hand of a
// save on the start (the hall lit by ALDA's torch), a click in the view's
// upper band throws it east down the hall; it is drawn in flight, its own
// picture over the party's square and then smaller a square ahead, and
// falls; the quick save after holds it on the floor of a square down the
// hall. Tick-locked, the picture in flight against its golden.
TEST_F(RqzPlay, TheAmigaFormThrowsTheHeldObjectDownTheHall) {
    const std::string save = home_.path() + "/amiga-throw.gkav";
    uint16_t weapon = 0xFFFF;
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        RqzV1Runtime *rt = game.runtime();
        weapon = take_of_type(rt, 3, 3, 5);
        ASSERT_NE(weapon, 0xFFFF);
        light_the_hall(rt);
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(rt, save.c_str()));
    }
    const ProgramRun r = play(kForms[2], "wait:2,mark:held," + amiga_view_click(160, 40) +
                                             ",wait:1,mark:thrown,wait:1,mark:in-flight,wait:60,mark:fallen,key:f5,"
                                             "wait:1",
                              {"--save", save, "--debug"});
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), 4u) << r.all();
    const gktest::ProbeMark &held = r.marks[0], &thrown = r.marks[1], &flight = r.marks[2], &fallen = r.marks[3];
    EXPECT_EQ(flight.field("rqzProjectiles"), "1") << flight.receipt;
    for (const gktest::ProbeMark *m : {&held, &thrown, &flight}) ASSERT_TRUE(m->has_frame) << m->name;
    EXPECT_FALSE(held.frame.pixels == thrown.frame.pixels) << "over the party's square";
    EXPECT_FALSE(thrown.frame.pixels == flight.frame.pixels) << "a square ahead";
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/amiga-thrown-in-flight", flight.frame));
    EXPECT_EQ(held.field("party"), "2,2,1") << held.receipt;
    EXPECT_EQ(held.field("rqzLeaderHand"), std::to_string(weapon)) << held.receipt;
    EXPECT_EQ(thrown.field("rqzLeaderHand"), "65535") << thrown.receipt;
    EXPECT_EQ(thrown.field("rqzProjectiles"), "1") << thrown.receipt;
    EXPECT_EQ(fallen.field("rqzProjectiles"), "0") << fallen.receipt;
    EXPECT_NE(r.run.err.find("last-ui-action=\"THROW\" last-ui-outcome=\"THROWN RIGHT\""), std::string::npos)
        << r.run.err;
    ASSERT_TRUE(gktest::file_exists(quick_save())) << r.all();
    gktest::RqzRunningGame after;
    ASSERT_TRUE(after.ok()) << after.error;
    RqzV1Runtime *rt = after.runtime();
    ASSERT_EQ(0, rqz_v1_runtime_load_game_from_path(rt, quick_save().c_str()));
    int lies_at = -1;  // the x of the hall's row 2 it lies on
    for (int x = 0; x < 16 && lies_at < 0; ++x) {
        const int head = rqz_v1_dungeon_get_first_thing(rt->own_dungeon, 0, x, 2);
        for (uint16_t t = head < 0 ? 0xFFFE : (uint16_t)head; t <= 0xFFFD;
             t = rqz_v1_dungeon_f0159_get_next_thing_pc34(rt->own_dungeon, t))
            if ((t & 0x3FFF) == (weapon & 0x3FFF)) lies_at = x;
    }
    EXPECT_GT(lies_at, 2) << "down the hall, east of the start";
    EXPECT_EQ(rt->party.leader_hand, 0xFFFF);
}

// The graphics popup (F10) over the Atari ST form's running game: drawn
// boxed over the view, in the view's own palette. While it is open the
// arrow keys step its rows (up and down again leave it as it was), the
// party does not move and the play log notes no step; Escape closes it
// without freezing the game, which walks on the next key.
TEST_F(RqzPlay, TheGraphicsPopupOverTheAtariStGameHoldsTheGameAndEscapeClosesIt) {
    const ProgramRun r = play(kForms[0],
                              "wait:1,mark:before,key:f10,wait:1,mark:popup,key:up,wait:3,key:down,wait:3,"
                              "mark:held,key:escape,wait:1,mark:closed,key:up,wait:3,mark:walked");
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), 5u) << r.all();
    for (const gktest::ProbeMark &m : r.marks)
        ASSERT_TRUE(m.has_frame) << m.name << "\n" << r.all();
    EXPECT_TRUE(gktest::matches_golden("e2e/rqz/atari-graphics-popup", r.marks[1].frame));
    EXPECT_TRUE(r.marks[2].frame.pixels == r.marks[1].frame.pixels) << "the popup after up and down";
    EXPECT_EQ(r.marks[2].field("party"), "2,2,1") << r.marks[2].receipt;
    EXPECT_TRUE(r.marks[3].frame.pixels == r.marks[0].frame.pixels) << "the game again after Escape";
    EXPECT_EQ(r.marks[4].field("party"), "3,2,1") << r.marks[4].receipt;
    const std::vector<std::string> trail = party_trail(r.log);
    ASSERT_FALSE(trail.empty()) << r.log;
    EXPECT_EQ(trail.back(), "0 3,2,1") << r.log;
    EXPECT_EQ(std::count(trail.begin(), trail.end(), "0 2,2,1"), 1) << r.log;
}

// The question before the launcher (Shift+Escape) asked on a start-up
// screen, the Atari ST title and the Amiga language screen, is drawn as it
// is over the game, and Escape leaves it for the screen behind.
TEST_F(RqzPlay, TheLaunchersQuestionIsDrawnOnAStartUpScreen) {
    const struct {
        const Form &form;
        const char *script;
        const char *golden;
    } cases[] = {
        {kForms[0], "wait:5,mark:screen,key:shift+esc,wait:1,mark:question,key:escape,wait:1,mark:left",
         "e2e/rqz/dialog-return-to-the-launcher-atari"},
        {kForms[2],
         "wait:3,key:return,wait:1,mark:screen,key:shift+esc,wait:1,mark:question,key:escape,wait:1,"
         "mark:left",
         "e2e/rqz/dialog-return-to-the-launcher"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.form.name) + ": " + c.script);
        const ProgramRun r = play(c.form, c.script, {}, 1);
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), 3u) << r.all();
        for (const gktest::ProbeMark &m : r.marks) {
            ASSERT_TRUE(m.has_frame) << m.name << "\n" << r.all();
            EXPECT_EQ(m.field("startupActive"), "1") << m.receipt;
        }
        EXPECT_TRUE(gktest::matches_golden(c.golden, r.marks[1].frame));
        EXPECT_FALSE(r.marks[2].frame.pixels == r.marks[1].frame.pixels) << "the question left";
    }
}

namespace {

// The sensor of `kind` on (x, y) of the hall (the cell `cell` of a wall
// square, -1 for any), given a new target square and delay and, when
// `data` is not negative, a new datum; its effect becomes a toggle. False
// without one.
bool rewire_sensor(RqzV1Dungeon *d, int x, int y, int cell, int kind, int data, int target_x, int target_y,
                   int delay) {
    for (int t = rqz_v1_dungeon_get_first_thing(d, 0, x, y); t >= 0 && t <= 0xFFFD;
         t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, (uint16_t)t)) {
        int type = 0, size = 0;
        uint8_t *r = rqz_v1_dungeon_get_thing_record(d, (uint16_t)t, &type, nullptr, &size);
        if (!r || type != 3 || size < 8 || (r[2] & 0x7F) != kind || (cell >= 0 && ((t >> 14) & 3) != cell))
            continue;
        if (data >= 0) gk_put_le16(r + 2, (uint16_t)(kind | data << 7));
        const uint16_t w2 = (uint16_t)((gk_le16(r + 4) & ~0x0798u) | 2u << 3 | (unsigned)delay << 7);
        gk_put_le16(r + 4, w2);
        gk_put_le16(r + 6, (uint16_t)((gk_le16(r + 6) & 0x000Fu) | (unsigned)target_x << 6 | (unsigned)target_y << 11));
        return true;
    }
    return false;
}

}  // namespace

// The hall's sensors through the program, rewired in a save of our own
// whose party (the leader holding the torch) faces the switch on the hall's
// north wall from (3, 1): a press on the switch where the Atari ST view
// draws it sends its toggle to the closed door at (6, 2) after its delay of
// 15 ticks, so the door is still shut when the party reaches it and opens
// after its delay and steps; the torch put down on the pad at (4, 5),
// whose datum is the torch's type, opens the door at (6, 8). Tick-locked:
// every mark's tick is the script's.
TEST_F(RqzPlay, TheHallsSwitchAndPadOpenTheirDoors) {
    const std::string save = home_.path() + "/sensors.gkav";
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        const uint16_t torch = game.take_from_floor(3, 3, 4, 7);
        ASSERT_NE(torch, 0xFFFF);
        RqzV1Runtime *rt = game.runtime();
        RqzV1Dungeon *d = rt->own_dungeon;
        const int torch_type = rqz_v1_runtime_object_type_from_thing(d, torch);
        ASSERT_GE(torch_type, 0);
        ASSERT_TRUE(rewire_sensor(d, 3, 0, 2, 1, -1, 6, 2, 15));
        ASSERT_TRUE(rewire_sensor(d, 4, 5, -1, 4, torch_type, 6, 8, 0));
        rt->party_x = 3;
        rt->party_y = 1;
        rt->party_direction = 0;
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(rt, save.c_str()));
    }
    int sx = 0, sy = 0;
    gktest::rqz_atari_view_wall_ornament_point(4, &sx, &sy);
    const struct {
        const char *name;
        std::string script;
        const char *party;
    } steps[] = {
        {"switch-ahead", "wait:2", "3,1,0"},
        // Pressed at tick 2; back, east and up to the door, against which
        // the party bumps at tick 15, the toggle being due at tick 17.
        {"bumped-before-its-delay", window_click(sx, sy) + ",wait:1,down,wait:3,tr,wait:3,up,wait:3,up,wait:3,up,wait:3",
         "5,2,1"},
        {"door-open-after-its-delay", "wait:12", "5,2,1"},
        {"through-the-first-door", "up,wait:3", "6,2,1"},
        // Back to (4, 4) facing south, the pad ahead.
        {"pad-ahead", "tl,wait:3,tl,wait:3,up,wait:3,tl,wait:3,up,wait:3,up,wait:3,tr,wait:3,up,wait:3,tl,wait:3",
         "4,4,2"},
        {"torch-on-the-pad", view_click(76, 100) + ",wait:3", "4,4,2"},
        {"through-the-second-door",
         "up,wait:3,up,wait:3,up,wait:3,tl,wait:3,up,wait:3,tr,wait:3,up,wait:3,tl,wait:3,up,wait:3", "6,8,1"},
    };
    std::string script;
    std::vector<std::string> cuts;
    for (const auto &s : steps) {
        script += (script.empty() ? "" : ",") + s.script;
        cuts.push_back(script);
        script += ",mark:" + std::string(s.name);
    }
    const ProgramRun r = play(kForms[0], script, {"--save", save, "--debug"});
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    const std::vector<std::string> clicks = pointer_results(r.run.err);
    ASSERT_EQ(clicks.size(), 2u) << r.run.err;
    EXPECT_EQ(clicks[0].rfind(std::to_string(sx) + "," + std::to_string(sy) + " 1 ", 0), 0u) << clicks[0];
    EXPECT_NE(clicks[1].find(" 1 "), std::string::npos) << clicks[1];
    ASSERT_EQ(r.marks.size(), std::size(steps)) << r.all();
    for (size_t i = 0; i < std::size(steps); ++i) {
        const gktest::ProbeMark &m = r.marks[i];
        SCOPED_TRACE(std::string("step \"") + steps[i].name + "\": " + cuts[i]);
        ASSERT_EQ(m.name, steps[i].name);
        EXPECT_EQ(m.field("map"), "0");
        EXPECT_EQ(m.field("party"), steps[i].party);
        EXPECT_EQ(m.field("runtimeTick"), std::to_string(script_ticks(cuts[i])));
        EXPECT_EQ(std::atoi(m.field("rqzLeaderHand").c_str()) == 65535, i >= 5) << "the torch is put down";
        ASSERT_TRUE(m.has_frame) << r.all();
        EXPECT_TRUE(gktest::matches_golden(std::string("e2e/rqz/atari-sensors-") + steps[i].name, m.frame));
    }
}
