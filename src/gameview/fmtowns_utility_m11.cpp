#include "fmtowns_utility_m11.h"

#include <cstdlib>
#include <cstring>

#include "game_view_m11.h"
#include "rqz_v1_fmtowns_portrait.h"

namespace {

constexpr int32_t kWidth = RQZ_V1_FMTOWNS_PORTRAIT_WIDTH;
constexpr int32_t kHeight = RQZ_V1_FMTOWNS_PORTRAIT_HEIGHT;
constexpr int32_t kPixels = RQZ_V1_FMTOWNS_PORTRAIT_PIXELS;

M11RqzFmtownsUtility &utility(M11GameView *view) { return view->rqz_utility; }

bool no_dialog_open(const M11RqzFmtownsUtility &u) {
    return !u.file_picker_open && !u.game_source_dialog_open && !u.save_medium_dialog_open &&
           !u.save_dialog_open && !u.load_dialog_open;
}

// The field being edited, its capacity in characters, and its length.
char *current_text(M11GameView *view, size_t *limit) {
    M11RqzFmtownsUtility &u = utility(view);
    const int32_t champion = u.current_champion >= 0 && u.current_champion < M11_RQZ_UTILITY_CHAMPIONS
                                 ? u.current_champion
                                 : 0;
    if (u.current_field == M11_RQZ_UTILITY_FIELD_NAME) {
        *limit = M11_RQZ_UTILITY_NAME_SIZE - 1;
        return u.names[champion];
    }
    *limit = M11_RQZ_UTILITY_TITLE_SIZE - 1;
    return u.titles[champion];
}

size_t bounded_length(const char *text, size_t limit) {
    size_t n = 0;
    while (n < limit && text[n]) ++n;
    return n;
}

void show_cursor_and_redraw(M11GameView *view) {
    view->rqz_fmtowns_caret_phase = 1;
    view->rqz_fmtowns_caret_countdown = M11_RQZ_UTILITY_CARET_TICKS;
    m11_rqz_redraw_fmtowns_utility(view);
}

bool accepted_character(char c, uint8_t cursor) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c == ',' || c == '.' || c == ':' || c == ';') return true;
    return c == ' ' && cursor > 0;
}

// The portrait the editor works on: the current champion's, else the first.
uint8_t *edited_portrait(M11GameView *view, int32_t *index) {
    M11RqzFmtownsUtility &u = utility(view);
    if (!view->rqz_fmtowns_utility_mode || u.portrait_count <= 0) return nullptr;
    const int32_t count = u.portrait_count < M11_RQZ_UTILITY_CHAMPIONS ? u.portrait_count
                                                                      : M11_RQZ_UTILITY_CHAMPIONS;
    *index = u.current_champion >= 0 && u.current_champion < count ? u.current_champion : 0;
    return u.portraits[*index];
}

void save_undo(M11RqzFmtownsUtility &u, int32_t index) {
    std::memcpy(u.undo, u.portraits[index], sizeof u.undo);
    u.undo_saved_modified = u.modified[index];
    u.undo_available = 1;
}

}  // namespace

void m11_rqz_release_fmtowns_utility(M11GameView *view) {
    if (!view) return;
    std::free(view->rqz_utility.japanese_frame);
    std::memset(&view->rqz_utility, 0, sizeof view->rqz_utility);
    view->rqz_utility.current_field = M11_RQZ_UTILITY_FIELD_NONE;
}

int m11_rqz_redraw_fmtowns_utility(M11GameView *view) {
    if (!view || !view->rqz_fmtowns_utility_mode) return 0;
    ++view->rqz_utility.redraw_requests;
    return 0;
}

int M11_GameView_EnterRqzFmtownsUtility(M11GameView *view) {
    // The utility program (its hand-off, menus, font and game source) does
    // not run here yet: nothing is entered.
    (void)view;
    return 0;
}

int M11_GameView_GetRqzFmtownsUtilityJapaneseFrame(const M11GameView *view,
                                                   const uint8_t **frame, int *width,
                                                   int *height) {
    const bool shown = view && view->rqz_fmtowns_utility_mode && view->rqz_utility.japanese &&
                       view->rqz_utility.japanese_frame;
    if (frame) *frame = shown ? view->rqz_utility.japanese_frame : nullptr;
    if (width) *width = shown ? 640 : 0;
    if (height) *height = shown ? 400 : 0;
    return shown ? 1 : 0;
}

int M11_GameView_RqzFmtownsUtilityTextInputActive(const M11GameView *view) {
    if (!view || !view->rqz_fmtowns_utility_mode) return 0;
    const M11RqzFmtownsUtility &u = view->rqz_utility;
    if (u.current_field != M11_RQZ_UTILITY_FIELD_NAME && u.current_field != M11_RQZ_UTILITY_FIELD_TITLE)
        return 0;
    return no_dialog_open(u) ? 1 : 0;
}

int M11_GameView_ConsumeRqzFmtownsUtilityTextInput(M11GameView *view, const char *text) {
    if (!text || !M11_GameView_RqzFmtownsUtilityTextInputActive(view)) return 0;
    M11RqzFmtownsUtility &u = utility(view);
    size_t limit = 0;
    char *field = current_text(view, &limit);
    uint8_t cursor = u.cursor;
    int taken = 0;
    for (const char *p = text; *p; ++p) {
        char c = *p;
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
        size_t length = bounded_length(field, limit);
        size_t pos = cursor < length ? cursor : length;
        if (!accepted_character(c, (uint8_t)pos) || pos >= limit) continue;
        // A full field makes room by losing its last character.
        if (length == limit) --length;
        std::memmove(field + pos + 1, field + pos, length - pos);
        field[pos] = c;
        field[length + 1] = '\0';
        cursor = (uint8_t)(pos + 1);
        taken = 1;
    }
    if (!taken) return 0;
    u.cursor = cursor;
    show_cursor_and_redraw(view);
    return 1;
}

int M11_GameView_HandleRqzFmtownsUtilityTextKey(M11GameView *view, int key) {
    if (!M11_GameView_RqzFmtownsUtilityTextInputActive(view)) return 0;
    M11RqzFmtownsUtility &u = utility(view);
    size_t limit = 0;
    char *field = current_text(view, &limit);
    const size_t length = bounded_length(field, limit);
    const size_t pos = u.cursor < length ? u.cursor : length;
    const bool name = u.current_field == M11_RQZ_UTILITY_FIELD_NAME;
    size_t cursor = pos;
    switch (key) {
    case 1:
        if (pos == 0) return 0;
        std::memmove(field + pos - 1, field + pos, length - pos + 1);
        cursor = pos - 1;
        break;
    case 2:
        std::memset(field, 0, limit + 1);
        cursor = 0;
        break;
    case 3:
        if (pos == 0) return 0;
        cursor = pos - 1;
        break;
    case 4:
        if (u.cursor >= length) return 0;
        cursor = pos + 1;
        break;
    case 5: cursor = 0; break;
    case 6: cursor = length; break;
    case 7:
    case 9:
        if (name) return 0;
        u.current_field = M11_RQZ_UTILITY_FIELD_NAME;
        field = current_text(view, &limit);
        cursor = key == 7 ? bounded_length(field, limit) : 0;
        break;
    case 8:
    case 10:
        if (!name) return 0;
        u.current_field = M11_RQZ_UTILITY_FIELD_TITLE;
        field = current_text(view, &limit);
        cursor = key == 8 ? bounded_length(field, limit) : 0;
        break;
    default: return 0;
    }
    u.cursor = (uint8_t)cursor;
    show_cursor_and_redraw(view);
    return 1;
}

int m11_rqz_portrait_flood_fill(uint8_t *pixels, int32_t x, int32_t y, uint8_t colour,
                                int32_t stack_capacity) {
    if (!pixels || x < 0 || x >= kWidth || y < 0 || y >= kHeight || stack_capacity < 1) return 0;
    const uint8_t old_colour = pixels[y * kWidth + x];
    if (old_colour == colour) return 0;
    // Painted on a copy, so that a fill abandoned half way leaves nothing.
    uint8_t work[kPixels];
    std::memcpy(work, pixels, sizeof work);
    int16_t stack[kPixels];
    const int32_t capacity = stack_capacity < kPixels ? stack_capacity : kPixels;
    int32_t top = 0;
    work[y * kWidth + x] = colour;
    stack[top++] = (int16_t)(y * kWidth + x);
    while (top > 0) {
        const int32_t at = stack[--top];
        const int32_t px = at % kWidth;
        const int32_t py = at / kWidth;
        const int32_t neighbours[4][2] = {{px, py - 1}, {px, py + 1}, {px - 1, py}, {px + 1, py}};
        for (const auto &n : neighbours) {
            if (n[0] < 0 || n[0] >= kWidth || n[1] < 0 || n[1] >= kHeight) continue;
            const int32_t next = n[1] * kWidth + n[0];
            if (work[next] != old_colour) continue;
            if (top >= capacity) return 0;
            work[next] = colour;
            stack[top++] = (int16_t)next;
        }
    }
    std::memcpy(pixels, work, sizeof work);
    return 1;
}

int m11_rqz_fmtowns_utility_draw_portrait_pixel(M11GameView *view, int32_t x, int32_t y) {
    if (!view || x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
    int32_t index = 0;
    uint8_t *portrait = edited_portrait(view, &index);
    if (!portrait) return 0;
    M11RqzFmtownsUtility &u = utility(view);
    uint8_t pixels[kPixels];
    if (!rqz_v1_fmtowns_portrait_decode_planar(portrait, M11_RQZ_UTILITY_PORTRAIT_SIZE, pixels,
                                               sizeof pixels))
        return 0;
    pixels[y * kWidth + x] = (uint8_t)(u.current_colour & 15u);
    uint8_t planar[M11_RQZ_UTILITY_PORTRAIT_SIZE];
    if (!rqz_v1_fmtowns_portrait_encode_planar(pixels, sizeof pixels, planar, sizeof planar)) return 0;
    save_undo(u, index);
    std::memcpy(portrait, planar, sizeof planar);
    u.modified[index] = 1;
    m11_rqz_redraw_fmtowns_utility(view);
    return 1;
}

int m11_rqz_fmtowns_utility_flood_fill_portrait(M11GameView *view, int32_t x, int32_t y) {
    if (!view || x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
    int32_t index = 0;
    uint8_t *portrait = edited_portrait(view, &index);
    if (!portrait) return 0;
    M11RqzFmtownsUtility &u = utility(view);
    uint8_t pixels[kPixels];
    if (!rqz_v1_fmtowns_portrait_decode_planar(portrait, M11_RQZ_UTILITY_PORTRAIT_SIZE, pixels,
                                               sizeof pixels))
        return 0;
    const uint8_t colour = (uint8_t)(u.current_colour & 15u);
    if (pixels[y * kWidth + x] == colour) {
        m11_rqz_redraw_fmtowns_utility(view);
        return 1;
    }
    if (!m11_rqz_portrait_flood_fill(pixels, x, y, colour, M11_RQZ_UTILITY_FILL_STACK)) return 0;
    uint8_t planar[M11_RQZ_UTILITY_PORTRAIT_SIZE];
    if (!rqz_v1_fmtowns_portrait_encode_planar(pixels, sizeof pixels, planar, sizeof planar)) return 0;
    save_undo(u, index);
    std::memcpy(portrait, planar, sizeof planar);
    u.modified[index] = 1;
    m11_rqz_redraw_fmtowns_utility(view);
    return 1;
}

int m11_rqz_fmtowns_utility_undo_portrait(M11GameView *view) {
    if (!view) return 0;
    int32_t index = 0;
    uint8_t *portrait = edited_portrait(view, &index);
    M11RqzFmtownsUtility &u = utility(view);
    if (!portrait || !u.undo_available) return 0;
    // Swapping makes a second undo take the edit back again.
    uint8_t held[M11_RQZ_UTILITY_PORTRAIT_SIZE];
    std::memcpy(held, portrait, sizeof held);
    std::memcpy(portrait, u.undo, sizeof held);
    std::memcpy(u.undo, held, sizeof held);
    const uint8_t flag = u.modified[index];
    u.modified[index] = u.undo_saved_modified;
    u.undo_saved_modified = flag;
    m11_rqz_redraw_fmtowns_utility(view);
    return 1;
}

int m11_rqz_fmtowns_utility_revert_portrait(M11GameView *view) {
    if (!view) return 0;
    int32_t index = 0;
    uint8_t *portrait = edited_portrait(view, &index);
    M11RqzFmtownsUtility &u = utility(view);
    if (!portrait || !u.modified[index]) return 0;
    std::memcpy(u.undo, portrait, sizeof u.undo);
    u.undo_available = 1;
    u.undo_saved_modified = 1;
    std::memcpy(portrait, u.unedited[index], M11_RQZ_UTILITY_PORTRAIT_SIZE);
    u.modified[index] = 0;
    m11_rqz_redraw_fmtowns_utility(view);
    return 1;
}
