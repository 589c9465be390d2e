// Title B's per-level wall skin cache: a default skin per level and, for
// each pair of square columns of the current level, the saved skin bytes,
// each fetched once through a record lookup and served from the cache
// after that. A level change empties the column table.
#pragma once
#include <cstdint>

enum : int { RQZ_SKIN_LEVELS = 64, RQZ_SKIN_COLUMN_PAIRS = 16, RQZ_SKIN_COLUMN_BYTES = 64 };

struct RqzV1WallSkinCache {
    int32_t level;  // -1 none
    uint8_t defaults[RQZ_SKIN_LEVELS];
    int32_t defaults_loaded;
    uint8_t columns[RQZ_SKIN_COLUMN_PAIRS][RQZ_SKIN_COLUMN_BYTES];  // y * 2 + (x & 1)
    int32_t column_length[RQZ_SKIN_COLUMN_PAIRS];                    // -1 not loaded
};

// 1 with the record's bytes and length, 0 when there is none.
typedef int (*RqzV1SkinRecordLookup)(uint32_t key, const uint8_t **data, int32_t *size, void *context);

void rqz_v1_skin_cache_init(RqzV1WallSkinCache *cache);
void rqz_v1_skin_cache_cleanup(RqzV1WallSkinCache *cache);
// 0x04000000 | level << 4 | x / 2; 0 for a negative level or x.
uint32_t rqz_v1_skin_cache_column_record_id(int level, int x);
// 0x4800000: the one record of the 64 per-level default skins.
uint32_t rqz_v1_skin_cache_default_record_id();
// Makes `level` current with every column unloaded; the defaults stay.
void rqz_v1_skin_cache_reset_level_columns(RqzV1WallSkinCache *cache, int level);
// The rqzwin routines this cache follows, as a fixed text.
const char *rqz_v1_skin_cache_source_evidence();
int rqz_v1_skin_cache_get_skin(RqzV1WallSkinCache *cache, RqzV1SkinRecordLookup lookup, void *context, int level,
                               int width, int height, int x, int y);
int rqz_v1_skin_cache_get_default_skin(RqzV1WallSkinCache *cache, RqzV1SkinRecordLookup lookup, void *context,
                                       int level);
int rqz_v1_skin_cache_set_skin(RqzV1WallSkinCache *cache, int level, int width, int height, int x, int y,
                               uint8_t skin);
