#include "support/tk2_weather_graphics.h"

#include <algorithm>

#include "support/tk2_graphics_writer.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/runtime/tk2_v1_weather_state.h"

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

Tk2WeatherOutdoorScene::Tk2WeatherOutdoorScene() : file(graphics.bytes()) {
    if (tk2_v1_asset_loader_init(loader.get(), file.data(), file.size()) != 0) return;
    if (!tk2_v1_weather_gdat_receipt(loader.get(), graphics.set, set.get())) return;
    uint64_t size = 0;
    const uint8_t *t = tk2_v1_query_gdat_entry_data_ptr(loader.get(), 1, 0, 4, 0, &size);
    if (t) table.assign(t, t + size);
    tk2_v1_viewport_init(v.get(), target.data(), 320);
    tk2_v1_viewport_set_outdoor(v.get(), 1);
    tk2_v1_viewport_set_asset_provider(v.get(), fetch, this);
    tk2_v1_viewport_set_asset_palette_provider(v.get(), palette, this);
    Tk2Weather weather;
    tk2_v1_weather_init(&weather);
    tk2_v1_weather_set(&weather, 2);
    weather.time_of_day = 600;
    weather.day_fraction = 600.0f / 1440.0f;
    tk2_v1_weather_set_seed(&weather, 77);
    Tk2WeatherRestoredState restored;
    if (!tk2_v1_weather_restored_state_receipt(&weather, &restored)) return;
    auto layer = [](int kind, int x, int y, int scale) {
        return Tk2WeatherLayerCommand{(uint8_t)kind, Tk2WeatherGraphics::flip_of(kind),
                                      Tk2WeatherGraphics::rect_of(kind), (int16_t)x, (int16_t)y,
                                      (uint8_t)scale, (uint8_t)scale};
    };
    const Tk2WeatherLayerCommand layers[3] = {layer(100, 0, 0, 64), layer(105, 12, 4, 48),
                                              layer(107, -6, 8, 64)};
    Tk2DistantEnvironment env[3];
    for (int i = 0; i < 3; ++i)
        if (!tk2_v1_weather_distant_environment_receipt(set.get(), layers[i].kind, i, &layers[i],
                                                        &env[i]))
            return;
    Tk2WeatherPosition position{};
    position.flags = 2;  // clouds flip by the square's parity
    position.words[0] = 1;
    made = tk2_v1_weather_gdat_renderer_receipt(&restored, set.get(), env, 3, &position,
                                                table.data(), table.size(), &receipt);
    tk2_v1_viewport_set_gdat_weather_renderer_receipt(v.get(), graphics.set, &receipt);
}

Tk2WeatherOutdoorScene::~Tk2WeatherOutdoorScene() {
    for (const Kept &k : kept_) tk2_v1_asset_free_pixels(k.pixels);
    tk2_v1_asset_loader_free(loader.get());
}

int Tk2WeatherOutdoorScene::touched() const {
    return (int)std::count_if(target.begin(), target.end(), [](uint8_t p) { return p != 0xEE; });
}

int Tk2WeatherOutdoorScene::fetch(void *user, Tk2GraphicIndex index, const uint8_t **pixels,
                                  int32_t *w, int32_t *h, int32_t *stride) {
    auto *self = static_cast<Tk2WeatherOutdoorScene *>(user);
    for (const Kept &k : self->kept_)
        if (k.index == index) {
            *pixels = k.pixels, *w = k.w, *h = k.h, *stride = k.w;
            return 0;
        }
    int set = 0, kind = 0, width = 0, height = 0, format = 0;
    if (!tk2_v1_viewport_weather_environment_graphic_address(index, &set, &kind)) return -1;
    uint8_t *p = tk2_v1_asset_load_image_field(self->loader.get(), 23, set, kind, &width, &height,
                                               &format);
    if (!p) return -1;
    self->kept_.push_back({index, p, width, height});
    *pixels = p, *w = width, *h = height, *stride = width;
    return 0;
}

int Tk2WeatherOutdoorScene::palette(void *user, Tk2GraphicIndex index, uint8_t map[16],
                                    uint32_t *check) {
    auto *self = static_cast<Tk2WeatherOutdoorScene *>(user);
    int set = 0, kind = 0;
    if (!tk2_v1_viewport_weather_environment_graphic_address(index, &set, &kind)) return -1;
    return tk2_v1_weather_environment_asset_palette_fetch(self->loader.get(), set, kind, map,
                                                          check) == 1
               ? 0
               : -1;
}

}  // namespace gktest
