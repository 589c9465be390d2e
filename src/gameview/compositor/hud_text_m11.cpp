/*
 * Draws HUD text and small panel pictures into an 8-bit indexed framebuffer, and works out some of
 * what they show: skill names, front-cell prompts, food and water averages, object panel data.
 * Text is drawn from font bits, pictures from the view's asset loader through panel_picture. Most
 * pixels written here go through put, which clips to the framebuffer, while the portrait copy
 * checks its whole rectangle first. Drawing in the title's own HUD font depends on the global
 * g_activeOriginalFont being the view's loaded font, so that font has to be made active
 * beforehand. Bad input makes a function return early, with 0 where it returns a status.
 */
#include "gameview/compositor/hud_text_m11.h"

#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstring>

#include "shared/formats/asset_loader_m11.h"
#include "shared/video/builtin_font_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/inventory_clicks_m11.h"
#include "gameview/compositor/object_icon_m11.h"
#include "tk1/rules/rqz_v1_gameplay_options.h"
#include "gameview/compositor/status_queries_m11.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/view/tk1_screen_zones.h"
#include "tk1/world/tk1_thing_chains.h"
#include "gameview/viewport_cell_m11.h"
#include "gameview/compositor/view_schedule_m11.h"

namespace {

// This is an inclusive range test on the kind's numeric value, so it depends on the order of the
// enum: a kind inserted between the two ends counts as title A too.
bool is_tk1(const M11GameView *view) {
    return view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
}
bool is_rqz(const M11GameView *view) { return view->kind == M11_GAME_KIND_RQZ; }

bool assets_ready(const M11GameView *view) { return M11_AssetLoader_IsReady(&view->asset_loader) != 0; }

// Both 0xFFFE and 0xFFFF count as no thing. The test must come before a value is split into type
// and index, because those bit patterns would otherwise decode as an ordinary thing.
bool no_thing(uint16_t thing) { return thing >= 0xFFFE; }

// The coordinates are 64-bit so that callers can add offsets to any 32-bit position without
// overflow; whatever falls outside the framebuffer is dropped here. Rows are `width` bytes apart,
// with no padding.
void put(uint8_t *fb, int32_t width, int32_t height, int64_t x, int64_t y, uint8_t colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    fb[y * width + x] = colour;
}

bool fb_ok(const uint8_t *fb, int32_t width, int32_t height) { return fb && width > 0 && height > 0; }

// Column c (0-5) of row r of character k is font bit 8k + 3 + c.
bool glyph_bit(const M11Font *font, uint8_t character, int32_t column, int32_t row) {
    // The font is one strip with 8 bits to a character. For 'A' (65) the six columns are bits 523
    // to 528, so the last one is already the first bit of the next character's cell.
    return M11_Font_GetPixel(font, 8 * (int32_t)character + 3 + column, row) != 0;
}

// The right and bottom edges are exclusive, and the sums are widened so that a clip near the
// 32-bit limit does not wrap.
bool inside_clip(const M11ClipRect &clip, int64_t x, int64_t y) {
    return x >= clip.x && x < (int64_t)clip.x + clip.width && y >= clip.y && y < (int64_t)clip.y + clip.height;
}

bool clip_empty(const M11ClipRect *clip) { return !clip || clip->width <= 0 || clip->height <= 0; }

// For title B the graphic has to be installed before the loader is asked for it, so the order of
// the two calls matters. A picture without pixels or with a zero side is reported as null, which
// lets callers test the pointer alone. Callers do not free the result.
const M11Picture *panel_picture(M11GameView *view, int32_t graphic) {
    if (!view || !assets_ready(view)) return nullptr;
    if (is_rqz(view) && !m11_rqz_install_runtime_source_graphic(view, graphic)) return nullptr;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    if (!p || !p->valid || !p->pixels || p->width == 0 || p->height == 0) return nullptr;
    return p;
}

// Only the destination is clipped. The source rectangle must already lie inside the picture, since
// nothing here checks it. Every index is copied, 0 included, so there is no transparent colour.
void copy_region(const M11Picture *p, int32_t sx, int32_t sy, int32_t w, int32_t h, uint8_t *fb, int32_t width,
                 int32_t height, int32_t x, int32_t y) {
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t *src = p->pixels + (size_t)(sy + r) * p->width + sx;
        for (int32_t c = 0; c < w; ++c) put(fb, width, height, (int64_t)x + c, (int64_t)y + r, src[c]);
    }
}

// The game view's hatch rule for an action cell: a hall candidate is on
// show, or the party rests. The per-champion action-disabled countdown of
// that rule is not kept by the game view yet.
bool hatched(const M11GameView *view, int32_t) {
    return view->hall_candidate_ordinal > 0 || view->champion_candidate_panel != 0 ||
           view->world.party_resting != 0;
}

// Truncates to fit and always terminates. A null destination is ignored, which is what makes the
// prompt outputs optional, and a null source gives an empty string.
void copy_text(char *dst, size_t size, const char *src) {
    if (!dst || size == 0) return;
    std::snprintf(dst, size, "%s", src ? src : "");
}

}  // namespace

int m11_tk1_pc34_hud_font_is_source_bound(const M11GameView *view) {
    if (!view || !assets_ready(view) || !view->font_loaded) return 0;
    // The pointers are compared, not the contents: a different font made active elsewhere fails
    // the test even when the view's own font is loaded.
    if (g_activeOriginalFont != &view->font || !M11_Font_IsLoaded(&view->font)) return 0;
    const int32_t graphic = M11_Font_ResolvedGraphicIndex(&view->font);
    return graphic == M11_FONT_ITEM || graphic == M11_FONT_LATE_ITEM ? 1 : 0;
}

// The baseline is the fifth of six rows: baseline 10 covers rows 6 to 11. Each pixel of the cell
// inside the clip is written in one of the two colours, so a new character fully replaces the old
// one beneath it.
void m11_draw_tk1_m653_cell_clipped_at_baseline(const M11Font *font, uint8_t *framebuffer, int32_t width,
                                                int32_t height, int32_t x, int32_t baseline_y, uint8_t character,
                                                uint8_t foreground, uint8_t background, const M11ClipRect *clip) {
    if (!M11_Font_IsLoaded(font) || !fb_ok(framebuffer, width, height) || clip_empty(clip)) return;
    for (int32_t row = 0; row < 6; ++row) {
        const int64_t py = (int64_t)baseline_y - 4 + row;
        for (int32_t col = 0; col < 6; ++col) {
            const int64_t px = (int64_t)x + col;
            if (!inside_clip(*clip, px, py)) continue;
            put(framebuffer, width, height, px, py, glyph_bit(font, character, col, row) ? foreground : background);
        }
    }
}

// Paints exactly `cells` cells, each 6 pixels wide. When the text is shorter, or null, the rest
// are drawn as spaces, so a short name wipes the tail of a longer one drawn there before. Longer
// text is cut off at the last cell.
void m11_draw_tk1_ui_text_trailing_spaces(const M11GameView *view, uint8_t *framebuffer, int32_t width,
                                          int32_t height, int32_t x, int32_t baseline_y, const char *text,
                                          int32_t cells, M11ColourPair colours, const M11ClipRect *clip) {
    if (!fb_ok(framebuffer, width, height) || clip_empty(clip)) return;
    const bool bound = m11_tk1_pc34_hud_font_is_source_bound(view) != 0;
    bool ended = text == nullptr;
    for (int32_t i = 0; i < cells; ++i) {
        char c = ' ';
        if (!ended) {
            // Once the terminator is seen, text[i] must not be read again, as later indexes lie
            // beyond the string. The flag stays set for the remaining cells.
            if (text[i] == '\0') ended = true;
            else c = text[i];
        }
        const int64_t cx = (int64_t)x + 6 * (int64_t)i;
        // The cell function takes a 32-bit x, so the loop ends before the cast below could wrap to
        // a position back on screen.
        if (cx > INT32_MAX) break;
        if (bound) {
            m11_draw_tk1_m653_cell_clipped_at_baseline(g_activeOriginalFont, framebuffer, width, height, (int32_t)cx,
                                                       baseline_y, (uint8_t)c, colours.foreground,
                                                       colours.background, clip);
        } else {
            // Without the title's font the cell is only blanked; the title
            // never drew its HUD text in another font.
            for (int32_t row = 0; row < 6; ++row)
                for (int32_t col = 0; col < 6; ++col)
                    put(framebuffer, width, height, cx + col, (int64_t)baseline_y - 4 + row, colours.background);
        }
    }
}

// Draws ASCII bytes from the given font and other characters from the built-in glyphs, without
// painting a background. The value returned is the advance of the last character, not the width of
// the whole text; it is 0 when the input is refused.
int32_t m11_draw_original_font_utf8_presentation(const M11Font *font, uint8_t *framebuffer, int32_t width,
                                                 int32_t height, int32_t x, int32_t y, const char *text,
                                                 uint8_t colour) {
    if (!font) return 0;
    if (!M11_Font_IsLoaded(font) || !text || !text[0] || !fb_ok(framebuffer, width, height)) return 0;
    int64_t pen = x;
    int32_t advance = 0;
    const char *p = text;
    while (*p) {
        const uint8_t byte = (uint8_t)*p;
        int32_t step = 1;
        if (byte < 0x80) {
            // A pen position beyond 32 bits cannot be passed on, so the character is not drawn and
            // a nominal 8 pixels keeps the pen moving.
            advance = pen >= INT32_MIN && pen <= INT32_MAX
                          ? M11_Font_DrawChar(font, framebuffer, width, height, (int32_t)pen, y, byte, colour, -1, 1)
                          : 8;
        } else {
            int32_t consumed = 0, extended = 0;
            uint8_t glyph[M11_GLYPH_ROWS] = {};
            const int found = m11_find_glyph_utf8(p, &consumed, glyph, &extended);
            if (found) {
                // Each glyph row holds five pixels in its low bits with 0x10 leftmost: 0x11 lights
                // columns 0 and 4. The advance of 6 leaves one blank column between characters.
                for (int32_t r = 0; r < M11_GLYPH_ROWS; ++r)
                    for (int32_t c = 0; c < 5; ++c)
                        if (glyph[r] & (0x10 >> c)) put(framebuffer, width, height, pen + c, (int64_t)y + r, colour);
                advance = 6;
            } else {
                // A character with no built-in glyph still takes up space, as a question mark in
                // the title's font.
                advance = pen >= INT32_MIN && pen <= INT32_MAX
                              ? M11_Font_DrawChar(font, framebuffer, width, height, (int32_t)pen, y, '?', colour, -1, 1)
                              : 8;
            }
            // At least one byte is consumed per turn even if the lookup reports none; otherwise
            // the loop would never end.
            step = consumed > 1 ? consumed : 1;
        }
        pen += advance;
        // Never step over the terminator, whatever length a damaged lead
        // byte announces.
        for (int32_t i = 0; i < step && *p; ++i) ++p;
    }
    return advance;
}

// Here y is the top row of the cell, not the baseline, and only lit pixels are drawn, so the
// background shows through. Returns 1 for any accepted input, even an empty string or text that
// lies wholly off screen.
int m11_draw_v1_m653_text_top(const M11Font *font, uint8_t *framebuffer, int32_t width, int32_t height, int32_t x,
                              int32_t y, const char *text, uint8_t colour) {
    if (!M11_Font_IsLoaded(font) || !text || !fb_ok(framebuffer, width, height)) return 0;
    for (size_t i = 0; text[i]; ++i) {
        const int64_t cx = (int64_t)x + 6 * (int64_t)i;
        // Cells only move right, so nothing after this one can be visible. A cell left of the
        // frame does not stop the loop, because later ones may still come into view.
        if (cx >= width) break;
        for (int32_t row = 0; row < 6; ++row)
            for (int32_t col = 0; col < 6; ++col)
                if (glyph_bit(font, (uint8_t)text[i], col, row))
                    put(framebuffer, width, height, cx + col, (int64_t)y + row, colour);
    }
    return 1;
}

// The sizes are zeroed first and then filled with the picture's real ones even when they differ
// from those expected. A result of 0 with nonzero sizes therefore means a mismatch, and with zero
// sizes that no usable picture was found.
int m11_panel_asset_source_loaded(M11GameView *view, int32_t graphic, int32_t expected_width,
                                  int32_t expected_height, int32_t *out_width, int32_t *out_height) {
    if (out_width) *out_width = 0;
    if (out_height) *out_height = 0;
    const M11Picture *p = panel_picture(view, graphic);
    if (!p) return 0;
    if (out_width) *out_width = p->width;
    if (out_height) *out_height = p->height;
    return p->width == expected_width && p->height == expected_height ? 1 : 0;
}

int m11_blit_panel_asset_native(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height,
                                int32_t graphic, int32_t picture_width, int32_t picture_height, int32_t x, int32_t y) {
    return m11_blit_panel_asset_region_native(view, framebuffer, width, height, graphic, picture_width,
                                              picture_height, 0, 0, picture_width, picture_height, x, y);
}

// The picture must have exactly the stated size, so a differently sized graphic under the same
// number is refused, not drawn askew. The region must lie wholly inside the picture, while the
// destination may hang over the frame's edges and is clipped.
int m11_blit_panel_asset_region_native(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height,
                                       int32_t graphic, int32_t picture_width, int32_t picture_height,
                                       int32_t source_x, int32_t source_y, int32_t region_width,
                                       int32_t region_height, int32_t x, int32_t y) {
    if (!fb_ok(framebuffer, width, height)) return 0;
    const M11Picture *p = panel_picture(view, graphic);
    if (!p || p->width != picture_width || p->height != picture_height) return 0;
    if (source_x < 0 || source_y < 0 || region_width <= 0 || region_height <= 0) return 0;
    // copy_region relies on this bound. With a picture 32 wide, source_x 20 and a region 16 wide
    // reach 36 and are refused. The sums are 64-bit so that huge arguments cannot wrap past the
    // test.
    if ((int64_t)source_x + region_width > picture_width || (int64_t)source_y + region_height > picture_height)
        return 0;
    copy_region(p, source_x, source_y, region_width, region_height, framebuffer, width, height, x, y);
    return 1;
}

// Starts from the default layout, which a null view also gets, and replaces it for particular
// editions. The title B test comes last, so it wins if both apply.
M11ActionCellLayout m11_action_icon_cell_layout(const M11GameView *view) {
    M11ActionCellLayout layout{86, 35, 95};
    if (!view) return layout;
    if (view->fmtowns_edition && view->fmtowns_receipt.valid) {
        if (view->fmtowns_receipt.native_kind == 1) layout = {86, 35, 96};
        if (view->fmtowns_receipt.native_kind == 2) layout = {94, 62, 117};
    }
    // Title B's FM Towns editions by their running game's edition.
    if (is_rqz(view) && view->rqz.boot_profile) {
        if (view->rqz.variant == 9) layout = {86, 35, 96};
        if (view->rqz.variant == 10) layout = {94, 62, 117};
    }
    return layout;
}

// Draws one cell for each present champion in layers: background, icon, then hatch. An absent
// champion's cell is left untouched, so clearing it is up to the caller.
void m11_draw_tk_action_icon_cells(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view || !fb_ok(framebuffer, width, height)) return;
    const M11ActionCellLayout layout = m11_action_icon_cell_layout(view);
    const Tk1Party &party = view->world.party;
    for (int32_t slot = 0; slot < 4 && slot < party.champion_count; ++slot) {
        const Tk1Champion &ch = party.champions[slot];
        if (!ch.present) continue;
        // Cells are 20 pixels wide with a gap of 2: slot 0 starts at x 233 and slot 3 at 299,
        // ending at 318.
        const int32_t cx = 233 + 22 * slot;
        // A champion with no health left gets a cell filled with colour 0, with neither icon nor
        // hatch.
        if (ch.health[0] == 0) {
            m11_fill_rect(framebuffer, width, height, cx, layout.top, 20, layout.height, 0);
            continue;
        }
        m11_fill_rect(framebuffer, width, height, cx, layout.top, 20, layout.height, 4);
        m11_fill_rect(framebuffer, width, height, cx + 2, layout.icon_top, 16, 16, 4);
        const uint16_t thing = ch.slots[TK1_CHAMPION_SLOT_ACTION_HAND];
        // A negative icon means draw none and leave the plain cell. That is the outcome for a held
        // thing without an action set, and for whatever title B's champions hold; an empty hand
        // has an icon of its own.
        int32_t icon = -1;
        if (no_thing(thing)) {
            icon = 201;
        } else if (assets_ready(view) && (is_rqz(view) || view->world.dungeon_things) &&
                   m11_action_set_index_for_state_thing(view, thing) != 0) {
            icon = is_rqz(view) ? -1
                                : tk1_v1_dungeon_get_object_icon_index_pc34(view->world.dungeon_things, thing,
                                                                            party.direction);
        }
        if (icon >= 0) m11_draw_tk_object_icon_index(view, framebuffer, width, height, icon, cx + 2, layout.icon_top, 0);
        if (hatched(view, slot)) {
            for (int32_t r = 0; r < layout.height; ++r) {
                const int64_t py = (int64_t)layout.top + r;
                for (int32_t c = 0; c < 20; ++c) {
                    const int64_t px = (int64_t)cx + c;
                    // The checkerboard is keyed to screen coordinates and blackens every other
                    // pixel over the icon, so it has to be drawn last.
                    if (((px + py) & 1) == 0) put(framebuffer, width, height, px, py, 0);
                }
            }
        }
    }
}

// Returns 1 only when the thing has both an icon and a name. The two strings are cleared early,
// but the icon outputs are written only on success, so callers must not read them after a 0. The
// description stays empty on success. The sheet follows from the icon in groups of 32: icon 70
// gives 42 + 2 = 44. The name buffer must hold M11_OBJECT_PANEL_NAME_SIZE bytes.
int m11_build_v1_object_panel_source_material(M11GameView *view, uint16_t thing, char *name, char *description,
                                              int32_t *icon, int32_t *icon_sheet) {
    if (!view || !name || !description || !icon || !icon_sheet || thing >= 0xFFFE) return 0;
    name[0] = '\0';
    description[0] = '\0';
    // Title B's object facts come from its runtime, which the game view
    // does not hold yet.
    if (is_rqz(view) || !is_tk1(view)) return 0;
    Tk1DungeonThings *things = view->world.dungeon_things;
    if (!things) return 0;
    // Bits 10 to 13 hold the type and the low ten bits the index: 0x1403 is type 5, index 3. The
    // index is checked against that type's count before the thing's data is looked up.
    const int32_t type = (thing >> 10) & 15, index = thing & 0x3FF;
    if (index >= (int32_t)things->thing_counts[type] || !F7018_GetThingData(things, thing)) return 0;
    const int32_t found = tk1_v1_dungeon_get_object_icon_index_pc34(things, thing, view->world.party.direction);
    Tk1V1GraphicSourceZone zone{};
    if (found < 0 || !tk1_v1_object_icon_source_zone_pc34(found, &zone) || zone.width != 16 || zone.height != 16)
        return 0;
    m11_get_source_item_name(view, things, thing, name, M11_OBJECT_PANEL_NAME_SIZE);
    if (!name[0]) return 0;
    // Weapons, armour and junk get their name and line from the eye's
    // description formatters, which are not built yet: such an object has
    // no panel material rather than a name without its description.
    if (type == 5 || type == 6 || type == 10) {
        // The name was already written above, so it is cleared again to keep a refused object from
        // leaving half its material behind.
        name[0] = '\0';
        return 0;
    }
    *icon = found;
    *icon_sheet = 42 + found / 32;
    return 1;
}

// The buffer must be M11_APPEND_BUFFER_SIZE bytes long, as the size is assumed and not passed.
// Text that does not fit is cut and the result stays terminated.
void m11_appendf_pc34(char *buffer, const char *format, ...) {
    if (!buffer || !format) return;
    const size_t length = strnlen(buffer, M11_APPEND_BUFFER_SIZE);
    // A full buffer is left as it is, and so is one with no terminator within its size, for which
    // strnlen returns the full size.
    if (length >= M11_APPEND_BUFFER_SIZE - 1) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer + length, M11_APPEND_BUFFER_SIZE - length, format, args);
    va_end(args);
}

const char *m11_tk1_v1_skill_level_name_pc34(int32_t level) {
    // The grave accent and the letters a-e select special glyphs of the
    // title's font; the names are stored and drawn as they stand.
    static const char *const kNames[15] = {"NEOPHYTE", "NOVICE",   "APPRENTICE", "JOURNEYMAN", "CRAFTSMAN",
                                           "ARTISAN",  "ADEPT",    "EXPERT",     "` MASTER",   "a MASTER",
                                           "b MASTER", "c MASTER", "d MASTER",   "e MASTER",   "ARCHMASTER"};
    if (level == 1) return "NOVICE";
    // Level 0 depends on a gameplay option; negative levels skip that query and take the second
    // name.
    if (level <= 0) return level == 0 && rqz_v1_neophyte_display_for_level(0) ? "NEOPHYTE" : "NOVICE";
    // Levels up to 1 have returned already, so the index cannot be negative: level 5 gives entry
    // 3, JOURNEYMAN, and 16 or more gives the last entry.
    return kNames[(level < 16 ? level : 16) - 2];
}

// Call this when the thing in the action hand changes. The old chest is closed before the new one
// is opened, because the view tracks a single open chest. Passing the same open chest as both
// things closes it and then opens it again.
void m11_refresh_v1_action_hand_chest_panel(M11GameView *view, uint16_t old_thing, uint16_t new_thing) {
    if (!view) return;
    // The range test keeps an empty hand from matching an open_chest_thing that holds the same
    // no-thing value.
    if (old_thing <= 0xFFFD && old_thing == view->open_chest_thing) TK1_V1_M11Runtime_CloseOpenChestPc34Compat(view);
    if (new_thing <= 0xFFFD && ((new_thing >> 10) & 15) == 9) TK1_V1_M11Runtime_OpenActionHandChestPc34Compat(view);
}

// Takes no next thing from the caller: it writes the end marker 0xFFFE as the thing's link. Types
// other than 5 to 10, 14 and 15, and indexes past the type's count, are ignored without notice.
void m11_v1_set_state_thing_next(M11GameView *view, uint16_t thing) {
    if (!view || thing >= 0xFFFE) return;
    // Title B's things live in its runtime, not part of the game view yet.
    if (!is_tk1(view) || !view->world.dungeon_things) return;
    const int32_t type = (thing >> 10) & 15;
    if ((type < 5 || type > 10) && type != 14 && type != 15) return;
    if ((int32_t)(thing & 0x3FF) >= (int32_t)view->world.dungeon_things->thing_counts[type]) return;
    orch_set_next_thing_compat(view->world.dungeon_things, thing, 0xFFFE);
}

// The name's zone is cleared before the font and the name are checked, so an old name disappears
// even when there is nothing to draw in its place.
void m11_draw_v1_leader_hand_object_name(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view || !fb_ok(framebuffer, width, height)) return;
    if (view->debug_hud || !m11_v1_chrome_mode_enabled(view) || view->kind == M11_GAME_KIND_TK2) return;
    const Tk1V1Rect zone = tk1_v1_leader_hand_object_name_rect_pc34();
    M11Tk1FillTarget target{framebuffer, width, height};
    const Tk1V1FillZoneRequest clear{&target, m11_tk1_f0035_fill_zone};
    TK1_V1_F0035_OBJECT_ClearLeaderHandObjectNameIsolatedC91fPc34Compat(&clear);
    if (is_tk1(view) && !m11_tk1_pc34_hud_font_is_source_bound(view)) return;
    char name[16];
    TK1_V1_M11Runtime_GetLeaderHandObjectNamePc34Compat(view, name, sizeof name);
    // Caps the name at 14 characters, whatever the runtime wrote into the 16-byte buffer.
    name[14] = '\0';
    if (!name[0] || !g_activeOriginalFont) return;
    M11_Font_DrawString(g_activeOriginalFont, framebuffer, width, height, zone.x, zone.y, name, 4, -1, 1);
}

// Averages over present champions only, health not considered, and drops the fraction: food of
// 1000 and 501 gives 750. The array must hold TK1_PARTY_SIZE entries. With nobody present it
// returns 0 and leaves the outputs at zero, which also avoids dividing by zero.
int m11_get_food_water_average(const Tk1Champion *champions, int32_t *out_food, int32_t *out_water) {
    if (out_food) *out_food = 0;
    if (out_water) *out_water = 0;
    if (!champions) return 0;
    int32_t count = 0, food = 0, water = 0;
    for (int32_t i = 0; i < TK1_PARTY_SIZE; ++i) {
        if (!champions[i].present) continue;
        ++count;
        food += champions[i].food;
        water += champions[i].water;
    }
    if (count == 0) return 0;
    if (out_food) *out_food = food / count;
    if (out_water) *out_water = water / count;
    return 1;
}

// The first match wins, so the order of the tests is the priority: creatures, then effects, then
// the square itself, then items and sensors. An item lying in an open doorway thus still gets the
// door prompt. Either output may be null.
void m11_format_front_cell_prompt(const M11GameView *view, const M11ViewportCell *cell, char *title, char *hint) {
    if (title) title[0] = '\0';
    if (hint) hint[0] = '\0';
    auto set = [&](const char *t, const char *h) {
        copy_text(title, M11_FRONT_PROMPT_TITLE_SIZE, t);
        copy_text(hint, M11_FRONT_PROMPT_HINT_SIZE, h);
    };
    if (!cell || !cell->sampled) {
        set("FOCUS VOID", "TURN TO RE-ENTER THE MAP");
        return;
    }
    if (cell->summary.creature_groups > 0) {
        char leader[32];
        m11_get_active_champion_label(view, leader, sizeof leader);
        char text[M11_FRONT_PROMPT_TITLE_SIZE];
        std::snprintf(text, sizeof text, "ATTACK WITH %s", leader);
        set(text, "SPACE OR CLICK CENTER STRIKES, A/D OR LOWER CORNERS STRAFE, TAB SWAPS CHAMPION");
        return;
    }
    if (cell->summary.projectiles > 0 || cell->summary.explosions > 0) {
        set("FOCUS ACTIVE EFFECT", "SPACE WAITS, ENTER INSPECTS, TURN IF THE CELL STAYS HOT");
        return;
    }
    // The top three bits of the square byte are its element and the lower ones its state. 0x48 is
    // element 2 with bit 0x08 set, a pit; 0x40 is the same element without it and falls through to
    // the item and passage tests.
    const int32_t element = cell->square_byte >> 5;
    if (element == 2 && (cell->square_byte & 0x08)) {
        set("FOCUS PIT", "UP RISKS A DROP, ENTER INSPECTS BEFORE COMMITTING");
    } else if (element == 3) {
        set("FOCUS STAIRS", "UP CLIMBS, ENTER INSPECTS, SPACE WAITS");
    } else if (element == 4 && TK1_V1_Viewport_SquareIsOpenPc34Compat(cell->square_byte)) {
        set("FOCUS OPEN DOOR", "UP OR CLICK CENTER CROSSES, A/D STRAFES, ENTER INSPECTS, SPACE CLOSES THE DOOR");
    } else if (element == 4) {
        set("FOCUS CLOSED DOOR", "SPACE OPENS THE DOOR, ENTER INSPECTS, A/D STRAFES, TURN TO SEARCH");
    } else if (element == 5) {
        set("FOCUS TELEPORTER", "UP TESTS THE RIFT, ENTER INSPECTS FIRST");
    } else if (cell->summary.floor_items > 0 || cell->summary.sensors > 0) {
        // The wall-mark count of the sample joins this test once the
        // sampler counts wall ornaments.
        set("FOCUS INTERACTABLE", "ENTER INSPECTS, G GRABS FLOOR ITEMS, A/D STRAFES, SPACE WAITS");
    } else if (TK1_V1_Viewport_SquareIsOpenPc34Compat(cell->square_byte)) {
        set("FOCUS CLEAR PASSAGE", "UP ADVANCES, A/D OR LOWER CORNERS STRAFE, ENTER INSPECTS, TAB SWAPS CHAMPION");
    } else {
        set("FOCUS BLOCKED", "ENTER INSPECTS, SPACE WAITS, TURN TO SEARCH");
    }
}

// Draws the 32 by 29 portrait whole or not at all, and overwrites what was there, with no
// transparent colour.
int m11_draw_saved_champion_portrait_pc34(const Tk1Champion *champion, uint8_t *framebuffer, int32_t width,
                                          int32_t height, int32_t x, int32_t y) {
    if (!champion || !champion->portrait_present || !fb_ok(framebuffer, width, height)) return 0;
    // Refuse a position left of or above the framebuffer too: the copy
    // writes rows without per-pixel clipping.
    if (x < 0 || y < 0 || (int64_t)x + 32 > width || (int64_t)y + 29 > height) return 0;
    for (int32_t r = 0; r < 29; ++r) {
        uint8_t *row = framebuffer + (size_t)(y + r) * width + x;
        const uint8_t *src = champion->portrait + r * 16;
        for (int32_t i = 0; i < 16; ++i) {
            // Each source byte packs two pixels, the left one in the high half: 0xA3 becomes 10
            // and then 3. Sixteen bytes therefore fill a 32-pixel row.
            row[2 * i] = (uint8_t)(src[i] >> 4);
            row[2 * i + 1] = (uint8_t)(src[i] & 15);
        }
    }
    return 1;
}
