// The rqzwin port's graphics file written from its layout for tests: the
// index in the 0x80 0x01 marker form (little-endian) or the plain form
// (big-endian), and entries packed with the graphics files' LZW of clear
// and end codes (graphics_lzw_encode).
#pragma once
#include <cstdint>
#include <vector>

#include "support/graphics_dat_builder.h"

namespace gktest {

struct RqzgraphicsEntry {
    std::vector<uint8_t> decoded;  // empty: an empty entry
    std::vector<uint8_t> stored;   // packed from `decoded` when left empty
    int decoded_size = -1;         // the index's decoded size when not the bytes'
};

inline std::vector<uint8_t> rqzgraphics_file(std::vector<RqzgraphicsEntry> entries, bool marker) {
    std::vector<uint8_t> out;
    auto w16 = [&](size_t v) {
        out.push_back((uint8_t)(marker ? v : v >> 8));
        out.push_back((uint8_t)(marker ? v >> 8 : v));
    };
    if (marker) {
        out.push_back(0x80);
        out.push_back(0x01);
    }
    w16(entries.size());
    for (RqzgraphicsEntry &e : entries)
        if (e.stored.empty() && !e.decoded.empty()) e.stored = graphics_lzw_encode(e.decoded);
    for (const RqzgraphicsEntry &e : entries) w16(e.stored.size());
    for (const RqzgraphicsEntry &e : entries) w16(e.decoded_size >= 0 ? (size_t)e.decoded_size : e.decoded.size());
    for (const RqzgraphicsEntry &e : entries) out.insert(out.end(), e.stored.begin(), e.stored.end());
    return out;
}

}  // namespace gktest
