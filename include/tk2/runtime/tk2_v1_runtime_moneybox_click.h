// A click on a coin slot of the money box in the acting hand: with the
// leader's hand empty a coin of that slot's kind comes out into it; with a
// coin the box takes in the leader's hand the coin goes in. The carrying
// champion's load is weighed again either way. All or nothing: every
// record, the dungeon bytes, the party and the hand are copied first and
// put back when any step fails.
#pragma once

// Slot 0-5 of the editions with a money box (codes 0 and 3): 1 when the
// click was carried out and kept, 0 when refused or undone.
int tk2_v1_runtime_click_moneybox_slot(int slot);
