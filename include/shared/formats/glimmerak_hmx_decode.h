// The strict HMX reader (fixed header words, up to 8 segments, no two
// segments of one type and id) and the decoders of its segments: the data
// segment's zero-run stream and the code segment, plain or compressed
// ("R#": a short and a long word dictionary and 4-bit nibble codes).
//
// Compressed code segment: "R#", two unread bytes, W (u32, the number of
// words to produce, at most 134,217,728), 128 two-byte short entries, 1,792
// two-byte long entries, then the nibble stream (high nibble first). A code
// whose first nibble e is 0-7 takes 2 nibbles (short entry 16e + n2); 8-14
// takes 3 (long entry 256e + byte(n2, n3) - 2,048); 15 takes 5 (the literal
// bytes (n2, n3) and (n4, n5)).
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    GLIMMERAK_HMX_MAX_SEGMENTS = 8,
    GLIMMERAK_HMX_CODE_HEADER_SIZE = 3848,      // magic, count, both dictionaries
    GLIMMERAK_HMX_CODE_MAX_WORDS = 134217728,
    GLIMMERAK_HMX_DATA_HEADER_SIZE = 10,
};

// The largest expanded data segment the decoder allocates.
enum : uint64_t { GLIMMERAK_HMX_MAX_EXPANDED_DATA = 64ull << 20 };

// Code diagnosis statuses.
enum : uint32_t {
    GLIMMERAK_HUNK_CODE_OK = 0,
    GLIMMERAK_HUNK_CODE_OK_WITH_PAD = 1,
    GLIMMERAK_HUNK_CODE_TRUNCATED = 2,
    GLIMMERAK_HUNK_CODE_BAD_MAGIC = 3,
    GLIMMERAK_HUNK_CODE_TOO_MANY_WORDS = 4,
};

struct GlimmerakHmxHeader {
    uint16_t magic;
    uint16_t checksum;
    uint16_t unknown1;
    uint8_t c_6;
    uint8_t c_7;
    uint16_t word_8;
    uint8_t bytes_10[4];
    uint16_t word_14;
    uint16_t word_16;
    uint16_t segment_count;
};

struct GlimmerakHmxSegment {
    uint16_t type;
    uint16_t id;
    uint32_t offset;
    uint32_t size;
};

// Pointers into the file stay valid only while the file's bytes do.
struct GlimmerakHmx {
    GlimmerakHmxHeader header;
    GlimmerakHmxSegment segments[GLIMMERAK_HMX_MAX_SEGMENTS];
    uint16_t segment_count_parsed;
    const uint8_t *hunk_bss;
    size_t hunk_bss_size;
    const uint8_t *hunk_data_raw;
    size_t hunk_data_raw_size;
    uint8_t *data;  // owned: the expanded data segment
    size_t data_size;
    const uint8_t *hunk_code;
    size_t hunk_code_size;
    uint8_t *code;  // owned: the decoded code segment
    size_t code_size;
};

struct GlimmerakHmxHunkCodeDiagnosis {
    uint32_t status;
    uint64_t consumed_bits;
    uint64_t stream_byte_size;
    uint64_t pad_byte_count;
    uint32_t declared_word_count;
};

// Fills the record (zeroed first: free a decoded one before). 0, or -1 (null
// argument or file under 20 bytes), -2 (magic), -3 (header words not 2, 1,
// 0), -4 (segment count outside 1-8 or the table past the file), -5 (two
// segments of one type and id), -6 (a segment outside the file).
int GlimmerakHmx_Parse(const uint8_t *bytes, size_t size, GlimmerakHmx *hmx);
// Expands the data segment (its size is u32 1 of the BSS segment) and
// decodes the code segment into owned blocks; 0, or -1 with both freed.
int GlimmerakHmx_Decode(GlimmerakHmx *hmx);
void GlimmerakHmx_Free(GlimmerakHmx *hmx);

// Decodes a compressed code segment into a new block of 2 x W bytes (free
// with free()); 0 on success (W = 0: no block, size 0), -1 on failure with
// the outputs cleared. A W that the stream cannot hold (every code takes at
// least two nibbles) is refused before anything is allocated.
int decode_hunk_code(const uint8_t *segment, size_t size, uint8_t **out, size_t *out_size);
// Walks a compressed code stream without producing anything; 1 for status 0
// or 1, else 0.
int GlimmerakHmx_HunkCodeDiagnose(const uint8_t *segment, size_t size, GlimmerakHmxHunkCodeDiagnosis *diagnosis);
