// Cost of one input dispatch on a started title A view (no dungeon, no
// champion): an ignored token, a turn (queued and run through one pipeline
// tick), a primary press on the dungeon view and a pointer motion. Each
// reports nanoseconds per call and the heap allocations per call (counted by
// this program's operator new), which should stay 0.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "game_view_m11.h"

namespace {

std::atomic<uint64_t> g_allocations{0};

struct RunningView {
    std::unique_ptr<M11GameView> view = std::make_unique<M11GameView>();
    RunningView() {
        std::memset(view.get(), 0, sizeof *view);
        M11_GameView_Init(view.get());
        view->started = 1;
        view->kind = M11_GAME_KIND_TK1;
        std::strcpy(view->game_id, "tk1");
    }
    ~RunningView() { M11_GameView_Shutdown(view.get()); }
};

template <class Call>
void measure(benchmark::State &state, Call &&call) {
    RunningView v;
    const uint64_t before = g_allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(call(v.view.get()));
    const uint64_t allocations = g_allocations.load() - before;
    state.counters["allocs_per_call"] =
        state.iterations() ? (double)allocations / (double)state.iterations() : 0.0;
}

void BM_InputIgnoredToken(benchmark::State &state) {
    measure(state, [](M11GameView *view) { return M11_GameView_HandleInput(view, 13); });
}

void BM_InputTurn(benchmark::State &state) {
    measure(state, [](M11GameView *view) { return M11_GameView_HandleInput(view, 8); });
}

void BM_PointerPress(benchmark::State &state) {
    measure(state,
            [](M11GameView *view) { return M11_GameView_HandlePointerButton(view, 112, 100, 2); });
}

void BM_PointerMotion(benchmark::State &state) {
    int x = 0;
    measure(state, [&x](M11GameView *view) {
        x = (x + 1) % 320;
        return M11_GameView_HandlePointerMove(view, x, 100);
    });
}

BENCHMARK(BM_InputIgnoredToken)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_InputTurn)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_PointerPress)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_PointerMotion)->Unit(benchmark::kNanosecond);

}  // namespace

void *operator new(std::size_t size) {
    ++g_allocations;
    if (void *p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void *operator new[](std::size_t size) { return operator new(size); }
// The replacement new above takes its memory from malloc, so free is the
// matching release; g++ cannot see that through the replacement.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

BENCHMARK_MAIN();
