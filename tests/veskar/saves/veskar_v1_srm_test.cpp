// Title D's emulator save-RAM files: the folder catalogue, gzip members made
// by the real gzip tool through the payload probe, the body evidence
// catalogue and comparison, the byte diff and the status names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "deps/deps_inflate.h"
#include "support/test_support.h"
#include "veskar/saves/veskar_v1_srm.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes_of(const std::string &s) { return Bytes(s.begin(), s.end()); }

// The member the gzip tool writes for `text` (with the file's name in it).
Bytes gzip_of(const gktest::TempDir &dir, const std::string &text) {
    // Writes `text` as plain.sav and packs it with the gzip tool. -k keeps the input and -f
    // replaces an older plain.sav.gz, so the helper can run twice in one folder. The tool stores
    // the file's name and a time in the header, so the packed bytes are not fixed and tests must
    // find offsets from the header receipt or from the end. EXPECT is used because ASSERT cannot
    // leave a function that returns a value.
    EXPECT_TRUE(gktest::write_file(dir.file("plain.sav"), text));
    const gktest::RunResult r = gktest::run_program({"gzip", "-kf", dir.file("plain.sav")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::string packed;
    EXPECT_TRUE(gktest::read_file(dir.file("plain.sav.gz"), &packed));
    return bytes_of(packed);
}

TEST(VeskarSrm, FolderCatalogue) {
    gktest::TempDir dir;
    // Five bytes are fewer than gzip's ten-byte fixed header, and such a file is reported as
    // MALFORMED with `gzip` 0. The hundred letters written to slot 0 further down are long enough
    // but lack the gzip magic, which gives UNRECOGNIZED instead.
    ASSERT_TRUE(gktest::write_file(dir.file("slot2.srm"), "12345"));
    VeskarV1SrmRoot root;
    ASSERT_EQ(veskar_v1_srm_classify_root(dir.path().c_str(), &root), 1);
    EXPECT_EQ(root.catalogued, 1);
    EXPECT_EQ(root.present_slots, 1);
    EXPECT_EQ(root.gzip_deflate_slots, 0);
    EXPECT_EQ(root.slots[2].status, VESKAR_SRM_MALFORMED);
    EXPECT_EQ(root.slots[2].file_size, 5u);
    EXPECT_EQ(root.slots[2].gzip, 0);
    EXPECT_EQ(std::string(root.slots[2].path), dir.file("slot2.srm"));
    EXPECT_EQ(root.slots[0].status, VESKAR_SRM_ABSENT);

    ASSERT_TRUE(gktest::write_file(dir.file("slot0.srm"), std::string(100, 'a')));
    // The helper leaves plain.sav and plain.sav.gz in the very folder being catalogued. The count
    // of four present slots below also shows that files without a slot name are not counted.
    const Bytes packed = gzip_of(dir, "the hero's record");
    ASSERT_TRUE(
        gktest::write_file(dir.file("slot4.srm"), std::string(packed.begin(), packed.end())));
    Bytes stored = packed;
    // Byte 2 of a gzip header is the compression method, 8 for deflate. The two magic bytes before
    // it stay, so slot 3 still reports `gzip` 1 while its status is MALFORMED and it stays out of
    // gzip_deflate_slots.
    stored[2] = 0;  // gzip, but not deflate
    ASSERT_TRUE(
        gktest::write_file(dir.file("slot3.srm"), std::string(stored.begin(), stored.end())));
    // The same record is filled again, so results of the first pass must not linger. slot2.srm is
    // still on disk: slots 0, 2, 3 and 4 make four present files, and slot 4 alone is a recognised
    // deflate member.
    ASSERT_EQ(veskar_v1_srm_classify_root(dir.path().c_str(), &root), 1);
    EXPECT_EQ(root.slots[0].status, VESKAR_SRM_UNRECOGNIZED);
    EXPECT_EQ(root.slots[0].content_hash,
              veskar_v1_srm_content_hash(bytes_of(std::string(100, 'a')).data(), 100));
    EXPECT_EQ(root.slots[3].status, VESKAR_SRM_MALFORMED);
    EXPECT_EQ(root.slots[3].gzip, 1);
    EXPECT_EQ(root.slots[4].status, VESKAR_SRM_PRESENT_AND_RECOGNIZED);
    EXPECT_EQ(root.slots[4].deflate, 1);
    EXPECT_EQ(root.present_slots, 4);
    EXPECT_EQ(root.gzip_deflate_slots, 1);

    // "/" has no slot paths; a missing folder has paths but no files.
    ASSERT_EQ(veskar_v1_srm_classify_root("/", &root), 1);
    // The record still held paths and statuses from the call before. An empty path in each slot
    // shows that the call clears them, although it answers 1 for a root it can build no paths
    // from.
    for (const VeskarV1SrmSlot &s : root.slots) {
        EXPECT_EQ(s.status, VESKAR_SRM_ABSENT);
        EXPECT_STREQ(s.path, "");
    }
    ASSERT_EQ(veskar_v1_srm_classify_root(dir.file("none").c_str(), &root), 1);
    EXPECT_EQ(root.present_slots, 0);
    EXPECT_EQ(veskar_v1_srm_classify_root(dir.path().c_str(), nullptr), 0);
}

TEST(VeskarSrm, SlotPathsAndTheDefaultFolder) {
    char out[VESKAR_SRM_PATH_BYTES];
    // Trailing separators of either kind are trimmed, then "/slotN.srm" is added with a forward
    // slash. "/saves//" with slot 3 becomes "/saves/slot3.srm", and a folder ending in a backslash
    // loses it and gets the forward slash too.
    EXPECT_EQ(veskar_v1_srm_slot_path("/saves//", 3, out), 1);
    EXPECT_STREQ(out, "/saves/slot3.srm");
    EXPECT_EQ(veskar_v1_srm_slot_path("C:\\saves\\", 0, out), 1);
    EXPECT_STREQ(out, "C:\\saves/slot0.srm");
    // The refusals are a slot outside 0 to 4, an empty folder, a folder that is nothing but
    // separators, and a path that is too long: 505 characters plus the ten of "/slot0.srm" make
    // 515. `out` held a good path before the loop, so the empty string proves a refusal clears it.
    for (const auto &[folder, slot] : std::vector<std::pair<std::string, int>>{
             {"/saves", 5}, {"/saves", -1}, {"", 0}, {"//\\", 0}, {std::string(505, 'x'), 0}}) {
        EXPECT_EQ(veskar_v1_srm_slot_path(folder.c_str(), slot, out), 0)
            << folder.size() << " " << slot;
        EXPECT_STREQ(out, "");
    }
    {
        // The inner block ends this override before the next one for the same variable is made.
        // With a value set, the default root is that value as it stands; with none, it is built
        // under HOME.
        gktest::ScopedEnv env("GLIMMERAK_VESKAR_SRM_DIR", "/elsewhere/srm");
        ASSERT_EQ(veskar_v1_srm_default_root(out), 1);
        EXPECT_STREQ(out, "/elsewhere/srm");
    }
    gktest::ScopedEnv env("GLIMMERAK_VESKAR_SRM_DIR", nullptr);
    ASSERT_EQ(veskar_v1_srm_default_root(out), 1);
    EXPECT_EQ(std::string(out), std::string(getenv("HOME")) + "/.glimmerak/data/veskar/save");
    EXPECT_EQ(veskar_v1_srm_default_root(nullptr), 0);
}

TEST(VeskarSrm, PayloadProbeOnTheGzipToolsMembers) {
    gktest::TempDir dir;
    std::string text;
    for (int i = 0; i < 200; ++i) text += "slot record " + std::to_string(i * 37) + "\n";
    const Bytes packed = gzip_of(dir, text);
    VeskarV1SrmHeaderReceipt header;
    ASSERT_EQ(veskar_v1_srm_header_receipt(packed.data(), packed.size(), &header), 1);
    // sizeof counts the closing zero, so the name takes ten bytes and the header is 10 + 10 = 20
    // long. The header CRC cases further down cut and insert at this offset.
    EXPECT_EQ(header.length, 10u + sizeof "plain.sav");  // the tool keeps the file's name

    Bytes extra = packed;
    extra.push_back(0);
    Bytes bad_crc = packed;
    // A gzip member ends in eight bytes: the CRC-32 of the text, then its length, both low byte
    // first. size - 8 is therefore the lowest CRC byte and size - 1 the highest length byte. Both
    // changes leave the deflate stream whole, so the mismatch shows after inflating and gives -6.
    bad_crc[bad_crc.size() - 8] ^= 1;
    Bytes bad_length = packed;
    bad_length[bad_length.size() - 1] ^= 1;
    Bytes cut = packed;
    // Twenty bytes off the end take the eight-byte trailer and twelve more of the deflate stream,
    // so inflating runs out of input before the stream's end and the probe answers -4.
    cut.resize(packed.size() - 20);
    Bytes method = packed;
    method[2] = 7;
    Bytes flags = packed;
    // 0x20 is one of the flag bits the gzip format reserves. Setting the byte to it also drops the
    // name flag, but the reserved bit is already reason enough to refuse the header.
    flags[3] = 0x20;
    // The tool's member with a header CRC added (right, then wrong).
    Bytes with_hcrc(packed.begin(), packed.begin() + (long)header.length);
    // 0x02 announces a header CRC. It is set before the CRC is taken because the flag byte lies
    // inside the bytes covered. The field is the low 16 bits of the CRC-32, low byte first, and
    // sits between the header and the deflate stream, so wrong_hcrc[header.length] is its first
    // byte.
    with_hcrc[3] |= 0x02;
    const uint32_t hcrc = deps_crc32(0, with_hcrc.data(), with_hcrc.size());
    with_hcrc.push_back((uint8_t)hcrc);
    with_hcrc.push_back((uint8_t)(hcrc >> 8));
    with_hcrc.insert(with_hcrc.end(), packed.begin() + (long)header.length, packed.end());
    Bytes wrong_hcrc = with_hcrc;
    wrong_hcrc[header.length] ^= 0xFF;
    // Each row changes one thing against the good member or the buffer size. The two buffer rows
    // mark the border: the exact text length succeeds and one byte less gives -5. A byte after the
    // trailer is refused with -7 even though the member before it is good.
    const struct {
        const char *name;
        const Bytes *member;
        size_t buffer;
        int want;
    } cases[] = {
        {"the tool's member", &packed, 1 << 16, 1},
        {"a byte after the trailer", &extra, 1 << 16, -7},
        {"a buffer one byte short", &packed, text.size() - 1, -5},
        {"a buffer of exactly the text", &packed, text.size(), 1},
        {"a changed CRC", &bad_crc, 1 << 16, -6},
        {"a changed length", &bad_length, 1 << 16, -6},
        {"a cut stream", &cut, 1 << 16, -4},
        {"another method", &method, 1 << 16, -3},
        {"unknown flags", &flags, 1 << 16, -4},
        {"a header CRC", &with_hcrc, 1 << 16, 1},
        {"a wrong header CRC", &wrong_hcrc, 1 << 16, -4},
    };
    for (const auto &c : cases) {
        Bytes out(c.buffer);
        size_t got = 99;
        EXPECT_EQ(veskar_v1_srm_probe_gzip_payload(c.member->data(), c.member->size(), out.data(),
                                                   out.size(), &got),
                  c.want)
            << c.name;
        if (c.want == 1) {
            EXPECT_EQ(std::string(out.begin(), out.begin() + (long)got), text) << c.name;
        }
    }
    Bytes out(64);
    size_t got = 0;
    const Bytes plain = bytes_of("not a gzip member at all");
    EXPECT_EQ(
        veskar_v1_srm_probe_gzip_payload(plain.data(), plain.size(), out.data(), out.size(), &got),
        -2);
    // Nine bytes miss the ten-byte fixed header and give -1, the same answer as an output buffer
    // of size zero. Seventeen bytes get past that check but end inside the stored file name of the
    // 20-byte header, and give -4.
    EXPECT_EQ(veskar_v1_srm_probe_gzip_payload(packed.data(), 9, out.data(), out.size(), &got), -1);
    EXPECT_EQ(veskar_v1_srm_probe_gzip_payload(packed.data(), 17, out.data(), out.size(), &got),
              -4);
    EXPECT_EQ(veskar_v1_srm_probe_gzip_payload(packed.data(), packed.size(), out.data(), 0, &got),
              -1);
    // The receipt was filled by the good call earlier in the test, so `ok` being 0 shows that a
    // failed call resets it.
    EXPECT_EQ(veskar_v1_srm_header_receipt(packed.data(), 9, &header), 0);
    EXPECT_EQ(header.ok, 0);
}

// Builds the evidence that the catalogue and the comparison work from: the length and hashes of
// the whole payload, its first 16 bytes and its last 16. A shorter payload uses its full length
// for both edges, so the 13 bytes of "hero body one" give three equal hashes. The two body flags
// must be set for the envelope to count as a body.
VeskarV1SrmEnvelope envelope_of(int slot, const Bytes &payload) {
    VeskarV1SrmEnvelope e{};
    e.slot = slot;
    e.body_length = payload.size();
    const size_t edge = payload.size() < 16 ? payload.size() : 16;
    e.whole_hash = veskar_v1_srm_content_hash(payload.data(), payload.size());
    e.head_hash = veskar_v1_srm_content_hash(payload.data(), edge);
    e.tail_hash = veskar_v1_srm_content_hash(payload.data() + payload.size() - edge, edge);
    e.body_flags[0] = e.body_flags[1] = 1;
    return e;
}

TEST(VeskarSrm, BodyEvidenceCatalogueAndComparison) {
    const Bytes a = bytes_of("hero body one"), b = bytes_of("hero body two");
    // Bodies are numbered by first appearance in the array, not by slot. `a` comes first, in slot
    // 1, and is body 0; slot 3 shares it; `b` becomes body 1 although it sits in the lowest slot.
    // Slot 2 has no envelope and reads -1.
    const VeskarV1SrmEnvelope envelopes[] = {envelope_of(1, a), envelope_of(3, a),
                                             envelope_of(0, b)};
    VeskarV1SrmBodyCatalogue cat;
    ASSERT_EQ(veskar_v1_srm_catalog_body_evidence(envelopes, 3, &cat), 1);
    EXPECT_EQ(cat.slots_with_body, 3u);
    EXPECT_EQ(cat.distinct_bodies, 2u);
    EXPECT_EQ(cat.lowest_slot, 0);
    EXPECT_EQ(cat.body_of_slot[1], 0);
    EXPECT_EQ(cat.body_of_slot[3], 0);
    EXPECT_EQ(cat.body_of_slot[0], 1);
    EXPECT_EQ(cat.first_slot_of_body[0], 1);
    EXPECT_EQ(cat.first_slot_of_body[1], 0);
    EXPECT_EQ(cat.body_of_slot[2], -1);
    VeskarV1SrmBodyCatalogue again;
    veskar_v1_srm_catalog_body_evidence(envelopes, 3, &again);
    EXPECT_EQ(again.hash, cat.hash);

    const VeskarV1SrmEnvelope twice[] = {envelope_of(2, a), envelope_of(2, b)};
    EXPECT_EQ(veskar_v1_srm_catalog_body_evidence(twice, 2, &cat), 0);
    VeskarV1SrmEnvelope bodiless = envelope_of(2, a);
    bodiless.body_flags[1] = 0;  // not a body: its slot may come again
    const VeskarV1SrmEnvelope with_bodiless[] = {bodiless, envelope_of(2, b)};
    EXPECT_EQ(veskar_v1_srm_catalog_body_evidence(with_bodiless, 2, &cat), 1);
    EXPECT_EQ(cat.slots_with_body, 1u);
    // Six is more than the five slots there are. The array holds three envelopes, so the count has
    // to be refused before the elements are walked.
    EXPECT_EQ(veskar_v1_srm_catalog_body_evidence(envelopes, 6, &cat), 0);

    // Bit n stands for slot n. Left fills 0, 1 and 4 (1 + 2 + 16 = 0x13), right fills 1, 2 and 4
    // (0x16), and both have 1 and 4 (0x12). Slot 1 holds `a` on both sides, so it is the same
    // (0x02); slot 4 holds `b` against `a`, so it differs (0x10).
    const VeskarV1SrmEnvelope left[] = {envelope_of(0, a), envelope_of(1, a), envelope_of(4, b)};
    const VeskarV1SrmEnvelope right[] = {envelope_of(1, a), envelope_of(4, a), envelope_of(2, b)};
    VeskarV1SrmBodyComparison cmp;
    ASSERT_EQ(veskar_v1_srm_compare_body_evidence(left, 3, right, 3, &cmp), 1);
    EXPECT_EQ(cmp.left_mask, 0x13u);
    EXPECT_EQ(cmp.right_mask, 0x16u);
    EXPECT_EQ(cmp.common_mask, 0x12u);
    EXPECT_EQ(cmp.same_mask, 0x02u);
    EXPECT_EQ(cmp.different_mask, 0x10u);
    // A side that names one slot twice makes the comparison refuse, just as it makes the catalogue
    // refuse.
    EXPECT_EQ(veskar_v1_srm_compare_body_evidence(twice, 2, right, 3, &cmp), 0);
}

TEST(VeskarSrm, PayloadDiff) {
    // Offsets 2 and 5 differ with equal bytes between them, which makes two runs of one byte. The
    // last byte differs, so the common suffix is 0.
    const Bytes l = {1, 2, 3, 4, 5, 6}, r = {1, 2, 9, 4, 5, 9};
    VeskarV1SrmPayloadDiff d;
    const VeskarV1SrmEnvelope el = envelope_of(0, l), er = envelope_of(1, r);
    ASSERT_EQ(veskar_v1_srm_compare_authenticated_payloads(&el, l.data(), l.size(), &er, r.data(),
                                                           r.size(), &d),
              1);
    EXPECT_EQ(d.common_prefix, 2u);
    EXPECT_EQ(d.common_suffix, 0u);
    EXPECT_EQ(d.differing_bytes, 2u);
    EXPECT_EQ(d.differing_runs, 2u);
    ASSERT_EQ(d.recorded_runs, 2u);
    EXPECT_EQ(d.runs[0].offset, 2u);
    EXPECT_EQ(d.runs[0].length, 1u);
    EXPECT_EQ(d.runs[1].offset, 5u);
    EXPECT_EQ(d.runs[1].length, 1u);

    // A longer right payload: the common end is read from each payload's own
    // end, and the excess is one more run.
    const Bytes longer = {1, 2, 3, 7, 7, 7, 5, 6};
    const VeskarV1SrmEnvelope elong = envelope_of(1, longer);
    ASSERT_EQ(veskar_v1_srm_compare_authenticated_payloads(&el, l.data(), l.size(), &elong,
                                                           longer.data(), longer.size(), &d),
              1);
    EXPECT_EQ(d.common_prefix, 3u);
    EXPECT_EQ(d.common_suffix, 2u);
    EXPECT_EQ(d.differing_runs, 2u);
    EXPECT_EQ(d.runs[1].offset, 6u);
    EXPECT_EQ(d.runs[1].length, 2u);

    // The common end never reaches into what the prefix leaves: "b" against
    // "ab" shares its one byte with the longer payload's end, yet byte 0
    // still differs, and the excess is the second run.
    const Bytes one = {2}, two = {1, 2};
    const VeskarV1SrmEnvelope eone = envelope_of(0, one), etwo = envelope_of(1, two);
    ASSERT_EQ(veskar_v1_srm_compare_authenticated_payloads(&eone, one.data(), one.size(), &etwo, two.data(),
                                                           two.size(), &d),
              1);
    EXPECT_EQ(d.common_prefix, 0u);
    EXPECT_EQ(d.common_suffix, 0u);
    EXPECT_EQ(d.differing_bytes, 2u);
    ASSERT_EQ(d.recorded_runs, 2u);
    EXPECT_EQ(d.runs[0].offset, 0u);
    EXPECT_EQ(d.runs[1].offset, 1u);

    // Seventy alternating differences: 32 recorded, the rest only counted.
    Bytes x(140, 0), y(140, 0);
    // The even offsets differ and the odd ones agree, so no two differences join: 140 / 2 = 70
    // runs of one byte.
    for (size_t i = 0; i < 140; i += 2) y[i] = 1;
    const VeskarV1SrmEnvelope ex = envelope_of(0, x), ey = envelope_of(1, y);
    ASSERT_EQ(veskar_v1_srm_compare_authenticated_payloads(&ex, x.data(), x.size(), &ey, y.data(),
                                                           y.size(), &d),
              1);
    EXPECT_EQ(d.differing_runs, 70u);
    EXPECT_EQ(d.recorded_runs, 32u);
    EXPECT_EQ(d.overflow, 1u);

    // A payload that does not match its envelope's evidence is not compared.
    const Bytes tampered = {1, 2, 3, 4, 5, 7};
    EXPECT_EQ(veskar_v1_srm_compare_authenticated_payloads(&el, tampered.data(), tampered.size(),
                                                           &er, r.data(), r.size(), &d),
              0);
    const Bytes empty;
    const VeskarV1SrmEnvelope ee = envelope_of(2, empty);
    // Hashing no bytes gives a fixed non-zero value, so an empty payload can still be matched to
    // its envelope. The comparison then accepts a null pointer together with length 0.
    EXPECT_EQ(ee.whole_hash, 0xC1A551F1u);
    EXPECT_EQ(veskar_v1_srm_compare_authenticated_payloads(&ee, nullptr, 0, &ee, nullptr, 0, &d),
              1);
}

TEST(VeskarSrm, EveryEnvelopeIsUnsupportedAndEveryCodeHasAName) {
    VeskarV1SrmEnvelope e;
    // `e` is not initialised here, so kind and slot must come from the call itself. The raw form
    // given no slot writes -1, while the path form stores the slot it was passed.
    EXPECT_EQ(veskar_v1_srm_decode_envelope(nullptr, 0, 0, 0, &e), VESKAR_SRM_ENVELOPE_UNSUPPORTED);
    EXPECT_EQ(e.kind, 3);
    EXPECT_EQ(e.slot, -1);
    EXPECT_EQ(veskar_v1_srm_decode_path("/x/slot2.srm", 2, 0, 0, &e), 3);
    EXPECT_EQ(e.slot, 2);
    VeskarV1SrmProgression p;
    // Filling the record with 0xFF first lets the zero byte below prove that the refusal clears
    // it.
    std::memset(&p, 0xFF, sizeof p);
    EXPECT_EQ(veskar_v1_srm_decode_progression_payload(nullptr, 0, 0, 0, &p), 0);
    EXPECT_EQ(p.bytes[0], 0);

    gktest::TempDir dir;
    gktest::ScopedEnv env("GLIMMERAK_VESKAR_SRM_DIR", dir.path().c_str());
    // The probe finds its folder through the default root, hence the override above. A missing
    // slot0.srm gives 0; a file of one byte gives 3, the unsupported kind.
    EXPECT_EQ(veskar_v1_srm_probe_slot0_envelope(&e), 0);
    ASSERT_TRUE(gktest::write_file(dir.file("slot0.srm"), "x"));
    EXPECT_EQ(veskar_v1_srm_probe_slot0_envelope(&e), 3);
    EXPECT_EQ(e.slot, 0);

    // One table serves four name functions and takes in codes just outside their ranges. For the
    // payload probe 0 has a name of its own between the failures and OK, so it must not be read as
    // a general failure.
    const struct {
        const char *(*name)(int);
        int code;
        const char *want;
    } names[] = {
        {veskar_v1_srm_slot_status_name, 3, "PRESENT_AND_RECOGNIZED"},
        {veskar_v1_srm_slot_status_name, 4, "UNKNOWN"},
        {veskar_v1_srm_payload_probe_status_name, -7, "TRAILING_DATA"},
        {veskar_v1_srm_payload_probe_status_name, 0, "ZLIB_UNAVAILABLE"},
        {veskar_v1_srm_payload_probe_status_name, 1, "OK"},
        {veskar_v1_srm_payload_probe_status_name, -8, "UNKNOWN"},
        {veskar_v1_srm_envelope_kind_name, 2, "PROGRESSION_PARTY"},
        {veskar_v1_srm_progress_import_status_name, -4, "NON_MONOTONIC_QUEST_STATE"},
        {veskar_v1_srm_progress_import_status_name, 0, "UNSUPPORTED_BODY"},
        {veskar_v1_srm_progress_import_status_name, 2, "UNKNOWN"},
    };
    for (const auto &n : names) EXPECT_STREQ(n.name(n.code), n.want) << n.code;
}

}  // namespace
