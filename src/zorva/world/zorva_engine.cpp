/*
 * Tests a point against the active pointer area and expands the pointer's 4-bit palette sprite to
 * RGBA; both functions leave the engine unchanged and answer 1 or 0.
 */
#include "zorva/world/zorva_engine.h"

int zorva_pointer_area_holds(const ZorvaEngine *engine, int32_t x, int32_t y) {
    if (!engine || !engine->interface_running || engine->interface_modal) return 0;
    if (engine->pointer_area_mode != ZORVA_POINTER_AREA_ACTIVE) return 0;
    const int16_t *a = engine->pointer_area;
    // Both corners are inclusive: with area 10, 20, 30, 40 the point 30, 40 is inside and 31, 40
    // is not.
    return x >= a[0] && x <= a[2] && y >= a[1] && y <= a[3] ? 1 : 0;
}

int zorva_pointer_rgba(const ZorvaEngine *engine, uint8_t *rgba, size_t capacity) {
    if (!engine || !rgba || capacity < (size_t)ZORVA_POINTER_RGBA_BYTES) return 0;
    // Repeating the top three bits reaches full range: 31 becomes 248 | 7 = 255, and 16 becomes
    // 132.
    const auto widen = [](uint32_t c) { return (uint8_t)((c << 3) | (c >> 2)); };
    for (int32_t y = 0; y < ZORVA_POINTER_SIZE; ++y) {
        for (int32_t x = 0; x < ZORVA_POINTER_SIZE; ++x) {
            const uint8_t pair = engine->pointer_sprite[y * ZORVA_POINTER_ROW_BYTES + x / 2];
            const uint8_t index = (x & 1) ? (uint8_t)(pair & 0x0F) : (uint8_t)(pair >> 4);
            uint8_t *p = rgba + (size_t)(y * ZORVA_POINTER_SIZE + x) * 4;
            // Index 0 is transparent whatever its palette entry holds.
            if (index == 0) {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            const uint16_t colour = engine->pointer_palette[index];
            p[0] = widen(colour & 0x1F);
            p[1] = widen((colour >> 5) & 0x1F);
            p[2] = widen((colour >> 10) & 0x1F);
            p[3] = 255;
        }
    }
    return 1;
}
