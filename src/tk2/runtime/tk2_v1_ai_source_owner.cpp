/*
 * Builds a self-contained table that leads from a creature record to its type and from a type to
 * its AI definition row. Both init calls gather record pointers, from a dungeon or a record pool,
 * and hand them to one builder, which copies each type byte, imports the rows and hashes the
 * result. The owner holds two heap arrays, so it must go through the free call before it is
 * dropped or initialised again. The two lookups at the end refuse an owner that is not marked
 * valid.
 */
#include "tk2/runtime/tk2_v1_ai_source_owner.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_fnv.h"

namespace {

bool gword(const Tk2GdatLoader *l, int category, int index, int sub, uint16_t *out) {
    return tk2_v1_query_gdat_entry_data_index(l, category, index, TK2_GDAT_TYPE_WORD, sub, out) !=
           0;
}

uint32_t bytes_check(uint32_t h, const uint8_t *p, size_t n) { return gk_fnv1a32_update(h, p, n); }

// Builds into a scratch owner; the caller's is replaced only on success.
int build(Tk2AiSourceOwner *owner, const Tk2GdatLoader *l, const uint8_t *const *records,
          int count) {
    Tk2AiSourceOwner o{};
    if (!l || !l->ready || count <= 0 || count > 0xFFFF) return 0;
    o.record_index = static_cast<uint16_t *>(std::calloc((size_t)count, sizeof(uint16_t)));
    o.record_type = static_cast<uint8_t *>(std::calloc((size_t)count, 1));
    if (!o.record_index || !o.record_type) {
        std::free(o.record_index);
        std::free(o.record_type);
        return 0;
    }
    // The import's result is not tested: an owner in which no type is mapped is still built.
    o.count = (uint16_t)count;
    import_ai_bindings(&o, l);
    // The FNV-1a offset basis. The hash runs over index and type pairs, then rows and type tables,
    // so changing this order changes the check.
    uint32_t h = 0x811C9DC5u;
    for (int i = 0; i < count; ++i) {
        o.record_index[i] = (uint16_t)i;
        o.record_type[i] = records[i][4];
        h = gk_fnv1a32_word(gk_fnv1a32_word(h, (uint32_t)i), o.record_type[i]);
    }
    h = bytes_check(h, reinterpret_cast<const uint8_t *>(o.rows), sizeof o.rows);
    h = bytes_check(h, o.type_row, sizeof o.type_row);
    h = bytes_check(h, o.type_mapped, sizeof o.type_mapped);
    // Zero is kept to mean no check, and clone refuses an owner that has it.
    if (h == 0) {
        tk2_v1_caii_source_owner_free(&o);
        return 0;
    }
    o.check = h;
    o.check_valid = 1;
    o.valid = 1;
    *owner = o;
    return 1;
}

}  // namespace

// Starts from the built-in rows and replaces those the loader defines. Without a ready loader it
// returns 0 but leaves the built-in rows in place with no type mapped.
int import_ai_bindings(Tk2AiSourceOwner *o, const Tk2GdatLoader *l) {
    if (!o) return 0;
    std::memcpy(o->rows, tk2_v1_table_1d296c, sizeof o->rows);
    std::memset(o->row_present, 1, sizeof o->row_present);
    std::memset(o->type_row, 0, sizeof o->type_row);
    std::memset(o->type_mapped, 0, sizeof o->type_mapped);
    o->rows_loaded = TK2_AI_BASE_ROWS;
    o->types_mapped = 0;
    if (!l || !l->ready) return 0;
    for (int t = 0; t < TK2_CREATURE_TYPES; ++t) {
        uint16_t b = 0;
        // A type without this word falls back to row 0 and still counts as mapped.
        if (!gword(l, 15, t, 5, &b)) b = 0;
        // Unlike the process-wide table, a row word above 62 stays unmapped.
        if (b > 62) continue;
        uint16_t defined = 0;
        if (gword(l, 25, b, 4, &defined) && defined != 0) {
            // The row is replaced whole: words that are absent leave zero bytes, not the built-in
            // values. Only the low byte of a word is kept, so 0x0134 is stored as 0x34.
            Tk2AiDefinition r{};
            for (int j = 0; j < 36; ++j) {
                uint16_t v = 0;
                if (gword(l, 25, b, j, &v)) r.bytes[j] = (uint8_t)v;
            }
            o->rows[b] = r;
        }
        o->type_row[t] = (uint8_t)b;
        o->type_mapped[t] = 1;
        ++o->types_mapped;
    }
    return o->types_mapped != 0 ? 1 : 0;
}

int decode_ai_definition(const Tk2AiDefinition *row, Tk2AiDefinition *out) {
    if (!row || !out) return 0;
    *out = *row;
    return 1;
}

int tk2_v1_caii_source_owner_init(Tk2AiSourceOwner *owner, const Tk2GdatLoader *l,
                                  const Tk2Dungeon *d) {
    if (!owner) return 0;
    // Clears without freeing, so an owner that still holds arrays must be freed before this call.
    // On a later failure it stays empty and invalid.
    std::memset(owner, 0, sizeof *owner);
    if (!d || !d->image || d->size == 0 || d->map_count <= 0) return 0;
    const int64_t total = (int64_t)d->record_count[4] + d->ext_count[4];
    // A link has ten bits for the index, so at most 0x400 records can be addressed; the pointer
    // array below has that size.
    if (total <= 0 || total > 0xFFFF || total > 0x400) return 0;
    const uint8_t *records[0x400];
    for (int i = 0; i < total; ++i) {
        records[i] =
            tk2_v1_dungeon_get_thing_record(d, (uint16_t)(4 << 10 | i), nullptr, nullptr, nullptr);
        if (!records[i]) return 0;
    }
    return build(owner, l, records, (int)total);
}

int tk2_v1_caii_source_owner_init_from_record_pool(Tk2AiSourceOwner *owner, const Tk2GdatLoader *l,
                                                   const Tk2CreatureDatabase *db) {
    if (!owner) return 0;
    std::memset(owner, 0, sizeof *owner);
    // The builder reads byte 4 of each record, so a record must be longer than 4 bytes.
    if (!db || !db->records || db->count <= 0 || db->count > 0xFFFF || db->record_size <= 4)
        return 0;
    const uint8_t **records =
        static_cast<const uint8_t **>(std::calloc((size_t)db->count, sizeof(uint8_t *)));
    if (!records) return 0;
    for (int i = 0; i < db->count; ++i) records[i] = db->records + (size_t)i * db->record_size;
    const int ok = build(owner, l, records, db->count);
    // Only the pointer list is released; the type bytes have been copied and the records still
    // belong to db.
    std::free(records);
    return ok;
}

int tk2_v1_caii_source_owner_clone(Tk2AiSourceOwner *copy, const Tk2AiSourceOwner *o) {
    if (!copy || !o || !o->valid || o->count == 0 || !o->record_index || !o->record_type ||
        o->check == 0)
        return 0;
    // The struct copy shares the source's arrays until both pointers are replaced just below. On
    // failure only the new arrays are freed and copy is left untouched.
    Tk2AiSourceOwner c = *o;
    c.record_index = static_cast<uint16_t *>(std::malloc((size_t)o->count * sizeof(uint16_t)));
    c.record_type = static_cast<uint8_t *>(std::malloc(o->count));
    if (!c.record_index || !c.record_type) {
        std::free(c.record_index);
        std::free(c.record_type);
        return 0;
    }
    std::memcpy(c.record_index, o->record_index, (size_t)o->count * sizeof(uint16_t));
    std::memcpy(c.record_type, o->record_type, o->count);
    *copy = c;
    return 1;
}

void tk2_v1_caii_source_owner_free(Tk2AiSourceOwner *o) {
    if (!o) return;
    std::free(o->record_index);
    std::free(o->record_type);
    // Clearing the pointers makes a second call harmless, since free accepts null.
    std::memset(o, 0, sizeof *o);
}

int tk2_v1_caii_source_owner_ai_spec_def(const Tk2AiSourceOwner *o, int type,
                                         const Tk2AiDefinition **out) {
    if (out) *out = nullptr;
    if (!o || !o->valid || type < 0 || type >= TK2_CREATURE_TYPES || !o->type_mapped[type])
        return 0;
    const int row = o->type_row[type];
    if (row > 62 || !o->row_present[row]) return 0;
    // The pointer leads into the owner itself, so it must not be used after the owner is freed or
    // rebuilt.
    if (out) *out = &o->rows[row];
    return 1;
}

int tk2_v1_caii_source_owner_db4_type(const Tk2AiSourceOwner *o, int index, uint8_t *out) {
    if (out) *out = 0;
    // The stored index must equal its own position, as the builder wrote it; otherwise the entry
    // is refused.
    if (!o || !o->valid || !o->record_index || !o->record_type || index < 0 || index >= o->count ||
        o->record_index[index] != index)
        return 0;
    if (out) *out = o->record_type[index];
    return 1;
}
