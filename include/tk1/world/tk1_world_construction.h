// Building a title A or B world from the player's dungeon file: the
// dungeon is loaded for the edition's layout, the world reset with the seed,
// the party placed at the dungeon's start and the creature groups of map 0
// made active. Beside them the dungeon fingerprint and the activation of a
// map's groups, which map transitions use too.
//
// A constructor that returns 1 leaves a complete world at tick 0 owning its
// dungeon; one that returns 0 leaves no dungeon for the caller to free.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/world/tk1_world.h"

enum : int {
    TK1_WORLD_LAYOUT_STANDARD = 0,
    TK1_WORLD_LAYOUT_FMTOWNS_JAPANESE = 1,
    TK1_WORLD_LAYOUT_PC_MULTILANGUAGE = 2,
    TK1_IIGS_CREATURE_RECORD_COUNT = 27,
};

// From a dungeon file on disk (plain or compressed); the fingerprint is
// the file's CRC-32.
int F0882_WORLD_InitFromDungeonDat_Compat(const char *path, uint32_t seed, Tk1World *world);
// From dungeon files held in memory; buffer-built worlds have fingerprint 0.
int F0882_WORLD_InitFromDungeonDatBuffer_Compat(const uint8_t *bytes, size_t size, uint32_t seed,
                                                Tk1World *world);
int F0882M_WORLD_InitFromPcMultilangBodyBuffer_Compat(const uint8_t *bytes, size_t size,
                                                      uint32_t seed, Tk1World *world);
int F0882J_WORLD_InitFromDungeonDatBufferFmTownsJp_Compat(const uint8_t *bytes, size_t size,
                                                          uint32_t seed, Tk1World *world);
// The Apple IIGS dungeon with the edition's own 27 creature records (26
// bytes each). 0 without touching the world for a count other than 27;
// any later failure leaves the world all zero.
int F0882G_WORLD_InitFromIigsDungeonDatBuffer_Compat(const uint8_t *bytes, size_t size,
                                                     uint32_t seed, const uint8_t *records,
                                                     int32_t record_count, Tk1World *world);
// The common body of the buffer constructors (layouts above; records only
// for the Apple IIGS edition).
int world_init_from_dungeon_dat_buffer_compat(const uint8_t *bytes, size_t size, uint32_t seed,
                                              Tk1World *world, int layout,
                                              const uint8_t *records);

// CRC-32 of the whole file; 0 when it cannot be opened or is empty.
uint32_t dungeon_file_fingerprint(const char *path);

// Makes the creature groups of the current map active, each with its first
// wandering event. The number of groups newly made active, or -1 for a
// missing or damaged dungeon, an AI count above 110 or a step that failed.
int F0195_TK1_GROUP_AddAllActiveGroups_Compat(Tk1World *world);
// The group-state initialisation alone.
int F0196_TK1_GROUP_InitializeActiveGroups_Compat(Tk1World *world);
