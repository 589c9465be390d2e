// The face adjacency receipt: one structure-1f entry's source packet, its
// transform capture target and the structure-2 source receipt, checked to
// describe the same bytes; its consumer rebuilds it and accepts it only
// when nothing changed. And the direct level-file record a host keeps in
// the engine for the level it shows (set only by the capture tools),
// verified when set and whenever its readiness is asked. Nothing is drawn.
#pragma once
#include <cstdint>

#include "zorva/world/zorva_structure1_scenes.h"

struct ZorvaV1FaceAdjacencyReceipt {
    uint32_t ready;
    ZorvaV1Structure1fSourcePacket packet;  // trailer preset (1, 0, 1)
    ZorvaV1Structure1fTransformCaptureTarget transform;
    ZorvaStructure2SourceReceipt source;
    uint32_t checks[4];
    uint32_t zero;
    ZorvaNoDrawTrailer trailer;  // preset (1, 0, 1)
};

// 1 when every check holds, 0 otherwise (filled as far as it got), -1 for
// a null out.
int zorva_v1_engine_build_structure1f2_face_adjacency_transform_receipt(
    const ZorvaEngine *engine, int entry, ZorvaV1FaceAdjacencyReceipt *out);
// 1 when the receipt is acceptable and still current.
int zorva_v1_engine_consume_structure1f2_face_adjacency_transform_no_draw(
    const ZorvaEngine *engine, const ZorvaV1FaceAdjacencyReceipt *receipt);

// The level file's header and structure-1f region as a host describes it.
struct ZorvaV1DirectLevHeaderDescriptor {
    uint32_t ready;
    int32_t level;
    uint32_t must_be_zero, descriptor_size;  // 20
    uint64_t header_digest;                  // of the file's first 20 bytes
    uint32_t region_offset, region_size, record_count;
    uint64_t region_digest, level_digest;
    ZorvaNoDrawTrailer trailer;
};

// 1 when the descriptor still describes the current level file.
int zorva_v1_engine_direct_lev_header_descriptor_is_current(
    const ZorvaEngine *engine, const ZorvaV1DirectLevHeaderDescriptor *descriptor, int level,
    uint64_t digest);

// The three descriptor intakes the direct level record holds: the
// structure-1f entry the face adjacency receipt names, the structure-2 face
// and material behind its bound structure-3 face, and that face's
// structure-3 topology. Each is built afresh from the level bytes; its
// trailer reads (1, 0, 1) whether or not the build succeeded.
struct ZorvaV1Structure1fDescriptorIntake {
    uint32_t ready;
    int32_t level;
    uint64_t generation, level_digest;
    int32_t entry;
    uint32_t span_offset, span_size, zero;
    uint64_t span_digest;
    uint8_t mesh_entry, face;
    uint16_t zero16;
    uint32_t success[2];
    ZorvaNoDrawTrailer trailer;
};

struct ZorvaV1Structure2FaceDescriptorIntake {
    uint32_t ready;
    int32_t level;
    uint64_t generation, level_digest;
    int32_t entry;
    uint32_t mesh_entry, face, row_offset, row_size;  // 12
    uint64_t row_digest;
    uint32_t descriptor_index, descriptor_offset, descriptor_size;  // 20
    uint64_t descriptor_digest;
    uint32_t image_anchor_offset, image_bytes;
    uint64_t image_digest;
    uint32_t palette_anchor_offset, palette_bytes;
    uint64_t palette_digest;
    uint32_t success[2];
    ZorvaNoDrawTrailer trailer;
    uint32_t reserved;
};

struct ZorvaV1Structure3TopologyDescriptorIntake {
    uint32_t ready;
    int32_t level;
    uint64_t generation, level_digest;
    int32_t entry;
    uint32_t mesh_entry, face, row_offset, row_size, zero;
    uint64_t row_digest;
    uint32_t vertex_table_offset, vertex_table_size;  // vertex count x 12
    uint64_t vertex_table_digest;
    uint32_t vertex_count, face_vertex_count;  // 3 or 4
    uint64_t face_vertex_digest;               // the face's vertex rows in its index order
    uint32_t normal_offset, normal_size;       // 12
    uint64_t normal_digest;
    uint32_t success[2];
    ZorvaNoDrawTrailer trailer;
    uint32_t reserved;
};

// The direct level-file record the engine keeps for the level a host shows.
struct ZorvaV1DirectLevDungeonReceipt {
    uint32_t ready;
    int32_t level;
    uint64_t generation;
    char md5[33];
    uint64_t length, digest;
    ZorvaV1DirectLevHeaderDescriptor header;
    ZorvaV1Structure1fDescriptorIntake structure1f;
    ZorvaV1Structure2FaceDescriptorIntake structure2_face;
    ZorvaV1Structure3TopologyDescriptorIntake structure3_topology;
    ZorvaV1FaceAdjacencyReceipt adjacency;
    ZorvaNoDrawTrailer trailer;  // (1, 0, 1)
    uint32_t reserved;
};

// 1 / 0; each clears its output on failure except the trailer.
int zorva_v1_engine_build_m11_structure1f_descriptor_intake(
    const ZorvaEngine *engine, uint64_t generation, int level, uint64_t digest,
    const ZorvaV1DirectLevHeaderDescriptor *header, const ZorvaV1FaceAdjacencyReceipt *adjacency,
    ZorvaV1Structure1fDescriptorIntake *out);
int zorva_v1_engine_build_m11_structure2_face_descriptor_intake(
    const ZorvaEngine *engine, uint64_t generation, int level, uint64_t digest,
    const ZorvaV1Structure1fDescriptorIntake *structure1f,
    ZorvaV1Structure2FaceDescriptorIntake *out);
int zorva_v1_engine_build_m11_structure3_topology_descriptor_intake(
    const ZorvaEngine *engine, uint64_t generation, int level, uint64_t digest,
    const ZorvaV1Structure1fDescriptorIntake *structure1f,
    const ZorvaV1Structure2FaceDescriptorIntake *structure2_face,
    ZorvaV1Structure3TopologyDescriptorIntake *out);
// 1 when both are ready, agree from the level to the last digest and carry
// their success words and an accepted trailer.
int zorva_v1_engine_m11_structure1f_descriptor_matches(const ZorvaV1Structure1fDescriptorIntake *a,
                                                       const ZorvaV1Structure1fDescriptorIntake *b);
int zorva_v1_engine_m11_structure2_face_descriptor_matches(
    const ZorvaV1Structure2FaceDescriptorIntake *a, const ZorvaV1Structure2FaceDescriptorIntake *b);
int zorva_v1_engine_m11_structure3_topology_descriptor_matches(
    const ZorvaV1Structure3TopologyDescriptorIntake *a,
    const ZorvaV1Structure3TopologyDescriptorIntake *b);

// Verifies, builds the three intakes and stores the record: 1, or 0 with
// no record kept (every call clears the stored one first). The generation
// must exceed the last one stored.
int zorva_v1_engine_set_m11_direct_lev_dungeon_no_draw_receipt(
    ZorvaEngine *engine, uint64_t generation, int level, const char *md5, uint64_t length,
    uint64_t digest, const ZorvaV1DirectLevHeaderDescriptor *descriptor,
    const ZorvaV1FaceAdjacencyReceipt *adjacency);
// 1 when a stored record is still valid for exactly these host facts: its
// header current, each intake rebuilt equal and its face adjacency receipt
// still accepted; out (optional, cleared first) then receives a copy.
int zorva_v1_engine_m11_direct_lev_dungeon_no_draw_ready(const ZorvaEngine *engine,
                                                         uint64_t generation, int level,
                                                         const char *md5, uint64_t length,
                                                         uint64_t digest,
                                                         ZorvaV1DirectLevDungeonReceipt *out);
// Drops the stored record (a level load does).
void zorva_v1_engine_clear_m11_direct_lev_dungeon_no_draw_receipt(ZorvaEngine *engine);
