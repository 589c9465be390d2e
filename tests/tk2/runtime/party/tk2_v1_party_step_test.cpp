// The party's step and turn in title C's runtime, over a committed new game
// of the synthetic FM Towns edition whose squares each case edits: map 0
// outdoors, map 1 indoors with its stairs up, the pit over map 2, the
// teleporter pair and its two doors, map 2's creatures, map 6 the deepest.
#include "tk2/runtime/party/tk2_v1_party_step.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/tk2_committed_game.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"

namespace {

using gktest::Tk2CommittedGame;

constexpr int kWall = 0x08;       // type 0
constexpr int kFloor = 0x20;      // type 1
constexpr int kPit = 0x48;        // type 2, active
constexpr int kStairsDown = 0x60;  // type 3

struct Calls {
    std::vector<std::vector<int>> moved, turned;
    std::vector<std::vector<float>> stairs;
};
Calls g_calls;

void on_moved(int x, int y, int nx, int ny) { g_calls.moved.push_back({x, y, nx, ny}); }
void on_turned(int a, int b) { g_calls.turned.push_back({a, b}); }
void on_stairs(int x, int y, int nx, int ny, float d) {
    g_calls.stairs.push_back({(float)x, (float)y, (float)nx, (float)ny, d});
}

struct Game : Tk2CommittedGame {
    Game() {
        g_calls = Calls{};
        g_tk2_runtime.host.moved = on_moved;
        g_tk2_runtime.host.turned = on_turned;
        g_tk2_runtime.host.stairs = on_stairs;
    }
    // Stands the party on a square, with the runtime on its map.
    void place(int map, int x, int y, int facing) {
        position.map = map;
        position.x = x;
        position.y = y;
        position.facing = facing;
        position.outdoor = tk2_v1_dungeon_is_outdoor(dungeon(), map);
        g_tk2_runtime.current_map = map;
        g_tk2_runtime.facing = facing;
        g_tk2_runtime.outdoor = position.outdoor;
        g_tk2_runtime.move_cooldown = 0;
    }
    bool set(int map, int x, int y, int value) {
        return tk2_v1_dungeon_set_tile_raw(dungeon(), map, x, y, value) == 0;
    }
    // The live teleporter record's destination word at a square.
    uint8_t *teleporter(int map, int x, int y) {
        const int link = tk2_v1_dungeon_get_first_thing(dungeon(), map, x, y);
        return link < 0 ? nullptr : tk2_v1_record_pool_address_mut(&g_tk2_runtime.pools, link);
    }
};

TEST(Tk2PerformMovePlan, ReasonsByRequest) {
    struct Case {
        const char *name;
        int available, allowed, known, kind, door_present, door_state, pit_resolved, reason;
    } cases[] = {
        {"no runtime", 0, 1, 1, 0, 0, 0, 0, 1},
        {"cooldown", 1, 0, 1, 0, 0, 0, 0, 2},
        {"unknown square", 1, 1, 0, 0, 0, 0, 0, 3},
        {"wall", 1, 1, 1, 1, 0, 0, 0, 4},
        {"fake wall", 1, 1, 1, 4, 0, 0, 0, 4},
        {"wall-like", 1, 1, 1, 9, 0, 0, 0, 4},
        {"pit leading nowhere", 1, 1, 1, 5, 0, 0, 0, 5},
        {"pit to a level below", 1, 1, 1, 5, 0, 0, 1, 0},
        {"lava", 1, 1, 1, 11, 0, 0, 0, 6},
        {"inaccessible", 1, 1, 1, 13, 0, 0, 0, 7},
        {"closed door", 1, 1, 1, 2, 1, 4, 0, 8},
        {"open door", 1, 1, 1, 2, 1, 0, 0, 0},
        {"stairs", 1, 1, 1, 6, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk2PerformMoveRequest q{};
        q.available = c.available;
        q.allowed = c.allowed;
        q.known = c.known;
        q.kind = c.kind;
        q.door_present = c.door_present;
        q.door_state = c.door_state;
        q.pit_resolved = c.pit_resolved;
        q.x = 3;
        q.y = 4;
        q.direction = 6;  // only the low bits: south
        Tk2PerformMovePlan p{};
        ASSERT_EQ(tk2_v1_TK2_PERFORM_MOVE_plan(&q, &p), 1);
        EXPECT_EQ(p.reason, c.reason);
        EXPECT_EQ(p.permitted, c.reason == 0);
        EXPECT_EQ(p.blocked, c.reason != 0);
        EXPECT_EQ(p.direction, 2);
        EXPECT_EQ(p.target_x, 3);
        EXPECT_EQ(p.target_y, 5);
        EXPECT_NE(p.check, 0u);
    }
    Tk2PerformMovePlan p{};
    p.valid = 1;
    EXPECT_EQ(tk2_v1_TK2_PERFORM_MOVE_plan(nullptr, &p), 0);
    EXPECT_EQ(p.valid, 0);
}

// Where a step ends, what it answers and which host callbacks it calls.
TEST(Tk2PartyStep, StepsOverEditedSquares) {
    struct Case {
        const char *name;
        int map, x, y, facing, direction;
        int edit_x, edit_y, edit_value;  // -1: no edit
        int answer, reason;
        int end_map, end_x, end_y, end_facing;
        size_t moved, turned, stairs;
        float map_difference;
    } cases[] = {
        {"wall ahead, facing elsewhere", 1, 10, 10, 1, 0, 10, 9, kWall, -1, 4, 1, 10, 10, 1, 0, 0, 0, 0},
        {"sideways onto floor", 1, 10, 10, 1, 2, 10, 11, kFloor, 0, 0, 1, 10, 11, 1, 1, 0, 0, 0},
        {"straight on", 1, 10, 10, 2, 2, 10, 11, kFloor, 0, 0, 1, 10, 11, 2, 1, 0, 0, 0},
        {"back step", 1, 10, 10, 0, 2, 10, 11, kFloor, 0, 0, 1, 10, 11, 0, 1, 0, 0, 0},
        {"closed door", 1, 6, 15, 0, 0, -1, -1, 0, -1, 8, 1, 6, 15, 0, 0, 0, 0, 0},
        {"open door", 1, 6, 11, 0, 0, -1, -1, 0, 0, 0, 1, 6, 10, 0, 1, 0, 0, 0},
        {"onto a creature's square", 2, 5, 7, 0, 0, -1, -1, 0, -1, 0, 2, 5, 7, 0, 0, 0, 0, 0},
        {"sideways onto a creature's square", 2, 5, 7, 1, 0, -1, -1, 0, -1, 0, 2, 5, 7, 1, 0, 0, 0, 0},
        {"pit over nothing", 6, 2, 2, 0, 0, 2, 1, kPit, -1, 5, 6, 2, 2, 0, 0, 0, 0, 0},
        {"pit over map 2", 1, 14, 11, 0, 0, -1, -1, 0, 0, 0, 2, 14, 10, 0, 0, 0, 1, 1},
        {"stairs up to map 0", 1, 12, 6, 0, 0, -1, -1, 0, 0, 0, 0, 12, 5, 0, 0, 0, 1, -1},
        {"stairs down to no map", 6, 2, 2, 0, 0, 2, 1, kStairsDown, -1, 0, 6, 2, 2, 0, 0, 0, 0, 0},
        {"outdoors into a wall", 0, 10, 10, 1, 1, 11, 10, kWall, -1, 4, 0, 10, 10, 1, 0, 0, 0, 0},
        {"outdoors off the map", 0, 0, 10, 3, 3, -1, -1, 0, -1, 3, 0, 0, 10, 3, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
        g.place(c.map, c.x, c.y, c.facing);
        if (c.edit_x >= 0) ASSERT_TRUE(g.set(c.map, c.edit_x, c.edit_y, c.edit_value));
        EXPECT_EQ(tk2_v1_runtime_move(c.direction), c.answer);
        EXPECT_EQ(g_tk2_last_perform_move.reason, c.reason);
        EXPECT_EQ(g.position.map, c.end_map);
        EXPECT_EQ(g_tk2_runtime.current_map, c.end_map);
        EXPECT_EQ(g.position.x, c.end_x);
        EXPECT_EQ(g.position.y, c.end_y);
        EXPECT_EQ(g.position.facing, c.end_facing);
        EXPECT_EQ(g_tk2_runtime.facing, c.end_facing);
        EXPECT_EQ(g_calls.moved.size(), c.moved);
        ASSERT_EQ(g_calls.turned.size(), c.turned);
        ASSERT_EQ(g_calls.stairs.size(), c.stairs);
        if (c.stairs) EXPECT_EQ(g_calls.stairs[0][4], c.map_difference);
    }
}

TEST(Tk2PartyStep, CooldownsOfOneTick) {
    Game g;
    ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
    g.place(1, 10, 10, 2);
    g_tk2_runtime.move_cooldown = 1;
    EXPECT_EQ(tk2_v1_runtime_move(2), -1);
    EXPECT_EQ(g_tk2_last_perform_move.reason, 2);
    EXPECT_EQ(g.position.y, 10);
    EXPECT_TRUE(g_calls.turned.empty());

    // A saved step cooldown refuses every step, a blocked-direction
    // cooldown the steps its way only; the tick counts both down.
    g_tk2_runtime.move_cooldown = 0;
    ASSERT_EQ(g_tk2_runtime.control.movement_snapshot_valid, 1);
    uint8_t *snapshot = g_tk2_runtime.control.movement_snapshot;
    const uint16_t words[2][3] = {{1, 0, 0}, {0, 1, 2}};  // step, blocked, its direction
    for (const auto &w : words) {
        SCOPED_TRACE(w[1]);
        g.place(1, 10, 10, 2);
        std::memcpy(snapshot, w, sizeof w);
        EXPECT_EQ(tk2_v1_runtime_move(2), -1);
        EXPECT_EQ(g_tk2_last_perform_move.reason, 2);
        if (w[1]) {
            ASSERT_TRUE(g.set(1, 11, 10, kFloor));
            EXPECT_EQ(tk2_v1_runtime_move(1), 0) << "another direction goes";
        }
        tk2_v1_runtime_tick(nullptr);
        g.place(1, 10, 10, 2);
        ASSERT_TRUE(g.set(1, 10, 11, kFloor));
        EXPECT_EQ(tk2_v1_runtime_move(2), 0) << "after the tick";
    }

    // Without the original walk delays (no saved movement record) a second
    // indoor step waits for the next tick; outdoors both go.
    g_tk2_runtime.control.movement_snapshot_valid = 0;
    struct Case {
        int map, second, ticked_second;
    } cases[] = {{1, -1, 0}, {0, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.map);
        g.place(c.map, 10, 9, 2);
        ASSERT_TRUE(g.set(c.map, 10, 10, kFloor));
        ASSERT_TRUE(g.set(c.map, 10, 11, kFloor));
        ASSERT_TRUE(g.set(c.map, 10, 12, kFloor));
        EXPECT_EQ(tk2_v1_runtime_move(2), 0);
        EXPECT_EQ(tk2_v1_runtime_move(2), c.second);
        tk2_v1_runtime_tick(nullptr);
        EXPECT_EQ(tk2_v1_runtime_move(2), c.ticked_second);
    }
}

// The original timing of a committed game: every living champion's walk
// delay sets the step cooldown (half the largest), every living champion
// pays the step's stamina, a blocked step too; a dead one is carried.
TEST(Tk2PartyStep, OriginalTimingChargesTheLivingChampions) {
    struct Case {
        const char *name;
        int second;               // -1 alone; else the second champion's health
        int second_load_maxima;   // its load in maximum loads
        int second_stamina;
        bool blocked;
        int cooldown;             // step cooldown after the step
        int first_paid, second_paid, second_wound;
    } cases[] = {
        {"alone, carrying nothing", -1, 0, 0, false, 1, 1, 0, 0},
        {"a dead champion twice overloaded", 0, 2, 50, false, 1, 1, 0, 0},
        {"a living champion twice overloaded", 30, 2, 50, false, 4, 1, 7, 0},
        {"a living one short of stamina", 30, 2, 3, false, 4, 1, 3, 2},
        {"a blocked step pays but waits for nothing", 30, 2, 50, true, 0, 1, 7, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
        ASSERT_EQ(g_tk2_runtime.control.movement_snapshot_valid, 1) << "a new game keeps the original timing";
        Tk2PartyState &party = g_tk2_runtime.party;
        Tk2Champion &first = party.champions[0];
        first.load = 0;
        first.wounds = 0;
        first.walk_bonus = 0;
        first.potion_power = 0;
        first.stamina = first.max_stamina = 50;
        first.pending_damage = 0;
        if (c.second >= 0) {
            party.champions[1] = first;
            Tk2Champion &second = party.champions[1];
            second.health = (uint16_t)c.second;
            second.stamina = (uint16_t)c.second_stamina;  // a tired champion carries less
            second.load = (uint16_t)(c.second_load_maxima * tk2_v1_hero_get_max_load_raw(&second, 0));
            party.champion_count = 2;
        }
        g.place(1, 10, 10, 2);
        ASSERT_TRUE(g.set(1, 10, 11, c.blocked ? kWall : kFloor));
        std::memset(g_tk2_runtime.control.movement_snapshot, 0, 6);
        EXPECT_EQ(tk2_v1_runtime_move(2), c.blocked ? -1 : 0);
        uint16_t cooldown = 0;
        std::memcpy(&cooldown, g_tk2_runtime.control.movement_snapshot, 2);
        EXPECT_EQ((int)cooldown, c.cooldown);
        EXPECT_EQ(g_tk2_runtime.move_cooldown, 0);
        EXPECT_EQ((int)first.stamina, 50 - c.first_paid);
        if (c.second >= 0) {
            const Tk2Champion &second = party.champions[1];
            EXPECT_EQ((int)second.stamina, c.second_stamina - c.second_paid);
            EXPECT_EQ((int)second.pending_damage, c.second_wound);
            EXPECT_EQ((second.flags & 0x0800) != 0, c.second_wound != 0);
        }
        if (c.cooldown == 0) continue;
        // The next step waits for the cooldown to run out.
        ASSERT_TRUE(g.set(1, 10, 12, kFloor));
        EXPECT_EQ(tk2_v1_runtime_move(2), -1);
        EXPECT_EQ(g_tk2_last_perform_move.reason, 2);
        for (int t = 0; t < c.cooldown; ++t) tk2_v1_runtime_tick(nullptr);
        EXPECT_EQ(tk2_v1_runtime_move(2), 0);
        EXPECT_EQ(g.position.y, 12);
    }
}

TEST(Tk2PartyTurn, TurnsStairsAndTeleporters) {
    Game g;
    ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
    g.place(1, 10, 10, 1);
    Tk2Champion &c0 = g_tk2_runtime.party.champions[0];
    c0.direction = 7;
    EXPECT_EQ(tk2_v1_runtime_turn(0), 0);
    EXPECT_EQ(g.position.facing, 1);
    EXPECT_EQ(c0.direction, 7) << "a turn by 0 changes nothing";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tk2_v1_runtime_turn(1), 0);
    EXPECT_EQ(g.position.facing, 1);
    EXPECT_EQ(c0.direction, 0) << "the facing before the last turn";
    EXPECT_EQ(g_calls.turned.size(), 4u);
    EXPECT_TRUE(g_calls.stairs.empty());

    // On stairs whose level has no map the turn fails and the party stays.
    g.place(6, 2, 2, 0);
    ASSERT_TRUE(g.set(6, 2, 2, kStairsDown));
    EXPECT_EQ(tk2_v1_runtime_turn(1), -1);
    EXPECT_EQ(g.position.map, 6);
    EXPECT_EQ(g.position.facing, 0);

    // On map 1's stairs up, the turn takes them to map 0; the champion keeps
    // its place relative to the arrival facing.
    g_calls = Calls{};
    g.place(1, 12, 5, 2);
    g_tk2_runtime.party.facing = 2;
    const int place = (c0.cell - 2) & 3;
    EXPECT_EQ(tk2_v1_runtime_turn(-1), 0);
    EXPECT_EQ(g.position.map, 0);
    EXPECT_EQ(g.position.x, 12);
    EXPECT_EQ(g.position.y, 5);
    EXPECT_EQ((c0.cell - g.position.facing) & 3, place);
    ASSERT_EQ(g_calls.stairs.size(), 1u);
    EXPECT_EQ(g_calls.stairs[0][4], -1.0f);

    // On an active teleporter the turn fires it: no plain rotation.
    const gktest::Tk2EditionPlaces &at = gktest::tk2_edition_files().places;
    g_calls = Calls{};
    g.place(1, at.teleporter_a_x, at.teleporter_a_y, 3);
    EXPECT_EQ(tk2_v1_runtime_turn(1), 0);
    EXPECT_EQ(g.position.map, 1);
    EXPECT_EQ(g.position.x, at.teleporter_b_x);
    EXPECT_EQ(g.position.y, at.teleporter_b_y);
    EXPECT_EQ(g.position.facing, 3);
    EXPECT_EQ(g_calls.stairs.size(), 1u);
    EXPECT_TRUE(g_calls.turned.empty());
}

// A turn carries the champions' cells round the party's square: each keeps
// its place relative to the facing (the champion ahead on the left stays
// ahead on the left), a dead one too; a cell beyond 3 is no place and
// stays. The direction bytes still take the facing before the turn.
TEST(Tk2PartyTurn, TheChampionsCellsTurnWithTheParty) {
    struct Case {
        const char *name;
        int facing, turn;
        int cells[3], after[3];
        int end_facing;
    } cases[] = {
        {"north, right", 0, 1, {0, 1, 3}, {1, 2, 0}, 1},
        {"north, left", 0, -1, {0, 1, 3}, {3, 0, 2}, 3},
        {"east, left", 1, -1, {1, 2, 0}, {0, 1, 3}, 0},
        {"west, right", 3, 1, {3, 0, 2}, {0, 1, 3}, 0},
        {"south, a long press right is one turn", 2, 5, {2, 3, 1}, {3, 0, 2}, 3},
        {"no turn", 2, 0, {2, 3, 1}, {2, 3, 1}, 2},
        {"a champion with no place", 0, 1, {0, 255, 3}, {1, 255, 0}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
        Tk2PartyState &party = g_tk2_runtime.party;
        party.champions[1] = party.champions[2] = party.champions[0];
        party.champions[2].health = 0;
        party.champion_count = 3;
        for (int i = 0; i < 3; ++i) party.champions[i].cell = (uint8_t)c.cells[i];
        g.place(1, 10, 10, c.facing);
        party.facing = (uint16_t)c.facing;
        ASSERT_EQ(tk2_v1_runtime_turn(c.turn), 0);
        EXPECT_EQ(g.position.facing, c.end_facing);
        EXPECT_EQ((int)party.facing, c.end_facing);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ((int)party.champions[i].cell, c.after[i]) << "champion " << i;
            if (c.turn) EXPECT_EQ((int)party.champions[i].direction, c.facing) << "champion " << i;
        }
    }
}

// Steps and turns look the place's music up again: the FM Towns edition's
// CD track starts on the square its table names and plays on through the
// turns and steps after it, coming back onto that square included, until
// the party reaches a square of another track.
TEST(Tk2PartyStep, TheSongPlaysOnThroughStepsAndTurns) {
    Game g;
    ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
    Tk2BootProfile *p = g.profile();
    ASSERT_EQ(p->edition, 3);
    const Tk2Dungeon *d = g.dungeon();
    std::memset(p->cd_table, 0xFF, sizeof p->cd_table);
    const uint8_t table[2][4] = {{10, 10, 4}, {12, 10, 9}};  // x, y, track on map 1
    for (int e = 0; e < 2; ++e) {
        uint8_t *entry = p->cd_table + 4 * e;
        entry[0] = (uint8_t)(table[e][0] + d->origin_x[1]);
        entry[1] = (uint8_t)(table[e][1] + d->origin_y[1]);
        entry[2] = d->level[1];
        entry[3] = table[e][2];
    }
    p->cd_table_loaded = 1;
    for (int x = 10; x <= 12; ++x) ASSERT_TRUE(g.set(1, x, 10, kFloor));
    struct Stops {
        std::vector<int> tracks;
    } stops;
    tk2_v1_runtime_set_cdda_callback(
        nullptr, [](void *c, int track, int, int) { static_cast<Stops *>(c)->tracks.push_back(track); }, &stops);
    auto step = [&](int direction) {
        g_tk2_runtime.move_cooldown = 0;
        std::memset(g_tk2_runtime.control.movement_snapshot, 0, 6);
        return tk2_v1_runtime_move(direction);
    };
    auto track = [] {
        int32_t r[8] = {};
        tk2_v1_runtime_last_music_map_receipt(r);
        return r[0] ? r[2] : -1;
    };

    g.place(1, 11, 10, 3);
    ASSERT_EQ(step(3), 0);
    EXPECT_EQ(track(), 4);
    EXPECT_EQ(stops.tracks, (std::vector<int>{4})) << "the track starts";
    EXPECT_EQ(tk2_v1_runtime_turn(1), 0);
    EXPECT_EQ(tk2_v1_runtime_turn(-1), 0);
    ASSERT_EQ(step(1), 0);
    EXPECT_EQ(track(), -1) << "a square the table does not name";
    ASSERT_EQ(step(3), 0);
    EXPECT_EQ(track(), 4);
    EXPECT_EQ(stops.tracks, (std::vector<int>{4})) << "the same track plays on";
    ASSERT_EQ(step(1), 0);
    ASSERT_EQ(step(1), 0);
    EXPECT_EQ(g.position.x, 12);
    EXPECT_EQ(track(), 9);
    EXPECT_EQ(stops.tracks, (std::vector<int>{4, 9})) << "another track";
}

// A rotating teleporter turns a walking party: its facing stands after the
// step, and the turn callback reports the change from the facing before.
TEST(Tk2PartyStep, ARotatingTeleporterTurnsTheWalkingParty) {
    const gktest::Tk2EditionPlaces &at = gktest::tk2_edition_files().places;
    struct Case {
        const char *name;
        int rotation, absolute, end_facing;
    } cases[] = {{"no rotation", 0, 0, 2}, {"turned right", 1, 0, 3}, {"absolute west", 3, 1, 3},
                 {"absolute north", 0, 1, 0}};
    // The party walks south onto teleporter a.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
        ASSERT_EQ(g_tk2_runtime.pools.big_endian, 0u);
        uint8_t *r = g.teleporter(1, at.teleporter_a_x, at.teleporter_a_y);
        ASSERT_NE(r, nullptr);
        const uint16_t word = gk_le16(r + 2);
        gk_put_le16(r + 2, (uint16_t)((word & ~0x1C00) | c.rotation << 10 | c.absolute << 12));
        g.place(1, at.teleporter_a_x, at.teleporter_a_y - 1, 2);
        g_tk2_runtime.party.facing = 2;
        Tk2Champion &hero = g_tk2_runtime.party.champions[0];
        hero.cell = 2;  // ahead on the left, facing south
        EXPECT_EQ(tk2_v1_runtime_move(2), 0);
        EXPECT_EQ((hero.cell - c.end_facing) & 3, 0) << "still ahead on the left";
        EXPECT_EQ(g.position.x, at.teleporter_b_x);
        EXPECT_EQ(g.position.y, at.teleporter_b_y);
        EXPECT_EQ(g.position.facing, c.end_facing);
        EXPECT_EQ(g_tk2_runtime.facing, c.end_facing);
        ASSERT_EQ(g_calls.turned.size(), c.end_facing != 2 ? 1u : 0u);
        if (c.end_facing != 2) EXPECT_EQ(g_calls.turned[0], (std::vector<int>{2, c.end_facing}));
    }
}

// The Macintosh editions lay one level's maps side by side: map 2 is put
// east of map 1 on its level, and a step east off map 1's edge lands on
// map 2's first column; other editions stop at the edge.
TEST(Tk2PartyStep, SideBySideMapsOfTheMacintoshEditions) {
    struct Case {
        const char *name;
        int edition, arrival;  // arrival: map 2's square value
        int answer, reason, end_map, end_x;
    } cases[] = {
        {"Macintosh English", 4, kFloor, 0, 0, 2, 0},
        {"Macintosh French", 5, kFloor, 0, 0, 2, 0},
        {"FM Towns", 3, kFloor, -1, 3, 1, -1},
        {"a neighbour's wall", 4, kWall, -1, 4, 1, -1},
        {"a neighbour's square of class 7", 4, 0xE0, -1, 3, 1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
        Tk2Dungeon *d = g.dungeon();
        const int east = d->width[1] - 1, y = 2;
        ASSERT_LT(y, d->height[2]);
        d->level[2] = d->level[1];
        d->origin_x[2] = d->origin_x[1] + d->width[1];
        d->origin_y[2] = d->origin_y[1];
        ASSERT_TRUE(g.set(1, east, y, kFloor));
        ASSERT_TRUE(g.set(2, 0, y, c.arrival));
        g.profile()->edition = c.edition;
        g.place(1, east, y, 1);
        EXPECT_EQ(tk2_v1_runtime_move(1), c.answer);
        EXPECT_EQ(g_tk2_last_perform_move.reason, c.reason);
        EXPECT_EQ(g.position.map, c.end_map);
        EXPECT_EQ(g_tk2_runtime.current_map, c.end_map);
        EXPECT_EQ(g.position.x, c.end_x < 0 ? east : c.end_x);
        EXPECT_EQ(g.position.y, y);
        EXPECT_TRUE(g_calls.moved.empty()) << "a change of map is no plain move";
        EXPECT_TRUE(g_calls.stairs.empty());
    }
}

TEST(Tk2PartyStep, SquareResolutionRefusals) {
    Game g;
    ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
    EXPECT_GE(tk2_v1_get_creature_at(g.dungeon(), 2, 5, 6), 0) << "the creature the step walks onto";
    int32_t m = 7, x = 7, y = 7;
    EXPECT_EQ(tk2_runtime_resolve_entered_pit(g.dungeon(), 1, 10, 10, &m, &x, &y), 0) << "floor";
    EXPECT_EQ(m, -1);
    EXPECT_EQ(tk2_runtime_resolve_entered_stairs(nullptr, 1, 12, 5, &m, &x, &y), 0);
    EXPECT_EQ(tk2_runtime_resolve_entered_pit(g.dungeon(), 99, 0, 0, &m, &x, &y), 0);
    ASSERT_TRUE(g.set(1, 10, 10, kPit & ~8));
    EXPECT_EQ(tk2_runtime_resolve_entered_pit(g.dungeon(), 1, 10, 10, &m, &x, &y), 0) << "inactive";
    EXPECT_EQ(tk2_runtime_is_door_at(nullptr, 0, 0, 0, 2), 1);
    EXPECT_EQ(tk2_runtime_is_door_at(g.dungeon(), 1, 6, 14, 0x84), 1);
    EXPECT_EQ(tk2_runtime_is_door_at(g.dungeon(), 1, 10, 11, 0x20), 0);
    // A teleporter of no party scope, or past the dungeon's maps, does not
    // take the party.
    const gktest::Tk2EditionPlaces &at = gktest::tk2_edition_files().places;
    uint8_t *r = g.teleporter(1, at.teleporter_a_x, at.teleporter_a_y);
    ASSERT_NE(r, nullptr);
    const uint16_t word = gk_le16(r + 2);
    struct Case {
        uint16_t word;
        uint8_t map;
    } cases[] = {{(uint16_t)(word & ~0x4000), 1}, {word, 40}};
    for (const Case &c : cases) {
        gk_put_le16(r + 2, c.word);
        r[5] = c.map;
        g.place(1, at.teleporter_a_x, at.teleporter_a_y, 0);
        EXPECT_EQ(tk2_runtime_apply_entered_db1_teleporter(&g.position, 1, at.teleporter_a_x,
                                                           at.teleporter_a_y),
                  0);
        EXPECT_EQ(g.position.y, at.teleporter_a_y);
    }
}

TEST(Tk2PartyPlacement, PlacesOnlyInsideTheDungeon) {
    Game g;
    ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
    EXPECT_EQ(tk2_v1_runtime_set_position(2, 7, 8, 6), 0);
    EXPECT_EQ(g.position.map, 2);
    EXPECT_EQ(g.position.x, 7);
    EXPECT_EQ(g.position.y, 8);
    EXPECT_EQ(g.position.facing, 2);
    EXPECT_EQ(g.position.outdoor, 0);
    EXPECT_EQ(g_tk2_runtime.current_map, 2);
    EXPECT_TRUE(g_calls.moved.empty() && g_calls.turned.empty() && g_calls.stairs.empty());
    struct Case {
        int map, x, y;
    } refused[] = {{-1, 1, 1}, {7, 1, 1}, {2, 24, 1}, {2, 1, -1}};
    for (const Case &c : refused) {
        EXPECT_EQ(tk2_v1_runtime_set_position(c.map, c.x, c.y, 0), -1) << c.map << " " << c.x;
        EXPECT_EQ(g.position.map, 2);
        EXPECT_EQ(g.position.x, 7);
    }
    tk2_v1_runtime_set_outdoor(5);
    EXPECT_EQ(g.position.outdoor, 1);
    EXPECT_EQ(g_tk2_runtime.outdoor, 1);
    tk2_v1_runtime_set_outdoor(0);
    EXPECT_EQ(g_tk2_runtime.outdoor, 0);
    EXPECT_EQ(tk2_v1_runtime_get_weather(), g_tk2_runtime.weather.state);
    EXPECT_EQ(tk2_v1_runtime_get_weather_intensity(), g_tk2_runtime.weather.intensity);
}

}  // namespace
