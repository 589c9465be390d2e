// Feeds arbitrary text, styles and positions to the game view's drawing
// primitives: inscriptions, names and messages reach the text drawer from
// the titles' data files. Every write must stay inside the picture, which
// is allocated to its exact size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gameview/compositor/indexed_draw_m11.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 12) return 0;
    const int32_t width = 1 + data[0] % 96;
    const int32_t height = 1 + data[1] % 64;
    const int32_t x = (int16_t)(data[2] | data[3] << 8);
    const int32_t y = (int8_t)data[4];
    M11TextStyle style{};
    style.scale = (int8_t)data[5] % 24;
    style.spacing = (int8_t)data[6];
    style.colour = data[7];
    style.shadowDx = (int8_t)data[8] % 5;
    style.shadowDy = (int8_t)data[9] % 5;
    style.shadowColour = data[10];
    g_m11_font_scale_override = (int8_t)data[11] % 4;

    std::vector<char> text(data + 12, data + size);
    text.push_back(0);
    std::vector<uint8_t> picture((size_t)width * height, 0);
    m11_draw_text(picture.data(), width, height, x, y, text.data(), &style);
    m11_draw_text_centered_in_rect(picture.data(), width, height, x, y, (int16_t)(data[3] << 8 | data[2]),
                                   text.data(), (data[0] & 1) ? &style : nullptr);
    m11_fill_rect(picture.data(), width, height, x, y, (int8_t)data[6] * 3, (int8_t)data[8] * 3, data[7]);
    m11_draw_rect(picture.data(), width, height, y, x, (int8_t)data[9] * 3, (int8_t)data[5] * 3, data[10]);
    g_m11_font_scale_override = 0;
    return 0;
}
