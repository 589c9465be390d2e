// Cost of title B's Atari ST runtime viewport on the synthetic Atari ST
// edition's start square with its HUD, started the way the program starts
// title B: the square walk far to near over the rqzwin layout's material
// plan, the planar packing and blits of every wall and the scheduled cells,
// then the HUD composed from the layout with the champions' bars, into a
// 320x200 frame as the frame compositor draws them (goal: median under
// 4 ms). The edition's own pictures are
// small placeholders, so the level's ceiling (224 x 29), floor (224 x 70)
// and every other picture (224 x 136) are put in place first: the walls
// then cost what full-size walls cost. Prints the median and 99th
// percentile, the cold first frame apart.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/rqz_atari_edition.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "shared/formats/asset_loader_m11.h"
#include "bench/bench_support.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "gameview/compositor/rqz/rqz_atari_st_runtime_hud_m11.h"
#include "gameview/compositor/rqz/rqz_atari_st_runtime_viewport_m11.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_dungeon.h"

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

bool install_pictures(M11GameView *view) {
    const RqzV1Runtime &rt = view->rqz.boot_profile->runtime;
    const int32_t s = rt.own_dungeon->floor_set[rt.party_map];
    for (int g = 0; g < 330; ++g) {
        const int w = 224, h = g == 76 + 2 * s ? 29 : g == 75 + 2 * s ? 70 : 136;
        std::vector<uint8_t> px((size_t)(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t c = (uint8_t)((g + x / 4 + y / 4) % 16);
                px[(size_t)(y * w + x)] = c == 10 ? 1 : c;
            }
        if (!M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, g, px.data(), w, h)) return false;
    }
    return true;
}

void BM_RqzAtariStView(benchmark::State &state) {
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
    if (M11_GameView_Start(view, &request) != 1 || !view->rqz.boot_profile || !install_pictures(view)) {
        state.SkipWithError("title B did not start");
        M11_GameView_Shutdown(view);
        return;
    }
    view->rqz_atari_st_handoff_complete = 1;
    std::vector<uint8_t> fb(320 * 200, 0);
    auto frame = [&] {
        return m11_rqz_present_atari_st_runtime_viewport(view, fb.data(), 320, 200, 0) == 1 &&
               m11_rqz_present_atari_st_runtime_hud(view, fb.data(), 320, 200) == 1;
    };
    const auto cold = std::chrono::steady_clock::now();
    if (!frame()) {
        state.SkipWithError("the Atari ST view or its HUD was not drawn");
        M11_GameView_Shutdown(view);
        return;
    }
    state.counters["cold_us"] = benchsupport::seconds_since(cold) * 1e6;
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        frame();
        micros.push_back(benchsupport::seconds_since(t) * 1e6);
    }
    benchmark::DoNotOptimize(fb.data());
    benchsupport::report_percentiles(state, micros);
    M11_GameView_Shutdown(view);
}

BENCHMARK(BM_RqzAtariStView)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
