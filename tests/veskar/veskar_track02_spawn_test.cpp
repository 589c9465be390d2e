#include "veskar_track02_spawn.h"

#include <gtest/gtest.h>

#include <cstdint>

// The disc's pointer table: each pointer's third word links it to a zone.
TEST(VeskarSpawnSource, PointerLinksToItsZone) {
    VeskarV1Track02SpawnSource s{};
    s.valid = 1;
    s.edition = 2;
    const uint16_t third[8] = {88, 215, 258, 297, 336, 0, 0, 89};
    for (int i = 0; i < 8; ++i) s.pointers[i][2] = third[i];
    const int32_t want[8] = {0, 1, 2, 3, 4, 5, 5, 5};
    for (int i = 0; i < 8; ++i) {
        int32_t zone = -1;
        EXPECT_EQ(veskar_v1_track02_spawn_zone_index_for_pointer(&s, i, &zone), want[i] < 5 ? 1 : 0) << i;
        EXPECT_EQ(zone, want[i]) << i;
    }
    struct Case {
        const char *what;
        uint32_t valid, edition;
        int32_t pointer;
    };
    const Case refused[] = {
        {"not read", 0, 2, 0}, {"edition 3", 1, 3, 0}, {"edition 0", 1, 0, 0},
        {"pointer 8", 1, 2, 8}, {"pointer -1", 1, 2, -1},
    };
    for (const Case &c : refused) {
        s.valid = c.valid;
        s.edition = c.edition;
        int32_t zone = -1;
        EXPECT_EQ(veskar_v1_track02_spawn_zone_index_for_pointer(&s, c.pointer, &zone), 0) << c.what;
        EXPECT_EQ(zone, VESKAR_SPAWN_ZONE_NONE) << c.what;
    }
    s.valid = 1;
    s.edition = 1;
    int32_t zone = -1;
    EXPECT_EQ(veskar_v1_track02_spawn_zone_index_for_pointer(&s, 1, &zone), 1) << "the Japanese edition";
    EXPECT_EQ(zone, 1);
    EXPECT_EQ(veskar_v1_track02_spawn_zone_index_for_pointer(nullptr, 0, &zone), 0);
    EXPECT_EQ(zone, VESKAR_SPAWN_ZONE_NONE);
    EXPECT_EQ(veskar_v1_track02_spawn_zone_index_for_pointer(&s, 0, nullptr), 1);
}
