// The world's 32-bit linear congruential generator. Every random decision of
// the world core draws from one state word kept in the world record, so the
// order and number of draws are part of the game's behaviour.
#pragma once
#include <cstdint>

// The step multiplier, 3,141,592,621.
inline constexpr uint32_t kTk1RngMultiplier = 0xBB40E62Du;
inline constexpr uint32_t kTk1RngIncrement = 11u;

// Stores the seed unchanged (the world constructor, not the generator, turns
// seeds below 2 into 1). 1, or 0 for no state.
int F0730_COMBAT_RngInit_Compat(uint32_t *state, uint32_t seed);

// Steps the generator once and returns the new state; 0 for no state.
uint32_t F0731_COMBAT_RngNextRaw_Compat(uint32_t *state);

// For n >= 1 steps once and returns bits 8-23 of the new state modulo n.
// For n <= 0 (or no state) returns 0 and leaves the state alone.
int F0732_COMBAT_RngRandom_Compat(uint32_t *state, int n);

// Steps the generator n times; the state is the one n single steps give,
// reached in at most 32 doublings, so a huge count cannot stall a tick.
// Nothing for no state.
void tk1_random_advance(uint32_t *state, uint32_t n);
