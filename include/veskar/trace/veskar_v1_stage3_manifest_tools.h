// Tools over title D's stage-three manifest as a whole: the Japanese and US
// manifests and record correlations compared with each other, every
// non-zero manifest record mapped to its raw sector and proved a MODE1
// sector (the corpus correlation), and the mapped sectors condensed into a
// span with a bit set that answers whether a sector belongs to the manifest.
// Nothing in the program calls them; each clears its output first and
// leaves it clear when it answers 0.
#pragma once
#include <cstdint>

#include "veskar/trace/veskar_v1_stage2_handoff.h"

struct VeskarV1LaterRecordCorrelationDelta {
    uint32_t ok;
    uint32_t base_a;
    uint32_t base_b;
    uint32_t base_delta;  // base B - base A
    uint16_t first_record;
    uint32_t both_bound;
};

struct VeskarV1Stage3ManifestComparison {
    uint32_t ok;
    uint32_t variant_a;
    uint32_t variant_b;
    uint64_t entries;  // 218
    uint64_t equal_entries;
    uint64_t differing_entries;
    uint32_t manifest_hash_a;
    uint32_t manifest_hash_b;
};

struct VeskarV1Stage3CorpusCorrelation {
    uint32_t ok;
    uint32_t variant;
    uint32_t loader_sector;
    uint32_t base;
    uint64_t entries;
    uint64_t nonzero_entries;
    uint64_t zero_record_entries;
    uint64_t mapped_sectors;
    uint64_t distinct_sectors;
    uint32_t lowest_sector;
    uint32_t highest_sector;
    uint32_t index_hash;    // each mapped entry's index, then its sector (4 bytes each, low first)
    uint32_t content_hash;  // the mapped sectors' user data, in entry order
    uint32_t content_hash_set;
    uint32_t reserved;
};

enum : int32_t {
    VESKAR_STAGE3_SPAN_SECTORS = 4096,
};

struct VeskarV1Stage3RecordSpan {
    uint32_t ok;
    uint32_t variant;
    uint32_t loader_sector;
    uint32_t base;
    uint64_t set_bits;
    uint32_t lowest_sector;
    uint32_t highest_sector;
    uint64_t span_length;  // highest - lowest + 1
    uint64_t unset_bits;
    uint32_t bit_hash;
    // Bit k stands for sector lowest + k: bit k mod 8 of byte k / 8.
    uint8_t bits[VESKAR_STAGE3_SPAN_SECTORS / 8];
    uint32_t hash_set;
    uint32_t reserved;
};

// Both ok, of different variants, with the same first record and base B at
// least base A.
int veskar_v1_later_record_correlation_compare(const VeskarV1LaterRecordCorrelation *a,
                                               const VeskarV1LaterRecordCorrelation *b,
                                               VeskarV1LaterRecordCorrelationDelta *out);
// Both ok, of different variants, with 218 entries each: entry i against
// entry i.
int veskar_v1_stage3_manifest_compare(const VeskarV1Stage3Manifest *a, const VeskarV1Stage3Manifest *b,
                                      VeskarV1Stage3ManifestComparison *out);
// 0 when any non-zero record maps outside the image or to a sector that is
// not MODE1.
int veskar_v1_stage3_descriptor_corpus_media_correlation_from_manifest(const uint8_t *image, uint64_t length,
                                                                       const VeskarV1Stage3Manifest *manifest,
                                                                       VeskarV1Stage3CorpusCorrelation *out);
// 0 when the mapped sectors lie more than 4,096 apart.
int veskar_v1_stage3_descriptor_record_span_from_corpus(const VeskarV1Stage3Manifest *manifest,
                                                        const VeskarV1Stage3CorpusCorrelation *corpus,
                                                        VeskarV1Stage3RecordSpan *out);
int veskar_v1_stage3_descriptor_record_span_contains(const VeskarV1Stage3RecordSpan *span, uint64_t sector);
