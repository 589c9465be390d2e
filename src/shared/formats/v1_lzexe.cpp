#include "shared/formats/v1_lzexe.h"

#include <cstdlib>
#include <cstring>
#include "shared/core/gk_bytes.h"

namespace {

// The packed stream: flag words and data bytes interleaved in one run of
// bytes, read forward up to the packer's header.
class Stream {
public:
    Stream(const uint8_t *bytes, size_t size, size_t pos) : bytes_(bytes), size_(size), pos_(pos) {}

    bool start() { return fetch_flags(); }

    // The next flag bit, least significant first. The packer's own decoder
    // loads the next flag word as soon as the sixteenth bit of the current
    // one is used, before any data byte that follows; the stream is laid out
    // in that order, so the reload happens here and not on the next call.
    bool bit(int *out) {
        if (bits_left_ == 0) return false;  // the reload found no word
        *out = flags_ & 1;
        flags_ >>= 1;
        if (--bits_left_ == 0) fetch_flags();
        return true;
    }

    bool byte(uint8_t *out) {
        if (pos_ >= size_) return false;
        *out = bytes_[pos_++];
        return true;
    }

private:
    // A stream may end right after its last flag word is used up; only a
    // bit asked of a missing word is an error.
    bool fetch_flags() {
        if (pos_ > size_ || size_ - pos_ < 2) return false;
        flags_ = gk_le16(bytes_ + pos_);
        pos_ += 2;
        bits_left_ = 16;
        return true;
    }

    const uint8_t *bytes_;
    size_t size_;
    size_t pos_;
    uint16_t flags_ = 0;
    int bits_left_ = 0;
};

class Output {
public:
    ~Output() { std::free(data_); }

    bool put(uint8_t b) {
        if (size_ == capacity_ && !grow()) return false;
        data_[size_++] = b;
        return true;
    }

    // Copies `length` bytes from `distance` back, one at a time, so that a
    // match may overlap what it writes.
    bool copy(uint32_t distance, uint32_t length) {
        if (distance == 0 || distance > size_) return false;
        for (uint32_t i = 0; i < length; ++i) {
            if (!put(data_[size_ - distance])) return false;
        }
        return true;
    }

    uint8_t *release(size_t *size) {
        uint8_t *d = data_;
        *size = size_;
        data_ = nullptr;
        size_ = capacity_ = 0;
        return d;
    }

private:
    bool grow() {
        size_t next = capacity_ ? capacity_ * 2 : (size_t)V1_LZEXE_OUTPUT_START;
        if (next > V1_LZEXE_OUTPUT_LIMIT) next = V1_LZEXE_OUTPUT_LIMIT;
        if (next <= capacity_) return false;  // the output would pass the limit
        uint8_t *d = (uint8_t *)std::realloc(data_, next);
        if (!d) return false;
        data_ = d;
        capacity_ = next;
        return true;
    }

    uint8_t *data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// Where the packed stream starts and ends (at the packer's header), or
// false for a header that is not a packed program of this packer.
bool packed_stream_span(const uint8_t *p, size_t size, size_t *start, size_t *end) {
    if (size < 64) return false;
    if (!((p[0] == 'M' && p[1] == 'Z') || (p[0] == 'Z' && p[1] == 'M'))) return false;
    if (gk_le16(p + 24) != 28 || gk_le16(p + 26) != 0 || std::memcmp(p + 28, "LZ91", 4) != 0) return false;
    const uint64_t header_paragraphs = gk_le16(p + 8);
    const uint64_t initial_cs = gk_le16(p + 22);
    const uint64_t packer_header = 16 * (header_paragraphs + initial_cs);
    if (packer_header + 16 > size) return false;
    const uint64_t packed_paragraphs = gk_le16(p + packer_header + 8);
    if (packed_paragraphs > initial_cs) return false;
    *start = (size_t)(packer_header - 16 * packed_paragraphs);
    *end = (size_t)packer_header;
    return true;
}

enum class Step { more, end, fail };

Step decode_one(Stream &in, Output &out) {
    int b = 0;
    if (!in.bit(&b)) return Step::fail;
    if (b == 1) {
        uint8_t literal;
        return in.byte(&literal) && out.put(literal) ? Step::more : Step::fail;
    }
    if (!in.bit(&b)) return Step::fail;
    if (b == 0) {
        int b1 = 0, b2 = 0;
        uint8_t d;
        if (!in.bit(&b1) || !in.bit(&b2) || !in.byte(&d)) return Step::fail;
        return out.copy(256u - d, (uint32_t)(2 * b1 + b2 + 2)) ? Step::more : Step::fail;
    }
    uint8_t lo, hi;
    if (!in.byte(&lo) || !in.byte(&hi)) return Step::fail;
    const uint32_t distance = 8192u - ((uint32_t)(hi >> 3) * 256u + lo);
    uint32_t length = (uint32_t)(hi & 7);
    if (length != 0) {
        length += 2;
    } else {
        uint8_t m;
        if (!in.byte(&m)) return Step::fail;
        if (m == 0) return Step::end;
        if (m == 1) return Step::more;  // a segment mark: nothing to produce
        length = (uint32_t)m + 1;
    }
    return out.copy(distance, length) ? Step::more : Step::fail;
}

}  // namespace

int V1_LZEXE_UnpackLoadModule091(const uint8_t *program, size_t size, uint8_t **out, size_t *out_size) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    if (!program || !out || !out_size) return 0;
    size_t start = 0, end = 0;
    if (!packed_stream_span(program, size, &start, &end)) return 0;
    Stream in(program, end, start);
    if (!in.start()) return 0;
    Output module;
    for (;;) {
        Step s = decode_one(in, module);
        if (s == Step::fail) return 0;
        if (s == Step::end) break;
    }
    *out = module.release(out_size);
    if (!*out) {
        // Nothing was produced before the end mark: still a block of its own.
        *out = (uint8_t *)std::malloc(1);
        if (!*out) return 0;
    }
    return 1;
}
