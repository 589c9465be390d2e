// Title A's object vocabulary in one record: the 199 object names read from
// the graphics file's object-name text, and room for the fixed object
// information, weapon, armour, creature and door tables, with bounds-checked
// getters. The live rules read the same vocabulary through the thing-data
// accessors; the record is offered for tools that want it in one place.
// Beside it stands the check the dungeon view makes before it draws from a
// decoded graphics surface.
#pragma once
#include <cstdint>

enum : int32_t {
    TK1_OBJECT_NAME_COUNT = 199,
    TK1_OBJECT_INFO_ROWS = 180,
    TK1_OBJECT_INFO_BYTES = 6,
    TK1_OBJECT_WEAPON_ROWS = 46,
    TK1_OBJECT_WEAPON_BYTES = 8,
    TK1_OBJECT_ARMOUR_ROWS = 58,
    TK1_OBJECT_ARMOUR_BYTES = 6,
    TK1_OBJECT_CREATURE_ROWS = 27,
    TK1_OBJECT_CREATURE_BYTES = 12,
    TK1_OBJECT_DOOR_ROWS = 4,
    TK1_OBJECT_DOOR_BYTES = 6,
};

struct Tk1V1ObjectWorld {
    char *object_names[TK1_OBJECT_NAME_COUNT];  // owned, zero-terminated; null when not loaded
    uint8_t object_info[TK1_OBJECT_INFO_ROWS][TK1_OBJECT_INFO_BYTES];
    uint8_t weapons[TK1_OBJECT_WEAPON_ROWS][TK1_OBJECT_WEAPON_BYTES];
    uint8_t armour[TK1_OBJECT_ARMOUR_ROWS][TK1_OBJECT_ARMOUR_BYTES];
    uint8_t creatures[TK1_OBJECT_CREATURE_ROWS][TK1_OBJECT_CREATURE_BYTES];
    uint8_t doors[TK1_OBJECT_DOOR_ROWS][TK1_OBJECT_DOOR_BYTES];
    int32_t names_loaded;
};

// A decoded graphics surface as the dungeon view holds it.
struct Tk1V1GraphicsSurface {
    int32_t id;
    const uint8_t *pixels;
    uint64_t pixel_bytes;
    int32_t width;
    int32_t height;
    int32_t present;
};

// Clears the record (names null, tables zero). A record holding names must
// be cleaned up first, or they are lost.
void TK1_V1_ObjectWorld_InitPc34Compat(Tk1V1ObjectWorld *world);

// Reads the 199 names from the object-name text and puts them in place of
// the record's names. Two forms exist: with at least 199 zero bytes in the
// text each name ends at a zero byte (a last character 0x01 is dropped);
// otherwise each name ends at its first byte with the top bit set, which is
// kept without that bit. 1 when all 199 were read; 0 for missing arguments,
// a text that ends before the 199th name or an allocation failure, and the
// record is then exactly as it was.
int TK1_V1_ObjectWorld_LoadObjectNamesPc34Compat(Tk1V1ObjectWorld *world, const uint8_t *text,
                                                 int64_t length);

// Name 0-198 (null when not loaded or out of range).
const char *TK1_V1_ObjectWorld_GetObjectNamePc34Compat(const Tk1V1ObjectWorld *world,
                                                       int32_t index);
// Row of a table, or null for no record or an index out of range.
const uint8_t *TK1_V1_ObjectWorld_GetObjectInfoPc34Compat(const Tk1V1ObjectWorld *world,
                                                          int32_t index);
const uint8_t *TK1_V1_ObjectWorld_GetWeaponPc34Compat(const Tk1V1ObjectWorld *world,
                                                      int32_t index);
const uint8_t *TK1_V1_ObjectWorld_GetArmourPc34Compat(const Tk1V1ObjectWorld *world,
                                                      int32_t index);
const uint8_t *TK1_V1_ObjectWorld_GetCreaturePc34Compat(const Tk1V1ObjectWorld *world,
                                                        int32_t index);
const uint8_t *TK1_V1_ObjectWorld_GetDoorPc34Compat(const Tk1V1ObjectWorld *world, int32_t index);

// Frees the names and clears the loaded flag.
void TK1_V1_ObjectWorld_CleanupPc34Compat(Tk1V1ObjectWorld *world);

// 1 when one of the first `count` surfaces has this id, is present, has
// pixels, a width and height above 0 and at least width x height bytes.
// 0 otherwise, also without surfaces, for a count of 0 or less or an id of
// 0 or less.
int TK1_V1_ObjectWorld_AdmitPc34GraphicsSurfacePc34Compat(const Tk1V1GraphicsSurface *surfaces,
                                                          int32_t count, int32_t id);
