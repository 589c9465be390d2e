// Title B's creatures striking the party, on the runtime booted from the
// synthetic Atari ST edition: the champion a creature picks, blows in the
// order of their events, poison, the end of the attacks with the party,
// missiles and the thief.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gk_bytes.h"
#include "rqz_atari_edition.h"
#include "rqz_v1_creature_attacks.h"
#include "rqz_v1_group_moves.h"
#include "rqz_v1_groups.h"
#include "rqz_v1_movement.h"
#include "rqz_v1_runtime.h"
#include "rqz_v1_squares.h"
#include "rqz_v1_tick.h"
#include "test_catalogue_file.h"
#include "test_support.h"
#include "tk1_creature_ai.h"

namespace {

class RqzCreatureAttacksTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        rqz_v1_runtime_init(rt, dir_.path().c_str());
        ASSERT_EQ(0, rqz_v1_runtime_boot(rt, dir_.path().c_str(), nullptr));
        synth_ = gktest::rqz_synthetic_dungeon();
        d = rt->own_dungeon;
        g = synth_.melee_group;
        rt->party_active = 1;
        rt->party.champion_count = rt->champion_count = 4;
        for (int c = 0; c < 4; ++c) {
            RqzV1Champion &ch = rt->party.champions[c];
            ch.health = ch.max_health = 900;
            ch.cell = (uint8_t)c;
            for (uint16_t &s : ch.slots) s = 0xFFFF;
        }
        // The party at (9, 4), just south of the melee group at (9, 3),
        // the group attacking with three creatures.
        rt->party_x = 9;
        rt->party_y = 4;
        uint8_t *r = rec(g);
        r[5] = 0x24;  // creatures in cells 0, 1, 2
        r[14] = (uint8_t)((2 << 5) | 6);
        for (int n = 0; n < 3; ++n) gk_put_le16(r + 6 + 2 * n, 200);
        rqz_v1_runtime_f0194_remove_all_active_groups_pc34(rt);
        rqz_v1_runtime_f0195_group_add_all_active_groups(rt);
        tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
        r[14] = (uint8_t)((2 << 5) | 6);
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }

    uint8_t *rec(uint16_t thing) {
        return rqz_v1_dungeon_get_thing_record(d, thing, nullptr, nullptr, nullptr);
    }
    std::vector<Tk1V1Event> timeline(int type) const {
        std::vector<Tk1V1Event> out;
        for (uint32_t i = 0; i < rt->timeline.count; ++i) {
            const Tk1V1Event &e = rt->timeline.events[rt->timeline.heap[i]];
            if (e.type == type) out.push_back(e);
        }
        return out;
    }
    int count_types(int first, int last) const {
        int n = 0;
        for (int t = first; t <= last; ++t) n += (int)timeline(t).size();
        return n;
    }
    RqzV1ActiveGroup &entry() { return rt->active_groups[rqz_v1_runtime_find_active_group(rt, g)]; }
    RqzV1DispatchRecord blow(int creature) const {
        return RqzV1DispatchRecord{10, (uint32_t)(38 + creature), 0, 9, 3, 0, 0, 0, 0};
    }
    int total_health() const {
        int h = 0;
        for (int c = 0; c < 4; ++c) h += rt->party.champions[c].health;
        return h;
    }

    gktest::TempDir dir_;
    gktest::ScopedTestCatalogue catalogue_;
    gktest::RqzSyntheticDungeon synth_;
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    RqzV1Runtime *rt = holder_.get();
    RqzV1Dungeon *d = nullptr;
    uint16_t g = 0;
};

TEST_F(RqzCreatureAttacksTest, TargetFollowsTheCellOrderRows) {
    // Champions 0-3 stand in cells 2, 1, 3 and 0.
    const int cells[4] = {2, 1, 3, 0};
    for (int c = 0; c < 4; ++c) rt->party.champions[c].cell = (uint8_t)cells[c];
    rt->party_x = 5;
    rt->party_y = 5;
    struct Case {
        const char *what;
        int gx, gy, creature_cell, dead, champion;
    } table[] = {
        // North of the party: direction 0, rows 0 (0, 1, 3, 2) and 1 (1, 0, 2, 3).
        {"north, cell 0", 5, 4, 0, -1, 3},
        {"north, cell 1", 5, 4, 1, -1, 1},
        {"north, cell 3", 5, 4, 3, -1, 3},
        {"north, cell 0, its first champion dead", 5, 4, 0, 3, 1},
        // South: direction 2, rows 4 (3, 2, 0, 1) and 5 (2, 3, 1, 0).
        {"south, cell 0", 5, 6, 0, -1, 2},
        {"south, cell 1", 5, 6, 1, -1, 0},
        // West of the party (the party east of it): direction 3 (odd: the
        // cell's own bit 1), rows 6 (0, 3, 1, 2) and 7 (3, 0, 2, 1).
        {"west, cell 0", 4, 5, 0, -1, 3},
        {"west, cell 2", 4, 5, 2, -1, 2},
        // East: direction 1, rows 2 (1, 2, 0, 3) and 3 (2, 1, 3, 0).
        {"east, cell 1", 6, 5, 1, -1, 1},
        {"east, cell 2", 6, 5, 2, -1, 0},
        {"diagonal: row 0 or 1", 6, 6, 1, -1, 1},
        {"two squares off", 5, 3, 0, -1, -1},
    };
    for (const Case &c : table) {
        for (int k = 0; k < 4; ++k) rt->party.champions[k].health = k == c.dead ? 0 : 900;
        EXPECT_EQ(c.champion, rqz_v1_runtime_target_champion_for_adjacent_attack(rt, c.gx, c.gy,
                                                                                 c.creature_cell))
            << c.what;
    }
    rt->party_active = 0;
    EXPECT_EQ(-1, rqz_v1_runtime_target_champion_for_adjacent_attack(rt, 5, 4, 0));
}

TEST_F(RqzCreatureAttacksTest, FollowUpsAndTables) {
    struct Case {
        int ticks, type, followup_type, byte9;
        uint32_t delay;
    } table[] = {{1, 38, 38, 0, 1}, {2, 39, 34, 1, 1}, {20, 38, 33, 19, 1}};
    for (const Case &c : table) {
        tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
        ASSERT_GE(rqz_v1_runtime_schedule_c38_followup_event(rt, 0, 9, 3, 9, c.type - 38, c.ticks),
                  0);
        const std::vector<Tk1V1Event> e = timeline(c.followup_type);
        ASSERT_EQ(1u, e.size()) << c.ticks;
        EXPECT_EQ(rt->game_tick + c.delay, e[0].map_time & 0xFFFFFF);
        EXPECT_EQ(c.byte9, e[0].effect);
    }
    EXPECT_EQ(-1, rqz_v1_runtime_schedule_c38_followup_event(rt, 0, 9, 3, 9, 0, 0));
    EXPECT_EQ(20, rqz_v1_creature_attack_ticks(0));
    EXPECT_EQ(22, rqz_v1_creature_attack_ticks(26));
    EXPECT_EQ(255, rqz_v1_creature_attack_ticks(27));
    EXPECT_EQ(20, rqz_v1_creature_attack_sound(0)) << "ordinal 4";
    EXPECT_EQ(-1, rqz_v1_creature_attack_sound(1));
    EXPECT_EQ(13, rqz_v1_creature_attack_sound(12)) << "ordinal 11";
}

TEST_F(RqzCreatureAttacksTest, ThreeCreaturesStrikeInTheOrderOfTheirEvents) {
    // Creature 0 at the next tick, creature 2 after it, creature 1 last.
    const int order[3] = {0, 2, 1};
    for (int i = 0; i < 3; ++i)
        rqz_v1_runtime_add_timeline_event(rt, 38 + order[i], 0, rt->game_tick + 1 + (uint32_t)i, 9,
                                          3, 200, 0, 0);
    std::vector<int> attackers;
    int before = total_health();
    for (int i = 0; i < 5; ++i) {
        rqz_v1_runtime_tick_v1(rt);
        for (int k = 0; k < 3; ++k)
            if (entry().aspects[k] & 0x80) attackers.push_back(k);
    }
    // Each one shows its attacking aspect in its tick; the aspect update
    // that follows clears it the tick after.
    EXPECT_EQ((std::vector<int>{0, 2, 1}), attackers);
    EXPECT_LE(total_health(), before);
    EXPECT_EQ(3, count_types(33, 36) + count_types(38, 41)) << "each blow re-armed";
}

TEST_F(RqzCreatureAttacksTest, PoisonAndThePartysDeath) {
    int poisoner = -1;
    for (int t = 0; t < 27 && poisoner < 0; ++t) {
        const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(t);
        if (p && p->poison > 0 && p->attack > 0 && t != 2) poisoner = t;
    }
    ASSERT_GE(poisoner, 0);
    rec(g)[4] = (uint8_t)poisoner;
    // The first tick whose seed lands a poisoning blow.
    bool poisoned = false;
    for (uint32_t tick = 10; tick < 400 && !poisoned; ++tick) {
        rt->game_tick = tick;
        tk1v1_event_queue_init(&rt->timeline, tick);
        const int h = total_health();
        const RqzV1DispatchRecord r = blow(0);
        rqz_v1_runtime_apply_creature_attack_event(rt, &r);
        poisoned = !timeline(75).empty();
        if (poisoned) EXPECT_LT(total_health(), h);
        for (int c = 0; c < 4; ++c) rt->party.champions[c].health = 900;
    }
    EXPECT_TRUE(poisoned);

    // Once the party is dead a blow still lands but schedules no other.
    bool landed = false;
    for (uint32_t tick = 10; tick < 400 && !landed; ++tick) {
        rt->game_tick = tick;
        tk1v1_event_queue_init(&rt->timeline, tick);
        rt->party_dead = 1;
        const int h = total_health();
        const RqzV1DispatchRecord r = blow(1);
        rqz_v1_runtime_apply_creature_attack_event(rt, &r);
        landed = total_health() < h;
        EXPECT_EQ(0, count_types(33, 36) + count_types(38, 41)) << tick;
    }
    EXPECT_TRUE(landed);
}

TEST_F(RqzCreatureAttacksTest, EventsThatDoNothing) {
    struct Case {
        const char *what;
        int behaviour, count_less_one, type;
        int party_x;
    } table[] = {
        {"creature 1 of a lone creature", 6, 0, 39, 9},
        {"aspect update of creature 3 of three", 6, 2, 36, 9},
        {"not attacking", 5, 2, 38, 9},
        {"party out of reach", 6, 2, 38, 3},
    };
    for (const Case &c : table) {
        tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
        rec(g)[14] = (uint8_t)((c.count_less_one << 5) | c.behaviour);
        rt->party_x = (uint32_t)c.party_x;
        const int h = total_health();
        const uint8_t aspects0 = entry().aspects[0];
        RqzV1DispatchRecord r{10, (uint32_t)c.type, 0, 9, 3, 0, 3, 0, 0};
        rqz_v1_runtime_apply_creature_attack_event(rt, &r);
        EXPECT_EQ(h, total_health()) << c.what;
        EXPECT_EQ(aspects0, entry().aspects[0]) << c.what;
        EXPECT_EQ(0, (int)rt->timeline.count) << c.what;
    }
    // A valid aspect update clears the aspect and re-arms the blow.
    rec(g)[14] = (uint8_t)((2 << 5) | 6);
    rt->party_x = 9;
    entry().aspects[1] = 0x80;
    RqzV1DispatchRecord r{10, 34, 0, 9, 3, 0, 3, 0, 0};
    rqz_v1_runtime_apply_creature_attack_event(rt, &r);
    EXPECT_EQ(0, entry().aspects[1] & 0x80);
    const std::vector<Tk1V1Event> e = timeline(39);
    ASSERT_EQ(1u, e.size());
    EXPECT_EQ(rt->game_tick + 3, e[0].map_time & 0xFFFFFF);
}

TEST_F(RqzCreatureAttacksTest, MissilesOnlyAlongARowOrColumn) {
    uint8_t *r = rec(g);
    r[4] = 1;  // always a poison bolt
    const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(1);
    ASSERT_NE(nullptr, p);
    ASSERT_GT(p->attack, 0);
    struct Case {
        const char *what;
        int px, py, launched;
    } table[] = {
        {"same column, adjacent", 9, 4, 1},
        {"same row", 7, 3, 1},
        {"diagonal", 8, 4, -1},
        {"beyond its range", 9, 3 + p->sight_range + 1, -1},
    };
    for (const Case &c : table) {
        rt->party_x = (uint32_t)c.px;
        rt->party_y = (uint32_t)c.py;
        const int before = rt->projectiles.count;
        EXPECT_EQ(c.launched, rqz_v1_runtime_try_launch_creature_projectile(rt, g, r, 0, 9, 3, 0, 3))
            << c.what;
        EXPECT_EQ(before + (c.launched == 1 ? 1 : 0), rt->projectiles.count) << c.what;
        if (c.launched == 1) {
            const Tk1Projectile &pr = rt->projectiles.slots[rt->projectiles.count - 1];
            EXPECT_EQ(134, pr.subtype);
            EXPECT_EQ(c.px == 9 ? 2 : 3, pr.direction) << c.what;
            EXPECT_GE(timeline(48).size(), 1u) << "its first move queued";
        }
    }
    r[4] = 9;
    rt->party_x = 9;
    rt->party_y = 4;
    EXPECT_EQ(-1, rqz_v1_runtime_try_launch_creature_projectile(rt, g, r, 0, 9, 3, 0, 3))
        << "not a missile creature";
    r[4] = 1;
    EXPECT_EQ(-1, rqz_v1_runtime_try_launch_creature_projectile(rt, g, r, 0, 9, 3, 3, 3))
        << "no such creature";

    // On a diagonal the blow comes only from next door, in melee.
    r[14] = (uint8_t)6;  // one creature
    r[5] = 0xFF;
    for (const int py : {4, 5}) {
        tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
        rt->party_x = 8;
        rt->party_y = (uint32_t)py;
        const int before = rt->projectiles.count;
        const RqzV1DispatchRecord b = blow(0);
        rqz_v1_runtime_apply_creature_attack_event(rt, &b);
        EXPECT_EQ(before, rt->projectiles.count) << py;
        EXPECT_EQ(py == 4 ? 1 : 0, count_types(33, 41)) << "re-armed only after a blow";
    }
}

TEST_F(RqzCreatureAttacksTest, ThiefStealsInsteadOfStriking) {
    uint8_t *r = rec(g);
    r[4] = 2;
    r[5] = 0xFF;
    r[14] = 6;
    gk_put_le16(r + 2, RQZ_THING_END);
    RqzV1Champion &c = rt->party.champions[0];  // cell 0: the first the thief looks at
    c.statistics[1][1] = 10;
    const int slots[6] = {0, 1, 7, 8, 13, 14};
    for (int i = 0; i < 6 && i < d->thing_count[5]; ++i) {
        c.slots[slots[i]] = (uint16_t)((5 << 10) | i);
        gk_put_le16(rec(c.slots[slots[i]]), synth_.torch);
    }
    const std::vector<uint16_t> before(c.slots, c.slots + 30);
    bool stolen = false, fled = false;
    for (uint32_t tick = 10; tick < 600 && !(stolen && fled); ++tick) {
        rt->game_tick = tick;
        tk1v1_event_queue_init(&rt->timeline, tick);
        r[14] = 6;
        const int h = total_health();
        const RqzV1DispatchRecord b = blow(0);
        rqz_v1_runtime_apply_creature_attack_event(rt, &b);
        EXPECT_EQ(h, total_health()) << "a thief never strikes";
        EXPECT_EQ(1, count_types(33, 33) + count_types(37, 37)) << "its next step queued";
        if ((r[14] & 15) != 6) {
            fled = true;
            EXPECT_EQ(1u, timeline(37).size()) << "a fleeing thief thinks again";
        }
        if (gk_le16(r + 2) <= 0xFFFD && !stolen) {
            stolen = true;
            EXPECT_NE(before, std::vector<uint16_t>(c.slots, c.slots + 30));
        }
    }
    EXPECT_TRUE(stolen);
    EXPECT_TRUE(fled);
}

}  // namespace
