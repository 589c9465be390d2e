#include "tk1_amiga_entrance.h"

namespace {

constexpr int32_t k_colours = 16;
constexpr uint8_t k_max_steps = 8;

bool admitted(const Tk1V1AmigaPaletteRecord *r) {
    if (!r || !r->words || r->count != k_colours || !r->flag0 || !r->flag1 || !r->admitted) return false;
    for (int32_t i = 0; i < k_colours; ++i) {
        if (r->words[i] > 0x0FFF) return false;
    }
    return true;
}

uint16_t move_towards(uint16_t from, uint16_t to) {
    uint16_t out = 0;
    for (int shift = 0; shift <= 8; shift += 4) {
        int c = (from >> shift) & 0xF;
        const int t = (to >> shift) & 0xF;
        const int distance = t > c ? t - c : c - t;
        const int by = distance > 1 ? 2 : distance;
        c += t > c ? by : -by;
        out = (uint16_t)(out | (c << shift));
    }
    return out;
}

}  // namespace

int tk1_v1_amiga_palette_fade_begin(Tk1V1AmigaPaletteFade *fade, const Tk1V1AmigaPaletteRecord *start,
                                    const Tk1V1AmigaPaletteRecord *target) {
    if (!fade) return 0;
    *fade = Tk1V1AmigaPaletteFade{};
    if (!admitted(start) || !admitted(target)) return 0;
    for (int32_t i = 0; i < k_colours; ++i) {
        fade->current[i] = start->words[i];
        fade->target[i] = target->words[i];
    }
    fade->active = 1;
    return 1;
}

int tk1_v1_amiga_palette_fade_step(Tk1V1AmigaPaletteFade *fade, Tk1V1AmigaPaletteFadeStep *out) {
    if (out) *out = Tk1V1AmigaPaletteFadeStep{};
    if (!fade || !out || !fade->active || fade->steps >= k_max_steps) return 0;
    for (int32_t i = 0; i < k_colours; ++i) fade->current[i] = move_towards(fade->current[i], fade->target[i]);
    ++fade->steps;
    out->valid = 1;
    out->palette_valid = 1;
    out->step = fade->steps;
    for (int32_t i = 0; i < k_colours; ++i) out->palette[i] = fade->current[i];
    out->provenance = tk1_v1_amiga_palette_fade_source_evidence();
    return 1;
}

const char *tk1_v1_amiga_palette_fade_source_evidence(void) {
    return "Amiga palette fade: each component two steps a frame towards its target, eight frames at most";
}
