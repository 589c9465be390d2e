/*
 * Copies the wall, floor and door ornament lists of a map out of the dungeon image. The lists lie
 * one after another behind the map's squares, and the map descriptor holds their lengths, so each
 * list is found by adding up the lengths before it.
 */
#include "tk2/data/tk2_v1_dungeon_ornaments.h"

#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

struct Lists {
    int count[3];
    int64_t start;  // the wall list
};

bool lists_of(const Tk2Dungeon *d, int map, Lists *out) {
    if (!d || !d->image || map < 0 || map >= d->map_count || d->map_data_offset < 0) return false;
    const size_t at = 44 + 16 * (size_t)map;
    if (at + 16 > d->size) return false;
    const uint16_t w10 = gk_u16(d->image + at + 10, d->big_endian != 0);
    const uint16_t w12 = gk_u16(d->image + at + 12, d->big_endian != 0);
    // Each count is four bits, so a list has at most 15 entries. A word 10 of 0x0302 means 2 wall
    // and 3 floor entries.
    out->count[0] = w10 & 15;
    out->count[1] = (w10 >> 8) & 15;
    out->count[2] = w12 & 15;
    if (d->width[map] < 1 || d->height[map] < 1) return false;
    // A list of word 12 bits 4-7 bytes comes before the ornament lists.
    out->start = (int64_t)d->map_data_offset + d->square_offset[map] +
                 (int64_t)d->width[map] * d->height[map] + ((w12 >> 4) & 15);
    return true;
}

int copy_list(const Tk2Dungeon *d, int map, int which, uint8_t *out, int capacity) {
    Lists l;
    if (!out || capacity < 0) return -1;
    // Cleared first, so the buffer is all zero after a refusal and zero behind a short list.
    std::memset(out, 0, (size_t)capacity);
    // A list that does not fit is refused whole rather than cut short.
    if (!lists_of(d, map, &l) || l.count[which] > capacity) return -1;
    int64_t from = l.start;
    // The door list, for example, starts after the wall and floor entries.
    for (int k = 0; k < which; ++k) from += l.count[k];
    if (from < 0 || from + l.count[which] > (int64_t)d->size) return -1;
    std::memcpy(out, d->image + from, (size_t)l.count[which]);
    return l.count[which];
}

}  // namespace

int tk2_v1_dungeon_get_map_wall_gfx_list(const Tk2Dungeon *d, int map, uint8_t *out, int capacity) {
    return copy_list(d, map, 0, out, capacity);
}

int tk2_v1_dungeon_get_map_floor_gfx_list(const Tk2Dungeon *d, int map, uint8_t *out, int capacity) {
    return copy_list(d, map, 1, out, capacity);
}

int tk2_v1_dungeon_get_map_door_ornate_list(const Tk2Dungeon *d, int map, uint8_t *out, int capacity) {
    return copy_list(d, map, 2, out, capacity);
}
