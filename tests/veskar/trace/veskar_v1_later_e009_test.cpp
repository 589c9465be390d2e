// The loader's later system-card read bound from the synthetic captured
// run's plain and CD traces, and the final bind of its dynamic CD read
// capture to the synthetic US BIN's start-up media receipt.
#include "veskar/trace/veskar_v1_later_e009.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "shared/core/gk_fnv.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_row_catalogue.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/startup/veskar_v1_capture_manifest.h"
#include "veskar/trace/veskar_v1_trace_grammar.h"

namespace vk = gktest::veskar;

namespace {

// Gives a view of the string's storage, not a copy, so it is valid only while the string lives
// unchanged.
const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Replaces every occurrence, and resumes behind the inserted text so that a `to` which contains
// `from` is not matched again. `from` must not be empty. If it does not occur, the text comes back
// unchanged, and a case that expects a refusal would then fail visibly.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The text's first line that begins with `prefix`, with its line feed.
std::string line_of(const std::string &text, const std::string &prefix) {
    // The prefix must occur in the text, and its first occurrence must be at the start of a line;
    // if it is absent, substr throws. The line feed is kept so that the result can be appended as
    // a full line or cut out without leaving an empty one.
    const size_t at = text.find(prefix);
    return text.substr(at, text.find('\n', at) - at + 1);
}

// The sum is 3123, or c33 in hexadecimal, which is how the traces write it. The manifest counts
// from 225 sectors further in, so its own number for the same level is 2898.
constexpr uint32_t kRecord = 225 + 2898;  // the initial level's raw sector in the US BIN

class VeskarLaterE009 : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // The catalogue is installed before the digest is asked for, and the test body is skipped
        // if the installation fails.
        ASSERT_TRUE(vk::install_disc_catalogue(catalogue, "", &error)) << error;
        md5 = veskar_v1_track02_md5_for_variant(2);
    }
    // The writer's US capture, bound to the US BIN.
    VeskarV1DynamicCdReadCapture bound_capture() const {
        const vk::Disc &d = vk::disc();
        VeskarV1DynamicCdReadCapture in, out;
        // Two steps in fixed order: the text is read into `in`, then `in` is bound to the disc
        // image to give `out`. EXPECT is used because ASSERT returns without a value and cannot
        // stand in a function that returns one.
        EXPECT_EQ(veskar_v1_raw_loader_trace_ingest_mednafen_capture(vk::capture_run().us_capture.c_str(), md5.c_str(),
                                                                     &in),
                  1);
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_track02_destination_span(&in, bytes(d.us_bin), d.us_bin.size(),
                                                                           md5.c_str(), &out),
                  1);
        return out;
    }
    // Makes a fresh bound capture for each call, so that only the trace text differs between
    // cases. The result is handed back unchecked because some tests expect 1 and others 0.
    int bind(const std::string &trace, VeskarV1LaterE009Sector *out) const {
        const vk::Disc &d = vk::disc();
        const VeskarV1DynamicCdReadCapture c = bound_capture();
        return veskar_v1_raw_loader_trace_bind_later_e009_sector(&c, trace.c_str(), bytes(d.us_bin), d.us_bin.size(),
                                                                 md5.c_str(), out);
    }
    std::string md5;
    gktest::ScopedTestCatalogue catalogue;
};

}  // namespace

TEST_F(VeskarLaterE009, ThePlainTraceBindsTheInitialLevelRecord) {
    const vk::Disc &d = vk::disc();
    VeskarV1LaterE009Sector s;
    ASSERT_EQ(bind(vk::capture_run().us_later_e009, &s), 1);
    EXPECT_EQ(s.variant, 2u);
    EXPECT_STREQ(s.track02_md5, md5.c_str());
    EXPECT_EQ(s.loader_sector, 1248u);
    EXPECT_EQ(s.e009_record, kRecord);
    EXPECT_EQ(s.manifest_record, 2898);
    EXPECT_EQ(s.manifest_entry, 217u);  // the manifest's last entry names the initial level
    EXPECT_EQ(s.caller_pc, 0x38A0);
    // The call is opcode 20, a JSR of three bytes, so execution resumes at 0x38A0 + 3 = 0x38A3.
    EXPECT_EQ(s.return_pc, 0x38A3);
    EXPECT_EQ(s.sector_count, 1);
    // The cast makes the product 64 bits wide: 3123 * 2352 = 7345296, and the user data then
    // starts at 7345312.
    EXPECT_EQ(s.raw_offset, (uint64_t)kRecord * 2352);
    EXPECT_EQ(s.user_offset, s.raw_offset + 16);
    EXPECT_EQ(s.bytes, 2048u);
    // Covers only the 2048 user bytes; the witness test below hashes the whole raw sector instead.
    EXPECT_EQ(s.hash, gk_fnv1a32(d.us_bin.data() + s.user_offset, 2048));
    EXPECT_EQ(s.flags[2], 1u);
}

TEST_F(VeskarLaterE009, ThePlainTraceIsRefused) {
    const std::string trace = vk::capture_run().us_later_e009;
    // Both lines are cut from the good trace, so the cases can repeat or remove them exactly as
    // the writer made them.
    const std::string dispatch = line_of(trace, "later_system_card_e009_dispatch ");
    const std::string ret = line_of(trace, "later_system_card_e009_return ");
    // An edit reaches every line that holds the words. Changing return_pc to 38a4 alters dispatch
    // and return alike, so they still agree and only the distance from the caller is wrong. The
    // prefix 38a3 before record=c33 limits that edit to the return line. In the last case the
    // registers, dispatch and return all say c34, so just the manifest lookup can refuse: 3124 -
    // 225 = 2899 has no entry.
    const struct {
        const char *what;
        std::string trace;
    } cases[] = {
        {"two equal dispatch lines", trace + dispatch},
        {"two equal return lines", trace + ret},
        {"no header", replaced(trace, "source=mednafen-pce-instrumented\n", "")},
        {"two headers", "source=mednafen-pce-instrumented\n" + trace},
        {"no return line", replaced(trace, ret, "")},
        {"a return to another address", replaced(trace, "return_pc=38a3", "return_pc=38a4")},
        // A caller three bytes below the top of the address space returns
        // nowhere: 0xFFFE + 3 does not wrap to 0x0001.
        {"a return that wraps", replaced(trace, "caller_pc=38a0 return_pc=38a3", "caller_pc=fffe return_pc=1")},
        {"a call of another routine", replaced(trace, "caller_target=e009", "caller_target=e00c")},
        {"a record its registers do not spell", replaced(trace, "record_ch=0", "record_ch=1")},
        {"a dispatch that does not parse", replaced(trace, "sector_count=1", "sector_count=0")},
        {"the return of another record", replaced(trace, "38a3 record=c33", "38a3 record=c34")},
        {"a record no manifest entry names",
         replaced(replaced(trace, "record_cl=33", "record_cl=34"), "record=c33", "record=c34")},
    };
    for (const auto &c : cases) {
        VeskarV1LaterE009Sector s;
        EXPECT_EQ(bind(c.trace, &s), 0) << c.what;
        EXPECT_EQ(s.ok, 0u) << c.what;
        // The sector is declared without a value in each round, so a zero record shows that the
        // refusing call cleared it.
        EXPECT_EQ(s.e009_record, 0u) << c.what;
    }
    // An unbound capture binds nothing.
    const vk::Disc &d = vk::disc();
    VeskarV1DynamicCdReadCapture c = bound_capture();
    // Clears one field of a capture that otherwise binds, and passes the good trace with it, so
    // the flag alone causes the refusal.
    c.bound = 0;
    VeskarV1LaterE009Sector s;
    EXPECT_EQ(veskar_v1_raw_loader_trace_bind_later_e009_sector(&c, trace.c_str(), bytes(d.us_bin), d.us_bin.size(),
                                                                md5.c_str(), &s),
              0);
}

TEST_F(VeskarLaterE009, TheRawSectorWitnessIsFoundOnce) {
    const vk::Disc &d = vk::disc();
    VeskarV1LaterE009Sector s;
    // The witness needs a sector already bound from the plain trace; the CD trace is then searched
    // for the raw read of that same sector.
    ASSERT_EQ(bind(vk::capture_run().us_later_e009, &s), 1);
    const std::string cd = vk::capture_run().us_later_e009_cd;
    VeskarV1LaterE009RawSectorWitness w;
    ASSERT_EQ(veskar_v1_raw_loader_trace_witness_later_e009_raw_sector(&s, cd.c_str(), bytes(d.us_bin),
                                                                       d.us_bin.size(), md5.c_str(), &w),
              1);
    // The CD trace numbers sectors 3009 higher than the image does, so record 3123 is read as lba
    // 6132.
    EXPECT_EQ(w.witness_lba, 3009u + kRecord);
    EXPECT_EQ(w.e009_record, kRecord);
    EXPECT_EQ(w.manifest_record, 2898u);
    EXPECT_EQ(w.sector_bytes, 2352u);
    // The whole raw sector is hashed from its first byte, header included, and the next check
    // takes its first 32 bytes from the same start. Neither begins at the user data.
    EXPECT_EQ(w.sector_hash, gk_fnv1a32(d.us_bin.data() + s.raw_offset, 2352));
    EXPECT_EQ(w.span_hash, gk_fnv1a32(d.us_bin.data() + s.raw_offset, 32));

    // lba is written in decimal, unlike the hexadecimal record fields, so to_string gives the
    // right spelling.
    const std::string witness = line_of(cd, "cd_interface_raw_sector_read lba=" + std::to_string(3009 + kRecord));
    // The match has to be unique, so even an identical second line is refused. One malformed raw
    // read, here with bytes=2048, spoils the trace although the good line is still in it.
    const struct {
        const char *what;
        std::string trace;
    } cases[] = {
        {"two matching raw reads", cd + witness},
        {"no matching raw read", replaced(cd, witness, "")},
        {"a raw read that does not parse", cd + "cd_interface_raw_sector_read lba=1 bytes=2048 sector_fnv1a=1 "
                                                "span_offset=0 span_bytes=32 span_fnv1a=1\n"},
        {"no header", replaced(cd, "source=mednafen-pce-instrumented-cd\n", "")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(veskar_v1_raw_loader_trace_witness_later_e009_raw_sector(&s, c.trace.c_str(), bytes(d.us_bin),
                                                                           d.us_bin.size(), md5.c_str(), &w),
                  0)
            << c.what;
        EXPECT_EQ(w.ok, 0u) << c.what;
    }
}

TEST_F(VeskarLaterE009, LineParsersTakeWholeLinesInRange) {
    // The three numbers are the expected results of the dispatch, return and raw-sector parsers.
    // Values are tried at and past their limits: sector_count ff is taken and 100 is not, record
    // ffffff is taken and 1000000 is not. A blank at the end, a sector hash of 0 and a span offset
    // of 16 are refused too.
    const struct {
        const char *line;
        int dispatch, ret, raw;
    } cases[] = {
        {"later_system_card_e009_dispatch caller_pc=38a0 return_pc=38a3 caller_opcode=20 caller_target=e009 "
         "sector_count=ff record_cl=ff record_dl=ff record_ch=ff record=ffffff",
         1, 0, 0},
        {"later_system_card_e009_dispatch caller_pc=38a0 return_pc=38a3 caller_opcode=20 caller_target=e009 "
         "sector_count=100 record_cl=0 record_dl=0 record_ch=0 record=1",
         0, 0, 0},
        {"later_system_card_e009_dispatch caller_pc=38a0 return_pc=38a3 caller_opcode=20 caller_target=e009 "
         "sector_count=1 record_cl=0 record_dl=0 record_ch=0 record=1000000",
         0, 0, 0},
        {"later_system_card_e009_dispatch caller_pc=10000 return_pc=38a3 caller_opcode=20 caller_target=e009 "
         "sector_count=1 record_cl=0 record_dl=0 record_ch=0 record=1",
         0, 0, 0},
        {"later_system_card_e009_return caller_pc=38a0 return_pc=38a3 record=c33", 0, 1, 0},
        {"later_system_card_e009_return caller_pc=38a0 return_pc=38a3 record=c33 ", 0, 0, 0},
        {"cd_interface_raw_sector_read lba=6132 bytes=2352 sector_fnv1a=1 span_offset=0 span_bytes=32 span_fnv1a=2",
         0, 0, 1},
        {"cd_interface_raw_sector_read lba=6132 bytes=2352 sector_fnv1a=0 span_offset=0 span_bytes=32 span_fnv1a=2",
         0, 0, 0},
        {"cd_interface_raw_sector_read lba=6132 bytes=2352 sector_fnv1a=1 span_offset=16 span_bytes=32 span_fnv1a=2",
         0, 0, 0},
    };
    for (const auto &c : cases) {
        const size_t n = std::strlen(c.line);
        VkrLaterE009Dispatch d;
        VkrLaterE009Return r;
        VkrRawSectorSpan s;
        // Each line goes to all three parsers, which also shows that none of them accepts a line
        // meant for another. The length is passed without a line feed.
        EXPECT_EQ(vkr_trace_parse_later_e009_dispatch(c.line, n, &d), c.dispatch) << c.line;
        EXPECT_EQ(vkr_trace_parse_later_e009_return(c.line, n, &r), c.ret) << c.line;
        EXPECT_EQ(vkr_trace_parse_raw_sector_span(c.line, n, &s), c.raw) << c.line;
    }
}

TEST_F(VeskarLaterE009, TheFinalBindKeepsTheSpanOutOfTheBitmapRange) {
    const vk::Disc &d = vk::disc();
    auto media = std::make_unique<VeskarV1StartupMediaReceipt>();
    veskar_v1_startup_media_capture_track02_state_receipt(bytes(d.us_bin), d.us_bin.size(), md5.c_str(), media.get());
    // The final bind takes its bitmap range from this receipt, so the test stops here if the
    // routes are not complete.
    ASSERT_EQ(veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(media.get()), 1);
    const VeskarV1DynamicCdReadCapture capture = bound_capture();
    VeskarV1DynamicCdReadCapture out;
    ASSERT_EQ(veskar_v1_raw_loader_trace_final_bind(&capture, media.get(), &out), 1);
    EXPECT_EQ(out.route_bound, 1u);
    EXPECT_EQ(out.bitmap_bound, 1u);
    EXPECT_EQ(out.bitmap_first_offset, media->route_offsets[2][0]);
    EXPECT_EQ(out.bitmap_last_offset, media->route_offsets[2][1]);
    EXPECT_EQ(out.bitmap_count, media->route_tiles[2]);
    EXPECT_EQ(out.route_mask, media->complete.mask);
    EXPECT_EQ(out.route_count, (uint32_t)media->complete.count);
    // Binding adds the route data and must carry the span's hash over unchanged.
    EXPECT_EQ(out.span_fnv1a, capture.span_fnv1a);

    // The start-up raw-media receipt now reports the trace bound.
    VeskarV1RawMediaGraphicsReceipt receipt;
    EXPECT_EQ(veskar_v1_boot_startup_raw_media_graphics_receipt_from_loader_trace(media.get(), &capture, &receipt), 1);
    EXPECT_EQ(receipt.loader_trace_bound, 1u);
    EXPECT_EQ(receipt.ready, 1u);

    // The span (32 bytes from raw offset + 16) against a moved range.
    const uint64_t span = capture.raw_offset + 16;
    const struct {
        const char *what;
        uint64_t first, last;
        int bound;
    } cases[] = {
        {"span ends where the range starts", span + 32, span + 1000, 1},
        {"span starts 16 bytes before the range", span + 16, span + 1000, 0},
        {"span inside the range", span - 100, span + 100, 0},
        {"span starts at the last tile", span - 100, span, 0},
        {"span starts right after the last tile", span - 100, span - 32, 1},
        {"a range that ends before it starts", span + 100, span + 50, 0},
    };
    for (const auto &c : cases) {
        // Each case edits its own copy, so the receipt from the disc stays as captured for the
        // next case and for the checks after the loop.
        auto moved = std::make_unique<VeskarV1StartupMediaReceipt>(*media);
        moved->route_offsets[2][0] = c.first;
        moved->route_offsets[2][1] = c.last;
        EXPECT_EQ(veskar_v1_raw_loader_trace_final_bind(&capture, moved.get(), &out), c.bound) << c.what;
        EXPECT_EQ(out.route_bound, (uint32_t)c.bound) << c.what;
    }
    // A capture of the other edition, or one not bound, is refused.
    VeskarV1DynamicCdReadCapture other = capture;
    // The media receipt comes from the US image, variant 2, so changing this one field is enough
    // for a refusal.
    other.variant = 1;
    EXPECT_EQ(veskar_v1_raw_loader_trace_final_bind(&other, media.get(), &out), 0);
    // Starts again from the good capture; otherwise the wrong variant would still be there and
    // hide the effect of the cleared bound flag.
    other = capture;
    other.bound = 0;
    EXPECT_EQ(veskar_v1_raw_loader_trace_final_bind(&other, media.get(), &out), 0);
    EXPECT_EQ(out.ok, 0u);
}
