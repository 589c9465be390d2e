// Fuzzes title B's hint text file: a parsed file has every location looked
// up and every page of every hint unpacked; the raw input is also unpacked
// as one page into a small and a full page buffer.
#include <cstddef>
#include <cstdint>

#include "rqz/media/rqz_hint_oracle_files.h"

int32_t g_total = 0;
volatile int32_t g_sink = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    uint8_t small[16], page[RQZ_HINT_PAGE_BLOCK];
    RqzHintLzwOutput o{};
    g_total += rqz_hint_oracle_htc_lzw_decompress(data, size, small, sizeof small, &o);
    g_total += rqz_hint_oracle_htc_lzw_decompress(data, size, page, sizeof page, &o);
    RqzHintHtcFile f;
    if (rqz_hint_oracle_htc_parse(data, size, &f) != 0) {
        g_sink = g_total;
        return 0;
    }
    for (uint64_t l = 0; l < f.location_count && l < 64; ++l) {
        RqzHintLocation loc;
        if (rqz_hint_oracle_htc_get_location(&f, l, &loc) != 0) continue;
        uint16_t hints[7];
        size_t n = 0;
        g_total += rqz_hint_oracle_htc_find_hints_for_location(&f, loc.map, loc.x, loc.y, hints, 7, &n);
    }
    for (uint64_t h = 0; h < f.hint_count && h < 16; ++h) {
        RqzHintRecord r;
        if (rqz_hint_oracle_htc_get_hint(&f, h, &r) != 0) continue;
        for (uint64_t p = 0; p <= r.page_count && p < 8; ++p) {
            char text[RQZ_HINT_PAGE_BLOCK];
            size_t n = 0;
            g_total += rqz_hint_oracle_htc_decode_hint_page(&f, h, p, text, sizeof text, &n);
            g_total += rqz_hint_oracle_htc_decode_hint_page(&f, h, p, text, 8, &n);
        }
    }
    g_sink = g_total;
    return 0;
}
