/*
 * Turns clicks on the dungeon view into changes of the world: lifting and dropping objects,
 * working the sensors of the wall ahead, using a fountain and launching a thrown object. The
 * shared state is the leader's hand and the chain of things on each square; an object is unlinked
 * from one square before the hand receives it, and a refused move is undone. A wall click gathers
 * the wall's sensors, has the rules evaluate them, carries out the object moves one evaluation at
 * a time, and only then applies the queued effects and the rotation. Display text and the view's
 * hash are refreshed last, once the world has settled.
 */
#include "gameview/tk1/viewport_click_effects_m11.h"

#include "gameview/tk1/action_cycle_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/tk1/hall_mirror_m11.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/tk1/non_melee_actions_m11.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "gameview/tick_emissions_m11.h"
#include "tk1/rules/tk1_action_plans.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "tk1/rules/tk1_consumables.h"
#include "tk1/view/tk1_coord_tables.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "tk1/world/tk1_experience_awards.h"
#include "tk1/rules/tk1_launch_plans.h"
#include "tk1/view/tk1_live_action_effects.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_group_behaviour.h"
#include "tk1/rules/tk1_mirror.h"
#include "tk1/rules/tk1_sensor_eval.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/rules/tk1_world_sensors.h"
#include "gameview/viewport_cell_m11.h"

namespace {

// The same index serves the experience award and the level lookup of a throw, so the two stay in
// step.
constexpr int32_t kThrowSkill = 10;
// Must fit in seven bits, since it is OR-ed into a stored byte whose top bit is kept.
constexpr uint8_t kWaterPotionType = 15;

// Falls back to 0 when the header, its map table or the party's map number is unusable, so an
// experience award can pass the result on unchecked.
int32_t map_difficulty(const Tk1World &w) {
    const Tk1DungeonHeader *h = w.dungeon_header;
    if (!h || !h->maps || w.party.map < 0 || w.party.map >= h->map_count) return 0;
    return tk1_dungeon_map_traits(&h->maps[w.party.map]).difficulty;
}

// The values 0xFFFE and 0xFFFF are markers rather than objects, so a hand flagged as present but
// carrying one of them still counts as empty.
bool holding(const M11GameView *view) { return view->leader_hand_present && view->leader_hand_thing <= 0xFFFD; }

// This is a range test, so it relies on the type codes from weapon to junk being contiguous and
// all portable; sensors, doors and creature groups must stay outside that range.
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
    // No group stands on the square, so nothing can guard it.
    if (group >= 0xFFFE) return false;
    uint16_t attributes = 0;
    uint8_t cells = 0, directions = 0;
    const int index = tk1_thing_index(group);
    // When any part of the group's data cannot be read, the cell counts as guarded and the click
    // takes nothing.
    if (!tk1_v1_dungeon_get_creature_attributes_f0144_pc34(t, group, &attributes) ||
        !tk1_v1_dungeon_get_group_cells_f0145_pc34(t, w.creature_ai, (int)w.creature_ai_count, w.party.map,
                                                   w.party.map, index, &cells) ||
        !tk1_v1_dungeon_get_group_directions_f0147_pc34(t, w.creature_ai, (int)w.creature_ai_count, w.party.map,
                                                        w.party.map, index, &directions))
        return true;
    if (F0264_TK1_MOVE_IsLevitating_Compat(TK1_THING_GROUP, attributes)) return false;
    // A result of 0 means that no creature of the group occupies this cell; objects in the
    // square's other cells stay within reach.
    return tk1_v1_group_get_creature_ordinal_in_cell_f0176_pc34(t, group, cells, directions & 3, square_cell) > 0;
}

void object_name(const M11GameView *view, uint16_t thing, char *out, size_t size) {
    m11_get_source_item_name(view, view->world.dungeon_things, thing, out, size);
}

}  // namespace

// Gives -1 until the mirror catalog has been built, so callers must treat a negative ordinal as
// unknown.
int32_t m11_f0115_mirror_ordinal_lookup(const M11GameView *view, int32_t text_index) {
    if (!view || !view->mirror_catalog_built) return -1;
    return F0676_CHAMPION_MirrorCatalogGetOrdinalForTextStringIndex_Compat(&view->mirror_catalog, text_index);
}

// Cells 0 and 1 are on the party's own square, 2 and 3 on the square ahead. The hand must be
// empty, and the object leaves the chain before the hand is asked to take it, so it is never held
// and lying on the floor at once.
int m11_c080_grab_leader_hand(M11GameView *view, int32_t cell) {
    if (!view || !view->started || view->leader_hand_present || cell < 0 || cell > 3) return 0;
    M11ViewportCell square;
    if (!m11_sample_viewport_cell(view, cell < 2 ? 0 : 1, 0, &square) || !square.sampled) return 0;
    Tk1World &w = view->world;
    // View cells turn with the party while a thing stores a fixed cell of its square. Facing
    // direction 1, view cell 3 becomes (3 + 1) & 3 = 0.
    const int32_t square_cell = (cell + w.party.direction) & 3;
    // Only the square ahead is checked for creatures; the party's own square is exempt.
    if (cell >= 2 && creature_guards_cell(view, square.square_x, square.square_y, square_cell)) return 0;
    const Tk1DungeonThings *t = w.dungeon_things;
    uint16_t thing = m11_square_chain_head(&w, w.party.map, square.square_x, square.square_y);
    // The walk stops after 64 links so that a chain looping back on itself cannot hang the game.
    for (int n = 0; n < 64 && thing < 0xFFFE; ++n, thing = F0512_DUNGEON_GetThingNext_Compat(t, thing))
        if (floor_object(thing) && tk1_thing_cell(thing) == square_cell) break;
    // The tests are repeated because the loop can also end at its step limit, with `thing`
    // pointing at something that does not match.
    if (thing >= 0xFFFE || !floor_object(thing) || tk1_thing_cell(thing) != square_cell) return 0;
    if (!m11_unlink_thing_from_square(&w, w.party.map, square.square_x, square.square_y, thing)) return 0;
    // A refusal by the hand returns the object to the square it came from, before any floor
    // processing has run.
    if (!TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, thing)) {
        m11_prepend_thing_to_square(&w, w.party.map, square.square_x, square.square_y, thing);
        return 0;
    }
    // Runs after the hand has accepted the object, so the floor change is processed with the chain
    // already updated. The last argument is 0 for an object leaving the square; the drop passes 1.
    m11_process_tk1_object_floor_change(view, w.party.map, square.square_x, square.square_y, thing, 0);
    char name[48];
    object_name(view, thing, name, sizeof name);
    m11_set_status(view, "PICKUP", name);
    m11_refresh_hash(view);
    return 1;
}

// Uses the same cell layout as the grab, with one more cell, 4, that shares the destination of
// cell 2 on the square ahead.
int m11_c080_drop_leader_hand(M11GameView *view, int32_t cell) {
    if (!view || !view->started || !holding(view) || cell < 0 || cell > 4) return 0;
    if (cell == 4) cell = 2;
    M11ViewportCell square;
    if (!m11_sample_viewport_cell(view, cell < 2 ? 0 : 1, 0, &square) || !square.sampled) return 0;
    Tk1World &w = view->world;
    const uint16_t held = view->leader_hand_thing;
    // The top two bits of a thing hold its cell, so they are replaced for the new resting place.
    // Facing direction 3, view cell 2 gives (2 + 3) & 3 = 1, and a held 0x1405 becomes 0x5405.
    const uint16_t thing = (uint16_t)((held & 0x3FFF) | (((cell + w.party.direction) & 3) << 14));
    const int32_t previewing = view->mirror_candidate_pending;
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
    m11_tk1_refresh_carried_loads(view);
    m11_refresh_hash(view);
    return 1;
}

namespace {

// Bounds the writes of `collect_wall_sensors`, so the enumeration's `entries` array must have room
// for at least this many.
constexpr int kWallSensorLimit = 8;

bool wall_object(uint16_t thing) {
    const int type = tk1_thing_type(thing);
    return type >= TK1_THING_WEAPON && type <= 13;
}

int32_t object_icon(const M11GameView *view, uint16_t thing) {
    return tk1_v1_dungeon_get_object_icon_index_pc34(view->world.dungeon_things, thing, view->world.party.direction);
}

// The icon the wall's sensors compare with the held object; -1 for an empty
// hand, and always for title C, whose hand carries no title A object.
int32_t hand_icon(const M11GameView *view) {
    if (!holding(view) || view->kind == M11_GAME_KIND_TK2) return -1;
    // An icon already known for the hand is used directly. RQZ takes the stored value even when it
    // is negative; the remaining case derives the icon from the held thing.
    if (view->leader_hand_icon >= 0 || view->kind == M11_GAME_KIND_RQZ) return view->leader_hand_icon;
    return object_icon(view, view->leader_hand_thing);
}

// The wall square the party faces, and the side of it the party sees.
struct Wall {
    int32_t map, x, y, side;
};

// The wall's sensors as the wall-click rules take them: the run of doors,
// teleporters, texts and sensors that starts the square's chain.
int collect_wall_sensors(const Tk1World &w, const Wall &wall, Tk1SensorEnumeration *out) {
    *out = Tk1SensorEnumeration{};
    const Tk1DungeonThings *t = w.dungeon_things;
    int found = 0, filled = 0;
    uint16_t thing = m11_square_chain_head(&w, wall.map, wall.x, wall.y);
    for (int n = 0; n < 64 && thing < 0xFFFE; ++n, thing = F0512_DUNGEON_GetThingNext_Compat(t, thing)) {
        const int type = tk1_thing_type(thing);
        // The first thing with a higher type code ends the run, even if another sensor follows it:
        // a chain of text, sensor, weapon, sensor yields one sensor.
        if (type > TK1_THING_SENSOR) break;
        const int index = tk1_thing_index(thing);
        // Doors, teleporters and texts are stepped over, and so are sensors whose index lies
        // outside the table; neither adds to the count.
        if (type != TK1_THING_SENSOR || !t->sensors || index >= t->sensor_count) continue;
        // Counting goes on after the entries are full, so ten sensors give `filled` = 8 and
        // `found` = 10.
        ++found;
        if (filled >= kWallSensorLimit) continue;
        const Tk1ThingSensor &s = t->sensors[index];
        Tk1SensorEnumerationEntry &e = out->entries[filled++];
        e.present = 1;
        e.sensor_index = index;
        e.sensor_type = s.sensor_type;
        e.sensor_data = s.data;
        e.effect = s.effect;
        e.local_effect = s.local_effect;
        // A local effect acts on the wall itself, so the sensor's stored target is ignored and the
        // wall's own square with cell 0 is used.
        e.target_x = s.local_effect ? wall.x : s.target_x;
        e.target_y = s.local_effect ? wall.y : s.target_y;
        e.target_cell = s.local_effect ? 0 : s.target_cell;
        e.thing_cell = tk1_thing_cell(thing);
        e.delay = s.value;
    }
    // The total is known only after the walk, so it is written into the entries afterwards,
    // including any sensors that did not fit.
    for (int i = 0; i < filled; ++i) out->entries[i].sensor_count = found;
    return filled;
}

// The first object lying on the party's side of the wall whose icon is
// `icon` (any object when `icon` is negative), as the chain holds it;
// 0xFFFF for none. Objects on the wall's other faces are out of reach.
uint16_t wall_object_on_side(const M11GameView *view, const Wall &wall, int32_t icon) {
    const Tk1World &w = view->world;
    uint16_t thing = m11_square_chain_head(&w, wall.map, wall.x, wall.y);
    for (int n = 0; n < 64 && thing < 0xFFFE; ++n, thing = F0512_DUNGEON_GetThingNext_Compat(w.dungeon_things, thing))
        if (wall_object(thing) && tk1_thing_cell(thing) == wall.side && (icon < 0 || object_icon(view, thing) == icon))
            return thing;
    return 0xFFFF;
}

// The sensor's thing as the wall's chain holds it (with its side); 0xFFFF
// when it is not there.
uint16_t wall_sensor_thing(const Tk1World &w, const Wall &wall, int32_t index) {
    uint16_t thing = m11_square_chain_head(&w, wall.map, wall.x, wall.y);
    for (int n = 0; n < 64 && thing < 0xFFFE; ++n, thing = F0512_DUNGEON_GetThingNext_Compat(w.dungeon_things, thing))
        if (tk1_thing_type(thing) == TK1_THING_SENSOR && tk1_thing_index(thing) == index) return thing;
    return 0xFFFF;
}

// Replaces the two cell bits and keeps the lower fourteen: 0x2803 on side 3 becomes 0xE803.
uint16_t on_side(uint16_t thing, int32_t side) { return (uint16_t)((thing & 0x3FFF) | ((side & 3) << 14)); }

// An object of the wall moves into the empty hand; it goes back where it lay
// when the hand refuses it.
bool take_from_wall(M11GameView *view, const Wall &wall, uint16_t thing) {
    Tk1World &w = view->world;
    if (!m11_unlink_thing_from_square(&w, wall.map, wall.x, wall.y, thing)) return false;
    if (TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, thing)) return true;
    m11_prepend_thing_to_square(&w, wall.map, wall.x, wall.y, thing);
    return false;
}

// The held object is put onto the party's side of the wall; it stays in the
// hand when it cannot be linked there, and while a mirror candidate is
// previewed (the hand cannot change then).
bool put_into_wall(M11GameView *view, const Wall &wall) {
    const uint16_t held = view->leader_hand_thing;
    if (view->mirror_candidate_pending) return false;
    TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(view);
    if (m11_prepend_thing_to_square(&view->world, wall.map, wall.x, wall.y, on_side(held, wall.side))) return true;
    // The hand gets back the original value, with its old cell bits, not the copy marked with the
    // wall's side.
    TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, held);
    return false;
}

// The held object and an object of the wall change places, or nothing
// moves at all.
bool exchange_with_wall(M11GameView *view, const Wall &wall, int32_t icon) {
    const uint16_t given = wall_object_on_side(view, wall, icon);
    if (given == 0xFFFF || view->mirror_candidate_pending) return false;
    Tk1World &w = view->world;
    const uint16_t held = view->leader_hand_thing;
    // Unlinking comes first because a failure here leaves nothing to undo: the hand has not been
    // touched yet.
    if (!m11_unlink_thing_from_square(&w, wall.map, wall.x, wall.y, given)) return false;
    TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(view);
    const uint16_t placed = on_side(held, wall.side);
    if (m11_prepend_thing_to_square(&w, wall.map, wall.x, wall.y, placed)) {
        if (TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, given)) return true;
        // The hand refused the wall's object, so the one just placed must come off the wall before
        // the rollback below gives it back to the hand.
        m11_unlink_thing_from_square(&w, wall.map, wall.x, wall.y, placed);
    }
    // Both failures end here, whether the held object could not be linked or the hand refused the
    // other one. Each object returns with its original value.
    TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, held);
    m11_prepend_thing_to_square(&w, wall.map, wall.x, wall.y, given);
    return false;
}

}  // namespace

// The rules judge a snapshot of the wall and the hand taken before anything moves. The steps below
// look at the live hand and chain again, since an earlier evaluation of the same click may have
// filled or emptied the hand. Returns 1 when a mirror's champion was selected or some other
// evaluation was acted on.
int m11_c080_process_front_wall_sensor_click(M11GameView *view, const M11ViewportCell *front) {
    // Only a wall reacts: the floor sensors of an open square in front are
    // not pressed by a click on the air above them.
    if (!view || !view->started || !front || !front->sampled || front->element != TK1_ELEMENT_WALL) return 0;
    Tk1World &w = view->world;
    Tk1DungeonThings *t = w.dungeon_things;
    if (!t || !t->loaded || !t->sensors) return 0;
    // The party sees the side opposite to the way it faces: direction 1 gives side 1 ^ 2 = 3, and
    // direction 0 gives side 2.
    const Wall wall{w.party.map, front->square_x, front->square_y, (w.party.direction & 3) ^ 2};
    Tk1SensorEnumeration sensors;
    const int count = collect_wall_sensors(w, wall, &sensors);
    if (count == 0) return 0;

    Tk1WallSensorContext context{};
    context.x = wall.x;
    context.y = wall.y;
    context.clicked_side = wall.side;
    context.hand_empty = holding(view) ? 0 : 1;
    context.hand_kind = hand_icon(view);
    context.leader = w.party.leader;
    // A negative icon asks for any object on this side, which tells the rules whether the wall
    // holds something at all and what is found first.
    const uint16_t first_object = wall_object_on_side(view, wall, -1);
    context.wall_holds_object = first_object != 0xFFFF;
    context.first_object_kind = context.wall_holds_object ? object_icon(view, first_object) : -1;
    for (int i = 0; i < count; ++i) {
        const Tk1SensorEnumerationEntry &e = sensors.entries[i];
        // For a type 13 sensor on the clicked side, the data word is the icon of the object to
        // look for. One match among such sensors is enough to set the flag.
        if (e.sensor_type == 13 && (e.thing_cell & 3) == wall.side &&
            wall_object_on_side(view, wall, e.sensor_data) != 0xFFFF)
            context.wall_holds_storage_kind = 1;
    }
    Tk1SensorEvaluationList list;
    if (!F0726_SENSOR_ProcessWallClick_Compat(&sensors, count, t->sensors, t->sensor_count, &context, &list) ||
        list.count == 0)
        return 0;

    Tk1SensorEffectList entries{};
    bool audible = false, moved = false, won = false, acted = false;
    // Each pass queues at most one effect, so testing the capacity at the head of the loop keeps
    // every write inside the list.
    for (int i = 0; i < list.count && entries.count < TK1_SENSOR_EFFECT_CAPACITY; ++i) {
        const Tk1SensorEvaluation &e = list.evaluations[i];
        // An evaluation may carry an index outside the sensor table; `valid` guards the direct
        // table reads below.
        const bool valid = e.sensor_index >= 0 && e.sensor_index < t->sensor_count;
        // A selected champion ends the click at once. A refusal moves on without setting `acted`,
        // which decides at the end whether the wall's own status line replaces the mirror's
        // message.
        if (e.action_code == TK1_SENSOR_ACTION_PORTRAIT) {
            // The mirror's data word is the portrait of its champion.
            if (valid && m11_select_mirror_candidate_by_ordinal(view, t->sensors[e.sensor_index].data)) return 1;
            continue;
        }
        acted = true;
        bool object_step = false;
        // A given object has two sources. Without `take_from_wall` a new thing is obtained, and
        // its record is released again if the hand refuses it. Otherwise an object stored on this
        // side is moved out, and only into an empty hand.
        if (e.give_object && !e.take_from_wall) {
            const uint16_t made =
                F0517_DUNGEON_GetObjectForProjectileLauncherOrObjectGenerator_Compat(t, e.give_kind, nullptr, nullptr);
            if (made <= 0xFFFD) {
                if (TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, made))
                    object_step = true;
                else
                    m11_set_object_drop_next(t, made, 0xFFFF);
            }
        } else if (e.give_object && !holding(view)) {
            const uint16_t stored = wall_object_on_side(view, wall, e.give_kind);
            object_step = stored != 0xFFFF && take_from_wall(view, wall, stored);
        }
        // An object that goes into the wall is not consumed as well, even
        // when it could not be put there: it stays in the hand.
        const bool into_wall = e.put_into_wall || (e.exchange_give && e.exchange_put);
        // The held icon is compared again here because an earlier evaluation may have changed what
        // the hand holds.
        if (e.put_into_wall && holding(view) && hand_icon(view) == e.put_kind) object_step = put_into_wall(view, wall);
        if (e.exchange_give && e.exchange_put && holding(view))
            object_step = exchange_with_wall(view, wall, e.exchange_give_kind);
        // An evaluation knows its sensor only by index, so the chain is searched for the full
        // thing value that unlinking works with.
        if (e.remove_sensor && valid) {
            const uint16_t sensor = wall_sensor_thing(w, wall, e.sensor_index);
            if (sensor != 0xFFFF && m11_unlink_thing_from_square(&w, wall.map, wall.x, wall.y, sensor))
                moved = true;
        }
        // Testing `object_step` keeps an object that this same evaluation has just placed in the
        // hand from being consumed straight away.
        if (e.remove_hand_object && !into_wall && !object_step && holding(view) && !view->mirror_candidate_pending) {
            // The consumed object (a key turned in its lock) leaves the
            // world: its record is free for the dungeon to use again.
            const uint16_t held = view->leader_hand_thing;
            TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(view);
            m11_set_object_drop_next(t, held, 0xFFFF);
            moved = true;
        }
        moved |= object_step;
        if (e.once_only && valid) F0272_SENSOR_DisableOnceOnly_Compat(&w, e.sensor_index);
        // Winning queues no further effect for this evaluation, and `won` later keeps the general
        // sensor message from overwriting this one.
        if (e.end_game) {
            won = true;
            m11_set_status(view, "SENSOR", "GAME WON");
        }
        audible |= e.audible != 0;
        // Rotations come once for the whole click, below.
        if (e.end_game || (e.local && e.action_code == TK1_SENSOR_ACTION_LOCAL)) continue;
        Tk1SensorEffect &entry = entries.effects[entries.count++];
        entry = Tk1SensorEffect{};
        entry.sensor_type = valid ? t->sensors[e.sensor_index].sensor_type : 0;
        entry.sensor_index = e.sensor_index;
        entry.delay = e.delay;
        // Local effects that get this far are experience effects bound to the clicked wall, with
        // no particular cell. Remote ones carry the target square and cell from the evaluation,
        // which names no map, hence -1.
        if (e.local) {
            entry.kind = TK1_SENSOR_EFFECT_LOCAL_EXPERIENCE;
            entry.map = wall.map;
            entry.x = wall.x;
            entry.y = wall.y;
            entry.cell = -1;
            entry.action = e.local_action;
        } else {
            entry.kind = TK1_SENSOR_EFFECT_REMOTE;
            entry.map = -1;
            entry.x = e.target_x;
            entry.y = e.target_y;
            entry.cell = e.target_cell;
            entry.action = e.effect;
        }
    }
    // A mirror that refused its champion keeps its own message ("PARTY
    // FULL" and the like) when nothing else on the wall fired.
    if (!acted) return 0;
    // Once-only sensors and sounds were handled above, once each.
    m11_apply_sensor_effects(view, &entries);
    // Held back until the evaluations have finished searching this square's chain. Only a result
    // of 1 counts as a move.
    if (list.rotation.present &&
        F0271_SENSOR_ProcessRotation_Compat(&w, wall.map, list.rotation.x, list.rotation.y, list.rotation.side,
                                            list.rotation.value) == 1)
        moved = true;
    if (audible) m11_audio_emit_source_sound(view, 1, 2);
    if (!won) m11_set_status(view, "WALL", "SENSOR ACTIVATED");
    // Taken, placed and consumed objects alter what the party carries, so the loads are recomputed
    // once for the whole click.
    if (moved) m11_tk1_refresh_carried_loads(view);
    m11_refresh_hash(view);
    return 1;
}

// Corrects the leader's load after a held object has changed weight. Call it after the record is
// updated, with the weight measured beforehand: 3 before and 9 now adds 6 to the load. On a return
// of 0 the load is unchanged, and the caller must undo its edit of the record.
int m11_tk1_apply_fountain_weight_delta(M11GameView *view, uint16_t thing, int32_t old_weight) {
    if (!view || thing > 0xFFFD) return 0;
    Tk1Party &p = view->world.party;
    if (p.leader < 0 || p.leader > 3 || !p.champions[p.leader].present) return 0;
    int32_t weight = 0;
    if (!m11_tk1_carried_object_weight(view, thing, &weight)) return 0;
    Tk1Champion &leader = p.champions[p.leader];
    leader.load = (int16_t)(leader.load + weight - old_weight);
    return 1;
}

// Decides whether the ornament on the wall ahead is a fountain, then either fills the held object
// or, with an empty hand, lets the leader drink.
int m11_tk1_apply_fountain_click(M11GameView *view, const M11ViewportCell *front) {
    if (!view || !view->started || !front || !front->sampled || front->element != TK1_ELEMENT_WALL) return 0;
    const int32_t ordinal = front->wall_ornament_ordinal, map = view->world.party.map;
    // These ranges protect the array lookups below: the map selects one of 32 caches, and the
    // ordinal counts from 1, so ordinal 3 reads `wall[2]`.
    if (ordinal < 1 || ordinal > 16 || map < 0 || map > 31) return 0;
    m11_ensure_ornament_cache(view, map);
    const M11OrnamentCacheMap &cache = view->ornament_cache[map];
    const int32_t global = cache.lists_valid ? cache.wall[ordinal - 1] : -1;
    bool fountain = false;
    // An unusable cache leaves `global` at -1, which stops the loop before its first comparison
    // and so means no fountain.
    for (int32_t i = 0; global >= 0 && i < tk1_v1_g0193_size_pc34(); ++i) fountain |= global == tk1_v1_g0193_get_pc34(i);
    if (!fountain) return 0;

    Tk1World &w = view->world;
    Tk1DungeonThings *t = w.dungeon_things;
    if (holding(view)) {
        const uint16_t thing = view->leader_hand_thing;
        const int32_t index = tk1_thing_index(thing);
        const int32_t icon = tk1_v1_dungeon_get_object_icon_index_pc34(t, thing, w.party.direction);
        // Must be read before the object is filled, since the load is later corrected by the
        // difference between the two weights.
        int32_t old_weight = 0;
        if (!t || !m11_tk1_carried_object_weight(view, thing, &old_weight)) return 0;
        const char *message = nullptr;
        if (tk1_thing_type(thing) == TK1_THING_JUNK && (icon == 8 || icon == 9) && t->junk && index < t->junk_count) {
            // The stored record (charges in bits 6-7 of its fourth byte)
            // and the unpacked one change together.
            uint8_t *raw = tk1_thing_stored_record(t, TK1_THING_JUNK, index);
            // The old values are kept so that both records can be restored when the leader's load
            // cannot be adjusted.
            const uint8_t charges = t->junk[index].charge_count, raw_byte = raw ? raw[3] : 0;
            t->junk[index].charge_count = 3;
            // Only the two charge bits change: a byte of 0x45 becomes 0x05 | 0xC0 = 0xC5.
            if (raw) raw[3] = (uint8_t)((raw[3] & 0x3F) | (3 << 6));
            if (!m11_tk1_apply_fountain_weight_delta(view, thing, old_weight)) {
                t->junk[index].charge_count = charges;
                if (raw) raw[3] = raw_byte;
                return 0;
            }
            message = "CONTAINER FILLED";
        } else if (tk1_thing_type(thing) == TK1_THING_POTION && icon == 195 && t->potions && index < t->potion_count) {
            // The potion's type is the low 7 bits of its fourth stored byte.
            uint8_t *raw = tk1_thing_stored_record(t, TK1_THING_POTION, index);
            const uint8_t type = t->potions[index].type, raw_byte = raw ? raw[3] : 0;
            t->potions[index].type = kWaterPotionType;
            // The top bit is kept and the type below it replaced, so 0x94 becomes 0x80 | 0x0F =
            // 0x8F.
            if (raw) raw[3] = (uint8_t)((raw[3] & 0x80) | kWaterPotionType);
            if (!m11_tk1_apply_fountain_weight_delta(view, thing, old_weight)) {
                t->potions[index].type = type;
                if (raw) raw[3] = raw_byte;
                return 0;
            }
            message = "FLASK FILLED WITH WATER";
        } else {
            // Any other held object leaves the fountain unused; holding it also keeps the leader
            // from drinking.
            return 0;
        }
        // The hand shows the filled object's own icon and name.
        TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, thing);
        m11_set_status(view, "FOUNTAIN", message);
        m11_refresh_hash(view);
        return 1;
    }
    Tk1Party &p = w.party;
    if (p.leader < 0 || p.leader > 3 || !p.champions[p.leader].present) return 0;
    // The level is set rather than added to, so repeated clicks do not push it beyond 2048.
    p.champions[p.leader].water = 2048;
    m11_audio_emit_source_sound_with_volume(view, TK1_SOUND_SWALLOW, 3, 0);
    m11_set_status(view, "FOUNTAIN", "DRANK WATER");
    m11_tk1_refresh_carried_loads(view);
    m11_refresh_hash(view);
    return 1;
}

// Plans the throw twice from one set of inputs. The first plan, at skill level 0, supplies the
// sound, stamina cost, recovery time and experience. Once the experience is awarded, the second
// plan uses the real level and supplies the projectile's energy, attack, launch cell and movement
// delay.
int m11_tk1_f0328_spawn_thrown_thing(M11GameView *view, int32_t champion, Tk1Champion *record, uint16_t thing,
                                     int32_t side) {
    if (!view || !record || thing > 0xFFFD || champion < 0 || champion > 3) return 0;
    Tk1World &w = view->world;
    const Tk1DungeonThings *t = w.dungeon_things;
    if (!t) return 0;
    const int type = tk1_thing_type(thing);
    const int index = tk1_thing_index(thing);
    const bool is_weapon = type == TK1_THING_WEAPON;
    Tk1WeaponInfo info{};
    // Weapon data is looked up for weapons alone; for other things, or when the lookup fails, the
    // weapon fields of the plan stay 0.
    const bool has_info = is_weapon && tk1_v1_dungeon_get_weapon_info_pc34(t, thing, &info) == 1;
    int32_t weight = 0;
    if (!tk1_v1_dungeon_get_object_weight_f0140_pc34(t, thing, &weight)) weight = 0;
    int32_t potion_type = 0, potion_power = 0;
    if (type == TK1_THING_POTION && t->potions && index < t->potion_count) {
        potion_type = t->potions[index].type & 127;
        potion_power = t->potions[index].power;
    }
    Tk1V1ThrowPlanInput in{};
    // The three draws happen once, in a fixed order, whatever is thrown. Both plans reuse them and
    // so describe the same throw; reordering them or adding another would shift the world's random
    // sequence.
    in.random_strength = F0732_COMBAT_RngRandom_Compat(&w.random_state, 16);
    in.random_kinetic = F0732_COMBAT_RngRandom_Compat(&w.random_state, 16);
    in.random_attack = F0732_COMBAT_RngRandom_Compat(&w.random_state, 32);
    in.weight = weight;
    in.strength = record->stat_current[TK1_ATTR_STRENGTH];
    in.max_load = record->max_load;
    in.stamina = record->stamina[0];
    in.max_stamina = record->stamina[1];
    // Reduces bit 3 of the wounds to 0 or 1: wounds of 0x08 give 1, while 0x07 gives 0.
    in.wounded = (record->wounds >> 3) & 1;
    in.is_weapon = is_weapon;
    in.weapon_info_present = has_info;
    in.weapon_class = has_info ? info.weapon_class : 0;
    in.weapon_strength_bonus = has_info ? info.strength : 0;
    in.weapon_kinetic_energy = has_info ? info.kinetic_energy : 0;
    in.class_skill_bonus = has_info ? F0888_ORCH_GetChampionF0312SkillBonus_Compat(&w, champion, info.weapon_class) : 0;
    in.throw_skill_level = 0;
    in.thing = thing;
    in.thing_type = type;
    in.potion_type = potion_type;
    in.potion_power = potion_power;
    in.party_direction = w.party.direction;
    in.side = side & 1;
    Tk1V1ThrowProjectilePlan first{};
    if (!tk1_v1_throw_projectile_plan_f0328_pc34(&in, &first) || !first.ok) return 0;
    m11_audio_emit_source_sound_with_volume(view, first.sound, 3, 0);
    // A champion who is absent or has no health left pays nothing.
    if (first.stamina_cost > 0 && record->present && record->health[0] > 0) {
        const Tk1V1StaminaApplyInput pay{record->stamina[0], record->stamina[1], record->health[0],
                                         first.stamina_cost};
        Tk1V1StaminaApplyPlan paid{};
        if (tk1_v1_action_stamina_apply_plan_f0325_pc34(&pay, &paid) && paid.ok) {
            record->stamina[0] = static_cast<uint16_t>(paid.new_stamina);
            record->health[0] = static_cast<uint16_t>(paid.new_health);
            // Paying stamina can also cost health, and only then are the damage flash and cue
            // started.
            if (paid.health_lost > 0) {
                view->damage_flash_timer = 4;
                view->attack_cue_timer = 3;
                view->attack_cue_target = -1;
            }
        }
    }
    if (first.action_disable_ticks > 0) {
        // The counter kept per champion is one byte, so 300 ticks become 255. The effect, the
        // counter and the scheduled re-enabling all take this limited value and therefore agree.
        const int32_t ticks = first.action_disable_ticks > 255 ? 255 : first.action_disable_ticks;
        view->pending_action_index[champion] = 255;
        view->pending_completion_kind[champion] = 0;
        Tk1V1LiveActionInput effect{4, champion, 255, 0, 0, 0, 0, ticks, w.tick};
        tk1_v1_live_action_effect_materialize_pc34(&view->live_action_effects, &effect, nullptr);
        view->action_disabled_ticks[champion] = static_cast<uint8_t>(ticks);
        TK1_V1_F0330_ScheduleEnableChampionActionPc34Compat(&w, champion, ticks, 0);
    }
    if (first.experience > 0)
        F0884_WORLD_AwardSkillExperience_Compat(&w, champion, kThrowSkill, first.experience, map_difficulty(w),
                                                nullptr);
    // Read after the award, so a level gained through this very throw already counts towards its
    // strength.
    in.throw_skill_level = M11_GameView_GetSkillLevel(view, champion, kThrowSkill);
    Tk1V1ThrowProjectilePlan plan{};
    if (!tk1_v1_throw_projectile_plan_f0328_pc34(&in, &plan) || !plan.ok) return 0;
    if (m11_spawn_action_projectile_ex(view, champion, plan.potion_subtype, 0, plan.kinetic_energy, plan.attack, 0,
                                       plan.launch_cell, w.party.direction, plan.step_energy, plan.potion_power,
                                       thing, 0)) {
        // The movement delay and its direction are recorded only when a projectile was really
        // launched.
        w.projectile_disabled_movement_ticks = plan.movement_disable_ticks;
        w.last_projectile_disabled_direction = (uint32_t)plan.direction;
    }
    return 1;
}
