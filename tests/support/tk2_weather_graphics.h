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
#include <memory>
#include <string>
#include <vector>

#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/view/tk2_v1_viewport.h"
#include "tk2/view/tk2_v1_weather_gdat.h"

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

// The set's file loaded, its weather read, and an outdoor 320 x 200 view
// whose renderer receipt holds three layers (a distant environment, clouds
// and rain) drawn from the file's images. The weather state and time of
// day are given with the setters the game does not call yet.
struct Tk2WeatherOutdoorScene {
    Tk2WeatherGraphics graphics;
    std::vector<uint8_t> file;
    std::unique_ptr<Tk2GdatLoader> loader{new Tk2GdatLoader()};
    std::unique_ptr<Tk2WeatherSetReceipt> set{new Tk2WeatherSetReceipt()};
    std::vector<uint8_t> table;
    std::unique_ptr<Tk2Viewport> v{new Tk2Viewport()};
    std::vector<uint8_t> target = std::vector<uint8_t>((size_t)320 * 200, 0xEE);
    Tk2WeatherRendererReceipt receipt{};
    int made = 0;  // the renderer receipt's result

    Tk2WeatherOutdoorScene();
    ~Tk2WeatherOutdoorScene();
    Tk2WeatherOutdoorScene(const Tk2WeatherOutdoorScene &) = delete;
    Tk2WeatherOutdoorScene &operator=(const Tk2WeatherOutdoorScene &) = delete;
    int touched() const;
    // Providers over the loader: the decoded weather images (each decoded
    // once and kept until the scene ends) and the weather colour map.
    static int fetch(void *user, Tk2GraphicIndex index, const uint8_t **pixels, int32_t *w,
                     int32_t *h, int32_t *stride);
    static int palette(void *user, Tk2GraphicIndex index, uint8_t map[16], uint32_t *check);

private:
    struct Kept {
        Tk2GraphicIndex index;
        uint8_t *pixels;
        int w, h;
    };
    std::vector<Kept> kept_;
};

}  // namespace gktest
