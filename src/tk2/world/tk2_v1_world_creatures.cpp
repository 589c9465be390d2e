// The creature steps of a prepared new-game world: the static creatures'
// still frames, the moving creatures' wake-up table, and their slots with
// think timers. Every step either finishes or puts the world back.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/runtime/tk2_v1_creature_anim.h"
#include "tk2/world/tk2_v1_new_game_world.h"

namespace {

uint32_t mix(uint32_t h, uint32_t v) { return gk_fnv1a32_word(h, v); }

// Counts the base records plus the extra ones, so loops over a block cover both.
int total_records(const Tk2Dungeon &d, int db) { return d.record_count[db] + d.ext_count[db]; }

// Drops the link's top two bits before the lookup and returns null unless the result is a type 4
// record of at least 16 bytes. The offsets used in this file, up to byte 13, therefore stay inside
// the record.
uint8_t *creature_record(const Tk2Dungeon &d, uint16_t link) {
    int db = -1, index = -1, size = 0;
    uint8_t *r = tk2_v1_dungeon_get_thing_record(&d, (uint16_t)(link & 0x3FFF), &db, &index, &size);
    return (r && db == 4 && size >= 16) ? r : nullptr;
}

// Checks the record size of block 4 against what the calling step touches and requires at least
// one record.
bool creature_block_usable(const Tk2NewGameWorld *w, int min_size) {
    const int count = total_records(w->dungeon, 4);
    return w->dungeon.image && s_tk2_db_record_size[4] >= min_size && count >= 1 && count <= 65535;
}

const Tk2AiDefinition *ai_row(const Tk2NewGameWorld *w, int type) {
    const Tk2AiDefinition *row = nullptr;
    return tk2_v1_caii_source_owner_ai_spec_def(&w->ai_source, type, &row) ? row : nullptr;
}

// Bit 0 separates the two kinds: it must be set for a static candidate and clear for a moving one,
// and the steps below refuse on a mismatch.
uint16_t ai_flags(const Tk2AiDefinition *row) { return gk_le16(row->bytes); }

bool candidates_present(const Tk2NewGameWorld *w) {
    return w->candidates_built && w->candidates && w->candidate_count > 0;
}

bool sound_usable(const Tk2GameLoadSoundOwner &s) {
    return s.valid && s.entries && s.samples && s.entry_count > 0 && s.sample_count > 0;
}

// The world's dungeon image, timers and seed, as a step found them.
struct Snapshot {
    // Holds the entire image, because a step may have changed many records before a late one
    // fails.
    std::vector<uint8_t> image;
    std::vector<Tk2Timer> timers;
    std::vector<int16_t> heap;
    std::vector<Tk2CaiiSlot> slots;
    Tk2HeapTimerQueue queue{};
    int32_t in_use = 0;
    uint32_t seed = 0;
    Tk2GameLoadSoundOwner sound{};

    // Absent timers or slots leave their vectors empty, and restore reads an empty vector as
    // nothing to put back.
    void take(const Tk2NewGameWorld *w) {
        image.assign(w->dungeon.image, w->dungeon.image + w->dungeon.size);
        if (w->timers && w->timer_capacity > 0) {
            timers.assign(w->timers, w->timers + w->timer_capacity);
            heap.assign(w->heap, w->heap + w->timer_capacity);
        }
        if (w->caii_slots.slots)
            slots.assign(w->caii_slots.slots, w->caii_slots.slots + w->caii_slots.capacity);
        queue = w->queue;
        in_use = w->caii_slots.in_use;
        seed = w->drop_seed;
        sound = w->sound;  // the tables are shared, only the state is restored
    }
    // Copies into the existing buffers and does not replace them. A step may therefore change
    // their contents between take and restore, but must not free or resize them.
    void restore(Tk2NewGameWorld *w) const {
        std::memcpy(w->dungeon.image, image.data(), image.size());
        if (!timers.empty()) {
            std::memcpy(w->timers, timers.data(), timers.size() * sizeof(Tk2Timer));
            std::memcpy(w->heap, heap.data(), heap.size() * sizeof(int16_t));
        }
        if (!slots.empty())
            std::memcpy(w->caii_slots.slots, slots.data(), slots.size() * sizeof(Tk2CaiiSlot));
        w->queue = queue;
        w->caii_slots.in_use = in_use;
        w->drop_seed = seed;
        w->sound = sound;
    }
};

}  // namespace

// The common gate for the creature steps: the world must be ready and without error, with
// selections made, sound tables present and each map validated.
int tk2_v1_game_load_world_owner_is_prepared(const Tk2NewGameWorld *w) {
    if (!w || w->magic != TK2_NEW_GAME_WORLD_MAGIC || !w->ready || w->error) return 0;
    if (!w->dungeon.image || w->dungeon.size == 0) return 0;
    if (!w->selections_done || w->selection_count == 0) return 0;
    if (!sound_usable(w->sound)) return 0;
    if (w->validated_maps != w->dungeon.map_count || w->validation_check == 0) return 0;
    return w->identity != 0;
}

// Clears the slot byte of the creature records and then writes a still frame for the static
// candidates. It runs once and must come before the dynamic step, which tests static_done.
int tk2_v1_game_load_world_owner_materialize_static_caii(Tk2NewGameWorld *w) {
    if (!tk2_v1_game_load_world_owner_is_prepared(w) || !w->ai_source.valid ||
        !candidates_present(w) || !w->caii_slots.valid || !w->drop_ready || w->static_done ||
        w->static_count == 0 || !creature_block_usable(w, 14))
        return 0;
    Snapshot before;
    before.take(w);
    const int count = total_records(w->dungeon, 4);
    // Byte 5 is a creature's slot number, and 255 means it has none. The two moving-creature steps
    // read it that way. A link is the type shifted up by 10 plus the index, so index 3 gives
    // 0x1003.
    for (int i = 0; i < count; ++i) {
        uint8_t *r = creature_record(w->dungeon, (uint16_t)(4 << 10 | i));
        if (r) r[5] = 255;
    }
    const bool version4 = w->graphics && w->graphics->version == 4;
    uint32_t h = 0x43535441u;
    bool ok = true;
    for (int i = 0; i < w->candidate_count && ok; ++i) {
        const Tk2CaiiMapCandidate &c = w->candidates[i];
        if (!c.is_static) continue;
        uint8_t *r = creature_record(w->dungeon, c.link);
        const Tk2AiDefinition *row = r && r[4] == c.type ? ai_row(w, c.type) : nullptr;
        // The record must still hold the animation word noted in its candidate; otherwise the
        // frame chosen for it no longer applies and the whole step is undone.
        if (!row || !(ai_flags(row) & 1) ||
            tk2_v1_dungeon_read_record_u16(&w->dungeon, r + 10) != c.anim_word) {
            ok = false;
            break;
        }
        // These candidates have passed the checks above but are not written, and they add nothing
        // to the hash.
        if (w->dungeon.big_endian || c.static_frame == -1) continue;
        uint16_t frame = (uint16_t)c.static_frame;
        // With graphics of version 4 the candidate's frame is taken as it is. Otherwise it is
        // looked up again on local copies of the sequence and frame words, and it must agree with
        // the candidate.
        if (!version4) {
            uint16_t sequence = tk2_v1_dungeon_read_record_u16(&w->dungeon, r + 8);
            uint16_t out = tk2_v1_dungeon_read_record_u16(&w->dungeon, r + 10);
            const uint8_t *cursor = nullptr;
            Tk2AnimResult ar{};
            if (tk2_v1_creature_get_animation_frame_with_ai_spec(
                    w->graphics, &w->drop_seed, row, c.type, 17, &sequence, &out, &cursor,
                    c.second_word, &ar) != 1 ||
                !cursor || out != (uint16_t)c.static_frame) {
                ok = false;
                break;
            }
            frame = out;
        }
        // Bits 5 and 6 of the old word are kept beside the new frame. An old word with its top bit
        // set and 1 in its low six bits keeps that pattern as well: old 0x8041 with frame 0x0105
        // first gives 0x0145 and then 0x8141.
        const uint16_t old = c.anim_word;
        uint16_t v = (uint16_t)((old & 0x60) | frame);
        if ((old & 0x803F) == 0x8001) v = (uint16_t)((v & 0x7FC0) | 0x8001);
        // Written low byte first whatever the dungeon's order, as the original did.
        gk_put_le16(r + 10, v);
        h = mix(mix(mix(mix(h, c.map), (uint32_t)(int32_t)(int16_t)c.link), old), v);
    }
    // The frame lookups are handed the world's random seed. If they moved it, the step counts as
    // failed, since later draws would come out differently.
    if (!ok || w->drop_seed != before.seed) {
        before.restore(w);
        return 0;
    }
    w->static_done = 1;
    w->static_records = (uint16_t)count;
    w->static_entries = w->static_count;
    w->static_check = mix(mix(h, (uint32_t)count), w->static_count);
    return 1;
}

// Builds one table entry per moving candidate, in candidate order. It reads the records without
// changing them and installs the table only when the number of entries equals dynamic_count.
int tk2_v1_game_load_world_owner_materialize_caii_local_context(Tk2NewGameWorld *w) {
    if (!tk2_v1_game_load_world_owner_is_prepared(w) || !w->ai_source.valid ||
        !candidates_present(w) || !w->sound.second_valid || w->local || w->start_map < 0 ||
        w->start_map >= w->dungeon.map_count || w->dynamic_count == 0)
        return 0;
    // dynamic_count was checked to be above 0, so the size is not zero. The table belongs to this
    // function until it is handed to the world at the end, and a refusal frees it.
    auto *table = (Tk2CaiiLocalContext *)std::calloc(w->dynamic_count, sizeof(Tk2CaiiLocalContext));
    if (!table) return 0;
    uint32_t b = 0x30413438u;
    int n = 0;
    bool ok = true;
    for (int i = 0; i < w->candidate_count && ok; ++i) {
        const Tk2CaiiMapCandidate &c = w->candidates[i];
        if (c.is_static) continue;
        // Testing n first keeps table[n++] inside the allocation when there are more moving
        // candidates than dynamic_count.
        const uint8_t *r = n < w->dynamic_count ? creature_record(w->dungeon, c.link) : nullptr;
        // A slot byte other than 255 means the creature is already awake, which refuses the table.
        const Tk2AiDefinition *row =
            r && r[4] == c.type && r[5] == 255 ? ai_row(w, c.type) : nullptr;
        if (!row || (ai_flags(row) & 1)) {
            ok = false;
            break;
        }
        Tk2CaiiLocalContext &e = table[n++];
        e.valid = 1;
        e.link = c.link;
        e.map = c.map;
        e.x = c.x;
        e.y = c.y;
        e.type = c.type;
        e.ai_flags = ai_flags(row);
        e.anim_word = tk2_v1_dungeon_read_record_u16(&w->dungeon, r + 10);
        e.word12 = tk2_v1_dungeon_read_record_u16(&w->dungeon, r + 12);
        // A word of 0xFFFF at offset 8 selects think type 33, anything else 34. The scheduling
        // step applies the same rule, so the two must be changed together.
        e.think_type = tk2_v1_dungeon_read_record_u16(&w->dungeon, r + 8) == 0xFFFF ? 33 : 34;
        e.start_map = (uint16_t)w->start_map;
        e.eight = 8;
        e.one = 1;
        // Each entry's hash starts from the one before it, so its check also depends on the
        // earlier entries and their order.
        uint32_t h = b;
        for (uint32_t v :
             {(uint32_t)e.link, (uint32_t)e.map, (uint32_t)e.x, (uint32_t)e.y, (uint32_t)e.type,
              (uint32_t)e.ai_flags, (uint32_t)e.anim_word, (uint32_t)e.word12})
            h = mix(h, v);
        h ^= e.think_type;
        b = mix(mix(gk_fnv1a32_word(h, 0), e.start_map), 8);
        e.check = b;
    }
    if (!ok || n != w->dynamic_count || b == 0) {
        std::free(table);
        return 0;
    }
    w->local = table;
    w->local_built = 1;
    w->local_count = w->local_count2 = (uint16_t)n;
    w->local_check = gk_fnv1a32_word((uint32_t)n, b);
    return 1;
}

// Queues a think timer for the next tick for a creature that already owns a slot, replacing the
// timer it had. A refusal leaves the queue and the slot as they were.
int tk2_v1_game_load_world_owner_schedule_caii_think(Tk2NewGameWorld *w, uint16_t link, int map,
                                                     int x, int y,
                                                     Tk2CaiiThinkScheduleResult *result) {
    Tk2CaiiThinkScheduleResult r{};
    r.slot = r.timer = -1;
    // Refusals go through here too, so a caller that passes a result gets it filled with slot and
    // timer at -1.
    auto finish = [&](int answer) {
        r.ok = answer;
        if (result) *result = r;
        return answer;
    };
    if (!tk2_v1_game_load_world_owner_is_prepared(w) || !w->caii_slots.valid || !w->drop_ready ||
        !w->timers || !w->heap || !w->candidates || x < 0 || x >= 32 || y < 0 || y >= 32 ||
        map < 0 || map >= 256 || w->timer_capacity <= 0 || (link >> 10 & 15) != 4 ||
        !creature_block_usable(w, 14))
        return finish(0);
    uint8_t *rec = creature_record(w->dungeon, link);
    // Byte 5 leads from the record to its slot, and the slot's low ten bits must lead back to the
    // same record. Bit 0x8000 marks a free slot, which cannot own a timer.
    Tk2CaiiSlot *slot = rec && rec[5] != 255 ? tk2_v1_caii_slot(&w->caii_slots, rec[5]) : nullptr;
    if (!slot || (slot->record & 0x8000) || (slot->record & 0x3FF) != (link & 0x3FF))
        return finish(0);
    // The creature must be a candidate at exactly this map and square, so a caller cannot schedule
    // it at another place.
    bool listed = false;
    for (int i = 0; i < w->candidate_count && !listed; ++i) {
        const Tk2CaiiMapCandidate &c = w->candidates[i];
        listed = c.link == link && c.map == map && c.x == x && c.y == y;
    }
    if (!listed) return finish(0);
    // Read as signed, so 0xFFFF becomes -1 and means no timer. Any other ticket must point at a
    // timer in use before it may be deleted.
    const int16_t old = (int16_t)slot->ticket;
    if (old >= 0) {
        if (old >= w->timer_capacity || w->timers[old].type == 0) return finish(0);
    }
    // Deleting the old timer and queueing the new one cannot fail after the
    // checks above except on a full queue, and a full queue is impossible
    // once the old entry is freed; the copies cover the remaining case.
    std::vector<Tk2Timer> timers(w->timers, w->timers + w->timer_capacity);
    std::vector<int16_t> heap(w->heap, w->heap + w->timer_capacity);
    const Tk2HeapTimerQueue queue = w->queue;
    const Tk2CaiiSlot slot_before = *slot;
    if (old >= 0) {
        tk2_v1_timer_delete(&w->queue, old);
        r.replaced = 1;
    }
    Tk2Timer t{};
    // The map takes the top 8 bits and the tick the lower 24, which is why the map had to be below
    // 256. Map 2 at tick 100 gives 0x02000065. After tick 0xFFFFFF the count wraps to 0.
    t.due_map = (uint32_t)map << 24 | ((w->queue.now + 1) & 0xFFFFFFu);
    t.type = tk2_v1_dungeon_read_record_u16(&w->dungeon, rec + 8) == 0xFFFF ? 33 : 34;
    t.actor = rec[4];
    // Square 5,3 packs to 0x0305, with x in the low byte.
    t.word_a = (uint16_t)(x | y << 8);
    const int16_t index = tk2_v1_timer_queue(&w->queue, &t);
    // Undoes the deletion as well, so the creature keeps its old timer when the new one is
    // refused.
    if (index < 0) {
        std::memcpy(w->timers, timers.data(), timers.size() * sizeof(Tk2Timer));
        std::memcpy(w->heap, heap.data(), heap.size() * sizeof(int16_t));
        w->queue = queue;
        *slot = slot_before;
        r.replaced = 0;
        return finish(0);
    }
    slot->ticket = (uint16_t)index;
    r.link = link;
    r.slot = rec[5];
    r.timer = index;
    r.timer_type = t.type;
    r.creature_type = rec[4];
    r.map = (uint16_t)map;
    r.x = (uint8_t)x;
    r.y = (uint8_t)y;
    r.due = t.due_map & 0xFFFFFFu;
    return finish(1);
}

// Wakes the moving candidates: each gets a slot, a think timer and a first animation frame. It
// needs the static step and the local context table first and succeeds or fails as a whole. The
// result is also filled on failure.
int tk2_v1_game_load_world_owner_materialize_dynamic_caii(Tk2NewGameWorld *w,
                                                          Tk2DynamicCaiiResult *result) {
    Tk2DynamicCaiiResult r{};
    r.link = -1;
    r.map = -1;
    if (!tk2_v1_game_load_world_owner_is_prepared(w) || !w->static_done || !w->caii_slots.valid ||
        !w->drop_ready || !w->candidates || !w->timers || !w->heap || w->dynamic.ran ||
        !creature_block_usable(w, 16) || !w->local_built || !w->local ||
        w->local_count != w->dynamic_count || !w->sound.third_valid) {
        if (result) *result = r;
        return 0;
    }
    r.ran = 1;
    Snapshot before;
    // Taken before any slot, record or timer is touched, so that a failure on a late creature also
    // undoes the earlier ones.
    before.take(w);
    Tk2SoundQueue *queue = (Tk2SoundQueue *)std::calloc(1, sizeof(Tk2SoundQueue));
    bool ok = queue && tk2_v1_game_load_sound_owner_load_queue(&w->sound, queue);
    uint32_t h = 0x4344494Eu;
    for (int i = 0; ok && i < w->candidate_count; ++i) {
        const Tk2CaiiMapCandidate &c = w->candidates[i];
        if (c.is_static) continue;
        uint8_t *rec = creature_record(w->dungeon, c.link);
        if (rec && rec[5] != 255) continue;  // already awake
        // Notes which creature stopped the step. The result is separate from the world, so these
        // details outlast the restore at the end.
        auto fail = [&](int32_t routine) {
            ok = false;
            r.link = (int16_t)c.link;
            r.type = c.type;
            r.map = (int16_t)c.map;
            r.x = c.x;
            r.y = c.y;
            r.routine = routine;
        };
        const Tk2AiDefinition *row = rec && rec[4] == c.type ? ai_row(w, c.type) : nullptr;
        if (!row || (ai_flags(row) & 1)) {
            fail(0);
            break;
        }
        ++r.counted;
        // Takes the lowest free slot, so the numbering follows candidate order and repeats for the
        // same input.
        int free_index = -1;
        for (int s = 0; s < w->caii_slots.capacity && free_index < 0; ++s)
            if (w->caii_slots.slots[s].record & 0x8000) free_index = s;
        if (free_index < 0) {
            fail(0);
            break;
        }
        Tk2CaiiSlot &slot = w->caii_slots.slots[free_index];
        uint8_t *b = reinterpret_cast<uint8_t *>(&slot);
        std::memset(b, 0, sizeof slot);
        // Stores the ten-bit record number. The bits above it stay 0, which also marks the slot as
        // taken and lets the scheduling step match it with the link.
        b[0] = (uint8_t)(c.link & 0xFF);
        b[1] = (uint8_t)(c.link >> 8 & 3);
        gk_put_le16(b + 2, 0xFFFF);
        // Both times are cut to a byte and may wrap: at tick 100, 100 - 127 is stored as 229 and
        // 100 / 4 - 1 as 24.
        b[4] = (uint8_t)((w->queue.now & 0xFF) - 127);
        b[6] = (uint8_t)(w->queue.now / 4 - 1);
        // Packs x, y and map into 16 bits, with y split across the two bytes. For x 5, y 10 and
        // map 3, byte 12 is 5 + (2 << 5) = 69 and byte 13 is (3 << 2) + 1 = 13.
        b[12] = (uint8_t)(c.x | (c.y & 7) << 5);
        b[13] = (uint8_t)(c.map << 2 | c.y >> 3);
        b[18] = 255;
        gk_put_le16(b + 22, 0xFFFF);
        b[26] = 255;
        // Must be set before scheduling, because that step finds the slot through this byte.
        rec[5] = (uint8_t)free_index;
        ++w->caii_slots.in_use;
        ++r.assigned;
        Tk2CaiiThinkScheduleResult think{};
        if (!tk2_v1_game_load_world_owner_schedule_caii_think(w, c.link, c.map, c.x, c.y, &think)) {
            fail(0);
            break;
        }
        ++r.scheduled;
        b[26] = think.timer_type == 33 ? 17 : 0;
        // Keeps the low six bits and sets the top two to binary 10, so 0x45 becomes 0x85.
        rec[11] = (uint8_t)((rec[11] & 0x3F) | 0x80);
        // Both words are still 0 from the clearing above. The routine works on these copies, which
        // are then written back to the slot.
        uint16_t sequence = gk_le16(b + 8), frame = gk_le16(b + 10);
        const uint8_t *cursor = nullptr;
        Tk2ThinkTiming timing{};
        timing.map_a = c.map;
        timing.map_b = w->start_map;
        timing.creature_class = c.anim_word & 0x3F;
        timing.tick = w->queue.now;
        Tk2AnimResult ar{};
        const uint32_t due = tk2_v1_creature_something_1c9a_0a48_with_ai_spec(
            &w->dungeon, &w->caii_slots, w->graphics, row, &w->drop_seed, c.link, &sequence, &frame,
            &cursor, &timing, &ar);
        gk_put_le16(b + 8, sequence);
        gk_put_le16(b + 10, frame);
        // The slot has already been changed here, and the restore below takes that back.
        if (!ar.valid) {
            fail((int32_t)due);
            break;
        }
        r.routine = (int32_t)due;
        // The wake-up routine here asks for no sound, so nothing is queued
        // and the sound counts stay 0.
        h = mix(mix(mix(mix(mix(h, c.map), c.link), (uint32_t)free_index), due), ar.delay);
    }
    // The totals must match dynamic_count. A creature that was skipped because it was already
    // awake is not counted, so it makes the step fail here.
    if (ok && r.counted == w->dynamic_count && r.assigned == r.counted &&
        r.scheduled == r.counted && h != 0) {
        // The sound queue goes back to the world on success alone, after the last check.
        tk2_v1_game_load_sound_owner_store_queue(&w->sound, queue);
        r.check = gk_fnv1a32_word(r.sounds_queued, h);
        w->dynamic = r;
        std::free(queue);
        if (result) *result = r;
        return 1;
    }
    // Also correct when the allocation failed, since freeing null does nothing.
    std::free(queue);
    before.restore(w);
    r.failed = 1;
    if (result) *result = r;
    return 0;
}

// Frees the two arrays but not the record itself, which stays with the caller. Resetting it clears
// both pointers, so a second call does no harm.
void tk2_v1_game_load_owner_light_visibility_free(Tk2LightVisibility *record) {
    if (!record) return;
    std::free(record->squares);
    std::free(record->levels);
    *record = Tk2LightVisibility{};
}
