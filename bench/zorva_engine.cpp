// Title E's engine start on the synthetic disc's sheet and on its extracted
// folder, in milliseconds (goal: under 300 ms each), one mechanics tick
// that takes a step on the synthetic level 1, in microseconds (goal: under
// 10 us), the game view's idle tick of a running game resumed on level 1
// (goal: under 1 ms) and a title frame with the retail menu drawn over it
// (goal: under 2 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_edition.h"
#include "support/zorva_disc_files.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "zorva/rules/zorva_champions.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/view/zorva_framebuffer.h"
#include "zorva/startup/zorva_launcher.h"
#include "zorva/formats/zorva_level.h"
#include "zorva/world/zorva_mechanics.h"
#include "zorva/startup/zorva_retail_menu.h"
#include "zorva/saves/zorva_save.h"
#include "zorva/startup/zorva_title.h"
#include "zorva/world/zorva_world.h"

namespace {

// The synthetic disc's files in a temporary folder, with the catalogue installed for them. Members
// are destroyed in reverse order, so the catalogue goes first and the folder last.
struct Edition {
    gktest::TempDir dir;
    gktest::ZorvaEditionPaths paths;
    gktest::ScopedTestCatalogue catalogue;
    bool ok = false;
    Edition() {
        std::string error;
        // The catalogue is installed only once the disc is written, and ok is true only if both
        // worked. The error text is dropped, so callers have just the flag to test.
        ok = gktest::write_zorva_edition(dir.path(), &paths, &error) &&
             catalogue.install(gktest::synthetic_zorva_catalogue_text(), &error);
    }
};

// Built on the first call and shared after that, so the disc is written once per process and, as
// the benchmarks call this before their loops, outside the timed part.
Edition &edition() {
    static Edition e;
    return e;
}

void BM_ZorvaEngineInit(benchmark::State &state) {
    Edition &e = edition();
    if (!e.ok) {
        state.SkipWithError("the synthetic disc could not be written");
        return;
    }
    const std::string path = state.range(0) == 0 ? e.paths.cue : e.paths.extracted;
    auto engine = std::make_unique<ZorvaEngine>();
    // Each pass times a start together with its shutdown, which ends that start before the next
    // pass uses the same engine object again.
    for (auto _ : state) {
        if (zorva_v1_init(engine.get(), path.c_str()) != 0) {
            state.SkipWithError("the engine did not start");
            break;
        }
        zorva_v1_shutdown(engine.get());
    }
    state.SetLabel(state.range(0) == 0 ? "sheet" : "extracted folder");
}
BENCHMARK(BM_ZorvaEngineInit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ZorvaMechanicsStep(benchmark::State &state) {
    const std::string bytes = gktest::zorva_level_dgn(1);
    auto level = std::make_unique<ZorvaLevel>();
    if (zorva_v1_level_load(level.get(), reinterpret_cast<const uint8_t *>(bytes.data()),
                            bytes.size(), 1) != 0) {
        state.SkipWithError("the level did not load");
        return;
    }
    auto engine = std::make_unique<ZorvaEngine>();
    ZorvaMechanics mechanics{};
    engine->data_source_kind = ZORVA_SOURCE_DISC_IMAGE;
    // The engine is put together by hand here and only borrows the level and the mechanics, which
    // belong to this function. Both are linked in before zorva_v1_mechanics_load_level, which is
    // handed just the engine and the level number.
    engine->level = level.get();
    engine->level_loaded = 1;
    engine->mechanics = &mechanics;
    zorva_mechanics_init(&mechanics, 1, 1, 1);
    zorva_v1_mechanics_load_level(engine.get(), 1);
    for (auto _ : state) {
        // Back and forth along the first corridor, one step a tick.
        mechanics.move_cooldown = 0;
        // The command depends on where the last step ended: 1 at x = 1, 2 anywhere else, which
        // keeps the party going to and fro. The cooldown is cleared first so that it does not hold
        // the step back.
        zorva_mechanics_push_command(&mechanics, mechanics.x == 1 ? 1 : 2);
        benchmark::DoNotOptimize(zorva_mechanics_tick(&mechanics, engine.get()));
    }
}
BENCHMARK(BM_ZorvaMechanicsStep)->Unit(benchmark::kMicrosecond);

// A save on level 1 at (2, 1) facing east with a party of one.
std::string level1_save(const std::string &folder) {
    auto pool = std::make_unique<ZorvaChampionPool>();
    const std::string &rlowfix = gktest::zorva_disc_file("RLOWFIX.BIN");
    zorva_v1_champions_init_from_rlowfix(pool.get(), reinterpret_cast<const uint8_t *>(rlowfix.data()),
                                         rlowfix.size());
    zorva_v1_champion_recruit(pool.get(), 0);
    pool->champions[0].alive = 1;
    auto world = std::make_unique<ZorvaWorld>();
    zorva_v1_world_init(world.get());
    // The position goes into the world and is passed again to the save call below (level 1, x 2, y
    // 1, facing 1), so change both together.
    world->party_level = 1;
    world->party_x = 2;
    world->party_y = 1;
    world->party_facing = 1;
    const std::string path = folder + "/zorva_save_00.dat";
    zorva_v1_save_full_to_path(path.c_str(), 1, 2, 1, 1, 0, 0, pool.get(), world.get());
    return path;
}

void BM_ZorvaGameViewIdleTick(benchmark::State &state) {
    Edition &e = edition();
    auto view = std::make_unique<M11GameView>();
    M11_GameView_Init(view.get());
    const std::string save = level1_save(e.dir.path());
    M11LaunchRequest request{};
    request.title = "TARKANETH ZORVA";
    request.game_id = "zorva";
    // Takes the sheet's path here, not a folder. The request holds bare pointers into e.paths.cue
    // and save, so both strings must outlive the start.
    request.data_dir = e.paths.cue.c_str();
    request.resume_save_path = save.c_str();
    if (!e.ok || M11_GameView_Start(view.get(), &request) != 1) {
        state.SkipWithError("the resumed game did not start");
        M11_GameView_Shutdown(view.get());
        return;
    }
    // Only the ticks are timed. The view is not reset between them, so each tick goes on from the
    // state the last one left.
    for (auto _ : state) benchmark::DoNotOptimize(M11_GameView_AdvanceIdleTick(view.get()));
    M11_GameView_Shutdown(view.get());
}
BENCHMARK(BM_ZorvaGameViewIdleTick)->Unit(benchmark::kMicrosecond);

void BM_ZorvaTitleFrameWithMenu(benchmark::State &state) {
    Edition &e = edition();
    auto title = std::make_unique<ZorvaTitle>();
    auto receipt = std::make_unique<ZorvaV1LauncherRuntimeReceipt>();
    if (!e.ok || !zorva_v1_launcher_boot_level0_runtime_startup(e.paths.cue.c_str(), title.get(),
                                                                receipt.get())) {
        state.SkipWithError("the title did not load");
        return;
    }
    ZorvaRetailTitleMenu menu;
    zorva_v1_retail_title_menu_init(&menu);
    // One START action is applied before the loop and no other follows, so menu input is not part
    // of the timed work.
    zorva_v1_retail_title_menu_reduce(&menu, ZORVA_MENU_ACTION_START, 0);
    auto fb = std::make_unique<ZorvaFramebuffer>();
    zorva_fb_init(fb.get());
    int32_t frame = 102;
    for (auto _ : state) {
        // The title is drawn first because the menu goes over it in the same buffer; both get the
        // same frame number.
        zorva_render_boot_title_frame(title.get(), fb.get(), frame);
        benchmark::DoNotOptimize(zorva_v1_retail_title_menu_render(title.get(), &menu, fb.get(), frame));
        // Frame numbers run from 102 to 400 and then start again at 102, so a long run cycles
        // through 299 of them.
        frame = frame < 400 ? frame + 1 : 102;
    }
    zorva_title_free(title.get());
    zorva_v1_launcher_shutdown();
}
BENCHMARK(BM_ZorvaTitleFrameWithMenu)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
