/*
 * Builds small HMX files in memory and checks what two parsers and the checksum code make of them.
 * The same bytes go through the lenient container parser and the strict one, so each refusal is
 * pinned as a pair of result codes. The checksum tests work in two steps: the lenient parser first
 * fills a container with segment offsets and BSS metadata, then the verifier takes that container
 * together with the same file bytes and gives a status for the header and for each segment.
 */
#include "shared/formats/glimmerak_hmx_container.h"

#include <gtest/gtest.h>

#include <vector>

#include "shared/formats/glimmerak_hmx_decode.h"
#include "support/hmx_builder.h"

namespace {

using gktest::HmxBytes;
using gktest::HmxSegment;

HmxBytes seg(size_t size, uint8_t fill) { return HmxBytes(size, fill); }

// The index serves as both id and fill byte, so no two segments share a type and id. A refusal of
// such a file comes from the count, not from the duplicate check.
std::vector<HmxSegment> segments(int count) {
    std::vector<HmxSegment> s;
    for (int i = 0; i < count; ++i) s.push_back({0x1100, (uint16_t)i, seg(4, (uint8_t)i)});
    return s;
}

int lenient(const HmxBytes &f, GlimmerakHmxContainer *c) { return GlimmerakHmxContainer_Parse(f.data(), f.size(), c); }

int strict(const HmxBytes &f) {
    GlimmerakHmx h;
    int r = GlimmerakHmx_Parse(f.data(), f.size(), &h);
    // Runs after refusals too, so the strict parser has to leave the struct in a state that can be
    // freed whatever code it returns.
    GlimmerakHmx_Free(&h);
    return r;
}

// The limits differ: the lenient parser takes up to 16 segments and the strict one up to 8. Nine
// segments therefore pass one and fail the other with -4.
TEST(HmxContainer, SegmentCountsAndDuplicatesInBothParsers) {
    GlimmerakHmxContainer c;
    EXPECT_EQ(lenient(gktest::hmx_file(segments(17)), &c), -1);
    EXPECT_EQ(strict(gktest::hmx_file(segments(17))), -4);
    ASSERT_EQ(lenient(gktest::hmx_file(segments(16)), &c), 0);
    EXPECT_EQ(c.hunk_count, 16u);
    ASSERT_EQ(lenient(gktest::hmx_file(segments(9)), &c), 0);
    EXPECT_EQ(strict(gktest::hmx_file(segments(9))), -4);
    EXPECT_EQ(strict(gktest::hmx_file(segments(8))), 0);
    EXPECT_EQ(lenient(gktest::hmx_file({}), &c), -1) << "no segment";

    // Two data segments of one id: the strict parser refuses them, the
    // lenient one uses the first.
    HmxBytes twins = gktest::hmx_file({{0x1000, 0, seg(40, 0)}, {0x1100, 5, seg(6, 1)}, {0x1100, 5, seg(6, 2)}});
    EXPECT_EQ(strict(twins), -5);
    ASSERT_EQ(lenient(twins, &c), 0);
    // The indices are positions in the segment table, and -1 means that no segment of that type
    // exists. The twins carry fill bytes 1 and 2, so a first byte of 1 shows that the earlier one
    // was chosen.
    EXPECT_EQ(c.data_index, 1);
    EXPECT_EQ(c.bss_index, 0);
    EXPECT_EQ(c.code_index, -1);
    EXPECT_EQ(c.entries[1].bytes[0], 1);
}

TEST(HmxContainer, HeaderAndBoundsRefusals) {
    HmxBytes good = gktest::hmx_file(segments(2));
    gktest::HmxFileOptions words;
    // The strict parser insists on this header word and answers -3, while the lenient one lets it
    // pass.
    words.unknown1 = 3;
    gktest::HmxFileOptions magic;
    magic.magic = 0x6161;
    HmxBytes table_past = gktest::hmx_file(segments(2));
    // A 20-byte header and two 12-byte entries take 44 bytes; 43 cut the last entry by one byte.
    table_past.resize(20 + 12 * 2 - 1);
    HmxBytes outside = good;
    gktest::hmx_put32(&outside, 20 + 8, 0x1000);  // the first segment's size
    // An offset and a size whose 32-bit sum wraps to a small number.
    HmxBytes wrapping = good;
    // 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, an end that seems to lie inside the file. The bounds
    // check has to hold without that wrap.
    gktest::hmx_put32(&wrapping, 20 + 4, 0xFFFFFFF0);
    gktest::hmx_put32(&wrapping, 20 + 8, 0x20);

    struct Case {
        const char *name;
        HmxBytes file;
        int lenient;
        int strict;
    } cases[] = {
        {"good", good, 0, 0},
        {"under 20 bytes", HmxBytes(good.begin(), good.begin() + 19), -1, -1},
        {"magic", gktest::hmx_file(segments(2), magic), -1, -2},
        {"header words", gktest::hmx_file(segments(2), words), 0, -3},
        {"table past the file", table_past, -1, -4},
        {"segment past the file", outside, -1, -6},
        {"offset and size wrap", wrapping, -1, -6},
    };
    for (const Case &k : cases) {
        GlimmerakHmxContainer c;
        EXPECT_EQ(lenient(k.file, &c), k.lenient) << k.name;
        EXPECT_EQ(strict(k.file), k.strict) << k.name;
    }
    EXPECT_EQ(GlimmerakHmxContainer_Parse(nullptr, 100, nullptr), -1);
}

TEST(HmxContainer, ChecksumsOfAWellMadeProgram) {
    HmxBytes expanded(300, 0);
    // The last 200 bytes stay zero, which gives the zero-run packing of the data segment a long
    // run to work on.
    for (size_t i = 0; i < 100; ++i) expanded[i] = (uint8_t)(i * 7 + 1);
    HmxBytes code = {0x4E, 0x75, 0x12, 0x34, 0x56};
    HmxBytes file = gktest::hmx_program(expanded, code);

    GlimmerakHmxContainer c;
    ASSERT_EQ(lenient(file, &c), 0);
    EXPECT_EQ(c.has_bss_metadata, 1u);
    // This metadata word holds the expanded size of the data segment.
    EXPECT_EQ(c.bss_u32[1], 300u);
    GlimmerakHmxCheckReport r;
    ASSERT_EQ(GlimmerakHmxContainer_VerifyChecksums(file.data(), file.size(), &c, &r), 0);
    EXPECT_EQ(r.has_required_bss_data_code, 1u);
    for (const GlimmerakHmxCheck *check : {&r.common_header, &r.bss_hunk, &r.data_hunk, &r.code_hunk}) {
        EXPECT_EQ(check->status, GLIMMERAK_HMX_CHECK_MATCH);
        EXPECT_EQ(check->stored, check->computed);
    }
    // The code checksum is a plain byte sum kept in 16 bits, here 0x15F.
    EXPECT_EQ(r.code_hunk.computed, (uint16_t)(0x4E + 0x75 + 0x12 + 0x34 + 0x56));

    // One byte changed in each place shows in its own check only.
    struct Flip {
        const char *name;
        size_t at;
        // A pointer to member names the one check that the changed byte must break, so the loop
        // below can compare it with all four.
        const GlimmerakHmxCheck GlimmerakHmxCheckReport::*check;
    } flips[] = {
        {"header", 9, &GlimmerakHmxCheckReport::common_header},
        {"bss", c.entries[0].offset + 20, &GlimmerakHmxCheckReport::bss_hunk},
        {"data", c.entries[1].offset + 12, &GlimmerakHmxCheckReport::data_hunk},
        {"code", c.entries[2].offset + 1, &GlimmerakHmxCheckReport::code_hunk},
    };
    for (const Flip &f : flips) {
        HmxBytes bad = file;
        bad[f.at] ^= 0x01;
        GlimmerakHmxContainer bc;
        // The damaged file must still parse, because verifying needs a container. The flipped
        // bytes are therefore ones that the lenient parser does not refuse.
        ASSERT_EQ(lenient(bad, &bc), 0) << f.name;
        GlimmerakHmxCheckReport br;
        ASSERT_EQ(GlimmerakHmxContainer_VerifyChecksums(bad.data(), bad.size(), &bc, &br), 0);
        for (auto part : {&GlimmerakHmxCheckReport::common_header, &GlimmerakHmxCheckReport::bss_hunk,
                          &GlimmerakHmxCheckReport::data_hunk, &GlimmerakHmxCheckReport::code_hunk}) {
            EXPECT_EQ((br.*part).status, part == f.check ? GLIMMERAK_HMX_CHECK_MISMATCH : GLIMMERAK_HMX_CHECK_MATCH)
                << f.name;
        }
    }
}

TEST(HmxContainer, ChecksumsOfIncompletePrograms) {
    // A compressed code segment is not summed.
    HmxBytes code = gktest::hmx_compressed_code({0x1234}, {}, {});
    HmxBytes file = gktest::hmx_file({{0x1000, 0, gktest::hmx_bss_segment(0, 7, 0)}, {0x1200, 0, code}});
    GlimmerakHmxContainer c;
    ASSERT_EQ(lenient(file, &c), 0);
    GlimmerakHmxCheckReport r;
    ASSERT_EQ(GlimmerakHmxContainer_VerifyChecksums(file.data(), file.size(), &c, &r), 0);
    // Without a data segment the set is incomplete, yet verifying still returns 0. The outcome is
    // in the statuses, not in the return value.
    EXPECT_EQ(r.has_required_bss_data_code, 0u);
    EXPECT_EQ(r.code_hunk.status, GLIMMERAK_HMX_CHECK_UNSUPPORTED_COMPRESSED_CODE);
    // The stored value comes from the BSS segment, built with 7, so it is reported even though
    // nothing is computed to compare it with.
    EXPECT_EQ(r.code_hunk.stored, 7);
    EXPECT_EQ(r.code_hunk.computed, 0);
    EXPECT_EQ(r.data_hunk.status, GLIMMERAK_HMX_CHECK_NOT_CHECKED);
    EXPECT_EQ(r.bss_hunk.status, GLIMMERAK_HMX_CHECK_MATCH);

    // A BSS segment too short for its metadata: only the header is checked.
    HmxBytes small = gktest::hmx_file({{0x1000, 0, seg(39, 1)}, {0x1100, 0, seg(10, 0)}});
    ASSERT_EQ(lenient(small, &c), 0);
    EXPECT_EQ(c.has_bss_metadata, 0u);
    ASSERT_EQ(GlimmerakHmxContainer_VerifyChecksums(small.data(), small.size(), &c, &r), 0);
    EXPECT_EQ(r.common_header.status, GLIMMERAK_HMX_CHECK_MATCH);
    EXPECT_EQ(r.bss_hunk.status, GLIMMERAK_HMX_CHECK_NOT_CHECKED);
    // The data segment is present, but the checksum to compare it with would come from the missing
    // metadata.
    EXPECT_EQ(r.data_hunk.status, GLIMMERAK_HMX_CHECK_NOT_CHECKED);

    EXPECT_EQ(GlimmerakHmxContainer_VerifyChecksums(small.data(), small.size(), nullptr, &r), -1);
    // 17 is one above the segment limit. These helpers have no error code and answer refused input
    // with 0.
    EXPECT_EQ(GlimmerakHmxContainer_CommonChecksum(small.data(), small.size(), 17), 0);
    EXPECT_EQ(GlimmerakHmxContainer_CommonChecksum(small.data(), 20 + 12 * 2 - 1, 2), 0) << "table past the file";
    EXPECT_EQ(GlimmerakHmxContainer_BssChecksum(nullptr, 4), 0);
}

}  // namespace
