// Shop prices: the coins of the graphics data and the coin row of a price.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/tk2_graphics_writer.h"
#include "tk2/runtime/tk2_runtime_shop_currency.h"
#include "support/tk2_shop_game.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/rules/tk2_v1_item_types.h"
#include "tk2/rules/tk2_v1_move_record.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

// Graphics data built in memory and opened by a loader for one test. The bytes are a member
// declared before the loader, so they stay in place until the destructor has freed it.
struct Coins {
    std::vector<uint8_t> bytes;
    Tk2GdatLoader loader{};
    // (item, value) pairs flagged as coins, plus item 50 that is not one.
    explicit Coins(const std::vector<std::pair<int, int>> &coins) {
        gktest::Tk2GraphicsWriter g(5, false);
        for (auto [item, value] : coins) {
            // Word 0 carries the coin flag, bit 0x4000, next to 0x0100, which item 50 below has as
            // well; word 2 carries the value.
            g.add_word(21, (uint8_t)item, 0, 0x4000 | 0x0100);
            g.add_word(21, (uint8_t)item, 2, (uint16_t)value);
        }
        // Taken for a coin, the value 3 would sort between 1 and 5 in the first test and show in
        // both the count and table[1].
        g.add_word(21, 50, 0, 0x0100);
        g.add_word(21, 50, 2, 3);
        bytes = g.bytes();
        // A gtest ASSERT cannot be used in a constructor, so a failed init is only recorded here
        // and the test body still runs.
        EXPECT_EQ(tk2_v1_asset_loader_init(&loader, bytes.data(), bytes.size()), 0);
    }
    ~Coins() { tk2_v1_asset_loader_free(&loader); }
};

TEST(Tk2ShopCurrency, ValuesAscending) {
    // Items 4, 9 and 20 are worth 10, 1 and 5, so the order 1, 5, 10 cannot come from the item
    // numbers.
    Coins c({{4, 10}, {9, 1}, {20, 5}});
    uint16_t table[10];
    int n = -1;
    ASSERT_EQ(tk2_runtime_shop_currency_values(&c.loader, table, &n), 1);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(table[0], 1);
    EXPECT_EQ(table[1], 5);
    EXPECT_EQ(table[2], 10);

    // Coins worth 1 to 11, one more than table has slots. The call must refuse the whole set
    // instead of keeping ten, and must set n, still 3 from above, to 0.
    std::vector<std::pair<int, int>> eleven;
    for (int i = 0; i < 11; ++i) eleven.push_back({i, i + 1});
    Coins many(eleven);
    EXPECT_EQ(tk2_runtime_shop_currency_values(&many.loader, table, &n), 0) << "an eleventh coin";
    EXPECT_EQ(n, 0);
    Coins none({});
    EXPECT_EQ(tk2_runtime_shop_currency_values(&none.loader, table, &n), 0);
    EXPECT_EQ(tk2_runtime_shop_currency_values(nullptr, table, &n), 0);
}

// The row is picked from the end of the ascending table: the largest coin that fits is taken as
// often as it fits, then the next smaller. 37 takes 25 (12 left), 10 (2 left), passes over 5 and
// takes 1 twice. What no coin fits is left over: 9 with a 5 leaves 4, and 3 with only 5 and 10
// gives an empty row, yet the call still returns 1.
TEST(Tk2ShopCurrency, CoinRow) {
    struct Case {
        uint32_t amount;
        std::vector<uint16_t> table;
        std::vector<uint16_t> row;  // coin values, in order
    } cases[] = {
        {37, {1, 5, 10, 25}, {25, 10, 1, 1}},
        {100, {1, 5, 10, 25}, {25, 25, 25, 25}},
        {3, {5, 10}, {}},
        {1000, {1, 5, 10, 25}, {25, 25, 25, 25, 25, 25}},  // at most six
        {0, {1}, {}},
        {7, {}, {}},
        {9, {0, 5}, {5}},  // a coin of value 0 ends the walk
    };
    for (const Case &c : cases) {
        // Six slots are enough because the pick stops there: 1000 gives six coins of 25, 150 in
        // all, and the rest of the amount is not shown.
        uint8_t coins[6];
        int n = -1;
        ASSERT_EQ(tk2_runtime_shop_coin_row_pick(c.amount, c.table.data(), (int)c.table.size(), coins, &n), 1)
            << c.amount;
        // This has to end the test on a mismatch, as the loop below indexes c.row up to n.
        ASSERT_EQ(n, (int)c.row.size()) << c.amount;
        // coins holds indexes into the table, not values: for 37 they are 3, 2, 0, 0.
        for (int i = 0; i < n; ++i) EXPECT_EQ(c.table[coins[i]], c.row[(size_t)i]) << c.amount << " " << i;
    }
}

}  // namespace

#include "support/tk2_dungeon_writer.h"
#include "tk2/data/tk2_v1_dungeon.h"

namespace {

// Squares (1..n, 1) of one map, each with the things listed: a glass
// actuator (G), a stock actuator of item 9 (S), a creature (C), a text (T).
struct ShopDungeon {
    std::vector<uint8_t> bytes;
    Tk2Dungeon d;
    explicit ShopDungeon(const std::vector<std::string> &squares,
                         gktest::Tk2DungeonLayout layout = gktest::Tk2DungeonLayout::Plain) {
        gktest::Tk2DungeonWriter w;
        const int m = w.add_map({.width = 8, .height = 4});
        for (size_t i = 0; i < squares.size(); ++i) {
            const int x = (int)i + 1;
            w.set_square(m, x, 1, gktest::kTk2Floor);
            // The letters are placed in string order, and the expected results rest on it: in GCS
            // the creature stands between glass and stock, in CGS before both.
            for (char c : squares[i]) {
                uint16_t link = 0;
                switch (c) {
                // The first word packs the type into the low seven bits and a number above them:
                // 63 | 5 << 7 is 703, and 703 & 0x7F gives 63 back. The second word is read later
                // as glass_word4.
                case 'G': link = w.add_record(3, {63 | 5 << 7, 0x0001, 0}); break;
                // 48 | 9 << 7 is 1200, and 1200 >> 7 gives the item, 9.
                case 'S': link = w.add_record(3, {48 | 9 << 7, 0x0000, 0}); break;
                case 'C': link = w.add_record(4, {0, 0, 0, 0, 0, 0, 0}); break;
                case 'T': link = w.add_record(2, {0}); break;
                }
                w.place(link, m, x, 1);
            }
        }
        bytes = w.bytes(layout);
        EXPECT_EQ(tk2_v1_dungeon_load(&d, bytes.data(), bytes.size()), 0);
    }
    ~ShopDungeon() { tk2_v1_dungeon_free(&d); }
};

// The answer is three-way: 1 for a pair, 0 for a square that can be read but has none, -1 for a
// place or dungeon that cannot be read. Glass and stock may come in either order, and a text is
// walked over but counted, so TSG gives 3.
TEST(Tk2ShopPair, FindsTheActuators) {
    ShopDungeon s({"GS", "TSG", "G", "CGS", "GCS", "", "SS"});
    struct Case {
        int x;
        int result;
        int walked;
    } cases[] = {
        {1, 1, 2}, {2, 1, 3},
        {3, 0, 0},  // the glass alone
        {4, 0, 0},  // after a creature: the walk ends there
        {5, 0, 0},  // the stock after a creature is not seen
        {6, 0, 0},  // nothing on the square
        {7, 0, 0},  // two stock actuators, no glass
    };
    for (const Case &c : cases) {
        Tk2ShopPair p;
        EXPECT_EQ(tk2_runtime_shop_glass_actuator_pair_at(&s.d, 0, c.x, 1, &p), c.result) << c.x;
        // The count is reported only with a pair: SS holds two things and still expects 0.
        EXPECT_EQ(p.things_walked, c.walked) << c.x;
        if (c.result == 1) {
            EXPECT_EQ(p.stock_item, 9) << c.x;
            EXPECT_EQ(p.glass_word2 & 0x7F, 63) << c.x;
            EXPECT_EQ(p.glass_word4, 1) << c.x;
            EXPECT_NE(p.check, 0u) << c.x;
        }
    }
    Tk2ShopPair a, b;
    ASSERT_EQ(tk2_runtime_shop_glass_actuator_pair_at(&s.d, 0, 1, 1, &a), 1);
    ASSERT_EQ(tk2_runtime_shop_glass_actuator_pair_at(&s.d, 0, 2, 1, &b), 1);
    EXPECT_NE(a.check, b.check) << "the square is in the check value";
    // The map is 8 wide, so 8 is the first column outside it.
    EXPECT_EQ(tk2_runtime_shop_glass_actuator_pair_at(&s.d, 0, 8, 1, &a), -1) << "outside the map";
    EXPECT_EQ(tk2_runtime_shop_glass_actuator_pair_at(&s.d, 1, 1, 1, &a), -1) << "no such map";
    EXPECT_EQ(tk2_runtime_shop_glass_actuator_pair_at(nullptr, 0, 1, 1, &a), -1);

    ShopDungeon big({"GS"}, gktest::Tk2DungeonLayout::BigEndian);
    EXPECT_EQ(tk2_runtime_shop_glass_actuator_pair_at(&big.d, 0, 1, 1, &a), -1)
        << "a big-endian dungeon needs a record database";
}

}  // namespace

namespace {

// A shop square (1, 1) with a glass actuator, a graphics file whose shop 3
// stocks `spec` flagged real and `spec + 1` not, and, when `spare` is set,
// free records of the spec's database to make the item from.
struct StockShop {
    std::vector<uint8_t> graphics, bytes;
    Tk2GdatLoader loader{};
    Tk2Dungeon d;
    Tk2RecordPoolSet set{};
    int spec = -1;
    StockShop(bool spare, int spare_things = 4) {
        // Takes the lowest item spec that belongs to database 10. If there is none, spec stays -1,
        // which the first stock test asserts against.
        for (int s = 1; s < 512 && spec < 0; ++s)
            if (tk2_v1_get_itemdb_of_itemspec_actuator(s) == 10) spec = s;
        gktest::Tk2GraphicsWriter g(5, false);
        // Two little-endian 16-bit entries. Bit 15, the 0x80 in the second byte, is the flag for
        // real stock: a spec of 300 (0x012C) would be written as 0x2C, 0x81. A spec is below 512,
        // so its own bits never reach the flag.
        g.add({9, 3, 8, 19}, {(uint8_t)spec, (uint8_t)(0x80 | spec >> 8), (uint8_t)(spec + 1),
                              (uint8_t)((spec + 1) >> 8)});
        graphics = g.bytes();
        EXPECT_EQ(tk2_v1_asset_loader_init(&loader, graphics.data(), graphics.size()), 0);
        gktest::Tk2DungeonWriter w;
        const int m = w.add_map({.width = 4, .height = 4});
        w.set_square(m, 1, 1, gktest::kTk2Floor);
        w.place(w.add_record(3, {63 | 5 << 7, 0x0001, 0}), m, 1, 1);
        w.set_square(m, 2, 1, gktest::kTk2Floor);  // holds nothing
        // Database 10 keeps its last three records in reserve.
        if (spare)
            for (int i = 0; i < 4; ++i) w.add_record(10, {0});
        // With 0 there is no room left to put a first thing on an empty square such as (2, 1).
        w.set_spare_things(spare_things);
        bytes = w.bytes(gktest::Tk2DungeonLayout::Plain);
        EXPECT_EQ(tk2_v1_dungeon_load(&d, bytes.data(), bytes.size()), 0);
        EXPECT_EQ(tk2_v1_record_pool_set_init_from_dungeon(&set, &d), 1);
    }
    ~StockShop() {
        tk2_v1_record_pool_set_free(&set);
        tk2_v1_dungeon_free(&d);
        tk2_v1_asset_loader_free(&loader);
    }
    // Joins the record bytes of the pools into one vector, so that a single comparison before and
    // after a call covers them together. A pool without records adds nothing.
    std::vector<uint8_t> records() const {
        std::vector<uint8_t> all;
        for (const Tk2RecordPool &p : set.pools)
            if (p.records) all.insert(all.end(), p.records, p.records + (size_t)p.count * p.record_size);
        return all;
    }
    // Asks the dungeon and not the pools, so it tells whether a new item has reached the dungeon
    // as well.
    bool on_square() const {
        return tk2_runtime_shop_tile_has_item(&d, 0, 1, 1, spec) == 1;
    }
};

TEST(Tk2ShopStock, FlaggedStockBecomesARealItem) {
    StockShop s(true);
    ASSERT_GT(s.spec, 0);
    EXPECT_EQ(tk2_runtime_shop_materialize_flagged_stock(&s.set, &s.d, &s.loader, 0, 1, 1, 3, s.spec + 1), 0)
        << "stock without the flag stays a picture";
    EXPECT_FALSE(s.on_square());
    ASSERT_EQ(tk2_runtime_shop_materialize_flagged_stock(&s.set, &s.d, &s.loader, 0, 1, 1, 3, s.spec), 1);
    EXPECT_TRUE(s.on_square()) << "the dungeon image holds the new item too";
    // Already on the square: the square answers and nothing more is made.
    const std::vector<uint8_t> image(s.d.image, s.d.image + s.d.size), records = s.records();
    EXPECT_EQ(tk2_runtime_shop_materialize_flagged_stock(&s.set, &s.d, &s.loader, 0, 1, 1, 3, s.spec), 1);
    EXPECT_EQ(std::vector<uint8_t>(s.d.image, s.d.image + s.d.size), image);
    EXPECT_EQ(s.records(), records);
    // Column 9 is outside the map of width 4; that is -1, apart from the 0 for stock that is not
    // made real.
    EXPECT_EQ(tk2_runtime_shop_materialize_flagged_stock(&s.set, &s.d, &s.loader, 0, 9, 1, 3, s.spec), -1);
}

TEST(Tk2ShopStock, FailedMaterialisationChangesNothing) {
    StockShop s(false);  // no record to make the item from
    const std::vector<uint8_t> image(s.d.image, s.d.image + s.d.size), records = s.records();
    EXPECT_EQ(tk2_runtime_shop_materialize_flagged_stock(&s.set, &s.d, &s.loader, 0, 1, 1, 3, s.spec), 0);
    EXPECT_EQ(std::vector<uint8_t>(s.d.image, s.d.image + s.d.size), image);
    EXPECT_EQ(s.records(), records);
    EXPECT_FALSE(s.on_square());

    // The record is taken, but the empty square next to it has no room in
    // the thing list: the record goes back.
    StockShop full(true, 0);
    const std::vector<uint8_t> image2(full.d.image, full.d.image + full.d.size), records2 = full.records();
    EXPECT_EQ(tk2_runtime_shop_materialize_flagged_stock(&full.set, &full.d, &full.loader, 0, 2, 1, 3, full.spec), 0);
    EXPECT_EQ(std::vector<uint8_t>(full.d.image, full.d.image + full.d.size), image2);
    EXPECT_EQ(full.records(), records2);
    // With room it is put there.
    StockShop room(true);
    EXPECT_EQ(tk2_runtime_shop_materialize_flagged_stock(&room.set, &room.d, &room.loader, 0, 2, 1, 3, room.spec), 1);
    EXPECT_EQ(tk2_runtime_shop_tile_has_item(&room.d, 0, 2, 1, room.spec), 1);
}

// The display of a shop's glass brought up to date: the stock list of the
// shop's graphics (swords 8, 9 and 10), the mask row of shop 1 (row 0) and
// the glass's flags decide the item shown; records and dungeon image are
// written alike.
TEST(Tk2ShopStock, TheGlassTransition) {
    // The glass shows item 8 at the start of each row. One step forward under W5-10 gives 9; one
    // step back from 8, the head of the list, wraps to 10; under W10 the step forward skips 9 and
    // lands on 10. With no mask row 8 stays even though a change is due.
    struct Case {
        const char *name;
        // Bit 0 (value 1) means set up and bit 2 (value 4) means a change is due, so 5 is both.
        uint16_t glass_flags;
        const char *mask;
        bool nine_carried_only;
        int glass_type;
        int result, item;
    } cases[] = {
        {"set up with nothing due: the item stays", 1, "W5-10", false, 63, 1, 8},
        {"due with bit 2: one forward", 5, "W5-10", false, 63, 1, 9},
        {"not set up: one back, round to the list's end", 0, "W5-10", false, 63, 1, 10},
        {"the mask leaves the next out", 5, "W10", false, 63, 1, 10},
        {"an item shown only while carried is passed over", 5, "W5-10", true, 63, 1, 10},
        {"no mask row: the item stays", 5, nullptr, false, 63, 1, 8},
        {"a glass no longer of its type", 5, "W5-10", false, 62, 0, 8},
    };
    for (const Case &c : cases) {
        gktest::Tk2ShopGame shop({{0, 1}}, [&](gktest::Tk2GraphicsWriter &w) {
            w.add(gktest::Tk2GdatKey{9, gktest::Tk2ShopGame::k_glass, 8, 19}, {8, 0, 9, 0, 10, 0});
            if (c.mask) w.add_text(15, 1, 16, c.mask);
            if (c.nine_carried_only) w.add_word(16, 9, 0, 0x1000);
        });
        ASSERT_TRUE(shop.ok) << c.name;
        ASSERT_TRUE(shop.place(4, 5)) << c.name;
        ASSERT_TRUE(shop.stock()) << c.name;
        Tk2Runtime &r = g_tk2_runtime;
        Tk2Dungeon *d = shop.g.dungeon();
        int db = 0, index = 0, size = 0;
        uint8_t *glass = tk2_v1_dungeon_get_thing_record(d, shop.glass_link, &db, &index, &size);
        ASSERT_NE(glass, nullptr);
        // The flags go into the dungeon image and into the pools, so that both copies agree before
        // the transition runs.
        tk2_v1_dungeon_write_record_u16(d, glass + 4, c.glass_flags);
        tk2_v1_record_pool_write_word(
            &r.pools, tk2_v1_record_pool_address_mut(&r.pools, shop.glass_link) + 4, c.glass_flags);
        Tk2ShopPair pair{};
        ASSERT_EQ(tk2_runtime_shop_glass_actuator_pair_at(d, 1, 4, 4, &pair), 1) << c.name;
        const uint32_t before = pair.check;
        const uint16_t glass_type = (uint16_t)(c.glass_type | 1 << 7);
        // Written after the pair was taken, and to the pools alone. In the row with type 62 the
        // pair is therefore out of date, and the expected 0 shows that the transition checks the
        // record itself.
        tk2_v1_record_pool_write_word(
            &r.pools, tk2_v1_record_pool_address_mut(&r.pools, shop.glass_link) + 2, glass_type);
        // The last three values are the map and square of the pair lookup above: map 1, (4, 4).
        const Tk2ShopContext context{
            &r.pools, d, tk2_v1_boot_asset_loader(shop.g.profile()), &r.party, -1, 1, 4, 4};
        EXPECT_EQ(tk2_runtime_shop_glass_transition(&context, gktest::Tk2ShopGame::k_glass, &pair),
                  c.result)
            << c.name;
        uint8_t *stock = tk2_v1_dungeon_get_thing_record(d, shop.stock_link, &db, &index, &size);
        const uint16_t stock_word = tk2_v1_dungeon_read_record_u16(d, stock + 2);
        EXPECT_EQ(stock_word >> 7, c.item) << c.name << ": the dungeon image";
        EXPECT_EQ(tk2_v1_record_pool_read_word(
                      &r.pools, tk2_v1_record_pool_address(&r.pools, shop.stock_link) + 2),
                  stock_word)
            << c.name << ": the records say the same";
        // A refused transition promises nothing about the pair; only the unchanged stock item is
        // checked for it.
        if (!c.result) continue;
        EXPECT_EQ(pair.stock_item, c.item) << c.name;
        // The mask 5 picks both flag bits: flags of 5 must lose the due bit, and flags of 0 must
        // gain the set-up bit.
        EXPECT_EQ(pair.glass_word4 & 5, 1) << c.name << ": set up, nothing due";
        EXPECT_EQ(tk2_v1_dungeon_read_record_u16(d, glass + 4) & 5, 1) << c.name;
        EXPECT_EQ(pair.stock_word4 & 1, 1) << c.name;
        // This holds for the rows where item 8 stays too, so a check value taken before a
        // successful transition no longer matches afterwards.
        EXPECT_NE(pair.check, before) << c.name;
    }
}

}  // namespace
