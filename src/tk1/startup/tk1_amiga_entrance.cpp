/*
 * Builds the entrance receipt from an older Amiga graphics file and runs a palette fade one step
 * at a time. Both file entry points first need a title receipt for the same files, then decode the
 * screen and the two doors and hand them to one shared builder. The fade is independent of the
 * receipts: its begin call must succeed before steps are taken, and the progress lives in the
 * caller's fade object.
 */
#include "tk1/startup/tk1_amiga_entrance.h"

#include <cstring>
#include <vector>

namespace {

constexpr int32_t k_entrance_graphic = 4;
constexpr int32_t k_left_door_graphic = 2;
constexpr int32_t k_right_door_graphic = 3;

constexpr int32_t k_colours = 16;
// Enough for the longest way a component can go: 15 is covered by seven moves of 2 and one of 1.
constexpr uint8_t k_max_steps = 8;

// A record can take part in a fade only with both flags and its admitted mark set and exactly 16
// colours, none using the top four bits, which move_towards would drop.
bool admitted(const Tk1V1AmigaPaletteRecord *r) {
    if (!r || !r->words || r->count != k_colours || !r->flag0 || !r->flag1 || !r->admitted) return false;
    for (int32_t i = 0; i < k_colours; ++i) {
        if (r->words[i] > 0x0FFF) return false;
    }
    return true;
}

// Moves red, green and blue separately, by 2 or by the 1 that is left, so a component cannot
// overshoot: 12 towards 15 goes 14, 15 and then stays.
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

// Reads through the pointer unchecked; callers run sized first, which also turns away null
// pictures.
uint32_t non_zero(const Tk1V1AmigaPicture *p) {
    uint32_t n = 0;
    const size_t size = (size_t)p->width * (size_t)p->height;
    for (size_t i = 0; i < size; ++i) n += p->pixels[i] != 0;
    return n;
}

bool sized(const Tk1V1AmigaPicture *p, int32_t width, int32_t height) {
    return p && p->pixels && p->width == width && p->height == height;
}

// A decoded graphic of an older Amiga graphics file.
struct Decoded {
    // The picture points into this object's own vector, so it is good only while the object lives,
    // and a copy would still point at the original's pixels.
    std::vector<uint8_t> pixels;
    Tk1V1AmigaPicture picture{};
    bool decode(const uint8_t *graphics, size_t size, int32_t graphic) {
        pixels.assign(320u * 200u, 0);
        uint16_t w = 0, h = 0;
        if (!tk1_v1_amiga_graphics_decode(graphics, size, (uint32_t)graphic, pixels.data(), pixels.size(), &w, &h)) {
            return false;
        }
        picture = Tk1V1AmigaPicture{pixels.data(), w, h};
        return true;
    }
};

// The decoded pictures end with this call, which is enough because the receipt keeps sizes and
// pixel counts but no pixels.
int entrance_from_files(const Tk1V1AmigaTitleReceipt &title, const uint8_t *graphics, size_t size,
                        Tk1V1AmigaEntranceReceipt *out) {
    Decoded entrance, left, right;
    if (!entrance.decode(graphics, size, k_entrance_graphic) || !left.decode(graphics, size, k_left_door_graphic) ||
        !right.decode(graphics, size, k_right_door_graphic)) {
        return 0;
    }
    return tk1_v1_amiga_entrance_f0441_receipt_from_parts(&title, &entrance.picture, &left.picture, &right.picture,
                                                          out);
}

}  // namespace

// Expects both doors at 128x161 and gathers everything in a local receipt, so a refusal leaves the
// caller's one cleared. The MD5 texts are taken over from the title receipt, tying both receipts
// to the same files.
int tk1_v1_amiga_entrance_f0441_receipt_from_parts(const Tk1V1AmigaTitleReceipt *title,
                                                   const Tk1V1AmigaPicture *entrance,
                                                   const Tk1V1AmigaPicture *left_door,
                                                   const Tk1V1AmigaPicture *right_door,
                                                   Tk1V1AmigaEntranceReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1AmigaEntranceReceipt{};
    if (!title || !title->valid || !sized(entrance, 320, 200) || !sized(left_door, 128, 161) ||
        !sized(right_door, 128, 161)) {
        return 0;
    }
    Tk1V1AmigaEntranceReceipt r{};
    std::memcpy(r.swoosh_md5, title->swoosh_md5, sizeof r.swoosh_md5);
    std::memcpy(r.graphics_md5, title->graphics_md5, sizeof r.graphics_md5);
    r.entrance_width = entrance->width;
    r.entrance_height = entrance->height;
    r.left_door_width = left_door->width;
    r.left_door_height = left_door->height;
    r.right_door_width = right_door->width;
    r.right_door_height = right_door->height;
    r.entrance_pixels = non_zero(entrance);
    r.left_door_pixels = non_zero(left_door);
    r.right_door_pixels = non_zero(right_door);
    // A picture of nothing but colour 0 is refused even when its size is right.
    if (!r.entrance_pixels || !r.left_door_pixels || !r.right_door_pixels) return 0;
    r.door_step_pixels = 8;
    r.door_steps = 31;
    r.blanks_after_switch = 20;
    r.switch_sound = 1;
    for (int i = 0; i < 16; ++i) {
        const uint16_t w = tk1_v1_amiga_startup_palette[i];
        r.palette[i] = w;
        // Each four-bit component is widened to eight bits: 0x840 becomes 136, 68, 0.
        r.palette_rgb[i][0] = (uint8_t)(((w >> 8) & 15) * 17);
        r.palette_rgb[i][1] = (uint8_t)(((w >> 4) & 15) * 17);
        r.palette_rgb[i][2] = (uint8_t)((w & 15) * 17);
    }
    r.provenance = "Amiga entrance: screen and doors of the title's graphics file, 31 door steps, 20 blanks after the switch";
    r.valid = 1;
    *out = r;
    return 1;
}

int tk1_v1_amiga_entrance_f0441_receipt(const uint8_t *graphics, size_t graphics_size, const uint8_t *swoosh,
                                        size_t swoosh_size, Tk1V1AmigaEntranceReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1AmigaEntranceReceipt{};
    Tk1V1AmigaTitleReceipt title{};
    if (!tk1_v1_amiga_title_f0437_receipt(graphics, graphics_size, swoosh, swoosh_size, &title)) return 0;
    return entrance_from_files(title, graphics, graphics_size, out);
}

// Differs from the call above in how the title is checked: here the whole start-up set must match.
// That check also turns away null files, so they can be read afterwards.
int tk1_v1_amiga_entrance_f0441_receipt_for_startup(const Tk1V1AmigaStartupFiles *files,
                                                    Tk1V1AmigaEntranceReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1AmigaEntranceReceipt{};
    Tk1V1AmigaTitleReceipt title{};
    if (!tk1_v1_amiga_title_f0437_receipt_for_startup(files, &title)) return 0;
    return entrance_from_files(title, files->graphics, files->graphics_size, out);
}

// Copies the colours, so the two records need not outlive the call. A refused record leaves the
// fade cleared and inactive, and stepping it then returns 0.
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

// Advances the fade by one step and reports the new palette. It does not stop early: once the
// target is reached, the steps left up to the eighth still succeed with unchanged colours, and the
// ninth call returns 0 with a cleared result.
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
