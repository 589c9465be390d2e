// Fuzzes title B's layout item readers: the input's first byte picks the
// byte order, the rest is the item. Every reader is asked for what the
// game asks of it, so any range table the data claims is bounds-checked.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "rqz/view/rqz_v1_inscriptions.h"

// The readers' answers are folded into an unsigned sum: it runs over many
// inputs, and a signed one would overflow in the target itself.
uint32_t g_total = 0;
volatile uint32_t g_sink = 0;

namespace {

void fold(int32_t a, int32_t b) { g_total += (uint32_t)a + (uint32_t)b; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const int be = data[0] & 1;
    const uint8_t *item = data + 1;
    const size_t n = size - 1;
    RqzV1LayoutRecord rec{};
    for (uint16_t id : {100, 101, 105, 106, 507, 544, 1000, 1003, 1004, 1138}) {
        if (layout_record(item, n, be, id, &rec)) fold(rec.x, rec.y);
    }
    int32_t lines[4];
    if (rqz_v1_inscription_media720_f0635_lines(item, n, be, lines)) fold(lines[0], lines[3]);
    RqzV1SlotRect inv[30], chest[8];
    if (rqz_v1_media720_f0635_f31_inventory_rectangles(item, n, be, inv)) fold(inv[29].x, 0);
    if (rqz_v1_media720_f0635_f31_chest_rectangles(item, n, be, chest)) fold(chest[7].y, 0);
    for (int32_t set = 0; set <= 8; set += 4) {
        for (int32_t square = 0; square <= 14; square += 7) {
            int32_t x = 0, y = 0;
            if (rqz_v1_inscription_media720_f0635_wall_ornament_anchor(item, n, be, set, square, 32, 29, &x, &y))
                fold(x, y);
        }
    }
    g_sink = g_total;
    return 0;
}
