// Title C's new game in the game view over the synthetic edition: built from
// the start-up with no menu, committed with a champion, then ticked, steered
// and drawn through the runtime bridge; and the refusals that leave the
// start-up as it was with nothing of a half-built game held.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_start_m11.h"
#include "gameview/game_view_status_m11.h"
#include "support/owned_game_view.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "gameview/tk2_pointer_routes_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "gameview/compositor/tk2/tk2_runtime_view_m11.h"
#include "support/tk2_runtime_world_check.h"
#include "gameview/tk2/tk2_start_m11.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/sound/tk2_v1_music.h"
#include "tk2/world/tk2_v1_new_game_world.h"
#include "tk2/runtime/party/tk2_v1_party_step.h"
#include "tk2/runtime/tk2_v1_runtime.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/runtime/tk2_v1_runtime_render.h"
#include "tk2/view/tk2_v1_session_identity.h"

namespace {

using gktest::tk2_edition_files;

class Tk2NewGame : public ::testing::Test {
protected:
    static gktest::TempDir *media;
    static void SetUpTestSuite() {
        media = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_tk2_edition(media->path(), &error)) << error;
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(gktest::tk2_edition_catalogue_text(), &error)) << error;
    }
    // Starts title C from a folder of the synthetic edition.
    bool start(const std::string &rel) {
        folder = media->path() + "/" + rel;
        M11LaunchRequest r{};
        r.title = "WENDMOORE";
        r.game_id = "tk2";
        r.data_dir = folder.c_str();
        testing::internal::CaptureStderr();
        const int started = M11_GameView_Start(view.get(), &r);
        testing::internal::GetCapturedStderr();
        return started == 1;
    }
    // The FM Towns disc's files: its new game waits in the start area.
    bool start_in_hall() {
        if (!start("fmtowns")) return false;
        testing::internal::CaptureStderr();
        const int taken = M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT);
        testing::internal::GetCapturedStderr();
        return taken == 1 && view->tk2.preselection == 1;
    }
    gktest::ScopedTestCatalogue catalogue;
    gktest::OwnedGameView view;
    std::string folder;
};
gktest::TempDir *Tk2NewGame::media = nullptr;

TEST_F(Tk2NewGame, StartUpWithoutAMenuTakesOnlyTheConfirmKey) {
    ASSERT_TRUE(start("fmtowns"));
    EXPECT_EQ(view->tk2.startup_screens_active, 1);
    EXPECT_EQ(view->tk2.menu_unavailable, 1);
    for (uint32_t token : {M12_MENU_INPUT_UP, M12_MENU_INPUT_ACTION, M12_MENU_INPUT_TURN_LEFT}) {
        EXPECT_EQ(M11_GameView_HandleInput(view.get(), token), 0) << token;
        EXPECT_EQ(view->tk2.boot_profile->new_game_world, nullptr) << token;
    }
    EXPECT_EQ(M11_GameView_Tk2PreselectionReady(view.get()), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The FM Towns edition recruits in the start area: the world waits.
    EXPECT_NE(view->tk2.boot_profile->new_game_world, nullptr);
    EXPECT_EQ(view->tk2.boot_profile->committed, 0);
    EXPECT_EQ(view->tk2.in_game, 0);
    EXPECT_EQ(view->tk2.startup_screens_active, 1);
    EXPECT_EQ(M11_GameView_Tk2PreselectionReady(view.get()), 1);
}

// Which editions recruit their first champion themselves, over the FM
// Towns disc's dungeon (the one the new-game world takes) with the
// profile's edition set to each.
TEST_F(Tk2NewGame, TheDosAndAmigaEditionsCommitAtOnceTheOthersWaitInTheHall) {
    struct Case {
        int edition;
        int committed;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {6, 1}, {3, 0}, {4, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edition);
        ASSERT_TRUE(start("fmtowns"));
        view->tk2.boot_profile->edition = c.edition;
        testing::internal::CaptureStderr();
        EXPECT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(view->tk2.boot_profile->committed, c.committed);
        EXPECT_EQ(view->tk2.in_game, c.committed);
        EXPECT_EQ(view->tk2.startup_screens_active, 1 - c.committed);
        EXPECT_EQ(view->tk2.preselection, 1 - c.committed);
        M11Tk2RuntimeFacts facts{};
        EXPECT_EQ(m11_tk2_runtime_facts(view.get(), &facts), c.committed);
        if (c.committed) {
            EXPECT_EQ(facts.champions, 1);
        }
    }
}

TEST_F(Tk2NewGame, AChampionCommitsTheGameWhichThenTicksTurnsAndDraws) {
    ASSERT_TRUE(start_in_hall());
    EXPECT_EQ(std::string(view->status_message), "CHOOSE A CHAMPION");
    ASSERT_EQ(m11_tk2_commit_prepared_champion(view.get(), 0), 1);
    // The start area's prompt goes with the champion's joining.
    EXPECT_EQ(std::string(view->status_message), "");
    EXPECT_EQ(view->tk2.in_game, 1);
    EXPECT_EQ(view->tk2.startup_screens_active, 0);
    EXPECT_EQ(view->tk2.preselection, 0);
    EXPECT_EQ(view->tk2.boot_profile->committed, 1);
    M11Tk2RuntimeFacts facts{};
    ASSERT_EQ(m11_tk2_runtime_facts(view.get(), &facts), 1);
    const gktest::Tk2EditionPlaces &places = tk2_edition_files().places;
    EXPECT_EQ(facts.map, 0);
    EXPECT_EQ(facts.party_x, places.start_x);
    EXPECT_EQ(facts.party_y, places.start_y);
    EXPECT_EQ(facts.champions, 1);

    // No second champion from the hall, no new game over a running one.
    EXPECT_EQ(m11_tk2_commit_prepared_champion(view.get(), 1), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m11_tk2_start_new_game(view.get()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "glimmerak: tk2 new game: A GAME IS RUNNING\n");
    EXPECT_EQ(view->tk2.in_game, 1);

    // Each idle step is one game tick.
    const uint32_t tick = tk2_v1_runtime_get_tick_count();
    for (int i = 0; i < 3; ++i) M11_GameView_AdvanceIdleTick(view.get());
    EXPECT_EQ(tk2_v1_runtime_get_tick_count(), tick + 3);

    // Turns go to the runtime, in both directions; the party ends facing
    // south, away from the entrance door (whose picture the FM Towns file
    // cannot draw out there).
    struct Turn {
        uint32_t token;
        int delta;
    } turns[] = {{M12_MENU_INPUT_TURN_RIGHT, 1}, {M12_MENU_INPUT_LEFT, 3}, {M12_MENU_INPUT_RIGHT, 1},
                 {M12_MENU_INPUT_RIGHT, 1}};
    for (const Turn &t : turns) {
        const int before = facts.facing;
        EXPECT_EQ(M11_GameView_HandleInput(view.get(), t.token), 1) << t.token;
        ASSERT_EQ(m11_tk2_runtime_facts(view.get(), &facts), 1);
        EXPECT_EQ(facts.facing, (before + t.delta) & 3) << t.token;
    }

    // The running game's frame is drawn whole from the edition's pictures,
    // accepted and presented, with its check value.
    std::vector<uint8_t> fb(320 * 200, 0xAB);
    ASSERT_EQ(M11_GameView_Draw(view.get(), fb.data(), 320, 200), 1);
    EXPECT_EQ(std::count(fb.begin(), fb.end(), (uint8_t)0xAB), 0);
    M11Tk2LastFrame frame{};
    ASSERT_EQ(m11_tk2_last_runtime_frame(view.get(), &frame), 1);
    EXPECT_EQ(frame.drew, 1);
    EXPECT_EQ(frame.accepted, 1);
    EXPECT_EQ(frame.presented, 1);
    EXPECT_NE(frame.frame_check, 0u);
    EXPECT_EQ(view->tk2_frame_presented, 1);

    M11BootProbeReceipt receipt{};
    ASSERT_EQ(M11_GameView_GetBootProbeReceipt(view.get(), &receipt), 1);
    EXPECT_EQ(receipt.level_loaded, 1);
    EXPECT_EQ(receipt.startup_active, 0);
    EXPECT_EQ(receipt.champion_count, 1);
    EXPECT_EQ(receipt.map_index, 0);
    EXPECT_EQ(receipt.runtime_tick, (int32_t)tk2_v1_runtime_get_tick_count());
    EXPECT_GT(receipt.runtime_tick, 0);
    EXPECT_EQ(receipt.tk2_frame_accepted, 1);
    EXPECT_STREQ(receipt.phase, "runtime");
}

// What the boot probe prints to compare runs: the live session identity
// of the committed game is the same for two games started alike.
TEST_F(Tk2NewGame, TwoGamesStartedAlikeHaveOneSessionIdentity) {
    uint32_t ids[2] = {};
    for (uint32_t &id : ids) {
        gktest::OwnedGameView fresh;
        view.v.swap(fresh.v);  // this game in a view of its own
        ASSERT_TRUE(start_in_hall());
        ASSERT_EQ(m11_tk2_commit_prepared_champion(view.get(), 0), 1);
        Tk2SessionRecord session{};
        ASSERT_EQ(tk2_v1_runtime_get_session_snapshot(&session), 1);
        id = tk2_v1_runtime_tk2_viewport_session_identity(&session);
        view.v.swap(fresh.v);
    }
    EXPECT_NE(ids[0], 0u);
    EXPECT_EQ(ids[0], ids[1]);
}

TEST_F(Tk2NewGame, RefusedChoicesAndEditionsLeaveTheStartUp) {
    ASSERT_TRUE(start_in_hall());
    Tk2BootProfile *p = view->tk2.boot_profile;
    const int mirrors = p->graphics_owner->mirrors.count;
    ASSERT_GE(mirrors, 1);
    for (int mirror : {-1, mirrors, 16}) {
        EXPECT_EQ(m11_tk2_commit_prepared_champion(view.get(), mirror), 0) << mirror;
        EXPECT_EQ(p->committed, 0) << mirror;
        EXPECT_EQ(p->game_load_candidate, nullptr) << mirror;
        EXPECT_EQ(view->tk2.in_game, 0) << mirror;
    }

    // A start-up whose champion mirrors are unknown cannot prepare the new
    // game: the start-up stays, with the refusal on standard error and in
    // the status, and nothing of a half-built game is kept.
    ASSERT_TRUE(start("dos"));
    view->tk2.boot_profile->graphics_owner->mirrors.complete = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "glimmerak: tk2 new game: NEW GAME NOT PREPARED\n");
    EXPECT_EQ(view->tk2.startup_screens_active, 1);
    EXPECT_EQ(view->tk2.in_game, 0);
    EXPECT_EQ(view->tk2.boot_profile->new_game_world, nullptr);
    EXPECT_EQ(view->tk2.boot_profile->game_load_candidate, nullptr);
    EXPECT_EQ(std::string(view->status_title), "GAME_LOAD");
    M11Tk2RuntimeFacts facts{};
    EXPECT_EQ(m11_tk2_runtime_facts(view.get(), &facts), 0);
    EXPECT_EQ(facts.champions, -1);
}

// The DOS edition's own dungeon and graphics: the confirm key commits a
// game with its first champion on the start square, and idle ticks run it.
TEST_F(Tk2NewGame, TheDosEditionCommitsItsFirstChampionAndTicks) {
    ASSERT_TRUE(start("dos"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(view->tk2.in_game, 1);
    EXPECT_EQ(view->tk2.startup_screens_active, 0);
    M11Tk2RuntimeFacts facts{};
    ASSERT_EQ(m11_tk2_runtime_facts(view.get(), &facts), 1);
    const gktest::Tk2EditionPlaces &places = tk2_edition_files().places;
    EXPECT_EQ(facts.champions, 1);
    EXPECT_EQ(facts.map, 0);
    EXPECT_EQ(facts.party_x, places.start_x);
    EXPECT_EQ(facts.party_y, places.start_y);
    const int32_t tick = facts.tick;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m11_tk2_runtime_idle_tick(view.get()), 1);
    ASSERT_EQ(m11_tk2_runtime_facts(view.get(), &facts), 1);
    EXPECT_EQ(facts.tick, tick + 5);
}

// The DOS edition's group of creatures comes up to the party on the start
// square and strikes until the champion falls. The dead party's clock
// stops; keys and clicks do nothing, the frame shows the game-over box on
// the dungeon view, and Esc is the way out.
TEST_F(Tk2NewGame, ADeadPartyLeavesOnlyTheWayOut) {
    ASSERT_TRUE(start("dos"));
    testing::internal::CaptureStderr();
    ASSERT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT), 1);
    testing::internal::GetCapturedStderr();
    std::vector<uint8_t> alive(320 * 200, 0);
    ASSERT_EQ(M11_GameView_Draw(view.get(), alive.data(), 320, 200), 1);
    uint16_t health = 0;
    ASSERT_EQ(tk2_v1_runtime_get_source_hero_timer_state(0, nullptr, nullptr, &health), 1);
    ASSERT_GT(health, 0);
    int ticks = 0;
    while (ticks < 2000 && m11_tk2_runtime_idle_tick(view.get()) == 1) ++ticks;
    ASSERT_EQ(tk2_v1_runtime_get_source_hero_timer_state(0, nullptr, nullptr, &health), 1);
    EXPECT_EQ(health, 0) << "after " << ticks << " ticks";
    EXPECT_EQ(view->party_wiped, 1);
    EXPECT_STREQ(view->status_message, "PARTY WIPED");

    M11Tk2RuntimeFacts before{}, after{};
    ASSERT_EQ(m11_tk2_runtime_facts(view.get(), &before), 1);
    EXPECT_EQ(m11_tk2_runtime_idle_tick(view.get()), 0);
    for (uint32_t token : {M12_MENU_INPUT_UP, M12_MENU_INPUT_TURN_LEFT, M12_MENU_INPUT_ACTION,
                           M12_MENU_INPUT_CYCLE_CHAMPION})
        EXPECT_EQ(M11_GameView_HandleInput(view.get(), token), 0) << token;
    EXPECT_EQ(m11_tk2_handle_dungeon_screen_pointer(view.get(), 270, 140, 1), 0) << "the forward zone";
    ASSERT_EQ(m11_tk2_runtime_facts(view.get(), &after), 1);
    EXPECT_EQ(after.tick, before.tick);
    EXPECT_EQ(std::vector<int>({after.party_x, after.party_y, after.facing}),
              std::vector<int>({before.party_x, before.party_y, before.facing}));

    // The box, filled, covers the middle of the view.
    std::vector<uint8_t> dead(320 * 200, 0xAB);
    ASSERT_EQ(M11_GameView_Draw(view.get(), dead.data(), 320, 200), 1);
    int changed = 0;
    for (int y = 70; y < 130; ++y)
        for (int x = 12; x < 212; ++x) changed += dead[(size_t)y * 320 + (size_t)x] != alive[(size_t)y * 320 + (size_t)x];
    EXPECT_GT(changed, 200 * 60 / 2);
    EXPECT_EQ(std::count(dead.begin() + 70 * 320 + 12, dead.begin() + 70 * 320 + 212, (uint8_t)9), 200)
        << "the box's top edge";

    EXPECT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_BACK), 2);
}

// Esc in the living game asks first: the question says the game is not
// saved, stops the clock and takes the keys while it is open. Esc answers
// no and the game goes on; an open sheet is closed by Esc before any
// question; yes leaves for the launcher, as the player asked.
TEST_F(Tk2NewGame, EscAsksBeforeTheWayBack) {
    ASSERT_TRUE(start("dos"));
    testing::internal::CaptureStderr();
    ASSERT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT), 1);
    testing::internal::GetCapturedStderr();
    M11Tk2RuntimeFacts before{}, after{};
    ASSERT_EQ(m11_tk2_runtime_facts(view.get(), &before), 1);

    EXPECT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(view->dialog_overlay_open, 1);
    EXPECT_EQ(view->dialog_return_confirmation, 1);
    EXPECT_EQ(view->dialog_unsaved, 0) << "nothing to save before leaving";
    EXPECT_STREQ(view->dialog_message, "THIS GAME IS NOT SAVED. RETURN TO THE LAUNCHER?");
    ASSERT_EQ(view->dialog_choice_count, 2);
    EXPECT_STREQ(view->dialog_choices[0], "YES");
    EXPECT_STREQ(view->dialog_choices[1], "NO");
    EXPECT_EQ(M11_GameView_AdvanceIdleTick(view.get()), 0);
    // The arrows move the question's mark, not the party.
    EXPECT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_UP), 1);
    EXPECT_EQ(view->dialog_selected_choice, 2);
    ASSERT_EQ(m11_tk2_runtime_facts(view.get(), &after), 1);
    EXPECT_EQ(after.tick, before.tick);
    EXPECT_EQ(after.party_y, before.party_y);

    EXPECT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(view->dialog_overlay_open, 0);
    EXPECT_EQ(view->launcher_return_requested, 0);
    EXPECT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_TURN_LEFT), 1);

    view->inventory_open = 1;
    EXPECT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(view->inventory_open, 0);
    EXPECT_EQ(view->dialog_overlay_open, 0);

    EXPECT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT), 2);
    EXPECT_EQ(view->dialog_overlay_open, 0);
    EXPECT_EQ(view->launcher_return_requested, 1);
    EXPECT_STREQ(view->status_message, "BACK TO LAUNCHER");
}

// The start area waits for a champion as long as the player likes, and its
// line says so all that time: the prompt outlasts the answer line's three
// seconds, is not drawn under the question before the launcher, comes back
// once the question goes, and goes for good once a champion joins.
TEST_F(Tk2NewGame, TheStartAreaSaysWhatItWaitsForAllTheTime) {
    ASSERT_TRUE(start_in_hall());
    const auto answer = [&] { return view->status_answer_ms ? std::string(view->status_answer) : std::string(); };
    M11_GameView_AdvanceStatusAnswerMs(view.get(), 0);
    EXPECT_EQ(answer(), "CHOOSE A CHAMPION");
    for (int i = 0; i < 3; ++i) M11_GameView_AdvanceStatusAnswerMs(view.get(), M11_STATUS_ANSWER_MS);
    EXPECT_EQ(answer(), "CHOOSE A CHAMPION");
    ASSERT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_BACK), 1);
    ASSERT_EQ(view->dialog_overlay_open, 1);
    M11_GameView_AdvanceStatusAnswerMs(view.get(), M11_STATUS_ANSWER_MS);
    EXPECT_EQ(answer(), "") << "the question says itself";
    ASSERT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_BACK), 1);
    ASSERT_EQ(view->dialog_overlay_open, 0);
    M11_GameView_AdvanceStatusAnswerMs(view.get(), 1);
    EXPECT_EQ(answer(), "CHOOSE A CHAMPION");
    ASSERT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACTION), 1);
    ASSERT_EQ(view->tk2.in_game, 1);
    for (int i = 0; i < 2; ++i) M11_GameView_AdvanceStatusAnswerMs(view.get(), M11_STATUS_ANSWER_MS);
    EXPECT_EQ(answer(), "");
}

// The hall's mirror of champion 3 hangs on the wall straight ahead of the
// start, facing the party; hung on any other face of that wall it is out of
// reach and the action key recruits nobody.
TEST_F(Tk2NewGame, TheActionKeyRecruitsOnlyFromTheMirrorFacingTheParty) {
    const gktest::Tk2EditionPlaces &places = tk2_edition_files().places;
    for (int cell : {0, 1, 2, 3}) {
        SCOPED_TRACE(cell);
        ASSERT_TRUE(start_in_hall());
        Tk2BootProfile *p = view->tk2.boot_profile;
        Tk2ChampionMirrorList &mirrors = p->graphics_owner->mirrors;
        int ahead = -1;
        for (int i = 0; i < mirrors.count; ++i)
            if (mirrors.e[i].x == places.start_x + 1 && mirrors.e[i].y == places.start_y) ahead = i;
        ASSERT_GE(ahead, 0);
        ASSERT_EQ(mirrors.e[ahead].cell, 3);
        mirrors.e[ahead].cell = (uint8_t)cell;
        const int recruits = cell == 3 ? 1 : 0;
        EXPECT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACTION), recruits);
        EXPECT_EQ(p->committed, recruits);
        EXPECT_EQ(view->tk2.in_game, recruits);
        EXPECT_EQ(std::string(view->status_message), recruits ? "" : "CHOOSE A CHAMPION");
        M11Tk2RuntimeFacts facts{};
        EXPECT_EQ(m11_tk2_runtime_facts(view.get(), &facts), recruits);
        if (recruits) {
            EXPECT_EQ(facts.champions, 1);
        }
    }
}

// In the running game the action key at a mirror on the wall ahead
// recruits its champion as the start area does: the DOS party of its first
// champion meets the mirrors of the west wall (0, 9) and (0, 10) and the
// one east of the start square. A champion who joined once, a mirror on
// the wall's far face or a bare floor ahead add no one; the third
// recruit's sword and the fourth's leave the floor for their slots; a
// fifth champion finds the party full.
TEST_F(Tk2NewGame, TheActionKeyRecruitsAtTheMirrorsOfTheRunningGame) {
    ASSERT_TRUE(start("dos"));
    testing::internal::CaptureStderr();
    ASSERT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT), 1);
    testing::internal::GetCapturedStderr();
    Tk2BootProfile *p = view->tk2.boot_profile;
    ASSERT_TRUE(p && p->committed && p->graphics_owner);
    Tk2ChampionMirrorList &mirrors = p->graphics_owner->mirrors;
    const auto items_on = [&](int x, int y) {
        int n = 0;
        for (int l = tk2_v1_dungeon_get_first_thing(p->dungeon, 0, x, y), k = 0; l >= 0 && l < 0xFFFE && k < 64;
             l = tk2_v1_dungeon_get_next_thing(p->dungeon, (uint16_t)l), ++k)
            if (((l >> 10) & 15) >= 5 && ((l >> 10) & 15) <= 10) ++n;
        return n;
    };
    struct Case {
        const char *what;
        int x, y, facing;
        int far_face;  // the mirror ahead turned to the wall's other face
        int result, champions;
        const char *status;
        int floor_x, floor_y, floor_items;  // items left on the mirror's square
    } cases[] = {
        {"a bare floor ahead", 1, 9, 2, 0, 0, 1, nullptr, 1, 10, 0},
        {"a mirror on the far face", 1, 9, 3, 1, 0, 1, nullptr, 0, 9, 0},
        {"the mirror of (0, 9)", 1, 9, 3, 0, 1, 2, "A CHAMPION JOINS THE PARTY", 0, 9, 0},
        {"the same mirror again", 1, 9, 3, 0, 0, 2, "ALREADY IN THE PARTY", 0, 9, 0},
        {"the mirror of (0, 10) and its sword", 1, 10, 3, 0, 1, 3, "A CHAMPION JOINS THE PARTY", 0, 10, 0},
        {"the mirror east of the start", 5, 5, 1, 0, 1, 4, "A CHAMPION JOINS THE PARTY", 6, 5, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        p->position->x = c.x;
        p->position->y = c.y;
        p->position->facing = c.facing;
        g_tk2_runtime.facing = c.facing;
        g_tk2_runtime.party.facing = (uint16_t)c.facing;
        tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
        static constexpr int k_dx[4] = {0, 1, 0, -1}, k_dy[4] = {-1, 0, 1, 0};
        int ahead = -1;
        for (int i = 0; i < mirrors.count; ++i)
            if (mirrors.e[i].x == c.x + k_dx[c.facing] && mirrors.e[i].y == c.y + k_dy[c.facing]) ahead = i;
        const uint8_t cell = ahead >= 0 ? mirrors.e[ahead].cell : 0;
        if (c.far_face) {
            ASSERT_GE(ahead, 0);
            mirrors.e[ahead].cell = (uint8_t)(c.facing & 3);
        }
        m11_set_status(view.get(), nullptr, nullptr);
        const int result = M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACTION);
        if (c.far_face) mirrors.e[ahead].cell = cell;
        if (c.status) {
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(std::string(view->status_message), c.status);
        }
        EXPECT_EQ(+g_tk2_runtime.party.champion_count, c.champions);
        EXPECT_EQ(items_on(c.floor_x, c.floor_y), c.floor_items);
        if (c.result != 1) continue;
        // The newcomer is the mirror's champion, and holds what lay before it.
        const Tk2Champion &joined = g_tk2_runtime.party.champions[c.champions - 1];
        ASSERT_GE(ahead, 0);
        EXPECT_EQ(+joined.hero_type, +mirrors.e[ahead].champion);
        EXPECT_GT(+joined.health, 0);
        int held = 0;
        for (size_t k = 0; k < 30; ++k) held += joined.items[k] != 0xFFFF;  // the record is packed: by value
        EXPECT_EQ(held, c.y == 9 ? 0 : 1);
        // The next frame's status area lists every champion of the party.
        std::vector<uint8_t> fb(320 * 200);
        ASSERT_EQ(M11_GameView_Draw(view.get(), fb.data(), 320, 200), 1);
        Tk2HudPartyState hud{};
        ASSERT_EQ(tk2_v1_runtime_last_hud_party_state(&hud), 1);
        EXPECT_EQ(hud.champion_count, c.champions);
        for (int k = 0; k < c.champions; ++k) EXPECT_EQ(hud.champions[k].present, 1) << k;
    }
    // A fifth champion: the mirror of (0, 9) given a champion not yet in
    // the party finds it full, and the floor and party stay as they were.
    int west = -1;
    for (int i = 0; i < mirrors.count; ++i)
        if (mirrors.e[i].x == 0 && mirrors.e[i].y == 9) west = i;
    ASSERT_GE(west, 0);
    p->position->x = 1;
    p->position->y = 9;
    p->position->facing = 3;
    g_tk2_runtime.facing = 3;
    g_tk2_runtime.party.facing = 3;
    tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
    mirrors.e[west].champion = 40;
    EXPECT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACTION), 0);
    EXPECT_EQ(std::string(view->status_message), "THE PARTY IS FULL");
    EXPECT_EQ(+g_tk2_runtime.party.champion_count, 4);
}

// In the start area a primary press on the dungeon view (x up to 223, y
// 33-168) recruits the champion of the mirror before the party, as the
// action key does, on the FM Towns and Macintosh editions alike; a press
// outside the view, a secondary press, or one while no mirror faces the
// party recruits nobody and leaves the start area standing.
TEST_F(Tk2NewGame, APressOnTheViewRecruitsFromTheMirrorBeforeTheParty) {
    struct Case {
        const char *what;
        int edition, x, y, buttons;
        bool turned_away, recruits;
    } cases[] = {
        {"FM Towns, the view's middle", 3, 112, 100, M11_POINTER_PRIMARY, false, true},
        {"Macintosh, the view's top left corner", 4, 0, 33, M11_POINTER_PRIMARY, false, true},
        {"Macintosh, the view's bottom right corner", 4, 223, 168, M11_POINTER_PRIMARY, false, true},
        {"right of the view", 4, 224, 100, M11_POINTER_PRIMARY, false, false},
        {"above the view", 4, 112, 32, M11_POINTER_PRIMARY, false, false},
        {"below the view", 3, 112, 169, M11_POINTER_PRIMARY, false, false},
        {"a secondary press", 4, 112, 100, M11_POINTER_SECONDARY, false, false},
        {"no mirror facing the party", 4, 112, 100, M11_POINTER_PRIMARY, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(start_in_hall());
        Tk2BootProfile *p = view->tk2.boot_profile;
        p->edition = c.edition;
        // The mirror ahead hung on the wall's far face: out of reach.
        if (c.turned_away)
            for (int i = 0; i < p->graphics_owner->mirrors.count; ++i) p->graphics_owner->mirrors.e[i].cell ^= 2;
        EXPECT_EQ(M11_GameView_HandlePointerButton(view.get(), c.x, c.y, c.buttons), c.recruits ? 1 : 0);
        EXPECT_EQ(p->committed, c.recruits ? 1 : 0);
        EXPECT_EQ(view->tk2.in_game, c.recruits ? 1 : 0);
        EXPECT_EQ(view->tk2.startup_screens_active, c.recruits ? 0 : 1);
        M11Tk2RuntimeFacts facts{};
        EXPECT_EQ(m11_tk2_runtime_facts(view.get(), &facts), c.recruits ? 1 : 0);
        if (c.recruits) {
            EXPECT_EQ(facts.champions, 1);
        }
    }
}

TEST_F(Tk2NewGame, DebugTraceOfIdenticalFramesIsWrittenOnce) {
    ASSERT_TRUE(start_in_hall());
    ASSERT_EQ(m11_tk2_commit_prepared_champion(view.get(), 0), 1);
    view->debug = 1;
    std::vector<uint8_t> fb(320 * 200, 0);
    testing::internal::CaptureStderr();
    M11_GameView_Draw(view.get(), fb.data(), 320, 200);
    M11_GameView_Draw(view.get(), fb.data(), 320, 200);
    const std::string err = testing::internal::GetCapturedStderr();
    auto count = [&](const std::string &what) {
        size_t n = 0;
        for (size_t at = err.find(what); at != std::string::npos; at = err.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("glimmerak: tk2-render-debug tk2 fmtowns "), 1u) << err;
    // The runtime was asked and drew the frame: the line says so.
    EXPECT_EQ(count(" render=0 accepted=1 "), 1u) << err;
    EXPECT_EQ(count(" attempted=1 succeeded=1 runtime-ready=1 title-ready=1 "), 1u) << err;
    EXPECT_EQ(count("glimmerak: tk2-render-hud-layout tk2 fmtowns "), 1u) << err;
    EXPECT_LT(err.find("glimmerak: tk2-render-source tk2 fmtowns md5="),
              err.find("glimmerak: tk2-render-debug"))
        << err;
    // A turn changes the frame's facts: told again.
    ASSERT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_TURN_RIGHT), 1);
    testing::internal::CaptureStderr();
    M11_GameView_Draw(view.get(), fb.data(), 320, 200);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("tk2-render-debug"), std::string::npos);
}

}  // namespace

namespace {

// The walk of the DOS new game below: from the entrance down its stairs,
// across the teleporter pair and down the pit, in absolute directions, one
// idle tick after each step (an indoor step waits for the next tick). A
// step to the side or back leaves the party facing its way, so the walk
// never turns: a turn on stairs would take them.
struct Walk {
    M11GameView *view;
    bool go(int direction, int steps) {
        static constexpr uint32_t k_by_turn[4] = {M12_MENU_INPUT_UP, M12_MENU_INPUT_STRAFE_RIGHT,
                                                  M12_MENU_INPUT_DOWN, M12_MENU_INPUT_STRAFE_LEFT};
        for (int i = 0; i < steps; ++i) {
            M11Tk2RuntimeFacts f{};
            if (!m11_tk2_runtime_facts(view, &f)) return false;
            M11_GameView_HandleInput(view, k_by_turn[(direction - f.facing) & 3]);
            M11_GameView_AdvanceIdleTick(view);
        }
        return true;
    }
};

struct Place {
    int map, x, y;
};
bool operator==(const Place &a, const Place &b) { return a.map == b.map && a.x == b.x && a.y == b.y; }
std::ostream &operator<<(std::ostream &o, const Place &p) {
    return o << "map " << p.map << " (" << p.x << ", " << p.y << ")";
}

Place here(M11GameView *view) {
    M11Tk2RuntimeFacts f{};
    m11_tk2_runtime_facts(view, &f);
    return {f.map, f.party_x, f.party_y};
}

// A square one level down (+1) or up from (map, x, y): the map of that
// level whose squares hold it, as the dungeon's origins place them.
Place other_level(const Tk2Dungeon *d, Place from, int step) {
    for (int m = 0; m < d->map_count; ++m) {
        if (d->level[m] != d->level[from.map] + step) continue;
        const int x = from.x + d->origin_x[from.map] - d->origin_x[m],
                  y = from.y + d->origin_y[from.map] - d->origin_y[m];
        if (x >= 0 && y >= 0 && x < d->width[m] && y < d->height[m]) return {m, x, y};
    }
    return {-1, -1, -1};
}

}  // namespace

TEST_F(Tk2NewGame, TheDosWalkTakesTheStairsTheTeleporterPairAndThePit) {
    const gktest::Tk2EditionPlaces &at = tk2_edition_files().places;
    const std::vector<uint8_t> &songs = tk2_edition_files().songlist;
    uint64_t checks[2] = {};
    for (uint64_t &check : checks) {
        gktest::OwnedGameView fresh;
        view.v.swap(fresh.v);
        ASSERT_TRUE(start("dos"));
        testing::internal::CaptureStderr();
        ASSERT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT), 1);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(view->tk2.in_game, 1);
        const Tk2Dungeon *d = view->tk2.boot_profile->dungeon;
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(here(view.get()), (Place{0, at.start_x, at.start_y}));
        Walk walk{view.get()};
        auto music = [&](int map) {
            SCOPED_TRACE(map);
            int32_t r[8] = {};
            EXPECT_EQ(tk2_v1_runtime_last_music_map_receipt(r), 1);
            EXPECT_EQ(r[1], map);
            EXPECT_EQ(r[2], songs[(size_t)map] <= 28 ? songs[(size_t)map] : -1);
            EXPECT_EQ(r[3], 1) << "the song list is loaded";
        };

        // Around the wall before the start, along the row below the door,
        // and north onto the stairs down.
        ASSERT_TRUE(walk.go(2, 1));
        ASSERT_TRUE(walk.go(1, at.stairs_x - at.start_x));
        ASSERT_TRUE(walk.go(0, 1));
        const Place below = other_level(d, {0, at.stairs_x, at.stairs_y}, 1);
        ASSERT_EQ(below.map, 1);
        EXPECT_EQ(here(view.get()), below);
        music(1);

        // East to the teleporter's column, north onto teleporter a: the
        // pair takes the party to b.
        ASSERT_TRUE(walk.go(1, at.teleporter_a_x - below.x));
        ASSERT_TRUE(walk.go(0, below.y - at.teleporter_a_y));
        EXPECT_EQ(here(view.get()), (Place{1, at.teleporter_b_x, at.teleporter_b_y}));
        music(1);

        // West to the pit's column, north into the pit: the map below.
        ASSERT_TRUE(walk.go(3, at.teleporter_b_x - at.pit_x));
        ASSERT_TRUE(walk.go(0, at.teleporter_b_y - at.pit_y));
        const Place fallen = other_level(d, {1, at.pit_x, at.pit_y}, 1);
        ASSERT_EQ(fallen.map, 2);
        EXPECT_EQ(here(view.get()), fallen);
        music(2);
        check = gktest::tk2_runtime_world_check(g_tk2_runtime);
        view.v.swap(fresh.v);
    }
    EXPECT_NE(checks[0], 0u);
    EXPECT_EQ(checks[0], checks[1]);
}

namespace {

// The instrument of the song in the music table: the program change that
// opens each of the synthetic edition's songs (48 the start menu's music
// 0, 19 the entrance map's music 1); -1 without one.
int song_program() {
    int count = 0;
    const Tk2MusicEvent *events = tk2_v1_sound_music_events(&count);
    return count > 0 && (events[0].status & 0xF0) == 0xC0 ? events[0].data1 : -1;
}

// Ticks the view at the pace of its clock until the software synthesiser
// has sounded a second of audio through the audio device (the dummy driver
// pulls it in real time); false when it stayed silent for eight seconds.
bool sounds_for_a_second(M11GameView *view, uint32_t tick_us) {
    const uint64_t before = tk2_v1_midi_synth_non_silent_frames();
    for (int i = 0; i < (int)(8000000 / tick_us); ++i) {
        if (tk2_v1_midi_synth_non_silent_frames() >= before + 44100) return true;
        M11_GameView_AdvanceIdleTick(view);
        usleep(tick_us);
    }
    return false;
}

}  // namespace

// The DOS edition's music through the software synthesiser: the start menu
// plays music 0 and the synthesiser sounds it; the new game's entrance map
// plays the song its song list names (music 1), and down the stairs the
// next map's song (music 0 again) takes its place and sounds in turn.
TEST_F(Tk2NewGame, TheDosSongsSoundAtTheMenuAndChangeWithTheMap) {
    if (access("/usr/share/sounds/sf2/default-GM.sf2", R_OK) != 0 &&
        access("/usr/share/sounds/sf2/FluidR3_GM.sf2", R_OK) != 0)
        GTEST_SKIP() << "no General MIDI soundfont installed";
    tk2_v1_midi_set_route_ops(nullptr);
    const gktest::Tk2EditionPlaces &at = tk2_edition_files().places;
    ASSERT_TRUE(start("dos"));
    EXPECT_EQ(tk2_v1_midi_backend_route(), 2) << "the software synthesiser";
    EXPECT_EQ(song_program(), 48) << "the start menu's song";
    EXPECT_TRUE(sounds_for_a_second(view.get(), M11_TK2_MUSIC_STARTUP_TICK_US));

    testing::internal::CaptureStderr();
    ASSERT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT), 1);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(view->tk2.in_game, 1);
    EXPECT_EQ(song_program(), 19) << "the entrance map's song";
    Walk walk{view.get()};
    ASSERT_TRUE(walk.go(2, 1));
    ASSERT_TRUE(walk.go(1, at.stairs_x - at.start_x));
    EXPECT_EQ(song_program(), 19) << "steps on the same map keep its song";
    ASSERT_TRUE(walk.go(0, 1));
    ASSERT_EQ(here(view.get()).map, 1);
    EXPECT_EQ(song_program(), 48) << "the map below plays its own song";
    EXPECT_TRUE(sounds_for_a_second(view.get(), M11_TK2_MUSIC_GAME_TICK_US));
}

namespace {

// The creatures found on the squares of a map.
int creatures_on(int map) {
    const Tk2Dungeon *d = g_tk2_runtime.profile->dungeon;
    int n = 0;
    for (int x = 0; x < d->width[map]; ++x)
        for (int y = 0; y < d->height[map]; ++y) n += tk2_v1_get_creature_at(d, map, x, y) >= 0;
    return n;
}

}  // namespace

// The DOS dungeon lists one root a square in its file; the creatures of map
// 1 that walk up to the party step onto squares that already hold things,
// and are found there, each to think again, not lost from the map.
TEST_F(Tk2NewGame, TheDosCreaturesStayOnTheSquaresTheyWalkOnto) {
    ASSERT_TRUE(start("dos"));
    testing::internal::CaptureStderr();
    ASSERT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT), 1);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(tk2_v1_runtime_set_position(1, 12, 5, 1), 0);
    const int before = creatures_on(1);
    const uint64_t moves = g_tk2_runtime.record_moves.successes;
    for (int i = 0; i < 40; ++i) ASSERT_EQ(m11_tk2_runtime_idle_tick(view.get()), 1);
    EXPECT_GE(g_tk2_runtime.record_moves.successes, moves + 8) << "the creatures walked";
    EXPECT_EQ(creatures_on(1), before);
}

// The entrance map's group walks north up to the party over the row of
// items south of it: the creature that steps onto a square holding an item
// is found there, walks on from it like the others, and leaves the item
// where it lay.
TEST_F(Tk2NewGame, ADosCreatureWalksOnOverASquareHoldingAnItem) {
    ASSERT_TRUE(start("dos"));
    testing::internal::CaptureStderr();
    ASSERT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT), 1);
    testing::internal::GetCapturedStderr();
    const Tk2Dungeon *d = g_tk2_runtime.profile->dungeon;
    const int item = tk2_v1_dungeon_get_first_thing(d, 0, 7, 7);
    ASSERT_GE(item, 0);
    ASSERT_LT(item, 0xFFFE);
    ASSERT_NE((item >> 10) & 15, 4);
    int stood = -1, left = -1;
    for (int i = 0; i < 120 && left < 0; ++i) {
        ASSERT_EQ(m11_tk2_runtime_idle_tick(view.get()), 1);
        const int creature = tk2_v1_get_creature_at(d, 0, 7, 7);
        if (creature >= 0 && stood < 0) stood = i;
        if (creature < 0 && stood >= 0) left = i;
    }
    EXPECT_GE(stood, 0) << "the creature stepped onto the item's square";
    EXPECT_GT(left, stood) << "and walked on from it";
    EXPECT_EQ(tk2_v1_dungeon_get_first_thing(d, 0, 7, 7), item);
    EXPECT_EQ(creatures_on(0), 3);
}

namespace {

struct MapFight {
    int x = -1, y = -1, near = 0, closer = 0, health_lost = 0;
};

int manhattan(int ax, int ay, int bx, int by) { return std::abs(ax - bx) + std::abs(ay - by); }

// The floor square of the map without a creature that has the most
// creatures between 2 and 6 steps away.
MapFight place_party(int map) {
    const Tk2Dungeon *d = g_tk2_runtime.profile->dungeon;
    MapFight best;
    for (int x = 1; x < d->width[map] - 1; ++x)
        for (int y = 1; y < d->height[map] - 1; ++y) {
            const int raw = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
            int type = tk2_v1_dungeon_get_square_type(d, map, x, y);
            if (type < 0) type = raw & 31;
            if (raw < 0 || tk2_runtime_normalize_square_type_for_dungeon(d, type, raw) != 0 ||
                tk2_v1_get_creature_at(d, map, x, y) >= 0)
                continue;
            int near = 0;
            for (int cx = 0; cx < d->width[map]; ++cx)
                for (int cy = 0; cy < d->height[map]; ++cy) {
                    const int steps = manhattan(x, y, cx, cy);
                    near += steps >= 2 && steps <= 6 && tk2_v1_get_creature_at(d, map, cx, cy) >= 0;
                }
            if (near > best.near) best = {x, y, near, 0, 0};
        }
    return best;
}

}  // namespace

// On every map of each edition's dungeon, with the party set down among its
// creatures, they walk up to it and strike the leader. The DOS and Amiga
// dungeons list a square's records from one root: before their running
// game followed what play links behind it, a creature that stepped onto a
// square holding anything stood there for good, and on the crowded maps
// (1, 2, 5, 6) few or none came.
TEST_F(Tk2NewGame, TheCreaturesOfEveryMapComeUpAndStrike) {
    for (const char *edition : {"dos", "amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip", "fmtowns"}) {
        for (int map = 0; map < 7; ++map) {
            SCOPED_TRACE(std::string(edition) + " map " + std::to_string(map));
            ASSERT_TRUE(start(edition));
            testing::internal::CaptureStderr();
            ASSERT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT), 1);
            // The FM Towns party chooses its champion in the hall.
            if (view->tk2.preselection) EXPECT_EQ(m11_tk2_commit_prepared_champion(view.get(), 0), 1);
            testing::internal::GetCapturedStderr();
            ASSERT_EQ(view->tk2.in_game, 1);
            MapFight f = place_party(map);
            ASSERT_GE(f.near, 3);
            ASSERT_EQ(tk2_v1_runtime_set_position(map, f.x, f.y, 0), 0);
            uint64_t cursor = 0, missed = 0;
            Tk2CreatureMovementReceipt steps[TK2_CREATURE_MOVEMENT_RING];
            tk2_v1_runtime_creature_movement_receipts_since(&cursor, steps, TK2_CREATURE_MOVEMENT_RING, &missed);
            const int health = g_tk2_runtime.party.champions[0].health;
            for (int i = 0; i < 200; ++i) {
                ASSERT_EQ(m11_tk2_runtime_idle_tick(view.get()), 1);
                const int n = tk2_v1_runtime_creature_movement_receipts_since(&cursor, steps,
                                                                              TK2_CREATURE_MOVEMENT_RING, &missed);
                ASSERT_EQ(missed, 0u);
                for (int k = 0; k < n; ++k)
                    f.closer += steps[k].to_map == map && manhattan(steps[k].to_x, steps[k].to_y, f.x, f.y) <
                                                              manhattan(steps[k].from_x, steps[k].from_y, f.x, f.y);
            }
            EXPECT_GE(f.closer, 4) << "at " << f.x << "," << f.y;
            EXPECT_LT(g_tk2_runtime.party.champions[0].health, health) << "at " << f.x << "," << f.y;
        }
    }
}
