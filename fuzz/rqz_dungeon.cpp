// Fuzzes title B's dungeon loader and everything that reads or changes the
// loaded record: every square's thing list and first object, the relative
// square readers with the map-edge rule, stairs exits, level changes, wall
// ornaments, the extended-pool lookup with the script locations, free
// records, and moves of a listed thing on the current map. The input is the
// file as it is (plain, either compressed magic, or the wide layout).
#include <cstddef>
#include <cstdint>

#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_squares.h"

namespace {

void walk(RqzV1Dungeon *d, uint32_t key) {
    for (int map = 0; map < d->map_count && map < RQZ_DUNGEON_MAX_MAPS; ++map) {
        for (int x = -1; x <= d->width[map]; ++x) {
            for (int y = -1; y <= d->height[map]; ++y) {
                (void)rqz_v1_dungeon_f0151_get_square_pc34(d, map, x, y);
                for (int dir = 0; dir < 4; ++dir) {
                    (void)rqz_v1_dungeon_f0152_get_relative_square_pc34(d, map, dir, 1, -1, x, y);
                    (void)rqz_v1_dungeon_f0153_get_relative_square_type_pc34(d, map, dir, 2, 1, x, y);
                }
                (void)rqz_v1_dungeon_get_square_type(d, map, x, y);
                (void)rqz_v1_dungeon_f0155_get_stairs_exit_direction_pc34(d, map, x, y);
                int lx = x, ly = y;
                (void)rqz_v1_dungeon_f0154_get_location_after_level_change_pc34(d, map, (x + y) % 3 - 1, &lx, &ly);
                (void)rqz_v1_dungeon_f0162_get_square_first_object_pc34(d, map, x, y);
                const int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
                uint16_t thing = head < 0 ? 0xFFFE : (uint16_t)head;
                for (int step = 0; step < 4096 && thing <= 0xFFFD; ++step) {
                    int type = 0, index = 0, size = 0;
                    (void)rqz_v1_dungeon_get_thing_record(d, thing, &type, &index, &size);
                    thing = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, thing);
                }
            }
        }
        int ornament = 0;
        for (int i = 0; i < 17; ++i) (void)rqz_v1_dungeon_get_wall_ornament_index(d, map, i, &ornament);
    }
    const uint8_t *payload = nullptr;
    int32_t size = 0;
    (void)rqz_v1_dungeon_expool_locate_record(d, key, &payload, &size);
    (void)rqz_v1_dungeon_read_le16_at_db11_offset(d, (int)(key & 0xFFFF));
    RqzV1DsaLocation loc{};
    (void)rqz_v1_dungeon_resolve_dsa_filter_location(d, 0, 0, &loc);
    (void)rqz_v1_dungeon_resolve_dsa_filter_location(d, 0, 1, &loc);
    (void)rqz_v1_dungeon_resolve_dsa_special_location(d, key & 0xFF, &loc);
}

// Moves the first listed thing of the current map around and back.
void moves(RqzV1Dungeon *d) {
    rqz_v1_dungeon_set_current(d);
    for (int map = 0; map < d->map_count && map < RQZ_DUNGEON_MAX_MAPS; ++map) {
        rqz_v1_dungeon_set_current_level(map);
        for (int x = 0; x < d->width[map]; ++x) {
            for (int y = 0; y < d->height[map]; ++y) {
                const int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
                if (head < 0 || head > 0xFFFD) continue;
                const int tx = (x + 1) % d->width[map], ty = (y + 2) % d->height[map];
                if (rqz_dungeon_move_thing_default((uint16_t)head, x, y, tx, ty) == 0) {
                    (void)rqz_dungeon_move_thing_default((uint16_t)head, tx, ty, x, y);
                }
                (void)rqz_dungeon_move_thing_between_levels_default((uint16_t)head, map, x, y,
                                                                    (map + 1) % d->map_count, tx, ty);
                return;
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    RqzV1Dungeon *d = new RqzV1Dungeon();
    const uint32_t key = size >= 4 ? (uint32_t)data[size - 1] << 24 | (uint32_t)data[size - 2] << 16 | 0x3000000u : 0;
    if (rqz_v1_dungeon_load(d, data, size) == 0) {
        walk(d, key);
        for (int t = 0; t < 16; ++t) (void)rqz_v1_dungeon_f0166_get_unused_thing_pc34(d, t, nullptr, nullptr);
        (void)rqz_v1_dungeon_f0166_get_unused_thing_pc34(d, 0x800A, nullptr, nullptr);
        moves(d);
        walk(d, key);
        rqz_v1_dungeon_unload();
    }
    rqz_v1_dungeon_free(d);
    delete d;
    return 0;
}
