/*
 * Places things on a small map and checks what the world queries report for one square: the
 * candidates for drawing and the runtime summary of counts. The fixture gives one square whose
 * sensor keeps its objects from being drawn, one open square with a group and objects, and a wall.
 * Projectiles and explosions are not placed but written straight into the world's slots, where one
 * counts only when it is live.
 */
#include <gtest/gtest.h>

#include "support/dungeon_builder.h"
#include "support/test_world.h"
#include "tk1/view/tk1_projectile_aspects.h"

namespace {

// Map 0 (5x4): on (1,1) a sensor of kind 127 and two objects; on (2,1) a
// group of three, a weapon and a potion; (3,1) stays a wall holding a group.
gktest::DungeonBuilder square_fixture() {
    gktest::DungeonBuilder b;
    const int m = b.add_map(5, 4);
    for (int x = 1; x <= 2; ++x) b.set_square(m, x, 1, TK1_ELEMENT_CORRIDOR);
    b.set_party(1, 1, 1);
    b.place(b.add_sensor({.type = 127}), m, 1, 1);
    b.place(b.add_weapon({.type = 3}), m, 1, 1, 1);
    b.place(b.add_potion({.type = 6}), m, 1, 1, 2);
    // The count field is one less than the number of creatures: 2 here comes back as
    // creature_count 3.
    b.place(b.add_group({.creature_type = 9, .count_field = 2, .direction = 3}), m, 2, 1);
    b.place(b.add_weapon({.type = 30}), m, 2, 1, 3);
    b.place(b.add_potion({.type = 20}), m, 2, 1);
    b.place(b.add_group({.creature_type = 4}), m, 3, 1);
    return b;
}

TEST(SquareSummaries, ControlThingHoldsTheObjectsBack) {
    gktest::TestWorld tw(square_fixture());
    ASSERT_EQ(tw.ok(), 1);
    Tk1V1WorldCandidates c{};
    ASSERT_EQ(tk1_v1_f0115_world_candidates_pc34(&tw.w(), 0, 1, 1, nullptr, nullptr, &c), 1);
    EXPECT_EQ(c.thing_count, 3);
    // All three things are found, but the sensor makes the route hold back the weapon and the
    // potion, so the object list stays empty.
    EXPECT_EQ(c.route.held_back_objects, 2);
    EXPECT_EQ(c.route.drawn_objects, 0);
    EXPECT_EQ(c.object_count, 0);
    Tk1V1RuntimeSummary s{};
    ASSERT_EQ(tk1_v1_f0115_runtime_summary_from_world_pc34(&tw.w(), 0, 1, 1, &s), 1);
    EXPECT_EQ(s.sensors, 1);
    EXPECT_EQ(s.drawn_objects, 0);
}

TEST(SquareSummaries, GroupsObjectsAndLiveProjectiles) {
    gktest::TestWorld tw(square_fixture());
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    w.projectiles.slots[5].live = 1;
    w.projectiles.slots[5].map = 0;
    w.projectiles.slots[5].x = 2;
    w.projectiles.slots[5].y = 1;
    w.explosions.slots[0].live = 1;
    w.explosions.slots[0].map = 0;
    w.explosions.slots[0].x = 2;
    w.explosions.slots[0].y = 1;
    w.explosions.slots[1].map = 0;  // not live
    w.explosions.slots[1].x = 2;
    w.explosions.slots[1].y = 1;

    Tk1V1WorldCandidates c{};
    ASSERT_EQ(tk1_v1_f0115_world_candidates_pc34(&w, 0, 2, 1, nullptr, nullptr, &c), 1);
    ASSERT_EQ(c.group_count, 1);
    EXPECT_EQ(c.groups[0].creature_type, 9);
    EXPECT_EQ(c.groups[0].creature_count, 3);
    EXPECT_EQ(c.groups[0].direction, 3);
    ASSERT_EQ(c.object_count, 2);
    // Types 5 and 8 are the weapon and the potion, and subtype is the type given to the builder.
    EXPECT_EQ(c.objects[0].type, 5);
    EXPECT_EQ(c.objects[0].subtype, 30);
    EXPECT_EQ(c.objects[0].cell, 3);
    EXPECT_EQ(c.objects[1].type, 8);
    EXPECT_EQ(c.objects[1].subtype, 20);

    Tk1V1RuntimeSummary s{};
    ASSERT_EQ(tk1_v1_f0115_runtime_summary_from_world_pc34(&w, 0, 2, 1, &s), 1);
    EXPECT_EQ(s.projectiles, 1);
    EXPECT_EQ(s.explosions, 1);
    EXPECT_EQ(s.groups, 1);
    EXPECT_EQ(s.total, 1 + 1 + 3);

    // A wall square lists no groups; squares outside the map give nothing.
    ASSERT_EQ(tk1_v1_f0115_world_candidates_pc34(&w, 0, 3, 1, nullptr, nullptr, &c), 1);
    EXPECT_EQ(c.group_count, 0);
    // The route still counts the group in the wall, though none is listed.
    EXPECT_EQ(c.route.groups, 1);
    // On this map x runs from 0 to 4, so 5 is the first column outside.
    EXPECT_EQ(tk1_v1_f0115_world_candidates_pc34(&w, 0, 5, 1, nullptr, nullptr, &c), 0);
    EXPECT_EQ(tk1_v1_f0115_world_candidates_pc34(&w, 1, 0, 0, nullptr, nullptr, &c), 0);
    EXPECT_EQ(c.valid, 0);
}

}  // namespace
