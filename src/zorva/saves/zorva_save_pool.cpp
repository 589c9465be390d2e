/*
 * Keeps a champion pool as its big-endian blob instead of decoded fields. The check works out a
 * blob's length from its roster count, deserialising copies that many bytes, and serialising gives
 * them back unchanged; the getters read straight from the stored bytes. A size of 0 means no pool
 * is held, and a 40-byte empty blob is written for it.
 */
#include "zorva_save_pool.h"

#include <cstring>

#include "gk_bytes.h"

namespace {

uint32_t clamped_roster(uint32_t n) { return n > ZORVA_SAVE_POOL_MAX_ROSTER ? (uint32_t)ZORVA_SAVE_POOL_MAX_ROSTER : n; }

// The blob of a pool with no champion and no party.
void write_empty(uint8_t *out) {
    std::memset(out, 0, 40);
    std::memcpy(out, "CHPN", 4);
    gk_put_be32(out + 4, 1);
    // All ones reads back as -1, the leader that an empty pool reports too.
    gk_put_be32(out + 16, 0xFFFFFFFFu);
    gk_put_be32(out + 20, 0xFFFFFFFFu);
    for (int i = 0; i < 4; ++i) gk_put_be32(out + 24 + 4 * i, 0xFFFFFFFFu);
}

}  // namespace

size_t zorva_v1_save_pool_size_for_roster(uint32_t roster_count) {
    // A roster count above the maximum is sized as the maximum, which bounds the length a check
    // can report.
    return ZORVA_SAVE_POOL_RECORD * clamped_roster(roster_count) + 40;
}

int zorva_v1_save_pool_check(const uint8_t *bytes, size_t size, size_t *used) {
    if (used) *used = 0;
    if (!bytes || size < 32) return -1;
    if (std::memcmp(bytes, "CHPN", 4) != 0) return -2;
    if (gk_be32(bytes + 4) != 1) return -3;
    const size_t need = zorva_v1_save_pool_size_for_roster(gk_be32(bytes + 8));
    // Extra bytes are allowed and left out of the used length.
    if (size < need) return -1;
    if (used) *used = need;
    return 0;
}

size_t zorva_v1_save_pool_serialize_size(const ZorvaSavePool *pool) {
    if (!pool) return 0;
    return pool->size ? pool->size : 40;
}

size_t zorva_v1_save_pool_serialize(const ZorvaSavePool *pool, uint8_t *buffer, size_t capacity) {
    const size_t size = zorva_v1_save_pool_serialize_size(pool);
    if (!pool || !buffer || capacity < size || size > ZORVA_SAVE_POOL_MAX_BYTES) return 0;
    if (pool->size)
        std::memcpy(buffer, pool->bytes, size);
    else
        write_empty(buffer);
    return size;
}

int zorva_v1_save_pool_deserialize(ZorvaSavePool *pool, const uint8_t *bytes, size_t size) {
    if (!pool) return -1;
    size_t used = 0;
    // Checked before the copy, so a refused blob leaves the pool as it was.
    const int code = zorva_v1_save_pool_check(bytes, size, &used);
    if (code != 0) return code;
    std::memcpy(pool->bytes, bytes, used);
    pool->size = (uint32_t)used;
    return 0;
}

uint32_t zorva_v1_save_pool_roster_count(const ZorvaSavePool *pool) {
    return pool && pool->size ? clamped_roster(gk_be32(pool->bytes + 8)) : 0;
}

uint32_t zorva_v1_save_pool_party_count(const ZorvaSavePool *pool) {
    if (!pool || !pool->size) return 0;
    const uint32_t n = gk_be32(pool->bytes + 12);
    return n > 4 ? 4 : n;
}

int32_t zorva_v1_save_pool_leader(const ZorvaSavePool *pool) {
    return pool && pool->size ? (int32_t)gk_be32(pool->bytes + 16) : -1;
}
