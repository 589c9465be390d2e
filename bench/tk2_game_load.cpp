// Title C new-game world: waking the moving creatures of the synthetic
// edition's dungeon (a slot, a think timer and the first animation step
// each). The world is put back between runs outside the timing. The goal:
// under 5 ms median.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "tk2_prepared_world.h"
#include "tk2_v1_new_game_world.h"

namespace {

void BM_DynamicCreatures(benchmark::State &state) {
    gktest::Tk2PreparedWorld p;
    if (!p.ok || !tk2_v1_game_load_world_owner_materialize_static_caii(p.get()) ||
        !tk2_v1_game_load_world_owner_materialize_caii_local_context(p.get()))
        return state.SkipWithError("the synthetic world could not be prepared");
    Tk2NewGameWorld *w = p.get();
    const std::vector<uint8_t> image(w->dungeon.image, w->dungeon.image + w->dungeon.size);
    const std::vector<Tk2CaiiSlot> slots(w->caii_slots.slots,
                                         w->caii_slots.slots + w->caii_slots.capacity);
    const std::vector<Tk2Timer> timers(w->timers, w->timers + w->timer_capacity);
    const std::vector<int16_t> heap(w->heap, w->heap + w->timer_capacity);
    const Tk2HeapTimerQueue queue = w->queue;
    const uint32_t seed = w->drop_seed;
    std::vector<double> micros;
    bool failed = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        failed |= tk2_v1_game_load_world_owner_materialize_dynamic_caii(w, nullptr) != 1;
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
        state.PauseTiming();
        std::memcpy(w->dungeon.image, image.data(), image.size());
        std::memcpy(w->caii_slots.slots, slots.data(), slots.size() * sizeof slots[0]);
        std::memcpy(w->timers, timers.data(), timers.size() * sizeof timers[0]);
        std::memcpy(w->heap, heap.data(), heap.size() * sizeof heap[0]);
        w->queue = queue;
        w->caii_slots.in_use = 0;
        w->drop_seed = seed;
        w->dynamic = Tk2DynamicCaiiResult{};
        state.ResumeTiming();
    }
    benchsupport::mean_seconds()["dynamic"] = benchsupport::report_percentiles(state, micros) / 1e6;
    if (failed) state.SkipWithError("the dynamic creature step failed");
}

BENCHMARK(BM_DynamicCreatures)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto &[name, seconds] : benchsupport::mean_seconds())
        std::printf("%-8s median %.3f ms (goal: under 5 ms)\n", name.c_str(), seconds * 1e3);
    return 0;
}
