// Redraws what the VDP1 drew from captured VRAM: colour-mode 1 sprites
// into title E's frame buffer (one command, a list, or a whole command
// list found in VRAM), the same into an RGBA picture with uniform Gouraud
// shading, colour-mode 5 sprites into an RGBA picture, and mode-0 normal
// sprites previewed or blended over one. Every replay works on a copy and
// commits only on success.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/view/zorva_framebuffer.h"
#include "zorva/tools/zorva_saturn_capture.h"
#include "zorva/formats/zorva_vdp1.h"

enum : uint32_t {
    ZORVA_CAPTURE_PICTURE_PIXELS = 320 * 224,
    // The direct-colour picture: the pixels and one more word, carried.
    ZORVA_CAPTURE_DIRECT_PICTURE_WORDS = 320 * 224 + 1,
};

// One command to replay. Unless the texture is blank, exactly one of the
// two reference sets is flagged; a reference holds the same bytes with the
// two bytes of every 16-bit word exchanged.
struct ZorvaV1Vdp1CaptureEntry {
    const uint8_t *command;
    size_t command_size;
    const uint8_t *texture;
    size_t texture_size;
    const uint8_t *lookup;
    size_t lookup_size;
    const uint8_t *reference_texture;
    size_t reference_texture_size;
    const uint8_t *reference_lookup;
    size_t reference_lookup_size;
    uint32_t references;
    uint32_t result_copies;
    const uint8_t *alternative_texture;
    size_t alternative_texture_size;
    const uint8_t *alternative_lookup;
    size_t alternative_lookup_size;
    uint32_t alternative_references;
    uint32_t enable, blank_texture, degenerate_allowed;
    int32_t offset_x, offset_y;
    uint32_t system_clip_present, system_clip_x, system_clip_y;
    uint32_t user_clip_present, user_clip_x1, user_clip_y1, user_clip_x2, user_clip_y2;
    uint32_t bank;  // 0 to 240
};

struct ZorvaV1Vdp1CompositeResult {
    uint32_t drawn, texture_reference_checked, lookup_reference_checked, copies,
        alternative_checked;
    uint32_t computed, computed_again, mode0, one, no_end_code_cut, reserved;
    uint32_t drawn_pixels, transparent_pixels, end_code_pixels, blank_mode, bank;
    int32_t offset_x, offset_y;
};

struct ZorvaV1Vdp1CompositeSequenceRequest {
    const ZorvaV1Vdp1CaptureEntry *entries;
    uint32_t count;  // 1 to 256
    uint32_t enable_a, enable_b, enable_c;
    int32_t expected_x, expected_y;
    // Per entry, all three or none: expected x, expected y, use flag.
    const int32_t *expected_xs;
    const int32_t *expected_ys;
    const uint32_t *use_flags;
    uint32_t enable_d, enable_e;
    uint32_t screen_x, screen_y;
};

struct ZorvaV1Vdp1CompositeSequenceResult {
    uint32_t verdict, one_a, count, computed, texture_checked, lookup_checked, copies, blank,
        tolerated, one_b;
    int32_t expected_x, expected_y;
    uint32_t one_c, one_d, clean, drawn_pixels, transparent_pixels, end_code_pixels,
        first_enable, screen_x, screen_y;
};

// Answers nonzero to take a mode-1 command, filling the entry's references
// and bank; the replay fills the rest.
typedef int (*ZorvaV1Vdp1MaterialResolver)(const uint8_t *vram, size_t vram_size,
                                           const uint8_t *command, size_t command_size,
                                           const ZorvaVdp1Command *parsed, uint32_t address,
                                           ZorvaV1Vdp1CaptureEntry *entry, void *data);

struct ZorvaV1Vdp1ReplayRequest {
    const uint8_t *vram;
    size_t vram_size;  // 0x80000
    uint32_t copr;
    ZorvaV1Vdp1MaterialResolver resolver;
    void *resolver_data;
    uint32_t accept_other;
    uint32_t clip_override, clip_x, clip_y;
    // An explicit list, checked by the trace; none lets the finder choose.
    const uint32_t *addresses;
    uint32_t address_count;
};

struct ZorvaV1Vdp1ReplayResult {
    uint32_t success;
    ZorvaV1Vdp1CommandSequence sequence;
    uint32_t taken, skipped, outside, other;
    ZorvaV1Vdp1CompositeSequenceResult composite;
};

struct ZorvaV1Vdp1RgbaSequenceRequest {
    const ZorvaV1Vdp1CaptureEntry *entries;
    const uint32_t *order_keys;  // strictly increasing, below the bound
    uint32_t count;              // 1 to 256
    uint32_t order_bound;
    int32_t offset_x, offset_y;
    uint32_t system_clip_present, system_clip_x, system_clip_y;
    const uint8_t *gouraud_table;
    size_t gouraud_table_size;
};

// A Saturn colour (red bits 0-4, green 5-9, blue 10-14) as 0xAARRGGBB,
// each channel widened with its top bits repeated below, alpha 0xFF.
uint32_t bgr555_to_rgba(uint16_t colour);
// 1 when both runs are as long and b holds a's bytes with every 16-bit
// word's two bytes exchanged (an odd length is never equal).
int swapped_words_equal(const uint8_t *a, size_t a_size, const uint8_t *b, size_t b_size);
// One uniform Gouraud word over a colour: 16 in a channel leaves it.
uint32_t apply_uniform_gouraud_rgba(uint32_t rgba, uint16_t gouraud);

int zorva_v1_vdp1_capture_composite_mode1(ZorvaFramebuffer *fb,
                                          const ZorvaV1Vdp1CaptureEntry *entry,
                                          ZorvaV1Vdp1CompositeResult *result);
int zorva_v1_vdp1_capture_composite_mode1_sequence(
    ZorvaFramebuffer *fb, const ZorvaV1Vdp1CompositeSequenceRequest *request,
    ZorvaV1Vdp1CompositeSequenceResult *result);
int zorva_v1_vdp1_capture_composite_mode1_rgba_sequence(
    uint32_t *picture, const ZorvaV1Vdp1RgbaSequenceRequest *request,
    ZorvaV1Vdp1CompositeSequenceResult *result);
// 1 when something was drawn into the direct-colour picture.
int zorva_v1_vdp1_capture_decode_direct_color(uint32_t *picture,
                                              const ZorvaV1Vdp1CaptureEntry *entry,
                                              ZorvaV1Vdp1CompositeResult *result);
int zorva_v1_vdp1_capture_preview_mode0_normal(uint32_t *picture, const uint8_t *command,
                                               size_t command_size, const uint8_t *vram,
                                               size_t vram_size, const ZorvaVdp2Capture *context,
                                               int32_t x_offset, int32_t y_offset,
                                               int32_t clip_x, int32_t clip_y, uint32_t *drawn);
int zorva_v1_vdp1_capture_blend_mode0_normal(uint32_t *picture, const uint8_t *command,
                                             size_t command_size, const uint8_t *vram,
                                             size_t vram_size, const ZorvaVdp2Capture *context,
                                             int32_t x_offset, int32_t y_offset, int32_t clip_x,
                                             int32_t clip_y, uint32_t *drawn);
int zorva_v1_vdp1_capture_replay_vram_sequence(ZorvaFramebuffer *fb,
                                               const ZorvaV1Vdp1ReplayRequest *request,
                                               ZorvaV1Vdp1ReplayResult *result);

int zorva_v1_vdp1_capture_replay_runtime_frame(ZorvaFramebuffer *fb, const uint8_t *capture,
                                               size_t length, uint32_t ordinal,
                                               ZorvaV1Vdp1MaterialResolver resolver, void *data,
                                               ZorvaV1SaturnRuntimeCaptureFrame *frame,
                                               ZorvaV1Vdp1ReplayResult *result);
int zorva_v1_vdp1_capture_replay_runtime_frame_mode1_sequence(
    ZorvaFramebuffer *fb, const uint8_t *capture, size_t length, uint32_t ordinal,
    ZorvaV1Vdp1MaterialResolver resolver, void *data, ZorvaV1SaturnRuntimeCaptureFrame *frame,
    ZorvaV1Vdp1ReplayResult *result);
int zorva_v1_vdp1_capture_decode_direct_color_runtime_frame(
    uint32_t *picture, const uint8_t *capture, size_t length, uint32_t ordinal,
    ZorvaV1SaturnRuntimeCaptureFrame *frame, ZorvaV1Vdp1CommandSequence *sequence,
    ZorvaV1Vdp1CompositeResult *result);
int zorva_v1_vdp1_capture_replay_runtime_frame_mode1_material(
    ZorvaFramebuffer *fb, const uint8_t *capture, size_t length, uint32_t ordinal,
    ZorvaV1Vdp1MaterialResolver resolver, void *data, ZorvaV1SaturnRuntimeCaptureFrame *frame,
    ZorvaV1Vdp1CommandSequence *sequence, ZorvaV1Vdp1CompositeResult *result,
    uint32_t *address);
