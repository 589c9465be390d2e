// Saved-game load record tools no live path calls: the initialisation that
// stops where the recycler must act, the door search, and a deep copy of a
// whole record.
#include "tk2/unwired/tk2_unwired_load_record.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Length of both queue arrays. The copy refuses a record whose queue has another capacity.
constexpr int kRecordTimers = 120;

// The header word must be nonzero as well; the initialisation refuses zero, so its records pass
// this part.
bool load_record_initialised(const Tk2SaveLoadRecord *r) {
    return tk2_v1_save_load_record_is_playable(r) && r->header_word != 0;
}

// A copy of `n` elements, or null (with `ok` cleared) when it cannot be made.
template <typename T>
T *duplicated(const T *from, size_t n, bool *ok) {
    // An empty source gives null but leaves ok alone, so it is not taken for a failure.
    if (!from || n == 0) return nullptr;
    auto *to = static_cast<T *>(std::malloc(n * sizeof(T)));
    if (!to) {
        *ok = false;
        return nullptr;
    }
    // Bytes are copied into malloc storage, so T must be trivially copyable and the result
    // released with free, not delete.
    std::memcpy(to, from, n * sizeof(T));
    return to;
}

}  // namespace

// Builds the record in scratch and replaces the caller's only once the steps that can fail have
// succeeded. The byte order reaches only the fixed-state reading, and the loader is not used.
int tk2_v1_wmsave_game_load_owner_init_to_recycler_boundary_ordered(
    Tk2SaveLoadRecord *record, const uint8_t *payload, size_t length, uint16_t header_word, int big_endian,
    const Tk2Dungeon *dungeon, const Tk2GdatLoader *, Tk2WmsaveAiCallback ai, void *ai_user) {
    if (!record) return 0;
    // The magic is read before anything is written, so the caller must pass either a live record
    // or cleared memory. On refusal a live record stays as it was and other memory is zeroed.
    const bool held = record->magic == TK2_SAVE_LOAD_RECORD_MAGIC;
    auto refuse = [&] {
        if (!held) std::memset(record, 0, sizeof *record);
        return 0;
    };
    if (!payload || !header_word || !dungeon || !ai) return refuse();
    auto fixed = std::make_unique<Tk2SaveFixedStateReceipt>();
    if (tk2_v1_original_raw_wmsave_fixed_state_receipt_ordered(payload, length, big_endian ? 1 : 0, fixed.get()) != 1)
        return refuse();
    auto scratch = std::make_unique<Tk2SaveLoadRecord>();
    tk2_v1_save_load_record_init(scratch.get(), fixed.get());
    auto receipt = std::make_unique<Tk2WmsaveRestoreReceipt>();
    // The restore commits a record that stopped at the boundary with its
    // records not ready; its AI flags and the recycler's square model are
    // those it kept. A save that restores whole never reaches the boundary.
    if (tk2_v1_wmsave_owner_decode_fixed(scratch.get(), payload, length) != 1 ||
        tk2_v1_record_pool_materialize_raw_wmsave_game_load_owner(scratch.get(), payload, length, 1, dungeon, ai,
                                                                  ai_user, receipt.get()) !=
            TK2_RESTORE_COMMITTED_NOT_READY ||
        scratch->receipt.ok || scratch->set.records_ready || !scratch->set.valid || !scratch->map_owner.valid) {
        // Releasing scratch alone would free the structure but not what the steps attached to it,
        // so the owner's own free runs first.
        tk2_v1_wmsave_game_load_owner_free(scratch.get());
        return refuse();
    }
    // The recycler context needs a layout, so it points into scratch for now and is moved to the
    // final record further down.
    scratch->map_owner.layout = &scratch->fixed.dungeon;
    if (!tk2_v1_wmsave_owner_init_recycler_context(scratch.get())) {
        tk2_v1_wmsave_game_load_owner_free(scratch.get());
        return refuse();
    }
    // The old contents go only now, when the replacement is complete.
    if (held) tk2_v1_wmsave_game_load_owner_free(record);
    std::memcpy(record, scratch.get(), sizeof *record);
    // After the byte copy both structures hold the same pointers. Clearing scratch leaves the
    // record as their one owner.
    std::memset(scratch.get(), 0, sizeof *scratch);
    // The copied pointer still leads into scratch, which is freed on return.
    record->map_owner.layout = &record->fixed.dungeon;
    record->header_word = header_word;
    record->at_recycler_boundary = 1;
    return 1;
}

// Fixes the byte order argument at 0.
int tk2_v1_wmsave_game_load_owner_init_to_recycler_boundary(Tk2SaveLoadRecord *record, const uint8_t *payload,
                                                            size_t length, uint16_t header_word,
                                                            const Tk2Dungeon *dungeon, const Tk2GdatLoader *loader,
                                                            Tk2WmsaveAiCallback ai, void *ai_user) {
    return tk2_v1_wmsave_game_load_owner_init_to_recycler_boundary_ordered(record, payload, length, header_word, 0,
                                                                           dungeon, loader, ai, ai_user);
}

// Copying a record onto itself is refused, since out is freed before it is filled.
int tk2_v1_wmsave_game_load_owner_clone_runtime_underlay(Tk2SaveLoadRecord *out, const Tk2SaveLoadRecord *r) {
    if (!out || out == r || !load_record_initialised(r) || !r->map_owner.layout) return 0;
    // A flag that claims a dungeon, sound or queue must have the data behind it, because the steps
    // below follow those pointers.
    if ((r->dungeon_bound && !r->dungeon) || (r->sound_bound && !r->sound.valid) ||
        (r->queue_materialized && (!r->queue_timers || !r->queue_heap || r->queue_capacity != kRecordTimers)))
        return 0;
    // Built whole apart: a copy that fails halfway frees what it made.
    auto c = std::make_unique<Tk2SaveLoadRecord>();
    std::memcpy(c.get(), r, sizeof *c);
    // The flat copy brought over the source's pointers. They are cleared before any step that can
    // fail, or the cleanup would free buffers the source still owns.
    c->dungeon = nullptr;
    c->sound = Tk2GameLoadSoundOwner{};
    c->map_owner = Tk2WmsaveMapOwner{};
    c->set = Tk2RecordPoolSet{};
    c->queue_timers = nullptr;
    c->queue_heap = nullptr;
    c->creatures.ai_source = Tk2AiSourceOwner{};
    c->creatures.slots = Tk2CaiiSlots{};
    auto fail = [&] {
        tk2_v1_wmsave_game_load_owner_free(c.get());
        return 0;
    };
    if (!tk2_v1_record_pool_set_clone(&c->set, &r->set) ||
        !tk2_v1_wmsave_map_owner_clone_runtime_underlay(&c->map_owner, &r->map_owner, nullptr))
        return fail();
    c->set.records_ready = r->set.records_ready;
    if (r->dungeon_bound) {
        // Reloaded from the bound dungeon's own image.
        c->dungeon = new (std::nothrow) Tk2Dungeon{};
        if (!c->dungeon || !r->dungeon->image ||
            tk2_v1_dungeon_load(c->dungeon, r->dungeon->image, r->dungeon->size) != 0)
            return fail();
    }
    if (r->sound_bound && !tk2_v1_game_load_sound_owner_clone(&c->sound, &r->sound)) return fail();
    if (r->creatures.ai_source.valid &&
        !tk2_v1_caii_source_owner_clone(&c->creatures.ai_source, &r->creatures.ai_source))
        return fail();
    const Tk2CaiiSlots &slots = r->creatures.slots;
    // The whole capacity is copied, unused slots too, so slot numbers mean the same in both
    // records.
    if (slots.slots && slots.capacity > 0) {
        if (!tk2_v1_caii_array_init(&c->creatures.slots, slots.capacity)) return fail();
        std::memcpy(c->creatures.slots.slots, slots.slots, (size_t)slots.capacity * sizeof(Tk2CaiiSlot));
        c->creatures.slots.in_use = slots.in_use;
        c->creatures.slots.valid = slots.valid;
    }
    if (r->queue_materialized) {
        bool ok = true;
        c->queue_timers = duplicated(r->queue_timers, kRecordTimers, &ok);
        c->queue_heap = duplicated(r->queue_heap, kRecordTimers, &ok);
        // Tested after both copies: if only one was made, the new record already holds it and the
        // cleanup frees it.
        if (!ok) return fail();
        // The queue's other fields came with the flat copy, but these two still pointed at the
        // source's arrays.
        c->queue.entries = c->queue_timers;
        c->queue.heap = c->queue_heap;
    }
    // Reached only with a finished copy, so a failure leaves out unchanged. Its magic is read
    // here, so out must be a live record or cleared memory.
    if (out->magic == TK2_SAVE_LOAD_RECORD_MAGIC) tk2_v1_wmsave_game_load_owner_free(out);
    std::memcpy(out, c.get(), sizeof *out);
    std::memset(c.get(), 0, sizeof *c);
    // The square model reads the copy's own receipt.
    out->map_owner.layout = &out->fixed.dungeon;
    return 1;
}

// Asks the general search about database 0, the doors.
int tk2_v1_wmsave_game_load_owner_db0_recycler_candidate(const Tk2SaveLoadRecord *record,
                                                         Tk2RecyclerCandidate *candidate) {
    return tk2_v1_wmsave_game_load_owner_recycler_candidate(record, 0, candidate);
}
