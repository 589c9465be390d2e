// The text of a scroll held in the action hand, as the HUD's scroll panel
// shows it: each line turned into the codes of the scroll font, and the
// lines counted and placed so that the text sits centred on the parchment.
#pragma once
#include <cstdint>

enum : int32_t {
    TK1_SCROLL_MAX_LINES = 32,
    TK1_SCROLL_LINE_BYTES = 128,  // at most 127 bytes of a line and the zero
    TK1_SCROLL_LINE_HEIGHT = 7,
    TK1_SCROLL_CENTRE_Y = 92,
};

struct Tk1V1ScrollLayout {
    int32_t line_count;
    int32_t lines_stored;  // at most 32
    int32_t top_y;         // 92 - line count x 7 / 2
    int32_t overflow;      // more than 32 lines
    char lines[TK1_SCROLL_MAX_LINES][TK1_SCROLL_LINE_BYTES];
};

// Converts up to size - 1 bytes of the text for the scroll font: capitals
// A-Z become 1-26, bytes above 'z' lose 96, everything else stays. The output
// is zero-terminated; answers the bytes written before the zero, 0 without a
// text or an output, or for a size of 0 or less.
int32_t tk1_v1_text_scroll_encode_line(const char *text, char *out, int32_t size);

// The number of lines the scroll panel shows for the text (a missing text
// counts as empty); with a layout, also the lines themselves (split at new
// lines, each cut to 127 bytes) and where the first one goes.
int32_t tk1_v1_text_scroll_measure_layout(const char *text, Tk1V1ScrollLayout *layout);

// Fixed text naming the routines the scroll panel's text follows.
const char *tk1_v1_text_scroll_source_evidence_pc34();
