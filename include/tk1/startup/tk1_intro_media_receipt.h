// The timing and palette facts of title A's intro (swoosh, title, entrance
// and credits) that the host's intro players follow instead of hard-coding
// them, and against which every sequence is checked before it plays.
#pragma once
#include <cstdint>

struct Tk1V1FullGraphicsMediaReceipt {
    int32_t valid;                       // 1 for "tk1"; all zero otherwise
    int32_t edition_variant;             // 0 PC 3.4 reference, 1 Atari ST
    int32_t swoosh_planned;
    int32_t title_planned;
    int32_t entrance_planned;
    int32_t swoosh_vblank_ms;            // 20
    int32_t swoosh_initial_hold_ms;      // 400
    int32_t swoosh_delay_a_ms;
    int32_t swoosh_delay_b_ms;
    int32_t swoosh_final_hold_ms;        // 2,400
    int32_t title_presents_hold_ms;      // 1,650
    int32_t title_zoom_frame_delay_ms;   // 110
    int32_t title_zoom_steps;            // 18
    int32_t title_final_guard_delay_ms;  // 165
    int32_t title_cadence_pad_ms;        // 0
    int32_t title_source_steps;          // 23
    int32_t title_frame_bank_steps;      // 53
    int32_t title_steps_presented;       // 24
    int32_t title_palette_kind0;         // 3
    int32_t title_palette_kind1;         // 2
    int32_t flag_a;                      // 1 (the Atari ST variant needs it)
    int32_t flag_b;                      // 1
    int32_t entrance_parameter;          // 0
    int32_t entrance_source_steps;       // 38
    int32_t entrance_door_steps;         // 31
    int32_t entrance_vblank_ms;          // 20
    int32_t entrance_step6_delay_ms;     // 400
    int32_t entrance_palette_kind;       // 1 (-1 Atari ST)
    int32_t entrance_palette_size;       // 16 (0 Atari ST)
    uint32_t entrance_palette_fingerprint;
    int32_t credits_wait_vblanks;        // 1,800
    int32_t credits_palette_kind;        // 1 (0 Atari ST)
    int32_t credits_palette_size;        // 16 (0 Atari ST)
    uint32_t credits_palette_fingerprint;
    const char *provenance;
};
