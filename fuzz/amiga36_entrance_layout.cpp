// Fuzzes the Amiga 3.6 entrance's layout data: the input is the layout
// (graphic 696). Every record id of its groups is looked up and placed, and
// the little dungeon behind the doors is drawn from small pictures of our
// own, so that any placement the data asks for is clipped to the view.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tk1_amiga36_entrance.h"

volatile unsigned g_sink = 0;

namespace {

int serve(void *, int32_t graphic, const uint8_t **pixels, int32_t *width, int32_t *height) {
    static const std::vector<uint8_t> big(300 * 160, 3), small(9 * 7, 10);
    const bool floor_or_ceiling = graphic == 78 || graphic == 79;
    *pixels = floor_or_ceiling ? big.data() : small.data();
    *width = floor_or_ceiling ? 300 : 9;
    *height = floor_or_ceiling ? 160 : 7;
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Tk1V1Amiga36Layout layout;
    if (!tk1_v1_amiga36_layout_parse(data, size, &layout)) return 0;
    uint32_t looked = 0;
    for (uint32_t g = 0; g < layout.group_count && looked < 4096; ++g) {
        for (uint32_t id = layout.groups[g].first; id <= layout.groups[g].last && looked < 4096; ++id, ++looked) {
            Tk1V1Amiga36LayoutRecord r;
            Tk1V1Amiga36Rect rect;
            g_sink = g_sink + (unsigned)tk1_v1_amiga36_layout_record(&layout, id, &r);
            g_sink = g_sink + (unsigned)tk1_v1_amiga36_layout_rect(&layout, id, 14, 13, &rect) + (unsigned)rect.x;
        }
    }
    static uint8_t view[TK1_AMIGA36_VIEW_BYTES];
    g_sink = g_sink + (unsigned)tk1_v1_amiga36_entrance_render_c255(&layout, serve, nullptr, view, sizeof view);
    g_sink = g_sink + view[0] + view[sizeof view - 1];
    return 0;
}
