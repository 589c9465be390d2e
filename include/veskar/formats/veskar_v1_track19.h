// Title D's Track 19: a second data track with one more copy of dungeon 4's
// item names, type codes and property table, 15 level labels, an opaque
// record window and the start-up level envelope. An image is known by its
// MD5 text (the catalogue's four Track 19 digests) and size; every region is
// proven by its FNV-1a 32 before it is read. All answers are 1 or 0; no
// message; records are zeroed first.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    VESKAR_TRACK19_NAMES = 69,
    VESKAR_TRACK19_NAME_SLOT = 128,
    VESKAR_TRACK19_LABELS = 15,
    VESKAR_TRACK19_LABEL_SLOT = 16,
    VESKAR_TRACK19_PROPERTY_BYTES = 396,
};

struct VeskarV1Track19Inventory {
    uint32_t valid;
    uint32_t identified;
    uint32_t raw;
    uint32_t reserved32;
    uint64_t reserved64;
    uint32_t iso;
    uint32_t raw_copy;
    uint64_t sector_count;
    uint64_t file_size;
    const char *layout_label;  // "MODE1/2048-ISO" or "MODE1/2352-RAW"
    const char *region_label;  // "us" or "jp"
    uint32_t names_valid;
    uint32_t type_codes_valid;
    uint64_t type_codes_offset;
    uint32_t type_codes_hash;
    uint32_t labels_valid;
    uint32_t envelope_valid;
    uint64_t property_offset;
    uint64_t property_length;
    uint32_t property_valid;
    uint64_t opaque_offset;
    uint64_t opaque_length;
    uint32_t opaque_valid;
    uint64_t envelope_offset;
    uint64_t envelope_length;
    uint32_t envelope_hash;
    uint16_t envelope_width;
    uint16_t envelope_rows;
    uint16_t envelope_words[6];
    uint64_t envelope_payload_length;
    uint64_t envelope_payload_nonzero;
    uint32_t envelope_payload_hash;
    char md5[33];
};

struct VeskarV1Track19StartupLevelEnvelope {
    uint64_t offset;
    uint64_t length;
    uint32_t hash;
    uint16_t width;
    uint16_t rows;
    uint16_t words[6];
    const uint8_t *payload;  // into the caller's stream
    uint64_t payload_length;
    uint64_t payload_nonzero;
    uint64_t payload_hash;  // upper half 0
};

struct VeskarV1Track19ItemNameBank {
    uint32_t valid;
    uint32_t edition;  // 1 Japanese, 2 US
    uint64_t name_count;
    uint32_t names_hash;
    uint64_t type_codes_offset;
    uint32_t type_codes_hash;
    char md5[33];
    uint8_t names[VESKAR_TRACK19_NAMES][VESKAR_TRACK19_NAME_SLOT];
    uint8_t name_lengths[VESKAR_TRACK19_NAMES];
    uint8_t type_codes[VESKAR_TRACK19_NAMES];
    uint64_t label_count;
    uint64_t labels_offset;
    uint32_t labels_hash;
    uint8_t labels[VESKAR_TRACK19_LABELS][VESKAR_TRACK19_LABEL_SLOT];
    uint8_t label_lengths[VESKAR_TRACK19_LABELS];
    uint8_t spare;
    uint32_t property_hash;
    uint8_t properties[VESKAR_TRACK19_PROPERTY_BYTES];
    uint32_t trailing[3];
};

int veskar_v1_track19_inventory(const char *md5_text, uint64_t file_size, VeskarV1Track19Inventory *out);
int veskar_v1_track19_raw_layout(const char *md5_text, uint64_t file_size, uint64_t *first_sector,
                                 uint64_t *sector_count);
int veskar_v1_track19_inventory_file(const char *path, VeskarV1Track19Inventory *out);
int veskar_v1_track19_item_name_bank_file(const char *path, VeskarV1Track19ItemNameBank *bank);

// Region readers over a Track 19 user-data stream.
int veskar_v1_track19_us_item_name_from_iso(const uint8_t *stream, uint64_t length, int index, char *out,
                                            size_t out_length);
int veskar_v1_track19_jp_item_name_from_iso(const uint8_t *stream, uint64_t length, int index, uint8_t *out,
                                            size_t out_length, size_t *name_length);
int veskar_v1_track19_us_level_label_from_iso(const uint8_t *stream, uint64_t length, int index, char *out,
                                              size_t out_length);
int veskar_v1_track19_jp_level_label_from_iso(const uint8_t *stream, uint64_t length, int index, uint8_t *out,
                                              size_t out_length, size_t *label_length);
int veskar_v1_track19_item_type_codes_from_iso(const uint8_t *stream, uint64_t length, int japanese,
                                               uint8_t out[VESKAR_TRACK19_NAMES], uint64_t *offset, uint32_t *hash);
int veskar_v1_track19_item_property_table_validate(const uint8_t *stream, uint64_t length, int japanese,
                                                   uint64_t *offset, uint64_t *table_length);
// Entry index (0-65): its 32-bit and 16-bit little-endian values.
int veskar_v1_track19_item_property_from_iso(const uint8_t *stream, uint64_t length, int japanese, int index,
                                             uint32_t *value32, uint16_t *value16);
int veskar_v1_track19_opaque_record_window_validate(const uint8_t *stream, uint64_t length, int japanese,
                                                    uint64_t *offset, uint64_t *window_length);
int veskar_v1_track19_startup_level_envelope_read(const uint8_t *stream, uint64_t length,
                                                  VeskarV1Track19StartupLevelEnvelope *out);
int veskar_v1_track19_startup_level_envelope_validate(const uint8_t *stream, uint64_t length, uint64_t *offset,
                                                      uint64_t *envelope_length, uint32_t *hash);
