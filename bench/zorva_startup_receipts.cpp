// One title E host caller receipt as the compositor builds it each frame
// (token 0, arrays of 80 presentation and 48 viewport commands), on the
// title screen, on the champion screen and in the running dungeon, in
// milliseconds (goal: under 4 ms each).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine.h"
#include "zorva/rules/zorva_game.h"
#include "zorva/startup/zorva_launcher.h"
#include "zorva/startup/zorva_launcher_startup.h"
#include "zorva/startup/zorva_startup_host_caller.h"
#include "zorva/startup/zorva_title.h"

namespace {

void BM_ZorvaHostCallerReceipt(benchmark::State &state) {
    gktest::TempDir dir, saves;
    gktest::ZorvaEditionPaths paths;
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    if (!gktest::write_zorva_edition(dir.path(), &paths, &error) ||
        !catalogue.install(gktest::synthetic_zorva_catalogue_text(), &error)) {
        state.SkipWithError("the synthetic disc could not be written");
        return;
    }
    auto title = std::make_unique<ZorvaTitle>();
    auto runtime = std::make_unique<ZorvaV1LauncherRuntimeReceipt>();
    if (zorva_v1_launcher_boot_level0_runtime_startup(paths.cue.c_str(), title.get(), runtime.get()) != 1) {
        state.SkipWithError("the engine did not start");
        return;
    }
    ZorvaV1LauncherStartupSnapshot s;
    zorva_v1_launcher_runtime_startup_snapshot_clear(&s);
    s.engine = zorva_v1_launcher_get_engine();
    s.save_folder = saves.path().c_str();
    const int where = (int)state.range(0);
    if (where == 0) {
        s.title = 1;
        s.title_frame = 60;
    } else if (where == 1) {
        s.champion_select = 1;
    } else {
        ZorvaDungeonStart started{};
        zorva_v1_launcher_start_retail_new_game(&started);
    }
    // Allocated once and reset in place, as the compositor keeps it.
    auto receipt = std::make_unique<ZorvaV1LauncherHostCallerReceipt>();
    auto presentation = std::make_unique<ZorvaV1StartupPresentationCommand[]>(ZORVA_PRESENTATION_COMMANDS);
    auto viewport = std::make_unique<ZorvaDgnPlanCommand[]>(ZORVA_VIEWPORT_COMMANDS);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zorva_v1_launcher_startup_host_caller_receipt_from_snapshot(
            nullptr, &s, 0, nullptr, nullptr, presentation.get(), ZORVA_PRESENTATION_COMMANDS, viewport.get(),
            ZORVA_VIEWPORT_COMMANDS, receipt.get()));
    }
    state.SetLabel(where == 0 ? "title screen" : where == 1 ? "champion screen" : "running dungeon");
    zorva_title_free(title.get());
    zorva_v1_launcher_shutdown();
}
BENCHMARK(BM_ZorvaHostCallerReceipt)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
