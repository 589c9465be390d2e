/*
 * Log lines are turned into a short list ready for drawing. Each line loses its tick prefix, is
 * dropped if it contains a diagnostic marker, and otherwise takes the next free plan entry from
 * the bottom up. The plan stores pointers into the caller's strings, so those must outlive it.
 */
#include "tk1/rules/tk1_message_log.h"

#include <cstring>

namespace {

// Texts the game view writes to its log for diagnostics; a log line holding
// any of them is never shown as a message.
constexpr const char *kInternalMarkers[] = {
    "TARKANETH LOADED",
    "REKZAAL LOADED",
    "TARKANETH II LOADED",
    "PARTY MOVED TO",
    "PARTY MOVED",
    "SPELL PANEL OPENED",
    "SPELL CLEARED",
    "RUNE ",
    "DOOR STATE CHANGED",
    "IDLE TICK",
    "GAME VIEW NOT STARTED",
    "GAME DATA LOADED",
    "NO FOCUS: PRESS ENTER OR CLICK THE VIEW TO READ THE FRONT CELL",
    "PRESS ENTER ON A REAL FRONT-CELL TARGET",
    "CLICK CENTER TO ADVANCE OR READ, CLICK SIDES TO TURN, TAB PICKS THE FRONT CHAMPION",
    "FACING UPDATED",
    "TURN IGNORED",
    "MOVEMENT BLOCKED",
    "STRIKE COMMITTED",
    "NOTHING STRUCK",
    "HAND SLOT",
    "INVENTORY SLOT",
    "CHEST SLOT",
    "INVENTORY PANEL",
    "SPELL COMMITTED",
    " FADES",
    " OUT OF BOUNDS",
    " COLLIDES IN FLIGHT",
    " HIT BY ",
    "LAUNCHES PROJECTILE",
    "REACHES THE PARTY",
    "CAST SPELL #",
};
static_assert(sizeof kInternalMarkers / sizeof kInternalMarkers[0] == 32);

bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Returns a pointer into `text`, not a copy. "T42: HELLO" gives "HELLO"; "T42:HELLO" lacks the
// space and comes back whole.
const char *TK1_V1_TextMessage_StripTickPrefixPc34Compat(const char *text) {
    if (!text || text[0] != 'T' || !digit(text[1])) return text;
    const char *p = text + 1;
    while (digit(*p)) ++p;
    if (p[0] != ':' || p[1] != ' ') return text;
    return p + 2;
}

// Markers match anywhere and by exact case, so "THE RUNE GLOWS" is hidden because it contains
// "RUNE ".
int TK1_V1_TextMessage_IsPlayerFacingPc34Compat(const char *text) {
    if (!text || !*text) return 0;
    for (const char *marker : kInternalMarkers)
        if (std::strstr(text, marker)) return 0;
    return 1;
}

int TK1_V1_TextMessage_BuildLogRenderPlanPc34Compat(const char *const *texts,
                                                    const int32_t *colours, int32_t count,
                                                    Tk1V1LogRenderPlan *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof *plan);
    plan->line_height = 7;
    plan->glyph_width = 6;
    // An empty log succeeds with an empty plan, even when the arrays are null.
    if (count <= 0) return 1;
    if (!texts || !colours) return 0;
    // Lines are taken in the order given until the plan is full; skipped ones use up no entry.
    for (int32_t i = 0; i < count && plan->used < TK1_LOG_PLAN_ENTRIES; ++i) {
        if (!texts[i]) continue;
        const char *shown = TK1_V1_TextMessage_StripTickPrefixPc34Compat(texts[i]);
        if (!TK1_V1_TextMessage_IsPlayerFacingPc34Compat(shown)) continue;
        // The first accepted line goes into the last entry and later ones go above it, so unused
        // entries are at the front.
        Tk1V1LogRenderEntry &e = plan->entries[TK1_LOG_PLAN_ENTRIES - 1 - plan->used];
        e.text = shown;
        e.colour = colours[i];
        plan->used += 1;
    }
    return 1;
}

const char *TK1_V1_TextMessage_SourceEvidencePc34Compat() {
    return "Message log filter of the game view: tick prefix T<digits>: stripped, 32 internal "
           "diagnostic markers never shown, the first four player-facing lines given drawn "
           "bottom up, 7-pixel lines of 6-pixel glyphs.";
}
