/*
 * Builds self-contained packets for the structure-3 faces of a loaded level and walks the faces of
 * the whole level to prove that the packets account for its recorded counts. Each packet builder
 * passes the gate, finds the face's 12-byte row in the kept file bytes, tests its texture bit and
 * kind, and takes the geometry from the mesh extraction. A shared walk drives a builder over one
 * family of faces: static, animated or untextured. The animated image and payload anchor visitors
 * are callbacks chained onto the animated walk, with their state passed through the user pointer.
 * The scene receipt runs all of these and compares the totals. A null output answers -1, a refusal
 * 0 and a full result 1, and a level of -1 marks an output that was never bound to a level.
 */
#include "zorva/world/zorva_structure3_faces.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "zorva/formats/zorva_dgn.h"
#include "shared/media/containers/zorva_prs3.h"

namespace {

// Only the pattern nonzero, zero, nonzero passes: 1, 0, 1 is accepted while 1, 1, 1 and three
// zeros are not. The size of the nonzero words does not matter.
bool trailer_reads(const ZorvaNoDrawTrailer &t) {
    return t.words[0] != 0 && t.words[1] == 0 && t.words[2] != 0;
}

// The directory's count is clamped to the range from 0 to the table limit because entries below it
// index the level's face_counts directly. A count of -3 becomes 0, which the walk then refuses.
int entry_count(const ZorvaEngine *e) {
    const int n = e->level->structure3_directory.entry_count;
    const int limit = (int)ZORVA_LEVEL_MAX_MESH_ENTRIES;
    return n < 0 ? 0 : n > limit ? limit : n;
}

// Level loaded, the face material receipt ready and the entry in range.
bool gate(const ZorvaEngine *e, int entry, ZorvaV1CurrentLevelStructure3FaceMaterialReceipt *m) {
    // The order matters: the pointer tests must come before anything that reads through e or
    // e->level. The receipt in m is filled on the way, so callers may read it only after this
    // returned true.
    return e && e->level_loaded && e->level &&
           zorva_v1_current_level_structure3_face_material_receipt(e, m) == 1 && entry >= 0 &&
           entry < entry_count(e);
}

// The face row's offset in the file and the entry's face count, read from
// the structure-3 table of the file itself.
// The entry header of mesh entry e, read from the structure-3 table of the
// file itself.
bool entry_header(const ZorvaEngine *e, int entry, uint64_t *block_out, uint64_t *capacity_out,
                  uint64_t *header_out) {
    const ZorvaLevelStructure3Census &c = e->level->structure3_census;
    // The table needs at least its leading bytes, so an absent, negative or tiny census is refused
    // before the offset is turned into an unsigned number, where a negative one would become huge.
    if (!c.present || c.file_offset < 0 || c.capacity < 8) return false;
    const uint64_t block = (uint64_t)c.file_offset, size = e->level_size;
    if (block >= size) return false;
    // A capacity that runs past the end of the file is cut to the bytes that exist. With the block
    // at 900, a file of 1000 bytes and a capacity of 400, 100 remain.
    const uint64_t capacity = std::min<uint64_t>((uint64_t)c.capacity, size - block);
    if (entry < 0 || (uint64_t)entry >= (capacity - 8) / 4) return false;
    // The word read here is relative to the start of the block, like the other offsets in the
    // structure, and not to the start of the file.
    const uint64_t header = gk_be32(e->level_bytes + block + 4 + 4 * (uint64_t)entry);
    // The 40-byte header must fit before the end of the block. Testing the order first and then
    // subtracting keeps the unsigned arithmetic from wrapping. With a capacity of 1000 the last
    // accepted header offset is 960.
    if (header > capacity || capacity - header < 40) return false;
    *block_out = block;
    *capacity_out = capacity;
    *header_out = header;
    return true;
}

// The face row's offset in the file and the entry's face count.
bool face_row(const ZorvaEngine *e, int entry, int face, uint64_t *row, uint32_t *faces) {
    // Reads only the header and works out where the row lies; the row itself is left to the
    // caller. The face count is stored before the face is tested, so it is set even when an
    // out-of-range face is refused.
    uint64_t block = 0, capacity = 0, header = 0;
    if (!entry_header(e, entry, &block, &capacity, &header)) return false;
    const uint8_t *h = e->level_bytes + block + header;
    *faces = gk_be16(h + 6);
    const uint64_t table = gk_be32(h + 16);
    if (face < 0 || (uint32_t)face >= *faces) return false;
    // Rows are 12 bytes each and the table offset counts from the block, not from the entry
    // header. Face 5 of a table at 200 starts at 260 and needs a capacity of at least 272.
    const uint64_t at = table + 12 * (uint64_t)face;
    if (at > capacity || capacity - at < 12) return false;
    *row = block + at;
    return true;
}

// One face copied out by value, so it stays valid after the extraction's temporary arrays are
// gone. The vertex count says how many rows of vertices are filled.
struct Face {
    ZorvaMeshFace record;
    int32_t vertices[4][3];
    uint32_t vertex_count;
    int32_t normal[3];
};

// The face from the mesh extraction, with every vertex index it uses in
// range.
bool extract_face(const ZorvaEngine *e, int entry, int face, Face *out) {
    // The arrays are sized from the entry header; the extraction checks the
    // counts again.
    uint64_t block = 0, capacity = 0, header = 0;
    if (!entry_header(e, entry, &block, &capacity, &header)) return false;
    const uint8_t *h = e->level_bytes + block + header;
    // Both counts are 16-bit values, so the arrays below hold at most 65536 elements each whatever
    // the file says.
    const int vertex_count = gk_be16(h + 4), face_count = gk_be16(h + 6);
    if (face_count < 1) return false;
    // The extra vertex keeps the array non-empty, and its data pointer usable, for an entry with
    // no vertices. Normals are sized by the face count because there is one for each face.
    std::vector<ZorvaMeshVertex> vertices((size_t)vertex_count + 1), normals(face_count);
    std::vector<ZorvaMeshFace> faces(face_count);
    ZorvaMeshEntrySummary s;
    if (zorva_v1_current_level_extract_structure3_mesh_entry(e, entry, vertices.data(),
                                                             vertex_count, faces.data(), face_count,
                                                             normals.data(), face_count, &s) != 0)
        return false;
    // The extraction's own counts decide here, not the ones from the header. Requiring at least as
    // many normals as faces is what makes normals[face] below a valid element.
    if (face < 0 || face >= s.face_count || s.normal_count < s.face_count) return false;
    const ZorvaMeshFace &f = faces[face];
    out->record = f;
    // A triangle uses three of the four index slots; any other face uses all four.
    out->vertex_count = f.triangle ? 3 : 4;
    for (uint32_t k = 0; k < out->vertex_count; ++k) {
        // A file can name a vertex that the entry does not have, so each index is tested before it
        // is used. One bad index refuses the whole face.
        if (f.indexes[k] >= s.vertex_count) return false;
        const ZorvaMeshVertex &v = vertices[f.indexes[k]];
        out->vertices[k][0] = v.x;
        out->vertices[k][1] = v.y;
        out->vertices[k][2] = v.z;
    }
    out->normal[0] = normals[face].x;
    out->normal[1] = normals[face].y;
    out->normal[2] = normals[face].z;
    return true;
}

// The digest of the whole level file: the structure-2 source receipt's,
// which the gate has just proved still matches the kept bytes.
uint64_t level_digest(const ZorvaEngine *e) { return e->structure2_source.digest; }

// This does no range check of its own. Callers pass a row or a frame word whose place they have
// already tested against its structure.
uint64_t digest_at(const ZorvaEngine *e, uint64_t offset, uint64_t size) {
    return zorva_v1_fnv1a64(e->level_bytes + offset, (size_t)size);
}

// Binds a receipt to the level it describes. Replacing the level of -1 is also a signal: the image
// visitor, and through it the anchor visitor, take a level still at -1 to mean that the walk never
// started.
void visit_head(const ZorvaEngine *e, ZorvaV1VisitReceipt *r) {
    r->level = (int32_t)e->structure2_source.level;
    r->size = (uint32_t)e->level_size;
    r->digest = level_digest(e);
    r->entries = (uint32_t)entry_count(e);
}

// The entry's face count and face table as the file holds them: the count
// must be the one the level record took, and the whole table must fit.
bool entry_table_agrees(const ZorvaEngine *e, int entry) {
    // The walk trusts the level record for how many faces to visit, while the rows come from the
    // file, so the two must agree. For 10 faces the table must have 120 bytes left before the end
    // of the block.
    uint64_t block = 0, capacity = 0, header = 0;
    if (!entry_header(e, entry, &block, &capacity, &header)) return false;
    const uint8_t *h = e->level_bytes + block + header;
    const uint32_t faces = gk_be16(h + 6);
    const uint64_t table = gk_be32(h + 16);
    return faces == (uint32_t)e->level->face_counts[entry] && table <= capacity &&
           capacity - table >= 12ull * faces;
}

// The walk shared by the three visitors: the build, the family's
// acceptance test and the delivery. The animated walk (reread) checks each
// entry's table in the file before it walks the entry's faces.
template <class Packet, class Build, class Accept, class Callback>
int walk(const ZorvaEngine *e, ZorvaV1VisitReceipt *out, Build build, Accept accept,
         Callback callback, void *user, bool count_before_test, bool stop_on_unready,
         bool (*family)(const ZorvaEngine *, int, int), bool reread = false) {
    // The receipt is cleared before any test, so a refused walk never shows counts left from an
    // earlier one. The level stays at -1 until visit_head runs.
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    ZorvaV1CurrentLevelStructure3FaceMaterialReceipt m;
    if (!e || !e->level_loaded || !e->level ||
        zorva_v1_current_level_structure3_face_material_receipt(e, &m) != 1)
        return 0;
    visit_head(e, out);
    // A level without entries is a refusal and not an empty success. A level whose entries all
    // have zero faces does succeed, with nothing walked or delivered.
    if (out->entries == 0) return 0;
    // One packet is reused for the whole walk and the builders clear it at the start of each
    // build. A callback that wants to keep anything must copy it before it returns.
    auto packet = std::make_unique<Packet>();
    uint32_t before = 0;
    for (int entry = 0; entry < (int)out->entries; ++entry) {
        const uint32_t faces = e->level->face_counts[entry];
        if (faces == 0) continue;
        if (reread && !entry_table_agrees(e, entry)) {
            // Stops before the first face of the bad entry, so only the faces of the earlier
            // entries count as walked.
            out->faces_walked = before;
            return 0;
        }
        for (uint32_t face = 0; face < faces; ++face) {
            // A face of another family is skipped without touching accepted, but it still counts
            // as walked, because the entry's full face count is added after the loop. That is why
            // a finished walk can be compared with the level's total faces.
            if (family && !family(e, entry, (int)face)) continue;
            const bool ready = build(e, entry, (int)face, packet.get()) == 1;
            // With count_before_test set, a built packet is counted before it is judged, and if
            // the walk also stops on unready faces, a failed build is counted too. Without it,
            // only packets that pass the acceptance test are counted, further down.
            if (count_before_test && (ready || stop_on_unready)) ++out->accepted;
            if (!ready) {
                if (stop_on_unready) {
                    // The face that stopped the walk is included. After an entry of 10 faces, a
                    // stop at face 2 of the next one gives 10 + 2 + 1 = 13.
                    out->faces_walked = before + face + 1;
                    return 0;
                }
                continue;
            }
            // Unlike a failed build, which may just be skipped, a packet that was built but does
            // not pass the test always ends the walk.
            if (!accept(*packet)) {
                out->faces_walked = before + face + 1;
                return 0;
            }
            if (!count_before_test) ++out->accepted;
            // A nonzero answer stops the walk, and that face is accepted but not delivered.
            // Without a callback a packet counts as delivered at once, which lets the scene
            // receipt use the walk as a pure count.
            if (callback && callback(user, packet.get()) != 0) {
                out->faces_walked = before + face + 1;
                return 0;
            }
            ++out->delivered;
        }
        before += faces;
    }
    out->faces_walked = before;
    return 1;
}

// Each visitor looks only at its own family's faces (the builders refuse
// the others anyway), so a walk does not build packets it cannot use.
bool row_of_family(const ZorvaEngine *e, int entry, int face, bool textured, int kind) {
    // Byte 8 carries the texture bit 0x40 and byte 10 the kind. The kind is ignored for untextured
    // faces, whose bytes 10 and 11 form a colour word. A face whose row cannot be read belongs to
    // no family and is passed over instead of ending the walk.
    uint64_t row = 0;
    uint32_t faces = 0;
    if (!face_row(e, entry, face, &row, &faces)) return false;
    const uint8_t *r = e->level_bytes + row;
    return textured ? (r[8] & 0x40) && r[10] == kind : !(r[8] & 0x40);
}

// For kind 8, byte 11 of the row is a sequence id and not an image id.
bool animated_face(const ZorvaEngine *e, int entry, int face) {
    return row_of_family(e, entry, face, true, 8);
}

// For kind 0, byte 11 of the row is matched against the image ids of the texture descriptors.
bool static_face(const ZorvaEngine *e, int entry, int face) {
    return row_of_family(e, entry, face, true, 0);
}

bool untextured_face(const ZorvaEngine *e, int entry, int face) {
    return row_of_family(e, entry, face, false, 0);
}

// The descriptor whose image id is the given texture index, or -1.
int descriptor_for_image(const ZorvaLevel &l, uint32_t image) {
    // The loop is held by both the directory's count and the size of the textures array. If two
    // descriptors share an image id, the first one wins.
    for (int i = 0; i < l.texture_directory.texture_count && i < (int)ZORVA_LEVEL_MAX_TEXTURES; ++i)
        if (l.textures[i].image_id == image) return i;
    return -1;
}

// The file offset of the frame-th frame word of the sequence: back
// references (FF FE) are passed over, not followed; the end word, a code
// below the first frame code or the end of the structure ends the search
// without a frame.
bool find_frame_word(const ZorvaEngine *e, const ZorvaLevelSequence &q, uint32_t frame,
                     uint64_t *offset_out) {
    ZorvaDgnStructure1Layout layout;
    if (zorva_v1_dgn_structure1_layout(&layout, e->level_bytes, e->level_size) != 0 ||
        !layout.structure1g.valid)
        return false;
    const ZorvaDgnStructure1g &g = layout.structure1g;
    // All positions in the loop are relative to this base, which is the file offset of the
    // structure's slot. It is added back only when bytes are read or the result is stored.
    const uint64_t base = (uint64_t)layout.block_file_offset + g.slot_offset;
    uint32_t seen = 0;
    // The start word counts 4-byte words after the slot's header: with a header of 8 bytes, start
    // word 3 begins at 8 + 12 = 20. The position only moves forward, so a sequence that loops
    // through a back reference still ends the search.
    for (uint64_t at = g.header_size + 4ull * q.start_word; at + 4 <= g.bytes_to_block_end;
         at += 4) {
        const uint16_t code = gk_be16(e->level_bytes + base + at);
        // This must come before the counter moves, so that a back reference takes no frame number.
        // In the order frame, back reference, frame, end, frame 1 is the third word and frame 2
        // does not exist.
        if (code == 0xFFFE) continue;
        if (code == 0xFFFF || code < ZORVA_DGN_FIRST_FRAME_CODE) return false;
        if (seen++ == frame) {
            *offset_out = base + at;
            return true;
        }
    }
    return false;
}

}  // namespace

// Builds the packet of one face with a static texture. The packet can be ready with or without a
// capture target; capture_bound tells which, and the package geometry visitor takes only bound
// ones.
int zorva_v1_current_level_structure3_package_geometry_packet(
    const ZorvaEngine *e, int entry, int face, ZorvaV1Structure3GeometryPacket *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    ZorvaV1CurrentLevelStructure3FaceMaterialReceipt m;
    if (!gate(e, entry, &m)) return 0;
    // The face's static-material capture target binds the packet to its
    // texture's anchors; no payload anchor is accepted yet, so in practice
    // the target is not built and the packet stays unbound.
    auto target = std::make_unique<ZorvaV1Structure3StaticMaterialCaptureTarget>();
    const bool bound =
        zorva_v1_engine_build_structure3_static_material_capture_target(e, entry, face,
                                                                        target.get()) == 1 &&
        target->ready;
    Face f;
    uint64_t row = 0;
    uint32_t faces = 0;
    if (!extract_face(e, entry, face, &f)) return 0;
    // The target read the row from the file while f came from the extraction. Comparing indexes,
    // flags, byte 9, material word and triangle mark shows that both describe the same face before
    // their data is mixed in one packet.
    if (bound) {
        const ZorvaMeshFace &g = f.record;
        if (std::memcmp(g.indexes, target->indexes, sizeof g.indexes) != 0 ||
            g.flags != target->flags || g.byte9 != target->byte9 ||
            g.material_word != target->material_word || g.triangle != target->triangle)
            return 0;
        row = target->row_offset;
    } else if (!face_row(e, entry, face, &row, &faces)) {
        return 0;
    }
    if (row + 12 > e->level_size) return 0;
    const uint8_t *r = e->level_bytes + row;
    if (!(r[8] & 0x40) || r[10] != 0) return 0;  // a static texture only
    if (bound) {
        out->capture_bound = 1;
        out->descriptor_digest = target->descriptor.record_digest;
        out->image_anchor_offset = target->image_anchor_offset;
        out->image_candidate_bytes = target->image_candidate_bytes;
        // The target holds -1 as the palette offset when there is no palette. Copying it only when
        // one is present leaves 0 in the unsigned field instead of a huge offset.
        if (target->palette_present) {
            out->palette_anchor_offset = (uint32_t)target->palette_anchor_offset;
            out->palette_candidate_bytes = target->palette_candidate_bytes;
        }
        out->capture_target = *target;
    }
    out->ready = out->second = 1;
    out->level = (int32_t)e->structure2_source.level;
    out->size = (uint32_t)e->level_size;
    out->digest = out->digest_again = level_digest(e);
    out->entry = entry;
    out->face = face;
    out->row_offset = (uint32_t)row;
    out->row_size = 12;
    out->row_digest = digest_at(e, row, 12);
    out->face_record = f.record;
    std::memcpy(out->vertices, f.vertices, sizeof out->vertices);
    out->vertex_count = f.vertex_count;
    std::memcpy(out->normal, f.normal, sizeof out->normal);
    // The low byte of the material word is the texture number and the high byte the kind, so
    // 0x0012 gives 18.
    out->material_index = f.record.material_word & 0xFF;
    // A texture that is not loaded does not refuse the packet; it is only recorded. The count is
    // tested first so that the array is not read past its end.
    out->material_present = out->material_index < e->structure2_texture_count &&
                            e->structure2_textures[out->material_index].loaded;
    return 1;
}

// Ties a static face to its texture descriptor and to the stretch of payload that its image and
// palette may occupy. The output is filled only after the last check, so a refusal leaves nothing
// but level -1 and preset_one set.
int zorva_v1_engine_build_structure3_static_material_capture_target(
    const ZorvaEngine *e, int entry, int face, ZorvaV1Structure3StaticMaterialCaptureTarget *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    // Set before any check, so it is 1 even in a refused target. Use ready to tell whether the
    // target was built.
    out->preset_one = 1;
    ZorvaV1CurrentLevelStructure3FaceMaterialReceipt m;
    uint64_t row = 0;
    uint32_t faces = 0;
    if (!gate(e, entry, &m) || !face_row(e, entry, face, &row, &faces) || row + 12 > e->level_size) return 0;
    const uint8_t *r = e->level_bytes + row;
    if (!(r[8] & 0x40) || r[10] != 0) return 0;  // a static texture only
    const uint32_t material = r[11];
    ZorvaV1Structure2DescriptorReceipt desc;
    if (zorva_v1_current_level_structure2_descriptor_receipt(e, &desc) != 1) return 0;
    int texture = -1;
    for (uint32_t i = 0; i < desc.texture_count && i < ZORVA_LEVEL_MAX_TEXTURES && texture < 0; ++i)
        if (e->level->textures[i].image_id == material) texture = (int)i;
    ZorvaV1Structure2DescriptorCaptureTarget descriptor;
    if (texture < 0 || zorva_v1_engine_build_structure2_descriptor_capture_target(e, texture, &descriptor) != 1)
        return 0;
    const ZorvaLevelTextureDirectoryReceipt &d = e->level->texture_directory;
    const ZorvaLevelTexture &t = descriptor.record;
    // The image and palette offsets count from the start of the structure-2 block, and this is
    // that start as a file offset. With a payload at file offset 5000 and a payload start of 200,
    // block is 4800 and image offset 700 lies at 5500.
    const uint64_t block = (uint64_t)descriptor.payload_offset - (uint32_t)d.payload_start;
    auto inside = [&](uint32_t offset) {
        // The lower bound is tested first because the unsigned subtraction would wrap for an
        // offset before the payload.
        return offset >= (uint32_t)d.payload_start && offset - (uint32_t)d.payload_start < (uint32_t)d.payload_size &&
               block + offset < e->level_size;
    };
    // A palette offset of 0 means that the texture has no palette, so it is tested only when
    // present. The image offset is always required.
    if (!inside(t.image_offset) || (t.palette_offset && !inside(t.palette_offset))) return 0;
    // The search carries the wanted offsets into the anchor visit and brings back the end and
    // length of each stretch. The callback fills it, so it can be read only after the visit below.
    ZorvaStaticMaterialAnchorSearch search{};
    search.index = (uint32_t)texture;
    search.image_offset = t.image_offset;
    search.palette_offset = t.palette_offset;
    ZorvaV1Structure2AnchorVisitReceipt visit;
    zorva_v1_current_level_visit_structure2_payload_anchors(e, zorva_v1_find_static_material_payload_anchor,
                                                            &search, &visit);
    // The visit must have run to its end on the same level, size and digest as the descriptor;
    // otherwise the lengths could belong to other bytes. A palette must be found only if the
    // texture has one.
    if (!visit.complete || visit.level != descriptor.level || visit.size != descriptor.size ||
        visit.digest != descriptor.digest || !search.image_found || (t.palette_offset && !search.palette_found))
        return 0;
    ZorvaV1Structure3StaticMaterialCaptureTarget &c = *out;
    c.ready = 1;
    c.level = descriptor.level;
    c.size = descriptor.size;
    c.digest = m.head.digest;
    c.entry = entry;
    c.face = face;
    c.row_offset = (uint32_t)row;
    c.row_digest = digest_at(e, row, 12);
    for (int k = 0; k < 4; ++k) c.indexes[k] = gk_be16(r + 2 * k);
    c.flags = r[8];
    c.byte9 = r[9];
    c.material_word = gk_be16(r + 10);
    // A triangle is stored as four indexes with the third repeated: 4, 7, 9, 9 is a triangle and
    // 4, 7, 9, 12 is not.
    c.triangle = c.indexes[2] == c.indexes[3];
    c.material_index = material;
    c.descriptor = descriptor;
    c.image_anchor_known = 1;
    c.image_anchor_offset = (uint32_t)(block + t.image_offset);
    // The signed field uses -1 for no palette, so readers should test palette_present before they
    // use it as an offset.
    c.palette_anchor_offset = t.palette_offset ? (int32_t)(block + t.palette_offset) : -1;
    c.one = 1;
    c.palette_present = t.palette_offset ? 1 : 0;
    // The ends found by the search are relative to the block as well, so they need the same shift
    // to become file offsets.
    c.image_next_anchor_offset = (uint32_t)(block + search.image_end);
    c.image_candidate_bytes = search.image_length;
    c.image_candidate_present = 1;
    if (t.palette_offset) {
        c.palette_next_anchor_offset = (uint32_t)(block + search.palette_end);
        c.palette_candidate_bytes = search.palette_length;
        c.palette_candidate_present = 1;
    }
    c.ones[0] = c.ones[1] = 1;
    return 1;
}

// Builds the packet of one face whose material is a texture sequence: the row gives the sequence
// id, the sequence gives a texture index, and that leads to the descriptor.
int zorva_v1_current_level_structure3_animated_material_packet(
    const ZorvaEngine *e, int entry, int face, ZorvaV1Structure3AnimatedMaterialPacket *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    ZorvaV1CurrentLevelStructure3FaceMaterialReceipt m;
    uint64_t row = 0;
    uint32_t faces = 0;
    if (!gate(e, entry, &m) || !face_row(e, entry, face, &row, &faces)) return 0;
    const uint8_t *r = e->level_bytes + row;
    if (!(r[8] & 0x40) || r[10] != 8) return 0;
    const ZorvaLevel &l = *e->level;
    int sequence = -1;
    for (int i = 0; i < l.sequence_count && i < (int)ZORVA_LEVEL_MAX_SEQUENCES && sequence < 0; ++i)
        if (l.sequences[i].sequence_id == r[11]) sequence = i;
    if (sequence < 0) return 0;
    const ZorvaLevelSequence &s = l.sequences[sequence];
    // Only a fully resolved sequence is accepted: it has a texture, at least one scanned word and
    // no unbound frame.
    if (!s.texture_bound || s.words_scanned < 1 || s.frames_unbound != 0) return 0;
    int descriptor = -1;
    for (int i = 0; i < l.texture_directory.texture_count && descriptor < 0; ++i)
        if (l.textures[i].image_id == s.texture_index) descriptor = i;
    // The descriptor is written straight into the output, and the face check after it can still
    // refuse. A refused packet may therefore hold a descriptor, so callers must go by the return
    // value or the ready words.
    if (descriptor < 0 || zorva_v1_engine_build_structure2_descriptor_capture_target(
                              e, descriptor, &out->descriptor) != 1)
        return 0;
    Face f;
    // The material word must hold kind 8 in its high byte and the sequence id in its low byte, for
    // example 0x0805 for sequence 5. This ties the extracted face to the row that chose the
    // sequence.
    if (!extract_face(e, entry, face, &f) || f.record.flags != r[8] ||
        f.record.material_word != 0x0800 + s.sequence_id)
        return 0;
    // All of the ready words are set because the animated visitor's acceptance test refuses a
    // packet with even one of them zero.
    for (uint32_t &w : out->ready) w = 1;
    out->level = (int32_t)e->structure2_source.level;
    out->size = (uint32_t)e->level_size;
    out->digest = level_digest(e);
    out->entry = entry;
    out->face = face;
    out->row_offset = (uint32_t)row;
    out->row_digest = digest_at(e, row, 12);
    out->face_record = f.record;
    std::memcpy(out->vertices, f.vertices, sizeof out->vertices);
    out->vertex_count = f.vertex_count;
    std::memcpy(out->normal, f.normal, sizeof out->normal);
    out->sequence_index = (uint32_t)sequence;
    out->sequence_id = s.sequence_id;
    out->first_frame_code = s.first_frame_code;
    out->texture_index = s.texture_index;
    out->start_word = s.start_word;
    out->words_scanned = (uint32_t)s.words_scanned;
    out->frame_words = (uint32_t)s.frame_words;
    out->jump_words = (uint32_t)s.jump_words;
    return 1;
}

// Builds the packet of one face without the texture bit. No texture or sequence is looked up; the
// full 16-bit word at bytes 10 and 11 becomes the colour word.
int zorva_v1_current_level_structure3_untextured_face_packet(
    const ZorvaEngine *e, int entry, int face, ZorvaV1Structure3UntexturedFacePacket *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    ZorvaV1CurrentLevelStructure3FaceMaterialReceipt m;
    uint64_t row = 0;
    uint32_t faces = 0;
    if (!gate(e, entry, &m) || !face_row(e, entry, face, &row, &faces)) return 0;
    const uint8_t *r = e->level_bytes + row;
    if (r[8] & 0x40) return 0;
    Face f;
    // The extracted flags, byte 9 and material word must repeat the bytes of the row, so the
    // colour and geometry come from the same face.
    if (!extract_face(e, entry, face, &f) || f.record.flags != r[8] || f.record.byte9 != r[9] ||
        f.record.material_word != gk_be16(r + 10))
        return 0;
    out->ready = out->second = out->third = 1;
    out->level = (int32_t)e->structure2_source.level;
    out->size = (uint32_t)e->level_size;
    out->digest = level_digest(e);
    out->entry = entry;
    out->face = face;
    out->row_offset = (uint32_t)row;
    out->row_digest = digest_at(e, row, 12);
    out->face_record = f.record;
    std::memcpy(out->vertices, f.vertices, sizeof out->vertices);
    out->vertex_count = f.vertex_count;
    std::memcpy(out->normal, f.normal, sizeof out->normal);
    out->colour_word = f.record.material_word;
    return 1;
}

// A static face whose packet cannot be built is skipped, but one that is built without a capture
// target ends the walk. The total is not compared with the material receipt here; the scene
// receipt does that.
int zorva_v1_current_level_visit_structure3_package_geometry(const ZorvaEngine *e,
                                                             ZorvaGeometryPacketCallback callback,
                                                             void *user, ZorvaV1VisitReceipt *out) {
    if (!out) return -1;
    auto accept = [](const ZorvaV1Structure3GeometryPacket &p) {
        return p.ready && p.second && p.capture_bound && trailer_reads(p.trailer);
    };
    if (!walk<ZorvaV1Structure3GeometryPacket>(
            e, out, zorva_v1_current_level_structure3_package_geometry_packet, accept, callback,
            user, false, false, static_face))
        return 0;
    out->complete = 1;
    out->all_delivered = out->delivered == out->accepted;
    return (int)out->all_delivered;
}

// This is the strict walk: each entry's table is checked first and a single animated face that
// cannot be built ends it.
int zorva_v1_current_level_visit_structure3_animated_materials(const ZorvaEngine *e,
                                                               ZorvaAnimatedPacketCallback callback,
                                                               void *user,
                                                               ZorvaV1VisitReceipt *out) {
    if (!out) return -1;
    auto accept = [](const ZorvaV1Structure3AnimatedMaterialPacket &p) {
        for (uint32_t w : p.ready)
            if (!w) return false;
        for (uint32_t w : p.reserved)
            if (w) return false;
        return trailer_reads(p.trailer);
    };
    if (!walk<ZorvaV1Structure3AnimatedMaterialPacket>(
            e, out, zorva_v1_current_level_structure3_animated_material_packet, accept, callback,
            user, true, true, animated_face, true))
        return 0;
    ZorvaV1CurrentLevelStructure3FaceMaterialReceipt m;
    // The answer is not tested again because the walk returned 1 only after the same call had
    // succeeded for this engine.
    zorva_v1_current_level_structure3_face_material_receipt(e, &m);
    // Two independent counts must match the receipt: all faces of the level walked, and as many
    // accepted as it lists animated. Only then is the walk marked complete.
    if (out->faces_walked != (uint32_t)m.topology.total_faces ||
        out->accepted != (uint32_t)m.materials.animated_faces)
        return 0;
    out->complete = 1;
    out->all_delivered = out->delivered == out->accepted;
    return (int)out->all_delivered;
}

// An untextured face that cannot be built is skipped here, not fatal at once. It then leaves
// accepted short of the receipt's count, and the comparison after the walk refuses the result.
int zorva_v1_current_level_visit_structure3_untextured_faces(const ZorvaEngine *e,
                                                             ZorvaUntexturedPacketCallback callback,
                                                             void *user, ZorvaV1VisitReceipt *out) {
    if (!out) return -1;
    auto accept = [](const ZorvaV1Structure3UntexturedFacePacket &p) {
        for (uint32_t w : p.reserved)
            if (w) return false;
        return p.ready && p.second && p.third && trailer_reads(p.trailer) &&
               !(p.face_record.flags & 0x40);
    };
    if (!walk<ZorvaV1Structure3UntexturedFacePacket>(
            e, out, zorva_v1_current_level_structure3_untextured_face_packet, accept, callback,
            user, true, false, untextured_face))
        return 0;
    ZorvaV1CurrentLevelStructure3FaceMaterialReceipt m;
    zorva_v1_current_level_structure3_face_material_receipt(e, &m);
    if (out->faces_walked != (uint32_t)m.topology.total_faces ||
        out->accepted != (uint32_t)m.materials.untextured_faces)
        return 0;
    out->complete = 1;
    out->all_delivered = out->delivered == out->accepted;
    return (int)out->all_delivered;
}

// Runs as the callback of the animated walk and hands on one image item for each frame. Any answer
// of -1 ends that outer walk, so one bad frame stops the whole level.
int zorva_v1_visit_structure3_animated_material_images_for_face(
    void *user, const ZorvaV1Structure3AnimatedMaterialPacket *packet) {
    auto *walk = static_cast<ZorvaAnimatedImageWalk *>(user);
    if (!walk || !walk->engine || !walk->receipt || !packet || !packet->ready[0] ||
        packet->vertex_count == 0)
        return -1;
    const ZorvaEngine *e = walk->engine;
    ZorvaV1Structure3ImageVisitReceipt &r = *walk->receipt;
    ++r.faces_visited;
    // The number of frames asked for is the face's vertex count: frames 0 to 2 for a triangle and
    // 0 to 3 for a quad. It is added before the loop, so a face that fails midway leaves expected
    // above delivered.
    r.frames_expected += packet->vertex_count;
    auto again = std::make_unique<ZorvaV1Structure3AnimatedMaterialPacket>();
    auto item = std::make_unique<ZorvaV1Structure3AnimatedImageItem>();
    for (uint32_t frame = 0; frame < packet->vertex_count; ++frame) {
        // The packet is rebuilt from the engine for each frame, and the sequence index comes from
        // the rebuilt one. The caller's packet supplies only the entry, the face and the frame
        // count.
        if (zorva_v1_current_level_structure3_animated_material_packet(e, packet->entry, packet->face,
                                                                       again.get()) != 1 ||
            again->sequence_index >= ZORVA_LEVEL_MAX_SEQUENCES)
            return -1;
        const ZorvaLevelSequence &q = e->level->sequences[again->sequence_index];
        uint64_t word = 0;
        const bool found = find_frame_word(e, q, frame, &word);
        ZorvaV1Structure3AnimatedImageItem &it = *item;
        std::memset(&it, 0, sizeof it);
        for (uint32_t &w : it.ready) w = 1;
        it.level = again->level;
        it.entry = again->entry;
        it.face = again->face;
        it.sequence_index = again->sequence_index;
        it.frame = frame;
        if (found) {
            it.word_offset = (uint32_t)word;
            it.word_digest = digest_at(e, word, 4);
            it.frame_code = gk_be16(e->level_bytes + word);
            // The subtraction cannot go below zero because find_frame_word refuses codes under the
            // first frame code. A code 5 above it gives texture index 5.
            it.texture_index = (uint16_t)(it.frame_code - ZORVA_DGN_FIRST_FRAME_CODE);
            const int descriptor = descriptor_for_image(*e->level, it.texture_index);
            if (descriptor < 0 || zorva_v1_engine_build_structure2_descriptor_capture_target(
                                      e, descriptor, &it.descriptor) != 1)
                return -1;
        }
        bool usable = found && it.must_be_zero == 0 && it.last != 0;
        for (uint32_t w : it.ready) usable = usable && w != 0;
        for (uint32_t w : it.reserved) usable = usable && w == 0;
        if (!usable) return -1;
        // The item is cleared and reused for the next frame, so the callback must copy what it
        // keeps. The frame counts as delivered only if the callback answers 0.
        if (walk->callback && walk->callback(walk->user, &it) != 0) return -1;
        ++r.frames_delivered;
    }
    return 0;
}

int zorva_v1_current_level_visit_structure3_animated_material_images(
    const ZorvaEngine *e, ZorvaAnimatedImageCallback callback, void *user,
    ZorvaV1Structure3ImageVisitReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    // The walk structure points at out itself, so the face callback adds to its counters while the
    // animated walk is still running. The level, size and digest are filled in afterwards.
    ZorvaAnimatedImageWalk walk{e, callback, user, out};
    ZorvaV1VisitReceipt animated;
    const int answer = zorva_v1_current_level_visit_structure3_animated_materials(
        e, zorva_v1_visit_structure3_animated_material_images_for_face, &walk, &animated);
    // A level of -1 means that the walk never started. Any later failure still copies the level
    // data, so the counts reached so far can be read together with the level they belong to.
    if (animated.level == -1) return 0;
    out->level = animated.level;
    out->size = animated.size;
    out->digest = animated.digest;
    out->complete = animated.complete;
    if (!out->complete) return 0;
    out->all_delivered = answer == 1 && out->frames_delivered == out->frames_expected;
    return (int)out->all_delivered;
}

// Runs as the callback of the image visitor and looks for the item's image and palette among the
// structure-2 anchors. A frame is counted as walked before the checks and as anchored after them,
// so a failed frame leaves the two counts apart.
int zorva_v1_visit_structure3_animated_material_payload_anchor(
    void *user, const ZorvaV1Structure3AnimatedImageItem *item) {
    auto *walk = static_cast<ZorvaAnimatedPayloadAnchorWalk *>(user);
    if (!walk || !walk->engine || !walk->receipt || !item) return -1;
    ++walk->receipt->frames_walked;
    const ZorvaV1Structure2DescriptorCaptureTarget &d = item->descriptor;
    if (!d.valid) return -1;
    ZorvaAnimatedImageAnchorQuery query{};
    query.texture = d.texture_index;
    query.first = d.record.image_offset;
    query.second = d.record.palette_offset;
    ZorvaV1Structure2AnchorVisitReceipt visit;
    zorva_v1_current_level_visit_structure2_payload_anchors(
        walk->engine, zorva_v1_find_animated_image_payload_anchor, &query, &visit);
    // The image must always be found, the palette only when the record has a nonzero palette
    // offset.
    if (!query.first_found || (d.record.palette_offset && !query.second_found)) return -1;
    ++walk->receipt->frames_anchored;
    return 0;
}

// Three layers run inside each other here: the animated walk calls the image callback for each
// face, and that calls the anchor callback for each frame. Each frame with a valid descriptor
// starts its own anchor visit.
int zorva_v1_current_level_visit_structure3_animated_material_payload_anchors(
    const ZorvaEngine *e, ZorvaV1Structure3AnimatedPayloadAnchorReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    ZorvaAnimatedPayloadAnchorWalk walk{e, out};
    ZorvaV1Structure3ImageVisitReceipt images;
    const int answer = zorva_v1_current_level_visit_structure3_animated_material_images(
        e, zorva_v1_visit_structure3_animated_material_payload_anchor, &walk, &images);
    if (images.level == -1) return 0;
    // ready says only that the walk got as far as a level. The result of the visit is complete,
    // which needs every delivered frame to be walked and anchored.
    out->ready = 1;
    out->level = images.level;
    out->size = images.size;
    out->digest = images.digest;
    out->faces_visited = images.faces_visited;
    out->complete = answer == 1 && out->frames_walked == images.frames_delivered &&
                    out->frames_anchored == out->frames_walked;
    return (int)out->complete;
}

// Decides whether the three face families together cover the whole level and whether the
// structure-2 and animated image data agree with it. ready is set only at the very end.
int zorva_v1_current_level_structure3_complete_source_scene_receipt(
    const ZorvaEngine *e, ZorvaV1Structure3CompleteSourceSceneReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    ZorvaV1CurrentLevelStructure3FaceMaterialReceipt m;
    ZorvaV1Structure2DescriptorReceipt desc;
    if (!e || zorva_v1_current_level_structure3_face_material_receipt(e, &m) != 1 ||
        zorva_v1_current_level_structure2_descriptor_receipt(e, &desc) != 1)
        return 0;
    // The visitors run without callbacks, so they only check and count. All three run before any
    // answer is tested, which leaves the counts of each family in the output even when one fails.
    const bool geometry = zorva_v1_current_level_visit_structure3_package_geometry(
                              e, nullptr, nullptr, &out->geometry) == 1;
    const bool animated = zorva_v1_current_level_visit_structure3_animated_materials(
                              e, nullptr, nullptr, &out->animated) == 1;
    const bool untextured = zorva_v1_current_level_visit_structure3_untextured_faces(
                                e, nullptr, nullptr, &out->untextured) == 1;
    ZorvaV1Structure2AnchorVisitReceipt anchors;
    const bool walked =
        zorva_v1_current_level_visit_structure2_payload_anchors(e, nullptr, nullptr, &anchors) == 1;
    out->face_total = (uint32_t)m.topology.total_faces;
    out->delivered_total =
        out->geometry.delivered + out->animated.delivered + out->untextured.delivered;
    if (!geometry || !animated || !untextured || !walked) return 0;
    // From here on a refusal leaves the level, size and digest filled in, so level alone does not
    // show success.
    out->level = m.head.level;
    out->size = m.head.size;
    out->digest = m.head.digest;
    out->s2_descriptors = anchors.descriptor_count;
    out->s2_listed = anchors.anchors_listed;
    out->s2_walked = anchors.anchors_walked;
    out->s2_images = anchors.image_anchors;
    out->s2_palettes = anchors.palette_anchors;
    // Each descriptor must have exactly one image anchor in the totals, while palettes are
    // optional. With 10 descriptors and 4 palettes, 14 anchors must be listed and walked, 10 of
    // them images.
    out->structure2_consistent =
        anchors.complete && anchors.level == m.head.level && anchors.size == m.head.size &&
        anchors.digest == m.head.digest && anchors.descriptor_count >= 1 &&
        anchors.descriptor_count == desc.texture_count &&
        anchors.descriptor_count == anchors.image_anchors &&
        anchors.anchors_walked == anchors.anchors_listed &&
        anchors.descriptor_count + anchors.palette_anchors == anchors.anchors_listed &&
        trailer_reads(anchors.trailer);
    // Without animated faces there are no frames to visit, and the branch below would refuse the
    // level because it wants at least one. The empty result is therefore filled in as complete.
    if (out->animated.delivered == 0) {
        out->images.complete = 1;
        out->images.level = out->level;
        out->images.size = out->size;
        out->images.digest = out->digest;
        out->anchors.complete = 1;
    } else {
        const bool images = zorva_v1_current_level_visit_structure3_animated_material_images(
                                e, nullptr, nullptr, &out->images) == 1 &&
                            out->images.frames_delivered >= 1 &&
                            out->images.frames_delivered == out->images.frames_expected &&
                            out->images.faces_visited == out->animated.delivered;
        // The anchor visit runs only if the images passed, since it repeats the same image walk
        // and its frame counts are compared with theirs.
        const bool anchored =
            images &&
            zorva_v1_current_level_visit_structure3_animated_material_payload_anchors(
                e, &out->anchors) == 1 &&
            out->anchors.ready && out->anchors.frames_walked == out->images.frames_delivered &&
            out->anchors.frames_anchored == out->images.frames_delivered;
        const bool same_level = out->images.level == out->level &&
                                out->images.size == out->size &&
                                out->images.digest == out->digest &&
                                out->anchors.level == out->level &&
                                out->anchors.size == out->size && out->anchors.digest == out->digest;
        if (!images || !anchored || !same_level) return 0;
    }
    out->image_consistent = out->anchor_consistent = 1;
    const ZorvaLevelStructure3FaceMaterials &fm = m.materials;
    // The counts must match family by family and in sum: 90 static, 6 animated and 4 untextured
    // faces must make a face total of 100. A textured face of a kind other than 0 or 8 is visited
    // by none of the walks, so a single one is enough to refuse the scene.
    out->faces_consistent = out->geometry.all_delivered && out->animated.all_delivered &&
                            out->untextured.all_delivered && out->structure2_consistent &&
                            out->geometry.accepted == (uint32_t)fm.static_faces &&
                            out->animated.accepted == (uint32_t)fm.animated_faces &&
                            out->untextured.accepted == (uint32_t)fm.untextured_faces &&
                            fm.other_kind_faces == 0 && out->delivered_total == out->face_total;
    if (!out->faces_consistent) return 0;
    ZorvaV1Structure2FormatEvidenceReceipt evidence;
    // The evidence is recorded but does not affect the answer. Its first word is read only when
    // the receipt call succeeded.
    out->format_evidence =
        zorva_v1_current_level_structure2_format_evidence_receipt(e, &evidence) == 1 &&
        evidence.evidence[0];
    out->ready = 1;
    return 1;
}
