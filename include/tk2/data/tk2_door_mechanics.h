// Title C's doors: the state a door square's tile carries in bits 0-2
// (0 open, 1-3 partly closed, 4 closed, 5 destroyed), the four door types
// with their attributes and defence, and the small rules the door timers,
// the passability query and the attack routines ask. Nothing here touches a
// world: callers read the tile, ask and write it back.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_image_metadata.h"

inline constexpr int TK2_DOOR_OPEN = 0, TK2_DOOR_CLOSED = 4, TK2_DOOR_DESTROYED = 5;
inline constexpr uint16_t TK2_DOOR_SEE_THROUGH = 0x0001, TK2_DOOR_PROJECTILES_PASS = 0x0002,
                          TK2_DOOR_ANIMATED = 0x0004;

struct Tk2DoorTypeInfo {
    uint16_t attributes, defense;
};
// Types 0-3: 1 wooden, 2 iron, 3 the animated see-through door.
extern const Tk2DoorTypeInfo tk2_door_type_info[4];

int tk2_door_get_state(int tile);
int tk2_door_set_state(int tile, int state);
// A destroyed door never blocks; otherwise states above max(threshold, 1).
int tk2_door_state_blocks_movement(int state, int threshold);
int tk2_door_is_passable_to_projectile(int state, int attributes);
int tk2_door_creatures_can_see_through(int attributes);
int tk2_door_creature_is_blocked_by_closed_door(int state, int attributes, int exemption);
// 0 for a type above 3.
int tk2_door_get_defense(int type);
int tk2_door_get_attributes(int type);
// 2 when the door cannot be destroyed this way (destroyed already, unknown
// type, or the destructible flag bit of the attack's kind clear: bit 0
// plain, bit 1 magic); else 1 when the strength reaches the defence, 0 not.
int tk2_door_check_destruction(int type, int state, int strength, int magic, int destructible);
int tk2_door_advance_open(int state);
int tk2_door_advance_close(int state);
int tk2_door_apply_toggle_step(int state, int closing);
// The type a record byte names: 9 gives 1, 10 gives 2, 0-3 themselves,
// else -1 (also for null).
int tk2_door_get_type_from_thing_record(const uint8_t *byte);
int tk2_door_is_immune_to_melee(int type);
int tk2_door_wounds_champion_on_close(int occupants, int state);
// No text: the door states and types carry no labels.
const char *tk2_door_state_label(int state);
const char *tk2_door_type_label(int type);
const char *tk2_door_mechanics_source_evidence(void);

struct Tk2DoorMaterialReceipt {
    uint32_t complete;
    uint8_t door, picture;
    uint16_t word;
    Tk2ImageMetadata metadata;
    uint8_t colour_map[16];
    uint32_t colour_map_check;
    uint16_t width, height;
    uint32_t format;
    uint32_t pixels;
    uint32_t pixel_hash;
    uint32_t check;
};
// Whether a door's picture in the graphics data is usable: its word value
// (category 14, sub 4, at most 255), 4-bit metadata, a local colour map and
// decoded pixels of the metadata's size. 1 with the receipt filled, else 0
// with it cleared.
int tk2_v1_door_gdat_material_receipt(const Tk2GdatLoader *loader, int door, int picture,
                                      Tk2DoorMaterialReceipt *out);
