// Title C played through the test build of the program as a player meets
// it, in a real window (a virtual X display the suite starts, SDL's X11
// driver, the dummy audio driver), on the synthetic DOS edition with its
// start-up files: the intro plays out, the start menu's new game starts the
// dungeon, and a script of keys and clicks walks, turns, bumps a wall, uses
// the movement zones, opens and closes a door there and, below ground, sees
// a door after the creatures walked. Each scenario is one run whose script
// is marked after every named step; the mark's receipt
// gives the party's square and the runtime's tick count, its picture is
// compared with its golden (a failure names the step, and the golden check
// writes the actual and difference pictures), and a second run gives the
// same session and picture at every mark. The same road in the
// program's own loop at the original 55 ms pacing ticks the runtime once a
// frame. F5 is refused and writes nothing, and a save the tests write
// resumes with --save at the square it describes.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/replay.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/tk2_boot_media.h"
#include "support/tk2_resumable_save.h"
#include "support/tk2_synthetic_edition.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "tk2/startup/tk2_v1_boot_launch.h"

namespace {

// The probe's first frames, in which the DOS intro plays out and its start
// menu comes up before the script's first word.
constexpr int kIntroFrames = 10;
// The probe gives every key or click of a script this many frames.
constexpr int kFramesPerInput = 10;

struct ProgramRun {
    gktest::RunResult run;
    std::vector<std::pair<std::string, std::string>> fields;
    bool has_frame = false;
    gktest::Image frame;
    std::vector<gktest::ProbeMark> marks;  // the script's marks, in order

    std::string field(const std::string &name) const {
        for (const auto &f : fields)
            if (f.first == name) return f.second;
        return "";
    }
    std::string all() const { return run.out + run.err; }
};

// Every file below `root`, as paths relative to it, in a stable order.
void list_files(const std::string &root, const std::string &below, std::vector<std::string> *out) {
    DIR *dir = opendir((root + below).c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (const dirent *e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string &name : names) {
        const std::string rel = below + "/" + name;
        struct stat st {};
        if (stat((root + rel).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            list_files(root, rel, out);
        } else {
            out->push_back(rel);
        }
    }
}

std::vector<std::string> files_below(const std::string &root) {
    std::vector<std::string> out;
    list_files(root, "", &out);
    return out;
}

// The ticks a script gives the running game: the probe runs one game tick a
// frame, each tick the original's 55 ms, so a wait of n frames is n ticks
// and every key or click is the probe's frames for an input; a mark takes
// none.
int script_ticks(const std::string &script) {
    int ticks = 0;
    size_t at = 0;
    while (at <= script.size()) {
        size_t end = script.find(',', at);
        if (end == std::string::npos) end = script.size();
        const std::string word = script.substr(at, end - at);
        at = end + 1;
        if (word.rfind("wait:", 0) == 0) {
            ticks += std::stoi(word.substr(5));
        } else if (!word.empty() && word.rfind("mark:", 0) != 0) {
            ticks += kFramesPerInput;
        }
    }
    return ticks;
}

struct PlayStep {
    const char *name;    // the mark's and the golden's name, and what a failure names
    const char *script;  // this step's words, added to the ones before
    const char *party;   // the receipt's party after it: x,y,facing (0 north, 1 east, ...)
    const char *map = "0";
};

class Tk2Play : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir;
        std::string error;
        ok_ = gktest::write_tk2_edition(dir_->file("ed"), &error) &&
              gktest::write_tk2_dos_startup(dir_->file("ed/dos")) &&
              gktest::write_file(dir_->file("catalogue.txt"), gktest::tk2_edition_catalogue_text() +
                                                                  gktest::tk2_dos_startup_catalogue_text());
        // The runs only open windows on the display: one server serves them
        // all.
        display_ = new gktest::XvfbDisplay;
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(ok_);
        ASSERT_TRUE(display_->ok()) << display_->error();
    }

    // One boot probe of the DOS edition with `script`, its home and title C
    // save folders the test's own. Another edition form at `data` runs
    // without the DOS intro's frames, so that its script's words take no
    // frames of their own and its waits alone are ticks.
    ProgramRun play(const std::string &script, const std::vector<std::string> &extra = {},
                    const std::string &data = "") {
        gktest::TempDir shots;
        std::vector<std::string> args = {"--game", "tk2", "--data-dir",
                                         data.empty() ? dir_->file("ed/dos") : data, "--boot-probe"};
        if (data.empty()) args.insert(args.end(), {"--boot-probe-frames", std::to_string(kIntroFrames)});
        if (!script.empty()) args.insert(args.end(), {"--script", script});
        args.insert(args.end(), extra.begin(), extra.end());
        // As the other window tests: no session bus to wait for, and the X
        // client libraries' own allocations left out of the leak check.
        ProgramRun r;
        r.run = gktest::run_testbuild(
            args, {std::string(gktest::kTestCatalogueVariable) + "=" + dir_->file("catalogue.txt"),
                   "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots"), "HOME=" + home_.path(),
                   "GLIMMERAK_TK2_SAVE_ROOT=" + save_root_.path(), "DISPLAY=" + display_->name(),
                   "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0",
                   "SDL_AUDIODRIVER=dummy", "DBUS_SESSION_BUS_ADDRESS=disabled:",
                   "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"});
        const std::string &err = r.run.err;
        size_t at = 0;
        while (at < err.size()) {
            size_t end = err.find('\n', at);
            if (end == std::string::npos) end = err.size();
            const std::string line = err.substr(at, end - at);
            at = end + 1;
            const std::string tag = "GLIMMERAK BOOT PROBE READY: ";
            if (line.rfind(tag, 0) == 0) r.fields = gktest::receipt_fields(line.substr(tag.size()));
            const std::string shot = "AUTOTEST SCREENSHOT: ";
            if (line.rfind(shot, 0) == 0) r.has_frame = gktest::read_bmp(line.substr(shot.size()), &r.frame);
        }
        r.marks = gktest::probe_marks(err);
        return r;
    }

    // The launcher on the DOS edition's folder (or `data` below the test's
    // folder) with `script`, --debug on, the test's own home and title C
    // save folder, as a player opens it.
    gktest::RunResult launcher_run(const std::string &script, const char *data = "ed/dos") {
        return gktest::run_testbuild(
            {"--data-dir", dir_->file(data), "--debug", "--script-ticks", "--duration", "-1", "--script", script},
            {std::string(gktest::kTestCatalogueVariable) + "=" + dir_->file("catalogue.txt"),
             "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1", "HOME=" + (home_path_.empty() ? home_.path() : home_path_),
             "XDG_DATA_HOME", "XDG_CONFIG_HOME",
             "GLIMMERAK_TK2_SAVE_ROOT=" + save_root_.path(), "DISPLAY=" + display_->name(), "SDL_VIDEODRIVER=x11",
             "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0", "SDL_AUDIODRIVER=dummy",
             "DBUS_SESSION_BUS_ADDRESS=disabled:", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"});
    }

    std::vector<gktest::ProbeMark> play_marked(const char *prefix, const std::vector<PlayStep> &steps,
                                               const std::vector<std::string> &extra = {});

    static gktest::TempDir *dir_;
    static bool ok_;
    static gktest::XvfbDisplay *display_;
    gktest::TempDir home_, save_root_;
    std::string home_path_;  // another home for launcher_run, "" home_
};

gktest::TempDir *Tk2Play::dir_ = nullptr;
bool Tk2Play::ok_ = false;
gktest::XvfbDisplay *Tk2Play::display_ = nullptr;



// Plays `steps` as one script with a mark after each and checks every mark:
// the running game with its first champion alone, on the step's map, the
// party where the step leaves it, the runtime having run exactly the ticks the
// script gave it since the new game, a frame of the edition's own pictures
// accepted and the picture its golden "e2e/tk2/<prefix>-NN-<name>". A
// second run of the same script gives the same session identity, frame
// check and picture at every mark. The first run's marks are returned.
std::vector<gktest::ProbeMark> Tk2Play::play_marked(const char *prefix, const std::vector<PlayStep> &steps,
                                                    const std::vector<std::string> &extra) {
    std::string script;
    std::vector<std::string> cuts;  // the script up to each step, for its tick count
    for (const PlayStep &s : steps) {
        script += (script.empty() ? "" : ",") + std::string(s.script);
        cuts.push_back(script);
        script += ",mark:" + std::string(s.name);
    }
    const ProgramRun runs[2] = {play(script, extra), play(script, extra)};
    for (const ProgramRun &r : runs) {
        EXPECT_EQ(r.run.exit_code, 0) << r.all();
        EXPECT_EQ(r.marks.size(), steps.size()) << r.all();
        if (r.run.exit_code != 0 || r.marks.size() != steps.size()) return {};
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        const PlayStep &s = steps[i];
        const gktest::ProbeMark &m = runs[0].marks[i];
        SCOPED_TRACE("step " + std::to_string(i) + " \"" + s.name + "\": " + cuts[i]);
        EXPECT_EQ(m.name, s.name);
        EXPECT_EQ(m.field("startupActive"), "0") << m.receipt;
        EXPECT_EQ(m.field("map"), s.map);
        EXPECT_EQ(m.field("party"), s.party);
        EXPECT_EQ(m.field("champions"), "1");
        EXPECT_EQ(m.field("tk2FrameAccepted"), "1");
        EXPECT_EQ(m.field("tk2FramePresented"), "1");
        EXPECT_EQ(m.field("tk2PassMisses"), "0");
        EXPECT_EQ(m.field("tk2RealAssets"), "1");
        EXPECT_EQ(m.field("runtimeTick"), std::to_string(script_ticks(cuts[i])));
        EXPECT_TRUE(m.has_frame) << runs[0].all();
        if (!m.has_frame) continue;
        char name[96];
        std::snprintf(name, sizeof name, "e2e/tk2/%s-%02zu-%s", prefix, i, s.name);
        EXPECT_TRUE(gktest::matches_golden(name, m.frame)) << "step \"" << s.name << "\"";
        const gktest::ProbeMark &again = runs[1].marks[i];
        EXPECT_NE(m.field("tk2Session"), "0") << m.receipt;
        EXPECT_EQ(again.field("tk2Session"), m.field("tk2Session"));
        EXPECT_EQ(again.field("tk2FrameCheck"), m.field("tk2FrameCheck"));
        EXPECT_TRUE(again.has_frame);
        EXPECT_EQ(again.frame.pixels, m.frame.pixels);
    }
    // The last mark stands where the run ends.
    EXPECT_EQ(runs[0].field("party"), steps.back().party);
    EXPECT_EQ(runs[0].field("tk2Session"), runs[0].marks.back().field("tk2Session"));
    return runs[0].marks;
}

// From the start menu's new game through the first squares: forward and
// back, a turn each way, a bump into the wall east of the start square, a
// step to the right and two forward, north, away from the creatures that
// come up from the south. A step, blocked or not, keeps the party's facing:
// a step back or aside never turns it round.
TEST_F(Tk2Play, NewGameWalkTurnAndBumpAWall) {
    play_marked("walk", {
                            {"new-game", "click:tk2-new-game,wait:20", "5,5,0"},
                            {"forward", "up", "5,4,0"},
                            {"back-keeps-the-facing", "down", "5,5,0"},
                            {"turn-right-into-the-east-wall", "tr,up", "5,5,1"},
                            {"about-and-step-right-keeps-the-facing", "tr,tr,sr", "5,4,3"},
                            {"turn-north-and-two-forward", "tr,up,up", "5,2,0"},
                        });
}

// The rest key through the keyboard: the party sleeps, a step key then
// moves nobody, and the same key wakes it to walk on, the status line
// saying each. Then the other keys of the lone champion's panel: `Tab`
// makes it the acting champion and a second press finds nobody else; two
// rune keys fill the spell line under the view and `V` clears it, the rows
// it stood in as they were before it; `I` on the DOS screen, which has no
// character sheet, says why it opens none.
TEST_F(Tk2Play, TheRestKeySleepsAndWakesTheParty) {
    const std::vector<gktest::ProbeMark> marks = play_marked("rest", {
                            {"new-game", "click:tk2-new-game,wait:20", "5,5,0"},
                            {"asleep", "key:r,wait:4", "5,5,0"},
                            {"a-sleeping-party-stands", "up", "5,5,0"},
                            {"awake-it-walks", "key:r,up", "5,4,0"},
                            {"tab-chooses-the-champion", "key:tab", "5,4,0"},
                            {"tab-finds-nobody-else", "key:tab", "5,4,0"},
                            {"runes-entered", "key:shift+1,key:shift+4", "5,4,0"},
                            {"v-clears-the-runes", "key:v", "5,4,0"},
                            {"no-sheet-on-dos", "key:i", "5,4,0"},
                        }, {"--debug"});
    ASSERT_EQ(marks.size(), 9u);
    const char *asleep[9] = {"0", "1", "1", "0", "0", "0", "0", "0", "0"};
    for (size_t i = 0; i < marks.size(); ++i) EXPECT_EQ(marks[i].field("tk2Asleep"), asleep[i]) << marks[i].name;
    // What each step's keys answered, as --debug writes the input and the
    // status line it left.
    const struct {
        size_t mark;
        const char *line;
    } said[] = {
        {1, "input=rest-toggle result=1 last-ui-action=\"REST\" last-ui-outcome=\"R WAKES THE SLEEPING PARTY\""},
        {3, "input=rest-toggle result=1 last-ui-action=\"REST\" last-ui-outcome=\"THE PARTY WAKES\""},
        {4, "input=cycle-champion result=1 last-ui-action=\"NONE\" last-ui-outcome=\"(none)\""},
        {5, "input=cycle-champion result=0 "},
        {6, "input=spell-rune-4 result=1 last-ui-action=\"RUNE\" last-ui-outcome=\"RUNE ENTERED\""},
        {7, "input=spell-clear result=1 "},
        {8, "input=inventory-toggle result=1 last-ui-action=\"INVENTORY\" "
            "last-ui-outcome=\"NO SHEET IN THE GRAPHICS\""},
    };
    for (const auto &s : said) EXPECT_NE(marks[s.mark].output.find(s.line), std::string::npos) << marks[s.mark].output;
    // The spell line (rows 125-135 under the view) shows while runes are
    // entered, and V takes it away.
    auto spell_line = [](const gktest::ProbeMark &m) {
        const size_t bytes = (size_t)m.frame.bytes_per_pixel();
        std::string rows;
        for (int y = 125; y <= 135; ++y)
            rows.append(m.frame.pixels.begin() + (std::ptrdiff_t)((size_t)y * m.frame.width * bytes),
                        m.frame.pixels.begin() + (std::ptrdiff_t)(((size_t)y * m.frame.width + 224) * bytes));
        return rows;
    };
    for (size_t i : {3u, 6u, 7u}) ASSERT_TRUE(marks[i].has_frame) << i;
    EXPECT_NE(spell_line(marks[6]), spell_line(marks[3]));
    EXPECT_EQ(spell_line(marks[7]), spell_line(marks[3]));
}

// The hall's text and a spell through the keyboard: `Enter` facing the
// text on the pillar west of the square north of the start shows it on
// the status line; `Shift`+`1`, `Shift`+`4` and `C` cast the light spell,
// whose answer the status line shows.
TEST_F(Tk2Play, ReadTheHallsTextAndCastALightSpellByKey) {
    play_marked("text-and-spell", {
                                      {"facing-the-text", "click:tk2-new-game,wait:20,up,tl", "5,4,3"},
                                      {"read", "key:return", "5,4,3"},
                                      {"two-runes", "key:shift+1,key:shift+4", "5,4,3"},
                                      {"cast", "key:c", "5,4,3"},
                                  });
}

// Runes by key on the DOS and Amiga forms: `Shift`+`1` the first power
// rune and `Shift`+`2` the second row's second rune, then `C` casts what
// they spell; the cast is paid from the leader's mana, whose bar in the
// side panel drops, so the cast's frame is not the one before it.
TEST_F(Tk2Play, TheSecondRuneIsCastByKeyOnDosAndAmiga) {
    const struct Form {
        const char *name;
        std::string data, start;
    } forms[] = {
        {"dos", "", "click:tk2-new-game,wait:20"},
        {"amiga", dir_->file("ed/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip"), "wait:200,key:enter,wait:20"},
    };
    const char *const marks[] = {"two-runes", "cast"};
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        const std::string script = f.start + ",key:shift+1,key:shift+2,mark:two-runes,key:c,wait:4,mark:cast";
        const std::vector<std::string> extra =
            f.data.empty() ? std::vector<std::string>{}
                           : std::vector<std::string>{"--width", "320", "--height", "200", "--boot-probe-frames",
                                                      std::to_string(kIntroFrames)};
        const ProgramRun r = play(script, extra, f.data);
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), 2u) << r.all();
        for (size_t i = 0; i < 2; ++i) {
            const gktest::ProbeMark &m = r.marks[i];
            SCOPED_TRACE(marks[i]);
            EXPECT_EQ(m.name, marks[i]);
            EXPECT_EQ(m.field("startupActive"), "0") << m.receipt;
            EXPECT_EQ(m.field("champions"), "1");
            EXPECT_TRUE(m.has_frame) << r.all();
            if (!m.has_frame) continue;
            char name[96];
            std::snprintf(name, sizeof name, "e2e/tk2/rune-cast-%s-%02zu-%s", f.name, i, marks[i]);
            EXPECT_TRUE(gktest::matches_golden(name, m.frame));
        }
        if (r.marks[0].has_frame && r.marks[1].has_frame) {
            EXPECT_NE(r.marks[0].frame.pixels, r.marks[1].frame.pixels);
        }
    }
}

// Things in hand through the keyboard: north and east along row 3, ahead
// of the creatures that come up from the south, and down column 9 to face
// the row of objects, `G` takes the object in front (9, 7) into the
// leader's empty hand, `P` puts it down on the party's own square, and `G`
// takes it back from there.
TEST_F(Tk2Play, TakeAndPutDownByKey) {
    const std::vector<gktest::ProbeMark> marks =
        play_marked("hand", {
                                {"facing-an-object", "click:tk2-new-game,wait:20,up,up,tr,up,up,up,up,tr,up,up,up",
                                 "9,6,2"},
                                {"taken-from-in-front", "key:g", "9,6,2"},
                                {"put-down-here", "key:p", "9,6,2"},
                                {"taken-back", "key:g", "9,6,2"},
                            });
    ASSERT_EQ(marks.size(), 4u);
    const char *empty[4] = {"1", "0", "1", "0"};
    for (size_t i = 0; i < marks.size(); ++i)
        EXPECT_EQ(marks[i].field("tk2LeaderHand") == "-1" ? "1" : "0", std::string(empty[i])) << marks[i].name;
    // The link names the cell the object lies on above its record's index.
    const int taken = std::stoi(marks[1].field("tk2LeaderHand")), back = std::stoi(marks[3].field("tk2LeaderHand"));
    EXPECT_EQ(taken & 0x3FFF, back & 0x3FFF);
}

// The movement zones of the DOS screen, clicked in a window the size of
// the picture where its arrows are drawn: the forward row (260, 129, 29,
// 23) at once, then north and east along row 3, ahead of the creatures that
// come up from the south, round to the entrance door's east side at (9, 5):
// the front-square action opens the door (8, 5), a second closes it, the
// closed door stops a step, and opened again it lets the party through to
// the west. There the turn-left row (229, 129, 29, 23) and the other four
// arrows, beside and below those two, answer on their pictures too; the
// steps keep the facing west, so the back arrow bumps the wall south of the
// door.
TEST_F(Tk2Play, MovementZonesAndTheEntranceDoor) {
    play_marked("door",
                {
                    {"new-game", "click:tk2-new-game,wait:20", "5,5,0"},
                    {"forward-zone", "click:270:140", "5,4,0"},
                    {"east-of-the-door", "up,tr,up,up,up,up,tr,up,up,tr", "9,5,3"},
                    {"door-opened", "act,wait:8", "9,5,3"},
                    {"door-closed", "act,wait:8", "9,5,3"},
                    {"the-closed-door-stops-a-step", "up", "9,5,3"},
                    {"through-the-opened-door", "act,wait:8,up,up", "7,5,3"},
                    {"turn-left-zone", "click:240:140", "7,5,2"},
                    {"turn-right-arrow", "click:305:140", "7,5,3"},
                    {"step-left-arrow", "click:243:163", "7,6,3"},
                    {"back-arrow", "click:274:163", "7,6,3"},
                    {"step-right-arrow", "click:305:163", "7,5,3"},
                },
                {"--width", "320", "--height", "200"});
}

// From the start menu's new game down the stairs east of the entrance door
// to map 1: north and east along row 3, ahead of the entrance map's
// creatures that come up from the south, and down to the stairs (12, 5)
// from the north.
const char *const kDownTheStairs = "click:tk2-new-game,wait:20,up,up,tr,up,up,up,up,up,up,tr,up,up,tl,up";

// Map 0 is open country, drawn as sky and ground alone; the stairs east of
// the entrance door lead down to map 1, a hall of pillars. There the view
// is walls, floor and ceiling, and every step and every turn shows another
// picture: the pillar north of the stairs as the wall on the left, then
// after the turn south one two squares ahead on the right. The status area
// shows the leader's portrait, name and bars.
TEST_F(Tk2Play, DownTheStairsTheWallsMoveWithTheParty) {
    const std::vector<gktest::ProbeMark> marks = play_marked(
        "stairs", {
                      {"down-the-stairs", kDownTheStairs, "12,5,1", "1"},
                      {"off-the-stairs", "up", "13,5,1", "1"},
                      {"turn-south", "tr", "13,5,2", "1"},
                      {"a-pillar-ahead-right", "up", "13,6,2", "1"},
                      {"turn-west", "tr", "13,6,3", "1"},
                      {"two-west", "up,up", "11,6,3", "1"},
                  });
    for (size_t i = 1; i < marks.size(); ++i)
        EXPECT_NE(marks[i].field("tk2FrameCheck"), marks[i - 1].field("tk2FrameCheck")) << marks[i].name;
}

// The music, in one DOS run with a mark at each place: the start menu
// plays the graphics file's first song (music 0, whose opening instrument
// in the synthetic edition is program 48); the new game's entrance map the
// song the edition's song list gives map 0 (music 1, program 19), and down
// the stairs map 1's song (music 0 again). The FM Towns disc's entrance
// takes the CD track its music table names for the party's square.
TEST_F(Tk2Play, TheMusicIsTheMenusFirstSongThenTheSongOfEachMap) {
    const std::vector<uint8_t> &songs = gktest::tk2_edition_files().songlist;
    ASSERT_GT(songs.size(), 1u);
    const ProgramRun dos = play("mark:menu,click:tk2-new-game,wait:20,mark:entrance," +
                                std::string(kDownTheStairs).substr(std::strlen("click:tk2-new-game,wait:20,")) +
                                ",mark:below");
    ASSERT_EQ(dos.run.exit_code, 0) << dos.all();
    ASSERT_EQ(dos.marks.size(), 3u) << dos.all();
    const struct {
        const char *map, *program;
        int song;
    } want[] = {{"-1", "48", -1}, {"0", "19", songs[0]}, {"1", "48", songs[1]}};
    for (size_t i = 0; i < std::size(want); ++i) {
        const gktest::ProbeMark &m = dos.marks[i];
        SCOPED_TRACE(m.name);
        EXPECT_EQ(m.field("map"), want[i].map) << m.receipt;
        EXPECT_EQ(m.field("tk2SongProgram"), want[i].program) << m.receipt;
        EXPECT_EQ(m.field("tk2MapSong"), std::to_string(want[i].song)) << m.receipt;
    }
    EXPECT_EQ(songs[0], 1);
    EXPECT_EQ(songs[1], 0);
    const ProgramRun towns = play("click:tk2-new-game,wait:5,space,wait:2",
                                  {"--width", "320", "--height", "200", "--boot-probe-frames",
                                   std::to_string(kIntroFrames)},
                                  dir_->file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"));
    ASSERT_EQ(towns.run.exit_code, 0) << towns.all();
    EXPECT_EQ(towns.field("map"), "0") << towns.all();
    EXPECT_EQ(towns.field("tk2MapSong"), "2") << towns.all();
}

// Below ground a door in view is drawn however the game has changed the
// maps: by the time the party is down the stairs the entrance map's
// creatures have walked, which changes the totals the dungeon file is
// recognised by, yet the dungeon is the one it was. Steps back off the
// stairs, still facing east, west along row 5 to the column of map 1's
// first door and south down it, ahead of the creatures that come east from the west wall: the
// door (6, 10) stands two squares ahead. Then a column
// east and between map 1's two doors, (6, 10) and (6, 14): facing south
// or north one of them stands to the side two squares ahead, which the
// title draws no door picture for, and the whole frame shows each way.
TEST_F(Tk2Play, ADoorBelowGroundIsDrawnAfterTheCreaturesWalked) {
    play_marked("door-below",
                {
                    {"down-the-stairs", kDownTheStairs, "12,5,1", "1"},
                    {"back-west-along-the-hall", "down,down,down,down,down,down", "6,5,1", "1"},
                    {"a-door-two-ahead", "tr,up,up,up", "6,8,2", "1"},
                    {"between-the-doors-south", "tl,up,tr,up,up,up,up", "7,12,2", "1"},
                    {"between-the-doors-north", "tr,tr", "7,12,0", "1"},
                    {"between-the-doors-east", "tr", "7,12,1", "1"},
                    {"between-the-doors-west", "tr,tr", "7,12,3", "1"},
                });
}

// A fight the party stands through, on the DOS folder and the FM Towns
// disc: turned south at once, the party sees the middle creature of the
// entrance map's group walk up from the south, nearer in each frame (three,
// two, then one square ahead), where it strikes the leader (the health bar
// shortens, the status line names the blow). The new champion's hands are
// empty: `Space` strikes it bare-handed with the champion's own command,
// the status line giving each blow's damage, until it is slain and its
// picture leaves the view (the death told once the blow's line has been
// read). The DOS party then takes the sword lying south of the square east
// of the start with `G`, puts it into its first hand by a click on that
// hand's picture, faces the next creature of the group and strikes it with
// a click on the hand, until it is slain too.
TEST_F(Tk2Play, ACreatureComesUpIsStruckBareHandedAndSlain) {
    struct Step {
        const char *name, *script;
        int creatures;          // drawn in the view at the mark
        const char *told;       // in the output since the mark before, "" none
        bool golden = true;
        const char *line = "";  // the status line at the mark, "" not checked
    };
    const std::vector<Step> approach = {
        {"far", "tr,tr", 3, ""},
        {"nearer", "wait:11", 3, ""},
        {"adjacent", "wait:15", 3, ""},
        {"struck", "wait:14", 1, ""},
    };
    const struct Form {
        const char *name;
        std::string data, start;
        std::vector<Step> fight;
    } forms[] = {
        {"dos",
         "",
         "click:tk2-new-game,wait:1",
         {
             {"first-blow", "space", 1, "last-ui-outcome=\"ALMER HITS BOG HOUND FOR 11\"", true,
              "ALMER HITS BOG HOUND FOR 11"},
             {"second-blow", "wait:8,space", 1, "last-ui-outcome=\"ALMER HITS BOG HOUND FOR 6\"", false},
             {"third-blow", "wait:8,space", 1, "last-ui-outcome=\"ALMER HITS BOG HOUND FOR 29\"", false,
              "ALMER HITS BOG HOUND FOR 29"},
             {"slain", "wait:8,space", 0, "", true, "BOG HOUND IS SLAIN"},
             {"facing-the-sword", "up,tl,up,tr", 0, "", false},
             {"sword-taken", "key:g", 1, "input=pickup result=1"},
             {"sword-in-hand", "click:50:155", 1, "last-ui-outcome=\"TAKEN INTO THE HAND\""},
             {"facing-the-next", "tr", 2, "", false},
             {"sword-blow", "click:50:155", 1, "creature=4098 hit=1", true, "ALMER HITS BOG HOUND FOR 54"},
             {"next-slain", "wait:8,click:50:155", 0, "", true, "BOG HOUND IS SLAIN"},
         }},
        {"fmtowns",
         dir_->file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"),
         "click:tk2-new-game,wait:5,space,wait:1",
         {
             {"first-blow", "space", 1, "last-ui-outcome=\"DELL HITS BOG HOUND FOR 43\"", true,
              "DELL HITS BOG HOUND FOR 43"},
             {"slain", "wait:8,space", 0, "", true, "BOG HOUND IS SLAIN"},
         }},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        std::vector<Step> steps = approach;
        steps.insert(steps.end(), f.fight.begin(), f.fight.end());
        std::string script = f.start;
        for (const Step &st : steps) script += "," + std::string(st.script) + ",mark:" + st.name;
        std::vector<std::string> extra = {"--width", "320", "--height", "200", "--debug"};
        if (!f.data.empty()) extra.insert(extra.end(), {"--boot-probe-frames", std::to_string(kIntroFrames)});
        const ProgramRun r = play(script, extra, f.data);
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), steps.size()) << r.all();
        for (size_t i = 0; i < steps.size(); ++i) {
            const gktest::ProbeMark &m = r.marks[i];
            SCOPED_TRACE(steps[i].name);
            EXPECT_EQ(m.field("startupActive"), "0") << m.receipt;
            EXPECT_EQ(m.field("tk2DrawnCreatures"), std::to_string(steps[i].creatures)) << m.receipt;
            if (steps[i].told[0]) EXPECT_NE(m.output.find(steps[i].told), std::string::npos) << m.output;
            if (steps[i].line[0])
                EXPECT_NE(m.receipt.find("tk2StatusLine=\"" + std::string(steps[i].line) + "\""), std::string::npos)
                    << m.receipt;
            ASSERT_TRUE(m.has_frame);
            if (!steps[i].golden) continue;
            char name[96];
            std::snprintf(name, sizeof name, "e2e/tk2/%s-fight-up-close-%02zu-%s", f.name, i, steps[i].name);
            EXPECT_TRUE(gktest::matches_golden(name, m.frame));
        }
        // The party stands while the creature comes: each frame of the
        // approach is another picture, and the blow took health off.
        for (size_t i = 1; i < 4; ++i) {
            EXPECT_EQ(r.marks[i].field("party"), r.marks[0].field("party"));
            EXPECT_NE(r.marks[i].frame.pixels, r.marks[i - 1].frame.pixels) << steps[i].name;
        }
        // The trace tells the creature's blow with the next input.
        EXPECT_NE(r.marks[4].output.find("target=champion index=0 hp="), std::string::npos) << r.marks[4].output;
        // Bare hands, then (DOS) the sword: each blow is the party's own.
        EXPECT_NE(r.marks[4].output.find("type=player-attack admitted=1 creature-resolved=1 creature=4097 hit=1"),
                  std::string::npos)
            << r.marks[4].output;
    }
}

// Blows land: down the stairs and through the pit to map 2, whose
// creatures come up as the party walks north along their column. After
// one step north the others are refused, a creature holding the square
// ahead, and the party stays beside it. Their blows come off the leader's health (traced under
// --debug, and the bar beside the portrait shortens) until the leader
// falls: the game's clock stops there, the view shows the game over and
// Esc is the way out, leaving the game (which ends the probe).
TEST_F(Tk2Play, CreaturesOfMapTwoWoundTheLeaderUntilTheGameIsOver) {
    struct Step {
        const char *name;
        const char *script;
        const char *map, *party;
        int tick;
    } steps[] = {
        {"down-the-stairs", kDownTheStairs, "1", "12,5,1", 170},
        {"into-the-pit", "up,up,tr,up,up,up,up,up", "2", "14,10,2", 250},
        {"a-creature-holds-the-square-ahead", "tl,tl,up,up,up,up", "2", "14,9,0", 310},
        {"wounded", "wait:340,tl", "2", "14,9,3", 660},
        {"game-over", "wait:100,tr", "2", "14,9,3", 663},
    };
    std::string script;
    for (const Step &s : steps) script += (script.empty() ? "" : ",") + std::string(s.script) + ",mark:" + s.name;
    const ProgramRun r = play(script + ",esc,up,mark:after-esc", {"--debug"});
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), std::size(steps)) << "Esc leaves the game: no mark after it\n" << r.all();
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step &s = steps[i];
        const gktest::ProbeMark &m = r.marks[i];
        SCOPED_TRACE("step " + std::to_string(i) + " \"" + s.name + "\"");
        EXPECT_EQ(m.name, s.name);
        EXPECT_EQ(m.field("map"), s.map);
        EXPECT_EQ(m.field("party"), s.party);
        EXPECT_EQ(m.field("runtimeTick"), std::to_string(s.tick));
        EXPECT_TRUE(m.has_frame);
        if (m.has_frame) {
            EXPECT_TRUE(gktest::matches_golden("e2e/tk2/fight-" + std::to_string(i) + "-" + s.name, m.frame));
        }
    }
    // Map 2's creatures stood still until the party came, then walked up
    // to it and struck.
    EXPECT_EQ((r.marks[0].output + r.marks[1].output).find("from=2,"), std::string::npos);
    EXPECT_NE(r.marks[2].output.find("from=2,"), std::string::npos) << r.marks[2].output;
    const std::string &wounded = r.marks[3].output;
    const std::string blows = gktest::text_after(wounded, "game-health game=tk2 tick=650 target=champion index=0 hp=");
    EXPECT_NE(blows.find(" delta=-"), std::string::npos) << wounded;
    const std::string &over = r.marks[4].output;
    EXPECT_NE(over.find("target=champion index=0 hp="), std::string::npos) << over;
    EXPECT_NE(over.find("->0 delta=-"), std::string::npos) << over;
    // After the mark only the way out: Esc leaves, the step is not taken.
    const std::string after = r.all().substr(r.all().find("MARK game-over"));
    EXPECT_NE(after.find("input=back result=2"), std::string::npos) << after;
    EXPECT_EQ(after.find("input=forward"), std::string::npos) << after;
}

// The FM Towns disc's fight to the end: down the stairs and a step off
// them, where the party waits and map 1's creatures come up and strike;
// their blows come off the leader's health (traced under --debug, and the
// bar beside the portrait shortens) until the leader falls. The clock
// stops there, the view shows the game over and Esc is the way out,
// leaving the game (which ends the probe); a step after it is never taken.
TEST_F(Tk2Play, TheFmTownsPartyIsWoundedUntilTheGameIsOver) {
    const std::string road = std::string(kDownTheStairs).substr(std::string("click:tk2-new-game,wait:20,").size());
    struct Step {
        std::string name, script, party;
        int tick;
    } steps[] = {
        {"off-the-stairs", "click:tk2-new-game,wait:5,space,wait:2," + road + ",up", "13,5,1", 162},
        {"wounded", "wait:240,tr", "13,5,2", 412},
        {"game-over", "wait:400,tr", "13,5,2", 737},
    };
    std::string script;
    for (const Step &s : steps) script += (script.empty() ? "" : ",") + s.script + ",mark:" + s.name;
    const ProgramRun r =
        play(script + ",esc,up,mark:after-esc",
             {"--width", "320", "--height", "200", "--boot-probe-frames", std::to_string(kIntroFrames), "--debug"},
             dir_->file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"));
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), std::size(steps)) << "Esc leaves the game: no mark after it\n" << r.all();
    for (size_t i = 0; i < std::size(steps); ++i) {
        const gktest::ProbeMark &m = r.marks[i];
        SCOPED_TRACE("step " + std::to_string(i) + " \"" + steps[i].name + "\"");
        EXPECT_EQ(m.name, steps[i].name);
        EXPECT_EQ(m.field("startupActive"), "0") << m.receipt;
        EXPECT_EQ(m.field("map"), "1");
        EXPECT_EQ(m.field("party"), steps[i].party);
        EXPECT_EQ(m.field("runtimeTick"), std::to_string(steps[i].tick));
        EXPECT_EQ(m.field("tk2FrameAccepted"), "1");
        ASSERT_TRUE(m.has_frame);
        EXPECT_TRUE(gktest::matches_golden("e2e/tk2/fmtowns-fight-" + std::to_string(i) + "-" + steps[i].name, m.frame));
    }
    EXPECT_EQ(r.marks[0].output.find("target=champion index=0 hp="), std::string::npos) << r.marks[0].output;
    EXPECT_NE(r.marks[1].output.find("game-health game=tk2 tick=402 target=champion index=0 hp=430->403 delta=-27"),
              std::string::npos)
        << r.marks[1].output;
    EXPECT_NE(r.marks[2].output.find("->0 delta=-"), std::string::npos) << r.marks[2].output;
    const std::string after = r.all().substr(r.all().find("MARK game-over"));
    EXPECT_NE(after.find("input=back result=2"), std::string::npos) << after;
    EXPECT_EQ(after.find("input=forward"), std::string::npos) << after;
}

// The creatures of the maps the road reaches on the DOS folder, the FM
// Towns disc and the Amiga installer, tick by tick the same on every run:
// the entrance map's group walks up from the south, the creature in the
// middle over the square (7, 7) where an item lies and on from it, while
// the party goes round to the stairs; below ground the party steps off
// the stairs, and map 1's creatures come east from the west wall, up to it,
// and strike the leader. Each step and blow is a --debug line.
TEST_F(Tk2Play, TheCreaturesOfEachMapComeUpAndStrikeOnEveryForm) {
    const struct Form {
        const char *name;
        std::string data, start;
        int down_tick;  // the runtime's tick once down the stairs
    } forms[] = {
        {"dos", "", "click:tk2-new-game,wait:20", 170},
        {"fmtowns", dir_->file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"), "click:tk2-new-game,wait:5,space,wait:2",
         152},
        {"amiga", dir_->file("ed/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip"), "wait:200,key:enter,wait:20", 170},
    };
    const std::string road = std::string(kDownTheStairs).substr(std::string("click:tk2-new-game,wait:20,").size());
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        std::vector<std::string> extra = {"--debug"};
        if (!f.data.empty()) extra.insert(extra.end(), {"--boot-probe-frames", std::to_string(kIntroFrames)});
        const ProgramRun r =
            play(f.start + "," + road + ",mark:down-the-stairs,up,wait:240,tr,mark:struck", extra, f.data);
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), 2u) << r.all();
        const gktest::ProbeMark &down = r.marks[0], &struck = r.marks[1];
        EXPECT_EQ(down.field("map"), "1");
        EXPECT_EQ(down.field("party"), "12,5,1");
        EXPECT_EQ(down.field("runtimeTick"), std::to_string(f.down_tick));
        EXPECT_NE(down.output.find("type=monster-moved creature=4098 type-id=2 from=0,7,8 to=0,7,7 "),
                  std::string::npos)
            << down.output;
        EXPECT_NE(down.output.find("type=monster-moved creature=4098 type-id=2 from=0,7,7 to=0,7,6 "),
                  std::string::npos)
            << down.output;
        EXPECT_EQ(struck.field("map"), "1");
        EXPECT_EQ(struck.field("party"), "13,5,2");
        EXPECT_EQ(struck.field("runtimeTick"), std::to_string(f.down_tick + 260));
        EXPECT_GE(gktest::count_of(struck.output, "type=monster-moved creature="), 10) << struck.output;
        EXPECT_GE(gktest::count_of(struck.output, " from=1,"), 10) << struck.output;
        const std::string blow = gktest::text_after(struck.output, "target=champion index=0 hp=");
        EXPECT_NE(blow.find(" delta=-"), std::string::npos) << struck.output;
    }
}

// Esc in the living game asks before the way back, as the other titles'
// games do, on the DOS folder and the FM Towns disc alike: the question
// says the game is not saved and cannot be, and covers the game, whose
// clock stands while it is open. Esc again goes back into the game, which
// plays on; Shift+Esc asks the same; Enter leaves (which ends the probe).
TEST_F(Tk2Play, EscAsksBeforeTheWayBackToTheLauncher) {
    const struct Form {
        const char *name;
        std::string data, start;
        int tick;  // the runtime's tick after the start and a step
    } forms[] = {
        {"dos", "", "click:tk2-new-game,wait:20,up", 40},
        {"fmtowns", dir_->file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"), "click:tk2-new-game,wait:5,space,wait:2,tl",
         22},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        std::vector<std::string> extra = {"--debug"};
        if (!f.data.empty()) extra.insert(extra.end(), {"--boot-probe-frames", std::to_string(kIntroFrames)});
        const ProgramRun r = play(f.start +
                                      ",mark:playing,esc,wait:5,mark:question,esc,wait:3,mark:back-in-the-game,"
                                      "key:shift+esc,wait:2,mark:shift-esc-asks-too,enter,wait:2,up,mark:after-enter",
                                  extra, f.data);
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), 4u) << "Enter leaves the game: no mark after it\n" << r.all();
        const gktest::ProbeMark &playing = r.marks[0], &question = r.marks[1], &back = r.marks[2],
                                &again = r.marks[3];
        EXPECT_EQ(playing.field("runtimeTick"), std::to_string(f.tick));
        EXPECT_EQ(question.field("runtimeTick"), std::to_string(f.tick)) << "the clock stands while asking";
        EXPECT_NE(question.output.find("input=back result=1 last-ui-action=\"RETURN\" last-ui-outcome=\"UNSAVED\""),
                  std::string::npos)
            << question.output;
        EXPECT_NE(back.output.find("input=back result=1 last-ui-action=\"RETURN\" last-ui-outcome=\"CANCELLED\""),
                  std::string::npos)
            << back.output;
        // The Esc that closes the question and the wait after it.
        EXPECT_EQ(back.field("runtimeTick"), std::to_string(f.tick + kFramesPerInput + 3)) << "the game plays on";
        EXPECT_EQ(back.field("party"), playing.field("party"));
        EXPECT_NE(again.output.find("last-ui-outcome=\"UNSAVED\""), std::string::npos) << again.output;
        for (const gktest::ProbeMark *m : {&question, &again}) {
            ASSERT_TRUE(m->has_frame);
            EXPECT_TRUE(gktest::matches_golden("e2e/tk2/question-before-the-launcher", m->frame)) << m->name;
        }
        ASSERT_TRUE(back.has_frame && playing.has_frame);
        EXPECT_NE(back.frame.pixels, question.frame.pixels) << "the game again after the question";
        const std::string after = r.all().substr(r.all().find("MARK shift-esc-asks-too"));
        EXPECT_NE(after.find("input=accept result=2 last-ui-action=\"RETURN\" last-ui-outcome=\"BACK TO LAUNCHER\""),
                  std::string::npos)
            << after;
        EXPECT_EQ(after.find("input=forward"), std::string::npos) << after;
    }
}

// In the program's own loop the question's yes is the way back to the
// launcher: from the launcher's title C card (the DOS folder) the launcher
// opens again and takes the next key; a run started with --game (the FM
// Towns disc) opens it as the question said, rather than ending.
TEST_F(Tk2Play, TheQuestionsYesOpensTheLauncher) {
    const std::vector<std::string> env = {
        std::string(gktest::kTestCatalogueVariable) + "=" + dir_->file("catalogue.txt"),
        "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1", "HOME=" + home_.path(), "GLIMMERAK_TK2_SAVE_ROOT=" + save_root_.path(),
        "DISPLAY=" + display_->name(), "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
        "SDL_FRAMEBUFFER_ACCELERATION=0", "SDL_AUDIODRIVER=dummy", "DBUS_SESSION_BUS_ADDRESS=disabled:",
        "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"};
    // The launcher's grid has titles A, B and C on its top row; the card's
    // accept, its edition's and the start's launch title C.
    const gktest::RunResult menu = gktest::run_testbuild(
        {"--data-dir", dir_->file("ed/dos"), "--debug", "--script-ticks", "--duration", "-1", "--script",
         "wait-scan-complete,right,right,enter,enter,enter,wait-tk2-menu,click:tk2-new-game,wait:20,up,esc,wait:3,"
         "enter,wait:10,right"},
        env);
    EXPECT_EQ(menu.exit_code, 0) << menu.err;
    const std::vector<std::string> in_order = {
        "glimmerak: launch phase=game-handoff mode=menu game=tk2 platform=PC ",
        "input=forward result=1 ",
        "input=back result=1 last-ui-action=\"RETURN\" last-ui-outcome=\"UNSAVED\"",
        "input=accept result=2 last-ui-action=\"RETURN\" last-ui-outcome=\"BACK TO LAUNCHER\"",
        "glimmerak: return-menu rescan game=tk2 available=1",
        "glimmerak: menu-action input=",
    };
    size_t at = 0;
    for (const std::string &line : in_order) {
        const size_t found = menu.err.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << menu.err.substr(at);
        at = found + line.size();
    }

    const gktest::RunResult direct = gktest::run_testbuild(
        {"--game", "tk2", "--data-dir", dir_->file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"), "--debug",
         "--script-ticks", "--duration", "-1", "--script",
         "wait-tk2-menu,click:tk2-new-game,wait:5,space,wait:5,esc,wait:3,enter,wait:10,right"},
        env);
    EXPECT_EQ(direct.exit_code, 0) << direct.err;
    EXPECT_NE(direct.err.find("input=accept result=2 last-ui-action=\"RETURN\" last-ui-outcome=\"BACK TO LAUNCHER\""),
              std::string::npos)
        << direct.err;
    EXPECT_NE(direct.err.find("glimmerak: direct game ended; opening the start menu as asked"), std::string::npos)
        << direct.err;
    EXPECT_NE(direct.err.find("glimmerak: menu-action input="), std::string::npos) << direct.err;
}

// The launcher starts every edition the scan finds, with --data-dir on the
// synthetic edition's own tree and on one folder holding all four editions
// (the DOS folder and the other three's release zips side by side): each
// edition --scan-data lists as found, and its platform card on the title C
// card's page, launches that platform's game.
TEST_F(Tk2Play, TheLauncherStartsEveryEditionTheScanFinds) {
    gktest::TempDir together;
    std::filesystem::copy(dir_->file("ed/dos"), together.file("dos"), std::filesystem::copy_options::recursive);
    for (const char *zip : {"Tarkaneth-II-Wendmoore_FM-Towns_JA.zip", "mac/Tarkaneth-II-Wendmoore_Mac_EN.zip",
                            "amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip"}) {
        const std::string name = std::filesystem::path(zip).filename().string();
        std::filesystem::copy_file(dir_->file("ed/" + std::string(zip)), together.file(name));
    }
    // The platform cards in their order on the page (three a row), the
    // next-card steps from the first to each, the edition's line in the report and
    // the platform the hand-off names.
    const struct Card {
        const char *moves, *report, *platform;
    } cards[] = {{"", "FM Towns Japanese", "FM Towns"},
                 {"right,", "PC English", "PC"},
                 {"right,right,", "Amiga AGA English", "Amiga"},
                 {"right,right,right,", "Macintosh English retail", "Macintosh"}};
    for (const std::string &folder : {dir_->file("ed"), together.path()}) {
        SCOPED_TRACE(folder);
        const std::vector<std::string> catalogue = {std::string(gktest::kTestCatalogueVariable) + "=" +
                                                    dir_->file("catalogue.txt")};
        const gktest::RunResult scan = gktest::run_testbuild({"--scan-data", "--data-dir", folder}, catalogue);
        ASSERT_EQ(scan.exit_code, 0) << scan.err;
        for (const Card &card : cards) {
            SCOPED_TRACE(card.platform);
            const size_t found = scan.out.find(std::string("    ") + card.report);
            ASSERT_NE(found, std::string::npos) << scan.out;
            EXPECT_EQ(scan.out.substr(found + 4 + 27, 5), "FOUND") << scan.out;
            gktest::TempDir home;
            const gktest::RunResult r = gktest::run_testbuild(
                {"--data-dir", folder, "--debug", "--script-ticks", "--duration", "-1", "--script",
                 "wait-scan-complete,right,right,enter," + std::string(card.moves) + "enter,enter,wait:5"},
                {catalogue[0], "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1", "HOME=" + home.path(), "XDG_DATA_HOME",
                 "XDG_CONFIG_HOME", "GLIMMERAK_TK2_SAVE_ROOT=" + save_root_.path(), "DISPLAY=" + display_->name(),
                 "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0",
                 "SDL_AUDIODRIVER=dummy", "DBUS_SESSION_BUS_ADDRESS=disabled:",
                 "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"});
            ASSERT_EQ(r.exit_code, 0) << r.err;
            EXPECT_NE(r.err.find("glimmerak: launch phase=game-handoff mode=menu game=tk2 platform=" +
                                 std::string(card.platform) + " "),
                      std::string::npos)
                << r.err;
        }
    }
}

// In the program's own loop a party wiped out at the start, where the
// entrance map's creatures come up, leaves its game by Esc: a run started
// with --game opens the launcher, as the game over's words promise, and a
// step after it goes to the launcher, never to the game.
TEST_F(Tk2Play, EscLeadsAWipedPartyToTheLauncher) {
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "tk2", "--data-dir", dir_->file("ed/dos"), "--script-ticks", "--duration", "-1", "--debug",
         "--script", "wait-tk2-menu,click:tk2-new-game,wait:20,wait:900,esc,wait:30,up"},
        {std::string(gktest::kTestCatalogueVariable) + "=" + dir_->file("catalogue.txt"),
         "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1", "HOME=" + home_.path(), "GLIMMERAK_TK2_SAVE_ROOT=" + save_root_.path(),
         "DISPLAY=" + display_->name(), "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
         "SDL_FRAMEBUFFER_ACCELERATION=0", "SDL_AUDIODRIVER=dummy", "DBUS_SESSION_BUS_ADDRESS=disabled:",
         "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.err.find("->0 delta=-"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("input=back result=2"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("direct game ended; opening the start menu as asked"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("input=forward"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("glimmerak: menu-action input=up(1)"), std::string::npos) << r.err;
}

// A click acts only where the screen draws what it acts on: on the Amiga
// screen, whose arrows stand below the view, a press on the party panel
// where title A draws its forward and back arrows walks nobody, and the
// arrow drawn there turns the party.
TEST_F(Tk2Play, TheAmigaPanelTakesNoArrowsItDoesNotDraw) {
    const ProgramRun r =
        play("click:tk2-new-game,wait:5,mark:start,click:274:140,wait:2,mark:panel-top,"
             "click:274:162,wait:2,mark:panel-below,click:40:185,wait:2,mark:arrow",
             {"--width", "320", "--height", "200", "--debug"},
             dir_->file("ed/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip"));
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), 4u) << r.all();
    const std::string start = r.marks[0].field("party");
    ASSERT_FALSE(start.empty());
    for (size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE(r.marks[i].name);
        EXPECT_EQ(r.marks[i].field("party"), start);
        EXPECT_NE(r.marks[i].output.find("input=pointer-left point=274,1"), std::string::npos) << r.marks[i].output;
        EXPECT_NE(r.marks[i].output.find(" result=0 "), std::string::npos) << r.marks[i].output;
    }
    // The second arrow, turn right: the same square, facing the next way.
    const std::string turned = r.marks[3].field("party");
    ASSERT_EQ(turned.size(), start.size());
    EXPECT_EQ(turned.substr(0, turned.rfind(',')), start.substr(0, start.rfind(',')));
    EXPECT_EQ(std::stoi(turned.substr(turned.rfind(',') + 1)), (std::stoi(start.substr(start.rfind(',') + 1)) + 1) % 4);
}

// An object put into a hand stays drawn in that hand: the DOS party's sword,
// taken with `G` and put into the first hand by a click on its picture,
// is still drawn there after a press on the other hand (which acts with
// that hand), and after the fight's ticks go on.
TEST_F(Tk2Play, AnObjectInAHandStaysDrawnThere) {
    const std::string to_the_sword =
        "click:tk2-new-game,wait:1,tr,tr,wait:11,wait:15,wait:14,space,wait:8,space,wait:8,space,wait:8,space,"
        "up,tl,up,tr";
    const ProgramRun r = play(to_the_sword + ",key:g,mark:taken,click:50:155,mark:in-hand,click:72:155,"
                                             "mark:other-hand,wait:20,mark:later",
                              {"--width", "320", "--height", "200", "--debug"});
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), 4u) << r.all();
    // The first hand's picture, 16 x 16 at (44, 148).
    const auto hand = [](const gktest::Image &f) {
        std::vector<uint8_t> out;
        const int bpp = f.bytes_per_pixel();
        for (int y = 148; y < 164; ++y)
            for (int x = 44; x < 60; ++x)
                for (int k = 0; k < bpp; ++k) out.push_back(f.pixels[(size_t)((y * f.width + x) * bpp + k)]);
        return out;
    };
    for (const gktest::ProbeMark &m : r.marks) ASSERT_TRUE(m.has_frame) << m.name;
    EXPECT_NE(r.marks[0].field("tk2LeaderHand"), "-1") << "the sword on the pointer";
    EXPECT_EQ(r.marks[1].field("tk2LeaderHand"), "-1");
    EXPECT_NE(r.marks[1].output.find("last-ui-outcome=\"TAKEN INTO THE HAND\""), std::string::npos);
    EXPECT_NE(hand(r.marks[1].frame), hand(r.marks[0].frame)) << "the sword drawn in the hand";
    EXPECT_EQ(hand(r.marks[2].frame), hand(r.marks[1].frame)) << "after a press on the other hand";
    EXPECT_EQ(hand(r.marks[3].frame), hand(r.marks[1].frame)) << "and later";
    EXPECT_EQ(r.marks[3].field("tk2LeaderHand"), "-1");
}

// The status line stands long enough to read: in the FM Towns fight the
// party's blow ("DELL HITS BOG HOUND FOR 43") is not replaced by the
// creature's death or its next hit in its first 18 ticks (about a
// second), and no line of the fight that follows is replaced sooner.
TEST_F(Tk2Play, EachStatusLineStandsASecondInAFight) {
    std::string script = "click:tk2-new-game,wait:5,space,wait:1,tr,tr,wait:11,wait:15,wait:14,space,mark:t10";
    const int marks = 50;
    for (int t = 11; t < 10 + marks; ++t) script += ",wait:1,mark:t" + std::to_string(t);
    // The probe's frames for each key as on the DOS form: the key's mark
    // comes ten ticks after it.
    const ProgramRun r =
        play(script, {"--width", "320", "--height", "200", "--boot-probe-frames", std::to_string(kIntroFrames)},
             dir_->file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"));
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), (size_t)marks) << r.all();
    // Each mark's line, a tick apart, the first ten ticks after the key.
    std::vector<std::string> lines;
    for (const gktest::ProbeMark &m : r.marks) {
        const std::string key = "tk2StatusLine=\"";
        const size_t at = m.receipt.find(key);
        ASSERT_NE(at, std::string::npos) << m.receipt;
        lines.push_back(m.receipt.substr(at + key.size(), m.receipt.find('"', at + key.size()) - at - key.size()));
    }
    EXPECT_EQ(lines[0], "DELL HITS BOG HOUND FOR 43");
    for (int t = 10; t < (int)M11_TK2_REPLY_HOLD_TICKS; ++t) EXPECT_EQ(lines[t - 10], lines[0]) << "tick " << t;
    int changes = 0, since = 0;  // the blow took the line at its key
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i] == lines[i - 1]) continue;
        ++changes;
        const int tick = 10 + (int)i;
        EXPECT_GE(tick - since, (int)M11_TK2_REPLY_HOLD_TICKS) << lines[i - 1] << " -> " << lines[i] << " at " << tick;
        since = tick;
    }
    EXPECT_GE(changes, 2) << "the death and the next blow were told";
}

// `X` takes the stairs the party stands on, as a turn there does, and says
// so where there are none: down the stairs to map 1, `X` brings the party
// back up to the stairs of map 0; a step off them and `X` answers "NO STAIRS
// HERE" and the party stays.
TEST_F(Tk2Play, XTakesTheStairsThePartyStandsOn) {
    const ProgramRun r =
        play(std::string(kDownTheStairs) + ",mark:down,key:x,mark:up-again,up,mark:off,key:x,mark:no-stairs", {"--debug"});
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), 4u) << r.all();
    EXPECT_EQ(r.marks[0].field("map"), "1");
    EXPECT_EQ(r.marks[0].field("party"), "12,5,1");
    EXPECT_EQ(r.marks[1].field("map"), "0");
    EXPECT_EQ(r.marks[1].field("party").substr(0, 5), "12,5,");
    EXPECT_NE(r.marks[1].output.find("input=use-stairs result=1"), std::string::npos) << r.marks[1].output;
    EXPECT_EQ(r.marks[3].field("party"), r.marks[2].field("party"));
    EXPECT_EQ(r.marks[3].field("map"), "0");
    EXPECT_NE(r.marks[3].output.find("last-ui-action=\"STAIRS\" last-ui-outcome=\"NO STAIRS HERE\""),
              std::string::npos)
        << r.marks[3].output;
}

// The FM Towns disc and the Amiga installer down to the places the DOS
// edition's road reaches: the door (6, 10) two squares ahead, then facing
// each way between map 1's two doors, (6, 10) and (6, 14), at (7, 12).
// Each form's own pictures draw every frame whole, the doors' among them,
// and the frame is shown with nothing left out: the door two ahead stands
// open, its frame and side pieces drawn; between the doors each stands to
// the side two squares ahead, where the title draws no door picture. The
// road keeps ahead of the creatures, which come up to the party and hold
// their squares: on the entrance map it goes north of the entrance door,
// along row 3, and down to the stairs from the north. The FM Towns party
// steps back off the stairs and on west along row 5, still facing east,
// before the creatures that come east from the west wall, south down
// column 6 to the door two ahead and on between the doors. The Amiga
// form's creatures reach column 6 first: on that road its party steps
// aside south down a column early, back onto column 6 and turns south with
// the door two ahead, and looks the other three ways there, two of the
// creatures that came up standing beside it and the others hemming it in.
// A second Amiga run goes round them from the stairs: a square back, south
// down column 11, back west along row 11 and aside onto (7, 12), and looks
// each way there.
TEST_F(Tk2Play, MapOnesDoorsOnTheFmTownsAndAmigaForms) {
    const std::string road = "up,up,tr,up,up,up,up,up,up,tr,up,up,tl,up";
    const std::string west_along_row_5 = road + ",down,down,down,down,down";
    struct Step {
        const char *name, *script, *party;
        int door_frames;  // the door frame and its side pieces
    };
    const std::string towns = dir_->file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"),
                      amiga = dir_->file("ed/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip");
    const struct Form {
        const char *name;
        std::string data, start;
        size_t first;  // the number of the run's first golden
        std::vector<Step> steps;
    } forms[] = {
        {"fmtowns",
         towns,
         "click:tk2-new-game,wait:5,space,wait:2," + west_along_row_5,
         0,
         {
             {"a-door-two-ahead", "down,tr,up,up,up", "6,8,2", 3},
             {"between-the-doors-south", "tl,up,tr,up,up,up,up", "7,12,2", 0},
             {"between-the-doors-north", "tr,tr", "7,12,0", 0},
             {"between-the-doors-east", "tr", "7,12,1", 0},
             {"between-the-doors-west", "tr,tr", "7,12,3", 0},
         }},
        {"amiga",
         amiga,
         "wait:200,key:enter,wait:20," + west_along_row_5,
         0,
         {
             {"a-door-two-ahead", "sr,sr,sr,down,tr", "6,8,2", 3},
             {"facing-north", "tr,tr", "6,8,0", 0},
             {"facing-east", "tr", "6,8,1", 0},
             {"facing-west", "tr,tr", "6,8,3", 0},
         }},
        {"amiga",
         amiga,
         "wait:200,key:enter,wait:20," + road,
         4,
         {
             {"between-the-doors-south", "down,sr,sr,sr,sr,sr,sr,down,down,down,down,sr,tr", "7,12,2", 0},
             {"between-the-doors-north", "tr,tr", "7,12,0", 0},
             {"between-the-doors-east", "tr", "7,12,1", 0},
             {"between-the-doors-west", "tr,tr", "7,12,3", 0},
         }},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        std::string script = f.start;
        for (const Step &st : f.steps) script += "," + std::string(st.script) + ",mark:" + st.name;
        // The probe's frames for every word, as the DOS runs have them: a
        // step waits for the one before.
        const ProgramRun r = play(script,
                                  {"--width", "320", "--height", "200", "--boot-probe-frames",
                                   std::to_string(kIntroFrames)},
                                  f.data);
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), f.steps.size()) << r.all();
        for (size_t i = 0; i < f.steps.size(); ++i) {
            const gktest::ProbeMark &m = r.marks[i];
            SCOPED_TRACE(f.steps[i].name);
            EXPECT_EQ(m.field("startupActive"), "0") << m.receipt;
            EXPECT_EQ(m.field("map"), "1");
            EXPECT_EQ(m.field("party"), f.steps[i].party);
            EXPECT_EQ(m.field("tk2FrameAccepted"), "1");
            EXPECT_EQ(m.field("tk2FramePresented"), "1");
            // No door left out (the Amiga form leaves its champion's
            // portrait out, another pass).
            EXPECT_EQ(std::strtoul(m.field("tk2PassMissMask").c_str(), nullptr, 10) & 0x4, 0u) << m.receipt;
            EXPECT_EQ(m.field("tk2DrawnDoorFrames"), std::to_string(f.steps[i].door_frames)) << m.receipt;
            ASSERT_TRUE(m.has_frame);
            char name[96];
            std::snprintf(name, sizeof name, "e2e/tk2/%s-door-below-%02zu-%s", f.name, f.first + i,
                          f.steps[i].name);
            EXPECT_TRUE(gktest::matches_golden(name, m.frame));
        }
    }
}

// The FM Towns and Amiga forms take the same keys: `R` sleeps and wakes;
// then, by the DOS road north and east along row 3 and down column 9, `G`
// takes the object ahead (9, 7) into the leader's hand and `P` puts it
// down.
TEST_F(Tk2Play, RestTakeAndPutDownOnTheFmTownsAndAmigaForms) {
    const struct Form {
        const char *name;
        std::string data, start;
        size_t steps;
    } forms[] = {
        {"fmtowns", dir_->file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"), "click:tk2-new-game,wait:5,space,wait:2",
         5},
        {"amiga", dir_->file("ed/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip"), "wait:200,key:enter,wait:20", 5},
    };
    const struct Step {
        const char *name, *script, *asleep;
        bool holds;
    } steps[] = {
        {"asleep", "key:r", "1", false},
        {"awake", "key:r", "0", false},
        {"facing-an-object", "up,up,tr,up,up,up,up,tr,up,up,up", "0", false},
        {"taken", "key:g", "0", true},
        {"put-down", "key:p", "0", false},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        std::string script = f.start;
        for (size_t i = 0; i < f.steps; ++i) script += std::string(",") + steps[i].script + ",mark:" + steps[i].name;
        const ProgramRun r = play(script,
                                  {"--width", "320", "--height", "200", "--boot-probe-frames",
                                   std::to_string(kIntroFrames)},
                                  f.data);
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), f.steps) << r.all();
        for (size_t i = 0; i < f.steps; ++i) {
            const gktest::ProbeMark &m = r.marks[i];
            SCOPED_TRACE(steps[i].name);
            EXPECT_EQ(m.field("startupActive"), "0") << m.receipt;
            EXPECT_EQ(m.field("tk2Asleep"), steps[i].asleep);
            EXPECT_EQ(m.field("tk2LeaderHand") != "-1", steps[i].holds) << m.field("tk2LeaderHand");
        }
        if (f.steps > 2) {
            EXPECT_EQ(r.marks[2].field("party"), "9,6,2");
        }
    }
}

// A click on the floor where each form draws its dungeon view puts the
// object in hand down on the floor cell under the pointer, on the DOS,
// FM Towns and Amiga forms alike: by the road north and east along row 3
// and down column 9, `G` takes the object ahead (9, 7); a click on the far
// left of the floor lays it on the square in front, whence `G` takes it
// again; `U` says on the status line that the game has no eat or drink
// command and leaves it in hand; a click on the near right of the floor
// lays it on the party's own square, and a click on the sky puts nothing
// down from an empty hand.
TEST_F(Tk2Play, ClicksOnTheFloorPutTheObjectInHandDownOnEveryForm) {
    const char *const road = "up,up,tr,up,up,up,up,tr,up,up,up";
    const struct Form {
        const char *name;
        std::string data, start;
    } forms[] = {
        {"dos", "", "click:tk2-new-game,wait:20"},
        {"fmtowns", dir_->file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"), "click:tk2-new-game,wait:5,space,wait:2"},
        {"amiga", dir_->file("ed/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip"), "wait:200,key:enter,wait:20"},
    };
    const struct Step {
        const char *name, *script;
        bool holds;
    } steps[] = {
        {"facing-an-object", road, false},
        {"taken", "key:g", true},
        {"put-down-ahead", "click:50:95", false},
        {"taken-again", "key:g", true},
        {"no-eat-or-drink", "key:u", true},
        {"put-down-here", "click:170:124", false},
        {"the-sky-puts-nothing-down", "click:112:50", false},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        std::string script = f.start;
        for (const Step &st : steps) script += std::string(",") + st.script + ",mark:" + st.name;
        std::vector<std::string> extra = {"--width", "320", "--height", "200"};
        if (!f.data.empty()) extra.insert(extra.end(), {"--boot-probe-frames", std::to_string(kIntroFrames)});
        const ProgramRun r = play(script, extra, f.data);
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), std::size(steps)) << r.all();
        for (size_t i = 0; i < std::size(steps); ++i) {
            const gktest::ProbeMark &m = r.marks[i];
            SCOPED_TRACE(steps[i].name);
            EXPECT_EQ(m.field("startupActive"), "0") << m.receipt;
            EXPECT_EQ(m.field("party"), "9,6,2");
            EXPECT_EQ(m.field("tk2LeaderHand") != "-1", steps[i].holds) << m.field("tk2LeaderHand");
            ASSERT_TRUE(m.has_frame);
            char name[96];
            std::snprintf(name, sizeof name, "e2e/tk2/%s-floor-%02zu-%s", f.name, i, steps[i].name);
            EXPECT_TRUE(gktest::matches_golden(name, m.frame));
        }
        // The object put down ahead is the one taken from there.
        EXPECT_EQ(std::stoi(r.marks[1].field("tk2LeaderHand")) & 0x3FFF,
                  std::stoi(r.marks[3].field("tk2LeaderHand")) & 0x3FFF);
    }
}

// Below ground a click takes what it is drawn on: down the stairs and east
// along map 1's row 5 to (21, 5), facing north, the container on the
// square ahead (21, 4) lies on the floor where each form draws its dungeon
// view. A click on its picture takes it into the leader's hand, which the
// pointer's corner then shows, and a click on the far left of the floor
// lays it down on another cell of that square, where it is drawn again.
TEST_F(Tk2Play, BelowGroundAClickTakesTheObjectItIsDrawnOnAndAnotherPutsItDown) {
    const char *const road = "up,up,tr,up,up,up,up,up,up,tr,up,up,tl,up,up,up,up,up,up,up,up,up,up,tl,wait:2";
    const struct Form {
        const char *name;
        std::string data, start;
    } forms[] = {
        {"dos", "", "click:tk2-new-game,wait:20"},
        {"fmtowns", dir_->file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"), "click:tk2-new-game,wait:5,space,wait:2"},
        {"amiga", dir_->file("ed/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip"), "wait:200,key:enter,wait:20"},
    };
    const struct Step {
        const char *name, *script;
        bool holds;
    } steps[] = {
        {"facing-the-container", road, false},
        {"taken-by-a-click-on-it", "click:115:94", true},
        {"put-down-by-a-click-on-the-floor", "click:50:95", false},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        std::string script = f.start;
        for (const Step &st : steps) script += std::string(",") + st.script + ",mark:" + st.name;
        std::vector<std::string> extra = {"--width", "320", "--height", "200"};
        if (!f.data.empty()) extra.insert(extra.end(), {"--boot-probe-frames", std::to_string(kIntroFrames)});
        const ProgramRun r = play(script, extra, f.data);
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), std::size(steps)) << r.all();
        for (size_t i = 0; i < std::size(steps); ++i) {
            const gktest::ProbeMark &m = r.marks[i];
            SCOPED_TRACE(steps[i].name);
            EXPECT_EQ(m.field("startupActive"), "0") << m.receipt;
            EXPECT_EQ(m.field("map"), "1");
            EXPECT_EQ(m.field("party"), "21,5,0");
            EXPECT_EQ(m.field("tk2PassMisses"), "0") << m.receipt;
            EXPECT_EQ(m.field("tk2LeaderHand") != "-1", steps[i].holds) << m.field("tk2LeaderHand");
            ASSERT_TRUE(m.has_frame);
            char name[96];
            std::snprintf(name, sizeof name, "e2e/tk2/%s-below-click-%02zu-%s", f.name, i, steps[i].name);
            EXPECT_TRUE(gktest::matches_golden(name, m.frame));
        }
        // The container in hand is the one that lay ahead (database 9).
        EXPECT_EQ(std::stoi(r.marks[1].field("tk2LeaderHand")) >> 10 & 15, 9);
        // Each step changes the picture: the container leaves the floor for
        // the pointer's corner, then lies on the floor again elsewhere.
        EXPECT_NE(r.marks[0].frame.pixels, r.marks[1].frame.pixels);
        EXPECT_NE(r.marks[1].frame.pixels, r.marks[2].frame.pixels);
        EXPECT_NE(r.marks[0].frame.pixels, r.marks[2].frame.pixels);
    }
}

// The Macintosh form's new game waits in the start area after its movie:
// a press above the dungeon view recruits nobody; one on the view chooses
// the champion of the mirror before the party, whose game then runs, and
// the party walks out of the start area. The one champion's game, once
// running, draws its view at every step. `W` steps as on the other forms,
// and so does the edition's own keypad 5; its keypad 7, 8 and 9 press the
// wall of the view's left, middle and right third, which holds no button
// here. Its backtick freezes the game: the clock stands and a step key
// moves nobody, until the backtick thaws it and the party walks on. `Esc`
// asks before the launcher, whose yes leaves the game.
TEST_F(Tk2Play, TheMacintoshPartyLeavesTheStartAreaByAClickOnTheView) {
    const struct Step {
        const char *name, *script;
        const char *active, *champions, *party;
        bool golden;
    } steps[] = {
        {"start-area", "wait:300,key:enter,wait:20", "1", "-1", "-1,-1,-1", false},
        {"above-the-view", "click:112:20,wait:2", "1", "-1", "-1,-1,-1", false},
        {"recruited", "click:112:100,wait:2", "0", "1", "5,5,0", true},
        {"out-of-the-start-area", "up", "0", "1", "5,4,0", true},
        {"w-steps", "key:w", "0", "1", "5,3,0", false},
        {"keypad-5-steps", "key:kp-5", "0", "1", "5,2,0", false},
        {"keypad-7-to-9-press-the-walls", "key:kp-7,key:kp-8,key:kp-9", "0", "1", "5,2,0", false},
        {"backtick-freezes", "key:backtick,wait:2", "0", "1", "5,2,0", false},
        {"frozen-it-stands", "up,wait:20", "0", "1", "5,2,0", false},
        {"backtick-thaws", "key:backtick", "0", "1", "5,2,0", false},
        {"it-walks-again", "up", "0", "1", "5,1,0", false},
        {"esc-asks", "esc,wait:5", "0", "1", "5,1,0", false},
    };
    std::string script;
    for (const Step &st : steps) script += (script.empty() ? "" : ",") + std::string(st.script) + ",mark:" + st.name;
    const ProgramRun r = play(script + ",enter,wait:2,up,mark:after-enter",
                              {"--width", "320", "--height", "200", "--boot-probe-frames", std::to_string(kIntroFrames),
                               "--debug"},
                              dir_->file("ed/mac/Tarkaneth-II-Wendmoore_Mac_EN.zip"));
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), std::size(steps)) << "Enter leaves the game: no mark after it\n" << r.all();
    // Esc asks as on the other forms, and the question's yes is the way
    // back to the launcher.
    for (const char *third : {"left", "center", "right"})
        EXPECT_NE(r.marks[6].output.find(std::string("input=wall-") + third +
                                         " result=0 last-ui-action=\"TK2 MAC\" "
                                         "last-ui-outcome=\"WALL BUTTON UNAVAILABLE\""),
                  std::string::npos)
            << third << "\n" << r.marks[6].output;
    EXPECT_NE(r.marks[7].output.find("input=freeze-toggle result=1 last-ui-action=\"TK2 MAC\" "
                                     "last-ui-outcome=\"FROZEN\""),
              std::string::npos)
        << r.marks[7].output;
    EXPECT_NE(r.marks[8].output.find("input=forward result=0 "), std::string::npos) << r.marks[8].output;
    EXPECT_EQ(r.marks[8].field("runtimeTick"), r.marks[7].field("runtimeTick"));
    EXPECT_NE(r.marks[9].output.find("input=freeze-toggle result=1 last-ui-action=\"TK2 MAC\" "
                                     "last-ui-outcome=\"ACTIVE\""),
              std::string::npos)
        << r.marks[9].output;
    EXPECT_GT(std::stoi(r.marks[10].field("runtimeTick")), std::stoi(r.marks[9].field("runtimeTick")));
    EXPECT_NE(r.marks[11].output.find("input=back result=1 last-ui-action=\"RETURN\" last-ui-outcome=\"UNSAVED\""),
              std::string::npos)
        << r.marks[11].output;
    const std::string after = r.all().substr(r.all().find("MARK esc-asks"));
    EXPECT_NE(after.find("input=accept result=2 last-ui-action=\"RETURN\" last-ui-outcome=\"BACK TO LAUNCHER\""),
              std::string::npos)
        << after;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const gktest::ProbeMark &m = r.marks[i];
        SCOPED_TRACE(steps[i].name);
        EXPECT_EQ(m.field("startupActive"), steps[i].active) << m.receipt;
        EXPECT_EQ(m.field("champions"), steps[i].champions);
        EXPECT_EQ(m.field("party"), steps[i].party);
        if (!steps[i].golden) continue;
        EXPECT_EQ(m.field("tk2FramePresented"), "1");
        ASSERT_TRUE(m.has_frame);
        char name[96];
        std::snprintf(name, sizeof name, "e2e/tk2/mac-start-area-%02zu-%s", i, steps[i].name);
        EXPECT_TRUE(gktest::matches_golden(name, m.frame));
    }
}

// `Space` recruits the champion of the mirror before the party, and out of
// the Macintosh start area the party takes and stows things like
// the other forms': by the road north and east along row 3 and down column
// 9, `G` takes the object ahead (9, 7) into the leader's hand, drawn there,
// `P` lays it on the party's own square and `G` takes it back from there.
// `I` opens the leader's sheet over the view; the confirm key lays the
// object in the empty slot 0 (the hand drawn empty) and takes it again, and
// a step down lays it in slot 1, whence the confirm takes it once more.
TEST_F(Tk2Play, TheMacintoshPartyTakesAnObjectAndMovesItBetweenSlots) {
    const struct Step {
        const char *name, *script, *party;
        bool holds;
    } steps[] = {
        {"recruited", "wait:300,key:enter,wait:20,space,wait:2", "5,5,0", false},
        {"facing-an-object", "up,up,tr,up,up,up,up,tr,up,up,up", "9,6,2", false},
        {"taken", "key:g", "9,6,2", true},
        {"put-down-here", "key:p", "9,6,2", false},
        {"taken-back", "key:g", "9,6,2", true},
        {"sheet-open", "key:i", "9,6,2", true},
        {"put-in-slot-0", "key:enter", "9,6,2", false},
        {"slot-0-taken", "key:enter", "9,6,2", true},
        {"put-in-slot-1", "down,key:enter", "9,6,2", false},
        {"slot-1-taken", "key:enter", "9,6,2", true},
    };
    std::string script;
    for (const Step &st : steps) script += (script.empty() ? "" : ",") + std::string(st.script) + ",mark:" + st.name;
    const ProgramRun r = play(script,
                              {"--width", "320", "--height", "200", "--boot-probe-frames", std::to_string(kIntroFrames)},
                              dir_->file("ed/mac/Tarkaneth-II-Wendmoore_Mac_EN.zip"));
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), std::size(steps)) << r.all();
    for (size_t i = 0; i < std::size(steps); ++i) {
        const gktest::ProbeMark &m = r.marks[i];
        SCOPED_TRACE(steps[i].name);
        EXPECT_EQ(m.field("startupActive"), "0") << m.receipt;
        EXPECT_EQ(m.field("party"), steps[i].party);
        EXPECT_EQ(m.field("tk2LeaderHand") != "-1", steps[i].holds) << m.field("tk2LeaderHand");
        ASSERT_TRUE(m.has_frame);
        char name[96];
        std::snprintf(name, sizeof name, "e2e/tk2/mac-hand-%02zu-%s", i, steps[i].name);
        EXPECT_TRUE(gktest::matches_golden(name, m.frame));
    }
    // The object taken back is the one put down; the link names the cell
    // the object lies on above its record's index.
    EXPECT_EQ(std::stoi(r.marks[2].field("tk2LeaderHand")) & 0x3FFF,
              std::stoi(r.marks[4].field("tk2LeaderHand")) & 0x3FFF);
    EXPECT_NE(r.marks[1].frame.pixels, r.marks[2].frame.pixels);
    // The sheet covers the view while it is open.
    EXPECT_NE(r.marks[4].frame.pixels, r.marks[5].frame.pixels);
}

// The FM Towns and Macintosh forms' new games stand in the start area
// until a champion is chosen: the start area is drawn from the edition's
// own pictures in the running game's palette (open country here, sky and
// ground), not left black, and the choice then starts the game.
TEST_F(Tk2Play, TheStartAreaIsDrawnBeforeTheFirstRecruit) {
    const struct Form {
        const char *name;
        std::string data, start, choose;
    } forms[] = {
        {"fmtowns", dir_->file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"), "click:tk2-new-game,wait:5",
         "space,wait:2"},
        {"mac", dir_->file("ed/mac/Tarkaneth-II-Wendmoore_Mac_EN.zip"), "wait:300,key:enter,wait:20",
         "click:112:100,wait:2"},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        const ProgramRun r = play(f.start + ",mark:start-area," + f.choose + ",mark:chosen",
                                  {"--width", "320", "--height", "200", "--boot-probe-frames",
                                   std::to_string(kIntroFrames)},
                                  f.data);
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), 2u) << r.all();
        const gktest::ProbeMark &m = r.marks[0];
        EXPECT_EQ(m.field("startupActive"), "1") << m.receipt;
        EXPECT_EQ(m.field("champions"), "-1");
        ASSERT_TRUE(m.has_frame);
        // Sky above and ground below, each of several colours.
        std::set<uint32_t> sky, ground;
        for (int y = 0; y < 136; ++y)
            for (int x = 0; x < 224; ++x) {
                const uint8_t *px = &m.frame.pixels[((size_t)y * (size_t)m.frame.width + (size_t)x) * 4];
                (y < 68 ? sky : ground).insert((uint32_t)px[0] << 16 | (uint32_t)px[1] << 8 | px[2]);
            }
        EXPECT_GT(sky.size(), 2u);
        EXPECT_GT(ground.size(), 2u);
        EXPECT_TRUE(gktest::matches_golden(std::string("e2e/tk2/") + f.name + "-start-area", m.frame));
        EXPECT_EQ(r.marks[1].field("startupActive"), "0") << r.marks[1].receipt;
        EXPECT_EQ(r.marks[1].field("champions"), "1");
    }
}

// On the FM Towns form `I` opens the leader's character sheet over the
// dungeon view; the confirm key takes the sword out of slot 0 into the
// hand, a step down puts it into slot 1, whence the confirm takes it again,
// and `I` shuts the sheet.
TEST_F(Tk2Play, TheFmTownsSheetMovesAnObjectBetweenSlots) {
    const struct Step {
        const char *name, *script;
        bool holds;
    } steps[] = {
        {"open", "key:i", false},
        {"slot-0-taken", "key:enter", true},
        {"put-in-slot-1", "down,key:enter", false},
        {"slot-1-taken", "key:enter", true},
        {"shut", "key:i", true},
    };
    std::string script = "click:tk2-new-game,wait:5,space,wait:2";
    for (const Step &st : steps) script += std::string(",") + st.script + ",mark:" + st.name;
    const ProgramRun r = play(script,
                              {"--width", "320", "--height", "200", "--boot-probe-frames", std::to_string(kIntroFrames)},
                              dir_->file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"));
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), std::size(steps)) << r.all();
    for (size_t i = 0; i < std::size(steps); ++i) {
        const gktest::ProbeMark &m = r.marks[i];
        SCOPED_TRACE(steps[i].name);
        EXPECT_EQ(m.field("startupActive"), "0") << m.receipt;
        EXPECT_EQ(m.field("party"), "5,5,0");
        EXPECT_EQ(m.field("tk2LeaderHand") != "-1", steps[i].holds) << m.field("tk2LeaderHand");
        ASSERT_TRUE(m.has_frame);
        char name[96];
        std::snprintf(name, sizeof name, "e2e/tk2/fmtowns-sheet-%02zu-%s", i, steps[i].name);
        EXPECT_TRUE(gktest::matches_golden(name, m.frame));
    }
    // The sheet covers the view while it is open, and only then.
    EXPECT_NE(r.marks[0].frame.pixels, r.marks[4].frame.pixels);
}

// The FM Towns disc with the PC English graphics as its text companion
// (`--tk2-english-companion`, here the DOS folder's graphics file): the
// game starts and its status line reads the hall's plaque in English; a
// companion that is not the PC English graphics (the FM Towns disc's own
// archive) is refused and the start fails with an error.
TEST_F(Tk2Play, TheFmTownsDiscTakesOnlyThePcEnglishGraphicsAsItsTextCompanion) {
    const std::string disc = dir_->file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip");
    const ProgramRun taken =
        play("click:tk2-new-game,wait:5,space,wait:2,up,tl,key:return,wait:2",
             {"--width", "320", "--height", "200", "--boot-probe-frames", std::to_string(kIntroFrames), "--debug",
              "--tk2-english-companion", dir_->file("ed/dos/data/graphics.dat")},
             disc);
    ASSERT_EQ(taken.run.exit_code, 0) << taken.all();
    EXPECT_EQ(taken.field("startupActive"), "0") << taken.all();
    EXPECT_NE(taken.run.err.find("input=accept result=1 last-ui-action=\"TEXT PLAQUE\" "
                                 "last-ui-outcome=\"THE HALL OF MIRRORS\""),
              std::string::npos)
        << taken.all();
    const ProgramRun refused = play("click:tk2-new-game,wait:5",
                                    {"--width", "320", "--height", "200", "--boot-probe-frames",
                                     std::to_string(kIntroFrames), "--tk2-english-companion", disc},
                                    disc);
    EXPECT_NE(refused.run.exit_code, 0) << refused.all();
    EXPECT_NE(refused.run.err.find("glimmerak: tk2 boot rejected: UNVERIFIED_ASSETS\n"), std::string::npos)
        << refused.all();
    EXPECT_TRUE(refused.fields.empty()) << refused.all();
}

// Champions join in the running game at the mirrors of the west wall, as
// they do at the start area's: west along row 5 and south down column 1,
// `Space` facing the mirror of (0, 9) adds its champion and a second
// press adds no one; a step south, `Space` at the mirror of (0, 10) adds
// the third, whose sword lay before it and is no longer on the floor.
// The DOS form's party starts with its first champion, the FM Towns
// form's with the one chosen at the start area's mirror. With three
// champions `Tab` finds a next acting champion at every press.
TEST_F(Tk2Play, ChampionsJoinAtTheMirrorsOfTheRunningGame) {
    const struct Form {
        const char *name;
        std::string data, start;
    } forms[] = {
        {"dos", "", "click:tk2-new-game,wait:20"},
        {"fmtowns", dir_->file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"), "click:tk2-new-game,wait:5,space,wait:2"},
    };
    const struct Step {
        const char *name, *script, *party, *champions;
        bool golden;
    } steps[] = {
        {"before-the-first-mirror", "tl,up,up,up,up,tl,up,up,up,up,tr", "1,9,3", "1", false},
        {"first-mirror", "space", "1,9,3", "2", true},
        {"first-mirror-again", "space", "1,9,3", "2", false},
        {"second-mirror", "tl,up,tr,space", "1,10,3", "3", true},
        {"tab-three-times", "key:tab,key:tab,key:tab", "1,10,3", "3", false},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        std::string script = f.start;
        for (const Step &st : steps) script += std::string(",") + st.script + ",mark:" + st.name;
        std::vector<std::string> extra = {"--width", "320", "--height", "200", "--debug"};
        if (!f.data.empty()) extra.insert(extra.end(), {"--boot-probe-frames", std::to_string(kIntroFrames)});
        const ProgramRun r = play(script, extra, f.data);
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), std::size(steps)) << r.all();
        const std::string &tabs = r.marks.back().output;
        size_t found = 0;
        for (size_t at = tabs.find("input=cycle-champion result=1 "); at != std::string::npos;
             at = tabs.find("input=cycle-champion result=1 ", at + 1))
            ++found;
        EXPECT_EQ(found, 3u) << tabs;
        for (size_t i = 0; i < std::size(steps); ++i) {
            const gktest::ProbeMark &m = r.marks[i];
            SCOPED_TRACE(steps[i].name);
            EXPECT_EQ(m.field("startupActive"), "0") << m.receipt;
            EXPECT_EQ(m.field("party"), steps[i].party);
            EXPECT_EQ(m.field("champions"), steps[i].champions);
            if (!steps[i].golden) continue;
            ASSERT_TRUE(m.has_frame);
            char name[96];
            std::snprintf(name, sizeof name, "e2e/tk2/%s-mirrors-%02zu-%s", f.name, i, steps[i].name);
            EXPECT_TRUE(gktest::matches_golden(name, m.frame));
        }
    }
}

// The outdoor start at a new game's first minute, on the DOS, FM Towns
// and Amiga forms: open country lit, sky above and ground below, every
// form from its own pictures (the 16-colour forms through their own plane
// colours, which no darkness folds into one). The party is the one it is
// below ground: its panel, hands and arrows stand where they stand there.
// Turned about on the start square the party faces the entrance map's
// creatures coming up from the south, and turned east the entrance door
// (8, 5) three squares ahead, past the mirror's square, which open country
// draws no wall for: both stand over sky and ground from the form's own
// pictures. How many of the creatures are in view is where each form's
// creatures have walked to by then, each drawn where it stands at that
// frame, also one that stands on an item (turned about, all three of the
// group; turned east, one that has come round into the view).
TEST_F(Tk2Play, TheOutdoorStartIsLitOnEveryForm) {
    struct Look {
        int creatures, door_panels;
    };
    const struct Form {
        const char *name;
        std::string data, start;
        Look looks[3];  // north at the start, turned about, turned east
    } forms[] = {
        {"dos", "", "click:tk2-new-game,wait:20", {{0, 0}, {3, 0}, {1, 1}}},
        {"fmtowns",
         dir_->file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"),
         "click:tk2-new-game,wait:5,space,wait:2",
         {{0, 0}, {3, 0}, {1, 1}}},
        {"amiga",
         dir_->file("ed/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip"),
         "wait:200,key:enter,wait:20",
         {{0, 0}, {3, 0}, {1, 1}}},
    };
    const struct Mark {
        const char *name, *script, *party, *golden;
    } marks[3] = {
        {"outdoor-start", "", "5,5,0", ""},
        {"facing-the-creatures", "tr,tr,", "5,5,2", "-facing-the-creatures"},
        {"facing-the-door", "tl,", "5,5,1", "-facing-the-door"},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        std::vector<std::string> extra = {"--width", "320", "--height", "200"};
        if (!f.data.empty()) extra.insert(extra.end(), {"--boot-probe-frames", std::to_string(kIntroFrames)});
        std::string script = f.start;
        for (const Mark &k : marks) script += "," + std::string(k.script) + "mark:" + k.name;
        const ProgramRun r = play(script, extra, f.data);
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), std::size(marks)) << r.all();
        for (size_t i = 0; i < std::size(marks); ++i) {
            const gktest::ProbeMark &m = r.marks[i];
            SCOPED_TRACE(marks[i].name);
            EXPECT_EQ(m.field("startupActive"), "0") << m.receipt;
            EXPECT_EQ(m.field("map"), "0");
            EXPECT_EQ(m.field("party"), marks[i].party);
            EXPECT_EQ(m.field("tk2FramePresented"), "1");
            EXPECT_EQ(m.field("tk2PassMisses"), "0") << m.receipt;
            EXPECT_EQ(m.field("tk2DrawnCreatures"), std::to_string(f.looks[i].creatures)) << m.receipt;
            EXPECT_EQ(m.field("tk2DrawnDoorPanels"), std::to_string(f.looks[i].door_panels)) << m.receipt;
            ASSERT_TRUE(m.has_frame);
            // Lit: the view's upper and lower halves are not one colour.
            std::set<uint32_t> sky, ground;
            for (int y = 0; y < 136; ++y)
                for (int x = 0; x < 224; ++x) {
                    const uint8_t *px = &m.frame.pixels[((size_t)y * (size_t)m.frame.width + (size_t)x) * 4];
                    (y < 68 ? sky : ground).insert((uint32_t)px[0] << 16 | (uint32_t)px[1] << 8 | px[2]);
                }
            EXPECT_GT(sky.size(), 2u);
            EXPECT_GT(ground.size(), 2u);
            EXPECT_TRUE(gktest::matches_golden(std::string("e2e/tk2/") + f.name + "-outdoor-start" + marks[i].golden,
                                               m.frame));
        }
    }
}

// The same script in the program's own loop at the original pacing: with
// --script-ticks its clock moves one tick interval a frame, 55 ms for title
// C's running game, and the runtime takes one tick each. The start menu's
// new-game button is clicked where the window shows it. After the same
// steps the party stands where the probe put it, ten more frames of wait
// are ten more ticks, and a turn is one.
TEST_F(Tk2Play, TheOriginalPacingTicksOncePer55Milliseconds) {
    struct Cut {
        const char *script;
        const char *party;  // x,y,facing from the runtime probe
        int tick = -1;
    } cuts[] = {
        {"wait-tk2-menu,click:tk2-new-game,wait:20,up,wait:10", "5,4,0"},
        {"wait-tk2-menu,click:tk2-new-game,wait:20,up,wait:20", "5,4,0"},
        {"wait-tk2-menu,click:tk2-new-game,wait:20,up,tr,wait:10", "5,4,1"},
    };
    for (Cut &c : cuts) {
        SCOPED_TRACE(c.script);
        gktest::TempDir out;
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "tk2", "--data-dir", dir_->file("ed/dos"), "--script-ticks", "--duration", "-1", "--script",
             c.script},
            {std::string(gktest::kTestCatalogueVariable) + "=" + dir_->file("catalogue.txt"),
             "GLIMMERAK_AUTOTEST_RUNTIME_PROBE_JSON=" + out.file("probe.json"), "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
             "HOME=" + home_.path(), "GLIMMERAK_TK2_SAVE_ROOT=" + save_root_.path(), "DISPLAY=" + display_->name(),
             "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0",
             "SDL_AUDIODRIVER=dummy", "DBUS_SESSION_BUS_ADDRESS=disabled:",
             "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"});
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        std::string json;
        ASSERT_TRUE(gktest::read_file(out.file("probe.json"), &json)) << r.err;
        // The party's fields are those of its own object, after the
        // start-up's placement record of the same names.
        const size_t party_at = json.find("\"party\": {");
        ASSERT_NE(party_at, std::string::npos) << json;
        const auto number = [&json, party_at](const std::string &key) {
            const size_t at = json.find("\"" + key + "\": ", key == "gameTick" ? 0 : party_at);
            return at == std::string::npos ? -99 : std::atoi(json.c_str() + at + key.size() + 4);
        };
        const std::string party = std::to_string(number("mapX")) + "," + std::to_string(number("mapY")) + "," +
                                  std::to_string(number("direction"));
        EXPECT_EQ(number("mapIndex"), 0) << json;
        EXPECT_EQ(party, c.party) << json;
        EXPECT_EQ(number("championCount"), 1);
        c.tick = number("gameTick");
        EXPECT_GT(c.tick, 20) << json;
    }
    EXPECT_EQ(cuts[1].tick - cuts[0].tick, 10);
    EXPECT_EQ(cuts[2].tick - cuts[0].tick, 1);
}

// Title C has no save writer in the program: F5 in the dungeon is refused
// (the traced outcome under --debug names it) and leaves the save folder,
// the home folder and the edition as they were; the game goes on where it
// stood, its clock unbroken. The golden is that frame, the refusal drawn on
// its status line under the viewport and the arrows at the bottom right,
// with no rate box.
TEST_F(Tk2Play, QuickSaveIsRefusedAndWritesNothing) {
    const std::string before_f5 = "click:tk2-new-game,wait:20,up";
    const ProgramRun plain = play(before_f5);
    ASSERT_EQ(plain.run.exit_code, 0) << plain.all();
    const std::vector<std::string> home = files_below(home_.path());
    const std::vector<std::string> edition = files_below(dir_->file("ed"));

    const ProgramRun r = play(before_f5 + ",key:f5,wait:2", {"--debug"});
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    EXPECT_EQ(r.field("party"), "5,4,0");
    EXPECT_EQ(r.field("runtimeTick"), std::to_string(script_ticks(before_f5 + ",key:f5,wait:2")));
    EXPECT_NE(r.all().find("QUICKSAVE NOT AVAILABLE"), std::string::npos) << r.all();
    ASSERT_TRUE(r.has_frame) << r.all();
    EXPECT_TRUE(gktest::matches_golden("e2e/tk2/quick-save-refused", r.frame));
    EXPECT_TRUE(files_below(save_root_.path()).empty());
    EXPECT_EQ(files_below(home_.path()), home);
    EXPECT_EQ(files_below(dir_->file("ed")), edition);
}

// A save written by the tests' builder in the original format, given with
// --save: the game runs at the square the save describes, the champions it
// holds in the party; a save the reader refuses leaves the start-up
// standing.
TEST_F(Tk2Play, ASaveResumesAtItsSquare) {
    // The save's creature records follow the AI table the edition's
    // graphics load, as the program's will.
    const std::vector<uint8_t> &graphics = gktest::tk2_edition_files().dos_graphics;
    tk2_v1_boot_graphics_free(tk2_v1_boot_graphics_load_from_buffer(graphics.data(), graphics.size()));
    gktest::Tk2ResumableSave save;
    save.health = 60;
    const std::vector<uint8_t> good = save.file();
    std::vector<uint8_t> flipped = good;
    flipped[0] ^= 0x80;
    const std::string party =
        std::to_string(save.x) + "," + std::to_string(save.y) + "," + std::to_string(save.facing);
    gktest::TempDir saves;
    ASSERT_TRUE(gktest::write_file(saves.file("WMSave03.dat"), std::string(good.begin(), good.end())));
    ASSERT_TRUE(gktest::write_file(saves.file("damaged.dat"), std::string(flipped.begin(), flipped.end())));

    const ProgramRun resumed = play("wait:2", {"--save", saves.file("WMSave03.dat"), "--boot-probe-expect-runtime",
                                        "--boot-probe-expect-party", party});
    ASSERT_EQ(resumed.run.exit_code, 0) << resumed.all();
    EXPECT_EQ(resumed.field("startupActive"), "0");
    EXPECT_EQ(resumed.field("map"), std::to_string(save.map));
    EXPECT_EQ(resumed.field("party"), party);
    EXPECT_EQ(resumed.field("champions"), std::to_string(save.champions.size()));
    EXPECT_EQ(resumed.field("tk2FrameAccepted"), "1");
    EXPECT_NE(resumed.field("tk2Session"), "0");
    ASSERT_TRUE(resumed.has_frame) << resumed.all();
    EXPECT_TRUE(gktest::matches_golden("e2e/tk2/resumed-save", resumed.frame));

    const ProgramRun damaged = play("wait:2", {"--save", saves.file("damaged.dat")});
    EXPECT_EQ(damaged.run.exit_code, 0) << damaged.all();
    EXPECT_EQ(damaged.field("startupActive"), "1") << damaged.all();
}

// The launcher's resume card continues a title C PC save wherever the
// start-up and the save browser look for one: the folder the save root
// names, "saves/tk2" inside the data folder (the DOS edition's own, beside
// its "data" folder) and beside it, the program's per-user save folder and
// the downloads' "tk2", also in a folder whose first edition is not a PC
// one. The rail's card (left of the grid) resumes it on a PC edition where
// it was left, the saved clock going on, and the step after it is taken
// from the saved square in the saved facing.
TEST_F(Tk2Play, TheResumeCardContinuesAPcSaveInEachPlace) {
    const std::vector<uint8_t> &graphics = gktest::tk2_edition_files().dos_graphics;
    tk2_v1_boot_graphics_free(tk2_v1_boot_graphics_load_from_buffer(graphics.data(), graphics.size()));
    gktest::Tk2ResumableSave save;
    save.health = 60;
    const std::vector<uint8_t> bytes = save.file();
    const struct Place {
        const char *name;
        std::string folder;  // below the home when relative
        const char *data = "ed/dos";
    } places[] = {
        {"the save root", save_root_.path()},
        {"inside the data folder", dir_->file("ed/dos/saves/tk2")},
        {"beside the data folder", dir_->file("ed/saves/tk2")},
        {"the per-user save folder", ".local/share/Glimmerak/saves/tk2"},
        {"the downloads", "Downloads/tk2"},
        // The folder of all four editions lists the FM Towns disc first:
        // the save still resumes, on the PC edition.
        {"inside the folder of every edition", dir_->file("ed/saves/tk2"), "ed"},
    };
    for (const Place &place : places) {
        SCOPED_TRACE(place.name);
        gktest::TempDir home;
        home_path_ = home.path();
        const std::string folder = place.folder[0] == '/' ? place.folder : home.file(place.folder);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(gktest::write_file(folder + "/WMSave.dat", std::string(bytes.begin(), bytes.end())));
        const gktest::RunResult r = launcher_run("wait-scan-complete,left,enter,wait:10,up,wait:5", place.data);
        std::filesystem::remove(folder + "/WMSave.dat");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.err.find("glimmerak: launch phase=game-handoff mode=menu game=tk2 platform=PC "), std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("glimmerak: tk2 resume: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("input=forward result=1 "), std::string::npos) << r.err;
        const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
        const std::string state = "glimmerak: game-state game=tk2 source=tk2-world tick=";
        const size_t at = r.err.find(state);
        ASSERT_NE(at, std::string::npos) << r.err;
        const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
        EXPECT_GT(std::stoul(line.substr(state.size())), save.tick) << line;
        EXPECT_NE(line.find(" level=" + std::to_string(save.map) + " party=" +
                            std::to_string(save.x + dx[save.facing]) + "," + std::to_string(save.y + dy[save.facing]) +
                            " dir=" + std::to_string(save.facing) + " "),
                  std::string::npos)
            << line;
    }
    home_path_.clear();
}

// A save the resume card offers but title C cannot resume (a poison timer
// on a third champion of two): the launcher comes back with "SAVE NOT
// RESUMED", the reason and the file's name, and no game starts under it.
TEST_F(Tk2Play, TheResumeCardSaysWhenItsSaveDoesNotResume) {
    const std::vector<uint8_t> &graphics = gktest::tk2_edition_files().dos_graphics;
    tk2_v1_boot_graphics_free(tk2_v1_boot_graphics_load_from_buffer(graphics.data(), graphics.size()));
    gktest::Tk2ResumableSave unreadable;
    unreadable.health = 60;
    unreadable.timers.push_back({1530, 0, 75, 2, 4, 0});
    const std::vector<uint8_t> bytes = unreadable.file();
    const std::string save = save_root_.file("WMSave.dat");
    ASSERT_TRUE(gktest::write_file(save, std::string(bytes.begin(), bytes.end())));
    const gktest::RunResult r = launcher_run("wait-scan-complete,left,enter,wait:10");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("glimmerak: resume failed: " + save +
                         " could not be loaded: NOT A READABLE SAVED GAME OF THIS DUNGEON\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("glimmerak: game-state game=tk2 source=tk2-world"), std::string::npos) << r.err;
}

// A save whose party stands below the entrance map (map 1's teleporters
// carry their own actuators, which refuse only a new game there), resumed
// through the DOS edition's intro frames: ten ticks in, the save's champion timer
// (queued on map 0) falls due, and twenty ticks later the party still
// stands on its own map and square.
TEST_F(Tk2Play, ASaveBelowGroundStaysOnItsMap) {
    const std::vector<uint8_t> &graphics = gktest::tk2_edition_files().dos_graphics;
    tk2_v1_boot_graphics_free(tk2_v1_boot_graphics_load_from_buffer(graphics.data(), graphics.size()));
    struct Case {
        int map, x, y, facing;
    };
    for (const Case &c : {Case{1, 13, 5, 1}, Case{2, 14, 10, 1}, Case{5, 5, 5, 3}}) {
        SCOPED_TRACE("map " + std::to_string(c.map));
        gktest::Tk2ResumableSave save;
        save.health = 60;
        save.map = c.map;
        save.x = c.x;
        save.y = c.y;
        save.facing = c.facing;
        ASSERT_EQ(save.timers.back().map, 0);
        const std::vector<uint8_t> file = save.file();
        gktest::TempDir saves;
        ASSERT_TRUE(gktest::write_file(saves.file("WMSave03.dat"), std::string(file.begin(), file.end())));
        const ProgramRun run = play("wait:2,mark:resumed,wait:20,mark:later", {"--save", saves.file("WMSave03.dat")});
        ASSERT_EQ(run.run.exit_code, 0) << run.all();
        ASSERT_EQ(run.marks.size(), 2u) << run.all();
        const std::string party = std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.facing);
        for (const gktest::ProbeMark &m : run.marks) {
            SCOPED_TRACE(m.name);
            EXPECT_EQ(m.field("startupActive"), "0") << m.receipt;
            EXPECT_EQ(m.field("map"), std::to_string(c.map));
            EXPECT_EQ(m.field("party"), party);
        }
        EXPECT_EQ(std::stoi(run.marks[1].field("runtimeTick")), (int)save.tick + kIntroFrames + 22);
    }
}

// The FM Towns disc's action hand in a fight, through its graphics' rects
// in a window the size of the picture (each press where the disc's screen
// draws its picture): the champion chosen at the mirror ahead takes the
// sword before it, and the entrance map's creatures walk up, one onto the
// square ahead. The command list's place, which nothing draws, answers no
// press; the hand's picture strikes the creature ahead with the hand's
// first command, and the blow lands. The blow leaves the hand cooling
// down, so a press on it at once is refused; once the cooldown is over the
// hand takes a press again, but the blow has felled the creature ahead, so
// no second blow falls. A second run gives the same
// session, frame check and traced lines at every mark.
TEST_F(Tk2Play, TheFmTownsActionHandFightsTheCreatureAhead) {
    const std::string hand = "click:52:156", command = "click:305:185";
    struct Step {
        const char *name;
        std::string script;
        int tick;                  // the runtime's tick count at the mark
        const char *hand_press;    // the step's press on the hand: its traced result, "" none
        int attacks;               // blows traced in the step, each landed
    };
    const Step steps[] = {
        {"champion-chosen", "click:tk2-new-game,wait:5,space", 0, "", 0},
        {"creatures-approach", "wait:110", 110, "", 0},
        {"no-hand-no-blow", command + std::string(",wait:2"), 112, "", 0},
        {"hand-strikes", hand + ",wait:2", 114, "result=1 ", 1},
        {"list-answers-nothing", command + std::string(",wait:5"), 119, "", 0},
        {"cooling-hand-refused", hand, 119, "result=0 ", 0},
        {"nothing-left-to-strike", "wait:10," + hand + ",wait:2," + command + ",wait:5", 136, "result=1 ", 0},
    };
    std::string script;
    for (const Step &s : steps) script += (script.empty() ? "" : ",") + s.script + ",mark:" + s.name;
    const std::vector<std::string> extra = {"--width", "320", "--height", "200", "--debug"};
    const std::string disc = dir_->file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip");
    const ProgramRun runs[2] = {play(script, extra, disc), play(script, extra, disc)};
    for (const ProgramRun &r : runs) {
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), std::size(steps)) << r.all();
    }
    // Only the game's own lines are compared between the runs: the marks'
    // screenshot paths differ.
    const auto game_lines = [](const std::string &out) {
        std::string kept;
        size_t at = 0;
        while (at < out.size()) {
            size_t end = out.find('\n', at);
            if (end == std::string::npos) end = out.size();
            const std::string line = out.substr(at, end - at);
            at = end + 1;
            if (line.rfind("glimmerak: game-", 0) == 0) kept += line + "\n";
        }
        return kept;
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step &s = steps[i];
        const gktest::ProbeMark &m = runs[0].marks[i];
        SCOPED_TRACE("step " + std::to_string(i) + " \"" + s.name + "\"");
        ASSERT_EQ(m.name, s.name);
        EXPECT_EQ(m.field("startupActive"), "0") << m.receipt;
        EXPECT_EQ(m.field("map"), "0");
        EXPECT_EQ(m.field("party"), "5,5,0");
        EXPECT_EQ(m.field("champions"), "1");
        EXPECT_EQ(m.field("tk2FrameAccepted"), "1");
        EXPECT_EQ(m.field("runtimeTick"), std::to_string(s.tick));
        if (s.hand_press[0])
            EXPECT_NE(m.output.find("input=pointer-left point=52,156 " + std::string(s.hand_press)), std::string::npos)
                << m.output;
        else
            EXPECT_EQ(m.output.find("point=52,156 "), std::string::npos) << m.output;
        EXPECT_EQ(gktest::count_of(m.output, "type=player-attack "), s.attacks) << m.output;
        if (s.attacks) {
            const std::string blow = gktest::text_after(m.output, "type=player-attack ");
            EXPECT_EQ(blow.rfind("admitted=1 creature-resolved=1 creature=4098 hit=1 miss=0 ", 0), 0u) << blow;
            EXPECT_NE(m.output.find("type=monster-damaged creature=4098 "), std::string::npos) << m.output;
        }
        const gktest::ProbeMark &again = runs[1].marks[i];
        EXPECT_NE(m.field("tk2Session"), "0");
        EXPECT_EQ(again.field("tk2Session"), m.field("tk2Session"));
        EXPECT_EQ(again.field("tk2FrameCheck"), m.field("tk2FrameCheck"));
        EXPECT_EQ(game_lines(again.output), game_lines(m.output));
    }
    // The creatures beside the party struck it before the first press.
    EXPECT_NE(runs[0].marks[2].output.find("game-health game=tk2 tick=110 target=champion index=0 hp=430->"),
              std::string::npos)
        << runs[0].marks[2].output;
    // The creature struck is the one that walked onto the square ahead.
    EXPECT_NE(runs[0].marks[2].output.find("type=monster-moved creature=4098 type-id=2 from=0,6,4 to=0,5,4 "),
              std::string::npos)
        << runs[0].marks[2].output;
}


// The start menu with saved games offered: its cursor starts on the new
// game (the top button), so `Enter` at once starts one at the start square
// rather than resuming the last session; one row down (the resume button
// below it) and `Enter` resumes the last session at its own square.
TEST_F(Tk2Play, EnterAtTheStartMenuTakesTheRowUnderTheCursor) {
    const std::vector<uint8_t> &graphics = gktest::tk2_edition_files().dos_graphics;
    tk2_v1_boot_graphics_free(tk2_v1_boot_graphics_load_from_buffer(graphics.data(), graphics.size()));
    gktest::Tk2ResumableSave save;
    save.health = 60;
    const std::vector<uint8_t> bytes = save.file();
    ASSERT_TRUE(gktest::write_file(save_root_.path() + "/WMSave.dat", std::string(bytes.begin(), bytes.end())));
    const std::string saved_party =
        std::to_string(save.x) + "," + std::to_string(save.y) + "," + std::to_string(save.facing);
    ASSERT_NE(saved_party, "5,5,0") << "the save must stand elsewhere than a new game";
    const struct Case {
        const char *name, *script, *map;
        std::string party;
    } cases[] = {
        {"enter at once", "key:return,wait:20", "0", "5,5,0"},
        {"down and enter", "key:down,key:return,wait:20", nullptr, saved_party},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun r = play(std::string(c.script) + ",mark:started");
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), 1u) << r.all();
        const gktest::ProbeMark &m = r.marks[0];
        EXPECT_EQ(m.field("startupActive"), "0") << m.receipt;
        EXPECT_EQ(m.field("map"), c.map ? std::string(c.map) : std::to_string(save.map));
        EXPECT_EQ(m.field("party"), c.party);
    }
}

// The start menu shows where the cursor stands: with the last session and
// save slot 3 in the save folder its rows are those two and the new game,
// and the cursor starts on the new game, the top button, which is ringed.
// The down arrow moves it the way it points, to the resume button below:
// the last session (the resume button alone), then slot 3 (the resume
// button ringed, the slot's number beside it), then the credits box below
// it, where down leaves it, and up goes back the same way. Each of those
// frames is a golden, and they all differ. In this run, started with
// --game, `Esc` asks before the way back over the menu, and `Esc` again
// puts the menu back as it was.
TEST_F(Tk2Play, TheStartMenuShowsTheRowUnderTheCursor) {
    const std::vector<uint8_t> &graphics = gktest::tk2_edition_files().dos_graphics;
    tk2_v1_boot_graphics_free(tk2_v1_boot_graphics_load_from_buffer(graphics.data(), graphics.size()));
    gktest::Tk2ResumableSave save;
    const std::vector<uint8_t> bytes = save.file();
    for (const char *name : {"/WMSave.dat", "/WMSave03.dat"})
        ASSERT_TRUE(gktest::write_file(save_root_.path() + name, std::string(bytes.begin(), bytes.end())));
    const char *const rows[] = {"new-game",     "last-session", "slot-3",   "credits-box",
                                "box-stays",    "up-to-slot-3", "esc-asks", "the-menu-again"};
    const ProgramRun r = play("mark:new-game,key:down,mark:last-session,key:down,mark:slot-3,key:down,"
                              "mark:credits-box,key:down,mark:box-stays,key:up,mark:up-to-slot-3,esc,wait:2,"
                              "mark:esc-asks,esc,wait:2,mark:the-menu-again");
    ASSERT_EQ(r.run.exit_code, 0) << r.all();
    ASSERT_EQ(r.marks.size(), std::size(rows)) << r.all();
    for (size_t i = 0; i < std::size(rows); ++i) {
        const gktest::ProbeMark &m = r.marks[i];
        SCOPED_TRACE(rows[i]);
        EXPECT_EQ(m.name, rows[i]);
        EXPECT_EQ(m.field("startupActive"), "1") << m.receipt;
        ASSERT_TRUE(m.has_frame) << r.all();
        if (i < 4) {
            EXPECT_TRUE(gktest::matches_golden(std::string("e2e/tk2/start-menu-cursor-") + rows[i], m.frame));
        }
        for (size_t k = 0; k < i && i < 4; ++k) EXPECT_NE(r.marks[k].frame.pixels, m.frame.pixels) << rows[k];
    }
    EXPECT_EQ(r.marks[4].frame.pixels, r.marks[3].frame.pixels);
    EXPECT_EQ(r.marks[5].frame.pixels, r.marks[2].frame.pixels);
    EXPECT_TRUE(gktest::matches_golden("e2e/tk2/start-menu-esc-asks", r.marks[6].frame));
    EXPECT_EQ(r.marks[7].frame.pixels, r.marks[5].frame.pixels) << "the key that answers moves no cursor";
}

// The program's own loop of a run started with --game on the DOS folder.
gktest::RunResult run_loop(const std::string &data, const std::string &catalogue, const std::string &home,
                           const std::string &save_root, const std::string &display, const std::string &script) {
    return gktest::run_testbuild(
        {"--game", "tk2", "--data-dir", data, "--script-ticks", "--duration", "-1", "--debug", "--script", script},
        {std::string(gktest::kTestCatalogueVariable) + "=" + catalogue, "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
         "HOME=" + home, "GLIMMERAK_TK2_SAVE_ROOT=" + save_root, "DISPLAY=" + display, "SDL_VIDEODRIVER=x11",
         "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0", "SDL_AUDIODRIVER=dummy",
         "DBUS_SESSION_BUS_ADDRESS=disabled:", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"});
}

// In the running game a letter with Ctrl means nothing to title C: `Ctrl`+`S`
// (another title's save-disk key) is no step back and turns nobody round, nor
// are `Ctrl` with a step or turn letter a step or turn; the plain step after
// them is the only movement the game is asked for.
TEST_F(Tk2Play, CtrlWithALetterDoesNothingInTheGame) {
    const gktest::RunResult r =
        run_loop(dir_->file("ed/dos"), dir_->file("catalogue.txt"), home_.path(), save_root_.path(), display_->name(),
                 "wait-tk2-menu,click:tk2-new-game,wait:20,key:ctrl+s,wait:3,key:ctrl+w,wait:3,key:ctrl+a,wait:3,"
                 "key:ctrl+q,wait:3,key:ctrl+e,wait:3,up,wait:3");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const char *moved : {"input=backward", "input=strafe-", "input=turn-", "input=save"})
        EXPECT_EQ(r.err.find(moved), std::string::npos) << moved << "\n" << r.err;
    const size_t forward = r.err.find("input=forward result=1");
    ASSERT_NE(forward, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("input=forward", forward + 1), std::string::npos) << "one step only\n" << r.err;
}

// The party turns and then strikes the creature now ahead with the action
// hand of its swordsman, pressed on the hand's picture where the panel
// still shows it: the champions' cells turn with the party, so the hand
// stays at its place. On the DOS and Amiga forms the party first takes
// the champion of the mirror east of the start (its sword in hand), facing
// east, and then turns round to the creature that came up west of it; on
// the FM Towns disc image the champion chosen at the start turns west to
// that creature. No blow falls before the turn;
// after it the first press lands a blow on the creature ahead. A blow of a
// new swordsman can fell that creature, so the second press may find none
// ahead, but no press misses. Two runs give the same world every tick.
TEST_F(Tk2Play, ThePartyStrikesTheCreatureAheadAfterTurning) {
    const struct Form {
        const char *name;
        std::string data, start, turns;
        const char *point;      // the swordsman's hand on the screen
        const char *turned_to;  // the party's square and facing once turned
        int creature;           // the creature struck
    } forms[] = {
        {"dos", "", "click:tk2-new-game,wait:20", "tr,act,wait:2,tr,tr,wait:20", "12,156", "5,5,3", 4096},
        {"fmtowns", dir_->file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"), "click:tk2-new-game,wait:5,space",
         "tl,wait:70", "52,156", "5,5,3", 4096},
        {"amiga", dir_->file("ed/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip"), "wait:200,key:enter,wait:20",
         "tr,act,wait:2,tr,tr,wait:20", "12,156", "5,5,3", 4096},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        std::vector<std::string> extra = {"--width", "320", "--height", "200", "--debug"};
        if (!f.data.empty()) extra.insert(extra.end(), {"--boot-probe-frames", std::to_string(kIntroFrames)});
        std::string press = std::string("click:") + f.point;
        press[press.find(',')] = ':';
        const std::string script =
            f.start + ",mark:started," + f.turns + ",mark:turned," + press + ",wait:12," + press + ",wait:12,mark:struck";
        const ProgramRun runs[2] = {play(script, extra, f.data), play(script, extra, f.data)};
        for (const ProgramRun &r : runs) {
            ASSERT_EQ(r.run.exit_code, 0) << r.all();
            ASSERT_EQ(r.marks.size(), 3u) << r.all();
        }
        const gktest::ProbeMark &started = runs[0].marks[0], &turned = runs[0].marks[1], &struck = runs[0].marks[2];
        EXPECT_EQ(started.field("startupActive"), "0") << started.receipt;
        EXPECT_EQ(started.field("party"), "5,5,0");
        EXPECT_EQ(turned.field("party"), f.turned_to);
        EXPECT_EQ(struck.field("party"), f.turned_to);
        EXPECT_EQ(turned.output.find("type=player-attack"), std::string::npos) << turned.output;
        EXPECT_EQ(gktest::count_of(struck.output, "input=pointer-left point=" + std::string(f.point) + " result=1 "), 2)
            << struck.output;
        const std::string creature = "creature=" + std::to_string(f.creature) + " ";
        const std::string blow = "type=player-attack admitted=1 creature-resolved=1 " + creature + "hit=1 miss=0 ";
        const int blows = gktest::count_of(struck.output, "type=player-attack ");
        EXPECT_GE(blows, 1) << struck.output;
        EXPECT_EQ(gktest::count_of(struck.output, blow), blows) << struck.output;
        EXPECT_EQ(gktest::count_of(struck.output, "type=monster-damaged " + creature), blows) << struck.output;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(runs[1].marks[i].field("tk2Session"), runs[0].marks[i].field("tk2Session")) << i;
        const auto checks = [](const std::string &err) {
            std::string kept;
            for (size_t at = err.find("glimmerak: game-check "); at != std::string::npos;
                 at = err.find("glimmerak: game-check ", at + 1))
                kept += err.substr(at, err.find('\n', at) - at) + "\n";
            return kept;
        };
        EXPECT_FALSE(checks(runs[0].run.err).empty());
        EXPECT_EQ(checks(runs[1].run.err), checks(runs[0].run.err));
    }
}


// Spell 12 of the spell table by key on every form. Its runes are a power
// rune then ZO, BRO and ROS: the runtime takes the n-th rune from the n-th
// row, so `Shift`+`1` (LO), `Shift`+`6`, `Shift`+`5` and `Shift`+`2` enter
// it and `C` casts it. (`Shift`+`1`, `Shift`+`2` enter LO VI, the potion
// spell of row 25, which no two keys can turn into row 12's three runes.)
// The cast pays from the leader's mana, whose bar in the side panel
// shortens, and the status line says the spell was cast.
TEST_F(Tk2Play, SpellTwelveIsCastByItsFourRuneKeysOnEveryForm) {
    const struct Form {
        const char *name;
        std::string data, start;
    } forms[] = {
        {"dos", "", "click:tk2-new-game,wait:20"},
        {"fmtowns", dir_->file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"), "click:tk2-new-game,wait:5,space,wait:2"},
        {"amiga", dir_->file("ed/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip"), "wait:200,key:enter,wait:20"},
        {"mac", dir_->file("ed/mac/Tarkaneth-II-Wendmoore_Mac_EN.zip"), "wait:300,key:enter,wait:20,click:112:100,wait:2"},
    };
    const char *const marks[] = {"four-runes", "cast"};
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        const std::string script =
            f.start + ",key:shift+1,key:shift+6,key:shift+5,key:shift+2,mark:four-runes,key:c,wait:4,mark:cast";
        std::vector<std::string> extra = {"--debug"};
        if (!f.data.empty())
            extra.insert(extra.end(),
                         {"--width", "320", "--height", "200", "--boot-probe-frames", std::to_string(kIntroFrames)});
        const ProgramRun r = play(script, extra, f.data);
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), 2u) << r.all();
        // Each rune key took its rune.
        EXPECT_EQ(gktest::count_of(r.marks[0].output, "input=spell-rune-"), 4) << r.marks[0].output;
        for (int key : {1, 6, 5, 2})
            EXPECT_NE(r.marks[0].output.find("input=spell-rune-" + std::to_string(key) + " result=1 "),
                      std::string::npos)
                << key << "\n"
                << r.marks[0].output;
        EXPECT_NE(r.marks[1].output.find("input=spell-cast result=1 last-ui-action=\"CAST\" "
                                         "last-ui-outcome=\"SPELL CAST\""),
                  std::string::npos)
            << r.marks[1].output;
        for (size_t i = 0; i < 2; ++i) {
            const gktest::ProbeMark &m = r.marks[i];
            SCOPED_TRACE(marks[i]);
            EXPECT_EQ(m.name, marks[i]);
            EXPECT_EQ(m.field("startupActive"), "0") << m.receipt;
            EXPECT_EQ(m.field("champions"), "1");
            EXPECT_TRUE(m.has_frame) << r.all();
            if (!m.has_frame) continue;
            char name[96];
            std::snprintf(name, sizeof name, "e2e/tk2/spell-12-%s-%02zu-%s", f.name, i, marks[i]);
            EXPECT_TRUE(gktest::matches_golden(name, m.frame));
        }
        if (r.marks[0].has_frame && r.marks[1].has_frame) {
            EXPECT_NE(r.marks[0].frame.pixels, r.marks[1].frame.pixels);
        }
    }
}


// The money box through the program on the DOS form, whose clicks reach
// its coin slots. The shared DOS tree has no box a player could take into a
// hand (its champions' hands take weapons and clothes only, and it has no
// character sheet), so this run has its own: graphics data where container
// type 0 is a money box (the slot order of its coins) and misc item type 4
// a coin worth 10, with the box's and the coin's pictures and the panel's
// rects (its area, the box, the coin slots), known to a catalogue of its
// own, and a save whose first champion holds the box, one coin in it, in
// its second hand, the leader's own hand empty. The party stands below
// ground, where the open box's panel is drawn. A click on that hand's
// picture opens the box; a click on the coin's slot takes the coin into the
// leader's hand (drawn under the side panel), and a second click puts it
// back.
TEST_F(Tk2Play, TheMoneyBoxInHandOpensAndACoinMovesOutAndBack) {
    std::vector<gktest::Tk2RectRow> rects = {{11, 1, 4011, 224, 44}, {4011, 9, 0, 88, 64},
                                             {92, 1, 4092, 228, 48}, {4092, 9, 0, 32, 24}};
    for (uint16_t i = 0; i < 10; ++i) {
        rects.push_back({(uint16_t)(221 + i), 1, (uint16_t)(4221 + i), (int16_t)(232 + 16 * (i % 5)),
                         (int16_t)(76 + 14 * (i / 5))});
        rects.push_back({(uint16_t)(4221 + i), 9, 0, 8, 8});
    }
    const std::vector<uint8_t> bytes = gktest::tk2_dos_graphics_with(
        [](gktest::Tk2GraphicsWriter &g) {
            g.add_word(21, 4, 0, 0x4000);
            g.add_word(21, 4, 2, 10);
            g.add_text(20, 0, 64, "J4");
            std::vector<uint8_t> colours(16);
            for (int i = 0; i < 16; ++i) colours[(size_t)i] = (uint8_t)(i * 3);
            // The box: a frame of colour 6 round colour 2; the coin: a
            // disc of colour 14 on the key colour 12.
            std::vector<uint8_t> box(32 * 24, 2), coin(8 * 8, 12);
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 32; ++x)
                    if (x < 2 || y < 2 || x > 29 || y > 21) box[(size_t)(32 * y + x)] = 6;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    if ((2 * x - 7) * (2 * x - 7) + (2 * y - 7) * (2 * y - 7) <= 49) coin[(size_t)(8 * y + x)] = 14;
            g.add_image4(20, 0, 16, 32, 24, box, colours);
            g.add_image4(21, 4, 24, 8, 8, coin, colours);
        },
        rects);
    const std::string graphics(bytes.begin(), bytes.end());
    const std::vector<uint8_t> &plain_bytes = gktest::tk2_edition_files().dos_graphics;
    const std::string plain(plain_bytes.begin(), plain_bytes.end());
    std::string catalogue = gktest::tk2_edition_catalogue_text() + gktest::tk2_dos_startup_catalogue_text();
    for (size_t at = catalogue.find(gktest::md5_of(plain)); at != std::string::npos;
         at = catalogue.find(gktest::md5_of(plain), at))
        catalogue.replace(at, 32, gktest::md5_of(graphics));
    gktest::TempDir own;
    std::filesystem::copy(dir_->file("ed/dos"), own.file("dos"), std::filesystem::copy_options::recursive);
    ASSERT_TRUE(gktest::write_file(own.file("dos/data/graphics.dat"), graphics));
    ASSERT_TRUE(gktest::write_file(own.file("catalogue.txt"), catalogue));

    // The save's creature records follow the AI table these graphics load.
    tk2_v1_boot_graphics_free(tk2_v1_boot_graphics_load_from_buffer(bytes.data(), bytes.size()));
    gktest::Tk2ResumableSave save;
    save.map = 1;
    save.x = 13;
    save.y = 5;
    save.facing = 2;
    save.health = 60;
    // The dungeon's pools hold as many containers and misc items as lie in
    // it: the chest of (6, 9) and the misc item of (10, 7) make way for the
    // box and its coin.
    save.dungeon.set_raw_root(0, 6, 9, 0xFFFE);
    save.dungeon.set_raw_root(0, 10, 7, 0xFFFE);
    gktest::Tk2SaveBuilder builder = save.builder();
    builder.set_root(0, 1, {9, {}, {{10, {0xFE, 0xFF, 0x04, 0x00}, {}}}});
    const std::vector<uint8_t> file = builder.file();
    ASSERT_TRUE(gktest::write_file(own.file("WMSave03.dat"), std::string(file.begin(), file.end())));

    const char *const names[] = {"resumed", "box-open", "coin-taken", "coin-back"};
    const std::string script = "wait:2,mark:resumed,click:110:155,wait:2,mark:box-open,click:240:70,wait:2,"
                               "mark:coin-taken,click:240:70,wait:2,mark:coin-back";
    gktest::TempDir shots;
    const gktest::RunResult run = gktest::run_testbuild(
        {"--game", "tk2", "--data-dir", own.file("dos"), "--boot-probe", "--boot-probe-frames",
         std::to_string(kIntroFrames), "--width", "320", "--height", "200", "--script", script, "--save",
         own.file("WMSave03.dat"), "--debug"},
        {std::string(gktest::kTestCatalogueVariable) + "=" + own.file("catalogue.txt"),
         "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots"), "HOME=" + home_.path(),
         "GLIMMERAK_TK2_SAVE_ROOT=" + save_root_.path(), "DISPLAY=" + display_->name(), "SDL_VIDEODRIVER=x11",
         "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0", "SDL_AUDIODRIVER=dummy",
         "DBUS_SESSION_BUS_ADDRESS=disabled:", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    const std::vector<gktest::ProbeMark> marks = gktest::probe_marks(run.err);
    ASSERT_EQ(marks.size(), std::size(names)) << run.err;
    for (size_t i = 0; i < marks.size(); ++i) {
        const gktest::ProbeMark &m = marks[i];
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(m.name, names[i]);
        EXPECT_EQ(m.field("startupActive"), "0") << m.receipt;
        EXPECT_EQ(m.field("map"), "1");
        EXPECT_EQ(m.field("party"), "13,5,2");
        EXPECT_EQ(m.field("tk2FrameAccepted"), "1");
        EXPECT_EQ(m.field("tk2PassMisses"), "0") << m.receipt;
        ASSERT_TRUE(m.has_frame) << run.err;
        EXPECT_TRUE(gktest::matches_golden("e2e/tk2/moneybox-" + std::to_string(i) + "-" + names[i], m.frame));
    }
    EXPECT_EQ(marks[0].field("tk2LeaderHand"), "-1");
    EXPECT_NE(marks[1].output.find("input=pointer-left point=110,155 result=1 "), std::string::npos)
        << marks[1].output;
    EXPECT_NE(marks[0].frame.pixels, marks[1].frame.pixels);
    // While the box is open its picture stands in the panel, its frame at
    // the box rect's corner and its inside below and right of it.
    const auto colour = [](const gktest::Image &f, int x, int y) {
        const size_t at = 4 * ((size_t)y * (size_t)f.width + (size_t)x);
        return f.pixels.size() >= at + 4 ? std::vector<uint8_t>(f.pixels.begin() + (long)at, f.pixels.begin() + (long)at + 4)
                                         : std::vector<uint8_t>{};
    };
    for (size_t i = 1; i < marks.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_NE(colour(marks[i].frame, 228, 48), colour(marks[0].frame, 228, 48));
        EXPECT_NE(colour(marks[i].frame, 240, 60), colour(marks[0].frame, 240, 60));
        EXPECT_NE(colour(marks[i].frame, 228, 48), colour(marks[i].frame, 240, 60));
    }
    // The coin, a record of database 10, in the leader's hand; then back.
    const std::string coin = marks[2].field("tk2LeaderHand");
    EXPECT_NE(marks[2].output.find("input=pointer-left point=240,70 result=1 "), std::string::npos)
        << marks[2].output;
    ASSERT_FALSE(coin.empty());
    EXPECT_EQ((std::stoi(coin) >> 10) & 15, 10) << coin;
    EXPECT_NE(marks[1].frame.pixels, marks[2].frame.pixels);
    EXPECT_EQ(marks[3].field("tk2LeaderHand"), "-1");
    EXPECT_NE(marks[3].output.find("input=pointer-left point=240,70 result=1 "), std::string::npos)
        << marks[3].output;
}

// A missile in flight on every form, tick by tick: the script gives each
// word no frames of its own, so that only its waits are ticks. Down the
// stairs and off them, facing east along map 1's row 5, the leader casts
// a missile spell by key (`Shift`+`1` the first power, `Shift`+`6` the
// second row's sixth rune, `C` casts). The missile leaves the party's
// square a tick later and flies a square a tick: one tick after the cast
// it is one square ahead, the next two, each frame drawing it from the
// edition's own picture, nearer and larger first.
TEST_F(Tk2Play, AMissileSpellTwoSquaresAheadInFlightOnEveryForm) {
    const struct Form {
        const char *name;
        std::string data, start;
    } forms[] = {
        {"dos", dir_->file("ed/dos"), "wait:10,click:tk2-new-game,wait:30"},
        {"fmtowns", dir_->file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"),
         "wait:10,click:tk2-new-game,wait:15,space,wait:12"},
        {"amiga", dir_->file("ed/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip"), "wait:210,key:enter,wait:30"},
    };
    std::string road;
    for (const char *step : {"up", "up", "tr", "up", "up", "up", "up", "up", "up", "tr", "up", "up", "tl", "up", "up"})
        road += std::string(",") + step + ",wait:10";
    const struct Mark {
        const char *name;
        int ticks;        // since the cast
        int projectiles;  // drawn in the frame
    } marks[] = {{"cast", 0, 0}, {"one-ahead", 1, 1}, {"two-ahead", 2, 1}};
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        const std::string script = f.start + road +
                                   ",key:shift+1,key:shift+6,key:c,mark:cast,wait:1,mark:one-ahead,wait:1,"
                                   "mark:two-ahead";
        const ProgramRun r = play(script, {"--width", "320", "--height", "200", "--boot-probe-frames", "0"}, f.data);
        ASSERT_EQ(r.run.exit_code, 0) << r.all();
        ASSERT_EQ(r.marks.size(), std::size(marks)) << r.all();
        const int cast_tick = std::stoi(r.marks[0].field("runtimeTick"));
        for (size_t i = 0; i < std::size(marks); ++i) {
            const gktest::ProbeMark &m = r.marks[i];
            SCOPED_TRACE(marks[i].name);
            EXPECT_EQ(m.field("startupActive"), "0") << m.receipt;
            EXPECT_EQ(m.field("map"), "1");
            EXPECT_EQ(m.field("party"), "13,5,1");
            EXPECT_EQ(m.field("runtimeTick"), std::to_string(cast_tick + marks[i].ticks));
            EXPECT_EQ(m.field("tk2FramePresented"), "1");
            EXPECT_EQ(m.field("tk2PassMisses"), "0") << m.receipt;
            EXPECT_EQ(m.field("tk2DrawnProjectiles"), std::to_string(marks[i].projectiles)) << m.receipt;
            ASSERT_TRUE(m.has_frame);
        }
        // The missile moved between the two frames that show it.
        EXPECT_NE(r.marks[1].frame.pixels, r.marks[2].frame.pixels);
        EXPECT_TRUE(gktest::matches_golden(std::string("e2e/tk2/") + f.name + "-missile-two-ahead", r.marks[2].frame));
    }
}

}  // namespace
