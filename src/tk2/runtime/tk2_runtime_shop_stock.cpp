// Real items for a shop's flagged stock: the item on display is put on the
// shop square, or nothing changes at all.
#include <cstring>
#include <new>
#include <vector>

#include "gk_bytes.h"
#include "tk2_runtime_shop_currency.h"
#include "tk2_v1_dungeon.h"
#include "tk2_v1_gdat.h"
#include "tk2_v1_item_types.h"
#include "tk2_v1_record_pool.h"

namespace {

// The set's records of a chain copied into the dungeon image, so both say
// the same (the image keeps the dungeon's byte order, as the set does).
bool mirror_chain(const Tk2RecordPoolSet *set, Tk2Dungeon *d, uint16_t head) {
    uint16_t link = head;
    for (int n = 0; n < 256 && link < 0xFFFE; ++n) {
        const uint8_t *from = tk2_v1_record_pool_address(set, link);
        int db = 0, index = 0, size = 0;
        uint8_t *to = tk2_v1_dungeon_get_thing_record(d, link, &db, &index, &size);
        if (!from || !to || size <= 0 || size != tk2_v1_record_pool_record_size(db)) return false;
        std::memcpy(to, from, (size_t)size);
        link = tk2_v1_record_pool_read_word(set, from);
    }
    return link >= 0xFFFE;
}

struct Backup {
    Tk2RecordPoolSet set{};
    Tk2Dungeon dungeon;
    std::vector<uint8_t> image;
    bool take(const Tk2RecordPoolSet *s, const Tk2Dungeon *d) {
        if (tk2_v1_record_pool_set_clone(&set, s) != 1) return false;
        dungeon = *d;
        image.assign(d->image, d->image + d->size);
        return true;
    }
    void restore(Tk2RecordPoolSet *s, Tk2Dungeon *d) {
        tk2_v1_record_pool_set_free(s);
        *s = set;
        set = Tk2RecordPoolSet{};
        uint8_t *bytes = d->image;
        const size_t size = d->size;
        *d = dungeon;
        d->image = bytes;
        d->size = size;
        if (size == image.size()) std::memcpy(bytes, image.data(), size);
    }
    ~Backup() { tk2_v1_record_pool_set_free(&set); }
};

int distinctive_type(void *user, uint16_t link, const uint8_t *) {
    uint8_t cls2 = 255;
    Tk2ItemClassResult r{};
    if (!tk2_v1_wmproject_query_cls2_from_record(link, static_cast<const Tk2Dungeon *>(user), &cls2,
                                                 &r) ||
        cls2 == 255)
        return -1;
    return tk2_v1_wmproject_get_distinctive_itemtype(link, cls2);
}

}  // namespace

int tk2_runtime_shop_tile_has_item(const Tk2Dungeon *d, int map, int x, int y, int type) {
    if (!d || !d->image || map < 0 || map >= d->map_count || x < 0 || y < 0 || x >= d->width[map] ||
        y >= d->height[map] || type < 0 || type > 511)
        return -1;
    return tk2_v1_wmproject_is_distinctive_item_on_actuator(d, map, x, y, type, 1, distinctive_type,
                                                            const_cast<Tk2Dungeon *>(d)) == 1
               ? 1
               : 0;
}

int tk2_runtime_shop_stock_entry(const Tk2GdatLoader *l, int graphics_index, int item_spec,
                                 uint16_t *out_word) {
    if (out_word) *out_word = 0;
    if (!l || graphics_index < 0 || graphics_index > 255) return 0;
    uint64_t size = 0;
    const uint8_t *list = tk2_v1_query_gdat_entry_data_ptr(l, 9, graphics_index, 8, 19, &size);
    if (!list || size < 2 || (size & 1)) return 0;
    for (uint64_t i = 0; i + 1 < size; i += 2) {
        const uint16_t w = gk_u16(list + i, l->big_endian != 0);
        if ((w & 0x1FF) == (item_spec & 0x1FF)) {
            if (out_word) *out_word = w;
            return 1;
        }
    }
    return 0;
}

int tk2_runtime_shop_materialize_flagged_stock(Tk2RecordPoolSet *set, Tk2Dungeon *d,
                                               const Tk2GdatLoader *l, int map, int x, int y,
                                               int graphics_index, int item_spec) {
    if (!set || !set->valid || !d || !d->image || !l || map < 0 || map >= d->map_count || x < 0 ||
        y < 0 || x >= d->width[map] || y >= d->height[map])
        return -1;
    uint16_t word = 0;
    if (!tk2_runtime_shop_stock_entry(l, graphics_index, item_spec, &word) || !(word & 0x8000))
        return 0;
    const int spec = item_spec & 0x1FF;
    // The actuator's item code and the distinctive type of the item it
    // names are the same 9-bit number.
    if (tk2_runtime_shop_tile_has_item(d, map, x, y, spec) == 1) return 1;
    Backup *backup = new (std::nothrow) Backup();
    if (!backup || !backup->take(set, d)) {
        delete backup;
        return -1;
    }
    int32_t link = tk2_v1_alloc_new_dbitem_from_world(set, d, map, spec);
    if (link < 0) {
        backup->restore(set, d);
        backup->take(set, d);
        link = tk2_v1_alloc_new_dbitem(set, spec);
    }
    bool placed = false;
    if (link >= 0) {
        const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
        if (first < 0 || first >= 0xFFFE) {
            // The new record is the whole chain of the square.
            uint8_t *record = tk2_v1_record_pool_address_mut(set, link);
            if (record) tk2_v1_record_pool_write_word(set, record, 0xFFFE);
            placed = record && tk2_v1_dungeon_insert_first_thing_empty_tile(d, map, x, y, (uint16_t)link) == 0 &&
                     mirror_chain(set, d, (uint16_t)link);
        } else {
            uint16_t head = (uint16_t)first;
            placed = tk2_v1_record_pool_append_to_list(set, &head, link) == 1 &&
                     head == (uint16_t)first && mirror_chain(set, d, head);
        }
    }
    if (!placed) backup->restore(set, d);
    delete backup;
    return placed ? 1 : 0;
}
