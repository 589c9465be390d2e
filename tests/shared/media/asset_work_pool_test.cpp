// The scan's worker pool: every job runs once, the caller receives them in
// number order whatever the number of threads, a merge that answers 0 stops
// the run, and threads that cannot start leave the work to the caller.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "asset_work_pool.h"
#include "platform_thread.h"

namespace {

struct PoolRun {
    std::vector<uint64_t> result;     // written by the job, read by the merge
    std::vector<PLAT_AtomicInt> runs;  // times each job ran
    std::vector<uint32_t> merged;      // merge order
    std::vector<uint64_t> seen;        // the result each merge saw
    uint32_t stop_after = UINT32_MAX;  // the merge of this job answers 0
    explicit PoolRun(uint32_t n) : result(n), runs(n) {}
};

void work(uint32_t i, void *user) {
    PoolRun *r = static_cast<PoolRun *>(user);
    uint64_t x = i + 1;
    // Unequal amounts of work, so jobs end out of order on many threads.
    for (uint32_t k = 0; k < (i % 7) * 2000; ++k) x = x * 6364136223846793005ull + 1442695040888963407ull;
    r->result[i] = x;
    PLAT_AddAtomicInt(&r->runs[i], 1);
}

int merge(uint32_t i, void *user) {
    PoolRun *r = static_cast<PoolRun *>(user);
    r->merged.push_back(i);
    r->seen.push_back(r->result[i]);
    return i == r->stop_after ? 0 : 1;
}

TEST(AssetWorkPool, EveryJobRunsOnceAndMergesInOrderOnAnyNumberOfThreads) {
    const uint32_t n = 500;
    std::vector<uint64_t> one_thread;
    for (int threads : {1, 2, 8, 64}) {
        PoolRun r(n);
        ASSERT_EQ(asset_work_pool_run(n, threads, work, merge, &r), 1) << threads;
        ASSERT_EQ(r.merged.size(), n) << threads;
        for (uint32_t i = 0; i < n; ++i) {
            EXPECT_EQ(r.merged[i], i);
            EXPECT_EQ(PLAT_GetAtomicInt(&r.runs[i]), 1) << "job " << i << " on " << threads << " threads";
        }
        // Each merge saw its own job's finished result.
        EXPECT_EQ(r.seen, r.result) << threads;
        if (one_thread.empty()) one_thread = r.seen;
        EXPECT_EQ(r.seen, one_thread) << threads;
    }
    EXPECT_EQ(PLAT_GetRunningThreadCount(), 0);
    PoolRun none(0);
    EXPECT_EQ(asset_work_pool_run(0, 4, work, merge, &none), 1);
    EXPECT_TRUE(none.merged.empty());
    EXPECT_EQ(asset_work_pool_run(3, 4, nullptr, merge, &none), -1);
    EXPECT_EQ(asset_work_pool_run(3, 4, work, nullptr, &none), -1);
}

TEST(AssetWorkPool, AMergeAnsweringZeroStopsTheRun) {
    for (int threads : {1, 4}) {
        PoolRun r(400);
        r.stop_after = 10;
        EXPECT_EQ(asset_work_pool_run(400, threads, work, merge, &r), 0) << threads;
        // Nothing is merged after the stop. On one thread no later job
        // runs; on more, workers may have run some ahead, each once.
        ASSERT_EQ(r.merged.size(), 11u) << threads;
        EXPECT_EQ(r.merged.back(), 10u);
        int ran = 0;
        for (PLAT_AtomicInt &c : r.runs) {
            EXPECT_LE(PLAT_GetAtomicInt(&c), 1);
            ran += PLAT_GetAtomicInt(&c);
        }
        if (threads == 1) { EXPECT_EQ(ran, 11); }
        EXPECT_EQ(PLAT_GetRunningThreadCount(), 0);
    }
}

TEST(AssetWorkPool, WithoutThreadsTheCallerDoesTheWork) {
    PLAT_SetThreadCreationFailsForTesting(1);
    PoolRun r(50);
    const int result = asset_work_pool_run(50, 8, work, merge, &r);
    PLAT_SetThreadCreationFailsForTesting(0);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(r.merged.size(), 50u);
    for (uint32_t i = 0; i < 50; ++i) EXPECT_EQ(r.merged[i], i);
}

TEST(AssetWorkPool, ThreadCountIsOnePerCoreUnlessSet) {
    const int cores = asset_work_pool_threads();
    EXPECT_GE(cores, 1);
    EXPECT_LE(cores, (int)ASSET_WORK_POOL_MAX_THREADS);
    asset_work_pool_set_threads(3);
    EXPECT_EQ(asset_work_pool_threads(), 3);
    asset_work_pool_set_threads(1000);
    EXPECT_EQ(asset_work_pool_threads(), (int)ASSET_WORK_POOL_MAX_THREADS);
    asset_work_pool_set_threads(0);
    EXPECT_EQ(asset_work_pool_threads(), cores);
}

}  // namespace
