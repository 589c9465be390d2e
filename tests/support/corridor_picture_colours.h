// The colours (0-15) of the pictures that the synthetic floppy-era editions
// draw their title, entrance and first corridor with, shared so that each
// edition shows the same scene in its own picture coding. The corridor's
// walls avoid colour 10, the one the wall blit leaves transparent.
#pragma once
#include <cstdint>

namespace gktest {

// The title's words and strip, each lighting its own band; 0 above and
// below them, where an edition may draw a logo of its own.
inline uint8_t corridor_title_words_colour(int x, int y) {
    if (y >= 80 && y < 137) return (uint8_t)(1 + ((x / 20 + y / 8) % 14));  // the words
    if (y >= 137 && y < 153) return (uint8_t)(x % 32 < 16 ? 12 : 14);       // the strip
    return 0;
}
inline uint8_t corridor_left_door_colour(int x, int) { return x % 15 == 14 ? 7 : 6; }
inline uint8_t corridor_right_door_colour(int x, int) { return x % 15 == 0 ? 7 : 8; }
inline uint8_t corridor_entrance_colour(int x, int y) {
    if (x < 4 || x >= 316 || y < 4 || y >= 196) return 3;
    return (uint8_t)(y < 30 ? 9 : 2);
}
inline uint8_t corridor_floor_colour(int x, int y) { return ((x / 16 + y / 10) & 1) ? 4 : 5; }
inline uint8_t corridor_ceiling_colour(int x, int) { return x % 28 == 0 ? 9 : 1; }
inline uint8_t corridor_wall_colour(int x, int y) {
    return ((y / 8) & 1) ? (x % 16 == 0 ? 13 : 11) : (x % 16 == 8 ? 13 : 12);
}

// The corridor's side and far wall items at the sizes their layout gives.
struct CorridorWallItem {
    int item, width, height;
};
inline constexpr CorridorWallItem kCorridorWallItems[] = {{84, 32, 136}, {85, 32, 136}, {86, 248, 111},
                                                         {87, 136, 71},  {88, 117, 51}, {89, 16, 49}};

}  // namespace gktest
