// The face adjacency receipt: one structure-1f entry's source packet, its
// transform capture target and the structure-2 source receipt, checked to
// describe the same bytes; its consumer rebuilds it and accepts it only
// when nothing changed. Nothing is drawn.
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
