// Title C's dynamic entry selections, sound entries and compaction receipt.
#include "tk2/data/tk2_v1_gdat_select.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "shared/core/gk_fnv.h"

namespace {

// Records of these types carry their value in the record itself, so callers test this before
// reading data_word as an entry number.
bool is_inline(int type) { return type == TK2_GDAT_TYPE_WORD || type == TK2_GDAT_TYPE_OFFSET; }

// The key packs category, index, type and sub from the high byte down, and a key byte of 0xFF
// matches anything. For example, 0x05FF02FF takes the type 2 records of category 5, whatever their
// index or sub.
bool matches(const Tk2GdatTypedRecord &r, uint32_t key) {
    const uint8_t k[4] = {(uint8_t)(key >> 24), (uint8_t)(key >> 16), (uint8_t)(key >> 8),
                          (uint8_t)key};
    const uint8_t v[4] = {r.category, r.index, r.type, r.sub};
    for (int i = 0; i < 4; i++)
        if (k[i] != 0xFF && k[i] != v[i]) return false;
    return true;
}

// An entry counts as present when it is not empty and lies wholly inside the loaded data. The sum
// is widened to 64 bits so that a large offset cannot wrap and pass. Call ready() first, because
// the entry arrays are not tested for null here.
bool entry_present(const Tk2GdatLoader *l, int entry) {
    return l->data && entry < l->entry_count && l->entry_sizes[entry] > 0 &&
           (uint64_t)l->entry_offsets[entry] + l->entry_sizes[entry] <= l->size;
}

// This leaves l->data unchecked; entry_present tests it separately.
bool ready(const Tk2GdatLoader *l) {
    return l && l->ready && l->records && l->entry_offsets && l->entry_sizes;
}

// Running FNV-1a check over 32-bit words, starting from the usual offset basis. The result depends
// on the order of the add calls, so reordering them changes the stored checks.
struct Fold {
    uint32_t h = 2166136261u;
    void add(uint32_t v) { h = gk_fnv1a32_word(h, v); }
    // A finished check is never 0, which keeps it distinct from the zeroed receipt of a failed
    // call.
    uint32_t done() const { return h <= 1 ? 1 : h; }
};

// A null or uninitialised state leaves out every sound, so a caller who wants sounds must pass a
// state that went through sound_state_init.
bool sound_left_out(const Tk2GdatSoundSelection *s, int entry) {
    if (!s || !s->initialised || s->skip_sounds) return true;
    for (uint16_t i = 0; s->excluded && i < s->excluded_count; i++)
        if (s->excluded[i] == entry) return true;
    return false;
}

}  // namespace

// Sorts each matching record into one group: inline, flagged, loaded or missing. A key that
// matches nothing still returns 1 with zero counts, so callers must look at the counts and not
// just the result.
int tk2_v1_gdat_dyn4_selection_receipt(const Tk2GdatLoader *l, uint32_t key,
                                       Tk2GdatSelectionReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!ready(l)) return 0;
    Fold f;
    for (uint32_t i = 0; i < l->record_count; i++) {
        const Tk2GdatTypedRecord &r = l->records[i];
        if (!matches(r, key)) continue;
        out->matched++;
        if (is_inline(r.type)) {
            out->inline_records++;
        } else if (r.data_word & 0x8000) {
            // With the high bit set, data_word is not looked up as an entry number, so the record
            // counts as neither loaded nor missing.
            out->flagged++;
        } else if (entry_present(l, r.data_word)) {
            out->loaded++;
            if (r.type == 2) out->sounds++;
            // Adds the raw entry size once per record, so an entry shared by two records counts
            // twice. This total can therefore differ from the packed, deduplicated total_bytes of
            // a materialized selection.
            out->total_bytes += l->entry_sizes[r.data_word];
            for (uint32_t v : {(uint32_t)r.category, (uint32_t)r.index, (uint32_t)r.type,
                               (uint32_t)r.sub, (uint32_t)r.data_word, l->entry_sizes[r.data_word]})
                f.add(v);
        } else {
            out->missing++;
        }
    }
    out->found = 1;
    out->category = (uint8_t)(key >> 24);
    out->index = (uint8_t)(key >> 16);
    out->type = (uint8_t)(key >> 8);
    out->sub = (uint8_t)key;
    out->check = f.done();
    return 1;
}

// After zeroing, skip_sounds is off and there is no exclusion list, so the state admits all sounds
// until the caller sets those fields. An earlier list pointer is dropped, not freed.
Tk2GdatSoundSelection *tk2_v1_gdat_dyn4_sound_state_init(Tk2GdatSoundSelection *s) {
    if (!s) return nullptr;
    std::memset(s, 0, sizeof *s);
    s->initialised = 1;
    return s;
}

// Works on a partly filled selection, since free accepts null. The final zeroing clears the
// pointers, so a second call does nothing.
void tk2_v1_gdat_dyn4_materialized_selection_free(Tk2GdatDyn4Selection *s) {
    if (!s) return;
    std::free(s->buffer);
    std::free(s->entry_numbers);
    std::free(s->offsets);
    std::memset(s, 0, sizeof *s);
}

// Packs the chosen entries into one buffer, sizing them in a first pass and copying in a second.
// Each item is a 16-bit length, the data padded to an even size, then the 16-bit entry number. On
// success the caller owns the three arrays and releases them with materialized_selection_free; out
// is zeroed without freeing what it held.
int tk2_v1_gdat_dyn4_materialize_selection(const Tk2GdatLoader *l, uint32_t key,
                                           const Tk2GdatSoundSelection *state,
                                           Tk2GdatDyn4Selection *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    Tk2GdatSelectionReceipt rc;
    // Refusing a selection with missing entries is what lets the code below index taken,
    // entry_sizes and entry_offsets by data_word without another range check.
    if (!tk2_v1_gdat_dyn4_selection_receipt(l, key, &rc) || rc.missing || rc.loaded == 0 ||
        l->entry_count == 0)
        return 0;
    // Both passes make the same choices; a byte map marks entries taken.
    auto chosen = [&](const Tk2GdatTypedRecord &r, std::vector<uint8_t> &taken, int16_t *skipped) {
        if (!matches(r, key) || is_inline(r.type) || (r.data_word & 0x8000)) return false;
        // This test comes before the taken map, so skipped counts records rather than distinct
        // entries. A left-out sound is not marked taken, so a matching record of another type can
        // still bring in the same entry.
        if (r.type == 2 && sound_left_out(state, r.data_word)) {
            if (skipped) (*skipped)++;
            return false;
        }
        // The first record that refers to an entry decides its place in the buffer; later
        // duplicates are passed over.
        if (taken[r.data_word]) return false;
        taken[r.data_word] = 1;
        return true;
    };
    std::vector<uint8_t> taken(l->entry_count, 0);
    uint64_t total = 0;
    uint32_t count = 0;
    int16_t skipped = 0;
    for (uint32_t i = 0; i < l->record_count; i++) {
        const Tk2GdatTypedRecord &r = l->records[i];
        if (!chosen(r, taken, &skipped)) continue;
        const uint32_t size = l->entry_sizes[r.data_word];
        if (size >= 65536) return 0;  // the length field holds 16 bits
        // A 5-byte entry takes 6 + 4 = 10 bytes: length at 0, data at 2 to 6, padding at 7, entry
        // number at 8.
        total += ((size + 1) & ~1u) + 4;
        // Offsets and the total are stored in 32 bits and the entry count in 16, so larger
        // selections are refused before anything is allocated.
        if (total > 0xFFFFFFFFull || ++count > 65535) return 0;
    }
    Tk2GdatDyn4Selection s;
    std::memset(&s, 0, sizeof s);
    // Asking for at least one element means a null result can be read as failure, even when all
    // matches were skipped sounds and the selection is validly empty. The zero fill also supplies
    // the padding bytes.
    s.buffer = (uint8_t *)std::calloc(total ? total : 1, 1);
    s.entry_numbers = (uint16_t *)std::calloc(count ? count : 1, sizeof(uint16_t));
    s.offsets = (uint32_t *)std::calloc(count ? count : 1, sizeof(uint32_t));
    if (!s.buffer || !s.entry_numbers || !s.offsets) {
        tk2_v1_gdat_dyn4_materialized_selection_free(&s);
        return 0;
    }
    // Without this reset the second pass would find every entry already taken and copy nothing.
    std::fill(taken.begin(), taken.end(), 0);
    Fold data_fold, fold;
    uint64_t at = 0;
    uint32_t n = 0;
    for (uint32_t i = 0; i < l->record_count; i++) {
        const Tk2GdatTypedRecord &r = l->records[i];
        // Passing null here keeps skipped sounds from being counted a second time.
        if (!chosen(r, taken, nullptr)) continue;
        const uint16_t entry = r.data_word;
        const uint32_t size = l->entry_sizes[entry];
        const uint64_t item = ((size + 1) & ~1u) + 4;
        // Stops before a write past the arrays should the two passes ever disagree.
        if (n >= count || at + item > total) {
            tk2_v1_gdat_dyn4_materialized_selection_free(&s);
            return 0;
        }
        const uint16_t len16 = (uint16_t)size;
        // The length and the entry number are written in the machine's own byte order.
        std::memcpy(s.buffer + at, &len16, 2);
        std::memcpy(s.buffer + at + 2, l->data + l->entry_offsets[entry], size);
        std::memcpy(s.buffer + at + item - 2, &entry, 2);
        s.entry_numbers[n] = entry;
        s.offsets[n] = (uint32_t)at;
        const uint32_t bc = tk2_gdat_byte_check(l->data + l->entry_offsets[entry], size);
        // data_fold covers the contents alone, while fold also covers entry numbers and sizes, so
        // equal data under other numbers changes only the second.
        data_fold.add(bc);
        fold.add(entry);
        fold.add(size);
        fold.add(bc);
        at += item;
        n++;
    }
    if (n != count || at != total) {
        tk2_v1_gdat_dyn4_materialized_selection_free(&s);
        return 0;
    }
    // out is assigned from s only after the copy is complete, so a failed call leaves it zeroed.
    s.valid = 1;
    s.key[0] = (uint8_t)(key >> 24);
    s.key[1] = (uint8_t)(key >> 16);
    s.key[2] = (uint8_t)(key >> 8);
    s.key[3] = (uint8_t)key;
    s.entry_count = (uint16_t)count;
    s.skipped_sounds = skipped;
    s.total_bytes = (uint32_t)total;
    s.data_check = data_fold.done();
    s.check = fold.done();
    *out = s;
    return 1;
}

// Looks up a type 2 entry and describes the part after its header without reading the samples.
int tk2_v1_gdat_sound_entry_receipt(const Tk2GdatLoader *l, int category, int index, int sub,
                                    int skip, int long_header, Tk2GdatSoundEntryReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (skip) return 0;
    Tk2GdatEntryDescriptor d;
    if (!tk2_v1_query_gdat_entry_if_loadable(l, category, index, 2, sub, &d)) return 0;
    const uint32_t header = long_header ? 6 : 2;
    // An entry must be larger than its header, so the payload has at least one byte and the
    // subtraction below cannot wrap. With the long header, 6 bytes is refused and 7 gives a
    // payload of 1.
    if (d.size <= header) return 0;
    out->found = 1;
    out->category = d.category;
    out->index = d.index;
    out->sub = d.sub;
    out->header_size = (uint8_t)header;
    out->data_word = d.data_word;
    out->entry_number = d.entry_number;
    out->entry_size = d.size;
    out->payload_size = d.size - header;
    out->payload_offset = d.offset + header;
    Fold f;
    for (uint32_t v : {(uint32_t)d.category, (uint32_t)d.index, 2u, (uint32_t)d.sub,
                       (uint32_t)d.data_word, (uint32_t)d.entry_number, out->payload_offset,
                       out->payload_size})
        f.add(v);
    out->check = f.done();
    return 1;
}

// Converts 8-bit samples in place between signed and unsigned form, and returns 1 only if it did
// so. State 1 is left alone, state 0 converts when flag bit 0 is set, and other states always
// convert. Pass new_state and new_flags to the next call: converting again would undo the first
// conversion.
int tk2_v1_gdat_sound_toggle_payload(uint8_t *samples, size_t length, int32_t state,
                                     uint32_t flags, Tk2GdatSoundToggleReceipt *out) {
    Tk2GdatSoundToggleReceipt r;
    std::memset(&r, 0, sizeof r);
    r.found = 1;
    r.state = r.state_again = r.new_state = state;
    r.flags = r.flags_again = r.new_flags = flags;
    r.length = (uint32_t)length;
    r.check_before = r.check_after = samples ? tk2_gdat_byte_check(samples, length) : 0;
    int converted = 0;
    if (samples && length && state != 1 && (state != 0 || (flags & 1))) {
        // Adding 128 modulo 256 flips the top bit, so 0x00 becomes 0x80 and 0x80 becomes 0x00.
        for (size_t i = 0; i < length; i++) samples[i] = (uint8_t)(samples[i] + 128);
        if (state == 0)
            r.new_flags = flags & ~1u;
        else
            r.new_state = 1;
        r.check_after = tk2_gdat_byte_check(samples, length);
        converted = 1;
    }
    if (out) *out = r;
    return converted;
}

// Swaps the bytes within each 16-bit half and leaves the halves in place: 0x11223344 becomes
// 0x22114433.
uint32_t tk2_v1_r_2bad4_swap_word(uint32_t v) {
    return ((v & 0x00FF00FFu) << 8) | ((v >> 8) & 0x00FF00FFu);
}

// Counts the type 2 records, their distinct entries and the largest entry size. One bad entry
// number or oversized entry fails the whole call and leaves out zeroed.
int tk2_v1_dballoc_3e74_24b8_receipt(const Tk2GdatLoader *l, Tk2GdatSoundCountReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!ready(l)) return 0;
    std::vector<uint8_t> seen(l->entry_count, 0);
    Tk2GdatSoundCountReceipt r;
    std::memset(&r, 0, sizeof r);
    Fold f;
    for (uint32_t i = 0; i < l->record_count; i++) {
        const Tk2GdatTypedRecord &rec = l->records[i];
        if (rec.type != 2) continue;
        // The high bit is masked off, so flagged records are counted here too, unlike in the
        // selection receipt.
        const uint16_t entry = rec.data_word & 0x7FFF;
        if (entry >= l->entry_count || l->entry_sizes[entry] > 65535) return 0;
        r.count++;
        if (!seen[entry]) r.distinct++;
        seen[entry] = 1;
        if (l->entry_sizes[entry] > r.largest) r.largest = (uint16_t)l->entry_sizes[entry];
        f.add(entry);
    }
    r.found = 1;
    r.count_twice = 2u * r.count;
    f.add(r.count);
    f.add(r.distinct);
    f.add(r.largest);
    r.check = f.done();
    *out = r;
    return 1;
}

// Works out where blocks would go if packed downwards from area_top in list order; no memory is
// moved. Positions are in 16-bit words and sizes in bytes. With area_top at 100, movable blocks of
// 4 and 5 bytes take 4 and 5 words and land at 96 and 91.
int tk2_v1_gdat_cpx_compact_receipt(uint32_t area_top, uint32_t needed, const Tk2CpxBlock *blocks,
                                    int block_count, Tk2CpxCompactReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // The limit of 16 bounds the index into r.rows.
    if (block_count < 0 || block_count > 16 || area_top < needed ||
        (block_count > 0 && !blocks))
        return 0;
    Tk2CpxCompactReceipt r;
    std::memset(&r, 0, sizeof r);
    r.needed = needed;
    uint32_t top = area_top;
    Fold f;
    for (int i = 0; i < block_count; i++) {
        const Tk2CpxBlock &b = blocks[i];
        if (b.size > 65530) return 0;
        // Data rounded up to whole words, plus two more words per block.
        const uint32_t words = ((uint32_t)b.size + 5) / 2;
        if (b.position < needed || (uint32_t)b.position + words > area_top || top < words ||
            top - words < needed)
            return 0;
        Tk2CpxBlockRow &row = r.rows[i];
        row.id = b.id & 0x7FFF;
        row.size = b.size;
        row.words = (uint16_t)words;
        row.position = b.position;
        // Either the high bit of the id or a nonzero low byte of pinned holds a block in place.
        if ((b.id & 0x8000) || (b.pinned & 0xFF)) {
            row.pinned = 1;
            row.new_position = b.position;
            r.pinned++;
        } else {
            top -= words;
            row.moved = 1;
            row.new_position = (uint16_t)top;
            r.moved++;
            // moved counts every unpinned block, relocated just those whose position changes.
            if (row.new_position != row.position) r.relocated++;
        }
        for (uint32_t v : {(uint32_t)row.moved, (uint32_t)row.pinned, (uint32_t)row.id,
                           (uint32_t)row.size, words, (uint32_t)row.position,
                           (uint32_t)row.new_position})
            f.add(v);
    }
    r.found = 1;
    // With no blocks the reported top is needed, whereas the check below folds in area_top.
    r.top = block_count == 0 ? needed : top;
    r.block_count = (uint16_t)block_count;
    f.add(needed);
    f.add(top);
    r.check = f.done();
    *out = r;
    return 1;
}

namespace {

uint32_t fold_of(std::initializer_list<uint32_t> values) {
    Fold f;
    for (uint32_t v : values) f.add(v);
    return f.done();
}

// At 4 bits two pixels share a byte and an odd width rounds up, so width 5 needs 3 bytes per row.
// Picture data above 65535 bytes is refused: 320 by 200 at 8 bits gives 64000 and passes. The
// outputs are written only on success.
bool picture_sizes(int width, int height, int bits, uint16_t *row, uint32_t *data) {
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || (bits != 4 && bits != 8))
        return false;
    const uint32_t r = bits == 8 ? (uint32_t)width : ((uint32_t)width + 1) / 2;
    const uint64_t d = (uint64_t)height * r;
    if (d > 65535) return false;
    *row = (uint16_t)r;
    *data = (uint32_t)d;
    return true;
}

}  // namespace

int tk2_v1_gdat_alloc_pict_buff_receipt(int width, int height, int bits, int kind,
                                        Tk2PictBuffReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    uint16_t row;
    uint32_t data;
    if (kind < 0 || kind >= 2 || !picture_sizes(width, height, bits, &row, &data)) return 0;
    out->found = 1;
    out->bits = (uint8_t)bits;
    out->kind = (uint8_t)kind;
    out->width = (uint16_t)width;
    out->height = (uint16_t)height;
    out->row_bytes = row;
    out->data = data;
    out->header_size = 6;
    out->total = out->total_again = data + 6;
    out->check = fold_of({out->bits, out->kind, out->width, out->height, row, data, out->total});
    return 1;
}

// Sets new_picture, which decides the matching release: free_pict_entry_receipt accepts this
// receipt and free_pict_buff_receipt refuses it. An id whose low 16 bits are 0 is accepted here
// but refused on release.
int tk2_v1_gdat_alloc_new_bmp_receipt(int id, int width, int height, int bits,
                                      Tk2PictBuffReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    uint16_t row;
    uint32_t data;
    if (!picture_sizes(width, height, bits, &row, &data)) return 0;
    out->found = 1;
    out->new_picture = 1;
    out->bits = (uint8_t)bits;
    out->kind = 3;
    out->id = (uint16_t)id;
    out->width = (uint16_t)width;
    out->height = (uint16_t)height;
    out->row_bytes = row;
    out->data = data;
    out->header_size = 6;
    // The added bytes depend on the depth: 5 by 2 at 4 bits has 6 data bytes and a total of 36.
    out->total = out->total_again = data + (bits == 4 ? 30 : 14);
    out->check = fold_of({out->bits, out->id, out->width, out->height, row, data, out->total});
    return 1;
}

int tk2_v1_gdat_free_pict_buff_receipt(const Tk2PictBuffReceipt *a, Tk2PictFreeReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!a || !a->found || a->new_picture || a->header_size != 6 || a->total == 0) return 0;
    out->found = out->freed = 1;
    out->width = a->width;
    out->height = a->height;
    out->row_bytes = a->row_bytes;
    out->total = a->total;
    out->check = fold_of({a->width, a->height, a->row_bytes, a->total});
    return 1;
}

int tk2_v1_gdat_free_pict_entry_receipt(const Tk2PictBuffReceipt *a, int cached, int second,
                                        Tk2PictFreeReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!a || !a->found || !a->new_picture || a->id == 0 || a->total == 0) return 0;
    out->found = 1;
    out->cached = cached ? 1 : 0;
    out->kind = cached ? 3 : 1;
    // second counts only for a picture that is not cached.
    out->second = !cached && second ? 1 : 0;
    out->width = a->width;
    out->height = a->height;
    out->row_bytes = a->row_bytes;
    out->total = a->total;
    out->check = fold_of({out->cached, out->kind, out->second, a->width, a->height, a->total});
    return 1;
}

int tk2_v1_gdat_bigpool_memory_receipt(uint32_t size, int pool, int flag, int second,
                                       Tk2BigPoolReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (size == 0 || (pool != 1 && pool != 2)) return 0;
    out->found = 1;
    out->pool = (uint8_t)pool;
    out->flag = flag ? 1 : 0;
    out->second = second ? 1 : 0;
    out->size = size;
    out->even_size = (uint32_t)(((uint64_t)size + 1) & ~1ull);
    out->check = fold_of({out->pool, out->flag, out->second, size, out->even_size});
    return 1;
}

int tk2_v1_gdat_cpx_reserve_receipt(uint32_t free_words, uint32_t bytes,
                                    Tk2CpxReserveReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // The largest accepted size is 131070 bytes, which is 65535 words.
    if ((uint64_t)bytes + 1 >= 131072) return 0;
    // Odd sizes round up, so 5 bytes reserve 3 words; zero bytes give zero words and are refused
    // below.
    const uint32_t words = (bytes + 1) / 2;
    if (words == 0 || free_words < words) return 0;
    out->found = 1;
    out->free_words = free_words;
    out->bytes = bytes;
    out->words = words;
    out->left = out->left_again = free_words - words;
    out->check = fold_of({free_words, bytes, words, out->left});
    return 1;
}

int tk2_v1_gdat_cpx_copy_receipt(uint32_t free_words, uint32_t bytes, int source_present,
                                 uint32_t capacity, Tk2CpxReserveReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!source_present || capacity < bytes) return 0;
    // The reserve call zeroes and refills out, so the copy fields must be set after it.
    if (!tk2_v1_gdat_cpx_reserve_receipt(free_words, bytes, out)) return 0;
    out->copied = 1;
    out->copy_check = fold_of({1, bytes, out->left + 1, 1, out->check});
    return 1;
}

int tk2_v1_dballoc_3e74_2162_receipt(const Tk2GdatLoader *l, int record, int wanted_class,
                                     Tk2DbClassReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!ready(l) || record < 0 || record >= l->record_count) return 0;
    // When records have a length, the F field must be present for f_byte to be used.
    if (l->record_length && !l->field_present[TK2_GDAT_F]) return 0;
    const uint8_t f = l->records[record].f_byte;
    out->found = 1;
    out->class_nibble = (uint8_t)(f >> 4);
    out->wanted = (uint8_t)wanted_class;
    // A high nibble of 0 matches whatever class is wanted. Otherwise the nibble must be equal:
    // 0x35 matches class 3 only.
    out->match = (f < 16 || out->class_nibble == wanted_class) ? 1 : 0;
    out->record = (uint16_t)record;
    out->check = fold_of({out->match, out->class_nibble, out->wanted, out->record});
    return 1;
}

// Needs at least one record and a nonzero request; the records themselves are not examined.
int tk2_v1_load_dyn4_admission_receipt(const Tk2GdatLoader *l, int requested, int flag,
                                       Tk2Dyn4AdmissionReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!ready(l) || l->record_count == 0 || requested == 0) return 0;
    out->found = 1;
    out->flag = flag ? 1 : 0;
    out->not_flag = flag ? 0 : 1;
    out->record_count = l->record_count;
    out->requested = (uint16_t)requested;
    out->record_count_again = l->record_count;
    out->check = fold_of({out->flag, out->record_count, out->requested});
    return 1;
}
