#include "title_pointer_routes_m11.h"

int m11_veskar_handle_startup_pointer(M11GameView *view, int32_t x, int32_t y) {
    (void)view;
    (void)x;
    (void)y;
    return 0;
}

int m11_zorva_handle_startup_pointer(M11GameView *view, int32_t x, int32_t y) {
    (void)view;
    (void)x;
    (void)y;
    return 0;
}

int m11_zorva_handle_gameplay_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    (void)view;
    (void)x;
    (void)y;
    (void)buttons;
    return 0;
}

int m11_tk2_handle_startup_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    (void)view;
    (void)x;
    (void)y;
    (void)buttons;
    return 0;
}

int m11_tk2_handle_inventory_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    (void)view;
    (void)x;
    (void)y;
    (void)buttons;
    return 0;
}
