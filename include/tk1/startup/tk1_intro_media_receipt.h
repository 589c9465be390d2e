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

// The receipt of the PC 3.4 reference sequence for "tk1" (1); for another
// game id the receipt is all zero (and the answer still 1). 0 without an
// output.
int tk1_v1_startup_full_graphics_media_receipt_pc34(const char *game_id, Tk1V1FullGraphicsMediaReceipt *out);
// The same, turned into the Atari ST variant when valid.
int tk1_v1_startup_full_graphics_media_receipt_atari_st_pc34(const char *game_id,
                                                             Tk1V1FullGraphicsMediaReceipt *out);
// Builds the PC receipt and answers its valid flag.
int tk1_v1_startup_full_graphics_media_receipt_for_source_pc34(const char *game_id,
                                                               Tk1V1FullGraphicsMediaReceipt *out);

// FNV-1a 32 over the 16 entries of the entrance (credits) palette, then
// the count 16; 0 for a table that is missing or not 16 entries.
uint32_t tk1_v1_startup_entrance_palette_fingerprint_pc34(void);
uint32_t tk1_v1_startup_credits_palette_fingerprint_pc34(void);

// 1 when the receipt's entrance (title) timing is exactly the reference.
int tk1_v1_startup_entrance_timing_receipt_valid_pc34(const Tk1V1FullGraphicsMediaReceipt *receipt);
int tk1_v1_startup_title_timing_receipt_valid_pc34(const Tk1V1FullGraphicsMediaReceipt *receipt);

// The reference constants of the title.
uint32_t tk1_v1_startup_title_source_animation_steps_pc34(void);   // 23
uint32_t tk1_v1_startup_title_zoom_steps_pc34(void);               // 18
uint32_t tk1_v1_startup_title_frame_bank_equivalent_steps_pc34(void);  // 53
uint32_t tk1_v1_startup_title_presents_hold_vblanks_pc34(void);    // 30
uint32_t tk1_v1_startup_title_vblank_tick_ms_pc34(void);           // 55
uint32_t tk1_v1_startup_title_presents_hold_ms_pc34(void);         // 1,650
uint32_t tk1_v1_startup_title_post_zoom_vblanks_pc34(void);        // 2
uint32_t tk1_v1_startup_title_final_guard_vblanks_pc34(void);      // 1

struct Tk1V1SwooshCommand {
    int32_t valid;
    int32_t step;
    int32_t kind;  // 0 copy the logo rows, 1 start the sound, 2 set a colour, 3 wait, 4 run the program
    int32_t copy_rows;
    int32_t action[4];  // kind 1: 1, 0, 0, 0; kind 2: 0, 1, colour index, colour value
    int32_t wait;
    int32_t wait_vblanks;
    uint32_t wait_ms;
    int32_t run_program;
    const char *provenance;
};
int tk1_v1_startup_swoosh_presentation_command_pc34(const Tk1V1FullGraphicsMediaReceipt *receipt, int32_t step,
                                                    Tk1V1SwooshCommand *out);

// What the decoded title picture shows: the first title line (rows 0-79),
// the second (rows 80-136) and the presenter's strip (rows 137-152).
struct Tk1V1TitleAssetReceipt {
    int32_t valid;
    int32_t usable;
    int32_t first_line;
    int32_t second_line;
    int32_t presents_strip;
    uint32_t fingerprint;
    int32_t all_regions;
    int32_t zero;
    const char *provenance;
};
int tk1_v1_startup_title_runtime_asset_receipt_pc34(const char *game_id, const uint8_t *pixels, uint32_t width,
                                                    uint32_t height, Tk1V1TitleAssetReceipt *out);

struct Tk1V1TitleSourceReceipt {
    int32_t valid;
    int32_t usable;
    int32_t title_file_present;
    int32_t graphic_selected;
    int32_t graphic_selected_again;
    int32_t second_source_kind;
    const char *provenance;
};
int tk1_v1_startup_title_runtime_source_receipt_pc34(const char *game_id, int graphic_present, uint32_t width,
                                                     uint32_t height, int title_file_present,
                                                     Tk1V1TitleSourceReceipt *out);

struct Tk1V1TitleHandoffReceipt {
    int32_t valid;
    int32_t picture_complete;
    int32_t title_file_given;
    int32_t title_file_canonical;
    int32_t title_file_canonical_again;
    int32_t timing_valid;
    int32_t palette_kind0;
    int32_t palette_kind1;
    int32_t entrance_palette_kind;
    int32_t ready;
    const char *provenance;
};
int tk1_v1_startup_title_source_handoff_receipt_pc34(const char *game_id, const char *title_path,
                                                     const uint8_t *pixels, uint32_t width, uint32_t height,
                                                     Tk1V1TitleHandoffReceipt *out);
int tk1_v1_startup_title_source_handoff_valid_pc34(const Tk1V1TitleHandoffReceipt *receipt);

struct Tk1V1TitleCommand {
    int32_t valid;
    int32_t step;
    int32_t blit;
    int32_t clear_screen;
    int32_t palette;
    int32_t first_zoom;
    uint32_t delay_ms;
    uint32_t hold_ms;
    int32_t flag_a, flag_b;
    const char *provenance;
};
int tk1_v1_startup_title_presentation_command_pc34(const Tk1V1FullGraphicsMediaReceipt *receipt,
                                                   const Tk1V1TitleAssetReceipt *asset, int32_t step,
                                                   Tk1V1TitleCommand *out);

struct Tk1V1CreditsCommand {
    int32_t flags[3];
    int32_t reference_palette;
    int32_t flag;
    int32_t palette_change;  // 0 for the reference, -1 no change
    int32_t wait_vblanks;
    uint32_t wait_ms;
    uint32_t screen_fingerprint;
    int32_t zero;
    const char *provenance;
};
int tk1_v1_startup_entrance_credits_presentation_command_pc34(const Tk1V1FullGraphicsMediaReceipt *receipt,
                                                              const uint8_t *pixels, uint32_t width,
                                                              uint32_t height, Tk1V1CreditsCommand *out);
// The entrance step's delay in ms (kind, blanks, a second count).
uint32_t tk1_v1_startup_entrance_step_delay_ms_pc34(const Tk1V1FullGraphicsMediaReceipt *receipt, int32_t kind,
                                                    int32_t vblanks, int32_t second_count);
