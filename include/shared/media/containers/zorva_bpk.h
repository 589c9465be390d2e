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
int zorva_v1_bpk_archive_get_entry(const uint8_t *data, size_t size, uint32_t index,
                                   ZorvaBpkEntry *entry);
int zorva_v1_bpk_archive_get_entry_prefix(const uint8_t *data, size_t size, uint32_t index,
                                          ZorvaBpkEntryPrefix *prefix);
int zorva_v1_bpk_archive_mode_distribution(const uint8_t *data, size_t size,
                                           ZorvaBpkModeDistribution *out);

// ---------------------------------------------------------------------------
// Surfaces: PRS3 inspection and stream plans of compressed entries, stored
// surface extraction, surface decoding, the palette trailer and the
// whole-archive summaries the engine keeps about MENU.BPK. Every summary is
// a pure function of the archive bytes; the only allocations are the trial
// decodes' output buffers, one at a time.

struct ZorvaBpkPrs3Inspection {
    uint32_t compressed;
    uint32_t format_word;
    uint32_t format_is_one;
    uint32_t declared_size;
    uint32_t pixels;  // width x height
    uint32_t declared_matches_pixels;
    uint32_t payload_size_present;
    uint32_t payload_size;  // capped at the entry's bytes after the field
};

struct ZorvaBpkPrs3StreamPlan {
    uint32_t entry_index;
    uint8_t mode;
    uint16_t width;
    uint8_t height;
    uint32_t bytes_per_pixel;
    uint32_t expected_output_bytes;
    uint32_t output_size;
    uint32_t stream_offset;  // the payload-size field, entry offset + 32
    uint32_t stream_bytes;   // entry end - stream offset
    uint32_t payload_start;  // entry offset + 36
    uint32_t payload_bytes;  // stream bytes - 4
    uint32_t declared_payload_size;
    uint64_t size_field_digest;
    uint64_t payload_digest;
    int32_t overrun;  // declared payload size - stream bytes, -1 when smaller
    uint32_t fixed_flag;
    uint32_t declared_smaller;
    uint32_t overrun_small;  // 0 to 16
    uint32_t fixed_flags[4];
    uint8_t reserved[8];
    uint32_t reserved_word;
};

struct ZorvaBpkPrs3Descriptor {
    uint32_t valid;
    uint32_t entry_index;
    uint8_t mode;
    uint32_t declared_size;
    uint32_t output_size;
    uint32_t payload_start;
    uint32_t payload_bytes;
    uint32_t zero;
    uint64_t payload_digest;
    uint64_t zero_words[2];
};

struct ZorvaBpkSurfaceInfo {
    uint32_t entry_index;
    uint8_t mode;
    uint16_t width;
    uint8_t height;
    uint32_t pixels;
    uint32_t bytes_per_pixel;
    uint32_t row_bytes;
    uint32_t surface_bytes;
    uint32_t surface_class;
};

struct ZorvaBpkPaltReceipt {
    uint32_t present;
    uint32_t trailer_offset;
    uint32_t trailer_size;
    uint32_t colour_count;
    uint32_t palette_bytes;
    uint32_t zero;
    uint64_t colour_digest;
    uint32_t fixed_flag;
    uint8_t reserved[12];
};

struct ZorvaBpkSurfaceEstimate {
    uint32_t surfaces;
    uint32_t zero;
    uint64_t total_surface_bytes;
    uint32_t mode10_entries;
    uint32_t unsupported_entries;
    uint32_t row_capacity;
    uint32_t rows_written;
    uint32_t capacity_exceeded;
};

struct ZorvaBpkRenderReceipt {
    uint32_t entries;
    uint32_t compressed_entries;
    uint32_t stored_entries;
    uint32_t surfaces;
    uint32_t compressed_surfaces;
    uint32_t stored_surfaces;
    uint32_t mode10_entries;
    uint32_t unsupported_entries;
    uint64_t total_surface_bytes;
    uint64_t compressed_payload_bytes;
    uint64_t stored_data_bytes;
    uint32_t stored_short;
    uint32_t mode10_present;
    uint32_t all_format_one;
    uint32_t all_declared_match;
    uint32_t all_stored_fit;
    uint32_t compressed_present;
    uint32_t zero;
    uint32_t palette_present;
    ZorvaBpkPaltReceipt palette;
    uint32_t route;
};

enum : uint32_t {
    ZORVA_BPK_KIND_STORED = 1,
    ZORVA_BPK_KIND_COMPRESSED = 2,
    ZORVA_BPK_KIND_SHORT = 4
};

struct ZorvaBpkHandoffRow {
    uint32_t entry_index;
    uint32_t kind;
    uint32_t data_start;
    uint32_t data_size;
    uint32_t ready;
    uint32_t entry_index_again;
    uint8_t mode;
    uint16_t width;
    uint8_t height;
    uint32_t pixels;
    uint32_t bytes_per_pixel;
    uint32_t row_bytes;
    uint32_t surface_bytes;
    uint32_t surface_class;
};

struct ZorvaBpkHandoffReceipt {
    uint32_t entries;
    uint32_t surfaces;
    uint32_t stored_complete;
    uint32_t compressed_surfaces;
    uint32_t stored_short;
    uint32_t mode10_entries;
    uint32_t unsupported_entries;
    uint64_t total_surface_bytes;
    uint64_t complete_stored_bytes;
    uint32_t row_capacity;
    uint32_t rows_produced;
    uint32_t compressed_present;
    uint32_t capacity_exceeded;
};

struct ZorvaBpkUploadRow {
    uint32_t entry_index;
    uint32_t kind;
    uint32_t surface_class;
    uint8_t mode;
    uint16_t width;
    uint8_t height;
    uint32_t bytes_per_pixel;
    uint32_t surface_bytes;
    uint32_t data_start;
    uint32_t data_size;
    uint32_t zero;
    uint64_t data_digest;
    uint32_t stream_offset;
    uint32_t stream_bytes;
    uint32_t payload_start;
    uint32_t payload_bytes;
    uint32_t declared_payload_size;
    int32_t overrun;
    uint32_t format_word;
    uint32_t declared_size;
    uint32_t inspection_valid;
    uint32_t zero2;
    ZorvaBpkPrs3Descriptor descriptor;  // its valid word is the row's descriptor-valid flag
    uint32_t compressed;
    uint32_t compressed_row;
    uint32_t plan_flags[4];
    uint32_t ready;
    uint32_t zero3;
};

struct ZorvaBpkUploadPlan {
    uint32_t route;
    uint32_t entries;
    uint32_t surfaces;
    uint32_t mode10_present;
    uint32_t mode10_entries;
    uint32_t first_entry_mode10;
    uint32_t only_first_mode10;
    uint32_t stored_complete;
    uint32_t compressed_surfaces;
    int32_t first_stream_index;
    uint32_t first_stream_data_start;
    uint32_t first_stream_data_size;
    uint64_t first_stream_data_digest;
    uint32_t first_stream_format_word;
    uint32_t first_stream_declared_size;
    uint32_t first_stream_declared_payload;
    int32_t first_stream_overrun;
    ZorvaBpkPrs3Descriptor first_stream_descriptor;  // valid word first
    uint32_t compressed_non_surface_mode;
    uint32_t trial_complete;
    uint32_t trial_failed;
    uint64_t bytes_decoded;
    uint64_t decoded_chain_digest;
    uint32_t stored_short;
    uint32_t rows_produced;
    uint32_t row_capacity;
    uint32_t capacity_exceeded;
    uint64_t total_surface_bytes;
    uint64_t complete_stored_bytes;
    uint32_t compressed_block;
    uint32_t zero[2];
    uint32_t compressed_block_again;
    uint32_t blocked;
    uint32_t zero2;
    uint32_t palette_present;
    ZorvaBpkPaltReceipt palette;
};

struct ZorvaBpkDecodeReceipt {
    uint32_t entries;
    uint32_t surfaces;
    uint32_t stored_complete;
    uint32_t compressed_surfaces;
    uint32_t stored_short;
    uint32_t plans_valid;
    uint32_t plans_failed;
    uint32_t plans_overrun_small;
    uint32_t plans_declared_smaller;
    uint32_t zero;
    uint32_t decodes_complete;
    uint32_t decodes_failed;
    uint64_t bytes_decoded;
    uint64_t decoded_chain_digest;
    int32_t first_failure_index;
    uint32_t first_failure_payload_start;
    uint32_t first_failure_payload_bytes;
    uint32_t first_failure_pixels;
    int32_t first_failure_pair[2];
    int32_t first_failure_status;
    uint32_t compressed_present;
    uint32_t failures_present;
    uint32_t all_compressed_decoded;
    uint32_t zero2;
    uint32_t compressed_or_blocked;
    uint32_t zero3;
    uint32_t blocked;
    uint32_t route;
};

int zorva_v1_bpk_archive_inspect_prs3(const uint8_t *data, size_t size, uint32_t index,
                                      ZorvaBpkPrs3Inspection *out);
int zorva_v1_bpk_archive_prs3_stream_plan(const uint8_t *data, size_t size, uint32_t index,
                                          ZorvaBpkPrs3StreamPlan *plan);
int zorva_v1_bpk_archive_prs3_compression_descriptor(const uint8_t *data, size_t size,
                                                     uint32_t index, ZorvaBpkPrs3Descriptor *out);
int zorva_v1_bpk_archive_extract_stored_surface(const uint8_t *data, size_t size, uint32_t index,
                                                uint8_t *out, size_t capacity,
                                                ZorvaBpkSurfaceInfo *info, size_t *written);
int zorva_v1_bpk_archive_decode_surface(const uint8_t *data, size_t size, uint32_t index,
                                        uint8_t *out, size_t capacity, ZorvaBpkSurfaceInfo *info,
                                        size_t *written);
int zorva_v1_bpk_archive_inspect_palette_trailer(const uint8_t *data, size_t size,
                                                 ZorvaBpkPaltReceipt *out);
// The trailer's colour words in host order (and their digest); -1 when the
// archive has no trailer, which a caller must not take for a palette.
[[nodiscard]] int zorva_v1_bpk_archive_copy_palette_words_be16(const uint8_t *data, size_t size,
                                                               uint16_t words[256],
                                                               uint64_t *digest);
uint32_t zorva_v1_bpk_mode_to_surface_class(uint8_t mode);
uint32_t zorva_v1_bpk_mode_to_bpp(uint8_t mode);
uint32_t bpk_surface_class(const ZorvaBpkEntry *entry, const ZorvaBpkEntryPrefix *prefix);
int zorva_v1_bpk_archive_surface_estimate(const uint8_t *data, size_t size,
                                          ZorvaBpkSurfaceInfo *rows, uint32_t capacity,
                                          ZorvaBpkSurfaceEstimate *out);
int zorva_v1_bpk_archive_runtime_render_receipt(const uint8_t *data, size_t size,
                                                ZorvaBpkRenderReceipt *out);
int zorva_v1_bpk_archive_runtime_surface_handoff(const uint8_t *data, size_t size,
                                                 ZorvaBpkHandoffRow *rows, uint32_t capacity,
                                                 ZorvaBpkHandoffReceipt *out);
int zorva_v1_bpk_archive_runtime_upload_plan(const uint8_t *data, size_t size,
                                             ZorvaBpkUploadRow *rows, uint32_t capacity,
                                             ZorvaBpkUploadPlan *out);
int zorva_v1_bpk_archive_runtime_decode_receipt(const uint8_t *data, size_t size,
                                                ZorvaBpkDecodeReceipt *out);
// Both of the above, as the engine's start-up takes them: every output
// exactly as the two calls give it, each compressed stream decoded once
// for both instead of once for each. The two results, in the same terms.
struct ZorvaBpkRuntimeSummaryResults {
    int upload_plan;
    int decode_receipt;
};
ZorvaBpkRuntimeSummaryResults zorva_v1_bpk_archive_runtime_upload_plan_and_decode_receipt(
    const uint8_t *data, size_t size, ZorvaBpkUploadRow *rows, uint32_t capacity,
    ZorvaBpkUploadPlan *plan, ZorvaBpkDecodeReceipt *receipt);

const char *zorva_v1_bpk_runtime_render_route_name(int code);
const char *zorva_v1_bpk_surface_handoff_status_name(int code);
const char *zorva_v1_bpk_runtime_upload_route_name(int code);
const char *zorva_v1_bpk_runtime_decode_route_name(int code);
const char *zorva_v1_bpk_surface_decode_status_name(int code);
const char *zorva_v1_bpk_surface_extract_status_name(int code);
const char *zorva_v1_bpk_prs3_stream_status_name(int code);
