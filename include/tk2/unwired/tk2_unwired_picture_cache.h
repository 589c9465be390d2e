// Title C's picture-cache bookkeeping, ported without pixels: the sorted key
// table with its cache indices, the memento tables that tie cache and
// picture indices to mementos, and the 32-block memento heap with its
// least-recently-used list and its size-ordered free list. Every record is
// the caller's; nothing here allocates or keeps state of its own. No live
// path calls these routines (the running game's image caches are other code).
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int TK2_V1_CACHE_SLOTS = 128;
inline constexpr int TK2_V1_PICT_SLOTS = 256;
inline constexpr int TK2_V1_MEMENT_SLOTS = 128;
inline constexpr int TK2_V1_MEMENT_BYTES = 32;
inline constexpr uint16_t TK2_V1_NO_MEMENT = 0xFFFF;
// An index with this bit names a cache index (bits 0-14), else a picture index.
inline constexpr uint16_t TK2_V1_CACHE_INDEX_BIT = 0x8000;
inline constexpr uint32_t TK2_V1_TEMP_KEY_BASE = 0xFFFF0000u;

struct Tk2PortCacheState {
    uint32_t key[TK2_V1_CACHE_SLOTS];
    uint16_t order[TK2_V1_CACHE_SLOTS];  // the first `count`, ascending by key
    uint16_t cache_mement[TK2_V1_CACHE_SLOTS];
    uint16_t pict_mement[TK2_V1_PICT_SLOTS];
    // The caller's memento records; no routine here reads their bytes.
    uint8_t mement[TK2_V1_MEMENT_SLOTS][TK2_V1_MEMENT_BYTES];
    uint16_t count;
    uint16_t cache_capacity;
    uint16_t pict_capacity;
    uint16_t mement_capacity;
    uint16_t temp_counter;
    uint16_t free_cursor;  // next memento to hand out, 0xFFFF when none is free
    uint16_t mement_use;
    uint16_t lowest_freed;
};

// One receipt for every picture-cache routine: the fields a routine does
// not use stay 0.
struct Tk2PortCacheReceipt {
    uint32_t ok;
    uint32_t key;
    uint16_t index;  // the index the routine was given
    uint16_t cache_index;
    uint16_t memento;
    uint16_t position;
    uint16_t owner;
    uint16_t value;
    uint16_t cleared;  // memento references cleared
    uint16_t count;    // order-table entries after the routine
    int16_t id;
    uint16_t kind;
    uint32_t size;
    uint16_t width;
    uint16_t height;
    uint8_t unflagged_kind1;
    uint8_t unflagged_other;
    uint8_t released;
    uint8_t missing;       // a required record or receipt was not given
    uint8_t out_of_range;  // an index beyond its table or capacity
    uint8_t refused;       // a full table, an absent key or an unusable entry
    uint32_t check;
};

int tk2_v1_wmproject_cache_state_init(Tk2PortCacheState *s, uint16_t cache_capacity,
                                      uint16_t pict_capacity, uint16_t mement_capacity);

// Binary search (lower bound -1, upper bound count); 1 when found. The
// position is the match or the insertion point (0xFFFF on a damaged table).
int tk2_v1_wmproject_find_ici_from_cache_hash(const Tk2PortCacheState *s, uint32_t key,
                                              uint16_t *out_position);
// The new cache index, or 0xFFFF.
uint16_t tk2_v1_wmproject_insert_cache_hash_at(Tk2PortCacheState *s, uint32_t key,
                                               uint16_t position);
// 1 when the key was present, 0 when it was added, -1 on failure.
int tk2_v1_wmproject_add_cache_hash(Tk2PortCacheState *s, uint32_t key, uint16_t *out_cache_index);

uint16_t tk2_v1_wmproject_query_mementi_from(const Tk2PortCacheState *s, uint16_t index);
// The memento record that the cache index (bits 0-14) refers to, or null.
uint8_t *tk2_v1_wmproject_query_mement_buff_from_cache_index(Tk2PortCacheState *s, uint16_t index);

uint32_t tk2_v1_wmproject_get_temp_cache_hash(Tk2PortCacheState *s);
uint16_t tk2_v1_wmproject_alloc_temp_cache_index(Tk2PortCacheState *s);
int tk2_v1_wmproject_free_cache_index(Tk2PortCacheState *s, uint16_t cache_index,
                                      Tk2PortCacheReceipt *r);
// `current_index` may be null.
int tk2_v1_wmproject_free_indexed_mement(Tk2PortCacheState *s, uint16_t index,
                                         int also_free_cache_index, uint16_t *current_index,
                                         Tk2PortCacheReceipt *r);
int tk2_v1_wmproject_free_temp_cache_index(Tk2PortCacheState *s, uint16_t cache_index,
                                           uint16_t *current_index, Tk2PortCacheReceipt *r);
// Receipt required.
int tk2_v1_wmproject_recycle_mementi(Tk2PortCacheState *s, uint16_t memento, uint16_t owner,
                                     uint16_t value, Tk2PortCacheReceipt *r);
// Receipt required; the memento handed out, or 0xFFFF.
uint16_t tk2_v1_wmproject_find_free_mementi(Tk2PortCacheState *s, uint16_t requested,
                                            Tk2PortCacheReceipt *r);

// Receipt only: the byte size of a new picture.
int tk2_v1_wmproject_alloc_new_pict(int16_t id, uint16_t width, uint16_t height,
                                    uint8_t bits_per_pixel, Tk2PortCacheReceipt *r);
// The cache key of three graphics-data identifiers (0 without them).
uint32_t tk2_v1_wmproject_calc_pict_ent_hash(const uint16_t *ids3);
void *tk2_v1_wmproject_aj32(void *p);

struct Tk2PortPictureToCache {
    uint16_t word[4];
    uint8_t enabled;
};
struct Tk2PortCacheEntry {
    uint16_t kind;
    uint16_t id;
    uint16_t fourth;
    uint16_t second;
    uint16_t third;
    uint8_t present;
};
// Receipt required.
int tk2_v1_wmproject_0b36_00c3_cache_picture(const Tk2PortPictureToCache *pict,
                                             Tk2PortCacheEntry *out, Tk2PortCacheReceipt *r);

struct Tk2PortPictEntry {
    int16_t id;      // -1 none
    int16_t alt_id;  // -1 none
    uint32_t derived;
    uint32_t own_id;
    int16_t format;  // -32: the plain picture format
    uint8_t bits_per_pixel;
    uint16_t memento;  // 0xFFFF none
};
inline constexpr int16_t TK2_V1_PLAIN_PICT_FORMAT = -32;
struct Tk2PortPictDescriptor {
    uint16_t flags;  // bit 2: picture with an entry; bit 3: cache index below
    uint16_t cache_index;
};
inline constexpr uint16_t TK2_V1_PICT_HAS_ENTRY = 0x0004;
inline constexpr uint16_t TK2_V1_PICT_HAS_CACHE_INDEX = 0x0008;

// Receipt required for these five.
int tk2_v1_wmproject_alloc_image_mement(const Tk2PortCacheState *s, const Tk2PortPictEntry *e,
                                        int16_t *out_id, Tk2PortCacheReceipt *r);
int tk2_v1_wmproject_alloc_pict_mement(const Tk2PortCacheState *s, const Tk2PortPictDescriptor *d,
                                       const Tk2PortPictEntry *e, int16_t *out_id,
                                       Tk2PortCacheReceipt *r);
int tk2_v1_wmproject_free_image_mement(Tk2PortCacheState *s, const Tk2PortPictEntry *e,
                                       int16_t *current_id, Tk2PortCacheReceipt *r);
int tk2_v1_wmproject_free_pict_mement(Tk2PortCacheState *s, const Tk2PortPictDescriptor *d,
                                      const Tk2PortPictEntry *e, int16_t *current_id,
                                      Tk2PortCacheReceipt *r);
int tk2_v1_wmproject_free_pict6(uint8_t flag, uint16_t kind, uint16_t value,
                                Tk2PortCacheReceipt *r);

// ---- the memento heap ----
inline constexpr int TK2_V1_HEAP_BLOCKS = 32;
inline constexpr uint16_t TK2_V1_USAGE_NEVER_A = 0xFFFE;  // never touched
inline constexpr uint16_t TK2_V1_USAGE_NEVER_B = 0xFFFF;  // never touched; out of use
inline constexpr int16_t TK2_V1_MAP_FREE = -1;
inline constexpr int16_t TK2_V1_MAP_RESERVED = -2;

struct Tk2PortMementBlock {
    int16_t number;
    uint16_t spare;  // keeps the size aligned; always 0
    int32_t size;    // negative for a free block
    uint16_t usage;
    int16_t prev;  // links: 0-31, else none
    int16_t next;
    int16_t cache_index;
    int16_t value;
    uint8_t in_free;
    uint8_t in_lru;
};
static_assert(sizeof(Tk2PortMementBlock) == 20);

struct Tk2PortMementHeap {
    Tk2PortMementBlock block[TK2_V1_HEAP_BLOCKS];
    int16_t lru_head;
    int16_t lru_tail;
    int16_t last_touched;
    int16_t free_head;
    int16_t free_tail;
    int16_t scan_cursor;
    int16_t reserved_count;
    uint16_t spare0;
    int16_t cache_map[TK2_V1_HEAP_BLOCKS];   // block by cache index, -1 free, -2 reserved
    int16_t second_map[TK2_V1_HEAP_BLOCKS];  // never read here
    uint32_t generation;
    int32_t free_total;
    uint8_t spare1[4];  // the original record's length is kept
};
static_assert(sizeof(Tk2PortMementHeap) == 796);

// Receipts of the heap routines: `check` is the heap check of the heap after
// the routine, not a digest of the receipt.
struct Tk2PortHeapReceipt {
    uint32_t ok;
    int16_t block;
    int16_t cache_index;
    uint16_t usage;
    int16_t value;
    uint32_t generation;
    uint16_t free_blocks;
    uint16_t used_blocks;
    uint16_t reset_counters;
    uint16_t never_touched;
    int32_t free_total;
    uint8_t skipped;  // a never-touched block left alone
    uint8_t missing;
    uint8_t out_of_range;
    uint8_t refused;  // the block is on the other list, or not found
    uint32_t check;
};

void tk2_v1_wmproject_mement_state_init(Tk2PortMementHeap *h);
// FNV-1a over the 640 block bytes, XORed with the four list ends times their
// factors; 1 when that is 0 (or with no heap).
uint32_t tk2_v1_wmproject_mement_heap_check(const Tk2PortMementHeap *h);

int tk2_v1_wmproject_mement_lru_push_front(Tk2PortMementHeap *h, uint16_t block);
int tk2_v1_wmproject_3e74_48c9_touch_mement(Tk2PortMementHeap *h, uint16_t block,
                                            Tk2PortHeapReceipt *r);
int tk2_v1_wmproject_3e74_4549_remove_mement_from_list(Tk2PortMementHeap *h, uint16_t block,
                                                       Tk2PortHeapReceipt *r);
int tk2_v1_wmproject_3e74_0c8c_unlink_free_block(Tk2PortMementHeap *h, uint16_t block,
                                                 Tk2PortHeapReceipt *r);
int tk2_v1_wmproject_3e74_0d32_insert_free_block(Tk2PortMementHeap *h, uint16_t block,
                                                 Tk2PortHeapReceipt *r);
int tk2_v1_wmproject_3e74_2b30_compact_heap(Tk2PortMementHeap *h, Tk2PortHeapReceipt *r);
int tk2_v1_wmproject_3e74_583a_free_cache_index(Tk2PortMementHeap *h, uint16_t cache_index,
                                                Tk2PortHeapReceipt *r);
int tk2_v1_wmproject_3e74_585a_recycle_or_free_cache(Tk2PortMementHeap *h, uint16_t cache_index,
                                                     int16_t value, Tk2PortHeapReceipt *r);
// The reserved heap cache index, or -1.
int16_t tk2_v1_wmproject_3e74_4471_find_free_cache_index(Tk2PortMementHeap *h,
                                                         Tk2PortHeapReceipt *r);
int tk2_v1_wmproject_3e74_44ad_reset_usage_counters(Tk2PortMementHeap *h, uint32_t generation,
                                                    Tk2PortHeapReceipt *r);

// Brings the heap to the given generation: 1 on success.
using Tk2PortHeapRefreshFn = int (*)(Tk2PortMementHeap *h, uint32_t generation, void *arg);
// 0 for a newly added key, 1 for a found one (its heap block touched), -1 on failure.
int tk2_v1_wmproject_add_cache_hash_with_mement(Tk2PortCacheState *s, Tk2PortMementHeap *h,
                                                uint32_t key, uint32_t generation,
                                                Tk2PortHeapRefreshFn refresh, void *arg,
                                                uint16_t *out_cache_index);
