/*
 * Finds, links and moves the objects that lie on dungeon squares, and runs what their coming and
 * going sets off. Things are 16-bit words whose records begin with the word of the next thing, so
 * each square holds a chain that the code walks and rewrites directly in the dungeon data. An
 * object move runs the sensors of the square being left, relinks the record, runs the sensors of
 * the square entered, then lets teleporters, stairs and pits carry the object on. The sensor and
 * consequence steps demand that the runtime's own dungeon is also the current one. A separate path
 * turns a launcher sensor's data into a new, unlinked object record.
 */
#include "rqz/runtime/rqz_v1_object_squares.h"

#include <cstdio>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "rqz/runtime/rqz_v1_group_moves.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_movement.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/rules/tk1_thing_digest.h"

namespace {

// Bits 10 to 13 of a thing word hold its type, bits 0 to 9 its index and bits 14 and 15 its cell.
// 0x5423 is thus type 5, index 0x23, in cell 1.
int thing_type(uint16_t thing) { return (thing >> 10) & 15; }
// Masks off the two cell bits, so a thing still matches itself after it has been given another
// cell.
bool same_thing(uint16_t a, uint16_t b) { return (a & 0x3FFF) == (b & 0x3FFF); }
// Words above 0xFFFD are end or none marks, not things; they must be refused before their type
// bits are read.
bool is_object(uint16_t thing) {
    return thing <= 0xFFFD && thing_type(thing) >= 5 && thing_type(thing) <= 13;
}

// Sets size to 0 before anything can fail, so a caller that tests only the size also refuses a
// missing record. The pointer leads to the live record, and writes through it change the dungeon.
uint8_t *record(const RqzV1Dungeon *d, uint16_t thing, int *size) {
    if (size) *size = 0;
    if (!d || thing > 0xFFFD) return nullptr;
    return rqz_v1_dungeon_get_thing_record(d, thing, nullptr, nullptr, size);
}

bool byte_layout(const RqzV1Dungeon *d) {
    return d && d->data && d->layout == RQZ_DUNGEON_LAYOUT_BYTES;
}

// A negative raw square is taken as "no such square", which leaves the range check of x and y to
// the square lookup.
bool valid_square(const RqzV1Dungeon *d, int map, int x, int y) {
    return byte_layout(d) && map >= 0 && map < d->map_count &&
           rqz_v1_dungeon_get_raw_square(d, map, x, y) >= 0;
}

uint32_t hash_of(const uint8_t *r, int size) { return gk_fnv1a32(r, (size_t)size); }

// The dungeon the rules of objects act on must be the one the square
// layer moves things in.
bool usable(const RqzV1Runtime *rt, const RqzV1Dungeon *d) {
    return rt && d && rt->own_dungeon == d && d == rqz_v1_dungeon_get_current() && byte_layout(d);
}

// Puts a thing at the end of a square's chain (making the square's
// first-thing entry when it had none).
bool append(RqzV1Dungeon *d, uint16_t thing, int map, int x, int y) {
    return rqz_v1_runtime_append_thing_to_square_tail(d, thing, map, x, y) == 1;
}

}  // namespace

// Bit 0x10 of the raw square says that it has a first-thing entry. Testing it first keeps this a
// pure lookup: a square without an entry gives null and never reaches the create call. The move
// code writes a new head through the returned pointer.
uint8_t *rqz_v1_runtime_square_first_thing_ptr(RqzV1Dungeon *dungeon, int map, int x, int y) {
    if (!valid_square(dungeon, map, x, y)) return nullptr;
    if (!(rqz_v1_dungeon_get_raw_square(dungeon, map, x, y) & 0x10)) return nullptr;
    return rqz_v1_runtime_create_square_first_thing_ptr(dungeon, map, x, y, RQZ_THING_NONE, 0);
}

// Compares whole words, cell bits included, so the object must be asked for with the cell it has
// in the chain. A square with no first thing gives a negative head and counts as an empty chain.
int rqz_v1_runtime_square_contains_thing(const RqzV1Dungeon *dungeon, uint16_t thing, int map,
                                         int x, int y) {
    if (!valid_square(dungeon, map, x, y) || thing > 0xFFFD) return 0;
    const int head = rqz_v1_dungeon_get_first_thing(dungeon, map, x, y);
    uint16_t t = head < 0 ? (uint16_t)RQZ_THING_END : (uint16_t)head;
    // The step limit ends the walk even if the links form a loop; a thing beyond the 128th is
    // reported as absent.
    for (int step = 0; step < 128 && t <= 0xFFFD; ++step) {
        if (t == thing) return 1;
        t = rqz_v1_runtime_next_thing(dungeon, t);
    }
    return 0;
}

// Turns end and none marks into RQZ_THING_END without a record lookup, so chain walks can pass on
// whatever word they hold.
uint16_t rqz_v1_runtime_next_thing(const RqzV1Dungeon *dungeon, uint16_t thing) {
    if (thing > 0xFFFD) return RQZ_THING_END;
    return rqz_v1_runtime_sensor_next_thing(dungeon, thing);
}

uint16_t rqz_v1_runtime_sensor_next_thing(const RqzV1Dungeon *dungeon, uint16_t thing) {
    int size = 0;
    const uint8_t *r =
        dungeon ? rqz_v1_dungeon_get_thing_record(dungeon, thing, nullptr, nullptr, &size)
                : nullptr;
    // The first word of a record is its link. A missing or too short record reads as the end of
    // the chain, so walks stop there instead of failing.
    return r && size >= 2 ? gk_le16(r) : (uint16_t)RQZ_THING_END;
}

// Works on the runtime's own dungeon, or on the current one when there is no runtime or it owns
// none. It overwrites just this one link: whatever the thing pointed to before is cut off unless
// the caller has kept it.
int rqz_v1_runtime_set_thing_next(RqzV1Runtime *runtime, uint16_t thing, uint16_t next) {
    const RqzV1Dungeon *d =
        runtime && runtime->own_dungeon ? runtime->own_dungeon : rqz_v1_dungeon_get_current();
    int size = 0;
    uint8_t *r = record(d, thing, &size);
    if (!r || size < 2) return 0;
    gk_put_le16(r, next);
    return 1;
}

// Narrower than is_object, which also accepts types 11 to 13.
int rqz_v1_runtime_thing_type_is_floor_object(int type) { return type >= 5 && type <= 10; }

// Goes from the thing to its record, from the record to an info index, and from there to the
// object type that sensors compare with their data. Gives -1 for non-objects and for records that
// yield no index.
int rqz_v1_runtime_object_type_from_thing(const RqzV1Dungeon *dungeon, uint16_t thing) {
    if (!is_object(thing)) return -1;
    int size = 0;
    const uint8_t *r = record(dungeon, thing, &size);
    const int info =
        r ? rqz_v1_runtime_object_info_index_from_record(thing_type(thing), r, size) : -1;
    return info < 0 ? -1 : tk1_v1_dungeon_get_object_type_for_info_index_pc34(info);
}

// Moves a thing from one chain to the tail of another in three stages: find the word that links to
// it, find the target's last link, then write. Nothing in the dungeon is written before both
// searches succeed, so a refusal leaves both chains as they were. Both squares must already have a
// first-thing entry. No sensors run here; that is left to the caller.
int rqz_v1_runtime_f0163_f0164_object_move_receipt_pc34(RqzV1Dungeon *dungeon, uint16_t thing,
                                                        int from_map, int from_x, int from_y,
                                                        int to_map, int to_x, int to_y,
                                                        RqzV1ObjectMoveReceipt *receipt) {
    if (!receipt) return 0;
    *receipt = RqzV1ObjectMoveReceipt{};
    // The request is copied in before the checks, so a refused receipt still tells what was asked,
    // with valid left at 0.
    receipt->thing = thing;
    receipt->from_map = from_map, receipt->from_x = from_x, receipt->from_y = from_y;
    receipt->to_map = to_map, receipt->to_x = to_x, receipt->to_y = to_y;
    // previous stays RQZ_THING_NONE when the thing turns out to be the head of the source chain.
    receipt->source_first = receipt->previous = receipt->old_next = RQZ_THING_NONE;
    if (!byte_layout(dungeon) || thing > 0xFFFD ||
        (from_map == to_map && from_x == to_x && from_y == to_y))
        return 0;
    if (!rqz_v1_runtime_f0141_g0209_object_info_receipt_pc34(dungeon, thing, &receipt->object))
        return 0;
    uint8_t *source = rqz_v1_runtime_square_first_thing_ptr(dungeon, from_map, from_x, from_y);
    uint8_t *target = rqz_v1_runtime_square_first_thing_ptr(dungeon, to_map, to_x, to_y);
    if (!source || !target) return 0;
    receipt->source_first = gk_le16(source);
    // The word that names the thing: the square's head or its predecessor's link.
    uint8_t *link = source;
    uint8_t *rec = nullptr;
    int size = 0;
    // Keeps link one word behind the thing under test. For a chain A, B, C and a move of B, the
    // walk ends with link at A's record, previous as A and rec as B's record.
    for (int step = 0; step < 128; ++step) {
        const uint16_t t = gk_le16(link);
        if (t > 0xFFFD) return 0;
        uint8_t *r = record(dungeon, t, &size);
        if (!r || size < 2) return 0;
        // Cells are ignored here, while the word written to the target is the caller's own, so a
        // move can also give the thing a new cell.
        if (same_thing(t, thing)) {
            rec = r;
            break;
        }
        receipt->previous = t;
        link = r;
    }
    // rec is null when 128 steps went by without a match. The type in the word must also agree
    // with the one the info lookup found.
    if (!rec || thing_type(thing) != receipt->object.type || size < 4) return 0;
    receipt->hash_before = hash_of(rec, size);
    uint8_t *tail = target;
    // Stops at the word that holds an end mark, which is the head entry itself if the target is
    // empty. The test for the end comes before the step limit, so a target with 127 things is
    // still accepted and grows to 128, the most that rqz_v1_runtime_square_contains_thing will
    // walk.
    for (int step = 0;; ++step) {
        const uint16_t t = gk_le16(tail);
        if (t > 0xFFFD) break;
        if (step >= 127) return 0;
        int tsize = 0;
        uint8_t *r = record(dungeon, t, &tsize);
        if (!r || tsize < 2) return 0;
        tail = r;
    }
    // The destination's end may be the thing itself only on the same
    // square, refused above; a chain that loops into it is broken.
    if (tail == rec) return 0;
    // The old link has to be read before the record is marked as the end, or the rest of the
    // source chain would be lost. With A, B, C and B moving, A now points to C, B becomes an end,
    // and the target's tail names B.
    receipt->old_next = gk_le16(rec);
    gk_put_le16(link, (uint16_t)receipt->old_next);
    gk_put_le16(rec, RQZ_THING_END);
    gk_put_le16(tail, thing);
    // The hash covers the link word too, so it differs from hash_before unless old_next was
    // already RQZ_THING_END.
    receipt->hash_after = hash_of(rec, size);
    receipt->valid = 1;
    std::snprintf(receipt->text, sizeof receipt->text,
                  "object %04X moved from %d:%d,%d to %d:%d,%d", thing, from_map, from_x, from_y,
                  to_map, to_x, to_y);
    return 1;
}

// Carries out a complete move with its side effects. The object may end up elsewhere than the
// asked target, since a teleporter, stairs or pit there moves it on; that final place stays in
// local variables, and the result says just that the move was made.
int rqz_v1_runtime_f0267_move_original_object(RqzV1Runtime *runtime, uint16_t thing, int from_map,
                                              int from_x, int from_y, int to_map, int to_x,
                                              int to_y) {
    RqzV1Dungeon *d = runtime ? runtime->own_dungeon : nullptr;
    // The target's first-thing entry is checked here, although the move itself checks it again, so
    // that a target without one is refused before any sensor has fired.
    if (!usable(runtime, d) || !valid_square(d, from_map, from_x, from_y) ||
        !valid_square(d, to_map, to_x, to_y) || !is_object(thing) ||
        !rqz_v1_runtime_square_first_thing_ptr(d, to_map, to_x, to_y))
        return 0;
    int size = 0;
    if (!record(d, thing, &size) || size < 4 ||
        !rqz_v1_runtime_square_contains_thing(d, thing, from_map, from_x, from_y))
        return 0;
    // Runs while the object is still in the source chain. The sensor code skips the object itself
    // when it looks at what else is there, so it sees the square as it will be without it.
    rqz_v1_runtime_process_object_floor_sensors_at(runtime, d, thing, from_map, from_x, from_y, 0);
    RqzV1ObjectMoveReceipt receipt;
    if (!rqz_v1_runtime_f0163_f0164_object_move_receipt_pc34(d, thing, from_map, from_x, from_y,
                                                             to_map, to_x, to_y, &receipt))
        return 0;
    ++runtime->dungeon_changes;
    rqz_v1_runtime_process_object_floor_sensors_at(runtime, d, thing, to_map, to_x, to_y, 1);
    uint16_t moved = thing;
    // Copies for the consequence call, which rewrites the thing and its place as the object
    // travels.
    int map = to_map, x = to_x, y = to_y;
    rqz_v1_runtime_apply_object_consequences_at_square(
        runtime, d, &moved, rqz_v1_teleporter_rotation_thing_cell_pc34_compat(thing), &map, &x, &y);
    return 1;
}

// Runs the sensors of a square for an object that enters (entering nonzero) or leaves, and returns
// how many acted. It may be called with the object still linked or just linked, because the object
// is left out of the count of others. Wall squares are passed to the wall version.
int rqz_v1_runtime_process_object_floor_sensors_at(RqzV1Runtime *runtime, RqzV1Dungeon *dungeon,
                                                   uint16_t thing, int map, int x, int y,
                                                   int entering) {
    if (!usable(runtime, dungeon) || !valid_square(dungeon, map, x, y) || !is_object(thing))
        return 0;
    // An object put into or taken from a wall wakes the sensors of its cell.
    if (rqz_v1_dungeon_get_square_type(dungeon, map, x, y) == 0)
        return rqz_v1_runtime_process_object_wall_sensors_at(runtime, dungeon, thing, map, x, y,
                                                             entering);
    const int object_type = rqz_v1_runtime_object_type_from_thing(dungeon, thing);
    if (object_type < 0) return 0;
    // The first walk gathers what else is on the square. This must be complete before any sensor
    // is judged, since things later in the chain count as well.
    bool group = false, other_object = false, other_same = false;
    const int head = rqz_v1_dungeon_get_first_thing(dungeon, map, x, y);
    const uint16_t first = head < 0 ? (uint16_t)RQZ_THING_END : (uint16_t)head;
    uint16_t t = first;
    for (int step = 0; step < 127 && t <= 0xFFFD; ++step) {
        if (thing_type(t) == 4) group = true;
        if (is_object(t) && !same_thing(t, thing)) {
            other_object = true;
            if (rqz_v1_runtime_object_type_from_thing(dungeon, t) == object_type) other_same = true;
        }
        t = rqz_v1_runtime_next_thing(dungeon, t);
    }
    int fired = 0, local_action = -1;
    t = first;
    for (int step = 0; step < 127 && t <= 0xFFFD; ++step) {
        int size = 0;
        uint8_t *s = record(dungeon, t, &size);
        if (!s || size < 2) break;
        // The second word holds the kind in its low 7 bits and the data above them: 0x0284 is kind
        // 4 with data 5. Things that are not sensors get kind 0, which matches no case below.
        const int kind = thing_type(t) == 3 && size >= 8 ? s[2] & 0x7F : 0;
        const int data = thing_type(t) == 3 && size >= 8 ? gk_le16(s + 2) >> 7 : 0;
        // Kind 1 reacts when the object is the first to come or the last to go, with no type 4
        // thing there either. Kind 4 reacts to one object type, and only if no other object of
        // that type lies there.
        const bool fires = (kind == 1 && !group && !other_object) ||
                           (kind == 4 && data == object_type && !other_same);
        if (fires) {
            const uint16_t w2 = gk_le16(s + 4), w3 = gk_le16(s + 6);
            // c is 0 for entering and 1 for leaving, swapped if bit 5 of w2 is set. Effect 3
            // follows the object: with w2 at 0x18, entering gives effect 0 and leaving gives 1.
            // Other effects act just when c is 0, so 0x08 acts on entering and 0x28 on leaving.
            const int c = (entering ? 0 : 1) ^ ((w2 >> 5) & 1);
            int effect = (w2 >> 3) & 3;
            bool acts = true;
            if (effect == 3)
                effect = c;
            else
                acts = c == 0;
            if (acts) {
                ++fired;
                if (w2 & 0x40) rqz_v1_runtime_request_source_sound(runtime, 1, x, y, 1);
                // Clears the kind so that the sensor cannot match again, but keeps bit 7, which is
                // the lowest bit of the data.
                if (w2 & 4) s[2] &= 0x80;
                if (w2 & 0x800) {
                    // Local value 10 acts at once. Any other value is kept until the walk is over,
                    // and if several sensors set one, the last counts.
                    if ((w3 & 0xFFF) == 10)
                        rqz_v1_runtime_add_party_steal_skill_experience(runtime, 0);
                    else
                        local_action = w3 & 0xFFF;
                } else {
                    // The target is packed into w3: for 0x1950 the call receives 5, 3 and 1 from
                    // bits 6 to 10, 11 to 15 and 4 to 5.
                    rqz_v1_runtime_trigger_floor_sensor_event(runtime, map, effect, (w3 >> 6) & 31,
                                                              (w3 >> 11) & 31, (w3 >> 4) & 3,
                                                              (w2 >> 7) & 15, nullptr);
                }
            }
        }
        t = gk_le16(s);
    }
    if (local_action == 1 || local_action == 2)
        rqz_v1_runtime_rotate_wall_cell_sensors(
            dungeon, map, x, y, rqz_v1_teleporter_rotation_thing_cell_pc34_compat(thing));
    return fired;
}

// The wall counterpart of the floor sensors. It works per cell: just the sensors and objects that
// share the object's cell bits matter, so the other sides of the wall are not disturbed.
int rqz_v1_runtime_process_object_wall_sensors_at(RqzV1Runtime *runtime, RqzV1Dungeon *dungeon,
                                                  uint16_t thing, int map, int x, int y,
                                                  int added) {
    if (!usable(runtime, dungeon) || !valid_square(dungeon, map, x, y) || !is_object(thing) ||
        rqz_v1_dungeon_get_square_type(dungeon, map, x, y) != 0)
        return 0;
    const int object_type = rqz_v1_runtime_object_type_from_thing(dungeon, thing);
    if (object_type < 0) return 0;
    const int cell = (thing >> 14) & 3;
    const int head = rqz_v1_dungeon_get_first_thing(dungeon, map, x, y);
    const uint16_t first = head < 0 ? (uint16_t)RQZ_THING_END : (uint16_t)head;
    // What else lies in the object's cell.
    bool same_type = false, other_type = false;
    uint16_t t = first;
    for (int step = 0; step < 127 && t <= 0xFFFD; ++step) {
        // The object itself is left out, so the outcome does not depend on whether it is linked at
        // the time of the call.
        if (is_object(t) && ((t >> 14) & 3) == cell && !same_thing(t, thing)) {
            if (rqz_v1_runtime_object_type_from_thing(dungeon, t) == object_type)
                same_type = true;
            else
                other_type = true;
        }
        t = rqz_v1_runtime_next_thing(dungeon, t);
    }
    int fired = 0, local_action = -1;
    t = first;
    // Ends at the first thing of type 4 or above, so a sensor linked behind an object or group is
    // not reached.
    for (int step = 0; step < 127 && t <= 0xFFFD && thing_type(t) < 4; ++step) {
        int size = 0;
        uint8_t *s = record(dungeon, t, &size);
        if (!s || size < 2) break;
        // Taken before the sensor acts, so the walk keeps its course whatever an event does to
        // this record's link.
        const uint16_t next = gk_le16(s);
        if (thing_type(t) != 3 || size < 8 || ((t >> 14) & 3) != cell) {
            t = next;
            continue;
        }
        RqzV1SensorWords w{};
        rqz_v1_runtime_decode_sensor_words(gk_le16(s), gk_le16(s + 2), gk_le16(s + 4),
                                           gk_le16(s + 6), &w);
        // Kinds outside 1 to 3 are skipped. Kind 1 wants no other object in the cell, kind 2 wants
        // the object type given by its data with no second one of that type, and kind 3 wants a
        // different type from its data with no object of yet another type beside it.
        bool skip = w.kind < 1 || w.kind > 3;
        if (w.kind == 1) skip = same_type || other_type;
        if (w.kind == 2) skip = object_type != w.data || same_type;
        if (w.kind == 3) skip = object_type == w.data || other_type;
        if (!skip) {
            const int c = added ? 1 : 0;
            // Triggered by adding when revert is 0 and by taking away when it is 1. Effect 3 acts
            // both ways and becomes 0 or 1; a fixed effect acts just when triggered.
            const bool triggered = c != w.revert;
            int effect = (gk_le16(s + 4) >> 3) & 3;
            bool acts = true;
            if (effect == 3)
                effect = triggered ? 0 : 1;
            else
                acts = triggered;
            if (acts) {
                ++fired;
                if (w.audible) rqz_v1_runtime_request_source_sound(runtime, 1, x, y, 1);
                // Zeroes the kind and keeps the data bit that shares this byte, so the sensor
                // falls under the skipped kinds from now on.
                if (w.once_only) s[2] &= 0x80;
                if (w.local) {
                    if (w.low12 == 10)
                        rqz_v1_runtime_add_party_steal_skill_experience(runtime, 0);
                    else
                        local_action = w.low12;
                } else {
                    rqz_v1_runtime_trigger_remote_sensor_event_after(
                        runtime, map, effect, w.target_x, w.target_y, w.cell, w.effect);
                }
            }
        }
        t = next;
    }
    if (local_action == 1 || local_action == 2)
        rqz_v1_runtime_rotate_wall_cell_sensors(dungeon, map, x, y, cell);
    return fired;
}

// Carries an object onward from the square where it lies until nothing moves it. thing, map, x and
// y are both input and output and end as the final word and place; the result is the number of
// moves made. The object must already be linked on the starting square.
int rqz_v1_runtime_apply_object_consequences_at_square(RqzV1Runtime *runtime, RqzV1Dungeon *dungeon,
                                                       uint16_t *thing, int cell, int *map, int *x,
                                                       int *y) {
    if (!thing || !map || !x || !y || !usable(runtime, dungeon) || !is_object(*thing)) return 0;
    RqzV1Dungeon *d = dungeon;
    int steps = 0;
    // Puts the caller's cell into the word, since the turning at teleporters and stairs starts
    // from it.
    uint16_t t = (uint16_t)((*thing & 0x3FFF) | ((cell & 3) << 14));
    // The limit of 100 moves ends the journey when teleporters send the object round in a circle.
    for (; steps < 100; ++steps) {
        const int raw = rqz_v1_dungeon_get_raw_square(d, *map, *x, *y);
        if (raw < 0) break;
        const int kind = (raw >> 5) & 7;
        int to_map = *map, to_x = *x, to_y = *y;
        uint16_t moved = t;
        int audible = 0;
        if (kind == 5) {
            RqzV1GroupTeleporter tp;
            int scope = 0;
            // The object stays unless the teleporter decodes, bit 0 of its scope is set and its
            // target is a real square.
            if (rqz_v1_runtime_decode_group_teleporter_at_square(d, *map, *x, *y, raw, &tp,
                                                                 &scope) != 1 ||
                !(scope & 1) || tp.target_map >= d->map_count ||
                !valid_square(d, tp.target_map, tp.target_x, tp.target_y))
                break;
            const RqzV1TeleporterInput in{tp.target_x, tp.target_y, tp.target_map,
                                          tp.rotation, tp.absolute, 0};
            RqzV1TeleporterObjectResult rotated{};
            if (rqz_v1_teleporter_rotation_apply_object_cell_pc34_compat(&in, t, 0, &rotated) != 0)
                break;
            moved = (uint16_t)rotated.thing;
            to_map = tp.target_map, to_x = tp.target_x, to_y = tp.target_y;
            audible = tp.audible;
        } else if (kind == 3) {
            // Stairs leading up keep the object where it lies.
            if (raw & 4) break;
            int lx = *x, ly = *y;
            const int below =
                rqz_v1_dungeon_f0154_get_location_after_level_change_pc34(d, *map, 1, &lx, &ly);
            if (below < 0) break;
            // The object does not stop on the lower stairs but one square beyond them, in their
            // exit direction: direction 0 is y - 1 and direction 1 is x + 1.
            const int dir = rqz_v1_dungeon_f0155_get_stairs_exit_direction_pc34(d, below, lx, ly);
            if (dir < 0 || dir > 3) break;
            static constexpr int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};
            const int c = rqz_v1_teleporter_rotation_thing_cell_pc34_compat(t);
            // The new cell is either dir or dir + 1. With dir 1, cells 0 and 1 lead to cell 1, and
            // cells 2 and 3 lead to cell 2.
            const int new_cell = (dir + (((c - dir - 1) & 2) ? 0 : 1)) & 3;
            moved = (uint16_t)((t & 0x3FFF) | (new_cell << 14));
            to_map = below, to_x = lx + kDx[dir], to_y = ly + kDy[dir];
        } else if (kind == 2 && (raw & 8) && !(raw & 1)) {
            // A pit lets things through when bit 3 is set and bit 0 is clear: raw 0x48 drops the
            // object, 0x49 holds it. The cell is kept in the fall.
            int lx = *x, ly = *y;
            const int below =
                rqz_v1_dungeon_f0154_get_location_after_level_change_pc34(d, *map, 1, &lx, &ly);
            if (below < 0) break;
            to_map = below, to_x = lx, to_y = ly;
        } else {
            break;
        }
        // Checked before the leaving sensors run, so a bad destination changes nothing.
        if (!valid_square(d, to_map, to_x, to_y)) break;
        const bool same = to_map == *map && to_x == *x && to_y == *y;
        rqz_v1_runtime_process_object_floor_sensors_at(runtime, d, t, *map, *x, *y, 0);
        if (!rqz_v1_runtime_unlink_thing_from_square(d, t, *map, *x, *y)) break;
        int size = 0;
        uint8_t *r = record(d, t, &size);
        if (!r || size < 2) break;
        // The record still holds its link into the old chain; it must be ended before the thing
        // becomes the tail of another.
        gk_put_le16(r, RQZ_THING_END);
        if (!append(d, moved, to_map, to_x, to_y)) {
            // Back where it was, as it was.
            append(d, t, *map, *x, *y);
            break;
        }
        ++runtime->dungeon_changes;
        // From here on the object is known by its new word, and the entering sensors see its new
        // cell.
        t = moved;
        *map = to_map, *x = to_x, *y = to_y;
        if (audible) rqz_v1_runtime_request_source_sound(runtime, 14, to_x, to_y, 1);
        rqz_v1_runtime_process_object_floor_sensors_at(runtime, d, t, *map, *x, *y, 1);
        // A teleporter aimed at its own square would repeat until the limit. One pass is enough,
        // and it is counted by hand because break skips the loop's own increment.
        if (same) {
            ++steps;
            break;
        }
    }
    *thing = t;
    return steps;
}

// Translates a launcher sensor's data into an object type and subtype. The type is 5 except for
// value 128, which gives type 10, subtype 25; values 4 to 7 all give subtype 2. For unlisted
// values it returns 0 and leaves the outputs untouched.
int rqz_v1_runtime_new_object_launcher_icon_to_object(int value, int *type, int *subtype) {
    int ty = 5, sub = -1;
    if (value >= 4 && value <= 7)
        sub = 2;
    else if (value == 32)
        sub = 8;
    else if (value == 51)
        sub = 27;
    else if (value == 52)
        sub = 28;
    else if (value == 54)
        sub = 30;
    else if (value == 55)
        sub = 31;
    else if (value == 56)
        sub = 32;
    else if (value == 128)
        ty = 10, sub = 25;
    if (sub < 0) return 0;
    if (type) *type = ty;
    if (subtype) *subtype = sub;
    return 1;
}

// Supplies a free record for types 5, 6 and 10, without filling or linking it. On failure the
// outputs are null and -1.
int rqz_v1_runtime_find_unused_object_record(RqzV1Dungeon *dungeon, int type, uint8_t **rec,
                                             int *index) {
    if (rec) *rec = nullptr;
    if (index) *index = -1;
    if (!byte_layout(dungeon) || (type != 5 && type != 6 && type != 10)) return 0;
    const uint16_t thing =
        rqz_v1_dungeon_f0166_get_unused_thing_pc34(dungeon, type, nullptr, nullptr);
    int size = 0;
    // An end or none mark from the search has no record, so finding nothing free also ends here.
    uint8_t *r = record(dungeon, thing, &size);
    if (!r || size < 4) return 0;
    if (rec) *rec = r;
    if (index) *index = thing & 0x3FF;
    return 1;
}

// Makes the object that a launcher sensor of kind 7, 9 or 12 calls for. The new thing is in no
// chain and has cell 0; the caller has to give it a place. If no free record is found, the sensor
// fields stay filled, but thing is RQZ_THING_NONE and valid is 0.
int rqz_v1_runtime_f0167_new_object_receipt_pc34(RqzV1Dungeon *dungeon, uint16_t sensor,
                                                 RqzV1NewObjectReceipt *receipt) {
    if (!receipt) return 0;
    *receipt = RqzV1NewObjectReceipt{};
    receipt->sensor = sensor;
    receipt->thing = RQZ_THING_NONE;
    if (!byte_layout(dungeon) || sensor > 0xFFFD || thing_type(sensor) != 3) return 0;
    int size = 0;
    const uint8_t *s = record(dungeon, sensor, &size);
    // The record must lie wholly inside the dungeon data, or the offset stored below would mean
    // nothing.
    if (!s || size < 8 || s < dungeon->data || s + size > dungeon->data + dungeon->data_size)
        return 0;
    const int kind = s[2] & 0x7F, data = gk_le16(s + 2) >> 7;
    if (kind != 7 && kind != 9 && kind != 12) return 0;
    int type = 0, subtype = 0;
    if (!rqz_v1_runtime_new_object_launcher_icon_to_object(data, &type, &subtype)) return 0;
    receipt->sensor_index = sensor & 0x3FF;
    receipt->sensor_type = kind;
    receipt->sensor_data = data;
    receipt->sensor_offset = (int32_t)(s - dungeon->data);
    receipt->sensor_size = size;
    receipt->sensor_hash = hash_of(s, size);
    receipt->object_type = type;
    receipt->object_subtype = subtype;
    uint8_t *r = nullptr;
    int index = -1;
    if (!rqz_v1_runtime_find_unused_object_record(dungeon, type, &r, &index)) return 0;
    // Keeps the first four bytes so that a failed check can put the record back as it was found.
    uint8_t saved[4];
    std::memcpy(saved, r, 4);
    // The record is filled before the info lookup because that lookup has to report the new type
    // and subtype back.
    gk_put_le16(r, RQZ_THING_END);
    r[2] = (uint8_t)subtype;
    r[3] = 0;
    // Type 5 with index 0x23 gives 0x1423.
    const uint16_t made = (uint16_t)((type << 10) | index);
    if (!rqz_v1_runtime_f0141_g0209_object_info_receipt_pc34(dungeon, made, &receipt->object) ||
        receipt->object.type != type || receipt->object.subtype != subtype) {
        std::memcpy(r, saved, 4);
        return 0;
    }
    receipt->thing = made;
    receipt->valid = 1;
    std::snprintf(receipt->text, sizeof receipt->text, "sensor %04X data %d made %04X", sensor,
                  data, made);
    return 1;
}
