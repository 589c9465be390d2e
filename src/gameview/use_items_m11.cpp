/*
 * Answers 0 to both calls and leaves the view untouched.
 */
#include "use_items_m11.h"

int M11_GameView_UseItem(M11GameView *view) {
    (void)view;
    return 0;
}

int m11_tick_v1_mouth_animation(M11GameView *view) {
    (void)view;
    return 0;
}
