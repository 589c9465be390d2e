// The money box a champion holds as the status area draws it: which box is
// active, the coin kinds the graphics data names (their values and item
// types, cheapest first), the kind shown in each of the box's ten slots and
// how many coins of each kind it holds.
#pragma once
#include <cstdint>

inline constexpr int TK2_MONEYBOX_KINDS = 10;

// 1 for a container record of container type 0 whose item type has the
// money box's slot order (graphics text 20, type, 64); 0 otherwise, also
// without a bound game or graphics data.
int tk2_runtime_hand_is_moneybox(uint16_t link);

// 1 with the link and item type of the money box in the selected
// champion's selected hand; 0 with -1 and 255 when no box is active.
int tk2_v1_runtime_get_active_moneybox(int32_t *out_link, int32_t *out_type);

struct Tk2MoneyboxCoins {
    int32_t kinds;                                // 1-10
    int16_t slot_kind[TK2_MONEYBOX_KINDS];        // -1: the slot shows none
    uint16_t counts[TK2_MONEYBOX_KINDS];          // per kind
    uint16_t values[TK2_MONEYBOX_KINDS];          // ascending
    uint16_t types[TK2_MONEYBOX_KINDS];           // 0x100 + the kind's graphics entry
};
// 1 with the coins of the box; 0 (cleared) when the graphics data names no
// coin kind, more than ten or one without a value, or when the box's
// content chain is broken or ends in 0xFFFF rather than its end mark.
int tk2_v1_runtime_get_active_moneybox_coins(int32_t link, int32_t type, Tk2MoneyboxCoins *out);
