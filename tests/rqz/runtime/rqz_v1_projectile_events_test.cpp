// Title B's projectiles and explosions on the runtime booted from the
// synthetic Atari ST edition: flights square by square, teleporter chains,
// hits on groups, fireballs at doors and on the party, the teleport log.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_champion_actions.h"
#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/runtime/rqz_v1_group_moves.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_mirrors.h"
#include "rqz/runtime/rqz_v1_movement.h"
#include "rqz/runtime/rqz_v1_projectile_events.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"
#include "tk1/rules/tk1_creature_ai.h"

namespace {

constexpr int kDagger = 8;

class RqzProjectileEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        rqz_v1_runtime_init(rt, dir_.path().c_str());
        ASSERT_EQ(0, rqz_v1_runtime_boot(rt, dir_.path().c_str(), nullptr));
        synth_ = gktest::rqz_synthetic_dungeon();
        d = rt->own_dungeon;
        rt->party_active = 1;
        rt->party.champion_count = rt->champion_count = 4;
        for (int c = 0; c < 4; ++c) {
            RqzV1Champion &ch = rt->party.champions[c];
            ch.health = ch.max_health = 500;
            ch.cell = (uint8_t)c;
            for (uint16_t &s : ch.slots) s = 0xFFFF;
        }
        // The groups asleep and the timeline empty: only the flights move.
        rqz_v1_runtime_f0194_remove_all_active_groups_pc34(rt);
        tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
        // The melee group stays out of the flights unless a case wants it.
        move_group_to(synth_.melee_group, 0, 9, 3, 10, 1);
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }

    uint8_t *rec(uint16_t thing) {
        return rqz_v1_dungeon_get_thing_record(d, thing, nullptr, nullptr, nullptr);
    }
    void move_group_to(uint16_t g, int map, int fx, int fy, int tx, int ty) {
        ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(d, g, map, fx, fy));
        uint8_t *head = rqz_v1_runtime_create_square_first_thing_ptr(d, map, tx, ty, g, 1);
        ASSERT_NE(nullptr, head);
        if (gk_le16(head) != g) {
            gk_put_le16(rec(g), gk_le16(head));
            gk_put_le16(head, g);
        }
    }
    uint16_t dagger() {
        const uint16_t w = (uint16_t)(5 << 10);
        rec(w)[2] = kDagger;
        gk_put_le16(rec(w), RQZ_THING_END);
        return w;
    }
    // A projectile launched now with its first move event.
    int launch(int x, int y, int cell, int direction, uint16_t thing, int kinetic = 200,
               int subtype = 0, int magical = 0, int step = 1) {
        Tk1ProjectileRequest r{};
        r.projectile_class = magical;
        r.subtype = subtype;
        r.map = 0;
        r.x = x;
        r.y = y;
        r.cell = cell;
        r.direction = direction;
        r.kinetic_energy = kinetic;
        r.attack = r.strength = 200;
        r.step_energy = step;
        r.launch_tick = rt->game_tick;
        r.associated_thing = thing;
        r.first_move = 1;
        int32_t slot = -1;
        Tk1TimelineEvent e{};
        if (!F0810_PROJECTILE_Create_Compat(&r, &rt->projectiles, &slot, &e)) return -1;
        rqz_v1_runtime_schedule_projectile_move_event(rt, slot);
        return slot;
    }
    void set_teleporter(int x, int y, int tx, int ty, int rotation, bool absolute) {
        int raw = rqz_v1_dungeon_get_raw_square(d, 0, x, y);
        ASSERT_EQ(5, raw >> 5) << x << "," << y;
        uint8_t *sq = rqz_v1_runtime_square_byte_ptr(rt, 0, x, y, nullptr);
        *sq |= 8;
        const uint16_t t = (uint16_t)rqz_v1_dungeon_get_first_thing(d, 0, x, y);
        ASSERT_EQ(1, (t >> 10) & 15);
        uint8_t *r = rec(t);
        gk_put_le16(r + 2, (uint16_t)(tx | ty << 5 | rotation << 10 | (absolute ? 1 : 0) << 12 |
                                      3 << 13));
        r[5] = 0;
    }
    std::vector<Tk1V1Event> timeline(int type) const {
        std::vector<Tk1V1Event> out;
        for (uint32_t i = 0; i < rt->timeline.count; ++i) {
            const Tk1V1Event &e = rt->timeline.events[rt->timeline.heap[i]];
            if (e.type == type) out.push_back(e);
        }
        return out;
    }
    bool on_square(uint16_t thing, int x, int y) {
        for (uint16_t t = (uint16_t)rqz_v1_dungeon_get_first_thing(d, 0, x, y); t <= 0xFFFD;
             t = gk_le16(rec(t)))
            if ((t & 0x3FFF) == (thing & 0x3FFF)) return true;
        return false;
    }

    gktest::TempDir dir_;
    gktest::ScopedTestCatalogue catalogue_;
    gktest::RqzSyntheticDungeon synth_;
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    RqzV1Runtime *rt = holder_.get();
    RqzV1Dungeon *d = nullptr;
};

TEST_F(RqzProjectileEventsTest, DaggerFliesOneSquareAMoveAndFallsAtTheWall) {
    const uint16_t w = dagger();
    const int slot = launch(1, 7, 1, 1, w);
    ASSERT_GE(slot, 0);
    // East along row 7, one move a tick after the launch tick: each move
    // crosses into the next square's back cell or on to its front cell;
    // the wall at x = 6 stops it.
    std::vector<std::pair<int, int>> path;
    for (int i = 0; i < 12 && rt->projectiles.slots[slot].live; ++i) {
        rqz_v1_runtime_tick_v1(rt);
        const Tk1Projectile &p = rt->projectiles.slots[slot];
        if (p.live) path.push_back({p.x, p.cell});
    }
    const std::vector<std::pair<int, int>> expected = {{1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1},
                                                       {4, 0}, {4, 1}, {5, 0}, {5, 1}};
    EXPECT_EQ(expected, path);
    EXPECT_FALSE(rt->projectiles.slots[slot].live);
    EXPECT_TRUE(on_square(w, 5, 7)) << "the dagger lies before the wall";
}

TEST_F(RqzProjectileEventsTest, TeleporterChainCarriesEveryRotation) {
    // (1, 8) -> (2, 8) -> (3, 8) -> (5, 7), turning right at each.
    set_teleporter(1, 8, 2, 8, 1, false);
    set_teleporter(2, 8, 3, 8, 1, false);
    set_teleporter(3, 8, 5, 7, 1, false);
    int m, x, y, dir, cell;
    EXPECT_EQ(3, rqz_v1_runtime_projectile_resolve_teleporter_chain(rt, 2, 0, 1, 8, 0, &m, &x, &y,
                                                                    &dir, &cell));
    EXPECT_EQ((std::vector<int>{0, 5, 7, 1, 3}), (std::vector<int>{m, x, y, dir, cell}));
    EXPECT_EQ(3, rqz_v1_runtime_projectile_resolve_teleporter_chain(rt, 2, 0, 1, 8, -1, &m, &x,
                                                                    &y, &dir, &cell));
    EXPECT_EQ(-1, cell) << "no cell stays none";
    // An absolute last rotation sets the direction outright.
    set_teleporter(3, 8, 5, 7, 2, true);
    rqz_v1_runtime_projectile_resolve_teleporter_chain(rt, 2, 0, 1, 8, 0, &m, &x, &y, &dir, &cell);
    EXPECT_EQ(2, dir);
    EXPECT_EQ(2, cell) << "the absolute turn keeps the cell the first two gave";
    // A loop stops after 100 teleporters.
    set_teleporter(1, 8, 2, 8, 0, false);
    set_teleporter(2, 8, 1, 8, 0, false);
    EXPECT_EQ(100, rqz_v1_runtime_projectile_resolve_teleporter_chain(rt, 2, 0, 1, 8, 0, &m, &x,
                                                                      &y, &dir, &cell));
    EXPECT_EQ(0, rqz_v1_runtime_projectile_resolve_teleporter_chain(rt, 2, 0, 1, 7, 0, &m, &x, &y,
                                                                    &dir, &cell));

    // A thrown dagger flying south into the chain comes out at (5, 7).
    set_teleporter(1, 8, 2, 8, 1, false);
    set_teleporter(2, 8, 3, 8, 1, false);
    set_teleporter(3, 8, 5, 7, 1, false);
    const int slot = launch(1, 7, 3, 2, dagger());
    rqz_v1_runtime_tick_v1(rt);
    rqz_v1_runtime_tick_v1(rt);
    const Tk1Projectile &p = rt->projectiles.slots[slot];
    ASSERT_TRUE(p.live);
    EXPECT_EQ((std::vector<int>{5, 7, 1, 3}), (std::vector<int>{p.x, p.y, p.direction, p.cell}));
    ASSERT_EQ(1u, rt->teleport_log_count);
    EXPECT_EQ(slot, rt->teleport_log[0].projectile);
    EXPECT_EQ(5, rt->teleport_log[0].x);
    EXPECT_EQ(1, rt->teleport_log[0].direction);
}

TEST_F(RqzProjectileEventsTest, TeleportLogKeepsSevenAndOverwritesTheEighth) {
    // (1, 8) sends it back to (1, 7): every other move is redirected.
    set_teleporter(1, 8, 1, 7, 0, false);
    const int slot = launch(1, 7, 3, 2, dagger(), 255);
    std::vector<uint32_t> ticks;
    for (int i = 0; i < 24; ++i) {
        const uint64_t before = rt->teleport_log_count;
        const uint32_t tick = rt->game_tick;
        const RqzV1TeleportLogEntry last = rt->teleport_log[7];
        rqz_v1_runtime_tick_v1(rt);
        if (rt->teleport_log_count != before ||
            std::memcmp(&last, &rt->teleport_log[7], sizeof last) != 0)
            ticks.push_back(tick);
    }
    ASSERT_TRUE(rt->projectiles.slots[slot].live);
    ASSERT_GE(ticks.size(), 10u);
    EXPECT_EQ(8u, rt->teleport_log_count);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(1, rt->teleport_log[i].valid);
        EXPECT_EQ(ticks[i], rt->teleport_log[i].tick) << i;
    }
    EXPECT_EQ(ticks.back(), rt->teleport_log[7].tick);
}

TEST_F(RqzProjectileEventsTest, GroupTakesTheHitOnlyInTheProjectilesCell) {
    // A dagger flying west from (10, 3) enters (9, 3) in cell 1.
    const uint16_t g = synth_.melee_group;
    move_group_to(g, 0, 10, 1, 9, 3);
    uint8_t *r = rec(g);
    r[14] = (uint8_t)(r[14] & 0x9F);  // one creature
    gk_put_le16(r + 6, 60000);
    struct Case {
        const char *what;
        uint8_t cells;
        bool hit;
    } table[] = {{"standing in cell 1", 0x01, true},
                 {"standing in cell 2", 0x02, false},
                 {"in the middle", 0xFF, true}};
    for (const Case &c : table) {
        r[5] = c.cells;
        gk_put_le16(r + 6, 60000);
        const int slot = launch(10, 3, 0, 3, dagger());
        for (int i = 0; i < 3 && rt->projectiles.slots[slot].live; ++i) rqz_v1_runtime_tick_v1(rt);
        EXPECT_FALSE(rt->projectiles.slots[slot].live) << c.what;
        EXPECT_EQ(c.hit, gk_le16(r + 6) < 60000) << c.what;
        // Picked up again for the next case.
        for (int x : {9, 10})
            if (on_square((uint16_t)(5 << 10), x, 3))
                rqz_v1_runtime_unlink_thing_from_square(d, (uint16_t)(5 << 10), 0, x, 3);
    }
}

TEST_F(RqzProjectileEventsTest, WeaponStaysWithACreatureThatKeepsWeapons) {
    int keeper = -1, other = -1;
    for (int t = 0; t < 27; ++t) {
        const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(t);
        if (!p || (p->attributes & 0x40)) continue;
        if ((p->attributes & 0x400) && keeper < 0) keeper = t;
        if (!(p->attributes & 0x400) && other < 0) other = t;
    }
    ASSERT_GE(keeper, 0);
    ASSERT_GE(other, 0);
    const uint16_t g = synth_.melee_group;
    move_group_to(g, 0, 10, 1, 9, 3);
    uint8_t *r = rec(g);
    r[5] = 0xFF;
    r[14] = (uint8_t)(r[14] & 0x9F);
    for (int type : {keeper, other}) {
        r[4] = (uint8_t)type;
        gk_put_le16(r + 6, 60000);
        gk_put_le16(r + 2, RQZ_THING_END);
        const uint16_t w = dagger();
        const int slot = launch(10, 3, 0, 3, w);
        for (int i = 0; i < 3 && rt->projectiles.slots[slot].live; ++i) rqz_v1_runtime_tick_v1(rt);
        ASSERT_LT(gk_le16(r + 6), 60000) << type;
        const bool kept = gk_le16(r + 2) == w;
        EXPECT_EQ(type == keeper, kept) << type;
        EXPECT_EQ(type != keeper, on_square(w, 9, 3)) << type;
        if (!kept) rqz_v1_runtime_unlink_thing_from_square(d, w, 0, 9, 3);
    }
}

TEST_F(RqzProjectileEventsTest, FireballAtADoorQueuesItsDestructionWhenStrongEnough) {
    // The door of (6, 4), closed, met by a fireball flying east along row 4.
    const uint16_t door = (uint16_t)rqz_v1_dungeon_get_first_thing(d, 0, 6, 4);
    ASSERT_EQ(0, (door >> 10) & 15);
    int weakest = 0;
    for (int t = 1; t < 4; ++t)
        if (rqz_door_get_defense_points(t) < rqz_door_get_defense_points(weakest)) weakest = t;
    d->door_set0[0] = d->door_set1[0] = weakest;
    uint8_t *square = rqz_v1_runtime_square_byte_ptr(rt, 0, 6, 4, nullptr);
    for (bool breakable : {true, false}) {
        *square = (uint8_t)((*square & ~7) | 4);
        tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
        rec(door)[3] = (uint8_t)((rec(door)[3] & ~1) | (breakable ? 1 : 0));
        const int slot = launch(4, 4, 1, 1, 0xFFFF, 255, 128, 1);
        bool exploded = false;
        for (int i = 0; i < 6; ++i) {
            rqz_v1_runtime_tick_v1(rt);
            for (const Tk1Explosion &x : rt->explosions.slots)
                exploded |= x.live && x.x == 6 && x.y == 4;
        }
        EXPECT_FALSE(rt->projectiles.slots[slot].live);
        EXPECT_TRUE(exploded) << "on the door's square";
        const bool queued = !timeline(2).empty() || (*square & 7) == 5;
        EXPECT_EQ(breakable, queued) << (breakable ? "breakable" : "unbreakable");
    }
}

TEST_F(RqzProjectileEventsTest, FireballOnThePartyHurtsEveryChampion) {
    rt->party_x = 2;
    rt->party_y = 2;
    const int slot = launch(4, 2, 0, 3, 0xFFFF, 255, 128, 1);
    ASSERT_GE(slot, 0);
    // The fireball itself strikes the champion in its cell; its blast the
    // tick after burns the whole square.
    for (int i = 0; i < 8; ++i) rqz_v1_runtime_tick_v1(rt);
    int hurt = 0;
    for (int c = 0; c < 4; ++c) hurt += rt->party.champions[c].health < 500;
    EXPECT_GE(hurt, 2) << "the blast fills the square";
}

TEST_F(RqzProjectileEventsTest, StaleEventsAreIgnored) {
    const int slot = launch(1, 7, 1, 1, dagger());
    const Tk1Projectile before = rt->projectiles.slots[slot];
    RqzV1DispatchRecord r{5, 49, 0, 1, 7, 1, 1, (uint32_t)slot, 0};
    rqz_v1_runtime_apply_projectile_move_event(rt, &r);  // not due yet
    EXPECT_EQ(0, std::memcmp(&before, &rt->projectiles.slots[slot], sizeof before));
    rt->game_tick = before.launch_tick_plus1;
    r.byte8 = 2;  // another cell
    rqz_v1_runtime_apply_projectile_move_event(rt, &r);
    EXPECT_EQ(0, std::memcmp(&before, &rt->projectiles.slots[slot], sizeof before));
    r.byte5 = 200;
    rqz_v1_runtime_apply_projectile_move_event(rt, &r);
    r.byte5 = 0;
    r.type = 25;
    rqz_v1_runtime_apply_explosion_advance_event(rt, &r);  // nothing live there
    EXPECT_EQ(0, rt->explosions.count);
}

}  // namespace

namespace {

// Wall launchers: a hall wall sensor turned into one, fired by a wall event.
class RqzWallLauncherTest : public RqzProjectileEventsTest {
protected:
    // The sensor of the north wall at (3, 0), side 2 (south), re-typed.
    uint16_t launcher(int kind, int data, int kinetic, int step) {
        const uint16_t s = (uint16_t)rqz_v1_dungeon_get_first_thing(d, 0, 3, 0);
        EXPECT_EQ(3, (s >> 10) & 15);
        uint8_t *r = rec(s);
        gk_put_le16(r + 2, (uint16_t)(kind | data << 7));
        gk_put_le16(r + 6, (uint16_t)(kinetic | step << 8));
        r[4] &= (uint8_t)~1;  // not once-only
        return s;
    }
    void wall_event(int x, int y, int cell) {
        rqz_v1_runtime_add_timeline_event(rt, 6, 0, rt->game_tick, x, y, 0, cell, 0);
        rqz_v1_runtime_tick_v1(rt);
    }
};

TEST_F(RqzWallLauncherTest, KindNineMakesAndLaunchesTwoObjects) {
    launcher(9, 128, 60, 4);  // data 128: a junk object
    // The food of (4, 4) taken away: two junk records left to make.
    const uint16_t food = (uint16_t)(10 << 10);
    ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(d, food, 0, 4, 4));
    gk_put_le16(rec(food), RQZ_THING_NONE);
    ASSERT_EQ(0, rt->projectiles.count);
    wall_event(3, 0, 2);
    ASSERT_EQ(2, rt->projectiles.count);
    std::vector<int> cells;
    for (const Tk1Projectile &p : rt->projectiles.slots) {
        if (!p.live) continue;
        EXPECT_EQ((std::vector<int>{3, 1, 2}), (std::vector<int>{p.x, p.y, p.direction}));
        EXPECT_EQ(10, (p.associated_thing >> 10) & 15) << "new junk";
        EXPECT_NE(RQZ_THING_NONE, gk_le16(rec((uint16_t)p.associated_thing)))
            << "its record is taken";
        cells.push_back(p.cell);
    }
    EXPECT_EQ((std::vector<int>{0, 1}), cells) << "both cells facing away from the wall";
    EXPECT_EQ(2u, timeline(48).size());
    // Nothing happens for an event on another side.
    wall_event(3, 0, 1);
    EXPECT_EQ(2, rt->projectiles.count);
}

TEST_F(RqzWallLauncherTest, KindEightFireballExplodesAtTheDoor) {
    // Moved to the west border at (0, 4), facing east along row 4 at the
    // door of (6, 4).
    const uint16_t s = launcher(8, 0, 255, 1);
    ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(d, s, 0, 3, 0));
    const uint16_t east = (uint16_t)((s & 0x3FFF) | 1 << 14);
    uint8_t *head = rqz_v1_runtime_create_square_first_thing_ptr(d, 0, 0, 4, east, 1);
    ASSERT_NE(nullptr, head);
    if (gk_le16(head) != east) {
        gk_put_le16(rec(east), gk_le16(head));
        gk_put_le16(head, east);
    }
    const uint16_t door = (uint16_t)rqz_v1_dungeon_get_first_thing(d, 0, 6, 4);
    rec(door)[3] |= 1;
    int weakest = 0;
    for (int t = 1; t < 4; ++t)
        if (rqz_door_get_defense_points(t) < rqz_door_get_defense_points(weakest)) weakest = t;
    d->door_set0[0] = d->door_set1[0] = weakest;
    wall_event(0, 4, 1);
    ASSERT_EQ(1, rt->projectiles.count);
    bool exploded = false;
    for (int i = 0; i < 12; ++i) {
        rqz_v1_runtime_tick_v1(rt);
        for (const Tk1Explosion &x : rt->explosions.slots)
            exploded |= x.live && x.type == kTk1ExplFireball && x.x == 6 && x.y == 4;
    }
    EXPECT_TRUE(exploded);
    EXPECT_EQ(5, *rqz_v1_runtime_square_byte_ptr(rt, 0, 6, 4, nullptr) & 7) << "destroyed";
}

}  // namespace

namespace {

TEST_F(RqzProjectileEventsTest, ThrownPotionBurstsAndIsUsedUp) {
    // A fireball potion thrown east along row 7: a strong throw bursts at
    // the wall and uses the potion up; a weak one falls short, whole.
    const uint16_t potion = (uint16_t)(8 << 10);
    uint8_t *r = rec(potion);
    ASSERT_NE(nullptr, r);
    ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(d, potion, 0, 5, 3));
    RqzV1Champion &c = rt->party.champions[0];
    rt->party_x = 1;
    rt->party_y = 7;
    rt->party_direction = 1;
    c.stamina = c.max_stamina = 100;
    for (const int strength : {200, 0}) {
        gk_put_le16(r, RQZ_THING_END);
        r[2] = 120;  // its power
        r[3] = 19;
        c.statistics[0][1] = (int16_t)strength;
        c.slots[1] = potion;
        uint16_t thrown = 0;
        ASSERT_EQ(1, rqz_v1_runtime_throw_action_hand(rt, 0, &thrown));
        bool burst = false;
        for (int i = 0; i < 14; ++i) {
            rqz_v1_runtime_tick_v1(rt);
            for (const Tk1Explosion &x : rt->explosions.slots) burst |= x.live && x.type == 0;
        }
        EXPECT_EQ(0, rt->projectiles.count);
        bool lying = false;
        for (int x = 1; x <= 5; ++x) lying |= on_square(potion, x, 7);
        EXPECT_EQ(strength > 0, burst) << strength;
        EXPECT_EQ(strength > 0, gk_le16(r) == 0xFFFF) << "used up: " << strength;
        EXPECT_EQ(strength == 0, lying) << strength;
        for (int x = 1; x <= 5; ++x)
            if (on_square(potion, x, 7)) rqz_v1_runtime_unlink_thing_from_square(d, potion, 0, x, 7);
    }
}

}  // namespace

namespace {

TEST_F(RqzProjectileEventsTest, ProjectileStrikesTheChampionInItsCell) {
    // Flying west at the party on (2, 2) in cell 0, it meets cell 1 there.
    rt->party_x = 2;
    rt->party_y = 2;
    struct Case {
        const char *what;
        int champion_in_cell_1, hit;
    } table[] = {{"champion 1 there", 1, 1}, {"the cell empty", -1, 0}};
    for (const Case &c : table) {
        for (int k = 0; k < 4; ++k) {
            rt->party.champions[k].health = 500;
            rt->party.champions[k].cell = (uint8_t)(k == c.champion_in_cell_1 ? 1 : k == 1 ? 2 : k);
        }
        const int slot = launch(4, 2, 0, 3, 0xFFFF, 200);
        for (int i = 0; i < 12 && rt->projectiles.slots[slot].live; ++i) rqz_v1_runtime_tick_v1(rt);
        EXPECT_FALSE(rt->projectiles.slots[slot].live) << c.what;
        int hurt = 0;
        for (int k = 0; k < 4; ++k) hurt += rt->party.champions[k].health < 500;
        EXPECT_EQ(c.hit, hurt) << c.what;
        if (c.hit) {
            EXPECT_LT(rt->party.champions[c.champion_in_cell_1].health, 500) << c.what;
        }
    }
}

}  // namespace

namespace {

TEST_F(RqzWallLauncherTest, KindFourteenThrowsWhatLiesInItsAlcove) {
    launcher(14, 0, 60, 4);
    // The dagger laid in the wall's south side, where the launcher is.
    const uint16_t w = dagger();
    ASSERT_EQ(1, rqz_v1_runtime_append_thing_to_square_tail(d, (uint16_t)(w | 2 << 14), 0, 3, 0));
    wall_event(3, 0, 2);
    ASSERT_EQ(1, rt->projectiles.count);
    const Tk1Projectile *p = nullptr;
    for (const Tk1Projectile &q : rt->projectiles.slots)
        if (q.live) p = &q;
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(w, p->associated_thing & 0x3FFF);
    EXPECT_EQ((std::vector<int>{3, 1, 2}), (std::vector<int>{p->x, p->y, p->direction}));
    EXPECT_FALSE(on_square(w, 3, 0)) << "taken off the wall";
    // Nothing left to throw: a second event launches nothing.
    wall_event(3, 0, 2);
    EXPECT_EQ(1, rt->projectiles.count);
}

TEST_F(RqzWallLauncherTest, LauncherSquareListsDestinationsAndFallenObjects) {
    // (3, 0) holds its sensor; a dagger laid there makes two things.
    const uint16_t s = launcher(14, 0, 60, 4);
    const uint16_t w = dagger();
    ASSERT_EQ(1, rqz_v1_runtime_append_thing_to_square_tail(d, (uint16_t)(w | 2 << 14), 0, 3, 0));
    Tk1LauncherSource src{};
    ASSERT_EQ(2, rqz_v1_runtime_collect_square_launcher_things(d, 0, 3, 0, &src));
    EXPECT_EQ(s, src.square_things[0]);
    EXPECT_EQ(3, src.square_types[0]);
    EXPECT_EQ((uint16_t)(w | 2 << 14), src.square_things[1]);
    EXPECT_EQ(5, src.square_types[1]);
    EXPECT_EQ(0, rqz_v1_runtime_collect_square_launcher_things(d, 0, 4, 6, &src)) << "empty";
    // A link to a free-record id breaks the walk: nothing listed.
    gk_put_le16(rec(w), 0xFFFF);
    EXPECT_EQ(0, rqz_v1_runtime_collect_square_launcher_things(d, 0, 3, 0, &src));
    EXPECT_EQ(0, src.square_count);
    gk_put_le16(rec(w), 0xFFFE);

    Tk1LauncherPlan plan{};
    plan.projectile_count = 2;
    plan.projectiles[0].x = 3, plan.projectiles[0].y = 1;
    plan.projectiles[1].x = 11, plan.projectiles[1].y = 9;
    EXPECT_EQ(1, rqz_v1_runtime_launcher_result_has_loaded_destinations(rt, 0, &plan));
    plan.projectiles[1].x = 12;
    EXPECT_EQ(0, rqz_v1_runtime_launcher_result_has_loaded_destinations(rt, 0, &plan));
    plan.projectile_count = 1;
    EXPECT_EQ(1, rqz_v1_runtime_launcher_result_has_loaded_destinations(rt, 0, &plan))
        << "only the listed launches count";
    EXPECT_EQ(0, rqz_v1_runtime_launcher_result_has_loaded_destinations(rt, 7, &plan));
    EXPECT_EQ(0, rqz_v1_runtime_launcher_result_has_loaded_destinations(rt, 0, nullptr));

    struct Case {
        const char *what;
        uint16_t thing;
        int x, y, cell, ok;
    } cases[] = {
        {"weapon", w, 3, 1, 3, 1},
        {"junk with a cell already", (uint16_t)(10 << 10 | 5 | 1 << 14), 0, 0, 2, 1},
        {"sensor", s, 3, 1, 0, 0},
        {"projectile", (uint16_t)(14 << 10), 3, 1, 0, 0},
        {"no thing", 0xFFFE, 3, 1, 0, 0},
        {"negative x", w, -1, 1, 0, 0},
        {"cell 4", w, 3, 1, 4, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RqzV1LauncherFailureResult r;
        r.valid = 9;
        EXPECT_EQ(c.ok, rqz_v1_f0247_launcher_create_failure_materialization_pc34_compat(
                            c.thing, c.x, c.y, c.cell, &r));
        EXPECT_EQ(c.ok, r.valid);
        EXPECT_EQ(c.ok ? (c.thing & 0x3FFF) | c.cell << 14 : 0, r.thing);
        EXPECT_EQ(c.ok ? c.x : 0, r.x);
        EXPECT_EQ(c.ok ? c.cell : 0, r.cell);
    }
}

}  // namespace

namespace {

// Every blow the party takes and lives through shows on the struck
// champion's box: its damage, the box's change mark, and one hide-damage
// event five ticks on that clears it. A projectile's, a fireball's blast
// and a fall's, each on the 500-health party.
TEST_F(RqzProjectileEventsTest, EveryBlowOnThePartyShowsOnTheStruckChampionsBox) {
    rt->party_x = 2;
    rt->party_y = 2;
    const struct {
        const char *what;
        std::function<void()> harm;
    } cases[] = {
        {"a dagger", [&] {
             const int slot = launch(4, 2, 0, 3, 0xFFFF, 200);
             for (int i = 0; i < 12 && rt->projectiles.slots[slot].live; ++i) rqz_v1_runtime_tick_v1(rt);
         }},
        {"a fireball's blast", [&] {
             Tk1DamageAction a{};
             a.kind = kTk1DamageOnParty;
             a.mask = 63;
             a.attack_type = 1;
             a.damage = 40;
             uint32_t rng = 12345;
             rqz_v1_runtime_apply_explosion_party_action(rt, &a, &rng);
         }},
        {"a fall", [&] {
             RqzV1FallRecord fall{};
             rqz_v1_runtime_apply_party_fall_damage(rt, &fall, 1, 1, 1);
         }},
    };
    // A start-up state may name a hide event its timeline does not hold
    // (slot 7 here): the box must still clear.
    for (const int16_t hide : {(int16_t)-1, (int16_t)7})
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(hide);
            tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
            for (RqzV1Champion &ch : rt->party.champions) {
                ch.health = 500;
                ch.damage_received = 0;
                ch.status = 0;
                ch.hide_damage_event = hide;
            }
            c.harm();
            int hurt = 0;
            for (int k = 0; k < 4; ++k) {
                const RqzV1Champion &ch = rt->party.champions[k];
                if (ch.health == 500) {
                    EXPECT_EQ(0, ch.damage_received) << k;
                    continue;
                }
                ++hurt;
                EXPECT_GT(ch.damage_received, 0) << k;
                EXPECT_LE(ch.damage_received, 500 - ch.health) << k;
                EXPECT_NE(0, ch.status & 0x0100) << k;
                EXPECT_GE(ch.hide_damage_event, 0) << k;
            }
            EXPECT_GT(hurt, 0);
            EXPECT_EQ(hurt, (int)timeline(12).size());
            for (int i = 0; i < 6; ++i) rqz_v1_runtime_tick_v1(rt);
            for (const RqzV1Champion &ch : rt->party.champions) EXPECT_EQ(0, ch.damage_received);
        }
}

// Where the rules themselves wipe a fresh party: a fireball's blast on the
// party's square strikes every champion (the world core's explosion rule),
// each for the blast's attack within an eighth either way, scaled up by
// (170 - anti-fire) / 128, anti-fire counting as 0 under the early Atari
// ST rules, and by (130 - defence) / 64, an unarmoured champion's defence
// being 0 to 2: about two and a half times the attack. The hall's four
// recruits start with 68 to 100 health. The blast of the map-1 group's
// fireball in the Atari ST play carries attack 31: two of them die of it,
// the other two keep 16 and 9, and the blast of that group's other
// creature ends them.
TEST_F(RqzProjectileEventsTest, OneFireballBlastKillsMostOfTheHallsFreshRecruits) {
    rt->variant = 3;
    rqz_v1_character_init_default(&rt->party);
    rt->party.champion_count = rt->champion_count = 0;
    rt->party_active = 0;
    static const char *const kMirrors[4] = {
        "HALDOR\nSTONE\nWARDEN\nM\nAAGEAAEOAABE\nAADCDCDCDCDCDCAA\nAAAACACAAAAAAAAA",
        "IMRA\nSWIFT\nSCOUT\nF\nAAFEAAEMAABC\nAACDCDCDCDCDCDAA\nAAAAAAACACAAAAAA",
        "VOLK\nEMBER\nADEPT\nM\nAAEEAAFMAACC\nAABCBCBCBCBCBCAA\nAAAAAAAAAAACACAA",
        "SELA\nBRIGHT\nHEALER\nF\nAAEMAAFEAADC\nAABDBDBDBDBDBDAA\nAAAAAAAAAAAAAACA"};
    for (const char *text : kMirrors) {
        Tk1MirrorCatalogEntry e{};
        F0600_CHAMPION_InitEmpty_Compat(&e.record);
        ASSERT_EQ(1, F0606_CHAMPION_ParseMirrorTextIdentity_Compat(text, &e.record));
        ASSERT_EQ(0, rqz_v1_runtime_append_mirror_candidate_source_compat(rt, &e));
    }
    Tk1DamageAction a{};
    a.kind = kTk1DamageOnParty;
    a.mask = 63;
    a.attack_type = 1;
    a.damage = 31;
    uint32_t rng = 0x5EED;
    const struct {
        const char *name;
        int health_before, after_one, after_two;
    } expected[] = {{"HALDOR", 100, 16, 0}, {"IMRA", 84, 9, 0}, {"VOLK", 68, 0, 0}, {"SELA", 76, 0, 0}};
    for (int blast = 1; blast <= 2; ++blast) {
        rqz_v1_runtime_apply_explosion_party_action(rt, &a, &rng);
        for (int k = 0; k < 4; ++k) {
            const RqzV1Champion &ch = rt->party.champions[k];
            SCOPED_TRACE(std::string(expected[k].name) + ", blast " + std::to_string(blast));
            EXPECT_STREQ(expected[k].name, ch.name);
            EXPECT_EQ(expected[k].health_before, ch.max_health);
            EXPECT_EQ(blast == 1 ? expected[k].after_one : expected[k].after_two, ch.health);
        }
        EXPECT_EQ(blast == 2 ? 1u : 0u, rt->party_dead);
    }
}

// Flights along row 7 that meet: a projectile stops where another stands
// in its own cell, or in the cell ahead that it flies into head on, and
// the other flies on. A slot that holds no flight is never met, and every
// slot is asked, the last one too. Each path is a flight's square and cell
// after each tick, "--" once it has ended.
TEST_F(RqzProjectileEventsTest, FlightsStopWhereTheyMeetAnother) {
    struct Shot {
        int x, cell, direction;
    };
    struct Stale {
        int live, slot, x, cell;  // words put in the last slot; slot 0 for none
    };
    struct Case {
        const char *what;
        std::vector<Shot> shots;
        bool second_in_last_slot;
        Stale stale;
        std::vector<std::string> paths;
    };
    const std::string lone_east = "1/1 2/0 2/1 3/0 3/1 4/0 4/1 5/0 5/1 -- ";
    const std::string west_from_5 = "5/0 4/1 4/0 3/1 3/0 2/1 2/0 1/1 1/0 -- ";
    const Case cases[] = {
        {"head on",
         {{1, 1, 1}, {5, 0, 3}},
         false,
         {0, 0, 0, 0},
         {"1/1 2/0 2/1 -- -- -- -- -- -- -- ", west_from_5}},
        {"head on, the other in the last slot",
         {{1, 1, 1}, {5, 0, 3}},
         true,
         {0, 0, 0, 0},
         {"1/1 2/0 2/1 -- -- -- -- -- -- -- ", west_from_5}},
        // Both make their first move together; the second slot's move
        // comes first after that.
        {"in the same cell",
         {{1, 1, 1}, {1, 1, 1}},
         false,
         {0, 0, 0, 0},
         {lone_east, "1/1 2/0 -- -- -- -- -- -- -- -- "}},
        {"a slot out of flight ahead", {{1, 1, 1}}, false, {0, 59, 3, 1}, {lone_east}},
        {"a record of no slot ahead", {{1, 1, 1}}, false, {1, -1, 3, 1}, {lone_east}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // No flight and no event left from the case before.
        for (int i = 0; i < kTk1ProjectileCapacity; ++i) {
            F0813_PROJECTILE_Despawn_Compat(&rt->projectiles, i);
            rt->projectiles.slots[i] = Tk1Projectile{};
            rt->projectiles.slots[i].slot = -1;
        }
        tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
        std::vector<int> slots;
        std::vector<int> fillers;
        for (size_t n = 0; n < c.shots.size(); ++n) {
            if (n == 1 && c.second_in_last_slot) {
                while (rt->projectiles.count < kTk1ProjectileCapacity - 1)
                    fillers.push_back(launch(1, 1, 0, 1, 0xFFFF));
            }
            slots.push_back(launch(c.shots[n].x, 7, c.shots[n].cell, c.shots[n].direction, 0xFFFF));
            ASSERT_GE(slots.back(), 0);
        }
        for (int f : fillers) F0813_PROJECTILE_Despawn_Compat(&rt->projectiles, f);
        if (c.second_in_last_slot) EXPECT_EQ(kTk1ProjectileCapacity - 1, slots[1]);
        if (c.stale.slot) {
            Tk1Projectile &z = rt->projectiles.slots[kTk1ProjectileCapacity - 1];
            z.live = c.stale.live;
            z.slot = c.stale.slot;
            z.map = 0;
            z.x = c.stale.x;
            z.y = 7;
            z.cell = c.stale.cell;
        }
        std::vector<std::string> paths(slots.size());
        for (int t = 0; t < 10; ++t) {
            rqz_v1_runtime_tick_v1(rt);
            for (size_t n = 0; n < slots.size(); ++n) {
                const Tk1Projectile &p = rt->projectiles.slots[slots[n]];
                paths[n] += p.live && p.slot == slots[n]
                                ? std::to_string(p.x) + "/" + std::to_string(p.cell) + " "
                                : "-- ";
            }
        }
        EXPECT_EQ(c.paths, paths);
    }
}

}  // namespace
