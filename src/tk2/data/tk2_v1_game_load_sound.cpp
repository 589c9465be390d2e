// The game-load sound owner: built once from the graphics data, copied into
// every candidate, and the only keeper of a sound queue's state between
// offers.
#include "tk2/data/tk2_v1_game_load_sound.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "shared/core/gk_fnv.h"

namespace {

// The 32-bit FNV-1a offset basis. Sample hashes, the sample chain and the noise result's check
// start here, while the owner's own check starts from counts.check.
constexpr uint32_t kBasis = 0x811C9DC5u;

uint32_t mix(uint32_t h, uint32_t v) { return gk_fnv1a32_word(h, v); }

// The list ends at the first selection whose valid flag is clear, so anything after it is not
// seen. A selection with a null entry_numbers matches nothing.
bool in_selections(const Tk2GdatDyn4Selection *sel, int count, uint16_t raw) {
    for (int i = 0; i < count && sel[i].valid; ++i)
        for (uint16_t k = 0; k < sel[i].entry_count && sel[i].entry_numbers; ++k)
            if (sel[i].entry_numbers[k] == raw) return true;
    return false;
}

// From the top byte down a key holds category, item, type and entry, and 0xFF in a byte matches
// anything: 0x05FF02FF takes each sound record of category 5. The type byte is compared with 2 and
// not with r.type because the caller passes only type 2 records.
bool key_takes(uint32_t key, const Tk2GdatTypedRecord &r) {
    const uint32_t category = key >> 24, item = key >> 16 & 0xFF, type = key >> 8 & 0xFF, entry = key & 0xFF;
    return (category == 0xFF || category == r.category) && (type == 0xFF || type == 2) &&
           (item == 0xFF || item == r.index) && (entry == 0xFF || entry == r.sub);
}

// Asks for more than the two valid flags: both tables have to be present and hold at least one
// element, with counts inside their capacities, so that callers can index them.
bool owner_usable(const Tk2GameLoadSoundOwner *o) {
    return o && o->valid && o->second_valid && o->entries && o->entry_count && o->entry_count <= o->entry_capacity &&
           o->samples && o->sample_count && o->sample_count <= o->sample_capacity;
}

}  // namespace

// Builds into a local owner and replaces the destination at the very end, so a failure leaves the
// destination as it was. The destination must come in zeroed or holding a real owner, because its
// tables are freed before the new ones move in. The key list stops at n or at the first zero key.
int tk2_v1_game_load_sound_owner_materialize_from_dyn4(const Tk2GdatLoader *l, int n, const uint32_t *keys,
                                                       const Tk2GdatDyn4Selection *selections,
                                                       Tk2GameLoadSoundOwner *destination) {
    if (!l || !l->ready || !l->data || !keys || n <= 0 || !selections || !destination) return 0;
    Tk2GdatSoundCountReceipt counts{};
    if (!tk2_v1_dballoc_3e74_24b8_receipt(l, &counts) || !counts.count || !counts.distinct) return 0;
    Tk2GameLoadSoundOwner o;
    std::memset(&o, 0, sizeof o);
    // The two counts are hard limits for the passes below: the tables are not grown, and one
    // element too many fails the whole build.
    o.entry_capacity = counts.count;
    o.sample_capacity = counts.distinct;
    o.entries = static_cast<Tk2SoundQueueEntry *>(std::calloc(o.entry_capacity, sizeof *o.entries));
    o.samples = static_cast<Tk2GameLoadSample *>(std::calloc(o.sample_capacity, sizeof *o.samples));
    auto fail = [&] {
        std::free(o.entries);
        std::free(o.samples);
        return 0;
    };
    if (!o.entries || !o.samples) return fail();
    const bool v4 = l->version == 4;
    const int selection_count = n;
    // Entries.
    for (int k = 0; k < n && keys[k]; ++k) {
        for (uint32_t i = 0; i < l->record_count; ++i) {
            const Tk2GdatTypedRecord &r = l->records[i];
            if (r.type != 2) continue;
            if (!v4 && (!key_takes(keys[k], r) || (r.data_word & 0x8000) ||
                        !in_selections(selections, selection_count, r.data_word)))
                continue;
            // Several keys can match one record, and records can repeat a category, index and sub.
            // The first one seen makes the entry and the rest are skipped.
            bool known = false;
            for (uint16_t e = 0; e < o.entry_count && !known; ++e)
                known = o.entries[e].category == r.category && o.entries[e].index == r.index &&
                        o.entries[e].sub == r.sub;
            if (known) continue;
            if (o.entry_count >= o.entry_capacity) return fail();
            Tk2SoundQueueEntry &e = o.entries[o.entry_count++];
            // 0xFFFF marks the slot and the item as unset until the sample pass fills in both.
            e.sample_slot = 0xFFFF;
            e.category = r.category;
            e.index = r.index;
            e.sub = r.sub;
            e.sample_item = 0xFFFF;
        }
        // Version 4 takes every sound once, whatever the keys.
        if (v4) break;
    }
    if (!o.entry_count) return fail();
    // Samples, shared by entries of one raw entry.
    for (uint16_t i = 0; i < o.entry_count; ++i) {
        Tk2SoundQueueEntry &e = o.entries[i];
        Tk2GdatSoundEntryReceipt sr{};
        if (!tk2_v1_gdat_sound_entry_receipt(l, e.category, e.index, e.sub, 0, 0, &sr)) return fail();
        // The entry number now comes from the receipt and not from the record matched above, so it
        // is held against the selections once more.
        if (!v4 && !in_selections(selections, selection_count, sr.entry_number)) return fail();
        int slot = -1;
        for (uint16_t s = 0; s < o.sample_count && slot < 0; ++s)
            if (o.samples[s].raw_entry == sr.entry_number) slot = s;
        if (slot < 0) {
            if (o.sample_count >= o.sample_capacity) return fail();
            uint64_t size = 0;
            const uint8_t *bytes = tk2_v1_load_gdat_raw_data(l, sr.entry_number, &size);
            // The length is stored in 16 bits, so 65535 bytes is the longest sample taken. It also
            // has to agree with the size in the receipt.
            if (!bytes || size == 0 || size >= 65536 || size != sr.entry_size) return fail();
            uint32_t h = kBasis;
            for (uint64_t b = 0; b < size; ++b) h = mix(h, bytes[b]);
            slot = o.sample_count++;
            o.samples[slot] = {sr.entry_number, (uint16_t)size, h};
            // Folds in each new sample in order of first use, so the chain depends on entry order
            // as well as on content. A chain still at zero starts from the basis.
            o.sample_chain = mix(mix(o.sample_chain ? o.sample_chain : kBasis, sr.entry_number), h);
        }
        e.sample_slot = (uint16_t)slot;
        e.sample_item = sr.entry_number;
    }
    // The check covers the counts, table sizes and samples but not the queue state, so it stays
    // the same while sounds are queued.
    uint32_t h = mix(counts.check, 0x474C534Fu);
    h = mix(mix(h, o.entry_count), o.sample_count);
    o.check = mix(h, o.sample_chain);
    Tk2SoundQueue fresh;
    tk2_v1_sound_queue_state_init(&fresh, 0);
    tk2_v1_game_load_sound_owner_store_queue(&o, &fresh);
    o.valid = 1;
    o.second_valid = 1;
    // From here the destination owns both tables, and the local copy must not free them.
    tk2_v1_game_load_sound_owner_free(destination);
    *destination = o;
    return 1;
}

// Makes a deep copy, so each owner can be freed on its own. The old contents of d are overwritten
// without being freed, so d must own no tables on entry; on failure it is not touched.
int tk2_v1_game_load_sound_owner_clone(Tk2GameLoadSoundOwner *d, const Tk2GameLoadSoundOwner *s) {
    if (!d || !s || !s->valid || !s->second_valid || s->entry_count > s->entry_capacity ||
        s->sample_count > s->sample_capacity || (s->entry_capacity && !s->entries) ||
        (s->sample_capacity && !s->samples))
        return 0;
    Tk2GameLoadSoundOwner c = *s;
    // The struct copy brought the source's pointers along. Clearing them keeps a table of zero
    // capacity from being shared, and freed twice later.
    c.entries = nullptr;
    c.samples = nullptr;
    if (s->entry_capacity) {
        c.entries = static_cast<Tk2SoundQueueEntry *>(std::calloc(s->entry_capacity, sizeof *c.entries));
        if (!c.entries) return 0;
        std::memcpy(c.entries, s->entries, s->entry_capacity * sizeof *c.entries);
    }
    if (s->sample_capacity) {
        c.samples = static_cast<Tk2GameLoadSample *>(std::calloc(s->sample_capacity, sizeof *c.samples));
        if (!c.samples) {
            std::free(c.entries);
            return 0;
        }
        std::memcpy(c.samples, s->samples, s->sample_capacity * sizeof *c.samples);
    }
    *d = c;
    return 1;
}

// Clearing the struct makes a second call harmless and leaves the valid flags at 0, so the other
// calls that test them refuse the owner.
void tk2_v1_game_load_sound_owner_free(Tk2GameLoadSoundOwner *o) {
    if (!o) return;
    std::free(o->entries);
    std::free(o->samples);
    std::memset(o, 0, sizeof *o);
}

void tk2_v1_game_load_runtime_candidate_sound_free(Tk2GameLoadSoundOwner *o) { tk2_v1_game_load_sound_owner_free(o); }

// Returns the entry's position plus one, so that 0 can mean no playable sound: a match at position
// 4 gives 5. The first match decides, and its sample must agree on the raw entry number and have a
// nonzero length and hash.
int tk2_v1_game_load_sound_owner_query_entry(const Tk2GameLoadSoundOwner *o, int category, int item, int entry) {
    if (!owner_usable(o)) return 0;
    for (uint16_t i = 0; i < o->entry_count; ++i) {
        const Tk2SoundQueueEntry &e = o->entries[i];
        if (e.category != category || e.index != item || e.sub != entry) continue;
        if (e.sample_slot >= o->sample_count || e.sample_item == 0xFFFF) return 0;
        const Tk2GameLoadSample &s = o->samples[e.sample_slot];
        if (s.raw_entry != e.sample_item || !s.length) return 0;
        return s.hash ? i + 1 : 0;
    }
    return 0;
}

// The kept lists are copied in after the init and the binding, so neither can overwrite them.
// Sizes are taken from the queue's arrays here and from the owner's in store_queue, so the two
// structs must keep these arrays equal in size.
int tk2_v1_game_load_sound_owner_load_queue(const Tk2GameLoadSoundOwner *o, Tk2SoundQueue *q) {
    if (!o || !q) return 0;
    tk2_v1_sound_queue_state_init(q, 0);
    if (!tk2_v1_sound_queue_bind_entries(q, o->entries, o->entry_count, o->entry_capacity)) return 0;
    std::memcpy(q->immediate, o->list_a, sizeof q->immediate);
    q->immediate_count = o->list_a_count;
    std::memcpy(q->second, o->list_b, sizeof q->second);
    q->second_count = o->list_b_count;
    std::memcpy(q->deferred, o->deferred, sizeof q->deferred);
    std::memcpy(q->voices, o->voices, sizeof q->voices);
    std::memcpy(q->enable, o->enable, sizeof q->enable);
    return 1;
}

// Keeps the lists, voices and enable flags but not the entries, which the owner already holds.
void tk2_v1_game_load_sound_owner_store_queue(Tk2GameLoadSoundOwner *o, const Tk2SoundQueue *q) {
    if (!o || !q) return;
    std::memcpy(o->list_a, q->immediate, sizeof o->list_a);
    o->list_a_count = q->immediate_count;
    std::memcpy(o->list_b, q->second, sizeof o->list_b);
    o->list_b_count = q->second_count;
    std::memcpy(o->deferred, q->deferred, sizeof o->deferred);
    std::memcpy(o->voices, q->voices, sizeof o->voices);
    std::memcpy(o->enable, q->enable, sizeof o->enable);
}

// Offers the noise to a temporary queue loaded from the owner. The lists, voices and flags are
// stored back only on acceptance, so a refused offer leaves that state alone.
int tk2_v1_game_load_sound_owner_queue_noise_gen2(Tk2GameLoadSoundOwner *o, int category, int item, int entry,
                                                  int fallback, int x, int y, int e, int32_t packed,
                                                  const Tk2SoundListener *context, Tk2GameLoadNoiseResult *result) {
    Tk2GameLoadNoiseResult r{};
    auto finish = [&](int answer) {
        if (result) *result = r;
        return answer;
    };
    if (!o || !o->valid || !o->second_valid) {
        r.owner_invalid = 1;
        return finish(0);
    }
    if (!owner_usable(o)) {
        r.tables_refused = 1;
        return finish(0);
    }
    Tk2SoundQueue q;
    if (!tk2_v1_game_load_sound_owner_load_queue(o, &q)) {
        r.tables_refused = 1;
        return finish(0);
    }
    Tk2SoundRequestResult qr{};
    const int accepted =
        tk2_v1_sound_queue_noise_gen2(&q, category, item, entry, fallback, x, y, e, packed, context, &qr);
    // Filled in before the answer is tested, so a refusal reports these values too.
    r.queue_value = qr.index;
    r.queue_item = (uint16_t)qr.reference;
    r.queue_word = (uint16_t)qr.volume;
    if (!accepted) {
        // A refusal that sets none of these four flags is put down to position.
        if (qr.unknown || qr.queue_full || qr.deferred_full || qr.duplicate)
            r.tables_refused = 1;
        else
            r.position_refused = 1;
        return finish(0);
    }
    tk2_v1_game_load_sound_owner_store_queue(o, &q);
    r.ok = 1;
    // Covers the request, the owner's check and the queue item; the listener context and
    // queue_word are not part of it.
    uint32_t h = kBasis;
    for (uint32_t v : {(uint32_t)category, (uint32_t)item, (uint32_t)entry, (uint32_t)fallback, (uint32_t)x,
                       (uint32_t)y, (uint32_t)e, (uint32_t)packed, o->check, (uint32_t)r.queue_item})
        h = mix(h, v);
    r.check = h;
    return finish(1);
}
