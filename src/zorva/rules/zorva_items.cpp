// Item definitions, the floor, gold, and the uncalled item modules.
#include "zorva/rules/zorva_items.h"

#include <cstring>

#include "shared/core/gk_bytes.h"

// The item id is the index into this table. Only ids below g_ibs_count are handed out by
// zorva_itemdef_get, whatever the entries above it hold.
ZorvaItemDef g_ibs_defs[ZORVA_ITEMDEF_MAX];
int32_t g_ibs_count;
// The entries in use are packed at the front, from 0 to g_floor_item_count - 1. Removal moves the
// last entry into the gap, so an index is good only until the next pickup.
ZorvaFloorItem g_floor_items[ZORVA_FLOOR_MAX_ITEMS];
int32_t g_floor_item_count;
ZorvaGoldPile g_gold_piles[ZORVA_GOLD_MAX_PILES];
int32_t g_gold_pile_count;

namespace {

bool in_grid(int x, int y) { return x >= 0 && y >= 0 && x < 64 && y < 64; }

// Common end of the bank and raw binders, so both give equal definitions for equal fields.
// Categories above 8 are folded into 8. The members use_flags, damage and armour are not filled
// from either source; they keep the value that the empty braces give them.
ZorvaItemDef from_fields(uint8_t category, uint8_t placement, uint8_t second, uint8_t weight,
                         const uint8_t bytes16_18[3], const uint16_t values[7],
                         uint16_t value_word) {
    ZorvaItemDef d{};
    d.category = category > 8 ? 8 : category;
    d.placement_bits = placement;
    d.second_byte = second;
    d.weight = weight;
    std::memcpy(d.bytes3, bytes16_18, 3);
    // The length is taken from the destination, so the source array must hold at least as many
    // words as the member does.
    std::memcpy(d.values, values, sizeof d.values);
    d.value_word = value_word;
    return d;
}

}  // namespace

void zorva_itemdef_clear_ibs_declarations() {
    std::memset(g_ibs_defs, 0, sizeof g_ibs_defs);
    g_ibs_count = 0;
}

void zorva_itemdef_bind_ibs_bank(const ZorvaItemBank *bank, int count) {
    // A null bank or a count below 1 leaves the earlier definitions in force. The raw binder
    // differs: there a count of 0 empties the table.
    if (!bank || count < 1) return;
    if (count > ZORVA_ITEMDEF_MAX) count = ZORVA_ITEMDEF_MAX;
    for (int i = 0; i < count; ++i) {
        // The order of these seven words matches the raw record: the two references first, then
        // five attribute words. The sixth attribute word travels separately as value_word.
        const uint16_t values[7] = {bank->graphic_ref[i],        bank->image_ref[i],
                                    bank->attribute_words[i][0], bank->attribute_words[i][1],
                                    bank->attribute_words[i][2], bank->attribute_words[i][3],
                                    bank->attribute_words[i][4]};
        g_ibs_defs[i] =
            from_fields(bank->attribute1[i], bank->attribute2[i], bank->attribute3[i],
                        bank->attribute4[i], bank->bytes16_18[i], values, bank->attribute_word6[i]);
    }
    g_ibs_count = count;
}

// Reads count packed records of 40 bytes, so the buffer must hold at least 40 * count bytes, with
// count capped at ZORVA_ITEMDEF_MAX. The function has no buffer size to check this against.
void zorva_itemdef_bind_ibs_raw(const uint8_t *records, int count) {
    if (!records) return;
    if (count < 0) count = 0;
    if (count > ZORVA_ITEMDEF_MAX) count = ZORVA_ITEMDEF_MAX;
    for (int i = 0; i < count; ++i) {
        const uint8_t *r = records + 40 * (size_t)i;
        uint16_t values[7];
        // The seven big-endian words lie at offsets 20, 22 and so on up to 32; the value word is
        // read apart from them at offset 36.
        for (int k = 0; k < 7; ++k) values[k] = gk_be16(r + 20 + 2 * k);
        g_ibs_defs[i] = from_fields(r[1], r[2], r[3], r[8], r + 16, values, gk_be16(r + 36));
    }
    g_ibs_count = count;
}

void zorva_itemdef_bind_ibs_declarations(const int32_t *categories, const int32_t *weights,
                                         const uint16_t *c3, const uint16_t *c4, const uint16_t *c5,
                                         const uint16_t *c6, const uint16_t *c7, int count) {
    if (count < 0) count = 0;
    if (count > ZORVA_ITEMDEF_MAX) count = ZORVA_ITEMDEF_MAX;
    // Without categories or weights no record can be built, so the table is emptied instead of
    // keeping its old count.
    if (!categories || !weights) count = 0;
    const uint16_t *columns[5] = {c3, c4, c5, c6, c7};
    for (int i = 0; i < count; ++i) {
        ZorvaItemDef d{};
        d.category = categories[i] > 8 ? 8 : categories[i];
        d.weight = weights[i];
        d.values[0] = d.values[1] = 0xFFFF;
        // Column c3 goes to values[2] and c7 to values[6]. A column passed as null fills its place
        // with 0xFFFF, the same mark the first two values get because this source has no
        // references.
        for (int k = 0; k < 5; ++k) d.values[2 + k] = columns[k] ? columns[k][i] : 0xFFFF;
        g_ibs_defs[i] = d;
    }
    g_ibs_count = count;
}

int zorva_itemdef_count() { return g_ibs_count; }

// The pointer leads into the shared table, not to a copy. A later bind, clear or set can change
// what it shows.
const ZorvaItemDef *zorva_itemdef_get(int id) {
    return id >= 0 && id < g_ibs_count ? &g_ibs_defs[id] : nullptr;
}

void zorva_itemdef_set(int id, const ZorvaItemDef *definition) {
    if (!definition || id < 0 || id >= ZORVA_ITEMDEF_MAX) return;
    g_ibs_defs[id] = *definition;
    // The count grows to cover the id: setting id 9 while the count is 4 makes it 10. Ids 4 to 8
    // then become readable with whatever the table holds there, which is zeros after a clear.
    if (g_ibs_count < id + 1) g_ibs_count = id + 1;
}

const char *zorva_itemdef_category_name(int category) {
    switch (category) {
    case 0: return "Weapon";
    case 1: return "Armour";
    case 2: return "Food";
    case 3: return "Potion";
    case 4: return "Scroll";
    case 7: return "Misc";
    // Besides values out of range this takes in 5, 6 and also 8, the value to which the binders
    // cap larger categories.
    default: return "Unknown";
    }
}

void zorva_floor_init() {
    std::memset(g_floor_items, 0, sizeof g_floor_items);
    g_floor_item_count = 0;
}

// The original kept nothing here and answered -1, so every dropped, thrown
// or creature-dropped item was lost; it is kept as a drop with no source.
int zorva_floor_drop(int x, int y, int item, int count) {
    return zorva_floor_drop_source(x, y, item, count, 0, 0, -1);
}

int zorva_floor_drop_source(int x, int y, int item, int count, int byte_a, int byte_b,
                            int source_index) {
    // Both checks come before the count is raised, so a refused drop changes nothing. The two byte
    // arguments below are cut to their low eight bits: 300 is stored as 44.
    if (!in_grid(x, y) || g_floor_item_count < 0 || g_floor_item_count >= ZORVA_FLOOR_MAX_ITEMS)
        return -1;
    const int index = g_floor_item_count++;
    g_floor_items[index] = {item, count, x, y, 1, (uint8_t)byte_a, (uint8_t)byte_b, source_index};
    return index;
}

int zorva_floor_pickup(int index, int *item, int *count) {
    if (index < 0 || index >= g_floor_item_count) return -1;
    if (item) *item = g_floor_items[index].item;
    if (count) *count = g_floor_items[index].count;
    // Fills the gap with the last entry: with three items, picking up index 0 moves item 2 to
    // place 0 and clears place 2. The outputs are copied before this line because it overwrites
    // them. For the last index the copy is onto itself and the clearing below does the work.
    g_floor_items[index] = g_floor_items[--g_floor_item_count];
    std::memset(&g_floor_items[g_floor_item_count], 0, sizeof g_floor_items[0]);
    return 0;
}

int zorva_floor_count_at(int x, int y) {
    int n = 0;
    for (int i = 0; i < g_floor_item_count; ++i) {
        // Counts entries, not quantities: one drop of five pieces adds 1.
        if (g_floor_items[i].x == x && g_floor_items[i].y == y) ++n;
    }
    return n;
}

int zorva_floor_get_at_source(int x, int y, int n, int *item, int *count, int *byte_a, int *byte_b,
                              int *source_index) {
    if (n < 0) return -1;
    for (int i = 0; i < g_floor_item_count; ++i) {
        const ZorvaFloorItem &f = g_floor_items[i];
        // The counter n goes down only for entries in the wanted cell, because the position tests
        // stop the condition first. With n = 1 the first match sees 1 > 0 and is skipped, the
        // second sees 0 > 0 and is taken.
        if (f.x != x || f.y != y || n-- > 0) continue;
        if (item) *item = f.item;
        if (count) *count = f.count;
        if (byte_a) *byte_a = f.byte_a;
        if (byte_b) *byte_b = f.byte_b;
        if (source_index) *source_index = f.source_index;
        // This is the index into the whole floor list, the one zorva_floor_pickup expects, not the
        // place within the cell.
        return i;
    }
    return -1;
}

int zorva_floor_get_at(int x, int y, int n, int *item, int *count) {
    return zorva_floor_get_at_source(x, y, n, item, count, nullptr, nullptr, nullptr);
}

void zorva_gold_init() {
    std::memset(g_gold_piles, 0, sizeof g_gold_piles);
    g_gold_pile_count = 0;
}

// Keeps at most one pile per cell by adding to the pile already there. The test for a positive
// amount guards new piles only, so a negative amount can lower an existing one, which stays listed
// even at 0.
int zorva_gold_add(int x, int y, int amount) {
    for (int i = 0; i < g_gold_pile_count; ++i) {
        if (g_gold_piles[i].x == x && g_gold_piles[i].y == y) {
            g_gold_piles[i].amount += amount;
            return i;
        }
    }
    if (amount <= 0 || g_gold_pile_count >= ZORVA_GOLD_MAX_PILES) return -1;
    g_gold_piles[g_gold_pile_count] = {x, y, amount};
    return g_gold_pile_count++;
}

int zorva_gold_at(int x, int y) {
    for (int i = 0; i < g_gold_pile_count; ++i) {
        if (g_gold_piles[i].x == x && g_gold_piles[i].y == y) return g_gold_piles[i].amount;
    }
    return 0;
}

void zorva_gold_remove(int x, int y) {
    for (int i = 0; i < g_gold_pile_count; ++i) {
        if (g_gold_piles[i].x == x && g_gold_piles[i].y == y) {
            // The last pile takes the freed place. Returning at once is enough because
            // zorva_gold_add never makes a second pile for a cell.
            g_gold_piles[i] = g_gold_piles[--g_gold_pile_count];
            return;
        }
    }
}

// Takes whichever pile stands first, with no regard to position. The last pile then moves to the
// front, so repeated calls empty the list but not in the order of adding: piles A, B, C come out
// as A, C, B.
int zorva_gold_pickup(int *amount) {
    if (g_gold_pile_count <= 0) return 0;
    if (amount) *amount = g_gold_piles[0].amount;
    g_gold_piles[0] = g_gold_piles[--g_gold_pile_count];
    return 1;
}

int zorva_v1_item_can_use() { return 0; }

namespace {

ZorvaItemUseResult use_result(bool accepted) {
    ZorvaItemUseResult r{};
    // The status is 0 for an accepted use and 3 for a refused one; the target is -1 in both cases.
    r.status = accepted ? 0 : 3;
    r.target = -1;
    return r;
}

}  // namespace

ZorvaItemUseResult zorva_v1_item_use(const ZorvaChampion *champion, int,
                                     const ZorvaItemDef *definition) {
    // Only the presence of both pointers decides. Neither structure is read and no effect is
    // applied, so the caller must not expect the champion to change.
    return use_result(champion && definition);
}

ZorvaItemUseResult zorva_v1_potion_effect(const void *flag) { return use_result(flag != nullptr); }

int zorva_drops_for_type(int, ZorvaLootEntry *entries, int n) {
    // Clears the caller's whole array even though the answer is 0 entries, so stale loot cannot be
    // read from it.
    if (entries && n > 0) std::memset(entries, 0, sizeof *entries * (size_t)n);
    return 0;
}

int zorva_drops_roll(int, int, int, int *, int *, int) { return 0; }

int zorva_build_loot_table(ZorvaLootEntry *entries, int n, const uint8_t *a, const uint8_t *b,
                           const uint8_t *c, const uint8_t *d, int capacity) {
    if (!entries || !a || !b || !c || !d || capacity <= 0 || n < 1) return 0;
    // The four columns must each hold at least as many bytes as are copied. With n = 10 and a
    // capacity of 6, six rows are written and 6 is returned.
    if (n > capacity) n = capacity;
    for (int i = 0; i < n; ++i) entries[i] = {a[i], b[i], c[i], d[i]};
    return n;
}

void zorva_v1_container_manager_init(ZorvaContainerManager *manager) {
    if (manager) std::memset(manager, 0, sizeof *manager);
}
int zorva_v1_container_register(ZorvaContainerManager *, int, int) { return -1; }
int zorva_v1_container_add_item(ZorvaContainerManager *, int, int) { return -1; }
int zorva_v1_container_find_at(const ZorvaContainerManager *, int, int) { return -1; }
int zorva_v1_container_take(ZorvaContainerManager *, int, int) { return -1; }
int zorva_v1_container_open(ZorvaContainerManager *, int) { return 0; }
int zorva_v1_container_is_open(const ZorvaContainerManager *, int) { return 0; }
int zorva_v1_container_item_count(const ZorvaContainerManager *, int) { return 0; }

void zorva_inventory_init(ZorvaInvSlot *slots, int n) {
    // A free slot is marked by item -1, since 0 is a valid item id. Filling the slots with zero
    // bytes would make each of them hold item 0.
    for (int i = 0; slots && i < n; ++i) slots[i] = {-1, 0};
}

const ZorvaItemDef *zorva_inventory_get(const ZorvaInvSlot *slots, int i) {
    // The slot array comes without a length here, so keeping i below its size is the caller's
    // duty.
    if (!slots || i < 0 || slots[i].item < 0) return nullptr;
    return zorva_itemdef_get(slots[i].item);
}

int zorva_inventory_add(ZorvaInvSlot *slots, int n, int item, int count) {
    const ZorvaItemDef *d = zorva_itemdef_get(item);
    if (!slots || !d) return -1;
    // Bit 4 allows stacking. The whole array is searched for the same item before any free slot is
    // considered: with slot 0 free and the item in slot 2, the count is added to slot 2. Without
    // the bit the item goes to slot 0.
    if (d->use_flags & 4) {
        for (int i = 0; i < n; ++i) {
            if (slots[i].item == item) {
                slots[i].count += count;
                return i;
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        if (slots[i].item < 0) {
            slots[i] = {item, count};
            return i;
        }
    }
    return -1;
}

void zorva_inventory_remove(ZorvaInvSlot *slots, int i) {
    if (slots && i >= 0) slots[i] = {-1, 0};
}

int zorva_inventory_move(ZorvaInvSlot *slots, int from, int to) {
    if (!slots || from < 0 || to < 0) return -1;
    ZorvaInvSlot destination = slots[to];
    // An empty target may carry a leftover count; it is normalised so that the source slot ends as
    // a proper free slot after the exchange.
    if (destination.item < 0) destination = {-1, 0};
    slots[to] = slots[from];
    slots[from] = destination;
    return 0;
}

int zorva_inventory_weight(const ZorvaInvSlot *slots, int n) {
    int total = 0;
    for (int i = 0; slots && i < n; ++i) {
        const ZorvaItemDef *d = slots[i].item >= 0 ? zorva_itemdef_get(slots[i].item) : nullptr;
        // Weight is per piece: a stack of 4 with weight 3 adds 12. Items without a definition add
        // nothing.
        if (d) total += d->weight * slots[i].count;
    }
    return total;
}

int zorva_inventory_count_category(const ZorvaInvSlot *slots, int n, int category) {
    int total = 0;
    for (int i = 0; slots && i < n; ++i) {
        const ZorvaItemDef *d = slots[i].item >= 0 ? zorva_itemdef_get(slots[i].item) : nullptr;
        // Each matching slot counts once, whatever its stack size.
        if (d && d->category == category) ++total;
    }
    return total;
}

int zorva_inventory_find(const ZorvaInvSlot *slots, int n, int item) {
    for (int i = 0; slots && i < n; ++i) {
        if (slots[i].item == item) return i;
    }
    return -1;
}

int zorva_inventory_equip(ZorvaInvSlot *slots, int from, int hand, int slot_bit5, int, int,
                          int slot_bit0, int default_slot, int slot_bit2, int slot_bit3,
                          int slot_bit4) {
    if (!slots || from < 0) return -1;
    const ZorvaItemDef *d = slots[from].item >= 0 ? zorva_itemdef_get(slots[from].item) : nullptr;
    // Bit 2 of use_flags marks what can be worn or wielded. The slot numbers come from the caller,
    // and a negative one means there is no such place.
    if (!d || !(d->use_flags & 2)) return -1;
    int destination;
    if (d->damage >= 1 && d->armour >= 0) {
        destination = hand;  // a weapon, armoured or not
    } else if (d->armour >= 1 && d->damage == 0) {
        const uint8_t p = d->placement_bits;
        // The first matching bit wins, and the order is not numeric. An item with 0x08 and 0x04
        // set goes to slot_bit3, so reordering these tests would move items that carry several
        // bits.
        destination = p & 0x20   ? slot_bit5
                      : p & 0x01 ? slot_bit0
                      : p & 0x08 ? slot_bit3
                      : p & 0x10 ? slot_bit4
                      : p & 0x04 ? slot_bit2
                                 : default_slot;
    } else {
        // The original emptied the slot here, losing the item; it stays.
        return -1;
    }
    if (destination < 0) return -1;
    // An item already in its place counts as success and needs no exchange.
    if (destination == from) return destination;
    const ZorvaInvSlot previous = slots[destination];
    slots[destination] = slots[from];
    // What was worn before goes back to the slot the new item came from, so no free slot is needed
    // for a swap.
    slots[from] = previous.item >= 0 ? previous : ZorvaInvSlot{-1, 0};
    return destination;
}

int zorva_inventory_unequip(ZorvaInvSlot *slots, int n, int i) {
    if (!slots || i < 0) return -1;
    // The first free slot below n is taken, counted from 0. If none is free the item stays where
    // it is and -1 is returned.
    for (int k = 0; k < n; ++k) {
        if (slots[k].item < 0) {
            slots[k] = slots[i];
            slots[i] = {-1, 0};
            return k;
        }
    }
    return -1;
}

void zorva_cursor_clear(ZorvaCursor *cursor) {
    if (cursor) *cursor = {-1, 0, 0, -1};
}

int zorva_cursor_can_pickup(const ZorvaCursor *cursor) { return cursor && cursor->item < 0; }

int zorva_cursor_pickup(ZorvaCursor *cursor, int item, int a, int b, int c) {
    // A held item is never overwritten; it has to be placed first.
    if (!cursor || item < 0 || cursor->item >= 0) return -1;
    *cursor = {item, a, b, c};
    return 0;
}

int zorva_cursor_place(ZorvaCursor *cursor) {
    if (!cursor || cursor->item < 0) return -1;
    // The id must be saved before the clear, which resets it to -1. Only the id is returned, so
    // the cursor's other values have to be read before this call.
    const int item = cursor->item;
    zorva_cursor_clear(cursor);
    return item;
}
