// Title D's runtime evidence chain: the proof that the graphics the game
// view would draw are the disc's own (the decoded level and object routes,
// the start-up bitmap atlas and a palette window).
#pragma once
#include <cstdint>

#include "veskar/trace/veskar_v1_runtime_publish.h"
#include "veskar/formats/veskar_v1_startup_media.h"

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

// The bitmap palette source: the palette window and wide atlas a capture of
// a level transition names, proven from its evidence text.
struct VeskarV1Track02BitmapPaletteSource {
    uint32_t bound[3];
    uint32_t variant;
    char track02_md5[33];
    uint32_t record, dungeon, source_level, target_level;
    uint64_t palette_raw_offset, palette_user_offset;
    uint32_t payload_checksum, decoded_checksum;
    uint32_t route_mask, atlas_checksum, route_count, nonzero_pixels;
    uint32_t source_hash;
    // palette_window_source_bound, bitmap_route_source_bound (1), then the
    // six verification and permission markers (0).
    uint32_t markers[8];
};

// The bitmap palette vector: the palette window and the wide atlas's
// first kind-2 route re-derived from the image. The route's five bank words
// are those the runtime media surface bound from it carries: route bit,
// span offset and end (low 32 bits), rows digest and data length. The
// window's three evidence words are its read and decoded evidence and its
// payload checksum; the atlas's span fields those of
// veskar_v1_runtime_bitmap_atlas_span. The palette vector is the route's
// first tile row: eight 4-bit colour indexes.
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

// The atlas's three span fields: the byte range its routes' tiles cover
// (the lowest first and the highest last tile offset, low 32 bits) and its
// tile count. The wide build adds a sample only past a route's first 16,
// which no disc's catalogue offers a kind, so the number it added is no
// field to demand: the range is.
void veskar_v1_runtime_bitmap_atlas_span(const VeskarV1Track02BitmapAtlas *atlas, uint32_t span[3]);
// 1 when the wide atlas is of variant 2, its route kinds cover bits 0 to 3,
// it holds exactly 4 routes and its three span fields are non-zero.
int veskar_v1_runtime_bitmap_atlas_complete(const VeskarV1Track02BitmapAtlas *atlas);

// The route's five bank words (see the vector above).
void veskar_v1_runtime_atlas_route_bank_words(const VeskarV1Track02AtlasRoute *route,
                                              uint32_t words[5]);
// The palette window's three evidence words: its two pieces of evidence and
// its payload checksum.
void veskar_v1_runtime_palette_window_evidence_words(const VeskarV1Track02PaletteWindow *window,
                                                     uint32_t words[3]);

// Word FNV-1a over the transition's record, dungeon and levels and the
// given words (both offsets by their low 32 bits); a result of 0 is taken as
// the offset basis, so the hash is never 0.
uint32_t veskar_v1_runtime_track02_bitmap_palette_source_hash(
    const VeskarV1Track02LevelTransitionReceipt *transition, uint64_t palette_raw_offset,
    uint64_t palette_user_offset, uint32_t payload_checksum, uint32_t decoded_checksum,
    uint32_t route_mask, uint32_t atlas_checksum, uint32_t route_count, uint32_t nonzero_pixels);
// 1 with the source filled when the transition is complete and the text
// carries the source's magic, same-capture marker and edition, the
// transition's record, dungeon and levels, every read key non-zero, a
// source hash equal to the one worked out from them, and the fixed markers.
int veskar_v1_runtime_bind_track02_bitmap_palette_source(
    const VeskarV1Track02LevelTransitionReceipt *transition, const char *text,
    VeskarV1Track02BitmapPaletteSource *out);

// 1 with the vector filled when the source is complete for the given MD5
// and the image's palette window and wide atlas are the ones it names.
int veskar_v1_runtime_decode_track02_bitmap_palette_vector(
    const VeskarV1Track02BitmapPaletteSource *source, const uint8_t *image, uint64_t length,
    const char *md5_text, VeskarV1Track02BitmapPaletteVector *out);
// The same over the window and wide atlas the decoder takes from the image
// (the window's evidence being its inspection's read and decode).
int veskar_v1_runtime_bitmap_palette_vector_from_atlas(
    const VeskarV1Track02BitmapPaletteSource *source, const VeskarV1Track02PaletteWindow *window,
    const VeskarV1Track02BitmapAtlas *atlas, VeskarV1Track02BitmapPaletteVector *out);

// ------------------------------------------------------------ render-asset proof
void veskar_v1_runtime_track02_render_asset_proof_init(VeskarV1Track02RenderAssetProof *proof);
// 1 with the proof filled from complete consumer semantics, level and
// object-table route receipts whose entry values are the semantics' anchor
// pair, a complete atlas and a promotable palette window of the same
// variant (its evidence set by whoever inspected it).
int veskar_v1_runtime_track02_render_asset_proof_from_decoded_routes(
    const VeskarV1RuntimeConsumerSemantics *semantics,
    const VeskarV1Track02LevelRouteReceipt *level_receipt,
    const VeskarV1Track02ObjectRouteReceipt *object_receipt,
    const VeskarV1Track02BitmapAtlas *atlas, const VeskarV1Track02PaletteWindow *palette,
    VeskarV1Track02RenderAssetProof *out);
// The same from the image: both route receipts captured, the wide atlas
// built and the palette window inspected (its evidence being this
// inspection's own read and decode). Refused before the image is read when
// the synthetic flag is set.
int veskar_v1_runtime_track02_render_asset_proof_from_track02_capture(
    const VeskarV1RuntimeConsumerSemantics *semantics, const uint8_t *image, uint64_t length,
    const char *md5_text, uint64_t palette_offset, int synthetic,
    VeskarV1Track02RenderAssetProof *out);
