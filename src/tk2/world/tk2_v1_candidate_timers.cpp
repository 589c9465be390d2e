/*
 * Runs the timer at the head of the candidate's queue when it is a creature's think timer or a
 * tick generator. Both steps follow one path: check the candidate, snapshot the queue, set the
 * clock, take the head timer, switch to its map and act on it. A refusal after the snapshot sets
 * one reason word in the result and puts the queue and map back, so the timer is still waiting. A
 * tick generator also queues an actuate timer for its target and then either requeues itself or
 * stops.
 */
#include "tk2/world/tk2_v1_candidate_timers.h"

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/world/tk2_v1_candidate_shared.h"
#include "tk2/world/tk2_v1_new_game_world.h"
#include "tk2/runtime/tk2_v1_square_walk.h"

using tk2_candidate_internal::QueueSnapshot;

// The multiplier times the actuator's data value is the period in ticks: kind 52 with data 3
// repeats every 48. Zero means the kind has no period, and the generator step refuses it.
int tk2_v1_game_load_owner_tick_multiplier(int kind) {
    switch (kind) {
    case 30: return 1;
    case 51: return 8;
    case 52: return 16;
    case 53: return 32;
    case 54: return 64;
    case 55: return 128;
    default: return 0;
    }
}

int tk2_v1_game_load_runtime_session_candidate_proceed_think_timer(
    Tk2GameLoadCandidate *c, uint32_t tick, Tk2CandidateThinkResult *result) {
    Tk2CandidateThinkResult r{};
    r.creature = 0xFFFF;
    r.tick = tick;
    auto finish = [&](int answer) {
        r.ok = answer;
        if (result) *result = r;
        return answer;
    };
    if (!tk2_v1_game_load_runtime_session_candidate_is_valid(c)) {
        r.invalid = 1;
        return finish(0);
    }
    if (!c->timers || !c->heap || c->timer_capacity <= 0 || c->queue.count == 0) {
        r.arrays_missing = 1;
        return finish(0);
    }
    // Only the queue changes here besides the current map.
    const QueueSnapshot before(c);
    const int remembered = c->current_map;
    // `word` refers to a reason field inside `r`, so it must be set before finish copies `r` out.
    auto fail = [&](int32_t &word) {
        word = 1;
        before.restore(c);
        r.taken = 0;
        r.map_changed = 0;
        return finish(0);
    };
    // This moves the queue's clock, which is why the snapshot is taken above it.
    const int due = tk2_candidate_internal::due_head_type(c, tick);
    if (due != 33 && due != 34) return fail(r.not_due);
    Tk2Timer t{};
    if (!tk2_v1_timer_get_and_delete_next(&c->queue, &t)) return fail(r.arrays_missing);
    r.taken = 1;
    const int map = tk2_timer_map(t), x = tk2_timer_x(t), y = tk2_timer_y(t);
    r.timer_map = map;
    r.x = (uint16_t)x;
    r.y = (uint16_t)y;
    r.timer_type = t.type;
    if (map >= c->dungeon.map_count || x < 0 || y < 0 || x >= c->dungeon.width[map] ||
        y >= c->dungeon.height[map] ||
        !tk2_v1_game_load_runtime_candidate_change_current_map(c, map, 0))
        return fail(r.not_due);
    r.map_changed = c->current_map != remembered;
    Tk2ThinkBinding binding;
    tk2_v1_think_creature_binding_init(&binding, &c->dungeon);
    if (!tk2_v1_think_creature_timer_handler(&binding, &t)) return fail(r.invalid);
    r.with_creature = binding.with_creature;
    r.handler_called = binding.answered_nonzero + binding.answered_zero;
    if (binding.last_link >= 0) r.creature = (uint16_t)binding.last_link;
    r.check = gk_fnv1a32_word(
        c->id2, c->id3 ^ t.due_map ^ ((uint32_t)x | (uint32_t)y << 16) ^ (uint32_t)t.type << 24);
    return finish(1);
}

int tk2_v1_game_load_runtime_session_candidate_proceed_tick_generator_timer(
    Tk2GameLoadCandidate *c, uint32_t tick, Tk2CandidateTickResult *result) {
    Tk2CandidateTickResult r{};
    auto finish = [&](int answer) {
        r.ok = answer;
        if (result) *result = r;
        return answer;
    };
    if (!tk2_v1_game_load_runtime_session_candidate_is_valid(c) || c->queue.count == 0) {
        r.invalid = 1;
        return finish(0);
    }
    const QueueSnapshot before(c);
    // Both stay null until the records are found, so an early refusal writes to no record.
    uint8_t *image_record = nullptr, *pool_record = nullptr;
    uint8_t byte4 = 0;
    auto fail = [&](int32_t &word) {
        word = 1;
        if (image_record) image_record[4] = byte4;
        if (pool_record) pool_record[4] = byte4;
        before.restore(c);
        r.fired = r.stopped = r.requeued = 0;
        return finish(0);
    };
    if (tk2_candidate_internal::due_head_type(c, tick) != TK2_TICK_GENERATOR_TIMER_TYPE)
        return fail(r.not_due);
    Tk2Timer t{};
    if (!tk2_v1_timer_get_and_delete_next(&c->queue, &t)) return fail(r.not_due);
    const int map = tk2_timer_map(t);
    const uint16_t link = t.word_a;
    r.link = link;
    int db = -1, index = -1, size = 0;
    image_record = map < c->dungeon.map_count && (link >> 10 & 15) == 3 && link < 0xFFFE
                       ? tk2_v1_dungeon_get_thing_record(&c->dungeon, (uint16_t)(link & 0x3FFF),
                                                         &db, &index, &size)
                       : nullptr;
    if (!image_record || db != 3 || size < 8) {
        // The look-up may have returned a record of the wrong kind. Clearing the pointer stops
        // fail from writing the still unread byte4 into it.
        image_record = nullptr;
        return fail(r.bad_actuator);
    }
    pool_record = tk2_v1_record_pool_address_mut(&c->pool, link);
    // Saved before the next step that can fail, because fail writes this value back to both copies
    // of the record.
    byte4 = image_record[4];
    if (!tk2_v1_game_load_runtime_candidate_change_current_map(c, map, 0))
        return fail(r.bad_actuator);
    const uint16_t word = gk_le16(image_record + 2);
    r.kind = (uint8_t)(word & 0x7F);
    r.data = (uint16_t)(word >> 7);
    const bool enabled = (byte4 & 4) != 0;
    r.effect = (uint8_t)(byte4 >> 3 & 3);
    // The delay has seven bits: the lowest is bit 7 of byte 4, the rest are the low six bits of
    // byte 5. Bytes 0x80 and 0x03 give 1 | 6 = 7 ticks.
    const uint32_t delay = (uint32_t)(byte4 >> 7) | (uint32_t)(image_record[5] & 0x3F) << 1;
    const uint16_t target = gk_le16(image_record + 6);
    // For example 0x1950 unpacks to side 1, x 5, y 3.
    const int side = target >> 4 & 3, tx = target >> 6 & 31, ty = target >> 11 & 31;
    r.target_x = (uint8_t)tx;
    r.target_y = (uint8_t)ty;
    r.side = (uint8_t)side;
    r.phase = (uint8_t)(t.word_b >> 8 & 1);
    bool fire = false, next = false;
    // Effects 0 to 2 send themselves as the action while the generator is enabled. Effect 3
    // alternates set and clear by phase; if disabled after a set (phase 0) it runs once more, so
    // the matching clear is still sent.
    if (r.effect < 3) {
        fire = next = enabled;
        r.action = r.effect;
    } else {
        fire = true;
        r.action = r.phase;
        next = enabled || r.phase == 0;
    }
    if (fire) {
        r.actuate_due = (tick + delay) & 0xFFFFFFu;
        const Tk2Timer a =
            tk2_candidate_internal::actuate_timer(map, r.actuate_due, r.action, tx, ty, side);
        if (tk2_v1_timer_queue(&c->queue, &a) < 0) return fail(r.bad_period);
        r.fired = 1;
    }
    if (!next) {
        // Bit 0 is cleared in the image and the pool alike, so that the two copies of the record
        // agree.
        image_record[4] = (uint8_t)(byte4 & ~1);
        if (pool_record) pool_record[4] = image_record[4];
        r.stopped = 1;
    } else {
        const int multiplier = tk2_v1_game_load_owner_tick_multiplier(r.kind);
        if (multiplier == 0 || multiplier != (t.word_b & 0xFF) || r.data < 1)
            return fail(r.bad_period);
        Tk2Timer again = t;
        // Counted from the timer's own tick, not from `tick`, so a late run does not shift the
        // rhythm: due 100, kind 51, data 2 gives 116 even when run at 103.
        r.next_due = (tk2_timer_tick(t) + (uint32_t)multiplier * r.data) & 0xFFFFFFu;
        again.due_map = (t.due_map & 0xFF000000u) | r.next_due;
        if (r.effect == 3) again.word_b = (uint16_t)((t.word_b & ~0x100) | (r.phase ? 0 : 0x100));
        if (tk2_v1_timer_queue(&c->queue, &again) < 0) return fail(r.bad_period);
        r.requeued = 1;
    }
    return finish(1);
}
