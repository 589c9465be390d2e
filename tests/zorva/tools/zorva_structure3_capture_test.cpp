// The structure-3 capture's manifest, attestation, lanes and host intake
// on the synthetic level 1: the writer's capture of one face is accepted
// as written, and each edit shows what one fault does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "zorva/tools/zorva_structure3_capture.h"
#include "zorva/tools/zorva_structure3_fixture.h"
#include "zorva/tools/zorva_tk_bin_checks.h"
#include "support/zorva_trace_writer.h"

namespace {

using zorva_structure3_fixture::u8;

// Adds to the shared level fixture what these tests repeat: a checked parse of manifest text, and
// the lane file paths in the pointer form the raw reader takes.
class ZorvaStructure3Capture : public zorva_structure3_fixture::Level {
protected:
    // A failed parse is recorded but does not end the test, because gtest's fatal ASSERT needs a
    // function that returns void. The caller then goes on with whatever the parser left in m.
    ZorvaV1Structure3CaptureManifest parsed(const std::string &text) const {
        ZorvaV1Structure3CaptureManifest m;
        EXPECT_EQ(zorva_v1_dgn_structure3_capture_manifest_parse(text.data(), text.size(), &m), 1);
        return m;
    }
    // Owns the path strings. The pointers handed out by paths_of point into them, so the strings
    // must not be changed or destroyed while those pointers are in use.
    std::array<std::string, ZORVA_STRUCTURE3_LANES> lane_paths_;
    // Fills out with borrowed pointers. The loop runs to a literal 6 while the arrays are sized by
    // ZORVA_STRUCTURE3_LANES, so the two numbers have to agree.
    const char *paths_of(const std::array<std::string, ZORVA_STRUCTURE3_LANES> &p,
                         const char *out[ZORVA_STRUCTURE3_LANES]) const {
        for (int i = 0; i < 6; ++i) out[i] = p[i].c_str();
        return out[0];
    }
};

// Only the first match is changed: replacing "\n" by "\r\n" in a manifest alters the end of its
// first line and no other. Text that is not found comes back unedited, so a search string must
// really occur in the manifest for its case to mean anything.
std::string replace_once(std::string s, const std::string &from, const std::string &to) {
    const size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

TEST_F(ZorvaStructure3Capture, WritersManifestParsesAndMatchesItsTarget) {
    const ZorvaV1Structure3CaptureManifest m = parsed(manifest_);
    EXPECT_EQ(m.valid, 1u);
    EXPECT_EQ(m.set_flag, 1u);
    EXPECT_EQ(m.entry_index, target_.entry_index);
    EXPECT_EQ(m.face_ordinal, target_.face_ordinal);
    EXPECT_EQ(m.lane_bytes[ZORVA_STRUCTURE3_LANE_VDP1_STATE], ZORVA_VDP1_VRAM_SIZE);
    // Manifest numbers are hexadecimal, so this 16 is hex 10 in the text, not 16.
    EXPECT_EQ(m.lane_sequences[5], 16u);
    EXPECT_EQ(zorva_v1_dgn_structure3_capture_target_matches_manifest(&target_, &m), 1);
    ZorvaV1Structure3CaptureTarget other = target_;
    // Flipping one bit always gives a different value, so the mismatch cannot depend on what the
    // hash happens to be.
    other.normal_row_fnv1a32 ^= 1;
    EXPECT_EQ(zorva_v1_dgn_structure3_capture_target_matches_manifest(&other, &m), 0);
    // The copy is taken afresh so that the hash is right again and the flag is the one difference.
    // A target that carries an authorization is refused although it names the same face.
    other = target_;
    other.decoder_or_renderer_authorized = 1;
    EXPECT_EQ(zorva_v1_dgn_structure3_capture_target_matches_manifest(&other, &m), 0);

    // The sizes come from the lanes themselves, not from the manifest, so this compares what the
    // text declares with what there is to read.
    uint64_t sizes[6];
    for (int i = 0; i < 6; ++i) sizes[i] = files_.lanes[i].size();
    EXPECT_EQ(zorva_v1_dgn_structure3_capture_manifest_validate_spans(&m, sizes), 1);
    // Sizes have to be equal, not merely large enough: one surplus byte in one lane refuses the
    // whole set.
    sizes[3] += 1;
    EXPECT_EQ(zorva_v1_dgn_structure3_capture_manifest_validate_spans(&m, sizes), 0);
}

TEST_F(ZorvaStructure3Capture, ManifestEdits) {
    const ZorvaV1Structure3CaptureManifest original = parsed(manifest_);
    char entry[32];
    // Written without a prefix in the manifest's own base, so the cases below can add one thing to
    // it, such as 0x, a sign or a blank.
    std::snprintf(entry, sizeof entry, "%x", target_.entry_index);
    // Has to be the fixture's own session value with its letters in upper case, since an accepted
    // case is compared with the parse of the unedited manifest.
    std::string upper_session = "5E55104E5E551001";
    // Each row is the writer's manifest with one edit, or a text of its own. The limits are one
    // step past the type: hex 10000 is 65536, too big for 16 bits, and hex 100000000 is
    // 4294967296, too big for 32. The NUL row gives its length of 4 because a string built from
    // the bare literal would stop at the NUL and come out empty.
    struct Case {
        const char *what;
        std::string text;
        int accepted;
    } cases[] = {
        {"0x before a number", gktest::zorva_trace_with(manifest_, "entry_index", std::string("0x") + entry), 1},
        {"upper-case digits",
         gktest::zorva_trace_with(manifest_, "capture_session_fnv1a64", upper_session), 1},
        {"a blank after a number",
         gktest::zorva_trace_with(manifest_, "entry_index", std::string(entry) + " "), 0},
        {"a sign", gktest::zorva_trace_with(manifest_, "entry_index", std::string("+") + entry), 0},
        {"two lanes with one sequence",
         gktest::zorva_trace_with(manifest_, "palette_state_sequence", "b"), 0},
        {"last sequence not above first", gktest::zorva_trace_with(manifest_, "last_sequence", "a"), 0},
        {"a lane sequence at the first", gktest::zorva_trace_with(manifest_, "vdp1_state_sequence", "a"), 0},
        {"a byte after the last line", manifest_ + "x", 0},
        {"an empty line after the last", manifest_ + "\n", 0},
        {"a 32-bit key of 0x100000000", gktest::zorva_trace_with(manifest_, "entry_index", "100000000"), 0},
        {"a fill selector of 0x10000", gktest::zorva_trace_with(manifest_, "fill_selector", "10000"), 0},
        {"no vertices", gktest::zorva_trace_with(manifest_, "vertex_count", "0"), 0},
        {"an empty lane", gktest::zorva_trace_with(manifest_, "transform_state_bytes", "0"), 0},
        {"a missing line", gktest::zorva_trace_without(manifest_, "face_count"), 0},
        {"a line of an unknown key",
         replace_once(manifest_, "entry_index=", "entry_indeX="), 0},
        {"CR LF line ends", replace_once(manifest_, "\n", "\r\n"), 0},
        {"the magic alone", "ZORVA_STRUCTURE3_SATURN_CAPTURE_V1\n", 0},
        {"another magic", replace_once(manifest_, "_V1\n", "_V2\n"), 0},
        {"a NUL inside", replace_once(manifest_, "dgn_", std::string("\0gn_", 4)), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Left uninitialised, so the checks on a refused text hold only if the parser writes the
        // result on that path as well.
        ZorvaV1Structure3CaptureManifest m;
        EXPECT_EQ(zorva_v1_dgn_structure3_capture_manifest_parse(c.text.data(), c.text.size(), &m),
                  c.accepted);
        if (c.accepted) {
            // Compares the whole struct, padding included, so the parser has to leave the same
            // bytes for the same values, whichever way they were spelled.
            EXPECT_EQ(std::memcmp(&m, &original, sizeof m), 0);
        } else {
            // A refused text leaves a cleared record, not the fields read before the fault.
            // set_flag is 1 after acceptance and refusal alike, so valid is the field that tells
            // them apart.
            EXPECT_EQ(m.valid, 0u);
            EXPECT_EQ(m.set_flag, 1u);
            EXPECT_EQ(m.capture_session_fnv1a64, 0u);
        }
    }
}

TEST_F(ZorvaStructure3Capture, AttestationClaimsButNeverProves) {
    const ZorvaV1Structure3CaptureManifest m = parsed(manifest_);
    const std::string text = gktest::zorva_structure3_attestation(files_);
    ZorvaV1Structure3ProducerAttestation a;
    ZorvaV1Structure3AttestationReceipt r;
    // The text is checked against the parsed manifest and against a producer value that the caller
    // expects, not one taken from the text alone.
    ASSERT_EQ(zorva_v1_dgn_structure3_capture_producer_attestation_parse(
                  text.data(), text.size(), &m, files_.producer, &a, &r),
              1);
    EXPECT_EQ(a.capture_session_fnv1a64, files_.session);
    // Stays 0 even when the parse succeeds with result 1. The tests that need a proven record set
    // this field by hand after the parse or build the record themselves.
    EXPECT_EQ(a.execution_proven, 0u);
    EXPECT_EQ(r.result, 1u);
    // The parsed column separates two kinds of refusal: 1 where the text reads well but disagrees
    // with what was expected, 0 where it is refused before that. An expected producer of 0 belongs
    // to the second kind although the text is good.
    struct Case {
        const char *what;
        std::string text;
        // The value the caller passes as expected. Adding 1 makes it differ while the text stays
        // as written.
        uint64_t producer;
        uint32_t parsed;
    } cases[] = {
        {"another producer", text, files_.producer + 1, 1},
        {"no expected producer", text, 0, 0},
        {"another session", gktest::zorva_trace_with(text, "capture_session_fnv1a64", "1"), files_.producer, 1},
        {"a zero bundle", gktest::zorva_trace_with(text, "capture_bundle_fnv1a64", "0"), files_.producer, 1},
        {"another producer name", replace_once(text, "=MEDNAFEN", "=OTHER"), files_.producer, 0},
        {"execution proven", replace_once(text, "=CLAIMED", "=PROVEN"), files_.producer, 0},
        {"a byte after", text + " ", files_.producer, 0},
        {"cut short", text.substr(0, 47), files_.producer, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zorva_v1_dgn_structure3_capture_producer_attestation_parse(
                      c.text.data(), c.text.size(), &m, c.producer, &a, &r),
                  0);
        EXPECT_EQ(r.parsed, c.parsed);
        // The same receipt is reused from the accepted parse, where result was 1, so a 0 here
        // means the call rewrote it.
        EXPECT_EQ(r.result, 0u);
    }
}

TEST_F(ZorvaStructure3Capture, RawReadAdmitsOnlyAProvenRecord) {
    const ZorvaV1Structure3CaptureManifest m = parsed(manifest_);
    ASSERT_TRUE(gktest::write_zorva_structure3_lanes(out_.path(), files_, &lane_paths_));
    const std::string text = gktest::zorva_structure3_attestation(files_);
    ZorvaV1Structure3ProducerAttestation a;
    ZorvaV1Structure3AttestationReceipt ar;
    ASSERT_EQ(zorva_v1_dgn_structure3_capture_producer_attestation_parse(
                  text.data(), text.size(), &m, files_.producer, &a, &ar),
              1);
    const char *paths[6];
    paths_of(lane_paths_, paths);
    ZorvaV1Structure3RawCaptureReceipt r;
    // Files alone: every digest matches, but the text only claims.
    EXPECT_EQ(zorva_v1_dgn_structure3_raw_capture_read(&m, paths, &a, &r), 0);
    // The receipt reports each check on its own, so a record refused for lack of proof alone still
    // shows its four matches as 1.
    EXPECT_EQ(r.lanes_matched, 1u);
    EXPECT_EQ(r.session_matched, 1u);
    EXPECT_EQ(r.bundle_matched, 1u);
    EXPECT_EQ(r.trace_order_matched, 1u);
    EXPECT_EQ(r.execution_proven, 0u);
    EXPECT_EQ(r.capture.admitted, 0u);
    // A refused read can still leave lane buffers in the receipt, as here where the lanes were
    // read. Each read is therefore paired with a release before r is used again, or the old
    // buffers would leak.
    zorva_v1_dgn_structure3_raw_capture_reader_receipt_release(&r);
    // Nothing else changes between the two reads, so this flag alone turns the refusal into an
    // admission.
    a.execution_proven = 1;
    EXPECT_EQ(zorva_v1_dgn_structure3_raw_capture_read(&m, paths, &a, &r), 1);
    // The bytes belong to the receipt and have to be compared before the release on the next line.
    EXPECT_EQ(std::memcmp(r.capture.lanes[2].bytes, files_.lanes[2].data(), files_.lanes[2].size()), 0);
    zorva_v1_dgn_structure3_raw_capture_reader_receipt_release(&r);
    EXPECT_EQ(r.owned[2], nullptr);

    // A lane one byte longer than the manifest says is missing.
    ASSERT_TRUE(gktest::write_file(lane_paths_[3], files_.lanes[3] + "x"));
    EXPECT_EQ(zorva_v1_dgn_structure3_raw_capture_read(&m, paths, &a, &r), 0);
    EXPECT_EQ(r.lanes_read[3], 0u);
    // Lane 4 is read although lane 3 failed, so the reader goes on past a bad lane and the receipt
    // shows which one it was.
    EXPECT_EQ(r.lanes_read[4], 1u);
    EXPECT_EQ(r.all_read, 0u);
    EXPECT_EQ(r.capture.lanes[3].bytes, nullptr);
    zorva_v1_dgn_structure3_raw_capture_reader_receipt_release(&r);
    // Puts the writer's lane back, so that the swap below is the only fault in the next read.
    ASSERT_TRUE(gktest::write_file(lane_paths_[3], files_.lanes[3]));

    // The texture and the table are both 32 bytes: swapped, every lane is
    // read and neither digest holds.
    ASSERT_EQ(files_.lanes[0].size(), files_.lanes[1].size());
    // Swaps the two pointers, not the files. Equal sizes get both lanes past the length check and
    // leave the digests to find the exchange.
    std::swap(paths[0], paths[1]);
    EXPECT_EQ(zorva_v1_dgn_structure3_raw_capture_read(&m, paths, &a, &r), 0);
    EXPECT_EQ(r.all_read, 1u);
    EXPECT_EQ(r.lanes_matched, 0u);
    EXPECT_EQ(r.bundle_matched, 0u);
    zorva_v1_dgn_structure3_raw_capture_reader_receipt_release(&r);
}

// The span reader returns a heap buffer that the caller frees, or null. It takes the exact size
// expected, and refuses a file of any other size tried here.
TEST_F(ZorvaStructure3Capture, LaneSpanLimits) {
    const std::string path = out_.file("lane.bin");
    const uint64_t limit = ZORVA_STRUCTURE3_LANE_LIMIT;
    ASSERT_TRUE(gktest::write_file(path, std::string(limit, 'L')));
    uint8_t *whole = read_raw_capture_span(path.c_str(), limit);
    ASSERT_NE(whole, nullptr);
    // Looks at the last byte of the largest lane allowed, which shows that the read reached the
    // end.
    EXPECT_EQ(whole[limit - 1], 'L');
    std::free(whole);
    // Asking for one byte less than the file holds gives null, not a shortened buffer.
    EXPECT_EQ(read_raw_capture_span(path.c_str(), limit - 1), nullptr);
    ASSERT_TRUE(gktest::write_file(path, std::string(limit + 1, 'L')));
    // File size and requested size agree here, so it is the limit itself that refuses the read.
    EXPECT_EQ(read_raw_capture_span(path.c_str(), limit + 1), nullptr);
    EXPECT_EQ(read_raw_capture_span(out_.file("none.bin").c_str(), 4), nullptr);
    EXPECT_EQ(read_raw_capture_span(out_.path().c_str(), 4), nullptr);  // a folder
}

TEST_F(ZorvaStructure3Capture, BundleDigestCoversHowTheLanesSplit) {
    const std::string a[6] = {"ab", "c", "d", "e", "f", "g"};
    // Both sets join to "abcdefg", and only the split differs. With lengths counted in, a begins
    // 2, a, b, 1, c and b begins 1, a, 2, b, c, so the digests part. Without the lengths they
    // would be equal.
    const std::string b[6] = {"a", "bc", "d", "e", "f", "g"};
    ZorvaV1Structure3CaptureLane la[6], lb[6];
    for (int i = 0; i < 6; ++i) {
        // The lanes point into the strings of a and b, which therefore have to outlive them.
        la[i] = {u8(a[i]), a[i].size()};
        lb[i] = {u8(b[i]), b[i].size()};
    }
    const uint64_t da = capture_bundle_fnv1a64(la), db = capture_bundle_fnv1a64(lb);
    // Zero is the answer for lanes that cannot be digested, so both real sets must give something
    // else before they are compared.
    EXPECT_NE(da, 0u);
    EXPECT_NE(db, 0u);
    EXPECT_NE(da, db);
    // One run over the lanes, each its length then its bytes.
    uint64_t by_hand = ZORVA_TOOLS_FNV64_START;
    // The running value is passed from lane to lane, so the order of the lanes counts as well as
    // their content.
    for (const std::string &s : a) by_hand = fnv1a64_span(by_hand, u8(s), s.size());
    EXPECT_EQ(da, by_hand);
    // The pointer and the other five lanes are still good: one empty lane is enough to make the
    // whole digest 0.
    la[4].length = 0;
    EXPECT_EQ(capture_bundle_fnv1a64(la), 0u);

    ZorvaV1Structure3CaptureManifest m = parsed(manifest_);
    const uint64_t order = capture_trace_order_fnv1a64(&m);
    EXPECT_NE(order, 0u);
    // The set of sequence numbers is the same, but two lanes have traded theirs. The digest covers
    // which lane has which number, not just the numbers.
    std::swap(m.lane_sequences[0], m.lane_sequences[1]);
    EXPECT_NE(capture_trace_order_fnv1a64(&m), order);
    // A sequence of 0 gives no digest at all, as an empty lane does for the bundle.
    m.lane_sequences[2] = 0;
    EXPECT_EQ(capture_trace_order_fnv1a64(&m), 0u);
}

TEST_F(ZorvaStructure3Capture, HostIntakeBindsTheFace) {
    const ZorvaV1Structure3Capture capture = admitted(files_);
    ZorvaV1Structure3HostReceipt r;
    ASSERT_EQ(host_intake(manifest_, capture, &r), 1);
    EXPECT_EQ(r.bind.bound, 1u);
    EXPECT_EQ(r.bind.binding.all_match, 1);
    EXPECT_EQ(r.bind.binding.command_count_matches, 1);
    // -1 marks a call with nowhere to write its receipt, apart from the 0 of a capture that was
    // examined and refused.
    EXPECT_EQ(host_intake(manifest_, capture, nullptr), -1);

    // The last column tells how far the intake came: 0 where the capture is refused before the
    // binding is tried, 1 where the fault is found in the attempt.
    struct Case {
        const char *what;
        // A plain function pointer, so the lambdas in the table cannot capture anything and work
        // only on the record they are given.
        void (*change)(ZorvaV1Structure3Capture &);
        uint32_t attempted;
    } cases[] = {
        {"not admitted", [](ZorvaV1Structure3Capture &c) { c.admitted = 0; }, 0},
        {"trace order unverified", [](ZorvaV1Structure3Capture &c) { c.trace_order_verified = 0; }, 0},
        {"lanes unverified", [](ZorvaV1Structure3Capture &c) { c.lanes_verified = 0; }, 1},
        {"another session", [](ZorvaV1Structure3Capture &c) { c.capture_session_fnv1a64 ^= 1; }, 1},
        {"a stale bundle digest", [](ZorvaV1Structure3Capture &c) { c.capture_bundle_fnv1a64 ^= 1; }, 1},
        {"a lane cut short", [](ZorvaV1Structure3Capture &c) { c.lanes[4].length -= 1; }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each row keeps the faults from adding up.
        ZorvaV1Structure3Capture x = capture;
        c.change(x);
        EXPECT_EQ(host_intake(manifest_, x, &r), 0);
        EXPECT_EQ(r.bind_attempted, c.attempted);
        EXPECT_EQ(r.bind.bound, 0u);
    }
    // Another level's bytes: the face binding sees the level differ.
    const ZorvaEngine *e = engine_.get();
    // Edits a copy, so the engine's own level bytes stay intact for the calls that follow.
    std::string changed(reinterpret_cast<const char *>(e->level_bytes), e->level_size);
    changed[changed.size() / 2] ^= 0x20;
    EXPECT_EQ(zorva_v1_dgn_structure3_capture_host_intake(e->level, u8(changed), changed.size(), 1,
                                                          manifest_.data(), manifest_.size(),
                                                          &capture, &r),
              0);
    // The binding did run and reports the level as the difference, unlike the rows above that have
    // no attempt.
    EXPECT_EQ(r.bind.bind_ran, 1u);
    EXPECT_EQ(r.bind.binding.level_matches, 0);
    // Another face's manifest for the same lanes.
    const std::string other = gktest::zorva_trace_with(
        manifest_, "face_row_fnv1a32", "1");
    // The edited value is a well-formed number, so the manifest still parses and the mismatch is
    // left for the face binding to find.
    EXPECT_EQ(host_intake(other, capture, &r), 0);
    EXPECT_EQ(r.bind.binding.face_row_matches, 0);
}

TEST_F(ZorvaStructure3Capture, RawHostIntakeAndMaterialReview) {
    ASSERT_TRUE(gktest::write_zorva_structure3_lanes(out_.path(), files_, &lane_paths_));
    const ZorvaEngine *e = engine_.get();
    const char *paths[6];
    paths_of(lane_paths_, paths);
    // Filled by hand from the record's digests, because the attestation parser leaves
    // execution_proven at 0 and the intake would then refuse.
    ZorvaV1Structure3ProducerAttestation a{};
    const ZorvaV1Structure3Capture record = gktest::zorva_structure3_capture_record(files_);
    a.capture_session_fnv1a64 = files_.session;
    a.capture_bundle_fnv1a64 = record.capture_bundle_fnv1a64;
    a.capture_trace_order_fnv1a64 = record.capture_trace_order_fnv1a64;
    a.execution_proven = 1;
    auto r = std::make_unique<ZorvaV1Structure3RawHostReceipt>();
    ASSERT_EQ(zorva_v1_dgn_structure3_raw_capture_host_intake(e->level, e->level_bytes,
                                                              e->level_size, 1, manifest_.data(),
                                                              manifest_.size(), paths, &a, r.get()),
              1);
    EXPECT_EQ(r->host.bind.bound, 1u);
    ZorvaV1Structure3MaterialUpload upload{};
    // Together with blocked, which the braces set to 0, this makes the upload that is accepted.
    for (uint32_t &p : upload.proofs) p = 1;
    ZorvaV1Structure3MaterialReview review;
    EXPECT_EQ(zorva_v1_dgn_structure3_review_material_upload(r.get(), &upload, &review), 1);
    upload.blocked = 1;
    EXPECT_EQ(zorva_v1_dgn_structure3_review_material_upload(r.get(), &upload, &review), 0);
    // The capture half still passes while the upload half reports 0, although its proofs are all
    // still set: blocked outweighs them.
    EXPECT_EQ(review.capture_flags, 1u);
    EXPECT_EQ(review.upload_proofs, 0u);
    zorva_v1_dgn_structure3_raw_capture_host_receipt_release(r.get());

    // Refused at each step, released each time (the leak check sees it).
    a.execution_proven = 0;
    EXPECT_EQ(zorva_v1_dgn_structure3_raw_capture_host_intake(e->level, e->level_bytes,
                                                              e->level_size, 1, manifest_.data(),
                                                              manifest_.size(), paths, &a, r.get()),
              0);
    EXPECT_EQ(r->manifest_parsed, 1u);
    EXPECT_EQ(r->raw_read, 0u);
    // The intake returned 0 after the lanes had been read, so a refusal does not mean that there
    // is nothing to release.
    EXPECT_EQ(r->raw.all_read, 1u);
    EXPECT_EQ(zorva_v1_dgn_structure3_review_material_upload(r.get(), &upload, &review), 0);
    zorva_v1_dgn_structure3_raw_capture_host_receipt_release(r.get());
    EXPECT_EQ(zorva_v1_dgn_structure3_raw_capture_host_intake(e->level, e->level_bytes,
                                                              e->level_size, 1, "", 0, paths, &a,
                                                              r.get()),
              0);
    // Without manifest text the intake stops at the first step, and release is called on that
    // receipt too.
    EXPECT_EQ(r->manifest_parsed, 0u);
    zorva_v1_dgn_structure3_raw_capture_host_receipt_release(r.get());
    EXPECT_EQ(zorva_v1_dgn_structure3_raw_capture_host_intake(e->level, e->level_bytes,
                                                              e->level_size, 1, manifest_.data(),
                                                              manifest_.size(), paths, &a,
                                                              nullptr),
              -1);
}

}  // namespace
