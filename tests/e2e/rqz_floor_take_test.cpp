// Title B's floor through the test build of the program, on the synthetic
// Atari ST and Amiga 3.1 editions: a saved game of two champions with empty
// hands is resumed with --save, the party walks to face what lies on the
// floor ahead, and a click on it takes it into the leader's hand (a full
// hand puts its object down there instead). The resumed Atari ST game is
// drawn in the Atari ST view, which takes an object only inside the bounds
// it drew it in. The action lines (--debug) give each click's answer and
// status, the probe what the leader's hand holds; the leader's mouth,
// clicked in the inventory, tells whether there was food to eat.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/play_probe.h"
#include "support/rqz_amiga31_edition.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_running_game.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "support/test_support.h"
#include "tk1/view/tk1_mouse_routes.h"

namespace {

// The pointer action lines, in order: "point result title/message".
std::vector<std::string> pointer_results(const std::string &err) {
    std::vector<std::string> out;
    const std::string head = "input=pointer-left point=";
    for (size_t at = err.find(head); at != std::string::npos; at = err.find(head, at + 1)) {
        const size_t eol = err.find('\n', at);
        const std::string line = err.substr(at + head.size(), eol - at - head.size());
        const size_t result = line.find(" result="), action = line.find(" last-ui-action=\""),
                     outcome = line.find("\" last-ui-outcome=\"");
        if (result == std::string::npos || action == std::string::npos ||
            outcome == std::string::npos)
            continue;
        const size_t action_end = action + 17, outcome_end = line.find('"', outcome + 19);
        out.push_back(line.substr(0, result) + " " + line.substr(result + 8, action - result - 8) +
                      " " + line.substr(action_end, outcome - action_end) + "/" +
                      line.substr(outcome + 19, outcome_end - outcome - 19));
    }
    return out;
}

// The window point (960 x 540, the picture fitted at 2.7 from x 48) of the
// view's point (x, y), the view starting at (48, 33).
std::string view_click(int x, int y) {
    const int sx = 48 + x, sy = 33 + y;
    return "click:" + std::to_string(48 + (sx * 27 + 13) / 10) + ":" +
           std::to_string((sy * 27 + 13) / 10);
}

std::string window_click(int x, int y) {
    return "click:" + std::to_string(48 + (x * 27 + 13) / 10) + ":" +
           std::to_string((y * 27 + 13) / 10);
}

// The window point of the Amiga view's point (x, y), the view starting at
// (0, 33).
std::string amiga_view_click(int x, int y) { return window_click(x, 33 + y); }

// The window click on the inventory's mouth, and its point as the action
// line gives it.
std::string mouth_click(std::string *at) {
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 320; ++x) {
            int32_t mode = 0, zone = 0;
            if (TK1_V1_MouseRoutes_CommandForScreenPointPc34Compat(3, x, y, 2, &mode, &zone) != 70)
                continue;
            *at = std::to_string(x) + "," + std::to_string(y);
            return window_click(x, y);
        }
    return "";
}

class RqzFloorTake : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_->file("edition"), &error)) << error;
        ASSERT_TRUE(
            gktest::write_file(dir_->file("catalogue.txt"), gktest::rqz_atari_catalogue_text()));
        // The Amiga 3.1 edition, and the same folder with a graphics file
        // not in the Amiga form under the Amiga edition's name: its game
        // runs and its frame stays black.
        ASSERT_TRUE(gktest::write_rqz_amiga31_edition(dir_->file("amiga")));
        ASSERT_TRUE(gktest::write_file(dir_->file("amiga.txt"), gktest::rqz_amiga31_english_catalogue_text()));
        ASSERT_TRUE(gktest::write_rqz_amiga31_edition(dir_->file("amiga-black")));
        std::string amiga_graphics;
        ASSERT_TRUE(gktest::read_file(dir_->file("amiga/GRAPHICS.DAT"), &amiga_graphics));
        const gktest::Bytes st = gktest::rqz_atari_graphics_dat();
        const std::string st_text(st.begin(), st.end());
        ASSERT_TRUE(gktest::write_file(dir_->file("amiga-black/GRAPHICS.DAT"), st_text));
        std::string black = gktest::rqz_amiga31_english_catalogue_text();
        const std::string amiga_md5 = gktest::md5_of(amiga_graphics);
        const size_t at = black.find(amiga_md5);
        ASSERT_NE(at, std::string::npos);
        black.replace(at, amiga_md5.size(), gktest::md5_of(st_text));
        ASSERT_TRUE(gktest::write_file(dir_->file("amiga-black.txt"), black));
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        torch_ = gktest::rqz_synthetic_dungeon().torch;
        ASSERT_EQ(
            0, rqz_v1_runtime_save_game_to_path(game.runtime(), dir_->file("party.gkav").c_str()));
        // The same party on (3, 2) facing south, the torch in sight: the
        // edition whose frame stays black takes no step.
        game.runtime()->party_x = 3;
        game.runtime()->party_direction = 2;
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(game.runtime(), dir_->file("facing-torch.gkav").c_str()));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    struct Run {
        gktest::RunResult r;
        std::string all;
        std::vector<std::string> results;
    };

    static Run play(const std::string &script) {
        gktest::TempDir shots;
        std::vector<std::string> args = {"--game",
                                         "rqz",
                                         "--data-dir",
                                         dir_->file("edition"),
                                         "--save",
                                         dir_->file("party.gkav"),
                                         "--boot-probe",
                                         "--boot-probe-frames",
                                         "1",
                                         "--script",
                                         "wait5," + script + ",wait3",
                                         "--debug"};
        Run run;
        run.r = gktest::run_testbuild(args,
                                      {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("catalogue.txt"),
                                       "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots")});
        run.all = run.r.out + run.r.err;
        run.results = pointer_results(run.r.err);
        return run;
    }

    static gktest::TempDir *dir_;
    static unsigned torch_;
};

gktest::TempDir *RqzFloorTake::dir_ = nullptr;
unsigned RqzFloorTake::torch_ = 0;

// Each script's clicks with their answers ("x,y result title/message").
// (3, 2) facing south looks at the torch (front right) and a weapon (front
// left) on (3, 3); (4, 3) facing south at the food (front right) on (4, 4);
// (2, 3) facing south at the chest on (2, 4). Each is drawn in the near
// cell it lies in: the right one round view point (150, 110), the left one
// round (76, 110).
TEST_F(RqzFloorTake, AClickOnAFloorObjectTakesItIntoTheHand) {
    std::string mouth_at;
    const std::string mouth = mouth_click(&mouth_at);
    ASSERT_FALSE(mouth.empty());
    const std::string torch = "up,wait3,right,wait3",
                      food = "up,wait3,up,wait3,right,wait3,up,wait3", chest = "right,wait3,up,wait3";
    const std::string inventory = window_click(50, 5) + "," + mouth;
    const std::string right = view_click(150, 110), left = view_click(76, 110);
    const std::string in_hand = std::to_string(gktest::rqz_synthetic_dungeon().chest), empty = "65535";
    // The weapon is the weapon after the torch, lying in cell 1.
    const std::string torch_in_hand = std::to_string(torch_ & 0x3FFF),
                      weapon_in_hand = std::to_string(((torch_ + 1) & 0x3FFF) | 1u << 14);
    const struct {
        const char *name;
        std::string script;
        const char *party;
        std::vector<std::string> results;
        std::string hand;  // the leader's hand after the script
    } cases[] = {
        {"the chest where it is drawn", chest + "," + right, "2,3,2", {"198,143 1 RQZ/READY"}, in_hand},
        // The hand holds the chest: it is put down on the cell clicked, drawn
        // or not.
        {"a full hand",
         chest + "," + right + ",wait3," + left,
         "2,3,2",
         {"198,143 1 RQZ/READY", "124,143 1 RQZ/READY"},
         empty},
        {"the torch where it is drawn", torch + "," + right, "3,2,2", {"198,143 1 RQZ/READY"}, torch_in_hand},
        {"the weapon where it is drawn", torch + "," + left, "3,2,2", {"124,143 1 RQZ/READY"}, weapon_in_hand},
        // Nothing lies on the party's own square; above the floor zones.
        {"an empty cell", torch + "," + view_click(60, 125), "3,2,2", {"108,158 0 RQZ/READY"}, empty},
        {"the far view", torch + "," + view_click(112, 40), "3,2,2", {"160,73 0 RQZ/READY"}, empty},
        {"the food, taken and eaten",
         food + "," + right + ",wait3," + inventory,
         "4,3,2",
         {"198,143 1 RQZ/READY", "50,5 1 INVENTORY/CHAMPION READY", mouth_at + " 1 EAT/FOOD CONSUMED"},
         empty},
        {"nothing taken, nothing eaten",
         food + "," + inventory,
         "4,3,2",
         {"50,5 1 INVENTORY/CHAMPION READY", mouth_at + " 1 MOUTH/FOOD/WATER"},
         empty},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Run run = play(c.script);
        ASSERT_EQ(run.r.exit_code, 0) << run.all;
        EXPECT_EQ(gktest::boot_probe_field(run.all, "party"), c.party) << run.all;
        EXPECT_EQ(gktest::boot_probe_field(run.all, "champions"), "2") << run.all;
        EXPECT_EQ(gktest::boot_probe_field(run.all, "rqzLeaderHand"), c.hand) << run.all;
        EXPECT_NE(gktest::boot_probe_field(run.all, "rqzAtariViewHash"), "0") << run.all;
        EXPECT_EQ(run.results, c.results) << run.r.err;
    }
}

// The Amiga form in one marked run from a saved game facing the torch on
// the floor ahead. A click answers what the view drew under it: on the
// floor of the torch's cell but off the torch it takes nothing, on the
// torch it takes it; a click on the floor of the cell ahead on the left
// puts it down there, where it is drawn and taken back from; put down on
// the party's own square, which the view does not show, it is not taken
// by a click there. The runtime's hand holds the torch with the cell it
// lay in. The pictures before the torch is taken and after it is put
// down are checked against their goldens. The same clicks on the edition
// whose frame stays black take nothing.
TEST_F(RqzFloorTake, TheAmigaViewTakesAndPutsDownWhereItDraws) {
    // The torch is drawn at view x 122-135 on the right, and at 93-106 once
    // put down on the left, both at rows 91-99.
    const std::string beside = amiga_view_click(150, 95), right = amiga_view_click(128, 95),
                      left = amiga_view_click(76, 100), drawn_left = amiga_view_click(99, 95),
                      own = amiga_view_click(60, 125);
    const std::string script = "mark:ahead," + beside + ",wait3,mark:beside," + right + ",wait3,mark:taken," + left +
                               ",wait3,mark:put-down," + drawn_left + ",wait3,mark:taken-back," + own +
                               ",wait3,mark:on-own-square," + own + ",wait3,mark:not-shown";
    // Facing south, view cells 2 and 3 are the torch's cell 0 and cell 1
    // of the square ahead, view cell 0 cell 2 of the party's own.
    const unsigned none = 65535, torch = torch_ & 0x3FFF;
    const struct {
        const char *mark;
        unsigned hand;
        const char *golden;  // or null
    } steps[] = {
        {"ahead", none, "rqz_amiga/floor-torch-ahead"},
        {"beside", none, nullptr},
        {"taken", torch, nullptr},
        {"put-down", none, "rqz_amiga/floor-torch-put-down"},
        {"taken-back", torch | 1u << 14, nullptr},
        {"on-own-square", none, nullptr},
        {"not-shown", none, nullptr},
    };
    for (const char *form : {"amiga", "amiga-black"}) {
        SCOPED_TRACE(form);
        const bool black = std::string(form) == "amiga-black";
        gktest::TempDir shots;
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "rqz", "--data-dir", dir_->file(form), "--save", dir_->file("facing-torch.gkav"),
             "--boot-probe", "--boot-probe-frames", "1", "--script", "wait5," + script + ",wait3"},
            {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file(std::string(form) + ".txt"),
             "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots")});
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        const std::vector<gktest::ProbeMark> marks = gktest::probe_marks(r.err);
        ASSERT_EQ(marks.size(), std::size(steps)) << r.err;
        for (size_t i = 0; i < marks.size(); ++i) {
            const gktest::ProbeMark &m = marks[i];
            SCOPED_TRACE(m.name);
            ASSERT_EQ(m.name, steps[i].mark);
            EXPECT_EQ(m.field("phase"), "runtime") << m.receipt;
            EXPECT_EQ(m.field("party"), "3,2,2") << m.receipt;
            EXPECT_EQ(m.field("rqzLeaderHand"), std::to_string(black ? none : steps[i].hand))
                << m.receipt;
            // The view hash of the frame on screen, 0 while it shows no view.
            EXPECT_EQ(m.field("rqzViewportHash") == "0", black) << m.receipt;
            if (black || !steps[i].golden) continue;
            ASSERT_TRUE(m.has_frame) << r.err;
            EXPECT_TRUE(gktest::matches_golden(steps[i].golden, m.frame));
        }
        if (black) continue;
        EXPECT_FALSE(marks[0].frame.pixels == marks[3].frame.pixels) << "the torch lies elsewhere";
        EXPECT_TRUE(marks[0].frame.pixels == marks[1].frame.pixels) << "nothing taken beside the torch";
    }
}

}  // namespace
