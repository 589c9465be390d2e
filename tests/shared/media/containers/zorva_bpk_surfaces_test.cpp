// BPK surfaces: the synthetic MENU.BPK, FLOORS.BPK and WALLS.BPK as the disc
// reader gives them, summarised as the writer's layout implies, and the
// archive's edge cases as one table of small archives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shared/media/containers/zorva_bpk.h"
#include "support/zorva_bpk_builder.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_disc_files.h"
#include "shared/media/containers/zorva_prs3.h"

namespace {

// Builds BPK archives in memory and checks the counts, digests, routes and status codes the
// archive calls report for them. Expected values come from the builder's own pixels and layout, or
// from a digest taken over the bytes a row points at. Three archives come from the synthetic disc;
// the others are put together from single entries, with or without a palette trailer. One table of
// small archives feeds two tests: the first holds each to fixed results, the second compares the
// combined build with the separate ones.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

using gktest::bpk_archive;
using gktest::bpk_entry;
using gktest::ZorvaBpkSurface;

// The sums worked out from the layout are the yardstick for the upload plan; the plan's palette
// digest and rows then serve as the yardstick for later calls on the same archive. The size of the
// layout is asserted first because the loops below index it by fixed positions.
TEST(ZorvaBpkSurfaces, MenuArchiveSummariesFollowTheWritersLayout) {
    const std::string &a = gktest::zorva_disc_file("MENU.BPK");
    ASSERT_FALSE(a.empty());
    const std::vector<ZorvaBpkSurface> &layout = gktest::zorva_menu_bpk_surfaces();
    ASSERT_EQ(layout.size(), 10u);

    // What the layout implies: stored surfaces 0-3, compressed 4-8 (decoded
    // in order into the chained digest), the mode-10 entry last.
    uint64_t chain = ZORVA_FNV64_START, total = 0, stored_bytes = 0, decoded = 0;
    for (size_t i = 0; i < layout.size(); ++i) {
        const ZorvaBpkSurface &s = layout[i];
        // The mode-10 entry is no surface, so it adds to neither the totals nor the digest. That
        // is why the plan must report 9 surfaces among 10 entries.
        if (s.mode == 10) continue;
        const std::string px = gktest::zorva_bpk_surface_pixels(s, 7, i);
        total += px.size();
        if (s.compressed) {
            // The digest carries its state from one surface to the next, so it depends on the
            // order of the entries as well as on their pixels.
            chain = zorva_v1_fnv1a64_continue(chain, u8(px), px.size());
            decoded += px.size();
        } else {
            stored_bytes += px.size();
        }
    }
    std::string colours;
    for (uint32_t c = 0; c < 256; ++c) {
        // 0x0421 has a one in each group of five bits, so up to index 31 each group equals the
        // index. Colour 1 is 0x0421, written as the bytes 04 21; colour 32 is 0x8420, which the
        // mask cuts to 0x0420. The high byte goes first, as in the archive.
        const uint32_t w = (c * 0x0421u) & 0x7FFF;
        colours += (char)(w >> 8);
        colours += (char)w;
    }

    // One row fewer than there are surfaces: capacity_exceeded is set and entry 8 gets no row. The
    // totals still cover it, since five trial decodes complete (entries 4 to 8) while only 4 to 7
    // have rows.
    ZorvaBpkUploadRow rows[8];
    ZorvaBpkUploadPlan plan;
    ASSERT_EQ(zorva_v1_bpk_archive_runtime_upload_plan(u8(a), a.size(), rows, 8, &plan), 0);
    // Two conditions hold at once, a surface without a row and surfaces that are compressed. The
    // compressed ones decide the route, even though their trial decodes all succeed.
    EXPECT_STREQ(zorva_v1_bpk_runtime_upload_route_name((int)plan.route), "blocked-prs3");
    EXPECT_EQ(plan.entries, 10u);
    EXPECT_EQ(plan.surfaces, 9u);
    EXPECT_EQ(plan.stored_complete, 4u);
    EXPECT_EQ(plan.compressed_surfaces, 5u);
    EXPECT_EQ(plan.compressed_non_surface_mode, 0u);
    EXPECT_EQ(plan.mode10_entries, 1u);
    EXPECT_EQ(plan.first_entry_mode10, 0u);
    EXPECT_EQ(plan.rows_produced, 8u);
    EXPECT_EQ(plan.capacity_exceeded, 1u);
    EXPECT_EQ(plan.trial_complete, 5u);
    EXPECT_EQ(plan.trial_failed, 0u);
    EXPECT_EQ(plan.bytes_decoded, decoded);
    EXPECT_EQ(plan.decoded_chain_digest, chain);
    EXPECT_EQ(plan.total_surface_bytes, total);
    EXPECT_EQ(plan.complete_stored_bytes, stored_bytes);
    EXPECT_EQ(plan.blocked, 1u);
    EXPECT_EQ(plan.compressed_block, 1u);
    EXPECT_EQ(plan.first_stream_index, 4);
    EXPECT_EQ(plan.first_stream_overrun, 4);  // the writer overruns entry i by 4 + i % 4
    EXPECT_EQ(plan.first_stream_declared_size, 64u * 40u);
    EXPECT_EQ(plan.first_stream_descriptor.valid, 1u);
    EXPECT_EQ(plan.palette_present, 1u);
    // The trailer takes the last 524 bytes of the file: 512 for 256 colours of two bytes, and 12
    // more.
    EXPECT_EQ(plan.palette.trailer_offset, a.size() - 524);
    EXPECT_EQ(plan.palette.colour_digest, zorva_v1_fnv1a64(u8(colours), 512));
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(rows[i].entry_index, i);
        EXPECT_EQ(rows[i].kind, layout[i].compressed ? 2u : 1u) << i;
        EXPECT_EQ(rows[i].width, layout[i].width);
        EXPECT_EQ(rows[i].height, layout[i].height);
        EXPECT_EQ(rows[i].descriptor.valid, layout[i].compressed ? 1u : 0u) << i;
        if (layout[i].compressed) {
            // Rows 4 to 7 give 4, 5, 6 and 7; entry 8, which has no row, would be back at 4.
            EXPECT_EQ(rows[i].overrun, (int32_t)(4 + i % 4)) << i;
        }
        // Each kept row's digests are those of its own bytes: the entry's
        // data, and the payload the stream plan names.
        EXPECT_EQ(rows[i].data_digest,
                  zorva_v1_fnv1a64(u8(a) + rows[i].data_start, rows[i].data_size))
            << i;
        ZorvaBpkPrs3StreamPlan stream;
        if (layout[i].compressed) {
            ASSERT_EQ(zorva_v1_bpk_archive_prs3_stream_plan(u8(a), a.size(), i, &stream), 0);
            // Two digests left at zero would compare equal, so a nonzero value is required before
            // the comparison.
            EXPECT_NE(stream.payload_digest, 0u);
            EXPECT_EQ(rows[i].descriptor.payload_digest, stream.payload_digest) << i;
        }
    }
    // The first usable stream's digests do not depend on whether its row
    // was kept: with room for two rows, or none, it is past the rows.
    for (uint32_t capacity : {2u, 0u}) {
        // Capacity 0 goes with a null row pointer, which the call accepts. With capacity 2 the
        // rows are entries 0 and 1, both stored, so the stream at entry 4 has no row in either
        // pass. The array is read only in the pass that fills it.
        ZorvaBpkUploadRow few[2];
        ZorvaBpkUploadPlan p;
        ASSERT_EQ(zorva_v1_bpk_archive_runtime_upload_plan(u8(a), a.size(),
                                                           capacity ? few : nullptr, capacity, &p),
                  0);
        EXPECT_EQ(p.first_stream_index, 4) << capacity;
        EXPECT_EQ(p.first_stream_data_digest, rows[4].data_digest) << capacity;
        EXPECT_EQ(p.first_stream_descriptor.valid, 1u) << capacity;
        EXPECT_EQ(p.first_stream_descriptor.payload_digest, rows[4].descriptor.payload_digest)
            << capacity;
        EXPECT_EQ(p.decoded_chain_digest, chain) << capacity;
        if (capacity) {
            EXPECT_EQ(few[1].data_digest, rows[1].data_digest);
        }
    }

    ZorvaBpkDecodeReceipt dec;
    // The receipt's chain equals the plan's here because no mode-10 entry of this archive is
    // compressed. The receipt would add such an entry to its chain and the plan would not.
    ASSERT_EQ(zorva_v1_bpk_archive_runtime_decode_receipt(u8(a), a.size(), &dec), 0);
    EXPECT_STREQ(zorva_v1_bpk_runtime_decode_route_name((int)dec.route), "ready-decoded");
    EXPECT_EQ(dec.plans_valid, 5u);
    EXPECT_EQ(dec.plans_overrun_small, 5u);
    EXPECT_EQ(dec.decodes_complete, 5u);
    EXPECT_EQ(dec.decodes_failed, 0u);
    EXPECT_EQ(dec.first_failure_index, -1);
    EXPECT_EQ(dec.bytes_decoded, decoded);
    EXPECT_EQ(dec.decoded_chain_digest, chain);
    EXPECT_EQ(dec.all_compressed_decoded, 1u);
    EXPECT_EQ(dec.blocked, 0u);

    ZorvaBpkRenderReceipt render;
    ASSERT_EQ(zorva_v1_bpk_archive_runtime_render_receipt(u8(a), a.size(), &render), 0);
    // The render route stays blocked by the compressed surfaces although the decode receipt calls
    // the same bytes ready-decoded, so one route cannot stand in for the other.
    EXPECT_STREQ(zorva_v1_bpk_runtime_render_route_name((int)render.route), "blocked-prs3");
    EXPECT_EQ(render.all_format_one, 1u);
    EXPECT_EQ(render.all_declared_match, 1u);
    EXPECT_EQ(render.all_stored_fit, 1u);

    uint16_t words[256];
    uint64_t digest = 0;
    ASSERT_EQ(zorva_v1_bpk_archive_copy_palette_words_be16(u8(a), a.size(), words, &digest), 0);
    // The bytes 04 21 come back as the value 0x0421. The digest returned with the words is the one
    // the upload plan reports for the palette.
    EXPECT_EQ(words[1], 0x0421);
    EXPECT_EQ(digest, plan.palette.colour_digest);

    // Every surface decodes to the writer's pixels.
    for (uint32_t i = 0; i < 9; ++i) {
        std::vector<uint8_t> out(20000);
        size_t written = 0;
        ZorvaBpkSurfaceInfo info;
        ASSERT_EQ(zorva_v1_bpk_archive_decode_surface(u8(a), a.size(), i, out.data(), out.size(),
                                                      &info, &written),
                  0)
            << i;
        // Only the bytes reported as written are compared, and string equality checks their number
        // too. The pixels must be made with the same arguments, 7 and the entry index, as in the
        // sums above.
        EXPECT_EQ(std::string(out.begin(), out.begin() + (long)written),
                  gktest::zorva_bpk_surface_pixels(layout[i], 7, i))
            << i;
    }
}

// The upload plan takes its row digests after the walk, several at a
// time: stored surfaces of uneven sizes (empty data among them) and
// compressed ones, each row with the digests of its own bytes.
TEST(ZorvaBpkSurfaces, UploadRowDigestsOfUnevenEntries) {
    // Eleven stored entries, with a compressed one after those at 1, 4, 7 and 10, make fifteen in
    // all. An 8 x 8 surface needs 64 bytes, so most of these sizes are too short or too long; each
    // entry must get a row all the same.
    const size_t stored_sizes[] = {0, 1, 3, 640, 7, 200, 5, 0, 33, 4, 64};
    std::vector<std::string> entries;
    for (size_t i = 0; i < std::size(stored_sizes); ++i) {
        std::string px(stored_sizes[i], '\0');
        // The first byte of each entry is i, at most 10, so no stored data can begin with the
        // letters PRS3 and be taken for a compressed entry. Adding i also makes entries differ in
        // content, so digests put in the wrong rows show up.
        for (size_t k = 0; k < px.size(); ++k) px[k] = (char)(k * 31 + i);
        entries.push_back(bpk_entry(0, 0, 8, 8, 6, px));
        if (i % 3 == 1) {
            std::string pixels(16 * (i + 1), '\0');
            for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = (char)(k % 5 + i);
            entries.push_back(
                bpk_entry(0, 0, 16, (uint8_t)(i + 1), 6, gktest::bpk_prs3_payload(pixels, 4)));
        }
    }
    // The last entry is compressed and its size field runs 4 bytes past its stream. The trailer
    // behind it keeps that declared payload inside the archive.
    const std::string a = gktest::bpk_archive(entries, true);
    const uint32_t count = (uint32_t)entries.size();
    std::vector<ZorvaBpkUploadRow> rows(count);
    ZorvaBpkUploadPlan plan;
    ASSERT_EQ(zorva_v1_bpk_archive_runtime_upload_plan(u8(a), a.size(), rows.data(), count, &plan),
              0);
    // The loop reads all the rows, so each must have been written. The index check after it makes
    // sure that the comparison with the first stream is reached.
    ASSERT_EQ(plan.rows_produced, count);
    ASSERT_GE(plan.first_stream_index, 0);
    for (uint32_t i = 0; i < count; ++i) {
        const ZorvaBpkUploadRow &r = rows[i];
        EXPECT_EQ(r.data_digest, zorva_v1_fnv1a64(u8(a) + r.data_start, r.data_size)) << i;
        if (r.compressed) {
            ASSERT_EQ(r.descriptor.valid, 1u) << i;
            EXPECT_EQ(r.descriptor.payload_digest,
                      zorva_v1_fnv1a64(u8(a) + r.payload_start, r.payload_bytes))
                << i;
        }
        if ((int32_t)i == plan.first_stream_index) {
            EXPECT_EQ(plan.first_stream_data_digest, r.data_digest);
            EXPECT_EQ(plan.first_stream_descriptor.payload_digest, r.descriptor.payload_digest);
        }
    }
}

TEST(ZorvaBpkSurfaces, FloorAndWallArchivesParse) {
    // Neither has a palette trailer; WALLS.BPK ends with a compressed entry
    // whose size field overruns the file's end, so that one stream cannot
    // be decoded (the payload is bounded by the archive).
    struct Case {
        const char *name;
        // Entries that are compressed, and how many of them fail to decode.
        uint32_t compressed, failed;
        // Index of the first entry that fails, or -1 when none does.
        int32_t first_failure;
    };
    for (const Case c : {Case{"FLOORS.BPK", 1, 0, -1}, Case{"WALLS.BPK", 2, 1, 1}}) {
        const std::string &a = gktest::zorva_disc_file(c.name);
        ZorvaBpkInfo info;
        ZorvaBpkDecodeReceipt dec;
        ZorvaBpkPaltReceipt palt;
        ASSERT_EQ(zorva_v1_bpk_archive_parse(u8(a), a.size(), &info), 0) << c.name;
        EXPECT_EQ(info.entry_count, 2u);
        EXPECT_EQ(info.compressed_entries, c.compressed) << c.name;
        // An archive without a palette trailer still parses; only the question about the palette
        // is refused.
        EXPECT_EQ(zorva_v1_bpk_archive_inspect_palette_trailer(u8(a), a.size(), &palt), -1);
        ASSERT_EQ(zorva_v1_bpk_archive_runtime_decode_receipt(u8(a), a.size(), &dec), 0) << c.name;
        EXPECT_EQ(dec.decodes_failed, c.failed) << c.name;
        EXPECT_EQ(dec.first_failure_index, c.first_failure) << c.name;
        // Each compressed entry ends up either decoded or failed. WALLS.BPK gives 1 + 1 = 2, so
        // the failure of one stream does not hide the other.
        EXPECT_EQ(dec.decodes_complete + dec.decodes_failed, c.compressed) << c.name;
    }
}

// A compressed entry over our encoder's stream with the payload-size field
// overrunning the stream bytes by `overrun`.
std::string compressed_entry(uint16_t w, uint8_t h, uint8_t mode, uint32_t overrun) {
    // The surface is filled with the letter q, one byte a pixel, which the decode test below
    // relies on when it compares the output.
    return bpk_entry(0, 0, w, h, mode,
                     gktest::bpk_prs3_payload(std::string((size_t)w * h, 'q'), overrun));
}

// One row of the table, filled by position, so the order of the fields matters. Where the upload
// plan is refused, the last three are 0, because the test also checks that a failed call leaves
// zeros there.
struct EdgeCase {
    const char *name;
    std::string archive;
    int parse;              // zorva_v1_bpk_archive_parse
    int upload;             // the upload plan's result
    uint32_t upload_route;  // when built
    uint32_t surfaces;      // the hand-off's surfaces, when built
    uint32_t rows;          // upload rows written (capacity 8)
};

// Works on its own copy and changes the count field alone; the total size and the offset table
// stay as they were.
std::string count_changed(std::string a, uint32_t count) {
    gktest::put_be32(a, 20, count);
    return a;
}

std::vector<EdgeCase> edge_cases() {
    const std::string stored = bpk_entry(0, 0, 2, 2, 6, "abcd");
    std::vector<std::string> many(4096, bpk_entry(0, 0, 1, 1, 6, "x"));
    std::string size_off = bpk_archive({stored});
    gktest::put_be32(size_off, 4, (uint32_t)size_off.size() + 1);
    std::string inside_trailer = bpk_archive({stored, stored}, true);
    // Offsets start at byte 24, four bytes each, so byte 28 holds the second entry's. The new
    // value lies 500 bytes before the end, which is 24 bytes into the 524-byte trailer.
    gktest::put_be32(inside_trailer, 28, (uint32_t)(inside_trailer.size() - 500));
    std::vector<std::string> nine(9, stored);
    std::vector<std::string> nine_short = nine;
    // The ninth surface has three of its four bytes and lies beyond the eight rows, so its
    // shortage can only be noticed if the check goes on after the rows are full.
    nine_short[8] = bpk_entry(0, 0, 2, 2, 6, "abc");
    // After the archive come parse result, upload result, route, surfaces and rows. Route 1
    // appears where the surfaces are complete and have rows, 2 for a compressed surface, 3 for
    // stored data a byte short, 6 for more than eight surfaces. Short data wins over missing rows.
    // An entry of 28 bytes that begins with PRS3 passes the parse but fails the upload plan, so
    // the two results can differ.
    return {
        {"4096 entries", bpk_archive(many), 0, 0, 6, 4096, 8},
        {"4097 entries", count_changed(bpk_archive(many), 4097), -1, -1, 0, 0, 0},
        {"total size one off", size_off, -1, -1, 0, 0, 0},
        {"last entry before the trailer", bpk_archive({stored}, true), 0, 0, 1, 1, 1},
        {"last entry inside the trailer", inside_trailer, -1, -1, 0, 0, 0},
        {"20-byte entry", bpk_archive({bpk_entry(0, 0, 0, 0, 6, "")}), 0, 0, 1, 1, 1},
        {"23-byte PRS entry stored", bpk_archive({bpk_entry(0, 0, 0, 0, 6, "PRS")}), 0, 0, 1, 1, 1},
        {"24-31 byte PRS3 entry", bpk_archive({bpk_entry(0, 0, 2, 2, 6, "PRS3abcd")}), 0, -1, 0, 0,
         0},
        {"mode 6 40x30 of 1200", bpk_archive({bpk_entry(0, 0, 40, 30, 6, std::string(1200, 'a'))}),
         0, 0, 1, 1, 1},
        {"mode 6 40x30 of 1199", bpk_archive({bpk_entry(0, 0, 40, 30, 6, std::string(1199, 'a'))}),
         0, 0, 3, 1, 1},
        {"mode 18 unsupported", bpk_archive({stored, bpk_entry(0, 0, 2, 2, 18, "abcd")}), 0, 0, 1,
         1, 1},
        {"compressed mode 10", bpk_archive({stored, compressed_entry(4, 4, 10, 4)}), 0, 0, 1, 1, 1},
        {"overrun of 10", bpk_archive({compressed_entry(8, 8, 6, 10), std::string(64, '\0')}), 0, 0,
         2, 1, 1},
        {"capacity 8 of 9", bpk_archive(nine), 0, 0, 6, 9, 8},
        {"short beats capacity", bpk_archive(nine_short), 0, 0, 3, 9, 8},
    };
}

TEST(ZorvaBpkSurfaces, EdgeCases) {
    for (const EdgeCase &c : edge_cases()) {
        SCOPED_TRACE(c.name);
        const std::string &a = c.archive;
        ZorvaBpkInfo info;
        EXPECT_EQ(zorva_v1_bpk_archive_parse(u8(a), a.size(), &info), c.parse);
        std::vector<ZorvaBpkUploadRow> rows(8);
        ZorvaBpkUploadPlan plan;
        EXPECT_EQ(zorva_v1_bpk_archive_runtime_upload_plan(u8(a), a.size(), rows.data(), 8, &plan),
                  c.upload);
        // The plan is not initialised here, so for refused archives these checks hold only if the
        // failing call itself clears the plan.
        EXPECT_EQ(plan.route, c.upload_route);
        EXPECT_EQ(plan.surfaces, c.surfaces);
        EXPECT_EQ(plan.rows_produced, c.rows);
    }
}

// The start-up builds the upload plan and the decode receipt together,
// decoding each stream once for both: every output must be what the two
// separate builds give, also where the two digest chains part (a
// compressed mode-10 entry, which only the receipt decodes, between
// compressed surfaces), where a stream fails and where a build fails.
TEST(ZorvaBpkSurfaces, BuiltTogetherTheSummariesEqualTheirSeparateBuilds) {
    struct Case {
        std::string name, archive;
    };
    std::vector<Case> cases;
    for (const char *name : {"MENU.BPK", "FLOORS.BPK", "WALLS.BPK"})
        cases.push_back({name, gktest::zorva_disc_file(name)});
    // Entries 0 to 3 decode and entry 4 fails, having 16 pixels where 64 are needed. The receipt
    // therefore counts 4 complete and 1 failed. The plan skips entry 1, which is mode 10, and
    // completes 3: entries 0, 2 and 3. The final zero bytes form an entry of mode 0, which is no
    // surface.
    const std::string parted =
        bpk_archive({compressed_entry(8, 8, 6, 4), compressed_entry(4, 4, 10, 5),
                     compressed_entry(6, 6, 14, 6), compressed_entry(3, 5, 6, 7),
                     // a stream of 16 pixels for an 8 x 8 surface: the decode stops short
                     bpk_entry(0, 0, 8, 8, 6, gktest::bpk_prs3_payload(std::string(16, 'z'), 4)),
                     std::string(24, '\0')},
                    true);
    cases.push_back({"chains part", parted});
    for (const EdgeCase &c : edge_cases()) cases.push_back({c.name, c.archive});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string &a = c.archive;
        // An empty archive would be refused by both builds alike and prove nothing.
        ASSERT_FALSE(a.empty());
        ZorvaBpkUploadRow rows[2][8];
        ZorvaBpkUploadPlan plan[2];
        ZorvaBpkDecodeReceipt dec[2];
        // Both sides start from the same nonzero pattern, so the comparisons below can cover whole
        // structures, with padding and unused rows. A field that one build sets and the other
        // leaves alone shows as a difference, which a zero fill could hide.
        std::memset(rows, 0xAB, sizeof rows);
        std::memset(plan, 0xAB, sizeof plan);
        std::memset(dec, 0xAB, sizeof dec);
        const int upload =
            zorva_v1_bpk_archive_runtime_upload_plan(u8(a), a.size(), rows[0], 8, &plan[0]);
        const int decode = zorva_v1_bpk_archive_runtime_decode_receipt(u8(a), a.size(), &dec[0]);
        const ZorvaBpkRuntimeSummaryResults both =
            zorva_v1_bpk_archive_runtime_upload_plan_and_decode_receipt(u8(a), a.size(), rows[1], 8,
                                                                        &plan[1], &dec[1]);
        // Results are compared for refused archives too: the two return values are separate, since
        // one build can fail where the other succeeds.
        EXPECT_EQ(both.upload_plan, upload);
        EXPECT_EQ(both.decode_receipt, decode);
        EXPECT_EQ(0, std::memcmp(&plan[0], &plan[1], sizeof plan[0]));
        EXPECT_EQ(0, std::memcmp(rows[0], rows[1], sizeof rows[0]));
        EXPECT_EQ(0, std::memcmp(&dec[0], &dec[1], sizeof dec[0]));
        if (c.name == "chains part") {
            EXPECT_EQ(dec[0].decodes_complete, 4u);
            EXPECT_EQ(dec[0].decodes_failed, 1u);
            EXPECT_EQ(plan[0].trial_complete, 3u);
            EXPECT_NE(plan[0].decoded_chain_digest, dec[0].decoded_chain_digest);
        }
    }
}

// The four entries fall into three groups: one surface, one mode-10 entry and two unsupported
// ones. Only the surface gets a row, though there is room for four.
TEST(ZorvaBpkSurfaces, UnsupportedAndMode10EntriesAreCountedApart) {
    const std::string stored = bpk_entry(0, 0, 2, 2, 6, "abcd");
    const std::string a = bpk_archive({stored, bpk_entry(0, 0, 2, 2, 18, "abcd"),
                                       compressed_entry(4, 4, 10, 4), std::string(20, '\0')});
    ZorvaBpkSurfaceInfo rows[4];
    ZorvaBpkSurfaceEstimate est;
    ASSERT_EQ(zorva_v1_bpk_archive_surface_estimate(u8(a), a.size(), rows, 4, &est), 0);
    EXPECT_EQ(est.surfaces, 1u);
    EXPECT_EQ(est.rows_written, 1u);
    EXPECT_EQ(est.mode10_entries, 1u);
    EXPECT_EQ(est.unsupported_entries, 2u);  // mode 18 and the all-zero entry (mode 0)
    EXPECT_EQ(rows[0].entry_index, 0u);
    ZorvaBpkModeDistribution modes;
    ASSERT_EQ(zorva_v1_bpk_archive_mode_distribution(u8(a), a.size(), &modes), 0);
    EXPECT_EQ(modes.last_trailer_index, 2u);
    // The decode receipt decodes the compressed mode-10 entry too, though it
    // is no surface: the archive stays "ready-stored".
    ZorvaBpkDecodeReceipt dec;
    ASSERT_EQ(zorva_v1_bpk_archive_runtime_decode_receipt(u8(a), a.size(), &dec), 0);
    EXPECT_EQ(dec.compressed_surfaces, 0u);
    EXPECT_EQ(dec.decodes_complete, 1u);
    EXPECT_STREQ(zorva_v1_bpk_runtime_decode_route_name((int)dec.route), "ready-stored");
    ZorvaBpkRenderReceipt render;
    ASSERT_EQ(zorva_v1_bpk_archive_runtime_render_receipt(u8(a), a.size(), &render), 0);
    // These two counts go by compression alone and cover all four entries, 1 + 3, including those
    // that are no surfaces. The route looks at surfaces only, so the compressed mode-10 entry does
    // not block it.
    EXPECT_EQ(render.compressed_entries, 1u);
    EXPECT_EQ(render.stored_entries, 3u);
    EXPECT_STREQ(zorva_v1_bpk_runtime_render_route_name((int)render.route), "ready-stored");
}

// Extraction and decoding number the same failures differently, so a status must be named by its
// own function: a small output buffer is -5 for extraction and -4 for decoding, short stored data
// -6 and -5, an unsupported mode -4 and -3.
TEST(ZorvaBpkSurfaces, StoredSurfaceExtractionAndDecodeStatuses) {
    const std::string full = bpk_archive({bpk_entry(0, 0, 40, 30, 6, std::string(1200, 'a'))});
    const std::string short_ = bpk_archive({bpk_entry(0, 0, 40, 30, 6, std::string(1199, 'a'))});
    // The 20 zero bytes are a second entry. They take up the 4-byte overrun of the first one's
    // size field, which would otherwise pass the archive's end.
    const std::string packed = bpk_archive({compressed_entry(8, 8, 6, 4), std::string(20, '\0')});
    const std::string mode18 = bpk_archive({bpk_entry(0, 0, 2, 2, 18, "abcd")});
    std::vector<uint8_t> out(2000);
    size_t n = 0;
    // The capacity equals the 40 x 30 = 1200 bytes of the surface, the smallest that succeeds. The
    // info pointer may be null.
    EXPECT_EQ(zorva_v1_bpk_archive_extract_stored_surface(u8(full), full.size(), 0, out.data(),
                                                          1200, nullptr, &n),
              0);
    EXPECT_EQ(n, 1200u);
    EXPECT_EQ(zorva_v1_bpk_archive_extract_stored_surface(u8(full), full.size(), 0, out.data(),
                                                          1199, nullptr, &n),
              -5);
    // The buffer is large enough here, so the status can only come from the missing byte of data.
    EXPECT_EQ(zorva_v1_bpk_archive_extract_stored_surface(u8(short_), short_.size(), 0, out.data(),
                                                          2000, nullptr, &n),
              -6);
    EXPECT_STREQ(zorva_v1_bpk_surface_extract_status_name(-6), "truncated");
    EXPECT_EQ(zorva_v1_bpk_archive_extract_stored_surface(u8(packed), packed.size(), 0, out.data(),
                                                          2000, nullptr, &n),
              -3);
    EXPECT_EQ(zorva_v1_bpk_archive_extract_stored_surface(u8(mode18), mode18.size(), 0, out.data(),
                                                          2000, nullptr, &n),
              -4);
    // The only entry has index 0, so index 1 is the first one out of range.
    EXPECT_EQ(zorva_v1_bpk_archive_extract_stored_surface(u8(full), full.size(), 1, out.data(),
                                                          2000, nullptr, &n),
              -2);
    EXPECT_EQ(zorva_v1_bpk_archive_extract_stored_surface(u8(full), full.size(), 0, nullptr, 2000,
                                                          nullptr, &n),
              -1);

    EXPECT_EQ(zorva_v1_bpk_archive_decode_surface(u8(short_), short_.size(), 0, out.data(), 2000,
                                                  nullptr, &n),
              -5);
    EXPECT_EQ(
        zorva_v1_bpk_archive_decode_surface(u8(full), full.size(), 0, out.data(), 10, nullptr, &n),
        -4);
    EXPECT_EQ(zorva_v1_bpk_archive_decode_surface(u8(mode18), mode18.size(), 0, out.data(), 2000,
                                                  nullptr, &n),
              -3);
    // The surface needs 8 x 8 = 64 bytes, so 63 are refused and the next call succeeds with
    // exactly 64.
    EXPECT_EQ(zorva_v1_bpk_archive_decode_surface(u8(packed), packed.size(), 0, out.data(), 63,
                                                  nullptr, &n),
              -4);
    ASSERT_EQ(zorva_v1_bpk_archive_decode_surface(u8(packed), packed.size(), 0, out.data(), 64,
                                                  nullptr, &n),
              0);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 64), std::string(64, 'q'));
    // A declared payload running past the archive's end is a stream failure.
    const std::string past = bpk_archive({compressed_entry(8, 8, 6, 10)});
    EXPECT_EQ(
        zorva_v1_bpk_archive_decode_surface(u8(past), past.size(), 0, out.data(), 64, nullptr, &n),
        -6);
    EXPECT_STREQ(zorva_v1_bpk_surface_decode_status_name(-6), "stream");
    EXPECT_STREQ(zorva_v1_bpk_surface_decode_status_name(1), "unknown");
}

TEST(ZorvaBpkSurfaces, StreamPlanOfAnOverrunningEntry) {
    // The second entry gives the 10-byte overrun room inside the archive. It is stored, so it also
    // serves for the refusal with -3 below.
    const std::string a = bpk_archive({compressed_entry(8, 8, 6, 10), std::string(64, '\0')});
    ZorvaBpkPrs3StreamPlan plan;
    ASSERT_EQ(zorva_v1_bpk_archive_prs3_stream_plan(u8(a), a.size(), 0, &plan), 0);
    EXPECT_EQ(plan.overrun, 10);
    EXPECT_EQ(plan.overrun_small, 1u);
    EXPECT_EQ(plan.declared_smaller, 0u);
    EXPECT_EQ(plan.output_size, 64u);
    // The 24-byte archive header, two offsets of 4 bytes, then 32 bytes of the entry before its
    // stream: 64.
    EXPECT_EQ(plan.stream_offset, 24u + 8u + 32u);
    EXPECT_EQ(plan.payload_bytes, plan.stream_bytes - 4);
    ZorvaBpkPrs3StreamPlan none;
    EXPECT_EQ(zorva_v1_bpk_archive_prs3_stream_plan(u8(a), a.size(), 1, &none), -3);
    EXPECT_EQ(zorva_v1_bpk_archive_prs3_stream_plan(u8(a), a.size(), 2, &none), -2);
    EXPECT_EQ(zorva_v1_bpk_archive_prs3_stream_plan(u8(a), a.size(), 0, nullptr), -1);
    // A compressed entry of 34 bytes is inspected, but holds no stream: the
    // upload plan tries no decode of it, the decode receipt names its plan.
    const std::string no_stream = bpk_archive(
        {bpk_entry(0, 0, 2, 2, 6, std::string("PRS3\0\0\0\1\0\0\0\4ab", 14))});
    ZorvaBpkPrs3Inspection ins;
    ASSERT_EQ(zorva_v1_bpk_archive_inspect_prs3(u8(no_stream), no_stream.size(), 0, &ins), 0);
    // The declared size of 4 agrees with 2 x 2 pixels, so the inspection finds nothing amiss; it
    // is the stream plan that fails.
    EXPECT_EQ(ins.declared_matches_pixels, 1u);
    EXPECT_EQ(zorva_v1_bpk_archive_prs3_stream_plan(u8(no_stream), no_stream.size(), 0, &none), -5);
    ZorvaBpkUploadRow row;
    ZorvaBpkUploadPlan upload;
    ASSERT_EQ(zorva_v1_bpk_archive_runtime_upload_plan(u8(no_stream), no_stream.size(), &row, 1, &upload), 0);
    EXPECT_EQ(upload.trial_complete + upload.trial_failed, 0u);
    EXPECT_EQ(row.inspection_valid, 1u);
    EXPECT_EQ(row.plan_flags[0] + row.plan_flags[1] + row.plan_flags[2] + row.plan_flags[3], 2u);
    ZorvaBpkDecodeReceipt dec;
    ASSERT_EQ(zorva_v1_bpk_archive_runtime_decode_receipt(u8(no_stream), no_stream.size(), &dec), 0);
    // The failure is counted under plans and not under decodes, yet it still sets the first
    // failure index and blocks the route.
    EXPECT_EQ(dec.plans_failed, 1u);
    EXPECT_EQ(dec.decodes_failed, 0u);
    EXPECT_EQ(dec.first_failure_index, 0);
    EXPECT_EQ(dec.first_failure_pair[1], -1);
    EXPECT_STREQ(zorva_v1_bpk_runtime_decode_route_name((int)dec.route), "blocked-prs3");
    const std::string tiny = bpk_archive({bpk_entry(0, 0, 2, 2, 6, "PRS3abcd")});
    // This entry has 28 bytes, fewer than the 32 that come before a stream, and gets the same
    // status as an index out of range, not the -5 of the 34-byte entry.
    EXPECT_EQ(zorva_v1_bpk_archive_prs3_stream_plan(u8(tiny), tiny.size(), 0, &none), -2);
    EXPECT_STREQ(zorva_v1_bpk_prs3_stream_status_name(-5), "truncated");
    EXPECT_EQ(zorva_v1_bpk_mode_to_surface_class(10), 5u);
    EXPECT_EQ(zorva_v1_bpk_mode_to_bpp(22), 3u);
    // Zero means that the mode has no pixel size, in keeping with mode 18 being refused as a
    // surface above.
    EXPECT_EQ(zorva_v1_bpk_mode_to_bpp(18), 0u);
}

}  // namespace
