// Title B's quick save and quick load on a running game of the synthetic
// Atari ST edition: F9 brings back the whole world F5 wrote (the dungeon's
// changes too, not only the party), and a refused load or save leaves the
// game and the file as they were.
#include "rqz_quicksave_m11.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game_view_m11.h"
#include "quicksave_m11.h"
#include "rqz_running_game.h"
#include "rqz_v1_boot_bridge.h"
#include "rqz_v1_boot_startup.h"
#include "rqz_v1_save_dispatch.h"
#include "test_support.h"

namespace {

class RqzQuickSave : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.ok()) << game.error; }
    RqzV1Runtime *rt() { return game.runtime(); }
    M11GameView *view() { return game.view(); }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) rqz_v1_boot_runtime_tick_pc34(view()->rqz.boot_profile, nullptr);
    }
    uint32_t world() { return rqz_v1_runtime_world_hash(rt()); }

    gktest::TempDir dir;
    std::string path = dir.file("saves/quick.sav");
    gktest::ScopedEnv env{"GLIMMERAK_QUICKSAVE_PATH", path.c_str()};
    gktest::RqzRunningGame game;
};

TEST_F(RqzQuickSave, QuickLoadBringsBackTheWholeWorldOfTheQuickSave) {
    ticks(5);
    ASSERT_EQ(M11_GameView_QuickSave(view()), 1) << view()->status_message;
    EXPECT_STREQ(view()->status_message, "RQZ QUICKSAVE WRITTEN");
    EXPECT_TRUE(gktest::file_exists(path));
    const uint32_t saved = world(), tick = rt()->game_tick;
    // The party walks on and a square of the dungeon changes meanwhile.
    rt()->party_x = 4;
    rt()->own_dungeon->data[rt()->own_dungeon->data_size - 1] ^= 0x5A;
    ticks(7);
    ASSERT_NE(world(), saved);
    ASSERT_EQ(M11_GameView_QuickLoad(view()), 1) << view()->status_message;
    EXPECT_STREQ(view()->status_message, "RQZ QUICKSAVE RESTORED");
    EXPECT_EQ(world(), saved);
    EXPECT_EQ(rt()->game_tick, tick);
    EXPECT_EQ(rt()->party_x, 2u);
    // The loaded game goes on as the saved one did.
    ticks(3);
    EXPECT_EQ(rt()->game_tick, tick + 3);
}

TEST_F(RqzQuickSave, ARefusedLoadOrSaveChangesNothing) {
    std::filesystem::create_directories(dir.file("saves"));
    ticks(2);
    const uint32_t before = world();
    ASSERT_EQ(M11_GameView_QuickLoad(view()), 0);
    EXPECT_STREQ(view()->status_message, "NO QUICKSAVE FOUND");
    EXPECT_EQ(world(), before);

    const struct {
        const char *name;
        std::string bytes;
    } files[] = {
        {"not a save", std::string(600, 'x')},
        {"empty", ""},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(gktest::write_file(path, f.bytes));
        EXPECT_EQ(M11_GameView_QuickLoad(view()), 0);
        EXPECT_STREQ(view()->status_message, "RQZ QUICKSAVE INVALID");
        EXPECT_EQ(world(), before);
    }
    // A save cut short is refused whole.
    ASSERT_EQ(M11_GameView_QuickSave(view()), 1) << view()->status_message;
    std::string whole;
    ASSERT_TRUE(gktest::read_file(path, &whole));
    ASSERT_TRUE(gktest::write_file(path, whole.substr(0, whole.size() / 2)));
    ticks(4);
    const uint32_t moved = world();
    EXPECT_EQ(M11_GameView_QuickLoad(view()), 0);
    EXPECT_STREQ(view()->status_message, "RQZ QUICKSAVE INVALID");
    EXPECT_EQ(world(), moved);

    // A dead party's save would replace the one the player is told to load.
    ASSERT_TRUE(gktest::write_file(path, whole));
    rt()->party_dead = 1;
    EXPECT_EQ(M11_GameView_QuickSave(view()), 0);
    EXPECT_STREQ(view()->status_message, "PARTY IS DEAD");
    std::string after;
    ASSERT_TRUE(gktest::read_file(path, &after));
    EXPECT_EQ(after, whole);
}

}  // namespace
