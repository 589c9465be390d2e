/*
 * Keeps a small fixed list of timed screen messages. Showing a message takes a free slot or
 * replaces the one with the lowest key, and each tick call shortens the remaining times and closes
 * the gaps left by expired messages. The list must be initialised before use, because the centring
 * relies on the glyph width set there. Readers go through the count and the index, which stay
 * valid only until the next change to the list.
 */
#include "tk1/rules/tk1_legacy_text.h"

#include <cstring>
#include <limits>

namespace {

// The slot a new message goes into, or null when none may be replaced.
Tk1V1LegacyTextMessage *pick_slot(Tk1V1LegacyText *list) {
    if (list->count < 0) list->count = 0;
    // Taking a free slot already raises the count, so callers check their arguments first and must
    // fill the slot afterwards.
    if (list->count < TK1_LEGACY_TEXT_MESSAGES) return &list->messages[list->count++];
    Tk1V1LegacyTextMessage *lowest = &list->messages[0];
    for (Tk1V1LegacyTextMessage &m : list->messages)
        if (m.key < lowest->key) lowest = &m;
    if (lowest->key == std::numeric_limits<int32_t>::max()) return nullptr;
    return lowest;
}

// Clearing the whole buffer first guarantees a terminator and leaves nothing of a longer earlier
// message. The returned length is the one after cutting, which is what centring needs.
int32_t set_text(Tk1V1LegacyTextMessage *m, const char *text) {
    const size_t n = strnlen(text, TK1_LEGACY_TEXT_BYTES - 1);
    std::memset(m->text, 0, sizeof m->text);
    std::memcpy(m->text, text, n);
    m->remaining_ticks = TK1_LEGACY_TEXT_TICKS;
    return static_cast<int32_t>(n);
}

}  // namespace

int TK1_V1_LegacyText_InitPc34Compat(Tk1V1LegacyText *list) {
    if (!list) return 0;
    std::memset(list, 0, sizeof *list);
    list->glyph_width = 8;
    list->line_height = 8;
    return 1;
}

int TK1_V1_LegacyText_ShowPc34Compat(Tk1V1LegacyText *list, const char *text, int32_t x,
                                     int32_t y, int32_t colour, int32_t key) {
    if (!list || !text) return 0;
    Tk1V1LegacyTextMessage *m = pick_slot(list);
    if (!m) return 0;
    set_text(m, text);
    m->key = key;
    m->x = x;
    m->y = y;
    m->colour = colour;
    return 1;
}

int TK1_V1_LegacyText_ShowCenteredPc34Compat(Tk1V1LegacyText *list, const char *text, int32_t y,
                                             int32_t colour) {
    if (!list || !text) return 0;
    Tk1V1LegacyTextMessage *m = pick_slot(list);
    if (!m) return 0;
    const int64_t length = set_text(m, text);
    // Ten characters give (224 - 80) / 2 = 72. A text wider than the view gets a negative x and so
    // overhangs both edges equally.
    m->x = static_cast<int32_t>((TK1_LEGACY_TEXT_VIEW_WIDTH - int64_t{list->glyph_width} * length) / 2);
    m->y = y;
    m->colour = colour;
    return 1;
}

int TK1_V1_LegacyText_TickPc34Compat(Tk1V1LegacyText *list, int64_t ticks) {
    if (!list || ticks < 0) return 0;
    int32_t kept = 0;
    const int32_t count = list->count < TK1_LEGACY_TEXT_MESSAGES ? list->count : TK1_LEGACY_TEXT_MESSAGES;
    for (int32_t i = 0; i < count; ++i) {
        Tk1V1LegacyTextMessage &m = list->messages[i];
        // Comparing before subtracting keeps the cast below in range, since ticks is then smaller
        // than a 32-bit value. A message with 150 ticks left survives 149 and goes at 150.
        if (m.remaining_ticks <= ticks) continue;
        m.remaining_ticks -= static_cast<int32_t>(ticks);
        // Survivors move down in place and keep their order, so index 0 remains the oldest slot
        // still in use.
        if (kept != i) list->messages[kept] = m;
        ++kept;
    }
    list->count = kept;
    return 1;
}

int32_t TK1_V1_LegacyText_GetActiveCountPc34Compat(const Tk1V1LegacyText *list) {
    return list ? list->count : 0;
}

const Tk1V1LegacyTextMessage *TK1_V1_LegacyText_GetMessagePc34Compat(const Tk1V1LegacyText *list,
                                                                    int32_t index) {
    if (!list || index < 0 || index >= list->count || index >= TK1_LEGACY_TEXT_MESSAGES)
        return nullptr;
    return &list->messages[index];
}

const char *TK1_V1_LegacyText_SourceEvidencePc34Compat() {
    return "Timed on-screen messages of the early builds: eight slots of 63 characters shown "
           "150 ticks, the smallest priority key replaced when full, centred across the "
           "224-pixel view with 8-pixel glyphs.";
}
