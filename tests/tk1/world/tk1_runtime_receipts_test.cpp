// The receipt ring: a reader that fell behind learns how many it missed and
// resumes at the oldest receipt still held; a reader that is up to date gets
// nothing and keeps its place.
#include "tk1/world/tk1_runtime_receipts.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_world.h"

namespace {

Tk1RuntimeEventReceipt receipt_with_damage(int32_t damage) {
    Tk1RuntimeEventReceipt r{};
    r.sequence = 999;  // replaced on publishing
    r.type = TK1_RECEIPT_MONSTER_ATTACK;
    r.damage = damage;
    return r;
}

TEST(RuntimeReceipts, AReaderBehindTheRingIsToldWhatItMissed) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    for (int i = 1; i <= 130; ++i) {
        w.tick = 1000 + i;
        const Tk1RuntimeEventReceipt r = receipt_with_damage(i);
        TK1_RuntimeEventReceiptPublish_Compat(&w, &r);
    }
    EXPECT_EQ(w.receipts.published, 130u);
    EXPECT_EQ(w.receipts.held, 128u);
    EXPECT_EQ(w.receipts.overwritten, 2u);

    std::vector<Tk1RuntimeEventReceipt> out(200);
    uint64_t cursor = 0, missed = 0;
    ASSERT_EQ(TK1_RuntimeEventReceiptsSince_Compat(&w, &cursor, out.data(), out.size(), &missed),
              128u);
    EXPECT_EQ(missed, 2u);
    EXPECT_EQ(cursor, 130u);
    for (size_t i = 0; i < 128; ++i) {
        // Sequence, tick and payload all belong to the same publication.
        EXPECT_EQ(out[i].sequence, i + 3);
        EXPECT_EQ(out[i].tick, 1000u + i + 3);
        EXPECT_EQ(out[i].damage, static_cast<int32_t>(i + 3));
    }

    // Up to date: nothing, and the cursor stays.
    EXPECT_EQ(TK1_RuntimeEventReceiptsSince_Compat(&w, &cursor, out.data(), out.size(), &missed),
              0u);
    EXPECT_EQ(cursor, 130u);
    EXPECT_EQ(missed, 0u);
}

TEST(RuntimeReceipts, ASmallBufferReadsInTurnsWithoutLosingAny) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    for (int i = 1; i <= 10; ++i) {
        const Tk1RuntimeEventReceipt r = receipt_with_damage(i);
        TK1_RuntimeEventReceiptPublish_Compat(&w, &r);
    }
    Tk1RuntimeEventReceipt out[4];
    uint64_t cursor = 0, missed = 7;
    std::vector<uint64_t> seen;
    for (int turn = 0; turn < 4; ++turn) {
        const size_t n = TK1_RuntimeEventReceiptsSince_Compat(&w, &cursor, out, 4, &missed);
        EXPECT_EQ(missed, 0u);
        for (size_t i = 0; i < n; ++i) seen.push_back(out[i].sequence);
    }
    EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(cursor, 10u);
}

TEST(RuntimeReceipts, MissingArgumentsCopyNothing) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const Tk1RuntimeEventReceipt r = receipt_with_damage(1);
    TK1_RuntimeEventReceiptPublish_Compat(&w, &r);
    TK1_RuntimeEventReceiptPublish_Compat(&w, nullptr);
    TK1_RuntimeEventReceiptPublish_Compat(nullptr, &r);
    EXPECT_EQ(w.receipts.published, 1u);

    uint64_t cursor = 0, missed = 0;
    EXPECT_EQ(TK1_RuntimeEventReceiptsSince_Compat(&w, &cursor, nullptr, 3, &missed), 0u);
    EXPECT_EQ(TK1_RuntimeEventReceiptsSince_Compat(&w, nullptr, nullptr, 0, &missed), 0u);
    EXPECT_EQ(TK1_RuntimeEventReceiptsSince_Compat(nullptr, &cursor, nullptr, 0, &missed), 0u);
    // No array and no room: nothing to copy, and the reader keeps its place.
    EXPECT_EQ(TK1_RuntimeEventReceiptsSince_Compat(&w, &cursor, nullptr, 0, &missed), 0u);
    EXPECT_EQ(cursor, 0u);
}

}  // namespace
