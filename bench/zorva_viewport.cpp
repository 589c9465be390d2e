// Title E's viewport: one render and its host route receipt on the
// synthetic level 1 and on a full-size level, in milliseconds (goal: under
// 4 ms, as the start-up receipts render two fresh viewports per refresh),
// and zorva_v1_load_level of level 1 (goal: under 60 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/view/zorva_viewport.h"

namespace {

// An engine started on the synthetic disc's extracted folder; with
// full_size its LEV01.DGN is the full-size level, registered in its place.
struct Started {
    gktest::TempDir dir;
    gktest::ZorvaEditionPaths paths;
    gktest::ScopedTestCatalogue catalogue;
    std::unique_ptr<ZorvaEngine> engine = std::make_unique<ZorvaEngine>();
    bool ok = false;
    explicit Started(bool full_size) {
        std::string error;
        if (!gktest::write_zorva_edition(dir.path(), &paths, &error)) return;
        std::string text = gktest::synthetic_zorva_catalogue_text();
        if (full_size) {
            std::string small;
            const std::string big = gktest::zorva_level_dgn_full_size();
            if (!gktest::read_file(paths.extracted + "/LEV01.DGN", &small) ||
                !gktest::write_file(paths.extracted + "/LEV01.DGN", big))
                return;
            const std::string from = gktest::md5_of(small), to = gktest::md5_of(big);
            for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
                text.replace(at, 32, to);
        }
        if (!catalogue.install(text, &error) ||
            zorva_v1_init(engine.get(), paths.extracted.c_str()) != 0)
            return;
        engine->game.started = 1;
        ok = zorva_v1_load_level(engine.get(), 1) == 0;
    }
    ~Started() { zorva_v1_shutdown(engine.get()); }
};

void BM_ZorvaViewportRender(benchmark::State &state) {
    Started s(state.range(0) != 0);
    if (!s.ok) {
        state.SkipWithError("the level did not load");
        return;
    }
    ZorvaViewport *v = static_cast<ZorvaViewport *>(std::calloc(1, sizeof(ZorvaViewport)));
    zorva_viewport_init(v);
    ZorvaViewportHostRouteReceipt route;
    for (auto _ : state) {
        zorva_viewport_render(v, s.engine.get());
        benchmark::DoNotOptimize(zorva_viewport_dgn_host_route_receipt(v, s.engine.get(), &route));
    }
    std::free(v);
    state.SetLabel(state.range(0) ? "full-size level" : "synthetic level");
}
BENCHMARK(BM_ZorvaViewportRender)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ZorvaLoadLevel(benchmark::State &state) {
    Started s(false);
    if (!s.ok) {
        state.SkipWithError("the level did not load");
        return;
    }
    for (auto _ : state) {
        if (zorva_v1_load_level(s.engine.get(), 1) != 0) {
            state.SkipWithError("the level did not load again");
            break;
        }
    }
}
BENCHMARK(BM_ZorvaLoadLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
