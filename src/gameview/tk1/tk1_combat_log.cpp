/*
 * Keeps the latest combat messages in a fixed ring and draws the newest of them as lines over a
 * darkened band near the bottom of the frame. The On... functions format an event through
 * TK1_CombatLog_Pushf, which writes into the ring and overwrites the oldest entry once it is full.
 * Drawing reads the same ring, oldest shown line at the top, with the game's own font when the
 * facts offer one and a built-in 3x5 font otherwise.
 */
#include "gameview/tk1/tk1_combat_log.h"

#include <cstdio>
#include <cstring>

namespace {

Tk1CombatLogEntry g_ring[TK1_COMBAT_LOG_CAPACITY];
int32_t g_writeIdx = 0;  // the next entry to write
int32_t g_count = 0;     // entries written, saturating at the capacity

constexpr int k_kind_first_overlay = M11_GAME_KIND_ZORVA;  // not over title A's own kinds
constexpr int k_font_line_height = 7;
// Five glyph rows and one empty row; the advance of 4 is likewise three columns and a gap.
constexpr int k_builtin_line_height = 6;
constexpr int k_builtin_advance = 4;
constexpr int k_text_x = 2;

// 3x5 glyphs for characters 32 ('space') to 96 ('`'), five rows from the
// top; per row 4 is the left pixel, 2 the middle, 1 the right.
constexpr uint8_t k_minifont_ascii32_126[65][5] = {
    {0, 0, 0, 0, 0}, {2, 2, 2, 0, 2}, {5, 5, 0, 0, 0}, {5, 7, 5, 7, 5}, {3, 6, 7, 3, 6},  // space ! " # $
    {5, 1, 2, 4, 5}, {6, 4, 7, 5, 7}, {2, 2, 0, 0, 0}, {2, 4, 4, 4, 2}, {2, 1, 1, 1, 2},  // % & ' ( )
    {0, 5, 2, 5, 0}, {0, 2, 7, 2, 0}, {0, 0, 0, 2, 4}, {0, 0, 7, 0, 0}, {0, 0, 0, 0, 2},  // * + , - .
    {1, 1, 2, 4, 4}, {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},  // / 0 1 2 3
    {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 4, 4}, {7, 5, 7, 5, 7},  // 4 5 6 7 8
    {7, 5, 7, 1, 7}, {0, 2, 0, 2, 0}, {0, 2, 0, 2, 4}, {1, 2, 4, 2, 1}, {0, 7, 0, 7, 0},  // 9 : ; < =
    {4, 2, 1, 2, 4}, {7, 1, 3, 0, 2}, {7, 5, 7, 4, 7}, {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6},  // > ? @ A B
    {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4}, {3, 4, 5, 5, 3},  // C D E F G
    {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2}, {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7},  // H I J K L
    {5, 7, 5, 5, 5}, {5, 7, 7, 7, 5}, {2, 5, 5, 5, 2}, {6, 5, 6, 4, 4}, {2, 5, 5, 7, 3},  // M N O P Q
    {6, 5, 6, 5, 5}, {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2}, {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2},  // R S T U V
    {5, 5, 5, 7, 5}, {5, 5, 2, 5, 5}, {5, 5, 2, 2, 2}, {7, 1, 2, 4, 7}, {6, 4, 4, 4, 6},  // W X Y Z [
    {4, 4, 2, 1, 1}, {3, 1, 1, 1, 3}, {2, 5, 0, 0, 0}, {0, 0, 0, 0, 7}, {4, 2, 0, 0, 0},  // \ ] ^ _ `
};

uint8_t colour_of_kind(uint8_t kind) {
    switch (kind) {
    case 1: return 14;
    case 2: return 12;
    case 3: return 11;
    case 4: return 8;
    default: return 15;
    }
}

// Formats straight into the ring slot, cutting the text to fit. The result is the length before
// cutting, so it can exceed what was stored. A format error still uses up a slot, with empty text,
// and returns 0. No argument may point at the text of the slot being overwritten.
int push_text(uint32_t tick, uint8_t kind, const char *format, va_list args) {
    Tk1CombatLogEntry &e = g_ring[g_writeIdx];
    const int n = std::vsnprintf(e.text, sizeof e.text, format, args);
    if (n < 0) e.text[0] = '\0';
    e.tick = tick;
    e.kind = kind;
    g_writeIdx = (g_writeIdx + 1) % TK1_COMBAT_LOG_CAPACITY;
    if (g_count < TK1_COMBAT_LOG_CAPACITY) ++g_count;
    return n < 0 ? 0 : n;
}

void draw_builtin_string(uint8_t *frame, int width, int height, int x, int y, const char *text, uint8_t colour) {
    for (const char *p = text; *p; ++p) x += tk1_minifont_draw_char(frame, width, height, x, y, *p, colour);
}

}  // namespace

void TK1_CombatLog_Reset(void) {
    std::memset(g_ring, 0, sizeof g_ring);
    g_writeIdx = 0;
    g_count = 0;
}

// A null format returns 0 and leaves the ring untouched.
int TK1_CombatLog_Pushf(uint32_t tick, uint8_t kind, const char *format, ...) {
    if (!format) return 0;
    va_list args;
    va_start(args, format);
    const int n = push_text(tick, kind, format, args);
    va_end(args);
    return n;
}

// Null names are replaced here and in the two functions below, because %s needs a real string.
int TK1_CombatLog_OnChampionHit(uint32_t tick, const char *attacker, const char *target, int32_t damage) {
    return TK1_CombatLog_Pushf(tick, TK1_COMBAT_LOG_KIND_HIT, "T%u: %s hits %s for %d", tick,
                               attacker ? attacker : "champion", target ? target : "creature", (int)damage);
}

int TK1_CombatLog_OnCreatureAttack(uint32_t tick, const char *creature, const char *target) {
    return TK1_CombatLog_Pushf(tick, TK1_COMBAT_LOG_KIND_ATTACK, "T%u: %s attacks %s", tick,
                               creature ? creature : "creature", target ? target : "party");
}

int TK1_CombatLog_OnSpellCast(uint32_t tick, const char *caster, const char *spell) {
    return TK1_CombatLog_Pushf(tick, TK1_COMBAT_LOG_KIND_SPELL, "T%u: %s casts %s", tick,
                               caster ? caster : "champion", spell ? spell : "spell");
}

int32_t TK1_CombatLog_Count(void) { return g_count; }

// back counts from the newest entry, which is 0. The pointer leads into the ring, so later pushes
// or a reset can change what it shows.
const Tk1CombatLogEntry *TK1_CombatLog_Recent(int32_t back) {
    if (back < 0 || back >= g_count) return nullptr;
    // C++ remainders keep the sign: with g_writeIdx 0 and back 0 the first remainder is -1, and
    // adding the capacity turns it into the last slot.
    const int32_t index = ((g_writeIdx - 1 - back) % TK1_COMBAT_LOG_CAPACITY + TK1_COMBAT_LOG_CAPACITY) %
                          TK1_COMBAT_LOG_CAPACITY;
    return &g_ring[index];
}

int tk1_minifont_draw_char(uint8_t *frame, int width, int height, int x, int y, char c, uint8_t colour) {
    int code = (unsigned char)c;
    // Lower case is drawn with the capital glyphs, and a character outside the table becomes a
    // question mark.
    if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
    if (code < 32 || code > 96) code = '?';
    const uint8_t *glyph = k_minifont_ascii32_126[code - 32];
    if (!frame || width <= 0 || height <= 0) return k_builtin_advance;
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Bit 4 is the left column, so a row value of 5 sets the left and right pixels and
            // leaves the middle open.
            if (!(glyph[row] & (4 >> col))) continue;
            const int px = x + col;
            const int py = y + row;
            if (px >= 0 && py >= 0 && px < width && py < height) frame[(size_t)py * width + px] = colour;
        }
    }
    return k_builtin_advance;
}

void tk1_combat_log_render_facts(const M11QolViewFacts *facts, uint8_t *frame, int width, int height) {
    if (!frame || width <= 0 || height <= 0 || !M11_QolRuntime_GetCombatLogEnabled()) return;
    if (g_count == 0) return;
    bool own_font = false;
    // Null facts skip the check of the game kind and draw with the built-in font.
    if (facts) {
        if (facts->kind < k_kind_first_overlay) return;
        own_font = facts->font_loaded && facts->font && facts->draw_font_string;
    }
    const int line_height = own_font ? k_font_line_height : k_builtin_line_height;

    int32_t max_lines = M11_QolRuntime_GetCombatLogMaxLines();
    if (max_lines < 1) max_lines = 1;
    int32_t n = max_lines < g_count ? max_lines : g_count;
    if (n > TK1_COMBAT_LOG_SHOWN_MAX) n = TK1_COMBAT_LOG_SHOWN_MAX;

    int panel = line_height * n + 4;
    if (panel > height / 3) panel = height / 3;
    int top = height - panel;
    int dark_first, dark_last;
    // The band is as high as the panel but lies 8 rows above the bottom edge. At height 200 with
    // five built-in lines the panel is 34, top is 166, the band covers rows 158 to 191 and text
    // starts at 160. The other branch serves frames of 12 rows or fewer and starts the band at row
    // 0.
    if (top >= 9) {
        dark_first = top - 8;
        dark_last = height - 9;
    } else {
        top = 8;
        dark_first = 0;
        dark_last = panel - 1;
    }
    // A checkerboard of colour 0 keeps the game visible under the text.
    for (int y = dark_first; y <= dark_last; ++y) {
        if (y < 0 || y >= height) continue;
        for (int x = (y & 1); x < width; x += 2) frame[(size_t)y * width + x] = 0;
    }

    for (int32_t i = 0; i < n; ++i) {
        // Starts n entries back and ends with the newest. As n is at most g_count, g_writeIdx - n
        // is no lower than minus the capacity, so one added capacity is enough to make the index
        // valid.
        const int32_t index = ((g_writeIdx - n + i) % TK1_COMBAT_LOG_CAPACITY + TK1_COMBAT_LOG_CAPACITY) %
                              TK1_COMBAT_LOG_CAPACITY;
        const Tk1CombatLogEntry &e = g_ring[index];
        const int y = top - 6 + line_height * i;
        const uint8_t colour = colour_of_kind(e.kind);
        if (own_font) {
            facts->draw_font_string(facts->font, frame, width, height, k_text_x, y, e.text, colour, 1 << 16);
        } else {
            draw_builtin_string(frame, width, height, k_text_x, y, e.text, colour);
        }
    }
}

void TK1_CombatLog_Render(const M11GameView *view, uint8_t *frame, int width, int height) {
    if (!view) {
        tk1_combat_log_render_facts(nullptr, frame, width, height);
        return;
    }
    M11QolViewFacts facts;
    m11_qol_view_facts(view, &facts);
    tk1_combat_log_render_facts(&facts, frame, width, height);
}
