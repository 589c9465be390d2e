// A shop's stock on display: the next item the glass shows when the display
// is due to change, whether the party may see it, and real items for
// flagged stock (put on the shop square, or nothing changes at all).
#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/runtime/tk2_runtime_shop_currency.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/rules/tk2_v1_item_types.h"
#include "tk2/runtime/party/tk2_v1_party.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/rules/tk2_v1_shop.h"

namespace {

// The set's records of a chain copied into the dungeon image, so both say
// the same (the image keeps the dungeon's byte order, as the set does).
bool mirror_chain(const Tk2RecordPoolSet *set, Tk2Dungeon *d, uint16_t head) {
    // Copies record by record along the chain from head. Returns false if a record is absent or
    // its sizes disagree; records copied before that stay copied, so the caller must hold a
    // backup.
    uint16_t link = head;
    // Links from 0xFFFE up end a chain. The limit of 256 stops a circular chain, which then fails
    // at the final test because link is still an ordinary one.
    for (int n = 0; n < 256 && link < 0xFFFE; ++n) {
        const uint8_t *from = tk2_v1_record_pool_address(set, link);
        int db = 0, index = 0, size = 0;
        uint8_t *to = tk2_v1_dungeon_get_thing_record(d, link, &db, &index, &size);
        // The copy below trusts size for both buffers, so the set and the image must agree on it
        // first.
        if (!from || !to || size <= 0 || size != tk2_v1_record_pool_record_size(db)) return false;
        std::memcpy(to, from, (size_t)size);
        link = tk2_v1_record_pool_read_word(set, from);
    }
    return link >= 0xFFFE;
}

// A snapshot of the record set, the dungeon struct and its image bytes, taken before stock is
// placed. One take serves one restore, because restore gives the cloned set away.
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
        // The changed set is freed first, then the clone's storage passes to the caller. Blanking
        // our copy afterwards keeps the destructor from freeing memory the caller now owns.
        tk2_v1_record_pool_set_free(s);
        *s = set;
        set = Tk2RecordPoolSet{};
        // The dungeon keeps its present image buffer and gets the old bytes copied into it, so
        // pointers into the image stay usable after a restore.
        uint8_t *bytes = d->image;
        const size_t size = d->size;
        *d = dungeon;
        d->image = bytes;
        d->size = size;
        if (size == image.size()) std::memcpy(bytes, image.data(), size);
    }
    ~Backup() { tk2_v1_record_pool_set_free(&set); }
};

// Has the shape of the callback the square scan expects, with the dungeon passed as user. Returns
// -1 when the item's class cannot be found, which callers must keep apart from a real type.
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
    // The cast only fits the callback's plain pointer; distinctive_type turns it back to const
    // before use. An answer other than 1 counts as not there, while bad arguments have already
    // given -1.
    return tk2_v1_wmproject_is_distinctive_item_on_actuator(d, map, x, y, type, 1, distinctive_type,
                                                            const_cast<Tk2Dungeon *>(d)) == 1
               ? 1
               : 0;
}

// Returns 1 with the whole list word, flags included, for the first entry whose low nine bits
// match. For item_spec 0x25 an entry 0x8025 matches, and out_word becomes 0x8025.
int tk2_runtime_shop_stock_entry(const Tk2GdatLoader *l, int graphics_index, int item_spec,
                                 uint16_t *out_word) {
    if (out_word) *out_word = 0;
    if (!l || graphics_index < 0 || graphics_index > 255) return 0;
    uint64_t size = 0;
    const uint8_t *list = tk2_v1_query_gdat_entry_data_ptr(l, 9, graphics_index, 8, 19, &size);
    // The list is a run of 16-bit words, so an odd size means it cannot be read as one.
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

// Returns 1 when the item lies on the square, whether found there or newly placed, 0 when the
// entry is absent, unflagged or could not be placed, and -1 for bad arguments or no backup.
int tk2_runtime_shop_materialize_flagged_stock(Tk2RecordPoolSet *set, Tk2Dungeon *d,
                                               const Tk2GdatLoader *l, int map, int x, int y,
                                               int graphics_index, int item_spec) {
    if (!set || !set->valid || !d || !d->image || !l || map < 0 || map >= d->map_count || x < 0 ||
        y < 0 || x >= d->width[map] || y >= d->height[map])
        return -1;
    uint16_t word = 0;
    // Bit 15 of the list word marks stock that needs a real item; other entries stay display only.
    if (!tk2_runtime_shop_stock_entry(l, graphics_index, item_spec, &word) || !(word & 0x8000))
        return 0;
    const int spec = item_spec & 0x1FF;
    // The actuator's item code and the distinctive type of the item it
    // names are the same 9-bit number.
    if (tk2_runtime_shop_tile_has_item(d, map, x, y, spec) == 1) return 1;
    // Taken before the first change, since allocation and linking touch both the set and the
    // dungeon and either may fail halfway.
    Backup *backup = new (std::nothrow) Backup();
    if (!backup || !backup->take(set, d)) {
        delete backup;
        return -1;
    }
    int32_t link = tk2_v1_alloc_new_dbitem_from_world(set, d, map, spec);
    // The attempt through the world may have changed records before failing, so they are put back
    // before the plain allocation. A second take is needed because restore emptied the backup.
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
            // Without this end mark the new record's first word could lead the walk on into
            // another record.
            if (record) tk2_v1_record_pool_write_word(set, record, 0xFFFE);
            placed = record && tk2_v1_dungeon_insert_first_thing_empty_tile(d, map, x, y, (uint16_t)link) == 0 &&
                     mirror_chain(set, d, (uint16_t)link);
        } else {
            // The dungeon's first link for the square is not rewritten here, so the append must
            // leave head as it was. A changed head counts as a failure and is rolled back.
            uint16_t head = (uint16_t)first;
            placed = tk2_v1_record_pool_append_to_list(set, &head, link) == 1 &&
                     head == (uint16_t)first && mirror_chain(set, d, head);
        }
    }
    // Also covers a failed allocation, where link is still negative.
    if (!placed) backup->restore(set, d);
    delete backup;
    return placed ? 1 : 0;
}

namespace {

// Limits for the possession search: how deep containers may nest, and how many items are walked in
// one container.
constexpr int k_container_depth = 16, k_walk = 256;

int type_of(const Tk2ShopContext *c, uint16_t link) {
    return distinctive_type(c->dungeon, link, nullptr);
}

// Bits 10 to 13 of a link give the database, and 5 to 10 are accepted as items. Link 0x2403 gives
// 9, so it passes.
bool is_item(uint16_t link) {
    const int db = (link >> 10) & 15;
    return link < 0xFFFE && db >= 5 && db <= 10;
}

// One carried or contained item: 1 when it is the type or holds it.
int holds(const Tk2ShopContext *c, uint16_t link, int type, int depth) {
    if (!is_item(link)) return 0;
    const int t = type_of(c, link);
    // An unknown type is passed up as -1 and ends the search, so callers do not mistake it for not
    // having the item.
    if (t < 0) return -1;
    if (t == type) return 1;
    // Database 9 holds containers. This and the container search call each other, one level deeper
    // each time.
    if (((link >> 10) & 15) == 9)
        return tk2_runtime_shop_container_has_item(c, link, type, depth + 1);
    return 0;
}

bool glass_and_stock(const Tk2ShopContext *c, const Tk2ShopPair *pair, uint8_t **glass,
                     uint8_t **stock) {
    *glass = tk2_v1_record_pool_address_mut(c->records, pair->glass_link);
    *stock = tk2_v1_record_pool_address_mut(c->records, pair->stock_link);
    // Words at offsets 2 and 4 of both records are read and written, so both links must be in
    // database 3 with records of at least 8 bytes.
    return *glass && *stock && ((pair->glass_link >> 10) & 15) == 3 &&
           ((pair->stock_link >> 10) & 15) == 3 && tk2_v1_record_pool_record_size(3) >= 8;
}

// The record written back into the dungeon image too, so the square's
// walks read what the records say.
bool mirror_record(const Tk2ShopContext *c, uint16_t link) {
    const uint8_t *from = tk2_v1_record_pool_address(c->records, link);
    int db = 0, index = 0, size = 0;
    uint8_t *to = tk2_v1_dungeon_get_thing_record(c->dungeon, link, &db, &index, &size);
    if (!from || !to || size != tk2_v1_record_pool_record_size(db)) return false;
    std::memcpy(to, from, (size_t)size);
    return true;
}

int accept_stock(int spec, uint16_t, void *user) {
    return tk2_runtime_shop_stock_is_eligible(spec, static_cast<const Tk2ShopContext *>(user));
}

}  // namespace

int tk2_runtime_shop_container_has_item(const Tk2ShopContext *c, uint16_t container, int type,
                                        int depth) {
    // Nesting deeper than 16 answers -1, undecided, which also ends a container that holds itself.
    if (!c || !c->records || !c->dungeon || depth > k_container_depth) return -1;
    if (((container >> 10) & 15) != 9 || container >= 0xFFFE) return 0;
    uint8_t cls2 = 255;
    Tk2ItemClassResult r{};
    if (!tk2_v1_wmproject_query_cls2_from_record(container, c->dungeon, &cls2, &r) || cls2 == 255)
        return -1;
    if (cls2 > 7) return 0;
    const uint8_t *record = tk2_v1_record_pool_address(c->records, container);
    if (!record) return -1;
    // The word at offset 2 starts the contents; the word at offset 0 is the container's own place
    // in its chain.
    uint16_t link = tk2_v1_record_pool_read_word(c->records, record + 2);
    for (int n = 0; n < k_walk && link < 0xFFFE; ++n) {
        const int found = holds(c, link, type, depth);
        // Nonzero covers both 1 and -1, so the first match or the first error ends the walk.
        if (found) return found;
        const uint8_t *item = tk2_v1_record_pool_address(c->records, link);
        if (!item) return -1;
        link = tk2_v1_record_pool_read_word(c->records, item);
    }
    return 0;
}

int tk2_runtime_shop_party_has_item(const Tk2ShopContext *c, int type) {
    if (!c || !c->records || !c->dungeon) return -1;
    if (c->party) {
        const int count = c->party->champion_count < 4 ? c->party->champion_count : 4;
        for (int i = 0; i < count; ++i) {
            const Tk2Champion &hero = c->party->champions[i];
            // Champions with no health are passed over, so what they carry does not count.
            if (hero.health == 0) continue;
            // The champion record is packed: each slot is read by value.
            for (int slot = 0; slot < 30; ++slot) {
                const uint16_t link = hero.items[slot];
                if (link > 0xFFFD) continue;
                const int found = holds(c, link, type, 0);
                if (found) return found;
            }
        }
    }
    if (c->leader_hand >= 0 && c->leader_hand < 0xFFFE)
        return holds(c, (uint16_t)c->leader_hand, type, 0);
    return 0;
}

// Returns 1 when the item may be shown, 0 when not, -1 when that cannot be decided. Items without
// the 0x1000 bit pass at once; the others must be on the shop square or with the party.
int tk2_runtime_shop_stock_is_eligible(int spec, const Tk2ShopContext *c) {
    if (!c || !c->loader) return -1;
    Tk2ItemSpecResult r{};
    const int db = tk2_v1_wmproject_get_itemdb_of_itemspec_actuator((uint16_t)(spec & 0x1FF), &r);
    const int type =
        tk2_v1_wmproject_get_itemtype_of_itemspec_actuator((uint16_t)(spec & 0x1FF), &r);
    uint8_t category = 255;
    if (db < 0 || db > 15 || type < 0 || type > 255 ||
        !tk2_v1_wmproject_query_cls1_from_record((uint16_t)(db << 10), &category) ||
        category == 255)
        return -1;
    int16_t word = 0;
    // An item with no such word is treated as unrestricted.
    if (!tk2_v1_asset_load_word_value(c->loader, category, type, 0, &word) ||
        !((uint16_t)word & 0x1000))
        return 1;
    const int on_square =
        tk2_runtime_shop_tile_has_item(c->dungeon, c->map, c->x, c->y, spec & 0x1FF);
    if (on_square != 0) return on_square;
    return tk2_runtime_shop_party_has_item(c, spec & 0x1FF);
}

int tk2_runtime_shop_glass_transition(const Tk2ShopContext *c, int graphics_index,
                                      Tk2ShopPair *pair) {
    // Both stores must use the same byte order, because mirroring copies raw bytes without
    // swapping.
    if (!c || !c->records || !c->records->valid || !c->dungeon || !c->dungeon->image ||
        !c->loader || !pair || graphics_index < 0 || graphics_index > 255 ||
        (c->records->byte_order != 0) != (c->dungeon->big_endian != 0))
        return 0;
    uint8_t *glass = nullptr, *stock = nullptr;
    if (!glass_and_stock(c, pair, &glass, &stock)) return 0;
    const uint16_t glass2 = tk2_v1_record_pool_read_word(c->records, glass + 2);
    uint16_t glass4 = tk2_v1_record_pool_read_word(c->records, glass + 4);
    const uint16_t stock2 = tk2_v1_record_pool_read_word(c->records, stock + 2);
    uint16_t stock4 = tk2_v1_record_pool_read_word(c->records, stock + 4);
    if ((glass2 & 0x7F) != 63 || (stock2 & 0x7F) != 48) return 0;
    // The low seven bits are the actuator type and the upper nine the item: 0x12B0 splits into
    // type 48 and item 37.
    int item = stock2 >> 7;
    uint64_t list_size = 0;
    const uint8_t *list =
        tk2_v1_query_gdat_entry_data_ptr(c->loader, 9, graphics_index, 8, 19, &list_size);
    const bool has_list = list && list_size >= 2 && !(list_size & 1);
    // A settled pair has bit 0 set and bit 2 clear. It skips the selection, so a repeated call
    // keeps the same item.
    const bool settled = (glass4 & 1) && !(glass4 & 4);
    if (!settled) {
        Tk2ItemMaskReceipt mask{};
        if (tk2_v1_query_creatures_item_mask_receipt(c->loader, (glass2 >> 7) & 0xFF,
                                                     ((glass4 >> 7) & 0xF) * 3, 0, &mask) &&
            mask.found && has_list) {
            Tk2StockChoice choice{};
            if (tk2_v1_shop_select_masked_stock(
                    list, (int)(list_size / 2), c->loader->big_endian, item, mask.mask,
                    (glass4 & 4) ? 1 : -1, accept_stock, const_cast<Tk2ShopContext *>(c), &choice))
                item = choice.spec;
        }
        // Cleared only after the selection has read bit 2 to choose its direction. With bit 0 set
        // below, the pair then counts as settled.
        glass4 = (uint16_t)(glass4 & ~4);
    }
    // The result is not used: the display changes even if no real item could be placed. Without a
    // list, the pair records instead whether the item is absent from the square.
    if (has_list)
        tk2_runtime_shop_materialize_flagged_stock(c->records, c->dungeon, c->loader, c->map, c->x,
                                                   c->y, graphics_index, item);
    else
        pair->item_missing =
            tk2_runtime_shop_tile_has_item(c->dungeon, c->map, c->x, c->y, item) == 1 ? 0 : 1;
    // The materialisation may have put the records back from a copy.
    if (!glass_and_stock(c, pair, &glass, &stock)) return 0;
    glass4 = (uint16_t)(glass4 | 1);
    stock4 = (uint16_t)(stock4 | 1);
    // Packs the item back over type 48: item 40 gives 40 * 128 + 48 = 5168.
    const uint16_t new_stock2 = (uint16_t)(item * 128 + 48);
    tk2_v1_record_pool_write_word(c->records, glass + 4, glass4);
    tk2_v1_record_pool_write_word(c->records, stock + 2, new_stock2);
    tk2_v1_record_pool_write_word(c->records, stock + 4, stock4);
    // The pair's fields are changed only once both records are in the image as well.
    if (!mirror_record(c, pair->glass_link) || !mirror_record(c, pair->stock_link)) return 0;
    pair->glass_word4 = glass4;
    pair->stock_word2 = new_stock2;
    pair->stock_word4 = stock4;
    pair->stock_item = (uint16_t)item;
    // Starts from the previous check, so the value depends on the whole run of changes. Zero is
    // replaced by 1.
    uint32_t h = pair->check;
    for (uint16_t w : {pair->glass_word2, glass4, new_stock2, stock4}) h = gk_fnv1a32_word(h, w);
    pair->check = h ? h : 1u;
    return 1;
}
