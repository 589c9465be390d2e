// Title D's runtime evidence chain: the proof that the graphics the game
// view would draw are the disc's own (the decoded level and object routes,
// the start-up bitmap atlas and a palette window).
#pragma once
#include <cstdint>

#include "veskar_v1_startup_media.h"

// The seven entry and consumer words are the consumer semantics' level and
// object entry values (its anchor pair), its anchor word and its four
// consumer words (value, payload, level and post hashes); the record is the
// semantics' Track 02 sector.
struct VeskarV1Track02RenderAssetProof {
    uint32_t bound[2];
    uint32_t variant;
    char track02_md5[33];
    uint32_t record;
    uint32_t level_entry_value, object_entry_value;
    uint32_t anchor_word;
    uint32_t consumer_words[4];
    uint32_t level_hash, object_hash, atlas_checksum, palette_hash;
    uint32_t proofs[6];
    uint32_t blockers[2];
};

// The bitmap palette vector: the palette window and the wide atlas's
// first kind-2 route re-derived from the image. The route's five bank words
// are those a runtime media surface carries: route bit, span offset and end
// (low 32 bits), rows digest and data length.
struct VeskarV1Track02BitmapPaletteVector {
    uint32_t bound[3];
    uint32_t variant;
    char track02_md5[33];
    uint32_t record, dungeon, source_level, target_level;
    uint64_t palette_raw_offset, palette_user_offset;
    uint32_t payload_checksum, decoded_checksum;
    uint32_t evidence_words[3];
    uint32_t route_mask, atlas_checksum, route_count, nonzero_pixels;
    uint32_t span_words[3];
    uint32_t route_kind;
    uint16_t route_width, route_height;
    uint32_t bank_words[5];
    uint8_t palette_vector[8];
    uint32_t vector_hash;
    uint32_t proofs[3];
    uint32_t blockers[1];
};

// 1 when the wide atlas is of variant 2, its route kinds cover bits 0 to 3,
// it holds exactly 4 routes and its three span fields (wide samples added,
// tiles and set pixels) are non-zero.
int veskar_v1_runtime_bitmap_atlas_complete(const VeskarV1Track02BitmapAtlas *atlas);
