/*
 * Draws the parts of a dialog box and of the game-over box, and splits a message into at most two
 * lines. The backdrop and the choice patch both come from one picture: the backdrop lays it down
 * whole, and the patch then copies a region of it over the result, so it belongs after the
 * backdrop. Captions are drawn last, into rectangles looked up from the number of choices.
 * Coordinates from the layout are relative to the view, and M11_DIALOG_VIEWPORT_Y is added to
 * reach framebuffer rows.
 */
#include "gameview/compositor/dialog_pieces_m11.h"

#include <cstdio>
#include <cstring>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/state_queries_m11.h"
#include "gameview/compositor/status_queries_m11.h"
#include "tk1/view/tk1_dialog_layout.h"

namespace {

bool fb_ok(const uint8_t *fb, int32_t width, int32_t height) { return fb && width > 0 && height > 0; }

// The box picture, after title B has installed it from its runtime.
const M11Picture *dialog_picture(M11GameView *view) {
    if (!M11_AssetLoader_IsReady(&view->asset_loader)) return nullptr;
    // The install has to come before the load below, which asks for the same graphic number. If it
    // fails, there is no picture at all.
    if (view->kind == M11_GAME_KIND_RQZ && !m11_rqz_install_runtime_source_graphic(view, M11_DIALOG_PICTURE))
        return nullptr;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, M11_DIALOG_PICTURE);
    if (!p || !p->valid || !p->pixels) return nullptr;
    return p;
}

// Takes 64-bit coordinates so that a sum of offsets can be tested against the bounds before it is
// narrowed. Pixels outside the framebuffer are dropped one by one.
void put(uint8_t *fb, int32_t width, int32_t height, int64_t x, int64_t y, uint8_t colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    fb[y * width + x] = colour;
}

// The split measures as the dialog did: 8 pixels a character in the
// title's font, else 5 x scale + 1; a scale override counts only from 2.
int64_t split_width(size_t characters) {
    const int64_t scale = g_m11_font_scale_override >= 2 ? g_m11_font_scale_override : 1;
    const bool title_font = g_activeOriginalFont && M11_Font_IsLoaded(g_activeOriginalFont);
    return (int64_t)characters * (title_font ? 8 * scale : 5 * scale + 1);
}

}  // namespace

int m11_draw_tk_dialog_backdrop(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view || !fb_ok(framebuffer, width, height)) return 0;
    const M11Picture *p = dialog_picture(view);
    // The size must match exactly; with any other picture nothing is drawn and 0 tells the caller
    // so.
    if (!p || p->width != M11_DIALOG_PICTURE_WIDTH || p->height != M11_DIALOG_PICTURE_HEIGHT) return 0;
    for (int32_t r = 0; r < p->height; ++r) {
        const uint8_t *src = p->pixels + (size_t)r * p->width;
        for (int32_t c = 0; c < p->width; ++c)
            if (src[c] != 0) put(framebuffer, width, height, c, (int64_t)M11_DIALOG_VIEWPORT_Y + r, src[c]);
    }
    return 1;
}

// Returns 0 without drawing if the layout has no patch for this number of choices. Colour 0 is
// copied too, unlike in the backdrop, so the patch can erase what lies beneath it.
int m11_apply_tk_dialog_choice_patch(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view || !fb_ok(framebuffer, width, height)) return 0;
    Tk1V1DialogChoicePatch patch{};
    if (!tk1_v1_dialog_choice_patch_pc34(view->dialog_choice_count, &patch)) return 0;
    const M11Picture *p = dialog_picture(view);
    if (!p || p->height == 0) return 0;
    // A patch size below 1 stands for the picture's full width or height.
    const int32_t w = patch.width < 1 ? p->width : patch.width;
    const int32_t h = patch.height < 1 ? p->height : patch.height;
    for (int32_t i = 0; i < h; ++i) {
        const int64_t sy = (int64_t)patch.source_y + i;
        // Source rows and columns outside the picture are skipped, not clamped, so the matching
        // destination pixels keep what they had.
        if (sy < 0 || sy >= p->height) continue;
        for (int32_t j = 0; j < w; ++j) {
            const int64_t sx = (int64_t)patch.source_x + j;
            if (sx < 0 || sx >= p->width) continue;
            put(framebuffer, width, height, (int64_t)patch.dest_x + j,
                (int64_t)patch.dest_y + M11_DIALOG_VIEWPORT_Y + i, p->pixels[sy * p->width + sx] & 0x0F);
        }
    }
    return 1;
}

// Returns the number of lines in use, 1 or 2, or 0 if a pointer is null. The buffers must hold
// M11_DIALOG_FIRST_LINE_SIZE and M11_DIALOG_SECOND_LINE_SIZE bytes; both are terminated on
// success.
int m11_dialog_source_split_two_lines(const char *text, char *first, char *second, int32_t span_width) {
    if (!text || !first || !second) return 0;
    // A text with its own line break (a wall text, a scroll) is broken there;
    // later breaks join the second line with spaces.
    if (const char *newline = std::strchr(text, '\n')) {
        const size_t head = (size_t)(newline - text) < M11_DIALOG_FIRST_LINE_SIZE - 1 ? (size_t)(newline - text)
                                                                                    : M11_DIALOG_FIRST_LINE_SIZE - 1;
        std::memcpy(first, text, head);
        first[head] = '\0';
        std::snprintf(second, M11_DIALOG_SECOND_LINE_SIZE, "%s", newline + 1);
        for (char *c = second; *c; ++c)
            if (*c == '\n') *c = ' ';
        // A break at the very end of the text leaves nothing for the second line, so it counts as
        // one.
        return second[0] ? 2 : 1;
    }
    int64_t avail = span_width > 0 ? span_width : M11_DIALOG_DEFAULT_SPLIT_WIDTH;
    // An eighth of the span is held back as margin: a span of 160 leaves 140.
    avail -= avail / 8;
    const size_t length = std::strlen(text);
    const int64_t whole = split_width(length);
    if (whole <= avail) {
        std::snprintf(first, M11_DIALOG_FIRST_LINE_SIZE, "%s", text);
        second[0] = '\0';
        return 1;
    }
    // Keeps a text that is barely too long from leaving a tiny second line. Twenty-four characters
    // of 6 pixels measure 144, too wide for 140; 144 - 18 is 126, so the first line now ends by
    // character 21.
    if (whole - whole / 8 < avail) avail = whole - whole / 8;
    size_t split = 0;
    // The last space that still fits wins. Starting at 1 means a leading space is never the break,
    // so split 0 can stand for none found.
    for (size_t pos = 1; pos < length && pos <= M11_DIALOG_SECOND_LINE_SIZE - 1; ++pos)
        if (text[pos] == ' ' && split_width(pos) <= avail) split = pos;
    if (split == 0) {
        split = avail / 6 > 1 ? (size_t)(avail / 6) : 1;
        // In the title's 8-pixel font a word can be wider than the span yet
        // shorter than span/6 characters; the split never passes the end.
        if (split > length) split = length;
    }
    const size_t head = split < M11_DIALOG_FIRST_LINE_SIZE - 1 ? split : M11_DIALOG_FIRST_LINE_SIZE - 1;
    std::memcpy(first, text, head);
    first[head] = '\0';
    const char *rest = text + split;
    // Drops the space at the break, so the second line does not start with it.
    if (*rest == ' ') ++rest;
    std::snprintf(second, M11_DIALOG_SECOND_LINE_SIZE, "%s", rest);
    return 2;
}

void m11_draw_dialog_choices_source(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view || !fb_ok(framebuffer, width, height)) return;
    for (int32_t i = 0; i < 4 && i < view->dialog_choice_count; ++i) {
        Tk1V1Rect box{};
        if (!tk1_v1_dialog_choice_text_rect_pc34(view->dialog_choice_count, i, &box)) continue;
        char caption[sizeof view->dialog_choices[0]];
        std::memcpy(caption, view->dialog_choices[i], sizeof caption);
        // The copied field may be filled to its last byte, so the copy is terminated by force
        // before it is used as a string.
        caption[sizeof caption - 1] = '\0';
        // The highlight counts from 1, so 1 means choice 0. A highlighted choice is drawn even if
        // its caption is empty; a plain empty one is skipped.
        const bool highlighted = view->dialog_choice_highlight_active && view->dialog_choice_highlight == i + 1;
        if (!highlighted && !caption[0]) continue;
        const M11TextStyle style{1, 1, (uint8_t)(highlighted ? 11 : 15), 1, 1, 3};
        m11_draw_text_centered_in_rect(framebuffer, width, height, box.x, box.y + M11_DIALOG_VIEWPORT_Y, box.width,
                                       caption, &style);
    }
}

void m11_draw_game_over_box(const M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t colour) {
    if (!view || !fb_ok(fb, width, height)) return;
    // A colour outside 0 to 255 means no override: the text keeps its style colours and the border
    // is 9.
    const bool one = colour >= 0 && colour <= 255;
    M11TextStyle large = kM11TextStyleLarge, shadowed = kM11TextStyleShadowed;
    if (one) large.colour = shadowed.colour = (uint8_t)colour;
    m11_fill_rect(fb, width, height, 60, 70, 200, 60, 0);
    m11_draw_rect(fb, width, height, 60, 70, 200, 60, one ? (uint8_t)colour : 9);
    m11_draw_text(fb, width, height, 80, 80, m11_translate_for_state(view, "GAME OVER"), &large);
    // Centred in the box: from its old place the line ran over the right border.
    m11_draw_text_centered_in_rect(fb, width, height, 60, 108, 200,
                                   m11_translate_for_state(view, "LOAD SAVE OR ESC TO MENU"), &shadowed);
}
