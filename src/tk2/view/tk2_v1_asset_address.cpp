/*
 * Turns graphic numbers into a category, index and sub address by testing them against fixed
 * number ranges. Viewport numbers are negative and are matched by their size, and one of their
 * ranges is passed on to the HUD lookup.
 */
#include "tk2/view/tk2_v1_asset_address.h"

#include <cstdint>

namespace {

int answer(int category, int index, int sub, int *c, int *i, int *s) {
    // A negative sub answers 0 and leaves the outputs alone. Output pointers may be null.
    if (sub < 0) return 0;
    if (c) *c = category;
    if (i) *i = index;
    if (s) *s = sub;
    return 1;
}

bool within(int64_t n, int64_t low, int64_t high) { return n >= low && n <= high; }

}  // namespace

int tk2_v1_boot_hud_core_asset_address(int id, int *category, int *gdat_index, int *sub) {
    if (id < 0 || id > 255) return 0;
    switch (id) {
    case 2: return answer(1, 6, 0, category, gdat_index, sub);
    case 7: return answer(1, 4, 1, category, gdat_index, sub);
    case 9: return answer(1, 2, 3, category, gdat_index, sub);
    case 10: return answer(1, 5, 11, category, gdat_index, sub);
    default: break;
    }
    // Ids 32 to 36 become subs 2 to 6, so 34 gives (1, 3, 4).
    if (id >= 32 && id <= 36) return answer(1, 3, id - 30, category, gdat_index, sub);
    return answer(1, 0, id, category, gdat_index, sub);
}

int tk2_v1_boot_viewport_asset_address(Tk2GraphicIndex index, int *c, int *i, int *s) {
    if (index >= 0) return 0;
    // Widened before negating, because the lowest 32-bit value has no positive counterpart.
    const int64_t n = -(int64_t)index;
    const int low = (int)(n & 0xFF), second = (int)((n >> 8) & 0xFF);
    // The classes overlap; the first that takes the index answers.
    if (within(n, 0xD00000, 0xD00F01) && low <= 1) return answer(8, second, low, c, i, s);
    if (within(n, 0xD10000, 0xD1FF6C) && low >= 100 && low <= 108)
        return answer(23, second, low, c, i, s);
    if (n == 0x1500000) return answer(26, 129, 0, c, i, s);
    if (n == 0x1100000) return answer(24, 0, 249, c, i, s);
    if (within(n, 0x1200000, 0x12000FF)) return answer(10, (int)(n - 0x1200000), 249, c, i, s);
    if (within(n, 0x1300000, 0x13000FF)) return answer(9, (int)(n - 0x1300000), 249, c, i, s);
    if (within(n, 0x1400000, 0x14000FF)) return answer(14, (int)(n - 0x1400000), 249, c, i, s);
    if (n == 2) return answer(8, 0, 1, c, i, s);
    if (n == 1) return answer(8, 0, 0, c, i, s);
    if (within(n, 290, 511)) return answer(8, 1, (int)(n - 256), c, i, s);
    if (within(n, 0xE00000, 0xE0FF3F) && low >= 34 && low <= 63)
        return answer(8, second, low, c, i, s);
    // The category is in the number itself: 0x10120305 gives (18, 3, 5).
    if (within(n - 0x10000000, 16 * 65536, 21 * 65536 + 0xFFFF)) {
        const int64_t m = n - 0x10000000;
        return answer((int)(m >> 16), second, low, c, i, s);
    }
    if (within(n, 0x220000, 0x22FFFF)) return answer(15, second, low, c, i, s);
    if (within(n, 19 * 65536, 27 * 65536 + 0xFFFF))
        return answer((int)(n >> 16) - 6, second, 249, c, i, s);
    if (within(n, 0x20000, 0x2FFFF)) return answer(15, second, 249, c, i, s);
    // This and the next class must come before the wider 0x80000 one. 0x82003 gives (1, 4, 3) here
    // but would give (22, 32, 3) there.
    if (within(n, 0x82002, 0x82005)) return answer(1, 4, (int)(n - 0x82000), c, i, s);
    if (within(n, 0x81000, 0x810FF))
        return tk2_v1_boot_hud_core_asset_address((int)(n - 0x81000), c, i, s);
    if (within(n, 0x80000, 0x8FFFF)) return answer(22, (int)((n - 0x80000) >> 8), low, c, i, s);
    // Bits 4-7 are dropped, so 0xA0312 gives (14, 3, 2).
    if (within(n, 0xA0000, 0xAFFFF))
        return answer(14, (int)((n - 0xA0000) >> 8), (int)(n & 0xF), c, i, s);
    if (within(n, 0xB0000, 0xBFFFF))
        return answer(11, (int)((n - 0xB0000) >> 8), (int)(n & 0xF), c, i, s);
    if (within(n, 0xC0000, 0xCFFFF))
        return answer(14, (int)((n - 0xC0000) >> 8), (int)(n & 0xF), c, i, s);
    // Has no upper limit, so it must follow the classes for larger numbers. 0x723 gives (9, 2,
    // 35).
    if (n >= 0x500) return answer(9, (int)(((n - 0x500) >> 8) & 0xFF), low, c, i, s);
    if (within(n, 0x400, 0x4FF)) return answer(12, 0, (int)(n - 0x400), c, i, s);
    if (within(n, 0x300, 0x3FF)) return answer(14, 0, (int)(n - 0x300), c, i, s);
    if (within(n, 0x206, 0x2FF)) return answer(8, 1, (int)(n - 0x200), c, i, s);
    return 0;
}
