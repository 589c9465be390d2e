// Title D's hero save as the console's Backup RAM holds it: a 2,048-byte
// image with the game's one save entry "TKS-SG.001", three 136-byte slots
// (a 134-byte save body and two bytes nobody reads) and the number of the
// slot in use. Recognising an image, decoding the current slot's body and
// encoding a new body into a copy of a template image, proven by a full
// round trip before anything is handed out. Nothing here touches a file
// beyond reading one image, nor the world. All words little-endian.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
    VESKAR_BRAM_IMAGE_SIZE = 2048,
    VESKAR_BRAM_BODY_SIZE = 134,
    VESKAR_BRAM_SLOT_STRIDE = 136,
    VESKAR_BRAM_SLOTS = 3,
    VESKAR_BRAM_DATA_OFFSET = 32,
    VESKAR_BRAM_DATA_SIZE = 409,
    VESKAR_BRAM_SLOT_BYTE = 440,
    VESKAR_BRAM_TABLE_VALUES = 20,
};

// Verdicts of the classification.
enum : int {
    VESKAR_BRAM_SAVE_ENTRY = 1,
    VESKAR_BRAM_NO_IMAGE = -1,
    VESKAR_BRAM_BAD_SIZE = -2,
    VESKAR_BRAM_NO_MAGIC = -3,
    VESKAR_BRAM_NO_ENTRY = -4,
};

struct VeskarV1PceBramInfo {
    int32_t verdict;
    uint64_t size;
    uint32_t image_digest;  // FNV-1a 32 of the 2,048 bytes
    int32_t magic_found, entry_found;
    uint64_t entry_name_offset;
    // Set only for the canonical layout.
    uint64_t entry_offset, entry_length, data_offset, data_length, slot_stride, slot_count,
        layout_id;
    int32_t layout_known;
    uint8_t slot;
    uint64_t slot_offset;
    int32_t slot_valid, save_record_recognised;
    uint64_t body_offset, body_length, campaign_byte_offset;
    uint8_t campaign_byte;
    int32_t campaign_byte_read, restorable;
};

struct VeskarV1PceBramBody {
    int32_t ok, body_present;
    uint32_t body_digest;                // FNV-1a 32 of the 134 bytes
    uint8_t raw[VESKAR_BRAM_BODY_SIZE];  // raw[0] is the campaign byte
    uint16_t words[3];                   // maximum hit points, stamina and mana
    uint8_t bytes[7];                    // the seven attributes
    uint16_t values16[VESKAR_BRAM_TABLE_VALUES];
    uint32_t values32[VESKAR_BRAM_TABLE_VALUES];
};

// The save entry's data: the three slots and the slot byte.
struct VeskarV1PceBramRecord {
    int32_t ok, present;
    uint32_t digest;  // FNV-1a 32 of image bytes 32 to 440
    uint8_t data[VESKAR_BRAM_DATA_SIZE];
};

// Fills the info and returns its verdict (the enum above).
int veskar_v1_pce_bram_classify(const uint8_t *image, size_t size, VeskarV1PceBramInfo *info);
// Classifies the first 2,049 bytes at most of a regular file (so a longer
// file is -2); a file that cannot be opened or read is -1, info cleared.
int veskar_v1_pce_bram_classify_path(const char *path, VeskarV1PceBramInfo *info);
// Why a file of that verdict and size is no usable save, as the rest of a
// sentence that starts with the file's name ("is empty, not a Backup RAM
// image"); empty for a save entry. Returns out.
const char *veskar_v1_pce_bram_refusal_text(int verdict, uint64_t size, char *out, size_t out_size);

// 1 with the current slot's body decoded, 0 otherwise (body cleared first).
int veskar_v1_pce_bram_decode_original_body(const uint8_t *image, size_t size,
                                            VeskarV1PceBramBody *body);
int veskar_v1_pce_bram_decode_original_body_path(const char *path, VeskarV1PceBramBody *body);
// Writes the 134 body bytes of a decoded or filled record: 1, or 0 for a
// record that is not ok and present or whose campaign byte is not restorable.
int veskar_v1_pce_bram_encode_original_body(const VeskarV1PceBramBody *body, uint8_t *out,
                                            size_t out_size);
// The template image with the current slot's body replaced by the record's:
// 1 with the 2,048 bytes in `out`, 0 (out untouched) when the template does
// not survive its own round trip or the patched copy does not decode back to
// the record.
int veskar_v1_pce_bram_encode_original_record(const uint8_t *template_image, size_t template_size,
                                              const VeskarV1PceBramBody *body, uint8_t *out,
                                              size_t out_size);

int veskar_v1_pce_bram_decode_original_record(const uint8_t *image, size_t size,
                                              VeskarV1PceBramRecord *record);
int veskar_v1_pce_bram_decode_original_record_path(const char *path, VeskarV1PceBramRecord *record);

// A campaign byte a continue can restore: non-zero with its low seven bits
// below 7 (1 to 6, or 0x80 to 0x86).
int veskar_v1_pce_bram_campaign_byte_restorable(uint8_t byte);
