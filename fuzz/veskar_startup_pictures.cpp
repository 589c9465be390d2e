// Title D's start-up tile, palette and packed-name decoders on fuzzed
// bytes: answers stay within their codes, pixels within 4 bits, colours on
// the eight-step scale, and a packed name decodes back to its letters. The
// bytes also stand as one user-data sector that a Japanese and a US image
// share, for the graphics-format catalogue.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/formats/veskar_v1_startup_media.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    uint8_t pixels[64];
    uint64_t nonzero = 0;
    uint32_t hash = 0;
    const int tile = veskar_v1_track02_decode_4bpp_tile(data, size, pixels, &nonzero, &hash);
    if (tile < -1 || tile > 1) __builtin_trap();
    if (tile >= 0)
        for (uint8_t p : pixels)
            if (p > 15) __builtin_trap();
    if (tile == 0 && nonzero) __builtin_trap();

    VeskarV1Track02Palette16 palette;
    const int decoded = veskar_v1_track02_decode_4bpp_palette(data, size, &palette);
    if (decoded < -1 || decoded > 1) __builtin_trap();
    if (decoded != 1 && palette.valid) __builtin_trap();
    for (const VeskarV1Track02Palette16Entry &e : palette.entries) {
        if (e.word > 0x01FF) __builtin_trap();
        static const uint8_t kScale[8] = {0, 36, 73, 109, 146, 182, 219, 255};
        for (uint8_t c : {e.red, e.green, e.blue})
            if (!std::memchr(kScale, c, sizeof kScale)) __builtin_trap();
    }

    const std::string name(reinterpret_cast<const char *>(data), size < 60 ? size : 60);
    uint16_t words[16], mask = 0;
    const int count = veskar_v1_track02_pack_roster_name(name.c_str(), words, &mask);
    if (count < 0 || count > 16) __builtin_trap();
    if (count) {
        const size_t n = std::strlen(name.c_str());
        for (size_t k = 0; k < n; ++k) {
            const unsigned code = (words[k / 3] >> (10 - 5 * (k % 3))) & 0x1F;
            if (name[k] != char('A' + code)) __builtin_trap();
        }
    }

    // The US BIN's sector 1 is the Japanese BIN's sector 0.
    std::string jp(2352, '\0'), us(2 * 2352, '\0');
    const size_t user = size < 2048 ? size : 2048;
    std::memcpy(&jp[16], data, user);
    std::memcpy(&us[2352 + 16], data, user);
    auto catalog = std::make_unique<VeskarV1Track02GraphicsFormatCatalog>();
    const int found = veskar_v1_track02_catalog_graphics_format_candidates(
        reinterpret_cast<const uint8_t *>(jp.data()), jp.size(), veskar_v1_track02_md5_for_variant(1),
        reinterpret_cast<const uint8_t *>(us.data()), us.size(), veskar_v1_track02_md5_for_variant(2),
        catalog.get());
    if (found != 1 || catalog->count > 64 || catalog->count + catalog->overflow !=
                                                  catalog->palettes_found + catalog->stride_tables_found)
        __builtin_trap();
    for (uint64_t i = 0; i < catalog->count; ++i) {
        const VeskarV1Track02GraphicsFormatCandidate &c = catalog->candidates[i];
        if (c.jp_user_offset + c.length > 2048 || c.us_user_offset != c.jp_user_offset + 2048) __builtin_trap();
    }
    if (veskar_v1_track02_graphics_format_catalog_can_decode(catalog.get())) __builtin_trap();
    return 0;
}
