// Fuzzes which wall inscriptions title B's game shows: the input is a
// dungeon file; the party stands on every square of every map facing each
// way and asks for the text ahead, and every square is asked what each
// view square sees on it, so every text list and text offset the data
// claims is followed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/view/rqz_v1_inscription_receipts.h"
#include "rqz/runtime/rqz_v1_runtime.h"

namespace {
RqzV1Runtime *runtime() {
    static RqzV1Runtime *rt = [] {
        auto *r = static_cast<RqzV1Runtime *>(std::calloc(1, sizeof(RqzV1Runtime)));
        rqz_v1_runtime_init(r, "");
        return r;
    }();
    return rt;
}
}  // namespace

int32_t g_total = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    RqzV1Dungeon d{};
    if (rqz_v1_dungeon_load(&d, data, size) != 0) {
        rqz_v1_dungeon_free(&d);
        return 0;
    }
    RqzV1Runtime *rt = runtime();
    rt->own_dungeon = &d;
    for (int map = 0; map < d.map_count && map < RQZ_DUNGEON_MAX_MAPS; ++map) {
        rt->party_map = (uint32_t)map;
        for (int x = 0; x < d.width[map] && x < 32; ++x) {
            for (int y = 0; y < d.height[map] && y < 32; ++y) {
                rt->party_x = (uint32_t)x;
                rt->party_y = (uint32_t)y;
                for (uint32_t facing = 0; facing < 4; ++facing) {
                    rt->party_direction = facing;
                    RqzV1VisibleFrontInscription front{};
                    g_total += rqz_v1_visible_front_inscription_receipt(rt, &front);
                    for (int32_t square = 0; square <= 15; square += 1 + (int32_t)facing) {
                        int32_t lines = 0;
                        g_total += rqz_v1_wall_aspect_inscription_ordinal_callback(rt, x, y, square, &lines);
                    }
                }
            }
        }
    }
    rt->own_dungeon = nullptr;
    rqz_v1_dungeon_free(&d);
    return 0;
}
