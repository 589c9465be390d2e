// The hall of champions' rules of rebirth: the health a champion comes back
// with when its bones are laid on the altar of rebirth.
#pragma once
#include <cstdint>

// New maximum health in the low 16 bits (maximum - maximum / 64 - 1 as a
// signed 16-bit value, at least 25), the new current health (half of it) in
// bits 16-29.
uint32_t F0863_RESURRECTION_ComputeRebirthHealth_Compat(int16_t maximum_health);
