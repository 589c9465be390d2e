/*
 * Moves a door one state per due timer and supplies the callbacks through which a closing door
 * hurts the party or a creature. The step takes its timer, checks that the link still heads a door
 * square, then either springs the door back with damage or moves it on, queueing the timer again
 * until the goal is reached. The helpers change one shared candidate in place: timer queue,
 * creature slots, sound owner, champions and random seed. The step therefore copies that state
 * first and puts it back when it fails later. It also switches to the door's map before striking,
 * because the attack helpers refuse other maps.
 */
#include "tk2/world/tk2_v1_candidate_doors.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/data/tk2_door_mechanics.h"
#include "tk2/world/tk2_v1_candidate_mechanisms.h"
#include "tk2/world/tk2_v1_candidate_shared.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/rules/tk2_v1_champion_routines.h"
#include "tk2/rules/tk2_v1_drops.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/rules/tk2_v1_item_types.h"
#include "tk2/sound/tk2_v1_sound_queue.h"
#include "tk2/rules/tk2_v1_squares.h"

namespace {

using namespace tk2_candidate_internal;

// Champion record: the pending wound, a flag word and the word that must be
// non-zero for the champion to take a wound; byte 257 its cry.
constexpr int kPendingWound = 48, kWoundFlags = 50, kAlive = 54, kCry = 257;

// The door's strength: its type's door item in the map's descriptor, when
// that item is marked present, and its word 15 in the graphics data.
bool door_strength(const Tk2GameLoadCandidate *c, int map, uint16_t flags, int *out) {
    const Tk2Dungeon &d = c->dungeon;
    // Bit 0 of the door's flag word picks which of the map's two door items applies: flags 0x0401
    // reads door_b, flags 0x0400 reads door_a.
    const bool b = flags & 1;
    if (!(b ? d.door_b_present[map] : d.door_a_present[map]) || !c->graphics) return false;
    // The value is loaded into a local so that a failed lookup leaves the caller's number
    // untouched.
    int16_t value = 0;
    if (!tk2_v1_asset_load_word_value(c->graphics, 14, b ? d.door_b[map] : d.door_a[map], 15,
                                      &value))
        return false;
    *out = value;
    return true;
}

// The host_ functions give the attack code plain callbacks: each casts the context back to the
// candidate and hands over to the public helper that holds the checks.
int host_flags(void *context, int type, uint16_t *out) {
    return tk2_game_load_candidate_attack_ai_flags(static_cast<Tk2GameLoadCandidate *>(context),
                                                   type, out);
}
int host_base_hp(void *context, int type, int16_t *out) {
    return tk2_game_load_candidate_attack_base_hp(static_cast<Tk2GameLoadCandidate *>(context),
                                                  type, out);
}
int host_class(void *context, int type, uint16_t *out) {
    return tk2_game_load_candidate_attack_gdat_word1(static_cast<Tk2GameLoadCandidate *>(context),
                                                     type, out);
}
// The tick argument is dropped, since allocating a slot here does not depend on it. The helper
// refuses a map other than the candidate's current one.
int host_alloc(void *context, uint16_t link, int map, int x, int y, uint32_t) {
    return tk2_game_load_candidate_attack_allocate(static_cast<Tk2GameLoadCandidate *>(context),
                                                   link, map, x, y);
}
int host_cancel(void *context, uint16_t link) {
    return tk2_game_load_candidate_attack_delete_timer(
        static_cast<Tk2GameLoadCandidate *>(context), link);
}
// The attack code names a square, not a creature, so the creature standing there is looked up
// first. The helper stores the new timer's index in the creature's slot, and it is read back from
// there as the ticket.
int host_schedule(void *context, int map, int x, int y, uint32_t tick, uint32_t *ticket) {
    auto *c = static_cast<Tk2GameLoadCandidate *>(context);
    const int link = tk2_v1_get_creature_at(&c->dungeon, map, x, y);
    if (link < 0 || !tk2_game_load_candidate_attack_schedule(c, (uint16_t)link, map, tick, x, y))
        return 0;
    const uint8_t *rec = creature_record(c, (uint16_t)link);
    const Tk2CaiiSlot *slot = rec ? tk2_v1_caii_slot(&c->caii_slots, rec[5]) : nullptr;
    if (ticket && slot) *ticket = slot->ticket;
    return 1;
}

int party_count(void *user) {
    return static_cast<Tk2GameLoadCandidate *>(user)->party_state.champion_count;
}
// The last two arguments are ignored: the damage arrives already worked out, and the wound is
// stored the same way whatever they say.
int party_wound(void *user, int index, int damage, int, int) {
    return tk2_game_load_candidate_cloud_wound_party(static_cast<Tk2GameLoadCandidate *>(user),
                                                     index, damage);
}
int party_random(void *user, int bound) {
    return tk2_game_load_candidate_cloud_rand16(static_cast<Tk2GameLoadCandidate *>(user), bound);
}

// Packs two numbers into one argument, the tick in the high half and the mode in the low half.
// Tick 1000 with mode 128 gives 0x000003E800000080. The cast to 32 bits keeps a negative mode from
// spreading its sign over the tick.
uint64_t tick_and_mode(uint32_t tick, int mode) { return (uint64_t)tick << 32 | (uint32_t)mode; }

}  // namespace

// The host keeps the raw candidate pointer as its context, so it must not be used after the
// candidate is gone. The three null entries are callbacks this candidate does not provide.
Tk2AttackCreatureHost tk2_game_load_candidate_attack_host(Tk2GameLoadCandidate *candidate) {
    return Tk2AttackCreatureHost{candidate,  nullptr,     nullptr,   nullptr,
                                 host_flags, host_base_hp, host_class, host_alloc,
                                 host_cancel, host_schedule};
}

// Unlike the creature host, this table carries no context: the caller must pass the candidate
// itself as the user pointer next to it, as the door step does.
Tk2PartyHitOps tk2_game_load_candidate_party_hit_ops() {
    return Tk2PartyHitOps{party_count, party_wound, party_random};
}

Tk2SoundListener tk2_game_load_candidate_sound_listener(Tk2GameLoadCandidate *candidate, int map,
                                                        uint32_t tick) {
    return party_listener(candidate, map, tick);
}

// Works on a temporary copy of the sound queue and writes it back only once the noise is accepted,
// so a refused noise changes nothing. Returns 0 in that case, and also when the sound owner is not
// ready or a delayed voice gets no timer.
int tk2_game_load_candidate_queue_door_collision_noise(Tk2GameLoadCandidate *c, int map, int x,
                                                       int y, int category, int item,
                                                       int fallback, int volume,
                                                       uint64_t packed) {
    if (!c || !c->sound.valid || !c->sound.second_valid) return 0;
    const uint32_t tick = (uint32_t)(packed >> 32);
    const int mode = (int)(int32_t)(uint32_t)packed;
    Tk2SoundQueue *queue = static_cast<Tk2SoundQueue *>(std::calloc(1, sizeof(Tk2SoundQueue)));
    if (!queue || !tk2_v1_game_load_sound_owner_load_queue(&c->sound, queue)) {
        std::free(queue);
        return 0;
    }
    Tk2SoundListener listener = party_listener(c, map, tick);
    Tk2SoundRequestResult sr{};
    // Mode and volume share one 32-bit word, mode in the upper half: mode 200 with volume 100
    // becomes 0x00C80064.
    const int accepted = tk2_v1_sound_queue_noise_gen2(
        queue, category, item, 0xFE, fallback, x, y, 1,
        (int32_t)((uint32_t)(mode & 0xFFFF) << 16 | (uint32_t)(volume & 0xFFFF)), &listener, &sr);
    if (!accepted) {
        std::free(queue);
        return 0;
    }
    // Kept because the queue is stored before the timer is known to fit. If the timer queue
    // refuses, this copy takes the voice out again, so no voice waits for a timer that does not
    // exist.
    const Tk2GameLoadSoundOwner before = c->sound;
    tk2_v1_game_load_sound_owner_store_queue(&c->sound, queue);
    std::free(queue);
    if (sr.timer_type) {
        // A voice that plays later is started by its own timer.
        Tk2Timer t{};
        // A timer's due word holds the map in its top byte and the tick in the lower 24 bits,
        // hence the mask: a larger tick would otherwise spill into the map number.
        t.due_map = (uint32_t)map << 24 | (sr.due_tick & 0xFFFFFFu);
        t.type = (uint8_t)sr.timer_type;
        t.word_a = (uint16_t)((x & 0xFF) | (y & 0xFF) << 8);
        t.word_b = (uint16_t)sr.index;
        if (tk2_v1_timer_queue(&c->queue, &t) < 0) {
            c->sound = before;
            return 0;
        }
    }
    return 1;
}

// Adds to the champion's pending wound instead of taking health at once. The sum stops at 32767 so
// that it stays positive when read as a signed word: 32760 pending plus 20 is stored as 32767,
// while the answer is still the full 20. A champion whose kAlive word is zero takes nothing and
// gives 0.
int tk2_game_load_candidate_cloud_wound_party(Tk2GameLoadCandidate *c, int index, int amount) {
    if (!c || index < 0 || index >= c->party_state.champion_count || index >= 4 || amount < 1)
        return 0;
    uint8_t *b = c->party_state.champions[index].bytes;
    if (gk_le16(b + kAlive) == 0) return 0;
    const int wound = gk_le16(b + kPendingWound) + amount;
    gk_put_le16(b + kPendingWound, (uint16_t)(wound > 32767 ? 32767 : wound));
    gk_put_le16(b + kWoundFlags, (uint16_t)(gk_le16(b + kWoundFlags) | 0x800));
    return amount;
}

// Draws from the candidate's own drop seed and advances it, so each draw shifts the numbers that
// follow. The early return gives 0 without touching the seed.
int16_t tk2_game_load_candidate_cloud_rand16(Tk2GameLoadCandidate *c, int bound) {
    if (!c || bound < 1 || !c->drop_ready) return 0;
    return (int16_t)tk2_v1_drops_rand16(&c->drop_seed, (uint16_t)bound);
}

int16_t tk2_game_load_candidate_cloud_max16_ctx(void *, int16_t a, int16_t b) {
    return a > b ? a : b;
}

int tk2_game_load_candidate_attack_ai_flags(Tk2GameLoadCandidate *c, int type, uint16_t *out) {
    const Tk2AiDefinition *row = c ? ai_row(c, type) : nullptr;
    if (!row || !out) return 0;
    *out = gk_le16(row->bytes);
    return 1;
}

// Reads the 16-bit word at byte 4 of the type's AI row as a signed number. As in the helpers
// beside it, the output is written only on success.
int tk2_game_load_candidate_attack_base_hp(Tk2GameLoadCandidate *c, int type, int16_t *out) {
    const Tk2AiDefinition *row = c ? ai_row(c, type) : nullptr;
    if (!row || !out) return 0;
    *out = (int16_t)gk_le16(row->bytes + 4);
    return 1;
}

// The graphics data hands out signed words; the cast keeps the bit pattern, so a stored -1 reaches
// the caller as 0xFFFF.
int tk2_game_load_candidate_attack_gdat_word1(Tk2GameLoadCandidate *c, int type, uint16_t *out) {
    int16_t value = 0;
    if (!c || !c->graphics || !out || type < 0 || type > 255 ||
        !tk2_v1_asset_load_word_value(c->graphics, 15, type, 1, &value))
        return 0;
    *out = (uint16_t)value;
    return 1;
}

int tk2_game_load_candidate_attack_allocate(Tk2GameLoadCandidate *c, uint16_t link, int map, int x,
                                            int y) {
    if (!c || map != c->current_map) return 0;
    return tk2_v1_game_load_runtime_session_candidate_activate_moverec_caii(c, link, x, y,
                                                                           nullptr);
}

// Removes the creature's queued timer through the ticket in its slot, which is an index into the
// timer table. The ticket 0xFFFF means no timer: it becomes -1 as a signed index and is turned
// away by the range test. It is written back after the delete, so a second call returns 0 instead
// of deleting whichever timer later reuses the index.
int tk2_game_load_candidate_attack_delete_timer(Tk2GameLoadCandidate *c, uint16_t link) {
    const uint8_t *rec = c ? creature_record(c, link) : nullptr;
    Tk2CaiiSlot *slot = rec ? tk2_v1_caii_slot(&c->caii_slots, rec[5]) : nullptr;
    if (!slot || !c->timers) return 0;
    const int16_t index = (int16_t)slot->ticket;
    if (index < 0 || index >= c->timer_capacity || c->timers[index].type == 0) return 0;
    tk2_v1_timer_delete(&c->queue, index);
    slot->ticket = 0xFFFF;
    return 1;
}

// Queues a think timer and records its index as the slot's ticket. It does not look at the ticket
// already there, so an earlier timer has to be removed with the delete helper beforehand or its
// index is lost. The creature must already own a slot, found through byte 5 of its record.
int tk2_game_load_candidate_attack_schedule(Tk2GameLoadCandidate *c, uint16_t link, int map,
                                            uint32_t tick, int x, int y) {
    uint8_t *rec = c && map == c->current_map ? creature_record(c, link) : nullptr;
    Tk2CaiiSlot *slot = rec ? tk2_v1_caii_slot(&c->caii_slots, rec[5]) : nullptr;
    if (!slot || !in_map(c->dungeon, map, x, y)) return 0;
    const Tk2Timer t = think_timer(c, rec, map, x, y, tick);
    const int16_t index = tk2_v1_timer_queue(&c->queue, &t);
    if (index < 0) return 0;
    slot->ticket = (uint16_t)index;
    return 1;
}

// Handles at most one timer, the one at the head of the queue, and only if it is due and of the
// door type. Returns 1 when the timer was used up, even if the door did not move, and 0 when
// nothing was done or everything was put back. The result may be null.
int tk2_v1_game_load_runtime_session_candidate_proceed_door_step_timer(
    Tk2GameLoadCandidate *c, uint32_t tick, Tk2CandidateDoorStepResult *result) {
    Tk2CandidateDoorStepResult r{};
    r.tick = tick;
    auto finish = [&](int answer) {
        r.ok = r.done = answer;
        if (result) *result = r;
        return answer;
    };
    if (!tk2_v1_game_load_runtime_session_candidate_is_valid(c)) {
        r.invalid = 1;
        return finish(0);
    }
    // These first two exits use finish, not fail, since no state has been copied yet and nothing
    // has been changed.
    if (c->queue.count == 0) {
        r.not_due = 1;
        return finish(0);
    }
    // Everything the step may change, put back on any failure: the timers,
    // the image (tile, door and creature records), the door's pool record,
    // and for a collision the pool, slots, sound owner, party and seed.
    const QueueSnapshot before(c);
    const std::vector<uint8_t> image(c->dungeon.image, c->dungeon.image + c->dungeon.size);
    const int remembered = c->current_map;
    uint8_t *pool_door = nullptr;
    uint8_t pool_door_bytes[4] = {};
    Tk2RecordPoolSet pool_copy{};
    bool pool_taken = false;
    std::vector<Tk2CaiiSlot> slots;
    int32_t in_use = 0;
    const Tk2GameLoadSoundOwner sound = c->sound;
    const Tk2CandidateParty party = c->party_state;
    const uint32_t seed = c->drop_seed;
    // Frees the pool copy on every return after a collision that succeeds. When fail has moved the
    // copy into the candidate it clears the taken mark, which keeps this destructor from freeing
    // the candidate's live pool.
    struct PoolRelease {
        Tk2RecordPoolSet *pool;
        bool *taken;
        ~PoolRelease() {
            if (*taken) tk2_v1_record_pool_set_free(pool);
        }
    } release{&pool_copy, &pool_taken};
    // Sets the given reason in the result, then undoes the step. The argument is a reference into
    // r, so it has to be marked before finish copies r out.
    auto fail = [&](int32_t &word) {
        word = 1;
        before.restore(c, false);
        std::memcpy(c->dungeon.image, image.data(), image.size());
        // Must come before the pool is swapped below: pool_door points into the candidate's
        // present pool, whose memory that swap releases.
        if (pool_door) std::memcpy(pool_door, pool_door_bytes, 4);
        if (pool_taken) {
            tk2_v1_record_pool_set_free(&c->pool);
            c->pool = pool_copy;
            pool_copy = Tk2RecordPoolSet{};
            pool_taken = false;
        }
        // The slots are copied only when a collision begins, so an empty vector means the step
        // never touched them.
        if (!slots.empty()) {
            std::memcpy(c->caii_slots.slots, slots.data(), slots.size() * sizeof(Tk2CaiiSlot));
            c->caii_slots.in_use = in_use;
        }
        c->sound = sound;
        c->party_state = party;
        c->drop_seed = seed;
        if (c->current_map != remembered)
            tk2_v1_game_load_runtime_candidate_change_current_map(c, remembered, 0);
        r.map_changed = 0;
        r.state_changed = r.requeued = r.flags_changed = 0;
        return finish(0);
    };
    // The head's type is looked at before anything is taken, so a timer meant for another handler
    // stays in the queue.
    const int due = due_head_type(c, tick);
    if (due < 0) return fail(r.not_due);
    if (due != TK2_DOOR_STEP_TIMER_TYPE) return fail(r.other_type);
    Tk2Timer t{};
    if (!tk2_v1_timer_get_and_delete_next(&c->queue, &t)) return fail(r.taken_failed);
    r.taken = 1;
    const int map = tk2_timer_map(t), x = tk2_timer_x(t), y = tk2_timer_y(t);
    const uint16_t link = t.word_b;
    r.map = map;
    r.x = (uint16_t)x;
    r.y = (uint16_t)y;
    r.door = link;
    // Bits 10 to 13 of a link name the record's database, and 0 is the doors. The map switch
    // belongs here, ahead of any attack, because allocating and scheduling creatures work only on
    // the current map. A successful step leaves the candidate on the door's map; only fail
    // switches back.
    if (!in_map(c->dungeon, map, x, y) || (link >> 10 & 15) != 0 || link >= kEnd ||
        !tk2_v1_game_load_runtime_candidate_change_current_map(c, map, 0))
        return fail(r.square_failed);
    r.map_changed = c->current_map != remembered;
    const int tile = tk2_v1_dungeon_get_tile_raw(&c->dungeon, map, x, y);
    // Raw tiles 0x80 to 0x9F have 4 in their top three bits, the door squares. The door must also
    // be the first thing there, with the very same link, so a timer whose door has moved or gone
    // is refused.
    if (tile < 0x80 || tile > 0x9F ||
        tk2_v1_dungeon_get_first_thing(&c->dungeon, map, x, y) != (int)link)
        return fail(r.square_failed);
    int db = -1, index = -1, size = 0;
    uint8_t *door = tk2_v1_dungeon_get_thing_record(&c->dungeon, link, &db, &index, &size);
    if (!door || db != 0 || size < 4) return fail(r.square_failed);
    pool_door = tk2_v1_record_pool_address_mut(&c->pool, link);
    if (pool_door) std::memcpy(pool_door_bytes, pool_door, 4);
    // The door record exists twice, in the dungeon image and in the record pool. The word is
    // written to the image in the dungeon's byte order and its bytes are then copied across, so
    // both hold the same bytes.
    auto write_flags = [&](uint16_t v) {
        if (c->dungeon.chain_check)
            gk_put_be16(door + 2, v);
        else
            gk_put_le16(door + 2, v);
        if (pool_door) std::memcpy(pool_door + 2, door + 2, 2);
        r.new_flags = v;
        r.flags_changed = v != r.old_flags;
    };
    auto write_state = [&](int state) {
        if (tk2_v1_dungeon_set_tile_raw(&c->dungeon, map, x, y, state) != 0) return false;
        r.new_state = (uint8_t)state;
        r.state_changed = state != r.old_state;
        return true;
    };
    // The low three bits of the tile are the door's state. In the flag word, 0x200 set means
    // opening and clear means closing, and 0x400 means the door is still moving.
    const uint16_t flags = door_flags(c, door);
    const int state = tile & 7;
    const bool closing = !(flags & 0x200);
    r.old_flags = r.new_flags = flags;
    r.old_state = r.new_state = (uint8_t)state;
    r.closing = closing ? 1 : 0;
    auto succeed = [&]() {
        r.check = gk_fnv1a32_word((uint32_t)link, (uint32_t)r.old_state << 8 ^
                                                      (uint32_t)r.new_state << 16 ^ c->id2 ^
                                                      c->id3 ^ t.due_map);
        return finish(1);
    };
    // A destroyed door, or one no longer marked as moving, uses up its timer without queueing
    // another, which ends the movement.
    if (state == TK2_DOOR_DESTROYED || !(flags & 0x400)) {
        r.destroyed = state == TK2_DOOR_DESTROYED;
        return succeed();
    }
    // The door already stands where it was going, so just the moving mark is cleared.
    if ((!closing && state == TK2_DOOR_OPEN) || (closing && state == TK2_DOOR_CLOSED)) {
        write_flags((uint16_t)(flags & ~0x400));
        return succeed();
    }
    // The first creature under the door.
    int32_t creature = -1;
    {
        // A chain cannot hold more links than the pools have records, so passing that bound means
        // it loops, and the step fails instead of running forever. The walk goes on to the end
        // after finding a creature, so a broken link behind it is noticed too.
        int64_t bound = 0;
        for (const Tk2RecordPool &p : c->pool.pools) bound += (int64_t)p.count + p.extension_count;
        int32_t at = link;
        for (int64_t i = 0; at != kEnd; ++i) {
            uint16_t next = 0;
            if (i > bound || !tk2_v1_record_pool_address(&c->pool, at) ||
                !tk2_v1_record_pool_next_link(&c->pool, at, &next))
                return fail(r.square_failed);
            if (creature < 0 && (at >> 10 & 15) == 4) creature = at;
            at = next;
        }
    }
    // Counts from the timer's own due tick, not from the current one, so a late call does not
    // stretch the door's pace. The sum wraps within 24 bits and leaves the map byte alone:
    // 0x03FFFFFF plus 2 becomes 0x03000001.
    auto requeue = [&](uint32_t later) {
        Tk2Timer again = t;
        again.due_map = (t.due_map & 0xFF000000u) | ((tk2_timer_tick(t) + later) & 0xFFFFFFu);
        if (tk2_v1_timer_queue(&c->queue, &again) < 0) return false;
        r.requeued = 1;
        return true;
    };
    // State 0 never strikes the party. After a hit the door goes back to state 0, so if nothing
    // else moves it the next timer does not strike them again.
    const bool party_here = state != 0 && c->party_map == map && c->party_x == x && c->party_y == y;
    if (closing && (party_here || creature >= 0)) {
        int strength = 0;
        if (!door_strength(c, map, flags, &strength) || !c->drop_ready || !c->caii_slots.valid ||
            !c->caii_slots.slots)
            return fail(r.square_failed);
        // Slots and pool are copied before the first blow, since an attack may change both. The
        // party is tested first below, so a creature on the same square is not struck in that
        // step.
        slots.assign(c->caii_slots.slots, c->caii_slots.slots + c->caii_slots.capacity);
        in_use = c->caii_slots.in_use;
        if (!tk2_v1_record_pool_set_clone(&pool_copy, &c->pool)) return fail(r.square_failed);
        pool_taken = true;
        bool hit = true;
        if (party_here) {
            const int count = c->party_state.champion_count;
            if (count < 1 || count > 4 || !write_state(0)) return fail(r.square_failed);
            const Tk2PartyHitOps ops{party_count, party_wound, party_random};
            r.hurt_mask = tk2_v1_hero_attack_party(strength, 4, 2, &ops, c);
            r.damage = strength;
            r.hit_party = 1;
            // Bit i of the mask stands for champion i: mask 5 plays the cries of champions 0 and
            // 2. Unlike the ordinary door sound further down, a collision sound that cannot be
            // queued undoes the whole step.
            for (int i = 0; i < count; ++i) {
                if (!(r.hurt_mask & 1 << i)) continue;
                if (!tk2_game_load_candidate_queue_door_collision_noise(
                        c, map, x, y, 22, 138, c->party_state.champions[i].bytes[kCry], 100,
                        tick_and_mode(tick, 200)))
                    return fail(r.square_failed);
                ++r.sound_played;
            }
        } else {
            uint8_t *rec = creature_record(c, (uint16_t)creature);
            uint16_t ai_flags = 0;
            const Tk2AiDefinition *row = rec ? ai_row(c, rec[4]) : nullptr;
            uint8_t cls = 0;
            Tk2ItemClassResult cr{};
            if (!row || !tk2_game_load_candidate_attack_ai_flags(c, rec[4], &ai_flags) ||
                !tk2_v1_wmproject_query_cls2_from_record((uint16_t)creature, &c->dungeon, &cls,
                                                         &cr))
                return fail(r.square_failed);
            // The lowest state at which the door strikes. With door flag 0x20 it comes from bits 6
            // and 7 of the creature's flags: 0xC0 gives 3, so states 0 to 2 pass and 3 strikes.
            // Without that flag it is 1. Creature flag 0x20 lets the door pass at any state.
            const int threshold = (flags & 0x20) ? ai_flags >> 6 & 3 : 1;
            if ((ai_flags & 0x20) || state < threshold) {
                // The creature lets the door pass: no collision after all.
                hit = false;
                r.let_through = 1;
                // Nothing has been changed yet, so the copies are dropped and the door goes on to
                // its normal step below.
                tk2_v1_record_pool_set_free(&pool_copy);
                pool_copy = Tk2RecordPoolSet{};
                pool_taken = false;
                slots.clear();
            } else {
                int damage = strength;
                // Creatures with this bit take half, rounded down but at least 1: a strength of 7
                // gives 3, and a strength of 1 still gives 1.
                if (gk_le16(row->bytes + 24) & 0x1000) damage = damage / 2 > 0 ? damage / 2 : 1;
                const Tk2AttackCreatureHost host{c,          nullptr,     nullptr,     nullptr,
                                                 host_flags, host_base_hp, host_class, host_alloc,
                                                 host_cancel, host_schedule};
                Tk2AttackCreatureResult ar{};
                tk2_v1_caii_attack_creature_context(&c->dungeon, &c->caii_slots, nullptr,
                                                    &c->drop_seed, map, tick, creature, x, y, x,
                                                    y, 0x2006, 100, damage, &host, &ar);
                if (ar.refused) return fail(r.square_failed);
                r.hit_creature = 1;
                r.damage = damage;
                // The door goes back one state, from 3 to 2 for example. A threshold of 0 lets a
                // door in state 0 strike as well, and there it stays at 0.
                if (!write_state(state > 0 ? state - 1 : 0) ||
                    !tk2_game_load_candidate_queue_door_collision_noise(
                        c, map, x, y, 15, 2, cls, 70, tick_and_mode(tick, 128)) ||
                    !tk2_game_load_candidate_queue_door_collision_noise(
                        c, map, x, y, 21, 133, 254, 70, tick_and_mode(tick, 128)))
                    return fail(r.square_failed);
                r.sound_played = 2;
            }
        }
        if (hit) {
            // Sprung back: the door tries again two ticks later.
            if (!requeue(2)) return fail(r.square_failed);
            // The moving mark 0x400 is still set in flags, so the timer queued above will carry
            // the movement on.
            write_flags((uint16_t)(flags | 0x1000));
            return succeed();
        }
    }
    // The next state must lie in 0 to 4; anything else undoes the step. The tile is written only
    // when the state really changes.
    const int next = tk2_door_apply_toggle_step(state, closing ? 1 : 0);
    if (next < 0 || next >= 5 || (next != state && !write_state(next)))
        return fail(r.square_failed);
    const bool goal = closing ? next == TK2_DOOR_CLOSED : next == TK2_DOOR_OPEN;
    int32_t altar = -1;
    const int fallback =
        tk2_v1_wmproject_is_rebirth_altar(door[2], c->dungeon.descriptor_byte2[map],
                                          c->dungeon.descriptor_byte3[map],
                                          c->dungeon.descriptor_word14[map], &altar)
            ? altar
            : -1;
    // A door sound nobody can hear, or that the owner does not hold, is
    // only dropped.
    if (tk2_game_load_candidate_queue_door_collision_noise(
            c, map, x, y, 14, goal && next == TK2_DOOR_CLOSED ? 143 : 142, fallback, 95,
            tick_and_mode(tick, 128)))
        r.sound_played = 1;
    // Short of the goal, the door is queued for the next tick and 0x1400 keeps the moving mark
    // set. At the goal no timer is queued and the mark is cleared, so the door rests until
    // something starts it again.
    if (!goal) {
        if (!requeue(1)) return fail(r.square_failed);
        write_flags((uint16_t)(flags | 0x1400));
    } else {
        write_flags((uint16_t)(flags & ~0x400));
    }
    return succeed();
}
