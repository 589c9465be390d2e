// The stage-two hand-off proven from the synthetic disc's raw images, whose
// boot chain carries the code fragments, header records and dynamic
// payload at the disc's places, and from changed copies of them.
#include "veskar/trace/veskar_v1_stage2_handoff.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_loader.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace vk = gktest::veskar;

namespace {

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Raw image offset of a user byte of the US BIN's stream.
size_t us_raw(size_t sector, size_t offset) { return (225 + sector) * 2352 + 16 + offset; }

class VeskarStage2Handoff : public ::testing::Test {
protected:
    void SetUp() override { install(""); }
    void install(const std::string &extra) {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text() + extra, &error)) << error;
    }
    static std::string md5(int variant) { return veskar_v1_track02_md5_for_variant(variant); }
    // A changed US BIN named as the US BIN edition.
    std::string named_us(const std::string &image) {
        install("edition veskar pce-en " + gktest::md5_of(image) + "\n");
        return gktest::md5_of(image);
    }
    gktest::ScopedTestCatalogue catalogue;
};

}  // namespace

TEST_F(VeskarStage2Handoff, BothRawEditionsProveEveryStage) {
    const vk::Disc &d = vk::disc();
    const struct {
        const std::string *image;
        int variant;
        // Both records are the base plus 1023: 225 + 1023 = 1248 and 224 + 1023 = 1247.
        uint32_t record, base;
    } cases[] = {{&d.us_bin, 2, 1248, 225}, {&d.jp_bin, 1, 1247, 224}};
    for (const auto &c : cases) {
        VeskarV1Stage2Handoff h;
        ASSERT_EQ(veskar_v1_stage2_runtime_handoff_from_original_media(bytes(*c.image), c.image->size(),
                                                                       md5(c.variant).c_str(), &h),
                  1)
            << c.variant;
        EXPECT_EQ(h.ok, 1u);
        EXPECT_EQ(h.variant, (uint32_t)c.variant);
        // In the hand-off the record is the raw sector itself, base included, while first_record
        // below is counted from the base. For the US BIN the two are 1248 and 1023.
        EXPECT_EQ(h.record, c.record);
        EXPECT_EQ(h.payload_sector, c.record);
        // For the US BIN this is 1248 * 2352 + 16 = 2935312, the first user byte of the payload
        // sector.
        EXPECT_EQ(h.payload_user_offset, c.record * 2352ull + 16);
        EXPECT_EQ(h.stage2_read_call_address, 0x40CD);
        EXPECT_EQ(h.stage2_load_address, 0x3000);
        EXPECT_EQ(h.header_sector, c.base + 995u);
        EXPECT_EQ(h.header_first_nonzero, vk::kHeaderFirstNonzero);
        EXPECT_EQ(h.header_nonzero_bytes, vk::kHeaderNonzero);
        EXPECT_EQ(h.payload_header_word0, 0x00FF);
        EXPECT_EQ(h.payload_header_word1, 0x0308);
        EXPECT_EQ(h.manifest_entries, 218u);
        EXPECT_EQ(h.first_record, vk::kPayloadSector);
        EXPECT_EQ(h.base, c.base);
        // Inside and outside together account for all 218 entries; a hand-off needs the outside
        // count to be 0.
        EXPECT_EQ(h.inside_entries, 218u);
        EXPECT_EQ(h.outside_entries, 0u);
        // The manifest's first entry names the sector that holds the manifest: base 225 plus
        // record 1023 is 1248 again. That is why the two hashes must be equal as well.
        EXPECT_EQ(h.entry0_sector, h.payload_sector);
        EXPECT_EQ(h.entry0_sector_hash, h.payload_hash);
        EXPECT_EQ(h.payload_hash, vk::fnv1a32(vk::stage2_payload()));
        EXPECT_EQ(h.continuation_address, 0x3802);
        // The payload sector's address as the sheet's disc position stores it.
        EXPECT_EQ(h.payload_minute, c.image->at(c.record * 2352 + 12));
    }
}

TEST_F(VeskarStage2Handoff, AnyBrokenStageLeavesNoHandoff) {
    const vk::Disc &d = vk::disc();
    // The changes below are placed relative to this byte. The payload has a 4-byte header and then
    // 218 entries of 6 bytes, ending at 4 + 1308 = 1312, so byte 1500 lies after the manifest, and
    // 4 + 6 * 5 + 4 is the third word of entry 5, its record.
    const size_t payload = us_raw(vk::kPayloadSector, 0);
    const struct {
        const char *what;
        std::function<void(std::string &)> change;
        // The expected status of the payload inspection alone. It is 0 where the payload's own
        // header or tail is damaged and 1 for the other changes, which the inspection does not
        // notice; the full hand-off must refuse all of them.
        int inspection;
    } cases[] = {
        {"a payload byte after the manifest", [&](std::string &i) { i[payload + 1500] = 1; }, 0},
        {"the payload's header", [&](std::string &i) { i[payload + 3] = 0x09; }, 0},
        {"a record past the image", [&](std::string &i) { i[payload + 4 + 6 * 5 + 4] = (char)0xFF; }, 1},
        {"the IPL loader's return test", [&](std::string &i) { i[us_raw(vk::kIplSector, 210)] ^= 1; }, 1},
        {"the header records' parameter", [&](std::string &i) { i[us_raw(vk::kIplSector, 223)] = 3; }, 1},
        {"stage two's jump", [&](std::string &i) { i[us_raw(vk::kStage2Sector, 172)] ^= 1; }, 1},
        {"empty header records",
         [&](std::string &i) {
             // Both header records are cleared, but only in their 2048 user bytes. The 16 bytes
             // before them stay, so the sectors are still MODE1 and it is the empty contents that
             // stop the hand-off. The next case does the reverse and alters just the mode byte.
             for (size_t s = 995; s <= 996; ++s) std::fill_n(i.begin() + (long)us_raw(s, 0), 2048, '\0');
         },
         1},
        {"a header record that is no MODE1 sector", [&](std::string &i) { i[(225 + 996) * 2352 + 15] = 2; }, 1},
    };
    for (const auto &c : cases) {
        // Each case starts from a fresh copy, so the changes do not add up.
        std::string image = d.us_bin;
        c.change(image);
        const std::string digest = named_us(image);
        VeskarV1Stage2Payload p;
        EXPECT_EQ(veskar_v1_track02_inspect_stage2_dynamic_payload(bytes(image), image.size(), digest.c_str(), &p),
                  c.inspection)
            << c.what;
        VeskarV1Stage2Handoff h;
        EXPECT_EQ(veskar_v1_stage2_runtime_handoff_from_original_media(bytes(image), image.size(), digest.c_str(), &h),
                  0)
            << c.what;
        // Neither field was set before the call, so these zeros are written by the failing call
        // itself.
        EXPECT_EQ(h.ok, 0u) << c.what;
        EXPECT_EQ(h.record, 0u) << c.what;
    }
}

TEST_F(VeskarStage2Handoff, OtherShapesYieldNoHandoff) {
    const vk::Disc &d = vk::disc();
    VeskarV1Stage2Payload p;
    VeskarV1Stage2Handoff h;
    // The inspection tells its refusals apart, -1 for a length that is not whole sectors and -2
    // for the stream image, while the hand-off answers 0 in both cases.
    EXPECT_EQ(veskar_v1_track02_inspect_stage2_dynamic_payload(bytes(d.us_bin), d.us_bin.size() - 1, md5(2).c_str(),
                                                               &p),
              -1);
    EXPECT_EQ(veskar_v1_stage2_runtime_handoff_from_original_media(bytes(d.us_bin), d.us_bin.size() - 1,
                                                                   md5(2).c_str(), &h),
              0);
    EXPECT_EQ(veskar_v1_track02_inspect_stage2_dynamic_payload(bytes(d.us_stream), d.us_stream.size(),
                                                               md5(5).c_str(), &p),
              -2);
    // The CloneCD image holds the same loader, but the hand-off is made for
    // the two BIN editions only.
    EXPECT_EQ(veskar_v1_stage2_runtime_handoff_from_original_media(bytes(d.clonecd), d.clonecd.size(),
                                                                   md5(3).c_str(), &h),
              0);
    EXPECT_EQ(veskar_v1_stage2_runtime_handoff_from_original_media(bytes(d.us_stream), d.us_stream.size(),
                                                                   md5(5).c_str(), &h),
              0);
    EXPECT_EQ(veskar_v1_stage2_runtime_handoff_from_original_media(bytes(d.us_bin), d.us_bin.size(), "", &h), 0);
}

TEST_F(VeskarStage2Handoff, TheManifestBindsItsEntriesToSectors) {
    const vk::Disc &d = vk::disc();
    VeskarV1Stage2Payload p;
    ASSERT_EQ(veskar_v1_track02_inspect_stage2_dynamic_payload(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(), &p),
              1);
    VeskarV1Stage3Manifest m;
    ASSERT_EQ(veskar_v1_stage3_manifest_evidence_from_payload(bytes(d.us_bin), d.us_bin.size(), &p, &m), 1);
    EXPECT_EQ(m.span, 1308u);
    EXPECT_EQ(m.zero_record_entries, 0u);
    EXPECT_EQ(m.non_increasing_entries, 0u);
    EXPECT_EQ(m.last_record, vk::kInitialLevelRecord);

    VeskarV1Stage3DescriptorBoundary b;
    ASSERT_EQ(veskar_v1_stage3_descriptor_record_boundary_from_manifest(bytes(d.us_bin), d.us_bin.size(), &m, 9, &b),
              1);
    // Entry 9 names a record 45 past the first, so its raw sector is 225 + 1023 + 45 = 1293.
    EXPECT_EQ(b.raw_sector, 225u + vk::kPayloadSector + 45);
    // The entry counts itself, so 1 means that no other entry shares its record.
    EXPECT_EQ(b.same_record_entries, 1u);
    EXPECT_EQ(b.first_same_record, 9u);
    // Entry 9 starts 4 + 54 = 58 bytes into the payload's user data.
    EXPECT_EQ(b.entry_position, p.user_offset + 4 + 6 * 9);

    // An entry whose decoded words no longer match the stored bytes.
    VeskarV1Stage3Manifest changed = m;
    // Only the decoded copy changes, not the image, so the refusal shows that the boundary call
    // compares the entry with the stored bytes.
    changed.entries[9][0] ^= 1;
    EXPECT_EQ(veskar_v1_stage3_descriptor_record_boundary_from_manifest(bytes(d.us_bin), d.us_bin.size(), &changed, 9,
                                                                        &b),
              0);
    EXPECT_EQ(b.bound, 0u);
    // Indices run from 0 to 217, so 218 is the first one out of range.
    EXPECT_EQ(veskar_v1_stage3_descriptor_record_boundary_from_manifest(bytes(d.us_bin), d.us_bin.size(), &m, 218, &b),
              0);

    // A record past the image counts as outside rather than wrapping.
    changed = m;
    // Record 65535 plus base 225 is 65760; kept in 16 bits it would wrap to 224 and look like a
    // sector inside the image. The correlation still returns 1 and leaves it to the caller to act
    // on the outside count.
    changed.entries[3][2] = 0xFFFF;
    VeskarV1LaterRecordCorrelation c;
    EXPECT_EQ(veskar_v1_later_record_correlation_from_manifest(&changed, d.us_bin.size(), &c), 1);
    EXPECT_EQ(c.outside_entries, 1u);
    EXPECT_EQ(c.inside_entries, 217u);
}

TEST_F(VeskarStage2Handoff, ThePayloadPartNeedsEveryPayloadFact) {
    const vk::Disc &d = vk::disc();
    VeskarV1Stage2Payload p;
    ASSERT_EQ(veskar_v1_track02_inspect_stage2_dynamic_payload(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(), &p),
              1);
    VeskarV1Stage2Handoff h;
    ASSERT_EQ(veskar_v1_stage2_runtime_handoff_from_dynamic_payload(&p, &h), 1);
    EXPECT_EQ(h.payload_hash, p.payload_hash);
    EXPECT_EQ(h.payload_hash_set, 1u);
    const struct {
        const char *what;
        void (*change)(VeskarV1Stage2Payload &);
    } cases[] = {
        {"no hash", [](VeskarV1Stage2Payload &x) { x.payload_hash = 0; }},
        {"no non-zero byte", [](VeskarV1Stage2Payload &x) { x.nonzero_bytes = 0; }},
        {"no sector", [](VeskarV1Stage2Payload &x) { x.sector = 0; }},
        {"the other edition's record", [](VeskarV1Stage2Payload &x) { x.record = 1247; }},
        {"a manifest of 217 entries", [](VeskarV1Stage2Payload &x) { x.manifest_entries = 217; }},
    };
    for (const auto &c : cases) {
        // Each change is made to a new copy of the valid payload, so exactly one fact is wrong at
        // a time.
        VeskarV1Stage2Payload x = p;
        c.change(x);
        EXPECT_EQ(veskar_v1_stage2_runtime_handoff_from_dynamic_payload(&x, &h), 0) << c.what;
        // h held a successful result before the first case, so the flag must be cleared by the
        // refusal.
        EXPECT_EQ(h.payload_hash_set, 0u) << c.what;
    }
}

TEST(VeskarMode1, SectorsAndTheHeaderWindowSummary) {
    std::string a(2352, '\0'), b(2352, '\0');
    // The sync pattern is a zero, ten 0xFF bytes and a zero, so bytes 0 and 11 keep their initial
    // value. Byte 15 is the mode. All bytes after it stay zero and the sector still counts as
    // valid.
    for (size_t i = 1; i <= 10; ++i) a[i] = b[i] = (char)0xFF;
    a[15] = b[15] = 1;
    EXPECT_EQ(veskar_v1_mode1_sector_is_valid(bytes(a)), 1);
    std::string bad = a;
    bad[11] = 1;
    EXPECT_EQ(veskar_v1_mode1_sector_is_valid(bytes(bad)), 0);
    EXPECT_EQ(veskar_v1_mode1_sector_is_valid(nullptr), 0);

    // count starts at 9 so that the 0 expected below has to come from the call.
    uint64_t first = 0, count = 9;
    uint32_t hash = 0;
    veskar_v1_mode1_user_data_summary(bytes(a), bytes(b), &first, &count, &hash);
    // With no byte set in either sector, the first position is the size of the whole window, 2 *
    // 2048, and not 0, which would mean the first byte.
    EXPECT_EQ(first, 4096u);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(hash, vk::fnv1a32(std::string(4096, '\0')));
    b[16 + 5] = 7;
    veskar_v1_mode1_user_data_summary(bytes(a), bytes(b), &first, &count, nullptr);
    // Positions run on through both sectors' user data and leave out the 16 leading bytes, so user
    // byte 5 of the second sector is 2053. This call also shows that the hash pointer may be null.
    EXPECT_EQ(first, 2048u + 5);
    EXPECT_EQ(count, 1u);
}
