// Title B's Amiga title animation file (TITL.DAT) and language-screen
// program files (APPB.HMX of the 3.1 editions and of the multilingual 3.5
// edition) written from their layouts, independently of the program's
// readers: big-endian chunks, first-frame commands (runs, counted runs,
// copies of the row above, packed literals) and delta frames (skips of
// every width, optional 0xFF 0x81 pairs).
//
//   gktest::AmigaTitle t = gktest::amiga_title_fixture();
//   Bytes file = gktest::amiga_titl_dat(t);            // t.frames[0] first, t.frames[i + 1] after delta i
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace gktest {

using AmigaBytes = std::vector<uint8_t>;
using AmigaFrame = std::vector<uint8_t>;  // 64,000 colour indices

struct AmigaTitle {
    std::array<std::array<uint8_t, 3>, 16> palette{};  // 4-bit red, green, blue
    std::vector<AmigaFrame> frames;                    // the first, then one after each delta
    std::vector<uint16_t> display_times;               // one a frame
    int delta_count = 31;                              // "DL" chunks written (frames beyond repeat the last)
    int palette_colours = 16;
    int lead_pairs = 0;                                 // 0xFF 0x81 pairs before each delta
    std::vector<uint8_t> after_end;                     // bytes after "DO"
};

// The fixture: a first frame of bands, checks and a gradient, then 31
// frames in which a box walks across and a column changes colour.
AmigaTitle amiga_title_fixture();
AmigaBytes amiga_titl_dat(const AmigaTitle &title);

// The commands of a first frame, and a delta frame (width and height words
// included) turning `from` into `to`.
AmigaBytes amiga_first_frame_commands(const AmigaFrame &frame);
AmigaBytes amiga_delta_frame(const AmigaFrame &from, const AmigaFrame &to, int lead_pairs = 0);

// Program files with a language screen: 3,506 bytes and more (3.1) or 295
// and more (3.5), the palette at its offsets and the screen's delta frame
// over a black frame.
AmigaBytes amiga_appb_31(const std::array<std::array<uint8_t, 3>, 16> &palette, const AmigaFrame &screen);
AmigaBytes amiga_appb_35(const std::array<std::array<uint8_t, 3>, 16> &palette, const AmigaFrame &screen);
// A language screen picture: flags of our own in four boxes.
AmigaFrame amiga_language_screen();

}  // namespace gktest
