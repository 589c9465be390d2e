// What the host adds over a finished game frame: the held object as the
// pointer, the frame counter and the frame-rate box. The frame globals are
// clear when these run, so their text is the built-in font's.
#include <cmath>
#include <cstdio>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/message_area_m11.h"
#include "shared/video/render_m11.h"
#include "gameview/compositor/status_queries_m11.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/view/tk1_mouse_routes.h"
#include "tk1/view/tk1_screen_zones.h"
#include "shared/video/vga_palette_tk1.h"

void M11_GameView_DrawLeaderHandCursor(M11GameView *view, uint8_t *framebuffer, int width, int height) {
    if (!view || !framebuffer || width < 1 || height < 1 || view->tk1_iigs.source) return;
    if (!view->pointer_valid || !view->leader_hand_present || view->kind == M11_GAME_KIND_TK2) return;
    const uint16_t thing = view->leader_hand_thing;
    if (thing >= 0xFFFE) return;
    const bool rqz = view->kind == M11_GAME_KIND_RQZ || view->kind == M11_GAME_KIND_RQZ_HINT_ORACLE;
    int32_t icon = view->leader_hand_icon;
    if (icon < 0) {
        if (rqz) return;
        icon = tk1_v1_dungeon_get_object_icon_index_pc34(view->world.dungeon_things, thing,
                                                         view->world.party.direction);
    }
    if (icon < 0) return;
    Tk1V1GraphicSourceZone zone{};
    if (!tk1_v1_object_icon_source_zone_pc34(icon, &zone)) return;
    if (rqz && !m11_rqz_install_runtime_source_graphic(view, zone.graphic)) return;
    const M11Picture *picture = M11_AssetLoader_Load(&view->asset_loader, zone.graphic);
    if (!picture || !picture->pixels || zone.x < 0 || zone.y < 0 || picture->width < zone.x + 16 ||
        picture->height < zone.y + 16) {
        return;
    }
    uint8_t cell[TK1_OBJECT_ICON_BYTES] = {};
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            const uint8_t c = picture->pixels[(size_t)(zone.y + y) * picture->width + zone.x + x] & 15;
            uint8_t &b = cell[y * 8 + x / 2];
            b = (x & 1) ? (uint8_t)(b | c) : (uint8_t)(c << 4);
        }
    }
    uint8_t pointer[TK1_OBJECT_POINTER_ICON_BYTES];
    if (!corvex_f0702_build_object_mouse_pointer_icon_pc34_compat(cell, sizeof cell, pointer, sizeof pointer)) return;
    for (int32_t y = 0; y < 18; ++y) {
        const int64_t py = (int64_t)view->pointer_y - 8 + y;
        if (py < 0 || py >= height) continue;
        for (int32_t x = 0; x < 18; ++x) {
            const int64_t px = (int64_t)view->pointer_x - 8 + x;
            const uint8_t b = pointer[y * 9 + x / 2];
            const uint8_t c = (x & 1) ? (uint8_t)(b & 15) : (uint8_t)(b >> 4);
            if (c == 12 || px < 0 || px >= width) continue;
            framebuffer[py * width + px] = c;
        }
    }
}

void M11_GameView_RecordPresentedFrame(M11GameView *view, uint64_t now_ms) {
    if (!view) return;
    view->last_presented_ms = now_ms;
    if (!view->show_fps) return;
    if (!view->fps_window_open) {
        view->fps_window_open = 1;
        view->fps_window_start_ms = now_ms;
        view->fps_frames = 0;
        return;
    }
    ++view->fps_frames;
    const uint64_t elapsed = now_ms - view->fps_window_start_ms;
    if (now_ms < view->fps_window_start_ms || elapsed < 500) return;
    view->fps_rate = (uint32_t)(((uint64_t)view->fps_frames * 1000u + elapsed / 2) / elapsed);
    view->fps_frames = 0;
    view->fps_window_start_ms = now_ms;
}

void m11_fps_overlay_colours(const uint8_t shown[16][3], uint8_t *fill, uint8_t *border, uint8_t *ink) {
    uint8_t dark = 0, frame = 14, light = 11;
    // Relative luminance, each channel linearised, so that the test below
    // is the contrast a reader sees: a bright blue and a mid grey differ
    // in brightness by half the scale and still read poorly.
    auto luminance = [&](int i) {
        double y = 0;
        const double weight[3] = {0.2126, 0.7152, 0.0722};
        for (int c = 0; c < 3; ++c) {
            const double v = shown[i][c] / 255.0;
            y += weight[c] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return y;
    };
    auto contrast = [&](int a, int b) {
        const double la = luminance(a), lb = luminance(b);
        return (la > lb ? la + 0.05 : lb + 0.05) / (la > lb ? lb + 0.05 : la + 0.05);
    };
    // A title that installs a 16-colour palette of its own shows indices 11
    // and 14 in whatever it holds there (title B's Atari ST dungeon: a dark
    // red and a dark blue on black; title E's title: a grey on its blue);
    // below a contrast of 4.5 to 1 the box takes the palette's darkest and
    // lightest colours instead, so its figures can be read.
    if (shown && contrast(dark, light) < 4.5) {
        for (int i = 0; i < 16; ++i) {
            if (luminance(i) < luminance(dark)) dark = (uint8_t)i;
            if (luminance(i) > luminance(light)) light = (uint8_t)i;
        }
        frame = light;
    }
    if (fill) *fill = dark;
    if (border) *border = frame;
    if (ink) *ink = light;
}

void M11_GameView_DrawFpsOverlay(M11GameView *view, uint8_t *framebuffer, int width, int height) {
    if (!view || !view->show_fps || !framebuffer || width < 1 || height < 1) return;
    // Titles D and E show the game view's status line across the top of
    // the picture: the box stands below it there, so it hides none of the
    // line's text. Titles A and B write the leader's name and bars in the
    // top-left corner: their box stands in the dungeon view's top-right
    // corner, over the ceiling, clear of the party's boxes, the hands and
    // the message area.
    constexpr int32_t box_width = 48;
    int32_t x = 4, y = 4;
    if (view->kind == M11_GAME_KIND_VESKAR || view->kind == M11_GAME_KIND_ZORVA) {
        int32_t top = 0, end = 0;
        m11_status_answer_rows(view, height, &top, &end);
        y = end + 2;
    } else if ((view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE) ||
               view->kind == M11_GAME_KIND_RQZ) {
        const Tk1V1Rect v = tk1_v1_viewport_rect_pc34();
        if (v.width > box_width + 8 && v.x + v.width <= width && v.height > 16) {
            x = v.x + v.width - 4 - box_width;
            y = v.y + 3;
        }
    }
    // The colours as the window will show them: a special palette replaces
    // the installed one when the frame is presented.
    uint8_t shown[16][3];
    const int special = M11_GameView_GetPresentationSpecialPalette(view);
    for (int i = 0; i < 16; ++i) {
        const uint8_t *rgb = special >= 0 ? F9011_VGA_GetSpecialColorRgb_Compat(i, special) : nullptr;
        if (rgb) {
            for (int c = 0; c < 3; ++c) shown[i][c] = rgb[c];
        } else {
            m11_render_palette_color((uint8_t)i, shown[i]);
        }
    }
    uint8_t fill = 0, border = 14, ink = 11;
    m11_fps_overlay_colours(shown, &fill, &border, &ink);
    m11_fill_rect(framebuffer, width, height, x, y, box_width, 11, fill);
    m11_draw_rect(framebuffer, width, height, x, y, box_width, 11, border);
    char text[20];
    std::snprintf(text, sizeof text, "FPS %u", view->fps_rate);
    const M11TextStyle style = {1, 1, ink, 0, 0, 0};
    m11_draw_text(framebuffer, width, height, x + 3, y + 2, text, &style);
}
