#include "zorva_save.h"

size_t zorva_v1_save_max_champion_pool_size(void) { return 8192; }

size_t zorva_v1_save_max_world_size(void) { return 16384; }

// Until title E's engine reads its saves, no file is taken for one: a
// save the launcher offered could not be resumed.
int zorva_v1_load_from_path(const char *, ZorvaV1SaveHeader *header, uint8_t *, size_t, size_t *pool_length,
                            uint8_t *, size_t, size_t *world_length, char *name, size_t name_capacity) {
    if (header) *header = ZorvaV1SaveHeader{};
    if (pool_length) *pool_length = 0;
    if (world_length) *world_length = 0;
    if (name && name_capacity > 0) name[0] = '\0';
    return -1;
}
