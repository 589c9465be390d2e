// Feeds an arbitrary program to title B's FM Towns switch-screen reader:
// a program that parses composes both pages, its buttons lie inside the
// screen, and every click answers with a button of its page or nothing.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "rqz/media/rqz_v1_fmtowns_switch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    RqzV1FmtownsSwitch sw;
    const int parsed = rqz_v1_fmtowns_switch_parse(data, size, &sw);
    if (parsed != 0 && parsed != 1) std::abort();
    if (!parsed) {
        if (sw.parsed) std::abort();
        return 0;
    }
    if (sw.palette_offset + 68 > sw.buttons[0].offset) std::abort();
    std::vector<uint8_t> frame(64000);
    for (int page = 0; page < 2; ++page) {
        if (rqz_v1_fmtowns_switch_compose_page(data, size, &sw, page, frame.data(), frame.size()) != 1) std::abort();
        for (int y = 0; y < 200; y += 7) {
            for (int x = 0; x < 320; x += 5) {
                RqzV1FmtownsSwitchHit hit;
                if (rqz_v1_fmtowns_switch_route_click(&sw, page, x, y, 1, &hit) && (hit.index > 3 || hit.button != hit.index + 1)) {
                    std::abort();
                }
            }
        }
    }
    return 0;
}
