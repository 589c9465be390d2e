// The Apple IIGS edition's hall mirrors and equipment bonuses: a champion
// built from the mirror text on the party's square, who takes the objects
// lying on the mirror's side of the wall as starting equipment and keeps
// the statistics in a bonus block of the slot; the modifiers a worn object
// adds to (or, taken off, removes from) that block, and the record flags
// some worn objects switch; which things may be worn at all. This
// edition resurrects or cancels: it has no reincarnation.
#pragma once
#include <cstdint>

struct M11GameView;
struct Tk1Champion;

// Selects the mirror ahead in the Apple IIGS game: the champion of the text
// on the party's square joins as the last party slot with the objects of
// the mirror square's near cell, and the candidate panel opens. 1 when
// selected; a refusal changes nothing.
int m11_iigs_select_front_mirror_candidate(M11GameView *view);
// Ends the pending candidate: 0 keeps it (resurrection: the party must
// still stand where it chose, the objects still lie on the square; they
// are taken off it and the mirror is spent), 1 removes it again. 1 on
// success.
int m11_iigs_finish_candidate(M11GameView *view, int32_t remove);
// Puts the objects of the front square's cell on the party's side into the
// candidate's slots: a weapon in the action hand, armour where it is worn,
// scrolls and potions in a pouch, else the neck or the backpack. 1 when
// every one found a place (an empty square too); 0 for a creature, an
// object with no slot or no place.
int m11_iigs_candidate_equipment(M11GameView *view, Tk1Champion *candidate);

// Adds (sign +1) or removes (-1) the modifiers of the thing worn in
// inventory slot `slot` (0 ready hand, 1 action hand, 2 head, 3 torso,
// 4 legs, 10 neck, ...) by champion 0-3, then copies the block's statistics
// and maximum mana into the champion. The thing's icon; -1 when nothing was
// done.
int32_t m11_iigs_equipment_change(M11GameView *view, int32_t champion, uint16_t thing, int32_t slot, int32_t sign);
// 1 when the thing word may be worn: 0xFFFF (nothing) or an object with a
// record and an icon.
int m11_iigs_equipment_valid(const M11GameView *view, uint16_t thing);
