/*
 * Moves objects between a champion's slots, the hand and an open chest, in two separate
 * representations that share one slot table. The live transaction holds 16-bit thing numbers
 * backed by dungeon records; its changing functions edit a copy, validate it and commit it as a
 * whole. The model holds self-contained entries with weight and allowed slots, edits them in place
 * and keeps a cached load up to date. The table gives each slot its mask, storage indexes and
 * screen zone. A last group of functions picks a slot for an object from its mask alone.
 */
#include "tk1/rules/tk1_inventory.h"

#include <cstring>

#include "tk1/rules/tk1_chest.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_things.h"

namespace {

// One table row; the row's position is the title's slot number. Rows 0-29 carry two further
// numberings of the same slot, so slot 0 is champion record slot 19 and model slot 5. An index
// must be translated through the row before it is used in another numbering.
struct SlotRow {
    uint16_t mask;
    int8_t champion_slot;  // -1 for chest slots
    int8_t model_slot;     // -1 for chest slots
    // Top left corner of the zone; width and height come from kZoneSize.
    int16_t x, y;
};

// The title's slots 0-37: mask, champion record slot, model slot, zone.
constexpr SlotRow kSlots[TK1_INVENTORY_ALL_SLOT_COUNT] = {
    {0xFFFF, 19, 5, 6, 53},   {0xFFFF, 20, 6, 62, 53},  {0x0002, 0, 0, 34, 26},
    {0x0008, 2, 2, 34, 46},   {0x0010, 3, 3, 34, 66},   {0x0020, 4, 4, 34, 86},
    {0x0100, 6, 8, 6, 90},    {0x0080, 9, 10, 79, 73},  {0x0080, 8, 11, 62, 90},
    {0x0080, 10, 12, 79, 90}, {0x0004, 1, 1, 6, 33},    {0x0100, 5, 7, 6, 73},
    {0x0040, 7, 9, 62, 73},
    // Backpack 1-8.
    {0xFFFF, 11, 13, 66, 33}, {0xFFFF, 12, 14, 83, 16}, {0xFFFF, 13, 15, 100, 16},
    {0xFFFF, 14, 16, 117, 16}, {0xFFFF, 15, 17, 134, 16}, {0xFFFF, 16, 18, 151, 16},
    {0xFFFF, 17, 19, 168, 16}, {0xFFFF, 18, 20, 185, 16},
    // Backpack 9-17.
    {0xFFFF, 21, 21, 202, 16}, {0xFFFF, 22, 22, 83, 33}, {0xFFFF, 23, 23, 100, 33},
    {0xFFFF, 24, 24, 117, 33}, {0xFFFF, 25, 25, 134, 33}, {0xFFFF, 26, 26, 151, 33},
    {0xFFFF, 27, 27, 168, 33}, {0xFFFF, 28, 28, 185, 33}, {0xFFFF, 29, 29, 202, 33},
    // Chest slots 1-8.
    {0x0400, -1, -1, 117, 59}, {0x0400, -1, -1, 106, 76}, {0x0400, -1, -1, 111, 93},
    {0x0400, -1, -1, 128, 98}, {0x0400, -1, -1, 145, 101}, {0x0400, -1, -1, 162, 103},
    {0x0400, -1, -1, 179, 104}, {0x0400, -1, -1, 196, 105},
};

// The zones run on without a gap over equipment, backpack and chest: slot 13 has zone 520, slot 30
// zone 537 and slot 37 zone 544.
constexpr int kFirstZoneId = 507;  // slot 0; slot s has zone 507 + s
constexpr int kZoneSize = 16;
constexpr int kEquipmentZones = 13;
constexpr int kBackpackZones = 17;

// Indexed by title slot 0-12, so the order must follow the first 13 rows of kSlots.
constexpr const char *kSlotNames[kEquipmentZones] = {
    "READY_HAND", "ACTION_HAND", "HEAD",           "TORSO",  "LEGS",
    "FEET",       "POUCH_2",     "QUIVER_LINE2_1", "QUIVER_LINE1_2",
    "QUIVER_LINE2_2", "NECK",    "POUCH_1",        "QUIVER_LINE1_1"};

// Does no range check; callers must pass a slot within 0-37.
Tk1V1InventoryZone zone_of_slot(int slot) {
    return Tk1V1InventoryZone{kFirstZoneId + slot, kSlots[slot].x, kSlots[slot].y, kZoneSize,
                              kZoneSize};
}

int zone_out(int slot, Tk1V1InventoryZone *zone) {
    if (!zone) return 0;
    *zone = zone_of_slot(slot);
    return 1;
}

int xywh_out(int slot, int *x, int *y, int *w, int *h) {
    // All four pointers are required; with one missing nothing is written, so a caller never gets
    // half a rectangle.
    if (!x || !y || !w || !h) return 0;
    const Tk1V1InventoryZone z = zone_of_slot(slot);
    *x = z.x;
    *y = z.y;
    *w = z.width;
    *h = z.height;
    return 1;
}

// ---- live transaction ----

bool empty(uint16_t thing) { return thing > 0xFFFD; }

// An object thing (types 5-10) with a stored record, an object-information
// index and somewhere it may go.
bool valid_object(const Tk1DungeonThings *t, uint16_t thing) {
    // Both 0xFFFE and 0xFFFF count as empty, so they are turned away before their bits are read as
    // a type and an index.
    if (empty(thing)) return false;
    const int type = tk1_thing_type(thing);
    // The range test relies on the object types being numbered without a gap from weapon to junk.
    if (type < TK1_THING_WEAPON || type > TK1_THING_JUNK) return false;
    if (!tk1_v1_dungeon_get_thing_data_pc34(t, thing)) return false;
    if (tk1_v1_dungeon_get_object_info_index_pc34(t, thing) < 0) return false;
    return tk1_v1_dungeon_get_object_allowed_slots_pc34(t, thing) != 0;
}

bool valid_or_empty(const Tk1DungeonThings *t, uint16_t thing) {
    return empty(thing) || valid_object(t, thing);
}

// The invariant of a live transaction, tested before and after each change. Each thing is checked
// by itself against the dungeon data; whether it suits the slot it lies in is tested by the click
// function instead.
bool validate(const Tk1V1InventoryLive &l) {
    if (!l.things || !l.things->loaded) return false;
    const bool chest_open = !empty(l.open_chest);
    // The open chest must itself be a valid object as well as a container, because its record is
    // needed again when the chest is closed.
    if (chest_open && (!valid_object(l.things, l.open_chest) ||
                       tk1_thing_type(l.open_chest) != TK1_THING_CONTAINER))
        return false;
    for (uint16_t s : l.slots)
        if (!valid_or_empty(l.things, s)) return false;
    for (uint16_t s : l.chest_slots) {
        // With no chest open, the chest slots must be empty. Closing a chest therefore has to
        // clear them together with open_chest, or the commit is refused.
        if (!chest_open && !empty(s)) return false;
        if (!valid_or_empty(l.things, s)) return false;
    }
    return valid_or_empty(l.things, l.hand);
}

// Maps title slot 0-37 to its storage, for example slot 33 to chest_slots[3]. The caller has
// checked the range. The pointer leads into the transaction passed in, so a change stays in the
// copy until it is committed.
uint16_t *slot_ref(Tk1V1InventoryLive &l, int slot) {
    return slot < TK1_INVENTORY_SLOT_COUNT ? &l.slots[slot]
                                           : &l.chest_slots[slot - TK1_INVENTORY_SLOT_COUNT];
}

// Validates the changed copy and only then writes it back with one more
// committed step.
int commit(Tk1V1InventoryLive *live, Tk1V1InventoryLive &copy) {
    if (!validate(copy)) return 0;
    // The count continues from the live transaction, whatever the copy holds, so a refused commit
    // leaves the number unchanged.
    copy.transaction_count = live->transaction_count + 1;
    *live = copy;
    return 1;
}

// Shared by the public open function and by using a container from the action hand. The container
// need not lie in one of the slots; it only has to be an admissible container thing.
int open_chest(Tk1V1InventoryLive *live, uint16_t container, Tk1V1ChestContents *out) {
    if (!live || !validate(*live) || empty(container) ||
        tk1_thing_type(container) != TK1_THING_CONTAINER)
        return 0;
    Tk1V1ChestContents contents;
    tk1_v1_chest_open_admit_f0333_pc34(live->things, container, &contents);
    // The admission reports its outcome in the contents, not through a return value that is read
    // here.
    if (!contents.admitted) return 0;
    Tk1V1InventoryLive copy = *live;
    // A chest already open is replaced without being written back.
    copy.open_chest = container;
    std::memcpy(copy.chest_slots, contents.things, sizeof copy.chest_slots);
    // The things read from the chest pass the same validation as all the others, so one bad thing
    // in it refuses the whole opening. The caller's contents are filled in only after success.
    if (!commit(live, copy)) return 0;
    if (out) *out = contents;
    return 1;
}

// Changes the stored dungeon record directly, outside the copy and commit scheme. It cannot be
// rolled back, so callers finish every check that may refuse before they call it.
void write_byte3(Tk1DungeonThings *t, uint16_t thing, uint8_t value) {
    F7018_GetThingData(t, thing)[3] = value;
}

// ---- model ----

bool champion_ok(const Tk1V1Inventory *m, int champion) {
    // The limit of four guards the array even when champion_count holds a larger number.
    return m && champion >= 0 && champion < 4 && champion < m->champion_count;
}

// Object id 0 alone marks an empty entry; weight and mask are not consulted. A zeroed entry is
// therefore empty.
bool entry_empty(const Tk1V1InventoryEntry &e) { return e.object_id == 0; }

Tk1V1InventoryEntry empty_entry() { return Tk1V1InventoryEntry{}; }

// Sums the slots and, while a chest is open, its contents. The entry in the hand is not counted.
// With 10 and 15 in the slots and 5 in an open chest the load is 30, and 25 once the chest is
// closed. Each function that changes slots or chest must call this, since the load is cached.
void recalc(Tk1V1InventoryChampion &c) {
    int32_t load = 0;
    for (const Tk1V1InventoryEntry &e : c.slots) load += e.weight;
    if (c.open_chest != 0)
        for (const Tk1V1InventoryEntry &e : c.chest) load += e.weight;
    c.load = load;
}

// The model entry behind the title's slot 0-37 (chest slots only while a
// chest is open), or null.
Tk1V1InventoryEntry *model_entry(Tk1V1Inventory *m, int champion, int slot) {
    if (!champion_ok(m, champion) || slot < 0 || slot >= TK1_INVENTORY_ALL_SLOT_COUNT) return nullptr;
    Tk1V1InventoryChampion &c = m->champions[champion];
    // Slots 0-29 need translation, for example title slot 10 to model slot 1. Chest slots are
    // stored in title order and need only the offset.
    if (slot < TK1_INVENTORY_SLOT_COUNT) return &c.slots[kSlots[slot].model_slot];
    if (c.open_chest == 0) return nullptr;
    return &c.chest[slot - TK1_INVENTORY_SLOT_COUNT];
}

// Empties the open chest and returns how many entries it held, or 0 if none was open. Entries are
// handed out packed, without the gaps between them. The count ignores the capacity: with five
// entries and room for three, three are copied, five is returned and the chest is emptied all the
// same.
int close_chest(Tk1V1InventoryChampion &c, Tk1V1InventoryEntry *out, int capacity) {
    if (c.open_chest == 0) return 0;
    int n = 0;
    for (Tk1V1InventoryEntry &e : c.chest) {
        if (entry_empty(e)) continue;
        if (out && n < capacity) out[n] = e;
        ++n;
        e = empty_entry();
    }
    c.open_chest = 0;
    recalc(c);
    return n;
}

// One common bit is enough. A mask of 0x0402 fits slot 2 (0x0002) and the chest slots (0x0400) but
// not slot 3 (0x0008). The hands and the backpack have 0xFFFF and take anything with a bit among
// the low sixteen.
bool fits(int32_t allowed, int slot) { return (allowed & kSlots[slot].mask) != 0; }

}  // namespace

// ---- slot tables and zones ----

uint16_t TK1_V1_Inventory_Pc34SlotMaskCompat(int slot) {
    // An unknown slot gets mask 0, which fits no object.
    return slot >= 0 && slot < TK1_INVENTORY_ALL_SLOT_COUNT ? kSlots[slot].mask : 0;
}

int TK1_V1_Inventory_CanEquipPc34Compat(const Tk1V1InventoryEntry *entry, int slot) {
    if (!entry || slot < 0 || slot >= TK1_INVENTORY_ALL_SLOT_COUNT) return 0;
    return fits(entry->allowed_slots, slot) ? 1 : 0;
}

int TK1_V1_Inventory_Pc34SourceSlotToStorageSlotCompat(int slot) {
    // Chest slots have no model slot and give -1, as do numbers out of range.
    return slot >= 0 && slot < TK1_INVENTORY_SLOT_COUNT ? kSlots[slot].model_slot : -1;
}

int TK1_V1_Inventory_Pc34IsBackpackSourceSlotCompat(int slot) { return slot >= 13 && slot < 30; }

int TK1_V1_Inventory_Pc34IsChestSourceSlotCompat(int slot) { return slot >= 30 && slot <= 37; }

const char *tk1_v1_inventory_slot_name_pc34(int slot) {
    return slot >= 0 && slot < kEquipmentZones ? kSlotNames[slot] : nullptr;
}

int tk1_v1_inventory_champion_slot_for_source_slot_box_pc34(int box) {
    // Boxes 0-7 are the status hands, so box 8 is title slot 0. Box 20, for example, is slot 12
    // and champion record slot 7.
    return box >= 8 && box <= 37 ? kSlots[box - 8].champion_slot : -1;
}

int tk1_v1_inventory_source_slot_box_for_champion_slot_pc34(int champion_slot) {
    // The search stops before the chest rows; their -1 would otherwise match a champion_slot of
    // -1. The result 0 can stand for not found because the slot boxes start at 8.
    for (int s = 0; s < TK1_INVENTORY_SLOT_COUNT; ++s)
        if (kSlots[s].champion_slot == champion_slot) return s + 8;
    return 0;
}

int tk1_v1_inventory_source_slot_box_zone_count_pc34() { return TK1_INVENTORY_SLOT_COUNT; }

int tk1_v1_inventory_source_slot_box_zone_id_pc34(int box) {
    // Box 8 gives zone 507 and box 37 gives zone 536; 0 means the box has no such zone.
    return box >= 8 && box <= 37 ? kFirstZoneId + box - 8 : 0;
}

int tk1_v1_inventory_source_slot_box_zone_pc34(int box, Tk1V1InventoryZone *zone) {
    return box >= 8 && box <= 37 ? zone_out(box - 8, zone) : 0;
}

int tk1_v1_inventory_source_slot_box_zone_xywh_pc34(int box, int *x, int *y, int *w, int *h) {
    return box >= 8 && box <= 37 ? xywh_out(box - 8, x, y, w, h) : 0;
}

int tk1_v1_inventory_equipment_slot_zone_count_pc34() { return kEquipmentZones; }

int tk1_v1_inventory_equipment_slot_zone_id_pc34(int index) {
    return index >= 0 && index < kEquipmentZones ? kFirstZoneId + index : 0;
}

int tk1_v1_inventory_equipment_slot_zone_pc34(int index, Tk1V1InventoryZone *zone) {
    return index >= 0 && index < kEquipmentZones ? zone_out(index, zone) : 0;
}

int tk1_v1_inventory_backpack_slot_zone_count_pc34() { return kBackpackZones; }

int tk1_v1_inventory_backpack_slot_zone_id_pc34(int index) {
    // The index counts from the first backpack slot, so index 0 is title slot 13 and zone 520.
    return index >= 0 && index < kBackpackZones ? kFirstZoneId + kEquipmentZones + index : 0;
}

int tk1_v1_inventory_backpack_slot_zone_pc34(int index, Tk1V1InventoryZone *zone) {
    return index >= 0 && index < kBackpackZones ? zone_out(kEquipmentZones + index, zone) : 0;
}

int tk1_v1_inventory_chest_slot_box_zone_count_pc34() { return TK1_INVENTORY_CHEST_SLOT_COUNT; }

int tk1_v1_inventory_chest_slot_box_zone_id_pc34(int index) {
    return index >= 0 && index < TK1_INVENTORY_CHEST_SLOT_COUNT
               ? kFirstZoneId + TK1_INVENTORY_SLOT_COUNT + index
               : 0;
}

int tk1_v1_inventory_chest_slot_box_zone_pc34(int index, Tk1V1InventoryZone *zone) {
    return index >= 0 && index < TK1_INVENTORY_CHEST_SLOT_COUNT
               ? zone_out(TK1_INVENTORY_SLOT_COUNT + index, zone)
               : 0;
}

int tk1_v1_inventory_chest_slot_box_zone_xywh_pc34(int index, int *x, int *y, int *w, int *h) {
    return index >= 0 && index < TK1_INVENTORY_CHEST_SLOT_COUNT
               ? xywh_out(TK1_INVENTORY_SLOT_COUNT + index, x, y, w, h)
               : 0;
}

// ---- live transaction ----

int tk1_v1_inventory_live_validate_pc34(const Tk1V1InventoryLive *live) {
    return live && validate(*live) ? 1 : 0;
}

// Starts a transaction with the given slots, an empty hand and no chest open. The slots pass
// through commit, so missing or unloaded dungeon data or one bad thing leaves the former
// transaction as it was. The counter is carried on from live, which must therefore hold a
// meaningful count before the first call.
int tk1_v1_inventory_live_begin_pc34(Tk1V1InventoryLive *live, Tk1DungeonThings *things,
                                     const uint16_t slots[TK1_INVENTORY_SLOT_COUNT]) {
    if (!live || !slots) return 0;
    Tk1V1InventoryLive copy{};
    copy.things = things;
    std::memcpy(copy.slots, slots, sizeof copy.slots);
    for (uint16_t &s : copy.chest_slots) s = TK1_THING_NONE;
    copy.hand = TK1_THING_NONE;
    copy.open_chest = TK1_THING_NONE;
    copy.transaction_count = live->transaction_count;
    return commit(live, copy);
}

// One click takes up, puts down or exchanges, depending on what the hand and the slot hold. It
// refuses a chest slot while no chest is open and a click with both hand and slot empty. Every
// refusal leaves the transaction and its count alone.
int tk1_v1_inventory_live_click_slot_pc34(Tk1V1InventoryLive *live, int slot) {
    if (!live || slot < 0 || slot >= TK1_INVENTORY_ALL_SLOT_COUNT || !validate(*live)) return 0;
    if (slot >= TK1_INVENTORY_SLOT_COUNT && empty(live->open_chest)) return 0;
    Tk1V1InventoryLive copy = *live;
    uint16_t *target = slot_ref(copy, slot);
    if (empty(copy.hand)) {
        if (empty(*target)) return 0;
        copy.hand = *target;
        *target = TK1_THING_NONE;
    } else {
        if (!valid_object(copy.things, copy.hand)) return 0;
        // The mask is tested only for slots 0-29 and only when something is put down. Taking an
        // object up never depends on it, and a chest slot takes any valid object.
        if (slot < TK1_INVENTORY_SLOT_COUNT &&
            !fits(tk1_v1_dungeon_get_object_allowed_slots_pc34(copy.things, copy.hand), slot))
            return 0;
        const uint16_t previous = *target;
        *target = copy.hand;
        // An empty slot may hold either of the two empty values; the hand always gets
        // TK1_THING_NONE.
        copy.hand = empty(previous) ? uint16_t{TK1_THING_NONE} : previous;
    }
    return commit(live, copy);
}

int tk1_v1_inventory_live_open_chest_pc34(Tk1V1InventoryLive *live, uint16_t container,
                                          Tk1V1ChestContents *contents) {
    return open_chest(live, container, contents);
}

int tk1_v1_inventory_live_close_chest_pc34(Tk1V1InventoryLive *live, Tk1V1ChestContents *contents) {
    if (!live || !validate(*live) || empty(live->open_chest)) return 0;
    Tk1V1InventoryLive copy = *live;
    // Validation refuses things in chest slots without an open chest, so both are cleared in the
    // same copy.
    for (uint16_t &s : copy.chest_slots) s = TK1_THING_NONE;
    copy.open_chest = TK1_THING_NONE;
    if (!validate(copy)) return 0;
    // The chest's chain is rewritten only once the emptied transaction is
    // known to be valid; the commit itself writes nothing when it refuses.
    Tk1V1ChestContents local;
    // The close reads chest and contents from live, because the copy has already been emptied. The
    // local contents give the call a target when the caller wants none.
    if (!tk1_v1_chest_close_commit_f0334_pc34(live->things, live->open_chest, live->chest_slots,
                                              contents ? contents : &local))
        return 0;
    return commit(live, copy);
}

// Uses what lies in the action hand according to its type: a scroll is only reported, a container
// is opened, a potion or junk is consumed. Consuming is worked out on a copy of the statistics,
// and the records, statistics and slots are changed only after everything that may refuse has
// passed. Weapons and armour are refused.
int tk1_v1_inventory_live_use_action_hand_pc34(Tk1V1InventoryLive *live,
                                               Tk1V1ConsumerStatistics *statistics,
                                               const uint16_t *random_values,
                                               int random_value_count,
                                               Tk1V1InventoryUseResult *result) {
    Tk1V1InventoryUseResult r{};
    // The caller's result is cleared at once and filled only at the end, so after any refusal it
    // reads as all zero, even if the use got as far as a plan.
    if (result) *result = r;
    if (!live || !validate(*live)) return 0;
    Tk1DungeonThings *t = live->things;
    const uint16_t thing = live->slots[TK1_INVENTORY_SLOT_ACTION_HAND];
    if (!valid_object(t, thing)) return 0;
    const uint8_t *stored = tk1_v1_dungeon_get_thing_data_pc34(t, thing);
    const int icon = tk1_v1_dungeon_get_object_icon_index_pc34(t, thing, 0);
    const int info = tk1_v1_dungeon_get_object_info_index_pc34(t, thing);
    if (!stored || icon < 0 || info < 0) return 0;
    r.ok = 1;
    r.thing = thing;
    r.icon_index = icon;
    r.object_info_index = info;
    r.scroll_text_reference = stored[3] >> 2;

    const int index = tk1_thing_index(thing);
    switch (tk1_thing_type(thing)) {
    case TK1_THING_SCROLL:
        // Reading changes nothing, so no step is committed and the transaction count stays.
        r.kind = TK1_INVENTORY_USE_SCROLL;
        break;
    case TK1_THING_CONTAINER:
        if (!open_chest(live, thing, nullptr)) return 0;
        r.kind = TK1_INVENTORY_USE_CHEST;
        break;
    case TK1_THING_POTION: {
        // Statistics are needed only for consuming; scrolls and containers can be used without
        // them.
        if (!statistics) return 0;
        Tk1V1ConsumerStatistics copy = *statistics;
        // The low seven bits of byte 3 are the potion type and byte 2 is passed on beside it.
        if (!tk1_inventory_consume_potion_pc34(&copy, stored[3] & 0x7F, stored[2], random_values,
                                               random_value_count, &r.plan))
            return 0;
        Tk1V1InventoryLive next = *live;
        if (!validate(next)) return 0;
        // Only the type is replaced and bit 7 is kept. The object stays in the hand as an empty
        // flask under the same thing number, so the slots do not change, but the step is still
        // counted.
        const uint8_t byte3 = static_cast<uint8_t>((stored[3] & 0x80) | TK1_POTION_EMPTY_FLASK);
        write_byte3(t, thing, byte3);
        // Keep the unpacked record in step with the stored one.
        if (t->potions && index < t->potion_count) t->potions[index].type = TK1_POTION_EMPTY_FLASK;
        *statistics = copy;
        commit(live, next);
        r.kind = TK1_INVENTORY_USE_CONSUMED;
        break;
    }
    case TK1_THING_JUNK: {
        if (!statistics) return 0;
        Tk1V1ConsumerStatistics copy = *statistics;
        // The icon decides between the two kinds of junk; anything the food function does not
        // accept is refused there.
        const bool water = icon == 8 || icon == 9;
        // The charge count is held in the top two bits of byte 3, so it ranges from 0 to 3.
        const int ok = water ? tk1_inventory_consume_water_junk_pc34(&copy, icon, stored[3] >> 6, &r.plan)
                             : tk1_inventory_consume_food_junk_pc34(&copy, icon, &r.plan);
        if (!ok) return 0;
        Tk1V1InventoryLive next = *live;
        // The hand is emptied in the copy first; the object's record is touched only after this
        // copy has been validated.
        if (r.plan.used_up) next.slots[TK1_INVENTORY_SLOT_ACTION_HAND] = TK1_THING_NONE;
        if (!validate(next)) return 0;
        // A negative new_charges leaves the stored charges alone.
        if (r.plan.new_charges >= 0) {
            const uint8_t charges = static_cast<uint8_t>(r.plan.new_charges & 3);
            // The low six bits are kept. A byte 0x85 holds 2 charges; with 1 left it becomes 0x05
            // | 0x40 = 0x45.
            write_byte3(t, thing, static_cast<uint8_t>((stored[3] & 0x3F) | (charges << 6)));
            if (t->junk && index < t->junk_count) t->junk[index].charge_count = charges;
        }
        // A used-up object's record is set free.
        if (r.plan.used_up) tk1_dungeon_set_thing_next(t, thing, TK1_THING_NONE);
        *statistics = copy;
        commit(live, next);
        r.kind = TK1_INVENTORY_USE_CONSUMED;
        break;
    }
    default:
        return 0;
    }
    if (result) *result = r;
    return 1;
}

// ---- rabbit's foot and status hands ----

int TK1_V1_Inventory_Pc34AppliesRabbitsFootLuckModifierCompat(const Tk1V1InventoryEntry *entry,
                                                              int slot) {
    // Only slots 0-29 count, so a foot in an open chest brings no luck.
    return entry && entry->object_id == TK1_INVENTORY_RABBITS_FOOT && slot >= 0 &&
                   slot < TK1_INVENTORY_SLOT_COUNT
               ? 1
               : 0;
}

int TK1_V1_Inventory_Pc34GetRabbitsFootLuckBonusCompat(const Tk1V1Inventory *model, int champion) {
    if (!champion_ok(model, champion)) return 0;
    int bonus = 0;
    // Each foot adds 10, so two give 20. The hand and the chest are outside this array and are not
    // searched.
    for (const Tk1V1InventoryEntry &e : model->champions[champion].slots)
        if (e.object_id == TK1_INVENTORY_RABBITS_FOOT) bonus += 10;
    return bonus;
}

// Boxes 0-7 are the status hands, two per champion: box 5 is champion 2, hand 1. Both outputs are
// set to -1 first, so they are defined after a refusal too.
int TK1_V1_Inventory_ResolveStatusHandSlotBoxPc34Compat(int box, int champion_count,
                                                        int inventory_champion_ordinal,
                                                        int inventory_open,
                                                        const int32_t *champion_values,
                                                        int *champion_out, int *hand_out) {
    if (champion_out) *champion_out = -1;
    if (hand_out) *hand_out = -1;
    if (box < 0 || box > 7 || champion_count < 0 || champion_count > 4 || !champion_values) return 0;
    const int champion = box / 2;
    // The ordinal counts from 1, so champion 0 is skipped for ordinal 1 and ordinal 0 skips
    // nobody. An open inventory turns off all eight boxes.
    if (inventory_open || champion >= champion_count || champion + 1 == inventory_champion_ordinal ||
        champion_values[champion] < 1)
        return 0;
    if (champion_out) *champion_out = champion;
    if (hand_out) *hand_out = box & 1;
    return 1;
}

// ---- model ----

int TK1_V1_Inventory_InitPc34Compat(Tk1V1Inventory *model, int champion_count) {
    if (!model || champion_count < 0 || champion_count > 4) return 0;
    // All zero means empty entries, no open chest and no load, so no further set-up is needed.
    std::memset(model, 0, sizeof *model);
    model->champion_count = champion_count;
    return 1;
}

// Takes a model slot, not a title slot, and replaces whatever was there. The allowed mask is
// stored with the entry but not compared with the slot.
int TK1_V1_Inventory_SetItemWithAllowedSlotsPc34Compat(Tk1V1Inventory *model, int champion,
                                                       int model_slot, int32_t object_id,
                                                       int32_t weight, int32_t value,
                                                       int32_t allowed_slots) {
    if (!champion_ok(model, champion) || model_slot < 0 || model_slot >= TK1_INVENTORY_SLOT_COUNT)
        return 0;
    Tk1V1InventoryChampion &c = model->champions[champion];
    c.slots[model_slot] = Tk1V1InventoryEntry{object_id, weight, value, {0, 0}, allowed_slots};
    recalc(c);
    return 1;
}

int TK1_V1_Inventory_SetItemPc34Compat(Tk1V1Inventory *model, int champion, int model_slot,
                                       int32_t object_id, int32_t weight, int32_t value) {
    return TK1_V1_Inventory_SetItemWithAllowedSlotsPc34Compat(model, champion, model_slot, object_id,
                                                              weight, value, TK1_SLOT_MASK_ANY);
}

int TK1_V1_Inventory_RemoveItemPc34Compat(Tk1V1Inventory *model, int champion, int model_slot) {
    if (!champion_ok(model, champion) || model_slot < 0 || model_slot >= TK1_INVENTORY_SLOT_COUNT)
        return 0;
    Tk1V1InventoryChampion &c = model->champions[champion];
    c.slots[model_slot] = empty_entry();
    recalc(c);
    return 1;
}

int TK1_V1_Inventory_GetItemPc34Compat(const Tk1V1Inventory *model, int champion, int model_slot,
                                       Tk1V1InventoryEntry *out) {
    if (!out || !champion_ok(model, champion) || model_slot < 0 ||
        model_slot >= TK1_INVENTORY_SLOT_COUNT)
        return 0;
    *out = model->champions[champion].slots[model_slot];
    return 1;
}

int TK1_V1_Inventory_SetItemInPc34SourceSlotCompat(Tk1V1Inventory *model, int champion, int slot,
                                                   const Tk1V1InventoryEntry *entry) {
    Tk1V1InventoryEntry *target = model_entry(model, champion, slot);
    if (!target || !entry) return 0;
    *target = *entry;
    recalc(model->champions[champion]);
    return 1;
}

int TK1_V1_Inventory_GetItemInPc34SourceSlotCompat(const Tk1V1Inventory *model, int champion,
                                                   int slot, Tk1V1InventoryEntry *out) {
    // The lookup is shared with the writing functions and takes a non-const model; nothing is
    // written through it here.
    const Tk1V1InventoryEntry *source = model_entry(const_cast<Tk1V1Inventory *>(model), champion, slot);
    if (!source || !out) return 0;
    *out = *source;
    return 1;
}

int TK1_V1_Inventory_SwapHandPc34Compat(Tk1V1Inventory *model, int champion) {
    if (!champion_ok(model, champion)) return 0;
    Tk1V1InventoryChampion &c = model->champions[champion];
    // Model slots 5 and 6 are title slots 0 and 1, the ready and the action hand. The load is a
    // sum over both, so it needs no recalculation.
    const Tk1V1InventoryEntry ready = c.slots[5];
    c.slots[5] = c.slots[6];
    c.slots[6] = ready;
    return 1;
}

int TK1_V1_Inventory_PickupMousePc34Compat(Tk1V1Inventory *model, int champion, int model_slot) {
    if (!champion_ok(model, champion) || model_slot < 0 || model_slot >= TK1_INVENTORY_SLOT_COUNT)
        return 0;
    Tk1V1InventoryChampion &c = model->champions[champion];
    // Only moves an object into a free hand and never exchanges, unlike the click function.
    if (entry_empty(c.slots[model_slot]) || !entry_empty(c.hand)) return 0;
    c.hand = c.slots[model_slot];
    c.slots[model_slot] = empty_entry();
    // The hand does not count towards the load, so taking an object up makes the champion lighter.
    recalc(c);
    return 1;
}

int TK1_V1_Inventory_DropMousePc34Compat(Tk1V1Inventory *model, int champion, int model_slot) {
    if (!champion_ok(model, champion) || model_slot < 0 || model_slot >= TK1_INVENTORY_SLOT_COUNT)
        return 0;
    Tk1V1InventoryChampion &c = model->champions[champion];
    // The target must be empty. No mask is tested here, whereas the click and equip functions do
    // test it.
    if (entry_empty(c.hand) || !entry_empty(c.slots[model_slot])) return 0;
    c.slots[model_slot] = c.hand;
    c.hand = empty_entry();
    recalc(c);
    return 1;
}

int TK1_V1_Inventory_SetMouseItemPc34Compat(Tk1V1Inventory *model, int champion,
                                            const Tk1V1InventoryEntry *entry) {
    if (!champion_ok(model, champion) || !entry) return 0;
    // The load stays valid because the hand is not part of it.
    model->champions[champion].hand = *entry;
    return 1;
}

int TK1_V1_Inventory_GetMouseItemPc34Compat(const Tk1V1Inventory *model, int champion,
                                            Tk1V1InventoryEntry *out) {
    if (!champion_ok(model, champion) || !out) return 0;
    *out = model->champions[champion].hand;
    return 1;
}

// Exchanges hand and slot in one step. As an empty entry is moved like any other, the same
// exchange also covers taking up and putting down. Unlike in the live transaction, the mask is
// tested for chest slots as well.
int TK1_V1_Inventory_ClickPc34SourceSlotCompat(Tk1V1Inventory *model, int champion, int slot) {
    Tk1V1InventoryEntry *target = model_entry(model, champion, slot);
    if (!target) return 0;
    Tk1V1InventoryChampion &c = model->champions[champion];
    if (entry_empty(c.hand) && entry_empty(*target)) return 0;
    // An empty hand skips the mask test, so an object can be taken out of a slot it would not fit.
    if (!entry_empty(c.hand) && !fits(c.hand.allowed_slots, slot)) return 0;
    const Tk1V1InventoryEntry previous = *target;
    *target = c.hand;
    c.hand = previous;
    recalc(c);
    return 1;
}

// Puts an entry supplied by the caller into a title slot, including an open chest's slots.
// Whatever lay there ends up in the hand.
int TK1_V1_Inventory_EquipPc34Compat(Tk1V1Inventory *model, int champion, int slot,
                                     const Tk1V1InventoryEntry *entry) {
    Tk1V1InventoryEntry *target = model_entry(model, champion, slot);
    if (!target || !entry || entry_empty(*entry) || !fits(entry->allowed_slots, slot)) return 0;
    Tk1V1InventoryChampion &c = model->champions[champion];
    // The former content goes to the hand, so the hand must be free: an
    // object already held would be lost.
    if (!entry_empty(c.hand)) return 0;
    c.hand = *target;
    *target = *entry;
    recalc(c);
    return 1;
}

int TK1_V1_Inventory_UnequipPc34Compat(Tk1V1Inventory *model, int champion, int slot) {
    Tk1V1InventoryEntry *target = model_entry(model, champion, slot);
    if (!target || entry_empty(*target)) return 0;
    Tk1V1InventoryChampion &c = model->champions[champion];
    // The removed object needs the hand as its destination, so a full hand refuses.
    if (!entry_empty(c.hand)) return 0;
    c.hand = *target;
    *target = empty_entry();
    recalc(c);
    return 1;
}

// Opens a chest with copies of the caller's entries. A chest already open for another container is
// overwritten without its entries being returned; OpenChestReplacingCurrent closes it first and
// reports how many there were.
int TK1_V1_Inventory_OpenChestPc34Compat(Tk1V1Inventory *model, int champion, int32_t container,
                                         const Tk1V1InventoryEntry *entries, int count) {
    if (!champion_ok(model, champion) || container == 0 || (count > 0 && !entries)) return 0;
    model->panel_content = TK1_INVENTORY_PANEL_CHEST;
    Tk1V1InventoryChampion &c = model->champions[champion];
    // Opening the same container again only brings its panel back. The entries passed in are
    // ignored, so changes made in the open chest survive.
    if (c.open_chest == container) return 1;
    c.open_chest = container;
    for (Tk1V1InventoryEntry &e : c.chest) e = empty_entry();
    // Entries beyond the eight chest slots are left out, and a count of 0 or less opens an empty
    // chest.
    for (int i = 0; i < count && i < TK1_INVENTORY_CHEST_SLOT_COUNT; ++i) c.chest[i] = entries[i];
    recalc(c);
    return 1;
}

int TK1_V1_Inventory_CloseChestPc34Compat(Tk1V1Inventory *model, int champion,
                                          Tk1V1InventoryEntry *out, int capacity) {
    // The result -1 means bad arguments, since 0 already stands for a closed or empty chest.
    if (!champion_ok(model, champion) || capacity < 0 || (capacity > 0 && !out)) return -1;
    return close_chest(model->champions[champion], out, capacity);
}

int TK1_V1_Inventory_OpenChestReplacingCurrentPc34Compat(Tk1V1Inventory *model, int champion,
                                                         int32_t container,
                                                         const Tk1V1InventoryEntry *entries,
                                                         int count) {
    // Tested before the current chest is closed, with the same conditions the opening uses, so a
    // refused call does not empty the old chest.
    if (!champion_ok(model, champion) || container == 0 || (count > 0 && !entries)) return -1;
    Tk1V1InventoryChampion &c = model->champions[champion];
    if (c.open_chest == container) return 0;
    // The old entries are only counted, not handed out. The caller's entries must not point into
    // this champion's chest, as it is cleared here before they are copied.
    const int closed = close_chest(c, nullptr, 0);
    if (!TK1_V1_Inventory_OpenChestPc34Compat(model, champion, container, entries, count)) return -1;
    return closed;
}

// The caller names the container it means, so a click meant for a chest that has since been closed
// or replaced is refused.
int TK1_V1_Inventory_ClickOpenChestSlotForThingPc34Compat(Tk1V1Inventory *model, int champion,
                                                          int32_t container, int chest_slot) {
    if (!champion_ok(model, champion) || container == 0 || chest_slot < 0 ||
        chest_slot >= TK1_INVENTORY_CHEST_SLOT_COUNT ||
        model->champions[champion].open_chest != container)
        return 0;
    return TK1_V1_Inventory_ClickPc34SourceSlotCompat(model, champion,
                                                      TK1_INVENTORY_SLOT_FIRST_CHEST + chest_slot);
}

int32_t TK1_V1_Inventory_GetOpenChestThingPc34Compat(const Tk1V1Inventory *model, int champion) {
    // The result 0 stands both for no open chest and for an invalid champion.
    return champion_ok(model, champion) ? model->champions[champion].open_chest : 0;
}

int TK1_V1_Inventory_SetItemInChestSlotPc34Compat(Tk1V1Inventory *model, int champion,
                                                  int chest_slot, const Tk1V1InventoryEntry *entry) {
    // The range is checked before the offset is added; a negative chest slot would otherwise land
    // on a backpack slot.
    if (chest_slot < 0 || chest_slot >= TK1_INVENTORY_CHEST_SLOT_COUNT) return 0;
    return TK1_V1_Inventory_SetItemInPc34SourceSlotCompat(
        model, champion, TK1_INVENTORY_SLOT_FIRST_CHEST + chest_slot, entry);
}

int TK1_V1_Inventory_GetItemInChestSlotPc34Compat(const Tk1V1Inventory *model, int champion,
                                                  int chest_slot, Tk1V1InventoryEntry *out) {
    if (chest_slot < 0 || chest_slot >= TK1_INVENTORY_CHEST_SLOT_COUNT) return 0;
    return TK1_V1_Inventory_GetItemInPc34SourceSlotCompat(
        model, champion, TK1_INVENTORY_SLOT_FIRST_CHEST + chest_slot, out);
}

int32_t TK1_V1_Inventory_GetPanelContentPc34Compat(const Tk1V1Inventory *model) {
    return model ? model->panel_content : 0;
}

int TK1_V1_Inventory_SetPanelContentPc34Compat(Tk1V1Inventory *model, int32_t content) {
    if (!model) return 0;
    model->panel_content = content;
    return 1;
}

// Chooses the panel from the action hand, model slot 6. A single container bit is enough, even
// among other bits. The open_chest field is neither read nor changed.
int TK1_V1_Inventory_ApplyPanelRouteAfterClosePc34Compat(Tk1V1Inventory *model, int champion) {
    if (!champion_ok(model, champion)) return 0;
    const Tk1V1InventoryEntry &action = model->champions[champion].slots[6];
    model->panel_content = !entry_empty(action) && (action.allowed_slots & TK1_SLOT_MASK_CONTAINER)
                               ? TK1_INVENTORY_PANEL_CHEST
                               : TK1_INVENTORY_PANEL_DEFAULT;
    return 1;
}

// Needed only when a caller has changed entries directly; the functions here that alter slots or
// chest do it themselves.
int TK1_V1_Inventory_RecalcLoadPc34Compat(Tk1V1Inventory *model, int champion) {
    if (!champion_ok(model, champion)) return 0;
    recalc(model->champions[champion]);
    return 1;
}

int32_t TK1_V1_Inventory_GetLoadPc34Compat(const Tk1V1Inventory *model, int champion) {
    return champion_ok(model, champion) ? model->champions[champion].load : 0;
}

// ---- automatic slot placement ----

namespace {

constexpr int kBodyBits = 0x003E;  // head to feet
// The two quiver lines together; a mask made up of nothing else is placed by the quiver rule.
constexpr int kQuiverBits = TK1_SLOT_MASK_QUIVER_LINE1 | TK1_SLOT_MASK_QUIVER_LINE2;

struct PlacementCase {
    int mask;
    int taken[6];
    int backpack_choice;
    int expected;
};

constexpr PlacementCase kProbeCases[TK1_PLACEMENT_PROBE_CASES] = {
    {0x0000, {0, 0, 0, 0, 0, 0}, 0, -1}, {0x0400, {0, 0, 0, 0, 0, 0}, 0, -1},
    {0x0200, {0, 0, 0, 0, 0, 0}, 0, 0},  {0x0402, {0, 0, 0, 0, 0, 0}, 0, 2},
    {0x040C, {0, 0, 0, 0, 0, 0}, 0, 10}, {0x0410, {0, 0, 0, 0, 0, 0}, 0, 4},
    {0x0420, {0, 0, 0, 0, 0, 0}, 0, 5},  {0x0100, {0, 0, 0, 0, 0, 0}, 0, 11},
    {0x0100, {1, 0, 0, 0, 0, 0}, 0, 6},  {0x0040, {0, 0, 0, 0, 0, 0}, 0, 12},
    {0x00C0, {0, 0, 1, 0, 0, 0}, 0, 7},  {0xFFFF, {0, 0, 0, 0, 0, 0}, 1, 28},
};

}  // namespace

// Sorts a mask into one of seven rules; the first match wins, so the order of the tests matters.
// Rules 6 and 7 both end in no slot.
int tk1_v1_inventory_slot_placement_rule_for_pc34(int allowed_mask) {
    const int mask = allowed_mask & 0xFFFF;
    // Zero must be caught first, because it has no bits outside the quiver and would pass as rule
    // 4.
    if (mask == 0) return 7;
    if (mask == TK1_SLOT_MASK_CONTAINER) return 6;
    if ((mask & (kBodyBits | TK1_SLOT_MASK_HANDS)) == TK1_SLOT_MASK_HANDS) return 1;
    // A mask with all body bits is left out here, so that 0xFFFF gets through to the backpack rule
    // instead of always landing on the head.
    if ((mask & kBodyBits) != 0 && (mask & kBodyBits) != kBodyBits) return 2;
    // The pouch bit alone or with bit 0; any other addition falls through to the later rules.
    if (mask == 256 || mask == 257) return 3;
    if ((mask & ~kQuiverBits) == 0) return 4;
    if (mask == 0xFFFF) return 5;
    return 7;
}

// Returns a title slot, or -1 for none. Only pouches and quiver are tested for being taken; for
// the hand and the body the slot is named whether or not it is occupied, so the caller has to
// check.
int tk1_v1_inventory_slot_placement_pick_pc34(int allowed_mask, int pouch1_taken, int pouch2_taken,
                                              int quiver_line1_slot1_taken,
                                              int quiver_line2_slot1_taken,
                                              int quiver_line1_slot2_taken,
                                              int quiver_line2_slot2_taken, int backpack_choice) {
    const int mask = allowed_mask & 0xFFFF;
    switch (tk1_v1_inventory_slot_placement_rule_for_pc34(mask)) {
    case 1: return TK1_INVENTORY_SLOT_READY_HAND;
    case 2: {
        static constexpr struct { int bit, slot; } kBody[] = {
            {TK1_SLOT_MASK_HEAD, 2}, {TK1_SLOT_MASK_NECK, 10}, {TK1_SLOT_MASK_TORSO, 3},
            {TK1_SLOT_MASK_LEGS, 4}, {TK1_SLOT_MASK_FEET, 5}};
        // The table order decides when several body bits are set: 0x040C allows neck and torso and
        // gives the neck, slot 10.
        for (const auto &b : kBody)
            if (mask & b.bit) return b.slot;
        return -1;
    }
    case 3:
        if (!pouch1_taken) return 11;
        if (!pouch2_taken) return 6;
        return -1;
    case 4:
        if ((mask & TK1_SLOT_MASK_QUIVER_LINE1) && !quiver_line1_slot1_taken) return 12;
        // Slots 7, 8 and 9 take only objects with the line 2 bit.
        if (!(mask & TK1_SLOT_MASK_QUIVER_LINE2)) return -1;
        if (!quiver_line2_slot1_taken) return 7;
        if (!quiver_line1_slot2_taken) return 8;
        if (!quiver_line2_slot2_taken) return 9;
        return -1;
    case 5:
        // The choice counts back from the last backpack slot: 0 gives 29, 1 gives 28 and 3 gives
        // 26. Larger choices give none.
        if (backpack_choice <= 0) return 29;
        if (backpack_choice <= 3) return 29 - backpack_choice;
        return -1;
    default: return -1;
    }
}

// Runs the fixed cases and records expected and picked slots side by side. It changes nothing but
// the probe and returns its ok flag.
int tk1_v1_inventory_slot_placement_probe_pc34(Tk1V1SlotPlacementProbe *probe) {
    if (!probe) return 0;
    std::memset(probe, 0, sizeof *probe);
    bool ok = true;
    for (int i = 0; i < TK1_PLACEMENT_PROBE_CASES; ++i) {
        const PlacementCase &c = kProbeCases[i];
        probe->expected[i] = c.expected;
        probe->picked[i] = tk1_v1_inventory_slot_placement_pick_pc34(
            c.mask, c.taken[0], c.taken[1], c.taken[2], c.taken[3], c.taken[4], c.taken[5],
            c.backpack_choice);
        // The pick is made before this test, so the remaining cases are still recorded after a
        // mismatch.
        ok = ok && probe->picked[i] == c.expected;
    }
    probe->case_count = TK1_PLACEMENT_PROBE_CASES;
    // Every picked slot must accept the mask it was picked for.
    int passed = 0;
    for (int i = 0; i < TK1_PLACEMENT_PROBE_CASES; ++i) {
        const int slot = probe->picked[i];
        // A case without a slot has no mask to compare and counts as passed, so the total must
        // reach the full number of cases.
        if (slot < 0 || (TK1_V1_Inventory_Pc34SlotMaskCompat(slot) & kProbeCases[i].mask)) ++passed;
    }
    probe->mask_checks_passed = passed;
    probe->ok = ok && passed == TK1_PLACEMENT_PROBE_CASES;
    return probe->ok;
}

int tk1_v1_inventory_slot_placement_spec_pc34(Tk1V1SlotPlacementSpec *spec) {
    if (!spec) return 0;
    // A rearrangement of slots 0-12; the loop below adds the backpack slots, so each of the 30
    // slots appears exactly once.
    static constexpr int kOrder[13] = {0, 1, 2, 3, 4, 5, 10, 11, 6, 12, 7, 8, 9};
    for (int i = 0; i < 13; ++i) spec->order[i] = kOrder[i];
    for (int i = 13; i < TK1_INVENTORY_SLOT_COUNT; ++i) spec->order[i] = i;
    spec->order_count = TK1_INVENTORY_SLOT_COUNT;
    // Points to a string literal, which lives as long as the program and must not be freed.
    spec->source =
        "slot placement: hands, then body slots head, neck, torso, legs, feet, then pouches, "
        "quiver and the backpack from its last slot";
    return 1;
}
