// Title D's dynamic CD read capture and game-owned FIFO payload, on the
// synthetic captured run (veskar_capture_run.h) of the synthetic disc.
#include "veskar/trace/veskar_v1_dynamic_cd_read.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <string>

#include "shared/core/gk_fnv.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_row_catalogue.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace vk = gktest::veskar;

namespace {

// Takes trace text through the steps that tie it to a disc image. The ingest parses a capture
// under a given MD5, the bind checks the parsed span against the image, and a bound capture
// together with the inspected stage 2 payload yields a sector receipt. The FIFO payload goes from
// text to disc byte in a single call, and the file importers do the reading of the text as well.
// Most refusals are made by editing a good trace with the small text helpers below. Outputs are
// often filled with 0x5A first, so that a cleared result is known to come from the call.
const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// The search resumes after the inserted text, so a replacement may contain what it replaces, as
// when "\n" becomes "\r\n". `from` must not be empty. If it does not occur, the text comes back
// unchanged.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The text without its lines that begin with `prefix`.
std::string without(const std::string &text, const std::string &prefix) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        // The text must end in a newline, because the next line is taken to start at end + 1.
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at + 1);
        if (line.compare(0, prefix.size(), prefix) != 0) out += line;
        at = end + 1;
    }
    return out;
}

// The text with `line` put before its first line that begins with `before`.
std::string inserted(const std::string &text, const std::string &before, const std::string &line) {
    // The newline in front of `before` makes it match at the start of a line and not inside one;
    // the + 1 then steps past that newline. The text's first line has no newline before it and so
    // is not found. With no match, npos + 1 wraps to 0 and the line goes to the front.
    const size_t at = text.find("\n" + before) + 1;
    return text.substr(0, at) + line + "\n" + text.substr(at);
}

class VeskarDynamicCdRead : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs without the disc
        // catalogue.
        std::string error;
        ASSERT_TRUE(vk::install_disc_catalogue(catalogue, "", &error)) << error;
    }
    static const vk::CaptureRun &run() { return vk::capture_run(); }
    static std::string md5(int variant) { return veskar_v1_track02_md5_for_variant(variant); }
    gktest::ScopedTestCatalogue catalogue;
};

}  // namespace

TEST_F(VeskarDynamicCdRead, BothCapturesBindToTheirPayloadSector) {
    const vk::Disc &d = vk::disc();
    const struct {
        const std::string *capture, *image;
        int variant;
        uint32_t record;
    } cases[] = {{&run().us_capture, &d.us_bin, 2, 1248}, {&run().jp_capture, &d.jp_bin, 1, 1247}};
    // The two editions keep the payload one sector apart, so a record number fixed in the code
    // would fail one of the cases.
    for (const auto &c : cases) {
        const std::string m = md5(c.variant);
        VeskarV1DynamicCdReadCapture in, bound;
        ASSERT_EQ(
            veskar_v1_raw_loader_trace_ingest_mednafen_capture(c.capture->c_str(), m.c_str(), &in),
            1);
        EXPECT_EQ(in.variant, (uint32_t)c.variant);
        EXPECT_EQ(in.record, c.record);
        // The ingest is given text and a digest but no image, so the capture cannot be bound yet.
        EXPECT_EQ(in.bound, 0u);
        EXPECT_EQ(in.palette_store_count, 4u);
        // Four stores and four mask bits: the stores went to four different registers.
        EXPECT_EQ(in.palette_store_register_mask, 0xFu);
        EXPECT_EQ(in.palette_word_count, 8u);
        EXPECT_STREQ(in.track02_md5, m.c_str());
        ASSERT_EQ(veskar_v1_raw_loader_trace_bind_track02_destination_span(
                      &in, bytes(*c.image), c.image->size(), m.c_str(), &bound),
                  1);
        // The 2048 user bytes of the raw sector, from 2935312 for the US record and 2932960 for
        // the Japanese one. The span digest covers the first 32 of them, the stage 2 digest the
        // whole sector.
        const std::string payload = c.image->substr(c.record * 2352ull + 16, 2048);
        EXPECT_EQ(bound.sector, c.record);
        EXPECT_EQ(bound.user_offset, c.record * 2352ull + 16);
        EXPECT_EQ(bound.span_fnv1a, vk::fnv1a32(payload.substr(0, 32)));
        EXPECT_EQ(bound.stage2_payload_fnv1a, vk::fnv1a32(payload));
        EXPECT_EQ(bound.bound, 1u);

        VeskarV1Stage2Payload p;
        ASSERT_EQ(veskar_v1_track02_inspect_stage2_dynamic_payload(bytes(*c.image), c.image->size(),
                                                                   m.c_str(), &p),
                  1);
        VeskarV1Stage3SectorReceipt r;
        ASSERT_EQ(veskar_v1_raw_loader_trace_stage3_sector_receipt_from_bound_span(&bound, &p, &r),
                  1);
        EXPECT_EQ(r.stage2_payload_fnv1a, vk::fnv1a32(payload));
        EXPECT_EQ(r.span_bytes, 32u);
        EXPECT_EQ(r.record, c.record);
        // An ingested capture not yet bound gives no receipt.
        EXPECT_EQ(veskar_v1_raw_loader_trace_stage3_sector_receipt_from_bound_span(&in, &p, &r), 0);
        // `r` still held the good receipt from the call before, so a 0 here shows that the refusal
        // cleared it.
        EXPECT_EQ(r.ok, 0u);
    }
}

TEST_F(VeskarDynamicCdRead, PaletteWordsAreFoldedFourBytesALine) {
    const std::string us = run().us_capture, m = md5(2);
    VeskarV1DynamicCdReadCapture c;
    const std::string words =
        "dynamic_huc6260_palette_word index=1ff word=102\ndynamic_huc6260_palette_word index=3 "
        "word=0\n";
    // The run's own word lines are taken out first, so that the digest covers just the two lines
    // added at the end.
    ASSERT_EQ(veskar_v1_raw_loader_trace_ingest_mednafen_capture(
                  (without(us, "dynamic_huc6260_palette_word ") + words).c_str(), m.c_str(), &c),
              1);
    uint32_t h = GK_FNV32_BASIS;
    // Index and word are each folded low byte first: index 1FF and word 102 give FF 01 02 01,
    // index 3 and word 0 give 03 00 00 00. A zero word still adds its two bytes.
    for (uint8_t b : {0xFF, 0x01, 0x02, 0x01, 0x03, 0x00, 0x00, 0x00}) h = gk_fnv1a32_byte(h, b);
    EXPECT_EQ(c.palette_word_fnv1a, h);
    EXPECT_EQ(c.first_palette_word_index, 0x1FF);
    EXPECT_EQ(c.first_palette_word, 0x102);
    // Without words the digest stays at the offset basis.
    ASSERT_EQ(veskar_v1_raw_loader_trace_ingest_mednafen_capture(
                  without(us, "dynamic_huc6260_palette_word ").c_str(), m.c_str(), &c),
              1);
    // Palette words are optional to the ingest, unlike the palette stores, whose absence is
    // refused in the next test.
    EXPECT_EQ(c.palette_word_count, 0u);
    EXPECT_EQ(c.palette_word_fnv1a, 0x811C9DC5u);
}

TEST_F(VeskarDynamicCdRead, TheIngestRefusesLinesOutOfOrderOrOutOfBounds) {
    const std::string us = run().us_capture, m = md5(2);
    const std::string span = "dynamic_cd_read_destination_span ",
                      store = "dynamic_huc6260_palette_store ";
    // It has no newline of its own, since `inserted` adds one.
    const std::string first_store =
        "dynamic_huc6260_palette_store pc=3810 physical_pc=1f1810 opcode=8d address=402 "
        "accumulator=1";
    // Several cases sit one step past a limit: 33 bytes where 32 pass, port 406 where 405 passes,
    // and index 200, which is hexadecimal for 512, where 1ff passes. The last three leave the
    // capture text whole and pair it with another variant's digest.
    const struct {
        const char *what;
        std::string text, md5;
    } refused[] = {
        {"a second transaction line at the end", us + "dynamic_cd_read_transaction pc=4090\n", m},
        {"a second transaction line after the span",
         inserted(us, "dynamic_cd_read_controller_state ", "dynamic_cd_read_transaction again"), m},
        {"a 33-byte span", replaced(us, "bytes=32", "bytes=33"), m},
        {"no span", without(us, span), m},
        {"stores before the controller state",
         inserted(without(us, store), "dynamic_cd_read_controller_state ", first_store), m},
        {"no store", without(us, store), m},
        {"a store that is not STA absolute",
         replaced(us, "opcode=8d address=402", "opcode=8c address=402"), m},
        {"a store past the colour ports", replaced(us, "address=405", "address=406"), m},
        {"a colour index of 512", us + "dynamic_huc6260_palette_word index=200 word=0\n", m},
        {"the US digest for the Japanese capture", run().jp_capture, m},
        {"the Japanese digest for the US capture", us, md5(1)},
        {"the CloneCD digest", us, md5(3)},
    };
    for (const auto &c : refused) {
        VeskarV1DynamicCdReadCapture out;
        std::memset(&out, 0x5A, sizeof out);
        EXPECT_EQ(
            veskar_v1_raw_loader_trace_ingest_mednafen_capture(c.text.c_str(), c.md5.c_str(), &out),
            0)
            << c.what;
        EXPECT_EQ(out.ok, 0u) << c.what;
        // A digest that had merely been started would hold the FNV offset basis, as it does for a
        // capture without words. Zero therefore shows that the whole result was cleared.
        EXPECT_EQ(out.palette_word_fnv1a, 0u) << c.what;  // all clear
    }
    // fnv1a=0 on the span line itself.
    const size_t at = us.find("fnv1a=", us.find(span)) + 6;
    std::string zero = us;
    // The search for "fnv1a=" began at the span line, so a digest on an earlier line is left
    // alone. Everything from the value to the end of the line becomes "0".
    zero.replace(at, zero.find('\n', at) - at, "0");
    VeskarV1DynamicCdReadCapture out;
    EXPECT_EQ(veskar_v1_raw_loader_trace_ingest_mednafen_capture(zero.c_str(), m.c_str(), &out), 0);
}

TEST_F(VeskarDynamicCdRead, TheSpanBindsOnlyToTheDiscItWasTakenFrom) {
    const vk::Disc &d = vk::disc();
    const std::string m = md5(2);
    VeskarV1DynamicCdReadCapture in, out;
    ASSERT_EQ(veskar_v1_raw_loader_trace_ingest_mednafen_capture(run().us_capture.c_str(),
                                                                 m.c_str(), &in),
              1);
    VeskarV1DynamicCdReadCapture uncomposed = in;
    // `record` keeps its value while one of the bytes it is composed from changes, so the two no
    // longer agree.
    uncomposed.record_cl ^= 1;
    VeskarV1DynamicCdReadCapture other_span = in;
    other_span.span_fnv1a ^= 1;
    // A disc changed inside the span, named as the US BIN edition.
    std::string changed = d.us_bin;
    // Byte 20 of the user data lies inside the 32-byte span, so the flipped bit changes the span's
    // digest.
    changed[1248 * 2352 + 16 + 20] ^= 1;
    const std::string changed_md5 = gktest::md5_of(changed);
    VeskarV1DynamicCdReadCapture renamed = in;
    // The capture takes the changed disc's MD5, terminator included, so that its digest agrees
    // with the one passed to the bind. What is left to differ is the span.
    std::memcpy(renamed.track02_md5, changed_md5.c_str(), 33);
    std::string error;
    // The changed image is entered as an edition, so its MD5 is a known one and the refusal below
    // has to come from its content.
    ASSERT_TRUE(catalogue.install(
        vk::catalogue_text() + "edition veskar pce-en " + changed_md5 + "\n", &error));
    const struct {
        const char *what;
        const VeskarV1DynamicCdReadCapture *capture;
        const std::string *image;
        std::string md5;
    } refused[] = {
        {"record bytes that do not compose", &uncomposed, &d.us_bin, m},
        {"another span digest", &other_span, &d.us_bin, m},
        {"another digest than the ingest's", &in, &d.us_bin, md5(1)},
        {"a changed disc", &renamed, &changed, changed_md5},
    };
    for (const auto &c : refused) {
        std::memset(&out, 0x5A, sizeof out);
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_track02_destination_span(
                      c.capture, bytes(*c.image), c.image->size(), c.md5.c_str(), &out),
                  0)
            << c.what;
        EXPECT_EQ(out.ok, 0u) << c.what;
    }
    // The changed disc's own capture binds to it.
    const std::string own = vk::dynamic_cd_read_capture(changed, vk::Edition::Us);
    // This is the counterpart to the last refusal: the same image and digest pass once the capture
    // was taken from that image. It reuses `in`, which the table above points to, and so must come
    // after the loop.
    ASSERT_EQ(
        veskar_v1_raw_loader_trace_ingest_mednafen_capture(own.c_str(), changed_md5.c_str(), &in),
        1);
    EXPECT_EQ(veskar_v1_raw_loader_trace_bind_track02_destination_span(
                  &in, bytes(changed), changed.size(), changed_md5.c_str(), &out),
              1);
}

TEST_F(VeskarDynamicCdRead, TheFifoPayloadFollowsOneDiscByte) {
    const vk::Disc &d = vk::disc();
    const std::string m = md5(2), fifo = run().fifo_payload;
    VeskarV1GameOwnedFifoPayload p;
    ASSERT_EQ(veskar_v1_raw_loader_trace_bind_game_owned_fifo_payload(
                  fifo.c_str(), bytes(d.us_bin), d.us_bin.size(), m.c_str(), &p),
              1);
    // The three confirmations add up to 3 while `claimed` stays 0, so a successful bind does not
    // set the claim.
    EXPECT_EQ(p.confirmations[0] + p.confirmations[1] + p.confirmations[2], 3u);
    EXPECT_EQ(p.claimed, 0u);
    EXPECT_EQ(p.start_lba, 4257u);
    EXPECT_EQ(p.track02_sector, 1248u);
    // The cast matters where char is signed: a disc byte of 0x80 or more would otherwise compare
    // as a negative number.
    EXPECT_EQ(p.value, (uint8_t)d.us_bin[1248 * 2352 + vk::kFifoSourceOffset]);
    EXPECT_EQ(p.dispatch_physical_pc, 0x1F1840u);

    const std::string dispatch = "main_ram_loader_e009_dispatch ";
    const std::string first_write = "pce_cd_register_write cpu_pc=e90d physical=1801 data=81\n";
    // The followed byte moved into the sector's header: offset 15 is the
    // MODE1 mode byte.
    const std::string header_byte =
        replaced(replaced(fifo, "source_offset=19", "source_offset=15"), "value=8",
                 "value=" + std::to_string((uint8_t)d.us_bin[1248 * 2352 + 15]));
    // Position in the trace decides how strict the reading is. A well-formed register write before
    // the dispatch is let through, but a malformed one there is refused, while a malformed line
    // after the consumer does no harm. The sector header cases show that the followed byte may lie
    // outside user data, provided its value matches the disc: 1 passes and 0 does not.
    const struct {
        const char *what;
        std::string text, md5;
        int ok;
    } cases[] = {
        {"a register write before the dispatch",
         inserted(fifo, dispatch,
                  "pce_cd_register_write cpu_pc=1 physical=1801 "
                  "data=0"),
         m, 1},
        {"a bad register write before the dispatch",
         inserted(fifo, dispatch, "pce_cd_register_write cpu_pc=1 physical=1802 data=0"), m, 0},
        {"a first collected write from 0xE981",
         replaced(fifo, first_write, "pce_cd_register_write cpu_pc=e981 physical=1801 data=81\n"),
         m, 0},
        {"an eighth write",
         inserted(fifo, "scsi_read_command ",
                  "pce_cd_register_write cpu_pc=e981 physical=1801 "
                  "data=0"),
         m, 0},
        {"another selection byte", replaced(fifo, "data=81", "data=80"), m, 0},
        {"a consumer of another FIFO number",
         replaced(fifo, "fifo_sequence=3 logical_address", "fifo_sequence=4 logical_address"), m,
         0},
        {"a malformed dispatch", replaced(fifo, "a=20 x=0", "a=20  x=0"), m, 0},
        {"another dispatch caller", replaced(fifo, "logical_pc=3840", "logical_pc=3841"), m, 0},
        {"two headers", "source=mednafen-pce-instrumented-cd\n" + fifo, m, 0},
        {"a malformed line after the consumer",
         fifo + "pce_cd_fifo_origin_main_ram_receipt broken\n", m, 1},
        {"the Japanese digest", fifo, md5(1), 0},
        {"a byte in the sector header", header_byte, m, 1},
        {"a wrong byte in the sector header", replaced(header_byte, "value=1", "value=0"), m, 0},
        {"CR LF", replaced(fifo, "\n", "\r\n"), m, 0},
    };
    for (const auto &c : cases) {
        // With this fill `ok` would read 0x5A5A5A5A, so both outcomes, 0 and 1, have to be written
        // by the call.
        std::memset(&p, 0x5A, sizeof p);
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_game_owned_fifo_payload(
                      c.text.c_str(), bytes(d.us_bin), d.us_bin.size(), c.md5.c_str(), &p),
                  c.ok)
            << c.what;
        EXPECT_EQ(p.ok, (uint32_t)c.ok) << c.what;
    }
    // A changed disc byte no longer binds.
    std::string changed = d.us_bin;
    // Trace and digest are the ones that bound above; the image alone differs, by one bit of the
    // followed byte.
    changed[1248 * 2352 + vk::kFifoSourceOffset] ^= 1;
    EXPECT_EQ(veskar_v1_raw_loader_trace_bind_game_owned_fifo_payload(
                  fifo.c_str(), bytes(changed), changed.size(), m.c_str(), &p),
              0);
}

TEST_F(VeskarDynamicCdRead, TheFileImportersTakeOnlyRegularTraceFiles) {
    const vk::Disc &d = vk::disc();
    const std::string m = md5(2);
    gktest::TempDir dir;
    ASSERT_TRUE(vk::write_capture_run(dir.file("run"), run()));
    ASSERT_TRUE(gktest::write_file(dir.file("empty.txt"), ""));
    // One byte over the limit of 1048576, all of it empty lines.
    ASSERT_TRUE(gktest::write_file(dir.file("over.txt"), std::string(1048577, '\n')));
    ASSERT_TRUE(gktest::write_file(dir.file("closed.txt"), run().us_capture));
    ASSERT_EQ(chmod(dir.file("closed.txt").c_str(), 0), 0);
    // Nothing writes to this FIFO, so an importer that opened it with a plain blocking read would
    // hang the test instead of failing it.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // A capture padded with lines of other kinds up to the limit is taken.
    std::string padded = run().us_capture;
    // Fills the file to exactly 1048576 bytes. The capture must be shorter than that, or the
    // unsigned subtraction would wrap.
    padded += std::string(1048576 - padded.size(), '\n');
    ASSERT_TRUE(gktest::write_file(dir.file("limit.txt"), padded));
    const bool root = geteuid() == 0;  // root reads a closed file
    // Both importers run on every row but the one skipped below, and "run" names a directory. The
    // limit row tests the capture importer alone, as its FIFO column is the ordinary trace.
    const struct {
        const char *capture, *fifo;
        int ok;
    } cases[] = {
        {"run/us-dynamic-cd-read.txt", "run/us-fifo-payload.txt", 1},
        {"limit.txt", "run/us-fifo-payload.txt", 1},
        {"empty.txt", "empty.txt", 0},
        {"over.txt", "over.txt", 0},
        {"run", "run", 0},
        {"fifo", "fifo", 0},
        {"closed.txt", "closed.txt", root ? 1 : 0},
        {"missing.txt", "missing.txt", 0},
    };
    for (const auto &c : cases) {
        VeskarV1DynamicCdReadCapture capture;
        std::memset(&capture, 0x5A, sizeof capture);
        EXPECT_EQ(veskar_v1_raw_loader_trace_import_mednafen_capture_file(
                      dir.file(c.capture).c_str(), m.c_str(), &capture),
                  c.ok)
            << c.capture;
        EXPECT_EQ(capture.ok, (uint32_t)c.ok) << c.capture;
        // As root the file can be read and the row expects 1, which the FIFO importer could not
        // return for capture text.
        if (std::strcmp(c.fifo, "closed.txt") == 0) continue;  // holds a capture, not a FIFO trace
        VeskarV1GameOwnedFifoPayload payload;
        std::memset(&payload, 0x5A, sizeof payload);
        EXPECT_EQ(
            veskar_v1_raw_loader_trace_import_game_owned_fifo_payload_file(
                dir.file(c.fifo).c_str(), bytes(d.us_bin), d.us_bin.size(), m.c_str(), &payload),
            c.ok)
            << c.fifo;
        EXPECT_EQ(payload.ok, (uint32_t)c.ok) << c.fifo;
    }
}
