#include "support/tk2_hud_graphics.h"

#include <map>

#include "support/byte_builders.h"
#include "support/tk2_graphics_writer.h"

namespace gktest {

const uint8_t Tk2HudGraphics::k_bar_columns[8] = {1, 2, 3, 10, 5, 6, 7, 8};

std::vector<uint8_t> Tk2HudGraphics::hud_map() {
    std::vector<uint8_t> m(16);
    for (int c = 0; c < 16; ++c) m[c] = (uint8_t)(c == 10 ? 10 : 32 + c);
    return m;
}

uint8_t Tk2HudGraphics::pixel(int x, int y) {
    const int c = (x + 2 * y) % 16;
    return (uint8_t)(c == 10 ? 11 : c);
}

namespace {

std::vector<uint8_t> picture(int w, int h) {
    std::vector<uint8_t> p((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[(size_t)y * w + x] = Tk2HudGraphics::pixel(x, y);
    return p;
}

std::vector<uint8_t> encode_text(const std::string &text, bool transformed) {
    std::vector<uint8_t> e(text.begin(), text.end());
    e.push_back(0);
    if (transformed)
        for (size_t j = 0; j < e.size(); ++j) e[j] = (uint8_t)(255 - e[j] - j);
    return e;
}

}  // namespace

std::vector<uint8_t> Tk2HudGraphics::bytes() const {
    const bool v4 = variant == fmtowns;
    const bool big = variant == macintosh || variant == amiga;
    Tk2GraphicsWriter w(v4 ? 4 : 5, big);
    if (transformed_texts) w.set_global_flags(8);
    else w.set_global_flags(0);
    w.add({1, 0, 4, 0}, tk2_rect_table(rect_rows(), big));
    write_parts(w);
    return w.bytes();
}

std::vector<Tk2RectRow> Tk2HudGraphics::rect_rows() const {
    // Each rect N sits at (x, y) of its own area 1000 + N of (w, h): the
    // HUD expansion gives (x, y, w, h), a placement puts an image of at
    // most that size at (x, y).
    std::vector<Tk2RectRow> rows;
    auto rect = [&](int n, int x, int y, int width, int height) {
        rows.push_back({(uint16_t)n, 1, (uint16_t)(1000 + n), (int16_t)x, (int16_t)y});
        rows.push_back({(uint16_t)(1000 + n), 9, 0, (int16_t)width, (int16_t)height});
    };
    // Arrow i's column and row of the click table's grid.
    static constexpr int k_grid[6][2] = {{0, 0}, {2, 0}, {1, 0}, {2, 1}, {1, 1}, {0, 1}};
    // The Amiga screen draws its side panel over the column right of the
    // view after the arrows, so its arrows keep to the bottom row.
    for (int i = 0; i < 6; ++i) {
        if (click_table_layout && variant != amiga)
            rect(40 + i, 229 + 31 * k_grid[i][0], 129 + 23 * k_grid[i][1], 29, 23);
        else rect(40 + i, 2 + 30 * i, 176, 29, 23);
    }
    rect(47, 484, 56, 78, 144);
    for (int u = 0; u < 4; ++u) {
        rect(79 + u, 2 * (240 + 15 * u), 2 * 120, 34, 34);
        rect(83 + u, 240 + 15 * u, 120, 17, 17);
        rect(87 + u, 240 + 15 * u, 140, 17, 17);
    }
    rect(94, 265, 108, 21, 21);
    // The hand-action images: first hands 74-77, second hands 70-73.
    for (int u = 0; u < 4; ++u) {
        rect(74 + u, 4 + 40 * u, 150, 16, 12);
        rect(70 + u, 24 + 40 * u, 150, 16, 12);
        if (click_table_layout) {
            rect(116 + u, 4 + 40 * u, 150, 16, 12);
            rect(112 + u, 24 + 40 * u, 150, 16, 12);
        }
    }
    // The party panel's slots, one below the other; close enough together
    // for the arrows below the fourth in the click table's layout.
    const int pitch = click_table_layout ? 24 : 36;
    for (int j = 0; j < 4; ++j) {
        rect(161 + j, 4 + 58 * j, 2, 56, 24);
        rect(165 + j, 2 * 270, 2 * (32 + pitch * j), 48, 12);
        rect(173 + j, 2 * 248, 2 * (34 + pitch * j), 36, 36);
        for (int k = 0; k < 3; ++k)
            rect(193 + 4 * k + j, 2 * 270, 2 * (41 + pitch * j + 5 * k), bar_layout_width,
                 bar_layout_height);
    }
    rect(4, 40, 40, 240, 100);
    rect(450, 60, 50, 120, 6);
    rect(453, 80, 80, 160, 100);
    rect(466, 60, 70, 200, 6);
    rect(467, 60, 90, 200, 6);
    return rows;
}

void Tk2HudGraphics::write_parts(Tk2GraphicsWriter &w) const {
    const bool v4 = variant == fmtowns;
    // The interface palette: 16 physical colours on the Amiga, else 256
    // colours with an identity colour map.
    if (variant == amiga) {
        std::vector<uint8_t> rgb(48);
        for (int c = 0; c < 16; ++c) rgb[3 * c] = rgb[3 * c + 1] = rgb[3 * c + 2] = (uint8_t)(16 * c);
        w.add_palette16(1, 0, rgb);
    } else if (!v4) {
        std::vector<uint8_t> rgb(768), identity(16);
        for (int c = 0; c < 256; ++c) rgb[3 * c] = rgb[3 * c + 1] = rgb[3 * c + 2] = (uint8_t)c;
        for (int c = 0; c < 16; ++c) identity[c] = (uint8_t)c;
        w.add_palette256(1, 0, 254, rgb, identity);
    }

    auto image = [&](int c, int i, int s, int width, int height, const std::vector<uint8_t> &px) {
        if (v4) w.add_img6((uint8_t)c, (uint8_t)i, (uint8_t)s, width, height, px);
        else if (variant == amiga) w.add_img3((uint8_t)c, (uint8_t)i, (uint8_t)s, width, height, px, hud_map());
        else w.add_image4((uint8_t)c, (uint8_t)i, (uint8_t)s, width, height, px, hud_map());
    };
    std::vector<uint8_t> bar(8 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) bar[(size_t)y * 8 + x] = k_bar_columns[x];
    // The HUD core images at the addresses of the variant's archive.
    if (v4) {
        image(1, 5, 11, 8, 4, bar);
        image(1, 4, 1, 6, 12, picture(6, 12));
    } else {
        // The Amiga's top bar shares its address with champion 0's figure
        // strip; the plan drops the bars there.
        if (variant != amiga) image(1, 6, 0, 8, 4, bar);
        image(1, 5, 11, 8, 4, bar);
        image(1, 2, 3, 6, 4, picture(6, 4));
        image(1, 4, 1, 6, 12, picture(6, 12));
    }
    for (int n : portraits) image(22, n, 0, 9, 9, picture(9, 9));
    if (fallback_portrait) image(21, 254, 254, 9, 9, picture(9, 9));
    for (int i = 0; i < 6; ++i)
        if (i != missing_arrow) image(1, 3, 2 + 2 * i, 29, 23, picture(29, 23));
    for (int sub : {0, 1, 9}) image(1, 2, sub, 56, 24, picture(56, 24));
    for (int s = 2; s <= 5; ++s) image(1, 4, s, 16, 12, picture(16, 12));
    if (v4 || variant == amiga) {
        for (int k = 0; k < 4; ++k) image(1, 6, k, strip_width, 17, picture(strip_width, 17));
    }
    if (v4) {
        for (int s : {6, 8, 10, 11, 12, 13}) image(1, 4, s, 12, 10, picture(12, 10));
        for (int s = 0; s < 4; ++s) image(1, 7, s, 84, 84, picture(84, 84));
    }
    image(k_coin_category, k_coin_index, k_coin_sub, 6, 5, picture(6, 5));
    // The FM Towns side panel of the graphics set, the size of rect 47.
    if (v4 || variant == amiga) image(8, k_graphics_set, 245, 78, 144, picture(78, 144));
    // The graphics set's dialogue picture (252) and its frame (3).
    image(8, k_graphics_set, 252, 12, 8, picture(12, 8));
    image(8, k_graphics_set, 3, 10, 6, picture(10, 6));

    image(26, 129, 0, 16, 8, picture(16, 8));
    w.add({26, 129, 5, 0}, first_raw.empty() ? encode_text(first_text, transformed_texts) : first_raw);
    w.add({26, 129, 5, 1}, second_raw.empty() ? encode_text(second_text, transformed_texts) : second_raw);
}

}  // namespace gktest
