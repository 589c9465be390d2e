// Title B's viewport records: the wall-ornament ordinal of a wall square,
// from the sensor on it or from the map's random wall ornaments.
#include "rqz/view/rqz_v1_viewport_drawers.h"

#include <gtest/gtest.h>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"
#include "tk1/rules/tk1_early_plans.h"

namespace {

TEST(RqzViewportWallOrnament, TheSensorsOrnamentThenTheRandomOne) {
    gktest::DungeonBuilder b;
    const int m = b.add_map(6, 6);
    // (1,1): a wall sensor showing ornament 3 behind a plain one; (2,1): a
    // sensor without an ornament; (3,1): nothing.
    b.place(b.add_sensor({.type = 1}), m, 1, 1);
    b.place(b.add_sensor({.type = 1, .ornament = 3}), m, 1, 1);
    b.place(b.add_sensor({.type = 1}), m, 2, 1);
    gktest::LoadedDungeon d(b);
    ASSERT_EQ(d.ok, 1);
    RqzV1ViewportWallOrnamentSource s{&d.h, &d.t, m, 0, 0, 6, 6, 0x1234};
    const struct {
        int x, y;
        int32_t ordinal;
    } plain[] = {{1, 1, 3}, {2, 1, -1}, {3, 1, -1}, {-1, 0, -1}, {9, 9, -1}};
    for (const auto &c : plain)
        EXPECT_EQ(rqz_v1_viewport_wall_ornament_ordinal_resolve_pc34(&s, c.x, c.y), c.ordinal)
            << c.x << "," << c.y;

    // With random wall ornaments the sensor's still comes first; elsewhere
    // the draw decides, 1 to the map's count, or nothing.
    s.random_ornaments = 1;
    s.ornament_count = 4;
    EXPECT_EQ(rqz_v1_viewport_wall_ornament_ordinal_resolve_pc34(&s, 1, 1), 3);
    int drawn = 0;
    for (int x = 0; x < 6; ++x) {
        for (int y = 2; y < 6; ++y) {
            const int32_t ordinal = rqz_v1_viewport_wall_ornament_ordinal_resolve_pc34(&s, x, y);
            const int expected =
                tk1_v1_dungeon_get_random_ornament_ordinal_pc34(1, 4, x, y, m, 6, 6, 0x1234, 30);
            EXPECT_EQ(ordinal, expected > 0 ? expected : -1) << x << "," << y;
            EXPECT_TRUE(ordinal == -1 || (ordinal >= 1 && ordinal <= 4));
            drawn += ordinal > 0;
        }
    }
    EXPECT_GT(drawn, 0) << "some square of the map draws an ornament";
    EXPECT_EQ(rqz_v1_viewport_wall_ornament_ordinal_resolve_pc34(nullptr, 1, 1), -1);
}

}  // namespace
