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
#include <vector>

#include "bench/bench_support.h"

#include "support/dungeon_builder.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/tk1/hall_frame_m11.h"
#include "gameview/tk1/hall_mirror_m11.h"

namespace {

// The fixture game with the party facing a champion mirror, whose champion
// is selected: the candidate whose panel each frame admits.
void place_mirror(gktest::StandardDungeon &d) {
    d.builder.place(d.builder.add_sensor({.type = 127, .data = 0}), 0, gktest::StandardDungeon::kMirrorX,
                    gktest::StandardDungeon::kMirrorY, 1);
    d.builder.set_party(1, 2, 3);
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
    gktest::FixtureGameView f({.edit = place_mirror});
    M11GameView *view = f.started ? &f.view() : nullptr;
    std::vector<uint8_t> picture(320 * 200);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = (uint8_t)(i * 13);
    if (!view || M11_GameView_SelectFrontMirrorCandidate(view) != 1) {
        state.SkipWithError("the fixture's mirror champion could not be selected");
    } else if (!frame(view, picture)) {
        state.SkipWithError("the hall frame was not admitted and published");
    } else {
        bool ok = true;
        benchsupport::timed_percentiles(state, [&] { ok = frame(view, picture) && ok; });
        if (!ok) state.SkipWithError("a frame was not published");
    }
    benchmark::DoNotOptimize(m11_tk1_runtime_capture_receipt()->hash);
    m11_tk1_hall_frame_records_reset();
}

BENCHMARK(BM_HallChecksAndCapturePublish)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
