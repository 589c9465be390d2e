// Title B's non-melee actions through the test build of the program, on
// the synthetic Atari ST edition: a saved game whose leader (ALDA) holds an
// object in her action hand is resumed with --save, a click on her action
// icon opens her action menu and a click on a row acts. Title B's slot
// boxes do not move objects yet, so the hand is filled in the save. The
// boot probe gives the newest message-log line and the runtime's
// projectiles in flight.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/play_probe.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_running_game.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "support/test_support.h"
#include "tk1/view/tk1_mouse_routes.h"
#include "tk1/rules/tk1_weapon_info.h"

namespace {

constexpr int kActionHand = 1;  // the runtime's slot (0 is the ready hand)

std::string window_click(int x, int y) {
    return "click:" + std::to_string(48 + (x * 27 + 13) / 10) + ":" +
           std::to_string((y * 27 + 13) / 10);
}

// The middle of champion 0's action icon, and of the menu's first row.
std::string icon_click() {
    ActionAreaRoute r{};
    if (!action_area_routes_GetRoute(4, &r)) return "";
    return window_click(r.x + r.width / 2, r.y + r.height / 2);
}

// The middle of the menu's row `row` of `rows`.
std::string row_click(int rows, int row) {
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 320; ++x) {
            ActionAreaRoute r{};
            if (action_area_routes_ResolveNameMenuClick(x, y, rows, &r) && r.command == 113 + row &&
                r.row == row)
                return window_click(r.x + r.width / 2, r.y + r.height / 2);
        }
    return "";
}

// The newest message-log line the boot probe gives.
std::string message(const std::string &text) {
    const std::string head = " rqzMessage=\"";
    const size_t at = text.find(head);
    if (at == std::string::npos) return "";
    const size_t start = at + head.size();
    return text.substr(start, text.find('"', start) - start);
}

// The first weapon of the dungeon of weapon type `type`, or 0xFFFF.
uint16_t weapon_of_type(const RqzV1Runtime *rt, int type) {
    for (uint16_t i = 0; i < 1024; ++i) {
        const uint16_t thing = (uint16_t)((5 << 10) | i);
        int size = 0;
        const uint8_t *record =
            rqz_v1_dungeon_get_thing_record(rt->own_dungeon, thing, nullptr, nullptr, &size);
        if (!record) return 0xFFFF;
        if (size >= 4 && (gk_le16(record + 2) & 0x7F) == type) return thing;
    }
    return 0xFFFF;
}

class RqzActionsThroughTheProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_->file("edition"), &error)) << error;
        ASSERT_TRUE(
            gktest::write_file(dir_->file("catalogue.txt"), gktest::rqz_atari_catalogue_text()));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    struct Run {
        gktest::RunResult r;
        std::string all;
    };

    static Run play(const std::string &save, const std::string &script, const std::vector<std::string> &env = {}) {
        std::vector<std::string> args = {
            "--game", "rqz",      "--data-dir",      dir_->file("edition"),
            "--save", save,       "--boot-probe",    "--boot-probe-frames",
            "1",      "--script", "wait5," + script, "--debug"};
        Run run;
        std::vector<std::string> all_env = {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("catalogue.txt")};
        all_env.insert(all_env.end(), env.begin(), env.end());
        run.r = gktest::run_testbuild(args, all_env);
        run.all = run.r.out + run.r.err;
        return run;
    }

    static gktest::TempDir *dir_;
};

gktest::TempDir *RqzActionsThroughTheProgram::dir_ = nullptr;

// ALDA's action hand in the save: the menu's first row acts with it.
// The synthetic dungeon has a dagger (weapon type 8, thrown from the first
// row) and the torch (swung); a saved game keeps the party's slots, not the
// dungeon's lists, so the hand names the thing as the dungeon holds it.
TEST_F(RqzActionsThroughTheProgram, TheActionMenusFirstRowActsWithTheHandsObject) {
    const std::string icon = icon_click(), first_row = row_click(3, 0), only_row = row_click(1, 0);
    ASSERT_FALSE(icon.empty());
    ASSERT_FALSE(first_row.empty());
    const struct {
        const char *name;
        int weapon_type;
        std::string row;
        const char *message;
        const char *projectiles;
    } cases[] = {
        {"a dagger thrown", 8, first_row, "ALDA THROWS", "1"},
        {"a torch swung", 2, only_row, "ALDA: SWING", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string save = dir_->file(std::to_string(c.weapon_type) + ".gkav");
        {
            gktest::RqzRunningGame game;
            ASSERT_TRUE(game.ok()) << game.error;
            RqzV1Runtime *rt = game.runtime();
            const uint16_t held = weapon_of_type(rt, c.weapon_type);
            ASSERT_NE(held, 0xFFFF);
            rt->party.champions[0].slots[kActionHand] = held;
            ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(rt, save.c_str()));
        }
        // The probe comes right after the click, before the thrown dagger
        // can land.
        const Run run = play(save, icon + ",wait3," + c.row);
        ASSERT_EQ(run.r.exit_code, 0) << run.all;
        EXPECT_EQ(gktest::boot_probe_field(run.all, "phase"), "runtime") << run.all;
        EXPECT_EQ(message(run.all), c.message) << run.all;
        EXPECT_EQ(gktest::boot_probe_field(run.all, "rqzProjectiles"), c.projectiles) << run.all;
    }
}

// The first weapon type of a weapon class in the range, or -1.
int weapon_type_of_class(int low, int high) {
    for (int type = 0; type < 46; ++type) {
        Tk1WeaponInfo info{};
        if (tk1_weapon_info_pc34(type, &info) == 1 && info.weapon_class >= low && info.weapon_class <= high)
            return type;
    }
    return -1;
}

// A thing's object type, written into its record (the low seven bits of
// its second word, as every object record keeps it).
void set_object_type(RqzV1Runtime *rt, uint16_t thing, int type) {
    uint8_t *record = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, thing, nullptr, nullptr, nullptr);
    ASSERT_NE(record, nullptr);
    gk_put_le16(record + 2, (uint16_t)((gk_le16(record + 2) & ~0x7F) | type));
}

// The other non-melee actions from the action menu, each from a save of
// its own: a shot with a launcher in the action hand and ammunition in the
// ready hand (its sound 13 the view's last), a fireball (the debug line
// of the projectile it launches) and climbing down into the open pit
// ahead, down onto the cellar. (An empty action hand offers no throw: its
// menu is the bare hand's.)
TEST_F(RqzActionsThroughTheProgram, AShotAFireballAndClimbingDown) {
    const int bow = weapon_type_of_class(16, 31), arrow = weapon_type_of_class(10, 10);
    ASSERT_GE(bow, 0);
    ASSERT_GE(arrow, 0);
    const std::string icon = icon_click();
    ASSERT_FALSE(icon.empty());
    const struct {
        const char *name;
        void (*prepare)(RqzV1Runtime *rt, int bow, int arrow);
        std::string clicks;
        const char *message;
        const char *projectiles;
        const char *party;
        const char *debug;  // a line the debug log holds, or null
    } cases[] = {
        {"a shot",
         [](RqzV1Runtime *rt, int bow, int arrow) {
             const uint16_t launcher = weapon_of_type(rt, 2), ammunition = weapon_of_type(rt, 10);
             set_object_type(rt, launcher, bow);
             set_object_type(rt, ammunition, arrow);
             rt->party.champions[0].slots[kActionHand] = launcher;
             rt->party.champions[0].slots[0] = ammunition;
         },
         icon + ",wait3," + row_click(1, 0), "ALDA SHOOTS", "1", "2,2,1", " rqzHostSound=13 "},
        {"a fireball",
         [](RqzV1Runtime *rt, int, int) {
             // Weapon type 3 offers a swing and a fireball.
             const uint16_t staff = weapon_of_type(rt, 2);
             set_object_type(rt, staff, 3);
             rt->party.champions[0].slots[kActionHand] = staff;
             rt->party.champions[0].mana = 40;
         },
         icon + ",wait3," + row_click(2, 1), "ALDA CASTS FIREBALL", "1", "2,2,1",
         " type=projectile-launch champion=0 action=20 "},
        {"climbing down",
         [](RqzV1Runtime *rt, int, int) {
             // A rope (junk type 45) before the hall's open pit at (8, 6).
             uint16_t rope = 0xFFFF;
             for (uint16_t i = 0; i < 64 && rope == 0xFFFF; ++i) {
                 const uint16_t thing = (uint16_t)((10 << 10) | i);
                 if (rqz_v1_dungeon_get_thing_record(rt->own_dungeon, thing, nullptr, nullptr, nullptr))
                     rope = thing;
             }
             ASSERT_NE(rope, 0xFFFF);
             set_object_type(rt, rope, 45);
             rt->party.champions[0].slots[kActionHand] = rope;
             rt->party_x = 7;
             rt->party_y = 6;
             rt->party_direction = 1;
         },
         icon + ",wait3," + row_click(1, 0), "ALDA CLIMBS DOWN", "0", "1,1,1", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string save = dir_->file(std::string(c.name) + ".gkav");
        {
            gktest::RqzRunningGame game;
            ASSERT_TRUE(game.ok()) << game.error;
            c.prepare(game.runtime(), bow, arrow);
            ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(game.runtime(), save.c_str()));
        }
        const Run run = play(save, c.clicks);
        ASSERT_EQ(run.r.exit_code, 0) << run.all;
        EXPECT_EQ(message(run.all), c.message) << run.all;
        EXPECT_EQ(gktest::boot_probe_field(run.all, "rqzProjectiles"), c.projectiles) << run.all;
        EXPECT_EQ(gktest::boot_probe_field(run.all, "party"), c.party) << run.all;
        if (c.debug) {
            EXPECT_NE(run.all.find(c.debug), std::string::npos) << run.all;
        }
    }
}

// An object in the leader's hand and a click in the upper band of the view
// (at (48, 33)): thrown to the side the click lies on, the hand empties and
// the object flies, then falls to the floor down the hall and the flight
// ends. The dagger of the first case above, held in the hand of the save.
TEST_F(RqzActionsThroughTheProgram, AClickInTheUpperViewThrowsTheHeldObject) {
    const std::string save = dir_->file("throw.gkav");
    uint16_t dagger = 0xFFFF;
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        RqzV1Runtime *rt = game.runtime();
        dagger = weapon_of_type(rt, 8);
        ASSERT_NE(dagger, 0xFFFF);
        rt->party.leader_hand = dagger;
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(rt, save.c_str()));
    }
    const struct {
        const char *name;
        int view_x;
        const char *outcome;
    } cases[] = {{"right", 160, "THROWN RIGHT"}, {"left", 60, "THROWN LEFT"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Run run = play(save, "mark:held," + window_click(48 + c.view_x, 33 + 40) +
                                       ",wait1,mark:thrown,wait60,mark:fallen");
        ASSERT_EQ(run.r.exit_code, 0) << run.all;
        const std::vector<gktest::ProbeMark> marks = gktest::probe_marks(run.r.err);
        ASSERT_EQ(marks.size(), 3u) << run.all;
        EXPECT_EQ(marks[0].field("rqzLeaderHand"), std::to_string(dagger)) << marks[0].receipt;
        EXPECT_EQ(marks[0].field("rqzProjectiles"), "0");
        EXPECT_EQ(marks[1].field("rqzLeaderHand"), "65535") << marks[1].receipt;
        EXPECT_EQ(marks[1].field("rqzProjectiles"), "1") << marks[1].receipt;
        EXPECT_EQ(marks[2].field("rqzProjectiles"), "0") << marks[2].receipt;
        EXPECT_NE(run.r.err.find("last-ui-action=\"THROW\" last-ui-outcome=\"" + std::string(c.outcome) + "\""),
                  std::string::npos)
            << run.r.err;
    }
}

// The first potion of the dungeon made an empty flask (potion type 20).
uint16_t empty_flask(RqzV1Runtime *rt) {
    for (uint16_t i = 0; i < 1024; ++i) {
        const uint16_t thing = (uint16_t)((8 << 10) | i);
        int size = 0;
        uint8_t *record = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, thing, nullptr, nullptr, &size);
        if (!record) break;
        if (size < 4) continue;
        gk_put_le16(record + 2, (uint16_t)(20 << 8));
        return thing;
    }
    return 0xFFFF;
}

// A player's keys in one run, a mark after each, from a save whose leader
// ALDA is a practised priest with an empty flask in her action hand:
// `Insert` turns the party left and `Home` right; the health potion's runes
// (`Shift`+`2` twice) and `C` fill the flask; `Shift`+`Esc` after those
// turns asks "GAME NOT SAVED. SAVE AND QUIT?", and its first answer writes
// the quick save and leaves the game for the launcher.
TEST_F(RqzActionsThroughTheProgram, TheKeysTurnCastAPotionAndSaveOnTheWayOut) {
    gktest::TempDir data;
    const std::string save = dir_->file("flask.gkav");
    uint16_t flask = 0xFFFF;
    {
        gktest::RqzRunningGame game;
        ASSERT_TRUE(game.ok()) << game.error;
        RqzV1Runtime *rt = game.runtime();
        RqzV1Champion &alda = rt->party.champions[0];
        alda.experience_valid = 1;
        for (uint32_t &e : alda.experience) e = 1u << 20;
        alda.mana = alda.max_mana = 100;
        flask = empty_flask(rt);
        ASSERT_NE(flask, 0xFFFF);
        alda.slots[kActionHand] = flask;
        ASSERT_EQ(0, rqz_v1_runtime_save_game_to_path(rt, save.c_str()));
    }
    const std::string quick = data.file("Glimmerak/saves/rqz/glimmerak-rqz-v3-save.sav");
    const Run run = play(save,
                         "mark:resumed,key:insert,wait2,mark:insert,key:home,wait2,mark:home,"
                         "key:shift+2,wait1,key:shift+2,wait1,key:c,wait2,mark:cast,"
                         "key:shift+esc,wait2,mark:asks,key:return,wait3",
                         {"XDG_DATA_HOME=" + data.path()});
    ASSERT_EQ(run.r.exit_code, 0) << run.all;
    const std::vector<gktest::ProbeMark> marks = gktest::probe_marks(run.r.err);
    ASSERT_EQ(marks.size(), 5u) << run.all;
    EXPECT_EQ(marks[0].field("party"), "2,2,1") << marks[0].receipt;
    EXPECT_EQ(marks[1].field("party"), "2,2,0") << marks[1].receipt;
    EXPECT_NE(marks[1].output.find("input=turn-left result=1 "), std::string::npos) << marks[1].output;
    EXPECT_EQ(marks[2].field("party"), "2,2,1") << marks[2].receipt;
    EXPECT_NE(marks[2].output.find("input=turn-right result=1 "), std::string::npos) << marks[2].output;
    // The cast is paid from her mana; the flask stays in her hand.
    EXPECT_EQ(message(marks[3].receipt), "CAST - SPELL CAST") << marks[3].output;
    EXPECT_EQ(marks[3].field("rqzSpellMana"), "94") << marks[3].receipt;
    EXPECT_EQ(marks[3].field("rqzShownSlots"), "1:" + std::to_string(flask)) << marks[3].receipt;
    EXPECT_NE(marks[4].output.find("input=back result=1 last-ui-action=\"RETURN\" last-ui-outcome=\"UNSAVED\""),
              std::string::npos)
        << marks[4].output;
    const std::string left = run.r.err.substr(run.r.err.find("MARK asks:"));
    EXPECT_NE(left.find("input=accept result=2 last-ui-action=\"RETURN\" last-ui-outcome=\"BACK TO LAUNCHER\""),
              std::string::npos)
        << left;
    // The quick save the answer wrote holds the flask filled: a health
    // potion (potion type 14) in ALDA's action hand.
    ASSERT_TRUE(gktest::file_exists(quick)) << run.all;
    gktest::RqzRunningGame resumed;
    ASSERT_TRUE(resumed.ok()) << resumed.error;
    RqzV1Runtime *rt = resumed.runtime();
    ASSERT_EQ(rqz_v1_runtime_load_game_from_path(rt, quick.c_str()), 0);
    ASSERT_EQ(rt->party.champions[0].slots[kActionHand], flask);
    const uint8_t *record = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, flask, nullptr, nullptr, nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ((gk_le16(record + 2) >> 8) & 0x7F, 14);
}

}  // namespace
