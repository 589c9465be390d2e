// The Amiga editions' palette fade between the title, entrance and credits
// screens: every 4-bit component moves towards its target by two steps a
// frame (one for the last), so any fade is over within eight frames.
// Pure; results 1 done, 0 refused or finished.
#pragma once
#include <cstdint>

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
