#include "fmtowns_utility_m11.h"

#include <cstdlib>
#include <cstring>

#include "game_view_m11.h"
#include "game_view_status_m11.h"
#include "pointer_dispatch_m11.h"
#include "rqz_fmtowns_font_rom_m11.h"
#include "rqz_fmtowns_title_m11.h"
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
    M11RqzFmtownsUtility &u = view->rqz_utility;
    ++u.redraw_requests;
    if (u.japanese) {
        if (!u.game_source_dialog_open || !u.japanese_frame) return 0;
        return rqz_v1_fmtowns_utility_render_japanese_game_source_dialog(
                   &u.program, u.japanese_frame, RQZ_V1_FMTOWNS_JAPANESE_FRAME_BYTES, nullptr) == 1
                   ? 1
                   : 0;
    }
    if (u.game_source_dialog_open)
        return rqz_v1_fmtowns_utility_render_game_source_dialog(&u.program, &u.game_source, &u.font, u.frame,
                                                                sizeof u.frame, nullptr) == 1
                   ? 1
                   : 0;
    if (u.save_medium_dialog_open)
        return rqz_v1_fmtowns_utility_render_game_save_medium_dialog(&u.program, &u.game_source, &u.font, u.frame,
                                                                     sizeof u.frame, nullptr) == 1
                   ? 1
                   : 0;
    // The file picker, the save and load dialogs and the editor show the
    // loaded game's party; none is loaded here yet, so nothing is drawn.
    return 0;
}

int m11_rqz_enter_fmtowns_utility(M11GameView *view, int32_t language) {
    if (!view || view->kind != M11_GAME_KIND_RQZ || !view->rqz.boot_profile) return 0;
    const RqzV1BootProfile *profile = view->rqz.boot_profile;
    m11_rqz_release_fmtowns_utility(view);
    M11RqzFmtownsUtility &u = view->rqz_utility;
    u.game_source_dialog_open = 1;
    view->rqz_fmtowns_caret_phase = 0;
    view->rqz_fmtowns_caret_countdown = 0;
    const int lang = language ? 1 : 0;
    uint8_t palette[48];
    bool opened = rqz_v1_fmtowns_utility_handoff_open(profile, lang, &u.program) == 1 &&
                  rqz_v1_fmtowns_utility_save_mapping_open(profile, lang, &u.save_mapping) == 1 &&
                  rqz_v1_fmtowns_utility_menu_open(profile, lang, &u.menu) == 1 &&
                  rqz_v1_fmtowns_utility_font_open(profile, lang, &u.font) == 1 &&
                  rqz_v1_fmtowns_utility_icon_palette_rgb6(&u.menu, palette) == 1;
    if (opened) std::memcpy(u.icon_palette, palette, sizeof palette);
    // The mode is set first: the redraw draws only for an active utility.
    view->rqz_fmtowns_utility_mode = 1;
    if (opened && lang == 1) {
        opened = rqz_v1_fmtowns_utility_game_source_open(profile, lang, &u.game_source) == 1 &&
                 m11_rqz_redraw_fmtowns_utility(view) == 1;
    } else if (opened) {
        u.japanese_frame = static_cast<uint8_t *>(std::calloc(RQZ_V1_FMTOWNS_JAPANESE_FRAME_BYTES, 1));
        u.japanese = u.japanese_frame ? 1 : 0;
        opened = u.japanese && m11_rqz_bind_fmtowns_font_rom(view) == 1 && m11_rqz_redraw_fmtowns_utility(view) == 1;
    }
    if (!opened) {
        view->rqz_fmtowns_utility_mode = 0;
        m11_rqz_release_fmtowns_utility(view);
        return 0;
    }
    view->rqz.fmtowns_switch.active = 0;
    return 1;
}

int M11_GameView_EnterRqzFmtownsUtility(M11GameView *view) {
    if (!view || view->kind != M11_GAME_KIND_RQZ || !view->rqz.boot_profile) return 0;
    const int32_t variant = view->rqz.variant;
    if (variant != 9 && variant != 10) return 0;
    const int32_t language = variant == 9 ? 1 : 0;
    // The switch screens are what the utility returns to.
    if (!view->rqz.fmtowns_switch.bound && !m11_rqz_bind_fmtowns_switch(view, language)) return 0;
    return m11_rqz_enter_fmtowns_utility(view, language);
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

namespace {

bool in_box(int32_t x, int32_t y, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// A route that ends with a redraw answers whether the redraw happened.
int redrawn(M11GameView *view) { return m11_rqz_redraw_fmtowns_utility(view) ? 1 : 0; }

void status(M11GameView *view, const char *message) { m11_set_status(view, "RQZ FM TOWNS", message); }

// Leaving the utility goes back to the switch screens: the answer is
// whether they could be bound again.
int leave_utility(M11GameView *view, int32_t language) {
    m11_rqz_release_fmtowns_utility(view);
    view->rqz_fmtowns_utility_mode = 0;
    return m11_rqz_bind_fmtowns_switch(view, language) ? 1 : 0;
}

int editor_press(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    M11RqzFmtownsUtility &u = utility(view);
    if (in_box(x, y, 157, 252, 60, 146)) {
        const int32_t px = (x - 157) / 3;
        const int32_t py = (y - 60) / 3;
        return (buttons & M11_POINTER_SECONDARY) ? m11_rqz_fmtowns_utility_flood_fill_portrait(view, px, py)
                                                 : m11_rqz_fmtowns_utility_draw_portrait_pixel(view, px, py);
    }
    if (!(buttons & M11_POINTER_PRIMARY)) return 1;
    const bool name = in_box(x, y, 15, 59, 87, 95);
    if (name || in_box(x, y, 15, 131, 100, 108)) {
        u.current_field = name ? M11_RQZ_UTILITY_FIELD_NAME : M11_RQZ_UTILITY_FIELD_TITLE;
        size_t limit = 0;
        const char *text = current_text(view, &limit);
        const size_t length = bounded_length(text, limit);
        const size_t column = (size_t)((x - 16) / 6 > 0 ? (x - 16) / 6 : 0);
        u.cursor = (uint8_t)(column < length ? column : length);
        view->rqz_fmtowns_caret_phase = 1;
        view->rqz_fmtowns_caret_countdown = M11_RQZ_UTILITY_CARET_TICKS;
        return redrawn(view);
    }
    static const int32_t kTabs[4][2] = {{4, 48}, {71, 115}, {138, 182}, {205, 249}};
    for (int32_t tab = 0; tab < 4; ++tab) {
        if (!in_box(x, y, kTabs[tab][0], kTabs[tab][1], 3, 42)) continue;
        if (tab >= u.champion_count) return 1;
        u.current_champion = (int16_t)tab;
        return redrawn(view);
    }
    if (in_box(x, y, 286, 303, 43, 169)) {
        u.current_colour = (uint8_t)((y - 43) / 8);
        return redrawn(view);
    }
    // The utility's menu is its program's, which is not part of the game
    // view yet: no action.
    return 1;
}

}  // namespace

int m11_rqz_handle_fmtowns_utility_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    if (!view) return 0;
    if (!(buttons & (M11_POINTER_PRIMARY | M11_POINTER_SECONDARY)) || !view->rqz_fmtowns_utility_mode ||
        !view->rqz.boot_profile)
        return 1;
    M11RqzFmtownsUtility &u = utility(view);
    const bool primary = (buttons & M11_POINTER_PRIMARY) != 0;
    if (u.game_source_dialog_open) {
        if (!primary) return 1;
        if (u.japanese) {
            if (in_box(x, y, 160, 474, 176, 194)) status(view, "TARKANETH MEDIA REQUIRED");
            else if (in_box(x, y, 160, 474, 216, 234)) status(view, "RQZ SAVE MEDIA REQUIRED");
            else if (in_box(x, y, 160, 474, 256, 274)) return leave_utility(view, 0);
            return 1;
        }
        if (in_box(x, y, 80, 237, 88, 96)) {
            status(view, "TARKANETH MEDIA REQUIRED");
            return 1;
        }
        if (in_box(x, y, 80, 237, 108, 116)) {
            u.game_source_dialog_open = 0;
            u.save_medium_dialog_open = 1;
            return redrawn(view);
        }
        if (in_box(x, y, 80, 237, 128, 136)) return leave_utility(view, 1);
        return 1;
    }
    // The game media and the saves are read by title B's runtime, which is
    // not part of the game view yet: every load and save is refused with
    // the utility's own message.
    if (u.save_medium_dialog_open) {
        if (!primary) return 1;
        if (in_box(x, y, 80, 148, 128, 136)) {
            status(view, "GAME SAVE DISK REQUIRED");
            return 1;
        }
        if (in_box(x, y, 165, 237, 128, 136)) {
            u.save_medium_dialog_open = 0;
            u.game_source_dialog_open = 1;
            return redrawn(view);
        }
        return 1;
    }
    if (u.save_dialog_open || u.load_dialog_open) {
        if (!primary) return 1;
        const bool saving = u.save_dialog_open != 0;
        if (in_box(x, y, 80, 148, 108, 116)) {
            status(view, saving ? "GAME SAVE REJECTED" : "GAME LOAD REJECTED");
        } else if (in_box(x, y, 165, 237, 108, 116)) {
            if (!saving) {
                u.load_dialog_open = 0;
                status(view, "CMP CATALOG UNAVAILABLE");
                return 0;
            }
            status(view, "CMP SAVE REJECTED");
        } else if (!in_box(x, y, 123, 196, 128, 136)) {
            return 1;
        }
        u.save_dialog_open = 0;
        u.load_dialog_open = 0;
        return redrawn(view);
    }
    if (u.file_picker_open) return 1;
    return editor_press(view, x, y, buttons);
}
