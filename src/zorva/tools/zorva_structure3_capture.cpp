/*
 * Parses a text manifest and a producer attestation for a six-lane Saturn capture, reads the lanes
 * from disk, checks them by size and FNV-1a digest, and binds them to one level face. Raw intake
 * parses the manifest, loads the lanes into a receipt, then runs host intake, which parses the
 * same text again and calls the bind step. Outputs are reset before their inputs are checked, so a
 * refusal leaves defaults plus the flags reached so far. The raw receipt owns the lane buffers
 * until its release function runs, and the material verdict at the end reads flags from that same
 * receipt.
 */
#include "zorva/tools/zorva_structure3_capture.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zorva/formats/zorva_level.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/tools/zorva_prs3_capture_files.h"
#include "zorva/tools/zorva_prs3_traces.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

namespace {

constexpr char kManifestMagic[] = "ZORVA_STRUCTURE3_SATURN_CAPTURE_V1\n";
constexpr char kAttestationMagic[] = "ZORVA_STRUCTURE3_SATURN_PRODUCER_ATTESTATION_V1\n";
// Compared byte for byte straight after the magic, so a text with other values or another line
// order is refused before any digest is read.
constexpr char kAttestationFixed[] =
    "producer_name=MEDNAFEN\ncapture_mode=SH2_VDP1_BUS_TRACE\noriginal_saturn_execution=CLAIMED\n";

using M = ZorvaV1Structure3CaptureManifest;

// Range rules applied to each parsed value before it is stored. The narrow limits guarantee that
// the value fits the field width given in the same table row.
enum Limit : uint8_t {
    ANY64,       // any 64-bit value
    NONZERO64,   // nonzero
    ANY32,       // at most 32 bits
    NONZERO32,   // 32 bits, nonzero
    BELOW_10000, // the fill selector
    COUNT16,     // 1 to 0xFFFF
};

// One manifest line: the text expected before the number, and where and how wide the result goes
// in the manifest struct.
struct Key {
    const char *key;
    uint32_t offset, width;  // width of the field: 2, 4 or 8
    Limit limit;
};

// Pastes "=" onto the name, so the text matched is the full "entry_index=" and not just a prefix
// of a longer key.
#define F(name, field, width, limit) {name "=", (uint32_t)offsetof(M, field), width, limit}
// Expands to two rows, byte count then digest, so each lane takes two consecutive manifest lines
// in that order.
#define LANE(name, i)                                                                  \
    F(name "_bytes", lane_bytes[i], 4, NONZERO32), F(name "_fnv1a64", lane_fnv1a64[i], 8, \
                                                     NONZERO64)

// Row order is the line order of the text, because the parser walks table and text together;
// moving a row changes the accepted format. The lane sequences may use ANY64 since first_sequence
// is nonzero and the sequence check puts every lane above it, which rules out zero there.
const Key kKeys[] = {
    F("capture_session_fnv1a64", capture_session_fnv1a64, 8, NONZERO64),
    F("dgn_fnv1a64", dgn_fnv1a64, 8, NONZERO64),
    F("structure3_payload_fnv1a32", structure3_payload_fnv1a32, 4, NONZERO32),
    F("typed_mesh_corpus_fnv1a32", typed_mesh_corpus_fnv1a32, 4, NONZERO32),
    F("entry_index", entry_index, 4, ANY32),
    F("face_ordinal", face_ordinal, 4, ANY32),
    F("face_row_fnv1a32", face_row_fnv1a32, 4, NONZERO32),
    F("referenced_vertex_rows_fnv1a32", referenced_vertex_rows_fnv1a32, 4, NONZERO32),
    F("normal_row_fnv1a32", normal_row_fnv1a32, 4, NONZERO32),
    F("fill_selector", fill_selector, 2, BELOW_10000),
    F("entry_byte_offset", entry_byte_offset, 4, ANY32),
    F("vertex_byte_offset", vertex_byte_offset, 4, ANY32),
    F("face_byte_offset", face_byte_offset, 4, ANY32),
    F("normal_byte_offset", normal_byte_offset, 4, ANY32),
    F("vertex_count", vertex_count, 2, COUNT16),
    F("face_count", face_count, 2, COUNT16),
    LANE("texture_span", 0),
    LANE("palette_state", 1),
    LANE("vdp1_state", 2),
    LANE("transform_state", 3),
    LANE("normal_culling_state", 4),
    LANE("vdp1_command", 5),
    F("texture_span_sequence", lane_sequences[0], 8, ANY64),
    F("palette_state_sequence", lane_sequences[1], 8, ANY64),
    F("vdp1_state_sequence", lane_sequences[2], 8, ANY64),
    F("transform_state_sequence", lane_sequences[3], 8, ANY64),
    F("normal_culling_state_sequence", lane_sequences[4], 8, ANY64),
    F("vdp1_command_sequence", lane_sequences[5], 8, ANY64),
    F("first_sequence", first_sequence, 8, NONZERO64),
    F("last_sequence", last_sequence, 8, ANY64),  // above first: the sequence check
};

#undef LANE
#undef F

// 16 identity rows, 6 lanes with 2 rows each, 6 lane sequences and 2 bounds make 36. A row added
// or dropped by accident stops the build.
static_assert(sizeof kKeys / sizeof kKeys[0] == 36, "the manifest has 36 keyed lines");

// The 10000 in BELOW_10000 is hexadecimal: 65535 passes and 65536 fails. COUNT16 has the same
// upper end but refuses 0.
bool within(Limit limit, uint64_t v) {
    switch (limit) {
    case ANY64: return true;
    case NONZERO64: return v != 0;
    case ANY32: return v <= 0xFFFFFFFFu;
    case NONZERO32: return v != 0 && v <= 0xFFFFFFFFu;
    case BELOW_10000: return v < 0x10000u;
    case COUNT16: return v >= 1 && v <= 0xFFFFu;
    }
    return false;
}

// Writes through the byte offset with memcpy, which avoids typed access to the field. The casts
// drop high bits, so the range check has to come first: 0x10005 in a 2-byte field would otherwise
// be stored as 5.
void store(M *m, const Key &k, uint64_t v) {
    auto *at = reinterpret_cast<uint8_t *>(m) + k.offset;
    if (k.width == 8) {
        std::memcpy(at, &v, 8);
    } else if (k.width == 4) {
        const uint32_t w = (uint32_t)v;
        std::memcpy(at, &w, 4);
    } else {
        const uint16_t h = (uint16_t)v;
        std::memcpy(at, &h, 2);
    }
}

// An all-zero manifest is not the resting state: set_flag starts at 1, and manifest_usable refuses
// a manifest without it.
M reset_manifest() {
    M m{};
    m.set_flag = 1;
    return m;
}

// Gate shared by the functions that consume a parsed manifest. A null pointer, a manifest that is
// merely reset, or one with either clear flag raised is refused.
bool manifest_usable(const M *m) {
    return m && m->valid && m->parsed && !m->clear_flags[0] && !m->clear_flags[1] && m->set_flag;
}

// Expects a non-null array; the caller checks that. A lane counts as present only with both a
// pointer and a nonzero length.
bool lanes_present(const ZorvaV1Structure3CaptureLane *lanes) {
    for (uint32_t i = 0; i < ZORVA_STRUCTURE3_LANES; ++i)
        if (!lanes[i].bytes || lanes[i].length == 0) return false;
    return true;
}

}  // namespace

// Mixes in the length before the bytes, so boundaries between spans affect the digest: "AB" then
// "C" feeds lengths 2 and 1, while "A" then "BC" feeds 1 and 2. A null or empty span still
// contributes its length.
uint64_t fnv1a64_span(uint64_t state, const uint8_t *bytes, uint64_t length) {
    state = fnv1a64_u64le(state, length);
    return bytes && length ? zorva_v1_fnv1a64_continue(state, bytes, (size_t)length) : state;
}

// Chains the lanes in index order, so swapping two different lanes changes the input. Returns 0
// when a lane is missing, and callers treat 0 as "no digest", not as a value to compare.
uint64_t capture_bundle_fnv1a64(const ZorvaV1Structure3CaptureLane lanes[ZORVA_STRUCTURE3_LANES]) {
    if (!lanes || !lanes_present(lanes)) return 0;
    uint64_t h = ZORVA_TOOLS_FNV64_START;
    for (uint32_t i = 0; i < ZORVA_STRUCTURE3_LANES; ++i)
        h = fnv1a64_span(h, lanes[i].bytes, lanes[i].length);
    return h;
}

// Hashes each lane's index byte followed by its sequence number. It covers which lane had which
// sequence, not first_sequence or last_sequence, and returns 0 if a lane has no sequence.
uint64_t capture_trace_order_fnv1a64(const ZorvaV1Structure3CaptureManifest *m) {
    if (!m) return 0;
    uint64_t h = ZORVA_TOOLS_FNV64_START;
    for (uint32_t i = 0; i < ZORVA_STRUCTURE3_LANES; ++i) {
        if (m->lane_sequences[i] == 0) return 0;
        const uint8_t lane = (uint8_t)i;
        h = fnv1a64_u64le(zorva_v1_fnv1a64_continue(h, &lane, 1), m->lane_sequences[i]);
    }
    return h;
}

// Lane sequences must be distinct and lie strictly between first and last, in any order among the
// lanes. With first 10 and last 17, the six values 11 to 16 just fit; with last 16 only five
// values remain, so no manifest can pass.
int trace_sequence_is_valid(const ZorvaV1Structure3CaptureManifest *m) {
    if (!m || m->first_sequence == 0 || m->first_sequence >= m->last_sequence) return 0;
    for (uint32_t i = 0; i < ZORVA_STRUCTURE3_LANES; ++i) {
        const uint64_t s = m->lane_sequences[i];
        if (s <= m->first_sequence || s >= m->last_sequence) return 0;
        // Comparing with the earlier lanes only is enough, since each pair is met once, when its
        // later member is checked.
        for (uint32_t k = 0; k < i; ++k)
            if (m->lane_sequences[k] == s) return 0;
    }
    return 1;
}

// Fills a local manifest and copies it out only after every check. On failure a non-null output
// holds the reset state, which manifest_usable refuses, and not a half-parsed one.
int zorva_v1_dgn_structure3_capture_manifest_parse(const char *text, size_t length,
                                                   ZorvaV1Structure3CaptureManifest *manifest) {
    if (!manifest) return 0;
    *manifest = reset_manifest();
    const size_t magic = sizeof kManifestMagic - 1;
    if (!text || length < magic || std::memcmp(text, kManifestMagic, magic) != 0) return 0;
    // The keyed reader walks a NUL-terminated text; a NUL inside the text
    // stops it like any other stray byte.
    const std::string copy(text, length);
    const char *cursor = copy.c_str() + magic;
    M m = reset_manifest();
    for (const Key &k : kKeys) {
        uint64_t v = 0;
        if (!read_u64(&cursor, k.key, &v)) return 0;
        if (k.width != 8 && v > 0xFFFFFFFFu) return 0;
        if (!within(k.limit, v)) return 0;
        store(&m, k, v);
    }
    // The whole text must be consumed, so anything after the last keyed line makes the parse fail.
    if (cursor != copy.c_str() + copy.size()) return 0;
    if (!trace_sequence_is_valid(&m)) return 0;
    // Set last, because these two flags are what turns a reset manifest into a usable one.
    m.valid = m.parsed = 1;
    *manifest = m;
    return 1;
}

// Compares sizes only; the lane contents are checked by digest in the read and bind steps.
int zorva_v1_dgn_structure3_capture_manifest_validate_spans(
    const ZorvaV1Structure3CaptureManifest *m, const uint64_t sizes[ZORVA_STRUCTURE3_LANES]) {
    if (!manifest_usable(m) || !sizes) return 0;
    for (uint32_t i = 0; i < ZORVA_STRUCTURE3_LANES; ++i)
        if (sizes[i] != m->lane_bytes[i]) return 0;
    return 1;
}

// Compares the identity of the level, entry and face along with offsets and counts. Session, lane
// digests and sequences are not part of the target, so a match says nothing about the captured
// bytes.
int zorva_v1_dgn_structure3_capture_target_matches_manifest(
    const ZorvaV1Structure3CaptureTarget *t, const ZorvaV1Structure3CaptureManifest *m) {
    if (!t || !manifest_usable(m)) return 0;
    // The target must carry all four restricting flags and must not authorize a decoder or
    // renderer; one wrong flag refuses it even if every identity field agrees.
    if (!t->valid || !t->original_saturn_capture_required || !t->no_draw_only || !t->capture_only ||
        t->decoder_or_renderer_authorized)
        return 0;
    return t->dgn_fnv1a64 == m->dgn_fnv1a64 &&
           t->structure3_payload_fnv1a32 == m->structure3_payload_fnv1a32 &&
           t->typed_mesh_corpus_fnv1a32 == m->typed_mesh_corpus_fnv1a32 &&
           t->entry_index == m->entry_index && t->face_ordinal == m->face_ordinal &&
           t->face_row_fnv1a32 == m->face_row_fnv1a32 &&
           t->referenced_vertex_rows_fnv1a32 == m->referenced_vertex_rows_fnv1a32 &&
           t->normal_row_fnv1a32 == m->normal_row_fnv1a32 &&
           t->fill_selector == m->fill_selector && t->entry_byte_offset == m->entry_byte_offset &&
           t->vertex_byte_offset == m->vertex_byte_offset &&
           t->face_byte_offset == m->face_byte_offset &&
           t->normal_byte_offset == m->normal_byte_offset && t->vertex_count == m->vertex_count &&
           t->face_count == m->face_count;
}

// The receipt is optional, the attestation output is not. The bundle and trace order digests are
// only required to be nonzero here; raw_capture_read compares them with values computed from the
// lanes and manifest.
int zorva_v1_dgn_structure3_capture_producer_attestation_parse(
    const char *text, size_t length, const ZorvaV1Structure3CaptureManifest *manifest,
    uint64_t expected_producer_fnv1a64, ZorvaV1Structure3ProducerAttestation *attestation,
    ZorvaV1Structure3AttestationReceipt *receipt) {
    ZorvaV1Structure3AttestationReceipt r{};
    ZorvaV1Structure3ProducerAttestation a{};
    if (attestation) *attestation = a;
    if (receipt) *receipt = r;
    const size_t magic = sizeof kAttestationMagic - 1, fixed = sizeof kAttestationFixed - 1;
    // The length test also protects the second compare below: std::string::compare throws if its
    // start position lies beyond the end. A text that ends within the fixed block simply compares
    // unequal.
    if (!text || !attestation || length < magic || !manifest_usable(manifest) ||
        expected_producer_fnv1a64 == 0)
        return 0;
    const std::string copy(text, length);
    if (copy.compare(0, magic, kAttestationMagic) != 0 ||
        copy.compare(magic, fixed, kAttestationFixed) != 0)
        return 0;
    const char *cursor = copy.c_str() + magic + fixed;
    uint64_t producer = 0;
    if (!read_u64(&cursor, "producer_binary_fnv1a64=", &producer) ||
        !read_u64(&cursor, "capture_session_fnv1a64=", &a.capture_session_fnv1a64) ||
        !read_u64(&cursor, "capture_bundle_fnv1a64=", &a.capture_bundle_fnv1a64) ||
        !read_u64(&cursor, "capture_trace_order_fnv1a64=", &a.capture_trace_order_fnv1a64) ||
        cursor != copy.c_str() + copy.size())
        return 0;
    r.parsed = 1;
    r.producer_binary_matched = producer == expected_producer_fnv1a64;
    r.result = r.producer_binary_matched &&
               a.capture_session_fnv1a64 == manifest->capture_session_fnv1a64 &&
               a.capture_bundle_fnv1a64 != 0 && a.capture_trace_order_fnv1a64 != 0;
    // Written before the result is tested, so the caller can tell a malformed text (parsed 0) from
    // a well-formed one that did not match (parsed 1, result 0).
    if (receipt) *receipt = r;
    if (!r.result) return 0;
    // The text only claims execution, so parsing it does not count as proof. raw_capture_read
    // needs this flag nonzero to admit a capture, so an attestation exactly as returned here does
    // not get one admitted.
    a.execution_proven = 0;
    *attestation = a;
    return 1;
}

// Returns a buffer the caller must free with std::free, or null. The file must have exactly the
// stated size; a longer or shorter one is freed and refused.
uint8_t *read_raw_capture_span(const char *path, uint64_t size) {
    if (!path || size < 1 || size > ZORVA_STRUCTURE3_LANE_LIMIT) return nullptr;
    size_t length = 0;
    uint8_t *bytes = read_capture_file(path, ZORVA_STRUCTURE3_LANE_LIMIT, &length);
    if (bytes && length == size) return bytes;
    std::free(bytes);
    return nullptr;
}

// Overwrites the owned pointers without freeing them. That suits fresh storage; a receipt that
// already holds lanes needs the release function instead.
void zorva_v1_dgn_structure3_raw_capture_reader_receipt_clear(
    ZorvaV1Structure3RawCaptureReceipt *receipt) {
    if (receipt) *receipt = ZorvaV1Structure3RawCaptureReceipt{};
}

// Reads the owned pointers, so the receipt must have been cleared or filled before. The capture's
// lane pointers alias these buffers and end with them; the final clear nulls both, so a second
// release frees only nulls.
void zorva_v1_dgn_structure3_raw_capture_reader_receipt_release(
    ZorvaV1Structure3RawCaptureReceipt *receipt) {
    if (!receipt) return;
    for (uint8_t *lane : receipt->owned) std::free(lane);
    zorva_v1_dgn_structure3_raw_capture_reader_receipt_clear(receipt);
}

void zorva_v1_dgn_structure3_capture_host_receipt_clear(ZorvaV1Structure3HostReceipt *receipt) {
    if (!receipt) return;
    *receipt = ZorvaV1Structure3HostReceipt{};
    receipt->manifest = reset_manifest();
    // The bind step treats 0 as success, so a bind that has not run must start from a different
    // value.
    receipt->bind.bind_result = -1;
}

void zorva_v1_dgn_structure3_raw_capture_host_receipt_clear(
    ZorvaV1Structure3RawHostReceipt *receipt) {
    if (!receipt) return;
    *receipt = ZorvaV1Structure3RawHostReceipt{};
    // Value initialization alone would leave the nested bind_result at 0 and set_flag at 0, hence
    // the separate clear.
    zorva_v1_dgn_structure3_capture_host_receipt_clear(&receipt->host);
}

void zorva_v1_dgn_structure3_raw_capture_host_receipt_release(
    ZorvaV1Structure3RawHostReceipt *receipt) {
    if (!receipt) return;
    zorva_v1_dgn_structure3_raw_capture_reader_receipt_release(&receipt->raw);
    zorva_v1_dgn_structure3_raw_capture_host_receipt_clear(receipt);
}

// Returns 1 only for an admitted capture. Buffers already read stay in the receipt on a 0 return
// as well, so the caller releases it either way. The clear at the start does not free, so a reused
// receipt must be released first.
int zorva_v1_dgn_structure3_raw_capture_read(
    const ZorvaV1Structure3CaptureManifest *manifest,
    const char *const lane_paths[ZORVA_STRUCTURE3_LANES],
    const ZorvaV1Structure3ProducerAttestation *attestation,
    ZorvaV1Structure3RawCaptureReceipt *receipt) {
    if (!receipt) return 0;
    zorva_v1_dgn_structure3_raw_capture_reader_receipt_clear(receipt);
    if (!manifest_usable(manifest) || !lane_paths || !attestation) return 0;
    ZorvaV1Structure3RawCaptureReceipt &r = *receipt;
    r.manifest_valid = 1;
    r.all_read = 1;
    // Goes on after a failed lane, so lanes_read shows the outcome for each one.
    for (uint32_t i = 0; i < ZORVA_STRUCTURE3_LANES; ++i) {
        r.owned[i] = read_raw_capture_span(lane_paths[i], manifest->lane_bytes[i]);
        r.lanes_read[i] = r.owned[i] != nullptr;
        r.all_read = r.all_read && r.lanes_read[i];
        // The capture borrows the buffer and the receipt keeps ownership; a lane that failed gets
        // a null pointer and length 0.
        r.capture.lanes[i] = {r.owned[i], r.owned[i] ? (uint64_t)manifest->lane_bytes[i] : 0};
    }
    // Hashing below needs all buffers, so one unreadable lane ends the work here.
    if (!r.all_read) return 0;
    r.lanes_matched = 1;
    for (uint32_t i = 0; i < ZORVA_STRUCTURE3_LANES; ++i) {
        r.lane_fnv1a64[i] = zorva_v1_tools_fnv1a64(r.owned[i], manifest->lane_bytes[i]);
        r.lanes_matched = r.lanes_matched && r.lane_fnv1a64[i] == manifest->lane_fnv1a64[i];
    }
    r.bundle_fnv1a64 = capture_bundle_fnv1a64(r.capture.lanes);
    r.trace_order_fnv1a64 = capture_trace_order_fnv1a64(manifest);
    r.session_matched = attestation->capture_session_fnv1a64 != 0 &&
                        attestation->capture_session_fnv1a64 == manifest->capture_session_fnv1a64;
    r.bundle_matched = r.bundle_fnv1a64 != 0 &&
                       r.bundle_fnv1a64 == attestation->capture_bundle_fnv1a64;
    r.trace_order_matched = r.trace_order_fnv1a64 != 0 &&
                            r.trace_order_fnv1a64 == attestation->capture_trace_order_fnv1a64;
    r.execution_proven = attestation->execution_proven != 0;
    ZorvaV1Structure3Capture &c = r.capture;
    c.capture_session_fnv1a64 = manifest->capture_session_fnv1a64;
    c.capture_bundle_fnv1a64 = r.bundle_fnv1a64;
    c.capture_trace_order_fnv1a64 = r.trace_order_fnv1a64;
    c.lanes_verified = r.lanes_matched;
    c.trace_order_verified = r.trace_order_matched;
    // All five conditions are needed. The individual flags stay in the receipt and show which one
    // failed.
    c.admitted = r.lanes_matched && r.session_matched && r.bundle_matched &&
                 r.trace_order_matched && r.execution_proven;
    return (int)c.admitted;
}

// Recomputes lane and bundle digests from the bytes and the trace order from the manifest, and
// compares them with what the capture carries. Admission is not tested here but passed on to the
// face binding as one of its inputs.
int zorva_v1_dgn_structure3_capture_manifest_bind_import(
    const ZorvaLevel *level, const uint8_t *bytes, size_t length, int source_verified,
    const ZorvaV1Structure3CaptureManifest *manifest, const ZorvaV1Structure3Capture *capture,
    ZorvaV1Structure3BindImport *bind) {
    if (!bind) return 0;
    *bind = ZorvaV1Structure3BindImport{};
    bind->bind_result = -1;
    if (!manifest_usable(manifest) || !capture) return 0;
    ZorvaV1Structure3BindImport &b = *bind;
    const ZorvaV1Structure3CaptureLane *lanes = capture->lanes;
    b.lane_sizes_matched = 1;
    b.sizes_in_range = 1;
    for (uint32_t i = 0; i < ZORVA_STRUCTURE3_LANES; ++i) {
        b.lane_sizes_matched = b.lane_sizes_matched && lanes[i].bytes &&
                               lanes[i].length == manifest->lane_bytes[i];
        // Lengths are later cast to long, which is 32 bits on some platforms; 0x7FFFFFFF is the
        // largest accepted.
        b.sizes_in_range = b.sizes_in_range && lanes[i].length < 0x80000000u;
    }
    // Leaves before hashing, since a null lane pointer also clears this flag.
    if (!b.lane_sizes_matched) return 0;
    b.lane_digests_matched = 1;
    for (uint32_t i = 0; i < ZORVA_STRUCTURE3_LANES; ++i)
        b.lane_digests_matched =
            b.lane_digests_matched &&
            zorva_v1_tools_fnv1a64(lanes[i].bytes, (size_t)lanes[i].length) ==
                manifest->lane_fnv1a64[i];
    b.session_matched = capture->capture_session_fnv1a64 != 0 &&
                        capture->capture_session_fnv1a64 == manifest->capture_session_fnv1a64;
    const uint64_t bundle = capture_bundle_fnv1a64(lanes);
    b.bundle_matched = bundle != 0 && bundle == capture->capture_bundle_fnv1a64;
    b.trace_order_matched = capture->capture_trace_order_fnv1a64 != 0 &&
                            capture->capture_trace_order_fnv1a64 ==
                                capture_trace_order_fnv1a64(manifest);
    b.producer_flags = capture->lanes_verified && capture->trace_order_verified;
    if (!b.lane_digests_matched || !b.session_matched || !b.bundle_matched ||
        !b.trace_order_matched || !b.producer_flags || !b.sizes_in_range)
        return 0;
    // The face binding checks the level and face against the manifest's
    // identity, and the lanes against the manifest's lane digests, all in
    // the tools' digest.
    ZorvaDgnFaceCaptureCandidate candidate{};
    candidate.level_fingerprint = manifest->dgn_fnv1a64;
    candidate.structure3_fingerprint = manifest->structure3_payload_fnv1a32;
    candidate.tag = manifest->typed_mesh_corpus_fnv1a32;
    candidate.entry = (int32_t)manifest->entry_index;
    candidate.face = (int32_t)manifest->face_ordinal;
    candidate.face_row_fnv = manifest->face_row_fnv1a32;
    candidate.vertex_rows_fnv = manifest->referenced_vertex_rows_fnv1a32;
    candidate.normal_row_fnv = manifest->normal_row_fnv1a32;
    candidate.material_word = manifest->fill_selector;
    for (int i = 0; i < 5; ++i) candidate.blob_fingerprints[i] = manifest->lane_fnv1a64[i];
    candidate.command_fingerprint = manifest->lane_fnv1a64[ZORVA_STRUCTURE3_LANE_COMMAND];
    candidate.command_index = 0;
    // Counts whole 32-byte units: a lane of 96 bytes gives 3, and one of 100 bytes also gives 3.
    candidate.command_limit = (int32_t)(lanes[ZORVA_STRUCTURE3_LANE_COMMAND].length / 32);
    ZorvaDgnCaptureBlob blobs[5];
    // The first five lanes travel as blobs; the command lane is passed separately with its own
    // digest and limit.
    for (int i = 0; i < 5; ++i) blobs[i] = {lanes[i].bytes, (long)lanes[i].length};
    b.bind_ran = 1;
    b.bind_result = zorva_v1_dgn_bind_structure3_face_capture_command_lane(
        level, bytes, length, source_verified, (int)capture->admitted, &candidate, blobs,
        lanes[ZORVA_STRUCTURE3_LANE_COMMAND].bytes,
        (long)lanes[ZORVA_STRUCTURE3_LANE_COMMAND].length, zorva_v1_tools_fnv1a64, &b.binding);
    // A zero result is not enough: the binding's own match, proof and checked flags must be set
    // too, and reserved[1] must be clear.
    b.bound = b.bind_result == 0 && b.binding.all_match && b.binding.both_proofs &&
              b.binding.checked && !b.binding.reserved[1];
    return (int)b.bound;
}

// Returns -1 without a receipt, 0 on refusal and 1 when bound. The manifest is parsed even if the
// source or capture flag is down, so the receipt reports all three conditions.
int zorva_v1_dgn_structure3_capture_host_intake(const ZorvaLevel *level, const uint8_t *bytes,
                                                size_t length, int source_verified,
                                                const char *manifest_text, size_t manifest_length,
                                                const ZorvaV1Structure3Capture *capture,
                                                ZorvaV1Structure3HostReceipt *receipt) {
    if (!receipt) return -1;
    zorva_v1_dgn_structure3_capture_host_receipt_clear(receipt);
    if (!level || !bytes || length == 0 || !manifest_text || !capture) return 0;
    ZorvaV1Structure3HostReceipt &r = *receipt;
    r.source_verified = source_verified != 0;
    r.capture_ready = capture->admitted && capture->trace_order_verified;
    r.manifest_parsed =
        (uint32_t)zorva_v1_dgn_structure3_capture_manifest_parse(manifest_text, manifest_length,
                                                                 &r.manifest);
    if (!r.source_verified || !r.capture_ready || !r.manifest_parsed) return 0;
    r.bind_attempted = 1;
    // The literal 1 stands for source_verified, which was tested just above.
    return zorva_v1_dgn_structure3_capture_manifest_bind_import(level, bytes, length, 1,
                                                                &r.manifest, capture, &r.bind);
}

// After any call with a receipt, release it to free the lanes. Level and bytes are checked only in
// the nested host intake, after the lane files have been read.
int zorva_v1_dgn_structure3_raw_capture_host_intake(
    const ZorvaLevel *level, const uint8_t *bytes, size_t length, int source_verified,
    const char *manifest_text, size_t manifest_length,
    const char *const lane_paths[ZORVA_STRUCTURE3_LANES],
    const ZorvaV1Structure3ProducerAttestation *attestation,
    ZorvaV1Structure3RawHostReceipt *receipt) {
    if (!receipt) return -1;
    zorva_v1_dgn_structure3_raw_capture_host_receipt_clear(receipt);
    ZorvaV1Structure3RawHostReceipt &r = *receipt;
    ZorvaV1Structure3CaptureManifest manifest{};
    r.manifest_parsed = (uint32_t)zorva_v1_dgn_structure3_capture_manifest_parse(
        manifest_text, manifest_length, &manifest);
    if (!r.manifest_parsed) return 0;
    r.raw_read = (uint32_t)zorva_v1_dgn_structure3_raw_capture_read(&manifest, lane_paths,
                                                                   attestation, &r.raw);
    if (!r.raw_read) return 0;
    r.attempted = 1;
    return zorva_v1_dgn_structure3_capture_host_intake(level, bytes, length, source_verified,
                                                       manifest_text, manifest_length,
                                                       &r.raw.capture, &r.host);
}

// Works from flags alone and reads no lane bytes. Call it before releasing the receipt: release
// resets those flags, and the verdict would then be 0.
int zorva_v1_dgn_structure3_review_material_upload(const ZorvaV1Structure3RawHostReceipt *receipt,
                                                   const ZorvaV1Structure3MaterialUpload *upload,
                                                   ZorvaV1Structure3MaterialReview *review) {
    if (!review) return 0;
    *review = ZorvaV1Structure3MaterialReview{};
    if (!receipt || !upload) return 0;
    const ZorvaV1Structure3RawHostReceipt &r = *receipt;
    review->capture_flags = r.manifest_parsed && r.raw_read && r.raw.lanes_matched &&
                            r.host.bind.bound && r.host.bind.binding.all_match;
    // One zero entry brings the result to 0 for good: proofs of 1, 0, 1 end at 0. A set blocked
    // flag overrides even a full set.
    uint32_t proofs = 1;
    for (uint32_t p : upload->proofs) proofs = proofs && p;
    review->upload_proofs = proofs && !upload->blocked;
    review->evidence_present = r.raw.all_read && r.host.bind.bind_ran;
    review->intake_bound = r.host.manifest_parsed && r.attempted && r.host.bind.bound;
    review->verdict = review->capture_flags && review->upload_proofs && review->evidence_present &&
                      review->intake_bound;
    return (int)review->verdict;
}
