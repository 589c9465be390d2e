#include "rqz_v1_skin_cache.h"

#include <cstring>

namespace {

void reset_columns(RqzV1WallSkinCache *c, int level) {
    std::memset(c->columns, 0, sizeof c->columns);
    for (int32_t &n : c->column_length) n = -1;
    c->level = level;
}

bool square_ok(int level, int width, int height, int x, int y) {
    return level >= 0 && x >= 0 && y >= 0 && x < width && y < height && x <= 31 && y <= 31;
}

}  // namespace

void rqz_v1_skin_cache_init(RqzV1WallSkinCache *cache) {
    if (!cache) return;
    std::memset(cache, 0, sizeof *cache);
    reset_columns(cache, -1);
}

// The cache holds copies only, so releasing is emptying.
void rqz_v1_skin_cache_cleanup(RqzV1WallSkinCache *cache) { rqz_v1_skin_cache_init(cache); }

uint32_t rqz_v1_skin_cache_column_record_id(int level, int x) {
    if (level < 0 || x < 0) return 0;
    return 0x04000000u | (uint32_t)level << 4 | (uint32_t)(x / 2);
}

int rqz_v1_skin_cache_get_skin(RqzV1WallSkinCache *cache, RqzV1SkinRecordLookup lookup, void *context, int level,
                               int width, int height, int x, int y) {
    if (!cache || !square_ok(level, width, height, x, y)) return 0;
    if (cache->level != level) reset_columns(cache, level);
    const int pair = x / 2;
    if (cache->column_length[pair] < 0) {
        const uint8_t *data = nullptr;
        int32_t size = 0;
        int32_t kept = 0;
        if (lookup && lookup(rqz_v1_skin_cache_column_record_id(level, x), &data, &size, context) && data && size > 0) {
            kept = size > (int32_t)RQZ_SKIN_COLUMN_BYTES ? (int32_t)RQZ_SKIN_COLUMN_BYTES : size;
            std::memcpy(cache->columns[pair], data, (size_t)kept);
        }
        cache->column_length[pair] = kept;
    }
    const int at = y * 2 + (x & 1);
    return at < cache->column_length[pair] ? cache->columns[pair][at] : 0;
}

int rqz_v1_skin_cache_get_default_skin(RqzV1WallSkinCache *cache, RqzV1SkinRecordLookup lookup, void *context,
                                       int level) {
    if (!cache || level < 0 || level >= RQZ_SKIN_LEVELS) return 0;
    if (!cache->defaults_loaded) {
        const uint8_t *data = nullptr;
        int32_t size = 0;
        if (lookup && lookup(0x4800000u, &data, &size, context) && data && size > 0) {
            std::memcpy(cache->defaults, data, (size_t)(size > (int32_t)RQZ_SKIN_LEVELS ? (int32_t)RQZ_SKIN_LEVELS : size));
        }
        cache->defaults_loaded = 1;
    }
    return cache->defaults[level];
}

int rqz_v1_skin_cache_set_skin(RqzV1WallSkinCache *cache, int level, int width, int height, int x, int y,
                               uint8_t skin) {
    if (!cache || !square_ok(level, width, height, x, y)) return 0;
    if (cache->level != level) reset_columns(cache, level);
    const int pair = x / 2, at = y * 2 + (x & 1);
    if (cache->column_length[pair] < at + 1) {
        if (cache->column_length[pair] < 0) cache->column_length[pair] = 0;
        cache->column_length[pair] = at + 1;
    }
    cache->columns[pair][at] = skin;
    return 1;
}
