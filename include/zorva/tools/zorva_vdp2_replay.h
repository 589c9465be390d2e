// Captured VDP2 state into pictures and into title E's frame buffer: the
// NBG0 and NBG1 bitmaps and the NBG1 tile map of a runtime capture frame,
// the NBG1 bitmap, tile map and STABG picture composited after a check
// against reference copies, and the viewport operations that run these
// and the VDP1 replays on the engine viewport, keeping their results there.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/view/zorva_framebuffer.h"
#include "zorva/tools/zorva_saturn_capture.h"
#include "zorva/tools/zorva_vdp1_replay.h"

struct ZorvaViewport;

enum : uint32_t {
    ZORVA_CAPTURE_BITMAP_WIDTH = 512,
    ZORVA_CAPTURE_BITMAP_HEIGHT = 256,
    ZORVA_CAPTURE_BITMAP_BYTES = 512 * 256,
    ZORVA_CAPTURE_REGISTER_ORDER_BIG = 1,
    ZORVA_CAPTURE_REGISTER_ORDER_LITTLE = 2,
};

// One 16-bit register: order 1 big-endian, 2 little-endian, anything else
// decided from the block (80 00 or 00 80 first, else the plausibility
// score). The block must hold at least 0x2A bytes and offset + 2.
uint16_t read_register16_ordered(const uint8_t *registers, size_t offset, uint32_t order);
// A colour RAM entry (big-endian unless order is 2) as 0xAARRGGBB with the
// channel's top bits repeated below.
uint32_t cram_to_rgba_ordered(const uint8_t *entry, uint32_t order);
// The same for a little-endian entry.
uint32_t palette_to_rgba(const uint8_t *entry);

struct ZorvaV1Vdp2BitmapCompositeRequest {
    const uint8_t *vram_bitmap;
    size_t vram_bitmap_size;  // 0x20000
    const uint8_t *cram;
    size_t cram_size;  // 0x1000
    const uint8_t *registers;
    size_t register_size;  // more than 231
    uint32_t order;
    const uint8_t *reference_bitmap;
    size_t reference_bitmap_size;  // 0x20000
    const uint8_t *reference_cram;
    size_t reference_cram_size;  // 512
    uint32_t enable_a, enable_b, enable_c;
    uint32_t source_x, source_y, destination_x, destination_y, width, height;
    uint32_t zero;
};

struct ZorvaV1Vdp2BitmapComposite {
    uint32_t drawn, ones_a[2], zero, ones_b[4], drawn_again, drawn_count, transparent_count;
    uint32_t source_x, source_y, destination_x, destination_y, width, height, reserved;
};

struct ZorvaV1Vdp2TilemapCompositeRequest {
    const uint8_t *names;
    size_t names_size;
    const uint8_t *characters;
    size_t characters_size;
    const uint8_t *cram;
    size_t cram_size;  // 0x1000
    const uint8_t *registers;
    size_t register_size;
    uint32_t order;
    const uint8_t *reference_names;
    size_t reference_names_size;
    const uint8_t *reference_characters;
    size_t reference_characters_size;
    const uint8_t *reference_cram;
    size_t reference_cram_size;  // 0x1000
    uint32_t map_width, map_height;  // cells, 1 to 1,024
    uint32_t zero_a, zero_b;
    uint32_t destination_x, destination_y;
    uint32_t enable_a, enable_b, enable_c;
};

struct ZorvaV1Vdp2TilemapComposite {
    uint32_t drawn, zero, ones[8], drawn_again, drawn_count, transparent_count, cells_drawn,
        bits_per_pixel, destination_x, destination_y, map_width, map_height;
};

struct ZorvaV1Vdp2BitmapDecode {
    uint32_t success, one_a, one_b, nbg1_mark, nbg0_mark, ones[5], reserved, opaque_count,
        transparent_count, vram_offset, reserved_last;
};

struct ZorvaV1Vdp2TilemapDecode {
    uint32_t success, ones_a[5], zeros[3], one_b, zero, drawn_count, transparent_count,
        distinct_cells, bits_per_pixel, destination_x, destination_y, map_width, map_height;
};

struct ZorvaV1Vdp2RuntimeTilemapRequest {
    uint32_t names_offset, characters_offset, characters_size;
    const uint8_t *reference_names;
    size_t reference_names_size;
    const uint8_t *reference_characters;
    size_t reference_characters_size;
    const uint8_t *reference_cram;
    size_t reference_cram_size;
    uint32_t map_width, map_height;
    uint32_t zero_a, zero_b;
    uint32_t destination_x, destination_y;
    uint32_t enable_a, enable_b;
};

struct ZorvaV1StabgCompositeRequest {
    const uint8_t *file;
    size_t file_size;  // below 2 GiB
    const uint8_t *reference_picture;  // 320 x 168 indexes
    size_t reference_stride, reference_size;
    const uint8_t *reference_palette;  // 512 bytes
    size_t reference_palette_size;
    uint32_t destination_x, destination_y;  // 0, at most 56
    uint32_t enable_a, enable_b, enable_c;
};

struct ZorvaV1StabgComposite {
    uint32_t ones[9], reserved[2], destination_x, destination_y, width, height, drawn_count,
        transparent_count, reserved_last;
    uint64_t palette_digest;
};

struct ZorvaV1Vdp12Composition {
    uint32_t success, one_a, one_b, vdp1_composited, vdp1_over, vdp1_under, stabg_layer, clean,
        layer_drawn, vdp1_drawn;
};

struct ZorvaV1Vdp12CompositionRequest {
    const ZorvaV1Vdp2BitmapCompositeRequest *bitmap;
    const ZorvaV1Vdp2TilemapCompositeRequest *tilemap;
    const ZorvaV1StabgCompositeRequest *stabg;
    const ZorvaV1Vdp1CompositeSequenceRequest *vdp1;
    uint32_t tilemap_selector, stabg_selector, vdp1_over, vdp1_under, enable;
};

// The viewport's capture-replay area: the direct-colour picture and the
// last result of each viewport replay.
struct ZorvaViewportCaptureReplays {
    uint32_t direct_colour_picture[ZORVA_CAPTURE_DIRECT_PICTURE_WORDS];
    ZorvaV1Vdp1CompositeResult vdp1;
    ZorvaV1Vdp1CompositeSequenceResult vdp1_sequence;
    ZorvaV1Vdp1CompositeResult direct_colour;
    ZorvaV1Vdp2BitmapComposite nbg1;
    ZorvaV1Vdp2TilemapComposite nbg1_tilemap;
    ZorvaV1StabgComposite stabg;
    ZorvaV1Vdp12Composition composition;
    ZorvaV1Vdp12Composition runtime_over_tilemap;
    ZorvaV1Vdp2TilemapDecode runtime_tilemap;
    ZorvaV1Vdp1ReplayResult runtime_vdp1;
};

int zorva_v1_vdp2_capture_composite_nbg1_bitmap(ZorvaFramebuffer *fb,
                                                const ZorvaV1Vdp2BitmapCompositeRequest *request,
                                                ZorvaV1Vdp2BitmapComposite *result);
// Decodes into a 512 x 256 RGBA plane.
int zorva_v1_vdp2_capture_decode_runtime_frame_nbg1_bitmap(
    uint32_t *plane, const uint8_t *capture, size_t length, uint32_t ordinal,
    ZorvaV1SaturnRuntimeCaptureFrame *frame, ZorvaV1Vdp2RegisterReceipt *receipt,
    ZorvaV1Vdp2BitmapDecode *result);
int zorva_v1_vdp2_capture_decode_runtime_frame_nbg0_bitmap(
    uint32_t *plane, const uint8_t *capture, size_t length, uint32_t ordinal,
    ZorvaV1SaturnRuntimeCaptureFrame *frame, ZorvaV1Vdp2RegisterReceipt *receipt,
    ZorvaV1Vdp2BitmapDecode *result);
// Checks every cell before writing anything: a refusal leaves the frame
// buffer as it was.
int zorva_v1_vdp2_capture_composite_nbg1_tilemap(ZorvaFramebuffer *fb,
                                                 const ZorvaV1Vdp2TilemapCompositeRequest *request,
                                                 ZorvaV1Vdp2TilemapComposite *result);
int zorva_v1_vdp2_capture_replay_runtime_frame_nbg1_tilemap(
    ZorvaFramebuffer *fb, const uint8_t *capture, size_t length, uint32_t ordinal,
    const ZorvaV1Vdp2RuntimeTilemapRequest *request, ZorvaV1Vdp2TilemapComposite *result);
int zorva_v1_vdp2_capture_decode_runtime_frame_nbg1_tilemap(
    ZorvaFramebuffer *fb, const uint8_t *capture, size_t length, uint32_t ordinal,
    uint32_t source_x, uint32_t source_y, uint32_t width, uint32_t height,
    uint32_t destination_x, uint32_t destination_y, ZorvaV1SaturnRuntimeCaptureFrame *frame,
    ZorvaV1Vdp2RegisterReceipt *receipt, ZorvaV1Vdp2TilemapDecode *result);
int zorva_v1_stabg_capture_composite(ZorvaFramebuffer *fb,
                                     const ZorvaV1StabgCompositeRequest *request,
                                     ZorvaV1StabgComposite *result);

// The viewport operations: each returns the verdict of what it ran and
// keeps that operation's result in the viewport's slot for it.
int zorva_viewport_replay_vdp1_capture(ZorvaViewport *viewport,
                                       const ZorvaV1Vdp1CaptureEntry *entry);
int zorva_viewport_replay_vdp1_capture_sequence(
    ZorvaViewport *viewport, const ZorvaV1Vdp1CompositeSequenceRequest *request);
int zorva_viewport_replay_vdp1_direct_color_capture(ZorvaViewport *viewport,
                                                    const ZorvaV1Vdp1CaptureEntry *entry);
int zorva_viewport_replay_vdp2_nbg1_capture(ZorvaViewport *viewport,
                                            const ZorvaV1Vdp2BitmapCompositeRequest *request);
int zorva_viewport_replay_vdp2_nbg1_tilemap_capture(
    ZorvaViewport *viewport, const ZorvaV1Vdp2TilemapCompositeRequest *request);
int zorva_viewport_replay_vdp12_capture_composition(
    ZorvaViewport *viewport, const ZorvaV1Vdp12CompositionRequest *request);
// Decodes the frame's NBG1 tile map into the viewport and replays the
// frame's VDP1 list over it; a failure restores the picture.
int zorva_viewport_replay_vdp12_runtime_frame_mode1_over_tilemap(
    ZorvaViewport *viewport, const uint8_t *capture, size_t length, uint32_t ordinal,
    uint32_t source_x, uint32_t source_y, uint32_t width, uint32_t height,
    uint32_t destination_x, uint32_t destination_y, ZorvaV1Vdp1MaterialResolver resolver,
    void *resolver_data);
