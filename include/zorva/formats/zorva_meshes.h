// Structure-3 meshes read on demand from the level bytes the engine keeps:
// one entry's vertices, faces and normals, the mesh record built from
// them, whether every mesh of the level is usable geometry, and how the
// wall objects attach to mesh faces.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/formats/zorva_level.h"

enum : int32_t { ZORVA_MESH_MAX_VERTICES = 4096, ZORVA_MESH_MAX_FACES = 4096 };

struct ZorvaMeshEntrySummary {
    int32_t entry_index, vertex_count, face_count, normal_count, vertices_fit, faces_fit,
        normals_fit, header_readable, extracted, reserved;
};

struct ZorvaMeshVertex {
    int32_t x, y, z;  // 16.16 fixed point
};

struct ZorvaMeshFace {
    uint16_t indexes[4];
    uint8_t flags, byte9;
    uint16_t material_word;  // material kind x 256 + material index
    uint8_t triangle;
};

// 0 when the entry was copied, -1 otherwise; the summary holds what the
// checks found. Capacities of 0 only read the summary.
int zorva_v1_level_extract_structure3_mesh_entry(const ZorvaLevel *level, const uint8_t *bytes,
                                                 size_t size, int entry, ZorvaMeshVertex *vertices,
                                                 int vertex_capacity, ZorvaMeshFace *faces,
                                                 int face_capacity, ZorvaMeshVertex *normals,
                                                 int normal_capacity,
                                                 ZorvaMeshEntrySummary *summary);

struct ZorvaMeshBuildFace {
    uint16_t indexes[4];
    uint8_t flags;
    uint16_t material_word;
};

struct ZorvaMeshBuildInput {
    const ZorvaMeshVertex *vertices;
    int32_t vertex_count;
    const ZorvaMeshBuildFace *faces;
    int32_t face_count;
    int32_t source_proven, topology_proven, vectors_proven;
};

enum : int32_t {
    ZORVA_MESH_READY = 0,
    ZORVA_MESH_BLOCKED_INPUT = 1,
    ZORVA_MESH_BLOCKED_SOURCE = 2,
    ZORVA_MESH_BLOCKED_TOPOLOGY = 3,
    ZORVA_MESH_BLOCKED_FACE = 4,
};

struct ZorvaMeshRecordFace {
    int32_t first_index, corners;
    uint8_t flags;
    uint16_t material_word;
    int32_t material_class;  // 0 untextured, 1 static texture, 2 animated
};

struct ZorvaMeshRecord {
    int32_t status;
    ZorvaMeshVertex vertices[ZORVA_MESH_MAX_VERTICES];
    uint16_t indexes[4 * ZORVA_MESH_MAX_FACES];
    ZorvaMeshRecordFace faces[ZORVA_MESH_MAX_FACES];
    int32_t vertex_count, face_count, index_count, triangles, quadrilaterals, untextured_faces,
        static_faces, animated_faces, geometry_copied;
    int32_t zero_flag, built, zero_flag_again, any_textured, has_static, has_animated,
        any_textured_again, has_static_again, has_animated_again, has_static_third,
        has_animated_third, any_textured_copies[3];
};

// 1 when built, 0 otherwise; the record is zeroed and its status set
// either way. The record is large: callers allocate it.
int zorva_v1_dgn_mesh_build(const ZorvaMeshBuildInput *input, ZorvaMeshRecord *mesh);
const char *zorva_v1_dgn_mesh_status_name(int status);
// 1 when every mesh of the level builds; the face total is written only
// when it equals the level's total faces.
int zorva_v1_level_structure3_mesh_geometry_ready(const ZorvaLevel *level, const uint8_t *bytes,
                                                  size_t size, int *face_total);

struct ZorvaStructure3AttachmentReceipt {
    int32_t relation_ready, directory_usable, topology_ready, normal_pairs_ready, candidates,
        attached, faces_in_range, models_out_of_range, faces_out_of_range, ready, ready_again,
        reserved;
};

// 0; -1 for a missing output. Face counts are the load's, per mesh entry.
int zorva_v1_level_structure3_attachment_receipt(const ZorvaLevel *level,
                                                 ZorvaStructure3AttachmentReceipt *out);

enum : uint32_t { ZORVA_FACE_CAPTURE_TAG = 0xD3F42B1Fu };

// What the capture tools expect of one structure-3 face: fingerprints of
// the level file (title E's FNV-1a 64), of structure 3 (FNV-1a 32), of the
// face's row, its vertex rows (one hash over them in corner order) and its
// normal row (FNV-1a 32 each), its material word, and of five capture
// blobs and the VDP1 command bytes (title E's FNV-1a 64).
struct ZorvaDgnFaceCaptureCandidate {
    uint64_t level_fingerprint;
    uint32_t structure3_fingerprint, tag;
    int32_t entry, face;
    uint32_t face_row_fnv, vertex_rows_fnv, normal_row_fnv;
    uint16_t material_word;
    uint64_t blob_fingerprints[5], command_fingerprint;
    int32_t command_index, command_limit;
};

// 1 when both candidates exist and name the same face: the same level
// fingerprint and the same eight words after it (structure-3 fingerprint,
// tag, entry, face, the three row fingerprints and the material word); the
// blobs and commands they expect are not compared. 0 otherwise.
int zorva_v1_structure3_capture_candidate_equal(const ZorvaDgnFaceCaptureCandidate *a,
                                                const ZorvaDgnFaceCaptureCandidate *b);

struct ZorvaDgnFaceCaptureBinding {
    int32_t both_proofs, first_proof, second_proof, level_matches, structure3_matches, constant_a,
        constant_b, face_row_matches, vertex_rows_match, normal_row_matches, material_matches,
        blob_matches[5], command_bytes_match, commands_parsed, command_count_matches, all_match,
        reserved[2], checked;
};

struct ZorvaDgnCaptureBlob {
    const uint8_t *bytes;
    long length;
};

// 0 when everything matches, or when a proof is missing or the level,
// structure 3 or the face differ (the binding says which); -1 for refused
// input and for a mismatch among the blobs and commands.
int zorva_v1_dgn_bind_structure3_face_capture_candidate(
    const ZorvaLevel *level, const uint8_t *bytes, size_t size, int first_proof, int second_proof,
    const ZorvaDgnFaceCaptureCandidate *candidate, const ZorvaDgnCaptureBlob blobs[5],
    const uint8_t *commands, long command_length, ZorvaDgnFaceCaptureBinding *binding);
// The same binding for a capture of six lanes: blobs 1-5 and the command
// lane, the expected fingerprints made with `digest` (the capture tools
// use their own start value). The command lane is counted in whole 32-byte
// commands, and that count stands where the first blob's length stands
// above: the first lane of such a capture is the texture, not a command
// index.
int zorva_v1_dgn_bind_structure3_face_capture_command_lane(
    const ZorvaLevel *level, const uint8_t *bytes, size_t size, int first_proof, int second_proof,
    const ZorvaDgnFaceCaptureCandidate *candidate, const ZorvaDgnCaptureBlob blobs[5],
    const uint8_t *commands, long command_length, uint64_t (*digest)(const uint8_t *, size_t),
    ZorvaDgnFaceCaptureBinding *binding);
