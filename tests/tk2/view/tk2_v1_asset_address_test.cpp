// The graphics-data address of each class of graphic index, in the order
// the classes are tested where they overlap, and the HUD core table.
#include <gtest/gtest.h>

#include <cstdint>

#include "tk2/view/tk2_v1_asset_address.h"
#include "tk2/view/tk2_v1_graphic_index.h"

namespace {

// Checks two lookups that turn a number into a category, index and sub: one takes a graphic index,
// the other a HUD core id. Most graphic indices come from the builder functions, so a row tests
// builder and lookup together, while literal values reach the edges between classes. The classes
// overlap in number, so several rows hold only if the ranges are tried in the right order. The
// tests meet at HUD action icon 2, which is HUD core 34 and must follow the pattern of the second
// table.
TEST(Tk2AssetAddress, EveryClassAndItsOrder) {
    struct Case {
        const char *name;
        Tk2GraphicIndex index;
        // ok is the expected return value. Where it is 0 the three address fields are fillers and
        // are not compared. The address is read from the index's magnitude: 293 is 256 + 37,
        // giving category 8, index 1, sub 37. The last wide class subtracts 0x500 and keeps one
        // byte of the result, so 0xD01400 gives 0xD00F00 and then index 15.
        int ok, category, gdat_index, sub;
    } cases[] = {
        {"scene material 3, ceiling", tk2_v1_viewport_scene_material_graphic_index(3, 1), 1, 8, 3,
         1},
        {"scene material 20 falls to the last wide class",
         tk2_v1_viewport_scene_material_graphic_index(20, 0), 1, 9,
         (int)(((0xD01400 - 0x500) >> 8) & 0xFF), 0},
        {"weather", tk2_v1_viewport_weather_environment_graphic_index(4, 105), 1, 23, 4, 105},
        {"dialogue box", tk2_v1_viewport_dialogue_box_graphic_index(), 1, 26, 129, 0},
        {"teleporter chip", tk2_v1_viewport_teleporter_map_chip_graphic_index(), 1, 24, 0, 249},
        {"floor chip", tk2_v1_viewport_floor_gfx_map_chip_graphic_index(7), 1, 10, 7, 249},
        {"wall chip", tk2_v1_viewport_wall_gfx_map_chip_graphic_index(8), 1, 9, 8, 249},
        {"door chip", tk2_v1_viewport_door_map_chip_graphic_index(9), 1, 14, 9, 249},
        {"-1 is scene material 0's floor", -1, 1, 8, 0, 0},
        {"-2 is scene material 0's ceiling", -2, 1, 8, 0, 1},
        {"set 1 wall at D1C", -293, 1, 8, 1, 37},
        {"a wall sub of 64 has an address", -320, 1, 8, 1, 64},
        {"set 2 wall", tk2_v1_viewport_wall_graphic_index_for_graphicsset(2, 6), 1, 8, 2, 37},
        {"item", tk2_v1_viewport_item_graphic_index(18, 5, 2), 1, 18, 5, 2},
        {"creature field", tk2_v1_viewport_creature_field_graphic_index(7, 3), 1, 15, 7, 3},
        {"projectile class 16", tk2_v1_viewport_projectile_graphic_index(16, 4, 1), 1, 16, 4, 249},
        {"projectile class 9 falls to the last wide class",
         tk2_v1_viewport_projectile_graphic_index(9, 4, 1), 1, 9, 0xFF, 1},
        {"creature", tk2_v1_viewport_creature_graphic_index(7, 3), 1, 15, 7, 249},
        {"hand action", tk2_v1_viewport_hud_hand_action_graphic_index(1, 0), 1, 1, 4, 4},
        {"HUD core 2", tk2_v1_viewport_hud_core_graphic_index(2), 1, 1, 6, 0},
        {"HUD action icon is HUD core 34", tk2_v1_viewport_hud_action_icon_graphic_index(2), 1, 1,
         3, 4},
        {"portrait 3", tk2_v1_viewport_hud_portrait_graphic_index(3), 1, 22, 3, 0},
        {"door panel", tk2_v1_viewport_door_panel_graphic_index_for_record(3, 2, 1), 1, 14, 2, 1},
        {"door ornate", tk2_v1_viewport_door_ornate_graphic_index(5, 0), 1, 11, 5, 2},
        {"destroyed mask", tk2_v1_viewport_door_destroyed_mask_graphic_index(1, 9), 1, 14, 1, 0},
        {"wall button", tk2_v1_viewport_wall_button_graphic_index(2, 7), 1, 9, 2, 7},
        {"category 12", -0x403, 1, 12, 0, 3},
        {"door button pressed", tk2_v1_viewport_door_button_graphic_index_for_state(1), 1, 12, 0,
         5},
        {"door panel by square", tk2_v1_viewport_door_panel_graphic_index_for_square(0), 1, 14, 0,
         2},
        {"door frame, set 1", tk2_v1_viewport_door_frame_graphic_index_for_square(3), 1, 8, 1, 9},
        {"-3 has none", -3, 0, 0, 0, 0},
        {"-0x205 has none", -0x205, 0, 0, 0, 0},
        {"0 has none", 0, 0, 0, 0, 0},
        {"positive has none", 5, 0, 0, 0, 0},
        {"the most negative index", INT32_MIN, 1, 9, (int)(((0x80000000ll - 0x500) >> 8) & 0xFF),
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int category = 0, index = 0, sub = 0;
        // This must be an ASSERT: with a wrong return value the outputs below would mean nothing.
        ASSERT_EQ(tk2_v1_boot_viewport_asset_address(c.index, &category, &index, &sub), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(category, c.category);
        EXPECT_EQ(index, c.gdat_index);
        EXPECT_EQ(sub, c.sub);
    }
}

TEST(Tk2AssetAddress, HudCoreTable) {
    struct Case {
        // Ids run from 0 to 255, and 256 and -1 mark both refused ends. Ids 32 and 36 give index 3
        // with sub id - 30, so 32 gives 2 and 36 gives 6. Id 37 is already past that run and gives
        // index 0 with the id itself as sub.
        int id, ok, category, index, sub;
    } cases[] = {{0, 1, 1, 0, 0},     {2, 1, 1, 6, 0},   {7, 1, 1, 4, 1},  {9, 1, 1, 2, 3},
                 {10, 1, 1, 5, 11},   {32, 1, 1, 3, 2},  {36, 1, 1, 3, 6}, {37, 1, 1, 0, 37},
                 {255, 1, 1, 0, 255}, {256, 0, 0, 0, 0}, {-1, 0, 0, 0, 0}};
    for (const Case &c : cases) {
        // No accepted row expects -1, so an output the lookup forgot to write cannot pass.
        int category = -1, index = -1, sub = -1;
        ASSERT_EQ(tk2_v1_boot_hud_core_asset_address(c.id, &category, &index, &sub), c.ok) << c.id;
        if (c.ok) {
            EXPECT_TRUE(category == c.category && index == c.index && sub == c.sub) << c.id;
        }
    }
}

}  // namespace
