/*
 * Checks how drop words turn into item counts, from the random helpers through single slot words
 * to a lookup in graphics data built in memory. The helpers move a seed owned by the caller, so
 * the tests start twin seeds from one value and compare them afterwards to count the draws.
 */
#include "tk2/rules/tk2_v1_drops.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/tk2_graphics_writer.h"
#include "tk2/rules/tk2_v1_random.h"

using gktest::Tk2GraphicsWriter;

TEST(Tk2Drops, RandomFormsOnTheCallersSeed) {
    uint32_t seed = 77;
    tk2_v1_drops_rng_init(&seed);
    EXPECT_EQ(seed, 0u);
    EXPECT_EQ(tk2_v1_drops_rand24(&seed), 0u);  // 0 * k + 11 = 11, whose top 24 bits are 0
    EXPECT_EQ(seed, 11u);
    uint32_t twin = 11;
    EXPECT_EQ(tk2_v1_drops_rand24(&seed), tk2_v1_rand(&twin));
    EXPECT_EQ(seed, twin);

    const uint32_t before = seed;
    // A range of 0 answers 0 without a draw, so the seed must stay where it was.
    EXPECT_EQ(tk2_v1_drops_rand16(&seed, 0), 0);
    EXPECT_EQ(seed, before);
    EXPECT_EQ(tk2_v1_drops_rand16(nullptr, 9), 0);
    EXPECT_EQ(tk2_v1_drops_randbit(nullptr), 0);
    // Each form takes one step; the value is the same step's, cut down.
    for (int i = 0; i < 50; ++i) {
        uint32_t a = seed, b = seed, c = seed, d = seed;
        const uint32_t v = tk2_v1_rand(&a);
        EXPECT_EQ(tk2_v1_drops_rand16(&b, 1000), v % 1000);
        EXPECT_EQ(tk2_v1_drops_randbit(&c), (int)(v & 1));
        EXPECT_EQ(tk2_v1_drops_randdir(&d), (int)(v & 3));
        EXPECT_TRUE(a == b && b == c && c == d);
        seed = a;
    }
}

// Slot ids start at 10, so index 10 has id 20. The base is one above the lowest hex digit: 0x0105
// gives 5 + 1 = 6 and 0x0031 gives 1 + 1 = 2. An extra of -1 means that no range was rolled, and a
// zero word leaves its slot unused.
TEST(Tk2Drops, SlotWords) {
    uint16_t words[TK2_DROP_SLOTS] = {};
    words[0] = 0x0105;  // kind 2, base 6, no range
    uint32_t seed = 1234;
    Tk2DropSlot r[TK2_DROP_SLOTS];
    int32_t total = 0;
    EXPECT_EQ(tk2_v1_drops_resolve_source_slots(words, &seed, r, &total), 1);
    EXPECT_EQ(seed, 1234u);  // no draw
    EXPECT_EQ(total, 6);
    EXPECT_EQ(r[0].kind, 2);
    EXPECT_EQ(r[0].extra, -1);
    EXPECT_EQ(r[1].used, 0);
    EXPECT_EQ(r[10].slot_id, 20);

    // Kind 0, base 2, range 3: 2 to 5 items, one draw each time; every
    // extra is seen over enough seeds.
    words[0] = 0;
    words[4] = 0x0031;
    bool seen[4] = {};
    for (uint32_t s = 0; s < 200; ++s) {
        // b takes one reference step below, so equal seeds prove a single draw for the one slot
        // with a range.
        uint32_t a = s, b = s;
        ASSERT_EQ(tk2_v1_drops_resolve_source_slots(words, &a, r, &total), 1);
        tk2_v1_rand(&b);
        EXPECT_EQ(a, b);
        EXPECT_EQ(r[4].kind, 0);
        EXPECT_EQ(r[4].base, 2);
        ASSERT_GE(r[4].extra, 0);
        ASSERT_LE(r[4].extra, 3);
        EXPECT_EQ(total, 2 + r[4].extra);
        seen[r[4].extra] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
    // total still holds a count from the loop, so a refusal has to reset it to 0.
    EXPECT_EQ(tk2_v1_drops_resolve_source_slots(words, nullptr, r, &total), 0);
    EXPECT_EQ(total, 0);
}

TEST(Tk2Drops, FromGraphicsData) {
    Tk2GraphicsWriter g(5, false);
    // The numbers 12 and 15 are slot ids, so these words land in r[2] and r[5].
    g.add_word(15, 40, 12, 0x0105);
    g.add_word(15, 40, 15, 0x0031);
    const std::vector<uint8_t> bytes = g.bytes();
    Tk2GdatLoader l{};
    ASSERT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
    uint32_t seed = 5;
    Tk2DropSlot r[TK2_DROP_SLOTS];
    Tk2DropSummary s;
    EXPECT_EQ(tk2_v1_drops_resolve_gdat_creature_drops(&l, 40, &seed, r, &s), 2);
    EXPECT_EQ(s.valid, 1);
    EXPECT_EQ(s.words_found, 2);
    EXPECT_EQ(s.first_kind, 2);
    EXPECT_EQ(r[2].slot_id, 12);
    EXPECT_EQ(s.total_count, 6 + 2 + r[5].extra);
    // No seed: the words are found but nothing is drawn or used.
    EXPECT_EQ(tk2_v1_drops_resolve_gdat_creature_drops(&l, 40, nullptr, nullptr, &s), 0);
    EXPECT_EQ(s.words_found, 2);
    EXPECT_EQ(tk2_v1_drops_resolve_gdat_creature_drops(&l, 41, &seed, r, &s), 0);
    EXPECT_EQ(s.words_found, 0);
    // Type 41 merely has no words, while 256 is refused as a type and makes the summary invalid.
    EXPECT_EQ(tk2_v1_drops_resolve_gdat_creature_drops(&l, 256, &seed, r, &s), 0);
    EXPECT_EQ(s.failure, 1);
    EXPECT_EQ(s.valid, 0);
    tk2_v1_asset_loader_free(&l);
}
