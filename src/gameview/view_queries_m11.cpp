#include "view_queries_m11.h"

#include "game_view_m11.h"

void M11_GameView_TickAnimation(M11GameView *view) {
    if (!view) return;
    // The pressed arrow stays acknowledged for four ticks after the last
    // movement input.
    if (view->movement_arrow_countdown >= 1) {
        view->movement_arrow_countdown -= 1;
        if (view->movement_arrow_countdown == 0) view->movement_arrow_mask = 0;
    }
}
