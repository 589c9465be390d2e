/*
 * Checks that exchanging a money box turns its coins into the fewest that keep the same value, and
 * that a refused, failed or dry call leaves the box as it was. Box plays the wallet: its static
 * callbacks fill the ops table, and the exchange hands the Box back to them through the untyped
 * pointer in the request. The tests fill a box, build a request, make the call, then compare the
 * result and the box. Records live in one container and their order in another, so a created coin
 * exists before it is appended.
 */
#include "tk2/unwired/tk2_unwired_moneybox_exchange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

namespace {

// A money box of coin stacks (and other items), kept in plain containers so
// that a state can be compared whole. Denominations 1, 5, 10 and 25 are
// coin types 20 to 23.
struct Box {
    // The stack field is the number of coins less one: {10, 20, 6} is seven coins of type 20, and
    // stack 0 is a single coin.
    struct Object {
        int db, type, stack;
        bool operator==(const Object &) const = default;
    };
    std::map<int, Object> objects;
    std::vector<int> chain;
    std::vector<int> freed;
    // New links count up from 100 while the tests number their own from 2, so a link tells which
    // side made it.
    int next_link = 100;
    int fail_after = -1;  // creations that succeed before one fails
    // The writes counter tells a call that touched nothing from one that wrote and then undid it;
    // put() does not count.
    int creations = 0, writes = 0;

    // The counters and the freed list are left out, so coins created and freed again still compare
    // equal, but a coin left behind in objects does not.
    bool same_state(const Box &b) const { return objects == b.objects && chain == b.chain; }

    static Box &of(void *u) { return *static_cast<Box *>(u); }
    static int yes(void *, int) { return 1; }
    // The index operator adds an empty record for an unknown link, so a query for a link the box
    // does not hold shows up in same_state().
    static int coin(void *u, int l) { return of(u).objects[l].db == 10; }
    static int db(void *u, int l) { return of(u).objects[l].db; }
    static int type(void *u, int l) { return of(u).objects[l].type; }
    static int first(void *u, int) { return of(u).chain.empty() ? 0xFFFE : of(u).chain[0]; }
    static int next(void *u, int l) {
        auto &c = of(u).chain;
        // Writing i + 1 < size keeps an empty chain from wrapping below zero; the last link falls
        // through to 0xFFFE, the end mark.
        for (size_t i = 0; i + 1 < c.size(); ++i)
            if (c[i] == l) return c[i + 1];
        return 0xFFFE;
    }
    static int stack(void *u, int l) { return of(u).objects[l].stack; }
    static void set_stack(void *u, int l, int n) {
        ++of(u).writes;
        of(u).objects[l].stack = n;
    }
    static void append(void *u, int, int l) {
        ++of(u).writes;
        of(u).chain.push_back(l);
    }
    static void remove(void *u, int, int l) {
        ++of(u).writes;
        std::erase(of(u).chain, l);
    }
    // Erases the record only. The link must also leave the chain through remove(), or value() and
    // coins() throw from at().
    static void free_object(void *u, int l) {
        ++of(u).writes;
        of(u).objects.erase(l);
        of(u).freed.push_back(l);
    }
    static int create(void *u, int t) {
        Box &b = of(u);
        // With fail_after 3 three calls succeed and the fourth answers 0xFFFF; a negative value
        // turns the failure off.
        if (b.fail_after >= 0 && b.creations >= b.fail_after) return 0xFFFF;
        ++b.creations;
        ++b.writes;
        b.objects[b.next_link] = {10, t, 0};
        return b.next_link++;
    }
    static constexpr int kTypes[4] = {20, 21, 22, 23};
    static constexpr uint16_t kValues[4] = {1, 5, 10, 25};
    // The table points only to static functions and arrays, so a copied Box carries a working one.
    Tk2WalletOps ops{yes,       coin,   db,     type,        first,  next, stack,
                     set_stack, append, remove, free_object, create, kTypes, 4};

    void put(int link, int db_, int type_, int stack_) {
        objects[link] = {db_, type_, stack_};
        chain.push_back(link);
    }
    int64_t value() const {
        int64_t v = 0;
        for (int l : chain) {
            const Object &o = objects.at(l);
            // A record outside types 20 to 23 adds nothing. A {22, 63} stack is 64 x 10 = 640.
            if (o.db == 10 && o.type >= 20 && o.type <= 23) v += (int64_t)(o.stack + 1) * kValues[o.type - 20];
        }
        return v;
    }
    int coins() const {
        int n = 0;
        for (int l : chain)
            if (objects.at(l).db == 10 && objects.at(l).type >= 20) n += objects.at(l).stack + 1;
        return n;
    }
    // The request keeps pointers to this Box and its ops, so the Box must outlive it.
    Tk2MoneyboxExchangeRequest request(int dry = 0, int first_edition = 1,
                                       const uint16_t *values = kValues) {
        return {1, values, 4, dry, first_edition, this, &ops};
    }
};

// Fewest coins for a value by dynamic programming over the denominations.
int fewest_coins(int value) {
    // INT_MAX marks a value that no coins reach; it is tested before the + 1, which would
    // overflow. Trying each denomination gives a count that does not rely on a greedy choice.
    std::vector<int> best((size_t)value + 1, INT_MAX);
    best[0] = 0;
    for (int v = 1; v <= value; ++v)
        for (int d : Box::kValues)
            if (d <= v && best[(size_t)(v - d)] != INT_MAX)
                best[(size_t)v] = std::min(best[(size_t)v], best[(size_t)(v - d)] + 1);
    return best[(size_t)value];
}

TEST(Tk2MoneyboxExchange, KeepsTheValueInTheFewestCoins) {
    // Boxes as (type, stack) coin records, a sword among them.
    const std::vector<std::vector<std::pair<int, int>>> boxes = {
        {{20, 6}},                      // 7 x 1 = 5 + 1 + 1
        {{20, 29}, {21, 3}},            // 30 + 20 = 25 + 25
        {{21, 0}, {21, 0}, {22, 63}},   // 650 in tens
        {{20, 63}, {20, 63}, {20, 63}}, // 192: enough ones for several stacks
        {{22, 2}, {20, 3}},             // 34: 25 + 5 + 1 x 4
    };
    for (int edition : {1, 0}) {
        for (const auto &coins : boxes) {
            SCOPED_TRACE(::testing::Message() << "edition rule " << edition << ", first type "
                                              << coins[0].first);
            Box b;
            b.put(2, 10, 9, 0);  // a coin of a type outside the table: stays first
            int link = 3;
            for (auto [t, s] : coins) b.put(link++, 10, t, s);
            const int64_t before = b.value();
            Tk2MoneyboxExchangeRequest q = b.request(0, edition);
            Tk2MoneyboxExchangeResult r;
            ASSERT_EQ(tk2_v1_wmproject_exchange_moneybox(&q, &r), 1);
            EXPECT_EQ(r.changed, 1);
            EXPECT_EQ(r.rebuilt, 1);
            EXPECT_EQ(r.total, before);
            EXPECT_EQ(b.value(), before);
            // For 192 that is 7 x 25 + 10 + 5 + 2 x 1, eleven coins.
            EXPECT_EQ(b.coins(), fewest_coins((int)before));
            EXPECT_EQ(b.chain.front(), 2);
            int reported = 0;
            for (int k = 0; k < 4; ++k) reported += r.new_counts[k];
            EXPECT_EQ(reported, b.coins());
            for (int l : b.chain) EXPECT_LE(b.objects[l].stack, 63);
        }
    }
}

TEST(Tk2MoneyboxExchange, FewestAlreadyOrDryRunTouchesNothing) {
    struct Case {
        const char *what;
        std::vector<std::pair<int, int>> coins;
        int dry, changed;
        // Counts run from the lowest denomination up: 2 x 25, 1 x 10 and 3 x 1 read {3, 0, 1, 2}.
        std::vector<int> old_counts, new_counts;
    } cases[] = {
        {"already fewest", {{23, 1}, {22, 0}, {20, 2}}, 0, 0, {3, 0, 1, 2}, {3, 0, 1, 2}},
        {"dry run", {{20, 9}}, 1, 1, {10, 0, 0, 0}, {0, 0, 1, 0}},
        {"empty box", {}, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Box b;
        int link = 2;
        for (auto [t, s] : c.coins) b.put(link++, 10, t, s);
        const Box before = b;
        Tk2MoneyboxExchangeRequest q = b.request(c.dry);
        Tk2MoneyboxExchangeResult r;
        ASSERT_EQ(tk2_v1_wmproject_exchange_moneybox(&q, &r), 1);
        EXPECT_EQ(r.changed, c.changed);
        EXPECT_EQ(r.rebuilt, 0);
        EXPECT_EQ(std::vector<int>(r.old_counts, r.old_counts + 4), c.old_counts);
        EXPECT_EQ(std::vector<int>(r.new_counts, r.new_counts + 4), c.new_counts);
        EXPECT_TRUE(b.same_state(before));
        // Stricter than the state check: a rebuild that ended in an equal box would still have
        // counted writes.
        EXPECT_EQ(b.writes, 0);
    }
}

TEST(Tk2MoneyboxExchange, RefusalsAndAFailedCoinLeaveTheBoxAsItWas) {
    const uint16_t decreasing[4] = {1, 10, 5, 25};
    const uint16_t zero_first[4] = {0, 5, 10, 25};
    struct Case {
        const char *what;
        const uint16_t *values;
        int fail_after;
    } cases[] = {
        {"decreasing denominations", decreasing, -1},
        {"a zero denomination", zero_first, -1},
        {"the first new coin fails", Box::kValues, 0},
        {"a later new coin fails", Box::kValues, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Box b;
        // The box is worth 41 + 40 + 10 = 91, paid as 3 x 25 + 10 + 5 + 1. Four denominations need
        // at least four new stacks, so the fourth creation is reached and fails.
        b.put(2, 10, 20, 40);
        b.put(3, 10, 21, 7);
        b.put(4, 10, 22, 0);
        b.fail_after = c.fail_after;
        const Box before = b;
        Tk2MoneyboxExchangeRequest q = b.request(0, 1, c.values);
        Tk2MoneyboxExchangeResult r;
        EXPECT_EQ(tk2_v1_wmproject_exchange_moneybox(&q, &r), 0);
        EXPECT_TRUE(b.same_state(before));
        // The -1 of the bad tables becomes 0, since those refusals must free nothing.
        EXPECT_EQ(b.freed.size(), (size_t)std::max(c.fail_after, 0)) << "only the new coins are freed";
        for (int l : b.freed) EXPECT_GE(l, 100);
    }
    // 4 coins of 3 are 12: greedy pays 10 and leaves 2 that no coin pays.
    const uint16_t no_one[4] = {3, 5, 10, 25};
    Box rest;
    // Here type 20 is worth 3, so value(), which uses kValues, would not give the 12.
    rest.put(2, 10, 20, 3);
    const Box rest_before = rest;
    Tk2MoneyboxExchangeRequest rq = rest.request(0, 1, no_one);
    Tk2MoneyboxExchangeResult rr;
    EXPECT_EQ(tk2_v1_wmproject_exchange_moneybox(&rq, &rr), 0);
    EXPECT_TRUE(rest.same_state(rest_before));
    EXPECT_EQ(rest.writes, 0);

    // Requests that cannot be served.
    Box b;
    Tk2MoneyboxExchangeRequest q = b.request();
    Tk2MoneyboxExchangeResult r;
    q.denominations = 11;
    EXPECT_EQ(tk2_v1_wmproject_exchange_moneybox(&q, &r), 0);
    EXPECT_EQ(r.missing, 1u);
    // Built afresh so that one fault at a time is tested.
    q = b.request();
    q.denominations = 5;  // more than the coin types
    EXPECT_EQ(tk2_v1_wmproject_exchange_moneybox(&q, &r), 0);
    // Changed on a copy, which leaves b.ops whole for the next request.
    Tk2WalletOps partial = b.ops;
    partial.create_coin = nullptr;
    q = b.request();
    q.ops = &partial;
    EXPECT_EQ(tk2_v1_wmproject_exchange_moneybox(&q, &r), 0);
    EXPECT_EQ(tk2_v1_wmproject_exchange_moneybox(nullptr, &r), 0);
}

TEST(Tk2MoneyboxExchange, AForeignRecordInTheBoxIsRefusedUnderEitherRule) {
    // Either edition's rule stops at the sword before placing a coin, so a
    // rebuild would lose the coins taken out: the box is left as it was.
    // A dry run still counts.
    for (int edition : {1, 0}) {
        SCOPED_TRACE(edition);
        Box b;
        b.put(2, 10, 20, 9);
        b.put(3, 5, 7, 0);
        const Box before = b;
        Tk2MoneyboxExchangeRequest q = b.request(0, edition);
        Tk2MoneyboxExchangeResult r;
        EXPECT_EQ(tk2_v1_wmproject_exchange_moneybox(&q, &r), 0);
        EXPECT_TRUE(b.same_state(before));
        EXPECT_EQ(b.writes, 0);
        // The same request, now only counting: ten ones make one ten, so new_counts[2] is 1
        // despite the foreign record.
        q.dry_run = 1;
        EXPECT_EQ(tk2_v1_wmproject_exchange_moneybox(&q, &r), 1);
        EXPECT_EQ(r.new_counts[2], 1);
    }
}

}  // namespace
