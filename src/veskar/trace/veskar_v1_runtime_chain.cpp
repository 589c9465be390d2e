// Title D's runtime evidence chain: campaign admission, FIFO admission,
// session, bounded route, anchor, route evidence, gap, semantics and the
// non-start-up container index.
#include "veskar/trace/veskar_v1_runtime_chain.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "shared/core/gk_fnv.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace {

// kRaw bounds every source offset in the chain, since such an offset lies within one raw sector.
// kUser is the part of a sector that counts towards user offsets.
constexpr uint32_t kRaw = VESKAR_CHAIN_RAW_SECTOR;
constexpr uint32_t kUser = VESKAR_CHAIN_USER_SECTOR;

// Stricter than any_zero: each word must be exactly 1, so a flag of 2 fails here although any_zero
// would let it pass.
template <size_t N>
bool all_set(const uint32_t (&w)[N]) {
    for (uint32_t v : w)
        if (v != 1) return false;
    return true;
}

// Used mainly for blockers and errors, where one nonzero word is enough to refuse.
template <size_t N>
bool all_zero(const uint32_t (&w)[N]) {
    for (uint32_t v : w)
        if (v) return false;
    return true;
}

// Writes the pattern that all_set looks for, which is how one step marks its record for the next.
template <size_t N>
void set_all(uint32_t (&w)[N]) {
    for (uint32_t &v : w) v = 1;
}

// Used for counts and confirmations, where any nonzero value will do.
template <size_t N>
bool any_zero(const uint32_t (&w)[N]) {
    for (uint32_t v : w)
        if (!v) return true;
    return false;
}

bool us_bin(uint32_t variant, const char *md5) {
    return veskar_v1_runtime_us_bin(variant, md5) == 1;
}

// Clears all 33 bytes, then copies at most 32, so the result is terminated and holds no remains of
// older text. The source must not be null.
void copy_md5(char (&dst)[33], const char *src) {
    std::memset(dst, 0, sizeof dst);
    std::memcpy(dst, src, strnlen(src, sizeof dst - 1));
}

// Looks at no more than n characters, so a fixed array that lacks a terminator is not read past
// its end.
bool same_text(const char *a, const char *b, size_t n) { return std::strncmp(a, b, n) == 0; }

// A complete start-up level anchor, as every step after it requires.
bool anchor_complete(const VeskarV1RuntimeStartupLevelAnchor &a) {
    // Zero stands for an unset value, so the route values, dimensions and anchors must be nonzero.
    // The source offset is the exception: 0 is a valid position and only the upper bound is
    // tested.
    return all_set(a.bound) && us_bin(a.variant, a.track02_md5) && a.source_offset < kRaw &&
           a.anchor_proof == 1 && a.route_word && a.route_values[0] && a.route_values[1] &&
           a.dimensions[0] && a.dimensions[1] && a.anchor_pair[0] && a.anchor_pair[1] &&
           a.anchor_word && all_zero(a.blockers);
}

}  // namespace

// ------------------------------------------------------------ route words

VeskarV1LevelRouteWords veskar_v1_runtime_level_route_words(
    const VeskarV1Track02LevelRouteReceipt &r) {
    // Flattens the receipt into plain words, so the binding steps can test whole groups with
    // all_set, any_zero and all_zero. Nothing is refused here; missing values simply come out as
    // zeros.
    VeskarV1LevelRouteWords w{};
    w.bound[0] = r.ok ? 1u : 0u;
    w.bound[1] = r.captured ? 1u : 0u;
    w.kind = r.complete ? 1u : 0u;
    w.variant = (uint32_t)r.variant;
    w.counts[0] = (uint32_t)r.bank_count;
    w.counts[1] = (uint32_t)r.handoffs_bound;
    w.counts[2] = (uint32_t)r.profiled;
    w.route_values[0] = r.route.offset;
    w.route_values[1] = r.route.user_offset;
    // One packed word carries both dimensions, the first in the low half: 0x00200010 gives 16 and
    // 32.
    w.dimensions[0] = (uint16_t)(r.first_handoff.packed_size & 0xFFFF);
    w.dimensions[1] = (uint16_t)(r.first_handoff.packed_size >> 16);
    w.route_words[0] = r.first_handoff.tag;
    w.route_words[1] = r.first_handoff.word;
    // Two sightings of the banks; the level evidence step requires them to be equal and nonzero.
    w.masks[0] = r.banks_seen;
    w.masks[1] = r.banks_seen_again;
    w.entry_word = r.route.found ? 1u : 0u;
    // Holds the low 32 bits of the route's anchor. The level evidence step compares it with
    // anchor_pair[0].
    w.entry_value = (uint32_t)r.route.anchor;
    w.errors[0] = (uint32_t)r.blocked;
    w.errors[1] = r.zero;
    // The level evidence step refuses a zero in any of these four words, so each is a required
    // value.
    w.span_words[0] = r.evidence;
    w.span_words[1] = r.bound_mask;
    w.span_words[2] = r.profiled_mask;
    w.span_words[3] = (uint32_t)r.route.count;
    w.closing_word = r.hash;
    w.window_dimensions[0] = r.first[0].width;
    w.window_dimensions[1] = r.first[0].height;
    w.window_words[0] = r.first[0].tag;
    w.window_words[1] = r.first[0].hash;
    return w;
}

VeskarV1ObjectRouteWords veskar_v1_runtime_object_route_words(
    const VeskarV1Track02ObjectRouteReceipt &r) {
    // Same flattening for the object route, which has fewer words. Its entry value is the first
    // position, later compared with anchor_pair[1] where the level route uses anchor_pair[0].
    VeskarV1ObjectRouteWords w{};
    w.bound[0] = r.ok ? 1u : 0u;
    w.bound[1] = r.captured ? 1u : 0u;
    w.kind = r.complete ? 1u : 0u;
    w.variant = (uint32_t)r.variant;
    w.counts[0] = (uint32_t)r.banks_bound;
    w.counts[1] = (uint32_t)r.total_windows;
    w.masks[0] = r.bank_mask;
    w.masks[1] = r.route_mask;
    w.entry_word = r.complete_not_blocked ? 1u : 0u;
    w.entry_value = (uint32_t)r.positions[0];
    w.errors[0] = (uint32_t)r.blocked;
    w.errors[1] = r.zero;
    return w;
}

// ------------------------------------------------------------ helpers

const char *veskar_v1_runtime_us_bin_md5() {
    return veskar_v1_track02_md5_for_variant(VESKAR_CHAIN_VARIANT);
}

int veskar_v1_runtime_us_bin(uint32_t variant, const char *md5_text) {
    // True only for the chain's one variant together with that variant's own digest. An expected
    // digest that is null or empty matches nothing, so an empty text cannot pass by equalling an
    // empty expectation.
    if (variant != VESKAR_CHAIN_VARIANT || !md5_text) return 0;
    const char *us = veskar_v1_runtime_us_bin_md5();
    return us && us[0] && std::strcmp(us, md5_text) == 0 ? 1 : 0;
}

uint32_t veskar_v1_runtime_word_hash(const uint32_t *words, size_t count) {
    // A null array or a count of 0 gives the basis unchanged.
    uint32_t h = GK_FNV32_BASIS;
    for (size_t i = 0; words && i < count; ++i) h = gk_fnv1a32_word(h, words[i]);
    return h;
}

int veskar_v1_runtime_raw_to_user_offset(uint64_t raw_offset, uint64_t *user_offset) {
    if (user_offset) *user_offset = 0;
    // Only bytes 16 up to 16 + kUser of a raw sector hold user data, so an offset before or after
    // them has no user offset and returns 0. Raw offset kRaw + 20 lies in sector 1 at byte 20 and
    // gives kUser + 4; raw offset 16 gives 0, which is why success is told by the return value.
    const uint64_t within = raw_offset % kRaw;
    if (!user_offset || within < 16 || within >= 16 + kUser) return 0;
    *user_offset = raw_offset / kRaw * kUser + within - 16;
    return 1;
}

// ------------------------------------------------------------ campaign admission

int veskar_v1_runtime_bind_track02_capture_campaign_admission(
    const VeskarV1StartupMediaReceipt *media, const VeskarV1CaptureCampaignRecord *c,
    const VeskarV1CaptureCampaignRouteRecord *r, VeskarV1CaptureCampaignAdmission *out) {
    if (!out) return 0;
    *out = VeskarV1CaptureCampaignAdmission{};
    if (!media || !c || !r || !media->ready) return 0;
    // The campaign must have every bound word nonzero, a variant, and no blocker. The route record
    // below is held to similar conditions before the two are compared.
    if (any_zero(c->bound) || !c->variant || !all_zero(c->blockers)) return 0;
    if (!r->bound || !r->flag || !all_zero(r->blockers)) return 0;
    // Media, campaign and route must name one variant, and below also one digest. Comparing both
    // with the campaign is enough to make all three equal.
    if (c->variant != (uint32_t)media->variant || c->variant != r->variant) return 0;
    if (!c->track02_md5[0] || !same_text(c->track02_md5, media->md5, sizeof c->track02_md5) ||
        !same_text(c->track02_md5, r->track02_md5, sizeof c->track02_md5))
        return 0;
    // The route record belongs to the campaign only if its word is the third of the campaign's
    // route words.
    if (r->route_word != c->route_words[2]) return 0;
    set_all(out->bound);
    out->variant = c->variant;
    std::memcpy(out->track02_md5, c->track02_md5, sizeof out->track02_md5);
    // The digest was copied as a whole array without looking for its end, so the terminator is set
    // here.
    out->track02_md5[32] = 0;
    return 1;
}

// ------------------------------------------------------------ init

void veskar_v1_runtime_admission_init(VeskarV1RuntimeAdmission *r) {
    // The init functions accept null and only clear the record. The steps that fill these records
    // clear their output as well, so a refused step leaves no values from an earlier run.
    if (r) *r = VeskarV1RuntimeAdmission{};
}
void veskar_v1_runtime_session_handoff_init(VeskarV1RuntimeSessionHandoff *r) {
    if (r) *r = VeskarV1RuntimeSessionHandoff{};
}
void veskar_v1_runtime_bounded_track02_route_init(VeskarV1RuntimeBoundedRoute *r) {
    if (r) *r = VeskarV1RuntimeBoundedRoute{};
}
void veskar_v1_runtime_startup_level_anchor_init(VeskarV1RuntimeStartupLevelAnchor *r) {
    if (r) *r = VeskarV1RuntimeStartupLevelAnchor{};
}
void veskar_v1_runtime_nonstartup_level_route_evidence_init(VeskarV1RuntimeLevelRouteEvidence *r) {
    if (r) *r = VeskarV1RuntimeLevelRouteEvidence{};
}
void veskar_v1_runtime_object_table_route_evidence_init(
    VeskarV1RuntimeObjectTableRouteEvidence *r) {
    if (r) *r = VeskarV1RuntimeObjectTableRouteEvidence{};
}
void veskar_v1_runtime_track02_capture_consumer_gap_init(VeskarV1RuntimeConsumerGap *r) {
    if (r) *r = VeskarV1RuntimeConsumerGap{};
}
void veskar_v1_runtime_track02_consumer_semantic_init(VeskarV1RuntimeConsumerSemantics *r) {
    if (r) *r = VeskarV1RuntimeConsumerSemantics{};
}

// ------------------------------------------------------------ admission

int veskar_v1_runtime_admission_attach(VeskarV1RuntimeAdmission *a, const char *source,
                                       int synthetic) {
    if (!a) return 0;
    *a = VeskarV1RuntimeAdmission{};
    // Refuses the two marker words anywhere in the name, matching case exactly, as well as a
    // source flagged synthetic.
    if (!source || !source[0] || synthetic || std::strstr(source, "placeholder") ||
        std::strstr(source, "synthetic"))
        return 0;
    // Only the first bound word is set. The session step needs words 1 and 3, so an admission made
    // this way cannot start a session; the payload attach below sets them all.
    a->bound[0] = 1;
    return 1;
}

// Admits a FIFO payload and starts the chain that runs through session, bounded route and anchor
// to the evidence. It clears the admission first, so an earlier attach to the same record is lost
// even when this payload is refused.
int veskar_v1_runtime_admission_attach_game_owned_fifo_payload(
    VeskarV1RuntimeAdmission *a, const VeskarV1GameOwnedFifoPayload *p) {
    if (!a) return 0;
    *a = VeskarV1RuntimeAdmission{};
    // The payload must be for the expected variant and digest, carry every confirmation and not be
    // claimed yet. The claim is only read here: p is const and is not marked.
    if (!p || !p->ok || !us_bin(p->variant, p->track02_md5) || p->source_offset >= kRaw ||
        any_zero(p->confirmations) || p->claimed)
        return 0;
    set_all(a->bound);
    a->variant = p->variant;
    copy_md5(a->track02_md5, p->track02_md5);
    a->track02_sector = p->track02_sector;
    a->source_offset = p->source_offset;
    a->value = p->value;
    std::memcpy(a->confirmations, p->confirmations, sizeof a->confirmations);
    return 1;
}

// Builds the identity from the source's two parts and compares it with the given text: parts a and
// b must give exactly v3:a:b.
int veskar_v1_runtime_trace_identity_valid(const char *identity, const VeskarV1TraceSource *s) {
    if (!identity || !s || !s->present || !s->first || !s->second) return 0;
    char text[VESKAR_CHAIN_IDENTITY_MAX + 2];
    const int n = std::snprintf(text, sizeof text, "v3:%s:%s", s->first, s->second);
    // snprintf returns the length the full text would have had, so an identity too long for the
    // buffer is refused here instead of being compared in its cut form.
    if (n < 0 || n > (int)VESKAR_CHAIN_IDENTITY_MAX) return 0;
    return std::strcmp(text, identity) == 0 ? 1 : 0;
}

// Accepts two nonempty names that differ and of which the source holds no marker word. Only the
// texts are compared; neither is opened as a file. On success out holds the same 1 that is
// returned.
int veskar_v1_trace_source_provenance(const char *source, const char *reference, int *out) {
    if (out) *out = 0;
    if (!out || !source || !reference || !source[0] || !reference[0] ||
        std::strcmp(source, reference) == 0 || std::strstr(source, "placeholder") ||
        std::strstr(source, "synthetic"))
        return 0;
    *out = 1;
    return 1;
}

// ------------------------------------------------------------ session and route

int veskar_v1_runtime_session_handoff_from_admission(const VeskarV1RuntimeAdmission *a,
                                                     VeskarV1RuntimeSessionHandoff *out) {
    if (!out) return 0;
    *out = VeskarV1RuntimeSessionHandoff{};
    // Tests the admission again instead of relying on how it was made, since the caller may pass
    // any record. Words 1 and 3 must be exactly 1, and a single blocker refuses it.
    if (!a || a->bound[1] != 1 || a->bound[3] != 1 || !us_bin(a->variant, a->track02_md5) ||
        a->source_offset >= kRaw || any_zero(a->confirmations) || !all_zero(a->blockers))
        return 0;
    set_all(out->bound);
    out->variant = a->variant;
    copy_md5(out->track02_md5, a->track02_md5);
    out->track02_sector = a->track02_sector;
    out->source_offset = a->source_offset;
    out->value = a->value;
    std::memcpy(out->confirmations, a->confirmations, sizeof out->confirmations);
    return 1;
}

// Turns a level route receipt into the facts the bounded route step checks. It refuses only a
// receipt that is not ok, has no route found or is not for the start-up route; the finer tests on
// counts and words are left to that step.
int veskar_v1_runtime_route_facts_from_level_route_receipt(
    const VeskarV1Track02LevelRouteReceipt *r, VeskarV1RuntimeRouteFacts *out) {
    if (!out) return 0;
    *out = VeskarV1RuntimeRouteFacts{};
    if (!r || !r->ok || !r->route.found || !r->route.startup) return 0;
    const VeskarV1LevelRouteWords w = veskar_v1_runtime_level_route_words(*r);
    out->found = 1;
    out->error = w.errors[0];
    out->entry_count = (uint32_t)r->route.count;
    // The companion is the number of handoffs bound, while the span counts below hold the banks
    // and the profiled entries. All three must be nonzero for the route to bind.
    out->entry_companion = w.counts[1];
    out->trailing_errors = w.errors[1];
    out->span_counts[0] = w.counts[0];
    out->span_counts[1] = w.counts[2];
    // The first span is the route's own anchor and offset, the second those of the first handoff.
    out->spans[0][0] = r->route.anchor;
    out->spans[0][1] = r->route.offset;
    out->spans[1][0] = r->first_handoff.anchor;
    out->spans[1][1] = r->first_handoff.offset;
    out->route_kind = w.kind;
    out->route_values[0] = w.route_values[0];
    out->route_values[1] = w.route_values[1];
    out->route_word = w.span_words[0];
    out->dimensions[0] = w.dimensions[0];
    out->dimensions[1] = w.dimensions[1];
    out->route_words[0] = w.route_words[0];
    out->route_words[1] = w.route_words[1];
    // The level route's start-up table is the one the object-table route
    // starts from: both entry values are its anchor.
    out->route_pair = (uint64_t)w.entry_value << 32 | (uint32_t)r->first_handoff.anchor;
    out->closing_word = w.closing_word;
    return 1;
}

// Joins a complete session with the route facts. The sector, offset and value come from the
// session, everything about the route from the facts, so the later steps need only this one
// record.
int veskar_v1_runtime_session_handoff_bind_bounded_track02_route(
    const VeskarV1RuntimeSessionHandoff *s, const VeskarV1RuntimeRouteFacts *f,
    VeskarV1RuntimeBoundedRoute *out) {
    if (!out) return 0;
    *out = VeskarV1RuntimeBoundedRoute{};
    if (!s || !f || !all_set(s->bound) || !us_bin(s->variant, s->track02_md5) ||
        s->source_offset >= kRaw || any_zero(s->confirmations) || !all_zero(s->blockers))
        return 0;
    // The two error words must be 0, the kind exactly 1 and the other tested values nonzero. The
    // route pair is not tested here; the anchor step refuses it if either half is 0.
    if (!f->found || f->error || !f->entry_count || !f->entry_companion || f->trailing_errors ||
        !f->span_counts[0] || !f->span_counts[1] || f->route_kind != 1 || !f->route_values[0] ||
        !f->route_values[1] || !f->route_word || !f->dimensions[0] || !f->dimensions[1] ||
        !f->route_words[0] || !f->route_words[1] || !f->closing_word)
        return 0;
    set_all(out->bound);
    out->variant = s->variant;
    copy_md5(out->track02_md5, s->track02_md5);
    out->track02_sector = s->track02_sector;
    out->source_offset = s->source_offset;
    out->value = s->value;
    // The counts change places: counts[0] takes the profiled entries and counts[1] the banks, the
    // reverse of the span counts in the facts.
    out->counts[0] = f->span_counts[1];
    out->counts[1] = f->span_counts[0];
    std::memcpy(out->spans, f->spans, sizeof out->spans);
    out->route_kind = f->route_kind;
    out->route_values[0] = f->route_values[0];
    out->route_values[1] = f->route_values[1];
    out->route_word = f->route_word;
    out->dimensions[0] = f->dimensions[0];
    out->dimensions[1] = f->dimensions[1];
    out->route_words[0] = f->route_words[0];
    out->route_words[1] = f->route_words[1];
    out->route_pair = f->route_pair;
    out->closing_word = f->closing_word;
    return 1;
}

// Reduces a bounded route to the start-up anchor that both evidence steps compare their receipts
// with. Counts and spans are left behind; the identity, route values, dimensions and words go on
// unchanged.
int veskar_v1_runtime_bounded_track02_route_bind_startup_level_anchor(
    const VeskarV1RuntimeBoundedRoute *r, VeskarV1RuntimeStartupLevelAnchor *out) {
    if (!out) return 0;
    *out = VeskarV1RuntimeStartupLevelAnchor{};
    if (!r || !all_set(r->bound) || !us_bin(r->variant, r->track02_md5) ||
        r->source_offset >= kRaw || !r->counts[0] || !r->counts[1] || r->route_kind != 1 ||
        !r->dimensions[0] || !r->dimensions[1] || !r->route_values[0] || !r->route_values[1] ||
        !r->route_word || !r->route_words[0] || !r->route_words[1] || !(uint32_t)r->route_pair ||
        !(uint32_t)(r->route_pair >> 32) || !r->closing_word || !all_zero(r->blockers))
        return 0;
    set_all(out->bound);
    out->variant = r->variant;
    copy_md5(out->track02_md5, r->track02_md5);
    out->track02_sector = r->track02_sector;
    out->source_offset = r->source_offset;
    out->value = r->value;
    out->route_values[0] = r->route_values[0];
    out->route_values[1] = r->route_values[1];
    out->route_word = r->route_word;
    out->dimensions[0] = r->dimensions[0];
    out->dimensions[1] = r->dimensions[1];
    out->route_words[0] = r->route_words[0];
    out->route_words[1] = r->route_words[1];
    // Undoes the packing done when the facts were made, route anchor in the high half and first
    // handoff's anchor in the low half: 0x0000120000003400 gives 0x1200 and 0x3400. Swapping the
    // halves would make the level and object routes check against each other's anchor.
    out->anchor_pair[0] = (uint32_t)(r->route_pair >> 32);
    out->anchor_pair[1] = (uint32_t)r->route_pair;
    // The closing word goes on under another name, and the gap step compares it in both evidence
    // records to see that they come from this anchor.
    out->anchor_word = r->closing_word;
    // anchor_complete asks for this mark, so an anchor without it is refused by the later steps.
    out->anchor_proof = 1;
    return 1;
}

// ------------------------------------------------------------ route evidence

int veskar_v1_runtime_startup_level_anchor_bind_nonstartup_level_route_evidence(
    const VeskarV1RuntimeStartupLevelAnchor *a, const VeskarV1Track02LevelRouteReceipt *receipt,
    VeskarV1RuntimeLevelRouteEvidence *out) {
    if (!out) return 0;
    *out = VeskarV1RuntimeLevelRouteEvidence{};
    if (!a || !receipt || !anchor_complete(*a)) return 0;
    const VeskarV1LevelRouteWords w = veskar_v1_runtime_level_route_words(*receipt);
    // The receipt has to be ok, captured and complete, for the chain's variant, with banks, bound
    // handoffs and profiled entries all counted.
    if (!all_set(w.bound) || w.variant != VESKAR_CHAIN_VARIANT || w.kind != 1 || any_zero(w.counts))
        return 0;
    // These values reached the anchor from a level route receipt through the facts and the bounded
    // route without change, so the receipt given here must show the same ones. A receipt of
    // another route fails on the first that differs.
    if (w.route_values[0] != a->route_values[0] || w.route_values[1] != a->route_values[1] ||
        w.dimensions[0] != a->dimensions[0] || w.dimensions[1] != a->dimensions[1] ||
        w.route_words[0] != a->route_words[0] || w.route_words[1] != a->route_words[1])
        return 0;
    // Both bank masks must agree: 7 against 3 means one sighting missed a bank, and is refused.
    // The entry value must be the anchor's first half.
    if (!w.masks[0] || w.masks[0] != w.masks[1] || !w.entry_word || !all_zero(w.errors) ||
        w.entry_value != a->anchor_pair[0] || any_zero(w.span_words) || !w.closing_word)
        return 0;
    set_all(out->bound);
    out->variant = a->variant;
    copy_md5(out->track02_md5, a->track02_md5);
    out->track02_sector = a->track02_sector;
    out->source_offset = a->source_offset;
    out->value = a->value;
    out->counts[0] = w.counts[0];
    out->counts[1] = w.counts[1];
    out->masks[0] = w.masks[0];
    out->masks[1] = w.masks[1];
    out->entry_word = w.entry_word;
    out->entry_value = w.entry_value;
    std::memcpy(out->span_words, w.span_words, sizeof out->span_words);
    out->closing_word = w.closing_word;
    // The window's dimensions and words are passed on as they are; a zero among them does not
    // refuse the evidence.
    out->window_dimensions[0] = w.window_dimensions[0];
    out->window_dimensions[1] = w.window_dimensions[1];
    out->window_words[0] = w.window_words[0];
    out->window_words[1] = w.window_words[1];
    out->anchor_pair[0] = a->anchor_pair[0];
    out->anchor_pair[1] = a->anchor_pair[1];
    out->anchor_word = a->anchor_word;
    return 1;
}

// Ties an object route receipt to the anchor and records one of its table windows. It reads the
// same kind of words as the level evidence but matches the second half of the anchor pair.
int veskar_v1_runtime_startup_level_anchor_bind_object_table_route_evidence(
    const VeskarV1RuntimeStartupLevelAnchor *a, const VeskarV1Track02ObjectRouteReceipt *receipt,
    VeskarV1RuntimeObjectTableRouteEvidence *out) {
    if (!out) return 0;
    *out = VeskarV1RuntimeObjectTableRouteEvidence{};
    if (!a || !receipt || !anchor_complete(*a)) return 0;
    const VeskarV1ObjectRouteWords w = veskar_v1_runtime_object_route_words(*receipt);
    if (!all_set(w.bound) || w.variant != VESKAR_CHAIN_VARIANT || w.kind != 1 ||
        any_zero(w.counts) || !w.masks[0] || w.masks[0] != w.masks[1] || !w.entry_word ||
        !all_zero(w.errors) || w.entry_value != a->anchor_pair[1])
        return 0;
    // Takes the lowest set bit among the first three: mask 6 selects 1. A mask such as 8 has none
    // of them and is refused, so the index into the receipt's windows stays within 0 to 2.
    int selected = -1;
    for (int bit = 0; bit < 3 && selected < 0; ++bit)
        if (w.masks[0] & (1u << bit)) selected = bit;
    if (selected < 0) return 0;
    const VeskarV1Track02RouteWindow &t = receipt->first[selected];
    // Only the selected window is tested. If any of its values is 0 the evidence is refused; the
    // next set bit is not tried.
    if (!t.start || !t.user_offset_valid || !t.user_offset || !t.length || !t.nonzero || !t.tag || !t.hash)
        return 0;
    set_all(out->bound);
    out->variant = a->variant;
    copy_md5(out->track02_md5, a->track02_md5);
    out->track02_sector = a->track02_sector;
    out->source_offset = a->source_offset;
    out->value = a->value;
    out->counts[0] = w.counts[0];
    out->counts[1] = w.counts[1];
    out->masks[0] = w.masks[0];
    out->masks[1] = w.masks[1];
    out->entry_word = w.entry_word;
    out->entry_value = w.entry_value;
    out->selected = (uint32_t)selected;
    out->table_offsets[0] = t.start;
    out->table_offsets[1] = t.user_offset;
    out->table_bytes[0] = t.length;
    out->table_bytes[1] = t.nonzero;
    // The gap step needs this tag to be nonzero, which the window test above has already ensured.
    out->table_words[0] = t.tag;
    out->table_words[1] = t.hash;
    out->anchor_pair[0] = a->anchor_pair[0];
    out->anchor_pair[1] = a->anchor_pair[1];
    out->anchor_word = a->anchor_word;
    return 1;
}

// ------------------------------------------------------------ gap and semantics

namespace {

// Serves both evidence types, which name their shared fields alike. It compares every value the
// evidence copied from its anchor, so evidence bound to a different anchor does not follow this
// one even if it is complete in itself.
template <typename E>
bool evidence_follows(const E &e, const VeskarV1RuntimeStartupLevelAnchor &a) {
    return all_set(e.bound) && e.variant == VESKAR_CHAIN_VARIANT &&
           same_text(e.track02_md5, a.track02_md5, sizeof e.track02_md5) &&
           e.track02_sector == a.track02_sector && e.source_offset == a.source_offset &&
           e.value == a.value && e.anchor_pair[0] == a.anchor_pair[0] &&
           e.anchor_pair[1] == a.anchor_pair[1] && e.anchor_word == a.anchor_word &&
           all_zero(e.blockers);
}

}  // namespace

// Brings the level and object evidence together once both follow the same anchor. Passing evidence
// bound from two different anchors fails here, so both must be rebuilt when the anchor changes.
int veskar_v1_runtime_bind_track02_capture_consumer_gap(
    const VeskarV1RuntimeStartupLevelAnchor *a, const VeskarV1RuntimeLevelRouteEvidence *l,
    const VeskarV1RuntimeObjectTableRouteEvidence *o, VeskarV1RuntimeConsumerGap *out) {
    if (!out) return 0;
    *out = VeskarV1RuntimeConsumerGap{};
    if (!a || !l || !o || !anchor_complete(*a) || !evidence_follows(*l, *a) ||
        !evidence_follows(*o, *a))
        return 0;
    if (!l->counts[0] || !l->counts[1] || !l->closing_word || !o->counts[0] || !o->counts[1] ||
        !o->table_words[0])
        return 0;
    set_all(out->bound);
    out->variant = a->variant;
    copy_md5(out->track02_md5, a->track02_md5);
    out->track02_sector = a->track02_sector;
    out->source_offset = a->source_offset;
    out->value = a->value;
    out->anchor_pair[0] = a->anchor_pair[0];
    out->anchor_pair[1] = a->anchor_pair[1];
    out->anchor_word = a->anchor_word;
    // Level and object fields run in parallel: the number of banks first, then the bound handoffs
    // for the level and the windows for the object. The third field differs, being the level's
    // closing word and the selected window's tag.
    out->level_first_word = l->counts[0];
    out->level_count = l->counts[1];
    out->level_closing_word = l->closing_word;
    out->object_first_word = o->counts[0];
    out->object_count = o->counts[1];
    out->object_selected_word = o->table_words[0];
    return 1;
}

// Last step of the chain: joins the gap with a filled consumer gate. Position and anchor come from
// the gap, the three content hashes from the gate.
int veskar_v1_runtime_bind_track02_consumer_semantics(const VeskarV1RuntimeConsumerGap *g,
                                                      const VeskarV1LoaderConsumerGate *gate,
                                                      VeskarV1RuntimeConsumerSemantics *out) {
    if (!out) return 0;
    *out = VeskarV1RuntimeConsumerSemantics{};
    // The gap is tested again from its own fields, since the evidence it was made from is no
    // longer at hand.
    if (!g || !gate || !all_set(g->bound) || !us_bin(g->variant, g->track02_md5) ||
        g->source_offset >= kRaw || !g->anchor_pair[0] || !g->anchor_pair[1] || !g->anchor_word ||
        !all_zero(g->blockers))
        return 0;
    // The gate's status is its phrase, which the consumer gate sets in every
    // gate it fills: a gate is taken by that phrase, not by a status of 0,
    // which only a gate never filled has.
    if (!gate->ok || !gate->flag || !gate->consumer_bound ||
        gate->variant != VESKAR_CHAIN_VARIANT || gate->sector != g->track02_sector ||
        !gate->payload_hash || !gate->level_hash || !gate->post_hash || !gate->consumer_flag ||
        any_zero(gate->consumer_flags) || !gate->semantics_bound || !gate->status ||
        std::strcmp(gate->status, "post_3800_original_consumer_semantics_bound_no_fallback") != 0)
        return 0;
    set_all(out->bound);
    out->variant = g->variant;
    copy_md5(out->track02_md5, g->track02_md5);
    out->track02_sector = g->track02_sector;
    out->source_offset = g->source_offset;
    out->value = g->value;
    out->anchor_pair[0] = g->anchor_pair[0];
    out->anchor_pair[1] = g->anchor_pair[1];
    out->anchor_word = g->anchor_word;
    out->payload_hash = gate->payload_hash;
    out->level_hash = gate->level_hash;
    out->post_hash = gate->post_hash;
    // Set only after both records have passed, so these proofs and the final one stand for all the
    // tests above.
    set_all(out->proofs);
    out->final_proof = 1;
    return 1;
}

// ------------------------------------------------------------ container index

// The receipt holds three groups of nine entries: the index has a slot for
// each, so a 28th container cannot reach it and the overflow refusal below
// only guards against a receipt that grows.
static_assert(3 * VESKAR_RECEIPT_WINDOWS <= VESKAR_CONTAINER_SLOTS);

// Collects the receipt's qualifying windows into slots and hashes them in order. The result pairs
// a status with a reason: {1, 0} for a built index, {0, 1} for an unfit receipt, {0, 2} when no
// window qualifies, {-1, 1} for a null argument and {-1, 2} for too many windows. Except for a
// null out, each refusal leaves the index cleared or without slots.
VeskarV1ChainResult veskar_v1_track02_container_index_from_sector_receipt(
    const VeskarV1Track02SectorReceipt *r, uint64_t length,
    VeskarV1Track02NonstartupContainerIndex *out) {
    if (!out) return {-1, 1};
    *out = VeskarV1Track02NonstartupContainerIndex{};
    if (!r) return {-1, 1};
    if (!r->valid || !r->flags[0] || !r->flags[1] || !r->flags[2] || !r->anchor_count)
        return {0, 1};
    out->source = r->anchor_count;
    // Starts from the anchor count, so the count is part of the index hash as well as the slots.
    uint32_t hash = gk_fnv1a32_word(GK_FNV32_BASIS, (uint32_t)r->anchor_count);
    // Both loops stop at the size of the receipt's arrays, so a larger count in the receipt does
    // not lead to a read past them.
    for (uint64_t g = 0; g < r->anchor_count && g < 3; ++g) {
        for (uint64_t e = 0; e < r->window_counts[g] && e < (uint64_t)VESKAR_RECEIPT_WINDOWS; ++e) {
            const VeskarV1Track02ReceiptWindow &w = r->windows[g][e];
            // The user range must be exactly as long as the window: first 100 and last 149 fit a
            // length of 50. Testing the order first keeps that subtraction from going below zero,
            // and testing start against the image length does the same for the last one. In an
            // image of 1000 bytes a window starting at 900 may hold 100 bytes but not 101.
            const bool qualifies = w.start_in_user_data && w.flags[0] && w.flags[1] &&
                                   !w.touches_header && w.hash && w.length && w.all_user_data &&
                                   w.last_user_offset >= w.start_user_offset &&
                                   w.last_user_offset - w.start_user_offset + 1 == w.length &&
                                   w.start <= length && w.length <= length - w.start;
            if (!qualifies) continue;
            if (out->count >= VESKAR_CONTAINER_SLOTS) {
                *out = VeskarV1Track02NonstartupContainerIndex{};
                return {-1, 2};
            }
            // count is both the number of slots used and the index of the next free one, so the
            // slots stay in receipt order without gaps.
            VeskarV1Track02ContainerSlot &s = out->slots[out->count++];
            s.sector = w.start_sector;
            s.raw_offset = w.start;
            s.user_offset = s.user_offset_again = w.start_user_offset;
            s.bytes = s.bytes_again = w.length;
            s.hash = s.hash_again = w.hash;
            s.present = 1;
            s.slot_words[0] = s.slot_words[1] = 1;
            // Five values per slot go into the hash in this order, the first four cut to their low
            // 32 bits. Changing the order or the set changes the hash of every index.
            for (uint32_t v : {(uint32_t)s.sector, (uint32_t)s.raw_offset, (uint32_t)s.user_offset,
                               (uint32_t)s.bytes, s.hash})
                hash = gk_fnv1a32_word(hash, v);
        }
    }
    // Clearing again also removes the source count stored before the loops, so an index without
    // slots looks like one never built.
    if (!out->count) {
        *out = VeskarV1Track02NonstartupContainerIndex{};
        return {0, 2};
    }
    out->built[0] = out->built[1] = 1;
    out->index_words[0] = out->index_words[1] = 1;
    // A hash that happens to be 0 is replaced by the basis, so a built index has a nonzero hash.
    out->hash = hash ? hash : GK_FNV32_BASIS;
    return {1, 0};
}

// Captures a sector receipt from the image and builds the index from it. The same length goes to
// both steps, so the windows are checked against the image they were read from.
VeskarV1ChainResult veskar_v1_track02_build_nonstartup_container_index(
    const uint8_t *image, uint64_t length, const char *md5_text,
    VeskarV1Track02NonstartupContainerIndex *out) {
    if (!out) return {-1, 1};
    *out = VeskarV1Track02NonstartupContainerIndex{};
    if (!image || !md5_text) return {-1, 1};
    VeskarV1Track02SectorReceipt receipt;
    const int status =
        veskar_v1_track02_capture_nonstartup_sector_receipt(image, length, md5_text, &receipt);
    // Passes the capture's own status on with reason 3, which sets it apart from the reasons 1 and
    // 2 of the index step. The receipt is read only when the status is 1.
    if (status != 1) return {status, 3};
    return veskar_v1_track02_container_index_from_sector_receipt(&receipt, length, out);
}
