/*
 * Builds a small graphics file in memory for door tests: the rect table, the optional action
 * table, then the pictures and door words, all added to one writer whose bytes are returned.
 */
#include "support/tk2_door_graphics.h"

#include "support/tk2_graphics_writer.h"
#include "support/tk2_scene_graphics.h"
#include "support/tk2_weather_graphics.h"

namespace gktest {

std::vector<uint8_t> Tk2DoorGraphics::panel_map() { return Tk2SceneGraphics::floor_map(); }

std::vector<uint8_t> Tk2DoorGraphics::bytes() const {
    Tk2GraphicsWriter w(version, false);
    std::vector<Tk2RectSpec> rows;
    rows.push_back({1952, 1, 0, 150, 60});
    rows.push_back({1953, 1, 0, 160, 70});
    rows.push_back({1954, 1, 0, 170, 80});
    // The last two values tell the rects apart: 3762 gets 42 and 23, and 3810 gets 40 and 28.
    for (int base : {3730, 3760, 3790, 3810})
        for (int k = 0; k < 10; ++k)
            rows.push_back({(uint16_t)(base + k), 1, 0, (int16_t)(40 + k), (int16_t)(20 + (base - 3730) / 10)});
    // Rect numbers step by 25 per cell, so cell 3 gets 5085 and 5089.
    for (int cell : {0, 3, 6, 11}) {
        rows.push_back({(uint16_t)(5010 + 25 * cell), 1, 0, 10, 60});
        rows.push_back({(uint16_t)(5014 + 25 * cell), 1, 0, 200, 60});
    }
    const std::vector<uint8_t> t = tk2_rect_table_bytes(rows);
    w.add({1, 0, 4, 0}, t);
    if (action_table) w.add({1, 0, 7, 2}, Tk2SceneGraphics::action_table_bytes());

    auto image = [&](uint8_t category, uint8_t index, uint8_t sub, int iw, int ih) {
        std::vector<uint8_t> px((size_t)iw * ih);
        // Adding `sub` shifts the pattern, so pictures of one size differ by sub: the top left
        // pixel has colour 0 for sub 0 and 2 for sub 2.
        for (int y = 0; y < ih; ++y)
            for (int x = 0; x < iw; ++x) px[(size_t)y * iw + x] = (uint8_t)((x + y + sub) % 16);
        w.add_image4(category, index, sub, iw, ih, px, panel_map());
    };
    for (int type = 0; type <= 2; ++type) {
        // With `far_panel` off, only the picture of type 1, sub 2 is left out.
        for (int sub = 0; sub <= 2; ++sub)
            if (far_panel || type != 1 || sub != 2) image(14, (uint8_t)type, (uint8_t)sub, panel_w, panel_h);
        w.add_word(14, (uint8_t)type, 4, 10);
        if (type == 2) w.add_word(14, 2, 64, 1);
    }
    for (int sub = 0; sub <= 2; ++sub) image(11, 1, (uint8_t)sub, 8, 4);
    image(12, 0, 0, 6, 6);
    image(12, 0, 5, 6, 6);
    for (int field : {6, 7, 8, 9, 10, 11, 12, 211, 212}) image(8, set, (uint8_t)field, 4, 20);
    if (wall_button_category >= 0) image(9, (uint8_t)wall_button_category, 1, 6, 6);
    return w.bytes();
}

}  // namespace gktest
