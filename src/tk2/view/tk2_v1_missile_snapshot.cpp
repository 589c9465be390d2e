/*
 * Reads missiles and scene pictures out of a raw dungeon image and hands them on as plain records
 * with check values. The record pools come first: they point into the image, and the missile
 * functions refuse pools that are not valid or whose byte order differs from the dungeon's. From
 * there one path lists the missiles on a set of squares, and another works out which picture a
 * single missile shows. The scene handoff stands apart from the pools and joins a classified
 * square to pixels and a palette from its callbacks. The check values are FNV hashes kept away
 * from zero.
 */
#include "tk2/view/tk2_v1_missile_snapshot.h"

#include <cstring>
#include <initializer_list>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/data/tk2_v1_map_queries.h"
#include "tk2/view/tk2_v1_view_cells.h"

namespace {

constexpr uint32_t k_basis = 0x811C9DC5u;
constexpr int k_missile_pool = 14;

uint16_t word_at(const Tk2RecordPools *p, const uint8_t *at) {
    return p->big_endian ? gk_be16(at) : gk_le16(at);
}

uint32_t fnv_bytes(uint32_t h, const uint8_t *b, int n) {
    for (int k = 0; k < n; ++k) h = gk_fnv1a32_byte(h, b[k]);
    return h;
}

// A hash that comes out as 0 becomes 1, so a zero check can be told apart from a computed one.
uint32_t finish(uint32_t h, uint32_t v) {
    h = gk_fnv1a32_word(h, v);
    return h ? h : 1u;
}

uint32_t fnv_word(uint32_t h, uint32_t v) { return gk_fnv1a32_word(h, v); }

// Must pass before pool_record is used, because that function does not test its pointers. Empty
// pools are accepted with null tables, but a pool with records needs at least two bytes per
// record, enough for the next link.
bool pools_ok(const Tk2RecordPools *p) {
    if (!p || !p->valid) return false;
    for (const Tk2ViewRecordPool &pool : p->pool) {
        if (pool.count < 0 || pool.extension_count < 0) return false;
        if (pool.count + (int64_t)pool.extension_count > 0 && pool.record_size < 2) return false;
        if (pool.count > 0 && !pool.main) return false;
        if (pool.extension_count > 0 && !pool.extension) return false;
    }
    return true;
}

// Bits 10 to 13 of a link pick the pool and the low ten bits the index; the top two bits are
// ignored here. Indexes run through the main table and on into the extension. Link 0x7805 gives
// pool 14, index 5; with 3 main and 4 extension records that is extension record 2, though the
// index is still reported as 5. On failure the outputs are left untouched.
const uint8_t *pool_record(const Tk2RecordPools *p, uint16_t link, int *pool, int *index,
                           int *size) {
    const int db = (link >> 10) & 0xF, i = link & 0x3FF;
    const Tk2ViewRecordPool &r = p->pool[db];
    const uint8_t *at = nullptr;
    if (i < r.count)
        at = r.main + (size_t)i * (size_t)r.record_size;
    else if (i - r.count < r.extension_count)
        at = r.extension + (size_t)(i - r.count) * (size_t)r.record_size;
    if (!at) return nullptr;
    *pool = db;
    *index = i;
    *size = r.record_size;
    return at;
}

// The record-level check of a missile: bytes 2-6, finished with byte 7.
uint32_t missile_check(const uint8_t *record) {
    // Reads up to byte 7, so the record must be at least 8 bytes long; both callers test the size
    // first.
    return finish(fnv_bytes(k_basis, record + 2, 5), record[7]);
}

}  // namespace

int tk2_v1_g1_record_pools_from_dungeon(const Tk2Dungeon *d, Tk2RecordPools *out) {
    if (!out) return 0;
    // Clearing first leaves valid at 0 on the early return below.
    std::memset(out, 0, sizeof *out);
    if (!d || !d->image) return 0;
    out->big_endian = d->big_endian;
    out->extension_mode = d->extension_offset >= 0 ? 1 : 0;
    for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) {
        Tk2ViewRecordPool &p = out->pool[db];
        p.record_size = s_tk2_db_record_size[db];
        const int64_t size = p.record_size;
        // The sums are 64-bit, so a large count cannot wrap past the size test. A table that does
        // not fit in the image leaves its pool empty instead of failing the call.
        if (d->record_count[db] > 0 && d->table_offset[db] >= 0 &&
            d->table_offset[db] + size * d->record_count[db] <= (int64_t)d->size) {
            p.main = d->image + d->table_offset[db];
            p.count = d->record_count[db];
        }
        if (out->extension_mode && d->ext_count[db] > 0 && d->ext_offset[db] >= 0 &&
            d->ext_offset[db] + size * d->ext_count[db] <= (int64_t)d->size) {
            p.extension = d->image + d->ext_offset[db];
            p.extension_count = d->ext_count[db];
        }
    }
    // Valid means the dungeon was read, not that every pool has records. The tables still point
    // into d->image, so the pools must not outlive it.
    out->valid = 1;
    return 1;
}

const uint8_t *tk2_v1_g1_live_resolve_object_record(const Tk2Dungeon *d, const Tk2RecordPools *p,
                                                    uint16_t link, int *pool, int *index,
                                                    int *record_size) {
    int db = 0, i = 0, size = 0;
    const uint8_t *at = nullptr;
    // Values from 0xFF80 up are not record links; the flying item selector reads a type out of
    // them instead.
    if (d && pools_ok(p) && link < 0xFF80) {
        at = pool_record(p, link, &db, &i, &size);
        // Pool 15 alone gets a second try through the dungeon's own lookup when the pools do not
        // hold the record.
        if (!at && ((link >> 10) & 0xF) == 15)
            at = tk2_v1_dungeon_get_thing_record(d, link, &db, &i, &size);
        // Callers read the word at offset 2, so a shorter record counts as not found.
        if (at && size < 4) at = nullptr;
    }
    if (!at) db = i = size = 0;
    if (pool) *pool = db;
    if (index) *index = i;
    if (record_size) *record_size = size;
    return at;
}

int tk2_v1_g1_snapshot_visible_missile_chains(const Tk2Dungeon *d, const Tk2RecordPools *p, int map,
                                              const Tk2MapPosition *positions, int position_count,
                                              int facing, Tk2VisibleMissile *out, int capacity,
                                              int *count) {
    if (count) *count = 0;
    if (!out || !count || !positions || capacity < 0 || position_count < 0 ||
        position_count > TK2_SNAPSHOT_MAX_POSITIONS)
        return 0;
    // Any layout the pools were read from walks alike: the FM Towns and
    // Amiga dungeons keep no extension records and the Amiga's words are
    // big-endian, and their missiles fly in view as the PC layout's do.
    if (!d || !d->image || d->thing_list_offset < 0 || !pools_ok(p) || map < 0 || map >= d->map_count ||
        map >= TK2_DUNGEON_MAX_MAPS || d->width[map] < 1 || d->width[map] > 64 || d->height[map] < 1 ||
        d->height[map] > 64 || p->extension_mode != (d->extension_offset >= 0 ? 1 : 0) ||
        p->big_endian != d->big_endian)
        return 0;
    // Without loops or shared records, the chains cannot visit more records than the pools hold.
    // Going over this total, counted across all squares, therefore ends a looping chain.
    int64_t total = 0;
    for (const Tk2ViewRecordPool &pool : p->pool) total += pool.count + (int64_t)pool.extension_count;

    int n = 0;
    int64_t visited = 0;
    bool ok = true;
    for (int k = 0; k < position_count && ok; ++k) {
        const int x = positions[k].x, y = positions[k].y;
        // A square given twice would list its missiles twice, so it fails the whole call.
        for (int j = 0; j < k; ++j)
            if (positions[j].x == x && positions[j].y == y) ok = false;
        const int tile = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
        if (!ok || x < 0 || y < 0 || x >= d->width[map] || y >= d->height[map] || tile < 0) {
            ok = false;
            break;
        }
        // A tile without this bit has no chain to walk; it is skipped and is no error.
        if (!(tile & 0x10)) continue;
        const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
        if (first < 0 || first > 0xFFFF) {
            ok = false;
            break;
        }
        uint16_t link = (uint16_t)first;
        // Counts every record in the chain from 1, not just missiles, so a missile behind two
        // other things gets position 3.
        for (int position = 1;; ++position) {
            int db = 0, i = 0, size = 0;
            const uint8_t *record = pool_record(p, link, &db, &i, &size);
            if (!record || size < 2 || ++visited > total) {
                ok = false;
                break;
            }
            if (db == k_missile_pool && size >= 8) {
                // The top two bits of the link give the sub-cell, which the facing then turns into
                // one of 25 view positions.
                const int sub_cell = link >> 14;
                const int pos = tk2_v1_viewport_object_5x5_pos(sub_cell, facing);
                // A full output array fails the call instead of returning a shortened list.
                if (pos < 0 || pos > 24 || n >= capacity) {
                    ok = false;
                    break;
                }
                Tk2VisibleMissile &e = out[n++];
                e.link = link;
                e.map = (int16_t)map;
                e.x = (int16_t)x;
                e.y = (int16_t)y;
                e.chain_position = position;
                e.carried = word_at(p, record + 2);
                e.flight = record[4];
                e.power = record[5];
                e.last_word = word_at(p, record + size - 2);
                e.position_5x5 = (uint8_t)pos;
                e.sub_cell = (uint8_t)sub_cell;
                e.record_check = missile_check(record);
            }
            // With direct roots only the first record of a square is looked at, and its first word
            // is not followed as a link.
            if (d->direct_roots) break;
            const uint16_t next = word_at(p, record);
            if (next == TK2_LINK_END) break;
            // A free record inside a chain means the chain is broken, so the result is dropped.
            if (next == TK2_LINK_FREE) {
                ok = false;
                break;
            }
            link = next;
        }
    }
    // Wipes the entries already written; count is still 0 from the top of the function.
    if (!ok) {
        std::memset(out, 0, sizeof *out * (size_t)n);
        return 0;
    }
    *count = n;
    return 1;
}

int tk2_v1_g1_live_flying_item_selector_receipt(const Tk2Dungeon *d, const Tk2RecordPools *p,
                                                const Tk2GdatLoader *loader, uint16_t missile,
                                                Tk2FlyingItemReceipt *receipt,
                                                Tk2FlyingItemSelection *selection) {
    // Both outputs are reset before the arguments are checked, so a refused missile leaves no old
    // data behind.
    if (receipt) *receipt = Tk2FlyingItemReceipt{};
    if (selection) *selection = Tk2FlyingItemSelection{};
    if (!d || !receipt || !selection || !pools_ok(p) || p->big_endian != d->big_endian ||
        ((missile >> 10) & 0xF) != k_missile_pool)
        return 0;
    int db = 0, i = 0, size = 0;
    const uint8_t *record = pool_record(p, missile, &db, &i, &size);
    if (!record || size != 8) return 0;
    const uint16_t carried = word_at(p, record + 2);

    int pool = 15, type = -1;
    const uint8_t *object = nullptr;
    uint16_t object_link = carried;
    // High values carry the type in their low byte and have no record: 0xFF85 gives 0x85 - 128 =
    // 5. The pool then stays 15 for the class lookup.
    if (carried >= 0xFF80) {
        type = (carried & 0xFF) - 128;
    } else {
        object = tk2_v1_g1_live_resolve_object_record(d, p, carried, &pool, &i, &size);
        // A missile carrying a missile: its load is what flies.
        if (object && pool == k_missile_pool) {
            // Only one level is unwrapped. If the load is itself a missile, it is refused later,
            // as pool 14 has no case in the type switch.
            object_link = word_at(p, object + 2);
            if (object_link >= 0xFF80) {
                object = nullptr;
                pool = 15;
                type = (object_link & 0xFF) - 128;
            } else {
                object = tk2_v1_g1_live_resolve_object_record(d, p, object_link, &pool, &i, &size);
            }
        }
        // A real link that resolved to nothing leaves type at -1, which is how it differs from a
        // load without a record.
        if (!object && type < 0) return 0;
    }
    const int graphics_class = tk2_v1_g1_flying_item_graphics_class(pool);
    if (graphics_class < 0) return 0;
    if (object) {
        switch (pool) {
        case 5:
        case 6:
        case 10:
        case 15: type = word_at(p, object + 2) & 0x7F; break;
        case 4: type = object[4]; break;
        case 7: type = 0; break;
        default: return 0;  // pools 0, 1, 8 and 9 fly without a known image
        }
    } else {
        type &= 0x7F;
    }
    const uint8_t first_byte = object ? object[0] : 0;
    uint16_t gdat_word = 0;
    int has_word = 0;
    // Class 13 needs a non-zero GDAT word and a first byte other than 255. Other classes skip the
    // query and keep the word at 0.
    if (graphics_class == 13) {
        has_word =
            loader && tk2_v1_query_gdat_entry_data_index(loader, 13, type, 11, 1, &gdat_word) == 1
                ? 1
                : 0;
        if (first_byte == 255 || !has_word || gdat_word == 0) return 0;
    }
    // Nothing is filled in until every check has passed, so the receipt and the selection are
    // either both complete or both reset.
    receipt->present = 1;
    receipt->missile = missile;
    receipt->carried = carried;
    receipt->flight = record[4];
    receipt->power = record[5];
    receipt->last_word = word_at(p, record + 6);
    receipt->record_check = missile_check(record);
    selection->valid = 1;
    selection->missile = missile;
    selection->carried = carried;
    selection->graphics_class = graphics_class;
    selection->type = type;
    selection->first_byte = first_byte;
    selection->has_gdat_word = has_word;
    selection->gdat_word = gdat_word;
    // The order of these values is part of the hash; changing it changes every stored or compared
    // result.
    uint32_t h = k_basis;
    for (uint32_t v : {receipt->record_check, (uint32_t)carried, (uint32_t)graphics_class,
                       (uint32_t)type, (uint32_t)first_byte})
        h = fnv_word(h, v);
    selection->hash = finish(h, gdat_word);
    return 1;
}

int tk2_v1_g1_scene_runtime_handoff(const Tk2Dungeon *d, int map, int x, int y,
                                    Tk2SceneClassifier classify, void *classify_user,
                                    Tk2ViewportAssetProvider asset, void *asset_user,
                                    Tk2ViewportPaletteProvider palette, void *palette_user,
                                    Tk2SceneHandoff *out) {
    if (!d || !classify || !asset || !palette || !out) return 0;
    static Tk2SceneHandoff h;  // main thread only; the record is large
    h = Tk2SceneHandoff{};
    // A refusal here returns with *out untouched, unlike the failure further down, which resets it
    // and sets not_drawable.
    if (tk2_v1_dungeon_classify_g1_direct_root_scene(d, map, x, y, &h.square) != 1) return 0;
    h.creature_type = -1;
    const Tk2G1ChainRecord &first = h.square.chain.e[0];
    bool ok = true;
    if (h.square.chain_kind == 3 && h.square.chain.count > 0 && first.database == 4 &&
        first.size > 4 && d->image && first.offset >= 0 &&
        (uint64_t)first.offset + 4 < (uint64_t)d->size) {
        h.creature_type = d->image[first.offset + 4];
        // The creature's type is packed into a negative index: type 5 gives -(131072 + 1280) =
        // -132352.
        h.graphic_index = -(0x20000 + 256 * h.creature_type);
    } else {
        h.graphic_index = classify(classify_user, &h.square);
        ok = h.graphic_index != 0;
    }
    const uint8_t *pixels = nullptr;
    int32_t w = 0, ht = 0, stride = 0;
    // Both providers report success with 0. The palette is not asked for once the picture has
    // failed.
    ok = ok && asset(asset_user, h.graphic_index, &pixels, &w, &ht, &stride) == 0 && pixels &&
         w > 0 && ht > 0 && stride >= w;
    ok = ok && palette(palette_user, h.graphic_index, h.colour_map, &h.colour_map_check) == 0 &&
         h.colour_map_check != 0;
    if (!ok) {
        *out = Tk2SceneHandoff{};
        out->not_drawable = 1;
        return 0;
    }
    uint32_t check = k_basis;
    // Hashes only the visible width of each row, so padding between width and stride does not
    // affect the check.
    for (int32_t row = 0; row < ht; ++row)
        check = fnv_bytes(check, pixels + (size_t)row * (size_t)stride, w);
    h.pixel_check = check ? check : 1;
    // The pixels are not copied; the handoff holds the asset provider's pointer and depends on
    // that memory staying alive.
    h.pixels = pixels;
    h.width = w;
    h.height = ht;
    h.stride = stride;
    h.valid = 1;
    *out = h;
    return 1;
}
