/*
 * Answers yes-or-no questions about trace, handoff and route records, and builds an index of route
 * candidates without duplicates. The three handoff checks are layered: the sector-record check
 * calls the plan check, which calls the identity check, so each inherits the conditions beneath
 * it. The index is built for one campaign key and must pass a second check against a key before it
 * is copied out for use. Apart from the two index functions, which write their output record,
 * these functions only read.
 */
#include "veskar/veskar_track02_trace.h"

#include <cstring>

// Any nonzero value counts as set, unlike all_set below, which wants exactly 1. With n of zero the
// answer is 1, and flags must not be null.
int veskar_v1_flags_all_set(const int32_t *flags, int n) {
    for (int i = 0; i < n; ++i) {
        if (!flags[i]) return 0;
    }
    return 1;
}

int veskar_v1_words_all_zero(const uint32_t *words, int n) {
    for (int i = 0; i < n; ++i) {
        if (words[i]) return 0;
    }
    return 1;
}

// A single zero word in lead or fields makes the replay incomplete, as does a nonzero error word.
int veskar_v1_srm_campaign_replay_complete(const VeskarV1SrmCampaignReplay *r) {
    if (!r || !veskar_v1_words_all_zero(r->errors, 2)) return 0;
    for (uint32_t w : r->lead) {
        if (w == 0) return 0;
    }
    for (uint32_t w : r->fields) {
        if (w == 0) return 0;
    }
    return 1;
}

int veskar_v1_srm_launch_discovery_admitted(const VeskarV1SrmLaunchDiscovery *r) {
    return r && r->kind == 2 && r->error == 0 && veskar_v1_words_all_zero(r->words, 2) &&
                   veskar_v1_flags_all_set(r->present, 3)
               ? 1
               : 0;
}

int veskar_v1_launch_trace_identity_valid(const VeskarV1LaunchTraceIdentity *r) {
    return r && veskar_v1_flags_all_set(r->present, 4) && r->trace[0] && r->second_identity[0] &&
                   r->route_key && r->value32 && r->value64 &&
                   veskar_v1_words_all_zero(r->errors, 5)
               ? 1
               : 0;
}

int veskar_v1_trace_bundle_admitted(const VeskarV1TraceBundle *r) {
    return r && r->kind == 2 && r->error == 0 && r->version == 1 && r->size ? 1 : 0;
}

int veskar_v1_sector_record_corpus_admitted(const VeskarV1SectorRecordCorpus *r) {
    return r && r->kind == 2 && r->version == 1 && r->inner_kind[0] == 2 && r->inner_kind[1] == 2 &&
                   veskar_v1_flags_all_set(r->present, 3) && veskar_v1_words_all_zero(r->errors, 5)
               ? 1
               : 0;
}

// Compares the route key and both texts only. Whether either record is itself acceptable is a
// separate question, answered by the admitted and identity_valid checks above.
int veskar_v1_trace_bundle_bound_to_identity(const VeskarV1TraceBundle *bundle,
                                             const VeskarV1LaunchTraceIdentity *identity) {
    return bundle && identity && bundle->route_key == identity->route_key &&
                   std::strcmp(bundle->trace, identity->trace) == 0 &&
                   std::strcmp(bundle->second_identity, identity->second_identity) == 0
               ? 1
               : 0;
}

namespace {

bool has(const char *text) { return text && text[0]; }
bool all_set(const uint32_t *w, int n) {
    for (int i = 0; i < n; ++i) {
        if (w[i] != 1) return false;
    }
    return true;
}
// A null on either side counts as different, so two null texts do not match.
bool same_text(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

}  // namespace

// Tests the artifact's own consistency first, then the caller's values. The outer handoff and the
// capture inside it each carry the plan identity and both MD5 texts, and the two copies must agree
// before the arguments are compared.
int veskar_v1_track02_handoff_artifact_corpus_matches_identity(const VeskarV1Track02HandoffArtifact *h,
                                                               const char *track02_md5, const char *trace_md5,
                                                               uint32_t plan_identity) {
    if (!h || h->status != 2 || h->mode != 1 || h->flag != 1 || h->reserved != 0 ||
        !all_set(h->flags, 6) || !has(h->track02_md5) ||
        !has(h->trace_md5) || !h->plan_identity) {
        return 0;
    }
    const VeskarV1Track02CaptureArtifact &a = h->artifact;
    if (a.status != 2 || !all_set(a.flags, 4) || a.final_flag != 1 ||
        !veskar_v1_words_all_zero(a.reserved, 4) || !has(a.track02_md5) ||
        !has(a.artifact_md5) || !has(a.trace_md5) || a.plan_identity != h->plan_identity ||
        !same_text(a.track02_md5, h->track02_md5) || !same_text(a.trace_md5, h->trace_md5) || a.campaign_route != 2 ||
        !a.descriptor_selector || !a.descriptor_source_hash) {
        return 0;
    }
    for (int r = 0; r < 3; ++r) {
        // loader_offset and destination_offset are left out of this nonzero test, so zero is an
        // acceptable offset. The plan check compares them with the planned values instead.
        if (!a.cd_record[r] || !a.loader_bytes[r] || !a.loader_checksum[r] || !a.palette_identity[r] ||
            !a.bitmap_identity[r] || !a.destination_record[r] || !a.destination_bytes[r] ||
            !a.destination_identity[r]) {
            return 0;
        }
    }
    if (!has(track02_md5) || !has(trace_md5) || plan_identity != h->plan_identity ||
        !same_text(track02_md5, h->track02_md5)) {
        return 0;
    }
    return same_text(trace_md5, h->trace_md5) ? 1 : 0;
}

int veskar_v1_track02_handoff_artifact_corpus_matches_plan(const VeskarV1Track02HandoffArtifact *h,
                                                           const VeskarV1Track02CaptureTargetPlan *plan,
                                                           const char *trace_md5) {
    const uint32_t identity = veskar_v1_track02_capture_target_plan_identity(plan);
    // The plan's routes are read only once its identity has come out nonzero, so that test must
    // stay ahead of the call. The handoff's own trace MD5 is passed here because the caller's is
    // optional and is handled next.
    if (!h || !identity ||
        !veskar_v1_track02_handoff_artifact_corpus_matches_identity(h, plan->routes[0].track02_md5, h->trace_md5,
                                                                    identity)) {
        return 0;
    }
    // Null means the caller does not ask about the trace. An empty text is a refusal, not an
    // omission.
    if (trace_md5 && (!trace_md5[0] || !same_text(trace_md5, h->trace_md5))) return 0;
    const VeskarV1Track02CaptureArtifact &a = h->artifact;
    for (uint32_t r = 0; r < 3; ++r) {
        const VeskarV1Track02CaptureRoute &p = plan->routes[r];
        // Routes must stand in order, with route r at position r, because the artifact keeps its
        // values in parallel arrays indexed the same way. The artifact has one variant and one
        // disc MD5, which all three routes must share.
        if (p.route != r || p.variant != a.variant || !same_text(p.track02_md5, a.track02_md5) ||
            p.cd_record != a.cd_record[r] || p.loader_offset != a.loader_offset[r] ||
            p.loader_bytes != a.loader_bytes[r] || p.loader_checksum != a.loader_checksum[r] ||
            p.palette_identity != a.palette_identity[r] || p.bitmap_identity != a.bitmap_identity[r] ||
            p.destination_record != a.destination_record[r] || p.destination_offset != a.destination_offset[r] ||
            p.destination_bytes != a.destination_bytes[r] || p.destination_identity != a.destination_identity[r]) {
            return 0;
        }
    }
    return 1;
}

// Ties a loader capture to the last of the three routes, index 2. Since trace_md5 goes straight to
// the plan check, null is allowed here as well.
int veskar_v1_track02_handoff_artifact_corpus_matches_sector_record(const VeskarV1Track02HandoffArtifact *h,
                                                                    const VeskarV1Track02HandoffLoaderCapture *c,
                                                                    const VeskarV1Track02CaptureTargetPlan *plan,
                                                                    const char *trace_md5) {
    if (!h || !c || !plan || c->state != 2 || c->flag != 1 || !c->proofs[0] || !c->proofs[1] || !c->proofs[2] ||
        !has(c->trace_md5) || !veskar_v1_track02_handoff_artifact_corpus_matches_plan(h, plan, trace_md5)) {
        return 0;
    }
    const VeskarV1Track02CaptureArtifact &a = h->artifact;
    const VeskarV1Track02CaptureRoute &route = plan->routes[2];
    if (!same_text(c->track02_md5, a.track02_md5) || !same_text(c->trace_md5, a.trace_md5) ||
        c->capture_state != 2 || !c->capture_proofs[0] || !c->capture_proofs[1] || !c->capture_proofs[2] ||
        !c->capture_proofs[3] || !veskar_v1_words_all_zero(c->reserved, 5)) {
        return 0;
    }
    // The record must lie strictly above lower_bound: with a bound of 10, record 10 is refused and
    // 11 passes.
    if (!c->descriptor_selector || !c->descriptor_source_hash || !c->e009_record ||
        c->e009_record <= c->lower_bound || !c->destination || !c->loader_bytes || !c->loader_checksum ||
        !c->payload_bytes || !c->payload_hash || c->variant != a.variant || !same_text(c->capture_md5, a.track02_md5)) {
        return 0;
    }
    // e009_record has to equal both the CD record and the destination record of route 2, so a plan
    // in which those two differ cannot match any capture.
    if (c->e009_record != route.cd_record || c->loader_bytes != route.loader_bytes ||
        c->loader_checksum != route.loader_checksum || a.cd_record[2] != c->e009_record ||
        a.loader_bytes[2] != c->loader_bytes || a.loader_checksum[2] != c->loader_checksum ||
        a.destination_record[2] != c->e009_record || a.descriptor_selector != c->descriptor_selector ||
        a.descriptor_ordinal != c->descriptor_ordinal) {
        return 0;
    }
    return a.descriptor_source_hash == c->descriptor_source_hash ? 1 : 0;
}

namespace {

// 32 hexadecimal digits and the end of the text.
bool md5_digits(const char (&text)[33]) {
    // Either letter case passes, yet the index build compares these texts with strcmp, so entries
    // of one index must also agree in case.
    for (int i = 0; i < 32; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return text[32] == '\0';
}

// The route identity is stored twice and both copies must be nonzero and equal. A zero key fails
// every entry.
bool later_route_entry_complete(const VeskarV1LaterRouteCandidateEntry &e, uint32_t key) {
    for (uint32_t w : e.words) {
        if (!w) return false;
    }
    return e.status == 2 && e.route_word && e.route_identity[0] && e.route_identity[0] == e.route_identity[1] &&
           e.last_word && key && e.campaign_key == key && md5_digits(e.md5_a) && md5_digits(e.md5_b);
}

}  // namespace

// Keeps the first entry for each route identity and drops later ones that agree with it.
// Identities 7, 9, 7 give a count of 2, provided both 7s have the same route_word and last_word;
// if they differ, the whole build fails.
int veskar_v1_track02_later_route_candidate_campaign_index_build(const VeskarV1LaterRouteCandidateEntry *candidates,
                                                                 uint32_t count, uint32_t campaign_key,
                                                                 VeskarV1LaterRouteCampaignIndex *out) {
    if (!out) return 0;
    *out = VeskarV1LaterRouteCampaignIndex{};
    if (!campaign_key || !candidates || count == 0 || count > VESKAR_LATER_ROUTE_MAX) return 0;
    VeskarV1LaterRouteCampaignIndex work{};
    for (uint32_t i = 0; i < count; ++i) {
        const VeskarV1LaterRouteCandidateEntry &c = candidates[i];
        bool ok = later_route_entry_complete(c, campaign_key);
        // The first candidate is either stored or ends the build, so entries[0] exists from the
        // second one on. It sets the MD5 pair that the rest must share.
        if (ok && i > 0) {
            ok = std::strcmp(c.md5_a, work.entries[0].md5_a) == 0 && std::strcmp(c.md5_b, work.entries[0].md5_b) == 0;
        }
        const VeskarV1LaterRouteCandidateEntry *same = nullptr;
        for (uint32_t k = 0; ok && k < work.count; ++k) {
            if (work.entries[k].route_identity[0] == c.route_identity[0]) same = &work.entries[k];
        }
        if (ok && same) {
            ok = same->route_word == c.route_word && same->last_word == c.last_word;
        } else if (ok) {
            work.entries[work.count++] = c;
        }
        // On failure out still receives the entries accepted so far, with valid and complete at 0.
        // Callers must test valid, not count.
        if (!ok) {
            *out = work;
            out->valid = 0;
            return 0;
        }
    }
    work.valid = 1;
    work.complete = 1;
    *out = work;
    return 1;
}

// Tests every stored entry again with the caller's route_key, so an index built for another
// campaign is refused. index and work must be different objects, because work is cleared before
// index is read.
int veskar_v1_track02_later_route_candidate_campaign_index_current(const VeskarV1LaterRouteCampaignIndex *index,
                                                                   uint32_t route_key,
                                                                   VeskarV1LaterRouteCampaignIndex *work) {
    if (!work) return 0;
    *work = VeskarV1LaterRouteCampaignIndex{};
    if (!index || !index->valid || !index->complete || index->count == 0 || index->count > VESKAR_LATER_ROUTE_MAX) {
        return 0;
    }
    for (uint32_t i = 0; i < index->count; ++i) {
        if (!later_route_entry_complete(index->entries[i], route_key)) return 0;
    }
    *work = *index;
    return 1;
}
