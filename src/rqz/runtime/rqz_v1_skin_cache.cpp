/*
 * Caches wall skins for one level at a time, plus one table of default skins covering the levels.
 * A read loads the needed pair of columns through a lookup supplied by the caller, copies the
 * bytes and answers later reads from the copy. Asking for another level throws the cached columns
 * away but keeps the defaults. Init must run first, because a zeroed cache would look as if its
 * columns were loaded and empty.
 */
#include "rqz/runtime/rqz_v1_skin_cache.h"

#include <cstring>

namespace {

// A length of -1 means not looked up yet, whereas 0 means looked up and nothing found. Without
// that difference a missing record would be searched for on each read.
void reset_columns(RqzV1WallSkinCache *c, int level) {
    std::memset(c->columns, 0, sizeof c->columns);
    for (int32_t &n : c->column_length) n = -1;
    c->level = level;
}

bool square_inside(int level, int width, int height, int x, int y) {
    return level >= 0 && x >= 0 && y >= 0 && x < width && y < height;
}

}  // namespace

void rqz_v1_skin_cache_init(RqzV1WallSkinCache *cache) {
    if (!cache) return;
    std::memset(cache, 0, sizeof *cache);
    reset_columns(cache, -1);
}

// The cache holds copies only, so releasing is emptying.
void rqz_v1_skin_cache_cleanup(RqzV1WallSkinCache *cache) { rqz_v1_skin_cache_init(cache); }

void rqz_v1_skin_cache_reset_level_columns(RqzV1WallSkinCache *cache, int level) {
    if (cache) reset_columns(cache, level);
}

uint32_t rqz_v1_skin_cache_default_record_id() { return 0x4800000u; }

const char *rqz_v1_skin_cache_source_evidence() {
    return "rqzwin wall skins: column records 0x4000000 | level << 4 | x / 2, 16 cached column pairs of at most "
           "64 bytes, byte y * 2 + (x & 1), one default-skin record 0x4800000 of 64 levels";
}

// Neighbouring columns share a record: level 2 with x 4 or 5 gives 0x04000000 | 0x20 | 2 =
// 0x04000022. Negative input gives 0.
uint32_t rqz_v1_skin_cache_column_record_id(int level, int x) {
    if (level < 0 || x < 0) return 0;
    return 0x04000000u | (uint32_t)level << 4 | (uint32_t)(x / 2);
}

int rqz_v1_skin_cache_get_skin(RqzV1WallSkinCache *cache, RqzV1SkinRecordLookup lookup, void *context, int level,
                               int width, int height, int x, int y) {
    // Only x is bounded here: a row past 31 indexes beyond any 64-byte
    // column and so answers 0 once the column is loaded, as the original.
    if (!cache || !square_inside(level, width, height, x, y) || x > 31) return 0;
    if (cache->level != level) reset_columns(cache, level);
    const int pair = x / 2;
    if (cache->column_length[pair] < 0) {
        const uint8_t *data = nullptr;
        int32_t size = 0;
        int32_t kept = 0;
        // A failed or empty lookup leaves kept at 0, which is stored below as the length, so the
        // pair is not asked for again until the columns are reset.
        if (lookup && lookup(rqz_v1_skin_cache_column_record_id(level, x), &data, &size, context) && data && size > 0) {
            kept = size > (int32_t)RQZ_SKIN_COLUMN_BYTES ? (int32_t)RQZ_SKIN_COLUMN_BYTES : size;
            std::memcpy(cache->columns[pair], data, (size_t)kept);
        }
        cache->column_length[pair] = kept;
    }
    // The two columns of a pair are interleaved row by row: x 5, y 3 is byte 3 * 2 + 1 = 7 of pair
    // 2. A short record simply reads as skin 0 beyond its end.
    const int at = y * 2 + (x & 1);
    return at < cache->column_length[pair] ? cache->columns[pair][at] : 0;
}

int rqz_v1_skin_cache_get_default_skin(RqzV1WallSkinCache *cache, RqzV1SkinRecordLookup lookup, void *context,
                                       int level) {
    if (!cache || level < 0 || level >= RQZ_SKIN_LEVELS) return 0;
    // The flag is set even when the lookup fails, so it is tried once until the cache is
    // initialised again. Levels the record does not reach keep the zero from init.
    if (!cache->defaults_loaded) {
        const uint8_t *data = nullptr;
        int32_t size = 0;
        if (lookup && lookup(rqz_v1_skin_cache_default_record_id(), &data, &size, context) && data && size > 0) {
            std::memcpy(cache->defaults, data, (size_t)(size > (int32_t)RQZ_SKIN_LEVELS ? (int32_t)RQZ_SKIN_LEVELS : size));
        }
        cache->defaults_loaded = 1;
    }
    return cache->defaults[level];
}

int rqz_v1_skin_cache_set_skin(RqzV1WallSkinCache *cache, int level, int width, int height, int x, int y,
                               uint8_t skin) {
    if (!cache || !square_inside(level, width, height, x, y)) return 0;
    // The level switches before the 32-square bound is checked, so a
    // refused write still drops the old level's columns (kept as the
    // original orders it).
    if (cache->level != level) reset_columns(cache, level);
    if (x >= 32 || y >= 32) return 0;
    const int pair = x / 2, at = y * 2 + (x & 1);
    // The length has to cover the new byte, or the bound in rqz_v1_skin_cache_get_skin would hide
    // it. For x 5, y 3 the byte is 7 and the length becomes at least 8. Bytes skipped over are
    // zero from the reset.
    if (cache->column_length[pair] < at + 1) {
        cache->column_length[pair] = at + 1;
    }
    cache->columns[pair][at] = skin;
    return 1;
}
