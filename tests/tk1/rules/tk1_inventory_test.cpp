/*
 * Tests two inventories that share one slot numbering. The live one moves and uses objects of a
 * loaded dungeon: Pack builds the records, Live loads them and holds the champion's slots, and
 * begin() must succeed before a click, a use or a chest step. The other is a model that stores its
 * own entries of id, weight and slot mask and needs no dungeon. Refused live steps are checked
 * against a snapshot of both the transaction and the stored record bytes. The remaining tests
 * cover pure lookups: slot numberings, screen zones, status hand boxes and placement rules.
 */
#include "tk1/rules/tk1_inventory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"
#include "tk1/rules/tk1_chest.h"
#include "tk1/world/tk1_dungeon_access.h"

namespace {

// Stands for an empty slot, an empty hand and no open chest alike, so zero is never used here to
// mean "nothing".
constexpr uint16_t kNone = 0xFFFF;
constexpr int kTorsoArmour = 39;  // armour kind whose only slot is the torso
constexpr int kWaterSkin = 1;     // junk kind shown as icons 8 and 9
constexpr int kBread = 36;        // junk kind of food icon 175

// The standard fixture with the objects a champion might carry.
struct Pack {
    gktest::StandardDungeon d = gktest::make_standard_dungeon();
    uint16_t armour, full_skin, empty_skin, food, potion, scroll, chest, in_chest[2];

    Pack() {
        auto &b = d.builder;
        armour = b.add_armour({.type = kTorsoArmour});
        full_skin = b.add_junk({.type = kWaterSkin, .charge_count = 3});
        empty_skin = b.add_junk({.type = kWaterSkin, .charge_count = 0});
        food = b.add_junk({.type = kBread});
        b.chain({food});  // linked, so eating it visibly frees the record
        // Dexterity potion, power 50, with the top bit of byte 3 set.
        potion = b.add_raw(8, {0xFF, 0xFF, 50, 0x80 | 6});
        // The state value 0x2A comes back unchanged as the scroll's text reference when the scroll
        // is used.
        scroll = b.add_scroll({.text_string_index = 0, .state = 0x2A});
        in_chest[0] = b.add_junk({.type = kBread});
        in_chest[1] = b.add_armour({.type = kTorsoArmour});
        // The container is given only the first object; the second is reached through this chain,
        // so the order here is the order in which the chest slots fill.
        b.chain({in_chest[0], in_chest[1]});
        chest = b.add_container({.contents = in_chest[0]});
    }
};

// Fill slots before calling begin(); from then on the tests read live.slots, which is what the
// clicks change. Members are built in declaration order, so p must stay above l, whose constructor
// takes the builder inside p.
struct Live {
    Pack p;
    gktest::LoadedDungeon l{p.d.builder};
    Tk1V1InventoryLive live{};
    uint16_t slots[30];

    // The array has no initialiser, so without this fill begin() would read indeterminate values
    // from the slots a test leaves alone.
    Live() { std::fill(std::begin(slots), std::end(slots), kNone); }
    bool begin() { return tk1_v1_inventory_live_begin_pc34(&live, &l.t, slots) == 1; }

    std::vector<uint8_t> stored() const {
        std::vector<uint8_t> bytes;
        // Walks the sixteen thing types and skips those without raw storage; a type's length is
        // its record size times its count. Only raw bytes are gathered. The decoded arrays, such
        // as junk and potions, are compared separately in the tests that change a record.
        for (int type = 0; type < 16; ++type)
            if (l.t.raw[type])
                bytes.insert(bytes.end(), l.t.raw[type],
                             l.t.raw[type] + tk1_thing_record_size(type) * l.t.thing_counts[type]);
        return bytes;
    }
};

// A refused step must leave the transaction and every stored byte as they were.
void expect_untouched(const Live &v, const Tk1V1InventoryLive &before,
                      const std::vector<uint8_t> &stored, const char *what) {
    // The whole struct is compared as bytes, so hand, slots, open chest and transaction count are
    // covered at once, and so is a field added later.
    EXPECT_EQ(std::memcmp(&v.live, &before, sizeof before), 0) << what;
    EXPECT_EQ(v.stored(), stored) << what;
}

// Food and water start low and dexterity at 40, so gains show as plain differences: one drink
// takes water from 100 to 900, one meal takes food from 100 to 1500, and the potion takes
// dexterity from 40 to 50.
Tk1V1ConsumerStatistics stats() {
    Tk1V1ConsumerStatistics s{};
    s.dexterity = 40;
    s.health = s.maximum_health = 100;
    s.stamina = s.maximum_stamina = 100;
    s.water = 100;
    s.food = 100;
    return s;
}

Tk1V1InventoryEntry entry(int id, int weight, int mask = 0xFFFF) {
    return Tk1V1InventoryEntry{id, weight, 0, {0, 0}, mask};
}

}  // namespace

TEST(Tk1Inventory, SlotTablesAndZones) {
    // Mask 0x0008 allows the torso, slot 3, but not the head, slot 2. The hands, 0 and 1, and the
    // backpack slots 13 and 29 accept the object although the mask names none of them.
    const Tk1V1InventoryEntry torso = entry(1, 5, 0x0008);
    EXPECT_TRUE(TK1_V1_Inventory_CanEquipPc34Compat(&torso, 3));
    EXPECT_FALSE(TK1_V1_Inventory_CanEquipPc34Compat(&torso, 2));
    for (int slot : {0, 1, 13, 29}) EXPECT_TRUE(TK1_V1_Inventory_CanEquipPc34Compat(&torso, slot)) << slot;
    EXPECT_FALSE(TK1_V1_Inventory_CanEquipPc34Compat(&torso, 30));  // chests need the container bit
    // Slots 30 to 37 are the eight chest slots, so 38 is the first number past the end.
    EXPECT_FALSE(TK1_V1_Inventory_CanEquipPc34Compat(&torso, 38));
    EXPECT_EQ(TK1_V1_Inventory_Pc34SlotMaskCompat(12), 0x40);
    EXPECT_EQ(TK1_V1_Inventory_Pc34SlotMaskCompat(-1), 0);

    // The thirty boxes run from 8 to 37, and 7 and 38 just outside give -1. Champion slots are no
    // plain shift of the boxes: 8, 9 and 10 become 19, 20 and 0.
    const struct {
        int box, champion_slot;
    } boxes[] = {{8, 19}, {9, 20}, {10, 0}, {18, 1}, {20, 7}, {21, 11}, {37, 29}, {7, -1}, {38, -1}};
    for (const auto &b : boxes)
        EXPECT_EQ(tk1_v1_inventory_champion_slot_for_source_slot_box_pc34(b.box), b.champion_slot) << b.box;
    // The two conversions are inverse over all thirty slots.
    for (int c = 0; c < 30; ++c)
        EXPECT_EQ(tk1_v1_inventory_champion_slot_for_source_slot_box_pc34(
                      tk1_v1_inventory_source_slot_box_for_champion_slot_pc34(c)), c);
    // The failure value differs by direction: 0 is no valid box, so it can mean failure here,
    // while champion slot 0 is real and the other conversion has to return -1.
    EXPECT_EQ(tk1_v1_inventory_source_slot_box_for_champion_slot_pc34(30), 0);
    // Storage slots are a third numbering, which some of the model calls use. The ready hand is
    // source slot 0 but storage slot 5.
    EXPECT_EQ(TK1_V1_Inventory_Pc34SourceSlotToStorageSlotCompat(0), 5);
    EXPECT_EQ(TK1_V1_Inventory_Pc34SourceSlotToStorageSlotCompat(12), 9);
    EXPECT_EQ(TK1_V1_Inventory_Pc34SourceSlotToStorageSlotCompat(17), 17);
    EXPECT_EQ(TK1_V1_Inventory_Pc34SourceSlotToStorageSlotCompat(30), -1);
    EXPECT_STREQ(tk1_v1_inventory_slot_name_pc34(7), "QUIVER_LINE2_1");

    // Zone ids are the box number plus 499, so box 8 gives 507 and box 37 gives 536. Boxes 22 to
    // 29 form a row with a step of 17 pixels: box 28 lies at 83 + 6 * 17 = 185. Box 30 starts the
    // next row at x 83 again, and box 21 sits one step to its left at 66.
    const struct {
        int box, id, x, y;
    } zones[] = {{8, 507, 6, 53}, {21, 520, 66, 33}, {22, 521, 83, 16}, {28, 527, 185, 16},
                 {29, 528, 202, 16}, {30, 529, 83, 33}, {37, 536, 202, 33}};
    for (const auto &z : zones) {
        Tk1V1InventoryZone zone{};
        ASSERT_EQ(tk1_v1_inventory_source_slot_box_zone_pc34(z.box, &zone), 1);
        EXPECT_EQ(zone.id, z.id);
        EXPECT_EQ(zone.x, z.x) << z.box;
        EXPECT_EQ(zone.y, z.y) << z.box;
        EXPECT_EQ(zone.width, 16);
    }
    int x, y, w, h;
    ASSERT_EQ(tk1_v1_inventory_chest_slot_box_zone_xywh_pc34(7, &x, &y, &w, &h), 1);
    EXPECT_EQ(x, 196);
    EXPECT_EQ(y, 105);
    // Chest zones continue directly after the last champion zone, 536. Chest indexes run from 0 to
    // 7, so 8 is refused.
    EXPECT_EQ(tk1_v1_inventory_chest_slot_box_zone_id_pc34(0), 537);
    EXPECT_EQ(tk1_v1_inventory_chest_slot_box_zone_xywh_pc34(8, &x, &y, &w, &h), 0);
    // One null output pointer is enough to refuse the whole query.
    EXPECT_EQ(tk1_v1_inventory_source_slot_box_zone_xywh_pc34(8, &x, nullptr, &w, &h), 0);
    EXPECT_EQ(tk1_v1_inventory_equipment_slot_zone_count_pc34() + tk1_v1_inventory_backpack_slot_zone_count_pc34(),
              tk1_v1_inventory_source_slot_box_zone_count_pc34());
    // The backpack starts at 507 + 13 = 520, since thirteen equipment zones come first; equipment
    // index 13 is therefore out of range and gives 0.
    EXPECT_EQ(tk1_v1_inventory_backpack_slot_zone_id_pc34(0), 520);
    EXPECT_EQ(tk1_v1_inventory_equipment_slot_zone_id_pc34(13), 0);
}

TEST(Tk1Inventory, LiveBeginAndClick) {
    Live v;
    ASSERT_EQ(v.l.ok, 1);
    // A creature group in any slot refuses the begin.
    v.slots[17] = v.p.d.group0;
    // The transaction is still zeroed here, so the comparison shows that a refused begin leaves no
    // partly filled state behind.
    const Tk1V1InventoryLive before = v.live;
    EXPECT_FALSE(v.begin());
    EXPECT_EQ(std::memcmp(&v.live, &before, sizeof before), 0);
    v.slots[17] = kNone;
    v.slots[13] = v.p.armour;
    ASSERT_TRUE(v.begin());
    // A successful begin counts as the first transaction. The pick-up and the placement below
    // bring the count to 3, because the refused clicks between them add nothing.
    EXPECT_EQ(v.live.transaction_count, 1u);
    EXPECT_EQ(v.live.hand, kNone);

    // Pick the armour up; the head refuses it, the torso takes it.
    ASSERT_EQ(tk1_v1_inventory_live_click_slot_pc34(&v.live, 13), 1);
    EXPECT_EQ(v.live.hand, v.p.armour);
    // Taken after the pick-up, so the refusals below must also leave the armour in the hand.
    Tk1V1InventoryLive kept = v.live;
    std::vector<uint8_t> stored = v.stored();
    EXPECT_EQ(tk1_v1_inventory_live_click_slot_pc34(&v.live, 2), 0);
    expect_untouched(v, kept, stored, "head");
    EXPECT_EQ(tk1_v1_inventory_live_click_slot_pc34(&v.live, 30), 0);  // no chest open
    expect_untouched(v, kept, stored, "chest slot");
    ASSERT_EQ(tk1_v1_inventory_live_click_slot_pc34(&v.live, 3), 1);
    EXPECT_EQ(v.live.slots[3], v.p.armour);
    EXPECT_EQ(v.live.hand, kNone);
    EXPECT_EQ(v.live.transaction_count, 3u);
    EXPECT_EQ(tk1_v1_inventory_live_click_slot_pc34(&v.live, 4), 0);  // empty hand, empty slot
}

TEST(Tk1Inventory, LiveUseOfTheActionHand) {
    // A water skin with 3 charges leaves 2 and stays in the hand.
    {
        Live v;
        // Slot 1 is the action hand, the slot that the use call works on.
        v.slots[1] = v.p.full_skin;
        ASSERT_TRUE(v.begin());
        Tk1V1ConsumerStatistics s = stats();
        Tk1V1InventoryUseResult r{};
        ASSERT_EQ(tk1_v1_inventory_live_use_action_hand_pc34(&v.live, &s, nullptr, 0, &r), 1);
        EXPECT_EQ(r.kind, TK1_INVENTORY_USE_CONSUMED);
        EXPECT_EQ(r.plan.kind, TK1_CONSUME_WATER);
        EXPECT_EQ(s.water, 900);
        EXPECT_EQ(v.live.slots[1], v.p.full_skin);
        // The top two bits of raw byte 3 hold the charge count. The raw record and its decoded
        // copy must both go from 3 to 2, or later readers of the two would disagree.
        EXPECT_EQ(tk1_v1_dungeon_get_thing_data_pc34(&v.l.t, v.p.full_skin)[3] >> 6, 2);
        EXPECT_EQ(v.l.t.junk[tk1_thing_index(v.p.full_skin)].charge_count, 2);
        EXPECT_EQ(v.live.transaction_count, 2u);
    }
    // An empty one is refused and changes nothing.
    {
        Live v;
        v.slots[1] = v.p.empty_skin;
        ASSERT_TRUE(v.begin());
        Tk1V1ConsumerStatistics s = stats();
        const Tk1V1InventoryLive before = v.live;
        const std::vector<uint8_t> stored = v.stored();
        Tk1V1InventoryUseResult r{};
        EXPECT_EQ(tk1_v1_inventory_live_use_action_hand_pc34(&v.live, &s, nullptr, 0, &r), 0);
        EXPECT_EQ(r.ok, 0);
        // The statistics are outside the snapshot, so a refused drink needs this check of its own.
        EXPECT_EQ(s.water, 100);
        expect_untouched(v, before, stored, "empty skin");
    }
    // Food is eaten: the hand empties and the record is set free.
    {
        Live v;
        v.slots[1] = v.p.food;
        ASSERT_TRUE(v.begin());
        Tk1V1ConsumerStatistics s = stats();
        Tk1V1InventoryUseResult r{};
        ASSERT_EQ(tk1_v1_inventory_live_use_action_hand_pc34(&v.live, &s, nullptr, 0, &r), 1);
        EXPECT_EQ(r.icon_index, 175);
        EXPECT_EQ(s.food, 1500);
        EXPECT_EQ(v.live.slots[1], kNone);
        const uint8_t *rec = tk1_v1_dungeon_get_thing_data_pc34(&v.l.t, v.p.food);
        // The link is the first two bytes, low byte first. A freed record has 0xFFFF there, and
        // the decoded link has to match.
        EXPECT_EQ(rec[0] | rec[1] << 8, 0xFFFF);
        EXPECT_EQ(v.l.t.junk[tk1_thing_index(v.p.food)].link, 0xFFFF);
    }
    // A potion becomes the empty flask and keeps the top bit of byte 3.
    {
        Live v;
        v.slots[1] = v.p.potion;
        ASSERT_TRUE(v.begin());
        Tk1V1ConsumerStatistics s = stats();
        Tk1V1InventoryUseResult r{};
        ASSERT_EQ(tk1_v1_inventory_live_use_action_hand_pc34(&v.live, &s, nullptr, 0, &r), 1);
        EXPECT_EQ(s.dexterity, 50);
        // Only the type part of the byte changes, from 6 to 20, so 0x86 becomes 0x94. The record
        // is rewritten in place, which is why the hand still holds the same thing reference.
        EXPECT_EQ(tk1_v1_dungeon_get_thing_data_pc34(&v.l.t, v.p.potion)[3], 0x80 | 20);
        EXPECT_EQ(v.l.t.potions[tk1_thing_index(v.p.potion)].type, 20);
        EXPECT_EQ(v.live.slots[1], v.p.potion);
    }
    // A scroll is read; nothing changes.
    {
        Live v;
        v.slots[1] = v.p.scroll;
        ASSERT_TRUE(v.begin());
        const std::vector<uint8_t> stored = v.stored();
        Tk1V1InventoryUseResult r{};
        // Reading a scroll changes no statistics, so the call succeeds with a null statistics
        // pointer; opening a chest does too.
        ASSERT_EQ(tk1_v1_inventory_live_use_action_hand_pc34(&v.live, nullptr, nullptr, 0, &r), 1);
        EXPECT_EQ(r.kind, TK1_INVENTORY_USE_SCROLL);
        EXPECT_EQ(r.scroll_text_reference, 0x2A);
        EXPECT_EQ(v.stored(), stored);
    }
    // Armour is not used by the mouth.
    {
        Live v;
        v.slots[1] = v.p.armour;
        ASSERT_TRUE(v.begin());
        Tk1V1ConsumerStatistics s = stats();
        const Tk1V1InventoryLive before = v.live;
        const std::vector<uint8_t> stored = v.stored();
        EXPECT_EQ(tk1_v1_inventory_live_use_action_hand_pc34(&v.live, &s, nullptr, 0, nullptr), 0);
        expect_untouched(v, before, stored, "armour");
    }
}

TEST(Tk1Inventory, LiveChestOpenAndClose) {
    Live v;
    v.slots[1] = v.p.chest;
    v.slots[13] = v.p.armour;
    ASSERT_TRUE(v.begin());
    Tk1V1InventoryUseResult r{};
    ASSERT_EQ(tk1_v1_inventory_live_use_action_hand_pc34(&v.live, nullptr, nullptr, 0, &r), 1);
    EXPECT_EQ(r.kind, TK1_INVENTORY_USE_CHEST);
    EXPECT_EQ(v.live.open_chest, v.p.chest);
    // Opening spreads the chain over the chest slots from index 0 and leaves the rest empty.
    EXPECT_EQ(v.live.chest_slots[0], v.p.in_chest[0]);
    EXPECT_EQ(v.live.chest_slots[1], v.p.in_chest[1]);
    EXPECT_EQ(v.live.chest_slots[2], kNone);

    // Move the backpack armour into chest slot 5 and the food out.
    ASSERT_EQ(tk1_v1_inventory_live_click_slot_pc34(&v.live, 13), 1);
    ASSERT_EQ(tk1_v1_inventory_live_click_slot_pc34(&v.live, 35), 1);
    ASSERT_EQ(tk1_v1_inventory_live_click_slot_pc34(&v.live, 30), 1);
    ASSERT_EQ(tk1_v1_inventory_live_click_slot_pc34(&v.live, 14), 1);
    EXPECT_EQ(v.live.slots[14], v.p.in_chest[0]);

    Tk1V1ChestContents contents{};
    ASSERT_EQ(tk1_v1_inventory_live_close_chest_pc34(&v.live, &contents), 1);
    EXPECT_EQ(v.live.open_chest, kNone);
    EXPECT_EQ(v.live.chest_slots[5], kNone);
    // The chest now holds the torso armour it had, then the moved one.
    ASSERT_EQ(tk1_v1_chest_open_admit_f0333_pc34(&v.l.t, v.p.chest, &contents), 1);
    EXPECT_EQ(contents.count, 2u);
    EXPECT_EQ(contents.things[0], v.p.in_chest[1]);
    EXPECT_EQ(contents.things[1], v.p.armour);

    // Closing again has nothing open; the chest itself cannot go inside.
    const Tk1V1InventoryLive before = v.live;
    const std::vector<uint8_t> stored = v.stored();
    EXPECT_EQ(tk1_v1_inventory_live_close_chest_pc34(&v.live, &contents), 0);
    expect_untouched(v, before, stored, "close twice");
    ASSERT_EQ(tk1_v1_inventory_live_open_chest_pc34(&v.live, v.p.chest, &contents), 1);
    ASSERT_EQ(tk1_v1_inventory_live_click_slot_pc34(&v.live, 1), 1);  // pick the chest up
    // The two stored objects occupy chest slots 0 and 1, so slot 3 is free and the click itself is
    // accepted. Only the close refuses, since writing the links would make the chest part of its
    // own contents.
    ASSERT_EQ(tk1_v1_inventory_live_click_slot_pc34(&v.live, 33), 1);
    const Tk1V1InventoryLive inside = v.live;
    const std::vector<uint8_t> stored_inside = v.stored();
    EXPECT_EQ(tk1_v1_inventory_live_close_chest_pc34(&v.live, &contents), 0);
    expect_untouched(v, inside, stored_inside, "chest in itself");
    EXPECT_EQ(tk1_v1_inventory_live_open_chest_pc34(&v.live, v.p.armour, &contents), 0);
}

TEST(Tk1Inventory, ModelLoadChestAndRabbitsFoot) {
    Tk1V1Inventory m;
    ASSERT_EQ(TK1_V1_Inventory_InitPc34Compat(&m, 2), 1);
    EXPECT_EQ(TK1_V1_Inventory_InitPc34Compat(&m, 5), 0);
    // Set up again so that the steps below do not depend on what the refused call did to the
    // model.
    ASSERT_EQ(TK1_V1_Inventory_InitPc34Compat(&m, 2), 1);
    EXPECT_EQ(TK1_V1_Inventory_SetItemPc34Compat(&m, 2, 0, 5, 1, 0), 0);  // champion beyond the count

    // Rabbit's foot: +10 in the ready hand and in the backpack, none in a chest.
    const Tk1V1InventoryEntry foot = entry(TK1_INVENTORY_RABBITS_FOOT, 1, 0x0500);
    ASSERT_EQ(TK1_V1_Inventory_SetItemInPc34SourceSlotCompat(&m, 0, 0, &foot), 1);
    ASSERT_EQ(TK1_V1_Inventory_SetItemInPc34SourceSlotCompat(&m, 0, 20, &foot), 1);
    EXPECT_EQ(TK1_V1_Inventory_SetItemInPc34SourceSlotCompat(&m, 0, 30, &foot), 0);  // no chest open
    ASSERT_EQ(TK1_V1_Inventory_OpenChestPc34Compat(&m, 0, 77, &foot, 1), 1);
    EXPECT_EQ(TK1_V1_Inventory_GetPanelContentPc34Compat(&m), TK1_INVENTORY_PANEL_CHEST);
    // Three feet are present by now, but only the ones in the hand and the backpack count: 10 + 10
    // + 0 = 20.
    EXPECT_EQ(TK1_V1_Inventory_Pc34GetRabbitsFootLuckBonusCompat(&m, 0), 20);
    EXPECT_FALSE(TK1_V1_Inventory_Pc34AppliesRabbitsFootLuckModifierCompat(&foot, 30));
    EXPECT_TRUE(TK1_V1_Inventory_Pc34AppliesRabbitsFootLuckModifierCompat(&foot, 0));
    // Three objects of weight 1 make 3. The armour of weight 4 raises the load to 7 below, and
    // closing the chest hands its one object out and leaves 6.
    EXPECT_EQ(TK1_V1_Inventory_GetLoadPc34Compat(&m, 0), 3);  // the open chest counts

    // Chest slots of the model need the container bit.
    const Tk1V1InventoryEntry armour = entry(9, 4, 0x0008);
    ASSERT_EQ(TK1_V1_Inventory_SetMouseItemPc34Compat(&m, 0, &armour), 1);
    // The chest number 77 matches the open chest, so it is the armour's mask, lacking 0x0400, that
    // refuses. The armour stays on the mouse for the torso click that follows.
    EXPECT_EQ(TK1_V1_Inventory_ClickOpenChestSlotForThingPc34Compat(&m, 0, 77, 3), 0);
    EXPECT_EQ(TK1_V1_Inventory_ClickPc34SourceSlotCompat(&m, 0, 3), 1);  // torso
    EXPECT_EQ(TK1_V1_Inventory_GetLoadPc34Compat(&m, 0), 7);

    Tk1V1InventoryEntry out[8]{};
    // The result is the number of objects handed out. With nothing open it is 0, and a null output
    // array gives -1 even then, so callers can tell the two apart.
    EXPECT_EQ(TK1_V1_Inventory_CloseChestPc34Compat(&m, 0, out, 8), 1);
    EXPECT_EQ(out[0].object_id, TK1_INVENTORY_RABBITS_FOOT);
    EXPECT_EQ(TK1_V1_Inventory_CloseChestPc34Compat(&m, 0, out, 8), 0);
    EXPECT_EQ(TK1_V1_Inventory_CloseChestPc34Compat(&m, 0, nullptr, 8), -1);
    EXPECT_EQ(TK1_V1_Inventory_GetLoadPc34Compat(&m, 0), 6);

    // Replacing an open chest closes it first and tells how much it held.
    const Tk1V1InventoryEntry two[2] = {entry(3, 1, 0x400), entry(4, 1, 0x400)};
    ASSERT_EQ(TK1_V1_Inventory_OpenChestPc34Compat(&m, 0, 80, two, 2), 1);
    // Naming the chest that is already open gives 0 and keeps its contents, as the next call still
    // reports two objects.
    EXPECT_EQ(TK1_V1_Inventory_OpenChestReplacingCurrentPc34Compat(&m, 0, 80, two, 1), 0);
    EXPECT_EQ(TK1_V1_Inventory_OpenChestReplacingCurrentPc34Compat(&m, 0, 81, two, 1), 2);
    EXPECT_EQ(TK1_V1_Inventory_GetOpenChestThingPc34Compat(&m, 0), 81);

    // Hands: swap, pick up, drop; equip refuses to drop what the hand holds.
    ASSERT_EQ(TK1_V1_Inventory_SetItemPc34Compat(&m, 1, 5, 11, 2, 0), 1);
    ASSERT_EQ(TK1_V1_Inventory_SwapHandPc34Compat(&m, 1), 1);
    Tk1V1InventoryEntry e{};
    ASSERT_EQ(TK1_V1_Inventory_GetItemInPc34SourceSlotCompat(&m, 1, 1, &e), 1);
    EXPECT_EQ(e.object_id, 11);
    ASSERT_EQ(TK1_V1_Inventory_PickupMousePc34Compat(&m, 1, 6), 1);
    EXPECT_EQ(TK1_V1_Inventory_PickupMousePc34Compat(&m, 1, 6), 0);
    const Tk1V1InventoryEntry helmet = entry(12, 3, 0x0402);
    EXPECT_EQ(TK1_V1_Inventory_EquipPc34Compat(&m, 1, 2, &helmet), 0);  // the hand is full
    ASSERT_EQ(TK1_V1_Inventory_DropMousePc34Compat(&m, 1, 20), 1);
    EXPECT_EQ(TK1_V1_Inventory_EquipPc34Compat(&m, 1, 3, &helmet), 0);  // not a torso object
    ASSERT_EQ(TK1_V1_Inventory_EquipPc34Compat(&m, 1, 2, &helmet), 1);
    // Unequipping moves the helmet to the mouse, which is free because object 11 was dropped into
    // the backpack before.
    ASSERT_EQ(TK1_V1_Inventory_UnequipPc34Compat(&m, 1, 2), 1);
    ASSERT_EQ(TK1_V1_Inventory_GetMouseItemPc34Compat(&m, 1, &e), 1);
    EXPECT_EQ(e.object_id, 12);
    // The panel follows the object in the action hand, storage slot 6. The same object 44 gives
    // the chest panel when set without a mask, but the default panel once its mask is 0x200. The
    // panel is one value for the whole model, not one per champion.
    ASSERT_EQ(TK1_V1_Inventory_SetItemPc34Compat(&m, 1, 6, 44, 1, 0), 1);
    ASSERT_EQ(TK1_V1_Inventory_ApplyPanelRouteAfterClosePc34Compat(&m, 1), 1);
    EXPECT_EQ(TK1_V1_Inventory_GetPanelContentPc34Compat(&m), TK1_INVENTORY_PANEL_CHEST);
    ASSERT_EQ(TK1_V1_Inventory_SetItemWithAllowedSlotsPc34Compat(&m, 1, 6, 44, 1, 0, 0x200), 1);
    TK1_V1_Inventory_ApplyPanelRouteAfterClosePc34Compat(&m, 1);
    EXPECT_EQ(TK1_V1_Inventory_GetPanelContentPc34Compat(&m), TK1_INVENTORY_PANEL_DEFAULT);
}

TEST(Tk1Inventory, StatusHandBoxes) {
    // One value per champion, and a zero refuses that champion's boxes. A box number is twice the
    // champion index plus the hand, so box 5 is champion 2, hand 1.
    const int32_t values[4] = {1, 0, 1, 1};
    int champion = 9, hand = 9;
    EXPECT_EQ(TK1_V1_Inventory_ResolveStatusHandSlotBoxPc34Compat(5, 3, 0, 0, values, &champion, &hand), 1);
    EXPECT_EQ(champion, 2);
    EXPECT_EQ(hand, 1);
    // One reason per row: the open flag is set; box 7 is champion 3 of a party of 3; box 2 is
    // champion 1, whose value is 0; box 4 is champion 2, who matches ordinal 3 because ordinals
    // count from 1; box 8 is past the last champion.
    const struct {
        int box, count, ordinal, open;
    } refused[] = {{5, 3, 0, 1}, {7, 3, 0, 0}, {2, 3, 0, 0}, {4, 3, 3, 0}, {8, 4, 0, 0}};
    for (const auto &r : refused) {
        EXPECT_EQ(TK1_V1_Inventory_ResolveStatusHandSlotBoxPc34Compat(r.box, r.count, r.ordinal, r.open, values,
                                                                      &champion, &hand),
                  0)
            << r.box;
        // A refusal overwrites both outputs with -1, so results of an earlier call cannot be
        // mistaken for new ones.
        EXPECT_EQ(champion, -1);
        EXPECT_EQ(hand, -1);
    }
}

TEST(Tk1Inventory, SlotPlacement) {
    // The rule depends on the combination of bits, not on single ones. 0x600 gives the same rule
    // as 0x200, yet 0x500 gives 7 although 0x100 alone gives 3, so the container bit cannot simply
    // be stripped first.
    const struct {
        int mask, rule;
    } rules[] = {{0, 7}, {0x400, 6}, {0x200, 1}, {0x600, 1}, {0x40C, 2}, {0x100, 3}, {0x101, 3},
                 {0xC0, 4}, {0xFFFF, 5}, {0x500, 7}, {0x3E, 7}};
    for (const auto &r : rules) EXPECT_EQ(tk1_v1_inventory_slot_placement_rule_for_pc34(r.mask), r.rule) << r.mask;

    // Entries missing from taken are zero, meaning free. For mask 0x80, taking the fourth entry
    // gives slot 8, taking the fifth as well gives 9, and with the sixth gone nothing is left and
    // the result is -1. For mask 0xFFFF, choice 3 gives 29 - 3 = 26, a negative choice falls back
    // to 29, and 4 is out of range.
    const struct {
        int mask, taken[6], choice, slot;
    } picks[] = {
        {0x420, {0}, 0, 5},          {0x100, {1, 1}, 0, -1},        {0x40, {0, 0, 1}, 0, -1},
        {0x80, {0, 0, 0, 1}, 0, 8},  {0x80, {0, 0, 0, 1, 1}, 0, 9}, {0x80, {0, 0, 0, 1, 1, 1}, 0, -1},
        {0xFFFF, {0}, -3, 29},       {0xFFFF, {0}, 3, 26},          {0xFFFF, {0}, 4, -1},
    };
    for (const auto &p : picks)
        EXPECT_EQ(tk1_v1_inventory_slot_placement_pick_pc34(p.mask, p.taken[0], p.taken[1], p.taken[2],
                                                            p.taken[3], p.taken[4], p.taken[5], p.choice),
                  p.slot)
            << p.mask;

    Tk1V1SlotPlacementProbe probe{};
    EXPECT_EQ(tk1_v1_inventory_slot_placement_probe_pc34(&probe), 1);
    EXPECT_EQ(probe.case_count, 12);
    Tk1V1SlotPlacementSpec spec{};
    ASSERT_EQ(tk1_v1_inventory_slot_placement_spec_pc34(&spec), 1);
    // Position 6 leads to slot 10, while the backpack positions 13 and 29 stand for themselves.
    EXPECT_EQ(spec.order[6], 10);
    EXPECT_EQ(spec.order[13], 13);
    EXPECT_EQ(spec.order[29], 29);
}
