// The capture target plan built from a campaign's proofs: three routes
// alike but for the bitmap window each names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "shared/media/veskar_campaign_media.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_capture_artifact.h"
#include "veskar/trace/veskar_v1_dynamic_cd_read.h"

namespace {

// Builds a set of five proofs that agree with one another and hands them to the plan builder,
// first whole and then with one thing wrong. The constructor gives all five the variant 2 and its
// MD5, and gives the capture and the range the same record, so the unchanged set is one the
// builder accepts. The first test reads the three routes back and traces their fields to the proof
// they came from. The second test alters a fresh set for each case and expects a return of 0 and
// an absent plan.
struct Inputs {
    VeskarV1Track02PlanCampaign campaign{};
    VeskarV1DynamicCdReadCapture capture{};
    VeskarV1Track02PaletteProof palette{};
    VeskarV1Track02SectorRange range{};
    VeskarV1Track02DestinationProof destination{};

    Inputs() {
        const char *md5 = veskar_v1_track02_md5_for_variant(2);
        campaign.state = 2;
        for (uint32_t &p : campaign.proofs) p = 1;
        campaign.variant = capture.variant = palette.variant = range.variant = destination.variant = 2;
        // The size 33 is the 32 hex digits of an MD5 and the terminating zero.
        for (char *to : {campaign.track02_md5, capture.track02_md5, palette.track02_md5, range.track02_md5,
                         destination.track02_md5})
            std::snprintf(to, 33, "%s", md5);
        capture.ok = capture.admitted[0] = capture.admitted[1] = capture.span_seen = capture.complete = 1;
        capture.bound = 1;
        capture.record = range.record = 1248;
        // A raw sector is 2352 bytes and its user data starts after 16 bytes of sync and header,
        // so record 1248 gives 2935296 + 16 = 2935312. The ull suffix keeps the product in 64
        // bits.
        capture.raw_offset = 1248ull * 2352 + 16;
        capture.span_bytes = 32;
        capture.span_fnv1a = 0x5A5A1234;
        palette.ok = palette.proven = 1;
        palette.palette_words[0] = 0x01FF;
        palette.palette_words[2] = 0x0007;
        palette.palette_identity = 0x9E11;
        range.ok = 1;
        range.identity = 0x7001;
        range.first = 4859;
        range.last = 4866;
        destination.ok = destination.proven = 1;
        destination.record = 2898;
        destination.offset = 0x3800;
        destination.bytes = 2048;
        destination.identity = 0xD357;
    }
    int build(VeskarV1Track02CaptureTargetPlan *out) const {
        return veskar_v1_track02_capture_target_plan_build(&campaign, &capture, &palette, &range, &destination, out);
    }
};

TEST(VeskarCapturePlanBuild, RoutesShareTheReadAndDifferInTheirBitmapWindow) {
    const Inputs in;
    VeskarV1Track02CaptureTargetPlan p;
    ASSERT_EQ(in.build(&p), 1);
    EXPECT_EQ(veskar_v1_track02_capture_target_plan_complete(&p), 1);
    EXPECT_NE(veskar_v1_track02_capture_target_plan_identity(&p), 0u);
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const VeskarV1Track02CaptureRoute &r = p.routes[i];
        EXPECT_EQ(r.route, i);
        EXPECT_EQ(r.cd_record, 1248u);
        EXPECT_EQ(r.loader_offset, in.capture.raw_offset);
        EXPECT_EQ(r.loader_bytes, 32u);
        EXPECT_EQ(r.loader_checksum, 0x5A5A1234u);
        EXPECT_EQ(r.palette_words[0], 0x01FF);
        EXPECT_EQ(r.palette_identity, 0x9E11u);
        EXPECT_EQ(r.route_flag, 1u);
        EXPECT_EQ(r.destination_record, 2898u);
        EXPECT_EQ(r.destination_identity, 0xD357u);
    }
    // Route 0 takes its window from the capture itself: the loader's raw offset, with the span's
    // digest as the identity.
    EXPECT_EQ(p.routes[0].bitmap_offset, in.capture.raw_offset);
    EXPECT_EQ(p.routes[0].bitmap_identity, 0x5A5A1234u);
    // The range counts both its ends.
    EXPECT_EQ(p.routes[1].bitmap_offset, 4859u);
    // Route 1 takes its window from the range proof, where 4866 - 4859 + 1 = 8.
    EXPECT_EQ(p.routes[1].bitmap_bytes, 8u);
    EXPECT_EQ(p.routes[1].bitmap_identity, 0x7001u);
    // Route 2 takes its window from the destination proof, offset and byte count unchanged.
    EXPECT_EQ(p.routes[2].bitmap_offset, 0x3800u);
    EXPECT_EQ(p.routes[2].bitmap_bytes, 2048u);
}

TEST(VeskarCapturePlanBuild, AProofThatIsMissingOrOfAnotherReadBuildsNothing) {
    const struct {
        const char *what;
        void (*change)(Inputs &);
    } cases[] = {
        {"a campaign not yet proven", [](Inputs &in) { in.campaign.state = 1; }},
        {"a capture never bound to the disc", [](Inputs &in) { in.capture.bound = 0; }},
        {"a capture of no span", [](Inputs &in) { in.capture.span_fnv1a = 0; }},
        {"a palette proof with its reserved word", [](Inputs &in) { in.palette.reserved = 1; }},
        {"a range ending before it starts", [](Inputs &in) { in.range.last = in.range.first - 1; }},
        {"a range of another record", [](Inputs &in) { in.range.record = 1247; }},
        {"a destination of no bytes", [](Inputs &in) { in.destination.bytes = 0; }},
        {"a destination with a reserved word", [](Inputs &in) { in.destination.reserved[5] = 1; }},
        {"a palette proof of the other disc",
         [](Inputs &in) {
             // Variant and MD5 change together, so the palette proof still agrees with itself and
             // differs just from the other four.
             in.palette.variant = 1;
             std::snprintf(in.palette.track02_md5, 33, "%s", veskar_v1_track02_md5_for_variant(1));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new set for each case keeps an earlier change from causing a later refusal.
        Inputs in;
        c.change(in);
        VeskarV1Track02CaptureTargetPlan p;
        // The caller's plan starts with a nonzero header word, yet it must read as absent after
        // the refused build.
        p.header[0] = 9;
        EXPECT_EQ(in.build(&p), 0);
        EXPECT_EQ(veskar_v1_track02_capture_target_plan_absent(&p), 1);
    }
    const Inputs in;
    VeskarV1Track02CaptureTargetPlan p;
    // The set is valid here, so the null capture, and below it the null output, is the sole cause
    // of the 0.
    EXPECT_EQ(veskar_v1_track02_capture_target_plan_build(&in.campaign, nullptr, &in.palette, &in.range,
                                                          &in.destination, &p),
              0);
    EXPECT_EQ(in.build(nullptr), 0);
}

}  // namespace
