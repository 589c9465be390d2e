// The champion-selection hall as seen and walked before the game starts, on
// small dungeons built here: the door the party faces, and turns and steps
// that are refused with everything put back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "tk2/world/tk2_v1_new_game_world.h"

namespace {

struct Hall {
    int door_x = -1, door_y = -1, door_state = 0;
    std::vector<std::pair<int, int>> holding = {};  // squares with a text record
    std::vector<std::pair<int, int>> teleporters = {};
    int facing = 3;
};

std::vector<uint8_t> build(const Hall &h) {
    gktest::Tk2DungeonWriter w;
    for (int m = 0; m < 2; ++m) {
        w.add_map({.width = 7,
                   .height = 7,
                   .origin_x = 10 * m,
                   .origin_y = 20 * m,
                   .level = m,
                   .door_a = 2,
                   .door_a_present = true,
                   .door_ornaments = {5}});
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y) w.set_square(m, x, y, gktest::kTk2Floor);
    }
    // The list builders want a map that holds records: a closed door in a
    // corner the party never sees.
    w.set_square(0, 0, 0, gktest::kTk2Door, 4);
    w.place(w.add_record(0, {0x0000}), 0, 0, 0);
    if (h.door_x >= 0) {
        w.set_square(0, h.door_x, h.door_y, gktest::kTk2Door, (uint8_t)h.door_state);
        // Door type 0 with ornament 1.
        w.place(w.add_record(0, {0x0002}), 0, h.door_x, h.door_y);
    }
    for (auto [x, y] : h.holding) w.place(w.add_record(2, {0x0000}), 0, x, y);
    for (auto [x, y] : h.teleporters) {
        for (int m = 0; m < 2; ++m) {
            w.set_square(m, x, y, gktest::kTk2Teleporter);
            const uint16_t word = (uint16_t)(x | y << 5 | (m + 1) << 14);
            w.place(
                w.add_record_bytes(1, {(uint8_t)word, (uint8_t)(word >> 8), 0, (uint8_t)(1 - m)}),
                m, x, y);
            w.place(w.add_record(3, {0x27, 0, 0}), m, x, y);
        }
    }
    w.set_party(3, 3, h.facing);
    return w.bytes(gktest::Tk2DungeonLayout::Plain);
}

struct WorldDeleter {
    void operator()(Tk2NewGameWorld *w) const {
        tk2_v1_game_load_world_owner_free(w);
        delete w;
    }
};
using World = std::unique_ptr<Tk2NewGameWorld, WorldDeleter>;

// A world standing in the hall at (3, 3) with its view and viewport built.
// The scene's light result is set by hand: the world has no graphics data,
// so its scene step answers 0.
World hall_world(const Hall &h, bool *ok) {
    World w(new Tk2NewGameWorld{});
    *ok = false;
    tk2_v1_game_load_world_owner_begin(w.get());
    const std::vector<uint8_t> image = build(h);
    if (tk2_v1_dungeon_load(&w->dungeon, image.data(), image.size()) != 0) return w;
    w->timers_ready = 1;
    w->generators_done = 1;
    w->context_done = 1;
    w->party_map = 0;
    w->party_x = 3;
    w->party_y = 3;
    w->facing = (uint8_t)h.facing;
    if (!tk2_v1_game_load_owner_materialize_move_2fcf_0b8b(w.get()) ||
        !tk2_v1_game_load_world_owner_materialize_preselection_local_graphics(w.get()) ||
        !tk2_v1_game_load_world_owner_materialize_preselection_map_doors(w.get()) ||
        !tk2_v1_game_load_world_owner_materialize_preselection_light(w.get()))
        return w;
    if (tk2_v1_game_load_world_owner_materialize_preselection_scene(w.get()) != 0) return w;
    w->scene.done = 1;
    w->scene.light_word[0] = 0x10;
    w->scene.light_word[1] = 0x20;
    *ok = tk2_v1_game_load_world_owner_materialize_preselection_view(w.get()) == 1 &&
          tk2_v1_game_load_world_owner_materialize_preselection_viewport(w.get()) == 1;
    return w;
}

// Cell 9 is the square straight ahead.
const Tk2StartAreaViewportCell &ahead(const Tk2NewGameWorld *w) { return w->viewport.cells[9]; }

}  // namespace

TEST(Tk2StartAreaView, DoorAheadByTileState) {
    struct Case {
        int state, shown_state, openness;
    } cases[] = {{0, 0, 100}, {2, 2, 50}, {4, 4, 0}, {5, 5, 100}, {7, 4, 0}};
    for (const Case &c : cases) {
        // Facing west, the square ahead of (3, 3) is (2, 3).
        bool ok = false;
        World w = hall_world({.door_x = 2, .door_y = 3, .door_state = c.state}, &ok);
        ASSERT_TRUE(ok) << "state " << c.state;
        const Tk2StartAreaViewportCell &cell = ahead(w.get());
        EXPECT_EQ(cell.id, 9);
        EXPECT_EQ(cell.square_class, 3) << "state " << c.state;
        EXPECT_EQ(cell.door_state, c.shown_state) << "state " << c.state;
        EXPECT_EQ(cell.openness, c.openness) << "state " << c.state;
        EXPECT_EQ(cell.door_type, 0);
        EXPECT_EQ(cell.door_graphics_present, 1);
        EXPECT_EQ(cell.door_graphics, 2);
        EXPECT_EQ(cell.ornament, 1);
        EXPECT_EQ(cell.ornament_graphics, 5);
        EXPECT_EQ(w->view.cells[0].x, 2);
        EXPECT_EQ(w->view.cells[0].y, 3);
        EXPECT_NE(w->viewport.check, 0u);
    }
}

TEST(Tk2StartAreaView, ViewCellsFollowTheFacing) {
    // Facing north from (3, 3): cell 9 one ahead, 10 and 11 left and right,
    // 1 and 2 four ahead; squares outside the map are not present.
    bool ok = false;
    World w = hall_world({.facing = 0}, &ok);
    ASSERT_TRUE(ok);
    struct Want {
        int index, id, x, y, present;
    } wants[] = {{0, 9, 3, 2, 1},  {1, 6, 3, 1, 1},  {2, 3, 3, 0, 1},   {3, 10, 2, 3, 1},
                 {4, 11, 4, 3, 1}, {9, 1, 2, -1, 0}, {10, 2, 4, -1, 0}};
    for (const Want &x : wants) {
        const Tk2StartAreaCell &c = w->view.cells[x.index];
        EXPECT_EQ(c.id, x.id) << x.index;
        EXPECT_EQ(c.x, (uint16_t)x.x) << x.index;
        EXPECT_EQ(c.y, (uint16_t)x.y) << x.index;
        EXPECT_EQ(c.present, x.present) << x.index;
    }
    EXPECT_EQ(ahead(w.get()).square_class, 0);
}

TEST(Tk2StartAreaView, TurnsAndSteps) {
    bool ok = false;
    World w = hall_world({.facing = 0}, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(tk2_v1_game_load_world_owner_turn_preselection(w.get(), 2), 1);
    EXPECT_EQ(w->facing, 1);
    EXPECT_EQ(w->view.facing, 1);
    EXPECT_EQ(w->view.cells[0].x, 4);
    ASSERT_EQ(tk2_v1_game_load_world_owner_turn_preselection(w.get(), 1), 1);
    ASSERT_EQ(tk2_v1_game_load_world_owner_turn_preselection(w.get(), 1), 1);
    EXPECT_EQ(w->facing, 3);
    // Facing west: forward is west, right is north, back east, left south.
    struct Step {
        int code, x, y;
    } steps[] = {{3, 2, 3}, {4, 2, 2}, {5, 3, 2}, {6, 3, 3}};
    for (const Step &s : steps) {
        ASSERT_EQ(tk2_v1_game_load_world_owner_move_preselection(w.get(), s.code), 1) << s.code;
        EXPECT_EQ(w->party_x, s.x) << s.code;
        EXPECT_EQ(w->party_y, s.y) << s.code;
        EXPECT_EQ(w->facing, 3) << s.code;
        EXPECT_EQ(w->view.x, s.x) << s.code;
    }
    ASSERT_EQ(tk2_v1_game_load_world_owner_advance_preselection(w.get()), 1);
    EXPECT_EQ(w->party_x, 2);
    for (int code : {0, 7, -1}) {
        EXPECT_EQ(tk2_v1_game_load_world_owner_turn_preselection(w.get(), code), 0);
        EXPECT_EQ(tk2_v1_game_load_world_owner_move_preselection(w.get(), code), 0);
    }
}

// Every refused step leaves the place, arrival, map-change record, view and
// viewport exactly as they were.
TEST(Tk2StartAreaView, RefusedStepsPutEverythingBack) {
    struct Case {
        const char *what;
        Hall hall;
        int code;
        void (*spoil)(Tk2NewGameWorld *);
    } cases[] = {
        {"onto a square holding a record", {.holding = {{2, 3}}}, 3, nullptr},
        {"off a square holding a record", {.holding = {{3, 3}}}, 3, nullptr},
        {"onto a teleporter", {.teleporters = {{2, 3}}}, 3, nullptr},
        {"onto a door", {.door_x = 2, .door_y = 3}, 3, nullptr},
        {"off the map", {}, 3, [](Tk2NewGameWorld *w) { w->party_x = 0; }},
        {"turn after a champion is chosen", {}, 1, [](Tk2NewGameWorld *w) { w->chosen = 1; }},
        {"step after a champion is chosen", {}, 5, [](Tk2NewGameWorld *w) { w->chosen = 1; }},
        {"turn on the teleporter", {.teleporters = {{3, 3}}}, 2, nullptr},
        {"rebuilt view refused", {}, 5,
         [](Tk2NewGameWorld *w) { w->light.map = 1; }},
        {"rebuilt viewport refused", {}, 2,
         [](Tk2NewGameWorld *w) { w->lists.doors.h.complete = 0; }},
    };
    for (const Case &c : cases) {
        bool ok = false;
        World w = hall_world(c.hall, &ok);
        ASSERT_TRUE(ok) << c.what;
        if (c.spoil) c.spoil(w.get());
        auto before = std::make_unique<Tk2NewGameWorld>(*w);
        const int result = c.code <= 2
                               ? tk2_v1_game_load_world_owner_turn_preselection(w.get(), c.code)
                               : tk2_v1_game_load_world_owner_move_preselection(w.get(), c.code);
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_EQ(std::memcmp(before.get(), w.get(), sizeof *before), 0) << c.what;
    }
}

// Sounds are heard from the map the entrance leads to when the party stands
// on or beside it, else from the party's own map.
TEST(Tk2StartAreaView, Listener) {
    struct Case {
        const char *what;
        Hall hall;
        int listened, x, y, arrival;
    } cases[] = {{"on the entrance", {.teleporters = {{3, 3}}}, 1, 10, 20, 1},
                 {"beside it", {.teleporters = {{3, 2}}}, 1, 10, 20, 1},
                 {"no entrance near", {}, 0, 0, 0, -1}};
    for (const Case &c : cases) {
        bool ok = false;
        World w = hall_world(c.hall, &ok);
        ASSERT_TRUE(ok) << c.what;
        // Without a usable sound owner there is nothing to listen with.
        EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_sound_spatial(w.get()), 0)
            << c.what;
        w->sound.entries = static_cast<Tk2SoundQueueEntry *>(std::calloc(1, sizeof(Tk2SoundQueueEntry)));
        w->sound.valid = w->sound.second_valid = 1;
        w->sound.check = 0x1234;
        ASSERT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_sound_spatial(w.get()), 1)
            << c.what;
        const Tk2StartAreaListener &l = w->listener;
        EXPECT_EQ(l.current_map, 0) << c.what;
        EXPECT_EQ(l.listened_map, c.listened) << c.what;
        EXPECT_EQ(l.arrival_map, c.arrival) << c.what;
        EXPECT_EQ(l.listened_x, c.x) << c.what;
        EXPECT_EQ(l.listened_y, c.y) << c.what;
        EXPECT_NE(l.check, 0u);
        EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_sound_spatial(w.get()), 0)
            << "once, " << c.what;
    }
}

TEST(Tk2StartAreaView, StepsInOrder) {
    bool ok = false;
    World w = hall_world({}, &ok);
    ASSERT_TRUE(ok);
    // Each step runs once; a view needs the light and the scene of its map.
    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_light(w.get()), 0);
    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_view(w.get()), 0);
    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_viewport(w.get()), 0);
    w->view.done = 0;
    w->scene.done = 0;
    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_view(w.get()), 0);
    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_scene(w.get()), 0);
    auto fresh = std::make_unique<Tk2NewGameWorld>();
    tk2_v1_game_load_world_owner_begin(fresh.get());
    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_light(fresh.get()), 0);
    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_preselection_light(nullptr), 0);
    EXPECT_EQ(tk2_v1_game_load_world_owner_turn_preselection(nullptr, 1), 0);
    tk2_v1_game_load_world_owner_free(fresh.get());
}
