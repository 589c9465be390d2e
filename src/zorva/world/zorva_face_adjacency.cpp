#include "zorva_face_adjacency.h"

#include <cstring>
#include <memory>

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
    const bool binding_ok = t.packet.binding.entry == entry && t.packet.binding.target.ready &&
                            t.packet.binding.target.entry == t.packet.binding.mesh_entry &&
                            t.packet.binding.target.face == t.packet.binding.face;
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
