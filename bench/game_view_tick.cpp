// The game view's idle tick on the standard fixture, started the way the
// program starts a dungeon file: with an empty movement queue, and with one
// step queued for every tick (forward and back again, so the party stays on
// its map), beside the bare world tick of the same dungeon file in the same
// run. Counters: ticks per second, and the world hashes computed and
// settings loads made per tick.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_support.h"
#include "fixture_game_view.h"
#include "game_view_m11.h"
#include "title_services_m11.h"
#include "tk1_movement_pipeline.h"
#include "tk1_tick.h"
#include "tk1_world.h"
#include "tk1_world_construction.h"

namespace {

constexpr int32_t kForward = 3, kBack = 5;

void per_tick(benchmark::State &state, const char *name, uint64_t count) {
    const double ticks = (double)state.iterations();
    state.counters[name] = ticks > 0 ? (double)count / ticks : 0.0;
}

void run_idle(benchmark::State &state, bool queue_steps) {
    gktest::FixtureGameView f;
    if (f.started != 1) {
        state.SkipWithError("the fixture view did not start");
        return;
    }
    M11GameView &v = f.view();
    const uint64_t hashes = v.world_hash_count, loads = v.play_settings_loads;
    const uint32_t tick = v.world.tick;
    int step = 0;
    for (auto _ : state) {
        if (queue_steps && v.pipeline.input_queue.count == 0)
            TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&v.pipeline,
                                                             step++ % 2 ? kBack : kForward, 0, 0);
        benchmark::DoNotOptimize(M11_GameView_AdvanceIdleTick(&v));
    }
    if (v.world.tick - tick != (uint32_t)state.iterations()) {
        state.SkipWithError("an idle tick did not advance the world");
        return;
    }
    state.counters["ticks_per_s"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    per_tick(state, "hashes_per_tick", v.world_hash_count - hashes);
    per_tick(state, "settings_loads_per_tick", v.play_settings_loads - loads);
}

void BM_IdleTickEmptyQueue(benchmark::State &state) { run_idle(state, false); }
void BM_IdleTickOneStepEachTick(benchmark::State &state) { run_idle(state, true); }

// The world alone, built from the fixture's dungeon file, a wait each tick.
void BM_BareWorldTick(benchmark::State &state) {
    gktest::FixtureGameView f;
    struct WorldFree {
        void operator()(Tk1World *w) const {
            F0883_WORLD_Free_Compat(w);
            std::free(w);
        }
    };
    std::unique_ptr<Tk1World, WorldFree> w(F0880_WORLD_AllocDefault_Compat());
    auto result = std::make_unique<Tk1TickResult>();
    if (!w || F0882_WORLD_InitFromDungeonDat_Compat(f.dungeon_path().c_str(), 61861, w.get()) != 1) {
        state.SkipWithError("the fixture world was not built");
        return;
    }
    const Tk1TickInput wait{};
    for (auto _ : state)
        benchmark::DoNotOptimize(F0884_ORCH_AdvanceOneTick_Compat(w.get(), &wait, result.get()));
    state.counters["ticks_per_s"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    per_tick(state, "hashes_per_tick", (uint64_t)state.iterations());
}

BENCHMARK(BM_IdleTickEmptyQueue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleTickOneStepEachTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareWorldTick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    const std::string home = benchsupport::make_temp_dir("gk-bench-tick");
    if (home.empty()) {
        std::fprintf(stderr, "game_view_tick: cannot make a home folder\n");
        return 1;
    }
    setenv("HOME", home.c_str(), 1);
    M11_InstallTitleServices();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::system(("rm -rf " + benchsupport::quoted(home)).c_str());
    return 0;
}
