// A small list of timed on-screen messages in the style of the title's
// early builds: up to eight texts, each shown for 150 ticks at its own
// place. When the list is full a new message replaces the one with the
// smallest priority key. Offered for hosts that want it; the message area
// (tk1_message_area.h) is what the game view uses.
#pragma once
#include <cstdint>

enum : int32_t {
    TK1_LEGACY_TEXT_MESSAGES = 8,
    TK1_LEGACY_TEXT_BYTES = 64,  // 63 characters and the zero
    TK1_LEGACY_TEXT_TICKS = 150,
    TK1_LEGACY_TEXT_VIEW_WIDTH = 224,
};

struct Tk1V1LegacyTextMessage {
    char text[TK1_LEGACY_TEXT_BYTES];
    int32_t remaining_ticks;
    int32_t key;  // priority: the smallest is replaced first
    int32_t x;
    int32_t y;
    int32_t colour;
};

struct Tk1V1LegacyText {
    Tk1V1LegacyTextMessage messages[TK1_LEGACY_TEXT_MESSAGES];
    int32_t count;        // active messages, the first `count` of the array
    int32_t glyph_width;  // 8
    int32_t line_height;  // 8
};

// Each answers 0 (null for the getter) without a list.
int TK1_V1_LegacyText_InitPc34Compat(Tk1V1LegacyText *list);
// 1 when shown; 0 without a text, or when the list is full and its smallest
// key is the largest 32-bit value (nothing may be replaced).
int TK1_V1_LegacyText_ShowPc34Compat(Tk1V1LegacyText *list, const char *text, int32_t x,
                                     int32_t y, int32_t colour, int32_t key);
// As Show, centred across the 224-pixel view; the slot keeps the key it had.
int TK1_V1_LegacyText_ShowCenteredPc34Compat(Tk1V1LegacyText *list, const char *text, int32_t y,
                                             int32_t colour);
// Counts every message down and keeps, in order, those with time left.
// A negative count does nothing and gives 0.
int TK1_V1_LegacyText_TickPc34Compat(Tk1V1LegacyText *list, int64_t ticks);
int32_t TK1_V1_LegacyText_GetActiveCountPc34Compat(const Tk1V1LegacyText *list);
const Tk1V1LegacyTextMessage *TK1_V1_LegacyText_GetMessagePc34Compat(const Tk1V1LegacyText *list,
                                                                    int32_t index);

// Fixed text naming the routines the timed list follows.
const char *TK1_V1_LegacyText_SourceEvidencePc34Compat();
