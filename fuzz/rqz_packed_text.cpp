// Fuzzes the FM Towns Japanese edition's packed texts: the input is
// unpacked into a small and a large buffer, and the unpacked text (or the
// input itself when it does not unpack) is broken into lines at the
// widths the game uses.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "rqz/view/rqz_v1_inscriptions.h"

int32_t g_total = 0;
volatile int32_t g_sink = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    uint8_t small[8], large[512];
    size_t n = 0;
    g_total += rqz_v1_f31j_unpack_f0168_text(data, size, small, sizeof small, &n);
    const uint8_t *text = data;
    size_t text_size = size;
    if (rqz_v1_f31j_unpack_f0168_text(data, size, large, sizeof large, &n)) {
        text = large;
        text_size = n;
    }
    for (int32_t width : {1, 48, 128, 224}) {
        int32_t pos = 0;
        uint8_t line[64];
        RqzV1PrintableSubstring r{};
        // Each piece moves on; a refused one ends the text.
        for (int guard = 0; guard < 64 && (size_t)pos < text_size; ++guard) {
            const int32_t before = pos;
            if (!rqz_v1_f31j_f0646_printable_substring(text, text_size, &pos, width, line, sizeof line, &r)) break;
            g_total += r.width;
            if (pos == before) ++pos;  // a piece that ends at a line feed
        }
    }
    g_sink = g_total;
    return 0;
}
