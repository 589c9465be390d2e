// Title A's intro timing as one receipt: the swoosh, title, entrance and
// credits facts the host's intro players and the launch transaction plan
// from, the checks that the receipt still agrees with the intro modules,
// and the presentation commands the entrance player asks for step by step.
//
// Pure. Builders clear their output; for a game id other than "tk1" they
// leave it cleared and answer 1. Commands answer 1 when valid, 0 refused
// (output cleared).
#pragma once
#include <cstddef>
#include <cstdint>

#include "entrance_compat.h"

// Reference values shared by the title and the receipts.
int32_t tk1_v1_startup_title_source_animation_steps_pc34(void);      // 23
int32_t tk1_v1_startup_title_zoom_steps_pc34(void);                  // 18
int32_t tk1_v1_startup_title_frame_bank_equivalent_steps_pc34(void); // 53
int32_t tk1_v1_startup_title_presents_hold_vblanks_pc34(void);       // 30
int32_t tk1_v1_startup_title_vblank_tick_ms_pc34(void);              // 55
int32_t tk1_v1_startup_title_presents_hold_ms_pc34(void);            // 1650
int32_t tk1_v1_startup_title_post_zoom_vblanks_pc34(void);           // 2
int32_t tk1_v1_startup_title_final_guard_vblanks_pc34(void);         // 1

enum : int32_t {
    TK1_V1_MEDIA_VARIANT_PC34 = 0,
    TK1_V1_MEDIA_VARIANT_ATARI_ST = 1,
};

struct Tk1V1FullGraphicsMediaReceipt {
    int32_t valid;
    int32_t edition_variant;
    int32_t swoosh_planned;
    int32_t title_planned;
    int32_t entrance_planned;
    int32_t swoosh_vblank_ms;
    int32_t swoosh_initial_hold_ms;
    int32_t swoosh_delay_a_ms;
    int32_t swoosh_delay_b_ms;
    int32_t swoosh_final_hold_ms;
    int32_t title_presents_hold_ms;
    int32_t title_zoom_frame_delay_ms;
    int32_t title_zoom_steps;
    int32_t title_final_guard_delay_ms;
    int32_t title_cadence_pad_ms;
    int32_t title_source_steps;
    int32_t title_frame_bank_steps;
    int32_t title_steps_presented;
    int32_t title_palette_kind0;
    int32_t title_palette_kind1;
    int32_t reserved_flag0;  // the Atari ST variant counts only with this set
    int32_t reserved_flag1;
    int32_t entrance_parameter;
    int32_t entrance_source_steps;
    int32_t door_steps;
    int32_t entrance_vblank_ms;
    int32_t entrance_step6_delay_ms;
    int32_t entrance_palette_kind;  // 1 special palette, -1 none
    int32_t entrance_palette_size;
    uint32_t entrance_palette_fingerprint;
    int32_t credits_wait_vblanks;
    int32_t credits_palette_kind;
    int32_t credits_palette_size;
    uint32_t credits_palette_fingerprint;
    const char *provenance;
};

int tk1_v1_startup_full_graphics_media_receipt_pc34(const char *game_id, Tk1V1FullGraphicsMediaReceipt *out);
int tk1_v1_startup_full_graphics_media_receipt_atari_st_pc34(const char *game_id,
                                                             Tk1V1FullGraphicsMediaReceipt *out);
// The receipt's valid flag (0 without an output).
int tk1_v1_startup_full_graphics_media_receipt_for_source_pc34(const char *game_id,
                                                               Tk1V1FullGraphicsMediaReceipt *out);

// FNV-1a 32 over the 16 entries and the count; 0 for a missing table.
uint32_t tk1_v1_startup_entrance_palette_fingerprint_pc34(void);
uint32_t tk1_v1_startup_credits_palette_fingerprint_pc34(void);

int tk1_v1_startup_entrance_timing_receipt_valid_pc34(const Tk1V1FullGraphicsMediaReceipt *media);
int tk1_v1_startup_title_timing_receipt_valid_pc34(const Tk1V1FullGraphicsMediaReceipt *media);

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

struct Tk1V1CreditsCommand {
    int32_t flags[3];
    int32_t reference_palette;
    int32_t flag;
    int32_t palette_change;  // 0 the credits palette, -1 no change
    uint32_t wait_vblanks;
    uint32_t wait_ms;
    uint32_t screen_fingerprint;
    int32_t zero;
    const char *provenance;
};

// The delay of an entrance step of `kind` with `vblanks` and the step's
// one-blank flag `second`; 0 when none applies.
uint32_t tk1_v1_startup_entrance_step_delay_ms_pc34(const Tk1V1FullGraphicsMediaReceipt *media, int32_t kind,
                                                    int32_t vblanks, int32_t second);
int tk1_v1_startup_entrance_render_audio_command_pc34(const Tk1V1FullGraphicsMediaReceipt *media, int32_t step,
                                                      int32_t kind, int32_t vblanks, int32_t second,
                                                      Tk1V1EntranceCommand *out);
// `pixels` is the credits picture, width x height.
int tk1_v1_startup_entrance_credits_presentation_command_pc34(const Tk1V1FullGraphicsMediaReceipt *media,
                                                              const uint8_t *pixels, int32_t width, int32_t height,
                                                              Tk1V1CreditsCommand *out);
