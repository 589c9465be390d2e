// Game view: clicks on the inventory, the champions' hands and the open
// chest, and the action set of an object.
//
// Not built yet: no object has an action set.
#pragma once
#include <cstdint>

struct M11GameView;

// The action set (1-43) of an object in a hand; 0 when it has none (always
// 0 while not built).
int32_t m11_action_set_index_for_state_thing(const M11GameView *view, uint16_t thing);
