/*
 * Turns facts about creature groups, squares and time into plans or rotated values, written
 * through output pointers, and keeps no state between calls. Apart from the constant getters and
 * text functions, a return of 0 mostly means an unusable argument, while 1 only means that an
 * answer was written; the plan's own fields tell whether anything should move, fall or be removed.
 * An ordinary move takes two stages: one function chooses step, stay or leave, and the next turns
 * that choice into unlink, link, remove and reschedule flags. Most plans are zeroed first, so a
 * field that a branch leaves alone reads as 0.
 */
#include "tk1/rules/tk1_group_move_plans.h"

#include <cstring>

#include "tk1/world/tk1_dungeon_access.h"

namespace {

// Slot number for each position 0 to 7. The backpack slot 13 stands at positions 2, 5 and 7 and
// slot 10 at positions 0 and 4, so these two come up more often than the others.
constexpr uint8_t kStealFromSlots[8] = {10, 11, 13, 12, 10, 13, 6, 13};
constexpr int kBackpackSlot = 13;
constexpr int kBackpackRange = 17;
// Marks a centred thing instead of four packed cells. Unpacked by mistake it would read as cell 3
// for all four creatures, so the rotation code has to test for it before turning cells.
constexpr int kCellsCentred = 255;

// Steps by direction: 0 lowers y, 1 raises x, 2 raises y and 3 lowers x. Both arrays are indexed
// together, so a direction must be masked to 0..3 first.
constexpr int32_t kStepX[4] = {0, 1, 0, -1};
constexpr int32_t kStepY[4] = {-1, 0, 1, 0};

// Each creature owns two bits, creature 0 the lowest. A packed value of 228 (binary 11100100)
// gives 0, 1, 2 and 3 for creatures 0 to 3.
int32_t two_bits(int32_t packed, int creature) { return (packed >> (2 * creature)) & 3; }

}  // namespace

// A position outside the table gives 0, which is no entry of the table, so it can't be mistaken
// for a listed slot.
int tk1_v1_steal_from_slot_indices_pc34(int position) {
    return position >= 0 && position < 8 ? kStealFromSlots[position] : 0;
}

int tk1_v1_steal_from_slot_indices_is_backpack_pc34(int slot) { return slot == kBackpackSlot; }

int tk1_v1_steal_from_slot_indices_backpack_random_range_pc34() { return kBackpackRange; }

// The mask fits only while the table has eight entries: a counter of 9 masked with 7 gives
// position 1. Change the table, the mask and the size together.
int tk1_v1_steal_from_slot_indices_counter_mod_mask_pc34() { return 7; }

int tk1_v1_steal_from_slot_indices_size_pc34() { return 8; }

// Hands out the constant table itself, not a copy; it lives as long as the program and must not be
// freed.
const uint8_t *tk1_v1_steal_from_slot_indices_table_pc34() { return kStealFromSlots; }

// Copies the table and constants into the receipt and checks that the accessors agree with each
// other. The result is the consistency flag, so 0 means either a null receipt or a mismatch.
int tk1_v1_steal_from_slot_indices_run_pc34(Tk1V1StealFromSlotReceipt *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    receipt->size = tk1_v1_steal_from_slot_indices_size_pc34();
    receipt->mask = tk1_v1_steal_from_slot_indices_counter_mod_mask_pc34();
    receipt->backpack_slot = kBackpackSlot;
    receipt->backpack_range = tk1_v1_steal_from_slot_indices_backpack_random_range_pc34();
    // Masking reaches each entry exactly when the size is one more than the mask, here 8 and 7.
    bool consistent = receipt->size == receipt->mask + 1;
    const uint8_t *table = tk1_v1_steal_from_slot_indices_table_pc34();
    for (int i = 0; i < 8; ++i) {
        receipt->table[i] = table[i];
        consistent = consistent && tk1_v1_steal_from_slot_indices_pc34(i) == table[i];
    }
    // Position 8 is the first one past the table, so this covers the out-of-range answer as well.
    consistent = consistent && tk1_v1_steal_from_slot_indices_pc34(8) == 0 &&
                 tk1_v1_steal_from_slot_indices_is_backpack_pc34(kBackpackSlot);
    receipt->consistent = consistent ? 1 : 0;
    return receipt->consistent;
}

int32_t TK1_V1_GroupValueUpdatedWithCreatureValueF0178Pc34Compat(int32_t packed, int creature,
                                                                 int32_t value) {
    return F0178_GROUP_GetGroupValueUpdatedWithCreatureValue(packed, creature, value);
}

// Turns creatures 0 to last_creature one by one. Old values are read from the untouched arguments
// and results gather in separate copies, so turning one creature can't disturb what is read for
// the next. On a refused argument the outputs stay unwritten.
int TK1_V1_ApplyGroupTeleporterRotationF0262Pc34Compat(const Tk1ThingTeleporter *teleporter,
                                                       int last_creature, int size_flag,
                                                       int32_t directions, int32_t cells,
                                                       int32_t *out_directions, int32_t *out_cells) {
    if (!teleporter || !out_directions || !out_cells || last_creature < 0) return 0;
    const int32_t r = teleporter->rotation & 3;
    const bool absolute = teleporter->absolute_rotation != 0;
    // A centred group keeps its 255 cell value, but its direction is still turned below.
    const bool centred = cells == kCellsCentred;
    int32_t new_directions = directions;
    int32_t new_cells = cells;
    // A group never has more than four creatures.
    const int last = last_creature > 3 ? 3 : last_creature;
    for (int i = 0; i <= last; ++i) {
        const int32_t direction = two_bits(directions, i);
        if (!centred) {
            int32_t cell = two_bits(cells, i);
            const int32_t turned = r != 0 ? cell + r : cell;
            // Under absolute rotation with the size flag, a creature's cell moves by as much as
            // its facing does. With r = 1 and an old direction of 3, m is (1 - 3) & 3 = 2, so the
            // cell advances by two.
            if (size_flag && absolute) {
                const int32_t m = (r - direction) & 3;
                if (m != 0) cell += m;
            } else if (size_flag || !absolute) {
                // Only a relative rotation gets here, whatever the size flag, because absolute
                // with the flag was taken above. Absolute without the flag matches neither branch
                // and keeps the cell.
                cell = turned;
            }
            new_cells = F0178_GROUP_GetGroupValueUpdatedWithCreatureValue(new_cells, i, cell);
        }
        // Absolute rotation makes all turned creatures face r; relative rotation adds r to each,
        // so their facings keep their differences.
        const int32_t turned_direction = absolute ? r : direction + r;
        new_directions =
            F0178_GROUP_GetGroupValueUpdatedWithCreatureValue(new_directions, i, turned_direction);
    }
    *out_directions = new_directions;
    *out_cells = new_cells;
    return 1;
}

// Turns a single direction and cell by the rules of its kind. An unknown kind returns 0 and leaves
// both outputs unwritten.
int TK1_V1_ApplyTeleporterRotationF0267Pc34Compat(int kind, int32_t source_word,
                                                  const Tk1ThingTeleporter *teleporter,
                                                  int32_t direction, int32_t cell,
                                                  int32_t *out_direction, int32_t *out_cell) {
    if (!teleporter || !out_direction || !out_cell) return 0;
    const int32_t r = teleporter->rotation & 3;
    const bool absolute = teleporter->absolute_rotation != 0;
    // Relative turns wrap within 0..3: direction 3 with r = 2 gives 5 & 3 = 1.
    const int32_t turned = absolute ? r : (direction + r) & 3;
    switch (kind) {
    case TK1_ROTATE_PARTY:
        *out_direction = turned;
        *out_cell = cell;
        return 1;
    // The cell turns along with the direction only for a relative rotation; an absolute one
    // changes the direction and leaves the cell.
    case TK1_ROTATE_PROJECTILE:
        *out_direction = turned;
        *out_cell = absolute ? cell : (cell + r) & 3;
        return 1;
    // An object's direction passes through unchanged; only its cell can turn, and only for a
    // relative rotation.
    case TK1_ROTATE_OBJECT:
        *out_direction = direction;
        *out_cell = !absolute && source_word != TK1_ROTATE_SOURCE_PROJECTILE_OBJECT ? (cell + r) & 3 : cell;
        return 1;
    // The 255 marker has to pass through whole, since (255 + r) & 3 would turn it into an ordinary
    // cell.
    case TK1_ROTATE_CENTRED:
        *out_direction = turned;
        *out_cell = cell == kCellsCentred || absolute || r == 0 ? cell : (cell + r) & 3;
        return 1;
    default:
        return 0;
    }
}

int TK1_V1_PlanGroupMoveRemovalAfterPitTeleporterF0267Pc34Compat(
    int killed_by_fall, int allowed_on_map, int32_t creature_index, int32_t extra, int32_t x,
    int32_t y, Tk1V1GroupMoveRemovalPlan *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof *plan);
    // A group that survives and is allowed gets sound mode 255 and zeros elsewhere, position
    // included, so read remove before using x and y.
    if (!killed_by_fall && allowed_on_map) {
        plan->sound_mode = 255;
        return 1;
    }
    plan->remove = 1;
    // A group the fall killed is reported as killed even where it was allowed.
    plan->reason = killed_by_fall ? TK1_GROUP_REMOVED_KILLED_BY_FALL : TK1_GROUP_REMOVED_NOT_ALLOWED;
    plan->drop_creature_possessions = 1;
    plan->drop_group_possessions = 1;
    plan->sound_mode = 2;
    plan->x = x;
    plan->y = y;
    // A negative index is still copied below; this flag tells whether it names a creature.
    plan->creature_index_valid = creature_index >= 0 ? 1 : 0;
    plan->creature_index = creature_index;
    plan->extra = extra;
    return 1;
}

// Picks one route in a fixed priority: removal, plain move, alternative square, retry. Killed wins
// over not allowed when choosing the reason.
int TK1_V1_PlanDeferredGroupMoveRouteF0267Pc34Compat(int killed, int allowed, int blocked,
                                                     int audible, int alternative_free,
                                                     int32_t event_time, int32_t x, int32_t y,
                                                     int32_t alternative_x, int32_t alternative_y,
                                                     Tk1V1DeferredGroupMoveRoute *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof *plan);
    plan->ok = 1;
    plan->x = x;
    plan->y = y;
    plan->audible = audible ? 1 : 0;
    // Removal is settled before blocked is looked at, so a dead or refused group never waits for a
    // free square.
    if (killed || !allowed) {
        plan->route = TK1_GROUP_ROUTE_REMOVE;
        plan->removal_reason = killed ? TK1_GROUP_REMOVED_KILLED_BY_FALL : TK1_GROUP_REMOVED_NOT_ALLOWED;
        return 1;
    }
    if (!blocked) {
        plan->route = TK1_GROUP_ROUTE_MOVE;
    } else if (alternative_free) {
        plan->route = TK1_GROUP_ROUTE_ALTERNATIVE;
        plan->x = alternative_x;
        plan->y = alternative_y;
    } else {
        // The delay counts from the event's own time, and x and y still name the blocked square,
        // so the retry aims at the same place.
        plan->route = TK1_GROUP_ROUTE_RETRY;
        plan->retry = 1;
        plan->retry_time = event_time + kTk1GroupMoveRetryTicks;
        // The sound waits for the move that happens.
        plan->audible = 0;
    }
    return 1;
}

int TK1_V1_PlanOrdinaryGroupMoveF0267Pc34Compat(int32_t x, int32_t y, int32_t direction,
                                                int passable, int occupied, int leave,
                                                uint32_t current_tick, Tk1V1OrdinaryGroupMove *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof *plan);
    const int d = direction & 3;
    plan->ok = 1;
    // The target is the square ahead even when the group ends up staying; the apply stage puts the
    // current square back in that case.
    plan->target_x = x + kStepX[d];
    plan->target_y = y + kStepY[d];
    // An impassable or occupied square wins over leave, so a group can't leave through it.
    if (!passable || occupied) {
        plan->kind = TK1_GROUP_MOVE_STAY;
        plan->event_time = (int32_t)(current_tick + 1);
    } else if (leave) {
        plan->kind = TK1_GROUP_MOVE_LEAVE;
        plan->event_time = 0;
    } else {
        plan->kind = TK1_GROUP_MOVE_STEP;
        plan->event_time = (int32_t)(current_tick + 1);
    }
    return 1;
}

// Turns the chosen kind into flags for linking, removal and rescheduling. A null move returns 0,
// but only after the plan is cleared, so its ok reads 0.
int TK1_V1_PlanOrdinaryGroupMoveApplyF0267Pc34Compat(const Tk1V1OrdinaryGroupMove *move,
                                                     int32_t map, int32_t x, int32_t y,
                                                     int32_t direction, int32_t cell_byte,
                                                     uint32_t tick, Tk1V1OrdinaryGroupMoveApply *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof *plan);
    if (!move) return 0;
    plan->ok = 1;
    plan->direction = direction & 3;
    plan->source_map = map;
    plan->source_x = x;
    plan->source_y = y;
    // An ordinary move stays on its map; only the coordinates can differ between source and
    // target.
    plan->target_map = map;
    plan->target_x = move->target_x;
    plan->target_y = move->target_y;
    switch (move->kind) {
    case TK1_GROUP_MOVE_STEP:
        plan->unlink_source = 1;
        plan->link_target = 1;
        plan->reschedule = 1;
        break;
    case TK1_GROUP_MOVE_STAY:
        plan->reschedule = 1;
        plan->target_x = x;
        plan->target_y = y;
        break;
    // The group is taken off its square and removed, with neither link nor reschedule set.
    case TK1_GROUP_MOVE_LEAVE:
        plan->unlink_source = 1;
        plan->remove_group = 1;
        break;
    default:
        break;
    }
    plan->cell_byte = cell_byte;
    plan->event_time = (int32_t)(tick + 1);
    // The event follows the group: a step schedules it on the new square, a stay on the old one.
    // These fields are also filled for a leaving group, so reschedule decides whether they count.
    plan->event_map = plan->target_map;
    plan->event_x = plan->target_x;
    plan->event_y = plan->target_y;
    return 1;
}

int TK1_V1_PlanGroupPitFallSquareF0267Pc34Compat(int square_type, int pit_type, int open_bit,
                                                 int square_bit0, Tk1V1GroupPitFallPlan *plan) {
    if (!plan) return 0;
    plan->ok = 1;
    // All three conditions must hold; with bit 0 set, even an open pit does not make the group
    // fall.
    plan->falls = square_type == pit_type && open_bit && !square_bit0 ? 1 : 0;
    return 1;
}

int TK1_V1_PlanGroupTeleporterDestinationF0267Pc34Compat(
    int square_type, int teleporter_type, int open_bit, int teleporter_found, int scope,
    int audible, int32_t destination_map, int32_t destination_x, int32_t destination_y,
    int32_t current_map, int32_t current_x, int32_t current_y, int32_t map_count,
    Tk1V1GroupTeleporterDestination *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof *plan);
    plan->ok = 1;
    // Needs an open teleporter square, a teleporter found on it, scope bit 0 and a map index below
    // the count. With map_count 4, maps 0 to 3 pass and -1 or 4 leaves the group where it is,
    // still with ok 1.
    const bool teleported = square_type == teleporter_type && open_bit && teleporter_found &&
                            (scope & 1) && destination_map >= 0 && destination_map < map_count;
    plan->teleported = teleported ? 1 : 0;
    if (teleported) {
        plan->same_square = destination_map == current_map && destination_x == current_x &&
                                    destination_y == current_y
                                ? 1
                                : 0;
        plan->audible = audible ? 1 : 0;
        plan->map = destination_map;
        plan->x = destination_x;
        plan->y = destination_y;
    } else {
        // The current place is filled in, so map, x and y can be read without testing teleported
        // first.
        plan->map = current_map;
        plan->x = current_x;
        plan->y = current_y;
    }
    return 1;
}

int TK1_V1_PlanGeneratedGroupPlacementF0183F0180Pc34Compat(
    int32_t current_map, int32_t group_map, int32_t x, int32_t y, int32_t group_thing,
    int32_t creature_type, int32_t cell_byte, int32_t direction_byte, int32_t active_word,
    uint32_t current_tick, Tk1V1GeneratedGroupPlacement *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof *plan);
    plan->ok = 1;
    plan->creature_type = creature_type;
    plan->map = group_map;
    plan->x = x;
    plan->y = y;
    plan->direction = direction_byte & 3;
    plan->group_thing = group_thing;
    plan->one = 1;
    // One word carries two signed 16-bit numbers, count low and capacity high: 0x003C0005 means 5
    // active groups of 60.
    const int32_t count = (int16_t)(active_word & 0xFFFF);
    const int32_t capacity = (int16_t)((uint32_t)active_word >> 16);
    // On another map, or with no capacity, the group gets its place and event but is not added to
    // the active groups.
    if (capacity > 0 && count >= 0 && group_map == current_map) {
        if (count >= capacity) {
            // A full list clears ok while the function still returns 1 and fills in the event, so
            // check ok and not just the return value.
            plan->ok = 0;
        } else {
            plan->add_active = 1;
            plan->add_active_again = 1;
            plan->cell_byte = cell_byte;
            std::memset(plan->cleared, 0xFF, sizeof plan->cleared);
        }
    }
    plan->event_time = (int32_t)(current_tick + 1);
    plan->event_map = group_map;
    plan->event_x = x;
    plan->event_y = y;
    plan->event_group_thing = group_thing;
    plan->event_creature_type = creature_type;
    plan->event_type = kTk1GroupBehaviourEventType;
    return 1;
}

int TK1_V1_PlanLordVorragAdjacentRetryF0252Pc34Compat(int32_t creature_type, int32_t chance,
                                                      int32_t direction, int32_t x, int32_t y,
                                                      int32_t square_eligible,
                                                      int32_t square_occupied,
                                                      Tk1V1FinalBossRetry *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof *plan);
    plan->ok = 1;
    plan->x = x;
    plan->y = y;
    // For another creature type or a nonzero chance, the plan keeps the given square with
    // attempted 0.
    if (creature_type != kTk1FinalBossCreatureType || chance != 0) return 1;
    plan->attempted = 1;
    // The original's own order of the four neighbours.
    switch (direction & 3) {
    // This order differs from kStepX and kStepY: 0 tries x - 1, 1 tries x + 1, 2 tries y - 1 and 3
    // tries y + 1. Using those tables here would pick other squares.
    case 0: plan->x = x - 1; break;
    case 1: plan->x = x + 1; break;
    case 2: plan->y = y - 1; break;
    default: plan->y = y + 1; break;
    }
    // Eligibility must be above zero, so a negative value refuses. When refused, x and y still
    // name the tried square; read admitted before moving there.
    plan->admitted = square_eligible > 0 && square_occupied == 0 ? 1 : 0;
    return 1;
}

const char *TK1_V1_TeleporterRotation_SourceEvidencePc34Compat() {
    return "Corvex F0262 turns a group's packed creature directions and cells by a teleporter's "
           "rotation (absolute or relative, the size flag deciding how cells turn) through "
           "F0178; Corvex F0267 turns the party (kind 0), a projectile (kind 1), an object "
           "(kind 2, a projectile's associated object keeps its cell) and a centred thing "
           "(kind 3) by the same rotation.";
}

const char *TK1_V1_GroupMoveRemoval_SourceEvidencePc34Compat() {
    return "Corvex F0267 removes a group that a pit fall killed (reason 1) or that the "
           "destination map does not allow (reason 2), dropping the moving creatures' fixed "
           "possessions and the group's possessions with sound mode 2; a blocked deferred move "
           "tries the alternative square, else retries 5 ticks later; F0183 and F0180 place a "
           "generated group among the active groups with its event 37 at tick + 1; F0252 lets "
           "the final boss try a neighbouring square one time in four.";
}
