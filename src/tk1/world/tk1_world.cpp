/*
 * Creates, resets, copies and frees the world record and tracks who owns the dungeon data it
 * points to. The ownership flags decide what gets freed: a plain clone borrows the source's
 * dungeon, while a full clone copies it. A separate baseline copy of the dungeon has its own flag
 * and is released independently.
 */
#include "tk1/world/tk1_world.h"

#include <cstdlib>
#include <cstring>

#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"

// Comes from calloc, so the ownership flags start at 0; null when memory runs out. Freeing a
// world's contents does not free this record.
Tk1World *F0880_WORLD_AllocDefault_Compat() {
    return static_cast<Tk1World *>(std::calloc(1, sizeof(Tk1World)));
}

int tk1_world_things_loaded(const Tk1World *world) {
    return world && world->dungeon_header && world->dungeon_things && world->dungeon_things->loaded
               ? 1
               : 0;
}

// Resets play state but carries the dungeon, its baseline, the fingerprint and both ownership
// flags across the clear. Those fields are read first, so a new record must already be zeroed.
int F0881_WORLD_InitDefault_Compat(Tk1World *world, uint32_t seed) {
    if (!world) return 0;
    Tk1DungeonHeader *header = world->dungeon_header;
    Tk1DungeonThings *things = world->dungeon_things;
    const uint32_t fingerprint = world->dungeon_fingerprint;
    const uint32_t owns = world->owns_dungeon;
    Tk1DungeonBaseline *baseline = world->dungeon_baseline;
    const uint32_t owns_baseline = world->owns_dungeon_baseline;
    std::memset(world, 0, sizeof *world);
    world->dungeon_header = header;
    world->dungeon_things = things;
    world->dungeon_fingerprint = fingerprint;
    world->owns_dungeon = owns;
    world->dungeon_baseline = baseline;
    world->owns_dungeon_baseline = owns_baseline;

    // Zero is a real map number, so -1 has to stand for no pending map.
    world->pending_map = -1;
    F0720_TIMELINE_Init_Compat(&world->timeline, 0);
    // Seeds 0 and 1 both start the generator at 1, so its state never starts at zero.
    world->random_state = seed <= 1 ? 1 : seed;
    for (Tk1Champion &c : world->party.champions) F0600_CHAMPION_InitEmpty_Compat(&c);
    world->party.leader = -1;
    if (!tk1_v1_group_state_initialize_f0196_pc34(world, nullptr)) return 0;
    // Runs after the champions have been emptied, since it is handed their records.
    F0859_LIFECYCLE_Init_Compat(&world->lifecycle, world->party.champions);
    tk1_save_misc_record_init(&world->save_misc);
    return 1;
}

// The copy shares the dungeon and baseline pointers but owns neither, so the source has to outlive
// its use of them. The destination must not own a dungeon on entry, because its old pointers are
// overwritten.
int F0880b_WORLD_Clone_Compat(const Tk1World *source, Tk1World *destination) {
    if (!source || !destination) return 0;
    if (source != destination) std::memcpy(destination, source, sizeof *destination);
    destination->owns_dungeon = 0;
    destination->owns_dungeon_baseline = 0;
    return 1;
}

namespace {

void free_dungeon(Tk1DungeonHeader *header, Tk1DungeonThings *things) {
    // Both records come from malloc, like every record the dungeon loaders
    // hand out.
    if (things) {
        F0504_DUNGEON_FreeThingData_Compat(things);
        std::free(things);
    }
    if (header) {
        F0500_DUNGEON_FreeDatHeader_Compat(header);
        std::free(header);
    }
}

// Deep copies of a header and things, both from malloc, or false with
// nothing left allocated.
bool copy_dungeon(const Tk1DungeonHeader *header, const Tk1DungeonThings *things,
                  Tk1DungeonHeader **out_header, Tk1DungeonThings **out_things) {
    *out_header = nullptr;
    *out_things = nullptr;
    auto *h = static_cast<Tk1DungeonHeader *>(std::malloc(sizeof(Tk1DungeonHeader)));
    auto *t = static_cast<Tk1DungeonThings *>(std::malloc(sizeof(Tk1DungeonThings)));
    if (!h || !t || !tk1_dungeon_header_copy(header, h) || !tk1_dungeon_things_copy(things, t)) {
        if (h) F0500_DUNGEON_FreeDatHeader_Compat(h);
        if (t) F0504_DUNGEON_FreeThingData_Compat(t);
        std::free(h);
        std::free(t);
        return false;
    }
    *out_header = h;
    *out_things = t;
    return true;
}

void release_baseline(Tk1World *world) {
    // A borrowed baseline is only forgotten; its owner frees it.
    if (world->owns_dungeon_baseline) tk1_world_free_dungeon_baseline(world->dungeon_baseline);
    world->dungeon_baseline = nullptr;
    world->owns_dungeon_baseline = 0;
}

}  // namespace

void tk1_world_free_dungeon_baseline(Tk1DungeonBaseline *baseline) {
    if (!baseline) return;
    free_dungeon(baseline->header, baseline->things);
    std::free(baseline);
}

// The old baseline goes first, so a failed capture leaves the world with none.
int tk1_world_capture_dungeon_baseline(Tk1World *world) {
    if (!world) return 0;
    release_baseline(world);
    if (!world->dungeon_header || !world->dungeon_things || !world->dungeon_things->loaded)
        return 0;
    auto *baseline = static_cast<Tk1DungeonBaseline *>(std::calloc(1, sizeof(Tk1DungeonBaseline)));
    if (!baseline) return 0;
    if (!copy_dungeon(world->dungeon_header, world->dungeon_things, &baseline->header,
                      &baseline->things)) {
        std::free(baseline);
        return 0;
    }
    world->dungeon_baseline = baseline;
    world->owns_dungeon_baseline = 1;
    return 1;
}

// The dungeon is copied in depth, but the baseline pointer is still borrowed from the source. A
// source with neither header nor things succeeds with none; one with just half of the pair fails.
int tk1_world_clone_with_own_dungeon(const Tk1World *source, Tk1World *destination) {
    if (!source || !destination || source == destination) return 0;
    std::memcpy(destination, source, sizeof *destination);
    destination->owns_dungeon = 0;
    destination->owns_dungeon_baseline = 0;
    // Cleared before copying so that a failure does not leave the destination pointing at the
    // source's dungeon.
    destination->dungeon_header = nullptr;
    destination->dungeon_things = nullptr;
    if (!source->dungeon_header && !source->dungeon_things) return 1;
    Tk1DungeonHeader *h = nullptr;
    Tk1DungeonThings *t = nullptr;
    if (!source->dungeon_header || !source->dungeon_things ||
        !copy_dungeon(source->dungeon_header, source->dungeon_things, &h, &t))
        return 0;
    destination->dungeon_header = h;
    destination->dungeon_things = t;
    destination->owns_dungeon = 1;
    return 1;
}

// Releases what the world owns and clears pointers and flags, so a second call finds nothing to
// free. The record itself stays allocated.
void F0883_WORLD_Free_Compat(Tk1World *world) {
    if (!world) return;
    if (world->owns_dungeon) free_dungeon(world->dungeon_header, world->dungeon_things);
    release_baseline(world);
    world->dungeon_header = nullptr;
    world->dungeon_things = nullptr;
    world->owns_dungeon = 0;
    world->own_creature_profiles = 0;
    std::memset(world->edition_creature_records, 0, sizeof world->edition_creature_records);
    std::memset(world->edition_creature_profiles, 0, sizeof world->edition_creature_profiles);
}
