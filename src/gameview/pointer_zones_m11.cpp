#include "pointer_zones_m11.h"

int m11_iigs_handle_pointer_button(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    (void)view;
    (void)x;
    (void)y;
    (void)buttons;
    return 0;
}

int m11_tk1_hoc_handle_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    (void)view;
    (void)x;
    (void)y;
    (void)buttons;
    return 0;
}

int m11_endgame_handle_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    (void)view;
    (void)x;
    (void)y;
    (void)buttons;
    return 0;
}

int m11_tk1_handle_interface_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons, int *taken) {
    (void)view;
    (void)x;
    (void)y;
    (void)buttons;
    if (taken) *taken = 0;
    return 0;
}

int m11_tk1_handle_remaining_pointer_zones(M11GameView *view, int32_t x, int32_t y) {
    (void)view;
    (void)x;
    (void)y;
    return 0;
}
