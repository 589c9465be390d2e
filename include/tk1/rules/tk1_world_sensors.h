// The world core's floor-sensor layer: finding a square's sensors in the
// dungeon's thing lists, building each sensor's context when the party, a
// creature or an object arrives on the square or leaves it, collecting what
// fires into a bounded effect list, counting the audible sensors a party
// pass would click, and the saved form of the world's pending effects.
// Whether one sensor fires is decided by the rules of tk1_sensor_eval.h;
// nothing here changes the dungeon, the party or the timeline.
//
// Routines return 1 when they ran (also when nothing fired) and 0 for
// missing records or out-of-range arguments unless said otherwise. Every
// walk along a square's things stops after 64 things.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/world/tk1_champion.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_sensor_eval.h"

enum : int {
    TK1_SENSOR_EFFECT_CAPACITY = 8,
    TK1_SENSOR_EFFECT_SAVED_SIZE = 28,  // words 0-6
    TK1_SENSOR_LIST_SAVED_SIZE = 4 + TK1_SENSOR_EFFECT_CAPACITY * TK1_SENSOR_EFFECT_SAVED_SIZE,  // 228
};

enum : int32_t {
    TK1_SENSOR_EFFECT_MOVE_PARTY = 1,         // made by the game view
    TK1_SENSOR_EFFECT_TEXT = 2,               // made by the game view
    TK1_SENSOR_EFFECT_UNHANDLED = 3,
    TK1_SENSOR_EFFECT_REMOTE = 4,
    TK1_SENSOR_EFFECT_LOCAL_EXPERIENCE = 8,   // local action 10
    TK1_SENSOR_EFFECT_LOCAL_ROTATE = 9,       // any other local action
};

struct Tk1SensorEffect {
    int32_t kind;
    int32_t sensor_type;
    int32_t map;     // local effects; -1 remote; 0 for kind 3
    int32_t x, y;    // the target, or the sensor's square for a local effect
    int32_t cell;    // -1 for a local effect
    int32_t action;  // remote: the effect (0 set, 1 clear, 2 toggle); local: the local action
    int32_t delay;
    int32_t sensor_index;
    int32_t once_only;
    int32_t audible;
};
static_assert(sizeof(Tk1SensorEffect) == 11 * 4);

struct Tk1SensorEffectList {
    int32_t count;  // 0-8
    Tk1SensorEffect effects[TK1_SENSOR_EFFECT_CAPACITY];
};

enum : int32_t {
    TK1_PARTY_ARRIVES = 0,
    TK1_PARTY_LEAVES = 1,
};

// The sensors of a square (at most 8 entries, each also giving the number
// of sensors found). Returns the number of entries filled.
int F0717_SENSOR_EnumerateOnSquare_Compat(const Tk1DungeonHeader *header,
                                          const Tk1DungeonThings *things, int map, int x, int y,
                                          Tk1SensorEnumeration *out);

// An object or group put down or arriving (added 1) or taken or leaving
// (added 0) on the square: the effects of its floor sensors of types 1, 2, 4
// and 7. A square whose list runs past 64 things gives none.
int F0276_SENSOR_ProcessObjectFloorChange_Compat(const Tk1DungeonHeader *header,
                                                 const Tk1DungeonThings *things, int map, int x,
                                                 int y, uint16_t thing, int added,
                                                 Tk1SensorEffectList *out);

// The party arriving (mode 0) or leaving (mode 1); modes above 4 are refused.
// Without a party record the party-facing (type 3) and possession (type 8)
// sensors are passed over.
int sensor_process_party_enter_leave(const Tk1DungeonHeader *header,
                                     const Tk1DungeonThings *things, int map, int x, int y,
                                     int mode, int party_present, const Tk1Party *party,
                                     uint16_t carried, Tk1SensorEffectList *out);
int F0718_SENSOR_ProcessPartyEnterLeave_Compat(const Tk1DungeonHeader *header,
                                               const Tk1DungeonThings *things, int map, int x,
                                               int y, int mode, Tk1SensorEffectList *out);
int F0719_SENSOR_ProcessPartyEnterLeaveWithParty_Compat(const Tk1DungeonHeader *header,
                                                        const Tk1DungeonThings *things, int map,
                                                        int x, int y, int mode, int party_present,
                                                        const Tk1Party *party, uint16_t carried,
                                                        Tk1SensorEffectList *out);

// The execute step for one enumerated sensor: in mode 0 a plain effect of
// the sensor for types 1-5, 7 and 8 (hold taken as set), the version check
// for type 9, an unhandled entry for types 10 and above; nothing otherwise.
int F0710_SENSOR_Execute_Compat(const Tk1DungeonThings *things,
                                const Tk1SensorEnumerationEntry *entry, int mode,
                                Tk1SensorEffectList *out);

// The number of audible sensors a party pass would fire (0 arriving, 1
// leaving). 0 when the square is off the map.
int F0720_SENSOR_CountAudiblePartyPass_Compat(const Tk1DungeonHeader *header,
                                              const Tk1DungeonThings *things, int map, int x,
                                              int y, int mode, int party_present,
                                              const Tk1Party *party, uint16_t carried,
                                              int32_t *out_count);

// The square's entry in the first-thing table: the number of squares with a
// thing list before it (maps in order, then column by column). -1 for a
// square without a list, off its map or with the squares not loaded.
int sensor_find_sft_index(const Tk1DungeonHeader *header, int map, int x, int y);
// The thing after `thing` on its square (its decoded record's link), with
// its type and index when asked; 0xFFFF for a type without records (11-13)
// or an index beyond its type's count.
uint16_t sensor_step_thing(const Tk1DungeonThings *things, uint16_t thing, int *out_type,
                           int *out_index);

// 1 when a creature group (respectively a group or an object: types 4-13)
// lies among the square's first 64 things.
int sensor_square_has_existing_group(const Tk1DungeonHeader *header,
                                     const Tk1DungeonThings *things, int map, int x, int y);
int sensor_square_has_existing_floor_weight(const Tk1DungeonHeader *header,
                                            const Tk1DungeonThings *things, int map, int x, int y);

// The kind an object sensor compares with its data, or -1.
int sensor_floor_object_type(const Tk1DungeonThings *things, uint16_t thing);

// The possession search's view of the party. 1 when built (a party of at
// most 4 champions).
int sensor_build_party_possession_context(const Tk1DungeonThings *things, const Tk1Party *party,
                                          uint16_t carried, Tk1PartyPossessionContext *out);

// The 228-byte saved form: count, then 8 slots of words 0-6 of each effect;
// slots past the count are zero. Words 7-10 are not saved and read back as
// 0. Reading refuses a stored count above 8, leaving the list empty.
int F0713_SENSOR_ListSerialize_Compat(const Tk1SensorEffectList *list, uint8_t *out, size_t size);
int F0714_SENSOR_ListDeserialize_Compat(Tk1SensorEffectList *list, const uint8_t *bytes,
                                        size_t size);
// One effect's words 0-6 (at least 28 bytes); reading sets word 7 to 0.
int F0711_SENSOR_EffectSerialize_Compat(const Tk1SensorEffect *effect, uint8_t *out, size_t size);
int F0712_SENSOR_EffectDeserialize_Compat(Tk1SensorEffect *effect, const uint8_t *bytes,
                                          size_t size);
