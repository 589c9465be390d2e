// What title D's start-up screens take from the player's Track 02, gathered
// in one fixed-size receipt: the hero roster, the prompt, the tile samples
// with their wide atlas and its routes by kind, the font, and the identity
// of the disc's first bank anchor. Every reader's answer is kept as its
// status; only the complete-routes test decides whether the pictures can
// be used.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/formats/veskar_v1_startup_media.h"
#include "veskar/world/veskar_v1_world_record.h"

struct VeskarV1RuntimeMediaIdentity {
    int32_t ok;
    int32_t variant;
    uint64_t anchor_index;
    uint64_t anchor_offset;
    uint16_t first_word, last_word, stride;
    int32_t sync;
    uint32_t header_word;
    uint64_t header_offset, sync_offset;
    uint32_t check;  // header ^ last ^ first << 16 ^ anchor offset
};

struct VeskarV1StartupRouteGroup {
    uint32_t mask;
    int32_t count;
    uint64_t tiles;
};

// Per-kind arrays are in the order 1, 2, 4, 8.
struct VeskarV1StartupMediaReceipt {
    int32_t variant;
    char md5[33];
    uint64_t length;
    int32_t ready;
    int32_t sample_status;
    int32_t sample_count;
    uint32_t sample_kind_mask;
    uint64_t sample_pixels;
    uint32_t sample_digest;
    int32_t kind_present[4];
    int32_t atlas_built;
    int32_t atlas_route_count;
    uint32_t atlas_kind_mask;
    uint64_t atlas_tiles;
    uint64_t atlas_pixels;
    uint32_t atlas_hash;
    VeskarV1Track02BitmapAtlas atlas;
    VeskarV1RuntimeMediaIdentity identity;
    int32_t kind_samples[4];
    uint64_t kind_pixels[4];
    uint32_t kind_digests[4];
    uint64_t route_tiles[4];
    uint16_t route_widths[4];
    uint64_t route_offsets[4][4];  // first and last tile, first and last user offset
    VeskarV1StartupRouteGroup complete, raw_group, iso_group;
    int32_t roster_status;  // -1 before the roster was looked for
    int32_t roster_count;
    char roster_names[8][16];
    char roster_titles[8][32];
    int32_t marker_status;  // -1 before the markers were looked for
    int32_t prompt_length;
    char prompt[40];
    int32_t font_present;
    VeskarV1Track02FontTiles font;
};

// One complete atlas route of a receipt, copied out whole.
struct VeskarV1StartupRawBitmapRoute {
    int32_t ok;
    int32_t variant;
    char md5[33];
    int32_t kind;
    uint64_t tile_count;
    uint16_t width, height;
    uint64_t first_offset, last_offset, first_user_offset;
    uint64_t nonzero;
    uint32_t hash;
    uint8_t rows[8][256];
};

void veskar_v1_startup_media_state_receipt_init(VeskarV1StartupMediaReceipt *receipt);
// The same clearing under the name the start-up media module offers.
void veskar_v1_startup_media_init(VeskarV1StartupMediaReceipt *receipt);
// Fills the receipt from the image; the answer is in the receipt.
int veskar_v1_startup_media_capture_track02_state_receipt(const uint8_t *track02, uint64_t length,
                                                          const char *md5,
                                                          VeskarV1StartupMediaReceipt *receipt);
// The capture proper, which the operation above runs: the receipt cleared
// (statuses -1), then identity, roster, markers, samples, atlas and font.
int veskar_v1_startup_media_capture_track02(const uint8_t *track02, uint64_t length, const char *md5,
                                            VeskarV1StartupMediaReceipt *receipt);
// The bank signal's answer; the identity of anchor 0 when it is 1.
int veskar_v1_startup_media_capture_runtime_identity(const uint8_t *track02, uint64_t length,
                                                     const char *md5,
                                                     VeskarV1RuntimeMediaIdentity *identity);
// The same operation under a second name.
int veskar_v1_startup_media_capture_track02_identity(const uint8_t *track02, uint64_t length, const char *md5,
                                                     VeskarV1RuntimeMediaIdentity *identity);
// 1 when every kind has more than 11 samples and a route of more than 11
// tiles at least 96 pixels wide, with 48 samples and tiles at least.
int veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(
    const VeskarV1StartupMediaReceipt *receipt);

// Binds a complete receipt into the world's runtime media: the last atlas
// route of each kind 1, 2, 4 and 8 becomes surface 1 to 4, then the
// receipt's identity is stored. The receipt's MD5 must name its own
// variant, which the atlas shares. The surfaces point into the receipt's
// pixel rows, so the receipt must outlive the world's use of them. 1 on
// success; any refusal leaves the runtime media cleared and gives 0.
int veskar_v1_startup_media_bind_runtime_receipt(VeskarV1World *world, const VeskarV1StartupMediaReceipt *receipt);
// Inspects the start-up palette window of variants 1, 2 and 5 and binds
// nothing: where the runtime media's start-up palette comes from is not
// known, so it answers 0 in every case.
int veskar_v1_startup_media_bind_runtime_palette(VeskarV1World *world, const uint8_t *track02, uint64_t length,
                                                 const char *md5);
// Copies the first atlas route of one kind (1, 2, 4 or 8) out of a complete
// receipt whose MD5, variant and atlas agree and whose own variant's route
// group holds the kind: 1 with the route, 0 (out cleared) otherwise.
int veskar_v1_startup_media_consume_raw_bitmap_route(const VeskarV1StartupMediaReceipt *receipt, int32_t kind,
                                                     VeskarV1StartupRawBitmapRoute *out);
