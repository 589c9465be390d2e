/*
 * Draws the small picture on a launcher card, either as rectangle art for a game whose slot has an
 * image or as a simpler symbol with mostly built-in palette colours. m12_draw_card_preview is the
 * chooser: it looks at the entry's kind, then the slot, then the game id, and hands over to one
 * painter. M12_CardArt_DrawPreview picks its motif from the slot's own game id. Nothing is kept
 * between calls. Later rectangles paint over earlier ones, so the order of the fills is part of
 * each picture.
 */
#include "launcher/classic/card_preview_m12.h"

#include <cstring>

#include "launcher/model/card_art_m12.h"
#include "launcher/classic/classic_text_m12.h"
#include "launcher/model/startup_menu_m12.h"

namespace {

// The card art's own outline: never filled, colours as given. With a
// width below 1 the two side columns still appear (at x and x + w - 1).
void card_art_outline(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h,
                      uint8_t colour) {
    if (!picture || width < 1 || height < 1) return;
    if (w >= 1) {
        m12_fill_rect_raw(picture, width, height, x, y, w, 1, colour);
        m12_fill_rect_raw(picture, width, height, x, y + h - 1, w, 1, colour);
    }
    if (h >= 1) {
        m12_fill_rect_raw(picture, width, height, x, y, 1, h, colour);
        m12_fill_rect_raw(picture, width, height, x + w - 1, y, 1, h, colour);
    }
}

void panel_picture(uint8_t *p, int32_t W, int32_t H, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t status) {
    m12_draw_frame(p, W, H, x + 10, y + 6, w - 20, h - 12, 11, 0);
    m12_fill_rect(p, W, H, x + 16, y + 12, w - 32, 4, status);
    // Kept as designed: this bar runs two pixels past the frame's right edge.
    m12_fill_rect(p, W, H, x + 16, y + 22, w - 24, 4, 8);
    m12_fill_rect(p, W, H, x + 16, y + 32, w - 36, 4, 8);
}

void title_a_picture(uint8_t *p, int32_t W, int32_t H, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t status) {
    // This block and the colour 0 block inside it both end at y + h - 4, so the opening reaches
    // the bottom and a 6-pixel surround is left at the top and both sides.
    m12_fill_rect(p, W, H, x + 14, y + 10, w - 28, h - 14, 6);
    m12_fill_rect(p, W, H, x + 20, y + 16, w - 40, h - 20, 0);
    m12_fill_rect(p, W, H, x + 24, y + 16, 5, h - 20, status);
    m12_fill_rect(p, W, H, x + w - 29, y + 16, 5, h - 20, status);
    m12_fill_rect(p, W, H, x + 32, y + 24, w - 64, 5, status);
}

void title_b_picture(uint8_t *p, int32_t W, int32_t H, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t status) {
    m12_draw_frame(p, W, H, x + 12, y + 8, w - 24, h - 16, 11, 0);
    m12_fill_rect(p, W, H, x + 22, y + 18, w - 44, 4, status);
    m12_fill_rect(p, W, H, x + 22, y + 32, w - 44, 4, status);
    // Fills exactly the ten rows between the two status bars, y + 22 to y + 31. The upright in the
    // middle has to come after it or it would be covered.
    m12_fill_rect(p, W, H, x + 30, y + 22, w - 60, 10, 0);
    m12_fill_rect(p, W, H, x + w / 2 - 4, y + 22, 8, 10, 11);
}

void generic_picture(uint8_t *p, int32_t W, int32_t H, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t status) {
    m12_draw_frame(p, W, H, x + 12, y + 8, w - 24, h - 16, 15, 0);
    m12_fill_rect(p, W, H, x + 18, y + 14, w - 36, 6, status);
    m12_fill_rect(p, W, H, x + 18, y + 26, w - 36, 6, 8);
    // Block and foot keep their place whatever the height, as designed.
    m12_fill_rect(p, W, H, x + w / 2 - 8, y + 34, 16, 8, 15);
    m12_fill_rect(p, W, H, x + w / 2 - 3, y + 42, 6, 4, 15);
}

// A null a matches nothing, so a missing game id falls through to the generic drawing; b must not
// be null.
bool is(const char *a, const char *b) { return a && !std::strcmp(a, b); }

}  // namespace

void M12_CardArt_DrawPreview(const M12CardArtSlot *slot, uint8_t *p, int32_t W, int32_t H, int32_t x, int32_t y,
                             int32_t w, int32_t h, uint8_t accent, uint8_t dark, uint8_t status, uint8_t light) {
    if (!slot || !p || w < 1 || h < 1) return;
    if (is(slot->gameId, "tk1")) {
        // Bit 2 of the column number makes stripes four pixels wide: columns 0 to 3 take accent, 4
        // to 7 dark, 8 to 11 accent again.
        for (int32_t i = 0; i < w; ++i) m12_fill_rect_raw(p, W, H, x + i, y, 1, h, (i & 4) == 0 ? accent : dark);
        m12_fill_rect_raw(p, W, H, x + 8, y + 12, w - 16, h - 16, status);
        // Shares its bottom edge with the status block, y + h - 4, which leaves two 5-pixel posts
        // and a 4-pixel beam. The next three strips narrow upwards from that beam.
        m12_fill_rect_raw(p, W, H, x + 13, y + 16, w - 26, h - 20, dark);
        m12_fill_rect_raw(p, W, H, x + 10, y + 9, w - 20, 4, status);
        m12_fill_rect_raw(p, W, H, x + 14, y + 7, w - 28, 3, status);
        m12_fill_rect_raw(p, W, H, x + 18, y + 6, w - 36, 2, status);
        m12_fill_rect_raw(p, W, H, x + w / 2 - 2, y + 8, 4, 18, light);
        m12_fill_rect_raw(p, W, H, x + w / 2 - 6, y + 22, 12, 4, light);
    } else if (is(slot->gameId, "rqz")) {
        m12_fill_rect_raw(p, W, H, x, y, w, h, dark);
        card_art_outline(p, W, H, x + 2, y + 2, w - 4, h - 4, status);
        m12_fill_rect_raw(p, W, H, x + 12, y + 14, w - 24, h - 28, accent);
        // Inset four pixels further than the accent block, which therefore remains visible as a
        // border of that thickness.
        m12_fill_rect_raw(p, W, H, x + 16, y + 18, w - 32, h - 36, light);
        m12_fill_rect_raw(p, W, H, x + 4 + (w - 16) / 2, y + 4 + (h - 16) / 2, 8, 8, status);
        m12_fill_rect_raw(p, W, H, x + 10, y + 16, 4, h - 32, accent);
        m12_fill_rect_raw(p, W, H, x + w - 14, y + 16, 4, h - 32, accent);
        m12_fill_rect_raw(p, W, H, x + 10, y + h - 9, w - 20, 3, accent);
    } else if (is(slot->gameId, "tk2")) {
        // Height of the light band; the status body starts right below it and ends three rows
        // above the card's bottom. With h = 50, t is 14: the band covers rows 5 to 18 and the body
        // rows 19 to 46.
        const int32_t t = (h - 8) / 3;
        m12_fill_rect_raw(p, W, H, x, y, w, h, accent);
        m12_fill_rect_raw(p, W, H, x + 6, y + 5, w - 12, t, light);
        m12_fill_rect_raw(p, W, H, x + 10, y + 5 + t, w - 20, h - 8 - t, status);
        // Both corner blocks start six rows above the body and so overlap the light band; they
        // must be drawn after it.
        m12_fill_rect_raw(p, W, H, x + 14, y + t - 1, 10, 10, status);
        m12_fill_rect_raw(p, W, H, x + w - 24, y + t - 1, 10, 10, status);
        m12_fill_rect_raw(p, W, H, x + (w - 12) / 2, y + h - 19, 12, 16, dark);
        m12_fill_rect_raw(p, W, H, x + w - 14, y + 4, 8, 8, light);
    } else {
        m12_fill_rect_raw(p, W, H, x, y, w, h, accent);
        card_art_outline(p, W, H, x, y, w, h, status);
    }
}

void m12_draw_card_preview(uint8_t *p, int32_t W, int32_t H, const M12LauncherEntry *entry,
                           const M12CardArtSlot *slot, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t accent,
                           uint8_t status) {
    // The null test has to stay first, because the later branches read the entry. A missing entry
    // gets the same panel as the settings.
    if (!entry || entry->kind == M12_ENTRY_SETTINGS) {
        panel_picture(p, W, H, x, y, w, h, status);
    } else if (slot && entry->kind != M12_ENTRY_HINT_ORACLE && M12_CardArt_HasImage(slot)) {
        M12_CardArt_DrawPreview(slot, p, W, H, x, y, w, h, accent, 0, status, 14);
    } else if (entry->kind == M12_ENTRY_HINT_ORACLE) {
        // A hint oracle entry gets the panel even when its slot has an image, since the branch
        // above excludes that kind.
        panel_picture(p, W, H, x, y, w, h, status);
    } else if (is(entry->game_id, "tk1")) {
        // Titles get here only without a slot or without an image in it, so these symbols are the
        // fallback for the card art.
        title_a_picture(p, W, H, x, y, w, h, status);
    } else if (is(entry->game_id, "rqz")) {
        title_b_picture(p, W, H, x, y, w, h, status);
    } else {
        generic_picture(p, W, H, x, y, w, h, status);
    }
}
