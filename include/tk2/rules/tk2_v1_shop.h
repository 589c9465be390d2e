// Title C's item charges, shop stock and prices, and champions' skill
// levels.
//
// Charges live in the item record's byte 3: weapons bits 2-5 (up to 15),
// armour bits 1-4 (15), miscellaneous items bits 6-7 (3); other databases
// have none.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_gdat.h"

// 15, 3 or 0 by the item's database; 0 for 0xFFFF.
int tk2_v1_get_max_charge(uint16_t link);
// The charge in the record's byte 3; 0 for a database without one.
int tk2_v1_item_charge(uint16_t link, const uint8_t *record);
typedef uint8_t *(*Tk2RecordGetter)(void *user, uint16_t link);
// The charge after adding `change`, kept within 0 and the maximum; only the
// field's bits of byte 3 change. 0 (nothing written) without a field.
int tk2_v1_add_item_charge(uint16_t link, int change, Tk2RecordGetter record, void *user);

struct Tk2StockChoice {
    uint16_t spec, position, word;
    uint8_t from_list;
};
// Answers below 0 abort, 0 skips, above 0 takes the item code.
typedef int (*Tk2StockAcceptFn)(int spec, uint16_t word, void *user);
// Steps from the current item code through the stock list (n words, or all
// 512 codes for n = 0) in the direction's sense (0 refused) to the next code
// whose bit is set in the 64-byte mask. 1 when one was chosen.
int tk2_v1_shop_select_masked_stock(const uint8_t *list, int n, int big_endian, int current,
                                    const uint8_t mask[64], int direction, Tk2StockAcceptFn accept,
                                    void *user, Tk2StockChoice *choice);
// The price of item code `spec` at owner `owner`'s shop row `row`, shop kind 4 or
// 5; with `adjust` the owner's markup is added when buying and taken off
// when selling. 1 with the price.
int tk2_v1_shop_price_spx_variant(const Tk2GdatLoader *loader, int spec, int owner, int row,
                                  int kind, int adjust, int buying, uint16_t *out_price);

struct Tk2SkillRecord {
    uint32_t experience[20];  // 0-3 the base skills, 4-19 four hidden ones each
    int16_t bonus[20];
};
// 1 + the halvings that bring the experience below 512; a hidden skill
// averages in its base skill's. At least 1.
int16_t tk2_v1_query_player_skill_lv(const Tk2SkillRecord *record, int skill, int bonus,
                                     int refuse);
// The low byte as a signed number.
int16_t tk2_v1_wmproject_cutlx8(uint16_t word);

struct Tk2ShopElementFlags {
    uint8_t question, zero, type13, type17;
};
int tk2_v1_classify_shop_element(char c, int type, Tk2ShopElementFlags *out);
