#include <cstdlib>
#include <cstring>

#include "launcher/model/extras_m12.h"
#include "launcher/render/game_cards_m12.h"
#include "launcher/render/modern_views_m12.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/render/startup_menu_render_m12.h"

namespace {

constexpr M12Color k_rail_fill{8, 7, 14};
constexpr M12Color k_rail_border{154, 86, 34};

// The rail picture stretched into the rail, its corners rounded: pixels
// outside the corners' quarter circles keep the rail's fill (alpha 0 in
// the stretched copy).
void stretch_rail(uint8_t *out, int32_t h) {
    const int32_t w = 384, r = 20;
    for (int32_t i = 0; i < h; ++i) {
        int32_t dy = 0;
        if (i < r) dy = r - i;
        else if (i >= h - r) dy = i - (h - r) + 1;
        const uint8_t *row = g_m12GlimmerakRailRgb + (size_t)(i * M12_RAIL_HEIGHT / h) * M12_RAIL_WIDTH * 3;
        for (int32_t j = 0; j < w; ++j) {
            uint8_t *p = out + ((size_t)i * w + (size_t)j) * 4;
            int32_t dx = 0;
            if (j < r) dx = r - j;
            else if (j >= w - r) dx = j - (w - r) + 1;
            const bool corner = dy && dx && dx * dx + dy * dy > r * r;
            const uint8_t *s = row + (size_t)(j * M12_RAIL_WIDTH / w) * 3;
            p[0] = s[0];
            p[1] = s[1];
            p[2] = s[2];
            p[3] = corner ? 0 : 255;
        }
    }
}

// The stretched rail of the last picture height, kept for the process.
struct RailCache {
    uint8_t *pixels = nullptr;
    int32_t height = 0;
};
RailCache s_rail;

constexpr int32_t k_rail_picture_x = 45, k_rail_picture_y = 43, k_rail_picture_width = 384;

// The stretched rail for a picture of this height: the kept one, else one
// stretched afresh into a scratch block; null without memory.
const uint8_t *rail_block(const M12Canvas &c) {
    const int32_t w = k_rail_picture_width, h = c.height - 138;
    static uint8_t *scratch = nullptr;
    if (m12_modern_caching()) {
        if (s_rail.height != h) {
            uint8_t *grown = static_cast<uint8_t *>(std::realloc(s_rail.pixels, (size_t)w * h * 4));
            if (grown) {
                s_rail.pixels = grown;
                s_rail.height = h;
                stretch_rail(grown, h);
            }
        }
        if (s_rail.height == h) return s_rail.pixels;
    }
    // Uncached: stretched afresh into a scratch block of this size.
    std::free(scratch);
    scratch = static_cast<uint8_t *>(std::malloc((size_t)w * h * 4));
    if (!scratch) return nullptr;
    stretch_rail(scratch, h);
    return scratch;
}

// The rail picture's rows without rounded corners: copied whole, every
// pixel written.
M12Rect rail_picture_full_rows(const M12Canvas &c) {
    return M12Rect{k_rail_picture_x, k_rail_picture_y + 20, k_rail_picture_width, c.height - 138 - 40};
}

void draw_rail_picture(const M12Canvas &c, const uint8_t *block) {
    const int32_t x0 = k_rail_picture_x, y0 = k_rail_picture_y, w = k_rail_picture_width, h = c.height - 138;
    for (int32_t i = 0; i < h; ++i) {
        const int32_t py = y0 + i;
        if (py < 0 || py >= c.height) continue;
        const uint8_t *src = block + (size_t)i * w * 4;
        const bool corner_row = i < 20 || i >= h - 20;
        int32_t first = x0 < 0 ? -x0 : 0, last = x0 + w > c.width ? c.width - x0 : w;
        if (first >= last) continue;
        uint8_t *dst = c.pixels + ((size_t)py * (size_t)c.width + (size_t)(x0 + first)) * 4;
        if (!corner_row) {
            std::memcpy(dst, src + (size_t)first * 4, (size_t)(last - first) * 4);
            continue;
        }
        for (int32_t j = first; j < last; ++j, dst += 4) {
            if (src[j * 4 + 3]) std::memcpy(dst, src + (size_t)j * 4, 4);
        }
    }
}

// A warm glow flickering up the middle of the rail. Each pixel of a row
// moves add/255 of the way to the row's colour, add falling with the
// distance from the middle column; one pixel per distance each side.
void draw_rail_glow(const M12Canvas &c, uint32_t frame) {
    const int32_t H = c.height;
    const int32_t middle = (H - 132) / 2;
    constexpr int32_t k_middle = 237, k_reach = 129;
    for (int32_t y = 64; y <= H - 117; ++y) {
        if (y < 0 || y >= H) continue;
        const int32_t v = y - 40;
        const int32_t e = (256 - v % 7) / 2;
        int32_t f = (int32_t)(((uint64_t)5 * (uint64_t)v + 3ull * frame) % 80u);
        if (f > 40) f = 80 - f;
        const int32_t w = f / 9;
        const M12Color C = v < middle ? M12Color{170, 64, 20} : M12Color{64, 30, 22};
        // The weight at each distance, up to the first too faint to show:
        // w - 28 d / (e + 1), the quotient kept step by step.
        uint16_t add[k_reach];
        int32_t n = 0;
        for (int32_t d = 0, q = 0, r = 0; d <= e && d < k_reach; ++d) {
            const int32_t s = w - q;
            if (s < -19) break;
            add[n++] = (uint16_t)(s + 20);
            r += 28;
            while (r >= e + 1) r -= e + 1, ++q;
        }
        if (n == 0) continue;
        uint8_t *row = c.pixels + (size_t)y * (size_t)c.width * 4;
        if (k_middle - (n - 1) >= 0 && k_middle + (n - 1) < c.width) {
            // The whole span is inside the picture: eight channels at a time,
            // alpha with weight 0 towards 0, so kept. (x + 1 + (x >> 8)) >> 8
            // is x / 255 for every sum here (at most 255 x 255).
            typedef uint16_t Lanes __attribute__((vector_size(16)));
            typedef uint8_t Bytes __attribute__((vector_size(8)));
            const int32_t first = k_middle - (n - 1), count = 2 * n - 1;
            uint8_t *p = row + (size_t)first * 4;
            int32_t i = 0;
            for (; i + 2 <= count; i += 2) {
                const uint16_t a0 = add[i < n - 1 ? n - 1 - i : i - (n - 1)];
                const uint16_t a1 = add[i + 1 < n - 1 ? n - 2 - i : i + 1 - (n - 1)];
                const Lanes a = {a0, a0, a0, 0, a1, a1, a1, 0};
                const Lanes k = (Lanes){255, 255, 255, 255, 255, 255, 255, 255} - a;
                const Lanes col = {C.r, C.g, C.b, 0, C.r, C.g, C.b, 0};
                Bytes in;
                std::memcpy(&in, p + (size_t)i * 4, 8);
                const Lanes x = a * col + k * __builtin_convertvector(in, Lanes);
                const Bytes out = __builtin_convertvector((x + 1 + (x >> 8)) >> 8, Bytes);
                std::memcpy(p + (size_t)i * 4, &out, 8);
            }
            for (; i < count; ++i) {
                const int32_t a = add[i < n - 1 ? n - 1 - i : i - (n - 1)], keep = 255 - a;
                uint8_t *q = p + (size_t)i * 4;
                q[0] = (uint8_t)((a * C.r + keep * q[0]) / 255);
                q[1] = (uint8_t)((a * C.g + keep * q[1]) / 255);
                q[2] = (uint8_t)((a * C.b + keep * q[2]) / 255);
            }
            continue;
        }
        for (int32_t d = 0; d < n; ++d) {
            const int32_t a = add[d], keep = 255 - a;
            auto glow = [&](int32_t x) {
                if (x < 0 || x >= c.width) return;
                uint8_t *q = row + (size_t)x * 4;
                q[0] = (uint8_t)((a * C.r + keep * q[0]) / 255);
                q[1] = (uint8_t)((a * C.g + keep * q[1]) / 255);
                q[2] = (uint8_t)((a * C.b + keep * q[2]) / 255);
            };
            glow(k_middle - d);
            if (d > 0) glow(k_middle + d);
        }
    }
}

void draw_embers(const M12Canvas &c, uint32_t frame) {
    const int64_t span = c.height - 424;
    if (span <= 0) return;
    for (int64_t i = 0; i < 46; ++i) {
        const int32_t x = (int32_t)(80 + (71 * i + (int64_t)frame * (i % 4 + 2)) % 314);
        const int32_t y = (int32_t)(216 + (139 * i + (int64_t)frame * (5 + i % 3)) % span);
        const int32_t a = (int32_t)((13 * i) % 74 + 34);
        m12_blend_pixel(c, x, y, M12Color{255, 148, 50}, a);
        m12_blend_pixel(c, x + 1, y, M12Color{255, 210, 108}, a / 2);
    }
}

// "GLIMMERAK" in a gold-to-amber face of 5-pixel dots over a dark shadow
// that grows with the interface scale.
void draw_rail_title(const M12Canvas &c) {
    const char *name = "GLIMMERAK";
    const M12TextStyleRGBA dark = m12_ui_style(4, 0, M12_TEXT_SHADOW);
    const int32_t s = dark.scale;
    const int32_t F = (9 * 6 * s - s) / 2;
    draw_text(c, 239 - F, 76, name, dark);
    draw_text(c, 240 - F, 77, name, dark);
    draw_text(c, 241 - F, 78, name, dark);
    for (int32_t j = 0; j < 9; ++j) {
        const M12AsciiGlyph *glyph = nullptr;
        for (const M12AsciiGlyph &g : g_glyphs) {
            if (g.ch == name[j]) glyph = &g;
        }
        if (!glyph) continue;
        for (int32_t l = 0; l < 7; ++l) {
            for (int32_t m = 0; m < 5; ++m) {
                if (!(glyph->rows[l] & (0x10 >> m))) continue;
                for (int32_t tp = 0; tp < 5; ++tp) {
                    const int32_t t = 5 * l + tp;
                    const M12Color col{(uint8_t)(255 - 41 * t / 34), (uint8_t)(238 - 142 * t / 34),
                                       (uint8_t)(166 - 4 * t)};
                    fill_rect(c, 237 - F + 30 * j + 5 * m, 74 + t, 5, 1, col);
                }
            }
        }
    }
}

// The rail's panel.
constexpr int32_t k_rail_x = 42, k_rail_y = 40, k_rail_width = 390, k_rail_radius = 22;
int32_t card_width(const M12Canvas &c) { return (c.width - 568) / 3; }
int32_t card_height(const M12Canvas &c) { return (c.height - 192) / 2; }

}  // namespace

const uint8_t g_vgaBrightest[16][3] = {
    {0, 0, 0},       {76, 76, 76},    {0, 128, 0},     {0, 204, 204},   {204, 51, 51},   {128, 0, 128},
    {176, 112, 48},  {204, 204, 204}, {112, 112, 112}, {51, 136, 255},  {51, 255, 102},  {102, 255, 255},
    {255, 102, 102}, {255, 102, 255}, {255, 255, 102}, {255, 255, 255},
};

// The creature picture at the top right, 420 x 136, as a faint tint of the
// picture below it: each drawn pixel moves 14/51 of the way towards a
// warmed, lightened version of its palette colour.
void draw_creature(const M12Canvas &c, const M12CreatureArt &art) {
    if (!M12_CreatureArt_HasSelection(&art) || art.selected >= M12_CREATURE_ART_SLOTS) return;
    const M12CreatureArtSlot &slot = art.slots[art.selected];
    const int32_t x0 = c.width - 460, y0 = 10, w = 420, h = 136;
    for (int32_t j = 0; j < h; ++j) {
        const int32_t y = y0 + j;
        if (y < 0 || y >= c.height) continue;
        const uint8_t *row = slot.pixels[j * M12_CREATURE_ART_HEIGHT / h];
        for (int32_t k = 0; k < w; ++k) {
            const int32_t x = x0 + k;
            const uint8_t v = row[k * M12_CREATURE_ART_WIDTH / w];
            if (!v || x < 0 || x >= c.width) continue;
            const uint8_t *rgb = g_vgaBrightest[v & 15];
            uint8_t *p = c.pixels + ((size_t)y * (size_t)c.width + (size_t)x) * 4;
            p[0] = (uint8_t)((37 * p[0] + 14 * ((rgb[0] + 48) / 2)) / 51);
            p[1] = (uint8_t)((37 * p[1] + 14 * ((rgb[1] + 32) / 2)) / 51);
            p[2] = (uint8_t)((37 * p[2] + 14 * ((rgb[2] + 72) / 2)) / 51);
        }
    }
}

int32_t m12_main_view_filled(const M12Canvas &c, M12Rect *out, int32_t room) {
    if (!out || room < 1) return 0;
    out[0] = m12_panel_full_rows(k_rail_x, k_rail_y, k_rail_width, c.height - 132, k_rail_radius);
    return 1;
}

void draw_main_view(const M12Canvas &c, const M12StartupMenu *menu) {
    const int32_t H = c.height;
    const uint32_t frame = menu->animation_counter;
    const int32_t count = M12_StartupMenu_GetEntryCount();
    // With the caches on, the panels' fills leave out what the rail picture
    // and the cards write whole straight after: at 1920x1080 those pixels
    // were written twice each frame. The picture is the same.
    const uint8_t *rail = H > 138 ? rail_block(c) : nullptr;
    const M12Rect rail_hole = rail_picture_full_rows(c);
    draw_panel_around(c, k_rail_x, k_rail_y, k_rail_width, H - 132, k_rail_fill, k_rail_border, k_rail_radius,
                      &rail_hole, rail && m12_modern_caching() ? 1 : 0);
    if (rail) draw_rail_picture(c, rail);
    if (H > 180) draw_rail_glow(c, frame);
    draw_embers(c, frame);
    draw_rail_title(c);
    // Below the museum button (H - 198 to H - 140), which would hide it.
    draw_text_centered(c, 237, H - 126, M12_StartupMenu_Translate(menu, M12_PROJECT_ADDRESS),
                       m12_ui_style(1, 1, M12_LAVENDER));
    stroke_rounded_rect(c, 42, 40, 390, H - 132, 22, k_rail_border);

    if (menu->quick_resume_available) {
        // The quick-resume card, which the keys reach before the first entry.
        const bool selected = menu->selected_entry == -1;
        const int32_t entry = m12_entry_index_for_game_id(menu, menu->launch_request.game_id);
        char label[96];
        M12_StartupMenu_FormatTranslated(menu, label, sizeof label, "RESUME  %s",
                                         entry >= 0 ? menu->entries[entry].label : menu->launch_request.game_id);
        fill_rounded_rect(c, 66, H - 268, 342, 58, 8, selected ? M12Color{45, 39, 77} : M12Color{26, 24, 52});
        stroke_rounded_rect(c, 66, H - 268, 342, 58, 8, selected ? M12_GOLD : M12_BORDER_VIOLET);
        draw_text_centered_fit(c, 237, H - 249, label, m12_ui_style(1, 1, selected ? M12_PALE_GOLD : M12_IVORY), 312);
    }
    for (int32_t i = 0; i < count; ++i) {
        const M12LauncherEntry *e = M12_StartupMenu_GetEntry(menu, i);
        if (!e || e->kind != M12_ENTRY_MUSEUM) continue;
        const bool selected = menu->selected_entry == i;
        fill_rounded_rect(c, 66, H - 198, 342, 58, 8, selected ? M12Color{45, 39, 77} : M12Color{26, 24, 52});
        stroke_rounded_rect(c, 66, H - 198, 342, 58, 8, selected ? M12_GOLD : M12_BORDER_VIOLET);
        draw_text_centered_fit(c, 237, H - 179, M12_StartupMenu_Translate(menu, "MUSEUM OF LORE"),
                               m12_ui_style(1, 1, selected ? M12_PALE_GOLD : M12_IVORY), 312);
        break;
    }

    const int32_t L = card_width(c), K = card_height(c);
    for (int32_t s = 0; s < 6; ++s) {
        // Top row entries 0 to 2, bottom row 3, 4 and the last entry.
        const int32_t entry = s < 5 ? s : count - 1;
        if (entry < 0 || entry >= count) continue;
        const int32_t x = 476 + (s % 3) * (L + 22), y = s < 3 ? 40 : K + 62;
        draw_card(c, menu, entry, x, y, L, K, menu->selected_entry == entry);
    }
    draw_creature(c, menu->creature_art);
}
