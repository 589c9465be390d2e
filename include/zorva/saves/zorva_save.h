// Title E's saved games as the launcher meets them: the section limits of
// a save file and its reader. The reader is not built yet: every file is
// declined, so the save browser lists title E's saves as unreadable and
// quick resume never offers one.
#pragma once
#include <cstddef>
#include <cstdint>

// The largest champion-pool section (8,192 bytes) and world section
// (16,384 bytes) of a title E save.
size_t zorva_v1_save_max_champion_pool_size(void);
size_t zorva_v1_save_max_world_size(void);

// What the header of a title E save tells.
struct ZorvaV1SaveHeader {
    int32_t level;
    int32_t x, y;
    char name[33];
};

// Reads a title E save into the header and the two section buffers: 0 when
// read. Not available yet: -1 for every file, the outputs emptied.
int zorva_v1_load_from_path(const char *path, ZorvaV1SaveHeader *header, uint8_t *pool, size_t pool_capacity,
                            size_t *pool_length, uint8_t *world, size_t world_capacity, size_t *world_length,
                            char *name, size_t name_capacity);
