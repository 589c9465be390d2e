// Title C shops: the glass and stock actuators of a shop square, the
// coins the graphics data names (graphics category 21, items whose flags
// word has bit 14 set, with their values) and the row of coins a price is
// drawn with.
#pragma once
#include <cstdint>

struct Tk2GdatLoader;

inline constexpr int TK2_SHOP_CURRENCIES = 10;
inline constexpr int TK2_SHOP_COIN_ROW = 6;

// 1 with 1-10 values in ascending order; 0 (count 0) without a loader,
// without any coin, or with an eleventh coin.
int tk2_runtime_shop_currency_values(const Tk2GdatLoader *loader,
                                     uint16_t table[TK2_SHOP_CURRENCIES], int *count);
// The coins of `amount`, highest first, each taken as often as it fits, at
// most six: 1 with the indexes into the table (an amount no coin fits, or
// no usable table, gives an empty row).
int tk2_runtime_shop_coin_row_pick(uint32_t amount, const uint16_t *table, int count,
                                   uint8_t coins[TK2_SHOP_COIN_ROW], int *coin_count);

struct Tk2Dungeon;

// A shop square's glass actuator (type 63) and stock actuator (type 48,
// its value the stock item on display), the first of each on the square.
struct Tk2ShopPair {
    uint16_t glass_link, stock_link;
    uint16_t glass_word2, glass_word4, stock_word2, stock_word4;
    uint16_t stock_item;
    int32_t things_walked;
    int32_t item_missing;  // set when the display advances without its item
    uint32_t check;
};
// 1 with the pair; 0 when the square lacks either actuator; -1 on bad input,
// a broken chain, or a big-endian dungeon (read only through a record
// database, which is not available here).
int tk2_runtime_shop_glass_actuator_pair_at(const Tk2Dungeon *dungeon, int map, int x, int y,
                                            Tk2ShopPair *out);
