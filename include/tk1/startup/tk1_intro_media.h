// The entrance player's command for one step of the entrance routine: what
// to draw, the door frame with its rattle cue, and how long the step lasts,
// from the intro timing receipt. Pure; 1 valid, 0 refused (output cleared).
#pragma once
#include <cstdint>

#include "tk1/startup/entrance_compat.h"
#include "tk1/startup/tk1_intro_media_receipt.h"

// Edition variants of the intro timing receipt.
enum : int32_t {
    TK1_V1_MEDIA_VARIANT_PC34 = 0,
    TK1_V1_MEDIA_VARIANT_ATARI_ST = 1,
};

// What the entrance player draws for one routine step.
enum : int32_t {
    TK1_V1_ENTRANCE_RENDER_PLAIN = 1,
    TK1_V1_ENTRANCE_RENDER_MICRO_DUNGEON = 2,
    TK1_V1_ENTRANCE_RENDER_SCREEN = 3,
    TK1_V1_ENTRANCE_RENDER_DOORS = 4,
};

struct Tk1V1EntranceCommand {
    int32_t flags[4];
    int32_t flag5;
    int32_t render_mode;
    int32_t reference_palette;
    int32_t sound_cue[4];  // 1, 1, 2, 145 for the door rattle
    int32_t step;
    int32_t door_frame;  // 0 none
    int32_t entrance_palette_kind;
    uint32_t entrance_palette_fingerprint;
    EntranceDoorAnimationStep door;  // cleared when no door frame
    int32_t door_last_value;
    uint32_t delay_ms;
};

int tk1_v1_startup_entrance_render_audio_command_pc34(const Tk1V1FullGraphicsMediaReceipt *media, int32_t step,
                                                      int32_t kind, int32_t vblanks, int32_t second,
                                                      Tk1V1EntranceCommand *out);
