/*
 * Carries out a champion's melee command on the world: bashing a closed door, choosing the
 * creature to hit, gathering champion and weapon values for the hit, and applying what follows
 * from it. Most decisions come from plan functions: the code here fills an input from the world,
 * asks for a plan and writes the planned values back. Target ordering, side effects and fear draw
 * from the shared world->random_state, so the order of these calls affects later rolls. Sounds,
 * breaking doors and creature reactions are not applied at once but scheduled on world->timeline.
 */
#include "tk1/world/tk1_attack_command.h"

#include <algorithm>
#include <cstring>

#include "tk1/rules/tk1_action_plans.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_experience_awards.h"
#include "tk1/world/tk1_explosion_events.h"
#include "tk1/world/tk1_game_view_ops.h"
#include "tk1/rules/tk1_group_behaviour.h"
#include "tk1/rules/tk1_group_sight.h"
#include "tk1/world/tk1_group_vision.h"
#include "tk1/world/tk1_projectile_bookkeeping.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_thing_mover.h"
#include "tk1/world/tk1_thing_moves.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/world/tk1_world.h"

namespace {

constexpr int32_t kSoundEventKind = 15;
constexpr int32_t kDoorEventKind = 10;
constexpr int32_t kReactionEventKind = 19;
constexpr int32_t kDoorBashSound = 4;
constexpr int32_t kDoorBashWord8 = 20;
constexpr int32_t kDoorBashWord10 = 70;
constexpr int kParrySkill = 7;
// The mask ignores bits 3 and 4 of the square byte, so 0x84, 0x8C, 0x94 and 0x9C all match, while
// 0x85 does not.
constexpr uint8_t kClosedDoorMask = 0xE7, kClosedDoor = 0x84;
constexpr int32_t kReactionCodeFirst = 29, kReactionCodeLast = 41;

// Returns a pointer into the world's own table, so writes through it change the live group. Null
// covers unloaded things, a negative index and an index past the count.
Tk1ThingGroup *decoded_group(Tk1World *world, int32_t group) {
    if (!tk1_world_things_loaded(world) || group < 0) return nullptr;
    Tk1DungeonThings *t = world->dungeon_things;
    return t->groups && group < t->group_count ? &t->groups[group] : nullptr;
}

const Tk1ThingGroup *decoded_group(const Tk1World *world, int32_t group) {
    // The cast only lets both versions share one lookup; nothing is written, and the result is
    // const again.
    return decoded_group(const_cast<Tk1World *>(world), group);
}

// The square one step from (x, y) in `direction`.
void step(int32_t direction, int32_t &x, int32_t &y) {
    // Masking wraps the direction: 4 acts as 0, and -1 acts as 3. y shrinks in direction 0 and
    // grows in direction 2.
    switch (direction & 3) {
    case 0: --y; break;
    case 1: ++x; break;
    case 2: ++y; break;
    default: --x; break;
    }
}

// The slot must lie below the party's champion count as well as in 0-3, and current health must be
// above zero. Callers take null as "cannot act".
const Tk1Champion *living_champion(const Tk1World *world, int champion) {
    if (!world || champion < 0 || champion > 3 || champion >= world->party.champion_count)
        return nullptr;
    const Tk1Champion &c = world->party.champions[champion];
    return c.present && c.health[0] > 0 ? &c : nullptr;
}

int schedule(Tk1World *world, const Tk1TimelineEvent &event) {
    return F0721_TIMELINE_Schedule_Compat(&world->timeline, &event);
}

// The sound falls due on the next tick. The result of scheduling is ignored, so a refused sound
// does not stop the attack.
void schedule_sound(Tk1World *world, int32_t sound, int32_t map, int32_t x, int32_t y) {
    Tk1TimelineEvent e{};
    e.kind = kSoundEventKind;
    e.fire_tick = world->tick + 1;
    e.map = map;
    e.x = x;
    e.y = y;
    e.w6 = sound;
    schedule(world, e);
}

// Returns -1 when the type has no creature info; callers treat a negative value as failure.
int32_t creature_attributes(const Tk1World *world, int32_t type) {
    Tk1CreatureInfo info{};
    if (!F0890d_ORCH_GetCreatureInfoForWorld_Compat(world, type, &info)) return -1;
    return static_cast<int32_t>(info.attributes);
}

// The active AI state of the group, or null.
Tk1CreatureAiState *active_state(Tk1World *world, int32_t group) {
    // The stored count is capped at the array size, so the search stays inside the slots whatever
    // the count says.
    const uint32_t n = std::min<uint32_t>(world->creature_ai_count, TK1_WORLD_CREATURE_AI_SLOTS);
    for (uint32_t i = 0; i < n; ++i)
        if (world->creature_ai[i].words[TK1_AI_WORD_GROUP_INDEX] == group)
            return &world->creature_ai[i];
    return nullptr;
}

// Replaces the timeline's events by the cleanup batch plan's list for the
// creature of the square.
void cleanup_timeline(Tk1World *world, int32_t map, int32_t x, int32_t y, int32_t creature) {
    Tk1V1CleanupBatchInput input{};
    Tk1V1CleanupBatchPlan plan{};
    Tk1Timeline &tl = world->timeline;
    // The capped count sizes the copy, which keeps it within the timeline's capacity.
    input.count = static_cast<int32_t>(std::min(tl.count, kTk1TimelineCapacity));
    std::memcpy(input.events, tl.events, sizeof(Tk1TimelineEvent) * (size_t)input.count);
    input.map = map;
    input.x = x;
    input.y = y;
    input.creature = creature;
    // A refused plan leaves the timeline exactly as it was.
    if (!tk1_v1_melee_timeline_cleanup_batch_plan_f0190_pc34(&input, &plan) || !plan.ok) return;
    // The whole array is cleared first, so slots past plan.kept hold no leftovers of the longer
    // list.
    std::memset(tl.events, 0, sizeof tl.events);
    std::memcpy(tl.events, plan.events, sizeof(Tk1TimelineEvent) * (size_t)plan.kept);
    tl.count = static_cast<uint32_t>(plan.kept);
}

// Drops the reaction events (kind 19, w8 29-41) of the square.
void drop_reaction_events(Tk1World *world, int32_t map, int32_t x, int32_t y) {
    Tk1Timeline &tl = world->timeline;
    const uint32_t count = std::min(tl.count, kTk1TimelineCapacity);
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const Tk1TimelineEvent &e = tl.events[i];
        if (e.kind == kReactionEventKind && e.map == map && e.x == x && e.y == y &&
            e.w8 >= kReactionCodeFirst && e.w8 <= kReactionCodeLast)
            continue;
        // Kept events slide down over dropped ones and keep their order. If slot 1 of three is
        // dropped, slot 2 moves to 1, slot 2 is cleared below and the count becomes 2.
        if (kept != i) tl.events[kept] = e;
        ++kept;
    }
    for (uint32_t i = kept; i < count; ++i) tl.events[i] = Tk1TimelineEvent{};
    tl.count = kept;
}

// The group's behaviour byte and, for an active group, its AI words 0 and
// 11, as a killed-some apply asks. A frightened group's byte says flee (5)
// while its active record takes the AI's own flee code (2) and how long the
// flight lasts.
void write_state_change(Tk1World *world, Tk1ThingGroup &group, const Tk1V1KilledSomeApply &apply) {
    group.behaviour = static_cast<uint8_t>(apply.new_behaviour);
    // A negative group means there is no active record to look for; the behaviour byte alone is
    // changed.
    if (apply.group < 0) return;
    if (Tk1CreatureAiState *ai = active_state(world, apply.group)) {
        ai->words[TK1_AI_WORD_BEHAVIOUR] = apply.second_value;
        ai->words[11] = apply.flee_delay;
    }
}

}  // namespace

// Returns 0 if the action breaks no doors or the square ahead is not a closed door. Returns 1 once
// the blow has met a closed door, even if the door holds, no door thing is found or the attacker
// is not alive.
int orch_cmd_attack_f0407_closed_door_compat(Tk1World *world, const Tk1TickInput *input,
                                             const Tk1WeaponInfo *weapon, int has_weapon,
                                             int32_t action, int32_t direction) {
    if (!world || !input || !weapon || !world->dungeon_header ||
        !world->dungeon_header->squares_loaded)
        return 0;
    Tk1V1ClosedDoorMeleePlan door_plan{};
    // The first request, with its last field 0, only asks whether this action can break doors. The
    // plan is requested again with 1 further down, once door and attacker are known, to get the
    // destruction delay.
    const Tk1V1ClosedDoorMeleeInput ask = {action, 0, 0};
    if (!tk1_v1_action_closed_door_melee_plan_f0407_pc34(&ask, &door_plan) || !door_plan.ok ||
        !door_plan.door_breaking)
        return 0;

    const int32_t map = world->party.map;
    int32_t x = world->party.x, y = world->party.y;
    step(direction, x, y);
    uint8_t square = 0;
    if (orch_read_square_byte_compat(world->dungeon_header, map, x, y, &square) != 1 ||
        (square & kClosedDoorMask) != kClosedDoor)
        return 0;

    int32_t door = -1;
    if (!orch_cmd_attack_find_door_on_square_compat(world, map, x, y, &door)) return 1;
    const int champion = input->arg1;
    const Tk1Champion *c = living_champion(world, champion);
    if (!c) return 1;

    const Tk1V1ClosedDoorMeleeInput confirm = {action, 0, 1};
    if (!tk1_v1_action_closed_door_melee_plan_f0407_pc34(&confirm, &door_plan)) return 1;
    const int32_t delay = door_plan.destruction_delay;

    // Built by hand because this sound also needs w8 and w10, which schedule_sound leaves at zero.
    // It is scheduled before the outcome is known, so it plays whether or not the door breaks.
    Tk1TimelineEvent sound{};
    sound.kind = kSoundEventKind;
    sound.fire_tick = world->tick + 1;
    sound.map = map;
    sound.x = x;
    sound.y = y;
    sound.w6 = kDoorBashSound;
    sound.w8 = kDoorBashWord8;
    sound.w10 = kDoorBashWord10;
    schedule(world, sound);

    const int32_t strength =
        orch_cmd_attack_f0312_strength_action_hand_compat(world, c, champion, weapon, has_weapon);
    const Tk1ThingDoor &record = world->dungeon_things->doors[door];
    const int32_t defence = orch_cmd_attack_door_defense_pc34_compat(world, &record);
    // The door thing's bit 8 is the flag that lets a melee blow break it.
    const Tk1V1ClosedDoorDestructionInput bash = {
        1, record.bit8, strength, defence, delay, static_cast<int32_t>(world->tick), map, x, y};
    Tk1V1ClosedDoorDestructionPlan destruction{};
    if (tk1_v1_action_closed_door_destruction_plan_f0232_pc34(&bash, &destruction) &&
        destruction.destroy) {
        // The square byte is not changed here. The door's new state travels in w6 and waits for
        // the tick the plan chose.
        Tk1TimelineEvent broken{};
        broken.kind = kDoorEventKind;
        broken.fire_tick = static_cast<uint32_t>(destruction.time);
        broken.map = destruction.map;
        broken.x = destruction.x;
        broken.y = destruction.y;
        broken.w6 = destruction.door_state;
        schedule(world, broken);
    }
    return 1;
}

int orch_cmd_attack_resolve_target_compat(Tk1World *world, const Tk1TickInput *input,
                                          const Tk1V1MeleeCommandDecodePlan *command,
                                          int32_t *out_group, int32_t *out_creature) {
    // Both outputs become -1 before any test and are filled together at the end, so a failed call
    // never leaves a group without its creature.
    if (out_group) *out_group = -1;
    if (out_creature) *out_creature = -1;
    if (!tk1_world_things_loaded(world) || !input || !command || !out_group || !out_creature) return 0;
    const Tk1DungeonThings *t = world->dungeon_things;

    int32_t group = -1;
    // The command may leave the group open, in which case it is looked up on the target square;
    // otherwise its own index is used after the same range check.
    if (command->group_absent) {
        if (!orch_cmd_attack_find_group_on_square_compat(world, command->map, command->target_x,
                                                         command->target_y, &group))
            return 0;
    } else {
        group = command->group;
    }
    if (group < 0 || !t->groups || group >= t->group_count) return 0;
    const Tk1ThingGroup &g = t->groups[group];
    // The low two bits hold the highest creature index, not the number of creatures: 2 means three
    // creatures, 0 to 2.
    const int32_t highest = g.count_field & 3;

    int32_t creature = -1;
    if (command->creature_absent) {
        const int champion = input->arg1;
        if (champion > 3) return 0;
        const int32_t attributes = creature_attributes(world, g.creature_type);
        if (attributes < 0) return 0;
        const Tk1Champion &c = world->party.champions[champion];
        Tk1V1MeleeTargetCreatureInput pick{};
        pick.last_creature = highest;
        pick.cells = g.cells;
        pick.group_direction = g.direction;
        pick.creature_size = attributes & 3;
        // Only the creatures that exist get their health copied; the remaining entries stay zero
        // from the initialiser.
        for (int k = 0; k <= std::min(highest, 3); ++k) pick.health[k] = g.health[k];
        pick.attacker_cell = c.cell & 3;
        pick.direction = world->party.direction;
        uint8_t order[4] = {};
        // This call is given the shared random state, so it belongs only on the path where the
        // creature is open. A command that names its creature must not disturb later rolls.
        F0229_TK1_GROUP_SetOrderedCellsToAttack_Compat(order, command->target_x, command->target_y,
                                                       world->party.x, world->party.y, c.cell & 3,
                                                       &world->random_state);
        // Tells the plan to search the cells in the order just computed.
        pick.use_given_order = 1;
        for (int i = 0; i < 4; ++i) pick.given_order[i] = order[i];
        Tk1V1MeleeTargetCreaturePlan picked{};
        if (!tk1_v1_melee_target_creature_plan_f0177_pc34(&pick, &picked) || !picked.ok ||
            picked.target < 0)
            return 0;
        creature = picked.target;
    } else {
        creature = command->creature;
        if (creature < 0) return 0;
    }
    // Applies to a picked creature and to one named by the command: with highest 1, creature 2 is
    // refused.
    if (creature > highest) return 0;
    *out_group = group;
    *out_creature = creature;
    return 1;
}

// The gate needs presence, health and cell of all four champions, because whether one can reach
// depends on where the others stand. Bad arguments and a refused plan give 0, so 0 means "not
// found to be blocked".
int orch_cmd_attack_champion_reach_blocked_f0407_compat(const Tk1World *world, int champion,
                                                        int32_t direction) {
    if (!world || champion < 0 || champion > 3) return 0;
    const Tk1Champion &c = world->party.champions[champion];
    Tk1V1MeleeReachGateInput in{};
    in.champion = champion;
    in.present = c.present;
    in.health = c.health[0];
    in.cell = c.cell;
    in.direction = direction;
    in.party_size = 4;
    for (int i = 0; i < 4; ++i) {
        const Tk1Champion &o = world->party.champions[i];
        in.champion_present[i] = o.present;
        in.champion_health[i] = o.health[0];
        in.champion_cell[i] = o.cell;
    }
    Tk1V1MeleeReachGatePlan plan{};
    return tk1_v1_melee_reach_gate_plan_f0402_pc34(&in, &plan) && plan.ok && plan.blocked ? 1 : 0;
}

// Follows the same convention as the reach test: an unknown group or creature type gives 0 and
// does not block the attack.
int orch_cmd_attack_disrupt_material_blocked_f0407_compat(const Tk1World *world, int32_t action,
                                                          int32_t group) {
    const Tk1ThingGroup *g = decoded_group(world, group);
    if (!g) return 0;
    const int32_t attributes = creature_attributes(world, g->creature_type);
    if (attributes < 0) return 0;
    const Tk1V1MeleeDisruptGateInput in = {action, attributes};
    Tk1V1MeleeDisruptGatePlan plan{};
    return tk1_v1_melee_disrupt_material_gate_plan_f0402_pc34(&in, &plan) && plan.ok &&
                   plan.blocked
               ? 1
               : 0;
}

int32_t orch_cmd_attack_doubled_map_difficulty_compat(const Tk1World *world) {
    return 2 * orch_cmd_attack_map_difficulty_compat(world);
}

// Runs the snapshot plan twice on one input. The first pass needs only identity, action and weapon
// class to name the skill; the second adds the statistics and that skill's level. The output is
// cleared at the start, so failure leaves an empty snapshot instead of old values.
int orch_build_cmd_attack_champion_snapshot_compat(Tk1World *world, int champion,
                                                   const Tk1WeaponInfo *weapon,
                                                   int32_t weapon_type, int has_weapon,
                                                   int32_t selector,
                                                   Tk1V1MeleeChampionSnapshot *out) {
    if (out) *out = Tk1V1MeleeChampionSnapshot{};
    if (!world || !out || champion < 0 || champion > 3) return 0;
    const Tk1Champion &c = world->party.champions[champion];
    // -1 stands for "no weapon data", since 0 could be a real class.
    const int32_t weapon_class = weapon ? weapon->weapon_class : -1;

    // A first pass names the skill the blow trains.
    Tk1V1MeleeChampionSnapshotInput in{};
    in.champion = champion;
    in.present = c.present;
    in.health = c.health[0];
    in.action_skill = selector;
    in.weapon_class = weapon_class;
    Tk1V1MeleeChampionSnapshotPlan plan{};
    if (!tk1_v1_melee_champion_snapshot_plan_f0231_pc34(&in, &plan) || !plan.ok) return 0;
    const int skill = plan.skill;

    in.dexterity = c.stat_current[TK1_ATTR_DEXTERITY];
    in.strength =
        orch_cmd_attack_f0312_strength_action_hand_compat(world, &c, champion, weapon, has_weapon);
    in.parry_level = F0888_ORCH_GetChampionF0303SkillLevel_Compat(world, champion, kParrySkill);
    // Only the skill named by the first pass gets a level; the other entries stay zero. The bounds
    // keep the index within 0-19.
    if (skill >= 0 && skill < 20)
        in.skill_levels[skill] = F0888_ORCH_GetChampionF0303SkillLevel_Compat(world, champion, skill);
    in.vitality = c.stat_current[TK1_ATTR_VITALITY];
    in.anti_fire = c.stat_current[TK1_ATTR_ANTIFIRE];
    in.anti_magic = c.stat_current[TK1_ATTR_ANTIMAGIC];
    in.wisdom = c.stat_current[TK1_ATTR_WISDOM];
    // Luck is read from the lifecycle slot, not from stat_current like the other statistics. The
    // luck writeback stores to this same field, so the two must keep using one place.
    const Tk1LifecycleStatistic &luck =
        world->lifecycle.slots[champion].statistics[TK1_LIFECYCLE_STAT_LUCK];
    in.luck = luck.current;
    in.luck_maximum = luck.maximum;
    in.luck_minimum = luck.third;
    in.object = weapon_type;
    in.wounds = c.wounds;
    in.resting = static_cast<int32_t>(world->party_resting);
    in.action_defence = c.action_defense;
    // The second pass reuses the input with everything filled in; only its snapshot is handed out.
    if (!tk1_v1_melee_champion_snapshot_plan_f0231_pc34(&in, &plan) || !plan.ok) return 0;
    *out = plan.snapshot;
    return 1;
}

int orch_build_cmd_attack_weapon_profile_compat(const Tk1WeaponInfo *weapon, int32_t weapon_type,
                                                int32_t action, int32_t selector,
                                                Tk1V1MeleeWeaponProfile *out) {
    // The profile is cleared before the weapon is checked, so a null weapon yields an empty
    // profile together with a return of 0.
    if (!out) return 0;
    *out = Tk1V1MeleeWeaponProfile{};
    if (!weapon) return 0;
    const Tk1V1MeleeWeaponProfileInput in = {weapon_type,    weapon->weapon_class,
                                             weapon->strength, weapon->kinetic_energy,
                                             weapon->attributes, action, selector};
    Tk1V1MeleeWeaponProfilePlan plan{};
    if (!tk1_v1_melee_weapon_profile_plan_f0402_f0231_pc34(&in, &plan) || !plan.ok) return 0;
    *out = plan.profile;
    return 1;
}

// The snapshot is a copy, so a luck value changed during the hit reaches the champion only through
// this call.
void orch_writeback_cmd_attack_luck_compat(Tk1World *world, int champion,
                                           const Tk1V1MeleeChampionSnapshot *snapshot) {
    if (!world || !snapshot) return;
    Tk1V1MeleeLuckWritebackPlan plan{};
    if (!tk1_v1_melee_luck_writeback_plan_f0231_pc34(champion, snapshot->luck, 4, &plan) ||
        !plan.ok || !plan.valid)
        return;
    // plan.champion serves as an index only after the plan has declared itself valid. The value is
    // stored in a single byte.
    world->lifecycle.slots[plan.champion].statistics[TK1_LIFECYCLE_STAT_LUCK].current =
        static_cast<uint8_t>(plan.luck);
}

void orch_cmd_attack_apply_f0231_side_effects_compat(Tk1World *world, int champion,
                                                     int32_t selector,
                                                     const Tk1CreatureSnapshot *creature,
                                                     int32_t hit_value, Tk1TickResult *result) {
    // A champion already dead takes no side effects, so the death emit below marks the change from
    // living to dead and is not repeated by later calls.
    if (!living_champion(world, champion)) return;
    Tk1Champion &c = world->party.champions[champion];
    Tk1V1MeleeSideEffectInput in{};
    in.champion = champion;
    in.skill = selector;
    in.damage = hit_value;
    in.creature_properties = creature ? creature->properties : 0;
    in.map_difficulty = orch_cmd_attack_map_difficulty_compat(world);
    in.tick = world->tick;
    in.flag = world->lifecycle.last_creature_attack_tick;
    in.stamina = c.stamina[0];
    in.maximum_stamina = c.stamina[1];
    in.health = c.health[0];
    // The range of the roll is itself part of the plan. The first pass uses a roll of 0 just to
    // learn plan.range, then one number is drawn and the plan is made again with it. If the first
    // pass is refused, nothing is drawn.
    in.roll = 0;
    Tk1V1MeleeSideEffectPlan plan{};
    if (!tk1_v1_melee_side_effect_plan_f0231_pc34(&in, &plan) || !plan.ok) return;
    in.roll = F0732_COMBAT_RngRandom_Compat(&world->random_state, plan.range);
    if (!tk1_v1_melee_side_effect_plan_f0231_pc34(&in, &plan) || !plan.ok) return;

    if (plan.award)
        orch_award_skill_experience_compat(world, champion, plan.skill, plan.experience,
                                           plan.map_difficulty, result);
    // The plan works in signed numbers and the champion stores unsigned 16-bit ones. Without the
    // clamp, -3 would be stored as 65533; with it, 0.
    c.stamina[0] = static_cast<uint16_t>(std::clamp<int32_t>(plan.new_stamina, 0, 0xFFFF));
    c.health[0] = static_cast<uint16_t>(std::clamp<int32_t>(plan.new_health, 0, 0xFFFF));
    // Tests the planned value before clamping, so both zero and negative health report the death.
    if (plan.new_health <= 0) emit(result, TK1_EMIT_CHAMPION_DIED, (uint32_t)champion, 0, 0, 0);
}

// Applies the outcome of a blow in a fixed order: drops, state after a partial kill, fear, then
// removal of the whole group. Drops come first because they still need the group's record, which
// the last stage empties. The return value is 1 only if fear changed the group's state; kills and
// drops alone return 0.
int orch_cmd_attack_apply_f0190_mutation_dispatch_compat(Tk1World *world, int32_t group_index,
                                                         const Tk1V1MutationDispatchPlan *dispatch) {
    Tk1ThingGroup *group = decoded_group(world, group_index);
    if (!group || !dispatch) return 0;
    Tk1V1MutationApply apply{};
    if (!tk1_v1_melee_mutation_dispatch_apply_plan_f0190_pc34(dispatch, &apply) || !apply.ok)
        return 0;

    if (apply.drops_wanted && apply.drop.ok) {
        Tk1V1DropApply drops{};
        if (tk1_v1_melee_possession_drop_apply_plan_f0190_pc34(&apply.drop, group, &drops) &&
            drops.ok) {
            int32_t sound = -1;
            // The extra limit of 4 keeps the index within the four cells a group can fill.
            for (int32_t i = 0; i < drops.count && i < 4; ++i) {
                orch_drop_creature_fixed_possessions_compat(world, group->creature_type,
                                                            drops.cells[i], drops.map, drops.x,
                                                            drops.y, &sound);
                if (sound >= 0) schedule_sound(world, sound, drops.map, drops.x, drops.y);
            }
            // What the group carries is dropped once for the group, while the fixed possessions
            // above are dropped per listed cell.
            if (drops.carried) {
                orch_drop_group_slot_possessions_compat(world, group, drops.map, drops.x, drops.y,
                                                        &sound);
                if (sound >= 0) schedule_sound(world, sound, drops.map, drops.x, drops.y);
            }
            if (drops.killed_fixed) {
                orch_drop_creature_fixed_possessions_compat(world, drops.creature_type, drops.cell,
                                                            drops.map, drops.x, drops.y, &sound);
                if (sound >= 0) schedule_sound(world, sound, drops.map, drops.x, drops.y);
            }
        }
    }

    if (apply.killed_some_wanted) {
        Tk1V1KilledSomeApply some{};
        if (tk1_v1_melee_killed_some_state_apply_plan_f0190_pc34(&apply.some, &some) && some.ok) {
            // The creature number must name one of the four places in a group before events are
            // rewritten for it.
            if (some.cleanup && some.creature >= 0 && some.creature <= 3)
                cleanup_timeline(world, some.map, some.x, some.y, some.creature);
            if (some.change_state) write_state_change(world, *group, some);
        }
    }

    int changed = 0;
    if (apply.fear_roll_wanted) {
        Tk1V1FearRoll roll{};
        if (tk1_v1_melee_mutation_dispatch_fear_roll_plan_f0190_pc34(&apply, &roll) &&
            roll.roll_wanted) {
            int32_t frightened = 0, flee_delay = 0;
            // Gets the shared random state, so it runs only when the plan wants a roll. It reports
            // through frightened and flee_delay, which stay 0 if it writes nothing.
            F0821_TK1_GROUP_ShouldFrighten_Compat(&roll.context, roll.fear_bonus,
                                                  &world->random_state, &frightened, &flee_delay);
            Tk1V1KilledSomeRecord feared{};
            Tk1V1KilledSomeApply some{};
            // Fear is turned into a killed-some record, so behaviour byte and AI words are written
            // by the same path as after a partial kill. The && chain stops at the first refusal,
            // leaving the group as it was.
            if (frightened &&
                tk1_v1_melee_mutation_dispatch_fear_apply_plan_f0190_pc34(&apply, frightened,
                                                                          flee_delay, &feared) &&
                tk1_v1_melee_killed_some_state_apply_plan_f0190_pc34(&feared, &some) && some.ok &&
                some.change_state) {
                write_state_change(world, *group, some);
                changed = 1;
            }
        }
    }

    if (apply.killed_all_wanted && tk1_world_things_loaded(world)) {
        Tk1V1KilledAllApply all{};
        // At least one of the four removal flags must be set; a plan that asks for none of them
        // leaves the group in place.
        if (tk1_v1_melee_killed_all_state_apply_plan_f0190_pc34(&apply.all, &all) && all.ok &&
            all.group >= 0 && (all.unlink || all.clear_record || all.remove_active ||
                               all.delete_events)) {
            for (uint16_t &h : group->health) h = 0;
            // The group leaves the square's chain while its link still names its successor.
            // Setting the link first would cut the things behind it out of the chain.
            orch_unlink_thing_from_square_compat(world, all.map, all.x, all.y, all.thing);
            group->link = all.next;
            // Written after health and link have changed, so the raw record matches the decoded
            // group.
            tk1_world_write_raw_group(world->dungeon_things, group_index);
            // The sign test comes first because a negative map cast to unsigned would become a
            // huge number. On another map, no active state is removed.
            if (all.map >= 0 && static_cast<uint32_t>(all.map) == world->current_map)
                orch_remove_active_group_state_compat(world, group_index);
            if (all.delete_events) {
                // A creature number outside 0-3 falls back to 0, which keeps the cleanup input in
                // range.
                const int32_t creature =
                    apply.some.creature >= 0 && apply.some.creature <= 3 ? apply.some.creature : 0;
                cleanup_timeline(world, all.map, all.x, all.y, creature);
                // Runs after the batch cleanup and removes reaction events still waiting for the
                // square, so they do not fire for a group that is gone.
                drop_reaction_events(world, all.map, all.x, all.y);
            }
        }
    }
    return changed;
}

int orch_create_explosion_with_fallback_compat(Tk1World *world, const Tk1ExplosionRequest *request,
                                               int32_t extra) {
    if (!world || !request) return 0;
    const Tk1DungeonThings *t = world->dungeon_things;
    // The thing-backed explosion needs at least one record in both the raw and the decoded table.
    // If either is missing, the explosion lives only in world->explosions with one event to drive
    // it, and extra is not used.
    if (tk1_world_things_loaded(world) && world->dungeon_header->header_loaded &&
        t->raw[TK1_THING_EXPLOSION] && t->thing_counts[TK1_THING_EXPLOSION] >= 1 &&
        t->explosions && t->explosion_count >= 1)
        return F0887_ORCH_CreateSourceExplosion_Compat(world, request, extra);
    int32_t slot = -1;
    Tk1TimelineEvent event{};
    if (!F0821_EXPLOSION_Create_Compat(request, &world->explosions, &slot, &event)) return 0;
    schedule(world, event);
    return 1;
}

// Schedules the struck group's reaction on the square ahead of the party. Three things must hold
// in turn: the plan wants the group woken, the world admits the reaction source, and the timeline
// takes the event, whose result is returned.
int orch_cmd_attack_schedule_f0231_reaction_compat(Tk1World *world, int32_t group,
                                                   const Tk1CreatureSnapshot *creature,
                                                   int32_t direction, int32_t outcome) {
    if (!world || group < 0) return 0;
    int32_t x = world->party.x, y = world->party.y;
    step(direction, x, y);
    // A missing creature snapshot is passed as type -1 and left to the plan to judge.
    const Tk1V1ReactionInput in = {group, creature ? creature->creature_type : -1,
                                   world->party.map, x, y, static_cast<int32_t>(world->tick),
                                   outcome};
    Tk1V1ReactionPlan plan{};
    if (!tk1_v1_melee_reaction_plan_f0231_pc34(&in, &plan) || !plan.ok || !plan.wake) return 0;
    if (!F0890b_ORCH_AdmitF0231ReactionSource_Compat(world, plan.group, plan.map, plan.x, plan.y))
        return 0;
    Tk1TimelineEvent e{};
    e.kind = kReactionEventKind;
    e.fire_tick = static_cast<uint32_t>(plan.time);
    e.map = plan.map;
    e.x = plan.x;
    e.y = plan.y;
    e.w6 = plan.group;
    // The code goes into w8, the field drop_reaction_events tests; codes 29-41 are the ones it
    // erases when the group is destroyed.
    e.w8 = plan.code;
    return schedule(world, e);
}
