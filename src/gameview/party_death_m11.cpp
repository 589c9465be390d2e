/*
 * Answers the party-death check with 0 and leaves the view untouched.
 */
#include "party_death_m11.h"

int m11_check_party_death(M11GameView *view) {
    (void)view;
    return 0;
}
