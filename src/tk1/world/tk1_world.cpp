#include "tk1_world.h"

#include <cstdlib>

#include "tk1_dungeon_header.h"
#include "tk1_dungeon_things.h"

void F0883_WORLD_Free_Compat(Tk1World *world) {
    if (!world) return;
    // An owned dungeon's two records come from malloc, like every record
    // the dungeon loaders hand out.
    if (world->owns_dungeon) {
        if (world->dungeon_things) {
            F0504_DUNGEON_FreeThingData_Compat(world->dungeon_things);
            std::free(world->dungeon_things);
        }
        if (world->dungeon_header) {
            F0500_DUNGEON_FreeDatHeader_Compat(world->dungeon_header);
            std::free(world->dungeon_header);
        }
    }
    world->dungeon_header = nullptr;
    world->dungeon_things = nullptr;
    world->owns_dungeon = 0;
}
