// Fuzzes the Amiga 3.6 entrance's layout data: the input is the layout
// (graphic 696). Every record id of its groups is looked up and placed, and
// the little dungeon behind the doors is drawn from small pictures of our
// own, so that any placement the data asks for is clipped to the view; a
// layout that places the entrance's doors, view and buttons composes its
// door frames.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tk1/startup/tk1_amiga36_entrance.h"

volatile unsigned g_sink = 0;

namespace {

int serve(void *, int32_t graphic, const uint8_t **pixels, int32_t *width, int32_t *height) {
    // The entrance's own pictures at their sizes; the walls small, floor
    // and ceiling larger than the view.
    static const std::vector<uint8_t> screen(320 * 200, 7), big(300 * 160, 3), small(9 * 7, 10);
    struct Size {
        int32_t graphic, width, height;
    };
    static const Size sizes[] = {{4, 320, 200}, {5, 320, 200}, {2, 105, 161}, {3, 128, 161}, {11, 14, 26},
                                 {78, 300, 160}, {79, 300, 160}};
    *pixels = small.data();
    *width = 9;
    *height = 7;
    for (const Size &s : sizes) {
        if (s.graphic == graphic) {
            *pixels = s.width == 300 ? big.data() : screen.data();
            *width = s.width;
            *height = s.height;
        }
    }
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
    // A receipt the layout places composes its first, a middle and its last
    // door frame, with each button state.
    static Tk1V1Amiga36EntranceReceipt receipt;
    if (tk1_v1_amiga36_entrance_receipt_from_pictures(data, size, serve, nullptr, &receipt)) {
        static uint8_t screen[320 * 200];
        for (int32_t frame : {0, receipt.door_frames / 2, receipt.door_frames}) {
            for (int32_t button = -1; button <= 1; ++button) {
                g_sink = g_sink + (unsigned)tk1_v1_amiga36_entrance_compose(&receipt, serve, nullptr, view,
                                                                            sizeof view, frame, button, screen,
                                                                            sizeof screen);
            }
        }
        g_sink = g_sink + screen[0] + screen[sizeof screen - 1];
    }
    return 0;
}
