// A title C game committed from a new game and run tick by tick.
#include "tk2/runtime/tk2_v1_runtime_commit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/tk2_new_game_profile.h"
#include "support/tk2_runtime_world_check.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/world/tk2_v1_game_load_candidate.h"
#include "tk2/sound/tk2_v1_music.h"
#include "tk2/runtime/party/tk2_v1_party_step.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/runtime/timers/tk2_v1_trigger.h"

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

// What one tick does with the timers that fall due in it: a think timer
// on a square without a creature is handled with nothing to do, an
// actuation of a stairs square counts as handled without a handler, one of
// a door square starts the door, whose first step runs in the same tick.
TEST(Tk2RuntimeCommit, TimersOfOneTick) {
    NewGame g;
    ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
    ASSERT_EQ(tk2_v1_runtime_commit_source_game_load(g.profile()), 1);
    EXPECT_EQ(tk2_v1_runtime_get_champion_count(), 1);
    // Let the game's own first timers pass, then let the entrance map's
    // creatures rest, so that each tick below takes the one timer it adds.
    for (int i = 0; i < 2000; ++i) tk2_v1_runtime_tick(nullptr);
    Tk2TimerQueue &queue = g_tk2_runtime.timers;
    Tk2TimerQueue others{};
    tk2_v1_source_timer_queue_init(&others);
    for (uint32_t i = 0; i < queue.count && i < (uint32_t)TK2_TIMER_QUEUE_SLOTS; ++i) {
        const uint8_t type = queue.timers[i].type;
        if (type != 33 && type != 34 && type != 60)
            ASSERT_EQ(tk2_v1_source_timer_enqueue(&others, &queue.timers[i], queue.source_index[i]), 0);
    }
    queue = others;
    const gktest::Tk2EditionPlaces &at = gktest::tk2_edition_files().places;
    const uint32_t next = tk2_v1_runtime_get_tick_count() + 1;
    struct Case {
        const char *name;
        uint8_t type;
        int x, y;
        int taken, handled, no_handler, stairs, doors;
    } cases[] = {
        {"think timer on an empty square", 33, 3, 3, 1, 1, 0, 0, 0},
        {"actuating the stairs", 4, at.stairs_x, at.stairs_y, 1, 1, 0, 1, 0},
        {"actuating a door", 4, 8, 5, 2, 2, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Tk2Timer t{};
        t.due_map = next + (uint32_t)(&c - cases);
        t.type = c.type;
        t.word_a = (uint16_t)(c.x | c.y << 8);
        t.word_b = 2 << 8;  // toggle
        ASSERT_EQ(tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &t, 0), 0) << c.name;
        tk2_v1_runtime_tick(nullptr);
        const Tk2TimerRunRecord &run = g_tk2_runtime.timer_run;
        EXPECT_EQ(run.taken, c.taken) << c.name;
        EXPECT_EQ(run.handled, c.handled) << c.name;
        EXPECT_EQ(run.no_handler, c.no_handler) << c.name;
        EXPECT_EQ(run.actuate_by_class[3], c.stairs) << c.name;
        EXPECT_EQ(run.actuate_class_no_handler[4], c.doors) << c.name;
    }
    EXPECT_EQ(g_tk2_runtime.class_dispatch_total[3], 1u);
    EXPECT_EQ(g_tk2_runtime.class_dispatch_total[4], 1u);
    EXPECT_EQ(g_tk2_runtime.class_no_handler_total[4], 0u);
    EXPECT_EQ(g_tk2_runtime.door_steps, 1);
}

namespace {

// The squares of the awake creatures (with a slot) on a map.
std::vector<std::pair<int, int>> awake_creatures(int map) {
    std::vector<std::pair<int, int>> out;
    const Tk2Dungeon *d = g_tk2_runtime.profile->dungeon;
    for (int x = 0; x < d->width[map]; ++x)
        for (int y = 0; y < d->height[map]; ++y) {
            const int link = tk2_v1_get_creature_at(d, map, x, y);
            const uint8_t *r =
                link >= 0 ? tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr)
                          : nullptr;
            if (r && r[5] != 255) out.push_back({x, y});
        }
    return out;
}

int think_timers_on(int map, int x, int y) {
    int n = 0;
    const Tk2TimerQueue &q = g_tk2_runtime.timers;
    for (uint32_t i = 0; i < q.count && i < (uint32_t)TK2_TIMER_QUEUE_SLOTS; ++i) {
        const Tk2Timer &t = q.timers[i];
        if ((t.type == 33 || t.type == 34) && tk2_timer_map(t) == map && tk2_timer_x(t) == x &&
            tk2_timer_y(t) == y)
            ++n;
    }
    return n;
}

}  // namespace

// The creature group south of the start walks up to the party and strikes
// it; every awake creature of the entrance map keeps exactly one think
// timer all along, and the same game runs alike twice.
TEST(Tk2RuntimeCommit, EntranceCreaturesApproachAndStrike) {
    uint64_t checks[2] = {};
    for (uint64_t &check : checks) {
        NewGame g;
        ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
        ASSERT_EQ(tk2_v1_runtime_commit_source_game_load(g.profile()), 1);
        const int map = g.position.map;
        ASSERT_EQ(awake_creatures(map).size(), 3u);
        int closest = 1000;
        for (int i = 0; i < 2000; ++i) {
            tk2_v1_runtime_tick(nullptr);
            const auto awake = awake_creatures(map);
            ASSERT_EQ(awake.size(), 3u) << "tick " << i;
            for (auto [x, y] : awake) {
                ASSERT_EQ(think_timers_on(map, x, y), 1) << "tick " << i << " at " << x << "," << y;
                const int distance = std::abs(x - g.position.x) + std::abs(y - g.position.y);
                closest = std::min(closest, distance);
            }
        }
        EXPECT_EQ(closest, 1);
        // Their blows came off the leader's health at the tick's end: long
        // before the 2,000th tick nothing was left.
        const Tk2Champion &leader = g_tk2_runtime.party.champions[0];
        EXPECT_EQ((int)leader.health, 0);
        EXPECT_EQ((int)leader.pending_damage, 0);
        EXPECT_TRUE(leader.flags & 0x800);
        EXPECT_EQ(tk2_v1_runtime_party_is_dead(), 1);
        check = gktest::tk2_runtime_world_check(g_tk2_runtime);
    }
    EXPECT_EQ(checks[0], checks[1]);
}

// What the blows, clouds, doors, poison and stamina of a tick stored as
// pending damage comes off the health at the tick's end, down to 0, which
// is death; the HUD's damage flag stays. A dead champion takes nothing.
TEST(Tk2RuntimeCommit, PendingDamageComesOffTheHealthAtTheTicksEnd) {
    struct Case {
        const char *name;
        uint16_t health, pending;
        int health_after, pending_after;
        int dead;
    } cases[] = {
        {"a wound smaller than the health", 10, 4, 6, 0, 0},
        {"a wound of the whole health", 10, 10, 0, 0, 1},
        {"a wound larger than the health", 5, 9, 0, 0, 1},
        {"no wound", 30, 0, 30, 0, 0},
        {"a dead champion", 0, 7, 0, 7, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewGame g;
        ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
        ASSERT_EQ(tk2_v1_runtime_commit_source_game_load(g.profile()), 1);
        EXPECT_EQ(tk2_v1_runtime_party_is_dead(), 0);
        Tk2Champion &leader = g_tk2_runtime.party.champions[0];
        leader.health = c.health;
        leader.pending_damage = c.pending;
        leader.flags = 0x800;
        // The entrance map's creatures are still five squares away: this
        // tick adds no wound of its own.
        tk2_v1_runtime_tick(nullptr);
        EXPECT_EQ((int)leader.health, c.health_after);
        EXPECT_EQ((int)leader.pending_damage, c.pending_after);
        EXPECT_EQ((int)leader.flags, 0x800);
        EXPECT_EQ(tk2_v1_runtime_party_is_dead(), c.dead);
    }
    EXPECT_EQ(tk2_v1_runtime_party_is_dead(), 0) << "no game";
}

// Each tick runs at (T + 1) x 55 ms for the tick count T it found, also
// after a save that brought its own count; the tick keeps that clock, the
// trigger module none.
TEST(Tk2RuntimeCommit, TheTickKeepsTheGameClock) {
    struct Case {
        uint32_t count_before, clock_after;
    } cases[] = {{0, 55}, {1000, 1001 * 55}, {0x00FFFFFF, 0x01000000u * 55}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count_before);
        NewGame g;
        ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
        ASSERT_EQ(tk2_v1_runtime_commit_source_game_load(g.profile()), 1);
        EXPECT_EQ(g_tk2_runtime.clock_ms, 0u) << "no tick yet";
        g_tk2_runtime.tick_count = c.count_before;
        tk2_v1_runtime_tick(nullptr);
        EXPECT_EQ(g_tk2_runtime.clock_ms, c.clock_after);
        EXPECT_EQ(tk2_v1_trigger_get_now_ms(), 0u);
    }
}

// A trigger's event on the live game: doors of a square, the message, the
// party's place; what cannot be carried out changes nothing.
TEST(Tk2RuntimeCommit, TriggerEvents) {
    NewGame g;
    ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
    ASSERT_EQ(tk2_v1_runtime_commit_source_game_load(g.profile()), 1);
    Tk2Runtime &rt = g_tk2_runtime;
    Tk2Dungeon *d = g.profile()->dungeon;
    int door_map = -1, door_x = -1, door_y = -1, floor_x = -1, floor_y = -1;
    for (int m = 0; m < d->map_count && door_map < 0; ++m)
        for (int x = 0; x < d->width[m] && door_map < 0; ++x)
            for (int y = 0; y < d->height[m]; ++y)
                if (tk2_v1_dungeon_get_tile_raw(d, m, x, y) >> 5 == 4) {
                    door_map = m, door_x = x, door_y = y;
                    break;
                }
    ASSERT_GE(door_map, 0) << "a door in the dungeon";
    for (int x = 0; x < d->width[door_map] && floor_x < 0; ++x)
        for (int y = 0; y < d->height[door_map]; ++y)
            if (tk2_v1_dungeon_get_tile_raw(d, door_map, x, y) >> 5 == 1) {
                floor_x = x, floor_y = y;
                break;
            }
    ASSERT_GE(floor_x, 0);
    struct Case {
        const char *name;
        int state_before, kind, valid;
        bool on_door;
        int answer, state_after;
    };
    const Case cases[] = {
        {"toggling an open door", 0, 1, 1, true, 1, 4},
        {"toggling a half-closed door", 2, 1, 1, true, 1, 0},
        {"opening a closed door", 4, 2, 1, true, 1, 0},
        {"closing an open door", 0, 3, 1, true, 1, 4},
        {"closing a broken door", 5, 3, 1, true, 1, 4},
        {"a plate's kind", 4, 4, 1, true, 0, 4},
        {"an invalid event", 4, 2, 0, true, 0, 4},
        {"a door event on a floor", 4, 2, 1, false, 0, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(tk2_v1_dungeon_set_tile_raw(d, door_map, door_x, door_y, c.state_before), 0);
        const int floor_before = tk2_v1_dungeon_get_tile_raw(d, door_map, floor_x, floor_y);
        const Tk2TriggerEvent e{c.valid, c.kind, c.on_door ? door_x : floor_x, c.on_door ? door_y : floor_y,
                                door_map, nullptr};
        EXPECT_EQ(tk2_runtime_apply_trigger_event(&rt, &e), c.answer);
        EXPECT_EQ(tk2_v1_dungeon_get_tile_raw(d, door_map, door_x, door_y) & 7, c.state_after);
        EXPECT_EQ(tk2_v1_dungeon_get_tile_raw(d, door_map, floor_x, floor_y), floor_before);
    }
    const Tk2TriggerEvent outside{1, 2, 40, 40, door_map, nullptr};
    EXPECT_EQ(tk2_runtime_apply_trigger_event(&rt, &outside), 0);
    EXPECT_EQ(tk2_runtime_apply_trigger_event(&rt, nullptr), 0);

    const std::string long_text(200, 'x');
    const Tk2TriggerEvent message{1, 5, 0, 0, 0, long_text.c_str()};
    EXPECT_EQ(tk2_runtime_apply_trigger_event(&rt, &message), 1);
    EXPECT_EQ(std::string(tk2_v1_runtime_get_last_target_message()), std::string(159, 'x'));

    const Tk2TriggerEvent move{1, 6, floor_x, floor_y, door_map, nullptr};
    EXPECT_EQ(tk2_runtime_apply_trigger_event(&rt, &move), 1);
    EXPECT_EQ(std::vector<int>({g.position.map, g.position.x, g.position.y}),
              std::vector<int>({door_map, floor_x, floor_y}));
    EXPECT_EQ(rt.current_map, door_map);
}

// Every awake creature of the dungeon keeps thinking, not only those of the
// party's map: one with no way to the party stands still until its next
// think. Brought to the second creature map, the party meets creatures
// that come up and strike it.
TEST(Tk2RuntimeCommit, CreaturesOfEveryMapKeepThinking) {
    NewGame g;
    ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
    ASSERT_EQ(tk2_v1_runtime_commit_source_game_load(g.profile()), 1);
    const int map = 2;
    ASSERT_NE(g.position.map, map);
    const auto before = awake_creatures(map);
    ASSERT_GE(before.size(), 2u);
    for (int i = 0; i < 200; ++i) tk2_v1_runtime_tick(nullptr);
    EXPECT_EQ(awake_creatures(map), before) << "off the party's map nothing walks";
    for (auto [x, y] : before) EXPECT_EQ(think_timers_on(map, x, y), 1) << x << "," << y;

    // The square east of the row of map 2's group, where the party fell in
    // through the pit and walked north.
    // The entrance map's creatures killed the leader meanwhile: it comes
    // back whole.
    ASSERT_EQ(tk2_v1_runtime_set_position(map, 14, 6, 3), 0);
    Tk2Champion &leader = g_tk2_runtime.party.champions[0];
    leader.health = leader.max_health;
    const uint16_t health = leader.health;
    int closest = 1000, moves = 0;
    auto last = awake_creatures(map);
    for (int i = 0; i < 100; ++i) {
        tk2_v1_runtime_tick(nullptr);
        const auto now = awake_creatures(map);
        moves += now != last;
        last = now;
        for (auto [x, y] : now) {
            EXPECT_FALSE(x == g.position.x && y == g.position.y) << "a creature on the party's square";
            closest = std::min(closest, std::abs(x - g.position.x) + std::abs(y - g.position.y));
        }
    }
    EXPECT_GT(moves, 0);
    EXPECT_EQ(closest, 1);
    EXPECT_LT((int)leader.health, (int)health);
}

namespace {

// The square of the creature `link` on the map, or (-1, -1).
std::pair<int, int> square_of(int map, uint16_t link) {
    const Tk2Dungeon *d = g_tk2_runtime.profile->dungeon;
    for (int x = 0; x < d->width[map]; ++x)
        for (int y = 0; y < d->height[map]; ++y) {
            const int at = tk2_v1_get_creature_at(d, map, x, y);
            if (at >= 0 && (at & 0x3FFF) == (link & 0x3FFF)) return {x, y};
        }
    return {-1, -1};
}

}  // namespace

// A creature of the group whose hit points a blow used up is deleted at its
// next think; its cloak and the coin its type drops lie on its square.
TEST(Tk2RuntimeCommit, ADeadCreatureLeavesItsPossessionsAndDrops) {
    NewGame g;
    ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
    ASSERT_EQ(tk2_v1_runtime_commit_source_game_load(g.profile()), 1);
    const gktest::Tk2EditionPlaces &at = gktest::tk2_edition_files().places;
    const int map = g.position.map;
    Tk2Dungeon *d = g.profile()->dungeon;
    const int link = tk2_v1_get_creature_at(d, map, at.group_x, at.group_y);
    ASSERT_GE(link, 0);
    for (int i = 0; i < 40; ++i) tk2_v1_runtime_tick(nullptr);
    const uint8_t *rec = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr);
    ASSERT_NE(rec[5], 255);
    tk2_v1_caii_slot(&g_tk2_runtime.caii, rec[5])->damage = 1000;
    std::pair<int, int> last = square_of(map, (uint16_t)link);
    for (int i = 0; i < 64 && last.first >= 0; ++i) {
        tk2_v1_runtime_tick(nullptr);
        const std::pair<int, int> now = square_of(map, (uint16_t)link);
        if (now.first < 0) break;
        last = now;
    }
    ASSERT_EQ(square_of(map, (uint16_t)link).first, -1) << "still standing";
    EXPECT_EQ(awake_creatures(map).size(), 2u);
    EXPECT_EQ(think_timers_on(map, last.first, last.second), 0);
    int cloaks = 0, coins = 0;
    // The square's chain runs through the record database.
    int t = tk2_v1_dungeon_get_first_thing(d, map, last.first, last.second);
    for (int n = 0; t >= 0 && t < 0xFFFE && n < 64; ++n) {
        cloaks += (t >> 10 & 15) == 6;
        coins += (t >> 10 & 15) == 10;
        uint16_t next = 0xFFFE;
        if (!tk2_v1_record_pool_next_link(&g_tk2_runtime.pools, t, &next)) break;
        t = next;
    }
    EXPECT_EQ(cloaks, 1);
    EXPECT_EQ(coins, 1);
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

namespace {

struct CdStop {
    int track = -1, count = 0;
};

void note_cd_stop(void *context, int track, int, int) {
    auto *s = static_cast<CdStop *>(context);
    s->track = track;
    ++s->count;
}

}  // namespace

// The start square's music is looked up as the game is committed, so a new
// game starts with its song. On the FM Towns disc the table names a track
// per square: here the start square's track 5, and the commit asks the CD
// player to change to it; a start square the table does not name asks for
// nothing. The DOS editions' song list names one per map: the start map's
// song 7 is queued (refused here, with no graphics archive bound to hold
// it, but looked up).
TEST(Tk2RuntimeCommit, TheCommitLooksUpTheStartSquaresMusic) {
    const struct {
        const char *name;
        int edition;
        bool named;
        int track;
    } cases[] = {
        {"FM Towns, the table names the start square", 3, true, 5},
        {"FM Towns, no entry for it", 3, false, -1},
        {"DOS, the song list names the start map", 0, true, 7},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        NewGame g;
        ASSERT_TRUE(g.ok);
        Tk2BootProfile *p = g.profile();
        ASSERT_NE(p->dungeon, nullptr);
        const Tk2GameLoadCandidate &c = *g.candidate;
        const int map = c.start_map;
        p->edition = k.edition;
        if (k.edition == 3) {
            std::memset(p->cd_table, 0xFF, sizeof p->cd_table);
            if (k.named) {
                p->cd_table[0] = (uint8_t)(c.start_x + p->dungeon->origin_x[map]);
                p->cd_table[1] = (uint8_t)(c.start_y + p->dungeon->origin_y[map]);
                p->cd_table[2] = p->dungeon->level[map];
                p->cd_table[3] = (uint8_t)k.track;
            }
            p->cd_table_loaded = 1;
        } else {
            std::memset(p->songlist, 0xFF, sizeof p->songlist);
            p->songlist[map] = (uint8_t)k.track;
            p->songlist_loaded = 1;
        }
        CdStop stop;
        tk2_v1_runtime_set_cdda_callback(nullptr, note_cd_stop, &stop);
        ASSERT_EQ(tk2_v1_runtime_commit_source_game_load(p), 1);
        int32_t receipt[8] = {};
        // The receipt is marked done only when a song was looked up.
        EXPECT_EQ(tk2_v1_runtime_last_music_map_receipt(receipt), k.named ? 1 : 0);
        EXPECT_EQ(receipt[1], map);
        EXPECT_EQ(receipt[4], 0) << "looked up for a committed game";
        EXPECT_EQ(receipt[2], k.track);
        const bool cd = k.edition == 3 && k.named;
        EXPECT_EQ(stop.count, cd ? 1 : 0);
        if (cd) EXPECT_EQ(stop.track, k.track);
        tk2_v1_runtime_set_cdda_callback(nullptr, nullptr, nullptr);
    }
}
