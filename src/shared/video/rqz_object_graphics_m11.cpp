/*
 * Turns a category and an index within it into a graphic number, with -1 for a pair that has none.
 * The tables are constant and nothing is remembered between calls. The two functions at the end
 * both go through the main lookup and differ only in the chest variant they pass: one derives it
 * from a screen zone, the other fixes it at 0.
 */
#include "shared/video/rqz_object_graphics_m11.h"

namespace {

const int32_t potion_graphics[21] = {566, 566, 566, 566, 566, 566, 501, 501, 501, 501, 501,
                                     501, 501, 501, 501, 501, 567, 567, 567, 567, 579};

const int32_t weapon_graphics[46] = {537, 537, 534, 536, 510, 511, 511, 538, 516, 511, 511, 511,
                                     511, 511, 511, 511, 541, 511, 512, 512, 520, 520, 532, 542,
                                     543, 513, 544, 515, 545, 510, 546, 547, 548, 549, 510, 530,
                                     530, 510, 510, 510, 550, 531, 529, 564, 544, 581};

const int32_t armour_graphics[58] = {522, 522, 522, 554, 507, 523, 523, 523, 523, 568, 523, 523,
                                     568, 506, 506, 556, 522, 522, 528, 568, 568, 523, 523, 552,
                                     552, 508, 508, 508, 553, 553, 509, 553, 518, 518, 518, 518,
                                     508, 518, 551, 519, 521, 555, 509, 551, 519, 521, 555, 509,
                                     551, 519, 521, 555, 509, 551, 518, 521, 580, 583};

const int32_t junk_graphics[53] = {
    533, 505, 514, 514, 539, 540, 503, 582, 503, 517, 517, 517, 517, 517, 517, 517, 517, 561,
    561, 561, 561, 561, 561, 561, 561, 575, 559, 560, 526, 527, 524, 525, 570, 569, 504, 565,
    514, 514, 557, 558, 558, 578, 562, 563, 571, 572, 573, 574, 576, 577, 573, 540, 539};

// N is deduced from the array, so the upper bound follows a table that grows. In the potion table
// of 21 entries, index 6 gives 501 and index 21 gives -1.
template <int32_t N>
int32_t from_table(const int32_t (&table)[N], int32_t index) {
    return index < N ? table[index] : -1;
}

}  // namespace

int32_t rqz_v1_viewport_f0115_object_native_graphic_pc34(int32_t category, int32_t index,
                                                         int32_t chest_variant) {
    // from_table tests only the upper end, so a negative index has to be turned away before the
    // switch.
    if (index < 0) return -1;
    switch (category) {
    case 5: return from_table(weapon_graphics, index);
    case 6: return from_table(armour_graphics, index);
    case 7: return index == 0 ? 500 : -1;
    case 8: return from_table(potion_graphics, index);
    case 9:
        // This category has index 0 only; a variant other than 0 or 1 has no graphic.
        if (index != 0) return -1;
        return chest_variant == 0 ? 498 : (chest_variant == 1 ? 499 : -1);
    case 10: return from_table(junk_graphics, index);
    default: return -1;
    }
}

int32_t rqz_v1_viewport_f0115_object_native_graphic_for_source_zone_pc34(int32_t category,
                                                                         int32_t index,
                                                                         int32_t screen_zone) {
    // Both ends are inclusive: zones 2548 and 2568 select 499 for category 9, zone 2547 selects
    // 498. The other categories ignore the result.
    const int32_t open = (screen_zone >= 2548 && screen_zone <= 2568) ? 1 : 0;
    return rqz_v1_viewport_f0115_object_native_graphic_pc34(category, index, open);
}

int32_t rqz_v1_viewport_f0115_first_object_native_graphic_pc34(int32_t category, int32_t index) {
    return rqz_v1_viewport_f0115_object_native_graphic_pc34(category, index, 0);
}
