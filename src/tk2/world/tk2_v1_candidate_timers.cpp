#include "tk2_v1_candidate_timers.h"

#include <cstring>
#include <vector>

#include "tk2_v1_square_walk.h"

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
    const std::vector<Tk2Timer> timers(c->timers, c->timers + c->timer_capacity);
    const std::vector<int16_t> heap(c->heap, c->heap + c->timer_capacity);
    const Tk2HeapTimerQueue queue = c->queue;
    const int remembered = c->current_map;
    auto fail = [&](int32_t &word) {
        word = 1;
        std::memcpy(c->timers, timers.data(), timers.size() * sizeof(Tk2Timer));
        std::memcpy(c->heap, heap.data(), heap.size() * sizeof(int16_t));
        c->queue = queue;
        if (c->current_map != remembered)
            tk2_v1_game_load_runtime_candidate_change_current_map(c, remembered, 0);
        r.taken = 0;
        r.map_changed = 0;
        return finish(0);
    };
    c->queue.now = tick;
    const int16_t head = c->heap[0];
    if (!tk2_v1_timer_is_due(&c->queue) || head < 0 || head >= c->timer_capacity ||
        (c->timers[head].type != 33 && c->timers[head].type != 34))
        return fail(r.not_due);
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
    r.check =
        (c->id2 ^ c->id3 ^ t.due_map ^ ((uint32_t)x | (uint32_t)y << 16) ^ (uint32_t)t.type << 24) *
        16777619u;
    return finish(1);
}
