// Title E BPK archives built from their layout: a header, the offset table,
// the entries in order and, optionally, the 524-byte palette trailer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/zorva_prs3_encoder.h"

namespace gktest {

inline void put_be32(std::string &s, size_t at, uint32_t v) {
    s[at] = (char)(v >> 24);
    s[at + 1] = (char)(v >> 16);
    s[at + 2] = (char)(v >> 8);
    s[at + 3] = (char)v;
}

// A 20-byte surface header: the first two words, the width at 12, the
// height at 15 and the mode at 19, then the payload.
inline std::string bpk_entry(uint32_t word0, uint32_t word1, uint16_t width, uint8_t height, uint8_t mode,
                             const std::string &payload) {
    std::string e(20, '\0');
    put_be32(e, 0, word0);
    put_be32(e, 4, word1);
    e[12] = (char)(width >> 8);
    e[13] = (char)width;
    e[15] = (char)height;
    e[19] = (char)mode;
    return e + payload;
}

// A PRS3 stream header (format word 1, decoded size, payload size) and its
// payload.
inline std::string prs3_stream(uint32_t decoded, const std::string &payload) {
    std::string s = "PRS3" + std::string(12, '\0');
    put_be32(s, 4, 1);
    put_be32(s, 8, decoded);
    put_be32(s, 12, (uint32_t)payload.size());
    return s + payload;
}

// Bytes per pixel of a stored surface of the mode (6: 1, 14: 2, 22: 3,
// 30: 4); 0 for the trailer and the modes no surface has.
inline uint32_t bpk_mode_bytes_per_pixel(uint8_t mode) {
    switch (mode) {
    case 6: return 1;
    case 14: return 2;
    case 22: return 3;
    case 30: return 4;
    default: return 0;
    }
}

// A compressed surface's payload: the pixels (one byte each) as a PRS3
// stream from our encoder whose payload-size field names `overrun` bytes
// more than follow it to the entry's end, the field itself included (the
// disc's archives overrun by 4 to 7).
inline std::string bpk_prs3_payload(const std::string &pixels, uint32_t overrun) {
    const std::vector<uint8_t> payload = prs3_encode(pixels);
    std::string s = "PRS3" + std::string(12, '\0');
    put_be32(s, 4, 1);
    put_be32(s, 8, (uint32_t)pixels.size());
    put_be32(s, 12, (uint32_t)(4 + payload.size() + overrun));
    return s + std::string(payload.begin(), payload.end());
}

inline std::string bpk_archive(const std::vector<std::string> &entries, bool palette_trailer = false) {
    std::string a(24 + 4 * entries.size(), '\0');
    a.replace(0, 4, "BPPK");
    a.replace(12, 4, "BMPD");
    put_be32(a, 20, (uint32_t)entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        put_be32(a, 24 + 4 * i, (uint32_t)a.size());
        a += entries[i];
    }
    if (palette_trailer) {
        std::string t(524, '\0');
        t.replace(0, 4, "PALT");
        put_be32(t, 4, 524);
        put_be32(t, 8, 256);
        a += t;
    }
    put_be32(a, 4, (uint32_t)a.size());
    return a;
}

// The archive the media report's tests use: three entries, the second a
// PRS3 stream, the last the mode-10 trailer with words 0x12345678 and
// 0x9abcdef0. The first entry's height is 10, so a reader taking byte 15
// for the mode would see two trailers.
inline std::string menu_bpk_fixture() {
    return bpk_archive({bpk_entry(0, 0, 4, 10, 6, std::string(40, 'p')),
                        bpk_entry(0, 0, 4, 2, 6, prs3_stream(8, "ABCDEFGH")),
                        bpk_entry(0x12345678u, 0x9abcdef0u, 0, 0, 10, std::string(8, 't'))});
}

}  // namespace gktest
