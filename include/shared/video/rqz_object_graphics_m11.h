// Title B's object pictures in the PC-style presentation: an object's
// category and index give the number of its picture in title B's PC graphics
// file. Categories: 5 weapons (0-45), 6 armour (0-57), 7 scroll (0 only),
// 8 potions (0-20), 9 chest (0 only: 498 closed, 499 open), 10 junk (0-52).
// Everything else, and a negative index, gives -1.
#pragma once
#include <cstdint>

// The chest variant 0 or 1 picks closed or open; any other gives -1.
int32_t rqz_v1_viewport_f0115_object_native_graphic_pc34(int32_t category, int32_t index,
                                                         int32_t chest_variant);
// The chest is open for screen zones 2548-2568, closed elsewhere.
int32_t rqz_v1_viewport_f0115_object_native_graphic_for_source_zone_pc34(int32_t category,
                                                                         int32_t index,
                                                                         int32_t screen_zone);
// The chest closed.
int32_t rqz_v1_viewport_f0115_first_object_native_graphic_pc34(int32_t category, int32_t index);
