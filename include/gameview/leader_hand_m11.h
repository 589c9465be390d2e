// Game view: the leader's hand (picking up and dropping objects) and the
// hall of champions' menu route.
// 
// Not built yet: nothing is picked up or dropped and the hall's route receipt
// reports no hall step; every operation answers 0.
#pragma once
#include <cstdint>

struct M11GameView;

// The leader picks up the object in front of the party; 1 when picked up.
int M11_GameView_PickupItem(M11GameView *view);
// The leader drops the object in the hand; 1 when dropped.
int M11_GameView_DropItem(M11GameView *view);
// 1 while the hall of champions' menu takes the input instead of the game
// (the route receipt reports a hall step).
int m11_tk1_hoc_menu_route_blocks_normal_input(const M11GameView *view);
