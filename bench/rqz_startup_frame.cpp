// Cost of one title B start-up host surface with the entrance composition:
// the frame sources, the entrance picture and both door strips rasterized,
// the runtime's dungeon view laid in front and the doors drawn over it
// again, hashed and checked. Reported as the median over repetitions, in
// microseconds, with the doors half open (their tenth opening frame).
#include <benchmark/benchmark.h>

#include <vector>

#include "support/rqz_startup_pictures.h"
#include "rqz/startup/rqz_v1_startup_playback.h"

namespace {

void BM_RqzStartupEntranceFrame(benchmark::State &state) {
    gktest::RqzStartupSessionFixture fx;
    if (!fx.open(gktest::RqzStartupPictures())) {
        state.SkipWithError("start-up session not opened");
        return;
    }
    RqzV1StartupPlanFacts facts{};
    facts.active = facts.door_opening_active = 1;
    facts.entrance_stage = 6;
    facts.door_step = 10;
    RqzV1StartupRenderPlan plan;
    rqz_v1_startup_build_render_plan_from_state_pc34(&facts, &plan);
    std::vector<uint8_t> view(RQZ_ENTRANCE_VIEW_BYTES);
    RqzV1StartupEntranceView record;
    RqzV1StartupEntranceViewReceipt receipt;
    if (!rqz_v1_startup_entrance_f0128_produce_pc34(fx.session(), &plan, 1, &record, &receipt, view.data(),
                                                    view.size())) {
        state.SkipWithError("entrance view not produced");
        return;
    }
    int32_t frame = 1;
    for (auto _ : state) {
        RqzV1StartupHostSurface surface;
        if (!rqz_v1_boot_startup_runtime_entrance_f0128_receipt_from_session_pc34(fx.session(), &plan, ++frame,
                                                                                   &receipt, view.data(), view.size(),
                                                                                   &surface))
            state.SkipWithError("entrance frame not complete");
        benchmark::DoNotOptimize(surface.fact_hash);
        rqz_v1_boot_startup_runtime_host_surface_receipt_release_pc34(&surface);
    }
}

BENCHMARK(BM_RqzStartupEntranceFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
