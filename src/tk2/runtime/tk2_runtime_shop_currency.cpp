/*
 * Reads the coin values from the game data, splits an amount into coins and finds the glass and
 * stock actuators that share a square. The value table is built in ascending order, and the coin
 * picker depends on that, as it starts at the last entry and moves down. The actuator search
 * stands apart and reads only the dungeon.
 */
#include "tk2/runtime/tk2_runtime_shop_currency.h"

#include <initializer_list>

#include "shared/core/gk_fnv.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_gdat_query.h"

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
        // One coin more than the table holds fails the whole call, with count still 0 although the
        // table has been written to.
        if (n == TK2_SHOP_CURRENCIES) return 0;
        // A coin without a value is kept as 0. It sorts to the front, where the picker stops on
        // it.
        if (!tk2_v1_asset_load_word_value(loader, k_coin_category, item, k_value_entry, &value))
            value = 0;
        // Inserts in place: with 10 and 50 stored, 25 moves 50 up and lands between them. Equal
        // values stay in item order.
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

// Takes the largest coin that fits, again and again. With values 1, 5, 10 an amount of 16 gives
// the indexes 2, 1, 0. What is left when the row is full or no coin fits is dropped without
// notice, and an amount of 0 is a success with no coins.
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

// Returns 1 for a full pair, 0 when either half is absent and -1 for bad input or a chain that
// cannot be read. The output is cleared first.
int tk2_runtime_shop_glass_actuator_pair_at(const Tk2Dungeon *d, int map, int x, int y,
                                            Tk2ShopPair *out) {
    if (!out) return -1;
    *out = Tk2ShopPair{};
    if (!d || !d->image || map < 0 || map >= d->map_count || x < 0 || y < 0 ||
        x >= d->width[map] || y >= d->height[map] || d->big_endian)
        return -1;
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    if (first < 0 || first == TK2_LINK_END || first == TK2_LINK_FREE) return 0;
    constexpr int k_actuators = 3, k_glass = 63, k_stock = 48;
    bool glass = false, stock = false;
    int link = first, walked = 0;
    // The search ends at the first thing from a pool above 3, so an actuator behind one is not
    // seen.
    while (link >= 0 && link != TK2_LINK_END && link != TK2_LINK_FREE && ((link >> 10) & 15) <= 3) {
        // Stops a chain that loops.
        if (walked == 256) return -1;
        int db = 0, index = 0, size = 0;
        uint8_t *record = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, &db, &index, &size);
        if (!record || size < 2 || (db == k_actuators && size < 8)) return -1;
        ++walked;
        if (db == k_actuators) {
            const uint16_t w2 = tk2_v1_dungeon_read_record_u16(d, record + 2);
            const uint16_t w4 = tk2_v1_dungeon_read_record_u16(d, record + 4);
            // The low 7 bits are the actuator type, and only the first of each type counts.
            if ((w2 & 0x7F) == k_glass && !glass) {
                glass = true;
                out->glass_link = (uint16_t)link, out->glass_word2 = w2, out->glass_word4 = w4;
            } else if ((w2 & 0x7F) == k_stock && !stock) {
                stock = true;
                out->stock_link = (uint16_t)link, out->stock_word2 = w2, out->stock_word4 = w4;
                // The item sits above the type bits: 0x02B0 is type 48 with item 5.
                out->stock_item = (uint16_t)(w2 >> 7);
            }
        }
        link = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
    }
    // A negative link is a failed read, so even a pair already found is discarded.
    if (link < 0) {
        *out = Tk2ShopPair{};
        return -1;
    }
    if (!glass || !stock) {
        *out = Tk2ShopPair{};
        return 0;
    }
    out->things_walked = walked;
    // FNV-1a over the square, both links and their words; the order of the values is part of the
    // result.
    uint32_t h = 0x811C9DC5u;
    for (uint32_t v : {(uint32_t)map, (uint32_t)x, (uint32_t)y, (uint32_t)out->glass_link,
                       (uint32_t)out->glass_word2, (uint32_t)out->glass_word4,
                       (uint32_t)out->stock_link, (uint32_t)out->stock_word2,
                       (uint32_t)out->stock_word4})
        h = gk_fnv1a32_word(h, v);
    out->check = h;
    return 1;
}
