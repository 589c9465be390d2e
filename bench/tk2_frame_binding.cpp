// Title C's frame as the running game draws it: a committed new game of the
// synthetic FM Towns edition, drawn from scene graphics with walls and the
// view's rect, at the entrance (outdoors), indoors between two doors, and
// before a shop's glass (its item, name and prices in coins).
// The indoor frame is also drawn through the runtime bridge, as the game
// view asks for it (with the bridge's receipt and frame check value), with
// small marked walls and with walls the size the view shows them, as the
// synthetic editions draw them.
// Prints the median and 99th-percentile time of one frame, the frames a
// second and the heap allocations a frame makes; goal: a median under 4 ms,
// and at least 1,000 frames a second through the bridge.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "allocation_count.h"
#include "tk2_committed_game.h"
#include "tk2_scene_graphics.h"
#include "tk2_shop_game.h"
#include "tk2_v1_runtime_bridge.h"
#include "tk2_v1_runtime_render.h"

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
