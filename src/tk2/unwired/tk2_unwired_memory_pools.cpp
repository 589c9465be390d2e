// The model of title C's original memory-pool allocator (see the header).
#include "tk2/unwired/tk2_unwired_memory_pools.h"

#include <cstring>

namespace {

using Desc = Tk2PortPoolDescriptor;
using Result = Tk2PortPoolResult;

// A descriptor list is the caller's; a list that loops back on itself is
// walked this many steps at most.
constexpr uint32_t MP_WALK_LIMIT = 1u << 16;

// Gives a classifier one place to write, whether or not the caller wants the result: a null caller
// selects local. Construction zeroes the target, so earlier contents are lost and a field nobody
// sets reads as 0. As r may point at the object's own local, pass this by reference; a copy would
// keep pointing into the first object.
struct MpResult {
    Result local;
    Result *r;
    explicit MpResult(Result *caller) : local(), r(caller ? caller : &local) {
        std::memset(static_cast<void *>(r), 0, sizeof *r);
    }
    int finish(int ok) {
        r->ok = ok ? 1u : 0u;
        return ok ? 1 : 0;
    }
};

// Rounds up to even, reporting it; false for a size that cannot be rounded.
bool mp_round_up(MpResult &m, uint32_t size) {
    // Size 7 gives rounded 1 and rounded_size 8; size 8 gives 0 and 8. For 0xFFFFFFFF the addition
    // would wrap to 0, so it is refused with size and rounded already filled in and rounded_size
    // left at 0.
    m.r->size = size;
    m.r->rounded = size & 1u;
    if (size == 0xFFFFFFFFu) return false;
    m.r->rounded_size = size + (size & 1u);
    return true;
}

// Best fit over the table from its last entry; equal surplus keeps the entry
// found first. The index, or -1.
int32_t mp_best_fit(const Tk2PortFreePoolEntry *table, uint32_t count, uint32_t wanted,
                    uint16_t wanted_flags, uint32_t *surplus_out, uint32_t *scanned_out) {
    int32_t best = -1;
    uint32_t best_surplus = 0xFFFFFFFFu, scanned = 0;
    // The test decrements i, so the body sees count - 1 down to 0. A null table scans nothing and
    // ends with -1.
    for (uint32_t i = count; table && i-- > 0;) {
        ++scanned;
        const auto &e = table[i];
        if (e.in_use != 0 || (e.flags & wanted_flags) != wanted_flags) continue;
        // Widened to 64 bits so that an entry smaller than the request gives a negative number
        // instead of wrapping to a huge surplus.
        const int64_t surplus = (int64_t)e.size - wanted;
        if (surplus < 0) continue;
        // With 10 wanted and sizes 12, 20, 12, index 2 is taken with surplus 2, and index 0 with
        // the same surplus does not replace it. The test on best lets the first fitting entry in
        // whatever its surplus.
        if (best < 0 || (uint64_t)surplus < best_surplus) {
            best = (int32_t)i;
            best_surplus = (uint32_t)surplus;
        }
    }
    if (surplus_out) *surplus_out = best_surplus;
    if (scanned_out) *scanned_out = scanned;
    return best;
}

// The largest free pool offering every wanted bit (the first of equal
// sizes), skipping `skip`; null when none.
Desc *mp_largest(Desc *list, uint16_t wanted_flags, const Desc *skip, uint32_t *pools,
                 uint32_t *free_pools) {
    Desc *best = nullptr;
    uint32_t steps = 0;
    // The two counters describe the list, not the search: pools counts each descriptor visited,
    // and free_pools is raised before the skip and flag tests, so it includes free pools that
    // cannot be chosen. Both are added to, so they must start at zero.
    for (Desc *d = list; d && steps < MP_WALK_LIMIT; d = d->next, ++steps) {
        if (pools) ++*pools;
        if (d->in_use) continue;
        if (free_pools) ++*free_pools;
        if (d == skip || (d->flags & wanted_flags) != wanted_flags) continue;
        if (!best || d->size > best->size) best = d;
    }
    return best;
}

// Only the rounding is worked out; no memory or pool state is touched. The one failing size is
// 0xFFFFFFFF.
int mp_dealloc(uint32_t size, Result *r) {
    MpResult m(r);
    return m.finish(mp_round_up(m, size));
}

// Packs kind and mode flag into one tag. tk2_v1_wmproject_alloc_memory_ram_classify reads its mode
// the same way, testing the flag and masking the kind with 0x7FFF.
int mp_tag(uint32_t size, int flag, uint16_t kind, Result *r) {
    MpResult m(r);
    m.r->size = size;
    m.r->mode_flag = flag ? 1 : 0;
    m.r->tag = (uint16_t)(flag ? (TK2_V1_POOL_MODE_FLAG | kind) : kind);
    return m.finish(1);
}

// Backup and restore are one walk with the copy direction reversed. Pools in use are counted but
// neither saved nor restored. Restore copies whatever the saved fields hold, so it relies on an
// earlier backup of the same pools. An empty list succeeds with present 0.
int mp_walk_saved(Desc *list, bool backup, Result *r) {
    MpResult m(r);
    m.r->present = list ? 1 : 0;
    uint32_t steps = 0;
    for (Desc *d = list; d && steps < MP_WALK_LIMIT; d = d->next, ++steps) {
        ++m.r->pools;
        if (d->in_use) continue;
        ++m.r->free_pools;
        if (backup) {
            d->saved_cursor = d->cursor;
            d->saved_remaining = (uint32_t)d->remaining;
        } else {
            d->cursor = d->saved_cursor;
            d->remaining = (int32_t)d->saved_remaining;
        }
    }
    return m.finish(1);
}

}  // namespace

int tk2_v1_wmproject_get_from_freepool_classify(int32_t pool_size, uint32_t wanted, Result *r) {
    MpResult m(r);
    m.r->size = wanted;
    m.r->pool_size = pool_size;
    const int64_t difference = (int64_t)pool_size - wanted;
    // Only the lower end needs clamping, since wanted is never negative. A pool of 100 with 150
    // wanted gives -50; a pool of 0 with 0xFFFFFFFF wanted falls below the range and is reported
    // as INT32_MIN.
    m.r->difference = difference < INT32_MIN ? INT32_MIN : (int32_t)difference;
    return m.finish(1);
}

// Finding no entry still returns 1, with found 0, index -1 and surplus 0xFFFFFFFF. A return of 0
// means the arguments were refused: a size that cannot be rounded, or a null table with a nonzero
// count.
int tk2_v1_wmproject_find_free_pool_classify(const Tk2PortFreePoolEntry *table, uint32_t count,
                                             uint32_t wanted, uint16_t wanted_flags,
                                             int32_t *out_index, Result *r) {
    MpResult m(r);
    if (out_index) *out_index = -1;
    m.r->flags = wanted_flags;
    m.r->surplus = 0xFFFFFFFFu;
    m.r->index = -1;
    if (!mp_round_up(m, wanted) || (!table && count)) return m.finish(0);
    const int32_t best =
        mp_best_fit(table, count, m.r->rounded_size, wanted_flags, &m.r->surplus, &m.r->scanned);
    m.r->index = best;
    m.r->found = best >= 0;
    if (out_index) *out_index = best;
    return m.finish(1);
}

// Decides where a request would be served without changing the table or the big pool. The free
// kind tries an existing pool, then a new free pool, then falls through to the big pool test that
// the other kinds go to directly.
int tk2_v1_wmproject_alloc_memory_ram_classify(uint32_t wanted, uint16_t wanted_flags,
                                               uint16_t mode, const Tk2PortBigPoolState *big,
                                               const Tk2PortFreePoolEntry *table, uint32_t count,
                                               Result *r) {
    MpResult m(r);
    m.r->flags = wanted_flags;
    m.r->mode = mode;
    m.r->mode_flag = (mode & TK2_V1_POOL_MODE_FLAG) ? 1 : 0;
    m.r->index = -1;
    m.r->surplus = 0xFFFFFFFFu;
    if (!mp_round_up(m, wanted) || !big || (!table && count)) return m.finish(0);
    const uint32_t n = m.r->rounded_size;
    const uint16_t kind = mode & 0x7FFF;
    if (kind == TK2_V1_POOL_KIND_FREE) {
        const int32_t best =
            mp_best_fit(table, count, n, wanted_flags, &m.r->surplus, &m.r->scanned);
        if (best >= 0) {
            m.r->index = best;
            m.r->found = 1;
            m.r->source = TK2_V1_POOL_SOURCE_FREE_POOL;
            return m.finish(1);
        }
        // A new free pool needs both the wanted bits and the room; missing either one falls
        // through instead of failing.
        if ((big->flags & wanted_flags) == wanted_flags && big->available_for_free_pools >= n) {
            m.r->source = TK2_V1_POOL_SOURCE_NEW_FREE_POOL;
            return m.finish(1);
        }
    }
    // From here only the rounded size counts, not the wanted flags. With 100 bytes free, a request
    // for 99 rounds to 100 and fits, while 101 rounds to 102 and does not. A free-kind request
    // that gets this far is given the low big pool.
    if (big->total_free < n)
        m.r->source = TK2_V1_POOL_SOURCE_OUT_OF_MEMORY;
    else
        m.r->source = kind == TK2_V1_POOL_KIND_HIGH ? TK2_V1_POOL_SOURCE_HIGH_BIG_POOL
                                                    : TK2_V1_POOL_SOURCE_LOW_BIG_POOL;
    return m.finish(m.r->source != TK2_V1_POOL_SOURCE_OUT_OF_MEMORY);
}

int tk2_v1_wmproject_dealloc_lobigpool_classify(uint32_t size, Result *r) {
    return mp_dealloc(size, r);
}
int tk2_v1_wmproject_dealloc_hibigpool_classify(uint32_t size, Result *r) {
    return mp_dealloc(size, r);
}

int tk2_v1_wmproject_alloc_freepool_memory_classify(uint32_t size, int flag, Result *r) {
    return mp_tag(size, flag, TK2_V1_POOL_KIND_FREE, r);
}
int tk2_v1_wmproject_alloc_lobigpool_memory_classify(uint32_t size, int flag, Result *r) {
    return mp_tag(size, flag, TK2_V1_POOL_KIND_LOW, r);
}
int tk2_v1_wmproject_alloc_hibigpool_memory_classify(uint32_t size, int flag, Result *r) {
    return mp_tag(size, flag, TK2_V1_POOL_KIND_HIGH, r);
}

// Picks a pool and claims it by setting in_use, so calling again on the same list yields the next
// largest match. The pool counts are reported even when nothing matches.
int tk2_v1_wmproject_tag_largest_free_pool_classify(Desc *list, uint16_t wanted_flags,
                                                    Desc **out_pool, Result *r) {
    MpResult m(r);
    if (out_pool) *out_pool = nullptr;
    m.r->flags = wanted_flags;
    m.r->present = list ? 1 : 0;
    if (!list) return m.finish(0);
    Desc *best = mp_largest(list, wanted_flags, nullptr, &m.r->pools, &m.r->free_pools);
    if (!best) return m.finish(0);
    best->in_use = 1;
    m.r->found = 1;
    m.r->pool_size = best->size;
    if (out_pool) *out_pool = best;
    return m.finish(1);
}

// Builds the descriptor inside the block itself, so the usable size is the block size less the
// header. Only the new block's next is set; no earlier descriptor is changed here to point at it.
int tk2_v1_wmproject_append_free_pool_classify(void *block, uint16_t flags, uint32_t block_size,
                                               Desc *next, Tk2PortPoolAppendFn append, void *user,
                                               Result *r) {
    MpResult m(r);
    m.r->size = block_size;
    m.r->flags = flags;
    // The header is written into the block: it must be there, hold it and be
    // aligned for it.
    if (!block || block_size < (uint32_t)TK2_V1_POOL_HEADER || block_size > (uint32_t)INT32_MAX ||
        reinterpret_cast<uintptr_t>(block) % alignof(Desc) != 0) {
        m.r->too_small = block && block_size < (uint32_t)TK2_V1_POOL_HEADER;
        return m.finish(0);
    }
    auto *d = static_cast<Desc *>(block);
    std::memset(static_cast<void *>(d), 0, sizeof *d);
    d->next = next;
    // The cursor starts one past the block's last byte, while remaining covers everything after
    // the header.
    d->cursor = static_cast<uint8_t *>(block) + block_size;
    d->size = d->remaining = (int32_t)block_size - TK2_V1_POOL_HEADER;
    d->flags = flags;
    d->in_use = 0;
    m.r->pool_size = d->size;
    // Called last, so the callback finds a finished header. It is optional, and the answer is 1
    // without it.
    if (append) append(user, block, block_size, next);
    return m.finish(1);
}

// Rounds down, unlike mp_round_up, because memory being given cannot grow: 53 becomes 52.
int tk2_v1_wmproject_add_mem_to_free_pool_classify(const void *memory, uint32_t size, Result *r) {
    MpResult m(r);
    m.r->size = size;
    m.r->rounded = size & 1u;
    m.r->rounded_size = size & ~1u;
    m.r->present = memory ? 1 : 0;
    if (!memory) return m.finish(0);
    // Sizes are even by now, so 52 is the smallest that passes; 51 becomes 50 and is marked. The
    // mark does not change the return value, so callers must look at too_small.
    m.r->too_small = m.r->rounded_size < 51;
    return m.finish(1);
}

int tk2_v1_wmproject_bup_freepool_classify(Desc *list, Result *r) {
    return mp_walk_saved(list, true, r);
}
int tk2_v1_wmproject_restore_freepool_classify(Desc *list, Result *r) {
    return mp_walk_saved(list, false, r);
}

// Claims the largest big-capable free pool as low and the next largest as high. Low is required;
// without a high pool the call still succeeds with has_high 0.
int tk2_v1_wmproject_complete_allocation_classify(Desc *list, Tk2PortPoolErrorFn error, void *user,
                                                  Result *r) {
    MpResult m(r);
    m.r->present = list ? 1 : 0;
    Desc *low = mp_largest(list, TK2_V1_POOL_BIG_CAPABLE, nullptr, &m.r->pools, &m.r->free_pools);
    if (!low) {
        m.r->error = 49;
        if (error) {
            error(user, 49);
            m.r->error_called = 1;
        }
        return m.finish(0);
    }
    low->in_use = 1;
    m.r->found = 1;
    m.r->low_pool = low;
    m.r->low_start = reinterpret_cast<uint8_t *>(low) + TK2_V1_POOL_HEADER;
    m.r->low_cursor = low->cursor;
    m.r->low_size = low->size;
    m.r->low_flags = low->flags;
    // Null counters here keep the list from being counted twice; the totals come from the first
    // search, made before low was claimed.
    Desc *high = mp_largest(list, TK2_V1_POOL_BIG_CAPABLE, low, nullptr, nullptr);
    if (high) {
        high->in_use = 1;
        m.r->has_high = 1;
        m.r->high_pool = high;
        m.r->high_top = reinterpret_cast<uint8_t *>(high) + TK2_V1_POOL_HEADER + high->size;
        m.r->high_size = high->size;
        m.r->high_flags = high->flags;
    }
    return m.finish(1);
}

// Memory already in the slot is kept, and alloc is called only when the slot is null. The slot is
// written only after alloc has delivered.
int tk2_v1_wmproject_setup_memory_allocation_classify(void **base, uint32_t count,
                                                      uint32_t block_size, uint32_t extra,
                                                      Tk2PortPoolAllocFn alloc, void *user,
                                                      Result *r) {
    MpResult m(r);
    m.r->size = block_size;
    m.r->pools = count;
    if (!base || count == 0) return m.finish(0);
    m.r->present = *base ? 1 : 0;
    if (!*base) {
        // Multiplied in 64 bits so the product cannot wrap before it is compared with SIZE_MAX.
        const uint64_t bytes = (uint64_t)block_size * count;
        if (!alloc || bytes == 0 || bytes > (uint64_t)SIZE_MAX) return m.finish(0);
        void *memory = alloc(user, (size_t)bytes, count, block_size, extra);
        if (!memory) return m.finish(0);
        *base = memory;
        m.r->allocated = 1;
    }
    // Points at the last block: 4 blocks of 100 bytes give base + 300. Below 52 bytes it stays
    // null, the same limit that too_small uses when memory is added.
    if (block_size >= 52)
        m.r->block_to_add = static_cast<uint8_t *>(*base) + (size_t)(count - 1) * block_size;
    return m.finish(1);
}

// An empty slot counts as success with freed 0. As the slot is cleared after the free, a repeated
// call does not free the memory twice.
int tk2_v1_wmproject_dtor_memory_allocation_classify(void **base, Tk2PortPoolFreeFn free_fn,
                                                     void *user, Result *r) {
    MpResult m(r);
    if (!base) return m.finish(0);
    m.r->present = *base ? 1 : 0;
    if (!*base) return m.finish(1);
    // Without a free callback the memory stays in the slot rather than leak.
    if (!free_fn) return m.finish(0);
    free_fn(user, *base);
    *base = nullptr;
    m.r->freed = 1;
    return m.finish(1);
}
