// Feeds arbitrary bytes to title B's Amiga title animation and language
// screen readers: TITL.DAT's full parse, palette, first frame and every
// delta frame, the input as a delta frame of its own, and both program
// files' language screens. No input may make them read outside the bytes
// or write outside the frame, a refused delta must leave the frame as it
// was, and a palette holds only 4-bit values.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "rqz/media/rqz_v1_amiga_title.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static uint8_t *frame = new uint8_t[RQZ_AMIGA_FRAME_PIXELS];
    static uint8_t *before = new uint8_t[RQZ_AMIGA_FRAME_PIXELS];
    RqzV1AmigaTitlDescription d;
    const int parsed = rqz_v1_amiga_titl_dat_decode(data, size, &d);
    check(parsed == 0 || parsed == -1);
    if (parsed == 0) check(d.delta_count == 31 && d.width == 320);
    RqzV1AmigaTitlPalette p;
    if (rqz_v1_amiga_titl_dat_decode_palette(data, size, &p) == 0) {
        check(p.count <= 16);
        for (const RqzV1AmigaRgb &c : p.colours) check(c.red < 16 && c.green < 16 && c.blue < 16);
    }
    RqzV1AmigaFrameReceipt r;
    std::memset(frame, 0x11, RQZ_AMIGA_FRAME_PIXELS);
    if (rqz_v1_amiga_titl_dat_decode_initial_frame(data, size, frame, RQZ_AMIGA_FRAME_PIXELS, &r) == 1) {
        check(r.pixels == 64000 && r.consumed <= size);
        for (size_t i = 0; i < (size_t)RQZ_AMIGA_FRAME_PIXELS; ++i) check(frame[i] < 16);
    }
    for (int i = 0; i < RQZ_AMIGA_TITL_DELTAS; ++i) {
        std::memcpy(before, frame, RQZ_AMIGA_FRAME_PIXELS);
        if (rqz_v1_amiga_titl_dat_apply_delta(data, size, i, frame, RQZ_AMIGA_FRAME_PIXELS, &r) == 1) {
            check(r.delta_index == i && r.pixels == 64000);
        } else {
            check(std::memcmp(before, frame, RQZ_AMIGA_FRAME_PIXELS) == 0);
        }
    }
    if (rqz_v1_amiga_grf1_apply_delta(data, size, frame, RQZ_AMIGA_FRAME_PIXELS, &r) == 1)
        check(r.consumed <= size && r.pixels == 64000);
    RqzV1AmigaLanguageScreen s;
    for (int form = 0; form < 2; ++form) {
        const int ok = form ? rqz_v1_amiga_a35m_appb_decode_language_selection(data, size, frame,
                                                                               RQZ_AMIGA_FRAME_PIXELS, &s)
                            : rqz_v1_amiga_appb_decode_language_selection(data, size, frame, RQZ_AMIGA_FRAME_PIXELS, &s);
        if (ok) {
            check(s.width == 320 && s.height == 200);
            for (const RqzV1AmigaRgb &c : s.colours) check(c.red < 16 && c.green < 16 && c.blue < 16);
        }
    }
    return 0;
}
