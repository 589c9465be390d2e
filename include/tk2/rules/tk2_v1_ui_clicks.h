// Title C's click routines: a click on a magical-map rune, on a money-box
// coin slot or on an item slot changes the game through the caller's
// callback table. The routines keep nothing; every callback gets the
// caller's user pointer first. A hook tested for null below is optional.
#pragma once
#include <cstdint>

struct Tk2RuneClickTable {
    const int16_t *costs;                     // the four rune costs
    uint16_t *mask;                           // bit r set while rune r is on
    void (*switch_on)(void *user, int bit);   // optional
    void (*switch_off)(void *user, int bit);  // optional
    int (*get_mana)(void *user);              // the active champion's mana
    void (*set_mana)(void *user, int mana);
    void (*set_flag)(void *user, int flag);  // optional
    int16_t *spent;                          // optional running total
};
// Switching a rune on costs its mana; switching it off gives none back.
void tk2_v1_click_magical_map_rune(int rune, const Tk2RuneClickTable *table, void *user);

struct Tk2MoneyboxTable {
    int (*open_panel)(void *user);
    const uint16_t *champion;  // one-based
    const int16_t *hand;
    int (*champion_hand_item)(void *user, int champion, int hand);  // the box
    int (*leader_hand)(void *user);                                 // -1 when empty
    int (*coin_order)(void *user, int coin_slot);
    int (*take_coin)(void *user, int box, int order);  // the coin, or -1
    int (*add_coin)(void *user, int box, int object);  // 1 when taken in
    void (*put_in_hand)(void *user, int object);
    void (*empty_hand)(void *user);
    int16_t *redraw_flag;                   // optional
    void (*redraw)(void *user, int value);  // optional
    void (*recompute_load)(void *user, int champion);
};
struct Tk2MoneyboxResult {
    int32_t done, put, taken;
};
// 1 when the click was handled (panel 4 open with a champion), else 0.
int tk2_v1_click_moneybox(int coin_slot, const Tk2MoneyboxTable *table, void *user,
                          Tk2MoneyboxResult *result);

struct Tk2ItemSlotTable {
    // -1: no sheet interaction at all; otherwise the one-based champion of
    // the sheet shown (0 for none).
    int (*sheet)(void *user);
    int (*chest_champion)(void *user);  // one-based owner for chest slots
    int (*gate)(void *user);            // non-zero blocks the hand slots
    int (*champion_count)(void *user);
    int (*champion_ok)(void *user, int champion);
    int (*slot_item)(void *user, int champion, int slot);  // -1 when empty
    int (*leader_hand)(void *user);                        // -1 when empty
    int (*fits)(void *user, int object, int slot, int zero);
    void (*before)(void *user);       // optional
    void (*before_held)(void *user);  // optional, when the hand holds an object
    int (*remove_item)(void *user, int champion, int slot);
    void (*put_in_hand)(void *user, int object, int one);
    void (*equip)(void *user, int champion, int slot, int object);
    void (*changed)(void *user, int zero);  // optional
    int16_t *refresh_flag;                  // optional
    void (*refresh)(void *user, int zero);  // optional
    int16_t *second_flag;                   // optional
    void (*second)(void *user);             // optional
    void (*final)(void *user);              // optional
};
struct Tk2ItemSlotResult {
    int32_t done, changed;
};
// Slot codes 0-7 are the hands of the champion row (champion code / 2, hand
// code mod 2); 8 and above are the sheet's slots code - 8, those of 30 and
// above the open chest's. 1 when something moved.
int tk2_v1_click_item_slot(int code, const Tk2ItemSlotTable *table, void *user,
                           Tk2ItemSlotResult *result);
