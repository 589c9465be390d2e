// Creating a title C creature in the running game (a floor generator's, a
// minion's, a transformation's): its record, with a possession record when
// asked, is written into both copies of the world's records and placed on
// its square. Backups of the record database, the dungeon image and the
// timer queue are taken first and put back when any step fails.
#pragma once
#include <cstdint>

struct Tk2Runtime;

struct Tk2CreatureAllocContext {
    Tk2Runtime *runtime;
    int32_t map;        // must be the current map
    int32_t generator;  // a generator's creature: no level bonus, its own facing byte
    int32_t failed;     // set when a started creation was undone
    int32_t hit_points; // of the last creature made
    // A creature timer's creature: its hit points drawn over the whole
    // random value, and a record without position word or facing mask
    // (bytes 8-9 0xFFFF, 10-14 zero, byte 15 the direction with 0xF8).
    int32_t timer_creature;
};

// type: the creature type in the low 15 bits, bit 15 for a possession
// record; level (at most 31 counts); direction 0-3. The link, or -1.
int32_t tk2_runtime_alloc_new_creature(Tk2CreatureAllocContext *context, int type, int level,
                                       int direction, int x, int y);
