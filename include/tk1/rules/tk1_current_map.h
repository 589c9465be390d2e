// Title A's current map and the party's map, where stairs lead, the torch
// light of the champions' hands and the admission of the leader's throw.
//
// The title keeps one map "current" for every square lookup and one as the
// party's map; both are selected from per-map views. Stairs lead to the square
// of the level above or below that lies over the same absolute position, and
// the party arrives facing away from the wall beside the stairs.
#pragma once
#include <cstdint>

struct Tk1DungeonHeader;
struct Tk1DungeonThings;
struct Tk1Party;

enum : int {
    TK1_MAP_CREATURE_TYPES_MAX = 15,
    TK1_MAP_ORNAMENTS_1_MAX = 16,
    TK1_MAP_ORNAMENTS_2_MAX = 17,
    TK1_LIGHT_POWER_COUNT = 16,
    TK1_ILLUMULET_LIGHT_POWER = 2,
    TK1_ILLUMULET_LIGHT_AMOUNT = 12,
    TK1_MAX_LIGHT_AMOUNT = 100,
    TK1_HAND_THING_COUNT = 8,
};

// One map as the selection sees it. Squares are stored column by column:
// (x, y) is byte y + x * height.
struct Tk1V1MapView {
    int32_t map_index;
    int32_t width;
    int32_t height;
    const uint8_t *squares;
    int32_t square_count;  // at least width x height
    const uint16_t *column_table;
    int32_t column_count;  // at least width
    const uint8_t *table_a;  // two further per-map tables, carried along
    const uint8_t *table_b;
    const uint8_t *optional_list;  // must exist when counted
    int32_t optional_count;
    const uint8_t *creature_types;  // at most 15
    int32_t creature_type_count;
    const uint8_t *ornaments_1;  // at most 16
    int32_t ornament_1_count;
    const uint8_t *ornaments_2;  // at most 17
    int32_t ornament_2_count;
    const uint8_t *last_list;
    int32_t last_count;
};

struct Tk1V1CurrentMap {
    int32_t set;
    int32_t map_index;  // -1 none
    int32_t width;
    int32_t height;
    const uint8_t *squares;
    int32_t square_count;
    const uint16_t *column_table;
    int32_t column_count;
    const uint8_t *table_a;
    const uint8_t *table_b;
    uint32_t changes;
    const uint8_t *optional_list;
    int32_t optional_count;
    uint8_t creature_types[16];  // zero-terminated
    uint8_t ornaments_1[16];
    int32_t ornament_1_count;
    uint8_t ornaments_2[17];
    int32_t ornament_2_count;
    const uint8_t *last_list;
    int32_t last_count;
    int32_t party_map_index;  // -1 none
    int32_t party_width;
    int32_t party_height;
    const uint8_t *party_squares;
    int32_t party_square_count;
    const uint16_t *party_column_table;
    int32_t party_column_count;
    uint32_t party_map_changes;
};

struct Tk1V1CurrentMapReceipt {
    int32_t ok;
    int32_t previous_map;  // -1 on failure
    int32_t new_map;       // -1 on failure
    int32_t width;
    int32_t height;
    int32_t changed;
    int32_t party_map_set;
};

int TK1_V1_CurrentMap_InitF0173F0174Pc34Compat(Tk1V1CurrentMap *current);

// 1 when the map is current; 0 when it is missing or its view inconsistent.
int F0173_DUNGEON_SetCurrentMap(Tk1V1CurrentMap *current, const Tk1V1MapView *views, int count,
                                int map_index, Tk1V1CurrentMapReceipt *receipt);
int TK1_V1_Dungeon_SetCurrentMapF0173Pc34Compat(Tk1V1CurrentMap *current,
                                                const Tk1V1MapView *views, int count,
                                                int map_index, Tk1V1CurrentMapReceipt *receipt);
// Also the party's map; its lists are checked before anything changes.
int F0174_DUNGEON_SetCurrentMapAndPartyMap(Tk1V1CurrentMap *current, const Tk1V1MapView *views,
                                           int count, int map_index,
                                           Tk1V1CurrentMapReceipt *receipt);
int TK1_V1_Dungeon_SetCurrentMapAndPartyMapF0174Pc34Compat(Tk1V1CurrentMap *current,
                                                           const Tk1V1MapView *views, int count,
                                                           int map_index,
                                                           Tk1V1CurrentMapReceipt *receipt);

// Where a level change leads.
struct Tk1V1MapPlacement {
    int32_t level;
    int32_t x_offset;
    int32_t y_offset;
    int32_t width;
    int32_t height;
};

struct Tk1V1LevelChangeReceipt {
    int32_t found;
    int32_t source_level;
    int32_t target_level;
    int32_t new_map;
    int32_t new_x, new_y;
    int32_t absolute_x, absolute_y;
};

// The new map (x and y moved onto it), or -1 when no map of the next level
// holds the square (x and y unchanged).
int tk1_v1_f0154_location_after_level_change(const Tk1DungeonHeader *header, int map_index,
                                             int level_delta, int *x, int *y);
// The table form first requires the position to lie inside its own map and
// skips maps without squares. 1 and the new map, or 0.
int F0154_DUNGEON_GetLocationAfterLevelChange(const Tk1V1MapPlacement *maps, int count,
                                              int map_index, int level_delta, int *x, int *y,
                                              int *map_out);
int TK1_V1_Dungeon_GetLocationAfterLevelChangeF0154Pc34Compat(const Tk1V1MapPlacement *maps,
                                                              int count, int map_index,
                                                              int level_delta, int *x, int *y,
                                                              int *map_out,
                                                              Tk1V1LevelChangeReceipt *receipt);
// Direction 0-3 the party faces arriving on the stairs at (map, x, y); -1.
int tk1_v1_f0155_stairs_exit_direction(const Tk1DungeonHeader *header, int map, int x, int y);

struct Tk1V1StairsTransition {
    int32_t found;
    int32_t going_up;
    int32_t old_map;
    int32_t new_map;
    int32_t x, y;
    int32_t facing;
};
int tk1_v1_dungeon_resolve_stairs_transition_pc34(const Tk1DungeonHeader *header, int map, int x,
                                                  int y, Tk1V1StairsTransition *out);

// Torch light of the eight hand things (two per champion).
struct Tk1V1HandLight {
    int32_t ok;  // the hash is not 0
    int32_t charges[TK1_HAND_THING_COUNT];
    uint32_t hash;
};
int tk1_v1_dungeon_light_admit_f0337_pc34(const Tk1DungeonThings *things,
                                          const uint16_t hands[TK1_HAND_THING_COUNT],
                                          Tk1V1HandLight *out);

int tk1_v1_light_power_to_light_amount_pc34(int power);  // 0 outside 0-15
int tk1_v1_light_power_to_light_amount_diff_pc34(int power_a, int power_b);
const uint8_t *tk1_v1_light_power_to_light_amount_table_pc34();

struct Tk1V1LightTableReceipt {
    int32_t ok;  // the values below are the ones the table must hold
    int32_t size;
    int32_t illumulet_power;
    int32_t illumulet_amount;
    int32_t maximum;
    int32_t ascending;
};
int tk1_v1_light_power_to_light_amount_run_pc34(Tk1V1LightTableReceipt *receipt);

// The leader's throw of the object it holds.
struct Tk1V1LeaderThrow {
    const Tk1Party *party;
    const Tk1DungeonThings *things;
    int32_t champion;
    int32_t side;  // 0 or 1
    uint16_t leader_hand_thing;
};

struct Tk1V1LeaderThrowReceipt {
    int32_t admitted;
    int32_t champion;
    int32_t side;
    uint16_t thing;
    uint16_t action_hand_thing;  // the champion's inventory slot 20
    uint32_t thing_hash;         // FNV-1a of the thing's stored record
    uint32_t party_hash;         // FNV-1a of the party's saved form
    const char *rule;
};
// 1 always (0 only without a receipt); the receipt tells the answer.
int tk1_v1_leader_hand_throw_admit_f0329_pc34(const Tk1V1LeaderThrow *request,
                                              Tk1V1LeaderThrowReceipt *receipt);
