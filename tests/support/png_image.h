// Pictures for golden tests: 8-bit indexed pictures (a framebuffer and its
// palette) and RGBA pictures, kept in the test tree as PNG files (indexed
// colour, or RGBA, 8 bits, no interlace) so that a person can open them,
// and the program's 24-bit BMP screenshots read for comparison.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gktest {

struct Image {
    enum class Kind { Indexed, Rgba };
    Kind kind = Kind::Indexed;
    int width = 0;
    int height = 0;
    // Indexed: width x height palette indexes. Rgba: 4 bytes a pixel.
    std::vector<uint8_t> pixels;
    // Indexed only: 256 red, green, blue triples (only shown, never compared).
    std::array<uint8_t, 768> palette{};

    static Image indexed(int width, int height, const uint8_t *pixels, const uint8_t *palette_rgb = nullptr,
                         int palette_entries = 0);
    static Image rgba(int width, int height, const uint8_t *rgba);
    int bytes_per_pixel() const { return kind == Kind::Indexed ? 1 : 4; }
};

// An RGBA picture at half its width and height, each pixel the average of
// the four it covers (rounded down): how a full-size screenshot meets a
// golden kept at half size. Here, in the optimised support library, rather
// than in a test file: it runs over every pixel of a 1920x1080 picture.
Image half_size(const Image &rgba);

// Title A's 16 colours at the brightest light level as the palette's first
// 16 entries (the rest black): how the contact sheets are shown.
std::array<uint8_t, 768> tk1_brightest_palette();

// PNG. Writing goes through a temporary file renamed into place. Reading
// accepts what writing makes (and any other 8-bit indexed or RGBA, RGB or
// grey PNG without interlace); false with a reason otherwise.
bool write_png(const std::string &path, const Image &image, std::string *error = nullptr);
bool read_png(const std::string &path, Image *image, std::string *error = nullptr);

// A 24-bit BMP as the program's screenshots write it, as an RGBA picture.
bool read_bmp(const std::string &path, Image *image, std::string *error = nullptr);

}  // namespace gktest
