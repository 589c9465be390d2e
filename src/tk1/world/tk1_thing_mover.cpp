/*
 * Moves single things between dungeon squares, places newly reserved drops, and gives generated
 * groups their running state, timeline events and sounds. A move checks the thing, then resolves
 * the square and cell where it comes to rest, and only then runs sensors and edits square lists,
 * so a refusal before that point leaves the lists alone. A thing can be described in several
 * places at once: the decoded record, its stored bytes, the timeline and the projectile list, and
 * a change has to reach those that repeat it. The generator trigger reads its sensor, lets the
 * rules decide, and then updates sensor, timeline and square in that order.
 */
#include "tk1/world/tk1_thing_mover.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_early_plans.h"
#include "tk1/world/tk1_game_view_ops.h"
#include "tk1/rules/tk1_group_behaviour.h"
#include "tk1/world/tk1_group_moves.h"
#include "tk1/rules/tk1_group_move_plans.h"
#include "tk1/world/tk1_group_state.h"
#include "tk1/world/tk1_projectile_bookkeeping.h"
#include "tk1/rules/tk1_runtime_effects.h"
#include "tk1/world/tk1_square_events.h"
#include "tk1/world/tk1_thing_chains.h"

namespace {

// Caps the walk along a square's list, so a list that links back on itself still ends.
constexpr int kWalkLimit = 64;
constexpr int32_t kWanderingKind = 19;
// Handed to the generator rules as the active group capacity; the bound of the creature_ai array
// is tested separately when the state is added.
constexpr int32_t kGeneratorCapacity = 60;
constexpr uint32_t kGeneratedGroupSound = 14;

// Compares the decoded projectile with its stored little-endian bytes: link in bytes 0-1, object
// in 2-3, energy in 4, attack in 5 and event index in 6-7. When they differ the mover refuses the
// projectile, since it could not tell which of the two copies is right.
bool projectile_agrees(const Tk1DungeonThings *t, int32_t index) {
    const uint8_t *raw = tk1_thing_stored_record(t, TK1_THING_PROJECTILE, index);
    if (!raw || !t->projectiles || index >= t->projectile_count) return false;
    const Tk1ThingProjectile &p = t->projectiles[index];
    return p.link == gk_le16(raw) && p.object == gk_le16(raw + 2) && p.kinetic_energy == raw[4] &&
           p.attack == raw[5] && p.event_index == gk_le16(raw + 6);
}

bool explosion_agrees(const Tk1DungeonThings *t, int32_t index) {
    const uint8_t *raw = tk1_thing_stored_record(t, TK1_THING_EXPLOSION, index);
    if (!raw || !t->explosions || index >= t->explosion_count) return false;
    const Tk1ThingExplosion &e = t->explosions[index];
    // Byte 2 packs two fields, the type in the low seven bits and centred in the top bit, so a
    // stored 0x83 has to match type 3 with centred 1.
    return e.link == gk_le16(raw) && e.type == (raw[2] & 0x7F) && e.centred == (raw[2] >> 7) &&
           e.attack == raw[3];
}

// The projectile slot of the world's list that names this thing index.
Tk1Projectile *listed_projectile(Tk1World *w, int32_t index) {
    if (index < 0 || index >= kTk1ProjectileCapacity) return nullptr;
    Tk1Projectile &p = w->projectiles.slots[index];
    // A slot counts only while it is live and its own number equals its position; otherwise the
    // caller gets null and treats the projectile as having no known direction.
    return p.live && p.slot == index ? &p : nullptr;
}

// The header's square tables agree with each other, so a new first-thing
// entry lands where the dungeon's own list service expects it; the number
// of squares that have lists in `has_lists`.
bool square_tables_sound(const Tk1DungeonHeader *h, const Tk1DungeonThings *t, int32_t *has_lists) {
    if (!h->maps || !h->map_squares || !h->column_table) return false;
    int32_t lists = 0, column = 0;
    for (int m = 0; m < h->map_count; ++m) {
        const Tk1MapDescriptor &d = h->maps[m];
        const Tk1MapSquares &sq = h->map_squares[m];
        // Squares are stored column by column, so this size test keeps the index x * height + y
        // inside the map's bytes.
        if (!sq.bytes || sq.size < static_cast<int32_t>(d.width) * d.height) return false;
        for (int x = 0; x < d.width; ++x, ++column) {
            // Each column entry must equal the number of listed squares in the columns before it,
            // counted across maps. With two listed squares in the first column and one in the
            // second, the first three entries have to be 0, 2 and 3.
            if (column >= h->column_count || h->column_table[column] != lists) return false;
            for (int y = 0; y < d.height; ++y)
                if (sq.bytes[x * d.height + y] & TK1_SQUARE_THING_BIT) ++lists;
        }
    }
    // The column table must end exactly where the maps do, and the first-thing table needs at
    // least one entry for each listed square.
    if (column != h->column_count || t->first_thing_count < lists) return false;
    *has_lists = lists;
    return true;
}

// Decides before anything is written whether a new thing can be linked. On a square with a list
// the thing must not be in that list yet; on a square without one there must be a spare
// first-thing entry to start a list with.
bool placement_allowed(const Tk1World *w, uint16_t thing, int32_t map, int32_t x, int32_t y) {
    const Tk1DungeonHeader *h = w->dungeon_header;
    const Tk1DungeonThings *t = w->dungeon_things;
    uint8_t byte = 0;
    if (!t->first_things || orch_read_square_byte_compat(h, map, x, y, &byte) != 1) return false;
    int32_t lists = 0;
    if (!square_tables_sound(h, t, &lists)) return false;
    if (byte & TK1_SQUARE_THING_BIT) {
        uint16_t current = F0511_DUNGEON_GetSquareFirstThing_Compat(h, t, map, x, y);
        for (int n = 0; n < kWalkLimit && current <= 0xFFFD; ++n) {
            // The top two bits of a thing hold its cell, so the mask compares type and index
            // alone: 0x4005 and 0xC005 are one thing in two cells.
            if ((current & 0x3FFF) == (thing & 0x3FFF)) return false;
            current = orch_next_thing_compat(t, current);
        }
        return true;
    }
    // The last entry has to be unused and the listed squares fewer than the entries. With a table
    // of 10 entries, a new list can start only while at most 9 squares have one.
    return t->first_thing_count > 0 && t->first_things[t->first_thing_count - 1] == TK1_THING_NONE &&
           lists < t->first_thing_count;
}

// Links at the tail of a square that has a list; a square without one gets
// its first-thing entry through the dungeon's list service.
bool link_on_square(Tk1World *w, uint16_t thing, int32_t map, int32_t x, int32_t y) {
    uint8_t byte = 0;
    if (orch_read_square_byte_compat(w->dungeon_header, map, x, y, &byte) != 1) return false;
    // The tail linker refuses a square whose thing bit is clear, so the bit decides which of the
    // two routes can work.
    if (byte & TK1_SQUARE_THING_BIT)
        return orch_link_thing_to_square_tail_compat(w, map, x, y, thing) == 1;
    return F0514_DUNGEON_LinkThingToList_Compat(w->dungeon_header, w->dungeon_things, thing,
                                                TK1_THING_END_OF_LIST, map, x, y) == 1;
}

// Lets an early exit still hand back what the receipt holds so far; the receipt pointer may be
// null.
int finish(Tk1ThingMoveReceipt *out, const Tk1ThingMoveReceipt &r, int result) {
    if (out) *out = r;
    return result;
}

// Bits 2i-2i+1 for every creature up to the highest index.
int32_t repeated_direction(int32_t direction, int highest) {
    // Two bits go to each creature, so direction 2 with highest 3 gives 2 + 8 + 32 + 128 = 170.
    // The argument is an index, not a count: 0 still fills one entry.
    int32_t v = 0;
    for (int i = 0; i <= highest && i < 4; ++i) v |= (direction & 3) << (2 * i);
    return v;
}

}  // namespace

// Serves both ordinary moves and, with placement set, new things that are in no list yet. It
// returns 1 only once the thing is linked on its final square. In the receipt, performed means the
// checks on the thing passed and completed means it was linked; moved stays 0 for a placement,
// which leaves no source square.
int orch_f0267_move_allocated_fixed_drop_compat(Tk1World *world, const Tk1ThingMoveRequest *request,
                                                Tk1ThingMoveReceipt *receipt, int placement) {
    Tk1ThingMoveReceipt r{};
    // Tested before the value is narrowed to 16 bits, so a larger number cannot wrap round into a
    // valid thing. From 0xFFFE up the values are list markers, not things.
    if (!tk1_world_things_loaded(world) || !request || request->thing < 0 || request->thing >= 0xFFFE)
        return finish(receipt, r, 0);
    Tk1DungeonThings *t = world->dungeon_things;
    uint16_t thing = static_cast<uint16_t>(request->thing);
    const int type = tk1_thing_type(thing);
    const int32_t index = tk1_thing_index(thing);
    r.thing_type = type;

    // The direction is known only from the live projectile slot. Without a slot, direction_known
    // stays 0 and the resolver leaves the receipt's direction alone.
    Tk1Projectile *listed = type == TK1_THING_PROJECTILE ? listed_projectile(world, index) : nullptr;
    if (listed) {
        r.direction_known = 1;
        r.direction = listed->direction & 3;
    }

    // Groups, and the types numbered below them, are turned away here.
    if (type <= TK1_THING_GROUP) return finish(receipt, r, 0);
    if (type == TK1_THING_PROJECTILE && !projectile_agrees(t, index)) return finish(receipt, r, 0);
    if (type == TK1_THING_EXPLOSION && !explosion_agrees(t, index)) return finish(receipt, r, 0);
    if (placement) {
        // Only the three types that orch_reserve_fixed_drop can fill are placed. Both the stored
        // and the decoded link must already be the end marker, as the reservation leaves them; a
        // thing that still pointed at another would bring that one along onto the new square.
        if (type != TK1_THING_WEAPON && type != TK1_THING_ARMOUR && type != TK1_THING_JUNK)
            return finish(receipt, r, 0);
        const uint8_t *raw = tk1_thing_stored_record(t, type, index);
        if (!raw || gk_le16(raw) != TK1_THING_END_OF_LIST ||
            orch_next_thing_compat(t, thing) != TK1_THING_END_OF_LIST)
            return finish(receipt, r, 0);
    } else if (!orch_f0267_thing_is_present_on_square_compat(world, request->source_map,
                                                             request->source_x, request->source_y,
                                                             thing)) {
        // The unlink below needs the thing on its source square, so a request with an outdated
        // position stops here, before a sensor can react to it.
        return finish(receipt, r, 0);
    }

    r.performed = 1;
    r.levitating = F0264_TK1_MOVE_IsLevitating_Compat(type, 0);
    // Resolving works on copies and changes no list. The thing may come back with other cell bits,
    // so the request keeps the old value, which is what goes back on the source square if linking
    // at the destination fails.
    int32_t map = request->destination_map, x = request->destination_x, y = request->destination_y;
    if (!orch_f0267_resolve_non_group_chain_compat(world, &thing, &map, &x, &y, &r))
        return finish(receipt, r, 0);
    r.final_thing = thing;
    r.final_map = map;
    r.final_x = x;
    r.final_y = y;

    // Has to come before the enter sensors, because nothing further down takes back the effects
    // they record or schedule.
    if (placement && !placement_allowed(world, thing, map, x, y)) return 0;

    if (!placement) {
        // The leave pass runs while the thing is still in the source list, and the enter pass
        // before it is linked at the destination. Shifting either one across the unlink or the
        // link would change the list that the sensor enumeration goes through. Levitating things
        // skip both passes.
        if (!r.levitating)
            r.leave_sensors = orch_f0267_sensor_pass_dispatch_compat(
                world, request->source_map, request->source_x, request->source_y, thing, 0, &r);
        if (!orch_unlink_thing_from_square_compat(world, request->source_map, request->source_x,
                                                  request->source_y, thing))
            return finish(receipt, r, 0);
    }
    r.moved = placement ? 0 : 1;
    if (!r.levitating)
        r.enter_sensors = orch_f0267_sensor_pass_dispatch_compat(world, map, x, y, thing, 1, &r);

    if (placement) {
        const Tk1DungeonHeader *h = world->dungeon_header;
        // The list service can start a list and the tail linker cannot, so the service is used
        // whenever the column table it depends on is there.
        const bool growable = h->column_table && h->column_count > 0;
        const int linked = growable ? F0514_DUNGEON_LinkThingToList_Compat(world->dungeon_header, t,
                                                                           thing,
                                                                           TK1_THING_END_OF_LIST,
                                                                           map, x, y)
                                    : orch_link_thing_to_square_tail_compat(world, map, x, y, thing);
        if (linked != 1) {
            r.moved = 0;
            return finish(receipt, r, 0);
        }
    } else if (!link_on_square(world, thing, map, x, y)) {
        // Never leave the thing in no list: it goes back where it was.
        link_on_square(world, static_cast<uint16_t>(request->thing), request->source_map,
                       request->source_x, request->source_y);
        r.moved = 0;
        return finish(receipt, r, 0);
    }

    r.completed = 1;
    r.linked = 1;
    // Timeline events for projectiles and explosions carry a square and cell of their own, so they
    // follow the thing here. Left behind, they would still name the square it came from.
    if (type == TK1_THING_PROJECTILE || type == TK1_THING_EXPLOSION) {
        const int n = TK1_V1_F0249_RelocateTimelineForMovedThingPc34Compat(
            world->timeline.events, static_cast<int>(world->timeline.count), type, index, map, x, y,
            tk1_thing_cell(thing));
        r.events_relocated = n > 0 ? n : 0;
    }
    if (type == TK1_THING_PROJECTILE) {
        // The slot repeats the position too. It is looked up again after the sensor passes instead
        // of reusing the earlier pointer.
        if (Tk1Projectile *p = listed_projectile(world, index)) {
            p->map = map;
            p->x = x;
            p->y = y;
            p->cell = tk1_thing_cell(thing);
            // Written only if the first lookup found the slot, since r.direction was never filled
            // in otherwise.
            if (listed) p->direction = r.direction & 3;
        }
    }
    return finish(receipt, r, 1);
}

// An ordinary move: the thing must already be listed on the request's source square.
int F0267_MOVE_MoveThingOnLoadedChain_Compat(Tk1World *world, const Tk1ThingMoveRequest *request,
                                             Tk1ThingMoveReceipt *receipt) {
    return orch_f0267_move_allocated_fixed_drop_compat(world, request, receipt, 0);
}

// Hands the group rules two callbacks: orch_reserve_fixed_drop takes a free record for a drop, and
// orch_publish_fixed_drop puts it on the square and raises placement.placed. That count is the
// result, so a drop that found no free record or was refused by the square is not in it. The rules
// get the world's own random state and may advance it.
int orch_drop_creature_fixed_possessions_compat(Tk1World *world, int32_t creature_type,
                                                int32_t selector, int32_t map, int32_t x, int32_t y,
                                                int32_t *sound) {
    if (sound) *sound = -1;
    if (!tk1_world_things_loaded(world)) return 0;
    Tk1FixedDropPlacement placement{world, map, x, y, 0, TK1_THING_NONE};
    Tk1V1FixedPossessionDrops drops{};
    F0824_TK1_GROUP_MaterializeFixedPossessionDrops_Compat(creature_type, selector,
                                                           &world->random_state,
                                                           orch_reserve_fixed_drop,
                                                           orch_publish_fixed_drop, &placement,
                                                           &drops);
    Tk1CreatureInfo info{};
    // Only creature types 0 to 26 with attribute bit 0x0200 choose a sound, 0 if a weapon was
    // dropped and 4 if not; for the rest it stays -1.
    if (sound && creature_type >= 0 && creature_type <= 26 &&
        F0890d_ORCH_GetCreatureInfoForWorld_Compat(world, creature_type, &info) &&
        (info.attributes & 0x0200))
        *sound = drops.weapon_dropped ? 0 : 4;
    return placement.placed;
}

// Adds a check of the square in front of the drop. A square that cannot be read gives -1, which
// keeps it apart from 0, where nothing was placed.
int F0186_GROUP_MaterializeFixedDropsOnWorld_Compat(Tk1World *world, int32_t creature_type,
                                                    int32_t selector, int32_t map, int32_t x,
                                                    int32_t y, int32_t *sound) {
    if (sound) *sound = -1;
    if (!tk1_world_things_loaded(world) || !world->dungeon_header->header_loaded ||
        orch_read_square_byte_compat(world->dungeon_header, map, x, y, nullptr) != 1)
        return -1;
    return orch_drop_creature_fixed_possessions_compat(world, creature_type, selector, map, x, y,
                                                       sound);
}

// Appends one active entry for a generated group, at index count in creature_ai and in the
// parallel group_state arrays. The result is also 1 when the plan asks for no active entry, so 1
// does not prove that one was added. The refusals all come before the first write, so a 0 leaves
// the counts, entries and random state as they were.
int orch_add_generated_group_active_state_compat(Tk1World *world, int32_t group_index,
                                                 const Tk1ThingGroup *group, int32_t map,
                                                 int32_t x, int32_t y, int32_t extra) {
    if (!world || !group || group_index < 0) return 0;
    const uint32_t count = world->creature_ai_count;
    Tk1V1GeneratedGroupPlacement plan{};
    // The low half carries the count and the high half extra: count 5 with extra 2 gives
    // 0x00020005.
    const int32_t active_word =
        static_cast<int32_t>((count & 0xFFFFu) | (static_cast<uint32_t>(extra) << 16));
    if (!TK1_V1_PlanGeneratedGroupPlacementF0183F0180Pc34Compat(
            static_cast<int32_t>(world->current_map), map, x, y, group_index, group->creature_type,
            group->cells, group->direction, active_word, world->tick, &plan) ||
        !plan.ok)
        return 0;
    if (!plan.add_active) return 1;
    if (count >= TK1_WORLD_CREATURE_AI_SLOTS) return 0;

    // The lowest slot number no active group holds.
    Tk1GroupStateBlock &b = world->group_state;
    bool held[TK1_ACTIVE_GROUP_CAPACITY] = {};
    // Array position and slot number can differ, because removing a group closes the gap in the
    // arrays while the others keep their slots. An entry without a valid slot number counts as
    // holding the slot equal to its position. With slots 0 and 2 held, the new group gets 1.
    for (uint32_t j = 0; j < count && j < TK1_GROUP_STATE_RECORDS; ++j) {
        const uint32_t s = b.slot_valid[j] && b.slot_table[j] < TK1_ACTIVE_GROUP_CAPACITY
                               ? b.slot_table[j]
                               : j;
        if (s < TK1_ACTIVE_GROUP_CAPACITY) held[s] = true;
    }
    int32_t slot = -1;
    for (int32_t s = 0; s < TK1_ACTIVE_GROUP_CAPACITY && slot < 0; ++s)
        if (!held[s]) slot = s;
    if (slot < 0) return 0;

    Tk1CreatureInfo info{};
    if (!F0890d_ORCH_GetCreatureInfoForWorld_Compat(world, group->creature_type, &info)) return 0;
    Tk1V1ActiveGroupView view{};
    view.group_index = group_index;
    // The aspect update draws from a copy that is written back only on success, so a refused group
    // uses up no random numbers.
    uint32_t generator = world->random_state;
    Tk1V1AspectUpdatePlan aspect{};
    if (!F0179_TK1_GROUP_GetCreatureAspectUpdateTime_Compat(&view, group, &info, -1, 0, world->tick,
                                                           &generator, &aspect) ||
        !aspect.found)
        return 0;
    world->random_state = generator;

    // The low two bits of count_field give the highest creature index, which is the form
    // repeated_direction takes.
    const int highest = group->count_field & 3;
    const int32_t directions = repeated_direction(plan.direction, highest);
    Tk1CreatureAiState &ai = world->creature_ai[count];
    ai = Tk1CreatureAiState{};
    for (int i = 0; i < 4; ++i) ai.bytes[i] = static_cast<uint8_t>(view.aspects[i]);
    // Behaviours 5, 6 and 7 are stored as 2, 3 and 4; any other value takes the plan's word
    // instead.
    ai.words[TK1_AI_WORD_BEHAVIOUR] =
        group->behaviour >= 5 && group->behaviour <= 7 ? group->behaviour - 3 : plan.add_active_again;
    ai.words[TK1_AI_WORD_CREATURE_TYPE] = plan.creature_type;
    ai.words[TK1_AI_WORD_MAP] = plan.map;
    ai.words[TK1_AI_WORD_X] = plan.x;
    ai.words[TK1_AI_WORD_Y] = plan.y;
    ai.words[TK1_AI_WORD_CELLS] = plan.cell_byte;
    ai.words[TK1_AI_WORD_DIRECTIONS] = directions;
    // Goes in as one block from word 7, before the group index is stored, so the index stands
    // whatever the length of the block.
    std::memcpy(&ai.words[7], plan.cleared, sizeof plan.cleared);
    ai.words[TK1_AI_WORD_GROUP_INDEX] = plan.group_thing;
    world->creature_ai_count = count + 1;

    // From here on the entry at count must describe the same group as creature_ai[count]. A new
    // per-group array also has to be shifted and cleared in orch_remove_active_group_state_compat,
    // or it would drift out of step after the first removal.
    b.directions[count] = static_cast<uint8_t>(directions);
    b.second[count] = static_cast<uint8_t>(x);
    b.third[count] = static_cast<uint8_t>(y);
    b.slot_table[count] = static_cast<uint16_t>(slot);
    b.slot_valid[count] = 1;
    // Follows the creature count only while the two are equal; if they already differ it is left
    // as it is.
    if (b.active_count == count) b.active_count = count + 1;
    Tk1GroupStateRecord &record = b.records[count];
    record = Tk1GroupStateRecord{};
    record.in_use = 1;
    record.group_index = group_index;
    record.bytes[0] = static_cast<uint8_t>(x);
    record.bytes[1] = static_cast<uint8_t>(y);
    // A last move 127 ticks back lets the new group move at once.
    record.bytes[2] = static_cast<uint8_t>((world->tick & 0xFF) - 127);
    return 1;
}

// Queues the wandering event that the placement plan lays out, and returns 0 if the plan wants
// none or the timeline does not take it. The group is touched only after the event is queued.
int orch_schedule_generated_group_wandering_event_compat(Tk1World *world, int32_t group_index,
                                                         Tk1ThingGroup *group, int32_t map,
                                                         int32_t x, int32_t y) {
    if (!world || !group || group_index < 0) return 0;
    Tk1V1GeneratedGroupPlacement plan{};
    if (!TK1_V1_PlanGeneratedGroupPlacementF0183F0180Pc34Compat(
            static_cast<int32_t>(world->current_map), map, x, y, group_index, group->creature_type,
            group->cells, group->direction, 0xFFFF, world->tick, &plan) ||
        !plan.ok || !plan.one)
        return 0;
    Tk1TimelineEvent e{};
    e.kind = kWanderingKind;
    e.fire_tick = static_cast<uint32_t>(plan.event_time);
    e.map = plan.event_map;
    e.x = plan.event_x;
    e.y = plan.event_y;
    e.w6 = plan.event_group_thing;
    e.w7 = plan.event_creature_type;
    e.w8 = plan.event_type;
    Tk1CreatureInfo info{};
    // The low byte grows as movement_ticks shrinks: 10 ticks give 245 | 0x500 = 0x5F5. The limit
    // of 255 keeps the subtraction from going below zero; slower creatures, and those without
    // info, get 256.
    e.w10 = F0890d_ORCH_GetCreatureInfoForWorld_Compat(world, group->creature_type, &info) &&
                    info.movement_ticks <= 255
                ? static_cast<int32_t>((255 - info.movement_ticks) | 0x500)
                : 256;
    if (F0721_TIMELINE_Schedule_Compat(&world->timeline, &e) != 1) return 0;
    // orch_add_generated_group_active_state_compat reads behaviours 5 to 7, so a caller that uses
    // both has to add the active state first. The stored bytes are rewritten to keep them equal to
    // the decoded group.
    if (group->behaviour >= 4) {
        group->behaviour = 0;
        tk1_world_write_raw_group(world->dungeon_things, group_index);
    }
    return 1;
}

// Runs one generator trigger from sensor to sound. The result is 1 once the rules have handled the
// trigger, even if no group could be made, and 0 if no fitting sensor was found or the rules
// declined.
int orch_handle_group_generator_trigger_runtime_compat(Tk1World *world,
                                                       const Tk1TimelineEvent *event,
                                                       Tk1TickResult *result) {
    if (!tk1_world_things_loaded(world) || !event) return 0;
    Tk1DungeonHeader *h = world->dungeon_header;
    Tk1DungeonThings *t = world->dungeon_things;
    const Tk1TimelineEvent &e = *event;
    int32_t index = -1;
    // A positive w10 is a sensor index plus one, so 8 names sensor 7. Zero or less means the first
    // sensor of type 6 in the list of the event's square.
    if (e.w10 <= 0) {
        uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(h, t, e.map, e.x, e.y);
        for (int n = 0; n < kWalkLimit && thing <= 0xFFFD && index < 0; ++n) {
            const int32_t i = tk1_thing_index(thing);
            if (tk1_thing_type(thing) == TK1_THING_SENSOR && t->sensors && i < t->sensor_count &&
                t->sensors[i].sensor_type == 6)
                index = i;
            thing = orch_next_thing_compat(t, thing);
        }
        if (index < 0) return 0;
    } else {
        index = e.w10 - 1;
        if (!t->sensors || index >= t->sensor_count || t->sensors[index].sensor_type != 6) return 0;
    }
    if (!orch_f0245_sensor_source_bound_compat(t, index)) return 0;

    Tk1ThingSensor &sensor = t->sensors[index];
    Tk1GeneratorContext context{};
    context.sensor_index = index;
    context.map = e.map;
    context.x = e.x;
    context.y = e.y;
    context.creature_type = sensor.data;
    context.count_word = sensor.value;
    context.randomise_count = (sensor.value >> 3) & 1;
    // Two fields share local_action: the multiplier in the low four bits and the delay in the next
    // eight. A value of 0x123 gives multiplier 3 and delay 0x12, which is 18.
    context.health_multiplier = sensor.local_action & 15;
    context.reenable_delay = (sensor.local_action >> 4) & 0xFF;
    context.once = sensor.once_only;
    context.audible = sensor.audible;
    // Comes from the difficulty of the event's map, or is 1 when the map number is out of range.
    context.fallback_multiplier =
        e.map >= 0 && e.map < h->map_count && h->maps
            ? tk1_dungeon_map_traits(&h->maps[e.map]).difficulty
            : 1;
    // The limit on active groups is requested only for an event on the current map.
    context.limit_active_groups = static_cast<uint32_t>(e.map) == world->current_map ? 1 : 0;
    context.active_groups_in_use = static_cast<int32_t>(world->creature_ai_count);
    context.active_group_capacity = kGeneratorCapacity;
    Tk1GeneratorResult generated{};
    if (!F0860_RUNTIME_HandleGroupGenerator_Compat(&context, &world->random_state, world->tick,
                                                   &generated))
        return 0;
    // The type is cleared in the decoded sensor and in its stored byte, so the two still agree.
    // The mask keeps the top bit of that byte: 0x86 becomes 0x80.
    if (generated.sensor_disabled) {
        sensor.sensor_type = 0;
        if (uint8_t *raw = const_cast<uint8_t *>(tk1_thing_stored_record(t, TK1_THING_SENSOR, index)))
            raw[2] = static_cast<uint8_t>(raw[2] & 0x80);
    }
    // Queued before the group is made, so the sensor's return does not depend on whether there was
    // room for the group.
    if (generated.reenable) F0721_TIMELINE_Schedule_Compat(&world->timeline, &generated.reenable_event);

    // Collected while the group is being placed and emitted afterwards, ahead of the group's own
    // sound.
    Tk1TeleporterBuzzList buzzes{};
    const int made = orch_materialize_generated_group_compat(world, e.map, e.x, e.y, &generated,
                                                             &buzzes);
    orch_emit_teleporter_buzzes_compat(result, &buzzes);
    if (made)
        emit(result, TK1_EMIT_SOUND, kGeneratedGroupSound, static_cast<uint32_t>(e.x),
             static_cast<uint32_t>(e.y), static_cast<uint32_t>(e.map));
    if (generated.audible)
        emit(result, TK1_EMIT_SOUND, kGeneratedGroupSound, static_cast<uint32_t>(e.x),
             static_cast<uint32_t>(e.y), static_cast<uint32_t>(e.map));
    return 1;
}
