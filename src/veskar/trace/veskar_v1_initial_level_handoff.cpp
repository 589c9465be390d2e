// Title D's initial-level hand-off from a coalesced loader trace, the raw
// Track 02 image and a capture manifest.
#include "veskar/trace/veskar_v1_initial_level_handoff.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "shared/core/gk_fnv.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/startup/veskar_v1_capture_manifest.h"
#include "veskar/trace/veskar_v1_irq2_preflight.h"
#include "veskar/trace/veskar_v1_stage2_handoff.h"
#include "veskar/trace/veskar_v1_trace_grammar.h"

namespace {

// Ties a text trace of a CD loader run to the raw disc image it describes, and builds from the
// pair a sealed hand-off for the first level. Data pass through three steps: trace and image give
// a binding, binding and image give a hand-off, and a capture manifest can then be bound onto that
// hand-off. The second step derives the disc facts again and compares them with the binding. A
// result reaches the caller's record once its step's checks have passed. The hand-off ends with a
// hash over its fields, which the completeness tests compute again, so a field changed later must
// be hashed again too.
constexpr uint64_t kRaw = 2352;
// Sync and address bytes come first in a raw sector, so user data run from byte 16 up to byte
// 2064. The remaining 288 bytes are hashed only as part of the whole sector.
constexpr uint64_t kHeader = 16;
constexpr uint64_t kUser = 2048;
// Length of the short span the trace hashes twice: once from the start of the raw sector and once
// from the start of its user data.
constexpr uint64_t kSpanBytes = 32;

uint32_t fnv(const uint8_t *bytes, uint64_t n) { return gk_fnv1a32(bytes, (size_t)n); }
uint32_t word(uint32_t h, uint32_t v) { return gk_fnv1a32_word(h, v); }
// Folds whether a value is set, not the value itself: 1 and 7 give the same hash. A field whose
// exact value matters has to go through word instead.
uint32_t flag(uint32_t h, uint64_t v) { return gk_fnv1a32_word(h, v ? 1u : 0u); }
// Folds a string as one word, the hash of its characters. Null and empty both fold 0, so a field
// that is not filled yet still holds its place in the sequence.
uint32_t text(uint32_t h, const char *s) {
    return gk_fnv1a32_word(h, s && s[0] ? gk_fnv1a32(s, std::strlen(s)) : 0u);
}

// A digest passes only when the media table maps it to variant 1 or 2. Null counts as variant 0
// and fails.
bool raw_md5(const char *md5) {
    const int v = md5 ? veskar_v1_track02_variant_for_md5(md5) : 0;
    return v == 1 || v == 2;
}

bool lower_hex32(const char *s) { return veskar_v1_capture_manifest_md5_is_valid(s) == 1; }

// Puts a record on the heap and clears each byte of it, padding included. T has to be plain data,
// because the memset would wipe anything a constructor had set up.
template <typename T>
std::unique_ptr<T> zeroed() {
    auto p = std::make_unique<T>();
    std::memset(static_cast<void *>(p.get()), 0, sizeof(T));
    return p;
}

// The eight line kinds of a coalesced trace, in the order they must come.
enum Kind { kDynamic, kResume, kDispatch, kRawRead, kSpan, kPayload, kReturn, kPostReturn, kKinds };

// Holds the values by position, and the relation test in the binder indexes them by number.
// Dispatch is caller, return, opcode, target, sector count, CL, DL, CH, record; raw is address,
// bytes, sector hash, span offset, span bytes, span hash; the others follow their patterns in
// read_line. The dynamic read has no array because its whole line is compared with an expected
// text.
struct Lines {
    size_t seen[kKinds] = {};  // line number, 0 when not seen
    uint64_t resume[5] = {}, dispatch[9] = {}, raw[6] = {}, span[6] = {}, payload[6] = {}, ret[3] = {},
             post[5] = {};
    int headers = 0;
};

// Wants a full match that yields exactly count values, so a pattern and its array cannot drift
// apart unnoticed. The values array is written only on success and must have room for count
// entries.
bool take(const char *line, size_t n, const char *pattern, uint64_t *values, size_t count) {
    VkrTraceFields f{};
    if (vkr_trace_match_line(line, n, pattern, &f) != 1 || f.value_count != count) return false;
    for (size_t i = 0; i < count; ++i) values[i] = f.value[i];
    return true;
}

// One line against the kinds in turn: 1 taken or ignored, 0 the binding
// fails (a kind twice, or a known kind that does not parse).
bool read_line(const char *line, size_t n, size_t number, const char *expected, Lines &l) {
    // Marks the kind before its line is parsed. That is harmless, since a line that then fails to
    // parse ends the whole binding. Line numbers start at 1, which leaves 0 free to mean not seen.
    auto once = [&](Kind k) {
        if (l.seen[k]) return false;
        l.seen[k] = number;
        return true;
    };
    // A second source line fails at once; the binder later refuses a trace with none. Where the
    // line stands in the trace is not tested.
    if (vkr_trace_line_is(line, n, "source=mednafen-pce-instrumented-coalesced")) {
        ++l.headers;
        return l.headers == 1;
    }
    // No fields are parsed here: the line must equal the text the binder built from the image, so
    // a different record, variant or spelling fails.
    if (vkr_trace_line_starts(line, n, "dynamic_cd_read_transaction "))
        return once(kDynamic) && vkr_trace_line_is(line, n, expected);
    // The limits keep addresses to 16 bits and the selector to 8, so the narrowing casts in the
    // binder lose nothing.
    if (vkr_trace_line_starts(line, n, "stage3_irq2_resume ")) {
        uint64_t *v = l.resume;
        return once(kResume) &&
               take(line, n, "stage3_irq2_resume entry_pc=%x selector=%x continuation_pc=%x resumed_pc=%x next_pc=%x",
                    v, 5) &&
               v[0] < 0x10000 && v[1] <= 0xFF && v[2] < 0x10000 && v[3] < 0x10000 && v[4] < 0x10000;
    }
    if (vkr_trace_line_starts(line, n, "later_system_card_e009_dispatch ")) {
        VkrLaterE009Dispatch d;
        if (!once(kDispatch) || !vkr_trace_parse_later_e009_dispatch(line, n, &d)) return false;
        const uint64_t v[9] = {d.caller_pc, d.return_pc, d.caller_opcode, d.caller_target, d.sector_count,
                               d.record_cl, d.record_dl, d.record_ch, d.record};
        std::memcpy(l.dispatch, v, sizeof v);
        return true;
    }
    if (vkr_trace_line_starts(line, n, "cd_interface_raw_sector_read ")) {
        VkrRawSectorSpan r;
        if (!once(kRawRead) || !vkr_trace_parse_raw_sector_span(line, n, &r)) return false;
        const uint64_t v[6] = {r.lba, r.bytes, r.sector_fnv1a, r.span_offset, r.span_bytes, r.span_fnv1a};
        std::memcpy(l.raw, v, sizeof v);
        return true;
    }
    // The trailing space belongs to each prefix and ends the kind's name, so a longer name that
    // starts the same way is not taken for it.
    const bool span = vkr_trace_line_starts(line, n, "later_system_card_e009_destination_span ");
    const bool payload = vkr_trace_line_starts(line, n, "later_system_card_e009_destination_payload ");
    if (span || payload) {
        uint64_t *v = span ? l.span : l.payload;
        char pattern[160];
        // Both kinds share one field list, so the pattern is built from the kind's name. The
        // doubled percent signs come out single: the matcher sees "caller_pc=%x". The longer name
        // gives 111 characters, which fits the 160-byte buffer.
        std::snprintf(pattern, sizeof pattern, "%s caller_pc=%%x return_pc=%%x record=%%x destination=%%x bytes=%%u fnv1a=%%x",
                      span ? "later_system_card_e009_destination_span" : "later_system_card_e009_destination_payload");
        // The byte count is fixed by kind, 32 for a span and 2048 for a payload, because the
        // binder hashes exactly those lengths. A zero hash is refused as not set.
        return once(span ? kSpan : kPayload) && take(line, n, pattern, v, 6) && v[0] < 0x10000 && v[1] < 0x10000 &&
               v[2] < (1u << 24) && v[3] < 0x10000 && v[4] == (span ? kSpanBytes : kUser) && v[5];
    }
    if (vkr_trace_line_starts(line, n, "later_system_card_e009_return ")) {
        VkrLaterE009Return r;
        if (!once(kReturn) || !vkr_trace_parse_later_e009_return(line, n, &r)) return false;
        l.ret[0] = r.caller_pc;
        l.ret[1] = r.return_pc;
        l.ret[2] = r.record;
        return true;
    }
    if (vkr_trace_line_starts(line, n, "later_system_card_e009_post_return_step ")) {
        uint64_t *v = l.post;
        return once(kPostReturn) &&
               take(line, n,
                    "later_system_card_e009_post_return_step caller_pc=%x return_pc=%x record=%x resume_pc=%x "
                    "next_pc=%x",
                    v, 5) &&
               v[0] < 0x10000 && v[1] < 0x10000 && v[2] < (1u << 24) && v[3] < 0x10000 && v[4] < 0x10000;
    }
    // Lines of other kinds are passed over, but they still advance the line number, which does not
    // disturb the order test.
    return true;
}

// Null equals nothing, not even another null.
bool same_text(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// The card digest comes from the catalogue and is an empty string when the catalogue has none. The
// first test stops an empty argument from matching that.
bool known_card(const char *md5) {
    const char *known = veskar_v1_system_card_md5();
    return known[0] && same_text(md5, known);
}

}  // namespace

// The two digests are checked against known media before the manifest is consulted, so a manifest
// that agrees with its inputs still fails when those inputs are some other disc or card.
int veskar_v1_raw_loader_trace_capture_manifest_matches(const VeskarV1CaptureManifest *manifest,
                                                        const char *track02_path, const char *track02_md5,
                                                        const char *system_card_path, const char *system_card_md5,
                                                        const char *loader_trace_path, const char *loader_trace_md5) {
    return raw_md5(track02_md5) && known_card(system_card_md5) &&
                   veskar_v1_capture_manifest_matches_preflight_inputs(manifest, track02_path, track02_md5,
                                                                       system_card_path, system_card_md5,
                                                                       loader_trace_path, loader_trace_md5) == 1
               ? 1
               : 0;
}

// Builds the binding in four stages: derive the loader's facts from the image, read the trace
// against them, relate the trace lines to one another, then find the traced record in the
// stage-three manifest and hash its sector. The output is cleared first, so a failed call with a
// non-null out leaves it all zero.
int veskar_v1_raw_loader_trace_bind_coalesced_later_e009_raw_sector(const char *trace, const uint8_t *image,
                                                                    uint64_t length, const char *md5,
                                                                    VeskarV1CoalescedE009Binding *out) {
    if (!out) return 0;
    std::memset(static_cast<void *>(out), 0, sizeof *out);
    if (!trace || !image || !md5 || length % kRaw != 0 || !trace[0]) return 0;
    auto payload = zeroed<VeskarV1Stage2Payload>();
    auto manifest = zeroed<VeskarV1Stage3Manifest>();
    VeskarV1Stage3Irq2Dispatch irq2{};
    // The order matters: the first call fills the payload that the other two read.
    if (veskar_v1_track02_inspect_stage2_dynamic_payload(image, length, md5, payload.get()) != 1 ||
        veskar_v1_stage3_irq2_dispatch_from_original_media(image, length, payload.get(), &irq2) != 1 ||
        veskar_v1_stage3_manifest_evidence_from_payload(image, length, payload.get(), manifest.get()) != 1)
        return 0;
    // The trace spells the variant as a word, so the number is turned into that word for the
    // expected line.
    const char *variant_word = manifest->variant == 1 ? "jp_bin" : manifest->variant == 2 ? "us_bin" : nullptr;
    if (!variant_word) return 0;
    const uint32_t loader = payload->record;
    char expected[256];
    // The record is split into the three register bytes, low byte first. Record 1247 is 0x4df,
    // which prints as record_cl=df record_dl=04 record_ch=00 and record=4df.
    std::snprintf(expected, sizeof expected,
                  "dynamic_cd_read_transaction pc=4090 return_pc=4093 sector_count=01 destination=3800 "
                  "record_register_mask=07 record_cl=%02x record_dl=%02x record_ch=%02x variant=%s record=%x",
                  loader & 0xFF, (loader >> 8) & 0xFF, (loader >> 16) & 0xFF, variant_word, loader);

    Lines l;
    const char *cursor = trace;
    const char *line = nullptr;
    size_t n = 0, number = 0;
    // One refused line ends the binding. The counter goes up before the call, so the first line is
    // number 1.
    while (vkr_trace_next_line(&cursor, &line, &n) == 1)
        if (!read_line(line, n, ++number, expected, l)) return 0;
    if (l.headers != 1) return 0;
    for (int k = 0; k < kKinds; ++k)
        if (!l.seen[k] || (k > 0 && l.seen[k] <= l.seen[k - 1])) return 0;

    const uint64_t *d = l.dispatch, *r = l.resume, *s = l.span, *p = l.payload, *t = l.ret, *q = l.post;
    const uint64_t record = d[8];
    // The lines must tell one story. The call is a three-byte JSR (0x20) to 0xE009, so its return
    // address is the caller plus 3, and execution must resume there. Caller, return and record
    // repeat on the span, payload, return and post-return lines; both destinations agree; the
    // resume line matches the IRQ2 dispatch found in the image; and the record equals its three
    // register bytes put together.
    const bool related =
        d[1] == d[0] + 3 && d[2] == 0x20 && d[3] == 0xE009 && t[0] == d[0] && t[1] == d[1] && t[2] == record &&
        s[0] == d[0] && s[1] == d[1] && s[2] == record && r[0] == irq2.entry_address && r[1] == irq2.selector &&
        r[2] == irq2.continuation && r[3] == r[2] && p[0] == d[0] && p[1] == d[1] && p[2] == record && p[3] == s[3] &&
        q[0] == d[0] && q[1] == d[1] && q[2] == record && q[3] == d[1] && record == d[5] + 256 * d[6] + 65536 * d[7] &&
        d[4] != 0;
    if (!related) return 0;

    // The record read must lie past the loader, with its sectors inside the
    // image, and name (in the manifest's numbering) one of its entries.
    const uint64_t sectors = length / kRaw, first = manifest->first_record;
    // Testing record against sectors first keeps the unsigned subtraction after it from wrapping.
    // A first record of zero is refused as not set.
    if (record <= loader || record >= sectors || sectors - record < d[4] || !first || record + first < loader)
        return 0;
    // Raw sectors and manifest records differ by a fixed offset, with the loader's sector standing
    // at first_record. With a loader at 1247 and a first record of 1200, raw sector 1300 becomes
    // record 1253. The result is kept in 16 bits, hence the limit that follows.
    const uint64_t numbered = record + first - loader;
    if (numbered >= 0x10000) return 0;
    // The entry count itself stands for not found. When several entries name the same record the
    // first is taken; the boundary below supplies the range of entries that share it.
    uint64_t entry = VESKAR_STAGE3_MANIFEST_ENTRIES;
    for (uint64_t j = 0; j < VESKAR_STAGE3_MANIFEST_ENTRIES; ++j)
        if (manifest->entries[j][2] == numbered) {
            entry = j;
            break;
        }
    if (entry == VESKAR_STAGE3_MANIFEST_ENTRIES) return 0;
    VeskarV1Stage3DescriptorBoundary b{};
    // The boundary works the record and raw sector out from the entry index alone. Comparing both
    // with the values reached here shows that the two numberings meet at the same sector.
    if (veskar_v1_stage3_descriptor_record_boundary_from_manifest(image, length, manifest.get(), entry, &b) != 1 ||
        !b.entry_hash_set || !b.same_record_hash_set || b.reserved || b.record != numbered || b.raw_sector != record)
        return 0;
    const uint8_t *raw = image + record * kRaw;
    // These two hashes start at the sync bytes; the span and payload hashes tested next start 16
    // bytes later, at the user data. Only the first sector of the read is hashed, whatever the
    // sector count.
    const uint32_t prefix = fnv(raw, kSpanBytes), whole = fnv(raw, kRaw);
    if (prefix != l.raw[5] || whole != l.raw[2] || fnv(raw + kHeader, kSpanBytes) != s[5] ||
        fnv(raw + kHeader, kUser) != p[5])
        return 0;

    // Nothing is written before this point, so ok is set only on a binding that passed each check
    // above.
    out->ok = 1;
    out->variant = manifest->variant;
    std::snprintf(out->md5, sizeof out->md5, "%s", md5);
    out->loader_sector = loader;
    // The 16-bit and 8-bit casts on the resume fields are lossless because read_line has already
    // bounded them.
    out->resume_entry = (uint16_t)r[0];
    out->resume_selector = (uint8_t)r[1];
    out->resume_continuation = (uint16_t)r[2];
    out->resume_next = (uint16_t)r[4];
    // The flags set here and further down are not decoration: the hand-off binder refuses a
    // binding that lacks them.
    out->dispatch_bound = 1;
    out->e009_record = (uint32_t)record;
    out->manifest_record = (uint16_t)numbered;
    out->manifest_entry = entry;
    out->entry_words[0] = b.words[0];
    out->entry_words[1] = b.words[1];
    out->sector_hash = b.sector_hash;
    out->entry_bound = 1;
    out->entry_position = b.entry_position;
    out->entry_bytes = b.entry_bytes;
    out->entry_hash = b.entry_hash;
    out->entry_flag = 1;
    out->same_record_entries = b.same_record_entries;
    out->first_index = b.first_same_record;
    out->last_index = b.last_same_record;
    out->same_record_hash = b.same_record_hash;
    out->same_record_flag = 1;
    out->caller_address = (uint16_t)d[0];
    out->return_address = (uint16_t)d[1];
    out->caller_opcode = (uint8_t)d[2];
    out->caller_target = (uint16_t)d[3];
    out->dispatch_parsed = 1;
    out->record_cl = (uint8_t)d[5];
    out->record_dl = (uint8_t)d[6];
    out->record_ch = (uint8_t)d[7];
    out->sector_count = (uint8_t)d[4];
    out->raw_read_lba = (uint32_t)l.raw[0];
    out->raw_sector_hash = whole;
    out->raw_prefix_hash = prefix;
    out->destination = (uint16_t)s[3];
    out->span_bytes = kSpanBytes;
    out->span_hash = (uint32_t)s[5];
    out->span_flags[0] = out->span_flags[1] = 1;
    out->payload_bytes = kUser;
    out->payload_hash = (uint32_t)p[5];
    out->payload_flag = 1;
    out->post_return_resume = (uint16_t)q[3];
    out->post_return_next = (uint16_t)q[4];
    out->trailing_flags[0] = out->trailing_flags[1] = out->trailing_flags[2] = 1;
    return 1;
}

// Folds the hand-off's fields one by one, starting from the boundary's own hash. The sequence is
// part of the result: adding, dropping or moving a fold changes the hash and makes stored records
// fail the completeness test. The record_hash field is left out, since it holds this result. Null
// gives 0.
uint32_t vkr_trace_initial_level_handoff_hash(const VeskarV1InitialLevelHandoff *h) {
    if (!h) return 0;
    uint32_t x = h->boundary.boundary_hash;
    x = word(x, h->tail_reserved[0]);
    x = word(x, h->e009_record);
    x = word(x, h->manifest_record);
    // The wider counters are cut to their low 32 bits before folding.
    x = word(x, (uint32_t)h->manifest_entry);
    x = word(x, h->entry_words[0]);
    x = word(x, h->entry_words[1]);
    x = word(x, h->sector_hash);
    x = flag(x, h->bound);
    x = flag(x, h->bound_reserved);
    x = word(x, (uint32_t)h->entry_position);
    x = word(x, (uint32_t)h->entry_bytes);
    x = word(x, h->entry_hash);
    x = flag(x, h->entry_flag);
    x = word(x, (uint32_t)h->same_record_entries);
    x = word(x, (uint32_t)h->first_index);
    x = word(x, (uint32_t)h->last_index);
    x = word(x, h->same_record_hash);
    // Only the first proof is folded; the completeness test looks at the other three directly.
    x = flag(x, h->proofs[0]);
    x = word(x, (uint32_t)h->payload_bytes);
    x = word(x, h->payload_hash);
    x = flag(x, h->payload_flag);
    x = flag(x, h->proofs_reserved);
    const VeskarV1LoaderIntakeObservation &o = h->observation;
    x = flag(x, o.ok);
    x = flag(x, o.flag);
    for (uint32_t v : {o.variant, o.sector, o.envelope_offset, o.destination, o.payload_bytes, o.payload_hash})
        x = word(x, v);
    const VeskarV1LoaderIntakePayload &p = h->payload;
    x = flag(x, p.ok);
    x = flag(x, p.flag);
    for (uint32_t v : {p.variant, p.sector, p.offset, p.destination, p.bytes, p.payload_hash}) x = word(x, v);
    // The envelope's ok, flag and sector are not folded. The completeness test compares them
    // itself.
    const VeskarV1LoaderIntakeLevelEnvelope &e = h->envelope;
    for (uint32_t v : {e.variant, e.offset, e.length, e.level_hash}) x = word(x, v);
    const VeskarV1LoaderIntakePostEnvelope &q = h->post;
    x = flag(x, q.ok);
    x = flag(x, q.flag);
    for (uint32_t v : {q.variant, q.sector, q.offset, q.length, q.post_hash}) x = word(x, v);
    const VeskarV1LoaderIntakeSemanticGate &g = h->gate;
    for (uint32_t f : g.flags) x = flag(x, f);
    for (uint32_t v : {g.variant, g.sector, g.payload_hash, g.level_hash, g.post_hash}) x = word(x, v);
    // Its six reserved words: two 32-bit ones, then two 64-bit ones a word
    // at a time, low word first.
    for (uint64_t r : {(uint64_t)g.reserved32[0], (uint64_t)g.reserved32[1], g.reserved64[0] & 0xFFFFFFFFu,
                       g.reserved64[0] >> 32, g.reserved64[1] & 0xFFFFFFFFu, g.reserved64[1] >> 32})
        x = flag(x, r);
    // Until a manifest is bound these four fields are zero or empty and fold as zero words.
    // Binding one changes them, so the record hash must then be computed again.
    x = flag(x, h->manifest_bound);
    x = text(x, h->system_card_md5);
    x = text(x, h->loader_trace_md5);
    x = word(x, h->manifest_binding_hash);
    return x;
}

// Checks the record against itself without the image: the parts must agree on variant, sector and
// hashes, and the seal must match. Both binders run a record through this before handing it out.
int veskar_v1_raw_loader_trace_initial_level_handoff_is_complete(const VeskarV1InitialLevelHandoff *h) {
    if (!h || !h->ok) return 0;
    const VeskarV1Track02ObjectBoundary &b = h->boundary;
    const VeskarV1LoaderIntakeObservation &o = h->observation;
    const VeskarV1LoaderIntakePayload &p = h->payload;
    const VeskarV1LoaderIntakeLevelEnvelope &e = h->envelope;
    const VeskarV1LoaderIntakePostEnvelope &q = h->post;
    const VeskarV1LoaderIntakeSemanticGate &g = h->gate;
    const uint32_t v = h->variant, sector = h->e009_record, hash = h->payload_hash;
    // The entry's index must lie within the range of entries sharing its record, ends included.
    // The descriptor's sector hash and the traced payload hash must be the same value, which ties
    // the manifest side to the trace side.
    const bool record = (v == 1 || v == 2) && h->proofs[0] && h->proofs[1] && h->proofs[2] && h->proofs[3] &&
                        !h->proofs_reserved && h->bound && !h->bound_reserved && h->entry_flag &&
                        h->entry_bytes == 6 && h->entry_hash && h->same_record_entries &&
                        h->first_index <= h->manifest_entry && h->manifest_entry <= h->last_index &&
                        h->same_record_hash && h->sector_hash && h->sector_hash == hash && h->payload_flag &&
                        h->payload_bytes == kUser;
    const bool observed = o.ok && o.flag && o.variant == v && o.sector == sector &&
                          o.envelope_offset == VESKAR_INTAKE_ENVELOPE_OFFSET &&
                          o.destination == VESKAR_INTAKE_DESTINATION && o.payload_bytes == kUser &&
                          o.payload_hash == hash;
    const bool payload = p.ok && p.flag && p.variant == v && p.sector == sector &&
                         p.offset == VESKAR_INTAKE_ENVELOPE_OFFSET && p.destination == VESKAR_INTAKE_DESTINATION &&
                         p.bytes == kUser && p.payload_hash == hash;
    // The level envelope has to repeat the object boundary's start, length and block hash, so a
    // boundary swapped in from elsewhere does not pass.
    const bool envelope = e.ok && e.flag && e.variant == v && e.sector == sector && e.offset == b.sector_offset &&
                          e.length == b.length && e.level_hash == b.block_hash;
    // The bytes after the level are carried in the record, so they are hashed again here instead
    // of relying on the stored hash alone.
    const bool post = q.ok && q.flag && q.variant == v && q.sector == sector && q.offset == b.sector_end &&
                      q.length == VESKAR_INTAKE_POST_LENGTH && q.length == b.tail_length &&
                      q.post_hash == b.tail_hash && fnv(q.bytes, VESKAR_INTAKE_POST_LENGTH) == q.post_hash;
    // The gate repeats the hashes of the parts before it, and its reserved words must be zero.
    const bool gate = g.flags[0] && g.flags[1] && g.flags[2] && g.flags[3] && g.flags[4] && g.variant == v &&
                      g.sector == sector && g.payload_hash == hash && g.level_hash == e.level_hash &&
                      g.post_hash == q.post_hash && !g.reserved32[0] && !g.reserved32[1] && !g.reserved64[0] &&
                      !g.reserved64[1];
    // A zero hash is refused before the comparison, so a record that was never sealed does not
    // count as complete.
    return record && observed && payload && envelope && post && gate && h->record_hash &&
                   h->record_hash == vkr_trace_initial_level_handoff_hash(h)
               ? 1
               : 0;
}

// Turns a coalesced binding into the hand-off: check the binding's shape, derive its descriptor
// again, capture the level's object boundary, then run the loader intake chain over the sector's
// user data. Work happens in a private record, and out stays zero unless the finished record is
// complete.
int veskar_v1_raw_loader_trace_bind_initial_level_handoff(const VeskarV1CoalescedE009Binding *c, const uint8_t *image,
                                                          uint64_t length, const char *md5,
                                                          VeskarV1InitialLevelHandoff *out) {
    if (!out) return 0;
    std::memset(static_cast<void *>(out), 0, sizeof *out);
    if (!c || !image || !md5) return 0;
    // This is stricter than the step that made the binding: that one accepts a nonzero sector
    // count, while here it must be 1, because the level is expected in a single 2048-byte payload.
    // The resume must enter at 0x3800 and continue at 0x3802.
    const bool shaped = c->ok && c->dispatch_bound && c->resume_entry == 0x3800 && c->resume_selector == 0xFF &&
                        c->resume_continuation == 0x3802 && c->trailing_flags[0] && c->trailing_flags[1] &&
                        c->trailing_flags[2] && c->entry_bound && !c->entry_reserved && c->entry_bytes == 6 &&
                        c->entry_flag && c->same_record_flag && c->same_record_entries &&
                        c->first_index <= c->manifest_entry && c->manifest_entry <= c->last_index &&
                        c->caller_opcode == 0x20 && c->caller_target == 0xE009 && c->span_bytes == kSpanBytes &&
                        c->payload_bytes == kUser && c->span_hash && c->payload_hash &&
                        c->post_return_resume == c->return_address && c->sector_count == 1;
    // The binding's digest must be the caller's, and its variant the one that digest maps to, so a
    // binding made for one disc cannot be used with another.
    if (!shaped || !same_text(c->md5, md5) || (c->variant != 1 && c->variant != 2) ||
        (int)c->variant != veskar_v1_track02_variant_for_md5(md5))
        return 0;

    // The binding is held again to the image it names.
    auto payload = zeroed<VeskarV1Stage2Payload>();
    auto manifest = zeroed<VeskarV1Stage3Manifest>();
    VeskarV1Stage3DescriptorBoundary d{};
    // Only the entry index is taken from the binding. The descriptor is worked out from the image
    // again and its fields must equal the copies the binding carries.
    if (veskar_v1_track02_inspect_stage2_dynamic_payload(image, length, md5, payload.get()) != 1 ||
        veskar_v1_stage3_manifest_evidence_from_payload(image, length, payload.get(), manifest.get()) != 1 ||
        veskar_v1_stage3_descriptor_record_boundary_from_manifest(image, length, manifest.get(), c->manifest_entry,
                                                                  &d) != 1 ||
        d.record != c->manifest_record || d.words[0] != c->entry_words[0] || d.words[1] != c->entry_words[1] ||
        d.raw_sector != c->e009_record || d.sector_hash != c->sector_hash ||
        d.entry_position != c->entry_position || d.entry_bytes != c->entry_bytes || d.entry_hash != c->entry_hash ||
        d.same_record_entries != c->same_record_entries || d.first_same_record != c->first_index ||
        d.last_same_record != c->last_index || d.same_record_hash != c->same_record_hash)
        return 0;

    // The binding counts raw sectors and the object boundary its record in
    // the data track: the two meet at the raw sector, and the hand-off then
    // carries the track-relative number.
    auto h = zeroed<VeskarV1InitialLevelHandoff>();
    VeskarV1Track02ObjectBoundary &b = h->boundary;
    // The boundary is written straight into the new record through the reference. Offset and
    // length must fit 32 bits because the observation and the envelope are filled from them next.
    if (veskar_v1_track02_capture_initial_level_object_boundary(image, length, md5, &b) != 1 || !b.found ||
        !b.valid || b.zero[0] || b.zero[1] || b.sector != c->e009_record || b.sector_offset > UINT32_MAX ||
        b.length > UINT32_MAX)
        return 0;
    // The values go in by position, so their order must follow the structure's declaration. The
    // sector given is the track-relative one, not the raw one.
    h->observation = {1,
                      1,
                      c->variant,
                      b.relative_sector,
                      (uint32_t)b.sector_offset,
                      c->destination,
                      (uint32_t)c->payload_bytes,
                      c->payload_flag,
                      c->payload_hash};
    VeskarV1LoaderIntakeReceipt receipt;
    if (veskar_v1_track02_loader_intake_observe(&h->observation, &receipt) != 1) return 0;
    // The raw sector is tested against the image before a pointer is formed from it.
    if (b.sector >= length / kRaw) return 0;
    const uint8_t *user = image + b.sector * kRaw + kHeader;
    // The user data are hashed again and compared with what the trace reported, so the intake
    // calls below work on the very bytes that were traced.
    if (fnv(user, kSpanBytes) != c->span_hash || fnv(user, kUser) != c->payload_hash) return 0;
    // Each call uses what an earlier one produced: receipt, payload, level envelope, post
    // envelope, gate. The left-to-right evaluation keeps that order and stops at the first
    // failure. The tail's place and length are tested before the post envelope because that call
    // is given only its hash.
    if (veskar_v1_track02_loader_intake_handoff_complete_payload(&receipt, user, kUser, &h->payload) != 1 ||
        veskar_v1_track02_loader_intake_handoff_level_envelope(&h->payload, b.sector_offset, b.length, b.block_hash,
                                                               &h->envelope) != 1 ||
        b.sector_end != VESKAR_INTAKE_POST_OFFSET || b.tail_length != VESKAR_INTAKE_POST_LENGTH ||
        veskar_v1_track02_loader_intake_handoff_initial_level_post_envelope(&h->payload, b.tail_hash, &h->post) != 1 ||
        veskar_v1_track02_loader_intake_semantic_gate(&h->payload, &h->envelope, &h->post, &h->gate) != 1)
        return 0;

    h->ok = 1;
    h->variant = c->variant;
    std::snprintf(h->md5, sizeof h->md5, "%s", c->md5);
    h->e009_record = b.relative_sector;
    h->manifest_record = c->manifest_record;
    h->manifest_entry = c->manifest_entry;
    h->entry_words[0] = c->entry_words[0];
    h->entry_words[1] = c->entry_words[1];
    h->sector_hash = c->sector_hash;
    h->bound = 1;
    h->entry_position = c->entry_position;
    h->entry_bytes = c->entry_bytes;
    h->entry_hash = c->entry_hash;
    h->entry_flag = 1;
    h->same_record_entries = c->same_record_entries;
    h->first_index = c->first_index;
    h->last_index = c->last_index;
    h->same_record_hash = c->same_record_hash;
    // The completeness test needs all of these set, and the first one is folded into the hash as
    // well.
    for (uint32_t &p : h->proofs) p = 1;
    h->payload_bytes = c->payload_bytes;
    h->payload_hash = c->payload_hash;
    h->payload_flag = 1;
    // Sealing comes last, since the hash covers the fields filled above. Anything assigned after
    // this line would make the next test fail.
    h->record_hash = vkr_trace_initial_level_handoff_hash(h.get());
    if (!veskar_v1_raw_loader_trace_initial_level_handoff_is_complete(h.get())) return 0;
    *out = *h;
    return 1;
}

// Adds a manifest's identity to a finished hand-off and seals it again. Source and destination may
// be the same record: the work is done on a copy. When they differ, a failure after the null
// checks leaves the destination zeroed; when they are the same, it leaves the original as it was.
int veskar_v1_raw_loader_trace_bind_capture_manifest_to_initial_level_handoff(
    const VeskarV1InitialLevelHandoff *source, const VeskarV1CaptureManifest *manifest, const char *track02_path,
    const char *track02_md5, const char *system_card_path, const char *system_card_md5,
    const char *loader_trace_path, const char *loader_trace_md5, VeskarV1InitialLevelHandoff *destination) {
    if (!source || !manifest || !destination) return 0;
    auto h = std::make_unique<VeskarV1InitialLevelHandoff>(*source);
    if (source != destination) std::memset(static_cast<void *>(destination), 0, sizeof *destination);
    // The hand-off must be complete before anything is added, and its own disc digest must be the
    // one the manifest was checked with.
    if (!veskar_v1_raw_loader_trace_initial_level_handoff_is_complete(h.get()) || !raw_md5(track02_md5) ||
        !known_card(system_card_md5) ||
        veskar_v1_capture_manifest_matches_preflight_inputs(manifest, track02_path, track02_md5, system_card_path,
                                                            system_card_md5, loader_trace_path,
                                                            loader_trace_md5) != 1 ||
        !same_text(h->md5, track02_md5) || std::strlen(loader_trace_md5) > 32)
        return 0;
    h->manifest_bound = 1;
    std::snprintf(h->system_card_md5, sizeof h->system_card_md5, "%s", system_card_md5);
    std::snprintf(h->loader_trace_md5, sizeof h->loader_trace_md5, "%s", loader_trace_md5);
    // The binding hash folds the hand-off's earlier seal and then the disc, card and trace
    // digests, in that order. The earlier seal thus stays part of the record after record_hash is
    // replaced. Zero is refused because the completeness test reads it as not bound.
    uint32_t m = GK_FNV32_BASIS;
    m = word(m, source->record_hash);
    m = text(m, track02_md5);
    m = text(m, system_card_md5);
    m = text(m, loader_trace_md5);
    if (!m) return 0;
    h->manifest_binding_hash = m;
    // The flag, the two digests and the binding hash are all covered by the seal, so the copied
    // hash no longer fits and is replaced.
    h->record_hash = vkr_trace_initial_level_handoff_hash(h.get());
    if (!veskar_v1_raw_loader_trace_manifest_initial_level_handoff_is_complete(h.get())) return 0;
    *destination = *h;
    return 1;
}

// A bound hand-off passes the plain completeness test too, as the seal was renewed after binding.
// What is added here is the manifest flag, the known card digest, a well-formed trace digest and a
// nonzero binding hash. Null fails in the first call, before h is read.
int veskar_v1_raw_loader_trace_manifest_initial_level_handoff_is_complete(const VeskarV1InitialLevelHandoff *h) {
    return veskar_v1_raw_loader_trace_initial_level_handoff_is_complete(h) && h->manifest_bound &&
                   known_card(h->system_card_md5) && lower_hex32(h->loader_trace_md5) &&
                   h->manifest_binding_hash
               ? 1
               : 0;
}
