/*
 * Look-ups and builders that the candidate's timer and move steps rely on. Links are turned into
 * creature records or AI rows, squares are bounds-checked, and timers are packed into the queue's
 * word layout. The two timer steps take a QueueSnapshot first, then let due_head_type set the
 * clock and read the head, and restore the snapshot if the step is refused.
 */
#include "tk2/world/tk2_v1_candidate_shared.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/world/tk2_v1_candidate_timers.h"

namespace tk2_candidate_internal {

bool in_map(const Tk2Dungeon &d, int map, int x, int y) {
    return map >= 0 && map < d.map_count && map < TK2_DUNGEON_MAX_MAPS && x >= 0 && y >= 0 &&
           x < d.width[map] && y < d.height[map];
}

uint8_t *creature_record(Tk2GameLoadCandidate *c, uint16_t link) {
    // Bits 10 to 13 of a link give the database and the low ten bits the index, so 0x1005 is
    // database 4, record 5. The top two bits are masked off before the look-up.
    if ((link >> 10 & 15) != 4 || link >= kEnd) return nullptr;
    int db = -1, index = -1, size = 0;
    uint8_t *r =
        tk2_v1_dungeon_get_thing_record(&c->dungeon, (uint16_t)(link & 0x3FFF), &db, &index, &size);
    return r && db == 4 && size >= 16 ? r : nullptr;
}

const Tk2AiDefinition *ai_row(const Tk2GameLoadCandidate *c, int type) {
    const Tk2AiDefinition *row = nullptr;
    return tk2_v1_caii_source_owner_ai_spec_def(&c->ai_source, type, &row) ? row : nullptr;
}

namespace {

int party_distance(void *user, int x, int y) {
    const auto *c = static_cast<const Tk2GameLoadCandidate *>(user);
    return std::abs(x - c->party_x) + std::abs(y - c->party_y);
}

}  // namespace

Tk2SoundListener party_listener(Tk2GameLoadCandidate *c, int map, uint32_t tick) {
    Tk2SoundListener listener{};
    listener.sound_map = (uint16_t)map;
    listener.party_map = c->sound.audible_maps[0];
    listener.second_map = c->sound.audible_maps[1];
    listener.facing = c->party_facing;
    listener.party_x = c->party_x;
    listener.party_y = c->party_y;
    listener.tick = (int32_t)tick;
    listener.distance = party_distance;
    listener.user = c;
    return listener;
}

uint16_t door_flags(const Tk2GameLoadCandidate *c, const uint8_t *r) {
    return c->dungeon.chain_check ? gk_be16(r + 2) : gk_le16(r + 2);
}

uint8_t action_code(int action) {
    static const uint8_t kActionCode[3] = {1, 3, 2};
    return kActionCode[action];
}

Tk2Timer actuate_timer(int map, uint32_t due, int action, int x, int y, int side) {
    Tk2Timer t{};
    // The map sits in the top byte and the tick in the low 24 bits, so ticks wrap: map 3 with due
    // 0x1000005 gives 0x03000005.
    t.due_map = (uint32_t)map << 24 | (due & 0xFFFFFFu);
    t.type = TK2_ACTUATE_TIMER_TYPE;
    t.actor = action_code(action);
    t.word_a = (uint16_t)(x | y << 8);
    t.word_b = (uint16_t)(action << 8 | side);
    return t;
}

Tk2Timer think_timer(const Tk2GameLoadCandidate *c, const uint8_t *creature, int map, int x, int y,
                     uint32_t tick) {
    Tk2Timer t{};
    t.due_map = (uint32_t)map << 24 | ((tick + 1) & 0xFFFFFFu);
    t.type = tk2_v1_dungeon_read_record_u16(&c->dungeon, creature + 8) == 0xFFFF ? 33 : 34;
    t.actor = creature[4];
    t.word_a = (uint16_t)((x & 0xFF) | (y & 0xFF) << 8);
    return t;
}

int due_head_type(Tk2GameLoadCandidate *c, uint32_t tick) {
    // The clock stays at `tick` even when the answer is -1, so a caller that must leave no trace
    // copies the queue first.
    c->queue.now = tick;
    const int16_t head = c->heap[0];
    if (!tk2_v1_timer_is_due(&c->queue) || head < 0 || head >= c->timer_capacity) return -1;
    return c->timers[head].type;
}

QueueSnapshot::QueueSnapshot(const Tk2GameLoadCandidate *c)
    : timers(c->timers, c->timers + c->timer_capacity),
      heap(c->heap, c->heap + c->timer_capacity),
      queue(c->queue),
      current_map(c->current_map) {}

// The copies go back into the same arrays, which must still have the capacity they had at
// construction. The map is changed through the map routine, not assigned, so that the map context
// and placement follow it.
void QueueSnapshot::restore(Tk2GameLoadCandidate *c, bool with_map) const {
    std::memcpy(c->timers, timers.data(), timers.size() * sizeof(Tk2Timer));
    std::memcpy(c->heap, heap.data(), heap.size() * sizeof(int16_t));
    c->queue = queue;
    if (with_map && c->current_map != current_map)
        tk2_v1_game_load_runtime_candidate_change_current_map(c, current_map, 0);
}

}  // namespace tk2_candidate_internal
