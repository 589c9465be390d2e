// Title C's dungeon file: the parse (with its record-graph check) of the
// synthetic edition's G1 dungeon, a census of every map of the same content
// in the big-endian layout (map check, scene and tile census), and the G1
// map check of every map, which proves the known dungeon by its totals each
// time. The goal: each under 1 ms median.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_dungeon_census.h"
#include "tk2/data/tk2_v1_g1_map_evidence.h"

namespace {

struct Loaded {
    Tk2Dungeon d;
    explicit Loaded(const std::vector<uint8_t> &image) { tk2_v1_dungeon_load(&d, image.data(), image.size()); }
    ~Loaded() { tk2_v1_dungeon_free(&d); }
};

void BM_ParseG1(benchmark::State &state) {
    const std::vector<uint8_t> &image = gktest::tk2_edition_files().dos_dungeon;
    auto d = std::make_unique<Tk2Dungeon>();
    const double median = benchsupport::timed_percentiles(state, [&] {
        if (tk2_v1_dungeon_load(d.get(), image.data(), image.size()) != 0 || !d->graph_valid)
            state.SkipWithError("the G1 dungeon did not parse");
        tk2_v1_dungeon_free(d.get());
    });
    benchsupport::mean_seconds()["parse"] = median / 1e6;
}

void BM_CensusEveryMap(benchmark::State &state) {
    static const std::vector<uint8_t> image =
        gktest::tk2_edition_files().dungeon.bytes(gktest::Tk2DungeonLayout::BigEndian, 0x3094);
    auto loaded = std::make_unique<Loaded>(image);
    const Tk2Dungeon *d = &loaded->d;
    const double median = benchsupport::timed_percentiles(state, [&] {
        int complete = 0;
        for (int m = 0; m < d->map_count; ++m) {
            Tk2MapSceneCensus scene;
            Tk2MapTileCensus tiles;
            complete += tk2_v1_dungeon_collect_file_header_runtime_map_scene_census(d, m, &scene);
            complete += tk2_v1_dungeon_collect_file_header_runtime_map_tile_census(d, m, &tiles);
        }
        benchmark::DoNotOptimize(complete);
        if (complete == 0) state.SkipWithError("no map could be counted");
    });
    benchsupport::mean_seconds()["census"] = median / 1e6;
}

void BM_G1MapChecks(benchmark::State &state) {
    auto loaded = std::make_unique<Loaded>(gktest::tk2_edition_files().dos_dungeon);
    const Tk2Dungeon *d = &loaded->d;
    const double median = benchsupport::timed_percentiles(state, [&] {
        for (int m = 0; m < d->map_count; ++m) {
            Tk2G1MapCheck check;
            if (!tk2_v1_dungeon_validate_g1_runtime_map(d, m, &check)) state.SkipWithError("a G1 map failed its check");
        }
    });
    benchsupport::mean_seconds()["g1"] = median / 1e6;
}

BENCHMARK(BM_ParseG1)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_CensusEveryMap)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_G1MapChecks)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    return benchsupport::run_and_report(argc, argv, [] {
        for (const auto &[name, seconds] : benchsupport::mean_seconds())
            std::printf("%-8s median %.3f ms (goal: under 1 ms)\n", name.c_str(), seconds * 1e3);
    });
}
