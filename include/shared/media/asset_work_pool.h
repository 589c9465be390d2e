// A small pool of worker threads for the scan's hashing: jobs numbered 0 to
// count - 1 run on the workers and on the calling thread, and the calling
// thread receives every finished job in number order, so what it does with
// the results never depends on how many threads ran them or which finished
// first.
//
// Jobs must not touch what belongs to the calling thread (the scan cache,
// the diagnostics lists); the merge runs on the calling thread and may.
#pragma once
#include <cstdint>

enum : int32_t {
    ASSET_WORK_POOL_MAX_THREADS = 16,  // reads from one disk gain nothing beyond this
};

typedef void (*AssetWorkFn)(uint32_t index, void *user);
// Answers 0 to stop: jobs not yet started are not run and no later job is
// merged.
typedef int (*AssetWorkMergeFn)(uint32_t index, void *user);

// Runs every job on up to `threads` threads (the caller's among them; below
// 1 means one, above the maximum the maximum); threads that cannot be
// started leave their share to the others. 1 when every job was run and
// merged; 0 when a merge stopped the run; -1 for a null function. Returns
// after every worker has ended, or under a hold of this thread once every
// held worker that took part has finished its jobs and parked again.
int asset_work_pool_run(uint32_t count, int threads, AssetWorkFn work, AssetWorkMergeFn merge, void *user);
// The same, the jobs taken in the order `order` gives (a permutation of 0 to
// count - 1; null is number order) and merged in number order as always: a
// run whose few long jobs are taken first does not end on one of them
// alone. An order that is not a permutation runs nothing: -1.
int asset_work_pool_run_ordered(uint32_t count, int threads, AssetWorkFn work,
                                AssetWorkMergeFn merge, void *user, const uint32_t *order);

// Keeps up to `threads` threads (the caller's among them) for the runs this
// thread makes until the matching release, so a scan of many small runs
// wakes its threads instead of starting them for every run. A run under
// the hold uses as many of the held threads as it asks for; asking for more
// than the hold allows uses what it allows. A thread starts when a run
// first wants it, so a scan whose runs are all small starts none; threads
// that cannot be started leave the work to the others and the caller.
// Started threads are kept, parked, for the holds that follow (on any
// thread) until the process ends, and are not counted as running while
// parked (PLAT_GetRunningThreadCount). Holds nest: the first takes the
// threads, its release gives them back. While another thread holds them,
// or without memory for the hold, it changes nothing and runs start their
// own threads.
void asset_work_pool_hold(int threads);
void asset_work_pool_release(void);
// Threads kept for holds: started so far, parked or in a run.
int asset_work_pool_kept_threads(void);

// Threads a scan hashes on: the set count (asset_work_pool_set_threads),
// else one per processor the calling thread may run on (its CPU set), at
// most the maximum.
int asset_work_pool_threads(void);
// Fixes the count (0 goes back to one per core); for comparing a scan on
// one thread with a scan on many.
void asset_work_pool_set_threads(int threads);
