// Title D's boot stages proven from the player's raw Track 02 alone: the IPL
// loader reads stage two (record 999) and names the two header records
// (995); stage two reads one more sector, the dynamic payload, to 0x3800,
// which begins with a BRK into the IRQ2/BRK vector and carries the stage-3
// manifest of 218 six-byte entries naming further CD records.
//
// Only the two raw BIN editions (variants 1 and 2, 2,352-byte MODE1
// sectors) are handled; every other variant yields no hand-off. The boot's
// loader-receipt validation and the start-up runtime's stage-3 readiness
// test accept a disc only when the hand-off succeeds.
//
// Records are cleared before any check and, where an operation fails, left
// cleared: a record's first word is its ok flag. Nothing is allocated and
// nothing printed.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    VESKAR_STAGE3_MANIFEST_ENTRIES = 218,
};

struct VeskarV1Stage2Payload {
    uint32_t ok;
    uint32_t variant;
    uint32_t record;  // raw sector of the payload (1,247 or 1,248)
    uint64_t sector;
    uint64_t raw_offset;
    uint64_t user_offset;
    uint64_t bytes;  // 2,048
    uint16_t header_word0;  // 0x00FF
    uint16_t header_word1;  // 0x0308
    uint64_t manifest_bytes;    // 1,312
    uint64_t manifest_entries;  // 218
    uint64_t nonzero_bytes;
    uint32_t payload_hash;
};

struct VeskarV1Stage3Manifest {
    uint32_t ok;
    uint32_t variant;
    uint32_t record;
    uint64_t sector;
    uint64_t raw_offset;
    uint64_t user_offset;
    uint16_t header_word0, header_word1;
    uint64_t span;  // 1,308
    uint64_t entry_count;
    uint64_t zero_record_entries;
    uint64_t non_increasing_entries;
    uint32_t manifest_hash;
    uint16_t first_words[2];
    uint16_t first_record;
    uint16_t last_words[2];
    uint16_t last_record;
    uint16_t entries[VESKAR_STAGE3_MANIFEST_ENTRIES][3];  // first word, second word, record
};

struct VeskarV1LaterRecordCorrelation {
    uint32_t ok;
    uint32_t variant;
    uint32_t loader_sector;
    uint16_t first_record;
    uint32_t base;  // loader sector - first record
    uint32_t loader_sector_again;
    uint64_t sector_count;
    uint32_t bound;
    uint32_t loader_inside;
    uint64_t nonzero_entries;
    uint64_t inside_entries;
    uint64_t outside_entries;
    uint32_t correlation_hash;
};

struct VeskarV1Stage3DescriptorBoundary {
    uint32_t ok;
    uint32_t variant;
    uint64_t entry_index;
    uint16_t words[2];
    uint16_t record;
    uint32_t base;
    uint32_t raw_sector;
    uint64_t raw_sector_again;
    uint64_t raw_offset;
    uint64_t user_offset;
    uint64_t bytes;
    uint32_t sector_hash;
    uint64_t entry_position;
    uint64_t entry_bytes;  // 6
    uint32_t entry_hash;
    uint32_t entry_hash_set;
    uint64_t same_record_entries;
    uint64_t first_same_record;
    uint64_t last_same_record;
    uint32_t same_record_hash;
    uint32_t same_record_hash_set;
    uint32_t bound;
    uint32_t sector_hash_set;
    uint32_t reserved;
};

struct VeskarV1Stage3Irq2Dispatch {
    uint32_t ok;
    uint32_t variant;
    uint32_t record;
    uint16_t entry_address;  // 0x3800
    uint8_t opcode;          // 0x00, a BRK
    uint8_t selector;        // 0xFF
    uint16_t continuation;   // 0x3802
    uint16_t vector;         // 0xFFF6
    uint32_t flags[2];
};

struct VeskarV1Stage3Mode1Header {
    uint32_t ok;
    uint32_t variant;
    uint32_t record;
    uint64_t sector;
    uint8_t minute, second, frame, mode;
    uint64_t user_offset;
    uint64_t bytes;
};

struct VeskarV1Stage2Handoff {
    uint32_t ok;
    uint32_t variant;
    uint32_t record;
    uint64_t payload_sector;
    uint64_t payload_user_offset;
    uint64_t payload_bytes;
    uint16_t payload_load_address;
    uint16_t payload_entry_address;
    uint32_t dynamic_read_present;
    uint32_t stage2_read_present;
    uint16_t stage2_read_call_address;
    uint16_t stage2_load_address;
    uint32_t header_record_present;
    uint32_t header_record;
    uint8_t header_sectors;
    uint64_t header_sector;
    uint32_t header_ok;
    uint64_t header_window;
    uint64_t header_first_nonzero;
    uint64_t header_nonzero_bytes;
    uint32_t header_hash;
    uint32_t proofs[4];
    uint16_t dynamic_read_call_address;
    uint8_t dynamic_read_sectors;
    uint32_t dynamic_record;
    uint64_t dynamic_sector;
    uint64_t dynamic_user_offset;
    uint32_t dynamic_read_ok;
    uint16_t constant_word;  // 0
    uint8_t constant_byte;   // 2
    uint16_t window_start;   // 0x2700
    uint64_t window_length;  // 0x1100
    uint16_t window_end;     // 0x3800
    uint32_t payload_header_ok;
    uint16_t payload_header_word0, payload_header_word1;
    uint64_t manifest_bytes;
    uint64_t manifest_entries;
    uint32_t payload_hash;
    uint32_t payload_hash_set;
    uint32_t irq2_dispatch_ok;
    uint8_t dispatch_opcode;
    uint8_t dispatch_selector;
    uint16_t continuation_address;
    uint32_t payload_address_ok;
    uint8_t payload_minute, payload_second, payload_frame;
    uint32_t correlation_bound;
    uint16_t first_record;
    uint32_t base;
    uint32_t loader_sector;
    uint64_t nonzero_entries;
    uint32_t correlation_present;
    uint64_t inside_entries;
    uint64_t outside_entries;
    uint32_t correlation_hash;
    uint32_t correlation_hash_set;
    uint16_t entry0_words[2];
    uint64_t entry0_sector;
    uint64_t entry0_user_offset;
    uint64_t entry0_bytes;
    uint32_t entry0_sector_hash;
    uint32_t reserved;
};

// 1 when every stage was found on the image and agrees; 0 otherwise, with
// the record all zero (always 0 for variants 3 to 5).
int veskar_v1_stage2_runtime_handoff_from_original_media(const uint8_t *image, uint64_t length, const char *md5_text,
                                                         VeskarV1Stage2Handoff *out);

// 1 found; 0 an incomplete loader record, a sector outside the image or a
// payload of another layout; -1 missing input; else the loader search's
// own result when it is not 1.
int veskar_v1_track02_inspect_stage2_dynamic_payload(const uint8_t *image, uint64_t length, const char *md5_text,
                                                     VeskarV1Stage2Payload *out);
int veskar_v1_stage3_manifest_evidence_from_payload(const uint8_t *image, uint64_t length,
                                                    const VeskarV1Stage2Payload *payload, VeskarV1Stage3Manifest *out);
// 1 when the loader sector lies inside the image; the record is filled
// whenever the manifest is usable.
int veskar_v1_later_record_correlation_from_manifest(const VeskarV1Stage3Manifest *manifest, uint64_t length,
                                                     VeskarV1LaterRecordCorrelation *out);
int veskar_v1_stage3_descriptor_record_boundary_from_manifest(const uint8_t *image, uint64_t length,
                                                              const VeskarV1Stage3Manifest *manifest,
                                                              uint64_t entry, VeskarV1Stage3DescriptorBoundary *out);
int veskar_v1_stage3_irq2_dispatch_from_dynamic_payload(const VeskarV1Stage2Payload *payload,
                                                        VeskarV1Stage3Irq2Dispatch *out);
int veskar_v1_stage3_irq2_dispatch_from_original_media(const uint8_t *image, uint64_t length,
                                                       const VeskarV1Stage2Payload *payload,
                                                       VeskarV1Stage3Irq2Dispatch *out);
int veskar_v1_stage3_mode1_header_from_original_media(const uint8_t *image, uint64_t length,
                                                      const VeskarV1Stage2Payload *payload,
                                                      VeskarV1Stage3Mode1Header *out);
int veskar_v1_stage2_runtime_handoff_from_dynamic_payload(const VeskarV1Stage2Payload *payload,
                                                          VeskarV1Stage2Handoff *out);

// 1 for a MODE1 sector (sync bytes and mode 1; the address is not
// tested), 0 otherwise or for no sector.
int veskar_v1_mode1_sector_is_valid(const uint8_t *sector);
// The user data of two raw sectors as one 4,096-byte window: the index of
// its first non-zero byte (4,096 for none), the count of non-zero bytes
// and its FNV-1a 32. Each output may be absent.
void veskar_v1_mode1_user_data_summary(const uint8_t *first, const uint8_t *second, uint64_t *first_nonzero,
                                       uint64_t *nonzero, uint32_t *hash);
