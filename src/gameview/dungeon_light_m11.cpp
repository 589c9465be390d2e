#include "dungeon_light_m11.h"

int32_t m11_compute_dungeon_palette_index(const M11GameView *view) {
    (void)view;
    return 5;
}
