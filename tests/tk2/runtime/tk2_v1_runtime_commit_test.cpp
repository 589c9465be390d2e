// A title C game committed from a new game and run tick by tick.
#include "tk2_v1_runtime_commit.h"

#include <gtest/gtest.h>

#include <memory>

#include "tk2_new_game_profile.h"
#include "tk2_runtime_world_check.h"
#include "tk2_v1_game_load_candidate.h"
#include "tk2_v1_music.h"
#include "tk2_v1_runtime_host.h"
#include "tk2_v1_runtime_record.h"

namespace {

// The synthetic edition's new game with one champion, its candidate held
// by the profile as the start-up holds it, and the runtime bound.
struct NewGame {
    gktest::Tk2NewGameHall hall{3};
    Tk2PartyPosition position{};
    std::unique_ptr<Tk2GameLoadCandidate> candidate = std::make_unique<Tk2GameLoadCandidate>();
    bool ok = false;
    NewGame() {
        if (!hall.ok) return;
        const Tk2ChampionSelection first = hall.choice(0);
        if (!tk2_v1_game_load_world_owner_select_champion(hall.w.get(), &first) ||
            !tk2_v1_game_load_runtime_session_candidate_init(candidate.get(), hall.w.get()))
            return;
        Tk2BootProfile *p = hall.p.get();
        p->position = &position;
        p->new_game_world = hall.w.get();
        p->game_load_candidate = candidate.get();
        ok = tk2_v1_runtime_bind_boot_profile(p) == 1;
    }
    ~NewGame() {
        tk2_v1_runtime_init(nullptr);
        tk2_v1_game_load_runtime_session_candidate_free(candidate.get());
    }
    Tk2BootProfile *profile() { return hall.p.get(); }
    // Queues plain timers (of a type nothing handles yet) until the table
    // holds `live` of them.
    void fill_timers(int live) {
        while (candidate->queue.count < live) {
            Tk2Timer t{};
            t.due_map = 5000;
            t.type = 12;
            if (tk2_v1_timer_queue(&candidate->queue, &t) < 0) return;
        }
    }
};

uint64_t run_ticks(int n) {
    for (int i = 0; i < n; ++i) tk2_v1_runtime_tick(nullptr);
    return gktest::tk2_runtime_world_check(g_tk2_runtime);
}

}  // namespace

TEST(Tk2RuntimeCommit, NewGameWithOneChampionCommitsAndTicksAlikeTwice) {
    uint64_t checks[2] = {};
    uint32_t start_tick = 0;
    for (uint64_t &check : checks) {
        NewGame g;
        ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
        tk2_v1_runtime_tick(nullptr);
        EXPECT_EQ(tk2_v1_runtime_get_tick_count(), 0u) << "nothing runs before the commit";
        ASSERT_EQ(tk2_v1_runtime_commit_source_game_load(g.profile()), 1);
        EXPECT_EQ(g.profile()->committed, 1);
        EXPECT_EQ(tk2_v1_runtime_commit_source_game_load(g.profile()), 0) << "only once";
        // The records and slots went to the runtime.
        EXPECT_EQ(g.candidate->pool.valid, 0u);
        EXPECT_EQ(g.candidate->caii_slots.slots, nullptr);
        EXPECT_EQ(g_tk2_runtime.pools.valid, 1u);
        EXPECT_EQ(g_tk2_runtime.party.champion_count, 1);
        EXPECT_EQ(g_tk2_runtime.random_seed, g.candidate->drop_seed);
        EXPECT_EQ(g.position.x, g.candidate->start_x);
        EXPECT_EQ(g.position.y, g.candidate->start_y);
        EXPECT_EQ(g.position.map, g.candidate->start_map);
        EXPECT_EQ(tk2_v1_runtime_get_tick_count(), g.candidate->game_tick);
        EXPECT_GE(g_tk2_runtime.timers.count, 1u);
        // The outdoor weather has a time of day and a state to draw.
        EXPECT_GE(g_tk2_runtime.weather.time_of_day, 0);
        EXPECT_GE(g_tk2_runtime.weather.state, 0);
        start_tick = tk2_v1_runtime_get_tick_count();
        check = run_ticks(500);
        EXPECT_EQ(tk2_v1_runtime_get_tick_count(), start_tick + 500);
        EXPECT_EQ(g_tk2_runtime.timer_run.ok, 1);
    }
    EXPECT_EQ(checks[0], checks[1]);
}

TEST(Tk2RuntimeCommit, TimerTableLimits) {
    struct Case {
        const char *name;
        int live, answer;
    } cases[] = {{"128 live timers", 128, 1}, {"129 live timers", 129, 0}};
    for (const Case &c : cases) {
        NewGame g;
        ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
        g.fill_timers(c.live);
        ASSERT_EQ(g.candidate->queue.count, c.live) << c.name;
        EXPECT_EQ(tk2_v1_runtime_commit_source_game_load(g.profile()), c.answer) << c.name;
        EXPECT_EQ(g.profile()->committed, c.answer) << c.name;
        EXPECT_EQ(g.candidate->pool.valid != 0, c.answer == 0) << c.name << ": records moved";
    }
}

TEST(Tk2RuntimeCommit, RefusalsChangeNothing) {
    struct Case {
        const char *name;
        void (*spoil)(NewGame &);
    } cases[] = {
        {"no candidate", [](NewGame &g) { g.profile()->game_load_candidate = nullptr; }},
        {"no new-game world", [](NewGame &g) { g.profile()->new_game_world = nullptr; }},
        {"a candidate of another seed", [](NewGame &g) { g.candidate->id2 ^= 1; }},
        {"no position record", [](NewGame &g) { g.profile()->position = nullptr; }},
        {"not the bound profile", [](NewGame &) { tk2_v1_runtime_init(nullptr); }},
    };
    for (const Case &c : cases) {
        NewGame g;
        ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
        c.spoil(g);
        EXPECT_EQ(tk2_v1_runtime_commit_source_game_load(g.profile()), 0) << c.name;
        EXPECT_EQ(g.profile()->committed, 0) << c.name;
        EXPECT_EQ(g.candidate->pool.valid, 1u) << c.name;
        EXPECT_EQ(g_tk2_runtime.pools.valid, 0u) << c.name;
    }
}

TEST(Tk2RuntimeCommit, WeatherIntensityInHundredths) {
    struct Case {
        int pattern, runtime;
    } cases[] = {{255, 100}, {128, 50}, {0, 0}};
    for (const Case &c : cases) {
        NewGame g;
        ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
        g.candidate->weather.intensity = (int16_t)c.pattern;
        ASSERT_EQ(tk2_v1_runtime_commit_source_game_load(g.profile()), 1);
        EXPECT_EQ(g_tk2_runtime.weather.intensity, c.runtime) << c.pattern;
    }
}

// What one tick does with the timers that fall due in it, while the
// handlers are not built: a creature's think timer is dropped for want of
// the think binding, an actuation of a stairs square counts as handled, one
// of a door square has no handler.
TEST(Tk2RuntimeCommit, TimersOfOneTick) {
    NewGame g;
    ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
    ASSERT_EQ(tk2_v1_runtime_commit_source_game_load(g.profile()), 1);
    EXPECT_EQ(tk2_v1_runtime_get_champion_count(), 1);
    // Let the game's own first timers pass.
    for (int i = 0; i < 2000; ++i) tk2_v1_runtime_tick(nullptr);
    const gktest::Tk2EditionPlaces &at = gktest::tk2_edition_files().places;
    const uint32_t next = tk2_v1_runtime_get_tick_count() + 1;
    struct Case {
        const char *name;
        uint8_t type;
        int x, y;
        int handled, no_handler, stairs, doors;
    } cases[] = {
        {"think timer without the binding", 33, 3, 3, 0, 1, 0, 0},
        {"actuating the stairs", 4, at.stairs_x, at.stairs_y, 1, 0, 1, 0},
        {"actuating a door", 4, 8, 5, 0, 1, 0, 1},
    };
    for (const Case &c : cases) {
        Tk2Timer t{};
        t.due_map = next + (uint32_t)(&c - cases);
        t.type = c.type;
        t.word_a = (uint16_t)(c.x | c.y << 8);
        ASSERT_EQ(tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &t, 0), 0) << c.name;
        tk2_v1_runtime_tick(nullptr);
        const Tk2TimerRunRecord &run = g_tk2_runtime.timer_run;
        EXPECT_EQ(run.taken, 1) << c.name;
        EXPECT_EQ(run.handled, c.handled) << c.name;
        EXPECT_EQ(run.no_handler, c.no_handler) << c.name;
        EXPECT_EQ(run.actuate_by_class[3], c.stairs) << c.name;
        EXPECT_EQ(run.actuate_class_no_handler[4], c.doors) << c.name;
    }
    EXPECT_EQ(g_tk2_runtime.class_dispatch_total[3], 1u);
    EXPECT_EQ(g_tk2_runtime.class_no_handler_total[4], 1u);
}

namespace {

struct CdCall {
    void *context;
    int track, loop, count;
};
CdCall g_cd_call{};

void note_cd_play(void *context, int track, int loop, int) {
    g_cd_call = {context, track, loop, g_cd_call.count + 1};
}

}  // namespace

// A CD track the map's music queued reaches the host's CD player on the
// next tick, once; nothing queued, nothing played; without a player the
// request is dropped, not kept for a later one.
TEST(Tk2RuntimeCommit, AQueuedCdTrackIsPlayedOnceByTheNextTick) {
    NewGame g;
    ASSERT_TRUE(g.ok);
    ASSERT_EQ(tk2_v1_runtime_commit_source_game_load(g.profile()), 1);
    int host = 0;
    g_cd_call = CdCall{};
    tk2_v1_runtime_set_cdda_callback(note_cd_play, nullptr, &host);
    const uint8_t pcm[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    tk2_v1_runtime_tick(nullptr);
    EXPECT_EQ(g_cd_call.count, 0) << "nothing queued";
    ASSERT_EQ(tk2_v1_sound_queue_cdda(pcm, sizeof pcm, 5, 1, 1, nullptr), 1);
    tk2_v1_runtime_tick(nullptr);
    EXPECT_EQ(g_cd_call.count, 1);
    EXPECT_EQ(g_cd_call.context, &host);
    EXPECT_EQ(g_cd_call.track, 5);
    EXPECT_EQ(g_cd_call.loop, 1);
    tk2_v1_runtime_tick(nullptr);
    EXPECT_EQ(g_cd_call.count, 1) << "handed over once";

    tk2_v1_runtime_set_cdda_callback(nullptr, nullptr, nullptr);
    ASSERT_EQ(tk2_v1_sound_queue_cdda(pcm, sizeof pcm, 6, 0, 1, nullptr), 1);
    tk2_v1_runtime_tick(nullptr);
    tk2_v1_runtime_set_cdda_callback(note_cd_play, nullptr, &host);
    tk2_v1_runtime_tick(nullptr);
    EXPECT_EQ(g_cd_call.count, 1) << "a request with no player to take it is not kept";
    tk2_v1_sound_release_cdda();
}
