#include "tk1_resurrection.h"

uint32_t F0863_RESURRECTION_ComputeRebirthHealth_Compat(int16_t maximum_health) {
    // The shift is arithmetic on the signed value, as in the original.
    int32_t m = static_cast<int16_t>(maximum_health - (maximum_health >> 6) - 1);
    if (m < 25) m = 25;
    const uint32_t current = static_cast<uint32_t>(m >> 1) & 0x3FFFu;
    return (current << 16) | (static_cast<uint32_t>(m) & 0xFFFFu);
}
