// The scan's worker pool: every job runs once, the caller receives them in
// number order whatever the number of threads, a merge that answers 0 stops
// the run, and threads that cannot start leave the work to the caller. Held
// threads keep all of that across runs and holds, and once a run has
// returned they are parked and not counted as running.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "shared/media/asset_work_pool.h"
#include "platform/platform_core.h"
#include "platform/platform_thread.h"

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

// Jobs are taken in the order given, and still merged in number order; an
// order that is not a permutation of the jobs runs none of them.
TEST(AssetWorkPool, JobsAreTakenInTheGivenOrderAndMergedInNumberOrder) {
    struct Taken {
        std::vector<uint32_t> ran;
        std::vector<uint32_t> merged;
    };
    const auto note_run = [](uint32_t i, void *user) { static_cast<Taken *>(user)->ran.push_back(i); };
    const auto note_merge = [](uint32_t i, void *user) {
        static_cast<Taken *>(user)->merged.push_back(i);
        return 1;
    };
    const uint32_t order[5] = {3, 4, 0, 2, 1};
    Taken one;
    ASSERT_EQ(asset_work_pool_run_ordered(5, 1, note_run, note_merge, &one, order), 1);
    EXPECT_EQ(one.ran, (std::vector<uint32_t>{3, 4, 0, 2, 1}));
    EXPECT_EQ(one.merged, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    for (int threads : {2, 8}) {
        PoolRun r(200);
        std::vector<uint32_t> backwards(200);
        for (uint32_t k = 0; k < 200; ++k) backwards[k] = 199 - k;
        ASSERT_EQ(asset_work_pool_run_ordered(200, threads, work, merge, &r, backwards.data()), 1) << threads;
        ASSERT_EQ(r.merged.size(), 200u);
        for (uint32_t i = 0; i < 200; ++i) {
            EXPECT_EQ(r.merged[i], i);
            EXPECT_EQ(PLAT_GetAtomicInt(&r.runs[i]), 1) << i;
        }
        EXPECT_EQ(r.seen, r.result);
    }
    const uint32_t twice[3] = {0, 2, 2}, beyond[3] = {0, 1, 3};
    for (const uint32_t *bad : {twice, beyond}) {
        Taken none;
        EXPECT_EQ(asset_work_pool_run_ordered(3, 4, note_run, note_merge, &none, bad), -1);
        EXPECT_TRUE(none.ran.empty());
        EXPECT_TRUE(none.merged.empty());
    }
    EXPECT_EQ(PLAT_GetRunningThreadCount(), 0);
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

// Runs n jobs and checks each ran once and was merged in order with its own
// result, which is the same whatever the threads.
void expect_run_in_order(uint32_t n, int threads, const char *what) {
    PoolRun r(n);
    ASSERT_EQ(asset_work_pool_run(n, threads, work, merge, &r), 1) << what << " n=" << n << " threads=" << threads;
    ASSERT_EQ(r.merged.size(), n) << what;
    PoolRun alone(n);
    for (uint32_t i = 0; i < n; ++i) {
        EXPECT_EQ(r.merged[i], i) << what;
        EXPECT_EQ(PLAT_GetAtomicInt(&r.runs[i]), 1) << what << " job " << i;
        work(i, &alone);
    }
    EXPECT_EQ(r.seen, alone.result) << what << " n=" << n << " threads=" << threads;
}

TEST(AssetWorkPool, HeldThreadsRunManyRunsLikeFreshOnesAndParkAfterEach) {
    const int before = PLAT_GetRunningThreadCount();
    for (int held : {1, 2, 8}) {
        asset_work_pool_hold(held);
        // Runs asking for fewer, as many and more threads than are held,
        // and many small runs back to back, as the levels of a scan make.
        for (int threads : {1, 2, 8, 64}) expect_run_in_order(500, threads, "held");
        for (uint32_t n = 0; n < 300; ++n) expect_run_in_order(n % 40, 1 + (int)(n % 9), "small");
        // A stopped run leaves the held threads ready for the next one.
        PoolRun r(400);
        r.stop_after = 10;
        EXPECT_EQ(asset_work_pool_run(400, 8, work, merge, &r), 0) << held;
        ASSERT_EQ(r.merged.size(), 11u) << held;
        for (PLAT_AtomicInt &c : r.runs) EXPECT_LE(PLAT_GetAtomicInt(&c), 1);
        expect_run_in_order(500, 8, "after a stop");
        EXPECT_EQ(PLAT_GetRunningThreadCount(), before) << held;
        asset_work_pool_release();
        EXPECT_EQ(PLAT_GetRunningThreadCount(), before) << held;
    }
    asset_work_pool_release();  // without a hold: nothing
    EXPECT_EQ(PLAT_GetRunningThreadCount(), before);
}

// Counts the threads that ran a run's jobs: each takes a number the first
// time it runs a job of that run.
std::atomic<int> s_runs{0};
thread_local int t_run = -1;
thread_local int t_number = -1;

struct Ids {
    const int run = s_runs.fetch_add(1);
    std::atomic<int> threads{0};
};

void note_thread(uint32_t, void *user) {
    Ids *ids = static_cast<Ids *>(user);
    if (t_run == ids->run) return;
    t_run = ids->run;
    t_number = ids->threads.fetch_add(1);
}

int merge_all(uint32_t, void *) { return 1; }

// A run under a hold uses no more threads than it asks for, nor more than
// the hold allows.
TEST(AssetWorkPool, AHeldRunUsesNoMoreThreadsThanItAsksForOrAreHeld) {
    const struct {
        int hold, ask, most;
    } cases[] = {{8, 1, 1}, {8, 2, 2}, {8, 3, 3}, {3, 8, 3}, {1, 8, 1}};
    for (const auto &c : cases) {
        const int kept = asset_work_pool_kept_threads();
        asset_work_pool_hold(c.hold);
        for (int round = 0; round < 3; ++round) {
            Ids ids;
            ASSERT_EQ(asset_work_pool_run(2000, c.ask, note_thread, merge_all, &ids), 1);
            const int used = ids.threads.load();
            EXPECT_GE(used, 1);
            EXPECT_LE(used, c.most) << "hold " << c.hold << " ask " << c.ask;
            // One thread is the caller's.
            if (c.most == 1) { EXPECT_EQ(t_run, ids.run); }
        }
        // The threads kept are those an earlier hold started and those the
        // runs wanted beyond them, each started once.
        EXPECT_EQ(asset_work_pool_kept_threads(), std::max(kept, c.most - 1))
            << "hold " << c.hold << " ask " << c.ask;
        EXPECT_EQ(PLAT_GetRunningThreadCount(), 0);
        asset_work_pool_release();
        EXPECT_EQ(PLAT_GetRunningThreadCount(), 0);
    }
}

struct Nested {
    PoolRun outer{200};
    bool inner_ok = false;
};

int merge_with_inner_run(uint32_t i, void *user) {
    Nested *n = static_cast<Nested *>(user);
    if (i == 5) {
        PoolRun inner(100);
        n->inner_ok = asset_work_pool_run(100, 4, work, merge, &inner) == 1 && inner.merged.size() == 100;
    }
    return merge(i, &n->outer);
}

void work_outer(uint32_t i, void *user) { work(i, &static_cast<Nested *>(user)->outer); }

int hold_and_run_elsewhere(void *) {
    asset_work_pool_hold(4);
    expect_run_in_order(300, 4, "other thread");
    asset_work_pool_release();
    return 0;
}

// Holds nest; a run made inside a held run's merge, and a hold on another
// thread while one is held, get threads of their own.
TEST(AssetWorkPool, HoldsNestAndOtherRunsStillGetThreads) {
    asset_work_pool_hold(4);
    asset_work_pool_hold(2);
    // Threads start when a run first wants them.
    EXPECT_EQ(PLAT_GetRunningThreadCount(), 0);
    Nested n;
    ASSERT_EQ(asset_work_pool_run(200, 4, work_outer, merge_with_inner_run, &n), 1);
    EXPECT_TRUE(n.inner_ok);
    EXPECT_EQ(n.outer.merged.size(), 200u);
    asset_work_pool_release();
    // The outer hold keeps at least the thread the run started itself.
    EXPECT_GE(asset_work_pool_kept_threads(), 1);
    PLAT_Thread *t = PLAT_CreateThread(hold_and_run_elsewhere, "other", nullptr);
    ASSERT_NE(t, nullptr);
    PLAT_WaitThread(t, nullptr);
    expect_run_in_order(300, 4, "after the other thread");
    asset_work_pool_release();
    EXPECT_EQ(PLAT_GetRunningThreadCount(), 0);
}

int hold_and_note_threads(void *data) {
    asset_work_pool_hold(4);
    Ids *ids = static_cast<Ids *>(data);
    const int ok = asset_work_pool_run(2000, 4, note_thread, merge_all, ids);
    asset_work_pool_release();
    return ok;
}

// A later hold, on another thread too, wakes the threads an earlier one
// started instead of starting its own; between runs they are parked, so an
// environment change goes through at once.
TEST(AssetWorkPool, KeptThreadsServeTheNextHoldAndLetTheEnvironmentChange) {
    asset_work_pool_hold(4);
    expect_run_in_order(500, 4, "first hold");
    asset_work_pool_release();
    const int kept = asset_work_pool_kept_threads();
    EXPECT_GE(kept, 3);
    Ids ids;
    PLAT_Thread *t = PLAT_CreateThread(hold_and_note_threads, "other", &ids);
    ASSERT_NE(t, nullptr);
    int ok = 0;
    PLAT_WaitThread(t, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_LE(ids.threads.load(), 4);
    EXPECT_EQ(asset_work_pool_kept_threads(), kept);
    EXPECT_EQ(PLAT_GetRunningThreadCount(), 0);
    ASSERT_EQ(PLAT_setenv("GK_POOL_TEST_ENV", "now", 1), 1);
    EXPECT_STREQ(std::getenv("GK_POOL_TEST_ENV"), "now");
    PLAT_unsetenv("GK_POOL_TEST_ENV");
}

// No thread can start: the hold runs on the threads kept (if any) and the
// caller.
TEST(AssetWorkPool, AHoldWithoutThreadsLeavesTheWorkToTheCaller) {
    PLAT_SetThreadCreationFailsForTesting(1);
    asset_work_pool_hold(8);
    EXPECT_EQ(PLAT_GetRunningThreadCount(), 0);
    expect_run_in_order(200, 8, "no threads");
    PoolRun r(50);
    r.stop_after = 3;
    EXPECT_EQ(asset_work_pool_run(50, 8, work, merge, &r), 0);
    EXPECT_EQ(r.merged.size(), 4u);
    asset_work_pool_release();
    PLAT_SetThreadCreationFailsForTesting(0);
    EXPECT_EQ(PLAT_GetRunningThreadCount(), 0);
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

// The pool is sized by the processors the process may use, not by those the
// machine has: under `taskset -c 2-14`, or on a CI machine given two of its
// cores, one thread per logical core would oversubscribe the few allowed.
TEST(AssetWorkPool, ThreadsFollowTheCpuSetNotTheMachine) {
    asset_work_pool_set_threads(0);
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &allowed)) cpus.push_back(c);
    }
    ASSERT_FALSE(cpus.empty());
    for (const size_t keep : {(size_t)1, (size_t)2}) {
        if (keep > cpus.size()) continue;
        int seen = -1, pool = -1;
        // On a thread of its own: the set is the calling thread's, and the
        // test's own thread keeps every processor.
        std::thread t([&] {
            cpu_set_t few;
            CPU_ZERO(&few);
            for (size_t i = 0; i < keep; ++i) CPU_SET(cpus[i], &few);
            if (sched_setaffinity(0, sizeof few, &few) != 0) return;
            seen = PLAT_GetUsableCPUCount();
            pool = asset_work_pool_threads();
        });
        t.join();
        EXPECT_EQ(seen, (int)keep);
        EXPECT_EQ(pool, std::min((int)keep, (int)ASSET_WORK_POOL_MAX_THREADS));
    }
    EXPECT_EQ(asset_work_pool_threads(), std::min((int)cpus.size(), (int)ASSET_WORK_POOL_MAX_THREADS));
}
