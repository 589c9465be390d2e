// Title E's level load and view plan: loading the synthetic LEV01.DGN and a
// full-size level (4,096 structure-1a records, sixteen sectors of meshes),
// and building the render plan from the start pose, in milliseconds (the
// "ms" counter). Goals: a full-size level loads in under 50 ms, a plan
// builds in under 0.1 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/zorva_disc_builder.h"
#include "zorva/formats/zorva_level.h"
#include "zorva/formats/zorva_render_plan.h"

namespace {

const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

const std::string &level_file(int which) {
    static const std::string synthetic = gktest::zorva_level_dgn(1);
    static const std::string full = gktest::zorva_level_dgn_full_size();
    return which == 0 ? synthetic : full;
}

template <typename F>
void timed_ms(benchmark::State &state, F &&work) {
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ms"] = state.iterations() ? seconds * 1e3 / (double)state.iterations() : 0;
}

void BM_LevelLoad(benchmark::State &state) {
    const std::string &b = level_file((int)state.range(0));
    auto level = std::make_unique<ZorvaLevel>();
    timed_ms(state, [&] {
        if (zorva_v1_level_load(level.get(), u8(b), b.size(), 1) != 0) std::abort();
        benchmark::DoNotOptimize(level->object_count);
    });
}
BENCHMARK(BM_LevelLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RenderPlan(benchmark::State &state) {
    const std::string &b = level_file((int)state.range(0));
    auto level = std::make_unique<ZorvaLevel>();
    if (zorva_v1_level_load(level.get(), u8(b), b.size(), 1) != 0) std::abort();
    const auto &start = gktest::zorva_synthetic_level1();
    ZorvaDgnPlanCommand commands[ZORVA_DGN_PLAN_CAPACITY];
    ZorvaDgnRenderPlan plan;
    timed_ms(state, [&] {
        zorva_v1_level_build_dgn_view_render_plan(level.get(), start.start_x, start.start_y, 1,
                                                  commands, ZORVA_DGN_PLAN_CAPACITY, &plan);
        benchmark::DoNotOptimize(plan.command_count);
    });
    if (plan.command_count == 0) std::abort();
}
BENCHMARK(BM_RenderPlan)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
