// Title B's hint oracle files made from the formats alone: the hint text
// file (big-endian location and hint tables, each hint's pages packed into
// its first page by an LZW coder behind a 0x90 run stage) and the hint
// graphics file (segments; IMG2 pictures; a palette).
//
//   gktest::HintText t;
//   t.locations = {{3, 4, 0, 0}};
//   t.hints = {{"THE DOOR", {"PAGE ONE", "PAGE TWO"}}};
//   Bytes htc = gktest::hint_htc_file(t);
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gktest {

using HintBytes = std::vector<uint8_t>;

struct HintLocation {
    uint8_t x, y, map;
    uint16_t hint;
};
struct HintEntry {
    std::string name;
    std::vector<std::string> pages;
};
struct HintText {
    std::vector<HintLocation> locations;
    std::vector<HintEntry> hints;
    uint16_t header_words = 3;
};

// The run stage then the page coder (9 then 10-bit codes, no clear code).
HintBytes hint_lzw_pack(const HintBytes &plain);
// Codes of the given widths packed least significant bit first.
HintBytes hint_pack_codes(const std::vector<uint32_t> &codes, int width = 9);
HintBytes hint_htc_file(const HintText &text);

// An IMG2 picture of width x height pixels (runs only).
HintBytes hint_img2(int width, int height, const std::vector<uint8_t> &pixels);
// Sixteen 0x0RGB words.
HintBytes hint_palette(const std::vector<uint16_t> &words);
HintBytes hint_dat_file(const std::vector<HintBytes> &segments);

// A complete graphics file: the word table (colour word 5 drawn as word 4),
// a background of `background` colour, a font of `font_rows` (72 or 27)
// rows whose glyphs are filled boxes of colour 1 (transparent colour 12
// around them), a grey palette and, when given, the interface texts.
HintBytes hint_dat_synthetic(int font_rows, uint8_t background, const std::vector<std::string> &texts = {});

// The synthetic edition's hint files: under "<folder>/UTILITY" the Atari
// pair (hint text row 0, graphics row 0) and under "<folder>/UTILITY-AU2"
// the pair whose graphics file carries the interface texts (hint text row
// 2, graphics row 1). Their hints: "THE FIRST ROOM" (three pages) on
// (2, 2) of map 0, where the synthetic saves stand, and "THE DEPTHS" on
// every square of map 1. The catalogue lines name all four files.
bool write_rqz_hint_files(const std::string &folder);
std::string rqz_hint_catalogue_text();

}  // namespace gktest
