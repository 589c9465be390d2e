// Title A's inventory: the numbering of a champion's 30 slots and the 8 chest
// slots (the title's own order, the champion record's and the inventory
// model's), the slot masks that say which object may go where, the screen
// zones of the inventory view, the live transaction with which the game view
// lets a champion use the object in the action hand (eat, drink, read, open a
// chest), and an inventory model with weights, load and a mouse hand.
//
// The title's slots: 0 ready hand, 1 action hand, 2 head, 3 torso, 4 legs,
// 5 feet, 6 pouch 2, 7-9 and 12 the quiver, 10 neck, 11 pouch 1, 13-29 the
// backpack, 30-37 the chest. The view shows slot s in slot box s + 8 (boxes
// 0-7 are the hands of the four champion status boxes).
#pragma once
#include <cstdint>

#include "tk1/rules/tk1_consumables.h"

struct Tk1DungeonThings;
struct Tk1V1ChestContents;

enum : int {
    TK1_INVENTORY_SLOT_COUNT = 30,
    TK1_INVENTORY_CHEST_SLOT_COUNT = 8,
    TK1_INVENTORY_ALL_SLOT_COUNT = 38,
    TK1_INVENTORY_SLOT_READY_HAND = 0,
    TK1_INVENTORY_SLOT_ACTION_HAND = 1,
    TK1_INVENTORY_SLOT_FIRST_CHEST = 30,
    TK1_INVENTORY_RABBITS_FOOT = 137,
    TK1_INVENTORY_PANEL_CHEST = 6,
    TK1_INVENTORY_PANEL_DEFAULT = 1,
};

// Slot mask bits.
enum : uint16_t {
    TK1_SLOT_MASK_HEAD = 0x0002,
    TK1_SLOT_MASK_NECK = 0x0004,
    TK1_SLOT_MASK_TORSO = 0x0008,
    TK1_SLOT_MASK_LEGS = 0x0010,
    TK1_SLOT_MASK_FEET = 0x0020,
    TK1_SLOT_MASK_QUIVER_LINE1 = 0x0040,
    TK1_SLOT_MASK_QUIVER_LINE2 = 0x0080,
    TK1_SLOT_MASK_POUCH = 0x0100,
    TK1_SLOT_MASK_HANDS = 0x0200,
    TK1_SLOT_MASK_CONTAINER = 0x0400,
    TK1_SLOT_MASK_ANY = 0xFFFF,
};

// Kinds of a use of the action hand.
enum : int {
    TK1_INVENTORY_USE_CHEST = 1,
    TK1_INVENTORY_USE_SCROLL = 2,
    TK1_INVENTORY_USE_CONSUMED = 3,
};

struct Tk1V1InventoryZone {
    int32_t id;
    int32_t x, y, width, height;
};

// An entry of the inventory model (offered beside the live transaction):
// an object with its weight and the slots it may take.
struct Tk1V1InventoryEntry {
    int32_t object_id;  // 0 empty
    int32_t weight;
    int32_t value;
    int32_t zero[2];
    int32_t allowed_slots;
};

// Slot tables.
uint16_t TK1_V1_Inventory_Pc34SlotMaskCompat(int slot);  // 0 outside 0-37
int TK1_V1_Inventory_CanEquipPc34Compat(const Tk1V1InventoryEntry *entry, int slot);
int TK1_V1_Inventory_Pc34SourceSlotToStorageSlotCompat(int slot);  // -1 above 29
int TK1_V1_Inventory_Pc34IsBackpackSourceSlotCompat(int slot);
int TK1_V1_Inventory_Pc34IsChestSourceSlotCompat(int slot);
// The screen reader's name of slots 0-12, or null.
const char *tk1_v1_inventory_slot_name_pc34(int slot);

// Box 8-37 to the champion record's slot (-1), and back (0).
int tk1_v1_inventory_champion_slot_for_source_slot_box_pc34(int box);
int tk1_v1_inventory_source_slot_box_for_champion_slot_pc34(int champion_slot);

// Zones. Index readers answer 0 for an index out of range.
int tk1_v1_inventory_source_slot_box_zone_count_pc34();
int tk1_v1_inventory_source_slot_box_zone_id_pc34(int box);
int tk1_v1_inventory_source_slot_box_zone_pc34(int box, Tk1V1InventoryZone *zone);
int tk1_v1_inventory_source_slot_box_zone_xywh_pc34(int box, int *x, int *y, int *w, int *h);
int tk1_v1_inventory_equipment_slot_zone_count_pc34();
int tk1_v1_inventory_equipment_slot_zone_id_pc34(int index);
int tk1_v1_inventory_equipment_slot_zone_pc34(int index, Tk1V1InventoryZone *zone);
int tk1_v1_inventory_backpack_slot_zone_count_pc34();
int tk1_v1_inventory_backpack_slot_zone_id_pc34(int index);
int tk1_v1_inventory_backpack_slot_zone_pc34(int index, Tk1V1InventoryZone *zone);
int tk1_v1_inventory_chest_slot_box_zone_count_pc34();
int tk1_v1_inventory_chest_slot_box_zone_id_pc34(int index);
int tk1_v1_inventory_chest_slot_box_zone_pc34(int index, Tk1V1InventoryZone *zone);
int tk1_v1_inventory_chest_slot_box_zone_xywh_pc34(int index, int *x, int *y, int *w, int *h);

// The live transaction: one use of a champion's inventory, worked on copies
// and committed only when the result validates. Slots hold thing ids in the
// title's order, 0xFFFF empty.
struct Tk1V1InventoryLive {
    Tk1DungeonThings *things;
    uint16_t slots[TK1_INVENTORY_SLOT_COUNT];
    uint16_t chest_slots[TK1_INVENTORY_CHEST_SLOT_COUNT];
    uint16_t hand;        // 0xFFFF none
    uint16_t open_chest;  // 0xFFFF none
    uint32_t transaction_count;
};

struct Tk1V1InventoryUseResult {
    int32_t ok;
    int32_t kind;  // TK1_INVENTORY_USE_
    int32_t thing;
    int32_t icon_index;
    int32_t object_info_index;
    int32_t scroll_text_reference;
    Tk1V1ConsumptionPlan plan;
};

int tk1_v1_inventory_live_begin_pc34(Tk1V1InventoryLive *live, Tk1DungeonThings *things,
                                     const uint16_t slots[TK1_INVENTORY_SLOT_COUNT]);
// Uses the object in slot 1. On success the statistics are changed (potions,
// food, water) and the object's stored bytes rewritten; on refusal nothing is.
int tk1_v1_inventory_live_use_action_hand_pc34(Tk1V1InventoryLive *live,
                                               Tk1V1ConsumerStatistics *statistics,
                                               const uint16_t *random_values,
                                               int random_value_count,
                                               Tk1V1InventoryUseResult *result);
int tk1_v1_inventory_live_click_slot_pc34(Tk1V1InventoryLive *live, int slot);
int tk1_v1_inventory_live_open_chest_pc34(Tk1V1InventoryLive *live, uint16_t container,
                                          Tk1V1ChestContents *contents);
int tk1_v1_inventory_live_close_chest_pc34(Tk1V1InventoryLive *live, Tk1V1ChestContents *contents);
// 1 when the transaction holds only valid objects where it may.
int tk1_v1_inventory_live_validate_pc34(const Tk1V1InventoryLive *live);

// The inventory model.
struct Tk1V1InventoryChampion {
    Tk1V1InventoryEntry slots[TK1_INVENTORY_SLOT_COUNT];  // model order
    Tk1V1InventoryEntry chest[TK1_INVENTORY_CHEST_SLOT_COUNT];
    Tk1V1InventoryEntry hand;
    int32_t load;
    int32_t open_chest;  // 0 none
};

struct Tk1V1Inventory {
    Tk1V1InventoryChampion champions[4];
    int32_t champion_count;
    int32_t panel_content;
};

int TK1_V1_Inventory_Pc34AppliesRabbitsFootLuckModifierCompat(const Tk1V1InventoryEntry *entry,
                                                              int slot);
int TK1_V1_Inventory_Pc34GetRabbitsFootLuckBonusCompat(const Tk1V1Inventory *model, int champion);

int TK1_V1_Inventory_ResolveStatusHandSlotBoxPc34Compat(int box, int champion_count,
                                                        int inventory_champion_ordinal,
                                                        int inventory_open,
                                                        const int32_t *champion_values,
                                                        int *champion_out, int *hand_out);

int TK1_V1_Inventory_InitPc34Compat(Tk1V1Inventory *model, int champion_count);
int TK1_V1_Inventory_SetItemPc34Compat(Tk1V1Inventory *model, int champion, int model_slot,
                                       int32_t object_id, int32_t weight, int32_t value);
int TK1_V1_Inventory_SetItemWithAllowedSlotsPc34Compat(Tk1V1Inventory *model, int champion,
                                                       int model_slot, int32_t object_id,
                                                       int32_t weight, int32_t value,
                                                       int32_t allowed_slots);
int TK1_V1_Inventory_RemoveItemPc34Compat(Tk1V1Inventory *model, int champion, int model_slot);
int TK1_V1_Inventory_GetItemPc34Compat(const Tk1V1Inventory *model, int champion, int model_slot,
                                       Tk1V1InventoryEntry *out);
int TK1_V1_Inventory_SetItemInPc34SourceSlotCompat(Tk1V1Inventory *model, int champion, int slot,
                                                   const Tk1V1InventoryEntry *entry);
int TK1_V1_Inventory_GetItemInPc34SourceSlotCompat(const Tk1V1Inventory *model, int champion,
                                                   int slot, Tk1V1InventoryEntry *out);
int TK1_V1_Inventory_SwapHandPc34Compat(Tk1V1Inventory *model, int champion);
int TK1_V1_Inventory_PickupMousePc34Compat(Tk1V1Inventory *model, int champion, int model_slot);
int TK1_V1_Inventory_DropMousePc34Compat(Tk1V1Inventory *model, int champion, int model_slot);
int TK1_V1_Inventory_SetMouseItemPc34Compat(Tk1V1Inventory *model, int champion,
                                            const Tk1V1InventoryEntry *entry);
int TK1_V1_Inventory_GetMouseItemPc34Compat(const Tk1V1Inventory *model, int champion,
                                            Tk1V1InventoryEntry *out);
int TK1_V1_Inventory_ClickPc34SourceSlotCompat(Tk1V1Inventory *model, int champion, int slot);
int TK1_V1_Inventory_EquipPc34Compat(Tk1V1Inventory *model, int champion, int slot,
                                     const Tk1V1InventoryEntry *entry);
int TK1_V1_Inventory_UnequipPc34Compat(Tk1V1Inventory *model, int champion, int slot);
int TK1_V1_Inventory_OpenChestPc34Compat(Tk1V1Inventory *model, int champion, int32_t container,
                                         const Tk1V1InventoryEntry *entries, int count);
int TK1_V1_Inventory_CloseChestPc34Compat(Tk1V1Inventory *model, int champion,
                                          Tk1V1InventoryEntry *out, int capacity);
int TK1_V1_Inventory_OpenChestReplacingCurrentPc34Compat(Tk1V1Inventory *model, int champion,
                                                         int32_t container,
                                                         const Tk1V1InventoryEntry *entries,
                                                         int count);
int TK1_V1_Inventory_ClickOpenChestSlotForThingPc34Compat(Tk1V1Inventory *model, int champion,
                                                          int32_t container, int chest_slot);
int32_t TK1_V1_Inventory_GetOpenChestThingPc34Compat(const Tk1V1Inventory *model, int champion);
int TK1_V1_Inventory_SetItemInChestSlotPc34Compat(Tk1V1Inventory *model, int champion,
                                                  int chest_slot, const Tk1V1InventoryEntry *entry);
int TK1_V1_Inventory_GetItemInChestSlotPc34Compat(const Tk1V1Inventory *model, int champion,
                                                  int chest_slot, Tk1V1InventoryEntry *out);
int32_t TK1_V1_Inventory_GetPanelContentPc34Compat(const Tk1V1Inventory *model);
int TK1_V1_Inventory_SetPanelContentPc34Compat(Tk1V1Inventory *model, int32_t content);
int TK1_V1_Inventory_ApplyPanelRouteAfterClosePc34Compat(Tk1V1Inventory *model, int champion);
int TK1_V1_Inventory_RecalcLoadPc34Compat(Tk1V1Inventory *model, int champion);
int32_t TK1_V1_Inventory_GetLoadPc34Compat(const Tk1V1Inventory *model, int champion);

// Automatic slot placement (offered; its own self-check calls it).
int tk1_v1_inventory_slot_placement_rule_for_pc34(int allowed_mask);
int tk1_v1_inventory_slot_placement_pick_pc34(int allowed_mask, int pouch1_taken, int pouch2_taken,
                                              int quiver_line1_slot1_taken,
                                              int quiver_line2_slot1_taken,
                                              int quiver_line1_slot2_taken,
                                              int quiver_line2_slot2_taken, int backpack_choice);

enum : int { TK1_PLACEMENT_PROBE_CASES = 12 };

struct Tk1V1SlotPlacementProbe {
    int32_t ok;  // every case and every mask check passed
    int32_t case_count;
    int32_t expected[TK1_PLACEMENT_PROBE_CASES];
    int32_t picked[TK1_PLACEMENT_PROBE_CASES];
    int32_t mask_checks_passed;
};
int tk1_v1_inventory_slot_placement_probe_pc34(Tk1V1SlotPlacementProbe *probe);

struct Tk1V1SlotPlacementSpec {
    int32_t order[TK1_INVENTORY_SLOT_COUNT];  // the order in which slots are filled
    int32_t order_count;
    const char *source;
};
int tk1_v1_inventory_slot_placement_spec_pc34(Tk1V1SlotPlacementSpec *spec);
