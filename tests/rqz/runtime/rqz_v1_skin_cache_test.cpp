// The wall skin cache against a record pool that counts what it is asked
// for: what survives a level change, what is asked once, and the bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "rqz/runtime/rqz_v1_skin_cache.h"

namespace {

// Drives the wall skin cache through a lookup callback backed by a map of records, which the tests
// fill as they need. Each request is counted by key, so a test can tell a value served from the
// cache from one fetched again. The cache holds one level's columns at a time, while the default
// skins outlive level changes.
struct Pool {
    std::map<uint32_t, std::vector<uint8_t>> records;
    std::map<uint32_t, int> asked;
};

int lookup(uint32_t key, const uint8_t **data, int32_t *size, void *context) {
    Pool *p = static_cast<Pool *>(context);
    // Counted before the search, so requests for missing records show up too.
    ++p->asked[key];
    auto it = p->records.find(key);
    if (it == p->records.end()) return 0;
    *data = it->second.data();
    *size = (int32_t)it->second.size();
    return 1;
}

struct Cache {
    RqzV1WallSkinCache c;
    Cache() { rqz_v1_skin_cache_init(&c); }
    ~Cache() { rqz_v1_skin_cache_cleanup(&c); }
};

TEST(RqzSkinCacheLevels, AnotherLevelDropsColumnsButKeepsDefaults) {
    Pool pool;
    std::vector<uint8_t> defaults(64, 0);
    defaults[1] = 7;
    defaults[2] = 9;
    pool.records[rqz_v1_skin_cache_default_record_id()] = defaults;
    Cache k;
    EXPECT_EQ(7, rqz_v1_skin_cache_get_default_skin(&k.c, lookup, &pool, 1));
    ASSERT_EQ(1, rqz_v1_skin_cache_set_skin(&k.c, 1, 32, 32, 4, 4, 55));
    EXPECT_EQ(55, rqz_v1_skin_cache_get_skin(&k.c, lookup, &pool, 1, 32, 32, 4, 4));
    // Level 2 empties the columns: level 1's written skin is gone when the
    // pool has no record of it.
    EXPECT_EQ(0, rqz_v1_skin_cache_get_skin(&k.c, lookup, &pool, 2, 32, 32, 4, 4));
    // Going back does not restore the 55: the switch to level 2 dropped it, and set_skin never
    // wrote it to the pool.
    EXPECT_EQ(0, rqz_v1_skin_cache_get_skin(&k.c, lookup, &pool, 1, 32, 32, 4, 4));
    EXPECT_EQ(9, rqz_v1_skin_cache_get_default_skin(&k.c, lookup, &pool, 2));
    EXPECT_EQ(1, pool.asked[0x4800000u]);
    // A reset keeps the defaults too.
    rqz_v1_skin_cache_reset_level_columns(&k.c, 3);
    EXPECT_EQ(3, k.c.level);
    for (int n : k.c.column_length) EXPECT_EQ(-1, n);
    EXPECT_EQ(7, rqz_v1_skin_cache_get_default_skin(&k.c, lookup, &pool, 1));
}

TEST(RqzSkinCacheLevels, MissingColumnIsAskedForOnce) {
    Pool pool;
    Cache k;
    for (int y = 0; y < 6; ++y) EXPECT_EQ(0, rqz_v1_skin_cache_get_skin(&k.c, lookup, &pool, 0, 20, 20, 7, y));
    EXPECT_EQ(1, pool.asked[rqz_v1_skin_cache_column_record_id(0, 7)]);
    // Length 0 means asked for and missing, which stops further lookups; -1, as after a reset,
    // means not asked for yet.
    EXPECT_EQ(0, k.c.column_length[3]);
    // A record longer than 64 bytes is cut: row 32 can never hit.
    pool.records[rqz_v1_skin_cache_column_record_id(0, 0)] = std::vector<uint8_t>(80, 5);
    EXPECT_EQ(5, rqz_v1_skin_cache_get_skin(&k.c, lookup, &pool, 0, 40, 40, 1, 31));
    EXPECT_EQ(64, k.c.column_length[0]);
    // Row 31 at x = 1 is byte 2 * 31 + 1 = 63, the last one kept. Row 32 would need byte 64, which
    // the record has but the cache does not.
    EXPECT_EQ(0, rqz_v1_skin_cache_get_skin(&k.c, lookup, &pool, 0, 40, 40, 0, 32));
}

TEST(RqzSkinCacheLevels, SetOnUnloadedColumnGrowsItsLength) {
    Cache k;
    ASSERT_EQ(1, rqz_v1_skin_cache_set_skin(&k.c, 0, 32, 32, 3, 5, 42));
    // x = 3 falls in column 3 / 2 = 1 and y = 5 at byte 2 * 5 + 1 = 11, so the length becomes 12
    // and the bytes below read as 0.
    EXPECT_EQ(12, k.c.column_length[1]);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(0, k.c.columns[1][i]) << i;
    EXPECT_EQ(42, k.c.columns[1][11]);
    // Served from the cache without a loader.
    EXPECT_EQ(42, rqz_v1_skin_cache_get_skin(&k.c, nullptr, nullptr, 0, 32, 32, 3, 5));
}

TEST(RqzSkinCacheLevels, Bounds) {
    struct Case {
        const char *what;
        // Two limits apply: the map's own size and a fixed 32 by 32, so x = 32 is refused even on
        // a map 64 wide.
        int level, width, height, x, y;
        int set_result;
    } cases[] = {
        {"x 31", 0, 64, 64, 31, 0, 1},       {"x 32", 0, 64, 64, 32, 0, 0},
        {"y 32", 0, 64, 64, 0, 32, 0},       {"x at width", 0, 10, 10, 10, 0, 0},
        {"negative x", 0, 10, 10, -1, 0, 0}, {"negative level", -1, 10, 10, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // A fresh cache per case keeps an earlier 9 from being read back where the write was
        // refused.
        Cache k;
        EXPECT_EQ(c.set_result, rqz_v1_skin_cache_set_skin(&k.c, c.level, c.width, c.height, c.x, c.y, 9)) << c.what;
        EXPECT_EQ(c.set_result ? 9 : 0,
                  rqz_v1_skin_cache_get_skin(&k.c, nullptr, nullptr, c.level, c.width, c.height, c.x, c.y))
            << c.what;
    }
    Pool pool;
    pool.records[0x4800000u] = std::vector<uint8_t>(64, 3);
    Cache k;
    EXPECT_EQ(3, rqz_v1_skin_cache_get_default_skin(&k.c, lookup, &pool, 63));
    EXPECT_EQ(0, rqz_v1_skin_cache_get_default_skin(&k.c, lookup, &pool, 64));
    EXPECT_EQ(0, rqz_v1_skin_cache_get_default_skin(nullptr, lookup, &pool, 0));
    EXPECT_NE(nullptr, std::strstr(rqz_v1_skin_cache_source_evidence(), "0x4800000"));
}

}  // namespace
