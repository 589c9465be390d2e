/*
 * Carries out one player command for the current tick by changing the world in place and appending
 * notices to the tick result. The dispatcher at the end sends it to movement, a champion's melee
 * action or a spell cast, and answers 1 when the command was dealt with or 0 when it was refused
 * or a step of it failed. Melee and spells draw from the world's one random state, so adding,
 * dropping or reordering a draw changes every later roll. Nothing is undone on an early return:
 * whatever a path changed before it stopped stays changed.
 */
#include "tk1/world/tk1_player_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tk1/world/tk1_attack_command.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_launch_plans.h"
#include "tk1/world/tk1_game_view_ops.h"
#include "tk1/world/tk1_group_reactions.h"
#include "tk1/rules/tk1_magic.h"
#include "tk1/rules/tk1_melee.h"
#include "tk1/rules/tk1_melee_aftermath.h"
#include "tk1/rules/tk1_movement.h"
#include "tk1/world/tk1_movement_pipeline.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_runtime_receipts.h"
#include "tk1/world/tk1_spell_cast_command.h"
#include "tk1/rules/tk1_spells.h"
#include "tk1/world/tk1_square_events.h"
#include "tk1/world/tk1_thing_mover.h"
#include "tk1/world/tk1_world.h"
#include "tk1/rules/tk1_world_sensors.h"

namespace {

// Sent for an audible teleport; a pit fall gets its own notice without this sound.
constexpr uint32_t kLandingSound = 14;
// Sizes the probe array of a cast and also bounds the loop that fills it, so the two cannot drift
// apart.
constexpr int kMaxProbes = 9;
// A timeline event counts as an action cooldown only when its kind matches this and both w6 and w8
// hold the code below.
constexpr int32_t kCooldownKind = 22;
constexpr int32_t kCooldownCode = 11;
// A sensor effect of this kind is turned into a timeline event of the kind below and handed
// straight to the generator handler, without waiting in the timeline.
constexpr int32_t kSensorGeneratorKind = 14;
constexpr int32_t kGeneratorEventKind = 12;

// Spell kinds of the spell table.
enum : int32_t {
    // These values are compared directly with the kind of the looked-up spell, so they must stay
    // in step with the table. A kind not listed here ends the cast without an effect.
    kSpellPotion = 1,
    kSpellProjectile = 2,
    kSpellOther = 3,
    kSpellMagicMap = 4,
};

// --- Movement ------------------------------------------------------------------

// The square sensors of one pass reach the host as kind 13. The result's kind
// is read from its second word and its value from its fourth word (kind 1)
// or its eighth, as the title's own hand-over does; the game view applies
// the party's sensor effects on its own path.
void emit_sensor_pass(Tk1World *w, const Tk1SensorEffectList &list, int leaving,
                      Tk1TickResult *result) {
    // A negative count is treated as an empty list, and the loop also stops at the capacity of the
    // effects array.
    const int32_t n = list.count < 0 ? 0 : list.count;
    for (int32_t i = 0; i < n && i < TK1_SENSOR_EFFECT_CAPACITY; ++i) {
        // Copying into plain words lets the loop pick a field by position. The effect struct must
        // therefore keep at least eleven 32-bit words, with words 1, 2, 3 and 7 where they are.
        int32_t words[11];
        std::memcpy(words, &list.effects[i], sizeof words);
        const int32_t kind = words[1];
        const int32_t value = kind == 1 ? words[3] : words[7];
        emit(result, TK1_EMIT_SQUARE_SENSOR, (uint32_t)kind, (uint32_t)words[2],
             (uint32_t)leaving, (uint32_t)value);
        // Only arriving on a square sets off a generator. A leaving pass just reports the same
        // effect to the host.
        if (!leaving && kind == kSensorGeneratorKind) {
            Tk1TimelineEvent trigger{};
            trigger.kind = kGeneratorEventKind;
            trigger.fire_tick = w->tick;
            // The party has already been moved when the passes run, so this is the square it ended
            // on.
            trigger.map = w->party.map;
            trigger.x = w->party.x;
            trigger.y = w->party.y;
            // The generator handler gets the sensor value plus one: a value of 4 arrives as 5.
            trigger.w10 = value + 1;
            orch_handle_group_generator_trigger_runtime_compat(w, &trigger, result);
        }
    }
}

// Handles a turn or a step in this order: cooldown gate, group check, trial move, landing, then
// sensors. It returns 0 when the plan or a group in the way refuses the command. A trial move that
// ends neither turned nor moved still returns 1, with nothing changed here.
int apply_movement(Tk1World *w, const Tk1TickInput &in, Tk1TickResult *result) {
    Tk1Party &p = w->party;
    Tk1V1RoutePlan plan{};
    // Both movement cooldowns and the direction of the last projectile hit go into the plan, so a
    // command given during a cooldown is dropped here before anything in the world changes.
    if (!TK1_V1_Movement_OrchestratorRoutePlanPc34Compat(
            in.command, p.direction, w->disabled_movement_ticks,
            w->projectile_disabled_movement_ticks,
            (int32_t)w->last_projectile_disabled_direction, &plan) ||
        !plan.valid || plan.blocked_by_cooldown)
        return 0;
    Tk1DungeonHeader *h = w->dungeon_header;
    if (!h) {
        // Without a dungeon header a turn can still be worked out from the direction alone, but a
        // step has no map to be tested against and is refused. This turn sends no notice.
        if (!plan.turn) return 0;
        p.direction = F0700_MOVEMENT_TurnDirection_Compat(
            p.direction, plan.relative_step == TK1_MOVE_TURN_RIGHT);
        return 1;
    }
    const Tk1DungeonThings *things = w->dungeon_things;
    // Asked before the trial move and only for steps, since a turn stays on its own square and no
    // group can block it.
    if (plan.step && F0708_MOVEMENT_IsPartyStepBlockedByGroup_Compat(h, things, &p,
                                                                     plan.relative_step))
        return 0;
    Tk1MoveResult move{};
    F0702_MOVEMENT_TryMove_Compat(h, &p, plan.relative_step, &move);
    // A turn ends here: it starts no cooldown and runs no sensor pass.
    if (move.outcome == TK1_MOVE_OUTCOME_TURNED) {
        p.direction = move.direction;
        emit(result, TK1_EMIT_PARTY_MOVED, (uint32_t)p.x, (uint32_t)p.y, (uint32_t)p.direction,
             (uint32_t)p.map);
        return 1;
    }
    if (move.outcome != TK1_MOVE_OUTCOME_MOVED) return 1;

    // The party's position is overwritten below, and the leave pass still needs the square the
    // step started from.
    const int32_t old_map = p.map, old_x = p.x, old_y = p.y;
    // The landing is resolved on a copy, so the live party keeps its old place until the final
    // square, after any pits and teleporters, is known.
    Tk1Party landing = p;
    landing.x = move.x;
    landing.y = move.y;
    landing.direction = move.direction;
    landing.map = move.map;
    Tk1PostMoveEnvironment env{};
    if (!things ||
        !F0704_MOVEMENT_ResolvePostMoveEnvironment_Compat(h, things, &landing, (int)w->tick,
                                                          &env)) {
        // Without things, or when the resolver fails, the party simply lands on the square of the
        // trial move. Clearing the struct first drops anything half filled in, so no fall damage,
        // fall or teleport is reported.
        env = {};
        env.x = move.x;
        env.y = move.y;
        env.direction = move.direction;
        env.map = move.map;
    }
    p.x = env.x;
    p.y = env.y;
    p.direction = env.direction;
    p.map = env.map;
    for (int c = 0; c < TK1_PARTY_SIZE; ++c) {
        Tk1Champion &ch = p.champions[c];
        const int32_t damage = env.fall_damage[c];
        // Champions already at zero health are skipped along with absent ones and those the fall
        // did not hurt.
        if (damage <= 0 || !ch.present || ch.health[0] == 0) continue;
        // Health stops at zero, because it is stored in 16 unsigned bits and would wrap to a huge
        // value: 30 health less 45 damage gives 0, while 45 less 30 gives 15.
        ch.health[0] = (uint16_t)(ch.health[0] > damage ? ch.health[0] - damage : 0);
    }
    // The notices below carry the final square and the number of falls or teleports on the way,
    // not one notice for each. One step can report both.
    if (env.falls > 0)
        emit(result, TK1_EMIT_PIT_FALL, (uint32_t)p.map, (uint32_t)p.x, (uint32_t)p.y,
             (uint32_t)env.falls);
    if (env.teleports > 0)
        emit(result, TK1_EMIT_TELEPORTED, (uint32_t)p.map, (uint32_t)p.x, (uint32_t)p.y,
             (uint32_t)env.teleports);
    if (env.audible_teleports > 0)
        emit(result, TK1_EMIT_SOUND, kLandingSound, (uint32_t)p.x, (uint32_t)p.y, (uint32_t)p.map);
    // Worked out after the fall damage and the new position are stored, so it sees the party as it
    // landed. The step starts its own cooldown and clears the one left by a projectile.
    w->disabled_movement_ticks = TK1_V1_MovementTiming_ComputePartyStepTicksPc34Compat(&p, nullptr);
    w->projectile_disabled_movement_ticks = 0;
    emit(result, TK1_EMIT_PARTY_MOVED, (uint32_t)p.x, (uint32_t)p.y, (uint32_t)p.direction,
         (uint32_t)p.map);
    // A fall or a teleporter to another map hands the groups over in this
    // very tick: the tick's transition passes read the pending map.
    if (p.map >= 0 && (uint32_t)p.map != w->current_map) w->pending_map = p.map;
    // The leave pass gets the saved starting square and the arrival pass the final one. They run
    // in that order, so the effects of leaving reach the host before those of arriving. Squares
    // merely passed through on a fall or teleport get no pass here.
    if (tk1_world_things_loaded(w)) {
        Tk1SensorEffectList leave{}, enter{};
        F0719_SENSOR_ProcessPartyEnterLeaveWithParty_Compat(h, things, old_map, old_x, old_y,
                                                            TK1_PARTY_LEAVES, 0, &p, 0xFFFF,
                                                            &leave);
        emit_sensor_pass(w, leave, 1, result);
        F0719_SENSOR_ProcessPartyEnterLeaveWithParty_Compat(h, things, p.map, p.x, p.y,
                                                            TK1_PARTY_ARRIVES, 0, &p, 0xFFFF,
                                                            &enter);
        emit_sensor_pass(w, enter, 0, result);
    }
    return 1;
}

// --- Champion action ---------------------------------------------------------

bool dungeon_has_groups(const Tk1World *w) {
    const Tk1DungeonThings *t = w->dungeon_things;
    return t && t->groups && t->group_count > 0;
}

// The outcome notice of a swing that hit nothing: a raw generator state and
// the champion's skill bonus for the weapon class in argument 2. The word
// decoder's second flag (bit 30) is the one that asks for it.
void emit_swing_notice(Tk1World *w, const Tk1TickInput &in, Tk1TickResult *result) {
    // This draw advances the shared random state even though only its low 15 bits are sent, so the
    // notice must go out exactly when its conditions hold.
    const uint32_t state = F0731_COMBAT_RngNextRaw_Compat(&w->random_state);
    emit(result, TK1_EMIT_ATTACK_OUTCOME, in.arg1, in.arg2, state & 0x7FFF,
         (uint32_t)F0888_ORCH_GetChampionF0312SkillBonus_Compat(w, in.arg1, in.arg2));
}

// The struck group after the blow: the damage, the active entry closed up
// over a dead creature, the mutation, smoke and write-back the aftermath
// asks for, then (with the mutation's answer) the kill notice and the
// group's reaction.
void apply_blow_to_group(Tk1World *w, const Tk1V1MeleeRuntimeResult &hit,
                         const Tk1CreatureSnapshot &creature,
                         const Tk1V1MeleeCommandDecodePlan &command, Tk1TickResult *result) {
    Tk1DungeonThings *t = w->dungeon_things;
    const int32_t g = hit.group;
    Tk1ThingGroup &group = t->groups[g];
    // Read before the damage plan is handed the group, so the aftermath judges the creatures by
    // the behaviour they had when the blow fell.
    const int32_t behaviour = group.behaviour;
    const Tk1V1MeleeBlow blow = {hit.outcome, hit.damage};
    Tk1V1GroupDamagePlan dealt{};
    if (!tk1_v1_melee_apply_group_damage_plan_f0190_pc34(&blow, &group, hit.creature, &dealt) ||
        !dealt.ok)
        return;
    // Needed only when a single creature of the group died. The highest creature index from the
    // damage plan tells how far the active entry has to be closed up.
    if (dealt.kill_outcome == TK1_KILL_CREATURE)
        orch_close_up_active_group_entry_compat(w, g, &group, hit.creature,
                                                dealt.highest_creature);

    Tk1V1AftermathInput after{};
    after.group = g;
    after.creature = hit.creature;
    after.creature_type = group.creature_type;
    after.attributes = creature.attributes;
    after.properties = creature.properties;
    after.behaviour = behaviour;
    after.highest_creature = dealt.highest_creature;
    after.current_map = (int32_t)w->current_map;
    after.party_x = w->party.x;
    after.party_y = w->party.y;
    after.party_map = w->party.map;
    after.target_x = command.target_x;
    after.target_y = command.target_y;
    after.tick = (int32_t)w->tick;
    after.cell = dealt.cell;
    // The value -1 tells the aftermath that no damage was applied, which keeps this case apart
    // from every real kill outcome.
    after.kill_outcome = dealt.applied ? dealt.kill_outcome : -1;
    after.blow_outcome = hit.outcome;
    // The aftermath is planned twice from the same input. This first run has a fear change of zero
    // and supplies the mutation, the smoke and the write-back.
    Tk1V1AftermathPlan plan{};
    Tk1V1AftermathApply apply{};
    if (!tk1_v1_melee_aftermath_plan_f0231_pc34(&after, &plan) ||
        !tk1_v1_melee_aftermath_apply_plan_f0231_pc34(&plan, &apply) || !apply.ok)
        return;
    int32_t fear_changed = 0;
    if (apply.mutation_wanted)
        fear_changed = orch_cmd_attack_apply_f0190_mutation_dispatch_compat(w, g, &apply.dispatch);
    if (apply.smoke_wanted)
        // A centred creature's smoke takes cell 0, as the other death smokes do.
        orch_create_explosion_with_fallback_compat(
            w, &apply.smoke, apply.smoke.cell >= 0 && apply.smoke.cell <= 3 ? apply.smoke.cell : 0);
    // The group index comes out of the plan, so it is checked against the group count before it is
    // used to write.
    if (apply.writeback_wanted && apply.writeback && apply.writeback_group >= 0 &&
        apply.writeback_group < t->group_count)
        tk1_world_write_raw_group(t, apply.writeback_group);

    // The second run knows whether the mutation changed the fear. Only the kill notice and the
    // reaction are taken from it; acting on its mutation or smoke as well would apply them twice.
    after.fear_changed = fear_changed;
    if (!tk1_v1_melee_aftermath_plan_f0231_pc34(&after, &plan) ||
        !tk1_v1_melee_aftermath_apply_plan_f0231_pc34(&plan, &apply) || !apply.ok)
        return;
    if (apply.kill_notice_wanted)
        emit(result, TK1_EMIT_CREATURE_KILLED, (uint32_t)apply.notice.group,
             (uint32_t)apply.notice.creature, (uint32_t)apply.notice.kill_outcome,
             (uint32_t)apply.notice.creature_type);
    if (apply.reaction_wanted)
        orch_cmd_attack_schedule_f0231_reaction_compat(w, g, &creature, command.direction,
                                                       plan.outcome);
}

void publish_attack_receipt(Tk1World *w, int champion, const Tk1V1MeleeRuntimeResult &hit,
                            const Tk1CreatureSnapshot &creature, int32_t health_before,
                            int32_t health_after) {
    // Steps for the directions 0 to 3: 0 lowers y, 1 raises x, 2 raises y and 3 lowers x. A party
    // at (5, 7) facing 1 reports (6, 7) as the struck square.
    static constexpr int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};
    const Tk1Party &p = w->party;
    Tk1RuntimeEventReceipt receipt{};
    receipt.type = TK1_RECEIPT_PLAYER_ATTACK;
    receipt.map = p.map;
    receipt.group = hit.group;
    receipt.creature = hit.creature;
    receipt.creature_type = creature.creature_type;
    receipt.champion = champion;
    receipt.outcome = hit.outcome;
    // A champion's blow has no one attack value: its weapon, skill and
    // strength are weighed in the blow itself.
    receipt.attack_power = -1;
    receipt.damage = hit.damage;
    receipt.health_before = health_before;
    receipt.health_after = health_after;
    receipt.from_x = p.x;
    receipt.from_y = p.y;
    // The mask keeps the table index within 0 to 3. The square follows from the party's direction,
    // not from the target in the decoded command.
    receipt.to_x = p.x + kDx[p.direction & 3];
    receipt.to_y = p.y + kDy[p.direction & 3];
    TK1_RuntimeEventReceiptPublish_Compat(w, &receipt);
}

// The melee blow of a champion of the party. Whatever stops it on the way
// leaves what was already done (draws, scheduled sounds) in place.
int apply_melee(Tk1World *w, const Tk1TickInput &in, Tk1TickResult *result) {
    const int champion = in.arg1;
    const Tk1Party &p = w->party;
    Tk1WeaponInfo weapon{};
    const int has_weapon = F0888_ORCH_GetChampionActionHandWeaponInfo_Compat(w, champion, &weapon);
    Tk1V1MeleeCommandDecodeInput decode_in{in.arg2, in.arg3, in.arg_word, p.map, p.x, p.y,
                                           p.direction};
    Tk1V1MeleeCommandDecodePlan command{};
    if (!tk1_v1_melee_command_decode_plan_f0402_pc34(&decode_in, &command)) return 0;
    const Tk1Champion &c = p.champions[champion];
    // The last field is true only for a present champion whose action hand is empty, which is what
    // allows a bare-handed blow.
    const Tk1V1MeleeWeaponAvailabilityInput availability_in{
        has_weapon, command.action_given,
        c.present && c.slots[TK1_CHAMPION_SLOT_ACTION_HAND] == TK1_THING_NONE};
    Tk1V1MeleeWeaponAvailabilityPlan availability{};
    if (!tk1_v1_melee_weapon_availability_plan_f0402_pc34(&availability_in, &availability))
        return 0;
    if (availability.bare_handed) {
        // Clears whatever the weapon lookup left behind, so a bare-handed blow carries no weapon
        // values apart from its class.
        weapon = Tk1WeaponInfo{};
        weapon.weapon_class = availability.bare_handed_class;
    }
    if (!availability.proceed) {
        // With no weapon to strike with, the swing notice is sent only if the command names no
        // group, the dungeon holds no groups and the second flag asks for it.
        if (!command.group_absent || dungeon_has_groups(w)) return 1;
        if (command.second_flag) emit_swing_notice(w, in, result);
        return 1;
    }
    // Stays -1 for a blow without a weapon, as there is no weapon record to take a type from.
    int32_t weapon_type = -1;
    if (has_weapon) {
        const uint16_t thing = c.slots[TK1_CHAMPION_SLOT_ACTION_HAND];
        weapon_type = w->dungeon_things->weapons[tk1_thing_index(thing)].type;
    }

    // The door is tried before any target is looked for. If it takes the blow, the command ends
    // here without a swing notice.
    if (orch_cmd_attack_f0407_closed_door_compat(w, &in, &weapon, has_weapon, command.action,
                                                 command.direction) == 1)
        return 1;
    int32_t group = -1, creature = -1;
    const int found = orch_cmd_attack_resolve_target_compat(w, &in, &command, &group, &creature);
    // Both tests need a target, so they stay 0 when none is found.
    int reach_blocked = 0, disrupt_blocked = 0;
    if (found) {
        reach_blocked = orch_cmd_attack_champion_reach_blocked_f0407_compat(w, champion,
                                                                             command.direction);
        disrupt_blocked = orch_cmd_attack_disrupt_material_blocked_f0407_compat(w, command.action,
                                                                                group);
    }
    // The target counts as the last one only if the hint is set and both its group and its
    // creature match. Another creature of the same group does not.
    const int last_target = found && w->attack_target_hint_flag &&
                            (int32_t)w->attack_target_hint_word == group &&
                            w->attack_target_hint_value == creature;
    // The snapshots are not built yet, so this first run takes them as good with the two closing
    // ones. It settles what can be known without them.
    Tk1V1MeleePreflightInput preflight_in{command.group_absent, command.action_given,
                                          dungeon_has_groups(w), found,
                                          reach_blocked,        disrupt_blocked,
                                          last_target,          1,
                                          1};
    Tk1V1MeleePreflightPlan preflight{};
    if (!tk1_v1_melee_preflight_plan_f0402_pc34(&preflight_in, &preflight)) return 0;
    // A blocked blow tells the host why: the plan's notice word.
    if (preflight.blocked)
        emit(result, TK1_EMIT_ATTACK_OUTCOME, (uint32_t)champion, (uint32_t)group, 0,
             (uint32_t)preflight.minus_one);

    bool hit = false;
    if (preflight.proceed && found) {
        Tk1CreatureSnapshot target{};
        const int creature_ok = F0888_ORCH_GetCreatureSnapshot_Compat(
            w, group, creature, orch_cmd_attack_doubled_map_difficulty_compat(w), &target);
        Tk1V1MeleeChampionSnapshot attacker{};
        const int champion_ok = orch_build_cmd_attack_champion_snapshot_compat(
            w, champion, &weapon, weapon_type, has_weapon, command.skill, &attacker);
        // The plan runs again with the real snapshot results, so a snapshot that could not be
        // built can still stop the blow before anything is drawn for it.
        preflight_in.champion_snapshot_ok = champion_ok;
        preflight_in.creature_snapshot_ok = creature_ok;
        if (!tk1_v1_melee_preflight_plan_f0402_pc34(&preflight_in, &preflight)) return 0;
        if (preflight.proceed) {
            Tk1V1MeleeWeaponProfile profile{};
            if (!orch_build_cmd_attack_weapon_profile_compat(&weapon, weapon_type, command.action,
                                                             command.skill, &profile))
                return 0;
            const Tk1V1MeleeRuntimeTarget runtime_target{champion, group, creature,
                                                         w->dungeon_things->group_count};
            Tk1V1MeleeRuntimeResult resolved{}, applied{};
            // The resolver works on the snapshots and draws from the shared random state. The
            // group itself is changed later, in apply_blow_to_group.
            if (!tk1_v1_melee_resolve_runtime_f0231_pc34(&attacker, &profile, &target,
                                                         &w->random_state, &runtime_target,
                                                         &resolved) ||
                !tk1_v1_melee_runtime_apply_plan_f0231_pc34(&resolved, &applied))
                return 0;
            // The dodge test moved the luck and the exchange cost stamina,
            // whether or not the blow landed.
            orch_writeback_cmd_attack_luck_compat(w, champion, &attacker);
            orch_cmd_attack_apply_f0231_side_effects_compat(w, champion, command.skill, &target,
                                                            applied.damage, result);
            if (applied.apply) {
                hit = true;
                apply_blow_to_group(w, applied, target, command, result);
                // Taken from the snapshot, because the live group has already been changed by the
                // blow. A creature with 30 health hit for 12 reports 18, and one hit for 45
                // reports 0.
                const int32_t health_after =
                    target.health > applied.damage ? target.health - applied.damage : 0;
                publish_attack_receipt(w, champion, applied, target, target.health, health_after);
                Tk1V1MeleeDamageEmissionPlan notice{};
                if (tk1_v1_melee_damage_emission_plan_f0231_pc34(applied.damage, group,
                                                                 &notice) &&
                    notice.damaged)
                    emit(result, TK1_EMIT_ATTACK_OUTCOME, (uint32_t)champion, (uint32_t)group,
                         (uint32_t)applied.outcome, (uint32_t)notice.damage);
            }
        }
    }
    // Covers a missing target, a blocked blow and a miss alike. A blocked blow with the second
    // flag set therefore sends two outcome notices, the reason first and the swing after it.
    if (!hit && command.second_flag) emit_swing_notice(w, in, result);
    return 1;
}

int apply_champion_action(Tk1World *w, const Tk1TickInput &in, Tk1TickResult *result) {
    const int32_t champion = in.arg1;
    if (champion >= TK1_PARTY_SIZE || champion >= w->party.champion_count) {
        // The cooldowns of a champion who is no longer there go.
        Tk1Timeline &tl = w->timeline;
        // The index stays put after a removal, so that the event now in that slot is tested too;
        // stepping on would skip it. The loop is bounded by the capacity as well as by the count.
        uint32_t i = 0;
        while (i < tl.count && i < (uint32_t)kTk1TimelineCapacity) {
            const Tk1TimelineEvent &e = tl.events[i];
            if (e.kind == kCooldownKind && e.w6 == kCooldownCode && e.w8 == kCooldownCode &&
                e.w10 == champion)
                tk1_timeline_remove_at(&tl, i, nullptr);
            else
                ++i;
        }
        return 1;
    }
    return apply_melee(w, in, result);
}

// --- Spell -------------------------------------------------------------------

int32_t caster_level(const Tk1SpellCasterStats &stats, int32_t skill) {
    // A skill outside the table counts as level 0, so such a spell is probed as if the caster had
    // no training.
    if (skill < 0 || skill >= TK1_SKILL_COUNT) return 0;
    return stats.skill_levels[skill];
}

int launch_spell_projectile(Tk1World *w, int champion, const Tk1SpellCastReceipt &receipt,
                            const Tk1SpellEffect &effect) {
    Tk1Champion &ch = w->party.champions[champion];
    // The turn happens before the launch is tried and stays even if no projectile can be made.
    if (receipt.turn_champion) ch.facing = (uint8_t)w->party.direction;
    Tk1V1SpellLaunchResult launch{};
    launch.kind = 1;
    launch.launch = 1;
    launch.code = (int16_t)receipt.projectile_subtype;
    launch.kinetic_energy = receipt.kinetic_energy;
    launch.step_energy = receipt.step_energy;
    launch.party_direction = w->party.direction;
    Tk1V1SpellCaster caster{champion, ch.cell, w->party.map, w->party.x, w->party.y, w->tick};
    Tk1ProjectileRequest request{};
    (void)effect;
    if (!tk1_v1_build_spell_projectile_create_input_f0327_pc34(&launch, &caster, &request))
        return 0;
    int32_t slot = -1;
    return orch_f0248_publish_launcher_projectile_f0212_compat(w, &request, &slot);
}

int apply_spell(Tk1World *w, const Tk1TickInput &in, Tk1TickResult *result) {
    const int champion = in.arg1;
    const int32_t index = in.arg2;
    // A power outside 1 to 6 is cast as power 1 instead of being refused.
    const int32_t power = in.arg3 >= 1 && in.arg3 <= 6 ? in.arg3 : 1;
    // The slot sits in bits 8 to 15 of the argument word and counts only when the flag is set.
    // With the flag, 5 in those bits means slot 5; without it, -1 means no flask was named.
    const int32_t flask_slot = (in.arg_word & TK1_CAST_FLAG_FLASK_SLOT)
                                   ? (int32_t)((in.arg_word >> 8) & 0xFF)
                                   : -1;
    const Tk1Party &p = w->party;
    // Sent before the table lookup, so an index with no spell still reaches the host as a sound
    // before the command ends.
    emit(result, TK1_EMIT_SOUND, (uint32_t)index, (uint32_t)p.x, (uint32_t)p.y, (uint32_t)p.map);
    Tk1SpellDefinition spell{};
    if (!F0752b_MAGIC_LookupSpellByTableIndex_Compat(index, &spell)) return 1;

    uint32_t random_word = 0;
    uint8_t probes[kMaxProbes] = {};
    int probe_count = 0;
    Tk1SpellCasterStats stats{};
    const bool have_stats = orch_cmd_cast_spell_build_tk1_stats_f0412_compat(w, champion, &stats);
    // A cast that brings its own experience takes neither the random word nor the probes from the
    // generator, and so goes on with a probe count of zero.
    if (!(in.arg_word & TK1_CAST_FLAG_GIVEN_EXPERIENCE)) {
        random_word = (F0731_COMBAT_RngNextRaw_Compat(&w->random_state) >> 8) & 0xFFFF;
        if (spell.difficulty >= 0 && have_stats) {
            // Harder and stronger spells are probed more often and trained casters less:
            // difficulty 3 at power 4 with level 2 gives 5 probes. A result of zero or less gives
            // none, and anything above the maximum stops at 9.
            const int32_t n = spell.difficulty + power - caster_level(stats, spell.skill);
            // Wisdom counts up to 100: 60 gives a limit of 75 and 140 gives 115. Probes run from 0
            // to 127, so even the wisest caster can fail one.
            const int32_t limit = (stats.wisdom < 100 ? stats.wisdom : 100) + 15;
            for (int32_t i = 1; i <= n && i <= kMaxProbes; ++i) {
                const uint32_t raw = F0731_COMBAT_RngNextRaw_Compat(&w->random_state);
                const int32_t probe = (int32_t)((raw >> 8) & 127);
                // Stored before the test below, so a failed probe is kept as the last entry and
                // the receipt builders can see it.
                probes[probe_count++] = (uint8_t)probe;
                if (probe > limit) break;
            }
        }
    }
    // The trace appears whenever the variable exists, whatever it is set to.
    if (std::getenv("CAST_DIAG"))
        std::fprintf(stderr, "CAST tableIdx=%d powerOrd=%d kind=%d base=%d skill=%d probes=%d\n",
                     index, power, spell.kind, spell.difficulty, spell.skill, probe_count);

    Tk1SpellCastReceipt receipt{};
    Tk1SpellEffect effect{};
    // An index outside the party falls back to the party's direction instead of reading past the
    // champions.
    const int facing = champion >= 0 && champion < TK1_PARTY_SIZE
                           ? p.champions[champion].facing
                           : p.direction;
    switch (spell.kind) {
    case kSpellPotion: {
        if (!have_stats) return 0;
        int draw = 0;
        if ((in.arg_word & TK1_CAST_FLAG_FLASK_SLOT)) {
            // The probes decide before the potion's power is drawn.
            const int32_t limit = (stats.wisdom < 100 ? stats.wisdom : 100) + 15;
            bool failed = false;
            for (int i = 0; i < probe_count; ++i) failed = failed || probes[i] > limit;
            // After a failed probe nothing is drawn and the value stays 0, so a failed potion
            // moves the random state one step less than a successful one.
            if (!failed) draw = F0732_COMBAT_RngRandom_Compat(&w->random_state, 16);
        }
        if (!tk1_spell_f0412PotionReceiptForTableIndexWithProbeCount(
                index, power, champion, &stats, random_word, draw, flask_slot >= 0, probes,
                probe_count, &receipt) ||
            !tk1_spell_f0412ReceiptToSpellEffectPc34(&receipt, w->magic.fire_shield, &effect))
            return 0;
        break;
    }
    case kSpellProjectile:
    case kSpellOther:
        if (!have_stats ||
            !tk1_spell_f0412RuntimeReceiptForTableIndexWithProbeCount(
                index, power, champion, &stats, random_word, probes, probe_count, facing,
                p.direction, w->magic.party_shield, &receipt) ||
            !tk1_spell_f0412ReceiptToSpellEffectPc34(&receipt, w->magic.fire_shield, &effect))
            return 0;
        // A projectile that finds no room (a full list, no free thing) is
        // rolled back and the cast stands, as in the original.
        if (spell.kind == kSpellProjectile && effect.status == 1 && receipt.status == 1)
            launch_spell_projectile(w, champion, receipt, effect);
        break;
    case kSpellMagicMap:
        // This kind fills the effect directly and leaves the receipt zeroed. Its experience is
        // therefore worked out further down, and it sends no action delay.
        if (!F0759_MAGIC_ProduceMagicMapEffect_Compat(&spell, power, (in.arg_word & 4) ? 1 : 0, 0,
                                                      p.direction, &effect))
            return 0;
        break;
    default: return 1;
    }

    // A failed cast earns only the reduced experience, never less than zero. It leaves before the
    // flask, the magic state and the timeline are touched.
    if (effect.status != 1) {
        const int32_t reduced = receipt.reduced_experience > 0 ? receipt.reduced_experience : 0;
        orch_cmd_cast_spell_award_f0412_experience_compat(w, champion, spell.skill, reduced, 0,
                                                          result);
        return 1;
    }
    if (effect.kind == 1 && flask_slot >= 0)
        orch_cmd_cast_spell_mutate_empty_flask_f0411_compat(w, champion, flask_slot, effect.effect,
                                                            effect.power);
    else if (effect.kind == 3 && effect.effect == 7)
        orch_cmd_cast_spell_materialize_vevuvova_f0412_compat(w, champion);
    F0760_MAGIC_ApplyStateDelta_Compat(&effect, &w->magic);
    orch_mirror_other_spell_lifecycle_status_pc34_compat(w, &effect);
    // Only a cast that took effect may draw for its experience.
    int32_t experience = receipt.experience;
    // The receipt's experience is used only if it is positive and the command did not bring its
    // own. Otherwise it is worked out from the command, with the random state passed along.
    if (experience <= 0 || (in.arg_word & TK1_CAST_FLAG_GIVEN_EXPERIENCE))
        experience = orch_cmd_cast_spell_xp_compat(&in, &spell, power, &w->random_state);
    // An event kind of -1 means nothing is scheduled. Kind 13 is scheduled even without a
    // duration; every other kind needs a positive one.
    if (effect.event_kind != -1 && (effect.event_kind == 13 || effect.duration > 0)) {
        Tk1TimelineEvent event{};
        if (F0763_MAGIC_BuildTimelineEvent_Compat(&effect, p.map, p.x, p.y, 0, w->tick, &event))
            F0721_TIMELINE_Schedule_Compat(&w->timeline, &event);
    }
    orch_cmd_cast_spell_award_f0412_experience_compat(w, champion, spell.skill, experience, 1,
                                                      result);
    // The notice has no room for a negative skill and shows it as 0, while the award above was
    // given the spell's own value.
    const int32_t skill = spell.skill < 0 ? 0 : spell.skill;
    // The last word packs power in bits 0 to 7, skill in 8 to 15 and experience in 16 to 31. Power
    // 4, skill 2 and experience 300 give 0x012C0204. Larger values are cut to their field so that
    // they cannot spill into the next.
    emit(result, TK1_EMIT_SPELL_EFFECT, (uint32_t)champion, (uint32_t)effect.kind,
         (uint32_t)effect.effect,
         (uint32_t)(effect.power & 0xFF) | ((uint32_t)skill & 0xFF) << 8 |
             ((uint32_t)experience & 0xFFFF) << 16);
    if (receipt.delay > 0)
        emit(result, TK1_EMIT_DISABLE_ACTION, (uint32_t)champion, (uint32_t)receipt.delay, 255, 0);
    return 1;
}

}  // namespace

int F0888_ORCH_ApplyPlayerInput_Compat(Tk1World *world, const Tk1TickInput *input,
                                       Tk1TickResult *result) {
    if (!world || !input) return 0;
    const int command = input->command;
    // The range test relies on the step and turn commands having consecutive values, with nothing
    // else numbered between them.
    if (command >= TK1_COMMAND_STEP_NORTH && command <= TK1_COMMAND_TURN_RIGHT)
        return apply_movement(world, *input, result);
    switch (command) {
    case TK1_COMMAND_CHAMPION_ACTION: return apply_champion_action(world, *input, result);
    case TK1_COMMAND_CAST_SPELL: return apply_spell(world, *input, result);
    // These commands are accepted but change nothing here. They return 1 so that the caller does
    // not take them for unknown commands, which return 0.
    case 18:
    case 19:
    case 20:
    case 33: return 1;
    // Any non-zero resting state becomes 0, and 0 becomes 1, so the flag holds only these two
    // values after a toggle.
    case TK1_COMMAND_TOGGLE_RESTING: world->party_resting = world->party_resting ? 0 : 1; return 1;
    default: return 0;
    }
}
