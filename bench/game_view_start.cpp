// How long a game view takes to start the fixture, by route, with 10 and
// with 10,000 other files in the data folder: the generic route (the dungeon
// path given) and the title A route from a plain folder, whose built-in
// dungeon search looks for the dungeon by digest. Each case runs nine
// repetitions; the median is the figure to read.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "support/dungeon_builder.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_start_m11.h"
#include "support/synthetic_edition.h"
#include "support/testbuild/test_catalogue_file.h"

namespace {

std::string g_root;
gktest::TestCatalogueProvider *g_catalogue = nullptr;

std::string folder_for(int others) { return g_root + "/others-" + std::to_string(others); }

bool prepare() {
    g_root = benchsupport::make_temp_dir("gk-bench-start");
    if (g_root.empty()) return false;
    setenv("HOME", g_root.c_str(), 1);
    for (int others : {10, 10000}) {
        const std::string dir = folder_for(others);
        if (::mkdir(dir.c_str(), 0755) != 0 || !gktest::write_fixture_folder(dir)) return false;
        for (int i = 0; i < others; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "/other-%05d.bin", i);
            if (!benchsupport::write_file(dir + name, std::string(64 + i % 512, (char)i))) return false;
        }
    }
    // The fixture's dungeon stands in the built-in table's PC 3.4 row.
    const std::string dungeon = gktest::md5_hex(gktest::make_standard_dungeon().builder.body());
    gktest::TestCatalogue c;
    std::string error;
    g_catalogue = new gktest::TestCatalogueProvider;
    return gktest::test_catalogue_parse("gameview builtin-dungeon.2 " + dungeon + "\n", &c, &error) &&
           g_catalogue->build(c, &error) && M12_Catalogue_SetProvider(g_catalogue->provider()) != nullptr;
}

void start_once(benchmark::State &state, bool generic, int others) {
    const std::string dir = folder_for(others);
    const std::string dungeon = dir + "/DUNGEON.DAT";
    std::unique_ptr<M11GameView> view(new M11GameView{});
    M11_GameView_Init(view.get());
    M11LaunchRequest r{};
    r.title = generic ? "FIXTURE" : "TARKANETH";
    r.game_id = generic ? "fixture" : "tk1";
    r.launch_label = "tk1";
    r.data_dir = dir.c_str();
    r.dungeon_path = generic ? dungeon.c_str() : nullptr;
    r.kind = generic ? 2 : 0;
    r.language = -1;
    for (auto _ : state) {
        if (!M11_GameView_Start(view.get(), &r)) {
            state.SkipWithError("the start failed");
            break;
        }
    }
    M11_GameView_Shutdown(view.get());
}

void BM_GenericRoute(benchmark::State &state) { start_once(state, true, (int)state.range(0)); }
void BM_TitleARouteBuiltinSearch(benchmark::State &state) { start_once(state, false, (int)state.range(0)); }

BENCHMARK(BM_GenericRoute)->Arg(10)->Arg(10000)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleARouteBuiltinSearch)->Arg(10)->Arg(10000)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (!prepare()) {
        std::fprintf(stderr, "game_view_start: cannot prepare the fixture folders\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    M12_Catalogue_SetProvider(nullptr);
    delete g_catalogue;
    std::system(("rm -rf " + benchsupport::quoted(g_root)).c_str());
    return 0;
}
