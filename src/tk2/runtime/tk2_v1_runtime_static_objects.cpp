/*
 * Gathers the items lying on the map squares in view and turns them into the slots and pictures
 * the viewport draws. Binding runs two steps in a fixed order: collecting walks the item chains of
 * the squares and fills a table with admissions and delivery plans, then describing empties the
 * viewport's item slots and refills them from the map chips and that table. An item is admitted
 * only when its view cell, source plan, picture, colours and delivery plan can all be had. Binding
 * keeps its table in one static object, so the last-result accessors answer for the latest bind.
 */
#include "tk2/runtime/tk2_v1_runtime_static_objects.h"

#include <cstring>

#include "shared/core/gk_fnv.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/data/tk2_v1_map_queries.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

// The next bind overwrites this in place, so a pointer handed out earlier sees the new contents.
Tk2StaticObjectTable g_last;

// A link packs three things: bits 14-15 are the item's direction on its square, bits 10-13 the
// database, and the rest picks the record. Link 0x9403 gives direction 2 and database 5.
int database_of(int link) { return (link >> 10) & 15; }

// A record as the game holds it: the runtime's own copy when it has one,
// else the dungeon's as loaded. Null when the link resolves to neither.
struct Record {
    const uint8_t *bytes = nullptr;
    int size = 0;
    // Set only when bytes points into the pool, since this pointer decides which reader word()
    // uses.
    const Tk2RecordPoolSet *pools = nullptr;
    const Tk2Dungeon *dungeon = nullptr;
    // A word past the record's end reads as 0.
    uint16_t word(int i) const {
        // Word i takes bytes 2i and 2i + 1, so a 4-byte record has words 0 and 1.
        if (2 * i + 2 > size) return 0;
        if (pools) return tk2_v1_record_pool_read_word(pools, bytes + 2 * i);
        return tk2_v1_dungeon_read_record_u16(dungeon, bytes + 2 * i);
    }
};

Record record_of(const Tk2StaticObjectSource &s, int link) {
    Record r;
    r.dungeon = s.dungeon;
    // r.pools is filled in only after an address is found. A miss leaves it null, and the dungeon
    // lookup below then sets bytes and size.
    if (s.pools && (r.bytes = tk2_v1_record_pool_address(s.pools, link)) != nullptr) {
        r.pools = s.pools;
        r.size = tk2_v1_record_pool_record_size(database_of(link));
        return r;
    }
    int db = 0, index = 0;
    r.bytes = tk2_v1_dungeon_get_thing_record(s.dungeon, (uint16_t)link, &db, &index, &r.size);
    return r;
}

// Word 0 of a record links to the next one. 0xFFFE and 0xFFFF both end the chain and come back as
// -1, which stops the walk in square_items.
int next_of(const Record &r) {
    if (r.size < 2) return -1;
    const uint16_t next = r.word(0);
    return next >= 0xFFFE ? -1 : next;
}

bool is_item(int link) { return database_of(link) >= 5 && database_of(link) <= 10; }

// The item type a floor picture is chosen by, and whether a container
// stands open (its open picture is sub-image 4).
int item_type(int link, const Record &r, bool *open) {
    *open = false;
    const uint16_t type_word = r.word(1);
    switch (database_of(link)) {
    case 7: return 0;
    // This type sits in bits 8-14 of word 1, while the default case takes bits 0-6.
    case 8: return (type_word >> 8) & 0x7F;
    case 9: {
        // Bit 0 is the open flag, bits 1-2 choose a group of eight and bits 13-15 the type within
        // it, so types run from 0 to 31. With w = 0x4005 the container is open and its type is 2 *
        // 8 + 2 = 18.
        const uint16_t w = r.word(2);
        *open = (w & 1) != 0;
        return ((w >> 1) & 3) * 8 + (w >> 13);
    }
    default: return type_word & 0x7F;
    }
}

// The square's item records in chain order: at most 256, ending at the
// end link, at a repeat or at a link that does not resolve.
int square_items(const Tk2StaticObjectSource &s, int map, int x, int y, uint16_t *links) {
    int link = tk2_v1_dungeon_get_first_thing(s.dungeon, map, x, y);
    uint16_t seen[TK2_STATIC_CHAIN_LIMIT];
    int walked = 0, items = 0;
    // The limit counts the records walked, items or not, so neither seen nor a links array of the
    // same length can overflow.
    while (link >= 0 && link < 0xFFFE && walked < TK2_STATIC_CHAIN_LIMIT) {
        for (int i = 0; i < walked; ++i)
            if (seen[i] == link) return items;
        const Record r = record_of(s, link);
        if (!r.bytes) return items;
        seen[walked++] = (uint16_t)link;
        // Records of other databases are not collected but are still followed, as items may come
        // after them in the chain.
        if (is_item(link)) links[items++] = (uint16_t)link;
        link = next_of(r);
    }
    return items;
}

uint32_t nonzero(uint32_t v) { return v ? v : 1; }

// Hashes the pixels row by row with FNV-1a and skips the padding between width and stride, so the
// same picture gives the same check at another stride. The result 0 is kept for a missing picture;
// a real hash of 0 becomes 1.
uint32_t pixel_check(const uint8_t *p, int w, int h, int stride) {
    if (!p || stride < w) return 0;
    uint32_t hash = 0x811C9DC5u;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            hash = gk_fnv1a32_byte(hash, p[(size_t)y * (size_t)stride + (size_t)x]);
    return hash <= 1 ? 1 : hash;
}

// The picture of (category, index, sub) with its colours: true when the
// provider has both, with a real size and a colour check.
bool picture(const Tk2StaticObjectSource &s, Tk2GraphicIndex graphic, Tk2StaticObjectAdmission *a) {
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    if (!graphic || s.fetch(s.context, graphic, &pixels, &w, &h, &stride) != 0 || !pixels || w <= 0 || h <= 0)
        return false;
    // A stride of 0 or less is taken as rows packed without gaps. One between 1 and the width
    // would make rows overlap and is refused.
    if (stride <= 0) stride = w;
    if (stride < w) return false;
    uint32_t check = 0;
    // The colour map is written straight into the admission before the outcome is known; on a
    // refusal the caller drops the whole admission.
    if (s.palette(s.context, graphic, a->colour_map, &check) != 0 || !check) return false;
    a->pixels = pixels;
    a->width = w;
    a->height = h;
    a->stride = stride;
    a->colour_check = check;
    return true;
}

// Builds an admission and its delivery plan in locals and appends them only after the last check,
// so a refused item leaves the table as it was. It does not test for room: the caller must make
// sure a row is free.
bool admit(const Tk2StaticObjectSource &s, int map, int x, int y, int facing, int px, int py, uint16_t link,
           int stack, int chain_position, uint32_t mask, Tk2StaticObjectTable *t) {
    int cell = -1, pass = -1;
    if (tk2_v1_viewport_static_object_cell_for_map(x, y, facing, px, py, &cell, &pass) != 1) return false;
    const Record r = record_of(s, link);
    bool open = false;
    const int type = item_type(link, r, &open);
    // Databases 5-10 are categories 16-21 (weapon, clothing, scroll,
    // potion, container, miscellaneous).
    const int category = 11 + database_of(link);
    if (category < 16 || category > 21 || type < 0 || type > 255) return false;
    Tk2StaticObjectAdmission a{};
    a.link = link;
    a.map_x = (int16_t)x;
    a.map_y = (int16_t)y;
    a.category = (uint8_t)category;
    a.item_index = (uint8_t)type;
    a.sub_image = open && category == 20 ? 4 : 0;
    a.stack = (uint8_t)stack;
    if (tk2_v1_viewport_static_object_source_plan(cell, pass, category, link >> 14, open, stack, facing,
                                                  (uint16_t)chain_position, mask, &a.plan) != 1)
        return false;
    const Tk2GraphicIndex graphic = tk2_v1_viewport_item_graphic_index(category, type, a.sub_image);
    if (!picture(s, graphic, &a)) return false;
    // The key ties a slot to exactly this picture: graphic index, pixel check, colour check and
    // 15-bit rectangle number. take_admission copies it to both the slot and its material.
    a.key[0] = (uint32_t)graphic;
    a.key[1] = pixel_check(a.pixels, a.width, a.height, a.stride);
    a.key[2] = a.colour_check;
    a.key[3] = (uint32_t)(a.plan.rect_number & 0x7FFF);
    Tk2StaticObjectSelector selector{};
    selector.category = a.category;
    selector.sub_image = a.sub_image;
    selector.link = link;
    selector.key_bytes[0] = a.item_index;
    selector.key_bytes[1] = 0;
    for (int k = 0; k < 4; ++k) selector.key_words[k] = a.key[k];
    // Square and map are packed a byte apart: x = 3, y = 2 on map 1 gives 0x10203. Square (0, 0)
    // of map 0 packs to 0, which nonzero turns into 1.
    selector.key_words[4] = nonzero((uint32_t)(x | y << 8 | map << 16));
    selector.key_words[5] = nonzero(tk2_v1_plan_palette_map_hash(a.colour_map));
    selector.rect_number = a.plan.rect_number & 0x7FFF;
    Tk2StaticObjectDeliveryPlan plan{};
    if (tk2_v1_viewport_build_static_object_m11_delivery_plan(&selector, &a.plan, s.session, &plan) != 1)
        return false;
    a.valid = 1;
    // The two arrays grow together, so row i of delivery belongs to row i of admissions.
    t->admissions[t->admitted++] = a;
    t->delivery[t->delivered++] = plan;
    return true;
}

}  // namespace

int tk2_runtime_collect_static_objects(const Tk2StaticObjectSource *source, int map, int facing, int x, int y,
                                       Tk2StaticObjectTable *out) {
    if (!out) return 0;
    // Cleared before the source is checked, so a bad source leaves an empty table and not the
    // items of the last view.
    out->admitted = out->delivered = 0;
    if (!source || !source->dungeon || !source->fetch || !source->palette || !source->session) return 0;
    const Tk2Dungeon *d = source->dungeon;
    if (map < 0 || map >= d->map_count) return 0;
    facing &= 3;
    uint16_t links[TK2_STATIC_CHAIN_LIMIT];
    for (int sx = 0; sx < d->width[map]; ++sx)
        for (int sy = 0; sy < d->height[map]; ++sy) {
            // Once the table is full the scan stops, and squares later in this column-by-column
            // order get no admission.
            if (out->admitted >= TK2_STATIC_OBJECTS) return out->admitted;
            // Only squares in the 5 x 5 view grid are drawn.
            if (tk2_v1_viewport_static_object_cell_for_map(sx, sy, facing, x, y, nullptr, nullptr) != 1) continue;
            const int n = square_items(*source, map, sx, sy, links);
            // The mask covers all items of the square, so it must be complete before the first
            // admit call, which hands it to the source plan.
            uint32_t mask = 0;
            for (int i = 0; i < n; ++i) mask |= tk2_v1_viewport_static_object_visibility_bit(links[i] >> 14, facing);
            for (int i = 0; i < n && out->admitted < TK2_STATIC_OBJECTS; ++i) {
                int stack = 0;
                // Counts the earlier items in the same direction: directions 0, 2, 0, 0 get stacks
                // 0, 0, 1, 2. Refused items count too, so a missing picture does not shift the
                // ones after it. The value passed on wraps to 0 at the seventeenth.
                for (int k = 0; k < i; ++k) stack += (links[k] >> 14) == (links[i] >> 14);
                admit(*source, map, sx, sy, facing, x, y, links[i], stack % 16, i + 1, mask, out);
            }
        }
    return out->admitted;
}

namespace {

// The first admission of the record, its cell aside.
const Tk2StaticObjectAdmission *admission_of(const Tk2StaticObjectTable *t, uint16_t link) {
    if (!t) return nullptr;
    for (int i = 0; i < t->admitted && i < TK2_STATIC_OBJECTS; ++i)
        if (t->admissions[i].valid && (t->admissions[i].link & 0x3FFF) == (link & 0x3FFF)) return &t->admissions[i];
    return nullptr;
}

// A slot at its projected place with its record and square.
Tk2ItemSlot &new_slot(Tk2ViewObjects &o, const Tk2SpriteProjection &at, uint16_t link, int map_x, int map_y) {
    // Takes the next free slot and raises the count without a bounds check; both calls below test
    // item_count against TK2_ITEM_SLOTS first.
    Tk2ItemSlot &s = o.items[o.item_count++];
    s = Tk2ItemSlot{};
    s.depth = (int16_t)at.depth;
    s.x = (int16_t)at.x;
    s.y = (int16_t)at.y;
    s.direction = (uint8_t)(link >> 14);
    // Stored signed: a link of 0x8000 or more reads back negative but keeps its bits.
    s.words[0] = (int16_t)link;
    s.words[1] = (int16_t)map_x;
    s.words[2] = (int16_t)map_y;
    return s;
}

// The picture and placement of the admission, into the slot and its
// material.
void take_admission(Tk2ItemSlot &s, Tk2StaticItemMaterial &m, const Tk2StaticObjectAdmission &a) {
    s.category = a.category;
    s.item_index = a.item_index;
    s.image_field = a.sub_image;
    s.image_override = a.sub_image;
    // Placed by its source plan: drawn from the picture handed in below.
    s.placement[0] = 1;
    s.placement[1] = (uint8_t)a.plan.position;
    s.placement[2] = (uint8_t)a.plan.distance;
    s.placement[3] = 1;
    s.cell = (uint8_t)a.plan.cell;
    s.pass = (int8_t)a.plan.pass;
    s.slot_number = a.stack;
    s.source_value = a.plan.slot_value;
    s.source_rect = (uint16_t)(a.plan.rect_number & 0x7FFF);
    std::memcpy(s.material_key, a.key, sizeof s.material_key);
    m = Tk2StaticItemMaterial{};
    m.valid = 1;
    m.category = a.category;
    m.item_index = a.item_index;
    m.graphic = tk2_v1_viewport_item_graphic_index(a.category, a.item_index, a.sub_image);
    m.link = a.link;
    m.map_x = a.map_x;
    m.map_y = a.map_y;
    m.cell = a.plan.cell;
    std::memcpy(m.key, a.key, sizeof m.key);
    // Only the pointer is taken, so the provider's picture must stay in place while the material
    // is in use.
    m.pixels = a.pixels;
    m.width = a.width;
    m.rows = a.height;
    m.stride = a.stride;
    std::memcpy(m.colour_map, a.colour_map, 16);
    m.colour_check = a.colour_check;
}

}  // namespace

int tk2_runtime_describe_scene_items(Tk2Viewport *v, const Tk2StaticObjectTable *t, int facing, int x, int y,
                                     const Tk2SceneItemChips *chips) {
    if (!v) return 0;
    Tk2ViewObjects &o = v->objects;
    // Slots and materials are both emptied before anything else, so no picture of the former view
    // stays behind when nothing is found.
    o.item_count = 0;
    tk2_v1_viewport_set_g1_scene_static_item_materials_direct(v, nullptr, 0);
    facing &= 3;
    Tk2StaticItemMaterial materials[TK2_ITEM_SLOTS];
    // One map-chip item without the admission of its record leaves its
    // slot without a picture, and the viewport then gets none at all.
    bool whole = true;
    if (chips) {
        const struct {
            const Tk2ItemChipList *list;
            uint8_t category;
        } sources[2] = {{chips->weapons, 16}, {chips->containers, 20}};
        for (const auto &source : sources) {
            const Tk2ItemChipList *l = source.list;
            // A list that is incomplete or belongs to another map is passed over as a whole and
            // does not clear the whole flag.
            if (!l || !l->complete || l->map != chips->map) continue;
            for (int i = 0; i < l->count && i < 32 && o.item_count < TK2_ITEM_SLOTS; ++i) {
                const Tk2ItemChip &e = l->e[i];
                Tk2SpriteProjection at{};
                if (tk2_v1_viewport_project_map_to_sprite(e.x, e.y, facing, x, y, &at) != 1 ||
                    tk2_v1_viewport_static_object_cell_for_map(e.x, e.y, facing, x, y, nullptr, nullptr) != 1)
                    continue;
                // Read before new_slot raises the count, because a material must have the same
                // index as its slot.
                const int n = o.item_count;
                Tk2ItemSlot &s = new_slot(o, at, e.link, e.x, e.y);
                s.category = source.category;
                s.item_index = e.type;
                // Both fields keep this value only when the record has no admission;
                // take_admission overwrites them otherwise.
                s.image_field = s.image_override = TK2_IMAGE_OVERRIDE_NEVER;
                if (const Tk2StaticObjectAdmission *a = admission_of(t, e.link))
                    take_admission(s, materials[n], *a);
                else
                    whole = false;
            }
        }
    }
    // The table may be null: chip items then still have their slots, but no pictures.
    for (int i = 0; t && i < t->admitted && i < TK2_STATIC_OBJECTS && o.item_count < TK2_ITEM_SLOTS; ++i) {
        const Tk2StaticObjectAdmission &a = t->admissions[i];
        Tk2SpriteProjection at{};
        if (!a.valid || tk2_v1_viewport_project_map_to_sprite(a.map_x, a.map_y, facing, x, y, &at) != 1)
            continue;
        const int n = o.item_count;
        take_admission(new_slot(o, at, a.link, a.map_x, a.map_y), materials[n], a);
    }
    // While whole is true, take_admission has filled the materials of slots 0 to item_count - 1. A
    // slot without an admission would leave its entry unset.
    if (o.item_count > 0 && whole)
        tk2_v1_viewport_set_g1_scene_static_item_materials_direct(v, materials, o.item_count);
    return o.item_count;
}

const Tk2StaticObjectTable *tk2_v1_runtime_last_static_objects() { return &g_last; }

int tk2_v1_runtime_last_static_object_m11_delivery_plans(Tk2StaticObjectDeliveryPlan *out, int capacity,
                                                         int *count) {
    if (count) *count = 0;
    const int n = g_last.delivered;
    // An array that is too small gets nothing rather than a part. An empty table is a success with
    // a count of 0, and out may then be null.
    if (!count || n < 0 || n > TK2_STATIC_OBJECTS || n > capacity || (n && !out)) return 0;
    if (n) std::memcpy(out, g_last.delivery, sizeof *out * (size_t)n);
    *count = n;
    return 1;
}

int tk2_runtime_bind_static_objects(Tk2Viewport *v, const Tk2StaticObjectSource *source, int map, int facing,
                                    int x, int y, const Tk2SceneItemChips *chips) {
    // A bad source leaves g_last empty, and the chip items are still described against it.
    tk2_runtime_collect_static_objects(source, map, facing, x, y, &g_last);
    return tk2_runtime_describe_scene_items(v, &g_last, facing, x, y, chips);
}
