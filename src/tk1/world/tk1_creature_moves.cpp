/*
 * Carries out what a creature group does in a tick: it steps to another square, turns its members,
 * prepares an attack, and strikes or launches at the party. Plans computed elsewhere say what
 * should happen; the functions here apply them to the world and publish receipts, sounds and
 * follow-up events. A group's state lives in several places, the group record, its stored raw
 * form, the active record, the direction table and the caller's view, so a change of facing has to
 * reach more than one of them. The timeline, the random generator and the direction memo are
 * shared by the whole world. Functions that may still be refused late therefore work on copies, or
 * schedule first, and commit afterwards.
 */
#include "tk1/world/tk1_creature_moves.h"

#include <algorithm>
#include <cstring>

#include "tk1/world/tk1_attack_command.h"
#include "tk1/rules/tk1_combat.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "tk1/rules/tk1_creature_sounds.h"
#include "tk1/world/tk1_experience_awards.h"
#include "tk1/rules/tk1_doors.h"
#include "tk1/world/tk1_game_view_ops.h"
#include "tk1/world/tk1_group_moves.h"
#include "tk1/rules/tk1_group_move_plans.h"
#include "tk1/world/tk1_projectile_bookkeeping.h"
#include "tk1/world/tk1_projectile_events.h"
#include "tk1/rules/tk1_launch_plans.h"
#include "tk1/rules/tk1_melee.h"
#include "tk1/rules/tk1_movement.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_runtime_receipts.h"
#include "tk1/world/tk1_square_events.h"
#include "tk1/world/tk1_world.h"

namespace {

constexpr int32_t kReactionKind = 19;
constexpr int32_t kCodeFirst = 29, kCodeLast = 41;
// Codes 38 to 41 name one creature each: 38 plus its index in the group, so 40 is creature 2.
constexpr int32_t kFirstAspectEvent = 38;
constexpr int32_t kBeginAttackCode = 31;
// Reactions with codes up to this one add a further wait before the attack; the per-creature codes
// from 38 do not.
constexpr int32_t kLastTimedCode = 36;
constexpr int32_t kRestingSilencedSound = 29;
// The active record and the group record mark an attack with different numbers, 3 here and 6 in
// the next constant; they are not interchangeable.
constexpr int32_t kAttackingBehaviour = 3;
constexpr int32_t kAttackState = 6;
constexpr int kTargetXWord = 7, kTargetYWord = 8;
// This value stands for the whole cells byte. It must be tested before unpacking, since 255 would
// otherwise read as cell 3 for each of the four creatures.
constexpr uint8_t kCentredCells = 255;

// Remembers just the last guarded turn. A turn by another slot overwrites it, so a slot can turn
// again in the same tick once a different one has turned in between.
struct DirectionMemo {
    int32_t flag, slot;
    uint32_t tick;
};

DirectionMemo memo_of(const Tk1World &w) {
    return {w.group_state.memo_flag, w.group_state.memo_slot, w.group_state.memo_tick};
}

// Writes a working memo back to the world. Callers do this only once their turn stands, so that an
// abandoned attempt does not block a later one in the same tick.
void store_memo(Tk1World &w, const DirectionMemo &m) {
    w.group_state.memo_flag = m.flag;
    w.group_state.memo_slot = m.slot;
    w.group_state.memo_tick = m.tick;
}

// Facings are packed two bits each with creature 0 lowest. A directions value of 0x1B gives
// creature 0 facing 3, creature 1 facing 2, creature 2 facing 1 and creature 3 facing 0.
int32_t creature_facing(const Tk1V1ActiveGroupView &v, int32_t creature) {
    return (v.directions >> (2 * creature)) & 3;
}

// One creature's turn on the given view, generator and memo. A half-square
// creature in a group of several turns its partner with it, so a second
// such turn of the slot within the tick is skipped.
bool turn_creature(DirectionMemo &memo, int32_t slot, uint32_t tick, Tk1V1ActiveGroupView &view,
                   uint32_t &rng, int32_t direction, int32_t creature, int32_t size,
                   int32_t highest, bool guarded) {
    // A refused turn returns before the memo, view or generator is touched. An accepted one is
    // noted first, so that the partner's own turn later in the loop is refused.
    if (guarded) {
        if (memo.flag && memo.slot == slot && memo.tick == tick) return false;
        memo = {1, slot, tick};
    }
    F0817b_TK1_GROUP_SetCreatureDirectionWithRng_Compat(&view, direction, creature, size, highest,
                                                        &rng);
    return true;
}

// Finds the active record by the group index stored in it, giving -1 when the group is not active.
// The count is capped at the array size before the scan.
int32_t active_index_of(const Tk1World &w, int32_t group) {
    const uint32_t n = std::min<uint32_t>(w.creature_ai_count, TK1_WORLD_CREATURE_AI_SLOTS);
    for (uint32_t i = 0; i < n; ++i)
        if (w.creature_ai[i].words[TK1_AI_WORD_GROUP_INDEX] == group) return static_cast<int32_t>(i);
    return -1;
}

// Works only for a pointer into the dungeon's group array. A group held in a local copy gives -1,
// and callers then leave the stored record alone.
int32_t group_index_of(const Tk1World &w, const Tk1ThingGroup *group) {
    const Tk1DungeonThings *t = w.dungeon_things;
    if (!t || !t->groups || group < t->groups || group >= t->groups + t->group_count) return -1;
    return static_cast<int32_t>(group - t->groups);
}

// Keeps the full byte with all four facings. An index outside the live part of the table is
// ignored.
void store_table_direction(Tk1World &w, int32_t active_index, int32_t directions) {
    if (active_index >= 0 && static_cast<uint32_t>(active_index) < w.group_state.active_count &&
        active_index < TK1_GROUP_STATE_RECORDS)
        w.group_state.directions[active_index] = static_cast<uint8_t>(directions);
}

// Rest is flagged in two places and either one counts, so waking the party has to clear both.
bool party_resting(const Tk1World &w) { return w.party_resting != 0 || w.lifecycle.resting != 0; }

void emit_sound(Tk1TickResult *result, int32_t sound, const Tk1TimelineEvent &e) {
    emit(result, TK1_EMIT_SOUND, static_cast<uint32_t>(sound), static_cast<uint32_t>(e.x),
         static_cast<uint32_t>(e.y), static_cast<uint32_t>(e.map));
}

// Drops the square's reaction events (kind 19, w8 29-41) from the copy,
// keeping the others in order. False for a corrupt count.
bool drop_square_reactions(Tk1Timeline &tl, const Tk1TimelineEvent &at) {
    // Checked before the loop because a count above the capacity would read past the event array.
    if (tl.count > kTk1TimelineCapacity) return false;
    // Compacts in place: kept never passes i, so no event is overwritten before it has been read.
    // With five events of which the second and fourth match, three remain in slots 0 to 2 and
    // slots 3 and 4 are cleared.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < tl.count; ++i) {
        const Tk1TimelineEvent &e = tl.events[i];
        if (e.kind == kReactionKind && e.map == at.map && e.x == at.x && e.y == at.y &&
            e.w8 >= kCodeFirst && e.w8 <= kCodeLast)
            continue;
        tl.events[kept++] = e;
    }
    for (uint32_t i = kept; i < tl.count; ++i) tl.events[i] = Tk1TimelineEvent{};
    tl.count = kept;
    return true;
}

// The mask keeps the index within the four champions; a present champion with zero health counts
// as dead.
int32_t champion_alive(const Tk1World &w, int32_t c) {
    const Tk1Champion &ch = w.party.champions[c & 3];
    return ch.present && ch.health[0] > 0;
}

// Turns the planned shot into a projectile on the map. Returns 0 if building or publishing it is
// refused, and the receipt, the attack record and the sound follow only after it has been
// published.
int launch_missile(Tk1World *world, const Tk1TimelineEvent &event, int32_t group_index,
                   int32_t creature, const Tk1ThingGroup &group,
                   const Tk1V1GroupReactionPlan &plan, Tk1TickResult *result) {
    Tk1V1CreatureLaunch launch{};
    // Packs a thing reference with the type above bit 10 and the index in the low ten bits; the
    // shift binds tighter than the bitwise or.
    launch.owner = TK1_THING_GROUP << 10 | group_index;
    launch.map = event.map;
    launch.x = event.x;
    launch.y = event.y;
    // The high byte 0xFF sets this apart from a plain index; a subtype of 3 becomes 0xFF03.
    launch.thing = 0xFF00 | (plan.projectile.subtype_code & 0xFF);
    launch.cell = plan.projectile_launch_cell;
    launch.direction = plan.projectile.direction;
    launch.kinetic_energy = plan.projectile.kinetic_energy;
    launch.attack = plan.projectile.attack;
    launch.step_energy = plan.projectile.step_energy;
    launch.tick = world->tick;
    Tk1ProjectileRequest request{};
    if (!tk1_v1_build_creature_projectile_create_input_pc34(&launch, &request)) return 0;
    int32_t slot = -1;
    // Published all or nothing: a refusal leaves the list, timeline and pool.
    if (!orch_f0248_publish_launcher_projectile_f0212_compat(world, &request, &slot)) return 0;
    Tk1RuntimeEventReceipt receipt{};
    receipt.type = TK1_RECEIPT_MONSTER_PROJECTILE_LAUNCH;
    receipt.map = event.map;
    receipt.group = group_index;
    receipt.creature = creature;
    receipt.creature_type = group.creature_type;
    // At launch nobody has been hit, so there is no champion, no damage and no known health.
    receipt.champion = -1;
    receipt.outcome = 0;
    receipt.attack_power = plan.projectile.attack;
    receipt.damage = 0;
    receipt.health_before = receipt.health_after = -1;
    receipt.from_x = event.x;
    receipt.from_y = event.y;
    receipt.to_x = world->party.x;
    receipt.to_y = world->party.y;
    TK1_RuntimeEventReceiptPublish_Compat(world, &receipt);
    // The last value is 1 for a launch and 0 for a melee blow. The third differs to match: the
    // projectile's slot here, the damage there.
    emit(result, TK1_EMIT_CREATURE_ATTACK, static_cast<uint32_t>(group_index),
         static_cast<uint32_t>(creature), static_cast<uint32_t>(slot), 1);
    orch_emit_f0207_attack_sound_compat(&group, &event, result);
    return 1;
}

}  // namespace

// Moves a group one square, or only updates its records if the plan keeps it in place. Returns 0
// for bad input or a refused plan and 1 when the event has been dealt with, which includes a group
// that is not active, was killed on the way or had to be put back. A direction outside 0 to 3
// means the one in the active record.
int orch_apply_creature_tick_group_move_f0267_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                                     Tk1TickResult *result, int32_t direction) {
    if (!tk1_world_things_loaded(world) || !event) return 0;
    Tk1DungeonThings *t = world->dungeon_things;
    const int32_t g = event->w6;
    if (g < 0 || !t->groups || g >= t->group_count) return 0;
    const int32_t i = active_index_of(*world, g);
    if (i < 0) return 1;
    Tk1CreatureAiState &ai = world->creature_ai[i];
    Tk1ThingGroup &group = t->groups[g];
    const int32_t d = direction >= 0 && direction < 4 ? direction : ai.words[TK1_AI_WORD_DIRECTIONS] & 3;
    const int32_t map = event->map, x = event->x, y = event->y;

    // The move is planned more than once. This first pass pretends the way is free, just to learn
    // the target square, which the door, passability and occupancy checks need.
    Tk1V1OrdinaryGroupMove move{};
    if (!TK1_V1_PlanOrdinaryGroupMoveF0267Pc34Compat(x, y, d, 1, 0, 0, world->tick, &move)) return 0;
    const int32_t tx = move.target_x, ty = move.target_y;
    Tk1CreatureInfo info{};
    F0890d_ORCH_GetCreatureInfoForWorld_Compat(world, group.creature_type, &info);
    // Stays 0 unless the first thing on the target square is a door with a valid index. Only the
    // head of the square's list is looked at.
    int door_flag = 0;
    const uint16_t first =
        F0511_DUNGEON_GetSquareFirstThing_Compat(world->dungeon_header, t, map, tx, ty);
    // The two highest values, 0xFFFE and 0xFFFF, are kept from being unpacked as a type and index.
    if (first <= 0xFFFD && tk1_thing_type(first) == TK1_THING_DOOR && t->doors &&
        tk1_thing_index(first) < t->door_count)
        door_flag = tk1_door_creatures_flag(&t->doors[tk1_thing_index(first)]);
    const int passable = F0708_MOVEMENT_IsSquarePassableForCreature_Compat(
        world->dungeon_header, map, tx, ty, info.attributes, door_flag, 1);
    const int occupied = orch_square_has_group_or_party_compat(world, map, tx, ty);
    // Plans again with the real obstacles. The projectile check comes after this because it
    // matters only when the group will actually step.
    TK1_V1_PlanOrdinaryGroupMoveF0267Pc34Compat(x, y, d, passable, occupied, 0, world->tick, &move);
    if (move.kind == TK1_GROUP_MOVE_STEP) {
        int32_t killed = 0;
        if (!orch_apply_f0266_group_projectile_precheck_compat(world, g, map, x, y, tx, ty, &killed))
            return 0;
        TK1_V1_PlanOrdinaryGroupMoveF0267Pc34Compat(x, y, d, passable, occupied, killed,
                                                    world->tick, &move);
        // A group killed by a projectile stops here, before it is unlinked, linked or scheduled
        // again.
        if (killed) return 1;
    }

    Tk1V1OrdinaryGroupMoveApply apply{};
    if (!TK1_V1_PlanOrdinaryGroupMoveApplyF0267Pc34Compat(&move, map, x, y, d,
                                                          ai.words[TK1_AI_WORD_CELLS], world->tick,
                                                          &apply) ||
        !apply.ok)
        return 0;
    bool stepped = false;
    // A step needs both halves, leaving the old square and joining the new one. A plan with
    // neither goes on to the record updates with stepped still false.
    if (apply.unlink_source && apply.link_target) {
        const uint16_t thing = static_cast<uint16_t>(TK1_THING_GROUP << 10 | g);
        Tk1SquareUnlinkReceipt receipt{};
        // The receipt notes what is needed to undo the unlinking if the new square then refuses
        // the group.
        if (!orch_unlink_thing_from_square_with_receipt_compat(world, map, x, y, thing, &receipt))
            return 0;
        if (!orch_link_existing_group_to_square_head_only_compat(world, g, apply.target_map,
                                                                 apply.target_x, apply.target_y)) {
            // Without this the group would remain in the dungeon's arrays but stand on no square.
            // The active record has not been changed yet, so it still names the old position.
            orch_restore_unlinked_thing_receipt_compat(world, &receipt);
            return 1;
        }
        stepped = true;
    } else if (apply.unlink_source || apply.remove_group) {
        // Half a step, or a removal, is refused before any of the group's records change.
        return 0;
    }

    group.direction = static_cast<uint8_t>(apply.direction & 3);
    // The stored record follows, or a later blow of the group would find the
    // two records disagreeing and be refused.
    tk1_world_write_raw_group(t, g);
    ai.words[TK1_AI_WORD_MAP] = apply.target_map;
    ai.words[TK1_AI_WORD_X] = apply.target_x;
    ai.words[TK1_AI_WORD_Y] = apply.target_y;
    ai.words[TK1_AI_WORD_CELLS] = apply.cell_byte;
    // History and the moved receipt are for a real step within one map; x and y still hold the
    // square that was left.
    if (stepped && apply.target_map == map) {
        F0209_TK1_GROUP_CommitMoveHistory_Compat(world, g, x, y);
        Tk1RuntimeEventReceipt receipt{};
        receipt.type = TK1_RECEIPT_MONSTER_MOVED;
        receipt.map = map;
        receipt.group = g;
        receipt.creature = -1;
        receipt.creature_type = group.creature_type;
        receipt.champion = -1;
        // A step strikes nobody: no attack, damage or health to tell.
        receipt.attack_power = receipt.damage = receipt.health_before = receipt.health_after = -1;
        receipt.from_x = x;
        receipt.from_y = y;
        receipt.to_x = apply.target_x;
        receipt.to_y = apply.target_y;
        TK1_RuntimeEventReceiptPublish_Compat(world, &receipt);
    }
    emit(result, TK1_EMIT_CREATURE_MOVED, static_cast<uint32_t>(g), group.creature_type,
         static_cast<uint32_t>(apply.target_x), static_cast<uint32_t>(apply.target_y));
    if (apply.reschedule) {
        // The copy keeps the event's other words, so the same reaction returns for the same group
        // at the planned time and place.
        Tk1TimelineEvent again = *event;
        again.fire_tick = static_cast<uint32_t>(apply.event_time);
        again.map = apply.event_map;
        again.x = apply.event_x;
        again.y = apply.event_y;
        F0721_TIMELINE_Schedule_Compat(&world->timeline, &again);
    }
    return 1;
}

// Applies the movement part of a reaction plan. Outcomes other than a move or a flight return 1
// with moved left at 0, as there is nothing to do.
int orch_apply_f0209_reaction_move_f0267_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                                int32_t group_index,
                                                const Tk1V1GroupReactionPlan *plan,
                                                int32_t *moved, Tk1CreatureSoundList *sounds) {
    if (moved) *moved = 0;
    if (sounds) sounds->count = 0;
    // The mover takes its group from the event, so the caller's index must agree with it or
    // another group would be moved.
    if (!world || !event || !plan || group_index != event->w6) return 0;
    if (plan->outcome != TK1_GROUP_OUTCOME_MOVE && plan->outcome != TK1_GROUP_OUTCOME_FLEE_MOVE)
        return 1;
    const int r = orch_apply_creature_tick_group_move_f0267_compat(world, event, nullptr,
                                                                   plan->move_direction & 3);
    // This follows the mover's return code, so it tells that the move was handled; it does not
    // prove that the group changed squares.
    if (r == 1 && moved) *moved = 1;
    return r;
}

// Maps an active record to its slot. The slot equals the index by default, and a valid table entry
// within capacity overrides it: index 3 with entry 1 gives slot 1. An index beyond the capacity
// without such an entry gives -1.
int32_t orch_active_group_slot_compat(const Tk1World *world, int32_t active_index) {
    if (!world || active_index < 0 || active_index >= TK1_GROUP_STATE_RECORDS) return -1;
    int32_t slot = active_index < TK1_ACTIVE_GROUP_CAPACITY ? active_index : -1;
    const Tk1GroupStateBlock &b = world->group_state;
    if (b.slot_valid[active_index] && b.slot_table[active_index] < TK1_ACTIVE_GROUP_CAPACITY)
        slot = b.slot_table[active_index];
    return slot;
}

// Turns one creature straight away, using the world's own generator. Returns 0 also when the memo
// refuses the turn, and then nothing has changed.
int orch_apply_f0205_active_creature_direction_compat(Tk1World *world, Tk1CreatureAiState *active,
                                                      Tk1ThingGroup *group,
                                                      Tk1V1ActiveGroupView *view,
                                                      int32_t direction, int32_t creature,
                                                      int32_t creature_size) {
    if (!world || !active || !group || !view || creature < 0 || creature > 3) return 0;
    const int32_t slot = orch_active_group_slot_compat(
        world, active_index_of(*world, active->words[TK1_AI_WORD_GROUP_INDEX]));
    if (slot < 0) return 0;
    DirectionMemo memo = memo_of(*world);
    // The count field is the number of creatures less one, so a value above 0 means that there is
    // a partner to turn.
    const bool guarded = creature_size == 1 && group->count_field > 0;
    if (!turn_creature(memo, slot, world->tick, *view, world->random_state, direction & 3,
                       creature, creature_size, group->count_field, guarded))
        return 0;
    store_memo(*world, memo);
    active->words[TK1_AI_WORD_DIRECTIONS] = view->directions & 0xFF;
    group->direction = static_cast<uint8_t>(view->directions & 3);
    // Kept in step with the stored record, as the other turns do.
    const int32_t g = group_index_of(*world, group);
    if (g >= 0) tk1_world_write_raw_group(world->dungeon_things, g);
    return 1;
}

// Turns a creature that faces the wrong way and brings its event back later. The turn is made on
// copies and becomes real only if the timeline takes the event.
int orch_apply_f0205_creature_turn_retry_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                                Tk1CreatureAiState *active, Tk1ThingGroup *group,
                                                Tk1V1ActiveGroupView *view, int32_t active_index,
                                                int32_t creature, int32_t direction,
                                                int32_t creature_size) {
    if (!world || !event || !active || !group || !view || creature < 0 ||
        creature > group->count_field || creature > 3)
        return 0;
    // A creature already facing the right way needs no retry, so 0 here means that no event was
    // added.
    if (creature_facing(*view, creature) == (direction & 3)) return 0;
    const int32_t slot = orch_active_group_slot_compat(world, active_index);
    if (slot < 0) return 0;
    Tk1V1ActiveGroupView v = *view;
    uint32_t rng = world->random_state;
    DirectionMemo memo = memo_of(*world);
    // The result is not needed: if the partner has already turned this pair in the tick, the event
    // must still be repeated.
    turn_creature(memo, slot, world->tick, v, rng, direction & 3, creature, creature_size,
                  group->count_field, creature_size == 1 && group->count_field > 0);
    Tk1TimelineEvent again = *event;
    // The retry comes two ticks on, so an event handled at tick 100 returns at 102.
    again.fire_tick = world->tick + 2;
    // The timeline refuses before changing anything.
    if (F0721_TIMELINE_Schedule_Compat(&world->timeline, &again) != 1) return 0;
    *view = v;
    world->random_state = rng;
    store_memo(*world, memo);
    // The group as a whole takes the facing of creature 0, the lowest two bits.
    group->direction = static_cast<uint8_t>(v.directions & 3);
    active->words[TK1_AI_WORD_DIRECTIONS] = v.directions & 3;
    store_table_direction(*world, active_index, v.directions);
    const int32_t g = group_index_of(*world, group);
    if (g >= 0) tk1_world_write_raw_group(world->dungeon_things, g);
    return 1;
}

// Turns the group towards one direction, from the last creature down to creature 0. Creature 0 is
// tried without a draw, while each of the others gets its turn only on a non-zero draw.
int orch_apply_f0206_active_group_directions_compat(Tk1World *world, Tk1CreatureAiState *active,
                                                    Tk1ThingGroup *group,
                                                    Tk1V1ActiveGroupView *view,
                                                    int32_t active_index, int32_t direction,
                                                    int32_t creature_size) {
    if (!world || !active || !group || !view) return 0;
    const int32_t slot = orch_active_group_slot_compat(world, active_index);
    if (slot < 0) return 0;
    const int32_t highest = std::min<int32_t>(group->count_field, 3);
    // A half-square partner turns with the one before it.
    const int32_t last = creature_size == 1 && highest > 0 ? highest - 1 : highest;
    DirectionMemo memo = memo_of(*world);
    // With four half-square creatures the loop runs over 2, 1 and 0. The first one let through
    // turns and fills the memo, so the rest of this loop is refused for the tick.
    const bool guarded = creature_size == 1 && highest > 0;
    for (int32_t c = last; c >= 0; --c) {
        // The draw comes before the memo check, so creatures above 0 use up a random number even
        // when their turn is then refused. Swapping the two would change the later random
        // sequence.
        if (c > 0 && F0732_COMBAT_RngRandom_Compat(&world->random_state, 2) == 0) continue;
        turn_creature(memo, slot, world->tick, *view, world->random_state, direction & 3, c,
                      creature_size, highest, guarded);
    }
    store_memo(*world, memo);
    group->direction = static_cast<uint8_t>(view->directions & 3);
    active->words[TK1_AI_WORD_DIRECTIONS] = view->directions & 3;
    store_table_direction(*world, active_index, view->directions);
    const int32_t g = group_index_of(*world, group);
    if (g >= 0) tk1_world_write_raw_group(world->dungeon_things, g);
    return 1;
}

// Replaces the group's single reaction with one event per creature and marks the group as
// attacking. Timeline, generator, view and memo are all working copies until the last event is
// accepted, so each return of 0 leaves the world as it was.
int orch_f0209_begin_attack_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                   Tk1ThingGroup *group, Tk1CreatureAiState *active,
                                   int32_t active_index, const Tk1V1GroupBehaviorContext *context,
                                   Tk1V1ActiveGroupView *view, Tk1TickResult *result) {
    if (!world || !event || !group || !active || !context || !view) return 0;
    // A copy on the stack, as the launchers keep theirs: a creature's
    // attack runs inside the tick, which takes nothing from the heap.
    Tk1Timeline timeline = world->timeline;
    uint32_t rng = world->random_state;
    Tk1V1ActiveGroupView v = *view;
    DirectionMemo memo = memo_of(*world);
    // The old reactions on the square must go before the new ones are added, or the group would
    // act on both. This is done for code 31 alone.
    if (event->w8 == kBeginAttackCode && !drop_square_reactions(timeline, *event)) return 0;

    const Tk1CreatureInfo &info = context->creature;
    const int32_t slot = orch_active_group_slot_compat(world, active_index);
    // Facings and aspects have room for four creatures, so the index is capped at 3.
    const int32_t highest = std::min<int32_t>(group->count_field, 3);
    const uint32_t tick = world->tick;
    Tk1CreatureSoundList sounds{};
    for (int32_t n = highest; n >= 0; --n) {
        uint32_t time = tick + 1;
        // Creature 0 turns whenever it faces wrong; the others turn on a zero draw. A creature
        // already facing right draws nothing here, which keeps the number of draws dependent on
        // the facings.
        if (creature_facing(v, n) != (context->primary_direction & 3) &&
            (n == 0 || F0732_COMBAT_RngRandom_Compat(&rng, 2) == 0)) {
            // A missing slot matters only if somebody has to turn, so a group already facing the
            // party can still attack.
            if (slot < 0) return 0;
            turn_creature(memo, slot, tick, v, rng, context->primary_direction & 3, n,
                          context->creature_size, highest, context->creature_size == 1);
            // A turn costs time: instead of the next tick, the creature acts at the tick plus 2
            // plus the draw, so a draw of 3 at tick 100 gives 105.
            time = tick + static_cast<uint32_t>(F0732_COMBAT_RngRandom_Compat(&rng, 4)) + 2;
        }
        // Adds half the attack ticks plus a draw, capped by the reaction ticks. With attack ticks
        // 9, a draw of 3 and a cap of 5, the sum 4 + 3 = 7 is cut to 5, so a creature due at tick
        // 101 acts at 106.
        if (event->w8 <= kLastTimedCode)
            time += static_cast<uint32_t>(std::min<int32_t>(
                F0732_COMBAT_RngRandom_Compat(&rng, 4) + static_cast<int32_t>(info.attack_ticks >> 1),
                context->reaction_ticks));
        Tk1V1AspectUpdatePlan aspect{};
        if (!F0179_TK1_GROUP_GetCreatureAspectUpdateTime_Compat(&v, group, &info, n, 0, tick, &rng,
                                                                &aspect))
            return 0;
        // Sounds are only collected here, because a later creature may still cause the whole
        // attack to be refused.
        orch_record_f0179_sounds_compat(&sounds, &aspect);
        Tk1V1GroupAddEventPlan add{};
        // The attack time and the next aspect update are merged into a single event: the plan
        // gives its code, its tick and a remainder that travels in w9.
        if (!F0208_TK1_GROUP_BuildAddEventPlan_Compat(kFirstAspectEvent + n,
                                                      static_cast<int32_t>(time),
                                                      static_cast<int32_t>(aspect.next_update_tick),
                                                      &add))
            return 0;
        Tk1TimelineEvent e{};
        e.kind = kReactionKind;
        // Despite the field's name this is an absolute tick, since both times passed in were
        // counted from the world's tick.
        e.fire_tick = static_cast<uint32_t>(add.first_delay);
        e.map = event->map;
        e.x = event->x;
        e.y = event->y;
        e.w6 = event->w6;
        e.w7 = context->creature_type;
        e.w8 = add.event_type;
        e.w9 = add.remainder;
        e.w10 = (255 - context->movement_ticks) | 0x500;
        if (F0721_TIMELINE_Schedule_Compat(&timeline, &e) != 1) return 0;
    }

    // From here on nothing can be refused, so the copies replace the world's state together.
    world->timeline = timeline;
    world->random_state = rng;
    store_memo(*world, memo);
    *view = v;
    active->words[TK1_AI_WORD_BEHAVIOUR] = kAttackingBehaviour;
    // The active record remembers where the party stood when the attack began.
    active->words[kTargetXWord] = context->party_x;
    active->words[kTargetYWord] = context->party_y;
    active->words[TK1_AI_WORD_DIRECTIONS] = v.directions & 3;
    for (int k = 0; k < 4; ++k) active->bytes[k] = static_cast<uint8_t>(v.aspects[k]);
    store_table_direction(*world, active_index, v.directions);
    group->behaviour = kAttackState;
    group->direction = static_cast<uint8_t>(v.directions & 3);
    const int32_t g = group_index_of(*world, group);
    if (g >= 0) tk1_world_write_raw_group(world->dungeon_things, g);
    // Emitted after the commit, so an attack that was refused makes no sound.
    orch_emit_f0179_sounds_compat(world, event, result, &sounds);
    return 1;
}

// Schedules the follow-up that an applied reaction asked for. Both the requested code and the one
// the plan returns must lie within 29 to 41; otherwise nothing is scheduled and 0 is returned.
int orch_f0209_insert_next_event_f0238_compat(Tk1World *world, const Tk1V1GroupReactionApply *apply,
                                              Tk1V1ActiveGroupView *view,
                                              Tk1CreatureAiState *active,
                                              const Tk1ThingGroup *group, uint32_t time) {
    if (!world || !apply || !view || !active || !group || !apply->applied || !apply->follow_up ||
        apply->follow_type < kCodeFirst || apply->follow_type > kCodeLast)
        return 0;
    Tk1CreatureInfo info{};
    const bool known = F0890d_ORCH_GetCreatureInfoForWorld_Compat(world, group->creature_type, &info);
    const int32_t own = static_cast<int32_t>(apply->follow_tick);
    Tk1V1GroupAddEventPlan add{};
    // A time of 0 means that there is no second time, so the follow-up's own tick is used for
    // both.
    if (!F0208_TK1_GROUP_BuildAddEventPlan_Compat(apply->follow_type, own,
                                                  time ? static_cast<int32_t>(time) : own, &add) ||
        add.event_type < kCodeFirst || add.event_type > kCodeLast)
        return 0;
    Tk1TimelineEvent e{};
    e.kind = kReactionKind;
    e.fire_tick = static_cast<uint32_t>(add.first_delay);
    e.map = apply->follow_map;
    e.x = apply->follow_x;
    e.y = apply->follow_y;
    e.w6 = apply->follow_words[0];
    e.w7 = apply->follow_words[1];
    e.w8 = add.event_type;
    e.w9 = add.remainder;
    // The low byte is 255 less the movement ticks, so slower creatures get a smaller one: 10 ticks
    // give 245, or 0x5F5 with the high part. Unknown creatures, or ticks above 255 that would make
    // the difference negative, get plain 256.
    e.w10 = known && info.movement_ticks <= 255
                ? (255 - static_cast<int32_t>(info.movement_ticks)) | 0x500
                : 256;
    // Nothing was changed before this point, so a refusal leaves the
    // timeline, the generator and the view as they were.
    if (F0721_TIMELINE_Schedule_Compat(&world->timeline, &e) != 1) return 0;
    // The view's aspects reach the active record only once the event is in the timeline.
    for (int k = 0; k < 4; ++k) active->bytes[k] = static_cast<uint8_t>(view->aspects[k]);
    return 1;
}

// Carries out one creature's attack, as a missile or a melee blow. A melee attack that finds
// nobody to strike still returns 1, because the event has been used; 0 means bad input or a
// refused launch.
int orch_apply_f0207_creature_attack_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                            Tk1ThingGroup *group,
                                            const Tk1V1GroupBehaviorContext *context,
                                            Tk1V1ActiveGroupView *view,
                                            const Tk1V1GroupReactionPlan *plan,
                                            Tk1TickResult *result) {
    if (!world || !event || !group || !context || !view || !plan ||
        plan->outcome != TK1_GROUP_OUTCOME_ATTACK || !tk1_world_things_loaded(world))
        return 0;
    // The event code carries the creature's index, so code 39 is creature 1; a code below 38 or
    // above 41 is rejected.
    const int32_t creature = event->w8 - kFirstAspectEvent;
    if (creature < 0 || creature > 3 || creature > group->count_field) return 0;
    const int32_t group_index = group_index_of(*world, group);
    if (group_index < 0) return 0;
    // Set before the attack is decided, so a launch that is refused or a blow that finds no target
    // is noted as well.
    world->lifecycle.last_creature_attack_tick = world->tick;

    if (plan->projectile_launched && plan->projectile.subtype_code >= 0)
        return launch_missile(world, *event, group_index, creature, *group, *plan, result);

    Tk1V1MeleeTargetAdmitInput admit{};
    admit.things = world->dungeon_things;
    admit.group = group_index;
    admit.group_record = group;
    admit.active_group = view->group_index;
    admit.active_direction = view->directions;
    admit.active_cells = view->cells;
    admit.event = *event;
    admit.map = world->party.map;
    admit.party_x = world->party.x;
    admit.party_y = world->party.y;
    admit.creature = creature;
    // The world's own generator is lent out, so draws made during admission stay spent even if the
    // blow is not admitted.
    admit.rng = &world->random_state;
    Tk1V1MeleeTargetAdmission admission{};
    if (!tk1_v1_melee_target_admit_f0229_f0230_pc34(&admit, &admission) || !admission.admitted)
        return 1;

    const int32_t primary = context->primary_direction & 3;
    int32_t side = 0;
    // A centred creature has no left or right, so the side is drawn at random.
    if ((view->cells & 0xFF) == kCentredCells) {
        side = F0732_COMBAT_RngRandom_Compat(&world->random_state, 2);
    } else {
        const int32_t cell = (view->cells >> (2 * creature)) & 3;
        // Takes the creature's cell relative to the facing: relative cells 1 and 2 give side 1, 0
        // and 3 give side 0. It also works when the difference is negative: facing 3 with cell 0
        // gives -2, shifted to -1, whose low bit is 1.
        side = ((cell - primary + 1) >> 1) & 1;
    }
    int32_t champion = -1;
    // Creatures with this attribute bit may strike any living champion; the others go through the
    // position-based choice.
    if (context->creature.attributes & 0x10) {
        const int32_t u = F0732_COMBAT_RngRandom_Compat(&world->random_state, 4);
        // Masked with 3, the four tries cover each champion once from any start: a draw of 1 gives
        // 1, 2, 3, 0, and a draw of 0 ends with -1, which becomes 3. The target stays -1 only if
        // nobody is alive.
        const int32_t tries[4] = {u, u + 1, u ^ 2, u - 1};
        for (int32_t t : tries)
            if (champion_alive(*world, t & 3)) {
                champion = t & 3;
                break;
            }
    } else {
        // The side shifts the direction by one, so creatures on the two sides of a group begin
        // their search at different places.
        champion = F0286_CHAMPION_GetTargetChampionIndex_Compat(
            &world->party, event->x, event->y, (primary + side) & 3, &world->random_state);
    }
    if (champion < 0 || champion > 3) return 1;

    Tk1CreatureSnapshot attacker{};
    if (!F0888_ORCH_GetCreatureSnapshot_Compat(world, group_index, creature,
                                               orch_cmd_attack_doubled_map_difficulty_compat(world),
                                               &attacker))
        return 1;
    Tk1DefenderSnapshot defender{};
    if (!orch_build_defender_champion_snapshot_compat(world, champion, attacker.attack_type,
                                                      &defender))
        return 1;
    Tk1CombatResult blow{};
    if (!F0736_COMBAT_ResolveCreatureMelee_Compat(&attacker, &defender, &world->random_state, &blow))
        return 1;
    Tk1V1MeleeChampionSnapshot luck{};
    luck.champion = champion;
    luck.luck = defender.luck;
    // The defender was a snapshot, so its luck has to be carried back to the champion by hand
    // after the blow.
    orch_writeback_cmd_attack_luck_compat(world, champion, &luck);
    // A blow against a resting champion wakes the party. Both flags are cleared, since either one
    // alone would still count as resting.
    if (blow.resting_defender) {
        world->party_resting = 0;
        world->lifecycle.resting = 0;
    }
    Tk1Champion &target = world->party.champions[champion];
    const uint8_t *raw = tk1_thing_stored_record(world->dungeon_things, TK1_THING_GROUP, group_index);
    Tk1CreatureInfo info = context->creature;
    // Runs for a blow that did no damage as well, and before any damage is staged.
    F0890a_ORCH_ConsumeF0230F0304Parry_Compat(world, event, raw, &info, champion, target.cell,
                                              &attacker, result);
    if (blow.damage > 0) orch_stage_champion_combat_compat(world, champion, target.cell, &blow);

    Tk1RuntimeEventReceipt receipt{};
    receipt.type = TK1_RECEIPT_MONSTER_ATTACK;
    receipt.map = event->map;
    receipt.group = group_index;
    receipt.creature = creature;
    receipt.creature_type = group->creature_type;
    receipt.champion = champion;
    receipt.outcome = blow.outcome;
    receipt.attack_power = attacker.attack;
    receipt.damage = blow.damage;
    // A blow that lands is staged and taken at the end of the tick, where
    // the champion-damaged receipt tells the health it left (-1 here: not
    // known yet); a miss leaves the health as it was.
    receipt.health_before = target.health[0];
    receipt.health_after = blow.damage > 0 ? -1 : target.health[0];
    receipt.from_x = event->x;
    receipt.from_y = event->y;
    receipt.to_x = world->party.x;
    receipt.to_y = world->party.y;
    TK1_RuntimeEventReceiptPublish_Compat(world, &receipt);
    emit(result, TK1_EMIT_CREATURE_ATTACK, static_cast<uint32_t>(group_index),
         static_cast<uint32_t>(creature), static_cast<uint32_t>(blow.damage), 0);
    orch_emit_f0207_attack_sound_compat(group, event, result);
    return 1;
}

// The sound is looked up by creature type, not taken from the info's attack sound field; a
// negative index means that the type has none.
void orch_emit_f0207_attack_sound_compat(const Tk1ThingGroup *group, const Tk1TimelineEvent *event,
                                         Tk1TickResult *result) {
    if (!group || !event) return;
    const int sound = TK1_CreatureSound_AttackIndexForType(group->creature_type, 0);
    if (sound >= 0) emit_sound(result, sound, *event);
}

// Appends an aspect plan's sounds, at most four of them, in their order. Once the list is full,
// further ones are dropped silently.
void orch_record_f0179_sounds_compat(Tk1CreatureSoundList *list,
                                     const Tk1V1AspectUpdatePlan *aspect) {
    if (!list || !aspect) return;
    // Repairs a count out of range first, as it is used as the write index below.
    list->count = std::clamp<int32_t>(list->count, 0, TK1_CREATURE_SOUND_LIST_CAPACITY);
    for (int k = 0; k < aspect->sound_count && k < 4 && list->count < TK1_CREATURE_SOUND_LIST_CAPACITY;
         ++k)
        list->sounds[list->count++] = aspect->sounds[k];
}

// Plays the collected sounds at the event's square in the order they were recorded.
void orch_emit_f0179_sounds_compat(const Tk1World *world, const Tk1TimelineEvent *event,
                                   Tk1TickResult *result, const Tk1CreatureSoundList *list) {
    if (!world || !event || !list) return;
    const int32_t n = std::clamp<int32_t>(list->count, 0, TK1_CREATURE_SOUND_LIST_CAPACITY);
    for (int32_t i = 0; i < n; ++i) {
        // Only sound 29 is held back while the party rests; the others in the list are still
        // heard.
        if (list->sounds[i] == kRestingSilencedSound && party_resting(*world)) continue;
        emit_sound(result, list->sounds[i], *event);
    }
}
