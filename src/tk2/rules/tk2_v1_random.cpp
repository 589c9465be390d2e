/*
 * Steps a 32-bit multiply-and-add generator whose whole state is the caller's seed, so equal seeds
 * replay equal sequences.
 */
#include "tk2/rules/tk2_v1_random.h"

uint32_t *tk2_v1_random_init(uint32_t *seed) {
    if (seed) *seed = 0;
    return seed;
}

void tk2_v1_random_seed(uint32_t *seed, uint32_t value) {
    if (seed) *seed = value;
}

uint32_t tk2_v1_rand(uint32_t *seed) {
    if (!seed) return 0;
    *seed = *seed * 0xBB40E62Du + 11u;
    // The low eight bits are left out of the result but stay in the seed for the next step.
    return *seed >> 8;
}

int16_t tk2_v1_rand16(uint32_t *seed, uint16_t bound) {
    if (!seed || bound == 0) return 0;
    uint32_t v = tk2_v1_rand(seed) & 0xFFFFu;
    return (int16_t)(uint16_t)(v % bound);
}

int tk2_v1_randbit(uint32_t *seed) { return seed ? (int)(tk2_v1_rand(seed) & 1u) : 0; }

int tk2_v1_randdir(uint32_t *seed) { return seed ? (int)(tk2_v1_rand(seed) & 3u) : 0; }
