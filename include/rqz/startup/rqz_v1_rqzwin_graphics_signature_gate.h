// The rqzwin graphics signature gate: the graphics file's MD5 text checked
// against the signature pair and fold a saved game recorded. The pair is
// the digest's bytes 0-3 and 4-7 as little-endian words, as the save keeps
// them; the fold is their OR folded to 16 bits.
#pragma once
#include <cstdint>

struct RqzV1RqzwinGraphicsSignature {
    uint32_t signature_low;   // raised to 1 below 2
    uint32_t signature_high;
    uint32_t fold;            // (low | high) folded to 16 bits; never 0 in mode 1
    uint32_t pair_checked;
    uint32_t fold_checked;
};

// 0 when the gate passes (the record filled when given); -1 a mode above
// 1; -2 a text that is not 32 hexadecimal digits; -3 an expected pair that
// differs; -4 an expected fold that differs (mode 0: unless the expected
// fold is 0 or 0xFFFFFFFF; mode 1: unless it is 0 or the file is exempt).
int rqz_v1_rqzwin_graphics_signature_gate_validate_md5(const char *md5, uint32_t mode, uint32_t expected_low,
                                                        uint32_t expected_high, uint32_t expected_fold,
                                                        uint32_t fold_exempt, RqzV1RqzwinGraphicsSignature *out);
