/*
 * Keeps one copy of the record pools, creature slots and sound queue, so that a failed walk can be
 * put back. It must be taken before the first change, and later calls keep that first copy.
 * Restoring hands the saved pools over to the runtime, while dropping frees them.
 */
#include "tk2/runtime/actuators/tk2_runtime_walk_backup.h"

#include <cstring>

#include "tk2/data/tk2_v1_record_pool.h"

int tk2_runtime_walk_backup_take(Tk2WalkBackup *b, const Tk2Runtime *rt) {
    if (!b || !rt) return 0;
    if (b->taken) return 1;
    // Comes first so that a failed clone leaves the backup marked as not taken.
    if (!tk2_v1_record_pool_set_clone(&b->pools, &rt->pools)) return 0;
    b->caii = rt->caii;
    b->slots.clear();
    if (rt->caii.slots && rt->caii.capacity > 0)
        b->slots.assign(rt->caii.slots, rt->caii.slots + rt->caii.capacity);
    b->sound = rt->sound;
    b->taken = 1;
    return 1;
}

void tk2_runtime_walk_backup_restore(Tk2WalkBackup *b, Tk2Runtime *rt) {
    if (!b || !rt || !b->taken) return;
    tk2_v1_record_pool_set_free(&rt->pools);
    rt->pools = b->pools;
    b->pools = Tk2RecordPoolSet{};
    // The slot array stays the runtime's own; only its contents go back.
    if (!b->slots.empty() && rt->caii.slots == b->caii.slots && rt->caii.capacity == b->caii.capacity)
        std::memcpy(rt->caii.slots, b->slots.data(), b->slots.size() * sizeof(Tk2CaiiSlot));
    rt->caii.in_use = b->caii.in_use;
    rt->caii.valid = b->caii.valid;
    rt->sound = b->sound;
    b->taken = 0;
}

void tk2_runtime_walk_backup_drop(Tk2WalkBackup *b) {
    if (!b) return;
    tk2_v1_record_pool_set_free(&b->pools);
    b->pools = Tk2RecordPoolSet{};
    b->slots.clear();
    b->taken = 0;
}
