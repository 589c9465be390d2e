/*
 * Checks how a view reads each map's wall, floor and door ornament lists, either from the dungeon
 * file on disk or from the dungeon inside a loaded save, and keeps them per map. A cache entry is
 * filled on first request and then reused, even after a failed read, until a save is loaded.
 * Wiring a map copies its lists into the view's current ornaments and sets an alcove list shared
 * by the whole process, so tests that wire one have to clear it. The later tests apply sensor
 * effect lists to a view and look at the party, timeline, status line and experience that result,
 * and the last one counts the wound mask draws.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_m11.h"
#include "support/hand_game_view.h"
#include "tk1/rules/tk1_world_sensors.h"
#include "support/loaded_dungeon.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "support/pc34_save_builder.h"
#include "gameview/quicksave_m11.h"
#include "support/test_support.h"
#include "tk1/view/tk1_coord_tables.h"
#include "tk1/view/tk1_feature_plans.h"
#include "tk1/saves/tk1_own_save.h"
#include "tk1/saves/tk1_pc34_export.h"

namespace {

// A game view whose world borrows a dungeon that also lies on disk at the
// view's dungeon path.
struct ViewOnDungeon {
    gktest::TempDir dir;
    std::unique_ptr<gktest::LoadedDungeon> dungeon;
    // Declared after the dungeon and so destroyed before it: the view's world borrows the
    // dungeon's header and things and must not outlive them.
    std::unique_ptr<M11GameView> view{new M11GameView{}};

    // The flag changes only the form of the file on disk; the dungeon in memory is loaded from the
    // same builder either way. Checks in here are EXPECT, since a constructor cannot use the fatal
    // ASSERT forms.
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
    // The alcove list belongs to the process and not to the view, so it is cleared here to keep
    // one test's map from reaching the next.
    ~ViewOnDungeon() { tk1_v1_wall_ornament_clear_current_map_alcove_list_pc34(); }
};

gktest::DungeonBuilder two_maps() {
    gktest::DungeonBuilder b;
    b.add_map(4, 3);
    b.add_map(5, 2, 1);
    b.set_trailing_bytes(0, {7, 8});  // two creature types
    // Taken from the game's own alcove table, so the second wall ornament of map 0 is an alcove
    // whatever its number is.
    const uint8_t alcove = (uint8_t)tk1_v1_g0192_get_pc34(0);
    b.set_ornament_lists(0, {12, alcove, 30}, {4}, {9, 10});
    // Map 1 has three empty lists, to tell a list that was read and found empty from one that was
    // not read.
    b.set_ornament_lists(1, {}, {}, {});
    return b;
}

TEST(OrnamentCache, ReadsTheListsAfterTheSquaresOncePerMap) {
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        ViewOnDungeon v(two_maps(), compressed);
        m11_ensure_ornament_cache(v.view.get(), 0);
        const M11OrnamentCacheMap &c = v.view->ornament_cache[0];
        // Two separate marks: built says the entry has been tried, lists_valid that the read
        // succeeded. Stopping here avoids comparing entries that were never filled.
        ASSERT_EQ(c.built, 1);
        ASSERT_EQ(c.lists_valid, 1);
        EXPECT_EQ(c.wall[0], 12);
        EXPECT_EQ(c.wall[1], tk1_v1_g0192_get_pc34(0));
        EXPECT_EQ(c.wall[2], 30);
        EXPECT_EQ(c.wall[3], 0);   // the entry after the list
        EXPECT_EQ(c.wall[4], -1);
        EXPECT_EQ(c.floor[0], 4);
        // The floor and door lists end directly in -1; only the wall list carries the extra 0
        // entry after its last ornament.
        EXPECT_EQ(c.floor[1], -1);
        EXPECT_EQ(c.door[1], 10);
        EXPECT_EQ(c.door[2], -1);
        m11_ensure_ornament_cache(v.view.get(), 1);
        EXPECT_EQ(v.view->ornament_cache[1].lists_valid, 1);
        // An empty wall list still gets that extra entry, now at index 0. An unread map would show
        // -1 here.
        EXPECT_EQ(v.view->ornament_cache[1].wall[0], 0);
        // Out of range and missing maps are left alone.
        m11_ensure_ornament_cache(v.view.get(), 2);
        EXPECT_EQ(v.view->ornament_cache[2].built, 0);
    }
}

TEST(OrnamentCache, AFileThatCannotBeReadIsTriedOnce) {
    ViewOnDungeon v(two_maps());
    // Removed after the view was set up, so the dungeon in memory is complete and only the file is
    // missing.
    std::remove(v.view->dungeon_path);
    m11_ensure_ornament_cache(v.view.get(), 0);
    // The failed attempt still counts as built, which stops the same map from reading the disk
    // again on every request.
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
    // The answer -1 stands for no map, so alcove queries cannot use a list left from another one.
    EXPECT_EQ(tk1_v1_wall_ornament_current_map_alcove_list_map_pc34(), -1);
}

TEST(OrnamentCache, AlcoveListFollowsTheCurrentMap) {
    ViewOnDungeon v(two_maps());
    m11_tk1_wire_current_map_alcove_list(v.view.get(), 0);
    EXPECT_EQ(tk1_v1_wall_ornament_current_map_alcove_list_map_pc34(), 0);
    // Local ordinals start at 1: ordinal 2 is wall[1], the alcove, and ordinal 1 is wall[0],
    // ornament 12.
    EXPECT_EQ(tk1_v1_wall_ornament_is_alcove_local_ordinal_pc34(2), 1);
    EXPECT_EQ(tk1_v1_wall_ornament_is_alcove_local_ordinal_pc34(1), 0);
    // The current ornament arrays, unlike the ordinals, start at 0, so the third wall ornament,
    // 30, is at index 2.
    EXPECT_EQ(v.view->current_wall_ornaments[2], 30);
    EXPECT_EQ(v.view->current_door_ornaments[0], 9);
    m11_tk1_wire_current_map_alcove_list(v.view.get(), 1);
    EXPECT_EQ(tk1_v1_wall_ornament_current_map_alcove_list_map_pc34(), 1);
    // Ordinal 2 was an alcove on map 0 and must not remain one after the switch to map 1.
    EXPECT_EQ(tk1_v1_wall_ornament_is_alcove_local_ordinal_pc34(2), 0);
    // Without a dungeon nothing happens.
    std::unique_ptr<M11GameView> bare(new M11GameView{});
    // The call asks for map 0, yet the answer below is still 1: a view without a dungeon neither
    // wires nor clears the list.
    m11_tk1_wire_current_map_alcove_list(bare.get(), 0);
    EXPECT_EQ(tk1_v1_wall_ornament_current_map_alcove_list_map_pc34(), 1);
}

// The fixture with map 0's lists of two_maps(): wall ordinal 2 the alcove.
void with_ornament_lists(gktest::StandardDungeon &d) {
    d.builder.set_ornament_lists(0, {12, (uint8_t)tk1_v1_g0192_get_pc34(0), 30}, {4}, {9, 10});
}

// An original PC save of one champion whose dungeon tail is `dungeon`.
std::string write_pc34_save(const gktest::TempDir &dir, const char *name, const gktest::DungeonBuilder &dungeon) {
    // Puts one leading champion in front of a complete dungeon image with its checksum. The checks
    // are EXPECT because a function that returns a value cannot use ASSERT.
    gktest::Pc34SaveBuilder b;
    b.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    b.champions[0].bytes[32] = 255;
    b.leader = 0;
    b.tail = dungeon.with_checksum();
    const std::string path = dir.file(name);
    EXPECT_TRUE(gktest::write_bytes(path, b.bytes()));
    return path;
}

// A save carries the dungeon its game runs on, whose thing lists grow in
// play: its squares and ornament lists lie further on than in the launch's
// dungeon file. Resumed, the game reads its lists there; and a save loaded
// into a running game brings its own lists and alcoves, not those read
// before it.
TEST(OrnamentCache, AResumedGameReadsTheListsOfTheSavesDungeon) {
    gktest::TempDir dir;
    gktest::StandardDungeon grown = gktest::make_standard_dungeon();
    with_ornament_lists(grown);
    // Forty more first-thing entries push the squares and lists of the saved dungeon further back,
    // so reading at the launch file's offsets would hit the wrong bytes.
    grown.builder.add_spare_first_things(40);
    const std::string saved = write_pc34_save(dir, "TKSAVE.DAT", grown.builder);

    // Launched with the same ornament lists but without the spare entries, so the two dungeons
    // differ in where the lists lie and not in what they contain.
    gktest::FixtureGameView resumed({.edit = with_ornament_lists});
    ASSERT_EQ(resumed.started, 1);
    M11GameView &v = resumed.view();
    ASSERT_EQ(M11_GameView_LoadTk1SavePath(&v, saved.c_str(), nullptr), 1) << v.status_message;
    m11_ensure_ornament_cache(&v, 0);
    // A reference into the view, not a copy, so after the second load below it shows the entry as
    // it was read again.
    const M11OrnamentCacheMap &c = v.ornament_cache[0];
    ASSERT_EQ(c.lists_valid, 1);
    EXPECT_EQ(c.wall[0], 12);
    EXPECT_EQ(c.wall[1], tk1_v1_g0192_get_pc34(0));
    EXPECT_EQ(c.wall[3], 0);
    EXPECT_EQ(c.floor[0], 4);
    EXPECT_EQ(c.door[1], 10);
    m11_tk1_wire_current_map_alcove_list(&v, 0);
    EXPECT_EQ(tk1_v1_wall_ornament_is_alcove_local_ordinal_pc34(2), 1);

    // Another dungeon's save: map 0 with one wall ornament and no alcove.
    gktest::StandardDungeon other = gktest::make_standard_dungeon();
    other.builder.set_ornament_lists(0, {40}, {}, {});
    const std::string pc = write_pc34_save(dir, "OTHER.DAT", other.builder);
    // Map 0 is already cached at this point. The load has to drop that entry, or the request below
    // would find it built and keep the old lists.
    ASSERT_EQ(M11_GameView_LoadTk1SavePath(&v, pc.c_str(), nullptr), 1) << v.status_message;
    m11_ensure_ornament_cache(&v, 0);
    ASSERT_EQ(c.lists_valid, 1);
    EXPECT_EQ(c.wall[0], 40);
    // With a single wall ornament the extra 0 entry moves to index 1, where the previous save had
    // its alcove.
    EXPECT_EQ(c.wall[1], 0);
    EXPECT_EQ(c.floor[0], -1);
    m11_tk1_wire_current_map_alcove_list(&v, 0);
    EXPECT_EQ(v.current_wall_ornaments[0], 40);
    EXPECT_EQ(tk1_v1_wall_ornament_is_alcove_local_ordinal_pc34(2), 0);
    // A FixtureGameView is not relied on to clear the shared alcove list, so the test does it
    // itself.
    tk1_v1_wall_ornament_clear_current_map_alcove_list_pc34();
}

// The game saved as an original PC save and started again from it: the
// save carries the lists, so the resumed game has the same ornaments and
// alcoves.
TEST(OrnamentCache, AGameResumedFromItsOwnSaveKeepsItsLists) {
    gktest::TempDir dir;
    const std::string saved = dir.file("TKSAVE.DAT");
    {
        // The inner block ends the first game before the second starts, so the resumed one can
        // only get its state from the file.
        gktest::FixtureGameView quitting({.champion = true, .edit = with_ornament_lists});
        ASSERT_EQ(quitting.started, 1);
        ASSERT_EQ(TK1_SaveGamePC34(&quitting.view().world, saved.c_str(), 1), TK1_SAVE_OK);
    }
    gktest::FixtureGameView resumed({.edit = with_ornament_lists});
    ASSERT_EQ(resumed.started, 1);
    M11GameView &v = resumed.view();
    ASSERT_EQ(M11_GameView_LoadTk1SavePath(&v, saved.c_str(), nullptr), 1) << v.status_message;
    // Confirms that the header really came from the save; without this, the launch dungeon's equal
    // lists could make the checks below pass.
    ASSERT_EQ(v.world.dungeon_header->imported_body_present, 1u);
    m11_ensure_ornament_cache(&v, 0);
    const M11OrnamentCacheMap &c = v.ornament_cache[0];
    ASSERT_EQ(c.lists_valid, 1);
    EXPECT_EQ(c.wall[0], 12);
    EXPECT_EQ(c.wall[2], 30);
    EXPECT_EQ(c.floor[0], 4);
    EXPECT_EQ(c.door[0], 9);
    m11_tk1_wire_current_map_alcove_list(&v, 0);
    EXPECT_EQ(tk1_v1_wall_ornament_is_alcove_local_ordinal_pc34(2), 1);
    tk1_v1_wall_ornament_clear_current_map_alcove_list_pc34();
}

// Sensor effects on a title A view assembled over the standard fixture
// (party at (1,1) of map 0, the door at (3,1)).
Tk1SensorEffect effect(int32_t kind, int32_t x, int32_t y, int32_t action, int32_t delay = 0,
                       int32_t cell = 0) {
    // Starts from zeros, so fields not set here, the map among them, are 0. The sensor index is
    // -1, as these records come from no real sensor.
    Tk1SensorEffect e{};
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.cell = cell;
    e.action = action;
    e.delay = delay;
    e.sensor_index = -1;
    return e;
}

TEST(SensorEffects, OnlyTheFirstSevenRecordsApply) {
    gktest::HandGameView v;
    Tk1SensorEffectList list{};
    // The count claims nine while eight records are filled, so the list is cut by the limit of
    // seven and not by its own count.
    list.count = 9;
    for (int i = 0; i < 8; ++i) list.effects[i] = effect(TK1_SENSOR_EFFECT_MOVE_PARTY, i + 1, 2, 0);
    EXPECT_EQ(m11_apply_sensor_effects(v.get(), &list), 7);
    // Record i moves the party to x = i + 1, so the seventh leaves it at 7; had the eighth
    // applied, x would be 8.
    EXPECT_EQ(v->world.party.x, 7);
    EXPECT_EQ(v->world.party.y, 2);
    EXPECT_STREQ(v->status_message, "TELEPORTED");
    list.count = 0;
    EXPECT_EQ(m11_apply_sensor_effects(v.get(), &list), 0);
    EXPECT_EQ(m11_apply_sensor_effects(v.get(), nullptr), 0);
}

TEST(SensorEffects, ADelayedSquareEffectOnlySchedulesItsEvent) {
    gktest::HandGameView v;
    // This hash and the status text are markers: a delayed effect may add an event but must change
    // neither of them yet.
    v->world_hash = 1234;
    std::snprintf(v->status_message, sizeof v->status_message, "UNCHANGED");
    const uint32_t before = v->world.timeline.count;
    Tk1SensorEffectList list{};
    list.count = 1;
    list.effects[0] = effect(TK1_SENSOR_EFFECT_REMOTE, 2, 1, 2, 5);
    m11_apply_sensor_effects(v.get(), &list);
    ASSERT_EQ(v->world.timeline.count, before + 1);
    bool found = false;
    for (uint32_t i = 0; i < v->world.timeline.count; ++i) {
        const Tk1TimelineEvent &e = v->world.timeline.events[i];
        // The event is searched for by content, not position. It has to fall five ticks from now
        // and carry the action 2 in w7.
        found = found || (e.kind == 11 && e.x == 2 && e.y == 1 && e.fire_tick == v->world.tick + 5 && e.w7 == 2);
    }
    EXPECT_TRUE(found);
    EXPECT_STREQ(v->status_message, "UNCHANGED");
    EXPECT_EQ(v->world_hash, 1234u);
}

TEST(SensorEffects, ADoorEffectSchedulesOneDoorEvent) {
    gktest::HandGameView v;
    const uint32_t before = v->world.timeline.count;
    Tk1SensorEffectList list{};
    list.count = 1;
    // No delay is given here, so the trigger is reported in the status at once, while the door
    // itself is still handled by a single timeline event.
    list.effects[0] = effect(TK1_SENSOR_EFFECT_REMOTE, gktest::StandardDungeon::kDoorX,
                             gktest::StandardDungeon::kDoorY, 2);
    m11_apply_sensor_effects(v.get(), &list);
    EXPECT_EQ(v->world.timeline.count, before + 1);
    EXPECT_STREQ(v->status_title, "SENSOR");
    EXPECT_STREQ(v->status_message, "DOOR TRIGGERED");
}

TEST(SensorEffects, TheExperienceAwardSharesAmongAllButPaysTheLiving) {
    gktest::HandGameView v;
    v.add_champion(0, "ALDA");
    // Added with 0 health: Bram takes up a share of the award but receives none of it.
    v.add_champion(1, "BRAM", 0);
    v.add_champion(2, "CORIN");
    // Reads the view on every call, so the same lambda gives the values before and after the
    // award.
    auto experience = [&](int c) { return v->world.lifecycle.slots[c].skills[8].experience; };
    const int32_t before[3] = {experience(0), experience(1), experience(2)};
    Tk1SensorEffectList list{};
    list.count = 1;
    list.effects[0] = effect(TK1_SENSOR_EFFECT_LOCAL_EXPERIENCE, 0, 0, 10, 0, -1);
    m11_apply_sensor_effects(v.get(), &list);
    EXPECT_GT(experience(0), before[0]);
    EXPECT_EQ(experience(0) - before[0], experience(2) - before[2]);
    EXPECT_EQ(experience(1), before[1]);

    // The same award to a party of one pays three times as much.
    gktest::HandGameView alone;
    alone.add_champion(0, "ALDA");
    const int32_t start = alone->world.lifecycle.slots[0].skills[8].experience;
    m11_apply_sensor_effects(alone.get(), &list);
    // The award is split by party size, fallen member included: if each living champion of the
    // three gained 10, the lone one gains 30. A split among the living alone would give a factor
    // of 2.
    EXPECT_EQ(alone->world.lifecycle.slots[0].skills[8].experience - start, 3 * (experience(0) - before[0]));
}

TEST(SensorEffects, OnlyTheLastRotationRecordCounts) {
    gktest::HandGameView v;
    const uint32_t hash = 77;
    v->world_hash = hash;
    Tk1SensorEffectList list{};
    list.count = 2;
    // A rotating record followed by one that does not rotate: nothing turns.
    list.effects[0] = effect(TK1_SENSOR_EFFECT_LOCAL_ROTATE, gktest::StandardDungeon::kMirrorX,
                             gktest::StandardDungeon::kMirrorY, 1, 0, 1);
    list.effects[0].map = 0;
    list.effects[1] = list.effects[0];
    // A copy of the first record with its action set to 0, so the two differ only in whether they
    // ask for a rotation.
    list.effects[1].action = 0;
    m11_apply_sensor_effects(v.get(), &list);
    // An untouched hash is the sign that nothing turned; applying the first record would have
    // changed the world.
    EXPECT_EQ(v->world_hash, hash);
}

TEST(WoundMasks, WithoutAMaskTenBatchesAreDrawn) {
    // The output has room for 15 entries, and the value checked is the number of batches drawn,
    // not the masks themselves.
    uint16_t out[15];
    uint32_t state = 5;
    EXPECT_EQ(m11_tk1_v1_fill_vi_wound_random_masks_pc34(&state, 0, 0, out), 10);
}

}  // namespace
