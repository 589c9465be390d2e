// Title C's one random generator. The seed belongs to its caller (the
// runtime record or a game-load record); every routine that draws gets a
// pointer to it and advances it in place, one step per draw.
//
// A missing seed answers 0 and changes nothing.
#pragma once
#include <cstdint>

uint32_t *tk2_v1_random_init(uint32_t *seed);  // seed = 0
void tk2_v1_random_seed(uint32_t *seed, uint32_t value);
// One step; the upper 24 bits of the new seed (0-16,777,215).
uint32_t tk2_v1_rand(uint32_t *seed);
// (value AND 0xFFFF) mod bound read as a signed 16-bit number, so a bound of
// 32,768 or more can answer a negative value as the original did. Bound 0
// answers 0 and leaves the seed.
int16_t tk2_v1_rand16(uint32_t *seed, uint16_t bound);
int tk2_v1_randbit(uint32_t *seed);
int tk2_v1_randdir(uint32_t *seed);
