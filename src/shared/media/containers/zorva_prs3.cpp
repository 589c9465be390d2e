/*
 * Decodes PRS3 compressed streams and RES* directories held in memory, and offers FNV-1a hashing
 * beside them. A stream is a run of groups: one flag byte, then up to eight items, each a literal
 * byte or a two-byte reference back into the output. Both decoding loops take a reference through
 * decode_pair, reference_source and copy_reference in that order, so the output already written
 * serves as the window. One loop reads flags lowest bit first and can hash as it writes; the other
 * takes either bit order and counts the items. Nothing is allocated or kept between calls.
 */
#include "shared/media/containers/zorva_prs3.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

namespace {

constexpr uint32_t k_flag_group = 8;
constexpr uint64_t k_u32_max = 0xFFFFFFFFull;

// Where a reference made at output position p starts reading. Window
// position 4,078 is output position 0, so the 18 positions before the
// output's start read as zeros (kept exactly: streams open with them to
// write zero runs). False when the source is at or beyond p.
inline bool reference_source(uint32_t window, uint64_t p, int64_t *source) {
    // Splitting at 4,060 makes b run from -18 to 4,077: window 4,060 gives -18, 4,078 gives 0 and
    // 0 gives 18.
    const int64_t b = window <= 4059 ? (int64_t)window + 18 : (int64_t)window - 4078;
    int64_t s = b;
    // Moves b forward by whole windows to the last matching position not beyond p. With a
    // 4,096-byte window, window 0 at p = 5,000 is one step on from 18, so the source is 4,114.
    if ((int64_t)p >= b)
        s = b + (int64_t)ZORVA_PRS3_WINDOW * (((int64_t)p - b) / (int64_t)ZORVA_PRS3_WINDOW);
    // A source ahead of p has not been written yet: window 0 at p = 5 stays at 18 and is refused.
    // A source equal to p would read the byte about to be written.
    if (s >= (int64_t)p) return false;
    *source = s;
    return true;
}

// Copies n bytes from s to p one after the other in effect: a source that
// overlaps the bytes being written repeats them (a run). With Digest the
// bytes are folded into *h as they are written, so a digest of the output
// rides along with the decode instead of reading the output a second time.
template <bool Digest>
inline void copy_reference(uint8_t *out, int64_t s, uint64_t p, uint64_t n, uint64_t *h) {
    // The zeros before the output are not stored in out, so they are written here until s reaches
    // 0. s and p advance together, which keeps their distance for the copy below.
    while (n && s < 0) {
        out[p++] = 0;
        if constexpr (Digest) *h = gk_fnv1a64_byte(*h, 0);
        ++s;
        --n;
    }
    if (!n) return;
    const uint64_t from = (uint64_t)s;
    if constexpr (Digest) {
        // Writes through a uint8_t pointer may alias *h, so the running hash stays in a local and
        // is stored once at the end.
        uint64_t v = *h;
        for (uint64_t i = 0; i < n; ++i) {
            const uint8_t b = out[from + i];
            out[p + i] = b;
            v = gk_fnv1a64_byte(v, b);
        }
        *h = v;
        return;
    }
    // memcpy needs regions that do not overlap. With from = 9, p = 10 and n = 4 the byte loop runs
    // instead, rereads its own output and repeats byte 9 four times.
    if (p - from >= n) {
        std::memcpy(out + p, out + from, (size_t)n);
        return;
    }
    for (uint64_t i = 0; i < n; ++i) out[p + i] = out[from + i];
}

// The high four bits of the second byte are bits 8 to 11 of the window; its low four bits are the
// count above the minimum match. The pair EE F2 gives window 0xFEE (4,078) and a count of 2 plus
// the minimum.
inline void decode_pair(const uint8_t *pair, uint32_t *window, uint32_t *count) {
    *window = (uint32_t)pair[0] | ((uint32_t)(pair[1] >> 4) << 8);
    *count = (uint32_t)(pair[1] & 15) + ZORVA_PRS3_MIN_MATCH;
}

}  // namespace

// Null bytes leave the value unchanged. Feeding one result into the next call hashes separate
// pieces as if they were joined.
uint64_t zorva_v1_fnv1a64_continue(uint64_t value, const uint8_t *bytes, size_t size) {
    if (!bytes) return value;
    return gk_fnv1a64_update(value, bytes, size);
}

uint64_t zorva_v1_fnv1a64(const uint8_t *bytes, size_t size) {
    return zorva_v1_fnv1a64_continue(ZORVA_FNV64_START, bytes, size);
}

// Any refusal leaves the header zeroed, so valid stays 0. On success payload points into the
// caller's buffer, which must outlive the header.
int zorva_v1_prs3_parse_header(const uint8_t *buffer, size_t length, ZorvaPrs3Header *header) {
    if (!header) return 0;
    *header = ZorvaPrs3Header{};
    if (!buffer || length < ZORVA_PRS3_HEADER_BYTES || std::memcmp(buffer, "PRS3", 4) != 0)
        return 0;
    const uint32_t format = gk_be32(buffer + 4), decoded = gk_be32(buffer + 8),
                   payload = gk_be32(buffer + 12);
    if (format != 1 || decoded == 0 || (decoded & 0x80000000u) || payload == 0) return 0;
    // The length check above keeps this subtraction from wrapping. Bytes after the payload are
    // accepted.
    if ((uint64_t)payload > (uint64_t)length - ZORVA_PRS3_HEADER_BYTES) return 0;
    header->valid = 1;
    header->format = format;
    header->decoded_size = decoded;
    header->payload_size = payload;
    header->payload = buffer + ZORVA_PRS3_HEADER_BYTES;
    return 1;
}

namespace {

// Stops at the output limit, at the end of input or at a bad reference, and reports how far it
// got. Refused arguments return a zeroed result and leave *digest as it was.
template <bool Digest>
ZorvaPrs3Result decompress(const uint8_t *bitstream, int64_t length, uint8_t *out, int64_t capacity,
                           int64_t expected, uint64_t *digest) {
    ZorvaPrs3Result r{};
    if (!bitstream || !out || length <= 0 || capacity <= 0 || expected <= 0) return r;
    // Counts are 32-bit; longer streams are read as far as they fit.
    const uint64_t limit = (uint64_t)(capacity < expected ? capacity : expected) < k_u32_max
                               ? (uint64_t)(capacity < expected ? capacity : expected)
                               : k_u32_max;
    const uint64_t len = (uint64_t)length < k_u32_max ? (uint64_t)length : k_u32_max;
    uint64_t in = 0, p = 0;
    uint64_t h = Digest ? *digest : 0;
    bool stop = false;
    while (!stop && p < limit && in < len) {
        uint32_t flags = bitstream[in++];
        for (uint32_t bit = 0; bit < k_flag_group && p < limit; ++bit, flags >>= 1) {
            if (flags & 1) {
                if (in >= len) {
                    stop = true;
                    break;
                }
                const uint8_t b = bitstream[in++];
                out[p++] = b;
                if constexpr (Digest) h = gk_fnv1a64_byte(h, b);
                continue;
            }
            // A lone trailing byte is not counted as consumed, whereas a pair whose source is
            // refused is, because in moves on before the source is checked.
            if (len - in < 2) {
                stop = true;
                break;
            }
            uint32_t window, count;
            decode_pair(bitstream + in, &window, &count);
            in += 2;
            int64_t source;
            if (!reference_source(window, p, &source)) {
                stop = true;
                break;
            }
            // A reference that crosses the limit is cut short. With 3 bytes of room and a count of
            // 10, only 3 are written, and the stream can still be complete.
            const uint64_t n = count < limit - p ? count : limit - p;
            copy_reference<Digest>(out, source, p, n, &h);
            p += n;
        }
    }
    r.written = (uint32_t)p;
    r.consumed = (uint32_t)in;
    // Compared with expected, not the limit: a capacity of 100 for 300 expected bytes fills the
    // buffer but reports incomplete.
    r.complete = (int64_t)p == expected ? 1 : 0;
    if constexpr (Digest) *digest = h;
    return r;
}

}  // namespace

ZorvaPrs3Result zorva_v1_prs3_decompress(const uint8_t *bitstream, int64_t length, uint8_t *out,
                                         int64_t capacity, int64_t expected) {
    return decompress<false>(bitstream, length, out, capacity, expected, nullptr);
}

// *digest is both input and output: the caller seeds it, and it ends up covering just the bytes
// written.
ZorvaPrs3Result zorva_v1_prs3_decompress_fnv1a64(const uint8_t *bitstream, int64_t length,
                                                 uint8_t *out, int64_t capacity, int64_t expected,
                                                 uint64_t *digest) {
    if (!digest) return ZorvaPrs3Result{};
    return decompress<true>(bitstream, length, out, capacity, expected, digest);
}

// Returns 1 only when out is filled; on a failure partway, written, consumed and counts still tell
// how far it got. written is required, the other two may be null.
int prs3_decode_body(const uint8_t *bitstream, size_t length, uint8_t *out, size_t out_size,
                     size_t *written, size_t *consumed, int bit_order, ZorvaPrs3Counts *counts) {
    if (written) *written = 0;
    if (consumed) *consumed = 0;
    if (counts) *counts = ZorvaPrs3Counts{};
    if (!written || (bit_order != ZORVA_PRS3_LSB_FIRST && bit_order != ZORVA_PRS3_MSB_FIRST))
        return 0;
    // An empty output succeeds before the pointers are checked, so bitstream and out may be null
    // here.
    if (out_size == 0) return 1;
    if (!bitstream || !out) return 0;
    const uint32_t test = bit_order == ZORVA_PRS3_LSB_FIRST ? 0x01u : 0x80u;
    size_t in = 0, p = 0;
    uint32_t literals = 0, references = 0;
    int ok = 1;
    while (ok && p < out_size) {
        if (in >= length) {
            ok = 0;
            break;
        }
        uint32_t flags = bitstream[in++];
        for (uint32_t bit = 0; bit < k_flag_group && p < out_size; ++bit) {
            const bool literal = (flags & test) != 0;
            // The next flag is moved under the fixed test bit. Flag byte 0x80 means a literal
            // first in MSB order, but a literal last in LSB order.
            flags = bit_order == ZORVA_PRS3_LSB_FIRST ? flags >> 1 : (flags << 1) & 0xFFu;
            if (literal) {
                if (in >= length) {
                    ok = 0;
                    break;
                }
                out[p++] = bitstream[in++];
                ++literals;
                continue;
            }
            if (length - in < 2) {
                ok = 0;
                break;
            }
            uint32_t window, count;
            decode_pair(bitstream + in, &window, &count);
            in += 2;
            int64_t source;
            if (!reference_source(window, p, &source)) {
                ok = 0;
                break;
            }
            const size_t n = count < out_size - p ? count : out_size - p;
            copy_reference<false>(out, source, p, n, nullptr);
            p += n;
            ++references;
        }
    }
    *written = p;
    if (consumed) *consumed = in;
    if (counts) {
        counts->literals = literals;
        counts->references = references;
    }
    return ok && p == out_size ? 1 : 0;
}

// The length stored in the header must equal the buffer's length exactly. Entries are built in a
// local copy, so a bad one partway through leaves the caller's directory zeroed.
int zorva_v1_res_decode(const uint8_t *buffer, size_t length, ZorvaResDirectory *directory) {
    if (!directory) return 0;
    std::memset(directory, 0, sizeof *directory);
    if (!buffer || length < ZORVA_RES_HEADER_BYTES || length > k_u32_max) return 0;
    if (std::memcmp(buffer, "RES*", 4) != 0 || gk_be32(buffer + 4) != length) return 0;
    const uint32_t total = (uint32_t)length;
    const uint32_t count = gk_be16(buffer + 8);
    if (count < 1 || count > ZORVA_RES_MAX_ENTRIES) return 0;
    const uint32_t table_end = ZORVA_RES_HEADER_BYTES + ZORVA_RES_ENTRY_BYTES * count;
    if (table_end > total) return 0;
    ZorvaResDirectory d{};
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *e = buffer + ZORVA_RES_HEADER_BYTES + ZORVA_RES_ENTRY_BYTES * i;
        const uint32_t offset = gk_be32(e + 8);
        if (offset < table_end || offset >= total) return 0;
        if (i > 0 && offset <= d.entries[i - 1].offset) return 0;
        // Sizes are not stored: an entry runs up to the next one's offset, and the last up to the
        // end. Offsets 80 and 120 in 200 bytes give sizes 40 and 80.
        const uint32_t end = i + 1 < count ? gk_be32(e + ZORVA_RES_ENTRY_BYTES + 8) : total;
        if (end <= offset || end > total) return 0;
        ZorvaResEntry &out = d.entries[i];
        std::memcpy(out.tag, e, 4);
        out.tag[4] = '\0';
        out.id = gk_be32(e + 4);
        out.offset = offset;
        out.size = end - offset;
    }
    d.valid = 1;
    d.total_size = total;
    d.entry_count = count;
    std::memcpy(directory, &d, sizeof d);
    return 1;
}

// Compares four raw tag bytes, case included, so tag must have four readable bytes. The first
// match wins, and the result points into the directory.
const ZorvaResEntry *zorva_v1_res_find(const ZorvaResDirectory *directory, const char *tag,
                                       uint32_t id) {
    if (!directory || !tag || !directory->valid) return nullptr;
    for (uint32_t i = 0; i < directory->entry_count && i < ZORVA_RES_MAX_ENTRIES; ++i) {
        const ZorvaResEntry &e = directory->entries[i];
        if (std::memcmp(e.tag, tag, 4) == 0 && e.id == id) return &e;
    }
    return nullptr;
}
