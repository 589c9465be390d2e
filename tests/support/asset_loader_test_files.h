// Builders for the PC-layout graphics files the asset loader and the bitmap
// fonts read: the signed layout with its width and height table, and IMG3
// pictures written as plain runs from one pixel per byte.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "support/graphics_test_files.h"

namespace loadertest {

using gfxtest::Bytes;
using gfxtest::put16;

struct PcItem {
    Bytes bytes;
    uint16_t expanded = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

// Signed layout (first word 0x8001): count, stored sizes, expanded sizes,
// (width, height) pairs, the items. Items not given are empty.
inline Bytes pc_file(int count, const std::map<int, PcItem> &items, bool big_endian = false) {
    Bytes out = big_endian ? Bytes{0x80, 0x01} : Bytes{0x01, 0x80};
    put16(&out, (uint32_t)count, big_endian);
    auto get = [&](int i) {
        auto it = items.find(i);
        return it == items.end() ? PcItem{} : it->second;
    };
    for (int i = 0; i < count; ++i) put16(&out, (uint32_t)get(i).bytes.size(), big_endian);
    for (int i = 0; i < count; ++i) put16(&out, get(i).expanded, big_endian);
    for (int i = 0; i < count; ++i) {
        put16(&out, get(i).width, big_endian);
        put16(&out, get(i).height, big_endian);
    }
    for (const auto &[index, item] : items) out.insert(out.end(), item.bytes.begin(), item.bytes.end());
    return out;
}

// An IMG3 item of the given pixels (width x height, one colour per byte),
// written as runs with an explicit colour each.
inline Bytes img3_item(uint16_t width, uint16_t height, const Bytes &pixels) {
    std::vector<uint8_t> nibbles;
    auto count = [&](size_t r) {
        if (r - 2 < 15) {
            nibbles.push_back((uint8_t)(r - 2));
        } else if (r - 17 < 255) {
            nibbles.push_back(15);
            nibbles.push_back((uint8_t)((r - 17) >> 4));
            nibbles.push_back((uint8_t)((r - 17) & 15));
        } else {
            for (int i = 0; i < 3; ++i) nibbles.push_back(15);
            for (int s = 12; s >= 0; s -= 4) nibbles.push_back((uint8_t)((r >> s) & 15));
        }
    };
    for (size_t i = 0; i < pixels.size();) {
        size_t r = 1;
        while (i + r < pixels.size() && pixels[i + r] == pixels[i] && r < 60000) ++r;
        nibbles.push_back(r == 1 ? 7 : 15);
        nibbles.push_back(pixels[i] & 15);
        if (r > 1) count(r);
        i += r;
    }
    Bytes out;
    put16(&out, width, false);
    put16(&out, height, false);
    out.insert(out.end(), {0x01, 0x23, 0x45});  // a palette the runs never use
    for (size_t i = 0; i < nibbles.size(); i += 2) {
        out.push_back((uint8_t)(nibbles[i] << 4 | (i + 1 < nibbles.size() ? nibbles[i + 1] : 0)));
    }
    return out;
}

inline PcItem pc_picture(uint16_t width, uint16_t height, const Bytes &pixels) {
    PcItem item;
    item.bytes = img3_item(width, height, pixels);
    item.expanded = (uint16_t)(((width + 1) / 2) * height);
    item.width = width;
    item.height = height;
    return item;
}

}  // namespace loadertest
