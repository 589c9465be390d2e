/*
 * Builds and rechecks receipts that tie one structure-1F entry, its mesh face, its texture
 * descriptor and its vertex and normal rows to exact bytes of the loaded level. A face adjacency
 * receipt comes first; three intake builders then run in the order structure 1F, structure 2,
 * structure 3, each fed by the one before. The setter stores the whole chain in the engine under a
 * rising generation number, and the ready query rebuilds it from the current bytes and compares.
 * Host-supplied digests use the capture tools' hash, the engine's own records use
 * zorva_v1_fnv1a64, and the two must not be compared with each other.
 */
#include "zorva/world/zorva_face_adjacency.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "zorva/world/zorva_structure3_faces.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

#include "zorva/formats/zorva_dgn.h"
#include "zorva/world/zorva_level_load.h"
#include "shared/media/containers/zorva_prs3.h"

// Gathers the source packet, the transform target and the structure-2 source receipt for one
// entry, then accepts them only if all three agree. Returns -1 without an output, 0 on refusal and
// 1 on success. A refusal can leave out partly filled and its trailer already reads 1, 0, 1, so
// callers must go by the return value or ready.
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
    // When the level fails this gate, the source stays zeroed and source_ok below turns the
    // receipt down.
    if (zorva_v1_current_level_source_gate(e, ZORVA_GATE_DIGEST | ZORVA_GATE_SIZE) &&
        s2.envelope_valid && !s2.blocked)
        out->source = s2;
    const ZorvaV1Structure1fSourcePacket &p = out->packet;
    const ZorvaV1Structure1fTransformCaptureTarget &t = out->transform;
    const ZorvaStructure2SourceReceipt &c = out->source;
    // The span is hashed again from the loaded bytes, and the range test stands before the hash so
    // that nothing past the file is read. The sum is done in 64 bits: 0xFFFFFFF0 plus 0x20 would
    // wrap to 0x10 in 32 bits and pass.
    const bool packet_ok =
        p.ready && p.entry == entry && p.span_size && p.span_digest && p.digest_again &&
        p.digest_again == p.digest && p.size == e->level_size &&
        (uint64_t)p.span_offset + p.span_size <= e->level_size &&
        zorva_v1_fnv1a64(e->level_bytes + p.span_offset, p.span_size) == p.span_digest;
    const bool transform_ok = t.ready && t.packet.ready && t.success[0] && t.success[1] &&
                              t.trailer.words[0] && !t.trailer.words[1];
    // Ties the source receipt to the level being played and to the same file, by size and digest,
    // as the packet.
    const bool source_ok = (int32_t)c.level == e->game.level && c.canonical &&
                           c.envelope_accepted && c.digest_ready && c.envelope_valid &&
                           c.size == p.size && c.digest == p.digest;
    // The binding must name the requested entry, and its target must point at the same mesh entry
    // and face as the binding itself.
    const bool binding_ok = t.packet.binding.entry == entry && t.packet.binding.target.valid &&
                            t.packet.binding.target.entry_index == t.packet.binding.mesh_entry &&
                            t.packet.binding.target.face_ordinal == t.packet.binding.face;
    if (!packet_ok || !transform_ok || !source_ok || !binding_ok) return 0;
    // The checks are set together, after every test has passed, so no receipt shows some of them
    // set and others clear. The consumer and the structure-1F intake builder read them.
    for (uint32_t &w : out->checks) w = 1;
    out->ready = 1;
    return 1;
}

// Accepts a receipt only if it can be built again from the engine as it stands. The cheap tests on
// the receipt's own fields come first, then a full rebuild for the same entry, so a receipt kept
// from before a level change or an edit of the covered bytes is refused.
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
    // Compares what identifies the bytes and the binding: file digest, span, mesh entry, selector,
    // face and source. Other fields of the two receipts may differ without a refusal here.
    return again->packet.digest == r->packet.digest &&
           again->packet.span_offset == r->packet.span_offset &&
           again->packet.span_size == r->packet.span_size &&
           again->packet.span_digest == r->packet.span_digest && a.mesh_entry == b.mesh_entry &&
           a.transform_selector == b.transform_selector && a.face == b.face &&
           again->source.size == r->source.size && again->source.digest == r->source.digest;
}

namespace {

// Wants exactly 32 lower-case hex digits and then the terminator. A shorter string fails at its
// own terminator, which is no hex digit, so nothing beyond its end is read.
bool md5_text(const char *md5) {
    if (!md5) return false;
    for (int i = 0; i < 32; ++i) {
        const char c = md5[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return md5[32] == '\0';
}

}  // namespace

// Checks a header descriptor against the loaded file in three steps: its own fields, the hashes of
// the first 20 bytes and of the region, then the layout parsed afresh. The digest argument is
// compared only with the descriptor's copy; hashing the whole file is left to the setter and the
// ready query.
int zorva_v1_engine_direct_lev_header_descriptor_is_current(
    const ZorvaEngine *e, const ZorvaV1DirectLevHeaderDescriptor *d, int level, uint64_t digest) {
    if (!e || !d || !e->level_bytes || !d->ready || d->level != level || d->must_be_zero ||
        d->descriptor_size != 20 || !d->header_digest || !d->region_size || !d->region_digest ||
        d->trailer.words[0] == 0 || d->trailer.words[1] != 0 || d->trailer.words[2] == 0 ||
        d->level_digest != digest)
        return 0;
    // Both hashes below read the file directly, so its length and the region's end have to be
    // settled first.
    if (e->level_size < 2048 || (uint64_t)d->region_offset + d->region_size > e->level_size)
        return 0;
    // The capture tools describe the file with their own FNV-1a 64.
    if (zorva_v1_tools_fnv1a64(e->level_bytes, 20) != d->header_digest ||
        zorva_v1_tools_fnv1a64(e->level_bytes + d->region_offset, d->region_size) !=
            d->region_digest)
        return 0;
    auto layout = std::make_unique<ZorvaDgnStructure1Layout>();
    if (zorva_v1_dgn_structure1_layout(layout.get(), e->level_bytes, e->level_size) != 0 ||
        !layout->valid || !layout->structure1f.coordinate_check)
        return 0;
    // A matching hash shows that the region is unchanged, not that it is the right one. Its place,
    // size and record count must also be those of the structure-1F slot found in the layout.
    return layout->structure1f.total_records == d->record_count &&
           layout->block_file_offset + layout->structure1f.slot_offset == d->region_offset &&
           layout->structure1f.slot_size == d->region_size;
}

namespace {

constexpr uint32_t kRow = 12;  // face, vertex and normal rows of structure 3

// Takes any non-zero, zero, non-zero pattern, which is looser than the exact 1, 0, 1 that the
// adjacency consumer and the ready query ask of their receipts.
bool trailer_accepted(const ZorvaNoDrawTrailer &t) {
    return t.words[0] != 0 && t.words[1] == 0 && t.words[2] != 0;
}

bool succeeded(const uint32_t (&w)[2]) { return w[0] == 1 && w[1] == 1; }

// Subtracts instead of adding, so a huge offset cannot wrap round; testing size first keeps the
// subtraction from going below zero. In a file of 100 bytes, 20 bytes at 80 fit, while 20 bytes at
// 90 fail because 90 is above 80.
bool inside(const ZorvaEngine *e, uint64_t offset, uint64_t size) {
    return size <= e->level_size && offset <= e->level_size - size;
}

// Uses the engine's hash and makes no range test; callers must have passed the same range through
// inside.
uint64_t digest_at(const ZorvaEngine *e, uint64_t offset, uint64_t size) {
    return zorva_v1_fnv1a64(e->level_bytes + offset, (size_t)size);
}

// A structure-3 entry header read from the level bytes: its file offset,
// vertex and face counts and the file offsets of its vertex, face and
// normal tables.
struct EntryHeader {
    uint64_t at;
    uint32_t vertex_count, face_count;
    uint64_t vertices, faces, normals;
};

// Finds an entry through the directory at the start of the structure-3 block. Offsets in the block
// count from its start and are turned into file offsets here. The three table offsets are taken as
// read, without a range test, so a caller must pass them through inside before reading a table.
bool entry_header(const ZorvaEngine *e, uint32_t entry, EntryHeader *out) {
    const ZorvaLevelStructure3Census &c = e->level->structure3_census;
    if (!c.present || c.file_offset < 0 || c.capacity < 8 ||
        !inside(e, (uint64_t)c.file_offset, (uint64_t)c.capacity) ||
        (int64_t)entry >= (int64_t)e->level->structure3_directory.entry_count)
        return false;
    const uint64_t block = (uint64_t)c.file_offset, size = (uint64_t)c.capacity;
    // The directory's words start at byte 4, four bytes each, so entry 2 is read at byte 12 of the
    // block.
    const uint64_t word = 4 + 4 * (uint64_t)entry;
    if (word + 4 > size) return false;
    const uint64_t at = gk_be32(e->level_bytes + block + word);
    // The fields read below reach up to byte 23 of the header, so 24 bytes must remain in the
    // block.
    if (at > size || size - at < 24) return false;
    const uint8_t *h = e->level_bytes + block + at;
    out->at = block + at;
    out->vertex_count = gk_be16(h + 4);
    out->face_count = gk_be16(h + 6);
    out->vertices = block + gk_be32(h + 8);
    out->faces = block + gk_be32(h + 16);
    out->normals = block + gk_be32(h + 20);
    return true;
}

// Level -1 keeps a refused intake from passing for one of level 0. With ready and success at zero,
// same_head turns it down although its trailer is already set.
void reset(ZorvaV1Structure1fDescriptorIntake *out) {
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    out->trailer = {{1, 0, 1}};
}
void reset(ZorvaV1Structure2FaceDescriptorIntake *out) {
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    out->trailer = {{1, 0, 1}};
}
void reset(ZorvaV1Structure3TopologyDescriptorIntake *out) {
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    out->trailer = {{1, 0, 1}};
}

// The host names the level file by the capture tools' FNV-1a 64, while
// the engine's own records (the structure-2 source receipt, the packets and
// bindings) carry the title's fingerprint: the file is the same when the
// host's digest is that of the loaded bytes and the source receipt still
// matches them.
bool host_digest_names_level(const ZorvaEngine *e, uint64_t digest) {
    // A digest of 0 counts as none given and is refused before any hashing.
    return digest && e->level_bytes && e->level_size &&
           zorva_v1_tools_fnv1a64(e->level_bytes, e->level_size) == digest;
}

// Hashes nothing and just reads the source receipt, so it is only as current as that receipt. The
// setter therefore has the receipt matched against the loaded bytes before it runs the intake
// builders.
uint64_t engine_digest(const ZorvaEngine *e) { return e->structure2_source.digest; }

// The part shared by the three intake types: finished, successful, and made for this level,
// generation and host digest. An intake left over from an earlier generation fails here, even if
// its bytes are the same.
template <class Intake>
bool same_head(const Intake &a, int level, uint64_t generation, uint64_t digest) {
    return a.ready == 1 && a.level == level && a.generation == generation &&
           a.level_digest == digest && succeeded(a.success) && trailer_accepted(a.trailer);
}

// Where structure 2 starts in the file: the big-endian sector at byte 20.
uint64_t structure2_block(const ZorvaEngine *e) {
    // Bytes 20 and 21 are read, so the file needs at least 22. A stored sector of 3 gives offset
    // 6144; 0 stands for no block, and the caller refuses it.
    return e->level_size > 21 ? (uint64_t)gk_be16(e->level_bytes + 20) * 2048u : 0;
}

}  // namespace

// First link of the chain: turns a header descriptor and an adjacency receipt into a structure-1F
// intake. The header is checked with the host's digest, while packet and binding are checked with
// the engine's. On refusal out is left as reset made it.
int zorva_v1_engine_build_m11_structure1f_descriptor_intake(
    const ZorvaEngine *e, uint64_t generation, int level, uint64_t digest,
    const ZorvaV1DirectLevHeaderDescriptor *header, const ZorvaV1FaceAdjacencyReceipt *r,
    ZorvaV1Structure1fDescriptorIntake *out) {
    if (!out) return 0;
    reset(out);
    if (!e || !header || !r || !header->ready ||
        !zorva_v1_engine_direct_lev_header_descriptor_is_current(e, header, level, digest) ||
        r->checks[0] != 1 || r->checks[1] != 1 || r->checks[2] != 1 ||
        !trailer_accepted(r->trailer) || r->packet.level != level ||
        r->packet.digest != engine_digest(e))
        return 0;
    const ZorvaV1Structure1fSourcePacket &p = r->packet;
    auto fresh = std::make_unique<ZorvaV1Structure1fSourcePacket>();
    // The entry is looked up again, so the span has to be the one the level gives now. It must
    // also lie wholly inside the header's region: with a region of 512 bytes at 4096, a span of 16
    // bytes at 4600 ends at 4616, past 4608, and is refused.
    if (zorva_v1_current_level_lookup_structure1f_source_entry(e, p.entry, fresh.get()) != 1 ||
        fresh->span_offset != p.span_offset || fresh->span_size != p.span_size ||
        fresh->span_digest != p.span_digest || p.span_offset < header->region_offset ||
        (uint64_t)p.span_offset + p.span_size >
            (uint64_t)header->region_offset + header->region_size)
        return 0;
    const ZorvaV1Structure1fDirectMeshBinding &b = r->transform.packet.binding;
    if (!b.ready || b.entry != p.entry || b.success[0] != 1 || b.success[1] != 1 || !b.preset ||
        b.zero || b.digest != engine_digest(e))
        return 0;
    // Writing starts only once every test has passed, and ready is set last.
    ZorvaV1Structure1fDescriptorIntake &o = *out;
    o.level = level;
    o.generation = generation;
    o.level_digest = digest;
    o.entry = p.entry;
    o.span_offset = p.span_offset;
    o.span_size = p.span_size;
    o.span_digest = p.span_digest;
    o.mesh_entry = b.mesh_entry;
    o.face = b.face;
    o.success[0] = o.success[1] = 1;
    o.ready = 1;
    return 1;
}

// Second link: follows the face named by the structure-1F intake to its material index, and from
// there to the texture descriptor and image bytes. It records offsets, sizes and digests, not the
// pixels themselves.
int zorva_v1_engine_build_m11_structure2_face_descriptor_intake(
    const ZorvaEngine *e, uint64_t generation, int level, uint64_t digest,
    const ZorvaV1Structure1fDescriptorIntake *s1, ZorvaV1Structure2FaceDescriptorIntake *out) {
    if (!out) return 0;
    reset(out);
    if (!e || !s1 || !e->level || !e->level_bytes || !same_head(*s1, level, generation, digest))
        return 0;
    EntryHeader h;
    // The mesh entry and face come from the intake, so they are held against the counts in the
    // level before they are used to fetch geometry.
    if (!entry_header(e, s1->mesh_entry, &h) || s1->face >= h.face_count) return 0;
    ZorvaV1Structure3GeometryPacket g;
    if (zorva_v1_current_level_structure3_package_geometry_packet(e, s1->mesh_entry, s1->face,
                                                                  &g) != 1 ||
        !g.ready)
        return 0;
    ZorvaV1Structure2DescriptorReceipt desc;
    // The material index picks a 20-byte texture record, so an index at or past texture_count has
    // no record to describe.
    if (zorva_v1_current_level_structure2_descriptor_receipt(e, &desc) != 1 ||
        g.material_index >= desc.texture_count)
        return 0;
    ZorvaV1Structure2DescriptorCaptureTarget t;
    if (zorva_v1_engine_build_structure2_descriptor_capture_target(e, (int)g.material_index, &t) !=
        1) {
        // The descriptor alone, with the whole payload as image candidate.
        std::memset(&t, 0, sizeof t);
        // Records follow one another from the start of the block, so material 3 sits 60 bytes in.
        // The payload's signed start is tested for a negative value before it is cast to unsigned.
        const ZorvaLevelTextureDirectoryReceipt &d = e->level->texture_directory;
        const uint64_t block = structure2_block(e);
        const uint64_t record = block + 20ull * g.material_index;
        if (block == 0 || !inside(e, record, 20) || d.payload_start < 0 || d.payload_size < 1 ||
            !inside(e, block + (uint32_t)d.payload_start, (uint32_t)d.payload_size))
            return 0;
        t.level = (int32_t)desc.level;
        t.digest = desc.digest;
        t.texture_index = g.material_index;
        t.record_offset = (uint32_t)record;
        t.record_digest = digest_at(e, record, 20);
        // On this path the image start counts from the structure-2 block, whereas record_offset
        // counts from the start of the file. The digest below adds the block for that reason.
        t.pixel_start = (uint32_t)d.payload_start;
        t.pixel_size = (uint32_t)d.payload_size;
        t.pixel_digest = digest_at(e, block + (uint32_t)d.payload_start, (uint32_t)d.payload_size);
    }
    // Both ways of filling the target meet here and must pass the same tests. The range tests also
    // cover the row hashed further down.
    if (t.level != level || t.digest != engine_digest(e) || !t.record_digest || !t.pixel_size ||
        !t.pixel_digest || g.row_size != kRow || !inside(e, g.row_offset, kRow) ||
        !inside(e, t.record_offset, 20) || !g.row_digest)
        return 0;
    ZorvaV1Structure2FaceDescriptorIntake &o = *out;
    o.level = level;
    o.generation = generation;
    o.level_digest = digest;
    o.entry = s1->entry;
    o.mesh_entry = s1->mesh_entry;
    o.face = s1->face;
    o.row_offset = g.row_offset;
    o.row_size = kRow;
    // Hashed anew instead of copied from the geometry packet. The structure-3 builder later
    // demands that the packet's digest equals this one, so the two readings have to agree.
    o.row_digest = digest_at(e, g.row_offset, kRow);
    o.descriptor_index = t.texture_index;
    o.descriptor_offset = t.record_offset;
    o.descriptor_size = 20;
    o.descriptor_digest = t.record_digest;
    o.image_anchor_offset = t.pixel_start;
    o.image_bytes = t.pixel_size;
    o.image_digest = t.pixel_digest;
    // Without a colour table the palette fields keep the zeros from reset. The descriptor-only
    // path clears the target first, so it records no palette.
    if (t.colour_present) {
        o.palette_anchor_offset = t.colour_start;
        o.palette_bytes = t.colour_size;
        o.palette_digest = t.colour_digest;
    }
    o.success[0] = o.success[1] = 1;
    o.ready = 1;
    return 1;
}

// Last link: describes the vertices and the normal of the face that the first two intakes agree
// on. Both must carry the same level, generation and digest, and name the same entry, mesh entry
// and face, or links from different chains could be joined.
int zorva_v1_engine_build_m11_structure3_topology_descriptor_intake(
    const ZorvaEngine *e, uint64_t generation, int level, uint64_t digest,
    const ZorvaV1Structure1fDescriptorIntake *s1, const ZorvaV1Structure2FaceDescriptorIntake *s2,
    ZorvaV1Structure3TopologyDescriptorIntake *out) {
    if (!out) return 0;
    reset(out);
    if (!e || !s1 || !s2 || !e->level || !e->level_bytes ||
        !same_head(*s1, level, generation, digest) || !same_head(*s2, level, generation, digest) ||
        s1->entry != s2->entry || s2->mesh_entry != s1->mesh_entry || s2->face != s1->face)
        return 0;
    const ZorvaLevel &l = *e->level;
    if (!l.structure3_census.present || !l.structure3_entry_headers.headers_ready ||
        !l.structure3_topology.topology_ready)
        return 0;
    ZorvaV1Structure3GeometryPacket g;
    // The geometry is fetched again and its row compared with the structure-2 intake, which also
    // ties row_offset, read directly further down, to the row the level gives now.
    if (zorva_v1_current_level_structure3_package_geometry_packet(e, (int)s2->mesh_entry,
                                                                  (int)s2->face, &g) != 1 ||
        !g.ready || g.digest != engine_digest(e) || g.row_offset != s2->row_offset ||
        g.row_size != s2->row_size || g.row_digest != s2->row_digest)
        return 0;
    EntryHeader h;
    if (!entry_header(e, s2->mesh_entry, &h) || h.vertex_count == 0) return 0;
    // There is one normal per face, so the normals are sized by the face count. The extracted rows
    // serve as a second reading of the entry: it must succeed and give the same counts as the
    // header, while the digests below come from the raw level bytes.
    std::vector<ZorvaMeshVertex> vertices(h.vertex_count), normals(h.face_count);
    std::vector<ZorvaMeshFace> faces(h.face_count);
    ZorvaMeshEntrySummary sum;
    if (zorva_v1_current_level_extract_structure3_mesh_entry(
            e, (int)s2->mesh_entry, vertices.data(), (int)h.vertex_count, faces.data(),
            (int)h.face_count, normals.data(), (int)h.face_count, &sum) != 0 ||
        s2->face >= (uint32_t)sum.face_count || (uint32_t)sum.vertex_count != h.vertex_count ||
        (uint32_t)sum.face_count != h.face_count)
        return 0;
    // The range test covers the whole vertex table but just one normal row. Ten vertices take 120
    // bytes, and the normal of face 3 starts 36 bytes into its table.
    const uint64_t table = (uint64_t)h.vertex_count * kRow;
    const uint64_t normal = h.normals + (uint64_t)kRow * s2->face;
    if (!inside(e, h.vertices, table) || !inside(e, normal, kRow)) return 0;
    const uint8_t *row = e->level_bytes + s2->row_offset;
    uint16_t corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = gk_be16(row + 2 * i);
    // A triangle repeats its third corner, as the capture target reads it.
    const uint32_t used = corners[2] == corners[3] ? 3 : 4;
    // Corners 4, 7, 9, 9 therefore hash three rows and 4, 7, 9, 2 hash four. The rows are chained
    // in corner order, so the same vertices in another order normally give another digest. Each
    // corner is held below the vertex count before its row is read, which keeps it inside the
    // table tested above.
    uint64_t face_digest = ZORVA_FNV64_START;
    for (uint32_t i = 0; i < used; ++i) {
        if (corners[i] >= h.vertex_count) return 0;
        face_digest = zorva_v1_fnv1a64_continue(
            face_digest, e->level_bytes + h.vertices + (uint64_t)kRow * corners[i], kRow);
    }
    ZorvaV1Structure3TopologyDescriptorIntake &o = *out;
    o.level = level;
    o.generation = generation;
    o.level_digest = digest;
    o.entry = s2->entry;
    o.mesh_entry = s2->mesh_entry;
    o.face = s2->face;
    o.row_offset = s2->row_offset;
    o.row_size = s2->row_size;
    o.row_digest = s2->row_digest;
    o.vertex_table_offset = (uint32_t)h.vertices;
    o.vertex_table_size = (uint32_t)table;
    o.vertex_table_digest = digest_at(e, h.vertices, table);
    o.vertex_count = h.vertex_count;
    o.face_vertex_count = used;
    o.face_vertex_digest = face_digest;
    o.normal_offset = (uint32_t)normal;
    o.normal_size = kRow;
    o.normal_digest = digest_at(e, normal, kRow);
    o.success[0] = o.success[1] = 1;
    o.ready = 1;
    return 1;
}

// Passing each intake the other's level, generation and digest makes same_head prove that both are
// finished and that these three values agree. The mesh entry and face are not compared here but in
// the structure-2 and structure-3 matchers.
int zorva_v1_engine_m11_structure1f_descriptor_matches(const ZorvaV1Structure1fDescriptorIntake *a,
                                                       const ZorvaV1Structure1fDescriptorIntake *b) {
    if (!a || !b || !same_head(*a, b->level, b->generation, b->level_digest) ||
        !same_head(*b, a->level, a->generation, a->level_digest))
        return 0;
    return a->entry == b->entry && a->span_offset == b->span_offset &&
           a->span_size == b->span_size && a->zero == b->zero && a->span_digest == b->span_digest;
}

// Covers the face row, the descriptor, the image and the palette, by place and size as well as by
// digest, so equal bytes at another offset do not match. Two intakes without a palette agree on
// zeros.
int zorva_v1_engine_m11_structure2_face_descriptor_matches(
    const ZorvaV1Structure2FaceDescriptorIntake *a, const ZorvaV1Structure2FaceDescriptorIntake *b) {
    if (!a || !b || !same_head(*a, b->level, b->generation, b->level_digest) ||
        !same_head(*b, a->level, a->generation, a->level_digest))
        return 0;
    return a->entry == b->entry && a->mesh_entry == b->mesh_entry && a->face == b->face &&
           a->row_offset == b->row_offset && a->row_size == b->row_size &&
           a->row_digest == b->row_digest && a->descriptor_index == b->descriptor_index &&
           a->descriptor_offset == b->descriptor_offset &&
           a->descriptor_size == b->descriptor_size &&
           a->descriptor_digest == b->descriptor_digest &&
           a->image_anchor_offset == b->image_anchor_offset && a->image_bytes == b->image_bytes &&
           a->image_digest == b->image_digest &&
           a->palette_anchor_offset == b->palette_anchor_offset &&
           a->palette_bytes == b->palette_bytes && a->palette_digest == b->palette_digest;
}

// Compares places, sizes, counts and digests of the vertex table, the face's corners and its
// normal. The corner count matters because a triangle and a four-cornered face hash a different
// number of rows.
int zorva_v1_engine_m11_structure3_topology_descriptor_matches(
    const ZorvaV1Structure3TopologyDescriptorIntake *a,
    const ZorvaV1Structure3TopologyDescriptorIntake *b) {
    if (!a || !b || !same_head(*a, b->level, b->generation, b->level_digest) ||
        !same_head(*b, a->level, a->generation, a->level_digest))
        return 0;
    return a->entry == b->entry && a->mesh_entry == b->mesh_entry && a->face == b->face &&
           a->row_offset == b->row_offset && a->row_size == b->row_size && a->zero == b->zero &&
           a->row_digest == b->row_digest && a->vertex_table_offset == b->vertex_table_offset &&
           a->vertex_table_size == b->vertex_table_size &&
           a->vertex_table_digest == b->vertex_table_digest &&
           a->vertex_count == b->vertex_count && a->face_vertex_count == b->face_vertex_count &&
           a->face_vertex_digest == b->face_vertex_digest && a->normal_offset == b->normal_offset &&
           a->normal_size == b->normal_size && a->normal_digest == b->normal_digest;
}

// Puts the generation back to 0, so the setter will next take any generation above 0. The
// receipt's memory is wiped but kept, and the setter uses it again.
void zorva_v1_engine_clear_m11_direct_lev_dungeon_no_draw_receipt(ZorvaEngine *e) {
    if (!e) return;
    e->direct_lev_set = 0;
    e->direct_lev_generation = e->direct_lev_generation_again = 0;
    if (e->direct_lev_receipt) std::memset(e->direct_lev_receipt, 0, sizeof *e->direct_lev_receipt);
}

// Stores a new receipt chain for the current level. The old receipt is wiped before any test, so a
// refused call leaves none at all, but the old generation stays as the mark to beat. With 5
// stored, another 5 is refused; a 6 that fails on other grounds can be tried again as 6.
int zorva_v1_engine_set_m11_direct_lev_dungeon_no_draw_receipt(
    ZorvaEngine *e, uint64_t generation, int level, const char *md5, uint64_t length,
    uint64_t digest, const ZorvaV1DirectLevHeaderDescriptor *descriptor,
    const ZorvaV1FaceAdjacencyReceipt *adjacency) {
    if (!e) return 0;
    const uint64_t stored_generation = e->direct_lev_generation;
    e->direct_lev_set = 0;
    if (e->direct_lev_receipt) std::memset(e->direct_lev_receipt, 0, sizeof *e->direct_lev_receipt);
    if (generation == 0 || generation <= stored_generation || level < 0 || level != e->game.level ||
        !md5_text(md5) || !length || !e->level_bytes || e->level_size != length ||
        !host_digest_names_level(e, digest))
        return 0;
    // The level the capture tools tied to its file on disc.
    const ZorvaDirectLevIdentityRecord &id = e->direct_lev_identity;
    // The identity record must hold all four set marks and give the same level, length and digest
    // as the host does.
    if (id.level != level || !id.set[0] || !id.set[1] || !id.set_again[0] || !id.set_again[1] ||
        id.length != length || id.digest != digest)
        return 0;
    const ZorvaStructure2SourceReceipt &s2 = e->structure2_source;
    // Matching the source receipt against the loaded bytes is what lets the builders below rely on
    // its digest for the engine's side.
    if ((int32_t)s2.level != level || !s2.canonical || !s2.envelope_accepted || !s2.digest_ready ||
        !s2.envelope_valid || s2.size != length ||
        !zorva_v1_dgn_source_bytes_match(&s2, e->level_bytes, e->level_size))
        return 0;
    if (!zorva_v1_engine_direct_lev_header_descriptor_is_current(e, descriptor, level, digest) ||
        !adjacency ||
        !zorva_v1_engine_consume_structure1f2_face_adjacency_transform_no_draw(e, adjacency) ||
        adjacency->packet.level != level || adjacency->packet.size != length ||
        adjacency->packet.digest != s2.digest || adjacency->source.digest != s2.digest)
        return 0;
    // The chain is put together in a separate receipt, so a builder that fails halfway leaves
    // nothing partial in the engine.
    auto r = std::make_unique<ZorvaV1DirectLevDungeonReceipt>();
    std::memset(r.get(), 0, sizeof *r);
    // The order is fixed: each builder reads the intakes written before it, and the first refusal
    // stops the chain.
    if (!zorva_v1_engine_build_m11_structure1f_descriptor_intake(e, generation, level, digest,
                                                                 descriptor, adjacency,
                                                                 &r->structure1f) ||
        !zorva_v1_engine_build_m11_structure2_face_descriptor_intake(
            e, generation, level, digest, &r->structure1f, &r->structure2_face) ||
        !zorva_v1_engine_build_m11_structure3_topology_descriptor_intake(
            e, generation, level, digest, &r->structure1f, &r->structure2_face,
            &r->structure3_topology))
        return 0;
    // Allocated on first use and kept for later calls. The memory comes from calloc, so it has to
    // be released with free, not delete.
    if (!e->direct_lev_receipt) {
        e->direct_lev_receipt =
            static_cast<ZorvaV1DirectLevDungeonReceipt *>(std::calloc(1, sizeof *r));
        if (!e->direct_lev_receipt) return 0;
    }
    r->ready = 1;
    r->level = level;
    r->generation = generation;
    std::memcpy(r->md5, md5, 32);
    r->length = length;
    r->digest = digest;
    r->header = *descriptor;
    r->adjacency = *adjacency;
    r->trailer = {{1, 0, 1}};
    *e->direct_lev_receipt = *r;
    // Set after the receipt has been copied in. Both generation fields get the same number, and
    // the ready query refuses if either differs from the one asked for.
    e->direct_lev_set = 1;
    e->direct_lev_generation = e->direct_lev_generation_again = generation;
    return 1;
}

// Tells whether the stored receipt still holds for exactly this generation, level and file. The
// stored ready mark is not enough: the file is hashed, the header checked and every intake built
// again from the loaded bytes. out may be null; otherwise it is zeroed first and filled on success
// alone.
int zorva_v1_engine_m11_direct_lev_dungeon_no_draw_ready(const ZorvaEngine *e, uint64_t generation,
                                                         int level, const char *md5,
                                                         uint64_t length, uint64_t digest,
                                                         ZorvaV1DirectLevDungeonReceipt *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!e || !e->direct_lev_set || !e->direct_lev_receipt || generation == 0 ||
        generation != e->direct_lev_generation || generation != e->direct_lev_generation_again ||
        level < 0 || level != e->game.level || !md5_text(md5) || !e->level_bytes)
        return 0;
    const ZorvaV1DirectLevDungeonReceipt &r = *e->direct_lev_receipt;
    if (r.level != level || r.generation != generation || std::strncmp(r.md5, md5, 33) != 0 ||
        r.length != length || r.digest != digest || length != e->level_size ||
        !host_digest_names_level(e, digest) || r.ready != 1 ||
        r.trailer.words[0] != 1 || r.trailer.words[1] != 0 || r.trailer.words[2] != 1 ||
        !zorva_v1_engine_direct_lev_header_descriptor_is_current(e, &r.header, level, digest))
        return 0;
    auto again = std::make_unique<ZorvaV1DirectLevDungeonReceipt>();
    // Each intake is rebuilt and matched before the next one starts. The later builders take the
    // stored intakes as input, which by then have been shown equal to the rebuilt ones in the
    // fields their matchers compare.
    if (!zorva_v1_engine_build_m11_structure1f_descriptor_intake(e, generation, level, digest,
                                                                 &r.header, &r.adjacency,
                                                                 &again->structure1f) ||
        !zorva_v1_engine_m11_structure1f_descriptor_matches(&again->structure1f, &r.structure1f) ||
        !zorva_v1_engine_build_m11_structure2_face_descriptor_intake(
            e, generation, level, digest, &r.structure1f, &again->structure2_face) ||
        !zorva_v1_engine_m11_structure2_face_descriptor_matches(&again->structure2_face,
                                                                &r.structure2_face) ||
        !zorva_v1_engine_build_m11_structure3_topology_descriptor_intake(
            e, generation, level, digest, &r.structure1f, &r.structure2_face,
            &again->structure3_topology) ||
        !zorva_v1_engine_m11_structure3_topology_descriptor_matches(&again->structure3_topology,
                                                                    &r.structure3_topology) ||
        !zorva_v1_engine_consume_structure1f2_face_adjacency_transform_no_draw(e, &r.adjacency))
        return 0;
    if (out) *out = r;
    return 1;
}
