/*
 * Draws overlay commands into a framebuffer of palette indices, turning their 32-bit colours into
 * indices on the way. m11_draw_ra_overlay has up to 8 commands built from the view's overlay state
 * and passes them to m11_draw_ra_overlay_commands, which paints in list order, so a later command
 * covers an earlier one.
 */
#include "gameview/compositor/achievement_toast_m11.h"

#include "gameview/game_view_m11.h"
#include "shared/settings/glimmerak_retroachievements.h"
#include "gameview/compositor/indexed_draw_m11.h"

namespace {

// Red takes the top byte and alpha the lowest: k_blue comes out as 0x5CC8FFFF.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return (r << 24) | (g << 16) | (b << 8) | a;
}

constexpr uint32_t k_blue = rgba(92, 200, 255, 255);
constexpr uint32_t k_red = rgba(255, 77, 77, 255);
constexpr uint32_t k_orange = rgba(255, 166, 77, 255);
constexpr uint32_t k_gold = rgba(255, 214, 90, 255);
constexpr uint32_t k_grey = rgba(207, 213, 230, 255);

enum { k_max_commands = 8 };

}  // namespace

// The match is exact, alpha included; a colour without a case, k_grey among them, fills with index
// 0.
uint8_t m11_ra_overlay_fill_index(uint32_t colour) {
    switch (colour) {
    case k_blue: return 4;
    case k_red: return 8;
    case k_orange: return 9;
    case k_gold: return 11;
    default: return 0;
    }
}

// Text has a table of its own: red is 9 here but 8 as a fill, and orange shares 11 with gold.
uint8_t m11_ra_overlay_text_index(uint32_t colour) {
    switch (colour) {
    case k_grey: return 13;
    case k_red: return 9;
    case k_orange:
    case k_gold: return 11;
    default: return 15;
    }
}

int m11_draw_ra_overlay_commands(uint8_t *framebuffer, int32_t width, int32_t height,
                                 const GlimmerakRaDrawCommand *commands, int32_t count) {
    if (!framebuffer || !commands || width <= 0 || height <= 0) return 0;
    // Tells that a known command was met, not that a pixel changed.
    int drawn = 0;
    for (int32_t i = 0; i < count; ++i) {
        const GlimmerakRaDrawCommand &c = commands[i];
        switch (c.kind) {
        case GLIMMERAK_RA_DRAW_TEXT: {
            const M11TextStyle style = {1, 1, m11_ra_overlay_text_index(c.colour), 0, 0, 0};
            m11_draw_text(framebuffer, width, height, c.x, c.y, c.text, &style);
            drawn = 1;
            break;
        }
        case GLIMMERAK_RA_DRAW_RECT:
            m11_fill_rect(framebuffer, width, height, c.x, c.y, c.width, c.height,
                          m11_ra_overlay_fill_index(c.colour));
            drawn = 1;
            break;
        case GLIMMERAK_RA_DRAW_BADGE:
            m11_fill_rect(framebuffer, width, height, c.x, c.y, c.width, c.height,
                          m11_ra_overlay_fill_index(c.colour));
            // A badge large enough gets a two-pixel frame around a hole of index 0: 32 by 32
            // leaves 28 by 28, and 5 by 5 leaves one pixel. A smaller one stays solid, as its hole
            // would have no area.
            if (c.height > 4 && c.width >= 5) {
                m11_fill_rect(framebuffer, width, height, c.x + 2, c.y + 2, c.width - 4, c.height - 4, 0);
            }
            drawn = 1;
            break;
        default: break;
        }
    }
    return drawn;
}

int m11_draw_ra_overlay(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view || !framebuffer || width <= 0 || height <= 0) return 0;
    GlimmerakRaDrawCommand commands[k_max_commands];
    const int32_t count =
        glimmerak_ra_overlay_build_commands(&view->ra_overlay, width, height, commands, k_max_commands);
    return m11_draw_ra_overlay_commands(framebuffer, width, height, commands, count);
}
