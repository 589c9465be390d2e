/*
 * Reads the header and segment table of an HMX file and recomputes the checksums stored in it.
 * Parsing checks the table against the file size and notes the first BSS, DATA and CODE segment;
 * verification then takes that result with the same file bytes and compares stored with computed
 * sums. The header carries its own checksum, while those of the three segments sit in metadata at
 * the start of the BSS segment, so without that metadata only the header is judged. Entries point
 * into the caller's buffer, which has to outlive the container.
 */
#include "shared/formats/glimmerak_hmx_container.h"

#include <cstring>
#include "shared/core/gk_bytes.h"

namespace {

bool is_compressed_code(const uint8_t *segment, size_t size) {
    return size >= 2 && segment[0] == 0x52 && segment[1] == 0x23;  // "R#"
}

}  // namespace

int GlimmerakHmxContainer_Parse(const uint8_t *bytes, size_t size, GlimmerakHmxContainer *container) {
    if (!container) return -1;
    // Cleared before the input is looked at, so that a refused file leaves an empty container with
    // all three indexes at -1.
    std::memset(container, 0, sizeof *container);
    container->bss_index = container->data_index = container->code_index = -1;
    if (!bytes || size < GLIMMERAK_HMX_HEADER_SIZE || gk_be16(bytes) != GLIMMERAK_HMX_MAGIC) return -1;
    const uint16_t count = gk_be16(bytes + 18);
    if (count < 1 || count > GLIMMERAK_HMX_CONTAINER_MAX_SEGMENTS) return -1;
    if (GLIMMERAK_HMX_HEADER_SIZE + (uint64_t)GLIMMERAK_HMX_ENTRY_SIZE * count > size) return -1;

    // Filled in a local and copied out at the end, so that a bad entry halfway through the table
    // never reaches the caller.
    GlimmerakHmxContainer c;
    std::memset(&c, 0, sizeof c);
    c.bss_index = c.data_index = c.code_index = -1;
    c.header.magic = gk_be16(bytes);
    c.header.checksum = gk_be16(bytes + 2);
    c.header.unknown1 = gk_be16(bytes + 4);
    std::memcpy(c.header.bytes_6_17, bytes + 6, 12);
    c.header.segment_count = count;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *e = bytes + GLIMMERAK_HMX_HEADER_SIZE + GLIMMERAK_HMX_ENTRY_SIZE * i;
        GlimmerakHmxContainerEntry &entry = c.entries[i];
        entry.type = gk_be16(e);
        entry.id = gk_be16(e + 2);
        entry.offset = gk_be32(e + 4);
        entry.size = gk_be32(e + 8);
        // In 64 bits, so that a wrapping sum cannot pass.
        if ((uint64_t)entry.offset + entry.size > size) return -1;
        entry.bytes = bytes + entry.offset;
        int32_t *first = entry.type == GLIMMERAK_HUNK_BSS    ? &c.bss_index
                         : entry.type == GLIMMERAK_HUNK_DATA ? &c.data_index
                         : entry.type == GLIMMERAK_HUNK_CODE ? &c.code_index
                                                             : nullptr;
        // The first segment of a type wins; a later one stays in entries but does not move the
        // index.
        if (first && *first < 0) *first = (int32_t)i;
    }
    c.hunk_count = count;
    // A BSS segment too short for the metadata is no error: has_bss_metadata stays 0, and
    // verification stops after the header.
    if (c.bss_index >= 0 && c.entries[c.bss_index].size >= GLIMMERAK_HMX_BSS_METADATA_SIZE) {
        const uint8_t *m = c.entries[c.bss_index].bytes;
        for (int i = 0; i < 7; ++i) c.bss_u32[i] = gk_be32(m + 4 * i);
        for (int i = 0; i < 6; ++i) c.bss_u16[i] = gk_be16(m + 28 + 2 * i);
        c.has_bss_metadata = 1;
    }
    *container = c;
    return 0;
}

// Weighted byte sum modulo 65536. It starts at offset 4 because the magic and the stored checksum
// itself are left out.
uint16_t GlimmerakHmxContainer_CommonChecksum(const uint8_t *bytes, size_t size, uint32_t count) {
    if (!bytes || size < GLIMMERAK_HMX_HEADER_SIZE || count > GLIMMERAK_HMX_CONTAINER_MAX_SEGMENTS) return 0;
    const uint64_t table = (uint64_t)GLIMMERAK_HMX_ENTRY_SIZE * count;
    if (GLIMMERAK_HMX_HEADER_SIZE + table > size) return 0;
    uint16_t sum = 0;
    for (uint32_t offset = 4; offset < GLIMMERAK_HMX_HEADER_SIZE; ++offset) sum = (uint16_t)(sum + bytes[offset] * offset);
    // The weights start again at 1 for the table: the header byte at offset 4 counts four times,
    // the first table byte once.
    for (uint64_t k = 0; k < table; ++k) {
        sum = (uint16_t)(sum + bytes[GLIMMERAK_HMX_HEADER_SIZE + k] * (k + 1));
    }
    return sum;
}

uint16_t GlimmerakHmxContainer_BssChecksum(const uint8_t *segment, size_t size) {
    if (!segment) return 0;
    uint16_t sum = 0;
    // Whole words only: an odd last byte is not summed, and the word holding the stored checksum
    // is skipped.
    for (size_t at = 0; at + 1 < size; at += 2) {
        if (at != GLIMMERAK_HMX_BSS_CHECKSUM_OFFSET) sum = (uint16_t)(sum + gk_be16(segment + at));
    }
    return sum;
}

uint16_t GlimmerakHmxContainer_ByteChecksum(const uint8_t *segment, size_t size) {
    if (!segment) return 0;
    uint16_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum = (uint16_t)(sum + segment[i]);
    return sum;
}

// Returns 0 whenever the comparison could run, even if sums differ; the result lies in the status
// of each check.
int GlimmerakHmxContainer_VerifyChecksums(const uint8_t *bytes, size_t size, const GlimmerakHmxContainer *container,
                                          GlimmerakHmxCheckReport *report) {
    if (!report) return -1;
    std::memset(report, 0, sizeof *report);
    if (!bytes || !container) return -1;
    const GlimmerakHmxContainer &c = *container;
    report->has_required_bss_data_code = c.bss_index >= 0 && c.data_index >= 0 && c.code_index >= 0;

    auto judge = [](GlimmerakHmxCheck *check, uint16_t stored, uint16_t computed) {
        check->stored = stored;
        check->computed = computed;
        check->status = stored == computed ? GLIMMERAK_HMX_CHECK_MATCH : GLIMMERAK_HMX_CHECK_MISMATCH;
    };
    judge(&report->common_header, c.header.checksum, GlimmerakHmxContainer_CommonChecksum(bytes, size, c.hunk_count));
    if (c.bss_index < 0 || !c.has_bss_metadata) return 0;

    const GlimmerakHmxContainerEntry &bss = c.entries[c.bss_index];
    judge(&report->bss_hunk, c.bss_u16[3], bss.size < 2 ? 0 : GlimmerakHmxContainer_BssChecksum(bss.bytes, bss.size));

    // Set ahead of the index test, so that the report shows the stored value even when there is no
    // DATA segment.
    report->data_hunk.stored = c.bss_u16[5];
    if (c.data_index >= 0) {
        const GlimmerakHmxContainerEntry &data = c.entries[c.data_index];
        judge(&report->data_hunk, c.bss_u16[5], GlimmerakHmxContainer_ByteChecksum(data.bytes, data.size));
    }

    // The metadata holds the CODE sum in word 4, before the DATA sum in word 5.
    report->code_hunk.stored = c.bss_u16[4];
    if (c.code_index >= 0) {
        const GlimmerakHmxContainerEntry &code = c.entries[c.code_index];
        if (is_compressed_code(code.bytes, code.size)) {
            report->code_hunk.status = GLIMMERAK_HMX_CHECK_UNSUPPORTED_COMPRESSED_CODE;
        } else {
            judge(&report->code_hunk, c.bss_u16[4], GlimmerakHmxContainer_ByteChecksum(code.bytes, code.size));
        }
    }
    return 0;
}
