/*
 * Reads the directory of a BPK archive: a fixed 24-byte header, then a table of 32-bit big-endian
 * offsets, one for each entry. The table stores no lengths, so an entry's extent comes from the
 * offset after it, or from the palette trailer or the archive's end for the last one. The public
 * calls run read_header first and then entry_bounds, which depends on the count the header check
 * approved. Outputs are cleared before the checks and hold results only after success.
 */
#include "shared/media/containers/zorva_bpk.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/media/containers/zorva_bpk_walk.h"

namespace {

// The header's checks, shared by every operation: 1 when the archive is one.
bool read_header(const uint8_t *data, size_t size, uint32_t *count) {
    // The upper limit on size is what lets the offsets in range be narrowed to 32 bits later
    // without loss.
    if (!data || size < 24 || size > UINT32_MAX) return false;
    if (std::memcmp(data, "BPPK", 4) != 0 || std::memcmp(data + 12, "BMPD", 4) != 0) return false;
    // The stored total must equal the buffer's size exactly, so a buffer with extra bytes after
    // the archive is refused.
    if (gk_be32(data + 4) != size) return false;
    const uint32_t n = gk_be32(data + 20);
    if (n < 1 || n > ZORVA_BPK_MAX_ENTRIES) return false;
    // The offset table has to fit as well: 3 entries need 24 + 12 = 36 bytes. entry_bounds reads
    // the table on the strength of this check.
    if (24 + 4 * (uint64_t)n > size) return false;
    *count = n;
    return true;
}

bool has_palette_trailer(const uint8_t *data, size_t size) {
    if (size < ZORVA_BPK_PALT_BYTES) return false;
    const uint8_t *t = data + size - ZORVA_BPK_PALT_BYTES;
    return std::memcmp(t, "PALT", 4) == 0 && gk_be32(t + 4) == ZORVA_BPK_PALT_BYTES && gk_be32(t + 8) == 256;
}

// Works out one entry's extent. With offsets 1000 and 1136 in the table the span is 136; if PRS3
// stands at 1020, data_start is 1024 and data_size 112, otherwise they are 1020 and 116.
bool entry_bounds(const uint8_t *data, size_t size, uint32_t count, uint32_t index, ZorvaBpkEntry *out) {
    if (index >= count) return false;
    const uint64_t e = gk_be32(data + 24 + 4 * (size_t)index);
    // The offset is held in 64 bits so that adding the header size cannot wrap past the test.
    if (e + ZORVA_BPK_SURFACE_HEADER_BYTES > size) return false;
    uint64_t end;
    if (index + 1 < count) {
        end = gk_be32(data + 24 + 4 * (size_t)(index + 1));
        // The following entry's header must fit too, so a bad offset in the table also fails the
        // entry before it.
        if (end + ZORVA_BPK_SURFACE_HEADER_BYTES > size) return false;
    } else {
        // The last entry stops where the palette trailer begins.
        end = has_palette_trailer(data, size) ? size - ZORVA_BPK_PALT_BYTES : size;
    }
    // Offsets must rise strictly. A duplicate or a step back fails here, as does a last entry that
    // starts at or after the palette trailer.
    if (end <= e) return false;
    // The tag is compared only when the span holds all 24 bytes, so the read cannot run past the
    // entry.
    const bool compressed = end - e >= 24 && std::memcmp(data + e + 20, "PRS3", 4) == 0;
    const uint64_t data_start = e + 20 + (compressed ? 4 : 0);
    // A stored entry shorter than 20 bytes fails here; one of exactly 20 passes with no data.
    if (data_start > end) return false;
    out->offset = (uint32_t)e;
    out->end = (uint32_t)end;
    out->span = (uint32_t)(end - e);
    out->data_start = (uint32_t)data_start;
    out->data_size = (uint32_t)(end - data_start);
    out->compressed = compressed ? 1 : 0;
    return true;
}

}  // namespace

int zorva_v1_bpk_archive_parse(const uint8_t *data, size_t size, ZorvaBpkInfo *info) {
    if (!info) return -1;
    *info = ZorvaBpkInfo{};
    uint32_t count = 0;
    if (!read_header(data, size, &count)) return -1;
    ZorvaBpkInfo s{};
    s.total_size = (uint32_t)size;
    s.header_word = gk_be32(data + 16);
    s.entry_count = count;
    s.entry_count_again = count;
    for (uint32_t i = 0; i < count; ++i) {
        ZorvaBpkEntry e;
        if (!entry_bounds(data, size, count, i, &e)) return -1;
        if (i == 0) s.first_entry_offset = e.offset;
        s.last_entry_offset = e.offset;
        if (e.compressed) {
            ++s.compressed_entries;
        } else {
            ++s.stored_entries;
        }
    }
    *info = s;
    return 0;
}

int zorva_v1_bpk_archive_get_entry(const uint8_t *data, size_t size, uint32_t index, ZorvaBpkEntry *entry) {
    if (!entry) return -1;
    *entry = ZorvaBpkEntry{};
    uint32_t count = 0;
    if (!read_header(data, size, &count)) return -1;
    return entry_bounds(data, size, count, index, entry) ? 0 : -1;
}

namespace zorva_bpk_internal {

// Skips the header check: the count must come from an archive that has already passed it, because
// the offset table is read on trust.
bool entry_of(const uint8_t *data, size_t size, uint32_t count, uint32_t index,
              ZorvaBpkEntry *entry) {
    *entry = ZorvaBpkEntry{};
    return entry_bounds(data, size, count, index, entry);
}

void prefix_of(const uint8_t *data, const ZorvaBpkEntry &e, ZorvaBpkEntryPrefix *prefix) {
    *prefix = ZorvaBpkEntryPrefix{};
    // The copy is clipped to the span, so a short entry fills only the first bytes and leaves
    // complete at 0 with no dimensions or mode.
    const uint32_t n = e.span < ZORVA_BPK_SURFACE_HEADER_BYTES ? e.span : ZORVA_BPK_SURFACE_HEADER_BYTES;
    std::memcpy(prefix->bytes, data + e.offset, n);
    if (n == ZORVA_BPK_SURFACE_HEADER_BYTES) {
        prefix->width = gk_be16(prefix->bytes + 12);
        // The width takes 16 bits but the height and the mode one byte each, so a height is at
        // most 255.
        prefix->height = prefix->bytes[15];
        prefix->mode = prefix->bytes[19];
        prefix->complete = 1;
    }
}

}  // namespace zorva_bpk_internal

int zorva_v1_bpk_archive_get_entry_prefix(const uint8_t *data, size_t size, uint32_t index,
                                          ZorvaBpkEntryPrefix *prefix) {
    if (!prefix) return -1;
    *prefix = ZorvaBpkEntryPrefix{};
    ZorvaBpkEntry e;
    if (zorva_v1_bpk_archive_get_entry(data, size, index, &e) != 0) return -1;
    zorva_bpk_internal::prefix_of(data, e, prefix);
    return 0;
}

int zorva_v1_bpk_archive_mode_distribution(const uint8_t *data, size_t size, ZorvaBpkModeDistribution *out) {
    if (!out) return -1;
    *out = ZorvaBpkModeDistribution{};
    uint32_t count = 0;
    if (!read_header(data, size, &count)) return -1;
    ZorvaBpkModeDistribution d{};
    for (uint32_t i = 0; i < count; ++i) {
        ZorvaBpkEntry e;
        if (!entry_bounds(data, size, count, i, &e)) return -1;
        if (e.span < ZORVA_BPK_SURFACE_HEADER_BYTES) continue;
        // The mode is the surface header's last byte; byte 15 is the
        // height.
        const uint8_t mode = data[e.offset + 19];
        ++d.mode_counts[mode];
        ++d.entries_counted;
        if (mode == ZORVA_BPK_MODE_TRAILER) {
            // Entries are visited in rising order, so the value left at the end is the highest
            // matching index. has_trailer tells an index of 0 from no match.
            d.last_trailer_index = i;
            d.has_trailer = 1;
        }
    }
    *out = d;
    return 0;
}
