// The maker's HMX container, in which the Amiga editions of titles A and B
// ship some of their programs: a 20-byte big-endian header, a table of
// 12-byte segment entries (type, id, offset, size) and the segments. This is
// the lenient reader (up to 16 segments, any header words) with the BSS
// metadata and the container's checksums; the strict reader and the
// segment decoders are in glimmerak_hmx_decode.h.
//
// Header: magic 0x6160, checksum, 2, 1, 0, four kept fields, segment count.
// BSS metadata: the first 40 bytes of the BSS segment, seven u32 and six u16
// (u32 1: expanded data size; u16 3, 4, 5: BSS, code and data checksums).
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint16_t {
    GLIMMERAK_HMX_MAGIC = 0x6160,
    GLIMMERAK_HUNK_BSS = 0x1000,
    GLIMMERAK_HUNK_DATA = 0x1100,
    GLIMMERAK_HUNK_CODE = 0x1200,
};

enum : uint32_t {
    GLIMMERAK_HMX_HEADER_SIZE = 20,
    GLIMMERAK_HMX_ENTRY_SIZE = 12,
    GLIMMERAK_HMX_CONTAINER_MAX_SEGMENTS = 16,
    GLIMMERAK_HMX_BSS_METADATA_SIZE = 40,
    GLIMMERAK_HMX_BSS_CHECKSUM_OFFSET = 34,
};

// Check statuses of a report part.
enum : uint32_t {
    GLIMMERAK_HMX_CHECK_NOT_CHECKED = 0,
    GLIMMERAK_HMX_CHECK_MATCH = 1,
    GLIMMERAK_HMX_CHECK_MISMATCH = 2,
    GLIMMERAK_HMX_CHECK_UNSUPPORTED_COMPRESSED_CODE = 3,
};

struct GlimmerakHmxContainerHeader {
    uint16_t magic;
    uint16_t checksum;
    uint16_t unknown1;
    uint8_t bytes_6_17[12];  // as read
    uint16_t segment_count;
};

struct GlimmerakHmxContainerEntry {
    uint16_t type;
    uint16_t id;
    uint32_t offset;
    uint32_t size;
    const uint8_t *bytes;  // into the caller's file
};

struct GlimmerakHmxContainer {
    GlimmerakHmxContainerHeader header;
    GlimmerakHmxContainerEntry entries[GLIMMERAK_HMX_CONTAINER_MAX_SEGMENTS];
    uint32_t hunk_count;
    int32_t bss_index;  // the first entry of each type, -1 when none
    int32_t data_index;
    int32_t code_index;
    uint32_t bss_u32[7];
    uint16_t bss_u16[6];
    uint32_t has_bss_metadata;
};

struct GlimmerakHmxCheck {
    uint32_t status;
    uint16_t stored;
    uint16_t computed;
};

struct GlimmerakHmxCheckReport {
    GlimmerakHmxCheck common_header;
    GlimmerakHmxCheck bss_hunk;
    GlimmerakHmxCheck data_hunk;
    GlimmerakHmxCheck code_hunk;
    uint32_t has_required_bss_data_code;
};

// 0 with the container filled; -1 for a null argument, a file under 20
// bytes, a wrong magic, a segment count outside 1-16, a table reaching past
// the file or a segment outside it (the container is then zeroed).
int GlimmerakHmxContainer_Parse(const uint8_t *bytes, size_t size, GlimmerakHmxContainer *container);

// The header checksum over the header and `count` entries: a wrapping sum of
// each header byte at offsets 4-19 times its offset and each table byte
// times its 1-based position in the table. 0 for a null file, a file under
// 20 bytes, a count above 16 or a table past the file.
uint16_t GlimmerakHmxContainer_CommonChecksum(const uint8_t *bytes, size_t size, uint32_t count);
// Wrapping sum of the segment's complete big-endian words, less the word at
// offset 34 (which holds the stored value).
uint16_t GlimmerakHmxContainer_BssChecksum(const uint8_t *segment, size_t size);
// Wrapping sum of the segment's bytes.
uint16_t GlimmerakHmxContainer_ByteChecksum(const uint8_t *segment, size_t size);

// -1 for a null argument; else 0 with the report filled. A compressed code
// segment ("R#") is reported as unsupported, not summed.
int GlimmerakHmxContainer_VerifyChecksums(const uint8_t *bytes, size_t size, const GlimmerakHmxContainer *container,
                                          GlimmerakHmxCheckReport *report);
