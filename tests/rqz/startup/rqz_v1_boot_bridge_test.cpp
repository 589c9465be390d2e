// The game view's operations on a running title B game: what each answers
// before a game runs, and on the synthetic edition resumed from its rqzwin
// save (two champions on the start, facing east).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "support/rqz_atari_edition.h"
#include "support/rqz_synthetic_saves.h"
#include "rqz/startup/rqz_v1_boot_bridge.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

TEST(RqzBootBridge, WithoutAProfileEveryOperationGivesItsFixedAnswer) {
    uint32_t tick = 7;
    char name[8] = "x";
    uint16_t thing = 0;
    int32_t saved = 5, x = 9, y = 9;
    uint16_t thrown = 0;
    RqzV1OriginalSaveReceipt receipt{};
    const struct {
        const char *name;
        int got, want;
    } cases[] = {
        {"tick", rqz_v1_boot_runtime_tick_pc34(nullptr, &tick), 0},
        {"palette", rqz_v1_boot_runtime_set_dungeon_view_palette_index_pc34(nullptr, 2), -1},
        {"icon", rqz_v1_boot_runtime_object_icon_index_pc34(nullptr, 0x0400), -1},
        {"icon adapter", rqz_v1_runtime_object_icon_index_from_boot_profile_pc34(nullptr, 0x0400), -1},
        {"tick adapter", rqz_v1_runtime_tick_from_boot_profile_pc34(nullptr, &tick), 0},
        {"action set", rqz_v1_boot_runtime_object_action_set_index_pc34(nullptr, 0x1400), -1},
        {"action set adapter", rqz_v1_runtime_object_action_set_index_from_boot_profile_pc34(nullptr, 0x1400), 0},
        {"allowed slots", rqz_v1_boot_runtime_object_allowed_slots_pc34(nullptr, 0x1400), 0},
        {"allowed slots adapter", rqz_v1_runtime_object_allowed_slots_from_boot_profile_pc34(nullptr, 0x1400), 0},
        {"name", rqz_v1_boot_runtime_object_name_pc34(nullptr, 0x0400, name, sizeof name), 0},
        {"hand", rqz_v1_boot_runtime_write_leader_hand_pc34(nullptr, 0x0400), 0},
        {"vitals", rqz_v1_boot_runtime_write_champion_vitals_pc34(nullptr, 0, 1, 1, 1), 0},
        {"front square", rqz_v1_boot_runtime_front_square_pc34(nullptr, &x, &y), 0},
        {"ornament", rqz_v1_boot_runtime_trigger_front_wall_ornament_click_pc34(nullptr, 0x0400, &thing), 0},
        {"door button", rqz_v1_boot_runtime_trigger_front_door_button_click_pc34(nullptr, 0xFFFF), 0},
        {"grab", rqz_v1_boot_runtime_grab_floor_object_pc34(nullptr, 0, &thing), 0},
        {"throw", rqz_v1_runtime_throw_leader_hand_from_boot_profile_pc34(nullptr, 0, 0x0400, 0, &saved, &thrown), 0},
        {"save", rqz_v1_boot_runtime_save_game_to_path_pc34(nullptr, "/tmp/x", &tick), -1},
        {"load", rqz_v1_boot_runtime_load_game_from_path_pc34(nullptr, "/tmp/x", &tick), -1},
        {"file hash", (int)rqz_v1_boot_original_save_file_fnv1a32("/nonexistent/file", nullptr), 0},
        {"original save receipt", rqz_v1_boot_runtime_load_original_save_receipt_pc34(nullptr, "/tmp/x", &receipt), 0},
        {"receipt current", rqz_v1_boot_original_save_runtime_receipt_current_pc34(nullptr, &receipt), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
    EXPECT_EQ(tick, 0u);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(thing, 0x0400);  // the hand's thing comes back as it went
    EXPECT_EQ(saved, -1);
}

class RqzBootBridgeGame : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(edition_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        const gktest::RqzwinBytes save = gktest::rqz_synthetic_rqzgame3_dat();
        save_ = files_.file("RQZGAME3.DAT");
        ASSERT_TRUE(gktest::write_file(save_, std::string(save.begin(), save.end())));
        RqzV1BootStartupRequest r{};
        r.data_dir = edition_.path().c_str();
        r.resume_save_path = save_.c_str();
        char reason[64] = "";
        launch_ = rqz_v1_boot_startup_launch_alloc_with_variant_pc34(&r, reason, sizeof reason);
        ASSERT_NE(launch_, nullptr) << reason;
        p_ = launch_->profile;
        ASSERT_TRUE(p_->runtime.party_active);
        ASSERT_EQ(p_->runtime.party.champion_count, 2);
    }
    void TearDown() override { rqz_v1_boot_startup_launch_free(launch_); }

    gktest::TempDir edition_, files_;
    gktest::ScopedTestCatalogue catalogue_;
    std::string save_;
    RqzV1BootStartupLaunch *launch_ = nullptr;
    RqzV1BootProfile *p_ = nullptr;
};

TEST_F(RqzBootBridgeGame, HandVitalsAndTheFrontSquare) {
    ASSERT_EQ(rqz_v1_boot_runtime_write_leader_hand_pc34(p_, 0xFFFE), 1);
    EXPECT_EQ(p_->runtime.party.leader_hand, 0xFFFF);
    ASSERT_EQ(rqz_v1_boot_runtime_write_leader_hand_pc34(p_, 0x0401), 1);
    EXPECT_EQ(p_->runtime.party.leader_hand, 0x0401);

    EXPECT_EQ(rqz_v1_boot_runtime_write_champion_vitals_pc34(p_, 1, 30, 40, 5), 1);
    EXPECT_EQ(p_->runtime.party.champions[1].stamina, 40);
    for (int champion : {-1, 2, 4}) {
        SCOPED_TRACE(champion);
        EXPECT_EQ(rqz_v1_boot_runtime_write_champion_vitals_pc34(p_, champion, 1, 1, 1), 0);
    }

    const struct {
        uint32_t facing;
        int32_t x, y;
    } fronts[] = {{0, 2, 1}, {1, 3, 2}, {2, 2, 3}, {3, 1, 2}, {7, 1, 2}};
    for (const auto &f : fronts) {
        SCOPED_TRACE(f.facing);
        p_->runtime.party_direction = f.facing;
        int32_t x = 0, y = 0;
        ASSERT_EQ(rqz_v1_boot_runtime_front_square_pc34(p_, &x, &y), 1);
        EXPECT_EQ(x, f.x);
        EXPECT_EQ(y, f.y);
    }
}

TEST_F(RqzBootBridgeGame, AThrowFromTheLeadersHandLeavesTheActionHandAsItWas) {
    RqzV1Champion &c = p_->runtime.party.champions[0];
    const uint16_t before = c.slots[1];
    int32_t saved = 0;
    uint16_t thrown = 0;
    // A thing that is no thing is refused before anything moves.
    EXPECT_EQ(rqz_v1_runtime_throw_leader_hand_from_boot_profile_pc34(p_, 0, 0xFFFE, 0, &saved, &thrown), 0);
    EXPECT_EQ(saved, -1);
    rqz_v1_runtime_throw_leader_hand_from_boot_profile_pc34(p_, 0, 0x0401, 0, &saved, &thrown);
    EXPECT_EQ(saved, (int32_t)before);
    EXPECT_EQ(c.slots[1], before);
}

TEST_F(RqzBootBridgeGame, ObjectQueriesAndTheTickAdapter) {
    // The first thing on the hall's (3, 3) is the torch.
    const RqzV1Runtime *rt = &p_->runtime;
    const int head = rqz_v1_dungeon_get_first_thing(rt->own_dungeon, 0, 3, 3);
    ASSERT_GE(head, 0);
    const uint16_t torch = (uint16_t)head;
    ASSERT_EQ(5, (torch >> 10) & 15);
    EXPECT_EQ(rqz_v1_boot_runtime_object_allowed_slots_pc34(p_, torch), 0x400);
    EXPECT_EQ(rqz_v1_runtime_object_allowed_slots_from_boot_profile_pc34(p_, torch), 0x400);
    EXPECT_EQ(rqz_v1_boot_runtime_object_action_set_index_pc34(p_, torch), 5);
    EXPECT_EQ(rqz_v1_runtime_object_action_set_index_from_boot_profile_pc34(p_, torch), 5);
    EXPECT_EQ(rqz_v1_runtime_object_icon_index_from_boot_profile_pc34(p_, torch),
              rqz_v1_runtime_object_icon_index(rt, torch));
    EXPECT_EQ(rqz_v1_boot_runtime_object_allowed_slots_pc34(p_, 0xFFFE), 0);
    EXPECT_EQ(rqz_v1_boot_runtime_object_action_set_index_pc34(p_, 0xFFFE), 0);

    uint32_t tick = 0;
    const uint32_t start = rt->game_tick;
    EXPECT_EQ(rqz_v1_runtime_tick_from_boot_profile_pc34(p_, &tick), 1);
    EXPECT_EQ(tick, start + 1);
}

TEST_F(RqzBootBridgeGame, TicksSavesAndTheFileHash) {
    uint32_t tick = 0;
    const uint32_t start = p_->runtime.game_tick;
    rqz_v1_boot_runtime_tick_pc34(p_, &tick);
    EXPECT_EQ(tick, p_->runtime.game_tick);
    EXPECT_GE(tick, start);

    uint64_t size = 0;
    const uint32_t h = rqz_v1_boot_original_save_file_fnv1a32(save_.c_str(), &size);
    EXPECT_NE(h, 0u);
    EXPECT_EQ(size, gktest::rqz_synthetic_rqzgame3_dat().size());
    std::string bytes;
    ASSERT_TRUE(gktest::read_file(save_, &bytes));
    bytes[bytes.size() / 2] ^= 1;
    ASSERT_TRUE(gktest::write_file(save_, bytes));
    EXPECT_NE(rqz_v1_boot_original_save_file_fnv1a32(save_.c_str(), nullptr), h);
    EXPECT_EQ(rqz_v1_boot_original_save_file_fnv1a32(files_.file("none").c_str(), &size), 0u);
    EXPECT_EQ(size, 0u);
}

TEST_F(RqzBootBridgeGame, TheOriginalSaveReceiptHoldsWhileItsFileIsUnchanged) {
    RqzV1OriginalSaveReceipt r{};
    ASSERT_EQ(rqz_v1_boot_runtime_load_original_save_receipt_pc34(p_, save_.c_str(), &r), 1);
    EXPECT_EQ(r.ready, 1);
    EXPECT_EQ(r.from_rqzwin, 1);
    EXPECT_EQ(r.champion_count, 2);
    EXPECT_EQ(r.file_size, gktest::rqz_synthetic_rqzgame3_dat().size());
    EXPECT_STREQ(r.dungeon_md5, p_->dungeon_md5);
    EXPECT_NE(r.pair_hash, 0u);
    EXPECT_EQ(rqz_v1_boot_original_save_runtime_receipt_current_pc34(p_, &r), 1);

    std::string bytes;
    ASSERT_TRUE(gktest::read_file(save_, &bytes));
    std::string changed = bytes;
    changed[changed.size() - 1] ^= 0x40;
    ASSERT_TRUE(gktest::write_file(save_, changed));
    EXPECT_EQ(rqz_v1_boot_original_save_runtime_receipt_current_pc34(p_, &r), 0);
    ASSERT_TRUE(gktest::write_file(save_, bytes));
    EXPECT_EQ(rqz_v1_boot_original_save_runtime_receipt_current_pc34(p_, &r), 1);

    // Another game's dungeon digest is no pairing.
    RqzV1OriginalSaveReceipt other = r;
    other.dungeon_md5[0] = other.dungeon_md5[0] == 'a' ? 'b' : 'a';
    EXPECT_EQ(rqz_v1_boot_original_save_runtime_receipt_current_pc34(p_, &other), 0);
}

TEST_F(RqzBootBridgeGame, ADamagedSaveThatFailsToLoadLeavesTheGameAsItWas) {
    std::string bytes;
    ASSERT_TRUE(gktest::read_file(save_, &bytes));
    p_->runtime.party_x = 4;
    p_->runtime.party.champions[0].health = 7;
    const uint32_t tick = p_->runtime.game_tick;
    int refused = 0;
    // Damage at several places past the header; whichever the loader
    // refuses must not have touched the game.
    for (size_t at : {size_t(600), bytes.size() / 2, bytes.size() - 8}) {
        SCOPED_TRACE(at);
        std::string damaged = bytes;
        for (size_t i = at; i < at + 8 && i < damaged.size(); ++i) damaged[i] = (char)0xFF;
        const std::string path = files_.file("RQZGAME4.DAT");
        ASSERT_TRUE(gktest::write_file(path, damaged));
        RqzV1OriginalSaveReceipt r{};
        if (rqz_v1_boot_runtime_load_original_save_receipt_pc34(p_, path.c_str(), &r) == 1) {
            // A load that went through: put the game back for the next case.
            p_->runtime.party_x = 4;
            p_->runtime.party.champions[0].health = 7;
            continue;
        }
        ++refused;
        EXPECT_EQ(p_->runtime.party_x, 4u);
        EXPECT_EQ(p_->runtime.party.champions[0].health, 7);
        EXPECT_EQ(p_->runtime.game_tick, tick);
        EXPECT_EQ(p_->runtime.party.champion_count, 2);
    }
    EXPECT_GT(refused, 0);
}

TEST_F(RqzBootBridgeGame, AShortSaveNeverGivesAReceiptAndLeavesTheGameAlone) {
    std::string bytes;
    ASSERT_TRUE(gktest::read_file(save_, &bytes));
    const std::string short_save = files_.file("RQZGAME2.DAT");
    p_->runtime.party_x = 4;
    const uint32_t tick = p_->runtime.game_tick;
    for (size_t size : {size_t(0), size_t(100), size_t(511)}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(gktest::write_file(short_save, bytes.substr(0, size)));
        RqzV1OriginalSaveReceipt r{};
        r.ready = 9;
        EXPECT_EQ(rqz_v1_boot_runtime_load_original_save_receipt_pc34(p_, short_save.c_str(), &r), 0);
        EXPECT_EQ(r.ready, 0);
        EXPECT_EQ(p_->runtime.party_x, 4u);
        EXPECT_EQ(p_->runtime.game_tick, tick);
    }
}

}  // namespace
