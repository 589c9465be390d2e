// Analyses of a BPK archive's PRS3 streams: which reading of the
// payload-size field fits, whether each stream decodes with either flag-bit
// order, what its first commands are, how its bytes are distributed, and
// whether a decoded output from elsewhere matches the archive. Nothing in
// the program calls them; they are tools for studying the same data the
// live reader takes. Each fills a summary and optionally one row per entry
// up to the caller's capacity; results are 0, or -1 for an invalid archive,
// a bad argument or a failed allocation.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/containers/zorva_bpk.h"

// Declares plain result records and the calls that fill them for a whole BPK archive held in
// memory. Five analyses pair a row type with a summary type: the caller passes the bytes, a row
// array with its capacity and one summary, and reads the counts from the summary and the single
// entries from the rows. They cover the size field's byte order, two kinds of trial decode, the
// opening commands and the byte statistics. The last check instead takes one entry index with an
// output the caller already has, and reports in a single record. Nothing declared here carries
// state from one call to the next.
enum : uint32_t { ZORVA_BPK_EVIDENCE_OUTPUT_LIMIT = 1048576 };

// `consumed` is read against `payload_bytes`: 60 consumed of 64 leaves 4 trailing bytes, while 64
// of 64 is an exact end. The summary counts these two endings apart.
struct ZorvaBpkPrs3CandidateRow {
    uint32_t entry_index;
    uint8_t mode;
    uint32_t output_size;
    uint32_t payload_bytes;
    uint32_t consumed;
    int32_t fixed[4];  // -6, 1, 1, 1
    uint32_t zero[2];
    uint32_t status;
};

struct ZorvaBpkPrs3CandidateEvidence {
    uint32_t entries, plans, decodes_attempted, zero;
    uint32_t output_limit, stream_failure, complete_trailing, complete_exact;
    uint32_t row_capacity, rows, capacity_exceeded, bit_order, zero2, plans_present, zero3;
};

// `field_be` and `field_le` are one four-byte field read in both orders: bytes 00 00 01 00 give
// 256 and 65,536. In the stream plan's terms the stream includes that field, so an entry from
// 1,000 to 1,100 has 68 stream bytes from 1,032 but 64 payload bytes from 1,036.
struct ZorvaBpkPrs3FramingRow {
    uint32_t entry_index, stream_bytes, field_be, field_le, be_covers, be_exceeds_4_7, shortfall;
};

struct ZorvaBpkPrs3FramingEvidence {
    uint32_t compressed_entries, with_stream_field, be_covers, be_exceeds_4_7, le_covers,
        le_exceeds_4_7;
    uint32_t be_short, shortfall_sum;
    int32_t first_short;
    uint32_t row_capacity, rows, capacity_exceeded, zero;
};

// `input_offered` stands beside `payload_bytes` because a stream's declared size can differ from
// the bytes its entry holds.
struct ZorvaBpkPrs3FramedDecodeRow {
    uint32_t entry_index;
    uint8_t mode;
    uint32_t output_size, payload_bytes, input_offered, consumed, literals, references;
    int32_t fixed[4];
    uint64_t zero;
    uint32_t status;
};

struct ZorvaBpkPrs3FramedDecodeEvidence {
    uint32_t entries, plans, valid_frames, decodes_attempted, invalid_frames;
    uint32_t output_limit, command_failure, complete_trailing, complete_exact;
    uint32_t row_capacity, rows, capacity_exceeded, bit_order, zero, plans_present, zero2;
};

// `end_position` counts from the start of the archive, not of the payload, so subtract
// `payload_start` before comparing it with `payload_bytes`.
struct ZorvaBpkPrs3OpcodeRow {
    uint32_t entry_index;
    uint8_t mode;
    uint32_t output_size, payload_start, payload_bytes, payload_start_again;
    uint8_t first_flag;
    uint32_t command_limit, commands, literals, references, flag_bytes, operand_bytes;
    uint32_t end_position;  // archive offset after the last byte read
    uint32_t first_reference_window, first_reference_length, reference_seen;
    uint32_t status;
};

struct ZorvaBpkPrs3OpcodePrefixWitness {
    uint32_t entries, plans, valid_frames, walked, invalid_frames;
    uint32_t stopped_limit, stopped_end, stopped_truncated;
    uint32_t commands, literals, references;
    uint32_t row_capacity, rows, capacity_exceeded, bit_order;
};

// `field_minus_stream` is signed since the declared size may be smaller than the stream: 60
// against 68 gives -8.
struct ZorvaBpkPrs3PayloadRow {
    uint32_t entry_index;
    uint8_t mode;
    uint16_t width;
    uint8_t height;
    uint32_t pixels, bytes_per_pixel, surface_bytes, stream_bytes, stream_present;
    uint32_t field, field_present;
    int32_t field_minus_stream;
    uint32_t zero;
    double ratio;
    uint8_t first_bytes[8];
    uint32_t sample_size, most_frequent, most_frequent_count, distinct, quarters[4];
    int32_t fixed[4];
    uint32_t zero2;
};

// The byte totals need 64 bits: 4,096 entries of 65,535 x 255 pixels at one byte each come to
// 68,449,996,800. `mode_surfaces` has a slot for every value a mode byte can take. Check that a
// surface was counted before using `smallest_stream`, whose empty value is also the largest 32-bit
// number.
struct ZorvaBpkPrs3PayloadEvidence {
    uint32_t entries;
    uint32_t mode_surfaces[256];
    uint32_t mode10_entries, unsupported_entries, surfaces_without_stream, row_capacity, surfaces;
    uint32_t smallest_stream;  // 0xFFFFFFFF when none
    uint32_t largest_stream;
    uint64_t total_surface_bytes, total_stream_bytes;
    double mean_ratio, smallest_ratio, largest_ratio;
    uint32_t capacity_exceeded, zero, surfaces_present, zero2;
};

// `expected_digest`, `provenance` and `runtime` come from the caller, so the verdict rests partly
// on what the caller vouches for. The call that fills this record returns 1 for a pass, unlike the
// analyses, where 0 is success.
struct ZorvaBpkPrs3OutputProof {
    uint32_t entry_index, stream_offset, stream_bytes, output_size, supplied_length, zero;
    uint64_t expected_digest, output_digest;
    uint32_t size_matches, digest_matches, provenance, provenance_matched, runtime, proven;
    uint32_t zero2[2];
    uint32_t status;
    uint32_t zero3;
};

int zorva_v1_bpk_archive_prs3_candidate_evidence_with_bit_order(const uint8_t *data, size_t size,
                                                                int bit_order,
                                                                ZorvaBpkPrs3CandidateRow *rows,
                                                                uint32_t capacity,
                                                                ZorvaBpkPrs3CandidateEvidence *out);
int zorva_v1_bpk_archive_prs3_candidate_evidence(const uint8_t *data, size_t size,
                                                 ZorvaBpkPrs3CandidateRow *rows, uint32_t capacity,
                                                 ZorvaBpkPrs3CandidateEvidence *out);
int zorva_v1_bpk_archive_prs3_framing_evidence(const uint8_t *data, size_t size,
                                               ZorvaBpkPrs3FramingRow *rows, uint32_t capacity,
                                               ZorvaBpkPrs3FramingEvidence *out);
int zorva_v1_bpk_archive_prs3_framed_decode_evidence(const uint8_t *data, size_t size,
                                                     int bit_order,
                                                     ZorvaBpkPrs3FramedDecodeRow *rows,
                                                     uint32_t capacity,
                                                     ZorvaBpkPrs3FramedDecodeEvidence *out);
// `bit_order` and `command_limit` are neighbouring integers that convert silently, so swapping
// them still compiles.
int zorva_v1_bpk_archive_prs3_opcode_prefix_witness(const uint8_t *data, size_t size, int bit_order,
                                                    uint32_t command_limit,
                                                    ZorvaBpkPrs3OpcodeRow *rows, uint32_t capacity,
                                                    ZorvaBpkPrs3OpcodePrefixWitness *out);
int zorva_v1_bpk_archive_prs3_payload_evidence(const uint8_t *data, size_t size,
                                               uint32_t sample_size, ZorvaBpkPrs3PayloadRow *rows,
                                               uint32_t capacity, ZorvaBpkPrs3PayloadEvidence *out);
// 1 only when the output matches and both flags are set (status 6), else 0.
int zorva_v1_bpk_archive_prs3_decoded_output_proof_gate(
    const uint8_t *data, size_t size, uint32_t index, const uint8_t *output, size_t output_length,
    uint64_t expected_digest, uint32_t provenance, uint32_t runtime, ZorvaBpkPrs3OutputProof *out);

const char *zorva_v1_bpk_prs3_candidate_bit_order_name(int code);
// Status numbers belong to their own analysis: a candidate row's status goes here, a framed
// decode's to the next function.
const char *zorva_v1_bpk_prs3_candidate_status_name(int code);
const char *zorva_v1_bpk_prs3_framed_eval_status_name(int code);
const char *zorva_v1_bpk_prs3_opcode_prefix_status_name(int code);
const char *zorva_v1_bpk_prs3_decoded_output_proof_status_name(int code);
