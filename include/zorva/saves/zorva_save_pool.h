// The champion pool as a save carries it: the bytes of its "CHPN" blob
// (big-endian; 24 header bytes, 274 bytes per roster champion, at most 24,
// then the four party member indexes). The pool record and its own reader
// and writer belong to the champion module; until the save paths are
// joined to it they hold the pool as this opaque, fixed-size blob, checked
// the way the pool's reader checks it before anything is copied.
#pragma once
#include <cstddef>
#include <cstdint>

enum : size_t {
    ZORVA_SAVE_POOL_HEADER = 24,
    ZORVA_SAVE_POOL_RECORD = 274,
    ZORVA_SAVE_POOL_MAX_ROSTER = 24,
    ZORVA_SAVE_POOL_MAX_BYTES = ZORVA_SAVE_POOL_RECORD * ZORVA_SAVE_POOL_MAX_ROSTER + 40,
};

struct ZorvaSavePool {
    uint32_t size;  // 0: an empty pool, written as the 40-byte blob of no champion
    uint8_t bytes[ZORVA_SAVE_POOL_MAX_BYTES];
};

// The blob's size for a roster count (more than 24 counts as 24).
size_t zorva_v1_save_pool_size_for_roster(uint32_t roster_count);

// Checks a blob as the pool's reader does: 0, or -1 (null, fewer than 32
// bytes, fewer bytes than the clamped roster count needs), -2 (magic),
// -3 (version). Where given, *used receives the bytes the blob takes.
int zorva_v1_save_pool_check(const uint8_t *bytes, size_t size, size_t *used);

// The pool's blob: its size, and writing it (bytes written, 0 for a null
// pool or buffer or a short buffer).
size_t zorva_v1_save_pool_serialize_size(const ZorvaSavePool *pool);
size_t zorva_v1_save_pool_serialize(const ZorvaSavePool *pool, uint8_t *buffer, size_t capacity);
// Takes a blob into the pool: the check's code; the pool is changed only on 0.
int zorva_v1_save_pool_deserialize(ZorvaSavePool *pool, const uint8_t *bytes, size_t size);

// The header words of a held blob (0 for an empty or null pool; the leader
// -1 then).
uint32_t zorva_v1_save_pool_roster_count(const ZorvaSavePool *pool);
uint32_t zorva_v1_save_pool_party_count(const ZorvaSavePool *pool);
int32_t zorva_v1_save_pool_leader(const ZorvaSavePool *pool);
