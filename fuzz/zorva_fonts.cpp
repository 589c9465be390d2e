// Feeds bytes to title E's font readers: the FONT resource (as fonts 0-2)
// and every glyph it names, and FONT256.S2D's decode, accessors and
// retained words. Decoded glyph pixels are 0-3.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "zorva/formats/zorva_fonts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    for (uint32_t n = 0; n < 3; ++n) {
        ZorvaFont012 f;
        if (!zorva_v1_font012_parse(data, size, n, &f)) continue;
        uint8_t px[12 * 12];
        for (uint32_t g = 0; g <= f.glyph_count && g < 2000; ++g) {
            if (zorva_v1_font012_decode_glyph(data, size, n, g, px, sizeof px)) {
                for (uint32_t k = 0; k < (uint32_t)f.glyph_width * f.glyph_height; ++k) {
                    if (px[k] > 3) std::abort();
                }
            }
        }
    }
    ZorvaS2dFont font;
    if (zorva_v1_font_s2d_decode(data, size, &font)) {
        if (font.region_count < 3 || font.region_count > ZORVA_S2D_MAX_REGIONS) std::abort();
        uint8_t tile[64];
        uint16_t w;
        for (uint32_t i = 0; i < 243; ++i) {
            zorva_v1_font_s2d_copy_character_generator_tile(data, size, &font, i, tile);
            zorva_v1_font_s2d_attribute_word(data, size, &font, i, &w);
        }
        zorva_v1_font_s2d_page_tilemap_word(data, size, &font, 4095, &w);
        zorva_v1_font_s2d_palette_word(data, size, &font, 255, &w);
        auto words = std::make_unique<ZorvaS2dSourceWords>();
        zorva_v1_font_s2d_retain_source_words(data, size, &font, words.get());
    }
    return 0;
}
