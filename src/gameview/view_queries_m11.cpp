#include "view_queries_m11.h"

void M11_GameView_TickAnimation(M11GameView *view) {
    (void)view;
}
