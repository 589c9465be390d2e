#include "tk1_player_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tk1_dungeon_header.h"
#include "tk1_dungeon_things.h"
#include "tk1_launch_plans.h"
#include "tk1_magic.h"
#include "tk1_movement.h"
#include "tk1_movement_pipeline.h"
#include "tk1_random.h"
#include "tk1_spell_cast_command.h"
#include "tk1_spells.h"
#include "tk1_square_events.h"
#include "tk1_thing_mover.h"
#include "tk1_world.h"
#include "tk1_world_sensors.h"

namespace {

constexpr uint32_t kLandingSound = 14;
constexpr int kMaxProbes = 9;
constexpr int32_t kCooldownKind = 22;
constexpr int32_t kCooldownCode = 11;
constexpr int32_t kSensorGeneratorKind = 14;
constexpr int32_t kGeneratorEventKind = 12;

// Spell kinds of the spell table.
enum : int32_t {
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
    const int32_t n = list.count < 0 ? 0 : list.count;
    for (int32_t i = 0; i < n && i < TK1_SENSOR_EFFECT_CAPACITY; ++i) {
        int32_t words[11];
        std::memcpy(words, &list.effects[i], sizeof words);
        const int32_t kind = words[1];
        const int32_t value = kind == 1 ? words[3] : words[7];
        emit(result, TK1_EMIT_SQUARE_SENSOR, (uint32_t)kind, (uint32_t)words[2],
             (uint32_t)leaving, (uint32_t)value);
        if (!leaving && kind == kSensorGeneratorKind) {
            Tk1TimelineEvent trigger{};
            trigger.kind = kGeneratorEventKind;
            trigger.fire_tick = w->tick;
            trigger.map = w->party.map;
            trigger.x = w->party.x;
            trigger.y = w->party.y;
            trigger.w10 = value + 1;
            orch_handle_group_generator_trigger_runtime_compat(w, &trigger, result);
        }
    }
}

int apply_movement(Tk1World *w, const Tk1TickInput &in, Tk1TickResult *result) {
    Tk1Party &p = w->party;
    Tk1V1RoutePlan plan{};
    if (!TK1_V1_Movement_OrchestratorRoutePlanPc34Compat(
            in.command, p.direction, w->disabled_movement_ticks,
            w->projectile_disabled_movement_ticks,
            (int32_t)w->last_projectile_disabled_direction, &plan) ||
        !plan.valid || plan.blocked_by_cooldown)
        return 0;
    Tk1DungeonHeader *h = w->dungeon_header;
    if (!h) {
        if (!plan.turn) return 0;
        p.direction = F0700_MOVEMENT_TurnDirection_Compat(
            p.direction, plan.relative_step == TK1_MOVE_TURN_RIGHT);
        return 1;
    }
    const Tk1DungeonThings *things = w->dungeon_things;
    if (plan.step && F0708_MOVEMENT_IsPartyStepBlockedByGroup_Compat(h, things, &p,
                                                                     plan.relative_step))
        return 0;
    Tk1MoveResult move{};
    F0702_MOVEMENT_TryMove_Compat(h, &p, plan.relative_step, &move);
    if (move.outcome == TK1_MOVE_OUTCOME_TURNED) {
        p.direction = move.direction;
        emit(result, TK1_EMIT_PARTY_MOVED, (uint32_t)p.x, (uint32_t)p.y, (uint32_t)p.direction,
             (uint32_t)p.map);
        return 1;
    }
    if (move.outcome != TK1_MOVE_OUTCOME_MOVED) return 1;

    const int32_t old_map = p.map, old_x = p.x, old_y = p.y;
    Tk1Party landing = p;
    landing.x = move.x;
    landing.y = move.y;
    landing.direction = move.direction;
    landing.map = move.map;
    Tk1PostMoveEnvironment env{};
    if (!things ||
        !F0704_MOVEMENT_ResolvePostMoveEnvironment_Compat(h, things, &landing, (int)w->tick,
                                                          &env)) {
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
        if (damage <= 0 || !ch.present || ch.health[0] == 0) continue;
        ch.health[0] = (uint16_t)(ch.health[0] > damage ? ch.health[0] - damage : 0);
    }
    if (env.falls > 0)
        emit(result, TK1_EMIT_PIT_FALL, (uint32_t)p.map, (uint32_t)p.x, (uint32_t)p.y,
             (uint32_t)env.falls);
    if (env.teleports > 0)
        emit(result, TK1_EMIT_TELEPORTED, (uint32_t)p.map, (uint32_t)p.x, (uint32_t)p.y,
             (uint32_t)env.teleports);
    if (env.audible_teleports > 0)
        emit(result, TK1_EMIT_SOUND, kLandingSound, (uint32_t)p.x, (uint32_t)p.y, (uint32_t)p.map);
    w->disabled_movement_ticks = TK1_V1_MovementTiming_ComputePartyStepTicksPc34Compat(&p, nullptr);
    w->projectile_disabled_movement_ticks = 0;
    emit(result, TK1_EMIT_PARTY_MOVED, (uint32_t)p.x, (uint32_t)p.y, (uint32_t)p.direction,
         (uint32_t)p.map);
    // A fall or a teleporter to another map hands the groups over in this
    // very tick: the tick's transition passes read the pending map.
    if (p.map >= 0 && (uint32_t)p.map != w->current_map) w->pending_map = p.map;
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

int apply_champion_action(Tk1World *w, const Tk1TickInput &in) {
    const int32_t champion = in.arg1;
    if (champion >= TK1_PARTY_SIZE || champion >= w->party.champion_count) {
        // The cooldowns of a champion who is no longer there go.
        Tk1Timeline &tl = w->timeline;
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
    // The melee of a champion present in the party is not offered by the
    // world core yet: the command is refused rather than reported as done.
    return 0;
}

// --- Spell -------------------------------------------------------------------

int32_t caster_level(const Tk1SpellCasterStats &stats, int32_t skill) {
    if (skill < 0 || skill >= TK1_SKILL_COUNT) return 0;
    return stats.skill_levels[skill];
}

int launch_spell_projectile(Tk1World *w, int champion, const Tk1SpellCastReceipt &receipt,
                            const Tk1SpellEffect &effect) {
    Tk1Champion &ch = w->party.champions[champion];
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
    const int32_t power = in.arg3 >= 1 && in.arg3 <= 6 ? in.arg3 : 1;
    const int32_t flask_slot = (in.arg_word & TK1_CAST_FLAG_FLASK_SLOT)
                                   ? (int32_t)((in.arg_word >> 8) & 0xFF)
                                   : -1;
    const Tk1Party &p = w->party;
    emit(result, TK1_EMIT_SOUND, (uint32_t)index, (uint32_t)p.x, (uint32_t)p.y, (uint32_t)p.map);
    Tk1SpellDefinition spell{};
    if (!F0752b_MAGIC_LookupSpellByTableIndex_Compat(index, &spell)) return 1;

    uint32_t random_word = 0;
    uint8_t probes[kMaxProbes] = {};
    int probe_count = 0;
    Tk1SpellCasterStats stats{};
    const bool have_stats = orch_cmd_cast_spell_build_tk1_stats_f0412_compat(w, champion, &stats);
    if (!(in.arg_word & TK1_CAST_FLAG_GIVEN_EXPERIENCE)) {
        random_word = (F0731_COMBAT_RngNextRaw_Compat(&w->random_state) >> 8) & 0xFFFF;
        if (spell.difficulty >= 0 && have_stats) {
            const int32_t n = spell.difficulty + power - caster_level(stats, spell.skill);
            const int32_t limit = (stats.wisdom < 100 ? stats.wisdom : 100) + 15;
            for (int32_t i = 1; i <= n && i <= kMaxProbes; ++i) {
                const uint32_t raw = F0731_COMBAT_RngNextRaw_Compat(&w->random_state);
                const int32_t probe = (int32_t)((raw >> 8) & 127);
                probes[probe_count++] = (uint8_t)probe;
                if (probe > limit) break;
            }
        }
    }
    if (std::getenv("CAST_DIAG"))
        std::fprintf(stderr, "CAST tableIdx=%d powerOrd=%d kind=%d base=%d skill=%d probes=%d\n",
                     index, power, spell.kind, spell.difficulty, spell.skill, probe_count);

    Tk1SpellCastReceipt receipt{};
    Tk1SpellEffect effect{};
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
        if (spell.kind == kSpellProjectile && effect.status == 1 && receipt.status == 1 &&
            !launch_spell_projectile(w, champion, receipt, effect))
            effect.status = 3;
        break;
    case kSpellMagicMap:
        if (!F0759_MAGIC_ProduceMagicMapEffect_Compat(&spell, power, (in.arg_word & 4) ? 1 : 0, 0,
                                                      p.direction, &effect))
            return 0;
        break;
    default: return 1;
    }

    const bool succeeded = effect.status == 1;
    int32_t experience = receipt.experience;
    if (experience <= 0 || (in.arg_word & TK1_CAST_FLAG_GIVEN_EXPERIENCE))
        experience = orch_cmd_cast_spell_xp_compat(&in, &spell, power, &w->random_state);
    if (!succeeded) {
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
    if (effect.event_kind != -1 && (effect.event_kind == 13 || effect.duration > 0)) {
        Tk1TimelineEvent event{};
        if (F0763_MAGIC_BuildTimelineEvent_Compat(&effect, p.map, p.x, p.y, 0, w->tick, &event))
            F0721_TIMELINE_Schedule_Compat(&w->timeline, &event);
    }
    orch_cmd_cast_spell_award_f0412_experience_compat(w, champion, spell.skill, experience, 1,
                                                      result);
    const int32_t skill = spell.skill < 0 ? 0 : spell.skill;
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
    if (command >= TK1_COMMAND_STEP_NORTH && command <= TK1_COMMAND_TURN_RIGHT)
        return apply_movement(world, *input, result);
    switch (command) {
    case TK1_COMMAND_CHAMPION_ACTION: return apply_champion_action(world, *input);
    case TK1_COMMAND_CAST_SPELL: return apply_spell(world, *input, result);
    case 18:
    case 19:
    case 20:
    case 33: return 1;
    case TK1_COMMAND_TOGGLE_RESTING: world->party_resting = world->party_resting ? 0 : 1; return 1;
    default: return 0;
    }
}
