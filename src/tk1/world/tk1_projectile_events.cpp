/*
 * Carries out what a projectile's flight and impacts do to the world: its timeline event, the
 * champions, creatures and doors it hits, its explosion, and the object it carries. Rules come
 * mostly from tk1_v1 planning calls that fill in a plan, and the code here applies that plan to
 * the Tk1World. The same projectile can appear as a timeline event, a decoded dungeon record,
 * stored raw bytes and an entry in the projectile list, so a change to one is carried over to the
 * others. Creature damage must read the group's old numbers before applying a death, and the
 * group's raw record is written after its decoded fields change.
 */
#include "tk1/world/tk1_projectile_events.h"

#include <algorithm>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk1/world/tk1_attack_command.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_explosion_events.h"
#include "tk1/world/tk1_game_view_ops.h"
#include "tk1/world/tk1_group_reactions.h"
#include "tk1/rules/tk1_impact_plans.h"
#include "tk1/rules/tk1_melee_aftermath.h"
#include "tk1/rules/tk1_movement.h"
#include "tk1/world/tk1_projectile_bookkeeping.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_runtime_receipts.h"
#include "tk1/rules/tk1_sensor_eval.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_thing_moves.h"
#include "tk1/world/tk1_thing_pools.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/world/tk1_world.h"

namespace {

constexpr int32_t kFlightEventKind = 3;
constexpr uint16_t kNoEvent = 0xFFFF;

bool flight_event_of(const Tk1TimelineEvent &e, int32_t slot) {
    return e.kind == kFlightEventKind && e.w6 == slot;
}

// Whether the stored projectile records cover the decoded ones.
bool raw_covers(const Tk1DungeonThings *t) {
    // Comparing the counts keeps later writes inside the stored block. With 10 decoded projectiles
    // and 8 stored ones the answer is false, because slots 8 and 9 would have no bytes to go back
    // to.
    return t->raw[TK1_THING_PROJECTILE] &&
           t->thing_counts[TK1_THING_PROJECTILE] >= t->projectile_count;
}

}  // namespace

// Removes the flight event whose w6 equals the slot, then renumbers the events other projectiles
// point at. Having no such event counts as success, so a second call for the same slot does no
// harm. The projectile's own event_index is not cleared here, so a caller that keeps the record
// has to reset it. Returns 0 for a null world, an overfull timeline, or a renumbered index that
// could not be stored.
int orch_delete_projectile_event_f0214_compat(Tk1World *world, int32_t slot) {
    if (!world) return 0;
    Tk1Timeline &tl = world->timeline;
    if (tl.count > kTk1TimelineCapacity) return 0;
    Tk1DungeonThings *t = world->dungeon_things;
    const bool have_record = t && t->projectiles && slot >= 0 && slot < t->projectile_count;

    int64_t position = -1;
    if (have_record) {
        // The stored position is only a shortcut: it counts when it lies inside the timeline and
        // the event there really is this slot's flight event. Otherwise the loop below looks
        // through the timeline from the start and takes the first match.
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
    // Removing an event moves the later ones down one place, so indices above the removed position
    // drop by one. With position 4 removed, a projectile pointing at 7 now points at 6, while one
    // pointing at 3 stays as it is. The no-event marker is skipped, since lowering it would turn
    // it into an ordinary index.
    for (int32_t i = 0; i < t->projectile_count; ++i) {
        uint16_t &index = t->projectiles[i].event_index;
        if (index == kNoEvent || index <= position) continue;
        --index;
        // The decoded index has already been lowered at this point. A slot with no stored record
        // cannot mirror that change, so the call reports failure but still goes on to renumber the
        // remaining projectiles.
        if (i >= t->thing_counts[TK1_THING_PROJECTILE] || !t->raw[TK1_THING_PROJECTILE])
            ok = 0;
        else
            orch_write_raw_projectile_f0219_compat(t, i);
    }
    return ok;
}

// Clears the projectile's event index in both the decoded and the stored record, leaving the
// timeline alone; the delete function above is the one that removes an event. A world without
// projectile records has nothing to clear and answers 1. A slot out of range, or stored records
// that do not cover the decoded ones, answers 0 with nothing changed.
int orch_retire_dispatched_projectile_event_owner_compat(Tk1World *world, int32_t slot) {
    if (!world || slot < 0) return 0;
    Tk1DungeonThings *t = world->dungeon_things;
    if (!t || !t->projectiles) return 1;
    if (slot >= t->projectile_count || !raw_covers(t)) return 0;
    t->projectiles[slot].event_index = kNoEvent;
    orch_write_raw_projectile_f0219_compat(t, slot);
    return 1;
}

// Queues the event a door impact leaves behind. A step without a door event or door damage event,
// or one whose event kind is 0 or -1, has nothing to queue and still answers 1, so 0 means a null
// argument, a failed priority lookup or a refused schedule.
int orch_schedule_projectile_door_impact_followup_compat(Tk1World *world,
                                                         const Tk1ProjectileStepOutcome *step) {
    if (!world || !step) return 0;
    if (!step->has_door_damage_event && !step->has_door_event) return 1;
    Tk1TimelineEvent e = step->event;
    if (e.kind == 0 || e.kind == -1) return 1;
    // Only a door event has its priority worked out again, from w7 and whether the dungeon header
    // sets event_priority. A step with just a damage event keeps the w10 it came with. The change
    // is made on the local copy, so the step itself stays as it was.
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

// Applies a projectile hit to one champion: plan the action, find who stands in the cell, roll the
// damage, then perhaps poison the victim. Each stage ends the call if it yields nothing, which
// also decides how many numbers are drawn from the world's random state. Keep the stages in this
// order, or later random results in the game will differ.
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
    // The count is held to 0 to 4 so that an odd party count cannot run the search outside that
    // range. Absent champions and those with no health left are passed over even when their cell
    // matches, and an empty cell ends the call without damage.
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
    // A champion killed by the blow is reported and the call ends, so no poison coin is drawn for
    // the dead.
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
    // The champion's poison_count is updated only once the timeline has accepted the event, so
    // that it does not count an event that was never queued. The poison can itself be fatal, hence
    // the second death report below.
    if (poison.schedule && F0721_TIMELINE_Schedule_Compat(&world->timeline, &poison.event)) {
        uint8_t &events = world->lifecycle.slots[champion].poison_count;
        events = static_cast<uint8_t>(
            tk1_v1_projectile_champion_poison_event_count_after_pc34(&poison, events));
    }
    if (poison.died) emit(result, TK1_EMIT_CHAMPION_DIED, static_cast<uint32_t>(champion), 0, 0, 0);
}

// Looks in the projectile list for another live projectile that this one meets, and returns its
// list index or -1. The list is consulted only when the dungeon's own records are not loaded or
// not covered by stored bytes; otherwise the answer is -1 at once. A projectile sharing the
// present cell is preferred to one waiting at the step's destination.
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
    // The cell entered on the step's square follows from the parity of cell and direction: equal
    // parity gives the cell before, different parity the cell after, wrapping at 4. Cell 0 with
    // direction 0 gives (0 + 3) & 3 = 3, while cell 1 with direction 0 gives (1 + 1) & 3 = 2.
    const int32_t facing = ((cell ^ projectile->direction) & 1) == 0 ? (cell + 3) & 3 : (cell + 1) & 3;
    for (int32_t i = 0; i < kTk1ProjectileCapacity; ++i) {
        const Tk1Projectile &p = list.slots[i];
        if (live_other(i) && p.map == step->map && p.x == step->x && p.y == step->y &&
            (p.cell & 3) == facing)
            return i;
    }
    return -1;
}

// Answers -1 whenever the carried thing is not a weapon with a decoded record: a negative number,
// one above 0xFFFD, another thing type, or an index past the weapon count. Callers can therefore
// test for a weapon with a simple check for zero or more.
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

// Compares the decoded potion with its stored bytes, so that a record whose two forms differ is
// refused. The second word packs power in bits 0 to 7, type in bits 8 to 14 and a flag in bit 15:
// power 40, type 3 and the flag set read as 0x8328. The index must lie inside both the decoded and
// the stored count before the bytes are touched.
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
    // The step must name this very slot, and the projectile's stored record must exist and pass
    // validation, before the potion is looked at.
    if (step.explosion.projectile_slot != slot || !t->projectiles || slot < 0 ||
        slot >= t->projectile_count || !raw_covers(t) ||
        orch_validate_raw_projectile_f0219_compat(t, slot) != 1)
        return -1;
    const int32_t associated = projectile.associated_thing;
    if (associated < 0 || associated > 0xFFFD) return -1;
    // The comparison masks off the top two bits, which hold a cell, since the same object may be
    // recorded with a different cell in the two places.
    const uint16_t potion = static_cast<uint16_t>(associated);
    if (tk1_thing_type(potion) != TK1_THING_POTION ||
        (t->projectiles[slot].object & 0x3FFF) != (potion & 0x3FFF))
        return -1;
    const int index = tk1_thing_index(potion);
    if (!potion_agrees(t, index)) return -1;
    const Tk1ThingPotion &p = t->potions[index];
    // Potion, projectile and explosion request must all give the same power; a difference means
    // the three do not describe one throw.
    if (p.power != projectile.explosion_power || p.power != request.power) return -1;
    if (p.type == kFireballPotion && projectile.subtype == kFireballSubtype &&
        request.type == kFireballExplosion && !request.centred && request.cell >= 0 &&
        request.cell < 4)
        return request.cell;
    // The poison cloud is centred and its request carries 255, which is no cell from 0 to 3, so
    // cell 0 is handed back for it. The fireball case above keeps the requested cell. Mixed pairs,
    // such as a fireball potion with a poison cloud request, fall through to -1.
    if (p.type == kPoisonPotion && projectile.subtype == kPoisonCloudSubtype &&
        request.type == kPoisonCloudExplosion && request.centred && request.cell == 255)
        return 0;
    return -1;
}

}  // namespace

// Creates the explosion that a projectile step asks for. With dungeon things loaded it goes
// through the source explosion path; without them it is added to the world's explosion list and
// its event is put on the timeline here.
int orch_materialize_projectile_tick_explosion_compat(Tk1World *world,
                                                      const Tk1Projectile *projectile,
                                                      int32_t slot,
                                                      const Tk1ProjectileStepOutcome *step) {
    if (!world || !projectile || !step) return 0;
    Tk1ExplosionRequest request{};
    if (!tk1_v1_projectile_explosion_create_input_pc34(step, world->tick, &request)) return 0;
    int32_t cell = request.cell >= 0 && request.cell < 4 ? request.cell : 0;
    const bool loaded = tk1_world_things_loaded(world);
    // A thrown potion must agree with its records before it may explode, and on a mismatch no
    // explosion is made. Other projectiles skip this check and use the requested cell, or 0 when
    // that is outside 0 to 3.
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

// Puts the projectile's weapon into the group's possessions when the plan says the creature keeps
// it, and returns 1 only when that is done. The group's possessions change in the decoded record
// alone, so the caller has to write the raw group afterwards.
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
    // Gathers up to 64 possessions, stopping at either of the two values above 0xFFFD that are not
    // things. The value that ended the walk is stored after them, so an empty list still gives the
    // plan one entry, and a longer list shows up as a thing where the end should be.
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
    // The weapon is given an end-of-list link before anything points to it. Linking it first would
    // carry its old next thing into the group's possessions.
    if (!orch_set_next_thing_compat(t, attach.thing, TK1_THING_END_OF_LIST)) return 0;
    if (attach.as_first)
        group->possessions = attach.thing;
    else if (!orch_set_next_thing_compat(t, attach.after, attach.thing))
        return 0;
    return 1;
}

namespace {

constexpr int kWalkLimit = 64;
constexpr int32_t kNoWeaponKind = 33;  // above every weapon kind a creature keeps
constexpr int32_t kStandardCreatureTypes = 27;

// Turns a group pointer back into its number, which works only for a pointer into the dungeon's
// own group array. A copy of a group held elsewhere gives -1.
int32_t group_index_of(const Tk1DungeonThings *t, const Tk1ThingGroup *group) {
    if (!t->groups || group < t->groups || group >= t->groups + t->group_count) return -1;
    return static_cast<int32_t>(group - t->groups);
}

int32_t active_entry_of(const Tk1World *world, int32_t group_index) {
    const uint32_t n = std::min<uint32_t>(world->creature_ai_count, TK1_WORLD_CREATURE_AI_SLOTS);
    for (uint32_t i = 0; i < n; ++i)
        if (world->creature_ai[i].words[TK1_AI_WORD_GROUP_INDEX] == group_index)
            return static_cast<int32_t>(i);
    return -1;
}

// The packed 2-bit value with creature `creature`'s entry taken out, the
// later ones moving down one place.
int32_t without_creature(int32_t packed, int32_t creature) {
    // Two bits belong to each creature, creature 0 lowest. Taking creature 1 out of 0xE4, whose
    // entries are 0, 1, 2, 3, keeps the low entry 0 and shifts the upper two down, giving 0x38
    // with entries 0, 2, 3, 0. The place freed at the top becomes 0.
    const int shift = 2 * creature;
    const uint32_t v = static_cast<uint32_t>(packed) & 0xFF;
    const uint32_t low = v & ((1u << shift) - 1u);
    return static_cast<int32_t>((low | ((v >> (shift + 2)) << shift)) & 0xFF);
}

// A dead creature (not the last of its group) leaves the group's active
// entry: the aspect bytes after it move down and its direction goes. With
// `table` the directions come from (and go back to) the byte table too.
void remove_creature_from_active_entry(Tk1World *world, int32_t group_index,
                                       Tk1ThingGroup &group, int32_t creature, int32_t highest,
                                       bool table) {
    const int32_t entry = active_entry_of(world, group_index);
    if (entry < 0 || creature < 0 || creature > 3) return;
    Tk1CreatureAiState &ai = world->creature_ai[entry];
    // The highest creature number must be the one from before the death, or the last byte would
    // not be moved down. With creature 1 dead and highest 3, bytes 2 and 3 move to places 1 and 2.
    // The bound of 3 keeps the read of the following byte inside the four entries.
    for (int32_t i = creature; i < highest && i < 3; ++i) ai.bytes[i] = ai.bytes[i + 1];
    Tk1GroupStateBlock &b = world->group_state;
    // The byte table is used only for an entry inside both its active count and its record limit.
    // Otherwise the direction word of the active entry is the source, and the table is left
    // untouched.
    const bool in_table = table && static_cast<uint32_t>(entry) < b.active_count &&
                          entry < TK1_GROUP_STATE_RECORDS;
    const int32_t before = in_table ? b.directions[entry] : ai.words[TK1_AI_WORD_DIRECTIONS];
    const int32_t after = without_creature(before, creature);
    ai.words[TK1_AI_WORD_DIRECTIONS] = after;
    if (in_table) b.directions[entry] = static_cast<uint8_t>(after);
    // The group's own direction is that of creature 0 after the removal, so when creature 0 dies
    // it becomes the direction of the former creature 1.
    group.direction = static_cast<uint8_t>(after & 3);
}

// Copies the group's cells into its active entry, so that creatures which changed cells after a
// death are seen there too. A group without an active entry needs nothing.
void refresh_active_cells(Tk1World *world, int32_t group_index, const Tk1ThingGroup &group) {
    const int32_t entry = active_entry_of(world, group_index);
    if (entry >= 0) world->creature_ai[entry].words[TK1_AI_WORD_CELLS] = group.cells;
}

// The struck group's reaction to a projectile, on the square it stands on.
void schedule_reaction(Tk1World *world, int32_t group_index, const Tk1ThingGroup &group,
                       int32_t map, int32_t x, int32_t y) {
    constexpr int32_t kProjectileReaction = -2;
    Tk1DamageAction where{};
    where.map = map;
    where.x = x;
    where.y = y;
    orch_schedule_group_reaction_compat(world, group_index, &group, &where, kProjectileReaction);
}

int32_t creature_cell(const Tk1ThingGroup &group, int32_t creature) {
    // The value 255 is passed on whole; split into pairs it would put each creature in cell 3.
    // Other values are read two bits at a time: cells 27 gives creature 1 the cell (27 >> 2) & 3 =
    // 2.
    return group.cells == 255 ? 255 : (group.cells >> (2 * (creature & 3))) & 3;
}

// The things of the square, at most 64, with what follows the last in
// chain[n]. The count.
int collect_square(const Tk1World *world, int32_t map, int32_t x, int32_t y,
                   uint16_t chain[kWalkLimit + 1]) {
    int n = 0;
    uint16_t current =
        F0511_DUNGEON_GetSquareFirstThing_Compat(world->dungeon_header, world->dungeon_things, map, x, y);
    // A square with no things leaves the count at 0 and the ending value in chain[0], so chain[n]
    // can be read in either case. After 64 things, chain[64] holds whatever follows, which is how
    // a caller can tell a cut-off list from a finished one.
    while (n < kWalkLimit && current <= 0xFFFD) {
        chain[n++] = current;
        current = orch_next_thing_compat(world->dungeon_things, current);
    }
    chain[n] = current;
    return n;
}

bool square_has_list(const Tk1World *world, int32_t map, int32_t x, int32_t y) {
    uint8_t byte = 0;
    return orch_read_square_byte_compat(world->dungeon_header, map, x, y, &byte) == 1 &&
           (byte & TK1_SQUARE_THING_BIT);
}

// The projectile as the impact rules see it: its list entry when that is
// live, else what its dungeon record tells.
Tk1Projectile impact_projectile(const Tk1World *world, int32_t index) {
    const Tk1Projectile &listed = world->projectiles.slots[index < kTk1ProjectileCapacity ? index : 0];
    // The substitute index 0 above only keeps the array access in range; the index is tested again
    // here before the entry is used. An entry must also name this same slot, so one left over from
    // another projectile is not taken. The fallback fills four fields from the dungeon record and
    // leaves the rest at their defaults.
    if (index < kTk1ProjectileCapacity && listed.live && listed.slot == index) return listed;
    const Tk1ThingProjectile &d = world->dungeon_things->projectiles[index];
    Tk1Projectile p{};
    p.slot = index;
    p.associated_thing = d.object;
    p.kinetic_energy = d.kinetic_energy;
    p.attack = d.attack;
    return p;
}

// The square of the map whose list holds the thing; x and y unchanged
// when none does.
void find_on_map(const Tk1World *world, int32_t map, uint16_t thing, int32_t *x, int32_t *y) {
    const Tk1DungeonHeader *h = world->dungeon_header;
    if (!h->maps || map < 0 || map >= h->map_count) return;
    for (int32_t sx = 0; sx < h->maps[map].width; ++sx)
        for (int32_t sy = 0; sy < h->maps[map].height; ++sy)
            if (square_has_list(world, map, sx, sy) &&
                orch_f0267_thing_is_present_on_square_compat(world, map, sx, sy, thing)) {
                *x = sx;
                *y = sy;
                return;
            }
}

}  // namespace

// Writes creature number plus one for each of the four cells, so that 0 can mean an empty cell
// while creature 0 still counts: creature 0 in cell 2 gives a 1 there. A null group leaves four
// zeros and answers 0.
int orch_build_group_projectile_impact_cells_compat(const Tk1ThingGroup *group,
                                                    uint8_t out_cells[4]) {
    if (!out_cells) return 0;
    std::memset(out_cells, 0, 4);
    if (!group) return 0;
    for (int32_t cell = 0; cell < 4; ++cell) {
        const int32_t creature = tk1_v1_group_creature_index_for_cell_pc34(group, cell);
        out_cells[cell] = creature >= 0 && creature <= 3 ? static_cast<uint8_t>(creature + 1) : 0;
    }
    return 1;
}

// Strikes the group with the projectiles lying on one square, one projectile per pass, until none
// is left in an occupied cell. Returns 1 when finished, also when there was nothing to strike, and
// 0 when a check or a step fails; projectiles handled before such a failure stay handled. The
// out_killed flag becomes 1 only when the whole group has died.
int orch_process_group_projectile_impacts_on_square_compat(Tk1World *world, Tk1ThingGroup *group,
                                                           int32_t map, int32_t x, int32_t y,
                                                           const uint8_t cells[4],
                                                           int32_t *out_killed) {
    if (out_killed) *out_killed = 0;
    if (!tk1_world_things_loaded(world) || !group || !cells) return 0;
    Tk1DungeonThings *t = world->dungeon_things;
    const int32_t group_index = group_index_of(t, group);
    if (group_index < 0 || !t->projectiles) return 0;
    if (!square_has_list(world, map, x, y)) return 1;

    // The square's list must be sound before anything is struck.
    uint16_t chain[kWalkLimit + 1];
    const int n = collect_square(world, map, x, y, chain);
    int first_projectile = -1;
    for (int i = 0; i < n && i < kWalkLimit - 1 && first_projectile < 0; ++i)
        if (tk1_thing_type(chain[i]) == TK1_THING_PROJECTILE) first_projectile = i;
    // With no projectile found there is nothing to strike, but the answer is still 0 unless the
    // list ended properly within 63 things.
    if (first_projectile < 0) return n <= kWalkLimit - 1 && chain[n] == TK1_THING_END_OF_LIST ? 1 : 0;
    for (int32_t cell = 0; cell < 4; ++cell) {
        int32_t count = 0;
        if (cells[cell] &&
            !tk1_v1_f0218_count_authenticated_c14_at_cell_pc34(world->dungeon_header, t,
                                                               &world->projectiles, map, x, y,
                                                               cell, &count))
            return 0;
    }

    // Where the group stands: a group about to move is struck by the
    // projectiles of the square ahead while still on its own, and what it
    // loses (creatures, possessions, itself) is taken from there.
    int32_t home_x = x, home_y = y;
    const uint16_t group_thing = tk1_thing_make(TK1_THING_GROUP, group_index);
    // The active entry's position is used only if it is on this map and the group really is listed
    // on that square. Failing that the whole map is searched, and if the group is found nowhere
    // the struck square itself serves as home.
    if (!orch_f0267_thing_is_present_on_square_compat(world, map, x, y, group_thing)) {
        const int32_t entry = active_entry_of(world, group_index);
        const int32_t *words = entry >= 0 ? world->creature_ai[entry].words : nullptr;
        if (words && words[TK1_AI_WORD_MAP] == map &&
            orch_f0267_thing_is_present_on_square_compat(world, map, words[TK1_AI_WORD_X],
                                                         words[TK1_AI_WORD_Y], group_thing)) {
            home_x = words[TK1_AI_WORD_X];
            home_y = words[TK1_AI_WORD_Y];
        } else {
            find_on_map(world, map, group_thing, &home_x, &home_y);
        }
    }

    // Creatures in the cells; a death closes the group up, so the later
    // creatures' numbers follow.
    uint8_t occupant[4];
    std::memcpy(occupant, cells, 4);
    for (int pass = 0; pass < kWalkLimit; ++pass) {
        // The square is read afresh on each pass, because the previous strike took a projectile
        // off the list and may have added a fallen object to it. The projectile's own cell bits
        // pick the occupant it hits.
        const int m = collect_square(world, map, x, y, chain);
        uint16_t thing = TK1_THING_NONE;
        for (int i = 0; i < m && thing == TK1_THING_NONE; ++i) {
            const uint16_t c = chain[i];
            if (tk1_thing_type(c) == TK1_THING_PROJECTILE &&
                tk1_thing_index(c) < t->projectile_count && occupant[tk1_thing_cell(c)])
                thing = c;
        }
        if (thing == TK1_THING_NONE) return 1;

        const int32_t index = tk1_thing_index(thing);
        const int32_t cell = tk1_thing_cell(thing);
        const int32_t creature = occupant[cell] - 1;
        // The highest creature number and the health are read before the damage is applied; the
        // shifting of entries, the receipt and the death record below all need the old values.
        const int32_t highest = group->count_field & 3;
        const int32_t health_before = creature <= 3 ? group->health[creature] : 0;
        // A copy is taken because the list entry is despawned and the dungeon record unlinked
        // before the damage is worked out.
        const Tk1Projectile projectile = impact_projectile(world, index);
        Tk1CreatureInfo info{};
        const bool known = group->creature_type < kStandardCreatureTypes &&
                           F0890d_ORCH_GetCreatureInfoForWorld_Compat(world, group->creature_type, &info);
        const int32_t attributes = known ? static_cast<int32_t>(info.attributes) : 0;
        const int32_t properties = known ? static_cast<int32_t>(info.properties) : 0;
        const int32_t weapon = orch_projectile_associated_weapon_type_compat(world, &projectile);

        // The flight event goes first, while the record can still lead to it. Its removal
        // renumbers the other projectiles but leaves this one's event index alone, so the index is
        // cleared along with the link just below and the raw record is then written.
        if (F0890g_ORCH_ValidateF0218ImpactOwner_Compat(world, index) != 1 ||
            orch_delete_projectile_event_f0214_compat(world, index) != 1)
            return 0;
        orch_unlink_thing_from_square_compat(world, map, x, y, thing);
        t->projectiles[index].link = TK1_THING_NONE;
        t->projectiles[index].event_index = TK1_THING_NONE;
        orch_write_raw_projectile_f0219_compat(t, index);
        F0813_PROJECTILE_Despawn_Compat(&world->projectiles, index);

        Tk1V1CreatureDamagePlan plan{};
        const int32_t dealt = orch_apply_projectile_creature_precheck_with_plan_compat(
            world, group, creature, &projectile, &plan);
        const int32_t outcome = dealt ? plan.outcome : 0;
        if (outcome == 1) {
            // The active entry is closed up only for a death that leaves later creatures behind
            // it, and only on the current map. When the last creature of the group dies there is
            // nothing after it to move.
            if (creature < highest && static_cast<uint32_t>(map) == world->current_map)
                remove_creature_from_active_entry(world, group_index, *group, creature, highest,
                                                  false);
            // Cells holding the dead creature become empty and higher numbers drop by one. If
            // creature 1 dies with occupants 1, 2, 3, 4 they become 1, 0, 2, 3, so the next
            // projectile in cell 3 hits creature 2. The loop also clears further cells held by the
            // same creature.
            occupant[cell] = 0;
            for (uint8_t &o : occupant)
                if (o > creature + 1) --o;
                else if (o == creature + 1) o = 0;
        }
        if (dealt) {
            Tk1RuntimeEventReceipt receipt{};
            receipt.type = TK1_RECEIPT_PLAYER_ATTACK;
            receipt.map = map;
            receipt.group = group_index;
            receipt.creature = creature;
            receipt.creature_type = group->creature_type;
            receipt.champion = -1;
            receipt.outcome = outcome == 2 ? TK1_KILL_GROUP : outcome == 1 ? TK1_KILL_CREATURE
                                                                            : TK1_KILL_WOUNDED;
            receipt.attack_power = projectile.attack;
            receipt.damage = dealt;
            receipt.health_before = health_before;
            // Health is read back only when the creature lived; a death is reported as 0 without
            // looking at its slot.
            receipt.health_after = outcome == 0 && creature <= 3 ? group->health[creature] : 0;
            receipt.from_x = home_x;
            receipt.from_y = home_y;
            receipt.to_x = x;
            receipt.to_y = y;
            TK1_RuntimeEventReceiptPublish_Compat(world, &receipt);
        }

        // Decides whether the weapon stays with the group and whether the group reacts. A
        // projectile without a weapon is given kind 33 in place of -1, so that it does not pass
        // for a weapon a creature keeps.
        Tk1V1ImpactAftermath after{};
        tk1_v1_projectile_creature_precheck_aftermath_pc34(&plan, &projectile, attributes,
                                                           weapon >= 0 ? weapon : kNoWeaponKind,
                                                           &after);
        const bool kept = after.attach_weapon &&
                          orch_maybe_attach_projectile_weapon_to_group_slot_compat(
                              world, group, &projectile, TK1_KILL_WOUNDED) == 1;
        // The object the projectile carried is not lost with it: unless the
        // group keeps it, it falls where the projectile struck.
        const int32_t object = projectile.associated_thing;
        // The projectile may have been the square's only thing, and taking
        // it away then took the square's list too: the object gives the
        // square a list again.
        if (!kept && object >= 0 && object <= 0xFFFD &&
            tk1_thing_type(static_cast<uint16_t>(object)) >= TK1_THING_WEAPON &&
            tk1_thing_type(static_cast<uint16_t>(object)) <= TK1_THING_JUNK) {
            // The object keeps its identity in the low 14 bits and takes the struck cell in the
            // top two: object 0x5405 falling in cell 2 becomes 0x9405.
            const uint16_t fallen = static_cast<uint16_t>((object & 0x3FFF) | (cell << 14));
            if (square_has_list(world, map, x, y))
                orch_link_thing_to_square_tail_compat(world, map, x, y, fallen);
            else
                F0514_DUNGEON_LinkThingToList_Compat(world->dungeon_header, t, fallen,
                                                     TK1_THING_END_OF_LIST, map, x, y);
        }

        if (outcome == 1 || outcome == 2) {
            Tk1V1MutationRecord record{};
            record.kill_outcome = outcome == 2 ? TK1_KILL_GROUP : TK1_KILL_CREATURE;
            record.group = group_index;
            record.behaviour = group->behaviour;
            record.creature = creature;
            record.highest_creature = highest;
            record.creature_type = group->creature_type;
            record.attributes = attributes;
            record.properties = properties;
            record.cell = creature_cell(*group, creature);
            record.party_map = map;
            record.target_x = home_x;
            record.target_y = home_y;
            record.current_map = static_cast<int32_t>(world->current_map);
            record.party_x = world->party.x;
            record.party_y = world->party.y;
            Tk1V1MutationDispatchPlan dispatch{};
            if (!tk1_v1_melee_mutation_dispatch_plan_f0190_pc34(&record, &dispatch) || !dispatch.ok)
                return 0;
            orch_cmd_attack_apply_f0190_mutation_dispatch_compat(world, group_index, &dispatch);
        }
        // A destroyed group has nobody left to react. For a surviving group the reaction is placed
        // on its home square, which need not be the square where the projectile was.
        if (outcome != 2 && after.reaction)
            schedule_reaction(world, group_index, *group, map, home_x, home_y);
        tk1_world_write_raw_group(t, group_index);
        // Once the group is gone the loop must stop at once: the occupants no longer stand for
        // living creatures, and further projectiles on the square are left in flight.
        if (outcome == 2) {
            if (out_killed) *out_killed = 1;
            return 1;
        }
    }
    return 1;
}

// Checks a moving group against projectiles, first on the square it leaves and then on the one it
// enters. The second check is made only if the move crosses projectile cells and the group
// outlived the first. Moves off the current map succeed without a check, and out_killed stays 0
// when the call fails.
int orch_apply_f0266_group_projectile_precheck_compat(Tk1World *world, int32_t group_index,
                                                      int32_t map, int32_t source_x,
                                                      int32_t source_y, int32_t destination_x,
                                                      int32_t destination_y, int32_t *out_killed) {
    if (out_killed) *out_killed = 0;
    if (!tk1_world_things_loaded(world)) return 0;
    Tk1DungeonThings *t = world->dungeon_things;
    if (!t->groups || group_index < 0 || group_index >= t->group_count) return 0;
    if (map < 0 || static_cast<uint32_t>(map) != world->current_map) return 1;
    Tk1ThingGroup *group = &t->groups[group_index];
    uint8_t cells[4], crossing_occupants[4], crossing[4];
    orch_build_group_projectile_impact_cells_compat(group, cells);
    const int crosses = F0709_MOVEMENT_BuildIntermediaryProjectileImpactCells_Compat(
        source_x, source_y, destination_x, destination_y, cells, crossing_occupants, crossing);
    int32_t killed = 0;
    if (!orch_process_group_projectile_impacts_on_square_compat(world, group, map, source_x,
                                                                source_y, cells, &killed))
        return 0;
    if (!killed && crosses &&
        !orch_process_group_projectile_impacts_on_square_compat(world, group, map, destination_x,
                                                                destination_y, crossing, &killed))
        return 0;
    if (out_killed) *out_killed = killed;
    return 1;
}

// Applies a projectile's damage action to the group standing on the impact square. The answer is 0
// when nothing was applied, 1 when the hit was dealt with, and 2 when the group also kept the
// projectile's weapon. A deflected hit answers 1 with the group unchanged.
int orch_apply_projectile_group_action_compat(Tk1World *world, const Tk1DamageAction *impact,
                                              const Tk1Projectile *projectile,
                                              Tk1TickResult *result) {
    if (!tk1_world_things_loaded(world) || !impact || !projectile ||
        impact->kind != kTk1DamageOnGroup || impact->damage <= 0)
        return 0;
    int32_t group_index = -1;
    if (!orch_cmd_attack_find_group_on_square_compat(world, impact->map, impact->x, impact->y,
                                                     &group_index))
        return 0;
    Tk1DungeonThings *t = world->dungeon_things;
    Tk1ThingGroup &group = t->groups[group_index];
    const int32_t type = group.creature_type;
    const int32_t weapon = orch_projectile_associated_weapon_type_compat(world, projectile);
    Tk1CreatureInfo info{};
    const bool known = type < kStandardCreatureTypes &&
                       F0890d_ORCH_GetCreatureInfoForWorld_Compat(world, type, &info);
    const int32_t attributes = known ? static_cast<int32_t>(info.attributes) : 0;

    Tk1V1CreatureActionPlan plan{};
    if (!tk1_v1_projectile_creature_action_plan_pc34(projectile, impact, &group, attributes,
                                                     &plan) ||
        !plan.valid || plan.creature < 0 || plan.creature > 3)
        return 0;
    if (plan.deflected) return 1;
    // Some hits feed the creature: its health is set to the planned value, held to what 16 bits
    // can store, so 70000 would become 65535. No damage, reaction or death handling follows.
    if (plan.feeds) {
        group.health[plan.creature] = static_cast<uint16_t>(std::clamp(plan.new_health, 0, 0xFFFF));
        tk1_world_write_raw_group(t, group_index);
        return 1;
    }

    const int32_t creature = plan.creature;
    Tk1CreatureSnapshot snapshot{};
    // Of this snapshot only the properties are used further on. When it cannot be built they come
    // from the creature info, or are 0 for a creature type without info.
    if (!F0888_ORCH_GetCreatureSnapshot_Compat(world, group_index, creature, 0, &snapshot)) {
        snapshot.creature_type = type;
        snapshot.attributes = attributes;
        snapshot.properties = known ? static_cast<int32_t>(info.properties) : 0;
    }
    // The old highest number, behaviour and cell must be read before the next call, which changes
    // the group. The aftermath of a death describes the creature as it was when struck.
    const int32_t highest = group.count_field & 3;
    const int32_t behaviour = group.behaviour;
    const int32_t cell = creature_cell(group, creature);
    int32_t outcome = 0;
    if (!tk1_v1_projectile_creature_action_apply_pc34(&plan, &group, &outcome)) return 0;
    if (outcome == TK1_KILL_CREATURE)
        remove_creature_from_active_entry(world, group_index, group, creature, highest, true);

    Tk1V1ImpactAftermath after{};
    tk1_v1_projectile_creature_action_aftermath_pc34(&plan, projectile, attributes, behaviour,
                                                     outcome, weapon >= 0 ? weapon : kNoWeaponKind,
                                                     &after);
    int answer = 1;
    // For survivors the weapon may stay in the group's possessions and a reaction may be
    // scheduled. A death takes the other branch, where the melee aftermath rules are used again
    // with the impact square as the target.
    if (outcome != TK1_KILL_CREATURE && outcome != TK1_KILL_GROUP) {
        if (after.attach_weapon &&
            orch_maybe_attach_projectile_weapon_to_group_slot_compat(world, &group, projectile,
                                                                     outcome) == 1)
            answer = 2;
        if (after.reaction)
            schedule_reaction(world, group_index, group, impact->map, impact->x, impact->y);
    } else {
        Tk1V1AftermathInput in{};
        in.group = group_index;
        in.creature = creature;
        in.creature_type = type;
        in.attributes = attributes;
        in.properties = snapshot.properties;
        in.behaviour = behaviour;
        in.highest_creature = highest;
        in.current_map = static_cast<int32_t>(world->current_map);
        in.party_x = world->party.x;
        in.party_y = world->party.y;
        in.party_map = impact->map;
        in.target_x = impact->x;
        in.target_y = impact->y;
        in.tick = static_cast<int32_t>(world->tick);
        in.cell = cell;
        in.kill_outcome = outcome;
        in.blow_outcome = 2;
        Tk1V1AftermathPlan aftermath{};
        Tk1V1AftermathApply apply{};
        if (tk1_v1_melee_aftermath_plan_f0231_pc34(&in, &aftermath) &&
            tk1_v1_melee_aftermath_apply_plan_f0231_pc34(&aftermath, &apply) && apply.ok) {
            Tk1V1MovingKilledPlan afterplay{};
            // Losing the whole group has an extra plan of its own, made before the mutation below
            // is dispatched. For a single death this plan stays empty, so its smoke is not wanted.
            if (outcome == TK1_KILL_GROUP) {
                const Tk1V1MovingKilledInput moving = {
                    outcome, group_index, attributes, impact->map, impact->x, impact->y, cell,
                    {impact->map, impact->x, impact->y}, in.tick};
                tk1_v1_melee_moving_killed_all_afterplay_plan_f0190_pc34(&moving, &afterplay);
            }
            if (apply.mutation_wanted)
                orch_cmd_attack_apply_f0190_mutation_dispatch_compat(world, group_index,
                                                                     &apply.dispatch);
            // At most one smoke explosion is made: the one planned for the lost group comes first,
            // otherwise that of the general aftermath. A smoke cell outside 0 to 3 falls back to
            // cell 0.
            const Tk1ExplosionRequest *smoke = afterplay.smoke_wanted ? &afterplay.smoke
                                               : apply.smoke_wanted   ? &apply.smoke
                                                                      : nullptr;
            if (smoke)
                orch_create_explosion_with_fallback_compat(
                    world, smoke, smoke->cell >= 0 && smoke->cell < 4 ? smoke->cell : 0);
            if (apply.kill_notice_wanted)
                emit(result, TK1_EMIT_CREATURE_KILLED, static_cast<uint32_t>(apply.notice.group),
                     static_cast<uint32_t>(apply.notice.creature),
                     static_cast<uint32_t>(apply.notice.kill_outcome),
                     static_cast<uint32_t>(apply.notice.creature_type));
            if (outcome == TK1_KILL_CREATURE && apply.reaction_wanted)
                schedule_reaction(world, group_index, group, impact->map, impact->x, impact->y);
        }
    }
    // A group that still exists has its cells copied to the active entry. The raw record is
    // written last so that it takes in the health, direction and possessions changed above.
    if (outcome != TK1_KILL_GROUP) refresh_active_cells(world, group_index, group);
    tk1_world_write_raw_group(t, group_index);
    return answer;
}

// Takes a finished projectile off its square and, if the plan asks for it, drops the carried
// object on the planned square. The plan also says whether a flask breaks. A square without a
// thing list answers 0, since the projectile itself should be on it.
int orch_materialize_projectile_associated_thing_compat(Tk1World *world,
                                                        const Tk1Projectile *projectile,
                                                        const Tk1ProjectileStepOutcome *step,
                                                        int group_kept) {
    if (!tk1_world_things_loaded(world) || !projectile || !step) return 0;
    Tk1DungeonHeader *h = world->dungeon_header;
    Tk1DungeonThings *t = world->dungeon_things;
    const int32_t map = projectile->map, x = projectile->x, y = projectile->y;
    if (!square_has_list(world, map, x, y)) return 0;

    uint16_t chain[kWalkLimit + 1];
    int n = collect_square(world, map, x, y, chain);
    Tk1V1MaterializationReceipt receipt{};
    if (!tk1_v1_projectile_materialization_receipt_f0215_pc34(projectile, step, group_kept ? 1 : 0,
                                                              t->potion_count, chain[0], chain,
                                                              n + 1, &receipt) ||
        !receipt.plan.valid)
        return 0;
    // This is a reference into the receipt, so filling the receipt again further down also changes
    // what the plan reads. The projectile's own thing is copied out before that and keeps its
    // first value.
    const Tk1V1MaterializationPlan &plan = receipt.plan;
    const uint16_t carried = static_cast<uint16_t>(projectile->associated_thing);
    // A breaking flask must be the very object the projectile carries, compared without the two
    // cell bits, because the carried thing's link is cleared later on.
    if (plan.flask_breaks && (plan.thing & 0x3FFF) != (carried & 0x3FFF)) return 0;
    const uint16_t self = receipt.projectile_thing;
    const bool elsewhere = plan.drop && (plan.map != map || plan.x != x || plan.y != y);

    // With a column table the list functions do the work, and they can give the destination a list
    // of its own. The projectile comes off before the object is linked, and its next link is
    // cleared so that it no longer leads into the square's things.
    if (h->column_table && h->column_count > 0) {
        if (F0515_DUNGEON_UnlinkThingFromList_Compat(h, t, self, TK1_THING_END_OF_LIST, map, x, y) != 1)
            return 0;
        orch_set_next_thing_compat(t, self, TK1_THING_NONE);
        if (plan.flask_breaks) orch_set_next_thing_compat(t, carried, TK1_THING_NONE);
        if (plan.drop &&
            F0514_DUNGEON_LinkThingToList_Compat(h, t, plan.thing, TK1_THING_END_OF_LIST, plan.map,
                                                 plan.x, plan.y) != 1)
            return 0;
        return 1;
    }

    // Without the column table the object can only be added to the tail of an existing list. A
    // destination on another square is therefore checked, including the length of its chain,
    // before the projectile is unlinked, so a refusal here leaves both squares as they were.
    if (elsewhere) {
        if (!square_has_list(world, plan.map, plan.x, plan.y)) return 0;
        n = collect_square(world, plan.map, plan.x, plan.y, chain);
        if (!tk1_v1_projectile_materialization_receipt_f0215_pc34(
                projectile, step, group_kept ? 1 : 0, t->potion_count, chain[0], chain, n + 1,
                &receipt) ||
            receipt.attach.chain_too_long)
            return 0;
    }
    if (!orch_unlink_thing_from_square_compat(world, map, x, y, self)) return 0;
    orch_set_next_thing_compat(t, self, TK1_THING_NONE);
    // The broken flask's link is cleared because it is not put on a square again. When the plan
    // drops nothing, removing the projectile is the whole job and the answer is 1.
    if (plan.flask_breaks) orch_set_next_thing_compat(t, carried, TK1_THING_NONE);
    if (plan.drop && !orch_link_thing_to_square_tail_compat(world, plan.map, plan.x, plan.y, plan.thing))
        return 0;
    return 1;
}
