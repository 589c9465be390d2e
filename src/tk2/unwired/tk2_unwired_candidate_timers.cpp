/*
 * Gives the unwired timer processors a shared way to run one due timer on a loaded candidate and
 * to undo it completely if anything fails. A frame copies the queue arrays and the state groups
 * named by the save bits, then offers the head timer if it is due and its type is accepted. The
 * processor checks that head, switches map, takes the timer and writes its changes, and ends with
 * keep, or with put back on failure. The record flag processor here follows that path, while the
 * weather step makes its own copy of the candidate and rewinds from that.
 */
#include "tk2/unwired/tk2_unwired_candidate_timers.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/unwired/tk2_unwired_candidate_due_timer.h"
#include "tk2/unwired/tk2_unwired_receipt.h"
#include "tk2/world/tk2_v1_new_game_world.h"

// Several types share one processor: 33 and 34 go to THINK, 60 and 61 to MOVE_RECORD, and 88, 89,
// 91 and 92 to RECORD_FLAG. Type 90 lies inside that last range but has its own processor, so the
// range can't be tested by its ends alone. A type not listed gives NONE.
Tk2CandidateTimerProcessor tk2_candidate_timer_processor(int type) {
    switch (type) {
    case 1: return TK2_CANDIDATE_TIMER_DOOR_STEP;
    case 2: return TK2_CANDIDATE_TIMER_DESTROY_DOOR;
    case 4: return TK2_CANDIDATE_TIMER_ACTUATE;
    case 12: return TK2_CANDIDATE_TIMER_CHAMPION_RESET;
    case 13: return TK2_CANDIDATE_TIMER_RESURRECTION;
    case 14: return TK2_CANDIDATE_TIMER_ITEM_BONUS;
    case 21: return TK2_CANDIDATE_TIMER_SOUND;
    case 25: return TK2_CANDIDATE_TIMER_CLOUD;
    case 30: return TK2_CANDIDATE_TIMER_MISSILE;
    case 33:
    case 34: return TK2_CANDIDATE_TIMER_THINK;
    case 60:
    case 61: return TK2_CANDIDATE_TIMER_MOVE_RECORD;
    case 70: return TK2_CANDIDATE_TIMER_LIGHT;
    case 71: return TK2_CANDIDATE_TIMER_ENCHANT_COUNTDOWN;
    case 72: return TK2_CANDIDATE_TIMER_ENCHANT_POWER;
    case 75: return TK2_CANDIDATE_TIMER_POISON;
    case 84: return TK2_CANDIDATE_TIMER_WEATHER;
    case 85: return TK2_CANDIDATE_TIMER_ORNAMENT_ANIMATOR;
    case 86: return TK2_CANDIDATE_TIMER_TICK_GENERATOR;
    case 88:
    case 89:
    case 91:
    case 92: return TK2_CANDIDATE_TIMER_RECORD_FLAG;
    case 90: return TK2_CANDIDATE_TIMER_ORNAMENT_NOISE;
    case 94: return TK2_CANDIDATE_TIMER_NEW_CREATURE;
    default: return TK2_CANDIDATE_TIMER_NONE;
    }
}

uint32_t tk2_candidate_timer_check(const Tk2GameLoadCandidate *c, uint32_t event) {
    // The identity words are the random seed and the check value that follow
    // the valid word.
    return gk_fnv1a32_word(c->id2, c->id3 ^ event);
}

namespace {

// An empty queue counts as absent, just like missing arrays. The frame start relies on this before
// it reads the first heap slot.
bool queue_present(const Tk2GameLoadCandidate *c) {
    return c->timers && c->heap && c->timer_capacity > 0 && c->queue.count > 0;
}

// Clearing the candidate pointer is what ends a frame: save, switch, take and put back all stop at
// a null candidate. That lets the destructor run this again after keep or put back. The taken flag
// and the head copy are left alone.
void free_copies(Tk2CandidateTimerFrame *f) {
    tk2_v1_record_pool_set_free(&f->pool);
    f->pool = Tk2RecordPoolSet{};
    std::free(f->sound.entries);
    std::free(f->sound.samples);
    f->sound = Tk2GameLoadSoundOwner{};
    f->timers.clear();
    f->heap.clear();
    f->image.clear();
    f->grown.clear();
    f->slots.clear();
    f->saved = 0;
    f->candidate = nullptr;
}

// A copy of the sound owner with its own tables, which go back into the
// owner's tables in place so that its pointers stay what they were.
bool copy_sound(Tk2GameLoadSoundOwner *d, const Tk2GameLoadSoundOwner &s) {
    *d = s;
    // After the plain struct copy these still point at the candidate's own tables. They are
    // cleared before the first allocation, so that freeing a half-made copy can't release tables
    // the candidate owns.
    d->entries = nullptr;
    d->samples = nullptr;
    if (s.entry_capacity && s.entries) {
        d->entries = static_cast<Tk2SoundQueueEntry *>(std::malloc(s.entry_capacity * sizeof *s.entries));
        if (!d->entries) return false;
        std::memcpy(d->entries, s.entries, s.entry_capacity * sizeof *s.entries);
    }
    if (s.sample_capacity && s.samples) {
        d->samples = static_cast<Tk2GameLoadSample *>(std::malloc(s.sample_capacity * sizeof *s.samples));
        if (!d->samples) return false;
        std::memcpy(d->samples, s.samples, s.sample_capacity * sizeof *s.samples);
    }
    return true;
}

// The live table pointers and capacities are read first, because assigning the saved owner
// overwrites them with the frame's pointers, and the frame frees those tables soon after.
void restore_sound(Tk2GameLoadSoundOwner *o, const Tk2GameLoadSoundOwner &saved) {
    Tk2SoundQueueEntry *entries = o->entries;
    Tk2GameLoadSample *samples = o->samples;
    const uint16_t entry_capacity = o->entry_capacity, sample_capacity = o->sample_capacity;
    // Entries are copied back only if the capacity is still the saved one; otherwise the byte
    // count would not fit both tables.
    if (entries && saved.entries && entry_capacity == saved.entry_capacity)
        std::memcpy(entries, saved.entries, entry_capacity * sizeof *entries);
    if (samples && saved.samples && sample_capacity == saved.sample_capacity)
        std::memcpy(samples, saved.samples, sample_capacity * sizeof *samples);
    *o = saved;
    o->entries = entries;
    o->samples = samples;
}

}  // namespace

// Only frees the copies. A frame that goes out of scope without a put back leaves the candidate as
// it then stands.
Tk2CandidateTimerFrame::~Tk2CandidateTimerFrame() { free_copies(this); }

// Copies just the groups not saved yet, so a second call can't replace an older copy with changed
// state. With POOL already saved, asking for POOL and IMAGE copies only the image. Call it before
// the first write to a group, since put back returns that group to the moment of its copy. Returns
// 0 if the frame has no candidate or a copy fails.
int tk2_candidate_timer_frame_save(Tk2CandidateTimerFrame *f, uint32_t saves) {
    Tk2GameLoadCandidate *c = f->candidate;
    if (!c) return 0;
    const uint32_t want = saves & ~f->saved;
    try {
        if (want & TK2_FRAME_SAVE_PARTY) std::memcpy(&f->party, &c->party_state, sizeof f->party);
        if (want & TK2_FRAME_SAVE_POOL) {
            if (!tk2_v1_record_pool_set_clone(&f->pool, &c->pool)) return 0;
        }
        if (want & TK2_FRAME_SAVE_IMAGE) {
            if (c->dungeon.image) f->image.assign(c->dungeon.image, c->dungeon.image + c->dungeon.size);
            if (c->dungeon.grown)
                f->grown.assign(c->dungeon.grown, c->dungeon.grown + c->dungeon.grown_size);
        }
        if (want & TK2_FRAME_SAVE_CAII) {
            if (c->caii_slots.slots && c->caii_slots.capacity > 0)
                f->slots.assign(c->caii_slots.slots, c->caii_slots.slots + c->caii_slots.capacity);
            // The use count is saved even when there is no slot table to copy.
            f->slots_in_use = c->caii_slots.in_use;
        }
        if (want & TK2_FRAME_SAVE_SOUND) {
            if (!copy_sound(&f->sound, c->sound)) return 0;
        }
        if (want & TK2_FRAME_SAVE_SEED) f->seed = c->drop_seed;
    } catch (const std::bad_alloc &) {
        return 0;
    }
    // The bits are set only once every wanted copy is complete, so put back never reads a group
    // whose copy stopped halfway.
    f->saved |= want;
    return 1;
}

// Any answer other than READY leaves the candidate's queue and saved groups as they were and the
// frame empty. On READY the frame holds the candidate, and the caller must finish with keep or put
// back.
Tk2CandidateFrameStart tk2_candidate_timer_frame_begin(Tk2CandidateTimerFrame *f,
                                                       Tk2GameLoadCandidate *c, uint32_t tick,
                                                       uint32_t saves, bool (*accepts)(int)) {
    free_copies(f);
    f->taken = 0;
    f->head_index = -1;
    if (!tk2_v1_game_load_runtime_session_candidate_is_valid(c)) return TK2_FRAME_INVALID;
    if (!queue_present(c)) return TK2_FRAME_NO_QUEUE;
    // Set before the copies are made, because the save call reads its source through the frame.
    f->candidate = c;
    try {
        f->timers.assign(c->timers, c->timers + c->timer_capacity);
        f->heap.assign(c->heap, c->heap + c->timer_capacity);
    } catch (const std::bad_alloc &) {
        free_copies(f);
        return TK2_FRAME_COPY_FAILED;
    }
    f->queue = c->queue;
    f->current_map = c->current_map;
    f->map_context = c->map_context;
    if (!tk2_candidate_timer_frame_save(f, saves)) {
        free_copies(f);
        return TK2_FRAME_COPY_FAILED;
    }
    // The due test receives only the queue, so the tick has to reach it through this field. The
    // old value is in the queue copy taken above.
    c->queue.now = tick;
    Tk2CandidateFrameStart start = TK2_FRAME_READY;
    // The tests below run in a fixed order: the head index is checked against the capacity before
    // it is used to read a type. A null accept function refuses every type.
    const int16_t head = c->heap[0];
    if (!tk2_v1_timer_is_due(&c->queue))
        start = TK2_FRAME_NOT_DUE;
    else if (head < 0 || head >= c->timer_capacity)
        start = TK2_FRAME_HEAD_OUT_OF_RANGE;
    else if (!accepts || !accepts(c->timers[head].type))
        start = TK2_FRAME_OTHER_TYPE;
    if (start != TK2_FRAME_READY) {
        tk2_candidate_timer_frame_put_back(f);
        return start;
    }
    f->head_index = head;
    // This is a copy; the timer itself stays queued until take, so a processor can check its
    // fields before removing it.
    f->head = c->timers[head];
    return TK2_FRAME_READY;
}

// Accepts maps from 0 up to one below the map count. Switching to the map that is already current
// succeeds but reports switched as 0. After a failure the caller is expected to put the frame
// back.
int tk2_candidate_timer_frame_switch_map(Tk2CandidateTimerFrame *f, int map, int32_t *switched) {
    Tk2GameLoadCandidate *c = f->candidate;
    if (switched) *switched = 0;
    if (!c || map < 0 || map >= c->dungeon.map_count) return 0;
    const int before = c->current_map;
    if (!tk2_v1_game_load_runtime_candidate_change_current_map(c, map, 0)) return 0;
    if (switched) *switched = c->current_map != before;
    return 1;
}

// Removes the next timer from the live queue and stores it as the head. On failure the earlier
// head copy and the taken flag stay as they were.
int tk2_candidate_timer_frame_take(Tk2CandidateTimerFrame *f) {
    Tk2GameLoadCandidate *c = f->candidate;
    Tk2Timer t{};
    if (!c || !tk2_v1_timer_get_and_delete_next(&c->queue, &t)) return 0;
    f->head = t;
    f->taken = 1;
    return 1;
}

// Accepts the changes by dropping the copies. A put back after this does nothing, because the
// candidate pointer is gone.
void tk2_candidate_timer_frame_keep(Tk2CandidateTimerFrame *f) { free_copies(f); }

// Restores only the groups whose save bits are set, but always the timers, heap, queue and map.
// Data is copied into the candidate's existing arrays, so pointers to them stay valid. A second
// call finds no candidate and returns.
void tk2_candidate_timer_frame_put_back(Tk2CandidateTimerFrame *f) {
    Tk2GameLoadCandidate *c = f->candidate;
    if (!c) return;
    if (f->saved & TK2_FRAME_SAVE_POOL) tk2_v1_record_pool_set_copy(&c->pool, &f->pool);
    if ((f->saved & TK2_FRAME_SAVE_IMAGE)) {
        if (c->dungeon.image && f->image.size() == c->dungeon.size)
            std::memcpy(c->dungeon.image, f->image.data(), f->image.size());
        if (c->dungeon.grown && f->grown.size() == c->dungeon.grown_size)
            std::memcpy(c->dungeon.grown, f->grown.data(), f->grown.size());
    }
    if (f->saved & TK2_FRAME_SAVE_CAII) {
        if (c->caii_slots.slots && f->slots.size() == (size_t)c->caii_slots.capacity)
            std::memcpy(c->caii_slots.slots, f->slots.data(), f->slots.size() * sizeof(Tk2CaiiSlot));
        c->caii_slots.in_use = f->slots_in_use;
    }
    if (f->saved & TK2_FRAME_SAVE_SOUND) restore_sound(&c->sound, f->sound);
    if (f->saved & TK2_FRAME_SAVE_PARTY)
        std::memcpy(&c->party_state, &f->party, sizeof f->party);
    if (f->saved & TK2_FRAME_SAVE_SEED) c->drop_seed = f->seed;
    std::memcpy(c->timers, f->timers.data(), f->timers.size() * sizeof(Tk2Timer));
    std::memcpy(c->heap, f->heap.data(), f->heap.size() * sizeof(int16_t));
    // Brings back the old current time along with the count, so the tick set at the start is
    // undone too.
    c->queue = f->queue;
    // The switch back runs after the records are back, so the map's loaded
    // state is rebuilt from what it was.
    if (c->current_map != f->current_map)
        tk2_v1_game_load_runtime_candidate_change_current_map(c, f->current_map, 0);
    // Written after the switch, so the saved context has the last word over anything the switch
    // stored there.
    c->map_context = f->map_context;
    f->taken = 0;
    free_copies(f);
}

// ---- record flag -------------------------------------------------------

namespace {

bool is_record_flag_type(int type) { return type == 88 || type == 89 || type == 91 || type == 92; }

}  // namespace

// Changes one byte of the record the timer links to: type 88 clears 0x08 in byte 3, 91 clears 0x01
// in byte 4, 92 sets 0x01 in byte 2, and 89 clears 0x01 in byte 4 unless 0x04 is set there.
int tk2_v1_game_load_runtime_session_candidate_proceed_record_flag_timer(
    Tk2GameLoadCandidate *c, uint32_t tick, Tk2CandidateRecordFlagResult *result) {
    Tk2CandidateRecordFlagResult r{};
    r.tick = tick;
    auto finish = [&](int answer) {
        r.processed = r.consumed = answer;
        if (!answer) r.check = 0;
        if (result) *result = r;
        return answer;
    };
    Tk2CandidateTimerFrame f;
    switch (tk2_candidate_timer_frame_begin(&f, c, tick, TK2_FRAME_SAVE_POOL | TK2_FRAME_SAVE_IMAGE,
                                            is_record_flag_type)) {
    case TK2_FRAME_READY: break;
    case TK2_FRAME_INVALID: r.invalid_candidate = 1; return finish(0);
    case TK2_FRAME_OTHER_TYPE: r.other_type = 1; return finish(0);
    case TK2_FRAME_COPY_FAILED: return finish(0);
    default: r.nothing_due = 1; return finish(0);
    }
    // Takes the reason flag by reference, so one lambda serves every failure after the start.
    // Results already filled in for the undone work are cleared as well.
    auto fail = [&](int32_t &flag) {
        flag = 1;
        tk2_candidate_timer_frame_put_back(&f);
        r.kept = r.on_party_map = r.map_switched = 0;
        return finish(0);
    };
    const Tk2Timer t = f.head;
    r.type = t.type;
    r.map = tk2_timer_map(t);
    // Type 89 carries its link in the second word, the other three in the first.
    const uint16_t link = t.type == 89 ? t.word_b : t.word_a;
    r.record_link = link;
    // Links 0xFFFE and 0xFFFF are never looked up and end as a missing record.
    uint8_t *pool_record = link < 0xFFFE ? tk2_v1_record_pool_address_mut(&c->pool, link) : nullptr;
    const int size = pool_record ? tk2_v1_record_pool_record_size(tk2_v1_record_handle_pool(link)) : 0;
    const int index = t.type == 92 ? 2 : t.type == 88 ? 3 : 4;
    // The record must reach past the byte to be changed: a 4-byte record will do for types 88 and
    // 92, but not for 89 or 91, which need index 4.
    if (!pool_record || size <= index) return fail(r.record_missing);
    if (!tk2_candidate_timer_frame_take(&f)) return fail(r.nothing_due);
    if (!tk2_candidate_timer_frame_switch_map(&f, r.map, &r.map_switched)) return fail(r.map_failed);
    // The image holds the same record; both copies change together.
    int db = -1, at = -1, image_size = 0;
    uint8_t *image_record =
        tk2_v1_dungeon_get_thing_record(&c->dungeon, (uint16_t)(link & 0x3FFF), &db, &at, &image_size);
    // An image record too short for the byte is ignored, and only the pool copy changes.
    if (image_record && image_size <= index) image_record = nullptr;
    r.byte_index = (uint8_t)index;
    r.old_byte = pool_record[index];
    uint8_t value = r.old_byte;
    switch (t.type) {
    case 88: value = (uint8_t)(value & ~0x08); break;
    case 89:
        // With 0x04 set the byte stays as it is and the result says kept; otherwise 0x0B becomes
        // 0x0A. The timer is consumed either way.
        if (value & 0x04)
            r.kept = 1;
        else
            value = (uint8_t)(value & 0xFA);
        r.on_party_map = r.map == c->party_map;
        break;
    case 91: value = (uint8_t)(value & ~0x01); break;
    default: value = (uint8_t)(value | 0x01); break;
    }
    r.new_byte = value;
    pool_record[index] = value;
    if (image_record) image_record[index] = value;
    // Type in the top byte, link below, new value mixed into the low bits: type 88, link 0x0405
    // and value 0x10 give the event 0x58000415.
    r.check = tk2_candidate_timer_check(c, ((uint32_t)t.type << 24 | link) ^ value);
    tk2_candidate_timer_frame_keep(&f);
    return finish(1);
}

// ---- map switch --------------------------------------------------------

int tk2_v1_game_load_runtime_session_candidate_change_current_map_to(Tk2GameLoadCandidate *c,
                                                                      int map) {
    // Unlike the frame's switch, this entry checks the candidate's magic and a nonzero id1 itself
    // before it passes the map on.
    if (!c || c->magic != TK2_GAME_LOAD_CANDIDATE_MAGIC || !c->id1) return 0;
    return tk2_v1_game_load_runtime_candidate_change_current_map(c, map, 0);
}

// ---- weather -----------------------------------------------------------

void tk2_v1_game_load_candidate_proceed_weather(Tk2GameLoadCandidate *c, uint32_t tick,
                                                Tk2CandidateDueTimerResult *result) {
    // Cleared first, so that each early return below reports nothing processed. The two weather
    // reports in the result are not touched on those paths.
    if (result) result->processed = result->changed = 0;
    // The weather-ready flag is the group's last flag, which only a candidate
    // built from a prepared world carries.
    if (!c || !c->weather_on || !c->weather_last || (int32_t)tick < 0 || !c->drop_ready) return;
    if (!c->timers || !c->heap || c->timer_capacity <= 0) return;
    // The whole record goes back on failure; the arrays are copied apart.
    // Byte for byte, padding included.
    std::vector<uint8_t> saved;
    std::vector<Tk2Timer> timers;
    std::vector<int16_t> heap;
    try {
        const auto *bytes = reinterpret_cast<const uint8_t *>(c);
        saved.assign(bytes, bytes + sizeof *c);
        timers.assign(c->timers, c->timers + c->timer_capacity);
        heap.assign(c->heap, c->heap + c->timer_capacity);
    } catch (const std::bad_alloc &) {
        return;
    }
    Tk2WeatherStepReport update{};
    Tk2WeatherTransitionReport transition{};
    bool ok = false;
    c->queue.now = tick;
    Tk2Timer t{};
    // The timer is removed before its type, map and actor are looked at, so a mismatch has already
    // changed the queue and depends on the rewind below.
    if (tk2_v1_timer_get_and_delete_next(&c->queue, &t) && t.type == TK2_CANDIDATE_WEATHER_TIMER_TYPE &&
        tk2_timer_map(t) == 0 && t.actor == 0 &&
        tk2_v1_game_load_runtime_candidate_change_current_map(c, 0, 0)) {
        ok = tk2_v1_game_load_step_weather(&c->weather, &c->drop_seed, &c->queue, &c->weather_flag,
                                           &update, &transition) == 1;
    }
    if (ok) {
        // The tick and the weather seed move forward only after a successful step; the seed is
        // taken after the step has had the chance to advance it.
        c->game_tick = tick;
        c->weather_seed = c->drop_seed;
    } else {
        // The record goes back first, so the two array copies below are written through the same
        // pointers they were read from.
        std::memcpy(static_cast<void *>(c), saved.data(), sizeof *c);
        std::memcpy(c->timers, timers.data(), timers.size() * sizeof(Tk2Timer));
        std::memcpy(c->heap, heap.data(), heap.size() * sizeof(int16_t));
    }
    // Both reports are handed over even after a rewind, so a caller has to look at processed
    // before using them.
    if (result) {
        result->weather_update = update;
        result->weather_transition = transition;
        result->processed = result->changed = ok ? 1 : 0;
    }
}
