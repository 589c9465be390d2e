// The steps a saved-game load record goes through besides its restore: the
// fixed state read again, the timers made a heap queue, and the deep copy
// of its square model that a game-load candidate takes.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shared/core/gk_bytes.h"
#include "tk2/runtime/party/tk2_v1_party.h"
#include "tk2/data/tk2_v1_save_masks.h"
#include "tk2/data/tk2_v1_wmsave_restore.h"

namespace {

constexpr int kQueueTimers = 120;  // the record's table, and the queue's capacity

// An initialised record: a playable restore that the initialisation
// finished (it stores the nonzero header word last).
bool record_initialised(const Tk2SaveLoadRecord *r) {
    return tk2_v1_save_load_record_is_playable(r) && r->header_word != 0;
}

// A copy of `n` elements, or null (with `ok` cleared) when it cannot be made.
template <typename T>
T *copied_array(const T *from, size_t n, bool *ok) {
    // A null or empty source also gives null but leaves `ok` set, so a caller that needs the array
    // must refuse that case itself, as the clone below does.
    if (!from || n == 0) return nullptr;
    auto *to = static_cast<T *>(std::malloc(n * sizeof(T)));
    if (!to) {
        *ok = false;
        return nullptr;
    }
    std::memcpy(to, from, n * sizeof(T));
    return to;
}

}  // namespace

// Reads the payload after the dungeon prefix in one pass: buffer, globals, champions, save state,
// timers. The fields share one bit stream, so each read starts where the last ended and the order
// cannot change. The receipt in `r->fixed` must already be filled, as it gives the start, the
// counts and the expected end.
int tk2_v1_wmsave_owner_decode_fixed(Tk2SaveLoadRecord *r, const uint8_t *payload, size_t length) {
    if (!r || !payload) return 0;
    const Tk2SaveFixedStateReceipt &f = r->fixed;
    const uint64_t base = f.dungeon.prefix_length;
    // The counts are checked before they index the four champions and 120 timers of the scratch
    // record, and `base < length` keeps the subtraction below from wrapping.
    if (!f.valid || base >= length || f.champion_count > 4 || f.timer_count > kQueueTimers) return 0;
    const bool be = f.dungeon.big_endian != 0;
    // Decoded apart, so a stream that does not hold together leaves the
    // record as it was.
    auto d = std::make_unique<Tk2SaveLoadRecord>();
    Tk2SuppressReader reader;
    tk2_suppress_reader_init(&reader, payload + base, length - (size_t)base);
    const uint8_t all_bits[2] = {0xFF, 0xFF};
    if (tk2_suppress_reader_read(&reader, tk2_v1_save_mask_savegame_buffer(), sizeof d->savegame_buffer,
                                 d->savegame_buffer, 0) != 0 ||
        tk2_wmsave_read_fixed_globals(&reader, all_bits, d->global_flags, d->global_bytes, d->global_words) != 0)
        return 0;
    for (int c = 0; c < f.champion_count; ++c)
        if (tk2_suppress_reader_read(&reader, tk2_v1_save_mask_hero(), TK2_SAVE_HERO_BYTES, d->champions[c], 0) != 0)
            return 0;
    if (tk2_suppress_reader_read(&reader, tk2_v1_save_mask_save_state(), sizeof d->save_state, d->save_state, 0) !=
        0)
        return 0;
    for (int i = 0; i < f.timer_count; ++i) {
        uint8_t t[TK2_SAVE_TIMER_BYTES];
        if (tk2_suppress_reader_read(&reader, tk2_v1_save_mask_timer(), sizeof t, t, 0) != 0) return 0;
        Tk2Timer &x = d->timers[i];
        x.due_map = be ? gk_be32(t) : gk_le32(t);
        x.type = t[4];
        x.actor = t[5];
        x.word_a = be ? gk_be16(t + 6) : gk_le16(t + 6);
        x.word_b = be ? gk_be16(t + 8) : gk_le16(t + 8);
        x.word_c = gk_le16(t + 10);
    }
    // The reader must stop on the very byte and bit the receipt names. With a base of 100 and 50
    // bytes consumed, `end_offset` has to be 150; a wrong count or mask would end elsewhere and
    // fail here.
    if (base + reader.position != f.end_offset || reader.bits_left != f.end_bits_left) return 0;
    if (be)
        for (int c = 0; c < f.champion_count; ++c)
            tk2_v1_hero_normalize_original_words(reinterpret_cast<Tk2Champion *>(d->champions[c]), 1);
    // Nothing can fail from here on. Whole arrays are copied, so champions and timers past the
    // saved counts are reset to the scratch record's initial values too.
    std::memcpy(r->savegame_buffer, d->savegame_buffer, sizeof r->savegame_buffer);
    std::memcpy(r->global_flags, d->global_flags, sizeof r->global_flags);
    std::memcpy(r->global_bytes, d->global_bytes, sizeof r->global_bytes);
    std::memcpy(r->global_words, d->global_words, sizeof r->global_words);
    std::memcpy(r->champions, d->champions, sizeof r->champions);
    std::memcpy(r->save_state, d->save_state, sizeof r->save_state);
    // `save_state` keeps its raw bytes; just these two values are put in host order. Bytes 00 00
    // 01 02 give 258 in a big-endian save and 0x02010000 in a little-endian one.
    r->save_state_word = be ? gk_be32(d->save_state) : gk_le32(d->save_state);
    r->save_state_half = gk_u16(d->save_state + 4, be);
    r->save_state_copied = 1;
    std::memcpy(r->timers, d->timers, sizeof r->timers);
    return 1;
}

// Builds the queue in fresh arrays and hands them to the record at the end, so a failure leaves
// any earlier queue in place.
int tk2_v1_wmsave_game_load_owner_materialize_timer_owner(Tk2SaveLoadRecord *r) {
    if (!record_initialised(r) || r->fixed.timer_count > kQueueTimers || r->timer_used_end < 0 ||
        r->timer_used_end > kQueueTimers)
        return 0;
    auto *timers = static_cast<Tk2Timer *>(std::calloc(kQueueTimers, sizeof(Tk2Timer)));
    auto *heap = static_cast<int16_t *>(std::calloc(kQueueTimers, sizeof(int16_t)));
    Tk2HeapTimerQueue q{};
    if (!timers || !heap || !tk2_v1_timer_queue_init(&q, timers, heap, kQueueTimers)) {
        std::free(timers);
        std::free(heap);
        return 0;
    }
    // Every saved entry as it lies, free ones with their free-list link in
    // the due word; the third word is the queue's own.
    int typed = 0;
    for (int i = 0; i < kQueueTimers; ++i) {
        Tk2Timer *e = tk2_v1_timer_entry_init(&timers[i]);
        const Tk2Timer &t = r->timers[i];
        e->due_map = t.due_map;
        e->type = t.type;
        e->actor = t.actor;
        e->word_a = t.word_a;
        e->word_b = t.word_b;
        heap[i] = (int16_t)r->heap[i];
        if (t.type) ++typed;
    }
    q.extent = (int16_t)r->timer_used_end;
    q.free_head = (int16_t)(uint16_t)r->timer_free_head;
    // The count comes from entries with a nonzero type over the whole table, not from
    // `timer_count` or the used end, because free entries can lie between used ones.
    q.count = (uint16_t)typed;
    // The original's pending position 0 means none; in this queue that is -1,
    // as 0 would make the next insertion take the earliest timer's place.
    q.pending = -1;
    q.now = r->fixed.word0;
    // The record owns both arrays, so a repeated call must release the old pair before the
    // pointers are replaced.
    std::free(r->queue_timers);
    std::free(r->queue_heap);
    r->queue_timers = timers;
    r->queue_heap = heap;
    r->queue = q;
    r->queue_capacity = kQueueTimers;
    r->queue_materialized = 1;
    return 1;
}

// Copies the three arrays but goes on sharing the source's `save` pointer, and its layout unless
// `receipt` is given, so those must outlive the copy. On failure the target is untouched.
int tk2_v1_wmsave_map_owner_clone_runtime_underlay(Tk2WmsaveMapOwner *target, const Tk2WmsaveMapOwner *s,
                                                   const Tk2SaveDungeonReceipt *receipt) {
    // Empty arrays are refused here because `copied_array` would return null for them without
    // reporting an error. The size limits keep the byte counts from overflowing.
    if (!target || !s || !s->valid || !s->tiles || !s->tile_size || !s->columns || !s->column_count ||
        !s->first_records || !s->first_record_count || s->tile_size > SIZE_MAX / 2 ||
        s->column_count > SIZE_MAX / 4 || s->first_record_count > SIZE_MAX / 4)
        return 0;
    bool ok = true;
    uint16_t *columns = copied_array(s->columns, (size_t)s->column_count, &ok);
    uint16_t *firsts = copied_array(s->first_records, (size_t)s->first_record_count, &ok);
    uint8_t *tiles = copied_array(s->tiles, (size_t)s->tile_size, &ok);
    if (!ok) {
        std::free(columns);
        std::free(firsts);
        std::free(tiles);
        return 0;
    }
    // Offsets, cursors, the current map and the detached flag come over with this plain copy; the
    // array pointers must be replaced at once or two owners would free the same memory.
    Tk2WmsaveMapOwner copy = *s;
    copy.columns = columns;
    copy.first_records = firsts;
    copy.tiles = tiles;
    // A clone living in another record needs that record's own receipt, since the recycler set-up
    // below compares the layout by address.
    if (receipt) copy.layout = receipt;
    // The target's old arrays are freed, so it must be zeroed or initialised beforehand. Freeing
    // after the copies exist also lets source and target be the same object.
    tk2_v1_wmsave_map_owner_free(target);
    *target = copy;
    return 1;
}

int tk2_v1_wmsave_owner_init_recycler_context(Tk2SaveLoadRecord *r) {
    if (!r || r->magic != TK2_SAVE_LOAD_RECORD_MAGIC) return 0;
    const Tk2SaveFixedStateReceipt &f = r->fixed;
    const Tk2SaveDungeonReceipt &l = f.dungeon;
    const Tk2WmsaveMapOwner &o = r->map_owner;
    // Equal contents are not enough: the map owner must point at the receipt inside this very
    // record.
    if (!f.valid || !l.valid || !o.valid || o.layout != &l) return 0;
    const int maps = l.map_count;
    const int party = f.current_map;
    // Column count and tile size must still match the receipt. The first-record count is left out
    // of the test, as cutting a square's last record lowers it.
    if (party >= maps || f.party_x >= l.map_width[party] || f.party_y >= l.map_height[party] ||
        o.current_map < 0 || o.current_map >= maps || o.column_count != l.column_count ||
        o.tile_size != l.map_data_size)
        return 0;
    Tk2RecyclerContext c{};
    c.map_count = maps;
    c.current_map = o.current_map;
    c.party_map = party;
    c.party_x = f.party_x;
    c.party_y = f.party_y;
    // Two bits are kept, so a facing of 5 becomes 1.
    c.party_facing = f.facing & 3;
    c.avoid = 0;
    // Map 0 is a real map, so -1 stands for no avoided map.
    c.avoided_map = -1;
    c.column_count = o.column_count;
    c.first_thing_count = o.first_record_count;
    c.map_data_size = o.tile_size;
    c.identity[0] = l.prefix_check;
    c.identity[1] = f.timer_check;
    c.identity[2] = f.running_check;
    c.valid = c.ready = 1;
    r->recycler = c;
    return 1;
}

int tk2_v1_wmsave_game_load_owner_copy_source_savegames1(const Tk2SaveLoadRecord *r,
                                                         Tk2SaveSourceLifecycle *lifecycle) {
    // `save_state_copied` is set by the fixed-state decode once both values are stored.
    if (!r || !lifecycle || r->magic != TK2_SAVE_LOAD_RECORD_MAGIC || !r->save_state_copied) return 0;
    lifecycle->save_state_word = r->save_state_word;
    lifecycle->save_state_half = r->save_state_half;
    return 1;
}
