// Moving a title C record from one square to another, and small queries on
// links and records the rules share. The dungeon image holds the only copy
// of every chain, so a move edits it alone.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"

struct Tk2MoveResult {
    int32_t ok, failed;
    uint16_t link, from_x, from_y, to_x, to_y, cell;
    int32_t no_record, creature, from_none, to_none, same_square, cut, appended;
};
// Moves `link` from (from_x, from_y) to (to_x, to_y) of the map in bits
// 16-23 of `packed`: a negative from x only appends, a negative to x only
// removes. The appended link takes the cell in bits 0-1 of `packed`, or
// keeps its own when bit 15 is set. 0 only without a result record; a
// failed cut or append says so in the result (a record cut but not
// appended is left out of both squares).
int tk2_v1_move_record_to(Tk2Dungeon *dungeon, int link, int from_x, int from_y, int to_x, int to_y,
                          int32_t packed, Tk2MoveResult *result);

// The link with its cell replaced by the direction when flags bit 4 is set.
uint16_t tk2_v1_rotate_record_by_teleporter(int flags, int direction, uint16_t link,
                                            int32_t *out_direction);
// 1 for a text record whose visible bit (bit 0 of its second word) is set.
int tk2_v1_is_object_visible_text(const Tk2Dungeon *dungeon, uint16_t link);
// Bits 3-10 of a kind-1 text's second word when its byte 3 is below 8 or in
// 16-47 or 104-111; else 255.
int tk2_v1_query_cls2_of_text_record(const Tk2Dungeon *dungeon, uint16_t link);
// The first item (databases 5-10) in the cell on the square, or -1.
int tk2_v1_get_wall_tile_any_takeable_item_record(const Tk2Dungeon *dungeon, int map, int x, int y,
                                                  int cell);
// The first record of database 4 or above on the square, or -2.
int tk2_v1_get_wall_tile_anyitem_record(const Tk2Dungeon *dungeon, int map, int x, int y);
// The ornament an actuator shows (bits 12-15 of its third word) through the
// callback; 255 for none.
int tk2_v1_get_wall_decoration_of_actuator(const Tk2Dungeon *dungeon, uint16_t actuator,
                                           int (*decoration)(void *user, int ornament), void *user);
int tk2_v1_get_floor_decoration_of_actuator(const Tk2Dungeon *dungeon, uint16_t actuator,
                                            int (*decoration)(void *user, int ornament),
                                            void *user);
// A missile's timer (its index in bytes 6-7) handed to `remove`; 1 when done.
int tk2_v1_missile_timer_cleanup(const Tk2Dungeon *dungeon, uint16_t link,
                                 int (*remove)(void *user, int index), void *user);
// Depth first along the chain (creatures' possessions first when asked, and
// contents of containers when asked) for a record of the database (255 any)
// the predicate accepts; its link, or -1. At most 1,024 records are looked at.
int tk2_v1_oversee_record(const Tk2Dungeon *dungeon, uint16_t chain, int database,
                          int (*predicate)(const uint8_t *record, int argument), int argument,
                          int into_creatures, int into_containers, int32_t *out);
// The square's list as the rotation reads and rewrites it: its first link
// (0xFFFE none), a record's next link (0xFFFE when unreadable), and the
// writers of both. The writers answer 0 when they could not write.
struct Tk2ActuatorListCallbacks {
    int (*get_tile_link)(void *context, int x, int y);
    int (*get_next_link)(void *context, int link);
    int (*set_next_link)(void *context, int link, int next);
    int (*set_tile_link)(void *context, int x, int y, int link);
};
// With more than one actuator in the cell, the last of them moves to the
// place of the first; the other records keep their order. 1 when rotated;
// chains of more than 1,024 records are refused.
int tk2_v1_rotate_actuator_list(int x, int y, int cell, const Tk2ActuatorListCallbacks *callbacks,
                                void *context);

struct Tk2DbspecCallbacks {
    int (*cls1)(void *context, uint16_t link);
    int (*cls2)(void *context, uint16_t link);
    // The graphics-data word (category, index, type, entry), 0 when absent.
    int (*lookup)(void *context, int cls1, int cls2, int type, int entry);
};
// The kind-11 word `index` of the record's class pair; 0 for 0xFFFF.
int tk2_v1_query_gdat_dbspec_word_value(uint16_t link, int index,
                                        const Tk2DbspecCallbacks *callbacks, void *context);
// An actuator's item code: its database (-1 for none) and type.
int tk2_v1_get_itemdb_of_itemspec_actuator(int spec);
int tk2_v1_get_itemtype_of_itemspec_actuator(int spec);
// Class table byte 8 + database, for an item code (509-511 read database
// 15) or a link; 255 without a table or for link 0xFFFF.
int tk2_v1_query_itemdb_from_distinctive_itemtype(int spec, const uint8_t *class_table);
int tk2_v1_query_cls1_from_record(uint16_t link, const uint8_t *class_table);

// A creature type's AI record (graphics-data kind 5) through the
// caller's lookup; the flags are its first word (0 when missing).
typedef const uint8_t *(*Tk2AiSpecLookup)(void *context, int type, int *size);
const uint8_t *tk2_v1_query_creature_ai_spec_from_type(int type, Tk2AiSpecLookup lookup,
                                                       void *context);
const uint8_t *tk2_v1_query_creature_ai_spec_from_record(const Tk2Dungeon *dungeon, uint16_t link,
                                                         Tk2AiSpecLookup lookup, void *context);
uint16_t tk2_v1_query_creature_ai_spec_flags(const Tk2Dungeon *dungeon, uint16_t link,
                                             Tk2AiSpecLookup lookup, void *context);
