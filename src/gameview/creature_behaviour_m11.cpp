/*
 * Ignores the view and reports 0 for creature ticks.
 */
#include "creature_behaviour_m11.h"

int m11_process_creature_ticks(M11GameView *view) {
    (void)view;
    return 0;
}
