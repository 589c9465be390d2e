// Title C's memory models under random operations: the input's first byte
// picks the model (memento heap, cache keys, pool descriptors), the rest
// drives it. No model reads a player's file; the operations are what a
// caller could hand them, hand-built records included. After every step
// the records must still hold together: both heap lists walk from their
// heads with mirrored links, the free list largest first; the key order
// sorted, unique and matching the cache mementos; pool back-ups and
// restores exact. Any index leaving its table is caught by the sanitizers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tk2/unwired/tk2_unwired_memory_pools.h"
#include "tk2/unwired/tk2_unwired_picture_cache.h"

namespace {

// Reading past the end gives 0, so a step cut short still runs, with zeros for its missing
// operands. Only more() tells the loops to stop.
struct Bytes {
    const uint8_t *p;
    size_t n;
    size_t at = 0;
    bool more() const { return at < n; }
    uint8_t u8() { return at < n ? p[at++] : 0; }
    uint16_t u16() { return (uint16_t)(u8() | u8() << 8); }
};

[[noreturn]] void broken() { std::abort(); }

// Widens before negating, because the lowest 32-bit value has no positive 32-bit counterpart.
int64_t magnitude(int32_t v) { return v < 0 ? -(int64_t)v : v; }

// The two lists share each block's prev and next, so a block can be on only one of them at a time.
void check_heap(const Tk2PortMementHeap &h) {
    bool seen[32] = {};
    int walked = 0, prev = -1;
    for (int b = h.lru_head; b != -1; b = h.block[b].next) {
        // The range test comes first because the later ones use b as an index. seen stops a
        // looping list, and prev starts at -1, so the head must have no predecessor.
        if (b < 0 || b >= 32 || seen[b] || !h.block[b].in_lru || h.block[b].in_free ||
            h.block[b].prev != prev)
            broken();
        seen[b] = true;
        prev = b;
        ++walked;
    }
    // For an empty list prev is still -1, so the tail must be -1 too.
    if (h.lru_tail != prev) broken();
    int in_lru = 0, in_free = 0;
    for (const auto &b : h.block) in_lru += b.in_lru, in_free += b.in_free;
    // Catches a block that is flagged as listed but cannot be reached from the head.
    if (in_lru != walked) broken();

    bool free_seen[32] = {};
    walked = 0, prev = -1;
    int64_t last = INT64_MAX;
    for (int b = h.free_head; b != -1; b = h.block[b].next) {
        if (b < 0 || b >= 32 || free_seen[b] || !h.block[b].in_free || h.block[b].prev != prev)
            broken();
        // Order goes by magnitude, whatever the sign: 64, -32, 16 passes, while 16, -32 does not.
        // Equal sizes may follow each other.
        if (magnitude(h.block[b].size) > last) broken();
        last = magnitude(h.block[b].size);
        free_seen[b] = true;
        prev = b;
        ++walked;
    }
    if (in_free != walked) broken();
    if (h.last_touched != -1 && (h.last_touched < 0 || h.last_touched >= 32)) broken();
}

void run_heap(Bytes &in) {
    Tk2PortMementHeap h;
    tk2_v1_wmproject_mement_state_init(&h);
    Tk2PortHeapReceipt r;
    static const uint16_t usages[] = {0, 1, 0xFFFC, 0xFFFD, 0xFFFE, 0xFFFF};
    while (in.more()) {
        const uint8_t op = in.u8(), a = in.u8(), b = in.u8();
        // Values 32 to 39 name no block, and the lists must come through those calls whole as
        // well.
        const uint16_t block = a % 40;  // a few beyond the table
        switch (op % 13) {
        case 0: tk2_v1_wmproject_3e74_48c9_touch_mement(&h, block, &r); break;
        case 1: tk2_v1_wmproject_3e74_4549_remove_mement_from_list(&h, block, &r); break;
        case 2: tk2_v1_wmproject_mement_lru_push_front(&h, block); break;
        case 3: tk2_v1_wmproject_3e74_0d32_insert_free_block(&h, block, &r); break;
        case 4: tk2_v1_wmproject_3e74_0c8c_unlink_free_block(&h, block, &r); break;
        case 5: tk2_v1_wmproject_3e74_2b30_compact_heap(&h, &r); break;
        case 6: tk2_v1_wmproject_3e74_4471_find_free_cache_index(&h, &r); break;
        case 7: tk2_v1_wmproject_3e74_583a_free_cache_index(&h, block, &r); break;
        case 8: tk2_v1_wmproject_3e74_585a_recycle_or_free_cache(&h, block, (int16_t)b, &r); break;
        case 9: tk2_v1_wmproject_3e74_44ad_reset_usage_counters(&h, b, &r); break;
        // The caller's own edits: a block's size (not while it is
        // listed free, which would unsort the list by hand), its
        // counter, and the cache map.
        case 10:
            // b is taken as signed before scaling, so sizes run from -2048 to 2032; 0xFF gives
            // -16. The index is reduced by 32 here because this code touches the table directly.
            if (!h.block[a % 32].in_free) h.block[a % 32].size = (int8_t)b * 16;
            break;
        case 11: h.block[a % 32].usage = usages[b % 6]; break;
        // Gives -2 to 33, so some entries fall outside the 0 to 31 index range on either side.
        case 12: h.cache_map[a % 32] = (int16_t)(b % 36) - 2; break;
        }
        check_heap(h);
        if (h.scan_cursor < -1 || h.scan_cursor > 31) broken();
    }
}

void check_cache(const Tk2PortCacheState &s) {
    // Must hold before the loop below, which trusts count as its bound.
    if (s.count > s.cache_capacity) broken();
    bool listed[128] = {};
    for (int i = 0; i < s.count; ++i) {
        const uint16_t ci = s.order[i];
        if (ci >= s.cache_capacity || listed[ci]) broken();
        // Equal neighbours fail too, which makes the keys unique as well as sorted.
        if (i > 0 && s.key[s.order[i - 1]] >= s.key[ci]) broken();
        listed[ci] = true;
    }
    for (int ci = 0; ci < 128; ++ci) {
        const uint16_t m = s.cache_mement[ci];
        // Runs over the whole table, past the capacity as well: a cache index missing from the
        // order may hold no memento, while a listed one may lack it.
        if (!listed[ci] && m != TK2_V1_NO_MEMENT) broken();
        if (m != TK2_V1_NO_MEMENT && m >= s.mement_capacity) broken();
    }
    if (s.free_cursor != TK2_V1_NO_MEMENT && s.free_cursor >= s.mement_capacity) broken();
}

void run_cache(Bytes &in) {
    auto *s = new Tk2PortCacheState;
    const uint16_t caps = in.u16();
    // Both of these capacities run from 0 to 128, the full table, and init must accept the zeros
    // too.
    const uint16_t cache_cap = (uint16_t)((caps & 0xFF) % 129);
    const uint16_t mement_cap = (uint16_t)((caps >> 8) % 129);
    const uint16_t pict_cap = (uint16_t)(in.u8() + in.u8() % 2);  // up to 256
    if (!tk2_v1_wmproject_cache_state_init(s, cache_cap, pict_cap, mement_cap)) broken();
    Tk2PortCacheReceipt r;
    uint16_t current = 0;
    while (in.more()) {
        const uint8_t op = in.u8();
        const uint16_t v = in.u16();
        switch (op % 10) {
        case 0:
        case 1: tk2_v1_wmproject_add_cache_hash(s, v % 300, nullptr); break;  // keys that collide
        // Indices up to 139 pass the end of the 128-entry table.
        case 2: tk2_v1_wmproject_free_cache_index(s, v % 140, &r); break;
        case 3: tk2_v1_wmproject_alloc_temp_cache_index(s); break;
        case 4: tk2_v1_wmproject_free_temp_cache_index(s, v % 140, &current, &r); break;
        case 5: tk2_v1_wmproject_free_indexed_mement(s, v, v & 1, &current, &r); break;
        case 6: tk2_v1_wmproject_find_free_mementi(s, v % 140, &r); break;
        case 7: tk2_v1_wmproject_recycle_mementi(s, v % 140, (v & 2) ? 0xFFFF : 0, 0, &r); break;
        case 8: {
            // The caller hands a picture index a memento it was given.
            const uint16_t pi = v % 260,
                           m = tk2_v1_wmproject_query_mementi_from(s, (uint16_t)(v >> 1));
            // pi can reach 259, so the write is guarded here; the memento stored may be the
            // no-memento value.
            if (pi < s->pict_capacity) s->pict_mement[pi] = m;
            tk2_v1_wmproject_query_mement_buff_from_cache_index(s, v);
            break;
        }
        case 9: {
            // The bits of v overlap between fields. For v = 0x0360 the first two are 3 and -1,
            // both flags are off, then come 0, 8 and 0xFFFF.
            const Tk2PortPictEntry e{(int16_t)(v % 5 - 1),
                                     (int16_t)(v % 3 - 1),
                                     v & 4u,
                                     v & 8u,
                                     (int16_t)((v & 16) ? -32 : 0),
                                     (uint8_t)((v & 32) ? 8 : 4),
                                     (uint16_t)((v & 64) ? 0xFFFF : v >> 8)};
            int16_t id = 0;
            tk2_v1_wmproject_alloc_image_mement(s, &e, &id, &r);
            // Runs even when the allocation failed, with whatever id then holds.
            tk2_v1_wmproject_free_image_mement(s, &e, &id, &r);
            break;
        }
        }
        check_cache(*s);
    }
    delete s;
}

// Refuses more than 1 MiB, so large requests take the caller's failure path.
void *fuzz_alloc(void *, size_t bytes, uint32_t, uint32_t, uint32_t) {
    return bytes <= (1u << 20) ? std::malloc(bytes) : nullptr;
}
void fuzz_free(void *, void *p) { std::free(p); }
void ignore_error(void *, int) {}

void run_pools(Bytes &in) {
    const int n = in.u8() % 17;
    // The spare last element gives links a zeroed descriptor to land on and keeps data() usable
    // when n is 0.
    std::vector<Tk2PortPoolDescriptor> d((size_t)n + 1);
    std::vector<Tk2PortFreePoolEntry> table((size_t)n + 1);
    uint8_t arena[256];
    for (int i = 0; i < n; ++i) {
        const uint16_t size = in.u16();
        const uint8_t link = in.u8(), bits = in.u8();
        d[i].size = d[i].remaining = (int16_t)size;
        d[i].flags = bits & 3;
        d[i].in_use = (bits >> 2) & 1;
        // bits is at most 255, so the cursor stays inside the arena.
        d[i].cursor = arena + bits;
        // Mostly the next one; sometimes anywhere, back-links and loops included.
        d[i].next = (link & 0x80) ? &d[link % (n + 1)] : (i + 1 < n ? &d[i + 1] : nullptr);
        // Link bytes from 0xC0 end the list here; 0x80 to 0xBF jump. With n = 4, 0x83 leads to
        // d[131 % 5], which is d[1].
        if ((link & 0xC0) == 0xC0) d[i].next = nullptr;
        // A flat copy of the same pools, taken before any tagging, so later changes to the
        // descriptors do not show in it.
        table[i] = {(uint16_t)d[i].in_use, d[i].flags, d[i].size};
    }
    Tk2PortPoolDescriptor *head = n ? &d[0] : nullptr;
    Tk2PortPoolResult r;
    const uint16_t wanted = in.u16();
    const uint16_t flags = in.u8() & 3;
    Tk2PortPoolDescriptor *tagged = nullptr;
    tk2_v1_wmproject_tag_largest_free_pool_classify(head, flags, &tagged, &r);
    // Tagging must have marked the pool in use, and the pool must carry all the requested flags.
    if (tagged && (tagged->in_use != 1 || (tagged->flags & flags) != flags)) broken();

    tk2_v1_wmproject_bup_freepool_classify(head, &r);
    // Links may bypass a pool, and its saved cursor then stays null, so null is skipped.
    for (int i = 0; i < n; ++i)
        if (!d[i].in_use && d[i].saved_cursor && d[i].saved_cursor != d[i].cursor) broken();
    std::vector<Tk2PortPoolDescriptor> before = d;
    // Spoils the live values so that only a real restore can pass the next check.
    for (int i = 0; i < n; ++i) d[i].cursor = arena, d[i].remaining = -1;
    tk2_v1_wmproject_restore_freepool_classify(head, &r);
    for (int i = 0; i < n; ++i)
        if (d[i].saved_cursor && !d[i].in_use && (d[i].cursor != before[i].saved_cursor)) broken();

    tk2_v1_wmproject_complete_allocation_classify(head, ignore_error, nullptr, &r);
    // Success needs a low pool with flag bit 0 set that is now in use; a high pool, if reported,
    // must be a different one with the same bit.
    if (r.ok && (!r.low_pool || !(r.low_pool->flags & 1) || r.low_pool->in_use != 1)) broken();
    if (r.has_high && (r.high_pool == r.low_pool || !(r.high_pool->flags & 1))) broken();

    int32_t index = 0;
    tk2_v1_wmproject_find_free_pool_classify(table.data(), (uint32_t)n, wanted, flags, &index, &r);
    // A negative index means nothing was found; otherwise the entry must be free and hold the
    // rounded size.
    if (index >= n ||
        (index >= 0 && (table[index].in_use || table[index].size < (int32_t)r.rounded_size)))
        broken();
    const Tk2PortBigPoolState big{in.u16(), (uint16_t)(in.u8() & 3), in.u16()};
    tk2_v1_wmproject_alloc_memory_ram_classify(wanted, flags, in.u16(), &big, table.data(),
                                               (uint32_t)n, &r);

    alignas(Tk2PortPoolDescriptor) uint8_t block[128];
    // The offset is 0 or 8 and the size at most 120, so the two together never pass the 128 bytes
    // of block.
    tk2_v1_wmproject_append_free_pool_classify(block + (in.u8() & 8), 1, in.u8() % 121, head,
                                               nullptr, nullptr, &r);

    void *base = nullptr;
    tk2_v1_wmproject_setup_memory_allocation_classify(&base, in.u8() % 8, in.u16(), 0, fuzz_alloc,
                                                      nullptr, &r);
    if (r.block_to_add && (!base || r.block_to_add < static_cast<uint8_t *>(base))) broken();
    // Called after a failed setup too, and must leave base null either way.
    tk2_v1_wmproject_dtor_memory_allocation_classify(&base, fuzz_free, nullptr, &r);
    if (base) broken();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    // A one-byte input still runs its model's set-up: the cache, for example, starts with all
    // capacities 0 and takes no step.
    Bytes in{data + 1, size - 1};
    switch (data[0] % 3) {
    case 0: run_heap(in); break;
    case 1: run_cache(in); break;
    case 2: run_pools(in); break;
    }
    return 0;
}
