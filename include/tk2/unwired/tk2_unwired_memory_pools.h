// A model of title C's original memory-pool allocator: free pools carved
// from memory blocks, and a low and a high big pool for long-lived data.
// Each classifier takes the values the original routine decided on and
// reports which branch applies and what it computes; those that build or
// walk pool descriptors do that small step on the records they are given.
// Nothing is allocated except through the set-up step's allocator callback.
// No live path calls the model.
#pragma once
#include <cstddef>
#include <cstdint>

// The header at the start of a free pool's memory block.
struct Tk2PortPoolDescriptor {
    uint32_t in_use;
    uint16_t flags;  // bit 0: may serve as a big pool
    int32_t size;    // the block size less the header
    int32_t remaining;
    uint8_t *cursor;
    uint8_t *saved_cursor;
    uint32_t saved_remaining;
    Tk2PortPoolDescriptor *next;
};
inline constexpr int32_t TK2_V1_POOL_HEADER = 48;
static_assert(sizeof(void *) != 8 || sizeof(Tk2PortPoolDescriptor) == TK2_V1_POOL_HEADER);
inline constexpr uint16_t TK2_V1_POOL_BIG_CAPABLE = 0x0001;

struct Tk2PortFreePoolEntry {
    uint16_t in_use;
    uint16_t flags;
    int32_t size;
};

struct Tk2PortBigPoolState {
    uint32_t total_free;
    uint16_t flags;
    uint32_t available_for_free_pools;
};

// Allocation mode: bits 0-14 the pool kind, bit 15 a flag kept in the tag.
inline constexpr uint16_t TK2_V1_POOL_KIND_FREE = 0;
inline constexpr uint16_t TK2_V1_POOL_KIND_LOW = 1;
inline constexpr uint16_t TK2_V1_POOL_KIND_HIGH = 2;
inline constexpr uint16_t TK2_V1_POOL_MODE_FLAG = 0x8000;

enum Tk2PortPoolSource : uint16_t {
    TK2_V1_POOL_SOURCE_NONE = 0,
    TK2_V1_POOL_SOURCE_FREE_POOL = 1,      // a best-fit free pool
    TK2_V1_POOL_SOURCE_NEW_FREE_POOL = 2,  // a new free pool taken from the big pools
    TK2_V1_POOL_SOURCE_LOW_BIG_POOL = 3,
    TK2_V1_POOL_SOURCE_HIGH_BIG_POOL = 4,
    TK2_V1_POOL_SOURCE_OUT_OF_MEMORY = 5,
};

// One result record for every classifier; fields a classifier does not use
// stay 0.
struct Tk2PortPoolResult {
    uint32_t ok;
    uint32_t size;          // the size as given
    uint32_t rounded_size;  // rounded to even (up, or down when adding memory)
    uint8_t rounded;        // the size was odd
    uint8_t found;
    uint8_t too_small;
    uint8_t present;  // memory was there (tear-down), a list was given
    uint8_t freed;
    uint8_t allocated;
    uint8_t mode_flag;
    uint8_t error_called;
    uint16_t flags;
    uint16_t mode;
    uint16_t tag;
    uint16_t source;  // Tk2PortPoolSource
    int32_t index;
    uint32_t scanned;
    uint32_t surplus;  // the smallest surplus; 0xFFFFFFFF when none
    int32_t pool_size;
    int32_t difference;  // pool size less the wanted size
    uint32_t pools;
    uint32_t free_pools;
    int32_t error;
    // Completing the allocation: the big pools chosen.
    Tk2PortPoolDescriptor *low_pool;
    uint8_t *low_start;
    uint8_t *low_cursor;
    int32_t low_size;
    uint16_t low_flags;
    uint8_t has_high;
    Tk2PortPoolDescriptor *high_pool;
    uint8_t *high_top;
    int32_t high_size;
    uint16_t high_flags;
    // Set-up: the block to add to the free pool, or null.
    uint8_t *block_to_add;
};

int tk2_v1_wmproject_get_from_freepool_classify(int32_t pool_size, uint32_t wanted,
                                                Tk2PortPoolResult *r);
// Best fit from the last entry; writes the chosen index or -1.
int tk2_v1_wmproject_find_free_pool_classify(const Tk2PortFreePoolEntry *table, uint32_t count,
                                             uint32_t wanted, uint16_t wanted_flags,
                                             int32_t *out_index, Tk2PortPoolResult *r);
int tk2_v1_wmproject_alloc_memory_ram_classify(uint32_t wanted, uint16_t wanted_flags,
                                               uint16_t mode, const Tk2PortBigPoolState *big,
                                               const Tk2PortFreePoolEntry *table, uint32_t count,
                                               Tk2PortPoolResult *r);
int tk2_v1_wmproject_dealloc_lobigpool_classify(uint32_t size, Tk2PortPoolResult *r);
int tk2_v1_wmproject_dealloc_hibigpool_classify(uint32_t size, Tk2PortPoolResult *r);
int tk2_v1_wmproject_alloc_freepool_memory_classify(uint32_t size, int flag, Tk2PortPoolResult *r);
int tk2_v1_wmproject_alloc_lobigpool_memory_classify(uint32_t size, int flag, Tk2PortPoolResult *r);
int tk2_v1_wmproject_alloc_hibigpool_memory_classify(uint32_t size, int flag, Tk2PortPoolResult *r);
int tk2_v1_wmproject_tag_largest_free_pool_classify(Tk2PortPoolDescriptor *list,
                                                    uint16_t wanted_flags,
                                                    Tk2PortPoolDescriptor **out_pool,
                                                    Tk2PortPoolResult *r);

using Tk2PortPoolAppendFn = void (*)(void *user, void *block, uint32_t block_size,
                                     Tk2PortPoolDescriptor *next);
// The block must hold the header and be aligned for it.
int tk2_v1_wmproject_append_free_pool_classify(void *block, uint16_t flags, uint32_t block_size,
                                               Tk2PortPoolDescriptor *next,
                                               Tk2PortPoolAppendFn append, void *user,
                                               Tk2PortPoolResult *r);
int tk2_v1_wmproject_add_mem_to_free_pool_classify(const void *memory, uint32_t size,
                                                   Tk2PortPoolResult *r);
int tk2_v1_wmproject_bup_freepool_classify(Tk2PortPoolDescriptor *list, Tk2PortPoolResult *r);
int tk2_v1_wmproject_restore_freepool_classify(Tk2PortPoolDescriptor *list, Tk2PortPoolResult *r);

using Tk2PortPoolErrorFn = void (*)(void *user, int code);
int tk2_v1_wmproject_complete_allocation_classify(Tk2PortPoolDescriptor *list,
                                                  Tk2PortPoolErrorFn error, void *user,
                                                  Tk2PortPoolResult *r);

using Tk2PortPoolAllocFn = void *(*)(void *user, size_t bytes, uint32_t count, uint32_t block_size,
                                     uint32_t extra);
using Tk2PortPoolFreeFn = void (*)(void *user, void *memory);
int tk2_v1_wmproject_setup_memory_allocation_classify(void **base, uint32_t count,
                                                      uint32_t block_size, uint32_t extra,
                                                      Tk2PortPoolAllocFn alloc, void *user,
                                                      Tk2PortPoolResult *r);
int tk2_v1_wmproject_dtor_memory_allocation_classify(void **base, Tk2PortPoolFreeFn free_fn,
                                                     void *user, Tk2PortPoolResult *r);
