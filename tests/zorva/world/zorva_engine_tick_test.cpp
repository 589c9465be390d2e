// The engine tick on the synthetic disc's level 1 (a retail new game
// through the launcher): an idle record, the level change and the render
// that wait for the game, the pose and the material plan kept in step with
// the mechanics on the same tick, and the cleared record after shutdown.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_engine_tick.h"
#include "zorva/startup/zorva_launcher.h"
#include "zorva/world/zorva_mechanics.h"

namespace {

bool all_zero(const ZorvaEngine &e) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(&e);
    for (size_t i = 0; i < sizeof e; ++i)
        if (bytes[i]) return false;
    return true;
}

class ZorvaEngineTick : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_zorva_edition(dir_->path(), &paths_, &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
    }
    void TearDown() override { zorva_v1_launcher_shutdown(); }
    // A running game on level 1 at its start entry, (1, 1) facing east.
    ZorvaEngine *new_game() {
        if (zorva_v1_launcher_init(paths_.cue.c_str()) != 0) return nullptr;
        ZorvaDungeonStart start{};
        if (zorva_v1_launcher_start_retail_new_game(&start) != 1) return nullptr;
        return zorva_v1_launcher_get_engine();
    }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
};

gktest::TempDir *ZorvaEngineTick::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaEngineTick::paths_;

TEST_F(ZorvaEngineTick, AZeroedEngineIsLeftAlone) {
    auto e = std::make_unique<ZorvaEngine>();
    std::memset(e.get(), 0, sizeof *e);
    zorva_v1_tick(e.get());
    zorva_v1_tick(nullptr);
    EXPECT_TRUE(all_zero(*e));
    // A failed start keeps only where it looked; the tick does not touch
    // that record either.
    gktest::TempDir empty;
    EXPECT_EQ(zorva_v1_init(e.get(), empty.path().c_str()), -1);
    EXPECT_EQ(std::string(e->data_root), empty.path());
    std::memset(e->data_root, 0, sizeof e->data_root);
    EXPECT_TRUE(all_zero(*e));
    std::snprintf(e->data_root, sizeof e->data_root, "%s", empty.path().c_str());
    auto before = std::make_unique<ZorvaEngine>(*e);
    zorva_v1_tick(e.get());
    EXPECT_EQ(std::memcmp(before.get(), e.get(), sizeof *e), 0);
}

TEST_F(ZorvaEngineTick, AMoveUpdatesThePoseAndThePlanOnTheSameTick) {
    ZorvaEngine *e = new_game();
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->mechanics, nullptr);
    ASSERT_EQ(e->game.started, 1);
    EXPECT_EQ(e->game.x, 1);
    const uint32_t generation = e->plan.generation;
    const int32_t frames = e->game.frame_counter;
    e->game.view_dirty = 0;
    ASSERT_EQ(zorva_mechanics_push_command(e->mechanics, ZORVA_CMD_FORWARD), 0);
    zorva_v1_tick(e);
    EXPECT_EQ(e->game.x, 2);
    EXPECT_EQ(e->game.y, 1);
    EXPECT_EQ(e->game.facing, 1);
    EXPECT_GT(e->plan.generation, generation);
    EXPECT_EQ(e->game.view_dirty, 1);
    EXPECT_EQ(e->game.frame_counter, frames + 1);
    // A turn alone also moves the plan on.
    const uint32_t after_step = e->plan.generation;
    e->mechanics->move_cooldown = 0;
    zorva_mechanics_push_command(e->mechanics, ZORVA_CMD_TURN_RIGHT);
    zorva_v1_tick(e);
    EXPECT_EQ(e->game.facing, 2);
    EXPECT_GT(e->plan.generation, after_step);
    // A level the mechanics name drops the bound capture placement.
    e->captures.placement_bound = 1;
    e->mechanics->level = 2;
    zorva_v1_tick(e);
    EXPECT_EQ(e->captures.placement_bound, 0u);
    EXPECT_EQ(e->game.level, 2);
}

TEST_F(ZorvaEngineTick, WithTheDiscALevelChangeWaitsAndNothingIsDrawnBeforeTheStart) {
    ZorvaEngine *e = new_game();
    ASSERT_NE(e, nullptr);
    e->debug = 1;
    e->mechanics->pending_level = 2;
    e->mechanics->teleport_pending = 1;
    testing::internal::CaptureStdout();
    zorva_v1_tick(e);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("party moved"), std::string::npos) << out;
    EXPECT_EQ(out.find("teleported"), std::string::npos) << out;
    EXPECT_EQ(e->mechanics->pending_level, 2);
    EXPECT_EQ(e->current_level, 1);
    // Before the start a change never marks the view.
    e->mechanics->pending_level = -1;
    e->mechanics->teleport_pending = 0;
    e->mechanics->move_cooldown = 0;
    e->game.started = 0;
    e->game.view_dirty = 0;
    zorva_mechanics_push_command(e->mechanics, ZORVA_CMD_TURN_LEFT);
    zorva_v1_tick(e);
    EXPECT_EQ(e->game.facing, 0);
    EXPECT_EQ(e->game.view_dirty, 0);
}

TEST_F(ZorvaEngineTick, ShutdownLeavesAZeroRecord) {
    ZorvaEngine *e = new_game();
    ASSERT_NE(e, nullptr);
    auto own = std::make_unique<ZorvaEngine>();
    std::memset(own.get(), 0, sizeof *own);
    ASSERT_EQ(zorva_v1_init_with_debug(own.get(), paths_.cue.c_str(), 0), 0);
    own->debug = 1;
    testing::internal::CaptureStdout();
    zorva_v1_shutdown(own.get());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Zorva V1 engine shut down\n");
    EXPECT_TRUE(all_zero(*own));
    // A second shutdown, and one of a never-started record, print nothing.
    testing::internal::CaptureStdout();
    zorva_v1_shutdown(own.get());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
