// Title C's record databases on the synthetic edition's DOS dungeon: an
// allocation in a full database (the whole table searched, nothing free),
// a world recycle that finds its item on another map's square, and one that
// walks every square and possession chain and finds nothing. The goal: each
// under 1 ms median.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/rules/tk2_v1_move_record.h"
#include "tk2/data/tk2_v1_record_pool.h"

namespace {

struct World {
    std::unique_ptr<Tk2Dungeon> d = std::make_unique<Tk2Dungeon>();
    Tk2RecordPoolSet s{};
    bool ok = false;
    World() {
        const std::vector<uint8_t> &image = gktest::tk2_edition_files().dos_dungeon;
        ok = tk2_v1_dungeon_load(d.get(), image.data(), image.size()) == 0 &&
             tk2_v1_record_pool_set_init_from_dungeon(&s, d.get()) == 1;
    }
    ~World() {
        tk2_v1_record_pool_set_free(&s);
        tk2_v1_dungeon_free(d.get());
    }
};

int spec_of_db(int db) {
    for (int spec = 0; spec < 512; ++spec)
        if (tk2_v1_get_itemdb_of_itemspec_actuator(spec) == db) return spec;
    return -1;
}

void BM_AllocInFullDatabase(benchmark::State &state) {
    World w;
    if (!w.ok) return state.SkipWithError("the DOS dungeon did not load");
    // Fill the actuators (all 1,024 indices in use between the two blocks)
    // and the miscellaneous items up to their reserve.
    while (tk2_v1_record_pool_alloc_new_record(&w.s, 3) >= 0) {
    }
    while (tk2_v1_record_pool_alloc_new_record(&w.s, 10) >= 0) {
    }
    const double median = benchsupport::timed_percentiles(state, [&] {
        int32_t got = tk2_v1_record_pool_alloc_new_record(&w.s, 3);
        got &= tk2_v1_record_pool_alloc_new_record(&w.s, 10);
        benchmark::DoNotOptimize(got);
        if (got >= 0) state.SkipWithError("a full database gave a record");
    });
    benchsupport::mean_seconds()["alloc"] = median / 1e6;
}

// Each round recycles from a fresh copy of the set; only the recycle is
// timed. With `keep_all` every record of the database is marked kept, so
// the search walks every square of the other maps and every possession
// chain and finds nothing.
void recycle(benchmark::State &state, int db, int current_map, bool keep_all, const char *name) {
    World w;
    const int spec = spec_of_db(db);
    if (!w.ok || spec < 0) return state.SkipWithError("the DOS dungeon did not load");
    std::vector<uint8_t> image(w.d->image, w.d->image + w.d->size);
    std::vector<double> micros;
    bool failed = false;
    for (auto _ : state) {
        state.PauseTiming();
        Tk2RecordPoolSet copy{};
        tk2_v1_record_pool_set_clone(&copy, &w.s);
        std::copy(image.begin(), image.end(), w.d->image);
        for (uint32_t i = 0; keep_all && i < copy.pools[db].count; ++i) {
            uint8_t *r = tk2_v1_record_pool_address_mut(&copy, (db << 10) | (int)i);
            tk2_v1_record_pool_write_word(&copy, r + 2, (uint16_t)(tk2_v1_record_pool_read_word(&copy, r + 2) | 0x80));
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const int32_t got = tk2_v1_alloc_new_dbitem_from_world(&copy, w.d.get(), current_map, spec);
        micros.push_back(benchsupport::seconds_since(start) * 1e6);
        state.PauseTiming();
        failed |= (got >= 0) == keep_all;
        tk2_v1_record_pool_set_free(&copy);
        state.ResumeTiming();
    }
    if (failed) return state.SkipWithError("the recycle did not answer as expected");
    benchsupport::mean_seconds()[name] = benchsupport::report_percentiles(state, micros) / 1e6;
}

void BM_RecycleFound(benchmark::State &state) { recycle(state, 6, 0, false, "recycle"); }
void BM_RecycleWholeWorld(benchmark::State &state) { recycle(state, 5, 0, true, "walk-all"); }

BENCHMARK(BM_AllocInFullDatabase)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_RecycleFound)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_RecycleWholeWorld)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    return benchsupport::run_and_report(argc, argv, [] {
        for (const auto &[name, seconds] : benchsupport::mean_seconds())
            std::printf("%-8s median %.3f ms (goal: under 1 ms)\n", name.c_str(), seconds * 1e3);
    });
}
