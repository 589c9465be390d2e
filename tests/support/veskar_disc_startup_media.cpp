#include "support/veskar_disc_startup_media.h"

#include "shared/video/builtin_font_m11.h"

namespace gktest::veskar {

namespace {

void put_le16(std::string &b, size_t at, uint16_t v) {
    b[at] = (char)(v & 0xFF);
    b[at + 1] = (char)(v >> 8);
}

}  // namespace

std::string font_tile(char c) {
    std::string tile(32, '\0');
    const char text[2] = {c, '\0'};
    int32_t consumed = 0, extended = 0;
    uint8_t rows[M11_GLYPH_ROWS] = {};
    // Signs the start-up screens write ("RESURRECTED #1", "Chapter ?", the
    // cursor '>') that the built-in font lacks or draws pointing left: the
    // disc's font carries its own.
    static const uint8_t k_hash[7] = {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A};
    static const uint8_t k_question[7] = {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04};
    static const uint8_t k_cursor[7] = {0x10, 0x08, 0x04, 0x02, 0x04, 0x08, 0x10};
    if (c == ' ') return tile;
    const uint8_t *own = c == '#' ? k_hash : c == '?' ? k_question : c == '>' ? k_cursor : nullptr;
    if (own) {
        for (int r = 0; r < 7 && r < M11_GLYPH_ROWS; ++r) rows[r] = own[r];
    } else if (!m11_find_glyph_utf8(text, &consumed, rows, &extended)) {
        return tile;
    }
    // A 5x7 glyph one column in and one row down, in colour 15: all four
    // bit planes carry it (planes 0/1 interleaved in bytes 0-15, 2/3 in
    // 16-31, the leftmost pixel in bit 7).
    for (int r = 0; r < M11_GLYPH_ROWS; ++r) {
        const uint8_t bits = (uint8_t)(rows[r] << 2);
        const size_t y = (size_t)r + 1;
        tile[2 * y] = tile[2 * y + 1] = (char)bits;
        tile[16 + 2 * y] = tile[17 + 2 * y] = (char)bits;
    }
    return tile;
}

std::string font_tiles() {
    std::string out;
    for (size_t t = 0; t < kFontTiles; ++t) out += font_tile((char)(16 + t));
    return out;
}

std::string stage2_palette_data(Edition edition) {
    std::string data(64, '\0');
    const bool us = edition == Edition::Us;
    for (int i = 0; i < 32; ++i) {
        // Colour 0 of each half stays black; the rest ramp through our own
        // hues (green << 6 | red << 3 | blue), the two editions apart.
        const int k = i % 16;
        const uint16_t blue = (uint16_t)(k & 7), red = (uint16_t)((k + (us ? 2 : 5)) & 7),
                       green = (uint16_t)((i / 16 * 4 + k / 2) & 7);
        put_le16(data, 2 * (size_t)i, k == 0 ? 0 : (uint16_t)(green << 6 | red << 3 | blue));
    }
    return data;
}

void put_stage2_palette(std::string &program, Edition edition) {
    const bool us = edition == Edition::Us;
    const size_t routine = us ? kUsStage2RoutineAt : kJpStage2RoutineAt;
    if (program.size() < routine + 18 + 64) return;
    // The header's marker word.
    put_le16(program, kStage2HeaderAt + 106, 0x46B8);
    // The dispatch ends in a call of the upload routine.
    const std::string dispatch("\xC8\xB1\x1C\xD0\x07\xA9\x13\x20\xB7\x3A\x80\x03\x20", 13);
    program.replace(kStage2DispatchAt, dispatch.size(), dispatch);
    put_le16(program, kStage2DispatchAt + 13, us ? 0x5E4D : 0x5E7D);
    // The routine: VCE address 0x00E0, then a block transfer of 0x40 bytes
    // from right after it to the VCE data port.
    const uint16_t source = us ? 0x5E5F : 0x5E8F;
    std::string upload("\xA9\xE0\x8D\x02\x04\xA9\x00\x8D\x03\x04\xE3\x00\x00\x04\x04\x40\x00\x60", 18);
    put_le16(upload, 11, source);
    program.replace(routine, upload.size(), upload);
    program.replace(routine + upload.size(), 64, stage2_palette_data(edition));
}

void add_startup_media_regions(RegionMap &map, Edition edition) {
    const bool us = edition == Edition::Us;
    const std::string tag = us ? "us " : "jp ";
    map.add(tag + "start-up font", kFontOffset, font_tiles());
    if (us) map.add(tag + "start-up prompt", kPromptOffset, kStartupPrompt);
}

}  // namespace gktest::veskar
