// Title D's initial-level record through the loader intake gates.
#include "veskar/trace/veskar_v1_loader_intake.h"

#include <cstring>

#include "shared/core/gk_fnv.h"

namespace {

// Moves one fixed-size loader record through a chain of gates, each accepting only what the
// previous one produced. An observation becomes a receipt holding just a hash, the receipt admits
// the actual bytes, and two slices cut from those bytes are checked together with them by the
// semantic gate. The consumer and grammar gates then compare that gate with a consumer record,
// differing in which consumer flags they want. The ISO route stands apart and does its hashing and
// slicing in one call. Every gate clears its output before checking its inputs, and a zero hash
// means "absent" throughout.
constexpr uint32_t kSector = VESKAR_INTAKE_SECTOR;
constexpr uint32_t kEnvOffset = VESKAR_INTAKE_ENVELOPE_OFFSET;
constexpr uint32_t kEnvLength = VESKAR_INTAKE_ENVELOPE_LENGTH;
constexpr uint32_t kPostOffset = VESKAR_INTAKE_POST_OFFSET;
constexpr uint32_t kPostLength = VESKAR_INTAKE_POST_LENGTH;
constexpr uint32_t kDestination = VESKAR_INTAKE_DESTINATION;
// Both slices are read straight out of a record of this size, so each offset plus its length must
// stay within kBytes if any of these values change.
constexpr uint32_t kBytes = VESKAR_INTAKE_BYTES;

// Hashes the bytes in one update from the standard basis, so the result depends only on the bytes
// and can be compared with hashes stored by earlier gates.
uint32_t fnv(const uint8_t *bytes, size_t n) { return gk_fnv1a32_update(GK_FNV32_BASIS, bytes, n); }

// These are the two variants the receipt and payload chain accepts; the ISO handoff tests for its
// own variant constant instead.
bool raw_variant(uint32_t v) { return v == 1 || v == 2; }

// Checks only the payload's labels. It neither looks at payload_hash nor rehashes the record, so a
// caller that relies on the whole content must do that itself, as the semantic gate does.
bool payload_ok(const VeskarV1LoaderIntakePayload &p) {
    return p.ok && p.flag && raw_variant(p.variant) && p.sector == kSector && p.bytes == kBytes;
}

// Any nonzero word counts as set, not just 1. The caller's n must not exceed the array's length.
bool all_set(const uint32_t *words, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!words[i]) return false;
    return true;
}

// Used on reserved words: one nonzero value there makes the gate refuse the record.
bool all_zero(const uint32_t *words, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (words[i]) return false;
    return true;
}

// What the consumer and grammar gates share: the gate's own state and the
// consumer's agreement with it, before the consumer flags are weighed.
bool consumer_agrees(const VeskarV1LoaderIntakeSemanticGate &g, const VeskarV1LoaderConsumerRecord &c) {
    // The three hashes must be nonzero as well as equal, so two records that both lack a hash do
    // not agree. The consumer flags are left out on purpose of this shared test, since the two
    // callers want different patterns in them.
    return all_set(g.flags, 5) && all_zero(g.reserved32, 2) && !g.reserved64[0] && !g.reserved64[1] &&
           all_set(c.flags, 3) && raw_variant(g.variant) && c.variant == g.variant && c.sector == g.sector &&
           c.payload_hash && c.level_hash && c.post_hash && c.payload_hash == g.payload_hash &&
           c.level_hash == g.level_hash && c.post_hash == g.post_hash && c.flag &&
           veskar_v1_track02_loader_intake_consumer_windows_match(&g, &c) == 1 && all_zero(c.reserved, 6);
}

}  // namespace

int veskar_v1_track02_loader_intake_observe(const VeskarV1LoaderIntakeObservation *o,
                                            VeskarV1LoaderIntakeReceipt *out) {
    if (!out) return 0;
    *out = VeskarV1LoaderIntakeReceipt{};
    // No bytes are seen at this stage. The observation must match the fixed sector, offset,
    // destination and size, and must bring a payload hash for the next gate to check real bytes
    // against.
    if (!o || !o->ok || !o->flag || !raw_variant(o->variant) || o->sector != kSector ||
        o->envelope_offset != kEnvOffset || o->destination != kDestination || o->payload_bytes != kBytes ||
        !o->payload_flag || !o->payload_hash)
        return 0;
    // The fixed fields are written from the constants, which the check above has shown equal to
    // the observed values; only the variant and the hash vary between receipts.
    out->ok = 1;
    out->variant = o->variant;
    out->sector = kSector;
    out->offset = kEnvOffset;
    out->destination = kDestination;
    out->bytes = kBytes;
    out->payload_hash = o->payload_hash;
    out->status = "initial_envelope_loader_read_observed_media_bound_payload_blocked";
    return 1;
}

int veskar_v1_track02_loader_intake_handoff_complete_payload(const VeskarV1LoaderIntakeReceipt *r,
                                                             const uint8_t *bytes, size_t count,
                                                             VeskarV1LoaderIntakePayload *out) {
    if (!out) return 0;
    std::memset(static_cast<void *>(out), 0, sizeof *out);
    // The count is compared before the hash is taken, so fnv reads exactly kBytes from a buffer
    // the caller has said is that long. The receipt's reserved word must still be zero.
    if (!r || !bytes || !r->ok || r->reserved || !raw_variant(r->variant) || r->sector != kSector ||
        r->offset != kEnvOffset || r->destination != kDestination || r->bytes != kBytes || !r->payload_hash ||
        count != kBytes || fnv(bytes, count) != r->payload_hash)
        return 0;
    out->ok = out->flag = 1;
    out->variant = r->variant;
    out->sector = kSector;
    out->offset = kEnvOffset;
    out->destination = kDestination;
    out->bytes = kBytes;
    out->payload_hash = r->payload_hash;
    // The payload keeps its own copy, so the caller's buffer need not outlive this call and later
    // gates read only from the record.
    std::memcpy(out->record, bytes, kBytes);
    out->status = "initial_envelope_payload_handoff_no_semantics";
    return 1;
}

int veskar_v1_track02_loader_intake_handoff_level_envelope(const VeskarV1LoaderIntakePayload *p,
                                                           uint64_t offset, uint64_t length, uint32_t level_hash,
                                                           VeskarV1LoaderIntakeLevelEnvelope *out) {
    if (!out) return 0;
    std::memset(static_cast<void *>(out), 0, sizeof *out);
    // The caller states the offset, length and hash it expects. The first two must equal the fixed
    // envelope window, and the hash must match the same window of the stored record, so a wrong
    // expectation is refused rather than adjusted.
    if (!p || !payload_ok(*p) || !level_hash || length != kEnvLength || offset != kEnvOffset ||
        fnv(p->record + kEnvOffset, kEnvLength) != level_hash)
        return 0;
    out->ok = out->flag = 1;
    out->variant = p->variant;
    out->sector = kSector;
    out->offset = kEnvOffset;
    out->length = kEnvLength;
    out->level_hash = level_hash;
    // The slice is copied out, which lets the semantic gate later compare it byte for byte with
    // the payload.
    std::memcpy(out->bytes, p->record + kEnvOffset, kEnvLength);
    out->status = "initial_level_record_slice_handoff_no_object_or_visual_semantics";
    return 1;
}

int veskar_v1_track02_loader_intake_handoff_initial_level_post_envelope(const VeskarV1LoaderIntakePayload *p,
                                                                        uint32_t post_hash,
                                                                        VeskarV1LoaderIntakePostEnvelope *out) {
    if (!out) return 0;
    std::memset(static_cast<void *>(out), 0, sizeof *out);
    // This window has no offset or length arguments; the caller supplies only the expected hash.
    // The tests run left to right, so the record is not hashed unless the payload's labels are in
    // order.
    if (!p || !payload_ok(*p) || !post_hash || fnv(p->record + kPostOffset, kPostLength) != post_hash) return 0;
    out->ok = out->flag = 1;
    out->variant = p->variant;
    out->sector = kSector;
    out->offset = kPostOffset;
    out->length = kPostLength;
    out->post_hash = post_hash;
    std::memcpy(out->bytes, p->record + kPostOffset, kPostLength);
    out->status = "initial_level_post_envelope_source_bytes_no_object_semantics";
    return 1;
}

int veskar_v1_track02_loader_intake_semantic_gate(const VeskarV1LoaderIntakePayload *p,
                                                  const VeskarV1LoaderIntakeLevelEnvelope *e,
                                                  const VeskarV1LoaderIntakePostEnvelope *q,
                                                  VeskarV1LoaderIntakeSemanticGate *out) {
    if (!out) return 0;
    *out = VeskarV1LoaderIntakeSemanticGate{};
    // All three records must share one variant and sector, so slices from different variants
    // cannot be mixed. The payload hash is tested here because payload_ok does not cover it.
    if (!p || !e || !q || !payload_ok(*p) || !e->ok || !e->flag || !q->ok || !q->flag || e->variant != p->variant ||
        q->variant != p->variant || e->sector != kSector || q->sector != kSector || !p->payload_hash ||
        e->offset != kEnvOffset || e->length != kEnvLength || !e->level_hash || q->offset != kPostOffset ||
        q->length != kPostLength || !q->post_hash)
        return 0;
    // Each record is held to the bytes it stores, and the slices to the
    // payload they were cut from: a record changed after its gate fails here.
    if (fnv(p->record, kBytes) != p->payload_hash || fnv(e->bytes, kEnvLength) != e->level_hash ||
        fnv(q->bytes, kPostLength) != q->post_hash ||
        std::memcmp(e->bytes, p->record + kEnvOffset, kEnvLength) != 0 ||
        std::memcmp(q->bytes, p->record + kPostOffset, kPostLength) != 0)
        return 0;
    // consumer_agrees requires the first five of these flags, so a gate that was only cleared, or
    // refused here, cannot pass the later stages.
    for (uint32_t &f : out->flags) f = 1;
    out->variant = p->variant;
    out->sector = kSector;
    out->payload_hash = p->payload_hash;
    out->level_hash = e->level_hash;
    out->post_hash = q->post_hash;
    out->status = "real_loader_bytes_available_semantic_routes_blocked_no_fallback";
    return 1;
}

int veskar_v1_track02_loader_intake_consumer_windows_match(const VeskarV1LoaderIntakeSemanticGate *g,
                                                           const VeskarV1LoaderConsumerRecord *c) {
    if (!g || !c) return 0;
    // The consumer record carries the level and post hashes twice, once for itself and once for
    // its windows. This compares the window copies with the gate, while consumer_agrees compares
    // the others. A null argument gives 0.
    return c->window_offset == kEnvOffset && c->destination == kDestination && c->bytes == kBytes &&
                   c->window_flags[0] && c->window_flags[1] && c->envelope_offset == kEnvOffset &&
                   c->envelope_length == kEnvLength && c->envelope_level_hash == g->level_hash &&
                   c->post_offset == kPostOffset && c->post_length == kPostLength &&
                   c->post_envelope_hash == g->post_hash
               ? 1
               : 0;
}

int veskar_v1_track02_loader_intake_post3800_consumer_semantic_gate(const VeskarV1LoaderIntakeSemanticGate *g,
                                                                    const VeskarV1LoaderConsumerRecord *c,
                                                                    VeskarV1LoaderConsumerGate *out) {
    if (!out) return 0;
    *out = VeskarV1LoaderConsumerGate{};
    // All four consumer flags are needed here, while the grammar gate wants the last two clear.
    // Flags 1,1,1,1 pass only this gate, 1,1,0,0 pass only the other, and 1,1,1,0 pass neither.
    if (!g || !c || !consumer_agrees(*g, *c) || !all_set(c->consumer_flags, 4)) return 0;
    out->ok = out->flag = out->consumer_bound = 1;
    out->variant = g->variant;
    out->sector = g->sector;
    // Offset, destination and size come from the consumer record, but the window match has already
    // held them to the fixed constants.
    out->offset = c->window_offset;
    out->destination = c->destination;
    out->bytes = c->bytes;
    out->payload_hash = g->payload_hash;
    out->level_hash = g->level_hash;
    out->post_hash = g->post_hash;
    // Keeps the record's own value, which is known to be nonzero but need not be 1, unlike the
    // flags set below.
    out->consumer_flag = c->flag;
    for (uint32_t &f : out->consumer_flags) f = 1;
    out->semantics_bound = 1;
    out->status = "post_3800_original_consumer_semantics_bound_no_fallback";
    return 1;
}

int veskar_v1_track02_loader_intake_object_dungeon_consumer_grammar_gate(const VeskarV1LoaderIntakeSemanticGate *g,
                                                                         const VeskarV1LoaderConsumerRecord *c,
                                                                         VeskarV1LoaderGrammarGate *out) {
    if (!out) return 0;
    *out = VeskarV1LoaderGrammarGate{};
    // The grammar stands on the object and dungeon consumers alone: the two
    // later consumer flags must still be clear.
    if (!g || !c || !consumer_agrees(*g, *c) || !c->consumer_flags[0] || !c->consumer_flags[1] ||
        c->consumer_flags[2] || c->consumer_flags[3])
        return 0;
    // Reached only when the consumer record has its object and dungeon flags set and the two later
    // ones clear.
    for (uint32_t &f : out->flags) f = 1;
    out->variant = g->variant;
    out->sector = g->sector;
    out->offset = c->window_offset;
    out->destination = c->destination;
    out->bytes = c->bytes;
    out->payload_hash = g->payload_hash;
    out->level_hash = g->level_hash;
    out->post_hash = g->post_hash;
    out->flag = c->flag;
    // The window fields are carried over in full, so a reader of this gate can see which ranges
    // and hashes it stands on without the consumer record.
    out->window_flags[0] = c->window_flags[0];
    out->window_flags[1] = c->window_flags[1];
    out->envelope_offset = c->envelope_offset;
    out->envelope_length = c->envelope_length;
    out->envelope_level_hash = c->envelope_level_hash;
    out->post_offset = c->post_offset;
    out->post_length = c->post_length;
    out->post_envelope_hash = c->post_envelope_hash;
    for (uint32_t &f : out->grammar_flags) f = 1;
    out->status = "post_3800_object_dungeon_grammar_bound_visuals_runtime_blocked_no_fallback";
    return 1;
}

int veskar_v1_track02_loader_intake_handoff_iso_level_object_record(const VeskarV1IsoIntakeRecord *r,
                                                                    const uint8_t *bytes, size_t count,
                                                                    VeskarV1IsoLevelObjectRecord *out) {
    if (!out) return 0;
    std::memset(static_cast<void *>(out), 0, sizeof *out);
    // There is no receipt or payload stage here, so this one test covers the flags, the fixed
    // layout and all three hashes. The count is checked before any hashing, which keeps the reads
    // of the whole record and both windows within the stated buffer size.
    if (!r || !bytes || !all_set(r->flags, 2) || !all_zero(r->reserved, 3) || r->variant != VESKAR_INTAKE_ISO_VARIANT ||
        r->sector != kSector || r->destination != kDestination || r->bytes != kBytes || !r->payload_flag ||
        !r->payload_hash || !r->level_flag || !r->level_hash || !r->post_flag || !r->post_hash || count != kBytes ||
        fnv(bytes, kBytes) != r->payload_hash || fnv(bytes + kEnvOffset, kEnvLength) != r->level_hash ||
        fnv(bytes + kPostOffset, kPostLength) != r->post_hash)
        return 0;
    // The flags are set only after the whole record and both slices have matched their hashes.
    for (uint32_t &f : out->flags) f = 1;
    for (uint32_t &f : out->source_flags) f = 1;
    out->variant = VESKAR_INTAKE_ISO_VARIANT;
    out->sector = kSector;
    out->destination = kDestination;
    out->bytes = kBytes;
    out->payload_hash = r->payload_hash;
    out->envelope_offset = kEnvOffset;
    out->envelope_length = kEnvLength;
    out->level_hash = r->level_hash;
    // Only the two slices are copied. The rest of the record is represented by payload_hash alone,
    // so a caller that needs other bytes must keep its own buffer.
    std::memcpy(out->envelope, bytes + kEnvOffset, kEnvLength);
    out->post_offset = kPostOffset;
    out->post_length = kPostLength;
    out->post_hash = r->post_hash;
    std::memcpy(out->post, bytes + kPostOffset, kPostLength);
    out->status = "iso_mode1_2048_initial_level_and_post_envelope_source_bytes_no_semantics";
    return 1;
}
