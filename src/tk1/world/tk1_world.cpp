#include "tk1_world.h"

#include <cstdlib>
#include <cstring>

#include "tk1_dungeon_header.h"
#include "tk1_dungeon_things.h"

Tk1World *F0880_WORLD_AllocDefault_Compat() {
    return static_cast<Tk1World *>(std::calloc(1, sizeof(Tk1World)));
}

int F0881_WORLD_InitDefault_Compat(Tk1World *world, uint32_t seed) {
    if (!world) return 0;
    Tk1DungeonHeader *header = world->dungeon_header;
    Tk1DungeonThings *things = world->dungeon_things;
    const uint32_t fingerprint = world->dungeon_fingerprint;
    const uint32_t owns = world->owns_dungeon;
    std::memset(world, 0, sizeof *world);
    world->dungeon_header = header;
    world->dungeon_things = things;
    world->dungeon_fingerprint = fingerprint;
    world->owns_dungeon = owns;

    world->pending_map = -1;
    F0720_TIMELINE_Init_Compat(&world->timeline, 0);
    world->random_state = seed <= 1 ? 1 : seed;
    for (Tk1Champion &c : world->party.champions) F0600_CHAMPION_InitEmpty_Compat(&c);
    world->party.leader = -1;
    if (!tk1_v1_group_state_initialize_f0196_pc34(world, nullptr)) return 0;
    F0859_LIFECYCLE_Init_Compat(&world->lifecycle, world->party.champions);
    tk1_save_misc_record_init(&world->save_misc);
    return 1;
}

int F0880b_WORLD_Clone_Compat(const Tk1World *source, Tk1World *destination) {
    if (!source || !destination) return 0;
    if (source != destination) std::memcpy(destination, source, sizeof *destination);
    destination->owns_dungeon = 0;
    return 1;
}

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
    world->own_creature_profiles = 0;
    std::memset(world->edition_creature_records, 0, sizeof world->edition_creature_records);
    std::memset(world->edition_creature_profiles, 0, sizeof world->edition_creature_profiles);
}
