// The model of title C's original memory-pool allocator: the decisions it
// reports, and the descriptor steps it performs on hand-built pool lists.
#include "tk2/unwired/tk2_unwired_memory_pools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace {

using Desc = Tk2PortPoolDescriptor;
using Entry = Tk2PortFreePoolEntry;
using Result = Tk2PortPoolResult;

// Descriptors linked in array order.
std::vector<Desc> pool_list(const std::vector<std::pair<int32_t, uint16_t>> &sizes_flags) {
    // The vector gets its full length before any link is made, since the next pointers aim at its
    // own elements and growing it later would leave them dangling. Returning it is fine because a
    // moved vector keeps its storage, but a copy would still link into the original.
    std::vector<Desc> d(sizes_flags.size());
    for (size_t i = 0; i < d.size(); ++i) {
        // Size and remaining start equal, so each pool begins untouched. Other fields keep their
        // zero values, which leaves in_use clear until a test or a call sets it.
        d[i].size = d[i].remaining = sizes_flags[i].first;
        d[i].flags = sizes_flags[i].second;
        d[i].next = i + 1 < d.size() ? &d[i + 1] : nullptr;
    }
    return d;
}

// A request for 9 bytes must be judged as 10 wherever a size is compared. Each limit is therefore
// tried at 9, where the unrounded size would fit, and at 10, where the rounded size just does.
TEST(Tk2MemoryPools, OddSizesAreRoundedUpBeforeEveryDecision) {
    // An entry holds the in-use mark, the flags and the free bytes, in that order.
    const Entry exactly_nine[1] = {{0, 0, 9}};
    Result r{};
    // Seeded with a value other than -1 so that the check below proves the call wrote the index.
    int32_t index = 7;
    // The call returns 1 even though no pool fits: the return value says the search ran, and index
    // tells whether it found something.
    ASSERT_EQ(tk2_v1_wmproject_find_free_pool_classify(exactly_nine, 1, 9, 0, &index, &r), 1);
    EXPECT_EQ(index, -1);  // 10 bytes do not fit in 9
    EXPECT_EQ(r.rounded, 1);
    EXPECT_EQ(r.rounded_size, 10u);
    // All bits set is the surplus reported when no entry fits. A surplus of 0 would mean an exact
    // match.
    EXPECT_EQ(r.surplus, 0xFFFFFFFFu);

    struct Case {
        const char *what;
        uint16_t mode;
        // The three numbers are the bytes free in the big pools, their flags, and the bytes still
        // available for making new free pools.
        Tk2PortBigPoolState big;
        uint16_t source;
    };
    const Case cases[] = {
        // The free pool of 9 and the 9 bytes left for new free pools are
        // too small for the rounded size; the big pools hold it.
        {"free pool kind", 0, {100, 0, 9}, TK2_V1_POOL_SOURCE_LOW_BIG_POOL},
        {"free pool kind, room for a new pool", 0, {100, 0, 10}, TK2_V1_POOL_SOURCE_NEW_FREE_POOL},
        {"low big pool, 9 bytes free",
         TK2_V1_POOL_KIND_LOW,
         {9, 0, 0},
         TK2_V1_POOL_SOURCE_OUT_OF_MEMORY},
        {"low big pool, 10 bytes free",
         TK2_V1_POOL_KIND_LOW,
         {10, 0, 0},
         TK2_V1_POOL_SOURCE_LOW_BIG_POOL},
        {"high big pool, 9 bytes free",
         TK2_V1_POOL_KIND_HIGH,
         {9, 0, 0},
         TK2_V1_POOL_SOURCE_OUT_OF_MEMORY},
        {"high big pool, 10 bytes free",
         TK2_V1_POOL_KIND_HIGH,
         {10, 0, 0},
         TK2_V1_POOL_SOURCE_HIGH_BIG_POOL},
    };
    for (const Case &c : cases) {
        tk2_v1_wmproject_alloc_memory_ram_classify(9, 0, c.mode, &c.big, exactly_nine, 1, &r);
        EXPECT_EQ(r.source, c.source) << c.what;
        EXPECT_EQ(r.rounded, 1) << c.what;
        EXPECT_EQ(r.rounded_size, 10u) << c.what;
    }
    // Both release functions round the same way: 7 becomes 8 and 8 stays 8. The second call reuses
    // r, so it also shows that the rounded mark is cleared again.
    for (auto fn : {tk2_v1_wmproject_dealloc_lobigpool_classify,
                    tk2_v1_wmproject_dealloc_hibigpool_classify}) {
        ASSERT_EQ(fn(7, &r), 1);
        EXPECT_EQ(r.rounded, 1);
        EXPECT_EQ(r.rounded_size, 8u);
        ASSERT_EQ(fn(8, &r), 1);
        EXPECT_EQ(r.rounded, 0);
        EXPECT_EQ(r.rounded_size, 8u);
        // Rounding this odd value up would wrap to 0 in 32 bits, so the call refuses it instead of
        // reporting a size of 0.
        EXPECT_EQ(fn(0xFFFFFFFFu, &r), 0);  // no even size above it in 32 bits
    }
}

// Best fit means the smallest surplus among entries that are not in use, have the wanted flags and
// hold the rounded size. On a tie the entry with the highest index wins, because the scan runs
// from the end.
TEST(Tk2MemoryPools, BestFitPrefersTheExactPoolAndScansFromTheLast) {
    const Entry table[] = {
        {0, 0, 20},    // 0: exact, but found after index 3
        {0, 0, 100},   // 1
        {1, 0, 20},    // 2: in use
        {0, 0, 20},    // 3: exact, found first from the end
        {0, 0, 19},    // 4: too small
        {0, 0x2, 21},  // 5: would be the tightest with flag 2
    };
    struct Case {
        uint32_t wanted;
        uint16_t flags;
        int32_t index;
        uint32_t surplus;
    };
    // Asking for 21 with no flags rounds to 22, which rules out the 21 bytes of entry 5, so entry
    // 1 wins with 100 - 22 = 78 to spare. With flag 2 only entry 5 qualifies: 20 leaves 1, and 22
    // does not fit. A request for 0 takes the smallest unused entry, 19 bytes at index 4.
    for (const Case c : {Case{20, 0, 3, 0}, Case{19, 0, 3, 0},  // 19 rounds to 20
                         Case{21, 0, 1, 78}, Case{20, 2, 5, 1}, Case{22, 2, -1, 0xFFFFFFFFu},
                         Case{101, 0, -1, 0xFFFFFFFFu}, Case{0, 0, 4, 19}}) {
        Result r{};
        int32_t index = 99;
        ASSERT_EQ(tk2_v1_wmproject_find_free_pool_classify(table, 6, c.wanted, c.flags, &index, &r),
                  1);
        EXPECT_EQ(index, c.index) << c.wanted << " flags " << c.flags;
        EXPECT_EQ(r.surplus, c.surplus) << c.wanted << " flags " << c.flags;
        EXPECT_EQ(r.found, c.index >= 0 ? 1 : 0);
        // The count is 6 even when entry 3 matches exactly, so an exact match does not cut the
        // scan short.
        EXPECT_EQ(r.scanned, 6u);
    }
    // The allocation decision takes the same entry.
    const Tk2PortBigPoolState big{1000, 0xFFFF, 1000};
    Result r{};
    // The top bit of the mode is reported as mode_flag and does not change the kind, so 0x8000
    // still means kind 0. The big pools could serve the 20 bytes too, which shows that a fitting
    // free pool comes first.
    ASSERT_EQ(tk2_v1_wmproject_alloc_memory_ram_classify(20, 0, 0x8000, &big, table, 6, &r), 1);
    EXPECT_EQ(r.source, TK2_V1_POOL_SOURCE_FREE_POOL);
    EXPECT_EQ(r.index, 3);
    EXPECT_EQ(r.mode_flag, 1);
    // A null table with a nonzero count is refused with 0, unlike a search that merely finds
    // nothing, which returns 1.
    EXPECT_EQ(tk2_v1_wmproject_find_free_pool_classify(nullptr, 3, 20, 0, nullptr, &r), 0);
}

// For kind 0 the order is an existing free pool, then a new free pool, then the low big pool, then
// out of memory. Kinds 1 and 2 go straight to their big pool.
TEST(Tk2MemoryPools, AllocationDecision) {
    // The single free pool has flag 1 and 64 bytes, so requests for 64 fit it and requests for 80
    // must look elsewhere.
    const Entry table[] = {{0, 1, 64}};
    struct Case {
        const char *what;
        uint32_t n;
        uint16_t flags;
        uint16_t mode;
        Tk2PortBigPoolState big;
        uint16_t source;
    };
    // In the second row the big pools have 0 bytes free but 80 left for new free pools, so only
    // that source can serve 80. In the third, flags 3 are wanted and just flag 1 is there, which
    // blocks a new free pool but not the low big pool. Limits such as 78 against 80 and 62 against
    // 64 miss by one even step.
    const Case cases[] = {
        {"a free pool fits", 64, 1, 0, {0, 0, 0}, TK2_V1_POOL_SOURCE_FREE_POOL},
        {"new free pool from the big pools",
         80,
         1,
         0,
         {0, 1, 80},
         TK2_V1_POOL_SOURCE_NEW_FREE_POOL},
        {"big pools lack a flag", 80, 3, 0, {100, 1, 80}, TK2_V1_POOL_SOURCE_LOW_BIG_POOL},
        {"too little left for free pools", 80, 1, 0, {100, 1, 78}, TK2_V1_POOL_SOURCE_LOW_BIG_POOL},
        {"nothing anywhere", 80, 1, 0, {78, 1, 0}, TK2_V1_POOL_SOURCE_OUT_OF_MEMORY},
        {"low kind ignores the free pools",
         64,
         1,
         1,
         {100, 1, 100},
         TK2_V1_POOL_SOURCE_LOW_BIG_POOL},
        {"high kind", 64, 1, 2, {100, 1, 100}, TK2_V1_POOL_SOURCE_HIGH_BIG_POOL},
        {"high kind with the flag", 64, 1, 0x8002, {100, 1, 100}, TK2_V1_POOL_SOURCE_HIGH_BIG_POOL},
        {"high kind out of memory", 64, 1, 2, {62, 1, 100}, TK2_V1_POOL_SOURCE_OUT_OF_MEMORY},
        {"another kind counts as low", 64, 1, 7, {100, 1, 100}, TK2_V1_POOL_SOURCE_LOW_BIG_POOL},
    };
    for (const Case &c : cases) {
        Result r{};
        const int ok =
            tk2_v1_wmproject_alloc_memory_ram_classify(c.n, c.flags, c.mode, &c.big, table, 1, &r);
        EXPECT_EQ(r.source, c.source) << c.what;
        // Here running out of memory does return 0, yet the source, mode and mode flag are still
        // filled in, so a caller can read the result after a failure.
        EXPECT_EQ(ok, c.source == TK2_V1_POOL_SOURCE_OUT_OF_MEMORY ? 0 : 1) << c.what;
        EXPECT_EQ(r.mode, c.mode) << c.what;
        EXPECT_EQ(r.mode_flag, c.mode >> 15) << c.what;
    }
    Result r{};
    // The big pool state is required even for kind 0 with a free pool table at hand; passing null
    // gives 0.
    EXPECT_EQ(tk2_v1_wmproject_alloc_memory_ram_classify(2, 0, 0, nullptr, table, 1, &r), 0);

    // The tag combines the kind in the low bits with the caller's flag in the top bit: the high
    // big pool with flag 1 gives 2 + 0x8000 = 0x8002. These are the same values the allocation
    // decision accepts as its mode.
    struct Tag {
        int (*fn)(uint32_t, int, Result *);
        int flag;
        uint16_t tag;
    };
    for (const Tag t : {Tag{tk2_v1_wmproject_alloc_freepool_memory_classify, 1, 0x8000},
                        Tag{tk2_v1_wmproject_alloc_freepool_memory_classify, 0, 0},
                        Tag{tk2_v1_wmproject_alloc_lobigpool_memory_classify, 1, 0x8001},
                        Tag{tk2_v1_wmproject_alloc_lobigpool_memory_classify, 0, 1},
                        Tag{tk2_v1_wmproject_alloc_hibigpool_memory_classify, 1, 0x8002},
                        Tag{tk2_v1_wmproject_alloc_hibigpool_memory_classify, 0, 2}}) {
        ASSERT_EQ(t.fn(33, t.flag, &r), 1);
        EXPECT_EQ(r.tag, t.tag);
        // The size is passed on as given. 33 stays odd because rounding belongs to the allocation
        // decision, not to these wrappers.
        EXPECT_EQ(r.size, 33u);
    }
    ASSERT_EQ(tk2_v1_wmproject_get_from_freepool_classify(100, 30, &r), 1);
    EXPECT_EQ(r.difference, 70);
    EXPECT_EQ(r.pool_size, 100);
}

// Each successful call marks the pool it returns as in use, so the calls below depend on their
// order: every one sees what the earlier ones took.
TEST(Tk2MemoryPools, LargestPoolTagsTheFirstOfEqualSizes) {
    auto list = pool_list({{100, 0}, {300, 0}, {300, 1}, {200, 1}, {400, 0}});
    // The largest pool, 400 bytes, is taken beforehand and must be passed over.
    list[4].in_use = 1;
    Desc *got = nullptr;
    Result r{};
    ASSERT_EQ(tk2_v1_wmproject_tag_largest_free_pool_classify(list.data(), 0, &got, &r), 1);
    EXPECT_EQ(got, &list[1]);
    EXPECT_EQ(list[1].in_use, 1u);
    EXPECT_EQ(r.pool_size, 300);
    ASSERT_EQ(tk2_v1_wmproject_tag_largest_free_pool_classify(list.data(), 0, &got, &r), 1);
    // This pool has flag 1 although 0 was asked for: extra flags do not disqualify a pool, only
    // missing ones do.
    EXPECT_EQ(got, &list[2]);  // the first is taken now
    ASSERT_EQ(tk2_v1_wmproject_tag_largest_free_pool_classify(list.data(), 1, &got, &r), 1);
    // Of the pools with flag 1, the one of 300 bytes was taken by the call before, which leaves
    // 200.
    EXPECT_EQ(got, &list[3]);
    // The unused pool of 100 bytes lacks flag 1, so nothing qualifies. The call returns 0 and
    // clears got, so the pointer from the previous call does not linger.
    EXPECT_EQ(tk2_v1_wmproject_tag_largest_free_pool_classify(list.data(), 1, &got, &r), 0);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(tk2_v1_wmproject_tag_largest_free_pool_classify(nullptr, 0, &got, &r), 0);
    EXPECT_EQ(r.present, 0);

    // A list that loops back on itself is walked a bounded number of steps.
    auto loop = pool_list({{10, 0}, {20, 0}});
    loop[1].next = &loop[0];
    ASSERT_EQ(tk2_v1_wmproject_tag_largest_free_pool_classify(loop.data(), 0, &got, &r), 1);
    EXPECT_EQ(got, &loop[1]);
}

// Only pools with flag 1 qualify, whatever their size. The largest becomes the low big pool, the
// next largest the high one if there is one, and having none is error 49.
TEST(Tk2MemoryPools, CompletingTheAllocationTakesTheTwoLargestBigCapablePools) {
    struct Errors {
        int calls = 0;
        int code = 0;
    };
    // The lambda captures nothing; its counters travel through the user pointer, which is why each
    // block below passes its own Errors.
    const auto on_error = [](void *user, int code) {
        auto *e = static_cast<Errors *>(user);
        ++e->calls;
        e->code = code;
    };
    {
        auto list = pool_list({{500, 0}, {200, 1}});
        // The descriptor header takes 48 bytes and the pool 200, so 248 puts the cursor at the
        // very end of the pool.
        list[1].cursor = reinterpret_cast<uint8_t *>(&list[1]) + 248;
        Errors e;
        Result r{};
        ASSERT_EQ(tk2_v1_wmproject_complete_allocation_classify(list.data(), on_error, &e, &r), 1);
        EXPECT_EQ(r.low_pool, &list[1]);
        EXPECT_EQ(r.low_start, reinterpret_cast<uint8_t *>(&list[1]) + 48);
        EXPECT_EQ(r.low_cursor, list[1].cursor);
        EXPECT_EQ(r.low_size, 200);
        // One qualifying pool is enough for success. The high side is then reported as absent, and
        // the pool of 500 bytes without flag 1 stays unused.
        EXPECT_EQ(r.has_high, 0);
        EXPECT_EQ(r.high_pool, nullptr);
        EXPECT_EQ(list[1].in_use, 1u);
        EXPECT_EQ(list[0].in_use, 0u);
        EXPECT_EQ(e.calls, 0);
    }
    {
        // The 900 bytes lack flag 1 and are skipped. Of the two pools of 300, the first in the
        // list becomes low and the second high, since the first is already marked when the second
        // search runs. The pool of 250 is left over.
        auto list = pool_list({{100, 1}, {900, 0}, {300, 3}, {300, 1}, {250, 1}});
        Errors e;
        Result r{};
        ASSERT_EQ(tk2_v1_wmproject_complete_allocation_classify(list.data(), on_error, &e, &r), 1);
        EXPECT_EQ(r.low_pool, &list[2]);
        EXPECT_EQ(r.low_flags, 3);
        EXPECT_EQ(r.has_high, 1);
        EXPECT_EQ(r.high_pool, &list[3]);
        // The high pool is reported by its top, header plus size, whereas the low pool is reported
        // by its start just after the header.
        EXPECT_EQ(r.high_top, reinterpret_cast<uint8_t *>(&list[3]) + 48 + 300);
        EXPECT_EQ(r.high_size, 300);
        EXPECT_EQ(list[4].in_use, 0u);
    }
    {
        // Flag 2 alone does not stand in for flag 1, so neither pool qualifies and the handler
        // must run exactly once.
        auto list = pool_list({{100, 0}, {200, 2}});
        Errors e;
        Result r{};
        EXPECT_EQ(tk2_v1_wmproject_complete_allocation_classify(list.data(), on_error, &e, &r), 0);
        EXPECT_EQ(e.calls, 1);
        EXPECT_EQ(e.code, 49);
        EXPECT_EQ(r.error, 49);
        EXPECT_EQ(r.found, 0);
        // The error handler is optional: without one the code still arrives in the result.
        EXPECT_EQ(tk2_v1_wmproject_complete_allocation_classify(nullptr, nullptr, nullptr, &r), 0);
        EXPECT_EQ(r.error, 49);
    }
}

// The descriptor is written into the start of the block itself, so the block must be aligned for
// it and the usable size is 256 - 48 = 208.
TEST(Tk2MemoryPools, AppendingTurnsABlockIntoAFreePool) {
    alignas(Desc) uint8_t block[256] = {};
    Desc other{};
    struct Seen {
        int calls = 0;
        void *block = nullptr;
        uint32_t size = 0;
        Desc *next = nullptr;
    } seen;
    const auto on_append = [](void *user, void *b, uint32_t size, Desc *next) {
        auto *s = static_cast<Seen *>(user);
        ++s->calls, s->block = b, s->size = size, s->next = next;
    };
    Result r{};
    ASSERT_EQ(
        tk2_v1_wmproject_append_free_pool_classify(block, 5, 256, &other, on_append, &seen, &r), 1);
    const auto *d = reinterpret_cast<const Desc *>(block);
    EXPECT_EQ(d->size, 208);
    EXPECT_EQ(d->remaining, 208);
    // The cursor of a new pool starts at the end of the block, not just after the header.
    EXPECT_EQ(d->cursor, block + 256);
    EXPECT_EQ(d->flags, 5);
    EXPECT_EQ(d->in_use, 0u);
    EXPECT_EQ(d->next, &other);
    EXPECT_EQ(r.pool_size, 208);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.block, block);
    // The callback gets the full block size of 256, not the 208 left after the header.
    EXPECT_EQ(seen.size, 256u);
    EXPECT_EQ(seen.next, &other);

    // A block too small for the header, or misaligned for it, is left alone.
    alignas(Desc) uint8_t small[64] = {};
    EXPECT_EQ(
        tk2_v1_wmproject_append_free_pool_classify(small, 5, 47, nullptr, on_append, &seen, &r), 0);
    EXPECT_EQ(r.too_small, 1);
    // 48 bytes would be just enough for the header, so here the odd address alone causes the
    // refusal.
    EXPECT_EQ(
        tk2_v1_wmproject_append_free_pool_classify(small + 1, 5, 48, nullptr, on_append, &seen, &r),
        0);
    EXPECT_EQ(std::vector<uint8_t>(small, small + 64), std::vector<uint8_t>(64, 0));
    // Still one call, from the successful append: refused blocks are not announced.
    EXPECT_EQ(seen.calls, 1);

    struct Add {
        uint32_t size;
        uint32_t rounded;
        uint8_t too_small;
    };
    // Memory handed in is rounded down, unlike requests, since bytes beyond the block cannot be
    // used: 51 becomes 50 and is too small, 53 becomes 52 and passes. The least accepted size, 52,
    // leaves 4 bytes after the 48-byte header. A block that is too small still returns 1 here,
    // with the verdict in too_small.
    for (const Add c : {Add{50, 50, 1}, Add{51, 50, 1}, Add{52, 52, 0}, Add{53, 52, 0}}) {
        ASSERT_EQ(tk2_v1_wmproject_add_mem_to_free_pool_classify(block, c.size, &r), 1);
        EXPECT_EQ(r.rounded_size, c.rounded) << c.size;
        EXPECT_EQ(r.too_small, c.too_small) << c.size;
    }
    EXPECT_EQ(tk2_v1_wmproject_add_mem_to_free_pool_classify(nullptr, 52, &r), 0);
}

TEST(Tk2MemoryPools, BackUpAndRestoreTouchOnlyFreePools) {
    // The arena only supplies distinct addresses to compare; its bytes are not read or written.
    uint8_t arena[64];
    auto list = pool_list({{100, 0}, {200, 0}});
    list[0].cursor = arena + 10;
    list[1].cursor = arena + 20;
    list[1].in_use = 1;
    Result r{};
    ASSERT_EQ(tk2_v1_wmproject_bup_freepool_classify(list.data(), &r), 1);
    // Both pools are walked, but only the one not in use has its cursor and remaining size saved.
    EXPECT_EQ(r.pools, 2u);
    EXPECT_EQ(r.free_pools, 1u);
    EXPECT_EQ(list[0].saved_cursor, arena + 10);
    EXPECT_EQ(list[0].saved_remaining, 100u);
    EXPECT_EQ(list[1].saved_cursor, nullptr);
    // Both pools are changed after the backup, so the restore must bring the first back to 10 and
    // 100 and leave the second at 40 and 6.
    list[0].cursor = arena + 30, list[0].remaining = 5;
    list[1].cursor = arena + 40, list[1].remaining = 6;
    ASSERT_EQ(tk2_v1_wmproject_restore_freepool_classify(list.data(), &r), 1);
    EXPECT_EQ(list[0].cursor, arena + 10);
    EXPECT_EQ(list[0].remaining, 100);
    EXPECT_EQ(list[1].cursor, arena + 40);
    EXPECT_EQ(list[1].remaining, 6);
}

// Records what the allocation callbacks were asked for. With refuse set, the allocator still
// counts the call but returns null, so a failed attempt can be told from one never made.
struct Counting {
    int allocs = 0;
    int frees = 0;
    size_t bytes = 0;
    uint32_t count = 0, block_size = 0, extra = 0;
    bool refuse = false;
};
void *counting_alloc(void *user, size_t bytes, uint32_t count, uint32_t block_size,
                     uint32_t extra) {
    auto *c = static_cast<Counting *>(user);
    ++c->allocs;
    c->bytes = bytes, c->count = count, c->block_size = block_size, c->extra = extra;
    return c->refuse ? nullptr : std::malloc(bytes);
}
void counting_free(void *user, void *memory) {
    ++static_cast<Counting *>(user)->frees;
    std::free(memory);
}

// The caller's slot is the only state: a filled slot stops another allocation, and an empty one
// stops another free. The steps below share the slot and the counters, so their order matters.
TEST(Tk2MemoryPools, SetUpAllocatesOnceAndTearDownFreesOnce) {
    Counting c;
    void *base = nullptr;
    Result r{};
    ASSERT_EQ(
        tk2_v1_wmproject_setup_memory_allocation_classify(&base, 3, 64, 7, counting_alloc, &c, &r),
        1);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(c.allocs, 1);
    EXPECT_EQ(c.bytes, 192u);
    EXPECT_EQ(c.count, 3u);
    EXPECT_EQ(c.block_size, 64u);
    EXPECT_EQ(c.extra, 7u);
    EXPECT_EQ(r.allocated, 1);
    // The block offered to the free pool is the last of the three: 2 * 64 = 128 bytes past the
    // base.
    EXPECT_EQ(r.block_to_add, static_cast<uint8_t *>(base) + 128);
    // Memory already in the slot: nothing more is asked for.
    ASSERT_EQ(
        tk2_v1_wmproject_setup_memory_allocation_classify(&base, 3, 64, 7, counting_alloc, &c, &r),
        1);
    EXPECT_EQ(c.allocs, 1);
    EXPECT_EQ(r.present, 1);
    EXPECT_EQ(r.allocated, 0);

    ASSERT_EQ(tk2_v1_wmproject_dtor_memory_allocation_classify(&base, counting_free, &c, &r), 1);
    EXPECT_EQ(c.frees, 1);
    // Clearing the slot is what makes the second teardown harmless; it succeeds with nothing
    // present and the free count stays at 1.
    EXPECT_EQ(base, nullptr);
    EXPECT_EQ(r.freed, 1);
    ASSERT_EQ(tk2_v1_wmproject_dtor_memory_allocation_classify(&base, counting_free, &c, &r), 1);
    EXPECT_EQ(c.frees, 1);
    EXPECT_EQ(r.present, 0);

    // Blocks below 52 bytes are not offered to the free pool.
    ASSERT_EQ(
        tk2_v1_wmproject_setup_memory_allocation_classify(&base, 2, 51, 0, counting_alloc, &c, &r),
        1);
    EXPECT_EQ(r.block_to_add, nullptr);
    EXPECT_EQ(tk2_v1_wmproject_dtor_memory_allocation_classify(&base, nullptr, &c, &r),
              0);  // kept, not leaked
    // Without a free function the slot must keep its pointer, so that the next call can still
    // release the memory.
    EXPECT_NE(base, nullptr);
    ASSERT_EQ(tk2_v1_wmproject_dtor_memory_allocation_classify(&base, counting_free, &c, &r), 1);
    EXPECT_EQ(c.allocs, 2);
    EXPECT_EQ(c.frees, 2);

    // Failures leave the slot empty and ask for nothing more.
    c.refuse = true;
    EXPECT_EQ(
        tk2_v1_wmproject_setup_memory_allocation_classify(&base, 3, 64, 0, counting_alloc, &c, &r),
        0);
    EXPECT_EQ(base, nullptr);
    // The refused attempt counts as the third call. The two failures after it, a null allocator
    // and a count of 0, are turned down before any allocation, so the total stays at 3.
    EXPECT_EQ(c.allocs, 3);
    EXPECT_EQ(tk2_v1_wmproject_setup_memory_allocation_classify(&base, 3, 64, 0, nullptr, &c, &r),
              0);
    EXPECT_EQ(
        tk2_v1_wmproject_setup_memory_allocation_classify(&base, 0, 64, 0, counting_alloc, &c, &r),
        0);
    EXPECT_EQ(c.allocs, 3);
}

}  // namespace
