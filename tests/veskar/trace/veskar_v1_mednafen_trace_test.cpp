// The instrumented consumer trace: inspection, conversion to the event log,
// the stamped artifact bundle and the bundle read back, on files of our own
// making.
#include "veskar/trace/veskar_v1_mednafen_trace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "support/test_support.h"
#include "shared/media/veskar_campaign_media.h"
#include "veskar/trace/veskar_v1_capture_artifact.h"

namespace {

// Takes a five-line trace along the whole path: inspection reads it into facts, conversion writes
// an event log and a receipt, stamping turns that receipt and a plan into a bundle, and the import
// reads the bundle back against plan and trace. The calls mostly return 1 once they have a verdict
// to give, and the verdict is the status: 3 for an inspected trace, 2 for a converted trace or an
// imported bundle, 1 for a refusal, 0 where nothing could be read. Each step takes files by path
// and by the MD5 expected of them, so the tests change one or the other.
const std::string kTrace =
    "source=mednafen-pce-instrumented\n"
    "huc6280_loader_cd_read pc=4090 record=b52 destination=3800 byte_count=2048 payload_checksum=1a2b3c4d\n"
    "huc6280_dungeon_consumer pc=3a00 payload_offset=114 byte_count=876 window_checksum=deadbeef\n"
    "huc6280_object_consumer pc=3b20 payload_offset=480 byte_count=896 window_checksum=c0ffee\n"
    "consumer_trace_checksum=5eed\n";

std::string read(const std::string &path) {
    std::string s;
    gktest::read_file(path, &s);
    return s;
}

// Passing null for the expected MD5 leaves the content unbound, so the verdict rests on the file
// and its lines. The computed MD5 needs 33 bytes, 32 hex digits and the terminator, and is dropped
// here.
uint32_t inspect(const std::string &path, VeskarV1MednafenTraceFacts *facts, const char *expected = nullptr) {
    char md5[33];
    return veskar_v1_mednafen_trace_inspect(path.c_str(), expected, facts, md5);
}

TEST(VeskarMednafenTrace, InspectionTakesExactlyFiveWellFormedLines) {
    gktest::TempDir dir;
    std::string line1_blank = kTrace;
    line1_blank.insert(line1_blank.find('\n'), " ");
    std::string extra = kTrace;
    extra.insert(extra.find("\nhuc6280_object"), " x");
    std::string crlf;
    for (char c : kTrace) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    struct Case {
        const char *what;
        std::string text;
        uint32_t status;
    } const cases[] = {
        {"the five lines", kTrace, 3},
        {"CR LF endings", crlf, 3},
        {"no final line feed", kTrace.substr(0, kTrace.size() - 1), 3},
        {"an empty line after the fifth", kTrace + "\n", 1},
        {"a trailing blank on line 1", line1_blank, 1},
        {"a pattern followed by more text", extra, 1},
        {"four lines", kTrace.substr(0, kTrace.rfind("consumer_trace")), 1},
        {"an empty file", "", 1},
        {"a line split by the buffer",
         "source=mednafen-pce-instrumented\n" + std::string(330, 'a') + kTrace.substr(kTrace.find('\n') + 1), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(gktest::write_file(dir.file("t.txt"), c.text));
        VeskarV1MednafenTraceFacts f;
        EXPECT_EQ(inspect(dir.file("t.txt"), &f), c.status);
    }
    ASSERT_TRUE(gktest::write_file(dir.file("t.txt"), kTrace));
    VeskarV1MednafenTraceFacts f;
    ASSERT_EQ(inspect(dir.file("t.txt"), &f), 3u);
    // Records, offsets and checksums are hexadecimal, byte counts decimal: b52 is record 2898, 114
    // is offset 276, while 2048 is read as it stands.
    EXPECT_EQ(f.loader_record, 0xB52u);
    EXPECT_EQ(f.loader_byte_count, 2048u);
    EXPECT_EQ(f.dungeon_payload_offset, 0x114u);
    EXPECT_EQ(f.object_window_checksum, 0xC0FFEEu);
    EXPECT_EQ(f.consumer_trace_checksum, 0x5EEDu);
    // Under another expected MD5, through a link, or missing.
    EXPECT_EQ(inspect(dir.file("t.txt"), &f, "00000000000000000000000000000000"), 1u);
    // The link leads to the very file that was just accepted, so the refusal is about the link. It
    // gives 1, as something was found there, while the missing name gives 0.
    ASSERT_EQ(symlink(dir.file("t.txt").c_str(), dir.file("link.txt").c_str()), 0);
    EXPECT_EQ(inspect(dir.file("link.txt"), &f), 1u);
    EXPECT_EQ(inspect(dir.file("missing.txt"), &f), 0u);
    EXPECT_EQ(inspect("", &f), 0u);
    // A pipe named as the trace is refused at once, with no writer on it.
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    EXPECT_EQ(inspect(dir.file("pipe"), &f), 1u);
}

// The size limit is on the file, before any line is read: 65,536 bytes are
// read (and the sixth line refuses it), one more byte is refused unread.
TEST(VeskarMednafenTrace, TheSizeLimitComesBeforeTheLines) {
    gktest::TempDir dir;
    // The filler follows the trace's last line feed, so it forms a sixth line of x characters that
    // brings the file to the exact size.
    for (size_t size : {65536u, 65537u}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(gktest::write_file(dir.file("big.txt"), kTrace + std::string(size - kTrace.size(), 'x')));
        VeskarV1MednafenTraceFacts f;
        EXPECT_EQ(inspect(dir.file("big.txt"), &f), 1u);
        // Both sizes give status 1, and only the facts tell them apart. At 65,536 bytes the fifth
        // line was parsed before the refusal, so a filled checksum does not mean the trace was
        // accepted; callers must go by the status.
        EXPECT_EQ(f.consumer_trace_checksum, size == 65536 ? 0x5EEDu : 0u);
    }
}

TEST(VeskarMednafenTrace, ConversionWritesANewOwnerOnlyEventLog) {
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("t.txt"), kTrace));
    const std::string md5 = gktest::md5_of(kTrace), trace = dir.file("t.txt"), log = dir.file("log.txt");
    VeskarV1MednafenTraceFileReceipt r;
    // The request holds bare pointers into md5, trace and log, so those strings must live,
    // unchanged, as long as the request is used.
    VeskarV1MednafenTraceConversion q{trace.c_str(), md5.c_str(), log.c_str()};
    ASSERT_EQ(veskar_v1_track02_mednafen_trace_convert_file(&q, &r), 1);
    ASSERT_EQ(r.status, 2u);
    EXPECT_EQ(std::string(r.trace_md5), md5);
    EXPECT_EQ(std::string(r.event_log_md5), gktest::md5_of(read(log)));
    // Hexadecimal values gain a 0x prefix and byte counts stay decimal, so record=b52 becomes
    // record=0xb52 beside byte_count=2048. The consumer checksum moves from the last line of the
    // trace to the second line of the log.
    EXPECT_EQ(read(log),
              "VESKAR_HUC6280_CAPTURE_EVENT_LOG_V1\nconsumer_trace_checksum=0x5eed\nevent=loader_cd_read\n"
              "pc=0x4090\nrecord=0xb52\ndestination=0x3800\nbyte_count=2048\npayload_checksum=0x1a2b3c4d\n"
              "event=dungeon_consumer\npc=0x3a00\npayload_offset=0x114\nbyte_count=876\n"
              "window_checksum=0xdeadbeef\nevent=object_consumer\npc=0x3b20\npayload_offset=0x480\n"
              "byte_count=896\nwindow_checksum=0xc0ffee\n");
    struct stat st;
    ASSERT_EQ(stat(log.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Onto a file that exists, or onto the trace itself: refused, both
    // files as they were.
    for (const std::string &target : {log, dir.file("t.txt")}) {
        SCOPED_TRACE(target);
        const std::string before = read(target);
        q.event_log_path = target.c_str();
        ASSERT_EQ(veskar_v1_track02_mednafen_trace_convert_file(&q, &r), 1);
        EXPECT_EQ(r.status, 1u);
        EXPECT_EQ(read(target), before);
        EXPECT_EQ(read(dir.file("t.txt")), kTrace);
    }
    // A trace not as expected leaves no log behind.
    const std::string other = dir.file("other.txt");
    // The path still pointed at a string that ended with the loop above, so it is set anew before
    // the request is used again. The new name does not exist yet, which leaves the wrong MD5 as
    // the reason for the refusal.
    q.event_log_path = other.c_str();
    q.expected_trace_md5 = "00000000000000000000000000000000";
    ASSERT_EQ(veskar_v1_track02_mednafen_trace_convert_file(&q, &r), 1);
    EXPECT_EQ(r.status, 1u);
    EXPECT_NE(access(other.c_str(), F_OK), 0);
    EXPECT_EQ(veskar_v1_track02_mednafen_trace_convert_file(&q, nullptr), 0);
}

// Gives three routes that agree on variant, MD5 and sizes, while most other fields shift with the
// route number. Route 1 has record 0xB01, loader offset 0x200 and checksum 0x1112, so a mixed-up
// route shows in the text. The tests spoil copies of this plan by zeroing or renumbering single
// fields.
VeskarV1Track02CaptureTargetPlan plan() {
    VeskarV1Track02CaptureTargetPlan p{};
    for (uint32_t &h : p.header) h = 1;
    for (uint32_t i = 0; i < 3; ++i) {
        VeskarV1Track02CaptureRoute &e = p.routes[i];
        e.route = i;
        e.variant = 2;
        std::snprintf(e.track02_md5, sizeof e.track02_md5, "%s", "f23601102138f87c33025877767ebf76");
        e.cd_record = 0xB00 + i;
        e.loader_offset = 0x100 * (i + 1);
        e.loader_bytes = 2048;
        e.loader_checksum = 0x1111 + i;
        e.palette_identity = 0x2222 + i;
        e.bitmap_offset = 0x40;
        e.bitmap_bytes = 512;
        e.bitmap_identity = 0x3333 + i;
        e.destination_record = 0xC00 + i;
        e.destination_offset = 0x80;
        e.destination_bytes = 256;
        e.destination_identity = 0x4444 + i;
    }
    return p;
}

TEST(VeskarMednafenTrace, StampingWritesANewBundleOrNothing) {
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("t.txt"), kTrace));
    const std::string md5 = gktest::md5_of(kTrace), trace = dir.file("t.txt"), log = dir.file("log.txt");
    VeskarV1MednafenTraceFileReceipt r;
    VeskarV1MednafenTraceConversion q{trace.c_str(), md5.c_str(), log.c_str()};
    ASSERT_EQ(veskar_v1_track02_mednafen_trace_convert_file(&q, &r), 1);
    ASSERT_EQ(r.status, 2u);
    const VeskarV1Track02CaptureTargetPlan p = plan();
    char bundle_md5[33];
    ASSERT_EQ(veskar_v1_track02_mednafen_trace_stamp_handoff_envelope(&r, &p, dir.file("b.txt").c_str(), bundle_md5),
              1);
    const std::string bundle = read(dir.file("b.txt"));
    EXPECT_EQ(std::string(bundle_md5), gktest::md5_of(bundle));
    char plan_hex[16];
    // The identity is printed as lower-case hex without padding, as the bundle writes it. Eight
    // digits and the terminator fit well within 16 bytes.
    std::snprintf(plan_hex, sizeof plan_hex, "%x", veskar_v1_track02_capture_target_plan_identity(&p));
    // The text up to route=0 is the five header lines. campaign_route=2 does not match that
    // search, so the cut falls at the first route line.
    EXPECT_EQ(bundle.substr(0, bundle.find("route=0")),
              "VESKAR_TRACK02_CAPTURE_ARTIFACT_BUNDLE_V1\ntrack02_md5=f23601102138f87c33025877767ebf76\n"
              "mednafen_trace_md5=" + md5 + "\ncapture_target_plan_fnv1a=" + plan_hex + "\ncampaign_route=2\n");
    EXPECT_NE(bundle.find("route=1 cd_record=b01 loader_offset=200 loader_bytes=2048 loader_checksum=1112 "
                          "palette_identity=2223 bitmap_offset=40 bitmap_bytes=512 bitmap_identity=3334 "
                          "destination_record=c01 destination_offset=80 destination_bytes=256 "
                          "destination_identity=4445\n"),
              std::string::npos);
    // Stamping writes no descriptor lines, and the import rejects a bundle without them. They have
    // to be added between the two steps.
    EXPECT_EQ(bundle.find("descriptor_"), std::string::npos);
    // Line 3 is the trace's MD5, as a fresh inspection gives it.
    VeskarV1MednafenTraceFileReceipt fresh;
    ASSERT_EQ(veskar_v1_track02_mednafen_trace_inspect_file(dir.file("t.txt").c_str(), &fresh), 1);
    EXPECT_EQ(fresh.status, 3u);
    EXPECT_NE(bundle.find(std::string("mednafen_trace_md5=") + fresh.trace_md5 + "\n"), std::string::npos);

    // Onto the bundle now there: refused, the bundle unchanged.
    EXPECT_EQ(veskar_v1_track02_mednafen_trace_stamp_handoff_envelope(&r, &p, dir.file("b.txt").c_str(), bundle_md5),
              0);
    // The buffer held the first bundle's MD5 until this call, so the empty string shows that a
    // refused stamping clears it.
    EXPECT_STREQ(bundle_md5, "");
    EXPECT_EQ(read(dir.file("b.txt")), bundle);

    // Plans that cannot be stamped leave no file behind.
    VeskarV1Track02CaptureTargetPlan zero_bitmap = plan(), misnumbered = plan(), header = plan();
    zero_bitmap.routes[1].bitmap_identity = 0;
    misnumbered.routes[1].route = 2;
    header.header[6] = 0;
    EXPECT_EQ(veskar_v1_track02_capture_target_plan_identity(&misnumbered), 0u);
    for (const VeskarV1Track02CaptureTargetPlan *bad : {&zero_bitmap, &misnumbered, &header}) {
        EXPECT_EQ(veskar_v1_track02_mednafen_trace_stamp_handoff_envelope(&r, bad, dir.file("n.txt").c_str(),
                                                                          bundle_md5),
                  0);
        // The cases share one file name, so each must leave it absent. A file left by one would
        // make the next be refused just because the name exists.
        EXPECT_NE(access(dir.file("n.txt").c_str(), F_OK), 0);
    }
    // Only a converted trace is stamped.
    EXPECT_EQ(veskar_v1_track02_mednafen_trace_stamp_handoff_envelope(&fresh, &p, dir.file("n.txt").c_str(),
                                                                      bundle_md5),
              0);
}

// A bundle as the reader takes it: the stamped lines with the three
// descriptor lines after the campaign route.

// Lowers the two capabilities that let the superuser read past file
// permissions, for as long as it lives; nothing to do for another user.
struct DacOverrideDropped {
    // Version 3 of this interface spreads the capability sets over two 32-bit elements, hence the
    // arrays of two. A pid of 0 means the calling thread.
    __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2]{};
    // ok tells whether the thread is now bound by file permissions, and lowered whether there is
    // something to restore. Another user has ok true and lowered false; a failed call leaves both
    // false.
    bool lowered = false, ok = true;
    DacOverrideDropped() {
        if (geteuid() != 0) return;
        ok = syscall(SYS_capget, &head, saved) == 0;
        if (!ok) return;
        __user_cap_data_struct less[2] = {saved[0], saved[1]};
        // Both capability numbers are below 32, so their bits are in element 0. Only the effective
        // set is reduced; the permitted set keeps them, without which the destructor could not
        // raise them again.
        less[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        ok = lowered = syscall(SYS_capset, &head, less) == 0;
    }
    ~DacOverrideDropped() {
        if (lowered) syscall(SYS_capset, &head, saved);
    }
};

// Runs conversion and stamping once per test, so each import starts from a bundle the program
// wrote itself. The plan and the trace's MD5 are members set before SetUp, which uses both.
class VeskarCaptureArtifact : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gktest::write_file(dir.file("t.txt"), kTrace));
        VeskarV1MednafenTraceFileReceipt r;
        const std::string trace = dir.file("t.txt"), log = dir.file("log.txt");
        VeskarV1MednafenTraceConversion q{trace.c_str(), trace_md5.c_str(), log.c_str()};
        ASSERT_EQ(veskar_v1_track02_mednafen_trace_convert_file(&q, &r), 1);
        char md5[33];
        ASSERT_EQ(veskar_v1_track02_mednafen_trace_stamp_handoff_envelope(&r, &p, dir.file("stamped.txt").c_str(), md5),
                  1);
        stamped = read(dir.file("stamped.txt"));
        good = with_descriptors(stamped, "descriptor_selector=2a\ndescriptor_ordinal=7\ndescriptor_source_hash=abc\n");
    }
    // Inserts the lines before the first route line, straight after the campaign route. Five
    // header lines, three descriptor lines and three routes make the eleven lines of a whole
    // bundle.
    static std::string with_descriptors(const std::string &bundle, const std::string &lines) {
        std::string b = bundle;
        b.insert(b.find("route=0"), lines);
        return b;
    }
    // The import of a bundle text written under its own MD5.
    VeskarV1Track02CaptureArtifact import(const std::string &text, const std::string &trace = "") {
        EXPECT_TRUE(gktest::write_file(dir.file("bundle.txt"), text));
        const std::string md5 = gktest::md5_of(text), bundle = dir.file("bundle.txt");
        const std::string trace_path = trace.empty() ? dir.file("t.txt") : trace;
        VeskarV1Track02CaptureArtifactRequest q{bundle.c_str(), md5.c_str(), trace_path.c_str(), trace_md5.c_str()};
        VeskarV1Track02CaptureArtifact a;
        EXPECT_EQ(veskar_v1_track02_capture_artifact_import(&p, &q, &a), 1);
        return a;
    }
    gktest::TempDir dir;
    const std::string trace_md5 = gktest::md5_of(kTrace);
    const VeskarV1Track02CaptureTargetPlan p = plan();
    std::string stamped, good;
};

TEST_F(VeskarCaptureArtifact, ABundleWithItsDescriptorLinesIsImported) {
    const VeskarV1Track02CaptureArtifact a = import(good);
    ASSERT_EQ(a.status, 2u);
    EXPECT_EQ(a.variant, 2u);
    EXPECT_EQ(std::string(a.trace_md5), trace_md5);
    EXPECT_EQ(std::string(a.artifact_md5), gktest::md5_of(good));
    EXPECT_EQ(a.plan_identity, veskar_v1_track02_capture_target_plan_identity(&p));
    EXPECT_EQ(a.campaign_route, 2u);
    // The selector is read as hexadecimal, so the text 2a gives 0x2A, or 42.
    EXPECT_EQ(a.descriptor_selector, 0x2A);
    EXPECT_EQ(a.descriptor_ordinal, 7u);
    EXPECT_EQ(a.descriptor_source_hash, 0xABCu);
    EXPECT_EQ(a.cd_record[1], 0xB01u);
    EXPECT_EQ(a.destination_identity[2], 0x4446u);
    EXPECT_EQ(a.final_flag, 1u);
}

TEST_F(VeskarCaptureArtifact, BundlesOutsideTheFormatAreRejected) {
    std::string route3 = good;
    route3.replace(route3.find("campaign_route=2"), 16, "campaign_route=3");
    std::string big = good;
    // The zeros go right after the equals sign, so the ordinal still has the value 7 and the file
    // only grows, to 8,193 bytes.
    big.insert(big.find("descriptor_ordinal=") + 19, std::string(8193 - good.size(), '0'));
    ASSERT_EQ(big.size(), 8193u);
    std::string changed_route = good;
    // The new route line is still well formed, but the plan holds 0x1112 for route 1. The import
    // has to compare each bundle with the plan it is given.
    changed_route.replace(changed_route.find("loader_checksum=1112"), 20, "loader_checksum=1113");
    std::string upper = good;
    upper.replace(upper.find("track02_md5=f2"), 14, "track02_md5=F2");
    // The selector 10000 is hexadecimal, 65,536, one more than 16 bits can hold. Cut to 16 bits it
    // would turn into 0, which is refused as well.
    struct Case {
        const char *what;
        std::string text;
    } const cases[] = {
        {"as stamped, without descriptor lines", stamped},
        {"a twelfth line, even empty", good + "\n"},
        {"a twelfth line", good + "route=3\n"},
        {"8,193 bytes", big},
        {"campaign route 3", route3},
        {"selector 0", with_descriptors(stamped, "descriptor_selector=0\ndescriptor_ordinal=7\ndescriptor_source_hash=abc\n")},
        {"selector 0x10000",
         with_descriptors(stamped, "descriptor_selector=10000\ndescriptor_ordinal=7\ndescriptor_source_hash=abc\n")},
        {"a zero source hash",
         with_descriptors(stamped, "descriptor_selector=2a\ndescriptor_ordinal=7\ndescriptor_source_hash=0\n")},
        {"a route value the plan does not hold", changed_route},
        {"an upper-case MD5", upper},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const VeskarV1Track02CaptureArtifact a = import(c.text);
        EXPECT_EQ(a.status, 1u);
        EXPECT_EQ(a.final_flag, 0u);
    }
    // A link to a valid bundle, and a bundle under another MD5.
    ASSERT_TRUE(gktest::write_file(dir.file("real.txt"), good));
    ASSERT_EQ(symlink(dir.file("real.txt").c_str(), dir.file("link.txt").c_str()), 0);
    const std::string md5 = gktest::md5_of(good), link = dir.file("link.txt"), real = dir.file("real.txt");
    const std::string trace = dir.file("t.txt");
    VeskarV1Track02CaptureArtifact a;
    VeskarV1Track02CaptureArtifactRequest q{link.c_str(), md5.c_str(), trace.c_str(), trace_md5.c_str()};
    ASSERT_EQ(veskar_v1_track02_capture_artifact_import(&p, &q, &a), 1);
    EXPECT_EQ(a.status, 1u);
    // The MD5 given for the bundle is now the trace's: correct in form, but belonging to another
    // file. The path is the real file, so the link plays no part.
    q = {real.c_str(), trace_md5.c_str(), trace.c_str(), trace_md5.c_str()};
    ASSERT_EQ(veskar_v1_track02_capture_artifact_import(&p, &q, &a), 1);
    EXPECT_EQ(a.status, 1u);
    q = {real.c_str(), "", trace.c_str(), trace_md5.c_str()};
    ASSERT_EQ(veskar_v1_track02_capture_artifact_import(&p, &q, &a), 1);
    EXPECT_EQ(a.status, 0u);
    EXPECT_EQ(veskar_v1_track02_capture_artifact_import(&p, &q, nullptr), 0);
}

// A trace the inspection cannot read at all (status 0) leaves the artifact
// at status 0, not rejected.
TEST_F(VeskarCaptureArtifact, ATraceThatCannotBeReadLeavesNothingRead) {
    // The content is the valid trace, so only the missing read permission can change the outcome.
    ASSERT_TRUE(gktest::write_file(dir.file("closed.txt"), kTrace));
    ASSERT_EQ(chmod(dir.file("closed.txt").c_str(), 0), 0);
    // The superuser reads past file permissions; it lays that power down for
    // the call (it stays permitted, so it is taken up again after).
    DacOverrideDropped dropped;
    // Without this skip a superuser who kept the capabilities would open the file in spite of its
    // mode, and the test would fail for a reason outside the import. When dropped goes out of
    // scope the capabilities return, before the fixture's directory is destroyed.
    if (!dropped.ok) GTEST_SKIP() << "the superuser cannot lay down its file powers here";
    EXPECT_EQ(import(good, dir.file("closed.txt")).status, 0u);
}

}  // namespace
