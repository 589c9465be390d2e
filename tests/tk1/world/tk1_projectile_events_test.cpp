/*
 * Follows a projectile through the calls that end or change its flight: deleting its timeline
 * event, choosing whom it strikes, dropping or handing over what it carried, and making explosions
 * and door events. A flight is described by the dungeon's projectile record, its raw bytes, the
 * world's projectile slot and a kind 3 event, tied together by the record's index, so a test must
 * set up the copies its call reads. MovingGroupScene does this for a group about to step onto a
 * square of projectiles. Those tests check that a strike clears up the copies, and that a kill or
 * a mismatch stops the pass.
 */
#include "tk1/world/tk1_projectile_events.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/test_world.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_impact_plans.h"
#include "tk1/world/tk1_world.h"

namespace {

using gktest::StandardDungeon;
using gktest::TestWorld;

// Reads the event index from the raw record: 16 bits, low byte first, at offset 6. The test
// compares it as well as the decoded event_index, because a renumbering has to reach both.
uint16_t raw_event_index(const Tk1DungeonThings &t, int index) {
    return gk_le16(t.raw[TK1_THING_PROJECTILE] +
                   (size_t)index * (size_t)tk1_thing_record_size(TK1_THING_PROJECTILE) + 6);
}

// A move event for a projectile in flight: kind 3, with w6 naming the projectile's slot.
Tk1TimelineEvent flight(uint32_t tick, int32_t slot) {
    Tk1TimelineEvent e{};
    e.kind = 3;
    e.fire_tick = tick;
    e.w6 = slot;
    return e;
}

TEST(Tk1ProjectileEvents, DeletingAStaleEventIndexSearchesAndStillRenumbers) {
    StandardDungeon s = gktest::make_standard_dungeon();
    const int p1 = tk1_thing_index(s.builder.add_projectile({}));
    const int p2 = tk1_thing_index(s.builder.add_projectile({}));
    const int p0 = tk1_thing_index(s.free_projectile);
    TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    Tk1DungeonThings &t = *w.dungeon_things;
    // Scheduled in time order, so the positions are known: p1 at 0, p0 at 1 and p2 at 2.
    for (const Tk1TimelineEvent &e : {flight(10, p1), flight(20, p0), flight(30, p2)})
        ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&w.timeline, &e), 1);
    t.projectiles[p0].event_index = 0;  // stale: position 0 is p1's event
    t.projectiles[p1].event_index = 0;
    t.projectiles[p2].event_index = 2;

    // The stored index 0 leads to an event whose w6 names p1, so the call has to search and find
    // position 1. Trusting the index would cancel p1's flight instead. Taking out position 1 moves
    // p2's event from 2 to 1, and p2's index must follow in both the decoded record and the raw
    // bytes.
    ASSERT_EQ(orch_delete_projectile_event_f0214_compat(&w, p0), 1);
    ASSERT_EQ(w.timeline.count, 2u);
    EXPECT_EQ(w.timeline.events[0].w6, p1);
    EXPECT_EQ(w.timeline.events[1].w6, p2);
    // The position past the new count is cleared, not left as a second copy of p2's event.
    EXPECT_EQ(w.timeline.events[2].kind, 0);
    EXPECT_EQ(t.projectiles[p1].event_index, 0);
    EXPECT_EQ(t.projectiles[p2].event_index, 1);
    EXPECT_EQ(raw_event_index(t, p2), 1);

    // The stored position is used when it is right; no event at all is no
    // failure.
    ASSERT_EQ(orch_delete_projectile_event_f0214_compat(&w, p2), 1);
    ASSERT_EQ(w.timeline.count, 1u);
    EXPECT_EQ(w.timeline.events[0].w6, p1);
    // The event of p2 is already gone; deleting again reports success and must not take p1's event
    // in its place.
    EXPECT_EQ(orch_delete_projectile_event_f0214_compat(&w, p2), 1);
    EXPECT_EQ(w.timeline.count, 1u);

    ASSERT_EQ(orch_retire_dispatched_projectile_event_owner_compat(&w, p1), 1);
    // 0xFFFF stands for no event, and it has to reach the raw bytes too.
    EXPECT_EQ(t.projectiles[p1].event_index, 0xFFFF);
    EXPECT_EQ(raw_event_index(t, p1), 0xFFFF);
    EXPECT_EQ(orch_retire_dispatched_projectile_event_owner_compat(&w, -1), 0);
    EXPECT_EQ(orch_retire_dispatched_projectile_event_owner_compat(&w, 99), 0);
}

TEST(Tk1ProjectileEvents, AHitOnADeadChampionsCellGoesToTheNextLivingOneThere) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    // Cell and current health of champions 0 to 3. Three stand in the projectile's cell 1, and the
    // first of them is dead, which leaves champion 2 as the first living one there.
    const struct {
        uint8_t cell;
        uint16_t health;
    } party[] = {{1, 0}, {0, 150}, {1, 150}, {1, 150}};
    for (int i = 0; i < 4; ++i) {
        Tk1Champion &c = w.party.champions[i];
        c.present = 1;
        c.cell = party[i].cell;
        c.health[0] = party[i].health;
        c.health[1] = 200;
        // 0xFFFF marks a slot as empty; a slot of 0 would read as a thing reference.
        for (uint16_t &slot : c.slots) slot = 0xFFFF;
    }
    w.party.champion_count = 4;
    Tk1Projectile projectile{};
    projectile.cell = 1;
    projectile.associated_thing = 0xFFFF;
    Tk1DamageAction hit{};
    hit.kind = 3;
    hit.attack_type = 0;
    hit.damage = 120;
    hit.cell_or_creature_type = 0;  // the plan's own choice, overruled
    Tk1TickResult result{};
    orch_apply_projectile_champion_action_compat(&w, &hit, &projectile, &result);
    EXPECT_EQ(w.party.champions[0].health[0], 0);
    // Champion 1 stands in cell 0, the plan's choice, so full health here shows that the
    // projectile's cell decided.
    EXPECT_EQ(w.party.champions[1].health[0], 150);
    EXPECT_LT(w.party.champions[2].health[0], 150);
    EXPECT_EQ(w.party.champions[3].health[0], 150);

    // A blow of no damage does nothing.
    hit.damage = 0;
    // An unchanged random state shows that the call stops before drawing a number for the blow.
    const uint32_t state = w.random_state;
    orch_apply_projectile_champion_action_compat(&w, &hit, &projectile, &result);
    EXPECT_EQ(w.random_state, state);
}

TEST(Tk1ProjectileEvents, CollisionPeers) {
    // A default world is used here in place of a TestWorld, since with a dungeon's projectile
    // records the search returns -1, as the end of this test shows. The memory is handed back with
    // std::free, hence the custom deleter.
    std::unique_ptr<Tk1World, void (*)(Tk1World *)> world{F0880_WORLD_AllocDefault_Compat(),
                                                         [](Tk1World *w) { std::free(w); }};
    ASSERT_TRUE(world);
    ASSERT_EQ(F0881_WORLD_InitDefault_Compat(world.get(), 1), 1);
    Tk1World &w = *world;
    // The lambda leaves projectiles.count alone, yet the search finds what it puts down: the live
    // flag of a slot is what counts.
    auto put = [&](int slot, int x, int y, int cell, int direction) {
        Tk1Projectile &p = w.projectiles.slots[slot];
        p.slot = slot;
        p.live = 1;
        p.x = x;
        p.y = y;
        p.cell = cell;
        p.direction = direction;
    };
    put(3, 1, 1, 0, 1);  // flying east from cell 0
    Tk1ProjectileStepOutcome step{};
    // The step names the square flown into, (2,1), next to slot 3 on (1,1).
    step.x = 2;
    step.y = 1;
    EXPECT_EQ(orch_find_projectile_collision_peer_compat(&w, &w.projectiles.slots[3], 3, &step), -1);
    put(7, 2, 1, 1, 3);  // on the next square, in the cell it flies into
    EXPECT_EQ(orch_find_projectile_collision_peer_compat(&w, &w.projectiles.slots[3], 3, &step), 7);
    // Slot 7 still matches and has the lower number, so the answer 9 comes from the order of the
    // search, own square before next square, and not from the order of the slots.
    put(9, 1, 1, 0, 2);  // the same square and cell comes first
    EXPECT_EQ(orch_find_projectile_collision_peer_compat(&w, &w.projectiles.slots[3], 3, &step), 9);
    w.projectiles.slots[9].live = 0;
    w.projectiles.slots[7].cell = 2;  // not lined up
    EXPECT_EQ(orch_find_projectile_collision_peer_compat(&w, &w.projectiles.slots[3], 3, &step), -1);
    // For cell 0 the facing cell depends on the direction: cell 1 with direction 1, cell 3 with
    // direction 0. The step still says (2,1), so the square searched comes from the step and not
    // from the new direction.
    w.projectiles.slots[3].direction = 0;  // cell and direction of one parity: cell 3 faces it
    w.projectiles.slots[7].cell = 3;
    EXPECT_EQ(orch_find_projectile_collision_peer_compat(&w, &w.projectiles.slots[3], 3, &step), 7);

    // With the dungeon's own projectile records the search is not made.
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    // The same slots that gave 7 above give -1 here, so the difference lies in the world's dungeon
    // and not in the projectiles.
    tw.w().projectiles = w.projectiles;
    EXPECT_EQ(orch_find_projectile_collision_peer_compat(&tw.w(), &w.projectiles.slots[3], 3, &step),
              -1);
}

TEST(Tk1ProjectileEvents, DoorFollowUpAndAssociatedWeapon) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    Tk1ProjectileStepOutcome step{};
    // A step without a door event is a success with nothing to schedule, so 1 does not tell a
    // caller that an event was added.
    EXPECT_EQ(orch_schedule_projectile_door_impact_followup_compat(&w, &step), 1);
    step.has_door_event = 1;
    EXPECT_EQ(orch_schedule_projectile_door_impact_followup_compat(&w, &step), 1);  // kind 0
    EXPECT_EQ(w.timeline.count, 0u);
    step.event.kind = 9;
    step.event.fire_tick = 4;
    step.event.w7 = 2;  // toggle
    // With event priority 1 the scheduled copy must have 2 in w10, the same as the toggle in w7,
    // though the step left its own w10 at 0.
    w.dungeon_header->event_priority = 1;
    ASSERT_EQ(orch_schedule_projectile_door_impact_followup_compat(&w, &step), 1);
    ASSERT_EQ(w.timeline.count, 1u);
    EXPECT_EQ(w.timeline.events[0].w10, 2);

    Tk1Projectile p{};
    // The type comes from the weapon's record, here 8. A door and the empty reference 0xFFFF both
    // give -1; 0 could not serve as the answer for no weapon, since it is a weapon type itself.
    p.associated_thing = tw.s.carried_weapon;
    EXPECT_EQ(orch_projectile_associated_weapon_type_compat(&w, &p), 8);
    p.associated_thing = tw.s.door;
    EXPECT_EQ(orch_projectile_associated_weapon_type_compat(&w, &p), -1);
    p.associated_thing = 0xFFFF;
    EXPECT_EQ(orch_projectile_associated_weapon_type_compat(&w, &p), -1);
}

TEST(Tk1ProjectileEvents, AThrownPotionExplodesOnlyAsItsKindAllows) {
    // With flag 1 the request has to agree with the potion's record: kind 19 for an explosion of
    // type 0, the same power, and a cell instead of a centred burst. A request for 61 against the
    // stored 60 makes nothing. With flag 0 these checks do not apply, and the centred request goes
    // through.
    const struct {
        const char *name;
        int potion_kind, power;
        int32_t flags, cell, centred;
        int made;
    } cases[] = {
        {"fireball potion at a cell", 19, 60, 1, 2, 0, 1},
        {"fireball potion with a centred request", 19, 60, 1, 255, 1, 0},
        {"power differs from the potion's", 19, 61, 1, 2, 0, 0},
        {"poison potion under a fireball", 3, 60, 1, 2, 0, 0},
        {"no potion flag: made as asked", 19, 60, 0, 255, 1, 1},
    };
    for (const auto &c : cases) {
        StandardDungeon s = gktest::make_standard_dungeon();
        // The potion is added before the projectile, because the projectile's record needs its
        // reference.
        const uint16_t potion = s.builder.add_potion({.type = c.potion_kind, .power = 60});
        const uint16_t thrown = s.builder.add_projectile({.object = potion});
        TestWorld tw(s.builder);
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        const int slot = tk1_thing_index(thrown);
        // The view describes the same projectile as the dungeon record: slot is the index of that
        // record, and both name the potion.
        Tk1Projectile view{};
        view.slot = slot;
        view.subtype = 128;
        view.flags = c.flags;
        view.explosion_power = 60;
        view.associated_thing = potion;
        Tk1ProjectileStepOutcome step{};
        step.has_explosion = 1;
        step.explosion.type = 0;
        step.explosion.map = 0;
        step.explosion.x = StandardDungeon::kStartX;
        step.explosion.y = StandardDungeon::kStartY;
        step.explosion.cell = c.cell;
        step.explosion.centred = c.centred;
        step.explosion.power = c.power;
        step.explosion.projectile_slot = slot;
        EXPECT_EQ(orch_materialize_projectile_tick_explosion_compat(&w, &view, slot, &step), c.made)
            << c.name;
        // The returned value alone is not enough: a refusal must leave neither a live explosion
        // nor an event behind, and a success exactly one of each.
        int live = 0;
        for (const Tk1Explosion &e : w.explosions.slots) live += e.live ? 1 : 0;
        EXPECT_EQ(live, c.made) << c.name;
        EXPECT_EQ(w.timeline.count, (uint32_t)c.made) << c.name;
    }
}

TEST(Tk1ProjectileEvents, AKeptWeaponFollowsTheGroupsLastPossession) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    Tk1DungeonThings &t = *w.dungeon_things;
    // This group already owns carried_weapon, so the new weapon has a list to join.
    Tk1ThingGroup &group = t.groups[tk1_thing_index(tw.s.group1)];
    const uint16_t weapon = tw.s.free_weapons[0];
    Tk1Projectile p{};
    p.associated_thing = weapon;
    // A creature type and weapon kind the rule lets the creature keep.
    int kept = -1;
    // The pair is looked for with the planning rule itself, so the test names no creature or
    // weapon of its own. Setting kept ends both loops. The 3 given to the plan is the same value
    // the attach call gets below.
    for (int type = 0; type < 27 && kept < 0; ++type) {
        Tk1CreatureInfo info{};
        if (!F0890d_ORCH_GetCreatureInfoForWorld_Compat(&w, type, &info)) continue;
        for (int kind = 0; kind < 46 && kept < 0; ++kind) {
            Tk1V1GroupSlotMaterialization m{};
            if (tk1_v1_projectile_group_slot_materialization_plan_pc34(
                    &p, 3, (int32_t)info.attributes, kind, &m) &&
                m.attach_to_group) {
                kept = kind;
                group.creature_type = (uint8_t)type;
            }
        }
    }
    ASSERT_GE(kept, 0);
    // The search passed the weapon kind as an argument. The attach call has no such argument, so
    // the weapon's record must hold the kind that was found.
    t.weapons[tk1_thing_index(weapon)].type = (uint8_t)kept;
    ASSERT_EQ(orch_maybe_attach_projectile_weapon_to_group_slot_compat(&w, &group, &p, 3), 1);
    // The weapon joins at the tail: carried_weapon stays first and links to it, and it ends the
    // list. An old link left in it would pull other things into the group's possessions.
    EXPECT_EQ(group.possessions, tw.s.carried_weapon);
    EXPECT_EQ(t.weapons[tk1_thing_index(tw.s.carried_weapon)].link, weapon);
    EXPECT_EQ(t.weapons[tk1_thing_index(weapon)].link, TK1_THING_END_OF_LIST);

    p.associated_thing = tw.s.door;  // not a weapon
    EXPECT_EQ(orch_maybe_attach_projectile_weapon_to_group_slot_compat(&w, &group, &p, 3), 0);
}

// A material creature type of quarter-square creatures that projectiles
// harm, so each cell holds its own creature.
int quarter_square_type(const Tk1World &w) {
    for (int type = 0; type < 27; ++type) {
        Tk1CreatureInfo info{};
        // The low two attribute bits are 0 for a quarter-square creature; 0x40 rules out creatures
        // that are not material, and 0x2000 the archenemies that projectiles leave alone.
        if (F0890d_ORCH_GetCreatureInfoForWorld_Compat(&w, type, &info) &&
            (info.attributes & 3) == 0 && !(info.attributes & 0x40) && !(info.attributes & 0x2000) &&
            info.defence > 0 && info.defence < 200)
            return type;
    }
    // Callers must check for -1 before they store the type: cast to uint8_t it would become 255.
    return -1;
}

// The top two bits of a reference hold the cell, so both sides are masked with 0x3FFF and the
// thing is found in whichever cell it lies. The end mark 0xFFFE and the free mark 0xFFFF both stop
// the walk, and the limit of 64 stops it on a list that loops.
bool on_square(const Tk1World &w, int map, int x, int y, uint16_t thing) {
    uint16_t t = F0511_DUNGEON_GetSquareFirstThing_Compat(w.dungeon_header, w.dungeon_things, map, x, y);
    for (int n = 0; n < 64 && t <= 0xFFFD; ++n) {
        if ((t & 0x3FFF) == (thing & 0x3FFF)) return true;
        t = F0512_DUNGEON_GetThingNext_Compat(w.dungeon_things, t);
    }
    return false;
}

// A group on (2,2) of map 0 about to step east onto (3,2), where flying
// projectiles lie in the given cells, each in the world's list with its
// flight event.
struct MovingGroupScene {
    StandardDungeon s = gktest::make_standard_dungeon();
    std::unique_ptr<TestWorld> tw;
    uint16_t group = 0;
    std::vector<uint16_t> projectiles;

    // The order of the steps matters: things are placed in the builder, the world is made from it,
    // the slots are filled and the events scheduled, and the event indices come last, when the
    // positions in the timeline are known.
    MovingGroupScene(const gktest::GroupFields &fields, std::vector<int> cells) {
        group = s.builder.place(s.builder.add_group(fields), 0, 2, 2);
        for (int cell : cells)
            projectiles.push_back(
                s.builder.place(s.builder.add_projectile({.kinetic_energy = 100, .attack = 255}), 0,
                                3, 2, cell));
        tw = std::make_unique<TestWorld>(s.builder);
        // A constructor has no result to return, so it stops here and each test asserts
        // scene.tw->ok() before it uses the scene.
        if (!tw->ok()) return;
        Tk1World &w = tw->w();
        for (size_t i = 0; i < projectiles.size(); ++i) {
            // The world's slot has the same number as the dungeon record. Its position must agree
            // with the square where the thing was placed, or the projectile is refused when it is
            // about to strike.
            const int slot = tk1_thing_index(projectiles[i]);
            Tk1Projectile &p = w.projectiles.slots[slot];
            p.slot = slot;
            p.map = 0;
            p.x = 3;
            p.y = 2;
            p.cell = cells[i];
            p.kinetic_energy = 100;
            p.attack = 255;
            p.associated_thing = 0xFFFF;
            p.live = 1;
            ++w.projectiles.count;
            // Ticks 50, 51 and so on put the event of projectile i at position i, which is the
            // index the next two loops store.
            Tk1TimelineEvent e = flight(50 + (uint32_t)i, slot);
            EXPECT_EQ(F0721_TIMELINE_Schedule_Compat(&w.timeline, &e), 1);
        }
        for (size_t i = 0; i < projectiles.size(); ++i)
            w.dungeon_things->projectiles[tk1_thing_index(projectiles[i])].event_index = (uint16_t)i;
        for (size_t i = 0; i < projectiles.size(); ++i) {
            Tk1DungeonThings &t = *w.dungeon_things;
            uint8_t *raw = tk1_thing_stored_record(&t, TK1_THING_PROJECTILE, tk1_thing_index(projectiles[i]));
            // Bytes 6 and 7 are the event index, low byte first, and must match the decoded index
            // set just above. The high byte can be 0 because a scene holds one or two projectiles.
            raw[6] = (uint8_t)i;
            raw[7] = 0;
        }
    }
    Tk1World &w() { return tw->w(); }
    Tk1ThingGroup &g() { return w().dungeon_things->groups[tk1_thing_index(group)]; }
};

TEST(Tk1ProjectileImpacts, ImpactCellsNameTheCreatureInEachCell) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    const int type = quarter_square_type(tw.w());
    ASSERT_GE(type, 0);
    Tk1ThingGroup g{};
    g.creature_type = (uint8_t)type;
    g.count_field = 2;
    // 0x1B is 00 01 10 11 in binary, two bits per creature read from the right.
    g.cells = 0x1B;  // creature 0 in cell 3, 1 in cell 2, 2 in cell 1
    for (int i = 0; i < 3; ++i) g.health[i] = 10;
    uint8_t cells[4];
    ASSERT_EQ(orch_build_group_projectile_impact_cells_compat(&g, cells), 1);
    // An entry is the creature's number plus one, with 0 for an empty cell. Creature 2 in cell 1
    // gives 3, and cell 0 holds nobody.
    EXPECT_EQ(cells[0], 0);
    EXPECT_EQ(cells[1], 3);
    EXPECT_EQ(cells[2], 2);
    EXPECT_EQ(cells[3], 1);
    EXPECT_EQ(orch_build_group_projectile_impact_cells_compat(nullptr, cells), 0);
}

TEST(Tk1ProjectileImpacts, AGroupOfThreeSteppingOntoTwoProjectilesIsHitByBoth) {
    TestWorld probe;
    ASSERT_EQ(probe.ok(), 1);
    const int type = quarter_square_type(probe.w());
    ASSERT_GE(type, 0);
    // Creatures in cells 0, 1 and 2; stepping east, those of cells 1 and 2
    // cross into cells 0 and 3 of the square ahead.
    MovingGroupScene scene({.creature_type = type, .cells = 0x24, .health = {900, 900, 900, 0},
                            .count_field = 2, .direction = 1},
                           {0, 3});
    ASSERT_TRUE(scene.tw && scene.tw->ok());
    Tk1World &w = scene.w();
    const int32_t gi = tk1_thing_index(scene.group);
    int32_t killed = -1;
    // The group is still listed on (2,2) when this runs: the pass strikes it before it moves, with
    // the squares left and entered given as arguments.
    ASSERT_EQ(orch_apply_f0266_group_projectile_precheck_compat(&w, gi, 0, 2, 2, 3, 2, &killed), 1);
    EXPECT_EQ(killed, 0);
    // Creature 0 stands in cell 0, which does not border the square ahead, so neither projectile
    // reaches it.
    EXPECT_EQ(scene.g().health[0], 900);
    EXPECT_LT(scene.g().health[1], 900);
    EXPECT_LT(scene.g().health[2], 900);
    // Both projectiles are gone from the square, the list, the timeline and
    // their records; each hit is published.
    for (uint16_t p : scene.projectiles) {
        EXPECT_FALSE(on_square(w, 0, 3, 2, p));
        EXPECT_EQ(w.projectiles.slots[tk1_thing_index(p)].live, 0);
        EXPECT_EQ(w.dungeon_things->projectiles[tk1_thing_index(p)].link, TK1_THING_NONE);
    }
    // The flight events went; the struck group reacts where it stands.
    for (uint32_t i = 0; i < w.timeline.count; ++i) {
        // The struck group gets events of kind 19 on its old square, with its index in w6. A
        // flight event left behind would have kind 3 and fail here.
        EXPECT_EQ(w.timeline.events[i].kind, 19);
        EXPECT_EQ(w.timeline.events[i].x, 2);
        EXPECT_EQ(w.timeline.events[i].w6, gi);
    }
    EXPECT_GE(w.timeline.count, 1u);
    EXPECT_EQ(w.receipts.published, 2u);
    // Outcome 3 is recorded for a group that was struck and lives; the killing strike in a later
    // test records 5.
    EXPECT_EQ(w.receipts.slots[0].outcome, 3);

    // Off the current map nothing is checked.
    w.current_map = 1;
    EXPECT_EQ(orch_apply_f0266_group_projectile_precheck_compat(&w, gi, 0, 2, 2, 3, 2, &killed), 1);
    EXPECT_EQ(orch_apply_f0266_group_projectile_precheck_compat(&w, 999, 0, 2, 2, 3, 2, &killed), 0);
}

// The object a projectile carried does not vanish with the projectile when
// the projectile strikes a group stepping into it: unless the group keeps
// it, it lies where the projectile struck.
TEST(Tk1ProjectileImpacts, TheObjectOfAProjectileThatStrikesAMovingGroupIsNotLost) {
    TestWorld probe;
    ASSERT_EQ(probe.ok(), 1);
    const int type = quarter_square_type(probe.w());
    ASSERT_GE(type, 0);
    MovingGroupScene scene({.creature_type = type, .cells = 1, .health = {900, 0, 0, 0}, .direction = 1},
                           {0});
    ASSERT_TRUE(scene.tw && scene.tw->ok());
    Tk1World &w = scene.w();
    const uint16_t dagger = scene.s.free_weapons[0];
    // A link of TK1_THING_NONE marks a free record. Giving the dagger an end-of-list link puts it
    // in use, so the last check can tell whether the strike freed it.
    ASSERT_EQ(tk1_dungeon_set_thing_next(w.dungeon_things, dagger, TK1_THING_END_OF_LIST), 1);
    // The projectile was built without an object, so the dagger is named in the world's slot, and
    // the strike has to take it from there.
    w.projectiles.slots[tk1_thing_index(scene.projectiles[0])].associated_thing = dagger;
    const int32_t gi = tk1_thing_index(scene.group);
    int32_t killed = -1;
    ASSERT_EQ(orch_apply_f0266_group_projectile_precheck_compat(&w, gi, 0, 2, 2, 3, 2, &killed), 1);
    EXPECT_EQ(killed, 0);
    EXPECT_LT(scene.g().health[0], 900);
    EXPECT_FALSE(on_square(w, 0, 3, 2, scene.projectiles[0]));
    // Either place will do, as the creature type found decides whether the weapon is kept; being
    // in neither would mean that it was lost.
    EXPECT_TRUE(on_square(w, 0, 3, 2, dagger) || scene.g().possessions == dagger);
    EXPECT_NE(w.dungeon_things->weapons[tk1_thing_index(dagger)].link, TK1_THING_NONE);
}

TEST(Tk1ProjectileImpacts, APassThatKillsTheGroupStopsTheRest) {
    TestWorld probe;
    ASSERT_EQ(probe.ok(), 1);
    const int type = quarter_square_type(probe.w());
    ASSERT_GE(type, 0);
    // One creature in cell 1 crossing into cell 0, where two projectiles lie.
    MovingGroupScene scene({.creature_type = type, .cells = 1, .health = {1, 0, 0, 0}, .direction = 1},
                           {0, 0});
    ASSERT_TRUE(scene.tw && scene.tw->ok());
    Tk1World &w = scene.w();
    const int32_t gi = tk1_thing_index(scene.group);
    int32_t killed = 0;
    ASSERT_EQ(orch_apply_f0266_group_projectile_precheck_compat(&w, gi, 0, 2, 2, 3, 2, &killed), 1);
    EXPECT_EQ(killed, 1);
    // The group dies where it stood, on (2,2), and must be gone from that square's list.
    EXPECT_FALSE(on_square(w, 0, 2, 2, scene.group));
    // One strike uses up the group's single health point. The first projectile is spent on it,
    // while the second has nobody left to hit and must stay listed and live, with no receipt of
    // its own.
    EXPECT_FALSE(on_square(w, 0, 3, 2, scene.projectiles[0]));
    EXPECT_TRUE(on_square(w, 0, 3, 2, scene.projectiles[1]));
    EXPECT_EQ(w.projectiles.slots[tk1_thing_index(scene.projectiles[1])].live, 1);
    EXPECT_EQ(w.receipts.published, 1u);
    EXPECT_EQ(w.receipts.slots[0].outcome, 5);
}

TEST(Tk1ProjectileImpacts, AProjectileThatMayNotOwnItsImpactStopsThePass) {
    TestWorld probe;
    ASSERT_EQ(probe.ok(), 1);
    const int type = quarter_square_type(probe.w());
    ASSERT_GE(type, 0);
    MovingGroupScene scene({.creature_type = type, .cells = 1, .health = {500, 0, 0, 0}, .direction = 1},
                           {0});
    ASSERT_TRUE(scene.tw && scene.tw->ok());
    Tk1World &w = scene.w();
    // Its list entry stands elsewhere: the square's projectiles do not
    // authenticate, and nothing is struck.
    w.projectiles.slots[tk1_thing_index(scene.projectiles[0])].x = 4;
    int32_t killed = 0;
    // The same form that orch_build_group_projectile_impact_cells_compat gives: creature 0 plus
    // one in cell 0. A creature does stand in the projectile's cell, so the mismatch in position
    // is what prevents the strike.
    uint8_t cells[4] = {1, 0, 0, 0};
    EXPECT_EQ(orch_process_group_projectile_impacts_on_square_compat(&w, &scene.g(), 0, 3, 2, cells,
                                                                      &killed),
              0);
    EXPECT_EQ(scene.g().health[0], 500);
    EXPECT_TRUE(on_square(w, 0, 3, 2, scene.projectiles[0]));
    // The flight event stays as well, so the refused projectile is still in flight.
    EXPECT_EQ(w.timeline.count, 1u);
}

TEST(Tk1ProjectileImpacts, AHitOnAGroupWoundsOrKillsWithSmokeAndNotice) {
    for (const int lethal : {0, 1}) {
        SCOPED_TRACE(lethal);
        TestWorld tw;
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        const int type = quarter_square_type(w);
        ASSERT_GE(type, 0);
        const int gi = tk1_thing_index(tw.s.group0);
        Tk1ThingGroup &g = w.dungeon_things->groups[gi];
        g.creature_type = (uint8_t)type;
        // Against a blow of 60, 500 health is enough to live and 5 is not.
        g.health[0] = lethal ? 5 : 500;
        Tk1Projectile p{};
        p.associated_thing = 0xFFFF;
        Tk1DamageAction hit{};
        hit.kind = 4;
        hit.damage = 60;
        hit.map = 0;
        hit.x = StandardDungeon::kGroup0X;
        hit.y = StandardDungeon::kGroup0Y;
        hit.cell = 1;
        Tk1TickResult result{};
        // The result is 1 for a wound and for a kill alike; the death shows in the emission, the
        // smoke and the group's absence from its square.
        EXPECT_EQ(orch_apply_projectile_group_action_compat(&w, &hit, &p, &result), 1);
        int killed_notices = 0, smoke = 0;
        // The comparison adds 0 or 1. This kind belongs to an emission, not to the damage action,
        // whose kind is also 4 here.
        for (int32_t i = 0; i < result.emission_count; ++i)
            killed_notices += result.emissions[i].kind == 4;
        for (const Tk1Explosion &e : w.explosions.slots) smoke += e.live && e.type == 40;
        EXPECT_EQ(killed_notices, lethal);
        EXPECT_EQ(smoke, lethal);
        EXPECT_EQ(on_square(w, 0, hit.x, hit.y, tw.s.group0), lethal == 0);
        // The braces keep this if apart from the if and else that the macro expands to.
        if (!lethal) { EXPECT_LT(g.health[0], 500); }
    }

    // No damage, no group on the square, or another kind: nothing.
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1Projectile p{};
    p.associated_thing = 0xFFFF;
    Tk1DamageAction hit{};
    hit.kind = 4;
    hit.damage = 60;
    // No group stands on (1,1), so the hit finds no target. Kind 3, the kind used for champions
    // above, is turned away too. The result pointer may be null.
    hit.x = 1;
    hit.y = 1;
    EXPECT_EQ(orch_apply_projectile_group_action_compat(&tw.w(), &hit, &p, nullptr), 0);
    hit.kind = 3;
    EXPECT_EQ(orch_apply_projectile_group_action_compat(&tw.w(), &hit, &p, nullptr), 0);
}

TEST(Tk1ProjectileImpacts, ACreatureThatKeepsThrownWeaponsKeepsOneThatWoundsIt) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    // A material creature that keeps thrown sharp weapons.
    int type = -1;
    for (int t = 0; t < 27 && type < 0; ++t) {
        Tk1CreatureInfo info{};
        // Attribute 0x0400 marks a creature that keeps such weapons; the other two bits are
        // excluded so that the blow can wound it.
        if (F0890d_ORCH_GetCreatureInfoForWorld_Compat(&w, t, &info) && (info.attributes & 0x0400) &&
            !(info.attributes & 0x40) && !(info.attributes & 0x2000))
            type = t;
    }
    ASSERT_GE(type, 0);
    const int gi = tk1_thing_index(tw.s.group0);
    Tk1ThingGroup &g = w.dungeon_things->groups[gi];
    g.creature_type = (uint8_t)type;
    // The creature must outlive the blow of 10, since a dead group could not hold the weapon.
    g.health[0] = 900;
    const uint16_t dagger = tw.s.free_weapons[0];
    w.dungeon_things->weapons[tk1_thing_index(dagger)].type = 8;
    Tk1Projectile p{};
    p.associated_thing = dagger;
    Tk1DamageAction hit{};
    hit.kind = 4;
    hit.damage = 10;
    hit.x = StandardDungeon::kGroup0X;
    hit.y = StandardDungeon::kGroup0Y;
    hit.cell = 0;
    // 2 reports that the group kept the weapon, where a plain hit gives 1. A caller has to heed
    // the difference: dropping a kept weapon on the square as well would put one record into two
    // lists.
    EXPECT_EQ(orch_apply_projectile_group_action_compat(&w, &hit, &p, nullptr), 2);
    EXPECT_EQ(g.possessions, dagger);
    EXPECT_LT(g.health[0], 900);
}

TEST(Tk1ProjectileImpacts, TheCarriedObjectFallsAndABrokenFlaskIsFreed) {
    for (const int flask : {0, 1}) {
        SCOPED_TRACE(flask);
        StandardDungeon s = gktest::make_standard_dungeon();
        const uint16_t object = flask ? s.builder.add_potion({.type = 19, .power = 60})
                                      : s.builder.add_weapon({.type = 3});
        // The projectile is put on the square and the object is not, so finding the object there
        // later means that the call laid it down.
        const uint16_t thing = s.builder.place(s.builder.add_projectile({.object = object}), 0, 2, 2, 1);
        TestWorld tw(s.builder);
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        Tk1Projectile p{};
        p.slot = tk1_thing_index(thing);
        p.map = 0;
        p.x = 2;
        p.y = 2;
        p.cell = 1;
        // The flask is set up as broken by two marks together, this flag on the projectile and
        // has_explosion in the step; the weapon has neither.
        p.flags = flask;
        p.associated_thing = object;
        Tk1ProjectileStepOutcome step{};
        step.outcome = 1;
        step.has_explosion = flask;
        ASSERT_EQ(orch_materialize_projectile_associated_thing_compat(&w, &p, &step, 0), 1);
        // Whatever becomes of the object, the projectile leaves the square's list and its record
        // is freed.
        EXPECT_FALSE(on_square(w, 0, 2, 2, thing));
        EXPECT_EQ(F0512_DUNGEON_GetThingNext_Compat(w.dungeon_things, thing), TK1_THING_NONE);
        if (flask) {
            EXPECT_FALSE(on_square(w, 0, 2, 2, object));
            EXPECT_EQ(F0512_DUNGEON_GetThingNext_Compat(w.dungeon_things, object), TK1_THING_NONE);
        } else {
            // The weapon must now head the list. The mask drops the cell bits to compare the thing
            // itself; the cell is checked apart and has to be the projectile's cell 1.
            uint16_t t = F0511_DUNGEON_GetSquareFirstThing_Compat(w.dungeon_header, w.dungeon_things, 0, 2, 2);
            ASSERT_EQ(t & 0x3FFF, object & 0x3FFF);
            EXPECT_EQ(tk1_thing_cell(t), 1);
        }
        // A square without a list holds no projectile to take off.
        p.x = 1;
        p.y = 1;
        EXPECT_EQ(orch_materialize_projectile_associated_thing_compat(&w, &p, &step, 0), 0);
    }
}

}  // namespace

