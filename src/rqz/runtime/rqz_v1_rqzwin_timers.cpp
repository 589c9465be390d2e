/*
 * Runs a pool of typed timers beside the runtime's event timeline. slot_map leads from a timeline
 * slot to a heap position, the heap from there to a record number, and the record holds the
 * timer's values. For events that have come due, the group move pass claims types 60 and 61, then
 * the dispatch pass checks the other records against the pool and gives matches to one switch that
 * changes squares, champions or counters. A timer that must go on gets a new event and usually
 * keeps its heap position. Heap positions hold until the next re-heap, which sorts the heap and
 * rebuilds slot_map.
 */
#include "rqz/runtime/rqz_v1_rqzwin_timers.h"

#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_champion_actions.h"
#include "rqz/runtime/rqz_v1_rqzwin_dsa_runs.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "tk1/rules/tk1_combat.h"
#include "tk1/rules/tk1_creature_ai.h"
#include "shared/formats/tk1_dungeon_texts.h"

namespace {

constexpr int kCap = RQZ_RQZWIN_TIMER_CAPACITY;
// Marks a timeline slot that no pool timer is linked to. Position 0 is a real heap place, so zero
// cannot serve for this.
constexpr uint16_t kNone = RQZ_RQZWIN_NO_POSITION;

// A thing word holds its cell in bits 14 and 15 and its type in bits 10 to 13, so 0x6805 is a type
// 10 thing on cell 1. The rows below test for type 2 texts, type 3 sensors, type 4 creature groups
// and type 10 junk.
int thing_type(uint16_t thing) { return (thing >> 10) & 15; }

// With capacity at most kCap and heap_count at most capacity, loops bounded by either count stay
// inside the fixed arrays. Callers refuse a pool whose capacity and end_count differ.
bool counts_sound(const RqzV1RqzwinTimerPool &p) {
    return p.capacity == p.end_count && p.capacity <= (uint32_t)kCap && p.heap_count <= p.capacity;
}

// The range test comes first because n may come straight from a heap entry. own_index must equal
// the record's own place, so a misfiled record is refused along with free, deleted and type 0
// ones.
bool record_usable(const RqzV1RqzwinTimerPool &p, int n) {
    if (n < 0 || n >= (int)p.capacity) return false;
    const RqzV1RqzwinTimer &r = p.records[n];
    return r.live && !r.deleted && r.type && r.own_index == n;
}

// map_time is compared with the whole time word, map byte included, so an event for another map at
// the same tick does not match.
bool same_event(const RqzV1RqzwinTimer &r, const Tk1V1Event &e) {
    return e.type == r.type && e.map_time == r.time && e.priority == r.byte5 && e.x == r.x &&
           e.y == r.y && e.cell == r.byte8 && e.effect == r.byte9;
}

// The save's heap order: a smaller time word first; at equal times type
// 101 first, then the higher type; within a type the lower byte 5 for 101
// and the higher byte 5 for the rest; then sequence, then record number.
bool before_in_heap(const RqzV1RqzwinTimerPool &p, int a, int b) {
    // At equal times, types 5, 101 and 10 sort as 101, 10, 5. The record number breaks the last
    // tie, so two different records never compare as equal and sorting has one possible result.
    const RqzV1RqzwinTimer &x = p.records[a], &y = p.records[b];
    if (x.time != y.time) return x.time < y.time;
    if (x.type != y.type) {
        if (x.type == 101) return true;
        if (y.type == 101) return false;
        return x.type > y.type;
    }
    if (x.byte5 != y.byte5) return x.type == 101 ? x.byte5 < y.byte5 : x.byte5 > y.byte5;
    if (x.sequence != y.sequence) return x.sequence < y.sequence;
    return a < b;
}

bool party_on(const RqzV1Runtime *rt, int map, int x, int y) {
    return rt->party_map == (uint32_t)map && rt->party_x == (uint32_t)x &&
           rt->party_y == (uint32_t)y;
}

uint16_t first_thing(const RqzV1Runtime *rt, int map, int x, int y) {
    // A negative head turns into the list end marker, so callers treat a failed lookup and an
    // empty square alike.
    const int head = rqz_v1_dungeon_get_first_thing(rt->own_dungeon, map, x, y);
    return head < 0 ? (uint16_t)RQZ_THING_END : (uint16_t)head;
}

// Gives a pointer to the dungeon's own record, and several rows write through it to change the
// world. min_size is the number of bytes the caller needs; a shorter record gives null just as a
// missing one does.
uint8_t *record_of(const RqzV1Runtime *rt, uint16_t thing, int min_size) {
    int size = 0;
    uint8_t *r = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, thing, nullptr, nullptr, &size);
    return r && size >= min_size ? r : nullptr;
}

int creature_attributes(const uint8_t *group) {
    // Byte 4 of a group record selects the creature profile. Without a profile the attributes are
    // 0, which the false wall test below reads as a solid creature.
    const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(group[4]);
    return p ? p->attributes : 0;
}

// The top byte of a time word is the map and the low 24 bits are the tick. The sum is masked, so
// 0x03FFFFFF plus 1 gives 0x03000000 rather than a time on map 4; callers test for that wrap
// beforehand and do not re-arm.
uint32_t later(uint32_t word, uint32_t ticks) {
    return (word & 0xFF000000u) | ((word + ticks) & 0xFFFFFFu);
}

// The timeline takes map and tick apart, so 0x03000100 is passed on as map 3, tick 256.
int add_event(RqzV1Runtime *rt, int type, uint32_t word, const RqzV1RqzwinTimer &r, int byte9) {
    return rqz_v1_runtime_add_timeline_event(rt, type, (int)(word >> 24), word & 0xFFFFFF, r.x, r.y,
                                             r.byte5, r.byte8, byte9);
}

// Adds the event and points the pool timer at it; a refused replacement
// takes the event back. 1 when both stand.
int rearm(RqzV1Runtime *rt, const RqzV1RqzwinTimer &copy, int record_number, int heap_position) {
    // The event has to exist first, because the pool link is stored under the slot number it
    // receives.
    const int slot = add_event(rt, copy.type, copy.time, copy, copy.byte9);
    if (slot < 0) return 0;
    if (!rqz_v1_runtime_replace_dispatched_rqzwin_timer(rt, heap_position, record_number, &copy,
                                                        slot)) {
        tk1v1_event_delete(&rt->timeline, slot);
        return 0;
    }
    return 1;
}

// Effect 0 sets the bit, 1 clears it and any other value flips it. Rows that accept only 0 to 2
// check the range before calling.
void set_bit(uint8_t *sq, uint8_t bit, int effect) {
    if (effect == 0)
        *sq |= bit;
    else if (effect == 1)
        *sq &= (uint8_t)~bit;
    else
        *sq ^= bit;
}

// A text thing's words decoded as a scroll text (line breaks between its
// lines), staged as a room message: only one-line texts show.
void stage_text(RqzV1Runtime *rt, uint16_t thing, const uint8_t *text) {
    const RqzV1Dungeon *d = rt->own_dungeon;
    // The end of the text area is worked out in 64 bits, so large counts cannot overflow and slip
    // past the size test.
    if (!d || d->text_word_count <= 0 || (int64_t)d->text_offset + 2 * (int64_t)d->text_word_count >
                                             d->data_size)
        return;
    std::vector<uint16_t> words((size_t)d->text_word_count);
    for (int i = 0; i < d->text_word_count; ++i)
        words[(size_t)i] = gk_le16(d->data + d->text_offset + 2 * i);
    // The first byte is taken by the leading line break, so decoding starts one byte in and has
    // one byte less of room.
    char line[192];
    line[0] = '\n';
    // The word at byte 2 of a text holds the word offset above three low bits, of which bit 0 is
    // the visible flag. A value of 0x29 therefore means offset 5 and visible.
    if (F0507_DUNGEON_DecodeTextAtOffset_Compat(words.data(), d->text_word_count,
                                                gk_le16(text + 2) >> 3, line + 1,
                                                (int)sizeof line - 1) < 0)
        return;
    rqz_v1_runtime_stage_openroom_text_message(rt, thing, line);
}

// Row 5: a text alone on its square shows, hides or flips; the party on
// the square reads it as it appears.
void text_row(RqzV1Runtime *rt, const RqzV1DispatchRecord &r, bool by_cell) {
    const uint16_t t = first_thing(rt, (int)r.map, (int)r.x, (int)r.y);
    uint8_t *text = thing_type(t) == 2 ? record_of(rt, t, 4) : nullptr;
    // The first word of the record links to the next thing. Anything other than the end marker
    // means the text shares its square, and the row leaves it alone.
    if (!text || gk_le16(text) != RQZ_THING_END) return;
    if (by_cell && (t >> 14) != r.byte8) return;
    const int was = text[2] & 1;
    set_bit(&text[2], 1, (int)r.byte9);
    const int now = text[2] & 1;
    // Only a real change of the visible bit touches the message, so showing a text that already
    // shows stages nothing. The by-cell form of type 6 changes the bit and leaves the message as
    // it is.
    if (by_cell || !party_on(rt, (int)r.map, (int)r.x, (int)r.y) || was == now) return;
    if (now) {
        stage_text(rt, t, text);
    } else if (rt->text_message_active && rt->text_message_thing == t) {
        rt->text_message_active = 0;
        rt->text_message_thing = 0;
        rt->text_message[0] = 0;
    }
}

// The walk over a square's sensors that the dungeon script owns (kind 47).
// Each DSA actuator (sensor kind 47) on the timer's square runs the program
// action the timer selects, in the square's thing order. The timer's queue
// position is found again for each one: a run that queued a message may
// have re-heaped the queue.
void script_sensors(RqzV1Runtime *rt, const RqzV1DispatchRecord &r, const RqzV1RqzwinTimer &timer, int *ran,
                    int *answered_one) {
    *ran = 0;
    *answered_one = 0;
    uint16_t t = first_thing(rt, (int)r.map, (int)r.x, (int)r.y);
    // The step limit ends the walk even if the thing list loops back on itself.
    for (int step = 0; step < 1024 && t <= 0xFFFD; ++step) {
        const uint8_t *s = thing_type(t) == 3 ? record_of(rt, t, 4) : nullptr;
        if (s && (s[2] & 0x7F) == 47) {
            // Counts the sensor as run before its action is tried, so one whose queue position
            // cannot be found still counts. The door row depends on this to tell a silent script
            // from no script.
            ++*ran;
            const RqzV1DsaLocation loc{timer.map, timer.x, timer.y, t >> 14, 0, 0, t};
            int answer = 0;
            // A type 101 action receives the timer record itself and needs no queue position.
            // Other types are addressed by their place in the queue.
            if (timer.type == 101) {
                answer = rqz_v1_runtime_execute_rqzwin_saved_parameter_message_dsa_stack_action(rt, rt->own_dungeon,
                                                                                                &loc, &timer);
            } else {
                int queue_index = -1;
                if (rqz_v1_runtime_find_saved_timer_queue_slot(rt, &timer, &queue_index))
                    answer = rqz_v1_runtime_execute_rqzwin_saved_queued_timer_dsa_stack_action(rt, rt->own_dungeon,
                                                                                               &loc, queue_index);
            }
            if (answer == 1) ++*answered_one;
        }
        // The link is read after the action, so a change the script made to the following things
        // is seen by this walk.
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(rt->own_dungeon, t);
    }
}

void door_request_row(RqzV1Runtime *rt, const RqzV1DispatchRecord &r, const RqzV1RqzwinTimer &timer,
                      int record_number, int heap_position) {
    int ran = 0, answered_one = 0;
    script_sensors(rt, r, timer, &ran, &answered_one);
    // The door moves by itself when the square has no script sensor, or when exactly one ran and
    // answered 1. Two sensors that both answer still leave the door to the script.
    if (!(ran == 0 || (ran == 1 && answered_one))) return;
    int kind = -1;
    uint8_t *sq = rqz_v1_runtime_square_byte_ptr(rt, (int)r.map, (int)r.x, (int)r.y, &kind);
    // Kind 4 is a door square. Its low three bits are 0 for fully open up to 4 for fully closed,
    // and 5 for a destroyed door, which no longer moves.
    if (!sq || kind != 4 || (*sq & 7) == 5) return;
    const int state = *sq & 7;
    int effect = timer.byte9;
    // A toggle becomes a fixed direction here: state 0 starts closing, while states 1 to 4 start
    // opening. A door caught halfway at 2 therefore opens.
    if (effect == 2) effect = state == 0 ? 1 : 0;
    if (effect > 1 || (effect == 0 && state == 0) || (effect == 1 && state == 4)) return;
    // The request turns into a type 1 timer with the same time word. From then on the door
    // animation moves the door one step per firing.
    RqzV1RqzwinTimer copy = timer;
    copy.type = 1;
    copy.byte9 = (uint8_t)effect;
    rearm(rt, copy, record_number, heap_position);
}

void bones_row(RqzV1Runtime *rt, const RqzV1DispatchRecord &r, int record_number,
               int heap_position) {
    RqzV1RqzwinTimerPool &pool = rt->rqzwin_timers;
    RqzV1RqzwinTimer &timer = pool.records[record_number];
    // byte9 and byte8 are the high and low halves of the thing word. The cell in that word must
    // agree with bits 2 and 3 of byte5, so thing 0x6805 needs a byte5 of 5.
    const uint16_t thing = (uint16_t)(r.byte9 * 256 + r.byte8);
    if (thing_type(thing) != 10 || (int)(thing >> 14) != ((int)(r.byte5 >> 2) & 3) ||
        (timer.time & 0xFFFFFF) > 0xFFFFFE)
        return;
    // The bones may have been picked up since the timer was set, so they must still be found in
    // this square's list.
    bool on_square = false;
    uint16_t t = first_thing(rt, (int)r.map, (int)r.x, (int)r.y);
    for (int step = 0; step < 128 && t <= 0xFFFD; ++step) {
        if (t == thing) on_square = true;
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(rt->own_dungeon, t);
    }
    uint8_t *junk = on_square ? record_of(rt, thing, 4) : nullptr;
    // The appended-pool form of the bones names its champion by the save's
    // identity word; it arrives with the rqzwin extended state. Here the
    // kind and champion bits of the junk record name it.
    if (!junk || (junk[2] & 0x7F) != 5 || !rt->party_active || rt->champion_count < 1 ||
        rt->champion_count > 4 || rt->champion_count != rt->party.champion_count)
        return;
    // Champion number from the top two bits of the record's byte 3. Its health must be 0, so a
    // champion who is already alive is not revived again.
    const int champion = (junk[3] >> 6) & 3;
    if (champion >= rt->party.champion_count || rt->party.champions[champion].health != 0) return;
    const uint32_t at = later(timer.time, 1);
    // Books the second half of the revival one tick later. byte5 becomes the champion number times
    // 4, so champion 2 gives 8; the low bits are then 0, which sends the next firing to the
    // reviving branch of type 13.
    const int slot = rqz_v1_runtime_add_timeline_event(rt, 13, (int)(at >> 24), at & 0xFFFFFF,
                                                       (int)r.x, (int)r.y, champion * 4,
                                                       (int)r.byte8, (int)r.byte9);
    if (slot < 0) return;
    // The event is booked before the bones leave the square, and taken back if the move fails.
    // Either the bones go and the revival is due, or neither happens.
    if (rqz_dungeon_move_thing_between_levels_default(thing, (int)r.map, (int)r.x, (int)r.y,
                                                      (int)r.map, -1, -1) != 0) {
        tk1v1_event_delete(&rt->timeline, slot);
        return;
    }
    gk_put_le16(junk, RQZ_THING_END);
    gk_put_le16(junk + 2, 0);
    // The live record is changed in place, without a replacement, so it keeps its number and heap
    // position. time and byte5 must equal those of the new event, or the next re-heap refuses the
    // whole queue.
    timer.time = at;
    timer.byte5 = (uint8_t)(champion * 4);
    pool.slot_map[slot] = (uint16_t)heap_position;
}

void magic_counter_row(RqzV1Runtime *rt, int type, const RqzV1DispatchRecord &r) {
    RqzV1MagicCounters &m = rt->magic;
    if (type == 71 || type == 73 || type == 79) {
        uint8_t &c = type == 71 ? m.type71 : type == 73 ? m.type73 : m.type79;
        // These three counters lose one per timer and stop at zero instead of wrapping.
        if (c) --c;
        return;
    }
    uint16_t &c = type == 74 ? m.type74 : type == 77 ? m.type77 : m.type78;
    // x and y are the low and high bytes of a signed amount, so x 44 and y 1 mean 300. A counter
    // of 500 drops to 200, while a counter of 200 stays as it is because 300 would take it below
    // zero.
    const int amount = (int16_t)(uint16_t)(r.x + 256 * r.y);
    if (amount > 0 && amount <= c) c = (uint16_t)(c - amount);
}

// One dispatched record whose pool record matches: what the row does, and
// whether the record stays for the ordinary dispatcher (only 22 never gets
// here unmatched).
void apply_row(RqzV1Runtime *rt, RqzV1DispatchRecord &r, int record_number, int heap_position) {
    // Taken by value because re-arming rewrites the pool, and the record may then belong to
    // another timer.
    const RqzV1RqzwinTimer timer = rt->rqzwin_timers.records[record_number];
    const int type = timer.type;
    const int c = timer.byte5;
    int kind = -1;
    uint8_t *sq = rqz_v1_runtime_square_byte_ptr(rt, (int)r.map, (int)r.x, (int)r.y, &kind);
    int ran = 0, answered_one = 0;
    switch (type) {
    case 1:
        rqz_v1_runtime_apply_saved_rqzwin_door_animation_timer(rt, &r, &timer, record_number,
                                                               heap_position);
        break;
    case 2:
        // State 5 marks the door destroyed; the upper bits of the square byte are kept.
        if (sq && kind == 4) *sq = (uint8_t)((*sq & ~7u) | 5u);
        break;
    case 5: text_row(rt, r, false); break;
    case 6: {
        const uint16_t t = first_thing(rt, (int)r.map, (int)r.x, (int)r.y);
        if (thing_type(t) == 2 && record_of(rt, t, 4))
            text_row(rt, r, true);
        else
            script_sensors(rt, r, timer, &ran, &answered_one);
        break;
    }
    case 7:
        // The wall opens before the scripts run, so they see it open. Closing and flipping come
        // after them.
        if (sq && timer.byte9 == 0) *sq |= 4;
        script_sensors(rt, r, timer, &ran, &answered_one);
        if (timer.byte9 == 1 || timer.byte9 == 2)
            rqz_v1_runtime_dispatch_saved_rqzwin_falsewall_clear(rt, &r, &timer, record_number,
                                                                 heap_position);
        break;
    case 8:
    case 9:
        // Type 8 belongs to squares of kind 5 and type 9 to squares of kind 2; on any other kind
        // the row does nothing.
        if (!sq || kind != (type == 8 ? 5 : 2)) break;
        // A square with bit 0x10 set leaves the effect to its script sensors, and bit 8 is not
        // touched here.
        if (*sq & 0x10) {
            script_sensors(rt, r, timer, &ran, &answered_one);
        } else if (!(rt->party_x == r.x && rt->party_y == r.y) && timer.byte9 <= 2) {
            set_bit(sq, 8, timer.byte9);
        }
        break;
    case 10: door_request_row(rt, r, timer, record_number, heap_position); break;
    case 101:
    case 102: script_sensors(rt, r, timer, &ran, &answered_one); break;
    case 11:
        // byte5 is the champion number. The two stored champion counts must agree before it is
        // used as an index.
        if (r.x == 0 && rt->party_active && rt->champion_count >= 1 && rt->champion_count <= 4 &&
            rt->champion_count == rt->party.champion_count && c < rt->party.champion_count) {
            RqzV1Champion &ch = rt->party.champions[c];
            // The refill depends on the action just finished, so it has to come before
            // action_index is reset to 255.
            if (ch.action_index == 32) rqz_v1_runtime_refill_ready_hand_after_shoot(rt, c, nullptr, nullptr);
            ch.action_event = -1;
            ch.status &= (uint16_t)~0x08u;
            ch.carried_4058 = 0;
            ch.action_index = 255;
        }
        break;
    case 12:
        if (rt->party_active && c < 4 && c < rt->party.champion_count)
            rt->party.champions[c].hide_damage_event = -1;
        break;
    case 13:
        // The low two bits of byte5 give the stage: 1 consumes the bones and books the next stage,
        // 0 brings the champion back. Other values do nothing.
        if ((c & 3) == 0) {
            const int who = (c >> 2) & 3;
            if (rt->party_active && who < rt->party.champion_count) {
                RqzV1Champion &ch = rt->party.champions[who];
                if (ch.health == 0 && ch.max_health > 0) {
                    // Each revival costs one sixty-fourth of the maximum health plus one, with a
                    // floor of 25. A maximum of 640 becomes 629, and the champion returns with 314
                    // health.
                    const int m = ch.max_health - ch.max_health / 64 - 1;
                    ch.max_health = (int16_t)(m < 25 ? 25 : m);
                    ch.health = (int16_t)(ch.max_health / 2);
                    ch.direction = (uint8_t)(rt->party_direction & 3);
                    ch.status &= (uint16_t)~RQZ_CHAMPION_DEAD;
                }
            }
        } else if ((c & 3) == 1) {
            bones_row(rt, r, record_number, heap_position);
        }
        break;
    case 20: rqz_v1_runtime_request_source_sound(rt, c, (int)r.x, (int)r.y, 1); break;
    case 24: {
        const uint16_t thing = (uint16_t)(r.byte9 * 256 + r.byte8);
        if (thing > 0xFFFD) break;
        uint8_t *rec = record_of(rt, thing, 2);
        // The record is marked unused only after the thing has left its square, so a failed move
        // leaves it intact.
        if (rec && rqz_dungeon_move_thing_between_levels_default(thing, (int)r.map, (int)r.x,
                                                                 (int)r.y, (int)r.map, -1,
                                                                 -1) == 0)
            gk_put_le16(rec, RQZ_THING_NONE);
        break;
    }
    case 53:
        // 0xFFFED4 is 0x1000000 minus 300, so below it the next due tick still fits in 24 bits.
        // The new time counts from the current game tick, not from the timer's own time.
        if (rt->game_tick < 0xFFFED4) {
            RqzV1RqzwinTimer copy = timer;
            copy.time = (timer.time & 0xFF000000u) | ((rt->game_tick + 300) & 0xFFFFFF);
            copy.byte5 = copy.x = copy.y = copy.byte8 = copy.byte9 = 0;
            rearm(rt, copy, record_number, heap_position);
        }
        break;
    case 65: {
        // The sensor named by the timer is preferred. If it is not on the square or its kind is
        // not 0, the first sensor of kind 0 is taken instead.
        const uint16_t wanted = (uint16_t)(r.byte9 * 256 + r.byte8);
        uint8_t *chosen = nullptr;
        uint16_t t = first_thing(rt, (int)r.map, (int)r.x, (int)r.y);
        for (int step = 0; step < 128 && t <= 0xFFFD; ++step) {
            uint8_t *s = thing_type(t) == 3 ? record_of(rt, t, 4) : nullptr;
            if (s && (s[2] & 0x7F) == 0) {
                if (t == wanted) {
                    chosen = s;
                    break;
                }
                if (!chosen) chosen = s;
            }
            t = rqz_v1_dungeon_f0159_get_next_thing_pc34(rt->own_dungeon, t);
        }
        // The chosen sensor has kind 0 in its low seven bits, so this OR makes it kind 6 and
        // leaves bit 7 alone.
        if (chosen) chosen[2] |= 6;
        break;
    }
    case 71:
    case 73:
    case 74:
    case 77:
    case 78:
    case 79: magic_counter_row(rt, type, r); break;
    case 72:
        if (rt->party_active && c < 4 && c < rt->party.champion_count) {
            RqzV1Champion &ch = rt->party.champions[c];
            const int amount = (int)(r.x + 256 * r.y);
            // The bonus is taken off only when the shield holds at least that much, since an
            // unsigned subtraction would otherwise wrap to a huge value.
            if (ch.shield >= amount) ch.shield = (uint16_t)(ch.shield - amount);
        }
        break;
    case 75: {
        const int amount = (int)(r.x + 256 * r.y);
        // With an amount of 0, or no poison counted for the champion, nothing is done, so the
        // counter cannot drop below zero.
        if (rt->party_active && amount && c < 4 && c < rt->party.champion_count &&
            rt->party.champions[c].poison) {
            --rt->party.champions[c].poison;
            rqz_v1_runtime_apply_poison_attack_to_champion(rt, c, amount);
        }
        break;
    }
    default: break;
    }
    // A record that reached this switch is spent, even if its type has no case or its row declined
    // to act. Type 0 keeps the ordinary dispatcher from applying it a second time.
    r.type = 0;
}

}  // namespace

void rqz_v1_rqzwin_pool_clear(RqzV1RqzwinTimerPool *pool) {
    if (!pool) return;
    std::memset(pool, 0, sizeof *pool);
    // Zero would link every slot to heap position 0, so the map is filled with ones to read as
    // unlinked. A cleared pool has capacity 0 and refuses additions until its counts are set.
    std::memset(pool->slot_map, 0xFF, sizeof pool->slot_map);
}

int rqz_v1_rqzwin_pool_add(RqzV1RqzwinTimerPool *pool, const RqzV1RqzwinTimer *timer, int slot) {
    // A slot that is already linked is refused, so a timer cannot silently take over another one's
    // event. All refusals come before the first write.
    if (!pool || !timer || !timer->type || slot < 0 || slot >= kCap ||
        pool->slot_map[slot] != kNone || !counts_sound(*pool) || pool->heap_count >= pool->capacity)
        return -1;
    // Records below free_mark count as in use, so the search starts there. With free_mark 5,
    // record 5 free and 3 heap entries, slot 7 is linked to position 3, heap entry 3 names record
    // 5 and free_mark becomes 6.
    for (uint32_t n = pool->free_mark; n < pool->capacity; ++n) {
        RqzV1RqzwinTimer &r = pool->records[n];
        if (r.live && !r.deleted) continue;
        r = *timer;
        r.live = 1;
        r.deleted = 0;
        r.own_index = (uint16_t)n;
        r.sequence = (uint16_t)pool->next_sequence++;
        pool->slot_map[slot] = (uint16_t)pool->heap_count;
        // The timer goes to the end of the heap without being sorted in; putting it in order is
        // left to the re-heap.
        pool->heap[pool->heap_count++] = (uint16_t)n;
        pool->free_mark = n + 1;
        return (int)n;
    }
    return -1;
}

int rqz_v1_runtime_replace_dispatched_rqzwin_timer(RqzV1Runtime *runtime, int heap_position,
                                                   int record_number,
                                                   const RqzV1RqzwinTimer *new_record,
                                                   int new_slot) {
    if (!runtime || !new_record) return 0;
    const RqzV1RqzwinTimerPool &live = runtime->rqzwin_timers;
    // The heap entry must still name record_number, so a position that went stale in a re-heap is
    // refused. The new slot must be unlinked.
    if (!live.live || !counts_sound(live) || heap_position < 0 ||
        heap_position >= (int)live.heap_count || live.heap[heap_position] != record_number ||
        !record_usable(live, record_number) || !new_record->live || new_record->deleted ||
        !new_record->type || new_slot < 0 || new_slot >= kCap || live.slot_map[new_slot] != kNone)
        return 0;
    // Pool records are 24 bytes; the scratch copy keeps a half-done
    // replacement out of the live pool.
    static RqzV1RqzwinTimerPool scratch;
    // The scratch pool is one static buffer shared by all calls, so two replacements must not
    // overlap.
    scratch = live;
    for (int s = 0; s < kCap; ++s) {
        // Unlinks every slot that still leads to this heap position, since two slots on one
        // position would make the next re-heap fail. A slot whose event is in use and differs from
        // the old timer stops the replacement.
        if (scratch.slot_map[s] != heap_position) continue;
        const Tk1V1Event &e = runtime->timeline.events[s];
        if (e.type && !same_event(scratch.records[record_number], e)) return 0;
        scratch.slot_map[s] = kNone;
    }
    scratch.records[record_number].live = 0;
    // The record just freed is free too: a pool with no spare record (a
    // save whose every timer is in use) re-arms into it rather than
    // dropping the timer.
    if ((uint32_t)record_number < scratch.free_mark) scratch.free_mark = (uint32_t)record_number;
    // The freed record lies inside this range, so the search ends there at the latest. With
    // free_mark 9 and record 4 just freed, it starts at 4, takes it and leaves the mark at 5.
    for (uint32_t n = scratch.free_mark; n < scratch.capacity; ++n) {
        RqzV1RqzwinTimer &r = scratch.records[n];
        if (r.live && !r.deleted) continue;
        r = *new_record;
        r.deleted = 0;
        r.own_index = (uint16_t)n;
        r.sequence = (uint16_t)scratch.next_sequence++;
        // The new record takes over the old heap position even if its time is later. Positions
        // held for other timers stay good, and the order is put right by the next re-heap.
        scratch.heap[heap_position] = (uint16_t)n;
        scratch.slot_map[new_slot] = (uint16_t)heap_position;
        scratch.free_mark = n + 1;
        runtime->rqzwin_timers = scratch;
        return 1;
    }
    return 0;
}

// Sorts the heap completely, which also satisfies heap order, and then points the timeline slots
// at the new positions. Everything is built in local arrays first, so a return of 0 leaves the
// pool as it was.
int rqz_v1_runtime_reheapify_live_rqzwin_timer_queue(RqzV1Runtime *runtime) {
    if (!runtime) return 0;
    const RqzV1RqzwinTimerPool &pool = runtime->rqzwin_timers;
    if (!pool.live || !counts_sound(pool)) return 0;
    uint16_t order[kCap];
    int count = 0;
    bool seen[kCap] = {};
    for (uint32_t i = 0; i < pool.heap_count; ++i) {
        const int n = pool.heap[i];
        // A record named twice or out of range makes the whole heap unusable. An unusable record
        // that is named once is merely left out of the new order.
        if (n >= (int)pool.capacity || seen[n]) return 0;
        seen[n] = true;
        if (!record_usable(pool, n)) continue;
        // Insertion keeps the order stable and the tick free of allocation.
        int at = count;
        while (at > 0 && before_in_heap(pool, n, order[at - 1])) {
            order[at] = order[at - 1];
            --at;
        }
        order[at] = (uint16_t)n;
        ++count;
    }
    uint16_t position_of[kCap];
    std::memset(position_of, 0xFF, sizeof position_of);
    for (int i = 0; i < count; ++i) position_of[order[i]] = (uint16_t)i;
    uint16_t map[kCap];
    std::memset(map, 0xFF, sizeof map);
    bool used[kCap] = {};
    const Tk1V1EventQueue &q = runtime->timeline;
    for (uint32_t i = 0; i < q.count && i < (uint32_t)kCap; ++i) {
        const int slot = q.heap[i];
        if (slot >= kCap) return 0;
        // Follows the old link to the record and then to its new place. If slot 7 led to position
        // 3, which holds record 5, and record 5 now sorts first, slot 7 is mapped to 0.
        const uint16_t old = pool.slot_map[slot];
        if (old == kNone || old >= pool.heap_count) return 0;
        const int n = pool.heap[old];
        const uint16_t now = position_of[n];
        // Each queued event needs a usable timer of its own with equal values. Two events that
        // share a timer, or one that differs from it, stop the re-heap.
        if (now == kNone || used[now] || !same_event(pool.records[n], q.events[slot])) return 0;
        used[now] = true;
        map[slot] = now;
    }
    RqzV1RqzwinTimerPool &out = runtime->rqzwin_timers;
    std::memcpy(out.heap, order, sizeof(uint16_t) * (size_t)count);
    out.heap_count = (uint32_t)count;
    // Slots that are not in the timeline's queue end up unlinked, because the new map is written
    // only for queued ones.
    std::memcpy(out.slot_map, map, sizeof map);
    return 1;
}

int rqz_v1_rqzwin_timer_matches(const RqzV1RqzwinTimerPool *pool, int record_number,
                                const RqzV1DispatchRecord *record) {
    if (!pool || !record || !record_usable(*pool, record_number)) return 0;
    const RqzV1RqzwinTimer &r = pool->records[record_number];
    // Only the map byte of the time word is compared; the tick takes no part in the match.
    return r.type == record->type && (uint32_t)(r.time >> 24) == record->map && r.x == record->x &&
                   r.y == record->y && r.byte8 == record->byte8 && r.byte9 == record->byte9 &&
                   r.byte5 == record->byte5
               ? 1
               : 0;
}

void rqz_v1_runtime_apply_saved_rqzwin_door_animation_timer(RqzV1Runtime *runtime,
                                                            const RqzV1DispatchRecord *record,
                                                            const RqzV1RqzwinTimer *timer,
                                                            int record_number, int heap_position) {
    if (!runtime || !record || !timer) return;
    const RqzV1DispatchRecord &r = *record;
    int kind = -1;
    uint8_t *sq = rqz_v1_runtime_square_byte_ptr(runtime, (int)r.map, (int)r.x, (int)r.y, &kind);
    if (!sq || kind != 4) return;
    const int state = *sq & 7;
    int effect = timer->byte9;
    // A door that is destroyed, or already at the end it is moving to, lets the timer lapse
    // without another event.
    if (state == 5 || effect > 1 || (effect == 0 && state == 0) || (effect == 1 && state == 4))
        return;
    if (effect == 1 && state != 0 && runtime->party_active &&
        party_on(runtime, (int)r.map, (int)r.x, (int)r.y)) {
        // The seed comes from the square, the seed word and the tick, so the same state gives the
        // same damage. It is carried from one champion to the next, which gives each their own
        // draws.
        uint32_t rng = r.x ^ runtime->seed_word ^ runtime->game_tick ^ (r.y * 256u);
        for (int k = 0; k < runtime->party.champion_count && k < 4; ++k) {
            RqzV1Champion &ch = runtime->party.champions[k];
            Tk1DefenderSnapshot snap;
            if (!rqz_v1_runtime_fill_defender_combat_snapshot(runtime, k, &snap)) continue;
            int32_t damage = 0, draws = 0;
            F0739b_COMBAT_ScaleChampionDamageF0321Rng_Compat(4, 5, 63, &snap, &rng, &damage,
                                                             &draws);
            if (damage <= 0) continue;
            // Health is set to 0 before the death is recorded, and is not allowed to go negative.
            if (damage >= ch.health) {
                ch.health = 0;
                rqz_v1_runtime_mark_champion_dead(runtime, k);
            } else {
                ch.health = (int16_t)(ch.health - damage);
            }
        }
        rqz_v1_runtime_request_source_sound(runtime, 18, (int)r.x, (int)r.y, 1);
    }
    const bool group =
        rqz_v1_runtime_square_has_material_group(runtime->own_dungeon, (int)r.map, (int)r.x,
                                                 (int)r.y) == 1;
    // A creature group under a closing door turns it back, and the changed direction is stored in
    // the re-armed timer.
    if (effect == 1 && group) effect = 0;
    int next = state + (effect ? 1 : -1);
    // The lower clamp matters when a group turns back a door that is still at state 0, where the
    // step would give -1.
    next = next < 0 ? 0 : next > 4 ? 4 : next;
    // Without a group, the last step is written and the timer ends. Closing from 2 re-arms at 3
    // and stops at 4.
    if (!group && ((effect == 0 && next == 0) || (effect == 1 && next == 4))) {
        *sq = (uint8_t)((*sq & ~7u) | (unsigned)next);
        return;
    }
    RqzV1RqzwinTimer copy = *timer;
    copy.time = (timer->time & 0xFF000000u) | ((runtime->game_tick + 1) & 0xFFFFFF);
    copy.byte9 = (uint8_t)effect;
    // The door moves only if the next step could be booked, so a refused timer does not leave it
    // one step further with nothing to finish the move.
    if (rearm(runtime, copy, record_number, heap_position))
        *sq = (uint8_t)((*sq & ~7u) | (unsigned)next);
}

void rqz_v1_runtime_dispatch_saved_rqzwin_falsewall_clear(RqzV1Runtime *runtime,
                                                          const RqzV1DispatchRecord *record,
                                                          const RqzV1RqzwinTimer *timer,
                                                          int record_number, int heap_position) {
    if (!runtime || !record || !timer || timer->type != 7 ||
        (timer->byte9 != 1 && timer->byte9 != 2))
        return;
    const RqzV1DispatchRecord &r = *record;
    int kind = -1;
    uint8_t *sq = rqz_v1_runtime_square_byte_ptr(runtime, (int)r.map, (int)r.x, (int)r.y, &kind);
    if (!sq) return;
    // A wall the dungeon script owns stays as the script leaves it.
    uint16_t t = first_thing(runtime, (int)r.map, (int)r.x, (int)r.y);
    for (int step = 0; step < 1024 && t <= 0xFFFD; ++step) {
        const uint8_t *s = thing_type(t) == 3 ? record_of(runtime, t, 4) : nullptr;
        const int k = s ? s[2] & 0x7F : -1;
        // A sensor of kind 47 on any cell takes over the wall, while one of kind 127 does so only
        // on the cell named in byte8.
        if (k == 47 || (k == 127 && (t >> 14) == timer->byte8)) return;
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(runtime->own_dungeon, t);
    }
    // A flip on a closed wall just opens it. On an open wall it goes on below as a request to
    // close.
    if (timer->byte9 == 2 && !(*sq & 4)) {
        *sq |= 4;
        return;
    }
    bool again = party_on(runtime, (int)r.map, (int)r.x, (int)r.y);
    if (!again) {
        t = first_thing(runtime, (int)r.map, (int)r.x, (int)r.y);
        for (int step = 0;; ++step) {
            if (t == RQZ_THING_END) break;
            // An overlong or broken list ends the request with the wall unchanged, because the
            // walk cannot show that the square is free.
            if (step >= 127 || t > 0xFFFD) return;
            int size = 0;
            const uint8_t *rec = rqz_v1_dungeon_get_thing_record(runtime->own_dungeon, t, nullptr,
                                                                 nullptr, &size);
            if (!rec) return;
            if (thing_type(t) == 4) {
                // Kept as the saved timer has it: a non-material creature
                // holds the wall open, a solid one lets it close.
                if (size < 16) return;
                // The first group in the list decides, and things behind it are not looked at.
                again = (creature_attributes(rec) & 0x40) != 0;
                break;
            }
            t = rqz_v1_dungeon_f0159_get_next_thing_pc34(runtime->own_dungeon, t);
        }
    }
    if (!again) {
        *sq &= (uint8_t)~4u;
        return;
    }
    // At the last tick value one more would wrap to 0, so the retry is dropped and the wall stays
    // open.
    if ((timer->time & 0xFFFFFF) > 0xFFFFFE) return;
    RqzV1RqzwinTimer copy = *timer;
    // The retry keeps byte9. A flip request finds bit 4 still set next time and so tries to close
    // the wall again instead of opening it.
    copy.time = later(timer->time, 1);
    rearm(runtime, copy, record_number, heap_position);
}

void rqz_v1_runtime_rqzwin_group_move_pass(RqzV1Runtime *runtime, const int16_t *slots,
                                           const uint16_t *positions, int count,
                                           uint8_t *handled) {
    if (!runtime || !slots || !positions || !handled || !runtime->own_dungeon) return;
    for (int i = 0; i < count; ++i) {
        RqzV1RqzwinTimerPool &pool = runtime->rqzwin_timers;
        if (!pool.live) return;
        const int pos = positions[i];
        // A position outside the heap has no pool timer behind it, so its record is left for the
        // later passes.
        if (pos >= (int)pool.heap_count) continue;
        const int n = pool.heap[pos];
        if (n >= (int)pool.capacity) continue;
        const RqzV1RqzwinTimer timer = pool.records[n];
        if (timer.type != 60 && timer.type != 61) continue;
        // Set before the checks, so the dispatch pass blanks this record even when no new timer is
        // booked. Only ones are written here, so the caller must supply the array zeroed.
        handled[i] = 1;
        const int slot = slots[i];
        // The event must still stand unchanged in its timeline slot, so this pass has to run
        // before that slot is reused.
        if (!record_usable(pool, n) || slot < 0 || slot >= kCap ||
            !same_event(timer, runtime->timeline.events[slot]) ||
            !party_on(runtime, timer.time >> 24, timer.x, timer.y))
            continue;
        const uint16_t group = (uint16_t)(timer.byte9 * 256 + timer.byte8);
        const uint8_t *rec = thing_type(group) == 4 ? record_of(runtime, group, 16) : nullptr;
        // Five ticks are added below, and 0xFFFFFA is the last tick for which the sum still fits
        // in 24 bits.
        if (!rec || rec[4] == 23 || (timer.time & 0xFFFFFF) > 0xFFFFFA) continue;
        // A group meant to arrive on the party's square waits five ticks.
        RqzV1RqzwinTimer copy = timer;
        copy.time = later(timer.time, 5);
        rearm(runtime, copy, n, pos);
    }
}

void rqz_v1_runtime_rqzwin_dispatch_pass(RqzV1Runtime *runtime, const int16_t *slots,
                                         const uint16_t *positions, const uint8_t *handled,
                                         int count) {
    if (!runtime || !slots || !positions || !handled) return;
    for (int j = 0; j < count && j < runtime->dispatch_count; ++j) {
        RqzV1RqzwinTimerPool &pool = runtime->rqzwin_timers;
        // The fired slot is unlinked before its row runs. If the timeline gives the same number to
        // a re-armed event, the replacement would otherwise refuse it as taken.
        if (slots[j] >= 0 && slots[j] < kCap) pool.slot_map[slots[j]] = kNone;
        RqzV1DispatchRecord &r = runtime->dispatch[j];
        if (handled[j]) {
            r.category = 15;
            r.type = 0;
            continue;
        }
        const int pos = positions[j];
        // A record without a pool timer passes through unchanged, and its type stays for the
        // ordinary dispatcher.
        if (!pool.live || pos >= (int)pool.heap_count) continue;
        // The record number is read afresh for each entry, since an earlier row may have re-armed
        // timers or re-heaped the queue. The match below catches a position that now leads to a
        // timer with other values.
        const int n = pool.heap[pos];
        if (n >= (int)pool.capacity) {
            r.type = 0;
            continue;
        }
        if (!rqz_v1_rqzwin_timer_matches(&pool, n, &r)) {
            // An unmatched link is dropped rather than applied twice; the
            // ordinary dispatcher does nothing for type 22 either.
            if (pool.records[n].type != 22) r.type = 0;
            continue;
        }
        apply_row(runtime, r, n, pos);
    }
}
