// Title D's IRQ2 preflight texts and captures, on the synthetic captured
// run (veskar_capture_run.h) of the synthetic disc and changed copies of it.
#include "veskar/trace/veskar_v1_irq2_preflight.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace vk = gktest::veskar;

namespace {

// Views the string's own storage without a copy, so the string must outlive the pointer and stay
// unchanged while it is in use. The length does not travel with it, so callers pass size() beside
// it.
const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// The text with the line that begins with `prefix` replaced (dropped when
// `line` is empty).
std::string with_line(const std::string &text, const std::string &prefix, const std::string &line) {
    // The search looks for a line feed before the prefix so that the same words in the middle of a
    // line do not match; the first line has no line feed before it and is compared apart. The
    // prefix must be present: find would give npos, and npos + 1 is 0, which names the first line.
    const size_t at =
        text.compare(0, prefix.size(), prefix) == 0 ? 0 : text.find("\n" + prefix) + 1;
    // The line must end in a line feed, since the text after it is taken from end + 1.
    const size_t end = text.find('\n', at);
    // With text "a\nb\nc\n", prefix "b" and line "x", at is 2 and end is 3, so the parts are
    // "a\n", "x\n" and "c\n". The line feed is added here, so callers pass `line` without one.
    return text.substr(0, at) + (line.empty() ? "" : line + "\n") + text.substr(end + 1);
}

// Puts a carriage return before each line feed, so "a\n" becomes "a\r\n". The words of a capture
// stay the same, and a refusal can only come from the line ends.
std::string crlf(const std::string &text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// Base of the tests that need disc and card digests. The tests that only read text use plain TEST
// and run without an installed catalogue.
class VeskarIrq2 : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // The statements for the captured run are appended to the disc catalogue's text, and both
        // are installed as one. A failed ASSERT in SetUp makes the framework skip the test body,
        // so no test runs on a half-prepared catalogue.
        ASSERT_TRUE(catalogue.install(
            vk::catalogue_text() + vk::capture_run_catalogue_statements(run()), &error))
            << error;
    }
    static const vk::CaptureRun &run() { return vk::capture_run(); }
    static std::string md5(int variant) { return veskar_v1_track02_md5_for_variant(variant); }
    // Computed from the card's bytes at each call, so it names the unchanged card even where a
    // test passes changed bytes next to it.
    static std::string card_md5() { return gktest::md5_of(run().system_card); }
    // A member rather than a global: the framework builds a new fixture object for each test, so
    // each test has its own.
    gktest::ScopedTestCatalogue catalogue;
};

}  // namespace

TEST(VeskarIrq2Preflight, EachTextGivesItsStatusAndName) {
    // Position matters: entry status - 1 is the name of that status, so "system_card_missing" is
    // status 1 and "ready" is status 10.
    const char *const names[] = {"system_card_missing",
                                 "system_card_hash_mismatch",
                                 "capture_schema_invalid",
                                 "ipl_stage2_unverified",
                                 "stage3_static_unverified",
                                 "stage2_stage3_transfer_invalid",
                                 "trace_completion_invalid",
                                 "trace_missing",
                                 "trace_invalid",
                                 "ready"};
    for (uint32_t status = 1; status <= 10; ++status) {
        const std::string text = vk::preflight_text((int)status);
        VeskarV1Irq2PreflightDiagnostic d;
        EXPECT_EQ(veskar_v1_irq2_preflight_diagnostic_from_redacted_receipt(text.c_str(), &d), 1)
            << text;
        EXPECT_EQ(d.status, status);
        // The diagnostic is declared without an initial value, so the fields compared here must
        // have been written by the call.
        EXPECT_EQ(d.found, 1u);
        EXPECT_STREQ(veskar_v1_irq2_preflight_status_name(status), names[status - 1]);
        // Blocked or ready, the launcher takes every recognised status.
        VeskarV1Irq2PreflightLauncherReceipt r;
        ASSERT_EQ(veskar_v1_irq2_preflight_launcher_receipt_from_redacted_receipt(text.c_str(), &r),
                  1);
        EXPECT_EQ(r.tag, 0x564B5046u);
        EXPECT_EQ(r.version, 1);
        EXPECT_EQ(r.status, status);
        // For flags that hold 0 or 1, a sum of 2 means that both are set.
        EXPECT_EQ(r.flags[0] + r.flags[1], 2u);
    }
    // 0 and 11 lie just outside the range 1 to 10 on either side, and both must give the fallback
    // name rather than read past the names.
    EXPECT_STREQ(veskar_v1_irq2_preflight_status_name(0), "malformed");
    EXPECT_STREQ(veskar_v1_irq2_preflight_status_name(11), "malformed");
}

TEST(VeskarIrq2Preflight, TheFirstRuleThatHoldsDecides) {
    // The two opening tokens that the recognised texts share. The first two cases do without it:
    // one has a longer first word, the other lacks the contract token, and neither is recognised
    // although the rest of the text says ready.
    const std::string lead = "PREFLIGHT system_card_contract=explicit_path_hash_locked ";
    // Status 0 stands for a text that no rule takes, and the loop turns it into an expected return
    // of 0. The reason given need not be the status name: extra_event_before_completion with
    // trace_completion=invalid gives 7, trace_completion_invalid. A trace that is both missing and
    // of invalid format gives 8, not 9.
    const struct {
        std::string text;
        uint32_t status;
    } cases[] = {
        {"PREFLIGHTX system_card_contract=explicit_path_hash_locked status=ready "
         "trace_fields=complete "
         "trace_completion=complete capture_schema=v2-bound",
         0},
        {"PREFLIGHT status=ready trace_fields=complete trace_completion=complete "
         "capture_schema=v2-bound",
         0},
        // Rules 1 and 10 both hold: the first wins.
        {lead +
             "status=blocked missing_reason=system_card_missing system_card=missing status=ready "
             "trace_fields=complete trace_completion=complete capture_schema=v2-bound",
         1},
        {lead + "status=blocked missing_reason=trace_missing trace=missing trace_format=invalid",
         8},
        {lead +
             "status=blocked missing_reason=extra_event_before_completion trace_completion=invalid",
         7},
        {lead + "status=blocked missing_reason=trace_schema_invalid capture_schema=invalid", 3},
        // Tokens stand whole: a longer word, or one ended by a tab, is not it.
        {lead + "status=blocked missing_reason=trace_missing trace=missingness", 0},
        {lead + "status=blocked\tmissing_reason=trace_missing trace=missing", 0},
        {lead + "status=blocked\nmissing_reason=trace_missing\ntrace=missing\n", 8},
        {lead + "status=ready trace_fields=complete trace_completion=complete", 0},
    };
    for (const auto &c : cases) {
        VeskarV1Irq2PreflightDiagnostic d;
        // The return value and the status must agree: 1 with a status from 1 to 10, or 0 with
        // status 0.
        EXPECT_EQ(veskar_v1_irq2_preflight_diagnostic_from_redacted_receipt(c.text.c_str(), &d),
                  c.status ? 1 : 0)
            << c.text;
        EXPECT_EQ(d.status, c.status) << c.text;
        VeskarV1Irq2PreflightLauncherReceipt r;
        // Filled with a pattern that is not zero, so that a tag of 0 after a refusal shows the
        // call cleared it and did not just leave it alone.
        std::memset(&r, 0x5A, sizeof r);
        EXPECT_EQ(
            veskar_v1_irq2_preflight_launcher_receipt_from_redacted_receipt(c.text.c_str(), &r),
            c.status ? 1 : 0);
        if (!c.status) {
            EXPECT_EQ(r.tag, 0u) << c.text;  // cleared
        }
    }
    // An empty token is refused even though an empty string can be found at any position.
    EXPECT_EQ(has_redacted_token("a b", ""), 0);
    // The first "b" ends a longer word and does not count; the search has to go on to the second
    // one, which stands alone.
    EXPECT_EQ(has_redacted_token("ab b", "b"), 1);
    EXPECT_EQ(has_redacted_token("ab", "b"), 0);
    // Null for both the text and the result must give 0 without either being used.
    EXPECT_EQ(veskar_v1_irq2_preflight_diagnostic_from_redacted_receipt(nullptr, nullptr), 0);
}

// Starts from one accepted capture and changes it in one respect per case, so each refusal belongs
// to the rule its label names.
TEST_F(VeskarIrq2, TheControllerWaitIsTheCardsLoop) {
    const std::string ok = run().controller_wait;
    VeskarV1SystemCardControllerWait w;
    ASSERT_EQ(veskar_v1_system_card_controller_wait_from_mednafen_capture(ok.c_str(), &w), 1);
    EXPECT_EQ(w.ok, 1u);
    // The expected values of 1800 to 1804, in that order. The fourth is 2, which is why the case
    // that writes cd_1803=3 is refused.
    const uint8_t cd[5] = {0xD0, 0, 0, 2, 0};
    EXPECT_EQ(std::memcmp(w.cd, cd, 5), 0);
    // The blank at the end belongs to the prefix, so that with_line matches the whole pc value.
    // The cases reuse it to begin the replacement line.
    const std::string baseline = "post_latch_cd_baseline_pc=c897 ";
    const struct {
        const char *what;
        std::string text;
    } refused[] = {
        {"a dynamic read line", ok + "dynamic_cd_read_transaction pc=4090\n"},
        {"CR LF", crlf(ok)},
        {"two headers", "source=mednafen-pce-instrumented\n" + ok},
        {"another 1803",
         with_line(ok, baseline, baseline + "cd_1800=d0 cd_1801=0 cd_1802=0 cd_1803=3 cd_1804=0")},
        {"text after the baseline", with_line(ok, baseline,
                                              baseline + "cd_1800=d0 cd_1801=0 cd_1802=0 cd_1803=2 "
                                                         "cd_1804=0 x")},
        {"$222D not 0",
         with_line(ok, "c860_window_pc=c8c4 ",
                   "c860_window_pc=c8c4 physical_pc=1f08c4 instruction=LDA $222D  @ $222D = $01")},
        {"one blank before @",
         with_line(ok, "c860_window_pc=c8c4 ",
                   "c860_window_pc=c8c4 physical_pc=1f08c4 instruction=LDA $222D @ $222D = $00")},
        {"no branch back",
         with_line(ok, "c860_window_pc=c8cd ", "c860_window_pc=c8cd physical_pc=1f08cd")},
        {"no c8cb line", with_line(ok, "c860_window_pc=c8cb ", "")},
    };
    // The result object is shared by all the cases and was filled by the accepted capture above,
    // so ok must be taken back to 0 by the refusing call.
    for (const auto &c : refused) {
        EXPECT_EQ(veskar_v1_system_card_controller_wait_from_mednafen_capture(c.text.c_str(), &w),
                  0)
            << c.what;
        EXPECT_EQ(w.ok, 0u) << c.what;
    }
    // The compare may follow its window line rather than stand on it.
    const std::string later =
        with_line(ok, "c860_window_pc=c8cd ", "c860_window_pc=c8cd physical_pc=1f08cd") +
        "instruction=BNE $C897\n";
    // The same c8cd line without its instruction is refused in the table above; only the added BNE
    // line makes this text acceptable.
    EXPECT_EQ(veskar_v1_system_card_controller_wait_from_mednafen_capture(later.c_str(), &w), 1);
}

TEST_F(VeskarIrq2, TheLiveTraceHoldsTheCardsMerge) {
    const std::string us = run().us_capture;
    VeskarV1Irq2LiveTrace t;
    ASSERT_EQ(veskar_v1_irq2_live_trace_from_mednafen_capture(us.c_str(), &t), 1);
    EXPECT_EQ(t.tag, 0x564B4932u);
    EXPECT_EQ(t.variant, 2u);
    EXPECT_EQ(t.record, 1248u);
    // The capture writes its numbers in hexadecimal: cl is e0 (224) and dl is 4, so 224 + 256 * 4
    // = 1248, which is also the 4e0 in its record field.
    EXPECT_EQ(t.record_cl + 256u * t.record_dl, 1248u);
    // Repeats the card's merge on the captured values: the AND of both status bytes is ORed into
    // the earlier F2, and the outcome must be what the capture saw at the branch.
    EXPECT_EQ(t.f2_at_branch, t.f2_before_merge | (t.status_1802 & t.status_1803));
    ASSERT_EQ(veskar_v1_irq2_live_trace_from_mednafen_capture(run().jp_capture.c_str(), &t), 1);
    EXPECT_EQ(t.variant, 1u);
    EXPECT_EQ(t.record, 1247u);

    const std::string state = "dynamic_cd_read_controller_state ";
    const std::string transaction = "dynamic_cd_read_transaction ";
    // Stops before the variant and record fields so that cases can supply their own. It is also
    // appended whole for the case with two reads.
    const std::string us_read =
        "dynamic_cd_read_transaction pc=4090 return_pc=4093 sector_count=1 destination=3800 "
        "record_register_mask=7 record_cl=e0 record_dl=4 record_ch=0 ";
    // `ok` is the expected result of both calls and `taken` the expected branch. Status 4 and 4
    // give 4 & 4 = 4, so F2 bit 2 is set and the branch is not taken; 4 and 3 give 0, so it is
    // taken. The value 104 is hexadecimal and does not fit a byte. Keep the order of the first
    // three rows, because the check after the loop picks the third by index.
    const struct {
        const char *what;
        std::string text;
        int ok;
        uint32_t taken;
    } cases[] = {
        {"F2 bit 2 set by the merge",
         with_line(us, state,
                   state +
                       "pc=e74c f5_after_cd_read=1 f5_at_irq2_entry=1 status_1802=4 status_1803=4 "
                       "f2_before_merge=0 f2_at_branch=4"),
         1, 0},
        {"F2 bit 2 clear",
         with_line(us, state,
                   state +
                       "pc=e74c f5_after_cd_read=1 f5_at_irq2_entry=1 status_1802=4 status_1803=3 "
                       "f2_before_merge=0 f2_at_branch=0"),
         1, 1},
        {"F2 against the merge",
         with_line(us, state,
                   state +
                       "pc=e74c f5_after_cd_read=1 f5_at_irq2_entry=1 status_1802=4 status_1803=4 "
                       "f2_before_merge=0 f2_at_branch=0"),
         0, 0},
        {"F5 changed before IRQ2",
         with_line(us, state,
                   state +
                       "pc=e74c f5_after_cd_read=1 f5_at_irq2_entry=0 status_1802=4 status_1803=4 "
                       "f2_before_merge=0 f2_at_branch=4"),
         0, 0},
        {"a controller value above a byte",
         with_line(
             us, state,
             state + "pc=e74c f5_after_cd_read=1 f5_at_irq2_entry=1 status_1802=104 status_1803=4 "
                     "f2_before_merge=0 f2_at_branch=4"),
         0, 0},
        {"jp_bin with record 1,248",
         with_line(us, transaction, us_read + "variant=jp_bin record=4e0"), 0, 0},
        {"record bytes that do not compose",
         with_line(
             us, transaction,
             "dynamic_cd_read_transaction pc=4090 return_pc=4093 sector_count=1 destination=3800 "
             "record_register_mask=7 record_cl=e1 record_dl=4 record_ch=0 variant=us_bin "
             "record=4e0"),
         0, 0},
        {"another register mask",
         with_line(
             us, transaction,
             "dynamic_cd_read_transaction pc=4090 return_pc=4093 sector_count=1 destination=3800 "
             "record_register_mask=6 record_cl=e0 record_dl=4 record_ch=0 variant=us_bin "
             "record=4e0"),
         0, 0},
        {"a source outside 0xE800-0xEAFF",
         with_line(us, "post_e98a_controller_transfer_source_pc=",
                   "post_e98a_controller_transfer_source_pc=eb00 "
                   "next_pc=e98d"),
         0, 0},
        {"no next_pc",
         with_line(us, "post_e98a_controller_transfer_source_pc=",
                   "post_e98a_controller_transfer_source_pc=e9b2 next_pc=e9"),
         0, 0},
        {"boot line without its load",
         with_line(us, "boot_pc=e98a ", "boot_pc=e98a instruction=LDA $22A5"), 0, 0},
        {"two reads", us + us_read + "variant=us_bin record=4e0\n", 0, 0},
        {"CR LF", crlf(us), 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(veskar_v1_irq2_live_trace_from_mednafen_capture(c.text.c_str(), &t), c.ok)
            << c.what;
        VeskarV1Irq2LiveBranch b;
        // The branch is asked for even after the trace was refused. It must refuse as well and
        // leave branch_taken at 0, so a caller that overlooks the first result still gets no
        // branch.
        EXPECT_EQ(veskar_v1_irq2_live_branch_from_trace(&t, &b), c.ok) << c.what;
        EXPECT_EQ(b.branch_taken, c.taken) << c.what;
    }
    // Only the branch test failed: the trace stays filled.
    ASSERT_EQ(veskar_v1_irq2_live_trace_from_mednafen_capture(cases[2].text.c_str(), &t), 0);
    EXPECT_EQ(t.tag, 0x564B4932u);
    EXPECT_EQ(t.status_1802, 4);
}

TEST_F(VeskarIrq2, TheGateReadsTheSystemCardItsDigestNames) {
    const vk::Disc &d = vk::disc();
    const std::string card = run().system_card;
    const std::string us = md5(2);
    VeskarV1SystemCardIrq2Gate g;
    ASSERT_EQ(veskar_v1_system_card_irq2_cd_state_gate_from_full_track02_media(
                  bytes(d.us_bin), d.us_bin.size(), us.c_str(), bytes(card), card.size(),
                  card_md5().c_str(), &g),
              1);
    EXPECT_EQ(g.variant, 2u);
    EXPECT_EQ(g.record, 1248u);
    EXPECT_EQ(g.branch_target, 0xE7B3);
    std::string merge = card;
    // Offset 2377 counts the 512-byte header, so the byte lies 1865 bytes into the card's
    // contents. The case still passes the unchanged card's digest, so the refusal has to come from
    // the bytes.
    merge[2377] = (char)0x86;  // STX $F2 where the card stores A
    const std::string cut = card.substr(512);
    // The disc image is held by pointer to avoid copying it into each row, while the card variants
    // are held by value because they are made here.
    const struct {
        const char *what;
        std::string image, digest;
        const std::string *track02;
        std::string track02_md5;
    } refused[] = {
        // The gate takes the digest as named: these isolate the length rule.
        {"without its 512-byte header", cut, card_md5(), &d.us_bin, us},
        {"cut at 262,144 bytes", card.substr(0, 262144), card_md5(), &d.us_bin, us},
        {"named under another digest", card, gktest::md5_of(cut), &d.us_bin, us},
        {"its merge changed", merge, card_md5(), &d.us_bin, us},
        {"a US ISO", card, card_md5(), &d.us_stream, md5(5)},
        {"the Japanese BIN named as the US one", card, card_md5(), &d.jp_bin, us},
    };
    for (const auto &c : refused) {
        EXPECT_EQ(veskar_v1_system_card_irq2_cd_state_gate_from_full_track02_media(
                      bytes(*c.track02), c.track02->size(), c.track02_md5.c_str(), bytes(c.image),
                      c.image.size(), c.digest.c_str(), &g),
                  0)
            << c.what;
        // The accepted call above filled this same object, so a refusal must also reset ok.
        EXPECT_EQ(g.ok, 0u) << c.what;
    }
}

TEST_F(VeskarIrq2, TheLiveBranchBindsToTheFullMedia) {
    const vk::Disc &d = vk::disc();
    const std::string card = run().system_card;
    // Pairs each edition's image with its own capture; the mixed pair is tried after the loop.
    const struct {
        const std::string *image;
        int variant;
        const std::string *capture;
    } cases[] = {{&d.us_bin, 2, &run().us_capture}, {&d.jp_bin, 1, &run().jp_capture}};
    for (const auto &c : cases) {
        VeskarV1Irq2LiveBranchReceipt r;
        ASSERT_EQ(veskar_v1_irq2_live_branch_from_mednafen_capture_and_full_track02_media(
                      bytes(*c.image), c.image->size(), md5(c.variant).c_str(), bytes(card),
                      card.size(), card_md5().c_str(), c.capture->c_str(), &r),
                  1)
            << c.variant;
        EXPECT_EQ(r.ok, 1u);
        EXPECT_EQ(r.variant, (uint32_t)c.variant);
        EXPECT_EQ(r.payload_sector, r.record);
        // A raw sector is 2352 bytes and its user data starts after 16 bytes of sync and header.
        // For record 1248 that is 1248 * 2352 + 16 = 2935312. The ull suffix keeps the product in
        // 64 bits.
        EXPECT_EQ(r.payload_user_offset, r.record * 2352ull + 16);
        // Hashed again here from the image, over the 2048 user bytes alone, so a wrong offset or
        // length in the receipt would show.
        EXPECT_EQ(r.payload_hash, vk::fnv1a32(c.image->substr(r.payload_user_offset, 2048)));
        EXPECT_EQ(r.branch.ok, 1u);
        EXPECT_EQ(r.merge_address, 0xE742);
    }
    // The Japanese capture against the US media, and a failing capture,
    // leave the receipt clear.
    VeskarV1Irq2LiveBranchReceipt r;
    std::memset(&r, 0x5A, sizeof r);
    EXPECT_EQ(veskar_v1_irq2_live_branch_from_mednafen_capture_and_full_track02_media(
                  bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(), bytes(card), card.size(),
                  card_md5().c_str(), run().jp_capture.c_str(), &r),
              0);
    EXPECT_EQ(r.ok, 0u);
    // The pattern is written again because the call before has already changed the receipt;
    // without it the second check would prove nothing about an empty capture.
    std::memset(&r, 0x5A, sizeof r);
    EXPECT_EQ(veskar_v1_irq2_live_branch_from_mednafen_capture_and_full_track02_media(
                  bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(), bytes(card), card.size(),
                  card_md5().c_str(), "", &r),
              0);
    EXPECT_EQ(r.variant, 0u);
}

// Only the first four characters are judged, so "0000rest" passes. Upper case, a letter past f, a
// string that ends early and null are all refused.
TEST(VeskarIrq2Preflight, Hex4TakesFourLowerCaseDigits) {
    const struct {
        const char *text;
        int ok;
    } cases[] = {{"e98a", 1}, {"0000rest", 1}, {"E98A", 0}, {"e98", 0}, {"e9g0", 0}, {"", 0}};
    for (const auto &c : cases) EXPECT_EQ(veskar_v1_capture_hex4(c.text), c.ok) << c.text;
    EXPECT_EQ(veskar_v1_capture_hex4(nullptr), 0);
}
