/*
 * Turns a 32-digit hex MD5 text into two 32-bit signature words and a fold, then compares them
 * with the expected values. The words come from the first eight digest bytes, and a bad argument
 * or a mismatch ends the call with its own negative code. out is zeroed at the start and filled on
 * success alone.
 */
#include "rqz/startup/rqz_v1_rqzwin_graphics_signature_gate.h"

#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

bool hex_value(char c, uint8_t *v) {
    if (c >= '0' && c <= '9') *v = (uint8_t)(c - '0');
    else if (c >= 'a' && c <= 'f') *v = (uint8_t)(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') *v = (uint8_t)(c - 'A' + 10);
    else return false;
    return true;
}

}  // namespace

int rqz_v1_rqzwin_graphics_signature_gate_validate_md5(const char *md5, uint32_t mode, uint32_t expected_low,
                                                        uint32_t expected_high, uint32_t expected_fold,
                                                        uint32_t fold_exempt, RqzV1RqzwinGraphicsSignature *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (mode > 1) return -1;
    if (!md5 || std::strlen(md5) != 32) return -2;
    uint8_t digest[16];
    for (int i = 0; i < 16; ++i) {
        uint8_t hi, lo;
        if (!hex_value(md5[2 * i], &hi) || !hex_value(md5[2 * i + 1], &lo)) return -2;
        digest[i] = (uint8_t)(hi << 4 | lo);
    }
    RqzV1RqzwinGraphicsSignature r{};
    r.signature_low = gk_le32(digest);
    if (r.signature_low < 2) r.signature_low = 1;
    r.signature_high = gk_le32(digest + 4);
    // Low 0x00010002 and high 0x00400000 give x = 0x00410002, and ORing its halves gives a fold of
    // 0x0043.
    const uint32_t x = r.signature_low | r.signature_high;
    r.fold = (x >> 16) | (x & 0xFFFFu);
    if (mode == 1 && r.fold == 0) r.fold = 1;
    // Two zero expectations skip the pair check; if either is nonzero, both words must match.
    if (expected_low || expected_high) {
        if (expected_low != r.signature_low || expected_high != r.signature_high) return -3;
        r.pair_checked = 1;
    }
    const bool check_fold = mode == 0 ? expected_fold != 0 && expected_fold != 0xFFFFFFFFu
                                      : expected_fold != 0 && !fold_exempt;
    if (check_fold) {
        if (expected_fold != r.fold) return -4;
        r.fold_checked = 1;
    }
    if (out) *out = r;
    return 0;
}
