// The stage-three manifest tools on the synthetic disc's two raw BINs, and
// on a small image of blank MODE1 sectors under manifests made by hand
// where the records must lie far apart.
#include "veskar/trace/veskar_v1_stage3_manifest_tools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_loader.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace vk = gktest::veskar;

namespace {

// The builder keeps its images in std::string, while the tools take a uint8_t pointer and a size.
// The pointer is a view into the string, so the string must outlive the call and must not be
// resized meanwhile.
const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

class VeskarStage3ManifestTools : public ::testing::Test {
protected:
    // The assertion is fatal inside SetUp, so GoogleTest skips the test body when the catalogue
    // can't be installed. The helper below asks for an edition's digest and so has to run after
    // this.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    }
    // The manifest an edition's raw BIN carries.
    static VeskarV1Stage3Manifest manifest(int variant) {
        // Variant 1 selects the JP image and every other value the US one, while the digest is
        // looked up by the variant itself. Callers therefore pass 1 or 2, so that image and digest
        // belong together.
        const vk::Disc &d = vk::disc();
        const std::string &image = variant == 1 ? d.jp_bin : d.us_bin;
        VeskarV1Stage2Payload payload;
        // EXPECT is used since the ASSERT macros return without a value and can't stand in a
        // function that returns a manifest. A failure here is recorded and the caller still runs
        // on.
        EXPECT_EQ(veskar_v1_track02_inspect_stage2_dynamic_payload(bytes(image), image.size(),
                                                                   veskar_v1_track02_md5_for_variant(variant), &payload),
                  1);
        VeskarV1Stage3Manifest m;
        EXPECT_EQ(veskar_v1_stage3_manifest_evidence_from_payload(bytes(image), image.size(), &payload, &m), 1);
        return m;
    }
    gktest::ScopedTestCatalogue catalogue;
};

// `sectors` blank MODE1 sectors, each with its own index in its user data.
std::string blank_image(size_t sectors) {
    std::string user(sectors * 2048, '\0');
    // The index is stored low byte first, so sector 4105 (0x1009) starts with the bytes 09 10. Two
    // bytes keep the contents of sectors distinct up to index 65,535.
    for (size_t s = 0; s < sectors; ++s) user[s * 2048] = (char)(s & 0xFF), user[s * 2048 + 1] = (char)(s >> 8);
    return vk::to_raw(user, 0, 0);
}

// A manifest made by hand: loader sector 10, the given records (the first is
// the first record), the rest zero.
VeskarV1Stage3Manifest made(const std::vector<uint16_t> &records) {
    // The braces zero the whole manifest, so entries past the given records read as zero records.
    // Sector and record are both 10, which makes the base 10 - 10 = 0, and a record's number is
    // then also its sector.
    VeskarV1Stage3Manifest m{};
    m.ok = 1;
    m.variant = 2;
    m.record = 10;
    m.sector = 10;
    m.raw_offset = 10 * 2352;
    m.user_offset = m.raw_offset + 16;
    m.entry_count = 218;
    // Only the third word of an entry names its record; the other words stay zero.
    for (size_t i = 0; i < records.size(); ++i) m.entries[i][2] = records[i];
    return m;
}

}  // namespace

TEST_F(VeskarStage3ManifestTools, ManifestsAndCorrelationsCompareAcrossEditions) {
    const VeskarV1Stage3Manifest us = manifest(2), jp = manifest(1);
    VeskarV1Stage3ManifestComparison cmp;
    ASSERT_EQ(veskar_v1_stage3_manifest_compare(&us, &jp, &cmp), 1);
    EXPECT_EQ(cmp.variant_a, 2u);
    EXPECT_EQ(cmp.variant_b, 1u);
    EXPECT_EQ(cmp.entries, 218u);
    // Both editions carry the writer's one payload.
    EXPECT_EQ(cmp.equal_entries, 218u);
    EXPECT_EQ(cmp.differing_entries, 0u);
    EXPECT_EQ(cmp.manifest_hash_a, us.manifest_hash);

    VeskarV1Stage3Manifest changed = jp;
    // Two different entries are touched, each in another word, so a comparison that looked only at
    // the record word would miss the first. Flipping the lowest bit is certain to change the
    // value, which leaves 218 - 2 = 216 equal entries.
    changed.entries[7][0] ^= 1;
    changed.entries[9][2] ^= 1;
    ASSERT_EQ(veskar_v1_stage3_manifest_compare(&us, &changed, &cmp), 1);
    EXPECT_EQ(cmp.equal_entries, 216u);
    EXPECT_EQ(cmp.differing_entries, 2u);

    // A manifest against itself, or one of another length, is no comparison.
    EXPECT_EQ(veskar_v1_stage3_manifest_compare(&us, &us, &cmp), 0);
    // The result still held the counts of the accepted comparison before, so this shows that a
    // refusal resets the flag rather than leaving the old one.
    EXPECT_EQ(cmp.ok, 0u);
    // The two flipped entries were accepted a moment ago, so the length is the one new reason for
    // the refusal.
    changed.entry_count = 217;
    EXPECT_EQ(veskar_v1_stage3_manifest_compare(&us, &changed, &cmp), 0);

    const vk::Disc &d = vk::disc();
    VeskarV1LaterRecordCorrelation cus, cjp;
    ASSERT_EQ(veskar_v1_later_record_correlation_from_manifest(&us, d.us_bin.size(), &cus), 1);
    ASSERT_EQ(veskar_v1_later_record_correlation_from_manifest(&jp, d.jp_bin.size(), &cjp), 1);
    VeskarV1LaterRecordCorrelationDelta delta;
    // The edition with the lower base goes first, as the delta is B minus A: 225 - 224 = 1.
    ASSERT_EQ(veskar_v1_later_record_correlation_compare(&cjp, &cus, &delta), 1);
    EXPECT_EQ(delta.base_a, 224u);
    EXPECT_EQ(delta.base_b, 225u);
    EXPECT_EQ(delta.base_delta, 1u);
    EXPECT_EQ(delta.first_record, vk::kPayloadSector);
    EXPECT_EQ(delta.both_bound, 1u);
    // Base B below base A, and one edition against itself.
    EXPECT_EQ(veskar_v1_later_record_correlation_compare(&cus, &cjp, &delta), 0);
    EXPECT_EQ(veskar_v1_later_record_correlation_compare(&cus, &cus, &delta), 0);
    EXPECT_EQ(delta.ok, 0u);
}

TEST_F(VeskarStage3ManifestTools, CorpusAndSpanOfTheUsBin) {
    const vk::Disc &d = vk::disc();
    const VeskarV1Stage3Manifest us = manifest(2);
    VeskarV1Stage3CorpusCorrelation corpus;
    ASSERT_EQ(veskar_v1_stage3_descriptor_corpus_media_correlation_from_manifest(bytes(d.us_bin), d.us_bin.size(), &us,
                                                                                 &corpus),
              1);
    EXPECT_EQ(corpus.variant, 2u);
    EXPECT_EQ(corpus.loader_sector, 1248u);
    EXPECT_EQ(corpus.base, 225u);
    // All 218 entries name a record. That the mapped and distinct counts are 218 as well means
    // that no two entries share a sector.
    EXPECT_EQ(corpus.nonzero_entries, 218u);
    EXPECT_EQ(corpus.mapped_sectors, 218u);
    EXPECT_EQ(corpus.distinct_sectors, 218u);
    EXPECT_EQ(corpus.lowest_sector, 1248u);
    EXPECT_EQ(corpus.highest_sector, 225u + vk::kInitialLevelRecord);
    EXPECT_EQ(corpus.content_hash_set, 1u);

    VeskarV1Stage3RecordSpan span;
    ASSERT_EQ(veskar_v1_stage3_descriptor_record_span_from_corpus(&us, &corpus, &span), 1);
    // Both end sectors belong to the span, hence the + 1: sectors 1248 to 1253 alone would make a
    // span of 6.
    EXPECT_EQ(span.span_length, 225u + vk::kInitialLevelRecord - 1248 + 1);
    EXPECT_EQ(span.set_bits, 218u);
    EXPECT_EQ(span.unset_bits, span.span_length - 218);
    // Around both ends, and a sector between two records.
    const struct {
        uint64_t sector;
        int inside;
    } cases[] = {{1247, 0}, {1248, 1}, {1249, 0}, {1253, 1}, {225 + vk::kInitialLevelRecord, 1},
                 {226 + vk::kInitialLevelRecord, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(veskar_v1_stage3_descriptor_record_span_contains(&span, c.sector), c.inside) << c.sector;
    }

    // A record on a sector that is not MODE1 fails the whole corpus.
    std::string broken = d.us_bin;
    // Byte 15 of a raw sector is its mode, after 12 sync bytes and 3 address bytes. The sector
    // must be one that a record names, five after the first record's; damage to a sector between
    // records would not test this rule.
    broken[(225 + vk::kPayloadSector + 5) * 2352 + 15] = 2;
    EXPECT_EQ(veskar_v1_stage3_descriptor_corpus_media_correlation_from_manifest(bytes(broken), broken.size(), &us,
                                                                                 &corpus),
              0);
    EXPECT_EQ(corpus.ok, 0u);
    // A refusal leaves no partial count behind, although the same struct held 218 from the call
    // above.
    EXPECT_EQ(corpus.nonzero_entries, 0u);
}

TEST_F(VeskarStage3ManifestTools, SpansOfRecordsFarApartAndRepeated) {
    // Sectors run from 0 to 4199, so record 4106 still lies on the image and 4200 is the first
    // that does not.
    const std::string image = blank_image(4200);
    // Lengths count both ends: records 10 and 4105 give 4105 - 10 + 1 = 4096, the longest span
    // taken, and 4106 would give 4097. The corpus has no such limit, so that row passes the first
    // call and fails only the second.
    const struct {
        const char *what;
        std::vector<uint16_t> records;
        int corpus, span;
        uint64_t distinct, length;
    } cases[] = {
        {"4,095 apart", {10, 4105}, 1, 1, 2, 4096},
        {"4,096 apart", {10, 4106}, 1, 0, 2, 0},
        {"a repeated record", {10, 20, 20, 0, 30}, 1, 1, 3, 21},
        {"a record past the image", {10, 4200}, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        const VeskarV1Stage3Manifest m = made(c.records);
        VeskarV1Stage3CorpusCorrelation corpus;
        ASSERT_EQ(veskar_v1_stage3_descriptor_corpus_media_correlation_from_manifest(bytes(image), image.size(), &m,
                                                                                     &corpus),
                  c.corpus)
            << c.what;
        EXPECT_EQ(corpus.distinct_sectors, c.distinct) << c.what;
        VeskarV1Stage3RecordSpan span;
        // The span is also asked for after a refused corpus, which must give no span and a length
        // of 0.
        EXPECT_EQ(veskar_v1_stage3_descriptor_record_span_from_corpus(&m, &corpus, &span), c.span) << c.what;
        EXPECT_EQ(span.span_length, c.length) << c.what;
        if (c.span) EXPECT_EQ(span.set_bits, c.distinct) << c.what;
    }
    // The span names only the records' sectors (base 0 here).
    const VeskarV1Stage3Manifest m = made({10, 20, 20, 0, 30});
    VeskarV1Stage3CorpusCorrelation corpus;
    ASSERT_EQ(veskar_v1_stage3_descriptor_corpus_media_correlation_from_manifest(bytes(image), image.size(), &m, &corpus),
              1);
    // Four of the 218 entries name a record, the repeated 20 counted twice, so 214 are zero: the
    // explicit one and the 213 never set.
    EXPECT_EQ(corpus.zero_record_entries, 214u);
    VeskarV1Stage3RecordSpan span;
    ASSERT_EQ(veskar_v1_stage3_descriptor_record_span_from_corpus(&m, &corpus, &span), 1);
    // The loop starts one sector before the span and ends one after it, so both outer edges are
    // checked along with the gaps.
    for (uint64_t s = 9; s <= 31; ++s) {
        EXPECT_EQ(veskar_v1_stage3_descriptor_record_span_contains(&span, s), s == 10 || s == 20 || s == 30) << s;
    }
    // A corpus of another loader sector gives no span.
    VeskarV1Stage3CorpusCorrelation other = corpus;
    // The manifest gives a base of 0 and this corpus claims 1, so the two no longer describe the
    // same placement.
    other.base += 1;
    EXPECT_EQ(veskar_v1_stage3_descriptor_record_span_from_corpus(&m, &other, &span), 0);
    // Sector 10 was in the span until the refused call, which must therefore have emptied it.
    EXPECT_EQ(veskar_v1_stage3_descriptor_record_span_contains(&span, 10), 0);
}
