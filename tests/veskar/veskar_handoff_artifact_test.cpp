// A hand-off artifact against its identity and the capture target plan it
// was captured for.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "support/veskar_loader_capture.h"
#include "veskar/veskar_g8_fifo_binding.h"
#include "veskar/veskar_track02_trace.h"

namespace {

// The Track 02 digest. It also serves as the wrong trace digest further down, being well formed
// but different from the trace's.
const char *kMd5 = "f23601102138f87c33025877767ebf76";
const char *kTrace = "00112233445566778899aabbccddeeff";

// Builds a plan whose record, checksum and bitmap identity differ from route to route, so that
// values taken from the wrong route would show.
VeskarV1Track02CaptureTargetPlan plan() {
    VeskarV1Track02CaptureTargetPlan p{};
    for (uint32_t &w : p.header) w = 1;
    for (uint32_t i = 0; i < 3; ++i) {
        VeskarV1Track02CaptureRoute &r = p.routes[i];
        r.route = i;
        r.variant = 2;
        std::snprintf(r.track02_md5, sizeof r.track02_md5, "%s", kMd5);
        r.cd_record = 0x40 + i;
        // Route 0 gets offset 0, the others 0x1000 and 0x2000. A zero offset is a valid value,
        // unlike a zero identity.
        r.loader_offset = 0x1000 * i;
        r.loader_bytes = 2048;
        r.loader_checksum = 0x77 + i;
        r.palette_identity = 5;
        r.route_flag = 1;
        r.bitmap_bytes = 64;
        r.bitmap_identity = 6 + i;
        r.destination_record = 7;
        r.destination_offset = 0;
        r.destination_bytes = 32;
        r.destination_identity = 9;
    }
    return p;
}

// Builds the artifact that fits the given plan. The tests start from this accepted form and change
// one thing at a time, so each refusal has a single cause.
VeskarV1Track02HandoffArtifact artifact_for(const VeskarV1Track02CaptureTargetPlan &p) {
    VeskarV1Track02HandoffArtifact h{};
    h.status = 2;
    h.mode = 1;
    h.flag = 1;
    for (uint32_t &f : h.flags) f = 1;
    std::snprintf(h.track02_md5, sizeof h.track02_md5, "%s", kMd5);
    std::snprintf(h.trace_md5, sizeof h.trace_md5, "%s", kTrace);
    // The identity is computed from the plan itself and copied into the inner artifact below. If a
    // field of the plan changes later, the artifact no longer belongs to it.
    h.plan_identity = veskar_v1_track02_capture_target_plan_identity(&p);
    VeskarV1Track02CaptureArtifact &a = h.artifact;
    a.status = 2;
    for (uint32_t &f : a.flags) f = 1;
    a.variant = 2;
    std::snprintf(a.track02_md5, sizeof a.track02_md5, "%s", kMd5);
    std::snprintf(a.artifact_md5, sizeof a.artifact_md5, "%s", "ffeeddccbbaa99887766554433221100");
    std::snprintf(a.trace_md5, sizeof a.trace_md5, "%s", kTrace);
    a.plan_identity = h.plan_identity;
    a.campaign_route = 2;
    a.descriptor_selector = 3;
    a.descriptor_source_hash = 4;
    // The plan keeps one struct for each route, the artifact one array for each field, and both
    // use the route as index. The route flag and the bitmap size are not copied, so the artifact
    // reflects them through the plan identity alone.
    for (int r = 0; r < 3; ++r) {
        const VeskarV1Track02CaptureRoute &x = p.routes[r];
        a.cd_record[r] = x.cd_record;
        a.loader_offset[r] = x.loader_offset;
        a.loader_bytes[r] = x.loader_bytes;
        a.loader_checksum[r] = x.loader_checksum;
        a.palette_identity[r] = x.palette_identity;
        a.bitmap_identity[r] = x.bitmap_identity;
        a.destination_record[r] = x.destination_record;
        a.destination_offset[r] = x.destination_offset;
        a.destination_bytes[r] = x.destination_bytes;
        a.destination_identity[r] = x.destination_identity;
    }
    a.final_flag = 1;
    return h;
}


}  // namespace

TEST(VeskarG8FifoBinding, BindsACompleteSidecarToItsArtifactAndLifecycle) {
    const VeskarV1Track02CaptureTargetPlan p = plan();
    const VeskarV1Track02HandoffArtifact h = artifact_for(p);
    const VeskarV1G8FifoSidecarCapture c = gktest::veskar::g8_sidecar_capture();
    VeskarV1G8FifoCaptureBinding b;
    // The return value says only that a binding was written. The verdict is in its status: 2 when
    // bound, 1 when refused.
    ASSERT_EQ(veskar_v1_track02_g8_fifo_capture_binding_bind(&c, &h, kTrace, 77, &b), 1);
    ASSERT_EQ(b.status, 2u);
    EXPECT_EQ(b.plan_identity, h.plan_identity);
    EXPECT_EQ(veskar_v1_track02_g8_fifo_capture_binding_matches_lifecycle(&b, &h, kTrace, 77), 1);
    // The binding holds for the lifecycle and trace it was made with; 78 in place of 77, or
    // another digest, no longer matches.
    EXPECT_EQ(veskar_v1_track02_g8_fifo_capture_binding_matches_lifecycle(&b, &h, kTrace, 78), 0);
    EXPECT_EQ(veskar_v1_track02_g8_fifo_capture_binding_matches_lifecycle(&b, &h, kMd5, 77), 0);
    // The binding's copies give the capture's four identities again.
    EXPECT_EQ(binding_sequence_window_identity(&b), c.sequence_window_identity);
    EXPECT_EQ(binding_capture_fingerprint(&b), c.fingerprint);
    EXPECT_EQ(binding_capture_file_identity(&b), c.file_identity);
    EXPECT_EQ(binding_capture_cdb_identity(&b), c.command_identity);
    VeskarV1G8FifoCaptureBinding forged = b;
    // One bit of a copied window word changes while the stored fingerprint stays, so recomputing
    // it from the copies gives another value and the lifecycle check fails.
    forged.window_word_b ^= 1;  // the fingerprint no longer holds
    EXPECT_NE(binding_capture_fingerprint(&forged), forged.fingerprint);
    EXPECT_EQ(veskar_v1_track02_g8_fifo_capture_binding_matches_lifecycle(&forged, &h, kTrace, 77), 0);

    // Each entry is a lambda without captures, which converts to a plain function pointer. Values
    // that the capture holds twice, such as the LBA and the frame offset, are changed in both
    // places, so the refusal is not just a disagreement between the copies. Offset 2352 is the
    // first one past a raw sector's bytes, 0 to 2351.
    const struct {
        const char *what;
        void (*change)(VeskarV1G8FifoSidecarCapture &);
    } refusals[] = {
        {"a physical address past the FIFO window", [](VeskarV1G8FifoSidecarCapture &x) { x.physical_b = 0x1F8000; }},
        {"another LBA", [](VeskarV1G8FifoSidecarCapture &x) { x.lba = x.lba_b = 4860; }},
        {"a frame offset of 2,352", [](VeskarV1G8FifoSidecarCapture &x) { x.frame_offset = x.frame_offset_b = 2352; }},
        {"another command", [](VeskarV1G8FifoSidecarCapture &x) { x.cdb[4] = 2; }},
        {"another recorded name", [](VeskarV1G8FifoSidecarCapture &x) { x.recorded_name[0] = 'h'; }},
        {"a zero first window word", [](VeskarV1G8FifoSidecarCapture &x) { x.window_word_a = 0; }},
    };
    for (const auto &r : refusals) {
        // Each case starts from a fresh copy of the accepted capture, so changes don't add up.
        VeskarV1G8FifoSidecarCapture x = c;
        r.change(x);
        // Identities recomputed, so only the changed value is at fault.
        x.sequence_window_identity = sidecar_sequence_window_identity(&x);
        x.fingerprint = sidecar_capture_fingerprint(&x);
        x.file_identity = sidecar_capture_file_identity(&x);
        x.command_identity = sidecar_capture_cdb_identity(&x);
        ASSERT_EQ(veskar_v1_track02_g8_fifo_capture_binding_bind(&x, &h, kTrace, 77, &b), 1) << r.what;
        // The call still returned 1 above, so a caller that tested only the return value would
        // take this refused binding for a good one.
        EXPECT_EQ(b.status, 1u) << r.what;
    }
    VeskarV1G8FifoSidecarCapture stale = c;
    // The reverse of the cases above: every captured value is right and only the stored
    // fingerprint is wrong.
    stale.fingerprint ^= 1;
    veskar_v1_track02_g8_fifo_capture_binding_bind(&stale, &h, kTrace, 77, &b);
    EXPECT_EQ(b.status, 1u);
    // Lifecycle 0 counts as none, so it can't be bound even with a complete capture.
    veskar_v1_track02_g8_fifo_capture_binding_bind(&c, &h, kTrace, 0, &b);
    EXPECT_EQ(b.status, 1u) << "no lifecycle";
    veskar_v1_track02_g8_fifo_capture_binding_bind(&c, &h, kMd5, 77, &b);
    EXPECT_EQ(b.status, 1u) << "another trace than the artifact's";
    // With nowhere to write a status, the return value itself reports the failure.
    EXPECT_EQ(veskar_v1_track02_g8_fifo_capture_binding_bind(&c, &h, kTrace, 77, nullptr), 0);
}

TEST(VeskarHandoffArtifact, MatchesItsIdentityAndItsPlan) {
    const VeskarV1Track02CaptureTargetPlan p = plan();
    const VeskarV1Track02HandoffArtifact h = artifact_for(p);
    const uint32_t identity = veskar_v1_track02_capture_target_plan_identity(&p);
    // A zero identity would weaken the checks below, since two missing identities would also
    // compare equal.
    ASSERT_NE(identity, 0u);
    EXPECT_EQ(veskar_v1_track02_handoff_artifact_corpus_matches_identity(&h, kMd5, kTrace, identity), 1);
    EXPECT_EQ(veskar_v1_track02_handoff_artifact_corpus_matches_plan(&h, &p, kTrace), 1);
    // A null trace leaves the trace out of the comparison. An empty string does not: it counts as
    // a given trace and fails to match.
    EXPECT_EQ(veskar_v1_track02_handoff_artifact_corpus_matches_plan(&h, &p, nullptr), 1);
    EXPECT_EQ(veskar_v1_track02_handoff_artifact_corpus_matches_plan(&h, &p, ""), 0);
    EXPECT_EQ(veskar_v1_track02_handoff_artifact_corpus_matches_identity(&h, kMd5, kMd5, identity), 0);
    // The identity is compared exactly, so a neighbouring value is refused too.
    EXPECT_EQ(veskar_v1_track02_handoff_artifact_corpus_matches_identity(&h, kMd5, kTrace, identity + 1), 0);

    // Each entry spoils one field of an otherwise accepted artifact. The changed inner trace
    // starts with f where the outer one starts with 0, so the two digests must agree with each
    // other. A zero bitmap identity in the last route is enough to refuse all three.
    const struct {
        const char *what;
        void (*change)(VeskarV1Track02HandoffArtifact &);
    } refusals[] = {
        {"not imported", [](VeskarV1Track02HandoffArtifact &x) { x.status = 1; }},
        {"mode 2", [](VeskarV1Track02HandoffArtifact &x) { x.mode = 2; }},
        {"a flag missing", [](VeskarV1Track02HandoffArtifact &x) { x.flags[5] = 0; }},
        {"capture artifact rejected", [](VeskarV1Track02HandoffArtifact &x) { x.artifact.status = 1; }},
        {"campaign route 1", [](VeskarV1Track02HandoffArtifact &x) { x.artifact.campaign_route = 1; }},
        {"a reserved word", [](VeskarV1Track02HandoffArtifact &x) { x.artifact.reserved[2] = 1; }},
        {"another trace inside", [](VeskarV1Track02HandoffArtifact &x) { x.artifact.trace_md5[0] = 'f'; }},
        {"a zero route value", [](VeskarV1Track02HandoffArtifact &x) { x.artifact.bitmap_identity[2] = 0; }},
    };
    for (const auto &r : refusals) {
        VeskarV1Track02HandoffArtifact x = h;
        r.change(x);
        EXPECT_EQ(veskar_v1_track02_handoff_artifact_corpus_matches_identity(&x, kMd5, kTrace, identity), 0) << r.what;
        // The plan check must refuse these as well, although the route values, apart from the
        // zeroed one, still equal the plan's.
        EXPECT_EQ(veskar_v1_track02_handoff_artifact_corpus_matches_plan(&x, &p, kTrace), 0) << r.what;
    }
    // A route value that differs from the plan's; a zero offset is allowed.
    VeskarV1Track02HandoffArtifact x = h;
    // The offset goes from 0x1000 to 0x1001, still a plausible value. The identity check doesn't
    // compare route values with a plan and accepts it; only the plan check sees the difference.
    x.artifact.loader_offset[1] += 1;
    EXPECT_EQ(veskar_v1_track02_handoff_artifact_corpus_matches_identity(&x, kMd5, kTrace, identity), 1);
    EXPECT_EQ(veskar_v1_track02_handoff_artifact_corpus_matches_plan(&x, &p, kTrace), 0);
    VeskarV1Track02CaptureTargetPlan other = p;
    // The artifact has no copy of the route flag, so the changed plan identity is what gives this
    // plan away.
    other.routes[0].route_flag = 0;  // another identity
    EXPECT_EQ(veskar_v1_track02_handoff_artifact_corpus_matches_plan(&h, &other, kTrace), 0);
    EXPECT_EQ(veskar_v1_track02_handoff_artifact_corpus_matches_plan(nullptr, &p, kTrace), 0);
}
