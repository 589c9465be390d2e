// Item definitions from the synthetic ITEM.IBS, the floor, gold, loot and
// the inventory module.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/zorva_disc_files.h"
#include "zorva/rules/zorva_items.h"

namespace {

constexpr size_t k_item_records = 0x0800;  // the 40-byte item records in the file

const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Definitions, floor items and gold piles are kept in global tables that outlive a single test.
// Clearing them before each one keeps results independent of run order; the inventory test, for
// one, counts on an empty definition table.
class ZorvaItems : public ::testing::Test {
protected:
    void SetUp() override {
        zorva_itemdef_clear_ibs_declarations();
        zorva_floor_init();
        zorva_gold_init();
    }
};

TEST_F(ZorvaItems, DefinitionsFromTheBank) {
    const std::string &ibs = gktest::zorva_disc_file("ITEM.IBS");
    auto bank = std::make_unique<ZorvaItemBank>();
    ASSERT_EQ(zorva_v1_item_ibs_parse_verified(u8(ibs), ibs.size(), 1, bank.get()), 0);
    zorva_itemdef_bind_ibs_bank(bank.get(), 0);
    EXPECT_EQ(zorva_itemdef_count(), 0);
    // A count above the bank's size is held at 243, so the indices run from 0 to 242.
    zorva_itemdef_bind_ibs_bank(bank.get(), 500);
    ASSERT_EQ(zorva_itemdef_count(), 243);
    EXPECT_EQ(zorva_itemdef_get(243), nullptr);
    EXPECT_EQ(zorva_itemdef_get(-1), nullptr);
    // The file's raw records bind the same definitions.
    ZorvaItemDef from_bank[243];
    // The definitions are copied by value, because the raw bind further down refills the table
    // that these pointers lead into.
    for (int i = 0; i < 243; ++i) from_bank[i] = *zorva_itemdef_get(i);
    EXPECT_EQ(from_bank[7].weight, bank->attribute4[7]);
    EXPECT_EQ(from_bank[7].values[1], bank->image_ref[7]);
    EXPECT_EQ(from_bank[7].value_word, bank->attribute_word6[7]);
    // Only a pointer and a record count are passed, so the caller must vouch for the length: 243 *
    // 40 = 9,720 bytes from offset 2,048, or 11,768 bytes in the file.
    zorva_itemdef_bind_ibs_raw(u8(ibs) + k_item_records, 243);
    ASSERT_EQ(zorva_itemdef_count(), 243);
    for (int i = 0; i < 243; ++i) {
        const ZorvaItemDef *d = zorva_itemdef_get(i);
        const ZorvaItemDef &e = from_bank[i];
        // Fields are compared one by one, since a memcmp over the whole struct could also compare
        // padding bytes.
        ASSERT_TRUE(d->category == e.category && d->placement_bits == e.placement_bits &&
                    d->second_byte == e.second_byte && d->weight == e.weight &&
                    d->value_word == e.value_word && std::memcmp(d->bytes3, e.bytes3, 3) == 0 &&
                    std::memcmp(d->values, e.values, sizeof e.values) == 0)
            << i;
        ASSERT_LE(d->category, 8);
        // Neither bind supplies damage. A definition that needs it has to be set by hand, as the
        // inventory test does.
        ASSERT_EQ(d->damage, 0);
    }

    const struct {
        int category;
        const char *name;
    } names[] = {{0, "Weapon"}, {1, "Armour"},  {4, "Scroll"},  {5, "Unknown"},
                 {7, "Misc"},   {8, "Unknown"}, {-1, "Unknown"}};
    for (const auto &n : names) EXPECT_STREQ(zorva_itemdef_category_name(n.category), n.name);

    const int32_t categories[2] = {3, 12}, weights[2] = {5, 6};
    const uint16_t c5[2] = {70, 71};
    // Null columns are allowed here and read as 0xFFFF, while c5 fills values[4]. Category 12 is
    // held at 8, the highest one.
    zorva_itemdef_bind_ibs_declarations(categories, weights, nullptr, nullptr, c5, nullptr, nullptr,
                                        2);
    ASSERT_EQ(zorva_itemdef_count(), 2);
    EXPECT_EQ(zorva_itemdef_get(1)->category, 8);
    EXPECT_EQ(zorva_itemdef_get(1)->values[0], 0xFFFF);
    EXPECT_EQ(zorva_itemdef_get(1)->values[4], 71);
    EXPECT_EQ(zorva_itemdef_get(1)->values[2], 0xFFFF);
    // The category column is required. Without it the bind fails and also drops the two
    // definitions bound before, so the count goes from 2 to 0.
    zorva_itemdef_bind_ibs_declarations(nullptr, weights, nullptr, nullptr, c5, nullptr, nullptr,
                                        2);
    EXPECT_EQ(zorva_itemdef_count(), 0);
}

TEST_F(ZorvaItems, FloorAndGold) {
    // A dropped item is kept and can be picked up again.
    const int index = zorva_floor_drop(5, 6, 66, 1);
    ASSERT_EQ(index, 0);
    EXPECT_EQ(zorva_floor_count_at(5, 6), 1);
    int item = -1, count = -1, a = -1, b = -1, source = 0;
    // The return value is the record's index in the floor table. A plain drop names no source, so
    // source reads -1 and the extra value a reads 0.
    EXPECT_EQ(zorva_floor_get_at_source(5, 6, 0, &item, &count, &a, &b, &source), 0);
    EXPECT_EQ(item, 66);
    EXPECT_EQ(source, -1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(zorva_floor_pickup(index, &item, &count), 0);
    EXPECT_EQ(item, 66);
    EXPECT_EQ(g_floor_item_count, 0);
    EXPECT_EQ(zorva_floor_drop(64, 0, 1, 1), -1);
    EXPECT_EQ(zorva_floor_drop(0, -1, 1, 1), -1);

    // Picking up record 0 of three moves record 2 into its place.
    for (int i = 0; i < 3; ++i) zorva_floor_drop_source(1, 1, 10 + i, 1, 1, 2, i);
    EXPECT_EQ(zorva_floor_pickup(0, &item, nullptr), 0);
    EXPECT_EQ(item, 10);
    EXPECT_EQ(g_floor_items[0].item, 12);
    // The third argument counts items on that square, while the result is a table index. After the
    // pickup the table holds 12, 11, so the second item is 11 at index 1. An index kept across a
    // pickup may therefore name another item.
    EXPECT_EQ(zorva_floor_get_at(1, 1, 1, &item, nullptr), 1);
    EXPECT_EQ(item, 11);
    EXPECT_EQ(zorva_floor_get_at(1, 1, 2, &item, nullptr), -1);
    EXPECT_EQ(zorva_floor_pickup(5, &item, nullptr), -1);
    // Raising the count by hand imitates a full table without real records behind it, so the floor
    // has to be reset before it is used again.
    g_floor_item_count = ZORVA_FLOOR_MAX_ITEMS;
    EXPECT_EQ(zorva_floor_drop(1, 1, 1, 1), -1);  // full
    zorva_floor_init();

    // Each new square opens a pile and returns its index, which fills all 64 places. Adding to
    // square (3, 0) later needs no new pile: 10 + 5 = 15.
    for (int i = 0; i < 64; ++i) ASSERT_EQ(zorva_gold_add(i, 0, 10), i);
    EXPECT_EQ(zorva_gold_add(0, 1, 10), -1);  // a 65th pile
    EXPECT_EQ(zorva_gold_add(3, 0, 5), 3);    // an existing pile never fails
    EXPECT_EQ(zorva_gold_at(3, 0), 15);
    zorva_gold_remove(3, 0);
    EXPECT_EQ(zorva_gold_at(3, 0), 0);
    // Removal moves the last pile, the one at x 63, into the gap, just as the floor table does.
    EXPECT_EQ(g_gold_piles[3].x, 63);
    int amount = 0;
    EXPECT_EQ(zorva_gold_pickup(&amount), 1);
    // Every pile left holds 10, so the expected amount does not depend on which one is taken.
    EXPECT_EQ(amount, 10);
    zorva_gold_init();
    // A zero amount is refused and opens no pile, which is why the pickup after it finds nothing.
    EXPECT_EQ(zorva_gold_add(1, 1, 0), -1);
    EXPECT_EQ(zorva_gold_pickup(&amount), 0);
}

TEST_F(ZorvaItems, LootUseAndCursor) {
    const uint8_t a[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 200}, z[10] = {};
    ZorvaLootEntry entries[10] = {};
    EXPECT_EQ(zorva_build_loot_table(entries, 10, a, z, z, a, 4), 4);
    EXPECT_EQ(entries[3].a, 4);
    // Only the four requested entries are written; the fifth keeps the 0 from its initialiser.
    EXPECT_EQ(entries[4].a, 0);
    EXPECT_EQ(zorva_build_loot_table(entries, 10, a, z, z, a, 10), 10);
    // Read as a signed byte, 200 would come out as -56.
    EXPECT_EQ(entries[9].d, 200);  // widened without sign
    EXPECT_EQ(zorva_build_loot_table(entries, 0, a, z, z, a, 4), 0);
    EXPECT_EQ(zorva_build_loot_table(entries, 3, a, nullptr, z, a, 4), 0);
    int items[2];
    EXPECT_EQ(zorva_drops_roll(1, 0, 0, items, items, 2), 0);

    ZorvaItemDef potion{};
    EXPECT_EQ(zorva_v1_item_use(nullptr, 0, &potion).status, 3);
    EXPECT_EQ(
        zorva_v1_item_use(reinterpret_cast<const ZorvaChampion *>(&potion), 0, &potion).target, -1);
    EXPECT_EQ(zorva_v1_potion_effect(&potion).status, 0);
    EXPECT_EQ(zorva_v1_item_can_use(), 0);

    ZorvaCursor cursor;
    // The local cursor has no initial values, so it must be cleared before its first use.
    zorva_cursor_clear(&cursor);
    EXPECT_EQ(zorva_cursor_can_pickup(&cursor), 1);
    EXPECT_EQ(zorva_cursor_place(&cursor), -1);
    EXPECT_EQ(zorva_cursor_pickup(&cursor, 4, 1, 2, 3), 0);
    // The cursor holds one item at a time. A second pickup is refused and leaves item 4 in place
    // for the next call to put down.
    EXPECT_EQ(zorva_cursor_pickup(&cursor, 5, 1, 2, 3), -1);
    EXPECT_EQ(zorva_cursor_place(&cursor), 4);
    EXPECT_EQ(cursor.last, -1);
}

TEST_F(ZorvaItems, InventoryModule) {
    // 0 a sword, 1 a helmet (placement bit 0), 2 a ring with neither
    // damage nor armour, 3 stackable arrows, 4 not wearable.
    ZorvaItemDef d{};
    d.use_flags = 2;
    d.damage = 5;
    d.weight = 3;
    zorva_itemdef_set(0, &d);
    // Clearing d between items keeps fields from leaking on; otherwise the helmet would inherit
    // the sword's damage of 5.
    d = {};
    d.use_flags = 2;
    d.armour = 2;
    d.placement_bits = 1;
    d.weight = 2;
    d.category = 1;
    zorva_itemdef_set(1, &d);
    d = {};
    d.use_flags = 2;
    zorva_itemdef_set(2, &d);
    d = {};
    // Flag 4 makes an item stackable and flag 2 makes it wearable. The arrows have only the first,
    // so adding 5 and then 2 gives one slot of 7, and equipping them fails.
    d.use_flags = 4;
    d.weight = 1;
    zorva_itemdef_set(3, &d);
    d = {};
    zorva_itemdef_set(4, &d);
    ASSERT_EQ(zorva_itemdef_count(), 5);

    ZorvaInvSlot slots[8];
    zorva_inventory_init(slots, 8);
    EXPECT_EQ(zorva_inventory_add(slots, 8, 0, 1), 0);
    EXPECT_EQ(zorva_inventory_add(slots, 8, 3, 5), 1);
    EXPECT_EQ(zorva_inventory_add(slots, 8, 3, 2), 1);  // stacked
    EXPECT_EQ(slots[1].count, 7);
    EXPECT_EQ(zorva_inventory_add(slots, 8, 1, 1), 2);
    EXPECT_EQ(zorva_inventory_add(slots, 8, 2, 1), 3);
    EXPECT_EQ(zorva_inventory_add(slots, 8, 99, 1), -1);
    // Weight is multiplied by the count: sword 3, seven arrows 7 and helmet 2 make 12, and the
    // ring adds nothing.
    EXPECT_EQ(zorva_inventory_weight(slots, 8), 3 + 7 + 2);
    EXPECT_EQ(zorva_inventory_count_category(slots, 8, 1), 1);
    EXPECT_EQ(zorva_inventory_find(slots, 8, 2), 3);

    // hand 6, bit 5 -> 5, bit 0 -> 0 ... default 7.
    auto equip = [&](int from) {
        return zorva_inventory_equip(slots, from, 6, 5, 0, 0, 4, 7, 4, 4, 4);
    };
    // Damage sends an item to the hand, while armour goes by its placement bit. The result is the
    // destination slot, and the slot it came from is emptied.
    EXPECT_EQ(equip(0), 6);  // the sword to the hand
    EXPECT_EQ(slots[6].item, 0);
    EXPECT_EQ(slots[0].item, -1);
    EXPECT_EQ(equip(2), 4);  // the helmet's bit 0
    EXPECT_EQ(slots[4].item, 1);
    // The ring has neither damage nor armour: refused, and it stays put.
    EXPECT_EQ(equip(3), -1);
    EXPECT_EQ(slots[3].item, 2);
    EXPECT_EQ(equip(1), -1);  // arrows are not wearable
    // Unequipping uses the first empty slot. Slots 0 and 2 are both free by now, so the sword
    // returns to 0.
    EXPECT_EQ(zorva_inventory_unequip(slots, 8, 6), 0);
    EXPECT_EQ(slots[0].item, 0);
    EXPECT_EQ(zorva_inventory_move(slots, 0, 7), 0);
    EXPECT_EQ(slots[7].item, 0);
    EXPECT_EQ(slots[0].item, -1);
    EXPECT_EQ(zorva_inventory_move(slots, -1, 7), -1);
    // The lookup returns the table's own definition, not a copy, and null once the slot is empty.
    EXPECT_EQ(zorva_inventory_get(slots, 7), zorva_itemdef_get(0));
    zorva_inventory_remove(slots, 7);
    EXPECT_EQ(zorva_inventory_get(slots, 7), nullptr);
}

}  // namespace
