// Structure-3 meshes of the synthetic LEV01.DGN: extraction, the mesh
// record, the level's geometry check and the wall objects' attachment.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/byte_builders.h"
#include "shared/core/gk_fnv.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_disc_files.h"
#include "zorva/formats/zorva_meshes.h"
#include "shared/media/containers/zorva_prs3.h"

namespace {

const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Every test here starts from a level that loads, so the expected result is fixed at 0. A failed
// load is reported, but the record is still returned and the test goes on.
std::unique_ptr<ZorvaLevel> load(const std::string &b) {
    auto level = std::make_unique<ZorvaLevel>();
    EXPECT_EQ(zorva_v1_level_load(level.get(), u8(b), b.size(), 1), 0);
    return level;
}

// The calls pass the file's bytes again beside the loaded level, because extraction reads the mesh
// from them and uses the level to check that they are the same.
TEST(ZorvaMeshes, Extraction) {
    const std::string &b = gktest::zorva_disc_file("LEV01.DGN");
    auto level = load(b);
    ZorvaMeshEntrySummary s;
    // Capacities of 0: the summary only.
    EXPECT_EQ(zorva_v1_level_extract_structure3_mesh_entry(level.get(), u8(b), b.size(), 1, nullptr,
                                                           0, nullptr, 0, nullptr, 0, &s),
              -1);
    // The call above returns -1 because nothing fits in a capacity of 0, but the counts are filled
    // in. A caller can therefore ask once for the sizes, provide arrays and ask again; extracted
    // stays 0 until that succeeds.
    EXPECT_EQ(s.header_readable, 1);
    EXPECT_EQ(s.vertex_count, 4);
    EXPECT_EQ(s.face_count, 2);
    EXPECT_EQ(s.normal_count, 2);
    EXPECT_EQ(s.extracted, 0);
    ZorvaMeshVertex v[4], n[2];
    ZorvaMeshFace f[2];
    ASSERT_EQ(zorva_v1_level_extract_structure3_mesh_entry(level.get(), u8(b), b.size(), 1, v, 4, f,
                                                           2, n, 2, &s),
              0);
    EXPECT_EQ(s.extracted, 1);
    // Corner 2 is the far corner of the wall quad, one unit (65536) along x and along y.
    EXPECT_EQ(v[2].x, 65536);
    EXPECT_EQ(v[2].y, 65536);
    EXPECT_EQ(f[0].material_word, 0x0800);  // material kind 8
    // The wall's second face starts from corner 3, where the first starts from 0, and its normal
    // points along negative z. That is how one quad is drawn from both sides.
    EXPECT_EQ(f[1].indexes[0], 3);
    EXPECT_EQ(f[0].flags, 0x40);
    EXPECT_EQ(n[1].z, -65536);
    // The triangle needs only 3 vertices and 1 face, so arrays larger than the mesh are accepted.
    EXPECT_EQ(zorva_v1_level_extract_structure3_mesh_entry(level.get(), u8(b), b.size(), 2, v, 4, f,
                                                           2, n, 2, &s),
              0);
    EXPECT_EQ(f[0].triangle, 1);
    // Entries are numbered from 0, so with three meshes entry 3 is one too far.
    EXPECT_EQ(zorva_v1_level_extract_structure3_mesh_entry(level.get(), u8(b), b.size(), 3, v, 4, f,
                                                           2, n, 2, &s),
              -1);
    // Bytes other than the loaded ones: no extraction.
    std::string changed = b;
    // Flips one bit in the very last byte of the structure, outside the mesh that is asked for.
    // The comparison with the loaded bytes therefore has to cover the whole capacity, not just the
    // entry.
    changed[(size_t)level->structure3_census.file_offset + level->structure3_census.capacity - 1] ^=
        1;
    EXPECT_EQ(zorva_v1_level_extract_structure3_mesh_entry(level.get(), u8(changed), changed.size(),
                                                           1, v, 4, f, 2, n, 2, &s),
              -1);
    // Here not even the header is reported as readable, unlike the refusal for lack of room above,
    // and the values of the previous extraction are gone from the summary.
    EXPECT_EQ(s.header_readable, 0);
    // The bytes are the right ones this time, but the stated size is too short for the structure.
    EXPECT_EQ(zorva_v1_level_extract_structure3_mesh_entry(level.get(), u8(b), 4096, 1, v, 4, f, 2,
                                                           n, 2, &s),
              -1);
}

TEST(ZorvaMeshes, Build) {
    const ZorvaMeshVertex v[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    ZorvaMeshBuildFace faces[3] = {
        {{0, 1, 2, 3}, 0x40, 0x0003}, {{0, 1, 2, 2}, 0x40, 0x0805}, {{0, 1, 3, 3}, 0x00, 0x0000}};
    auto mesh = std::make_unique<ZorvaMeshRecord>();
    // The input keeps pointers to v and faces and copies neither, so a later change to the faces
    // array shows up through the same input. The last three values are flags, and the cases below
    // clear the first and the third of them.
    ZorvaMeshBuildInput in{v, 4, faces, 3, 1, 1, 1};
    ASSERT_EQ(zorva_v1_dgn_mesh_build(&in, mesh.get()), 1);
    EXPECT_EQ(mesh->status, 0);
    // Indexes are packed without the triangles' repeated corner, so the faces take 4 + 3 + 3 = 10.
    EXPECT_EQ(mesh->index_count, 10);
    EXPECT_EQ(mesh->triangles, 2);
    EXPECT_EQ(mesh->quadrilaterals, 1);
    // Class 1 is a face with a static texture and class 2 an animated one, told apart by the high
    // byte of the material word: 0x0003 against 0x0805.
    EXPECT_EQ(mesh->faces[1].material_class, 2);
    EXPECT_EQ(mesh->faces[0].material_class, 1);
    // The third face's indexes start after the quad's 4 and the first triangle's 3.
    EXPECT_EQ(mesh->faces[2].first_index, 7);
    EXPECT_TRUE(mesh->has_static && mesh->has_animated && mesh->untextured_faces == 1);

    const struct {
        const char *what;
        ZorvaMeshBuildInput input;
        int status;
    } cases[] = {
        {"no vertices", {v, 0, faces, 3, 1, 1, 1}, 1},
        {"no source proof", {v, 4, faces, 3, 0, 1, 1}, 2},
        {"no vector proof", {v, 4, faces, 3, 1, 1, 0}, 3},
        {"null faces", {v, 4, nullptr, 3, 1, 1, 1}, 1},
    };
    for (const auto &c : cases) {
        // The same record is used throughout, so each refusal has to overwrite the status left by
        // the build before it.
        EXPECT_EQ(zorva_v1_dgn_mesh_build(&c.input, mesh.get()), 0) << c.what;
        EXPECT_EQ(mesh->status, c.status) << c.what;
    }
    // A corner index equal to the vertex count: status 4 and a zeroed record.
    faces[2].indexes[3] = 4;
    // The two faces before the bad one are valid, but no part of them may remain: the counts are
    // 0, so a caller that overlooks the result does not get half a mesh.
    EXPECT_EQ(zorva_v1_dgn_mesh_build(&in, mesh.get()), 0);
    EXPECT_EQ(mesh->status, 4);
    EXPECT_EQ(mesh->vertex_count, 0);
    EXPECT_EQ(mesh->index_count, 0);
    EXPECT_STREQ(zorva_v1_dgn_mesh_status_name(4), "blocked-face");
    EXPECT_STREQ(zorva_v1_dgn_mesh_status_name(0), "ready-geometry");
    // A status that has no name of its own gets the text for bad input instead of a null pointer.
    EXPECT_STREQ(zorva_v1_dgn_mesh_status_name(9), "blocked-input");
}

TEST(ZorvaMeshes, GeometryAndAttachment) {
    const std::string &b = gktest::zorva_disc_file("LEV01.DGN");
    auto level = load(b);
    int total = -1;
    EXPECT_EQ(zorva_v1_level_structure3_mesh_geometry_ready(level.get(), u8(b), b.size(), &total),
              1);
    EXPECT_EQ(total, 4);
    const std::string full = gktest::zorva_level_dgn_full_size();
    auto big = load(full);
    EXPECT_EQ(
        zorva_v1_level_structure3_mesh_geometry_ready(big.get(), u8(full), full.size(), &total), 1);
    // The large level has 91 times the four faces of the small one, 364 in all.
    EXPECT_EQ(total, 4 * 91);
    // A face total the sums do not reach: 0, the total left alone.
    level->structure3_topology.total_faces += 1;
    // The stored total is now 5 while the entries add up to 4. The -1 is a marker that shows
    // whether the refused check has written to the output.
    total = -1;
    EXPECT_EQ(zorva_v1_level_structure3_mesh_geometry_ready(level.get(), u8(b), b.size(), &total),
              0);
    EXPECT_EQ(total, -1);
    // Put back so that the attachment checks below work on the level as it was loaded.
    level->structure3_topology.total_faces -= 1;

    ZorvaStructure3AttachmentReceipt a;
    ASSERT_EQ(zorva_v1_level_structure3_attachment_receipt(level.get(), &a), 0);
    // The candidates are the three wall objects, 3 to 5, each of which names model 1 through the
    // door square.
    EXPECT_EQ(a.candidates, 3);
    EXPECT_EQ(a.attached, 3);
    EXPECT_EQ(a.faces_in_range, 3);
    EXPECT_EQ(a.ready, 1);
    // A wall object on face 2 of the two-face model: out of range.
    level->objects[4].face_selector = 2;
    // The return value only says that the receipt was filled in. Whether every object is attached
    // is told by ready, which is 0 here although the call returns 0.
    ASSERT_EQ(zorva_v1_level_structure3_attachment_receipt(level.get(), &a), 0);
    EXPECT_EQ(a.faces_out_of_range, 1);
    EXPECT_EQ(a.ready, 0);
    // The face selector is still 2 from the step before; this check looks only at the count for
    // the model.
    level->objects[4].model = 9;  // beyond the three entries
    ASSERT_EQ(zorva_v1_level_structure3_attachment_receipt(level.get(), &a), 0);
    EXPECT_EQ(a.models_out_of_range, 1);
    EXPECT_EQ(zorva_v1_level_structure3_attachment_receipt(level.get(), nullptr), -1);
}

// The default start is the FNV-1a 32 offset basis. Passing an earlier result as h continues that
// hash, so rows hashed one after another give the same value as one block with all their bytes.
uint32_t fnv32(const uint8_t *b, size_t n, uint32_t h = 0x811C9DC5u) {
    return gk_fnv1a32_update(h, b, n);
}

// A capture of face 0 of mesh entry 1 that agrees with the level in every
// point; the cases change one point each.
TEST(ZorvaMeshes, FaceCaptureCandidate) {
    const std::string &b = gktest::zorva_disc_file("LEV01.DGN");
    auto level = load(b);
    const uint8_t *s3 = u8(b) + level->structure3_census.file_offset;
    // The directory has a count word followed by one offset per mesh, so entry 1's offset is at
    // byte 8. It counts from the start of the structure.
    const uint32_t entry = gktest::get_be32(b, (size_t)level->structure3_census.file_offset + 8);
    const uint8_t *e = s3 + entry;
    // The entry header holds the offsets of its vertices at 8, of its faces at 16 and of its
    // normals at 20. They count from the structure and not from the entry, hence s3 and not e.
    // Subtracting u8(b) turns the pointer back into the string position that get_be32 needs.
    const uint8_t *vt = s3 + gktest::get_be32(b, (size_t)(e - u8(b)) + 8);
    const uint8_t *face = s3 + gktest::get_be32(b, (size_t)(e - u8(b)) + 16);
    const uint8_t *normal = s3 + gktest::get_be32(b, (size_t)(e - u8(b)) + 20);
    ZorvaDgnFaceCaptureCandidate c{};
    c.level_fingerprint = zorva_v1_fnv1a64(u8(b), b.size());
    c.structure3_fingerprint = level->structure3_census.fnv1a32;
    c.tag = ZORVA_FACE_CAPTURE_TAG;
    c.entry = 1;
    c.face = 0;
    c.face_row_fnv = fnv32(face, 12);
    uint32_t h = 0x811C9DC5u;
    // The rows are hashed in the order of the face's corners, not in storage order. For this face
    // the two agree, but the other side of the wall starts from corner 3 and would need its own
    // order.
    for (int k = 0; k < 4; ++k) h = fnv32(vt + 12 * k, 12, h);  // corners 0, 1, 2, 3
    c.vertex_rows_fnv = h;
    c.normal_row_fnv = fnv32(normal, 12);
    c.material_word = 0x0800;
    const std::string blob_bytes[5] = {"1", "two", "three", "four", "five"};
    ZorvaDgnCaptureBlob blobs[5];
    for (int k = 0; k < 5; ++k) {
        // Each blob only points into blob_bytes, which must stay alive and unchanged until the
        // last call of the test.
        blobs[k] = {u8(blob_bytes[k]), (long)blob_bytes[k].size()};
        c.blob_fingerprints[k] = zorva_v1_fnv1a64(u8(blob_bytes[k]), blob_bytes[k].size());
    }
    const std::string command(32, '\0');  // one command: the first blob's length
    c.command_fingerprint = zorva_v1_fnv1a64(u8(command), command.size());
    c.command_index = 0;
    c.command_limit = 1;
    ZorvaDgnFaceCaptureBinding bind;
    // The two 1s before the candidate are the proofs. Both have to be set before anything is
    // compared, as the last call of this test shows.
    EXPECT_EQ(zorva_v1_dgn_bind_structure3_face_capture_candidate(
                  level.get(), u8(b), b.size(), 1, 1, &c, blobs, u8(command), 32, &bind),
              0);
    EXPECT_EQ(bind.all_match, 1);
    EXPECT_EQ(bind.vertex_rows_match, 1);

    struct Case {
        const char *what;
        void (*change)(ZorvaDgnFaceCaptureCandidate &);
        // A result of 0 does not mean a match: a different level and a face outside the mesh also
        // return 0, while a wrong row, material or blob returns -1. Only the binding's flags tell
        // the cases apart.
        int result;
        // A pointer to member lets each row name the flag that has to drop, so one loop can check
        // different fields.
        int32_t ZorvaDgnFaceCaptureBinding::*flag;
    };
    const Case cases[] = {
        {"level", [](ZorvaDgnFaceCaptureCandidate &x) { x.level_fingerprint ^= 1; }, 0,
         &ZorvaDgnFaceCaptureBinding::level_matches},
        {"face row", [](ZorvaDgnFaceCaptureCandidate &x) { x.face_row_fnv ^= 1; }, -1,
         &ZorvaDgnFaceCaptureBinding::face_row_matches},
        {"material", [](ZorvaDgnFaceCaptureCandidate &x) { x.material_word = 0x0801; }, -1,
         &ZorvaDgnFaceCaptureBinding::material_matches},
        {"blob 3", [](ZorvaDgnFaceCaptureCandidate &x) { x.blob_fingerprints[2] ^= 1; }, -1,
         &ZorvaDgnFaceCaptureBinding::all_match},
        {"face 2 of 2", [](ZorvaDgnFaceCaptureCandidate &x) { x.face = 2; }, 0,
         &ZorvaDgnFaceCaptureBinding::face_row_matches},
    };
    for (const Case &k : cases) {
        // Starts from the matching candidate each time, so a row tests its own change and not
        // those of the rows before it.
        ZorvaDgnFaceCaptureCandidate x = c;
        k.change(x);
        EXPECT_EQ(zorva_v1_dgn_bind_structure3_face_capture_candidate(
                      level.get(), u8(b), b.size(), 1, 1, &x, blobs, u8(command), 32, &bind),
                  k.result)
            << k.what;
        EXPECT_EQ(bind.*(k.flag), 0) << k.what;
        EXPECT_EQ(bind.checked, 1) << k.what;
    }
    // Refused input: a wrong tag, a command index at its limit.
    ZorvaDgnFaceCaptureCandidate x = c;
    // Unlike the mismatches above, a wrong tag makes the candidate itself invalid.
    x.tag = 1;
    EXPECT_EQ(zorva_v1_dgn_bind_structure3_face_capture_candidate(
                  level.get(), u8(b), b.size(), 1, 1, &x, blobs, u8(command), 32, &bind),
              -1);
    x = c;
    // The limit is 1, so index 0 is the only one allowed.
    x.command_index = 1;
    EXPECT_EQ(zorva_v1_dgn_bind_structure3_face_capture_candidate(
                  level.get(), u8(b), b.size(), 1, 1, &x, blobs, u8(command), 32, &bind),
              -1);
    // Without the second proof: only the proof flags.
    EXPECT_EQ(zorva_v1_dgn_bind_structure3_face_capture_candidate(
                  level.get(), u8(b), b.size(), 1, 0, &c, blobs, u8(command), 32, &bind),
              0);
    EXPECT_EQ(bind.first_proof, 1);
    EXPECT_EQ(bind.both_proofs, 0);
    // The candidate is the one that matched before, so the 0 shows that the comparison was skipped
    // and not that the level differs.
    EXPECT_EQ(bind.level_matches, 0);
}

// Two candidates are the same face when the level fingerprint and the eight
// words after it agree; what they expect of the capture does not count.
TEST(ZorvaMeshCandidates, EqualWhenTheyNameTheSameFace) {
    // Cleared first, so the blob and command fields start out equal in both candidates.
    ZorvaDgnFaceCaptureCandidate a{};
    a.level_fingerprint = 0x1122334455667788ull;
    a.structure3_fingerprint = 7;
    a.tag = 0xD3F42B1Fu;
    a.entry = 2;
    a.face = 3;
    a.face_row_fnv = 11;
    a.vertex_rows_fnv = 12;
    a.normal_row_fnv = 13;
    a.material_word = 0x4005;
    // Each row changes one field of the key, except the second, which changes only what is to be
    // ignored. The level fingerprint is changed in bit 40, which a comparison of its low 32 bits
    // would miss.
    const struct {
        const char *what;
        void (*change)(ZorvaDgnFaceCaptureCandidate &);
        int equal;
    } cases[] = {
        {"itself", [](ZorvaDgnFaceCaptureCandidate &) {}, 1},
        {"other blobs and commands",
         [](ZorvaDgnFaceCaptureCandidate &c) {
             c.blob_fingerprints[4] = 9;
             c.command_fingerprint = 9;
             c.command_index = 5;
         },
         1},
        {"another level", [](ZorvaDgnFaceCaptureCandidate &c) { c.level_fingerprint ^= 1ull << 40; }, 0},
        {"another structure 3", [](ZorvaDgnFaceCaptureCandidate &c) { ++c.structure3_fingerprint; }, 0},
        {"another tag", [](ZorvaDgnFaceCaptureCandidate &c) { c.tag = 0; }, 0},
        {"another entry", [](ZorvaDgnFaceCaptureCandidate &c) { ++c.entry; }, 0},
        {"another face", [](ZorvaDgnFaceCaptureCandidate &c) { ++c.face; }, 0},
        {"another face row", [](ZorvaDgnFaceCaptureCandidate &c) { ++c.face_row_fnv; }, 0},
        {"other vertex rows", [](ZorvaDgnFaceCaptureCandidate &c) { ++c.vertex_rows_fnv; }, 0},
        {"another normal row", [](ZorvaDgnFaceCaptureCandidate &c) { ++c.normal_row_fnv; }, 0},
        {"another material", [](ZorvaDgnFaceCaptureCandidate &c) { ++c.material_word; }, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ZorvaDgnFaceCaptureCandidate b = a;
        c.change(b);
        EXPECT_EQ(zorva_v1_structure3_capture_candidate_equal(&a, &b), c.equal);
        // Asked the other way round as well, because equality must not depend on the order of the
        // arguments.
        EXPECT_EQ(zorva_v1_structure3_capture_candidate_equal(&b, &a), c.equal);
    }
    EXPECT_EQ(zorva_v1_structure3_capture_candidate_equal(&a, nullptr), 0);
    // Two null pointers do not count as equal: without a candidate there is no face to agree on.
    EXPECT_EQ(zorva_v1_structure3_capture_candidate_equal(nullptr, nullptr), 0);
}

}  // namespace
