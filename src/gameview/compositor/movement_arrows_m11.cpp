/*
 * Draws the movement arrow panel, the marks over pressed arrows, small glyph buttons and a facing
 * arrow into an 8-bit indexed framebuffer. The panel code picks a picture size and position by
 * edition, and a TK1 view on the default path then gets the pressed marks on top, so they must
 * come after the copy. The local helpers write pixels through one clipped routine, which lets
 * shapes hang over the framebuffer edge.
 */
#include "gameview/compositor/movement_arrows_m11.h"

#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/compositor/hud_text_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/status_queries_m11.h"
#include "tk1/view/tk1_screen_zones.h"

namespace {

bool fb_ok(const uint8_t *fb, int32_t width, int32_t height) { return fb && width > 0 && height > 0; }

// Callers add offsets in 64 bits, so a coordinate near the int32_t limit cannot wrap back into
// range before this test.
void put(uint8_t *fb, int32_t width, int32_t height, int64_t x, int64_t y, uint8_t colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    fb[y * width + x] = colour;
}

// This is a range test, so it relies on the enum order: a kind added between these two counts as
// TK1.
bool is_tk1(const M11GameView *view) {
    return view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
}

// The picture when loaded at exactly that size.
const M11Picture *arrow_picture(M11GameView *view, int32_t w, int32_t h) {
    if (!M11_AssetLoader_IsReady(&view->asset_loader)) return nullptr;
    // An RQZ view needs its graphic installed before the load below, and a failed install means no
    // picture.
    if (view->kind == M11_GAME_KIND_RQZ && !m11_rqz_install_runtime_source_graphic(view, M11_ARROW_PICTURE))
        return nullptr;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, M11_ARROW_PICTURE);
    // The exact size matters because the copy that follows does not check its source bounds.
    if (!p || !p->valid || !p->pixels || p->width != w || p->height != h) return nullptr;
    return p;
}

// The caller must keep sx + w within the picture width and h within its height. Colour 0 is copied
// like the others, so the picture is opaque.
void copy(const M11Picture *p, int32_t sx, int32_t w, int32_t h, uint8_t *fb, int32_t width, int32_t height,
          int32_t x, int32_t y) {
    for (int32_t r = 0; r < h; ++r)
        for (int32_t c = 0; c < w; ++c)
            put(fb, width, height, (int64_t)x + c, (int64_t)y + r, p->pixels[(size_t)r * p->width + sx + c]);
}

// The far edges lie inside the box: x = 10 with w = 29 puts the right side at column 38.
void frame(uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) {
    for (int32_t c = 0; c < w; ++c) {
        put(fb, width, height, (int64_t)x + c, y, colour);
        put(fb, width, height, (int64_t)x + c, (int64_t)y + h - 1, colour);
    }
    for (int32_t r = 0; r < h; ++r) {
        put(fb, width, height, x, (int64_t)y + r, colour);
        put(fb, width, height, (int64_t)x + w - 1, (int64_t)y + r, colour);
    }
}

}  // namespace

void m11_draw_v1_movement_arrows(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view || !fb_ok(framebuffer, width, height) || view->debug_hud || !m11_v1_chrome_mode_enabled(view)) return;
    const M11AssetLoader &loader = view->asset_loader;
    if (is_tk1(view)) {
        // The Atari ST and Amiga pictures carry the panel's left margin.
        if (loader.tk1_atari_st || (loader.legacy && loader.legacy_big_endian)) {
            // This path returns even when the picture fails to load, so neither the default panel
            // nor the pressed marks are drawn.
            if (const M11Picture *p = arrow_picture(view, 96, 45)) copy(p, 0, 96, 45, framebuffer, width, height, 224, 124);
            return;
        }
        if (view->fmtowns_edition && view->fmtowns_receipt.valid && view->fmtowns_receipt.native_kind == 2) {
            // Skips the picture's first 9 columns: 9 + 87 = 96, and 233 + 87 = 320, the same right
            // edge as 224 + 96 above.
            if (const M11Picture *p = arrow_picture(view, 96, 41)) copy(p, 9, 87, 41, framebuffer, width, height, 233, 159);
            return;
        }
    }
    Tk1V1Rect outer{}, box{};
    tk1_v1_movement_arrows_outer_rect_pc34(&outer);
    tk1_v1_movement_arrows_graphic_rect_pc34(&box);
    // Clearing comes before the load, so a missing picture leaves a blank panel instead of stale
    // pixels.
    m11_fill_rect(framebuffer, width, height, outer.x, outer.y, outer.width, outer.height, 0);
    const M11Picture *p = arrow_picture(view, box.width, box.height);
    if (!p) return;
    copy(p, 0, box.width, box.height, framebuffer, width, height, box.x, box.y);
    if (is_tk1(view)) m11_draw_v1_movement_arrow_visual_feedback(view, framebuffer, width, height);
}

void m11_draw_v1_movement_arrow_visual_feedback(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                                int32_t height) {
    if (!view || !fb_ok(framebuffer, width, height)) return;
    // The countdown is only read here; at zero or below, or with an empty mask, the panel stays
    // unmarked.
    if (view->movement_arrow_countdown <= 0 || view->movement_arrow_mask == 0) return;
    for (int32_t arrow = 0; arrow < 6; ++arrow) {
        Tk1V1MovementArrowVisual v{};
        if (!tk1_v1_movement_arrow_visual_receipt_pc34(view->movement_arrow_mask, arrow, &v)) continue;
        const bool turn = v.kind == 1;
        // A turn arrow's area starts one pixel up and left of its zone and has a fixed size of 29
        // by 23. Other arrows use their zone unchanged.
        const int32_t x = turn ? v.x - 1 : v.x;
        const int32_t y = turn ? v.y - 1 : v.y;
        const int32_t w = turn ? 29 : v.width;
        const int32_t h = turn ? 23 : v.height;
        if (h < 1) continue;
        for (int32_t r = 0; r < h; ++r)
            for (int32_t c = 0; c < w; ++c) {
                const int64_t px = (int64_t)x + c, py = (int64_t)y + r;
                // Colour 0 goes on pixels whose coordinate sum is even, a checkerboard that lets
                // the picture show between. At y = 125, x = 235 (sum 360) is painted and x = 234
                // (sum 359) is kept.
                if (((px + py) & 1) == 0) put(framebuffer, width, height, px, py, 0);
            }
        const uint8_t colour = turn ? 11 : 4;
        if (w > 8 && h > 8) frame(framebuffer, width, height, x, y, w, h, colour);
        // A turn arrow gets a second frame on its own zone, whose top left corner is one pixel
        // inside the first.
        if (turn && v.width > 8 && v.height > 8) frame(framebuffer, width, height, v.x, v.y, v.width, v.height, colour);
    }
}

void m11_draw_control_button(uint8_t *framebuffer, int32_t width, int32_t height, int32_t x, int32_t y,
                             int32_t button_width, const char *label, int32_t glyph, uint16_t colours) {
    if (!fb_ok(framebuffer, width, height)) return;
    // One value packs both colours: 0x0C01 gives border 1 and fill 12.
    const uint8_t border = (uint8_t)(colours & 0xFF);
    const uint8_t fill = (uint8_t)(colours >> 8);
    m11_fill_rect(framebuffer, width, height, x, y, button_width, M11_CONTROL_BUTTON_HEIGHT, fill);
    m11_draw_rect(framebuffer, width, height, x, y, button_width, M11_CONTROL_BUTTON_HEIGHT, border);
    // Glyph coordinates count from the button's corner and use the border colour; row and column
    // include both end points.
    auto dot = [&](int32_t c, int32_t r) { put(framebuffer, width, height, (int64_t)x + c, (int64_t)y + r, border); };
    auto row = [&](int32_t r, int32_t c0, int32_t c1) {
        for (int32_t c = c0; c <= c1; ++c) dot(c, r);
    };
    auto column = [&](int32_t c, int32_t r0, int32_t r1) {
        for (int32_t r = r0; r <= r1; ++r) dot(c, r);
    };
    switch (glyph) {
    case 0:
        // The stem reaches row 10, one row below the button, as the title's
        // own strip drew it.
        row(3, 2, 8);
        row(4, 3, 7);
        row(5, 4, 6);
        column(5, 6, 10);
        break;
    case 1:
        column(7, 2, 8);
        row(5, 2, 8);
        dot(6, 4);
        dot(6, 6);
        break;
    case 2:
        column(5, 2, 9);
        row(7, 4, 6);
        row(8, 3, 7);
        row(9, 2, 8);
        break;
    case 3:
        column(3, 2, 8);
        row(5, 2, 8);
        dot(4, 4);
        dot(4, 6);
        break;
    // An unknown glyph leaves a plain button, still with its label.
    default:
        break;
    }
    if (label && label[0]) {
        const M11TextStyle style{1, 1, 15, 0, 0, 0};
        // Starting 11 pixels in keeps the text clear of the glyphs, which end at column 8.
        m11_draw_text(framebuffer, width, height, x + 11, y + 2, label, &style);
    }
}

void m11_draw_party_arrow(uint8_t *framebuffer, int32_t width, int32_t height, int32_t x, int32_t y, int32_t size,
                          int32_t facing, uint8_t colour) {
    if (!fb_ok(framebuffer, width, height) || size <= 2) return;
    const int64_t h = size / 2;
    const int64_t cx = (int64_t)x + h, cy = (int64_t)y + h;
    const int64_t left = x, top = y, far = (int64_t)size;
    // With size 9 and facing 0, three steps run from the tip at (x + 4, y + 2), and the arms end
    // at x + 2 and x + 6 on row y + 5.
    for (int64_t i = 0; i < size / 3; ++i) {
        switch (facing) {
        case 0:
            put(framebuffer, width, height, cx, top + 2 + i, colour);
            put(framebuffer, width, height, cx - i, top + 3 + i, colour);
            put(framebuffer, width, height, cx + i, top + 3 + i, colour);
            break;
        case 1:
            // The far side is measured from the last pixel: size 9 puts this tip at x + 6,
            // mirroring x + 2 for facing 3.
            put(framebuffer, width, height, left + far - 3 - i, cy, colour);
            put(framebuffer, width, height, left + far - 4 - i, cy - i, colour);
            put(framebuffer, width, height, left + far - 4 - i, cy + i, colour);
            break;
        case 2:
            put(framebuffer, width, height, cx, top + far - 3 - i, colour);
            put(framebuffer, width, height, cx - i, top + far - 4 - i, colour);
            put(framebuffer, width, height, cx + i, top + far - 4 - i, colour);
            break;
        case 3:
            put(framebuffer, width, height, left + 2 + i, cy, colour);
            put(framebuffer, width, height, left + 3 + i, cy - i, colour);
            put(framebuffer, width, height, left + 3 + i, cy + i, colour);
            break;
        default:
            return;
        }
    }
}
