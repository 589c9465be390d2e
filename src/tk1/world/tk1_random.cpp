#include "tk1/world/tk1_random.h"

int F0730_COMBAT_RngInit_Compat(uint32_t *state, uint32_t seed) {
    if (!state) return 0;
    *state = seed;
    return 1;
}

uint32_t F0731_COMBAT_RngNextRaw_Compat(uint32_t *state) {
    if (!state) return 0;
    // Unsigned arithmetic gives the mod 2^32 wrap the original relied on.
    *state = *state * kTk1RngMultiplier + kTk1RngIncrement;
    return *state;
}

int F0732_COMBAT_RngRandom_Compat(uint32_t *state, int n) {
    // An empty range must not consume a draw: callers count steps.
    if (!state || n <= 0) return 0;
    uint32_t s = F0731_COMBAT_RngNextRaw_Compat(state);
    return static_cast<int>(((s >> 8) & 0xFFFFu) % static_cast<uint32_t>(n));
}

void tk1_random_advance(uint32_t *state, uint32_t n) {
    if (!state) return;
    // A step is x -> a x + c; k steps compose to x -> A x + C. Doubling the
    // step (A, C) -> (A A, A C + C) and applying it for each set bit of n
    // gives n steps exactly, mod 2^32.
    uint32_t a = kTk1RngMultiplier, c = kTk1RngIncrement;
    uint32_t x = *state;
    for (; n; n >>= 1) {
        if (n & 1u) x = a * x + c;
        c = a * c + c;
        a = a * a;
    }
    *state = x;
}
