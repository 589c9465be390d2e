// The scan pool's cost on the shape of a warm scan's listing ahead: a run
// per folder level, the small ones on the caller alone, then an empty
// hashing run. Each job is a few tens of microseconds of work, as listing a
// small folder is. Every run starting its own threads against one hold
// kept for the whole scan, in the same process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "shared/media/asset_work_pool.h"

namespace {

// Folders per level: a warm 1,000-file collection (one level big enough
// for threads), and a deeper tree with several.
const std::vector<uint32_t> kShallow = {1, 6, 20};
const std::vector<uint32_t> kDeep = {1, 6, 20, 40, 80, 40};

struct Levels {
    std::vector<uint64_t> out;
};

void job(uint32_t i, void *user) {
    uint64_t x = i + 1;
    for (int k = 0; k < 40000; ++k) x = x * 6364136223846793005ull + 1442695040888963407ull;
    static_cast<Levels *>(user)->out[i] = x;
}

int merge(uint32_t, void *) { return 1; }

void scan_shape(const std::vector<uint32_t> &levels, bool hold) {
    const int threads = asset_work_pool_threads();
    if (hold) asset_work_pool_hold(threads);
    for (uint32_t n : levels) {
        Levels l;
        l.out.resize(n);
        // As the listing ahead picks them: a thread for every four folders.
        const int t = std::min(threads, std::max(1, (int)(n / 4)));
        asset_work_pool_run(n, t, job, merge, &l);
        benchmark::DoNotOptimize(l.out.data());
    }
    Levels none;
    asset_work_pool_run(0, threads, job, merge, &none);
    if (hold) asset_work_pool_release();
}

void BM_PoolLevels(benchmark::State &state) {
    const std::vector<uint32_t> &levels = state.range(0) ? kDeep : kShallow;
    const bool hold = state.range(1) != 0;
    for (auto _ : state) scan_shape(levels, hold);
}

BENCHMARK(BM_PoolLevels)
    ->ArgNames({"deep", "held"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
