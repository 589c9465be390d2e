/*
 * Turns a map drawn as rows of characters into a dungeon, and that dungeon into a started game
 * view that drawing tests can work on. builder() is where the rows become squares; cells() reads
 * square bytes back from a build of its own, and SceneGameView loads another, so both rest on the
 * same conversion. view_elements() translates the characters separately, into its own numbering.
 * The view only borrows the dungeon that SceneGameView owns, which fixes the order of set-up and
 * tear-down.
 */
#include "support/view_scene.h"

#include <cstdio>
#include <cstring>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "support/synthetic_graphics.h"
#include "shared/formats/tk1_dungeon_header.h"

namespace gktest {

const std::vector<std::string> kViewRoom = {
    "#########",  //
    "#.......#",  //
    "#.......#",  //
    "#.......#",  //
    "#.......#",  //
    "#.......#",  //
    "#.......#",  //
    "#########",  //
};

int ViewScene::width() const {
    size_t w = 0;
    // Rows may differ in length and the longest one counts: rows of 5 and 3 characters give a
    // width of 5.
    for (const std::string &r : rows) w = r.size() > w ? r.size() : w;
    return (int)w;
}

int ViewScene::height() const { return (int)rows.size(); }

char ViewScene::at(int x, int y) const {
    // The limit is the row's own length, not width(), so the missing end of a short row reads as
    // wall. y is checked first because it picks the row.
    if (y < 0 || y >= height() || x < 0 || x >= (int)rows[(size_t)y].size()) return '#';
    return rows[(size_t)y][(size_t)x];
}

DungeonBuilder ViewScene::builder() const {
    DungeonBuilder b;
    // This has to be the first map added, since cells() reads its squares as map 0.
    const int m = b.add_map(width(), height(), above.empty() ? 0 : 1);
    // Four sets of 4 bits each: floor 1, wall 2 and doors 3 and 4 give 0x4321. The masks keep a
    // set above 15 from spilling into its neighbour, so 17 is written as 1.
    const uint16_t word_c = (uint16_t)((floor_set & 15) | (wall_set & 15) << 4 | (door_sets[0] & 15) << 8 |
                                       (door_sets[1] & 15) << 12);
    b.set_map_words(m, 0, 0, 0, 0, word_c);
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            switch (at(x, y)) {
            case '.': b.set_square(m, x, y, TK1_ELEMENT_CORRIDOR); break;
            case 'P': b.set_square(m, x, y, TK1_ELEMENT_PIT, 0x08); break;  // an open pit
            case 'S': b.set_square(m, x, y, TK1_ELEMENT_STAIRS); break;
            case 'T': b.set_square(m, x, y, TK1_ELEMENT_TELEPORTER, 0x0C); break;  // visible, open
            case 'D':
            case 'd': {
                b.set_square(m, x, y, TK1_ELEMENT_DOOR, at(x, y) == 'D' ? 4 : 0);
                // Each door square gets a door thing of its own, all with the same fields.
                b.place(b.add_door(door), m, x, y);
                break;
            }
            default: break;
            }
        }
    }
    // Runs once the squares exist and before the upper map is added. It runs again on each
    // builder() call, and cells() and SceneGameView make their own calls, so the callback should
    // do the same work every time.
    if (things) things(b);
    // Naming one kind of ornament writes all three lists, the others empty.
    if (!wall_ornaments.empty() || !floor_ornaments.empty() || !door_ornaments.empty())
        b.set_ornament_lists(m, wall_ornaments, floor_ornaments, door_ornaments);
    if (!above.empty()) {
        int w = 0;
        for (const std::string &r : above) w = (int)r.size() > w ? (int)r.size() : w;
        const int up = b.add_map(w, (int)above.size(), 0);
        // The upper map takes the same wall, floor and door sets as the scene's map.
        b.set_map_words(up, 0, 0, 0, 0, word_c);
        for (int y = 0; y < (int)above.size(); ++y)
            for (int x = 0; x < (int)above[(size_t)y].size(); ++x) {
                const char ch = above[(size_t)y][(size_t)x];
                if (ch == '.') b.set_square(up, x, y, TK1_ELEMENT_CORRIDOR);
                if (ch == 'P') b.set_square(up, x, y, TK1_ELEMENT_PIT, 0x08);
                if (ch == 'p') b.set_square(up, x, y, TK1_ELEMENT_PIT, 0x00);  // a closed pit
            }
    }
    b.set_party(party_x, party_y, facing);
    return b;
}

std::vector<uint8_t> ViewScene::view_elements() const {
    std::vector<uint8_t> out((size_t)width() * (size_t)height(), 0);
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            uint8_t e = 0;
            // Open and closed doors give the same element here; the door's state is not carried.
            switch (at(x, y)) {
            case '.': e = 1; break;
            case 'P': e = 2; break;
            case 'D':
            case 'd': e = 17; break;
            case 'T': e = 5; break;
            case 'S': e = 19; break;
            default: break;
            }
            out[(size_t)y * (size_t)width() + (size_t)x] = e;
        }
    }
    return out;
}

void ViewScene::relative(int forward, int lateral, int *x, int *y) const {
    // One step north, east, south and west; y grows southward.
    static const int kAhead[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    // The party's right is the next direction clockwise, and the mask wraps west round to north.
    // Facing east at (2,2), 2 forward and 1 to the right is (4,3).
    const int f = facing & 3, r = (facing + 1) & 3;
    *x = party_x + forward * kAhead[f][0] + lateral * kAhead[r][0];
    *y = party_y + forward * kAhead[f][1] + lateral * kAhead[r][1];
}

std::vector<M11ViewportCell> ViewScene::cells() const {
    const DungeonBuilder b = builder();
    std::vector<M11ViewportCell> out(9);
    for (int depth = 1; depth <= 3; ++depth) {
        for (int lane = -1; lane <= 1; ++lane) {
            M11ViewportCell &c = out[(size_t)((depth - 1) * 3 + lane + 1)];
            int x = 0, y = 0;
            relative(depth, lane, &x, &y);
            c.sampled = 1;
            c.square_x = x;
            c.square_y = y;
            c.depth = depth;
            c.lateral = lane;
            const bool inside = x >= 0 && y >= 0 && x < width() && y < height();
            // Off the map the builder is not asked and the byte is 0, which also makes the element
            // 0.
            c.square_byte = inside ? b.square_byte(0, x, y) : 0;
            // The element sits in the top three bits of the square byte, so 0x28 gives 1.
            c.element = c.square_byte >> 5;
            c.door_state = -1;
        }
    }
    return out;
}

const std::vector<uint8_t> &synthetic_graphics_dat_cached() {
    static const std::vector<uint8_t> bytes = synthetic_graphics_dat();
    return bytes;
}

// Each early return leaves ok_ false, and the destructor still shuts down the view, which is
// initialised before the first of them.
SceneGameView::SceneGameView(const ViewScene &scene, bool graphics)
    : view_(std::make_unique<M11GameView>()), frame_(320u * 200u, 0) {
    std::memset(view_.get(), 0, sizeof *view_);
    M11_GameView_Init(view_.get());
    dungeon_ = std::make_unique<LoadedDungeon>(scene.builder());
    if (dungeon_->ok != 1) return;
    M11GameView *v = view_.get();
    std::snprintf(v->game_id, sizeof v->game_id, "%s", "tk1");
    if (!scene.wall_ornaments.empty() || !scene.floor_ornaments.empty() || !scene.door_ornaments.empty()) {
        // Held as a member so that the file stays in place for as long as the view may read it.
        dungeon_dir_ = std::make_unique<TempDir>();
        const std::string path = dungeon_dir_->file("DUNGEON.DAT");
        if (!write_bytes(path, scene.builder().body())) return;
        std::snprintf(v->dungeon_path, sizeof v->dungeon_path, "%s", path.c_str());
    }
    v->kind = 0;
    v->started = 1;
    v->world.dungeon_header = &dungeon_->h;
    v->world.dungeon_things = &dungeon_->t;
    // The world must not free the header and things: they belong to dungeon_.
    v->world.owns_dungeon = 0;
    v->world.current_map = 0;
    v->world.party.map = 0;
    v->world.party.x = scene.party_x;
    v->world.party.y = scene.party_y;
    v->world.party.direction = scene.facing;
    // The cached bytes are static, so they outlast the loader that is given them.
    const std::vector<uint8_t> &dat = synthetic_graphics_dat_cached();
    const int init = graphics ? M11_AssetLoader_InitFromBuffer(&v->asset_loader, dat.data(), dat.size())
                              : M11_AssetLoader_InitDecodedOnly(&v->asset_loader, "(scene pictures)");
    if (init != 1) return;
    v->asset_loader_bound = 1;
    ok_ = true;
}

SceneGameView::~SceneGameView() {
    // This body runs before the members are destroyed. The borrowed pointers are cleared first so
    // that the shutdown cannot reach the dungeon, which dungeon_ then releases itself.
    if (view_) {
        view_->world.dungeon_header = nullptr;
        view_->world.dungeon_things = nullptr;
        M11_GameView_Shutdown(view_.get());
    }
}

// Keeps a reference, so the view must outlive this object.
SavedGenerator::SavedGenerator(SceneGameView &v) : view_(v), saved_(v->world.random_state) {}
SavedGenerator::~SavedGenerator() { view_->world.random_state = saved_; }

bool SceneGameView::install(int graphic, int width, int height, const std::vector<uint8_t> &pixels) {
    // The product is taken in 64 bits so that large sizes do not overflow an int. Extra pixels are
    // accepted: a 4 x 3 picture needs at least 12 bytes.
    if ((int64_t)pixels.size() < (int64_t)width * height) return false;
    return M11_AssetLoader_InstallDecodedPixels(&view_->asset_loader, graphic, pixels.data(), width, height) == 1;
}

bool SceneGameView::use_media009(Media009Edition edition, const std::vector<uint8_t> &item558) {
    M11AssetLoader *l = &view_->asset_loader;
    if (edition == Media009Edition::AtariSt) {
        const std::vector<uint8_t> file = atari_st_graphics_file({{558, item558}});
        return M11_AssetLoader_InitTk1AtariStFromBuffer(l, file.data(), file.size()) == 1;
    }
    const std::vector<uint8_t> file = legacy_graphics_file({{558, item558}}, true);
    return M11_AssetLoader_InitTk1LegacyFromBuffer(l, file.data(), file.size(), 1) == 1;
}

}  // namespace gktest
