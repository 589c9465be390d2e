#include "tk1_projectile_events.h"

#include <algorithm>

#include "gk_bytes.h"
#include "tk1_combat_snapshots.h"
#include "tk1_dungeon_header.h"
#include "tk1_dungeon_things.h"
#include "tk1_impact_plans.h"
#include "tk1_projectile_bookkeeping.h"
#include "tk1_random.h"
#include "tk1_sensor_eval.h"
#include "tk1_thing_chains.h"
#include "tk1_timeline.h"
#include "tk1_world.h"

namespace {

constexpr int32_t kFlightEventKind = 3;
constexpr uint16_t kNoEvent = 0xFFFF;

bool flight_event_of(const Tk1TimelineEvent &e, int32_t slot) {
    return e.kind == kFlightEventKind && e.w6 == slot;
}

// Whether the stored projectile records cover the decoded ones.
bool raw_covers(const Tk1DungeonThings *t) {
    return t->raw[TK1_THING_PROJECTILE] &&
           t->thing_counts[TK1_THING_PROJECTILE] >= t->projectile_count;
}

}  // namespace

int orch_delete_projectile_event_f0214_compat(Tk1World *world, int32_t slot) {
    if (!world) return 0;
    Tk1Timeline &tl = world->timeline;
    if (tl.count > kTk1TimelineCapacity) return 0;
    Tk1DungeonThings *t = world->dungeon_things;
    const bool have_record = t && t->projectiles && slot >= 0 && slot < t->projectile_count;

    int64_t position = -1;
    if (have_record) {
        const uint16_t stored = t->projectiles[slot].event_index;
        if (stored < tl.count && flight_event_of(tl.events[stored], slot)) position = stored;
    }
    // A stale stored position: the event is found by search.
    for (uint32_t i = 0; position < 0 && i < tl.count; ++i)
        if (flight_event_of(tl.events[i], slot)) position = i;
    if (position < 0) return 1;
    tk1_timeline_remove_at(&tl, static_cast<uint32_t>(position), nullptr);

    if (!tk1_world_things_loaded(world) || !t->projectiles) return 1;
    int ok = 1;
    for (int32_t i = 0; i < t->projectile_count; ++i) {
        uint16_t &index = t->projectiles[i].event_index;
        if (index == kNoEvent || index <= position) continue;
        --index;
        if (i >= t->thing_counts[TK1_THING_PROJECTILE] || !t->raw[TK1_THING_PROJECTILE])
            ok = 0;
        else
            orch_write_raw_projectile_f0219_compat(t, i);
    }
    return ok;
}

int orch_retire_dispatched_projectile_event_owner_compat(Tk1World *world, int32_t slot) {
    if (!world || slot < 0) return 0;
    Tk1DungeonThings *t = world->dungeon_things;
    if (!t || !t->projectiles) return 1;
    if (slot >= t->projectile_count || !raw_covers(t)) return 0;
    t->projectiles[slot].event_index = kNoEvent;
    orch_write_raw_projectile_f0219_compat(t, slot);
    return 1;
}

int orch_schedule_projectile_door_impact_followup_compat(Tk1World *world,
                                                         const Tk1ProjectileStepOutcome *step) {
    if (!world || !step) return 0;
    if (!step->has_door_damage_event && !step->has_door_event) return 1;
    Tk1TimelineEvent e = step->event;
    if (e.kind == 0 || e.kind == -1) return 1;
    if (step->has_door_event) {
        int32_t priority = 0;
        if (!TK1_V1_F0268_EventPriority_Compat(
                e.w7, world->dungeon_header && world->dungeon_header->event_priority ? 1 : 0,
                &priority))
            return 0;
        e.w10 = priority;
    }
    return F0721_TIMELINE_Schedule_Compat(&world->timeline, &e);
}

void orch_apply_projectile_champion_action_compat(Tk1World *world, const Tk1DamageAction *impact,
                                                  const Tk1Projectile *projectile,
                                                  Tk1TickResult *result) {
    if (!world || !impact || !projectile) return;
    Tk1V1ChampionActionPlan plan{};
    if (!tk1_v1_projectile_champion_action_plan_pc34(projectile, impact, 1, &plan) || !plan.valid ||
        plan.damage <= 0)
        return;

    // The champion standing in the hit cell: the first living one there, in
    // party order.
    const int32_t cell = tk1_world_things_loaded(world) && raw_covers(world->dungeon_things)
                             ? projectile->cell & 3
                             : plan.champion_cell & 3;
    plan.cell = cell;
    int champion = -1;
    const int count = std::clamp(world->party.champion_count, 0, 4);
    for (int i = 0; i < count && champion < 0; ++i) {
        const Tk1Champion &c = world->party.champions[i];
        if (c.present && c.health[0] > 0 && (c.cell & 3) == cell) champion = i;
    }
    if (champion < 0) return;
    Tk1Champion &c = world->party.champions[champion];

    Tk1DefenderSnapshot defender{};
    if (!orch_build_defender_champion_snapshot_compat(world, champion, plan.attack_type, &defender))
        return;
    Tk1V1ChampionDamageResult damage{};
    if (!tk1_v1_projectile_champion_damage_apply_pc34(&plan, &defender, &world->random_state, &c,
                                                      &damage) ||
        !damage.applied || damage.damage <= 0)
        return;
    if (damage.died) {
        emit(result, TK1_EMIT_CHAMPION_DIED, static_cast<uint32_t>(champion), 0, 0, 0);
        return;
    }
    if (projectile->poison_attack <= 0) return;
    const int32_t coin = F0732_COMBAT_RngRandom_Compat(&world->random_state, 2);
    Tk1V1ChampionPoisonResult poison{};
    if (!tk1_v1_projectile_champion_poison_apply_pc34(&plan, projectile, damage.damage, coin,
                                                      world->tick, world->party.map,
                                                      world->party.x, world->party.y, champion, &c,
                                                      &poison))
        return;
    if (poison.schedule && F0721_TIMELINE_Schedule_Compat(&world->timeline, &poison.event)) {
        uint8_t &events = world->lifecycle.slots[champion].poison_count;
        events = static_cast<uint8_t>(
            tk1_v1_projectile_champion_poison_event_count_after_pc34(&poison, events));
    }
    if (poison.died) emit(result, TK1_EMIT_CHAMPION_DIED, static_cast<uint32_t>(champion), 0, 0, 0);
}

int32_t orch_find_projectile_collision_peer_compat(const Tk1World *world,
                                                   const Tk1Projectile *projectile, int32_t slot,
                                                   const Tk1ProjectileStepOutcome *step) {
    if (!world || !projectile) return -1;
    if (tk1_world_things_loaded(world) && raw_covers(world->dungeon_things)) return -1;
    const Tk1ProjectileList &list = world->projectiles;
    auto live_other = [&](int32_t i) {
        const Tk1Projectile &p = list.slots[i];
        return i != slot && p.live && p.slot >= 0;
    };
    for (int32_t i = 0; i < kTk1ProjectileCapacity; ++i) {
        const Tk1Projectile &p = list.slots[i];
        if (live_other(i) && p.map == projectile->map && p.x == projectile->x &&
            p.y == projectile->y && (p.cell & 3) == (projectile->cell & 3))
            return i;
    }
    if (!step) return -1;
    const int32_t cell = projectile->cell & 3;
    const int32_t facing = ((cell ^ projectile->direction) & 1) == 0 ? (cell + 3) & 3 : (cell + 1) & 3;
    for (int32_t i = 0; i < kTk1ProjectileCapacity; ++i) {
        const Tk1Projectile &p = list.slots[i];
        if (live_other(i) && p.map == step->map && p.x == step->x && p.y == step->y &&
            (p.cell & 3) == facing)
            return i;
    }
    return -1;
}

int32_t orch_projectile_associated_weapon_type_compat(const Tk1World *world,
                                                      const Tk1Projectile *projectile) {
    if (!world || !projectile || !world->dungeon_things) return -1;
    const Tk1DungeonThings *t = world->dungeon_things;
    const int32_t thing = projectile->associated_thing;
    if (thing < 0 || thing > 0xFFFD) return -1;
    const uint16_t id = static_cast<uint16_t>(thing);
    if (tk1_thing_type(id) != TK1_THING_WEAPON || !t->weapons) return -1;
    const int index = tk1_thing_index(id);
    return index < t->weapon_count ? t->weapons[index].type : -1;
}

namespace {

constexpr int32_t kFireballSubtype = 128, kPoisonCloudSubtype = 135;
constexpr int32_t kFireballExplosion = 0, kPoisonCloudExplosion = 7;
constexpr int32_t kFireballPotion = 19, kPoisonPotion = 3;
constexpr int32_t kThrownPotionFlag = 1;

bool potion_agrees(const Tk1DungeonThings *t, int index) {
    if (!t->potions || !t->raw[TK1_THING_POTION] || index >= t->potion_count ||
        index >= t->thing_counts[TK1_THING_POTION])
        return false;
    const uint8_t *raw = t->raw[TK1_THING_POTION] +
                         (size_t)index * (size_t)tk1_thing_record_size(TK1_THING_POTION);
    const Tk1ThingPotion &p = t->potions[index];
    const uint16_t w1 = gk_le16(raw + 2);
    return gk_le16(raw) == p.link && (w1 & 0xFF) == p.power && ((w1 >> 8) & 127) == p.type &&
           ((w1 >> 15) & 1) == p.bit15;
}

// The cell a thrown potion's explosion is made at, or -1 when the potion
// does not fit the explosion the step asks for.
int32_t thrown_potion_cell(const Tk1World *world, const Tk1Projectile &projectile, int32_t slot,
                           const Tk1ProjectileStepOutcome &step, const Tk1ExplosionRequest &request) {
    const Tk1DungeonThings *t = world->dungeon_things;
    if (step.explosion.projectile_slot != slot || !t->projectiles || slot < 0 ||
        slot >= t->projectile_count || !raw_covers(t) ||
        orch_validate_raw_projectile_f0219_compat(t, slot) != 1)
        return -1;
    const int32_t associated = projectile.associated_thing;
    if (associated < 0 || associated > 0xFFFD) return -1;
    const uint16_t potion = static_cast<uint16_t>(associated);
    if (tk1_thing_type(potion) != TK1_THING_POTION ||
        (t->projectiles[slot].object & 0x3FFF) != (potion & 0x3FFF))
        return -1;
    const int index = tk1_thing_index(potion);
    if (!potion_agrees(t, index)) return -1;
    const Tk1ThingPotion &p = t->potions[index];
    if (p.power != projectile.explosion_power || p.power != request.power) return -1;
    if (p.type == kFireballPotion && projectile.subtype == kFireballSubtype &&
        request.type == kFireballExplosion && !request.centred && request.cell >= 0 &&
        request.cell < 4)
        return request.cell;
    if (p.type == kPoisonPotion && projectile.subtype == kPoisonCloudSubtype &&
        request.type == kPoisonCloudExplosion && request.centred && request.cell == 255)
        return 0;
    return -1;
}

}  // namespace

int orch_materialize_projectile_tick_explosion_compat(Tk1World *world,
                                                      const Tk1Projectile *projectile,
                                                      int32_t slot,
                                                      const Tk1ProjectileStepOutcome *step) {
    if (!world || !projectile || !step) return 0;
    Tk1ExplosionRequest request{};
    if (!tk1_v1_projectile_explosion_create_input_pc34(step, world->tick, &request)) return 0;
    int32_t cell = request.cell >= 0 && request.cell < 4 ? request.cell : 0;
    const bool loaded = tk1_world_things_loaded(world);
    if (loaded && (projectile->flags & kThrownPotionFlag)) {
        cell = thrown_potion_cell(world, *projectile, slot, *step, request);
        if (cell < 0) return 0;
    }
    if (loaded) return F0887_ORCH_CreateSourceExplosion_Compat(world, &request, cell);
    int32_t created = -1;
    Tk1TimelineEvent event{};
    if (!F0821_EXPLOSION_Create_Compat(&request, &world->explosions, &created, &event)) return 0;
    F0721_TIMELINE_Schedule_Compat(&world->timeline, &event);
    return 1;
}

int orch_maybe_attach_projectile_weapon_to_group_slot_compat(Tk1World *world, Tk1ThingGroup *group,
                                                             const Tk1Projectile *projectile,
                                                             int32_t outcome) {
    if (!tk1_world_things_loaded(world) || !group || !projectile) return 0;
    Tk1DungeonThings *t = world->dungeon_things;
    const int32_t weapon_type = orch_projectile_associated_weapon_type_compat(world, projectile);
    if (weapon_type < 0) return 0;
    Tk1CreatureInfo info{};
    const int32_t attributes =
        F0890d_ORCH_GetCreatureInfoForWorld_Compat(world, group->creature_type, &info)
            ? static_cast<int32_t>(info.attributes)
            : 0;
    Tk1V1GroupSlotMaterialization keep{};
    if (!tk1_v1_projectile_group_slot_materialization_plan_pc34(projectile, outcome, attributes,
                                                                weapon_type, &keep) ||
        !keep.valid || !keep.attach_to_group)
        return 0;

    constexpr int kChainWalk = 64;
    uint16_t chain[kChainWalk + 1];
    int32_t n = 0;
    uint16_t current = group->possessions;
    while (n < kChainWalk && current <= 0xFFFD) {
        chain[n++] = current;
        current = orch_next_thing_compat(t, current);
    }
    chain[n] = current;
    const uint16_t weapon = static_cast<uint16_t>(projectile->associated_thing);
    Tk1V1ChainAttachPlan attach{};
    if (!tk1_v1_projectile_group_slot_attach_receipt_f0215_pc34(weapon, group->possessions, chain,
                                                                n + 1, &attach) ||
        !attach.valid || attach.chain_too_long)
        return 0;
    if (!orch_set_next_thing_compat(t, attach.thing, TK1_THING_END_OF_LIST)) return 0;
    if (attach.as_first)
        group->possessions = attach.thing;
    else if (!orch_set_next_thing_compat(t, attach.after, attach.thing))
        return 0;
    return 1;
}
