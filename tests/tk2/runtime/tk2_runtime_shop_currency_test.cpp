// Shop prices: the coins of the graphics data and the coin row of a price.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tk2_graphics_writer.h"
#include "tk2_runtime_shop_currency.h"
#include "tk2_v1_gdat.h"

namespace {

struct Coins {
    std::vector<uint8_t> bytes;
    Tk2GdatLoader loader{};
    // (item, value) pairs flagged as coins, plus item 50 that is not one.
    explicit Coins(const std::vector<std::pair<int, int>> &coins) {
        gktest::Tk2GraphicsWriter g(5, false);
        for (auto [item, value] : coins) {
            g.add_word(21, (uint8_t)item, 0, 0x4000 | 0x0100);
            g.add_word(21, (uint8_t)item, 2, (uint16_t)value);
        }
        g.add_word(21, 50, 0, 0x0100);
        g.add_word(21, 50, 2, 3);
        bytes = g.bytes();
        EXPECT_EQ(tk2_v1_asset_loader_init(&loader, bytes.data(), bytes.size()), 0);
    }
    ~Coins() { tk2_v1_asset_loader_free(&loader); }
};

TEST(Tk2ShopCurrency, ValuesAscending) {
    Coins c({{4, 10}, {9, 1}, {20, 5}});
    uint16_t table[10];
    int n = -1;
    ASSERT_EQ(tk2_runtime_shop_currency_values(&c.loader, table, &n), 1);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(table[0], 1);
    EXPECT_EQ(table[1], 5);
    EXPECT_EQ(table[2], 10);

    std::vector<std::pair<int, int>> eleven;
    for (int i = 0; i < 11; ++i) eleven.push_back({i, i + 1});
    Coins many(eleven);
    EXPECT_EQ(tk2_runtime_shop_currency_values(&many.loader, table, &n), 0) << "an eleventh coin";
    EXPECT_EQ(n, 0);
    Coins none({});
    EXPECT_EQ(tk2_runtime_shop_currency_values(&none.loader, table, &n), 0);
    EXPECT_EQ(tk2_runtime_shop_currency_values(nullptr, table, &n), 0);
}

TEST(Tk2ShopCurrency, CoinRow) {
    struct Case {
        uint32_t amount;
        std::vector<uint16_t> table;
        std::vector<uint16_t> row;  // coin values, in order
    } cases[] = {
        {37, {1, 5, 10, 25}, {25, 10, 1, 1}},
        {100, {1, 5, 10, 25}, {25, 25, 25, 25}},
        {3, {5, 10}, {}},
        {1000, {1, 5, 10, 25}, {25, 25, 25, 25, 25, 25}},  // at most six
        {0, {1}, {}},
        {7, {}, {}},
        {9, {0, 5}, {5}},  // a coin of value 0 ends the walk
    };
    for (const Case &c : cases) {
        uint8_t coins[6];
        int n = -1;
        ASSERT_EQ(tk2_runtime_shop_coin_row_pick(c.amount, c.table.data(), (int)c.table.size(), coins, &n), 1)
            << c.amount;
        ASSERT_EQ(n, (int)c.row.size()) << c.amount;
        for (int i = 0; i < n; ++i) EXPECT_EQ(c.table[coins[i]], c.row[(size_t)i]) << c.amount << " " << i;
    }
}

}  // namespace

#include "tk2_dungeon_writer.h"
#include "tk2_v1_dungeon.h"

namespace {

// Squares (1..n, 1) of one map, each with the things listed: a glass
// actuator (G), a stock actuator of item 9 (S), a creature (C), a text (T).
struct ShopDungeon {
    std::vector<uint8_t> bytes;
    Tk2Dungeon d;
    explicit ShopDungeon(const std::vector<std::string> &squares,
                         gktest::Tk2DungeonLayout layout = gktest::Tk2DungeonLayout::Plain) {
        gktest::Tk2DungeonWriter w;
        const int m = w.add_map({.width = 8, .height = 4});
        for (size_t i = 0; i < squares.size(); ++i) {
            const int x = (int)i + 1;
            w.set_square(m, x, 1, gktest::kTk2Floor);
            for (char c : squares[i]) {
                uint16_t link = 0;
                switch (c) {
                case 'G': link = w.add_record(3, {63 | 5 << 7, 0x0001, 0}); break;
                case 'S': link = w.add_record(3, {48 | 9 << 7, 0x0000, 0}); break;
                case 'C': link = w.add_record(4, {0, 0, 0, 0, 0, 0, 0}); break;
                case 'T': link = w.add_record(2, {0}); break;
                }
                w.place(link, m, x, 1);
            }
        }
        bytes = w.bytes(layout);
        EXPECT_EQ(tk2_v1_dungeon_load(&d, bytes.data(), bytes.size()), 0);
    }
    ~ShopDungeon() { tk2_v1_dungeon_free(&d); }
};

TEST(Tk2ShopPair, FindsTheActuators) {
    ShopDungeon s({"GS", "TSG", "G", "CGS", "GCS", "", "SS"});
    struct Case {
        int x;
        int result;
        int walked;
    } cases[] = {
        {1, 1, 2}, {2, 1, 3},
        {3, 0, 0},  // the glass alone
        {4, 0, 0},  // after a creature: the walk ends there
        {5, 0, 0},  // the stock after a creature is not seen
        {6, 0, 0},  // nothing on the square
        {7, 0, 0},  // two stock actuators, no glass
    };
    for (const Case &c : cases) {
        Tk2ShopPair p;
        EXPECT_EQ(tk2_runtime_shop_glass_actuator_pair_at(&s.d, 0, c.x, 1, &p), c.result) << c.x;
        EXPECT_EQ(p.things_walked, c.walked) << c.x;
        if (c.result == 1) {
            EXPECT_EQ(p.stock_item, 9) << c.x;
            EXPECT_EQ(p.glass_word2 & 0x7F, 63) << c.x;
            EXPECT_EQ(p.glass_word4, 1) << c.x;
            EXPECT_NE(p.check, 0u) << c.x;
        }
    }
    Tk2ShopPair a, b;
    ASSERT_EQ(tk2_runtime_shop_glass_actuator_pair_at(&s.d, 0, 1, 1, &a), 1);
    ASSERT_EQ(tk2_runtime_shop_glass_actuator_pair_at(&s.d, 0, 2, 1, &b), 1);
    EXPECT_NE(a.check, b.check) << "the square is in the check value";
    EXPECT_EQ(tk2_runtime_shop_glass_actuator_pair_at(&s.d, 0, 8, 1, &a), -1) << "outside the map";
    EXPECT_EQ(tk2_runtime_shop_glass_actuator_pair_at(&s.d, 1, 1, 1, &a), -1) << "no such map";
    EXPECT_EQ(tk2_runtime_shop_glass_actuator_pair_at(nullptr, 0, 1, 1, &a), -1);

    ShopDungeon big({"GS"}, gktest::Tk2DungeonLayout::BigEndian);
    EXPECT_EQ(tk2_runtime_shop_glass_actuator_pair_at(&big.d, 0, 1, 1, &a), -1)
        << "a big-endian dungeon needs a record database";
}

}  // namespace
