/*
 * Returns 0 without reading or changing the view.
 */
#include "spell_casting_m11.h"

int m11_decrement_action_disabled_ticks(M11GameView *view) {
    (void)view;
    return 0;
}
