/*
 * Takes the due events off the world's timeline and carries out their effects on doors,
 * explosions, projectiles, party statuses, generators, sounds and creature groups. The entry point
 * at the bottom peeks and pops the front event, moves the remembered projectile positions down to
 * match, then passes the event to a switch that picks one handler by kind. Handlers change the
 * shared world directly, report to the host through the tick result, and keep longer processes
 * going by scheduling a follow-up event. They check the event against the current world first,
 * because the square, slot or champion it names may have changed since it was scheduled. The
 * world's one random state is passed to several rules, so the order of calls inside a handler is
 * part of the result.
 */
#include "tk1/world/tk1_event_dispatch.h"

#include <algorithm>
#include <cstring>

#include "tk1/world/tk1_combat_snapshots.h"
#include "tk1/rules/tk1_creature_info.h"
#include "tk1/world/tk1_creature_moves.h"
#include "tk1/rules/tk1_doors.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_early_plans.h"
#include "tk1/world/tk1_explosion_events.h"
#include "tk1/world/tk1_group_reactions.h"
#include "tk1/world/tk1_group_state.h"
#include "tk1/rules/tk1_impact_plans.h"
#include "tk1/rules/tk1_lifecycle.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_projectile_bookkeeping.h"
#include "tk1/world/tk1_projectile_events.h"
#include "tk1/world/tk1_random.h"
#include "tk1/rules/tk1_runtime_effects.h"
#include "tk1/world/tk1_square_events.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_thing_mover.h"
#include "tk1/world/tk1_thing_moves.h"
#include "tk1/rules/tk1_group_move_plans.h"
#include "tk1/world/tk1_thing_pools.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

// Upper bound on the links followed along one square's thing list, so that a list that loops back
// on itself still ends.
constexpr int kSquareWalk = 64;
constexpr int32_t kDoorSound = 2;
constexpr int32_t kGeneratorSensorType = 6;
constexpr int32_t kQuiverSlotLimit = 20;
// A creature tick moves the group the way its active record faces.
constexpr int32_t kGroupOwnDirection = 4;

// Event kinds.
enum : int32_t {
    kGroupTick = 1,
    kDoorStep = 2,
    kProjectileMove = 3,
    kExplosionStep = 4,
    kStatusExpiry = 5,
    kEvery64 = 6,
    kLightDecay = 7,
    kDoorDestruction = 9,
    kDoorDestroyed = 10,
    kSquareState = 11,
    kGenerator = 12,
    kChampionStatus = 13,
    kFluxcageEnd = 14,
    kSound = 15,
    kDeferredMove = 17,
    kDeferredMoveOther = 18,
    kCreatureReaction = 19,
    kCooldown = 22,
};

// The status codes of magic events and what they stand for.
enum : int32_t {
    kExtThievesEye = 0x740100,
    kExtCounter71 = 0x740200,
    kExtPartyShield = 0x740400,
    kExtFireShield = 0x740800,
    kExtCounter79 = 0x741000,
    kExtSpellShield = 0x742000,
};

// These codes share 0x74 in the third byte and differ by a single bit in the second, from 0x01 for
// the thieves' eye to 0x20 for the spell shield. status_expiry lets them through its kind-5 check
// and turns them into plain status kinds further down.
bool extended_code(int32_t code) {
    return code == kExtThievesEye || code == kExtCounter71 || code == kExtPartyShield ||
           code == kExtFireShield || code == kExtCounter79 || code == kExtSpellShield;
}

void schedule(Tk1World *w, const Tk1TimelineEvent &e) {
    // A full timeline loses the follow-up, as every scheduling rule does.
    F0721_TIMELINE_Schedule_Compat(&w->timeline, &e);
}

// The range is tested before the array is read, so callers can pass an event's w10 straight in.
bool champion_present(const Tk1World *w, int32_t c) {
    return c >= 0 && c < TK1_PARTY_SIZE && w->party.champions[c].present;
}

// A world without loaded things counts as not having the PC layout.
bool pc_layout(const Tk1World *w) { return w->dungeon_things && w->dungeon_things->pc_layout; }

// Before each event: every projectile thing's remembered timeline position
// moves down one place with the event taken off the front.
void shift_projectile_event_positions(Tk1World *w) {
    Tk1DungeonThings *t = w->dungeon_things;
    if (!t || !t->projectiles) return;
    for (int32_t i = 0; i < t->projectile_count; ++i) {
        // Held by reference so the decrement lands in the record. Position 5 becomes 4, while 0
        // and 0xFFFF stay as they are: 0 would wrap round to 0xFFFF, and 0xFFFF is kept as a mark,
        // not a position.
        uint16_t &position = t->projectiles[i].event_index;
        if (position == 0 || position == 0xFFFF) continue;
        --position;
        // The raw record is written again after the change so that it agrees with the decoded one.
        orch_write_raw_projectile_f0219_compat(t, i);
    }
}

// --- Doors -------------------------------------------------------------------

int group_creature_count(const Tk1World *w, int32_t group) {
    // The low two bits hold the count less one, so a field of 0 means one creature and 3 means
    // four. A group index of -1, which a failed search leaves behind, gives 0.
    const Tk1DungeonThings *t = w->dungeon_things;
    if (!t || !t->groups || group < 0 || group >= t->group_count) return 0;
    return (t->groups[group].count_field & 3) + 1;
}

// The closing door's kind-1 notice: the words are the report's, and the
// origin keeps the host from reading them as a champion's landed blow.
void emit_door_notice(Tk1TickResult *result, const Tk1DoorObstructionReport &report,
                      int32_t count_or_group, int32_t map) {
    // The origin is stamped on the newest emission, so this happens only after emit reports
    // success; otherwise the last entry would belong to some other notice.
    if (emit(result, TK1_EMIT_ATTACK_OUTCOME, (uint32_t)report.passed_on[0],
             (uint32_t)report.passed_on[1], (uint32_t)count_or_group, (uint32_t)map))
        result->emissions[result->emission_count - 1].origin = TK1_EMIT_ORIGIN_DOOR;
}

// A closing door that finds the party or a creature group in its way. 1 when
// the obstruction handled the event.
bool door_obstruction(Tk1World *w, const Tk1TimelineEvent &e, const Tk1DoorStepReport &trial,
                      Tk1TickResult *result) {
    // Works from the trial step's state before the door moves. The obstruction rule chooses the
    // action: 0 leaves the event to the normal step, 1 is the party in the way, 2 is a creature
    // group. In the last two cases this function also schedules the retry, so door_step must not
    // step the door again.
    Tk1DungeonHeader *h = w->dungeon_header;
    int32_t group = -1;
    orch_cmd_attack_find_group_on_square_compat(w, e.map, e.x, e.y, &group);
    const Tk1Party &p = w->party;
    const int party_here = p.map == e.map && p.x == e.x && p.y == e.y;
    Tk1DoorObstructionReport report{};
    if (!F0717_DOOR_ResolveClosingObstruction_Compat(trial.state_before, trial.orientation,
                                                     party_here, p.champion_count, group >= 0,
                                                     group_creature_count(w, group), &report) ||
        report.action == 0)
        return false;
    // Both branches share this record and fill in the kind themselves; the attack type and the
    // mask are the two values the report passes on.
    Tk1DamageAction damage{};
    damage.map = e.map;
    damage.x = e.x;
    damage.y = e.y;
    damage.damage = report.damage;
    damage.attack_type = report.passed_on[0];
    damage.mask = report.passed_on[1];
    if (report.action == 1) {
        // The door opens again, up to five steps, until it reaches the state
        // it gives way to or half open (state 2).
        for (int n = 0; n < 5; ++n) {
            // Direction 0 opens the door, where the closing event uses 1. A failed step or an
            // outcome other than 1 or 2 ends the loop early, and the damage below is still dealt.
            Tk1DoorStepReport step{};
            if (!F0712_DOOR_StepAnimation_Compat(h, e.map, e.x, e.y, 0, 1, &step) ||
                (step.outcome != 1 && step.outcome != 2))
                break;
            if (step.state_after == report.target_state || step.state_after == 2 ||
                step.outcome == 2)
                break;
        }
        // The door has already given way by the time the party is hurt, and the notice follows the
        // damage so that the host gets the two in that order.
        damage.kind = kTk1DamageOnParty;
        orch_apply_explosion_party_action_compat(w, &damage, result);
        emit_door_notice(result, report, p.champion_count, e.map);
    } else if (report.action == 2) {
        // For a group the door backs off by a single step, and its outcome does not decide whether
        // the damage is dealt.
        Tk1DoorStepReport step{};
        F0712_DOOR_StepAnimation_Compat(h, e.map, e.x, e.y, 0, 1, &step);
        int32_t destroyed = 0;
        // The reaction is scheduled only for a group that survived the damage, because a destroyed
        // group's record can no longer answer for it. The index is checked against the count again
        // before the record's address is taken.
        if (orch_apply_door_group_damage_f0191_compat(w, group, e.map, e.x, e.y, report.damage,
                                                      &destroyed) &&
            !destroyed && w->dungeon_things && w->dungeon_things->groups &&
            group < w->dungeon_things->group_count) {
            damage.kind = kTk1DamageOnGroup;
            orch_schedule_group_reaction_compat(w, group, &w->dungeon_things->groups[group],
                                                &damage, TK1_DOOR_DAMAGE_REACTION_CODE);
        }
        emit_door_notice(result, report, group, e.map);
    }
    // The state is read back from the map because the branches above can move the door by
    // different amounts. The low three bits of the square hold it; the report's target is used if
    // the square can't be read.
    uint8_t square = 0;
    const int32_t state = orch_read_square_byte_compat(h, e.map, e.x, e.y, &square)
                              ? (square & 7)
                              : report.target_state;
    emit(result, TK1_EMIT_DOOR_STATE, (uint32_t)e.x, (uint32_t)e.y, (uint32_t)state,
         (uint32_t)e.map);
    emit(result, TK1_EMIT_SOUND, kDoorSound, (uint32_t)e.x, (uint32_t)e.y, (uint32_t)e.map);
    // Copying the event keeps its kind, map and square. With w7 set to 1 the retry is again a
    // closing step, so the obstruction check runs anew after the delay and repeats for as long as
    // something stands in the way.
    Tk1TimelineEvent next = e;
    next.fire_tick = w->tick + (uint32_t)report.retry_delay;
    next.w6 = report.target_state;
    next.w7 = 1;
    schedule(w, next);
    return true;
}

void door_step(Tk1World *w, const Tk1TimelineEvent &e, Tk1TickResult *result) {
    Tk1DungeonHeader *h = w->dungeon_header;
    // Without a dungeon header there is no square to change, so the state carried in w6 is
    // reported as it is and no follow-up is scheduled.
    if (!h) {
        emit(result, TK1_EMIT_DOOR_STATE, (uint32_t)e.x, (uint32_t)e.y, (uint32_t)e.w6,
             (uint32_t)e.map);
        return;
    }
    // Only a closing door can catch something. The trial passes 0 where the real step below passes
    // 1, and it must come first, since the obstruction rule needs the state from before the step.
    if (e.w7 == 1) {
        Tk1DoorStepReport trial{};
        if (F0712_DOOR_StepAnimation_Compat(h, e.map, e.x, e.y, 1, 0, &trial) &&
            door_obstruction(w, e, trial, result))
            return;
    }
    Tk1DoorStepReport step{};
    // Outcome 1 means the door moved and has further to go, 2 means it has reached its end, and
    // anything else changes nothing worth reporting.
    if (!F0712_DOOR_StepAnimation_Compat(h, e.map, e.x, e.y, e.w7, 1, &step)) return;
    if (step.outcome != 1 && step.outcome != 2) return;
    emit(result, TK1_EMIT_DOOR_STATE, (uint32_t)e.x, (uint32_t)e.y, (uint32_t)step.state_after,
         (uint32_t)e.map);
    // The last step reports its state but makes no sound here and ends the chain of events.
    if (step.outcome != 1) return;
    emit(result, TK1_EMIT_SOUND, kDoorSound, (uint32_t)e.x, (uint32_t)e.y, (uint32_t)e.map);
    // One event is one step of the animation. The copy keeps the direction in w7 and comes due on
    // the next tick with the new state in w6.
    Tk1TimelineEvent next = e;
    next.fire_tick = w->tick + 1;
    next.w6 = step.state_after;
    schedule(w, next);
}

void door_destruction_animation(Tk1World *w, const Tk1TimelineEvent &e) {
    // The effect asked for in w7 is first resolved to a direction against the door's present
    // state, and the step event is built from that. If either rule refuses, nothing is scheduled.
    // The event is built from this event's own fire tick, not from the world's current one.
    int32_t direction = 0, state = 0;
    Tk1TimelineEvent next{};
    if (F0714_DOOR_ResolveAnimationEffect_Compat(w->dungeon_header, e.map, e.x, e.y, e.w7,
                                                 &direction, &state) &&
        F0713_DOOR_BuildAnimationEvent_Compat(e.map, e.x, e.y, direction, e.fire_tick, &next))
        schedule(w, next);
}

void door_destroyed(Tk1World *w, const Tk1TimelineEvent &e, Tk1TickResult *result) {
    Tk1DungeonHeader *h = w->dungeon_header;
    uint8_t square = 0;
    // The top three bits of a square byte give its element and the low three a door's state. The
    // element is tested first because writing a door state into another kind of square would spoil
    // that square's own bits.
    if (!orch_read_square_byte_compat(h, e.map, e.x, e.y, &square) ||
        (square >> 5) != TK1_ELEMENT_DOOR)
        return;
    door_action_write_square_state(h, e.map, e.x, e.y, TK1_DOOR_DESTROYED);
    emit(result, TK1_EMIT_DOOR_STATE, (uint32_t)e.x, (uint32_t)e.y, TK1_DOOR_DESTROYED,
         (uint32_t)e.map);
}

// --- Explosions ----------------------------------------------------------------

// The party's burn through the original's fan-out (its draws unchanged),
// then one notice per champion it burned, before the deaths it caused. With
// the host's god-mode switch the burned keep their health, and so nobody
// the burn would have killed has fallen.
void burn_party(Tk1World *w, const Tk1Explosion &explosion, const Tk1DamageAction &party,
                Tk1TickResult *result) {
    // The fan-out reports into a private result, so its death notices can be held back until the
    // burn notices are out. Burned champions are found by comparing health with this copy; for
    // example, 40 before and 28 after gives a burn of 12.
    uint16_t before[TK1_PARTY_SIZE];
    for (int c = 0; c < TK1_PARTY_SIZE; ++c) before[c] = w->party.champions[c].health[0];
    Tk1TickResult deaths{};
    orch_apply_explosion_party_action_compat(w, &party, &deaths);
    for (int c = 0; c < TK1_PARTY_SIZE; ++c) {
        // A reference, so that the god-mode line below restores the champion's health and not a
        // local copy. The notice is sent before that, with the full loss.
        uint16_t &health = w->party.champions[c].health[0];
        if (health >= before[c]) continue;
        emit(result, TK1_EMIT_EXPLOSION_BURN, (uint32_t)c, (uint32_t)(before[c] - health),
             (uint32_t)explosion.type, (uint32_t)explosion.map);
        if (w->spare_party_from_burns) health = before[c];
    }
    // Restored champions have not died, so the held-back notices are dropped as a whole.
    if (w->spare_party_from_burns) return;
    // The count is also held to the array's capacity, which keeps the copy inside the emissions
    // array.
    for (int32_t i = 0; i < deaths.emission_count && i < kTk1TickMaxEmissions; ++i) {
        const Tk1TickEmission &e = deaths.emissions[i];
        emit(result, e.kind, e.args[0], e.args[1], e.args[2], e.args[3]);
    }
}

// The first group on the blast's square takes the damage; a notice names
// it when the damage was applied.
void sear_group(Tk1World *w, const Tk1Explosion &explosion, const Tk1DamageAction &group,
                Tk1TickResult *result) {
    // The group is looked up before the damage, because the notice needs an index that was valid
    // at that moment.
    int32_t index = -1;
    const Tk1DungeonThings *t = w->dungeon_things;
    const bool found =
        orch_cmd_attack_find_group_on_square_compat(w, group.map, group.x, group.y, &index) == 1 &&
        t && t->groups && index >= 0 && index < t->group_count;
    // Read ahead of the damage call, which may remove the group and leave the record without its
    // type.
    const uint32_t creature_type = found ? t->groups[index].creature_type : 0;
    if (orch_apply_explosion_group_action_compat(w, &group) == 1 && found)
        emit(result, TK1_EMIT_EXPLOSION_SEAR, (uint32_t)index, creature_type,
             (uint32_t)explosion.type, (uint32_t)explosion.map);
}

void explosion_step(Tk1World *w, const Tk1TimelineEvent &e, Tk1TickResult *result) {
    uint16_t source = TK1_THING_NONE;
    const bool found = orch_c25_find_source_thing_compat(w, &e, &source) == 1;
    // In the PC layout an explosion must still own a thing on the square. An event whose thing is
    // gone is stale and is dropped; other layouts go on by the slot alone.
    if (pc_layout(w) && !found) return;
    // w6 is the explosion's slot, so it is checked against the capacity and then for a live entry
    // before use.
    if (e.w6 < 0 || e.w6 >= kTk1ExplosionCapacity) return;
    Tk1Explosion &slot = w->explosions.slots[e.w6];
    if (!slot.live) return;
    Tk1ProjectileMoveFacts digest{};
    if (!orch_build_explosion_digest_compat(w, &slot, &digest)) return;
    // The next state is built in a separate copy. The slot keeps the old state until the end of
    // the function, so the burn and sear notices still describe the explosion as it was when this
    // frame began.
    Tk1Explosion working{};
    Tk1ExplosionFrameOutcome frame{};
    if (!F0220_EXPLOSION_ProcessEvent25_Compat(&slot, &digest, w->tick, &w->random_state, &working,
                                               &frame)) {
        // An explosion that the rules can't process has no next event, so its slot is freed here
        // instead of staying occupied.
        F0824_EXPLOSION_Despawn_Compat(&w->explosions, e.w6);
        return;
    }
    // This must run before the slot is overwritten and the next event scheduled, since the event,
    // the thing and the slot have to carry the same stamp. If the new owner can't be prepared, the
    // function leaves before any damage.
    if (frame.outcome == kTk1ExplContinues && frame.event.kind == kExplosionStep && pc_layout(w)) {
        if (!orch_c25_prepare_continuation_owner_compat(w, &e, &frame.event)) return;
        // The thing was re-stamped: the list entry carries the new stamp, or
        // the next frame would no longer find its own explosion.
        working.alt_source_a = frame.event.w9;
        working.alt_source_b = frame.event.w10;
    }
    // The party is burned ahead of the group, and both before the slot is freed or replaced,
    // because both calls read it.
    if (frame.has_party_action) burn_party(w, slot, frame.party, result);
    if (frame.has_group_action) sear_group(w, slot, frame.group, result);
    // A finished explosion may still leave a door event, which uses the same event field as a
    // continuation. The flag tells the two apart.
    if (frame.outcome == kTk1ExplFinished || frame.despawn) {
        if (frame.has_door_event) schedule(w, frame.event);
        // The next link is cleared only after a successful unlink. Clearing it first would cut off
        // whatever follows the explosion in the square's list.
        if (found && orch_unlink_thing_from_square_compat(w, e.map, e.x, e.y, source))
            orch_set_next_thing_compat(w->dungeon_things, source, TK1_THING_NONE);
        F0824_EXPLOSION_Despawn_Compat(&w->explosions, e.w6);
        return;
    }
    // The new state is committed only when the explosion goes on. Event kinds 0 and -1 both stand
    // for no next frame.
    slot = working;
    if (frame.event.kind != 0 && frame.event.kind != -1) schedule(w, frame.event);
}

// --- Projectile flights -------------------------------------------------------

constexpr int32_t kStepX[4] = {0, 1, 0, -1};
// Together with the x steps: direction 0 is one square up (y less one), 1 is right, 2 is down and
// 3 is left.
constexpr int32_t kStepY[4] = {-1, 0, 1, 0};
constexpr uint32_t kNonMaterial = 1u << 6;

// Besides being live, the record must name its own slot number. The range test also turns away the
// -1 of a search that found nothing.
bool live_slot(const Tk1World *w, int32_t slot) {
    return slot >= 0 && slot < kTk1ProjectileCapacity && w->projectiles.slots[slot].live &&
           w->projectiles.slots[slot].slot == slot;
}

// Types outside 0 to 26, and types whose information can't be read, give no attributes, so such a
// creature counts as material.
uint32_t creature_attributes(const Tk1World *w, int32_t type) {
    Tk1CreatureInfo info{};
    if (type < 0 || type >= 27 || F0890d_ORCH_GetCreatureInfoForWorld_Compat(w, type, &info) != 1)
        return 0;
    return info.attributes;
}

// The first active group standing on the square, -1 for none.
int32_t active_group_on(const Tk1World *w, int32_t map, int32_t x, int32_t y) {
    // The stored count is held to the size of the array before the scan.
    const uint32_t n = w->creature_ai_count < (uint32_t)TK1_WORLD_CREATURE_AI_SLOTS
                           ? w->creature_ai_count
                           : (uint32_t)TK1_WORLD_CREATURE_AI_SLOTS;
    // An entry with a negative group index is not in use. The value returned is the position in
    // the active table, not the group's index in the dungeon things, so the two must not be mixed.
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t *v = w->creature_ai[i].words;
        if (v[TK1_AI_WORD_GROUP_INDEX] >= 0 && v[TK1_AI_WORD_MAP] == map && v[TK1_AI_WORD_X] == x &&
            v[TK1_AI_WORD_Y] == y)
            return (int32_t)i;
    }
    return -1;
}

bool party_on(const Tk1World *w, int32_t map, int32_t x, int32_t y) {
    return w->party.map == map && w->party.x == x && w->party.y == y;
}

// The facts of a projectile's square and of the square ahead. False when the
// event must be dropped.
bool projectile_facts(const Tk1World *w, const Tk1Projectile &p, Tk1ProjectileMoveFacts *out) {
    // The target starts as the projectile's own square. When something is struck there the
    // function returns early and the target stays put. A door state of -1 means no usable door,
    // and a reorientation of -1 means no turn.
    Tk1ProjectileMoveFacts &f = *out;
    f = {};
    f.map = f.target_map = p.map;
    f.x = f.target_x = p.x;
    f.y = f.target_y = p.y;
    f.door_state = -1;
    f.reorientation = -1;
    const Tk1DungeonHeader *h = w->dungeon_header;
    const Tk1DungeonThings *t = w->dungeon_things;
    uint8_t here = 0;
    if (!orch_read_square_byte_compat(h, p.map, p.x, p.y, &here)) return false;
    f.element = here >> 5;
    // One bit for each of the four cells: cell 2 gives mask 4.
    const int32_t bit = 1 << (p.cell & 3);

    // On its first move a projectile skips this test, so it can't strike whoever stands in the
    // cell it is launched from.
    if (!p.first_move) {
        // A projectile that already flew first meets what stands on its own
        // square in its cell.
        if (party_on(w, p.map, p.x, p.y)) {
            for (int c = 0; c < TK1_PARTY_SIZE; ++c) {
                const Tk1Champion &ch = w->party.champions[c];
                // Fallen champions keep their place in the array, so health is tested as well as
                // presence.
                if (ch.present && ch.health[0] != 0 && (ch.cell & 3) == (p.cell & 3)) {
                    f.party_struck = 1;
                    f.party_direction = w->party.direction;
                    f.party_cell_mask = bit;
                    return true;
                }
            }
        } else {
            int32_t group = -1;
            orch_cmd_attack_find_group_on_square_compat(w, p.map, p.x, p.y, &group);
            if (group >= 0 && t && t->groups && group < t->group_count) {
                const Tk1ThingGroup &g = t->groups[group];
                const int32_t count = (g.count_field & 3) + 1;
                // 255 means the group fills the whole square. Otherwise each creature has two bits
                // for its cell: with two creatures and cells 0x0E, the first stands in cell 2 and
                // the second in cell 3, so a projectile in cell 0 passes them.
                bool occupied = g.cells == 255;
                for (int32_t c = 0; c < count && !occupied; ++c)
                    occupied = ((g.cells >> (2 * c)) & 3) == (p.cell & 3);
                if (occupied) {
                    f.group_struck = 1;
                    f.creature_type = g.creature_type;
                    f.group_cell_mask = bit;
                    f.group_non_material =
                        (creature_attributes(w, g.creature_type) & kNonMaterial) ? 1 : 0;
                    return true;
                }
            }
        }
    }
    for (int32_t i = 0; i < kTk1ProjectileCapacity; ++i) {
        const Tk1Projectile &o = w->projectiles.slots[i];
        // Comparing slot numbers keeps the projectile from finding itself.
        if (i != p.slot && o.live && o.map == p.map && o.x == p.x && o.y == p.y && o.cell == p.cell)
            f.shares_cell = 1;
    }
    const int32_t d = p.direction & 3;
    f.target_x = p.x + kStepX[d];
    f.target_y = p.y + kStepY[d];
    uint8_t ahead = 0;
    if (!orch_read_square_byte_compat(h, p.map, f.target_x, f.target_y, &ahead)) {
        // The map's edge is an answer and not a failure: the event goes on, and the step rules
        // decide what happens there.
        f.target_off_map = 1;
        return true;
    }
    f.target_element = ahead >> 5;
    // Either bit 0 or bit 2 opens a fake wall. 0xC4 is element 6 with bit 2 set and counts as
    // open, while 0xC2 has neither bit and stays shut.
    f.target_fake_wall_open = f.target_element == 6 && (ahead & 5) ? 1 : 0;
    // Things kept in the PC layout answer some questions at the move
    // itself, as the PC program does, instead of at the next step.
    const bool pc = pc_layout(w);
    // When raw projectile records exist, the fluxcage, party, group and head-on questions about
    // the square ahead are all left unasked here.
    const bool pc_raw = pc && t && t->raw[TK1_THING_PROJECTILE];
    // A square without the thing bit has no list to search. If the search itself fails the event
    // is dropped, since the answer would be unknown.
    if (pc && !pc_raw && (ahead & TK1_SQUARE_THING_BIT)) {
        int32_t caged = 0;
        if (!tk1_v1_f0221_fluxcage_on_square_pc34(h, t, p.map, f.target_x, f.target_y, &caged))
            return false;
        f.target_fluxcage = caged;
    }
    if (f.target_element == TK1_ELEMENT_DOOR) {
        // States 6 and 7 are not door states and are turned into -1, the same as no door.
        f.door_state = (ahead & 7) >= 6 ? -1 : (ahead & 7);
        int32_t door = -1;
        orch_cmd_attack_find_door_on_square_compat(w, p.map, f.target_x, f.target_y, &door);
        if (door >= 0) {
            // The map offers two door kinds and the record's type bit picks one of them. The mask
            // keeps the result between 0 and 3 before the lookup.
            const Tk1ThingDoor &rec = t->doors[door];
            const int32_t kind =
                tk1_dungeon_map_traits(&h->maps[p.map]).door_kinds[rec.door_type & 1] & 3;
            const Tk1V1DoorInfo *info = tk1_v1_ra_door_projectile_reject_door_info_pc34(kind);
            f.door_lets_projectiles = info && info->projectiles_pass ? 1 : 0;
            f.door_flag2 = tk1_door_second_flag(&rec);
        }
    }
    if (!pc_raw) {
        if (party_on(w, p.map, f.target_x, f.target_y)) {
            f.party_struck = 1;
            f.party_direction = w->party.direction;
            // All four cells, unlike the single cell used for a hit on the projectile's own
            // square.
            f.party_cell_mask = 15;
        }
        const int32_t entry = active_group_on(w, p.map, f.target_x, f.target_y);
        if (entry >= 0) {
            // The entry indexes the active table, so the type comes from that table's words and
            // not from the group records.
            const int32_t type = w->creature_ai[entry].words[TK1_AI_WORD_CREATURE_TYPE];
            f.group_struck = 1;
            f.creature_type = type;
            f.group_cell_mask = 15;
            f.group_non_material = (creature_attributes(w, type) & kNonMaterial) ? 1 : 0;
        }
        // A projectile on the square ahead in the cell facing this one
        // across the border.
        const int32_t facing =
            ((p.cell & 1) == (p.direction & 1)) ? ((p.cell + 3) & 3) : ((p.cell + 1) & 3);
        // The facing cell depends on whether cell and direction are both even or both odd. Flying
        // in direction 0 from cell 0 they match, giving cell 3 of the square ahead; from cell 1
        // they differ, giving cell 2.
        for (int32_t i = 0; i < kTk1ProjectileCapacity; ++i) {
            const Tk1Projectile &o = w->projectiles.slots[i];
            if (i != p.slot && o.live && o.map == p.map && o.x == f.target_x &&
                o.y == f.target_y && o.cell == facing)
                f.head_on = 1;
        }
    }
    // A teleporter ahead takes a projectile crossing into it from the
    // front half of its square on to its destination, turned.
    const bool leading = (p.cell & 3) == d || (p.cell & 3) == ((d + 1) & 3);
    // With direction 1 the front cells are 1 and 2. From the other two the next move stays within
    // the square, so the teleporter isn't reached yet. Bit 3 of the square must be set for it to
    // act.
    if (pc && f.target_element == TK1_ELEMENT_TELEPORTER && (ahead & 8) && leading) {
        Tk1ThingTeleporter tp{};
        // Without a teleporter record, with scope bit 1 clear or with a target map that doesn't
        // exist, the projectile simply keeps the square ahead as its target.
        if (orch_find_teleporter_on_square_compat(w, p.map, f.target_x, f.target_y, &tp) &&
            (tp.scope & 2) && tp.target_map < h->map_count) {
            int32_t direction = d, cell = p.cell & 3;
            if (!TK1_V1_ApplyTeleporterRotationF0267Pc34Compat(TK1_ROTATE_PROJECTILE, 0, &tp, d,
                                                               p.cell & 3, &direction, &cell))
                return false;
            // Only the target and the heading are replaced. The element and the other facts
            // gathered above still describe the teleporter's square, not the destination.
            f.target_map = tp.target_map;
            f.target_x = tp.target_x;
            f.target_y = tp.target_y;
            f.reorientation = direction;
        }
    }
    return true;
}

void projectile_move(Tk1World *w, const Tk1TimelineEvent &e, Tk1TickResult *result) {
    const int32_t slot = e.w6;
    if (!live_slot(w, slot)) return;
    Tk1DungeonThings *t = w->dungeon_things;
    // Where dungeon things are loaded, the slot's raw projectile record must pass its check too;
    // otherwise the event is dropped without touching the slot.
    if (t && !orch_validate_raw_projectile_f0219_compat(t, slot)) return;
    // A working copy: the fields set on it below are for this step, and the stored record stays
    // unchanged until the move is accepted.
    Tk1Projectile proj = w->projectiles.slots[slot];
    Tk1ProjectileMoveFacts facts{};
    if (!projectile_facts(w, proj, &facts)) return;
    // What the projectile carries decides how it passes doors.
    proj.associated_code = -1;
    proj.associated_slot_mask = 0;
    const uint16_t carried = (uint16_t)proj.associated_thing;
    // The two highest values are list marks and not things, so they are excluded before the type
    // is decoded. Only the five object types listed below give a code and a slot mask; for
    // anything else -1 and 0 stand.
    if (t && carried <= 0xFFFD) {
        const int type = tk1_thing_type(carried);
        if (type == TK1_THING_WEAPON || type == TK1_THING_ARMOUR || type == TK1_THING_SCROLL ||
            type == TK1_THING_POTION || type == TK1_THING_JUNK) {
            proj.associated_code = tk1_v1_dungeon_get_object_subtype_pc34(t, carried);
            proj.associated_slot_mask = tk1_v1_dungeon_get_object_allowed_slots_pc34(t, carried);
        }
    }
    Tk1Projectile moved{};
    Tk1ProjectileStepOutcome step{};
    if (!F0219_PROJECTILE_ProcessEvents48To49_Compat(&proj, &facts, w->tick, &w->random_state,
                                                     &moved, &step)) {
        // A step that can't be processed has no next event, and without one the projectile would
        // hang in its slot.
        F0813_PROJECTILE_Despawn_Compat(&w->projectiles, slot);
        return;
    }
    // One bit per slot, so slot 5 sets 32. The dispatcher clears the mask at the start of a call,
    // and it gathers the changes of all events handled in it.
    const uint64_t bit = uint64_t{1} << slot;
    if (step.ended) {
        // The impact is settled while the projectile still has its slot: door follow-up, retired
        // event, damage, explosion, sound, then the carried thing. Several of these calls take the
        // slot number, so freeing it comes last.
        w->projectile_change_mask |= bit;
        orch_schedule_projectile_door_impact_followup_compat(w, &step);
        orch_retire_dispatched_projectile_event_owner_compat(w, slot);
        // Set when the group action answers 2, and handed on to the call that places the carried
        // thing, so damage has to be settled before that call.
        int kept = 0;
        if (step.has_damage && step.damage.kind == kTk1DamageOnParty)
            orch_apply_projectile_champion_action_compat(w, &step.damage, &proj, result);
        else if (step.has_damage && step.damage.kind == kTk1DamageOnGroup)
            kept = orch_apply_projectile_group_action_compat(w, &step.damage, &proj, result) == 2;
        if (step.has_explosion) orch_materialize_projectile_tick_explosion_compat(w, &proj, slot, &step);
        const int32_t sound = tk1_v1_projectile_impact_source_sound_index_pc34(&proj, &step);
        // Hits on creatures or the party make no impact sound here, even when the lookup finds
        // one.
        if (sound >= 0 && (step.outcome == kTk1ProjHitObstacle || step.outcome == kTk1ProjHitDoor ||
                           step.outcome == kTk1ProjHeadOn))
            emit(result, TK1_EMIT_SOUND, (uint32_t)sound, (uint32_t)step.x, (uint32_t)step.y,
                 (uint32_t)step.map);
        if (step.outcome == kTk1ProjHeadOn) {
            // A head-on hit ends both projectiles. The peer gets its own collision result, worked
            // out after this one's with the same facts and random state.
            const int32_t other = orch_find_projectile_collision_peer_compat(w, &proj, slot, &step);
            if (live_slot(w, other)) {
                Tk1Projectile peer = w->projectiles.slots[other];
                Tk1ProjectileStepOutcome hit{};
                if (F0820_PROJECTILE_ResolveCollision_Compat(&peer, &facts, kTk1ProjHeadOn, w->tick,
                                                             &w->random_state, &hit)) {
                    if (hit.has_explosion)
                        orch_materialize_projectile_tick_explosion_compat(w, &peer, other, &hit);
                    const int32_t s2 = tk1_v1_projectile_impact_source_sound_index_pc34(&peer, &hit);
                    if (s2 >= 0)
                        emit(result, TK1_EMIT_SOUND, (uint32_t)s2, (uint32_t)peer.x,
                             (uint32_t)peer.y, (uint32_t)peer.map);
                    orch_materialize_projectile_associated_thing_compat(w, &peer, &hit, 0);
                }
                // This projectile's event was popped by the dispatcher, but the peer's is still
                // waiting on the timeline. It is removed before the slot is freed, so it can't
                // later act on a new projectile in that slot.
                orch_delete_projectile_event_f0214_compat(w, other);
                F0813_PROJECTILE_Despawn_Compat(&w->projectiles, other);
            }
        }
        orch_materialize_projectile_associated_thing_compat(w, &proj, &step, kept);
        F0813_PROJECTILE_Despawn_Compat(&w->projectiles, slot);
        return;
    }
    // A step that neither ends nor asks for another move leaves the stored record as it was.
    if (step.event.kind != kProjectileMove) return;
    w->projectile_change_mask |= bit;
    // The projectile thing follows its record to its new square and cell.
    if (t && t->projectiles && slot < t->projectile_count) {
        // A thing value holds the index in its low ten bits, the type above them and the cell in
        // the top two. The cell is left out here and added when linking: cell 2 contributes
        // 0x8000.
        const uint16_t thing = (uint16_t)(TK1_THING_PROJECTILE << 10 | slot);
        if (moved.map != proj.map || moved.x != proj.x || moved.y != proj.y ||
            moved.cell != proj.cell) {
            // Linking waits for a successful unlink, because a thing on two squares' lists would
            // join those lists together.
            if (orch_unlink_thing_from_square_compat(w, proj.map, proj.x, proj.y, thing))
                F0514_DUNGEON_LinkThingToList_Compat(
                    w->dungeon_header, t, (uint16_t)(thing | (moved.cell & 3) << 14),
                    TK1_THING_END_OF_LIST, moved.map, moved.x, moved.y);
        }
        // The record stores energy and attack as bytes, and the raw copy is written after both are
        // set.
        t->projectiles[slot].kinetic_energy = (uint8_t)moved.kinetic_energy;
        t->projectiles[slot].attack = (uint8_t)moved.attack;
        orch_write_raw_projectile_f0219_compat(t, slot);
    }
    // The step worked with a code and mask looked up for this move alone. The stored values are
    // put back so that the lookup doesn't become part of the record.
    moved.associated_code = w->projectiles.slots[slot].associated_code;
    moved.associated_slot_mask = w->projectiles.slots[slot].associated_slot_mask;
    w->projectiles.slots[slot] = moved;
    // Scheduling goes by slot number, so the moved record is already in place when the next event
    // is made.
    orch_schedule_projectile_move_f0219_compat(w, slot, &step.event);
}

// --- Status expiry -----------------------------------------------------------

void lower(int32_t *value, int32_t amount) { *value -= amount; }

// The flag stays up while overlapping effects remain: with a count of 2 the first expiry leaves it
// set and the second clears it.
void counter79_down(Tk1World *w) {
    --w->magic.effect6_count;
    if (w->magic.effect6_count <= 0) w->magic.effect6_flag = 0;
}

// Kind-5 events must pass the check below, while kind-13 events reach the rest directly. The plain
// forms of the codes are then handled one by one, and whatever remains is normalised and handled
// by kind.
void status_expiry(Tk1World *w, const Tk1TimelineEvent &e, Tk1TickResult *result) {
    const int32_t code = e.w6;
    if (e.kind == kStatusExpiry) {
        bool handled = false;
        // Shield codes must be repeated in w8 and carry the amount to take away in w7. The two
        // counters and the thieves' eye go down by one, so their w7 must be 0.
        if (code == TK1_STATUS_PARTY_SHIELD || code == TK1_STATUS_SPELL_SHIELD ||
            code == TK1_STATUS_FIRE_SHIELD)
            handled = e.w8 == code && e.w7 >= 1;
        else if (code == TK1_STATUS_COUNTER_71 || code == TK1_STATUS_THIEVES_EYE ||
                 code == TK1_STATUS_COUNTER_79)
            handled = e.w8 == code && e.w7 == 0;
        else
            handled = extended_code(code);
        // Codes 71 to 79 must also have 0 in w10. The extended codes lie outside this range and
        // are not affected.
        if (code >= 71 && code <= 79 && e.w10 != 0) handled = false;
        if (!handled) return;
    }
    Tk1Lifecycle &life = w->lifecycle;
    // w7 is the amount that expires and w10 the champion who had it. The event ends here even if
    // that champion is not present.
    if (code == TK1_STATUS_CHAMPION_SHIELD && e.w8 == code) {
        if (champion_present(w, e.w10)) life.slots[e.w10].champion_shield -= (int16_t)e.w7;
        return;
    }
    if (code == TK1_STATUS_COUNTER_71 && e.w7 == 0 && e.w10 == 0) {
        // The magic state and the lifecycle state both keep count of this effect, so one expiry
        // has to lower both or they would drift apart. The shields below follow the same rule with
        // an amount in place of one.
        --w->magic.status71_count;
        F0839_LIFECYCLE_HandleCounterExpiry_Compat(&life, TK1_STATUS_COUNTER_71);
        return;
    }
    if (code == TK1_STATUS_THIEVES_EYE && e.w7 == 0 && e.w10 == 0) {
        --w->magic.thieves_eye_count;
        F0839_LIFECYCLE_HandleCounterExpiry_Compat(&life, TK1_STATUS_THIEVES_EYE);
        return;
    }
    if (code == TK1_STATUS_PARTY_SHIELD) {
        lower(&w->magic.party_shield, e.w7);
        life.party_shield -= (int16_t)e.w7;
        return;
    }
    if (code == TK1_STATUS_SPELL_SHIELD) {
        lower(&w->magic.spell_shield, e.w7);
        life.spell_shield -= (int16_t)e.w7;
        return;
    }
    if (code == TK1_STATUS_FIRE_SHIELD) {
        lower(&w->magic.fire_shield, e.w7);
        life.fire_shield -= (int16_t)e.w7;
        return;
    }
    if (code == TK1_STATUS_COUNTER_79 && e.w7 == 0 && e.w10 == 0) {
        counter79_down(w);
        F0839_LIFECYCLE_HandleCounterExpiry_Compat(&life, TK1_STATUS_COUNTER_79);
        return;
    }

    // The extended codes arrive here, along with anything the plain forms above did not match. The
    // copy carries the normalised kind and its strength, while the event itself keeps its raw
    // fields, which the poison case still needs.
    const int32_t kind = orch_normalize_status_timeout_aux0_pc34_compat(code);
    Tk1TimelineEvent expiry = e;
    expiry.w6 = kind;
    expiry.w7 = orch_status_timeout_defense_pc34_compat(&e, kind);
    switch (kind) {
    case TK1_STATUS_COUNTER_71: --w->magic.status71_count; return;
    case TK1_STATUS_THIEVES_EYE: --w->magic.thieves_eye_count; return;
    case TK1_STATUS_PARTY_SHIELD: lower(&w->magic.party_shield, expiry.w7); return;
    case TK1_STATUS_SPELL_SHIELD: lower(&w->magic.spell_shield, expiry.w7); return;
    case TK1_STATUS_FIRE_SHIELD: lower(&w->magic.fire_shield, expiry.w7); return;
    case TK1_STATUS_COUNTER_79: counter79_down(w); return;
    case TK1_STATUS_POISON: {
        const int32_t c = e.w10;
        if (c < 0 || c >= TK1_PARTY_SIZE) return;
        // The lifecycle rule fills this with the damage in w9 and, if the poison continues, the
        // next strength in w7.
        Tk1TimelineEvent follow{};
        if (!F0835_LIFECYCLE_HandleStatusExpiry_Compat(&life, &expiry, c, &follow)) return;
        Tk1Champion &champion = w->party.champions[c];
        if (champion.present) {
            const int32_t health = champion.health[0];
            // Damage is capped at the health left, so the unsigned value can't wrap: 3 health
            // against 5 damage loses 3 and stops at 0. No notice is sent when nothing is lost.
            const int32_t damage = follow.w9 < health ? follow.w9 : health;
            if (damage > 0) {
                champion.health[0] = (uint16_t)(health - damage);
                emit(result, TK1_EMIT_CHAMPION_DAMAGED, (uint32_t)c, 0, (uint32_t)damage, 0);
            }
        }
        // The champion's own poison value mirrors the event that is still to come, and drops to 0
        // when there is none.
        const bool goes_on = follow.kind == TK1_LIFECYCLE_EVENT_STATUS &&
                             follow.w6 == TK1_STATUS_POISON;
        champion.poison = goes_on ? (uint16_t)follow.w7 : 0;
        if (follow.kind == -1) return;
        // An event that named poison in both w6 and w8 gets a follow-up of the same form, stamped
        // with the current map, so that the next round takes the same path.
        if (e.w6 == TK1_STATUS_POISON && e.w8 == TK1_STATUS_POISON) {
            follow.map = (int32_t)w->current_map;
            follow.w6 = TK1_STATUS_POISON;
            follow.w8 = TK1_STATUS_POISON;
        }
        schedule(w, follow);
        return;
    }
    default: {
        // Other kinds are left to the lifecycle rule, and any follow-up it offers is discarded.
        Tk1TimelineEvent ignored{};
        F0835_LIFECYCLE_HandleStatusExpiry_Compat(&life, &expiry, e.w10, &ignored);
        return;
    }
    }
}

// --- Other kinds -------------------------------------------------------------

void every_64(Tk1World *w) {
    // This kind has no effect besides renewing itself: handled at tick 128, it comes back at 192.
    Tk1TimelineEvent next{};
    next.kind = kEvery64;
    next.fire_tick = w->tick + 64;
    next.map = (int32_t)w->current_map;
    schedule(w, next);
}

void light_decay(Tk1World *w, const Tk1TimelineEvent &e) {
    // w6 is the light's present power. The rule answers with the change in the party's light and,
    // while something is left to fade, the next event.
    Tk1LightDecayResult decay{};
    if (!F0864_RUNTIME_HandleLightDecay_Compat(e.w6, w->tick, (int32_t)w->current_map, &decay))
        return;
    // Starts from the current light, and the world is updated only if the sum succeeds.
    int32_t total = w->magic.light;
    if (F0867_RUNTIME_ComputeTotalLightAmount_Compat(w->magic.light, decay.light_change, &total))
        w->magic.light = total;
    if (!decay.followup) return;
    Tk1TimelineEvent next = decay.event;
    // An event that carried the light status in w7 hands the same marking to its follow-up.
    if (e.w7 == TK1_STATUS_LIGHT && e.w10 == 0) {
        next.w7 = TK1_STATUS_LIGHT;
        next.w10 = 0;
    }
    schedule(w, next);
}

void generator(Tk1World *w, const Tk1TimelineEvent &e, Tk1TickResult *result) {
    // w6 of 1 asks for a sensor to be armed again; other values are a generator being triggered.
    if (e.w6 != 1) {
        orch_handle_group_generator_trigger_runtime_compat(w, &e, result);
        return;
    }
    // A spent generator sensor is armed again.
    Tk1DungeonThings *t = w->dungeon_things;
    if (!tk1_world_things_loaded(w) || !t->sensors) return;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(w->dungeon_header, t, e.map, e.x, e.y);
    // Values above 0xFFFD end the list, and the step count ends a list that never gets there.
    for (int n = 0; n < kSquareWalk && thing <= 0xFFFD; ++n) {
        const int32_t i = tk1_thing_index(thing);
        // Type 0 marks the spent sensor. The index is checked before the record is read, and the
        // source check keeps other disabled sensors on the square from becoming generators.
        if (tk1_thing_type(thing) == TK1_THING_SENSOR && i < t->sensor_count &&
            t->sensors[i].sensor_type == 0 && orch_f0245_sensor_source_bound_compat(t, i)) {
            t->sensors[i].sensor_type = kGeneratorSensorType;
            uint8_t *raw = tk1_thing_stored_record(t, TK1_THING_SENSOR, i);
            // The stored byte keeps its top bit and takes the type in the lower seven, so 0x80
            // becomes 0x86. Both copies of the sensor change together, and one event arms a single
            // sensor.
            if (raw) raw[2] = (uint8_t)((raw[2] & 0x80) | kGeneratorSensorType);
            return;
        }
        thing = F0512_DUNGEON_GetThingNext_Compat(t, thing);
    }
}

void fluxcage_end(Tk1World *w, const Tk1TimelineEvent &e) {
    // Once the game is won, fluxcages stay where they are.
    if (w->game_won) return;
    // w6 is an explosion slot from 0 to 31. The range is tested before the slot is read, and the
    // other two fields must be zero.
    if (e.w6 < 0 || e.w6 > 31 || e.w5 != 0 || e.w10 != 0 || !w->explosions.slots[e.w6].live)
        return;
    // A live slot is not proof enough, since another explosion may have taken it over; the event
    // has to match the one that is there now.
    if (!tk1_world_fluxcage_end_owns(*w, e, e.w6)) return;
    const Tk1FluxcageRemovalRequest request{e.w6, e.map, e.x, e.y};
    Tk1FluxcageRemoval removal{};
    F0868_RUNTIME_HandleRemoveFluxcage_Compat(&request, &w->explosions, &removal);
    // The thing to unlink travels in w8. Its next link is cleared only after the unlink, which
    // needs it to close the gap in the list.
    const uint16_t thing = (uint16_t)e.w8;
    if (orch_unlink_thing_from_square_compat(w, e.map, e.x, e.y, thing))
        orch_set_next_thing_compat(w->dungeon_things, thing, TK1_THING_NONE);
}

void sound(const Tk1TimelineEvent &e, Tk1TickResult *result) {
    if (e.w8 == 20) {
        // Events marked 20 in w8 must have an exact form or they stay silent. Sound 4, for
        // instance, is heard only with 70 in w10, while other sounds accept 0 to 255 there. Events
        // with another mark skip this test.
        const bool sounds = e.w6 >= 0 && e.w5 == 0 && e.w7 == 0 && e.w9 == 0 && e.w10 >= 0 &&
                            e.w10 <= 255 && (e.w6 != 4 || e.w10 == 70);
        if (!sounds) return;
    }
    emit(result, TK1_EMIT_SOUND, (uint32_t)e.w6, (uint32_t)e.x, (uint32_t)e.y, (uint32_t)e.map);
}

void cooldown(Tk1World *w, const Tk1TimelineEvent &e, Tk1TickResult *result) {
    // w10 is the champion. It must lie within both the fixed party size and the current champion
    // count before the slot is read.
    const int32_t c = e.w10;
    if (e.w6 != 11 || e.w8 != 11 || c < 0 || c >= TK1_PARTY_SIZE || c >= w->party.champion_count ||
        !w->party.champions[c].present)
        return;
    // 0 is a plain end of the cooldown and 2 one that also refills the quiver.
    if (e.w7 != 0 && e.w7 != 2) return;
    if (e.w7 == 2) {
        // The refill comes before the notice, so the host finds the slots already filled when it
        // reacts.
        Tk1V1QuiverRefillPlan plan{};
        TK1_V1_F0259_ApplyQuiverRefillFromDungeonPc34Compat(w->party.champions[c].slots, c,
                                                            kQuiverSlotLimit, w->dungeon_things,
                                                            &plan);
    }
    emit(result, TK1_EMIT_COOLDOWN_ENDED, (uint32_t)c, (uint32_t)e.w7, 0, 0);
}

// Codes 29-31 are the reactions that turn on the party: they run only while
// the group still stands as its active entry says and can see the party's
// square; the other codes are checked by the reaction handler alone.
void creature_reaction(Tk1World *w, const Tk1TimelineEvent &e, Tk1TickResult *result) {
    if (e.w8 >= 29 && e.w8 <= 31) {
        const uint32_t n = std::min<uint32_t>(w->creature_ai_count, TK1_WORLD_CREATURE_AI_SLOTS);
        uint32_t i = 0;
        while (i < n && w->creature_ai[i].words[TK1_AI_WORD_GROUP_INDEX] != e.w6) ++i;
        // The entry must lie inside both counts; a group without an active entry does not react.
        if (i >= n || i >= w->group_state.active_count) return;
        const Tk1CreatureAiState &ai = w->creature_ai[i];
        // The low two bits of the directions word give the facing used for the sight test. The
        // random state goes in by address, so this test can change later draws and belongs in this
        // place.
        const Tk1V1LosAdmissionInput input{w->dungeon_things,
                                           e.w6,
                                           &ai,
                                           ai.words[TK1_AI_WORD_DIRECTIONS] & 3,
                                           &e,
                                           e.map,
                                           w->party.x,
                                           w->party.y,
                                           &w->random_state};
        Tk1V1LosAdmissionReceipt admission{};
        if (!tk1_v1_group_los_direction_admit_f0227_f0228_pc34(&input, &admission) ||
            !admission.admitted)
            return;
    }
    orch_handle_creature_reaction_event_compat(w, &e, result);
}

void handle(Tk1World *w, const Tk1TimelineEvent &e, Tk1TickResult *result) {
    switch (e.kind) {
    case kGroupTick:
        // A reaction code handed over as a kind-1 event does nothing: the
        // reaction rules act on kind 19 only.
        if (e.w8 >= TK1_REACTION_CODE_FIRST && e.w8 <= TK1_REACTION_CODE_LAST) return;
        orch_apply_creature_tick_group_move_f0267_compat(w, &e, result, kGroupOwnDirection);
        return;
    case kDoorStep: door_step(w, e, result); return;
    case kProjectileMove: projectile_move(w, e, result); return;
    case kExplosionStep: explosion_step(w, e, result); return;
    case kStatusExpiry: status_expiry(w, e, result); return;
    case kEvery64: every_64(w); return;
    case kLightDecay: light_decay(w, e); return;
    case kDoorDestruction:
        // w6 of 10 marks the animation of a door; the other kind-9 events are handled as ordinary
        // square changes.
        if (e.w6 == 10)
            door_destruction_animation(w, e);
        else
            orch_dispatch_square_state_event_compat(w, &e, result);
        return;
    case kDoorDestroyed: door_destroyed(w, e, result); return;
    case kSquareState: orch_dispatch_square_state_event_compat(w, &e, result); return;
    case kGenerator: generator(w, e, result); return;
    case kChampionStatus:
        // w6 of 12 clears a present champion's damage indicator. Any other value is a status
        // running out, and because the kind is 13 it bypasses the check that kind-5 events must
        // pass.
        if (e.w6 == 12) {
            if (champion_present(w, e.w10))
                emit(result, TK1_EMIT_CLEAR_DAMAGE_INDICATOR, (uint32_t)e.w10, 0, 0, 0);
        } else {
            status_expiry(w, e, result);
        }
        return;
    case kFluxcageEnd: fluxcage_end(w, e); return;
    case kSound: sound(e, result); return;
    case kDeferredMove:
    case kDeferredMoveOther: orch_handle_deferred_group_move_event_compat(w, &e, result); return;
    case kCreatureReaction: creature_reaction(w, e, result); return;
    case kCooldown: cooldown(w, e, result); return;
    default: return;  // kinds 8, 16, 20, 21 and unknown ones are dropped
    }
}

}  // namespace

int F0887_ORCH_DispatchTimelineEvents_Compat(Tk1World *world, Tk1TickResult *result) {
    if (!world) return 0;
    // Cleared once per call and not per event, so that the host can see all the slots touched in
    // this tick.
    world->projectile_change_mask = 0;
    world->last_dispatch_tick = world->tick;
    int handled = 0;
    // A follow-up that is already due can be handled in this same call. The limit stops such a
    // chain from running on without end, and events left over are still due at the next call.
    while (handled < TK1_DISPATCH_EVENT_LIMIT) {
        Tk1TimelineEvent event{};
        // Peeking first keeps an event of a later tick on the timeline. The loop can stop at the
        // first such event because the front one is the earliest.
        if (!F0722_TIMELINE_Peek_Compat(&world->timeline, &event) ||
            event.fire_tick > world->tick)
            break;
        if (!F0723_TIMELINE_Pop_Compat(&world->timeline, &event)) break;
        // Counts every event taken off, including those of unknown kinds and those a handler
        // drops.
        ++handled;
        // Must come between the pop and the handler. Handlers can delete projectile events by
        // their remembered position, and until the shift those positions would point one place too
        // far.
        shift_projectile_event_positions(world);
        handle(world, event, result);
    }
    return handled;
}
