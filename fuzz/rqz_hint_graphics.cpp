// Fuzzes title B's hint graphics file: the segments of a parsed file are
// decoded as pictures (into a full screen and into a buffer too small for
// most) and as a palette; the raw input is decoded as a picture as well.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rqz/media/rqz_hint_oracle_files.h"

int32_t g_total = 0;
volatile int32_t g_sink = 0;

namespace {

void picture(const uint8_t *bytes, size_t size) {
    static std::vector<uint8_t> screen(640 * 400);
    uint8_t small[64];
    int w = 0, h = 0;
    size_t used = 0;
    g_total += rqz_hint_oracle_dat_img2_decode(bytes, size, &w, &h, screen.data(), screen.size(), &used);
    g_total += rqz_hint_oracle_dat_img2_decode(bytes, size, &w, &h, small, sizeof small, &used);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    picture(data, size);
    RqzHintDatFile f;
    if (rqz_hint_oracle_dat_parse(data, size, &f) == 0) {
        for (int32_t s = 0; s < f.segment_count; ++s) {
            const uint8_t *seg = nullptr;
            size_t n = 0;
            if (rqz_hint_oracle_dat_get_segment(&f, s, &seg, &n) != 0) continue;
            picture(seg, n);
            uint8_t pal[16][3];
            g_total += rqz_hint_oracle_dat_palette_decode(seg, n, pal);
        }
    }
    g_sink = g_total;
    return 0;
}
