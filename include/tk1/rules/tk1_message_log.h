// Picks the lines of the program's own message log that the HUD's message
// area shows. The game view logs diagnostics beside the player's messages,
// often behind a tick prefix ("T123: "); the prefix is stripped and the
// diagnostics (recognised by fixed internal markers) are left out.
#pragma once
#include <cstdint>

enum : int32_t {
    TK1_LOG_PLAN_ENTRIES = 4,
};

struct Tk1V1LogRenderEntry {
    const char *text;  // points into the caller's text
    int32_t colour;
};

struct Tk1V1LogRenderPlan {
    Tk1V1LogRenderEntry entries[TK1_LOG_PLAN_ENTRIES];  // filled from the bottom (3) up
    int32_t used;
    int32_t line_height;  // 7
    int32_t glyph_width;  // 6
};

// The text after a leading tick prefix: 'T', one or more digits, ':' and a
// space. The text itself when it has none (null stays null).
const char *TK1_V1_TextMessage_StripTickPrefixPc34Compat(const char *text);

// 1 when the text is not empty and holds none of the internal markers.
int TK1_V1_TextMessage_IsPlayerFacingPc34Compat(const char *text);

// Fills the plan from the texts in order: each given text loses its tick
// prefix and, when it is player-facing, takes the next entry from the bottom
// with its colour; at most four. 0 without a plan, or without texts or
// colours when the count is above 0; 1 otherwise.
int TK1_V1_TextMessage_BuildLogRenderPlanPc34Compat(const char *const *texts,
                                                    const int32_t *colours, int32_t count,
                                                    Tk1V1LogRenderPlan *plan);

// Fixed text naming the routines the log filter follows.
const char *TK1_V1_TextMessage_SourceEvidencePc34Compat();
