// The host's creature tick and a group's attack on the party, on a view
// assembled over the standard fixture (party at (1,1) of map 0; the map 0
// group of creature type 9 stands on (4,2)).
#include "gameview/tk1/creature_behaviour_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "support/hand_game_view.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/tk1/party_death_m11.h"
#include "gameview/pipeline_tick_m11.h"
#include "gameview/tick_emissions_m11.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "tk1/rules/tk1_group_sight.h"
#include "tk1/view/tk1_projectile_aspects.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/rules/tk1_lifecycle.h"
#include "gameview/world_services_m11.h"

namespace {

using gktest::StandardDungeon;

struct AttackView {
    gktest::HandGameView v;
    Tk1ThingGroup *group = nullptr;
    const char *names[3] = {"ALDA", "BRAM", "CORIN"};

    AttackView() {
        for (int i = 0; i < 3; ++i) v.add_champion(i, names[i]);
        const StandardDungeon d = gktest::make_standard_dungeon();
        group = &v->world.dungeon_things->groups[tk1_thing_index(d.group0)];
        group->count_field = 2;
        group->health[0] = 40;
        group->health[1] = 0;
        group->health[2] = 40;
    }
    void god_mode(bool on) {
        m11_play_settings(v.get(), 0);  // reads (and writes) the settings file once
        v->play_settings_cheats[0] = on;
        v->play_settings_god_mode[0] = on;
    }
    // The "<champion> HIT BY" lines of one attack at tick T.
    std::vector<std::string> attack_at(uint32_t tick) {
        v->world.tick = tick;
        v->message_log = M11MessageLog{};
        m11_creature_attack_party(v.get(), group, StandardDungeon::kGroup0X, StandardDungeon::kGroup0Y);
        std::vector<std::string> out;
        const std::string tail = std::string(" HIT BY ") + m11_creature_name(v.get(), 9) + " FOR ";
        for (int i = 0; i < M11_GameView_GetMessageLogCount(v.get()); ++i) {
            const std::string line = M11_GameView_GetMessageLogEntry(v.get(), i);
            const size_t at = line.find(tail);
            if (at != std::string::npos) out.push_back(line.substr(0, at));
        }
        return out;
    }
};

TEST(CreatureAttack, LivingCreaturesStrikeTheLivingChampionsTheTickPicks) {
    AttackView a;
    a.god_mode(true);
    bool hit_first = false, hit_third = false;
    for (uint32_t tick = 100; tick < 400 && !(hit_first && hit_third); ++tick) {
        for (const std::string &who : a.attack_at(tick)) {
            // Slot 1 is dead: its target (T + 1) mod 3 is never struck.
            EXPECT_NE(who, a.names[(tick + 1) % 3]) << tick;
            hit_first = hit_first || who == a.names[tick % 3];
            hit_third = hit_third || who == a.names[(tick + 2) % 3];
        }
        EXPECT_EQ(a.v->world.lifecycle.last_creature_attack_tick, (int32_t)tick);
    }
    EXPECT_TRUE(hit_first);
    EXPECT_TRUE(hit_third);
    // God mode kept every health.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.v->world.party.champions[i].health[0], 50) << i;
}

TEST(CreatureAttack, WithoutGodModeAHitTakesHealthAndMarksTheChampion) {
    AttackView a;
    a.god_mode(false);
    for (uint32_t tick = 100; tick < 400; ++tick) {
        const std::vector<std::string> hits = a.attack_at(tick);
        if (hits.empty()) continue;
        const int target = (int)(hits[0] == a.names[0] ? 0 : hits[0] == a.names[1] ? 1 : 2);
        EXPECT_LT(a.v->world.party.champions[target].health[0], 50);
        EXPECT_EQ(a.v->champion_damage_timer[target], 5);
        EXPECT_GT(a.v->champion_damage_amount[target], 0);
        EXPECT_EQ(a.v->damage_flash_timer, 4);
        EXPECT_EQ(a.v->attack_cue_target, 9);
        return;
    }
    ADD_FAILURE() << "no hit in 300 ticks";
}

// A champion dodges with the luck its lifecycle slot keeps: each blow moves
// it by 2 at most, from where it was.
TEST(CreatureAttack, TheChampionsLuckIsTheOneItKeeps) {
    AttackView a;
    a.god_mode(true);
    bool changed = false;
    for (uint32_t tick = 100; tick < 400; ++tick) {
        for (int i = 0; i < 3; ++i) {
            Tk1LifecycleStatistic &luck = a.v->world.lifecycle.slots[i].statistics[TK1_LIFECYCLE_STAT_LUCK];
            luck.current = 40;
            luck.maximum = 60;
        }
        a.attack_at(tick);
        for (int i = 0; i < 3; ++i) {
            const int luck = a.v->world.lifecycle.slots[i].statistics[TK1_LIFECYCLE_STAT_LUCK].current;
            ASSERT_TRUE(luck == 38 || luck == 40 || luck == 42) << tick << " champion " << i << " luck " << luck;
            changed = changed || luck != 40;
        }
    }
    EXPECT_TRUE(changed);
}

TEST(CreatureAttack, APartyWithoutALivingChampionIsNotAttackedButTheTickIsKept) {
    AttackView a;
    for (int i = 0; i < 3; ++i) a.v->world.party.champions[i].health[0] = 0;
    EXPECT_TRUE(a.attack_at(77).empty());
    EXPECT_EQ(M11_GameView_GetMessageLogCount(a.v.get()), 0);
    EXPECT_EQ(a.v->world.lifecycle.last_creature_attack_tick, 77);
    EXPECT_EQ(m11_pick_alive_champion_index(a.v.get(), 5), -1);
}

TEST(CreatureAttack, PickingALivingChampionSkipsTheDead) {
    gktest::HandGameView v;
    v.add_champion(0, "ALDA");
    v.add_champion(1, "BRAM", 0);
    v.add_champion(2, "CORIN");
    const struct {
        int64_t seed;
        int champion;
    } cases[] = {{0, 0}, {1, 2}, {2, 0}, {-3, 2}};
    for (const auto &c : cases) EXPECT_EQ(m11_pick_alive_champion_index(v.get(), c.seed), c.champion) << c.seed;
}

TEST(CreatureTick, RunsForAGenericStartAndNeverForTitleAProper) {
    for (const char *game_id : {"fixture", "tk1"}) {
        SCOPED_TRACE(game_id);
        AttackView a;
        std::strcpy(a.v->game_id, game_id);
        a.god_mode(true);
        Tk1World &w = a.v->world;
        w.creature_ai_count = 0;
        w.party.x = StandardDungeon::kGroup0X;
        w.party.y = StandardDungeon::kGroup0Y;
        const StandardDungeon d = gktest::make_standard_dungeon();
        orch_write_raw_group_compat(w.dungeon_things, tk1_thing_index(d.group0));
        a.v->creature_tick_bootstrapped = 1;
        int turns = 0;
        for (uint32_t tick = 0; tick < 64; ++tick) {
            w.tick = tick;
            turns += m11_process_creature_ticks(a.v.get());
        }
        EXPECT_EQ(turns > 0, std::strcmp(game_id, "fixture") == 0);
        EXPECT_EQ(m11_find_group_on_square(&w, 0, StandardDungeon::kGroup0X, StandardDungeon::kGroup0Y), d.group0);
    }
}

// The square's first listed creature group takes the square's turn; a
// square without one, a wall or a square off the map gives none.
TEST(CreatureTick, TheFirstListedGroupOfASquare) {
    gktest::HandGameView v;
    const StandardDungeon d = gktest::make_standard_dungeon();
    const struct {
        int32_t map, x, y;
        uint16_t group;
        int32_t type, count;
    } cases[] = {{0, StandardDungeon::kGroup0X, StandardDungeon::kGroup0Y, d.group0, 9, 1},
                 {1, StandardDungeon::kGroup1X, StandardDungeon::kGroup1Y, d.group1, 12, 2},
                 {0, 1, 1, 0xFFFE, 0, 0},
                 {0, 0, 0, 0xFFFE, 0, 0},
                 {0, 40, 1, 0xFFFE, 0, 0},
                 {5, 1, 1, 0xFFFE, 0, 0}};
    for (const auto &c : cases) {
        Tk1V1CandidateGroup out{0x1234, 7, 7, 7};
        EXPECT_EQ(M11_GameView_ProbeTk1F0115CreatureTickCandidate(v.get(), c.map, c.x, c.y, &out),
                  c.group <= 0xFFFD ? 1 : 0)
            << c.map << ":" << c.x << "," << c.y;
        EXPECT_EQ(out.thing & 0x3FFF, c.group & 0x3FFF);
        EXPECT_EQ(out.creature_type, c.type);
        EXPECT_EQ(out.creature_count, c.count);
    }
}

// A struck group's reaction (-2) goes on the timeline as the reaction event
// of its square; something that is no group gets none.
TEST(CreatureReaction, AStruckGroupsReactionIsScheduledOnItsSquare) {
    gktest::HandGameView v;
    const StandardDungeon d = gktest::make_standard_dungeon();
    Tk1Timeline &tl = v->world.timeline;
    const uint32_t before = tl.count;
    ASSERT_EQ(m11_schedule_creature_reaction_f0209(v.get(), d.group0, -2, 0, StandardDungeon::kGroup0X,
                                                   StandardDungeon::kGroup0Y),
              1);
    ASSERT_EQ(tl.count, before + 1);
    bool found = false;
    for (uint32_t i = 0; i < tl.count; ++i) {
        const Tk1TimelineEvent &e = tl.events[i];
        if (e.kind != 19) continue;
        found = true;
        EXPECT_EQ(e.w6, tk1_thing_index(d.group0));
        EXPECT_EQ(e.w7, 9);
        EXPECT_EQ(e.w8, 30);  // a struck group turns or steps aside next
        EXPECT_EQ(e.x, StandardDungeon::kGroup0X);
        EXPECT_EQ(e.y, StandardDungeon::kGroup0Y);
        EXPECT_GT(e.fire_tick, v->world.tick);
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(m11_schedule_creature_reaction_f0209(v.get(), d.door, -2, 0, 3, 1), 0);
    EXPECT_EQ(m11_schedule_creature_reaction_f0209(v.get(), 0xFFFE, -2, 0, 3, 1), 0);
    EXPECT_EQ(tl.count, before + 1);
}

// Hemmed in on three sides, a group turns back only now and then: the
// reverse of its primary direction is tried on one draw in four.
TEST(CreatureMoves, TurningBackIsTriedOneTimeInFour) {
    gktest::HandGameView v;
    Tk1World &w = v->world;
    const StandardDungeon d = gktest::make_standard_dungeon();
    uint8_t *squares = w.dungeon_header->map_squares[0].bytes;
    const int32_t height = w.dungeon_header->maps[0].height;
    const int32_t gx = StandardDungeon::kGroup0X, gy = StandardDungeon::kGroup0Y;
    squares[gx * height + gy - 1] = 0;  // north and south walled up; east is rock
    squares[gx * height + gy + 1] = 0;
    w.creature_ai_count = 0;
    w.random_state = 12345;
    int back = 0;
    for (int trial = 0; trial < 400; ++trial) {
        int32_t x = -1, y = -1;
        // Primary east, secondary north: only the west square is free.
        if (!m11_creature_try_move_with_directions(v.get(), d.group0, gx, gy, 1, 0, &x, &y)) {
            EXPECT_EQ(x, gx);
            continue;
        }
        ++back;
        ASSERT_EQ(x, gx - 1);
        ASSERT_EQ(m11_creature_try_move_with_directions(v.get(), d.group0, x, y, 1, 1, &x, &y), 1);
        ASSERT_EQ(x, gx);
    }
    EXPECT_GT(back, 60);
    EXPECT_LT(back, 140);
}

TEST(CreatureMoves, DirectionsTowardsASquare) {
    gktest::HandGameView v;
    int32_t p = -1, s = -1;
    EXPECT_EQ(m11_creature_compute_primary_secondary_dirs(v.get(), 2, 2, 2, 2, &p, &s), 0);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(m11_creature_compute_primary_secondary_dirs(v.get(), 2, 2, 5, 3, &p, &s), 1);
    EXPECT_EQ(p, 1);  // farther east than south
    EXPECT_EQ(s, 2);
    EXPECT_EQ(m11_creature_compute_primary_secondary_dirs(v.get(), 2, 5, 1, 1, &p, &s), 1);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(m11_creature_compute_primary_secondary_dirs(v.get(), 2, 2, 2, 0, &p, &s), 1);
    EXPECT_EQ(p, 0);
    EXPECT_TRUE(s == 1 || s == 3);
}

// The launched fixture view, its mirror champion leading, standing two
// squares in front of the map-0 group and left alone: the group notices the
// party, closes in and strikes until the champion bleeds. `host` hands the group to the game view's creature tick (the
// world then keeps no active entry for it); else the world's own reactions
// drive it.
struct Hunt {
    gktest::FixtureGameView f{{.champion = true}};
    uint16_t group = 0;
    int32_t closest = 99;
    uint16_t health_before = 0;
    bool reached = false, hit_line = false;

    // The party stands in front of the group, which faces south from (4,2),
    // unless placed elsewhere.
    explicit Hunt(bool host, int32_t party_x = 3, int32_t party_y = 3) {
        if (f.started != 1) return;
        M11GameView &v = f.view();
        group = gktest::make_standard_dungeon().group0;
        health_before = v.world.party.champions[0].health[0];
        v.world.party.x = party_x;
        v.world.party.y = party_y;
        if (host) {
            // The launch runs as title A proper, whose groups the host
            // never drives; under another game id it does.
            std::snprintf(v.game_id, sizeof v.game_id, "%s", "fixture");
            v.world.creature_ai_count = 0;
            v.world.group_state.active_count = 0;
            v.creature_tick_bootstrapped = 1;
        }
    }
    // Idle ticks until the champion is hurt (at most `ticks`).
    void run(int ticks) {
        M11GameView &v = f.view();
        for (int i = 0; i < ticks && v.world.party.champions[0].health[0] == health_before; ++i) {
            M11_GameView_AdvanceIdleTick(&v);
            int32_t x = -1, y = -1;
            if (m11_find_group_position(&v.world, 0, group, &x, &y)) {
                const int32_t d = std::abs(x - v.world.party.x) + std::abs(y - v.world.party.y);
                closest = std::min(closest, d);
            }
            for (int k = 0; k < M11_GameView_GetMessageLogCount(&v); ++k) {
                const std::string line = M11_GameView_GetMessageLogEntry(&v, k);
                reached = reached || line.find("REACHES THE PARTY!") != std::string::npos;
                hit_line = hit_line || line.find(" HIT BY ") != std::string::npos;
            }
        }
    }
};

TEST(CreatureHunt, TheWorldsGroupFindsAndHurtsTheIdleParty) {
    Hunt h(false);
    ASSERT_EQ(h.f.started, 1);
    M11GameView &v = h.f.view();
    ASSERT_EQ(v.world.creature_ai_count, 1u);
    h.run(3000);
    EXPECT_EQ(v.world.party.x, 3);
    EXPECT_EQ(v.world.party.y, 3);
    EXPECT_LE(h.closest, 1);
    EXPECT_LT(v.world.party.champions[0].health[0], h.health_before);
}

// From its start square the party is seen past the closed door's corner:
// the group has to go round by (3,2) and (2,2). It used to turn back east at
// (3,2), and once pointed west it could not be linked onto a square that
// held nothing after a few steps.
TEST(CreatureHunt, TheWorldsGroupGoesRoundTheDoorToThePartysStartSquare) {
    Hunt h(false, StandardDungeon::kStartX, StandardDungeon::kStartY);
    ASSERT_EQ(h.f.started, 1);
    M11GameView &v = h.f.view();
    h.run(400);
    EXPECT_EQ(h.closest, 1);
    EXPECT_LT(v.world.party.champions[0].health[0], h.health_before);
}

TEST(CreatureHunt, TheHostTickDrivesAGroupTheWorldDoesNotHold) {
    Hunt h(true);
    ASSERT_EQ(h.f.started, 1);
    M11GameView &v = h.f.view();
    h.run(3000);
    EXPECT_EQ(v.world.creature_ai_count, 0u);
    EXPECT_EQ(h.closest, 0);  // the host's groups step onto the party's square
    EXPECT_TRUE(h.reached);
    EXPECT_TRUE(h.hit_line);
    EXPECT_LT(v.world.party.champions[0].health[0], h.health_before);
}

// The sight and smell routes: walls and closed fake walls stop both; an open
// fake wall neither; an imaginary closed fake wall lets smell through only;
// squares off the map block.
TEST(CreatureSenses, RouteSquares) {
    gktest::HandGameView v;
    Tk1World &w = v->world;
    uint8_t *squares = w.dungeon_header->map_squares[0].bytes;
    const int32_t height = w.dungeon_header->maps[0].height;
    auto set = [&](int x, int y, uint8_t byte) { squares[x * height + y] = byte; };
    constexpr uint8_t kFakeWall = 6 << 5;
    set(2, 1, kFakeWall);
    set(2, 2, kFakeWall | 0x04);
    set(2, 3, kFakeWall | 0x01);
    M11CreatureRoute route{v.get(), 0};
    const struct {
        int32_t x, y;
        int sight, smell;
    } cases[] = {{0, 0, 1, 1},  {1, 1, 0, 0}, {2, 1, 1, 1},  {2, 2, 0, 0},
                 {2, 3, 1, 0},  {-1, 2, 1, 1}, {6, 1, 1, 1}, {1, 9, 1, 1}};
    for (const auto &c : cases) {
        EXPECT_EQ(m11_group_sight_route_square_blocked(&route, c.x, c.y), c.sight) << c.x << "," << c.y;
        EXPECT_EQ(m11_group_smell_route_square_blocked(&route, c.x, c.y), c.smell) << c.x << "," << c.y;
    }
    M11CreatureRoute other_map{v.get(), 7};
    EXPECT_EQ(m11_group_sight_route_square_blocked(&other_map, 1, 1), 1);
    EXPECT_EQ(m11_group_sight_route_square_blocked(nullptr, 1, 1), 1);
}

// A group facing the party along an open corridor sees it at the corridor's
// length; facing away it does not (the creature has no all-round sight); on
// the party's own square it counts as seen at distance 0.
TEST(CreatureSenses, SightNeedsTheGroupToFaceTheParty) {
    gktest::HandGameView v;
    Tk1World &w = v->world;
    const StandardDungeon d = gktest::make_standard_dungeon();
    Tk1ThingGroup *g = &w.dungeon_things->groups[tk1_thing_index(d.group0)];
    w.party.x = 1;
    w.party.y = 2;
    int32_t distance = -1;
    g->direction = 3;  // west, towards the party
    EXPECT_EQ(m11_group_visible_party_distance_f0200(v.get(), d.group0, g, StandardDungeon::kGroup0X,
                                                     StandardDungeon::kGroup0Y, &distance),
              1);
    EXPECT_EQ(distance, 3);
    g->direction = 1;  // east, away from it
    EXPECT_EQ(m11_group_visible_party_distance_f0200(v.get(), d.group0, g, StandardDungeon::kGroup0X,
                                                     StandardDungeon::kGroup0Y, &distance),
              0);
    EXPECT_EQ(distance, 0);
    w.party.x = StandardDungeon::kGroup0X;
    EXPECT_EQ(m11_group_visible_party_distance_f0200(v.get(), d.group0, g, StandardDungeon::kGroup0X,
                                                     StandardDungeon::kGroup0Y, &distance),
              1);
    EXPECT_EQ(distance, 0);
    // Another group's record is refused.
    EXPECT_EQ(m11_group_visible_party_distance_f0200(v.get(), d.group1, g, StandardDungeon::kGroup0X,
                                                     StandardDungeon::kGroup0Y, &distance),
              0);
}

}  // namespace
