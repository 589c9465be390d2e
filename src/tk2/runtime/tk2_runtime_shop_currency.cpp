#include "tk2_runtime_shop_currency.h"

#include "tk2_v1_gdat_query.h"

namespace {
constexpr int k_coin_category = 21;
constexpr int k_flags_entry = 0, k_value_entry = 2;
constexpr uint16_t k_coin_flag = 0x4000;
}  // namespace

int tk2_runtime_shop_currency_values(const Tk2GdatLoader *loader,
                                     uint16_t table[TK2_SHOP_CURRENCIES], int *count) {
    if (count) *count = 0;
    if (!loader || !table || !count) return 0;
    int n = 0;
    for (int item = 0; item < 128; ++item) {
        int16_t flags = 0, value = 0;
        if (!tk2_v1_asset_load_word_value(loader, k_coin_category, item, k_flags_entry, &flags) ||
            !((uint16_t)flags & k_coin_flag))
            continue;
        if (n == TK2_SHOP_CURRENCIES) return 0;
        if (!tk2_v1_asset_load_word_value(loader, k_coin_category, item, k_value_entry, &value))
            value = 0;
        int at = n++;
        while (at > 0 && table[at - 1] > (uint16_t)value) {
            table[at] = table[at - 1];
            --at;
        }
        table[at] = (uint16_t)value;
    }
    *count = n;
    return n > 0 ? 1 : 0;
}

int tk2_runtime_shop_coin_row_pick(uint32_t amount, const uint16_t *table, int count,
                                   uint8_t coins[TK2_SHOP_COIN_ROW], int *coin_count) {
    if (coin_count) *coin_count = 0;
    if (!coins || !coin_count) return 0;
    if (!amount || !table || count < 1 || count > TK2_SHOP_CURRENCIES) return 1;
    int k = count - 1, n = 0;
    while (k >= 0 && table[k] != 0 && amount > 0 && n < TK2_SHOP_COIN_ROW) {
        if (amount >= table[k]) {
            amount -= table[k];
            coins[n++] = (uint8_t)k;
        } else {
            --k;
        }
    }
    *coin_count = n;
    return 1;
}
