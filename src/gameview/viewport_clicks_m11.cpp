/*
 * Both calls answer 0, and the hit test sets a given ordinal to -1, meaning none.
 */
#include "viewport_clicks_m11.h"

#include "game_view_m11.h"

int m11_front_mirror_host_material_ready(const M11GameView *view) {
    (void)view;
    return 0;
}

int m11_front_mirror_hit_test(const M11GameView *view, int32_t x, int32_t y, int32_t *ordinal) {
    (void)view;
    (void)x;
    (void)y;
    if (ordinal) *ordinal = -1;
    return 0;
}
