#include "veskar/trace/veskar_v1_runtime_host_route.h"

#include <cstring>

#include "shared/core/gk_fnv.h"

namespace {

template <size_t N>
bool all_set(const uint32_t (&w)[N], size_t count = N) {
    for (size_t i = 0; i < count; ++i)
        if (w[i] != 1) return false;
    return true;
}
template <size_t N>
bool all_zero(const uint32_t (&w)[N], size_t from = 0) {
    for (size_t i = from; i < N; ++i)
        if (w[i]) return false;
    return true;
}
template <size_t N>
void set_all(uint32_t (&w)[N], size_t count = N) {
    for (size_t i = 0; i < count; ++i) w[i] = 1;
}

bool same_md5(const char *a, const char *b) { return std::strncmp(a, b, 33) == 0; }

template <class A, class B>
bool same_route(const A &a, const B &b) {
    return a.variant == b.variant && same_md5(a.track02_md5, b.track02_md5) &&
           a.record == b.record && std::memcmp(a.words, b.words, sizeof a.words) == 0;
}

template <class To, class From>
void copy_route(To &to, const From &from) {
    set_all(to.bound);
    to.variant = from.variant;
    std::memcpy(to.track02_md5, from.track02_md5, sizeof to.track02_md5);
    to.record = from.record;
    std::memcpy(to.words, from.words, sizeof to.words);
}

bool admitted(const VeskarV1Track02RenderAssetAdmission &a) {
    return all_set(a.bound) && veskar_v1_runtime_us_bin(a.variant, a.track02_md5) && a.record &&
           all_set(a.proofs) && a.admission_word == 1;
}

// Provisional (the first two proof words) or complete (all four).
bool handoff_usable(const VeskarV1Track02DungeonHandoff &h, bool complete) {
    if (!all_set(h.bound) || !veskar_v1_runtime_us_bin(h.variant, h.track02_md5) || !h.record ||
        h.final_word != 0 || !all_set(h.proofs, 2))
        return false;
    if (complete) return all_set(h.proofs);
    return all_set(h.proofs) || all_zero(h.proofs, 2);
}

bool proof_sound(const VeskarV1HostDungeonConsumerProof &p) {
    return all_set(p.bound) && p.route_hash && all_set(p.proofs) && all_zero(p.blockers);
}

uint32_t route_name_hash() {
    return gk_fnv1a32(VESKAR_HOST_DUNGEON_ROUTE, sizeof VESKAR_HOST_DUNGEON_ROUTE - 1);
}

}  // namespace

void veskar_v1_runtime_track02_render_asset_admission_init(VeskarV1Track02RenderAssetAdmission *r) {
    if (r) *r = VeskarV1Track02RenderAssetAdmission{};
}
void veskar_v1_runtime_track02_dungeon_handoff_init(VeskarV1Track02DungeonHandoff *r) {
    if (r) *r = VeskarV1Track02DungeonHandoff{};
}
void veskar_v1_runtime_track02_host_dungeon_consumer_proof_init(
    VeskarV1HostDungeonConsumerProof *r) {
    if (r) *r = VeskarV1HostDungeonConsumerProof{};
}
void veskar_v1_runtime_track02_host_dungeon_consumer_init(VeskarV1HostDungeonConsumer *r) {
    if (r) *r = VeskarV1HostDungeonConsumer{};
}

int veskar_v1_runtime_bind_track02_render_asset_admission(
    const VeskarV1RuntimeConsumerSemantics *s, const VeskarV1Track02RenderAssetProof *p,
    VeskarV1Track02RenderAssetAdmission *out) {
    if (!out) return 0;
    *out = VeskarV1Track02RenderAssetAdmission{};
    if (!s || !p || !all_set(s->bound) || !veskar_v1_runtime_us_bin(s->variant, s->track02_md5) ||
        !all_set(s->proofs) || s->final_proof != 1 || !all_zero(s->blockers) ||
        s->source_offset >= VESKAR_CHAIN_RAW_SECTOR)
        return 0;
    const uint32_t semantic_words[7] = {s->anchor_pair[0], s->anchor_pair[1], s->anchor_word,
                                        s->value,          s->payload_hash,   s->level_hash,
                                        s->post_hash};
    const uint32_t proof_words[7] = {
        p->level_entry_value, p->object_entry_value, p->anchor_word,      p->consumer_words[0],
        p->consumer_words[1], p->consumer_words[2],  p->consumer_words[3]};
    if (!all_set(p->bound) || p->variant != s->variant ||
        !same_md5(p->track02_md5, s->track02_md5) || p->record != s->track02_sector || !p->record ||
        std::memcmp(semantic_words, proof_words, sizeof proof_words) != 0 || !p->level_hash ||
        !p->object_hash || !p->atlas_checksum || !p->palette_hash || !all_set(p->proofs) ||
        !all_zero(p->blockers))
        return 0;
    VeskarV1Track02RenderAssetAdmission &a = *out;
    set_all(a.bound);
    a.variant = p->variant;
    std::memcpy(a.track02_md5, p->track02_md5, sizeof a.track02_md5);
    a.record = p->record;
    std::memcpy(a.words, proof_words, sizeof proof_words);
    a.words[7] = p->level_hash;
    a.words[8] = p->object_hash;
    a.words[9] = p->atlas_checksum;
    a.words[10] = p->palette_hash;
    set_all(a.proofs);
    a.admission_word = 1;
    return 1;
}

int veskar_v1_runtime_bind_track02_dungeon_handoff(const VeskarV1Track02RenderAssetAdmission *a,
                                                   const VeskarV1HostDungeonConsumerProof *p,
                                                   VeskarV1Track02DungeonHandoff *out) {
    if (!out) return 0;
    *out = VeskarV1Track02DungeonHandoff{};
    if (!a || !admitted(*a)) return 0;
    if (p && (!proof_sound(*p) || !same_route(*p, *a))) return 0;
    copy_route(*out, *a);
    set_all(out->proofs, p ? 4 : 2);
    out->final_word = 0;
    return 1;
}

int veskar_v1_runtime_track02_host_dungeon_consumer_proof_from_handoff(
    const VeskarV1Track02DungeonHandoff *h, const char *route_name, const uint32_t confirmations[4],
    uint32_t host_word, VeskarV1HostDungeonConsumerProof *out) {
    if (!out) return 0;
    *out = VeskarV1HostDungeonConsumerProof{};
    if (!h || !route_name || !confirmations || !host_word ||
        std::strcmp(route_name, VESKAR_HOST_DUNGEON_ROUTE) != 0 || !handoff_usable(*h, false))
        return 0;
    for (int i = 0; i < 4; ++i)
        if (!confirmations[i]) return 0;
    const uint32_t hash = route_name_hash();
    if (!hash) return 0;
    copy_route(*out, *h);
    out->route_hash = hash;
    set_all(out->proofs);
    return 1;
}

int veskar_v1_runtime_bind_track02_host_dungeon_consumer(const VeskarV1Track02DungeonHandoff *h,
                                                         const VeskarV1HostDungeonConsumerProof *p,
                                                         VeskarV1HostDungeonConsumer *out) {
    if (!out) return 0;
    *out = VeskarV1HostDungeonConsumer{};
    if (!h || !p || !handoff_usable(*h, true) || !proof_sound(*p) || !same_route(*p, *h) ||
        p->route_hash != route_name_hash())
        return 0;
    copy_route(*out, *h);
    out->route_hash = p->route_hash;
    set_all(out->proofs);
    return 1;
}
