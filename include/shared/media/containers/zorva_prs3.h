// Title E's disc compression (PRS3: a 16-byte header and an LZSS bitstream
// over a 4,096-byte window), its RES tagged containers ("RES*") and the
// title's 64-bit fingerprint. Every number on the disc is big-endian.
//
// Both decoders write into the caller's buffer only: the window is the
// output written so far, so nothing is allocated. The tolerant decoder
// reports how far it got; the strict one accepts only a stream that yields
// exactly the requested size.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    ZORVA_PRS3_HEADER_BYTES = 16,
    ZORVA_PRS3_WINDOW = 4096,
    ZORVA_PRS3_MIN_MATCH = 3,
    ZORVA_PRS3_MAX_MATCH = 18,
    ZORVA_RES_MAX_ENTRIES = 64,
    ZORVA_RES_HEADER_BYTES = 12,
    ZORVA_RES_ENTRY_BYTES = 12,
};

// Title E's fingerprint is FNV-1a 64 with the standard prime but a start
// value of the title's own; every title E digest (archives, levels, saves,
// receipts) starts from this one value.
inline constexpr uint64_t ZORVA_FNV64_START = 0x5A6F7276614E3164ull;

// The fingerprint of some bytes, from the start value.
uint64_t zorva_v1_fnv1a64(const uint8_t *bytes, size_t size);
// The same hash carried on from an earlier value (chains of digests).
uint64_t zorva_v1_fnv1a64_continue(uint64_t value, const uint8_t *bytes, size_t size);

struct ZorvaPrs3Header {
    uint32_t valid;
    uint32_t format;         // always 1 in a valid header
    uint32_t decoded_size;   // 1 to 2^31 - 1
    uint32_t payload_size;   // at least 1, inside the buffer
    const uint8_t *payload;  // inside the caller's buffer, no copy
};

struct ZorvaPrs3Result {
    uint32_t complete;  // bytes written == expected size
    uint32_t written;
    uint32_t consumed;  // bitstream bytes read, flag bytes included
};

struct ZorvaPrs3Counts {
    uint32_t literals;
    uint32_t references;
};

enum : int { ZORVA_PRS3_LSB_FIRST = 0, ZORVA_PRS3_MSB_FIRST = 1 };

// 1 and the filled header for a valid stream header, else 0 with the record
// cleared.
int zorva_v1_prs3_parse_header(const uint8_t *buffer, size_t length, ZorvaPrs3Header *header);

// Decodes up to min(capacity, expected) bytes, flag bits least significant
// first. Never fails outright: a short stream or a reference outside the
// output shows as complete = 0 with the counts reached. All zero for a
// null pointer or a length, capacity or expected size that is not positive.
ZorvaPrs3Result zorva_v1_prs3_decompress(const uint8_t *bitstream, int64_t length, uint8_t *out,
                                         int64_t capacity, int64_t expected);
// The same decode with the FNV-1a 64 of the bytes written carried on from
// *digest as they are written (one pass instead of a decode and a second
// read of the output). *digest covers exactly the written bytes, so a
// caller that wants the digest of a complete decode only keeps it when the
// result is complete; all zero, *digest untouched, for a null digest.
ZorvaPrs3Result zorva_v1_prs3_decompress_fnv1a64(const uint8_t *bitstream, int64_t length,
                                                 uint8_t *out, int64_t capacity, int64_t expected,
                                                 uint64_t *digest);

// The strict decoder: 1 when exactly out_size bytes were produced (a last
// reference is cut there), 0 as soon as a flag byte, a literal or a
// reference's two bytes are missing or a reference points outside the
// output. bit_order is ZORVA_PRS3_LSB_FIRST or ZORVA_PRS3_MSB_FIRST;
// consumed and counts may be null.
int prs3_decode_body(const uint8_t *bitstream, size_t length, uint8_t *out, size_t out_size,
                     size_t *written, size_t *consumed, int bit_order, ZorvaPrs3Counts *counts);

struct ZorvaResEntry {
    char tag[5];
    uint32_t id;
    uint32_t offset;  // from the container's start
    uint32_t size;    // up to the next entry, or to the end for the last
};

struct ZorvaResDirectory {
    uint32_t valid;
    uint32_t total_size;
    uint32_t entry_count;
    ZorvaResEntry entries[ZORVA_RES_MAX_ENTRIES];
};

// 1 and the filled directory for a valid container, else 0 with the
// directory cleared.
int zorva_v1_res_decode(const uint8_t *buffer, size_t length, ZorvaResDirectory *directory);
// The first entry with these four tag bytes and this id; null when none,
// for an invalid directory or a null argument.
const ZorvaResEntry *zorva_v1_res_find(const ZorvaResDirectory *directory, const char *tag,
                                       uint32_t id);
