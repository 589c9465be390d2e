#include "dungeon_light_m11.h"

#include "game_view_m11.h"
#include "tk1_view_light.h"

namespace {

const int32_t kTorchPower[16] = {0, 5, 12, 24, 33, 40, 46, 51, 59, 68, 76, 82, 89, 94, 97, 100};

}  // namespace

int32_t m11_compute_dungeon_palette_index(const M11GameView *view) {
    if (!view) return 5;
    Tk1ViewLight light;
    if (!F0890b_ORCH_ComputeDungeonViewLight_Compat(&view->world, &light)) return 5;
    return light.darkness;
}

int32_t m11_light_level_from_torch_charges(const int32_t charges[8], int32_t magical_light) {
    int32_t p[8];
    for (int i = 0; i < 8; ++i) p[i] = charges && charges[i] >= 0 && charges[i] <= 15 ? charges[i] : 0;
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b)
            if (p[b] > p[a]) {
                const int32_t t = p[a];
                p[a] = p[b];
                p[b] = t;
            }
    int32_t d = magical_light;
    for (int i = 0; i < 5; ++i) d += kTorchPower[p[i]] >> i;
    if (d <= 0) return 5;
    if (d > 98) return 0;
    if (d > 74) return 1;
    if (d > 49) return 2;
    if (d >= 25) return 3;
    return 4;
}

int m11_palette_rgb6_from_colour_words(const uint16_t colours[16], uint8_t out[768]) {
    if (!colours || !out) return 0;
    for (int i = 0; i < 16; ++i)
        if (colours[i] & 0xF888) return 0;
    for (int i = 0; i < 256; ++i) {
        const uint16_t c = colours[i & 15];
        out[3 * i] = (uint8_t)(((c >> 8) & 7) * 9);
        out[3 * i + 1] = (uint8_t)(((c >> 4) & 7) * 9);
        out[3 * i + 2] = (uint8_t)((c & 7) * 9);
    }
    return 1;
}
