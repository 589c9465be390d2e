/*
 * Carries out timed reactions of creature groups and state changes of dungeon squares. A reaction
 * is planned from a snapshot of group, party and surroundings, then applied and put back on the
 * world's timeline, so the scheduling function and the reaction handler feed each other through
 * event words. Deferred group moves and square events end in the same way, by changing the dungeon
 * at once or by queuing another event. A group exists in three forms that have to stay in step:
 * the decoded record, the stored raw record and, while active, an entry in the creature AI table
 * with a parallel group state array. The random state belongs to the world and is shared, so the
 * order of draws is part of the behaviour.
 */
#include "tk1/world/tk1_group_reactions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "tk1/world/tk1_attack_command.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "tk1/world/tk1_creature_moves.h"
#include "tk1/rules/tk1_doors.h"
#include "tk1/rules/tk1_group_sight.h"
#include "tk1/world/tk1_group_state.h"
#include "tk1/world/tk1_group_vision.h"
#include "tk1/world/tk1_projectile_events.h"
#include "shared/core/gk_bytes.h"
#include "tk1/world/tk1_game_view_ops.h"
#include "tk1/world/tk1_group_moves.h"
#include "tk1/rules/tk1_group_move_plans.h"
#include "tk1/rules/tk1_group_behaviour.h"
#include "tk1/rules/tk1_melee_aftermath.h"
#include "tk1/rules/tk1_movement.h"
#include "tk1/world/tk1_projectile_bookkeeping.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_square_events.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_thing_moves.h"
#include "tk1/world/tk1_world.h"

namespace {

// Upper bound for a walk along a square's chain of things, so that a chain looping back on itself
// still ends.
constexpr int kSquareWalk = 64;
constexpr uint32_t kNonMaterial = 0x40;
// The open flags share the square byte with the element type, which sits in the top three bits, so
// they are set and cleared by mask and never by writing the whole byte.
constexpr uint8_t kFakeWallOpen = 0x04;
constexpr uint8_t kPitOrTeleporterOpen = 0x08;

// Values of an event's w6 that choose the kind of square a state event addresses; w7 holds the
// effect.
enum : int32_t {
    kCorridorEvent = 5,
    kWallEvent = 6,
    kFakeWallEvent = 7,
    kTeleporterEvent = 8,
    kPitEvent = 9,
    kDoorEvent = 10,
};

enum : int32_t { kEffectSet = 0, kEffectClear = 1, kEffectToggle = 2 };

// Returns null for a negative index, an index past the group count or a dungeon whose things are
// not loaded, so callers need only one null check.
Tk1ThingGroup *decoded_group(Tk1World *world, int32_t group) {
    if (!tk1_world_things_loaded(world) || group < 0) return nullptr;
    Tk1DungeonThings *t = world->dungeon_things;
    return t->groups && group < t->group_count ? &t->groups[group] : nullptr;
}

// The group's entry among the world's active groups, -1 for none.
int32_t active_index(const Tk1World *world, int32_t group) {
    // The count is capped at the table size, so a count larger than the table cannot lead the
    // search past its end.
    const uint32_t n = std::min<uint32_t>(world->creature_ai_count, TK1_WORLD_CREATURE_AI_SLOTS);
    for (uint32_t i = 0; i < n; ++i)
        if (world->creature_ai[i].words[TK1_AI_WORD_GROUP_INDEX] == group)
            return static_cast<int32_t>(i);
    return -1;
}

// Gives a writable pointer to the square, or null when the checked read refuses the coordinates.
// That read has to come first, because the index below is not tested again.
uint8_t *square_byte(Tk1DungeonHeader *header, int32_t map, int32_t x, int32_t y) {
    if (!orch_read_square_byte_compat(header, map, x, y, nullptr)) return nullptr;
    // Squares are stored column by column: on a map of height 10, x 2 and y 3 give byte 23.
    return &header->map_squares[map].bytes[x * header->maps[map].height + y];
}

// Turns a toggle into a definite effect from the present state: an open square is cleared, a
// closed one set. The other effects pass through unchanged.
int32_t resolved_effect(int32_t effect, bool open) {
    if (effect == kEffectToggle) return open ? kEffectClear : kEffectSet;
    return effect;
}

// A pit or teleporter opened under the party: the party goes where it leads
// and takes its fall damage.
void move_party_through_opened_square(Tk1World *world) {
    // The resolver works on a copy, so the real party stays where it is when resolving fails.
    // Afterwards only position, direction and damage are carried over.
    Tk1Party copy = world->party;
    Tk1PostMoveEnvironment env{};
    if (!F0704_MOVEMENT_ResolvePostMoveEnvironment_Compat(world->dungeon_header,
                                                          world->dungeon_things, &copy, 0, &env))
        return;
    Tk1Party &p = world->party;
    p.map = env.map;
    p.x = env.x;
    p.y = env.y;
    p.direction = env.direction;
    // Active groups always belong to the party's map: a fall to another map
    // is left to the next transition pass, which hands the groups over,
    // instead of setting the current map here.
    if (env.map >= 0 && static_cast<uint32_t>(env.map) != world->current_map)
        world->pending_map = env.map;
    for (int c = 0; c < TK1_PARTY_SIZE; ++c) {
        Tk1Champion &ch = p.champions[c];
        if (!ch.present || ch.health[0] == 0 || env.fall_damage[c] <= 0) continue;
        // The subtraction is done in signed 32 bits and floored at 0. With health 10 and damage 15
        // the result is 0, where unsigned 16-bit arithmetic would wrap to 65531.
        const int32_t health = static_cast<int32_t>(ch.health[0]) - env.fall_damage[c];
        ch.health[0] = static_cast<uint16_t>(std::max(health, 0));
    }
}

// Compares the decoded group with its stored little-endian record: link in bytes 0 and 1,
// possessions in bytes 2 and 3, creature type in byte 4. Other fields may differ without failing
// the check.
bool raw_group_agrees(const Tk1DungeonThings *t, int32_t g) {
    const uint8_t *raw = tk1_thing_stored_record(t, TK1_THING_GROUP, g);
    if (!raw) return false;
    const Tk1ThingGroup &d = t->groups[g];
    return gk_le16(raw) == d.link && gk_le16(raw + 2) == d.possessions && raw[4] == d.creature_type;
}

// The reaction's square lists the group exactly once; the walk stops after
// 63 things, one short of the usual bound, as the original's did.
bool listed_once(const Tk1World *world, int32_t g, int32_t map, int32_t x, int32_t y) {
    const Tk1DungeonThings *t = world->dungeon_things;
    int found = 0;
    // The walk counts every match instead of stopping at the first, so a group missing from the
    // square and a group listed twice both fail. Values above 0xFFFD end the chain.
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(world->dungeon_header, t, map, x, y);
    for (int n = 0; n < kSquareWalk - 1 && thing <= 0xFFFD; ++n) {
        if (tk1_thing_type(thing) == TK1_THING_GROUP && tk1_thing_index(thing) == g) ++found;
        thing = F0512_DUNGEON_GetThingNext_Compat(t, thing);
    }
    return found == 1;
}

// Queues a copy of the event that differs only in its firing time, counted from the world's tick
// and not from the tick the event was due.
int reschedule(Tk1World *world, const Tk1TimelineEvent &event, uint32_t ticks) {
    Tk1TimelineEvent again = event;
    again.fire_tick = world->tick + ticks;
    return F0721_TIMELINE_Schedule_Compat(&world->timeline, &again);
}

// Steps by direction: 0 lowers y, 1 raises x, 2 raises y and 3 lowers x.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};

}  // namespace

// Finds the first group on the square that is not marked non-material. Both outputs are optional
// and are reset before any check, so a caller sees -1 and 0 whenever the result is 0.
int orch_find_material_group_on_square_compat(const Tk1DungeonHeader *header,
                                              const Tk1DungeonThings *things, int32_t map,
                                              int32_t x, int32_t y, int32_t *out_group,
                                              int32_t *out_class) {
    if (out_group) *out_group = -1;
    if (out_class) *out_class = 0;
    if (!header || !things || !things->loaded || !things->groups ||
        !orch_read_square_byte_compat(header, map, x, y, nullptr))
        return 0;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(header, things, map, x, y);
    for (int n = 0; n < kSquareWalk && thing <= 0xFFFD; ++n) {
        const int32_t index = tk1_thing_index(thing);
        // An index beyond the decoded groups is passed over, and the walk goes on with the next
        // thing.
        if (tk1_thing_type(thing) == TK1_THING_GROUP && index < things->group_count) {
            Tk1CreatureInfo info{};
            const int type = things->groups[index].creature_type;
            const bool standard = F0890d_ORCH_GetCreatureInfoPc34Compat(type, &info) == 1;
            // A creature type without standard info counts as material and reports class 0; only a
            // known type can be skipped for its attributes.
            if (!standard || !(info.attributes & kNonMaterial)) {
                if (out_group) *out_group = index;
                // The class is bits 7 and 8 of the attributes, so 0x180 gives 3 and 0x80 gives 1.
                if (out_class) *out_class = standard ? (int32_t)((info.attributes >> 7) & 3) : 0;
                return 1;
            }
        }
        thing = F0512_DUNGEON_GetThingNext_Compat(things, thing);
    }
    return 0;
}

// Removes one creature's slot from the group's active entry by moving the later slots down. A
// group without an active entry needs nothing and is left alone. With dead 1, count 3 and packed
// directions 0xE4, creature 2's direction moves to slot 1 and creature 3's to slot 2, giving 0xF8;
// the last slot keeps its old value.
void orch_close_up_active_group_entry_compat(Tk1World *world, int32_t group_index,
                                             Tk1ThingGroup *group_record, int32_t dead,
                                             int32_t count) {
    if (!world || !group_record) return;
    Tk1ThingGroup &group = *group_record;
    const int32_t i = active_index(world, group_index);
    if (i < 0) return;
    Tk1CreatureAiState &ai = world->creature_ai[i];
    uint32_t directions = static_cast<uint32_t>(ai.words[TK1_AI_WORD_DIRECTIONS]) & 0xFF;
    // Each step reads slot k + 1, so the limit of 3 keeps the read inside the four creature slots.
    for (int32_t k = dead; k < std::min(count, 3); ++k) {
        ai.bytes[k] = ai.bytes[k + 1];
        const uint32_t next = (directions >> (2 * (k + 1))) & 3u;
        directions = (directions & ~(3u << (2 * k))) | (next << (2 * k));
    }
    // Cells are copied from the group record as it stands and are not shifted here, so the record
    // has to hold the new cells before this call.
    ai.words[TK1_AI_WORD_CELLS] = group.cells;
    ai.words[TK1_AI_WORD_DIRECTIONS] = static_cast<int32_t>(directions);
    // The group state array uses the same index as the active entry but counts its own active
    // groups, hence the separate bound.
    if (static_cast<uint32_t>(i) < world->group_state.active_count)
        world->group_state.directions[i] = static_cast<uint8_t>(directions);
    // The record has room for one direction only, and takes that of creature 0 from the two lowest
    // bits.
    group.direction = static_cast<uint8_t>(directions & 3);
}

// Strikes every creature of the group with its own random damage and runs the kill handling for
// those that die. Returns 1 when the blow was carried out, also for an attack of 0 or less, which
// does nothing; destroyed tells whether the whole group died.
int orch_apply_door_group_damage_f0191_compat(Tk1World *world, int32_t group_index, int32_t map,
                                              int32_t x, int32_t y, int32_t attack,
                                              int32_t *destroyed) {
    if (destroyed) *destroyed = 0;
    Tk1ThingGroup *group = decoded_group(world, group_index);
    if (!group) return 0;
    if (attack <= 0) return 1;
    Tk1CreatureInfo info{};
    if (!F0890d_ORCH_GetCreatureInfoForWorld_Compat(world, group->creature_type, &info)) return 0;
    // The count field holds the index of the highest creature, one less than the number of
    // creatures, so 3 already means a full group of four.
    if (group->count_field > 3) return 0;

    int32_t wiped = 0;
    const uint32_t eighth = static_cast<uint32_t>(attack) / 8u;
    // Runs from the highest creature down. A death moves the slots above it down by one, so the
    // creatures still to be struck keep their indices; counting upwards would skip one after each
    // death.
    for (int32_t creature = group->count_field; creature >= 0; --creature) {
        // The damage varies around the attack by about an eighth. For attack 40 the eighth is 5,
        // so the base is 34 and the random draw is bounded by 12. For attack 1 the base is 0,
        // which is why the result is raised to at least 1 below.
        int32_t damage = attack - static_cast<int32_t>(eighth) - 1 +
                         F0732_COMBAT_RngRandom_Compat(&world->random_state,
                                                       static_cast<int>(2 * eighth + 2));
        damage = std::max(damage, 1);
        const Tk1V1MeleeBlow blow = {0, damage};
        Tk1V1GroupDamagePlan dealt{};
        if (!tk1_v1_melee_apply_group_damage_plan_f0190_pc34(&blow, group, creature, &dealt) ||
            (dealt.ok == 0 && dealt.applied == 0))
            return 0;
        const int32_t outcome = dealt.kill_outcome;
        // Only the death of a single creature closes up the active entry, since when the whole
        // group dies no slots remain to be moved.
        if (outcome == TK1_KILL_CREATURE)
            orch_close_up_active_group_entry_compat(world, group_index, group, creature,
                                                   dealt.highest_creature);
        // A creature that survives has taken its damage in the record already; what follows is for
        // deaths only.
        if (outcome != TK1_KILL_CREATURE && outcome != TK1_KILL_GROUP) continue;

        Tk1V1MutationRecord record{};
        record.kill_outcome = outcome;
        record.group = group_index;
        record.highest_creature = dealt.highest_creature;
        record.creature_type = group->creature_type;
        record.attributes = static_cast<int32_t>(info.attributes);
        record.properties = static_cast<int32_t>(info.properties);
        record.behaviour = group->behaviour;
        record.creature = creature;
        record.cell = dealt.cell;
        record.party_map = map;
        record.target_x = x;
        record.target_y = y;
        record.current_map = static_cast<int32_t>(world->current_map);
        record.party_x = world->party.x;
        record.party_y = world->party.y;
        Tk1V1MutationDispatchPlan dispatch{};
        if (!tk1_v1_melee_mutation_dispatch_plan_f0190_pc34(&record, &dispatch)) return 0;
        orch_cmd_attack_apply_f0190_mutation_dispatch_compat(world, group_index, &dispatch);

        const Tk1V1DeathSmokeInput smoke_in = {
            1,
            tk1_v1_melee_death_smoke_attack_f0190_pc34(static_cast<int32_t>(info.attributes)),
            dealt.cell,
            map,
            x,
            y,
            static_cast<int32_t>(world->tick)};
        Tk1V1DeathSmokePlan smoke{};
        if (tk1_v1_melee_death_smoke_plan_f0190_pc34(&smoke_in, &smoke) && smoke.wanted)
            // A centred creature's smoke takes cell 0, as the impact
            // explosions do.
            orch_create_explosion_with_fallback_compat(
                world, &smoke.smoke, smoke.smoke.cell >= 0 && smoke.smoke.cell <= 3 ? smoke.smoke.cell : 0);
        if (outcome == TK1_KILL_GROUP) {
            wiped = 1;
            break;
        }
    }
    // The blows changed the decoded group, so the stored record is written once after the loop.
    // The reaction handler refuses a group whose two forms disagree.
    tk1_world_write_raw_group(world->dungeon_things, group_index);
    if (destroyed) *destroyed = wiped;
    return 1;
}

// Lets the behaviour rules decide how a group answers an action on its square and queues the
// resulting reaction. The group need not be active: without an active entry, state and directions
// come from the decoded record. Returns 0 for missing input, and also when the rules plan no
// reaction.
int orch_schedule_group_reaction_compat(Tk1World *world, int32_t group,
                                        const Tk1ThingGroup *decoded, const Tk1DamageAction *action,
                                        int32_t code) {
    if (!world || !decoded || !action || group < 0) return 0;
    const int32_t i = active_index(world, group);
    const Tk1CreatureAiState *ai = i >= 0 ? &world->creature_ai[i] : nullptr;
    const Tk1CreatureProfile *profile =
        F0890e_ORCH_GetCreatureProfileForWorld_Compat(world, decoded->creature_type);

    Tk1V1GroupBehaviorContext context{};
    context.group_x = action->x;
    context.group_y = action->y;
    context.group_map = action->map;
    context.party_map = world->party.map;
    context.party_x = world->party.x;
    context.party_y = world->party.y;
    context.champion_count = world->party.champion_count;
    context.creature_type = decoded->creature_type;
    if (ai) {
        const int32_t behaviour = ai->words[TK1_AI_WORD_BEHAVIOUR];
        // The active entry keeps the states 5, 6 and 7 as the words 2, 3 and 4, so word 3 is read
        // as state 6. Any other word counts as state 0. The decoded record holds the state itself
        // and needs no such step.
        context.behaviour_state = behaviour >= 2 && behaviour <= 4 ? behaviour + 3 : 0;
    } else {
        context.behaviour_state = decoded->behaviour;
    }
    context.highest_creature = decoded->count_field;
    // Never below 1, also for a creature type without a profile.
    context.movement_ticks = profile ? std::max(profile->move_delay, 1) : 1;
    const int32_t last_move = ai ? ai->words[10] : 0;
    context.ticks_since_last_move =
        ai ? std::max(static_cast<int32_t>(world->tick) - last_move, 0) : 0;
    // No event carries this reaction yet: its tick word is the tick too.
    context.current_tick = world->tick;
    context.reaction_ticks = static_cast<int32_t>(world->tick);
    context.reaction_event_type = code;

    Tk1V1ActiveGroupView view{};
    view.group_index = group;
    view.cells = decoded->cells;
    const int32_t directions = ai ? ai->words[TK1_AI_WORD_DIRECTIONS] : 0;
    // A word above 3 must be a packed set of four two-bit directions. From 0 to 3 it cannot be
    // told from a single direction, so the record's direction is given to all four creatures
    // instead: direction 2 becomes 0xAA.
    if (ai && directions > 3) {
        view.directions = directions;
    } else {
        const int32_t d = decoded->direction & 3;
        view.directions = d | d << 2 | d << 4 | d << 6;
    }
    view.last_move_tick = last_move;
    view.target_x = action->x;
    view.target_y = action->y;
    Tk1V1ActiveGroupView history{};
    // Recorded history, where there is one, replaces the target and last move set above; otherwise
    // the action's own square stays the target.
    if (F0209_TK1_GROUP_ReadHistory_Compat(world, group, &history)) {
        view.target_x = history.prior_x;
        view.target_y = history.prior_y;
        view.last_move_tick = history.last_move_tick;
        // The interval is kept modulo 256, so only the low byte of the last move tick matters:
        // tick 514 and last move 254 differ by 260, which becomes 4.
        context.ticks_since_last_move =
            static_cast<int32_t>((world->tick - static_cast<uint32_t>(history.last_move_tick)) & 255u);
    }

    Tk1V1GroupReactionPlan plan{};
    if (!F0810_TK1_GROUP_DispatchBehavior_Compat(&context, &view, &world->random_state, &plan))
        return 0;
    const int32_t words[2] = {group, decoded->creature_type};
    Tk1V1GroupReactionSchedule schedule{};
    if (!F0810c_TK1_GROUP_PlanReactionSchedule_Compat(&plan, world->tick, action->map, action->x,
                                                      action->y, words, &schedule) ||
        !schedule.scheduled)
        return 0;
    // The reaction handler reads w6 as the group index, w7 as the creature type to check and w8 as
    // the reaction code, so the words have to go in this order.
    Tk1TimelineEvent e{};
    e.kind = TK1_REACTION_EVENT_KIND;
    e.fire_tick = schedule.tick;
    e.map = schedule.map;
    e.x = schedule.x;
    e.y = schedule.y;
    e.w6 = schedule.words[0];
    e.w7 = schedule.words[1];
    e.w8 = schedule.type;
    return F0721_TIMELINE_Schedule_Compat(&world->timeline, &e);
}

// Six long codes are turned into short kinds. Any other value is returned as it came, so a code
// that is short already passes through unchanged.
int32_t orch_normalize_status_timeout_aux0_pc34_compat(int32_t code) {
    switch (code) {
    case 0x740100: return 73;
    case 0x740200: return 71;
    case 0x740400: return 74;
    case 0x740800: return 78;
    case 0x741000: return 79;
    case 0x742000: return 77;
    default: return code;
    }
}

// The word holding the defense depends on both the kind and the long code in w6. Kind 74 reads w10
// only when w6 is 0x740400; with any other w6 it falls through to w7. A null event gives 0.
int32_t orch_status_timeout_defense_pc34_compat(const Tk1TimelineEvent *event, int32_t kind) {
    if (!event) return 0;
    if (kind == 74 && event->w6 == 0x740400) return event->w10;
    if (kind == 78 && event->w6 == 0x740800) return event->w9;
    if (kind == 77 && event->w6 == 0x742000) return event->w8;
    return event->w7;
}

// Brings a waiting group onto its square. Teleporters and then pits are followed to the final
// square, the result is tested, and the route plan chooses between trying again later, removing
// the group and linking it to a square. Returns 0 when the event cannot be carried out.
int orch_handle_deferred_group_move_event_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                                 Tk1TickResult *result) {
    if (!tk1_world_things_loaded(world) || !event) return 0;
    Tk1DungeonThings *t = world->dungeon_things;
    const int32_t g = event->w6;
    if (g < 0 || !t->groups || g >= t->group_count) return 0;
    Tk1ThingGroup &group = t->groups[g];

    // These are moved along by the teleporter and pit steps. The event itself keeps the starting
    // square, which the boss's retry and the handling of a killed group still need.
    int32_t map = event->map, x = event->x, y = event->y;
    Tk1TeleporterBuzzList buzzes{};
    if (!orch_resolve_group_f0267_teleporter_destination_compat(world, g, &map, &x, &y, &buzzes))
        return 0;
    int32_t killed = 0, count = 0, last_cell = 255;
    uint8_t cells[4] = {};
    if (!orch_resolve_group_f0267_pit_destination_compat(world, &group, &map, &x, &y, &killed,
                                                         cells, &count, &last_cell))
        return 0;
    // Tested on the map the group ends up on, so it has to come after the teleporter and pit
    // steps.
    const int allowed = orch_is_group_creature_allowed_on_map_compat(world, &group, map);
    int blocked = 0, alternative_free = 0;
    int32_t ax = x, ay = y;
    if (!killed && allowed) {
        orch_drop_moving_fixed_possessions_compat(world, group.creature_type, cells, count, map, x,
                                                  y);
        if (orch_square_has_group_or_party_compat(world, map, x, y)) {
            blocked = 1;
            // The final boss may take a free square beside the event's square.
            const int32_t r1 = F0732_COMBAT_RngRandom_Compat(&world->random_state, 4);
            // Both numbers are drawn for any creature type once the square is occupied, not just
            // for the boss. Drawing them only when needed would shift every later random result.
            const int32_t r2 = F0732_COMBAT_RngRandom_Compat(&world->random_state, 4);
            const int32_t type = group.creature_type;
            Tk1V1FinalBossRetry first{}, candidate{}, checked{};
            // The plan is asked three times: with the first number alone to see whether a retry is
            // attempted, with both to get the candidate square, and last with what was found out
            // about that square. The two -1 arguments stand in for these facts until they are
            // known.
            if (TK1_V1_PlanLordVorragAdjacentRetryF0252Pc34Compat(type, r1, 0, event->x, event->y,
                                                                  -1, -1, &first) &&
                first.attempted &&
                TK1_V1_PlanLordVorragAdjacentRetryF0252Pc34Compat(type, r1, r2, event->x, event->y,
                                                                  -1, -1, &candidate) &&
                candidate.attempted) {
                uint8_t byte = 0;
                const bool on_map = orch_read_square_byte_compat(world->dungeon_header, event->map,
                                                                 candidate.x, candidate.y, &byte);
                // The top three bits of the square byte are the element type: 0x48 gives 2.
                const int element = byte >> 5;
                const int eligible =
                    on_map && (element == TK1_ELEMENT_CORRIDOR || element == TK1_ELEMENT_TELEPORTER ||
                               element == TK1_ELEMENT_PIT || element == TK1_ELEMENT_DOOR);
                const int occupied =
                    on_map && orch_square_has_group_or_party_compat(world, event->map, candidate.x,
                                                                    candidate.y);
                if (TK1_V1_PlanLordVorragAdjacentRetryF0252Pc34Compat(
                        type, r1, r2, event->x, event->y, eligible, occupied, &checked) &&
                    checked.admitted) {
                    // Only an admitted square replaces the final one, and it lies on the event's
                    // map, not on the map a teleporter or pit may have led to.
                    alternative_free = 1;
                    ax = checked.x;
                    ay = checked.y;
                }
            }
        }
    }
    const int audible = event->kind == 18;
    Tk1V1DeferredGroupMoveRoute route{};
    if (!TK1_V1_PlanDeferredGroupMoveRouteF0267Pc34Compat(killed, allowed, blocked, audible,
                                                          alternative_free,
                                                          static_cast<int32_t>(event->fire_tick), x,
                                                          y, ax, ay, &route) ||
        !route.ok)
        return 0;
    // The map is a parameter because the alternative square and the resolved square can lie on
    // different maps.
    auto sound = [&](int32_t on_map) {
        if (route.audible)
            emit(result, TK1_EMIT_SOUND, 14, static_cast<uint32_t>(route.x),
                 static_cast<uint32_t>(route.y), static_cast<uint32_t>(on_map));
    };
    switch (route.route) {
    case TK1_GROUP_ROUTE_RETRY: {
        // The retry keeps the other event words but starts from the resolved square, so the way
        // through teleporters and pits already covered is not repeated from the beginning. No
        // sound or buzz is emitted on this route.
        Tk1TimelineEvent again = *event;
        again.fire_tick = static_cast<uint32_t>(route.retry_time);
        again.map = map;
        again.x = route.x;
        again.y = route.y;
        return F0721_TIMELINE_Schedule_Compat(&world->timeline, &again);
    }
    case TK1_GROUP_ROUTE_REMOVE:
        sound(map);
        orch_emit_teleporter_buzzes_compat(result, &buzzes);
        // Receives the event's square as well as the final one, as the two differ when a
        // teleporter or pit moved the group. It runs before the removal plan is applied to the
        // group.
        if (killed)
            orch_apply_moving_killed_all_afterplay_f0190_compat(world, g, &group, killed, event->map,
                                                                event->x, event->y, last_cell, map,
                                                                x, y);
        orch_apply_group_move_removal_plan_f0267_compat(world, &group, cells, count, killed,
                                                        allowed, map, x, y);
        return 1;
    default: {
        const bool beside = route.route == TK1_GROUP_ROUTE_ALTERNATIVE;
        const int32_t on_map = beside ? event->map : map;
        sound(on_map);
        // The buzzes belong to the way to the resolved square, which a group taking the square
        // beside does not enter.
        if (!beside) orch_emit_teleporter_buzzes_compat(result, &buzzes);
        return orch_link_existing_group_to_square_compat(world, g, on_map, route.x, route.y);
    }
    }
}

// Applies a set, clear or toggle to the square an event names. Corridor and wall events are handed
// on; the others change the square byte here or, for doors, queue an animation. Returns 0 when the
// event does not fit the square.
int orch_dispatch_square_state_event_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                            Tk1TickResult *result) {
    if (!world || !event || !world->dungeon_header) return 0;
    Tk1DungeonHeader *h = world->dungeon_header;
    uint8_t *byte = square_byte(h, event->map, event->x, event->y);
    if (!byte) return 0;
    const int32_t effect = event->w7;
    // Tested before the kind of event is looked at, so corridor and wall events with an effect
    // outside 0 to 2 are refused too.
    if (effect < kEffectSet || effect > kEffectToggle) return 0;
    const int element = *byte >> 5;
    const Tk1Party &party = world->party;
    const bool party_here =
        party.map == event->map && party.x == event->x && party.y == event->y;

    switch (event->w6) {
    case kCorridorEvent: return orch_dispatch_corridor_event_f0245_compat(world, event, result);
    case kWallEvent: return orch_dispatch_wall_event_f0248_compat(world, event, result);
    case kFakeWallEvent: {
        if (element != TK1_ELEMENT_FAKEWALL) return 0;
        // Opening is never held up; only closing has to wait for the square to be empty.
        if (resolved_effect(effect, *byte & kFakeWallOpen) == kEffectSet) {
            *byte |= kFakeWallOpen;
            return 1;
        }
        int32_t group = -1, cls = 0;
        if (party_here || orch_find_material_group_on_square_compat(
                              h, world->dungeon_things, event->map, event->x, event->y, &group,
                              &cls)) {
            // The party or a material group keeps the wall open, and the closing is tried again on
            // the next tick; a non-material group does not stop it. The copy keeps the original
            // effect, so a toggle is resolved afresh against the wall's state at that time.
            Tk1TimelineEvent again = *event;
            again.fire_tick = world->tick + 1;
            return F0721_TIMELINE_Schedule_Compat(&world->timeline, &again);
        }
        *byte = static_cast<uint8_t>(*byte & ~kFakeWallOpen);
        return 1;
    }
    case kTeleporterEvent:
    case kPitEvent: {
        Tk1ThingTeleporter teleporter{};
        // A pit needs only the right element, while a teleporter square must also hold a
        // teleporter thing.
        if (event->w6 == kPitEvent ? element != TK1_ELEMENT_PIT
                                   : element != TK1_ELEMENT_TELEPORTER ||
                                         !orch_find_teleporter_on_square_compat(
                                             world, event->map, event->x, event->y, &teleporter))
            return 0;
        // Closing moves nobody, so the flag is all that changes.
        if (resolved_effect(effect, *byte & kPitOrTeleporterOpen) == kEffectClear) {
            *byte = static_cast<uint8_t>(*byte & ~kPitOrTeleporterOpen);
            return 1;
        }
        *byte |= kPitOrTeleporterOpen;
        // The flag is set before anything moves, and the party goes first, then the group; the
        // other things follow only if the group step reports success. A set effect on a square
        // that is already open runs these moves again.
        if (party_here) move_party_through_opened_square(world);
        if (orch_f0249_move_group_first_square_thing_compat(world, event->map, event->x, event->y,
                                                            result))
            orch_f0249_move_non_group_square_things_compat(world, event->map, event->x, event->y);
        return 1;
    }
    // The door's state is not changed here. The effect is turned into a direction of movement, and
    // the first animation step is queued from the event's own firing tick.
    case kDoorEvent: {
        if (!orch_f0245_f0248_door_source_bound_compat(world, event->map, event->x, event->y))
            return 0;
        int32_t direction = 0, state = 0;
        if (!F0714_DOOR_ResolveAnimationEffect_Compat(h, event->map, event->x, event->y, effect,
                                                      &direction, &state))
            return 0;
        Tk1TimelineEvent step{};
        if (!F0713_DOOR_BuildAnimationEvent_Compat(event->map, event->x, event->y, direction,
                                                   event->fire_tick, &step))
            return 0;
        return F0721_TIMELINE_Schedule_Compat(&world->timeline, &step);
    }
    default: return 0;
    }
}

// Runs one reaction of an active group: checks that the event still fits the group, gathers what
// the group can perceive, lets the behaviour rules plan, then applies the plan. The steps build on
// each other through view, a working copy of the active entry that is written back near the end.
// Returns 0 when the event is not taken and 1 when it was dealt with, including when it was only
// postponed.
int orch_handle_creature_reaction_event_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                               Tk1TickResult *result) {
    if (!tk1_world_things_loaded(world) || !event) return 0;
    const int32_t code = event->w8;
    if (event->kind != TK1_REACTION_EVENT_KIND || code < TK1_REACTION_CODE_FIRST ||
        code > TK1_REACTION_CODE_LAST)
        return 0;
    // Codes 32, 33, 37 and 38 pass on another map than the current one, but the position check
    // below still holds for them.
    if (static_cast<uint32_t>(event->map) != world->current_map && code != 32 && code != 33 &&
        code != 37 && code != 38)
        return 0;
    Tk1DungeonThings *t = world->dungeon_things;
    const int32_t g = event->w6;
    if (g < 0 || !t->groups || g >= t->group_count) return 0;
    Tk1ThingGroup &group = t->groups[g];
    if (group.link == TK1_THING_NONE) return 0;
    int32_t i = active_index(world, g);
    if (i < 0) return 0;
    Tk1CreatureAiState *ai = &world->creature_ai[i];
    // A group that has moved since the event was queued no longer matches, so its outdated
    // reaction is dropped here.
    if (ai->words[TK1_AI_WORD_MAP] != event->map || ai->words[TK1_AI_WORD_X] != event->x ||
        ai->words[TK1_AI_WORD_Y] != event->y)
        return 0;
    if (static_cast<uint32_t>(i) >= world->group_state.active_count) return 0;
    // A group index can come to stand for another kind of creature before the event fires;
    // comparing the creature type with w7 catches that.
    if (!raw_group_agrees(t, g) || group.creature_type != event->w7) return 0;
    if (!listed_once(world, g, event->map, event->x, event->y)) return 0;
    // Codes 33 to 36 address a single creature by code - 33 and are taken only with bit 0x100 in
    // w10 and a count in w9 that is not negative.
    if (code >= 33 && code <= 36 && (!(event->w10 & 0x100) || event->w9 < 0)) return 0;
    Tk1CreatureInfo info{};
    if (!F0890d_ORCH_GetCreatureInfoForWorld_Compat(world, group.creature_type, &info)) return 0;

    const uint32_t tick = world->tick;
    const int32_t map = event->map, x = event->x, y = event->y;
    Tk1V1GroupBehaviorContext c{};
    c.group_x = x;
    c.group_y = y;
    c.party_x = world->party.x;
    c.party_y = world->party.y;
    c.party_map = world->party.map;
    c.group_map = map;
    c.champion_count = world->party.champion_count;
    c.creature_type = group.creature_type;
    const int32_t behaviour = ai->words[TK1_AI_WORD_BEHAVIOUR];
    c.behaviour_state = behaviour >= 2 && behaviour <= 4 ? behaviour + 3 : 0;
    c.highest_creature = group.count_field;
    c.creature = info;
    c.creature_size = static_cast<int32_t>(info.attributes & 3);
    c.archenemy = (info.attributes >> 13) & 1;
    c.movement_ticks = std::max<int32_t>(static_cast<int32_t>(info.movement_ticks), 1);
    c.current_tick = tick;
    c.reaction_event_type = code;
    c.reaction_ticks = event->w9;
    // An archenemy still reacts while life is frozen, with the remaining ticks passed to the
    // rules, but no longer once the game is won. Other groups have the same event put off by 4
    // ticks with nothing changed.
    if (c.archenemy) {
        if (world->game_won) return 0;
        c.party_freeze_ticks = world->freeze_life_ticks;
    } else if (world->freeze_life_ticks > 0) {
        reschedule(world, *event, 4);
        return 1;
    }
    c.distance = F0226_TK1_GROUP_GetDistanceBetweenSquares_Compat(x, y, c.party_x, c.party_y);
    F0228_TK1_GROUP_GetDirectionsWhereDestinationIsVisibleFromSource_Compat(
        x, y, c.party_x, c.party_y, &world->random_state, &c.primary_direction,
        &c.secondary_direction);

    // Words 7 and 8 give the target unless recorded history replaces it. Later steps change the
    // view, and the target and aspects reach the active entry only by the write-back further down.
    Tk1V1ActiveGroupView view{};
    view.group_index = g;
    view.directions = world->group_state.directions[i];
    view.cells = group.cells;
    view.target_x = ai->words[7];
    view.target_y = ai->words[8];
    const bool history = F0209_TK1_GROUP_ReadHistory_Compat(world, g, &view) == 1;
    for (int k = 0; k < 4; ++k) view.aspects[k] = ai->bytes[k];

    // The context holds a pointer to this local object, so it must not be kept beyond this call.
    Tk1V1SightSquareUser sight = {world, map};
    c.sight_test = orch_f0200_view_square_blocked_callback_compat;
    c.sight_user_data = &sight;
    c.smell_test = orch_f0198_square_blocks_smell_callback_compat;
    c.smell_user_data = world;
    c.visible_distance = F0890f_ORCH_GetActiveGroupVisibleDistance_Compat(world, &c, nullptr);
    // Smell is tried only when the party cannot be seen; a group that sees the party keeps its
    // smell fields at their initial values.
    if (c.visible_distance == 0) {
        Tk1V1SmellPlan smell{};
        if (F0890e_ORCH_BuildGroupSmellDirectionPlan_Compat(world, &c, &smell) && smell.ordinal > 0) {
            c.smelled_ordinal = smell.ordinal;
            c.smell_secondary_direction = smell.secondary;
        }
    }
    // The square two steps away is looked at only when the facts for the nearer one in that
    // direction could be built; otherwise its entry keeps the initial values.
    for (int d = 0; d < 4; ++d)
        if (orch_build_group_movement_facts_compat(world, map, x + kDx[d], y + kDy[d],
                                                   &c.near_squares[d]))
            orch_build_group_movement_facts_compat(world, map, x + 2 * kDx[d], y + 2 * kDy[d],
                                                   &c.far_squares[d]);
    c.ticks_since_last_move = std::max<int32_t>(static_cast<int32_t>(tick) - ai->words[10], 0);
    if (history)
        c.ticks_since_last_move =
            static_cast<int32_t>((tick - static_cast<uint32_t>(view.last_move_tick)) & 255u);

    if (code >= 38) {
        // Codes from 38 on address one creature: code 40 is creature 2, whose direction is in bits
        // 4 and 5 of the packed directions.
        const int32_t cr = code - 38;
        const bool attacking = (view.aspects[cr] & 0x80) != 0;
        const int32_t facing = (view.directions >> (2 * cr)) & 3;
        // A creature that sees the party but faces another way spends this reaction turning. The
        // same event returns 2 ticks later, and by then the facing test no longer holds unless the
        // party has moved or the creature has turned again.
        if (cr <= group.count_field && !attacking && c.visible_distance > 0 &&
            !(info.attributes & 4) && facing != c.primary_direction) {
            orch_apply_f0205_active_creature_direction_compat(world, ai, &group, &view,
                                                              c.primary_direction, cr,
                                                              c.creature_size);
            if (static_cast<uint32_t>(i) < world->group_state.active_count)
                world->group_state.directions[i] = static_cast<uint8_t>(view.directions);
            // The party is in view on this path, so its present square becomes the target.
            ai->words[7] = c.party_x;
            ai->words[8] = c.party_y;
            reschedule(world, *event, 2);
            return 1;
        }
        // Otherwise a creature that is not attacking, with the party in its row or column and
        // within range, may get a turn retry. The range is bits 12 to 15, so 0x3000 reaches 3
        // squares. If the retry does not take over, the normal planning goes on.
        if (cr <= group.count_field && c.distance > 0 &&
            c.distance <= static_cast<int32_t>((info.ranges >> 12) & 15) &&
            (x == c.party_x || y == c.party_y) && !attacking &&
            orch_apply_f0205_creature_turn_retry_compat(world, event, ai, &group, &view, i, cr,
                                                        c.primary_direction, c.creature_size))
            return 1;
    }

    // Saved just before planning, so that a failed start of an attack can undo the draws made from
    // here on. The draws for direction, sight and smell above stay spent.
    const uint32_t saved = world->random_state;
    Tk1V1GroupReactionPlan plan{};
    if (!F0810_TK1_GROUP_DispatchBehavior_Compat(&c, &view, &world->random_state, &plan)) return 0;

    const int32_t old_state = c.behaviour_state;
    uint32_t next_time = 0;
    Tk1CreatureSoundList sounds{};
    // Entering the attack state is left to the function below, which ends this reaction when it
    // succeeds. If it fails, the random state is put back and the event comes again on the next
    // tick, so the planning starts from there anew.
    if (code >= 31 && code <= 37 && plan.new_state == TK1_GROUP_STATE_ATTACK &&
        old_state != TK1_GROUP_STATE_ATTACK) {
        if (orch_f0209_begin_attack_compat(world, event, &group, ai, i, &c, &view, result)) return 1;
        world->random_state = saved;
        reschedule(world, *event, 1);
        return 1;
    }
    if (code >= 32 && code <= 36) {
        // An index of -1 names no single creature. Only codes from 33 on that stay in attack pick
        // one: code 35 gives creature 2.
        int32_t index = -1, attacking = 0;
        bool update = true;
        if (plan.new_state == TK1_GROUP_STATE_ATTACK ||
            (plan.new_state == TK1_GROUP_STATE_APPROACH && old_state != TK1_GROUP_STATE_APPROACH)) {
            if (code >= 33 && plan.new_state == TK1_GROUP_STATE_ATTACK) {
                index = code - 33;
                attacking = (view.aspects[index] & 0x80) != 0;
            }
        } else if (std::abs(c.party_x - x) > 3 || std::abs(c.party_y - y) > 3) {
            update = false;
            next_time = tick + ((info.animation_ticks >> 4) & 15);
        }
        Tk1V1AspectUpdatePlan aspect{};
        if (update && F0179_TK1_GROUP_GetCreatureAspectUpdateTime_Compat(
                          &view, &group, &info, index, attacking, tick, &world->random_state,
                          &aspect)) {
            orch_record_f0179_sounds_compat(&sounds, &aspect);
            next_time = aspect.next_update_tick;
        }
    }
    if (old_state == TK1_GROUP_STATE_ATTACK && plan.new_state != TK1_GROUP_STATE_ATTACK)
        F0182_TK1_GROUP_StopAttacking_Compat(world, &view, map, x, y);

    // A moving group faces the way it goes. Without a move, only code 37 or a turn planned for
    // code 30 sets a facing; -1 leaves the directions as they are.
    int32_t direction = -1;
    if (plan.outcome == TK1_GROUP_OUTCOME_MOVE || plan.outcome == TK1_GROUP_OUTCOME_FLEE_MOVE)
        direction = plan.move_direction;
    else if ((code == 37 || (plan.outcome == TK1_GROUP_OUTCOME_TURN && code == 30)) &&
             (plan.facing || plan.outcome == TK1_GROUP_OUTCOME_ATTACK ||
              plan.outcome == TK1_GROUP_OUTCOME_TURN))
        direction = plan.face_direction;
    if (direction >= 0)
        orch_apply_f0206_active_group_directions_compat(world, ai, &group, &view, i, direction & 3,
                                                        c.creature_size);

    int32_t moved = 0;
    Tk1CreatureSoundList move_sounds{};
    orch_apply_f0209_reaction_move_f0267_compat(world, event, g, &plan, &moved, &move_sounds);
    if (moved) {
        // The move can rearrange the active groups, so the index and pointer found earlier may be
        // stale and are looked up again. If the group is no longer active, nothing remains to be
        // updated and the event is finished.
        i = active_index(world, g);
        if (i < 0) return 1;
        ai = &world->creature_ai[i];
    }

    if (plan.outcome == TK1_GROUP_OUTCOME_SHIFT_CELL && plan.cells_changed) {
        bool apply_cells = true;
        // 255 means that no single creature's cell has to be tested, and the new cells are then
        // taken straight away.
        if (plan.moved_creature_cell != 255) {
            // The creature stepping into another cell meets the projectiles
            // lying there first.
            Tk1ThingGroup shifted = group;
            // The impact cells are worked out from a copy holding the new cells, while the real
            // group keeps its old ones until the projectiles have been dealt with.
            shifted.cells = static_cast<uint8_t>(plan.new_cells);
            uint8_t cells[4] = {};
            orch_build_group_projectile_impact_cells_compat(&shifted, cells);
            const int before = group.count_field;
            int32_t killed = 0;
            orch_process_group_projectile_impacts_on_square_compat(world, &group, map, x, y, cells,
                                                                   &killed);
            if (killed) return 1;
            // If a creature died on the way, the planned cells were made for a larger group and no
            // longer fit, so the shift is dropped.
            apply_cells = group.count_field == before;
        }
        if (apply_cells) {
            // The cells live in the record, the view, the active entry and the stored record, and
            // all four are updated together.
            group.cells = static_cast<uint8_t>(plan.new_cells);
            view.cells = plan.new_cells;
            ai->words[TK1_AI_WORD_CELLS] = plan.new_cells;
            tk1_world_write_raw_group(t, g);
        }
    }

    if (plan.outcome == TK1_GROUP_OUTCOME_ATTACK)
        orch_apply_f0207_creature_attack_compat(world, event, &group, &c, &view, &plan, result);
    // Comes after the attack and sets the next time for this one creature; the index is checked
    // against the count field again because creatures may have died since the event was queued.
    if (code >= 38 && code - 38 <= group.count_field) {
        Tk1V1AspectUpdatePlan aspect{};
        if (F0179_TK1_GROUP_GetCreatureAspectUpdateTime_Compat(
                &view, &group, &info, code - 38, plan.outcome == TK1_GROUP_OUTCOME_ATTACK, tick,
                &world->random_state, &aspect)) {
            orch_record_f0179_sounds_compat(&sounds, &aspect);
            next_time = aspect.next_update_tick;
        }
    }

    // The words 2, 3 and 4 are those read back as states 5, 6 and 7 when the next reaction starts,
    // so the two mappings have to be changed together.
    const int32_t state_words[4] = {2, 3, 4, 1};
    const int32_t follow[2] = {g, group.creature_type};
    Tk1V1GroupReactionApply apply{};
    if (!F0810b_TK1_GROUP_PlanReactionApply_Compat(&plan, state_words, ai->words[TK1_AI_WORD_MAP],
                                                   ai->words[TK1_AI_WORD_X],
                                                   ai->words[TK1_AI_WORD_Y], view.cells, ai, tick,
                                                   follow, &apply))
        return 1;
    ai->words[TK1_AI_WORD_BEHAVIOUR] = apply.state_word;
    // From here the working copy becomes the active entry's state. Anything that changed the
    // view's target or aspects has to come before these lines or it is lost.
    ai->words[7] = view.target_x;
    ai->words[8] = view.target_y;
    ai->words[10] = static_cast<int32_t>(apply.tick);
    for (int k = 0; k < 4; ++k) ai->bytes[k] = static_cast<uint8_t>(view.aspects[k]);
    group.behaviour = static_cast<uint8_t>(plan.new_state);
    // The stored record keeps the behaviour too: the snapshot carries stored
    // records only, and a group read back must go on in the same state.
    tk1_world_write_raw_group(t, g);

    int done = 1;
    const bool moving =
        plan.outcome == TK1_GROUP_OUTCOME_MOVE || plan.outcome == TK1_GROUP_OUTCOME_FLEE_MOVE;
    // Without a planned move, or with the move already made, the follow-up event is queued
    // directly. A planned move still to be made goes through the group move below instead, after
    // the record has taken creature 0's direction from the active entry.
    if (!moving || moved) {
        if (apply.follow_up)
            done = orch_f0209_insert_next_event_f0238_compat(world, &apply, &view, ai, &group,
                                                             next_time);
    } else {
        group.direction = static_cast<uint8_t>(ai->words[TK1_AI_WORD_DIRECTIONS] & 3);
        done = orch_apply_creature_tick_group_move_f0267_compat(world, event, result,
                                                               plan.move_direction & 3);
    }
    // The sounds gathered while updating the aspects are held back until here and dropped if the
    // last step failed. The event still counts as dealt with.
    if (done) orch_emit_f0179_sounds_compat(world, event, result, &sounds);
    return 1;
}
