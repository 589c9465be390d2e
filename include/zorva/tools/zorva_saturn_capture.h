// Runtime captures of title E's two video processors, frame by frame: the
// container reader (the program's own container and the other emulator's),
// the VDP2 register receipt and the VDP1 command lists that drew a frame.
// Every reader works on the caller's buffer and length, accepts a frame
// only when every block fits, and allocates nothing.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    ZORVA_CAPTURE_VDP1_BLOCK_SIZE = 0x100000,
    ZORVA_CAPTURE_VDP1_VRAM_SIZE = 0x80000,
    ZORVA_CAPTURE_FRAMEBUFFER_SIZE = 0x40000,
    ZORVA_CAPTURE_VDP2_BLOCK_SIZE = 0x81200,
    ZORVA_CAPTURE_VDP2_REGISTER_SIZE = 512,
    ZORVA_CAPTURE_VDP2_VRAM_SIZE = 0x80000,
    ZORVA_CAPTURE_CRAM_SIZE = 0x1000,
    ZORVA_CAPTURE_STATE_MAX = 191,
    ZORVA_CAPTURE_MAX_COMMANDS = 256,
    ZORVA_CAPTURE_CONTAINER_OWN = 1,
    ZORVA_CAPTURE_CONTAINER_MEDNAFEN = 2,
};

struct ZorvaV1SaturnRuntimeCaptureFrame {
    uint32_t found, ordinal;
    uint32_t state_parsed, state_parsed_again;
    uint32_t tvmr, fbcr, ptmr, edsr, lopr, copr, ret, fb;
    uint32_t clip_present, sysclipx, sysclipy;
    uint32_t vdp1_not_blank, state_usable, reserved;
    const uint8_t *vdp1_vram, *framebuffer0, *framebuffer1, *separator, *cram, *vdp2_vram,
        *vdp2_registers;
    uint64_t vdp1_vram_size, framebuffer_size, cram_size, vdp2_vram_size, register_size;
    uint32_t container_kind, mednafen;
    uint64_t one;
};

// 1 with the frame of that ordinal, 0 otherwise (the record cleared, its
// last word 1).
int zorva_v1_saturn_runtime_capture_frame(const uint8_t *capture, size_t length, uint32_t ordinal,
                                          ZorvaV1SaturnRuntimeCaptureFrame *frame);
// One state line without its line feed ("state=tvmr:…,fb:N" and the
// optional clip corner): 1 when it parses, its values then in the frame.
int parse_state(const char *text, size_t length, ZorvaV1SaturnRuntimeCaptureFrame *frame);

struct ZorvaV1Vdp2RegisterReceipt {
    uint32_t valid, byte_order;  // 1 big-endian, 2 little-endian
    uint16_t tvmd, bgon, chctla, chctlb, bmpna, pncn1, craofa, spctl, wctla, wctlb, wctlc, wctld,
        ccctl, prina, prinb;
    uint16_t nbg1_scroll_x, nbg1_scroll_y;
    uint8_t nbg0_bitmap_palette, nbg1_bitmap_palette;
    uint32_t nbg0_enabled, nbg0_bitmap, nbg0_colour_count, nbg1_enabled, nbg1_bitmap,
        nbg1_character_size, nbg1_colour_count;
    uint8_t nbg0_priority, nbg1_priority;
    uint16_t reserved;
    uint32_t one;
};

// How plausible a reading of the display, screen-enable and character
// control words is; the byte order of an own capture's registers is the
// reading that scores higher (big-endian only when strictly higher).
int zorva_v1_vdp2_register_plausibility(uint16_t tvmd, uint16_t bgon, uint16_t chctla);
// 1 for a big-endian reading of the block's first 0x2A bytes by that score.
int zorva_v1_vdp2_registers_big_endian_by_score(const uint8_t *registers);
int zorva_v1_saturn_runtime_capture_vdp2_register_receipt(
    const ZorvaV1SaturnRuntimeCaptureFrame *frame, ZorvaV1Vdp2RegisterReceipt *receipt);

struct ZorvaV1Vdp1CommandSequenceRequest {
    const uint8_t *vram;
    size_t vram_size;  // 0x80000
    uint32_t copr;     // at most 0xFFFC, a multiple of 4
    uint32_t clip_override, clip_x, clip_y;
};

struct ZorvaV1Vdp1CommandSequence {
    uint32_t found, end, one_a, end_again, local_seen, one_b;
    uint32_t copr_address, first_address, end_address, command_count, drawing_count,
        user_clip_count, system_clip_count;
    uint32_t clip_present, clip_x, clip_y;
    uint32_t local_count;
    int32_t first_local_x, first_local_y;
    uint32_t user_clip_x1, user_clip_y1, user_clip_x2, user_clip_y2;
    uint32_t addresses[ZORVA_CAPTURE_MAX_COMMANDS];
    int32_t local_x[ZORVA_CAPTURE_MAX_COMMANDS], local_y[ZORVA_CAPTURE_MAX_COMMANDS];
    uint32_t local_flag[ZORVA_CAPTURE_MAX_COMMANDS];
};

// The list that drew the frame: every start address is walked, and of the
// lists that pass COPR, draw, set local coordinates and clip, the one with
// the most drawing commands (then the fewest commands) wins.
int zorva_v1_vdp1_command_sequence_frame(const ZorvaV1Vdp1CommandSequenceRequest *request,
                                         ZorvaV1Vdp1CommandSequence *sequence);
// Checks a given list: the walk from its first address must meet every
// listed address in order and end on the END command at the last one.
int zorva_v1_vdp1_command_sequence_trace(const uint8_t *vram, size_t vram_size,
                                         const uint32_t *addresses, uint32_t count,
                                         ZorvaV1Vdp1CommandSequence *sequence);
