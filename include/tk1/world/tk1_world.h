// The world record of titles A and B: the one record that holds a running
// game (time, party, the loaded dungeon and, once built, the timeline, the
// random state and the bookkeeping of every rules module).
//
// Only the first fields are built so far: the tick, the loaded dungeon with
// its ownership flag, and the party. The rest of the record, its reset, its
// clone and its construction from a dungeon file join this file; until then
// the game view embeds this much and nothing builds a world.
#pragma once
#include <cstdint>

#include "tk1_champion.h"

struct Tk1DungeonHeader;
struct Tk1DungeonThings;

struct Tk1World {
    uint32_t tick;  // game time in ticks
    // The loaded dungeon, or none. Freed by F0883_WORLD_Free_Compat only
    // while owns_dungeon is 1.
    Tk1DungeonHeader *dungeon_header;
    Tk1DungeonThings *dungeon_things;
    uint32_t owns_dungeon;
    Tk1Party party;
};

// Releases the dungeon the world owns (header with its squares, and things;
// both records allocated with malloc) and clears both pointers and the
// ownership flag; a dungeon it does not own is only forgotten. The record
// itself stays with its owner. No world: nothing.
void F0883_WORLD_Free_Compat(Tk1World *world);
