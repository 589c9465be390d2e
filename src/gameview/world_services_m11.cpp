/*
 * Keeps decoded creature groups and the raw dungeon data in step, and finds the square on which a
 * group stands.
 */
#include "gameview/world_services_m11.h"

#include "gameview/game_view_m11.h"
#include "shared/core/gk_bytes.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_thing_chains.h"

namespace {
constexpr int kWalkLimit = 64;
}  // namespace

// Writes a decoded group into its 16-byte raw record. The index must fit both the decoded and the
// raw count, otherwise nothing is written.
void orch_write_raw_group_compat(Tk1DungeonThings *things, int32_t group_index) {
    if (!things || !things->groups || !things->raw[TK1_THING_GROUP] || group_index < 0 ||
        group_index >= things->group_count ||
        group_index >= things->thing_counts[TK1_THING_GROUP])
        return;
    const Tk1ThingGroup &g = things->groups[group_index];
    uint8_t *raw = things->raw[TK1_THING_GROUP] + static_cast<size_t>(group_index) * 16;
    gk_put_le16(raw, g.link);
    gk_put_le16(raw + 2, g.possessions);
    raw[4] = g.creature_type;
    raw[5] = g.cells;
    for (int i = 0; i < 4; ++i) gk_put_le16(raw + 6 + 2 * i, g.health[i]);
    // The masks keep raw bits that have no decoded field. With an old byte of 0x80, behaviour 6
    // and count_field 3 give 0x80 | 0x06 | 0x60 = 0xE6.
    raw[14] = static_cast<uint8_t>((raw[14] & 0x90) | (g.behaviour & 15) | ((g.count_field & 3) << 5));
    raw[15] = static_cast<uint8_t>((raw[15] & 0xF8) | (g.direction & 3) | ((g.bit10 & 1) << 2));
}

// Searches the squares' chains map by map and stops at the first match. Outputs may be null and
// stay unchanged when 0 is returned. Indexes above 0x3FF do not fit a thing value's ten index
// bits.
int m11_bootstrap_find_group_cb(void *game_view, int group_index, int32_t *out_map,
                                int32_t *out_x, int32_t *out_y) {
    auto *view = static_cast<M11GameView *>(game_view);
    if (!view || group_index < 0 || group_index > 0x3FF) return 0;
    const Tk1DungeonHeader *h = view->world.dungeon_header;
    const Tk1DungeonThings *t = view->world.dungeon_things;
    if (!h || !t || !h->maps) return 0;
    const uint16_t wanted = tk1_thing_make(TK1_THING_GROUP, group_index);
    for (int map = 0; map < h->map_count; ++map) {
        for (int x = 0; x < h->maps[map].width; ++x) {
            for (int y = 0; y < h->maps[map].height; ++y) {
                uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(h, t, map, x, y);
                for (int n = 0; n < kWalkLimit && thing <= 0xFFFD; ++n) {
                    // Masks off the two cell bits, so the group matches in whichever cell it is
                    // linked.
                    if ((thing & 0x3FFF) == wanted) {
                        if (out_map) *out_map = map;
                        if (out_x) *out_x = x;
                        if (out_y) *out_y = y;
                        return 1;
                    }
                    thing = orch_next_thing_compat(t, thing);
                }
            }
        }
    }
    return 0;
}
