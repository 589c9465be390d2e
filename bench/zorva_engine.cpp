// Title E's engine start on the synthetic disc's sheet and on its extracted
// folder, in milliseconds (goal: under 300 ms each), and one mechanics tick
// that takes a step on the synthetic level 1, in microseconds (goal: under
// 10 us).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "../tests/support/test_support.h"
#include "../tests/support/testbuild/test_catalogue_file.h"
#include "../tests/support/zorva_disc_builder.h"
#include "../tests/support/zorva_edition.h"
#include "zorva_engine_init.h"
#include "zorva_level.h"
#include "zorva_mechanics.h"

namespace {

struct Edition {
    gktest::TempDir dir;
    gktest::ZorvaEditionPaths paths;
    gktest::ScopedTestCatalogue catalogue;
    bool ok = false;
    Edition() {
        std::string error;
        ok = gktest::write_zorva_edition(dir.path(), &paths, &error) &&
             catalogue.install(gktest::synthetic_zorva_catalogue_text(), &error);
    }
};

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
    engine->level = level.get();
    engine->level_loaded = 1;
    engine->mechanics = &mechanics;
    zorva_mechanics_init(&mechanics, 1, 1, 1);
    zorva_v1_mechanics_load_level(engine.get(), 1);
    for (auto _ : state) {
        // Back and forth along the first corridor, one step a tick.
        mechanics.move_cooldown = 0;
        zorva_mechanics_push_command(&mechanics, mechanics.x == 1 ? 1 : 2);
        benchmark::DoNotOptimize(zorva_mechanics_tick(&mechanics, engine.get()));
    }
}
BENCHMARK(BM_ZorvaMechanicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
