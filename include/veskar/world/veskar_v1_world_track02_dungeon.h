// A decoded Track 02 dungeon map put into the world in place of what the
// world held of that dungeon.
#pragma once
#include <cstdint>

#include "veskar_v1_track02_dungeon.h"
#include "veskar_v1_world_record.h"

// The number of levels loaded (1-8), or -1 for bad input: an absent world
// or map, a dungeon outside 1-7, a level count outside 1-8, or a level whose
// width-1 or height-1 is 32 or more. Every level is checked before anything
// changes. Other dungeons' entries keep their places and ids.
int veskar_v1_world_load_track02_dungeon(VeskarV1World *world, int dungeon, const VeskarV1Track02DungeonMap *map);
