/*
 * Advances the game in fixed ticks. A tick takes the due events off the timeline, copies them into
 * dispatch records and applies them in order to squares, doors, sensors, groups and champions;
 * then it settles pending damage and moves the clocks on. Handlers put follow-up events back on
 * the timeline, which is how a moving door, a generator's rest or poison runs on from tick to
 * tick. The rest serves those handlers and their callers: sound requests, harm to champions,
 * sensor triggers, the text message and two probes. The parts share one runtime, whose timeline
 * clock must equal game_tick before events are taken.
 */
#include "rqz/runtime/rqz_v1_tick.h"

#include <cstdio>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_creature_attacks.h"
#include "rqz/runtime/rqz_v1_group_moves.h"
#include "rqz/runtime/rqz_v1_group_reactions.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_movement.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/runtime/rqz_v1_projectile_events.h"
#include "rqz/runtime/rqz_v1_rqzwin_dsa_runs.h"
#include "rqz/runtime/rqz_v1_rqzwin_extended_state.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "tk1/rules/tk1_creature_ai.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_random.h"
#include "tk1/rules/tk1_runtime_effects.h"
#include "tk1/rules/tk1_sensor_eval.h"

namespace {

// Bounds each walk of a square's thing list, so links that form a ring cannot hold up the tick.
constexpr int kWalkLimit = 127;

// A thing packs its cell in the top two bits, its type in the next four and a record index in the
// low ten. For example 0x4C05 is cell 1, type 3, index 5. The code below treats type 2 as a text,
// 3 as a sensor and 4 as a group.
int thing_type(uint16_t thing) { return (thing >> 10) & 15; }

// The tick entries test these flags before firing; mark_champion_dead and the end-game wall sensor
// set two of them.
bool gate_set(const RqzV1Runtime *rt) { return rt->paused || rt->party_dead || rt->game_won; }

// Champion numbers arrive in an event byte that can hold up to 255, so handlers ask here before
// they index the party.
bool party_has(const RqzV1Runtime *rt, int champion) {
    return rt->party_active && champion >= 0 && champion < 4 && champion < rt->party.champion_count;
}

// Callers pass the number of bytes they are about to touch; a shorter record counts as absent,
// which keeps reads and writes inside it.
uint8_t *record_of(const RqzV1Dungeon *d, uint16_t thing, int min_size) {
    int size = 0;
    uint8_t *r = rqz_v1_dungeon_get_thing_record(d, thing, nullptr, nullptr, &size);
    return r && size >= min_size ? r : nullptr;
}

// The first thing of a square, RQZ_THING_END for none.
uint16_t first_thing(const RqzV1Dungeon *d, int map, int x, int y) {
    const int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    return head < 0 ? (uint16_t)RQZ_THING_END : (uint16_t)head;
}

// Set (0), clear (1) or toggle (2) bit 0 of a text's third byte.
void apply_visible(uint8_t *text, int effect) {
    if (effect == 0)
        text[2] |= 1;
    else if (effect == 1)
        text[2] &= (uint8_t)~1u;
    else
        text[2] ^= 1;
}

// Events of types 6 and 65 act only when the timeline held exactly this
// event, due now, as the tick began: one held back by the 64-event limit
// from an earlier tick is dropped, as the original does.
bool matches_before(const RqzV1Runtime *rt, const Tk1V1EventQueue *before, int slot,
                    const RqzV1DispatchRecord &r) {
    if (!before || slot < 0 || slot >= (int)kTk1V1EventQueueCapacity) return false;
    // By now the dispatch has taken its events off the live queue, so the comparison reads the
    // copy made as the tick began.
    const Tk1V1Event &e = before->events[slot];
    // The event word holds the map in its top byte and the tick in the low 24 bits: map 2 at tick
    // 300 is 0x0200012C. The full game_tick is therefore cut to 24 bits before it is compared.
    return e.type == r.type && e.priority == r.byte5 && (e.map_time >> 24) == r.map &&
           (e.map_time & 0xFFFFFF) == (rt->game_tick & 0xFFFFFF) && e.x == r.x && e.y == r.y &&
           e.cell == r.byte8 && e.effect == r.byte9;
}

// Moves a door square by one step. Effect 0 counts the low three bits down towards 0 and effect 1
// counts them up towards 4; state 5, written by the door destruction event, no longer moves.
void door_state(RqzV1Runtime *rt, const RqzV1DispatchRecord &r) {
    int kind = -1;
    uint8_t *sq = rqz_v1_runtime_square_byte_ptr(rt, (int)r.map, (int)r.x, (int)r.y, &kind);
    if (!sq || kind != 4) return;
    const int state = *sq & 7;
    if (state == 5) return;
    int effect = (int)r.byte9;
    // A toggle is settled into a direction here, and the follow-up carries that direction. If the
    // follow-up were a toggle too, a door at state 1 would turn back instead of going on to 4.
    if (effect == 2) effect = state == 0 ? 1 : 0;
    if (effect > 1 || (effect == 0 && state == 0) || (effect == 1 && state == 4)) return;
    int next = state + (effect ? 1 : -1);
    next = next < 0 ? 0 : next > 4 ? 4 : next;
    *sq = (uint8_t)((*sq & ~7u) | (unsigned)next);
    // Another step is due until the end is reached. From state 0 with effect 1 the door takes 1
    // now and 2, 3 and 4 on the three ticks after.
    if ((effect == 0 && next > 0) || (effect == 1 && next < 4))
        rqz_v1_runtime_schedule_door_animation_followup(rt, &r, effect);
}

// A group generator's sensor makes its group in the first free group
// record, which becomes the square's first thing and is activated.
void generate_group(RqzV1Runtime *rt, const RqzV1DispatchRecord &r, uint16_t sensor,
                    const uint8_t *s) {
    RqzV1Dungeon *d = rt->own_dungeon;
    RqzV1GroupReceipt receipt;
    // The receipt names the free record and its place in the dungeon data; without one the
    // generator makes nothing.
    if (!rqz_v1_runtime_f0185_generated_group_receipt_pc34(d, sensor, (int)r.map, (int)r.x,
                                                           (int)r.y, &receipt))
        return;
    const uint16_t w1 = gk_le16(s + 2), w2 = gk_le16(s + 4), w3 = gk_le16(s + 6);
    Tk1GeneratorContext c{};
    c.sensor_index = sensor & 0x3FF;
    c.map = (int32_t)r.map;
    c.x = (int32_t)r.x;
    c.y = (int32_t)r.y;
    c.creature_type = w1 >> 7;
    c.count_word = w2 & 7;
    c.randomise_count = (w2 >> 3) & 1;
    // Word 3 is split in two: the low four bits are the health multiplier and the rest the delay,
    // so 0x0203 gives 3 and 32.
    c.health_multiplier = w3 & 15;
    c.reenable_delay = w3 >> 4;
    c.fallback_multiplier = d->level_multiplier[r.map];
    c.active_groups_in_use = rt->active_group_count;
    c.active_group_capacity = RQZ_RUNTIME_MAX_ACTIVE_GROUPS;
    // The limit is asked for just on the party's map, the same condition under which the new
    // group's active state is filled in below.
    c.limit_active_groups = r.map == rt->party_map ? 1 : 0;
    // The draws start from the seed word, the tick and the square, so the same game state makes
    // the same group again.
    uint32_t rng = rt->seed_word ^ rt->game_tick ^ (r.y * 65536u) ^ (r.x * 256u);
    Tk1GeneratorResult out{};
    uint8_t *rec = d->data + receipt.offset;
    // RQZ_THING_NONE in the first word marks a record as free. Testing it again before the memset
    // keeps a record in use from being wiped.
    if (!F0860_RUNTIME_HandleGroupGenerator_Compat(&c, &rng, rt->game_tick, &out) ||
        !out.create || gk_le16(rec) != RQZ_THING_NONE)
        return;
    const uint16_t group = (uint16_t)receipt.thing;
    std::memset(rec, 0, 16);
    // The word at offset 2 heads the group's possessions, the chain that a theft later adds to, so
    // it must start as an empty list.
    gk_put_le16(rec + 2, RQZ_THING_END);
    rec[4] = (uint8_t)out.creature_type;
    rec[5] = (uint8_t)out.cells;
    for (int n = 0; n < 4; ++n) {
        // Health has 16 bits in the record; a value outside 0 to 65535 is held at the nearer end
        // so that it cannot wrap.
        const int h = out.health[n] < 0 ? 0 : out.health[n] > 65535 ? 65535 : out.health[n];
        gk_put_le16(rec + 6 + 2 * n, (uint16_t)h);
    }
    // Bits 5 and 6 take the highest creature index, and the state in the low four bits starts at
    // 0.
    rec[14] = (uint8_t)((out.highest_creature & 3) << 5);
    rec[15] = (uint8_t)(out.facing & 3);
    // The new group goes to the head of the square's list.
    gk_put_le16(rec, RQZ_THING_END);
    uint8_t *head = rqz_v1_runtime_create_square_first_thing_ptr(d, (int)r.map, (int)r.x,
                                                                 (int)r.y, group, 1);
    if (!head) {
        // The square could not take a list, so the record gets its free mark back; otherwise it
        // would be used up without belonging to a square.
        gk_put_le16(rec, RQZ_THING_NONE);
        return;
    }
    // If the head already names the group, its list has just begun with it. Linking again would
    // make the record point to itself.
    if (gk_le16(head) != group) {
        gk_put_le16(rec, gk_le16(head));
        gk_put_le16(head, group);
    }
    ++rt->dungeon_changes;
    if (r.map == rt->party_map)
        rqz_v1_runtime_sync_active_group_state_from_record(rt, group, rec, (int)r.map, (int)r.x,
                                                           (int)r.y, 0, 0);
    rqz_v1_runtime_schedule_c37_group_event(rt, (int)r.map, (int)r.x, (int)r.y, rec[4], 1);
}

// Applies an event to the texts and group generators of a kind 1 square. It goes over the list
// twice so that a record that cannot be read stops the event before a change is made.
void text_and_generator_square(RqzV1Runtime *rt, const RqzV1DispatchRecord &r) {
    int kind = -1;
    if (!rqz_v1_runtime_square_byte_ptr(rt, (int)r.map, (int)r.x, (int)r.y, &kind) || kind != 1 ||
        r.byte9 > 2)
        return;
    const RqzV1Dungeon *d = rt->own_dungeon;
    uint16_t t = first_thing(d, (int)r.map, (int)r.x, (int)r.y);
    for (int step = 0; step < kWalkLimit && t <= 0xFFFD; ++step) {
        if (thing_type(t) == 2 && !record_of(d, t, 4)) return;
        if (thing_type(t) == 3 && !record_of(d, t, 8)) return;
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t);
    }
    t = first_thing(d, (int)r.map, (int)r.x, (int)r.y);
    // The first walk has shown that the text and sensor records can be read, so the text record is
    // used here without a null test. A group made on the way goes to the head of the list, behind
    // the walk, which therefore keeps its place.
    for (int step = 0; step < kWalkLimit && t <= 0xFFFD; ++step) {
        if (thing_type(t) == 2) apply_visible(record_of(d, t, 4), (int)r.byte9);
        uint8_t *s = thing_type(t) == 3 ? record_of(d, t, 8) : nullptr;
        if (s && (gk_le16(s + 2) & 0x7F) == 6) {
            generate_group(rt, r, t, s);
            const uint16_t w2 = gk_le16(s + 4), w3 = gk_le16(s + 6);
            if (w2 & 0x40) rqz_v1_runtime_request_source_sound(rt, 14, (int)r.x, (int)r.y, 1);
            if (w2 & 4) {
                // Clearing the low seven bits makes the kind 0 and so switches the generator off.
                // Bit 7 stays, as it is the lowest bit of the creature type.
                s[2] &= 0x80;
            } else if (w3 / 16 > 0) {
                int delay = w3 / 16;
                // Delays of 128 and up count in steps of 64 ticks. A field of 127 waits 127 ticks,
                // 128 waits (128 - 126) * 64 = 128, and 129 waits 192. The test on the high byte
                // is the same as asking whether the field is at least 128.
                if ((w3 >> 8) >= 8) delay = (delay - 126) * 64;
                // The generator rests at kind 0 until the type 65 event scheduled next gives it
                // kind 6 again. With a delay of 0 neither step is taken and it stays armed.
                s[2] &= 0x80;
                rqz_v1_runtime_schedule_enable_group_generator_record(rt, &r, delay);
            }
        }
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t);
    }
}

// The event carries a square but no sensor, so the first sensor of kind 0 in list order is the one
// switched on. One event wakes one sensor.
void enable_generator(RqzV1Runtime *rt, const RqzV1DispatchRecord &r) {
    const RqzV1Dungeon *d = rt->own_dungeon;
    uint16_t t = first_thing(d, (int)r.map, (int)r.x, (int)r.y);
    for (int step = 0; step < kWalkLimit && t <= 0xFFFD; ++step) {
        uint8_t *s = thing_type(t) == 3 ? record_of(d, t, 8) : nullptr;
        if (s && (s[2] & 0x7F) == 0) {
            // With the seven kind bits at zero, the OR gives kind 6 exactly and leaves bit 7
            // alone.
            s[2] |= 6;
            return;
        }
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t);
    }
}

// An and/or gate (kind 5) or countdown (kind 6) on a wall: the world core's
// evaluators decide, the updated value goes back into the record, and a
// firing sensor sounds, disarms when once-only, and acts locally or on its
// remote square (whose x and y this title keeps in bits 6-10 and 11-15).
void wall_gate_or_countdown(RqzV1Runtime *rt, const RqzV1DispatchRecord &r, uint8_t *record,
                            int cell, int kind, bool *rotate) {
    Tk1ThingSensor sensor{};
    tk1_thing_decode_sensor(record, &sensor);
    Tk1SensorEvaluation e{};
    int kind_of_square = -1;
    rqz_v1_runtime_square_byte_ptr(rt, (int)r.map, (int)r.x, (int)r.y, &kind_of_square);
    if (kind == 5) {
        F0730_SENSOR_EvaluateWallAndOrGateEvent_Compat(&sensor, (int)r.byte8, (int)r.byte9,
                                                       kind_of_square, (int)r.x, (int)r.y, &e);
    } else {
        F0729_SENSOR_EvaluateWallCountdownEvent_Compat(&sensor, r.byte9 != 1, (int)r.x, (int)r.y,
                                                       cell, &e);
    }
    // The kind fills the low seven bits and the data the nine above, so data 3 with kind 6 is
    // stored as 390. The write comes before the fired test, because a gate or countdown must keep
    // its progress on events that do not fire it.
    if (e.changed) gk_put_le16(record + 2, (uint16_t)(e.new_data * 128 + kind));
    if (!e.fired) return;
    RqzV1SensorWords w{};
    rqz_v1_runtime_decode_sensor_words(gk_le16(record), gk_le16(record + 2), gk_le16(record + 4),
                                       gk_le16(record + 6), &w);
    if (w.audible) rqz_v1_runtime_request_source_sound(rt, 1, (int)r.x, (int)r.y, 1);
    // The kind is cleared in the record but not in the decoded words, so the sensor still acts
    // this last time.
    if (w.once_only) record[2] &= 0x80;
    if (w.local) {
        if (w.low12 == 10)
            rqz_v1_runtime_add_party_steal_skill_experience(rt, 1);
        else if (w.low12 == 1 || w.low12 == 2)
            *rotate = true;
        return;
    }
    rqz_v1_runtime_trigger_remote_sensor_event_after(rt, (int)r.map, e.effect, w.target_x,
                                                     w.target_y, w.cell, w.effect);
}

// Goes through the things on a wall. Texts answer when their cell matches byte 8 of the event,
// while gates and countdowns get the event and its cell to judge for themselves.
void wall_event(RqzV1Runtime *rt, const RqzV1DispatchRecord &r) {
    bool rotate = false;
    int kind = -1;
    if (!rqz_v1_runtime_square_byte_ptr(rt, (int)r.map, (int)r.x, (int)r.y, &kind) || kind != 0 ||
        r.byte9 > 2)
        return;
    const RqzV1Dungeon *d = rt->own_dungeon;
    uint16_t t = first_thing(d, (int)r.map, (int)r.x, (int)r.y);
    for (int step = 0; step < kWalkLimit && t <= 0xFFFD; ++step) {
        if (thing_type(t) == 2 && (t >> 14) == r.byte8) {
            if (uint8_t *text = record_of(d, t, 4)) apply_visible(text, (int)r.byte9);
        }
        uint8_t *s = thing_type(t) == 3 ? record_of(d, t, 8) : nullptr;
        // Things other than readable sensors get kind 0, which matches none of the cases below.
        const int kind = s ? gk_le16(s + 2) & 0x7F : 0;
        if (kind == 18) {
            // The end-game wall sensor: the next tick entry finds game_won set.
            rt->game_won = 1;
            rt->runtime_state = 5;
        } else if (kind == 5 || kind == 6) {
            wall_gate_or_countdown(rt, r, s, (int)(t >> 14), kind, &rotate);
        }
        if ((kind >= 7 && kind <= 10) || kind == 14 || kind == 15)
            rqz_v1_runtime_fire_wall_launcher(rt, (int)r.map, (int)r.x, (int)r.y, (int)r.byte8,
                                              (int)r.byte9, t);
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t);
    }
    // Several sensors may ask for a rotation during the walk, yet the cell is rotated once per
    // event.
    if (rotate)
        rqz_v1_runtime_rotate_wall_cell_sensors(rt->own_dungeon, (int)r.map, (int)r.x, (int)r.y,
                                                (int)r.byte8);
}

}  // namespace

// Sets, clears or toggles one state bit of a square, provided the square is of the kind the event
// is meant for. The dispatch uses it for types 7, 8 and 9, with kinds 6, 5 and 2.
void rqz_v1_runtime_apply_square_state_timeline_record(RqzV1Runtime *runtime,
                                                       const RqzV1DispatchRecord *record,
                                                       int want_kind, int bit_value) {
    if (!runtime || !record || bit_value <= 0 || bit_value > 0xFF) return;
    RqzV1Runtime *rt = runtime;
    const RqzV1DispatchRecord &r = *record;
    const uint8_t bit = (uint8_t)bit_value;
    int kind = -1;
    uint8_t *sq = rqz_v1_runtime_square_byte_ptr(rt, (int)r.map, (int)r.x, (int)r.y, &kind);
    if (!sq || kind != want_kind) return;
    int effect = (int)r.byte9;
    // A toggle becomes a clear when the bit is set and a set when it is not.
    if (effect == 2) effect = (*sq & bit) ? 1 : 0;
    if (effect > 1) return;
    const bool party_here = rt->party_map == r.map && rt->party_x == r.x && rt->party_y == r.y;
    if (effect == 1 && want_kind == 6) {
        const int group = rqz_v1_runtime_square_has_material_group(rt->own_dungeon, (int)r.map,
                                                                   (int)r.x, (int)r.y);
        // A kind 6 square does not lose its bit while the party or a material group stands on it.
        // The event is put off by a tick instead, and so on until the square is free.
        if (party_here || group == 1) {
            // Event times have 24 bits, so at 0xFFFFFF the next tick would wrap round to 0; no
            // retry is queued then.
            if (rt->game_tick <= 0xFFFFFE) {
                // Byte 9 goes back as it came, so a toggle is settled afresh against the bit as it
                // stands on the next tick.
                rqz_v1_runtime_add_timeline_event(rt, (int)r.type, (int)r.map, rt->game_tick + 1,
                                                  (int)r.x, (int)r.y, (int)r.byte5, (int)r.byte8,
                                                  (int)r.byte9);
            }
            return;
        }
        // A negative answer means the thing list could not be followed to its end, so nobody knows
        // whether the square is free and it stays as it is.
        if (group < 0) return;
        *sq &= (uint8_t)~bit;
        return;
    }
    if (effect == 1) {
        *sq &= (uint8_t)~bit;
        return;
    }
    *sq |= bit;
    // The bit is already set at this point, so the group and then the party meet the square in its
    // open state. Kind 6 squares need no such step.
    if (want_kind != 6) {
        RqzV1GroupReceipt receipt;
        if (rqz_v1_runtime_f0249_open_square_group_receipt_pc34(rt, want_kind, (int)r.map,
                                                                (int)r.x, (int)r.y, &receipt)) {
            int map = (int)r.map, x = (int)r.x, y = (int)r.y, alive = 1;
            rqz_v1_runtime_apply_group_consequences_at_square(rt, (uint16_t)receipt.thing, &map,
                                                              &x, &y, &alive);
        }
        if (party_here) rqz_v1_runtime_apply_open_square_party_consequences(rt);
    }
}

namespace {

// Ends one poison wait and delivers its dose. The champion's poison count goes down here and up
// again if apply_poison_attack schedules another round, so it follows the number of waits
// outstanding.
void poison_event(RqzV1Runtime *rt, const RqzV1DispatchRecord &r, int slot) {
    const int c = (int)r.byte5;
    if (!party_has(rt, c)) return;
    RqzV1Champion &ch = rt->party.champions[c];
    if (ch.poison) --ch.poison;
    int amount = (int)r.byte9;
    // Byte 9 holds the low eight bits of the amount; the full value is taken from the slot's entry
    // when there is one. The entry is then cleared so that a later event in the same slot does not
    // inherit it.
    if (slot >= 0 && slot < (int)kTk1V1EventQueueCapacity && rt->poison_pending[slot]) {
        amount = rt->poison_amounts[slot];
        rt->poison_pending[slot] = 0;
        rt->poison_amounts[slot] = 0;
    }
    if (amount >= 1) rqz_v1_runtime_apply_poison_attack_to_champion(rt, c, amount);
}

}  // namespace

// Fires exactly one tick. Adding one tick's length to elapsed_ms keeps it in step with
// fired_ticks, so a later call to rqz_v1_runtime_tick does not fire the same tick again.
int rqz_v1_runtime_tick_v1(RqzV1Runtime *runtime) {
    if (!runtime || gate_set(runtime)) return 0;
    runtime->elapsed_ms += RQZ_RUNTIME_TICK_MS;
    rqz_v1_fire_tick(runtime);
    return 1;
}

// Fires as many ticks as the total elapsed time calls for, which may be none. Starting from zero,
// two and a half tick lengths fire two ticks, and the half stays in elapsed_ms for the next call.
int rqz_v1_runtime_tick(RqzV1Runtime *runtime, uint32_t elapsed_ms) {
    if (!runtime || gate_set(runtime)) return 0;
    runtime->elapsed_ms += elapsed_ms;
    int fired = 0;
    // fired_ticks grows by one in each rqz_v1_fire_tick, which is what ends the loop.
    while (runtime->elapsed_ms / RQZ_RUNTIME_TICK_MS > runtime->fired_ticks) {
        rqz_v1_fire_tick(runtime);
        ++fired;
    }
    return fired;
}

// Packs an event and queues it, giving back its slot or -1. The slot also indexes side tables such
// as poison_amounts, so callers must check for -1 first.
int rqz_v1_runtime_add_timeline_event(RqzV1Runtime *runtime, int type, int map, uint32_t tick,
                                      int x, int y, int byte5, int byte8, int byte9) {
    // Type 0 is refused because it marks an empty event slot, as the probes' timeline check shows.
    if (!runtime || type <= 0 || type > 255) return -1;
    Tk1V1Event e{};
    // The whole event word, map on top, everywhere a time is kept.
    e.map_time = ((uint32_t)(map & 0xFF) << 24) | (tick & 0xFFFFFF);
    e.type = (uint8_t)type;
    // Bytes 5, 8 and 9 travel as priority, cell and effect, and get their first names back in the
    // dispatch record. Each is cut to eight bits, so larger values need a place of their own.
    e.priority = (uint8_t)byte5;
    e.x = (uint8_t)x;
    e.y = (uint8_t)y;
    e.cell = (uint8_t)byte8;
    e.effect = (uint8_t)byte9;
    if (runtime->rqzwin_mode && type >= 5 && type <= 10) {
        // A resumed rqzwin game keeps its map timers apart, in the save's
        // own order; with its duplicate-timer policy on, a timer of the
        // same kind, time and square takes the new byte 9 instead.
        Tk1V1EventQueue &q = runtime->timeline;
        q.tick = runtime->game_tick;
        if (runtime->rqzwin.policy.delete_duplicate_timers) {
            for (uint32_t p = 0; p < q.count && p < kTk1V1EventQueueCapacity; ++p) {
                const int slot = q.heap[p];
                if (slot >= (int)kTk1V1EventQueueCapacity) continue;
                Tk1V1Event &o = q.events[slot];
                if (o.type == e.type && o.map_time == e.map_time && o.x == e.x && o.y == e.y &&
                    (type != 6 || o.cell == e.cell)) {
                    o.effect = e.effect;
                    return slot;
                }
            }
        }
        return rqz_v1_runtime_append_unmerged_map_timer_to_queue(&q, &e);
    }
    const int slot = tk1v1_event_add(&runtime->timeline, &e);
    // Anything outside the event table is turned into -1, so a slot that passes the callers' test
    // can be used as an index.
    return slot >= 0 && slot < (int)kTk1V1EventQueueCapacity ? slot : -1;
}

// Asks for a sound made at a square, with a volume that depends on its distance from the party,
// counted as steps along x plus steps along y. The variant picks the table and the volume rule.
// Returns 1 when the request is taken and 0 when it is refused or too far off to hear.
int rqz_v1_runtime_request_source_sound(RqzV1Runtime *runtime, int sound, int x, int y, int mode) {
    if (!runtime || sound < 0) return 0;
    const int dx = x - (int)runtime->party_x, dy = y - (int)runtime->party_y;
    const int distance = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
    RqzV1SoundRequest req{};
    req.x = (uint16_t)x;
    req.y = (uint16_t)y;
    req.mode = (uint16_t)mode;
    const uint32_t v = runtime->variant;
    if (v == 3 || v == 4 || v == 7 || v == 8) {
        const RqzV1SoundSpec *row = rqz_v1_audio_runtime_atari_st_sound_spec(sound);
        // Here the soft distance itself is already silent, while the range tests further down
        // still let it pass.
        if (!row || distance >= row->soft_distance) return 0;
        req.sound_index = (uint16_t)sound;
        req.volume = (int16_t)(distance < row->loud_distance ? 2 : 1);
        req.priority = row->priority;
        return rqz_v1_audio_runtime_request(&runtime->audio, &req) > 0 ? 1 : 0;
    }
    const RqzV1SoundSpec *row = rqz_v1_audio_runtime_pc34_sound_spec(sound);
    if (!row) return 0;
    req.sound_index = (uint16_t)sound;
    req.priority = row->priority;
    const int loud = row->loud_distance, soft = row->soft_distance;
    if (v == 9 || v == 10) {
        if (mode == 2) {
            // The FM Towns editions play a deferred sound from the timeline.
            return rqz_v1_runtime_add_timeline_event(runtime, 20, (int)runtime->party_map,
                                                     runtime->game_tick + 1, x & 0xFF, y & 0xFF,
                                                     row->priority, sound, 0) >= 0
                       ? 1
                       : 0;
        }
        if (distance > soft) return 0;
        // Inside the loud distance the volume is 127; beyond it, it falls in equal steps. With
        // loud 3 and soft 7 a step is 127 / 6 = 21, so distance 5 gives 21 * 3 = 63 and distance 7
        // gives 21.
        const int volume =
            distance < loud ? 127 : (127 / (soft - loud + 2)) * (soft + 1 - distance);
        if (volume <= 0) return 0;
        req.volume = (int16_t)volume;
        return rqz_v1_audio_runtime_request_fmtowns(&runtime->audio, &req) > 0 ? 1 : 0;
    }
    if (distance > soft) return 0;
    // The volume drops by one for each square beyond the loud distance. With loud 3, distance 3
    // gives 3, distance 5 gives 1, and distance 6 gives 0, which is not requested.
    const int volume = distance < loud ? 3 : loud - distance + 3;
    if (volume <= 0) return 0;
    req.volume = (int16_t)volume;
    return rqz_v1_audio_runtime_request(&runtime->audio, &req) > 0 ? 1 : 0;
}

// Gives a pointer into the live dungeon data, so a write through it changes the square. On failure
// it returns null and sets the kind to -1, which matches no square kind.
uint8_t *rqz_v1_runtime_square_byte_ptr(RqzV1Runtime *runtime, int map, int x, int y,
                                        int *out_kind) {
    if (out_kind) *out_kind = -1;
    const RqzV1Dungeon *d = runtime ? runtime->own_dungeon : nullptr;
    if (!d || !d->data || d->layout != RQZ_DUNGEON_LAYOUT_BYTES || map < 0 || map >= d->map_count ||
        x < 0 || y < 0 || x >= d->width[map] || y >= d->height[map]) {
        return nullptr;
    }
    // Squares are stored column by column: on a map 10 high, x 2 and y 3 lie 2 * 10 + 3 = 23 bytes
    // after the map's first square. The sum is done in 64 bits so that it cannot overflow before
    // the range test.
    const int64_t at = (int64_t)d->square_offset[map] + (int64_t)x * d->height[map] + y;
    if (at < 0 || at >= d->data_size) return nullptr;
    // The top three bits are the kind and the low five the state, so 0x84 is kind 4 with a door
    // state of 4.
    if (out_kind) *out_kind = d->data[at] >> 5;
    return d->data + at;
}

// Returns 1 for a material group, 0 when the list ends without one, and -1 when the list cannot be
// followed. Callers must keep -1 apart from 0, since it does not mean that the square is free.
int rqz_v1_runtime_square_has_material_group(const RqzV1Dungeon *dungeon, int map, int x, int y) {
    if (!dungeon) return -1;
    uint16_t t = first_thing(dungeon, map, x, y);
    for (int step = 0; step < kWalkLimit; ++step) {
        if (t == RQZ_THING_END) return 0;
        if (t > 0xFFFD || !rqz_v1_dungeon_get_thing_record(dungeon, t, nullptr, nullptr, nullptr))
            return -1;
        if (thing_type(t) == 4) {
            int size = 0;
            const uint8_t *group =
                rqz_v1_dungeon_get_thing_record(dungeon, t, nullptr, nullptr, &size);
            const Tk1CreatureProfile *profile = size >= 5 ? CREATURE_GetProfile_Compat(group[4]) : nullptr;
            // Attribute 0x40 lets a group be passed over. A group whose record is too short or
            // whose profile is missing counts as material, which keeps the square from changing
            // under it.
            if (!profile || !(profile->attributes & 0x40)) return 1;
        }
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(dungeon, t);
    }
    return -1;
}

void rqz_v1_runtime_apply_timeline_dispatch_side_effects(RqzV1Runtime *runtime,
                                                         const Tk1V1EventQueue *before,
                                                         const int16_t *slots, int count) {
    if (!runtime || !before || !slots || count < 1 || runtime->dispatch_count < 1) return;
    // slots[j] belongs to dispatch[j], so both lists must be in the order in which the events were
    // taken. A slot of -1 means that none was noted.
    for (int j = 0; j < count && j < runtime->dispatch_count; ++j) {
        const RqzV1DispatchRecord r = runtime->dispatch[j];
        const int c = (int)r.byte5;
        switch (r.type) {
        case 1:
        case 10: door_state(runtime, r); break;
        case 2: {
            int kind = -1;
            uint8_t *sq =
                rqz_v1_runtime_square_byte_ptr(runtime, (int)r.map, (int)r.x, (int)r.y, &kind);
            if (sq && kind == 4) F0243_TIMELINE_ProcessEvent2_DoorDestruction(sq);
            break;
        }
        case 5: text_and_generator_square(runtime, r); break;
        case 6:
            if (matches_before(runtime, before, slots[j], r)) wall_event(runtime, r);
            break;
        case 7: rqz_v1_runtime_apply_square_state_timeline_record(runtime, &r, 6, 4); break;
        case 8: rqz_v1_runtime_apply_square_state_timeline_record(runtime, &r, 5, 8); break;
        case 9: rqz_v1_runtime_apply_square_state_timeline_record(runtime, &r, 2, 8); break;
        case 11:
            // The event has left the timeline, so the champion's index to it is dropped; a later
            // event could take the same slot.
            if (party_has(runtime, c)) runtime->party.champions[c].action_event = -1;
            break;
        case 12:
            if (party_has(runtime, c)) {
                runtime->party.champions[c].hide_damage_event = -1;
                runtime->party.champions[c].damage_received = 0;
            }
            break;
        case 13: {
            // Byte 5 packs the champion in bits 2 and 3, and the two bits below must be 0 for the
            // event to act: 8 means champion 2, while 9 does nothing.
            const int who = (c >> 2) & 3;
            if ((c & 3) == 0 && party_has(runtime, who)) {
                RqzV1Champion &ch = runtime->party.champions[who];
                if (ch.health == 0 && ch.max_health >= 1) {
                    // A revival costs a 64th of the maximum health and one point more, with a
                    // floor of 25. A maximum of 200 becomes 200 - 3 - 1 = 196, and the champion
                    // returns with 98 health.
                    int m = ch.max_health - ch.max_health / 64 - 1;
                    ch.max_health = (int16_t)(m < 25 ? 25 : m);
                    ch.health = (int16_t)(ch.max_health / 2);
                    ch.direction = (uint8_t)(runtime->party_direction & 3);
                    ch.status &= (uint16_t)~RQZ_CHAMPION_DEAD;
                }
            }
            break;
        }
        case 20: {
            const bool fm_towns = runtime->variant == 9 || runtime->variant == 10;
            // For variants 9 and 10 the sound number is in byte 8, as byte 5 carries the priority;
            // elsewhere it is in byte 5. Mode 1 lets the sound play now, where mode 2 would put it
            // off again.
            rqz_v1_runtime_request_source_sound(runtime, fm_towns ? (int)r.byte8 : c, (int)r.x,
                                                (int)r.y, 1);
            break;
        }
        case 65:
            if (matches_before(runtime, before, slots[j], r)) enable_generator(runtime, r);
            break;
        case 72:
            if (party_has(runtime, c)) {
                RqzV1Champion &ch = runtime->party.champions[c];
                // The amount is spread over the two coordinate bytes, low byte in x: 300 arrives
                // as x 44 and y 1.
                const int amount = (int)(r.x + 256 * r.y);
                ch.shield = (uint16_t)(ch.shield > amount ? ch.shield - amount : 0);
                ch.status |= 0x1000;
            }
            break;
        case 29:
        case 30:
        case 31:
        case 37: rqz_v1_runtime_apply_group_event(runtime, &r); break;
        case 60:
        case 61: {
            const RqzV1GroupMoveEvent move{(int32_t)r.type, (int32_t)r.map, (int32_t)r.x,
                                           (int32_t)r.y, (int32_t)r.byte8, (int32_t)r.byte9};
            rqz_v1_runtime_f0252_f0266_group_move_transaction_pc34(runtime, &move, nullptr);
            break;
        }
        case 33:
        case 34:
        case 35:
        case 36:
        case 38:
        case 39:
        case 40:
        case 41: rqz_v1_runtime_apply_creature_attack_event(runtime, &r); break;
        case 48:
        case 49: rqz_v1_runtime_apply_projectile_move_event(runtime, &r); break;
        case 25: rqz_v1_runtime_apply_explosion_advance_event(runtime, &r); break;
        case 75: poison_event(runtime, r, slots[j]); break;
        case 70: runtime->magic.type70 = 0; break;
        case 71: runtime->magic.type71 = 0; break;
        case 73: runtime->magic.type73 = 0; break;
        case 74: runtime->magic.type74 = 0; break;
        case 77: runtime->magic.type77 = 0; break;
        case 78: runtime->magic.type78 = 0; break;
        case 79: runtime->magic.type79 = 0; break;
        default: break;  // creature, projectile and explosion rules
        }
    }
}

// Runs one tick in a fixed order: pending sounds, due events, pending damage, clocks. It does not
// look at the pause or death flags; its callers in this code do that first.
void rqz_v1_fire_tick(RqzV1Runtime *runtime) {
    if (!runtime) return;
    if (runtime->variant == 9 || runtime->variant == 10) {
        rqz_v1_audio_runtime_flush_pending_fmtowns(&runtime->audio);
    } else {
        rqz_v1_audio_runtime_flush_pending(&runtime->audio);
    }
    // The queue judges what is due by its own clock, so that clock is set to game_tick before
    // events are taken.
    runtime->timeline.tick = runtime->game_tick;

    // The timeline as the tick began, and the slot of every event the
    // dispatch will take, in the order it takes them. Static scratch keeps
    // the tick free of allocation; one runtime plays at a time.
    static Tk1V1EventQueue before, consumed;
    static Tk1V1EventProcessResult result;
    before = runtime->timeline;
    int16_t slots[kTk1V1EventProcessMaxEntries];
    uint16_t positions[kTk1V1EventProcessMaxEntries];
    uint8_t handled[kTk1V1EventProcessMaxEntries] = {};
    int pre = 0;
    int n = 0;
    if (runtime->rqzwin_timers.live) {
        // A resumed rqzwin game's group moves may re-arm timers before the
        // dispatch takes its events, so the slots are read off a copy first.
        consumed = runtime->timeline;
        // Emptying the copy shows the order in which the live queue will give up its events, while
        // the live queue itself stays untouched.
        while (pre < (int)kTk1V1EventProcessMaxEntries && tk1v1_event_is_first_expired(&consumed)) {
            const uint16_t slot = consumed.heap[0];
            slots[pre++] = (int16_t)slot;
            Tk1V1Event dummy;
            tk1v1_event_extract_first(&consumed, &dummy);
        }
        // The positions are read before the group moves run, since those may re-arm timers and the
        // later pass still needs the places as they were.
        for (int j = 0; j < pre; ++j)
            positions[j] = (uint16_t)slots[j] < RQZ_RQZWIN_TIMER_CAPACITY
                               ? runtime->rqzwin_timers.slot_map[slots[j]]
                               : (uint16_t)RQZ_RQZWIN_NO_POSITION;
        if (pre > 0) rqz_v1_runtime_rqzwin_group_move_pass(runtime, slots, positions, pre, handled);
        // The old records are cleared after the group move pass and before the new events are
        // taken, so a tick without events leaves none from the tick before.
        runtime->dispatch_count = 0;
        std::memset(runtime->dispatch, 0, sizeof runtime->dispatch);
        n = tk1v1_event_process_tick(&runtime->timeline, &result);
    } else {
        // Without the pool nothing touches the timeline before the dispatch
        // takes its events, and its first 64 takings are the ones a copy
        // would have given: the dispatch notes them itself instead of the
        // heap being emptied twice.
        runtime->dispatch_count = 0;
        std::memset(runtime->dispatch, 0, sizeof runtime->dispatch);
        n = tk1v1_event_process_tick_noting_slots(&runtime->timeline, &result, slots,
                                                  (int)kTk1V1EventProcessMaxEntries, &pre);
        for (int j = 0; j < pre; ++j)
            positions[j] = (uint16_t)slots[j] < RQZ_RQZWIN_TIMER_CAPACITY
                               ? runtime->rqzwin_timers.slot_map[slots[j]]
                               : (uint16_t)RQZ_RQZWIN_NO_POSITION;
    }
    if (n > 0) {
        runtime->dispatched_total += n;
        runtime->dispatch_count = n;
        for (int j = 0; j < n; ++j) {
            const Tk1V1EventProcessEntry &e = result.entries[j];
            runtime->dispatch[j] = RqzV1DispatchRecord{
                e.dispatch_class, e.type, e.map, e.x, e.y, e.cell, e.effect, e.priority, 0};
        }
        // Entries beyond the noted slots get -1. Handlers then treat them as having no slot: wall
        // and generator events are dropped, and poison falls back on byte 9.
        for (int j = pre; j < n; ++j) slots[j] = -1;
        if (pre > 0)
            rqz_v1_runtime_rqzwin_dispatch_pass(runtime, slots, positions, handled,
                                                n < pre ? n : pre);
        // The handlers run after the events have been taken, so an event they add is left for a
        // later tick, even one due now.
        rqz_v1_runtime_apply_timeline_dispatch_side_effects(runtime, &before, slots, n);
        rqz_v1_runtime_reheapify_live_rqzwin_timer_queue(runtime);
    }

    if (runtime->party_active) {
        const int count = runtime->party.champion_count < 4 ? runtime->party.champion_count : 4;
        for (int k = 0; k < count; ++k) {
            const int damage = runtime->pending_damage[k];
            const uint16_t wounds = runtime->pending_wounds[k];
            // The pending values are cleared for dead champions too, so a blow cannot wait and
            // strike after a revival. Wounds are kept even when there is no damage.
            runtime->pending_damage[k] = 0;
            runtime->pending_wounds[k] = 0;
            RqzV1Champion &ch = runtime->party.champions[k];
            ch.wounds |= wounds;
            if (damage == 0 || ch.health < 1) continue;
            ch.damage_received = (uint16_t)damage;
            // Damage equal to the remaining health kills: 10 damage leaves a champion with 11
            // health at 1 and kills one with 10.
            if (ch.health > damage) {
                ch.health = (int16_t)(ch.health - damage);
                rqz_v1_runtime_show_champion_damage(runtime, k, damage);
            } else {
                rqz_v1_runtime_mark_champion_dead(runtime, k);
            }
        }
    }

    // The clock moves after the handlers have run, so an event they set for game_tick + 1 is due
    // on the very next tick.
    ++runtime->game_tick;
    ++runtime->fired_ticks;
    runtime->game_time_ms += RQZ_RUNTIME_TICK_MS;
    runtime->timeline.tick = runtime->game_tick;
    if (runtime->blink_enabled) {
        // The blink is off for ten ticks and on for ten: remainders 0 to 9 are off, 10 to 19 on.
        runtime->blink_on = runtime->fired_ticks % 20 > 9 ? 1 : 0;
        ++runtime->blink_counter;
    }
}

// ---- Harm ----

void rqz_v1_runtime_show_champion_damage(RqzV1Runtime *runtime, int champion, int damage) {
    if (!runtime || champion < 0 || champion >= 4 || champion >= runtime->party.champion_count ||
        damage <= 0)
        return;
    RqzV1Champion &ch = runtime->party.champions[champion];
    ch.damage_received = (uint16_t)(damage > 65535 ? 65535 : damage);
    ch.status |= 0x0100;
    // A box already shown keeps its hide event; one the timeline no longer
    // holds (a start-up state's stale index) gets a new one, or the damage
    // would stay on the box for good.
    const int shown = ch.hide_damage_event;
    if (shown >= 0 && shown < (int)kTk1V1EventQueueCapacity && runtime->timeline.events[shown].type == 12 &&
        runtime->timeline.events[shown].priority == champion &&
        tk1v1_event_get_timeline_index(&runtime->timeline, shown) >= 0)
        return;
    // The box is hidden five ticks from now. The champion goes in byte 5, which the test above
    // reads back as the event's priority.
    const int slot = rqz_v1_runtime_add_timeline_event(runtime, 12, (int)runtime->party_map,
                                                       runtime->game_tick + 5, 0, 0, champion, 0, 0);
    if (slot >= 0) ch.hide_damage_event = (int16_t)slot;
}

// Kills a champion and finds a successor if the dead one was leader or active. The dungeon's
// filter needs to run before the kill, while the champion is still as it was.
void rqz_v1_runtime_mark_champion_dead(RqzV1Runtime *runtime, int champion) {
    if (!runtime || champion < 0 || champion >= 4 || champion >= runtime->party.champion_count)
        return;
    // The dungeon's death filter is told first; the champion dies whatever
    // it answers.
    rqz_v1_runtime_execute_rqzwin_character_death_filter(runtime, champion);
    rqz_v1_champion_kill(&runtime->party.champions[champion]);
    // If neither role is affected the leader stays as before, so there is no need to look through
    // the party.
    if (runtime->party.leader != champion && runtime->active_champion != champion) return;
    int next = -1;
    // The first living champion in party order takes over both roles, whichever of the two was
    // lost.
    for (int k = 0; k < runtime->party.champion_count && k < 4; ++k) {
        const RqzV1Champion &ch = runtime->party.champions[k];
        if (!rqz_v1_champion_is_dead(&ch) && ch.health > 0) {
            next = k;
            break;
        }
    }
    runtime->party.leader = next;
    runtime->active_champion = next;
    // With nobody left the roles stay at -1 and party_dead stops further ticks at their entry.
    if (next < 0) runtime->party_dead = 1;
}

// Takes one dose of poison from a champion's health and queues the next, weaker one. Together with
// poison_event it forms a loop that ends when the amount reaches 1 or the champion dies.
void rqz_v1_runtime_apply_poison_attack_to_champion(RqzV1Runtime *runtime, int champion,
                                                    int amount) {
    if (!runtime || champion < 0 || champion >= 4 || champion >= runtime->party.champion_count ||
        amount <= 0)
        return;
    RqzV1Champion &ch = runtime->party.champions[champion];
    if (ch.health <= 0 || rqz_v1_champion_is_dead(&ch)) return;
    // A dose costs a 64th of its amount but at least one point: 130 costs 2, and anything below
    // 128 costs 1.
    const int loss = amount >= 64 ? amount / 64 : 1;
    // A deadly dose returns before the next one is scheduled, so the chain ends with the champion.
    if (loss >= ch.health) {
        ch.health = 0;
        rqz_v1_runtime_mark_champion_dead(runtime, champion);
        return;
    }
    ch.health = (int16_t)(ch.health - loss);
    // The running total has 16 bits, so the sum is made in an int and held at 65535.
    const int total = ch.poison_total + amount;
    ch.poison_total = (uint16_t)(total > 65535 ? 65535 : total);
    // The amount falls by one a round: a poison of 3 strikes three times, with 3, 2 and 1, and
    // then stops.
    if (amount > 1) rqz_v1_runtime_schedule_poison_champion_event(runtime, champion, amount - 1);
}

int rqz_v1_runtime_schedule_poison_champion_event(RqzV1Runtime *runtime, int champion, int amount) {
    if (!runtime || champion < 0 || champion >= 4 || champion >= runtime->party.champion_count)
        return -1;
    // The next dose comes 36 ticks on. Byte 9 keeps just the low eight bits of the amount, so 300
    // would read as 44 there.
    const int slot = rqz_v1_runtime_add_timeline_event(
        runtime, 75, (int)runtime->party_map, runtime->game_tick + 36, (int)runtime->party_x,
        (int)runtime->party_y, champion, 0, amount & 0xFF);
    if (slot < 0) return -1;
    // The event has one byte for the amount; the whole of it waits here.
    runtime->poison_amounts[slot] = (uint16_t)amount;
    runtime->poison_pending[slot] = 1;
    RqzV1Champion &ch = runtime->party.champions[champion];
    // Counted once the event is sure to exist, so that the decrement in poison_event has its
    // match.
    if (ch.poison < 255) ++ch.poison;
    return slot;
}

// Gathers what the combat rules need to know about a champion as a target. It returns 0 and leaves
// the snapshot as it was when the champion is absent or dead, so callers must not read it then.
int rqz_v1_runtime_fill_defender_combat_snapshot(const RqzV1Runtime *runtime, int champion,
                                                 Tk1DefenderSnapshot *snapshot) {
    if (!runtime || !snapshot || champion < 0 || champion >= 4 ||
        champion >= runtime->party.champion_count)
        return 0;
    const RqzV1Champion &ch = runtime->party.champions[champion];
    if (ch.health <= 0 || rqz_v1_champion_is_dead(&ch)) return 0;
    *snapshot = Tk1DefenderSnapshot{};
    auto stat = [&](int s, int which) {
        const int v = rqz_v1_champion_get_stat(&ch, s, which);
        return v == 0 ? 30 : v;
    };
    snapshot->champion = champion;
    snapshot->health = ch.health;
    snapshot->dexterity = stat(1, 1);
    int level;
    if (ch.experience_valid) {
        // The level comes from the average of skills 0 and 7, with temporary experience included.
        // The sum is made in 64 bits so that large values cannot overflow.
        int64_t f = ((int64_t)ch.experience[0] + ch.temporary_experience[0] +
                     (int64_t)ch.experience[7] + ch.temporary_experience[7]) /
                    2;
        if (f < 500) {
            level = 1;
        } else {
            level = 2;
            // Each halving adds a level, up to 16. An average of 4000 goes to 2000, 1000 and 500,
            // which gives level 5; 500 to 999 stay at level 2.
            while (f >= 1000 && level < 16) {
                f /= 2;
                ++level;
            }
        }
    } else {
        level = ch.legacy_skill_levels[7];
        level = level < 1 ? 1 : level > 16 ? 16 : level;
    }
    snapshot->defence_level = level;
    snapshot->vitality = stat(3, 1);
    snapshot->anti_fire = stat(5, 1);
    snapshot->anti_magic = stat(4, 1);
    snapshot->wisdom = stat(2, 1);
    snapshot->luck = stat(6, 1);
    snapshot->luck_maximum = stat(6, 2);
    snapshot->luck_minimum = stat(6, 0);
    snapshot->wound_mask = ch.wounds;
    int shields = 0;
    const RqzV1Dungeon *d =
        runtime->own_dungeon ? runtime->own_dungeon : rqz_v1_dungeon_get_current();
    for (int slot = 0; slot < 6; ++slot) {
        RqzV1ArmourDefenseReceipt armour{};
        // An empty slot, or an object with no armour receipt, keeps the 0 that the snapshot was
        // cleared to.
        if (ch.slots[slot] > 0xFFFD ||
            !rqz_v1_runtime_f0143_armour_defense_receipt_pc34(d, ch.slots[slot], 0, &armour)) {
            continue;
        }
        snapshot->armour[slot] = armour.defense;
        // Shield-like armour counts twice over: in its own slot and in the shield total, to which
        // the champion's shield and bonus are added below.
        if (armour.shield_like) shields += armour.defense;
    }
    snapshot->shield_defence = shields + ch.shield + ch.shield_bonus;
    snapshot->atari_rules = runtime->variant == 3 || runtime->variant == 4 ? 1 : 0;
    return 1;
}

// Hurts the living champions after a fall. The damage and wounds take effect at once instead of
// waiting in pending_damage for the end of a tick.
void rqz_v1_runtime_apply_party_fall_damage(RqzV1Runtime *runtime, RqzV1FallRecord *fall, int map,
                                            int x, int y) {
    if (!runtime || !runtime->party_active) return;
    // Map, x and y take separate bits of the seed (4 to 11, 12 to 19 and 20 to 27), so different
    // squares cannot give the same place value.
    uint32_t rng = runtime->seed_word ^
                   ((uint32_t)(map & 0xFF) * 16u | (uint32_t)(x & 0xFF) * 4096u |
                    (uint32_t)(y & 0xFF) * 1048576u) ^
                   runtime->game_tick ^ 0xF0324u;
    for (int k = 0; k < runtime->party.champion_count && k < 4; ++k) {
        RqzV1Champion &ch = runtime->party.champions[k];
        if (ch.health <= 0 || rqz_v1_champion_is_dead(&ch)) continue;
        // One random state runs through the whole loop, so what a champion draws also depends on
        // those before it in the party.
        int base = F0732_COMBAT_RngRandom_Compat(&rng, 6) + 17;
        if (base < 1) base = 1;
        Tk1DefenderSnapshot snap;
        if (!rqz_v1_runtime_fill_defender_combat_snapshot(runtime, k, &snap)) continue;
        int32_t damage = 0, draws = 0;
        F0739b_COMBAT_ScaleChampionDamageF0321Rng_Compat(2, base, 48, &snap, &rng, &damage, &draws);
        if (damage <= 0) continue;
        int32_t wounds = 0;
        F0739c_COMBAT_SelectChampionWoundsF0321Rng_Compat(damage, 48, &snap, &rng, &wounds, &draws);
        ch.wounds |= (uint16_t)wounds;
        if (fall) {
            ++fall->champions_hurt;
            // The record adds up the full damage rolled, including the part beyond a dying
            // champion's health.
            fall->total_damage += damage;
            fall->wounds |= wounds;
        }
        if (damage >= ch.health) {
            ch.health = 0;
            rqz_v1_runtime_mark_champion_dead(runtime, k);
        } else {
            ch.health = (int16_t)(ch.health - damage);
            rqz_v1_runtime_show_champion_damage(runtime, k, damage);
        }
    }
}

// Queues the event that works a square, whatever the caller's sensor was. It returns 1 when the
// event is on the timeline, and 0 when the square cannot be worked or the queue refuses it.
int rqz_v1_runtime_trigger_floor_sensor_event(RqzV1Runtime *runtime, int map, int effect, int x,
                                              int y, int cell, int delay,
                                              RqzV1FloorSensorReceipt *receipt) {
    if (!runtime) return 0;
    const RqzV1Dungeon *d =
        runtime->own_dungeon ? runtime->own_dungeon : rqz_v1_dungeon_get_current();
    const int element = rqz_v1_dungeon_get_square_type(d, map, x, y);
    // The table turns a square type into its event type, in agreement with the dispatch: 0 gives 6
    // for walls, 1 gives 5, 4 gives 10 for doors. Type 3 has no event, so its entry is 0.
    static const int kType[7] = {6, 5, 9, 0, 10, 8, 7};
    if (element < 0 || element > 6 || kType[element] == 0) return 0;
    const int type = kType[element];
    // Delays of 0 and below mean the current tick, which keeps a negative value from wrapping
    // round.
    const uint32_t at = runtime->game_tick + (uint32_t)(delay < 1 ? 0 : delay);
    // The cell is passed on for walls alone; other squares get 0.
    if (rqz_v1_runtime_add_timeline_event(runtime, type, map, at, x, y, 0, element == 0 ? cell : 0,
                                          effect) < 0) {
        return 0;
    }
    if (receipt) {
        // The receipt is added to and not reset, so one receipt can sum up several triggers if the
        // caller clears it first.
        ++receipt->events_added;
        receipt->last_type = type;
    }
    return 1;
}

int rqz_v1_runtime_trigger_remote_sensor_event_after(RqzV1Runtime *runtime, int map, int effect,
                                                     int x, int y, int cell, int delay) {
    return rqz_v1_runtime_trigger_floor_sensor_event(runtime, map, effect, x, y, cell, delay,
                                                     nullptr);
}

int rqz_v1_runtime_queue_remote_square_event(RqzV1Runtime *runtime, int effect, int x, int y,
                                             int cell) {
    if (!runtime) return 0;
    return rqz_v1_runtime_trigger_remote_sensor_event_after(runtime, (int)runtime->party_map,
                                                            effect, x, y, cell, 0);
}

// Splits a sensor's four words into fields. Word 3 is read in two ways: local sensors use low12,
// remote ones the cell and target. For example 0x1950 is cell 1, x 5, y 3 for a remote sensor and
// 0x950 for a local one.
void rqz_v1_runtime_decode_sensor_words(uint16_t word0, uint16_t word1, uint16_t word2,
                                        uint16_t word3, RqzV1SensorWords *out) {
    if (!out) return;
    *out = RqzV1SensorWords{};
    out->link = word0;
    out->kind = word1 & 0x7F;
    out->data = word1 >> 7;
    out->once_only = (word2 >> 2) & 1;
    out->bit3 = (word2 >> 3) & 1;
    out->revert = (word2 >> 5) & 1;
    out->audible = (word2 >> 6) & 1;
    out->effect = (word2 >> 7) & 15;
    out->local = (word2 >> 11) & 1;
    out->high = word2 >> 12;
    out->cell = (word3 >> 4) & 3;
    out->target_x = (word3 >> 6) & 31;
    out->target_y = word3 >> 11;
    out->low12 = word3 & 0xFFF;
}

int rqz_v1_runtime_schedule_door_animation_followup(RqzV1Runtime *runtime,
                                                    const RqzV1DispatchRecord *record, int effect) {
    if (!runtime || !record) return -1;
    // The effect comes from the caller and not from the record, whose byte 9 may still say toggle.
    return rqz_v1_runtime_add_timeline_event(runtime, 1, (int)record->map, runtime->game_tick + 1,
                                             (int)record->x, (int)record->y, 0,
                                             (int)record->byte8, effect);
}

int rqz_v1_runtime_schedule_enable_group_generator_record(RqzV1Runtime *runtime,
                                                          const RqzV1DispatchRecord *record,
                                                          int delay) {
    if (!runtime || !record) return -1;
    return rqz_v1_runtime_add_timeline_event(runtime, 65, (int)record->map,
                                             runtime->game_tick + (uint32_t)delay, (int)record->x,
                                             (int)record->y, 0, 0, 0);
}

// Stages a message to be shown, or clears the present one when the text does not fit the rules. A
// failed call therefore also takes away what was on show.
int rqz_v1_runtime_stage_openroom_text_message(RqzV1Runtime *runtime, uint16_t thing,
                                               const char *message) {
    if (!runtime) return 0;
    // The text must begin with a newline, have no second one, and fit the buffer with its end
    // mark. The leading newline is dropped in the copy.
    const bool ok = message && message[0] == '\n' && !std::strchr(message + 1, '\n') &&
                    std::strlen(message + 1) < sizeof runtime->text_message;
    if (!ok) {
        runtime->text_message_active = 0;
        runtime->text_message_thing = 0;
        runtime->text_message[0] = 0;
        return 0;
    }
    std::snprintf(runtime->text_message, sizeof runtime->text_message, "%s", message + 1);
    runtime->text_message_active = 1;
    runtime->text_message_thing = thing;
    // The display time is counted from this tick.
    runtime->text_message_tick = runtime->game_tick;
    return 1;
}

// ---- Probes ----

namespace {

// The timeline checks both probes share; null when it is sound.
const char *timeline_fault(const RqzV1Runtime *runtime) {
    if (!runtime) return "missing-profile";
    const Tk1V1EventQueue &q = runtime->timeline;
    if (q.count == 0) return "empty-timeline";
    // The counts are checked before heap[0], and heap[0] before it is used as an index into the
    // events.
    if (q.count > kTk1V1EventQueueCapacity || q.capacity < 1 ||
        q.capacity > kTk1V1EventQueueCapacity) {
        return "malformed-timeline-count";
    }
    if (q.heap[0] >= kTk1V1EventQueueCapacity) return "malformed-first-event-index";
    if (q.events[q.heap[0]].type == 0) return "malformed-empty-first-event";
    return nullptr;
}

}  // namespace

int rqz_v1_runtime_f0240_is_first_event_expired(const RqzV1Runtime *runtime,
                                                RqzV1FirstEventProbe *receipt) {
    RqzV1FirstEventProbe r{};
    r.first_slot = -1;
    r.reason = timeline_fault(runtime);
    if (runtime) {
        // Count and clock are reported even when the timeline is found faulty, so the receipt
        // shows what the reason is based on.
        r.count = (int32_t)runtime->timeline.count;
        r.clock = runtime->timeline.tick & 0xFFFFFF;
    }
    if (!r.reason) {
        const Tk1V1EventQueue &q = runtime->timeline;
        const Tk1V1Event &e = q.events[q.heap[0]];
        r.found = 1;
        r.first_slot = q.heap[0];
        r.first_time = e.map_time & 0xFFFFFF;
        r.first_type = e.type;
        // An event due at the current clock value already counts as expired. Both sides are cut to
        // 24 bits, which leaves the map byte out of the comparison.
        r.expired = r.first_time <= r.clock ? 1 : 0;
        r.reason = r.expired ? "expired-first-event" : "waiting-first-event";
    }
    if (receipt) *receipt = r;
    return r.expired;
}

// Fires one tick and records the timeline's count and clock on both sides of it. It refuses a
// malformed timeline before touching it.
int rqz_v1_runtime_f0261_process_tick(RqzV1Runtime *runtime, RqzV1TickProbe *receipt) {
    RqzV1TickProbe r{};
    const char *fault = timeline_fault(runtime);
    // An empty timeline is allowed through, since a tick without events still settles damage and
    // moves the clock.
    if (fault && std::strcmp(fault, "empty-timeline") != 0) {
        r.reason = fault;
        if (receipt) *receipt = r;
        return 0;
    }
    r.count_before = runtime->timeline.count;
    r.clock_before = runtime->timeline.tick;
    if (gate_set(runtime)) {
        r.reason = "tick-blocked";
    } else {
        const int before = runtime->dispatched_total;
        r.fired = rqz_v1_runtime_tick_v1(runtime);
        // The running total is never reset by a tick, so the difference is what this one
        // dispatched.
        r.dispatched = runtime->dispatched_total - before;
        r.reason = !r.fired       ? "tick-not-fired"
                   : r.dispatched ? "processed-expired-events"
                                  : "processed-no-expired-events";
    }
    r.count_after = runtime->timeline.count;
    r.clock_after = runtime->timeline.tick;
    if (receipt) *receipt = r;
    return r.fired;
}

uint8_t *F0243_TIMELINE_ProcessEvent2_DoorDestruction(uint8_t *square) {
    // State 5 replaces the low three bits and the rest of the square stays, so it remains a door
    // square, but door_state no longer moves it.
    if (square) *square = (uint8_t)((*square & ~7u) | 5u);
    return square;
}

// Steps the launcher's random state and gives back its bit 8. The lowest bit of such a generator
// merely alternates, since multiplier and increment are both odd. From state 0 the first step
// gives 11 and bit 0, the second 197780474 and bit 1.
int rqz_v1_f0247_launcher_next_random_bit_pc34_compat(uint32_t *state, int *bit) {
    if (!state || !bit) return 0;
    *state = *state * 3141592621u + 11u;
    *bit = (int)((*state >> 8) & 1);
    return 1;
}

// Makes the same step as the single-bit draw and uses the same state layout, so the two can be
// mixed on one state. With mask 7 the result is 0 to 7; from state 11 it is 3.
int rqz_v1_f0247_launcher_next_random_masked_pc34_compat(uint32_t *state, uint32_t mask,
                                                         uint32_t *value) {
    if (!state || !value) return 0;
    *state = *state * 3141592621u + 11u;
    *value = (*state >> 8) & mask;
    return 1;
}

int rqz_v1_runtime_text_message_active_pc34(const RqzV1Runtime *runtime) {
    // A message lasts 70 ticks: staged at tick 100 it shows up to 169. The test on the first
    // character leaves out a message that was just a newline.
    return runtime && runtime->text_message_active && runtime->text_message[0] &&
                   runtime->game_tick - runtime->text_message_tick < 70
               ? 1
               : 0;
}
