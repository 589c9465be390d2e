#include "tk2_weather_graphics.h"

#include "tk2_graphics_writer.h"

namespace gktest {

namespace {

void put16(std::vector<uint8_t> &b, int v, bool big) {
    const uint16_t u = (uint16_t)v;
    if (big) {
        b.push_back((uint8_t)(u >> 8));
        b.push_back((uint8_t)u);
    } else {
        b.push_back((uint8_t)u);
        b.push_back((uint8_t)(u >> 8));
    }
}

}  // namespace

std::vector<uint8_t> tk2_rect_table_bytes(const std::vector<Tk2RectSpec> &rows, bool big_endian) {
    std::vector<uint8_t> b;
    put16(b, 0xFC0D, big_endian);
    put16(b, (int)rows.size(), big_endian);
    for (const Tk2RectSpec &r : rows) {
        put16(b, r.number, big_endian);
        put16(b, r.number, big_endian);
    }
    for (const Tk2RectSpec &r : rows) {
        put16(b, r.type, big_endian);
        put16(b, r.next, big_endian);
        put16(b, r.a, big_endian);
        put16(b, r.b, big_endian);
    }
    return b;
}

Tk2WeatherGraphics::Tk2WeatherGraphics() {
    for (int k = 0; k < 9; ++k) {
        const int kind = 100 + k;
        std::string t = "cd=" + std::to_string(rect_of(kind));
        if (flip_of(kind)) t += " fw=" + std::to_string(flip_of(kind));
        // Past 127 bytes a text is never scrambled.
        if (k > 0) t += " " + std::string(130, '.');
        texts[k] = t;
    }
}

int Tk2WeatherGraphics::width_of(int kind) {
    return kind <= 102 ? 96 : kind <= 105 ? 64 : 48;
}
int Tk2WeatherGraphics::height_of(int kind) {
    return kind <= 102 ? 24 : kind <= 105 ? 16 : 40;
}
uint16_t Tk2WeatherGraphics::rect_of(int kind) { return (uint16_t)(6001 + (kind - 100)); }
uint8_t Tk2WeatherGraphics::flip_of(int kind) { return kind >= 103 ? (kind % 2 ? 2 : 0) : 0; }
int Tk2WeatherGraphics::x_of(int kind) { return 8 + 10 * (kind - 100); }
int Tk2WeatherGraphics::y_of(int kind) {
    return kind <= 102 ? 30 + 6 * (kind - 100) : kind <= 105 ? 10 : 50;
}

std::vector<uint8_t> Tk2WeatherGraphics::pixels(int kind) {
    const int w = width_of(kind), h = height_of(kind);
    std::vector<uint8_t> p((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t c = (uint8_t)(16 + (kind - 100) * 12 + (x / 8 + y / 4) % 12);
            // Rain falls in streaks with the colour key between them.
            if (kind >= 106 && (x + y) % 4) c = 10;
            if (kind >= 103 && kind <= 105 && (y < 2 || y >= h - 2) && x % 3) c = 10;
            p[(size_t)y * w + x] = c;
        }
    return p;
}

std::vector<Tk2RectSpec> Tk2WeatherGraphics::rect_rows() {
    std::vector<Tk2RectSpec> rows;
    // Anchor 1 at half the corner: the area row adds the first row's point
    // again (the original's walk).
    for (int kind = 100; kind <= 108; ++kind)
        rows.push_back({rect_of(kind), 1, (int16_t)(rect_of(kind) + 100),
                        (int16_t)(x_of(kind) / 2), (int16_t)(y_of(kind) / 2)});
    for (int kind = 100; kind <= 108; ++kind)
        rows.push_back({(uint16_t)(rect_of(kind) + 100), 9, 0, (int16_t)width_of(kind),
                        (int16_t)height_of(kind)});
    return rows;
}

std::vector<uint8_t> Tk2WeatherGraphics::bytes() const {
    Tk2GraphicsWriter g(5, false);
    if (scrambled) g.set_global_flags(8);
    g.add({1, 0, 4, 0}, tk2_rect_table_bytes(rect_rows()));
    g.add_word(8, (uint8_t)set, 101, 0x20);
    g.add_word(8, (uint8_t)set, 105, 1);
    for (int k = 0; k < 9; ++k) {
        const int kind = 100 + k;
        if (texts[k].empty()) continue;
        g.add_text(23, (uint8_t)set, (uint8_t)kind, texts[k], k == 0);
        g.add_image8(23, (uint8_t)set, (uint8_t)kind, width_of(kind), height_of(kind),
                     pixels(kind));
    }
    return g.bytes();
}

}  // namespace gktest
