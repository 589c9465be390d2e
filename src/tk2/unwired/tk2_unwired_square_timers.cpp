/*
 * Handles four kinds of due timer on a loaded game: an ornament's repeating sound, an ornament's
 * animation step, a sound waiting in a slot, and a door's destruction. Each handler begins a
 * frame, which accepts just its own timer type, checks the timer's data, takes the timer off the
 * queue, makes its changes and keeps the frame. A failure after the frame has begun goes through
 * the handler's fail, which puts back what was changed and clears the success fields. The return
 * value is 1 when the timer was consumed, and the optional result tells why not.
 */
#include "tk2/unwired/tk2_unwired_square_timers.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/world/tk2_v1_candidate_doors.h"
#include "tk2/data/tk2_v1_gdat_query.h"

namespace {

// The frame takes a plain function of the type alone, so the wanted type is built in as a template
// argument.
template <int Type>
bool accepts_type(int type) {
    return type == Type;
}

// Turns the frame's answer into the flag the handler reports. A failed copy sets no flag. After
// false the handlers go to finish and not to fail, as there is nothing to put back.
template <int Type, typename R>
bool begin(Tk2CandidateTimerFrame *f, Tk2GameLoadCandidate *c, uint32_t tick, uint32_t saves,
           R *r) {
    switch (tk2_candidate_timer_frame_begin(f, c, tick, saves, accepts_type<Type>)) {
    case TK2_FRAME_READY: return true;
    case TK2_FRAME_INVALID: r->invalid_candidate = 1; return false;
    case TK2_FRAME_OTHER_TYPE: r->other_type = 1; return false;
    case TK2_FRAME_COPY_FAILED: return false;
    default: r->nothing_due = 1; return false;
    }
}

// A record lives twice, in the pool and in the dungeon image; a change
// goes to both and a failure puts both back.
struct RecordCopies {
    uint8_t *pool = nullptr, *image = nullptr;
    int size = 0, image_size = 0;
    uint8_t saved_pool[16] = {}, saved_image[16] = {};
    // Saves both copies before any change. A missing image copy is no failure: the pool is then
    // the only one changed. If this returns false early, pool and image are still null and
    // put_back does nothing.
    bool find(Tk2GameLoadCandidate *c, uint16_t link) {
        if (link >= 0xFFFE) return false;
        size = tk2_v1_record_pool_record_size(tk2_v1_record_handle_pool(link));
        // The save buffers hold 16 bytes, so a longer record is refused.
        if (size < 1 || size > 16) return false;
        pool = tk2_v1_record_pool_address_mut(&c->pool, link);
        if (!pool) return false;
        std::memcpy(saved_pool, pool, (size_t)size);
        int db = -1, at = -1;
        image = tk2_v1_dungeon_get_thing_record(&c->dungeon, (uint16_t)(link & 0x3FFF), &db, &at,
                                                &image_size);
        if (image && (image_size < 1 || image_size > 16)) image = nullptr;
        if (image) std::memcpy(saved_image, image, (size_t)image_size);
        return true;
    }
    // Doesn't check the index; callers read up to byte 5 and therefore require a size of at least
    // 6 first.
    uint8_t get(int i) const { return pool[i]; }
    // Each copy is written within its own length, which may differ between the two.
    void set(int i, uint8_t v) {
        if (i < size) pool[i] = v;
        if (image && i < image_size) image[i] = v;
    }
    void put_back() {
        if (pool) std::memcpy(pool, saved_pool, (size_t)size);
        if (image) std::memcpy(image, saved_image, (size_t)image_size);
    }
};

// The ornament a decorated record shows on the loaded map: its graphics
// index and animation length, or false.
bool ornament(const Tk2GameLoadCandidate *c, bool wall, int ordinal, uint8_t *index,
              uint16_t *length) {
    const int count = wall ? c->wall_count : c->floor_count;
    // Ordinals count from 1, with 0 for no ornament, and the lists have room for 16.
    if (ordinal < 1 || ordinal > count || ordinal > 16) return false;
    *index = (wall ? c->wall_list : c->floor_list)[ordinal - 1];
    if (*index == 0xFF || !c->graphics) return false;
    Tk2AnimLengthReceipt len{};
    tk2_v1_get_ornate_anim_len_receipt(c->graphics, wall ? 9 : 10, *index, 0, &len);
    *length = len.length;
    // A length of 0 counts as no ornament. The callers rely on this: one divides by the length,
    // and the other would queue its timer again for the same tick.
    return len.found && len.length;
}

}  // namespace

// Plays the ornament's sound once per animation length for as long as bit 0 of the record's byte 4
// is set. Once the bit is clear, the timer is consumed without being queued again.
int tk2_v1_game_load_runtime_session_candidate_proceed_ornate_noise_timer(
    Tk2GameLoadCandidate *c, uint32_t tick, Tk2CandidateOrnamentNoiseResult *result) {
    Tk2CandidateOrnamentNoiseResult r{};
    r.tick = tick;
    r.type = TK2_CANDIDATE_ORNAMENT_NOISE_TIMER_TYPE;
    auto finish = [&](int answer) {
        r.processed = r.consumed = answer;
        if (result) *result = r;
        return answer;
    };
    Tk2CandidateTimerFrame f;
    if (!begin<TK2_CANDIDATE_ORNAMENT_NOISE_TIMER_TYPE>(&f, c, tick, 0, &r)) return finish(0);
    // Declared ahead of fail, which can run before find has succeeded.
    RecordCopies rec;
    auto fail = [&](int32_t &flag) {
        flag = 1;
        rec.put_back();
        tk2_candidate_timer_frame_put_back(&f);
        r.requeued = r.sound_queued = r.stopped = r.map_switched = 0;
        r.check = 0;
        return finish(0);
    };
    const Tk2Timer t = f.head;
    r.map = tk2_timer_map(t);
    r.record_link = t.word_b;
    const int x = tk2_candidate_timer_byte6(t), y = tk2_candidate_timer_byte7(t);
    if (!rec.find(c, t.word_b) || rec.size < 6) return fail(r.no_ornament);
    r.old_word = (uint16_t)(rec.get(3) << 8 | rec.get(2));
    if (r.map >= c->dungeon.map_count || x >= c->dungeon.width[r.map] ||
        y >= c->dungeon.height[r.map])
        return fail(r.bad_square);
    if (!tk2_candidate_timer_frame_switch_map(&f, r.map, &r.map_switched)) return fail(r.bad_square);
    if (!(rec.get(4) & 1)) {
        if (!tk2_candidate_timer_frame_take(&f)) return fail(r.nothing_due);
        // The write comes after the take, and a failed take has left through fail.
        rec.set(3, 0);
        r.stopped = 1;
        r.check = tk2_candidate_timer_check(c, r.record_link);
        tk2_candidate_timer_frame_keep(&f);
        return finish(1);
    }
    const int tile = tk2_v1_dungeon_get_tile_raw(&c->dungeon, r.map, x, y);
    // The ornament lists belong to one map, so on any other the ordinal would pick a wrong
    // ornament.
    if (tile < 0 || r.map != c->lists_map) return fail(r.no_ornament);
    // The top three bits of the tile are its kind, and 0 is a wall; 0x1F is still a wall, 0x20 is
    // not.
    const bool wall = (tile >> 5) == 0;
    r.category = wall ? 9 : 10;
    // The upper half of byte 5 is the ordinal: 0x30 is ornament 3, the third entry of the list.
    if (!ornament(c, wall, rec.get(5) >> 4, &r.graphics_index, &r.animation_length))
        return fail(r.no_ornament);
    // The sound state is copied only here because the stopping path above doesn't touch it.
    if (!tk2_candidate_timer_frame_save(&f, TK2_FRAME_SAVE_SOUND)) return fail(r.no_ornament);
    if (!tk2_candidate_timer_frame_take(&f)) return fail(r.nothing_due);
    if (c->sound.valid) {
        const Tk2SoundListener listener = tk2_game_load_candidate_sound_listener(c, r.map, tick);
        Tk2GameLoadNoiseResult noise{};
        // A sound the queue refuses does not stop the ornament.
        r.sound_queued = tk2_v1_game_load_sound_owner_queue_noise_gen2(
                             &c->sound, r.category, r.graphics_index, -120, -2, x, y, 1, 8388748,
                             &listener, &noise) == 1;
    }
    Tk2Timer again = t;
    // Counted from the tick the timer was due, not from the present one, so a late call doesn't
    // shift the rhythm: due at 1000 with length 12 gives 1012 even when handled at 1003.
    again.due_map = (t.due_map & 0xFF000000u) | ((tk2_timer_tick(t) + r.animation_length) & 0xFFFFFFu);
    if (tk2_v1_timer_queue(&c->queue, &again) < 0) return fail(r.bad_square);
    r.requeued = 1;
    r.reported_byte2 = 0;
    r.check = tk2_candidate_timer_check(c, r.record_link);
    tk2_candidate_timer_frame_keep(&f);
    return finish(1);
}

// Moves an actuator's animation on by one tick. It queues itself for the next tick until the
// counter reaches a multiple of the animation length, then clears bit 0 of byte 4, the bit the
// noise timer also stops on.
int tk2_v1_game_load_runtime_session_candidate_proceed_ornate_animator_timer(
    Tk2GameLoadCandidate *c, uint32_t tick, Tk2CandidateOrnamentAnimatorResult *result) {
    Tk2CandidateOrnamentAnimatorResult r{};
    r.tick = tick;
    r.type = TK2_CANDIDATE_ORNAMENT_ANIMATOR_TIMER_TYPE;
    auto finish = [&](int answer) {
        r.processed = r.consumed = answer;
        if (result) *result = r;
        return answer;
    };
    Tk2CandidateTimerFrame f;
    if (!begin<TK2_CANDIDATE_ORNAMENT_ANIMATOR_TIMER_TYPE>(&f, c, tick, 0, &r)) return finish(0);
    RecordCopies rec;
    auto fail = [&](int32_t &flag) {
        flag = 1;
        rec.put_back();
        tk2_candidate_timer_frame_put_back(&f);
        r.animated = r.queued_again = 0;
        r.check = 0;
        return finish(0);
    };
    const Tk2Timer t = f.head;
    r.map = tk2_timer_map(t);
    r.actuator_link = t.word_a;
    // Wall or floor comes from the timer itself here, where the noise timer reads it from the
    // tile.
    r.wall = (uint8_t)(t.word_b & 1);
    if (tk2_v1_record_handle_pool(t.word_a) != 3 || !rec.find(c, t.word_a) || rec.size < 6)
        return fail(r.not_actuator_or_wrong_map);
    if (r.map != c->lists_map || r.map >= c->dungeon.map_count ||
        !tk2_candidate_timer_frame_switch_map(&f, r.map))
        return fail(r.not_actuator_or_wrong_map);
    if (!ornament(c, r.wall, rec.get(5) >> 4, &r.graphics_index, &r.animation_length))
        return fail(r.no_ornament);
    const unsigned w = (unsigned)(rec.get(3) << 8 | rec.get(2));
    r.old_word = (uint16_t)w;
    r.old_word_plus_128 = (uint16_t)(w + 128);
    r.old_counter = (uint16_t)(w >> 7);
    // Bit 7 of byte 2 flips and byte 3 takes the carry: the 9-bit counter
    // in bits 7-15 grows by one, wrapping as the original's byte arithmetic.
    const uint8_t b2 = (uint8_t)(rec.get(2) - 128);
    // For bytes 0xA6, 0x02 the word is 0x02A6 and the counter 5: byte 2 becomes 0x26, byte 3 (5 +
    // 1) / 2 = 3, and the counter reads 6. The low seven bits of byte 2 stay as they were. From
    // 511 the sum is 256, which cuts to 0 and restarts the counter.
    const uint8_t b3 = (uint8_t)((w / 128 + 1) >> 1);
    r.new_counter = (uint16_t)((b3 << 8 | b2) >> 7);
    if (!tk2_candidate_timer_frame_take(&f)) return fail(r.nothing_due);
    rec.set(2, b2);
    rec.set(3, b3);
    // With a length of 8 the step from 7 to 8 ends the animation. A counter that wraps to 0 ends
    // it for any length.
    if (r.new_counter % r.animation_length == 0) {
        rec.set(4, (uint8_t)(rec.get(4) & ~1));
    } else {
        const Tk2Timer again = tk2_candidate_timer_one_tick_later(t);
        if (tk2_v1_timer_queue(&c->queue, &again) < 0) return fail(r.no_ornament);
        r.queued_again = 1;
    }
    r.animated = 1;
    r.check = tk2_candidate_timer_check(c, (uint32_t)r.old_word_plus_128 << 16 | r.actuator_link);
    tk2_candidate_timer_frame_keep(&f);
    return finish(1);
}

// Plays a sound that was put in a slot to wait for its timer. The slot is emptied when the sound
// is queued, and also when its map can't be heard; on failure both the timer and the slot stay.
int tk2_v1_game_load_runtime_session_candidate_proceed_process_sound_timer(
    Tk2GameLoadCandidate *c, uint32_t tick, Tk2CandidateSoundTimerResult *result) {
    Tk2CandidateSoundTimerResult r{};
    r.tick = tick;
    r.type = TK2_CANDIDATE_SOUND_TIMER_TYPE;
    auto finish = [&](int answer) {
        r.processed = r.consumed = answer;
        if (result) *result = r;
        return answer;
    };
    Tk2CandidateTimerFrame f;
    if (!begin<TK2_CANDIDATE_SOUND_TIMER_TYPE>(&f, c, tick, TK2_FRAME_SAVE_SOUND, &r))
        return finish(0);
    // The frame is asked to save only the sound state, so the slots are copied here and restored
    // in fail.
    uint8_t slots[8][16];
    std::memcpy(slots, c->sound_slots, sizeof slots);
    auto fail = [&](int32_t &flag) {
        flag = 1;
        std::memcpy(c->sound_slots, slots, sizeof slots);
        tk2_candidate_timer_frame_put_back(&f);
        r.not_audible = r.sound_queued = 0;
        r.check = 0;
        return finish(0);
    };
    if (!tk2_candidate_timer_frame_take(&f)) return fail(r.nothing_due);
    const Tk2Timer t = f.head;
    r.slot = (uint8_t)tk2_candidate_timer_byte6(t);
    // The range is tested first so that the slot is not read outside the array. A first dword of 0
    // marks a free slot.
    if (r.slot > 7 || !gk_le32(c->sound_slots[r.slot])) return fail(r.slot_empty);
    uint8_t *s = c->sound_slots[r.slot];
    r.map = s[7];
    r.x = s[8];
    r.y = s[9];
    r.first_word = gk_le16(s + 10);
    r.second_word = gk_le16(s + 12);
    // Both successful endings go through here. Clearing the first dword frees the slot, and it
    // precedes the check so that the check is taken with the slot already empty.
    const auto done = [&]() {
        gk_put_le32(s, 0);
        r.check = tk2_candidate_timer_check(
            c, (uint32_t)r.map ^ (r.slot | (uint32_t)r.first_word << 8 | (uint32_t)r.second_word << 24));
        tk2_candidate_timer_frame_keep(&f);
        return finish(1);
    };
    // A sound on a map out of hearing is dropped, not kept for later: the timer still counts as
    // consumed.
    if (r.map != c->current_map && r.map != c->sound.audible_maps[0] &&
        r.map != c->sound.audible_maps[1]) {
        r.not_audible = 1;
        return done();
    }
    Tk2GameLoadSoundOwner &o = c->sound;
    if (!o.valid || !o.second_valid || !o.enable[0] || !o.entries || !o.entry_count ||
        !o.entry_capacity)
        return fail(r.owner_failed);
    // A queue of its own over the owner's entries; its state goes back into
    // the owner only when the sound was queued.
    Tk2SoundQueue queue;
    if (!tk2_v1_game_load_sound_owner_load_queue(&o, &queue)) return fail(r.owner_failed);
    const Tk2SoundListener listener = tk2_game_load_candidate_sound_listener(c, c->current_map, tick);
    Tk2SoundRequestResult req{};
    // A refused sound fails the whole call, unlike in the ornament's noise timer, which carries on
    // without it.
    if (tk2_v1_sound_queue_noise_gen1(&queue, s[4], s[5], s[6], r.first_word, r.second_word, r.x,
                                      r.y, 1, &listener, &req) != 1)
        return fail(r.owner_failed);
    tk2_v1_game_load_sound_owner_store_queue(&o, &queue);
    r.sound_queued = 1;
    return done();
}

// Puts a door tile into its destroyed state. The timer is consumed even when the tile was in that
// state already; changed is then 0.
int tk2_v1_game_load_runtime_session_candidate_proceed_destroy_door_timer(
    Tk2GameLoadCandidate *c, uint32_t tick, Tk2CandidateDestroyDoorResult *result) {
    Tk2CandidateDestroyDoorResult r{};
    r.tick = tick;
    r.type = TK2_CANDIDATE_DESTROY_DOOR_TIMER_TYPE;
    auto finish = [&](int answer) {
        r.processed = r.consumed = answer;
        if (result) *result = r;
        return answer;
    };
    Tk2CandidateTimerFrame f;
    if (!begin<TK2_CANDIDATE_DESTROY_DOOR_TIMER_TYPE>(&f, c, tick, 0, &r)) return finish(0);
    // Takes a pointer because two of the failures have no flag of their own.
    auto fail = [&](int32_t *flag) {
        if (flag) *flag = 1;
        tk2_candidate_timer_frame_put_back(&f);
        r.changed = r.map_switched = 0;
        r.check = 0;
        return finish(0);
    };
    const Tk2Timer t = f.head;
    r.map = tk2_timer_map(t);
    r.x = (uint16_t)tk2_candidate_timer_byte6(t);
    r.y = (uint16_t)tk2_candidate_timer_byte7(t);
    const int tile = tk2_v1_dungeon_get_tile_raw(&c->dungeon, r.map, r.x, r.y);
    if (tile < 0) return fail(&r.square_unreadable);
    if (!tk2_candidate_timer_frame_switch_map(&f, r.map, &r.map_switched)) return fail(nullptr);
    r.old_tile = (uint16_t)tile;
    // Replaces the low three bits with 5 and keeps the rest of the tile: 0x8A becomes 0x8D.
    r.new_tile = (uint16_t)((tile & ~7) | 5);
    // The queue is taken first: a refused write puts it back, and the tile
    // was never written.
    if (!tk2_candidate_timer_frame_take(&f)) return fail(&r.nothing_due);
    if (tk2_v1_dungeon_set_tile_raw(&c->dungeon, r.map, r.x, r.y, r.new_tile) != 0)
        return fail(nullptr);
    r.changed = r.new_tile != r.old_tile;
    r.check = tk2_candidate_timer_check(c, (uint32_t)r.map << 16 | r.new_tile);
    tk2_candidate_timer_frame_keep(&f);
    return finish(1);
}
