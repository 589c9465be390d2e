// Title D's Track 02 in memory: raw-sector arithmetic, user-data copies, the
// bank signal (the three descriptor tables and three post-boundary spans that
// every edition carries at fixed offsets), the catalogue of the small
// user-data windows at those anchors, the decoded descriptor tables with
// their nine-window banks, and the sector receipt of the data after each
// table with its Japanese/US comparison.
//
// Every operation takes the whole image (pointer and length) with its Track
// 02 MD5 text, which selects the variant (veskar_track02_media.h) and is not
// recomputed. Results: 1 found or done; 0 not found, wrong shape or a copy
// that failed a consistency check; -1 bad input; -2 unsupported variant; -3
// a zero image (bank signal only). Outputs are cleared before any check.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    VESKAR_TRACK02_MEDIA_PATH = 1024,
    VESKAR_WINDOWS_MAX = 8,
    VESKAR_DESCRIPTOR_WORDS = 9,
    VESKAR_RECEIPT_WINDOWS = 9,
};

// Resolves the Track 02 file of a media path (a sheet, or any other path as
// it stands) into out (1,024 characters): 1, 0 for a sheet naming no usable
// data track, -1 for a missing output, an empty path or a result too long.
int veskar_v1_track02_resolve_media_path(const char *path, char out[VESKAR_TRACK02_MEDIA_PATH]);

int veskar_v1_track02_raw_user_data_size(uint64_t length, const char *md5_text, uint64_t *sector_count,
                                         uint64_t *user_bytes);
int veskar_v1_track02_raw_offset_to_user_offset(uint64_t raw_offset, uint64_t length, const char *md5_text,
                                                uint64_t *user_offset);
int veskar_v1_track02_copy_raw_user_data(const uint8_t *image, uint64_t length, const char *md5_text, uint8_t *dest,
                                         uint64_t capacity, uint64_t *copied);
int veskar_v1_track02_copy_raw_user_data_range(const uint8_t *image, uint64_t length, const char *md5_text,
                                               uint64_t raw_offset, uint64_t count, uint8_t *dest, uint64_t capacity,
                                               uint64_t *user_offset);
// The variant dispatcher every reader copies through.
int track02_copy_startup_bitmap_bytes(const uint8_t *image, uint64_t length, const char *md5_text, uint64_t offset,
                                      uint64_t count, uint8_t *dest, uint64_t capacity, uint64_t *user_offset);

struct VeskarV1Track02BankSignal {
    int32_t variant;
    uint64_t anchor_count;
    uint64_t first_descriptor_anchor;
    uint64_t descriptor_length;  // 18
    uint64_t descriptor_anchors[3];
    uint64_t descriptor_occurrences;
    uint16_t first_word, last_word, stride;
    uint64_t word_count;  // 9
    uint64_t descriptor_end;  // short variant-5 image only
    uint64_t zero_fill_length;
    uint64_t first_span_anchor;
    uint64_t prefix_length;  // 16
    uint64_t prefix_occurrences;
    uint64_t span_length;  // 44
    uint64_t span_anchors[3];
    uint64_t span_occurrences;
    uint16_t span_first_word, span_last_word;
    // Raw variants only.
    uint64_t sector_size, header_size;
    uint64_t descriptor_sectors[3];
    uint64_t descriptor_sector_offsets[3];
    uint64_t span_sectors[3];
    uint64_t span_sector_offsets[3];
    uint32_t span_header_words[3];
    uint64_t span_header_offsets[3];
    uint64_t span_sync_offsets[3];
    int32_t span_sync_found[3];
};

int veskar_v1_track02_find_bank_signal(const uint8_t *image, uint64_t length, const char *md5_text,
                                       VeskarV1Track02BankSignal *out);
const char *veskar_v1_track02_signal_status_name(int code);
const char *veskar_v1_track02_variant_name(int variant);

enum : int32_t {
    VESKAR_WINDOW_ROLE_DESCRIPTOR = 1,
    VESKAR_WINDOW_ROLE_SPAN = 2,
    VESKAR_WINDOW_ROLE_INITIAL_LEVEL = 3,
};

struct VeskarV1Track02UserDataWindow {
    int32_t role;
    int32_t iso;
    uint64_t image_offset;
    uint64_t user_offset;
    uint64_t length;
    uint64_t anchor_index;
    int64_t candidate_index;
};

struct VeskarV1Track02UserDataWindows {
    int32_t variant;
    uint64_t count;
    uint64_t overflow;
    VeskarV1Track02UserDataWindow windows[VESKAR_WINDOWS_MAX];
};

const char *veskar_v1_track02_user_data_window_role_name(int role);
int veskar_v1_track02_catalog_user_data_windows(const uint8_t *image, uint64_t length, const char *md5_text,
                                                VeskarV1Track02UserDataWindows *out);
int veskar_v1_track02_copy_user_data_window_by_role(const uint8_t *image, uint64_t length, const char *md5_text,
                                                    int role, uint64_t ordinal, uint8_t *dest, uint64_t capacity,
                                                    uint64_t *copied, VeskarV1Track02UserDataWindow *entry);
int veskar_v1_track02_find_audio_bank_marker(const uint8_t *image, uint64_t length, const char *md5_text,
                                             int anchor_index, uint32_t *value, uint64_t *value_offset,
                                             uint64_t *sync_offset);
const char *veskar_v1_track02_source_evidence(void);

// ------------------------------------------------------------ descriptor tables
struct VeskarV1Track02DescriptorTable {
    uint64_t word_count;
    uint16_t words[VESKAR_DESCRIPTOR_WORDS];
    uint16_t stride, first, last, end;
    int32_t in_bank;
};

struct VeskarV1Track02DescriptorWindow {
    uint64_t index, word, start, length;
    uint64_t nonzero_count, first_nonzero, last_nonzero;
    int32_t holds_table;
    int32_t kind;  // 1 zero-fill, 2 data, 3 descriptor-table
};

struct VeskarV1Track02DescriptorWindows {
    uint64_t count;
    uint64_t bank_start;
    uint64_t table_position;
    uint16_t stride;
    VeskarV1Track02DescriptorWindow windows[VESKAR_DESCRIPTOR_WORDS];
};

struct VeskarV1Track02DescriptorRole {
    uint64_t index, word, start, length;
    int32_t role;  // 1 reserved-zero-fill, 2 contains-descriptor-table, 3 pre-, 4 post-descriptor-data
    int32_t holds_table;
    int32_t byte_before_table;
    int32_t byte_before_is_0x60;
    uint64_t first_data_after_table;
    int32_t no_data_after_table;
};

struct VeskarV1Track02DescriptorRoles {
    VeskarV1Track02DescriptorRole entries[VESKAR_DESCRIPTOR_WORDS];
};

int veskar_v1_track02_decode_descriptor_table(const uint8_t *bytes, uint64_t length, uint16_t stride,
                                              VeskarV1Track02DescriptorTable *out);
int veskar_v1_track02_bind_descriptor_windows(const uint8_t *image, uint64_t length, uint64_t position,
                                              const VeskarV1Track02DescriptorTable *table,
                                              VeskarV1Track02DescriptorWindows *out);
int veskar_v1_track02_bind_descriptor_entry_roles(const uint8_t *image, uint64_t length, uint64_t position,
                                                  const VeskarV1Track02DescriptorTable *table,
                                                  VeskarV1Track02DescriptorRoles *out);
int veskar_v1_track02_find_descriptor_window_entry_index(const VeskarV1Track02DescriptorRole *roles, uint64_t count);
const char *veskar_v1_track02_table_decode_status_name(int status);
const char *veskar_v1_track02_descriptor_window_kind_name(int kind);
const char *veskar_v1_track02_descriptor_entry_role_name(int role);

struct VeskarV1Track02ReceiptWindow {
    uint64_t entry_index, start, length, start_sector, end_sector;
    uint64_t start_sector_user_offset, end_position, start_user_offset, last_user_offset;
    int32_t start_in_user_data, crosses_sector, touches_header, all_user_data;
    uint32_t hash;
    int32_t flags[2];
};

struct VeskarV1Track02SectorReceipt {
    int32_t variant;
    uint64_t anchor_count;
    uint64_t positions[3];
    uint64_t window_counts[3];
    VeskarV1Track02ReceiptWindow windows[3][VESKAR_RECEIPT_WINDOWS];
    int32_t valid;
    int32_t flags[3];
    uint32_t hash;
};

struct VeskarV1Track02SectorComparison {
    int32_t result;
    int32_t flags[2];
    int32_t status;
    int32_t variants[2];
    uint32_t compared_mask, layout_mask, identical_mask, differing_mask;
    uint64_t window_counts[3];
    uint32_t layout_hashes[3];
    uint32_t hash;
};

int veskar_v1_track02_capture_nonstartup_sector_receipt(const uint8_t *image, uint64_t length, const char *md5_text,
                                                        VeskarV1Track02SectorReceipt *out);
int veskar_v1_track02_compare_nonstartup_sector_layout_variants(const VeskarV1Track02SectorReceipt *a,
                                                                const VeskarV1Track02SectorReceipt *b,
                                                                VeskarV1Track02SectorComparison *out);
const char *veskar_v1_track02_nonstartup_sector_layout_comparison_status_name(int status);
// Folds the eight little-endian bytes of a value into an FNV-1a 32 hash.
uint32_t plan_hash_size(uint32_t hash, uint64_t value);
