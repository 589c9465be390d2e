// Title D's stage-three manifest compared, mapped onto the raw image and
// condensed into a sector span.
#include "veskar/trace/veskar_v1_stage3_manifest_tools.h"

#include <cstring>

#include "shared/core/gk_fnv.h"

namespace {

// A raw sector is 2352 bytes: 16 of sync and header, 2048 of user data, and 288 of check bytes
// that are never hashed here.
constexpr uint64_t kRaw = 2352;
constexpr uint64_t kHeader = 16;
constexpr uint64_t kUser = 2048;
constexpr uint64_t kEntries = VESKAR_STAGE3_MANIFEST_ENTRIES;

// Clears a result that is already partly filled, so a refusal after counting has begun leaves ok
// at 0 and no stray counts. The pointer must not be null; callers reach this only after checking
// it.
template <typename T>
int fail(T *out) {
    std::memset(out, 0, sizeof *out);
    return 0;
}

}  // namespace

int veskar_v1_later_record_correlation_compare(const VeskarV1LaterRecordCorrelation *a,
                                               const VeskarV1LaterRecordCorrelation *b,
                                               VeskarV1LaterRecordCorrelationDelta *out) {
    // Cleared before the inputs are checked, so a refusal still leaves a zeroed result when out is
    // given.
    if (out) std::memset(out, 0, sizeof *out);
    // The two sides must be different variants that share a first record. The order of arguments
    // matters: bases 100 and 130 give a delta of 30, while the swapped call is refused, which
    // keeps the unsigned subtraction below from wrapping.
    if (!a || !b || !out || !a->ok || !b->ok || a->variant == b->variant || a->first_record != b->first_record ||
        b->base < a->base) {
        return 0;
    }
    out->ok = 1;
    out->base_a = a->base;
    out->base_b = b->base;
    out->base_delta = b->base - a->base;
    out->first_record = a->first_record;
    // An unbound side does not refuse the comparison; it only leaves this flag at 0.
    out->both_bound = a->bound && b->bound ? 1 : 0;
    return 1;
}

int veskar_v1_stage3_manifest_compare(const VeskarV1Stage3Manifest *a, const VeskarV1Stage3Manifest *b,
                                      VeskarV1Stage3ManifestComparison *out) {
    if (out) std::memset(out, 0, sizeof *out);
    // Both entry counts must equal kEntries, because the loop below reads that many rows from each
    // side.
    if (!a || !b || !out || !a->ok || !b->ok || a->variant == b->variant || a->entry_count != kEntries ||
        b->entry_count != kEntries) {
        return 0;
    }
    out->ok = 1;
    out->variant_a = a->variant;
    out->variant_b = b->variant;
    out->entries = kEntries;
    for (uint64_t i = 0; i < kEntries; ++i) {
        // Rows are compared whole and by position, so an entry that merely moved to another index
        // counts as differing.
        if (std::memcmp(a->entries[i], b->entries[i], sizeof a->entries[i]) == 0) ++out->equal_entries;
    }
    out->differing_entries = kEntries - out->equal_entries;
    // The hashes are carried along for the caller; they play no part in the equal and differing
    // counts.
    out->manifest_hash_a = a->manifest_hash;
    out->manifest_hash_b = b->manifest_hash;
    return 1;
}

int veskar_v1_stage3_descriptor_corpus_media_correlation_from_manifest(const uint8_t *image, uint64_t length,
                                                                       const VeskarV1Stage3Manifest *manifest,
                                                                       VeskarV1Stage3CorpusCorrelation *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!image || !manifest || !out || length % kRaw) return 0;
    VeskarV1LaterRecordCorrelation c;
    // The manifest's own position must agree with itself: its sector equals its record, the raw
    // offset is sector * 2352 and the user offset lies 16 bytes further. Nothing has been counted
    // yet, so a plain return leaves the result zeroed.
    if (veskar_v1_later_record_correlation_from_manifest(manifest, length, &c) != 1 || !c.ok || !c.bound ||
        !c.loader_inside || manifest->sector != manifest->record || manifest->raw_offset != manifest->sector * kRaw ||
        manifest->user_offset != manifest->raw_offset + kHeader) {
        return 0;
    }
    const uint64_t sectors = length / kRaw;
    uint32_t listed[kEntries];
    uint64_t count = 0;
    uint32_t index_hash = GK_FNV32_BASIS, content_hash = GK_FNV32_BASIS;
    uint32_t lowest = UINT32_MAX, highest = 0;
    for (uint64_t i = 0; i < kEntries; ++i) {
        const uint64_t r = manifest->entries[i][2];
        // A zero record names no sector. It is counted apart and takes no part in the mapping, the
        // limits or the hashes.
        if (r == 0) {
            ++out->zero_record_entries;
            continue;
        }
        ++out->nonzero_entries;
        const uint64_t sector = (uint64_t)c.base + r;
        // The sum is made in 64 bits, so an overflow past 32 bits is seen rather than wrapped. The
        // range test must come before the validity call, which is given a pointer computed from
        // the sector number. One bad entry refuses the whole manifest.
        if (sector > UINT32_MAX || sector >= sectors || !veskar_v1_mode1_sector_is_valid(image + sector * kRaw)) {
            return fail(out);
        }
        listed[count++] = (uint32_t)sector;
        if (sector < lowest) lowest = (uint32_t)sector;
        if (sector > highest) highest = (uint32_t)sector;
        // The entry index is hashed with its sector, so the position of skipped zero records
        // affects the result too.
        index_hash = gk_fnv1a32_le32(index_hash, (uint32_t)i);
        index_hash = gk_fnv1a32_le32(index_hash, (uint32_t)sector);
        // User data is hashed in entry order, and a sector listed twice is hashed twice.
        content_hash = gk_fnv1a32_update(content_hash, image + sector * kRaw + kHeader, kUser);
    }
    // Counts a sector only at its first appearance: 100, 105, 100 gives three mapped sectors but
    // two distinct ones.
    for (uint64_t i = 0; i < count; ++i) {
        bool seen = false;
        for (uint64_t j = 0; j < i && !seen; ++j) seen = listed[j] == listed[i];
        if (!seen) ++out->distinct_sectors;
    }
    out->mapped_sectors = count;
    // With nothing but zero records, distinct_sectors is 0 and lowest still exceeds highest, so
    // such a manifest ends here. A hash of 0 is refused as well.
    if (count != out->nonzero_entries || out->distinct_sectors == 0 || index_hash == 0 || lowest > highest ||
        content_hash == 0) {
        return fail(out);
    }
    out->ok = 1;
    out->variant = c.variant;
    out->loader_sector = c.loader_sector;
    out->base = c.base;
    out->entries = kEntries;
    out->lowest_sector = lowest;
    out->highest_sector = highest;
    out->index_hash = index_hash;
    out->content_hash = content_hash;
    out->content_hash_set = 1;
    out->reserved = 0;
    return 1;
}

int veskar_v1_stage3_descriptor_record_span_from_corpus(const VeskarV1Stage3Manifest *manifest,
                                                        const VeskarV1Stage3CorpusCorrelation *corpus,
                                                        VeskarV1Stage3RecordSpan *out) {
    if (out) std::memset(out, 0, sizeof *out);
    // Variant and loader sector tie the corpus to this manifest, so results from two different
    // manifests are not mixed.
    if (!manifest || !corpus || !out || !manifest->ok || !corpus->ok || manifest->variant != corpus->variant ||
        manifest->record != corpus->loader_sector || manifest->entry_count != kEntries || corpus->entries != kEntries ||
        !corpus->content_hash_set || corpus->reserved != 0) {
        return 0;
    }
    const uint32_t first = manifest->entries[0][2], loader = manifest->record;
    // Entry 0 has to land on the loader's sector: with first 5 and loader 105 the base must be
    // 100. Testing first > loader beforehand keeps the subtraction from wrapping, and lowest >
    // highest does the same for the width test. That test bounds the bit index used below.
    if (first == 0 || first > loader || loader - first != corpus->base ||
        corpus->mapped_sectors != corpus->nonzero_entries || corpus->distinct_sectors == 0 ||
        corpus->lowest_sector > corpus->highest_sector ||
        corpus->highest_sector - corpus->lowest_sector > VESKAR_STAGE3_SPAN_SECTORS - 1) {
        return 0;
    }
    const uint64_t lowest = corpus->lowest_sector, highest = corpus->highest_sector;
    uint64_t nonzero = 0;
    for (uint64_t i = 0; i < kEntries; ++i) {
        const uint64_t r = manifest->entries[i][2];
        if (r == 0) continue;
        ++nonzero;
        const uint64_t sector = (uint64_t)corpus->base + r;
        // Each sector is mapped again and held to the corpus limits before it becomes an index,
        // since a sector outside them would write beyond the span.
        if (sector > UINT32_MAX || sector < lowest || sector > highest) return fail(out);
        const uint64_t k = sector - lowest;
        // Lowest bit first: with lowest 100, sector 110 gives k = 10, which is bit 2 of byte 1.
        // Repeated sectors set the same bit again.
        out->bits[k / 8] = (uint8_t)(out->bits[k / 8] | (1u << (k % 8)));
    }
    if (nonzero != corpus->nonzero_entries) return fail(out);
    const uint64_t length = highest - lowest + 1;
    uint32_t hash = GK_FNV32_BASIS;
    uint64_t set = 0;
    for (uint64_t k = 0; k < length; ++k) {
        const uint8_t bit = (out->bits[k / 8] >> (k % 8)) & 1;
        set += bit;
        // The hash takes one byte of 0 or 1 per sector, not the packed bytes, so unused bits after
        // the span's end do not enter it.
        hash = gk_fnv1a32_byte(hash, bit);
    }
    // Duplicates collapse into one bit, so the number of set bits must equal the corpus's distinct
    // count, not its mapped count.
    if (set != corpus->distinct_sectors || set == 0 || hash == 0) return fail(out);
    out->ok = 1;
    out->variant = corpus->variant;
    out->loader_sector = corpus->loader_sector;
    out->base = corpus->base;
    out->set_bits = set;
    out->lowest_sector = (uint32_t)lowest;
    out->highest_sector = (uint32_t)highest;
    out->span_length = length;
    out->unset_bits = length - set;
    out->bit_hash = hash;
    out->hash_set = 1;
    out->reserved = 0;
    return 1;
}

// Answers 0 both for a sector that is not listed and for a span that was never filled
// successfully.
int veskar_v1_stage3_descriptor_record_span_contains(const VeskarV1Stage3RecordSpan *span, uint64_t sector) {
    if (!span || !span->ok || !span->hash_set || span->span_length == 0 ||
        span->span_length > VESKAR_STAGE3_SPAN_SECTORS || sector < span->lowest_sector ||
        sector > span->highest_sector) {
        return 0;
    }
    const uint64_t k = sector - span->lowest_sector;
    // Keeps the index within span_length even if the stored limits and length disagree.
    if (k >= span->span_length) return 0;
    return (span->bits[k / 8] >> (k % 8)) & 1;
}
