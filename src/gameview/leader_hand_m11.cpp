/*
 * Each entry point ignores its view, changes nothing and returns 0 to callers.
 */
#include "leader_hand_m11.h"

int M11_GameView_PickupItem(M11GameView *view) {
    (void)view;
    return 0;
}

int M11_GameView_DropItem(M11GameView *view) {
    (void)view;
    return 0;
}

int m11_tk1_hoc_menu_route_blocks_normal_input(const M11GameView *view) {
    (void)view;
    return 0;
}
