// The current level's structure-1f entries (objects, sensors, decorations
// and items placed on squares, in six families) walked as a source scene,
// one packet per entry to a caller's callback, and the lookup of one entry
// through that walk. Nothing is drawn.
#pragma once
#include <cstdint>

#include "zorva/tools/zorva_capture_checks.h"
#include "zorva/formats/zorva_level_receipts.h"
#include "zorva/formats/zorva_meshes.h"
#include "zorva/world/zorva_structure2.h"
#include "zorva/world/zorva_structure3_route.h"

struct ZorvaV1Structure1fSourcePacket {
    uint32_t ready;
    int32_t level;
    uint32_t size;
    uint64_t digest;
    int32_t entry;
    ZorvaLevelObject object;
    uint32_t span_offset, span_size;
    uint64_t span_digest, digest_again;
    uint32_t family_low, family_high;
    ZorvaNoDrawTrailer trailer;  // (1, 0, 1)
    uint32_t reserved;
};

struct ZorvaV1Structure1fVisitReceipt {
    uint32_t complete;
    int32_t level;
    uint32_t size, reserved;
    uint64_t digest;
    uint32_t entries, walked, low, high, families[6], complete_again;
    ZorvaNoDrawTrailer trailer;  // left clear
};

typedef int (*ZorvaStructure1fCallback)(void *user, const ZorvaV1Structure1fSourcePacket *p);

// 1 when the walk completed and its counts agree with the level's
// structure-1f spatial receipt, 0 otherwise, -1 for a null out.
int zorva_v1_current_level_visit_structure1f_source_scene(const ZorvaEngine *engine,
                                                          ZorvaStructure1fCallback callback,
                                                          void *user,
                                                          ZorvaV1Structure1fVisitReceipt *out);
// 1 and the entry's packet (its trailer preset to (1, 0, 1)); 0 for an
// index out of range, no level or a walk that did not reach it; -1 for a
// null out.
// The lookups' walk callbacks: the packet of the wanted entry is copied
// (into the slot, or into the lookup record) and answers 1, which ends the
// walk; any other packet answers 0.
struct ZorvaStructure1fEntryLookup {
    int32_t wanted;
    ZorvaV1Structure1fSourcePacket *slot;
    int32_t found;
};
int zorva_v1_structure1f_entry_lookup_consumer(void *user,
                                               const ZorvaV1Structure1fSourcePacket *packet);
int zorva_v1_current_level_lookup_structure1f_source_entry(const ZorvaEngine *engine, int entry,
                                                           ZorvaV1Structure1fSourcePacket *out);

struct ZorvaV1Structure1cSourcePacket {
    uint32_t ready;
    int32_t level;
    uint32_t size;
    uint64_t digest;
    uint32_t entry;       // 1-based
    uint32_t table_word;  // the file's big-endian word with its bytes reversed
    uint32_t referenced, references;
    int32_t first_x, first_y, last_x, last_y;  // -1 when unreferenced
    ZorvaNoDrawTrailer trailer;                // left clear
};

struct ZorvaV1Structure1cVisitReceipt {
    uint32_t complete;
    int32_t level;
    uint32_t size, reserved;
    uint64_t digest;
    uint32_t word_count, to_walk, walked, referenced, unreferenced, referencing_squares;
    ZorvaNoDrawTrailer trailer;  // left clear
};

struct ZorvaV1Structure1cCellSource {
    uint32_t found;
    int32_t x, y;
    uint32_t collision_ref;
    uint32_t table_word, referenced, references;
    int32_t first_x, first_y, last_x, last_y;
};

typedef int (*ZorvaStructure1cCallback)(void *user, const ZorvaV1Structure1cSourcePacket *p);

// 1 when every collision entry was walked, 0 otherwise, -1 for a null out.
int zorva_v1_current_level_visit_structure1c_source_scene(const ZorvaEngine *engine,
                                                          ZorvaStructure1cCallback callback,
                                                          void *user,
                                                          ZorvaV1Structure1cVisitReceipt *out);
// 1 and the entry square (x, y) refers to; 0 outside the level, without a
// reference or when the entry is not found referenced; -1 for a null out.
struct ZorvaStructure1cCellLookup {
    uint32_t wanted;  // the 1-based entry
    ZorvaV1Structure1cSourcePacket packet;
    int32_t found;
};
int zorva_v1_structure1c_cell_lookup_consumer(void *user,
                                              const ZorvaV1Structure1cSourcePacket *packet);
int zorva_v1_current_level_lookup_structure1c_cell_source(const ZorvaEngine *engine, int x, int y,
                                                          ZorvaV1Structure1cCellSource *out);

struct ZorvaV1TransformCameraFramingReceipt {
    uint32_t ready;
    int32_t level;
    uint32_t size;
    uint64_t digest;
    int32_t x, y, facing;
    uint32_t one;
    int32_t square_kind;
    uint16_t collision_ref, relation_ref;
    ZorvaLevelSelectorReceipt transform_selector;
    uint32_t selector_ready, reserved;
};

struct ZorvaV1Structure1fFaceMeshReceipt {
    uint32_t ready;
    int32_t level;
    uint32_t match, size;
    ZorvaStructure3AttachmentReceipt attachment;
    uint32_t usable, zero[2];
};

// The party's square and the level's transform selectors behind the level
// source gate: 1 when filled, 0 otherwise, -1 for a null out.
int zorva_v1_current_level_transform_camera_framing_receipt(
    const ZorvaEngine *engine, ZorvaV1TransformCameraFramingReceipt *out);
// The level's structure-3 attachment: 1 when usable, 0 otherwise, -1 for
// a null out.
int zorva_v1_current_level_structure1f_face_mesh_receipt(const ZorvaEngine *engine,
                                                         ZorvaV1Structure1fFaceMeshReceipt *out);

struct ZorvaV1Structure1fDirectMeshBinding {
    uint32_t ready;
    int32_t level;
    uint32_t size;
    uint64_t digest;
    int32_t entry, owner_x, owner_y;
    uint16_t structure1a_index;
    uint8_t mesh_entry, transform_selector, face;
    ZorvaV1Structure3CaptureTarget target;
    uint32_t success[2], preset, zero;
};

struct ZorvaV1Structure1fDirectMeshPacket {
    uint32_t ready;
    ZorvaV1Structure1fDirectMeshBinding binding;
    ZorvaMeshFace face_record;
    int32_t vertices[4][3];
    int32_t normal[3];
    uint32_t vertex_count, ready_again, reserved[2];
    ZorvaNoDrawTrailer trailer;  // (1, 0, 1)
};

struct ZorvaV1Structure1fTransformCaptureTarget {
    uint32_t ready;
    ZorvaV1Structure1fDirectMeshPacket packet;
    ZorvaLevelTransformTableReceipt table;
    ZorvaLevelSelectorReceipt selector;
    uint32_t success[4];
    ZorvaNoDrawTrailer trailer;  // (1, 0, 1)
};

// A wall-family structure-1f entry bound to the structure-3 face it names
// (with the capture tools' structure-3 target of that face), the face's
// geometry, and the transform capture target built on them; each 1 when
// built, 0 otherwise, -1 for a null out.
int zorva_v1_engine_build_structure1f_direct_mesh_binding(const ZorvaEngine *engine, int entry,
                                                          ZorvaV1Structure1fDirectMeshBinding *out);
int zorva_v1_engine_build_structure1f_direct_mesh_geometry_packet(
    const ZorvaEngine *engine, int entry, ZorvaV1Structure1fDirectMeshPacket *out);
int zorva_v1_engine_build_structure1f_transform_capture_target(
    const ZorvaEngine *engine, int entry, ZorvaV1Structure1fTransformCaptureTarget *out);
