// Cost of one whole title A frame as the game view draws it
// (M11_GameView_Draw into the 320x200 framebuffer: dungeon view, champion
// row, action and spell areas, message area) over the synthetic PC
// graphics, on the standard fixture started the way the program starts a
// dungeon file; without a champion and with the fixture's mirror champion
// as leader. The world's generator is put back after every frame, as for
// every drawing that is not a game frame. Prints frames per second with the
// median and 99th percentile frame times, the cold first frame apart.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "fixture_game_view.h"
#include "game_view_m11.h"

namespace {

void run_frame(benchmark::State &state, bool champion) {
    gktest::FixtureGameView f({.champion = champion});
    if (f.started != 1) {
        state.SkipWithError("the fixture view did not start");
        return;
    }
    M11GameView &view = f.view();
    std::vector<uint8_t> fb(320 * 200, 0);
    const uint32_t random = view.world.random_state;
    auto frame = [&] {
        M11_GameView_Draw(&view, fb.data(), 320, 200);
        view.world.random_state = random;
    };
    const auto cold = std::chrono::steady_clock::now();
    frame();
    state.counters["cold_us"] = benchsupport::seconds_since(cold) * 1e6;
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        frame();
        micros.push_back(benchsupport::seconds_since(t) * 1e6);
    }
    benchmark::DoNotOptimize(fb.data());
    const double median = benchsupport::report_percentiles(state, micros);
    state.counters["frames_per_s"] = median > 0 ? 1e6 / median : 0;
}

void BM_FrameNoChampion(benchmark::State &state) { run_frame(state, false); }
void BM_FrameOneChampion(benchmark::State &state) { run_frame(state, true); }

BENCHMARK(BM_FrameNoChampion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOneChampion)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
