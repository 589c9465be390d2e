/*
 * Carries out the timer that puts a new creature on a dungeon square of a loaded candidate. The
 * timer is taken inside a frame that saves the affected state; the square and type are then
 * checked, a record is allocated, filled and linked, and the creature is activated and its sound
 * queued. When the creature pool is full, a census of the other maps looks for one creature to
 * delete, and the small callbacks answer the deletion's questions about it. A failure after the
 * frame has opened puts the frame back, and it is kept only once every step has succeeded.
 */
#include "tk2/unwired/tk2_unwired_new_creature.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "shared/core/gk_bytes.h"
#include "tk2/unwired/tk2_unwired_candidate_timers.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/runtime/tk2_v1_creature_anim.h"
#include "tk2/runtime/creatures/tk2_v1_creature_delete.h"
#include "tk2/rules/tk2_v1_drops.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/runtime/timers/tk2_v1_source_timer.h"
#include "tk2/data/tk2_v1_game_load_sound.h"
#include "tk2/sound/tk2_v1_sound_queue.h"
#include "tk2/world/tk2_v1_candidate_doors.h"

namespace {

constexpr uint16_t kEnd = 0xFFFE, kNone = 0xFFFF;
constexpr int kCreatureDb = 4, kCreatureSize = 16;

// Null when the type has no row. Callers read the row as little-endian words: the flags at offset
// 0 and the base for hit points at offset 4.
const Tk2AiDefinition *ai_row(const Tk2GameLoadCandidate *c, int type) {
    const Tk2AiDefinition *row = nullptr;
    return tk2_v1_caii_source_owner_ai_spec_def(&c->ai_source, type, &row) ? row : nullptr;
}

// On failure out is left untouched, so a default set by the caller survives.
bool gdat_word(const Tk2GameLoadCandidate *c, int type, int sub, uint16_t *out) {
    int16_t v = 0;
    if (!c->graphics || !tk2_v1_asset_load_word_value(c->graphics, 15, type, sub, &v)) return false;
    *out = (uint16_t)v;
    return true;
}

// Graphics words 10 to 20 of a creature type: the drops it leaves.
bool drop_words(const Tk2GameLoadCandidate *c, int type, uint16_t words[11]) {
    // Stops at the first missing word and leaves the later ones unset, so the array may be used
    // only after a true answer.
    for (int i = 0; i < 11; ++i)
        if (!gdat_word(c, type, 10 + i, &words[i])) return false;
    return true;
}

// The defaults stand for nothing found. Apart from count, the fields describe one creature, the
// first that qualifies.
struct Census {
    uint16_t count = 0, found = 0, link = kNone, map = kNone, x = kNone, y = kNone, slot = kNone;
    int32_t slot_matches = 0;
    uint16_t slot_timer = 0;
    int32_t timer_pending = 0;
    uint16_t possessions = kEnd, ai_flags = 0;
    int32_t has_ai = 0;
    uint16_t word1 = 0;
    int32_t word1_present = 0, all_words = 0, recyclable = 0;
};

// Walks the thing list of each square and counts creatures, going on counting after one has been
// found. It changes nothing, so it serves both the public report and the recycling step.
Census run_census(const Tk2GameLoadCandidate *c) {
    Census k;
    if (!c || !c->pool.valid || !c->dungeon.image) return k;
    // All records of all pools together. A list that takes more steps than this must be repeating
    // itself, so the bound ends a looping list.
    int64_t bound = 0;
    for (const Tk2RecordPool &p : c->pool.pools) bound += (int64_t)p.count + p.extension_count;
    Census nothing;
    for (int m = 0; m < c->dungeon.map_count && m < TK2_DUNGEON_MAX_MAPS; ++m) {
        // Creatures on the current map and on the party's map are neither counted nor offered for
        // deletion.
        if (m == c->current_map || m == c->party_map) continue;
        for (int x = 0; x < c->dungeon.width[m]; ++x)
            for (int y = 0; y < c->dungeon.height[m]; ++y) {
                int32_t link = tk2_v1_dungeon_get_first_thing(&c->dungeon, m, x, y);
                for (int64_t i = 0; link >= 0 && link < kEnd && i < bound; ++i) {
                    const uint8_t *r = tk2_v1_record_pool_address(&c->pool, link);
                    uint16_t next = 0;
                    // A link that cannot be resolved ends the census. What was found so far is
                    // dropped and only the count is kept, so recycling cannot go ahead on a
                    // damaged list.
                    if (!r || !tk2_v1_record_pool_next_link(&c->pool, link, &next)) {
                        nothing.count = k.count;
                        return nothing;
                    }
                    // Bits 10 to 13 of a link select the pool and the low ten bits the record:
                    // 0x1005 is record 5 of pool 4, a creature.
                    if ((link >> 10 & 15) == kCreatureDb &&
                        tk2_v1_record_pool_record_size(kCreatureDb) >= kCreatureSize) {
                        if (k.count != 0xFFFF) ++k.count;
                        const uint16_t possessions = tk2_v1_record_pool_read_word(&c->pool, r + 2);
                        // Only a creature whose possessions list is not empty and whose byte 15
                        // has the bit of value 4 clear is picked. The first match is final, and
                        // recyclable is judged for it alone.
                        if (!k.found && possessions != kEnd && !(r[15] & 4)) {
                            k.found = 1;
                            k.link = (uint16_t)link;
                            k.map = (uint16_t)m;
                            k.x = (uint16_t)x;
                            k.y = (uint16_t)y;
                            k.possessions = possessions;
                            k.slot = r[5];
                            const int type = r[4];
                            k.word1_present = gdat_word(c, type, 1, &k.word1);
                            uint16_t words[11];
                            k.all_words = drop_words(c, type, words);
                            if (const Tk2AiDefinition *row = ai_row(c, type)) {
                                k.has_ai = 1;
                                k.ai_flags = gk_le16(row->bytes);
                            }
                            // Byte 5 is the creature's slot number; it is checked against the
                            // capacity before indexing, which also keeps out 255 when there are no
                            // more than 255 slots.
                            if (c->caii_slots.valid && c->caii_slots.slots &&
                                r[5] < c->caii_slots.capacity) {
                                const Tk2CaiiSlot &s = c->caii_slots.slots[r[5]];
                                // The slot must name this very record, as a slot number left in a
                                // record may belong to another creature by now.
                                k.slot_matches = s.record == (link & 0x3FF);
                                k.slot_timer = s.ticket;
                                k.timer_pending = s.ticket >= 1 && s.ticket <= 0xFFFE;
                            }
                            // Deletion needs the AI row and all eleven drop words, no pending
                            // ticket, and either no slot (255) or one that points back. Graphics
                            // word 1 may be missing only if bit 0 of the AI flags is set.
                            k.recyclable = k.has_ai && k.all_words && !k.timer_pending &&
                                           (r[5] == 255 || k.slot_matches) &&
                                           (k.word1_present || (k.ai_flags & 1));
                        }
                    }
                    link = next;
                }
            }
    }
    return k;
}

// These adapters fit the candidate's lookups to the deletion's callbacks; user must be the
// candidate itself.
int delete_flags(void *user, int type, uint16_t *out) {
    return tk2_v1_game_load_candidate_delete_ai_flags(user, type, out);
}
int delete_class(void *user, int type, uint16_t *out) {
    return tk2_v1_game_load_candidate_delete_gdat_word1(user, type, out);
}
// The deletion sends its home message as a set action on the square's
// first cell.
int delete_message(void *user, int map, int x, int y, uint32_t due) {
    // The queue position is not passed back; the deletion learns only whether the message was
    // queued.
    int index = 0;
    return tk2_v1_game_load_candidate_delete_invoke(user, map, x, y, 0, 0, due, &index);
}

}  // namespace

// Each output is optional. A null or invalid candidate gives the census defaults, such as 0xFFFF
// for link and 0xFFFE for possessions.
void tk2_v1_game_load_candidate_recycler_census(
    const Tk2GameLoadCandidate *c, uint16_t *creature_count, uint16_t *found, uint16_t *link,
    uint16_t *map, uint16_t *x, uint16_t *y, uint16_t *slot, int32_t *slot_matches,
    uint16_t *slot_timer, int32_t *timer_pending, uint16_t *possessions, uint16_t *ai_flags,
    int32_t *has_ai, uint16_t *word1, int32_t *word1_present, int32_t *all_words,
    int32_t *recyclable) {
    const Census k = run_census(c);
    if (creature_count) *creature_count = k.count;
    if (found) *found = k.found;
    if (link) *link = k.link;
    if (map) *map = k.map;
    if (x) *x = k.x;
    if (y) *y = k.y;
    if (slot) *slot = k.slot;
    if (slot_matches) *slot_matches = k.slot_matches;
    if (slot_timer) *slot_timer = k.slot_timer;
    if (timer_pending) *timer_pending = k.timer_pending;
    if (possessions) *possessions = k.possessions;
    if (ai_flags) *ai_flags = k.ai_flags;
    if (has_ai) *has_ai = k.has_ai;
    if (word1) *word1 = k.word1;
    if (word1_present) *word1_present = k.word1_present;
    if (all_words) *all_words = k.all_words;
    if (recyclable) *recyclable = k.recyclable;
}

// A missing row leaves 0 in out and returns 0, so a real flags value of 0 can be told apart only
// by the return value. A null out also returns 0.
int tk2_v1_game_load_candidate_delete_ai_flags(void *user, int type, uint16_t *out) {
    const auto *c = static_cast<const Tk2GameLoadCandidate *>(user);
    if (out) *out = 0;
    const Tk2AiDefinition *row = c ? ai_row(c, type) : nullptr;
    if (!row || !out) return 0;
    *out = gk_le16(row->bytes);
    return 1;
}

// Unlike the flags lookup, this accepts a null out and then just reports whether the word exists.
int tk2_v1_game_load_candidate_delete_gdat_word1(void *user, int type, uint16_t *out) {
    const auto *c = static_cast<const Tk2GameLoadCandidate *>(user);
    uint16_t v = 0;
    const bool found = c && gdat_word(c, type, 1, &v);
    if (out) *out = v;
    return found ? 1 : 0;
}

// Queues a type 4 timer for a square. Negative arguments and maps above 255 are refused, because
// the fields are packed into bytes below.
int tk2_v1_game_load_candidate_delete_invoke(void *user, int map, int x, int y, int cell,
                                             int action, uint32_t tick, int *out_index) {
    auto *c = static_cast<Tk2GameLoadCandidate *>(user);
    if (out_index) *out_index = 0;
    if (!c || !c->timers || c->timer_capacity <= 0 || map < 0 || x < 0 || y < 0 || cell < 0 ||
        action < 0 || map >= 256)
        return 0;
    Tk2Timer t{};
    // The map takes the top byte and the tick the lower 24 bits, so higher tick bits are dropped:
    // map 3 at tick 0x01000005 becomes 0x03000005.
    t.due_map = (uint32_t)map << 24 | (tick & 0xFFFFFFu);
    t.type = 4;
    t.actor = action == 0 ? 1 : action == 1 ? 3 : action == 2 ? 2 : 0;
    // x is the low byte and y the high one: x 5, y 7 gives 0x0705. The next word packs the cell
    // low and the action high.
    t.word_a = (uint16_t)((x & 0xFF) | (y & 0xFF) << 8);
    t.word_b = (uint16_t)(action << 8 | (cell & 0xFF));
    const int16_t index = tk2_v1_timer_queue(&c->queue, &t);
    if (index < 0) return 0;
    // Reported one higher than the queue index, so that 0 can mean nothing was queued.
    if (out_index) *out_index = index + 1;
    return 1;
}

// Returns 1 only when the sound was really queued. The timer handler treats 0 as a reason to undo
// the whole creature.
int tk2_candidate_queue_new_creature_sound(Tk2GameLoadCandidate *c, int creature_type,
                                           uint8_t sound, int x, int y, uint32_t tick) {
    if (!c) return 0;
    Tk2GameLoadSoundOwner &o = c->sound;
    if (!o.valid || !o.second_valid || !o.enable[0] || !o.entries || !o.entry_count ||
        !o.entry_capacity)
        return 0;
    // A queue of its own over the owner's entries; its state goes back
    // into the owner only when the sound was queued.
    auto queue = std::make_unique<Tk2SoundQueue>();
    if (!tk2_v1_game_load_sound_owner_load_queue(&o, queue.get())) return 0;
    const Tk2SoundListener listener = tk2_game_load_candidate_sound_listener(c, c->current_map, tick);
    Tk2SoundRequestResult heard{};
    if (tk2_v1_sound_queue_noise_gen1(queue.get(), 15, creature_type, sound, 70, 128, x, y, 1,
                                      &listener, &heard) != 1)
        return 0;
    tk2_v1_game_load_sound_owner_store_queue(&o, queue.get());
    return 1;
}

namespace {

bool is_new_creature(int type) { return type == TK2_CANDIDATE_NEW_CREATURE_TIMER_TYPE; }

int abs_int(int v) { return v < 0 ? -v : v; }

}  // namespace

// Handles one due timer completely or not at all. The result says which step stopped it, and the
// census fields are filled only when the pool was full.
int tk2_v1_game_load_runtime_session_candidate_proceed_alloc_creature_timer(
    Tk2GameLoadCandidate *c, uint32_t tick, Tk2CandidateNewCreatureResult *result) {
    Tk2CandidateNewCreatureResult r{};
    r.tick = tick;
    r.type = TK2_CANDIDATE_NEW_CREATURE_TIMER_TYPE;
    r.multiplier = 7;
    r.caii_slot = r.caii_timer = -1;
    r.link = r.x = r.y = kNone;
    r.census_link = r.census_map = r.census_x = r.census_y = r.census_slot = kNone;
    r.census_possessions = kEnd;
    // Each return goes through here, so the caller's result is written once, at the end. A failed
    // run never reports a check value.
    auto finish = [&](int answer) {
        r.processed = r.consumed = answer;
        if (!answer) r.check = 0;
        if (result) *result = r;
        return answer;
    };
    Tk2CandidateTimerFrame f;
    // The saved parts are those the steps below can change: records, dungeon image, creature
    // slots, sound and the random seed. Changing anything further would call for saving it too.
    switch (tk2_candidate_timer_frame_begin(
        &f, c, tick,
        TK2_FRAME_SAVE_POOL | TK2_FRAME_SAVE_IMAGE | TK2_FRAME_SAVE_CAII | TK2_FRAME_SAVE_SOUND |
            TK2_FRAME_SAVE_SEED,
        is_new_creature)) {
    case TK2_FRAME_READY: break;
    case TK2_FRAME_INVALID: r.invalid_candidate = 1; return finish(0);
    case TK2_FRAME_COPY_FAILED: return finish(0);
    case TK2_FRAME_HEAD_OUT_OF_RANGE:
    case TK2_FRAME_OTHER_TYPE: r.other_type = 1; return finish(0);
    default: r.nothing_due = 1; return finish(0);
    }
    // Takes the flag by reference into r, so it must be set before finish copies r out. Use it for
    // any failure once the frame is ready; a bare finish would skip putting the state back.
    auto fail = [&](int32_t &flag) {
        flag = 1;
        tk2_candidate_timer_frame_put_back(&f);
        return finish(0);
    };
    if (!tk2_candidate_timer_frame_take(&f)) return fail(r.nothing_due);
    const Tk2Timer t = f.head;
    const int map = tk2_timer_map(t);
    const int x = tk2_candidate_timer_byte6(t), y = tk2_candidate_timer_byte7(t);
    const int type = tk2_candidate_timer_byte8(t);
    r.creature_type = (uint8_t)type;
    r.x = (uint16_t)x;
    r.y = (uint16_t)y;
    // The map is tested first because it indexes the width and height, and the switch comes last,
    // when the square is known to exist.
    if (map >= c->dungeon.map_count || x >= c->dungeon.width[map] || y >= c->dungeon.height[map] ||
        !tk2_candidate_timer_frame_switch_map(&f, map))
        return fail(r.bad_square);
    // A square holding a creature or the party is refused before any random number is drawn or any
    // record allocated.
    if (tk2_v1_get_creature_at(&c->dungeon, map, x, y) >= 0 ||
        (c->party_map == map && c->party_x == x && c->party_y == y))
        return fail(r.occupied);
    const Tk2AiDefinition *row = ai_row(c, type);
    const uint16_t base = row ? gk_le16(row->bytes + 4) : 0;
    if (!row || base == 0) return fail(r.no_ai);

    // Facing: now and then random, otherwise towards the party along the
    // longer distance, a tie broken by a random bit.
    int facing = tk2_v1_drops_randdir(&c->drop_seed);
    // A first draw of 0 asks for a second, purely random one. With the party at (5,5), a creature
    // at (5,9) gets facing 0, one at (5,1) gets 2, one at (9,5) gets 3 and one at (2,5) gets 1.
    if (facing != 0) {
        const int dx = x - c->party_x, dy = y - c->party_y;
        int ax = abs_int(dx), ay = abs_int(dy);
        // Lengthening one axis by 1 settles the tie for the comparison below; dx and dy keep their
        // signs. The draws share drop_seed with the hit points, so an added or moved draw changes
        // those as well.
        if (ax == ay) {
            if (tk2_v1_drops_randbit(&c->drop_seed))
                ++ax;
            else
                ++ay;
        }
        facing = ax < ay ? (dy < 1 ? 2 : 0) : (dx >= 1 ? 3 : 1);
    } else {
        facing = tk2_v1_drops_randdir(&c->drop_seed);
    }
    r.facing = (uint8_t)facing;

    // A full 16-byte record is written later, so a pool with smaller records is never allocated
    // from.
    const bool sized = tk2_v1_record_pool_record_size(kCreatureDb) >= kCreatureSize;
    int32_t link = sized ? tk2_v1_record_pool_alloc_new_record(&c->pool, kCreatureDb) : -1;
    if (link < 0) {
        r.recycled = 1;
        const Census k = run_census(c);
        r.census_count = k.count;
        r.census_found = k.found;
        r.census_link = k.link;
        r.census_map = k.map;
        r.census_x = k.x;
        r.census_y = k.y;
        r.census_slot = k.slot;
        r.census_slot_matches = k.slot_matches;
        r.census_slot_timer = k.slot_timer;
        r.census_timer_pending = k.timer_pending;
        r.census_possessions = k.possessions;
        r.census_ai_flags = k.ai_flags;
        r.census_has_ai = k.has_ai;
        r.census_word1 = k.word1;
        r.census_word1_present = k.word1_present;
        r.census_all_words = k.all_words;
        r.census_recyclable = k.recyclable;
        // A throwaway flag: failures in recycling have no field of their own and show as recycled
        // together with the census values.
        int32_t none = 0;
        // The deletion works on the victim's map, so the frame moves there first and must be moved
        // back before the new creature is placed.
        if (!k.found || !k.recyclable || !tk2_candidate_timer_frame_switch_map(&f, k.map))
            return fail(none);
        uint16_t words[11];
        const uint8_t *victim = tk2_v1_record_pool_address(&c->pool, k.link);
        if (!victim || !drop_words(c, victim[4], words)) return fail(none);
        // The deletion gets an empty queue of its own, discarded afterwards, while its message
        // goes through delete_message into the candidate's queue. The census has already turned
        // down a victim with a pending ticket.
        auto scratch = std::make_unique<Tk2TimerQueue>();
        tk2_v1_source_timer_queue_init(scratch.get());
        const Tk2DropParty party{c->party_map, c->party_x, c->party_y, c->party_facing};
        Tk2CreatureDeleteResult dr{};
        if (tk2_v1_delete_creature_record_full_with_context_and_invoke(
                &c->pool, &c->dungeon, &c->caii_slots, scratch.get(), &c->drop_seed, k.map, tick,
                k.x, k.y, &party, words, delete_flags, c, delete_class, c, delete_message, c,
                &dr) != 1 ||
            !dr.success || !tk2_candidate_timer_frame_switch_map(&f, map))
            return fail(none);
        // Deleting should have freed one creature record; if the pool still has none, the run is
        // undone, deletion included.
        link = sized ? tk2_v1_record_pool_alloc_new_record(&c->pool, kCreatureDb) : -1;
        if (link < 0) return fail(none);
    }

    // Seven eighths of the base plus a random part. A base of 80 gives 560, so 70 plus a draw with
    // argument 9. The added 1 keeps that argument from being 0.
    const uint32_t scaled = (uint32_t)base * 7u;
    const uint32_t hp = scaled / 8u + tk2_v1_drops_rand16(&c->drop_seed, (uint16_t)(scaled / 64u + 1u));
    // The record stores hit points in 16 bits, and 0 is refused. A base of 1 gives 7 / 8 = 0, so
    // there the value rests on the draw alone.
    if (hp < 1 || hp > 65535) return fail(r.no_ai);
    r.hit_points = (uint16_t)hp;
    r.link = (uint16_t)link;

    // The record lives both in the pool and in the dungeon image. Both addresses are fetched
    // before either is written, and both get the same bytes.
    uint8_t *rec = tk2_v1_record_pool_address_mut(&c->pool, link);
    int db = -1, index = -1, size = 0;
    uint8_t *image = tk2_v1_dungeon_get_thing_record(&c->dungeon, (uint16_t)link, &db, &index, &size);
    if (!rec || !image || size < kCreatureSize) return fail(r.occupied);
    // Bytes not set below stay 0. Words 0 and 2 are the next link and the possessions, both ended;
    // byte 5 holds 0xFF until a slot is assigned; hit points go low byte first, so 300 is stored
    // as 0x2C, 0x01.
    uint8_t fresh[kCreatureSize] = {};
    tk2_v1_record_pool_write_word(&c->pool, fresh, kEnd);
    tk2_v1_record_pool_write_word(&c->pool, fresh + 2, kEnd);
    fresh[4] = (uint8_t)type;
    fresh[5] = 0xFF;
    fresh[6] = (uint8_t)(hp & 0xFF);
    fresh[7] = (uint8_t)(hp >> 8);
    fresh[8] = fresh[9] = 0xFF;
    // Facing 2 gives 0xFA. The bit of value 4, which the census tests, stays clear.
    fresh[15] = (uint8_t)(facing | 0xF8);
    std::memcpy(rec, fresh, sizeof fresh);
    std::memcpy(image, fresh, sizeof fresh);
    const int first = tk2_v1_dungeon_get_first_thing(&c->dungeon, map, x, y);
    if (first < 0) return fail(r.occupied);
    // The append works on a local head because it may change it, as when the square was empty. The
    // head is then stored on the square, and the chain is copied to the image so that both copies
    // agree.
    uint16_t head = (uint16_t)first;
    if (!tk2_v1_record_pool_append_to_list(&c->pool, &head, link) ||
        tk2_v1_dungeon_set_first_thing(&c->dungeon, map, x, y, head) != 0 ||
        !tk2_v1_game_load_record_chain_copy_to_image(c, map, x, y))
        return fail(r.occupied);

    // The returned slot is checked against the capacity before it is used as an index below.
    Tk2CandidateActivateResult ar{};
    if (tk2_v1_game_load_runtime_session_candidate_activate_moverec_caii(c, (uint16_t)link, x, y,
                                                                        &ar) != 1 ||
        !ar.ok || ar.slot < 0 || ar.slot >= c->caii_slots.capacity)
        return fail(r.not_activated);
    r.caii_slot = ar.slot;
    r.caii_timer = ar.timer;
    Tk2CaiiSlot &slot = c->caii_slots.slots[ar.slot];
    // The animation step works on copies; the slot receives them only after the step has given a
    // valid answer.
    uint16_t sequence = slot.anim_sequence, frame = slot.anim_frame;
    const uint8_t *cursor = nullptr;
    Tk2ThinkTiming timing{};
    timing.map_a = c->current_map;
    timing.map_b = c->party_map;
    timing.tick = tick;
    Tk2AnimResult anim{};
    const uint32_t due = tk2_v1_creature_something_1c9a_0a48_with_ai_spec(
        &c->dungeon, &c->caii_slots, c->graphics, row, &c->drop_seed, (uint16_t)link, &sequence,
        &frame, &cursor, &timing, &anim);
    if (due == 0 || !anim.valid) return fail(r.not_activated);
    slot.anim_sequence = sequence;
    slot.anim_frame = frame;
    if (anim.sound_requested) {
        r.sound_byte = anim.sound;
        // A sound that cannot be queued fails the run, so the placed and activated creature is
        // taken back too.
        if (!tk2_candidate_queue_new_creature_sound(c, type, anim.sound, x, y, tick))
            return fail(r.sound_failed);
        r.sound_queued = 1;
    }
    // Mixes the square, link, type and sound into one value. For y 7, link 0x1005, x 5, type 3 and
    // no sound it is 0x03051002.
    r.check = tk2_candidate_timer_check(c, (uint32_t)y ^ ((uint32_t)link | (uint32_t)x << 16) ^
                                               (uint32_t)type << 24 ^ (uint32_t)r.sound_byte << 8);
    // Must stay after the last step that can fail, since fail relies on being able to put the
    // frame back.
    tk2_candidate_timer_frame_keep(&f);
    return finish(1);
}
