// Title C's frame as the running game draws it: a committed new game of the
// synthetic FM Towns edition, drawn from scene graphics with walls and the
// view's rect, at the entrance (outdoors), indoors between two doors, and
// before a shop's glass (its item, name and prices in coins).
// The indoor frame is also drawn through the runtime bridge, as the game
// view asks for it (with the bridge's receipt and frame check value), with
// small marked walls and with walls the size the view shows them, as the
// synthetic editions draw them; and the synthetic DOS edition's new game
// draws its fullest indoor frames with every pass in source-material mode.
// Prints the median and 99th-percentile time of one frame, the frames a
// second and the heap allocations a frame makes; goal: a median under 4 ms,
// and at least 1,000 frames a second through the bridge.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/allocation_count.h"
#include "support/tk2_committed_game.h"
#include "support/tk2_scene_graphics.h"
#include "support/tk2_shop_game.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/owned_game_view.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/timers/tk2_v1_source_timer.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/view/tk2_v1_runtime_bridge.h"
#include "tk2/runtime/tk2_v1_runtime_render.h"

namespace {

struct Scene {
    gktest::Tk2CommittedGame game;
    bool ok = false;
    std::vector<uint8_t> target = std::vector<uint8_t>(320 * 200);
    explicit Scene(bool view_walls = false) {
        gktest::Tk2SceneGraphics s;
        s.view_x = 0;
        s.view_walls = view_walls;
        s.wall_subs = gktest::Tk2SceneGraphics::standing_walls();
        ok = game.ok && game.draw_from(s.bytes({0, 1, 2, 3})) == 1;
    }
    void place(int map, int x, int y, int facing) {
        game.position.map = map;
        game.position.x = x;
        game.position.y = y;
        game.position.facing = facing;
        g_tk2_runtime.current_map = map;
        g_tk2_runtime.facing = facing;
        g_tk2_runtime.outdoor = tk2_v1_dungeon_is_outdoor(game.dungeon(), map) == 1;
        tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
    }
    bool bridge = false;
    Tk2RuntimeFrameReceipt receipt{};
    // 0 for a frame drawn.
    int frame() {
        if (bridge)
            return tk2_v1_boot_runtime_render_frame(game.profile(), target.data(), 320, 320, 200,
                                                    nullptr, nullptr, &receipt) == 1
                       ? 0
                       : -1;
        const Tk2PartyPosition &p = game.position;
        return tk2_v1_runtime_render_frame(p.facing & 3, p.x, p.y, target.data(), 320, 320, 200);
    }
};

// Once per scene, however often the benchmark library calls back.
template <typename Frame>
void report(const char *name, Frame &scene, bool &done) {
    if (done) return;
    done = true;
    std::vector<double> ms;
    const uint64_t before = benchsupport::allocations();
    const int frames = 200;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (scene.frame() != 0) {
            std::printf("%s: the frame was refused\n", name);
            return;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    const uint64_t allocations = benchsupport::allocations() - before;
    std::sort(ms.begin(), ms.end());
    std::printf("%s: median %.3f ms (%.0f frames/s), 99th percentile %.3f ms, %.1f allocations a "
                "frame\n",
                name, ms[ms.size() / 2], 1000.0 / ms[ms.size() / 2], ms[ms.size() * 99 / 100],
                (double)allocations / frames);
}

void BM_Tk2FrameBindingEntrance(benchmark::State &state) {
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no committed game");
        return;
    }
    static bool reported = false;
    report("entrance", scene, reported);
    for (auto _ : state) benchmark::DoNotOptimize(scene.frame());
}
BENCHMARK(BM_Tk2FrameBindingEntrance)->Unit(benchmark::kMillisecond);

void BM_Tk2FrameBindingIndoors(benchmark::State &state) {
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no committed game");
        return;
    }
    scene.place(1, 6, 12, 0);
    static bool reported = false;
    report("indoors between two doors", scene, reported);
    for (auto _ : state) benchmark::DoNotOptimize(scene.frame());
}
BENCHMARK(BM_Tk2FrameBindingIndoors)->Unit(benchmark::kMillisecond);

void BM_Tk2BridgeFrameIndoors(benchmark::State &state) {
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no committed game");
        return;
    }
    scene.place(1, 6, 12, 0);
    scene.bridge = true;
    static bool reported = false;
    report("indoors through the runtime bridge", scene, reported);
    if (scene.frame() != 0) {
        state.SkipWithError("the bridge drew no frame");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(scene.frame());
}
BENCHMARK(BM_Tk2BridgeFrameIndoors)->Unit(benchmark::kMillisecond);

// The running game's busiest indoor frames with every pass in
// source-material mode, through the bridge as the game view asks for
// them: the synthetic DOS edition's new game, started as the program
// starts it (its PC-layout dungeon gives the view its doors and creatures
// from the game's own lists), the leader holding an item, and the party
// set down before map 1's door with an item on the floor, and before four
// of map 2's creatures with their possessions (the others taken away: the
// map's creature list holds its pictures for at most 32). Prints what the frame drew from graphics data, whether the leader's
// item was described, the passes that left something undrawn and whether
// the bridge took the frame as whole.
struct DosGame {
    gktest::TempDir media;
    gktest::ScopedTestCatalogue catalogue;
    gktest::OwnedGameView view;
    Tk2BootProfile *p = nullptr;
    DosGame() {
        std::string error;
        if (!gktest::write_tk2_edition(media.path(), &error) ||
            !catalogue.install(gktest::tk2_edition_catalogue_text(), &error))
            return;
        const std::string folder = media.path() + "/dos";
        M11LaunchRequest r{};
        r.title = "WENDMOORE";
        r.game_id = "tk2";
        r.data_dir = folder.c_str();
        if (M11_GameView_Start(view.get(), &r) != 1 ||
            M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT) != 1 || !view->tk2.in_game)
            return;
        p = view->tk2.boot_profile;
        if (p && !p->position) p = nullptr;
    }
};

struct BusyScene {
    DosGame &game;
    std::vector<uint8_t> target = std::vector<uint8_t>(320 * 200);
    Tk2RuntimeFrameReceipt receipt{};
    bool ok = false;
    BusyScene(DosGame &g, int map, int x, int y, int facing) : game(g) {
        Tk2BootProfile *p = game.p;
        if (!p) return;
        Tk2Dungeon *d = p->dungeon;
        if (map == 2) crowd(d, map, x, y);
        p->position->map = map;
        p->position->x = x;
        p->position->y = y;
        p->position->facing = facing;
        g_tk2_runtime.current_map = map;
        g_tk2_runtime.facing = facing;
        g_tk2_runtime.outdoor = tk2_v1_dungeon_is_outdoor(d, map) == 1;
        p->position->outdoor = g_tk2_runtime.outdoor;
        tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
        for (int db = 5; db <= 10; ++db)
            if (g_tk2_runtime.pools.pools[db].count > 0) {
                g_tk2_runtime.hands.leader_hand_link = db << 10;
                break;
            }
        ok = g_tk2_runtime.scene.ready == 1 && frame() == 0;
    }
    // Map 2 seen eastwards from (x, y): its creatures out of view are
    // taken away, the first three of them brought onto open squares ahead,
    // so that four stand in view.
    static void crowd(Tk2Dungeon *d, int map, int x, int y) {
        const int spots[3][2] = {{x + 2, y - 1}, {x + 2, y + 1}, {x + 3, y}};
        int moved = 0;
        for (int sx = 0; sx < d->width[map]; ++sx)
            for (int sy = 0; sy < d->height[map]; ++sy) {
                const int first = tk2_v1_dungeon_get_first_thing(d, map, sx, sy);
                const bool in_view = sx > x && sx <= x + 4 && sy >= y - 3 && sy <= y + 3;
                if (first < 0 || first >= 0xFFFE || (first >> 10 & 15) != 4 || in_view) continue;
                tk2_v1_dungeon_set_first_thing(d, map, sx, sy, 0xFFFE);
                if (moved < 3 && tk2_v1_dungeon_insert_first_thing_empty_tile(
                                     d, map, spots[moved][0], spots[moved][1], (uint16_t)first) == 0)
                    ++moved;
            }
        if (moved) std::printf("map 2: %d more creatures brought into view\n", moved);
    }
    int frame() {
        return tk2_v1_boot_runtime_render_frame(game.p, target.data(), 320, 320, 200, nullptr, nullptr,
                                                &receipt) == 1
                   ? 0
                   : -1;
    }
    void tell(const char *name) const {
        const Tk2RuntimeFrameReceipt &r = receipt;
        std::printf("%s: drawn from graphics data: floor and ceiling %d, walls %d, door panels %d, "
                    "door overlays %d, door frames %d, door buttons %d, creatures %d, items %d, "
                    "possessions %d, carried %d, projectiles %d; fallbacks %d; source frame %d, "
                    "complete %d, accepted %d\n",
                    name, r.drawn[0], r.drawn[2], r.drawn[4], r.drawn[5], r.drawn[6], r.drawn[7],
                    r.drawn[9], r.drawn[11], r.drawn[13], r.drawn[15], r.drawn[17],
                    r.drawn[1] + r.drawn[3] + r.drawn[8] + r.drawn[10] + r.drawn[12] + r.drawn[14] +
                        r.drawn[16] + r.drawn[18],
                    r.source_frame, r.frame_complete, r.accepted);
        Tk2ItemSlot carried{};
        Tk2RuntimeDrawnCounts n{};
        tk2_v1_runtime_last_drawn_counts(&n);
        std::printf("  the leader's item %s (hand %d); passes missed 0x%x\n",
                    tk2_v1_runtime_last_carried_item(&carried) ? "described" : "not described",
                    (int)g_tk2_runtime.hands.leader_hand_link, (unsigned)n.pass_miss_mask);
    }
};

DosGame &dos_game() {
    static DosGame g;
    return g;
}

template <int Map, int X, int Y, int Facing>
void BM_Tk2BusySourceFrame(benchmark::State &state) {
    BusyScene busy(dos_game(), Map, X, Y, Facing);
    if (!busy.ok) {
        state.SkipWithError("the bridge drew no frame");
        return;
    }
    static bool reported = false;
    const char *name = Map == 1 ? "DOS game, source materials, a door ahead"
                                : "DOS game, source materials, a creature group ahead";
    if (!reported) busy.tell(name);
    report(name, busy, reported);
    for (auto _ : state) benchmark::DoNotOptimize(busy.frame());
}
BENCHMARK_TEMPLATE(BM_Tk2BusySourceFrame, 1, 6, 16, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Tk2BusySourceFrame, 2, 3, 6, 1)->Unit(benchmark::kMillisecond);

// The same creature group ahead with 16 missiles in flight among them: the
// edition's missile records, each carrying the first weapon and carried
// east by its move timer, two to each of eight squares in view. Prints how
// many were put in flight and how many the frame drew.
void BM_Tk2BusyMissileFrame(benchmark::State &state) {
    BusyScene busy(dos_game(), 2, 3, 6, 1);
    if (!busy.ok) {
        state.SkipWithError("the bridge drew no frame");
        return;
    }
    Tk2Dungeon *d = busy.game.p->dungeon;
    Tk2RecordPoolSet &pools = g_tk2_runtime.pools;
    uint16_t weapon = 0;
    for (int i = 0; i < 1024 && !weapon; ++i)
        if (tk2_v1_record_pool_address(&pools, 5 << 10 | i)) weapon = (uint16_t)(5 << 10 | i);
    static int flying = 0;
    int next = 0;
    const int count = (int)pools.pools[14].count;
    // Two to each square in view, before what lies there already.
    const int squares[8][2] = {{4, 6}, {5, 6}, {6, 6}, {5, 5}, {5, 7}, {4, 5}, {4, 7}, {6, 5}};
    for (const auto &sq : squares) {
        const int x = sq[0], y = sq[1];
        const int first = tk2_v1_dungeon_get_first_thing(d, 2, x, y);
        uint16_t chain = first >= 0 && first < 0xFFFE ? (uint16_t)first : 0xFFFE;
        int placed = 0;
        for (; placed < 2 && flying < 16 && next < count && next < 1024; ++next) {
            const uint16_t link = (uint16_t)(14 << 10 | next);
            uint8_t *record = tk2_v1_record_pool_address_mut(&pools, link);
            if (!record || !weapon || (int)link == tk2_v1_dungeon_get_first_thing(d, 0, 10, 10)) continue;
            tk2_v1_record_pool_write_word(&pools, record, chain);
            tk2_v1_record_pool_write_word(&pools, record + 2, weapon);
            Tk2Timer t{};
            t.due_map = 2u << 24 | (g_tk2_runtime.tick_count + 1);
            t.type = 29;
            t.word_a = link;
            t.word_b = (uint16_t)(x | y << 5 | 1 << 10);
            t.word_c = 0x1234;
            if (tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &t,
                                            tk2_v1_record_pool_read_word(&pools, record + 6)) != 0)
                continue;
            chain = link;
            ++placed;
        }
        if (!placed) continue;
        const int put = first == -1 ? tk2_v1_dungeon_insert_first_thing_empty_tile(d, 2, x, y, chain)
                                    : tk2_v1_dungeon_set_first_thing(d, 2, x, y, chain);
        if (put == 0) flying += placed;
    }
    if (busy.frame() != 0) {
        state.SkipWithError("the bridge drew no frame");
        return;
    }
    static bool reported = false;
    if (!reported) {
        std::printf("missiles put in flight: %d (the edition holds %d missile records)\n", flying, count);
        busy.tell("DOS game, source materials, creatures and missiles in flight");
    }
    report("DOS game, source materials, creatures and missiles in flight", busy, reported);
    for (auto _ : state) benchmark::DoNotOptimize(busy.frame());
}
BENCHMARK(BM_Tk2BusyMissileFrame)->Unit(benchmark::kMillisecond);

// The frame before a shop's glass: the display brought up to date, its
// pictures placed, the name and both prices laid out in coins.
struct ShopScene {
    gktest::Tk2ShopGame shop;
    bool ok = shop.ok && shop.place(gktest::Tk2ShopGame::k_pillar_x, 5) && shop.stock();
    std::vector<uint8_t> target;
    int frame() { return shop.frame(target); }
};

void BM_Tk2FrameBindingShopGlass(benchmark::State &state) {
    ShopScene scene;
    if (!scene.ok) {
        state.SkipWithError("no shop in view");
        return;
    }
    static bool reported = false;
    report("before a shop's glass", scene, reported);
    for (auto _ : state) benchmark::DoNotOptimize(scene.frame());
}
BENCHMARK(BM_Tk2FrameBindingShopGlass)->Unit(benchmark::kMillisecond);

void BM_Tk2BridgeFrameIndoorsViewWalls(benchmark::State &state) {
    Scene scene(true);
    if (!scene.ok) {
        state.SkipWithError("no committed game");
        return;
    }
    scene.place(1, 6, 12, 0);
    scene.bridge = true;
    static bool reported = false;
    report("indoors through the runtime bridge, walls as the view shows them", scene, reported);
    if (scene.frame() != 0) {
        state.SkipWithError("the bridge drew no frame");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(scene.frame());
}
BENCHMARK(BM_Tk2BridgeFrameIndoorsViewWalls)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
