// The Amiga editions' palette fade between the title, entrance and credits
// screens: every 4-bit component moves towards its target by two steps a
// frame (one for the last), so any fade is over within eight frames.
// Pure; results 1 done, 0 refused or finished.
//
// The floppy editions' entrance receipt: the entrance screen (graphic 4)
// and its two doors (graphics 2 and 3) of the same graphics file whose
// title was checked, with the door timing and the entrance's colours.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/startup/tk1_amiga_title.h"

// A palette as the Amiga screens hand it over: 16 words 0x0RGB.
struct Tk1V1AmigaPaletteRecord {
    const uint16_t *words;
    int32_t count;  // must be 16
    int32_t flag0, flag1;  // both set on a usable record
    int32_t admitted;
};

struct Tk1V1AmigaPaletteFade {
    uint16_t current[16];
    uint16_t target[16];
    uint8_t steps;  // at most 8
    int32_t active;
};

struct Tk1V1AmigaPaletteFadeStep {
    int32_t valid;
    int32_t palette_valid;
    int32_t step;  // 1-8
    uint16_t palette[16];
    const char *provenance;
};

// 1 when both records are admitted (16 words of at most 0x0FFF, flags set).
int tk1_v1_amiga_palette_fade_begin(Tk1V1AmigaPaletteFade *fade, const Tk1V1AmigaPaletteRecord *start,
                                    const Tk1V1AmigaPaletteRecord *target);
// 1 with the next palette; 0 once eight steps were taken or when inactive.
int tk1_v1_amiga_palette_fade_step(Tk1V1AmigaPaletteFade *fade, Tk1V1AmigaPaletteFadeStep *out);
const char *tk1_v1_amiga_palette_fade_source_evidence(void);

// What the entrance of an Amiga floppy edition needs: the entrance's 16
// colours (0x0RGB and as 8-bit triplets), the swoosh and graphics MD5
// texts the title was checked with, the picture sizes and their non-zero
// pixel counts, and the door timing words: the doors move 8 pixels a step
// over 31 steps, 20 blanks pass after the switch sound (sound 1).
struct Tk1V1AmigaEntranceReceipt {
    uint32_t valid;
    uint8_t palette_rgb[16][3];
    char swoosh_md5[33];
    char graphics_md5[33];
    int32_t entrance_width, entrance_height;      // 320 x 200
    int32_t left_door_width, left_door_height;    // 128 x 161
    int32_t right_door_width, right_door_height;  // 128 x 161
    uint32_t entrance_pixels, left_door_pixels, right_door_pixels;
    int32_t door_step_pixels;     // 8
    int32_t door_steps;           // 31
    int32_t blanks_after_switch;  // 20
    int32_t switch_sound;         // 1
    uint16_t palette[16];
    const char *provenance;
};

// One decoded picture.
struct Tk1V1AmigaPicture {
    const uint8_t *pixels;
    int32_t width, height;
};

// The receipt from a valid title receipt (the same files) and the decoded
// entrance and door pictures. 1 with `out` valid; 0 (cleared) for a size
// other than the above or a picture without a single non-zero pixel.
int tk1_v1_amiga_entrance_f0441_receipt_from_parts(const Tk1V1AmigaTitleReceipt *title,
                                                   const Tk1V1AmigaPicture *entrance,
                                                   const Tk1V1AmigaPicture *left_door,
                                                   const Tk1V1AmigaPicture *right_door,
                                                   Tk1V1AmigaEntranceReceipt *out);
// From the graphics file and its "swoosh" program (the title receipt must
// hold for them), and from the German 2.2 edition's four files.
int tk1_v1_amiga_entrance_f0441_receipt(const uint8_t *graphics, size_t graphics_size, const uint8_t *swoosh,
                                        size_t swoosh_size, Tk1V1AmigaEntranceReceipt *out);
int tk1_v1_amiga_entrance_f0441_receipt_for_startup(const Tk1V1AmigaStartupFiles *files,
                                                    Tk1V1AmigaEntranceReceipt *out);
