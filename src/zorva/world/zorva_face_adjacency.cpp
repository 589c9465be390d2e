#include "zorva_face_adjacency.h"

#include <cstring>
#include <memory>

#include "zorva_dgn.h"
#include "zorva_prs3.h"

int zorva_v1_engine_build_structure1f2_face_adjacency_transform_receipt(
    const ZorvaEngine *e, int entry, ZorvaV1FaceAdjacencyReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->trailer = {{1, 0, 1}};
    out->packet.trailer = {{1, 0, 1}};
    if (!e || !e->level_bytes || e->level_size < 1 || entry < 0 || !e->level_loaded || !e->level ||
        entry >= e->level->object_count)
        return 0;
    if (zorva_v1_current_level_lookup_structure1f_source_entry(e, entry, &out->packet) != 1)
        return 0;
    if (zorva_v1_engine_build_structure1f_transform_capture_target(e, entry, &out->transform) != 1)
        return 0;
    const ZorvaStructure2SourceReceipt &s2 = e->structure2_source;
    if (zorva_v1_current_level_source_gate(e, ZORVA_GATE_DIGEST | ZORVA_GATE_SIZE) &&
        s2.envelope_valid && !s2.blocked)
        out->source = s2;
    const ZorvaV1Structure1fSourcePacket &p = out->packet;
    const ZorvaV1Structure1fTransformCaptureTarget &t = out->transform;
    const ZorvaStructure2SourceReceipt &c = out->source;
    const bool packet_ok =
        p.ready && p.entry == entry && p.span_size && p.span_digest && p.digest_again &&
        p.digest_again == p.digest && p.size == e->level_size &&
        (uint64_t)p.span_offset + p.span_size <= e->level_size &&
        zorva_v1_fnv1a64(e->level_bytes + p.span_offset, p.span_size) == p.span_digest;
    const bool transform_ok = t.ready && t.packet.ready && t.success[0] && t.success[1] &&
                              t.trailer.words[0] && !t.trailer.words[1];
    const bool source_ok = (int32_t)c.level == e->game.level && c.canonical &&
                           c.envelope_accepted && c.digest_ready && c.envelope_valid &&
                           c.size == p.size && c.digest == p.digest;
    const bool binding_ok = t.packet.binding.entry == entry && t.packet.binding.target.valid &&
                            t.packet.binding.target.entry_index == t.packet.binding.mesh_entry &&
                            t.packet.binding.target.face_ordinal == t.packet.binding.face;
    if (!packet_ok || !transform_ok || !source_ok || !binding_ok) return 0;
    for (uint32_t &w : out->checks) w = 1;
    out->ready = 1;
    return 1;
}

int zorva_v1_engine_consume_structure1f2_face_adjacency_transform_no_draw(
    const ZorvaEngine *e, const ZorvaV1FaceAdjacencyReceipt *r) {
    if (!e || !r || !r->ready) return 0;
    for (uint32_t w : r->checks)
        if (!w) return 0;
    if (r->trailer.words[0] != 1 || r->trailer.words[1] != 0 || r->trailer.words[2] != 1 ||
        !r->packet.trailer.words[0] || !r->transform.trailer.words[0] ||
        !r->source.envelope_valid || r->packet.size == 0 ||
        (uint64_t)r->packet.span_offset + r->packet.span_size > r->packet.size)
        return 0;
    auto again = std::make_unique<ZorvaV1FaceAdjacencyReceipt>();
    if (zorva_v1_engine_build_structure1f2_face_adjacency_transform_receipt(e, r->packet.entry,
                                                                            again.get()) != 1)
        return 0;
    const ZorvaV1Structure1fDirectMeshBinding &a = again->transform.packet.binding,
                                              &b = r->transform.packet.binding;
    return again->packet.digest == r->packet.digest &&
           again->packet.span_offset == r->packet.span_offset &&
           again->packet.span_size == r->packet.span_size &&
           again->packet.span_digest == r->packet.span_digest && a.mesh_entry == b.mesh_entry &&
           a.transform_selector == b.transform_selector && a.face == b.face &&
           again->source.size == r->source.size && again->source.digest == r->source.digest;
}

namespace {

bool md5_text(const char *md5) {
    if (!md5) return false;
    for (int i = 0; i < 32; ++i) {
        const char c = md5[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return md5[32] == '\0';
}

}  // namespace

int zorva_v1_engine_direct_lev_header_descriptor_is_current(
    const ZorvaEngine *e, const ZorvaV1DirectLevHeaderDescriptor *d, int level, uint64_t digest) {
    if (!e || !d || !e->level_bytes || !d->ready || d->level != level || d->must_be_zero ||
        d->descriptor_size != 20 || !d->header_digest || !d->region_size || !d->region_digest ||
        d->trailer.words[0] == 0 || d->trailer.words[1] != 0 || d->trailer.words[2] == 0 ||
        d->level_digest != digest)
        return 0;
    if (e->level_size < 2048 || (uint64_t)d->region_offset + d->region_size > e->level_size)
        return 0;
    if (zorva_v1_fnv1a64(e->level_bytes, 20) != d->header_digest ||
        zorva_v1_fnv1a64(e->level_bytes + d->region_offset, d->region_size) != d->region_digest)
        return 0;
    auto layout = std::make_unique<ZorvaDgnStructure1Layout>();
    if (zorva_v1_dgn_structure1_layout(layout.get(), e->level_bytes, e->level_size) != 0 ||
        !layout->valid || !layout->structure1f.coordinate_check)
        return 0;
    return layout->structure1f.total_records == d->record_count &&
           layout->block_file_offset + layout->structure1f.slot_offset == d->region_offset &&
           layout->structure1f.slot_size == d->region_size;
}

int zorva_v1_engine_set_m11_direct_lev_dungeon_no_draw_receipt(
    ZorvaEngine *e, uint64_t generation, int level, const char *md5, uint64_t length,
    uint64_t digest, const ZorvaV1DirectLevHeaderDescriptor *descriptor,
    const ZorvaV1FaceAdjacencyReceipt *adjacency) {
    if (!e) return 0;
    const uint64_t stored_generation = e->direct_lev_generation;
    e->direct_lev_set = 0;
    if (generation == 0 || generation <= stored_generation || level < 0 || level != e->game.level ||
        !md5_text(md5) || !length || !digest || !e->level_bytes || e->level_size != length ||
        zorva_v1_fnv1a64(e->level_bytes, e->level_size) != digest)
        return 0;
    const ZorvaStructure2SourceReceipt &s2 = e->structure2_source;
    if ((int32_t)s2.level != level || !s2.canonical || !s2.envelope_accepted || !s2.digest_ready ||
        !s2.envelope_valid || s2.size != length || s2.digest != digest)
        return 0;
    if (!zorva_v1_engine_direct_lev_header_descriptor_is_current(e, descriptor, level, digest) ||
        !adjacency ||
        !zorva_v1_engine_consume_structure1f2_face_adjacency_transform_no_draw(e, adjacency) ||
        adjacency->packet.level != level || adjacency->packet.size != length ||
        adjacency->packet.digest != digest || adjacency->source.digest != digest)
        return 0;
    // The three descriptor intakes belong with the capture tools and are
    // not available: no record is stored.
    return 0;
}

int zorva_v1_engine_m11_direct_lev_dungeon_no_draw_ready(const ZorvaEngine *e, uint64_t generation,
                                                         int level, const char *md5,
                                                         uint64_t length, uint64_t digest) {
    return e && e->direct_lev_set && generation == e->direct_lev_generation && level >= 0 &&
           level == e->game.level && md5_text(md5) && length == e->level_size && digest != 0;
}
