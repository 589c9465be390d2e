// The rqzwin port's graphics file ("rqzgraphics"): an index of stored and
// decoded sizes in one of two forms (0x80 0x01 marker, little-endian; or a
// plain big-endian count) and LZW entries with clear and end codes. Its
// classification, entry spans and decoding; the one copy the boot profile
// keeps, found through "rqzgraphics.hashes" manifests; an inventory of the
// index; the palette entries (768 bytes) and the admission of one; and a
// classifier of the port's file shapes.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
    RQZGRAPHICS_OK = 0,
    RQZGRAPHICS_ERR_ARGUMENT = -1,
    RQZGRAPHICS_ERR_TOO_SMALL = -2,
    RQZGRAPHICS_ERR_BAD_COUNT = -3,
    RQZGRAPHICS_ERR_OVERFLOW = -4,
    RQZGRAPHICS_ERR_BAD_MARKER = -5,
    RQZGRAPHICS_ERR_ENTRY_RANGE = -6,
    RQZGRAPHICS_ERR_OUTPUT_TOO_SMALL = -7,
    RQZGRAPHICS_ERR_BAD_LZW = -8,
    RQZGRAPHICS_MAX_ENTRIES = 8192,
    RQZGRAPHICS_MANIFEST_ENTRIES = 24,
    RQZGRAPHICS_PALETTE_SIZE = 768,
};

struct RqzV1RqzgraphicsIndexSummary {
    uint32_t marker_form;  // 1 marker (little-endian), 0 plain (big-endian)
    uint32_t entry_count;
    uint64_t stored_sum, decoded_sum;
    uint64_t header_size;  // where the data starts
    uint64_t after_header;
    uint32_t largest_stored, largest_decoded;
};

struct RqzV1RqzgraphicsEntrySpan {
    uint32_t entry;
    uint64_t offset;
    uint32_t stored_size, decoded_size;
};

struct RqzV1RqzgraphicsCache {
    uint8_t *bytes;  // owned
    uint64_t size;
    char path[1024];
    char md5[33];
    char name[256];
    uint32_t loaded;
    RqzV1RqzgraphicsIndexSummary summary;
    // Which load the bytes come from: each load takes a new number, so a
    // later file is told from a freed one even at the same address and size.
    uint64_t generation;
};

struct RqzV1RqzgraphicsHashEntry {
    char name[256];
    char md5[33];  // lower-case
    uint64_t zero;
    uint64_t size;
};

struct RqzV1RqzgraphicsInventory {
    uint32_t entry_count;
    uint32_t decoded_without_stored;
    uint32_t with_stored;
    uint32_t empty;
    uint32_t raw_sized;
    uint32_t largest_stored, largest_decoded;
    uint64_t stored_sum, decoded_sum, header_size, stored_sum_again, after_header, slack;
    uint32_t covered;
};

struct RqzV1RqzgraphicsPaletteCandidate {
    uint32_t valid;
    char path[512];
    char md5[33];
    uint32_t entry;
    uint64_t offset;
    uint32_t stored_size, decoded_size;
    uint32_t hash;  // FNV-1a 32 of the 768 decoded bytes
};

struct RqzV1RqzgraphicsPaletteReport {
    uint32_t ready;
    char path[512];
    char md5[33];
    uint32_t count;
    RqzV1RqzgraphicsPaletteCandidate *candidates;  // owned
};

struct RqzV1RqzgraphicsPaletteChoice {
    const char *path;
    const char *md5;
    uint32_t entry;
    uint32_t hash;
};

struct RqzV1RqzgraphicsPaletteAdmission {
    uint32_t admitted;
    char path[512];
    char md5[33];
    uint32_t entry;
    uint64_t offset;
    uint32_t stored_size, decoded_size;
    uint32_t hash;
    uint8_t palette[RQZGRAPHICS_PALETTE_SIZE];
};

// ------------------------------------------------------------ index

int rqz_v1_rqzgraphics_dat_classify(const uint8_t *bytes, size_t size, RqzV1RqzgraphicsIndexSummary *summary);
int rqz_v1_rqzgraphics_dat_entry_span(const uint8_t *bytes, size_t size, uint32_t entry,
                                      RqzV1RqzgraphicsEntrySpan *span);
// 0 with out_length the decoded size (0 for an empty entry); the span's
// errors; -8 sizes that disagree or LZW that does not give the decoded
// size; -7 a capacity below it; -1 a null output.
int rqz_v1_rqzgraphics_dat_decode_entry(const uint8_t *bytes, size_t size, uint32_t entry, uint8_t *output,
                                        size_t capacity, size_t *out_length);
const char *rqz_v1_rqzgraphics_dat_result_name(int code);
const char *rqz_v1_rqzgraphics_dat_byte_order_name(uint32_t form);

// ------------------------------------------------------------ cache

void rqz_v1_rqzgraphics_dat_real_cache_init(RqzV1RqzgraphicsCache *cache);
void rqz_v1_rqzgraphics_dat_real_cache_free(RqzV1RqzgraphicsCache *cache);
// Gives the cache's bytes a load generation of their own (never 0, never
// one given before in this process). Whatever puts new bytes into a cache
// calls it.
void rqz_v1_rqzgraphics_dat_cache_new_generation(RqzV1RqzgraphicsCache *cache);
// 0 with the file in the cache; -1 null cache, -2 no usable data folder, -3
// no manifest entry or no file with a listed MD5, -4 unreadable or of
// another size than listed, -5 not a graphics file. `reserved` is not read.
int rqz_v1_rqzgraphics_dat_real_scan_and_load(const char *data_folder, const void *reserved, int depth,
                                              RqzV1RqzgraphicsCache *cache);
const char *rqz_v1_rqzgraphics_dat_real_result_name(int code);
int rqz_v1_rqzgraphics_dat_real_index(const RqzV1RqzgraphicsCache *cache, RqzV1RqzgraphicsIndexSummary *summary);
// The built-in list of known files: none (count 0).
const char *const *rqz_v1_rqzgraphics_dat_real_known_hashes(uint32_t *out_count);
// The manifest lines of one file appended to `entries` (at most `capacity`
// in all); the number kept now.
uint32_t rqz_v1_rqzgraphics_load_manifest_hashes(const char *path, RqzV1RqzgraphicsHashEntry *entries,
                                                 uint32_t count, uint32_t capacity);

// ------------------------------------------------------------ palettes

int rqz_v1_rqzgraphics_dat_real_scan_palette_candidates(const RqzV1RqzgraphicsCache *cache,
                                                        RqzV1RqzgraphicsPaletteReport *report);
void rqz_v1_rqzgraphics_dat_real_palette_candidate_report_free(RqzV1RqzgraphicsPaletteReport *report);
int rqz_v1_rqzgraphics_dat_real_admit_palette_candidate(const RqzV1RqzgraphicsCache *cache,
                                                        const RqzV1RqzgraphicsPaletteCandidate *candidate,
                                                        const RqzV1RqzgraphicsPaletteChoice *choice,
                                                        RqzV1RqzgraphicsPaletteAdmission *admission);

// ------------------------------------------------------------ inventory and shapes

int rqz_v1_rqzgraphics_dat_inventory_from_bytes(const uint8_t *bytes, size_t size,
                                                RqzV1RqzgraphicsIndexSummary *summary_copy,
                                                RqzV1RqzgraphicsInventory *inventory);
int rqz_v1_rqzgraphics_dat_inventory(const RqzV1RqzgraphicsIndexSummary *summary,
                                     RqzV1RqzgraphicsInventory *inventory);
// 0 rqzgraphics, 1 a title A raw file, 2 an own title B save, 3-5 the
// port's 512-byte saves, 6 too small, 7 unknown.
int rqz_v1_rqzgraphics_dat_shape_classify(const uint8_t *bytes, size_t size);
const char *rqz_v1_rqzgraphics_dat_shape_name(int code);

const char *rqz_v1_rqzgraphics_dat_source_evidence();
const char *rqz_v1_rqzgraphics_dat_inventory_source_evidence();
