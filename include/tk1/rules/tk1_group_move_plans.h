// Title A's plans behind the moves of creature groups and flying things: how
// a teleporter turns a group, a projectile or the party; what becomes of a
// group that falls, is killed by the fall, may not enter a map, finds its
// square taken or is the final boss; where a generated group is placed; and
// the order in which a thief tries the champion's slots.
//
// Everything here reads only its arguments and fills a plan record; the
// world core does the linking, unlinking and scheduling a plan asks for.
// Plan functions return 1 with the plan filled, 0 when the out record is
// missing. Directions are 0 north, 1 east, 2 south, 3 west; a group's cells
// and directions hold two bits per creature, and cells 255 is one creature
// standing in the centre of its square.
#pragma once
#include <cstdint>

#include "shared/formats/tk1_dungeon_things.h"

// Steal-from slot table: the champion slots a thief tries, walked from a
// random start with the counter taken mod 8. Slot 13 stands for the whole
// backpack: the thief then tries 13 + random(17).
int tk1_v1_steal_from_slot_indices_pc34(int position);  // 0 beyond 0-7
int tk1_v1_steal_from_slot_indices_is_backpack_pc34(int slot);
int tk1_v1_steal_from_slot_indices_backpack_random_range_pc34();  // 17
int tk1_v1_steal_from_slot_indices_counter_mod_mask_pc34();       // 7
int tk1_v1_steal_from_slot_indices_size_pc34();                   // 8
const uint8_t *tk1_v1_steal_from_slot_indices_table_pc34();

struct Tk1V1StealFromSlotReceipt {
    int32_t size;          // 8
    int32_t mask;          // 7
    int32_t backpack_slot; // 13
    int32_t backpack_range;// 17
    uint8_t table[8];
    int32_t consistent;    // 1 when the lookups agree with the table
};
// A receipt of the fixed values. 1 when consistent, 0 for no receipt.
int tk1_v1_steal_from_slot_indices_run_pc34(Tk1V1StealFromSlotReceipt *receipt);

// `packed` with creature `creature`'s two bits replaced by `value`'s low two.
int32_t TK1_V1_GroupValueUpdatedWithCreatureValueF0178Pc34Compat(int32_t packed, int creature,
                                                                 int32_t value);

// Turns every creature 0..last_creature of a group passing the teleporter:
// cells (unless 255) and directions, relative or absolute. `size_flag` set
// makes an absolute teleporter move each creature's cell with its turn.
// 1; 0 for a missing record or a negative index.
int TK1_V1_ApplyGroupTeleporterRotationF0262Pc34Compat(const Tk1ThingTeleporter *teleporter,
                                                       int last_creature, int size_flag,
                                                       int32_t directions, int32_t cells,
                                                       int32_t *out_directions, int32_t *out_cells);

enum : int {
    TK1_ROTATE_PARTY = 0,
    TK1_ROTATE_PROJECTILE = 1,
    TK1_ROTATE_OBJECT = 2,
    TK1_ROTATE_CENTRED = 3,
};
// The source word a projectile's associated object is placed with; it keeps
// its cell through a relative teleporter.
enum : int32_t { TK1_ROTATE_SOURCE_PROJECTILE_OBJECT = -2 };

// The direction and cell of one thing (kinds above) after a teleporter.
// 1; 0 for another kind or a missing record.
int TK1_V1_ApplyTeleporterRotationF0267Pc34Compat(int kind, int32_t source_word,
                                                  const Tk1ThingTeleporter *teleporter,
                                                  int32_t direction, int32_t cell,
                                                  int32_t *out_direction, int32_t *out_cell);

enum : int32_t {
    TK1_GROUP_REMOVED_KILLED_BY_FALL = 1,
    TK1_GROUP_REMOVED_NOT_ALLOWED = 2,
};

struct Tk1V1GroupMoveRemovalPlan {
    int32_t remove;
    int32_t reason;                     // 1 killed by the fall, 2 not allowed on the map
    int32_t drop_creature_possessions;  // the moving creatures' fixed possessions
    int32_t drop_group_possessions;
    int32_t sound_mode;                 // 2 when removing, 255 otherwise
    int32_t x, y;
    int32_t creature_index_valid;
    int32_t creature_index;
    int32_t extra;                      // passed through
};
int TK1_V1_PlanGroupMoveRemovalAfterPitTeleporterF0267Pc34Compat(
    int killed_by_fall, int allowed_on_map, int32_t creature_index, int32_t extra, int32_t x,
    int32_t y, Tk1V1GroupMoveRemovalPlan *plan);

enum : int32_t {
    TK1_GROUP_ROUTE_MOVE = 1,
    TK1_GROUP_ROUTE_REMOVE = 2,
    TK1_GROUP_ROUTE_RETRY = 3,
    TK1_GROUP_ROUTE_ALTERNATIVE = 4,
};
// A group whose move is blocked and has no free alternative square tries
// again this many ticks later.
inline constexpr int32_t kTk1GroupMoveRetryTicks = 5;

struct Tk1V1DeferredGroupMoveRoute {
    int32_t ok;
    int32_t route;
    int32_t audible;
    int32_t retry;
    int32_t retry_time;
    int32_t x, y;
    int32_t removal_reason;  // 0, 1 or 2
};
// The timeline's group-move event: remove, move, move to the alternative
// square, or retry 5 ticks after the event.
int TK1_V1_PlanDeferredGroupMoveRouteF0267Pc34Compat(int killed, int allowed, int blocked,
                                                     int audible, int alternative_free,
                                                     int32_t event_time, int32_t x, int32_t y,
                                                     int32_t alternative_x, int32_t alternative_y,
                                                     Tk1V1DeferredGroupMoveRoute *plan);

enum : int32_t {
    TK1_GROUP_MOVE_STEP = 1,
    TK1_GROUP_MOVE_STAY = 3,
    TK1_GROUP_MOVE_LEAVE = 5,
};

struct Tk1V1OrdinaryGroupMove {
    int32_t ok;
    int32_t target_x, target_y;
    int32_t kind;
    int32_t event_time;
};
// One square in `direction`. A group that cannot step there stays and is
// still scheduled for the next tick; one that leaves gets no event time.
int TK1_V1_PlanOrdinaryGroupMoveF0267Pc34Compat(int32_t x, int32_t y, int32_t direction,
                                                int passable, int occupied, int leave,
                                                uint32_t current_tick, Tk1V1OrdinaryGroupMove *plan);

struct Tk1V1OrdinaryGroupMoveApply {
    int32_t ok;
    int32_t unlink_source;
    int32_t link_target;
    int32_t remove_group;
    int32_t reschedule;
    int32_t direction;
    int32_t source_map, source_x, source_y;
    int32_t target_map, target_x, target_y;
    int32_t cell_byte;
    int32_t event_time;
    int32_t event_map, event_x, event_y;
};
int TK1_V1_PlanOrdinaryGroupMoveApplyF0267Pc34Compat(const Tk1V1OrdinaryGroupMove *move,
                                                     int32_t map, int32_t x, int32_t y,
                                                     int32_t direction, int32_t cell_byte,
                                                     uint32_t tick, Tk1V1OrdinaryGroupMoveApply *plan);

struct Tk1V1GroupPitFallPlan {
    int32_t ok;
    int32_t falls;
};
// Falls through an open pit (open bit set) unless the square's bit 0 is set.
int TK1_V1_PlanGroupPitFallSquareF0267Pc34Compat(int square_type, int pit_type, int open_bit,
                                                 int square_bit0, Tk1V1GroupPitFallPlan *plan);

struct Tk1V1GroupTeleporterDestination {
    int32_t ok;
    int32_t teleported;
    int32_t same_square;
    int32_t audible;
    int32_t map, x, y;
};
// An open teleporter whose scope takes creatures (bit 0) and whose target map
// exists sends the group there; otherwise the group's own square is answered.
int TK1_V1_PlanGroupTeleporterDestinationF0267Pc34Compat(
    int square_type, int teleporter_type, int open_bit, int teleporter_found, int scope,
    int audible, int32_t destination_map, int32_t destination_x, int32_t destination_y,
    int32_t current_map, int32_t current_x, int32_t current_y, int32_t map_count,
    Tk1V1GroupTeleporterDestination *plan);

// The timeline event type that starts a new group's behaviour.
inline constexpr int32_t kTk1GroupBehaviourEventType = 37;

struct Tk1V1GeneratedGroupPlacement {
    int32_t ok;
    int32_t add_active;
    int32_t add_active_again;
    int32_t creature_type;
    int32_t map, x, y;
    int32_t cell_byte;  // 0 when not added
    int32_t direction;
    uint8_t cleared[16];  // 0xFF when added
    int32_t group_thing;
    int32_t one;
    int32_t event_time;
    int32_t event_map, event_x, event_y;
    int32_t event_group_thing;
    int32_t event_creature_type;
    int32_t event_type;  // 37
};
// `active_word` holds the active count in its low 16 bits and the capacity in
// its high 16 bits (both signed). A group on the current map joins the
// active groups when there is room; with none the plan fails (ok 0). The
// behaviour event for tick + 1 is filled in every case.
int TK1_V1_PlanGeneratedGroupPlacementF0183F0180Pc34Compat(
    int32_t current_map, int32_t group_map, int32_t x, int32_t y, int32_t group_thing,
    int32_t creature_type, int32_t cell_byte, int32_t direction_byte, int32_t active_word,
    uint32_t current_tick, Tk1V1GeneratedGroupPlacement *plan);

// The final boss of title A.
inline constexpr int32_t kTk1FinalBossCreatureType = 23;

struct Tk1V1FinalBossRetry {
    int32_t ok;
    int32_t attempted;
    int32_t admitted;
    int32_t x, y;
};
// The boss whose chance draw (random(4)) came out 0 tries the square beside
// it for `direction`: 0 west, 1 east, 2 north, 3 south (its own order, not
// the step order); admitted when that square is eligible and free.
int TK1_V1_PlanLordVorragAdjacentRetryF0252Pc34Compat(int32_t creature_type, int32_t chance,
                                                      int32_t direction, int32_t x, int32_t y,
                                                      int32_t square_eligible,
                                                      int32_t square_occupied,
                                                      Tk1V1FinalBossRetry *plan);

// Fixed texts naming the routines the teleporter rotations and the group
// move removal plans follow; they change nothing.
const char *TK1_V1_TeleporterRotation_SourceEvidencePc34Compat();
const char *TK1_V1_GroupMoveRemoval_SourceEvidencePc34Compat();
