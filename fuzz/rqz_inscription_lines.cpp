// Feeds fuzzer-chosen inscription texts (they come from the player's
// dungeon and the message catalogues), font sizes, line offsets and origins
// to title B's inscription drawer. Every read stays in the font picture and
// every write in the frame, both allocated to their exact sizes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gameview/compositor/rqz/rqz_inscription_m11.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 12) return 0;
    const int32_t font_width = 1 + (data[0] | (data[1] & 3) << 8);
    const int32_t font_height = 1 + data[2] % 12;
    std::vector<uint8_t> font((size_t)font_width * font_height);
    for (size_t i = 0; i < font.size(); ++i) font[i] = (uint8_t)(i * 7 + data[3]);
    const M11RqzFontPicture picture{font.data(), font_width, font_height};
    const int32_t offsets[M11_RQZ_INSCRIPTION_LINES] = {(int8_t)data[4] * 4, (int8_t)data[5] * 4, data[6], data[7]};
    const int32_t width = 1 + data[8] * 2, height = 1 + data[9];
    std::vector<uint8_t> frame((size_t)width * height);
    std::vector<char> text(data + 12, data + size);
    text.push_back(0);
    m11_draw_rqz_m648_lines(&picture, text.data(), offsets, frame.data(), width, height, (int8_t)data[10] * 3,
                            (int8_t)data[11] * 2);
    return 0;
}
