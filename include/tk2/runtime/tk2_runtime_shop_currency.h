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

struct Tk2RecordPoolSet;

// The shop's stock list word (graphics data category 9, the shop's index,
// type 8, entry 19) whose item spec (bits 0-8) is `item_spec`; 1 when found.
int tk2_runtime_shop_stock_entry(const Tk2GdatLoader *loader, int graphics_index, int item_spec,
                                 uint16_t *out_word);
// 1 when an item of the distinctive type (0-511) lies on the square or is
// carried by a creature there; 0 when not; -1 on bad input.
int tk2_runtime_shop_tile_has_item(const Tk2Dungeon *dungeon, int map, int x, int y, int type);
// Puts a real item of a flagged stock entry (bit 15) on the shop square:
// 1 when it is there (the square's answer when it already held one), 0
// when the entry is not flagged or nothing could be made, -1 on error. The
// record database and the dungeon image are left exactly as they were
// whenever no item was put down.
int tk2_runtime_shop_materialize_flagged_stock(Tk2RecordPoolSet *set, Tk2Dungeon *dungeon,
                                               const Tk2GdatLoader *loader, int map, int x, int y,
                                               int graphics_index, int item_spec);

struct Tk2PartyState;

// Where a shop display stands and what it may look at: the game's records
// and dungeon, the graphics, and the party (champions and the leader's
// hand) for stock that must be carried to be shown.
struct Tk2ShopContext {
    Tk2RecordPoolSet *records;
    Tk2Dungeon *dungeon;
    const Tk2GdatLoader *loader;
    const Tk2PartyState *party;  // may be null: nobody carries anything
    int32_t leader_hand;         // a record link; negative or 0xFFFF none
    int32_t map, x, y;
};
// 1 when an item of the distinctive type is in a container (database 9,
// class byte 2 at most 7; others answer 0), nested containers to a depth
// of 16; -1 deeper or on a broken record.
int tk2_runtime_shop_container_has_item(const Tk2ShopContext *context, uint16_t container, int type,
                                        int depth);
// 1 when a living champion holds the type in a slot (or in a container
// there), or the leader's hand does; 0 not; -1 on error.
int tk2_runtime_shop_party_has_item(const Tk2ShopContext *context, int type);
// Whether stock item `spec` may be shown: always, unless its graphics
// word 0 has bit 12, when it must lie on the shop square or be carried by
// the party. 1, 0, or -1 on error.
int tk2_runtime_shop_stock_is_eligible(int spec, const Tk2ShopContext *context);
// Advances the display of a shop square's pair when it is due (not set up
// yet, or bit 2 of the glass flags asks for it): the next eligible stock
// item of the glass's mask row, stepping forward with bit 2 set, else back;
// flagged stock is put on the square as a real item. Writes the glass and
// stock words back (records and dungeon image alike) and into the pair,
// with its check value advanced. 1 when written back; 0 for a pair whose
// actuators are gone or changed type, or records that cannot be read.
int tk2_runtime_shop_glass_transition(const Tk2ShopContext *context, int graphics_index,
                                      Tk2ShopPair *pair);
