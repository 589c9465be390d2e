// Per-frame cost of title A's hall checks and capture publish: the
// candidate panel's admission (hashes of the panel graphic 40 and the
// portrait sheet 26), its currency check and final capture, then the
// capture routes and the publish, which hashes the whole 320 x 200 picture
// (FNV-1a over 64,000 bytes). The world's tick advances each frame, as the
// publish needs a later tick for a route proven before. Each iteration is
// timed on its own; the median and the 99th percentile are reported in
// microseconds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench_support.h"

#include "asset_loader_m11.h"
#include "game_view_m11.h"
#include "hall_frame_m11.h"

namespace {

void install(M11GameView *view, int graphic, int w, int h) {
    std::vector<uint8_t> px((size_t)w * h);
    for (size_t i = 0; i < px.size(); ++i) px[i] = (uint8_t)(1 + (i * 7 + (size_t)graphic) % 15);
    M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, graphic, px.data(), w, h);
}

M11GameView *make_view() {
    auto *view = new M11GameView{};
    M11_AssetLoader_InitDecodedOnly(&view->asset_loader, "bench");
    install(view, 40, 144, 73);   // the candidate panel
    install(view, 26, 256, 87);   // the portrait sheet
    std::snprintf(view->game_id, sizeof view->game_id, "tk1");
    view->started = 1;
    view->hall_candidate_ordinal = 0;
    view->hall_party_index = 0;
    view->mirror_candidate_pending = 1;
    view->inventory_open = 1;
    return view;
}

// One frame's hall checks and publish; false when a step refused.
bool frame(M11GameView *view, std::vector<uint8_t> &picture) {
    ++view->world.tick;
    if (!m11_tk1_hoc_publish_runtime_frame_admission(view)) return false;
    M11Tk1HocFrameAdmission admission{};
    if (!m11_tk1_hoc_runtime_frame_admission_current(view, &admission)) return false;
    M11Tk1HocFinalCapture capture{};
    if (!m11_tk1_hoc_final_runtime_capture_current(view, &admission, &capture)) return false;
    m11_tk1_runtime_capture_routes_open(view);
    m11_tk1_runtime_capture_route_evidence(view, M11_CAPTURE_ROUTE_HALL_PANEL, 1, 1, 0, capture.panel_hash);
    return m11_tk1_runtime_capture_publish(view, picture.data(), 320, 200) == 1;
}

void BM_HallChecksAndCapturePublish(benchmark::State &state) {
    m11_tk1_hall_frame_records_reset();
    std::unique_ptr<M11GameView> view(make_view());
    std::vector<uint8_t> picture(320 * 200);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = (uint8_t)(i * 13);
    if (!frame(view.get(), picture)) {
        state.SkipWithError("the hall frame was not admitted and published");
    } else {
        bool ok = true;
        benchsupport::timed_percentiles(state, [&] { ok = frame(view.get(), picture) && ok; });
        if (!ok) state.SkipWithError("a frame was not published");
    }
    benchmark::DoNotOptimize(m11_tk1_runtime_capture_receipt()->hash);
    m11_tk1_hall_frame_records_reset();
    M11_AssetLoader_Shutdown(&view->asset_loader);
}

BENCHMARK(BM_HallChecksAndCapturePublish)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
