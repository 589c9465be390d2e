/*
 * Prepares text for a scroll panel: one function turns characters into font codes, the other
 * counts lines, finds the top position and copies the lines into a layout. The two are
 * independent, and the measured lines keep their original characters.
 */
#include "tk1/rules/tk1_scroll_text.h"

#include <cstddef>
#include <cstring>
#include <limits>

namespace {

// How many lines the title's scroll panel counts. The rule is kept as the
// title has it, quirks included: a single trailing new line adds no line,
// yet a text ending in two new lines loses one of those it would count.
int64_t count_lines(const char *text, size_t length) {
    const char *first = static_cast<const char *>(std::memchr(text, '\n', length));
    if (!first) return 1;
    const size_t f = static_cast<size_t>(first - text);
    int64_t count = 1;
    for (size_t i = f + 1; i < length; ++i) count += text[i] == '\n' ? 1 : 0;
    const size_t after = length - f - 1;
    if (after >= 1) {
        const bool ends_new_line = text[length - 1] == '\n';
        if (!ends_new_line) count += 1;
        // "a\nb\n\n" reaches 3 and drops to 2, while "a\n\n" has only one byte after its first new
        // line and keeps 2.
        if (ends_new_line && length >= 2 && text[length - 2] == '\n' && after > 1) count -= 1;
    }
    return count;
}

}  // namespace

int32_t tk1_v1_text_scroll_encode_line(const char *text, char *out, int32_t size) {
    if (!text || !out || size <= 0) return 0;
    int32_t n = 0;
    for (; n < size - 1 && text[n]; ++n) {
        // The unsigned type matters: where char is signed, bytes from 128 up would be negative and
        // miss the test against 'z'.
        const auto b = static_cast<unsigned char>(text[n]);
        unsigned char code = b;
        if (b >= 'A' && b <= 'Z') {
            code = static_cast<unsigned char>(b - 'A' + 1);
        } else if (b > 'z') {
            // '{' is 123 and becomes 27, directly after the 26 codes for capitals. Characters that
            // match neither range, small letters among them, pass through unchanged.
            code = static_cast<unsigned char>(b - 96);
        }
        out[n] = static_cast<char>(code);
    }
    out[n] = 0;
    return n;
}

int32_t tk1_v1_text_scroll_measure_layout(const char *text, Tk1V1ScrollLayout *layout) {
    if (!text) text = "";
    const size_t length = std::strlen(text);
    int64_t count = count_lines(text, length);
    if (count > std::numeric_limits<int32_t>::max()) count = std::numeric_limits<int32_t>::max();
    if (!layout) return static_cast<int32_t>(count);

    std::memset(layout, 0, sizeof *layout);
    layout->line_count = static_cast<int32_t>(count);
    layout->overflow = count > TK1_SCROLL_MAX_LINES ? 1 : 0;
    // Uses the full count even when it exceeds the stored lines, so overflowing text starts higher
    // up. With 7-pixel lines around y 92, four lines start at 92 - 14 = 78.
    layout->top_y = static_cast<int32_t>(TK1_SCROLL_CENTRE_Y - count * TK1_SCROLL_LINE_HEIGHT / 2);
    const int64_t most = TK1_SCROLL_MAX_LINES;
    const int64_t wanted = count < most ? count : most;
    size_t pos = 0;
    while (layout->lines_stored < wanted && pos < length) {
        const char *nl = static_cast<const char *>(std::memchr(text + pos, '\n', length - pos));
        const size_t end = nl ? static_cast<size_t>(nl - text) : length;
        size_t n = end - pos;
        // A longer line is cut and its rest skipped, since pos moves past the new line. The
        // cleared layout supplies the terminating zero. Empty text counts as one line but stores
        // none.
        if (n > TK1_SCROLL_LINE_BYTES - 1) n = TK1_SCROLL_LINE_BYTES - 1;
        std::memcpy(layout->lines[layout->lines_stored], text + pos, n);
        layout->lines_stored += 1;
        pos = end + 1;
    }
    return static_cast<int32_t>(count);
}

const char *tk1_v1_text_scroll_source_evidence_pc34() {
    return "PC 3.4 scroll panel (graphic 23): capitals to scroll-font codes 1-26, bytes above "
           "'z' less 96; lines counted from the first new line, 7 pixels apart, centred on y 92; "
           "at most 32 lines of 127 bytes.";
}
