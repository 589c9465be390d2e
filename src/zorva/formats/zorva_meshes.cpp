// Structure-3 meshes: extraction, the mesh record, the level's geometry
// check and the wall objects' attachment.
#include "zorva/formats/zorva_meshes.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "zorva/formats/zorva_level_receipts.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/formats/zorva_ui.h"
#include "zorva/formats/zorva_vdp1.h"

namespace {

// Shared gate for extraction and face binding: six separate load results must all have passed
// before any offset in the structure is followed. It reads the level without a null test, so
// callers test the pointer first.
bool structure3_ready(const ZorvaLevel *level) {
    return level->structure3_census.census_done && level->structure3_directory.directory_valid &&
           level->structure3_entry_headers.headers_ready &&
           level->structure3_topology.topology_ready && level->structure3_vectors.vectors_ready &&
           level->structure3_face_normal_pairs.normal_pairs_ready;
}

// Structure 3 of the bytes handed in, when they are the bytes the level was
// loaded from (same place, same FNV-1a 32 as the load's census).
const uint8_t *structure3_of(const ZorvaLevel *level, const uint8_t *bytes, size_t size,
                             uint64_t *capacity) {
    const ZorvaLevelStructure3Census &c = level->structure3_census;
    // The sign test comes before the casts, because a negative offset would turn into a huge
    // unsigned one. The sum is taken in 64 bits, so it cannot wrap past the size. Four bytes is
    // the least that can stand before the entry table.
    if (c.file_offset < 0 || c.capacity < 4 ||
        (uint64_t)c.file_offset + (uint64_t)c.capacity > size)
        return nullptr;
    const uint8_t *s3 = bytes + c.file_offset;
    // The hash runs over the whole capacity on every call, so the geometry check, which extracts
    // each entry twice, pays for it twice per entry.
    uint32_t hash = zorva_ui_fnv1a32(s3, (size_t)c.capacity);
    // Hashes 0 and 1 both become 1 before the comparison, so data whose raw hash is 0 matches a
    // stored 1. Without the folding such a level would be refused even with the right bytes.
    if (hash <= 1) hash = 1;
    if (hash != c.fnv1a32) return nullptr;
    *capacity = (uint64_t)c.capacity;
    return s3;
}

}  // namespace

// Returns 0 only when the whole entry was copied. A given summary is written on every return, so a
// caller may pass null buffers with zero capacities, take the -1, and still read the counts when
// header_readable is set. The buffers stay untouched until every check has passed.
int zorva_v1_level_extract_structure3_mesh_entry(const ZorvaLevel *level, const uint8_t *bytes,
                                                 size_t size, int entry, ZorvaMeshVertex *vertices,
                                                 int vertex_capacity, ZorvaMeshFace *faces,
                                                 int face_capacity, ZorvaMeshVertex *normals,
                                                 int normal_capacity,
                                                 ZorvaMeshEntrySummary *summary) {
    ZorvaMeshEntrySummary s{};
    s.entry_index = entry;
    // Every exit goes through here, and s is captured by reference, so the caller's summary shows
    // just the fields filled in up to that point.
    auto done = [&](int result) {
        if (summary) *summary = s;
        return result;
    };
    if (!level || !bytes || size == 0 || entry < 0 ||
        entry >= level->structure3_directory.entry_count || !structure3_ready(level))
        return done(-1);
    uint64_t capacity = 0;
    const uint8_t *s3 = structure3_of(level, bytes, size, &capacity);
    // Entry offsets start at byte 4 and take 4 bytes each. Entry 2 therefore needs 4 + 4 * 3 = 16
    // bytes of capacity before its offset at byte 12 may be read.
    if (!s3 || 4 + 4 * ((uint64_t)entry + 1) > capacity) return done(-1);
    const uint64_t at = gk_be32(s3 + 4 + 4 * (uint64_t)entry);
    // The first half keeps the subtraction from going below zero. The second asks for 40 bytes of
    // entry header, which covers the fields read up to offset 24.
    if (at > capacity || capacity - at < 40) return done(-1);
    const uint8_t *e = s3 + at;
    const uint64_t vt = gk_be32(e + 8), ft = gk_be32(e + 16), nt = gk_be32(e + 20);
    const uint64_t vc = gk_be16(e + 4), fc = gk_be16(e + 6);
    // Table offsets count from the start of the structure, not from the entry. Rows are 12 bytes,
    // so 10 vertices at offset 100 end at 220. Normals are measured with the face count because
    // there is one normal row per face.
    if (vt > capacity || ft > capacity || nt > capacity || vt + 12 * vc > capacity ||
        ft + 12 * fc > capacity || nt + 12 * fc > capacity)
        return done(-1);
    // From here on the summary carries usable counts, even if the buffers turn out too small and
    // the call fails.
    s.header_readable = 1;
    s.vertex_count = (int32_t)vc;
    s.face_count = s.normal_count = (int32_t)fc;
    // A count of zero fits a null buffer; any other count needs both the room and the pointer. All
    // three results are worked out before the test, so the summary shows every buffer that falls
    // short.
    s.vertices_fit = vertex_capacity >= (int64_t)vc && (vc == 0 || vertices);
    s.faces_fit = face_capacity >= (int64_t)fc && (fc == 0 || faces);
    s.normals_fit = normal_capacity >= (int64_t)fc && (fc == 0 || normals);
    if (!s.vertices_fit || !s.faces_fit || !s.normals_fit) return done(-1);
    for (uint64_t i = 0; i < vc; ++i) {
        const uint8_t *r = s3 + vt + 12 * i;
        vertices[i] = {(int32_t)gk_be32(r), (int32_t)gk_be32(r + 4), (int32_t)gk_be32(r + 8)};
    }
    for (uint64_t i = 0; i < fc; ++i) {
        const uint8_t *r = s3 + ft + 12 * i;
        ZorvaMeshFace &f = faces[i];
        // Indexes are copied as stored, without being held against the vertex count. That test
        // belongs to zorva_v1_dgn_mesh_build.
        for (int c = 0; c < 4; ++c) f.indexes[c] = gk_be16(r + 2 * c);
        f.flags = r[8];
        f.byte9 = r[9];
        f.material_word = gk_be16(r + 10);
        // A repeated last index marks a triangle: 5, 6, 7, 7 has three corners and 5, 6, 7, 8 has
        // four. The mesh build and the face binding use the same rule, so the three must change
        // together.
        f.triangle = f.indexes[2] == f.indexes[3];
        const uint8_t *n = s3 + nt + 12 * i;
        normals[i] = {(int32_t)gk_be32(n), (int32_t)gk_be32(n + 4), (int32_t)gk_be32(n + 8)};
    }
    s.extracted = 1;
    return done(0);
}

// Returns 1 only with status ready. On 0 the status tells why, and the rest of the record is zero.
// The record is wiped first, so nothing from an earlier build survives, which lets the geometry
// check use one record for all entries.
int zorva_v1_dgn_mesh_build(const ZorvaMeshBuildInput *in, ZorvaMeshRecord *mesh) {
    if (!mesh) return 0;
    std::memset(mesh, 0, sizeof *mesh);
    // Set before the tests, so a refused input leaves with the right status without a further
    // assignment.
    mesh->status = ZORVA_MESH_BLOCKED_INPUT;
    // The counts are held to the maxima here because the copies below do no bounds test of their
    // own. An empty mesh, with no vertex or no face, is refused too.
    if (!in || !in->vertices || !in->faces || in->vertex_count < 1 ||
        in->vertex_count > ZORVA_MESH_MAX_VERTICES || in->face_count < 1 ||
        in->face_count > ZORVA_MESH_MAX_FACES)
        return 0;
    // Source is tested before topology, so an input lacking both is reported as blocked by its
    // source.
    if (!in->source_proven) {
        mesh->status = ZORVA_MESH_BLOCKED_SOURCE;
        return 0;
    }
    if (!in->topology_proven || !in->vectors_proven) {
        mesh->status = ZORVA_MESH_BLOCKED_TOPOLOGY;
        return 0;
    }
    std::memcpy(mesh->vertices, in->vertices, sizeof *in->vertices * (size_t)in->vertex_count);
    mesh->vertex_count = in->vertex_count;
    for (int i = 0; i < in->face_count; ++i) {
        const ZorvaMeshBuildFace &f = in->faces[i];
        const int corners = f.indexes[2] == f.indexes[3] ? 3 : 4;
        for (int c = 0; c < corners; ++c) {
            // With 8 vertices, indexes 0 to 7 pass and 8 fails. Only the corners in use are
            // tested.
            if (f.indexes[c] >= in->vertex_count) {
                // One bad face discards the whole mesh, including the vertices and faces already
                // copied, so a reader never meets a half-built record.
                std::memset(mesh, 0, sizeof *mesh);
                mesh->status = ZORVA_MESH_BLOCKED_FACE;
                return 0;
            }
        }
        ZorvaMeshRecordFace &r = mesh->faces[i];
        // Faces lie back to back in the index list, with no padding for triangles. A triangle
        // followed by a quadrilateral gets first indexes 0 and 3 and leaves the count at 7, so a
        // reader needs both first_index and corners.
        r.first_index = mesh->index_count;
        r.corners = corners;
        r.flags = f.flags;
        r.material_word = f.material_word;
        // Flag bit 0x40 separates class 0 from the rest; the high byte of the material word then
        // decides. With the bit set, 0x0812 gives class 2 and 0x0712 gives class 1. Without it
        // both give 0.
        r.material_class = !(f.flags & 0x40) ? 0 : (f.material_word >> 8) == 8 ? 2 : 1;
        for (int c = 0; c < corners; ++c) mesh->indexes[mesh->index_count++] = f.indexes[c];
        // The conditional yields the counter itself, so the increment lands in the chosen field.
        // Each face adds one here and one in the class counters below, so either set sums to the
        // face count.
        ++(corners == 3 ? mesh->triangles : mesh->quadrilaterals);
        ++(r.material_class == 0   ? mesh->untextured_faces
           : r.material_class == 1 ? mesh->static_faces
                                   : mesh->animated_faces);
    }
    mesh->face_count = in->face_count;
    mesh->geometry_copied = 1;
    mesh->status = ZORVA_MESH_READY;
    mesh->built = 1;
    const int32_t textured = mesh->static_faces + mesh->animated_faces > 0;
    const int32_t has_static = mesh->static_faces > 0, has_animated = mesh->animated_faces > 0;
    // Each group of repeated fields holds one value. A change to how it is derived has to reach
    // every member of the group.
    mesh->any_textured = mesh->any_textured_again = textured;
    mesh->has_static = mesh->has_static_again = mesh->has_static_third = has_static;
    mesh->has_animated = mesh->has_animated_again = mesh->has_animated_third = has_animated;
    for (int32_t &k : mesh->any_textured_copies) k = textured;
    return 1;
}

// The blocked-input status has no case of its own: it shares the default with any unknown number.
const char *zorva_v1_dgn_mesh_status_name(int status) {
    switch (status) {
    case ZORVA_MESH_READY: return "ready-geometry";
    case ZORVA_MESH_BLOCKED_SOURCE: return "blocked-source";
    case ZORVA_MESH_BLOCKED_TOPOLOGY: return "blocked-topology";
    case ZORVA_MESH_BLOCKED_FACE: return "blocked-face";
    default: return "blocked-input";
    }
}

// Rebuilds every entry's mesh as a trial and keeps none of them. The first failing entry ends the
// check with 0, and face_total is written only on success.
int zorva_v1_level_structure3_mesh_geometry_ready(const ZorvaLevel *level, const uint8_t *bytes,
                                                  size_t size, int *face_total) {
    if (!level || !level->structure3_topology.topology_ready ||
        level->structure3_directory.entry_count < 1)
        return 0;
    // The record goes on the heap without throwing, and a failed allocation fails the check. The
    // vectors live outside the loop so their storage is reused from entry to entry.
    std::unique_ptr<ZorvaMeshRecord> mesh(new (std::nothrow) ZorvaMeshRecord);
    std::vector<ZorvaMeshVertex> vertices, normals;
    std::vector<ZorvaMeshFace> faces;
    std::vector<ZorvaMeshBuildFace> packed;
    if (!mesh) return 0;
    int64_t total = 0;
    for (int k = 0; k < level->structure3_directory.entry_count; ++k) {
        ZorvaMeshEntrySummary s;
        // The counting pass. Its result is ignored on purpose, since zero capacities make it fail
        // for any entry that has vertices or faces; the summary is what counts.
        zorva_v1_level_extract_structure3_mesh_entry(level, bytes, size, k, nullptr, 0, nullptr, 0,
                                                     nullptr, 0, &s);
        // Null or foreign bytes end up here as well, because extraction then leaves
        // header_readable at 0.
        if (!s.header_readable || s.vertex_count <= 0 || s.face_count <= 0 ||
            s.normal_count != s.face_count)
            return 0;
        try {
            vertices.resize((size_t)s.vertex_count);
            faces.resize((size_t)s.face_count);
            normals.resize((size_t)s.face_count);
            packed.resize((size_t)s.face_count);
        } catch (...) {
            return 0;  // temporary tables that cannot be had fail the check
        }
        ZorvaMeshEntrySummary full;
        if (zorva_v1_level_extract_structure3_mesh_entry(
                level, bytes, size, k, vertices.data(), s.vertex_count, faces.data(), s.face_count,
                normals.data(), s.face_count, &full) != 0 ||
            full.vertex_count != s.vertex_count || full.face_count != s.face_count ||
            !full.vertices_fit || !full.faces_fit || !full.normals_fit || !full.extracted)
            return 0;
        for (int i = 0; i < s.face_count; ++i) {
            // Only indexes, flags and material word go on to the build. The triangle mark is not
            // passed, since the build works out the corner count from the indexes again.
            std::memcpy(packed[i].indexes, faces[i].indexes, sizeof packed[i].indexes);
            packed[i].flags = faces[i].flags;
            packed[i].material_word = faces[i].material_word;
        }
        // The three ones stand for the source, topology and vector conditions. Extraction has just
        // succeeded, which needs structure3_ready and a matching hash.
        const ZorvaMeshBuildInput input{
            vertices.data(), s.vertex_count, packed.data(), s.face_count, 1, 1, 1};
        if (zorva_v1_dgn_mesh_build(&input, mesh.get()) != 1 || mesh->status != ZORVA_MESH_READY ||
            !mesh->built || mesh->zero_flag || mesh->zero_flag_again ||
            mesh->face_count != s.face_count)
            return 0;
        total += s.face_count;
    }
    // The faces rebuilt must add up to the total found by the topology pass: entries of 10 and 14
    // faces need a total of 24.
    if (total != level->structure3_topology.total_faces) return 0;
    if (face_total) *face_total = (int)total;
    return 1;
}

// Returns 0 for any call with an output, so the answer is in the ready field, not in the result. A
// null level gives an all-zero receipt.
int zorva_v1_level_structure3_attachment_receipt(const ZorvaLevel *level,
                                                 ZorvaStructure3AttachmentReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!level) return 0;
    ZorvaStructure3AttachmentReceipt r{};
    ZorvaLevelRelationReceipt relation;
    zorva_v1_level_structure1a_relation_receipt(level, &relation);
    r.relation_ready = relation.ready;
    const int entries = level->structure3_directory.entry_count;
    // The upper limit matters because the model number, once below the entry count, is used as an
    // index into face_counts.
    r.directory_usable = level->structure3_directory.directory_valid && entries >= 0 &&
                         entries <= (int)ZORVA_LEVEL_MAX_MESH_ENTRIES;
    r.topology_ready = level->structure3_topology.topology_ready;
    r.normal_pairs_ready = level->structure3_face_normal_pairs.normal_pairs_ready;
    for (int i = 0; i < level->object_count && i < (int)ZORVA_LEVEL_MAX_OBJECTS; ++i) {
        const ZorvaLevelObject &o = level->objects[i];
        if (o.family < 3 || o.family > 5) continue;
        ++r.candidates;
        // An unresolved object stays a candidate but is never attached. With 5 candidates and 1
        // unresolved, attached stops at 4 and the receipt cannot be ready.
        if (!o.relation_resolved) continue;
        if (!r.directory_usable || o.model >= entries) {
            ++r.models_out_of_range;
            continue;
        }
        ++r.attached;
        // Selectors count from zero: a model with 6 faces takes 0 to 5.
        if (o.face_selector < level->face_counts[o.model])
            ++r.faces_in_range;
        else
            ++r.faces_out_of_range;
    }
    // The counts are compared with the candidates, so a level with no wall objects can be ready,
    // as 0 equals 0 throughout.
    r.ready = r.normal_pairs_ready && r.topology_ready && r.directory_usable && r.relation_ready &&
              r.attached == r.candidates && r.faces_in_range == r.candidates &&
              r.models_out_of_range == 0 && r.faces_out_of_range == 0;
    r.ready_again = r.ready;
    *out = r;
    return 0;
}

namespace {

// Carries a running hash across rows that do not lie next to each other. The caller supplies the
// starting value.
uint32_t fnv32_continue(uint32_t hash, const uint8_t *bytes, size_t n) {
    return gk_fnv1a32_update(hash, bytes, n);
}

}  // namespace

int zorva_v1_structure3_capture_candidate_equal(const ZorvaDgnFaceCaptureCandidate *a,
                                                const ZorvaDgnFaceCaptureCandidate *b) {
    if (!a || !b) return 0;
    // Command index, command limit, blob fingerprints and command fingerprint are left out, so two
    // captures of the same face with different commands compare equal. Two null pointers do not.
    return a->level_fingerprint == b->level_fingerprint && a->structure3_fingerprint == b->structure3_fingerprint &&
                   a->tag == b->tag && a->entry == b->entry && a->face == b->face &&
                   a->face_row_fnv == b->face_row_fnv && a->vertex_rows_fnv == b->vertex_rows_fnv &&
                   a->normal_row_fnv == b->normal_row_fnv && a->material_word == b->material_word
               ? 1
               : 0;
}

namespace {

// The face binding with the digest the expected fingerprints were made
// with; the commands must number `expected_commands` (-1: the first
// blob's length).
int bind_face(const ZorvaLevel *level, const uint8_t *bytes, size_t size, int first_proof,
              int second_proof, const ZorvaDgnFaceCaptureCandidate *candidate,
              const ZorvaDgnCaptureBlob blobs[5], const uint8_t *commands, long command_length,
              uint64_t (*digest)(const uint8_t *, size_t), long expected_commands,
              ZorvaDgnFaceCaptureBinding *binding) {
    if (!binding) return -1;
    // The binding is filled stage by stage, so after an early return it shows how far the checks
    // got. Flags not reached stay 0.
    std::memset(binding, 0, sizeof *binding);
    binding->checked = 1;
    if (!blobs || !commands || command_length < 1 || !level || !candidate || !bytes) return -1;
    for (int k = 0; k < 5; ++k) {
        if (!blobs[k].bytes || blobs[k].length < 1) return -1;
    }
    const ZorvaDgnFaceCaptureCandidate &c = *candidate;
    const ZorvaLevelStructure3Census &census = level->structure3_census;
    // A zero fingerprint counts as absent and refuses the candidate, so a field left unfilled
    // cannot pass for a value.
    bool fingerprints = c.level_fingerprint && c.structure3_fingerprint && c.face_row_fnv &&
                        c.vertex_rows_fnv && c.normal_row_fnv && c.command_fingerprint;
    for (uint64_t f : c.blob_fingerprints) fingerprints = fingerprints && f != 0;
    if (!structure3_ready(level) || census.file_offset < 0 || census.capacity < 4 ||
        (uint64_t)census.file_offset + (uint64_t)census.capacity > size || c.entry < 0 ||
        c.entry >= level->structure3_directory.entry_count || c.tag != ZORVA_FACE_CAPTURE_TAG ||
        !fingerprints || c.command_index < 0 || c.command_index >= c.command_limit)
        return -1;
    binding->first_proof = first_proof != 0;
    binding->second_proof = second_proof != 0;
    binding->both_proofs = binding->first_proof && binding->second_proof;
    // Without both proofs nothing is hashed. The result is 0 here and at the early exits below, so
    // a caller has to read all_match for the verdict.
    if (!binding->both_proofs) return 0;

    // The hash is worked out here and not through structure3_of, so a mismatch can be recorded in
    // the binding instead of ending as a null pointer.
    const uint8_t *s3 = bytes + census.file_offset;
    const uint64_t capacity = (uint64_t)census.capacity;
    uint32_t s3_hash = zorva_ui_fnv1a32(s3, (size_t)capacity);
    if (s3_hash <= 1) s3_hash = 1;  // as the load's census stores it
    // The caller's digest covers the whole input, while structure 3 is compared by its 32-bit hash
    // whichever digest was chosen.
    binding->level_matches = digest(bytes, size) == c.level_fingerprint;
    binding->structure3_matches = s3_hash == c.structure3_fingerprint;
    binding->constant_a = binding->constant_b = 1;
    if (!binding->level_matches || !binding->structure3_matches ||
        4 + 4 * ((uint64_t)c.entry + 1) > capacity)
        return 0;
    const uint64_t at = gk_be32(s3 + 4 + 4 * (uint64_t)c.entry);
    if (at > capacity || capacity - at < 40) return 0;
    const uint8_t *e = s3 + at;
    const uint64_t vt = gk_be32(e + 8), ft = gk_be32(e + 16), nt = gk_be32(e + 20);
    const uint32_t vertex_count = gk_be16(e + 4), face_count = gk_be16(e + 6);
    // All three tables must lie wholly inside the structure, although just one face row and one
    // normal row are read. Row 5 starts 60 bytes into its table.
    if (c.face < 0 || (uint32_t)c.face >= face_count ||
        vt + 12 * (uint64_t)vertex_count > capacity || ft + 12 * (uint64_t)face_count > capacity ||
        nt + 12 * (uint64_t)face_count > capacity)
        return 0;
    const uint8_t *face = s3 + ft + 12 * (uint64_t)c.face,
                  *normal = s3 + nt + 12 * (uint64_t)c.face;
    uint16_t indexes[4];
    for (int k = 0; k < 4; ++k) indexes[k] = gk_be16(face + 2 * k);
    const int corners = indexes[2] == indexes[3] ? 3 : 4;
    binding->face_row_matches = fnv1a32(face) == c.face_row_fnv;
    binding->normal_row_matches = fnv1a32(normal) == c.normal_row_fnv;
    binding->material_matches = gk_be16(face + 10) == c.material_word;
    // This is the FNV-1a 32-bit starting value. Corner rows are fed in face order, 36 bytes for a
    // triangle and 48 for a quadrilateral, so the same corners in another order generally give
    // another hash.
    uint32_t vertex_hash = 0x811C9DC5u;
    for (int k = 0; k < corners; ++k) {
        if (indexes[k] >= vertex_count) return 0;
        vertex_hash = fnv32_continue(vertex_hash, s3 + vt + 12 * (uint64_t)indexes[k], 12);
    }
    binding->vertex_rows_match = vertex_hash == c.vertex_rows_fnv;
    // A zero here ends the binding before the blobs and commands are compared, so their flags stay
    // 0.
    if (!zorva_v1_structure3_face_has_noncollinear_vertices(s3 + vt, indexes, corners)) return 0;

    bool blobs_match = true;
    for (int k = 0; k < 5; ++k) {
        // The digest runs for all five blobs even after a mismatch, so each flag reports its own
        // blob.
        binding->blob_matches[k] =
            digest(blobs[k].bytes, (size_t)blobs[k].length) == c.blob_fingerprints[k];
        blobs_match = blobs_match && binding->blob_matches[k];
    }
    binding->command_bytes_match =
        digest(commands, (size_t)command_length) == c.command_fingerprint;
    // A length that is not a whole number of commands fails at once and the loop does not run.
    // Otherwise the first command that cannot be parsed stops it.
    bool parsed = command_length % ZORVA_VDP1_COMMAND_SIZE == 0;
    const long count = command_length / ZORVA_VDP1_COMMAND_SIZE;
    for (long k = 0; k < count && parsed; ++k) {
        ZorvaVdp1Command command;
        parsed = zorva_v1_vdp1_texture_command_parse(commands + ZORVA_VDP1_COMMAND_SIZE * k,
                                                     ZORVA_VDP1_COMMAND_SIZE, &command) == 0;
    }
    binding->commands_parsed = parsed;
    // With -1 the first blob's length is the expected number: a 6-byte blob needs exactly 6
    // commands.
    binding->command_count_matches =
        parsed && count == (expected_commands < 0 ? blobs[0].length : expected_commands);
    binding->all_match = binding->level_matches && binding->structure3_matches &&
                         binding->face_row_matches && binding->vertex_rows_match &&
                         binding->normal_row_matches && binding->material_matches && blobs_match &&
                         binding->command_bytes_match && binding->commands_parsed &&
                         binding->command_count_matches;
    return binding->all_match ? 0 : -1;
}

}  // namespace

// Fixes the digest to 64-bit FNV-1a and ties the number of commands to the first blob's length.
int zorva_v1_dgn_bind_structure3_face_capture_candidate(
    const ZorvaLevel *level, const uint8_t *bytes, size_t size, int first_proof, int second_proof,
    const ZorvaDgnFaceCaptureCandidate *candidate, const ZorvaDgnCaptureBlob blobs[5],
    const uint8_t *commands, long command_length, ZorvaDgnFaceCaptureBinding *binding) {
    return bind_face(level, bytes, size, first_proof, second_proof, candidate, blobs, commands,
                     command_length, zorva_v1_fnv1a64, -1, binding);
}

// Takes the digest from the caller and the expected count from the command length itself, so once
// the commands parse the count agrees, whatever the first blob's length.
int zorva_v1_dgn_bind_structure3_face_capture_command_lane(
    const ZorvaLevel *level, const uint8_t *bytes, size_t size, int first_proof, int second_proof,
    const ZorvaDgnFaceCaptureCandidate *candidate, const ZorvaDgnCaptureBlob blobs[5],
    const uint8_t *commands, long command_length, uint64_t (*digest)(const uint8_t *, size_t),
    ZorvaDgnFaceCaptureBinding *binding) {
    if (!digest) {
        // A missing digest is caught before bind_face would call it, and the binding is left as a
        // checked but empty one.
        if (binding) *binding = ZorvaDgnFaceCaptureBinding{};
        if (binding) binding->checked = 1;
        return -1;
    }
    return bind_face(level, bytes, size, first_proof, second_proof, candidate, blobs, commands,
                     command_length, digest, command_length / ZORVA_VDP1_COMMAND_SIZE, binding);
}
