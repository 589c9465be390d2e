// Structure 2 of the current level (its images: 20-byte descriptors and a
// payload of pixel and palette bytes): the descriptor receipt that ties it
// to the canonical file, the format evidence, the decode into the engine's
// texture slots, the walk of the payload as anchors (each image or palette
// start with its span to the next start), and the capture target of one
// descriptor with its key=value file for emulator captures.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/world/zorva_engine.h"

struct ZorvaV1Structure2DescriptorReceipt {
    uint32_t valid;
    int32_t level;  // -1 when not valid
    uint32_t size;
    uint64_t digest;
    uint32_t texture_count, payload_word, one;
    uint8_t summary[80];  // payload start and size, then the directory's leading counts
    uint32_t one_again, zero;
};

// No-draw trailer of an anchor packet, copied from the engine's anchor
// trailer words: no stage of the program sets them, so every anchor
// callback refuses the packet.
struct ZorvaNoDrawTrailer {
    uint32_t words[3];
};

struct ZorvaV1Structure2AnchorPacket {
    uint32_t ready;
    int32_t level;
    uint32_t size;
    uint64_t digest;
    uint32_t descriptor_index, descriptor_offset, descriptor_size;
    uint64_t descriptor_digest, digest_again;
    uint32_t is_palette, start, end, length;
    uint8_t descriptor[20];
    ZorvaNoDrawTrailer trailer;
};

struct ZorvaV1Structure2AnchorVisitReceipt {
    uint32_t complete;
    int32_t level;
    uint32_t size, reserved;
    uint64_t digest;
    uint32_t descriptor_count, anchors_listed, anchors_walked, image_anchors, palette_anchors,
        distinct_anchors, shared_anchors;
    uint64_t total_bytes;
    ZorvaNoDrawTrailer trailer;
    uint32_t reserved_again;
};

// The callback answers 0 to go on, anything else to stop the walk.
typedef int (*ZorvaStructure2AnchorCallback)(void *user,
                                             const ZorvaV1Structure2AnchorPacket *anchor);

struct ZorvaDescriptorAnchorSearch {
    uint32_t index, image_offset, palette_offset;
    ZorvaV1Structure2AnchorPacket image, palette;
    uint32_t image_found, palette_found;
};

// What the static-material capture target looks for among the payload
// anchors: one descriptor's image and palette anchor starts; the callback
// records the ends and lengths it found.
struct ZorvaStaticMaterialAnchorSearch {
    uint32_t index, image_offset, palette_offset;
    uint32_t image_end, image_length, palette_end, palette_length;
    uint32_t image_found, palette_found;
};

// An animated frame's texture and the image (first) and palette (second)
// anchor starts it names; a second value of 0 matches any palette anchor.
struct ZorvaAnimatedImageAnchorQuery {
    uint32_t texture, first, second;
    uint32_t first_found, second_found;
};

struct ZorvaV1Structure2DescriptorCaptureTarget {
    uint32_t valid;
    int32_t level;
    uint32_t size;
    uint64_t digest;
    uint32_t texture_index, record_offset;
    ZorvaLevelTexture record;
    uint32_t payload_offset, payload_size;
    uint64_t record_digest, payload_digest;
    uint32_t pixel_start, pixel_end, pixel_size;
    uint64_t pixel_digest;
    uint32_t colour_start, colour_end, colour_size;
    uint64_t colour_digest;
    uint32_t pixel_present, colour_present, colour_is_pixel;
    uint32_t ones[2], zero;
};

struct ZorvaV1Structure2FormatEvidenceReceipt {
    uint32_t ready;
    int32_t level;
    uint32_t size;
    uint64_t digest;
    uint32_t descriptors, checked, with_palette, without_palette, four_bit, four_bit_palette,
        four_bit_bare, direct, direct_palette, direct_bare, other, all_checked, all_classified;
    uint32_t evidence[4];
    uint32_t reserved[2];
};

struct ZorvaV1Structure2TextureDecodeReceipt {
    uint32_t all_decoded;
    int32_t level;
    uint32_t descriptors, decoded, four_bit, direct, reserved;
};

// 1 when valid, 0 otherwise, -1 for a null out.
int zorva_v1_current_level_structure2_descriptor_receipt(const ZorvaEngine *engine,
                                                         ZorvaV1Structure2DescriptorReceipt *out);
int zorva_v1_current_level_structure2_format_evidence_receipt(
    const ZorvaEngine *engine, ZorvaV1Structure2FormatEvidenceReceipt *out);
int zorva_v1_current_level_visit_structure2_payload_anchors(
    const ZorvaEngine *engine, ZorvaStructure2AnchorCallback callback, void *user,
    ZorvaV1Structure2AnchorVisitReceipt *out);
// The descriptor capture target's anchor callback (user: a
// ZorvaDescriptorAnchorSearch).
int zorva_v1_find_descriptor_capture_anchor(void *user, const ZorvaV1Structure2AnchorPacket *a);
// The static-material capture target's anchor callback (user: a
// ZorvaStaticMaterialAnchorSearch); -1 refuses the anchor, which stops the
// walk: without a search, an anchor whose no-draw trailer does not read
// (as none does) or one of the descriptor whose copies disagree.
int zorva_v1_find_static_material_payload_anchor(void *user, const ZorvaV1Structure2AnchorPacket *a);
// The animated frames' anchor match (user: a ZorvaAnimatedImageAnchorQuery):
// -1 for a missing query or anchor or an unusable one (not ready, empty, a
// fault in its trailer or an end that is not its start plus its length), 0
// otherwise, with the found flag of a matching image or palette anchor set.
int zorva_v1_find_animated_image_payload_anchor(void *user, const ZorvaV1Structure2AnchorPacket *a);
int zorva_v1_engine_build_structure2_descriptor_capture_target(
    const ZorvaEngine *engine, int texture, ZorvaV1Structure2DescriptorCaptureTarget *out);
// The target's key=value file through "<path>.tmp" and a rename: 1, 0 on
// any failure with nothing left behind, -1 for a null out.
int zorva_v1_engine_write_structure2_descriptor_capture_target(
    const ZorvaEngine *engine, int texture, const char *path,
    ZorvaV1Structure2DescriptorCaptureTarget *out);

uint32_t zorva_v1_saturn_15bit_to_rgba(uint16_t colour);
// One slot per descriptor; 1 when every descriptor was decoded.
int zorva_v1_current_level_decode_structure2_textures(const ZorvaEngine *engine,
                                                      ZorvaTkdfMaterial *slots, int count,
                                                      ZorvaV1Structure2TextureDecodeReceipt *out);
// Frees the engine's texture slots and decodes the current level's again;
// the decoder's answer.
int zorva_v1_decode_structure2_animation_materials(ZorvaEngine *engine);
void zorva_v1_free_structure2_textures(ZorvaEngine *engine);
