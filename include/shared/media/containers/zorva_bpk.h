// Title E's BPK picture archives ("BPPK" with a "BMPD" directory) held in
// memory: the header and entry bounds, the archive summary, the first bytes
// of an entry and the histogram of the entries' mode bytes. Every read is
// checked against the archive's length; results are 0 for success and -1
// for a malformed archive or a bad argument.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    ZORVA_BPK_MAX_ENTRIES = 4096,
    ZORVA_BPK_SURFACE_HEADER_BYTES = 20,
    ZORVA_BPK_PALT_BYTES = 524,  // the optional palette trailer at the end of the file
    ZORVA_BPK_MODE_TRAILER = 10,
};

// The bounds of one entry.
struct ZorvaBpkEntry {
    uint32_t offset;
    uint32_t end;
    uint32_t span;        // end - offset
    uint32_t data_start;  // after the surface header (and the "PRS3" magic of a compressed entry)
    uint32_t data_size;   // end - data_start
    uint32_t compressed;  // the payload is a PRS3 stream
};

// The archive summary.
struct ZorvaBpkInfo {
    uint32_t total_size;
    uint32_t header_word;
    uint32_t entry_count;
    uint32_t entry_count_again;
    uint32_t first_entry_offset;
    uint32_t last_entry_offset;
    uint32_t compressed_entries;
    uint32_t stored_entries;
};

// The surface header that opens an entry.
struct ZorvaBpkEntryPrefix {
    uint8_t bytes[ZORVA_BPK_SURFACE_HEADER_BYTES];  // fewer are copied from a shorter entry
    uint16_t width;
    uint8_t height;
    uint8_t mode;
    uint32_t complete;  // the entry holds a whole surface header
};

// Entries per mode byte, over the entries with a whole surface header.
struct ZorvaBpkModeDistribution {
    uint32_t mode_counts[256];
    uint32_t entries_counted;
    uint32_t last_trailer_index;  // the last entry of mode 10
    uint32_t has_trailer;         // an entry of mode 10 exists
};

int zorva_v1_bpk_archive_parse(const uint8_t *data, size_t size, ZorvaBpkInfo *info);
int zorva_v1_bpk_archive_get_entry(const uint8_t *data, size_t size, uint32_t index, ZorvaBpkEntry *entry);
int zorva_v1_bpk_archive_get_entry_prefix(const uint8_t *data, size_t size, uint32_t index,
                                          ZorvaBpkEntryPrefix *prefix);
int zorva_v1_bpk_archive_mode_distribution(const uint8_t *data, size_t size, ZorvaBpkModeDistribution *out);
