// The champion-selection hall as the party sees it before the game starts:
// the start map's light, the squares in view and how the viewport draws
// them, and the turns and steps the party may take inside the hall.
#include <cstring>

#include "shared/core/gk_fnv.h"
#include "tk2/data/tk2_v1_g1_map_evidence.h"
#include "tk2/world/tk2_v1_new_game_world.h"
#include "tk2/view/tk2_v1_scene_plan.h"
#include "tk2/view/tk2_v1_view_cells.h"

namespace {

// A running hash over 32-bit words. The tag is the starting value, so two steps that mix the same
// words still start from different states. Order matters: adding, dropping or moving a mix changes
// the stored check.
struct Check {
    uint32_t h;
    explicit Check(uint32_t tag) : h(tag) {}
    void mix(uint32_t v) { h = gk_fnv1a32_word(h, v); }
    void empty() { h = gk_fnv1a32_word(h, 0); }
};

// Indexed by facing: 0 is up (y - 1), then clockwise. The view and the step code both depend on
// this order.
const int k_dx[4] = {0, 1, 0, -1};
const int k_dy[4] = {-1, 0, 1, 0};

// Cell id, squares forward, squares to the right. Cells 1 and 2 lie four
// squares ahead, not three, as in the original's table.
const int k_cells[TK2_START_AREA_CELLS][3] = {
    {9, 1, 0},  {6, 2, 0},  {3, 3, 0},  {10, 0, -1}, {11, 0, 1}, {7, 1, -1},
    {8, 1, 1},  {4, 2, -1}, {5, 2, 1},  {1, 4, -1},  {2, 4, 1},
};

bool world_ok(const Tk2NewGameWorld *w) {
    return w && w->magic == TK2_NEW_GAME_WORLD_MAGIC && w->dungeon.image && !w->closed;
}

bool party_map_ok(const Tk2NewGameWorld *w) {
    return w->party_map >= 0 && w->party_map < w->dungeon.map_count;
}

// The map test must come first, because party_map indexes the width and height arrays.
bool position_ok(const Tk2NewGameWorld *w) {
    return party_map_ok(w) && w->facing <= 3 && w->party_x < w->dungeon.width[w->party_map] &&
           w->party_y < w->dungeon.height[w->party_map];
}

// Passes a failed lookup on as -1 and otherwise translates the raw type into the numbering that
// the view and viewport switch on.
int view_square_type(const Tk2Dungeon &d, int map, int x, int y) {
    const int raw = tk2_v1_dungeon_get_square_type(&d, map, x, y);
    return raw < 0 ? -1 : tk2_v1_viewport_g1_tile_class_to_square_type(raw);
}

}  // namespace

// First of the chain light, scene, view, viewport; each later step refuses until the one before it
// is done. The world's light is assigned once the check is known to be non-zero, so a refusal
// changes nothing.
int tk2_v1_game_load_world_owner_materialize_preselection_light(Tk2NewGameWorld *w) {
    if (!world_ok(w) || !w->timers_ready || !w->generators_done || !w->context_done ||
        w->light.done || !party_map_ok(w))
        return 0;
    const int style = tk2_v1_dungeon_get_map_graphics_style(&w->dungeon, w->party_map);
    if (style < 0 || style >= 256) return 0;
    Tk2LightMapDescriptorReceipt receipt{};
    // The receipt must name the party's own map and carry a non-zero check, since the scene step
    // later passes that check on as the descriptor's value.
    if (!tk2_v1_dungeon_c_light_map_descriptor_receipt(&w->dungeon, w->party_map, &receipt) ||
        !receipt.ok || receipt.map != (uint32_t)w->party_map || receipt.check == 0)
        return 0;
    Tk2StartAreaLight light{};
    light.map = w->party_map;
    light.style = (uint8_t)style;
    light.zero = 0;
    light.all_ones = 0xFF;
    light.darkness = 0;
    light.receipt = receipt;
    Check c(0x4C495447u);
    c.mix(receipt.check);
    c.mix((uint32_t)light.map);
    c.mix(light.style);
    c.mix(light.zero);
    c.mix(light.all_ones);
    c.mix(light.darkness);
    if (c.h == 0) return 0;
    light.check = c.h;
    light.done = 1;
    w->light = light;
    return 1;
}

// Records the map origins used for placing sounds, for the current map and for the map being
// listened to.
int tk2_v1_game_load_world_owner_materialize_preselection_sound_spatial(Tk2NewGameWorld *w) {
    if (!world_ok(w) || !w->context_done || w->listener.done || !w->sound.valid ||
        !w->sound.second_valid || !w->sound.entries)
        return 0;
    const Tk2Dungeon &d = w->dungeon;
    const int current = w->current_map;
    const int arrival = w->arrival_map;
    // A pending arrival takes precedence over the party's map. The teleporter step leaves
    // arrival_map at -1 when it finds nothing, and the party's map is then used.
    const int listened = arrival >= 0 ? arrival : w->party_map;
    if (current < 0 || current >= d.map_count || listened < 0 || listened >= d.map_count ||
        arrival >= d.map_count)
        return 0;
    const int offsets[4] = {d.origin_x[current], d.origin_y[current], d.origin_x[listened],
                            d.origin_y[listened]};
    // The origins are stored as bytes below, so a value such as 256 would turn into 0 if it were
    // let through.
    for (int v : offsets)
        if (v < 0 || v > 255) return 0;
    Check c(0x53504154u ^ w->sound.check);
    c.mix((uint32_t)current);
    c.mix((uint32_t)listened);
    // Cut to 16 bits first, so a missing arrival is mixed as 0x0000FFFF and not as 0xFFFFFFFF.
    c.mix((uint32_t)(uint16_t)arrival);
    for (int v : offsets) c.mix((uint32_t)v);
    if (c.h == 0) return 0;
    Tk2StartAreaListener l{};
    l.current_map = (int16_t)current;
    l.listened_map = (int16_t)listened;
    l.arrival_map = (int16_t)arrival;
    l.current_x = (uint8_t)offsets[0];
    l.current_y = (uint8_t)offsets[1];
    l.listened_x = (uint8_t)offsets[2];
    l.listened_y = (uint8_t)offsets[3];
    l.check = c.h;
    l.done = 1;
    w->listener = l;
    return 1;
}

// Turns the stored light into the two light words that the viewport step requires to be non-zero.
// The light must be done first, with a style of at most 15 and a darkness of at most 12.
int tk2_v1_game_load_world_owner_materialize_preselection_scene(Tk2NewGameWorld *w) {
    if (!world_ok(w) || !w->context_done || !w->light.done || w->scene.done || !w->graphics ||
        !w->graphics->ready || w->light.style > 15 || w->light.zero != 0 || w->light.darkness > 12)
        return 0;
    // Only the plan's light is kept: the hall's viewport draws from the two
    // light words, and the running game builds its own plan each frame.
    Tk2ScenePlan plan{};
    if (!tk2_v1_gdat_scene_m11_command_plan_build(w->graphics, w->light.style, &plan)) {
        // The plan is released on the failure path too, so whatever a partial build had set up
        // goes through the same cleanup.
        tk2_v1_gdat_scene_m11_command_plan_free(&plan);
        return 0;
    }
    Tk2SceneLightReceipt light{};
    const int lit = tk2_v1_gdat_scene_light_m11_receipt(&plan, &light);
    // Freed before lit is tested, so success and failure both release the plan. From here on just
    // the copied light receipt may be used.
    tk2_v1_gdat_scene_m11_command_plan_free(&plan);
    if (!lit) return 0;
    // The hall is lit as a map of kind 1 at the stored descriptor's value.
    const Tk2MapLightDescriptor descriptor{1, 1, w->light.receipt.check};
    const Tk2MapLightInput input{1, 1, 1, (uint8_t)w->light.darkness, w->light.check};
    Tk2MapLightReceipt result{};
    if (!tk2_v1_c_light_m11_receipt_build_for_map(&light, &descriptor, &input, &result) ||
        !result.valid || result.mode != 1 || result.check_value == 0 || light.check == 0)
        return 0;
    Tk2StartAreaScene scene{};
    scene.light_word[0] = result.check_value;
    scene.light_word[1] = light.check;
    Check c(0x53434E45u);
    c.mix(light.plan_hash);
    c.mix(scene.light_word[0]);
    c.mix(scene.light_word[1]);
    if (c.h == 0) return 0;
    scene.check = c.h;
    scene.done = 1;
    w->scene = scene;
    return 1;
}

// Looks up the squares in front of and beside the party for its present place and facing. It
// refuses when a view is already done, so the old one must be cleared before a rebuild.
int tk2_v1_game_load_world_owner_materialize_preselection_view(Tk2NewGameWorld *w) {
    if (!world_ok(w) || !party_map_ok(w) || !w->local_graphics_done ||
        w->local_graphics_map != w->party_map || !w->light.done || w->light.map != w->party_map ||
        !w->scene.done || w->view.done || w->facing > 3)
        return 0;
    const Tk2Dungeon &d = w->dungeon;
    Tk2StartAreaView v{};
    v.map = w->party_map;
    v.x = w->party_x;
    v.y = w->party_y;
    v.facing = w->facing;
    v.count = TK2_START_AREA_CELLS;
    Check c(0x56494557u ^ (uint32_t)v.map);
    c.mix(v.x);
    c.mix(v.y);
    c.mix(v.facing);
    // Turning the forward step a quarter clockwise gives the step to the right, (-dy, dx). For a
    // party at 5,5 facing 1, dx is 1 and dy is 0, so the cell one forward and one right lies at x
    // 5 + 1 - 0 = 6 and y 5 + 0 + 1 = 6.
    const int dx = k_dx[v.facing], dy = k_dy[v.facing];
    for (int i = 0; i < TK2_START_AREA_CELLS; ++i) {
        const int forward = k_cells[i][1], right = k_cells[i][2];
        const int x = v.x + forward * dx - right * dy;
        const int y = v.y + forward * dy + right * dx;
        Tk2StartAreaCell &cell = v.cells[i];
        cell.id = (uint8_t)k_cells[i][0];
        // A coordinate of -1 is stored as 65535, while the lookups below still receive the signed
        // value.
        cell.x = (uint16_t)x;
        cell.y = (uint16_t)y;
        c.mix(cell.id);
        const int tile = tk2_v1_dungeon_get_tile_raw(&d, v.map, x, y);
        const int type = view_square_type(d, v.map, x, y);
        const int first = tk2_v1_dungeon_get_first_thing(&d, v.map, x, y);
        // The first thing may come back as a signed or an unsigned 16-bit number; -2 and 65534 are
        // stored as the same word. A square that fails any of these tests stays in the list with
        // present at 0 and does not fail the view.
        if (tile >= 0 && type >= 0 && first >= -32768 && first <= 65535) {
            cell.present = 1;
            cell.tile = (uint16_t)tile;
            cell.first_thing = (uint16_t)first;
            cell.type = (uint8_t)type;
            c.mix(1);
            c.mix(cell.x);
            c.mix(cell.y);
            c.mix(cell.tile);
            c.mix(cell.first_thing);
            c.mix(cell.type);
        } else {
            c.mix(cell.x);
            c.mix(cell.y);
            // The four zeros stand in for the present flag, tile, first thing and type. Both
            // branches thus add seven words per cell, the id included.
            for (int k = 0; k < 4; ++k) c.empty();
        }
    }
    if (c.h == 0) return 0;
    v.check = c.h;
    v.done = 1;
    w->view = v;
    return 1;
}

// Turns the view's cells into what is drawn, looking doors up in the map's door list. That list
// and the scene must be complete first, and the view must have been made for the party's current
// map.
int tk2_v1_game_load_world_owner_materialize_preselection_viewport(Tk2NewGameWorld *w) {
    if (!world_ok(w) || !w->view.done || w->view.map != w->party_map || !party_map_ok(w) ||
        !w->lists.doors.h.complete || !w->scene.done || w->viewport.done ||
        w->scene.light_word[0] == 0 || w->scene.light_word[1] == 0)
        return 0;
    const Tk2Dungeon &d = w->dungeon;
    Tk2RuntimeMapCheck map_check{};
    // The hash of the map's squares becomes part of the viewport's check and ties it to the map
    // contents it was drawn from.
    if (!tk2_v1_dungeon_validate_file_header_runtime_map(&d, w->party_map, &map_check) ||
        !map_check.valid || map_check.squares_hash == 0)
        return 0;
    Tk2StartAreaViewport vp{};
    vp.map = w->party_map;
    vp.map_check = map_check.squares_hash;
    vp.light_word[0] = w->scene.light_word[0];
    vp.light_word[1] = w->scene.light_word[1];
    Check c(0x56505254u);
    c.mix((uint32_t)vp.map);
    c.mix(vp.map_check);
    c.mix(vp.light_word[0]);
    c.mix(vp.light_word[1]);
    for (int i = 0; i < w->view.count && i < TK2_START_AREA_CELLS; ++i) {
        const Tk2StartAreaCell &cell = w->view.cells[i];
        if (!cell.present) continue;
        // The id is used as an index into vp.cells below, so this bound must hold before the
        // write. The view's own array runs in table order instead: its first entry has id 9.
        if (cell.id > 11) return 0;
        Tk2StartAreaViewportCell out{};
        out.id = cell.id;
        switch (cell.type) {
        // Types 0 and 8 share one drawing class.
        case 0: case 8: out.square_class = 0; break;
        case 1: out.square_class = 1; break;
        case 2: {
            const Tk2MapDoorEntry *door = nullptr;
            // A door square needs a matching entry in the door list. A missing entry, or a door
            // set other than 0 or 1, refuses the whole viewport and not just this cell.
            if (!tk2_v1_g1_runtime_map_door_at(&w->lists.doors, cell.x, cell.y, &door) || !door ||
                door->door_set > 1)
                return 0;
            out.square_class = 3;
            out.door = 1;
            out.door_bytes[0] = (uint8_t)door->word1;
            out.door_bytes[1] = (uint8_t)(door->word1 >> 8);
            out.door_bytes[2] = door->ornament;
            out.door_type = door->door_set;
            out.ornament = door->ornament;
            int state = cell.tile & 7;
            // States 6 and 7 draw as the state before fully shut.
            if (state > 5) state = 4;
            out.door_state = (uint8_t)state;
            // States 0 to 4 give 100, 75, 50, 25 and 0. State 5 is the exception and counts as
            // fully open at 100, while 6 and 7 have become 4 and give 0.
            out.openness = (uint8_t)(state == 5 ? 100 : 100 - 25 * state);
            // The door set picks one of the map's two door graphics. When the map lacks that one,
            // the cell is kept with door_graphics_present at 0.
            if (door->door_set == 0 && d.door_a_present[vp.map]) {
                out.door_graphics = (uint8_t)d.door_a[vp.map];
                out.door_graphics_present = 1;
            } else if (door->door_set == 1 && d.door_b_present[vp.map]) {
                out.door_graphics = (uint8_t)d.door_b[vp.map];
                out.door_graphics_present = 1;
            }
            // Ornament numbers start at 1, so ornament 1 reads door_list[0], and 0 means none. A
            // number above door_count leaves the graphic at 0 and does not refuse.
            if (out.ornament != 0 && out.ornament <= w->door_count)
                out.ornament_graphics = w->door_list[out.ornament - 1];
            break;
        }
        // A square type without a drawing class refuses the viewport. During a turn or step this
        // makes settle put the party back.
        default: return 0;
        }
        vp.cells[cell.id] = out;
        ++vp.present;
        c.mix(out.id);
        c.mix(out.square_class);
        c.mix(out.door);
        c.mix(out.door_graphics);
        c.mix(out.ornament_graphics);
        c.mix(out.openness);
        c.mix(out.door_state);
    }
    // A viewport without a single present cell counts as a failure.
    if (vp.present == 0) return 0;
    c.mix((uint32_t)vp.present);
    if (c.h == 0) return 0;
    vp.check = c.h;
    vp.done = 1;
    w->viewport = vp;
    return 1;
}

namespace {

// What a turn or a step may change, put back whole on a refusal.
struct HallPlace {
    uint8_t x, y, facing;
    int32_t arrival;
    int16_t arrival_map, arrival_x, arrival_y;
    uint8_t arrival_facing, detour_side, source_turn, target_turn;
    int32_t arrival_valid;
    Tk2MapChangeRecord map_change;
    // Whole copies, because settle blanks the view and the viewport before it tries to rebuild
    // them.
    Tk2StartAreaView view;
    Tk2StartAreaViewport viewport;

    explicit HallPlace(const Tk2NewGameWorld *w)
        : x(w->party_x), y(w->party_y), facing(w->facing), arrival(w->arrival),
          arrival_map(w->arrival_map), arrival_x(w->arrival_x), arrival_y(w->arrival_y),
          arrival_facing(w->arrival_facing), detour_side(w->detour_side),
          source_turn(w->source_turn), target_turn(w->target_turn),
          arrival_valid(w->arrival_valid), map_change(w->map_change), view(w->view),
          viewport(w->viewport) {}
    // The list must match what settle and its callers write. A new field set by the teleporter
    // step, for example, has to be added to the members, the constructor and this function, or a
    // refused step would leave it changed.
    void restore(Tk2NewGameWorld *w) const {
        w->party_x = x;
        w->party_y = y;
        w->facing = facing;
        w->arrival = arrival;
        w->arrival_map = arrival_map;
        w->arrival_x = arrival_x;
        w->arrival_y = arrival_y;
        w->arrival_facing = arrival_facing;
        w->detour_side = detour_side;
        w->source_turn = source_turn;
        w->target_turn = target_turn;
        w->arrival_valid = arrival_valid;
        w->map_change = map_change;
        w->view = view;
        w->viewport = viewport;
    }
};

// Movement is allowed from the time the first viewport exists until a champion is chosen or the
// selection is materialised.
bool hall_ready(const Tk2NewGameWorld *w) {
    return world_ok(w) && w->context_done && w->view.done && w->viewport.done && w->chosen == 0 &&
           !w->selection_materialised && position_ok(w);
}

bool on_teleporter(const Tk2NewGameWorld *w, int x, int y) {
    uint8_t detail[5];
    return tk2_v1_game_load_owner_get_teleporter_detail(w, w->party_map, x, y, detail) == 1;
}

// Places the party, then rebuilds what it sees; on a refusal everything is
// as it was.
int settle(Tk2NewGameWorld *w, const HallPlace &before) {
    // The view and viewport steps refuse while their done flags are set, so both are blanked
    // before the rebuild.
    w->view = Tk2StartAreaView{};
    w->viewport = Tk2StartAreaViewport{};
    // The order is fixed: the arrival is worked out for the new place, then the view, then the
    // viewport, which needs the view done. The first failure skips the rest and falls through to
    // the restore.
    if (tk2_v1_game_load_owner_materialize_move_2fcf_0b8b(w) &&
        tk2_v1_game_load_world_owner_materialize_preselection_view(w) &&
        tk2_v1_game_load_world_owner_materialize_preselection_viewport(w))
        return 1;
    before.restore(w);
    return 0;
}

}  // namespace

// Code 1 turns left and code 2 turns right. From facing 0, code 1 gives (0 + 3) & 3 = 3 and code 2
// gives 1.
int tk2_v1_game_load_world_owner_turn_preselection(Tk2NewGameWorld *w, int code) {
    if ((code != 1 && code != 2) || !hall_ready(w)) return 0;
    // The party must stand on a square of view type 0 that is not a teleporter.
    if (view_square_type(w->dungeon, w->party_map, w->party_x, w->party_y) != 0 ||
        on_teleporter(w, w->party_x, w->party_y))
        return 0;
    const HallPlace before(w);
    w->facing = (uint8_t)((w->facing + (code == 1 ? 3 : 1)) & 3);
    return settle(w, before);
}

// Codes 3 to 6 step forward, right, back and left relative to the facing, which itself stays the
// same.
int tk2_v1_game_load_world_owner_move_preselection(Tk2NewGameWorld *w, int code) {
    static const int k_turn[4] = {0, 1, 2, 3};  // forward, right, back, left
    if (code < 3 || code > 6 || !hall_ready(w)) return 0;
    // Facing 3 with code 4 gives (3 + 1) & 3 = 0, so a party facing left steps up when it goes
    // right.
    const int dir = (w->facing + k_turn[code - 3]) & 3;
    const int tx = w->party_x + k_dx[dir], ty = w->party_y + k_dy[dir];
    const int here = tk2_v1_dungeon_get_tile_raw(&w->dungeon, w->party_map, w->party_x, w->party_y);
    // In the test below, the top three bits of both tiles must be 001 and bit 0x10 must be clear:
    // 0x20 passes, 0x30 does not. The starting square is held to this as well as the target.
    const int there = tk2_v1_dungeon_get_tile_raw(&w->dungeon, w->party_map, tx, ty);
    // Only between plain floor squares that hold nothing.
    if (here < 0 || there < 0 || (here & 0xE0) != 0x20 || (there & 0xE0) != 0x20 ||
        (here & 0x10) || (there & 0x10) || on_teleporter(w, tx, ty) || tx > 255 || ty > 255)
        return 0;
    const HallPlace before(w);
    w->party_x = (uint8_t)tx;
    w->party_y = (uint8_t)ty;
    return settle(w, before);
}

int tk2_v1_game_load_world_owner_advance_preselection(Tk2NewGameWorld *w) {
    return tk2_v1_game_load_world_owner_move_preselection(w, 3);
}
