#include "startup_keyboard_m11.h"

int m11_rqz_handle_startup_keyboard(M11GameView *view, uint32_t token, int *decided) {
    (void)view;
    (void)token;
    if (decided) *decided = 0;
    return 0;
}

int m11_rqz_handle_source_keyboard(M11GameView *view, uint32_t token, int *handled) {
    (void)view;
    (void)token;
    if (handled) *handled = 0;
    return 0;
}

int m11_tk2_handle_preselection_input(M11GameView *view, uint32_t token) {
    (void)view;
    (void)token;
    return 0;
}

int m11_tk2_startup_handle_input(M11GameView *view, uint32_t token) {
    (void)view;
    (void)token;
    return 0;
}

uint32_t m11_veskar_mouse_control_input_at(const M11GameView *view, int32_t x, int32_t y) {
    (void)view;
    (void)x;
    (void)y;
    return 0;
}
