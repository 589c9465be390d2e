// Cost of one whole title A frame as the game view draws it
// (M11_GameView_Draw into the 320x200 framebuffer: dungeon view, champion
// row, action and spell areas, message area) over the synthetic PC
// graphics, on the standard fixture started the way the program starts a
// dungeon file; without a champion and with the fixture's mirror champion
// as leader. The world's generator is put back after every frame, as for
// every drawing that is not a game frame. Title E's title frame and its
// dungeon frame after a new game on the synthetic disc, each with the
// start-up host caller's refresh the frame makes (goal: under 16 ms a
// frame). Prints frames per second with the median and 99th percentile
// frame times, the cold first frame apart.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "bench/bench_support.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "zorva/startup/zorva_launcher.h"
#include "zorva/startup/zorva_title.h"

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

struct ZorvaEdition {
    gktest::TempDir dir;
    gktest::ZorvaEditionPaths paths;
    gktest::ScopedTestCatalogue catalogue;
    bool ok = false;
    ZorvaEdition() {
        std::string error;
        ok = gktest::write_zorva_edition(dir.path(), &paths, &error) &&
             catalogue.install(gktest::synthetic_zorva_catalogue_text(), &error);
    }
};

// Title E on the synthetic disc: the title at the frame its start is
// ready, or the dungeon after a new game.
void run_zorva_frame(benchmark::State &state, bool dungeon) {
    static ZorvaEdition edition;
    if (!edition.ok) {
        state.SkipWithError("the synthetic disc could not be written");
        return;
    }
    auto holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
    M11_GameView_Init(view);
    M11LaunchRequest request{};
    request.title = "TARKANETH ZORVA";
    request.game_id = "zorva";
    request.data_dir = edition.paths.cue.c_str();
    if (M11_GameView_Start(view, &request) != 1) {
        state.SkipWithError("title E did not start");
        M11_GameView_Shutdown(view);
        return;
    }
    while (view->zorva_game.title_frame < ZORVA_BOOT_START_READY_FRAMES) M11_GameView_AdvanceIdleTick(view);
    if (dungeon) {
        M11_GameView_HandleInput(view, M12_MENU_INPUT_ACCEPT);
        M11_GameView_HandleInput(view, M12_MENU_INPUT_ACCEPT);
        if (!view->zorva_game_running) {
            state.SkipWithError("the new game did not start");
            M11_GameView_Shutdown(view);
            return;
        }
    }
    std::vector<uint8_t> fb(320 * 200, 0);
    auto frame = [&] { M11_GameView_Draw(view, fb.data(), 320, 200); };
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
    M11_GameView_Shutdown(view);
}

void BM_ZorvaTitleFrame(benchmark::State &state) { run_zorva_frame(state, false); }
void BM_ZorvaDungeonFrame(benchmark::State &state) { run_zorva_frame(state, true); }

BENCHMARK(BM_ZorvaTitleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZorvaDungeonFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
