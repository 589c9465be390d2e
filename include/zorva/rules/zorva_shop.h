// Title E's shops: the built-in price table and the shop catalogue bound
// from TK.BIN into the engine's shop manager. No shop screen reads them yet.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int { ZORVA_SHOP_ENTRIES = 8 };
enum : size_t { ZORVA_SHOP_TK_BIN_MIN = 225842, ZORVA_SHOP_CATALOGUE_OFFSET = 0x37210 };

struct ZorvaShopEntry {
    uint16_t item;
    uint16_t price;
};

struct ZorvaShopManager {
    uint8_t state[64];  // the shop screen's area; nothing fills it
    int32_t open_shop;
    int32_t selection;
    ZorvaShopEntry catalogue[ZORVA_SHOP_ENTRIES];
    int32_t catalogue_count;  // 8 when bound
    int32_t catalogue_bound;
};

extern const ZorvaShopEntry g_shop_table[ZORVA_SHOP_ENTRIES];

// 8, with *out set to the built-in table (when out is given).
int zorva_v1_shop_table(const ZorvaShopEntry **out);
void zorva_v1_shop_manager_init(ZorvaShopManager *manager);
// 1 when the catalogue was bound; 0 (manager unchanged for a short file,
// missing pointers or an unverified file).
int zorva_v1_shop_bind_tk_bin(ZorvaShopManager *manager, const uint8_t *bytes, size_t size, int verified);
// The built-in price of items 156-162, -1 for any other.
int32_t zorva_v1_shop_price(int32_t item);
