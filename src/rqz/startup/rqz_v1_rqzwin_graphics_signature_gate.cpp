#include "rqz_v1_rqzwin_graphics_signature_gate.h"

#include <cstring>

namespace {

bool hex_value(char c, uint32_t *v) {
    if (c >= '0' && c <= '9') *v = (uint32_t)(c - '0');
    else if (c >= 'a' && c <= 'f') *v = (uint32_t)(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') *v = (uint32_t)(c - 'A' + 10);
    else return false;
    return true;
}

}  // namespace

int rqz_v1_rqzwin_graphics_signature_gate_validate_md5(const char *md5, uint32_t mode, uint32_t expected_a,
                                                        uint32_t expected_b, uint32_t expected_folded, uint32_t skip,
                                                        RqzV1RqzwinGraphicsSignature *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (mode > 1) return -1;
    if (!md5 || std::strlen(md5) != 32) return -2;
    uint32_t words[2] = {0, 0};
    for (int i = 0; i < 32; ++i) {
        uint32_t v;
        if (!hex_value(md5[i], &v)) return -2;
        if (i < 16) words[i / 8] = words[i / 8] << 4 | v;
    }
    const uint32_t g = words[0], f = words[1];
    if (g == 0) return -2;
    RqzV1RqzwinGraphicsSignature r{};
    r.word_g = g;
    r.word_f = f;
    const uint32_t x = g | f;
    r.folded = (x >> 16) | (x & 0xFFFFu);
    if (expected_a || expected_b) {
        if (expected_a != g || expected_b != f) return -3;
        r.words_matched = 1;
    }
    if (expected_folded && (mode == 0 || !skip)) {
        if (expected_folded != r.folded) return -4;
        r.folded_matched = 1;
    }
    if (out) *out = r;
    return 0;
}
