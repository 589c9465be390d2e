// Title C's interface chrome pass with four champions over the HUD graphics
// of the test support: the general route (source movement arrows, status
// panes, portraits, champion panels with names and bars) and the FM Towns
// route (side panel, squad figures, hands, panes, arrows and status bars),
// both in source-material mode with their HUD plans. The goal: each under
// 150 microseconds median.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/bench_support.h"
#include "support/tk2_hud_screen.h"
#include "tk2/view/tk2_v1_hud_plan.h"
#include "tk2/view/tk2_v1_scene_plan.h"

namespace {

struct Frame {
    gktest::Screen screen;
    Tk2HudPlan plan{};
    Tk2ScenePlan scene{};
    bool ready = false;
    Frame(gktest::Tk2HudGraphics::Variant variant, int edition)
        : screen([&] {
              gktest::Tk2HudGraphics g;
              g.variant = variant;
              return g;
          }(),
                 edition) {
        screen.source_mode();
        Tk2HudPartyState st = gktest::hud_party(4);
        st.fmtowns_squad_present = st.fmtowns_squad_shown = edition == 3;
        st.champions[3].alive = 0;  // one dead, so the FM Towns plan fits its 24 commands
        tk2_v1_viewport_set_hud_party(screen.v.get(), &st);
        ready = tk2_v1_boot_gdat_hud_m11_command_plan(&screen.owner->profile, &st, &plan) == 1;
        tk2_v1_viewport_set_gdat_hud_material_plan(screen.v.get(), &plan);
        scene.valid = 1;
        scene.graphics_set = gktest::Tk2HudGraphics::k_graphics_set;
        screen.v->scene_plan = &scene;
    }
    ~Frame() { tk2_v1_gdat_hud_m11_command_plan_free(&plan); }
};

void chrome(benchmark::State &state, gktest::Tk2HudGraphics::Variant variant, int edition,
            const char *name) {
    Frame f(variant, edition);
    if (!f.ready) {
        state.SkipWithError("the HUD plan could not be built");
        return;
    }
    Tk2Viewport *v = f.screen.v.get();
    const double median = benchsupport::timed_percentiles(state, [&] {
        v->pass_miss_count = 0;
        tk2_v1_render_ui_chrome(v);
        benchmark::DoNotOptimize(v->hud.running_hash);
    });
    if (v->pass_miss_count) state.SkipWithError("the chrome pass missed");
    benchsupport::mean_seconds()[name] = median / 1e6;
}

void BM_ChromeGeneral(benchmark::State &state) {
    chrome(state, gktest::Tk2HudGraphics::source, 0, "general");
}
void BM_ChromeFmTowns(benchmark::State &state) {
    chrome(state, gktest::Tk2HudGraphics::fmtowns, 3, "fmtowns");
}

BENCHMARK(BM_ChromeGeneral)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_ChromeFmTowns)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    return benchsupport::run_and_report(argc, argv, [] {
        for (const auto &[name, seconds] : benchsupport::mean_seconds())
            std::printf("%-8s median %.1f us (goal: under 150 us)\n", name.c_str(), seconds * 1e6);
    });
}
