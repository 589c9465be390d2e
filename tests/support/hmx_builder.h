// Writers of the maker's HMX container, made from the format's rules alone:
// the header with its checksum, the segment table, a BSS segment with its
// 40-byte metadata and checksum, a data segment in the zero-run code and a
// code segment plain or compressed with the two word dictionaries. Header
// only, so that the benchmarks can use it too.
#pragma once
#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

namespace gktest {

using HmxBytes = std::vector<uint8_t>;

inline void hmx_put16(HmxBytes *b, size_t at, uint32_t v) {
    (*b)[at] = (uint8_t)(v >> 8);
    (*b)[at + 1] = (uint8_t)v;
}
inline void hmx_put32(HmxBytes *b, size_t at, uint32_t v) {
    hmx_put16(b, at, v >> 16);
    hmx_put16(b, at + 2, v & 0xFFFF);
}

struct HmxSegment {
    uint16_t type;
    uint16_t id;
    HmxBytes bytes;
};

struct HmxFileOptions {
    uint16_t magic = 0x6160;
    uint16_t unknown1 = 2;
    uint8_t c_6 = 1;
    uint8_t c_7 = 0;
    int64_t segment_count = -1;    // the count field; -1: the number of segments
    bool header_checksum = true;   // false leaves the checksum word 0
};

// Header, table, then the segments back to back in their order.
inline HmxBytes hmx_file(const std::vector<HmxSegment> &segments, const HmxFileOptions &opt = {}) {
    const size_t table_end = 20 + 12 * segments.size();
    HmxBytes f(table_end, 0);
    hmx_put16(&f, 0, opt.magic);
    hmx_put16(&f, 4, opt.unknown1);
    f[6] = opt.c_6;
    f[7] = opt.c_7;
    hmx_put16(&f, 18, opt.segment_count >= 0 ? (uint32_t)opt.segment_count : (uint32_t)segments.size());
    size_t offset = table_end;
    for (size_t i = 0; i < segments.size(); ++i) {
        hmx_put16(&f, 20 + 12 * i, segments[i].type);
        hmx_put16(&f, 20 + 12 * i + 2, segments[i].id);
        hmx_put32(&f, 20 + 12 * i + 4, (uint32_t)offset);
        hmx_put32(&f, 20 + 12 * i + 8, (uint32_t)segments[i].bytes.size());
        offset += segments[i].bytes.size();
    }
    for (const HmxSegment &s : segments) f.insert(f.end(), s.bytes.begin(), s.bytes.end());
    if (opt.header_checksum) {
        uint32_t sum = 0;
        for (uint32_t at = 4; at < 20; ++at) sum += f[at] * at;
        for (size_t k = 0; k < 12 * segments.size(); ++k) sum += f[20 + k] * (uint32_t)(k + 1);
        hmx_put16(&f, 2, sum & 0xFFFF);
    }
    return f;
}

inline uint16_t hmx_byte_sum(const HmxBytes &b) {
    uint32_t sum = 0;
    for (uint8_t v : b) sum += v;
    return (uint16_t)sum;
}

// The zero-run code of `expanded`: pairs of bytes as words, a run of two or
// more zero bytes as a zero word and its count. Throws when the data ends in
// a single byte that no word can give.
inline HmxBytes hmx_zero_run_stream(const HmxBytes &expanded) {
    HmxBytes s;
    size_t i = 0;
    while (i < expanded.size()) {
        if (i + 1 >= expanded.size()) throw std::invalid_argument("a lone last byte cannot be coded");
        if (expanded[i] == 0 && expanded[i + 1] == 0) {
            size_t run = 2;
            while (i + run < expanded.size() && expanded[i + run] == 0 && run < 2 + 65535) ++run;
            // Never leave a lone last byte behind the run.
            if (i + run + 1 == expanded.size() && run > 2) --run;
            s.insert(s.end(), {0, 0, (uint8_t)((run - 2) >> 8), (uint8_t)(run - 2)});
            i += run;
        } else {
            s.push_back(expanded[i]);
            s.push_back(expanded[i + 1]);
            i += 2;
        }
    }
    return s;
}

// Data segment: two unread bytes, L, T, the stream, T trailing bytes.
inline HmxBytes hmx_data_segment(const HmxBytes &stream, uint32_t trailing = 0) {
    HmxBytes d(10, 0);
    hmx_put32(&d, 2, (uint32_t)stream.size());
    hmx_put32(&d, 6, trailing);
    d.insert(d.end(), stream.begin(), stream.end());
    d.resize(d.size() + trailing, 0xEE);
    return d;
}

// BSS segment of `size` bytes (at least 40): u32 1 the expanded data size,
// u16 4 and 5 the code and data checksums, u16 3 (offset 34) its own
// checksum over the other complete words.
inline HmxBytes hmx_bss_segment(uint32_t expanded_size, uint16_t code_sum, uint16_t data_sum, size_t size = 40) {
    HmxBytes b(size < 40 ? 40 : size, 0);
    hmx_put32(&b, 0, 0x11111111);
    hmx_put32(&b, 4, expanded_size);
    hmx_put16(&b, 36, code_sum);
    hmx_put16(&b, 38, data_sum);
    uint32_t sum = 0;
    for (size_t at = 0; at + 1 < b.size(); at += 2) {
        if (at != 34) sum += (uint32_t)(b[at] << 8 | b[at + 1]);
    }
    hmx_put16(&b, 34, sum & 0xFFFF);
    return b;
}

// A three-segment program (BSS, data, plain code) whose every checksum
// matches.
inline HmxBytes hmx_program(const HmxBytes &expanded, const HmxBytes &code) {
    HmxBytes data = hmx_data_segment(hmx_zero_run_stream(expanded));
    HmxBytes bss = hmx_bss_segment((uint32_t)expanded.size(), hmx_byte_sum(code), hmx_byte_sum(data));
    return hmx_file({{0x1000, 0, bss}, {0x1100, 0, data}, {0x1200, 0, code}});
}

// A compressed code segment ("R#") producing `words` (two bytes each, in
// file order): a word of the short dictionary takes a 2-nibble code, one of
// the long dictionary 3 nibbles, any other a 5-nibble literal. `declared`
// overrides the word count field; `pad` bytes follow the stream.
struct HmxCodeOptions {
    int64_t declared = -1;
    size_t pad = 0;
};
inline HmxBytes hmx_compressed_code(const std::vector<uint16_t> &words, const std::vector<uint16_t> &short_dict,
                                    const std::vector<uint16_t> &long_dict, const HmxCodeOptions &opt = {}) {
    HmxBytes seg(3848, 0);
    seg[0] = 0x52;
    seg[1] = 0x23;
    hmx_put32(&seg, 4, opt.declared >= 0 ? (uint32_t)opt.declared : (uint32_t)words.size());
    std::map<uint16_t, uint32_t> short_index, long_index;
    for (size_t i = 0; i < short_dict.size() && i < 128; ++i) {
        hmx_put16(&seg, 8 + 2 * i, short_dict[i]);
        short_index.emplace(short_dict[i], (uint32_t)i);
    }
    for (size_t i = 0; i < long_dict.size() && i < 1792; ++i) {
        hmx_put16(&seg, 264 + 2 * i, long_dict[i]);
        long_index.emplace(long_dict[i], (uint32_t)i);
    }
    std::vector<uint8_t> nibbles;
    for (uint16_t w : words) {
        auto s = short_index.find(w);
        auto l = long_index.find(w);
        if (s != short_index.end()) {
            nibbles.push_back((uint8_t)(s->second >> 4));
            nibbles.push_back((uint8_t)(s->second & 15));
        } else if (l != long_index.end()) {
            const uint32_t v = l->second + 2048;
            nibbles.push_back((uint8_t)(v >> 8));
            nibbles.push_back((uint8_t)((v >> 4) & 15));
            nibbles.push_back((uint8_t)(v & 15));
        } else {
            nibbles.insert(nibbles.end(), {15, (uint8_t)(w >> 12), (uint8_t)((w >> 8) & 15), (uint8_t)((w >> 4) & 15),
                                           (uint8_t)(w & 15)});
        }
    }
    for (size_t i = 0; i < nibbles.size(); i += 2) {
        seg.push_back((uint8_t)(nibbles[i] << 4 | (i + 1 < nibbles.size() ? nibbles[i + 1] : 0)));
    }
    seg.resize(seg.size() + opt.pad, 0);
    return seg;
}

}  // namespace gktest
