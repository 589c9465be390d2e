// Things of a title A or B dungeon: 16-bit ids naming fixed-size records of
// 16 types, the per-square lists they form, and the loaders that read them
// (from a path after the header, or whole dungeons held in memory).
//
// Thing id: bits 0-9 record index, bits 10-13 type, bits 14-15 cell.
// 0xFFFE ends a list, 0xFFFF is no thing; a record whose link is 0xFFFF is free.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/formats/tk1_dungeon_header.h"

enum : uint16_t {
    TK1_THING_END_OF_LIST = 0xFFFE,
    TK1_THING_NONE = 0xFFFF,
};

enum : int {
    TK1_THING_DOOR = 0,
    TK1_THING_TELEPORTER = 1,
    TK1_THING_TEXTSTRING = 2,
    TK1_THING_SENSOR = 3,
    TK1_THING_GROUP = 4,
    TK1_THING_WEAPON = 5,
    TK1_THING_ARMOUR = 6,
    TK1_THING_SCROLL = 7,
    TK1_THING_POTION = 8,
    TK1_THING_CONTAINER = 9,
    TK1_THING_JUNK = 10,
    TK1_THING_PROJECTILE = 14,
    TK1_THING_EXPLOSION = 15,
    TK1_THING_TYPE_COUNT = 16,
};

// Asks F0516 for a junk record including the three kept back.
enum : int { TK1_THING_TAKE_RESERVED = 0x8000 };

inline int tk1_thing_type(uint16_t thing) { return (thing >> 10) & 15; }
inline int tk1_thing_index(uint16_t thing) { return thing & 0x3FF; }
inline int tk1_thing_cell(uint16_t thing) { return thing >> 14; }
inline uint16_t tk1_thing_make(int type, int index) { return (uint16_t)((type << 10) | index); }

// Record size in bytes of a thing type (0 for 11-13 and anything above 15).
int tk1_thing_record_size(int type);

struct Tk1DungeonThings;
// The stored record of thing `index` of `type`, or null when the dungeon has
// no such record.
const uint8_t *tk1_thing_stored_record(const Tk1DungeonThings *things, int type, int32_t index);
uint8_t *tk1_thing_stored_record(Tk1DungeonThings *things, int type, int32_t index);

// Unpacked records, beside the raw ones. Every one starts with its link.
struct Tk1ThingDoor {
    uint16_t link;
    uint8_t door_type, ornament, vertical, button, bit7, bit8;
};
struct Tk1ThingTeleporter {
    uint16_t link;
    uint8_t target_x, target_y, rotation, absolute_rotation, scope, audible, target_map;
};
struct Tk1ThingTextString {
    uint16_t link;
    uint8_t visible;
    uint16_t text_offset;  // in text words
};
struct Tk1ThingSensor {
    uint16_t link;
    uint8_t sensor_type;
    uint16_t data;
    uint8_t once_only, effect, revert_effect, audible, value, local_effect, ornament;
    uint8_t target_cell, target_y, target_x;
    uint16_t local_action;
};
// An 8-byte sensor record (little-endian words) as the world core reads it;
// title B's wall evaluators take their sensors through it too.
void tk1_thing_decode_sensor(const uint8_t *record, Tk1ThingSensor *out);
struct Tk1ThingGroup {
    uint16_t link;
    uint16_t possessions;
    uint8_t creature_type, cells;
    uint16_t health[4];
    uint8_t behaviour, count_field, direction, bit10;
};
struct Tk1ThingWeapon {
    uint16_t link;
    uint8_t type, bit7, cursed, poisoned, charge_count, broken, bit15;
};
struct Tk1ThingArmour {
    uint16_t link;
    uint8_t type, bit7, cursed, charge_count, broken;
};
struct Tk1ThingScroll {
    uint16_t link;
    uint16_t text_string_index;
    uint8_t state;
};
struct Tk1ThingPotion {
    uint16_t link;
    uint8_t power, type, bit15;
};
struct Tk1ThingContainer {
    uint16_t link;
    uint16_t contents;
    uint8_t container_type;
};
struct Tk1ThingJunk {
    uint16_t link;
    uint8_t type, bit7, bit8, charge_count;
};
struct Tk1ThingProjectile {
    uint16_t link;
    uint16_t object;
    uint8_t kinetic_energy, attack;
    uint16_t event_index;
};
struct Tk1ThingExplosion {
    uint16_t link;
    uint8_t type, centred, attack;
};

struct Tk1DungeonThings {
    uint16_t *first_things;
    int32_t first_thing_count;

    Tk1ThingDoor *doors;              int32_t door_count;
    Tk1ThingTextString *text_strings; int32_t text_string_count;
    Tk1ThingTeleporter *teleporters;  int32_t teleporter_count;
    Tk1ThingSensor *sensors;          int32_t sensor_count;
    Tk1ThingGroup *groups;            int32_t group_count;
    Tk1ThingWeapon *weapons;          int32_t weapon_count;
    Tk1ThingArmour *armour;           int32_t armour_count;
    Tk1ThingScroll *scrolls;          int32_t scroll_count;
    Tk1ThingPotion *potions;          int32_t potion_count;
    Tk1ThingContainer *containers;    int32_t container_count;
    Tk1ThingJunk *junk;               int32_t junk_count;
    Tk1ThingProjectile *projectiles;  int32_t projectile_count;
    Tk1ThingExplosion *explosions;    int32_t explosion_count;

    // count x record size bytes per type, little-endian whatever the source.
    uint8_t *raw[TK1_THING_TYPE_COUNT];
    int32_t thing_counts[TK1_THING_TYPE_COUNT];

    uint16_t *text_words;
    int32_t text_word_count;

    int32_t pools_reserved;
    int32_t loaded;
    // Set by the game view's PC runtime when it keeps the things in the PC
    // layout (projectiles read from the stored type-14 records); zero after
    // loading, and the world core's own runs keep it zero.
    int32_t pc_layout;
};

// Loads first things, texts and records from the file at `path`; needs a
// loaded header. 1 on success, 0 with the record freed.
int F0504_DUNGEON_LoadThingData_Compat(const char *path, const Tk1DungeonHeader *header,
                                       Tk1DungeonThings *things);
void F0504_DUNGEON_FreeThingData_Compat(Tk1DungeonThings *things);

// Whole dungeons held in memory: each fills the header (with squares) and the
// thing record in one step, or frees and zeroes both and returns 0.
// Little-endian, trailing checksum word, any size from 46 bytes.
int F0504_DUNGEON_LoadTailBuffer_Compat(const uint8_t *bytes, size_t size,
                                        Tk1DungeonHeader *header, Tk1DungeonThings *things);
// Body of the multi-language PC edition (33,705 or 33,687 bytes, no checksum).
int F0504M_DUNGEON_LoadPcMultilangBodyBuffer_Compat(const uint8_t *bytes, size_t size,
                                                    Tk1DungeonHeader *header,
                                                    Tk1DungeonThings *things);
// The Japanese FM Towns dungeon (recognised by its receipt, no checksum).
int F0504J_DUNGEON_LoadTailBufferFmTownsJp_Compat(const uint8_t *bytes, size_t size,
                                                  Tk1DungeonHeader *header,
                                                  Tk1DungeonThings *things);
// Big-endian body with a big-endian checksum word (dungeons inside Amiga saves).
int F0505_DUNGEON_LoadTailBufferAmigaBE_Compat(const uint8_t *bytes, size_t size,
                                               Tk1DungeonHeader *header,
                                               Tk1DungeonThings *things);

// Square lists.
int F0510_DUNGEON_GetSquareFirstThingIndex_Compat(const Tk1DungeonHeader *header, int map, int x,
                                                  int y);
uint16_t F0511_DUNGEON_GetSquareFirstThing_Compat(const Tk1DungeonHeader *header,
                                                  const Tk1DungeonThings *things, int map, int x,
                                                  int y);
uint16_t F0512_DUNGEON_GetThingNext_Compat(const Tk1DungeonThings *things, uint16_t thing);
// Writes a thing's next link into its stored record and its unpacked record
// together. 1, or 0 for a thing without a record (nothing written).
int tk1_dungeon_set_thing_next(Tk1DungeonThings *things, uint16_t thing, uint16_t next);
uint16_t F0513_DUNGEON_GetSquareFirstObject_Compat(const Tk1DungeonHeader *header,
                                                   const Tk1DungeonThings *things, int map, int x,
                                                   int y);
// With x >= 0 the square (map, x, y) is the list; with x < 0 the list that
// starts at `list_head`.
int F0514_DUNGEON_LinkThingToList_Compat(Tk1DungeonHeader *header, Tk1DungeonThings *things,
                                         uint16_t thing, uint16_t list_head, int map, int x,
                                         int y);
int F0515_DUNGEON_UnlinkThingFromList_Compat(Tk1DungeonHeader *header, Tk1DungeonThings *things,
                                             uint16_t thing, uint16_t list_head, int map, int x,
                                             int y);

// Called when a type has no free record: returns a thing of `type` it has set
// free, or 0xFFFF.
typedef uint16_t (*Tk1ThingDiscardHook)(void *hook_data, int type);

// A fresh record of `type` (0x800A also hands out the last three junk
// records), or 0xFFFF.
uint16_t F0516_DUNGEON_GetUnusedThing_Compat(Tk1DungeonThings *things, int type,
                                             Tk1ThingDiscardHook hook, void *hook_data);
// The weapon or junk a launcher or generator sensor makes, or 0xFFFF.
uint16_t F0517_DUNGEON_GetObjectForProjectileLauncherOrObjectGenerator_Compat(
    Tk1DungeonThings *things, int object_code, Tk1ThingDiscardHook hook, void *hook_data);

// Decodes one stored record again into its unpacked mirror (after the stored
// bytes were written from elsewhere). 1, or 0 for a type without records or an
// index beyond either array (nothing written).
int tk1_dungeon_refresh_unpacked_record(Tk1DungeonThings *things, int type, int index);

// A deep copy of loaded things into a zeroed record (every list allocated anew,
// freed with F0504_DUNGEON_FreeThingData_Compat). 1, or 0 with `copy` zeroed.
int tk1_dungeon_things_copy(const Tk1DungeonThings *source, Tk1DungeonThings *copy);
// 1 when both records have the same lists of the same sizes, so that one's
// contents fit the other's storage.
int tk1_dungeon_things_same_shape(const Tk1DungeonThings *a, const Tk1DungeonThings *b);
// Copies the contents of `source` into the storage `target` already owns; its
// pointers stay. 0 (nothing copied) unless both have the same shape.
int tk1_dungeon_things_copy_contents(const Tk1DungeonThings *source, Tk1DungeonThings *target);

// Enlarges the pools once for a fresh game; 1 also when already done.
int F0506_DUNGEON_ReserveFreshPc34Pools_Compat(Tk1DungeonHeader *header, Tk1DungeonThings *things);

const char *F0505_DUNGEON_GetThingTypeName_Compat(int type);
