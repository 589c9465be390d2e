// The hand-off artifact imported from files of our own making: the
// synthetic US BIN/CUE as the raw disc media, a five-line instrumented
// trace and a bundle written for a plan of that disc.
#include "veskar/trace/veskar_v1_capture_artifact.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "shared/media/veskar_campaign_media.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_loader_capture.h"
#include "support/veskar_row_catalogue.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace {

namespace vk = gktest::veskar;

// The file on disk and the expected digest both come from this one string: suite setup writes it
// to t.txt and trace_md5 hashes it, so the two agree whatever text the support code returns.
const std::string kTrace = vk::instrumented_trace_text();

// Suite setup writes the disc and the trace once into a shared directory, while SetUp fills a new
// plan and source for each test. A test may change its copy of the source, but the files us/ and
// t.txt serve the whole suite and must stay as written.
class VeskarHandoffArtifactImport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new gktest::TempDir;
        ASSERT_TRUE(vk::write_us_bin_cue(dir->file("us")));
        ASSERT_TRUE(gktest::write_file(dir->file("t.txt"), kTrace));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(vk::install_disc_catalogue(catalogue, "", &error)) << error;
        md5 = veskar_v1_track02_md5_for_variant(2);
        for (uint32_t &h : plan.header) h = 1;
        // The routes share one disc digest but differ in records, offsets and identities: route 2
        // gets cd_record 0xB02, loader_offset 0x300 and loader_checksum 0x1113.
        for (uint32_t i = 0; i < 3; ++i) {
            VeskarV1Track02CaptureRoute &r = plan.routes[i];
            r.route = i;
            r.variant = 2;
            std::snprintf(r.track02_md5, sizeof r.track02_md5, "%s", md5.c_str());
            r.cd_record = 0xB00 + i;
            r.loader_offset = 0x100 * (i + 1);
            r.loader_bytes = 2048;
            r.loader_checksum = 0x1111 + i;
            r.palette_identity = 0x2222 + i;
            r.bitmap_offset = 0x40;
            r.bitmap_bytes = 512;
            r.bitmap_identity = 0x3333 + i;
            r.destination_record = 0xC00 + i;
            r.destination_offset = 0x80;
            r.destination_bytes = 256;
            r.destination_identity = 0x4444 + i;
        }
        // State 3 with each proof at 1 is the accepted starting point; the rejection test lowers
        // the state to 2 or zeroes a single proof.
        source.state = 3;
        for (uint32_t &p : source.proofs) p = 1;
        std::snprintf(source.track02_md5, sizeof source.track02_md5, "%s", md5.c_str());
        std::snprintf(source.media_path, sizeof source.media_path, "%s", dir->file("us/" + std::string(vk::kUsCue)).c_str());
        std::snprintf(source.trace_path, sizeof source.trace_path, "%s", dir->file("t.txt").c_str());
        std::snprintf(source.trace_md5, sizeof source.trace_md5, "%s", trace_md5.c_str());
        // The identity is taken from the finished plan, so a plan field changed after this line
        // would no longer agree with it.
        source.plan_identity = veskar_v1_track02_capture_target_plan_identity(&plan);
        ASSERT_NE(source.plan_identity, 0u);
    }
    // Writes a bundle rendered from the fixture's plan to `path` and imports it under that text's
    // own MD5, so path and digest match in each call. The return value is 1 for a rejected import
    // as well; the verdict is in the status field. The checks are EXPECT because gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    VeskarV1Track02HandoffArtifact import(const VeskarV1Track02HandoffArtifactSource &s, const char *path,
                                          uint32_t mode) const {
        const std::string text = vk::capture_bundle_text(plan, trace_md5), bundle_md5 = gktest::md5_of(text);
        EXPECT_TRUE(gktest::write_file(path, text));
        const VeskarV1Track02HandoffArtifactRequest q{path, bundle_md5.c_str()};
        VeskarV1Track02HandoffArtifact out;
        EXPECT_EQ(veskar_v1_track02_handoff_artifact_corpus_import(&s, &plan, &q, mode, &out), 1);
        return out;
    }
    static gktest::TempDir *dir;
    gktest::ScopedTestCatalogue catalogue;
    std::string md5;
    const std::string trace_md5 = gktest::md5_of(kTrace);
    VeskarV1Track02CaptureTargetPlan plan{};
    VeskarV1Track02HandoffArtifactSource source{};
};

gktest::TempDir *VeskarHandoffArtifactImport::dir = nullptr;

TEST_F(VeskarHandoffArtifactImport, TheBundleOfTheBoundDiscAndTraceIsImported) {
    const std::string path = dir->file("bundle.txt");
    const VeskarV1Track02HandoffArtifact h = import(source, path.c_str(), 1);
    ASSERT_EQ(h.status, 2u);
    EXPECT_EQ(h.mode, 1u);
    EXPECT_EQ(h.flag, 1u);
    EXPECT_EQ(h.flags[5], 1u);
    EXPECT_EQ(std::string(h.track02_md5), md5);
    EXPECT_EQ(std::string(h.trace_md5), trace_md5);
    EXPECT_EQ(h.plan_identity, source.plan_identity);
    EXPECT_EQ(h.artifact.status, 2u);
    EXPECT_EQ(h.artifact.descriptor_source_hash, 0xABCu);
    // What the launcher and the game view then ask of it.
    EXPECT_EQ(veskar_v1_track02_handoff_artifact_corpus_matches_plan(&h, &plan, trace_md5.c_str()), 1);
    EXPECT_EQ(veskar_v1_track02_handoff_artifact_corpus_matches_identity(&h, md5.c_str(), trace_md5.c_str(),
                                                                         source.plan_identity),
              1);
}

TEST_F(VeskarHandoffArtifactImport, RequestsOutsideTheBoundRunAreRejected) {
    // A file of that name is a plain file here, but names an archive
    // member to the media layer.
    const std::string path = dir->file("bundle.txt"), member = dir->file("run.zip::bundle.txt");
    // Mode 0 leaves status 0, whereas mode 2 is a rejection with status 1 that still reports the
    // mode asked for. Status 2 is the accepted import of the test above.
    EXPECT_EQ(import(source, path.c_str(), 0).status, 0u);
    const VeskarV1Track02HandoffArtifact mode2 = import(source, path.c_str(), 2);
    EXPECT_EQ(mode2.status, 1u);
    EXPECT_EQ(mode2.mode, 2u);
    EXPECT_EQ(import(source, member.c_str(), 1).status, 1u);

    using Change = void (*)(VeskarV1Track02HandoffArtifactSource &);
    // The changes are lambdas without captures, which convert to plain function pointers. Each one
    // spoils a single point of a source that is otherwise accepted.
    const struct {
        const char *what;
        Change change;
    } cases[] = {
        {"a trace bundle not bound", [](VeskarV1Track02HandoffArtifactSource &s) { s.state = 2; }},
        {"a missing proof", [](VeskarV1Track02HandoffArtifactSource &s) { s.proofs[3] = 0; }},
        {"another plan", [](VeskarV1Track02HandoffArtifactSource &s) { s.plan_identity ^= 1; }},
        {"no disc at the media path",
         [](VeskarV1Track02HandoffArtifactSource &s) { std::strcat(s.media_path, ".gone"); }},
        {"a trace under another MD5", [](VeskarV1Track02HandoffArtifactSource &s) { s.trace_md5[0] ^= 1; }},
        {"a trace that is not a valid capture",
         [](VeskarV1Track02HandoffArtifactSource &s) {
             // The path now names the CUE, a file that exists but holds no trace; trace_md5 stays
             // that of t.txt.
             std::snprintf(s.trace_path, sizeof s.trace_path, "%s", s.media_path);
         }},
    };
    // Each case starts from a fresh copy of the good source, so changes do not add up from one
    // case to the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        VeskarV1Track02HandoffArtifactSource s = source;
        c.change(s);
        const VeskarV1Track02HandoffArtifact h = import(s, path.c_str(), 1);
        EXPECT_EQ(h.status, 1u);
        // A rejected import carries no capture artifact.
        EXPECT_EQ(h.artifact.status, 0u);
        EXPECT_EQ(h.artifact.final_flag, 0u);
    }
    // With no request and no place for the result the call itself returns 0, unlike the rejections
    // above, which return 1 and report through the status.
    EXPECT_EQ(veskar_v1_track02_handoff_artifact_corpus_import(&source, &plan, nullptr, 1, nullptr), 0);
}

}  // namespace
