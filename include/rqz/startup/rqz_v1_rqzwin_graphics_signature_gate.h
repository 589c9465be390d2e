// The rqzwin graphics signature gate: the first 16 hexadecimal digits of a
// graphics file's MD5 text read as two words and checked against the words
// a save expects, and their folded form against the save's file signature.
#pragma once
#include <cstdint>

struct RqzV1RqzwinGraphicsSignature {
    uint32_t word_g, word_f;
    uint32_t folded;  // (g | f) folded to 16 bits
    uint32_t words_matched;
    uint32_t folded_matched;
};

// 0 with the record; -1 a mode above 1; -2 not 32 hexadecimal digits (or
// a first word of 0); -3 expected words that differ; -4 a folded word that
// differs (checked in mode 1 only while `skip` is clear).
int rqz_v1_rqzwin_graphics_signature_gate_validate_md5(const char *md5, uint32_t mode, uint32_t expected_a,
                                                        uint32_t expected_b, uint32_t expected_folded, uint32_t skip,
                                                        RqzV1RqzwinGraphicsSignature *out);
