// Title B's hall of champions in the game view, on a running game of the
// synthetic Atari ST edition with no champion yet: a press on a mirror of
// the hall's west wall offers its champion through the shared candidate
// panel, and resurrecting, reincarnating or cancelling keeps the runtime's
// party (the one the game plays) in step with the view's.
#include "gameview/rqz/rqz_hall_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/tk1/hall_mirror_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "support/rqz_atari_edition.h"
#include "gameview/compositor/rqz/rqz_atari_st_view_m11.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "support/rqz_running_game.h"
#include "rqz/view/rqz_v1_boot_frame.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "gameview/tk1/viewport_clicks_m11.h"

namespace {

// The mirrors' champions in text order (portrait ordinals 0-3), on
// (0, 1 + 2i) facing east.
const char *const kChampions[4] = {"HALDOR", "IMRA", "VOLK", "SELA"};

std::string runtime_name(const RqzV1Runtime *rt, int i) {
    return std::string(rt->party.champions[i].name, strnlen(rt->party.champions[i].name, 16));
}

class RqzHall : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.ok()) << game.error; }
    RqzV1Runtime *rt() { return game.runtime(); }
    M11GameView *view() { return game.view(); }

    // The party on (1, y) of the hall facing the west wall.
    void face_west_wall(int y) {
        rt()->party_map = 0;
        rt()->party_x = 1;
        rt()->party_y = (uint32_t)y;
        rt()->party_direction = 3;
    }
    // The screen point in the middle of the mirror ahead; false when the
    // view shows none to press.
    bool mirror_point(int32_t *x, int32_t *y) {
        if (!m11_rqz_ensure_hall_world(view())) return false;
        m11_sync_rqz_state_from_boot_profile(view());  // as every press does
        int32_t ox = 0, oy = 0;
        rqz_v1_boot_viewport_origin_pc34(view()->rqz.boot_profile, &ox, &oy);
        int32_t left = 999, right = -1, top = 999, bottom = -1, ordinal = -1;
        for (int32_t vy = 0; vy < 136; ++vy)
            for (int32_t vx = 0; vx < 224; ++vx) {
                if (!m11_front_mirror_hit_test(view(), vx, vy, &ordinal)) continue;
                left = std::min(left, vx), right = std::max(right, vx);
                top = std::min(top, vy), bottom = std::max(bottom, vy);
            }
        if (right < 0) return false;
        *x = ox + (left + right) / 2;
        *y = oy + (top + bottom) / 2;
        return true;
    }
    int press_mirror() {
        int32_t x = 0, y = 0;
        if (!mirror_point(&x, &y)) return -1;
        return M11_GameView_HandlePointerButton(view(), x, y, M11_POINTER_PRIMARY);
    }
    // The type of the first sensor on the runtime's (0, y).
    int runtime_sensor_type(int y) {
        const RqzV1Dungeon *d = rt()->own_dungeon;
        int head = rqz_v1_dungeon_get_first_thing(d, 0, 0, y);
        for (int step = 0; step < 16 && head >= 0 && head <= 0xFFFD; ++step) {
            int type = -1, size = 0;
            const uint8_t *r =
                rqz_v1_dungeon_get_thing_record(d, (uint16_t)head, &type, nullptr, &size);
            if (!r) return -1;
            if (type == 3) return r[2] & 0x7F;
            head = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, (uint16_t)head);
        }
        return -1;
    }

    gktest::RqzRunningGame game{{}};
};

TEST_F(RqzHall, AMirrorOffersItsChampionAndResurrectingKeepsItInTheRuntime) {
    face_west_wall(1);
    ASSERT_EQ(press_mirror(), 1) << view()->status_message;
    EXPECT_EQ(view()->mirror_candidate_pending, 1);
    EXPECT_EQ(view()->hall_candidate_ordinal, 0);
    EXPECT_EQ(view()->inventory_open, 1);
    // The candidate is already the runtime's champion, to be kept or sent
    // back.
    ASSERT_EQ(rt()->party.champion_count, 1);
    EXPECT_EQ(runtime_name(rt(), 0), "HALDOR");
    EXPECT_GT(rt()->party.champions[0].health, 0);
    EXPECT_EQ(runtime_sensor_type(1), 127);

    ASSERT_EQ(M11_GameView_ConfirmMirrorCandidate(view(), 0), 1) << view()->status_message;
    EXPECT_EQ(view()->mirror_candidate_pending, 0);
    EXPECT_EQ(rt()->party.champion_count, 1);
    EXPECT_EQ(rt()->party.leader, 0);
    EXPECT_EQ(view()->world.party.champion_count, 1);
    // The mirror is dark in both dungeons: it offers nobody again.
    EXPECT_EQ(runtime_sensor_type(1), 0);
    EXPECT_EQ(m11_front_cell_mirror_ordinal(view()), -1);
    EXPECT_NE(press_mirror(), 1);
    EXPECT_EQ(rt()->party.champion_count, 1);

    // The next mirror's champion joins behind the first.
    face_west_wall(3);
    ASSERT_EQ(press_mirror(), 1) << view()->status_message;
    ASSERT_EQ(M11_GameView_ConfirmMirrorCandidate(view(), 0), 1) << view()->status_message;
    ASSERT_EQ(rt()->party.champion_count, 2);
    EXPECT_EQ(runtime_name(rt(), 1), "IMRA");
    EXPECT_EQ(rt()->party.leader, 0);
}

TEST_F(RqzHall, CancellingTakesTheCandidateBackOutOfTheRuntime) {
    face_west_wall(5);
    ASSERT_EQ(press_mirror(), 1) << view()->status_message;
    ASSERT_EQ(rt()->party.champion_count, 1);
    ASSERT_EQ(M11_GameView_CancelMirrorCandidate(view()), 1) << view()->status_message;
    EXPECT_EQ(rt()->party.champion_count, 0);
    EXPECT_EQ(view()->world.party.champion_count, 0);
    EXPECT_EQ(view()->mirror_candidate_pending, 0);
    // The mirror stays live and offers its champion again.
    EXPECT_EQ(runtime_sensor_type(5), 127);
    ASSERT_EQ(press_mirror(), 1) << view()->status_message;
    EXPECT_EQ(runtime_name(rt(), 0), kChampions[2]);
}

TEST_F(RqzHall, AReincarnationRenamesTheRuntimesChampion) {
    face_west_wall(7);
    ASSERT_EQ(press_mirror(), 1) << view()->status_message;
    const int16_t health = rt()->party.champions[0].max_health;
    ASSERT_EQ(M11_GameView_BeginMirrorCandidateReincarnateRename(view()), 1);
    for (const char ch : std::string("NOVA\r"))
        ASSERT_EQ(M11_GameView_ApplyMirrorCandidateRenameAscii(view(), ch), 1) << ch;
    ASSERT_EQ(M11_GameView_ApplyMirrorCandidateRenameCommand(view(), 166), 1)
        << view()->status_message;
    EXPECT_EQ(view()->mirror_candidate_pending, 0);
    ASSERT_EQ(rt()->party.champion_count, 1);
    EXPECT_EQ(runtime_name(rt(), 0), "NOVA");
    // The edition's penalty: the Atari ST editions halve the vitals.
    EXPECT_EQ(rt()->party.champions[0].max_health, health >> 1);
    EXPECT_EQ(runtime_sensor_type(7), 0);
}

// The keys answer the open panel: a step waits, the way back sends the
// candidate back, Enter keeps him.
TEST_F(RqzHall, TheKeysAnswerTheCandidateAndTheyDoNotWalk) {
    face_west_wall(1);
    ASSERT_EQ(press_mirror(), 1) << view()->status_message;
    EXPECT_EQ(M11_GameView_HandleInput(view(), M12_MENU_INPUT_UP), 0);
    EXPECT_EQ(rt()->party_x, 1u);
    EXPECT_EQ(view()->mirror_candidate_pending, 1);
    ASSERT_EQ(M11_GameView_HandleInput(view(), M12_MENU_INPUT_BACK), 1) << view()->status_message;
    EXPECT_EQ(rt()->party.champion_count, 0);
    ASSERT_EQ(press_mirror(), 1) << view()->status_message;
    ASSERT_EQ(M11_GameView_HandleInput(view(), M12_MENU_INPUT_ACCEPT), 1) << view()->status_message;
    EXPECT_STREQ(view()->status_message, "RESURRECTED");
    EXPECT_EQ(rt()->party.champion_count, 1);
    EXPECT_EQ(runtime_sensor_type(1), 0);
}

// Once the title has handed over to the Atari ST view, the mirror is
// pressed where that view drew the front wall's ornament (the zone it sets
// for the front wall), not where title A's frame shows the portrait; while
// the view set no zone (the generic frame drew instead), title A's place
// takes it.
TEST_F(RqzHall, TheAtariStViewTakesTheMirrorInItsFrontWallZone) {
    face_west_wall(1);
    int32_t ax = 0, ay = 0;
    ASSERT_TRUE(mirror_point(&ax, &ay));
    view()->rqz_atari_st_handoff_complete = 1;
    // The zone of an ornament box of view x 50-65, y 40-55, at (48, 33).
    m11_rqz_atari_c05_set_zone(50, 65, 40, 55);
    ASSERT_FALSE(ax >= 48 + 50 && ax <= 48 + 65 && ay >= 33 + 40 && ay <= 33 + 55);
    M11_GameView_HandlePointerButton(view(), ax, ay, M11_POINTER_PRIMARY);
    EXPECT_EQ(view()->mirror_candidate_pending, 0) << "title A's place";
    for (const auto &corner : {std::pair<int32_t, int32_t>{48 + 49, 33 + 40}, {48 + 66, 33 + 55},
                               {48 + 50, 33 + 56}}) {
        M11_GameView_HandlePointerButton(view(), corner.first, corner.second, M11_POINTER_PRIMARY);
        EXPECT_EQ(view()->mirror_candidate_pending, 0) << corner.first << "," << corner.second;
    }
    EXPECT_EQ(rt()->party.champion_count, 0);
    ASSERT_EQ(M11_GameView_HandlePointerButton(view(), 48 + 65, 33 + 55, M11_POINTER_PRIMARY), 1)
        << view()->status_message;
    EXPECT_EQ(view()->mirror_candidate_pending, 1);
    EXPECT_EQ(runtime_name(rt(), 0), "HALDOR");
    ASSERT_EQ(M11_GameView_CancelMirrorCandidate(view()), 1) << view()->status_message;

    m11_rqz_atari_c05_clear_zone();
    ASSERT_EQ(press_mirror(), 1) << view()->status_message;
    EXPECT_EQ(view()->mirror_candidate_pending, 1);
}

// A party of four takes nobody, and the runtime keeps its party.
TEST(RqzHallFull, AFullPartyIsRefusedAndTheRuntimeKeepsItsParty) {
    gktest::RqzRunningGame game({"ALDA", "BERT", "CARL", "DANA"});
    ASSERT_TRUE(game.ok()) << game.error;
    RqzV1Runtime *rt = game.runtime();
    rt->party_x = 1;
    rt->party_y = 1;
    rt->party_direction = 3;
    ASSERT_EQ(m11_rqz_ensure_hall_world(game.view()), 1);
    m11_sync_rqz_state_from_boot_profile(game.view());
    EXPECT_EQ(M11_GameView_SelectFrontMirrorCandidate(game.view()), 0);
    EXPECT_STREQ(game.view()->status_message, "PARTY FULL");
    EXPECT_EQ(rt->party.champion_count, 4);
    EXPECT_EQ(game.view()->mirror_candidate_pending, 0);
}

// The runtime's side refuses a slot its party does not end before (a
// candidate of another slot still there), and takes back only its last
// champion; a refusal leaves its party as it was.
TEST(RqzHallRuntime, ASlotTheRuntimesPartyDoesNotEndAtIsRefused) {
    gktest::RqzRunningGame game({"ALDA"});
    ASSERT_TRUE(game.ok()) << game.error;
    RqzV1Runtime *rt = game.runtime();
    M11GameView *view = game.view();
    ASSERT_EQ(m11_rqz_ensure_hall_world(view), 1);
    EXPECT_EQ(m11_rqz_append_native_mirror_candidate_to_runtime(view, 0), 0);
    EXPECT_EQ(m11_rqz_append_native_mirror_candidate_to_runtime(view, 2), 0);
    EXPECT_EQ(m11_rqz_remove_native_pending_mirror_candidate_from_runtime(view, 1), 0);
    EXPECT_EQ(m11_rqz_reincarnate_native_candidate(view, 1), -1);
    ASSERT_EQ(rt->party.champion_count, 1);
    EXPECT_EQ(runtime_name(rt, 0), "ALDA");
    // Without a running title B game nothing answers.
    EXPECT_EQ(m11_rqz_hall_runtime_active(nullptr), 0);
    EXPECT_EQ(m11_rqz_ensure_hall_world(nullptr), 0);
}

}  // namespace
