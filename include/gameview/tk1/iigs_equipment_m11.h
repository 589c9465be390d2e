// The Apple IIGS edition's equipment bonuses: the modifiers a worn object
// adds to (or, taken off, removes from) its champion's bonus block, and
// which things may be worn at all.
//
// Not built yet: the edition's mirror candidate (selection, starting
// equipment, finishing) and the record flags some worn objects switch.
#pragma once
#include <cstdint>

struct M11GameView;

// Adds (sign +1) or removes (-1) the modifiers of the thing worn in
// inventory slot `slot` (0 ready hand, 1 action hand, 2 head, 3 torso,
// 4 legs, 10 neck, ...) by champion 0-3, then copies the block's statistics
// and maximum mana into the champion. The thing's icon; -1 when nothing was
// done.
int32_t m11_iigs_equipment_change(M11GameView *view, int32_t champion, uint16_t thing, int32_t slot, int32_t sign);
// 1 when the thing word may be worn: 0xFFFF (nothing) or an object with a
// record and an icon.
int m11_iigs_equipment_valid(const M11GameView *view, uint16_t thing);
