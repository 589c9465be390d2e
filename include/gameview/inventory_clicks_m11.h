// Game view: clicks on the inventory and the champions' status boxes of
// titles A and B (the eye, the mouth, the hands, the inventory and chest
// slots), and the object queries those clicks share.
//
// A press on a slot box swaps the leader hand's object with the slot's
// (an empty hand takes the slot's object); objects go only where their
// allowed-slot bits let them. Title B's inventory is its runtime's; the
// Apple IIGS edition exchanges through its own slot masks and equipment.
#pragma once
#include <cstdint>

struct M11GameView;

// The action set (1-43) of an object of thing type 5 (weapon), 6, 8 or 10
// and its type within that class; 0 for none.
int m11_action_set_index_for_object(int32_t thing_type, int32_t object_type);
// The action set (1-43) of an object, 0 for none.
int m11_action_set_index_for_state_thing(const M11GameView *view, uint16_t thing);
// The thing's allowed-slot bits (bit 0 the mouth, bit 10 a chest slot).
uint16_t m11_allowed_slots_for_state_thing(const M11GameView *view, uint16_t thing);
// A press on the mouth of the open inventory: with an empty hand the
// champion's food and water view (once), else the shown champion eats or
// drinks the held food, water or potion; 1 when handled.
int m11_process_v1_mouth_click(M11GameView *view);
// Makes champion 0-3 the leader; 1 when it leads (also when it already did).
int m11_set_active_champion(M11GameView *view, int32_t champion);
// Ends the champion-statistics view a press on the eye started; 1 when it
// was held.
int m11_finish_v1_eye_press(M11GameView *view);
// A click on status-box hand slot box 0-7; 1 when it acted.
int m11_process_v1_status_hand_slot_box_click(M11GameView *view, int32_t box);
// A click on inventory slot box 8-37 (the shown champion's slots) or 38-45
// (the open chest's) with the inventory open; 1 when something moved.
int m11_process_v1_inventory_slot_box_click(M11GameView *view, int32_t box);
// The Apple IIGS edition's exchange of the leader hand with slot 0-29 (the
// title's order: 0 ready hand, 1 action hand, ...) of champion 0-3: both
// objects wearable, the held one allowed by the edition's mask of that
// slot, the old one's equipment taken off and the new one's put on. 1 when
// exchanged.
int m11_iigs_exchange_slot(M11GameView *view, int32_t champion, int32_t slot);
// A press on the eye of the open inventory: describes the held object (a
// scroll is read, a container opened as the chest), or with an empty hand
// the shown champion's statistics; 1 when handled.
int m11_process_v1_eye_click(M11GameView *view);
// Clicks the inventory slot box under a point (the chest's only while the
// open chest can be used); 1 when something moved.
int m11_process_v1_inventory_pointer_target(M11GameView *view, int32_t x, int32_t y);
// 1 while the open chest's slots may be clicked: the open container is a
// chest of the dungeon whose contents can be admitted.
int m11_v1_open_chest_valid(const M11GameView *view);
// The slot box (0-45) a primary press at a point would click through title
// A's interface, inventory and chest route tables, -1 for none.
int m11_v1_slot_box_at_point(const M11GameView *view, int32_t x, int32_t y);
