// Draws arbitrary bytes through the HUD's text cells: the UTF-8 drawer with
// the title's font (names and messages reach it from the titles' data and
// translations) and the fixed-cell drawer with its trailing spaces, at
// fuzzer-chosen positions and clip rectangles, into a small picture
// allocated to its exact size.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/hud_text_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 16) return 0;
    static M11GameView *view = [] {
        auto *v = new M11GameView{};
        M11_AssetLoader_InitDecodedOnly(&v->asset_loader, "fuzz");
        std::vector<uint8_t> bits(768);
        for (size_t i = 0; i < bits.size(); ++i) bits[i] = (uint8_t)(i * 37 + 11);
        M11_Font_Init(&v->font);
        M11_Font_LoadFromRawBitmap(&v->font, 557, bits.data(), bits.size());
        v->font_loaded = 1;
        return v;
    }();
    const int32_t width = 1 + data[0] % 64;
    const int32_t height = 1 + data[1] % 48;
    const int32_t x = (int16_t)(data[2] | data[3] << 8);
    const int32_t y = (int8_t)data[4];
    const M11ClipRect clip{(int8_t)data[5], (int8_t)data[6], (int8_t)data[7], (int8_t)data[8]};
    const int32_t cells = data[9] % 40;
    const M11ColourPair colours{data[10], data[11]};
    g_activeOriginalFont = (data[12] & 1) ? &view->font : nullptr;

    std::vector<char> text(data + 16, data + size);
    text.push_back(0);
    std::vector<uint8_t> picture((size_t)width * height, 0);
    m11_draw_original_font_utf8_presentation(&view->font, picture.data(), width, height, x, y, text.data(), data[13]);
    m11_draw_tk1_ui_text_trailing_spaces(view, picture.data(), width, height, x, y, (data[12] & 2) ? text.data() : nullptr,
                                         cells, colours, &clip);
    m11_draw_v1_m653_text_top(&view->font, picture.data(), width, height, x, y, text.data(), data[14]);
    g_activeOriginalFont = nullptr;
    return 0;
}
