/*
 * Keeps a fixed item price table and a shop manager that can load its own catalogue from
 * big-endian bytes. Initialising comes before binding, since it wipes the whole manager; price
 * lookups read the fixed table, not the bound catalogue.
 */
#include "zorva/rules/zorva_shop.h"

#include <cstring>

#include "shared/core/gk_bytes.h"

// Item 158 is listed twice with two prices, as the original table has it;
// the price lookup takes the first.
const ZorvaShopEntry g_shop_table[ZORVA_SHOP_ENTRIES] = {{156, 500}, {157, 600}, {158, 650}, {158, 820},
                                                         {159, 550}, {160, 350}, {161, 990}, {162, 1400}};

int zorva_v1_shop_table(const ZorvaShopEntry **out) {
    if (out) *out = g_shop_table;
    return ZORVA_SHOP_ENTRIES;
}

void zorva_v1_shop_manager_init(ZorvaShopManager *manager) {
    if (!manager) return;
    std::memset(manager, 0, sizeof *manager);
    manager->open_shop = -1;
    manager->selection = -1;
}

int zorva_v1_shop_bind_tk_bin(ZorvaShopManager *manager, const uint8_t *bytes, size_t size, int verified) {
    if (!manager || !bytes || !verified || size < ZORVA_SHOP_TK_BIN_MIN) return 0;
    const uint8_t *c = bytes + ZORVA_SHOP_CATALOGUE_OFFSET;
    for (int i = 0; i < ZORVA_SHOP_ENTRIES; ++i) {
        manager->catalogue[i] = ZorvaShopEntry{gk_be16(c + 4 * i), gk_be16(c + 4 * i + 2)};
        if (manager->catalogue[i].price == 0) {
            manager->catalogue_count = 0;
            return 0;
        }
    }
    // The halfword after eight four-byte entries, at 8 * 4 = 32, must be the 0xFFFF end mark.
    if (gk_be16(c + 32) != 0xFFFF) {
        manager->catalogue_count = 0;
        return 0;
    }
    manager->catalogue_count = ZORVA_SHOP_ENTRIES;
    manager->catalogue_bound = 1;
    return 1;
}

int32_t zorva_v1_shop_price(int32_t item) {
    // Steps over entry 3, the second 158: item 159 gives index 3, entry 4, price 550.
    static const int k_entry[] = {0, 1, 2, 4, 5, 6, 7};
    if (item < 156 || item > 162) return -1;
    return g_shop_table[k_entry[item - 156]].price;
}
