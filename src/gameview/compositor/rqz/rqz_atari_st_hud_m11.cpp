/*
 * Draws parts of the inventory screen into a 320 x 200 composite with one byte a pixel: the food
 * and water bars, the life force numbers, the open chest and single graphics placed by the layout.
 * Pictures, icon numbers and icon positions come from callbacks in the HUD source, and each result
 * is checked against its sheet and the composite before rows are copied. The panel routine builds
 * on the rectangle copy and the bar routine, and the chest builds on the icon copy. Pieces are
 * painted straight into the composite in back-to-front order, so a failure part way leaves the
 * earlier pieces in place.
 */
#include "gameview/compositor/rqz/rqz_atari_st_hud_m11.h"

#include <cstdio>
#include <cstring>

#include "shared/formats/font_m11.h"
#include "gameview/compositor/hud_text_m11.h"

namespace {

// Rows and columns outside 320 x 200 are skipped one by one, so a rectangle may hang over any
// edge. A width or row count of zero or less paints nothing.
void fill_rows(uint8_t *composite, int32_t x, int32_t y, int32_t w, int32_t rows, uint8_t colour) {
    for (int32_t r = y; r < y + rows; ++r) {
        if (r < 0 || r >= 200) continue;
        for (int32_t c = x; c < x + w && c < 320; ++c) {
            if (c >= 0) composite[r * 320 + c] = colour;
        }
    }
}

}  // namespace

int m11_rqz_draw_rqzwin_food_water_bar(uint8_t *composite, int32_t value, int32_t y,
                                       uint8_t colour) {
    if (!composite || value < -1024 || value > 2048) return 0;
    // Each 32 units add a pixel and the bar is at least 1 wide: -1024 gives 1, 0 gives 33, and
    // 2048 gives 96 because the steps stop at 95.
    const int32_t steps = (value + 1024) / 32;
    const int32_t w = (steps < 95 ? steps : 95) + 1;
    // This copy in colour 12, two pixels right and down, must be painted first; the bar then
    // covers all of it but its right and lower edges.
    fill_rows(composite, 115, y + 2, w, 7, 12);
    // The caller's colour holds only from 0 up. Values from -1 to -512 use colour 11 and anything
    // lower uses colour 8.
    const uint8_t bar = value >= 0 ? colour : value >= -512 ? 11 : 8;
    fill_rows(composite, 113, y, w, 7, bar);
    return 1;
}

// The value is first held to 0-9999, so the result is always three characters and the terminator.
// 42 gives " 42", while 1005 gives "005": zero padding keeps the lower digits in their places.
void m11_rqz_life_force_text(int32_t value, char out[4]) {
    if (value < 0) value = 0;
    if (value > 9999) value = 9999;
    // The field holds three characters: from 1000 up the thousands digit
    // falls off, as it did in the original.
    std::snprintf(out, 4, value >= 1000 ? "%03d" : "%3d", (int)(value % 1000));
}

int32_t m11_rqz_rqzwin_slot_icon(int32_t slot, uint16_t thing, int32_t object_icon,
                                 uint32_t wound_bits) {
    if (slot < 0 || slot > 29) return -1;
    // 0xFFFE and 0xFFFF both count as an empty slot. Slots 0-5 have a pair of icons chosen by
    // their wound bit, so a wounded slot 3 gives 212 + 6 + 1 = 219. Slots 10-13 give 208-211 and
    // the remaining slots 204.
    if (thing >= 0xFFFE) {
        if (slot <= 5) return 212 + 2 * slot + (int32_t)((wound_bits >> slot) & 1u);
        return slot >= 10 && slot <= 13 ? 198 + slot : 204;
    }
    if (object_icon < 0) return -1;
    // In slot 1 two object icons are exchanged for the next one in number; everywhere else the
    // object's own icon is used.
    if (slot == 1 && object_icon == 144) return 145;
    if (slot == 1 && object_icon == 30) return 31;
    return object_icon;
}

namespace {

bool load(const M11RqzwinHudSource *source, int32_t graphic, const uint8_t **pixels, int32_t *w,
          int32_t *h) {
    *pixels = nullptr;
    *w = *h = 0;
    return source->graphic && source->graphic(source->user, graphic, pixels, w, h) && *pixels &&
           *w > 0 && *h > 0;
}

// Copies a 16 x 16 icon of its sheet opaquely into the composite.
bool copy_icon(const M11RqzwinHudSource *source, const M11RqzwinLayout *layout, int32_t slot,
               int32_t icon, uint8_t *composite) {
    M11RqzwinIconMaterial m{};
    if (!source->icon_material || !source->icon_material(source->user, layout, slot, icon, &m) ||
        !m.valid) {
        return false;
    }
    const uint8_t *sheet = nullptr;
    int32_t w = 0, h = 0;
    if (!load(source, m.sheet, &sheet, &w, &h)) return false;
    // The sums are made in 64 bits so that a huge coordinate from the material cannot wrap round
    // and pass the test.
    if (m.source_x < 0 || m.source_y < 0 || (int64_t)m.source_x + 16 > w ||
        (int64_t)m.source_y + 16 > h) {
        return false;
    }
    // Icon positions are relative to a point 48 right and 33 down in the composite: a material at
    // (10, 20) is drawn at (58, 53).
    const int64_t x0 = (int64_t)m.x + 48, y0 = (int64_t)m.y + 33;
    if (x0 < 0 || y0 < 0 || x0 + 16 > 320 || y0 + 16 > 200) return false;
    for (int32_t r = 0; r < 16; ++r) {
        std::memcpy(composite + (size_t)(y0 + r) * 320 + (size_t)x0,
                    sheet + (size_t)(m.source_y + r) * (size_t)w + (size_t)m.source_x, 16);
    }
    return true;
}

}  // namespace

int m11_rqz_compose_rqzwin_chest(const M11RqzwinChest *chest, const M11RqzwinLayout *layout,
                                 const M11RqzwinHudSource *source, uint8_t *composite) {
    // A chest that is closed, or whose two thing fields disagree or hold -1, is a success with
    // nothing to draw. Only after this test does a missing argument count as a failure.
    if (!chest || !chest->open || chest->thing != chest->thing_again || chest->thing == -1) return 1;
    if (!layout || !source || !composite) return 0;
    const uint8_t *box = nullptr;
    int32_t w = 0, h = 0;
    // The size must match exactly, since the loops below use 144 as the row stride and write 73
    // rows at fixed places.
    if (!load(source, 25, &box, &w, &h) || w != 144 || h != 73) return 0;
    for (int32_t r = 0; r < 73; ++r) {
        for (int32_t c = 0; c < 144; ++c) {
            const uint8_t v = box[r * 144 + c];
            // Colour 8 is the box picture's transparent colour; the composite shows through there.
            if (v != 8) composite[(size_t)(85 + r) * 320 + (size_t)(128 + c)] = v;
        }
    }
    for (int32_t i = 0; i < 8; ++i) {
        const uint16_t thing = chest->slots[i];
        // An empty chest slot still gets icon 204. An object without an icon, or a missing icon
        // callback, gives -1 and ends the drawing, with the box and the earlier icons already
        // painted.
        const int32_t icon =
            thing >= 0xFFFE ? 204 : source->object_icon ? source->object_icon(source->user, thing) : -1;
        if (icon < 0) return 0;
        // The chest's slots reuse the first inventory slot's placement.
        M11RqzwinLayout moved = *layout;
        moved.slot_x[0] = layout->chest_x[i];
        moved.slot_y[0] = layout->chest_y[i];
        if (!copy_icon(source, &moved, 0, icon, composite)) return 0;
    }
    return 1;
}

int m11_rqz_copy_rqzwin_graphic_to_rect(const M11RqzwinHudSource *source, int32_t graphic,
                                        const M11RqzwinRect *rect, uint8_t *composite) {
    if (!source || !rect || !composite) return 0;
    const M11RqzwinRect &r = *rect;
    // The layout comes from the title's graphics file: never trusted to
    // stay on the composite.
    if (r.x1 < 0 || r.y1 < 0 || r.x1 > r.x2 || r.y1 > r.y2 || r.x2 >= 320 || r.y2 >= 200) return 0;
    if (!source->rect_valid || !source->rect_valid(source->user, rect, graphic)) return 0;
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0;
    if (!load(source, graphic, &pixels, &w, &h)) return 0;
    // The rectangle includes both corners, so a span is one less than the size: x1 = 10 and x2 =
    // 19 give a span of 9 and copy 10 bytes. The picture must therefore be larger than the span,
    // and any excess on its right and bottom is left out.
    const int32_t span_w = r.x2 - r.x1, span_h = r.y2 - r.y1;
    if (w <= span_w || h <= span_h) return 0;
    for (int32_t row = 0; row <= span_h; ++row) {
        std::memcpy(composite + (size_t)(r.y1 + row) * 320 + (size_t)r.x1,
                    pixels + (size_t)row * (size_t)w, (size_t)span_w + 1);
    }
    return 1;
}

void m11_rqz_draw_rqzwin_food_water_panel(const M11RqzwinLayout *layout,
                                          const M11RqzwinHudSource *source, int32_t panel_shown,
                                          int32_t inventory_open,
                                          const M11RqzwinFoodWater *champion, uint8_t *composite) {
    if (!layout || !layout->valid || !panel_shown || !inventory_open || !champion ||
        !champion->present || champion->health == 0) {
        return;
    }
    const int32_t pieces[3][2] = {{20, M11_RQZWIN_FOOD_PANEL}, {30, M11_RQZWIN_FOOD_LABEL}, {31, M11_RQZWIN_WATER_LABEL}};
    // The panel comes first because the labels lie on top of it. A piece that cannot be copied
    // ends the drawing, so no bars appear on an incomplete panel.
    for (const auto &piece : pieces) {
        if (!m11_rqz_copy_rqzwin_graphic_to_rect(source, piece[0], &layout->food_water[piece[1]], composite))
            return;
    }
    if (champion->poisoned &&
        !m11_rqz_copy_rqzwin_graphic_to_rect(source, 32, &layout->food_water[M11_RQZWIN_POISONED_LABEL],
                                             composite)) {
        return;
    }
    // The water bar is tried only if the food value was in range; a rejected food value leaves
    // both bars out.
    if (m11_rqz_draw_rqzwin_food_water_bar(composite, champion->food, 69, 5)) {
        m11_rqz_draw_rqzwin_food_water_bar(composite, champion->water, 92, 14);
    }
}

void m11_rqz_draw_rqzwin_inventory_life_forces(const M11Font *font, int32_t original_font_active,
                                               const M11RqzwinLifeForces *champion,
                                               uint8_t *composite) {
    if (!font || !original_font_active || !font->loaded || font->graphic != 557 || !champion ||
        !champion->present || champion->health == 0 || !composite) {
        return;
    }
    const char *labels[3] = {"HEALTH", "STAMINA", "MANA"};
    // Stamina is held in tenths of what is shown, so 457 appears as 45. Health and mana are shown
    // as they are.
    const int32_t current[3] = {champion->health, champion->stamina / 10, champion->mana};
    const int32_t maximum[3] = {champion->max_health, champion->max_stamina / 10, champion->max_mana};
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t y = 145 + 8 * i;
        char now[4], most[4];
        m11_rqz_life_force_text(current[i], now);
        m11_rqz_life_force_text(maximum[i], most);
        // The layout's places are 6 pixels a character apart ("STAMINA"
        // ends before the value, three digits before the "/"): the title
        // font's 6 x 6 cells, not the 8-pixel string advance.
        m11_draw_v1_m653_text_top(font, composite, 320, 200, 53, y, labels[i], 13);
        m11_draw_v1_m653_text_top(font, composite, 320, 200, 103, y, now, 13);
        m11_draw_v1_m653_text_top(font, composite, 320, 200, 121, y, "/", 13);
        m11_draw_v1_m653_text_top(font, composite, 320, 200, 127, y, most, 13);
    }
}
