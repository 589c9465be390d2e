#include "swsh_compat.h"

#include <cstring>

namespace {

const uint8_t kPc34DosoundProgram[SWSH_PC34_DOSOUND_PROGRAM_SIZE] = {
    0x08, 0x10, 0x09, 0x10, 0x0C, 0x0D, 0x0D, 0x0D, 0x06, 0x1F, 0x07, 0x27, 0xFF, 0x02,
    0x06, 0x1C, 0xFF, 0x02, 0x06, 0x19, 0xFF, 0x02, 0x06, 0x16, 0xFF, 0x02, 0x06, 0x13,
    0xFF, 0x02, 0x06, 0x10, 0xFF, 0x02, 0x06, 0x0C, 0xFF, 0x02, 0x06, 0x08, 0xFF, 0x02,
    0x06, 0x04, 0xFF, 0x02, 0x06, 0x00, 0xFF, 0x02, 0x0C, 0x0A, 0x0D, 0x09, 0xFF, 0x00,
};

uint32_t fingerprint_of(const uint8_t *bytes, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= 16777619u;
    }
    h ^= (uint8_t)size;
    h *= 16777619u;
    return h;
}

}  // namespace

const uint8_t *SWSH_Compat_GetPc34DosoundProgram(size_t *size) {
    if (size) *size = SWSH_PC34_DOSOUND_PROGRAM_SIZE;
    return kPc34DosoundProgram;
}

uint32_t SWSH_Compat_GetPc34DosoundProgramFingerprint(void) {
    return fingerprint_of(kPc34DosoundProgram, sizeof kPc34DosoundProgram);
}

int SWSH_Compat_ValidatePc34DosoundProgram(const uint8_t *bytes, size_t size) {
    if (!bytes || size != SWSH_PC34_DOSOUND_PROGRAM_SIZE) return 0;
    if (fingerprint_of(bytes, size) != SWSH_Compat_GetPc34DosoundProgramFingerprint()) return 0;
    return std::memcmp(bytes, kPc34DosoundProgram, size) == 0 ? 1 : 0;
}
