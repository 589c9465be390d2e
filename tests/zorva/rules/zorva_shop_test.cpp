// Title E's shops: the built-in prices and the catalogue bound from the
// synthetic TK.BIN, with the files the binding refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/zorva_disc_builder.h"
#include "zorva/rules/zorva_shop.h"

namespace {

// Looks up prices in the built-in table, then binds a catalogue from the bytes of a larger file
// and reads it back from the manager. The bind checks verification and length before it writes
// anything, then copies the entries one at a time, and sets the count and the bound flag at the
// end. The refusals after the good bind show what each failure leaves behind.
TEST(ZorvaShop, BuiltInPrices) {
    // Items 155 and 163 lie just outside the table and give -1, as does a negative item. Item 158
    // is listed more than once: the lookup answers 650, while entry 3 below holds 820.
    const struct {
        int32_t item, price;
    } prices[] = {{155, -1}, {156, 500}, {158, 650}, {159, 550}, {162, 1400}, {163, -1}, {-1, -1}};
    for (const auto &p : prices) EXPECT_EQ(zorva_v1_shop_price(p.item), p.price) << p.item;
    const ZorvaShopEntry *table = nullptr;
    ASSERT_EQ(zorva_v1_shop_table(&table), 8);
    EXPECT_EQ(table[3].item, 158);
    EXPECT_EQ(table[3].price, 820);
    // A null pointer asks for the number of entries alone.
    EXPECT_EQ(zorva_v1_shop_table(nullptr), 8);
}

TEST(ZorvaShop, BindsTheSyntheticCatalogueAndRefusesBadFiles) {
    const std::string tk = gktest::zorva_tk_bin();
    const std::vector<uint8_t> good(tk.begin(), tk.end());
    ZorvaShopManager m;
    zorva_v1_shop_manager_init(&m);
    EXPECT_EQ(m.open_shop, -1);
    ASSERT_EQ(zorva_v1_shop_bind_tk_bin(&m, good.data(), good.size(), 1), 1);
    EXPECT_EQ(m.catalogue_count, 8);
    EXPECT_EQ(m.catalogue_bound, 1);
    // The entries run from item 150 at 100 to item 157 at 800.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(m.catalogue[i].item, 150 + i);
        EXPECT_EQ(m.catalogue[i].price, 100 * (i + 1));
    }

    // A short file or an unverified one leaves the bound catalogue alone.
    const ZorvaShopManager before = m;
    EXPECT_EQ(zorva_v1_shop_bind_tk_bin(&m, good.data(), 225841, 1), 0);
    EXPECT_EQ(zorva_v1_shop_bind_tk_bin(&m, good.data(), good.size(), 0), 0);
    EXPECT_EQ(zorva_v1_shop_bind_tk_bin(&m, nullptr, good.size(), 1), 0);
    // The comparison covers the whole manager, so a bind refused this early may not change any
    // field.
    EXPECT_EQ(std::memcmp(&m, &before, sizeof m), 0);
    EXPECT_EQ(zorva_v1_shop_bind_tk_bin(&m, good.data(), 225842, 1), 1);  // the terminator's end is enough

    std::vector<uint8_t> zero_price = good;
    // Entries are four bytes from 0x37210, two for the item and two for the price. This clears the
    // price of entry 3.
    zero_price[0x37210 + 3 * 4 + 2] = 0;
    zero_price[0x37210 + 3 * 4 + 3] = 0;
    ZorvaShopManager z;
    zorva_v1_shop_manager_init(&z);
    // Entries are written while they are read, so items 152 and 153 are already in place when the
    // zero price stops the bind, and entry 4 is still empty. Readers must go by the count and the
    // bound flag, not by the entries.
    EXPECT_EQ(zorva_v1_shop_bind_tk_bin(&z, zero_price.data(), zero_price.size(), 1), 0);
    EXPECT_EQ(z.catalogue_count, 0);
    EXPECT_EQ(z.catalogue[2].item, 152);
    EXPECT_EQ(z.catalogue[3].item, 153);
    EXPECT_EQ(z.catalogue[4].item, 0);
    EXPECT_EQ(z.catalogue_bound, 0);

    std::vector<uint8_t> no_end = good;
    // Eight entries of four bytes end at 0x37230, where the terminator belongs. All eight are
    // copied before it is checked, so the last item is there although the count stays 0.
    no_end[0x37230] = 0;
    ZorvaShopManager t;
    zorva_v1_shop_manager_init(&t);
    EXPECT_EQ(zorva_v1_shop_bind_tk_bin(&t, no_end.data(), no_end.size(), 1), 0);
    EXPECT_EQ(t.catalogue_count, 0);
    EXPECT_EQ(t.catalogue[7].item, 157);
}

}  // namespace
