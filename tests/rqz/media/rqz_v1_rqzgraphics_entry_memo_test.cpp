// Decoded graphics-file entries kept in a memo: one decode per entry, the
// same bytes the decoder gives, nothing kept from a file no longer held
// (another load at the same address and size included) and a full memo
// handing the work back to its caller.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "rqz/media/rqz_v1_rqzgraphics.h"
#include "rqz/media/rqz_v1_rqzgraphics_entry_memo.h"
#include "support/rqzgraphics_file_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// `count` entries; entry e holds 8 + e % 5 bytes of e + salt.
Bytes file_of(int count, int salt) {
    std::vector<gktest::RqzgraphicsEntry> entries((size_t)count);
    for (int e = 1; e < count; ++e) entries[(size_t)e].decoded.assign((size_t)(8 + e % 5), (uint8_t)(e + salt));
    return gktest::rqzgraphics_file(entries, true);
}

struct Held {
    RqzV1RqzgraphicsCache c{};
    explicit Held(const Bytes &file) {
        rqz_v1_rqzgraphics_dat_real_cache_init(&c);
        load(file);
    }
    void load(const Bytes &file) {
        std::free(c.bytes);
        c.bytes = static_cast<uint8_t *>(std::malloc(file.size()));
        std::memcpy(c.bytes, file.data(), file.size());
        c.size = file.size();
        rqz_v1_rqzgraphics_dat_cache_new_generation(&c);
        c.loaded = rqz_v1_rqzgraphics_dat_classify(c.bytes, c.size, &c.summary) == 0;
    }
    // Another file of the same size loaded where the old one was, as an
    // allocator may hand the freed block out again.
    void reload_in_place(const Bytes &file) {
        ASSERT_EQ(file.size(), c.size);
        std::memcpy(c.bytes, file.data(), file.size());
        c.loaded = rqz_v1_rqzgraphics_dat_classify(c.bytes, c.size, &c.summary) == 0;
        rqz_v1_rqzgraphics_dat_cache_new_generation(&c);
    }
    ~Held() { rqz_v1_rqzgraphics_dat_real_cache_free(&c); }
};

struct Memo {
    RqzV1RqzgraphicsEntryMemo m;
    Memo() { rqz_v1_rqzgraphics_entry_memo_init(&m); }
    ~Memo() { rqz_v1_rqzgraphics_entry_memo_free(&m); }
    const uint8_t *get(const Held &h, uint32_t entry, uint32_t size) {
        return rqz_v1_rqzgraphics_entry_memo_get(&m, &h.c, entry, size);
    }
};

Bytes expected(int entry, int salt) { return Bytes((size_t)(8 + entry % 5), (uint8_t)(entry + salt)); }

bool holds(const uint8_t *got, const Bytes &want) { return got && std::memcmp(got, want.data(), want.size()) == 0; }

TEST(RqzGraphicsEntryMemo, DecodesEachEntryOnceWithTheDecodersBytes) {
    Held h(file_of(12, 0));
    ASSERT_TRUE(h.c.loaded);
    Memo memo;
    const uint8_t *first = memo.get(h, 7, 10);
    ASSERT_TRUE(holds(first, expected(7, 0)));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(first) % 4);
    EXPECT_EQ(first, memo.get(h, 7, 10));
    EXPECT_TRUE(holds(memo.get(h, 3, 11), expected(3, 0)));
    EXPECT_EQ(2u, memo.m.decodes);
    EXPECT_EQ(2u, memo.m.count);
    // Sizes other than the entry's decoded size, empty entries, an entry
    // past the index: nothing given and nothing kept.
    struct Refused {
        const char *what;
        uint32_t entry, size;
    } refused[] = {{"too small", 7, 9}, {"too large", 7, 11}, {"empty entry", 0, 4}, {"past the index", 40, 8},
                   {"size 0", 7, 0}};
    for (const Refused &r : refused) EXPECT_EQ(nullptr, memo.get(h, r.entry, r.size)) << r.what;
    EXPECT_EQ(2u, memo.m.count);
    EXPECT_EQ(nullptr, rqz_v1_rqzgraphics_entry_memo_get(nullptr, &h.c, 7, 10));
    EXPECT_EQ(nullptr, rqz_v1_rqzgraphics_entry_memo_get(&memo.m, nullptr, 7, 10));
    h.c.loaded = 0;
    EXPECT_EQ(nullptr, memo.get(h, 7, 10));
}

TEST(RqzGraphicsEntryMemo, AnotherFileIsNeverServedFromTheOldOnesEntries) {
    Held h(file_of(12, 0));
    Memo memo;
    ASSERT_TRUE(holds(memo.get(h, 5, 8), expected(5, 0)));
    // The file reloaded with other contents (another buffer), then one of
    // another size in a buffer of its own.
    h.load(file_of(12, 100));
    EXPECT_TRUE(holds(memo.get(h, 5, 8), expected(5, 100)));
    EXPECT_EQ(1u, memo.m.count);
    h.load(file_of(14, 50));
    EXPECT_TRUE(holds(memo.get(h, 5, 8), expected(5, 50)));
    EXPECT_TRUE(holds(memo.get(h, 13, 11), expected(13, 50)));
    EXPECT_EQ(4u, memo.m.decodes);
    // Same address, same size, other contents.
    const uint8_t *at = h.c.bytes;
    h.reload_in_place(file_of(14, 70));
    ASSERT_EQ(at, h.c.bytes);
    EXPECT_TRUE(holds(memo.get(h, 5, 8), expected(5, 70)));
    EXPECT_EQ(5u, memo.m.decodes);
}

TEST(RqzGraphicsEntryMemo, AFullMemoLeavesNewEntriesToTheCaller) {
    const int count = RQZGRAPHICS_ENTRY_MEMO_SLOTS + 3;
    Held h(file_of(count, 0));
    ASSERT_TRUE(h.c.loaded);
    Memo memo;
    for (int e = 1; e <= RQZGRAPHICS_ENTRY_MEMO_SLOTS; ++e)
        ASSERT_TRUE(holds(memo.get(h, (uint32_t)e, (uint32_t)(8 + e % 5)), expected(e, 0))) << e;
    EXPECT_EQ(nullptr, memo.get(h, count - 1, (uint32_t)(8 + (count - 1) % 5)));
    EXPECT_TRUE(holds(memo.get(h, 1, 9), expected(1, 0)));  // those kept still served
    // Freed, the memo starts again.
    rqz_v1_rqzgraphics_entry_memo_free(&memo.m);
    EXPECT_TRUE(holds(memo.get(h, count - 1, (uint32_t)(8 + (count - 1) % 5)), expected(count - 1, 0)));
}

}  // namespace
