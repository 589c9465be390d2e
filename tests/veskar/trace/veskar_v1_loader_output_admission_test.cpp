// The loader output record admitted over the synthetic captured run: the
// US hand-off bound to the run's manifest, with a plan, hand-off artifact
// and loader capture record built to tell of the same read.
#include "veskar/trace/veskar_v1_loader_output_admission.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "shared/core/gk_bytes.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_loader_capture.h"

namespace {

namespace vk = gktest::veskar;

// Admits a loader output record when a hand-off, an artifact, a capture and a plan all tell of the
// same read, and refuses it when one of them differs. SetUp installs the catalogue, takes the
// hand-off, then derives the capture set from that hand-off, so the parts agree from the start.
// The first test checks each admitted value against its source; the second changes copies of the
// parts one case at a time, then varies the trace MD5 and the output pointer.
class VeskarLoaderOutputAdmission : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text() + vk::capture_run_catalogue_statements(vk::capture_run()),
                                      &error))
            << error;
        handoff = vk::manifest_bound_us_handoff();
        // The set is built by dereferencing the hand-off, so a null one has to stop here. A fatal
        // failure in SetUp also keeps the test body from running.
        ASSERT_NE(handoff, nullptr);
        set = vk::loader_capture_set(*handoff);
    }
    // Splits the set into the three pointers the admission takes and returns its verdict
    // untouched. The trace MD5 defaults to the one that belongs to the set, so a test names it
    // only to make it differ.
    int admit(const VeskarV1InitialLevelHandoff &h, const vk::LoaderCaptureSet &s, VeskarV1LoaderOutputAdmission *out,
              const char *trace = vk::kLoaderCaptureTraceMd5) const {
        return veskar_v1_track02_loader_output_record_admit(&h, &s.artifact, &s.capture, &s.plan, trace, out);
    }
    // Members are destroyed in reverse order, so the catalogue, declared first, outlives the
    // hand-off and the set.
    gktest::ScopedTestCatalogue catalogue;
    std::unique_ptr<VeskarV1InitialLevelHandoff> handoff;
    vk::LoaderCaptureSet set;
};

TEST_F(VeskarLoaderOutputAdmission, ThreeWitnessesOfOneReadAreAdmitted) {
    VeskarV1LoaderOutputAdmission a;
    ASSERT_EQ(admit(*handoff, set, &a), 1);
    EXPECT_EQ(a.flags[3], 1u);
    EXPECT_EQ(a.bound[1], 1u);
    EXPECT_EQ(a.variant, 2u);
    EXPECT_EQ(std::string(a.track02_md5), std::string(handoff->md5));
    EXPECT_EQ(a.e009_record, 2898u);
    EXPECT_EQ(a.destination, 0x3800);
    EXPECT_EQ(a.payload_bytes, 2048u);
    EXPECT_EQ(a.payload_hash, handoff->payload_hash);
    // The header as the envelope stores it, big-endian.
    const uint8_t *e = handoff->envelope.bytes;
    EXPECT_EQ(a.width, gk_be16(e));
    EXPECT_EQ(a.height, gk_be16(e + 2));
    EXPECT_EQ(a.header_value, gk_be32(e + 4));
    EXPECT_EQ(a.header_word, gk_be16(e + 8));
    EXPECT_EQ(a.kept_word, gk_be16(e + 10));
    EXPECT_NE(a.width, 0);
    EXPECT_EQ(a.envelope_offset, 276u);
    EXPECT_EQ(a.envelope_length, 876u);
    EXPECT_EQ(a.level_hash, handoff->envelope.level_hash);
    EXPECT_EQ(a.post_offset, 1152u);
    EXPECT_EQ(a.post_length, 896u);
    EXPECT_EQ(a.post_hash, handoff->post.post_hash);
}

TEST_F(VeskarLoaderOutputAdmission, AnyWitnessThatDisagreesIsRefused) {
    using Change = void (*)(VeskarV1InitialLevelHandoff &, vk::LoaderCaptureSet &);
    // Each change gets the hand-off and the set, and alters whichever its case is about. The lower
    // bound case sets 2898, equal to the record itself, so the record must lie strictly above the
    // bound.
    const struct {
        const char *what;
        Change change;
    } cases[] = {
        // Zero in the boundary and in the stored bytes alike: they agree,
        // but a level has a width.
        {"a first header field of 0",
         [](VeskarV1InitialLevelHandoff &h, vk::LoaderCaptureSet &) {
             h.boundary.width = 0;
             h.envelope.bytes[0] = h.envelope.bytes[1] = 0;
         }},
        {"a boundary height the envelope does not store",
         [](VeskarV1InitialLevelHandoff &h, vk::LoaderCaptureSet &) { h.boundary.height ^= 1; }},
        {"a hand-off never bound to a manifest",
         [](VeskarV1InitialLevelHandoff &h, vk::LoaderCaptureSet &) { h.manifest_bound = 0; }},
        {"a capture of record 2,897",
         [](VeskarV1InitialLevelHandoff &, vk::LoaderCaptureSet &s) { s.capture.e009_record = 2897; }},
        {"a capture of other payload bytes",
         [](VeskarV1InitialLevelHandoff &, vk::LoaderCaptureSet &s) { s.capture.payload_hash ^= 1; }},
        {"a capture to another destination",
         [](VeskarV1InitialLevelHandoff &, vk::LoaderCaptureSet &s) { s.capture.destination = 0x3802; }},
        {"a capture whose E009 record is not above its bound",
         [](VeskarV1InitialLevelHandoff &, vk::LoaderCaptureSet &s) { s.capture.lower_bound = 2898; }},
        {"a capture reserved word set",
         [](VeskarV1InitialLevelHandoff &, vk::LoaderCaptureSet &s) { s.capture.reserved[4] = 1; }},
        {"an artifact of another descriptor",
         [](VeskarV1InitialLevelHandoff &, vk::LoaderCaptureSet &s) { s.artifact.artifact.descriptor_source_hash++; }},
        {"an artifact of another plan route 2",
         [](VeskarV1InitialLevelHandoff &, vk::LoaderCaptureSet &s) { s.artifact.artifact.loader_checksum[2]++; }},
        {"a plan whose route 2 reads another record",
         [](VeskarV1InitialLevelHandoff &, vk::LoaderCaptureSet &s) { s.plan.routes[2].cd_record = 2897; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both parts are copied for each case, so the fixture's own stay in agreement and one case
        // cannot affect the next.
        auto h = std::make_unique<VeskarV1InitialLevelHandoff>(*handoff);
        vk::LoaderCaptureSet s = set;
        c.change(*h, s);
        VeskarV1LoaderOutputAdmission a;
        // The field starts at 1 so that the 0 expected below proves the refusal cleared it, and
        // not that it was never written.
        a.e009_record = 1;
        EXPECT_EQ(admit(*h, s, &a), 0);
        EXPECT_EQ(a.e009_record, 0u);
    }
    VeskarV1LoaderOutputAdmission a;
    // The hand-off and set are the unchanged, admissible ones again, so the refusals from here on
    // come from the trace argument or the null output alone.
    EXPECT_EQ(admit(*handoff, set, &a, "ffffffffffffffffffffffffffffffff"), 0);
    EXPECT_EQ(admit(*handoff, set, &a, ""), 0);
    EXPECT_EQ(admit(*handoff, set, nullptr), 0);
}

}  // namespace
