// Title C's item classification: the 9-bit distinctive item type, the
// graphics classes 1 (by database) and 2 (by record), the 9-bit item
// codes actuators hold, writing an item's type and importance bit,
// and the searches for items of a type on a square, in a container, in the
// hands or among the party's possessions.
//
// Databases: 0 doors, 1 teleporters, 2 texts, 3 actuators, 4 creatures,
// 5 weapons, 6 armour, 7 scrolls, 8 potions, 9 containers, 10 miscellaneous,
// 11-13 none, 14 missiles (carrying an object's link in bytes 2-3), 15
// clouds. Record words are read in the dungeon's byte order.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"

// Distinctive type bases by database; bit 15 marks a base taken alone.
extern const uint16_t tk2_table1d3278[16];
// Graphics class 1 by database; 255 none.
extern const uint8_t tk2_table1d3298[16];

struct Tk2ItemClassResult {
    int32_t valid;
    uint16_t link;
    int32_t database;
    int32_t cls;
    int32_t none, text, actuator, missing, refused, hops, loop;
};

// 511 for link 0xFFFF.
int tk2_v1_wmproject_get_distinctive_itemtype(uint16_t link, int subtype);
// 1 with the database's class 1 (255 included); 0 with 255 for a missile or
// link 0xFFFF.
int tk2_v1_wmproject_query_cls1_from_record(uint16_t link, uint8_t *out);
// A missile stands for the object it carries, for at most 64 hops: a
// missile that carries itself answers 0 with 255.
int tk2_v1_wmproject_query_cls1_from_record_ex(uint16_t link, const Tk2Dungeon *dungeon,
                                               uint8_t *out);
// 1 with class 2; 0 without a result record or after 64 missile hops.
int tk2_v1_wmproject_query_cls2_from_record(uint16_t link, const Tk2Dungeon *dungeon, uint8_t *out,
                                            Tk2ItemClassResult *result);
int tk2_v1_wmproject_is_cls1_critical_for_load(int cls1);
// Databases 4-10 only; a scroll is left as it is and answers 1.
int tk2_v1_wmproject_set_itemtype(uint16_t link, int type, Tk2Dungeon *dungeon,
                                  Tk2ItemClassResult *result);
int tk2_v1_wmproject_set_item_importance(uint16_t link, int bit, Tk2Dungeon *dungeon,
                                         Tk2ItemClassResult *result);

struct Tk2ItemSpecResult {
    int32_t valid;
    uint16_t word;
    int32_t database;  // -1 none
    int32_t type;
};
// The database an actuator's item code names, 0xFFFF for none.
int tk2_v1_wmproject_get_itemdb_of_itemspec_actuator(uint16_t word, Tk2ItemSpecResult *result);
int tk2_v1_wmproject_get_itemtype_of_itemspec_actuator(uint16_t word, Tk2ItemSpecResult *result);
// Class 1 of the database a distinctive type names; above 508, class 13.
int tk2_v1_wmproject_query_itemdb_from_distinctive_itemtype(int type, Tk2ItemSpecResult *result);

// The value an item is compared by (its distinctive type, as a rule).
typedef int (*Tk2ItemValueFn)(void *user, uint16_t link, const uint8_t *record);

struct Tk2DistinctiveSearch {
    const Tk2Dungeon *dungeon;
    int32_t wanted, search, cell;  // cell bit 15: any
    Tk2ItemValueFn value;
    void *user;
    int32_t items, creatures, found;
    uint16_t link;
};
struct Tk2ActuatorSearch {
    const Tk2Dungeon *dungeon;
    int32_t type, cell;  // cell -1: an actuator in any cell
    int32_t found;
    int32_t link;
};
// The square visitors (user: one of the search records above).
int tk2_v1_wmproject_distinctive_item_visitor(void *user, uint16_t link, int database, int index,
                                              uint8_t *record, int size, int map, int x, int y);
int tk2_v1_wmproject_find_distinctive_visitor(void *user, uint16_t link, int database, int index,
                                              uint8_t *record, int size, int map, int x, int y);
int tk2_v1_wmproject_find_actuator_visitor(void *user, uint16_t link, int database, int index,
                                           uint8_t *record, int size, int map, int x, int y);
// 1 when an item on the square, or one a creature there carries (with the
// search flag), has the wanted value.
int tk2_v1_wmproject_is_distinctive_item_on_actuator(const Tk2Dungeon *dungeon, int map, int x,
                                                     int y, int wanted, int search,
                                                     Tk2ItemValueFn value, void *user);
int tk2_v1_wmproject_find_distinctive_item_on_tile(const Tk2Dungeon *dungeon, int map, int x, int y,
                                                   int wanted, int cell, Tk2ItemValueFn value,
                                                   void *user);
// 1 with the link of the square's first door, teleporter, text or actuator
// record of that type (word bytes 2-3 bits 0-6) and cell; -1 when none.
int tk2_v1_wmproject_find_tile_actuator(const Tk2Dungeon *dungeon, int map, int x, int y, int type,
                                        int cell, int32_t *out_link);

typedef int (*Tk2LinkClassFn)(void *user, uint16_t link, uint8_t *out);
// 1 with the hand (1 the second, tested first; 0 the first) holding a potion
// of class 2 20; 0 with -1.
int tk2_v1_wmproject_find_hand_with_empty_flask(uint16_t first, uint16_t second,
                                                Tk2LinkClassFn cls2, void *user, int32_t *out);

struct Tk2ContainerCallbacks {
    const uint8_t *(*record)(void *user, uint16_t link, int *size);
    int (*kind)(void *user, uint16_t link);
    int (*type)(void *user, uint16_t link);
    int (*next)(void *user, uint16_t link);  // negative: unreadable
    void *user;
};
// 1 when the container holds the type at any depth (at most 256 contents
// a level and 16 levels).
int tk2_v1_wmproject_query_2fcf_164e(uint16_t container, int wanted,
                                     const Tk2ContainerCallbacks *callbacks);

struct Tk2PartyPossessions {
    uint16_t champion_count;
    struct {
        uint16_t present;
        uint16_t slots[30];
    } champions[4];
    uint16_t mode;
    uint16_t extra[8];
    uint16_t held;
};
struct Tk2PossessionFind {
    int32_t champion;  // 255 for the further links and the held one
    uint16_t link;
};
int tk2_v1_wmproject_query_2fcf_16ff(int wanted, const Tk2PartyPossessions *party,
                                     const Tk2ContainerCallbacks *callbacks,
                                     Tk2PossessionFind *out);

// The table's entries (from the last down, each possibly again) that fit
// into the amount: the number of indices written, with their sum.
int tk2_v1_wmproject_query_48ae_0767(int32_t amount, int out_length, int16_t *out_indices,
                                     int table_length, const int16_t *table, int32_t *out_sum);
int tk2_v1_wmproject_query_48ae_01af(uint16_t word, int base, const uint8_t *table,
                                     int table_length);
typedef int (*Tk2GraphicsQueryFn)(void *user, int u, int v, int w, int k);
int tk2_v1_wmproject_query_48ae_011a(uint16_t link, const Tk2Dungeon *dungeon,
                                     Tk2GraphicsQueryFn query, void *user);
uint16_t tk2_v1_wmproject_query_0cee_2e09(uint16_t link, const uint8_t *record);
int tk2_v1_wmproject_query_0cee_2e35(int value, int (*callback)(void *user, int value), void *user);
