/*
 * Answers each non-melee action with 0 and reads none of its arguments.
 */
#include "non_melee_actions_m11.h"

int m11_perform_non_melee_action(M11GameView *view, int32_t champion, int32_t action,
                                 const char *champion_name) {
    (void)view;
    (void)champion;
    (void)action;
    (void)champion_name;
    return 0;
}
