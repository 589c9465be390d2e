// Title E's PRS3 compression written from the stream layout alone, for the
// tests and the synthetic disc: greedy LZSS over the 4,096-byte window,
// items in groups of eight behind a flag byte (1 literal, 0 reference), the
// flag bits in either order. A reference to output position s is written as
// window position R = (s - 18) mod 4,096, so the 18 positions before the
// output's start (zeros) serve leading zero runs too.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gktest {

struct Prs3EncodeOptions {
    int bit_order = 0;          // 0 least significant flag bit first, 1 most significant first
    bool references = true;     // false: literals only
    uint32_t chain_limit = 64;  // candidates tried per position
};

inline std::vector<uint8_t> prs3_encode(const std::vector<uint8_t> &data,
                                        Prs3EncodeOptions options = {}) {
    constexpr int64_t window = 4096, max_back = 4095, before = 18, min_match = 3, max_match = 18;
    const int64_t size = (int64_t)data.size();
    std::vector<uint8_t> out;
    out.reserve(data.size() + data.size() / 8 + 16);
    // Hash chains over three-byte prefixes of the real output.
    constexpr uint32_t hash_size = 1u << 14;
    std::vector<int64_t> head(hash_size, -1), prev(data.size(), -1);
    auto hash_at = [&](int64_t i) -> uint32_t {
        return ((uint32_t)data[(size_t)i] << 8 ^ (uint32_t)data[(size_t)i + 1] << 4 ^
                data[(size_t)i + 2]) *
                       2654435761u >>
                   18 &
               (hash_size - 1);
    };
    auto insert = [&](int64_t i) {
        if (i + 2 >= size) return;
        const uint32_t h = hash_at(i);
        prev[(size_t)i] = head[h];
        head[h] = i;
    };
    auto byte_at = [&](int64_t s) -> uint8_t { return s < 0 ? 0 : data[(size_t)s]; };
    auto match_length = [&](int64_t s, int64_t p) {
        int64_t n = 0;
        while (n < max_match && p + n < size && byte_at(s + n) == data[(size_t)(p + n)]) ++n;
        return n;
    };
    size_t flag_at = 0;
    int items = 8;
    auto item = [&](bool literal) {
        if (items == 8) {
            flag_at = out.size();
            out.push_back(0);
            items = 0;
        }
        if (literal)
            out[flag_at] |= (uint8_t)(options.bit_order == 0 ? 1u << items : 0x80u >> items);
        ++items;
    };
    int64_t p = 0;
    while (p < size) {
        int64_t best = 0, best_source = 0;
        if (options.references) {
            // The zeros before the start, while they are inside the window.
            for (int64_t s = -before; s < 0 && p - s <= max_back; ++s) {
                const int64_t n = match_length(s, p);
                if (n > best) best = n, best_source = s;
            }
            if (p + 2 < size) {
                uint32_t tried = 0;
                for (int64_t s = head[hash_at(p)];
                     s >= 0 && p - s <= max_back && tried < options.chain_limit;
                     s = prev[(size_t)s], ++tried) {
                    const int64_t n = match_length(s, p);
                    if (n > best) best = n, best_source = s;
                    if (best == max_match) break;
                }
            }
        }
        if (best >= min_match) {
            item(false);
            const uint32_t r = (uint32_t)(((best_source - before) % window + window) % window);
            out.push_back((uint8_t)r);
            out.push_back((uint8_t)((r >> 8) << 4 | (uint32_t)(best - min_match)));
            for (int64_t i = 0; i < best; ++i) insert(p + i);
            p += best;
        } else {
            item(true);
            out.push_back(data[(size_t)p]);
            insert(p);
            ++p;
        }
    }
    return out;
}

inline std::vector<uint8_t> prs3_encode(const std::string &data, Prs3EncodeOptions options = {}) {
    return prs3_encode(std::vector<uint8_t>(data.begin(), data.end()), options);
}

// The whole stream: "PRS3", format word 1, decoded size, payload size
// (big-endian), then the payload.
inline std::vector<uint8_t> prs3_stream_bytes(uint32_t decoded,
                                              const std::vector<uint8_t> &payload) {
    std::vector<uint8_t> s = {'P', 'R', 'S', '3', 0, 0, 0, 1};
    for (uint32_t v : {decoded, (uint32_t)payload.size()}) {
        for (int shift = 24; shift >= 0; shift -= 8) s.push_back((uint8_t)(v >> shift));
    }
    s.insert(s.end(), payload.begin(), payload.end());
    return s;
}

}  // namespace gktest
