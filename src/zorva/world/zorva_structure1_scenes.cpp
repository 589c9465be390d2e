/*
 * Walks two tables of the loaded level, the structure1f objects and the structure1c words, and
 * hands each entry to a callback as a packet stamped with the level's number, size and digest. The
 * lookups run the same walks with a consumer that stops at the wanted entry. The last three
 * builders form a chain: a binding picks an object's mesh and face, the geometry packet extracts
 * that face, and the capture target adds the transform receipts. Functions that fill an output
 * clear it first and return -1 when it is null, 0 when the data does not qualify and 1 on success.
 */
#include "zorva/world/zorva_structure1_scenes.h"

#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"

#include "zorva/formats/zorva_level_receipts.h"
#include "shared/media/containers/zorva_prs3.h"

// Returning 0 lets the walk go on and 1 ends it. The packet is copied because the walk reuses its
// own for each object.
int zorva_v1_structure1f_entry_lookup_consumer(void *user, const ZorvaV1Structure1fSourcePacket *p) {
    auto *l = static_cast<ZorvaStructure1fEntryLookup *>(user);
    if (!l || !l->slot || !p || !p->ready || p->entry != l->wanted) return 0;
    *l->slot = *p;
    l->found = 1;
    return 1;  // found: the walk ends here
}

// Hands over the objects in index order and ends at the first one that breaks a rule, so the
// callback may already have seen earlier objects when the result is 0. A callback that stops the
// walk also gives 0, with the counts so far left in the receipt.
int zorva_v1_current_level_visit_structure1f_source_scene(const ZorvaEngine *e,
                                                          ZorvaStructure1fCallback callback,
                                                          void *user,
                                                          ZorvaV1Structure1fVisitReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    if (!zorva_v1_current_level_source_gate(e, ZORVA_GATE_DIGEST | ZORVA_GATE_SIZE)) return 0;
    ZorvaLevelSpatialReceipt spatial{};
    ZorvaLevelRelationReceipt relation{};
    // Levels without wall objects pass without the relation receipt being ready; any wall object
    // makes it necessary.
    if (zorva_v1_level_structure1f_spatial_receipt(e->level, &spatial) < 0 ||
        !spatial.source_ready ||
        zorva_v1_level_structure1a_relation_receipt(e->level, &relation) < 0 ||
        (spatial.wall_objects != 0 && !relation.ready))
        return 0;
    ZorvaV1Structure1fVisitReceipt &r = *out;
    r.level = (int32_t)e->structure2_source.level;
    r.size = (uint32_t)e->level_size;
    r.digest = e->structure2_source.digest;
    // The count is capped at the fixed size of the object array, and a negative count becomes zero
    // entries.
    const int count = e->level->object_count < (int)ZORVA_LEVEL_MAX_OBJECTS
                          ? e->level->object_count
                          : (int)ZORVA_LEVEL_MAX_OBJECTS;
    r.entries = (uint32_t)(count > 0 ? count : 0);
    ZorvaV1Structure1fSourcePacket p;
    for (int i = 0; i < count; ++i) {
        const ZorvaLevelObject &o = e->level->objects[i];
        // Families 0 to 2 count as low and 3 to 5 as high, and only the high ones need a resolved
        // relation. The range test also guards the index into the family counters below.
        if (o.family < 0 || o.family > 5 || (o.family >= 3 && !o.relation_resolved)) return 0;
        ++r.families[o.family];
        ++(o.family <= 2 ? r.low : r.high);
        // The record must lie inside the level before its digest is taken from those bytes. An
        // offset of 100 with size 12 ends at 112 and is refused in a level of 110 bytes. The sum
        // is made in 64 bits so it cannot wrap.
        if (o.record_size <= 0 || o.record_file_offset < 0 ||
            (uint64_t)o.record_file_offset + (uint64_t)o.record_size > e->level_size)
            return 0;
        std::memset(&p, 0, sizeof p);
        p.ready = 1;
        p.level = r.level;
        p.size = r.size;
        p.digest = p.digest_again = r.digest;
        p.entry = i;
        p.object = o;
        p.span_offset = (uint32_t)o.record_file_offset;
        p.span_size = (uint32_t)o.record_size;
        p.span_digest = zorva_v1_fnv1a64(e->level_bytes + p.span_offset, p.span_size);
        p.family_low = o.family <= 2;
        p.family_high = o.family >= 3;
        p.trailer = {{1, 0, 1}};
        // The family counters already include this object but walked does not, so after a stop low
        // + high is one more than walked.
        if (callback && callback(user, &p) != 0) return 0;
        ++r.walked;
    }
    // Compares the walk's own counts with the separately made spatial receipt, so a walk that
    // reaches the end is still incomplete if the two disagree.
    r.complete = r.walked == r.entries && r.low == (uint32_t)spatial.floor_objects &&
                 r.high == (uint32_t)spatial.wall_objects &&
                 r.families[0] == (uint32_t)spatial.section_objects[0] &&
                 r.families[1] == (uint32_t)spatial.section_objects[1] &&
                 r.families[2] == (uint32_t)spatial.section_objects[2] &&
                 r.families[3] + r.families[4] + r.families[5] == r.high;
    r.complete_again = r.complete;
    return (int)r.complete;
}

// The output keeps level -1 and its preset trailer unless the entry is found; a hit overwrites the
// whole packet.
int zorva_v1_current_level_lookup_structure1f_source_entry(const ZorvaEngine *e, int entry,
                                                           ZorvaV1Structure1fSourcePacket *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    out->trailer = {{1, 0, 1}};
    if (!e || !e->level_loaded || !e->level || entry < 0 || entry >= e->level->object_count)
        return 0;
    ZorvaStructure1fEntryLookup l{entry, out, 0};
    ZorvaV1Structure1fVisitReceipt r;
    // The walk's result is ignored on purpose: stopping at a hit makes it return 0, so only
    // l.found tells. A broken object ahead of the wanted one ends the walk too, so entry 5 is not
    // found if object 3 is refused.
    zorva_v1_current_level_visit_structure1f_source_scene(
        e, zorva_v1_structure1f_entry_lookup_consumer, &l, &r);
    return l.found ? 1 : 0;
}

// Keeps the packet in the lookup itself, because the caller's output is of another type and is
// filled from it afterwards.
int zorva_v1_structure1c_cell_lookup_consumer(void *user, const ZorvaV1Structure1cSourcePacket *p) {
    auto *l = static_cast<ZorvaStructure1cCellLookup *>(user);
    if (!l || !p || !p->ready || p->entry != l->wanted) return 0;
    l->packet = *p;
    l->found = 1;
    return 1;  // found: the walk ends here
}

// Visits each table word from entry 1 up and says which grid squares refer to it. As in the
// structure1f walk, a callback that stops it makes the result 0.
int zorva_v1_current_level_visit_structure1c_source_scene(const ZorvaEngine *e,
                                                          ZorvaStructure1cCallback callback,
                                                          void *user,
                                                          ZorvaV1Structure1cVisitReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    if (!zorva_v1_current_level_source_gate(e, ZORVA_GATE_DIGEST | ZORVA_GATE_SIZE)) return 0;
    const ZorvaDgnGeometryInfo &g = e->level->geometry;
    const uint64_t words = g.word_count, offset = g.structure1c_file_offset;
    // The table must hold 2 to 4096 words of four bytes each and end inside the level. This bounds
    // both the refs vector and the reads in the second loop.
    if (!g.collision_refs_inside_1c || words < 2 || words > 4096 ||
        (uint64_t)g.structure1c_size != 4 * words || offset + 4 * words > e->level_size)
        return 0;
    ZorvaV1Structure1cVisitReceipt &r = *out;
    r.level = (int32_t)e->structure2_source.level;
    r.size = (uint32_t)e->level_size;
    r.digest = e->structure2_source.digest;
    r.word_count = (uint32_t)words;
    // Word 0 is not walked, because a reference of 0 means no entry. A table of 10 words gives
    // entries 1 to 9.
    r.to_walk = (uint32_t)words - 1;
    // Which squares refer to each entry, in one pass over the grid.
    struct Refs {
        uint32_t count;
        int32_t first_x, first_y, last_x, last_y;
    };
    // The coordinates start at -1, so an entry no square refers to cannot be mistaken for one used
    // at square 0, 0.
    std::vector<Refs> refs(words, Refs{0, -1, -1, -1, -1});
    const int width = e->level->width, height = e->level->height;
    for (int y = 0; y < height && y < 64; ++y) {
        for (int x = 0; x < width && x < 64; ++x) {
            // Rows are 64 squares apart whatever the level's width, so square x = 3, y = 2 is at
            // index 131.
            const uint32_t ref = e->level->collision_ref[y * 64 + x];
            if (ref == 0 || ref >= words) continue;  // no entry
            Refs &f = refs[ref];
            // First and last follow the scan order, row by row and left to right within a row.
            if (f.count++ == 0) {
                f.first_x = x;
                f.first_y = y;
            }
            f.last_x = x;
            f.last_y = y;
            ++r.referencing_squares;
        }
    }
    ZorvaV1Structure1cSourcePacket p;
    for (uint32_t i = 1; i < words; ++i) {
        std::memset(&p, 0, sizeof p);
        p.ready = 1;
        p.level = r.level;
        p.size = r.size;
        p.digest = r.digest;
        p.entry = i;
        p.table_word = gk_le32(e->level_bytes + offset + 4 * i);
        p.referenced = refs[i].count != 0;
        p.references = refs[i].count;
        p.first_x = refs[i].first_x;
        p.first_y = refs[i].first_y;
        p.last_x = refs[i].last_x;
        p.last_y = refs[i].last_y;
        if (callback && callback(user, &p) != 0) return 0;
        ++r.walked;
        ++(p.referenced ? r.referenced : r.unreferenced);
    }
    // Reached only when no callback ended the walk, so an early stop leaves complete at 0.
    r.complete = r.walked == r.referenced + r.unreferenced;
    return (int)r.complete;
}

// Finds the table word behind one square, along with every square's use of that word. The first
// and last squares reported may therefore be others than the one asked for.
int zorva_v1_current_level_lookup_structure1c_cell_source(const ZorvaEngine *e, int x, int y,
                                                          ZorvaV1Structure1cCellSource *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    // The limit of 64 applies besides the level's own size, since the grid is stored with 64
    // squares to a row and a larger x would read the next row.
    if (!e || !e->level_loaded || !e->level || x < 0 || y < 0 || x >= e->level->width ||
        y >= e->level->height || x >= 64 || y >= 64)
        return 0;
    const uint32_t ref = e->level->collision_ref[y * 64 + x];
    if (ref == 0 || ref >= e->level->geometry.word_count) return 0;
    ZorvaStructure1cCellLookup l{ref, {}, 0};
    ZorvaV1Structure1cVisitReceipt r;
    zorva_v1_current_level_visit_structure1c_source_scene(
        e, zorva_v1_structure1c_cell_lookup_consumer, &l, &r);
    // The square asked for holds the reference itself, so a found entry should count at least one
    // use; zero is treated as no answer.
    if (!l.found || l.packet.references < 1) return 0;
    out->found = 1;
    out->x = x;
    out->y = y;
    out->collision_ref = ref;
    out->table_word = l.packet.table_word;
    out->referenced = l.packet.referenced;
    out->references = l.packet.references;
    out->first_x = l.packet.first_x;
    out->first_y = l.packet.first_y;
    out->last_x = l.packet.last_x;
    out->last_y = l.packet.last_y;
    return 1;
}

// Collects the level's identity, the square at the game's current position and the transform
// selector. Level stays -1 until both reads succeed, although the selector may already be filled
// when the result is 0.
int zorva_v1_current_level_transform_camera_framing_receipt(
    const ZorvaEngine *e, ZorvaV1TransformCameraFramingReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    if (!zorva_v1_current_level_source_gate(e, ZORVA_GATE_DIGEST | ZORVA_GATE_SIZE)) return 0;
    ZorvaLevelCellGeometry cell{};
    if (zorva_v1_level_get_cell_geometry(e->level, e->game.x, e->game.y, &cell) < 0 ||
        zorva_v1_level_structure1a_transform_selector_receipt(e->level, &out->transform_selector) <
            0)
        return 0;
    out->level = (int32_t)e->structure2_source.level;
    out->size = (uint32_t)e->level_size;
    out->digest = e->structure2_source.digest;
    out->x = e->game.x;
    out->y = e->game.y;
    // Only the low two bits are kept, giving 0 to 3: a facing of 5 becomes 1.
    out->facing = e->game.facing & 3;
    out->one = 1;
    out->square_kind = cell.square_kind;
    out->collision_ref = cell.collision_ref;
    out->relation_ref = cell.relation_ref;
    // Kept apart from ready, which is set even when the selector is not, so a caller that needs
    // the selector must test this field.
    out->selector_ready = out->transform_selector.ready != 0;
    out->ready = 1;
    return 1;
}

// Level and size are filled before the attachment is read, so a result of 0 can come with a valid
// level. The result follows usable, not match.
int zorva_v1_current_level_structure1f_face_mesh_receipt(const ZorvaEngine *e,
                                                         ZorvaV1Structure1fFaceMeshReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    if (!zorva_v1_current_level_source_gate(e, ZORVA_GATE_DIGEST | ZORVA_GATE_SIZE)) return 0;
    out->match = 1;
    out->level = (int32_t)e->structure2_source.level;
    out->size = (uint32_t)e->level_size;
    if (zorva_v1_level_structure3_attachment_receipt(e->level, &out->attachment) < 0) return 0;
    out->usable = out->attachment.ready && out->attachment.ready_again && !out->attachment.reserved;
    out->ready = out->usable;
    return (int)out->usable;
}

// Links one wall object to its mesh and face in structure 3. Everything is checked before ready is
// set, because the geometry builder goes on to use these indexes.
int zorva_v1_engine_build_structure1f_direct_mesh_binding(
    const ZorvaEngine *e, int entry, ZorvaV1Structure1fDirectMeshBinding *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    out->preset = 1;
    if (!e || !e->level_loaded || !e->level || !e->level_bytes || e->level_size < 1 || entry < 0 ||
        entry >= e->level->object_count || entry >= (int)ZORVA_LEVEL_MAX_OBJECTS ||
        !zorva_v1_current_level_source_gate(e, ZORVA_GATE_DIGEST | ZORVA_GATE_SIZE) ||
        !e->structure2_source.envelope_valid || e->structure2_source.blocked)
        return 0;
    const ZorvaLevel &l = *e->level;
    const ZorvaLevelObject &o = l.objects[entry];
    const int meshes = l.structure3_directory.entry_count;
    // Only families 3 to 5 pass. The model is compared with the mesh count before it indexes
    // face_counts; swapping those tests could read outside that array.
    if (o.family < 3 || !o.relation_resolved || !l.models_copied ||
        !l.structure3_directory.directory_valid || o.structure1a_index >= l.model_count ||
        o.model >= meshes || o.face_selector >= l.face_counts[o.model])
        return 0;
    ZorvaStructure3AttachmentReceipt attachment{};
    if (zorva_v1_level_structure3_attachment_receipt(e->level, &attachment) < 0 ||
        !attachment.ready || !attachment.ready_again || attachment.reserved)
        return 0;
    const ZorvaLevelFileDigest &d = e->level_file_digest;
    // The stored digest is used only if it belongs to this load, this buffer and this size. The
    // generation is needed because a later load could reuse the same address and length.
    const bool digest_known = d.set && d.generation == e->level_load_generation &&
                              d.bytes == e->level_bytes && d.size == e->level_size;
    if (!zorva_v1_dgn_structure3_capture_target_build_digested(
            e->level, e->level_bytes, e->level_size, e->game.level, 1, o.model, o.face_selector,
            digest_known ? &d.digest : nullptr, &out->target))
        return 0;
    out->ready = 1;
    out->level = (int32_t)e->structure2_source.level;
    out->size = (uint32_t)e->level_size;
    out->digest = e->structure2_source.digest;
    out->entry = entry;
    out->owner_x = o.owner_x;
    out->owner_y = o.owner_y;
    out->structure1a_index = o.structure1a_index;
    out->mesh_entry = o.model;
    out->transform_selector = o.transform_selector;
    out->face = o.face_selector;
    out->success[0] = out->success[1] = 1;
    return 1;
}

// Extracts the one face that the binding names, with its vertices and normal. A failure late in
// the work can leave some vertices filled, so ready must be tested before they are used.
int zorva_v1_engine_build_structure1f_direct_mesh_geometry_packet(
    const ZorvaEngine *e, int entry, ZorvaV1Structure1fDirectMeshPacket *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->trailer = {{1, 0, 1}};
    ZorvaV1Structure1fDirectMeshBinding &b = out->binding;
    if (zorva_v1_engine_build_structure1f_direct_mesh_binding(e, entry, &b) != 1 || !b.success[0] ||
        !b.success[1] || b.zero)
        return 0;
    ZorvaMeshEntrySummary s;
    // This first call passes no buffers and only asks for the counts. The arrays are sized from
    // them and the second call fills the arrays.
    zorva_v1_current_level_extract_structure3_mesh_entry(e, b.mesh_entry, nullptr, 0, nullptr, 0,
                                                         nullptr, 0, &s);
    if (!s.header_readable || s.face_count < 1) return 0;
    // The spare vertex keeps the vector from being empty, so data() gives a real pointer even when
    // the count is 0.
    std::vector<ZorvaMeshVertex> vertices((size_t)s.vertex_count + 1), normals(s.face_count);
    std::vector<ZorvaMeshFace> faces(s.face_count);
    // The second call writes the summary again, so the face and normal limits are tested against
    // what was really extracted.
    if (zorva_v1_current_level_extract_structure3_mesh_entry(
            e, b.mesh_entry, vertices.data(), s.vertex_count, faces.data(), s.face_count,
            normals.data(), s.face_count, &s) != 0 ||
        b.face >= s.face_count || s.normal_count < s.face_count)
        return 0;
    const ZorvaMeshFace &f = faces[b.face];
    // For a triangle the fourth vertex row keeps the zeros from the clearing above, so readers
    // must go by vertex_count.
    const uint32_t count = f.triangle ? 3 : 4;
    for (uint32_t k = 0; k < count; ++k) {
        // Vertex indexes come from the level data and are tested before use: with 8 vertices only
        // 0 to 7 pass.
        if (f.indexes[k] >= s.vertex_count) return 0;
        const ZorvaMeshVertex &v = vertices[f.indexes[k]];
        out->vertices[k][0] = v.x;
        out->vertices[k][1] = v.y;
        out->vertices[k][2] = v.z;
    }
    out->face_record = f;
    // Normals are stored one to a face, so the face number picks both the face and its normal.
    out->normal[0] = normals[b.face].x;
    out->normal[1] = normals[b.face].y;
    out->normal[2] = normals[b.face].z;
    out->vertex_count = count;
    out->ready = out->ready_again = 1;
    return 1;
}

// Joins the face geometry with the transform table and selector. It stops at the first step that
// fails, and the parts already built stay in the output with ready at 0.
int zorva_v1_engine_build_structure1f_transform_capture_target(
    const ZorvaEngine *e, int entry, ZorvaV1Structure1fTransformCaptureTarget *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->trailer = {{1, 0, 1}};
    ZorvaV1Structure1fDirectMeshPacket &p = out->packet;
    if (zorva_v1_engine_build_structure1f_direct_mesh_geometry_packet(e, entry, &p) != 1 ||
        !p.ready || !p.ready_again || !p.trailer.words[0] || p.trailer.words[1])
        return 0;
    // The table receipt must return exactly 1, while the selector receipt below only has to be
    // non-negative; its admitted count then decides whether it is usable.
    if (zorva_v1_level_structure1a_transform_table_receipt(e->level, e->level_bytes, e->level_size,
                                                           &out->table) != 1 ||
        !out->table.valid || !out->table.fingerprints_computed || !out->table.ready ||
        !out->table.transform_selector.ready)
        return 0;
    if (zorva_v1_level_structure1a_transform_selector_receipt(e->level, &out->selector) < 0 ||
        out->selector.admitted < 1 || out->table.selector_fingerprint == 0)
        return 0;
    for (uint32_t &w : out->success) w = 1;
    out->ready = 1;
    return 1;
}
