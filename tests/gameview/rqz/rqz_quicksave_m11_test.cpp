// Title B's quick save and quick load on a running game of the synthetic
// Atari ST edition: F9 brings back the whole world F5 wrote (the dungeon's
// changes too, not only the party), and a refused load or save leaves the
// game and the file as they were.
#include "gameview/rqz/rqz_quicksave_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gameview/game_view_m11.h"
#include "gameview/quicksave_m11.h"
#include "support/rqz_running_game.h"
#include "rqz/startup/rqz_v1_boot_bridge.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "support/test_support.h"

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

// Two editions of title B played under one HOME: the synthetic Atari ST
// game (variant 3) and the same game made to pass for the English FM Towns
// edition (variant 9, its own dungeon digest), as a player with both would.
class RqzQuickSaveEditions : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.ok()) << game.error; }
    RqzV1Runtime *rt() { return game.runtime(); }
    M11GameView *view() { return game.view(); }
    // Turns the running game into `variant` with dungeon digest `md5`.
    void become(uint32_t variant, const std::string &md5) {
        rt()->variant = variant;
        view()->rqz.boot_profile->variant = (int32_t)variant;
        std::snprintf(rt()->dungeon_md5, sizeof rt()->dungeon_md5, "%s", md5.c_str());
        std::snprintf(rt()->dungeon_tag, sizeof rt()->dungeon_tag, "rqz-%s", md5.c_str());
    }
    void be_atari() { become(3, atari_md5); }
    void be_towns() { become(9, std::string(32, 'f')); }
    std::string quick_path() {
        char path[600];
        EXPECT_EQ(M11_GameView_GetQuickSavePath(view(), path, sizeof path), 1);
        return path;
    }

    gktest::TempDir dir;
    gktest::ScopedEnv no_path{"GLIMMERAK_QUICKSAVE_PATH", nullptr};
    gktest::ScopedEnv data{"XDG_DATA_HOME", dir.path().c_str()};
    gktest::RqzRunningGame game;
    std::string atari_md5;
};

TEST_F(RqzQuickSaveEditions, EachEditionKeepsAndResumesItsOwnQuickSave) {
    atari_md5 = rt()->dungeon_md5;
    ASSERT_FALSE(atari_md5.empty());
    rt()->party_x = 3;
    ASSERT_EQ(M11_GameView_QuickSave(view()), 1) << view()->status_message;
    const std::string atari_file = quick_path();

    be_towns();
    rt()->party_x = 5;
    ASSERT_EQ(M11_GameView_QuickSave(view()), 1) << view()->status_message;
    const std::string towns_file = quick_path();
    ASSERT_NE(towns_file, atari_file);
    EXPECT_TRUE(gktest::file_exists(atari_file));
    EXPECT_TRUE(gktest::file_exists(towns_file));
    EXPECT_FALSE(gktest::file_exists(atari_file + ".backup"));

    rt()->party_x = 1;
    ASSERT_EQ(M11_GameView_QuickLoad(view()), 1) << view()->status_message;
    EXPECT_EQ(rt()->party_x, 5u);
    be_atari();
    rt()->party_x = 1;
    ASSERT_EQ(M11_GameView_QuickLoad(view()), 1) << view()->status_message;
    EXPECT_EQ(rt()->party_x, 3u);

    // Another edition's save under this edition's name is refused, and the
    // player is told why; the game stays as it was.
    std::string towns;
    ASSERT_TRUE(gktest::read_file(towns_file, &towns));
    ASSERT_TRUE(gktest::write_file(atari_file, towns));
    rt()->party_x = 1;
    EXPECT_EQ(M11_GameView_QuickLoad(view()), 0);
    EXPECT_STREQ(view()->status_message, "RQZ SAVE OF ANOTHER EDITION");
    EXPECT_EQ(rt()->party_x, 1u);
}

TEST_F(RqzQuickSaveEditions, TheSharedQuickSaveStillResumesForTheEditionThatWroteIt) {
    atari_md5 = rt()->dungeon_md5;
    char shared_path[600];
    ASSERT_EQ(m11_rqz_shared_quicksave_path(view(), shared_path, sizeof shared_path), 1);
    const std::string shared = shared_path;
    ASSERT_NE(shared, quick_path());
    // A quick save the FM Towns edition wrote under the shared name.
    be_towns();
    rt()->party_x = 5;
    ASSERT_EQ(M11_GameView_QuickSave(view()), 1) << view()->status_message;
    std::filesystem::rename(quick_path(), shared);

    be_atari();
    rt()->party_x = 1;
    EXPECT_EQ(M11_GameView_QuickLoad(view()), 0);
    EXPECT_STREQ(view()->status_message, "NO QUICKSAVE FOUND");
    EXPECT_EQ(rt()->party_x, 1u);

    be_towns();
    ASSERT_EQ(M11_GameView_QuickLoad(view()), 1) << view()->status_message;
    EXPECT_EQ(rt()->party_x, 5u);
    EXPECT_TRUE(gktest::file_exists(shared));
}

}  // namespace

namespace {

// The FM Towns editions' own save: the quick-save path the environment
// names, else RQZGAME.DAT in its folder of the per-user data; a path that
// does not fit is refused whole, never cut.
TEST(RqzFmtownsNativeSavePath, TheEnvironmentsPathElseTheUserDataFolder) {
    gktest::TempDir dir;
    char path[1024];
    {
        gktest::ScopedEnv no_path{"GLIMMERAK_QUICKSAVE_PATH", nullptr};
        gktest::ScopedEnv data{"XDG_DATA_HOME", dir.path().c_str()};
        ASSERT_EQ(1, m11_rqz_fmtowns_native_save_path(path, sizeof path));
        const std::string got = path;
        const std::string tail = "/saves/rqz/fmtowns/RQZGAME.DAT";
        ASSERT_GT(got.size(), tail.size());
        EXPECT_EQ(got.substr(got.size() - tail.size()), tail);
        EXPECT_EQ(got.rfind(dir.path(), 0), 0u) << got;
        char small[8] = "x";
        EXPECT_EQ(0, m11_rqz_fmtowns_native_save_path(small, sizeof small));
        EXPECT_STREQ(small, "");
    }
    const std::string own = dir.file("elsewhere/RQZGAME.DAT");
    gktest::ScopedEnv env{"GLIMMERAK_QUICKSAVE_PATH", own.c_str()};
    ASSERT_EQ(1, m11_rqz_fmtowns_native_save_path(path, sizeof path));
    EXPECT_EQ(std::string(path), own);
    std::vector<char> exact(own.size());
    EXPECT_EQ(0, m11_rqz_fmtowns_native_save_path(exact.data(), exact.size())) << "no room for the terminator";
    EXPECT_STREQ(exact.data(), "");
}

}  // namespace
