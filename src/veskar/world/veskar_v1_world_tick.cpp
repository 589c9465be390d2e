// Title D's world tick and the Track 02 actuator events it works through.
// The queue, the square and thing overrides and the transition fields all
// live in the world record; nothing here allocates.
#include "veskar/world/veskar_v1_world_tick.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "veskar/world/veskar_v1_creatures.h"
#include "veskar/progression/veskar_v1_dungeon_progression.h"

namespace {

// Dungeons count from 1 and levels from 0, so code that indexes by dungeon uses d - 1 while the
// level goes in unchanged.
bool dungeon_ok(int d) { return d >= 1 && d <= VESKAR_WORLD_DUNGEONS; }
bool level_ok(int l) { return l >= 0 && l < VESKAR_WORLD_LEVELS; }

// Gives null for an out-of-range dungeon or level as well as for one that is not loaded, so a
// caller can pass unchecked numbers and test only the result. The world pointer itself must not be
// null.
const VeskarV1LevelState *loaded(const VeskarV1World *w, int d, int l) {
    if (!dungeon_ok(d) || !level_ok(l) || !w->level_loaded[d - 1][l]) return nullptr;
    return &w->levels[d - 1][l];
}

bool inside(const VeskarV1LevelState &s, int x, int y) { return x >= 0 && y >= 0 && x < s.width && y < s.height; }

bool is_actuator_thing(const VeskarV1SourceObject &t) { return t.thing_type == 3 && t.data_length == 8; }

// The short-circuit keeps the decoder from running on anything but an 8-byte actuator thing.
bool decode_actuator(const VeskarV1SourceObject &t, VeskarV1Track02Actuator *a) {
    return is_actuator_thing(t) && veskar_v1_track02_actuator_decode(t.data, a) == 0;
}

// A queued action may differ from its sender's effect. The lock rule turns effect 3 into 1 or 0,
// and a door event with action 2 is rewritten to 0 or 1 after its first step. Both still have to
// match their sender on later ticks, so effects 2 and 3 accept those two actions.
bool effect_matches(uint8_t effect, uint8_t action) {
    return effect == action || ((effect == 2 || effect == 3) && (action == 0 || action == 1));
}

// The actuator thing that sent an event, as the event rule finds it.
const VeskarV1SourceObject *sender(const VeskarV1World *w, const VeskarV1SourceActuatorEvent &e,
                                   VeskarV1Track02Actuator *a, bool for_generator) {
    // The first source object that agrees in every compared field wins. The decoder also writes *a
    // for candidates that are then rejected, so *a means something only when the result is not
    // null.
    for (uint32_t i = 0; i < w->source_object_count; ++i) {
        const VeskarV1SourceObject &t = w->source_objects[i];
        if (t.dungeon != e.dungeon || t.level != e.level || t.x != e.source_x || t.y != e.source_y ||
            t.thing_id != e.thing_id || t.thing_index != e.thing_index || !decode_actuator(t, a))
            continue;
        // The generator lookup takes only non-local type 3 senders, while the tick accepts types 3
        // and 5.
        if (for_generator) {
            if (a->type != 3 || a->local || e.local) continue;
        } else if (a->type != 5 && a->type != 3) {
            continue;
        }
        if (!effect_matches(a->effect, e.action) || a->local != e.local || a->aux_flag != e.aux_flag ||
            a->delay != e.delay)
            continue;
        if (!for_generator && a->local_word != e.local_word) continue;
        // A local event has no target of its own. It must carry the sender's square and cell 255,
        // exactly as fill_event writes them.
        if (e.local) {
            if (e.target_x != t.x || e.target_y != t.y || e.target_cell != 255) continue;
        } else if (a->target_x != e.target_x || a->target_y != e.target_y || a->target_cell != e.target_cell) {
            continue;
        }
        return &t;
    }
    return nullptr;
}

// Every field that sender() compares is copied here from the thing and its decoded actuator. A
// field changed here must be changed there too, or the queued event no longer finds its sender and
// stays in the queue.
void fill_event(VeskarV1SourceActuatorEvent &e, const VeskarV1World *w, const VeskarV1SourceObject &t,
                const VeskarV1Track02Actuator &a, uint8_t action) {
    e = VeskarV1SourceActuatorEvent{};
    // The tick counter is raised before events run, so an event queued between ticks at count 100
    // with delay 0 is due at 100 and runs in tick 101.
    e.due_tick = w->tick_count + a.delay;
    e.thing_id = t.thing_id;
    e.thing_index = t.thing_index;
    e.dungeon = (int16_t)t.dungeon;
    e.level = (uint16_t)t.level;
    e.source_x = (uint8_t)t.x;
    e.source_y = (uint8_t)t.y;
    e.action = action;
    e.local = a.local;
    e.aux_flag = a.aux_flag;
    e.delay = a.delay;
    e.local_word = a.local_word;
    if (a.local) {
        e.target_x = (uint8_t)t.x;
        e.target_y = (uint8_t)t.y;
        e.target_cell = 255;
    } else {
        e.target_x = a.target_x;
        e.target_y = a.target_y;
        e.target_cell = a.target_cell;
    }
}

// Returns the first object of that kind on the square; a negative thing_type accepts any type.
VeskarV1Object *object_on(VeskarV1World *w, int d, int l, int x, int y, uint8_t kind, int thing_type) {
    for (uint32_t i = 0; i < w->object_count; ++i) {
        VeskarV1Object &o = w->objects[i];
        if (o.kind == kind && o.dungeon == d && o.level == l && o.x == x && o.y == y &&
            (thing_type < 0 || o.thing_type == thing_type))
            return &o;
    }
    return nullptr;
}

// The table holds only squares that differ from their raw byte. For raw 0xC0, storing 0xC4 adds or
// updates an entry, and storing 0xC0 again removes it. It fails only when a new entry is needed
// and the table is full; updating or removing still works then.
bool set_square_state(VeskarV1World *w, int d, int l, int x, int y, uint8_t byte, uint8_t raw) {
    // An index equal to the count stands for "no entry yet".
    uint32_t at = w->square_state_count;
    for (uint32_t i = 0; i < w->square_state_count; ++i) {
        const VeskarV1SourceSquareState &s = w->square_states[i];
        if (s.dungeon == d && s.level == l && s.x == x && s.y == y) {
            at = i;
            break;
        }
    }
    if (byte == raw) {
        if (at < w->square_state_count) {
            // Closing the gap keeps the used entries contiguous, which the searches up to the
            // count rely on. The freed last slot is then cleared.
            std::memmove(&w->square_states[at], &w->square_states[at + 1],
                         sizeof(VeskarV1SourceSquareState) * (w->square_state_count - at - 1));
            w->square_states[--w->square_state_count] = VeskarV1SourceSquareState{};
        }
        return true;
    }
    if (at == w->square_state_count) {
        if (at >= VESKAR_MAX_SQUARE_STATES) return false;
        ++w->square_state_count;
    }
    w->square_states[at] = VeskarV1SourceSquareState{(int16_t)d, (int16_t)l, (uint8_t)x, (uint8_t)y, byte};
    return true;
}

// Retain writes the event back to the queue with any changes made to it; Drop removes it.
enum class Outcome { Retain, Drop };

// The lock rule: a type-5 actuator on a wall collects one bit per target
// cell and is solved when the two nibbles agree (or differ, inverted).
Outcome lock_rule(VeskarV1World *w, VeskarV1SourceActuatorEvent &e, const VeskarV1SourceObject &lock) {
    VeskarV1Track02Actuator a;
    uint16_t word = 0;
    if (!decode_actuator(lock, &a) || !veskar_v1_world_track02_runtime_object_word(w, &lock, &word))
        return Outcome::Retain;
    // The low 7 bits of the runtime word are the actuator code and the bits above them are the
    // lock's state. Code 0 is a lock that has been used up, so events for it are discarded.
    if ((word & 0x7F) == 0) return Outcome::Drop;
    if ((word & 0x7F) != 5) return Outcome::Retain;
    unsigned bits = word >> 7;
    // Events change only the low nibble. With word 0x0785 the code is 5 and the state is 15;
    // action 1 at cell 0 clears bit 0, and the state 14 is stored as 0x0705.
    const unsigned mask = 1u << (e.target_cell & 3);
    if (e.action == 0) bits |= mask;
    else if (e.action == 1) bits &= ~mask;
    else if (e.action == 2) bits ^= mask;
    const bool equal = (bits & 0xF) == ((bits >> 4) & 0xF);
    const bool solved = a.invert ? equal : !equal;
    const bool keeps_code = (solved && a.effect != 3) || !a.once;
    // The code becomes 0 only for a once-only lock that goes on to send its own event below. Later
    // events then end at the zero test above.
    const uint16_t stored = (uint16_t)((bits << 7) + (keeps_code ? 5 : 0));
    // A failed store leaves the word as it was, so the retained event can apply its bit again next
    // tick without counting twice. This matters most for action 2, which flips the bit.
    if (!veskar_v1_world_set_track02_runtime_object_word(w, &lock, stored)) return Outcome::Retain;
    if (solved && a.effect != 3) return Outcome::Drop;
    // The incoming event is overwritten with the lock's own event and takes over its queue slot,
    // so sending needs no free space. Even with delay 0 it runs no earlier than the next tick.
    fill_event(e, w, lock, a, a.effect == 3 ? (solved ? 1 : 0) : a.effect);
    if (a.once) {
        // State 0 on the live object also keeps the party event code from firing this actuator.
        if (VeskarV1Object *live = veskar_v1_world_live_source_actuator(w, &lock)) live->state = 0;
    }
    return Outcome::Retain;
}

// First surveys everything on the target square, then acts only if the case is clear: nothing
// there drops the event, a single text or a single lock handles it, and other mixes keep it
// queued.
Outcome wall_or_floor(VeskarV1World *w, VeskarV1SourceActuatorEvent &e, uint8_t raw) {
    const bool wall = raw < 32;
    bool blocks = false;
    int texts = 0, locks = 0;
    const VeskarV1SourceObject *text = nullptr, *lock = nullptr;
    for (uint32_t i = 0; i < w->source_object_count; ++i) {
        const VeskarV1SourceObject &t = w->source_objects[i];
        if (t.dungeon != e.dungeon || t.level != e.level || t.x != e.target_x || t.y != e.target_y) continue;
        VeskarV1Track02Actuator a;
        if (decode_actuator(t, &a)) {
            if (wall) {
                const int ty = a.type;
                // On a wall these types block only from the targeted cell, whereas types 6 and 18
                // block from any cell.
                if ((ty == 7 || ty == 8 || ty == 9 || ty == 10 || ty == 14 || ty == 15) && t.cell == e.target_cell)
                    blocks = true;
                if (ty == 6 || ty == 18) blocks = true;
                if (ty == 5) {
                    ++locks;
                    lock = &t;
                }
            } else if (a.type == 6) {
                blocks = true;
            }
        } else if (t.thing_type == 2 && (!wall || t.cell == e.target_cell)) {
            ++texts;
            // The pointer ends up at the last match, but it is used only when the count is exactly
            // one. The same goes for the lock pointer.
            text = &t;
        }
    }
    if (blocks) return Outcome::Retain;
    // Locks are considered only when no text was found, so a text takes precedence over a lock on
    // the same square.
    if (texts == 0) {
        if (locks == 0) return Outcome::Drop;
        if (!wall || locks > 1) return Outcome::Retain;
        return lock_rule(w, e, *lock);
    }
    if (texts != 1 || e.action > 2) return Outcome::Retain;
    uint16_t word = 0;
    if (!veskar_v1_world_track02_runtime_object_word(w, text, &word)) return Outcome::Retain;
    // Only bit 0 of the text's word changes: action 0 sets it, 1 clears it and 2 flips it. A word
    // of 0x0010 becomes 0x0011 with action 0.
    word = e.action == 0 ? (uint16_t)(word | 1) : e.action == 1 ? (uint16_t)(word & ~1u) : (uint16_t)(word ^ 1);
    return veskar_v1_world_set_track02_runtime_object_word(w, text, word) ? Outcome::Drop : Outcome::Retain;
}

Outcome run_event(VeskarV1World *w, VeskarV1SourceActuatorEvent &e) {
    // An event that is not due stays as it is whether or not its sender is
    // found, so the search waits for the tick it is due: a long queue of
    // pending events costs nothing.
    if (w->tick_count < e.due_tick) return Outcome::Retain;
    VeskarV1Track02Actuator a;
    // An event whose sender cannot be found is not thrown away; it goes on holding its queue slot.
    if (!sender(w, e, &a, false)) return Outcome::Retain;
    if (e.local) return e.local_word == 176 ? Outcome::Drop : Outcome::Retain;
    if (e.target_x >= 32 || e.target_y >= 32) return Outcome::Retain;
    const VeskarV1LevelState *s = loaded(w, e.dungeon, e.level);
    if (!s) return Outcome::Retain;
    // A target outside the level reads as 255, whose top three bits are 7, so it reaches the
    // default case and stays queued.
    const uint8_t raw = inside(*s, e.target_x, e.target_y) ? s->raw_squares[e.target_y][e.target_x] : 255;
    // The top three bits of the square byte give its kind, so 0x85 is kind 4. The low five bits
    // are ignored here.
    switch (raw >> 5) {
    case 4: {
        VeskarV1Object *door = object_on(w, e.dungeon, e.level, e.target_x, e.target_y, 2, 0);
        if (!door || door->state > 5) return Outcome::Retain;
        // State 5 lies outside the 0 to 4 range that a door steps through, and it ends any event
        // aimed at the door.
        if (door->state == 5) return Outcome::Drop;
        uint8_t action = e.action;
        // A toggle is settled once, from the state at its first step, and the direction is written
        // back to the event. If it stayed 2, a door that had just gone from 0 to 1 would turn back
        // on the next tick.
        if (action == 2) action = door->state == 0 ? 1 : 0;
        if (action == 1) {
            if (door->state >= 4) return Outcome::Drop;
            // A toggle that starts at state 0 in tick 10 gives 1, then 2 and 3 in ticks 11 and 12,
            // and reaches 4 in tick 13, where the event is dropped.
            if (++door->state == 4) return Outcome::Drop;
        } else if (action == 0) {
            if (door->state == 0) return Outcome::Drop;
            if (--door->state == 0) return Outcome::Drop;
        } else {
            return Outcome::Retain;
        }
        // The door moves one step a tick: the rest of the event waits.
        e.action = action;
        // Only the due tick moves; the event's delay has to keep the sender's value because the
        // sender search compares it.
        e.due_tick = w->tick_count + 1;
        return Outcome::Retain;
    }
    case 5: {
        VeskarV1Object *t = nullptr;
        // The loop condition stops at the first matching teleporter.
        for (uint32_t i = 0; i < w->object_count && !t; ++i) {
            VeskarV1Object &o = w->objects[i];
            if (o.kind == 12 && o.thing_type == 1 && (o.flags & VESKAR_OBJECT_COORD_TELEPORTER) &&
                o.dungeon == e.dungeon && o.level == e.level && o.x == e.target_x && o.y == e.target_y)
                t = &o;
        }
        if (!t || e.action > 2) return Outcome::Retain;
        // Action 0 switches the teleporter to state 1, action 1 to state 0, and action 2 swaps
        // between them.
        t->state = e.action == 0 ? 1 : e.action == 1 ? 0 : (t->state == 0 ? 1 : 0);
        return Outcome::Drop;
    }
    case 6: {
        uint8_t t = 0;
        if (!veskar_v1_world_track02_runtime_tile(w, e.dungeon, e.level, e.target_x, e.target_y, &t))
            return Outcome::Retain;
        uint8_t action = e.action;
        // The toggle looks at the square's current runtime byte, not the raw one: if the bit worth
        // 4 is set it is cleared, otherwise it is set.
        if (action == 2) action = (t & 4) ? 1 : 0;
        uint8_t next;
        if (action == 1) next = (uint8_t)(t & ~4);
        else if (action == 0) next = (uint8_t)(t | 4);
        else return Outcome::Retain;
        // The new byte must keep the raw square's kind in the top three bits, and the level must
        // be source-verified; otherwise the event waits without changing anything.
        if (((next ^ raw) & ~0x1F) != 0 || !s->source_verified) return Outcome::Retain;
        // Passing the raw byte lets the table drop its entry once the square is back to its
        // original value.
        return set_square_state(w, e.dungeon, e.level, e.target_x, e.target_y, next, raw) ? Outcome::Drop
                                                                                           : Outcome::Retain;
    }
    case 0:
    case 1: return wall_or_floor(w, e, raw);
    default: return Outcome::Retain;  // pits, stairs and what lies outside
    }
}

// member_code is one less than the number of members, capped at four here. With code 2 and hit
// points 5, 0 and 9 the result is 2.
int living_members(const VeskarV1SourceMonster &g) {
    int n = 0;
    for (int j = 0; j <= g.member_code && j < 4; ++j) n += g.member_hp[j] != 0;
    return n;
}

}  // namespace

// The order matters: the counter rises first so due ticks are compared with the new tick, and
// creatures act last, after the timers and events have changed the world.
int veskar_v1_world_tick(VeskarV1World *w) {
    if (!w) return -1;
    ++w->tick_count;
    veskar_v1_tick_timers(w);
    const uint32_t limit = VESKAR_MAX_ACTUATOR_EVENTS;
    // The clamp keeps a count larger than the array from being followed past its end.
    const uint32_t n = w->source_actuator_event_count <= limit ? w->source_actuator_event_count : limit;
    if (n) {
        uint32_t kept = 0;
        for (uint32_t i = 0; i < n; ++i) {
            // Working on a copy allows the queue to be compacted in place: kept is never ahead of
            // i, so no unread event is overwritten. Retained events keep their order.
            VeskarV1SourceActuatorEvent e = w->source_actuator_events[i];
            if (run_event(w, e) == Outcome::Retain) w->source_actuator_events[kept++] = e;
        }
        for (uint32_t i = kept; i < n; ++i) w->source_actuator_events[i] = VeskarV1SourceActuatorEvent{};
        w->source_actuator_event_count = kept;
    }
    veskar_v1_creature_ai_tick(w);
    return 0;
}

// A source object describes the thing as loaded, while its on/off state lives in the kind 20
// object found here by place and identity. Null means there is no such live object.
VeskarV1Object *veskar_v1_world_live_source_actuator(VeskarV1World *w, const VeskarV1SourceObject *t) {
    if (!w || !t) return nullptr;
    for (uint32_t i = 0; i < w->object_count; ++i) {
        VeskarV1Object &o = w->objects[i];
        if (o.kind == 20 && o.dungeon == t->dungeon && o.level == t->level && o.x == t->x && o.y == t->y &&
            o.thing_id == t->thing_id && o.thing_index == t->thing_index)
            return &o;
    }
    return nullptr;
}

// Reads the raw square, so runtime overrides do not affect the answer. A null world gives 0.
int track02_target_is_authenticated_pit(const VeskarV1World *w, int d, int l, int x, int y) {
    const VeskarV1LevelState *s = w ? loaded(w, d, l) : nullptr;
    return s && s->source_verified && inside(*s, x, y) && (s->raw_squares[y][x] >> 5) == 2 ? 1 : 0;
}

// The tick keeps events aimed at pits in the queue. Without this test, a party setting off the
// same actuator repeatedly would add a copy each time until the queue was full. The due tick is
// left out of the comparison because copies queued at different times would differ in it.
int track02_unresolved_pit_event_already_queued(const VeskarV1World *w, const VeskarV1SourceObject *t,
                                                const VeskarV1Track02Actuator *a, const uint8_t ev[3]) {
    if (!w || !t || !a || !ev || a->local || (a->target_x == t->x && a->target_y == t->y)) return 0;
    if (!track02_target_is_authenticated_pit(w, t->dungeon, t->level, a->target_x, a->target_y)) return 0;
    for (uint32_t i = 0; i < w->source_actuator_event_count && i < VESKAR_MAX_ACTUATOR_EVENTS; ++i) {
        const VeskarV1SourceActuatorEvent &e = w->source_actuator_events[i];
        if (e.dungeon == t->dungeon && e.level == t->level && e.thing_id == t->thing_id &&
            e.thing_index == t->thing_index && e.source_x == t->x && e.source_y == t->y &&
            e.target_x == a->target_x && e.target_y == a->target_y && e.target_cell == a->target_cell &&
            e.action == ev[1] && !e.local && e.aux_flag == a->aux_flag && e.delay == a->delay &&
            e.local_word == a->local_word)
            return 1;
    }
    return 0;
}

// Works in two passes, counting first and queueing second, so a shortage of space queues nothing
// at all. Returns the count, -1 for bad arguments or -2 when the events do not fit.
int veskar_v1_world_queue_track02_party_events(VeskarV1World *w, int level, int x, int y, int present,
                                               int not_arrival, int facing) {
    // Refusing an oversized queue count here also protects the unsigned subtraction below from
    // wrapping round to a huge amount of free space.
    if (!w || !dungeon_ok(w->current_dungeon) || !level_ok(level) || x < 0 || y < 0 || x > 31 || y > 31 ||
        facing < 0 || facing > 3 || w->party.champion_count > 4 ||
        w->source_actuator_event_count > VESKAR_MAX_ACTUATOR_EVENTS)
        return -1;
    if (w->source_object_count == 0) return 0;
    const int party = w->party.champion_count < 0 ? 0 : w->party.champion_count;
    auto takes_part = [&](const VeskarV1SourceObject &t, VeskarV1Track02Actuator &a, uint8_t ev[3]) {
        if (!is_actuator_thing(t) || t.dungeon != w->current_dungeon || t.level != level || t.x != x || t.y != y)
            return false;
        // An actuator takes part only while its live object exists and has a nonzero state.
        const VeskarV1Object *live = veskar_v1_world_live_source_actuator(w, &t);
        if (!live || live->state == 0 || !decode_actuator(t, &a)) return false;
        // On success ev[0] must be 1 for the actuator to fire, ev[1] is the action to queue, and a
        // nonzero ev[2] switches the actuator off afterwards.
        if (veskar_v1_track02_actuator_evaluate_party_event(&a, present, not_arrival, party, facing, ev) != 0 ||
            ev[0] != 1)
            return false;
        return track02_unresolved_pit_event_already_queued(w, &t, &a, ev) == 0;
    };
    uint32_t count = 0;
    for (uint32_t i = 0; i < w->source_object_count; ++i) {
        VeskarV1Track02Actuator a;
        uint8_t ev[3];
        if (takes_part(w->source_objects[i], a, ev)) ++count;
    }
    if (count > VESKAR_MAX_ACTUATOR_EVENTS - w->source_actuator_event_count) return -2;
    // The test is repeated because the first pass stored nothing. Queueing and switching off only
    // make it stricter, so this pass cannot need more slots than were counted.
    for (uint32_t i = 0; i < w->source_object_count; ++i) {
        const VeskarV1SourceObject &t = w->source_objects[i];
        VeskarV1Track02Actuator a;
        uint8_t ev[3];
        if (!takes_part(t, a, ev)) continue;
        fill_event(w->source_actuator_events[w->source_actuator_event_count++], w, t, a, ev[1]);
        if (ev[2]) {
            if (VeskarV1Object *live = veskar_v1_world_live_source_actuator(w, &t)) live->state = 0;
        }
    }
    return (int)count;
}

namespace {

// Finds the world's own entry for a thing that may be a copy, comparing identity and data bytes.
// More than 3 bytes are required because callers read a word from bytes 2 and 3.
const VeskarV1SourceObject *world_thing(const VeskarV1World *w, const VeskarV1SourceObject *t) {
    if (!w || !t || t->data_length <= 3 || t->data_length > 16) return nullptr;
    for (uint32_t i = 0; i < w->source_object_count; ++i) {
        const VeskarV1SourceObject &o = w->source_objects[i];
        if (o.dungeon == t->dungeon && o.level == t->level && o.thing_id == t->thing_id &&
            o.thing_index == t->thing_index && o.thing_type == t->thing_type && o.data_length == t->data_length &&
            std::memcmp(o.data, t->data, t->data_length) == 0)
            return &o;
    }
    return nullptr;
}

int object_state_index(const VeskarV1World *w, const VeskarV1SourceObject &t) {
    for (uint32_t i = 0; i < w->object_state_count; ++i) {
        const VeskarV1SourceObjectState &s = w->object_states[i];
        if (s.dungeon == t.dungeon && s.level == t.level && s.thing_id == t.thing_id &&
            s.thing_index == t.thing_index && s.thing_type == t.thing_type)
            return (int)i;
    }
    return -1;
}

}  // namespace

// Returns 0 for a thing the world does not hold and leaves *word alone. Otherwise it gives the
// override if there is one, or else the little-endian source word: bytes 0x85, 0x07 read as
// 0x0785. A null word pointer just tests that the thing is known.
int veskar_v1_world_track02_runtime_object_word(const VeskarV1World *w, const VeskarV1SourceObject *t,
                                                uint16_t *word) {
    const VeskarV1SourceObject *o = world_thing(w, t);
    if (!o) return 0;
    const int i = object_state_index(w, *o);
    if (word) *word = i >= 0 ? w->object_states[i].word : gk_le16(o->data + 2);
    return 1;
}

int veskar_v1_world_set_track02_runtime_object_word(VeskarV1World *w, const VeskarV1SourceObject *t, uint16_t word) {
    const VeskarV1SourceObject *o = world_thing(w, t);
    if (!o) return 0;
    const int i = object_state_index(w, *o);
    // As with squares, only differences are kept, so setting the source value deletes the override
    // and frees its slot.
    if (word == gk_le16(o->data + 2)) {
        if (i >= 0) {
            std::memmove(&w->object_states[i], &w->object_states[i + 1],
                         sizeof(VeskarV1SourceObjectState) * (w->object_state_count - (uint32_t)i - 1));
            w->object_states[--w->object_state_count] = VeskarV1SourceObjectState{};
        }
        return 1;
    }
    if (i >= 0) {
        w->object_states[i].word = word;
        return 1;
    }
    // Only a new entry can fail for lack of space; the cases above still succeed with a full
    // table.
    if (w->object_state_count >= VESKAR_MAX_OBJECT_STATES) return 0;
    w->object_states[w->object_state_count++] = VeskarV1SourceObjectState{
        (int16_t)o->dungeon, (int16_t)o->level, o->thing_id, o->thing_index, word, o->thing_type};
    return 1;
}

// Only records the request and returns its kind, or 0 for none; veskar_v1_transition_execute
// carries it out later.
int veskar_v1_check_transition(VeskarV1World *w, int x, int y) {
    if (!w) return 0;
    const VeskarV1LevelState *s = loaded(w, w->current_dungeon, w->current_level);
    if (!s || !inside(*s, x, y)) {
        w->transition_pending = 0;
        return 0;
    }
    const int code = veskar_v1_world_get_square(w, x, y);
    auto prepare = [&](int kind, int level) {
        w->transition_pending = 1;
        w->transition_kind = kind;
        w->transition_level = level;
        // The square stepped on is kept because the party is placed at the same coordinates after
        // a level change.
        w->transition_x = x;
        w->transition_y = y;
    };
    if (code == 3 || code == 13) {
        if (s->source_verified) return 0;
        // Code 3 leads to the level before and 13 to the one after, so from level 2 they give 1
        // and 3. The result may be out of range here, such as -1 from level 0; the execute step
        // refuses that.
        prepare(1, code == 3 ? w->current_level - 1 : w->current_level + 1);
        return 1;
    }
    if (code == 5) {
        prepare(2, w->current_level);
        return 2;
    }
    if (code == 8 && w->exit_open) {
        prepare(3, w->current_level);
        return 3;
    }
    w->transition_pending = 0;
    return 0;
}

int veskar_v1_transition_execute(VeskarV1World *w) {
    if (!w || !w->transition_pending) return -1;
    // Clearing the flag makes a refused request final, so it is not tried again on the next call.
    auto refuse = [&] {
        w->transition_pending = 0;
        return -1;
    };
    const int kind = w->transition_kind;
    if (kind == 3) {
        // The exit conditions are checked again because the world may have changed since the
        // request was recorded. The progression record and the world must also agree on the
        // current dungeon.
        if (!w->exit_open || (int)w->progression.current_dungeon != w->current_dungeon) return refuse();
        const int next = veskar_v1_dungeon_exit(&w->progression);
        // A next dungeon outside the valid range means there is none left, so the quest is
        // completed instead. This path returns without spawning creatures, and it fails if
        // completion is refused.
        if (next < 1 || next > VESKAR_WORLD_DUNGEONS) {
            w->transition_pending = 0;
            if (!veskar_v1_quest_complete(&w->progression)) return -1;
            ++w->runtime_media.generation;
            w->runtime_media.selected_bank = VeskarV1SelectedBank{};
            return 0;
        }
        veskar_v1_world_reset_for_dungeon(w, next);
        if (const VeskarV1LevelState *s = loaded(w, next, 0)) veskar_v1_party_place(w, s->entrance_x, s->entrance_y, 0);
    } else if (kind == 1 || kind == 2) {
        if (kind == 1 && veskar_v1_world_source_level_verified(w)) return refuse();
        // Covers both the range check and the loaded check for the target level, before
        // current_level is changed.
        const VeskarV1LevelState *s = loaded(w, w->current_dungeon, w->transition_level);
        if (!s) return refuse();
        w->current_level = w->transition_level;
        // The target level may be smaller than the one left, so coordinates that do not fit fall
        // back to its entrance.
        if (inside(*s, w->transition_x, w->transition_y)) {
            veskar_v1_party_place(w, w->transition_x, w->transition_y, w->party.facing);
        } else {
            veskar_v1_party_place(w, s->entrance_x, s->entrance_y, w->party.facing);
        }
    } else {
        return refuse();
    }
    w->transition_pending = 0;
    // Has to come after the dungeon and level have changed, because spawning and the generator
    // reset both work from the current ones.
    veskar_v1_world_spawn_level_creatures(w);
    if (dungeon_ok(w->current_dungeon)) veskar_v1_world_init_generators(w);
    ++w->runtime_media.generation;
    w->runtime_media.selected_bank = VeskarV1SelectedBank{};
    return 0;
}

// Rebuilds the creature list for the current level from the source monster groups. Groups with no
// living members are not published.
int veskar_v1_world_spawn_level_creatures(VeskarV1World *w) {
    if (!w || !loaded(w, w->current_dungeon, w->current_level)) return -1;
    const int d = w->current_dungeon, l = w->current_level;
    if (!w->dungeon_loaded[d - 1]) return 0;
    int living = 0;
    for (uint32_t i = 0; i < w->source_monster_count; ++i) {
        const VeskarV1SourceMonster &g = w->source_monsters[i];
        if (g.dungeon == d && g.level == l) living += living_members(g);
    }
    // Checked before the list is cleared, so a level with too many living members fails with the
    // old creatures still in place.
    if (living > VESKAR_MAX_CREATURES) return -1;
    std::memset(w->creatures, 0, sizeof w->creatures);
    w->creature_count = 0;
    for (uint32_t i = 0; i < w->source_monster_count; ++i) {
        const VeskarV1SourceMonster &g = w->source_monsters[i];
        if (g.dungeon == d && g.level == l && living_members(g) > 0 && g.member_code <= 3)
            veskar_v1_publish_source_group(w, &g, d, l);
    }
    return 0;
}

// Resets only the generators' timing and state; the generator definitions are left as they are.
void veskar_v1_world_init_generators(VeskarV1World *w) {
    if (!w || !dungeon_ok(w->current_dungeon)) return;
    std::memset(w->generator_cooldowns, 0, sizeof w->generator_cooldowns);
    std::memset(w->generator_clocks, 0, sizeof w->generator_clocks);
    w->generator_state = 0;
}

void veskar_v1_world_tick_generators(VeskarV1World *) {}

// Returns 1 with the index for exactly one match, 0 when there is no sender or no generator, and
// -1 for bad input or several matches. The index is -1 unless the result is 1.
int veskar_v1_world_resolve_track02_generator_event(const VeskarV1World *w, const VeskarV1SourceActuatorEvent *e,
                                                    int *index) {
    if (index) *index = -1;
    if (!w || !e || e->local || !dungeon_ok(e->dungeon) || !level_ok(e->level)) return -1;
    VeskarV1Track02Actuator a;
    if (!sender(w, *e, &a, true)) return 0;
    int found = -1, count = 0;
    for (uint32_t i = 0; i < w->generator_count && i < VESKAR_MAX_GENERATORS; ++i) {
        const VeskarV1Generator &g = w->generators[i];
        if (g.type == 6 && g.p[10] && g.dungeon == e->dungeon && g.level == e->level && g.x == e->target_x &&
            g.y == e->target_y) {
            // Keeps the first index but goes on counting, so that a second generator on the square
            // is noticed.
            if (count++ == 0) found = (int)i;
        }
    }
    if (count == 0) return 0;
    if (count > 1) return -1;
    if (index) *index = found;
    return 1;
}

// What was learned is in *out; the return value is 0 on every path. The receipt is reset first, so
// an early exit leaves no old facts in it.
int veskar_v1_world_bind_track02_generator_execution_witness(const VeskarV1World *w,
                                                             const VeskarV1SourceActuatorEvent *e,
                                                             const VeskarV1GeneratorTraceFacts *facts,
                                                             VeskarV1GeneratorExecutionReceipt *out) {
    if (!out) return 0;
    *out = VeskarV1GeneratorExecutionReceipt{};
    out->generator_index = -1;
    int index = -1;
    if (!w || !e || !facts || veskar_v1_world_resolve_track02_generator_event(w, e, &index) != 1) return 0;
    out->generator_found = 1;
    out->generator_index = index;
    const VeskarV1Generator &g = w->generators[index];
    for (uint32_t i = 0; i < w->source_object_count; ++i) {
        const VeskarV1SourceObject &t = w->source_objects[i];
        // This filter also guarantees the 8 data bytes that both comparisons below read.
        if (!is_actuator_thing(t)) continue;
        if (t.dungeon == e->dungeon && t.level == e->level && t.thing_id == e->thing_id &&
            t.thing_index == e->thing_index && std::memcmp(t.data, facts->source_bytes, 8) == 0)
            out->source_bytes_match = 1;
        if (t.dungeon == g.dungeon && t.level == g.level && t.thing_id == g.thing_id &&
            t.thing_index == g.thing_index) {
            if (std::memcmp(t.data, facts->generator_bytes, 8) == 0) out->generator_bytes_match = 1;
            VeskarV1Track02Actuator a;
            if (decode_actuator(t, &a)) veskar_v1_track02_actuator_generator_plan(&a, &out->plan);
        }
    }
    // The recorded run this would be compared with is not part of the
    // engine, so no trace is ever bound.
    return 0;
}

// Returns the current dungeon's item bit if it is still to be collected, otherwise 0. Dungeon 3
// uses bit 4, from 1 << 2.
int veskar_v1_check_quest_item(const VeskarV1World *w) {
    if (!w || !dungeon_ok(w->current_dungeon) || veskar_v1_world_source_level_verified(w)) return 0;
    const int bit = 1 << (w->current_dungeon - 1);
    return (w->progression.quest_items & bit) ? 0 : bit;
}

// Repeats the conditions of the check above, so a wrong or already held bit changes nothing.
// Unless the world is null, the return value is the whole set of items held, whether or not one
// was added.
int veskar_v1_collect_quest_item(VeskarV1World *w, int bit) {
    if (!w) return 0;
    if (dungeon_ok(w->current_dungeon) && !veskar_v1_world_source_level_verified(w) &&
        bit == (1 << (w->current_dungeon - 1)) && !(w->progression.quest_items & bit)) {
        w->progression.quest_items = (uint8_t)(w->progression.quest_items | bit);
        // The counter stops at 255 instead of wrapping round to 0.
        if (w->quest_item_count < 255) ++w->quest_item_count;
    }
    return w->progression.quest_items;
}
