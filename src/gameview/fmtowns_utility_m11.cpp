/*
 * Runs the FM Towns utility screens inside the game view: a start dialog, then an editor for the
 * names, titles and portraits of the champions in a loaded game save. The save-medium dialog loads
 * that save, and from the editor the save, load and file-picker dialogs can be reached. Pointer
 * presses are routed by the dialog flags, and the redraw chooses its screen from the same flags,
 * so a flag is changed first and the redraw called afterwards. Most keys are turned into presses
 * at button positions. In Japanese mode the start dialog is the only screen. The editing state
 * lives in one record in the view, which is wiped on leaving and on a failed entry.
 */
#include "gameview/fmtowns_utility_m11.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "gameview/rqz/rqz_fmtowns_font_rom_m11.h"
#include "gameview/rqz/rqz_fmtowns_title_m11.h"
#include "gameview/rqz/rqz_quicksave_m11.h"
#include "rqz/media/rqz_v1_fmtowns_game.h"
#include "shared/formats/rqz_v1_fmtowns_portrait.h"
#include "rqz/media/rqz_v1_fmtowns_startup_state.h"
#include "rqz/saves/rqz_v1_fmtowns_user_save.h"

namespace {

constexpr int32_t kWidth = RQZ_V1_FMTOWNS_PORTRAIT_WIDTH;
constexpr int32_t kHeight = RQZ_V1_FMTOWNS_PORTRAIT_HEIGHT;
constexpr int32_t kPixels = RQZ_V1_FMTOWNS_PORTRAIT_PIXELS;

M11RqzFmtownsUtility &utility(M11GameView *view) { return view->rqz_utility; }

// Typing is accepted only while this holds, so a new dialog flag must be added here as well as to
// the redraw and the pointer routing.
bool no_dialog_open(const M11RqzFmtownsUtility &u) {
    return !u.file_picker_open && !u.game_source_dialog_open && !u.save_medium_dialog_open &&
           !u.save_dialog_open && !u.load_dialog_open;
}

// The field being edited, its capacity in characters, and its length.
char *current_text(M11GameView *view, size_t *limit) {
    M11RqzFmtownsUtility &u = utility(view);
    // An index outside the champion slots falls back to the first slot, so the returned pointer
    // stays inside the party.
    const int32_t champion = u.current_champion >= 0 && u.current_champion < M11_RQZ_UTILITY_CHAMPIONS
                                 ? u.current_champion
                                 : 0;
    RqzV1Champion &c = u.party.champions[champion];
    // The limit leaves one byte for the terminator. Whatever is not the name field yields the
    // title, so callers first make sure that a field is chosen.
    if (u.current_field == M11_RQZ_UTILITY_FIELD_NAME) {
        *limit = M11_RQZ_UTILITY_NAME_SIZE - 1;
        return c.name;
    }
    *limit = M11_RQZ_UTILITY_TITLE_SIZE - 1;
    return c.title;
}

// Stops at the limit, so a field without a terminator is not read past its end.
size_t bounded_length(const char *text, size_t limit) {
    size_t n = 0;
    while (n < limit && text[n]) ++n;
    return n;
}

// Each edit restarts the caret in its visible phase with a full countdown, so it does not vanish
// just as the text changes. The redraw's answer is dropped: the edit stands even if drawing fails.
void show_cursor_and_redraw(M11GameView *view) {
    view->rqz_fmtowns_caret_phase = 1;
    view->rqz_fmtowns_caret_countdown = M11_RQZ_UTILITY_CARET_TICKS;
    m11_rqz_redraw_fmtowns_utility(view);
}

// Lower case is folded to capitals by the caller before this test. Digits and the bytes of
// multi-byte characters match nothing here, and a space may not open the text.
bool accepted_character(char c, uint8_t cursor) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c == ',' || c == '.' || c == ':' || c == ';') return true;
    return c == ' ' && cursor > 0;
}

// The portrait the editor works on: the current champion's, else the first.
uint8_t *edited_portrait(M11GameView *view, int32_t *index) {
    M11RqzFmtownsUtility &u = utility(view);
    // The index is written only when a portrait is returned, so callers must test the pointer
    // before they rely on it.
    if (!view->rqz_fmtowns_utility_mode || u.portrait_count <= 0) return nullptr;
    const int32_t count = u.portrait_count < M11_RQZ_UTILITY_CHAMPIONS ? u.portrait_count
                                                                      : M11_RQZ_UTILITY_CHAMPIONS;
    *index = u.current_champion >= 0 && u.current_champion < count ? u.current_champion : 0;
    // Portraits lie back to back at a fixed size, so the index times that size is the offset.
    return u.portraits.block + (size_t)*index * M11_RQZ_UTILITY_PORTRAIT_SIZE;
}

// Has to run before the portrait and its flag are overwritten, because it copies both as they
// stand at that moment. Callers run it once nothing can fail any more, so a failed edit keeps the
// earlier undo picture.
void save_undo(M11RqzFmtownsUtility &u, int32_t index) {
    std::memcpy(u.undo, u.portraits.block + (size_t)index * M11_RQZ_UTILITY_PORTRAIT_SIZE, sizeof u.undo);
    u.undo_saved_modified = u.modified[index];
    u.undo_available = 1;
}

}  // namespace

// Frees the one heap buffer the record owns and wipes the rest, so calling it again is harmless.
// The mode flag lies outside the record and is cleared by the callers.
void m11_rqz_release_fmtowns_utility(M11GameView *view) {
    if (!view) return;
    std::free(view->rqz_utility.japanese_frame);
    std::memset(&view->rqz_utility, 0, sizeof view->rqz_utility);
    // The wipe leaves a plain zero in this field, so the "none" value is written explicitly.
    view->rqz_utility.current_field = M11_RQZ_UTILITY_FIELD_NONE;
}

// Answers 1 only when the renderer for the current screen succeeded. Japanese screens go to the
// heap frame, the others to the frame inside the record.
int m11_rqz_redraw_fmtowns_utility(M11GameView *view) {
    if (!view || !view->rqz_fmtowns_utility_mode) return 0;
    M11RqzFmtownsUtility &u = view->rqz_utility;
    // Counts requests, including those whose drawing then fails.
    ++u.redraw_requests;
    if (u.japanese) {
        if (!u.game_source_dialog_open || !u.japanese_frame) return 0;
        return rqz_v1_fmtowns_utility_render_japanese_game_source_dialog(
                   &u.program, u.japanese_frame, RQZ_V1_FMTOWNS_JAPANESE_FRAME_BYTES, nullptr) == 1
                   ? 1
                   : 0;
    }
    // The tests run from the start dialog down to the editor, which is drawn when no dialog flag
    // is set.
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
    if (u.file_picker_open)
        return rqz_v1_fmtowns_utility_render_file_picker(&u.program, &u.font, &u.picker, u.frame, sizeof u.frame,
                                                         nullptr) == 1
                   ? 1
                   : 0;
    // An index outside the loaded party, or an empty party, falls back to champion 0.
    const int champion =
        u.current_champion >= 0 && u.current_champion < u.party.champion_count ? u.current_champion : 0;
    const int colour = u.current_colour & 15;
    if (u.save_dialog_open || u.load_dialog_open) {
        // Both renderers take the same arguments, so only the function differs.
        const auto render = u.save_dialog_open ? rqz_v1_fmtowns_utility_render_save_dialog
                                               : rqz_v1_fmtowns_utility_render_load_dialog;
        return render(&u.program, &u.menu, &u.font, &u.party, &u.portraits, champion, colour, u.frame,
                      sizeof u.frame, nullptr) == 1
                   ? 1
                   : 0;
    }
    const RqzV1FmtownsEditorCursor cursor{u.cursor, view->rqz_fmtowns_caret_phase ? 1u : 0u};
    return rqz_v1_fmtowns_utility_render_editor(&u.program, &u.menu, &u.font, &u.party, &u.portraits, champion,
                                                colour, u.current_field, cursor, u.frame, sizeof u.frame,
                                                nullptr) == 1
               ? 1
               : 0;
}

// Any utility already open is dropped at the start, so a failed entry ends that one too. On
// success the start dialog has been drawn once.
int m11_rqz_enter_fmtowns_utility(M11GameView *view, int32_t language) {
    if (!view || view->kind != M11_GAME_KIND_RQZ || !view->rqz.boot_profile) return 0;
    const RqzV1BootProfile *profile = view->rqz.boot_profile;
    m11_rqz_release_fmtowns_utility(view);
    M11RqzFmtownsUtility &u = view->rqz_utility;
    // Set right after the wipe, since the first redraw below picks its screen by this flag.
    u.game_source_dialog_open = 1;
    view->rqz_fmtowns_caret_phase = 0;
    view->rqz_fmtowns_caret_countdown = 0;
    const int lang = language ? 1 : 0;
    uint8_t palette[48];
    // The chain stops at the first step that fails. Order matters at its end: the palette is taken
    // from the menu data opened two steps earlier.
    bool opened = rqz_v1_fmtowns_utility_handoff_open(profile, lang, &u.program) == 1 &&
                  rqz_v1_fmtowns_utility_save_mapping_open(profile, lang, &u.save_mapping) == 1 &&
                  rqz_v1_fmtowns_utility_menu_open(profile, lang, &u.menu) == 1 &&
                  rqz_v1_fmtowns_utility_font_open(profile, lang, &u.font) == 1 &&
                  rqz_v1_fmtowns_utility_icon_palette_rgb6(&u.menu, palette) == 1;
    if (opened) std::memcpy(u.icon_palette, palette, sizeof palette);
    // The mode is set first: the redraw draws only for an active utility.
    view->rqz_fmtowns_utility_mode = 1;
    // Language 1 needs the game source data for its dialog. Language 0 needs a zeroed heap frame
    // and the font ROM bound before its first redraw.
    if (opened && lang == 1) {
        opened = rqz_v1_fmtowns_utility_game_source_open(profile, lang, &u.game_source) == 1 &&
                 m11_rqz_redraw_fmtowns_utility(view) == 1;
    } else if (opened) {
        u.japanese_frame = static_cast<uint8_t *>(std::calloc(RQZ_V1_FMTOWNS_JAPANESE_FRAME_BYTES, 1));
        // The redraw tells the two kinds of frame apart by this flag, so it is set before drawing
        // and only if the frame could be allocated.
        u.japanese = u.japanese_frame ? 1 : 0;
        opened = u.japanese && m11_rqz_bind_fmtowns_font_rom(view) == 1 && m11_rqz_redraw_fmtowns_utility(view) == 1;
    }
    // The mode was switched on ahead of the first redraw, so each failure from there on has to
    // switch it off again.
    if (!opened) {
        view->rqz_fmtowns_utility_mode = 0;
        m11_rqz_release_fmtowns_utility(view);
        return 0;
    }
    // The switch screens are turned off only after the utility's first screen has been drawn; a
    // failed entry leaves them as they were.
    view->rqz.fmtowns_switch.active = 0;
    return 1;
}

int M11_GameView_EnterRqzFmtownsUtility(M11GameView *view) {
    if (!view || view->kind != M11_GAME_KIND_RQZ || !view->rqz.boot_profile) return 0;
    const int32_t variant = view->rqz.variant;
    if (variant != 9 && variant != 10) return 0;
    // Variant 9 runs in English (1), variant 10 in Japanese (0).
    const int32_t language = variant == 9 ? 1 : 0;
    // The switch screens are what the utility returns to.
    if (!view->rqz.fmtowns_switch.bound && !m11_rqz_bind_fmtowns_switch(view, language)) return 0;
    return m11_rqz_enter_fmtowns_utility(view, language);
}

// The frame is lent, not copied: it is valid until the utility is released. Each output may be
// null, and all are cleared when no Japanese screen is shown.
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

// A chosen field stays chosen while a dialog is open; typing is merely suspended until the dialog
// closes.
int M11_GameView_RqzFmtownsUtilityTextInputActive(const M11GameView *view) {
    if (!view || !view->rqz_fmtowns_utility_mode) return 0;
    const M11RqzFmtownsUtility &u = view->rqz_utility;
    if (u.current_field != M11_RQZ_UTILITY_FIELD_NAME && u.current_field != M11_RQZ_UTILITY_FIELD_TITLE)
        return 0;
    return no_dialog_open(u) ? 1 : 0;
}

// Inserts the accepted characters at the cursor, one at a time, and skips the others. Answers 1 if
// at least one was taken; the cursor is stored and the screen redrawn once, after the whole text.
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
        // The stored cursor may lie past the end of a shorter text, so it is clamped before use.
        size_t pos = cursor < length ? cursor : length;
        // A cursor at the end of a full field refuses input. That also keeps length - pos from
        // going below zero once the length is reduced for a full field.
        if (!accepted_character(c, (uint8_t)pos) || pos >= limit) continue;
        // A full field makes room by losing its last character.
        if (length == limit) --length;
        // With a limit of 4, "ABCD" and the cursor at 1, typing X cuts the length to 3, moves "BC"
        // one place right and gives "AXBC". The terminator then lands at index 4, the field's last
        // byte.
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

// Keys are small numbers: 1 deletes backwards, 2 clears, 3 to 6 move the cursor, and 7 to 10
// change between name and title. A key that can do nothing answers 0 without a redraw.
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
        // The count includes the terminator: with "ABC" and pos 2, the two bytes "C" and its
        // terminator move to index 1, giving "AC" with the cursor at 1.
        std::memmove(field + pos - 1, field + pos, length - pos + 1);
        cursor = pos - 1;
        break;
    case 2:
        // The limit excludes the terminator, so limit + 1 clears the whole field.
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
        // Fetched again after the field has changed, since text and limit now belong to the other
        // field. Key 7 puts the cursor at its end, key 9 at its start; 8 and 10 do the same for
        // the title.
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

// Fills the area of equal colour joined by its sides, not its corners. Answers 0 and leaves the
// pixels untouched for bad input, for a start pixel that already has the colour, or when the stack
// is too small for the area.
int m11_rqz_portrait_flood_fill(uint8_t *pixels, int32_t x, int32_t y, uint8_t colour,
                                int32_t stack_capacity) {
    if (!pixels || x < 0 || x >= kWidth || y < 0 || y >= kHeight || stack_capacity < 1) return 0;
    const uint8_t old_colour = pixels[y * kWidth + x];
    if (old_colour == colour) return 0;
    // Painted on a copy, so that a fill abandoned half way leaves nothing.
    uint8_t work[kPixels];
    std::memcpy(work, pixels, sizeof work);
    int16_t stack[kPixels];
    // A pixel is coloured as it is pushed, so it is pushed at most once and a stack of one entry
    // per pixel is always enough. A smaller capacity makes the fill give up sooner.
    const int32_t capacity = stack_capacity < kPixels ? stack_capacity : kPixels;
    int32_t top = 0;
    work[y * kWidth + x] = colour;
    stack[top++] = (int16_t)(y * kWidth + x);
    while (top > 0) {
        const int32_t at = stack[--top];
        // A stack entry is y * width + x. In a row width of 32, entry 69 is x = 5, y = 2.
        const int32_t px = at % kWidth;
        const int32_t py = at / kWidth;
        const int32_t neighbours[4][2] = {{px, py - 1}, {px, py + 1}, {px - 1, py}, {px + 1, py}};
        for (const auto &n : neighbours) {
            // Tested as coordinates, because as a bare index the left neighbour of column 0 would
            // be the last pixel of the row above.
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

// The portrait is unpacked to one byte per pixel, changed, and packed into a separate buffer. Only
// after both conversions succeed are the undo copy taken and the stored portrait replaced.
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
    // The fill routine answers 0 for an unchanged colour just as it does for a full stack, so this
    // case is settled first: it counts as handled, and neither the undo copy nor the modified flag
    // changes.
    if (pixels[y * kWidth + x] == colour) {
        m11_rqz_redraw_fmtowns_utility(view);
        return 1;
    }
    // A fill that outgrows the stack ends here, before the undo copy or the portrait is touched.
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
    // The modified flag is swapped along with the picture. After the first edit of an unmodified
    // portrait, one undo sets the flag to 0 and the next sets it back to 1.
    u.modified[index] = u.undo_saved_modified;
    u.undo_saved_modified = flag;
    m11_rqz_redraw_fmtowns_utility(view);
    return 1;
}

// Brings back the portrait as last loaded or saved. The edited picture goes into the undo slot, so
// an undo right after a revert restores the edit.
int m11_rqz_fmtowns_utility_revert_portrait(M11GameView *view) {
    if (!view) return 0;
    int32_t index = 0;
    uint8_t *portrait = edited_portrait(view, &index);
    M11RqzFmtownsUtility &u = utility(view);
    if (!portrait || !u.modified[index]) return 0;
    std::memcpy(u.undo, portrait, sizeof u.undo);
    u.undo_available = 1;
    // Only a modified portrait gets this far, so the picture now held for undo is a modified one.
    u.undo_saved_modified = 1;
    std::memcpy(portrait, u.unedited[index], M11_RQZ_UTILITY_PORTRAIT_SIZE);
    u.modified[index] = 0;
    m11_rqz_redraw_fmtowns_utility(view);
    return 1;
}

namespace {

// Both ends belong to the box: 80 to 148 covers 69 columns.
bool in_box(int32_t x, int32_t y, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// A route that ends with a redraw answers whether the redraw happened.
int redrawn(M11GameView *view) { return m11_rqz_redraw_fmtowns_utility(view) ? 1 : 0; }

void status(M11GameView *view, const char *message) { m11_set_status(view, "RQZ FM TOWNS", message); }

// Leaving the utility goes back to the switch screens: the answer is
// whether they could be bound again.
int leave_utility(M11GameView *view, int32_t language) {
    // Wipes the party and portraits in memory, so edits that were not written to a file are gone
    // after this.
    m11_rqz_release_fmtowns_utility(view);
    view->rqz_fmtowns_utility_mode = 0;
    return m11_rqz_bind_fmtowns_switch(view, language) ? 1 : 0;
}

// Two steps are needed: first what the state itself holds, then the calloc block around it. The
// state starts zeroed, as this also runs when loading stops before the state is filled.
struct StartupStateFree {
    void operator()(RqzV1FmtownsStartupState *state) const {
        rqz_v1_fmtowns_game_startup_state_free(state);
        std::free(state);
    }
};

// The edition's own save (or its backup) read in full: its party and its
// portraits into the editor, whose unedited copies they become. Nothing in
// the editor changes unless every step succeeds.
bool load_game_save(M11GameView *view) {
    M11RqzFmtownsUtility &u = utility(view);
    const RqzV1BootProfile *profile = view->rqz.boot_profile;
    RqzV1FmtownsGame game{};
    RqzV1FmtownsUserSave save{};
    RqzV1FmtownsPortraitBlock block{};
    char path[1024];
    std::unique_ptr<RqzV1FmtownsStartupState, StartupStateFree> state(
        static_cast<RqzV1FmtownsStartupState *>(std::calloc(1, sizeof(RqzV1FmtownsStartupState))));
    // Each step uses what the one before produced: the opened game finds the save, and the save
    // yields the state and the portraits. All results go to locals until the last step has passed.
    if (!state || rqz_v1_fmtowns_game_handoff_open(profile, RQZ_V1_FMTOWNS_LANGUAGE_ENGLISH, &game) != 1 ||
        !m11_rqz_fmtowns_native_save_path(path, sizeof path) ||
        rqz_v1_fmtowns_game_user_save_open_or_restore_backup(profile, &game, path, &save) != 1 ||
        rqz_v1_fmtowns_game_load_user_save_state(&save, state.get()) != 1 ||
        rqz_v1_fmtowns_game_load_user_save_portraits(&save, &block) != 1)
        return false;
    u.party = state->party;
    u.portraits = block;
    // Set to the full number of slots, whatever the size of the party.
    u.portrait_count = M11_RQZ_UTILITY_CHAMPIONS;
    std::memcpy(u.unedited, block.block, sizeof u.unedited);
    std::memset(u.modified, 0, sizeof u.modified);
    // The picture held for undo belongs to the party just replaced.
    u.undo_available = 0;
    return true;
}

// The portrait of `champion` as it is now becomes the one a revert brings
// back.
void portrait_kept(M11RqzFmtownsUtility &u, int32_t champion) {
    // Run after a portrait was saved to or loaded from a file. The undo copy is dropped as well,
    // so undo cannot step back across that point.
    std::memcpy(u.unedited[champion], u.portraits.block + (size_t)champion * M11_RQZ_UTILITY_PORTRAIT_SIZE,
                M11_RQZ_UTILITY_PORTRAIT_SIZE);
    u.modified[champion] = 0;
    u.undo_available = 0;
}

int32_t current_champion(const M11RqzFmtownsUtility &u) {
    return u.current_champion >= 0 && u.current_champion < u.party.champion_count ? u.current_champion : 0;
}

int save_medium_press(M11GameView *view, int32_t x, int32_t y) {
    M11RqzFmtownsUtility &u = utility(view);
    if (in_box(x, y, 80, 148, 128, 136)) {
        // On failure the dialog stays open for another try, and the press still counts as handled.
        if (!load_game_save(view)) {
            status(view, "GAME SAVE DISK REQUIRED");
            return 1;
        }
        u.current_champion = 0;
        u.current_colour = 0;
        // The result is not tested here: without a catalogue the editor still opens, and the load
        // dialog checks the catalogue before it shows the picker.
        rqz_v1_fmtowns_utility_portrait_catalog_open(view->rqz.boot_profile, RQZ_V1_FMTOWNS_LANGUAGE_ENGLISH,
                                                     &u.catalog);
        u.save_medium_dialog_open = 0;
        status(view, "GAME SAVE LOADED");
        return redrawn(view);
    }
    if (in_box(x, y, 165, 237, 128, 136)) {
        // Second button: back to the start dialog.
        u.save_medium_dialog_open = 0;
        u.game_source_dialog_open = 1;
        return redrawn(view);
    }
    return 1;
}

int save_dialog_press(M11GameView *view, int32_t x, int32_t y) {
    M11RqzFmtownsUtility &u = utility(view);
    if (in_box(x, y, 80, 148, 108, 116)) {
        // Writing the edited party back into the game save is not done by
        // this editor: the player is told, and the save stays as it was.
        status(view, "GAME SAVE REJECTED");
    } else if (in_box(x, y, 165, 237, 108, 116)) {
        const int32_t champion = current_champion(u);
        char path[1024];
        const int saved = rqz_v1_fmtowns_utility_save_selected_portrait(&u.save_mapping, &u.catalog, &u.party,
                                                                        &u.portraits, champion, path, sizeof path);
        // Only a successful save makes the current picture the unedited one. After any other
        // answer the modified flag and the undo copy stay, so the edit can be saved again.
        if (saved == 1) {
            portrait_kept(u, champion);
            status(view, "CHAMPION SAVED");
        } else if (saved == RQZ_V1_FMTOWNS_PORTRAIT_SAVE_OTHER_CHAMPION) {
            // Two names can share a file name: the other champion's file stays.
            status(view, "CMP FILE HOLDS ANOTHER CHAMPION");
        } else if (saved == RQZ_V1_FMTOWNS_PORTRAIT_SAVE_NOT_A_PORTRAIT) {
            status(view, "CMP FILE IS NOT A PORTRAIT");
        } else {
            status(view, "CMP SAVE REJECTED");
        }
    } else if (!in_box(x, y, 123, 196, 128, 136)) {
        // A press outside all three buttons leaves the dialog open. The third button has no step
        // of its own and falls through to the closing below, as the first two do after their work.
        return 1;
    }
    u.save_dialog_open = 0;
    return redrawn(view);
}

int load_dialog_press(M11GameView *view, int32_t x, int32_t y) {
    M11RqzFmtownsUtility &u = utility(view);
    if (in_box(x, y, 80, 148, 108, 116)) {
        status(view, load_game_save(view) ? "GAME LOADED" : "GAME LOAD REJECTED");
    } else if (in_box(x, y, 165, 237, 108, 116)) {
        // The load dialog gives way to the picker, so its flag is cleared before the picker's is
        // set; the pointer routing tests the load dialog first.
        u.load_dialog_open = 0;
        if (!u.catalog.valid || rqz_v1_fmtowns_utility_file_picker_open(&u.catalog, 0, &u.picker) != 1) {
            status(view, "CMP CATALOG UNAVAILABLE");
            return 0;
        }
        u.file_picker_open = 1;
        return redrawn(view);
    } else if (!in_box(x, y, 123, 196, 128, 136)) {
        return 1;
    }
    u.load_dialog_open = 0;
    return redrawn(view);
}

int file_picker_press(M11GameView *view, int32_t x, int32_t y) {
    M11RqzFmtownsUtility &u = utility(view);
    int action = 0, entry = -1;
    // A press that hits nothing in the picker is handled without a redraw. An action with no
    // branch below goes straight to the redraw at the end.
    if (rqz_v1_fmtowns_utility_file_picker_input(&u.picker, x, y, &action, &entry) != 1 || action == 0) return 1;
    if (action == RQZ_V1_FMTOWNS_PICKER_CANCEL) {
        u.file_picker_open = 0;
    } else if (action == RQZ_V1_FMTOWNS_PICKER_NEW_DISK) {
        std::unique_ptr<RqzV1FmtownsPortraitCatalog> other(new RqzV1FmtownsPortraitCatalog{});
        RqzV1FmtownsFilePicker picker{};
        // The other disk is opened and tried with a local catalogue and picker first, so an empty
        // or unreadable one leaves the current list in place.
        if (rqz_v1_fmtowns_utility_portrait_medium_catalog_open(&u.save_mapping, RQZ_V1_FMTOWNS_LANGUAGE_ENGLISH,
                                                                other.get()) != 1 ||
            other->entry_count == 0 || rqz_v1_fmtowns_utility_file_picker_open(other.get(), 0, &picker) != 1) {
            status(view, "PORTRAIT DISK EMPTY");
            return 0;
        }
        // The picker keeps its catalogue's address: opened again on the
        // editor's own copy.
        u.catalog = *other;
        if (rqz_v1_fmtowns_utility_file_picker_open(&u.catalog, 0, &u.picker) != 1) return 0;
    } else if (action == RQZ_V1_FMTOWNS_PICKER_PICK) {
        const int32_t champion = current_champion(u);
        // A rejected file keeps the picker open, so another entry can be chosen.
        if (entry < 0 || rqz_v1_fmtowns_utility_load_portrait(&u.catalog, entry, &u.party, champion,
                                                               &u.portraits) != 1) {
            status(view, "CMP LOAD REJECTED");
            return 0;
        }
        // The loaded picture counts as unedited: a later revert returns to it.
        portrait_kept(u, champion);
        u.file_picker_open = 0;
    }
    return redrawn(view);
}

int menu_press(M11GameView *view, int32_t x, int32_t y) {
    M11RqzFmtownsUtility &u = utility(view);
    RqzV1FmtownsMenuHit hit{};
    // A press that hits no menu entry is handled and changes nothing, and so is an entry without a
    // case below.
    if (rqz_v1_fmtowns_utility_menu_action_at(&u.menu, x, y, &hit) != 1) return 1;
    int32_t *dialog = nullptr;
    switch (hit.action) {
    case 8: return m11_rqz_fmtowns_utility_revert_portrait(view);
    case 9: return m11_rqz_fmtowns_utility_undo_portrait(view);
    case 11: dialog = &u.load_dialog_open; break;
    case 12: dialog = &u.save_dialog_open; break;
    case 17: return leave_utility(view, RQZ_V1_FMTOWNS_LANGUAGE_ENGLISH);
    default: return 1;
    }
    *dialog = 1;
    // The dialog flag was set first because the redraw goes by it. If drawing fails the flag is
    // taken back, so presses are not routed to a dialog that never appeared.
    if (redrawn(view)) return 1;
    *dialog = 0;
    return 0;
}

int editor_press(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    M11RqzFmtownsUtility &u = utility(view);
    if (in_box(x, y, 157, 252, 60, 146)) {
        // Each portrait pixel covers 3 by 3 screen pixels. A press at x = 200, y = 100 is pixel
        // (14, 13), and the far corner 252, 146 is pixel (31, 28).
        const int32_t px = (x - 157) / 3;
        const int32_t py = (y - 60) / 3;
        // The secondary button fills and wins when both are down; otherwise a single pixel is
        // drawn. Everything below the portrait test reacts to the primary button only.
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
        // Characters are 6 pixels wide starting at x = 16: a press at x = 40 gives column 4. The
        // result is cut to the text length, so a press beyond the text puts the cursor at its end.
        const size_t column = (size_t)((x - 16) / 6 > 0 ? (x - 16) / 6 : 0);
        u.cursor = (uint8_t)(column < length ? column : length);
        view->rqz_fmtowns_caret_phase = 1;
        view->rqz_fmtowns_caret_countdown = M11_RQZ_UTILITY_CARET_TICKS;
        return redrawn(view);
    }
    static const int32_t kTabs[4][2] = {{4, 48}, {71, 115}, {138, 182}, {205, 249}};
    for (int32_t tab = 0; tab < 4; ++tab) {
        if (!in_box(x, y, kTabs[tab][0], kTabs[tab][1], 3, 42)) continue;
        // A tab without a champion is handled but selects nothing.
        if (tab >= u.party.champion_count) return 1;
        // The text cursor stays as it is; the text routines clamp it to the new champion's text.
        u.current_champion = (int16_t)tab;
        return redrawn(view);
    }
    if (in_box(x, y, 286, 303, 43, 169)) {
        // Sixteen colours lie below each other, 8 pixels apart: y = 100 gives 57 / 8 = 7, and the
        // last row, 169, gives 15.
        u.current_colour = (uint8_t)((y - 43) / 8);
        return redrawn(view);
    }
    return menu_press(view, x, y);
}

}  // namespace

// Answers 1 for a press that was handled or had nothing to do, including one without a button or
// outside utility mode. A 0 means that an action or its redraw failed.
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
            // These boxes are those of the English dialog at twice the scale, matching the 640 by
            // 400 frame. The first two only show a message; the third leaves.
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
            // The two flags change together, before the redraw, so that the next dialog is the one
            // drawn.
            u.game_source_dialog_open = 0;
            u.save_medium_dialog_open = 1;
            return redrawn(view);
        }
        if (in_box(x, y, 80, 237, 128, 136)) return leave_utility(view, 1);
        return 1;
    }
    // Each open dialog takes the press for itself, so the editor beneath cannot be reached through
    // it. Dialogs ignore the secondary button.
    if (u.save_medium_dialog_open) return primary ? save_medium_press(view, x, y) : 1;
    if (u.save_dialog_open) return primary ? save_dialog_press(view, x, y) : 1;
    if (u.load_dialog_open) return primary ? load_dialog_press(view, x, y) : 1;
    if (u.file_picker_open) return primary ? file_picker_press(view, x, y) : 1;
    return editor_press(view, x, y, buttons);
}

int m11_rqz_handle_fmtowns_utility_key(M11GameView *view, uint32_t token) {
    if (!view || !view->rqz_fmtowns_utility_mode || !view->rqz.boot_profile) return 0;
    M11RqzFmtownsUtility &u = utility(view);
    const bool confirm = token == M12_MENU_INPUT_ACCEPT || token == M12_MENU_INPUT_ACTION;
    // Title B's key layer makes Escape its freeze key; the utility has no
    // game to freeze, and there it is the way out, as the way back is.
    const bool back = token == M12_MENU_INPUT_BACK || token == M12_MENU_INPUT_FREEZE;
    if (!confirm && !back) return 0;
    // Keys go through the pointer routine at a point inside the matching button, so both inputs
    // share one path. Moving a button's box means checking the points below.
    const auto press = [view](int32_t x, int32_t y) {
        return m11_rqz_handle_fmtowns_utility_pointer(view, x, y, M11_POINTER_PRIMARY);
    };
    if (u.game_source_dialog_open) {
        if (u.japanese) return back ? press(317, 265) : 0;
        // Row 132 is the leave button, row 112 the one that opens the save-medium dialog.
        return press(158, back ? 132 : 112);
    }
    // Back presses the second button, which returns to the start dialog; confirm presses the
    // first, which loads the save.
    if (u.save_medium_dialog_open) return press(back ? 201 : 114, 132);
    // Back presses the closing button, confirm the first button of the dialog.
    if (u.save_dialog_open || u.load_dialog_open) return back ? press(159, 132) : press(114, 112);
    // The picker closes directly, without a button position, and does not react to confirm.
    if (u.file_picker_open) {
        if (!back) return 0;
        u.file_picker_open = 0;
        return redrawn(view);
    }
    // English is fixed here because the editor is not reached in Japanese mode, which offers only
    // its start dialog.
    return back ? leave_utility(view, RQZ_V1_FMTOWNS_LANGUAGE_ENGLISH) : 0;
}

// Typed text is already in the party, so ending input only drops the field choice and hides the
// caret.
int M11_GameView_EndRqzFmtownsUtilityTextInput(M11GameView *view) {
    if (!M11_GameView_RqzFmtownsUtilityTextInputActive(view)) return 0;
    utility(view).current_field = M11_RQZ_UTILITY_FIELD_NONE;
    view->rqz_fmtowns_caret_phase = 0;
    return redrawn(view);
}
