#include "tk2_scene_graphics.h"

#include "byte_builders.h"
#include "tk2_graphics_writer.h"

namespace gktest {

std::vector<uint8_t> Tk2SceneGraphics::floor_map() {
    std::vector<uint8_t> m(16);
    for (int c = 0; c < 16; ++c) m[c] = (uint8_t)(100 + c % 4);
    m[10] = 10;
    return m;
}

std::vector<uint8_t> Tk2SceneGraphics::ceiling_map() {
    std::vector<uint8_t> m(16);
    for (int c = 0; c < 16; ++c) m[c] = (uint8_t)(50 + c % 3);
    m[10] = 10;
    return m;
}

std::vector<uint8_t> Tk2SceneGraphics::action_table_bytes() {
    struct Ramp {
        std::vector<uint8_t> levels, colours;
    };
    const std::vector<Ramp> ramps = {
        {{0, 20, 40, 60}, {100, 101, 102, 103}}, {{30}, {200}}, {{10, 30, 50}, {50, 51, 52}}};
    std::vector<uint8_t> b = {(uint8_t)ramps.size()};
    for (const Ramp &r : ramps) b.push_back((uint8_t)r.levels.size());
    for (const Ramp &r : ramps) {
        b.insert(b.end(), r.levels.begin(), r.levels.end());
        b.insert(b.end(), r.colours.begin(), r.colours.end());
    }
    std::vector<uint8_t> index(512, 0);
    for (int p = 0; p < 4; ++p) index[2 * (100 + p)] = 0, index[2 * (100 + p) + 1] = (uint8_t)p;
    index[2 * 200] = 1;
    for (int p = 0; p < 3; ++p) index[2 * (50 + p)] = 2, index[2 * (50 + p) + 1] = (uint8_t)p;
    b.insert(b.end(), index.begin(), index.end());
    return b;
}

std::vector<uint8_t> Tk2SceneGraphics::interface_rgb() {
    std::vector<uint8_t> rgb(768);
    for (int c = 0; c < 256; ++c) {
        rgb[3 * c] = (uint8_t)(c * 37);
        rgb[3 * c + 1] = (uint8_t)(c * 91 + 40);
        rgb[3 * c + 2] = (uint8_t)(c * 53 + 90);
    }
    return rgb;
}

std::vector<uint8_t> Tk2SceneGraphics::translation_table(int sub) {
    std::vector<uint8_t> t(256);
    for (int c = 0; c < 256; ++c) t[c] = (uint8_t)c;
    t[255] = (uint8_t)sub;
    return t;
}

std::vector<uint8_t> Tk2SceneGraphics::bytes(const std::vector<int> &sets) const {
    Tk2GraphicsWriter w(version, big_endian);
    // The dungeon view's area (711), the offset inside it (710), and the
    // ceiling and floor rects (700, 701) placed on it.
    std::vector<uint8_t> t;
    auto word = [&](uint16_t v) { append16(t, v, big_endian); };
    word(0xFC0D);
    word(2);
    word(700), word(701), word(710), word(711);
    word((uint16_t)ceiling_rect_type), word(710), word(0), word(0);
    word((uint16_t)floor_rect_type), word(710), word(0), word(0);
    word(1), word(711), word(0), word(0);
    word(9), word(0), word((uint16_t)area_w), word((uint16_t)area_h);
    w.add({1, 0, 4, 0}, t);
    if (action_table) w.add({1, 0, 7, 2}, action_table_bytes());
    std::vector<uint8_t> identity(16);
    for (int c = 0; c < 16; ++c) identity[c] = (uint8_t)c;
    w.add_palette256(1, 0, 254, interface_rgb(), identity);
    for (int set : sets) {
        const uint8_t s = (uint8_t)set;
        if (word100) w.add_word(8, s, 100, (uint16_t)word100_value);
        if (word101) w.add_word(8, s, 101, (uint16_t)word101_value);
        w.add_word(8, s, 104, 7);
        if (word109 >= 0) w.add_word(8, s, 109, (uint16_t)word109);
        if (word112 >= 0) w.add_word(8, s, 112, (uint16_t)word112);
        if (word113 >= 0) w.add_word(8, s, 113, (uint16_t)word113);
        std::vector<uint8_t> floor((size_t)floor_w * floor_h), ceiling((size_t)ceiling_w * ceiling_h);
        for (int y = 0; y < floor_h; ++y)
            for (int x = 0; x < floor_w; ++x) floor[(size_t)y * floor_w + x] = floor_colour(x, y);
        for (int y = 0; y < ceiling_h; ++y)
            for (int x = 0; x < ceiling_w; ++x)
                ceiling[(size_t)y * ceiling_w + x] = ceiling_colour(x, y);
        if (floor_8bit) {
            std::vector<uint8_t> mapped(floor.size());
            for (size_t i = 0; i < floor.size(); ++i) mapped[i] = floor_map()[floor[i]];
            w.add_image8(8, s, 0, floor_w, floor_h, mapped);
        } else if (img3) {
            w.add_img3(8, s, 0, floor_w, floor_h, floor, floor_map());
        } else {
            w.add_image4(8, s, 0, floor_w, floor_h, floor, floor_map());
        }
        if (img3)
            w.add_img3(8, s, 1, ceiling_w, ceiling_h, ceiling, ceiling_map());
        else
            w.add_image4(8, s, 1, ceiling_w, ceiling_h, ceiling, ceiling_map());
        if (translations)
            for (int sub : {0, 1, 9, 10}) w.add({8, s, 7, (uint8_t)sub}, translation_table(sub));
    }
    return w.bytes();
}

}  // namespace gktest
