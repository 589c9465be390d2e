/*
 * Writes one level data block per column: a 240-byte header, then a packed resource of generated
 * level bytes, with a hash target set over the payload. level_block_data supplies the plain bytes
 * that encode_resource packs, so decoding a block can be compared with it. Headers and plain data
 * are built once and kept in statics.
 */
#include "support/veskar_disc_levels.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/veskar_disc_words.h"

namespace gktest::veskar {

namespace {

// ISO-stream offsets of the blocks (US rows 3 and 5, Japanese row 4).
constexpr size_t kUsBlocks[7] = {190464, 453442, 714752, 978600, 1239923, 1501184, 1763328};
// Not a constant shift from the US row: column 4 is 808 bytes further on, the other columns 47.
constexpr size_t kJpBlocks[7] = {190511, 453489, 714799, 978647, 1240731, 1501231, 1763375};
constexpr uint32_t kUsHashes[7] = {0xF7CCBFE9, 0xF1A6B37A, 0x3C56F832, 0xDF34534B, 0xA1928360, 0x64749F2F, 0x5C09952D};
// Six entries, as the Japanese column 6 gets no payload hash; index 6 must not be read.
constexpr uint32_t kJpHashes[6] = {0xA8818E93, 0x13142C8F, 0x4087881A, 0x5BC73358, 0x326EFF1F, 0xFF96A9AF};
constexpr uint8_t kUsSignatures[7][8] = {
    {0x07, 0x87, 0x18, 0x10, 0x10, 0x10, 0x10, 0x20}, {0x03, 0x83, 0x3F, 0x3F, 0x3F, 0x07, 0x1F, 0x0F},
    {0x0F, 0x87, 0x0F, 0x04, 0x00, 0x01, 0x01, 0x01}, {0x07, 0x87, 0x3F, 0x3F, 0x3F, 0x1F, 0x1F, 0x1F},
    {0x07, 0x87, 0x0F, 0x3F, 0x7F, 0xFF, 0xFF, 0xFF}, {0x07, 0x87, 0x07, 0x0C, 0x10, 0x30, 0x20, 0x20},
    {0x0D, 0x86, 0x06, 0x30, 0x0F, 0x0E, 0x07, 0x0E}};
constexpr uint8_t kJpSignatures[7][8] = {
    {0x07, 0x87, 0x18, 0x10, 0x10, 0x10, 0x10, 0x20}, {0x07, 0x87, 0x04, 0x02, 0x04, 0x02, 0x04, 0x02},
    {0x0F, 0x87, 0x0F, 0x04, 0x00, 0x01, 0x01, 0x01}, {0x03, 0x83, 0x3F, 0x3F, 0x3F, 0x07, 0x1F, 0x0F},
    {0x0F, 0x87, 0x1E, 0x1E, 0x1E, 0x1F, 0x3F, 0x3F}, {0x07, 0x87, 0x07, 0x0C, 0x10, 0x30, 0x20, 0x20},
    {0x0F, 0x87, 0x10, 0x10, 0x10, 0x00, 0x20, 0x01}};

// The first 232 bytes are the same in all blocks. Their last five, 227 to 231, are free for
// forcing the hash, and the signature is appended afterwards, outside it.
std::string block_header(const uint8_t signature[8]) {
    static const std::string head = [] {
        std::string h(232, '\0');
        for (size_t i = 0; i < h.size(); ++i) h[i] = (char)(i * 13 + 7);
        std::vector<size_t> free;
        for (size_t i = 227; i < 232; ++i) free.push_back(i);
        if (!fnv_force_quick(h, free, "", 0xA6268637)) ADD_FAILURE() << "level block header cannot be forced";
        return h;
    }();
    return head + std::string(reinterpret_cast<const char *>(signature), 8);
}

}  // namespace

// Takes a column from 0 to 6. The result is 1024 map bytes plus 40 + column item bytes, 1064 for
// column 0.
const std::string &level_block_data(int column) {
    static const std::vector<std::string> data = [] {
        std::vector<std::string> all;
        for (int c = 0; c < 7; ++c) {
            // A 32 x 32 map of walls and corridors with repeated rows, then
            // a short run of item bytes.
            std::string d;
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) {
                    d += (char)((x == 0 || y == 0 || x == 31 || y == 31 || (x % (4 + c) == 0 && y % 3)) ? 0x80 : 0x00);
                }
            }
            for (int i = 0; i < 40 + c; ++i) d += (char)(i * 7 + c);
            all.push_back(d);
        }
        return all;
    }();
    return data[(size_t)column];
}

std::string encode_resource(const std::string &data, uint16_t kept_word) {
    // Start position of each pair of codes; pair i - 1 covers dict[i - 1] up to dict[i]. The pair
    // being written has no end yet, so the search cannot pick it.
    std::vector<size_t> dict;
    std::vector<std::pair<uint32_t, unsigned>> codes;  // code, width
    unsigned width = 9;
    size_t pos = 0;
    while (pos < data.size()) {
        dict.push_back(pos);
        for (int k = 0; k < 2 && pos < data.size(); ++k) {
            size_t best = 0, best_len = 1;
            for (size_t i = 1; i < dict.size(); ++i) {
                const size_t len = dict[i] - dict[i - 1];
                // The strict comparison keeps the earliest of equally long pairs and leaves single
                // bytes to literals. "ABABAB" becomes A, B, 257, 257.
                if (len > best_len && pos + len <= data.size() && data.compare(pos, len, data, dict[i - 1], len) == 0) {
                    best = i;
                    best_len = len;
                }
            }
            // best 0 means no match, hence a literal; the cast keeps bytes from 0x80 up below 256.
            // The widening codes go out at the old width, and 512 is the first code that needs ten
            // bits.
            uint32_t code = best ? 256 + (uint32_t)best : (uint8_t)data[pos];
            while (code >= (1u << width)) codes.push_back({256, width++});
            codes.push_back({code, width});
            pos += best ? best_len : 1;
        }
    }
    std::string stream;
    uint32_t acc = 0;
    unsigned bits = 0;
    for (const auto &c : codes) {
        // Highest bit first, across byte borders.
        for (unsigned b = c.second; b-- > 0;) {
            acc = (acc << 1) | ((c.first >> b) & 1);
            if (++bits == 8) {
                stream += (char)acc;
                acc = 0;
                bits = 0;
            }
        }
    }
    // Fills the last byte with zero bits on the low side.
    if (bits) stream += (char)(acc << (8 - bits));
    // L counts the six header bytes but not the closing byte, and must fit 16 bits. "ABABAB" takes
    // 36 bits, so 5 bytes: L is 11 and the result is 12 bytes long.
    const size_t l = 6 + stream.size();
    std::string out(6, '\0');
    out[2] = (char)(l & 0xFF);
    out[3] = (char)(l >> 8);
    out[4] = (char)(kept_word & 0xFF);
    out[5] = (char)(kept_word >> 8);
    return out + stream + std::string(1, '\0');
}

void add_level_block_regions(RegionMap &map, Edition edition) {
    const bool us = edition == Edition::Us;
    const size_t *blocks = us ? kUsBlocks : kJpBlocks;
    const std::string tag = us ? "us " : "jp ";
    const size_t stream_length = (us ? kUsStreamSectors : kJpStreamSectors) * kUserSector;
    for (int c = 0; c < 7; ++c) {
        const std::string name = tag + "level block " + std::to_string(c);
        map.add(name + " header", blocks[c], block_header(us ? kUsSignatures[c] : kJpSignatures[c]));
        map.add(name + " resource", blocks[c] + 240, encode_resource(level_block_data(c), (uint16_t)(0x100 + c)));
        if (c < 6) {
            // Runs from behind this header to the next block, 262738 bytes for US column 0. The
            // span also holds the next dungeon's tables (dungeon 2's start at 434995), so the hash
            // covers them too.
            map.add_fnv(name + " payload", blocks[c] + 240, blocks[c + 1] - blocks[c] - 240,
                        us ? kUsHashes[c] : kJpHashes[c]);
        } else if (us) {
            // With no next block, the last US payload ends with the stream.
            map.add_fnv(name + " payload", blocks[c] + 240, stream_length - blocks[c] - 240, kUsHashes[c]);
        }
    }
}

}  // namespace gktest::veskar
