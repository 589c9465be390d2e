/*
 * Takes due timers off the runtime queue, passes each to a handler from the caller's table, and
 * tallies the outcome in a run record. Type 4 timers are routed by the class of their square
 * instead of by their type alone. The routines after the loop each carry out one timer effect and
 * stand apart from it: they change records through pointers fetched by callbacks, and leave
 * scheduling, sound and movement to further callbacks. Many of those callbacks are optional and
 * are skipped when null.
 */
#include "tk2/rules/tk2_v1_timer_dispatch.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

// Bit n stands for type n, so these two words cover types 0 to 61.
constexpr uint64_t kKnownLow = (1ull << 1) | (1ull << 2) | (1ull << 4) | (1ull << 12) | (1ull << 13) |
                               (1ull << 14) | (1ull << 21) | (1ull << 25) | (1ull << 29) | (1ull << 30) |
                               (1ull << 33) | (1ull << 34) | (1ull << 60) | (1ull << 61);
constexpr uint32_t kKnownHigh = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 5) | (1u << 14) | (1u << 15) |
                                (1u << 16) | (1u << 18) | (1u << 19) | (1u << 20) | (1u << 21) |
                                (1u << 22) | (1u << 23) | (1u << 24);  // types 70 + bit

// Stands in for a null table: due timers are still taken and counted, but find no handler.
const Tk2TimerDispatchTable kEmptyTable{};

// Each call adds to exactly one of handled, declined and no_handler. A negative answer counts as
// handled here, and the timer is not put back.
void run_actuate(const Tk2TimerDispatchTable *t, const Tk2Timer &timer, uint16_t word,
                 Tk2TimerRunRecord *run) {
    if (!t->classifier) {
        run->no_handler += 1;
        return;
    }
    const int c = t->classifier(t->context, tk2_timer_map(timer), tk2_timer_x(timer), tk2_timer_y(timer));
    // The class indexes arrays in both the record and the table, so it is checked before either is
    // touched.
    if (c < 0 || c >= TK2_TIMER_SQUARE_CLASSES) {
        run->no_handler += 1;
        return;
    }
    run->actuate_by_class[c] += 1;
    // Class 3 squares take actuations without a handler in the original.
    if (c == 3) {
        run->handled += 1;
        return;
    }
    Tk2TimerHandler h = t->actuate_by_class[c];
    if (!h) {
        run->no_handler += 1;
        run->actuate_class_no_handler[c] += 1;
        return;
    }
    // The class handlers' not-now answers are not looked at, as in the original.
    if (h(t->context, &timer, word, run) == 0)
        run->declined += 1;
    else
        run->handled += 1;
}

}  // namespace

int tk2_v1_timer_type_is_known(int type) {
    // Types 62 to 69 and those above 94 fall through to 0. Type 75 tests bit 5 of kKnownHigh and
    // gives 1.
    if (type >= 0 && type <= 61) return (int)((kKnownLow >> type) & 1u);
    if (type >= 70 && type <= 94) return (int)((kKnownHigh >> (type - 70)) & 1u);
    return 0;
}

// Returns 0 for a missing queue or record, or when a timer cannot be put back; in that last case
// run->ok is also 0. The record is cleared at the start, so its counts cover this call only.
int tk2_v1_proceed_timers(Tk2TimerQueue *queue, uint32_t tick, const Tk2TimerDispatchTable *table,
                          Tk2TimerRunRecord *run) {
    if (!queue || !run) return 0;
    std::memset(run, 0, sizeof *run);
    run->ok = 1;
    run->tick = (int32_t)tick;
    run->last_map = -1;
    const Tk2TimerDispatchTable *t = table ? table : &kEmptyTable;
    while (tk2_v1_source_timer_is_due(queue, tick)) {
        Tk2Timer timer{};
        uint16_t word = 0;
        if (tk2_v1_source_timer_pop_due(queue, tick, &timer, &word) != 0) break;
        run->taken += 1;
        run->taken_again += 1;
        run->last_map = tk2_timer_map(timer);
        if (timer.type < TK2_TIMER_TYPE_SLOTS) run->by_type[timer.type] += 1;
        // Unknown types are dropped after being counted as taken. This check also bounds the index
        // into handlers below.
        if (!tk2_v1_timer_type_is_known(timer.type)) {
            run->unknown += 1;
            continue;
        }
        if (timer.type == 4) {
            run_actuate(t, timer, word, run);
            continue;
        }
        Tk2TimerHandler h = t->handlers[timer.type];
        if (!h) {
            run->no_handler += 1;
            continue;
        }
        const int32_t r = h(t->context, &timer, word, run);
        // The timer goes back with the same word and the run stops. Going on would find it due
        // again in this same tick and could loop without end.
        if (r < 0) {
            if (tk2_v1_source_timer_enqueue(queue, &timer, word) != 0) {
                run->ok = 0;
                return 0;
            }
            run->requeued += 1;
            return 1;
        }
        if (r == 0)
            run->declined += 1;
        else
            run->handled += 1;
    }
    return 1;
}

const char *tk2_v1_proceed_timers_source_evidence(void) {
    return "Timer dispatch of title C: the due timers of the runtime queue are taken\n"
           "off in queue order and handed to the handler of their type; actuate\n"
           "timers go by the class of their square (class 3 taken without a call);\n"
           "a not-now answer puts the timer back and ends the tick's run.\n";
}

// ---- per-type routines -------------------------------------------------

int tk2_v1_process_timer_light_tile(int strength, const Tk2LightTimerCallbacks *cb, void *context) {
    // Undoes one step of a light change and asks for the next. Strength -3 lowers the level by
    // table[3] - table[2] and requeues -2; strength 3 raises it by twice that and requeues 2.
    // Returns the strength still to undo, or 0 when nothing is left or the input is refused.
    if (!cb || !cb->light_table || !cb->light_level) return 0;
    const int m = std::abs(strength);
    // Both m and m - 1 index the table, so m must be at least 1 and below its length.
    if (m < 1 || m >= cb->light_table_length) return 0;
    const int d = cb->light_table[m] - cb->light_table[m - 1];
    // A darkness being undone gives back twice the step; a fading light loses one.
    if (strength > 0)
        *cb->light_level = (int16_t)(*cb->light_level + 2 * d);
    else
        *cb->light_level = (int16_t)(*cb->light_level - d);
    if (m == 1) return 0;
    const int next = strength > 0 ? strength - 1 : strength + 1;
    if (cb->requeue) cb->requeue(context, next, 8);
    return next;
}

int tk2_v1_process_timer_release_door_button(uint16_t link, const Tk2RecordFetchCallbacks *cb,
                                             void *context) {
    if (!cb || !cb->record) return 0;
    uint8_t *r = cb->record(context, link);
    if (!r) return 0;
    r[3] &= (uint8_t)~0x08u;
    return 1;
}

int tk2_v1_process_timer_destroy_door_tile(int x, int y, int timer_map, int current_map,
                                           int *refresh_flag, const Tk2DoorTileCallbacks *cb,
                                           void *context) {
    if (!cb || !cb->door_record) return 0;
    uint8_t *r = cb->door_record(context, x, y);
    if (!r) return 0;
    // Replaces the low three bits with 5 and keeps the upper five: 0x4C becomes 0x4D.
    r[0] = (uint8_t)((r[0] & ~7u) | 5u);
    // The refresh is requested only when the door is on the current map; the record changes either
    // way.
    if (timer_map == current_map && refresh_flag) *refresh_flag = 3;
    return 1;
}

int tk2_v1_process_timer_3d_tile(int type, uint16_t link, int x, int y, const Tk2MoveTileCallbacks *cb,
                                 void *context) {
    if (!cb) return 0;
    // The test runs for type 61 too, although its result cannot stop that type. Without a test
    // callback the result is 0, so only type 61 finishes.
    const int tested = cb->test ? cb->test(context, link, -3, 0, x, y) : 0;
    if (type != 61 && tested == 0) return 0;
    if (cb->finish) cb->finish(context, x, y);
    return 1;
}

int tk2_v1_process_timer_0e(uint16_t record_index, uint16_t word, int hero, int item_type,
                            int final_argument, const Tk2ItemRetypeCallbacks *cb, void *context) {
    if (!cb || !cb->record || !cb->item_size || !cb->allocate) return 0;
    // Joins the low ten bits of the index with the low six bits of word: index 5 and word 3 give
    // 0x0C05.
    const uint16_t link = (uint16_t)((record_index & 0x3FFu) | ((uint32_t)(word << 10) & 0xFC00u));
    const uint32_t size = cb->item_size(context);
    uint8_t *r = cb->record(context, link);
    if (!r || size == 0) return 0;
    uint8_t *saved = cb->allocate(context, size);
    if (!saved) return 0;
    auto copy = [&](uint8_t *to, const uint8_t *from) {
        if (cb->copy)
            cb->copy(to, from, size);
        else
            std::memcpy(to, from, size);
    };
    // The item takes another type only while the bonus is applied. Its bytes are saved before the
    // change and written back after, so the copy must come first and the restore last.
    copy(saved, r);
    if (cb->set_item_type) cb->set_item_type(context, link, item_type);
    if (cb->item_bonus) cb->item_bonus(context, hero, link, -1, final_argument);
    copy(r, saved);
    if (cb->release) cb->release(context, saved);
    return 1;
}

int tk2_v1_continue_ornate_animator(uint16_t link, const Tk2OrnateAnimatorCallbacks *cb, void *context) {
    if (!cb || !cb->record || !cb->animation_length) return 0;
    uint8_t *r = cb->record(context, link);
    if (!r) return 0;
    const int length = cb->animation_length(context, r);
    if (length < 1) return 0;
    // The upper nine bits of this word are the counter; the low seven belong to other data and are
    // kept.
    const uint16_t w = gk_le16(r + 2);
    const uint16_t counter = (uint16_t)(((w >> 7) + 1) & 511u);
    gk_put_le16(r + 2, (uint16_t)((w & 0x7Fu) | (counter << 7)));
    // With length 4, counts 1, 2 and 3 rearm and return 1. Count 4 clears the active bit and
    // returns 0. The counter wraps from 511 to 0, and 0 also ends the run.
    if (counter % length != 0) {
        if (cb->rearm) cb->rearm(context, link);
        return 1;
    }
    r[4] &= (uint8_t)~1u;
    return 0;
}

int tk2_v1_continue_tick_generator(uint16_t link, uint8_t *state, const Tk2TickGeneratorCallbacks *cb,
                                   void *context) {
    if (!state || !cb || !cb->record) return 0;
    uint8_t *r = cb->record(context, link);
    if (!r) return 0;
    int action, second;
    // With bits 3 and 4 both set, the action comes from state, inverted: state[0] of 1 gives
    // action 0 and second 1. Otherwise it comes from the record's word at offset 4.
    if ((r[4] & 0x18u) == 0x18u) {
        action = (state[0] & 1u) ? 0 : 1;
        second = (state[0] & 2u) ? 0 : 1;
        state[1] = (uint8_t)second;
    } else {
        const uint16_t third = gk_le16(r + 4);
        // A word below 4 stops the generator: the active bit is cleared and nothing is requeued.
        // Otherwise the bits from 3 up are the action, so 0x48 gives 9.
        if (third < 4) {
            r[4] &= (uint8_t)~1u;
            return 0;
        }
        action = third >> 3;
        second = 0;
    }
    if (cb->invoke) cb->invoke(context, r, action, second);
    if (cb->requeue) cb->requeue(context, gk_le16(r + 2) >> 7, state[0]);
    return 1;
}

int tk2_v1_activate_tick_generator_cb(int actuator_type, uint16_t link, uint32_t now,
                                      const Tk2TickGeneratorActivationCallbacks *cb, void *context) {
    if (!cb || !cb->record) return 0;
    int multiplier = 0;
    switch (actuator_type) {
    case 30: multiplier = 1; break;
    case 51: multiplier = 8; break;
    case 52: multiplier = 16; break;
    case 53: multiplier = 32; break;
    case 54: multiplier = 64; break;
    case 55: multiplier = 128; break;
    default: break;
    }
    uint8_t *r = cb->record(context, link);
    if (!r) return 0;
    const uint32_t data = gk_le16(r + 2) >> 7;
    // Another actuator type has no period; the original divided by it.
    if (data == 0 || multiplier == 0) return 0;
    const uint32_t period = data * (uint32_t)multiplier;
    if (cb->schedule) cb->schedule(context, link, multiplier, now + (now % period));
    // Marks the generator active, with the bit that tk2_v1_continue_tick_generator clears when it
    // stops.
    r[4] |= 1u;
    return 1;
}

int tk2_v1_wmw_3a15_0d5c(uint16_t link, int argument, const Tk2WallActuatorCallbacks *cb, void *context) {
    if (!cb || !cb->record) return 0;
    uint8_t *r = cb->record(context, link);
    if (!r) return 0;
    const bool bit5 = (r[4] & 0x20u) != 0;
    // Goes on only when argument matches bit 5: 0 with the bit clear, or 1 with it set. Other
    // arguments are refused.
    if (!((argument == 0 && !bit5) || (argument == 1 && bit5))) return 0;
    if (!cb->find) return 0;
    // Bits 6 to 10 and 11 to 15 of the word at offset 6 are two separate numbers. The word 0x1940
    // gives 5 and 3.
    const uint16_t target = cb->find(context, (gk_le16(r + 6) >> 6) & 31, r[7] >> 3);
    if (target == 0xFFFFu) return 0;
    if (cb->act) cb->act(context, target, 1, (gk_le16(r + 2) >> 7) & 3);
    return 1;
}

// The slot is reset whatever flag_word holds; only the flag bit depends on it being nonzero.
int tk2_v1_process_timer_0c_cb(int16_t *slot, uint16_t flag_word, uint16_t *flags) {
    if (!slot) return 0;
    *slot = -1;
    if (flag_word != 0 && flags) *flags |= 0x800u;
    return 1;
}

int tk2_v1_process_timer_sound(uint16_t sound_word, Tk2TimerWordCallback cb, void *context) {
    if (!cb) return 0;
    cb(context, sound_word, context);
    return 1;
}

// Shares the sound routine's path, so a change there changes this one too.
int tk2_v1_process_timer_update_weather(uint16_t word, Tk2TimerWordCallback cb, void *context) {
    return tk2_v1_process_timer_sound(word, cb, context);
}

int tk2_v1_process_timer_hero_ench_flag(uint8_t *counter, int hero, const uint16_t *enchantments,
                                        uint16_t *hero_flags) {
    if (!counter) return 0;
    *counter = (uint8_t)(*counter - 1);
    // Here hero counts from 1, hence the - 1 in each index. The flag is raised only when the
    // counter reaches 0 while that hero still has an enchantment value.
    if (*counter == 0 && hero > 0 && hero <= 4 && enchantments && hero_flags && enchantments[hero - 1] != 0)
        hero_flags[hero - 1] |= 0x4000u;
    return 1;
}

int tk2_v1_process_timer_ench_power(int count, uint32_t mask, const uint16_t *active, int16_t *power,
                                    int amount) {
    if (!active || !power || count < 0 || count > 4) return 0;
    for (int i = 0; i < count; ++i) {
        // Bit i of mask selects slot i, and slots with no active value are left alone.
        if (!((mask >> i) & 1u) || active[i] == 0) continue;
        power[i] = (int16_t)(power[i] - amount);
        // Bit 15 marks a negative result, which is raised to 0: power 5 less 8 ends as 0.
        if ((uint16_t)power[i] & 0x8000u) power[i] = 0;
    }
    return 1;
}

int tk2_v1_process_timer_poison(int hero, uint8_t *poison_timer_counts, int16_t *poison_values,
                                int amount, void (*cb)(void *context, int hero, int amount),
                                void *context) {
    // Unlike the enchantment flag routine, hero counts from 0 here.
    if (hero < 0 || hero > 3 || !poison_timer_counts || !poison_values) return 0;
    poison_timer_counts[hero] = (uint8_t)(poison_timer_counts[hero] - 1);
    poison_values[hero] = (int16_t)(poison_values[hero] - amount);
    if (cb) cb(context, hero, amount);
    return 1;
}

int tk2_v1_process_timer_59(uint16_t link, int timer_map, int caller_map, uint32_t *flag,
                            const Tk2RecordFetchCallbacks *cb, void *context) {
    if (!cb || !cb->record) return 0;
    uint8_t *r = cb->record(context, link);
    if (!r) return 0;
    // A record with bit 2 set is refused before anything changes, so neither the flag nor the
    // active bit is touched.
    if (r[4] & 0x04u) return 0;
    if (caller_map == timer_map && flag) *flag |= 1u;
    r[4] &= (uint8_t)~1u;
    return 1;
}

int tk2_v1_process_timer_move_record_rotate(uint16_t word, int timer_map, int caller_map,
                                            const Tk2MoveRotateCallbacks *cb, void *context) {
    if (!cb || caller_map != timer_map) return 0;
    // The word packs three numbers: 0x0865 gives 5 and 3 for the move and 2 for the rotation. The
    // move comes first.
    if (cb->move) cb->move(context, 0xFFFFu, timer_map, word & 31, (word >> 5) & 31);
    if (cb->rotate) cb->rotate(context, word >> 10);
    return 1;
}

int tk2_v1_process_timer_alloc_new_creature(int x, int y, int cell, const Tk2CreatureCreationCallbacks *cb,
                                            void *context) {
    if (!cb || !cb->place || !cb->test) return 0;
    uint16_t second = 0xFFFFu;
    const int tested = cb->test(context, x, y, &second);
    // A new creature is made only when the test answers nonzero and create_at is present.
    // Otherwise the link is what the test wrote to second, or 0xFFFF if it wrote nothing; place is
    // called in each case.
    const uint16_t link =
        tested != 0 && cb->create_at ? cb->create_at(context, x, y, cb->creature_a, cb->creature_b) : second;
    cb->place(context, cell, 7, link, x, y);
    return 1;
}

// Mode 0 finishes, and mode 1 searches the square for the matching item to revive from. Other
// modes show a message and report mode - 1, so 3 reports 2.
int tk2_v1_process_timer_resurrection_tile(int x, int y, int cell, int mode, int value,
                                           const Tk2ResurrectionCallbacks *cb, void *context) {
    if (!cb) return 0;
    if (mode == 0) {
        if (cb->finish) cb->finish(context, value);
        return 1;
    }
    if (mode != 1) {
        if (cb->message) cb->message(context, -28, 0, x, y, cell);
        if (cb->done) cb->done(context, mode - 1);
        return 1;
    }
    int link = cb->first_link ? cb->first_link(context, x, y) : -1;
    // Both -1 and -2 end the chain. The step limit keeps a chain that loops back on itself from
    // hanging the game.
    for (int walked = 0; walked < 4096 && link != -1 && link != -2; ++walked) {
        // The top two bits of a link hold its cell: 0x8005 lies in cell 2.
        if (((link >> 14) & 3) == cell && cb->check) {
            const int kind = cb->kind ? cb->kind(context, link) : -1;
            const int checked = cb->check(context, link);
            if (kind == 21 && checked == 0 && (cb->owner ? cb->owner(context, link, 0) : -1) == value) {
                // The link is still needed for the revival, so it is removed afterwards. The walk
                // must stop there, since that link can no longer be followed.
                if (cb->revive) cb->revive(context, link, x, y);
                if (cb->remove) cb->remove(context, link);
                break;
            }
        }
        if (!cb->next_link) break;
        link = cb->next_link(context, link);
    }
    // Reported whether or not a match was found.
    if (cb->done) cb->done(context, 0);
    return 1;
}

// Applies the cloud's damage first, then decides whether it lives on. A surviving cloud is
// rearmed; any other is ended and removed.
int tk2_v1_process_cloud_tile(uint16_t cloud, int x, int y, const Tk2CloudCallbacks *cb, void *context) {
    if (!cb || !cb->record) return 0;
    uint8_t *r = cb->record(context, cloud);
    if (!r) return 0;
    auto attack = [&](int target) { return cb->attack_value ? cb->attack_value(context, cloud, target) : 0; };
    // The square's kind is in its top three bits; 0x85 gives 4, the kind whose door is attacked.
    if (cb->square_value && cb->door_damage && ((cb->square_value(context, x, y) >> 5) & 7) == 4) {
        const int door = cb->door_at ? cb->door_at(context, x, y) : -1;
        const int v = attack(door);
        if (v != 0) cb->door_damage(context, x, y, v, 1, 0);
    }
    const int kind = r[2] & 0x7F;
    // The mask leaves out bit 1, so kinds 0 and 2 do no damage here, and neither does 14.
    if (kind != 14 && (r[2] & 0x7Du) != 0) {
        if (x == cb->party_x && y == cb->party_y && cb->party_damage) {
            const int v = attack(-1);
            if (v != 0) cb->party_damage(context, v, 0, 0);
        }
        const int creature = cb->creature_at ? cb->creature_at(context, x, y) : -1;
        if (creature >= 0 && !(cb->immune && cb->immune(context, creature) != 0)) {
            const int v = attack(creature);
            if (v != 0 && cb->creature_damage) cb->creature_damage(context, creature, x, y, 0x200D, 100, v);
        }
    }
    bool keep = false;
    if (kind == 100) {
        // Turns kind 100 into 101 and keeps bit 7. No branch keeps kind 101, so the cloud ends on
        // its next turn.
        r[2] |= 0x65u;
        if (cb->map_a == cb->map_b && cb->sound) cb->sound(context, 13, 100, 129, 254, x, y, 1, 51308);
        keep = true;
    } else if (kind == 40) {
        // With kind 40 this holds from r[3] = 55 upwards, so the subtraction cannot wrap: 55
        // leaves 15, which ends the cloud next time.
        if (r[3] * 256 + r[2] >= 14081) {
            r[3] = (uint8_t)(r[3] - 40);
            keep = true;
        }
    } else if (kind == 7) {
        // Strength 10 goes to 7, then 4, and the cloud ends on the following turn.
        if (r[3] >= 6) {
            r[3] = (uint8_t)(r[3] - 3);
            keep = true;
        }
    }
    if (keep) {
        if (cb->rearm) cb->rearm(context, cloud);
    } else {
        if (cb->end) cb->end(context, cloud, x, y);
        if (cb->remove) cb->remove(context, cloud);
    }
    return 1;
}

// Moves the missile one square in the direction held in the low two bits of byte 4. It then flies
// on, turns back or ends, and only the first two rearm it.
int tk2_v1_step_missile(uint16_t link, int x, int y, const Tk2MissileCallbacks *cb, void *context) {
    if (!cb || !cb->record) return 0;
    uint8_t *r = cb->record(context, link);
    if (!r) return 0;
    const int dir = r[4] & 3;
    const int nx = x + (cb->dx ? cb->dx[dir] : 0);
    const int ny = y + (cb->dy ? cb->dy[dir] : 0);
    // Ends the missile on the square it was leaving, not the one it was about to enter.
    auto end = [&]() {
        if (cb->end) cb->end(context, link, x, y);
        return 1;
    };
    // Values up to 31 have their top three bits clear and block the way. Without a square_value
    // callback the missile ends too.
    if (!cb->square_value || cb->square_value(context, nx, ny) <= 31) return end();
    // The party is tested before objects, so it takes the hit on a shared square; -1 stands for it
    // as the target.
    if (nx == cb->party_x && ny == cb->party_y) {
        if (cb->hit) cb->hit(context, -1, nx, ny, r[4], 0, 0);
        return end();
    }
    const int object = cb->object_at ? cb->object_at(context, nx, ny) : -1;
    if (object < 0) {
        if (cb->leave) cb->leave(context, link, x, y);
        if (cb->enter) cb->enter(context, link, nx, ny);
        if (cb->place) cb->place(context, cb->missile_kind, nx, ny, dir, link);
        if (cb->rearm) cb->rearm(context, link);
        return 1;
    }
    if (cb->object_flags && (cb->object_flags(context, object) & 2)) {
        // Flipping bit 1 reverses the direction: 0 becomes 2 and 1 becomes 3. The missile stays on
        // its square for this turn.
        r[4] = (uint8_t)((r[4] & ~3u) | (unsigned)(dir ^ 2));
        if (cb->rearm) cb->rearm(context, link);
        return 1;
    }
    if (cb->hit) cb->hit(context, object, nx, ny, r[4], 0, 0);
    return end();
}

int tk2_v1_continue_ornate_noise(uint16_t link, int timer_map, int x, int y,
                                 const Tk2OrnateNoiseCallbacks *cb, void *context) {
    if (!cb || !cb->record) return 0;
    uint8_t *r = cb->record(context, link);
    if (!r) return 0;
    // An inactive record only has byte 3 reset; nothing is played or finished.
    if (!(r[4] & 1u)) {
        r[3] = 0;
        return 1;
    }
    // Without a square_kind callback the square counts as indoor. The id stays 0 if the matching
    // id callback is missing.
    const bool outdoor = cb->square_kind && cb->square_kind(context, x, y) > 31;
    int id = 0;
    if (outdoor && cb->outdoor_id)
        id = cb->outdoor_id(context, r);
    else if (!outdoor && cb->indoor_id)
        id = cb->indoor_id(context, r);
    if (cb->play) cb->play(context, r, id);
    if (cb->finish) cb->finish(context, link);
    // Only this sound depends on the party being on the timer's map; play and finish run on any
    // map.
    if (timer_map == cb->party_map && cb->sound) cb->sound(context, 3, id, 64, 64, x, y, 0, 0);
    return 1;
}
