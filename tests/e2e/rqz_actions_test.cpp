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

#include "gk_bytes.h"
#include "rqz_atari_edition.h"
#include "rqz_running_game.h"
#include "rqz_v1_boot_startup.h"
#include "rqz_v1_save_dispatch.h"
#include "rqz_v1_squares.h"
#include "test_support.h"
#include "tk1_mouse_routes.h"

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

    static Run play(const std::string &save, const std::string &script) {
        std::vector<std::string> args = {
            "--game", "rqz",      "--data-dir",      dir_->file("edition"),
            "--save", save,       "--boot-probe",    "--boot-probe-frames",
            "1",      "--script", "wait5," + script, "--debug"};
        Run run;
        run.r = gktest::run_testbuild(args,
                                      {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("catalogue.txt")});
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

}  // namespace
