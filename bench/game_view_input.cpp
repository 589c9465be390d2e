// Cost of one input dispatch on the standard fixture started the way the
// program starts a dungeon file (party at (1,1) facing east): an ignored
// token, a turn (queued and run through one pipeline tick with its world
// tick), a primary press on the dungeon view and a pointer motion. Each
// reports nanoseconds per call and the heap allocations per call, counted
// by this program's own malloc, calloc and realloc (operator new takes its
// memory from malloc too); the target is 0.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_support.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_m11.h"
#include "host/title_services_m11.h"

#include "bench/allocation_count.h"

namespace {

// Runs `call` on a freshly started fixture view; false (and the benchmark
// skipped) when the fixture did not start or `intact` says the calls took
// the view somewhere the measure no longer means what it says.
template <class Call, class Intact>
void measure(benchmark::State &state, Call &&call, Intact &&intact) {
    gktest::FixtureGameView f;
    if (f.started != 1) {
        state.SkipWithError("the fixture view did not start");
        return;
    }
    M11GameView *view = &f.view();
    // One call before counting: first uses may fill caches once.
    call(view);
    const uint64_t before = benchsupport::allocations();
    for (auto _ : state) benchmark::DoNotOptimize(call(view));
    const uint64_t allocations = benchsupport::allocations() - before;
    if (!intact(view)) {
        state.SkipWithError("the calls changed what is measured");
        return;
    }
    state.counters["allocs_per_call"] =
        state.iterations() ? (double)allocations / (double)state.iterations() : 0.0;
}

bool on_start_square(const M11GameView *view) {
    return view->world.party.x == 1 && view->world.party.y == 1;
}

void BM_InputIgnoredToken(benchmark::State &state) {
    measure(state, [](M11GameView *view) { return M11_GameView_HandleInput(view, 13); },
            on_start_square);
}

// Turning in place: each call runs one world tick, the party stays put.
void BM_InputTurn(benchmark::State &state) {
    measure(state, [](M11GameView *view) { return M11_GameView_HandleInput(view, 8); },
            on_start_square);
}

// A press on the ceiling of the dungeon view: the whole press dispatch
// runs, and nothing is taken into the hand.
void BM_PointerPress(benchmark::State &state) {
    measure(state,
            [](M11GameView *view) { return M11_GameView_HandlePointerButton(view, 112, 40, 2); },
            [](const M11GameView *view) {
                return on_start_square(view) && !view->leader_hand_present && !view->inventory_open;
            });
}

void BM_PointerMotion(benchmark::State &state) {
    int x = 0;
    measure(
        state,
        [&x](M11GameView *view) {
            x = (x + 1) % 320;
            return M11_GameView_HandlePointerMove(view, x, 100);
        },
        on_start_square);
}

BENCHMARK(BM_InputIgnoredToken)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_InputTurn)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_PointerPress)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_PointerMotion)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char **argv) {
    return benchsupport::run_in_temp_home(argc, argv, "game_view_input", "gk-bench-input", M11_InstallTitleServices);
}
