/*
 * Checks the item rules against expected numbers: weights, values, champion loads, attribute
 * boosts, possession slots, coin counts, slot order, icon frames and object commands. One item
 * table is built from the synthetic edition on first use and then shared as a constant. Tests that
 * need items copy it, pick entries by database number, overwrite the fields that matter and pass a
 * non-owning view to the rule. The rules report through their return value and a receipt, so a
 * partial or refused result can be told from a full one. The first test ties the table to the live
 * weight rule; the others work from numbers set by hand.
 */
#include "tk2/unwired/tk2_unwired_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_synthetic_edition.h"
#include "support/tk2_unwired_tables.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/rules/tk2_v1_item_weight.h"

namespace {

// The synthetic edition's item table, built once.
struct EditionItems {
    // Outlives the dungeon and the graphics loader, which are both local to the constructor.
    std::vector<Tk2ItemEntry> entries;
    bool ok = false;
    // weighed counts the entries the live rule gives a weight for, compared those where the table
    // rule gives the same weight. Equal counts mean full agreement.
    int weighed = 0, compared = 0;
    EditionItems() {
        const gktest::Tk2EditionFiles &files = gktest::tk2_edition_files();
        gktest::Tk2Loaded d(files.dos_dungeon);
        Tk2GdatLoader g{};
        // The dungeon is tested first, so a failed load never starts the graphics loader and there
        // is nothing to free on the early return. ok then stays false and entries stays empty.
        if (!d.ok || tk2_v1_asset_loader_init(&g, files.dos_graphics.data(), files.dos_graphics.size()) != 0)
            return;
        entries = gktest::tk2_unwired_item_entries(d.get(), &g);
        // Every item the live weight rule weighs weighs the same here.
        const Tk2ItemTable t{entries.data(), static_cast<uint16_t>(entries.size())};
        for (const Tk2ItemEntry &e : entries) {
            Tk2WeightRecord live{};
            // Entries the live rule declines are left out of both counts, so they can't show up as
            // a mismatch.
            if (!tk2_v1_query_source_item_weight(e.link, d.get(), &g, &live)) continue;
            ++weighed;
            if (tk2_v1_wmproject_query_item_weight(&t, e.link, nullptr) == live.weight) ++compared;
        }
        // Has to follow the loop, since the live rule reads through g for every entry.
        tk2_v1_asset_loader_free(&g);
        // Says only that the table has entries. Agreement of the weights is left to the counters,
        // which a test compares.
        ok = !entries.empty();
    }
};

// The function-local static is built at the first call, so the edition is loaded once however many
// tests ask for it.
const EditionItems &edition_items() {
    static const EditionItems items;
    return items;
}

// Returns a fresh copy, so a test can rewrite links, weights and charges without changing what the
// next test sees.
std::vector<Tk2ItemEntry> edition_table() { return edition_items().entries; }

// Bits 10 to 13 of a link hold the database number and the low ten bits the index: 0x1405 is
// database 5, index 5. The mask drops the top two bits. The pointer goes into t, so it is good
// only until t grows; null means no entry of that database.
Tk2ItemEntry *first_of(std::vector<Tk2ItemEntry> &t, int database) {
    for (Tk2ItemEntry &e : t)
        if (((e.link >> 10) & 15) == database) return &e;
    return nullptr;
}

// Borrows the vector's storage. Growing or destroying the vector invalidates the view, and the
// count must fit in 16 bits.
Tk2ItemTable view(const std::vector<Tk2ItemEntry> &t) {
    return {t.data(), static_cast<uint16_t>(t.size())};
}

}  // namespace

TEST(Tk2UnwiredItems, TheEditionsItemTableWeighsAsTheLiveRule) {
    const EditionItems &items = edition_items();
    ASSERT_TRUE(items.ok);
    // Without a lower bound, the equality below would also hold for a table in which nothing was
    // weighed.
    EXPECT_GT(items.weighed, 10);
    EXPECT_EQ(items.compared, items.weighed);
    // Later tests look up entries by database number within this range, so a gap here explains
    // their failures.
    for (int db = 5; db <= 10; ++db) {
        std::vector<Tk2ItemEntry> t = edition_table();
        EXPECT_NE(first_of(t, db), nullptr) << db;
    }
}

TEST(Tk2UnwiredItems, ContainersAddTheirContentsUnlessClosedAndMoneyBoxesCountCoins) {
    std::vector<Tk2ItemEntry> t = edition_table();
    ASSERT_FALSE(t.empty());
    Tk2ItemEntry *box = first_of(t, 9);
    Tk2ItemEntry *coin = first_of(t, 10);
    Tk2ItemEntry *sword = first_of(t, 5);
    ASSERT_TRUE(box && coin && sword);
    // The box holds one sword of weight 30 and one stack of three coins of
    // weight 2.
    for (Tk2ItemEntry &e : t) e.next = 0xFFFF;
    // Attribute 1 is the item's own weight and attribute 52 a weight added per charge. Zeroing 52
    // keeps charge bits out of the expected sums.
    box->attributes[1] = 100;
    box->attributes[52] = 0;
    // Contents form a chain: first_content names the first item, each next the following one, and
    // 0xFFFF ends it.
    box->first_content = sword->link;
    box->closed = 0;
    box->moneybox = 0;
    sword->next = coin->link;
    sword->attributes[1] = 30;
    sword->attributes[52] = 0;
    coin->attributes[1] = 2;
    coin->attributes[52] = 0;
    // The top two bits of a coin's charge hold the stack size less one, so 2 stands for three
    // coins.
    coin->charge = 2 << 14;
    coin->next = 0xFFFF;
    struct Case {
        uint8_t closed, moneybox;
        int32_t weight, value_of_coins;
    } cases[] = {
        {1, 0, 100, 0},
        {0, 0, 100 + 30 + 2, 0},  // a coin outside a money box is an item like any
        {0, 1, 100 + 30 + 2, 6},  // (3 x 2 + 4) / 5 = 2
    };
    for (const Case &c : cases) {
        box->closed = c.closed;
        box->moneybox = c.moneybox;
        const Tk2ItemTable v = view(t);
        Tk2ItemValueReceipt r;
        EXPECT_EQ(tk2_v1_wmproject_query_item_weight(&v, box->link, &r), c.weight) << int(c.closed) << int(c.moneybox);
        EXPECT_EQ(r.ok, 1u);
        // The receipt keeps the coin sum before the division: 3 x 2 = 6, though only 2 goes into
        // the weight.
        EXPECT_EQ(r.coins, c.value_of_coins);
    }
    // Coin weights sum before the fifth is taken: 4 stacks of 3 at 2 weigh
    // (24 + 4) / 5 = 5 in all, not 4 x 2.
    box->moneybox = 1;
    box->first_content = coin->link;
    // Copied after the edits above, so the copy has the money box flag set. box and coin still
    // point into t, not into this vector.
    std::vector<Tk2ItemEntry> more = t;
    uint16_t prev = 0xFFFF;
    for (int i = 0; i < 4; ++i) {
        Tk2ItemEntry c = *coin;
        c.link = static_cast<uint16_t>(10 << 10 | (1000 + i));
        // The chain is built from its tail: the first coin gets 0xFFFF and each later one points
        // at the coin before it, so prev ends up as the head.
        c.next = prev;
        prev = c.link;
        more.push_back(c);
    }
    // Looked up only after the last push_back, which may have moved the entries.
    Tk2ItemEntry *mbox = first_of(more, 9);
    mbox->first_content = prev;
    const Tk2ItemTable mv = view(more);
    EXPECT_EQ(tk2_v1_wmproject_query_item_weight(&mv, mbox->link, nullptr), 100 + 5);
}

TEST(Tk2UnwiredItems, ACycleOfContentsStopsAtThirtyTwoWithAPartialTotal) {
    std::vector<Tk2ItemEntry> t = edition_table();
    Tk2ItemEntry *box = first_of(t, 9);
    Tk2ItemEntry *a = first_of(t, 5);
    Tk2ItemEntry *b = first_of(t, 6);
    ASSERT_TRUE(box && a && b);
    box->closed = box->moneybox = 0;
    box->attributes[1] = 1;
    box->attributes[52] = 0;
    box->first_content = a->link;
    a->next = b->link;
    b->next = a->link;  // a -> b -> a ...
    a->attributes[1] = 10;
    b->attributes[1] = 100;
    a->attributes[52] = b->attributes[52] = 0;
    const Tk2ItemTable v = view(t);
    Tk2ItemValueReceipt r;
    // The 32 contents walked are 16 rounds of a and b at 10 + 100 each, plus the box's own 1,
    // giving 1761. The partial total is still returned; only the receipt shows that it was cut
    // short.
    EXPECT_EQ(tk2_v1_wmproject_query_item_weight(&v, box->link, &r), 1 + 16 * 110);
    EXPECT_EQ(r.ok, 0u);
    EXPECT_EQ(r.too_many_contents, 1);
    EXPECT_EQ(r.contents, 32);
    // A content missing from the table stops the walk too.
    b->next = 0x1234;
    const Tk2ItemTable v2 = view(t);
    // a and b are added before the unknown link is reached, so the total is 1 + 10 + 100 = 111.
    EXPECT_EQ(tk2_v1_wmproject_query_item_weight(&v2, box->link, &r), 1 + 110);
    EXPECT_EQ(r.content_missing, 1);
    // A box that holds itself (and follows itself): 32 contents at each of
    // 33 levels without a bound on the whole walk.
    box->first_content = box->link;
    box->next = box->link;
    const Tk2ItemTable v3 = view(t);
    // The total is not checked, since it depends on where the walk is cut. What counts is that the
    // call returns, marks itself exhausted and visits no more than 32 x 33 = 1056 contents.
    tk2_v1_wmproject_query_item_weight(&v3, box->link, &r);
    EXPECT_EQ(r.exhausted, 1);
    EXPECT_EQ(r.ok, 0u);
    EXPECT_LE(r.contents, 32 * 33);
}

TEST(Tk2UnwiredItems, ChargesAndPotionValues) {
    std::vector<Tk2ItemEntry> t = edition_table();
    Tk2ItemEntry *potion = first_of(t, 8);
    Tk2ItemEntry *weapon = first_of(t, 5);
    ASSERT_TRUE(potion && weapon);
    // A potion is worth half its attribute plus the other half scaled by power out of 255. With
    // 101 the half is 50, so power 128 gives 50 + 6400 / 255 = 75, and full power gives 100, not
    // 101.
    potion->attributes[2] = 101;
    potion->attributes[53] = 0;
    weapon->attributes[1] = 40;
    weapon->attributes[52] = 3;
    weapon->attributes[2] = 7;
    // The per-charge amount sits 51 places after its base attribute: 52 goes with 1 and 53 with 2.
    // Six charges give a weight of 40 + 18 = 58 and a value of 7 + 30 = 37.
    weapon->attributes[53] = 5;
    weapon->charge = 6 << 10;  // six charges
    struct Case {
        uint8_t power;
        int32_t value;
    } cases[] = {{0, 50}, {255, 100}, {128, 50 + 50 * 128 / 255}};
    for (const Case &c : cases) {
        potion->charge = c.power;
        const Tk2ItemTable v = view(t);
        EXPECT_EQ(tk2_v1_wmproject_query_item_value(&v, potion->link, 2, nullptr), c.value) << int(c.power);
    }
    const Tk2ItemTable v = view(t);
    EXPECT_EQ(tk2_v1_wmproject_query_item_weight(&v, weapon->link, nullptr), 40 + 3 * 6);
    EXPECT_EQ(tk2_v1_wmproject_query_item_value(&v, weapon->link, 2, nullptr), 7 + 5 * 6);
    EXPECT_EQ(tk2_v1_wmproject_query_item_value(&v, weapon->link, 54, nullptr), 0);
    // 0xFFFF stands for no item and is worth 0 rather than being an error.
    EXPECT_EQ(tk2_v1_wmproject_query_item_value(&v, 0xFFFF, 1, nullptr), 0);
    Tk2ItemValueReceipt r;
    // Enters the recursion directly at level 33, which is past the limit: the result is 0 and the
    // receipt says why.
    EXPECT_EQ(tk2_v1_wmproject_query_item_value_depth(&v, weapon->link, 1, 33, 0, &r), 0);
    EXPECT_EQ(r.too_deep, 1);
}

TEST(Tk2UnwiredItems, ModesKeepSumsToTheirWidth) {
    std::vector<Tk2ItemEntry> t = edition_table();
    Tk2ItemEntry *box = first_of(t, 9);
    Tk2ItemEntry *a = first_of(t, 5);
    ASSERT_TRUE(box && a);
    box->closed = box->moneybox = 0;
    box->first_content = a->link;
    box->attributes[52] = a->attributes[52] = 0;
    a->next = 0xFFFF;
    struct Case {
        uint16_t box_weight, item_weight;
        // mode0 keeps the full sum, mode1 wraps it to unsigned 16 bits and mode2 to signed 16
        // bits. So 40000 stays as it is in mode1 but becomes -25536 in mode2, while 65536 becomes
        // 0 in both.
        int32_t mode0, mode1, mode2;
    } cases[] = {
        {100, 200, 300, 300, 300},
        {40000, 30000, 70000, 70000 - 65536, 70000 - 65536},
        {40000, 0, 40000, 40000, 40000 - 65536},
        {65535, 1, 65536, 0, 0},
        {0x8000, 0x8000, 65536, 0, 0},
        {30000, 5000, 35000, 35000, 35000 - 65536},
    };
    for (const Case &c : cases) {
        box->attributes[1] = c.box_weight;
        a->attributes[1] = c.item_weight;
        const Tk2ItemTable v = view(t);
        EXPECT_EQ(tk2_v1_wmproject_query_item_weight(&v, box->link, nullptr), c.mode0) << c.box_weight;
        EXPECT_EQ(tk2_v1_wmproject_query_item_weight_spx_v5(&v, box->link, nullptr), c.mode1) << c.box_weight;
        EXPECT_EQ(tk2_v1_wmproject_query_item_weight_dos(&v, box->link, nullptr), c.mode2) << c.box_weight;
    }
    // Signed halves in mode 2: a potion of value 0xFFF0 (-16) stays as it
    // is (not above 1), one of 0x7FFF halves.
    Tk2ItemEntry *potion = first_of(t, 8);
    ASSERT_TRUE(potion);
    potion->attributes[53] = 0;
    potion->charge = 255;
    potion->attributes[2] = 0xFFF0;
    const Tk2ItemTable v = view(t);
    EXPECT_EQ(tk2_v1_wmproject_query_item_value_dos(&v, potion->link, 2, nullptr), -16);
    // Read as unsigned, 0xFFF0 is 65520 and halves to 32760. Power 255 adds the whole second half,
    // which gives 65520 again.
    EXPECT_EQ(tk2_v1_wmproject_query_item_value(&v, potion->link, 2, nullptr), 0x7FF8 + 0x7FF8);
}

TEST(Tk2UnwiredItems, ChampionLoadAddsTheOpenContainer) {
    std::vector<Tk2ItemEntry> t = edition_table();
    Tk2ItemEntry *box = first_of(t, 9);
    Tk2ItemEntry *a = first_of(t, 5);
    Tk2ItemEntry *b = first_of(t, 6);
    ASSERT_TRUE(box && a && b);
    for (Tk2ItemEntry *e : {box, a, b}) e->attributes[52] = 0;
    box->attributes[1] = 5;
    box->closed = box->moneybox = 0;
    // The box's own chain is empty, so b's weight can reach the load only through possession slot
    // 30.
    box->first_content = 0xFFFF;
    a->attributes[1] = 20;
    b->attributes[1] = 7;
    Tk2ItemChampion c{};
    // 0xFFFF marks an empty slot. The zeros left by the initializer would read as link 0 instead.
    std::fill(std::begin(c.possessions), std::end(c.possessions), uint16_t{0xFFFF});
    c.possessions[0] = a->link;
    c.possessions[1] = box->link;
    c.possessions[30] = b->link;
    c.hands[1] = box->link;
    c.open_hand = 1;
    // The carried sword and box weigh 20 + 5 = 25. The 7 in slot 30 is added only while the
    // container is open and open_by names this champion. open_by counts from one, so 3 matches
    // champion 2 and 2 does not.
    struct Case {
        uint8_t open_by, closed;
        int32_t load;
    } cases[] = {{3, 0, 32}, {2, 0, 25}, {3, 1, 25}};
    for (const Case &k : cases) {
        c.open_by = k.open_by;
        box->closed = k.closed;
        const Tk2ItemTable v = view(t);
        // Starts at a value no case expects, so a load that is never written shows up.
        int32_t load = -1;
        Tk2PlayerWeightReceipt r;
        EXPECT_EQ(tk2_v1_wmproject_calc_player_weight(&v, 2, &c, &load, &r), 1);
        EXPECT_EQ(load, k.load) << int(k.open_by) << int(k.closed);
        EXPECT_EQ(r.constant, 4096);
    }
}

// The excess is current plus boost minus maximum. While it is larger than 20 in size and has the
// sign of the boost, the boost loses a quarter, rounded down, but at least 1, and the excess
// shrinks by 20. An excess of 160 takes seven steps, because the 20 left over no longer counts.
// The result is held between 10 and 220, and it may pass the maximum, as 65 over 40 shows.
TEST(Tk2UnwiredItems, BoostsLoseAQuarterPerTwentyOfExcess) {
    struct Case {
        uint8_t current, maximum;
        int boost, result;
    } cases[] = {
        {50, 40, 20, 65},   // excess 30: one step, 20 - 5
        {50, 40, 5, 55},    // excess 15: none
        {15, 15, -10, 10},  // 5 is raised to 10
        {210, 220, 20, 220},
        {100, 40, 30, 111},  // excess 90: four steps, 30 23 18 14 11
        {60, 200, -20, 56},  // excess -160: seven steps, -20 down to -4
        {100, 40, -20, 80},  // excess of the other sign: none
    };
    for (const Case &c : cases) {
        // Attributes are stored as pairs of current and maximum, so attribute 1 is at bytes 2 and
        // 3.
        uint8_t attributes[4] = {0, 0, c.current, c.maximum};
        Tk2BoostReceipt r;
        ASSERT_EQ(tk2_v1_wmproject_boost_attribute(attributes, 1, c.boost, &r), 1);
        EXPECT_EQ(attributes[2], c.result) << int(c.current) << " " << c.boost;
        EXPECT_EQ(attributes[3], c.maximum);
    }
}

TEST(Tk2UnwiredItems, PossessionSlots) {
    uint16_t p[38];
    std::fill(std::begin(p), std::end(p), uint16_t{0xFFFF});
    Tk2PossessionReceipt r;
    // The top two bits of the link are cleared on storing: 0xC405 becomes 0x0405.
    ASSERT_EQ(tk2_v1_wmproject_equip_item_to_inventory(p, 0, 0xC405, 33, &r), 1);
    EXPECT_EQ(p[30 + 3], 0x0405);
    // There are 38 slots, so 37 is the last valid one. An out-of-range slot, an empty link and a
    // null receipt are each refused, and the last two leave slot 3 empty.
    EXPECT_EQ(tk2_v1_wmproject_equip_item_to_inventory(p, 0, 0x1405, 38, &r), 0);
    EXPECT_EQ(tk2_v1_wmproject_equip_item_to_inventory(p, 0, 0xFFFF, 3, &r), 0);
    EXPECT_EQ(tk2_v1_wmproject_equip_item_to_inventory(p, 0, 0x1405, 3, nullptr), 0);
    EXPECT_EQ(p[3], 0xFFFF);
    // Kind 0 looks in slots 6 and 11, kind 1 in 8 and 12. When both are filled the higher slot is
    // returned; with neither filled, or for another kind, the answer is -1.
    EXPECT_EQ(tk2_v1_wmproject_find_pouch_or_scabbard_possession_pos(p, 0, &r), -1);
    p[6] = 1;
    EXPECT_EQ(tk2_v1_wmproject_find_pouch_or_scabbard_possession_pos(p, 0, &r), 6);
    p[11] = 2;
    EXPECT_EQ(tk2_v1_wmproject_find_pouch_or_scabbard_possession_pos(p, 0, &r), 11);
    p[8] = 3;
    EXPECT_EQ(tk2_v1_wmproject_find_pouch_or_scabbard_possession_pos(p, 1, &r), 8);
    p[12] = 3;
    EXPECT_EQ(tk2_v1_wmproject_find_pouch_or_scabbard_possession_pos(p, 1, &r), 12);
    EXPECT_EQ(tk2_v1_wmproject_find_pouch_or_scabbard_possession_pos(p, 2, &r), -1);
}

TEST(Tk2UnwiredItems, CoinsByTypeInAMoneyBox) {
    std::vector<Tk2ItemEntry> t = edition_table();
    Tk2ItemEntry *box = first_of(t, 9);
    ASSERT_TRUE(box);
    std::vector<Tk2ItemEntry> coins;
    const uint16_t types[] = {3, 4, 5};
    const struct {
        uint16_t type;
        int stack;
        uint8_t coin;
    } held[] = {{4, 3, 1}, {3, 1, 1}, {4, 2, 1}, {5, 4, 0}, {9, 1, 1}};
    uint16_t prev = 0xFFFF;
    // Runs backwards so that following the chain gives the coins in the order of held.
    for (int i = 4; i >= 0; --i) {
        Tk2ItemEntry c{};
        c.link = static_cast<uint16_t>(10 << 10 | (900 + i));
        c.coin_type = held[i].type;
        c.charge = static_cast<uint16_t>((held[i].stack - 1) << 14);
        c.coin = held[i].coin;
        c.next = prev;
        prev = c.link;
        t.push_back(c);
    }
    // The push_backs may have moved the entries, which would leave the earlier pointer dangling.
    box = first_of(t, 9);
    box->first_content = prev;
    const Tk2ItemTable v = view(t);
    int32_t counts[3] = {-1, -1, -1};
    Tk2CoinCountReceipt r;
    ASSERT_EQ(tk2_v1_wmproject_count_by_coin_types(&v, box->link, types, 3, counts, &r), 1);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 5);
    EXPECT_EQ(counts[2], 0);
    // The receipt counts each item walked, including the two that add to no total.
    EXPECT_EQ(r.contents, 5);
    EXPECT_EQ(tk2_v1_wmproject_count_by_coin_types(&v, first_of(t, 5)->link, types, 3, counts, &r), 0);
    EXPECT_EQ(r.not_moneybox, 1);
}

TEST(Tk2UnwiredItems, ContainerAndCurrencyTestsAndNames) {
    std::vector<Tk2ItemEntry> t = edition_table();
    Tk2ItemEntry *box = first_of(t, 9);
    Tk2ItemEntry *misc = first_of(t, 10);
    ASSERT_TRUE(box && misc);
    box->closed = 0;
    misc->attributes[0] = 0x4000;
    misc->item_class = 21;
    misc->subclass = 3;
    misc->name_index = 6;
    const Tk2ItemTable v = view(t);
    Tk2ItemTestReceipt r;
    // The same unchanged box passes as a money box with type 1 and as a chest with type 0, so the
    // type argument decides, not the entry.
    EXPECT_EQ(tk2_v1_wmproject_is_container_moneybox(&v, box->link, 1, &r), 1);
    EXPECT_EQ(tk2_v1_wmproject_is_container_chest(&v, box->link, 1, &r), 0);
    EXPECT_EQ(tk2_v1_wmproject_is_container_chest(&v, box->link, 0, &r), 1);
    EXPECT_EQ(tk2_v1_wmproject_is_container_moneybox(&v, misc->link, 1, &r), 0);
    // Takes no table: the link and the type are enough.
    EXPECT_EQ(tk2_v1_wmproject_is_container_map(box->link, 1, &r), 1);
    EXPECT_EQ(tk2_v1_wmproject_is_container_map(box->link, 2, &r), 0);
    EXPECT_EQ(tk2_v1_wmproject_is_container_map(0xFFFF, 1, &r), 0);
    EXPECT_EQ(tk2_v1_wmproject_is_miscitem_currency(&v, misc->link, &r), 1);
    EXPECT_EQ(tk2_v1_wmproject_is_miscitem_currency(&v, box->link, &r), 0);
    // The name index must be below the last number passed. Index 6 fits a limit of 7; with a limit
    // of 6 the call still succeeds but reports -1.
    EXPECT_EQ(tk2_v1_wmproject_get_item_name(&v, misc->link, 3, 7, &r), 1);
    EXPECT_EQ(r.value, 6);
    EXPECT_EQ(tk2_v1_wmproject_get_item_name(&v, misc->link, 3, 6, &r), 1);
    EXPECT_EQ(r.value, -1);
    // An item that is not in the table returns 0, unlike a known item without a usable name.
    EXPECT_EQ(tk2_v1_wmproject_get_item_name(&v, 0x2BFF, 3, 7, &r), 0);
}

TEST(Tk2UnwiredItems, SlotOrderTokensWithRangesAndJ) {
    // Slots: 3, 4, 5 (a range: types 2, 3, 4), 7 (type 6), J2 (type 258),
    // then J9 (type 265): a J right after digits begins the next token.
    const uint16_t types[] = {6, 2, 258, 265, 3};
    struct Case {
        // Slot 0 is the token 3, so type 2, which stands at position 1 in types. Slot 2 wants type
        // 4, which is absent, and slot 6 lies past the last token; both give -1.
        int slot, position;
    } cases[] = {{0, 1}, {1, 4}, {2, -1}, {3, 0}, {4, 2}, {5, 3}, {6, -1}};
    for (const Case &c : cases) {
        Tk2SlotOrderReceipt r;
        EXPECT_EQ(tk2_v1_wmproject_get_item_order_in_container(0, 0, "3-5,7 J2J9", types, 5, c.slot, &r),
                  c.position)
            << c.slot;
    }
    EXPECT_EQ(tk2_v1_wmproject_get_item_order_in_container(0, 0, nullptr, types, 5, 0, nullptr), -1);
}

TEST(Tk2UnwiredItems, IconFrames) {
    uint8_t held[8] = {};
    struct Case {
        uint16_t flags;
        uint8_t animation_on, hand;
        uint16_t holder;  // the link in the holder's place
        // The still picture is frame 24. The low flag bits give the number of frames, and the bits
        // from 0x0100 up choose the method. Flags 0x8000 and 0x4000 animate over the frames after
        // the still one, hence 25 + 7 % 3 = 26 for four frames.
        int cycle, frame;
    } cases[] = {
        {0x0004, 0, 0, 0, 0, 24},          // cycle 0: the still picture
        {0x0000, 0, 0, 0, 5, 24},          // no frames
        {0x8004, 0, 0, 0, 5, 24},          // animation off
        {0x8004, 1, 0, 0, 5, 25 + 7 % 3},  // method 0, three frames left
        {0x8002, 1, 0, 0, 5, 25},          // one frame left
        {0x8101, 1, 0, 0, 5, 25},          // none left: no division by a count of 0
        {0x4004, 0, 1, 0x1405, 5, 25 + 7 % 3},
        {0x4004, 0, 1, 0x1406, 5, 24},     // held by someone else
        {0x4004, 0, 0, 0x1405, 5, 24},     // no hand
        {0x0104, 0, 0, 0, 5, 24 + 9 % 4},  // method 1, the third counter
        {0x0204, 0, 0, 0, 5, 24 + 8},      // method 2, the second counter as it is
        {0x0304, 0, 0, 0, 5, 24 + 4 * 6 / 16},
        {0x0504, 0, 0, 0, 5, 24 + (5 + 7) % 4},
        {0x0424, 0, 0, 0, 5, 24 + 7 % 5 + 1 * (6 * (4 / 1) / 16) + 1},
        {0x0404, 0, 0, 0, 5, -1},          // no frames per charge step
    };
    for (const Case &c : cases) {
        // Stores the link low byte first in the second 16-bit place of the buffer, where the cases
        // with hand 1 look for it.
        held[2] = static_cast<uint8_t>(c.holder);
        held[3] = static_cast<uint8_t>(c.holder >> 8);
        // The charge field holds six charges, which the charge-driven methods scale by sixteenths:
        // 4 x 6 / 16 = 1 frame further.
        const Tk2AnimatedItem item{0x1405, c.flags, 6 << 10, {7, 8, 9}, c.animation_on, c.hand, 0, held, 8};
        Tk2IconFrameReceipt r;
        EXPECT_EQ(tk2_v1_wmproject_2405_014a_item_entry(&item, 0, c.cycle, &r), c.frame) << std::hex << c.flags;
    }
}

TEST(Tk2UnwiredItems, ObjectCommands) {
    Tk2ObjectCommandsReceipt r;
    EXPECT_EQ(tk2_v1_wmproject_2759_0155_query_object_commands(1, 0, 0, "", "", "", &r), 1);
    // Tells a result passed straight through from the first argument apart from one found in the
    // strings, since the next call also returns 1.
    EXPECT_EQ(r.echoed, 1);
    EXPECT_EQ(tk2_v1_wmproject_2759_0155_query_object_commands(0, 0, 0, "AB", "CD", "E", &r), 1);
    EXPECT_EQ(tk2_v1_wmproject_2759_0155_query_object_commands(0, 0, 0, "", "CDEF", "GHIJ", &r), 4);
    EXPECT_EQ(r.fourth, 0);
    EXPECT_EQ(tk2_v1_wmproject_2759_0155_query_object_commands(0, 0, 0, "", "", "", nullptr), 0);
}
