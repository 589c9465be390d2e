/*
 * Settles where a creature group ends up when it is generated or when its square changes: it
 * follows teleporters, then pits, and then links the group, queues a retry or removes it with its
 * drops. A group's cells and directions live both in its record and, while it is active on the
 * current map, in its active entry, so the helpers here read and write the two together. A record
 * is free when its link is TK1_THING_NONE; a group waiting for a retry is in no square list but
 * keeps another link value, so it is not reused. Unlinking hands back a receipt that lets a failed
 * move put the thing back in its old place.
 */
#include "tk1/world/tk1_group_moves.h"

#include "tk1/world/tk1_group_reactions.h"

#include <algorithm>
#include <cstring>

#include "tk1/world/tk1_combat_snapshots.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "tk1/world/tk1_game_view_ops.h"
#include "tk1/rules/tk1_group_move_plans.h"
#include "tk1/world/tk1_group_reactions.h"
#include "tk1/world/tk1_group_state.h"
#include "tk1/rules/tk1_melee_aftermath.h"
#include "tk1/world/tk1_projectile_events.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_attack_command.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_thing_mover.h"
#include "tk1/world/tk1_v1_event_queue.h"

namespace {

// Bounds the walks along a square's list, so a damaged list that loops still ends.
constexpr int kWalkLimit = 64;
// Bounds teleporter and pit chains: two teleporters that point at each other stop after 100 hops,
// with the last square reached as the result.
constexpr int kChainLimit = 100;
constexpr int32_t kDeferredMoveKind = 17;
constexpr int32_t kSeenDeferredMoveKind = 18;
constexpr int32_t kSeenMoveEventType = 61;
constexpr int32_t kActiveStateExtra = 128;
constexpr int32_t kPitFallDamage = 17;
// As a cells value this is one position shared by the group, not four packed 2-bit cells, so it
// must not be shifted or compacted.
constexpr uint8_t kCentred = 255;
constexpr int32_t kHalfSquare = 1;
constexpr int32_t kStandardCreatureTypes = 27;

// Null covers unloaded things, a negative index and one past the array, so callers use this as
// their check of the index as well.
Tk1ThingGroup *decoded_group(Tk1World *world, int32_t index) {
    if (!tk1_world_things_loaded(world) || index < 0) return nullptr;
    Tk1DungeonThings *t = world->dungeon_things;
    return t->groups && index < t->group_count ? &t->groups[index] : nullptr;
}

// Gives -1 for a pointer outside the decoded array, such as a local copy of a group, because such
// a group has no index to build a thing from.
int32_t group_index_of(const Tk1DungeonThings *t, const Tk1ThingGroup *group) {
    if (!t->groups || group < t->groups || group >= t->groups + t->group_count) return -1;
    return static_cast<int32_t>(group - t->groups);
}

uint16_t group_thing(int32_t index) { return tk1_thing_make(TK1_THING_GROUP, index); }

// A failed read gives -1, which has all its bits set; test for a negative value before masking, or
// the square seems to have things on it.
int square_byte(const Tk1World *world, int32_t map, int32_t x, int32_t y) {
    uint8_t byte = 0;
    return orch_read_square_byte_compat(world->dungeon_header, map, x, y, &byte) == 1 ? byte : -1;
}

int32_t active_entry_of(const Tk1World *world, int32_t group_index) {
    // The stored count is clamped to the slots that exist, so an oversized count cannot run past
    // the array.
    const uint32_t n = std::min<uint32_t>(world->creature_ai_count, TK1_WORLD_CREATURE_AI_SLOTS);
    for (uint32_t i = 0; i < n; ++i)
        if (world->creature_ai[i].words[TK1_AI_WORD_GROUP_INDEX] == group_index)
            return static_cast<int32_t>(i);
    return -1;
}

// A group's creature cells and directions: its active entry while it is
// active on the current map, else its own record (one direction for all).
void read_cells_and_directions(const Tk1World *world, int32_t group_index, int32_t map,
                               int32_t *cells, int32_t *directions) {
    // The record has a single direction, so multiplying by 0x55 copies it into four 2-bit fields:
    // direction 2 becomes 0xAA.
    const Tk1ThingGroup &g = world->dungeon_things->groups[group_index];
    const int32_t entry = active_entry_of(world, group_index);
    // Both conditions matter: an entry found for a group on another map is ignored and the record
    // answers instead.
    if (entry >= 0 && static_cast<uint32_t>(map) == world->current_map) {
        *cells = world->creature_ai[entry].words[TK1_AI_WORD_CELLS] & 0xFF;
        *directions = world->creature_ai[entry].words[TK1_AI_WORD_DIRECTIONS] & 0xFF;
        return;
    }
    *cells = g.cells;
    *directions = (g.direction & 3) * 0x55;
}

// Keeps entry, group state, record and raw data in step. The record can hold just one direction,
// the one in the lowest two bits: directions 0x1B stores 3.
void write_cells_and_directions(Tk1World *world, int32_t group_index, int32_t map, int32_t cells,
                                int32_t directions) {
    Tk1ThingGroup &g = world->dungeon_things->groups[group_index];
    const int32_t entry = active_entry_of(world, group_index);
    if (entry >= 0 && static_cast<uint32_t>(map) == world->current_map) {
        world->creature_ai[entry].words[TK1_AI_WORD_CELLS] = cells & 0xFF;
        world->creature_ai[entry].words[TK1_AI_WORD_DIRECTIONS] = directions & 0xFF;
        // The group state has its own count and size, separate from the AI slots, so the entry is
        // checked against both before it is used as an index here.
        if (static_cast<uint32_t>(entry) < world->group_state.active_count &&
            entry < TK1_GROUP_STATE_RECORDS)
            world->group_state.directions[entry] = static_cast<uint8_t>(directions);
    }
    g.cells = static_cast<uint8_t>(cells);
    g.direction = static_cast<uint8_t>(directions & 3);
    // The raw copy is written last, after the record has its new values.
    tk1_world_write_raw_group(world->dungeon_things, group_index);
}

// The first creature group among the square's first 64 things, or -1.
int32_t first_group_on_square(const Tk1World *world, int32_t map, int32_t x, int32_t y) {
    const Tk1DungeonThings *t = world->dungeon_things;
    uint16_t thing =
        F0511_DUNGEON_GetSquareFirstThing_Compat(world->dungeon_header, t, map, x, y);
    // Values above 0xFFFD are end or empty markers rather than things, so they stop the walk.
    for (int n = 0; n < kWalkLimit && thing <= 0xFFFD; ++n) {
        // A group reference beyond the decoded array is passed over and the walk goes on, so the
        // returned index can be used directly.
        if (tk1_thing_type(thing) == TK1_THING_GROUP && t->groups &&
            tk1_thing_index(thing) < t->group_count)
            return tk1_thing_index(thing);
        thing = orch_next_thing_compat(t, thing);
    }
    return -1;
}

// The group record back to free: no creature left, next 0xFFFF, and no
// active entry.
void free_group(Tk1World *world, Tk1ThingGroup &group, int32_t group_index) {
    for (uint16_t &h : group.health) h = 0;
    // This value is what the search for a free record looks for. Drop the possessions before this
    // point: the next line resets the head of their list.
    group.link = TK1_THING_NONE;
    group.possessions = TK1_THING_END_OF_LIST;
    tk1_world_write_raw_group(world->dungeon_things, group_index);
    // Without this the active entry would go on naming a record that a newly generated group may
    // take over.
    orch_remove_active_group_state_compat(world, group_index);
}

}  // namespace

int orch_square_has_group_or_party_compat(const Tk1World *world, int32_t map, int32_t x,
                                          int32_t y) {
    if (!world) return 0;
    // The party is tested before the things are, so it still blocks a square when no dungeon
    // things are loaded.
    if (world->party.map == map && world->party.x == x && world->party.y == y) return 1;
    if (!tk1_world_things_loaded(world)) return 0;
    const Tk1DungeonThings *t = world->dungeon_things;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(world->dungeon_header, t, map, x, y);
    for (int n = 0; n < kWalkLimit && thing <= 0xFFFD; ++n) {
        // Unlike first_group_on_square, this counts a group thing without checking its index
        // against the decoded array.
        if (tk1_thing_type(thing) == TK1_THING_GROUP) return 1;
        thing = orch_next_thing_compat(t, thing);
    }
    return 0;
}

// The map rule works on a thing reference, so the group must be an element of the world's array; a
// copy elsewhere is reported as not allowed.
int orch_is_group_creature_allowed_on_map_compat(const Tk1World *world, const Tk1ThingGroup *group,
                                                 int32_t map) {
    if (!tk1_world_things_loaded(world) || !group) return 0;
    const int32_t index = group_index_of(world->dungeon_things, group);
    if (index < 0) return 0;
    return tk1_v1_dungeon_is_creature_allowed_on_map_f0139_pc34(
               world->dungeon_things, world->dungeon_header, group_thing(index), map, nullptr)
               ? 1
               : 0;
}

// Returns 0 when nobody died, 1 when some did and 2 when the whole group did. The cells of the
// dead go to out_cells, except that of the very last creature, which goes to out_last_cell. The
// record is changed but not freed, so the caller still has to remove a dead group.
int orch_damage_group_by_pit_fall_compat(Tk1World *world, Tk1ThingGroup *group, uint8_t *out_cells,
                                         int32_t *out_count, int32_t *out_last_cell) {
    if (out_count) *out_count = 0;
    if (out_last_cell) *out_last_cell = -1;
    if (!world || !group) return 0;
    int killed = 0;
    // The low two bits of count_field hold the creature count minus one. Going from the highest
    // creature down matters: a death shifts the later ones down, and those have already taken
    // their damage, so none is skipped or hit twice.
    for (int32_t creature = std::min<int32_t>(group->count_field & 3, 3); creature >= 0; --creature) {
        const int32_t damage =
            kPitFallDamage + F0732_COMBAT_RngRandom_Compat(&world->random_state, 6);
        uint16_t &health = group->health[creature];
        // Health equal to the damage is death: with damage 20, health 21 leaves 1 and health 20
        // kills.
        if (health > damage) {
            health = static_cast<uint16_t>(health - damage);
            continue;
        }
        // Creature n has bits 2n and 2n+1: with cells 0x1E, creature 1 stands in (0x1E >> 2) & 3 =
        // 3.
        const int32_t cell =
            group->cells == kCentred ? kCentred : (group->cells >> (2 * creature)) & 3;
        // Read again for each death, because the count shrinks inside the loop.
        const int32_t highest = group->count_field & 3;
        if (highest == 0) {
            health = 0;
            if (out_last_cell) *out_last_cell = cell;
            return 2;
        }
        // The cell is recorded before the compaction below, which overwrites this creature's bits.
        if (out_cells && out_count && *out_count < 4) out_cells[(*out_count)++] = static_cast<uint8_t>(cell);
        // Closes the gap so that the living stay in slots 0 to the new highest; the old top slot
        // is then zeroed.
        for (int32_t i = creature; i < highest; ++i) group->health[i] = group->health[i + 1];
        group->health[highest] = 0;
        if (group->cells != kCentred) {
            const uint32_t c = group->cells;
            // Takes this creature's two bits out and moves the higher ones down. With cells 0xE4
            // and creature 1 dead: low is 0, the rest is 0xE4 >> 4 = 0xE, shifted back by 2 to
            // 0x38, so the survivors stand in cells 0, 2 and 3. The 0x3F mask clears the fourth
            // field, as at most three creatures are left.
            const uint32_t low = c & ((1u << (2 * creature)) - 1u);
            group->cells = static_cast<uint8_t>((low | ((c >> (2 * creature + 2)) << (2 * creature))) & 0x3F);
        }
        // Lowers the count in place and keeps the upper bits of the field, which are not part of
        // it.
        group->count_field = static_cast<uint8_t>((group->count_field & ~3) | (highest - 1));
        killed = 1;
    }
    return killed;
}

// Moves *map, *x and *y along the chain and turns the group's cells and directions at each hop.
// Returns 1 when the group has a place to stand, even if it never moved, and 0 for bad arguments
// or a square that can't be read.
int orch_resolve_group_f0267_teleporter_destination_compat(Tk1World *world, int32_t group_index,
                                                           int32_t *map, int32_t *x, int32_t *y,
                                                           Tk1TeleporterBuzzList *buzzes) {
    // Cleared before the checks, so a caller never plays buzzes left from an earlier call.
    if (buzzes) *buzzes = Tk1TeleporterBuzzList{};
    Tk1ThingGroup *group = decoded_group(world, group_index);
    if (!group || !map || !x || !y) return 0;
    const Tk1DungeonHeader *h = world->dungeon_header;
    for (int teleports = 0; teleports < kChainLimit; ++teleports) {
        const int byte = square_byte(world, *map, *x, *y);
        if (byte < 0) return 0;
        Tk1ThingTeleporter tp{};
        const int found = orch_find_teleporter_on_square_compat(world, *map, *x, *y, &tp);
        Tk1V1GroupTeleporterDestination plan{};
        // The element is the top three bits of the square byte and bit 3 is passed as its state:
        // 0xA8 gives element 5 and state 1. A plan that does not teleport ends the chain here.
        if (!TK1_V1_PlanGroupTeleporterDestinationF0267Pc34Compat(
                byte >> 5, TK1_ELEMENT_TELEPORTER, (byte >> 3) & 1, found, tp.scope, tp.audible,
                tp.target_map, tp.target_x, tp.target_y, *map, *x, *y, h->map_count, &plan) ||
            !plan.teleported)
            return 1;

        // This and the next two exits leave the coordinates alone, so a group that can't be turned
        // stays on the teleporter's own square.
        if (group->creature_type >= kStandardCreatureTypes) return 1;
        const Tk1CreatureProfile *profile =
            F0890e_ORCH_GetCreatureProfileForWorld_Compat(world, group->creature_type);
        if (!profile) return 1;
        int32_t cells = 0, directions = 0, new_cells = 0, new_directions = 0;
        read_cells_and_directions(world, group_index, *map, &cells, &directions);
        if (!TK1_V1_ApplyGroupTeleporterRotationF0262Pc34Compat(
                &tp, group->count_field & 3, (profile->attributes & 3) == kHalfSquare ? 1 : 0,
                directions, cells, &new_directions, &new_cells))
            return 1;
        // Must run while *map is still the source map: the helpers compare it with the current map
        // to decide whether the active entry takes part.
        write_cells_and_directions(world, group_index, *map, new_cells, new_directions);

        *map = plan.map;
        *x = plan.x;
        *y = plan.y;
        // The buzz is noted at the arrival square. When the list is full, further buzzes are
        // dropped but the group moves on.
        if (plan.audible && buzzes && buzzes->count < TK1_TELEPORTER_BUZZ_CAPACITY) {
            int32_t *b = buzzes->buzzes[buzzes->count++];
            b[0] = *map;
            b[1] = *x;
            b[2] = *y;
        }
        // A teleporter aimed at its own square turns the group once; without this exit it would
        // turn it again on each pass up to the limit.
        if (plan.same_square) return 1;
    }
    return 1;
}

// Takes the group down through open pits and damages it at each landing. cells and *count are
// appended to and *out_last_cell is set just on total death, so the caller must initialise them.
// Returns 1 also when the group died; out_killed tells that apart.
int orch_resolve_group_f0267_pit_destination_compat(Tk1World *world, Tk1ThingGroup *group,
                                                    int32_t *map, int32_t *x, int32_t *y,
                                                    int32_t *out_killed, uint8_t *cells,
                                                    int32_t *count, int32_t *out_last_cell) {
    if (out_killed) *out_killed = 0;
    if (!tk1_world_things_loaded(world) || !group || !map || !x || !y) return 0;
    for (int falls = 0; falls < kChainLimit; ++falls) {
        const int byte = square_byte(world, *map, *x, *y);
        if (byte < 0) return 0;
        Tk1V1GroupPitFallPlan plan{};
        if (!TK1_V1_PlanGroupPitFallSquareF0267Pc34Compat(byte >> 5, TK1_ELEMENT_PIT,
                                                          (byte >> 3) & 1, byte & 1, &plan) ||
            !plan.falls)
            return 1;
        // The lookup gets copies, so when there is no lower level the caller's coordinates still
        // name the square above.
        int32_t lx = *x, ly = *y;
        const int lower = orch_group_level_change_location_compat(world->dungeon_header, *map, &lx, &ly);
        if (lower < 0) return 1;
        *map = lower;
        *x = lx;
        *y = ly;
        uint8_t killed_cells[4] = {};
        int32_t killed = 0, last_cell = -1;
        const int outcome =
            orch_damage_group_by_pit_fall_compat(world, group, killed_cells, &killed, &last_cell);
        // A fall through two levels damages the group twice, so cells from both landings collect
        // here, up to the caller's four.
        for (int32_t i = 0; i < killed && cells && count && *count < 4; ++i)
            cells[(*count)++] = killed_cells[i];
        // The coordinates already name the landing square, so the drops of a dead group fall there
        // and not beside the pit above.
        if (outcome == 2) {
            if (out_killed) *out_killed = 1;
            if (out_last_cell) *out_last_cell = last_cell;
            return 1;
        }
    }
    return 1;
}

// Drops what the creatures that died on the way leave behind, by the cells they stood in;
// survivors are not touched. Returns the sum of what the drop calls report.
int orch_drop_moving_fixed_possessions_compat(Tk1World *world, int32_t creature_type,
                                              const uint8_t *cells, int32_t count, int32_t map,
                                              int32_t x, int32_t y) {
    if (!tk1_world_things_loaded(world) || !cells || count <= 0) return 0;
    Tk1V1DropCells plan{};
    // The count is capped at 4, the size of the cell buffers that go with it.
    if (!tk1_v1_melee_moving_fixed_drop_cells_plan_f0187_pc34(cells, std::min(count, 4), &plan) ||
        !plan.ok)
        return 0;
    int32_t placed = 0;
    for (int32_t i = 0; i < plan.count && i < 4; ++i)
        placed += orch_drop_creature_fixed_possessions_compat(world, creature_type, plan.cells[i],
                                                              map, x, y, nullptr);
    return placed;
}

// Returns 1 when the group was removed and 0 when the plan keeps it or the group is not in the
// world's array. Drops come first and freeing last, since freeing wipes the health and possessions
// that the drops are taken from.
int orch_apply_group_move_removal_plan_f0267_compat(Tk1World *world, Tk1ThingGroup *group,
                                                    const uint8_t *cells, int32_t count,
                                                    int32_t killed, int32_t allowed, int32_t map,
                                                    int32_t x, int32_t y) {
    if (!tk1_world_things_loaded(world) || !group) return 0;
    const int32_t group_index = group_index_of(world->dungeon_things, group);
    if (group_index < 0) return 0;
    Tk1V1GroupMoveRemovalPlan plan{};
    if (!TK1_V1_PlanGroupMoveRemovalAfterPitTeleporterF0267Pc34Compat(killed ? 1 : 0,
                                                                      allowed ? 1 : 0, -1, 0, x,
                                                                      y, &plan) ||
        !plan.remove)
        return 0;
    if (plan.drop_creature_possessions) {
        orch_drop_moving_fixed_possessions_compat(world, group->creature_type, cells, count, map,
                                                  x, y);
        // The creatures still in the record are handled apart from those in cells, which the fall
        // has already taken out of it.
        Tk1V1DropCells remaining{};
        if (tk1_v1_melee_group_fixed_drop_cells_plan_f0190_pc34(group, &remaining) && remaining.ok)
            for (int32_t i = 0; i < remaining.count && i < 4; ++i)
                orch_drop_creature_fixed_possessions_compat(world, group->creature_type,
                                                            remaining.cells[i], map, x, y, nullptr);
    }
    if (plan.drop_group_possessions)
        orch_drop_group_slot_possessions_compat(world, group, map, x, y, nullptr);
    // The group leaves no record behind: one that stayed in use in no list
    // would be a group nobody sees and no generator could use again.
    free_group(world, *group, group_index);
    return 1;
}

// Queues the group to try again; it is then in no square list and the event's w6 is what leads
// back to it. Callers treat a result of 1 as queued.
int orch_schedule_deferred_group_move_compat(Tk1World *world, int32_t map, int32_t x, int32_t y,
                                             int32_t group_index) {
    // Negative coordinates are refused here because the casts below would turn them into huge
    // unsigned values.
    if (!decoded_group(world, group_index) || map < 0 || x < 0 || y < 0) return 0;
    const uint16_t thing = group_thing(group_index);
    Tk1V1Event built{};
    if (!tk1v1_f0265_build_move_group_event(world->tick, static_cast<uint32_t>(map),
                                            static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                            thing, 0, &built))
        return 0;
    Tk1TimelineEvent e{};
    // The builder's event type picks the timeline kind: type 61 becomes kind 18, and another type
    // becomes 17.
    e.kind = built.type == kSeenMoveEventType ? kSeenDeferredMoveKind : kDeferredMoveKind;
    // Just the low 24 bits of map_time are the tick: 0x03000105 fires at 0x105 = 261. The map is
    // taken from the argument instead.
    e.fire_tick = built.map_time & 0x00FFFFFFu;
    e.map = map;
    e.x = built.x;
    e.y = built.y;
    e.w6 = group_index;
    e.w7 = thing;
    e.w8 = built.type;
    return F0721_TIMELINE_Schedule_Compat(&world->timeline, &e);
}

// Puts the group at the front of the square's list and leaves active entries and events alone. The
// group must not be in a list already, since its next link is overwritten.
int orch_link_existing_group_to_square_head_only_compat(Tk1World *world, int32_t group_index,
                                                        int32_t map, int32_t x, int32_t y) {
    Tk1ThingGroup *group = decoded_group(world, group_index);
    if (!group) return 0;
    Tk1DungeonHeader *h = world->dungeon_header;
    Tk1DungeonThings *t = world->dungeon_things;
    const int byte = square_byte(world, map, x, y);
    if (byte < 0) return 0;
    const uint16_t thing = group_thing(group_index);
    // A square without this bit has no first-thing entry to change, so the list function has to
    // link the first thing.
    if (!(byte & TK1_SQUARE_THING_BIT))
        return F0514_DUNGEON_LinkThingToList_Compat(h, t, thing, TK1_THING_END_OF_LIST, map, x, y) == 1
                   ? 1
                   : 0;
    const int entry = orch_square_first_thing_list_index_compat(h, map, x, y);
    if (!t->first_things || entry < 0 || entry >= t->first_thing_count) return 0;
    // The group points at the old head before it becomes the head; if this step fails, the list is
    // still as it was.
    if (!orch_set_next_thing_compat(t, thing, t->first_things[entry])) return 0;
    t->first_things[entry] = thing;
    return 1;
}

// Links the group and then makes it live: it gets or keeps one active entry and a wandering event.
// When linking fails, neither is touched.
int orch_link_existing_group_to_square_compat(Tk1World *world, int32_t group_index, int32_t map,
                                              int32_t x, int32_t y) {
    if (!orch_link_existing_group_to_square_head_only_compat(world, group_index, map, x, y))
        return 0;
    Tk1ThingGroup *group = decoded_group(world, group_index);
    // A group that is already active (one moved on the current map) keeps
    // its one entry, which follows it: a second entry would make it act
    // twice a tick.
    const int32_t entry = active_entry_of(world, group_index);
    if (entry >= 0 && static_cast<uint32_t>(map) == world->current_map) {
        // The position is kept in the AI words and again in the group state's second and third
        // arrays, so both must follow the move.
        int32_t *words = world->creature_ai[entry].words;
        words[TK1_AI_WORD_MAP] = map;
        words[TK1_AI_WORD_X] = x;
        words[TK1_AI_WORD_Y] = y;
        if (entry < TK1_GROUP_STATE_RECORDS) {
            world->group_state.second[entry] = static_cast<uint8_t>(x);
            world->group_state.third[entry] = static_cast<uint8_t>(y);
        }
    } else {
        // An entry that does not fit the destination map is removed before the new one is added,
        // so the group never has both.
        if (entry >= 0) orch_remove_active_group_state_compat(world, group_index);
        orch_add_generated_group_active_state_compat(world, group_index, group, map, x, y,
                                                     kActiveStateExtra);
    }
    orch_schedule_generated_group_wandering_event_compat(world, group_index, group, map, x, y);
    return 1;
}

// Creates the smoke for a group that died wholly while moving. It returns 0 when some survived,
// the creature info is unavailable or the plan wants no smoke.
int orch_apply_moving_killed_all_afterplay_f0190_compat(
    Tk1World *world, int32_t group_index, const Tk1ThingGroup *group, int32_t killed_all,
    int32_t event_map, int32_t event_x, int32_t event_y, int32_t last_cell,
    int32_t destination_map, int32_t destination_x, int32_t destination_y) {
    if (!world || !group || !killed_all) return 0;
    Tk1CreatureInfo info{};
    if (!F0890d_ORCH_GetCreatureInfoForWorld_Compat(world, group->creature_type, &info)) return 0;
    // The event square and the destination are passed separately, because teleporters and pits can
    // take the group far from where its move began.
    const Tk1V1MovingKilledInput in = {TK1_KILL_GROUP,
                                       group_index,
                                       static_cast<int32_t>(info.attributes),
                                       event_map,
                                       event_x,
                                       event_y,
                                       last_cell,
                                       {destination_map, destination_x, destination_y},
                                       static_cast<int32_t>(world->tick)};
    Tk1V1MovingKilledPlan plan{};
    if (!tk1_v1_melee_moving_killed_all_afterplay_plan_f0190_pc34(&in, &plan) || !plan.smoke_wanted)
        return 0;
    // A cell outside 0 to 3 falls back to 0, which covers the centred value 255 and the -1 that
    // means no last cell.
    const int32_t cell = plan.smoke.cell >= 0 && plan.smoke.cell < 4 ? plan.smoke.cell : 0;
    return orch_create_explosion_with_fallback_compat(world, &plan.smoke, cell);
}

// Turns a generator's plan into a real group. Returns 1 when the group stands on a square or waits
// in the timeline; on 0 after a record was taken, that record has been freed again.
int orch_materialize_generated_group_compat(Tk1World *world, int32_t map, int32_t x, int32_t y,
                                            const Tk1GeneratorResult *plan,
                                            Tk1TeleporterBuzzList *buzzes) {
    if (buzzes) *buzzes = Tk1TeleporterBuzzList{};
    if (!tk1_world_things_loaded(world) || !plan || !plan->create) return 0;
    const int byte = square_byte(world, map, x, y);
    if (byte < 0 || !(byte & TK1_SQUARE_THING_BIT)) return 0;
    Tk1DungeonThings *t = world->dungeon_things;
    if (!t->groups) return 0;
    // With raw data present, a record is used just when it also has a raw one: 60 decoded groups
    // over 50 raw ones leave indices 0 to 49 to search.
    const int32_t stored = t->raw[TK1_THING_GROUP] ? t->thing_counts[TK1_THING_GROUP] : t->group_count;
    int32_t index = -1;
    for (int32_t i = 0; i < t->group_count && i < stored && index < 0; ++i)
        if (t->groups[i].link == TK1_THING_NONE) index = i;
    if (index < 0) return 0;

    Tk1ThingGroup &g = t->groups[index];
    g = Tk1ThingGroup{};
    // From here the record counts as in use, although the group is not on a square yet.
    g.link = TK1_THING_END_OF_LIST;
    g.possessions = TK1_THING_END_OF_LIST;
    g.creature_type = static_cast<uint8_t>(plan->creature_type);
    g.cells = static_cast<uint8_t>(plan->cells);
    // Clamped because health is stored in 16 bits: a planned 70000 becomes 65535 instead of
    // wrapping to 4464.
    for (int i = 0; i < 4; ++i) g.health[i] = static_cast<uint16_t>(std::clamp(plan->health[i], 0, 0xFFFF));
    g.behaviour = 0;
    g.count_field = static_cast<uint8_t>(plan->highest_creature & 3);
    g.direction = static_cast<uint8_t>(plan->facing & 3);
    // The record is complete in both forms before the destination helpers start to change it.
    tk1_world_write_raw_group(t, index);

    int32_t dm = map, dx = x, dy = y, killed = 0, count = 0, last_cell = -1;
    uint8_t cells[4] = {};
    // The result can be ignored: a square that can't be read leaves the coordinates there, and the
    // pit step then fails on the same square.
    orch_resolve_group_f0267_teleporter_destination_compat(world, index, &dm, &dx, &dy, buzzes);
    if (!orch_resolve_group_f0267_pit_destination_compat(world, &g, &dm, &dx, &dy, &killed, cells,
                                                         &count, &last_cell)) {
        free_group(world, g, index);
        return 0;
    }
    const int allowed = orch_is_group_creature_allowed_on_map_compat(world, &g, dm);
    // Occupancy is looked up just for a living group that may be on the map; otherwise it counts
    // as 0.
    const int occupied = !killed && allowed && orch_square_has_group_or_party_compat(world, dm, dx, dy);
    Tk1V1DeferredGroupMoveRoute route{};
    TK1_V1_PlanDeferredGroupMoveRouteF0267Pc34Compat(killed, allowed, occupied, 0, 0,
                                                     static_cast<int32_t>(world->tick), dx, dy, dx,
                                                     dy, &route);
    if (!route.ok || route.route == TK1_GROUP_ROUTE_REMOVE) {
        orch_apply_group_move_removal_plan_f0267_compat(world, &g, cells, count, killed, allowed,
                                                        dm, dx, dy);
        // The removal returns without freeing when its plan does not ask for removal. The link
        // shows whether the record is still in use, so it is not freed twice.
        if (g.link != TK1_THING_NONE) free_group(world, g, index);
        return 0;
    }
    // Survivors go on, but those lost in the fall still leave their drops at the landing square,
    // even if the group has to wait.
    orch_drop_moving_fixed_possessions_compat(world, g.creature_type, cells, count, dm, dx, dy);
    if (route.route == TK1_GROUP_ROUTE_RETRY) {
        // If the timeline refuses the event, control falls through to the freeing below, since
        // nothing would lead back to the group.
        if (orch_schedule_deferred_group_move_compat(world, dm, dx, dy, index) == 1) return 1;
    } else if (orch_link_existing_group_to_square_compat(world, index, dm, route.x, route.y)) {
        return 1;
    }
    // Neither linked nor waiting: the record is not left in use.
    free_group(world, g, index);
    return 0;
}

// Sends the things from TK1_THING_WEAPON upward through the mover, and returns how many moves
// reported 1. Groups are left to the function below.
int orch_f0249_move_non_group_square_things_compat(Tk1World *world, int32_t map, int32_t x,
                                                   int32_t y) {
    if (!tk1_world_things_loaded(world)) return 0;
    const Tk1DungeonThings *t = world->dungeon_things;
    uint16_t things[kWalkLimit];
    int n = 0;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(world->dungeon_header, t, map, x, y);
    for (int walked = 0; walked < kWalkLimit && thing <= 0xFFFD; ++walked) {
        // The things are gathered first and moved afterwards, because a move can change the next
        // links this walk depends on.
        if (tk1_thing_type(thing) >= TK1_THING_WEAPON) things[n++] = thing;
        thing = orch_next_thing_compat(t, thing);
    }
    int moved = 0;
    for (int i = 0; i < n; ++i) {
        // Source and destination are the same square: each thing is moved from where it lies onto
        // that square again.
        const Tk1ThingMoveRequest request = {things[i], map, x, y, map, x, y};
        moved += F0267_MOVE_MoveThingOnLoadedChain_Compat(world, &request, nullptr) == 1;
    }
    return moved;
}

// Returns 1 also when there is no group to move or projectiles killed it first; 0 means the move
// did not happen.
int orch_f0249_move_group_first_square_thing_compat(Tk1World *world, int32_t map, int32_t x,
                                                    int32_t y, Tk1TickResult *result) {
    if (!tk1_world_things_loaded(world)) return 0;
    const int32_t group_index = first_group_on_square(world, map, x, y);
    if (group_index < 0) return 1;
    int32_t killed = 0;
    // Runs before the unlink, while the group is still on its square, so a group killed here ends
    // the work with no receipt to undo.
    if (!orch_apply_f0266_group_projectile_precheck_compat(world, group_index, map, x, y, x, y,
                                                           &killed))
        return 0;
    if (killed) return 1;
    Tk1SquareUnlinkReceipt unlinked{};
    // The group must leave its list before the handler places it, or linking it again would
    // overwrite the next link its old list still relies on.
    if (!orch_unlink_thing_from_square_with_receipt_compat(
            world, map, x, y, static_cast<uint16_t>(TK1_THING_GROUP << 10 | group_index),
            &unlinked))
        return 0;
    // The event is handed straight to the handler and not queued, so the move happens within this
    // call.
    Tk1TimelineEvent move{};
    move.kind = 17;
    move.fire_tick = world->tick;
    move.map = map;
    move.x = x;
    move.y = y;
    move.w6 = group_index;
    move.w7 = TK1_THING_GROUP << 10 | group_index;
    if (orch_handle_deferred_group_move_event_compat(world, &move, result)) return 1;
    // A move that failed (a full timeline for its retry, a destination it
    // could not be linked to) put the group nowhere: it stays where it was.
    orch_restore_unlinked_thing_receipt_compat(world, &unlinked);
    return 0;
}

// Takes a thing out of a square's list and records its neighbours for a restore. The receipt holds
// while that list stays as the unlink left it; after other changes its previous and next may be
// stale.
int orch_unlink_thing_from_square_with_receipt_compat(Tk1World *world, int32_t map, int32_t x,
                                                      int32_t y, uint16_t thing,
                                                      Tk1SquareUnlinkReceipt *receipt) {
    // Reset to not done before the checks, so restoring after a failed unlink does nothing.
    if (receipt) *receipt = Tk1SquareUnlinkReceipt{0, -1, TK1_THING_NONE, TK1_THING_NONE,
                                                   TK1_THING_NONE, 0, map, x, y};
    if (!tk1_world_things_loaded(world) || thing > 0xFFFD) return 0;
    Tk1DungeonHeader *h = world->dungeon_header;
    Tk1DungeonThings *t = world->dungeon_things;
    const int byte = square_byte(world, map, x, y);
    if (byte < 0 || !(byte & TK1_SQUARE_THING_BIT) || !t->first_things) return 0;
    const int entry = orch_square_first_thing_list_index_compat(h, map, x, y);
    if (entry < 0 || entry >= t->first_thing_count) return 0;
    uint16_t previous = TK1_THING_NONE;
    uint16_t current = t->first_things[entry];
    for (int n = 0; n < kWalkLimit && current <= 0xFFFD; ++n) {
        // The top two bits are left out of the comparison: 0x5005 and 0x1005 are the same thing.
        // The receipt keeps the reference as the list held it.
        if ((current & 0x3FFF) == (thing & 0x3FFF)) {
            const uint16_t next = orch_next_thing_compat(t, current);
            const bool last = previous == TK1_THING_NONE && next > 0xFFFD;
            // The sole thing on a square also takes the square's first-thing entry with it, so
            // this case goes through the list function.
            if (last) {
                if (F0515_DUNGEON_UnlinkThingFromList_Compat(h, t, current, TK1_THING_END_OF_LIST, map, x, y) != 1)
                    return 0;
            } else if (previous == TK1_THING_NONE) {
                t->first_things[entry] = next;
            } else if (!orch_set_next_thing_compat(t, previous, next)) {
                return 0;
            }
            // Comes after the neighbours are joined; next was read earlier, so cutting the link
            // here loses nothing.
            orch_set_next_thing_compat(t, current, TK1_THING_END_OF_LIST);
            if (receipt)
                *receipt = Tk1SquareUnlinkReceipt{1, entry, current, previous, next, last ? uint16_t{1} : uint16_t{0},
                                                  map, x, y};
            return 1;
        }
        previous = current;
        current = orch_next_thing_compat(t, current);
    }
    return 0;
}

// Undoes one successful unlink, by making the entry again if the square was emptied or by putting
// the thing back between its old neighbours.
int orch_restore_unlinked_thing_receipt_compat(Tk1World *world,
                                               const Tk1SquareUnlinkReceipt *receipt) {
    if (!tk1_world_things_loaded(world) || !receipt || !receipt->done || receipt->thing > 0xFFFD)
        return 0;
    Tk1DungeonThings *t = world->dungeon_things;
    if (receipt->emptied) {
        // The square gets its entry again, with the thing alone on it.
        if (square_byte(world, receipt->map, receipt->x, receipt->y) & TK1_SQUARE_THING_BIT) return 0;
        return F0514_DUNGEON_LinkThingToList_Compat(world->dungeon_header, t, receipt->thing, TK1_THING_END_OF_LIST,
                                                    receipt->map, receipt->x, receipt->y) == 1
                   ? 1
                   : 0;
    }
    if (!t->first_things || receipt->index < 0 || receipt->index >= t->first_thing_count) return 0;
    // The thing points at its old successor before the list leads to it, so the rest of the list
    // stays reachable.
    if (!orch_set_next_thing_compat(t, receipt->thing, receipt->next)) return 0;
    // No previous thing means it was the head, so the square's entry is set instead of a
    // neighbour's link.
    if (receipt->previous == TK1_THING_NONE)
        t->first_things[receipt->index] = receipt->thing;
    else if (!orch_set_next_thing_compat(t, receipt->previous, receipt->thing))
        return 0;
    return 1;
}
