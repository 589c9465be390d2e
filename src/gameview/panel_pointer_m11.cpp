#include "panel_pointer_m11.h"

int m11_handle_tk1_spell_area_pointer(M11GameView *view, int32_t x, int32_t y) {
    (void)view;
    (void)x;
    (void)y;
    return 0;
}

int m11_graphics_popup_handle_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    (void)view;
    (void)x;
    (void)y;
    (void)buttons;
    return 0;
}

int m11_dialog_overlay_handle_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    (void)view;
    (void)x;
    (void)y;
    (void)buttons;
    return 0;
}
