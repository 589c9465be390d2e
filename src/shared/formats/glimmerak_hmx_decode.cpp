/*
 * Parses an HMX file and expands its DATA and CODE segments into memory of their own. Parsing only
 * checks the file and sets pointers into the caller's buffer, so that buffer must stay alive until
 * decoding is done. Decoding then expands DATA as a zero-run stream and CODE either by dictionary
 * or as a plain copy, and GlimmerakHmx_Free releases both blocks. A struct has to be parsed before
 * it is decoded, since decoding first frees whatever blocks it holds. The diagnosis walks a packed
 * CODE segment by the same code lengths without writing output.
 */
#include "shared/formats/glimmerak_hmx_decode.h"

#include <cstdlib>
#include <cstring>

#include "shared/formats/glimmerak_hmx_container.h"
#include "shared/formats/glimmerak_hmx_hunk_data_zero_run.h"
#include "shared/core/gk_bytes.h"

namespace {

bool is_compressed_code(const uint8_t *segment, size_t size) {
    return size >= 2 && segment[0] == 0x52 && segment[1] == 0x23;  // "R#"
}

// The nibble stream after the dictionaries.
struct Nibbles {
    const uint8_t *bytes;
    uint64_t count;  // nibbles in the stream

    // The high half of a byte comes first: for the byte 0x3A, at(0) is 3 and at(1) is 10.
    uint8_t at(uint64_t n) const { return (uint8_t)(n % 2 == 0 ? bytes[n / 2] >> 4 : bytes[n / 2] & 0x0F); }
};

// Nibbles of the code starting at nibble n (given its first nibble).
uint32_t code_length(uint8_t first) { return first < 8 ? 2 : first < 15 ? 3 : 5; }

// The two bytes of the code at n; the caller has checked that the whole
// code lies in the stream.
void code_word(const uint8_t *segment, const Nibbles &s, uint64_t n, uint8_t word[2]) {
    const uint8_t e = s.at(n);
    const uint8_t *entry;
    if (e < 8) {
        // The 128 short entries take 256 bytes after the first 8, which is why the second
        // dictionary starts at 264.
        entry = segment + 8 + 2 * (e * 16 + s.at(n + 1));
    } else if (e < 15) {
        // Subtracting 2048 (8 * 256) makes the first middle code entry 0. Nibbles 9, 1, 2 give
        // 2304 + 18 - 2048 = 274, so the word is read at 264 + 548 = 812.
        entry = segment + 264 + 2 * (e * 256 + (s.at(n + 1) << 4 | s.at(n + 2)) - 2048);
    } else {
        word[0] = (uint8_t)(s.at(n + 1) << 4 | s.at(n + 2));
        word[1] = (uint8_t)(s.at(n + 3) << 4 | s.at(n + 4));
        return;
    }
    word[0] = entry[0];
    word[1] = entry[1];
}

// How many bytes a zero-run stream expands to (its words walked without
// writing), or false when it ends inside a run's count. Lets a declared size
// be checked before a block of that size is allocated.
bool zero_run_total(const uint8_t *stream, uint64_t length, uint64_t *total) {
    uint64_t n = 0;
    for (uint64_t at = 0; at + 1 < length; at += 2) {
        if (stream[at] != 0 || stream[at + 1] != 0) {
            n += 2;
            continue;
        }
        if (at + 3 >= length) return false;
        at += 2;
        // The zero word itself counts for two bytes, then the count adds more: 00 00 00 04 expands
        // to 6 bytes.
        n += 2 + (uint64_t)(stream[at] << 8 | stream[at + 1]);
    }
    *total = n;
    return true;
}

// The expanded data segment of a parsed file, or false.
bool expand_data(GlimmerakHmx *hmx) {
    // The 8 bytes of BSS are needed because the expanded size is read from its bytes 4 to 7, not
    // from the DATA segment.
    if (!hmx->hunk_bss || hmx->hunk_bss_size < 8 || hmx->hunk_data_raw_size < GLIMMERAK_HMX_DATA_HEADER_SIZE) {
        return false;
    }
    const uint8_t *seg = hmx->hunk_data_raw;
    const uint64_t length = gk_be32(seg + 2);
    const uint64_t trailing = gk_be32(seg + 6);
    // Header, stream and trailing part must fill the segment exactly. The sum is taken in 64 bits,
    // so two large 32-bit fields cannot wrap to a match; the trailing part is not expanded.
    if (trailing % 2 != 0 || GLIMMERAK_HMX_DATA_HEADER_SIZE + length + trailing != hmx->hunk_data_raw_size) {
        return false;
    }
    const uint64_t expanded = gk_be32(hmx->hunk_bss + 4);
    // The declared size is checked against what the stream can give before
    // anything is allocated.
    uint64_t total = 0;
    if (expanded == 0 || expanded > GlimmerakHmxHunkData_MaxUncompressedSize(length) ||
        expanded > GLIMMERAK_HMX_MAX_EXPANDED_DATA || !zero_run_total(seg + GLIMMERAK_HMX_DATA_HEADER_SIZE, length, &total) ||
        total != expanded) {
        return false;
    }
    uint8_t *out = (uint8_t *)std::malloc((size_t)expanded);
    if (!out) return false;
    uint64_t produced = 0;
    if (GlimmerakHmxHunkData_DecompressZeroRun(seg + GLIMMERAK_HMX_DATA_HEADER_SIZE, length, expanded, out,
                                               &produced) != GLIMMERAK_HMX_HUNK_DATA_OK ||
        produced != expanded) {
        std::free(out);
        return false;
    }
    // The struct takes over the block only after the full size was produced, so a failure leaves
    // data null.
    hmx->data = out;
    hmx->data_size = (size_t)expanded;
    return true;
}

}  // namespace

// Negative results tell which check failed, from -2 for the magic to -6 for a segment outside the
// file. After a failure the header and some segments may be filled, but the hunk pointers stay
// null. The struct is cleared without freeing, so one that holds decoded blocks goes through
// GlimmerakHmx_Free first.
int GlimmerakHmx_Parse(const uint8_t *bytes, size_t size, GlimmerakHmx *hmx) {
    if (!hmx) return -1;
    std::memset(hmx, 0, sizeof *hmx);
    if (!bytes || size < GLIMMERAK_HMX_HEADER_SIZE) return -1;
    GlimmerakHmxHeader &h = hmx->header;
    h.magic = gk_be16(bytes);
    h.checksum = gk_be16(bytes + 2);
    h.unknown1 = gk_be16(bytes + 4);
    h.c_6 = bytes[6];
    h.c_7 = bytes[7];
    h.word_8 = gk_be16(bytes + 8);
    std::memcpy(h.bytes_10, bytes + 10, 4);
    h.word_14 = gk_be16(bytes + 14);
    h.word_16 = gk_be16(bytes + 16);
    h.segment_count = gk_be16(bytes + 18);
    if (h.magic != GLIMMERAK_HMX_MAGIC) return -2;
    if (h.unknown1 != 2 || h.c_6 != 1 || h.c_7 != 0) return -3;
    const uint32_t count = h.segment_count;
    if (count < 1 || count > GLIMMERAK_HMX_MAX_SEGMENTS ||
        GLIMMERAK_HMX_HEADER_SIZE + (uint64_t)GLIMMERAK_HMX_ENTRY_SIZE * count > size) {
        return -4;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *e = bytes + GLIMMERAK_HMX_HEADER_SIZE + GLIMMERAK_HMX_ENTRY_SIZE * i;
        GlimmerakHmxSegment &s = hmx->segments[i];
        s.type = gk_be16(e);
        s.id = gk_be16(e + 2);
        s.offset = gk_be32(e + 4);
        s.size = gk_be32(e + 8);
        // A type may occur more than once, but not together with the same id.
        for (uint32_t k = 0; k < i; ++k) {
            if (hmx->segments[k].type == s.type && hmx->segments[k].id == s.id) return -5;
        }
        if ((uint64_t)s.offset + s.size > size) return -6;
    }
    hmx->segment_count_parsed = (uint16_t)count;
    // Only the first segment of each type is used.
    for (uint32_t i = count; i-- > 0;) {
        const GlimmerakHmxSegment &s = hmx->segments[i];
        if (s.type == GLIMMERAK_HUNK_BSS) {
            hmx->hunk_bss = bytes + s.offset;
            hmx->hunk_bss_size = s.size;
        } else if (s.type == GLIMMERAK_HUNK_DATA) {
            hmx->hunk_data_raw = bytes + s.offset;
            hmx->hunk_data_raw_size = s.size;
        } else if (s.type == GLIMMERAK_HUNK_CODE) {
            hmx->hunk_code = bytes + s.offset;
            hmx->hunk_code_size = s.size;
        }
    }
    return 0;
}

void GlimmerakHmx_Free(GlimmerakHmx *hmx) {
    if (!hmx) return;
    std::free(hmx->data);
    std::free(hmx->code);
    hmx->data = hmx->code = nullptr;
    hmx->data_size = hmx->code_size = 0;
}

// Works again on a struct already decoded, as the old blocks are freed first. An absent or empty
// segment is skipped and leaves its block null, with 0 still returned.
int GlimmerakHmx_Decode(GlimmerakHmx *hmx) {
    if (!hmx) return -1;
    GlimmerakHmx_Free(hmx);
    if (hmx->hunk_data_raw && hmx->hunk_data_raw_size > 0 && !expand_data(hmx)) return -1;
    if (hmx->hunk_code && hmx->hunk_code_size > 0) {
        if (is_compressed_code(hmx->hunk_code, hmx->hunk_code_size)) {
            if (decode_hunk_code(hmx->hunk_code, hmx->hunk_code_size, &hmx->code, &hmx->code_size) != 0) {
                // DATA may already be expanded here, so it is given up too and the caller never
                // sees half a result.
                GlimmerakHmx_Free(hmx);
                return -1;
            }
        } else {
            // Plain code is copied rather than pointed to, because GlimmerakHmx_Free frees this
            // block in either case.
            hmx->code = (uint8_t *)std::malloc(hmx->hunk_code_size);
            if (!hmx->code) {
                GlimmerakHmx_Free(hmx);
                return -1;
            }
            std::memcpy(hmx->code, hmx->hunk_code, hmx->hunk_code_size);
            hmx->code_size = hmx->hunk_code_size;
        }
    }
    return 0;
}

// On success the caller owns *out and frees it. A word count of 0 also succeeds, with *out null,
// and stream bytes left after the last word are ignored.
int decode_hunk_code(const uint8_t *segment, size_t size, uint8_t **out, size_t *out_size) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    if (!segment || !out || !out_size) return -1;
    if (size < GLIMMERAK_HMX_CODE_HEADER_SIZE || !is_compressed_code(segment, size)) return -1;
    const uint64_t words = gk_be32(segment + 4);
    const uint64_t stream_bytes = size - GLIMMERAK_HMX_CODE_HEADER_SIZE;
    // Every code takes at least two nibbles, so a count the stream cannot
    // hold is refused here, before the output is allocated.
    if (words > GLIMMERAK_HMX_CODE_MAX_WORDS || words > stream_bytes) return -1;
    if (words == 0) return 0;
    uint8_t *block = (uint8_t *)std::malloc((size_t)(2 * words));
    if (!block) return -1;
    const Nibbles s{segment + GLIMMERAK_HMX_CODE_HEADER_SIZE, 2 * stream_bytes};
    uint64_t n = 0;
    for (uint64_t w = 0; w < words; ++w) {
        if (n >= s.count) {
            std::free(block);
            return -1;
        }
        const uint32_t length = code_length(s.at(n));
        // n is below the count at this point, so the difference cannot wrap. A literal needing 5
        // nibbles with only 3 left is refused before code_word reads them.
        if (s.count - n < length) {
            std::free(block);
            return -1;
        }
        code_word(segment, s, n, block + 2 * w);
        n += length;
    }
    *out = block;
    *out_size = (size_t)(2 * words);
    return 0;
}

// Returns 1 for a usable segment and 0 otherwise, unlike the decoder, where 0 is success.
int GlimmerakHmx_HunkCodeDiagnose(const uint8_t *segment, size_t size, GlimmerakHmxHunkCodeDiagnosis *diagnosis) {
    if (!diagnosis) return 0;
    std::memset(diagnosis, 0, sizeof *diagnosis);
    if (!segment || size < 2) {
        diagnosis->status = GLIMMERAK_HUNK_CODE_TRUNCATED;
        return 0;
    }
    if (!is_compressed_code(segment, size)) {
        diagnosis->status = GLIMMERAK_HUNK_CODE_BAD_MAGIC;
        return 0;
    }
    if (size < GLIMMERAK_HMX_CODE_HEADER_SIZE) {
        diagnosis->status = GLIMMERAK_HUNK_CODE_TRUNCATED;
        return 0;
    }
    const uint64_t words = gk_be32(segment + 4);
    const uint64_t stream_bytes = size - GLIMMERAK_HMX_CODE_HEADER_SIZE;
    diagnosis->declared_word_count = (uint32_t)words;
    diagnosis->stream_byte_size = stream_bytes;
    if (words > GLIMMERAK_HMX_CODE_MAX_WORDS) {
        diagnosis->status = GLIMMERAK_HUNK_CODE_TOO_MANY_WORDS;
        return 0;
    }
    if (words == 0) {
        diagnosis->status = GLIMMERAK_HUNK_CODE_OK;
        return 1;
    }
    const Nibbles s{segment + GLIMMERAK_HMX_CODE_HEADER_SIZE, 2 * stream_bytes};
    uint64_t n = 0;
    for (uint64_t w = 0; w < words; ++w) {
        // At the end of the stream no nibble can be read, so the shortest length stands in; 0
        // nibbles left is less than 2, and the check below reports truncation.
        const uint32_t length = n < s.count ? code_length(s.at(n)) : 2;
        if (s.count - n < length) {
            diagnosis->status = GLIMMERAK_HUNK_CODE_TRUNCATED;
            diagnosis->consumed_bits = 4 * n;
            return 0;
        }
        n += length;
    }
    diagnosis->consumed_bits = 4 * n;
    // A half-used byte counts as used: 5 nibbles take 3 bytes, so a 4-byte stream has 1 pad byte.
    diagnosis->pad_byte_count = stream_bytes - (n + 1) / 2;
    diagnosis->status = diagnosis->pad_byte_count == 0 ? GLIMMERAK_HUNK_CODE_OK : GLIMMERAK_HUNK_CODE_OK_WITH_PAD;
    return 1;
}
