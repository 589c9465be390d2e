/*
 * Carries out a click on one side of a wall square: it walks the square's chain of things, tests
 * the sensors on that side against what the hand holds, and lets those that react change the hand,
 * the chain or both, request a sound and raise an event. The entry points differ in where the hand
 * comes from and share one core loop. That loop edits the chain while walking it, so it keeps the
 * previous and the next thing at hand and leaves the rotation of the sensors until the walk is
 * over. Chain links and the hand are 16-bit things, and values above 0xFFFD name nothing.
 */
#include "rqz/runtime/rqz_v1_wall_clicks.h"

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_movement.h"
#include "rqz/runtime/rqz_v1_object_squares.h"
#include "rqz/runtime/rqz_v1_group_moves.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"

namespace {

// Bounds the chain walks below, so that a chain linked back into itself ends the loop instead of
// hanging it.
constexpr int kWalkLimit = 127;

// A thing packs its cell in bits 14-15, its type in bits 10-13 and its record number in the low
// ten bits: 0x9405 is cell 2, type 5, number 5.
int thing_type(uint16_t thing) { return (thing >> 10) & 15; }

uint8_t *record_of(const RqzV1Dungeon *d, uint16_t thing, int *size = nullptr) {
    int n = 0;
    uint8_t *r = rqz_v1_dungeon_get_thing_record(d, thing, nullptr, nullptr, &n);
    if (size) *size = r ? n : 0;
    return r;
}

bool is_object(uint16_t thing) { return thing <= 0xFFFD && thing_type(thing) >= 5 && thing_type(thing) <= 13; }

bool later_sensor_on_side(const RqzV1Dungeon *d, uint16_t sensor, int side) {
    return rqz_v1_runtime_has_later_wall_cell_sensor(d, sensor, side) == 1;
}

// A negative head, meaning no chain, becomes the end marker, which is above 0xFFFD and so stops a
// walk before its first step.
uint16_t square_head(const RqzV1Dungeon *d, int map, int x, int y) {
    const int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    return head < 0 ? (uint16_t)RQZ_THING_END : (uint16_t)head;
}

uint16_t wall_object_of_type(const RqzV1Dungeon *d, int map, int x, int y, int side, int type) {
    uint16_t found = RQZ_THING_NONE;
    rqz_v1_runtime_find_wall_cell_object_of_type(d, square_head(d, map, x, y), side, type, &found);
    return found;
}

uint16_t first_object(const RqzV1Dungeon *d, int map, int x, int y) {
    uint16_t found = RQZ_THING_NONE;
    rqz_v1_runtime_find_first_square_object(d, square_head(d, map, x, y), &found);
    return found;
}

// Appends an object to the square with the clicked side as its cell.
bool put_on_wall(RqzV1Dungeon *d, uint16_t thing, int map, int x, int y, int side) {
    uint8_t *r = record_of(d, thing);
    if (!r) return false;
    // The object goes to the tail, so its own link must say end before it is appended; a link left
    // from elsewhere would pull foreign things into this square. The cell bits are replaced by the
    // side: 0x1405 put on side 2 is appended as 0x9405.
    gk_put_le16(r, RQZ_THING_END);
    return rqz_v1_runtime_append_thing_to_square_tail(
               d, (uint16_t)((thing & 0x3FFF) | (side << 14)), map, x, y) == 1;
}

// Gives back the thing with its cell bits cleared, or RQZ_THING_NONE if it could not be unlinked.
uint16_t take_from_wall(RqzV1Dungeon *d, uint16_t thing, int map, int x, int y) {
    if (!rqz_v1_runtime_unlink_thing_from_square(d, thing, map, x, y)) return RQZ_THING_NONE;
    return (uint16_t)(thing & 0x3FFF);
}

}  // namespace

// The search starts behind the given sensor and stops at the first thing of a type above 3, so
// sensors are expected to stand before the objects in a chain. The core uses it to let just the
// last sensor of a side react for some kinds.
int rqz_v1_runtime_has_later_wall_cell_sensor(const RqzV1Dungeon *dungeon, uint16_t sensor,
                                               int cell) {
    if (!dungeon || sensor > 0xFFFD) return 0;
    uint16_t t = rqz_v1_dungeon_f0159_get_next_thing_pc34(dungeon, sensor);
    for (int step = 0; step < kWalkLimit && t <= 0xFFFD && thing_type(t) <= 3; ++step) {
        if (thing_type(t) == 3 && ((t >> 14) & 3) == cell) return 1;
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(dungeon, t);
    }
    return 0;
}

int rqz_v1_runtime_find_wall_cell_object_of_type(const RqzV1Dungeon *dungeon, uint16_t first,
                                                 int cell, int object_type, uint16_t *thing) {
    if (thing) *thing = RQZ_THING_NONE;
    if (!dungeon) return 0;
    uint16_t t = first;
    for (int step = 0; step < kWalkLimit && t <= 0xFFFD; ++step) {
        if (is_object(t) && ((t >> 14) & 3) == cell &&
            rqz_v1_runtime_object_type_from_thing(dungeon, t) == object_type) {
            if (thing) *thing = t;
            return 1;
        }
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(dungeon, t);
    }
    return 0;
}

int rqz_v1_runtime_find_first_square_object(const RqzV1Dungeon *dungeon, uint16_t first,
                                            uint16_t *thing) {
    if (thing) *thing = RQZ_THING_NONE;
    if (!dungeon) return 0;
    uint16_t t = first;
    for (int step = 0; step < kWalkLimit && t <= 0xFFFD; ++step) {
        if (is_object(t)) {
            if (thing) *thing = t;
            return 1;
        }
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(dungeon, t);
    }
    return 0;
}

// The caller must pass the thing that directly precedes the sensor, since its link is overwritten
// without checking that it pointed there. The two are compared without their cell bits, so one
// record under two cells is refused.
int rqz_v1_runtime_remove_wall_sensor_after_previous(RqzV1Dungeon *dungeon, uint16_t previous,
                                                     uint16_t sensor) {
    if (!dungeon || previous > 0xFFFD || sensor > 0xFFFD || thing_type(sensor) != 3 ||
        (previous & 0x3FFF) == (sensor & 0x3FFF))
        return 0;
    int psize = 0, ssize = 0;
    uint8_t *p = record_of(dungeon, previous, &psize);
    uint8_t *s = record_of(dungeon, sensor, &ssize);
    if (!p || !s || psize < 2 || ssize < 2) return 0;
    // The sensor's link has to be copied out first, because the next line overwrites it.
    gk_put_le16(p, gk_le16(s));
    gk_put_le16(s, RQZ_THING_NONE);
    return 1;
}

// With a hand pointer the click can take, place, swap or use up objects. Without one, object_type
// stands for the held object, a negative value for an empty hand, and sensors that would have to
// change the hand do not react. Returns 1 if at least one sensor fired.
int rqz_v1_runtime_trigger_wall_ornament_click_core(RqzV1Runtime *runtime, int x, int y, int side,
                                                    int object_type, uint16_t *hand) {
    if (!runtime || !runtime->own_dungeon || side < 0 || side > 3) return 0;
    RqzV1Dungeon *d = runtime->own_dungeon;
    if (d->layout != RQZ_DUNGEON_LAYOUT_BYTES || !d->data) return 0;
    const int map = (int)runtime->party_map;
    const int raw = rqz_v1_dungeon_get_raw_square(d, map, x, y);
    const int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    if (raw < 0 || rqz_v1_dungeon_get_square_type(d, map, x, y) != 0 || head < 0) return 0;
    auto hand_type = [&]() {
        if (!hand) return object_type;
        return *hand > 0xFFFD ? -1 : rqz_v1_runtime_object_type_from_thing(d, *hand);
    };
    auto hand_empty = [&]() { return hand ? *hand > 0xFFFD : object_type < 0; };
    int held = hand_type();
    bool rotate = false, fired_any = false;
    uint16_t previous = RQZ_THING_NONE;
    uint16_t t = (uint16_t)head;
    for (int step = 0; step < kWalkLimit && t <= 0xFFFD && thing_type(t) <= 3; ++step) {
        int size = 0;
        uint8_t *s = thing_type(t) == 3 ? record_of(d, t, &size) : nullptr;
        // Things that are no sensor of this side still become the previous one, because removal
        // needs the direct predecessor in the chain, whichever side that is on.
        if (!s || size < 8 || rqz_v1_teleporter_rotation_thing_cell_pc34_compat(t) != side) {
            previous = t;
            t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t);
            continue;
        }
        const uint16_t w1 = gk_le16(s + 2), w2 = gk_le16(s + 4), w3 = gk_le16(s + 6);
        // The low seven bits choose the case below and the upper nine are the object type to
        // compare with: 0x0203 is kind 3 with value 4.
        const int kind = w1 & 0x7F, value = w1 >> 7;
        const int effect = (w2 >> 3) & 3, reverted = (w2 >> 5) & 1;
        const bool empty = hand_empty();
        const bool matches = !empty && held == value;
        bool reacts = false, blocked = false, removes = false;
        int action = 0, sends = -1;
        switch (kind) {
        case 1: reacts = effect != 3; break;
        case 2: reacts = reverted == (empty ? 1 : 0); break;
        // Without the reverted bit a held object that does not match blocks the sensor; with it,
        // one that matches does. An empty hand counts as no match.
        case 3: reacts = true, blocked = matches != (reverted == 0); break;
        case 4:
            reacts = hand || empty;
            blocked = matches != (reverted == 0);
            if (!empty) action = 3;
            break;
        case 11:
        case 17:
            // The block test is the one of kinds 3 and 4 written the other way round. Kind 17 also
            // leaves the chain after firing, except at the head, where there is no previous thing
            // whose link could be mended.
            reacts = (hand || empty) && !later_sensor_on_side(d, t, side);
            blocked = matches == (reverted != 0);
            if (!empty) action = 3;
            removes = kind == 17 && (uint16_t)head != t;
            break;
        case 12:
            reacts = hand && !later_sensor_on_side(d, t, side) && empty &&
                     runtime->timeline.tick == runtime->game_tick;
            action = 4;
            break;
        case 13:
            // Acts as a holder for one object type: an empty hand takes such an object from this
            // side and sends 1, a hand with that type puts it there and sends 0. It does not react
            // if the side has nothing to take or is already filled with that type.
            if (!hand) break;
            if (empty) {
                reacts = wall_object_of_type(d, map, x, y, side, value) != RQZ_THING_NONE;
                action = 1, sends = 1;
            } else if (held == value) {
                reacts = wall_object_of_type(d, map, x, y, side, value) == RQZ_THING_NONE;
                action = 2, sends = 0;
            }
            break;
        case 16:
            reacts = hand && !later_sensor_on_side(d, t, side) && !empty && held == value &&
                     first_object(d, map, x, y) != RQZ_THING_NONE;
            action = 5;
            break;
        default: break;
        }
        // Effect 3 lets a blocked sensor fire too: it sends 1 when blocked and 0 when not, unless
        // the case has set sends. Other effects need an unblocked sensor and are sent as they are.
        const bool fires = effect == 3 ? reacts : reacts && !blocked;
        int sent = effect;
        if (effect == 3) sent = sends >= 0 ? sends : blocked ? 1 : 0;
        if (!fires) {
            previous = t;
            t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t);
            continue;
        }
        // The action; one that cannot be done skips the sensor.
        bool done = true;
        // A sensor that fired although blocked just reports; without this a wrong object would be
        // used up.
        if (blocked && effect == 3) action = 0;
        switch (action) {
        case 1: {
            const uint16_t o = wall_object_of_type(d, map, x, y, side, value);
            const uint16_t taken = take_from_wall(d, o, map, x, y);
            done = taken != RQZ_THING_NONE;
            if (done) *hand = taken;
            break;
        }
        case 2:
            done = put_on_wall(d, *hand, map, x, y, side);
            if (done) *hand = RQZ_THING_NONE;
            break;
        case 3:
            if (hand && *hand <= 0xFFFD) {
                if (uint8_t *r = record_of(d, *hand)) gk_put_le16(r, RQZ_THING_NONE);
                *hand = RQZ_THING_NONE;
            }
            break;
        case 4: {
            RqzV1NewObjectReceipt made;
            done = rqz_v1_runtime_f0167_new_object_receipt_pc34(d, t, &made) == 1;
            if (done) *hand = (uint16_t)made.thing;
            break;
        }
        case 5: {
            // The wall object comes off before the held one is put down, as the search would
            // otherwise have two objects to choose from. If placing fails, the taken object goes
            // back under its old cell, at the tail of the chain, and the hand keeps what it held.
            const uint16_t o = first_object(d, map, x, y);
            const uint16_t taken = take_from_wall(d, o, map, x, y);
            done = taken != RQZ_THING_NONE;
            if (done && !put_on_wall(d, *hand, map, x, y, side)) {
                put_on_wall(d, taken, map, x, y, (o >> 14) & 3);
                done = false;
            }
            if (done) *hand = taken;
            break;
        }
        default: break;
        }
        if (!done) {
            previous = t;
            t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t);
            continue;
        }
        fired_any = true;
        if (kind == 11 || kind == 12 || action == 1 || action == 2) rotate = true;
        if (w2 & 0x40) rqz_v1_runtime_request_source_sound(runtime, 1, x, y, 1);
        // A switch that works once goes dead after it worked.
        if (w2 & 4) s[2] &= 0x80;
        // Read before the event is raised, so the walk goes on from here whatever the event does.
        // After a removal the successor is read from the previous thing instead, and previous
        // stays put, since the removed sensor no longer belongs to the chain.
        uint16_t next = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t);
        if (removes && rqz_v1_runtime_remove_wall_sensor_after_previous(d, previous, t)) {
            next = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, previous);
        } else {
            previous = t;
        }
        if (!(w2 & 0x800))
            rqz_v1_runtime_trigger_floor_sensor_event(runtime, map, sent, (w3 >> 6) & 31,
                                                      (w3 >> 11) & 31, (w3 >> 4) & 3,
                                                      (w2 >> 7) & 15, nullptr);
        // The action may have changed the hand, and the sensors still to come are compared with
        // what it holds now.
        held = hand_type();
        t = next;
    }
    // Done after the walk because reordering the sensors during it would make the loop skip or
    // repeat some.
    if (rotate) rqz_v1_runtime_rotate_wall_cell_sensors(d, map, x, y, side);
    return fired_any ? 1 : 0;
}

int rqz_v1_runtime_trigger_wall_ornament_click(RqzV1Runtime *runtime, int x, int y, int side,
                                               int object_type) {
    return rqz_v1_runtime_trigger_wall_ornament_click_core(runtime, x, y, side, object_type,
                                                           nullptr);
}

int rqz_v1_runtime_trigger_wall_ornament_click_ex(RqzV1Runtime *runtime, int x, int y, int side,
                                                  uint16_t *hand) {
    if (!hand) return 0;
    return rqz_v1_runtime_trigger_wall_ornament_click_core(runtime, x, y, side, -1, hand);
}

int rqz_v1_runtime_trigger_wall_ornament_click_runtime_hand(RqzV1Runtime *runtime, int x, int y,
                                                            int side) {
    if (!runtime || !runtime->party_active) return 0;
    // The party may store an empty hand as 0, which the core would take for a real thing, so it is
    // turned into RQZ_THING_NONE. The result is written back whether or not a sensor fired, so a
    // stored 0 becomes RQZ_THING_NONE.
    uint16_t hand =
        runtime->party.leader_hand == 0 ? (uint16_t)RQZ_THING_NONE : runtime->party.leader_hand;
    const int fired = rqz_v1_runtime_trigger_wall_ornament_click_core(runtime, x, y, side, -1, &hand);
    runtime->party.leader_hand = hand;
    return fired;
}
