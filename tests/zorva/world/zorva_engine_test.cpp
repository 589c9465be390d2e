/*
 * Checks two things on the engine record: whether a point is taken by the pointer area, and how
 * the 16 by 16 pointer picture becomes RGBA bytes. The area cases each start from a fresh record
 * that running_engine puts in the accepting state, change at most one field and compare the
 * answer. The picture test writes sprite and palette straight into a record and reads chosen
 * pixels back, so neither test needs a started engine.
 */
#include "zorva/world/zorva_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The engine record is large: on the heap, as the program keeps it.
std::unique_ptr<ZorvaEngine> running_engine() {
    auto e = std::make_unique<ZorvaEngine>();
    e->interface_running = 1;
    e->pointer_area_mode = ZORVA_POINTER_AREA_ACTIVE;
    // Left, top, right and bottom in that order, edges included: the cases accept (10, 20) and
    // (100, 150) but refuse x 9 and y 151.
    e->pointer_area[0] = 10;
    e->pointer_area[1] = 20;
    e->pointer_area[2] = 100;
    e->pointer_area[3] = 150;
    return e;
}

}  // namespace

TEST(ZorvaEngine, PointerAreaTakesThePointOnlyWhileActive) {
    struct Case {
        const char *what;
        void (*change)(ZorvaEngine &);
        int32_t x, y;
        int holds;
    };
    const Case cases[] = {
        {"inside", [](ZorvaEngine &) {}, 50, 50, 1},
        {"upper-left corner", [](ZorvaEngine &) {}, 10, 20, 1},
        {"lower-right corner", [](ZorvaEngine &) {}, 100, 150, 1},
        {"left of it", [](ZorvaEngine &) {}, 9, 50, 0},
        {"below it", [](ZorvaEngine &) {}, 50, 151, 0},
        {"interface stopped", [](ZorvaEngine &e) { e.interface_running = 0; }, 50, 50, 0},
        {"modal interface", [](ZorvaEngine &e) { e.interface_modal = 1; }, 50, 50, 0},
        {"area of another mode", [](ZorvaEngine &e) { e.pointer_area_mode = 39; }, 50, 50, 0},
    };
    for (const Case &c : cases) {
        // A new record for each case keeps one change, such as the stopped interface, from
        // reaching the next.
        const auto holder = running_engine();
        ZorvaEngine &e = *holder;
        c.change(e);
        EXPECT_EQ(zorva_pointer_area_holds(&e, c.x, c.y), c.holds) << c.what;
    }
    EXPECT_EQ(zorva_pointer_area_holds(nullptr, 50, 50), 0);
}

TEST(ZorvaEngine, PointerPictureFromFourBitPixelsAndFifteenBitColours) {
    const auto holder = std::make_unique<ZorvaEngine>();
    ZorvaEngine &e = *holder;
    e.pointer_sprite[0] = 0x12;                         // (0, 0) colour 1, (1, 0) colour 2
    // Byte 7 of a row holds pixels 14 and 15, high nibble first, so 0x0F leaves pixel 14 at 0.
    e.pointer_sprite[15 * ZORVA_POINTER_ROW_BYTES + 7] = 0x0F;  // (15, 15) colour 15
    e.pointer_palette[1] = 0x7FFF;                      // white
    // Red sits in the low five bits, then green, then blue: 1, 16 and 30 widen to 8, 132 and 247.
    e.pointer_palette[2] = (uint16_t)(1 | (16 << 5) | (30 << 10));
    e.pointer_palette[15] = 0;                          // black, yet opaque
    // The 0xAA fill shows that transparent pixels are written as zeros, not skipped.
    std::vector<uint8_t> rgba(ZORVA_POINTER_RGBA_BYTES, 0xAA);
    ASSERT_EQ(zorva_pointer_rgba(&e, rgba.data(), rgba.size()), 1);
    auto pixel = [&](int x, int y) {
        const uint8_t *p = &rgba[(size_t)(y * 16 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(pixel(1, 0), (std::vector<int>{8, 132, 247, 255})) << "each channel c is (c << 3) | (c >> 2)";
    EXPECT_EQ(pixel(2, 0), (std::vector<int>{0, 0, 0, 0})) << "pixel 0 is transparent";
    EXPECT_EQ(pixel(14, 15), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(pixel(15, 15), (std::vector<int>{0, 0, 0, 255}));

    std::vector<uint8_t> short_buffer(ZORVA_POINTER_RGBA_BYTES - 1, 0xAA);
    EXPECT_EQ(zorva_pointer_rgba(&e, short_buffer.data(), short_buffer.size()), 0);
    for (uint8_t b : short_buffer) ASSERT_EQ(b, 0xAA);
    EXPECT_EQ(zorva_pointer_rgba(nullptr, rgba.data(), rgba.size()), 0);
}
