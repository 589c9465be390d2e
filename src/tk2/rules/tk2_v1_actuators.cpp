/*
 * Applies an action to the wall or floor records of one dungeon square. Both public entry points
 * go through one walk, whose visitor filters the records, loads an actuator's words into a local
 * copy, hands it to the wall or floor switch and stores it back if it changed. Relays, counters
 * and similar types reach their targets by queuing timers, while doors, global variables and
 * creatures are touched directly or through callbacks. Flag bit 2 serves as the on state or as a
 * mode switch, and flag bit 0 marks a started actuator so that it is not started twice. Counts of
 * what happened gather in the walk state and are copied to the caller's result at the end.
 */
#include "tk2/rules/tk2_v1_actuators.h"

#include <cstdlib>
#include <vector>

#include "tk2/rules/tk2_v1_random.h"
#include "tk2/runtime/tk2_v1_square_walk.h"

namespace {

constexpr int kDoorDb = 0, kTextDb = 2, kActuatorDb = 3;

// Bits 10 to 13 of a link give the database and bits 14 to 15 the cell. Link 0x8C05 is therefore
// database 3 in cell 2.
int link_database(uint16_t link) { return (link >> 10) & 0xF; }
int link_cell(uint16_t link) { return link >> 14; }

// The map index is checked before the width and height arrays are read, so the order of these
// tests matters. A null dungeon counts as outside.
bool inside_map(const Tk2Dungeon *d, int map, int x, int y) {
    return d && map >= 0 && map < d->map_count && map < TK2_DUNGEON_MAX_MAPS && x >= 0 && y >= 0 &&
           x < d->width[map] && y < d->height[map];
}

// The actuate timer every relay, counter and remote actuator sends: type 4,
// the square in bytes 6-7, the cell and action in bytes 8-9.
int queue_actuate(Tk2TimerQueue *q, int map, uint32_t due, int x, int y, int cell, int action) {
    Tk2Timer t{};
    // The due tick keeps its low 24 bits and the map takes the top byte. Map 2 with tick 0x1000005
    // gives 0x02000005, so ticks wrap at 24 bits.
    t.due_map = (due & 0xFFFFFFu) | (uint32_t)(map & 0xFF) << 24;
    t.type = 4;
    // With x 5 and y 3 the word is 0x0305.
    t.word_a = (uint16_t)((x & 0xFF) | (y & 0xFF) << 8);
    t.word_b = (uint16_t)((cell & 0xFF) | (action & 0xFF) << 8);
    return tk2_v1_source_timer_enqueue(q, &t, 0) == 0;
}

// Unlike an actuate timer, this one carries the link of a record in its first word, so it refers
// to the actuator itself rather than to a target square. The payload depends on the timer type.
int queue_record_timer(Tk2TimerQueue *q, int type, int map, uint32_t due, uint16_t link, uint16_t payload) {
    Tk2Timer t{};
    t.due_map = (due & 0xFFFFFFu) | (uint32_t)(map & 0xFF) << 24;
    t.type = (uint8_t)type;
    t.word_a = link;
    t.word_b = payload;
    return tk2_v1_source_timer_enqueue(q, &t, 0) == 0;
}

// With flag bit 2 set the actuator sends its own effect in place of the action it received;
// otherwise the action passes through.
int fire_action(const Tk2ActuatorWords &a, int action) {
    return (a.flags & 4) ? tk2_actuator_effect(a) : action;
}

// Data is the nine bits above the low seven, which stay as they were. Values wrap: -1 is stored as
// 511 and 512 as 0.
void set_data(Tk2ActuatorWords &a, int data) { a.second = (uint16_t)((a.second & 0x7F) | (data & 0x1FF) << 7); }

// Bit 2 of the flags follows a set, clear or toggle; hold keeps it.
bool follow_state(Tk2ActuatorWords &a, int action) {
    const bool before = (a.flags & 4) != 0;
    bool after = before;
    if (action == TK2_ACTION_SET) after = true;
    else if (action == TK2_ACTION_CLEAR) after = false;
    else if (action == TK2_ACTION_TOGGLE) after = !before;
    a.flags = (uint16_t)(after ? a.flags | 4 : a.flags & ~4u);
    return after;
}

// State shared by the visits of one walk. A refused shooter sets the failed mark, which turns the
// final result into a failure but does not stop the walk.
struct Walk {
    Tk2ActuationContext *c;
    Tk2ActuationResult r;
    bool floor;
    bool failed;
};

// The sound callback reads the actuator as the walk has changed it so far
// and may mark it (the noise timer's started bit): the words are stored
// before it runs and read back after, so neither change is lost.
void activation_sound(const Tk2ActuationContext &c, uint16_t link, uint8_t *record, Tk2ActuatorWords &a,
                      bool floor) {
    if (!c.activation_sound) return;
    tk2_v1_actuator_store_words(c.dungeon, record, a);
    // The last argument tells the callback where the actuator sits: 0 for floor, 1 for wall.
    c.activation_sound(c.activation_context, link, record, c.map, c.x, c.y, c.tick, floor ? 0 : 1);
    a = tk2_v1_actuator_words(c.dungeon, record);
}

// Switches a looping ornament on or off in step with the global tick. The low data byte holds a
// phase chosen so that tick plus phase is a multiple of the loop length at the moment of starting.
void animated_ornament(Walk &w, uint16_t link, uint8_t *record, Tk2ActuatorWords &a) {
    Tk2ActuationContext &c = *w.c;
    if (!c.animation_length) {
        ++w.r.missing_input;
        return;
    }
    ++w.r.ornament_animators;
    const bool before = (a.flags & 4) != 0;
    bool on = before;
    if (c.action == TK2_ACTION_SET) on = true;
    else if (c.action == TK2_ACTION_CLEAR) on = false;
    else if (c.action == TK2_ACTION_TOGGLE) on = !before;
    if (on != before) {
        a.flags = (uint16_t)(on ? a.flags | 4 : a.flags & ~4u);
        int length = c.animation_length(c.animation_context, link, record);
        // The length is a divisor below, so zero or negative answers are raised to 1.
        if (length < 1) length = 1;
        const uint32_t L = (uint32_t)length;
        if (!on) {
            // Stopping waits for the end of the loop. With length 5 and phase 2, tick 18 gives
            // remainder 0 and both the on and started bits drop at once. At tick 16 the remainder
            // is 3, so a type 89 timer is queued for tick 18 and the started bit stays set.
            const uint32_t r = (c.tick + (uint32_t)(tk2_actuator_data(a) & 0xFF)) % L;
            if (r == 0)
                a.flags = (uint16_t)(a.flags & ~5u);
            else
                queue_record_timer(c.queue, 89, c.map, c.tick + L - r, link, 0);
        } else if (!(a.flags & 1)) {
            a.flags |= 1;
            // With length 5 at tick 13 the phase is 2, since 13 + 2 is a multiple of 5. The outer
            // modulus turns a phase of 5 into 0, and data bit 8 is preserved.
            set_data(a, (tk2_actuator_data(a) & 0x100) | (int)((L - c.tick % L) % L));
            activation_sound(c, link, record, a, w.floor);
        }
    }
    // This runs even if the state did not change, and sends the incoming action, not the
    // actuator's effect. All three bits must be set.
    if ((a.flags & 0x38) == 0x38) tk2_v1_invoke_actuator(c.queue, &a, c.action, c.tick, c.map, 0);
}

void ornament_animator_start(Walk &w, uint16_t link, uint8_t *record, Tk2ActuatorWords &a) {
    Tk2ActuationContext &c = *w.c;
    ++w.r.ornament_animators;
    // Once started, further actions are ignored until something clears bit 0. The action itself is
    // not looked at for starting, so a clear starts the animation as well as a set.
    if (a.flags & 1) return;
    a.flags |= 1;
    set_data(a, 0);
    queue_record_timer(c.queue, 85, c.map, c.tick + 1, link, 1);
    activation_sound(c, link, record, a, w.floor);
    // The extra delay is read after the data was reset and the sound callback ran, so it is not
    // the value the record held on entry.
    if (a.flags & 4) tk2_v1_activate_relay2(c.queue, &a, c.action, tk2_actuator_data(a), c.map, c.tick);
}

void global_variable_set(Walk &w, const Tk2ActuatorWords &a) {
    Tk2ActuationContext &c = *w.c;
    if (!c.variables) {
        ++w.r.missing_input;
        return;
    }
    ++w.r.global_variables;
    // A reverting actuator shifts the action by 3, which selects a different group of operations
    // in the variable update. The target is then notified whatever the new value is.
    const int op = tk2_actuator_reverts(a) ? c.action + 3 : c.action;
    tk2_v1_update_glob_var_direct(c.variables, tk2_actuator_data(a), op, 1);
    tk2_v1_invoke_actuator(c.queue, &a, fire_action(a, c.action), c.tick, c.map, 0);
}

void global_variable_test(Walk &w, const Tk2ActuatorWords &a) {
    Tk2ActuationContext &c = *w.c;
    if (!c.variables) {
        ++w.r.missing_input;
        return;
    }
    ++w.r.global_variables;
    const bool zero = tk2_v1_get_glob_var(c.variables, tk2_actuator_data(a)) == 0;
    // A plain test matches a non-zero variable, a reverting one matches zero. A match lets set and
    // toggle through, a mismatch lets only clear through. With the variable at 5 and no revert, a
    // set fires and a clear does not; at 0 it is the other way round.
    const bool matches = zero == tk2_actuator_reverts(a);
    const bool fires = matches ? (c.action == TK2_ACTION_SET || c.action == TK2_ACTION_TOGGLE)
                               : c.action == TK2_ACTION_CLEAR;
    if (fires) tk2_v1_invoke_actuator(c.queue, &a, fire_action(a, c.action), c.tick, c.map, 0);
}

void tick_generator(Walk &w, uint16_t link, Tk2ActuatorWords &a) {
    Tk2ActuationContext &c = *w.c;
    ++w.r.tick_generators;
    // The state is updated first, then the generator starts only if it is on and not yet started.
    // Clearing drops bit 2 alone; the started bit and any queued timer are left as they are.
    if (follow_state(a, c.action) && !(a.flags & 1)) tk2_v1_activate_tick_generator(c.queue, &a, link, c.map, c.tick);
}

// Clear counts up and set counts down, in nine bits; other actions leave the count alone. The
// target hears of it only when the count enters or leaves the range 1 to 255, not on each step.
void counter(Walk &w, Tk2ActuatorWords &a) {
    Tk2ActuationContext &c = *w.c;
    ++w.r.counters;
    const int before = tk2_actuator_data(a);
    int after = before;
    if (c.action == TK2_ACTION_CLEAR)
        after = (before + 1) & 0x1FF;
    else if (c.action == TK2_ACTION_SET && !((a.flags & 4) && before == 0))
        after = (before - 1) & 0x1FF;
    set_data(a, after);
    const bool was_in = before >= 1 && before <= 255, is_in = after >= 1 && after <= 255;
    if (was_in == is_in) return;
    // Effect 3 reports both crossings: going from 1 to 0 sends set, going from 0 to 1 sends clear,
    // and revert swaps them. The swap by XOR relies on the two action values differing only in bit
    // 0.
    if (tk2_actuator_effect(a) == 3) {
        int action = is_in ? TK2_ACTION_CLEAR : TK2_ACTION_SET;
        if (tk2_actuator_reverts(a)) action ^= 1;
        tk2_v1_invoke_actuator(c.queue, &a, action, c.tick, c.map, 0);
    } else if (after == 0 || after >= 256) {
        tk2_v1_invoke_actuator(c.queue, &a, tk2_actuator_effect(a), c.tick, c.map, 0);
    }
}

void one_shot_delay(Walk &w, uint16_t link, Tk2ActuatorWords &a) {
    Tk2ActuationContext &c = *w.c;
    ++w.r.relays;
    // The type 91 timer and the started bit are set for any action, even one that does not fire
    // below. While the bit is set, later actions neither fire nor queue a second timer.
    if (a.flags & 1) return;
    queue_record_timer(c.queue, 91, c.map, c.tick + (uint32_t)tk2_actuator_data(a), link, 0);
    a.flags |= 1;
    const int wanted = tk2_actuator_reverts(a) ? TK2_ACTION_CLEAR : TK2_ACTION_SET;
    if (c.action == wanted) tk2_v1_invoke_actuator(c.queue, &a, fire_action(a, c.action), c.tick, c.map, 0);
}

void cycling_counter(Walk &w, uint16_t link, uint8_t *record, Tk2ActuatorWords &a) {
    Tk2ActuationContext &c = *w.c;
    // Anything other than set counts down, toggle included.
    int data = tk2_actuator_data(a) + (c.action == TK2_ACTION_SET ? 1 : -1);
    const int length = c.animation_length ? c.animation_length(c.animation_context, link, record) : 0;
    // The remainder of a negative number is negative in C++, so the length is added before the
    // second modulus. With length 6, stepping down from 0 gives -1, then 5. Without a usable
    // length the count just wraps in nine bits.
    if (length >= 1) data = ((data % length) + length) % length;
    set_data(a, data);
}

// Changes bit 0 of a text record's second word, but only for kinds that may be acted on. Filtered
// records and unknown actions return before the text count is raised.
void text_record(Walk &w, uint8_t *record) {
    Tk2ActuationContext &c = *w.c;
    const uint16_t word = tk2_v1_dungeon_read_record_u16(c.dungeon, record + 2);
    const int kind = (word >> 1) & 3;
    bool skip;
    // Bit 2 of the word is the upper bit of the kind, so the first branch covers kinds 2 and 3. On
    // a floor, kind 0 passes, kind 1 needs 00101 in its top five bits, and kind 2 needs 2 in its
    // top four.
    if (w.floor)
        skip = (word & 4) ? !(kind == 2 && (word >> 12) == 2) : (kind != 0 && (word & 0xF800) != 0x2800);
    else
        skip = (word & 4) || (kind == 1 && (word & 0xE800) != 0x2800);
    if (skip) return;
    uint16_t next = word;
    if (c.action == TK2_ACTION_SET) next |= 1;
    else if (c.action == TK2_ACTION_CLEAR) next &= (uint16_t)~1u;
    else if (c.action == TK2_ACTION_TOGGLE) next ^= 1;
    else return;
    ++w.r.texts;
    tk2_v1_dungeon_write_record_u16(c.dungeon, record + 2, next);
}

// The effects both visitors share; false when the type is not one of them.
bool common_actuator(Walk &w, uint16_t link, uint8_t *record, Tk2ActuatorWords &a) {
    Tk2ActuationContext &c = *w.c;
    switch (tk2_actuator_type(a)) {
    case 32:
    case 69:
        ++w.r.relays;
        tk2_v1_activate_relay1(c.queue, &a, c.action, tk2_actuator_type(a) == 69, c.map, c.tick);
        return true;
    case 44: animated_ornament(w, link, record, a); return true;
    case 50: ornament_animator_start(w, link, record, a); return true;
    case 59:
    case 64:
    // These types are recognised and only counted, which keeps them apart from unknown ones.
    case 71:
    case 72:
    case 73: ++w.r.not_carried_out; return true;
    case 61:
        ++w.r.relays;
        tk2_v1_activate_relay2(c.queue, &a, c.action, tk2_actuator_data(a), c.map, c.tick);
        return true;
    case 67: global_variable_set(w, a); return true;
    case 68: global_variable_test(w, a); return true;
    default: return false;
    }
}

void wall_actuator(Walk &w, uint16_t link, uint8_t *record, Tk2ActuatorWords &a) {
    Tk2ActuationContext &c = *w.c;
    const int type = tk2_actuator_type(a);
    switch (type) {
    case 7:
    case 8:
    case 9:
    case 10:
    case 14:
    case 15:
        if (!c.seed) {
            ++w.r.missing_input;
        } else if (!c.shooter) {
            ++w.r.not_carried_out;
        } else {
            ++w.r.shooters;
            // A refused shot is remembered while the remaining records are still visited.
            if (!c.shooter(c.shooter_context, &a, c.map, c.x, c.y, c.side & 3, c.tick)) w.failed = true;
        }
        return;
    case 18:
    case 60: return;
    case 22: {
        // This relay uses its data as a destination: the low six bits are the map and the next two
        // the cell. Data 0x85 means map 5, cell 2. The timer is due on the current tick, with no
        // delay added.
        const int data = tk2_actuator_data(a);
        queue_actuate(c.queue, data & 0x3F, c.tick, tk2_actuator_target_x(a), tk2_actuator_target_y(a),
                      (data >> 6) & 3, c.action);
        ++w.r.relays;
        return;
    }
    case 29: counter(w, a); return;
    case 30:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55: tick_generator(w, link, a); return;
    case 38: follow_state(a, c.action); return;
    case 45: {
        const int data = tk2_actuator_data(a);
        ++w.r.counters;
        // A countdown fires on each step while its data is 1 to 400. It falls silent after
        // reaching 0, and values above 400 neither count nor fire.
        if (data >= 1 && data <= 400) {
            set_data(a, data - 1);
            tk2_v1_invoke_actuator(c.queue, &a, c.action, c.tick, c.map, 0);
        }
        return;
    }
    case 46: return;
    case 49: one_shot_delay(w, link, a); return;
    case 65: cycling_counter(w, link, record, a); return;
    case 70: {
        // The report is local and dropped, so the button count rises even when no door was found
        // to switch.
        Tk2ButtonSwitchReport report{};
        ++w.r.button_switches;
        tk2_v1_push_button_switch(c.dungeon, &a, c.map, c.action, &report);
        return;
    }
    default:
        if (!common_actuator(w, link, record, a)) ++w.r.unknown;
        return;
    }
}

void floor_actuator(Walk &w, uint16_t link, uint8_t *record, Tk2ActuatorWords &a) {
    Tk2ActuationContext &c = *w.c;
    switch (tk2_actuator_type(a)) {
    case 6:
        // The seed is needed only to pick a random cell. With flag bit 2 set the actuator names
        // the cell itself, and a missing seed is no obstacle.
        if (!c.generator || !c.generator->generate || (!c.seed && !(a.flags & 4))) {
            ++w.r.missing_input;
            return;
        }
        ++w.r.generators;
        tk2_v1_tk1_creature_generator(c.generator, c.records, c.dungeon, &a, c.map, c.x, c.y, c.tick, c.seed);
        return;
    case 11:
    case 40:
        if (!c.killer) {
            ++w.r.missing_input;
            return;
        }
        ++w.r.killers;
        tk2_v1_activate_creature_killer(c.killer, &a, c.x, c.y, c.action);
        return;
    case 39: follow_state(a, c.action); return;
    case 58:
        if (!c.slots) ++w.r.missing_input;
        else ++w.r.not_carried_out;
        return;
    case 66: return;
    default:
        if (!common_actuator(w, link, record, a)) ++w.r.unknown;
        return;
    }
}

// Returns 0 in all cases so that the walk goes on to the next record. Records in another cell of a
// wall square are counted as visited but not acted on; floor walks ignore the cell.
int visit(void *context, uint16_t link, uint8_t *record) {
    Walk &w = *static_cast<Walk *>(context);
    ++w.r.visited;
    const int db = link_database(link);
    if (!w.floor && link_cell(link) != (w.c->side & 3)) return 0;
    if (db == kTextDb) {
        text_record(w, record);
        return 0;
    }
    if (db != kActuatorDb) return 0;
    ++w.r.actuators;
    Tk2ActuatorWords a = tk2_v1_actuator_words(w.c->dungeon, record);
    const Tk2ActuatorWords before = a;
    if (w.floor)
        floor_actuator(w, link, record, a);
    else
        wall_actuator(w, link, record, a);
    // Only the data and flag words are compared, as the effects above change no others. Any new
    // effect that alters the target or next link must extend this test.
    if (a.second != before.second || a.flags != before.flags) tk2_v1_actuator_store_words(w.c->dungeon, record, a);
    return 0;
}

int actuate(Tk2ActuationContext *c, bool floor) {
    if (!c) return 0;
    Walk w{c, {}, floor, false};
    // Every exit past the null check goes through here, so the caller's result is filled in for
    // failures too. Effects applied before a failure are not undone.
    auto finish = [&](int ok) {
        w.r.ok = ok;
        if (!ok) ++w.r.failures;
        if (c->result) *c->result = w.r;
        return ok;
    };
    if (!c->dungeon || !c->queue) return finish(0);
    Tk2WalkReport report{};
    const int walked = tk2_v1_tile_record_walk(c->dungeon, c->map, c->x, c->y, visit, &w, &report);
    return finish(walked == 1 && !w.failed ? 1 : 0);
}

}  // namespace

// A record is four 16-bit words at offsets 0, 2, 4 and 6. A null record yields all zeros.
Tk2ActuatorWords tk2_v1_actuator_words(const Tk2Dungeon *d, const uint8_t *p) {
    Tk2ActuatorWords a{};
    if (!p) return a;
    a.next = tk2_v1_dungeon_read_record_u16(d, p);
    a.second = tk2_v1_dungeon_read_record_u16(d, p + 2);
    a.flags = tk2_v1_dungeon_read_record_u16(d, p + 4);
    a.target = tk2_v1_dungeon_read_record_u16(d, p + 6);
    return a;
}

// All four words are written, including the link to the next record. A copy kept while the
// square's list is being changed would put the old link back.
void tk2_v1_actuator_store_words(const Tk2Dungeon *d, uint8_t *p, const Tk2ActuatorWords &a) {
    if (!p) return;
    tk2_v1_dungeon_write_record_u16(d, p, a.next);
    tk2_v1_dungeon_write_record_u16(d, p + 2, a.second);
    tk2_v1_dungeon_write_record_u16(d, p + 4, a.flags);
    tk2_v1_dungeon_write_record_u16(d, p + 6, a.target);
}

int tk2_v1_actuate_wall_mecha_with_rng_and_revive(Tk2ActuationContext *c) { return actuate(c, false); }

int tk2_v1_actuate_floor_mecha_with_revive(Tk2ActuationContext *c) { return actuate(c, true); }

// Queues the action for the actuator's target on the given map, after its own delay plus the extra
// one. A return of 1 means the arguments were usable, not that the timer was accepted.
int tk2_v1_invoke_actuator(Tk2TimerQueue *q, const Tk2ActuatorWords *a, int action, uint32_t tick, int map,
                           int extra_delay) {
    if (!q || !a) return 0;
    queue_actuate(q, map, tick + (uint32_t)extra_delay + (uint32_t)tk2_actuator_delay(*a), tk2_actuator_target_x(*a),
                  tk2_actuator_target_y(*a), tk2_actuator_target_cell(*a), action);
    return 1;
}

int tk2_v1_activate_relay1(Tk2TimerQueue *q, const Tk2ActuatorWords *a, int action, int shift, int map,
                           uint32_t tick) {
    if (!q || !a) return 0;
    int sent = action;
    // With flag bit 2 set the relay is a filter: just one action passes, set normally or clear
    // when reverting, and it goes out as the relay's effect. A filtered action still returns 1.
    if (a->flags & 4) {
        const int passes = tk2_actuator_reverts(*a) ? TK2_ACTION_CLEAR : TK2_ACTION_SET;
        if (action != passes) return 1;
        sent = tk2_actuator_effect(*a);
    }
    const uint32_t data = (uint32_t)tk2_actuator_data(*a), delay = (uint32_t)tk2_actuator_delay(*a);
    // The delay field either adds to the data or shifts it. Data 3 with delay 4 means 7 ticks when
    // added and 48 when shifted.
    const uint32_t due = tick + (shift ? data << delay : data + delay);
    queue_actuate(q, map, due, tk2_actuator_target_x(*a), tk2_actuator_target_y(*a), tk2_actuator_target_cell(*a),
                  sent);
    return 1;
}

int tk2_v1_activate_relay2(Tk2TimerQueue *q, const Tk2ActuatorWords *a, int action, int extra_delay, int map,
                           uint32_t tick) {
    if (!q || !a) return 0;
    const int x = tk2_actuator_target_x(*a), y = tk2_actuator_target_y(*a), cell = tk2_actuator_target_cell(*a);
    const uint32_t delay = (uint32_t)tk2_actuator_delay(*a);
    const uint32_t due = tick + (uint32_t)extra_delay + delay;
    // Effect 3 stands for hold, meaning the received action is forwarded. Any other effect
    // replaces it, and then only the matching action gets through.
    if (tk2_actuator_effect(*a) != 3) {
        const int passes = tk2_actuator_reverts(*a) ? TK2_ACTION_CLEAR : TK2_ACTION_SET;
        if (action == passes) queue_actuate(q, map, due, x, y, cell, tk2_actuator_effect(*a));
        return 1;
    }
    if (!tk2_actuator_reverts(*a)) {
        queue_actuate(q, map, due, x, y, cell, action);
        return 1;
    }
    // A reverting hold relay sends the action at once and, without an extra
    // delay, its opposite at the same tick; kept as the game ordered them.
    queue_actuate(q, map, tick + delay, x, y, cell, action);
    if (extra_delay == 0) {
        // Actions other than 0 and 1 are their own opposite, so a toggle is queued twice.
        const int opposite = action == 0 ? 1 : action == 1 ? 0 : action;
        queue_actuate(q, map, tick + delay, x, y, cell, opposite);
    }
    return 1;
}

int tk2_v1_activate_tick_generator(Tk2TimerQueue *q, Tk2ActuatorWords *a, uint16_t link, int map, uint32_t tick) {
    if (!q || !a) return 0;
    int multiplier = 0;
    switch (tk2_actuator_type(*a)) {
    case 30: multiplier = 1; break;
    case 51: multiplier = 8; break;
    case 52: multiplier = 16; break;
    case 53: multiplier = 32; break;
    case 54: multiplier = 64; break;
    case 55: multiplier = 128; break;
    default: return 0;
    }
    const uint32_t data = (uint32_t)tk2_actuator_data(*a);
    // Zero data would make the period zero and the modulus below undefined. Returning here also
    // leaves the started bit clear, so a later call can try again.
    if (data == 0) return 0;
    // Type 53 with data 10 gives a period of 320 ticks.
    const uint32_t period = data * (uint32_t)multiplier;
    queue_record_timer(q, 86, map, tick + tick % period, link, (uint16_t)multiplier);
    a->flags |= 1;
    return 1;
}

namespace {

// The door that is the first record of the button's target, or null.
uint8_t *button_door(Tk2Dungeon *d, const Tk2ActuatorWords &b, int map) {
    const int x = tk2_actuator_target_x(b), y = tk2_actuator_target_y(b);
    if (!inside_map(d, map, x, y)) return nullptr;
    // Only the head of the target's list is examined; a door further down is not found. The end
    // mark and negative values are ruled out before the result is narrowed to a link.
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    if (first < 0 || first >= TK2_LINK_END || link_database((uint16_t)first) != kDoorDb) return nullptr;
    return tk2_v1_dungeon_get_thing_record(d, (uint16_t)first, nullptr, nullptr, nullptr);
}

// Bit 5 of the door's byte 3 is set by mode 0, cleared by mode 1 and flipped by mode 2. Callers
// check the mode first, since any other value would flip as well.
void switch_door(uint8_t *door, int mode) {
    if (mode == 0) door[3] |= 0x20;
    else if (mode == 1) door[3] &= (uint8_t)~0x20u;
    else door[3] ^= 0x20;
}

}  // namespace

int tk2_v1_push_button_switch(Tk2Dungeon *d, const Tk2ActuatorWords *b, int map, int mode,
                              Tk2ButtonSwitchReport *report) {
    // Invalid arguments return before the report is touched; only a missing door counts as
    // refused.
    if (!d || !b || mode < 0 || mode > 2) return 0;
    uint8_t *door = button_door(d, *b, map);
    if (!door) {
        if (report) ++report->refused;
        return 0;
    }
    switch_door(door, mode);
    if (report) ++report->switched;
    return 1;
}

// Works in two passes so that it is all or nothing: doors are first collected from the whole
// square, and none is switched unless each record was a type 70 button with a door.
int tk2_v1_push_button_switch_chain(Tk2Dungeon *d, int map, int x, int y, int mode, Tk2ButtonSwitchReport *report) {
    if (!d || mode < 0 || mode > 2 || !inside_map(d, map, x, y)) return 0;
    struct Collect {
        Tk2Dungeon *d;
        int map;
        std::vector<uint8_t *> doors;
        bool bad;
    } col{d, map, {}, false};
    const int64_t total = tk2_v1_dungeon_total_records(d);
    col.doors.reserve(total > 0 && total < 4096 ? (size_t)total : 16);
    auto visitor = [](void *ctx, uint16_t link, uint8_t *record) -> int {
        Collect &k = *static_cast<Collect *>(ctx);
        // The comma expression marks the failure and returns 1 to end the walk early.
        if (link_database(link) != kActuatorDb) return k.bad = true, 1;
        const Tk2ActuatorWords a = tk2_v1_actuator_words(k.d, record);
        uint8_t *door = tk2_actuator_type(a) == 70 ? button_door(k.d, a, k.map) : nullptr;
        if (!door) return k.bad = true, 1;
        k.doors.push_back(door);
        return 0;
    };
    if (tk2_v1_tile_record_walk(d, map, x, y, visitor, &col, nullptr) != 1 || col.bad || col.doors.empty()) {
        if (report) ++report->refused;
        return 0;
    }
    // A door named by two buttons is in the list twice, so mode 2 flips it back to where it was.
    for (uint8_t *door : col.doors) switch_door(door, mode);
    if (report) report->switched += (int32_t)col.doors.size();
    return 1;
}

int tk2_v1_activate_creature_killer(const Tk2CreatureKillerCallbacks *cb, const Tk2ActuatorWords *a, int x, int y,
                                    int action) {
    if (!cb || !a) return 0;
    if (!cb->get_creature || !cb->type_match) return 1;
    const int data = tk2_actuator_data(*a);
    // Data 0x53 means power 3 and creature type 5.
    const int power = data & 0xF, creature_type = (data >> 4) & 0x1F;
    // The target is one corner of a rectangle centred on the actuator. From (10, 10) with target
    // (12, 9) the area is x 8 to 12 and y 9 to 11, scanned from the highest coordinates down;
    // squares off the map are skipped.
    const int half_x = std::abs(tk2_actuator_target_x(*a) - x), half_y = std::abs(tk2_actuator_target_y(*a) - y);
    const bool killer = tk2_actuator_type(*a) == 40;
    // Types other than 40 do nothing above power 2, and below only power 2 has an effect on the
    // creatures found.
    if (!killer && power > 2) return 1;
    for (int yy = y + half_y; yy >= y - half_y; --yy) {
        for (int xx = x + half_x; xx >= x - half_x; --xx) {
            if (xx < 0 || yy < 0 || xx >= cb->map_width || yy >= cb->map_height) continue;
            const int creature = cb->get_creature(cb->context, xx, yy);
            if (creature == 0xFFFF || creature < 0) continue;
            if (!cb->type_match(cb->context, creature, creature_type)) continue;
            if (killer) {
                if (cb->attack)
                    cb->attack(cb->context, creature, xx, yy, power | (action != 0 ? 0x8000 : 0), 100, 0);
            } else if (power == 2 && cb->set_ai_state) {
                cb->set_ai_state(cb->context, creature, xx, yy, 19, 1);
            }
        }
    }
    return 1;
}

int tk2_v1_tk1_creature_generator(const Tk2CreatureGeneratorCallbacks *cb, Tk2RecordPoolSet *records,
                                  Tk2Dungeon *d, const Tk2ActuatorWords *a, int map, int x, int y, uint32_t tick,
                                  uint32_t *seed) {
    if (!cb || !cb->generate || !a || x < 0 || y < 0 || x >= 32 || y >= 32 || map < 0 || map >= 256) return 0;
    const bool own_cell = (a->flags & 4) != 0;
    if (!own_cell && !seed) return 0;
    // With flag bit 2 set the effect field is read as the cell, and no random number is drawn.
    const int cell = own_cell ? tk2_actuator_effect(*a) : tk2_v1_randdir(seed);
    const uint16_t creature = cb->generate(cb->context, tk2_actuator_data(*a), map, x, y, cell);
    if (creature != 0xFFFF && tk2_actuator_reverts(*a)) {
        const uint16_t delay = (uint16_t)tk2_actuator_delay(*a);
        // The delay field of a reverting generator is not waited for but written into the new
        // creature at offset 8. The dungeon and the record pool are each updated when present, so
        // that both hold the same value.
        if (uint8_t *p = d ? tk2_v1_dungeon_get_thing_record(d, creature, nullptr, nullptr, nullptr) : nullptr)
            tk2_v1_dungeon_write_record_u16(d, p + 8, delay);
        if (uint8_t *p = records ? tk2_v1_record_pool_address_mut(records, creature) : nullptr)
            tk2_v1_record_pool_write_word(records, p + 8, delay);
    }
    // The sound depends only on flag bit 6 and the callback, so it plays even when no creature was
    // made.
    if ((a->flags & 0x40) && cb->sound) cb->sound(cb->context, map, x, y, tick);
    return 1;
}

// Returns a string constant, which the caller must not free.
const char *tk2_v1_actuators_source_evidence(void) {
    return "Actuators of title C: the wall and floor visitors of the actuate routine\n"
           "walk a square's records; relays, counters, countdowns, tick generators,\n"
           "button switches, global variables, ornament animators, killers and\n"
           "generators act as the game's actuator table orders, through actuate\n"
           "timers of type 4 on the runtime queue.\n";
}
