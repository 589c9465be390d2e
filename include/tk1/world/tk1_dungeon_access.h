// Read-only (and a few writing) accessors over a loaded title A or B dungeon
// that the rules use instead of parsing thing records themselves: the raw
// record of a thing, a creature group's cells and facing directions, creature
// attributes, the creature types a map allows, the creature that stands in a
// cell, and object info (type, allowed slots, icon, weapon info).
//
// Every accessor fails closed: bad input gives a null record, -1, 0 or the
// end-of-list thing, never a fault. Things above 0xFFFD are never resolved.
#pragma once
#include <cstdint>

#include "tk1/world/tk1_creature_ai_state.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_weapon_info.h"

enum : int {
    TK1_CREATURE_TYPE_COUNT = 27,
    TK1_OBJECT_INFO_COUNT = 180,
};

// Object-info index bases of each object class.
enum : int {
    TK1_OBJECT_INFO_SCROLL = 0,
    TK1_OBJECT_INFO_CONTAINER = 1,
    TK1_OBJECT_INFO_POTION = 2,
    TK1_OBJECT_INFO_WEAPON = 23,
    TK1_OBJECT_INFO_ARMOUR = 69,
    TK1_OBJECT_INFO_JUNK = 127,
};

// Ordered cells to attack: row 2 x direction + a cell bit.
extern const uint8_t kOrderedCellsToAttack[8][4];

// The raw record of a thing (little-endian, the type's record size), or null.
const uint8_t *tk1_v1_dungeon_get_thing_data_pc34(const Tk1DungeonThings *things, uint16_t thing);
uint8_t *F7018_GetThingData(Tk1DungeonThings *things, uint16_t thing);

// Cells and facing directions of group `group_index`. On the party's map they
// live in the group's creature AI record (found among the first
// `active_count` records by its group index); elsewhere in the group record,
// whose single direction the getter repeats for all four creatures. Getters
// clear the out byte first; all return 1 when done, else 0.
int tk1_v1_dungeon_get_group_cells_f0145_pc34(const Tk1DungeonThings *things,
                                              const Tk1CreatureAiState *active, int active_count,
                                              int party_map, int group_map, int group_index,
                                              uint8_t *cells);
int tk1_v1_dungeon_set_group_cells_f0146_pc34(Tk1DungeonThings *things, Tk1CreatureAiState *active,
                                              int active_count, int party_map, int group_map,
                                              int group_index, int cells);
int tk1_v1_dungeon_get_group_directions_f0147_pc34(const Tk1DungeonThings *things,
                                                   const Tk1CreatureAiState *active,
                                                   int active_count, int party_map, int group_map,
                                                   int group_index, uint8_t *directions);
// On the party's map a value above 255 is refused; elsewhere only the low two
// bits (the group's one direction) are stored.
int tk1_v1_dungeon_set_group_directions_f0148_pc34(Tk1DungeonThings *things,
                                                   Tk1CreatureAiState *active, int active_count,
                                                   int party_map, int group_map, int group_index,
                                                   int directions);

// The attribute word of a group's creature type (bits 0-1 its size, 1 = half
// a square). 1 and the word, or 0 with the word 0.
int tk1_v1_dungeon_get_creature_attributes_f0144_pc34(const Tk1DungeonThings *things,
                                                      uint16_t group_thing, uint16_t *attributes);

struct Tk1V1CreatureAllowedOnMapReceipt {
    int32_t performed;         // 1 when the map's list could be searched
    uint16_t thing;
    uint16_t zero;
    int32_t group_index;       // -1 when the thing was rejected
    int32_t map;
    int32_t creature_type;     // -1 when not read
    int32_t map_type_count;    // -1 when not read
    int32_t found_position;    // -1 when not found
    int32_t source_line_first; // 1052
    int32_t source_line_last;  // 1079
    int32_t reserved;
    const char *routine;       // "F0139_DUNGEON_IsCreatureAllowedOnMap"
};

// Whether the group's creature type is among the creature types of the map.
bool tk1_v1_dungeon_is_creature_allowed_on_map_f0139_pc34(const Tk1DungeonThings *things,
                                                          const Tk1DungeonHeader *header,
                                                          uint16_t group_thing, int map,
                                                          Tk1V1CreatureAllowedOnMapReceipt *receipt);

// The first group thing on a square (with its cell bits), or 0xFFFE.
uint16_t tk1_v1_group_get_thing_f0175_pc34(const Tk1DungeonHeader *header,
                                           const Tk1DungeonThings *things, int map, int x, int y);
// Ordinal 1-4 of the last creature of the group standing in `cell`, or 0.
int tk1_v1_group_get_creature_ordinal_in_cell_f0176_pc34(const Tk1DungeonThings *things,
                                                         uint16_t group_thing, int cells,
                                                         int group_direction, int cell);
// Ordinal of the creature an attacker on (attacker_x, attacker_y) strikes in
// the group on (group_x, group_y), or 0 (also for a diagonal attacker).
int tk1_v1_group_get_melee_target_ordinal_f0177_pc34(const Tk1DungeonHeader *header,
                                                     const Tk1DungeonThings *things, int map,
                                                     int group_x, int group_y, int attacker_x,
                                                     int attacker_y, int attacker_cell,
                                                     int group_cells, int group_direction);

// Object info. The subtype is the kind within the object's class.
int tk1_v1_dungeon_get_object_subtype_pc34(const Tk1DungeonThings *things, uint16_t thing);
int tk1_v1_dungeon_get_object_info_index_pc34(const Tk1DungeonThings *things, uint16_t thing);
int F7019_GetObjectInfoIndex(const Tk1DungeonThings *things, uint16_t thing);
int tk1_v1_dungeon_get_object_type_pc34(const Tk1DungeonThings *things, uint16_t thing);
int tk1_v1_dungeon_get_object_type_for_info_index_pc34(int info_index);
uint16_t tk1_v1_dungeon_get_object_allowed_slots_pc34(const Tk1DungeonThings *things, uint16_t thing);
// The allowed-slot mask of an object-info index; 0 outside the table.
uint16_t tk1_v1_object_info_allowed_slots_pc34(int info_index);
int tk1_v1_dungeon_get_object_icon_index_pc34(const Tk1DungeonThings *things, uint16_t thing,
                                              int party_direction);
int F7017_GetIconIndex(const Tk1DungeonThings *things, uint16_t thing);
// The weapon info row of a weapon thing. The record is cleared first (class
// -1); 1 when filled.
int tk1_v1_dungeon_get_weapon_info_pc34(const Tk1DungeonThings *things, uint16_t thing,
                                        Tk1WeaponInfo *out);

// Forms of the group routines that work on plain values and fill a receipt.

struct Tk1V1GroupThingReceipt {
    int32_t found;
    uint16_t thing;        // 0xFFFE when none
    int32_t record_index;  // -1 when none
    int32_t steps;
};
// Walks a table of {word, next thing} entries (one per record index) from
// `first` to its first group thing; 0xFFFE when none.
uint16_t F0175_GROUP_GetThing(const uint16_t *next_table, int entry_count, uint16_t first,
                              Tk1V1GroupThingReceipt *receipt);

struct Tk1V1GroupCreatureView {
    int32_t highest_creature;  // 0-3
    int32_t cells;             // 255: one creature centred
    int32_t direction;
    int32_t size;              // 1: half a square
    int32_t health[4];
};
struct Tk1V1CreatureOrdinalReceipt {
    int32_t found;
    int32_t ordinal;
    int32_t creature;      // -1 when none
    int32_t asked_cell;
    int32_t matched_cell;  // -1 when none
};
// As the dungeon form, counting only living creatures.
int F0176_GROUP_GetCreatureOrdinalInCell(const Tk1V1GroupCreatureView *group, int cell,
                                         Tk1V1CreatureOrdinalReceipt *receipt);

struct Tk1V1MeleeTargetQuery {
    Tk1V1GroupCreatureView group;
    int32_t attacker_cell;  // 0-3
    int32_t direction;      // from the group towards the attacker
};
struct Tk1V1MeleeTargetReceipt {
    int32_t found;
    int32_t ordinal;
    int32_t row;             // -1 for a centred group
    int32_t first_living;    // -1 when every creature is dead
    int32_t matched_cell;    // -1 when none
};
int F0177_GROUP_GetMeleeTargetCreatureOrdinal(const Tk1V1MeleeTargetQuery *query,
                                              Tk1V1MeleeTargetReceipt *receipt);

// `packed` with creature `creature`'s two bits replaced by `value`'s low two
// bits; any other creature index leaves it unchanged.
int32_t F0178_GROUP_GetGroupValueUpdatedWithCreatureValue(int32_t packed, int creature,
                                                          int32_t value);
