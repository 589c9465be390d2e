/*
 * Resolves teleporters at or beside the party and gathers the party map's graphics, object lists
 * and possession chains into the world. The teleporter lookup feeds the arrival fields, while the
 * graphics step stands on its own and opens the way for the rest. The object lists refuse until
 * that graphics step has run for the party's current map, and the possession chains also need the
 * finished creature list. Results are built in locals and installed at the end, so a refusal
 * returns 0 and leaves the world as it was.
 */
#include "shared/core/gk_fnv.h"
#include "tk2/world/tk2_v1_new_game_world.h"
#include "tk2/rules/tk2_v1_squares.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "tk2/data/tk2_v1_dungeon_ornaments.h"

// Indexed by facing or side, with y growing downwards: 0 is up, then clockwise. Because of this
// order, adding 1 turns right and XOR with 2 gives the opposite side.
static const int k_step_x[4] = {0, 1, 0, -1};
static const int k_step_y[4] = {-1, 0, 1, 0};

// Writes detail as source turn, target turn, far x, far y, far map, and leaves it untouched on a
// refusal. Squares outside the map are refused here, so callers may pass neighbours without
// checking bounds.
int tk2_v1_game_load_owner_get_teleporter_detail(const Tk2NewGameWorld *w, int map, int x, int y,
                                                 uint8_t detail[5]) {
    if (!w || !detail || w->magic != TK2_NEW_GAME_WORLD_MAGIC || !w->dungeon.image) return 0;
    const Tk2Dungeon &d = w->dungeon;
    if (map < 0 || map >= d.map_count || x < 0 || y < 0 || x >= d.width[map] || y >= d.height[map])
        return 0;
    int32_t link = 0, turn = 0;
    if (!tk2_v1_wmproject_query_0cee_0897_dungeon(&d, map, x, y, &link, &turn)) return 0;
    Tk2TeleporterDetail t{};
    if (!tk2_v1_wmproject_get_teleporter_detail_dungeon(&d, map, x, y, &t) ||
        t.far_map >= d.map_count)
        return 0;
    detail[0] = t.source_turn;
    detail[1] = t.target_turn;
    detail[2] = t.far_x;
    detail[3] = t.far_y;
    detail[4] = t.far_map;
    return 1;
}

// Looks for a teleporter under the party first and then on the four neighbours. Finding none is
// still a success: the function returns 1 with arrival_valid at 0, so callers must test that field
// and not the return value.
int tk2_v1_game_load_owner_materialize_move_2fcf_0b8b(Tk2NewGameWorld *w) {
    if (!w || w->magic != TK2_NEW_GAME_WORLD_MAGIC || !w->dungeon.image || w->party_map < 0 ||
        w->party_map >= w->dungeon.map_count || w->facing > 3)
        return 0;
    w->arrival = 0;
    w->arrival_map = -1;
    w->arrival_x = w->arrival_y = 0;
    w->arrival_facing = 0;
    w->detour_side = 0xFF;
    w->source_turn = w->target_turn = 0;
    w->arrival_valid = 0;

    uint8_t detail[5];
    int f = 0, g = 0;
    bool found = false;
    if (tk2_v1_game_load_owner_get_teleporter_detail(w, w->party_map, w->party_x, w->party_y,
                                                     detail)) {
        found = true;
        f = detail[0];
        g = detail[1];
        w->arrival_map = detail[4];
        w->arrival_x = detail[2];
        w->arrival_y = detail[3];
    } else {
        // The lowest-numbered side with a teleporter wins, so the order of sides decides between
        // two neighbours.
        for (int side = 0; side < 4 && !found; ++side) {
            const int x = w->party_x + k_step_x[side], y = w->party_y + k_step_y[side];
            if (!tk2_v1_game_load_owner_get_teleporter_detail(w, w->party_map, x, y, detail))
                continue;
            found = true;
            f = detail[0];
            g = detail[1];
            // Where the party comes out beside the far end, turned as the
            // teleporter turns it; kept bit-exact with the original's sum.
            const int k = ((((side + g) ^ 2) - f) & 3) ^ 2;
            // The mask keeps k within 0 to 3 even when the sum is negative. With side 1, f 0 and g
            // 0, k is 1 and the party comes out one square to the right of the far end. With g 1
            // instead, k is 2 and it comes out one square below.
            w->arrival_map = detail[4];
            w->arrival_x = (int16_t)(detail[2] + k_step_x[k]);
            w->arrival_y = (int16_t)(detail[3] + k_step_y[k]);
            w->detour_side = (uint8_t)side;
            w->source_turn = (uint8_t)f;
            w->target_turn = (uint8_t)g;
            // Flipped after target_turn has been stored, so the field keeps the raw turn and just
            // the facing sum below sees the reversed one. With facing, f and g all 0, the arrival
            // facing becomes 2.
            g ^= 2;
        }
    }
    if (found) {
        w->arrival = 1;
        // 0xFF means the party stands on the teleporter itself. The neighbour branch has already
        // stored its turns, and storing again here would save the flipped g.
        if (w->detour_side == 0xFF) {
            w->source_turn = (uint8_t)f;
            w->target_turn = (uint8_t)g;
        }
        w->arrival_facing = (uint8_t)((w->facing + g - f) & 3);
        w->arrival_valid = 1;
    }
    if (w->party_map < 0x8000) {
        w->map_change = Tk2MapChangeRecord{};
        w->map_change.valid = 1;
        w->map_change.map = (uint16_t)w->party_map;
        w->map_change.pending = -1;
    }
    return 1;
}

// The zone is set to -1 before any check, so a caller that ignores the return value still sees an
// impossible zone. Accepted zones run from 0 to 4.
int tk2_v1_game_load_weather_zone(const Tk2Dungeon *d, const Tk2GdatLoader *graphics, int map,
                                  int *out_zone) {
    if (out_zone) *out_zone = -1;
    if (!d || !graphics || !graphics->ready || map < 0 || map >= d->map_count) return 0;
    const int style = tk2_v1_dungeon_get_map_graphics_style(d, map);
    if (style < 0 || style >= 256) return 0;
    uint16_t zone = 0;
    if (!tk2_v1_query_gdat_entry_data_index(graphics, 8, style, 11, 102, &zone) || zone > 4)
        return 0;
    if (out_zone) *out_zone = zone;
    return 1;
}

// Runs once per world, since local_graphics_done blocks a second call. The fields are written
// after the last check has passed.
int tk2_v1_game_load_world_owner_materialize_preselection_local_graphics(Tk2NewGameWorld *w) {
    if (!w || w->magic != TK2_NEW_GAME_WORLD_MAGIC || !w->dungeon.image || !w->context_done ||
        w->local_graphics_done || w->party_map < 0 || w->party_map >= w->dungeon.map_count)
        return 0;
    int zone = -1;
    if (w->weather_on &&
        !tk2_v1_game_load_weather_zone(&w->dungeon, w->graphics, w->party_map, &zone))
        return 0;
    uint8_t walls[16] = {}, floors[16] = {}, doors[16] = {};
    const int nw = tk2_v1_dungeon_get_map_wall_gfx_list(&w->dungeon, w->party_map, walls, 16);
    const int nf = tk2_v1_dungeon_get_map_floor_gfx_list(&w->dungeon, w->party_map, floors, 16);
    const int nd = tk2_v1_dungeon_get_map_door_ornate_list(&w->dungeon, w->party_map, doors, 16);
    // 16 is the size of the local arrays, and these counts also bound the hash loops below.
    if (nw < 0 || nw > 16 || nf < 0 || nf > 16 || nd < 0 || nd > 16) return 0;
    uint32_t h = 0x4C4C4758u ^ (uint32_t)w->party_map;
    auto mix = [&h](uint32_t v) { h = gk_fnv1a32_word(h, v); };
    // The counts go in before the entries so that the split between lists matters: walls 1, 2 with
    // no floors hashes other words than wall 1 with floor 2.
    mix((uint32_t)nw);
    mix((uint32_t)nf);
    mix((uint32_t)nd);
    for (int i = 0; i < nw; ++i) mix(walls[i]);
    for (int i = 0; i < nf; ++i) mix(floors[i]);
    for (int i = 0; i < nd; ++i) mix(doors[i]);
    if (h == 0) return 0;
    w->local_graphics_done = 1;
    w->local_graphics_map = w->party_map;
    w->wall_count = (uint8_t)nw;
    w->floor_count = (uint8_t)nf;
    w->door_count = (uint8_t)nd;
    // The whole array is copied, so entries past the count arrive as the zeros set above.
    std::memcpy(w->wall_list, walls, sizeof walls);
    std::memcpy(w->floor_list, floors, sizeof floors);
    std::memcpy(w->door_list, doors, sizeof doors);
    w->local_graphics_check = h;
    // With weather off, zone is still -1 and must not reach the pattern.
    if (w->weather_on) w->weather.pattern = (uint16_t)zone;
    return 1;
}

namespace {

// The graphics must belong to the map the party is on now; a changed party_map closes the list
// steps again.
bool lists_ready(const Tk2NewGameWorld *w) {
    return w && w->magic == TK2_NEW_GAME_WORLD_MAGIC && w->dungeon.image && w->context_done &&
           w->local_graphics_done && w->local_graphics_map == w->party_map;
}

// Builds a list into a scratch copy and installs it only when the builder
// reports it whole for the party's map (and, where asked, its two counts
// agree).
template <typename List, typename Build>
int fill_list(Tk2NewGameWorld *w, List *target, Build build, bool counts_agree) {
    // A finished list is not rebuilt, which keeps data that later steps have already read.
    if (!lists_ready(w) || target->h.complete) return 0;
    // The scratch list starts zeroed, so complete can be set by the builder alone.
    auto scratch = std::make_unique<List>();
    if (!build(&w->dungeon, w->party_map, scratch.get()) || !scratch->h.complete ||
        scratch->h.map != w->party_map)
        return 0;
    if (counts_agree && scratch->h.count != scratch->h.count_again) return 0;
    *target = *scratch;
    return 1;
}

}  // namespace

// The doors are the one list installed without comparing its two counts.
int tk2_v1_game_load_world_owner_materialize_preselection_map_doors(Tk2NewGameWorld *w) {
    return w ? fill_list(w, &w->lists.doors,
                         tk2_v1_dungeon_materialize_file_header_runtime_map_doors, false)
             : 0;
}

int tk2_v1_game_load_world_owner_materialize_preselection_map_objects(Tk2NewGameWorld *w) {
    return w ? fill_list(w, &w->lists.objects,
                         tk2_v1_dungeon_collect_file_header_runtime_map_objects, true)
             : 0;
}

int tk2_v1_game_load_world_owner_materialize_preselection_map_texts(Tk2NewGameWorld *w) {
    return w ? fill_list(w, &w->lists.texts,
                         tk2_v1_dungeon_materialize_file_header_runtime_map_texts, true)
             : 0;
}

int tk2_v1_game_load_world_owner_materialize_preselection_map_teleporters(Tk2NewGameWorld *w) {
    return w ? fill_list(w, &w->lists.teleporters,
                         tk2_v1_dungeon_materialize_file_header_runtime_map_teleporters, true)
             : 0;
}

int tk2_v1_game_load_world_owner_materialize_preselection_map_actuators(Tk2NewGameWorld *w) {
    return w ? fill_list(w, &w->lists.actuators,
                         tk2_v1_dungeon_materialize_file_header_runtime_map_actuators, true)
             : 0;
}

int tk2_v1_game_load_world_owner_materialize_preselection_map_creatures(Tk2NewGameWorld *w) {
    return w ? fill_list(w, &w->lists.creatures,
                         tk2_v1_dungeon_materialize_file_header_runtime_map_creatures, true)
             : 0;
}

// Builds one record per creature, in the order of the creature list, so index i means the same
// creature in both.
int tk2_v1_game_load_world_owner_materialize_preselection_creature_possessions(Tk2NewGameWorld *w) {
    if (!lists_ready(w) || w->lists.possessions_done || !w->lists.creatures.h.complete) return 0;
    const int count = w->lists.creatures.h.count;
    // 256 is the number of records allocated below and copied at the end.
    if (count < 0 || count > 256) return 0;
    auto chains = std::make_unique<Tk2CreatureChainRecord[]>(256);
    for (int i = 0; i < count; ++i) {
        const Tk2MapCreatureEntry &c = w->lists.creatures.e[i];
        Tk2CreatureChainRecord &r = chains[i];
        r.valid = 1;
        r.creature = c.link;
        r.possession = c.possession;
        // 0xFFFF marks a creature that carries nothing. Its record stays valid, with
        // has_possessions at 0 and an empty chain.
        if (c.possession != 0xFFFF) {
            if (!tk2_v1_dungeon_collect_file_header_creature_possession_chain(
                    &w->dungeon, &w->lists.creatures, i, &r.chain))
                return 0;
            r.has_possessions = 1;
        }
    }
    // Copies the unused tail too, which clears whatever the world held past count.
    std::copy(chains.get(), chains.get() + 256, w->lists.possessions);
    w->lists.possession_count = (uint16_t)count;
    w->lists.possessions_done = 1;
    return 1;
}
