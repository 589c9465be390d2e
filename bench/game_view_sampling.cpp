// Time to sample the squares of one frame of title A's dungeon view (depths
// 0-3, laterals -2 to 2: twenty squares) on the standard fixture and on a
// busy square set whose squares each carry a long chain of objects, texts
// and sensors.
#include <benchmark/benchmark.h>

#include "support/dungeon_builder.h"
#include "gameview/game_view_m11.h"
#include "support/hand_game_view.h"
#include "gameview/viewport_cell_m11.h"

namespace {

int sample_frame(const M11GameView *view) {
    int sampled = 0;
    M11ViewportCell cell;
    for (int depth = 0; depth <= 3; ++depth)
        for (int lateral = -2; lateral <= 2; ++lateral) sampled += m11_sample_viewport_cell(view, depth, lateral, &cell);
    return sampled;
}

gktest::DungeonBuilder busy_dungeon() {
    gktest::StandardDungeon s = gktest::make_standard_dungeon();
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 3; ++y) {
            for (int i = 0; i < 12; ++i) s.builder.place(s.builder.add_weapon({.type = 8}), 0, x, y, i & 3);
            s.builder.place(s.builder.add_junk({.type = 6}), 0, x, y, 1);
        }
    for (int y = 0; y <= 4; ++y) {
        s.builder.place(s.builder.add_sensor({.type = 127, .data = 1}), 0, 5, y, 3);
        s.builder.place(s.builder.add_text("WRITTEN ON THE WALL"), 0, 5, y, 3);
    }
    return s.builder;
}

void run(benchmark::State &state, gktest::HandGameView &v) {
    if (sample_frame(v.get()) != 20) {
        state.SkipWithError("the view does not sample");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(sample_frame(v.get()));
}

void BM_SampleFrameFixture(benchmark::State &state) {
    gktest::HandGameView v;
    run(state, v);
}

void BM_SampleFrameBusySquares(benchmark::State &state) {
    gktest::HandGameView v(busy_dungeon());
    run(state, v);
}

BENCHMARK(BM_SampleFrameFixture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SampleFrameBusySquares)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
