// PRS3 stream evidence over small archives from our encoder and the
// synthetic MENU.BPK: frame validity, exact and trailing decodes, the
// command-limit stop and the output limit that allocates nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/zorva_bpk_builder.h"
#include "shared/media/containers/zorva_bpk_evidence.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_disc_files.h"
#include "shared/media/containers/zorva_prs3.h"

namespace {

const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

using gktest::bpk_archive;
using gktest::bpk_entry;

// The trailing bytes go on after the payload is built, so its size field does not count them. The
// 6 is the entry's mode, the slot it is counted under in mode_surfaces.
std::string compressed_entry(const std::string &pixels, uint16_t w, uint8_t h, uint32_t overrun,
                             const std::string &trailing = "") {
    return bpk_entry(0, 0, w, h, 6, gktest::bpk_prs3_payload(pixels, overrun) + trailing);
}

// Tries both ends of the accepted overrun range, 4 to 7, and the values just outside it. Valid and
// invalid frames add up to 1 each time, so the second entry of 40 zero bytes counts as neither.
TEST(ZorvaBpkEvidence, FrameValidityByOverrun) {
    struct Case {
        uint32_t overrun;
        bool valid;
    };
    for (const Case c : {Case{3, false}, Case{4, true}, Case{7, true}, Case{8, false}}) {
        const std::string a = bpk_archive(
            {compressed_entry(std::string(16, 'z'), 4, 4, c.overrun), std::string(40, '\0')});
        ZorvaBpkPrs3FramedDecodeRow row;
        ZorvaBpkPrs3FramedDecodeEvidence ev;
        ASSERT_EQ(
            zorva_v1_bpk_archive_prs3_framed_decode_evidence(u8(a), a.size(), 0, &row, 1, &ev), 0);
        EXPECT_EQ(ev.valid_frames, c.valid ? 1u : 0u) << c.overrun;
        EXPECT_EQ(ev.invalid_frames, c.valid ? 0u : 1u) << c.overrun;
        // An invalid frame is reported by its status while the call itself still returns 0.
        EXPECT_STREQ(zorva_v1_bpk_prs3_framed_eval_status_name((int)row.status),
                     c.valid ? "complete-exact" : "unvalidated-frame")
            << c.overrun;
        ZorvaBpkPrs3FramingEvidence fr;
        // Null rows with a capacity of 0 are accepted, and the totals are still filled in.
        ASSERT_EQ(zorva_v1_bpk_archive_prs3_framing_evidence(u8(a), a.size(), nullptr, 0, &fr), 0);
        EXPECT_EQ(fr.be_exceeds_4_7, c.valid ? 1u : 0u);
        // The size field covers the stream at all four overruns, 3 and 8 included, so covering
        // alone does not make a frame valid; first_short stays at -1 for the same reason.
        EXPECT_EQ(fr.be_covers, 1u);
        EXPECT_EQ(fr.first_short, -1);
    }
}

TEST(ZorvaBpkEvidence, CandidateStatuses) {
    // The stream's declared size field leaves the trailing bytes inside the
    // entry for the exact case to be trailing.
    const std::string px(16, 'z');
    std::string trailing_entry = compressed_entry(px, 4, 4, 4, "TAIL");
    const std::string exact = bpk_archive({compressed_entry(px, 4, 4, 4)});
    const std::string trailing = bpk_archive({trailing_entry});
    const std::string empty = bpk_archive({compressed_entry("", 0, 0, 4)});
    // Only the declared dimensions are large, 65,535 x 255 or 16,711,425 bytes; the payload still
    // encodes 16 pixels. The limit is therefore judged from the header and not from what the
    // stream yields.
    const std::string huge = bpk_archive(
        {bpk_entry(0, 0, 0xFFFF, 0xFF, 6, gktest::bpk_prs3_payload(std::string(16, 'z'), 4))});
    // 61,681 x 17 is 1,048,577 bytes, one past the limit.
    const std::string over = bpk_archive(
        {bpk_entry(0, 0, 61681, 17, 6, gktest::bpk_prs3_payload(std::string(16, 'z'), 4))});
    struct Case {
        const char *name;
        // A reference, so the archives above must outlive the table.
        const std::string &archive;
        const char *status;
        uint32_t consumed_zero;
    };
    for (const Case &c : {Case{"exact", exact, "complete-exact", 0},
                          Case{"trailing", trailing, "complete-trailing", 0},
                          Case{"output 0", empty, "output-limit", 1},
                          Case{"output over 1 MiB", huge, "output-limit", 1},
                          Case{"output 1,048,577", over, "output-limit", 1}}) {
        ZorvaBpkPrs3CandidateRow row;
        ZorvaBpkPrs3CandidateEvidence ev;
        ASSERT_EQ(zorva_v1_bpk_archive_prs3_candidate_evidence(u8(c.archive), c.archive.size(),
                                                               &row, 1, &ev),
                  0)
            << c.name;
        EXPECT_STREQ(zorva_v1_bpk_prs3_candidate_status_name((int)row.status), c.status) << c.name;
        EXPECT_EQ(row.consumed == 0, c.consumed_zero == 1) << c.name;
        // Refused sizes, zero included, never reach the decoder, which is why nothing is consumed
        // either.
        EXPECT_EQ(ev.decodes_attempted, c.consumed_zero ? 0u : 1u) << c.name;
    }
    ZorvaBpkPrs3CandidateEvidence ev;
    // Bit order 2 is refused with -1 even though the archive itself decodes.
    EXPECT_EQ(zorva_v1_bpk_archive_prs3_candidate_evidence_with_bit_order(u8(exact), exact.size(),
                                                                          2, nullptr, 0, &ev),
              -1);
    EXPECT_STREQ(zorva_v1_bpk_prs3_candidate_bit_order_name(1), "msb-first");
    EXPECT_STREQ(zorva_v1_bpk_prs3_candidate_status_name(9), "unknown");
}

// A limit of 1 stops after one command, for which a single flag byte has been read. A limit of 0
// is an error, not a request for no limit.
TEST(ZorvaBpkEvidence, OpcodeWitnessStopsAtTheCommandLimit) {
    const std::string a = bpk_archive({compressed_entry(std::string(40, 'z'), 8, 5, 4)});
    ZorvaBpkPrs3OpcodeRow row;
    ZorvaBpkPrs3OpcodePrefixWitness w;
    ASSERT_EQ(zorva_v1_bpk_archive_prs3_opcode_prefix_witness(u8(a), a.size(), 0, 1, &row, 1, &w),
              0);
    EXPECT_STREQ(zorva_v1_bpk_prs3_opcode_prefix_status_name((int)row.status), "command-limit");
    EXPECT_EQ(row.commands, 1u);
    EXPECT_EQ(row.flag_bytes, 1u);
    EXPECT_EQ(w.stopped_limit, 1u);
    EXPECT_EQ(zorva_v1_bpk_archive_prs3_opcode_prefix_witness(u8(a), a.size(), 0, 0, &row, 1, &w),
              -1);
    // With a large limit the walk runs to the payload's end.
    ASSERT_EQ(
        zorva_v1_bpk_archive_prs3_opcode_prefix_witness(u8(a), a.size(), 0, 100000, &row, 1, &w),
        0);
    EXPECT_NE(row.status, 1u);
    // Every command is either a literal or a reference, and every byte walked is either a flag or
    // an operand, so the end position can be rebuilt from the counters.
    EXPECT_EQ(row.literals + row.references, row.commands);
    EXPECT_EQ(row.end_position, row.payload_start + row.flag_bytes + row.operand_bytes);
}

// The bytes from entry offset + 32 of each surface: a stored 4 x 4 surface
// with six of them, a 2 x 2 one with none (past the single row), and a
// mode-10 entry counted apart.
TEST(ZorvaBpkEvidence, PayloadEvidenceDescribesTheBytesAfterTheSizeField) {
    // The last two bytes are the lowest values of their quarters: 0x40 opens the second and 0xC0
    // the fourth.
    const std::string tail("BBAA\xC0\x40", 6);
    // Twelve bytes of filler bring the first entry up to offset 32, so the tail alone is its
    // stream. The second entry's 8 bytes end before that offset, which leaves it without one.
    const std::string a = bpk_archive({bpk_entry(0, 0, 4, 4, 6, std::string(12, 'x') + tail),
                                       bpk_entry(0, 0, 2, 2, 14, std::string(8, 'y')),
                                       bpk_entry(0, 0, 1, 1, 10, "z")});
    ZorvaBpkPrs3PayloadRow row;
    ZorvaBpkPrs3PayloadEvidence ev;
    // The sample limit of 100 exceeds the 6 stream bytes, so the whole stream is sampled. With
    // room for one row, the second surface is counted in the totals and in capacity_exceeded but
    // gets no row.
    ASSERT_EQ(zorva_v1_bpk_archive_prs3_payload_evidence(u8(a), a.size(), 100, &row, 1, &ev), 0);
    EXPECT_EQ(ev.entries, 3u);
    EXPECT_EQ(ev.surfaces, 2u);
    EXPECT_EQ(ev.mode_surfaces[6] + ev.mode_surfaces[14], 2u);
    EXPECT_EQ(ev.mode10_entries, 1u);
    EXPECT_EQ(ev.surfaces_without_stream, 1u);
    EXPECT_EQ(ev.capacity_exceeded, 1u);
    // Mode 6 takes one byte per pixel, 4 x 4 = 16, and mode 14 takes two, 2 x 2 x 2 = 8.
    EXPECT_EQ(ev.total_surface_bytes, 16u + 8u);
    EXPECT_EQ(ev.total_stream_bytes, 6u);
    // The surface past the rows counts as ratio 0.
    EXPECT_DOUBLE_EQ(ev.mean_ratio, 6.0 / 16.0 / 2.0);
    EXPECT_DOUBLE_EQ(ev.smallest_ratio, 0.0);
    EXPECT_DOUBLE_EQ(ev.largest_ratio, 6.0 / 16.0);
    EXPECT_EQ(row.stream_bytes, 6u);
    // The first four stream bytes, "BBAA", read as a big-endian number.
    EXPECT_EQ(row.field, 0x42424141u);
    EXPECT_EQ(row.field_minus_stream, (int32_t)(0x42424141u - 6u));
    // A stream shorter than the 8-byte preview is filled up with zeros.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(row.first_bytes), 8), tail + std::string(2, '\0'));
    // "BB" reaches two before "AA" does, though 'A' is the smaller value.
    EXPECT_EQ(row.sample_size, 6u);
    EXPECT_EQ(row.most_frequent, (uint32_t)'B');
    EXPECT_EQ(row.most_frequent_count, 2u);
    EXPECT_EQ(row.distinct, 4u);
    EXPECT_EQ(row.quarters[0], 0u);
    // Both B's, both A's and 0x40 lie between 0x40 and 0x7F, which makes 5; 0xC0 is alone in the
    // top quarter.
    EXPECT_EQ(row.quarters[1], 5u);
    EXPECT_EQ(row.quarters[3], 1u);
    // A sample of 3 bytes sees only "BBA".
    ASSERT_EQ(zorva_v1_bpk_archive_prs3_payload_evidence(u8(a), a.size(), 3, &row, 1, &ev), 0);
    EXPECT_EQ(row.sample_size, 3u);
    EXPECT_EQ(row.distinct, 2u);
}

// First checks that all five planned streams decode exactly, then uses surface 4 to take the proof
// gate through its statuses.
TEST(ZorvaBpkEvidence, MenuArchiveStreamsDecodeExactlyAndTheProofGate) {
    const std::string &a = gktest::zorva_disc_file("MENU.BPK");
    ASSERT_FALSE(a.empty());
    ZorvaBpkPrs3CandidateEvidence ev;
    ASSERT_EQ(zorva_v1_bpk_archive_prs3_candidate_evidence(u8(a), a.size(), nullptr, 0, &ev), 0);
    EXPECT_EQ(ev.plans, 5u);
    EXPECT_EQ(ev.complete_exact, 5u);
    ZorvaBpkPrs3PayloadRow rows[9];
    ZorvaBpkPrs3PayloadEvidence pe;
    ASSERT_EQ(zorva_v1_bpk_archive_prs3_payload_evidence(u8(a), a.size(), 64, rows, 9, &pe), 0);
    EXPECT_EQ(pe.surfaces, 9u);
    EXPECT_EQ(pe.mode10_entries, 1u);
    // The size field is 4 above the stream's length, the low end of the range that makes a frame
    // valid.
    EXPECT_EQ(rows[4].field_minus_stream, 4);
    // The quarters share out the sample, not the stream, so they add up to the limit of 64.
    EXPECT_EQ(rows[4].quarters[0] + rows[4].quarters[1] + rows[4].quarters[2] + rows[4].quarters[3],
              64u);

    // The expected pixels come from the builder's own surface 4, not from a decode, so the digest
    // is independent of the decoder. The string must outlive the table, whose rows point into it.
    const std::string pixels =
        gktest::zorva_bpk_surface_pixels(gktest::zorva_menu_bpk_surfaces()[4], 7, 4);
    const uint64_t digest = zorva_v1_fnv1a64(u8(pixels), pixels.size());
    ZorvaBpkPrs3OutputProof proof;
    struct Case {
        const uint8_t *out;
        size_t length;
        uint64_t digest;
        uint32_t provenance, runtime;
        uint32_t index;
        const char *status;
    };
    // Each row fails one check later than those before it, which fixes their order: stream,
    // output, size, digest, then the flags. Entry 0 is blocked even with good pixels, and an
    // output one byte short reports its size although its digest would differ too. A digest of 0
    // is a mismatch, not a way to skip the check. The last two rows differ only in the second
    // flag.
    const Case cases[] = {
        {u8(pixels), pixels.size(), digest, 1, 1, 0, "stream-blocked"},
        {nullptr, 0, digest, 1, 1, 4, "output-missing"},
        {u8(pixels), pixels.size() - 1, digest, 1, 1, 4, "size-mismatch"},
        {u8(pixels), pixels.size(), 0, 1, 1, 4, "hash-mismatch"},
        {u8(pixels), pixels.size(), digest + 1, 1, 1, 4, "hash-mismatch"},
        {u8(pixels), pixels.size(), digest, 1, 0, 4, "provenance-required"},
        {u8(pixels), pixels.size(), digest, 1, 1, 4, "source-bound-no-runtime"},
    };
    for (const Case &c : cases) {
        const int r = zorva_v1_bpk_archive_prs3_decoded_output_proof_gate(
            u8(a), a.size(), c.index, c.out, c.length, c.digest, c.provenance, c.runtime, &proof);
        EXPECT_STREQ(zorva_v1_bpk_prs3_decoded_output_proof_status_name((int)proof.status),
                     c.status);
        // Only status 6 returns 1; every other outcome returns 0, so the reason has to be read
        // from proof.status.
        EXPECT_EQ(r, proof.status == 6 ? 1 : 0);
    }
}

}  // namespace
