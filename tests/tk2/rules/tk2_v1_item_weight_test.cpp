/*
 * Checks item weights, item bonuses, message timers and a few smaller item queries, mostly on tiny
 * graphics and dungeon data built in memory. Graphics supplies the class words and World the item
 * records; a weight query starts from the link it is given and reads both. A World must have its
 * records made first and be loaded afterwards, since the dungeon is built from the bytes at that
 * moment. The bonus and drink checks need neither and feed the code through small callbacks. One
 * test runs the weight query over the item records of the synthetic edition.
 */
#include "tk2/rules/tk2_v1_item_weight.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_synthetic_edition.h"

namespace {

// Class pairs: weapons (16, type) weigh 3 + 2 a charge; coins (21, 1) and
// (21, 2) weigh 1 and 2; containers (20, 0) weigh 1, the money box (20, 1)
// 10 and weighs coins by its rule.
struct Graphics {
    // Declared ahead of the loader and kept as a member, so the buffer whose address init receives
    // lives until after the destructor has freed the loader.
    std::vector<uint8_t> bytes;
    Tk2GdatLoader l{};
    Graphics() {
        gktest::Tk2GraphicsWriter g(5, false);
        g.add_word(16, 5, 1, 3);
        g.add_word(16, 5, 52, 2);
        g.add_word(21, 1, 1, 1);
        g.add_word(21, 2, 1, 2);
        g.add_word(20, 0, 1, 1);
        g.add_word(20, 1, 1, 10);
        g.add_text(20, 1, 64, "1");
        bytes = g.bytes();
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
    }
    ~Graphics() { tk2_v1_asset_loader_free(&l); }
};

// Square (1, 1) of one map holds whatever a case builds.
struct World {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    World() {
        gktest::Tk2MapSpec spec;
        spec.width = 3;
        spec.height = 3;
        w.add_map(spec);
        w.set_square(0, 1, 1, 1);
        w.set_party(1, 1, 0);
    }
    // The charge sits from bit 2 up in its byte, so 4 becomes 0x10; a charge above 63 would lose
    // its top bits in the cast.
    uint16_t weapon(int charge) { return w.add_record_bytes(5, {5, (uint8_t)(charge << 2)}); }
    // A coin has the top two bits of its byte for the charge, so 0 to 3 fit: 3 becomes 0xC0, while
    // 4 would wrap to 0.
    uint16_t coins(int kind, int charge) {
        return w.add_record_bytes(10, {(uint8_t)kind, (uint8_t)(charge << 6)});
    }
    // Class 2 from bytes 4-5: 1 for the money box (word 0x2000, which
    // leaves byte 4's bits 1-2 clear so the contents count).
    uint16_t container(const std::vector<uint16_t> &contents, bool money_box) {
        // 0xFFFE ends a chain, so an empty container points straight at the end marker.
        const uint16_t first = contents.empty() ? 0xFFFE : contents[0];
        // A lone item needs its own next link closed by hand, since chain is called for two or
        // more.
        if (contents.size() == 1) w.record_words(first)[0] = 0xFFFE;
        if (contents.size() > 1)
            w.chain(first, std::vector<uint16_t>(contents.begin() + 1, contents.end()));
        return w.add_record(9, {first, (uint16_t)(money_box ? 0x2000 : 0), 0});
    }
    // Call this after the records are made: it puts top on the square, then builds the dungeon
    // from the writer's bytes. The dungeon belongs to loaded, so the World must outlive the
    // pointer. A failed load gives null.
    Tk2Dungeon *load(uint16_t top) {
        w.place(top, 0, 1, 1);
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
        return loaded->ok ? loaded->get() : nullptr;
    }
};

}  // namespace

TEST(Tk2ItemWeight, WeightsOfItemsAndContainers) {
    Graphics g;
    // The weapon weighs 3 + 2 * 4 = 11. A coin of charge n counts as n + 1 pieces, so the box
    // holds 1 * 4 + 2 * 3 = 10, and adding 4 before dividing by 5 rounds up: 10 + 2 = 12. Both
    // limits are 32 but fail differently: one level more sets too_deep, one item more sets
    // broken_chain, and either way answer and weight are 0.
    struct Case {
        const char *name;
        int kind;  // 0 weapon, 1 money box, 2 nested 31, 3 nested 32, 4 32 contents, 5 33 contents
        int answer, weight, too_deep, broken;
    } cases[] = {
        {"a weapon with 4 charges", 0, 1, 11, 0, 0},
        {"the money box", 1, 1, 10 + (1 * 4 + 2 * 3 + 4) / 5, 0, 0},
        {"32 containers deep", 2, 1, 32, 0, 0},
        {"33 containers deep", 3, 0, 0, 1, 0},
        {"32 contents", 4, 1, 1 + 32 * 3, 0, 0},
        {"33 contents", 5, 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        uint16_t top = 0;
        switch (c.kind) {
        case 0: top = world.weapon(4); break;
        case 1: top = world.container({world.coins(1, 3), world.coins(2, 2)}, true); break;
        case 2:
        case 3: {
            uint16_t inner = world.container({}, false);
            // The empty container above is the first level, so the loop wraps 31 or 32 more around
            // it. A plain container weighs 1, hence 32 for 32 levels.
            for (int i = 1; i < (c.kind == 2 ? 32 : 33); ++i)
                inner = world.container({inner}, false);
            top = inner;
            break;
        }
        default: {
            std::vector<uint16_t> contents;
            for (int i = 0; i < (c.kind == 4 ? 32 : 33); ++i) contents.push_back(world.weapon(0));
            top = world.container(contents, false);
        }
        }
        Tk2Dungeon *d = world.load(top);
        ASSERT_NE(d, nullptr);
        Tk2WeightRecord r;
        EXPECT_EQ(tk2_v1_query_source_item_weight(top, d, &g.l, &r), c.answer);
        EXPECT_EQ(r.weight, c.weight);
        EXPECT_EQ(r.too_deep, c.too_deep);
        EXPECT_EQ(r.broken_chain, c.broken);
    }
    // Its single weapon is record 0 of database 5, so the link 5 << 10 reaches it.
    World world;
    Tk2Dungeon *d = world.load(world.weapon(0));
    Tk2WeightRecord r;
    // 0xFFFF is accepted as no item and weighs 0, unlike a link into the wrong database, which is
    // refused as unknown.
    EXPECT_EQ(tk2_v1_query_source_item_weight(0xFFFF, d, &g.l, &r), 1);
    EXPECT_EQ(r.weight, 0);
    EXPECT_EQ(tk2_v1_query_source_item_weight(0x0C00, d, &g.l, &r), 0);  // an actuator
    EXPECT_EQ(r.unknown, 1);
    // Once the context has failed, it reads nothing more.
    Tk2ItemBonusContext context{d, &g.l, 0};
    int32_t charge = -1;
    EXPECT_EQ(tk2_v1_source_item_weight_add_charge(&context, 5 << 10, &charge), 1);
    context.error = 1;
    EXPECT_EQ(tk2_v1_source_item_weight_add_charge(&context, 5 << 10, &charge), 0);
}

namespace {
// Ignores the item and entry asked for, so a case fully controls the word that gets decoded.
int word_of(void *user, uint16_t, int) { return *static_cast<int *>(user); }
}  // namespace

// The plain and dos forms read the low byte as signed, so 0xFE is -2; the spx_v4 form takes the
// whole signed word, so 0x00FE is 254 and 0x80FE is -32514. Mode -1 negates. In mode 1, bit 15
// lets a word count without a fit. With bit 14 set the forms part: in mode 1 dos alone gives a
// value, and in mode 3 dos alone gives 0.
TEST(Tk2ItemWeight, BonusWords) {
    struct Case {
        int word, fit, mode, plain, dos, whole;
    } cases[] = {
        {0x00FE, 1, 1, -2, -2, 254},    {0x00FE, 1, -1, 2, 2, -254}, {0x00FE, 0, 1, 0, 0, 0},
        {0x80FE, 0, 1, -2, -2, -32514}, {0x40FE, 1, 1, 0, -2, 0},    {0x40FE, 0, 2, -2, -2, 16638},
        {0x40FE, 0, 3, -2, 0, 16638},   {0x0000, 1, 1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.word << " " << c.fit << " " << c.mode);
        int word = c.word;
        EXPECT_EQ(tk2_v1_retrieve_item_bonus(1, 20, c.fit, c.mode, word_of, &word), c.plain);
        EXPECT_EQ(tk2_v1_retrieve_item_bonus_dos(1, 20, c.fit, c.mode, word_of, &word), c.dos);
        EXPECT_EQ(tk2_v1_retrieve_item_bonus_spx_v4(1, 20, c.fit, c.mode, word_of, &word), c.whole);
    }
}

namespace {
// Item flags 0x2010 (bonuses, counted); every bonus word e has the value
// e - 19 (so bonus 20 is 1, the statistics 2-8, the skills 11-30, 51 is 32,
// 50 is 31).
int flags_of(void *, uint16_t, int entry) { return entry == 0 ? 0x2010 : entry == 19 ? 0x1234 : 0; }
int fits(void *, uint16_t, int) { return 1; }
// Negates the value itself for a negative mode: entry 21 gives 2 when adding and -2 when removing.
// A caller that passes the mode on must not negate again.
int value_of(void *, uint16_t, int entry, int, int mode) {
    return mode < 0 ? 19 - entry : entry - 19;
}
int second_class(void *, uint16_t) { return 7; }
}  // namespace

// The same item goes through four modes: 1 applies the bonuses, -1 takes them back, 2 fills the
// preview fields, and 0 still gives skill deltas but leaves total_changed, counted and done at 0.
// The indexes follow from the entry numbers: stat_delta[0] is entry 21, skill_delta[0] is entry 30
// and skill_delta[19] is entry 49.
TEST(Tk2ItemWeight, ProcessItemBonus) {
    const Tk2ItemBonusCallbacks cb{flags_of, fits, value_of, second_class, nullptr};
    Tk2ItemBonusResult r;
    Tk2ItemBonusInput add{5 << 10 | 3, 0x0102, 1, 1};
    tk2_v1_PROCESS_ITEM_BONUS(&add, &cb, &r);
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.total, 1);
    EXPECT_EQ(r.stat_delta[0], 2);
    EXPECT_EQ(r.stat_delta[6], 8);
    EXPECT_EQ(r.skill_delta[19], 30);
    EXPECT_EQ(r.bonus51, 32);
    EXPECT_EQ(r.bonus50, 31);
    EXPECT_EQ(r.counted, 2);  // flag bit 4, and bonus 50
    // The parts overlap: 0x3000 already contains 0x2000, so the whole mask is 0x3800.
    EXPECT_EQ(r.redraw, 0x0800 | 0x3000 | 0x2000);
    EXPECT_EQ(r.done, 1);

    Tk2ItemBonusInput remove = add;
    remove.mode = -1;
    tk2_v1_PROCESS_ITEM_BONUS(&remove, &cb, &r);
    EXPECT_EQ(r.total, -1);
    EXPECT_EQ(r.stat_delta[0], -2);

    Tk2ItemBonusInput preview = add;
    preview.mode = 2;
    tk2_v1_PROCESS_ITEM_BONUS(&preview, &cb, &r);
    EXPECT_EQ(r.preview, 1);
    EXPECT_EQ(r.preview_value, 1);
    EXPECT_EQ(r.stat_value[3], 5);
    EXPECT_EQ(r.stat_flag[3], 1);
    EXPECT_EQ(r.bonus50_flag, 0);
    EXPECT_EQ(r.details, 1);
    // This word comes from entry 19 of flags_of, the database from the key's bits above the low
    // ten, and cls2 from second_class.
    EXPECT_EQ(r.word19, 0x1234);
    EXPECT_EQ(r.database, 5);
    EXPECT_EQ(r.cls2, 7);

    Tk2ItemBonusInput partial = add;
    partial.mode = 0;
    tk2_v1_PROCESS_ITEM_BONUS(&partial, &cb, &r);
    EXPECT_EQ(r.total_changed, 0);
    EXPECT_EQ(r.skill_delta[0], 11);
    EXPECT_EQ(r.bonus50, 31);
    EXPECT_EQ(r.counted, 0);
    EXPECT_EQ(r.done, 0);

    Tk2ItemBonusInput none = add;
    none.key = 0xFFFF;
    tk2_v1_PROCESS_ITEM_BONUS(&none, &cb, &r);
    EXPECT_EQ(r.refused, 1);
    // This table has neither a fit nor a second class callback, and the input that worked above is
    // refused with it.
    const Tk2ItemBonusCallbacks without_fit{flags_of, nullptr, value_of, nullptr, nullptr};
    tk2_v1_PROCESS_ITEM_BONUS(&add, &without_fit, &r);
    EXPECT_EQ(r.refused, 1);
}

// The later argument of a pair goes into the high byte: 7 and 9 give word_a 0x0907, 0x45 and 1
// give word_b 0x0145. The time keeps 24 bits, so 0x1000123 is queued as 0x000123.
TEST(Tk2ItemWeight, MessageTimer) {
    auto q = std::make_unique<Tk2TimerQueue>();
    tk2_v1_source_timer_queue_init(q.get());
    Tk2MessageReceipt r;
    ASSERT_EQ(tk2_v1_invoke_message(q.get(), 3, 7, 9, 0x45, 1, 0x1000123, &r), 1);
    EXPECT_EQ(r.timer.type, 4);
    EXPECT_EQ(r.timer.actor, 3);
    EXPECT_EQ(tk2_timer_map(r.timer), 3);
    EXPECT_EQ(tk2_timer_tick(r.timer), 0x000123u);
    EXPECT_EQ(r.timer.word_a, 9 << 8 | 7);
    EXPECT_EQ(r.timer.word_b, 1 << 8 | 0x45);
    Tk2Timer queued;
    ASSERT_EQ(tk2_v1_source_timer_peek_ticket(q.get(), r.ticket, &queued), 1);
    // A map number has to fit in a byte, so 256 is refused.
    EXPECT_EQ(tk2_v1_invoke_message(q.get(), 256, 7, 9, 0x45, 1, 5, &r), 0);
    EXPECT_EQ(tk2_v1_invoke_message(q.get(), 3, 7, 9, 0x45, 5, 5, &r), 1);
    // The map is 3 as before but the actor is now 0, so the actor is no copy of the map number.
    EXPECT_EQ(r.timer.actor, 0);
}

// Every item record of the synthetic edition weighs something without a
// failed lookup.
TEST(Tk2ItemWeight, SyntheticEditionItemsAllWeigh) {
    const auto &f = gktest::tk2_edition_files();
    // A copy owned by this test, kept until the loader is freed at the end.
    std::vector<uint8_t> gbytes = f.dos_graphics;
    Tk2GdatLoader l{};
    ASSERT_EQ(tk2_v1_asset_loader_init(&l, gbytes.data(), gbytes.size()), 0);
    gktest::Tk2Loaded d(f.towns_dungeon);
    ASSERT_TRUE(d.ok);
    int items = 0;
    for (int db = 5; db <= 10; ++db)
        for (int i = 0; i < d->record_count[db] + d->ext_count[db]; ++i) {
            const uint16_t link = (uint16_t)(db << 10 | i);
            uint8_t *rec =
                tk2_v1_dungeon_get_thing_record(d.get(), link, nullptr, nullptr, nullptr);
            if (!rec || tk2_v1_dungeon_read_record_u16(d.get(), rec) == 0xFFFF) continue;
            Tk2WeightRecord r;
            EXPECT_EQ(tk2_v1_query_source_item_weight(link, d.get(), &l, &r), 1) << link;
            EXPECT_GE(r.weight, 0);
            EXPECT_EQ(r.unknown + r.broken_chain + r.too_deep, 0) << link;
            ++items;
        }
    // Without this the test would pass even if the loop had skipped every record.
    EXPECT_GT(items, 0);
    tk2_v1_asset_loader_free(&l);
}

namespace {
// Serves as both the item record and the callback context. The charge is the top two bits of byte
// 3, so one drink turns 0x80 into 0x40, and after a second one nothing is left for the third call.
struct Drink {
    uint8_t record[4] = {0, 0, 0, 0x80};  // a coin-sized item of charge 2
    int refreshed = 0;
};
// Attribute 0 answers 1 and others 9, so a weight of 9 shows that the weight query asks for an
// attribute other than 0.
int drinkable(void *, uint16_t, int attribute) { return attribute == 0 ? 1 : 9; }
uint8_t *drink_record(void *c, uint16_t) { return static_cast<Drink *>(c)->record; }
void refresh(void *c) { ++static_cast<Drink *>(c)->refreshed; }
// The answer reveals the argument: -7 means it was called with 2.
int below(void *, int v) { return -v - 5; }
}  // namespace

TEST(Tk2ItemWeight, UnwiredItemQueries) {
    Drink drink;
    const uint16_t water = 10 << 10 | 4;
    EXPECT_EQ(tk2_v1_query_item_weight(water, drinkable, &drink), 9);
    EXPECT_EQ(
        tk2_v1_is_miscitem_drink_water(water, drinkable, drink_record, water, refresh, &drink), 1);
    EXPECT_EQ(drink.record[3], 0x40);
    EXPECT_EQ(drink.refreshed, 1);
    EXPECT_EQ(tk2_v1_is_miscitem_drink_water(water, drinkable, drink_record, 0, refresh, &drink),
              1);
    EXPECT_EQ(tk2_v1_is_miscitem_drink_water(water, drinkable, drink_record, 0, refresh, &drink),
              0);  // empty
    EXPECT_EQ(tk2_v1_f958(below, nullptr), -7);
    EXPECT_EQ(tk2_v1_f958(nullptr, nullptr), -1);

    Graphics g;
    World world;
    Tk2Dungeon *d = world.load(world.weapon(0));
    Tk2ItemNameReceipt r;
    // An answer of 0 does not say why: no_name marks a proper item without a name, not_item a link
    // from another database.
    EXPECT_EQ(tk2_v1_query_source_item_name_receipt(5 << 10, d, &g.l, &r), 0);
    EXPECT_EQ(r.no_name, 1);  // these graphics name nothing
    EXPECT_EQ(tk2_v1_query_source_item_name_receipt(3 << 10, d, &g.l, &r), 0);
    EXPECT_EQ(r.not_item, 1);
}
