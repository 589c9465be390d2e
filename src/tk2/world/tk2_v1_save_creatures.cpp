// A loaded saved game's creature slots. A save keeps no creature slots: the
// load clears every creature's slot byte, gives the still creatures their
// idle frame and wakes the moving ones exactly as a new game does, through
// the new-game world's own steps run on a scratch world made of copies.
#include "tk2/world/tk2_v1_save_creatures.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/runtime/tk2_v1_creature_anim.h"
#include "tk2/rules/tk2_v1_drops.h"

namespace {

// A chain walk stops at either value, because both pass the test at >= kEnd. As the first word of
// a record, kFree also marks the record as unused.
constexpr uint16_t kEnd = 0xFFFE, kFree = 0xFFFF;
// Both the scratch arrays and the copies in each direction use this size, so the waking step
// refuses a record whose queue_capacity differs.
constexpr int kQueueTimers = 120;
constexpr int kChainLimit = 65536;

bool record_initialised(const Tk2SaveLoadRecord *r) {
    return tk2_v1_save_load_record_is_playable(r) && r->header_word != 0;
}

// Indexes run on from the pool's own records into its extension, so loops over creatures must use
// this sum and not count alone.
uint32_t creature_count(const Tk2SaveLoadRecord *r) {
    return r->set.pools[4].count + r->set.pools[4].extension_count;
}

uint16_t word_at(const Tk2SaveLoadRecord *r, const uint8_t *p) {
    return tk2_v1_record_pool_read_word(&r->set, p);
}

// Gives null when the type has no row; callers decide whether that is an error.
const Tk2AiDefinition *ai_row(const Tk2SaveLoadRecord *r, int type) {
    const Tk2AiDefinition *row = nullptr;
    return tk2_v1_caii_source_owner_ai_spec_def(&r->creatures.ai_source, type, &row) ? row
                                                                                     : nullptr;
}

// Every creature record, for putting them back.
struct CreatureCopy {
    std::vector<uint8_t> bytes;
    bool take(const Tk2SaveLoadRecord *r) {
        const uint32_t size = r->set.pools[4].record_size, n = creature_count(r);
        bytes.assign((size_t)n * size, 0);
        for (uint32_t i = 0; i < n; ++i) {
            // A link holds the pool number above ten index bits, so creature 3 is 4 << 10 | 3 =
            // 0x1003.
            const uint8_t *at = tk2_v1_record_pool_address(&r->set, (int32_t)(4u << 10 | i));
            if (!at) return false;
            std::memcpy(bytes.data() + (size_t)i * size, at, size);
        }
        return true;
    }
    void restore(Tk2SaveLoadRecord *r) const {
        const uint32_t size = r->set.pools[4].record_size, n = creature_count(r);
        // The size test stops the loop at the end of the copied bytes, so an empty copy restores
        // nothing.
        for (uint32_t i = 0; i < n && (size_t)(i + 1) * size <= bytes.size(); ++i) {
            uint8_t *at = tk2_v1_record_pool_address_mut(&r->set, (int32_t)(4u << 10 | i));
            if (at) std::memcpy(at, bytes.data() + (size_t)i * size, size);
        }
    }
};

// Every present creature's slot byte to none.
void clear_slot_bytes(Tk2SaveLoadRecord *r) {
    for (uint32_t i = 0; i < creature_count(r); ++i) {
        uint8_t *at = tk2_v1_record_pool_address_mut(&r->set, (int32_t)(4u << 10 | i));
        // Unused records are left alone; byte 5 is the slot byte, and 0xFF in it means no slot.
        if (at && word_at(r, at) != kFree) at[5] = 0xFF;
    }
}

// The owner's free call releases what the world holds, and delete then releases the struct itself.
// Anything handed over to the record must therefore be cleared from the world first, or it would
// be freed here too.
void free_world(Tk2NewGameWorld *w) {
    tk2_v1_game_load_world_owner_free(w);
    delete w;
}
using WorldPtr = std::unique_ptr<Tk2NewGameWorld, void (*)(Tk2NewGameWorld *)>;

// A scratch new-game world that the new-game creature steps accept, made
// of copies of the record's parts: the save's own dungeon with the
// restored records and square links, the AI rows, sounds and timer queue,
// the creature list and empty slots of the record's capacity.
WorldPtr scratch_world(const Tk2SaveLoadRecord *r, const std::vector<Tk2SaveCreatureEntry> &list) {
    WorldPtr w(new (std::nothrow) Tk2NewGameWorld{}, free_world);
    if (!w || !tk2_v1_game_load_world_owner_begin(w.get())) return WorldPtr(nullptr, free_world);
    Tk2NewGameWorld *g = w.get();
    const uint64_t prefix = r->fixed.dungeon.prefix_length;
    // The dungeon is read from the first prefix bytes of the save, so a length of zero or one
    // beyond the save's end is refused before loading.
    if (!r->map_owner.save || prefix == 0 || prefix > r->map_owner.save_size ||
        tk2_v1_dungeon_load(&g->dungeon, r->map_owner.save, (size_t)prefix) != 0 ||
        !g->dungeon.image || !tk2_v1_wmsave_dungeon_take_restored_records(&g->dungeon, &r->set) ||
        !tk2_v1_wmsave_dungeon_take_square_links(&g->dungeon, r) ||
        !tk2_v1_caii_source_owner_clone(&g->ai_source, &r->creatures.ai_source) ||
        !tk2_v1_game_load_sound_owner_clone(&g->sound, &r->sound) ||
        !tk2_v1_caii_array_init(&g->caii_slots, r->creatures.capacity))
        return WorldPtr(nullptr, free_world);
    // The creature records past the image's tables live only in the
    // database: the steps read every creature from the dungeon.
    for (const Tk2SaveCreatureEntry &e : list) {
        int db = -1, index = -1, size = 0;
        uint8_t *to = tk2_v1_dungeon_get_thing_record(&g->dungeon, e.link, &db, &index, &size);
        const uint8_t *from = tk2_v1_record_pool_address(&r->set, e.link);
        // The copy below needs equal record sizes on both sides, and a link that leads to any pool
        // but 4 is not a creature.
        if (!to || !from || db != 4 || size != (int)r->set.pools[4].record_size)
            return WorldPtr(nullptr, free_world);
        std::memcpy(to, from, (size_t)size);
    }
    g->sound.third_valid = 1;  // the scratch world owns its copy
    g->timers = static_cast<Tk2Timer *>(std::malloc(kQueueTimers * sizeof(Tk2Timer)));
    g->heap = static_cast<int16_t *>(std::malloc(kQueueTimers * sizeof(int16_t)));
    if (!g->timers || !g->heap) return WorldPtr(nullptr, free_world);
    std::memcpy(g->timers, r->queue_timers, kQueueTimers * sizeof(Tk2Timer));
    std::memcpy(g->heap, r->queue_heap, kQueueTimers * sizeof(int16_t));
    g->queue = r->queue;
    // The struct copy above brought along the record's own array pointers. They must be turned to
    // the scratch arrays, or the steps would write straight into the record's queue.
    g->queue.entries = g->timers;
    g->queue.heap = g->heap;
    g->timer_capacity = kQueueTimers;
    g->timers_ready = 1;

    // The extra element keeps the request above zero for an empty list, where calloc may return
    // null and look like a failure.
    g->candidates = static_cast<Tk2CaiiMapCandidate *>(
        std::calloc(list.size() + 1, sizeof(Tk2CaiiMapCandidate)));
    if (!g->candidates) return WorldPtr(nullptr, free_world);
    uint16_t statics = 0, dynamics = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const Tk2SaveCreatureEntry &e = list[i];
        Tk2CaiiMapCandidate &c = g->candidates[i];
        // Undoes the packing x | y << 5 | map << 10. Position 2151 gives map 2151 >> 10 = 2, x =
        // 2151 & 31 = 7 and y = 67 & 31 = 3.
        c.map = (uint16_t)(e.position >> 10);
        c.x = (uint8_t)(e.position & 31);
        c.y = (uint8_t)(e.position >> 5 & 31);
        c.link = e.link;
        c.type = e.type;
        c.is_static = e.is_static;
        c.anim_word = e.anim_word;
        c.second_word = e.word12;
        c.static_frame = -1;
        ++(e.is_static ? statics : dynamics);
    }
    g->candidate_count = (uint16_t)list.size();
    g->static_count = statics;
    g->dynamic_count = dynamics;
    g->candidates_built = 1;

    const Tk2SaveFixedStateReceipt &f = r->fixed;
    g->valid = g->ready = 1;
    g->new_game = 0;
    g->current_map = r->map_owner.current_map;
    // The loader is shared with the record by pointer, not copied.
    g->graphics = r->loader;
    g->caii_capacity_done = 1;
    g->caii_creatures = (uint16_t)creature_count(r);
    g->caii_needing = r->creatures.needing;
    g->caii_capacity = r->creatures.capacity;
    g->drop_seed = r->creatures.drop_seed;
    g->drop_ready = 1;
    g->static_done = 1;
    g->context_done = 1;
    g->party_map = g->start_map = f.current_map;
    g->party_x = (uint8_t)f.party_x;
    g->party_y = (uint8_t)f.party_y;
    g->facing = (uint8_t)(f.facing & 3);
    // The receipts a prepared world carries, named after the save.
    g->selections_done = 1;
    g->selection_count = 1;
    g->validated_maps = (uint16_t)g->dungeon.map_count;
    // Setting the lowest bit keeps the check from being zero whatever the save holds; identity
    // below gets the same treatment.
    g->validation_check = f.dungeon.prefix_check | 1;
    g->identity = (f.timer_check ^ f.running_check) | 1;
    g->seed = g->identity;
    return w;
}

}  // namespace

// Walks the thing chain of each square and lists the creatures standing there, map by map, then by
// x, then by y. An empty list with answer 1 is a valid result. On answer 0 the list may hold the
// entries found so far and must not be used.
int tk2_v1_wmsave_owner_list_creatures(const Tk2SaveLoadRecord *r, int need_rows,
                                       std::vector<Tk2SaveCreatureEntry> *out) {
    if (!out) return 0;
    out->clear();
    // A record needs at least 14 bytes because the word at offset 12 is read below.
    if (!r || r->magic != TK2_SAVE_LOAD_RECORD_MAGIC || !r->set.valid || !r->map_owner.valid ||
        !r->map_owner.layout || r->set.pools[4].record_size <= 13)
        return 0;
    const Tk2SaveDungeonReceipt &l = *r->map_owner.layout;
    // One mark for each creature index, used to catch a creature that is met twice.
    std::vector<uint8_t> seen(creature_count(r), 0);
    for (int m = 0; m < (int)l.map_count && m < 64; ++m)
        for (int x = 0; x < l.map_width[m]; ++x)
            for (int y = 0; y < l.map_height[m]; ++y) {
                uint16_t at = kEnd;
                if (!tk2_v1_wmsave_map_owner_tile_record_link(&r->map_owner, m, x, y, &at))
                    return 0;
                for (int n = 0; at < kEnd; ++n) {
                    // Bounds a chain that loops through things other than creatures, which the
                    // seen marks do not catch.
                    if (n >= kChainLimit) return 0;
                    const uint8_t *bytes = tk2_v1_record_pool_address(&r->set, at);
                    if (!bytes) return 0;
                    // Drops the top two bits of the link, leaving pool and index: 0x9003 becomes
                    // 0x1003, which is pool 4, index 3.
                    const uint16_t link = (uint16_t)(at & 0x3FFF);
                    if ((link >> 10) == 4 && word_at(r, bytes) != kFree) {
                        const uint32_t index = link & 0x3FF;
                        // A creature standing on two squares makes a chain
                        // that never ends: the save is damaged.
                        if (index >= seen.size() || seen[index]) return 0;
                        seen[index] = 1;
                        const Tk2AiDefinition *row = ai_row(r, bytes[4]);
                        // With need_rows zero, a creature without an AI row keeps flags 0 and is
                        // listed as a moving one.
                        uint16_t flags = 0;
                        if (row) {
                            // Bit 0 of the row's first word marks a still creature.
                            flags = gk_le16(row->bytes);
                        } else if (need_rows) {
                            return 0;
                        }
                        Tk2SaveCreatureEntry e{};
                        e.position = (uint32_t)(x | y << 5 | m << 10);
                        e.link = link;
                        e.type = bytes[4];
                        e.is_static = (uint8_t)(flags & 1);
                        e.anim_word = word_at(r, bytes + 10);
                        e.word12 = word_at(r, bytes + 12);
                        e.none = -1;
                        out->push_back(e);
                    }
                    // The first word of a record links to the next thing on the square. For an
                    // unused record it is kFree, so the walk ends there.
                    at = word_at(r, bytes);
                }
            }
    return 1;
}

// Runs once per record and must come before the waking step, which tests static_done. On failure
// the creature records and the drop seed are put back as they were.
int tk2_v1_wmsave_game_load_owner_materialize_static_caii(Tk2SaveLoadRecord *r) {
    if (!record_initialised(r) || !r->set.records_ready) return 0;
    Tk2SaveCreatureSlots &c = r->creatures;
    if (c.static_done || !c.ai_source.valid || !c.ai_table_ready || !r->loader ||
        !r->loader->ready || r->set.pools[4].record_size <= 13 || creature_count(r) < 1)
        return 0;
    std::vector<Tk2SaveCreatureEntry> list;
    if (!tk2_v1_wmsave_owner_list_creatures(r, 1, &list)) return 0;
    CreatureCopy before;
    // Taken before the slot bytes are cleared, so that a restore brings those back too.
    if (!before.take(r)) return 0;
    const uint32_t seed_before = c.drop_seed;
    const int32_t seeded_before = c.drop_seeded;
    // A seed that is already set up is kept; the test after the loop needs it to be zero at the
    // end.
    if (!c.drop_seeded) {
        tk2_v1_drops_rng_init(&c.drop_seed);
        c.drop_seeded = 1;
    }
    clear_slot_bytes(r);
    const bool version4 = r->loader->version == 4;
    uint32_t h = 0x43535441u;
    bool ok = true;
    for (const Tk2SaveCreatureEntry &e : list) {
        // With version 4 graphics every creature is skipped: the step still succeeds, having only
        // cleared the slot bytes.
        if (!e.is_static || version4) continue;
        uint8_t *rec = tk2_v1_record_pool_address_mut(&r->set, e.link);
        const Tk2AiDefinition *row = rec ? ai_row(r, e.type) : nullptr;
        if (!row) {
            ok = false;
            break;
        }
        // The call works on local copies. The sequence is dropped afterwards, and the frame
        // reaches the record only through the word built below.
        uint16_t sequence = word_at(r, rec + 8), frame = word_at(r, rec + 10);
        const uint8_t *cursor = nullptr;
        Tk2AnimResult ar{};
        const int answer = tk2_v1_creature_get_animation_frame_with_ai_spec(
            r->loader, &c.drop_seed, row, e.type, 17, &sequence, &frame, &cursor, e.word12, &ar);
        if (answer < 0) {
            ok = false;
            break;
        }
        // Only a complete answer changes the creature: a still creature's
        // answer is its frame count and start tag, with no frame entry.
        if (answer != 1 || !ar.valid || cursor) continue;
        const uint16_t old = e.anim_word;
        // Keeps bits 5 and 6 of the old word and puts in the new frame. With old 0x0042 and frame
        // 5 the result is 0x0040 | 5 = 0x0045.
        uint16_t v = (uint16_t)((old & 0x60) | frame);
        // An old word with bit 15 set and 1 in its low six bits keeps that pattern in place of the
        // frame: old 0x8041 with frame 5 first gives 0x0045, then 0x0040 | 0x8001 = 0x8041.
        if ((old & 0x803F) == 0x8001) v = (uint16_t)((v & 0x7FC0) | 0x8001);
        tk2_v1_record_pool_write_word(&r->set, rec + 10, v);
        h = gk_fnv1a32_word(gk_fnv1a32_word(gk_fnv1a32_word(h, e.position), e.link), v);
    }
    // A still creature's frame is fixed: one that drew a random number is
    // not still, and the save cannot be the game it says.
    if (!ok || c.drop_seed != 0 || h == 0) {
        before.restore(r);
        c.drop_seed = seed_before;
        c.drop_seeded = seeded_before;
        return 0;
    }
    c.static_done = 1;
    c.static_check = h;
    return 1;
}

// Wakes the moving creatures in a scratch world and copies the outcome back only once every step
// and check has passed, so a failure leaves the record unchanged. The static step must have run,
// and a second run is refused.
int tk2_v1_wmsave_game_load_owner_materialize_dynamic_caii(Tk2SaveLoadRecord *r,
                                                           Tk2SaveDynamicCaiiResult *result) {
    Tk2SaveDynamicCaiiResult out{};
    // Every return goes through here, so the caller's result is filled in on failure as well; a
    // null result is allowed.
    auto finish = [&](int answer) {
        out.ok = answer;
        if (result) *result = out;
        return answer;
    };
    if (!record_initialised(r)) return finish(0);
    Tk2SaveCreatureSlots &c = r->creatures;
    if (!r->dungeon_bound || !r->dungeon || !c.ai_source.valid || !r->loader || !r->loader->ready ||
        !r->queue_materialized || !r->queue_timers || !r->queue_heap ||
        r->queue_capacity != kQueueTimers || !r->sound_bound || !r->sound.valid || !c.static_done ||
        c.dynamic_done || r->set.pools[4].record_size <= 13 || c.capacity == 0)
        return finish(0);
    std::vector<Tk2SaveCreatureEntry> list;
    if (!tk2_v1_wmsave_owner_list_creatures(r, 1, &list)) return finish(0);
    for (const Tk2SaveCreatureEntry &e : list)
        ++(e.is_static ? out.static_count : out.dynamic_count);
    // From here on a failure reports ran = 1 with ok = 0, which tells it apart from a refusal by
    // the checks above.
    out.ran = 1;
    WorldPtr w = scratch_world(r, list);
    if (!w) return finish(0);
    Tk2NewGameWorld *g = w.get();
    // Without moving creatures the world steps are skipped, and the record keeps its queue and
    // sounds; only the slot array is replaced further down.
    if (out.dynamic_count > 0) {
        // The local context must be built first; the waking step runs only if that answers 1.
        if (tk2_v1_game_load_world_owner_materialize_caii_local_context(g) != 1 ||
            tk2_v1_game_load_world_owner_materialize_dynamic_caii(g, &out.world) != 1)
            return finish(0);
        out.assigned = out.world.assigned;
        out.scheduled = out.world.scheduled;
        // The woken creatures' slot bytes and animation words go back to
        // the record's own records.
        for (const Tk2SaveCreatureEntry &e : list) {
            if (e.is_static) continue;
            int db = -1, index = -1, size = 0;
            const uint8_t *from =
                tk2_v1_dungeon_get_thing_record(&g->dungeon, e.link, &db, &index, &size);
            // Tests each copy before the first one is made, so the loop that writes cannot stop
            // halfway with some creatures changed.
            if (!from || !tk2_v1_record_pool_address(&r->set, e.link) ||
                size != (int)r->set.pools[4].record_size)
                return finish(0);
        }
    }
    // Nothing below can fail.
    if (out.dynamic_count > 0) {
        for (const Tk2SaveCreatureEntry &e : list) {
            if (e.is_static) continue;
            int db = -1, index = -1, size = 0;
            const uint8_t *from =
                tk2_v1_dungeon_get_thing_record(&g->dungeon, e.link, &db, &index, &size);
            // Copies the whole creature record, not just the slot byte and animation word.
            std::memcpy(tk2_v1_record_pool_address_mut(&r->set, e.link), from, (size_t)size);
        }
        std::memcpy(r->queue_timers, g->timers, kQueueTimers * sizeof(Tk2Timer));
        std::memcpy(r->queue_heap, g->heap, kQueueTimers * sizeof(int16_t));
        r->queue = g->queue;
        // The record keeps its own arrays, which were filled just above. Without this the queue
        // would point into scratch memory that is freed on return.
        r->queue.entries = r->queue_timers;
        r->queue.heap = r->queue_heap;
        tk2_v1_game_load_sound_owner_free(&r->sound);
        r->sound = g->sound;
        r->sound.third_valid = 0;
        // Ownership has moved to the record; emptying the scratch side keeps the deleter from
        // freeing the same sounds. The slot array below is handed over in the same way.
        g->sound = Tk2GameLoadSoundOwner{};
    }
    tk2_v1_caii_array_free(&c.slots);
    c.slots = g->caii_slots;
    g->caii_slots = Tk2CaiiSlots{};
    uint32_t h = 0x44434149u;
    for (uint32_t v : {(uint32_t)out.static_count, (uint32_t)out.dynamic_count,
                       (uint32_t)out.assigned, (uint32_t)out.scheduled, out.world.check})
        h = gk_fnv1a32_word(h, v);
    // Zero is replaced by 1, so a finished step has a check that is not zero.
    out.check = h ? h : 1;
    c.dynamic_done = 1;
    c.static_count = out.static_count;
    c.dynamic_count = out.dynamic_count;
    c.assigned = out.assigned;
    c.scheduled = out.scheduled;
    c.dynamic_check = out.check;
    return finish(1);
}

// Runs the still and the moving step as one unit. Success is remembered and later calls answer
// from the stored counts; a failure is not, so the call can be tried again.
int tk2_v1_wmsave_game_load_owner_materialize_runtime_caii(Tk2SaveLoadRecord *r,
                                                           Tk2SaveDynamicCaiiResult *result) {
    if (result) *result = Tk2SaveDynamicCaiiResult{};
    if (!record_initialised(r)) return 0;
    Tk2SaveCreatureSlots &c = r->creatures;
    if (c.runtime_done) {
        // Only the stored fields are filled in; ran and world keep their default values on a
        // repeated call.
        if (result) {
            result->ok = c.runtime_ok;
            result->static_count = c.static_count;
            result->dynamic_count = c.dynamic_count;
            result->assigned = c.assigned;
            result->scheduled = c.scheduled;
            result->check = c.dynamic_check;
        }
        return c.runtime_ok;
    }
    if (!r->dungeon_bound || !r->sound_bound || !r->queue_materialized || !r->queue_timers ||
        !r->queue_heap || !c.ai_source.valid || !r->set.records_ready ||
        r->set.pools[4].record_size <= 5)
        return 0;
    CreatureCopy before;
    if (!before.take(r)) return 0;
    const Tk2SaveCreatureSlots kept =
        c;  // the steps' flags and checks; the arrays are not touched on failure
    clear_slot_bytes(r);
    // The static step is skipped if it was already done, while the slot bytes have been cleared
    // above in either case.
    if ((!c.static_done && tk2_v1_wmsave_game_load_owner_materialize_static_caii(r) != 1) ||
        tk2_v1_wmsave_game_load_owner_materialize_dynamic_caii(r, result) != 1) {
        before.restore(r);
        // Also takes back static_done when the static step passed and the dynamic one failed. The
        // flag then matches the restored records, and the next call runs both steps again.
        std::memcpy(&c, &kept, sizeof c);
        return 0;
    }
    c.runtime_done = 1;
    c.runtime_ok = 1;
    return 1;
}
