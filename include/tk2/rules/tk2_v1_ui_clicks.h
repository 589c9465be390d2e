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

// Click routines of the original that nothing in the program calls; each
// asks and acts only through its table. Results are cleared on entry.
struct Tk2ClickResult {
    int32_t done, outcome;
};

struct Tk2ViewportClickTable {
    int (*square_click)(void *user);  // -1 when the square ahead takes no click
    void (*on_square)(void *user, int value);
    int (*wall_there)(void *user);
    void (*on_wall)(void *user);
};
// outcome 1 square click, 2 wall click, 0 nothing.
int tk2_v1_click_vwpt(const Tk2ViewportClickTable *t, void *user, Tk2ClickResult *result);

struct Tk2ChampionClickTable {
    int (*champion)(void *user);              // -1 none
    void (*show)(void *user, int one_based);  // the sheet or the actions
    void (*after)(void *user, int value);     // close hook (with 0) or action hook (the index)
};
int tk2_v1_click_inventory_eye(const Tk2ChampionClickTable *t, void *user, Tk2ClickResult *result);
int tk2_v1_activate_action_hand(const Tk2ChampionClickTable *t, void *user, Tk2ClickResult *result);

struct Tk2CommandSlotTable {
    int (*chosen_action)(void *user);  // one-based, 0 none
    void (*run)(void *user, int action, int slot);
    void (*clear_selection)(void *user, int zero);
};
// outcome 1 when an action ran.
int tk2_v1_proceed_command_slot(int slot, const Tk2CommandSlotTable *t, void *user,
                                Tk2ClickResult *result);

struct Tk2WallTestTable {
    int (*blocked)(void *user);  // non-zero stops the routine
    void (*square_ahead)(void *user, int *x, int *y);
    int (*leader_hand)(void *user);  // -1 empty
    int (*wall_takes)(void *user, int x, int y, int object);
    int (*wall_empty_hand)(void *user, int x, int y);
    int (*square_action)(void *user, int x, int y);
    int (*square_takes)(void *user, int x, int y, int object);
    void (*notify)(void *user, int code);
};
// outcome: 1 a wall took the held object, 2 an empty-handed wall action, 3
// a square action, 4 a square took the held object; 0 none.
int tk2_v1_player_testing_wall(const Tk2WallTestTable *t, void *user, Tk2ClickResult *result);

struct Tk2ForwardTable {
    int (*query)(void *user);  // -1 none
    void (*first)(void *user, int index, int minus_one, int value);
    void (*second)(void *user);
};
// Forwards (index, -1, value) when the query answers an index.
int tk2_v1_events_37bbb(int value, const Tk2ForwardTable *t, void *user);
// The first hook when the query answers other than -1, then the second;
// outcome 1 when the first ran.
int tk2_v1_events_443c_0434(const Tk2ForwardTable *t, void *user, Tk2ClickResult *result);

typedef void (*Tk2DrawAtFn)(void *user, int x, int y);
// Draws a picture centred in a box.
int tk2_v1_0b36_129a(int base_x, int base_y, int box_width, int box_height, int picture_width,
                     int picture_height, Tk2DrawAtFn draw, void *user);

typedef int (*Tk2TreeRowFn)(void *user, const uint8_t row[3]);
// The value of the first row (key, index, flags) whose key is `key`: the
// primary table's entry at the index, or the fallback's when that is 0; a
// row with flags bit 7 asks the callback and is passed over when it answers
// 0. 0 when no row gives a value.
int tk2_v1_1031_03f2_tree(int key, const uint8_t *rows, int row_count, const int16_t *primary,
                          const int16_t *fallback, int table_length, Tk2TreeRowFn ask, void *user);

typedef int (*Tk2MoveHandlerFn)(void *user, int x, int y, int facing, int minus_one, int map_word);
// Code 1 the square left of the facing, 2 right, 3 ahead (other codes keep
// the square); the handler's answer when the square lies in the map, else 0.
int tk2_v1_events_121e_0003(int code, int x, int y, int facing, const int8_t step_x[4],
                            const int8_t step_y[4], int width, int height, int map_word,
                            Tk2MoveHandlerFn handler, void *user);

struct Tk2RuneEntryTable {
    const int16_t *champion;  // the casting champion, one-based
    uint8_t *runes;           // five bytes: up to four entered values, then 0
    uint8_t *count;
    const uint8_t *costs;  // 24 bytes: symbol s of rune r costs costs[s + 6 r]
    const uint8_t *power;  // optional, 7 bytes: the multiplier by the first rune's symbol
    int (*get_mana)(void *user, int champion);
    void (*set_mana)(void *user, int champion, int mana);
    void (*set_flag)(void *user, int champion, int flag);  // optional
    int16_t *flag_word;                                    // optional
    void (*redraw)(void *user, int zero);                  // optional
    void (*champion_hook)(void *user, int champion);       // optional
};
// Enters symbol 0-5 as the next rune when the mana pays for it; outcome 1
// when it was entered.
int tk2_v1_add_rune_to_tail(int symbol, const Tk2RuneEntryTable *t, void *user,
                            Tk2ClickResult *result);
// Takes back the last rune (no mana is returned); outcome 1 when one was.
int tk2_v1_remove_rune_from_tail(const Tk2RuneEntryTable *t, void *user, Tk2ClickResult *result);

struct Tk2CellChainTable {
    int (*first)(void *user, int x, int y);  // the square's first thing, -2 none
    int (*next)(void *user, int link);       // -2 ends the chain
    int (*accept)(void *user, int link, int ten);
};
// The last thing of the square in the cell (link bits 14-15) that the
// handler accepts; -1 when none. Chains longer than 1,024 things end there.
int tk2_v1_events_32cb_03a6(int x, int y, int cell, const Tk2CellChainTable *t, void *user);

struct Tk2ClickEntry {
    int16_t key, kind, x, y;
};
typedef void (*Tk2ClickAtFn)(void *user, int x, int y);
// Calls the handler at the first entry whose key is the value and whose kind
// is 4 or 6, offset by the base; 1 when one was found.
int tk2_v1_events_13262(int value, const Tk2ClickEntry *entries, int count, int base_x, int base_y,
                        Tk2ClickAtFn handler, void *user);
