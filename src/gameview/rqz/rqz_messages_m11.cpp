/*
 * Shows RQZ messages in a window of four lines and tells whether the running game differs from its
 * last marked state. A printed message is translated, wrapped to the columns of the view's message
 * box and pushed in at the bottom of the line buffer kept in the view, stamped with the game tick.
 * Rewording the program's answers for the player is a separate step that printing does not take.
 * For the save check, a mark stores a digest of the game, and later calls compare a fresh digest
 * with it.
 */
#include "gameview/rqz/rqz_messages_m11.h"

#include <cstdio>
#include <initializer_list>
#include <cstring>

#include "gameview/game_view_m11.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "shared/core/gk_fnv.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "shared/settings/gk_po.h"

namespace {

constexpr int32_t kLines = 4, kLineSize = 128;
constexpr int32_t kCell = 6;

// The view must not be null. Until the hand-off is complete, variants 3 and 4 keep the default
// message box too.
bool atari_st_view(const M11GameView *view) {
    const RqzV1BootProfile *p = view->rqz.boot_profile;
    return p && (p->variant == 3 || p->variant == 4) && view->rqz_atari_st_handoff_complete;
}

// Past one UTF-8 character (one byte for a stray continuation byte, so a
// damaged text still moves on), never past the text's end: a fixed buffer
// can cut its last character short.
const char *next_character(const char *at) {
    const uint8_t lead = (uint8_t)*at;
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    for (size_t i = 0; i < length && *at; ++i) ++at;
    return at;
}

}  // namespace

// A null view gets the default box. The Atari ST changes only x and width (pixels 48 to 271); y
// and height stay.
Tk1V1Rect m11_rqz_message_area_rect(const M11GameView *view) {
    Tk1V1Rect box = tk1_v1_message_area_rect_pc34();
    if (view && atari_st_view(view)) {
        box.x = 48;
        box.width = 224;
    }
    return box;
}

// Whole cells only: the Atari ST's 224 pixels give 37 columns, with 2 pixels left over.
int32_t m11_rqz_message_columns(const M11GameView *view) {
    return m11_rqz_message_area_rect(view).width / kCell;
}

namespace {

// The program's answers a player meets on the message line and under the
// start-up's pictures, in the player's words; an empty one says nothing
// the picture does not show already (an inventory that opened, the title
// that shows).
struct PlayerWords {
    const char *program, *player;
};
// The keys stand without the "RQZ " prefix, which is stripped before the lookup, and must match
// the whole text: "BONUS" does not catch "BONUS UNAVAILABLE".
constexpr PlayerWords kPlayerWords[] = {
    {"QUICKSAVE WRITTEN", "GAME SAVED"},
    {"QUICKSAVE RESTORED", "GAME LOADED"},
    {"FROZEN", "GAME FROZEN"},
    {"UNFROZEN", "GAME GOES ON"},
    {"DOORS", "THE DOORS OPEN"},
    {"RESUMED", "GAME RESUMED"},
    {"BONUS", "THE BONUS DUNGEON"},
    {"RESUME UNAVAILABLE", "NO SAVED GAME TO RESUME"},
    {"BONUS UNAVAILABLE", "NO BONUS DUNGEON HERE"},
    {"SAVE OF ANOTHER EDITION", "A SAVED GAME OF ANOTHER EDITION"},
    {"RESUME FAILED", "THE SAVED GAME COULD NOT BE LOADED"},
    {"SPELL EFFECT UNAVAILABLE", "THE SPELL HAS NO EFFECT HERE"},
    {"READY", ""},
    {"TITLE", ""},
    {"ENTRANCE", ""},
    {"CHAMPION READY", ""},
    {"CLOSED", ""},
    {"DISK MENU", ""},
    {"THROWN LEFT", ""},
    {"THROWN RIGHT", ""},
};

}  // namespace

// out is cleared before text is read, so text must not point into it. A text without an entry is
// copied less its prefix, cut to size.
const char *m11_rqz_player_text(const char *text, char *out, size_t size) {
    if (!out || size == 0) return out;
    out[0] = '\0';
    if (!text) return out;
    if (std::strncmp(text, "RQZ ", 4) == 0) text += 4;
    for (const PlayerWords &w : kPlayerWords) {
        if (std::strcmp(text, w.program) != 0) continue;
        std::snprintf(out, size, "%s", w.player);
        return out;
    }
    std::snprintf(out, size, "%s", text);
    return out;
}

// Returns the lines filled; text past max_lines is dropped. At 10 columns "THE DOORS OPEN" stops
// before OPEN and gives "THE DOORS", then "OPEN".
int32_t m11_rqz_wrap_message(const char *text, int32_t columns, char (*lines)[128], int32_t max_lines) {
    if (!text || !lines || columns < 1 || max_lines < 1) return 0;
    int32_t count = 0;
    const char *p = text;
    while (*p && count < max_lines) {
        while (*p == ' ') ++p;
        if (!*p) break;
        // Take glyphs up to the line's width; remember the last space.
        const char *end = p, *last_space = nullptr;
        int32_t glyphs = 0;
        while (*end && *end != '\n' && glyphs < columns) {
            if (*end == ' ') last_space = end;
            end = next_character(end);
            ++glyphs;
        }
        const char *cut = end;
        // A word longer than the line has no space to go back to and is split at the width.
        // Leading spaces were skipped, so last_space lies past p and the loop moves on.
        if (*end && *end != ' ' && *end != '\n' && last_space) cut = last_space;
        size_t n = (size_t)(cut - p);
        if (n > kLineSize - 1) n = kLineSize - 1;
        std::memcpy(lines[count], p, n);
        while (n > 0 && lines[count][n - 1] == ' ') --n;
        lines[count][n] = '\0';
        ++count;
        p = cut;
        if (*p == '\n') ++p;
    }
    return count;
}

void m11_rqz_print_message(M11GameView *view, const char *text) {
    if (!view || !text || !text[0] || view->kind != M11_GAME_KIND_RQZ || !view->rqz.boot_profile) return;
    M11RqzMessages &m = view->rqz.messages;
    const uint32_t now = view->rqz.boot_profile->runtime.game_tick;
    // A tick below the stamp means the counter went back; without that test the unsigned
    // difference would wrap.
    if (!m.shown || now < m.start_tick || now - m.start_tick >= 70) std::memset(m.lines, 0, sizeof m.lines);
    const char *shown = gk_po_gettext_in_domain("rqz", text);
    char wrapped[kLines][kLineSize] = {};
    const int32_t n = m11_rqz_wrap_message(shown ? shown : text, m11_rqz_message_columns(view), wrapped, kLines);
    if (n < 1) return;
    // Newest at the bottom: the older lines move up to make room.
    const int32_t keep = kLines - n;
    std::memmove(m.lines[0], m.lines[n], (size_t)keep * kLineSize);
    std::memcpy(m.lines[keep], wrapped[0], (size_t)n * kLineSize);
    m.shown = 1;
    // One stamp serves the whole window, so a new message also prolongs the older lines.
    m.start_tick = now;
}

uint32_t m11_rqz_progress_digest(const M11GameView *view) {
    if (!view || view->kind != M11_GAME_KIND_RQZ || !view->rqz.boot_profile ||
        view->rqz.boot_profile->state != RQZ_BOOT_STATE_IN_GAME)
        return 0;
    const RqzV1Runtime &rt = view->rqz.boot_profile->runtime;
    uint32_t h = gk_fnv1a32(&rt.party, sizeof rt.party);
    for (uint32_t v : {rt.party_map, rt.party_x, rt.party_y, rt.party_direction, (uint32_t)rt.champion_count})
        h = gk_fnv1a32_le32(h, v);
    if (rt.own_dungeon && rt.own_dungeon->data && rt.own_dungeon->data_size > 0)
        h = gk_fnv1a32_update(h, rt.own_dungeon->data, (size_t)rt.own_dungeon->data_size);
    // 0 is kept for "no game running", so a hash of 0 becomes 1.
    return h ? h : 1;
}

void m11_rqz_mark_progress_saved(M11GameView *view) {
    if (!view) return;
    view->rqz.saved_progress = m11_rqz_progress_digest(view);
    view->rqz.progress_marked = 1;
}

// Game data put back to its marked bytes reads as unchanged.
int m11_rqz_changed_since_save(const M11GameView *view) {
    if (!view || !view->rqz.progress_marked) return 0;
    return m11_rqz_progress_digest(view) != view->rqz.saved_progress ? 1 : 0;
}
