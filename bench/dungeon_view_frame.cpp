// Cost of title A's dungeon view: one m11_draw_viewport into a 320x200
// frame over the synthetic PC graphics, the world's generator put back
// after every frame. Scenes: an empty corridor (open to depth 3, walled on
// both sides), a busy scene (a door front at D2C, a teleporter field, walls
// around) and a worst case (door fronts at D3C, D2C and D1L, fields, odd
// parity). Prints frames per second with the median and 99th percentile
// frame times, the cold first frame apart, and per frame the dispatches,
// executed steps and sampler-visible work from the scheduler receipt; then
// the cost of one wall at depths 1, 2 and 3 over the empty corridor.
//
// Then one whole title A frame (M11_GameView_Draw with a champion's top row
// and the HUD, the title's font bound) over the same three scenes, its mean
// time split into the dungeon view, the party panel and the rest, with the
// heap allocations a warmed-up frame makes (there should be none); and the
// party panel's material check (the pictures it needs and their hashes)
// on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "asset_loader_m11.h"
#include "bench_support.h"
#include "dungeon_view_m11.h"
#include "font_m11.h"
#include "game_view_m11.h"
#include "party_panel_m11.h"
#include "tk1_champion.h"
#include "tk1_frame_m11.h"
#include "tk1_top_row.h"
#include "vga_palette_tk1.h"
#include "view_scene.h"
#include "view_schedule_m11.h"

// Heap allocations while a frame is being measured.
namespace {
std::atomic<bool> g_counting{false};
std::atomic<uint64_t> g_allocations{0};
}  // namespace

// Kept out of line: g++ would otherwise see malloc's block given to
// operator delete's free through an inlined new and warn of a mismatch.
__attribute__((noinline)) void *operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void *p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace {

// Facing east along row 3; the party at (2, 3), even parity.
gktest::ViewScene corridor() {
    return gktest::ViewScene{{"##########",  //
                              "##########",  //
                              "#########.",  //
                              "#.........",  //
                              "##########",  //
                              "##########"},
                             2, 3, 1};
}

gktest::ViewScene busy() {
    return gktest::ViewScene{{"##########",  //
                              "#..T..####",  //
                              "#.......##",  //
                              "#..D.....#",  //
                              "#.....T..#",  //
                              "##########"},
                             1, 3, 1};
}

// Door fronts at D1L, D2C and D3C, fields at D1R and D3R, odd parity
// (1 + 3 + 1): every wall mirrored.
gktest::ViewScene worst() {
    return gktest::ViewScene{{"##########",  //
                              "#.T..T...#",  //
                              "#.D......#",  //
                              "#..DD....#",  //
                              "#.T.T....#",  //
                              "##########"},
                             1, 3, 1};
}

double micros_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t).count();
}

void run_scene(benchmark::State &state, const gktest::ViewScene &scene) {
    gktest::SceneGameView v(scene);
    if (!v.ok()) {
        state.SkipWithError("no scene");
        return;
    }
    const uint32_t random = v->world.random_state;
    auto frame = [&] {
        M11_GameView_ClearTk1F0128PerSquareSchedulerReceipt();
        m11_draw_viewport(v.get(), v.frame(), 320, 200);
        v->world.random_state = random;
    };
    const auto cold = std::chrono::steady_clock::now();
    frame();
    state.counters["cold_us"] = micros_since(cold);
    M11Tk1F0128SchedulerReceipt r{};
    M11_GameView_GetTk1F0128PerSquareSchedulerReceipt(&r);
    state.counters["steps"] = r.step_count;
    state.counters["dispatches"] = r.dispatches;
    state.counters["executed"] = (double)r.dispatches * r.step_count;
    state.counters["walls_drawn"] = r.walls;
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        frame();
        micros.push_back(micros_since(t));
    }
    benchmark::DoNotOptimize(v.frame());
    if (micros.empty()) return;
    const double median = benchsupport::report_percentiles(state, micros);
    state.counters["frames_per_s"] = median > 0 ? 1e6 / median : 0;
}

void BM_EmptyCorridor(benchmark::State &state) { run_scene(state, corridor()); }
void BM_BusyScene(benchmark::State &state) { run_scene(state, busy()); }
void BM_WorstCase(benchmark::State &state) { run_scene(state, worst()); }
// One wall at depth d in the corridor's centre lane.
void BM_OneWallAtDepth(benchmark::State &state) {
    gktest::ViewScene s = corridor();
    s.rows[3][2 + (int)state.range(0)] = '#';
    run_scene(state, s);
}

// The full frame's pieces, timed through the frame's drawer table.
double g_viewport_us = 0, g_panel_us = 0;
int timed_viewport(M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
    const auto t = std::chrono::steady_clock::now();
    m11_draw_viewport(view, fb, w, h);
    g_viewport_us += micros_since(t);
    return 1;
}
int timed_party_panel(M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
    const auto t = std::chrono::steady_clock::now();
    m11_draw_party_panel(view, fb, w, h);
    g_panel_us += micros_since(t);
    return 1;
}

// A champion leading, and the title's font bound as the game binds it.
bool ready_for_full_frame(gktest::SceneGameView &v) {
    M11GameView &view = *v.get();
    if (!view.asset_loader.stream || !view.asset_loader.index ||
        !M11_Font_LoadFromGraphicsDat(&view.font, view.asset_loader.stream, view.asset_loader.index)) {
        return false;
    }
    view.font_loaded = 1;
    view.tk1_original_assets_loaded = 1;
    Tk1Champion &c = view.world.party.champions[0];
    F0600_CHAMPION_InitEmpty_Compat(&c);
    c.present = 1;
    std::memcpy(c.name, "ALDA    ", 8);
    c.health[0] = 40;
    c.health[1] = 60;
    c.stamina[0] = c.stamina[1] = 50;
    for (uint16_t &slot : c.slots) slot = 0xFFFF;
    view.world.party.champion_count = 1;
    view.world.party.leader = 0;
    return true;
}

void run_full_frame(benchmark::State &state, const gktest::ViewScene &scene) {
    gktest::SceneGameView v(scene);
    if (!v.ok() || !ready_for_full_frame(v)) {
        state.SkipWithError("no scene");
        return;
    }
    m11_tk1_frame_hud_reset();
    M11Tk1FrameHud &hud = *m11_tk1_frame_hud();
    hud.draw_viewport = timed_viewport;
    hud.draw_party_panel = timed_party_panel;
    const uint32_t random = v->world.random_state;
    auto frame = [&] {
        M11_GameView_Draw(v.get(), v.frame(), 320, 200);
        v->world.random_state = random;
    };
    frame();  // warms the picture cache
    g_viewport_us = g_panel_us = 0;
    g_allocations = 0;
    double total_us = 0;
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        g_counting = true;
        frame();
        g_counting = false;
        total_us += micros_since(t);
    }
    m11_tk1_frame_hud_reset();
    benchmark::DoNotOptimize(v.frame());
    const double n = (double)state.iterations();
    if (n <= 0) return;
    state.counters["frame_us"] = total_us / n;
    state.counters["viewport_us"] = g_viewport_us / n;
    state.counters["party_panel_us"] = g_panel_us / n;
    state.counters["rest_us"] = (total_us - g_viewport_us - g_panel_us) / n;
    state.counters["heap_allocs_per_frame"] = (double)g_allocations.load() / n;
}

void BM_FullFrameEmptyCorridor(benchmark::State &state) { run_full_frame(state, corridor()); }
void BM_FullFrameBusyScene(benchmark::State &state) { run_full_frame(state, busy()); }
void BM_FullFrameWorstCase(benchmark::State &state) { run_full_frame(state, worst()); }

void BM_PanelMaterialCheck(benchmark::State &state) {
    gktest::SceneGameView v(corridor());
    if (!v.ok() || !ready_for_full_frame(v)) {
        state.SkipWithError("no scene");
        return;
    }
    Tk1V1PanelMaterial material{};
    for (auto _ : state) {
        const int ok = tk1_v1_champion_panel_material_from_m11_loader_pc34(
            &v->asset_loader, &v->font, G9010_auc_VgaPaletteBrightest_Compat, 16, &material);
        benchmark::DoNotOptimize(ok);
    }
}

BENCHMARK(BM_EmptyCorridor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorstCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneWallAtDepth)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullFrameEmptyCorridor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullFrameBusyScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullFrameWorstCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelMaterialCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
