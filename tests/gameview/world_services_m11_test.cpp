/*
 * Checks two services the game view offers to the world code: writing an edited creature group
 * back into its raw record, and finding the square a group stands on. Both tests load the standard
 * dungeon and work on its header and things. The write is also called through the world core's
 * entry, and the search through its callback type, so the links between the two layers are covered
 * too.
 */
#include "gameview/world_services_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "gameview/game_view_m11.h"
#include "support/loaded_dungeon.h"
#include "tk1/rules/tk1_combat_rules.h"
#include "tk1/world/tk1_game_view_ops.h"

namespace {

using gktest::StandardDungeon;

// Edits the decoded group, writes it back and compares single bytes of the raw record.
TEST(WorldServices, WriteRawGroupKeepsTheBitsItDoesNotOwn) {
    StandardDungeon s = gktest::make_standard_dungeon();
    gktest::LoadedDungeon d(s.builder);
    ASSERT_EQ(d.ok, 1);
    // A raw group record is 16 bytes long, so group 1 starts at offset 16.
    uint8_t *raw = d.t.raw[TK1_THING_GROUP] + 16;  // group 1
    // Sets bits that belong to none of the fields edited below: 4 and 7 of byte 14, 3 to 7 of byte
    // 15. They have to survive the write.
    raw[14] |= 0x90;
    raw[15] |= 0xF8;
    Tk1ThingGroup &g = d.t.groups[1];
    g.health[1] = 7;
    g.behaviour = 6;
    g.count_field = 2;
    g.direction = 3;
    g.bit10 = 1;
    g.cells = 0x1B;
    orch_write_raw_group_compat(&d.t, 1);
    EXPECT_EQ(raw[5], 0x1B);
    // Health values are stored low byte first, two bytes each from byte 6 on, so health[1] is in
    // bytes 8 and 9.
    EXPECT_EQ(raw[8] | raw[9] << 8, 7);
    // Behaviour 6 fills the low bits and count 2 goes to bits 5 and 6: 0x90 | 0x06 | 0x40 = 0xD6.
    EXPECT_EQ(raw[14], 0x90 | 6 | 2 << 5);
    EXPECT_EQ(raw[15], 0xF8 | 3 | 4);

    // Out of range: nothing written anywhere.
    std::vector<uint8_t> before(d.t.raw[TK1_THING_GROUP], d.t.raw[TK1_THING_GROUP] + 32);
    orch_write_raw_group_compat(&d.t, 2);
    orch_write_raw_group_compat(&d.t, -1);
    orch_write_raw_group_compat(nullptr, 0);
    EXPECT_EQ(before, std::vector<uint8_t>(d.t.raw[TK1_THING_GROUP], d.t.raw[TK1_THING_GROUP] + 32));

    // The world core reaches it through the table the program fills.
    g.health[0] = 99;
    tk1_world_write_raw_group(&d.t, 1);
    EXPECT_EQ(raw[6], 99);
}

TEST(WorldServices, FindGroupSearchesEveryMap) {
    StandardDungeon s = gktest::make_standard_dungeon();
    gktest::LoadedDungeon d(s.builder);
    ASSERT_EQ(d.ok, 1);
    auto view = std::make_unique<M11GameView>();
    // Only the two dungeon pointers are filled in. They borrow from `d`, which is declared earlier
    // and therefore outlives the view.
    std::memset(view.get(), 0, sizeof *view);
    view->world.dungeon_header = &d.h;
    view->world.dungeon_things = &d.t;
    int32_t map = -1, x = -1, y = -1;
    // The assignment compiles only if the function has the signature the world core calls it with.
    const Tk1V1GroupSquareCallback callback = m11_bootstrap_find_group_cb;
    // Group 1 stands on map 1, so a search that stopped after map 0 would miss it.
    ASSERT_NE(callback(view.get(), 1, &map, &x, &y), 0);
    EXPECT_EQ(map, 1);
    EXPECT_EQ(x, StandardDungeon::kGroup1X);
    EXPECT_EQ(y, StandardDungeon::kGroup1Y);
    ASSERT_NE(m11_bootstrap_find_group_cb(view.get(), 0, &map, &x, &y), 0);
    EXPECT_EQ(map, 0);
    EXPECT_EQ(x, StandardDungeon::kGroup0X);
    EXPECT_EQ(m11_bootstrap_find_group_cb(view.get(), 5, &map, &x, &y), 0);
    EXPECT_EQ(m11_bootstrap_find_group_cb(nullptr, 0, &map, &x, &y), 0);
}

}  // namespace
