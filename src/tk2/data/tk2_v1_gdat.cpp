// Title C's graphics data loader: header and entry tables, the typed index
// of entry 0, lookups by key and by entry number, the cursor and receipts.
#include "tk2/data/tk2_v1_gdat.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

namespace {

constexpr uint64_t MIB = 1048576;
// A letter's position here is the field number that indexes present, width and offset, so the
// order has to agree with the TK2_GDAT_ field constants. Init requires the letters up to P; F and
// G are optional.
constexpr char kLetters[TK2_GDAT_FIELDS] = {'T', 'I', 'D', 'S', 'P', 'F', 'G'};

// Turns 0 into 1, so a finished check can be told from the 0 of a cleared receipt.
uint32_t finish(uint32_t h) { return h <= 1 ? 1 : h; }

uint32_t fnv_bytes(uint32_t h, const uint8_t *p, size_t n) {
    for (size_t i = 0; i < n; i++) h = gk_fnv1a32_byte(h, p[i]);
    return h;
}

// Hashes the word as four bytes, low byte first, so the result does not depend on the host's byte
// order.
uint32_t fnv_u32(uint32_t h, uint32_t v) {
    uint8_t b[4];
    gk_put_le32(b, v);
    return fnv_bytes(h, b, 4);
}

// Both ends of each range are included. A version 5 file outside 8 to 10 MiB passes only if it is
// big-endian and reaches the caller's floor, which is 1 MiB for init and 2 MiB for verify. Any
// other version is refused whatever its size.
bool version_size_ok(uint16_t version, bool big_endian, uint64_t size, uint64_t big_v5_floor) {
    if (version == 4) return size >= 2 * MIB && size <= 4 * MIB;
    if (version == 5) {
        if (size >= 8 * MIB && size <= 10 * MIB) return true;
        return big_endian && size >= big_v5_floor;
    }
    return false;
}

// The head of entry 0: order marker, record and field counts, and the field
// descriptors with each known letter's offset in a record (a letter given
// twice counts at its later place); which letters an index needs is the
// caller's question. The one reading of the index layout, for
// init and the entry-0 receipt alike.
struct IndexLayout {
    bool big;
    uint16_t records, fields;
    uint32_t record_length;
    uint8_t present[TK2_GDAT_FIELDS];
    uint8_t width[TK2_GDAT_FIELDS];
    // Sixteen bits are enough, because the layout is refused once the running length passes
    // 0xFFFF.
    uint16_t offset[TK2_GDAT_FIELDS];
};

// Offsets are the running sum of the widths. Five fields of widths 1, 1, 1, 1 and 2 get offsets 0,
// 1, 2, 3 and 4 and a record length of 6, and 100 such records need 6 + 10 + 600 = 616 bytes. On
// false, x may be partly filled and must not be used.
bool read_index_layout(const uint8_t *e0, uint64_t size0, IndexLayout *x) {
    std::memset(x, 0, sizeof *x);
    if (size0 < 6) return false;
    // The index carries its own order marker, apart from the file's signature. It governs the two
    // counts read below, not the record fields.
    if (e0[0] == 0x01 && e0[1] == 0x80) {
        x->big = false;
    } else if (e0[0] == 0x80 && e0[1] == 0x01) {
        x->big = true;
    } else {
        return false;
    }
    x->records = gk_u16(e0 + 2, x->big);
    x->fields = gk_u16(e0 + 4, x->big);
    // The descriptor table has to fit before the loop reads it.
    if (x->records == 0 || x->fields == 0 || size0 < 2ull * x->fields + 6) return false;
    uint32_t m = 0;
    for (uint32_t i = 0; i < x->fields; i++) {
        const char letter = (char)e0[6 + 2 * i];
        const uint8_t width = e0[7 + 2 * i];
        for (int k = 0; k < TK2_GDAT_FIELDS; k++) {
            if (letter != kLetters[k]) continue;
            x->present[k] = 1;
            x->width[k] = width;
            x->offset[k] = (uint16_t)m;
        }
        // Unknown letters add their width too, otherwise the fields behind them would be read from
        // the wrong place.
        m += width;
        // A record longer than the length field can say is no index.
        if (m > 0xFFFF) return false;
    }
    x->record_length = m;
    // A zero record length is refused. The sum is done in 64 bits because 65535 records of 65535
    // bytes with 65535 fields come to 4294967301, just past what 32 bits hold.
    return m != 0 && size0 >= (uint64_t)x->records * m + 6 + 2ull * x->fields;
}

// Has to pass before key_of, which shifts without masking: an index of 256 would spill into the
// category byte.
bool key_valid(int category, int index, int type, int sub) {
    return category >= 0 && category < TK2_GDAT_CATEGORY_LIMIT && index >= 0 && index < 256 &&
           type >= 0 && type < 256 && sub >= 0 && sub < 256;
}

// Category 1, index 2, type 3 and sub 4 give 0x01020304.
uint32_t key_of(int category, int index, int type, int sub) {
    return ((uint32_t)category << 24) | ((uint32_t)index << 16) | ((uint32_t)type << 8) |
           (uint32_t)sub;
}

// For these two types the data word is itself the value and names no entry, so the entry checks
// are skipped for them.
bool is_inline(int type) { return type == TK2_GDAT_TYPE_WORD || type == TK2_GDAT_TYPE_OFFSET; }

// The gate for the lookups. Init sets ready last, so a loader that passes has all its tables
// built.
bool usable(const Tk2GdatLoader *l) {
    return l && l->ready && l->records && l->entry_offsets && l->entry_sizes && l->key_index;
}

// The slot is the top bits of the key times the golden-ratio constant, so
// every bit of the key counts: keys differ mostly in category and index, the
// top half, which the low bits of a product would leave out (every key of
// one type and sub would then share a run of slots).
uint32_t slot_of(uint32_t key, uint32_t slots) {
    // For 8 slots countl_zero gives 28, so bits is 3 and the shift by 29 leaves 0 to 7. A single
    // slot would need a shift by 32, which C++ leaves undefined.
    const int bits = 31 - std::countl_zero(slots);  // slots is a power of two, at least 2
    return (key * 2654435761u) >> (32 - bits);
}

// The slot of the first record in file order with the key: (key << 32 |
// data word << 16 | record + 1), or 0 when no record has the key.
uint64_t first_slot(const Tk2GdatLoader *l, int category, int index, int type, int sub) {
    if (!usable(l) || !key_valid(category, index, type, sub)) return 0;
    const uint32_t key = key_of(category, index, type, sub);
    const uint32_t mask = l->key_slots - 1;
    // Linear probing that wraps at the end of the table. It stops at the key or at an empty slot,
    // and there is an empty slot to find because init fills no more than half of them.
    for (uint32_t s = slot_of(key, l->key_slots);; s = (s + 1) & mask) {
        const uint64_t v = l->key_index[s];
        if (v == 0 || (uint32_t)(v >> 32) == key) return v;
    }
}

// Bits 16 to 31 of a slot, the record's data word with its top bit kept.
uint16_t slot_word(uint64_t v) { return (uint16_t)(v >> 16); }

// The first record in file order with the key, or -1.
int first_record(const Tk2GdatLoader *l, int category, int index, int type, int sub) {
    // The low 16 bits hold the record number plus one, so an empty result of 0 becomes -1. Record
    // counts are 16-bit, so the largest stored number is 65535 and still fits.
    return (int)(first_slot(l, category, index, type, sub) & 0xFFFF) - 1;
}

// For a loader already known usable.
bool entry_inside(const Tk2GdatLoader *l, int entry) {
    if (entry < 0 || entry >= l->entry_count) return false;
    const uint32_t size = l->entry_sizes[entry];
    // An entry of zero length counts as absent. The sum is widened to 64 bits so that a large
    // offset cannot wrap and pass.
    return size > 0 && (uint64_t)l->entry_offsets[entry] + size <= l->size;
}

bool entry_ok(const Tk2GdatLoader *l, int entry) { return usable(l) && entry_inside(l, entry); }

// Multi-byte index fields are most significant byte first in every file.
uint32_t field_value(const uint8_t *rec, const Tk2GdatLoader *l, const uint16_t *offsets,
                     int field, uint32_t mask) {
    int w = l->field_width[field];
    // An absent field and a field of zero width both read as 0, which is why callers that must
    // tell them apart look at field_present.
    if (!l->field_present[field] || w == 0) return 0;
    const uint8_t *p = rec + offsets[field];
    uint32_t v = 0;
    // Any width is accepted. Bytes beyond four are shifted out at the top and the mask keeps the
    // low part, so the bytes 12 34 under the mask 0xFF give 0x34.
    for (int i = 0; i < w; i++) v = (v << 8) | p[i];
    return v & mask;
}

// Tests the whole field, where field_value would drop its high bytes. With a limit of 14 the bytes
// 01 05 are refused, though masked to one byte they would read as 5. A field of zero width passes.
bool field_at_most(const uint8_t *rec, const Tk2GdatLoader *l, const uint16_t *offsets,
                   int field, uint32_t limit) {
    int w = l->field_width[field];
    if (w == 0) return true;
    const uint8_t *p = rec + offsets[field];
    for (int i = 0; i + 1 < w; i++)
        if (p[i] != 0) return false;
    return p[w - 1] <= limit;
}

// Expects d to be cleared and, unless the type is inline, the entry number to be checked already,
// since it indexes the entry tables directly. For inline types offset, size and has_data keep
// their zeros.
void fill_descriptor(const Tk2GdatLoader *l, const Tk2GdatTypedRecord &r,
                     Tk2GdatEntryDescriptor *d) {
    d->found = 1;
    d->category = r.category;
    d->index = r.index;
    d->type = r.type;
    d->sub = r.sub;
    d->data_word = r.data_word;
    d->entry_number = (uint16_t)(r.data_word & 0x7FFF);
    if (!is_inline(r.type)) {
        d->has_data = 1;
        d->offset = l->entry_offsets[d->entry_number];
        d->size = l->entry_sizes[d->entry_number];
    }
    uint32_t v[8] = {d->category, d->index,  d->type,   d->sub,
                     d->data_word, d->entry_number, d->offset, d->size};
    d->check = tk2_gdat_fold(v, 8);
}

// On failure out is not written, so the caller has to clear it first.
int query_record(const Tk2GdatLoader *l, int r, Tk2GdatEntryDescriptor *out) {
    const Tk2GdatTypedRecord &rec = l->records[r];
    if (!is_inline(rec.type) && !entry_ok(l, rec.data_word & 0x7FFF)) return 0;
    fill_descriptor(l, rec, out);
    return 1;
}

}  // namespace

// A null pointer counts as no bytes and gives the finished start value.
uint32_t tk2_gdat_byte_check(const uint8_t *bytes, size_t n, uint32_t start) {
    return finish(fnv_bytes(start, bytes, bytes ? n : 0));
}

uint32_t tk2_gdat_fold(const uint32_t *values, size_t n) {
    // This is the FNV-1a offset basis in decimal, the start value of the other checks in this file
    // too.
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; i++) h = gk_fnv1a32_word(h, values[i]);
    return finish(h);
}

uint32_t tk2_gdat_file_receipt_hash(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    uint32_t h = 2166136261u;
    h = fnv_u32(h, a);
    h = fnv_u32(h, b);
    h = fnv_u32(h, c);
    h = fnv_u32(h, d);
    return finish(h);
}

// The loader owns these four arrays but not the file bytes, which stay with the caller. Clearing
// the struct allows a second call and makes usable refuse the loader.
void tk2_v1_asset_loader_free(Tk2GdatLoader *l) {
    if (!l) return;
    std::free(l->entry_offsets);
    std::free(l->entry_sizes);
    std::free(l->records);
    std::free(l->key_index);
    std::memset(l, 0, sizeof *l);
}

// Returns 0 on success and -1 on failure, unlike the queries below, where 1 means success. The
// loader keeps a pointer into bytes, so they must outlive it unchanged. A loader already in use
// has to be freed first, as its fields are cleared here without releasing anything. After a
// failure the struct is all zero.
int tk2_v1_asset_loader_init(Tk2GdatLoader *l, const uint8_t *bytes, uint64_t size) {
    if (!l) return -1;
    std::memset(l, 0, sizeof *l);
    if (!bytes || size < 8) return -1;

    bool big;
    uint16_t signature;
    // The signature has its top bit set, and the byte holding that bit reveals the byte order: 05
    // 80 is a little-endian version 5 file and 80 05 a big-endian one.
    if (bytes[1] & 0x80) {
        big = false;
        signature = gk_le16(bytes);
    } else if (bytes[0] & 0x80) {
        big = true;
        signature = gk_be16(bytes);
    } else {
        return -1;
    }
    uint16_t version = (uint16_t)(signature & 0x7FFF);
    if (version != 2 && version != 4 && version != 5) return -1;
    if (!version_size_ok(version, big, size, MIB)) return -1;

    l->data = bytes;
    l->size = size;
    l->big_endian = big;
    l->version = version;
    l->category_limit = TK2_GDAT_CATEGORY_LIMIT;
    uint16_t n = gk_u16(bytes + 2, big);
    uint32_t size0 = big ? gk_be32(bytes + 4) : gk_le32(bytes + 4);
    // The header takes 2 bytes of signature, 2 of entry count, 4 for the size of entry 0 and 2 for
    // the size of each later entry, or 2n + 6 in all. Three entries give 12.
    uint64_t base = 2ull * n + 6;
    // This also proves that the size table lies inside the file, which the loop below relies on.
    if (n == 0 || size < base + size0) {
        tk2_v1_asset_loader_free(l);
        return -1;
    }
    l->entry_count = n;
    l->entry_offsets = (uint32_t *)std::calloc(n, sizeof(uint32_t));
    l->entry_sizes = (uint32_t *)std::calloc(n, sizeof(uint32_t));
    if (!l->entry_offsets || !l->entry_sizes) {
        tk2_v1_asset_loader_free(l);
        return -1;
    }
    l->entry_offsets[0] = (uint32_t)base;
    l->entry_sizes[0] = size0;
    for (uint32_t i = 1; i < n; i++) {
        // Entries lie end to end in the file and no offsets are stored, so each start is the end
        // of the entry before.
        uint64_t off = (uint64_t)l->entry_offsets[i - 1] + l->entry_sizes[i - 1];
        // Entry 1 has its size at byte 8, just after the 4-byte size of entry 0, so 6 + 2i is
        // right from i = 1 on.
        uint32_t sz = gk_u16(bytes + 6 + 2 * i, big);
        if (off + sz > size) {
            tk2_v1_asset_loader_free(l);
            return -1;
        }
        l->entry_offsets[i] = (uint32_t)off;
        l->entry_sizes[i] = sz;
    }

    {
        // The enclosing block ends the scope of these locals before the reject label, because C++
        // does not let a goto jump forward over an initialisation into its scope.
        const uint8_t *e0 = bytes + base;
        IndexLayout x;
        if (!read_index_layout(e0, size0, &x)) goto reject;
        for (int k = 0; k <= TK2_GDAT_P; k++)
            if (!x.present[k]) goto reject;
        const uint32_t r = x.records, f = x.fields, m = x.record_length;
        std::memcpy(l->field_present, x.present, sizeof x.present);
        std::memcpy(l->field_width, x.width, sizeof x.width);
        const uint16_t *offsets = x.offset;
        l->record_length = (uint16_t)m;
        l->record_count = r;
        l->records = (Tk2GdatTypedRecord *)std::calloc(r, sizeof(Tk2GdatTypedRecord));
        // An open-addressed table at most half full: (key << 32 | data word
        // << 16 | record + 1), 0 for an empty slot; a key already held keeps
        // its earlier record. The data word rides along so that the most
        // used lookups need no second memory read.
        uint32_t slots = 2;
        while (slots < 2u * r) slots *= 2;
        // Three records get 8 slots, as 2 and 4 are both below 6.
        l->key_slots = slots;
        l->key_index = (uint64_t *)std::calloc(slots, sizeof(uint64_t));
        // One of the two allocations may have succeeded; the free at reject releases whichever
        // did.
        if (!l->records || !l->key_index) goto reject;
        const uint8_t *rec = e0 + 6 + 2 * f;
        // The layout check has shown that all r records of m bytes lie inside entry 0, so rec
        // needs no bounds test.
        for (uint32_t i = 0; i < r; i++, rec += m) {
            Tk2GdatTypedRecord &t = l->records[i];
            t.category = (uint8_t)field_value(rec, l, offsets, TK2_GDAT_T, 0xFF);
            t.index = (uint8_t)field_value(rec, l, offsets, TK2_GDAT_I, 0xFF);
            t.type = (uint8_t)field_value(rec, l, offsets, TK2_GDAT_D, 0xFF);
            t.sub = (uint8_t)field_value(rec, l, offsets, TK2_GDAT_S, 0xFF);
            t.data_word = (uint16_t)field_value(rec, l, offsets, TK2_GDAT_P, 0xFFFF);
            t.f_byte = (uint8_t)field_value(rec, l, offsets, TK2_GDAT_F, 0xFF);
            t.g_byte = (uint8_t)field_value(rec, l, offsets, TK2_GDAT_G, 0xFF);
            // Tested on the full field and not on the byte kept in the record. A record outside
            // the limits stays in the record table and can still be looked up; it is just left out
            // of the category counts.
            bool counted = field_at_most(rec, l, offsets, TK2_GDAT_T, 240) &&
                           field_at_most(rec, l, offsets, TK2_GDAT_D, 14);
            if (counted) l->category_counts[t.category]++;
            const uint32_t key = key_of(t.category, t.index, t.type, t.sub);
            // Must probe in the same order as first_slot, or stored keys would no longer be found.
            for (uint32_t s = slot_of(key, slots);; s = (s + 1) & (slots - 1)) {
                const uint64_t v = l->key_index[s];
                // The zero test matters for the key 0, which would otherwise match the upper half
                // of an empty slot.
                if (v != 0 && (uint32_t)(v >> 32) == key) break;
                if (v == 0) {
                    l->key_index[s] =
                        ((uint64_t)key << 32) | ((uint64_t)t.data_word << 16) | (i + 1);
                    break;
                }
            }
        }
    }
    l->ready = 1;
    return 0;
reject:
    tk2_v1_asset_loader_free(l);
    return -1;
}

// Looks again at the signature and the size only, so the file bytes must still be there, but
// neither the tables nor ready is consulted.
int tk2_v1_asset_loader_verify(const Tk2GdatLoader *l) {
    if (!l || !l->data || l->size < 2) return 0;
    uint16_t signature = gk_u16(l->data, l->big_endian != 0);
    if ((signature & 0x8000) == 0) return 0;
    return version_size_ok((uint16_t)(signature & 0x7FFF), l->big_endian != 0, l->size, 2 * MIB)
               ? 1
               : 0;
}

// Init accepts records that name an entry out of range or of zero length. This call reports
// whether there are any, and the lookups still check the entry they return.
int tk2_v1_asset_loader_validate_typed_graph(const Tk2GdatLoader *l) {
    if (!usable(l) || l->entry_count == 0 || l->record_count == 0) return 0;
    for (uint32_t i = 0; i < l->record_count; i++) {
        const Tk2GdatTypedRecord &r = l->records[i];
        if (!is_inline(r.type) && !entry_ok(l, r.data_word & 0x7FFF)) return 0;
    }
    return 1;
}

const uint8_t *tk2_v1_asset_load_sized(const Tk2GdatLoader *l, int category, int index, int sub,
                                       uint64_t *out_size) {
    if (out_size) *out_size = 0;
    if (!usable(l) || !key_valid(category, index, 0, sub)) return nullptr;
    // With no type given the key index cannot be used, so this scans the records in file order and
    // takes the first match whose type is not inline. If that record's entry is unusable the
    // answer is null, and later matches are not tried.
    for (uint32_t i = 0; i < l->record_count; i++) {
        const Tk2GdatTypedRecord &r = l->records[i];
        if (r.category != category || r.index != index || r.sub != sub || is_inline(r.type))
            continue;
        int entry = r.data_word & 0x7FFF;
        if (!entry_ok(l, entry)) return nullptr;
        if (out_size) *out_size = l->entry_sizes[entry];
        return l->data + l->entry_offsets[entry];
    }
    return nullptr;
}

const uint8_t *tk2_v1_asset_load(const Tk2GdatLoader *l, int category, int index, int sub) {
    return tk2_v1_asset_load_sized(l, category, index, sub, nullptr);
}

const uint8_t *tk2_v1_asset_load_typed_sized(const Tk2GdatLoader *l, int category, int index,
                                             int type, int sub, uint64_t *out_size) {
    if (out_size) *out_size = 0;
    // An inline word is not an entry number and would point at unrelated data.
    if (is_inline(type)) return nullptr;
    const uint64_t v = first_slot(l, category, index, type, sub);
    if (v == 0) return nullptr;
    const int entry = slot_word(v) & 0x7FFF;  // a slot is found only in a usable loader
    if (!entry_inside(l, entry)) return nullptr;
    if (out_size) *out_size = l->entry_sizes[entry];
    return l->data + l->entry_offsets[entry];
}

const uint8_t *tk2_v1_asset_load_text_sized(const Tk2GdatLoader *l, int category, int index,
                                            int sub, uint64_t *out_size) {
    return tk2_v1_asset_load_typed_sized(l, category, index, 5, sub, out_size);
}

int tk2_v1_query_gdat_entry(const Tk2GdatLoader *l, int category, int index, int type, int sub,
                            Tk2GdatEntryDescriptor *out) {
    // The scratch descriptor lets a caller pass null just to learn whether the entry exists.
    // Whichever is used is cleared first, so a failure leaves zeros.
    Tk2GdatEntryDescriptor scratch;
    Tk2GdatEntryDescriptor *d = out ? out : &scratch;
    std::memset(d, 0, sizeof *d);
    int r = first_record(l, category, index, type, sub);
    if (r < 0) return 0;
    return query_record(l, r, d);
}

int tk2_v1_query_gdat_entry_if_loadable(const Tk2GdatLoader *l, int category, int index,
                                        int type, int sub, Tk2GdatEntryDescriptor *out) {
    Tk2GdatEntryDescriptor d;
    // An inline record is found but has no data behind it, so it does not count as loadable.
    int ok = tk2_v1_query_gdat_entry(l, category, index, type, sub, &d) && d.has_data;
    if (out) {
        if (ok)
            *out = d;
        else
            std::memset(out, 0, sizeof *out);
    }
    return ok ? 1 : 0;
}

int tk2_v1_query_gdat_entry_data_length(const Tk2GdatLoader *l, int category, int index,
                                        int type, int sub, uint64_t *out_size) {
    Tk2GdatEntryDescriptor d;
    int ok = tk2_v1_query_gdat_entry_if_loadable(l, category, index, type, sub, &d);
    if (out_size) *out_size = ok ? d.size : 0;
    return ok;
}

const uint8_t *tk2_v1_query_gdat_entry_data_ptr(const Tk2GdatLoader *l, int category, int index,
                                                int type, int sub, uint64_t *out_size) {
    return tk2_v1_asset_load_typed_sized(l, category, index, type, sub, out_size);
}

// Hands over the data word unmasked and without looking at any entry. It therefore works for
// inline types, and also for a record whose entry is missing, where tk2_v1_query_gdat_entry fails.
int tk2_v1_query_gdat_entry_data_index(const Tk2GdatLoader *l, int category, int index,
                                       int type, int sub, uint16_t *out_word) {
    if (out_word) *out_word = 0;
    const uint64_t v = first_slot(l, category, index, type, sub);
    if (v == 0) return 0;
    if (out_word) *out_word = slot_word(v);
    return 1;
}

// Field numbers follow the order of kLetters, from 0 for category to 6 for G.
int tk2_v1_query_gdat_entry_value(const Tk2GdatLoader *l, int record_number, int field,
                                  int32_t *out_value) {
    if (out_value) *out_value = 0;
    if (!usable(l) || record_number < 0 || record_number >= l->record_count || field < 0 ||
        field > 6)
        return 0;
    const Tk2GdatTypedRecord &r = l->records[record_number];
    int32_t v;
    switch (field) {
    case 0: v = r.category; break;
    case 1: v = r.index; break;
    case 2: v = r.type; break;
    case 3: v = r.sub; break;
    case 4: v = r.data_word; break;
    case 5:
        // An absent field fails, whereas a field that is present and holds 0 succeeds with the
        // value 0.
        if (!l->field_present[TK2_GDAT_F]) return 0;
        v = r.f_byte;
        break;
    default:
        if (!l->field_present[TK2_GDAT_G]) return 0;
        v = r.g_byte;
        break;
    }
    if (out_value) *out_value = v;
    return 1;
}

// Takes an entry number instead of a key; 0 is the index entry itself. Both outputs are zeroed on
// failure.
int tk2_gdat_raw_bounds(const Tk2GdatLoader *l, int entry, uint32_t *out_offset,
                        uint64_t *out_size) {
    if (out_offset) *out_offset = 0;
    if (out_size) *out_size = 0;
    if (!entry_ok(l, entry)) return 0;
    if (out_offset) *out_offset = l->entry_offsets[entry];
    if (out_size) *out_size = l->entry_sizes[entry];
    return 1;
}

const uint8_t *tk2_v1_load_gdat_raw_data(const Tk2GdatLoader *l, int entry, uint64_t *out_size) {
    uint32_t off;
    if (!tk2_gdat_raw_bounds(l, entry, &off, out_size)) return nullptr;
    return l->data + off;
}

int tk2_v1_query_gdat_raw_data_file_pos(const Tk2GdatLoader *l, int entry, uint32_t *out_offset) {
    // On failure the output keeps its old value, unlike in tk2_gdat_raw_bounds; the length query
    // below does the same.
    if (!entry_ok(l, entry)) return 0;
    if (out_offset) *out_offset = l->entry_offsets[entry];
    return 1;
}

int tk2_v1_query_gdat_raw_data_length(const Tk2GdatLoader *l, int entry, uint32_t *out_size) {
    if (!entry_ok(l, entry)) return 0;
    if (out_size) *out_size = l->entry_sizes[entry];
    return 1;
}

int tk2_v1_load_gdat_entry_data_to(const Tk2GdatLoader *l, int category, int index, int type,
                                   int sub, uint8_t *destination, uint64_t capacity,
                                   Tk2GdatEntryCopyReceipt *out) {
    Tk2GdatEntryCopyReceipt rc;
    std::memset(&rc, 0, sizeof rc);
    int ok = tk2_v1_query_gdat_entry_if_loadable(l, category, index, type, sub, &rc.descriptor);
    // The descriptor is already filled in at this point, so a caller with a null or too small
    // buffer gets 0 but can read the needed size from the receipt.
    if (ok && destination && capacity >= rc.descriptor.size) {
        std::memcpy(destination, l->data + rc.descriptor.offset, rc.descriptor.size);
        rc.copied = 1;
    }
    rc.check = rc.descriptor.check;
    if (out) *out = rc;
    return rc.copied;
}

const uint8_t *tk2_v1_direct_query_gdat_entry_data_buff_receipt(
    const Tk2GdatLoader *l, int category, int index, int type, int sub, uint64_t *out_size,
    Tk2GdatDirectReceipt *out) {
    Tk2GdatDirectReceipt rc;
    std::memset(&rc, 0, sizeof rc);
    if (out_size) *out_size = 0;
    Tk2GdatEntryDescriptor d;
    const uint8_t *p = nullptr;
    if (tk2_v1_query_gdat_entry_if_loadable(l, category, index, type, sub, &d) &&
        l->entry_sizes[d.entry_number] == d.size) {
        p = l->data + d.offset;
        rc.found = 1;
        rc.category = d.category;
        rc.index = d.index;
        rc.type = d.type;
        rc.sub = d.sub;
        rc.entry_number = d.entry_number;
        rc.data_word = d.data_word;
        rc.size = d.size;
        // Hashes the entire entry, so the cost of a call grows with the entry's size.
        rc.data_check = tk2_gdat_byte_check(p, d.size);
        uint32_t h = fnv_u32(2166136261u, d.check);
        // Low byte of the key first, so the key 0x01020304 is hashed as 04 03 02 01.
        uint8_t keys[4] = {d.sub, d.type, d.index, d.category};
        h = fnv_bytes(h, keys, 4);
        h = fnv_u32(h, d.size);
        h = fnv_u32(h, rc.data_check);
        rc.summary_check = finish(h);
        if (out_size) *out_size = d.size;
    }
    if (out) *out = rc;
    return p;
}

// A return of 0 does not always mean the end: a matching record with an unusable entry gives 0
// too, with the position already past it. To walk all matches, compare position with record_count.
// An inverted category range or an unusable loader returns 0 without moving the position.
int tk2_v1_query_next_gdat_entry(const Tk2GdatLoader *l, Tk2GdatCursor *c,
                                 Tk2GdatEntryDescriptor *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!c) return 0;
    // The bounds are corrected in the caller's cursor itself. A negative maximum, or one above
    // 240, becomes 240.
    if (c->min_category < 0) c->min_category = 0;
    if (c->max_category > 240 || c->max_category < 0) c->max_category = 240;
    if (c->min_category > c->max_category || !usable(l)) return 0;
    for (uint32_t i = c->position; i < l->record_count; i++) {
        const Tk2GdatTypedRecord &r = l->records[i];
        if (r.category < c->min_category || r.category > c->max_category) continue;
        // A negative wanted value matches anything, and the same goes for type and sub below.
        if (c->index_wanted >= 0 && r.index != c->index_wanted) continue;
        if (c->type_wanted >= 0 && r.type != c->type_wanted) continue;
        if (c->sub_wanted >= 0 && r.sub != c->sub_wanted) continue;
        c->position = (uint16_t)(i + 1);
        // The description is fetched by key, so when records repeat a key each of them yields the
        // first one's data.
        return tk2_v1_query_gdat_entry(l, r.category, r.index, r.type, r.sub, out);
    }
    c->position = l->record_count;
    return 0;
}

// Answers from the counts made by init, so records whose type was above 14 are not included.
int tk2_v1_asset_category_entry_count(const Tk2GdatLoader *l, int category) {
    if (!usable(l) || category < 0 || category >= TK2_GDAT_CATEGORY_LIMIT) return 0;
    return l->category_counts[category];
}

const char *tk2_v1_asset_gdat2_field_name(uint32_t id) {
    // The number sits in bits 16 to 23 and any other bit set makes the id unknown: 0x00060000 is
    // Animation, 0x00060001 is not.
    if (id & ~0x00FF0000u) return "UnknownField";
    switch ((id >> 16) & 0xFF) {
    case 4: return "ColorKey1_Cyan";
    case 6: return "Animation";
    case 9: return "MissileStrength1";
    case 12: return "ColorKey2_DarkGreen";
    case 13: return "MissileStrength2";
    case 15: return "DoorStrength";
    case 32: return "AnimatedMirroredDoor";
    case 133: return "DefaultAmbientLight";
    case 134: return "LowestAcceptableLight";
    case 135: return "AmbientDarkness_SightDistance";
    default: return "UnknownField";
    }
}

const char *tk2_v1_asset_loader_source_evidence() {
    return "READ_GRAPHICS_STRUCTURE; LOAD_ENT1 (entry data); QUERY_GDAT_ENTRY_DATA; "
           "EXTRACT_GDAT_IMAGE; IMG3 and IMG9 decoding";
}

int tk2_v1_read_graphics_structure_receipt(const Tk2GdatLoader *l, Tk2GdatStructureReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!usable(l) || l->entry_count == 0) return 0;
    uint64_t furthest = 0;
    uint32_t largest = 0;
    for (uint32_t i = 0; i < l->entry_count; i++) {
        furthest = std::max<uint64_t>(furthest, (uint64_t)l->entry_offsets[i] + l->entry_sizes[i]);
        largest = std::max(largest, l->entry_sizes[i]);
    }
    Tk2GdatEntryDescriptor d;
    // The table counts as present only if its size is a nonzero multiple of 4, with one pair to
    // each 4 bytes: 24 bytes are 6 pairs.
    if (tk2_v1_query_gdat_entry_if_loadable(l, 0, 0, 8, 0, &d) && d.size >= 4 && d.size % 4 == 0) {
        out->overlay_table_present = 1;
        out->overlay_pairs = d.size / 4;
    }
    uint16_t flags = 0;
    // Without such a record flags stays 0, which clears both bits and gives the limit 1000.
    tk2_v1_query_gdat_entry_data_index(l, 0, 0, TK2_GDAT_TYPE_WORD, 0, &flags);
    out->found = 1;
    out->version = l->version;
    out->file_short = out->file_short_again = l->size < furthest;
    out->flag_bit5 = (flags >> 5) & 1;
    out->flag_bit6 = (flags >> 6) & 1;
    out->record_count = l->record_count;
    out->entry_count = l->entry_count;
    out->global_flags = flags;
    out->flag_limit = out->flag_bit6 ? 31 : 1000;
    out->entry0_size = l->entry_sizes[0];
    out->file_size = l->size;
    out->furthest_end = furthest;
    out->largest_entry = largest;
    // The flags go in the upper half and the limit, 31 or 1000, in the lower: flags 0x0040 with
    // limit 31 make 0x0040001F before the exclusive or with the largest entry size.
    out->check = tk2_gdat_file_receipt_hash(
        out->entry0_size, (uint32_t)l->size, (uint32_t)furthest,
        largest ^ ((uint32_t)flags * 65536u + out->flag_limit));
    return 1;
}

// Parses entry 0 again from the file bytes and needs just the entry tables, not a usable loader.
// Missing letters do not fail it; they show up in present.
int tk2_v1_load_ent1_receipt(const Tk2GdatLoader *l, Tk2GdatIndexReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!l || !l->data || !l->entry_offsets || !l->entry_sizes || l->entry_count == 0) return 0;
    const uint64_t size0 = l->entry_sizes[0];
    if ((uint64_t)l->entry_offsets[0] + size0 > l->size) return 0;
    const uint8_t *e0 = l->data + l->entry_offsets[0];
    IndexLayout x;
    if (!read_index_layout(e0, size0, &x)) return 0;
    out->found = 1;
    out->index_big_endian = x.big;
    out->field_count = x.fields;
    out->record_length = (uint16_t)x.record_length;
    out->record_count = x.records;
    out->entry0_size = (uint32_t)size0;
    for (int k = 0; k < TK2_GDAT_FIELDS; k++) {
        out->present[k] = x.present[k];
        out->width[k] = x.width[k];
        out->offset[k] = x.offset[k];
    }
    out->check = tk2_gdat_byte_check(e0, (size_t)size0);
    return 1;
}

int tk2_v1_load_gdat_entries_receipt(const Tk2GdatLoader *l, Tk2GdatEntriesReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!usable(l)) return 0;
    uint32_t h = 2166136261u;
    for (uint32_t i = 0; i < l->record_count; i++) {
        const Tk2GdatTypedRecord &r = l->records[i];
        // Each record lands in exactly one of three counts, inline, missing or with data, and only
        // the last kind enters the hash. An entry shared by several records has its bytes added
        // for each of them.
        if (is_inline(r.type)) {
            out->inline_records++;
            continue;
        }
        int entry = r.data_word & 0x7FFF;
        if (!entry_ok(l, entry)) {
            out->missing++;
            continue;
        }
        out->with_data++;
        out->total_bytes += l->entry_sizes[entry];
        uint32_t v[6] = {r.category, r.index, r.type, r.sub, (uint32_t)entry,
                         l->entry_sizes[entry]};
        for (uint32_t x : v) h = gk_fnv1a32_word(h, x);
    }
    out->found = 1;
    out->record_count = l->record_count;
    // Adds two bytes for each record with data: three records of 10 bytes total 30, or 36 with
    // headers.
    out->total_with_headers = out->total_bytes + 2ull * out->with_data;
    out->check = finish(h);
    return 1;
}

int tk2_v1_r_2d07d_max_raw_length_receipt(const Tk2GdatLoader *l, int type, int sub,
                                          Tk2GdatMaxRawLengthReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!usable(l)) return 0;
    out->type = (uint8_t)type;
    out->sub = (uint8_t)sub;
    // Starts at the first record and covers categories 0 to 240 with any index. A negative type or
    // sub matches anything here too, though the receipt keeps only its low byte.
    Tk2GdatCursor c = {0, 0, 240, -1, type, sub};
    Tk2GdatEntryDescriptor d;
    uint32_t h = 2166136261u;
    while (c.position < l->record_count) {
        // The loop condition decides when to stop, because a 0 here may just be a matching record
        // whose entry is unusable.
        if (!tk2_v1_query_next_gdat_entry(l, &c, &d)) continue;
        out->records++;
        out->largest = std::max(out->largest, d.size);
        uint32_t v[6] = {d.category, d.index, d.type, d.sub, d.entry_number, d.size};
        for (uint32_t x : v) h = gk_fnv1a32_word(h, x);
    }
    out->found = 1;
    out->check = finish(h);
    // A largest size that does not fit in 16 bits returns 0, but the receipt is complete and has
    // found set.
    return out->largest > 65535 ? 0 : 1;
}

// Opens are counted, and only the one that finds the count at 0 looks at source, handle and value.
// Later opens succeed with what the state already holds. The count goes up before the checks, so
// it includes a first open that is refused.
int tk2_v1_graphics_data_open_receipt(Tk2GraphicsFileState *s, uint32_t source, uint16_t handle,
                                      int value_allowed, uint16_t value,
                                      Tk2GraphicsOpenReceipt *out) {
    Tk2GraphicsOpenReceipt r;
    std::memset(&r, 0, sizeof r);
    if (!s) {
        if (out) *out = r;
        return 0;
    }
    r.previous_count = s->open_count;
    const bool first = s->open_count == 0;
    s->open_count++;
    r.new_count = s->open_count;
    int ok = 1;
    if (first) {
        r.first_open = 1;
        if (source == 0) {
            r.error[3] = 1;
            r.code = 0x2900;
            ok = 0;
        } else {
            s->handle = handle;
            // A value is wanted only when the data is not in memory and the state asks for one.
            // The handle has been stored by now even if the value is then refused.
            if (!s->in_memory && s->needs_value) {
                if (value_allowed) {
                    s->value = value;
                    r.value_stored = 1;
                } else {
                    r.error[1] = 1;
                    r.code = 0x1F01;
                    ok = 0;
                }
            }
        }
    }
    r.ok = (uint8_t)ok;
    r.handle = s->handle;
    r.value = s->value;
    uint32_t v[7] = {r.ok, r.first_open, r.value_stored, r.previous_count, r.new_count, r.handle,
                     (uint32_t)r.value | ((uint32_t)r.code << 16)};
    r.check = tk2_gdat_fold(v, 7);
    if (out) *out = r;
    return ok;
}

int tk2_v1_graphics_data_close_receipt(Tk2GraphicsFileState *s, Tk2GraphicsCloseReceipt *out) {
    Tk2GraphicsCloseReceipt r;
    std::memset(&r, 0, sizeof r);
    int ok = 0;
    // Read as signed, so that a count of zero, or one with its top bit set, is an error and is not
    // lowered further.
    if (s && (int32_t)s->open_count > 0) {
        r.old_count = s->open_count;
        s->open_count--;
        r.new_count = s->open_count;
        r.now_closed = r.old_count == 1;
        // The same condition under which the first open wanted a value, so the release pairs with
        // it. The state keeps its handle and value after the last close.
        r.release_value = r.now_closed && !s->in_memory && s->needs_value;
        r.handle = s->handle;
        r.value = s->value;
        r.ok = 1;
        ok = 1;
    } else {
        r.error = 1;
        if (s) r.old_count = r.new_count = s->open_count;
    }
    uint32_t v[7] = {r.ok, r.now_closed, r.release_value, r.old_count, r.new_count, r.handle,
                     r.value};
    r.check = tk2_gdat_fold(v, 7);
    if (out) *out = r;
    return ok;
}

// Works out how a read would be divided at window_base and moves no data. With the base at 1000,
// position 900 and length 300 give 100 bytes before it and 200 from it at offset 0; position 1100
// and length 50 give 50 bytes from it at offset 100.
int tk2_v1_graphics_data_read_receipt(const Tk2GraphicsFileState *s, uint32_t position,
                                      uint32_t length, Tk2GraphicsReadReceipt *out) {
    Tk2GraphicsReadReceipt r;
    std::memset(&r, 0, sizeof r);
    if (!s) {
        if (out) *out = r;
        return 0;
    }
    r.handle = s->handle;
    r.value = s->value;
    r.position = position;
    r.length = length;
    if (s->in_memory) {
        // The end is computed in 64 bits, so a position near the 32-bit limit cannot wrap around
        // to below the base.
        const uint64_t end = (uint64_t)position + length, base = s->window_base;
        if (position < base) r.before_length = (uint32_t)((end < base ? end : base) - position);
        if (end > base) {
            const uint64_t from = position > base ? position : base;
            r.from_length = (uint32_t)(end - from);
            r.offset_from_base = (uint32_t)(from - base);
        }
    } else {
        // With nothing in memory there is no window, and the whole length counts as lying before
        // the base.
        r.before_length = length;
    }
    // A read of zero length sets neither flag.
    r.before_base = r.before_length > 0;
    r.from_base = r.from_length > 0;
    r.both = r.before_base && r.from_base;
    // from_length is not folded in, since it equals length minus before_length in each case.
    uint32_t v[8] = {r.before_base, r.from_base, r.handle, r.value, position, length,
                     r.before_length, r.offset_from_base};
    r.check = tk2_gdat_fold(v, 8);
    if (out) *out = r;
    return 1;
}
