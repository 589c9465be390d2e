// A title C graphics file with one outdoor graphics set's weather: the
// set's scene words (101 with its outdoor bit, and 105), the nine weather
// commands of kinds 100-108 with their command texts and 8-bit images, and
// an interface rect table that places each command's rect. With the global
// flags' bit 3 set the short first text is stored scrambled; the other
// texts run past 127 bytes, so they are stored plain.
//
//   gktest::Tk2WeatherGraphics w;           // set 3, every command ready
//   std::vector<uint8_t> file = w.bytes();
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gktest {

// A row of the interface rect table: rect number, type, next number, a, b.
struct Tk2RectSpec {
    uint16_t number;
    int16_t type, next, a, b;
};
// Every row its own range; little-endian unless asked.
std::vector<uint8_t> tk2_rect_table_bytes(const std::vector<Tk2RectSpec> &rows,
                                          bool big_endian = false);

struct Tk2WeatherGraphics {
    int set = 3;
    bool scrambled = true;
    // The text of a kind; an empty text leaves the kind out.
    std::string texts[9];
    Tk2WeatherGraphics();

    static int width_of(int kind);
    static int height_of(int kind);
    static uint16_t rect_of(int kind);  // 6001-6009
    static uint8_t flip_of(int kind);
    // Where the rect table puts a command's layer (its top-left corner).
    static int x_of(int kind);
    static int y_of(int kind);
    static std::vector<uint8_t> pixels(int kind);
    static std::vector<Tk2RectSpec> rect_rows();
    std::vector<uint8_t> bytes() const;
};

}  // namespace gktest
