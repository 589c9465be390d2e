// Cost of title A's dungeon view: one m11_draw_viewport into a 320x200
// frame over the synthetic PC graphics, the world's generator put back
// after every frame. Scenes: an empty corridor (open to depth 3, walled on
// both sides), a busy scene (a door front at D2C, a teleporter field, walls
// around) and a worst case (door fronts at D3C, D2C and D1L, fields, odd
// parity). Prints frames per second with the median and 99th percentile
// frame times, the cold first frame apart, and per frame the dispatches,
// executed steps and sampler-visible work from the scheduler receipt; then
// the cost of one wall at depths 1, 2 and 3 over the empty corridor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"
#include "dungeon_view_m11.h"
#include "game_view_m11.h"
#include "view_scene.h"
#include "view_schedule_m11.h"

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

BENCHMARK(BM_EmptyCorridor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorstCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneWallAtDepth)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
