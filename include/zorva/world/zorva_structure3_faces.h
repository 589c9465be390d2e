// The current level's structure-3 faces as packets: one face of one mesh
// entry with its vertices, face row, digests and material, in three
// families (static-textured geometry, animated-textured, untextured), the
// visitors that walk every face of a family through a callback, and the
// complete source scene receipt that checks the walks account for every
// face. A consumer takes a packet only when its no-draw trailer reads
// (non-zero, 0, non-zero); no builder sets it, so every walk stops at its
// first ready packet and the scene is never complete on a level with faces.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/world/zorva_structure2.h"
#include "zorva/world/zorva_structure3_route.h"

struct ZorvaV1VisitReceipt {
    uint32_t complete;
    int32_t level;
    uint32_t size, reserved;
    uint64_t digest;
    uint32_t entries, faces_walked, accepted, delivered, all_delivered;
    uint32_t reserved_words[7];
};

// One static-textured face with the structure-2 descriptor its material
// names and that descriptor's image and palette anchors in the level file.
struct ZorvaV1Structure3StaticMaterialCaptureTarget {
    uint32_t ready;
    int32_t level;  // -1 until built
    uint32_t size;
    uint64_t digest;
    int32_t entry, face;
    uint32_t row_offset;
    uint64_t row_digest;
    uint16_t indexes[4];
    uint8_t flags, byte9;
    uint16_t material_word;
    uint32_t triangle, material_index;
    ZorvaV1Structure2DescriptorCaptureTarget descriptor;
    uint32_t image_anchor_known, image_anchor_offset;
    int32_t palette_anchor_offset;  // -1 without a palette
    uint32_t one, palette_present;
    uint32_t image_next_anchor_offset, image_candidate_bytes, palette_next_anchor_offset,
        palette_candidate_bytes, image_candidate_present, palette_candidate_present;
    uint32_t ones[2], preset_one, zeros[2];
};

struct ZorvaV1Structure3GeometryPacket {
    uint32_t ready, second, capture_bound;
    int32_t level;
    uint32_t size;
    uint64_t digest;
    int32_t entry, face;
    uint32_t row_offset, row_size;
    uint64_t row_digest, digest_again;
    uint64_t descriptor_digest;
    uint32_t image_anchor_offset, image_candidate_bytes, palette_anchor_offset,
        palette_candidate_bytes;
    ZorvaMeshFace face_record;
    int32_t vertices[4][3];
    uint32_t vertex_count;
    int32_t normal[3];
    ZorvaV1Structure3StaticMaterialCaptureTarget capture_target;  // zero unless built
    uint32_t material_index, material_present;
    uint32_t reserved[3];
    ZorvaNoDrawTrailer trailer;
};

struct ZorvaV1Structure3AnimatedMaterialPacket {
    uint32_t ready[4];
    int32_t level;
    uint32_t size;
    uint64_t digest;
    int32_t entry, face;
    uint32_t row_offset;
    uint64_t row_digest;
    ZorvaMeshFace face_record;
    int32_t vertices[4][3];
    uint32_t vertex_count;
    int32_t normal[3];
    uint32_t sequence_index, sequence_id, first_frame_code, texture_index, start_word,
        words_scanned, frame_words, jump_words;
    ZorvaV1Structure2DescriptorCaptureTarget descriptor;
    uint32_t reserved[4];
    ZorvaNoDrawTrailer trailer;
};

// One frame of an animated face: the frame word of its sequence and the
// structure-2 descriptor the frame names. A consumer needs the last word
// set, which no stage of the program does, so every item is refused.
struct ZorvaV1Structure3AnimatedImageItem {
    uint32_t ready[4];
    int32_t level;
    int32_t entry, face;
    uint32_t sequence_index, frame, word_offset;
    uint64_t word_digest;
    uint16_t frame_code, texture_index;
    ZorvaV1Structure2DescriptorCaptureTarget descriptor;
    uint32_t reserved[4];
    uint32_t must_be_zero, last;
};

struct ZorvaV1Structure3ImageVisitReceipt {
    uint32_t complete;
    int32_t level;
    uint32_t size, reserved;
    uint64_t digest;
    uint32_t faces_visited, frames_expected, frames_delivered, all_delivered;
    uint32_t reserved_words[7];
};

// The frame walk's look-up of each frame's descriptor among the structure-2
// payload anchors.
struct ZorvaV1Structure3AnimatedPayloadAnchorReceipt {
    uint32_t ready;
    int32_t level;
    uint32_t size;
    uint64_t digest;
    uint32_t faces_visited, frames_walked, frames_anchored, complete;
};

struct ZorvaV1Structure3UntexturedFacePacket {
    uint32_t ready, second, third;
    int32_t level;
    uint32_t size;
    uint64_t digest;
    int32_t entry, face;
    uint32_t row_offset;
    uint64_t row_digest;
    ZorvaMeshFace face_record;
    int32_t vertices[4][3];
    uint32_t vertex_count;
    int32_t normal[3];
    uint32_t colour_word;
    uint32_t reserved[4];
    ZorvaNoDrawTrailer trailer;
};

struct ZorvaV1Structure3CompleteSourceSceneReceipt {
    uint32_t ready;
    int32_t level;
    uint32_t size;
    uint64_t digest;
    ZorvaV1VisitReceipt geometry, animated;
    ZorvaV1Structure3ImageVisitReceipt images;
    ZorvaV1Structure3AnimatedPayloadAnchorReceipt anchors;
    ZorvaV1VisitReceipt untextured;
    uint32_t face_total, delivered_total;
    uint32_t image_consistent, anchor_consistent;
    uint32_t s2_descriptors, s2_listed, s2_walked, s2_images, s2_palettes, structure2_consistent;
    uint32_t faces_consistent, reserved[2], format_evidence;
    ZorvaNoDrawTrailer trailer;
    uint32_t reserved_last;
};


// The static-material capture target of one face: 1 when built, 0 (target
// cleared, level -1) when a check fails, -1 for a null out. Its anchors
// come from the payload-anchor walk, which stops at the first anchor (no
// anchor's no-draw trailer reads), so no target is ever built yet.
int zorva_v1_engine_build_structure3_static_material_capture_target(
    const ZorvaEngine *engine, int entry, int face, ZorvaV1Structure3StaticMaterialCaptureTarget *out);

// 1 and the packet, 0 for a face of another family or a failed check
// (packet cleared, level -1), -1 for a null out.
int zorva_v1_current_level_structure3_package_geometry_packet(const ZorvaEngine *engine, int entry,
                                                              int face,
                                                              ZorvaV1Structure3GeometryPacket *out);
int zorva_v1_current_level_structure3_animated_material_packet(
    const ZorvaEngine *engine, int entry, int face, ZorvaV1Structure3AnimatedMaterialPacket *out);
int zorva_v1_current_level_structure3_untextured_face_packet(
    const ZorvaEngine *engine, int entry, int face, ZorvaV1Structure3UntexturedFacePacket *out);

// The callbacks answer 0 to go on; a null callback accepts every packet.
typedef int (*ZorvaGeometryPacketCallback)(void *user, const ZorvaV1Structure3GeometryPacket *p);
typedef int (*ZorvaAnimatedPacketCallback)(void *user,
                                           const ZorvaV1Structure3AnimatedMaterialPacket *p);
typedef int (*ZorvaUntexturedPacketCallback)(void *user,
                                             const ZorvaV1Structure3UntexturedFacePacket *p);
// 1 when the walk completed with every accepted packet delivered, 0
// otherwise, -1 for a null out.
int zorva_v1_current_level_visit_structure3_package_geometry(const ZorvaEngine *engine,
                                                             ZorvaGeometryPacketCallback callback,
                                                             void *user, ZorvaV1VisitReceipt *out);
int zorva_v1_current_level_visit_structure3_animated_materials(const ZorvaEngine *engine,
                                                               ZorvaAnimatedPacketCallback callback,
                                                               void *user,
                                                               ZorvaV1VisitReceipt *out);
int zorva_v1_current_level_visit_structure3_untextured_faces(const ZorvaEngine *engine,
                                                             ZorvaUntexturedPacketCallback callback,
                                                             void *user, ZorvaV1VisitReceipt *out);
// The frame walk of animated faces. The item callback answers 0 to go on;
// a null one accepts every item.
typedef int (*ZorvaAnimatedImageCallback)(void *user, const ZorvaV1Structure3AnimatedImageItem *item);
struct ZorvaAnimatedImageWalk {
    const ZorvaEngine *engine;
    ZorvaAnimatedImageCallback callback;
    void *user;
    ZorvaV1Structure3ImageVisitReceipt *receipt;
};
// The animated-packet callback of the frame walk (user: a
// ZorvaAnimatedImageWalk): 0 when every frame of the face was delivered,
// -1 when the packet or one of its frames is refused, which stops the walk.
int zorva_v1_visit_structure3_animated_material_images_for_face(
    void *walk, const ZorvaV1Structure3AnimatedMaterialPacket *packet);
// Every frame of every animated face: 1 when the animated walk completed and
// every expected frame was delivered, 0 otherwise, -1 for a null out.
int zorva_v1_current_level_visit_structure3_animated_material_images(
    const ZorvaEngine *engine, ZorvaAnimatedImageCallback callback, void *user,
    ZorvaV1Structure3ImageVisitReceipt *out);
struct ZorvaAnimatedPayloadAnchorWalk {
    const ZorvaEngine *engine;
    ZorvaV1Structure3AnimatedPayloadAnchorReceipt *receipt;
};
// The frame walk's fixed item callback (user: a ZorvaAnimatedPayloadAnchorWalk):
// 0 when the frame's descriptor has its image anchor (and its palette
// anchor, when it has a palette) among the payload anchors, -1 otherwise.
int zorva_v1_visit_structure3_animated_material_payload_anchor(
    void *walk, const ZorvaV1Structure3AnimatedImageItem *item);
// 1 when every frame was walked and anchored, 0 otherwise, -1 for a null out.
int zorva_v1_current_level_visit_structure3_animated_material_payload_anchors(
    const ZorvaEngine *engine, ZorvaV1Structure3AnimatedPayloadAnchorReceipt *out);
int zorva_v1_current_level_structure3_complete_source_scene_receipt(
    const ZorvaEngine *engine, ZorvaV1Structure3CompleteSourceSceneReceipt *out);
