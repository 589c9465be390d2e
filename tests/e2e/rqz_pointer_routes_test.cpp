// Title B's pointer routes through the test build of the program, on the
// synthetic Atari ST edition: a saved game of our own with two champions
// (ALDA leading, BERT) and an apple in the leader's hand is resumed with
// --save, and a script clicks the top row, the inventory's mouth and the
// movement arrows. Each click's answer and status come from the --debug
// action lines, the party from the probe, and the picture after the clicks
// is kept as a golden; the same script gives the same lines and picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/rqz_atari_edition.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/runtime/rqz_v1_floor_grab.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/runtime/rqz_v1_party_install.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"
#include "tk1/view/tk1_mouse_routes.h"

namespace {

// The pointer action lines, in order: "point result title/message".
std::vector<std::string> pointer_actions(const std::string &err) {
    std::vector<std::string> out;
    const std::string head =
        "glimmerak: game-action game=rqz tick=native input=pointer-left point=";
    for (size_t at = err.find(head); at != std::string::npos; at = err.find(head, at + 1)) {
        const std::string line =
            err.substr(at + head.size(), err.find('\n', at) - at - head.size());
        const size_t result = line.find(" result=");
        const size_t action = line.find(" last-ui-action=\"");
        const size_t outcome = line.find("\" last-ui-outcome=\"");
        if (result == std::string::npos || action == std::string::npos ||
            outcome == std::string::npos)
            continue;
        const size_t action_end = action + 17;
        const size_t outcome_end = line.find('"', outcome + 19);
        out.push_back(line.substr(0, result) + " " + line.substr(result + 8, action - result - 8) +
                      " " + line.substr(action_end, outcome - action_end) + "/" +
                      line.substr(outcome + 19, outcome_end - outcome - 19));
    }
    return out;
}

// The window point (960 x 540, the picture fitted at 2.7 from x 48) whose
// source point is (x, y).
std::string click(int x, int y) {
    const int wx = 48 + (x * 27 + 13) / 10;
    const int wy = (y * 27 + 13) / 10;
    return "click:" + std::to_string(wx) + ":" + std::to_string(wy);
}

// The screen point of a title A route's command, first in reading order:
// its click, and the point as the action line gives it in *at.
std::string click_route(int32_t list, int32_t command, std::string *at = nullptr) {
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 320; ++x) {
            int32_t mode = 0, zone = 0;
            if (TK1_V1_MouseRoutes_CommandForScreenPointPc34Compat(list, x, y, 2, &mode, &zone) !=
                command)
                continue;
            if (at) *at = std::to_string(x) + "," + std::to_string(y);
            return click(x, y);
        }
    return "";
}

class RqzPointerRoutes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_->file("edition"), &error)) << error;
        ASSERT_TRUE(
            gktest::write_file(dir_->file("catalogue.txt"), gktest::rqz_atari_catalogue_text()));
        gktest::ScopedTestCatalogue catalogue;
        ASSERT_TRUE(catalogue.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        ASSERT_TRUE(write_save(dir_->file("edition"), dir_->file("party.gkav")));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    // Two champions on the start (2, 2) facing east, then the party stands
    // on the apple's square (4, 4) and takes it into ALDA's hand.
    static bool write_save(const std::string &edition, const std::string &path) {
        auto *p = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
        if (!p) return false;
        rqz_v1_boot_profile_init(p, edition.c_str());
        bool ok = rqz_v1_boot_scan_assets(p) == 0 && rqz_v1_boot_enter_game(p) == 0;
        std::unique_ptr<RqzV1PartyState> party(new RqzV1PartyState);
        rqz_v1_character_init_default(party.get());
        const char *names[2] = {"ALDA", "BERT"};
        for (int i = 0; i < 2; ++i) {
            RqzV1Champion &c = party->champions[i];
            std::memcpy(c.name, names[i], 4);
            c.health = c.max_health = 50;
            c.stamina = c.max_stamina = 60;
            c.food = c.water = 1000;
            c.load = 200;
            c.cell = (uint8_t)i;
            c.direction = 1;
        }
        party->champion_count = 2;
        party->leader = 0;
        party->facing = 1;
        RqzV1Runtime &rt = p->runtime;
        ok = ok && rqz_v1_runtime_set_party_state(&rt, party.get()) == 0;
        const uint32_t x = rt.party_x, y = rt.party_y, facing = rt.party_direction;
        rt.party_x = 4;
        rt.party_y = 4;
        bool apple = false;
        for (int turn = 0; ok && turn < 8 && !apple; ++turn) {
            rt.party_direction = (uint32_t)(turn / 2);
            uint16_t thing = 0xFFFF;
            if (rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(&rt, turn % 2, &thing) != 1)
                continue;
            const int icon = rqz_v1_runtime_object_icon_index(&rt, thing);
            apple = icon >= 168 && icon <= 175;
            if (!apple) rt.party.leader_hand = 0xFFFF;
        }
        rt.party_x = x;
        rt.party_y = y;
        rt.party_direction = facing;
        ok = ok && apple && rqz_v1_runtime_save_game_to_path(&rt, path.c_str()) == 0;
        rqz_v1_boot_profile_free(p);
        return ok;
    }

    struct Run {
        gktest::RunResult r;
        std::string all;
        std::vector<std::string> actions;
        bool has_frame = false;
        gktest::Image frame;
    };

    // With --debug the action lines are printed, and the frame rate drawn
    // into the picture, which the wall clock decides: a picture to compare
    // comes from a run without it.
    static Run play(const std::string &script, bool debug) {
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
                                         "wait5," + script + ",wait3"};
        if (debug) args.push_back("--debug");
        Run run;
        run.r = gktest::run_testbuild(args,
                                      {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("catalogue.txt"),
                                       "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots")});
        run.all = run.r.out + run.r.err;
        run.actions = pointer_actions(run.r.err);
        const std::string shot = gktest::text_after(run.r.err, "AUTOTEST SCREENSHOT: ");
        run.has_frame = !shot.empty() && gktest::read_bmp(shot, &run.frame);
        return run;
    }

    static gktest::TempDir *dir_;
};

gktest::TempDir *RqzPointerRoutes::dir_ = nullptr;

// Each script's clicks in order, with the answer and status of each; the
// open inventory after the meal is a golden. (The resumed game draws no
// champion boxes yet, so the top row's changes show in no picture.)
TEST_F(RqzPointerRoutes, TheScriptedClicksOfTheTopRowAndTheInventory) {
    std::string mouth_at;
    const std::string mouth = click_route(3, 70, &mouth_at);
    ASSERT_FALSE(mouth.empty());
    struct Case {
        const char *name;
        std::string script;
        std::vector<std::string> actions;  // "x,y result title/message"
        const char *golden;
    };
    // One run a path, marked after each case. The claimed point's click
    // changes nothing, so the leader box's can follow it in its run.
    const std::vector<Case> paths[] = {
        // Icon 0 (BERT's cell, facing east) picks BERT up, icon 1 places
        // him in the empty cell: both clicks handled ("RQZ READY" is the
        // status the game started with).
        {{"formation",
          click(280, 5) + "," + click(310, 5),
          {"280,5 1 RQZ/READY", "310,5 1 RQZ/READY"},
          nullptr}},
        // Claimed by the Atari ST row without a box: nothing happens.
        {{"claimed point", click(300, 5), {"300,5 0 RQZ/READY"}, nullptr},
         {"leader box", click(80, 5), {"80,5 1 CHAMP/ACTIVE CHAMPION READY"}, nullptr}},
        // ALDA's inventory, then its mouth eats the apple in her hand.
        {{"mouth",
          click(50, 5) + "," + mouth,
          {"50,5 1 INVENTORY/CHAMPION READY", mouth_at + " 1 EAT/FOOD CONSUMED"},
          "rqz_pointer/mouth"}},
    };
    for (const std::vector<Case> &path : paths) {
        SCOPED_TRACE(std::string("the path from ") + path[0].name);
        std::string script;
        for (size_t i = 0; i < path.size(); ++i)
            script += (i ? "," : "") + path[i].script + ",wait3,mark:step-" + std::to_string(i);
        const Run run = play(script, true);
        ASSERT_EQ(run.r.exit_code, 0) << run.all;
        const std::vector<gktest::ProbeMark> marks = gktest::probe_marks(run.r.err);
        ASSERT_EQ(marks.size(), path.size()) << run.all;
        for (size_t i = 0; i < path.size(); ++i) {
            const Case &c = path[i];
            SCOPED_TRACE(c.name);
            EXPECT_EQ(marks[i].field("champions"), "2") << marks[i].receipt;
            EXPECT_EQ(pointer_actions(marks[i].output), c.actions) << run.r.err;
            if (c.golden) {
                // Alone on its path: the same script without --debug.
                ASSERT_EQ(path.size(), 1u);
                const Run shown = play(c.script, false);
                ASSERT_TRUE(shown.has_frame) << shown.all;
                EXPECT_TRUE(gktest::matches_golden(c.golden, shown.frame));
            }
        }
    }
}

// A click on a movement arrow moves the party as its key does, and the
// same script gives the same view and picture.
TEST_F(RqzPointerRoutes, TheMovementArrowsWalkAsTheKeysDoAndRunsRepeat) {
    const std::string forward = click_route(2, 3);
    const std::string turn = click_route(2, 2);
    ASSERT_FALSE(forward.empty());
    const Run by_click = play(forward + ",wait3," + turn, false);
    // The leader's hand holds the apple, whose icon follows the pointer:
    // the keys' run leaves the pointer where the clicks left it.
    const Run by_key = play("up,wait3,right,move:" + turn.substr(std::string("click:").size()), false);
    const Run again = play(forward + ",wait3," + turn, false);
    ASSERT_EQ(by_click.r.exit_code, 0) << by_click.all;
    EXPECT_EQ(gktest::boot_probe_field(by_click.all, "party"), "3,2,2") << by_click.all;
    EXPECT_EQ(gktest::boot_probe_field(by_click.all, "party"),
              gktest::boot_probe_field(by_key.all, "party"))
        << by_key.all;
    // The resumed game is drawn in the Atari ST view, whose hash this is.
    const std::string view_hash = gktest::boot_probe_field(by_click.all, "rqzAtariViewHash");
    EXPECT_FALSE(view_hash.empty() || view_hash == "0") << by_click.all;
    EXPECT_EQ(view_hash, gktest::boot_probe_field(again.all, "rqzAtariViewHash"));
    ASSERT_TRUE(by_click.has_frame && by_key.has_frame && again.has_frame);
    EXPECT_TRUE(by_click.frame.pixels == again.frame.pixels);
    EXPECT_TRUE(by_click.frame.pixels == by_key.frame.pixels);
}

}  // namespace
