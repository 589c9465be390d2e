// Game view: the projectiles and explosions of title A's world that the
// world's own timeline does not move; the host advances them once after
// every world tick.
//
// The flight and blast steps are not built yet: each entry point only counts
// that it was asked (projectile_advance_calls, explosion_advance_calls of
// the view), so the order of a tick's steps can be checked.
#pragma once
#include <cstdint>

struct M11GameView;

// Every due projectile one step; `once` marks a single explicit advance.
// Returns the number of projectiles moved (0 while the step is not built).
int m11_advance_projectiles_v1(M11GameView *view, int32_t once);
// Every due explosion one step; the number advanced.
int m11_advance_explosions_v1(M11GameView *view);
