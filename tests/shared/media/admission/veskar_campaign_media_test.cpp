// Title D's campaign media found for one Track 02 MD5 on the synthetic disc,
// and the capture target plan's identity and fit.
#include "shared/media/veskar_campaign_media.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"

namespace vk = gktest::veskar;
using gktest::md5_of;

namespace {

// Discovery tests share a catalogue that knows the synthetic disc's digests and a temporary folder
// for its files. A failed install is fatal in SetUp, so GoogleTest skips the test body instead of
// running lookups against the wrong catalogue.
class VeskarCampaignDiscovery : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    }
    VeskarV1Track02Campaign discover(const std::string &path, const std::string &md5) {
        VeskarV1Track02Campaign out;
        // Filling the record with 0x5A makes a field that the call leaves unwritten show up:
        // spare, for one, would read as non-zero where the table test expects 0.
        std::memset(&out, 0x5A, sizeof out);
        // The return value is 1 for failed searches too, such as a missing path or a short MD5;
        // the outcome is in status and reason. The table test gets 0 by passing a null record.
        EXPECT_EQ(veskar_v1_track02_campaign_media_discover(path.c_str(), md5.c_str(), -1, &out), 1);
        return out;
    }
    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
};

// Builds a plan that passes the validity checks, so a test can break one thing at a time. The
// value-initialised start leaves the reserved words and loader_offset at 0. Variant and MD5 come
// from the caller and must belong together for the plan to count as complete.
VeskarV1Track02CaptureTargetPlan plan_for(uint32_t variant, const char *md5) {
    VeskarV1Track02CaptureTargetPlan p{};
    for (uint32_t &w : p.header) w = 1;
    for (uint32_t i = 0; i < 3; ++i) {
        VeskarV1Track02CaptureRoute &r = p.routes[i];
        // Routes must carry their own index, 0 to 2 in order; a plan whose route 1 says 2 is
        // refused. Record and checksum step with i as well, giving 0x40 to 0x42 and 0x1234 to
        // 0x1236, so the routes differ.
        r.route = i;
        r.variant = variant;
        std::snprintf(r.track02_md5, sizeof r.track02_md5, "%s", md5);
        r.cd_record = 0x40 + i;
        r.loader_bytes = 2048;
        r.loader_checksum = 0x1234 + i;
        r.palette_words[0] = 0x0102;
        r.palette_identity = 7;
        r.route_flag = 1;
        r.bitmap_bytes = 512;
        r.bitmap_identity = 9;
        r.destination_record = 3;
        r.destination_bytes = 64;
        r.destination_identity = 11;
    }
    return p;
}

}  // namespace

TEST_F(VeskarCampaignDiscovery, EachPathKindGivesItsStatusLayoutAndReason) {
    ASSERT_TRUE(vk::write_us_bin_cue(dir.file("us")));
    ::mkdir(dir.file("renamed").c_str(), 0700);
    ::mkdir(dir.file("empty").c_str(), 0700);
    // The image keeps its bytes but not its usual name, so the folder case has to succeed by
    // content.
    ASSERT_TRUE(gktest::write_file(dir.file("renamed/disc image.bin"), vk::disc().us_bin));
    ASSERT_TRUE(gktest::write_file(dir.file("notes.txt"), "not a disc"));
    ASSERT_TRUE(gktest::write_file(dir.file("empty/readme"), "x"));
    const std::string us = md5_of(vk::disc().us_bin), jp = md5_of(vk::disc().jp_bin);
    const std::string cue = dir.file("us/") + vk::kUsCue, track02 = dir.file("us/") + vk::kUsTrack02;
    // Three outcomes share the table. Status 1 goes with reason 0 and a verified identity. Status
    // 0 with reason 1 means the path gave no media. Status 3 with reason 10 means the digest does
    // not fit: with the Japanese MD5 the sheet still fills in media_path, layout 2 and intake
    // status 2, whereas an MD5 that is unknown or one character short leaves them empty or 0.
    const struct {
        const char *what;
        std::string path, md5;
        int32_t status, reason, layout, verified;
        std::string media_path;
        int32_t intake_status;
    } cases[] = {
        {"the sheet", cue, us, 1, 0, 2, 1, cue, 2},
        {"the data track itself", track02, us, 1, 0, 1, 1, track02, 2},
        {"a folder holding the BIN under another name", dir.file("renamed"), us, 1, 0, 2, 1,
         dir.file("renamed/disc image.bin"), 2},
        {"a sheet of another variant", cue, jp, 3, 10, 2, 0, cue, 2},
        {"a text file", dir.file("notes.txt"), us, 0, 1, 0, 0, "", 0},
        {"a folder without the image", dir.file("empty"), us, 0, 1, 0, 0, "", 0},
        {"a missing path", dir.file("gone.cue"), us, 0, 1, 0, 0, "", 0},
        {"an MD5 no edition has", cue, std::string(32, 'a'), 3, 10, 0, 0, "", 0},
        {"a short MD5", cue, us.substr(1), 3, 10, 0, 0, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const VeskarV1Track02Campaign r = discover(c.path, c.md5);
        EXPECT_EQ(r.status, c.status) << veskar_v1_track02_campaign_media_failure_reason_id(&r);
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_EQ(r.layout, c.layout);
        EXPECT_EQ(r.identity_verified, c.verified);
        EXPECT_EQ(r.layout_verified, c.verified);
        EXPECT_EQ(r.spare, 0);
        EXPECT_EQ(r.virtual_path[0] | r.virtual_path[1], 0);
        EXPECT_EQ(std::string(r.media_path), c.media_path);
        EXPECT_EQ(r.intake.status, c.intake_status);
        EXPECT_EQ(veskar_v1_track02_campaign_ready(&r), c.status == 1 ? 1 : 0);
        // Ready and direct layout are different answers: the bare data track has layout 1 and is
        // ready, yet it is not a direct layout, which takes status 1 together with layout 2.
        EXPECT_EQ(veskar_v1_track02_campaign_direct_layout(&r), c.status == 1 && c.layout == 2 ? 1 : 0);
    }
    EXPECT_EQ(veskar_v1_track02_campaign_media_discover(cue.c_str(), us.c_str(), -1, nullptr), 0);
}

// The launcher rescans a ready campaign with the path and digest it holds:
// the record is its own question, and the answer must not be lost by
// clearing the record first (a second launch from the launcher failed so).
TEST_F(VeskarCampaignDiscovery, ARescanAskedWithTheRecordsOwnPathAndDigestFindsTheSameMedia) {
    ASSERT_TRUE(vk::write_us_bin_cue(dir.file("us")));
    const std::string cue = dir.file("us/") + vk::kUsCue;
    VeskarV1Track02Campaign c = discover(cue, md5_of(vk::disc().us_bin));
    ASSERT_EQ(veskar_v1_track02_campaign_ready(&c), 1);
    ASSERT_EQ(veskar_v1_track02_campaign_media_discover(c.media_path, c.track02_md5, -1, &c), 1);
    EXPECT_EQ(veskar_v1_track02_campaign_ready(&c), 1) << veskar_v1_track02_campaign_media_failure_reason_id(&c);
    // Both strings were input and output of the rescan, so they are compared with values held
    // outside the record.
    EXPECT_EQ(std::string(c.media_path), cue);
    EXPECT_EQ(std::string(c.track02_md5), md5_of(vk::disc().us_bin));
}

// An archive member counts as found, with status 1 and layout 3, but the ready check still gives
// 0, so status 1 alone does not mean that the campaign can be launched.
TEST_F(VeskarCampaignDiscovery, AMemberOfAnArchiveIsFoundButNeverLaunchReady) {
    const std::string zip = dir.file("us.zip");
    ASSERT_TRUE(vk::write_us_zip(zip));
    const std::string us = md5_of(vk::disc().us_bin);
    const VeskarV1Track02Campaign r = discover(zip + "::" + vk::kUsTrack02, us);
    EXPECT_EQ(r.status, 1) << veskar_v1_track02_campaign_media_failure_reason_id(&r);
    EXPECT_EQ(r.layout, 3);
    // ANDing the flags gives 1 only if both have bit 0 set; an OR would let one of them be
    // missing.
    EXPECT_EQ(r.virtual_path[0] & r.virtual_path[1], 1);
    EXPECT_EQ(veskar_v1_track02_campaign_ready(&r), 0);
}

TEST_F(VeskarCampaignDiscovery, APlanBindsOnlyTheCampaignItNamesAndAFreshIntakeMustAgree) {
    ASSERT_TRUE(vk::write_us_bin_cue(dir.file("us")));
    const std::string us = md5_of(vk::disc().us_bin);
    const std::string cue = dir.file("us/") + vk::kUsCue;
    const VeskarV1Track02Campaign c = discover(cue, us);
    ASSERT_EQ(c.status, 1);
    const VeskarV1Track02CaptureTargetPlan plan = plan_for(2, us.c_str());
    // The untouched pair is accepted first, which ties each refusal below to the one change made
    // there.
    EXPECT_EQ(veskar_v1_track02_campaign_media_bind_capture_plan(&c, &plan), 1);
    EXPECT_EQ(veskar_v1_track02_capture_target_plan_absent(&plan), 0);
    EXPECT_EQ(veskar_v1_track02_capture_target_plan_absent(nullptr), 1);

    // Each row changes one side, the plan or the campaign, and leaves the other as it was. The
    // lambdas capture nothing, which lets them convert to plain function pointers.
    const struct {
        const char *what;
        void (*change)(VeskarV1Track02Campaign &, VeskarV1Track02CaptureTargetPlan &);
    } refusals[] = {
        {"plan not valid", [](VeskarV1Track02Campaign &, VeskarV1Track02CaptureTargetPlan &p) { p.header[0] = 0; }},
        {"routes out of order",
         [](VeskarV1Track02Campaign &, VeskarV1Track02CaptureTargetPlan &p) { p.routes[1].route = 2; }},
        {"a route of another variant",
         [](VeskarV1Track02Campaign &, VeskarV1Track02CaptureTargetPlan &p) { p.routes[2].variant = 5; }},
        {"a route status word set",
         [](VeskarV1Track02Campaign &, VeskarV1Track02CaptureTargetPlan &p) { p.routes[0].reserved[3] = 1; }},
        {"a closing word set",
         [](VeskarV1Track02Campaign &, VeskarV1Track02CaptureTargetPlan &p) { p.reserved[0] = 1; }},
        {"campaign's spare flag set", [](VeskarV1Track02Campaign &m, VeskarV1Track02CaptureTargetPlan &) { m.spare = 1; }},
        {"campaign not verified",
         [](VeskarV1Track02Campaign &m, VeskarV1Track02CaptureTargetPlan &) { m.identity_verified = 0; }},
        {"campaign failed", [](VeskarV1Track02Campaign &m, VeskarV1Track02CaptureTargetPlan &) { m.status = 3; }},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.what);
        VeskarV1Track02Campaign m = c;
        VeskarV1Track02CaptureTargetPlan p = plan;
        r.change(m, p);
        EXPECT_EQ(plan_matches_media(&p, &m), 0);
    }

    // A fresh intake of the same sheet agrees; one of the bare data track
    // (no sheet, no start frames) does not.
    VeskarV1Track02Intake fresh{};
    ASSERT_EQ(veskar_v1_track02_raw_media_intake_discover(cue.c_str(), &fresh), 1);
    EXPECT_EQ(veskar_v1_track02_campaign_media_direct_layout_current(&c, &fresh, &plan), 1);
    VeskarV1Track02Intake bare{};
    const std::string track02 = dir.file("us/") + vk::kUsTrack02;
    ASSERT_EQ(veskar_v1_track02_raw_media_intake_discover(track02.c_str(), &bare), 1);
    // This intake succeeded as well, so the refusal that follows comes from how the bare track
    // differs from the campaign's sheet and not from a failed read.
    ASSERT_EQ(bare.status, 2);
    EXPECT_EQ(veskar_v1_track02_campaign_media_direct_layout_current(&c, &bare, &plan), 0);
    const VeskarV1Track02CaptureTargetPlan none{};
    EXPECT_EQ(veskar_v1_track02_campaign_media_direct_layout_current(&c, &fresh, &none), 0);
    EXPECT_EQ(veskar_v1_track02_campaign_media_direct_layout_current(&c, nullptr, &plan), 0);
}

TEST(VeskarCapturePlan, IdentityCoversEveryHashedFieldAndRefusesMalformedPlans) {
    const char *md5 = "f23601102138f87c33025877767ebf76";
    const VeskarV1Track02CaptureTargetPlan plan = plan_for(2, md5);
    const uint32_t identity = veskar_v1_track02_capture_target_plan_identity(&plan);
    // Zero is the answer for a refused plan, so a usable identity must be non-zero, and hashing
    // the same plan twice must give the same number.
    ASSERT_NE(identity, 0u);
    EXPECT_EQ(veskar_v1_track02_capture_target_plan_identity(&plan), identity);

    // The first header word is the ok word: any non-zero value passes and
    // it is not hashed.
    VeskarV1Track02CaptureTargetPlan p = plan;
    p.header[0] = 2;
    EXPECT_EQ(veskar_v1_track02_capture_target_plan_identity(&p), identity);

    // These edits keep the plan well formed, so it still gets an identity, but a different one.
    // They aim at bytes a narrow hash would miss: 0x0102 to 0x0202 keeps the palette word's low
    // byte, 1 shifted left by 56 leaves the low 32 bits of the offset at 0, and the last of the 32
    // MD5 characters goes from 6 to 7.
    const struct {
        const char *what;
        void (*change)(VeskarV1Track02CaptureTargetPlan &);
    } changes[] = {
        {"header word 7", [](VeskarV1Track02CaptureTargetPlan &q) { q.header[6] = 2; }},
        {"route flag", [](VeskarV1Track02CaptureTargetPlan &q) { q.routes[1].route_flag = 0; }},
        {"a palette word's high byte", [](VeskarV1Track02CaptureTargetPlan &q) { q.routes[2].palette_words[0] = 0x0202; }},
        {"loader offset's top byte", [](VeskarV1Track02CaptureTargetPlan &q) { q.routes[0].loader_offset = 1ull << 56; }},
        {"destination identity", [](VeskarV1Track02CaptureTargetPlan &q) { q.routes[2].destination_identity = 12; }},
        {"MD5 text", [](VeskarV1Track02CaptureTargetPlan &q) { q.routes[0].track02_md5[31] = '7'; }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        VeskarV1Track02CaptureTargetPlan q = plan;
        c.change(q);
        const uint32_t other = veskar_v1_track02_capture_target_plan_identity(&q);
        EXPECT_NE(other, 0u);
        EXPECT_NE(other, identity);
    }

    // Here the plan has to be turned down outright with 0. The MD5 text needs at least one
    // character and a terminator; 33 bytes of 'a' overwrite the terminator that follows the 32
    // digits.
    const struct {
        const char *what;
        void (*change)(VeskarV1Track02CaptureTargetPlan &);
    } malformed[] = {
        {"ok word 0", [](VeskarV1Track02CaptureTargetPlan &q) { q.header[0] = 0; }},
        {"route 1 carrying index 2", [](VeskarV1Track02CaptureTargetPlan &q) { q.routes[1].route = 2; }},
        {"an empty MD5 text", [](VeskarV1Track02CaptureTargetPlan &q) { q.routes[2].track02_md5[0] = 0; }},
        {"an unterminated MD5 text",
         [](VeskarV1Track02CaptureTargetPlan &q) { std::memset(q.routes[1].track02_md5, 'a', 33); }},
        {"a route reserved word", [](VeskarV1Track02CaptureTargetPlan &q) { q.routes[1].reserved[0] = 1; }},
        {"a closing word", [](VeskarV1Track02CaptureTargetPlan &q) { q.reserved[3] = 1; }},
    };
    for (const auto &c : malformed) {
        SCOPED_TRACE(c.what);
        VeskarV1Track02CaptureTargetPlan q = plan;
        c.change(q);
        EXPECT_EQ(veskar_v1_track02_capture_target_plan_identity(&q), 0u);
    }
    EXPECT_EQ(veskar_v1_track02_capture_target_plan_identity(nullptr), 0u);

    // Completeness fails as soon as one route's bitmap identity or the header word at index 4 is
    // 0. The copy is taken from the intact plan again before the second check, so the two failures
    // stay separate.
    EXPECT_EQ(veskar_v1_track02_capture_target_plan_complete(&plan), 1);
    VeskarV1Track02CaptureTargetPlan q = plan;
    q.routes[1].bitmap_identity = 0;
    EXPECT_EQ(veskar_v1_track02_capture_target_plan_complete(&q), 0);
    q = plan;
    q.header[4] = 0;
    EXPECT_EQ(veskar_v1_track02_capture_target_plan_complete(&q), 0);
    // The MD5 must be the variant's own.
    q = plan_for(5, md5);
    // The digest is the one that was complete under variant 2, so variant 5 is the sole reason for
    // this refusal.
    EXPECT_EQ(veskar_v1_track02_capture_target_plan_complete(&q), 0);
}
