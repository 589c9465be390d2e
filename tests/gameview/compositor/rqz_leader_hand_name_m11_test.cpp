// Title B's leader hand as the game view sees it: the name of the object in
// the running game's hand comes through the runtime's own object names,
// and a view without a running game mirrors nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "gameview/game_view_m11.h"
#include "gameview/compositor/party_hud_source_m11.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_synthetic_saves.h"
#include "rqz/startup/rqz_v1_boot_bridge.h"
#include "rqz/startup/rqz_v1_boot_names.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

struct LaunchFree {
    void operator()(RqzV1BootStartupLaunch *l) const { rqz_v1_boot_startup_launch_free(l); }
};

// The first thing on the start level that the runtime names itself.
int named_thing(RqzV1BootProfile *p) {
    const RqzV1Dungeon *d = p->runtime.own_dungeon;
    char name[32];
    for (int y = 0; y < d->height[0]; ++y) {
        for (int x = 0; x < d->width[0]; ++x) {
            int thing = rqz_v1_dungeon_get_first_thing(d, 0, x, y);
            for (int guard = 0; thing >= 0 && thing < 0xFFFE && guard < 64; ++guard) {
                if (rqz_v1_boot_runtime_object_name_pc34(p, (uint16_t)thing, name, sizeof name) > 0 &&
                    std::string(name).rfind("THING ", 0) == 0)
                    return thing;
                thing = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, (uint16_t)thing);
            }
        }
    }
    return -1;
}

TEST(RqzLeaderHandName, TheRunningGamesObjectNameReachesTheView) {
    gktest::TempDir edition, files;
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(gktest::write_rqz_atari_edition(edition.path(), &error)) << error;
    ASSERT_TRUE(catalogue.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
    // A saved game with its party: only a party has a leader's hand.
    const gktest::RqzwinBytes save = gktest::rqz_synthetic_rqzgame3_dat();
    const std::string save_path = files.file("RQZGAME3.DAT");
    ASSERT_TRUE(gktest::write_file(save_path, std::string(save.begin(), save.end())));
    RqzV1BootStartupRequest r{};
    r.data_dir = edition.path().c_str();
    r.resume_save_path = save_path.c_str();
    char reason[64] = "";
    std::unique_ptr<RqzV1BootStartupLaunch, LaunchFree> launch(
        rqz_v1_boot_startup_launch_alloc_with_variant_pc34(&r, reason, sizeof reason));
    ASSERT_NE(launch, nullptr) << reason;
    RqzV1BootProfile *p = launch->profile;
    const int thing = named_thing(p);
    ASSERT_GE(thing, 0);
    char expected[32] = "";
    ASSERT_GT(rqz_v1_boot_runtime_object_name_pc34(p, (uint16_t)thing, expected, sizeof expected), 0);

    auto view = std::make_unique<M11GameView>();
    std::memset(view.get(), 0, sizeof *view);
    view->kind = M11_GAME_KIND_RQZ;
    view->rqz.boot_profile = p;
    auto receipt = std::make_unique<M11RqzV1MirrorReceipt>();

    // In the hand: its name, as the runtime gives it.
    ASSERT_EQ(rqz_v1_boot_runtime_write_leader_hand_pc34(p, (uint16_t)thing), 1);
    ASSERT_EQ(m11_rqz_v1_boot_runtime_mirror_receipt(view.get(), receipt.get()), 1);
    EXPECT_EQ(receipt->leader_hand_present, 1);
    EXPECT_EQ(receipt->leader_hand_thing, (uint16_t)thing);
    EXPECT_STREQ(receipt->leader_hand_name, expected);

    // An empty hand carries no name.
    ASSERT_EQ(rqz_v1_boot_runtime_write_leader_hand_pc34(p, 0xFFFF), 1);
    ASSERT_EQ(m11_rqz_v1_boot_runtime_mirror_receipt(view.get(), receipt.get()), 1);
    EXPECT_EQ(receipt->leader_hand_present, 0);
    EXPECT_STREQ(receipt->leader_hand_name, "");

    // No running title B game: nothing mirrored, the record cleared.
    view->kind = M11_GAME_KIND_TK1;
    std::memset(receipt.get(), 0x5A, sizeof *receipt);
    EXPECT_EQ(m11_rqz_v1_boot_runtime_mirror_receipt(view.get(), receipt.get()), 0);
    EXPECT_EQ(receipt->valid, 0);
    EXPECT_EQ(receipt->leader_hand_name[0], '\0');
    view->kind = M11_GAME_KIND_RQZ;
    view->rqz.boot_profile = nullptr;
    EXPECT_EQ(m11_rqz_v1_boot_runtime_mirror_receipt(view.get(), receipt.get()), 0);
}

}  // namespace
