// Group state: while a creature group is on the current map it is active. It
// owns one creature AI state of the world (at most 110 in use) and entries
// in the world's active-group block. This module holds that block, its
// initialisation, the hand-off of saved groups into a world, writing a
// group's cells and directions, and title A's group-state rules: the
// creature aspect update, the start of wandering, adding and removing one
// active group, stopping an attack, the distance and object queries, and the
// line-of-sight admission checked before a reaction.
//
// Most operations fill an optional receipt naming the routine they follow.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/world/tk1_creature_ai_state.h"
#include "tk1/rules/tk1_creature_info.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_group_sight.h"
#include "tk1/world/tk1_timeline.h"

struct Tk1World;
struct Tk1SavedActiveGroup;

enum : int {
    TK1_GROUP_STATE_RECORDS = 128,
    TK1_ACTIVE_GROUP_CAPACITY = 110,
    TK1_GROUP_STATE_BLOCK_SIZE = 2320,
};

struct Tk1GroupStateRecord {
    int32_t in_use;       // 1
    int32_t group_index;  // the group's record index
    uint8_t bytes[3];     // the saved record's words 7, 8 and 3
    uint8_t spare;
};
static_assert(sizeof(Tk1GroupStateRecord) == 12);

// World field 37.
struct Tk1GroupStateBlock {
    Tk1GroupStateRecord records[TK1_GROUP_STATE_RECORDS];
    uint8_t directions[TK1_GROUP_STATE_RECORDS];  // per AI slot
    uint8_t second[TK1_GROUP_STATE_RECORDS];      // per AI slot, saved word 9
    uint8_t third[TK1_GROUP_STATE_RECORDS];       // per AI slot, saved word 10
    uint16_t slot_table[TK1_GROUP_STATE_RECORDS]; // active entry -> group-state slot
    uint8_t slot_valid[TK1_GROUP_STATE_RECORDS];
    int32_t memo_flag, memo_slot;  // the direction memo
    uint32_t memo_tick;
    uint32_t active_count;  // AI slots the byte tables cover, at most 110
};
static_assert(sizeof(Tk1GroupStateBlock) == TK1_GROUP_STATE_BLOCK_SIZE);

// The receipt most group-state operations fill: which routine, and the
// values it names (the meaning of each value is given at each operation).
struct Tk1V1GroupStateReceipt {
    int32_t done;
    int32_t values[10];
    const char *name;
};

struct Tk1V1AspectUpdatePlan {
    int32_t found;
    int32_t group_index;
    int32_t asked_index;  // -1 all creatures
    int32_t first_index;
    int32_t lowest_index;
    int32_t updated;
    int32_t creature_type;
    uint32_t graphic_info;
    uint32_t animation_ticks;
    int32_t attacking;
    int32_t sound_count;  // 0-4
    int32_t sounds[4];
    uint32_t next_update_tick;
    int32_t line_first, line_last;  // 187, 308
    const char *name;               // "F0179_GROUP_GetCreatureAspectUpdateTime"
};

// Clears the first 110 AI states (word 17 = -1), the first 110 bytes of the
// three byte tables and all group records; AI count and block count 0.
// Receipt values: count 0, capacity 110, the empty hash. 0 without a world.
int tk1_v1_group_state_initialize_f0196_pc34(Tk1World *world, Tk1V1GroupStateReceipt *receipt);

// Hands `count` saved active groups into the world; any fault refuses the
// whole hand-off (0) with the world unchanged. Receipt values: count,
// capacity, the FNV-1a hash of the saved bytes.
int tk1_v1_group_state_apply_save_handoff_pc34(Tk1World *world, const Tk1SavedActiveGroup *groups,
                                               int32_t count, int32_t capacity,
                                               Tk1V1GroupStateReceipt *receipt);

// Writes a group's cells and directions: into its AI state on the current
// map, into its dungeon records elsewhere.
int tk1_v1_group_state_write_f0146_f0148_pc34(Tk1World *world, int32_t map, int32_t group_index,
                                              int32_t cells, int32_t directions,
                                              Tk1V1GroupStateReceipt *receipt);

// New aspect offsets, flips and attacking bits of one creature or of all
// (index -1, from the highest down), written into the view, and the tick of
// the next update. 1 when updated.
int F0179_TK1_GROUP_GetCreatureAspectUpdateTime_Compat(Tk1V1ActiveGroupView *view,
                                                       const Tk1ThingGroup *group,
                                                       const Tk1CreatureInfo *info,
                                                       int creature_index, int attacking,
                                                       uint32_t tick, uint32_t *generator,
                                                       Tk1V1AspectUpdatePlan *out);
// The first behaviour event of a group that starts wandering.
int F0180_TK1_GROUP_StartWandering_Compat(int32_t group_index, int32_t word, int32_t map,
                                          int32_t x, int32_t y, uint32_t tick,
                                          int32_t movement_ticks, Tk1TimelineEvent *out_event,
                                          Tk1V1GroupStateReceipt *receipt);
// Adds a group as view `*count` (which grows by one). 1 when added.
int F0183_TK1_GROUP_AddActiveGroup_Compat(Tk1V1ActiveGroupView *views, int32_t capacity,
                                          int32_t *count, const Tk1ThingGroup *group,
                                          int32_t group_index, int32_t x, int32_t y,
                                          uint32_t tick, Tk1V1GroupStateReceipt *receipt);
// Writes the view back into its decoded group and frees the view.
int F0184_TK1_GROUP_RemoveActiveGroup_Compat(Tk1V1ActiveGroupView *view, Tk1ThingGroup *groups,
                                             int32_t group_count,
                                             Tk1V1GroupStateReceipt *receipt);

// Deletes the group's reaction events (kind 19, word 8 29-41) on its square
// and clears its creatures' attacking bits.
int tk1_v1_group_stop_attacking_f0182_pc34(Tk1World *world, int32_t slot, int32_t map, int32_t x,
                                           int32_t y, Tk1V1GroupStateReceipt *receipt);
// The Manhattan distance of two squares of a map.
int tk1_v1_group_square_distance_f0226_pc34(Tk1World *world, int32_t map, int32_t x1, int32_t y1,
                                            int32_t x2, int32_t y2,
                                            Tk1V1GroupStateReceipt *receipt);
// Whether the square holds an object of `kind` in `cell` (-1 any). 1 when
// the square could be searched; receipt value 0 is the thing (0xFFFF none).
int tk1_v1_sensor_get_object_of_type_f0273_pc34(Tk1World *world, int32_t map, int32_t x,
                                                int32_t y, int32_t cell, int32_t kind,
                                                Tk1V1GroupStateReceipt *receipt);

struct Tk1V1LosAdmissionInput {
    const Tk1DungeonThings *things;
    int32_t group_index;
    const Tk1CreatureAiState *ai_state;
    int32_t direction;
    const Tk1TimelineEvent *event;
    int32_t map;
    int32_t target_x, target_y;
    const uint32_t *generator_state;
};
struct Tk1V1LosAdmissionReceipt {
    int32_t admitted;
    int32_t primary, secondary;
    uint32_t group_hash, event_hash, generator_hash, generator_after_hash;
    int32_t zero;
    const char *text;
};
// Whether a reaction may go ahead, with the directions towards the target
// taken on a copy of the generator. 1 for present arguments; the receipt
// says whether it was admitted.
int tk1_v1_group_los_direction_admit_f0227_f0228_pc34(const Tk1V1LosAdmissionInput *input,
                                                      Tk1V1LosAdmissionReceipt *out);

