// Title D's disc intake and Track 02 identity. A player's disc comes as a
// CUE sheet with BIN or ISO tracks, a lone BIN or ISO data track, a slice of
// a one-file image, or a split ISO set; the intake turns any of them into one
// answer: which of the five known Track 02 images it is (by MD5, through the
// catalogue's six title D rows), where the data-track bytes are and where
// their 2,048-byte user data begins.
//
// Variants: 1 "jp-bin", 2 "us-bin", 3 "us-clonecd-raw" (2,352-byte sectors),
// 4 "jp-rev1-iso" (two rows: the joined ISO "4a" and the End file "4b"),
// 5 "us-iso" (2,048-byte sectors).
//
// No state is kept between calls; the only lasting effect is the joined
// image of a split set in the cache folder "<user cache>/veskar".
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "shared/media/asset_md5.h"

enum : int32_t {
    VESKAR_TRACK02_INTAKE_NOTHING = 0,
    VESKAR_TRACK02_INTAKE_REJECTED = 1,
    VESKAR_TRACK02_INTAKE_VERIFIED = 2,
};

// Failure reasons (veskar_v1_track02_media_failure_reason_id).
enum : int32_t {
    VESKAR_TRACK02_REASON_PATH_UNAVAILABLE = 1,
    VESKAR_TRACK02_REASON_UNSUPPORTED_CONTAINER = 2,
    VESKAR_TRACK02_REASON_CUE_LAYOUT_INVALID = 3,
    VESKAR_TRACK02_REASON_PAYLOAD_UNAVAILABLE = 4,
    VESKAR_TRACK02_REASON_SECTOR_ALIGNMENT_INVALID = 5,
    VESKAR_TRACK02_REASON_HASH_UNKNOWN = 6,
    VESKAR_TRACK02_REASON_LAYOUT_HASH_MISMATCH = 7,
    VESKAR_TRACK02_REASON_CUE_INDEX_INVALID = 8,
    VESKAR_TRACK02_REASON_USER_DATA_WINDOW_INVALID = 9,
    VESKAR_TRACK02_REASON_EXPECTED_HASH_MISMATCH = 10,
    VESKAR_TRACK02_REASON_SOURCE_CONTENT_EMPTY = 11,
};

struct VeskarV1Track02Intake {
    int32_t status;  // VESKAR_TRACK02_INTAKE_*
    int32_t reason;  // 0 when verified
    int32_t from_cue;
    int32_t raw_sectors;
    int32_t cooked_sectors;
    int32_t raw_trace_ready;
    int32_t variant;
    char track02_md5[33];
    char source_path[512];
    char track02_path[512];  // data-track file, slice path, joined cache file or the Japanese End file
    uint32_t start_frames;   // PREGAP + INDEX 01; 0 when sliced or not from a sheet
    uint64_t file_size;
    uint64_t sector_count;
    uint64_t user_data_offset;
    uint64_t user_data_length;
};

struct VeskarV1Track02TraceInput {
    int32_t ready;
    int32_t variant;
    char track02_md5[33];
    char track02_path[512];
    int32_t start_frames;
    uint64_t user_data_offset;
    uint64_t user_data_length;
};

// ------------------------------------------------------------ identity
// The variant (1-5) of a Track 02 MD5 text by the catalogue's title D rows;
// 0 for null, an unknown text or an upper-case one.
int veskar_v1_track02_variant_for_md5(const char *md5_text);
// 1 or 2 for the two raw BIN rows only, else 0.
int veskar_v1_track02_variant_from_md5(const char *md5_text);
// The row's MD5 text of a variant: 1 to 5, with 4 the joined ISO ("4a") and
// 6 standing for the other variant-4 row ("4b"); "" when unknown.
const char *veskar_v1_track02_md5_for_variant(int variant);
// 1 when the MD5 text is variant 4's joined-ISO row ("4a").
int veskar_v1_track02_md5_is_variant_4a(const char *md5_text);
// 1 when the MD5 text is variant 4's End-file row ("4b").
int veskar_v1_track02_md5_is_variant_4b(const char *md5_text);
// The start frames a raw variant's sheet gives Track 02 (224, 225, 0), -1
// for the ISO variants.
int veskar_v1_track02_variant_start_frames(int variant);

// Feeds a whole in-memory image to a running digest (standard MD5) in whole
// 64-byte blocks, however long it is.
void vkr_md5_update(AssetMd5Context *md5, const uint8_t *bytes, uint64_t length);
// 1 when the MD5 of the bytes, as 32 lower-case digits, equals the text.
int veskar_v1_track02_raw_bytes_match_md5(const uint8_t *bytes, uint64_t length, const char *md5_text);

// One entry's proof that an image has a Track 02 digest. The steps of that
// entry (the roster, the spawn source, the level) take it instead of hashing
// the whole image again. It stands only for the same buffer, length and
// digest text, and only while the holder keeps those bytes unchanged: it is
// made, used and dropped inside one call, never kept.
struct VeskarV1Track02Proof {
    const uint8_t *bytes;
    uint64_t length;
    char md5[33];
    int32_t proven;
};
// Hashes the bytes once; 1 with the proof filled, 0 with it cleared.
int veskar_v1_track02_prove(const uint8_t *bytes, uint64_t length, const char *md5_text,
                            VeskarV1Track02Proof *out);
// 1 when the proof was made for exactly these bytes, length and text.
int veskar_v1_track02_proof_covers(const VeskarV1Track02Proof *proof, const uint8_t *bytes, uint64_t length,
                                   const char *md5_text);
// The proof when it covers the bytes, else a fresh hash (a null proof hashes).
int veskar_v1_track02_proof_or_prove(const VeskarV1Track02Proof *proof, const uint8_t *bytes, uint64_t length,
                                     const char *md5_text);

// ------------------------------------------------------------ intake
// Fills the record and returns 1 (0 only for a null record). The answer is
// in status and reason.
int veskar_v1_track02_raw_media_intake_discover(const char *path, VeskarV1Track02Intake *out);
// 0 with the variant when the layout suits it; else a reason 5 to 9 (6 for
// a null or unknown MD5). *variant is 0 first.
int veskar_v1_track02_raw_media_intake_validate_verified_layout(const char *md5_text, uint32_t sector_size,
                                                                int from_cue, uint32_t start_frames,
                                                                uint64_t start_sector, uint64_t file_size,
                                                                int *variant);
// "path_unavailable" ... "source_content_empty"; "none" otherwise.
const char *veskar_v1_track02_media_failure_reason_id(int reason);
// 1 when a verified raw intake from a sheet was copied; 0 with out zeroed.
int veskar_v1_track02_raw_media_intake_prepare_trace_input(const VeskarV1Track02Intake *intake,
                                                           VeskarV1Track02TraceInput *out);

// ------------------------------------------------------------ helpers
// 1 when the two texts are equal ignoring ASCII letter case; 0 otherwise or
// for null.
int veskar_v1_track02_media_ieq(const char *a, const char *b);
// Size of a plain or virtual path; 0 for a missing, unreadable or empty one.
int veskar_v1_track02_media_file_size(const char *path, uint64_t *size);
// 1 all zero, 0 at the first non-zero byte, -1 unreadable or empty.
int veskar_v1_track02_media_is_all_zero(const char *path);
// The sheet's folder joined with a FILE name (512 characters); 1 or 0.
int veskar_v1_track02_media_join_cue_member(const char *cue_path, const char *file_name, char out[512]);
// "INDEX 01 mm:ss:ff" and "mm:ss:ff" in frames; 1 or 0.
int veskar_v1_track02_media_parse_index01(const char *line, uint32_t *frames);
int veskar_v1_track02_media_parse_msf(const char *text, uint32_t *frames);
// Joins a split set into the cache when the path names its first or End
// file and its pieces hash as they must; the path (512 characters) then
// names the joined file. Otherwise the path is left as it was.
void veskar_v1_track02_media_materialize_split_iso(char path[512], const char *first_name, const char *end_name,
                                                   const char *track19_name, const char *track19_md5,
                                                   const char *end_md5, const char *joined_md5, const char *stem);
// Makes one folder (mode 0700); 1 when made or already there.
int veskar_v1_track02_media_mkdir(const char *path);
// Appends a file's bytes to an open stream in 65,536-byte pieces; 1 or 0.
int veskar_v1_track02_media_copy_file(FILE *out, const char *path);

// ------------------------------------------------------------ whole images
struct VeskarV1Track02RawCueInput {
    const int32_t *sheet_flags;  // two: the sheet was read, Track 02 was found in it
    int32_t raw_track;           // Track 02 is MODE1/2352
    int32_t start_frames;
    int32_t single_index;        // exactly one INDEX 01
    const uint8_t *image;
    uint64_t image_length;
    const char *md5_text;
};

struct VeskarV1Track02RawCueAdmission {
    int32_t flags[5];
    int32_t variant;
    int32_t start_frames;
    int32_t reserved;
    uint64_t image_length;
    const char *md5_text;
    const char *label;
};
int veskar_v1_track02_raw_cue_admit(const VeskarV1Track02RawCueInput *input, VeskarV1Track02RawCueAdmission *out);

struct VeskarV1InitialEnvelopeRawInput {
    const int32_t *admitted;  // two: the raw sheet and its Track 02 were admitted
    int32_t raw_track;
    const char *md5_text;
    const uint8_t *image;
    uint64_t image_length;
    int32_t start_frames;
};

struct VeskarV1InitialEnvelopeIsoInput {
    const uint8_t *image;
    uint64_t image_length;
    const char *md5_text;
};

struct VeskarV1InitialEnvelopeSelection {
    int32_t found;
    int32_t raw_form;
    int32_t user_data_sector;
    int32_t sector_byte;
    int32_t envelope_length;
    uint16_t header_word_one;
    uint16_t header_word_two;
    uint32_t header_long;
    int32_t header_word_four;
    int32_t start_frames;
    int32_t raw_sector;
    int32_t raw_sector_byte;
    int32_t raw_admitted;
    int32_t variant;
    int32_t iso_admitted;
    uint64_t image_length;
    const char *md5_text;
    int32_t header_offset;
    int32_t selected;
    const char *label;
};
int veskar_v1_dungeon_handoff_select_initial_level(const VeskarV1InitialEnvelopeRawInput *input,
                                                   VeskarV1InitialEnvelopeSelection *out);
int veskar_v1_dungeon_handoff_select_initial_level_jp_cue_iso(const VeskarV1InitialEnvelopeIsoInput *input,
                                                              VeskarV1InitialEnvelopeSelection *out);

enum : int32_t {
    VESKAR_QUEST_BLOCK_BYTES = 262144,
    VESKAR_QUEST_BLOCK_OK = 1,
    VESKAR_QUEST_BLOCK_BAD_INPUT = -1,
    VESKAR_QUEST_BLOCK_UNSUPPORTED_VARIANT = -2,
    VESKAR_QUEST_BLOCK_OUT_OF_RANGE = -3,
};
// One dungeon's 128 user-data sectors from a raw image.
int veskar_v1_track02_extract_quest_block(const uint8_t *image, uint64_t image_length, int variant,
                                          int dungeon_index, uint8_t *block, uint64_t block_capacity);
const char *veskar_v1_track02_block_status_name(int status);
