/*
 * Ignores the view and reports 0 on each call.
 */
#include "item_use_m11.h"

int m11_tick_v1_mouth_animation(M11GameView *view) {
    (void)view;
    return 0;
}
