/*
 * Draws the Veskar game's dungeon controls, party facts, roster pictures and startup rows into a
 * framebuffer of one palette index per byte, and installs the palettes that give those indices
 * their colours. Positions of the mouse controls are kept in a 320 by 200 source space; drawing
 * scales them up, while hit testing works on source coordinates directly. The dungeon drawers
 * first check the game kind, the startup state and the runtime, and return 0 when it is not their
 * turn. Pixels written directly here are clipped one by one, and palette changes go through the
 * renderer, not the framebuffer.
 */
#include "gameview/compositor/veskar/veskar_frame_m11.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gameview/game_view_m11.h"
#include "shared/core/gk_ascii.h"
#include "shared/settings/gk_po.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/message_area_m11.h"
#include "shared/video/render_m11.h"
#include "veskar/view/veskar_vp.h"
#include "gameview/veskar/veskar_runtime_m11.h"
#include "veskar/runtime/veskar_v1_runtime_input.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace {

// Entries run row by row, so an index here equals row times columns plus column, both when drawing
// and when testing the pointer. The labels are also the keys for translation: a changed label
// loses its translated text.
constexpr M11VeskarMouseControl kControls[M11_VESKAR_CONTROL_COUNT] = {
    {"TURN L", 7}, {"FORWARD", 1}, {"TURN R", 8},  //
    {"STEP L", 5}, {"BACK", 2},    {"STEP R", 6},  //
    {"NEXT", 12},  {"PICKUP", 17}, {"ITEM", 29},   //
    {"DROP", 18},  {"USE", 27},    {"WAIT", 9},
};

// The grid in source coordinates: buttons 44 wide and 19 high from (182, 123).
constexpr int32_t kLeft = 182, kTop = 123, kButtonW = 44, kButtonH = 19;

int32_t utf8_characters(const char *text) {
    int32_t n = 0;
    // UTF-8 continuation bytes have 10 as their top bits and are skipped, so a two-byte letter
    // counts once. Centring by byte length would push translated labels too far left.
    for (const unsigned char *p = (const unsigned char *)text; *p; ++p) n += (*p & 0xC0u) != 0x80u;
    return n;
}

}  // namespace

const M11VeskarMouseControl *m11_veskar_mouse_control(int32_t index) {
    return index >= 0 && index < M11_VESKAR_CONTROL_COUNT ? &kControls[index] : nullptr;
}

// Turns a source position into an index for kControls, or -1 outside the grid. Point (230, 145)
// gives row 22 / 19 = 1 and column 48 / 44 = 1, the middle button of the second row.
int32_t m11_veskar_mouse_control_at(int32_t source_x, int32_t source_y) {
    // The bounds must be tested before dividing, because integer division rounds towards zero: x =
    // 180 would give -2 / 44 = 0 and hit the first column. The far edges are exclusive.
    if (source_x < kLeft || source_x >= kLeft + kButtonW * M11_VESKAR_CONTROL_COLUMNS) return -1;
    if (source_y < kTop || source_y >= kTop + kButtonH * M11_VESKAR_CONTROL_ROWS) return -1;
    return (source_y - kTop) / kButtonH * M11_VESKAR_CONTROL_COLUMNS +
           (source_x - kLeft) / kButtonW;
}

int m11_veskar_draw_mouse_controls(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                   int32_t height) {
    if (!view || !framebuffer || width < 1 || height < 1) return 0;
    if (view->kind != M11_GAME_KIND_VESKAR ||
        view->veskar.startup_state != M11_VESKAR_STATE_DUNGEON || !view->veskar.has_runtime) {
        return 0;
    }
    // The largest whole text scale that fits both directions: 960 by 400 gives the smaller of 2
    // and 3, so 2. A picture below 320 by 200 gives 0, which is raised to 1.
    int32_t v = height / 200 < width / 320 ? height / 200 : width / 320;
    if (v < 1) v = 1;
    // The pointer is taken in source coordinates, so it is not scaled here. Without a valid
    // pointer, -1 matches no button and none is lit.
    const int32_t hot =
        view->pointer_valid ? m11_veskar_mouse_control_at(view->pointer_x, view->pointer_y) : -1;
    for (int32_t r = 0; r < M11_VESKAR_CONTROL_ROWS; ++r) {
        for (int32_t c = 0; c < M11_VESKAR_CONTROL_COLUMNS; ++c) {
            const int32_t index = r * M11_VESKAR_CONTROL_COLUMNS + c;
            // Edges scaled one by one (64-bit: the picture's size is the caller's).
            const int32_t top = (int32_t)((int64_t)(kTop + kButtonH * r) * height / 200);
            // The same expression as the top of the next row, so rounding leaves no gaps. At
            // height 300 the first row runs from 184 to 213 and the second from 213 to 241: 29 and
            // 28 pixels.
            const int32_t bottom = (int32_t)((int64_t)(kTop + kButtonH * (r + 1)) * height / 200);
            const int32_t left = (int32_t)((int64_t)(kLeft + kButtonW * c) * width / 320);
            const int32_t right = (int32_t)((int64_t)(kLeft + kButtonW * (c + 1)) * width / 320);
            const int32_t w = right - left, h = bottom - top;
            const bool lit = index == hot;
            // The fill comes first because the outline lies on the edge of the same rectangle and
            // would be covered by it.
            m11_fill_rect(framebuffer, width, height, left, top, w, h, lit ? 2 : 0);
            m11_draw_rect(framebuffer, width, height, left, top, w, h, 2);
            const char *label = gk_po_gettext_in_domain("veskar", kControls[index].label);
            // Ink and fill swap together: 0 on 2 when lit, 15 on 0 otherwise. The centring below
            // counts 6 by 7 pixels a letter at scale 1, so "FORWARD" takes 42 of a 44 pixel button
            // and starts 1 pixel in.
            const M11TextStyle style = {v, 1, (uint8_t)(lit ? 0 : 15), 0, 0, 0};
            // A translation wider than its button starts left of it; only
            // the picture clips it.
            m11_draw_text(framebuffer, width, height,
                          left + (w - 6 * v * utf8_characters(label)) / 2, top + (h - 7 * v) / 2,
                          label, &style);
        }
    }
    return 1;
}

namespace {

// The items on a square as one line: "<label> <name>", "<label> <name> AND
// <n> MORE", or nothing when none lies there.
void floor_line(const VeskarV1World *w, int32_t x, int32_t y, const char *label, char *out, size_t size) {
    // Set before the lookup, so a square without items leaves an empty string and not an old one.
    // The buffer must hold at least one byte.
    out[0] = '\0';
    char name[VESKAR_RUNTIME_ITEM_NAME];
    const int count = veskar_v1_floor_items_at(w, x, y, name);
    if (count < 1) return;
    // The Japanese disc's names are in letters the picture's font lacks.
    bool ascii = name[0] != '\0';
    // One byte of 0x80 or above rules out the whole name, as does an empty name; both are shown as
    // "AN ITEM" in the player's language.
    for (const unsigned char *p = (const unsigned char *)name; *p; ++p) ascii = ascii && *p < 0x80;
    const char *shown = ascii ? name : gk_po_gettext_in_domain("veskar", "AN ITEM");
    // The lookup gives one name and the total, so the named item is taken off the count: three
    // items with "ROPE" as the name read "HERE: ROPE AND 2 MORE". Text too long for the buffer is
    // cut off.
    if (count == 1)
        std::snprintf(out, size, "%s %s", label, shown);
    else
        std::snprintf(out, size, "%s %s %s %d %s", label, shown, gk_po_gettext_in_domain("veskar", "AND"), count - 1,
                      gk_po_gettext_in_domain("veskar", "MORE"));
}

// Shared body of the two public drawers below, which differ only in colours. Unlike the mouse
// controls, it refuses a picture smaller than 320 by 200.
int draw_facts(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height, bool over_picture) {
    if (!view || !framebuffer || width < 320 || height < 200) return 0;
    if (view->kind != M11_GAME_KIND_VESKAR || view->veskar.startup_state != M11_VESKAR_STATE_DUNGEON ||
        !view->veskar.has_runtime)
        return 0;
    // From the world itself: the view's copy follows only the inputs'
    // results, and the party stands somewhere before the first of them.
    const M11VeskarRuntime &r = view->veskar_runtime;
    M11PartyFacts f{};
    // The runtime's entry answers "BOOT": in the dungeon the player reads
    // where the party is.
    f.title = gk_ascii_equal_nocase(view->status_title, "BOOT") ? gk_po_gettext_in_domain("veskar", "DUNGEON")
                                                                 : view->status_title;
    f.message = view->status_message;
    // The runtime's own position is used only while there is no world.
    f.x = r.world ? (int32_t)r.world->party.x : r.party_x;
    f.y = r.world ? (int32_t)r.world->party.y : r.party_y;
    f.facing = r.world ? (int32_t)r.world->party.facing : r.facing;
    // What lies underfoot (where a drop goes) and ahead (where a pick-up
    // looks), so a dropped item can be found again.
    char here[160] = "", ahead[160] = "";
    // Facing indexes the two step tables, so a value outside 0 to 3 must not get through; both
    // item lines then stay empty.
    if (r.world && f.facing >= 0 && f.facing < 4) {
        // Facing 0 lowers y, 1 raises x, 2 raises y and 3 lowers x. A party at (5, 7) with facing
        // 1 looks at (6, 7).
        static const int32_t k_dx[4] = {0, 1, 0, -1}, k_dy[4] = {-1, 0, 1, 0};
        floor_line(r.world, f.x, f.y, gk_po_gettext_in_domain("veskar", "HERE:"), here, sizeof here);
        floor_line(r.world, f.x + k_dx[f.facing], f.y + k_dy[f.facing], gk_po_gettext_in_domain("veskar", "AHEAD:"),
                   ahead, sizeof ahead);
    }
    // These point at local buffers, so the facts have to be drawn before this function returns and
    // must not be kept.
    f.extra[0] = here;
    f.extra[1] = ahead;
    if (over_picture) {
        // The captured screen's colours: its brightest for the letters, on
        // strips of its darkest, so every line reads over any picture.
        uint8_t ink = 15, paper = 0;
        m11_palette_extremes(&ink, &paper);
        f.title_ink = f.ink = ink;
        f.paper = paper;
    } else {
        // With no picture underneath, fixed indices do: 11 for the title, 15 for the rest, and -1
        // in place of a paper colour.
        f.title_ink = 11;
        f.ink = 15;
        f.paper = -1;
    }
    return m11_draw_party_facts(&f, framebuffer, width, height);
}

}  // namespace

int m11_veskar_draw_dungeon_facts(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    return draw_facts(view, framebuffer, width, height, false);
}

int m11_veskar_draw_dungeon_facts_over_picture(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                               int32_t height) {
    return draw_facts(view, framebuffer, width, height, true);
}

// Builds a full palette from the viewport's colour list, where entry i of the list decides colour
// i on screen. It refuses a viewport whose palette relation was not verified; entries the list
// does not reach stay black.
int m11_veskar_install_authenticated_vce_palette(const VeskarVp *viewport) {
    if (!viewport || !viewport->palette_relation_verified) return 0;
    uint8_t palette[768] = {};
    // Capped at the list's capacity so that a larger count cannot read past it; a count of 0 or
    // less installs an all black palette.
    const int32_t count = std::min<int32_t>(viewport->colour_count, (int32_t)VESKAR_VP_COLOUR_LIST);
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t index = viewport->colour_list[i];
        // The list holds 9-bit palette indices; anything past the table is
        // shown black rather than read from beyond it.
        if (index >= VKR_PALETTE_ENTRIES) continue;
        // Each 8-bit part of the colour is cut to its upper six bits, the range the renderer
        // takes: 0xFF8040 becomes 63, 32, 16.
        const uint32_t colour = viewport->tile_set.palette[index].colour;
        palette[i * 3 + 0] = (uint8_t)((colour >> 18) & 63u);
        palette[i * 3 + 1] = (uint8_t)((colour >> 10) & 63u);
        palette[i * 3 + 2] = (uint8_t)((colour >> 2) & 63u);
    }
    return M11_Render_SetIndexedPaletteRgb6(palette) == M11_RENDER_OK ? 1 : 0;
}

// A runtime without a viewport is turned away by the installer's own null check. The result is
// dropped, so the caller does not learn whether a palette was set.
void m11_veskar_install_runtime_palette(M11GameView *view) {
    if (view && view->kind == M11_GAME_KIND_VESKAR)
        m11_veskar_install_authenticated_vce_palette(view->veskar_runtime.viewport);
}

int m11_veskar_render_runtime_frame(M11GameView *view, int32_t v2, uint8_t *framebuffer, int32_t width,
                                    int32_t height) {
    if (!view || view->kind != M11_GAME_KIND_VESKAR) return 0;
    const M11VeskarRuntime &r = view->veskar_runtime;
    // World, viewport and asset are needed together, so a runtime that is only partly set up draws
    // nothing.
    if (!r.world || !r.viewport || !r.asset) return 0;
    // The modern HUD is asked for in the V2 presentation but not allowed
    // until title D's HUD exists.
    return veskar_v1_boot_runtime_render_frame(r.world, r.viewport, r.asset, v2, 0, framebuffer, width, height);
}

// Picture ids are single bits: screen 2 has id 4. An index outside 0 to 3 gives 0, which the
// roster drawing takes as no picture.
int32_t m11_veskar_screen_picture_id(int32_t screen_index) {
    return screen_index >= 0 && screen_index <= 3 ? 1 << screen_index : 0;
}

// Draws every atlas entry with the screen's id, centred across the framebuffer and starting at row
// top. Entries sharing an id land on the same centre, later ones over earlier ones. Returns how
// many were drawn.
int32_t m11_veskar_draw_roster_pictures(const M11VeskarAtlasPicture *atlas, int32_t count,
                                        int32_t screen_index, int32_t top, uint8_t *framebuffer,
                                        int32_t width, int32_t height) {
    const int32_t id = m11_veskar_screen_picture_id(screen_index);
    if (!atlas || count < 1 || id == 0 || !framebuffer || width < 1 || height < 1) return 0;
    // A top of 0 or less means the default of row 8, so a picture cannot be placed at row 0.
    if (top < 1) top = 8;
    int32_t drawn = 0;
    for (int32_t i = 0; i < count; ++i) {
        const M11VeskarAtlasPicture &p = atlas[i];
        // Rows in the atlas are 256 bytes apart whatever the picture's width, so a wider picture
        // would run into its next row.
        if (p.picture_id != id || !p.rows || p.width == 0 || p.height == 0 || p.width > 256) continue;
        // A picture 256 wide starts at 32 in a framebuffer of 320. One wider than the framebuffer
        // starts at a negative column and loses both sides to the clipping below.
        const int32_t left = (width - p.width) / 2;
        for (int32_t r = 0; r < p.height; ++r) {
            const int64_t y = (int64_t)top + r;
            if (y < 0 || y >= height) continue;
            const uint8_t *src = p.rows + (size_t)r * 256;
            for (int32_t c = 0; c < p.width; ++c) {
                const int32_t x = left + c;
                // Index 0 is transparent and leaves what is already there.
                if (x < 0 || x >= width || src[c] == 0) continue;
                framebuffer[(size_t)y * (size_t)width + (size_t)x] = src[c];
            }
        }
        // Counts matching entries, even one that was clipped away completely.
        ++drawn;
    }
    return drawn;
}

// This and the two functions after it share an untyped target so that they can serve as callbacks;
// the pointer must be to an M11VeskarStartupTarget. A missing target or buffer makes the call do
// nothing.
void m11_veskar_startup_exec_fill_rect(void *target, int32_t x, int32_t y, int32_t width,
                                       int32_t height, uint8_t colour) {
    const M11VeskarStartupTarget *t = (const M11VeskarStartupTarget *)target;
    if (!t || !t->pixels) return;
    m11_fill_rect(t->pixels, t->width, t->height, x, y, width, height, colour);
}

void m11_veskar_startup_exec_draw_rect(void *target, int32_t x, int32_t y, int32_t width,
                                       int32_t height, uint8_t colour) {
    const M11VeskarStartupTarget *t = (const M11VeskarStartupTarget *)target;
    if (!t || !t->pixels) return;
    m11_draw_rect(t->pixels, t->width, t->height, x, y, width, height, colour);
}

// Writes the byte itself instead of going through a drawing helper, so it has to do its own bounds
// check.
void m11_veskar_startup_exec_plot_pixel(void *target, int32_t x, int32_t y, uint8_t colour) {
    const M11VeskarStartupTarget *t = (const M11VeskarStartupTarget *)target;
    if (!t || !t->pixels || x < 0 || y < 0 || x >= t->width || y >= t->height) return;
    t->pixels[(size_t)y * (size_t)t->width + (size_t)x] = colour;
}

// Ink for rows written in the disc's font. Kind 1 has no case of its own and shares 15 with
// unknown kinds.
uint8_t m11_veskar_media_row_colour(int32_t kind) {
    switch (kind) {
    case 2:
    case 3: return 11;
    case 4: return 12;
    case 5: return 7;
    default: return 15;
    }
}

// Styles for the same row kinds in the ordinary text drawing. Kinds 1 to 5 keep the ink used with
// the disc's font, but an unknown kind gets 2 here instead of 15; kind 2 is the only one at double
// scale.
M11TextStyle m11_veskar_fallback_row_style(int32_t kind) {
    switch (kind) {
    case 1: return {1, 1, 15, 1, 1, 0};
    case 2: return {2, 1, 11, 1, 1, 0};
    case 3: return {1, 1, 11, 1, 1, 0};
    case 4: return {1, 1, 12, 0, 0, 0};
    case 5: return {1, 1, 7, 1, 1, 0};
    default: return {1, 1, 2, 0, 0, 0};
    }
}

// Writes each row with the disc's own 8 by 8 tiles and returns the number of rows handled. Rows
// without text are passed over; an empty string still counts. The font must hold 96 tiles of 64
// bytes, for codes 16 to 111.
int32_t m11_veskar_draw_media_font_rows(const M11VeskarStartupRow *rows, int32_t count,
                                        const uint8_t *font_tiles, uint8_t *framebuffer,
                                        int32_t width, int32_t height) {
    if (!rows || !font_tiles || !framebuffer || width < 1 || height < 1) return 0;
    int32_t drawn = 0;
    for (int32_t i = 0; i < count; ++i) {
        const M11VeskarStartupRow &row = rows[i];
        if (!row.text) continue;
        const uint8_t colour = m11_veskar_media_row_colour(row.kind);
        // The disc's pictures lie under the rows: each row gets a dark
        // strip of its own, so its letters stay readable over any tile.
        const int32_t length = (int32_t)std::strlen(row.text);
        // The strip leaves one pixel on each side of the letters: four letters at (40, 20) get a
        // strip from (39, 19), 34 wide and 10 high.
        if (length > 0) m11_fill_rect(framebuffer, width, height, row.x - 1, row.y - 1, 8 * length + 2, 10, 0);
        int64_t x = row.x;
        for (const unsigned char *p = (const unsigned char *)row.text; *p; ++p, x += 8) {
            // The disc's font has capital letters only: the codes from 'a'
            // on are not letters, so a small letter is written as its capital.
            const unsigned c = *p >= 'a' && *p <= 'z' ? (unsigned)(*p - ('a' - 'A')) : *p;
            // The loop still moves x on by 8, so a character without a tile leaves a blank cell
            // and the following letters keep their places.
            if (c < 16 || c > 111) continue;
            // Tiles start at code 16 and take one byte per pixel: 'A', code 65, is tile 49 at byte
            // 3136.
            const uint8_t *tile = font_tiles + (size_t)(c - 16) * 64;
            for (int32_t ty = 0; ty < 8; ++ty) {
                const int64_t y = (int64_t)row.y + ty;
                if (y < 0 || y >= height) continue;
                for (int32_t tx = 0; tx < 8; ++tx) {
                    const int64_t px = x + tx;
                    // A tile byte only says whether a pixel is set; the colour comes from the
                    // row's kind.
                    if (px < 0 || px >= width || !tile[ty * 8 + tx]) continue;
                    framebuffer[y * width + px] = colour;
                }
            }
        }
        ++drawn;
    }
    return drawn;
}

// Takes 16 colours of three bytes and scales them from 0 to 255 down to 0 to 63, so 255 becomes
// 63. The other 240 entries are set to black, replacing whatever palette was in use.
int m11_veskar_install_media_palette(const uint8_t colours48[48]) {
    if (!colours48) return 0;
    uint8_t palette[768] = {};
    for (int32_t i = 0; i < 48; ++i) palette[i] = (uint8_t)(colours48[i] / 4);
    return M11_Render_SetIndexedPaletteRgb6(palette) == M11_RENDER_OK ? 1 : 0;
}
