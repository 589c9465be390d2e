// Title E's item rules: the item definitions bound from ITEM.IBS, the items
// on the current level's floor, gold piles, and the modules beside them
// that the running program does not call (inventory slots, the cursor,
// item use, drops, loot and containers). The tables are module-wide; each
// has an init the engine calls.
#pragma once
#include <cstdint>

#include "zorva/formats/zorva_item_ibs.h"

enum : int32_t {
    ZORVA_ITEMDEF_MAX = 243,
    ZORVA_FLOOR_MAX_ITEMS = 32768,
    ZORVA_GOLD_MAX_PILES = 64,
};

struct ZorvaItemDef {
    uint8_t reserved[8];
    int32_t category;
    uint8_t placement_bits, second_byte;
    int32_t weight, damage, armour;
    uint8_t use_flags;  // bit 0 potion-class, bit 1 wearable, bit 2 stackable
    uint8_t bytes3[3];
    uint16_t values[7];
    uint16_t value_word;  // a potion's hit points; a thrown weapon's damage
    uint8_t reserved_tail[4];
};

extern ZorvaItemDef g_ibs_defs[ZORVA_ITEMDEF_MAX];
extern int32_t g_ibs_count;

void zorva_itemdef_clear_ibs_declarations();
void zorva_itemdef_bind_ibs_bank(const ZorvaItemBank *bank, int count);
// Raw 40-byte ITEM.IBS item records.
void zorva_itemdef_bind_ibs_raw(const uint8_t *records, int count);
void zorva_itemdef_bind_ibs_declarations(const int32_t *categories, const int32_t *weights,
                                         const uint16_t *c3, const uint16_t *c4, const uint16_t *c5,
                                         const uint16_t *c6, const uint16_t *c7, int count);
int zorva_itemdef_count();
// Null when id is negative or not below the count.
const ZorvaItemDef *zorva_itemdef_get(int id);
void zorva_itemdef_set(int id, const ZorvaItemDef *definition);
const char *zorva_itemdef_category_name(int category);

struct ZorvaFloorItem {
    int32_t item, count, x, y, present;
    uint8_t byte_a, byte_b;
    int32_t source_index;
};

extern ZorvaFloorItem g_floor_items[ZORVA_FLOOR_MAX_ITEMS];
extern int32_t g_floor_item_count;

void zorva_floor_init();
// The record index, or -1 outside the grid or when the floor is full.
int zorva_floor_drop(int x, int y, int item, int count);
int zorva_floor_drop_source(int x, int y, int item, int count, int byte_a, int byte_b,
                            int source_index);
// 0, or -1; the last record fills the freed place.
int zorva_floor_pickup(int index, int *item, int *count);
int zorva_floor_count_at(int x, int y);
// The record index of the n-th item at the square, or -1.
int zorva_floor_get_at(int x, int y, int n, int *item, int *count);
int zorva_floor_get_at_source(int x, int y, int n, int *item, int *count, int *byte_a, int *byte_b,
                              int *source_index);

struct ZorvaGoldPile {
    int32_t x, y, amount;
};

extern ZorvaGoldPile g_gold_piles[ZORVA_GOLD_MAX_PILES];
extern int32_t g_gold_pile_count;

void zorva_gold_init();
// The pile index, or -1.
int zorva_gold_add(int x, int y, int amount);
int zorva_gold_at(int x, int y);
void zorva_gold_remove(int x, int y);
// 1 with the first pile's amount, or 0 when there is no pile.
int zorva_gold_pickup(int *amount);

struct ZorvaItemUseResult {
    int32_t status, target, words[7];
};

struct ZorvaChampion;
int zorva_v1_item_can_use();
ZorvaItemUseResult zorva_v1_item_use(const ZorvaChampion *champion, int ignored,
                                     const ZorvaItemDef *definition);
ZorvaItemUseResult zorva_v1_potion_effect(const void *flag);

struct ZorvaLootEntry {
    int32_t a, b, c, d;
};

int zorva_drops_for_type(int type, ZorvaLootEntry *entries, int n);
int zorva_drops_roll(int type, int x, int y, int *items, int *amounts, int capacity);
int zorva_build_loot_table(ZorvaLootEntry *entries, int n, const uint8_t *a, const uint8_t *b,
                           const uint8_t *c, const uint8_t *d, int capacity);

struct ZorvaContainerManager {
    int32_t words[64];
};

void zorva_v1_container_manager_init(ZorvaContainerManager *manager);
int zorva_v1_container_register(ZorvaContainerManager *manager, int x, int y);
int zorva_v1_container_add_item(ZorvaContainerManager *manager, int container, int item);
int zorva_v1_container_find_at(const ZorvaContainerManager *manager, int x, int y);
int zorva_v1_container_take(ZorvaContainerManager *manager, int container, int index);
int zorva_v1_container_open(ZorvaContainerManager *manager, int container);
int zorva_v1_container_is_open(const ZorvaContainerManager *manager, int container);
int zorva_v1_container_item_count(const ZorvaContainerManager *manager, int container);

struct ZorvaInvSlot {
    int32_t item, count;
};

void zorva_inventory_init(ZorvaInvSlot *slots, int n);
const ZorvaItemDef *zorva_inventory_get(const ZorvaInvSlot *slots, int i);
int zorva_inventory_add(ZorvaInvSlot *slots, int n, int item, int count);
void zorva_inventory_remove(ZorvaInvSlot *slots, int i);
int zorva_inventory_move(ZorvaInvSlot *slots, int from, int to);
int zorva_inventory_weight(const ZorvaInvSlot *slots, int n);
int zorva_inventory_count_category(const ZorvaInvSlot *slots, int n, int category);
int zorva_inventory_find(const ZorvaInvSlot *slots, int n, int item);
// The destination slot, or -1 (the slots then unchanged).
int zorva_inventory_equip(ZorvaInvSlot *slots, int from, int hand, int slot_bit5, int ignored_a,
                          int ignored_b, int slot_bit0, int default_slot, int slot_bit2,
                          int slot_bit3, int slot_bit4);
int zorva_inventory_unequip(ZorvaInvSlot *slots, int n, int i);

struct ZorvaCursor {
    int32_t item, word_a, word_b, last;
};

void zorva_cursor_clear(ZorvaCursor *cursor);
int zorva_cursor_can_pickup(const ZorvaCursor *cursor);
int zorva_cursor_pickup(ZorvaCursor *cursor, int item, int a, int b, int c);
int zorva_cursor_place(ZorvaCursor *cursor);
