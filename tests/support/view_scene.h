// Dungeon-view scenes for the view drawers' tests: a map written as rows of
// characters, the party on it, and a started title A game view over that map
// with the synthetic PC graphics (or pictures the test installs).
//
//   gktest::ViewScene scene{{"#####",
//                            "#...#",
//                            "#.#.#"}, 2, 2, 0};   // rows, party x, y, facing
//   gktest::SceneGameView v(scene);                 // synthetic PC graphics
//   ASSERT_TRUE(v.ok());
//   m11_draw_viewport_background(v.get(), v.frame(), 320, 200);
//
// Characters: '#' wall, '.' corridor, 'D' door (closed, state 4), 'd' open
// door (state 0), 'P' pit, 'S' stairs, 'T' teleporter; anything else is a
// wall. Row r is map y = r, column c is map x = c. Facing 0 north (towards
// row 0), 1 east, 2 south, 3 west. Things are added by the scene's `things`
// callback over the builder.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"
#include "support/media009_graphics.h"
#include "support/test_support.h"
#include "gameview/viewport_cell_m11.h"

struct M11GameView;

namespace gktest {

// The view tests' room: 7 x 6 open squares inside a ring of walls (x 1-7,
// y 1-6), deep enough for every depth the view draws from its south row.
extern const std::vector<std::string> kViewRoom;

struct ViewScene {
    std::vector<std::string> rows;
    int party_x = 0;
    int party_y = 0;
    int facing = 0;
    int wall_set = 0;   // the map's wall set (word C bits 4-7)
    int floor_set = 0;  // the map's floor set (word C bits 0-3)
    int door_sets[2] = {0, 0};
    // The fields of every door thing the rows place.
    DoorFields door{};
    // The map's ornament lists (global ornament numbers), written after its
    // squares when any is given.
    std::vector<uint8_t> wall_ornaments{}, floor_ornaments{}, door_ornaments{};
    // When not empty: the rows of a map one level up ('.' corridor, 'P' an
    // open pit, 'p' a closed pit, anything else a wall) (map 1, level 0, same
    // origin); the scene's own map is then on level 1.
    std::vector<std::string> above{};
    // Adds things to the built dungeon (map 0) after the squares: objects,
    // creature groups, projectiles and explosions placed with their cells.
    std::function<void(DungeonBuilder &)> things = nullptr;

    int width() const;
    int height() const;
    char at(int x, int y) const;  // '#' outside the rows
    // The map as a dungeon; doors are door things of type 0.
    DungeonBuilder builder() const;
    // Row-major view elements of the shared frame drawer's context: wall 0,
    // corridor 1, pit 2, door 17 (a door front), teleporter 5, stairs 19.
    std::vector<uint8_t> view_elements() const;
    // Map square `forward` ahead and `lateral` to the right of the party.
    void relative(int forward, int lateral, int *x, int *y) const;
    // The 3x3 cells the wall drawers take (depth 1-3 by lane -1..1, index
    // (depth - 1) * 3 + lane + 1): position, square byte and element, each
    // marked sampled; squares off the map are sampled as walls.
    std::vector<M11ViewportCell> cells() const;
};

// A zeroed, initialised title A game view ("tk1", kind 0) over a scene: the
// dungeon loaded and borrowed by the world (and, when the scene names
// ornament lists, written to a temporary file the game view reads them
// from), the party placed, and, unless
// `graphics` is false, an asset loader over the synthetic PC graphics file;
// with `graphics` false the loader serves only pictures the test installs.
// Also a 320x200 frame, cleared to colour 0.
class SceneGameView {
public:
    explicit SceneGameView(const ViewScene &scene, bool graphics = true);
    ~SceneGameView();
    SceneGameView(const SceneGameView &) = delete;
    SceneGameView &operator=(const SceneGameView &) = delete;

    bool ok() const { return ok_; }
    M11GameView *get() { return view_.get(); }
    M11GameView *operator->() { return view_.get(); }
    uint8_t *frame() { return frame_.data(); }
    std::vector<uint8_t> &frame_bytes() { return frame_; }
    // Installs a picture under a graphic number (replacing the file's).
    bool install(int graphic, int width, int height, const std::vector<uint8_t> &pixels);
    // Replaces the graphics with title A's Atari ST or Amiga graphics file
    // holding only item 558 (these bytes); pictures are then installed.
    bool use_media009(Media009Edition edition, const std::vector<uint8_t> &item558);

private:
    std::unique_ptr<M11GameView> view_;
    std::unique_ptr<LoadedDungeon> dungeon_;
    std::unique_ptr<TempDir> dungeon_dir_;  // the dungeon file the ornament lists are read from
    std::vector<uint8_t> frame_;
    bool ok_ = false;
};

// Drawing takes values from the world's generator (animated doors, fields);
// a drawing that is not a game frame puts the generator back afterwards.
// Holds the view's generator state and restores it at the end of the scope.
class SavedGenerator {
public:
    explicit SavedGenerator(SceneGameView &v);
    ~SavedGenerator();
    SavedGenerator(const SavedGenerator &) = delete;
    SavedGenerator &operator=(const SavedGenerator &) = delete;
    uint32_t saved() const { return saved_; }

private:
    SceneGameView &view_;
    uint32_t saved_;
};

// The synthetic PC graphics file, built once per test process.
const std::vector<uint8_t> &synthetic_graphics_dat_cached();

}  // namespace gktest
