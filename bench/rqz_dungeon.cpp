// Title B's dungeon: the load of the synthetic Atari ST edition's dungeon
// (big-endian, compressed: expansion, byte-order conversion and parse), and
// thing moves on the current map, each of which copies the data buffer so
// that a failed move can be undone. The median is among the aggregates of
// the repetitions.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_squares.h"

namespace {

void BM_LoadSyntheticDungeon(benchmark::State &state) {
    const std::vector<uint8_t> file = gktest::rqz_synthetic_dungeon_dat();
    for (auto _ : state) {
        RqzV1Dungeon d{};
        if (rqz_v1_dungeon_load_source_bytes(&d, file.data(), file.size()) != 0) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(d.data);
        rqz_v1_dungeon_free(&d);
    }
}
BENCHMARK(BM_LoadSyntheticDungeon)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// 10,000 moves of the hall's torch between two floor squares.
void BM_TenThousandThingMoves(benchmark::State &state) {
    const gktest::RqzSyntheticDungeon s = gktest::rqz_synthetic_dungeon();
    const std::vector<uint8_t> file = s.builder.body();
    RqzV1Dungeon d{};
    if (rqz_v1_dungeon_load_source_bytes(&d, file.data(), file.size()) != 0) {
        state.SkipWithError("load failed");
        return;
    }
    rqz_v1_dungeon_set_current(&d);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            const int from = i & 1 ? 8 : 3, to = i & 1 ? 3 : 8;
            if (rqz_dungeon_move_thing_default(s.torch, from, 3, to, 3) != 0) {
                state.SkipWithError("move failed");
                break;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    rqz_v1_dungeon_unload();
}
BENCHMARK(BM_TenThousandThingMoves)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
