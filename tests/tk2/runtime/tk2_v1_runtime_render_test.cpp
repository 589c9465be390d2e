// Title C's frame over a committed new game of the synthetic FM Towns
// edition, drawn from scene graphics of our own (one part changed at a
// time, which the edition's own file cannot do): where a frame stops and what it
// leaves untouched then, where the view lands on the screen, what it keeps
// from one frame to the next and what it must not change, and the entrance
// as it looks in each direction.
#include "tk2/runtime/tk2_v1_runtime_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/tk2_committed_game.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_moneybox_game.h"
#include "support/tk2_scene_graphics.h"
#include "tk2/data/tk2_suppress.h"
#include "tk2/rules/tk2_v1_actuators.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/startup/tk2_v1_boot_new_game.h"
#include "tk2/view/tk2_v1_frame_render.h"
#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/rules/tk2_v1_item_types.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/view/tk2_v1_runtime_bridge.h"
#include "tk2/runtime/tk2_v1_runtime_moneybox_panel.h"
#include "tk2/runtime/tk2_v1_runtime_ornament_plan.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/view/tk2_v1_view_objects.h"

namespace {

constexpr uint8_t kUntouched = 0xEE;

gktest::Tk2SceneGraphics scene(int view_x = 0, int view_y = 0) {
    gktest::Tk2SceneGraphics s;
    s.view_x = view_x;
    s.view_y = view_y;
    s.wall_subs = gktest::Tk2SceneGraphics::standing_walls();
    for (int sub : gktest::Tk2SceneGraphics::flipped_walls()) s.wall_subs.push_back(sub);
    return s;
}

// Moves the party without a step, as a stairs or teleport would.
bool place_party(gktest::Tk2CommittedGame &g, int map, int x, int y, int facing) {
    g.position.map = map;
    g.position.x = x;
    g.position.y = y;
    g.position.facing = facing;
    g_tk2_runtime.current_map = map;
    g_tk2_runtime.facing = facing;
    g_tk2_runtime.outdoor = tk2_v1_dungeon_is_outdoor(g.dungeon(), map) == 1;
    tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
    return g_tk2_runtime.scene.ready == 1;
}

// The file of `scene()`, which most games draw from: written once, as it
// is megabytes.
const std::vector<uint8_t> &plain_scene_file() {
    static const std::vector<uint8_t> file = scene().bytes({0, 1, 2, 3});
    return file;
}

// The committed game drawing from `graphics` (every map style of it).
struct Game {
    gktest::Tk2CommittedGame g;
    bool ok = false;
    Game() { ok = g.ok && g.draw_from(plain_scene_file()) == 1; }
    explicit Game(const gktest::Tk2SceneGraphics &graphics) {
        ok = g.ok && g.draw_from(graphics.bytes({0, 1, 2, 3})) == 1;
    }
    // The edition's own pictures, status area and all.
    struct OwnPictures {};
    explicit Game(OwnPictures) { ok = g.ok; }
    explicit Game(const std::vector<uint8_t> &file) { ok = g.ok && g.draw_from(file) == 1; }
    bool place(int map, int x, int y, int facing) { return place_party(g, map, x, y, facing); }
    int frame(std::vector<uint8_t> &fb, int width = 320, int height = 200, int pitch_delta = 0) {
        fb.assign((size_t)(width + pitch_delta) * (size_t)height, kUntouched);
        return tk2_v1_runtime_render_frame(g.position.facing & 3, g.position.x, g.position.y, fb.data(),
                                           width + pitch_delta, width, height);
    }
};

// The scene graphics with every item's picture on the floor (sub 0) and in
// a hand (sub 24) for categories 16-21 and types 0-15: 4-bit ones with the
// floor's colour map. `more` writes its entries first (a file's first
// record of a key is the one read).
std::vector<uint8_t> with_item_pictures(const std::function<void(gktest::Tk2GraphicsWriter &)> &more = {}) {
    gktest::Tk2SceneGraphics s = scene();
    gktest::Tk2GraphicsWriter w(s.version, s.big_endian);
    w.add({1, 0, 4, 0}, gktest::tk2_rect_table(s.rect_rows(), s.big_endian));
    if (more) more(w);
    for (int category = 16; category <= 21; ++category)
        for (int type = 0; type < 16; ++type)
            for (int sub : {0, 24}) s.items.push_back({category, type, sub});
    s.write_parts(w, {0, 1, 2, 3});
    return w.bytes();
}

// The link of the game's first item record.
int32_t first_item_link() {
    for (int db = 5; db <= 10; ++db)
        if (g_tk2_runtime.pools.pools[db].count > 0) return db << 10;
    return 0;
}

int fake_fetch(void *, Tk2GraphicIndex, const uint8_t **, int32_t *, int32_t *, int32_t *) { return -1; }

TEST(Tk2RuntimeRender, EachStageStopsTheFrameAndLeavesTheTargetAlone) {
    struct Case {
        const char *name;
        int width, height, pitch_delta;
        void (*spoil)(Game &);
        const gktest::Tk2SceneGraphics *graphics;  // null: scene()
        int stage;
    };
    gktest::Tk2SceneGraphics tall = scene(), off_screen = scene(100, 0), no_rect7 = scene(-1, 0);
    tall.view_h = 137;
    const Case cases[] = {
        {"width 319", 319, 200, 0, nullptr, nullptr, 1},
        {"height 199", 320, 199, 0, nullptr, nullptr, 1},
        {"a pitch below the width", 400, 200, -1, nullptr, nullptr, 1},
        {"another asset provider", 320, 200, 0,
         [](Game &) { tk2_v1_runtime_set_viewport_asset_provider(fake_fetch, g_tk2_runtime.profile); }, nullptr,
         2},
        {"the provider bound to another profile", 320, 200, 0,
         [](Game &) {
             static Tk2BootProfile other{};
             tk2_v1_runtime_set_viewport_asset_provider(tk2_v1_boot_viewport_asset_fetch, &other);
         },
         nullptr, 2},
        {"media not verified", 320, 200, 0, [](Game &x) { x.g.profile()->media_loaded = 0; }, nullptr, 2},
        {"scene control on map 64", 320, 200, 0, [](Game &) { g_tk2_runtime.current_map = 64; }, nullptr, 4},
        {"rect 7 of 224 x 137", 320, 200, 0, nullptr, &tall, 6},
        {"rect 7 past the right edge", 320, 200, 0, nullptr, &off_screen, 6},
        {"no rect 7", 320, 200, 0, nullptr, &no_rect7, 6},
    };
    for (const Case &c : cases) {
        const std::unique_ptr<Game> game = c.graphics ? std::make_unique<Game>(*c.graphics) : std::make_unique<Game>();
        ASSERT_TRUE(game->ok) << c.name;
        if (c.spoil) c.spoil(*game);
        std::vector<uint8_t> fb;
        EXPECT_EQ(game->frame(fb, c.width, c.height, c.pitch_delta), -1) << c.name;
        EXPECT_EQ(tk2_v1_runtime_last_render_failure_stage(), c.stage) << c.name;
        EXPECT_EQ(std::count(fb.begin(), fb.end(), kUntouched), (long)fb.size()) << c.name;
        Tk2RuntimeViewTargets t;
        EXPECT_EQ(tk2_v1_runtime_last_view_targets(&t), 0) << c.name << ": no frame was drawn";
    }
    Game game;
    ASSERT_TRUE(game.ok);
    std::vector<uint8_t> fb;
    EXPECT_EQ(tk2_v1_runtime_render_frame(0, 5, 5, nullptr, 320, 320, 200), -1);
    EXPECT_EQ(tk2_v1_runtime_last_render_failure_stage(), 1);
    EXPECT_EQ(game.frame(fb), 0);
    EXPECT_EQ(tk2_v1_runtime_last_render_failure_stage(), 0) << "a drawn frame clears the stage";
}

TEST(Tk2RuntimeRender, SceneMapToken) {
    struct Case {
        int map, set, outdoor;
        uint32_t token;
    } cases[] = {{0, 0, 0, 0x0101},      {5, 3, 1, 0x80000406u}, {63, 15, 0, 0x1040},
                 {64, 0, 0, 0},          {0, 16, 1, 0},          {-1, 0, 0, 0},
                 {0, -1, 0, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(tk2_v1_runtime_g1_scene_map_token(c.map, c.set, c.outdoor), c.token)
            << c.map << " " << c.set << " " << c.outdoor;
}

TEST(Tk2RuntimeRender, TheViewLandsAtRect7AndTheTargetsKeepItsCorner) {
    // One game at a time: each binds the one runtime.
    std::vector<uint8_t> a, b;
    {
        Game at_corner;
        ASSERT_TRUE(at_corner.ok);
        ASSERT_EQ(at_corner.frame(a), 0);
        Tk2RuntimeViewTargets t;
        ASSERT_EQ(tk2_v1_runtime_last_view_targets(&t), 1);
        EXPECT_EQ(t.origin_x, 0);
        EXPECT_EQ(t.origin_y, 0);
    }
    Game moved(scene(48, 16));
    ASSERT_TRUE(moved.ok);
    ASSERT_EQ(moved.frame(b), 0);
    Tk2RuntimeViewTargets t;
    ASSERT_EQ(tk2_v1_runtime_last_view_targets(&t), 1);
    EXPECT_EQ(t.origin_x, 48);
    EXPECT_EQ(t.origin_y, 16);
    int differing = 0;
    for (int y = 0; y < TK2_BACKBUFFER_HEIGHT; ++y)
        for (int x = 0; x < TK2_BACKBUFFER_WIDTH; ++x)
            differing += a[(size_t)y * 320 + x] != b[(size_t)(y + 16) * 320 + x + 48];
    EXPECT_EQ(differing, 0) << "the same view, moved";
    EXPECT_NE(std::count(a.begin(), a.begin() + 320 * 136, kUntouched), 320 * 136) << "the view was drawn";
}

// The click target of the sword straight ahead (map 0's row of items at
// (6..10, 7), seen from (6, 8) facing north) is kept where the screen shows
// it: with the view at rect 7's corner (48, 16) it moves by that much,
// while the 320 x 200 owner map stays in view coordinates.
TEST(Tk2RuntimeRender, ClickTargetsMoveWithTheView) {
    std::unique_ptr<Tk2RuntimeViewTargets> kept[2];
    const int corners[2][2] = {{0, 0}, {48, 16}};
    for (int k = 0; k < 2; ++k) {
        gktest::Tk2SceneGraphics graphics = scene(corners[k][0], corners[k][1]);
        graphics.items = {{16, 6, 0}};
        Game game(graphics);
        ASSERT_TRUE(game.ok) << k;
        ASSERT_TRUE(game.place(0, 6, 8, 0)) << k;
        std::vector<uint8_t> fb;
        ASSERT_EQ(game.frame(fb), 0) << k;
        kept[k] = std::make_unique<Tk2RuntimeViewTargets>();
        ASSERT_EQ(tk2_v1_runtime_last_view_targets(kept[k].get()), 1) << k;
        EXPECT_EQ(kept[k]->origin_x, corners[k][0]);
        EXPECT_EQ(kept[k]->origin_y, corners[k][1]);
    }
    const Tk2RuntimeViewTargets &a = *kept[0], &b = *kept[1];
    ASSERT_GE(a.count, 1) << "the sword ahead";
    ASSERT_EQ(b.count, a.count);
    for (int i = 0; i < a.count; ++i) {
        EXPECT_EQ(b.targets[i].x, a.targets[i].x + 48) << i;
        EXPECT_EQ(b.targets[i].y, a.targets[i].y + 16) << i;
        EXPECT_EQ(b.targets[i].width, a.targets[i].width) << i;
        EXPECT_EQ(b.targets[i].height, a.targets[i].height) << i;
        EXPECT_EQ(b.targets[i].object_link, a.targets[i].object_link) << i;
    }
    EXPECT_EQ(std::memcmp(a.owner_map, b.owner_map, sizeof a.owner_map), 0);
    EXPECT_GT(std::count_if(std::begin(a.owner_map), std::end(a.owner_map), [](uint8_t o) { return o != 0; }), 0)
        << "the target owns pixels of the view";
}

// A viewport that reports more targets than it holds: the first 13 are
// kept, nothing is read past them.
TEST(Tk2RuntimeRender, TwentyViewTargetsKeepThirteen) {
    std::vector<uint8_t> fb(320 * 200, 0);
    auto view = std::make_unique<Tk2Viewport>();
    tk2_v1_viewport_init(view.get(), fb.data(), 320);
    for (int i = 0; i < TK2_CLICK_TARGETS; ++i)
        view->click_targets[i] =
            Tk2ViewportClickTarget{(int16_t)i, 2, 8, 8, (uint16_t)i, 6, 1, 0, 0};
    view->click_target_count = 20;
    view->click_map[5] = 3;
    tk2_runtime_keep_view_targets(view.get(), 48, 16);
    auto kept = std::make_unique<Tk2RuntimeViewTargets>();
    ASSERT_EQ(tk2_v1_runtime_last_view_targets(kept.get()), 1);
    ASSERT_EQ(kept->count, 13);
    EXPECT_EQ(kept->targets[12].x, 12 + 48);
    EXPECT_EQ(kept->targets[12].y, 2 + 16);
    EXPECT_EQ(kept->targets[12].object_link, 12);
    EXPECT_EQ(kept->owner_map[5], 3) << "the owner map stays in view coordinates";
    tk2_v1_runtime_init(nullptr);
}

TEST(Tk2RuntimeRender, AWallWithARotatingActuatorBecomesAWallTargetAtTheViewsCorner) {
    Game game(scene(48, 16));
    ASSERT_TRUE(game.ok);
    // The mirror in the wall ahead of the hall's start turned into a
    // rotating actuator, in the image and in the record database alike.
    ASSERT_TRUE(game.place(0, 5, 5, 1));
    Tk2Dungeon *d = game.g.dungeon();
    const int map = game.g.position.map, facing = game.g.position.facing & 3;
    const int ahead_x = game.g.position.x + (facing == 1) - (facing == 3);
    const int ahead_y = game.g.position.y + (facing == 2) - (facing == 0);
    int actuator = tk2_v1_dungeon_get_first_thing(d, map, ahead_x, ahead_y);
    while (actuator >= 0 && actuator < 0xFFFE && ((actuator >> 10) & 15) != 3)
        actuator = tk2_v1_dungeon_get_next_thing(d, (uint16_t)actuator);
    ASSERT_TRUE(actuator >= 0 && actuator < 0xFFFE) << "the mirror ahead";
    int size = 0;
    uint8_t *rec = tk2_v1_dungeon_get_thing_record(d, (uint16_t)actuator, nullptr, nullptr, &size);
    ASSERT_NE(rec, nullptr);
    Tk2ActuatorWords words = tk2_v1_actuator_words(d, rec);
    words.second = (uint16_t)((words.second & ~0x7F) | 23);
    tk2_v1_actuator_store_words(d, rec, words);
    uint8_t *pooled = tk2_v1_record_pool_address_mut(&g_tk2_runtime.pools, actuator);
    ASSERT_NE(pooled, nullptr);
    std::memcpy(pooled, rec, (size_t)std::min(size, tk2_v1_record_pool_record_size(3)));
    std::vector<uint8_t> fb;
    ASSERT_EQ(game.frame(fb), 0);
    Tk2RuntimeViewTargets t;
    ASSERT_EQ(tk2_v1_runtime_last_view_targets(&t), 1);
    Tk2ViewRect rect{};
    ASSERT_EQ(tk2_v1_viewport_wall_frame_rect_for_square(9, &rect), 1);
    int found = 0;
    for (int i = 0; i < t.count; ++i) {
        const Tk2ViewportClickTarget &w = t.targets[i];
        if (w.kind != 4 || w.cell_side != 9) continue;
        ++found;
        EXPECT_EQ(w.object_link, actuator);
        EXPECT_EQ(w.x, rect.x + 48);
        EXPECT_EQ(w.y, rect.y + 16);
        EXPECT_EQ(w.width, rect.width);
    }
    EXPECT_EQ(found, 1);
}

TEST(Tk2RuntimeRender, AFrameChangesNoGameStateAndRebuildsTheWallPlanOnlyForANewParity) {
    Game game;
    ASSERT_TRUE(game.ok);
    // Map 1 is indoors: (6, 6) facing north has an odd parity only when the
    // map's origin and seed add an even number, so both cases are met by
    // one of two neighbouring squares.
    ASSERT_TRUE(game.place(1, 6, 6, 0));
    const Tk2Dungeon *d = game.g.dungeon();
    const int base = d->origin_x[1] + d->origin_y[1] + d->flip_seed[1];
    const int x = (base & 1) ? 6 : 7;  // parity 1: the cached plan (parity 0) is replaced
    ASSERT_TRUE(game.place(1, x, 6, 0));
    ASSERT_EQ(g_tk2_runtime.wall_plan.flip, 0);
    g_tk2_runtime.weather.seed = 0x1234567;
    g_tk2_runtime.weather_seed = 0x89ABCDE;
    const uint32_t tick = g_tk2_runtime.tick_count;
    std::vector<uint8_t> fb;
    ASSERT_EQ(game.frame(fb), 0);
    EXPECT_EQ(g_tk2_runtime.wall_plan.flip, 1);
    const uint8_t *built = g_tk2_runtime.wall_plan.commands[0].pixels;
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(game.frame(fb), 0);
    EXPECT_EQ(g_tk2_runtime.wall_plan.commands[0].pixels, built) << "the same pose keeps the plan";
    EXPECT_EQ(g_tk2_runtime.weather.seed, 0x1234567u);
    EXPECT_EQ(g_tk2_runtime.weather_seed, 0x89ABCDEu);
    EXPECT_EQ(g_tk2_runtime.tick_count, tick);
    EXPECT_EQ(game.g.position.x, x);
    Tk2RuntimeDrawnCounts n{};
    tk2_v1_runtime_last_drawn_counts(&n);
    EXPECT_EQ(n.asset_floor_ceiling, 2);
    EXPECT_GT(n.asset_walls, 0) << "indoors the walls in view are drawn";
    EXPECT_EQ(n.fallback_walls + n.fallback_floor_ceiling + n.fallback_doors, 0);
}

// Outdoors no wall and no wall ornament is drawn, while a creature of the
// map's list standing straight ahead is read into the view as below ground.
TEST(Tk2RuntimeRender, OutdoorsNoWallIsDrawnButTheCreatureAheadIsRead) {
    Game game;
    ASSERT_TRUE(game.ok);
    ASSERT_EQ(g_tk2_runtime.outdoor, 1);
    ASSERT_TRUE(game.place(game.g.position.map, game.g.position.x, game.g.position.y, 0));
    // A map's list is made when the party arrives: this one after it.
    Tk2CreatureChipList &chips = g_tk2_runtime.g1_creature_chips;
    chips = Tk2CreatureChipList{};
    chips.complete = 1;
    chips.map = game.g.position.map;
    chips.count = 1;
    chips.e[0].x = (int16_t)game.g.position.x;
    chips.e[0].y = (int16_t)(game.g.position.y - 1);
    chips.e[0].link = (uint16_t)(4 << 10);
    std::vector<uint8_t> fb;
    ASSERT_EQ(game.frame(fb), 0);
    Tk2RuntimeDrawnCounts n{};
    tk2_v1_runtime_last_drawn_counts(&n);
    EXPECT_EQ(n.asset_floor_ceiling, 2) << "sky and ground";
    EXPECT_EQ(n.asset_walls, 0);
    EXPECT_EQ(n.asset_door_panels + n.asset_door_frames + n.asset_door_buttons, 0);
    Tk2CreatureSlot creature{};
    ASSERT_EQ(tk2_v1_runtime_last_creature_record(&creature), 1);
    EXPECT_EQ(creature.map_x, game.g.position.x);
    EXPECT_EQ(creature.map_y, game.g.position.y - 1);
    EXPECT_EQ(creature.depth, 0);
    Tk2OrnamentPlanStatus ornaments{};
    ASSERT_EQ(tk2_v1_runtime_last_ornament_status(&ornaments), 1);
    EXPECT_EQ(ornaments.code, 9) << "no ornament phase";
    Tk2WallOrnamentPlan plan{};
    EXPECT_EQ(tk2_v1_runtime_last_wall_ornament_plan(&plan), 0);

    // The same list on an indoor map is read.
    ASSERT_TRUE(game.place(1, 6, 12, 0));
    chips = Tk2CreatureChipList{};
    chips.complete = 1;
    chips.map = 1;
    chips.count = 1;
    chips.e[0].link = (uint16_t)(4 << 10);
    chips.e[0].x = 6;
    chips.e[0].y = 11;
    ASSERT_EQ(game.frame(fb), 0);
    ASSERT_EQ(tk2_v1_runtime_last_creature_record(&creature), 1);
    EXPECT_EQ(creature.map_y, 11);
}

TEST(Tk2RuntimeRenderGolden, TheEntranceFacingEachDirection) {
    Game game;
    ASSERT_TRUE(game.ok);
    const int x = game.g.position.x, y = game.g.position.y;
    std::vector<uint8_t> sheet;
    for (int facing = 0; facing < 4; ++facing) {
        ASSERT_TRUE(game.place(0, x, y, facing));
        std::vector<uint8_t> fb;
        ASSERT_EQ(game.frame(fb), 0) << facing;
        sheet.insert(sheet.end(), fb.begin(), fb.end());
    }
    const std::vector<uint8_t> rgb = gktest::Tk2SceneGraphics::interface_rgb();
    EXPECT_TRUE(gktest::matches_golden("tk2/entrance-four-facings-320x800",
                                       gktest::Image::indexed(320, 800, sheet.data(), rgb.data(), 256)));
}

}  // namespace

namespace {

// Map 1 between its two doors: the open one two squares north, the shut
// one two squares south.
TEST(Tk2RuntimeRenderGolden, BetweenTwoDoorsFacingEachDirection) {
    Game game;
    ASSERT_TRUE(game.ok);
    std::vector<uint8_t> sheet;
    for (int facing = 0; facing < 4; ++facing) {
        ASSERT_TRUE(game.place(1, 6, 12, facing));
        std::vector<uint8_t> fb;
        ASSERT_EQ(game.frame(fb), 0) << facing;
        sheet.insert(sheet.end(), fb.begin(), fb.end());
    }
    const std::vector<uint8_t> rgb = gktest::Tk2SceneGraphics::interface_rgb();
    EXPECT_TRUE(gktest::matches_golden("tk2/between-doors-four-facings-320x800",
                                       gktest::Image::indexed(320, 800, sheet.data(), rgb.data(), 256)));
}

}  // namespace

namespace {

TEST(Tk2RuntimeRender, PartyStateOfTheStatusArea) {
    struct Case {
        const char *name;
        void (*set)(Tk2Runtime &);
        int count;
        int health_percent;  // champion 0
        int alive, grey;     // champion 0
    } cases[] = {
        {"the party as committed", [](Tk2Runtime &) {}, 1, -1, 1, 0},
        {"a session of 5 shows 4",
         [](Tk2Runtime &r) {
             r.session.champion_count = 5;
             for (auto &block : r.session.champion_blocks) block[0] = 'A';
         },
         4, -1, 1, 0},
        {"30 of 0 hit points", [](Tk2Runtime &r) { r.party.champions[0].health = 30, r.party.champions[0].max_health = 0; },
         1, 0, 1, 0},
        {"120 of 100 hit points",
         [](Tk2Runtime &r) { r.party.champions[0].health = 120, r.party.champions[0].max_health = 100; }, 1, 100, 1,
         0},
        {"a dead champion", [](Tk2Runtime &r) { r.party.champions[0].health = 0; }, 1, 0, 0, 0},
        {"a sleeping party", [](Tk2Runtime &r) { r.control.sleeping = 1; }, 1, -1, 1, 1},
        {"a sleeping party's dead champion",
         [](Tk2Runtime &r) { r.control.sleeping = 1, r.party.champions[0].health = 0; }, 1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Game game;
        ASSERT_TRUE(game.ok) << c.name;
        c.set(g_tk2_runtime);
        std::vector<uint8_t> fb;
        ASSERT_EQ(game.frame(fb), 0) << c.name;
        Tk2HudPartyState s{};
        ASSERT_EQ(tk2_v1_runtime_last_hud_party_state(&s), 1) << c.name;
        EXPECT_EQ(s.champion_count, c.count) << c.name;
        if (c.health_percent >= 0) {
            EXPECT_EQ(s.champions[0].bars[0], c.health_percent) << c.name;
        }
        EXPECT_EQ(s.champions[0].alive, c.alive) << c.name;
        EXPECT_EQ(s.champions[0].first_hand_gray, c.grey) << c.name;
        EXPECT_EQ(s.hands_gray, g_tk2_runtime.control.sleeping) << c.name;
        const char *hero = g_tk2_runtime.party.champions[0].name;
        EXPECT_EQ(std::string(s.champions[0].name), c.count == 4 ? "A" : std::string(hero, strnlen(hero, 8)))
            << c.name;
    }
    Game game;
    ASSERT_TRUE(game.ok);
    g_tk2_runtime.control.session_ready = 0;
    std::vector<uint8_t> fb;
    ASSERT_EQ(game.frame(fb), 0);
    Tk2HudPartyState s{};
    s.champion_count = 3;
    EXPECT_EQ(tk2_v1_runtime_last_hud_party_state(&s), 0) << "no session, no party in the status area";
    EXPECT_EQ(s.champion_count, 0);
}

}  // namespace

namespace {

struct View {
    std::unique_ptr<Tk2Viewport> v = std::make_unique<Tk2Viewport>();
    View() { tk2_v1_viewport_init(v.get(), nullptr, 320); }
};

// Map 1 from (6, 12) facing north: its door (6, 10) lies two squares ahead,
// in view square 3.
TEST(Tk2RuntimeRender, DoorStatesAsTheViewDrawsThem) {
    struct Case {
        int tile_state, state, open;
    } cases[] = {{0, 0, 100}, {2, 2, 50}, {4, 4, 0}, {5, 5, 100}, {6, 4, 0}, {7, 4, 0}};
    Game game;
    ASSERT_TRUE(game.ok);
    Tk2Dungeon *d = game.g.dungeon();
    for (const Case &c : cases) {
        ASSERT_EQ(tk2_v1_dungeon_set_tile_raw(d, 1, 6, 10, c.tile_state), 0);
        View view;
        tk2_runtime_describe_visible_terrain(view.v.get(), d, 1, 0, 6, 12);
        const Tk2ViewSquare &s = view.v->squares[3];
        EXPECT_EQ(s.map_x, 6);
        EXPECT_EQ(s.map_y, 10);
        EXPECT_EQ(s.flags & 3, 3) << c.tile_state << ": a solid door square";
        EXPECT_EQ(s.door_state, c.state) << c.tile_state;
        EXPECT_EQ(s.door_open_pct, c.open) << c.tile_state;
    }
}

// Map 1's doors seen two squares ahead (view square 3) from (6, 12): the
// north one's record names door set 1 and ornament 2, the south one's set
// 0, ornament 1 and the side bit. The map's door types (2 and 4) and door
// ornaments (8, 9) are the runtime's; a set the map does not mark present
// gives no type, an ornament past the map's list no ornament.
TEST(Tk2RuntimeRender, DoorsOfTheOriginalLayoutReadTheirOwnRecords) {
    struct Case {
        const char *name;
        int facing;
        bool set_absent, short_list;
        int set, side, ornament, type_valid, type, ornate;
    } cases[] = {{"north door", 0, false, false, 1, 0, 2, 1, 4, 9},
                 {"south door", 2, false, false, 0, 1, 1, 1, 2, 8},
                 {"its set not on the map", 0, true, false, 1, 0, 2, 0, 0, 9},
                 {"its ornament past the list", 0, false, true, 1, 0, 2, 1, 4, 0}};
    for (const Case &c : cases) {
        Game game;
        ASSERT_TRUE(game.ok) << c.name;
        ASSERT_TRUE(game.place(1, 6, 12, c.facing)) << c.name;
        Tk2Dungeon *d = game.g.dungeon();
        ASSERT_EQ(tk2_runtime_dungeon_is_g1(d), 0);
        if (c.set_absent) g_tk2_runtime.ornaments.door_present[1] = 0;
        if (c.short_list) g_tk2_runtime.ornaments.door_count = 1;
        View view;
        tk2_runtime_describe_visible_terrain(view.v.get(), d, 1, c.facing, 6, 12);
        const Tk2ViewSquare &s = view.v->squares[3];
        EXPECT_EQ(s.flags & 3, 3) << c.name;
        EXPECT_EQ(s.door_record_found, 1) << c.name;
        EXPECT_EQ(s.door_type_index, c.set) << c.name;
        EXPECT_EQ(s.door_side, c.side) << c.name;
        EXPECT_EQ(s.door_ornament_index, c.ornament) << c.name;
        EXPECT_EQ(s.door_type_valid, c.type_valid) << c.name;
        EXPECT_EQ(s.door_type, c.type) << c.name;
        EXPECT_EQ(s.door_ornate, c.ornate) << c.name;
        // The record read on its own says the same; a square without a door
        // record, or no runtime, leaves the view square as it was.
        Tk2ViewSquare alone{};
        const int ahead_y = c.facing == 0 ? 10 : 14;
        tk2_runtime_apply_door_record_metadata(&g_tk2_runtime, d, 1, 6, ahead_y, &alone);
        EXPECT_EQ(alone.door_type_index, s.door_type_index) << c.name;
        EXPECT_EQ(alone.door_ornate, s.door_ornate) << c.name;
        Tk2ViewSquare untouched{};
        untouched.door_ornate = 77;
        tk2_runtime_apply_door_record_metadata(&g_tk2_runtime, d, 1, 6, 12, &untouched);
        tk2_runtime_apply_door_record_metadata(nullptr, d, 1, 6, ahead_y, &untouched);
        tk2_runtime_apply_door_record_metadata(&g_tk2_runtime, d, 64, 6, ahead_y, &untouched);
        EXPECT_EQ(untouched.door_record_found, 0) << c.name;
        EXPECT_EQ(untouched.door_ornate, 77) << c.name;
    }
}

// Map 0 from (8, 6) facing north: the button's wall (8, 4) is two squares
// ahead, its first record an actuator. The synthetic dungeon is of the
// little-endian layout; the two chain flags are set here as the big-endian
// loader and a cut-at-the-root dungeon would leave them.
TEST(Tk2RuntimeRender, FirstObjectOfAWallSquare) {
    Game game;
    ASSERT_TRUE(game.ok);
    Tk2Dungeon *d = game.g.dungeon();
    ASSERT_EQ(d->chain_check, 0);
    Tk2RecordPoolSet &pools = g_tk2_runtime.pools;
    const int actuator = tk2_v1_dungeon_get_first_thing(d, 0, 8, 4);
    const int item = tk2_v1_dungeon_get_first_thing(d, 0, 6, 7);
    ASSERT_EQ((actuator >> 10) & 15, 3);
    ASSERT_EQ((item >> 10) & 15, 5);
    uint8_t *record = tk2_v1_record_pool_address_mut(&pools, actuator);
    ASSERT_NE(record, nullptr);
    struct Case {
        const char *name;
        int chain_check, direct_roots;
        int next;   // the actuator's next link
        int first;  // -2: none
    } cases[] = {{"an actuator alone", 1, 0, 0xFFFE, -2},
                 {"an item behind the actuator, whole chains", 1, 0, item, item},
                 {"an item behind the actuator, little-endian layout", 0, 0, item, -2},
                 {"an item behind the actuator, chains cut at the root", 1, 1, item, -2},
                 {"a chain looping on itself", 1, 0, actuator, -2}};
    for (const Case &c : cases) {
        d->chain_check = c.chain_check;
        d->direct_roots = c.direct_roots;
        tk2_v1_record_pool_write_word(&pools, record, (uint16_t)c.next);
        View view;
        tk2_runtime_describe_visible_terrain(view.v.get(), d, 0, 0, 8, 6);
        const Tk2ViewSquare &s = view.v->squares[3];
        EXPECT_EQ(s.kind, 1) << c.name;
        EXPECT_EQ(s.first_wall_thing, (int16_t)c.first) << c.name;
        EXPECT_EQ(s.thing_flag, c.first >= 0) << c.name;
    }
}

TEST(Tk2RuntimeRender, SquaresPastTheMapEdgeAreOnlyWalls) {
    Game game;
    ASSERT_TRUE(game.ok);
    View view;
    // From (0, 12) facing north the squares to the left have x = -1.
    tk2_runtime_describe_visible_terrain(view.v.get(), game.g.dungeon(), 1, 0, 0, 12);
    for (int square : {10, 7, 4, 1}) {
        const Tk2ViewSquare &s = view.v->squares[square];
        EXPECT_EQ(s.map_x, -1) << square;
        EXPECT_EQ(s.kind, 1) << square << ": outside the map is wall";
        EXPECT_EQ(s.first_wall_thing, (int16_t)0xFFFE) << square << ": no lookups outside the map";
        EXPECT_EQ(s.flags & 2, 0) << square;
    }
}

}  // namespace

namespace {

// Title C's passes paint nothing in place of a missing image, so a drawn
// frame's fallback counts are 0; the verdict still refuses any, and every
// other check it is made of refuses the frame on its own.
TEST(Tk2RuntimeRender, OneFallbackDrawMakesTheFrameNotWhole) {
    // An outdoor frame as the DOS graphics draw it: sky and ground, the
    // status area's bars and box.
    Tk2FrameVerdictChecks outdoors{};
    outdoors.evidence_complete = outdoors.provider_installed = 1;
    outdoors.floor_ceiling_blits = 2;
    outdoors.floor_ceiling_required = outdoors.floor_ceiling_consumed = 3;
    outdoors.scene_control_active = 1;
    outdoors.scene_control_consumed = 2;
    outdoors.scene_control_word = 0x3B60A37Au;
    outdoors.interface_palette_set = outdoors.scene_counters_present = 1;
    outdoors.palette_blits[0] = 5632;
    outdoors.interface_palette_hash = 0x1234u;
    outdoors.hud_blits = outdoors.hud_core_images = 3;
    outdoors.source_blits = 5;
    // A corridor: the wall plan bound and its walls drawn.
    Tk2FrameVerdictChecks indoors = outdoors;
    indoors.wall_plan_bound = 1;
    indoors.wall_blits = 18;
    indoors.wall_state = 1;
    indoors.scene_control_consumed = 20;
    indoors.palette_blits[1] = 828;
    indoors.hud_blits = 5;
    indoors.hud_core_images = 4;
    indoors.source_blits = 25;
    struct Case {
        const char *name;
        const Tk2FrameVerdictChecks *base;
        void (*change)(Tk2FrameVerdictChecks &);
        int whole;
    } cases[] = {
        {"outdoors, all from graphics data", &outdoors, [](Tk2FrameVerdictChecks &) {}, 1},
        {"indoors, all from graphics data", &indoors, [](Tk2FrameVerdictChecks &) {}, 1},
        {"one fallback wall", &indoors, [](Tk2FrameVerdictChecks &c) { c.fallback_draws = 1; }, 0},
        {"one blocked material", &indoors,
         [](Tk2FrameVerdictChecks &c) { c.blocked_materials = 1; }, 0},
        {"an image the graphics data does not account for", &outdoors,
         [](Tk2FrameVerdictChecks &c) { c.evidence_complete = 0; }, 0},
        {"no asset provider", &outdoors, [](Tk2FrameVerdictChecks &c) { c.provider_installed = 0; },
         0},
        {"the ceiling missing", &outdoors,
         [](Tk2FrameVerdictChecks &c) { c.floor_ceiling_blits = 1; }, 0},
        {"walls drawn with scene control off", &indoors,
         [](Tk2FrameVerdictChecks &c) { c.scene_control_active = 0; }, 0},
        {"wall squares expected but no wall plan or wall drawn", &outdoors,
         [](Tk2FrameVerdictChecks &c) { c.wall_state = 1, c.palette_blits[1] = 1; }, 0},
        {"scene control consumed nothing under a wall plan", &indoors,
         [](Tk2FrameVerdictChecks &c) { c.scene_control_consumed = 0; }, 0},
        {"no scene-control word", &outdoors,
         [](Tk2FrameVerdictChecks &c) { c.scene_control_word = 0; }, 0},
        {"no interface palette", &outdoors,
         [](Tk2FrameVerdictChecks &c) { c.interface_palette_set = 0; }, 0},
        {"no map load token", &outdoors,
         [](Tk2FrameVerdictChecks &c) { c.scene_counters_present = 0; }, 0},
        {"floor and ceiling not mapped through the scene palette", &outdoors,
         [](Tk2FrameVerdictChecks &c) { c.palette_blits[0] = 0; }, 0},
        {"door frames drawn without the scene palette", &indoors,
         [](Tk2FrameVerdictChecks &c) { c.door_frame_blits = 2; }, 0},
        {"door frames drawn through it", &indoors,
         [](Tk2FrameVerdictChecks &c) { c.door_frame_blits = 2, c.palette_blits[2] = 300; }, 1},
        {"an interface palette hash of 0", &outdoors,
         [](Tk2FrameVerdictChecks &c) { c.interface_palette_hash = 0; }, 0},
        {"no status-area image or portrait", &outdoors,
         [](Tk2FrameVerdictChecks &c) { c.hud_blits = c.hud_core_images = 0; }, 0},
        {"a creature drawn but not accounted for", &indoors,
         [](Tk2FrameVerdictChecks &c) { c.creature_blits = 1; }, 0},
        {"a creature drawn and accounted for", &indoors,
         [](Tk2FrameVerdictChecks &c) {
             c.creature_blits = c.creature_drawn_count = 1, c.creature_identity = 7;
         },
         1},
        {"walls with portraits only", &indoors,
         [](Tk2FrameVerdictChecks &c) { c.hud_core_images = 0; }, 0},
        {"walls with portraits only, FM Towns", &indoors,
         [](Tk2FrameVerdictChecks &c) { c.hud_core_images = 0, c.fmtowns_japanese = 1; }, 1},
        {"walls without the floor's material", &indoors,
         [](Tk2FrameVerdictChecks &c) { c.floor_ceiling_consumed = 0; }, 0},
    };
    for (const Case &c : cases) {
        Tk2FrameVerdictChecks checks = *c.base;
        c.change(checks);
        EXPECT_EQ(tk2_runtime_frame_full_graphics_data(&checks), c.whole) << c.name;
    }
    EXPECT_EQ(tk2_runtime_frame_full_graphics_data(nullptr), 0);
    Tk2RuntimeDrawnCounts n{};
    n.fallback_walls = n.fallback_doors = n.fallback_hud_portraits = 1;
    EXPECT_EQ(tk2_runtime_fallback_draws(&n), 3);

    // A drawn frame's two records carry the same verdict; the start menu's
    // frames noted before it stay in the ownership record, a negative count
    // as 0.
    Game game;
    ASSERT_TRUE(game.ok);
    ASSERT_TRUE(game.place(1, 6, 12, 0));
    tk2_v1_runtime_note_startup_frame_consumption(5, -2);
    std::vector<uint8_t> fb;
    ASSERT_EQ(game.frame(fb), 0);
    Tk2V1FrameOwnership own{};
    Tk2V1M11FrameReceipt receipt{};
    tk2_v1_runtime_last_frame_ownership(&own);
    tk2_v1_runtime_last_m11_frame_receipt(&receipt);
    EXPECT_EQ(own.fallback_draws, 0);
    EXPECT_EQ(own.valid, own.full_gdat_valid);
    EXPECT_EQ(receipt.valid, own.valid);
    EXPECT_EQ(own.startup_frames_drawn, 5);
    EXPECT_EQ(own.startup_frames_consumed, 0);
}

TEST(Tk2RuntimeRender, AFailedFrameKeepsTheRecordsOfTheLastDrawnOne) {
    Game game;
    ASSERT_TRUE(game.ok);
    ASSERT_TRUE(game.place(1, 6, 12, 0));
    std::vector<uint8_t> fb;
    ASSERT_EQ(game.frame(fb), 0);
    Tk2RuntimeDrawnCounts drawn{};
    Tk2V1FrameOwnership own{};
    Tk2V1M11FrameReceipt receipt{};
    tk2_v1_runtime_last_drawn_counts(&drawn);
    tk2_v1_runtime_last_frame_ownership(&own);
    tk2_v1_runtime_last_m11_frame_receipt(&receipt);
    EXPECT_EQ(own.runtime_owned, 1);
    EXPECT_EQ(own.floor_ceiling_blits, 2);
    EXPECT_EQ(own.fallback_draws, 0);
    EXPECT_EQ(receipt.floor_ceiling_complete, 1);
    EXPECT_EQ(receipt.map_load_token, tk2_v1_runtime_g1_scene_map_token(1, g_tk2_runtime.scene.graphics_set, 0));
    EXPECT_EQ(receipt.scene_control_hash, g_tk2_runtime.scene_plan.plan_hash);
    EXPECT_NE(receipt.wall_plan_hash, 0u);

    // A frame stopped at its scene binding (map 64) draws nothing and
    // leaves every record as the last drawn frame left it.
    g_tk2_runtime.current_map = 64;
    ASSERT_EQ(game.frame(fb), -1);
    ASSERT_EQ(tk2_v1_runtime_last_render_failure_stage(), 4);
    Tk2RuntimeDrawnCounts drawn_after{};
    Tk2V1FrameOwnership own_after{};
    Tk2V1M11FrameReceipt receipt_after{};
    tk2_v1_runtime_last_drawn_counts(&drawn_after);
    tk2_v1_runtime_last_frame_ownership(&own_after);
    tk2_v1_runtime_last_m11_frame_receipt(&receipt_after);
    EXPECT_EQ(std::memcmp(&drawn, &drawn_after, sizeof drawn), 0);
    EXPECT_EQ(std::memcmp(&own, &own_after, sizeof own), 0);
    EXPECT_EQ(std::memcmp(&receipt, &receipt_after, sizeof receipt), 0);
}

}  // namespace

namespace {

TEST(Tk2RuntimeRender, TheItemInTheLeadersHand) {
    Game game(with_item_pictures());
    ASSERT_TRUE(game.ok);
    const int32_t item = first_item_link();
    ASSERT_NE(item, 0);
    uint8_t type = 255;
    Tk2ItemClassResult cls{};
    ASSERT_EQ(tk2_v1_wmproject_query_cls2_from_record((uint16_t)item, game.g.dungeon(), &type, &cls), 1);
    struct Case {
        const char *name;
        int32_t hand;
        int present, category, index;
    } cases[] = {
        {"an empty hand", -1, 0, 0, 0},
        {"a plain record link", item, 1, 16 + ((item >> 10) & 15) - 5, type},
        {"a data handle", (int32_t)tk2_db_make_handle(5, 3), 1, tk2_v1_viewport_item_category_for_db_pool(5), 3},
        {"a link of no item database", 3 << 10, 0, 0, 0},
    };
    for (const Case &c : cases) {
        g_tk2_runtime.hands.leader_hand_link = c.hand;
        std::vector<uint8_t> fb;
        ASSERT_EQ(game.frame(fb), 0) << c.name;
        Tk2ItemSlot s{};
        EXPECT_EQ(tk2_v1_runtime_last_carried_item(&s), c.present) << c.name;
        EXPECT_EQ(s.category, c.category) << c.name;
        EXPECT_EQ(s.item_index, c.index) << c.name;
        EXPECT_EQ(s.x, c.present ? 300 : 0) << c.name;
        EXPECT_EQ(s.y, c.present ? 184 : 0) << c.name;
        EXPECT_EQ(s.image_field, c.present ? 24 : 0) << c.name << ": the hand picture";
    }
    // Without a picture for a hand the item is not described, so nothing
    // is left for the frame to miss.
    Game bare;
    ASSERT_TRUE(bare.ok);
    g_tk2_runtime.hands.leader_hand_link = item;
    std::vector<uint8_t> fb;
    ASSERT_EQ(bare.frame(fb), 0);
    Tk2ItemSlot s{};
    EXPECT_EQ(tk2_v1_runtime_last_carried_item(&s), 0);
    Tk2RuntimeDrawnCounts n{};
    tk2_v1_runtime_last_drawn_counts(&n);
    EXPECT_EQ(n.pass_miss_mask & TK2_PASS_CARRIED_ITEM, 0u);
}

// The picture of an item in the leader's hand follows the item's animation
// word (entry 6): none gives sub 24; mode 2 the party's facing, mode 5 the
// item and the tick; a reversed word, another mode, an 8-bit picture or
// none at all give no picture.
TEST(Tk2RuntimeRender, TheLeadersItemPictureFollowsItsAnimationWord) {
    std::vector<uint8_t> px(12 * 10, 5);
    std::vector<uint8_t> map(16);
    for (int i = 0; i < 16; ++i) map[(size_t)i] = (uint8_t)(100 + i % 4);
    Game game(with_item_pictures([&](gktest::Tk2GraphicsWriter &w) {
        w.add_word(17, 2, 6, 0x0203);
        w.add_word(17, 3, 6, 0x8203);
        w.add_image8(17, 4, 24, 12, 10, px);
        w.add_word(17, 5, 6, 0x0503);
        w.add_word(17, 6, 6, 0x0903);
        for (int index : {2, 5})
            for (int sub = 25; sub <= 27; ++sub) w.add_image4(17, (uint8_t)index, (uint8_t)sub, 12, 10, px, map);
    }));
    ASSERT_TRUE(game.ok);
    struct Case {
        const char *name;
        int category, index, facing, result, field;
    } cases[] = {
        {"no animation word", 17, 1, 0, 1, 24},
        {"by the facing", 17, 2, 1, 1, 25},
        {"by the facing, west", 17, 2, 3, 1, 27},
        {"a reversed word", 17, 3, 0, 0, 0},
        {"an 8-bit picture", 17, 4, 0, 0, 0},
        {"by the item and the tick", 17, 5, 0, 1, 24 + (5 + 8) % 3},
        {"an unknown mode", 17, 6, 0, 0, 0},
        {"a type without pictures", 17, 200, 0, 0, 0},
        {"category 15", 15, 1, 0, 0, 0},
        {"facing 4", 17, 1, 4, 0, 0},
    };
    for (const Case &c : cases) {
        int field = -1;
        EXPECT_EQ(tk2_v1_boot_leader_hand_image_field(game.g.profile(), c.category, c.index, (uint32_t)c.index, 8,
                                                      c.facing, &field),
                  c.result)
            << c.name;
        EXPECT_EQ(field, c.field) << c.name;
    }
    int field = -1;
    EXPECT_EQ(tk2_v1_boot_leader_hand_image_field(nullptr, 17, 1, 1, 8, 0, &field), 0);
    EXPECT_EQ(field, 0);
}

// Before map 2's first creature (two squares ahead, with its two items)
// the leader's item and the creature's are drawn from their pictures:
// neither pass misses, and each changes the picture only where it draws.
TEST(Tk2RuntimeRender, TheLeadersItemAndTheCreaturesPossessionsAreDrawn) {
    Game game(with_item_pictures());
    ASSERT_TRUE(game.ok);
    ASSERT_TRUE(game.place(2, 5, 8, 0));
    const int32_t item = first_item_link();
    ASSERT_NE(item, 0);
    Tk2RecordPoolSet &pools = g_tk2_runtime.pools;
    uint8_t *creature = tk2_v1_record_pool_address_mut(&pools, tk2_v1_dungeon_get_first_thing(game.g.dungeon(), 2, 5, 6));
    ASSERT_NE(creature, nullptr);
    const uint16_t own = tk2_v1_record_pool_read_word(&pools, creature + 2);
    ASSERT_LT(own, 0xFFFE);
    struct Case {
        const char *name;
        bool hand, possessions;
    } cases[] = {{"neither", false, false}, {"the leader's item", true, false},
                 {"the creature's items", false, true}, {"both", true, true}};
    std::vector<uint8_t> frames[4];
    for (int k = 0; k < 4; ++k) {
        const Case &c = cases[k];
        g_tk2_runtime.hands.leader_hand_link = c.hand ? item : -1;
        tk2_v1_record_pool_write_word(&pools, creature + 2, c.possessions ? own : 0xFFFE);
        ASSERT_EQ(game.frame(frames[k]), 0) << c.name;
        Tk2RuntimeDrawnCounts n{};
        tk2_v1_runtime_last_drawn_counts(&n);
        EXPECT_EQ(n.pass_miss_mask & (TK2_PASS_POSSESSIONS | TK2_PASS_CARRIED_ITEM), 0u) << c.name;
        EXPECT_EQ(n.asset_carried_items, c.hand ? 1 : 0) << c.name;
        EXPECT_EQ(n.asset_possession_items, c.possessions ? 2 : 0) << c.name;
    }
    // Where a frame differs from the one without either: the leader's item
    // round its place (300, 184) on the screen, at most 40 pixels a side;
    // the creature's items inside the dungeon view (rect 7 at the corner).
    auto changed = [&](int k, int x0, int y0, int x1, int y1) {
        int inside = 0, outside = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (frames[k][(size_t)y * 320 + x] != frames[0][(size_t)y * 320 + x])
                    ++(x >= x0 && x < x1 && y >= y0 && y < y1 ? inside : outside);
        EXPECT_GT(inside, 0) << cases[k].name;
        EXPECT_EQ(outside, 0) << cases[k].name;
    };
    changed(1, 280, 164, 320, 200);
    changed(2, 0, 0, 224, 136);
    EXPECT_NE(frames[3], frames[1]);
    EXPECT_NE(frames[3], frames[2]);
    tk2_v1_record_pool_write_word(&pools, creature + 2, own);
}

}  // namespace

namespace {

using gktest::Tk2MoneyboxGame;

int frame_of(gktest::Tk2CommittedGame &g, std::vector<uint8_t> &fb) {
    fb.assign(320 * 200, kUntouched);
    return tk2_v1_runtime_render_frame(g.position.facing & 3, g.position.x, g.position.y, fb.data(), 320, 320, 200);
}

TEST(Tk2RuntimeRender, MoneyBoxCoins) {
    Tk2MoneyboxGame m({{4, 10}, {7, 5}, {9, 10}}, scene());
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(tk2_runtime_hand_is_moneybox(m.box), 1);
    int32_t link = 0, type = 0;
    ASSERT_EQ(tk2_v1_runtime_get_active_moneybox(&link, &type), 1);
    EXPECT_EQ(link, m.box);
    EXPECT_EQ(type, 0);
    Tk2MoneyboxCoins c{};
    ASSERT_EQ(tk2_v1_runtime_get_active_moneybox_coins(link, type, &c), 1);
    ASSERT_EQ(c.kinds, 3);
    // Cheapest first; of the two worth 10 the one found later comes first.
    const uint16_t values[3] = {5, 10, 10}, types[3] = {0x107, 0x109, 0x104};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(c.values[k], values[k]) << k;
        EXPECT_EQ(c.types[k], types[k]) << k;
    }
    EXPECT_EQ(c.counts[2], 1) << "the box holds one coin of type 0x104";
    EXPECT_EQ(c.counts[0] + c.counts[1], 0);
    // Slots in the order text's order: 0x104, 0x107, 0x109, then none.
    EXPECT_EQ(c.slot_kind[0], 2);
    EXPECT_EQ(c.slot_kind[1], 0);
    EXPECT_EQ(c.slot_kind[2], 1);
    EXPECT_EQ(c.slot_kind[3], -1);
    std::vector<uint8_t> fb;
    EXPECT_EQ(frame_of(m.game, fb), 0);

    g_tk2_runtime.party.acting_ordinal = 0;
    EXPECT_EQ(tk2_v1_runtime_get_active_moneybox(&link, &type), 0) << "no hand selected";
    EXPECT_EQ(link, -1);
    EXPECT_EQ(type, 255);
}

// Indoors, the open box is drawn over the screen in rect 11: its picture
// at rect 92 and its one coin (of type 0x104, first in the slot order) at
// rect 221, moved by the first scatter entry and with its colour-keyed
// corners left alone. Without the pictures nothing is drawn there, and
// outdoors the box is not drawn. An edition that draws the whole screen at
// once (the Mega CD's) draws the box as well, and so does map 2 with a
// creature and its items ahead.
TEST(Tk2RuntimeRender, MoneyBoxDrawnWithItsCoin) {
    using G = gktest::Tk2SceneGraphics;
    auto changed = [](const std::vector<uint8_t> &fb, int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += fb[(size_t)y * 320 + x] != kUntouched;
        return n;
    };
    const int coin_x = G::k_moneybox_x + 16 + tk2_v1_moneybox_scatter_offsets[1][0];
    const int coin_y = G::k_moneybox_y + 40 + tk2_v1_moneybox_scatter_offsets[1][1];
    struct Case {
        const char *name;
        bool pictures, indoors;
        int edition;
        int map = 1, x = 6, y = 12, facing = 1;
    } cases[] = {{"indoors", true, true, 3},
                 {"without the pictures", false, true, 3},
                 {"outdoors", true, false, 3},
                 {"indoors, the whole screen at once", true, true, 7},
                 {"indoors on map 2, a creature ahead", true, true, 3, 2, 5, 8, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool pictures = c.pictures && c.indoors;
        Tk2MoneyboxGame m({{4, 10}, {7, 5}, {9, 10}}, scene(), c.pictures);
        ASSERT_TRUE(m.ok);
        m.game.profile()->edition = c.edition;
        if (c.indoors) {
            ASSERT_TRUE(place_party(m.game, c.map, c.x, c.y, c.facing));
        }
        ASSERT_EQ(g_tk2_runtime.outdoor, c.indoors ? 0 : 1);
        std::vector<uint8_t> fb;
        ASSERT_EQ(frame_of(m.game, fb), 0);
        const int box = G::k_moneybox_picture_w * G::k_moneybox_picture_h, coin = G::k_coin_w * G::k_coin_h - 4;
        EXPECT_EQ(changed(fb, G::k_moneybox_x + 4, G::k_moneybox_y + 4, G::k_moneybox_picture_w,
                          G::k_moneybox_picture_h),
                  pictures ? box : 0);
        EXPECT_EQ(changed(fb, coin_x, coin_y, G::k_coin_w, G::k_coin_h), pictures ? coin : 0);
        EXPECT_EQ(fb[(size_t)coin_y * 320 + coin_x], kUntouched) << "the colour key";
        // A back-buffer edition's screen holds nothing else there; the
        // whole-screen one draws its interface around the box.
        if (c.edition == 3) {
            EXPECT_EQ(changed(fb, G::k_moneybox_x, G::k_moneybox_y, G::k_moneybox_w, G::k_moneybox_h),
                      pictures ? box + coin : 0)
                << "nothing else in the box's area";
        }
    }
}

TEST(Tk2RuntimeRender, MoneyBoxWhoseCoinsCannotBeReadStopsTheFrame) {
    struct Case {
        const char *name;
        int kinds;        // coin kinds in the graphics data
        bool open_chain;  // the last content points at 0xFFFF
    } cases[] = {{"ten coin kinds", 10, false}, {"eleven coin kinds", 11, false},
                 {"a content chain ending in 0xFFFF", 3, true}};
    for (const Case &c : cases) {
        std::vector<std::pair<int, int>> coins;
        for (int k = 0; k < c.kinds; ++k) coins.push_back({4 + k, 10 * (k + 1)});
        Tk2MoneyboxGame m(coins, scene());
        ASSERT_TRUE(m.ok) << c.name;
        if (c.open_chain) {
            uint16_t link = tk2_v1_record_pool_read_word(
                &g_tk2_runtime.pools, tk2_v1_record_pool_address(&g_tk2_runtime.pools, m.box) + 2);
            uint16_t next = 0;
            while (tk2_v1_record_pool_next_link(&g_tk2_runtime.pools, link, &next) == 1 && next != 0xFFFE) link = next;
            tk2_v1_record_pool_write_word(&g_tk2_runtime.pools, tk2_v1_record_pool_address_mut(&g_tk2_runtime.pools, link),
                                          0xFFFF);
        }
        const bool fails = c.kinds > 10 || c.open_chain;
        std::vector<uint8_t> fb;
        EXPECT_EQ(frame_of(m.game, fb), fails ? -1 : 0) << c.name;
        EXPECT_EQ(tk2_v1_runtime_last_render_failure_stage(), fails ? 7 : 0) << c.name;
        if (fails) {
            EXPECT_EQ(std::count(fb.begin(), fb.end(), kUntouched), (long)fb.size()) << c.name;
        }
    }
}

}  // namespace

namespace {

TEST(Tk2RuntimeRender, CreatureSlotsFromTheMapsCreatureList) {
    Tk2CreatureChipList list{};
    list.complete = 1;
    list.map = 1;
    // From (6, 12) facing north: one behind the party, then five in view.
    const int squares[6][2] = {{6, 13}, {6, 11}, {6, 10}, {5, 10}, {7, 9}, {6, 9}};
    for (int i = 0; i < 6; ++i) {
        Tk2CreatureChip &e = list.e[list.count++];
        e.x = squares[i][0];
        e.y = squares[i][1];
        e.link = (uint16_t)(4 << 10 | i);
        e.type = (uint8_t)(10 + i);
        e.facing = (uint8_t)(i & 3);
    }
    View view;
    EXPECT_EQ(tk2_runtime_describe_creature_slots(view.v.get(), &list, 1, 0, 6, 12), 4);
    EXPECT_EQ(view.v->objects.creature_count, 4);
    for (int k = 0; k < 4; ++k) {
        const Tk2CreatureSlot &c = view.v->objects.creatures[k];
        EXPECT_EQ(c.type, 11 + k) << k << ": the one behind is skipped";
        EXPECT_EQ(c.scale_pct, 100);
        EXPECT_EQ(c.frame, 0);
    }
    EXPECT_EQ(view.v->objects.creatures[0].depth, 0);
    EXPECT_EQ(view.v->objects.creatures[3].depth, 2);
    Tk2CreatureSlot last{};
    ASSERT_EQ(tk2_v1_runtime_last_creature_record(&last), 1);
    EXPECT_EQ(last.link, (int16_t)(4 << 10 | 4)) << "the fourth in view";
    EXPECT_EQ(last.map_x, 7);
    EXPECT_EQ(last.map_y, 9);

    View other;
    EXPECT_EQ(tk2_runtime_describe_creature_slots(other.v.get(), &list, 2, 0, 6, 12), 0) << "another map's list";
    EXPECT_EQ(tk2_v1_runtime_last_creature_record(&last), 0);
    list.complete = 0;
    EXPECT_EQ(tk2_runtime_describe_creature_slots(other.v.get(), &list, 1, 0, 6, 12), 0) << "an incomplete list";
}

}  // namespace

namespace {

// The bridge the game view draws through, over the committed game: the
// runtime's frame is drawn and complete, its floor, ceiling and walls come
// from graphics data and nothing was painted in their place; the scene
// graphics hold no status-area images, so the frame is not accepted.
// The status area's plan for the party is kept from one frame to the next
// while the party state stays the same: nothing is decoded again, and the
// kept plan draws the frame that a plan built afresh draws. Another party
// state is drawn from a plan built for it.
TEST(Tk2RuntimeRender, TheStatusAreaPlanIsKeptWhileThePartyStaysTheSame) {
    Game game{Game::OwnPictures{}};
    ASSERT_TRUE(game.ok);
    ASSERT_TRUE(game.place(1, 6, 12, 0));
    const Tk2HudPlanKeeper &keeper = g_tk2_runtime.hud_keeper;
    std::vector<uint8_t> first, again, rebuilt, other;
    ASSERT_EQ(game.frame(first), 0);
    ASSERT_EQ(keeper.kept, 1);
    ASSERT_GT(keeper.plan.command_count, 0u);
    // The first command with a picture (the FM Towns squad's slots have none).
    uint32_t k = 0;
    while (k + 1 < keeper.plan.command_count && !keeper.plan.commands[k].pixels) ++k;
    const uint8_t *pixels = keeper.plan.commands[k].pixels;
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(game.frame(again), 0);
    EXPECT_EQ(keeper.plan.commands[k].pixels, pixels) << "nothing decoded again";
    EXPECT_EQ(again, first);
    tk2_v1_hud_plan_keeper_free(&g_tk2_runtime.hud_keeper);  // the next frame builds it afresh
    ASSERT_EQ(game.frame(rebuilt), 0);
    EXPECT_EQ(keeper.kept, 1);
    EXPECT_EQ(rebuilt, first);

    Tk2Champion &c = g_tk2_runtime.party.champions[0];
    c.health = (uint16_t)(c.max_health / 4);
    ASSERT_EQ(game.frame(other), 0);
    Tk2HudPartyState drawn{};
    ASSERT_EQ(tk2_v1_runtime_last_hud_party_state(&drawn), 1);
    EXPECT_EQ(std::memcmp(&keeper.state, &drawn, sizeof drawn), 0) << "kept for the new state";
    EXPECT_NE(other, first);
}

TEST(Tk2RuntimeRender, TheBridgeDrawsTheRunningGame) {
    Game game;
    ASSERT_TRUE(game.ok);
    ASSERT_TRUE(game.place(1, 6, 12, 1));  // no door in view
    std::vector<uint8_t> fb(320 * 200, kUntouched);
    Tk2RuntimeFrameReceipt r{};
    ASSERT_EQ(tk2_v1_boot_runtime_render_frame(game.g.profile(), fb.data(), 320, 320, 200, nullptr, nullptr, &r), 1);
    EXPECT_EQ(r.runtime_attempted, 1);
    EXPECT_EQ(r.runtime_succeeded, 1);
    EXPECT_EQ(r.frame_complete, 1);
    EXPECT_EQ(r.no_core_fallbacks, 1);
    EXPECT_EQ(r.drawn[0], 2) << "floor and ceiling from graphics data";
    EXPECT_GT(r.drawn[2], 0) << "walls from graphics data";
    EXPECT_EQ(r.last_frame_valid, 0) << "without status-area images it is no whole graphics-data frame";
    EXPECT_EQ(r.accepted, 0);
    EXPECT_NE(r.frame_check, 0u);
}

// The committed game's doors take their type from their records, but
// these graphics hold no door rects or pictures: a door in view is left
// undrawn with a miss of the door pass, and the bridge must not call that
// frame complete. Facing east or west from the same square, no door is in
// view.
TEST(Tk2RuntimeRender, ADoorLeftUndrawnLeavesTheBridgeFrameIncomplete) {
    struct Case {
        const char *name;
        int facing;
        bool door_in_view;
    } cases[] = {{"the door two squares north", 0, true},
                 {"the door two squares south", 2, true},
                 {"facing east", 1, false},
                 {"facing west", 3, false}};
    for (const Case &c : cases) {
        Game game;
        ASSERT_TRUE(game.ok) << c.name;
        ASSERT_EQ(tk2_runtime_dungeon_is_g1(game.g.dungeon()), 0) << "an original-layout dungeon";
        ASSERT_TRUE(game.place(1, 6, 12, c.facing)) << c.name;
        std::vector<uint8_t> fb(320 * 200, kUntouched);
        Tk2RuntimeFrameReceipt r{};
        ASSERT_EQ(tk2_v1_boot_runtime_render_frame(game.g.profile(), fb.data(), 320, 320, 200, nullptr, nullptr, &r),
                  1)
            << c.name;
        Tk2RuntimeDrawnCounts n{};
        tk2_v1_runtime_last_drawn_counts(&n);
        EXPECT_EQ(r.runtime_succeeded, 1) << c.name;
        EXPECT_EQ((n.pass_miss_mask & TK2_PASS_DOORS) != 0, c.door_in_view) << c.name;
        EXPECT_EQ(n.asset_door_panels, 0) << c.name;
        EXPECT_EQ(r.frame_complete, c.door_in_view ? 0 : 1) << c.name;
        EXPECT_EQ(r.accepted, 0) << c.name;
    }
}

}  // namespace

namespace {

// Map 2's first creature stands at (5, 6) with two items; from (5, 8)
// facing north it is two squares ahead and the others are out of view.
TEST(Tk2RuntimeRender, ItemsTheCreaturesInViewCarry) {
    Game game;
    ASSERT_TRUE(game.ok);
    Tk2Dungeon *d = game.g.dungeon();
    Tk2RecordPoolSet &pools = g_tk2_runtime.pools;
    const int creature = tk2_v1_dungeon_get_first_thing(d, 2, 5, 6);
    ASSERT_EQ((creature >> 10) & 15, 4);
    uint8_t *record = tk2_v1_record_pool_address_mut(&pools, creature);
    ASSERT_NE(record, nullptr);
    const uint16_t own = tk2_v1_record_pool_read_word(&pools, record + 2);
    // Ten items of the game, for a longer list.
    std::vector<uint16_t> items;
    for (int db = 5; db <= 10 && items.size() < 10; ++db)
        for (int i = 0; i < (int)pools.pools[db].count && items.size() < 10; ++i)
            if (tk2_v1_record_pool_address(&pools, db << 10 | i)) items.push_back((uint16_t)(db << 10 | i));
    ASSERT_EQ(items.size(), 10u);
    struct Case {
        const char *name;
        size_t chained;  // 0: the creature's own list
        bool self;       // the first item points at itself
        int slots;
    } cases[] = {{"its own two items", 0, false, 2}, {"ten items", 10, false, 8},
                 {"an item pointing at itself", 1, true, 1}};
    for (const Case &c : cases) {
        for (size_t i = 0; i < c.chained; ++i)
            tk2_v1_record_pool_write_word(&pools, tk2_v1_record_pool_address_mut(&pools, items[i]),
                                          c.self ? items[i] : i + 1 < c.chained ? items[i + 1] : 0xFFFE);
        tk2_v1_record_pool_write_word(&pools, record + 2, c.chained ? items[0] : own);
        View view;
        EXPECT_EQ(tk2_runtime_describe_creature_possessions(view.v.get(), d, 2, 0, 5, 8), c.slots) << c.name;
        EXPECT_EQ(view.v->objects.possession_count, c.slots) << c.name;
        for (int k = 0; k < c.slots; ++k) {
            const Tk2ItemSlot &s = view.v->objects.possessions[k];
            EXPECT_GE(s.category, 16) << c.name << " " << k;
            EXPECT_LE(s.category, 21) << c.name << " " << k;
            EXPECT_EQ(s.words[1], 5) << c.name;
            EXPECT_EQ(s.words[2], 6) << c.name;
        }
        if (c.slots > 1) {
            const Tk2ItemSlot &a = view.v->objects.possessions[0], &b = view.v->objects.possessions[1];
            EXPECT_EQ(b.x - a.x, 6) << c.name << ": each next item a little aside";
            EXPECT_EQ(b.y - a.y, 4) << c.name;
        }
    }
}

}  // namespace

namespace {

TEST(Tk2RuntimeRender, WhetherTheGameCouldStepNow) {
    struct Case {
        const char *name;
        void (*set)(Tk2Runtime &);
        int can;
    } cases[] = {
        {"a committed game at rest", [](Tk2Runtime &) {}, 1},
        {"a move cooldown left", [](Tk2Runtime &r) { r.move_cooldown = 3; }, 0},
        {"the snapshot's first cooldown left",
         [](Tk2Runtime &r) {
             r.control.movement_snapshot_valid = 1;
             r.control.movement_snapshot[0] = 2;
         },
         0},
        {"only the snapshot's second cooldown left",
         [](Tk2Runtime &r) {
             r.control.movement_snapshot_valid = 1;
             r.control.movement_snapshot[0] = r.control.movement_snapshot[1] = 0;
             r.control.movement_snapshot[2] = 5;
         },
         1},
        {"a stale snapshot", [](Tk2Runtime &r) { r.control.movement_snapshot[0] = 2; }, 1},
        {"not committed", [](Tk2Runtime &r) { r.profile->committed = 0; }, 0},
        {"another provider",
         [](Tk2Runtime &) { tk2_v1_runtime_set_viewport_asset_provider(fake_fetch, g_tk2_runtime.profile); }, 0},
    };
    for (const Case &c : cases) {
        Game game;
        ASSERT_TRUE(game.ok) << c.name;
        g_tk2_runtime.move_cooldown = 0;
        g_tk2_runtime.control.movement_snapshot_valid = 0;
        c.set(g_tk2_runtime);
        EXPECT_EQ(tk2_v1_runtime_can_move(), c.can) << c.name;
    }
}

TEST(Tk2RuntimeRender, TheCreatureOnASquare) {
    Game game;
    ASSERT_TRUE(game.ok);
    // Map 2 holds a creature at (5, 6).
    int link = 0;
    EXPECT_EQ(tk2_v1_runtime_query_creature_at(2, 5, 6, &link), 1);
    EXPECT_EQ((link >> 10) & 15, 4);
    EXPECT_EQ(tk2_v1_runtime_query_creature_at(2, -1, 6, &link), 0);
    EXPECT_EQ(link, -1);
    EXPECT_EQ(tk2_v1_runtime_query_creature_at(2, 5, 6, nullptr), 0);
}

}  // namespace
