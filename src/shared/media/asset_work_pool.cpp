#include "asset_work_pool.h"

#include <memory>
#include <new>

#include "platform_core.h"
#include "platform_thread.h"

namespace {

PLAT_AtomicInt s_set_threads;

struct Pool {
    uint32_t count = 0;
    AssetWorkFn work = nullptr;
    void *user = nullptr;
    PLAT_AtomicInt next;
    PLAT_AtomicInt stop;
    std::unique_ptr<PLAT_AtomicInt[]> done;
};

// Takes the next job and runs it; false when none is left or the run stops.
bool take_and_run(Pool *p) {
    if (PLAT_GetAtomicInt(&p->stop)) return false;
    const int i = PLAT_AddAtomicInt(&p->next, 1);
    if (i < 0 || (uint32_t)i >= p->count) return false;
    p->work((uint32_t)i, p->user);
    // Sequentially consistent: the job's results are visible to whoever
    // reads this flag set.
    PLAT_SetAtomicInt(&p->done[i], 1);
    return true;
}

int worker_main(void *data) {
    Pool *p = static_cast<Pool *>(data);
    while (take_and_run(p)) {
    }
    return 0;
}

}  // namespace

int asset_work_pool_run(uint32_t count, int threads, AssetWorkFn work, AssetWorkMergeFn merge, void *user) {
    if (!work || !merge) return -1;
    if (count == 0) return 1;
    if (count > 0x7fffffffu) return -1;
    if (threads < 1) threads = 1;
    if (threads > ASSET_WORK_POOL_MAX_THREADS) threads = ASSET_WORK_POOL_MAX_THREADS;
    if ((uint32_t)threads > count) threads = (int)count;
    Pool p;
    p.count = count;
    p.work = work;
    p.user = user;
    p.done.reset(new (std::nothrow) PLAT_AtomicInt[count]);
    if (!p.done) threads = 1;
    PLAT_Thread *workers[ASSET_WORK_POOL_MAX_THREADS] = {};
    int started = 0;
    for (int t = 1; t < threads && p.done; ++t) {
        workers[started] = PLAT_CreateThread(worker_main, "gk-scan-hash", &p);
        if (workers[started]) ++started;
    }
    uint32_t merged = 0;
    bool ok = true;
    if (!p.done) {
        // Without the flags the caller runs and merges each job alone.
        for (; merged < count && ok; ++merged) {
            work(merged, user);
            ok = merge(merged, user) != 0;
        }
        return ok ? 1 : 0;
    }
    // The caller hashes its share too, and between its jobs merges every
    // job finished in order so far.
    for (;;) {
        const bool ran = take_and_run(&p);
        while (ok && merged < count && PLAT_GetAtomicInt(&p.done[merged])) ok = merge(merged++, user) != 0;
        if (!ok || !ran) break;
    }
    if (!ok) PLAT_SetAtomicInt(&p.stop, 1);
    for (int t = 0; t < started; ++t) PLAT_WaitThread(workers[t], nullptr);
    // Every job taken has ended now; the rest are merged in order.
    while (ok && merged < count && PLAT_GetAtomicInt(&p.done[merged])) ok = merge(merged++, user) != 0;
    return ok && merged == count ? 1 : 0;
}

int asset_work_pool_threads(void) {
    int n = PLAT_GetAtomicInt(&s_set_threads);
    if (n <= 0) {
        PLAT_CpuFacts facts{};
        PLAT_GetCpuFacts(&facts);
        n = facts.logical_cpus;
    }
    if (n < 1) n = 1;
    return n > ASSET_WORK_POOL_MAX_THREADS ? (int)ASSET_WORK_POOL_MAX_THREADS : n;
}

void asset_work_pool_set_threads(int threads) { PLAT_SetAtomicInt(&s_set_threads, threads > 0 ? threads : 0); }
