// Builders for small graphics files and coded pictures, written from the
// file layouts alone so that the readers are checked against an independent
// writer.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/byte_builders.h"

namespace gfxtest {

using Bytes = std::vector<uint8_t>;

// Appends a word in the given order.
inline void put16(Bytes *out, uint32_t v, bool big_endian) { gktest::append16(*out, v, big_endian); }

// Bytes from hexadecimal digits; spaces are ignored. "8F FF" -> {0x8F, 0xFF}.
inline Bytes hex(const std::string &digits) {
    Bytes out;
    int pending = -1;
    for (char c : digits) {
        int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (v < 0) continue;
        if (pending < 0) {
            pending = v;
        } else {
            out.push_back((uint8_t)(pending << 4 | v));
            pending = -1;
        }
    }
    if (pending >= 0) out.push_back((uint8_t)(pending << 4));  // a lone last nibble, low nibble 0
    return out;
}

// One pixel per hexadecimal digit: "55 53" -> {5, 5, 5, 3}.
inline Bytes pixels(const std::string &digits) {
    Bytes out;
    for (char c : digits) {
        if (c >= '0' && c <= '9') out.push_back((uint8_t)(c - '0'));
        if (c >= 'A' && c <= 'F') out.push_back((uint8_t)(c - 'A' + 10));
    }
    return out;
}

// A picture item of the legacy code or the IIGS code: width, height in the
// given order, then the stream.
inline Bytes picture_item(uint16_t width, uint16_t height, const Bytes &stream, bool big_endian) {
    Bytes out;
    put16(&out, width, big_endian);
    put16(&out, height, big_endian);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

// A 575-item legacy-layout file. Items not given are empty. With
// `second_table` the second table holds those values (expanded sizes of the
// older Amiga files) instead of the twin of the first.
inline Bytes legacy_file(const std::map<int, Bytes> &items, bool big_endian,
                         const std::map<int, uint16_t> &second_table = {}) {
    Bytes out;
    put16(&out, 575, big_endian);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 575; ++i) {
            auto it = items.find(i);
            uint32_t size = it == items.end() ? 0 : (uint32_t)it->second.size();
            auto second = second_table.find(i);
            if (pass == 1 && second != second_table.end()) size = second->second;
            put16(&out, size, big_endian);
        }
    }
    for (const auto &[index, bytes] : items) out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// Title A's Atari ST layout, which title B's Atari ST file shares: count,
// stored sizes, expanded sizes (big-endian), items stored plainly.
inline Bytes atari_st_file(int count, const std::map<int, Bytes> &items) {
    Bytes out;
    put16(&out, (uint32_t)count, true);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; ++i) {
            auto it = items.find(i);
            put16(&out, it == items.end() ? 0 : (uint32_t)it->second.size(), true);
        }
    }
    for (const auto &[index, bytes] : items) out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// Packs codes of one width least significant bit first, as the LZW readers
// take them while the width does not change.
inline Bytes pack_codes(const std::vector<int> &codes, int width) {
    Bytes out;
    uint32_t acc = 0;
    int bits = 0;
    for (int code : codes) {
        acc |= (uint32_t)code << bits;
        bits += width;
        while (bits >= 8) {
            out.push_back((uint8_t)acc);
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0) out.push_back((uint8_t)acc);
    return out;
}

}  // namespace gfxtest
