/*
 * Removes a creature from a square as one undoable step over the record pool, the dungeon image,
 * the creature slots, the timers and the random seed. The delete variants share one function,
 * which finds the first creature on the square, takes a Snapshot, sends the home message, cuts the
 * record, drops what it carried, frees it and copies the changes into the image. A failure after
 * the snapshot restores it. The drop code can also be called alone, and then a failure keeps the
 * items already moved. Chains are walked with a step limit, so a looping one ends in an error.
 */
#include "tk2/runtime/creatures/tk2_v1_creature_delete.h"

#include <cstring>
#include <memory>
#include <vector>

#include "tk2/runtime/tk2_runtime_missile_moves.h"
#include "tk2/rules/tk2_v1_drops.h"
#include "tk2/rules/tk2_v1_item_weight.h"

namespace {

constexpr int kCreatureDb = 4;
constexpr int kMissileDb = 14;

constexpr const char *kDeleteProvenance =
    "Title C creature deletion: home message, cut from the square, drops and\n"
    "possessions, record freed; any failure restores the world.\n";
constexpr const char *kDropProvenance =
    "Title C dropped possessions: generated drops, then every carried item to\n"
    "the square (a new cell for a walking creature), missiles freed.\n";

// Bits 10 to 13 of a link name the database; the ten bits below are the record index and the two
// above the cell.
int database_of(uint16_t link) { return link >> 10 & 15; }

bool loaded(const Tk2RecordPoolSet *pool) { return pool && pool->valid; }

bool square_ok(const Tk2Dungeon *d, int map, int x, int y) {
    return d && map >= 0 && map < d->map_count && x >= 0 && x <= 255 && y >= 0 && y <= 255;
}

// The callback with a context wins over the plain one. With neither, the result is 0, which
// callers treat as no answer.
int type_flags(Tk2AiFlagsFn plain, Tk2TypeFlagsCtxFn with, void *context, int type, uint16_t *out) {
    if (with) return with(context, type, out);
    if (plain) return plain(type, out);
    return 0;
}

// Everything a deletion may change, taken before its first change.
struct Snapshot {
    std::unique_ptr<Tk2TimerQueue> timers;
    uint32_t seed = 0;
    Tk2RecordPoolSet pool{};
    // True while this object owns the cloned pool. restore hands the clone over and clears it, so
    // the destructor does not free it a second time.
    bool pool_taken = false;
    std::vector<uint8_t> image;
    std::vector<Tk2CaiiSlot> slots;
    Tk2CaiiSlots slot_header{};

    // A false result leaves the world untouched, and the destructor releases a clone already made.
    // The image, the seed and the slots are skipped when absent.
    bool take(Tk2RecordPoolSet *p, const Tk2Dungeon *d, const Tk2CaiiSlots *s, const Tk2TimerQueue *q,
              const uint32_t *sd) {
        timers.reset(new (std::nothrow) Tk2TimerQueue(*q));
        if (!timers) return false;
        if (sd) seed = *sd;
        if (!tk2_v1_record_pool_set_clone(&pool, p)) return false;
        pool_taken = true;
        if (d->image) image.assign(d->image, d->image + d->size);
        if (s && s->slots && s->capacity > 0) {
            slots.assign(s->slots, s->slots + s->capacity);
            slot_header = *s;
        }
        return true;
    }
    void restore(Tk2RecordPoolSet *p, Tk2Dungeon *d, Tk2CaiiSlots *s, Tk2TimerQueue *q, uint32_t *sd) {
        *q = *timers;
        if (sd) *sd = seed;
        // The saved bytes go back into the existing buffer, so its size must be the same as when
        // the snapshot was taken.
        if (!image.empty() && d->image && d->size == image.size())
            std::memcpy(d->image, image.data(), image.size());
        if (s && !slots.empty() && s->slots && s->capacity == slot_header.capacity) {
            std::memcpy(s->slots, slots.data(), slots.size() * sizeof(Tk2CaiiSlot));
            s->in_use = slot_header.in_use;
            s->valid = slot_header.valid;
        }
        // The changed pool is released first and the clone takes its place, so record addresses
        // fetched before a rollback must not be used after it.
        tk2_v1_record_pool_set_free(p);
        *p = pool;
        pool_taken = false;
    }
    ~Snapshot() {
        if (pool_taken) tk2_v1_record_pool_set_free(&pool);
    }
};

// The chain from `link` on the record database's links, at most `budget`
// records; false when it does not end within them.
bool pool_chain(const Tk2RecordPoolSet *pool, uint16_t link, int64_t budget, std::vector<uint16_t> *out) {
    out->clear();
    for (int64_t steps = 0; steps < budget; ++steps) {
        if (link == TK2_LINK_END) return true;
        uint16_t next = 0;
        if (link == TK2_LINK_FREE || !tk2_v1_record_pool_next_link(pool, link, &next)) return false;
        out->push_back(link);
        link = next;
    }
    return false;
}

// Compares without the cell bits, because a dropped item may have been given a new cell: 0x1403
// and 0x9403 are the same record.
bool listed(const std::vector<uint16_t> &chain, uint16_t link) {
    for (uint16_t l : chain)
        if ((l & 0x3FFF) == (link & 0x3FFF)) return true;
    return false;
}

// The dungeon image holds its own copy of every record, whose chains the
// game draws and walks. After a removal made on the record database, the
// square's chain is copied into it: the next links of the records that
// stayed, whole the records the removal wrote (those it dropped or
// generated there), and whole the records it freed (the creature and the
// missiles it held).
bool mirror_removal(const Tk2RecordPoolSet *pool, Tk2Dungeon *d, int map, int x, int y, uint16_t creature,
                    const std::vector<uint16_t> &stayed, const std::vector<uint16_t> &possessions) {
    // The first two bytes of a record are its next link, so a record that stayed needs just those
    // copied. A record the image has no room for fails the copy, and with it the deletion.
    auto copy = [&](uint16_t link, bool whole) {
        const uint8_t *from = tk2_v1_record_pool_address(pool, link);
        int size = 0;
        uint8_t *to = tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, &size);
        const int bytes = whole ? tk2_v1_record_pool_record_size(database_of(link)) : 2;
        if (!from || !to || bytes < 2 || size < bytes) return false;
        std::memcpy(to, from, (size_t)bytes);
        return true;
    };
    // The head comes from the dungeon, where cut and drop have already updated it, so the walk on
    // the pool sees the chain as it is after the removal.
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    std::vector<uint16_t> now;
    if (!pool_chain(pool, first < 0 ? TK2_LINK_END : (uint16_t)first, walk_budget_total(pool), &now))
        return false;
    for (uint16_t link : now)
        if (!copy(link, !listed(stayed, link))) return false;
    if (!copy(creature, true)) return false;
    // Possessions now on the square were copied in the loop above, so what is left here are the
    // ones that were freed.
    for (uint16_t link : possessions)
        if (!listed(now, link) && !copy(link, true)) return false;
    return true;
}

// A deletion asked without the callbacks it needs is refused before it
// touches anything.
int refuse_without_callbacks(Tk2CreatureDeleteResult *result) {
    if (result) {
        *result = {};
        result->refused = 1;
        result->link = result->type = -1;
        result->provenance = kDeleteProvenance;
    }
    return 0;
}

}  // namespace

// One round more than there are records, since seeing the end mark takes a round of its own: 100
// records give 101, enough for a chain through all of them, while a loop runs out of rounds.
int64_t walk_budget_total(const Tk2RecordPoolSet *pool) {
    return tk2_v1_record_pool_total_records(pool) + 1;
}

// Answers 0 for an unloaded pool, a free link, an unreadable record and a chain that loops. The
// drop code asks this before its first change, so a broken chain is refused with nothing moved.
int chain_terminates(const Tk2RecordPoolSet *pool, uint16_t link) {
    if (!loaded(pool)) return 0;
    const int64_t bound = tk2_v1_record_pool_total_records(pool) + 2;
    for (int64_t steps = 0; steps < bound; ++steps) {
        if (link == TK2_LINK_END) return 1;
        uint16_t next = 0;
        if (link == TK2_LINK_FREE || !tk2_v1_record_pool_next_link(pool, link, &next)) return 0;
        link = next;
    }
    return 0;
}

// On the party's square the cell is the party's facing plus a drawn bit, wrapped to four: facing 3
// with a bit of 1 gives 0. Elsewhere the direction is drawn alone. Both paths draw from the seed,
// so the order of calls affects later random results.
int draw_direction(uint32_t *seed, int x, int y, int party_x, int party_y,
                               int party_facing) {
    if (x == party_x && y == party_y) return (party_facing + tk2_v1_drops_randbit(seed)) & 3;
    return tk2_v1_drops_randdir(seed) & 3;
}

// Generated drops are placed before the carried items, and both are appended to the same chain
// through the local head. There is no rollback here: a failure after the first placement leaves
// what was already moved, and the deletion relies on its own snapshot for that.
int tk2_v1_drop_creature_possession_impl(Tk2RecordPoolSet *pool, Tk2Dungeon *dungeon, int map,
                                         uint32_t *seed, Tk2AiFlagsFn plain_flags,
                                         Tk2TypeFlagsCtxFn flags, void *flags_context,
                                         uint16_t link, int x, int y, int mode,
                                         const Tk2DropParty *party, const uint16_t *drop_words,
                                         Tk2DropPlacement *list, int capacity,
                                         Tk2DropResult *result) {
    Tk2DropResult scratch{};
    Tk2DropResult &r = result ? *result : scratch;
    r = {};
    r.provenance = kDropProvenance;
    r.first_drop_spec = r.first_drop_database = -1;
    const uint8_t *creature = loaded(pool) ? tk2_v1_record_pool_address(pool, link) : nullptr;
    if (!square_ok(dungeon, map, x, y) || !creature || database_of(link) != kCreatureDb) {
        r.refused = 1;
        return 0;
    }
    if (mode == TK2_DROP_NOTHING) {
        r.success = 1;
        return 1;
    }
    const int first = tk2_v1_dungeon_get_first_thing(dungeon, map, x, y);
    const int tile = tk2_v1_dungeon_get_tile_raw(dungeon, map, x, y);
    // Bit 0x10 of the tile says that the square has things, so a missing first thing there is a
    // contradiction. With the bit clear the square is empty and may receive the drops.
    if (first < 0 && (tile < 0 || (tile & 0x10))) {
        r.no_first_thing = 1;
        return 0;
    }
    uint16_t head = first < 0 ? TK2_LINK_END : (uint16_t)first;
    // The word at offset 2 of the creature is the head of its possession chain. It is followed to
    // its end before anything is placed.
    const uint16_t possessions = tk2_v1_record_pool_read_word(pool, creature + 2);
    if (possessions != TK2_LINK_END && !chain_terminates(pool, possessions)) {
        r.broken_possessions = 1;
        return 0;
    }
    // A party on another map gets -1, which no checked coordinate can equal, so draw_direction
    // then ignores its facing.
    const int px = party && party->map == map ? party->x : -1;
    const int py = party && party->map == map ? party->y : -1;
    const int facing = party ? party->facing : 0;
    // The square's head is stored back whenever a chain edit moved it.
    auto store_head = [&](uint16_t before) {
        if (head == before) return true;
        // A square that was empty has no first thing to replace and needs an insertion. Later
        // items are appended behind that new head and leave it alone.
        if (first < 0) return tk2_v1_dungeon_insert_first_thing_empty_tile(dungeon, map, x, y, head) == 0;
        return tk2_v1_dungeon_set_first_thing(dungeon, map, x, y, head) == 0;
    };
    if (mode == TK2_DROP_ALL) {
        // Missing drop words are noted but do not fail the call; the carried items are still
        // dropped.
        if (!drop_words) {
            r.no_drop_words = 1;
        } else {
            if (!seed) {
                r.no_seed = 1;
                return 0;
            }
            if (!chain_terminates(pool, head)) {
                r.broken_square = 1;
                return 0;
            }
            std::vector<Tk2DropPlacement> placed(TK2_DROP_SLOTS * 24);
            int attempted = 0;
            const uint16_t before = head;
            r.drops_placed = tk2_v1_drops_place_source_slots(pool, dungeon, map, drop_words, seed, x, y,
                                                             facing, px, py, &head, placed.data(),
                                                             (int)placed.size(), &attempted);
            r.drops_attempted = attempted;
            // attempted can exceed the room in placed, so the loop is limited by both. list gets
            // at most capacity entries, and the first placement that was really appended is the
            // one reported.
            for (int i = 0; i < attempted && i < (int)placed.size(); ++i) {
                if (placed[i].appended && r.first_drop_spec < 0) {
                    r.first_drop_spec = placed[i].item_spec;
                    r.first_drop_database = (int32_t)placed[i].database;
                }
                if (list && i < capacity) list[i] = placed[i];
            }
            if (!store_head(before)) {
                r.broken_square = 1;
                return 0;
            }
        }
    }
    if (possessions == TK2_LINK_END) {
        r.success = 1;
        return 1;
    }
    uint16_t type_word = 0;
    // Asked after the empty check, so a creature that carries nothing does not need a flags
    // answer.
    if (!type_flags(plain_flags, flags, flags_context, creature[4], &type_word)) {
        r.no_flags = 1;
        return 0;
    }
    const bool is_static = type_word & 1;
    const int64_t budget = walk_budget_total(pool);
    uint16_t item = possessions;
    for (int64_t moved = 0; moved < budget; ++moved) {
        if (item == TK2_LINK_END) {
            r.success = 1;
            return 1;
        }
        uint16_t next = 0;
        // The next link is read before the item is freed or appended, since both end its place in
        // this chain.
        if (item == TK2_LINK_FREE || !tk2_v1_record_pool_next_link(pool, item, &next)) break;
        // The cell sits in the top two bits: item 0x1403 with direction 2 becomes 0x9403. The draw
        // comes before the missile test, so missiles use one as well and count as recelled. A
        // static creature's items keep their cells.
        if (!is_static) {
            item = (uint16_t)((item & 0x3FFF) |
                              draw_direction(seed, x, y, px, py, facing) << 14);
            ++r.recelled;
        }
        if (database_of(item) == kMissileDb) {
            // A missile in flight a creature held vanishes with it.
            tk2_v1_record_pool_dealloc_record(pool, item);
            ++r.freed;
        } else {
            const uint16_t before = head;
            if (tk2_v1_record_pool_append_to_list(pool, &head, item) != 1 || !store_head(before)) break;
            ++r.moved;
        }
        item = next;
    }
    r.broken_walk = 1;
    return 0;
}

int tk2_v1_drop_creature_possession(Tk2RecordPoolSet *pool, Tk2Dungeon *dungeon, int map,
                                    uint32_t *seed, Tk2AiFlagsFn flags, uint16_t link, int x, int y,
                                    int mode, const Tk2DropParty *party, const uint16_t *drop_words,
                                    Tk2DropPlacement *list, int capacity, Tk2DropResult *result) {
    return tk2_v1_drop_creature_possession_impl(pool, dungeon, map, seed, flags, nullptr, nullptr,
                                                link, x, y, mode, party, drop_words, list, capacity,
                                                result);
}

int tk2_v1_drop_creature_possession_with_context(Tk2RecordPoolSet *pool, Tk2Dungeon *dungeon,
                                                 int map, uint32_t *seed, Tk2TypeFlagsCtxFn flags,
                                                 void *flags_context, uint16_t link, int x, int y,
                                                 int mode, const Tk2DropParty *party,
                                                 const uint16_t *drop_words,
                                                 Tk2DropPlacement *list, int capacity,
                                                 Tk2DropResult *result) {
    // The shared function would accept a null callback and fail just when the creature carries
    // something; this variant refuses it at once.
    if (!flags) {
        if (result) {
            *result = {};
            result->refused = 1;
            result->provenance = kDropProvenance;
        }
        return 0;
    }
    return tk2_v1_drop_creature_possession_impl(pool, dungeon, map, seed, nullptr, flags,
                                                flags_context, link, x, y, mode, party, drop_words,
                                                list, capacity, result);
}

// The order is message, cut, drop, free, mirror. The drop reads the possession chain from the
// creature's record, so the record is freed after it, and the cut comes first so that items are
// not appended behind a creature about to vanish. Success with no_creature set means that the
// square held none.
int tk2_v1_delete_creature_record_full_impl(
    Tk2RecordPoolSet *pool, Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, Tk2TimerQueue *timers,
    uint32_t *seed, int map, uint32_t tick, int x, int y, const Tk2DropParty *party,
    const uint16_t *drop_words, Tk2TypeFlagsCtxFn flags, void *flags_context,
    Tk2TypeClassCtxFn creature_class, void *class_context, Tk2InvokeCtxFn invoke,
    void *invoke_context, Tk2CreatureDeleteResult *result) {
    Tk2CreatureDeleteResult scratch{};
    Tk2CreatureDeleteResult &r = result ? *result : scratch;
    r = {};
    r.provenance = kDeleteProvenance;
    r.link = r.type = -1;
    if (!loaded(pool) || !timers || !square_ok(dungeon, map, x, y)) {
        r.refused = 1;
        return 0;
    }
    // The square's first creature, on the record database's chain.
    const int first = tk2_v1_dungeon_get_first_thing(dungeon, map, x, y);
    const int64_t budget = walk_budget_total(pool);
    int link = -1;
    uint16_t at = first < 0 ? TK2_LINK_END : (uint16_t)first;
    for (int64_t steps = 0; steps < budget && at != TK2_LINK_END && at != TK2_LINK_FREE; ++steps) {
        if (database_of(at) == kCreatureDb) {
            link = at;
            break;
        }
        uint16_t next = 0;
        if (!tk2_v1_record_pool_next_link(pool, at, &next)) break;
        at = next;
    }
    if (link < 0) {
        // The walk stopped before the end mark: on a free link, an unreadable record or an
        // exhausted budget. That is an error, while a chain read to its end without a creature
        // counts as success.
        const bool broken = at != TK2_LINK_END && first >= 0;
        if (broken) {
            r.not_on_square = 1;
            return 0;
        }
        r.no_creature = 1;
        r.success = 1;
        return 1;
    }
    const uint8_t *rec = tk2_v1_record_pool_address(pool, link);
    if (!rec) {
        r.not_on_square = 1;
        return 0;
    }
    r.link = link;
    r.type = rec[4];
    // What the square and the creature list before the removal, for the
    // image's copy afterwards (a chain that does not end fails the removal
    // further on, with its own reason).
    std::vector<uint16_t> stayed, possessions;
    pool_chain(pool, (uint16_t)first, budget, &stayed);
    pool_chain(pool, tk2_v1_record_pool_read_word(pool, rec + 2), budget, &possessions);

    Snapshot snap;
    if (!snap.take(pool, dungeon, slots, timers, seed)) {
        r.snapshot_failed = 1;
        return 0;
    }
    // Failures after this point return through here. Fields already set in the result, such as
    // cut, stay set and show how far the removal got.
    auto roll_back = [&]() {
        snap.restore(pool, dungeon, slots, timers, seed);
        r.rolled_back = 1;
        r.success = 0;
        return 0;
    };

    uint16_t type_word = 0;
    const Tk2AiFlagsFn plain_flags = tk2_v1_caii_get_ai_spec_flags_fn();
    // No answer is not an error yet: the home message and the slot are skipped, and the drop
    // further down fails with no_flags if the creature carries anything.
    r.flags_answered = type_flags(plain_flags, flags, flags_context, r.type, &type_word) ? 1 : 0;
    r.is_static = r.flags_answered && (type_word & 1) ? 1 : 0;
    if (r.flags_answered && !r.is_static) {
        uint16_t cls = 0xFFFF;
        const Tk2GdatWord1Fn plain_class = tk2_v1_caii_get_gdat_word1_fn();
        const int answered = creature_class ? creature_class(class_context, r.type, &cls)
                             : plain_class  ? plain_class(r.type, &cls)
                                            : 0;
        r.class_answered = answered ? 1 : 0;
        // No class answer, or a negative table value, undoes the deletion. Mask 4 in the class
        // bits suppresses the home message.
        const int bits = answered ? tk2_v1_caii_table1d607e_uc0(cls) : -1;
        if (bits < 0) return roll_back();
        if (!(bits & 4)) {
            // The word at offset 12 packs the home square: 0x0864 is map 2, x 4, y 3.
            const uint16_t home = tk2_v1_record_pool_read_word(pool, rec + 12);
            const int hmap = home >> 10, hx = home & 31, hy = home >> 5 & 31;
            r.message_sent = 1;
            // An invoke callback takes the place of the timer message. Both get tick + 1, and an
            // answer of 0 counts as failure.
            r.message_answer = invoke ? invoke(invoke_context, hmap, hx, hy, tick + 1)
                                      : tk2_v1_invoke_message(timers, hmap, hx, hy, 0, 0, tick + 1,
                                                              nullptr);
            if (r.message_answer == 0) return roll_back();
            // Looked up again, because the message may run a callback that changes the pool.
            rec = tk2_v1_record_pool_address(pool, link);
            if (!rec) return roll_back();
        }
        if (rec[5] != 255 && slots) {
            if (Tk2CaiiSlot *slot = tk2_v1_caii_slot(slots, rec[5])) {
                slot->command = 0;
                r.slot_cleared = 1;
            }
        }
    }
    const int before = tk2_v1_dungeon_get_first_thing(dungeon, map, x, y);
    // Cut in both copies; a creature that stood alone gives the square's
    // entry in the square list back, and what it drops takes a new one.
    if (tk2_runtime_cut_record_from_square(pool, dungeon, map, x, y, (uint16_t)link) != 1)
        return roll_back();
    r.cut = 1;
    // Compared before any drop lands, so it tells whether the cut itself gave the square another
    // first thing.
    r.first_changed = tk2_v1_dungeon_get_first_thing(dungeon, map, x, y) != before ? 1 : 0;
    if (!tk2_v1_drop_creature_possession_impl(pool, dungeon, map, seed, plain_flags, flags,
                                              flags_context, (uint16_t)link, x, y, TK2_DROP_ALL,
                                              party, drop_words, nullptr, 0, &r.drop))
        return roll_back();
    if (!tk2_v1_record_pool_dealloc_record(pool, link)) return roll_back();
    // Comes last, when the pool holds the final state of the chain and of the freed records; a
    // failure here still rolls back.
    if (!mirror_removal(pool, dungeon, map, x, y, (uint16_t)link, stayed, possessions)) return roll_back();
    r.freed = 1;
    r.success = 1;
    return 1;
}

// Without callbacks the flags and the class come from the plain functions that the tk2_v1_caii
// getters return, and the message goes to the timer queue.
int tk2_v1_delete_creature_record_full(Tk2RecordPoolSet *pool, Tk2Dungeon *dungeon,
                                       Tk2CaiiSlots *slots, Tk2TimerQueue *timers, uint32_t *seed,
                                       int map, uint32_t tick, int x, int y,
                                       const Tk2DropParty *party, const uint16_t *drop_words,
                                       Tk2CreatureDeleteResult *result) {
    return tk2_v1_delete_creature_record_full_impl(pool, dungeon, slots, timers, seed, map, tick, x,
                                                   y, party, drop_words, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, result);
}

int tk2_v1_delete_creature_record_full_with_context(
    Tk2RecordPoolSet *pool, Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, Tk2TimerQueue *timers,
    uint32_t *seed, int map, uint32_t tick, int x, int y, const Tk2DropParty *party,
    const uint16_t *drop_words, Tk2TypeFlagsCtxFn flags, void *flags_context,
    Tk2TypeClassCtxFn creature_class, void *class_context, Tk2CreatureDeleteResult *result) {
    // With one of them null the shared function would fall back to a plain function and mix two
    // sources of type data; refusing prevents that.
    if (!flags || !creature_class) {
        return refuse_without_callbacks(result);
    }
    return tk2_v1_delete_creature_record_full_impl(pool, dungeon, slots, timers, seed, map, tick, x,
                                                   y, party, drop_words, flags, flags_context,
                                                   creature_class, class_context, nullptr, nullptr,
                                                   result);
}

int tk2_v1_delete_creature_record_full_with_context_and_invoke(
    Tk2RecordPoolSet *pool, Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, Tk2TimerQueue *timers,
    uint32_t *seed, int map, uint32_t tick, int x, int y, const Tk2DropParty *party,
    const uint16_t *drop_words, Tk2TypeFlagsCtxFn flags, void *flags_context,
    Tk2TypeClassCtxFn creature_class, void *class_context, Tk2InvokeCtxFn invoke,
    void *invoke_context, Tk2CreatureDeleteResult *result) {
    // The message callback is required as well, so the home message cannot fall back to the timer
    // queue.
    if (!flags || !creature_class || !invoke) {
        return refuse_without_callbacks(result);
    }
    return tk2_v1_delete_creature_record_full_impl(pool, dungeon, slots, timers, seed, map, tick, x,
                                                   y, party, drop_words, flags, flags_context,
                                                   creature_class, class_context, invoke,
                                                   invoke_context, result);
}

const char *tk2_v1_delete_creature_full_source_evidence(void) { return kDeleteProvenance; }
const char *tk2_v1_drop_possession_source_evidence(void) { return kDropProvenance; }
