// Title C's picture-cache bookkeeping and memento heap (see the header).
// Every index a caller hands in, and every index read back out of a record
// the caller may have built by hand, is checked against its table before use.
#include "tk2/unwired/tk2_unwired_picture_cache.h"

#include <cstring>

#include "shared/core/gk_fnv.h"
#include "tk2/unwired/tk2_unwired_receipt.h"

namespace {

using Cache = Tk2PortCacheState;
using CacheReceipt = Tk2PortCacheReceipt;
using Heap = Tk2PortMementHeap;
using HeapReceipt = Tk2PortHeapReceipt;

// The seal is the last thing done to a receipt, so each routine fills in its other fields before
// calling this. The verdict is passed straight through, which lets a routine end in one return
// statement whether or not it was given a receipt.
int pc_finish(CacheReceipt *r, int ok) {
    if (r) {
        r->ok = ok ? 1u : 0u;
        tk2_unwired_receipt_seal(r);
    }
    return ok;
}

// The order table can be trusted: count and every listed index within the
// cache capacity, the capacity within the table.
bool pc_order_sane(const Cache *s) {
    // Only ranges are checked here. Whether the keys ascend along the order table, or an index is
    // listed twice, is not tested; the insertion and removal routines have to keep that true
    // themselves.
    if (s->cache_capacity > TK2_V1_CACHE_SLOTS || s->count > s->cache_capacity) return false;
    for (int i = 0; i < s->count; ++i)
        if (s->order[i] >= s->cache_capacity) return false;
    return true;
}

// The three capacity helpers cut a stored capacity down to the size of its array. Init never
// stores more than that, but a record filled in by hand could, and the loops below use the result
// as their only bound.
uint16_t pict_capacity_of(const Cache *s) {
    return s->pict_capacity < TK2_V1_PICT_SLOTS ? s->pict_capacity : (uint16_t)TK2_V1_PICT_SLOTS;
}
uint16_t cache_capacity_of(const Cache *s) {
    return s->cache_capacity < TK2_V1_CACHE_SLOTS ? s->cache_capacity
                                                  : (uint16_t)TK2_V1_CACHE_SLOTS;
}
uint16_t mement_capacity_of(const Cache *s) {
    return s->mement_capacity < TK2_V1_MEMENT_SLOTS ? s->mement_capacity
                                                    : (uint16_t)TK2_V1_MEMENT_SLOTS;
}

// Clears every cache and picture reference to memento m; the count cleared.
uint16_t pc_clear_references(Cache *s, uint16_t m) {
    // Several slots may name the same memento, so both tables are scanned to the end. m must not
    // be TK2_V1_NO_MEMENT, or every empty slot would be counted as cleared; callers test for that
    // or for the memento capacity first.
    uint16_t n = 0;
    for (int i = 0; i < cache_capacity_of(s); ++i)
        if (s->cache_mement[i] == m) s->cache_mement[i] = TK2_V1_NO_MEMENT, ++n;
    for (int i = 0; i < pict_capacity_of(s); ++i)
        if (s->pict_mement[i] == m) s->pict_mement[i] = TK2_V1_NO_MEMENT, ++n;
    return n;
}

// Makes the same scan as pc_clear_references but stops at the first hit.
// tk2_v1_wmproject_find_free_mementi relies on it to skip mementi still in use.
bool pc_referenced(const Cache *s, uint16_t m) {
    for (int i = 0; i < cache_capacity_of(s); ++i)
        if (s->cache_mement[i] == m) return true;
    for (int i = 0; i < pict_capacity_of(s); ++i)
        if (s->pict_mement[i] == m) return true;
    return false;
}

// The reference slot of an index (bit 15: cache index), or null.
uint16_t *pc_reference_slot(Cache *s, uint16_t index) {
    // 0x8003 selects cache slot 3, while 0x0003 selects picture slot 3. The order table is not
    // consulted, so a cache index that is not listed still yields its slot.
    if (index & TK2_V1_CACHE_INDEX_BIT) {
        const uint16_t ci = index & 0x7FFF;
        return ci < cache_capacity_of(s) ? &s->cache_mement[ci] : nullptr;
    }
    return index < pict_capacity_of(s) ? &s->pict_mement[index] : nullptr;
}

// A derived entry with an alternate id of its own stands for that id.
int16_t pc_entry_id(const Tk2PortPictEntry *e) {
    // With id 12, alt_id 40 and derived set, the result is 40 while own_id is zero and 12 once
    // own_id is set. An alt_id of -1 means there is none. The entry must not be null.
    if (e->derived && e->alt_id != -1 && !e->own_id) return e->alt_id;
    return e->id;
}

}  // namespace

int tk2_v1_wmproject_cache_state_init(Cache *s, uint16_t cache_capacity, uint16_t pict_capacity,
                                      uint16_t mement_capacity) {
    // All capacities are tested before anything is written, so a refused call leaves the state as
    // it was.
    if (!s || cache_capacity > TK2_V1_CACHE_SLOTS || pict_capacity > TK2_V1_PICT_SLOTS ||
        mement_capacity > TK2_V1_MEMENT_SLOTS)
        return 0;
    std::memset(static_cast<void *>(s), 0, sizeof *s);
    // Zero is a valid memento index, so the zeroed tables must be filled with the "none" mark. The
    // whole arrays are filled, not just the part within the capacities.
    for (auto &m : s->cache_mement) m = TK2_V1_NO_MEMENT;
    for (auto &m : s->pict_mement) m = TK2_V1_NO_MEMENT;
    s->cache_capacity = cache_capacity;
    s->pict_capacity = pict_capacity;
    s->mement_capacity = mement_capacity;
    // With no mementi at all the cursor starts spent; otherwise memento 0 is the first to be
    // handed out.
    s->free_cursor = mement_capacity ? 0 : TK2_V1_NO_MEMENT;
    // The highest 16-bit value, so that the first index freed becomes the lowest.
    s->lowest_freed = 0xFFFF;
    return 1;
}

// Binary search through the order table, which lists cache indices by ascending key. The position
// is useful on a miss too: it is where the key must be inserted to keep the order. It stays 0xFFFF
// only when the state is null or the order table fails its check.
int tk2_v1_wmproject_find_ici_from_cache_hash(const Cache *s, uint32_t key,
                                              uint16_t *out_position) {
    if (out_position) *out_position = 0xFFFF;
    if (!s || !pc_order_sane(s)) return 0;
    // Both bounds start just outside the list. Keys at or before low are smaller than the one
    // sought, keys at or after high are not. With keys 10, 20, 30 and 25 sought, mid 1 raises low
    // to 1, mid 2 lowers high to 2, and the result is a miss at position 2.
    int low = -1, high = s->count;
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        if (s->key[s->order[mid]] < key)
            low = mid;
        else
            high = mid;
    }
    if (out_position) *out_position = (uint16_t)high;
    return high < s->count && s->key[s->order[high]] == key;
}

// The position must come from a search for the same key, as in tk2_v1_wmproject_add_cache_hash.
// Only its range is checked, and a wrong one would break the ascending order that the binary
// search needs.
uint16_t tk2_v1_wmproject_insert_cache_hash_at(Cache *s, uint32_t key, uint16_t position) {
    if (!s || !pc_order_sane(s) || position > s->count) return 0xFFFF;
    if (s->count >= TK2_V1_CACHE_SLOTS || s->count >= s->cache_capacity) return 0xFFFF;
    // The lowest cache index the order table does not list; one exists below
    // the capacity, since fewer than capacity entries are listed.
    bool used[TK2_V1_CACHE_SLOTS] = {};
    // With order {2, 0} and capacity 3, slots 0 and 2 are marked and the new entry gets cache
    // index 1.
    for (int i = 0; i < s->count; ++i) used[s->order[i]] = true;
    uint16_t ci = 0;
    while (used[ci]) ++ci;
    // Shifts from the end downwards so that no entry is overwritten before it has been copied.
    // Only the order table moves; keys and mementi stay at their cache index, so indices held by
    // callers remain valid.
    for (int i = s->count; i > position; --i) s->order[i] = s->order[i - 1];
    s->order[position] = ci;
    s->key[ci] = key;
    // A new entry starts out paired with the memento of its own number. Cache indices beyond the
    // memento capacity start with none.
    s->cache_mement[ci] = ci < mement_capacity_of(s) ? ci : TK2_V1_NO_MEMENT;
    ++s->count;
    return ci;
}

// Returns 1 when the key was already there, 0 when it was added, and -1 when the state is missing
// or damaged or the cache is full. The out index is 0xFFFF in the -1 case.
int tk2_v1_wmproject_add_cache_hash(Cache *s, uint32_t key, uint16_t *out_cache_index) {
    if (out_cache_index) *out_cache_index = 0xFFFF;
    if (!s || !pc_order_sane(s)) return -1;
    uint16_t pos = 0;
    if (tk2_v1_wmproject_find_ici_from_cache_hash(s, key, &pos)) {
        if (out_cache_index) *out_cache_index = s->order[pos];
        return 1;
    }
    const uint16_t ci = tk2_v1_wmproject_insert_cache_hash_at(s, key, pos);
    if (ci == 0xFFFF) return -1;
    if (out_cache_index) *out_cache_index = ci;
    return 0;
}

// TK2_V1_NO_MEMENT answers for an empty slot, an index out of range and a null state alike, so a
// caller cannot tell these apart.
uint16_t tk2_v1_wmproject_query_mementi_from(const Cache *s, uint16_t index) {
    if (!s) return TK2_V1_NO_MEMENT;
    // The cast only lets the const state share the slot helper; the slot is read and never written
    // here.
    const uint16_t *slot = pc_reference_slot(const_cast<Cache *>(s), index);
    return slot ? *slot : TK2_V1_NO_MEMENT;
}

uint8_t *tk2_v1_wmproject_query_mement_buff_from_cache_index(Cache *s, uint16_t index) {
    if (!s) return nullptr;
    // Bit 15 is dropped, so the index is read as a cache index with or without it. A picture index
    // passed here would pick a cache slot of the same number.
    const uint16_t ci = index & 0x7FFF;
    if (ci >= cache_capacity_of(s)) return nullptr;
    const uint16_t m = s->cache_mement[ci];
    // The memento number is tested again because the slot may hold the "none" mark or a value set
    // by hand, and either would index past the usable mementi.
    return m < mement_capacity_of(s) ? s->mement[m] : nullptr;
}

uint32_t tk2_v1_wmproject_get_temp_cache_hash(Cache *s) {
    if (!s) return 0;
    // At most 65536 candidates are tried, so the search ends even if all of them are taken. The
    // counter advances past taken candidates too, and the next call goes on from there. Zero is
    // the failure value.
    for (uint32_t tries = 0; tries < 0x10000u; ++tries) {
        const uint32_t candidate = TK2_V1_TEMP_KEY_BASE + s->temp_counter;
        ++s->temp_counter;
        uint16_t pos = 0;
        if (!tk2_v1_wmproject_find_ici_from_cache_hash(s, candidate, &pos) && pos != 0xFFFF)
            return candidate;
        if (pos == 0xFFFF) return 0;  // a damaged order table answers nothing
    }
    return 0;
}

// Draws an unused temporary key and registers it. Only a result of 0, a newly added key, counts as
// success; when the cache is full the add fails and 0xFFFF is returned.
uint16_t tk2_v1_wmproject_alloc_temp_cache_index(Cache *s) {
    const uint32_t key = tk2_v1_wmproject_get_temp_cache_hash(s);
    if (!key) return 0xFFFF;
    uint16_t ci = 0xFFFF;
    return tk2_v1_wmproject_add_cache_hash(s, key, &ci) == 0 ? ci : (uint16_t)0xFFFF;
}

int tk2_v1_wmproject_free_cache_index(Cache *s, uint16_t cache_index, CacheReceipt *r) {
    tk2_unwired_receipt_clear(r);
    if (r) r->cache_index = cache_index;
    if (!s) {
        if (r) r->missing = 1;
        return pc_finish(r, 0);
    }
    if (cache_index >= cache_capacity_of(s) || !pc_order_sane(s)) {
        if (r) r->out_of_range = 1, r->count = s->count;
        return pc_finish(r, 0);
    }
    if (cache_index < s->lowest_freed) s->lowest_freed = cache_index;
    uint16_t pos = 0;
    // The entry is looked up by its own key to find its place in the order table. The place must
    // lead back to this very index: a slot that is not listed may hold a leftover or zero key that
    // finds nothing, or finds another entry.
    const int found = tk2_v1_wmproject_find_ici_from_cache_hash(s, s->key[cache_index], &pos);
    if (!found || s->order[pos] != cache_index) {
        if (r) r->refused = 1, r->count = s->count;
        return pc_finish(r, 0);
    }
    // The key may be wiped only now, since the search above needed it. The later order entries
    // then close the gap: removing position 1 from {4, 0, 2} leaves {4, 2}, with the unused last
    // place set to 0.
    s->key[cache_index] = 0;
    s->cache_mement[cache_index] = TK2_V1_NO_MEMENT;
    for (int i = pos; i + 1 < s->count; ++i) s->order[i] = s->order[i + 1];
    s->order[s->count - 1] = 0;
    --s->count;
    if (r) r->position = pos, r->count = s->count;
    return pc_finish(r, 1);
}

// Drops the memento behind one slot together with every other reference to it, and on request
// removes the cache entry as well. An empty slot gives 0, which
// tk2_v1_wmproject_free_temp_cache_index uses to tell that there was no memento.
int tk2_v1_wmproject_free_indexed_mement(Cache *s, uint16_t index, int also_free_cache_index,
                                         uint16_t *current_index, CacheReceipt *r) {
    tk2_unwired_receipt_clear(r);
    if (r) r->index = index;
    uint16_t *slot = s ? pc_reference_slot(s, index) : nullptr;
    if (!slot) {
        if (r) (s ? r->out_of_range : r->missing) = 1;
        return pc_finish(r, 0);
    }
    // The caller's notion of the current index is withdrawn even when the slot turns out to be
    // empty.
    if (current_index && *current_index == index) *current_index = 0xFFFF;
    // The memento number is read before the slot is emptied, because the sweep for the other
    // references still needs it.
    const uint16_t m = *slot;
    if (r) r->memento = m;
    if (m == TK2_V1_NO_MEMENT) return pc_finish(r, 0);
    *slot = TK2_V1_NO_MEMENT;
    // The inner call gets no receipt, because it would clear the one being filled in here. Its
    // result is not passed on.
    if ((index & TK2_V1_CACHE_INDEX_BIT) && also_free_cache_index)
        tk2_v1_wmproject_free_cache_index(s, index & 0x7FFF, nullptr);
    const uint16_t cleared = pc_clear_references(s, m);
    // The extra 1 stands for the slot emptied above, which the sweep could no longer find. One
    // slot plus two other references gives 3.
    if (r) r->cleared = (uint16_t)(cleared + 1), r->released = 1, r->count = s->count;
    return pc_finish(r, 1);
}

int tk2_v1_wmproject_free_temp_cache_index(Cache *s, uint16_t cache_index, uint16_t *current_index,
                                           CacheReceipt *r) {
    // Cache index 5 becomes 0x8005, the form in which the shared routine recognises a cache slot.
    const uint16_t index = (uint16_t)((cache_index & 0x7FFF) | TK2_V1_CACHE_INDEX_BIT);
    if (tk2_v1_wmproject_free_indexed_mement(s, index, 1, current_index, r)) return 1;
    // No memento to drop: the index itself is still freed when it is valid.
    if (!s || cache_index >= cache_capacity_of(s)) return 0;
    const int freed = tk2_v1_wmproject_free_cache_index(s, cache_index, nullptr);
    if (r) r->cache_index = cache_index, r->count = s->count, r->refused = freed ? 0 : 1;
    return pc_finish(r, freed);
}

// Only owner 0xFFFF clears the references to the memento. Any other owner is merely noted in the
// receipt, and the call still succeeds. Without a receipt nothing is done at all.
int tk2_v1_wmproject_recycle_mementi(Cache *s, uint16_t memento, uint16_t owner, uint16_t value,
                                     CacheReceipt *r) {
    if (!r) return 0;
    tk2_unwired_receipt_clear(r);
    r->memento = memento, r->owner = owner, r->value = value;
    if (!s) {
        r->missing = 1;
        return pc_finish(r, 0);
    }
    if (memento >= mement_capacity_of(s)) {
        r->out_of_range = 1;
        return pc_finish(r, 0);
    }
    if (owner == 0xFFFF) r->cleared = pc_clear_references(s, memento);
    return pc_finish(r, 1);
}

// Hands out the memento under the cursor or, once the cursor is spent, takes over the requested
// one. No slot is pointed at the result here; until the caller does that, the memento looks
// unreferenced to later scans.
uint16_t tk2_v1_wmproject_find_free_mementi(Cache *s, uint16_t requested, CacheReceipt *r) {
    if (!r) return TK2_V1_NO_MEMENT;
    tk2_unwired_receipt_clear(r);
    r->index = requested;
    r->memento = TK2_V1_NO_MEMENT;
    if (!s) {
        r->missing = 1;
        pc_finish(r, 0);
        return TK2_V1_NO_MEMENT;
    }
    const uint16_t cap = mement_capacity_of(s);
    uint16_t m = TK2_V1_NO_MEMENT;
    if (s->free_cursor == TK2_V1_NO_MEMENT) {
        if (cap && requested < cap) {
            // The requested memento may still be in use, so its old references go first. Otherwise
            // two owners would share one buffer.
            r->cleared = pc_clear_references(s, requested);
            m = requested;
        }
    } else if (s->free_cursor < cap) {
        m = s->free_cursor;
    }
    if (m == TK2_V1_NO_MEMENT) {
        r->out_of_range = 1;
        pc_finish(r, 0);
        return TK2_V1_NO_MEMENT;
    }
    ++s->mement_use;
    s->free_cursor = TK2_V1_NO_MEMENT;
    // The next cursor is sought only above m and does not wrap. With four mementi, m at 1 and
    // memento 2 referenced, the cursor becomes 3. If nothing above is free it stays spent, and the
    // next call falls back on its requested memento.
    if (s->mement_use < cap)
        for (uint16_t next = (uint16_t)(m + 1); next < cap; ++next)
            if (!pc_referenced(s, next)) {
                s->free_cursor = next;
                break;
            }
    r->memento = m;
    r->position = s->free_cursor;
    r->count = s->mement_use;
    pc_finish(r, 1);
    return m;
}

// Computes the size of a picture and reports it in the receipt; nothing is allocated here. A
// height of zero is refused, but a width of zero passes and gives no pixels.
int tk2_v1_wmproject_alloc_new_pict(int16_t id, uint16_t width, uint16_t height,
                                    uint8_t bits_per_pixel, CacheReceipt *r) {
    if (!r) return 0;
    tk2_unwired_receipt_clear(r);
    r->id = id;
    r->width = width;
    r->height = height;
    r->kind = bits_per_pixel;
    if (height == 0) {
        r->refused = 1;
        return pc_finish(r, 0);
    }
    // At 4 bits two pixels share a byte, hence the added 1 for odd widths: 5 by 3 gives 3 * 6 / 2
    // = 9. The whole product is halved, not each row. Even 65535 by 65535 stays within 32 bits.
    // Every other depth counts one byte per pixel.
    r->size = bits_per_pixel == 4 ? (uint32_t)height * ((uint32_t)width + 1u) / 2u
                                  : (uint32_t)height * width;
    return pc_finish(r, 1);
}

uint32_t tk2_v1_wmproject_calc_pict_ent_hash(const uint16_t *ids3) {
    if (!ids3) return 0;
    // Packs the three ids into 25 bits: 13 bits of the first, 7 of the second, 5 of the third. {1,
    // 2, 3} gives 4096 + 64 + 3 = 4163. Higher bits are dropped, so first ids 1 and 0x2001 give
    // the same hash.
    return (((uint32_t)ids3[0] << 12) & 0x1FFFFFFu) | (((uint32_t)ids3[1] << 5) & 0xFFFu) |
           (ids3[2] & 0x1Fu);
}

void *tk2_v1_wmproject_aj32(void *p) { return p; }

int tk2_v1_wmproject_0b36_00c3_cache_picture(const Tk2PortPictureToCache *pict,
                                             Tk2PortCacheEntry *out, CacheReceipt *r) {
    if (!r) return 0;
    tk2_unwired_receipt_clear(r);
    // The entry is zeroed before any test, so a refused or incomplete call leaves an empty one
    // with present at 0.
    if (out) std::memset(static_cast<void *>(out), 0, sizeof *out);
    if (!pict || !out) {
        r->missing = 1;
        return pc_finish(r, 0);
    }
    r->id = (int16_t)pict->word[0];
    r->value = pict->enabled;
    if (!pict->enabled) {
        r->refused = 1;
        return pc_finish(r, 0);
    }
    out->kind = 8;
    out->id = pict->word[0];
    out->fourth = pict->word[3];
    out->second = pict->word[1];
    out->third = pict->word[2];
    out->present = 1;
    r->kind = 8;
    return pc_finish(r, 1);
}

// Decides where a picture's data would come from and reports it as a kind, without changing the
// cache. Kind 0 is an empty entry and 5 one that already has a memento. The tests run in order, so
// format and depth matter only for an entry without a memento.
int tk2_v1_wmproject_alloc_image_mement(const Cache *s, const Tk2PortPictEntry *e, int16_t *out_id,
                                        CacheReceipt *r) {
    if (!r) return 0;
    tk2_unwired_receipt_clear(r);
    if (!s || !e) {
        r->missing = 1;
        return pc_finish(r, 0);
    }
    r->memento = e->memento;
    if (e->id == -1) {
        r->id = -1;
        r->kind = 0;
        r->refused = 1;
        return pc_finish(r, 0);
    }
    const int16_t id = pc_entry_id(e);
    r->id = id;
    const bool has_mement = e->memento != TK2_V1_NO_MEMENT;
    if (has_mement) {
        r->kind = 5;
        if (e->memento >= mement_capacity_of(s)) {
            r->out_of_range = 1;
            return pc_finish(r, 0);
        }
        return pc_finish(r, 1);
    }
    // For a derived entry this is the exact opposite of the test in pc_entry_id. An entry that
    // stands for its alternate id passes on to the format tests, as a plain one does.
    if (e->derived && (e->alt_id == -1 || e->own_id))
        r->kind = 1;
    else if (e->format != TK2_V1_PLAIN_PICT_FORMAT)
        r->kind = 2;
    else if (e->bits_per_pixel == 8) {
        // The only kind that writes out_id; in all other cases the caller's value is left
        // untouched.
        r->kind = 4;
        if (out_id) *out_id = id;
    } else
        r->kind = 3;
    return pc_finish(r, 1);
}

// A descriptor flagged as having an entry is handed on whole, and the entry routine clears and
// fills the receipt and checks the entry for null. Otherwise the memento is read from the cache
// slot. An empty slot still counts as success, with TK2_V1_NO_MEMENT in the receipt.
int tk2_v1_wmproject_alloc_pict_mement(const Cache *s, const Tk2PortPictDescriptor *d,
                                       const Tk2PortPictEntry *e, int16_t *out_id,
                                       CacheReceipt *r) {
    if (!r) return 0;
    if (!s || !d) {
        tk2_unwired_receipt_clear(r);
        r->missing = 1;
        return pc_finish(r, 0);
    }
    if (d->flags & TK2_V1_PICT_HAS_ENTRY)
        return tk2_v1_wmproject_alloc_image_mement(s, e, out_id, r);
    tk2_unwired_receipt_clear(r);
    r->value = d->flags;
    r->cache_index = d->cache_index;
    if (!(d->flags & TK2_V1_PICT_HAS_CACHE_INDEX)) {
        r->refused = 1;
        return pc_finish(r, 0);
    }
    if (d->cache_index >= cache_capacity_of(s)) {
        r->out_of_range = 1;
        return pc_finish(r, 0);
    }
    r->memento = s->cache_mement[d->cache_index];
    return pc_finish(r, 1);
}

int tk2_v1_wmproject_free_image_mement(Cache *s, const Tk2PortPictEntry *e, int16_t *current_id,
                                       CacheReceipt *r) {
    if (!r) return 0;
    tk2_unwired_receipt_clear(r);
    if (!s || !e) {
        r->missing = 1;
        return pc_finish(r, 0);
    }
    const int16_t id = pc_entry_id(e);
    r->id = id;
    r->memento = e->memento;
    // The current id is withdrawn whether or not the entry has a memento to release.
    if (current_id && *current_id == id) *current_id = -1;
    // An entry without a usable memento is still a success, and only released tells the
    // difference. The entry itself is const, so its memento field keeps the old number and the
    // caller must reset it.
    if (e->memento < mement_capacity_of(s)) {
        r->cleared = pc_clear_references(s, e->memento);
        r->released = 1;
    }
    return pc_finish(r, 1);
}

int tk2_v1_wmproject_free_pict_mement(Cache *s, const Tk2PortPictDescriptor *d,
                                      const Tk2PortPictEntry *e, int16_t *current_id,
                                      CacheReceipt *r) {
    if (!r) return 0;
    if (!s || !d) {
        tk2_unwired_receipt_clear(r);
        r->missing = 1;
        return pc_finish(r, 0);
    }
    if (d->flags & TK2_V1_PICT_HAS_ENTRY)
        return tk2_v1_wmproject_free_image_mement(s, e, current_id, r);
    tk2_unwired_receipt_clear(r);
    r->value = d->flags;
    r->cache_index = d->cache_index;
    if (!(d->flags & TK2_V1_PICT_HAS_CACHE_INDEX)) {
        r->refused = 1;
        return pc_finish(r, 0);
    }
    if (d->cache_index >= cache_capacity_of(s)) {
        r->out_of_range = 1;
        return pc_finish(r, 0);
    }
    r->memento = s->cache_mement[d->cache_index];
    // Only this one cache slot is emptied. Unlike the route through an entry, other slots that
    // name the same memento keep their reference.
    s->cache_mement[d->cache_index] = TK2_V1_NO_MEMENT;
    r->released = r->memento != TK2_V1_NO_MEMENT;
    return pc_finish(r, 1);
}

// Touches no state and only sorts the request. With the flag clear exactly one of the two marks is
// set, the first for kind 1 and the second for any other kind; with the flag set both are 0.
int tk2_v1_wmproject_free_pict6(uint8_t flag, uint16_t kind, uint16_t value, CacheReceipt *r) {
    if (!r) return 0;
    tk2_unwired_receipt_clear(r);
    r->owner = flag;
    r->kind = kind;
    r->value = value;
    r->unflagged_kind1 = (!flag && kind == 1) ? 1 : 0;
    r->unflagged_other = (!flag && kind != 1) ? 1 : 0;
    return pc_finish(r, 1);
}

// ---- the memento heap ----
// One pair of links serves both lists: a block is on the LRU list or on the
// free list, never on both, and the routines refuse a move that would put
// it on the second while it is on the first.

namespace {

// Links are block numbers, and -1 marks an end. Every link is tested with this before it is used
// as an index, so a stray value reads as the end of a list.
bool heap_link_valid(int16_t link) { return link >= 0 && link < TK2_V1_HEAP_BLOCKS; }

// The check value is computed over the heap as it stands now, so this must run after the last
// change to the blocks or list ends.
int heap_finish(const Heap *h, HeapReceipt *r, int ok) {
    if (r) {
        r->ok = ok ? 1u : 0u;
        r->check = tk2_v1_wmproject_mement_heap_check(h);
    }
    return ok;
}

// Starts a heap receipt; false (the receipt filled in) for a missing heap or
// a block beyond the table.
bool heap_begin(const Heap *h, int block, HeapReceipt *r) {
    // Callers pass 16-bit block numbers that are widened to int, so 0xFFFF arrives as 65535 and is
    // out of range, not -1. Routines that concern no single block pass 0 to get past the range
    // test and later put -1 in the receipt.
    tk2_unwired_receipt_clear(r);
    if (r) r->block = (int16_t)block;
    if (!h) {
        if (r) r->missing = 1;
        heap_finish(h, r, 0);
        return false;
    }
    if (block < 0 || block >= TK2_V1_HEAP_BLOCKS) {
        if (r) r->out_of_range = 1;
        heap_finish(h, r, 0);
        return false;
    }
    return true;
}

void heap_lru_unlink(Heap *h, int b) {
    auto &blk = h->block[b];
    // The links may belong to the free list when this flag is clear, so unlinking anyway would
    // tear that list apart.
    if (!blk.in_lru) return;
    // A block without a valid neighbour on one side is at that end of the list, so the head or
    // tail moves instead. Unlinking the only block sets both to -1. last_touched is not changed
    // here; callers that drop a block reset it themselves.
    if (heap_link_valid(blk.prev))
        h->block[blk.prev].next = blk.next;
    else
        h->lru_head = heap_link_valid(blk.next) ? blk.next : (int16_t)-1;
    if (heap_link_valid(blk.next))
        h->block[blk.next].prev = blk.prev;
    else
        h->lru_tail = heap_link_valid(blk.prev) ? blk.prev : (int16_t)-1;
    blk.prev = blk.next = -1;
    blk.in_lru = 0;
}

// Puts the block at the head as the most recently used. With the list 3, 7, touching 7 first
// leaves 3 alone and then yields 7, 3. The caller must have made sure that the block is not on the
// free list.
void heap_lru_front(Heap *h, int b) {
    heap_lru_unlink(h, b);
    auto &blk = h->block[b];
    blk.prev = -1;
    blk.next = heap_link_valid(h->lru_head) ? h->lru_head : (int16_t)-1;
    if (heap_link_valid(blk.next))
        h->block[blk.next].prev = (int16_t)b;
    else
        h->lru_tail = (int16_t)b;
    h->lru_head = (int16_t)b;
    blk.in_lru = 1;
    h->last_touched = (int16_t)b;
}

// Sizes may be negative, and the free blocks counted by the compaction are. Widening before the
// negation matters, because the lowest 32-bit value has no positive counterpart in 32 bits.
int64_t heap_magnitude(int32_t size) { return size < 0 ? -(int64_t)size : (int64_t)size; }

// Walks the free list from its head (at most one step per block, so a
// damaged list cannot loop) and unlinks b; false when b is not on it.
bool heap_free_unlink(Heap *h, int b) {
    int cur = h->free_head;
    for (int steps = 0; heap_link_valid((int16_t)cur) && steps < TK2_V1_HEAP_BLOCKS; ++steps) {
        // Only meeting the block on the walk proves membership; its in_free flag is not consulted.
        if (cur == b) {
            auto &blk = h->block[b];
            if (heap_link_valid(blk.prev))
                h->block[blk.prev].next = blk.next;
            else
                h->free_head = heap_link_valid(blk.next) ? blk.next : (int16_t)-1;
            if (heap_link_valid(blk.next))
                h->block[blk.next].prev = blk.prev;
            else
                h->free_tail = heap_link_valid(blk.prev) ? blk.prev : (int16_t)-1;
            blk.prev = blk.next = -1;
            blk.in_free = 0;
            return true;
        }
        cur = h->block[cur].next;
    }
    return false;
}

}  // namespace

void tk2_v1_wmproject_mement_state_init(Heap *h) {
    if (!h) return;
    std::memset(static_cast<void *>(h), 0, sizeof *h);
    // After the zeroing every link would read as block 0, a valid block. Links, list ends and map
    // entries therefore get their explicit "none" values.
    for (int i = 0; i < TK2_V1_HEAP_BLOCKS; ++i) {
        auto &b = h->block[i];
        b.usage = 0xFFFF;
        b.prev = b.next = -1;
        b.cache_index = -1;
        h->cache_map[i] = TK2_V1_MAP_FREE;
        h->second_map[i] = -1;
    }
    h->lru_head = h->lru_tail = h->last_touched = -1;
    h->free_head = h->free_tail = -1;
    h->scan_cursor = -1;
}

uint32_t tk2_v1_wmproject_mement_heap_check(const Heap *h) {
    if (!h) return 1;
    uint32_t v = GK_FNV32_BASIS;
    const auto *p = reinterpret_cast<const uint8_t *>(h->block);
    // Hashes the raw bytes of the block table, so any changed field in a block alters the input.
    // The cache maps, the scan cursor and last_touched are not covered.
    for (size_t i = 0; i < sizeof h->block; ++i) v = gk_fnv1a32_byte(v, p[i]);
    const auto times = [](int16_t end, int32_t factor) {
        return (uint32_t)((int32_t)end * factor);
    };
    // Each list end has its own factor, so that equal ends do not cancel out: a head and tail of 3
    // give 1623 and 2103.
    v ^= times(h->free_head, 541) ^ times(h->free_tail, 701) ^ times(h->lru_tail, 331) ^
         times(h->lru_head, 277);
    // Zero is never returned; a missing heap and a hash of zero both give 1.
    return v ? v : 1u;
}

int tk2_v1_wmproject_mement_lru_push_front(Heap *h, uint16_t block) {
    if (!h || block >= TK2_V1_HEAP_BLOCKS || h->block[block].in_free) return 0;
    // A block already on the list is taken out first, so that pushing it
    // again cannot close the list into a loop.
    heap_lru_front(h, block);
    return 1;
}

int tk2_v1_wmproject_3e74_48c9_touch_mement(Heap *h, uint16_t block, HeapReceipt *r) {
    if (!heap_begin(h, block, r)) return 0;
    auto &b = h->block[block];
    if (r) r->usage = b.usage;
    // Blocks with either of these marks are exempt from use counting. Leaving them alone counts as
    // success, and the receipt says skipped.
    if (b.usage == TK2_V1_USAGE_NEVER_A || b.usage == TK2_V1_USAGE_NEVER_B) {
        if (r) r->skipped = 1;
        return heap_finish(h, r, 1);
    }
    if (b.in_free) {
        if (r) r->refused = 1;
        return heap_finish(h, r, 0);
    }
    // Stopping at 0xFFFD keeps a much used block from counting up to 0xFFFF, the value given to a
    // removed block, or wrapping to 0.
    if (b.usage <= 0xFFFC) ++b.usage;  // 0xFFFD stays
    heap_lru_front(h, block);
    if (r) r->usage = b.usage;
    return heap_finish(h, r, 1);
}

int tk2_v1_wmproject_3e74_4549_remove_mement_from_list(Heap *h, uint16_t block, HeapReceipt *r) {
    if (!heap_begin(h, block, r)) return 0;
    auto &b = h->block[block];
    // A block still on the list is unlinked whatever its counter says: its
    // neighbours would otherwise keep pointing at it.
    if (b.usage != 0xFFFF || b.in_lru) heap_lru_unlink(h, block);
    if (h->last_touched == (int16_t)block) h->last_touched = -1;
    // While the block is on the free list its links chain that list, and wiping them would cut off
    // the blocks behind it.
    if (!b.in_free) b.prev = b.next = -1;
    b.usage = 0xFFFF;
    b.in_lru = 0;
    if (r) r->usage = b.usage;
    return heap_finish(h, r, 1);
}

int tk2_v1_wmproject_3e74_0c8c_unlink_free_block(Heap *h, uint16_t block, HeapReceipt *r) {
    if (!heap_begin(h, block, r)) return 0;
    const bool found = heap_free_unlink(h, block);
    if (!found && r) r->refused = 1;
    return heap_finish(h, r, found ? 1 : 0);
}

// Keeps the free list ordered from the largest block to the smallest, by size without its sign.
// The place is found from the head and free_tail is never read, so it does not matter that the
// compaction sets the tail equal to the head.
int tk2_v1_wmproject_3e74_0d32_insert_free_block(Heap *h, uint16_t block, HeapReceipt *r) {
    if (!heap_begin(h, block, r)) return 0;
    auto &b = h->block[block];
    if (b.in_lru) {
        if (r) r->refused = 1;
        return heap_finish(h, r, 0);
    }
    // A block already listed is taken out and placed again, so a changed size puts it in its new
    // position.
    if (b.in_free) heap_free_unlink(h, block);
    b.prev = b.next = -1;
    const int64_t size = heap_magnitude(b.size);
    if (!heap_link_valid(h->free_head)) {
        h->free_head = h->free_tail = (int16_t)block;
    } else if (heap_magnitude(h->block[h->free_head].size) < size) {
        b.next = h->free_head;
        h->block[h->free_head].prev = (int16_t)block;
        h->free_head = (int16_t)block;
    } else {
        // After the last block that is not smaller: equal sizes keep the
        // order they came in.
        int cur = h->free_head;
        // With sizes 90, 50, 50, 20 a new 50 passes both equal blocks and stops before the 20. The
        // step limit ends the walk even if the links form a loop.
        for (int steps = 0; steps < TK2_V1_HEAP_BLOCKS; ++steps) {
            const int16_t nx = h->block[cur].next;
            if (!heap_link_valid(nx) || nx == (int16_t)block ||
                heap_magnitude(h->block[nx].size) < size)
                break;
            cur = nx;
        }
        const int16_t nx = h->block[cur].next;
        b.prev = (int16_t)cur;
        b.next = heap_link_valid(nx) ? nx : (int16_t)-1;
        h->block[cur].next = (int16_t)block;
        if (heap_link_valid(b.next))
            h->block[b.next].prev = (int16_t)block;
        else
            h->free_tail = (int16_t)block;
    }
    b.in_free = 1;
    return heap_finish(h, r, 1);
}

// Only takes stock of the heap. The sign of the size decides, not list membership: sizes -100, 40,
// 0 and -20 give two free blocks, one used block and a free total of 120. A size of zero counts as
// neither.
int tk2_v1_wmproject_3e74_2b30_compact_heap(Heap *h, HeapReceipt *r) {
    if (!heap_begin(h, 0, r)) return 0;
    int64_t total = 0;
    uint16_t free_blocks = 0, used_blocks = 0;
    for (const auto &b : h->block) {
        if (b.size < 0)
            total += heap_magnitude(b.size), ++free_blocks;
        else if (b.size > 0)
            ++used_blocks;
    }
    // The sum is built in 64 bits and capped, since many large blocks together could exceed the
    // 32-bit field.
    h->free_total = total > INT32_MAX ? INT32_MAX : (int32_t)total;
    // Kept as the original models it: the tail is made the head, as if one
    // free block were left, and no block moves.
    h->free_tail = h->free_head;
    if (r)
        r->block = -1, r->free_blocks = free_blocks, r->used_blocks = used_blocks,
        r->free_total = h->free_total;
    return heap_finish(h, r, 1);
}

// Detaches the block from the cache index and takes it off the LRU list, but leaves its usage
// counter and value alone. An index with no block behind it is simply marked free and succeeds.
int tk2_v1_wmproject_3e74_583a_free_cache_index(Heap *h, uint16_t cache_index, HeapReceipt *r) {
    tk2_unwired_receipt_clear(r);
    if (!h) {
        if (r) r->missing = 1;
        return heap_finish(h, r, 0);
    }
    if (r) r->cache_index = (int16_t)cache_index, r->block = -1;
    if (cache_index >= TK2_V1_HEAP_BLOCKS) {
        if (r) r->out_of_range = 1;
        return heap_finish(h, r, 0);
    }
    const int16_t b = h->cache_map[cache_index];
    if (heap_link_valid(b)) {
        auto &blk = h->block[b];
        heap_lru_unlink(h, b);
        if (h->last_touched == b) h->last_touched = -1;
        blk.cache_index = -1;
        if (r) r->block = b;
    }
    h->cache_map[cache_index] = TK2_V1_MAP_FREE;
    return heap_finish(h, r, 1);
}

// Unlike tk2_v1_wmproject_3e74_583a_free_cache_index, this leaves the block where it is on the LRU
// list. The block only loses its cache index, starts counting from 0 again and takes the new
// value.
int tk2_v1_wmproject_3e74_585a_recycle_or_free_cache(Heap *h, uint16_t cache_index, int16_t value,
                                                     HeapReceipt *r) {
    tk2_unwired_receipt_clear(r);
    if (!h) {
        if (r) r->missing = 1;
        return heap_finish(h, r, 0);
    }
    if (r) r->cache_index = (int16_t)cache_index, r->value = value, r->block = -1;
    if (cache_index >= TK2_V1_HEAP_BLOCKS) {
        if (r) r->out_of_range = 1;
        return heap_finish(h, r, 0);
    }
    const int16_t b = h->cache_map[cache_index];
    if (heap_link_valid(b)) {
        auto &blk = h->block[b];
        blk.usage = 0;
        blk.cache_index = -1;
        blk.value = value;
        if (r) r->block = b;
    }
    h->cache_map[cache_index] = TK2_V1_MAP_FREE;
    return heap_finish(h, r, 1);
}

int16_t tk2_v1_wmproject_3e74_4471_find_free_cache_index(Heap *h, HeapReceipt *r) {
    if (!heap_begin(h, 0, r)) return -1;
    if (r) r->block = -1, r->cache_index = -1;
    // A spent cursor of -1 becomes 65535 through the cast, fails the range test and restarts the
    // scan at 0.
    int start = (uint16_t)h->scan_cursor;
    if (start >= TK2_V1_HEAP_BLOCKS) start = 0;
    int16_t found = -1;
    for (int i = start; i < TK2_V1_HEAP_BLOCKS; ++i)
        if (h->cache_map[i] == TK2_V1_MAP_FREE) {
            found = (int16_t)i;
            break;
        }
    // A failure does not prove the map is full, only that nothing was free from the cursor on.
    // With the cursor at 5 and only index 2 free, this call fails and resets the cursor, and the
    // next one returns 2.
    if (found < 0) {
        h->scan_cursor = -1;
        if (r) r->refused = 1;
        heap_finish(h, r, 0);
        return -1;
    }
    // Marked at once, so that a second call cannot hand out the same index before a block is
    // mapped to it.
    h->cache_map[found] = TK2_V1_MAP_RESERVED;
    ++h->reserved_count;
    // The scan does not wrap: after the last index the cursor is spent.
    h->scan_cursor = found + 1 < TK2_V1_HEAP_BLOCKS ? (int16_t)(found + 1) : (int16_t)-1;
    if (r) r->cache_index = found;
    heap_finish(h, r, 1);
    return found;
}

// Starts a new generation: counters return to 0, except on blocks marked as never touched, and the
// LRU list is emptied. Storing the generation here is what lets
// tk2_v1_wmproject_add_cache_hash_with_mement accept the heap again.
int tk2_v1_wmproject_3e74_44ad_reset_usage_counters(Heap *h, uint32_t generation, HeapReceipt *r) {
    if (!heap_begin(h, 0, r)) return 0;
    h->generation = generation;
    uint16_t reset = 0, never = 0;
    for (auto &b : h->block) {
        if (b.usage == TK2_V1_USAGE_NEVER_A || b.usage == TK2_V1_USAGE_NEVER_B)
            ++never;
        else if (b.usage != 0)
            b.usage = 0, ++reset;
        b.in_lru = 0;
        // The links of a block on the free list belong to that list and stay.
        if (!b.in_free) b.prev = b.next = -1;
    }
    // The ends must go together with the in_lru flags, or the head would still lead to a block
    // that no longer counts as listed.
    h->lru_head = h->lru_tail = h->last_touched = -1;
    if (r)
        r->block = -1, r->generation = generation, r->reset_counters = reset,
        r->never_touched = never;
    return heap_finish(h, r, 1);
}

int tk2_v1_wmproject_add_cache_hash_with_mement(Cache *s, Heap *h, uint32_t key,
                                                uint32_t generation, Tk2PortHeapRefreshFn refresh,
                                                void *arg, uint16_t *out_cache_index) {
    if (out_cache_index) *out_cache_index = 0xFFFF;
    if (!s || !h) return -1;
    if (h->generation != generation) {
        // The callback's word alone is not enough: it must return 1 and also leave the heap at the
        // wanted generation. Nothing has been added to the cache at this point, so a failure
        // leaves the key table alone.
        if (!refresh || refresh(h, generation, arg) != 1 || h->generation != generation) return -1;
    }
    uint16_t ci = 0xFFFF;
    const int added = tk2_v1_wmproject_add_cache_hash(s, key, &ci);
    if (added < 0) return -1;
    if (out_cache_index) *out_cache_index = ci;
    // A new key has not been used yet, so no block is touched for it. Only a key that was already
    // cached moves its block to the front.
    if (added == 0) return 0;
    // Cache indices beyond the heap's map have no block to touch and count as found.
    if (ci < TK2_V1_HEAP_BLOCKS) {
        const int16_t b = h->cache_map[ci];
        // A cached key whose map entry is no block, or whose block is on the free list, gives -1.
        // The out index has been set by then, so callers must go by the return value.
        if (!heap_link_valid(b) ||
            !tk2_v1_wmproject_3e74_48c9_touch_mement(h, (uint16_t)b, nullptr))
            return -1;
    }
    return 1;
}
