#include "tk1_projectile_events.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "gk_bytes.h"
#include "test_world.h"
#include "tk1_dungeon_header.h"
#include "tk1_combat_snapshots.h"
#include "tk1_dungeon_things.h"
#include "tk1_impact_plans.h"
#include "tk1_world.h"

namespace {

using gktest::StandardDungeon;
using gktest::TestWorld;

uint16_t raw_event_index(const Tk1DungeonThings &t, int index) {
    return gk_le16(t.raw[TK1_THING_PROJECTILE] +
                   (size_t)index * (size_t)tk1_thing_record_size(TK1_THING_PROJECTILE) + 6);
}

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
    for (const Tk1TimelineEvent &e : {flight(10, p1), flight(20, p0), flight(30, p2)})
        ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&w.timeline, &e), 1);
    t.projectiles[p0].event_index = 0;  // stale: position 0 is p1's event
    t.projectiles[p1].event_index = 0;
    t.projectiles[p2].event_index = 2;

    ASSERT_EQ(orch_delete_projectile_event_f0214_compat(&w, p0), 1);
    ASSERT_EQ(w.timeline.count, 2u);
    EXPECT_EQ(w.timeline.events[0].w6, p1);
    EXPECT_EQ(w.timeline.events[1].w6, p2);
    EXPECT_EQ(w.timeline.events[2].kind, 0);
    EXPECT_EQ(t.projectiles[p1].event_index, 0);
    EXPECT_EQ(t.projectiles[p2].event_index, 1);
    EXPECT_EQ(raw_event_index(t, p2), 1);

    // The stored position is used when it is right; no event at all is no
    // failure.
    ASSERT_EQ(orch_delete_projectile_event_f0214_compat(&w, p2), 1);
    ASSERT_EQ(w.timeline.count, 1u);
    EXPECT_EQ(w.timeline.events[0].w6, p1);
    EXPECT_EQ(orch_delete_projectile_event_f0214_compat(&w, p2), 1);
    EXPECT_EQ(w.timeline.count, 1u);

    ASSERT_EQ(orch_retire_dispatched_projectile_event_owner_compat(&w, p1), 1);
    EXPECT_EQ(t.projectiles[p1].event_index, 0xFFFF);
    EXPECT_EQ(raw_event_index(t, p1), 0xFFFF);
    EXPECT_EQ(orch_retire_dispatched_projectile_event_owner_compat(&w, -1), 0);
    EXPECT_EQ(orch_retire_dispatched_projectile_event_owner_compat(&w, 99), 0);
}

TEST(Tk1ProjectileEvents, AHitOnADeadChampionsCellGoesToTheNextLivingOneThere) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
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
    EXPECT_EQ(w.party.champions[1].health[0], 150);
    EXPECT_LT(w.party.champions[2].health[0], 150);
    EXPECT_EQ(w.party.champions[3].health[0], 150);

    // A blow of no damage does nothing.
    hit.damage = 0;
    const uint32_t state = w.random_state;
    orch_apply_projectile_champion_action_compat(&w, &hit, &projectile, &result);
    EXPECT_EQ(w.random_state, state);
}

TEST(Tk1ProjectileEvents, CollisionPeers) {
    std::unique_ptr<Tk1World, void (*)(Tk1World *)> world{F0880_WORLD_AllocDefault_Compat(),
                                                         [](Tk1World *w) { std::free(w); }};
    ASSERT_TRUE(world);
    ASSERT_EQ(F0881_WORLD_InitDefault_Compat(world.get(), 1), 1);
    Tk1World &w = *world;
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
    step.x = 2;
    step.y = 1;
    EXPECT_EQ(orch_find_projectile_collision_peer_compat(&w, &w.projectiles.slots[3], 3, &step), -1);
    put(7, 2, 1, 1, 3);  // on the next square, in the cell it flies into
    EXPECT_EQ(orch_find_projectile_collision_peer_compat(&w, &w.projectiles.slots[3], 3, &step), 7);
    put(9, 1, 1, 0, 2);  // the same square and cell comes first
    EXPECT_EQ(orch_find_projectile_collision_peer_compat(&w, &w.projectiles.slots[3], 3, &step), 9);
    w.projectiles.slots[9].live = 0;
    w.projectiles.slots[7].cell = 2;  // not lined up
    EXPECT_EQ(orch_find_projectile_collision_peer_compat(&w, &w.projectiles.slots[3], 3, &step), -1);
    w.projectiles.slots[3].direction = 0;  // cell and direction of one parity: cell 3 faces it
    w.projectiles.slots[7].cell = 3;
    EXPECT_EQ(orch_find_projectile_collision_peer_compat(&w, &w.projectiles.slots[3], 3, &step), 7);

    // With the dungeon's own projectile records the search is not made.
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    tw.w().projectiles = w.projectiles;
    EXPECT_EQ(orch_find_projectile_collision_peer_compat(&tw.w(), &w.projectiles.slots[3], 3, &step),
              -1);
}

TEST(Tk1ProjectileEvents, DoorFollowUpAndAssociatedWeapon) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    Tk1ProjectileStepOutcome step{};
    EXPECT_EQ(orch_schedule_projectile_door_impact_followup_compat(&w, &step), 1);
    step.has_door_event = 1;
    EXPECT_EQ(orch_schedule_projectile_door_impact_followup_compat(&w, &step), 1);  // kind 0
    EXPECT_EQ(w.timeline.count, 0u);
    step.event.kind = 9;
    step.event.fire_tick = 4;
    step.event.w7 = 2;  // toggle
    w.dungeon_header->event_priority = 1;
    ASSERT_EQ(orch_schedule_projectile_door_impact_followup_compat(&w, &step), 1);
    ASSERT_EQ(w.timeline.count, 1u);
    EXPECT_EQ(w.timeline.events[0].w10, 2);

    Tk1Projectile p{};
    p.associated_thing = tw.s.carried_weapon;
    EXPECT_EQ(orch_projectile_associated_weapon_type_compat(&w, &p), 8);
    p.associated_thing = tw.s.door;
    EXPECT_EQ(orch_projectile_associated_weapon_type_compat(&w, &p), -1);
    p.associated_thing = 0xFFFF;
    EXPECT_EQ(orch_projectile_associated_weapon_type_compat(&w, &p), -1);
}

TEST(Tk1ProjectileEvents, AThrownPotionExplodesOnlyAsItsKindAllows) {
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
        const uint16_t potion = s.builder.add_potion({.type = c.potion_kind, .power = 60});
        const uint16_t thrown = s.builder.add_projectile({.object = potion});
        TestWorld tw(s.builder);
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        const int slot = tk1_thing_index(thrown);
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
    Tk1ThingGroup &group = t.groups[tk1_thing_index(tw.s.group1)];
    const uint16_t weapon = tw.s.free_weapons[0];
    Tk1Projectile p{};
    p.associated_thing = weapon;
    // A creature type and weapon kind the rule lets the creature keep.
    int kept = -1;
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
    t.weapons[tk1_thing_index(weapon)].type = (uint8_t)kept;
    ASSERT_EQ(orch_maybe_attach_projectile_weapon_to_group_slot_compat(&w, &group, &p, 3), 1);
    EXPECT_EQ(group.possessions, tw.s.carried_weapon);
    EXPECT_EQ(t.weapons[tk1_thing_index(tw.s.carried_weapon)].link, weapon);
    EXPECT_EQ(t.weapons[tk1_thing_index(weapon)].link, TK1_THING_END_OF_LIST);

    p.associated_thing = tw.s.door;  // not a weapon
    EXPECT_EQ(orch_maybe_attach_projectile_weapon_to_group_slot_compat(&w, &group, &p, 3), 0);
}

}  // namespace
