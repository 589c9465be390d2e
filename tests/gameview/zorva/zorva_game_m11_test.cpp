// Title E in the game view on the synthetic disc: the start that reaches the
// title screen (and its verbose receipt line), starts that fail on media
// that are not the disc, the resume from a save with the boot probe's
// facts, the title's pictures at their frames, the running game's keys (moves the mechanics allow or block,
// pause, the leader keys, the pointer mode, back) and the resume failures.
#include <gtest/gtest.h>

#include "shared/settings/config_m12.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gameview/game_view_clocks_m11.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/iso9660_writer.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zip_builder.h"
#include "gameview/zorva/zorva_bridge_m11.h"
#include "zorva/rules/zorva_champions.h"
#include "support/zorva_disc_files.h"
#include "support/zorva_edition.h"
#include "zorva/startup/zorva_launcher.h"
#include "zorva/world/zorva_mechanics.h"
#include "zorva/saves/zorva_save.h"
#include "zorva/world/zorva_world.h"

namespace {

struct View {
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
    View() {
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
    }
    ~View() { M11_GameView_Shutdown(view); }
};

std::string last_log(const M11GameView *view) {
    const M11MessageLog &log = view->message_log;
    if (log.count < 1) return "";
    return log.entries[(log.head + M11_MESSAGE_LOG_ENTRIES - 1) % M11_MESSAGE_LOG_ENTRIES].text;
}

std::string status(const M11GameView *view) {
    return std::string(view->status_title) + "/" + view->status_message;
}

int start(M11GameView *view, const std::string &data_dir, const std::string &save = "",
          int verbose = 0) {
    M11LaunchRequest r{};
    r.title = "TARKANETH ZORVA";
    r.game_id = "zorva";
    r.data_dir = data_dir.c_str();
    r.resume_save_path = save.empty() ? nullptr : save.c_str();
    r.verbose = verbose;
    return M11_GameView_Start(view, &r);
}

struct Party {
    int x, y, facing;
    bool operator==(const Party &o) const { return x == o.x && y == o.y && facing == o.facing; }
};
std::ostream &operator<<(std::ostream &os, const Party &p) {
    return os << p.x << "," << p.y << "," << p.facing;
}

Party party(const M11GameView *view) {
    M11BootProbeReceipt r;
    EXPECT_EQ(M11_GameView_GetBootProbeReceipt(view, &r), 1);
    return {r.party_x, r.party_y, r.party_direction};
}

class ZorvaGame : public ::testing::Test {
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
    // A save of the program's own format with a party of three.
    std::string save(int world_level, int header_level, int x, int y, int facing) {
        auto pool = std::make_unique<ZorvaChampionPool>();
        const std::string &rlowfix = gktest::zorva_disc_file("RLOWFIX.BIN");
        EXPECT_EQ(zorva_v1_champions_init_from_rlowfix(
                      pool.get(), reinterpret_cast<const uint8_t *>(rlowfix.data()), rlowfix.size()),
                  1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(zorva_v1_champion_recruit(pool.get(), i), i);
            pool->champions[i].alive = 1;  // as a party in play
        }
        auto world = std::make_unique<ZorvaWorld>();
        zorva_v1_world_init(world.get());
        world->party_level = world_level;
        world->party_x = x;
        world->party_y = y;
        world->party_facing = facing;
        const std::string path = saves_.file("save" + std::to_string(++saves_made_) + ".dat");
        EXPECT_EQ(zorva_v1_save_full_to_path(path.c_str(), header_level, x, y, facing, 500, 0,
                                             pool.get(), world.get()),
                  ZORVA_SAVE_OK);
        return path;
    }
    // Idle ticks until the mechanics take commands again.
    static void settle(M11GameView *view) {
        for (int i = 0; i < 64; ++i) {
            const ZorvaEngine *e = zorva_v1_launcher_get_engine();
            if (!e || !e->mechanics || (e->mechanics->move_cooldown == 0 && e->mechanics->count == 0))
                return;
            M11_GameView_AdvanceIdleTick(view);
        }
    }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
    gktest::TempDir saves_;
    int saves_made_ = 0;
};

gktest::TempDir *ZorvaGame::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaGame::paths_;

TEST_F(ZorvaGame, TheDiscStartsOnTheTitleScreen) {
    View v;
    testing::internal::CaptureStderr();
    ASSERT_EQ(start(v.view, paths_.cue, "", 1), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ZORVA STARTUP RECEIPT: status=blocked gameId=zorva dataDir=" + paths_.cue +
                       " title=1 levelLoaded=0 menu=0 blocker=title-vdp-owner-compositor-capture-"
                       "required\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(status(v.view), "BOOT/ZORVA TITLE");
    EXPECT_EQ(last_log(v.view), "ZORVA TITLE LOADED");
    EXPECT_EQ(v.view->started, 1);
    EXPECT_EQ(v.view->kind, M11_GAME_KIND_ZORVA);
    EXPECT_NE(v.view->zorva_engine, nullptr);
    EXPECT_NE(v.view->zorva_game.title, nullptr);
    EXPECT_EQ(v.view->zorva_game.startup_active, 1);
    EXPECT_EQ(v.view->zorva_game.title_frame, 48);
    EXPECT_EQ(v.view->zorva_game_running, 0);
    M11BootProbeReceipt r;
    ASSERT_EQ(M11_GameView_GetBootProbeReceipt(v.view, &r), 1);
    EXPECT_EQ(r.level_loaded, 0);
    EXPECT_EQ(r.map_index, -1);
    // The title takes no movement keys and the idle tick moves no engine.
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_UP), 0);
    const int32_t frames = zorva_v1_launcher_get_engine()->game.frame_counter;
    M11_GameView_AdvanceIdleTick(v.view);
    EXPECT_EQ(zorva_v1_launcher_get_engine()->game.frame_counter, frames);
    // Without the debug flag no receipt line is printed.
    View quiet;
    testing::internal::CaptureStderr();
    ASSERT_EQ(start(quiet.view, paths_.cue), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("ZORVA STARTUP RECEIPT"), std::string::npos);
    // Shutting the view down shuts the engine down.
    M11_GameView_Shutdown(quiet.view);
    M11_GameView_Init(quiet.view);
    EXPECT_EQ(zorva_v1_launcher_get_engine(), nullptr);
}

// The title goes on a frame a tick, and every picture its timing gives is
// drawn for its whole span: the reveal opens four lines a frame from 80
// round the middle of the 224 until all show (title frame 36), then a plane for title frames 0-39 and from 40, 81, 121 and
// 161 on, nothing skipped and nothing changed in between.
TEST_F(ZorvaGame, TheTitleDrawsEachPictureForItsFrames) {
    View v;
    ASSERT_EQ(start(v.view, paths_.cue), 1);
    std::vector<uint8_t> picture(320 * 200), before;
    std::vector<int32_t> changes, expected;
    for (int32_t t = 1; t <= 36; ++t) expected.push_back(t);
    for (int32_t t : {40, 81, 121, 161}) expected.push_back(t);
    for (int32_t t = 0; t < 200; ++t) {
        ASSERT_EQ(v.view->zorva_game.title_frame, 48 + t);
        std::fill(picture.begin(), picture.end(), 0);
        ASSERT_EQ(M11_GameView_Draw(v.view, picture.data(), 320, 200), 1);
        if (t <= 36) {
            // The rows outside the window are all one colour: the back
            // screen's.
            const int32_t visible = std::min(4 * t + 80, 224), top = (224 - visible) / 2;
            const uint8_t back = picture[0];
            for (int32_t y = 0; y < 200; ++y) {
                if (y >= top && y < top + visible) continue;
                for (int32_t x = 0; x < 320; ++x) ASSERT_EQ(picture[(size_t)y * 320 + x], back) << t << " " << y;
            }
        }
        if (!before.empty() && picture != before) changes.push_back(t);
        before = picture;
        M11_GameView_AdvanceIdleTick(v.view);
    }
    EXPECT_EQ(changes, expected);
}

TEST_F(ZorvaGame, MediaThatAreNotTheDiscFailToStart) {
    gktest::TempDir t;
    const std::string other_iso = gktest::iso9660_image({{"README.TXT", "other files"}}, "OTHER");
    ASSERT_TRUE(gktest::write_file(t.file("disc.iso"), other_iso));
    ASSERT_TRUE(gktest::write_file(t.file("disc.zip"),
                                   gktest::stored_zip({{"README.TXT", "other files"}})));
    const struct {
        std::string path;
        const char *message;
    } cases[] = {{t.file("disc.iso"), "ZORVA LEVEL ERROR"}, {t.file("disc.zip"), "ZORVA DATA ERROR"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        View v;
        EXPECT_EQ(start(v.view, c.path), 0);
        EXPECT_EQ(status(v.view), std::string("ZORVA STARTUP/") + c.message);
        EXPECT_EQ(last_log(v.view), c.message);
        EXPECT_EQ(v.view->started, 0);
        EXPECT_EQ(v.view->kind, 0);
        EXPECT_EQ(v.view->zorva_engine, nullptr);
        EXPECT_EQ(zorva_v1_launcher_get_engine(), nullptr);
    }
}

TEST_F(ZorvaGame, AResumedGameMovesAsTheMechanicsSay) {
    View v;
    const std::string resumed = save(1, 1, 2, 1, 1);
    ASSERT_EQ(start(v.view, paths_.cue, resumed), 1);
    EXPECT_EQ(status(v.view), "BOOT/ZORVA RESUMED");
    // The save resumed is the last one, for the launcher's quick resume.
    M12Config config;
    ASSERT_EQ(M12_Config_Load(&config, nullptr), 1);
    EXPECT_STREQ(config.last_save_path, resumed.c_str());
    EXPECT_EQ(last_log(v.view), "ZORVA RESUMED");
    EXPECT_EQ(v.view->zorva_game_running, 1);
    EXPECT_EQ(v.view->zorva_game.title, nullptr);
    EXPECT_EQ(v.view->zorva_game.startup_active, 0);
    EXPECT_EQ(party(v.view), (Party{2, 1, 1}));
    M11BootProbeReceipt r;
    ASSERT_EQ(M11_GameView_GetBootProbeReceipt(v.view, &r), 1);
    EXPECT_EQ(r.level_loaded, 1);
    EXPECT_EQ(r.map_index, 1);
    EXPECT_EQ(r.champion_count, 3);
    EXPECT_EQ(r.runtime_tick, 500);

    // Level 1:  ########   the party at (2,1) facing east; D the door
    //           #......#
    //           #.##D#.#
    //           #.#..#.#
    // Each key's answer says what it did: a step from a bump, each turn.
    const struct {
        uint32_t token;
        Party after;
        const char *answer;
    } keys[] = {
        {M12_MENU_INPUT_UP, {3, 1, 1}, "MOVE/ADVANCED"},          // forward, east
        {M12_MENU_INPUT_TURN_RIGHT, {3, 1, 2}, "TURN/RIGHT"},     // to the south
        {M12_MENU_INPUT_UP, {3, 1, 2}, "MOVE/BLOCKED"},           // a wall
        {M12_MENU_INPUT_LEFT, {4, 1, 2}, "MOVE/STEPPED LEFT"},    // a step to the left, east
        {M12_MENU_INPUT_UP, {4, 1, 2}, "MOVE/BLOCKED"},           // the door square
        {M12_MENU_INPUT_DOWN, {4, 1, 2}, "MOVE/BLOCKED"},         // back into the wall
        {M12_MENU_INPUT_TURN_LEFT, {4, 1, 1}, "TURN/LEFT"},
        {M12_MENU_INPUT_RIGHT, {4, 1, 1}, "MOVE/BLOCKED"},        // a step to the right, south: the door again
        {M12_MENU_INPUT_DOWN, {3, 1, 1}, "MOVE/STEPPED BACK"},    // back, west
    };
    for (const auto &k : keys) {
        SCOPED_TRACE(k.token);
        settle(v.view);
        v.view->status_title[0] = '\0';
        EXPECT_EQ(M11_GameView_HandleInput(v.view, k.token), 1);
        EXPECT_EQ(status(v.view), k.answer);
        settle(v.view);
        EXPECT_EQ(party(v.view), k.after);
    }

    // A command typed during the last move's cooldown waits, and answers
    // when a later tick plays it.
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_UP), 1);
    EXPECT_EQ(status(v.view), "MOVE/ADVANCED");
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_TURN_LEFT), 1);
    EXPECT_EQ(status(v.view), "TURN/QUEUED");
    settle(v.view);
    EXPECT_EQ(status(v.view), "TURN/LEFT");
    EXPECT_EQ(party(v.view), (Party{4, 1, 0}));
}

// A held movement key repeats only when the mechanics would carry the
// step out at once, so no steps pile up to be played after its release.
TEST_F(ZorvaGame, TheMechanicsAreReadyForAHeldKeyOnlyOnceTheLastMoveIsDone) {
    View v;
    EXPECT_EQ(m11_zorva_ready_for_command(v.view), 0);  // no engine
    ASSERT_EQ(start(v.view, paths_.cue, save(1, 1, 2, 1, 1)), 1);
    settle(v.view);
    const ZorvaMechanics &m = *zorva_v1_launcher_get_engine()->mechanics;
    EXPECT_EQ(m11_zorva_ready_for_command(v.view), 1);
    EXPECT_EQ(M11_GameView_Tk1V1SourceTickReadyForInput(v.view), 1);

    ASSERT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_UP), 1);
    ASSERT_EQ(party(v.view), (Party{3, 1, 1}));
    const int32_t cooldown = m.move_cooldown;
    EXPECT_GE(cooldown, 2);
    EXPECT_EQ(M11_GameView_Tk1V1SourceTickReadyForInput(v.view), 0);
    int ticks = 0;
    while (!m11_zorva_ready_for_command(v.view) && ticks < 64) {
        M11_GameView_AdvanceIdleTick(v.view);
        ++ticks;
    }
    EXPECT_EQ(ticks, cooldown);

    // A command typed during the cooldown waits in the ring: not ready
    // until it has been played.
    ASSERT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_UP), 1);
    ASSERT_EQ(party(v.view), (Party{4, 1, 1}));
    ASSERT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_TURN_RIGHT), 1);
    EXPECT_EQ(m.count, 1);
    EXPECT_EQ(m11_zorva_ready_for_command(v.view), 0);
    settle(v.view);
    EXPECT_EQ(m.count, 0);
    EXPECT_EQ(party(v.view), (Party{4, 1, 2}));
    EXPECT_EQ(m11_zorva_ready_for_command(v.view), 1);
}

TEST_F(ZorvaGame, PauseLeaderAndPointerKeysOfARunningGame) {
    View v;
    ASSERT_EQ(start(v.view, paths_.cue, save(1, 1, 2, 1, 1)), 1);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_ACTION), 1);
    EXPECT_EQ(status(v.view), "ZORVA/PAUSED");
    EXPECT_EQ(M11_GameView_AdvanceIdleTick(v.view), 0);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_UP), 0);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_ACTION), 1);
    EXPECT_EQ(status(v.view), "ZORVA/ACTIVE");

    const ZorvaChampionPool &pool = zorva_v1_launcher_get_engine()->champion_pool;
    ASSERT_EQ(pool.party_count, 3);
    EXPECT_EQ(pool.leader_slot, 0);
    const struct {
        uint32_t token;
        int leader;
    } leaders[] = {{M12_MENU_INPUT_CYCLE_CHAMPION, 1}, {M12_MENU_INPUT_CYCLE_CHAMPION, 2},
                   {M12_MENU_INPUT_CYCLE_CHAMPION, 0}, {M12_MENU_INPUT_PREVIOUS_CHAMPION, 2}};
    for (const auto &l : leaders) {
        EXPECT_EQ(M11_GameView_HandleInput(v.view, l.token), 1);
        EXPECT_EQ(pool.leader_slot, l.leader);
    }

    // The pointer mode: the pointer starts in the view's middle and moves
    // by a pixel; turns still reach the mechanics.
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_POINTER_MODE), 1);
    EXPECT_EQ(v.view->zorva.pointer_mode, 1);
    EXPECT_EQ(v.view->zorva.pointer_x, 160);
    EXPECT_EQ(v.view->zorva.pointer_y, 100);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_POINTER_DOWN_RIGHT), 1);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_UP), 1);
    EXPECT_EQ(v.view->zorva.pointer_x, 161);
    EXPECT_EQ(v.view->zorva.pointer_y, 100);
    EXPECT_EQ(party(v.view), (Party{2, 1, 1}));
    settle(v.view);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_TURN_RIGHT), 1);
    settle(v.view);
    EXPECT_EQ(party(v.view), (Party{2, 1, 2}));
    v.view->zorva.pointer_y = 0;
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_UP), 0);  // the top edge
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_POINTER_MODE), 1);
    EXPECT_EQ(v.view->zorva.pointer_mode, 0);

    // Back asks first: nothing of the visit is saved.
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_BACK), 1);
    EXPECT_EQ(status(v.view), "RETURN/UNSAVED");
    EXPECT_EQ(v.view->launcher_return_requested, 0);
    EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_ACCEPT), 2);
    EXPECT_EQ(status(v.view), "RETURN/BACK TO LAUNCHER");
    EXPECT_EQ(v.view->launcher_return_requested, 1);
}

// Back leaves a game the player paused, after the question, which takes
// the keys over the still game (the pause key confirms it, as Enter does);
// a pause that is not title E's own (the window lost its focus) still holds
// it.
TEST_F(ZorvaGame, BackLeavesAPausedGameForTheLauncher) {
    const struct {
        bool focus_lost;
        int asked, answer;
    } cases[] = {{false, 1, 2}, {true, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.focus_lost ? "focus lost too" : "paused");
        View v;
        ASSERT_EQ(start(v.view, paths_.cue, save(1, 1, 2, 1, 1)), 1);
        ASSERT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_ACTION), 1);
        if (c.focus_lost) M11_GameView_SetPauseReason(v.view, M11_PAUSE_FOCUS_LOST, 1);
        EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_BACK), c.asked);
        EXPECT_EQ(M11_GameView_HandleInput(v.view, M12_MENU_INPUT_ACTION), c.answer);
        EXPECT_EQ(v.view->launcher_return_requested, c.answer == 2 ? 1 : 0);
    }
}

TEST_F(ZorvaGame, ResumesTakeTheHeaderLevelAndRefuseBadPoses) {
    {
        // The world's level 20 is no level: the header's counts.
        View v;
        ASSERT_EQ(start(v.view, paths_.cue, save(20, 1, 2, 1, 1)), 1);
        EXPECT_EQ(status(v.view), "BOOT/ZORVA RESUMED");
        EXPECT_EQ(v.view->zorva_game.level, 1);
    }
    const struct {
        const char *what;
        int x, y, facing;
        const char *status, *log;
    } cases[] = {
        {"facing 4", 2, 1, 4, "BOOT/ZORVA RESUME DIR INVALID", "ZORVA RESUME FAILED: bad dir 4"},
        {"a wall", 0, 0, 1, "BOOT/ZORVA RESUME POSE INVALID",
         "ZORVA RESUME FAILED: pose 0,0 is not a playable cell on level 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        View v;
        ASSERT_EQ(start(v.view, paths_.cue), 1);
        const std::string path = save(1, 1, c.x, c.y, c.facing);
        EXPECT_EQ(m11_zorva_resume_from_save_path(v.view, path.c_str()), 0);
        EXPECT_EQ(status(v.view), c.status);
        EXPECT_EQ(last_log(v.view), c.log);
        // The engine stays up for the title screen, with no level.
        ASSERT_NE(zorva_v1_launcher_get_engine(), nullptr);
        EXPECT_EQ(zorva_v1_launcher_get_engine()->level_loaded, 0);
        EXPECT_EQ(v.view->zorva_game.startup_active, 1);
    }
    // A path that is no save logs the reader's reason; through the start
    // the game stays at its title, which names the file and why, in one
    // line under it (and only there).
    View v;
    ASSERT_EQ(start(v.view, paths_.cue), 1);
    EXPECT_EQ(m11_zorva_startup_load_save_callback(v.view, saves_.file("none.dat").c_str()), 0);
    EXPECT_EQ(status(v.view), "BOOT/ZORVA RESUME FAILED");
    EXPECT_EQ(last_log(v.view).rfind("ZORVA RESUME FAILED: ", 0), 0u);
    std::vector<uint8_t> plain(320 * 200), told(320 * 200);
    {
        View u;
        ASSERT_EQ(start(u.view, paths_.cue), 1);
        M11_GameView_Draw(u.view, plain.data(), 320, 200);
    }
    View w;
    const std::string bad = save(1, 1, 2, 1, 4);
    EXPECT_EQ(start(w.view, paths_.cue, bad), 1);
    EXPECT_EQ(w.view->started, 1);
    EXPECT_EQ(w.view->zorva_game_running, 0);
    const std::string file = bad.substr(bad.rfind('/') + 1);
    EXPECT_EQ(std::string(w.view->zorva_game.save_refusal), "SAVE " + file + " CANNOT BE PLAYED FROM");
    M11_GameView_Draw(w.view, told.data(), 320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (y < 188 || y > 198) ASSERT_EQ(told[(size_t)y * 320 + x], plain[(size_t)y * 320 + x]) << x << "," << y;
    EXPECT_NE(told, plain);
}

}  // namespace
