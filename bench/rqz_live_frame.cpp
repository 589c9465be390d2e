// Cost of one complete title B frame as the game view draws it once the
// game runs (M11_GameView_Draw into the 320x200 framebuffer: the HUD
// session gate, the dungeon view drawn by title B's view layer into a copy
// of the frame and vouched for by the first-live-frame receipt, then title
// A's V1 HUD around it), on the synthetic Atari ST edition's start square,
// started the way the program starts title B (goal: median under 4 ms).
// The HUD drawers read title B's party through the view's own party
// fields, swapped in for the call and put back: no game-view record is
// copied, so the frame's cost does not grow with the size of that record.
// Prints frames per second with the median and 99th percentile frame
// times, the cold first frame apart.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/rqz_atari_edition.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "bench/bench_support.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"

namespace {

struct RqzEdition {
    gktest::TempDir dir;
    gktest::ScopedTestCatalogue catalogue;
    bool ok = false;
    RqzEdition() {
        std::string error;
        ok = gktest::write_rqz_atari_edition(dir.path(), &error) &&
             catalogue.install(gktest::rqz_atari_catalogue_text(), &error);
    }
};

void BM_RqzLiveFrame(benchmark::State &state) {
    static RqzEdition edition;
    if (!edition.ok) {
        state.SkipWithError("the synthetic edition could not be written");
        return;
    }
    auto holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
    M11_GameView_Init(view);
    M11LaunchRequest request{};
    request.title = "REKZAAL";
    request.game_id = "rqz";
    request.data_dir = edition.dir.path().c_str();
    request.frame_width = 320;
    request.frame_height = 200;
    if (M11_GameView_Start(view, &request) != 1 || view->rqz_live.hud_generation == 0) {
        state.SkipWithError("title B did not start its live frame");
        M11_GameView_Shutdown(view);
        return;
    }
    std::vector<uint8_t> fb(320 * 200, 0);
    auto frame = [&] { M11_GameView_Draw(view, fb.data(), 320, 200); };
    const auto cold = std::chrono::steady_clock::now();
    frame();
    state.counters["cold_us"] = benchsupport::seconds_since(cold) * 1e6;
    if (!view->rqz_live.presented) {
        state.SkipWithError("the live frame was not presented");
        M11_GameView_Shutdown(view);
        return;
    }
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
    state.counters["game_view_record_bytes"] = (double)sizeof(M11GameView);
    M11_GameView_Shutdown(view);
}

BENCHMARK(BM_RqzLiveFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
