/*
 * Checks that a map's wall, floor and door ornament lists are read from the dungeon file into the
 * view's per-map cache, and that the current map's alcove list is derived from them. The fixture
 * supplies the same dungeon twice, as a file on disk and as loaded structures the view points to.
 * Filling the cache marks a map as built even when reading fails, which prevents a second attempt.
 * Wiring a map then copies its lists into the view and sets an alcove list that lives outside any
 * view.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dungeon_builder.h"
#include "game_view_m11.h"
#include "loaded_dungeon.h"
#include "ornament_cache_m11.h"
#include "test_support.h"
#include "tk1_coord_tables.h"
#include "tk1_feature_plans.h"

namespace {

// A game view whose world borrows a dungeon that also lies on disk at the
// view's dungeon path.
struct ViewOnDungeon {
    // Members are destroyed in reverse order: the view goes first, then the dungeon it points
    // into, and the directory holding the file last.
    gktest::TempDir dir;
    std::unique_ptr<gktest::LoadedDungeon> dungeon;
    std::unique_ptr<M11GameView> view{new M11GameView{}};

    explicit ViewOnDungeon(const gktest::DungeonBuilder &b, bool compressed = false) {
        const std::vector<uint8_t> file = compressed ? b.compressed() : b.with_checksum();
        const std::string path = dir.file("DUNGEON.DAT");
        EXPECT_TRUE(gktest::write_file(path, std::string(file.begin(), file.end())));
        std::snprintf(view->dungeon_path, sizeof view->dungeon_path, "%s", path.c_str());
        dungeon = std::make_unique<gktest::LoadedDungeon>(b);
        EXPECT_EQ(dungeon->ok, 1);
        view->world.dungeon_header = &dungeon->h;
        view->world.dungeon_things = &dungeon->t;
    }
    // The alcove list outlives the view, so it is cleared here to keep one case from leaking into
    // the next.
    ~ViewOnDungeon() { tk1_v1_wall_ornament_clear_current_map_alcove_list_pc34(); }
};

gktest::DungeonBuilder two_maps() {
    gktest::DungeonBuilder b;
    b.add_map(4, 3);
    b.add_map(5, 2, 1);
    b.set_trailing_bytes(0, {7, 8});  // two creature types
    // Taken from the alcove table, so entry 1 of map 0's wall list is an alcove by definition.
    const uint8_t alcove = (uint8_t)tk1_v1_g0192_get_pc34(0);
    b.set_ornament_lists(0, {12, alcove, 30}, {4}, {9, 10});
    b.set_ornament_lists(1, {}, {}, {});
    return b;
}

TEST(OrnamentCache, ReadsTheListsAfterTheSquaresOncePerMap) {
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        // A new view for each pass starts with an empty cache, so the compressed file really is
        // read.
        ViewOnDungeon v(two_maps(), compressed);
        m11_ensure_ornament_cache(v.view.get(), 0);
        const M11OrnamentCacheMap &c = v.view->ornament_cache[0];
        ASSERT_EQ(c.built, 1);
        ASSERT_EQ(c.lists_valid, 1);
        EXPECT_EQ(c.wall[0], 12);
        EXPECT_EQ(c.wall[1], tk1_v1_g0192_get_pc34(0));
        EXPECT_EQ(c.wall[2], 30);
        EXPECT_EQ(c.wall[3], 0);   // the entry after the list
        // Three wall entries and the one after them fill indices 0 to 3; from 4 on the slots hold
        // -1.
        EXPECT_EQ(c.wall[4], -1);
        EXPECT_EQ(c.floor[0], 4);
        EXPECT_EQ(c.floor[1], -1);
        EXPECT_EQ(c.door[1], 10);
        EXPECT_EQ(c.door[2], -1);
        m11_ensure_ornament_cache(v.view.get(), 1);
        EXPECT_EQ(v.view->ornament_cache[1].lists_valid, 1);
        // With an empty list the entry after it lands at index 0, so this is 0 and not -1.
        EXPECT_EQ(v.view->ornament_cache[1].wall[0], 0);
        // Out of range and missing maps are left alone.
        m11_ensure_ornament_cache(v.view.get(), 2);
        EXPECT_EQ(v.view->ornament_cache[2].built, 0);
    }
}

TEST(OrnamentCache, AFileThatCannotBeReadIsTriedOnce) {
    ViewOnDungeon v(two_maps());
    std::remove(v.view->dungeon_path);
    m11_ensure_ornament_cache(v.view.get(), 0);
    // built means the read was tried, lists_valid that it succeeded; callers need both.
    EXPECT_EQ(v.view->ornament_cache[0].built, 1);
    EXPECT_EQ(v.view->ornament_cache[0].lists_valid, 0);
    EXPECT_EQ(v.view->ornament_cache[0].wall[0], -1);
    // Put back, it is still not read again for this map.
    const std::vector<uint8_t> file = two_maps().with_checksum();
    ASSERT_TRUE(gktest::write_file(v.view->dungeon_path, std::string(file.begin(), file.end())));
    m11_ensure_ornament_cache(v.view.get(), 0);
    EXPECT_EQ(v.view->ornament_cache[0].lists_valid, 0);
    // ... and the alcove list is cleared rather than wired from nothing.
    m11_tk1_wire_current_map_alcove_list(v.view.get(), 0);
    EXPECT_EQ(tk1_v1_wall_ornament_current_map_alcove_list_map_pc34(), -1);
}

TEST(OrnamentCache, AlcoveListFollowsTheCurrentMap) {
    ViewOnDungeon v(two_maps());
    // No separate cache call is needed first, since wiring fills the map's cache itself.
    m11_tk1_wire_current_map_alcove_list(v.view.get(), 0);
    EXPECT_EQ(tk1_v1_wall_ornament_current_map_alcove_list_map_pc34(), 0);
    // Local ordinals count from 1: ordinal 2 is list index 1, the alcove, and ordinal 1 is index
    // 0, ornament 12.
    EXPECT_EQ(tk1_v1_wall_ornament_is_alcove_local_ordinal_pc34(2), 1);
    EXPECT_EQ(tk1_v1_wall_ornament_is_alcove_local_ordinal_pc34(1), 0);
    EXPECT_EQ(v.view->current_wall_ornaments[2], 30);
    EXPECT_EQ(v.view->current_door_ornaments[0], 9);
    m11_tk1_wire_current_map_alcove_list(v.view.get(), 1);
    EXPECT_EQ(tk1_v1_wall_ornament_current_map_alcove_list_map_pc34(), 1);
    // Map 1 has no wall ornaments, so a list left over from map 0 would still answer 1 here.
    EXPECT_EQ(tk1_v1_wall_ornament_is_alcove_local_ordinal_pc34(2), 0);
    // Without a dungeon nothing happens.
    std::unique_ptr<M11GameView> bare(new M11GameView{});
    m11_tk1_wire_current_map_alcove_list(bare.get(), 0);
    // Still map 1: a view without a dungeon leaves the list as it was, while a failed read resets
    // it to -1.
    EXPECT_EQ(tk1_v1_wall_ornament_current_map_alcove_list_map_pc34(), 1);
}

}  // namespace
