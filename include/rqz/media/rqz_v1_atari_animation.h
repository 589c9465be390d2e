// Title B's Atari ST title animation: the script (ANIMATE.SCR) of
// big-endian commands over the pictures, palettes and sounds of its
// graphics file (ANIMATE.DAT), the tracing walk that summarises a script
// without drawing, the decoding walk that composes the frame shown at a
// vertical blank, and the emulated vertical-blank clock that paces it.
#pragma once
#include <cstddef>
#include <cstdint>

struct RqzV1AtariStGraphicsLoader;

enum : int {
    RQZ_ANIMATION_MAX_COMMANDS = 4096,
    RQZ_ANIMATION_STEP_BOUND = 65536,
    RQZ_ANIMATION_SLOTS = 256,
    RQZ_ANIMATION_FRAME = 64000,
    // Pixels one decoding walk may decode, copy and blit: 256 whole frames.
    RQZ_ANIMATION_PIXEL_BOUND = 256 * RQZ_ANIMATION_FRAME,
};

struct RqzV1AnimationScriptItem {
    uint16_t code;
    uint16_t count;
    uint16_t parameters[14];
    uint64_t offset;
};

struct RqzV1AtariStAnimationSlot {
    uint16_t item;
    uint16_t type;  // 0 picture, 1 palette, 2 sound
    uint32_t loaded;
    uint8_t *pixels;  // owned
    uint16_t width, height;
    int32_t x0;  // also the slot's loop counter
    int32_t y0, x1, y1;
    int16_t key;  // -1 none
    uint16_t extra[5];
};

struct RqzV1AtariStAnimationTrace {
    uint32_t ok;
    uint32_t steps;
    uint32_t clock;
    int16_t palette_waits, copies, blits;
    uint16_t shows, sounds;
    int16_t last_shown_item;
    uint16_t last_palette_reference;
    int16_t final_item;
    int16_t final_palette;
    int16_t shown_items[4];
    int16_t shown_palettes[4];
    uint32_t show_clocks[4];
    int16_t sound_items[4];
    uint16_t sound_parameters[4];
    uint32_t sound_clocks[4];
    int16_t failed_code;
    uint16_t failed_index;
};

struct RqzV1AtariStAnimationAssetCounts {
    uint32_t valid;
    int16_t item_count, command_count;
    int16_t palette_loads, picture_loads, sound_loads;
    int16_t bad_loads;
};

// -1 for a code outside 1-30.
int rqz_v1_animation_script_parameter_count(int code);
// 0 at an end command; -1 bad arguments, -2 data cut short, -3 a code
// outside 1-30, -4 too many commands, -5 no end command (count out then the
// commands read).
int rqz_v1_animation_script_parse(const uint8_t *bytes, size_t length, RqzV1AnimationScriptItem *items,
                                  size_t capacity, size_t *count);
// 1 with the 48-byte palette of a 32-byte palette item.
int rqz_v1_atari_st_animation_decode_p4b1_palette(const uint8_t *bytes, size_t size, uint8_t *palette);
int rqz_v1_atari_st_animation_palette_reference_is_loaded(const RqzV1AtariStAnimationSlot *slots, uint32_t reference);
// The item a reference resolves to, 0xFFFF when it is not valid.
uint32_t rqz_v1_atari_st_animation_palette_item_for_reference(const RqzV1AtariStAnimationSlot *slots,
                                                              uint32_t reference);

void rqz_v1_atari_st_animation_slot_release(RqzV1AtariStAnimationSlot *slot);
int rqz_v1_atari_st_animation_slot_decode_img1(RqzV1AtariStGraphicsLoader *loader, RqzV1AtariStAnimationSlot *slot);
int rqz_v1_atari_st_animation_slot_copy_image(RqzV1AtariStAnimationSlot *destination,
                                              const RqzV1AtariStAnimationSlot *source, int keep_pixels);
int rqz_v1_atari_st_animation_blit_transparent(const RqzV1AtariStAnimationSlot *source,
                                               RqzV1AtariStAnimationSlot *destination,
                                               const RqzV1AtariStAnimationSlot *rectangle, int x, int y);

// A new buffer (the caller frees it) with the item decoded; 0 for an item
// at or past the count, an empty item or a short read.
int rqz_v1_atari_st_animation_read_item(RqzV1AtariStGraphicsLoader *loader, int item, uint8_t **bytes,
                                        size_t *size);
int rqz_v1_atari_st_animation_trace_loaded(RqzV1AtariStGraphicsLoader *loader, const uint8_t *script, size_t length,
                                           RqzV1AtariStAnimationTrace *trace);
// 1 with the frame (64,000 colour indices) and 48-byte palette of the
// target blank. The walk is bounded like the trace, failing at the bound,
// and also by the pixels it works on (RQZ_ANIMATION_PIXEL_BOUND).
int rqz_v1_atari_st_animation_decode_frame_loaded(RqzV1AtariStGraphicsLoader *loader, const uint8_t *script,
                                                  size_t length, uint32_t target_blank, uint8_t *frame,
                                                  uint8_t *palette, const RqzV1AtariStAnimationTrace *trace_in,
                                                  RqzV1AtariStAnimationTrace *trace_out);
int rqz_v1_atari_st_animation_trace_script(const char *graphics_path, const uint8_t *script, size_t length,
                                           RqzV1AtariStAnimationTrace *trace);
int rqz_v1_atari_st_animation_validate_assets(const char *graphics_path, const uint8_t *script, size_t length,
                                              RqzV1AtariStAnimationAssetCounts *counts);
int rqz_v1_atari_st_animation_decode_frame_at_vbl_indexed(const char *graphics_path, const uint8_t *script,
                                                          size_t length, uint32_t target_blank, uint8_t *frame,
                                                          uint8_t *palette, RqzV1AtariStAnimationTrace *trace);

// One picture item (30-36, 75-84) with one palette item (0-29) as 320 x 200
// RGBA (capacity at least 256,000 bytes).
int rqz_v1_atari_st_animation_render_rgba(const char *graphics_path, int picture_item, int palette_item,
                                          uint8_t *rgba, size_t capacity);
// The picture shown at the end of the script, and the raw picture item of
// show 0-3 with the palette in force after it (RGBA, or colour indices and
// the 48-byte palette).
int rqz_v1_atari_st_animation_render_final_rgba(const char *graphics_path, const uint8_t *script, size_t length,
                                                uint8_t *rgba, size_t capacity, RqzV1AtariStAnimationTrace *trace);
int rqz_v1_atari_st_animation_render_presented_rgba(const char *graphics_path, const uint8_t *script, size_t length,
                                                    int show, uint8_t *rgba, size_t capacity,
                                                    RqzV1AtariStAnimationTrace *trace);
int rqz_v1_atari_st_animation_decode_presented_indexed(const char *graphics_path, const uint8_t *script,
                                                       size_t length, int show, uint8_t *frame, uint8_t *palette,
                                                       RqzV1AtariStAnimationTrace *trace);

// A start-up picture item (big-endian width and height, then IMG3 code)
// to width x height colour indices: 1, or 0 with the output cleared.
int rqz_v1_startup_img3_decode_to_indexed_pc34_compat(const uint8_t *item, size_t size, int width, int height,
                                                      uint8_t *out, size_t capacity);

// ------------------------------------------------------------ vertical blank

struct RqzV1AtariStVblank {
    void (*pre_blank)(void *user);
    void (*handler)(void *user);
    void *user;
    uint32_t blank_counts[2];
    uint32_t handler_runs;
    uint32_t peak_pending;
    uint32_t pending;
    uint32_t busy;
    uint32_t phase;  // 4 idle, 3 while the handler runs
};

void rqz_v1_atari_st_vblank_init(RqzV1AtariStVblank *clock, void (*pre_blank)(void *), void (*handler)(void *),
                                 void *user);
// 1 when delivered; 0 for a null clock or one without a handler.
int rqz_v1_atari_st_vblank_deliver(RqzV1AtariStVblank *clock);
