/*
 * Counts how often each advance step is requested for a view; nothing moves, and the result is 0.
 */
#include "projectiles_m11.h"

#include "game_view_m11.h"

int m11_advance_projectiles_v1(M11GameView *view, int32_t once) {
    (void)once;
    if (!view) return 0;
    ++view->projectile_advance_calls;
    return 0;
}

int m11_advance_explosions_v1(M11GameView *view) {
    if (!view) return 0;
    ++view->explosion_advance_calls;
    return 0;
}
