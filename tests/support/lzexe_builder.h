// A writer of DOS programs packed in the LZEXE 0.91 form, made from the
// format's rules alone: a list of codes (literals, short and long matches,
// segment and end marks) or a whole module compressed greedily, written as
// the flag-word stream and wrapped in the DOS header and the packer's
// header. Header only, so that the benchmarks can use it too.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace gktest {

struct LzexeCode {
    enum Kind { literal, short_match, long_match, segment_mark, end_mark } kind;
    uint8_t byte = 0;         // literal
    uint32_t distance = 0;    // 1-256 short, 1-8,192 long
    uint32_t length = 0;      // 2-5 short, 3-256 long
    static LzexeCode lit(uint8_t b) { return {literal, b, 0, 0}; }
    static LzexeCode near(uint32_t distance, uint32_t length) { return {short_match, 0, distance, length}; }
    static LzexeCode far(uint32_t distance, uint32_t length) { return {long_match, 0, distance, length}; }
    static LzexeCode segment() { return {segment_mark, 0, 0, 0}; }
    static LzexeCode end() { return {end_mark, 0, 0, 0}; }
};

// The stream: flag words (least significant bit first) interleaved with the
// data bytes. The next flag word is placed as soon as the sixteenth bit of
// the current one is used, before the data bytes that follow, as the
// unpacker reads it.
class LzexeStreamWriter {
public:
    LzexeStreamWriter() { reserve_flags(); }

    void code(const LzexeCode &c) {
        switch (c.kind) {
        case LzexeCode::literal:
            bit(1);
            bytes_.push_back(c.byte);
            break;
        case LzexeCode::short_match: {
            const uint32_t n = c.length - 2;
            bit(0);
            bit(0);
            bit((int)(n >> 1));
            bit((int)(n & 1));
            bytes_.push_back((uint8_t)(256 - c.distance));
            break;
        }
        case LzexeCode::long_match:
        case LzexeCode::segment_mark:
        case LzexeCode::end_mark: {
            bit(0);
            bit(1);
            const uint32_t field = c.kind == LzexeCode::long_match ? 8192 - c.distance : 0;
            const bool inline_length = c.kind == LzexeCode::long_match && c.length <= 9;
            const uint8_t lo = (uint8_t)(field & 0xFF);
            const uint8_t hi = (uint8_t)(((field >> 8) << 3) | (inline_length ? c.length - 2 : 0));
            bytes_.push_back(lo);
            bytes_.push_back(hi);
            if (!inline_length) {
                bytes_.push_back(c.kind == LzexeCode::end_mark       ? 0
                                 : c.kind == LzexeCode::segment_mark ? 1
                                                                     : (uint8_t)(c.length - 1));
            }
            break;
        }
        }
    }

    const std::vector<uint8_t> &bytes() const { return bytes_; }

private:
    void reserve_flags() {
        flag_at_ = bytes_.size();
        bytes_.push_back(0);
        bytes_.push_back(0);
        used_ = 0;
    }
    void bit(int b) {
        if (b) bytes_[flag_at_ + (used_ >> 3)] |= (uint8_t)(1 << (used_ & 7));
        if (++used_ == 16) reserve_flags();
    }

    std::vector<uint8_t> bytes_;
    size_t flag_at_ = 0;
    int used_ = 0;
};

inline std::vector<uint8_t> lzexe_stream(const std::vector<LzexeCode> &codes) {
    LzexeStreamWriter w;
    for (const LzexeCode &c : codes) w.code(c);
    return w.bytes();
}

// Greedy codes for a module: the longest match found through a table of the
// last place of each 3-byte prefix (short matches within 256 bytes, long
// ones within 8,192), a literal otherwise; then the end mark.
inline std::vector<LzexeCode> lzexe_compress(const std::vector<uint8_t> &module) {
    std::vector<LzexeCode> codes;
    std::vector<int64_t> last(1 << 16, -1);
    auto key = [&](size_t i) { return (module[i] * 2654435761u ^ module[i + 1] * 40503u ^ module[i + 2]) & 0xFFFF; };
    size_t i = 0;
    while (i < module.size()) {
        uint32_t best_len = 0, best_dist = 0;
        if (i + 3 <= module.size()) {
            const uint32_t k = key(i);
            const int64_t cand = last[k];
            last[k] = (int64_t)i;
            if (cand >= 0 && i - (size_t)cand <= 8192) {
                uint32_t n = 0;
                while (n < 256 && i + n < module.size() && module[(size_t)cand + n] == module[i + n]) ++n;
                best_len = n;
                best_dist = (uint32_t)(i - (size_t)cand);
            }
            if (best_len < 3 && i >= 1) {
                // A short match of two bytes one or two places back.
                for (uint32_t d = 1; d <= 2 && d <= i; ++d) {
                    if (i + 2 <= module.size() && module[i - d] == module[i] && module[i - d + 1] == module[i + 1]) {
                        best_len = 2;
                        best_dist = d;
                        break;
                    }
                }
            }
        }
        if (best_len >= 3 && !(best_len <= 5 && best_dist <= 256)) {
            codes.push_back(LzexeCode::far(best_dist, best_len));
        } else if (best_len >= 2 && best_dist <= 256) {
            const uint32_t n = best_len > 5 ? 5 : best_len;
            codes.push_back(LzexeCode::near(best_dist, n));
            best_len = n;
        } else {
            codes.push_back(LzexeCode::lit(module[i]));
            best_len = 1;
        }
        i += best_len;
    }
    codes.push_back(LzexeCode::end());
    return codes;
}

struct LzexeProgramOptions {
    char magic[3] = "MZ";
    uint16_t relocation_offset = 28;
    uint16_t overlay = 0;
    const char *signature = "LZ91";
    uint16_t header_paragraphs = 2;  // the DOS header: 32 bytes padded to 64 below
    int64_t packed_paragraphs_override = -1;
};

// DOS header, the stream padded to whole paragraphs, the packer's header.
inline std::vector<uint8_t> lzexe_program(const std::vector<uint8_t> &stream, const LzexeProgramOptions &opt = {}) {
    const uint16_t header_paragraphs = opt.header_paragraphs < 4 ? 4 : opt.header_paragraphs;
    const uint16_t packed = (uint16_t)((stream.size() + 15) / 16);
    std::vector<uint8_t> p(16u * header_paragraphs, 0);
    auto put16 = [&](size_t at, uint32_t v) {
        p[at] = (uint8_t)v;
        p[at + 1] = (uint8_t)(v >> 8);
    };
    p[0] = (uint8_t)opt.magic[0];
    p[1] = (uint8_t)opt.magic[1];
    put16(8, header_paragraphs);
    put16(22, packed);  // initial CS: the packer's header follows the stream
    put16(24, opt.relocation_offset);
    put16(26, opt.overlay);
    std::memcpy(&p[28], opt.signature, 4);
    p.insert(p.end(), stream.begin(), stream.end());
    p.resize(16u * (header_paragraphs + packed), 0);
    std::vector<uint8_t> packer(16, 0);
    const uint32_t field = opt.packed_paragraphs_override >= 0 ? (uint32_t)opt.packed_paragraphs_override : packed;
    packer[8] = (uint8_t)field;
    packer[9] = (uint8_t)(field >> 8);
    p.insert(p.end(), packer.begin(), packer.end());
    return p;
}

}  // namespace gktest
