// Shop prices: the coins of the graphics data and the coin row of a price.
#include <gtest/gtest.h>

#include <cstdint>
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
