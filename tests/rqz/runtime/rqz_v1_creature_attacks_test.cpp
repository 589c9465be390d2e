// Title B's creatures striking the party, on the runtime booted from the
// synthetic Atari ST edition: the champion a creature picks, blows in the
// order of their events, poison, the end of the attacks with the party,
// missiles and the thief.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_champion_actions.h"
#include "rqz/runtime/rqz_v1_consume.h"
#include "rqz/runtime/rqz_v1_creature_attacks.h"
#include "rqz/runtime/rqz_v1_floor_grab.h"
#include "rqz/runtime/rqz_v1_group_moves.h"
#include "rqz/runtime/rqz_v1_input.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_movement.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "support/rqz_runtime_digest.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "support/replay.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"
#include "tk1/rules/tk1_creature_ai.h"

namespace {

// Fixture of the blow tests: each test gets a freshly booted runtime with one melee group ready to
// attack. A test either sets events and ticks the runtime, or hands a hand-made dispatch record
// straight to the attack handler, then reads the champions' health, the group's record and the
// timeline to see what the blow did.
class RqzCreatureAttacksTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // The edition's files and the catalogue are put in place before the boot, which is given
        // the same directory. A fatal failure here ends SetUp, and gtest then skips the test's
        // body.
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
            // 0xFFFF marks an empty slot, so no champion wears or holds anything unless a test
            // puts it there.
            for (uint16_t &s : ch.slots) s = 0xFFFF;
        }
        // The party at (9, 4), just south of the melee group at (9, 3),
        // the group attacking with three creatures.
        rt->party_x = 9;
        rt->party_y = 4;
        uint8_t *r = rec(g);
        // Two bits per creature, the lowest pair first: 0x24 is 00 10 01 00, which gives cell 0 to
        // creature 0, cell 1 to creature 1 and cell 2 to creature 2.
        r[5] = 0x24;  // creatures in cells 0, 1, 2
        // The low four bits are the behaviour, 6 being the attack, and the bits from 5 up are the
        // number of creatures less one. Three creatures attacking give (2 << 5) | 6 = 0x46.
        r[14] = (uint8_t)((2 << 5) | 6);
        // The creatures' health are 16-bit little-endian words from byte 6 on, so creature 2 has
        // its own at bytes 10 and 11.
        for (int n = 0; n < 3; ++n) gk_put_le16(r + 6 + 2 * n, 200);
        // The active groups are rebuilt from the changed record, because entry() and the attack
        // handler work with the active entry as well as the record.
        rqz_v1_runtime_f0194_remove_all_active_groups_pc34(rt);
        rqz_v1_runtime_f0195_group_add_all_active_groups(rt);
        // Emptied after the rebuild, so that the tests can count events exactly: whatever the boot
        // or the rebuild queued is gone, and what they find later comes from their own calls.
        tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
        // Written once more after the rebuild, so that a test starts with the group attacking
        // whatever the calls above left in this byte.
        r[14] = (uint8_t)((2 << 5) | 6);
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }

    // The pointer leads into the dungeon's own data, so a write through it changes the world the
    // runtime plays in.
    uint8_t *rec(uint16_t thing) {
        return rqz_v1_dungeon_get_thing_record(d, thing, nullptr, nullptr, nullptr);
    }
    // Copies the pending events of one type. The heap holds indices into the event array and is
    // walked as it lies, so the result is not sorted by time; the tests read element 0 only after
    // asserting that there is exactly one.
    std::vector<Tk1V1Event> timeline(int type) const {
        std::vector<Tk1V1Event> out;
        for (uint32_t i = 0; i < rt->timeline.count; ++i) {
            const Tk1V1Event &e = rt->timeline.events[rt->timeline.heap[i]];
            if (e.type == type) out.push_back(e);
        }
        return out;
    }
    // Both ends are included: 33 to 36 are the aspect updates of creatures 0 to 3, and 38 to 41
    // their blows. Type 37 lies between the two ranges, which is why many checks add two counts
    // instead of asking for 33 to 41.
    int count_types(int first, int last) const {
        int n = 0;
        for (int t = first; t <= last; ++t) n += (int)timeline(t).size();
        return n;
    }
    // Looks the index up at each call rather than keeping it, since a rebuild may move the entry.
    // The melee group has to be among the active groups when this is called.
    RqzV1ActiveGroup &entry() { return rt->active_groups[rqz_v1_runtime_find_active_group(rt, g)]; }
    // A due attack event as the tick would dispatch it, for the group on map 0 at (9, 3). The type
    // carries the creature: blow(2) has type 40.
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
    // Has to stay declared before rt: members are initialised in the order of their declaration,
    // and rt takes its pointer from this one.
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    RqzV1Runtime *rt = holder_.get();
    RqzV1Dungeon *d = nullptr;
    uint16_t g = 0;
};

TEST_F(RqzCreatureAttacksTest, TargetFollowsTheCellOrderRows) {
    // Champions 0-3 stand in cells 2, 1, 3 and 0.
    const int cells[4] = {2, 1, 3, 0};
    // Read the other way round, cell 0 holds champion 3, cell 1 champion 1, cell 2 champion 0 and
    // cell 3 champion 2. No champion but 1 stands in the cell of his own number, so a result that
    // mixes up cells and champions shows.
    for (int c = 0; c < 4; ++c) rt->party.champions[c].cell = (uint8_t)cells[c];
    rt->party_x = 5;
    rt->party_y = 5;
    // Each row lists party cells in the order they are tried, and the first living champion wins.
    // From the south a creature in cell 0 uses row 4, whose first cell is 3, so champion 2 is
    // struck. From the north with champion 3 dead, row 0 passes over cell 0 and finds champion 1
    // in cell 1.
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
        // All four are set anew for each case, so a champion killed for one case lives again in
        // the next. A dead value of -1 matches nobody.
        for (int k = 0; k < 4; ++k) rt->party.champions[k].health = k == c.dead ? 0 : 900;
        EXPECT_EQ(c.champion, rqz_v1_runtime_target_champion_for_adjacent_attack(rt, c.gx, c.gy,
                                                                                 c.creature_cell))
            << c.what;
    }
    // The square asked about is next to the party and everyone is alive, so the inactive party
    // alone accounts for the -1.
    rt->party_active = 0;
    EXPECT_EQ(-1, rqz_v1_runtime_target_champion_for_adjacent_attack(rt, 5, 4, 0));
}

// A wait of one tick queues the next blow itself. A longer wait queues the creature's aspect
// update for the next tick, with the rest of the wait in the event's effect byte: 20 ticks become
// event 33 after 1 tick carrying 19. A wait of 0 queues nothing and returns -1.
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
        // The low 24 bits of map_time are the tick, so the mask drops the byte above them before
        // the comparison.
        EXPECT_EQ(rt->game_tick + c.delay, e[0].map_time & 0xFFFFFF);
        EXPECT_EQ(c.byte9, e[0].effect);
    }
    EXPECT_EQ(-1, rqz_v1_runtime_schedule_c38_followup_event(rt, 0, 9, 3, 9, 0, 0));
    EXPECT_EQ(20, rqz_v1_creature_attack_ticks(0));
    EXPECT_EQ(22, rqz_v1_creature_attack_ticks(26));
    // Types run from 0 to 26; 27 is the first one past the table and gets 255.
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
    // The aspects are read after every tick, so a bit still set one tick later would put its
    // creature in the list twice and break the comparison below. Five ticks cover the three blows
    // and leave room to see the last bit cleared.
    for (int i = 0; i < 5; ++i) {
        rqz_v1_runtime_tick_v1(rt);
        for (int k = 0; k < 3; ++k)
            if (entry().aspects[k] & 0x80) attackers.push_back(k);
    }
    // Each one shows its attacking aspect in its tick; the aspect update
    // that follows clears it the tick after.
    EXPECT_EQ((std::vector<int>{0, 2, 1}), attackers);
    // A blow may miss, so the total is only required not to rise.
    EXPECT_LE(total_health(), before);
    // After its blow a creature has one event waiting, either its aspect update or the next blow,
    // depending on how far it has got. The sum over both ranges is therefore 3 for three
    // creatures.
    EXPECT_EQ(3, count_types(33, 36) + count_types(38, 41)) << "each blow re-armed";
}

// The cellar's group (map 1, two casters of type 14 on (5, 2)) with the
// party walking into it from (5, 3): its creatures' events all come due at
// the next tick, and then each creature strikes (casts or claws) once in a
// tick at most, both in the same ticks, every attack period of its type.
TEST_F(RqzCreatureAttacksTest, TheCellarsGroupStrikesOnceATickAtMostWithEachCreature) {
    const uint16_t cellar = synth_.missile_group;
    rt->party_map = rt->party_level = 1;
    rt->party_x = 5;
    rt->party_y = 3;
    rt->party_direction = 0;
    // The party now stands on map 1, so the active groups are built again before the move; the
    // queue is then emptied of anything that this queued.
    rqz_v1_runtime_f0194_remove_all_active_groups_pc34(rt);
    rqz_v1_runtime_f0195_group_add_all_active_groups(rt);
    tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
    // Command 3 with the party facing direction 0 steps from (5, 3) towards (5, 2), where the
    // group stands. The input has to report that a group blocked the step, for this bump is what
    // sets off the attacks.
    ASSERT_EQ(1, TK1_V1_InputCommandQueue_EnqueueCommandPc34Compat(&rt->input_queue, 3, 0, 0));
    RqzV1InputDispatch in{};
    rqz_v1_runtime_process_input_queue(rt, &rt->input_queue, 0, 0, 0, &in);
    ASSERT_EQ(1, in.blocked_by_group);
    std::vector<std::vector<int>> strikes;  // per tick, the creatures whose attack event came due
    for (int t = 0; t < 200; ++t) {
        rqz_v1_runtime_tick_v1(rt);
        std::vector<int> due;
        // The dispatch list is read right after the tick that filled it. The filter keeps the
        // blows of the group's own square, so events from elsewhere on the map do not count.
        for (int j = 0; j < rt->dispatch_count; ++j) {
            const RqzV1DispatchRecord &d = rt->dispatch[j];
            if (d.type >= 38 && d.type <= 41 && d.map == 1 && d.x == 5 && d.y == 2) due.push_back((int)d.type - 38);
        }
        // Sorted because the order inside a tick does not matter here. Comparing with exactly {0,
        // 1} still fails if a creature strikes twice, as {0, 0, 1} would.
        std::sort(due.begin(), due.end());
        strikes.push_back(due);
    }
    EXPECT_EQ(6, rec(cellar)[14] & 15) << "attacking";
    int ticks_struck = 0;
    for (size_t t = 0; t < strikes.size(); ++t) {
        if (strikes[t].empty()) continue;
        ++ticks_struck;
        EXPECT_EQ((std::vector<int>{0, 1}), strikes[t]) << "tick " << t << ": both creatures, once each";
    }
    // One period is let off for the ticks before the first blow: a type striking every 20 ticks
    // would have to show at least 200 / 20 - 1 = 9 ticks with blows.
    EXPECT_GE(ticks_struck, 200 / rqz_v1_creature_attack_ticks(14) - 1);
    // The bump's event comes at the next tick, the blows at the one after.
    EXPECT_TRUE(strikes[0].empty() && strikes[1].empty());
    EXPECT_FALSE(strikes[2].empty());
}

TEST_F(RqzCreatureAttacksTest, PoisonAndThePartysDeath) {
    // Takes the first type whose profile has both poison and an attack value. Type 2 is passed
    // over because it is the thief, which steals instead of striking.
    int poisoner = -1;
    for (int t = 0; t < 27 && poisoner < 0; ++t) {
        const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(t);
        if (p && p->poison > 0 && p->attack > 0 && t != 2) poisoner = t;
    }
    ASSERT_GE(poisoner, 0);
    rec(g)[4] = (uint8_t)poisoner;
    // The first tick whose seed lands a poisoning blow.
    bool poisoned = false;
    // Each pass gives the blow another tick and so another seed, with an empty queue. An event of
    // type 75 is the sign of poison, and the health has to have dropped in that same blow.
    for (uint32_t tick = 10; tick < 400 && !poisoned; ++tick) {
        rt->game_tick = tick;
        tk1v1_event_queue_init(&rt->timeline, tick);
        const int h = total_health();
        const RqzV1DispatchRecord r = blow(0);
        rqz_v1_runtime_apply_creature_attack_event(rt, &r);
        poisoned = !timeline(75).empty();
        if (poisoned) EXPECT_LT(total_health(), h);
        // Health is filled up after each try, so hundreds of blows cannot kill a champion and
        // change whom the creature picks.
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
        // Checked on every pass, hit or miss, so the end of the attacks does not hang on the blow
        // landing.
        EXPECT_EQ(0, count_types(33, 36) + count_types(38, 41)) << tick;
    }
    EXPECT_TRUE(landed);
}

// Each case breaks one condition of a valid event: the creature's number, the behaviour or the
// distance. Such an event must leave health, aspect and timeline alone, so it does not re-arm
// either and that chain of attacks ends there.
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
        // The 3 is the effect byte, the ticks left until the blow, which an aspect update uses
        // when it re-arms.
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
    // Type 34 is the aspect update of creature 1 (33 + 1). It has to come back as that creature's
    // blow, type 39 (38 + 1), three ticks on, as the effect byte says.
    RqzV1DispatchRecord r{10, 34, 0, 9, 3, 0, 3, 0, 0};
    rqz_v1_runtime_apply_creature_attack_event(rt, &r);
    EXPECT_EQ(0, entry().aspects[1] & 0x80);
    const std::vector<Tk1V1Event> e = timeline(39);
    ASSERT_EQ(1u, e.size());
    EXPECT_EQ(rt->game_tick + 3, e[0].map_time & 0xFFFFFF);
}

// The launch answers 1 when a missile flies, 0 when the creature's draw has none, and -1 when a
// shot is impossible from there. The blow handler relies on the difference: after a 0 the creature
// does nothing more that turn, while next door on a diagonal it still strikes in melee.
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
            // No projectile is removed between the cases, so the newest one is in the last used
            // slot.
            const Tk1Projectile &pr = rt->projectiles.slots[rt->projectiles.count - 1];
            EXPECT_EQ(134, pr.subtype);
            // From (9, 3) the party at (9, 4) lies south, direction 2, and the party at (7, 3)
            // lies west, direction 3.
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
    // The last two arguments are the creature and the number of creatures: with three of them the
    // valid numbers are 0 to 2, and 3 is refused.
    EXPECT_EQ(-1, rqz_v1_runtime_try_launch_creature_projectile(rt, g, r, 0, 9, 3, 3, 3))
        << "no such creature";

    // A type-14 creature's draw of kind 3 has no missile: nothing flies
    // and it does not strike either, its next blow queued all the same.
    r[4] = 14;
    r[14] = (uint8_t)6;
    r[5] = 0xFF;
    rt->party_x = 9;
    rt->party_y = 4;
    int shots = 0, none = 0;
    for (uint32_t tick = 50; tick < 150; ++tick) {
        rt->game_tick = tick;
        tk1v1_event_queue_init(&rt->timeline, tick);
        const int before = rt->projectiles.count, health = total_health();
        const int got = rqz_v1_runtime_try_launch_creature_projectile(rt, g, r, 0, 9, 3, 0, 1);
        // The party stays next door in the same column, so -1 cannot be right; each tick gives
        // either a missile or a draw without one.
        ASSERT_GE(got, 0) << tick;
        shots += got;
        if (got == 0) {
            ++none;
            EXPECT_EQ(before, rt->projectiles.count);
            // The whole blow is run at the same tick as the empty draw, on a queue in which the
            // draw left no attack event. The single event found in 33 to 41 is therefore the
            // blow's own follow-up.
            const RqzV1DispatchRecord b = blow(0);
            rqz_v1_runtime_apply_creature_attack_event(rt, &b);
            EXPECT_EQ(health, total_health()) << tick;
            EXPECT_EQ(1, count_types(33, 41)) << tick;
        }
        // Slots are emptied by hand, with slot set to -1 as the mark of a free one, so that a
        // hundred ticks of shots do not fill the list and make later launches fail.
        for (Tk1Projectile &pr : rt->projectiles.slots) {
            pr = Tk1Projectile{};
            pr.slot = -1;
        }
        rt->projectiles.count = 0;
    }
    // Both outcomes have to turn up within the hundred ticks, otherwise the checks inside the loop
    // would have proved nothing.
    EXPECT_GT(shots, 0);
    EXPECT_GT(none, 0);

    // On a diagonal the blow comes only from next door, in melee.
    r[14] = (uint8_t)6;  // one creature
    r[5] = 0xFF;
    // From (9, 3) the party at (8, 4) is a diagonal neighbour and gets a blow, which re-arms. At
    // (8, 5) it is one column and two rows away, so nothing happens and no event is queued.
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
    // The word at byte 2 heads the list of what the group carries. It starts out empty, so
    // anything found there later was stolen.
    gk_put_le16(r + 2, RQZ_THING_END);
    RqzV1Champion &c = rt->party.champions[0];  // cell 0: the first the thief looks at
    c.statistics[1][1] = 10;
    const int slots[6] = {0, 1, 7, 8, 13, 14};
    for (int i = 0; i < 6 && i < d->thing_count[5]; ++i) {
        // A thing word has its type in the bits from 10 up and its index below: type 5, index 3 is
        // 0x1403. The loop stops at the number of type 5 records the dungeon has.
        c.slots[slots[i]] = (uint16_t)((5 << 10) | i);
        gk_put_le16(rec(c.slots[slots[i]]), synth_.torch);
    }
    const std::vector<uint16_t> before(c.slots, c.slots + 30);
    bool stolen = false, fled = false;
    for (uint32_t tick = 10; tick < 600 && !(stolen && fled); ++tick) {
        rt->game_tick = tick;
        tk1v1_event_queue_init(&rt->timeline, tick);
        // A thief that has turned to flight no longer attacks, so the behaviour is put back to 6
        // before each try.
        r[14] = 6;
        const int h = total_health();
        const RqzV1DispatchRecord b = blow(0);
        rqz_v1_runtime_apply_creature_attack_event(rt, &b);
        EXPECT_EQ(h, total_health()) << "a thief never strikes";
        // The next step is either the aspect update of creature 0, type 33, or an event of type 37
        // when the behaviour has changed. There must be exactly one of them, so the thief neither
        // stalls nor acts twice.
        EXPECT_EQ(1, count_types(33, 33) + count_types(37, 37)) << "its next step queued";
        if ((r[14] & 15) != 6) {
            fled = true;
            EXPECT_EQ(1u, timeline(37).size()) << "a fleeing thief thinks again";
        }
        // Values up to 0xFFFD are real things; the two above are the end and empty marks. The
        // slots are compared at the first theft only, when something must have left the champion's
        // hands or pack.
        if (gk_le16(r + 2) <= 0xFFFD && !stolen) {
            stolen = true;
            EXPECT_NE(before, std::vector<uint16_t>(c.slots, c.slots + 30));
        }
    }
    EXPECT_TRUE(stolen);
    EXPECT_TRUE(fled);
}

}  // namespace

namespace {

// A whole fight on the synthetic hall, scripted: the party picks up and
// throws, shoots, strikes, meets the thief, casts a fireball and eats,
// while the melee group and the thief fight back. The world hash, the
// champions' health and the creatures' health every tick.
class RqzFightTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
    }

    // The position in this list is the number written to the step summary, so "4-" is a melee blow
    // that missed and "8+" a bump that met its group. Reordering the names changes how old
    // summaries read.
    enum Op { kGrab, kHandToAction, kThrow, kShoot, kMelee, kFireball, kEat, kPlace, kBump };
    // The meaning of a, b and c depends on the op: square and direction for kPlace, the group for
    // kBump, champion and action for kMelee, the view cell for kGrab, and just the champion in a
    // for the others.
    struct Step {
        uint32_t tick;
        Op op;
        int a, b, c;
    };

    // Plays the script on a runtime of its own, so two calls share nothing but the edition's files
    // and the catalogue. The trace gets one record per tick and its ok flag only at the end, so a
    // failed boot returns it not ok. The done list may be null, in which case the steps' outcomes
    // are not kept.
    gktest::ReplayTrace run(std::vector<std::string> *done) {
        gktest::ReplayTrace trace;
        trace.unit = "tick";
        std::unique_ptr<RqzV1Runtime> holder(new RqzV1Runtime());
        RqzV1Runtime *rt = holder.get();
        rqz_v1_runtime_init(rt, dir_.path().c_str());
        if (rqz_v1_runtime_boot(rt, dir_.path().c_str(), nullptr) != 0) return trace;
        const gktest::RqzSyntheticDungeon s = gktest::rqz_synthetic_dungeon();
        RqzV1Dungeon *d = rt->own_dungeon;
        auto rec = [&](uint16_t t) {
            return rqz_v1_dungeon_get_thing_record(d, t, nullptr, nullptr, nullptr);
        };
        // The thief comes up into the hall, near the party's corner.
        rqz_dungeon_move_thing_between_levels_default(s.thief_group, 2, 3, 3, 0, 3, 5);
        // Rebuilt after the move, so that the thief is counted among the groups of the hall it now
        // stands in.
        rqz_v1_runtime_f0194_remove_all_active_groups_pc34(rt);
        rqz_v1_runtime_f0195_group_add_all_active_groups(rt);
        // A long fight both ways: the hall's creature made of the strongest
        // melee type (9, defence 240), with 700 health.
        rec(s.melee_group)[4] = 9;
        gk_put_le16(rec(s.melee_group) + 6, 700);
        // A fixed state after the boot makes every draw of the fight the same in each run; the
        // replay comparison depends on it.
        rt->random_state = 0xF16A7;
        rt->party_active = 1;
        rt->party.champion_count = rt->champion_count = 4;
        rt->party.leader = rt->active_champion = 0;
        rt->party.leader_hand = 0xFFFF;
        for (int c = 0; c < 4; ++c) {
            RqzV1Champion &ch = rt->party.champions[c];
            ch.health = ch.max_health = 250;
            ch.stamina = ch.max_stamina = 300;
            ch.food = ch.water = 600;
            ch.load = 500;
            ch.cell = (uint8_t)c;
            for (int k = 0; k < 7; ++k) ch.statistics[k][0] = 30, ch.statistics[k][1] = ch.statistics[k][2] = 50;
            for (uint16_t &slot : ch.slots) slot = 0xFFFF;
        }
        // A sword for champion 2 and a bow with two arrows for champion 1,
        // made of the hall's weapon records.
        const uint16_t w[5] = {(uint16_t)(5 << 10), (uint16_t)(5 << 10 | 1), (uint16_t)(5 << 10 | 2),
                               (uint16_t)(5 << 10 | 3), (uint16_t)(5 << 10 | 4)};
        const int kinds[5] = {9, 25, 27, 27, 9};
        // Byte 2 of a weapon record is given the kind, so the records become a sword, a bow, two
        // arrows and another sword. Slot 1 is the action hand, the same one kHandToAction fills.
        for (int i = 0; i < 5 && i < d->thing_count[5]; ++i) rec(w[i])[2] = (uint8_t)kinds[i];
        rt->party.champions[2].slots[1] = w[4];
        rt->party.champions[1].slots[1] = w[1];
        rt->party.champions[1].slots[0] = w[2];
        rt->party.champions[1].slots[12] = w[3];
        const uint16_t food = (uint16_t)(10 << 10);

        // Bumping into a group (b: 0 the melee group, 1 the thief) from a
        // free square beside it wakes its attacks.
        const Step script[] = {
            {2, kPlace, 2, 3, 1},   {3, kGrab, 3, 0, 0},     {4, kHandToAction, 0, 0, 0},
            {5, kThrow, 0, 0, 0},   {6, kBump, 1, 0, 0},     {7, kEat, 1, 0, 0},
            {9, kBump, 0, 0, 0},     {11, kShoot, 1, 0, 0},
            {15, kShoot, 1, 0, 0},  {17, kMelee, 2, 6, 0},   {23, kMelee, 2, 6, 0},
            {27, kFireball, 3, 0, 0}, {31, kMelee, 2, 6, 0}, {39, kMelee, 2, 9, 0},
            {50, kBump, 0, 0, 0},   {52, kMelee, 2, 6, 0},   {60, kMelee, 0, 2, 0},
            {70, kBump, 0, 0, 0},   {72, kMelee, 2, 6, 0},   {80, kMelee, 2, 6, 0},
            {90, kBump, 1, 0, 0},   {100, kBump, 1, 0, 0},   {110, kEat, 1, 0, 0},
            {120, kBump, 0, 0, 0},  {122, kMelee, 2, 6, 0},  {130, kMelee, 2, 6, 0},
            {140, kBump, 1, 0, 0},  {150, kMelee, 2, 6, 0},  {160, kBump, 0, 0, 0},
            {162, kMelee, 2, 6, 0}, {170, kMelee, 2, 6, 0},  {180, kMelee, 2, 6, 0},
        };
        size_t next = 0;
        for (uint32_t tick = 0; tick < 400; ++tick) {
            // Steps run before the tick they are set for, so that tick already works with their
            // results.
            for (; next < std::size(script) && script[next].tick == rt->game_tick; ++next) {
                const Step &st = script[next];
                int ok = 0;
                switch (st.op) {
                case kPlace:
                    rt->party_x = (uint32_t)st.a;
                    rt->party_y = (uint32_t)st.b;
                    rt->party_direction = (uint32_t)st.c;
                    ok = 1;
                    break;
                case kBump: {
                    int m = -1, gx = -1, gy = -1;
                    rqz_v1_runtime_find_group_thing_location(
                        d, st.a == 0 ? s.melee_group : s.thief_group, &m, &gx, &gy);
                    // Each row is the offset from the group to the party's square and the
                    // direction that faces back at the group. For a group at (9, 3) the first row
                    // puts the party at (9, 4) facing 0, north.
                    static constexpr int kSide[4][3] = {{0, 1, 0}, {-1, 0, 1}, {1, 0, 3}, {0, -1, 2}};
                    for (const auto &k : kSide) {
                        const int px = gx + k[0], py = gy + k[1];
                        // A side is taken only if it is on the party's map, is a square of type 1
                        // and holds no group. A group that is not found leaves m at -1, so all
                        // four sides are refused and the step counts as failed.
                        if (m != (int)rt->party_map ||
                            rqz_v1_dungeon_get_square_type(d, m, px, py) != 1 ||
                            rqz_v1_runtime_square_has_group(d, m, px, py))
                            continue;
                        rt->party_x = (uint32_t)px;
                        rt->party_y = (uint32_t)py;
                        rt->party_direction = (uint32_t)k[2];
                        TK1_V1_InputCommandQueue_EnqueueCommandPc34Compat(&rt->input_queue, 3, 0, 0);
                        RqzV1InputDispatch in{};
                        rqz_v1_runtime_process_input_queue(rt, &rt->input_queue, 0, 0, 0, &in);
                        // The bump succeeds only if the input was really stopped by the group. The
                        // break leaves the loop over the sides, so the first free side is the only
                        // one tried.
                        ok = in.blocked_by_group;
                        break;
                    }
                    break;
                }
                case kGrab: {
                    uint16_t t = 0;
                    ok = rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(rt, st.a, &t);
                    break;
                }
                case kHandToAction:
                    rt->party.champions[st.a].slots[1] = rt->party.leader_hand;
                    rt->party.leader_hand = 0xFFFF;
                    // Empty-handed after a failed grab, the step would put 0xFFFF in the slot and
                    // so report failure.
                    ok = rt->party.champions[st.a].slots[1] != 0xFFFF;
                    break;
                case kThrow: ok = rqz_v1_runtime_throw_action_hand(rt, st.a, nullptr); break;
                case kShoot:
                    ok = rqz_v1_runtime_shoot_ready_hand(rt, st.a, nullptr);
                    // Run after each shot, whether or not it went off, and without bearing on the
                    // step's result.
                    rqz_v1_runtime_refill_ready_hand_after_shoot(rt, st.a, nullptr, nullptr);
                    break;
                case kMelee: {
                    RqzV1MeleeResult r{};
                    rqz_v1_runtime_perform_melee_action(rt, st.a, st.b, &r);
                    ok = r.hit;
                    break;
                }
                case kFireball: {
                    RqzV1ChampionProjectile p{};
                    p.action = 20;
                    p.kind = 1;
                    p.explosion_type = 128;
                    p.kinetic_energy = 180;
                    p.attack = 120;
                    p.step_value = 10;
                    p.thing = 0xFFFF;
                    ok = rqz_v1_runtime_spawn_champion_projectile(rt, st.a, &p) >= 0;
                    break;
                }
                case kEat:
                    // Each meal puts the same food thing straight into the leader's hand,
                    // replacing what was there.
                    rt->party.leader_hand = food;
                    ok = rqz_v1_runtime_consume_food_from_leader_hand_pc34(rt, st.a);
                    break;
                }
                if (done) done->push_back(std::to_string(st.op) + (ok ? "+" : "-"));
            }
            rqz_v1_runtime_tick_v1(rt);
            gktest::ReplayRecord r;
            // The record is taken after the tick, so it shows the world with both the scripted
            // steps and the tick's own events applied.
            r.index = (long)rt->game_tick;
            char hex[16];
            std::snprintf(hex, sizeof hex, "%08x", rqztest::runtime_digest(*rt));
            std::string health;
            for (int c = 0; c < 4; ++c)
                health += (c ? "," : "") + std::to_string(rt->party.champions[c].health);
            std::string creatures;
            for (uint16_t g : {s.melee_group, s.thief_group}) {
                const uint8_t *gr = rec(g);
                creatures += (creatures.empty() ? "" : ",") +
                             std::to_string(gk_le16(gr) == 0xFFFF ? -1 : gk_le16(gr + 6));
            }
            std::string where;
            for (uint16_t g : {s.melee_group, s.thief_group}) {
                int m = -1, x = -1, y = -1;
                rqz_v1_runtime_find_group_thing_location(d, g, &m, &x, &y);
                where += (where.empty() ? "" : ";") + std::to_string(m) + ":" + std::to_string(x) + "," + std::to_string(y);
            }
            int held = 0;
            for (int c = 0; c < 4; ++c)
                for (uint16_t slot : rt->party.champions[c].slots) held += slot <= 0xFFFD;
            r.fields = {{"digest", hex},
                        {"health", health},
                        {"held", std::to_string(held)},
                        {"creatures", creatures},
                        {"groups", where},
                        {"projectiles", std::to_string(rt->projectiles.count)},
                        {"explosions", std::to_string(rt->explosions.count)}};
            trace.records.push_back(r);
        }
        trace.ok = true;
        rqz_v1_runtime_cleanup(rt);
        return trace;
    }

    gktest::TempDir dir_;
    gktest::ScopedTestCatalogue catalogue_;
};

TEST_F(RqzFightTest, ScriptedFightReplaysIdentically) {
    std::vector<std::string> done;
    const gktest::ReplayTrace first = run(&done);
    const gktest::ReplayTrace second = run(nullptr);
    // Comes before the checks that read the first and last records, since a run that failed to
    // boot has none.
    ASSERT_TRUE(first.ok);
    const gktest::ReplayDifference diff = gktest::compare_traces(first, second);
    EXPECT_TRUE(diff.same) << diff.message;
    // The fight is a fight: things fly, blows land both ways.
    int flying = 0, blasts = 0;
    for (const gktest::ReplayRecord &r : first.records) {
        // Counts ticks with something in the air, not missiles: one projectile that flies for four
        // ticks adds 4.
        flying += *r.field("projectiles") != "0";
        blasts += *r.field("explosions") != "0";
    }
    EXPECT_GT(flying, 3);
    EXPECT_GT(blasts, 0);
    EXPECT_NE(*first.records.front().field("health"), *first.records.back().field("health"));
    EXPECT_NE(*first.records.front().field("creatures"), *first.records.back().field("creatures"));
    // Every scripted step but the odd blow that misses went through.
    int refused = 0;
    for (const std::string &s : done) refused += s.back() == '-';
    // Misses are drawn from the fixed random state, so the number of failed steps is the same in
    // every run; the limit leaves room for a few of them.
    EXPECT_LE(refused, 3);
    std::string summary;
    for (const std::string &s : done) summary += s + " ";
    RecordProperty("steps", summary);
    // Two equal runs only show that the fight is deterministic. The stored trace also catches a
    // change in the rules that alters both runs alike, and the step summary is printed to show
    // where the script went another way.
    EXPECT_TRUE(gktest::matches_stored_trace("rqz/fight", first)) << summary;
}

}  // namespace
