/*
 * Turns skin definitions held in one entry of a loaded graphics cache into background and mask
 * pairs, and composites such a pair onto a caller's 32-bit pixels. A definition is copied out as
 * 16-bit values; the add call looks up three layer pairs in those values and binds the acceptable
 * ones in a runtime plan. The apply calls need that plan marked ready, resolve a pair, decode both
 * entries, through a memo if one is given, and pass them to the viewport's masking routine. The
 * auto mask calls also read the rectangle from the mask entry, by room slot; the others take it
 * from the caller. Failures come back as negative codes.
 */
#include "rqz/media/rqz_v1_rqzgraphics_skins.h"

#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_bytes.h"
#include "rqz/media/rqz_v1_rqzgraphics_entry_memo.h"

namespace {

constexpr uint32_t kSkinTableEntry = 1;
// In bytes, so nine 16-bit values. It is both the smallest table accepted and the least that must
// lie between a usable offset and the table's end.
constexpr uint32_t kSkinMinimum = 18;

bool loaded(const RqzV1RqzgraphicsCache *c) { return c && c->loaded && c->bytes; }

bool span_of(const RqzV1RqzgraphicsCache *cache, uint32_t entry, RqzV1RqzgraphicsEntrySpan *span) {
    return rqz_v1_rqzgraphics_dat_entry_span(cache->bytes, cache->size, entry, span) == RQZGRAPHICS_OK;
}

// The entry decoded to exactly `size` bytes, or null.
std::unique_ptr<uint8_t[]> decode(const RqzV1RqzgraphicsCache *cache, uint32_t entry, uint32_t size) {
    if (size == 0) return nullptr;
    std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[size]);
    if (!out) return nullptr;
    size_t got = 0;
    // A decode that reports success but yields another length is refused too, so a non-null result
    // holds exactly size readable bytes.
    if (rqz_v1_rqzgraphics_dat_decode_entry(cache->bytes, cache->size, entry, out.get(), size, &got) !=
            RQZGRAPHICS_OK ||
        got != size)
        return nullptr;
    return out;
}

// The decoded table: a little-endian 16-bit count, then one 16-bit offset per skin, then the
// definitions. Offsets are in bytes from the start of the table, count included.
struct SkinTable {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t size = 0;
    uint32_t count = 0;
    // Must hold before offset() is called, since that reads without a check. An 18-byte table has
    // room for skins 0 to 7: skin 7 needs 2 + 14 + 2 = 18 bytes. The 64-bit sum keeps a huge skin
    // number from wrapping to a small one.
    bool offset_inside(uint32_t skin) const { return 2 + 2 * (uint64_t)skin + 2 <= size; }
    uint32_t offset(uint32_t skin) const { return gk_le16(bytes.get() + 2 + 2 * (size_t)skin); }
    // A zero or odd offset names no definition. In a 40-byte table the highest usable offset is
    // 22, because 22 + 18 = 40.
    bool usable(uint32_t off) const { return off != 0 && off % 2 == 0 && (uint64_t)off + kSkinMinimum <= size; }
};

int load_table(const RqzV1RqzgraphicsCache *cache, SkinTable *table) {
    RqzV1RqzgraphicsEntrySpan span{};
    // The minimum size makes the count readable, and the even size lets copy_skin split the bytes
    // up to the table's end into whole 16-bit values.
    if (!span_of(cache, kSkinTableEntry, &span) || span.stored_size == 0 || span.decoded_size < kSkinMinimum ||
        span.decoded_size % 2 != 0)
        return -3;
    table->bytes = decode(cache, kSkinTableEntry, span.decoded_size);
    if (!table->bytes) return -6;
    table->size = span.decoded_size;
    table->count = gk_le16(table->bytes.get());
    return 0;
}

// A definition carries no length of its own, so its end is worked out from the offsets of the
// skins after it. On failure neither values nor out_count is written.
int copy_skin(const SkinTable &t, uint32_t skin, uint16_t *values, uint32_t capacity, uint32_t *out_count) {
    if (skin >= t.count || !t.offset_inside(skin)) return -3;
    const uint32_t start = t.offset(skin);
    if (!t.usable(start)) return -3;
    // Starts at the table's end and shrinks to the nearest offset above start. With size 100,
    // start 20 and later offsets 60 and 40, end becomes 40 and 10 values are copied.
    uint32_t end = t.size;
    for (uint32_t k = skin + 1; k < t.count && t.offset_inside(k); ++k) {
        const uint32_t off = t.offset(k);
        // An offset equal to start is passed over, so two skins sharing one definition do not cut
        // it to nothing. Zero offsets drop out the same way, as start is above zero.
        if (off % 2 == 0 && off > start && off < end) end = off;
    }
    const uint32_t n = (end - start) / 2;
    if (n > capacity) return -5;
    for (uint32_t i = 0; i < n; ++i) values[i] = gk_le16(t.bytes.get() + start + 2 * (size_t)i);
    *out_count = n;
    return 0;
}

const RqzV1CustomBackgroundRoomSlotContract &contract() {
    return *rqz_v1_viewport_custom_backgrounds_room_slot_contract_pc34();
}

// Binds one layer's pair to the plan. The values are indexed here without a length, so the caller
// has to compare its count with the contract first.
int add_custom_layer(const RqzV1RqzgraphicsCache *cache, const uint16_t *values, uint32_t layer_type,
                     RqzV1RqzgraphicsRuntimePlan *plan) {
    const RqzV1CustomBackgroundLayerPair &pair = contract().layers[layer_type];
    const uint32_t background = values[pair.background_value], mask = values[pair.mask_value];
    RqzV1RqzgraphicsEntrySpan bs{}, ms{};
    if (background == 0 || mask == 0 || !span_of(cache, background, &bs) || !span_of(cache, mask, &ms) ||
        bs.stored_size == 0 || ms.stored_size == 0)
        return -3;
    // The whole plan is searched, whatever the route or layer type, so a pair is bound once.
    // Adding the same definition again, or a second layer naming the same pair, gives -3.
    for (uint32_t i = 0; i < plan->binding_count; ++i)
        if (plan->bindings[i].entry == background && plan->bindings[i].paired_entry == mask) return -3;
    if (bs.decoded_size == 0 || ms.decoded_size == 0) return -1;
    // Reported apart from the other refusals because the caller stops on -4 but goes on to the
    // next layer after -1 or -3.
    if (plan->binding_count >= RQZGRAPHICS_PLAN_BINDINGS) return -4;
    RqzV1RqzgraphicsPlanEntry b{};
    b.entry = background;
    b.paired_entry = mask;
    b.decoded_size = (uint16_t)bs.decoded_size;
    b.paired_decoded_size = (uint16_t)ms.decoded_size;
    b.route = RQZGRAPHICS_ROUTE_CUSTOM_BACKGROUND;
    b.viewport = 1;
    b.composite = 1;
    b.deferred_composite = 1;
    b.layer_type = layer_type;
    plan->bindings[plan->binding_count++] = b;
    plan->custom_layer_count++;
    // One bound layer is enough for the apply calls to accept the plan.
    plan->ready = 1;
    return 0;
}

const RqzV1RqzgraphicsPlanEntry *find_custom_background_entry_by_pair(const RqzV1RqzgraphicsRuntimePlan *plan,
                                                                      uint32_t background, uint32_t mask,
                                                                      uint32_t layer_type) {
    // Bounded by the array's capacity as well as the stored count, so a count that is too large
    // cannot lead past the bindings. The result points into the plan and lasts no longer than it.
    for (uint32_t i = 0; i < plan->binding_count && i < RQZGRAPHICS_PLAN_BINDINGS; ++i) {
        const RqzV1RqzgraphicsPlanEntry &b = plan->bindings[i];
        if (b.entry == background && b.paired_entry == mask && b.route == RQZGRAPHICS_ROUTE_CUSTOM_BACKGROUND &&
            b.layer_type == layer_type)
            return &b;
    }
    return nullptr;
}

// An entry's decoded bytes, from the memo when one is given and has room,
// else decoded here; 4-byte aligned either way.
struct Decoded {
    // Stays empty when the memo supplies the bytes; bytes then points at what the memo returned,
    // and nothing is freed here.
    std::unique_ptr<uint32_t[]> own;
    const uint8_t *bytes = nullptr;
};

bool decode_into(const RqzV1RqzgraphicsCache *cache, RqzV1RqzgraphicsEntryMemo *memo, uint32_t entry,
                 uint32_t size, Decoded *out) {
    if (size == 0) return false;
    // The assignment is intended: a null from the memo leads on to a decode into own storage.
    if (memo && (out->bytes = rqz_v1_rqzgraphics_entry_memo_get(memo, cache, entry, size))) return true;
    // Allocated as 32-bit words for alignment and rounded up, so 5 bytes take 2 words. The decoder
    // is still told the exact byte size.
    out->own.reset(new (std::nothrow) uint32_t[(size + 3) / 4]);
    if (!out->own) return false;
    uint8_t *bytes = reinterpret_cast<uint8_t *>(out->own.get());
    size_t got = 0;
    if (rqz_v1_rqzgraphics_dat_decode_entry(cache->bytes, cache->size, entry, bytes, size, &got) !=
            RQZGRAPHICS_OK ||
        got != size)
        return false;
    out->bytes = bytes;
    return true;
}

// words points into the memory behind source, so source has to live as long as the words are used.
struct Words32 {
    Decoded source;
    const uint32_t *words = nullptr;
    uint64_t count = 0;
};

// The background's words are passed on as the file holds them.
bool decode_entry_words32(const RqzV1RqzgraphicsCache *cache, RqzV1RqzgraphicsEntryMemo *memo, uint32_t entry,
                          uint32_t size, Words32 *out) {
    // A trailing part of a word is refused, not dropped: 8 bytes give 2 words, 6 bytes fail.
    if (size == 0 || size % 4 != 0) return false;
    if (!decode_into(cache, memo, entry, size, &out->source)) return false;
    // The decoded bytes live in a 32-bit word array, so they are read as
    // words in place.
    out->words = reinterpret_cast<const uint32_t *>(out->source.bytes);
    out->count = size / 4;
    return true;
}

// Mask words in host order, always in storage of their own, unlike the background's words, which
// may belong to the memo.
struct Mask {
    std::unique_ptr<uint16_t[]> words;
    uint64_t count = 0;
};

// Reads the whole entry as mask words, with no header or room records;
// decode_custom_background_mask_for_room handles that other layout.
bool decode_mask_words(const RqzV1RqzgraphicsCache *cache, RqzV1RqzgraphicsEntryMemo *memo, uint32_t entry,
                       uint32_t size, Mask *out) {
    if (size == 0 || size % 2 != 0) return false;
    Decoded d;
    if (!decode_into(cache, memo, entry, size, &d)) return false;
    out->words.reset(new (std::nothrow) uint16_t[size / 2]);
    if (!out->words) return false;
    // Copied and not viewed in place, because the little-endian pairs are converted to host order
    // and d is gone once the function returns.
    for (uint32_t i = 0; i < size / 2; ++i) out->words[i] = gk_le16(d.bytes + 2 * (size_t)i);
    out->count = size / 2;
    return true;
}

// The entry starts with a little-endian 32-bit record count and one 32-bit offset per room slot.
// At a slot's offset stand six 16-bit fields, source x and y, target x and y, width and height,
// followed by the mask words.
int decode_custom_background_mask_for_room(const RqzV1RqzgraphicsCache *cache, RqzV1RqzgraphicsEntryMemo *memo,
                                           uint32_t entry, uint32_t size, uint32_t room_slot,
                                           RqzV1CustomBackgroundRect *rect, Mask *mask) {
    Decoded d;
    if (!decode_into(cache, memo, entry, size, &d)) return -6;
    // Eight bytes are the least that hold the count and one offset, so the count can be read
    // below.
    if (size <= 7) return -3;
    const uint8_t *b = d.bytes;
    const uint32_t records = gk_le32(b);
    // The stored count alone is not enough, as it may claim more slots than the entry has bytes
    // for. Slot 2 needs 4 + 8 + 4 = 16 bytes.
    if (room_slot >= records || 4 + 4 * (uint64_t)room_slot + 4 > size) return -3;
    const uint32_t off = gk_le32(b + 4 + 4 * (size_t)room_slot);
    if (off == 0 || (uint64_t)off + 12 > size) return -3;
    const uint32_t width = gk_le16(b + off + 8), height = gk_le16(b + off + 10);
    // Mask rows are made of whole 16-bit words, one bit to a pixel, so the width must be a
    // multiple of 16.
    if (width < 16 || width % 16 != 0 || height == 0) return -5;
    // A 224 by 136 mask has 14 words a row, 1904 words in all, and needs 12 + 3808 bytes from its
    // offset. Checking that before the allocation bounds the memory asked for by the entry's own
    // size.
    const uint64_t words = (uint64_t)height * (width / 16);
    if ((uint64_t)off + 12 + 2 * words > size) return -5;
    mask->words.reset(new (std::nothrow) uint16_t[words]);
    if (!mask->words) return -6;
    for (uint64_t i = 0; i < words; ++i) mask->words[i] = gk_le16(b + off + 12 + 2 * i);
    mask->count = words;
    // The rectangle is filled in only when nothing can fail any more, so a refused record leaves
    // it as it was.
    rect->source_x = gk_le16(b + off);
    rect->source_y = gk_le16(b + off + 2);
    rect->target_x = gk_le16(b + off + 4);
    rect->target_y = gk_le16(b + off + 6);
    rect->width = (int32_t)width;
    rect->height = (int32_t)height;
    return 0;
}

int composite(const RqzV1CustomBackgroundRect &rect, const Mask &mask, const Words32 &background, uint32_t *target,
              uint64_t target_length, int32_t row_width) {
    // The mask is attached to a copy, so the caller's rectangle stays unchanged and keeps no
    // pointer to words that are freed after drawing.
    RqzV1CustomBackgroundRect layer = rect;
    layer.mask = mask.words.get();
    layer.mask_words = mask.count;
    const int r = rqz_v1_viewport_custom_background_apply_aligned_mask_pc34(
        &layer, background.words, background.count, target, target_length, row_width);
    // Only a positive result counts as drawn. A result of -2 becomes -7; zero and the other
    // negatives become -6.
    if (r > 0) return 0;
    return r == -2 ? -7 : -6;
}

int draw_binding(const RqzV1RqzgraphicsPlanEntry &b, const RqzV1RqzgraphicsCache *cache,
                 RqzV1RqzgraphicsEntryMemo *memo, const RqzV1CustomBackgroundRect &rect, uint32_t *target, uint64_t target_length,
                 int32_t row_width) {
    Words32 background;
    Mask mask;
    // The sizes are those recorded when the pair was bound; the spans are not looked up again. A
    // failed decode of either half gives -6 before the target is touched.
    if (!decode_entry_words32(cache, memo, b.entry, b.decoded_size, &background) ||
        !decode_mask_words(cache, memo, b.paired_entry, b.paired_decoded_size, &mask))
        return -6;
    return composite(rect, mask, background, target, target_length, row_width);
}

bool ready(const RqzV1RqzgraphicsRuntimePlan *plan, const RqzV1RqzgraphicsCache *cache, const void *target) {
    return plan && plan->ready && loaded(cache) && target;
}

// The room slot and layer type the contract allows, and the layer's pair of
// entry numbers from the skin's values.
int room_pair(uint32_t room_slot, uint32_t layer_type, const uint16_t *values, uint32_t count,
              uint32_t *background, uint32_t *mask) {
    const RqzV1CustomBackgroundRoomSlotContract &c = contract();
    // Layer types run from 0 to 2, and type 2 is open only to room slots below its own, separate
    // limit.
    if (room_slot >= c.room_slot_count || layer_type > 2 ||
        (layer_type == 2 && room_slot >= c.near_layer_room_limit))
        return -3;
    const RqzV1CustomBackgroundLayerPair &pair = c.layers[layer_type];
    if (pair.background_value >= count || pair.mask_value >= count) return -3;
    *background = values[pair.background_value];
    *mask = values[pair.mask_value];
    // Zero means no entry, so both numbers must be set. They are written even when this returns
    // -3, and callers use them only after a 0.
    return *background && *mask ? 0 : -3;
}

}  // namespace

int rqz_v1_rqzgraphics_runtime_plan_decode_custom_background_skin_def_for_skin(const RqzV1RqzgraphicsCache *cache,
                                                                               uint32_t skin, uint16_t *values,
                                                                               uint32_t capacity,
                                                                               uint32_t *out_count) {
    // Cleared before the arguments are judged, so a caller that ignores the result still sees no
    // values after a failure.
    if (out_count) *out_count = 0;
    if (!loaded(cache) || !values || capacity == 0 || !out_count) return -1;
    SkinTable table;
    // Codes pass through unchanged: -3 for an unfit table or skin, -5 for too small a capacity and
    // -6 for a failed decode.
    const int r = load_table(cache, &table);
    if (r != 0) return r;
    return copy_skin(table, skin, values, capacity, out_count);
}

int rqz_v1_rqzgraphics_runtime_plan_decode_custom_background_skin_def(const RqzV1RqzgraphicsCache *cache,
                                                                      uint16_t *values, uint32_t capacity,
                                                                      uint32_t *out_count) {
    if (out_count) *out_count = 0;
    if (!loaded(cache) || !values || capacity == 0 || !out_count) return -1;
    SkinTable table;
    const int r = load_table(cache, &table);
    if (r != 0) return r;
    // Takes the lowest skin with a usable offset: offsets 0, 0, 30 select skin 2 if the table is
    // long enough. The search ends there, so if that definition exceeds capacity the result is -5
    // and later skins are not tried.
    for (uint32_t k = 0; k < table.count && table.offset_inside(k); ++k)
        if (table.usable(table.offset(k))) return copy_skin(table, k, values, capacity, out_count);
    return -3;
}

int rqz_v1_rqzgraphics_runtime_plan_add_custom_background_skin_def(const RqzV1RqzgraphicsCache *cache,
                                                                   const uint16_t *values, uint32_t count,
                                                                   RqzV1RqzgraphicsRuntimePlan *plan) {
    if (!loaded(cache) || !values || !plan || count < contract().skin_definition_entries) return -1;
    rqz_v1_rqzgraphics_runtime_plan_copy_cache_metadata(cache, plan);
    uint32_t added = 0, refused = 0;
    for (uint32_t layer = 0; layer < 3; ++layer) {
        const int r = add_custom_layer(cache, values, layer, plan);
        // A full plan ends the call at once. Layers bound earlier in this call stay bound, but the
        // two totals below are not updated.
        if (r == -4) return -4;
        (r == 0 ? added : refused)++;
    }
    // Seen counts the bound layers only. With two bound and one refused, seen grows by 2, refused
    // by 1, and the call succeeds.
    plan->entries_seen += added;
    plan->entries_refused += refused;
    return added ? 0 : -3;
}

int rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_entry(const RqzV1RqzgraphicsRuntimePlan *plan,
                                                                  const RqzV1RqzgraphicsCache *cache,
                                                                  uint32_t entry,
                                                                  const RqzV1CustomBackgroundRect *rect,
                                                                  uint32_t *target, uint64_t target_length,
                                                                  int32_t row_width) {
    if (!ready(plan, cache, target) || !rect) return -1;
    for (uint32_t i = 0; i < plan->binding_count && i < RQZGRAPHICS_PLAN_BINDINGS; ++i) {
        const RqzV1RqzgraphicsPlanEntry &b = plan->bindings[i];
        if (b.entry != entry) continue;
        // The first binding with this entry number decides. If it has another route or no mask the
        // call fails, even when a later binding would fit.
        if (b.route != RQZGRAPHICS_ROUTE_CUSTOM_BACKGROUND || b.paired_entry == 0) return -3;
        return draw_binding(b, cache, nullptr, *rect, target, target_length, row_width);
    }
    return -3;
}

int rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer(
    const RqzV1RqzgraphicsRuntimePlan *plan, const RqzV1RqzgraphicsCache *cache, uint32_t room_slot,
    uint32_t layer_type, const uint16_t *values, uint32_t count, const RqzV1CustomBackgroundRect *rect,
    uint32_t *target, uint64_t target_length, int32_t row_width) {
    // A null memo means that both entries are decoded afresh on each call.
    return rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer_memo(
        plan, cache, nullptr, room_slot, layer_type, values, count, rect, target, target_length, row_width);
}

int rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer_memo(
    const RqzV1RqzgraphicsRuntimePlan *plan, const RqzV1RqzgraphicsCache *cache, RqzV1RqzgraphicsEntryMemo *memo,
    uint32_t room_slot, uint32_t layer_type, const uint16_t *values, uint32_t count,
    const RqzV1CustomBackgroundRect *rect, uint32_t *target, uint64_t target_length, int32_t row_width) {
    if (!ready(plan, cache, target) || !values || !rect) return -1;
    uint32_t background = 0, mask = 0;
    const int r = room_pair(room_slot, layer_type, values, count, &background, &mask);
    if (r != 0) return r;
    // The pair must already be bound for this very layer type; unlike the auto mask call, this one
    // has no other source for the sizes.
    const RqzV1RqzgraphicsPlanEntry *b = find_custom_background_entry_by_pair(plan, background, mask, layer_type);
    if (!b) return -3;
    return draw_binding(*b, cache, memo, *rect, target, target_length, row_width);
}

int rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer_auto_mask(
    const RqzV1RqzgraphicsRuntimePlan *plan, const RqzV1RqzgraphicsCache *cache, uint32_t room_slot,
    uint32_t layer_type, const uint16_t *values, uint32_t count, uint32_t *target, uint64_t target_length,
    int32_t row_width) {
    return rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer_auto_mask_memo(
        plan, cache, nullptr, room_slot, layer_type, values, count, target, target_length, row_width);
}

int rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer_auto_mask_memo(
    const RqzV1RqzgraphicsRuntimePlan *plan, const RqzV1RqzgraphicsCache *cache, RqzV1RqzgraphicsEntryMemo *memo,
    uint32_t room_slot, uint32_t layer_type, const uint16_t *values, uint32_t count, uint32_t *target,
    uint64_t target_length, int32_t row_width) {
    if (!ready(plan, cache, target) || !values) return -1;
    uint32_t background = 0, mask_entry = 0;
    const int r = room_pair(room_slot, layer_type, values, count, &background, &mask_entry);
    if (r != 0) return r;
    uint32_t background_size = 0, mask_size = 0;
    // A binding only saves looking up the sizes. A pair that is not bound, for instance one
    // refused as a duplicate under another layer type, is drawn with sizes from the cache's spans,
    // though the plan must still be ready.
    if (const RqzV1RqzgraphicsPlanEntry *b =
            find_custom_background_entry_by_pair(plan, background, mask_entry, layer_type)) {
        background_size = b->decoded_size;
        mask_size = b->paired_decoded_size;
    } else {
        RqzV1RqzgraphicsEntrySpan bs{}, ms{};
        if (!span_of(cache, background, &bs) || !span_of(cache, mask_entry, &ms) || bs.stored_size == 0 ||
            ms.stored_size == 0 || bs.decoded_size == 0 || ms.decoded_size == 0)
            return -3;
        background_size = bs.decoded_size;
        mask_size = ms.decoded_size;
    }
    Words32 words;
    const bool background_ok = decode_entry_words32(cache, memo, background, background_size, &words);
    RqzV1CustomBackgroundRect rect{};
    Mask mask;
    // Tried even when the background has failed, but the background's failure wins: the result is
    // then -6 whatever the mask gave.
    const int mask_result =
        decode_custom_background_mask_for_room(cache, memo, mask_entry, mask_size, room_slot, &rect, &mask);
    if (background_ok && mask_result == 0) return composite(rect, mask, words, target, target_length, row_width);
    return background_ok ? mask_result : -6;
}
