/*
 * Checks the records that tie projectiles, explosions and moving groups to the timeline and to the
 * dungeon's thing lists. A projectile has a decoded record and raw bytes, and its event index
 * points at a kind 3 event whose w6 points back at it. Flight sets up two such projectiles by
 * hand, and the tests then break one link at a time and look for a refusal. Failed source
 * explosions are compared through byte snapshots from pool_and_lists, so they must leave no trace.
 * The last tests cover damage to a group and the immediate burst on the party.
 */
#include "tk1/world/tk1_projectile_bookkeeping.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/test_world.h"
#include "tk1/rules/tk1_creature_ai.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_world.h"

namespace {

using gktest::StandardDungeon;
using gktest::TestWorld;

TEST(Tk1ProjectileBookkeeping, GroupSquareFacts) {
    gktest::StandardDungeon s = gktest::make_standard_dungeon();
    s.builder.set_square(0, 2, 3, TK1_ELEMENT_FAKEWALL, 0x05);  // open, imaginary
    s.builder.set_square(0, 3, 3, TK1_ELEMENT_STAIRS);
    // The fluxcage fact for (2,2) comes from this explosion of type 50, a thing on the square,
    // while facts such as stairs come from the square itself.
    s.builder.place(s.builder.add_explosion({.type = 50}), 0, 2, 2);
    TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    const struct {
        const char *what;
        int x, y;
        // A pointer to member lets each row name the one fact its square must set; the loop reads
        // it as f.*(c.fact).
        int32_t Tk1V1GroupSquareFacts::*fact;
    } cases[] = {
        {"wall", 0, 0, &Tk1V1GroupSquareFacts::wall},
        {"party", StandardDungeon::kStartX, StandardDungeon::kStartY, &Tk1V1GroupSquareFacts::party},
        {"closed door", StandardDungeon::kDoorX, StandardDungeon::kDoorY,
         &Tk1V1GroupSquareFacts::closed_door},
        {"open pit", StandardDungeon::kPitX, StandardDungeon::kPitY, &Tk1V1GroupSquareFacts::open_pit},
        {"group", StandardDungeon::kGroup0X, StandardDungeon::kGroup0Y, &Tk1V1GroupSquareFacts::group},
        {"fluxcage", 2, 2, &Tk1V1GroupSquareFacts::fluxcage},
        {"stairs", 3, 3, &Tk1V1GroupSquareFacts::stairs},
        {"open fake wall", 2, 3, &Tk1V1GroupSquareFacts::open_fake_wall},
        {"imaginary fake wall", 2, 3, &Tk1V1GroupSquareFacts::imaginary_fake_wall},
    };
    for (const auto &c : cases) {
        // f starts uninitialised, so the call itself has to write each field read below.
        Tk1V1GroupSquareFacts f;
        ASSERT_EQ(F0890g_ORCH_BuildGroupMovementFacts_Compat(&tw.w(), 0, c.x, c.y, &f), 1) << c.what;
        EXPECT_EQ(f.valid, 1);
        EXPECT_EQ(f.on_map, 1);
        EXPECT_EQ(f.*(c.fact), 1) << c.what;
        EXPECT_EQ(f.blocking, 0);
    }
    Tk1V1GroupSquareFacts f;
    ASSERT_EQ(F0890g_ORCH_BuildGroupMovementFacts_Compat(&tw.w(), 0, 2, 1, &f), 1);
    EXPECT_EQ(f.group + f.party + f.closed_door + f.wall + f.fluxcage, 0);  // the floor sensor square
    EXPECT_EQ(F0890g_ORCH_BuildGroupMovementFacts_Compat(&tw.w(), 0, 6, 1, &f), 0);
    // f still held the facts of the floor sensor square, so 0 here means that a refused call
    // clears valid instead of leaving the old answer usable.
    EXPECT_EQ(f.valid, 0);
    EXPECT_EQ(F0890g_ORCH_BuildGroupMovementFacts_Compat(&tw.w(), 2, 1, 1, &f), 0);
}

TEST(Tk1ProjectileBookkeeping, ASquareOf64ThingsGivesNoFacts) {
    // 63 and 64 sit on either side of the limit: a list of 63 things is read to its end, one of 64
    // gives 0 with valid cleared. An off-by-one in the walk would fail one of the two rounds.
    for (int things : {63, 64}) {
        gktest::StandardDungeon s = gktest::make_standard_dungeon();
        for (int i = 0; i < things; ++i) s.builder.place(s.builder.add_junk({}), 0, 2, 2);
        TestWorld tw(s.builder);
        ASSERT_EQ(tw.ok(), 1);
        Tk1V1GroupSquareFacts f;
        EXPECT_EQ(F0890g_ORCH_BuildGroupMovementFacts_Compat(&tw.w(), 0, 2, 2, &f), things < 64 ? 1 : 0)
            << things;
        EXPECT_EQ(f.valid, things < 64 ? 1 : 0);
    }
    // A listed thing whose record is free breaks the list.
    gktest::StandardDungeon s = gktest::make_standard_dungeon();
    const uint16_t junk = s.builder.place(s.builder.add_junk({}), 0, 2, 2);
    s.builder.force_link(junk, 0xFFFF);
    TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1V1GroupSquareFacts f;
    EXPECT_EQ(F0890g_ORCH_BuildGroupMovementFacts_Compat(&tw.w(), 0, 2, 2, &f), 0);
}

// Two projectiles in flight with events 1 and 3 of a four-event timeline.
struct Flight {
    gktest::StandardDungeon s = gktest::make_standard_dungeon();
    uint16_t second = 0;
    std::unique_ptr<TestWorld> tw;
    Flight() {
        second = s.builder.add_projectile({.kinetic_energy = 40, .attack = 7, .event_index = 3});
        s.builder.place(second, 0, 2, 2);
        // The world is made from the builder as it stands here, so second must be added and placed
        // first; later changes go to the decoded records.
        tw = std::make_unique<TestWorld>(s.builder);
        Tk1World &w = tw->w();
        Tk1DungeonThings &t = tw->d.t;
        t.projectiles[0].link = 0xFFFE;  // the fixture's free projectile, put in flight
        t.projectiles[0].event_index = 1;
        // The two lines above touch the decoded record alone. Copying it to the raw bytes keeps
        // the pair in step, which the checks in these tests compare.
        orch_write_raw_projectile_f0219_compat(&t, 0);
        // Four events of kind 5 at ticks 10, 20, 30 and 40, written straight into the array. They
        // must stand in time order, since the insertion test reasons from these positions.
        for (uint32_t i = 0; i < 4; ++i) {
            Tk1TimelineEvent &e = w.timeline.events[w.timeline.count++];
            e = Tk1TimelineEvent{5, 10 * (i + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0};
        }
        // The link runs both ways: projectile 0 stores event index 1 and event 1 has w6 = 0, while
        // second stores 3 and event 3 names it. Events 0 and 2 stay kind 5 and belong to no
        // projectile.
        w.timeline.events[1].kind = 3;
        w.timeline.events[1].w6 = 0;
        w.timeline.events[3].kind = 3;
        w.timeline.events[3].w6 = tk1_thing_index(second);
    }
    Tk1World &w() { return tw->w(); }
    Tk1DungeonThings &t() { return tw->d.t; }
};

TEST(Tk1ProjectileBookkeeping, RawProjectileCopyAndCheck) {
    Flight f;
    ASSERT_EQ(f.tw->ok(), 1);
    const int p = tk1_thing_index(f.second);
    EXPECT_EQ(orch_validate_raw_projectile_f0219_compat(&f.t(), p), 1);
    // Attack goes from 7 to 8 in the decoded record alone, so the raw bytes no longer match. The
    // write copies decoded to raw, after which the same check passes.
    f.t().projectiles[p].attack = 8;
    EXPECT_EQ(orch_validate_raw_projectile_f0219_compat(&f.t(), p), 0);
    EXPECT_EQ(orch_write_raw_projectile_f0219_compat(&f.t(), p), 1);
    EXPECT_EQ(orch_validate_raw_projectile_f0219_compat(&f.t(), p), 1);
    // The raw index is 0x0003, so 0x0103 agrees in the low byte and differs in the high one; a
    // check of the low byte alone would miss it.
    f.t().projectiles[p].event_index = 0x0103;  // both bytes of the event index count
    EXPECT_EQ(orch_validate_raw_projectile_f0219_compat(&f.t(), p), 0);

    // Nothing to compare is not a fault; a bad index or a short raw array is.
    EXPECT_EQ(orch_validate_raw_projectile_f0219_compat(&f.t(), 50), 1);
    EXPECT_EQ(orch_write_raw_projectile_f0219_compat(&f.t(), 50), 1);
    EXPECT_EQ(orch_validate_raw_projectile_f0219_compat(&f.t(), -1), 0);
    EXPECT_EQ(orch_validate_raw_projectile_f0219_compat(nullptr, 0), 0);
    // Index 0 would still fit in the shortened raw array, yet the write is refused: the raw count
    // has to cover the decoded count, not merely the record asked for.
    f.t().thing_counts[TK1_THING_PROJECTILE] = f.t().projectile_count - 1;
    EXPECT_EQ(orch_write_raw_projectile_f0219_compat(&f.t(), 0), 0);
}

TEST(Tk1ProjectileBookkeeping, ImpactOwnerMustBeNamedByItsMoveEvent) {
    Flight f;
    ASSERT_EQ(f.tw->ok(), 1);
    const int p = tk1_thing_index(f.second);
    EXPECT_EQ(F0890g_ORCH_ValidateF0218ImpactOwner_Compat(&f.w(), p), 1);
    EXPECT_EQ(F0890g_ORCH_ValidateF0218ImpactOwner_Compat(&f.w(), 0), 1);
    f.w().timeline.events[3].w6 = 0;  // the move event names another projectile
    EXPECT_EQ(F0890g_ORCH_ValidateF0218ImpactOwner_Compat(&f.w(), p), 0);
    f.w().timeline.events[3].kind = 4;  // not a move event: no claim to check
    EXPECT_EQ(F0890g_ORCH_ValidateF0218ImpactOwner_Compat(&f.w(), p), 1);
    // The decoded energy becomes 1 against 40 in the raw bytes. The event makes no claim by now,
    // so this refusal comes from the raw comparison.
    f.t().projectiles[p].kinetic_energy = 1;
    EXPECT_EQ(F0890g_ORCH_ValidateF0218ImpactOwner_Compat(&f.w(), p), 0);
    // An owner has to exist: the index after second is refused, although the raw check in the
    // previous test accepts index 50 as nothing to compare.
    EXPECT_EQ(F0890g_ORCH_ValidateF0218ImpactOwner_Compat(&f.w(), p + 1), 0);
}

TEST(Tk1ProjectileBookkeeping, AStaleProjectileBlocksInsertingAMoveEventBeforeItsOwn) {
    Flight f;
    ASSERT_EQ(f.tw->ok(), 1);
    const int p = tk1_thing_index(f.second);
    f.t().projectiles[p].attack = 9;  // decoded and raw records now differ
    Tk1TimelineEvent move{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // A new event goes after those of the same tick. Tick 15 would push events 1 to 3 up by one
    // and tick 30 would push event 3, so the stale projectile's stored index would have to change.
    // Tick 40 lands at position 4 and pushes nothing, so the stale record does no harm there.
    const struct {
        uint32_t time;
        int admitted;
    } cases[] = {
        {15, 0},  // inserted at 1: the stale projectile's event 3 would move
        {30, 0},  // inserted at 3, after the event of time 30
        {40, 1},  // inserted after every event
    };
    for (const auto &c : cases) {
        move.fire_tick = c.time;
        EXPECT_EQ(orch_projectile_move_schedule_admissible_f0219_compat(&f.w(), 0, &move),
                  c.admitted)
            << c.time;
    }
    move.fire_tick = 40;
    EXPECT_EQ(F0890h_ORCH_AdmitF0219Reschedule_Compat(&f.w(), p, &move), 0);  // its own is stale
    // At tick 40 the event for projectile 0 was admitted; naming projectile 1 in w6 or changing
    // the kind from 3 to 4 is each enough to refuse it. w6 goes back to 0 in between, so the
    // second refusal is due to the kind.
    move.w6 = 1;
    EXPECT_EQ(orch_projectile_move_schedule_admissible_f0219_compat(&f.w(), 0, &move), 0);
    move.w6 = 0;
    move.kind = 4;
    EXPECT_EQ(orch_projectile_move_schedule_admissible_f0219_compat(&f.w(), 0, &move), 0);
}

TEST(Tk1ProjectileBookkeeping, MovementHistory) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const int group = tk1_thing_index(tw.s.group0);
    // The history is found through the AI entry whose group index word matches, and then the group
    // state record at the same position. Entry 0 gets -1 so that the match is entry 1; a lookup
    // that simply took record 0 would fail.
    w.creature_ai[0].words[TK1_AI_WORD_GROUP_INDEX] = -1;
    w.creature_ai[1].words[TK1_AI_WORD_GROUP_INDEX] = group;
    w.creature_ai_count = 2;
    Tk1GroupStateRecord &entry = w.group_state.records[1];

    // Not in use: nothing is created.
    Tk1GroupStateRecord before = entry;
    EXPECT_EQ(F0209_TK1_GROUP_CommitMoveHistory_Compat(&w, group, 3, 2), 0);
    EXPECT_EQ(std::memcmp(&entry, &before, sizeof entry), 0);

    entry.in_use = 1;
    entry.group_index = group;
    // The history keeps just the low byte of the tick: 0x1234 reads back as 0x34.
    w.tick = 0x1234;
    ASSERT_EQ(F0209_TK1_GROUP_CommitMoveHistory_Compat(&w, group, 3, 2), 1);
    Tk1V1ActiveGroupView view{};
    ASSERT_EQ(F0209_TK1_GROUP_ReadHistory_Compat(&w, group, &view), 1);
    EXPECT_EQ(view.prior_x, 3);
    EXPECT_EQ(view.prior_y, 2);
    EXPECT_EQ(view.last_move_tick, 0x34);

    // 256 is one past the range of a byte, and the coordinate is refused rather than wrapped to 0.
    EXPECT_EQ(F0209_TK1_GROUP_CommitMoveHistory_Compat(&w, group, 256, 2), 0);
    entry.group_index = group + 1;  // the entry names another group
    EXPECT_EQ(F0209_TK1_GROUP_ReadHistory_Compat(&w, group, &view), 0);
    EXPECT_EQ(F0209_TK1_GROUP_CommitMoveHistory_Compat(&w, group, 1, 1), 0);
    entry.group_index = group;
    // The AI words still name the group, but entries from creature_ai_count onward do not count,
    // so the history is no longer found.
    w.creature_ai_count = 0;
    EXPECT_EQ(F0209_TK1_GROUP_ReadHistory_Compat(&w, group, &view), 0);
}

// A request for square (2,2) of map 0. The tick must be the world's current one, or the creation
// is refused. 255 is not one of the cells 0 to 3: the cell the tests expect comes from the
// separate argument of the create call.
Tk1ExplosionRequest explosion_request(int32_t type, uint32_t tick) {
    Tk1ExplosionRequest r{};
    r.type = type;
    r.power = 80;
    r.map = 0;
    r.x = 2;
    r.y = 2;
    r.cell = 255;
    r.start_tick = tick;
    r.source_a = -1;
    r.source_b = -1;
    r.extra = -1;
    return r;
}

// Everything a source explosion may touch, as bytes.
std::vector<uint8_t> pool_and_lists(TestWorld &tw) {
    std::vector<uint8_t> bytes;
    auto add = [&bytes](const void *p, size_t n) {
        const uint8_t *b = static_cast<const uint8_t *>(p);
        bytes.insert(bytes.end(), b, b + n);
    };
    const Tk1DungeonThings &t = tw.d.t;
    add(t.explosions, sizeof *t.explosions * (size_t)t.explosion_count);
    // The raw explosion records, 4 bytes each, stand beside the decoded ones, so undoing one copy
    // and not the other would show.
    add(t.raw[TK1_THING_EXPLOSION], 4 * (size_t)t.thing_counts[TK1_THING_EXPLOSION]);
    add(t.first_things, sizeof *t.first_things * (size_t)t.first_thing_count);
    const Tk1MapSquares &sq = tw.d.h.map_squares[0];
    add(sq.bytes, (size_t)sq.size);
    add(&tw.w().explosions, sizeof tw.w().explosions);
    add(&tw.w().timeline, sizeof tw.w().timeline);
    return bytes;
}

TEST(Tk1ProjectileBookkeeping, SourceExplosionIsPublishedListedAndScheduled) {
    const struct {
        int32_t type;
        uint32_t ahead;
    } cases[] = {{100, 5}, {0, 1}, {40, 1}};
    for (const auto &c : cases) {
        TestWorld tw;
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        w.tick = 500;
        const Tk1ExplosionRequest r = explosion_request(c.type, 500);
        ASSERT_EQ(F0887_ORCH_CreateSourceExplosion_Compat(&w, &r, 3), 1) << c.type;
        ASSERT_EQ(w.timeline.count, 1u);
        const Tk1TimelineEvent &e = w.timeline.events[0];
        // With the world at tick 500, type 100 must fire at 505 and types 0 and 40 at 501.
        EXPECT_EQ(e.fire_tick, 500 + c.ahead) << c.type;
        // The 3 given to the create call has to turn up here, in the explosion's cell and in the
        // cell bits of the thing that heads the square's list.
        EXPECT_EQ(e.w5, 3);
        ASSERT_EQ(w.explosions.count, 1);
        const Tk1Explosion &x = w.explosions.slots[0];
        EXPECT_EQ(x.cell, 3);
        // The request left its sources at -1, so the creation sets this value itself. The event
        // repeats it in w9, which ties the event to its explosion.
        EXPECT_NE(x.alt_source_a, 0);
        EXPECT_EQ(e.w9, x.alt_source_a);
        EXPECT_EQ(e.w10, 0);
        const uint16_t first = F0511_DUNGEON_GetSquareFirstThing_Compat(&tw.d.h, &tw.d.t, 0, 2, 2);
        EXPECT_EQ(tk1_thing_type(first), TK1_THING_EXPLOSION);
        EXPECT_EQ(tk1_thing_cell(first), 3);
    }
}

TEST(Tk1ProjectileBookkeeping, AFailedSourceExplosionChangesNothing) {
    struct Case {
        const char *what;
        // Each row spoils one part of a setup that would otherwise succeed. The lambdas capture
        // nothing, so they convert to plain function pointers.
        void (*spoil)(Tk1World &, Tk1ExplosionRequest &, int32_t &cell);
    } cases[] = {
        {"created at another tick", [](Tk1World &, Tk1ExplosionRequest &r, int32_t &) { r.start_tick = 499; }},
        {"no such cell", [](Tk1World &, Tk1ExplosionRequest &, int32_t &cell) { cell = 4; }},
        {"full timeline",
         [](Tk1World &w, Tk1ExplosionRequest &, int32_t &) {
             // Ticks rise from 900, so the full timeline is still in time order and the lack of
             // room is what stops the call.
             for (uint32_t i = 0; i < kTk1TimelineCapacity; ++i)
                 w.timeline.events[i] = Tk1TimelineEvent{5, 900 + i, 0, 0, 0, 0, 0, 0, 0, 0, 0};
             w.timeline.count = kTk1TimelineCapacity;
         }},
        {"full explosion list",
         [](Tk1World &w, Tk1ExplosionRequest &, int32_t &) {
             for (int32_t i = 0; i < kTk1ExplosionCapacity; ++i) {
                 // The slots are marked live as well as counted, so there is no room whether the
                 // creation goes by the count or looks for a free slot.
                 w.explosions.slots[i].slot = i;
                 w.explosions.slots[i].live = 1;
             }
             w.explosions.count = kTk1ExplosionCapacity;
         }},
    };
    for (const Case &c : cases) {
        TestWorld tw;
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        w.tick = 500;
        Tk1ExplosionRequest r = explosion_request(0, 500);
        int32_t cell = 1;
        c.spoil(w, r, cell);
        // Taken after the spoiling, which may itself write to the timeline or the explosion list;
        // an earlier snapshot would differ even if the call changed nothing.
        const std::vector<uint8_t> before = pool_and_lists(tw);
        EXPECT_EQ(F0887_ORCH_CreateSourceExplosion_Compat(&w, &r, cell), 0) << c.what;
        EXPECT_TRUE(pool_and_lists(tw) == before) << c.what;
    }
}

}  // namespace

namespace {

Tk1Projectile thrown_object(int32_t attack) {
    Tk1Projectile p{};
    p.slot = 0;
    p.subtype = 0;  // a thrown object, not a spell
    p.attack = attack;
    p.kinetic_energy = attack;
    p.associated_thing = 0xFFFF;
    return p;
}

Tk1ThingGroup two_creatures(int type) {
    Tk1ThingGroup g{};
    g.link = TK1_THING_END_OF_LIST;
    g.possessions = TK1_THING_END_OF_LIST;
    g.creature_type = static_cast<uint8_t>(type);
    // Two bits per creature, creature 0 lowest: 0xE4 is 11 10 01 00 in binary, read from the right
    // as cells 0, 1, 2 and 3.
    g.cells = 0xE4;  // creature 0 in cell 0, creature 1 in cell 1
    g.health[0] = 50;
    g.health[1] = 20;
    // The field holds the number of creatures minus one, so 1 means two and 0 a lone creature.
    g.count_field = 1;
    return g;
}

}  // namespace

TEST(Tk1ProjectileBookkeeping, CreaturePrecheckAppliesThePlanToTheGroup) {
    const int type = 9;
    const Tk1CreatureProfile *profile = CREATURE_GetProfile_Compat(type);
    ASSERT_NE(profile, nullptr);
    ASSERT_EQ(profile->attributes & 0x2000, 0);
    // The fallback of 64 keeps the divisions below from dividing by zero.
    const int32_t defence = profile->defence > 0 ? profile->defence : 64;
    const int32_t attack = defence / 2;  // 32 damage against 50 health
    const Tk1Projectile p = thrown_object(attack);

    Tk1ThingGroup g = two_creatures(type);
    Tk1V1CreatureDamagePlan plan{};
    // Integer arithmetic: a defence of 50 gives attack 25 and 25 * 64 / 50 = 32, while an odd 51
    // gives 25 * 64 / 51 = 31.
    const int32_t dealt = attack * 64 / defence;
    ASSERT_EQ(orch_apply_projectile_creature_precheck_with_plan_compat(nullptr, &g, 0, &p, &plan),
              dealt);
    EXPECT_EQ(g.health[0], 50 - dealt);
    EXPECT_EQ(g.count_field, 1);
    EXPECT_EQ(plan.damage, dealt);

    // A blow that kills creature 1 closes the group up behind creature 0.
    g = two_creatures(type);
    // Creature 1 has 20 health, less than the blow, so it dies and the count field drops from 1 to
    // 0. This entry takes neither a world nor a plan.
    ASSERT_EQ(F0890a_ORCH_ApplyProjectileCreatureImpact_Compat(&g, 1, &p), dealt);
    EXPECT_EQ(g.count_field, 0);
    EXPECT_EQ(g.health[0], 50);
    EXPECT_EQ(g.health[1], 0);

    // A world with its own tables: half the defence, twice the damage.
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    // The flag puts the world's own table in place of the built-in one. The row starts as a copy,
    // so word 6, the defence, is the one difference.
    w.own_creature_profiles = 1;
    std::memcpy(w.edition_creature_profiles[type], profile, sizeof *profile);
    w.edition_creature_profiles[type][6] = static_cast<uint32_t>(defence / 2);
    g = two_creatures(type);
    // With a defence of 50 this is 25 * 64 / 25 = 64, more than the 50 health of creature 0: the
    // call returns the full blow, not the health lost. The plan pointer may be null.
    EXPECT_EQ(orch_apply_projectile_creature_precheck_with_plan_compat(&w, &g, 0, &p, nullptr),
              attack * 64 / (defence / 2));
}

TEST(Tk1ProjectileBookkeeping, CreaturePrecheckLeavesArchenemiesAndNoEffectAlone) {
    int archenemy = -1;
    for (int t = 0; t < 27 && archenemy < 0; ++t)
        if (CREATURE_GetProfile_Compat(t)->attributes & 0x2000) archenemy = t;
    ASSERT_GE(archenemy, 0);
    const Tk1Projectile p = thrown_object(200);
    struct Case {
        const char *what;
        int type;
        // Creature 4 is outside the four a group can hold, while creature 2 is inside the arrays
        // but past the last one present, as count field 1 means creatures 0 and 1.
        int32_t creature;
        const Tk1Projectile *impact;
    } cases[] = {
        {"archenemy", archenemy, 0, &p},
        {"creature 4", 9, 4, &p},
        {"creature beyond the last", 9, 2, &p},
        {"no impact", 9, 0, nullptr},
    };
    for (const Case &c : cases) {
        Tk1ThingGroup g = two_creatures(c.type);
        const Tk1ThingGroup before = g;
        Tk1V1CreatureDamagePlan plan{};
        // The leftover 7 shows whether the plan is written on refusal: ok must come back 0, so
        // that a caller cannot act on an old plan.
        plan.ok = 7;
        EXPECT_EQ(orch_apply_projectile_creature_precheck_with_plan_compat(nullptr, &g, c.creature,
                                                                           c.impact, &plan),
                  0)
            << c.what;
        EXPECT_EQ(std::memcmp(&g, &before, sizeof g), 0) << c.what;
        EXPECT_EQ(plan.ok, 0) << c.what;
    }
    EXPECT_EQ(F0890a_ORCH_ApplyProjectileCreatureImpact_Compat(nullptr, 0, &p), 0);
}

TEST(Tk1ProjectileBookkeeping, AFireballSourceExplosionBurstsOnThePartyAtOnce) {
    // The fixture keeps one free explosion record: one world per case.
    struct Case {
        int32_t type;
        bool burst;
    } cases[] = {{kTk1ExplFireball, true}, {kTk1ExplLightning, true}, {kTk1ExplSmoke, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.type);
        TestWorld tw;
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        w.tick = 500;
        Tk1Champion &c = w.party.champions[0];
        F0600_CHAMPION_InitEmpty_Compat(&c);
        c.present = 1;
        c.health[0] = c.health[1] = 200;
        w.party.champion_count = 1;
        w.party.leader = 0;
        // The party has to stand on the square of the explosion request for the burst to strike
        // it.
        w.party.x = 2;
        w.party.y = 2;
        const uint32_t random_before = w.random_state;
        const Tk1ExplosionRequest r = explosion_request(k.type, 500);
        ASSERT_EQ(F0887_ORCH_CreateSourceExplosion_Compat(&w, &r, 1), 1);
        if (k.burst) {
            // No event has been run since the creation, so the lost health comes from the create
            // call itself.
            EXPECT_LT(c.health[0], 200);
        } else {
            EXPECT_EQ(c.health[0], 200);
            EXPECT_EQ(w.random_state, random_before);
        }
        // Called directly on the explosion just made, the burst reports 1 for the two kinds that
        // strike at once and 0 for smoke.
        EXPECT_EQ(orch_apply_initial_explosion_burst_compat(&w, &w.explosions.slots[0]),
                  k.burst ? 1 : 0);
    }
    EXPECT_EQ(orch_apply_initial_explosion_burst_compat(nullptr, nullptr), 0);
}
