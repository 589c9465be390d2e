// What the supported title E disc holds for sound: the expected size and
// SHA-256 of every level's effect bank (SNDLEV%02d.SAL) and index
// (SNDLEV%02d.MAP) and of the sound driver (SDDRVS.TSK); classification of
// a file by name, size and digest against that table; the driver's code
// layout checked at fixed offsets; the CD-DA track layout; and two
// diagnostic receipts over bank prefixes. Reads no sample data.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    ZORVA_AUDIO_KIND_SAL = 1,
    ZORVA_AUDIO_KIND_MAP = 2,
    ZORVA_AUDIO_KIND_CDDA = 3,
    ZORVA_AUDIO_KIND_DRIVER = 4,
};
enum : int32_t {
    ZORVA_AUDIO_CLASS_NAME_ONLY = 1,
    ZORVA_AUDIO_CLASS_SIZE_MATCH = 2,
    ZORVA_AUDIO_CLASS_VERIFIED_HASH = 3,
    ZORVA_AUDIO_CLASS_SIZE_MISMATCH = 4,
    ZORVA_AUDIO_CLASS_HASH_MISMATCH = 5,
    ZORVA_AUDIO_CLASS_CDDA_MATCH = 6,
    ZORVA_AUDIO_CLASS_CDDA_PARTIAL = 7,
};
enum : int {
    ZORVA_AUDIO_OK = 0,
    ZORVA_AUDIO_NULL = -1,
    ZORVA_AUDIO_BAD_NAME = -2,
    ZORVA_AUDIO_BAD_LEVEL = -3,
    ZORVA_AUDIO_BAD_KIND = -4,
    ZORVA_AUDIO_BAD_BOUNDS = -5,
};

struct ZorvaV1AudioAsset {
    int32_t kind;
    int32_t klass;
    int32_t level;
    int32_t fourth;  // always -1
    int32_t expected_size;
    int32_t actual_size;
    const char *expected_digest;  // 64 lower-case hexadecimal digits, or empty where not known
    char name[16];
};

struct ZorvaV1AudioDriverReceipt {
    uint32_t verified;
    uint32_t size;
    uint32_t entry_offset;
    uint32_t a5_value, a6_value, a7_value;
    uint32_t dispatch_offset;
    uint32_t jump_table_offset;
    uint32_t jump_table_entries;
    uint32_t register_routine_offset;
    uint32_t further_offset;
    uint32_t command_limit;
    uint32_t table_displacement;
    uint32_t slot_stride;
    uint32_t slot_byte;
    uint32_t return_offset;
    uint32_t pcm_route_offset;
    uint32_t targets[16];
    uint8_t entry_kinds[16];  // 0 not parsed, 1 PC-relative jump, 2 absolute jump
    uint32_t header_ok;
    uint32_t signature_ok;
    uint32_t table_parsed;
    uint32_t code_block_ok;
    uint32_t pcm_route_ok;
};

struct ZorvaV1AudioCddaLayout {
    int32_t klass;  // 0, 6 or 7
    int32_t data_tracks, audio_tracks, first_audio_track, last_audio_track;
};

struct ZorvaV1AudioSalPrefixReceipt {
    int32_t match;
    int32_t prefix_length;  // 33
    int32_t name_ok, zeros_ok, format_ok;
    int32_t done;
};

struct ZorvaV1AudioSalSharedPrefixReceipt {
    int32_t bank_count, compared_count, present_count, missing_count;
    int32_t shortest_length, shared_prefix_length;
    int32_t first_differing_bank;  // -1 none
    int32_t mismatch_offset;
    int32_t all_present;
    int32_t zero;
};

struct ZorvaV1AudioExpectedRow {
    uint32_t sal_size;
    const char *sal_digest;
    uint32_t map_size;
    const char *map_digest;
};
// The sixteen levels' banks and indexes, in level order.
extern const ZorvaV1AudioExpectedRow g_expected[16];

int zorva_v1_audio_expected_asset(int32_t kind, int32_t level, ZorvaV1AudioAsset *out);
int zorva_v1_audio_classify_file(const char *path, int32_t size, const char *digest, ZorvaV1AudioAsset *out);
uint32_t zorva_v1_audio_sddrvs_disassembly_receipt(const uint8_t *bytes, size_t size, ZorvaV1AudioDriverReceipt *out);
int zorva_v1_audio_classify_cdda_layout(int32_t data_tracks, int32_t audio_tracks, int32_t first_audio_track,
                                        int32_t last_audio_track, ZorvaV1AudioCddaLayout *out);
// -1: no mapping from a level to its CD track is known.
int32_t zorva_v1_audio_cd_track_for_level_receipt(void);
// 1 for the MAP table; the SAL bank's PCM is not a supported decode.
int zorva_v1_audio_decode_supported(int32_t kind);
int32_t zorva_v1_audio_sal_opaque_prefix_receipt(const uint8_t *bytes, size_t size, ZorvaV1AudioSalPrefixReceipt *out);
int zorva_v1_audio_sal_shared_prefix_receipt(const uint8_t *const banks[16], const size_t sizes[16],
                                             ZorvaV1AudioSalSharedPrefixReceipt *out);
const char *zorva_v1_audio_kind_name(int32_t kind);
const char *zorva_v1_audio_receipt_class_name(int32_t klass);
const char *zorva_v1_audio_status_string(int code);
const char *zorva_v1_audio_source_evidence(void);
// 1 when text ends with suffix, letter case aside (an empty suffix matches).
int suffix_ieq(const char *text, const char *suffix);
