// Title A's PC 3.4 swoosh logo, the parts the audio host needs so far: the
// built-in 56-byte sound-chip program of its start-up sound (pairs of
// register and value; 0xFF n waits n blanks; 0xFF 0 ends) and its check.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr size_t SWSH_PC34_DOSOUND_PROGRAM_SIZE = 56;

// The program; *size (when given) receives 56.
const uint8_t *SWSH_Compat_GetPc34DosoundProgram(size_t *size);
// FNV-1a 32 over the 56 bytes, then one more step with the byte count 56.
uint32_t SWSH_Compat_GetPc34DosoundProgramFingerprint(void);
// 1 only for exactly this program.
int SWSH_Compat_ValidatePc34DosoundProgram(const uint8_t *bytes, size_t size);
