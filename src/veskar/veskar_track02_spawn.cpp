#include "veskar_track02_spawn.h"

namespace {

// A pointer's third word names its zone by the zone's place in the spawn
// data; the disc's five zones sit at these words.
const uint16_t kZoneLinks[VESKAR_SPAWN_ZONE_COUNT] = {88, 215, 258, 297, 336};

}  // namespace

int veskar_v1_track02_spawn_zone_index_for_pointer(const VeskarV1Track02SpawnSource *source,
                                                   int32_t pointer_index, int32_t *zone) {
    if (zone) *zone = VESKAR_SPAWN_ZONE_NONE;
    if (!source || source->valid != 1 || pointer_index < 0 || pointer_index >= VESKAR_SPAWN_POINTER_COUNT)
        return 0;
    if (source->edition != 1 && source->edition != 2) return 0;
    const uint16_t link = source->pointers[pointer_index][2];
    for (int32_t z = 0; z < VESKAR_SPAWN_ZONE_COUNT; ++z) {
        if (kZoneLinks[z] != link) continue;
        if (zone) *zone = z;
        return 1;
    }
    return 0;
}
