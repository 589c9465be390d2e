// The custom-background pieces of an rqzwin graphics file written for
// tests: the skin table of entry 1, a background entry (a width header and
// 4-bit rows in 32-bit words) and a mask entry with room records.
#pragma once
#include <cstdint>
#include <vector>

namespace gktest {

inline void skin_put16(std::vector<uint8_t> &out, size_t v) {
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}

inline void skin_put32(std::vector<uint8_t> &out, size_t v) {
    skin_put16(out, v & 0xFFFF);
    skin_put16(out, v >> 16);
}

// Entry 1: the skin count, each skin's offset, then the lists in order.
inline std::vector<uint8_t> skin_table(const std::vector<std::vector<uint16_t>> &skins) {
    std::vector<uint8_t> out;
    skin_put16(out, skins.size());
    size_t offset = 2 + 2 * skins.size();
    for (const auto &s : skins) {
        skin_put16(out, offset);
        offset += 2 * s.size();
    }
    for (const auto &s : skins)
        for (uint16_t v : s) skin_put16(out, v);
    return out;
}

// A background `width` pixels wide (a multiple of 16) and `height` rows:
// pixel (x, y) = colour(x, y) & 15, two pixels a byte, the left one high.
template <typename Colour>
std::vector<uint8_t> skin_background(int width, int height, Colour colour) {
    std::vector<uint8_t> out;
    skin_put16(out, (size_t)width);
    skin_put16(out, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; x += 2)
            out.push_back((uint8_t)(((colour(x, y) & 15) << 4) | (colour(x + 1, y) & 15)));
    return out;
}

struct SkinMaskRecord {
    int room = -1;  // -1: no record
    uint16_t source_x = 0, source_y = 0, target_x = 0, target_y = 0;
    uint16_t width = 0, height = 0;
    std::vector<uint16_t> words;  // height x width/16
};

// A mask entry with `slots` record offsets (0 for a slot without a record).
inline std::vector<uint8_t> skin_mask_entry(const std::vector<SkinMaskRecord> &records, uint32_t slots = 16) {
    std::vector<uint8_t> out;
    skin_put32(out, slots);
    std::vector<size_t> offset(slots, 0);
    size_t at = 4 + 4 * (size_t)slots;
    for (const SkinMaskRecord &r : records) {
        if (r.room >= 0 && (uint32_t)r.room < slots) offset[(size_t)r.room] = at;
        at += 12 + 2 * r.words.size();
    }
    for (size_t o : offset) skin_put32(out, o);
    for (const SkinMaskRecord &r : records) {
        for (size_t v : {r.source_x, r.source_y, r.target_x, r.target_y, r.width, r.height}) skin_put16(out, v);
        for (uint16_t w : r.words) skin_put16(out, w);
    }
    return out;
}

}  // namespace gktest
