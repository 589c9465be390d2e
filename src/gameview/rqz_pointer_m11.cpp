/*
 * Reports pointer input as not taken: the startup and gameplay handlers clear the decided flag
 * when given one and return 0, the release handler returns 0, and the inventory hit test answers
 * -1, which cannot be confused with slot 0.
 */
#include "rqz_pointer_m11.h"

int m11_rqz_handle_startup_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons, int *decided) {
    (void)view;
    (void)x;
    (void)y;
    (void)buttons;
    if (decided) *decided = 0;
    return 0;
}

int m11_rqz_handle_gameplay_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons, int *decided) {
    (void)view;
    (void)x;
    (void)y;
    (void)buttons;
    if (decided) *decided = 0;
    return 0;
}

int m11_rqz_handle_amiga_appb_pointer_release(M11GameView *view, int32_t x, int32_t y) {
    (void)view;
    (void)x;
    (void)y;
    return 0;
}

int m11_rqz_inventory_slot_box_at(const M11GameView *view, int32_t x, int32_t y) {
    (void)view;
    (void)x;
    (void)y;
    return -1;
}
