/*
 * Turns a pointer click in the dungeon view into an action: working a door, choosing a champion
 * mirror, throwing, dropping or taking an object, using a fountain or pressing a wall sensor. The
 * click handler samples the square ahead once into a Front and then tries its steps in a fixed
 * order, so an earlier match hides the later ones. Floor objects and alcove items are found
 * through click boxes held in shared state, which the code here only reads. The mirror test at the
 * end serves the same click and needs both a drawable receipt and a portrait atlas that agrees
 * with it.
 */
#include "gameview/tk1/viewport_clicks_m11.h"

#include <cstring>

#include "gameview/tk1/action_cycle_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "gameview/tk1/front_cell_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/tk1/hall_mirror_m11.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "gameview/rqz/rqz_hall_m11.h"
#include "gameview/tick_emissions_m11.h"
#include "tk1/view/tk1_coord_tables.h"
#include "tk1/rules/tk1_current_map.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/startup/tk1_entrance.h"
#include "tk1/view/tk1_feature_plans.h"
#include "tk1/view/tk1_screen_zones.h"
#include "tk1/world/tk1_timeline.h"
#include "gameview/viewport_cell_m11.h"
#include "gameview/tk1/viewport_click_effects_m11.h"

// Click boxes for objects on the floor. Where boxes overlap, pick_pile lets the entry with the
// higher index win, so the order of entries matters.
M11Tk1PileTarget s_m11_tk1_rendered_pile_targets[M11_TK1_PILE_TARGET_CAPACITY];
int32_t s_m11_tk1_rendered_pile_target_count;
// Click box of the alcove item. It counts only when alcove_item_hit accepts its flags and the wall
// ahead has an alcove.
M11Tk1AlcoveItemReceipt s_m11_tk1_alcove_item_host_presentation_receipt;

namespace {

constexpr int32_t kAltarRebirthEvent = 20;
constexpr uint16_t kBonesIcon = 147;
constexpr int kBonesType = 5;

// Both ends belong to the range, so neighbouring zones must differ by one, as 111 and 112 do.
bool in(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

bool front_wall_zone(int32_t x, int32_t y) { return in(x, 96, 127) && in(y, 68, 96); }

// The floor cell under the point: 0 and 1 on the party's square, 2 and 3
// on the square in front; -1 for none.
int32_t floor_cell(int32_t x, int32_t y) {
    // The numbers run clockwise, so left and right swap between the rows: (50, 150) gives 0, but
    // (50, 130) gives 3. The far row is also narrower, 40 to 183 against 24 to 199.
    if (in(y, 148, 168)) return in(x, 24, 111) ? 0 : in(x, 112, 199) ? 1 : -1;
    if (in(y, 122, 147)) return in(x, 112, 183) ? 2 : in(x, 40, 111) ? 3 : -1;
    return -1;
}

// A door ahead narrows the zone. At (40, 60) an object is thrown when there is no door; with a
// door the click falls through to floor_cell, which has no cell at that height, and nothing
// happens.
bool throw_zone(int32_t x, int32_t y, bool door_in_front) {
    return in(y, 47, 102) && (door_in_front ? in(x, 64, 163) : in(x, 32, 191));
}

// What one click needs to know about the square ahead. Every flag stays false when the sample
// fails, so a failed sample is handled like a square without a wall.
struct Front {
    M11ViewportCell cell;
    bool valid;
    bool wall;
    bool local_alcove;
    bool altar;
    bool alcove_item_hit;
};

bool altar_in_front(M11GameView *view, const M11ViewportCell &c) {
    const int32_t ordinal = c.wall_ornament_ordinal, map = view->world.party.map;
    // Ordinals start at 1 and the cache list at 0, hence the ordinal - 1 below. These limits keep
    // both cache indexes in range.
    if (ordinal < 1 || ordinal > 16 || map < 0 || map > 31) return false;
    m11_ensure_ornament_cache(view, map);
    const M11OrnamentCacheMap &cache = view->ornament_cache[map];
    if (!cache.lists_valid) return false;
    const int32_t global = cache.wall[ordinal - 1];
    return global >= 0 && global == tk1_v1_g0192_get_pc34(1) && tk1_v1_wall_ornament_is_alcove_global_pc34(global);
}

bool alcove_item_hit(const M11GameView *view, int32_t x, int32_t y) {
    const M11Tk1AlcoveItemReceipt &r = s_m11_tk1_alcove_item_host_presentation_receipt;
    if (std::strcmp(view->game_id, "tk1") != 0 || view->kind < 0 || view->kind > 2) return false;
    // A receipt that was not presented still counts when its marker is -1. An empty box never
    // matches.
    if (!r.valid || r.reserved != 0 || !(r.presented || r.marker == -1) || r.width <= 0 || r.height <= 0)
        return false;
    return x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
}

Front sample_front(M11GameView *view, int32_t x, int32_t y) {
    Front f{};
    f.valid = m11_sample_viewport_cell(view, 1, 0, &f.cell) && f.cell.sampled;
    // The alcove query below takes a local ordinal and no map, so the list of the party's map must
    // be wired before it.
    m11_tk1_wire_current_map_alcove_list(view, view->world.party.map);
    f.wall = f.valid && f.cell.element == TK1_ELEMENT_WALL;
    f.local_alcove = f.valid && f.cell.wall_ornament_ordinal >= 0 &&
                     tk1_v1_wall_ornament_is_alcove_local_ordinal_pc34(f.cell.wall_ornament_ordinal);
    f.altar = f.valid && altar_in_front(view, f.cell);
    f.alcove_item_hit = f.local_alcove && alcove_item_hit(view, x, y);
    return f;
}

bool holding_object(const M11GameView *view) {
    // The values 0xFFFE and 0xFFFF are not objects, so a hand can be marked present and still hold
    // nothing that may be thrown or dropped.
    return view->leader_hand_present && view->leader_hand_thing <= 0xFFFD;
}

void set_throw_status(M11GameView *view, bool right) {
    m11_set_status(view, "THROW", right ? "THROWN RIGHT" : "THROWN LEFT");
}

// Returns 1 only once the projectile exists. On each refusal before that, the object stays in the
// leader's hand.
int throw_held(M11GameView *view, int32_t x) {
    Tk1World &w = view->world;
    Tk1Party &p = w.party;
    const int32_t leader = p.leader;
    if (leader < 0 || leader > 3 || leader >= p.champion_count || !p.champions[leader].present) return 0;
    const uint16_t thing = view->leader_hand_thing;
    // The split at 111 and 112 is the same one floor_cell uses for its left and right cells.
    const bool right = x > 111;
    Tk1V1LeaderThrow request{};
    request.party = &p;
    request.things = w.dungeon_things;
    request.champion = leader;
    request.side = right ? 1 : 0;
    request.leader_hand_thing = thing;
    Tk1V1LeaderThrowReceipt receipt{};
    if (!tk1_v1_leader_hand_throw_admit_f0329_pc34(&request, &receipt) || !receipt.admitted) return 0;
    Tk1Champion &c = p.champions[leader];
    // The object sits in the action hand only while the projectile is spawned. The slot's own
    // content goes back before the result is tested, so a failed spawn does not lose it.
    const uint16_t saved = c.slots[TK1_CHAMPION_SLOT_ACTION_HAND];
    c.slots[TK1_CHAMPION_SLOT_ACTION_HAND] = thing;
    const int spawned = m11_tk1_f0328_spawn_thrown_thing(view, leader, &c, thing, request.side);
    c.slots[TK1_CHAMPION_SLOT_ACTION_HAND] = saved;
    if (!spawned) return 0;
    TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(view);
    set_throw_status(view, right);
    // The throw's tick carries no command of its own: the projectile is
    // already in flight.
    m11_apply_tick_with_attack_action(view, 0, "THROW", -1, leader);
    // Set again so that the throw is what the status line shows after the tick has run.
    set_throw_status(view, right);
    m11_refresh_hash(view);
    return 1;
}

// The bones of a dead champion laid on the altar bring the champion back a
// tick later.
int altar_rule(M11GameView *view, const Front &f) {
    Tk1World &w = view->world;
    const Tk1DungeonThings *t = w.dungeon_things;
    const uint16_t thing = view->leader_hand_thing;
    // A result of -1 means the rule does not apply and the caller makes an ordinary drop; 0 and 1
    // are final answers.
    if (!f.altar || tk1_thing_type(thing) != TK1_THING_JUNK || !t->junk || tk1_thing_index(thing) >= t->junk_count)
        return -1;
    if (tk1_v1_dungeon_get_object_icon_index_pc34(t, thing, w.party.direction) != kBonesIcon) return -1;
    const Tk1ThingJunk &j = t->junk[tk1_thing_index(thing)];
    // For bones, the charge count holds the index of the champion they belong to.
    const int32_t champion = j.charge_count;
    // A full timeline is refused here, while the bones are still in the hand.
    if (j.type != kBonesType || !j.bit7 || champion > 3 || champion >= w.party.champion_count ||
        !w.party.champions[champion].present || w.timeline.count > 255)
        return -1;
    if (!m11_c080_drop_leader_hand(view, 4)) return -1;
    m11_set_status(view, "ALTAR", "CHAMPION BONES PLACED \xE2\x80\x94 REBIRTH");
    Tk1TimelineEvent event{};
    event.kind = kAltarRebirthEvent;
    event.fire_tick = w.tick + 1;
    event.map = w.party.map;
    event.x = f.cell.square_x;
    event.y = f.cell.square_y;
    // Flipping bit 1 gives the opposite direction: 0 becomes 2 and 3 becomes 1. It is the side of
    // the altar's square that faces the party.
    event.w5 = (w.party.direction & 3) ^ 2;
    event.w6 = 13;
    event.w7 = 2;
    event.w10 = champion;
    if (F0721_TIMELINE_Schedule_Compat(&w.timeline, &event) == 1) {
        m11_refresh_hash(view);
        return 1;
    }
    // Scheduling failed, so the drop is undone. The square holds the reference with its cell in
    // the top two bits: facing 1, thing 0x2805 was placed in cell 3 as 0xE805. The hand gets the
    // reference back as it was before the drop.
    const uint16_t placed = (uint16_t)((thing & 0x3FFF) | (((2 + w.party.direction) & 3) << 14));
    if (m11_unlink_thing_from_square(&w, w.party.map, f.cell.square_x, f.cell.square_y, placed) &&
        TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, thing))
        m11_refresh_hash(view);
    return 0;
}

int pick_pile(M11GameView *view, int32_t x, int32_t y) {
    Tk1World &w = view->world;
    // Runs from the last entry to the first, and the first box hit decides: if its object cannot
    // be taken, nothing beneath it is tried.
    for (int32_t i = s_m11_tk1_rendered_pile_target_count - 1; i >= 0; --i) {
        // Keeps a count larger than the array from reading past its end.
        if (i >= M11_TK1_PILE_TARGET_CAPACITY) continue;
        const M11Tk1PileTarget &p = s_m11_tk1_rendered_pile_targets[i];
        // The right and bottom edges lie outside the box. Entries recorded on another map are
        // passed over.
        if (!p.valid || p.map != w.party.map || x < p.left || x >= p.left + p.width || y < p.top ||
            y >= p.top + p.height)
            continue;
        if (!m11_unlink_thing_from_square(&w, p.map, p.x, p.y, p.thing)) return 0;
        if (!TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, p.thing)) {
            // The hand refused the object, so it goes back on its square; without this it would be
            // in neither place.
            m11_prepend_thing_to_square(&w, p.map, p.x, p.y, p.thing);
            return 0;
        }
        if (view->kind >= 0 && view->kind <= 2) m11_process_tk1_object_floor_change(view, p.map, p.x, p.y, p.thing, 0);
        char name[48];
        m11_get_source_item_name(view, w.dungeon_things, p.thing, name, sizeof name);
        m11_set_status(view, "PICKUP", name);
        m11_tk1_refresh_carried_loads(view);
        m11_refresh_hash(view);
        return 1;
    }
    return 0;
}

// The steps for a click without an object in hand. Floor objects come first, then the fountain,
// then the alcove or the wall sensors.
int after_piles(M11GameView *view, const Front &f, int32_t x, int32_t y) {
    if (pick_pile(view, x, y)) return 1;
    if (f.wall && front_wall_zone(x, y) && m11_tk1_apply_fountain_click(view, &f.cell)) return 1;
    if (f.alcove_item_hit || front_wall_zone(x, y)) {
        // An alcove takes the click even when the grab fails, so its wall's sensors are not tried
        // from here.
        if (f.local_alcove) return m11_c080_grab_leader_hand(view, 2) ? 1 : 0;
        return m11_c080_process_front_wall_sensor_click(view, &f.cell) ? 1 : 0;
    }
    return 0;
}

}  // namespace

// Returns 1 when the click did something and 0 when it did not, apart from the routes that pass on
// another function's result.
int m11_process_v1_c080_click(M11GameView *view, int32_t x, int32_t y) {
    if (!view || !view->started) return 0;
    // Title B's click in the view: the mirror ahead. Its floor grab is
    // answered before this, by its own pointer routes; its door, wall and
    // throw steps are not joined to this click.
    if (view->kind == M11_GAME_KIND_RQZ) return m11_rqz_view_mirror_click(view, x, y);
    const Front f = sample_front(view, x, y);
    const Tk1DungeonThings *t = view->world.dungeon_things;
    const bool door_in_front = f.valid && f.cell.element == TK1_ELEMENT_DOOR;
    if (door_in_front && f.cell.door_record && t && t->doors &&
        t->doors[tk1_thing_index(f.cell.first_thing)].button) {
        // With an object in hand the button does not work. Its zone begins at 164, just past the
        // throw zone with a door ahead, so a click at (162, 80) still throws.
        if (holding_object(view) && in(x, 164, 175) && in(y, 77, 85)) return 0;
        if (!view->leader_hand_present && in(x, 160, 175) && in(y, 77, 85)) {
            m11_audio_emit_source_sound_with_volume(view, 1, 2, 0);
            return m11_toggle_front_door(view);
        }
    }
    int32_t ordinal = -1;
    // The mirror box is measured from 33 rows further down than the click, so a click at y 101 is
    // tested as 68. A hit whose candidate is refused goes on to the steps below.
    if (m11_front_mirror_hit_test(view, x, y - 33, &ordinal) && m11_select_mirror_candidate_by_ordinal(view, ordinal))
        return 1;
    const bool held = holding_object(view);
    if (!f.wall) {
        if (!held) return after_piles(view, f, x, y);
        // The throw zone is final: a refused throw does not turn into a drop.
        if (throw_zone(x, y, door_in_front)) return throw_held(view, x);
        const int32_t cell = floor_cell(x, y);
        return cell >= 0 && m11_c080_drop_leader_hand(view, cell) ? 1 : 0;
    }
    if (!held) return after_piles(view, f, x, y);
    // Comes before the sensors and the alcove, so a fountain that accepts the click keeps the held
    // object from reaching either.
    if (front_wall_zone(x, y) && m11_tk1_apply_fountain_click(view, &f.cell)) return 1;
    if (!f.local_alcove) {
        // With a wall ahead only the near row can take a drop, so cells 2 and 3 are left out.
        if (in(x, 24, 199) && in(y, 148, 168) && m11_c080_drop_leader_hand(view, x <= 111 ? 0 : 1)) return 1;
        if (f.alcove_item_hit || front_wall_zone(x, y))
            return m11_c080_process_front_wall_sensor_click(view, &f.cell) ? 1 : 0;
        return 0;
    }
    if (f.alcove_item_hit || front_wall_zone(x, y)) {
        // Must run before the ordinary drop, which would lay the bones down without scheduling the
        // rebirth.
        const int altar = altar_rule(view, f);
        if (altar >= 0) return altar;
        return m11_c080_drop_leader_hand(view, 4) ? 1 : 0;
    }
    return 0;
}

namespace {

// The render receipt of the champion mirror on the wall in front; false
// when there is none to draw.
bool front_mirror_receipt(const M11GameView *view, Tk1V1MirrorRenderReceipt *render) {
    if (!view || !view->started) return false;
    M11ViewportCell cell{};
    // A negative champion index or cell means that there is no mirror on the wall ahead.
    if (!m11_sample_viewport_cell(view, 1, 0, &cell) || !cell.sampled || cell.mirror_champion_index < 0 ||
        cell.mirror_cell < 0)
        return false;
    Tk1V1FrontWallSensor sensor{};
    return TK1_V1_ChampionMirror_F0172FrontWallSensorReceiptPc34(127, cell.mirror_champion_index, 0,
                                                                 cell.mirror_cell, cell.mirror_cell, &sensor) &&
           TK1_V1_ChampionMirror_BuildViewportRenderReceiptPc34(1, &sensor, render) && render->valid &&
           render->drawable;
}

}  // namespace

// Tells whether the mirror's portrait can really be drawn: the atlas must load, have the expected
// size and contain the whole portrait.
int m11_front_mirror_host_material_ready(const M11GameView *view) {
    Tk1V1MirrorRenderReceipt render{};
    if (!front_mirror_receipt(view, &render)) return 0;
    // The loader needs write access even though the view is const here, so this query can change
    // the loader's state.
    const M11Picture *portraits =
        M11_AssetLoader_Load(const_cast<M11AssetLoader *>(&view->asset_loader), render.portrait_graphic);
    if (!portraits || !portraits->valid || !portraits->pixels ||
        !tk1_v1_graphic_validate_champion_portrait_atlas_pc34(portraits->width, portraits->height))
        return 0;
    Tk1V1GraphicSourceZone zone{};
    if (!tk1_v1_graphic_champion_portrait_source_zone_pc34(render.portrait_number, &zone)) return 0;
    // The receipt and the atlas must agree on where the portrait lies.
    return zone.graphic == render.portrait_graphic && zone.x == render.source_x && zone.y == render.source_y &&
                   zone.width == render.width && zone.height == render.height && zone.width > 0 && zone.height > 0 &&
                   zone.x + zone.width <= portraits->width && zone.y + zone.height <= portraits->height
               ? 1
               : 0;
}

// On a hit, ordinal receives the portrait number. It is set to -1 before any test that can fail,
// so a miss never leaves an old number behind.
int m11_front_mirror_hit_test(const M11GameView *view, int32_t x, int32_t y, int32_t *ordinal) {
    if (!ordinal) return 0;
    *ordinal = -1;
    Tk1V1MirrorRenderReceipt render{};
    // A mirror whose portrait cannot be drawn cannot be clicked either.
    if (!front_mirror_receipt(view, &render) || !m11_front_mirror_host_material_ready(view)) return 0;
    if (render.width <= 0 || render.height <= 0 || x < render.dest_x || x >= render.dest_x + render.width ||
        y < render.dest_y || y >= render.dest_y + render.height)
        return 0;
    *ordinal = render.portrait_number;
    return 1;
}
