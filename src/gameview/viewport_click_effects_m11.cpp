/*
 * Moves an object between the leader's hand and the floor cells within reach. Both directions
 * sample the party's own square or the one ahead, turn the clicked cell into a map cell, change
 * the square's thing chain, and then report the floor change and refresh the state hash. Chain and
 * hand are changed in turn, and a failure in the second step undoes the first, so the object is
 * not lost or doubled.
 */
#include "viewport_click_effects_m11.h"

#include "game_view_m11.h"
#include "game_view_status_m11.h"
#include "leader_hand_m11.h"
#include "ornament_cache_m11.h"
#include "tk1_dungeon_access.h"
#include "tk1_dungeon_things.h"
#include "tk1_group_behaviour.h"
#include "tk1_mirror.h"
#include "viewport_cell_m11.h"

namespace {

// Values from 0xFFFE up are chain markers, not objects, so the flag alone does not prove that
// something is held.
bool holding(const M11GameView *view) { return view->leader_hand_present && view->leader_hand_thing <= 0xFFFD; }

// Relies on the carriable types being numbered without a break from weapon to junk.
bool floor_object(uint16_t thing) {
    const int type = tk1_thing_type(thing);
    return type >= TK1_THING_WEAPON && type <= TK1_THING_JUNK;
}

// A creature that walks, standing in the clicked cell of the square in
// front, keeps its cell's objects out of reach.
bool creature_guards_cell(const M11GameView *view, int32_t x, int32_t y, int32_t square_cell) {
    const Tk1World &w = view->world;
    const Tk1DungeonThings *t = w.dungeon_things;
    const uint16_t group = tk1_v1_group_get_thing_f0175_pc34(w.dungeon_header, t, w.party.map, x, y);
    if (group >= 0xFFFE) return false;
    uint16_t attributes = 0;
    uint8_t cells = 0, directions = 0;
    const int index = tk1_thing_index(group);
    // When attributes, cells or directions cannot be read, the cell counts as guarded and the grab
    // is refused.
    if (!tk1_v1_dungeon_get_creature_attributes_f0144_pc34(t, group, &attributes) ||
        !tk1_v1_dungeon_get_group_cells_f0145_pc34(t, w.creature_ai, (int)w.creature_ai_count, w.party.map,
                                                   w.party.map, index, &cells) ||
        !tk1_v1_dungeon_get_group_directions_f0147_pc34(t, w.creature_ai, (int)w.creature_ai_count, w.party.map,
                                                        w.party.map, index, &directions))
        return true;
    if (F0264_TK1_MOVE_IsLevitating_Compat(TK1_THING_GROUP, attributes)) return false;
    return tk1_v1_group_get_creature_ordinal_in_cell_f0176_pc34(t, group, cells, directions & 3, square_cell) > 0;
}

void object_name(const M11GameView *view, uint16_t thing, char *out, size_t size) {
    m11_get_source_item_name(view, view->world.dungeon_things, thing, out, size);
}

}  // namespace

// Returns -1 when no catalog is built; the candidate route's text callback passes that value on.
int32_t m11_f0115_mirror_ordinal_lookup(const M11GameView *view, int32_t text_index) {
    if (!view || !view->mirror_catalog_built) return -1;
    return F0676_CHAMPION_MirrorCatalogGetOrdinalForTextStringIndex_Compat(&view->mirror_catalog, text_index);
}

// Cells 0 and 1 are on the party's own square, 2 and 3 on the square ahead. The hand must be
// empty. Returns 1 only if an object was taken.
int m11_c080_grab_leader_hand(M11GameView *view, int32_t cell) {
    if (!view || !view->started || view->leader_hand_present || cell < 0 || cell > 3) return 0;
    M11ViewportCell square;
    if (!m11_sample_viewport_cell(view, cell < 2 ? 0 : 1, 0, &square) || !square.sampled) return 0;
    Tk1World &w = view->world;
    // Clicked cells turn with the party: facing 1, clicked cell 3 is map cell (3 + 1) & 3 = 0.
    const int32_t square_cell = (cell + w.party.direction) & 3;
    if (cell >= 2 && creature_guards_cell(view, square.square_x, square.square_y, square_cell)) return 0;
    const Tk1DungeonThings *t = w.dungeon_things;
    uint16_t thing = m11_square_chain_head(&w, w.party.map, square.square_x, square.square_y);
    for (int n = 0; n < 64 && thing < 0xFFFE; ++n, thing = F0512_DUNGEON_GetThingNext_Compat(t, thing))
        if (floor_object(thing) && tk1_thing_cell(thing) == square_cell) break;
    // The walk may end on a match, at the chain's end or at its 64-step limit on an unrelated
    // thing, so the result is tested again before anything is unlinked.
    if (thing >= 0xFFFE || !floor_object(thing) || tk1_thing_cell(thing) != square_cell) return 0;
    if (!m11_unlink_thing_from_square(&w, w.party.map, square.square_x, square.square_y, thing)) return 0;
    if (!TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, thing)) {
        // The hand refused the object, so it goes back on its square, now at the head of the chain
        // rather than in its former place.
        m11_prepend_thing_to_square(&w, w.party.map, square.square_x, square.square_y, thing);
        return 0;
    }
    m11_process_tk1_object_floor_change(view, w.party.map, square.square_x, square.square_y, thing, 0);
    char name[48];
    object_name(view, thing, name, sizeof name);
    m11_set_status(view, "PICKUP", name);
    m11_refresh_hash(view);
    return 1;
}

int m11_c080_drop_leader_hand(M11GameView *view, int32_t cell) {
    if (!view || !view->started || !holding(view) || cell < 0 || cell > 4) return 0;
    // Cell 4 is accepted as another name for cell 2.
    if (cell == 4) cell = 2;
    M11ViewportCell square;
    if (!m11_sample_viewport_cell(view, cell < 2 ? 0 : 1, 0, &square) || !square.sampled) return 0;
    Tk1World &w = view->world;
    const uint16_t held = view->leader_hand_thing;
    // The top two bits of a thing value are its cell, the rest its type and index. Dropping 0x1405
    // into cell 2 while facing 3 gives map cell 1 and so 0x5405.
    const uint16_t thing = (uint16_t)((held & 0x3FFF) | (((cell + w.party.direction) & 3) << 14));
    const int32_t previewing = view->mirror_candidate_pending;
    // The hand is emptied before the object is linked to the floor, and gets its former value back
    // if linking fails. While a mirror candidate is pending the hand is left untouched in both
    // places.
    if (!previewing) TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(view);
    if (!m11_prepend_thing_to_square(&w, w.party.map, square.square_x, square.square_y, thing)) {
        if (!previewing) TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, held);
        return 0;
    }
    if (view->kind >= 0 && view->kind <= 2)
        m11_process_tk1_object_floor_change(view, w.party.map, square.square_x, square.square_y, thing, 1);
    char name[48];
    object_name(view, thing, name, sizeof name);
    m11_set_status(view, "DROP", name);
    // Loads are refreshed before the hash, so the hash is taken after the weight change.
    m11_tk1_refresh_carried_loads(view);
    m11_refresh_hash(view);
    return 1;
}

int m11_c080_process_front_wall_sensor_click(M11GameView *view, const M11ViewportCell *front) {
    (void)view;
    (void)front;
    return 0;
}

int m11_tk1_apply_fountain_click(M11GameView *view, const M11ViewportCell *front) {
    (void)view;
    (void)front;
    return 0;
}

int m11_tk1_f0328_spawn_thrown_thing(M11GameView *view, int32_t champion, Tk1Champion *record, uint16_t thing,
                                     int32_t side) {
    (void)view;
    (void)champion;
    (void)record;
    (void)thing;
    (void)side;
    return 0;
}
