// Title A's champion panels in the PC 3.4 layout: the pure rules that give
// the panels' graphics, without drawing anything.
#pragma once
#include <cstdint>

enum : int32_t {
    TK1_SLOT_BOX_GRAPHIC_NORMAL = 33,
    TK1_SLOT_BOX_GRAPHIC_WOUNDED = 34,
    TK1_SLOT_BOX_GRAPHIC_ACTING_HAND = 35,
};

// Graphic of the box behind a champion's body slot 0-5 (0 ready hand,
// 1 action hand): the acting-hand box for slot 1 while `acting` is set, the
// wounded box when the slot's bit of `wound_mask` is set, else the normal
// box; -1 for a slot outside 0-5.
int32_t TK1_ChampionPanel_SlotBoxGraphic(int32_t slot, uint32_t wound_mask, int32_t acting);
