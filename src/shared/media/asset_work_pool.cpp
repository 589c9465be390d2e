#include "shared/media/asset_work_pool.h"

#include <algorithm>
#include <memory>
#include <new>

#include "platform/platform_core.h"
#include "platform/platform_thread.h"

namespace {

PLAT_AtomicInt s_set_threads;

// The workers' stack. The system's default (8 MiB here) is far more than a
// job needs: the deepest paths (inflating a zip member, an ISO's folder
// tree, eight levels at most) use about 100 KiB, their buffers beyond that
// live on the heap. With the default, the C library keeps too few stacks of
// ended threads for the next run's own workers, and every such run maps and
// unmaps them afresh, which on a virtual machine cost about as much as the
// rest of starting the threads.
constexpr size_t kWorkerStackBytes = 1u << 20;

struct Pool {
    uint32_t count = 0;
    AssetWorkFn work = nullptr;
    void *user = nullptr;
    const uint32_t *order = nullptr;  // the k-th job taken; null: job k
    PLAT_AtomicInt next;
    PLAT_AtomicInt stop;
    std::unique_ptr<PLAT_AtomicInt[]> done;
};

// Takes the next job and runs it; false when none is left or the run stops.
bool take_and_run(Pool *p) {
    if (PLAT_GetAtomicInt(&p->stop)) return false;
    const int k = PLAT_AddAtomicInt(&p->next, 1);
    if (k < 0 || (uint32_t)k >= p->count) return false;
    const uint32_t i = p->order ? p->order[k] : (uint32_t)k;
    p->work(i, p->user);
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

// The workers of holds. The first run that wants more of them than have
// been started starts the missing ones, as a run without a hold does; a run
// that wants no more pays no start at all. (Measured on a loaded 8-core
// machine, letting workers start each other, one after the other or
// doubling, was slower than the caller starting them: the last worker came
// in later, and the caller ran more jobs itself meanwhile.) They are kept
// for the whole process, parked on `wake` between runs and between holds,
// so a rescan wakes the threads of the scan before instead of starting its
// own: on a virtual machine a thread's start and end cost its starter
// about as much as a small folder's status reads. A run is open to them
// while `run` is set; the caller closes it and waits on `idle` for the
// workers that joined it and for any it started that has not come to its
// loop yet, never for one asleep: a worker that wakes after the close
// finds no run (or a later one) and parks again, so it never touches a run
// whose state has left the caller's stack. Parked, a worker is not counted
// as running, so environment changes need not wait for the kept threads.
struct Held {
    PLAT_Mutex *mutex = nullptr;
    PLAT_Condition *wake = nullptr;
    PLAT_Condition *idle = nullptr;
    // The owner's alone:
    int limit = 0;        // workers the current hold may use
    bool broken = false;  // a start failed in this hold: no more are tried
    // Workers started, by every hold: grown by the owner alone, with the
    // mutex held, and read by anyone.
    PLAT_AtomicInt started;
    // Changed with the mutex held:
    int arrived = 0;      // workers that have come to their loop
    Pool *run = nullptr;  // the open run
    uint32_t serial = 0;  // of the open run; 0 is none
    int wanted = 0;       // workers the open run still takes
    int joined = 0;       // workers in the open run
};

Held s_held;
PLAT_AtomicInt s_held_taken;  // 1 while a thread owns s_held
thread_local int t_hold_depth = 0;
thread_local bool t_hold_owner = false;
thread_local bool t_in_held_run = false;

int held_worker_main(void *) {
    Held &h = s_held;
    uint32_t last = 0;  // the run this worker last took part in
    PLAT_LockMutex(h.mutex);
    ++h.arrived;
    for (;;) {
        if (!h.run || h.wanted <= 0 || h.serial == last) {
            // Parked before the caller can see this worker out of the run,
            // so that once a run has returned no kept worker counts.
            PLAT_SetThreadParked(1);
            if (h.joined == 0) PLAT_SignalCondition(h.idle);
            PLAT_WaitCondition(h.wake, h.mutex);
            continue;
        }
        PLAT_SetThreadParked(0);
        Pool *p = h.run;
        last = h.serial;
        --h.wanted;
        ++h.joined;
        PLAT_UnlockMutex(h.mutex);
        while (take_and_run(p)) {
        }
        PLAT_LockMutex(h.mutex);
        --h.joined;
    }
}

// Opens the run to the held workers, first starting those it wants beyond
// the ones started. Only the holder starts them, so `started` grows on its
// thread alone; the mutex is let go while one starts so those already
// running can join the run meanwhile.
void open_held_run(Held &h, Pool *p, int threads) {
    const int workers = threads - 1;
    PLAT_LockMutex(h.mutex);
    h.run = p;
    if (++h.serial == 0) h.serial = 1;
    h.wanted = workers;
    h.joined = 0;
    int started = PLAT_GetAtomicInt(&h.started);
    for (int t = 0; t < workers && t < started; ++t) PLAT_SignalCondition(h.wake);
    while (started < workers && !h.broken) {
        PLAT_UnlockMutex(h.mutex);
        PLAT_Thread *t = PLAT_CreateThreadWithStackSize(held_worker_main, "gk-scan-hash", kWorkerStackBytes, nullptr);
        // Kept until the process ends: nothing waits for it.
        PLAT_DetachThread(t);
        PLAT_LockMutex(h.mutex);
        if (t) {
            started = PLAT_AddAtomicInt(&h.started, 1) + 1;
        } else {
            h.broken = true;
        }
    }
    PLAT_UnlockMutex(h.mutex);
}

void close_held_run(Held &h) {
    PLAT_LockMutex(h.mutex);
    h.run = nullptr;
    h.wanted = 0;
    while (h.joined > 0 || h.arrived < PLAT_GetAtomicInt(&h.started))
        PLAT_WaitCondition(h.idle, h.mutex);
    PLAT_UnlockMutex(h.mutex);
}

}  // namespace

void asset_work_pool_hold(int threads) {
    if (t_hold_depth++ > 0) return;
    t_hold_owner = false;
    if (PLAT_SetAtomicInt(&s_held_taken, 1) != 0) return;
    Held &h = s_held;
    // Made by the first hold and kept with the workers; a later owner sees
    // them through s_held_taken.
    if (!h.mutex) h.mutex = PLAT_CreateMutex();
    if (!h.wake) h.wake = PLAT_CreateCondition();
    if (!h.idle) h.idle = PLAT_CreateCondition();
    if (!h.mutex || !h.wake || !h.idle) {
        PLAT_SetAtomicInt(&s_held_taken, 0);
        return;
    }
    t_hold_owner = true;
    if (threads > ASSET_WORK_POOL_MAX_THREADS) threads = ASSET_WORK_POOL_MAX_THREADS;
    h.limit = threads > 1 ? threads - 1 : 0;
    h.broken = false;
}

void asset_work_pool_release(void) {
    if (t_hold_depth <= 0 || --t_hold_depth > 0 || !t_hold_owner) return;
    t_hold_owner = false;
    PLAT_SetAtomicInt(&s_held_taken, 0);
}

int asset_work_pool_kept_threads(void) { return PLAT_GetAtomicInt(&s_held.started); }

int asset_work_pool_run(uint32_t count, int threads, AssetWorkFn work, AssetWorkMergeFn merge, void *user) {
    return asset_work_pool_run_ordered(count, threads, work, merge, user, nullptr);
}

int asset_work_pool_run_ordered(uint32_t count, int threads, AssetWorkFn work,
                                AssetWorkMergeFn merge, void *user, const uint32_t *order) {
    if (!work || !merge) return -1;
    if (count == 0) return 1;
    if (count > 0x7fffffffu) return -1;
    if (order) {
        std::unique_ptr<bool[]> seen(new (std::nothrow) bool[count]());
        if (!seen) return -1;
        for (uint32_t k = 0; k < count; ++k) {
            if (order[k] >= count || seen[order[k]]) return -1;
            seen[order[k]] = true;
        }
    }
    if (threads < 1) threads = 1;
    if (threads > ASSET_WORK_POOL_MAX_THREADS) threads = ASSET_WORK_POOL_MAX_THREADS;
    if ((uint32_t)threads > count) threads = (int)count;
    Pool p;
    p.count = count;
    p.work = work;
    p.user = user;
    p.order = order;
    p.done.reset(new (std::nothrow) PLAT_AtomicInt[count]);
    if (!p.done) threads = 1;
    PLAT_Thread *workers[ASSET_WORK_POOL_MAX_THREADS] = {};
    int started = 0;
    // A run made from a merge of a held run starts its own threads: the
    // held ones belong to the outer run until it ends.
    Held &h = s_held;
    const bool owned = t_hold_owner && !t_in_held_run;
    if (owned && threads > h.limit + 1) threads = h.limit + 1;
    const bool held = owned && threads > 1;
    if (held) {
        t_in_held_run = true;
        open_held_run(h, &p, threads);
    }
    for (int t = 1; t < threads && !held; ++t) {
        workers[started] = PLAT_CreateThreadWithStackSize(worker_main, "gk-scan-hash", kWorkerStackBytes, &p);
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
    if (held) {
        close_held_run(h);
        t_in_held_run = false;
    }
    // Every job taken has ended now; the rest are merged in order.
    while (ok && merged < count && PLAT_GetAtomicInt(&p.done[merged])) ok = merge(merged++, user) != 0;
    return ok && merged == count ? 1 : 0;
}

int asset_work_pool_threads(void) {
    int n = PLAT_GetAtomicInt(&s_set_threads);
    if (n <= 0) n = PLAT_GetUsableCPUCount();
    if (n < 1) n = 1;
    return n > ASSET_WORK_POOL_MAX_THREADS ? (int)ASSET_WORK_POOL_MAX_THREADS : n;
}

void asset_work_pool_set_threads(int threads) { PLAT_SetAtomicInt(&s_set_threads, threads > 0 ? threads : 0); }
