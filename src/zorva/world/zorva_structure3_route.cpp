/*
 * Answers questions about the currently loaded level by filling receipt structs, once the engine's
 * level bytes agree with the source receipt recorded for them. A receipt function clears its
 * output, goes through the source gate directly or by way of another receipt, and then copies
 * results held by the level or runs a check. The VDP1 receipts build on one another: the render
 * packet exposes the captured spans, the framing receipt parses the command in span 5, and the two
 * VRAM receipts compare spans with span 2. These functions return -1 for a null output, 0 when a
 * condition fails and 1 on success.
 */
#include "zorva/world/zorva_structure3_route.h"

#include <cstdlib>
#include <cstring>

#include "zorva/world/zorva_level_load.h"

namespace {

// The level and digest come from the source receipt but the size comes from the engine, so the
// caller must have passed the gate first, which ties the two together.
void head_of(const ZorvaEngine *e, int32_t *level, uint32_t *size, uint64_t *digest) {
    *level = (int32_t)e->structure2_source.level;
    *size = (uint32_t)e->level_size;
    *digest = e->structure2_source.digest;
}

}  // namespace

// Cheap checks run first and the byte comparison last. The null tests also let callers pass a null
// engine and read e->level freely once this returns nonzero. The flags add conditions: with 0, a
// receipt whose digest is not ready can still pass.
int zorva_v1_current_level_source_gate(const ZorvaEngine *e, uint32_t flags) {
    if (!e || !e->level_loaded || !e->level || !e->level_bytes || e->level_size < 1) return 0;
    const ZorvaStructure2SourceReceipt &r = e->structure2_source;
    // The receipt must belong to the level the game is on now; one left from a previous level is
    // refused here.
    if ((int32_t)r.level != e->game.level || !r.canonical || !r.envelope_accepted) return 0;
    if ((flags & ZORVA_GATE_DIGEST) && !r.digest_ready) return 0;
    if ((flags & ZORVA_GATE_SIZE) && r.size != e->level_size) return 0;
    return zorva_v1_dgn_source_bytes_match(&r, e->level_bytes, e->level_size);
}

// Owns the release of the capture spans. Zeroing the whole struct afterwards drops the freed
// pointers and the present flag, so a second call frees only nulls and the render packet reports
// nothing.
void zorva_v1_clear_structure3_capture_source(ZorvaEngine *engine) {
    if (!engine) return;
    for (uint8_t *span : engine->capture_source.spans) std::free(span);
    std::memset(&engine->capture_source, 0, sizeof engine->capture_source);
}

void zorva_v1_clear_structure3_runtime_source(ZorvaEngine *engine) {
    zorva_v1_clear_structure3_capture_source(engine);
}

// Copies the capture into a packet only when every admission condition holds, so a result of 0
// always comes with an all-zero packet. The span pointers are borrowed from the engine: they end
// with the next clear of the capture source, and the caller must not free them.
int zorva_v1_current_level_structure3_render_packet(const ZorvaEngine *e,
                                                    ZorvaV1Structure3RenderPacket *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!e || !e->level_loaded) return 0;
    const ZorvaV1Structure3CaptureSource &c = e->capture_source;
    if (!c.present || c.level != e->game.level || c.session_fnv1a64 == 0 || !c.lanes_verified ||
        !c.trace_order_verified || !c.admitted)
        return 0;
    // Reads twenty consecutive int32 values starting at both_proofs, so the order and type of the
    // fields in the binding struct matter here. A single zero among them rejects the capture.
    const int32_t *binding = &c.binding.both_proofs;
    for (int i = 0; i < 20; ++i)
        if (!binding[i]) return 0;
    if (c.binding.reserved[1] != 0 || !c.binding.checked) return 0;
    // Only triangles and quads are admitted.
    if (c.vertex_count != 3 && c.vertex_count != 4) return 0;
    for (int i = 0; i < 6; ++i)
        if (!c.spans[i] || c.span_sizes[i] < 1) return 0;
    out->ready = out->second = 1;
    out->level = c.level;
    out->entry = c.entry;
    out->face = c.face;
    std::memcpy(out->face_record, c.face_record, sizeof out->face_record);
    out->vertices = c.vertices;
    out->vertex_count = c.vertex_count;
    out->normal = c.normal;
    for (int i = 0; i < 6; ++i) {
        out->spans[i] = c.spans[i];
        out->span_sizes[i] = c.span_sizes[i];
    }
    out->correlation = c.correlation;
    return 1;
}

// Parses the 32 bytes of span 5 as one command. The return value reflects parsing alone: a command
// that parses but is not textured still gives 1, so a caller that needs the texture window must
// test window_ok and size_match itself.
int zorva_v1_current_level_structure3_vdp1_command_framing_receipt(
    const ZorvaEngine *e, ZorvaV1Vdp1CommandFramingReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    if (!zorva_v1_current_level_source_gate(e, ZORVA_GATE_DIGEST)) return 0;
    ZorvaV1Structure3RenderPacket p;
    if (zorva_v1_current_level_structure3_render_packet(e, &p) != 1 || !p.spans[5] ||
        p.span_sizes[5] != 32)
        return 0;
    // The head is filled before parsing, so a result of 0 caused by a failed parse still carries
    // the level, size and digest.
    head_of(e, &out->level, &out->size, &out->digest);
    out->ones[0] = out->ones[1] = 1;
    ZorvaVdp1Command &c = out->command;
    out->parsed = zorva_v1_vdp1_texture_command_parse(p.spans[5], 32, &c) == 0;
    // Each flag from here to size_match includes the one before it, so a later one cannot be set
    // while an earlier one is clear. command_ok branches off from textured and does not depend on
    // the window.
    out->textured = out->parsed && c.sprite_command;
    out->window_ok = out->textured && c.colour_mode_supported && c.byte_size && c.fits_vram;
    out->size_match = out->window_ok && p.span_sizes[0] == c.byte_size;
    out->command_ok = out->textured && c.sprite_command_again;
    out->ok = out->parsed;
    return (int)out->ok;
}

// Checks that the captured texture in span 0 is byte for byte what span 2 holds at the offset
// named by the command. The framing must have accepted the window and size beforehand.
int zorva_v1_current_level_structure3_vdp1_vram_window_receipt(const ZorvaEngine *e,
                                                               ZorvaV1Vdp1VramWindowReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    ZorvaV1Vdp1CommandFramingReceipt &f = out->framing;
    if (zorva_v1_current_level_structure3_vdp1_command_framing_receipt(e, &f) != 1 ||
        !f.window_ok || !f.size_match)
        return 0;
    ZorvaV1Structure3RenderPacket p;
    if (zorva_v1_current_level_structure3_render_packet(e, &p) != 1 ||
        p.span_sizes[2] != ZORVA_VDP1_VRAM_BYTES || p.span_sizes[0] < 1)
        return 0;
    head_of(e, &out->level, &out->size, &out->digest);
    out->ones[0] = out->ones[1] = 1;
    // The offset is widened to 64 bits before the addition, so the sum cannot wrap in 32 bits and
    // slip under the limit. An end exactly equal to the VRAM size is allowed.
    const uint64_t end = (uint64_t)f.command.source_offset + f.command.byte_size;
    if (end > ZORVA_VDP1_VRAM_BYTES || p.span_sizes[0] != f.command.byte_size) return 0;
    out->ok = out->match =
        std::memcmp(p.spans[0], p.spans[2] + f.command.source_offset, f.command.byte_size) == 0;
    return (int)out->ok;
}

// Looks for the command of span 5 inside the VRAM bytes of span 2 and then follows its link.
// Success needs exactly one occurrence and a linked command that parses too.
int zorva_v1_current_level_structure3_vdp1_command_vram_receipt(
    const ZorvaEngine *e, ZorvaV1Vdp1CommandVramReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    // Offset 0 is a valid place for a match, so -1 stands for no match.
    out->first_offset = -1;
    ZorvaV1Vdp1CommandFramingReceipt &f = out->framing;
    if (zorva_v1_current_level_structure3_vdp1_command_framing_receipt(e, &f) != 1) return 0;
    ZorvaV1Structure3RenderPacket p;
    if (zorva_v1_current_level_structure3_render_packet(e, &p) != 1 ||
        p.span_sizes[2] != ZORVA_VDP1_VRAM_BYTES || p.span_sizes[5] != 32)
        return 0;
    head_of(e, &out->level, &out->size, &out->digest);
    out->ones[0] = out->ones[1] = 1;
    // Steps through VRAM in units of 8 bytes, so the offsets tried are 0, 8, 16 and so on, up to
    // the last one that leaves a full 32 bytes. Overlapping matches count separately.
    for (uint32_t at = 0; at <= ZORVA_VDP1_VRAM_BYTES - 32; at += 8) {
        if (std::memcmp(p.spans[2] + at, p.spans[5], 32) != 0) continue;
        if (out->occurrences++ == 0) out->first_offset = (int32_t)at;
    }
    out->unique = out->occurrences == 1;
    out->link_ok = f.command.link_below_fffd;
    out->link_address = f.command.link_address;
    // The linked command must lie wholly inside VRAM before it is parsed. When it does not,
    // linked_parse_ok keeps the zero from the memset and the receipt fails.
    if (out->link_ok && (uint64_t)out->link_address + 32 <= ZORVA_VDP1_VRAM_BYTES)
        out->linked_parse_ok = zorva_v1_vdp1_texture_command_parse(p.spans[2] + out->link_address,
                                                                   32, &out->linked) == 0;
    out->ok = out->linked_parse_ok && out->unique && out->link_ok;
    return (int)out->ok;
}

// Collects the other results into one report. Past the gate it returns 1 even if the packet or any
// nested receipt failed, so callers must read the individual flags. It asks the gate for no
// digest, while the framing receipt does, so framing_ok can be 0 for that reason alone.
int zorva_v1_current_level_dgn_renderer_source_receipt(const ZorvaEngine *e,
                                                       ZorvaV1DgnRendererSourceReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    if (!zorva_v1_current_level_source_gate(e, 0)) return 0;
    out->ready = out->second = 1;
    head_of(e, &out->level, &out->size, &out->digest);
    const ZorvaLevelStructure3Census &s3 = e->level->structure3_census;
    if (s3.present) {
        out->structure3_present = s3.capacity >= 1;
        if (out->structure3_present) {
            out->structure3_size = (uint32_t)s3.capacity;
            out->structure3_fnv1a32 = s3.fnv1a32;
        }
    }
    ZorvaV1Structure3RenderPacket p;
    if (zorva_v1_current_level_structure3_render_packet(e, &p) == 1) {
        out->render_packet_ready = 1;
        // Records which spans are nonempty; without a ready packet these flags stay zero.
        for (int i = 0; i < 6; ++i) out->spans_present[i] = p.span_sizes[i] >= 1;
    }
    out->framing_ok =
        zorva_v1_current_level_structure3_vdp1_command_framing_receipt(e, &out->framing) == 1;
    if (out->framing_ok) {
        out->framing_window = out->framing.window_ok && out->framing.size_match;
        out->framing_command = out->framing.command_ok;
    }
    out->vram_window_ok =
        zorva_v1_current_level_structure3_vdp1_vram_window_receipt(e, &out->vram_window) == 1;
    out->command_vram_ok =
        zorva_v1_current_level_structure3_vdp1_command_vram_receipt(e, &out->command_vram) == 1;
    return 1;
}

// The directory is copied before its validity is tested, so after a 0 it may be filled while
// head.ready is 0 and head.level is -1. Test head.ready, not the contents.
int zorva_v1_current_level_structure3_directory_receipt(
    const ZorvaEngine *e, ZorvaV1CurrentLevelStructure3DirectoryReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->head.level = -1;
    if (!zorva_v1_current_level_source_gate(e, 0)) return 0;
    out->directory = e->level->structure3_directory;
    if (!out->directory.directory_valid_again) return 0;
    out->head.ready = 1;
    head_of(e, &out->head.level, &out->head.size, &out->head.digest);
    return 1;
}

int zorva_v1_current_level_structure3_face_framing_receipt(
    const ZorvaEngine *e, ZorvaV1CurrentLevelStructure3FaceFramingReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->head.level = -1;
    // Asks for both extra conditions: a ready digest and a receipt size equal to the engine's.
    if (!zorva_v1_current_level_source_gate(e, ZORVA_GATE_DIGEST | ZORVA_GATE_SIZE)) return 0;
    out->headers = e->level->structure3_entry_headers;
    if (!out->headers.headers_ready_again) return 0;
    out->topology = e->level->structure3_topology;
    const ZorvaLevelStructure3Topology &t = out->topology;
    if (!t.headers_ready || !t.indexes_in_range || !t.topology_ready) return 0;
    out->head.ready = 1;
    head_of(e, &out->head.level, &out->head.size, &out->head.digest);
    return 1;
}

int zorva_v1_current_level_structure3_mesh_semantic_receipt(
    const ZorvaEngine *e, ZorvaV1CurrentLevelStructure3MeshSemanticReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->head.level = -1;
    if (!zorva_v1_current_level_source_gate(e, ZORVA_GATE_DIGEST | ZORVA_GATE_SIZE)) return 0;
    // The level functions called here and in the owner chain signal success with 0, the opposite
    // of this file's own 1.
    if (zorva_v1_level_structure3_mesh_semantic_handoff_receipt(e->level, &out->semantic) != 0)
        return 0;
    if (!out->semantic.ready || out->semantic.constant != 1) return 0;
    out->head.ready = 1;
    head_of(e, &out->head.level, &out->head.size, &out->head.digest);
    return 1;
}

// Runs six level receipts in order and stops at the first that fails, leaving the earlier ones
// filled for diagnosis. The final comparison joins them: with 12 relation candidates, the model
// references must also have 12, and the verified and admitted counts must agree pairwise.
int zorva_v1_current_level_structure1a_owner_chain_receipt(
    const ZorvaEngine *e, ZorvaV1CurrentLevelStructure1aOwnerChainReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->head.level = -1;
    if (!zorva_v1_current_level_source_gate(e, ZORVA_GATE_DIGEST | ZORVA_GATE_SIZE)) return 0;
    const ZorvaLevel *l = e->level;
    if (zorva_v1_level_structure1f_spatial_receipt(l, &out->spatial) != 0 ||
        !out->spatial.source_ready)
        return 0;
    if (zorva_v1_level_structure1a_boundary_receipt(l, &out->boundary) != 0 ||
        !out->boundary.consistent)
        return 0;
    if (zorva_v1_level_structure1a_relation_receipt(l, &out->relation) != 0 ||
        !out->relation.ready)
        return 0;
    if (zorva_v1_level_structure3_model_reference_receipt(l, &out->model_reference) != 0 ||
        !out->model_reference.ready)
        return 0;
    if (zorva_v1_level_structure1f_face_selector_receipt(l, &out->face_selector) != 0 ||
        !out->face_selector.ready || out->face_selector.reserved != 0)
        return 0;
    if (zorva_v1_level_structure3_model_face_selector_receipt(l, &out->model_face_selector) != 0 ||
        !out->model_face_selector.ready || out->model_face_selector.reserved != 0)
        return 0;
    // Every link counts the same wall objects.
    if (out->relation.candidates != out->model_reference.candidates ||
        out->relation.verified != out->face_selector.admitted ||
        out->model_reference.admitted != out->model_face_selector.admitted)
        return 0;
    out->head.ready = 1;
    head_of(e, &out->head.level, &out->head.size, &out->head.digest);
    out->ready_again = 1;
    return 1;
}

int zorva_v1_current_level_structure3_face_material_receipt(
    const ZorvaEngine *e, ZorvaV1CurrentLevelStructure3FaceMaterialReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->head.level = -1;
    if (!zorva_v1_current_level_source_gate(e, ZORVA_GATE_DIGEST | ZORVA_GATE_SIZE)) return 0;
    out->topology = e->level->structure3_topology;
    const ZorvaLevelStructure3Topology &t = out->topology;
    if (!t.face_counts_consistent || !t.topology_ready) return 0;
    out->materials = e->level->structure3_face_materials;
    const ZorvaLevelStructure3FaceMaterials &m = out->materials;
    // The materials must count as many faces as the topology copied above; a differing total means
    // the two do not describe the same mesh set.
    if (!m.topology_ready || !m.all_textured_bound || !m.counts_consistent || !m.census_done ||
        m.reserved != 0 || m.total_faces != t.total_faces)
        return 0;
    out->head.ready = 1;
    head_of(e, &out->head.level, &out->head.size, &out->head.digest);
    out->ready_again = 1;
    return 1;
}

// Forwards to the level's extractor after the gate. Buffers may be null, and their capacity is
// then passed as 0 whatever the caller gave.
int zorva_v1_current_level_extract_structure3_mesh_entry(
    const ZorvaEngine *e, int entry, ZorvaMeshVertex *vertices, int vertex_capacity,
    ZorvaMeshFace *faces, int face_capacity, ZorvaMeshVertex *normals, int normal_capacity,
    ZorvaMeshEntrySummary *summary) {
    if (!zorva_v1_current_level_source_gate(e, ZORVA_GATE_DIGEST | ZORVA_GATE_SIZE)) {
        if (summary) {
            // On refusal the summary holds only the requested index, so no values from an earlier
            // call remain in it.
            std::memset(summary, 0, sizeof *summary);
            summary->entry_index = entry;
        }
        return -1;
    }
    return zorva_v1_level_extract_structure3_mesh_entry(
        e->level, e->level_bytes, e->level_size, entry, vertices, vertices ? vertex_capacity : 0,
        faces, faces ? face_capacity : 0, normals, normals ? normal_capacity : 0, summary);
}
