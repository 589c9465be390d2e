// The face adjacency receipt: one structure-1f entry's source packet, its
// transform capture target and the structure-2 source receipt, checked to
// describe the same bytes; its consumer rebuilds it and accepts it only
// when nothing changed. And the direct level-file record a host keeps in
// the engine for the level it shows (set only by the capture tools),
// verified when set and whenever its readiness is asked. Nothing is drawn.
#pragma once
#include <cstdint>

#include "zorva_structure1_scenes.h"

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
// Verifies and stores the record: 1, or 0 with no record kept (every call
// clears the stored one first). The descriptor intakes it builds are not
// available yet, so no record is stored.
int zorva_v1_engine_set_m11_direct_lev_dungeon_no_draw_receipt(
    ZorvaEngine *engine, uint64_t generation, int level, const char *md5, uint64_t length,
    uint64_t digest, const ZorvaV1DirectLevHeaderDescriptor *descriptor,
    const ZorvaV1FaceAdjacencyReceipt *adjacency);
// 1 when a stored record is still valid for exactly these host facts.
int zorva_v1_engine_m11_direct_lev_dungeon_no_draw_ready(const ZorvaEngine *engine,
                                                         uint64_t generation, int level,
                                                         const char *md5, uint64_t length,
                                                         uint64_t digest);
