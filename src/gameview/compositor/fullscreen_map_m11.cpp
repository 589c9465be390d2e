/*
 * Paints the party's current level over the whole framebuffer as palette indices: a frame, the
 * level title, one filled cell per square, the party's marker and a key hint. The drawing routine
 * first makes sure there is a level to show, then gets the cell size and origin from the layout
 * routine. A square takes its colour from its raw byte only if the view's explored set holds it.
 * The view and the world are only read.
 */
#include "gameview/compositor/fullscreen_map_m11.h"

#include <cstdio>

#include "gameview/game_view_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/movement_arrows_m11.h"
#include "shared/formats/tk1_dungeon_header.h"

namespace {

bool explored(const M11GameView *view, int32_t x, int32_t y) {
    // The set has a 32-bit word per column: squares beyond 32 x 32 are
    // never marked, so they never show.
    if (x < 0 || y < 0 || x >= M11_EXPLORED_WORDS || y >= 32) return false;
    // Bit y of word x stands for a square: x = 3, y = 5 tests bit 5 of explored[3]. The bounds
    // test above also keeps the shift below 32.
    return ((view->explored[x] >> y) & 1u) != 0;
}

}  // namespace

uint8_t m11_fullscreen_map_square_colour(uint8_t square) {
    static const uint8_t kColours[8] = {0, 12, 3, 2, 3, 14, 12, 0};
    // The top three bits choose the colour, so a byte of 0x47 gives entry 2, colour 3. A shifted
    // byte is at most 7 and cannot run past the table.
    return kColours[square >> 5];
}

M11FullscreenMapLayout m11_fullscreen_map_layout(int32_t width, int32_t height, int32_t map_width,
                                                 int32_t map_height) {
    M11FullscreenMapLayout l{};
    if (map_width < 1 || map_height < 1) return l;
    const int32_t area_w = width - 28, area_h = height - 40;
    const int32_t across = area_w / map_width, down = area_h / map_height;
    l.fit = across < down ? across : down;
    // fit stays unclamped because the marker sizes depend on it; cell is held to 2 to 12. A 32 x
    // 32 map in a 320 x 200 picture has 292 / 32 = 9 across and 160 / 32 = 5 down, so both are 5
    // and the origin is 80, 24.
    l.cell = l.fit < 3 ? 2 : l.fit > 11 ? 12 : l.fit;
    // C++ division rounds toward zero, so a map wider than the area starts
    // left of it and is clipped.
    l.x0 = 14 + (area_w - l.cell * map_width) / 2;
    l.y0 = 24 + (area_h - l.cell * map_height) / 2;
    return l;
}

int m11_draw_fullscreen_map(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view || !fb || width < 1 || height < 1 || !view->started) return 0;
    const Tk1DungeonHeader *header = view->world.dungeon_header;
    const Tk1Party &party = view->world.party;
    // Each refusal comes before the first fill, so a return of 0 leaves the framebuffer as it was.
    if (!header || !header->maps || party.map < 0 || party.map >= (int32_t)header->map_count) return 0;
    const Tk1MapDescriptor &map = header->maps[party.map];
    const int32_t mw = map.width, mh = map.height;
    if (mw < 1 || mh < 1) return 0;
    const Tk1MapSquares *squares = header->map_squares ? &header->map_squares[party.map] : nullptr;
    // With no square bytes the count is 0, and the whole grid is drawn as unexplored.
    const int32_t square_count = squares && squares->bytes ? squares->size : 0;

    m11_fill_rect(fb, width, height, 0, 0, width, height, 0);
    m11_draw_rect(fb, width, height, 8, 6, width - 16, height - 12, 12);
    char level[24];
    std::snprintf(level, sizeof level, "LEVEL %d", party.map + 1);
    const M11TextStyle title = {1, 1, 2, 1, 1, 0};
    m11_draw_text(fb, width, height, 14, 10, level, &title);

    const M11FullscreenMapLayout l = m11_fullscreen_map_layout(width, height, mw, mh);
    const int32_t c = l.cell;
    for (int32_t y = 0; y < mh; ++y) {
        for (int32_t x = 0; x < mw; ++x) {
            // Squares are stored column by column: on a map 10 high, x = 2, y = 3 is byte 23.
            const int32_t index = x * mh + y;
            uint8_t colour = 0;
            if (index < square_count && explored(view, x, y)) {
                colour = m11_fullscreen_map_square_colour(squares->bytes[index]);
            }
            // One pixel less than the cell leaves a dark line between neighbours; the smallest
            // cell, 2, still shows one pixel.
            m11_fill_rect(fb, width, height, l.x0 + c * x, l.y0 + c * y, c - 1, c - 1, colour);
        }
    }

    // The party is marked whether or not its square was seen.
    if (party.x >= 0 && party.x < mw && party.y >= 0 && party.y < mh) {
        const int32_t cx = l.x0 + c * party.x + c / 2, cy = l.y0 + c * party.y + c / 2;
        const int32_t marker = l.fit > 4 ? c - 3 : 2;
        m11_fill_rect(fb, width, height, cx - 1, cy - 1, marker, marker, 15);
        if (l.fit >= 6) m11_draw_party_arrow(fb, width, height, cx - 2, cy - 2, c - 1, party.direction, 2);
    }

    // A density below 2 counts as 1. At height 200 the hint starts at row 182 for density 1 and at
    // 174 for density 2.
    const int32_t density = view->ui_density < 2 ? 1 : view->ui_density;
    const M11TextStyle hint = {1, 1, 12, 0, 0, 0};
    m11_draw_text(fb, width, height, 14, height - 8 * density - 10, "PRESS M", &hint);
    return 1;
}
