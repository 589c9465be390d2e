#include "inventory_clicks_m11.h"

#include "game_view_m11.h"

int m11_action_set_index_for_state_thing(const M11GameView *view, uint16_t thing) {
    (void)view;
    (void)thing;
    return 0;
}

int m11_finish_v1_eye_press(M11GameView *view) {
    if (!view || !view->eye_press_active) return 0;
    view->eye_press_active = 0;
    return 1;
}

int m11_process_v1_status_hand_slot_box_click(M11GameView *view, int32_t box) {
    (void)view;
    (void)box;
    return 0;
}

int m11_process_v1_inventory_pointer_target(M11GameView *view, int32_t x, int32_t y) {
    (void)view;
    (void)x;
    (void)y;
    return 0;
}

int m11_v1_open_chest_valid(const M11GameView *view) {
    (void)view;
    return 0;
}

int m11_v1_slot_box_at_point(const M11GameView *view, int32_t x, int32_t y) {
    (void)view;
    (void)x;
    (void)y;
    return -1;
}
