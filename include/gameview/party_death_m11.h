// Game view: the death of champions, of the whole party and of creature
// groups as the host follows them after a world tick.
//
// Not built yet: the check answers that nothing died.
#pragma once

struct M11GameView;

// Looks for champions that fell and for a wiped party; 1 when the party is
// now dead. 0 while the check is not built.
int m11_check_party_death(M11GameView *view);
