// Builders for title B's FM Towns and Amiga graphics files and for IMG2
// pictures, written from the file layouts alone.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "support/byte_builders.h"

namespace rqztest {

using Bytes = std::vector<uint8_t>;

// Appends a word.
inline void le16(Bytes *out, uint32_t v) { gktest::append_le16(*out, v); }
inline void be16(Bytes *out, uint32_t v) { gktest::append_be16(*out, v); }

// An IMG2 picture: little-endian width and height, then the commands.
inline Bytes img2(uint16_t width, uint16_t height, const Bytes &commands) {
    Bytes out;
    le16(&out, width);
    le16(&out, height);
    out.insert(out.end(), commands.begin(), commands.end());
    return out;
}

struct FmtownsItem {
    Bytes bytes;
    uint16_t width = 0;  // the table's size
    uint16_t height = 0;
    int decoded_size = -1;  // -1: the stored size
};

// A picture item whose table size repeats the picture's own.
inline FmtownsItem fmtowns_picture(uint16_t width, uint16_t height, const Bytes &commands) {
    return FmtownsItem{img2(width, height, commands), width, height, -1};
}

// A 728-item FM Towns graphics file padded with zeros to `size` bytes (the
// items must fit).
inline Bytes fmtowns_file(const std::map<int, FmtownsItem> &items, size_t size = 390000) {
    Bytes out;
    le16(&out, 0x8001);
    le16(&out, 728);
    for (int i = 0; i < 728; ++i) le16(&out, items.count(i) ? (uint32_t)items.at(i).bytes.size() : 0);
    for (int i = 0; i < 728; ++i) {
        uint32_t v = 0;
        if (items.count(i)) {
            const FmtownsItem &item = items.at(i);
            v = item.decoded_size >= 0 ? (uint32_t)item.decoded_size : (uint32_t)item.bytes.size();
        }
        le16(&out, v);
    }
    for (int i = 0; i < 728; ++i) {
        le16(&out, items.count(i) ? items.at(i).width : 0);
        le16(&out, items.count(i) ? items.at(i).height : 0);
    }
    for (const auto &[index, item] : items) out.insert(out.end(), item.bytes.begin(), item.bytes.end());
    if (out.size() < size) out.resize(size, 0);
    return out;
}

// An Amiga graphics file: 0x80 0x01, the big-endian count, stored and
// decoded sizes, a word pair per item, the items, zeros up to `size`.
inline Bytes amiga_file(int count, const std::map<int, Bytes> &items, const std::map<int, uint16_t> &decoded = {},
                        size_t size = 300000) {
    Bytes out{0x80, 0x01};
    be16(&out, (uint32_t)count);
    for (int i = 0; i < count; ++i) be16(&out, items.count(i) ? (uint32_t)items.at(i).size() : 0);
    for (int i = 0; i < count; ++i) {
        uint32_t v = items.count(i) ? (uint32_t)items.at(i).size() : 0;
        if (decoded.count(i)) v = decoded.at(i);
        be16(&out, v);
    }
    out.resize(out.size() + 4 * (size_t)count, 0);
    for (const auto &[index, bytes] : items) out.insert(out.end(), bytes.begin(), bytes.end());
    if (out.size() < size) out.resize(size, 0);
    return out;
}

}  // namespace rqztest
