/*
 * Tests the rules that turn object links into type numbers and classes, write types and importance
 * back into records, and search squares, hands and containers for a wanted item. A link carries
 * its database number in bits 10 to 13 and the record index in the low ten bits. The World fixture
 * writes a small map, loads it and keeps the links of its objects, so the tests can reach a record
 * directly and check the bytes a call changed. Searches that need an item's type or class receive
 * it through callbacks, for which the tests supply simple stand-alone versions.
 */
#include "tk2/rules/tk2_v1_item_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"

TEST(Tk2ItemTypes, DistinctiveTypesAndItemCodes) {
    // The result is a base chosen by database plus the subtype: database 6 starts at 128, so
    // subtype 3 gives 131, and database 8 starts at 384, so 2 gives 386. Database 7 gives 508
    // whatever the subtype, and links that name no item give 511.
    struct Type {
        uint16_t link;
        int subtype, want;
    } types[] = {{5 << 10, 3, 3},    {6 << 10, 3, 131}, {10 << 10, 1, 257}, {8 << 10, 2, 386},
                 {4 << 10, 0, 432},  {9 << 10, 1, 481}, {7 << 10, 9, 508},  {0 << 10, 9, 511},
                 {14 << 10, 9, 511}, {0xFFFF, 9, 511}};
    for (const Type &t : types) {
        EXPECT_EQ(tk2_v1_wmproject_get_distinctive_itemtype(t.link, t.subtype), t.want) << t.link;
    }
    // The reverse direction: 431 is 384 + 47, hence database 8, type 47, while 432 is already the
    // first number of database 4. Numbers such as 509 and 511 belong to no database and yield
    // 0xFFFF with type 0.
    struct Spec {
        uint16_t word;
        int database, type, cls1;
    } specs[] = {
        {431, 8, 47, 19},     {432, 4, 0, 15},        {508, 7, 0, 18},
        {511, 0xFFFF, 0, 13}, {0x1FD, 0xFFFF, 0, 13}, {0, 5, 0, 16},
        {0x85, 6, 5, 17},     {0x101, 10, 1, 21},     {0x1E1, 9, 1, 20},
    };
    for (const Spec &s : specs) {
        SCOPED_TRACE(s.word);
        Tk2ItemSpecResult r;
        EXPECT_EQ(tk2_v1_wmproject_get_itemdb_of_itemspec_actuator(s.word, &r), s.database);
        EXPECT_EQ(tk2_v1_wmproject_get_itemtype_of_itemspec_actuator(s.word, &r), s.type);
        EXPECT_EQ(tk2_v1_wmproject_query_itemdb_from_distinctive_itemtype(s.word, &r), s.cls1);
    }
    uint8_t c = 0;
    EXPECT_EQ(tk2_v1_wmproject_query_cls1_from_record(2 << 10, &c), 1);  // texts: 255, known
    EXPECT_EQ(c, 255);
    // A missile takes its class from what it carries, and this form of the query gets no dungeon
    // to follow the link in, so it reports failure.
    EXPECT_EQ(tk2_v1_wmproject_query_cls1_from_record(14 << 10, &c), 0);
    EXPECT_EQ(tk2_v1_wmproject_is_cls1_critical_for_load(27), 1);
    EXPECT_EQ(tk2_v1_wmproject_is_cls1_critical_for_load(7), 0);
}

namespace {

// One map; square (1, 1): a potion of class 2 20 carried by a missile
// carried by another missile; a missile that carries itself; square (2, 1):
// a button (type 5, cell 2) and an actuator of type 9, a weapon, a
// creature holding a weapon; (3, 1): a container holding a container
// holding a scroll.
struct World {
    // Records are written from the inside out, because a holder needs the link of what it holds.
    // The writer's bytes are loaded last, once the objects are complete.
    gktest::Tk2DungeonWriter w;
    uint16_t potion = 0, inner = 0, outer = 0, loop = 0, button = 0, actuator = 0, sword = 0,
             carried = 0, creature = 0, chest = 0, box = 0, scroll = 0;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    World() {
        gktest::Tk2MapSpec spec;
        spec.width = 5;
        spec.height = 3;
        w.add_map(spec);
        for (int x = 1; x < 4; ++x) w.set_square(0, x, 1, 1);
        w.set_party(1, 1, 0);
        // The class 2 value is in the high byte: 0x14 is 20.
        potion = w.add_record(8, {0x1400});
        inner = w.add_record(14, {potion});
        outer = w.place(w.add_record(14, {inner}), 0, 1, 1);
        // The link is worked out before its record exists: two missiles are present, so the next
        // gets index 2 and the link is 14 << 10 | 2. Adding another missile between these two
        // statements would break the loop.
        loop = (uint16_t)(14 << 10 | w.record_count(14));
        w.place(w.add_record(14, {loop}), 0, 1, 1);
        button = w.place(w.add_record(0, {0x0005}), 0, 2, 1, 2);
        actuator = w.place(w.add_record(3, {0x0009, 0, 0}), 0, 2, 1, 1);
        sword = w.place(w.add_record(5, {0x0003}), 0, 2, 1);
        carried = w.add_record(5, {0x0007});
        // After the next link, the creature's record has the link of its first possession in bytes
        // 2 and 3, low byte first, and its type, here 2, in byte 4.
        creature = w.place(
            w.add_record_bytes(4, {(uint8_t)carried, (uint8_t)(carried >> 8), 2, 255}), 0, 2, 1);
        scroll = w.add_record(7, {0});
        box = w.add_record(9, {scroll, 0});
        chest = w.place(w.add_record(9, {box, 0}), 0, 3, 1);
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
    }
    Tk2Dungeon *d() const { return loaded->get(); }
    // Points into the loaded dungeon itself, so a write through it changes what later calls see,
    // and a read shows what they wrote.
    uint8_t *record(uint16_t link) const {
        return tk2_v1_dungeon_get_thing_record(d(), link, nullptr, nullptr, nullptr);
    }
};

}  // namespace

// A missile stands for what it carries; one that carries itself ends after
// the hop bound instead of hanging.
TEST(Tk2ItemTypes, ClassesThroughMissiles) {
    World world;
    ASSERT_TRUE(world.loaded->ok);
    Tk2ItemClassResult r;
    uint8_t c = 0;
    // From outer to inner is one hop and from inner to the potion the second, which is why hops is
    // 2.
    EXPECT_EQ(tk2_v1_wmproject_query_cls2_from_record(world.outer, world.d(), &c, &r), 1);
    EXPECT_EQ(c, 20);
    EXPECT_EQ(r.hops, 2);
    EXPECT_EQ(tk2_v1_wmproject_query_cls1_from_record_ex(world.outer, world.d(), &c), 1);
    EXPECT_EQ(c, 19);
    EXPECT_EQ(tk2_v1_wmproject_query_cls2_from_record(world.loop, world.d(), &c, &r), 0);
    EXPECT_EQ(c, 255);
    EXPECT_EQ(r.loop, 1);
    EXPECT_EQ(tk2_v1_wmproject_query_cls1_from_record_ex(world.loop, world.d(), &c), 0);
    EXPECT_EQ(c, 255);
    // A class of 255 is not a failure by itself: the button and the empty link give 255 with
    // result 1, whereas the looping missile above gives 255 with result 0. 0xFF85 yields its low
    // seven bits, 5.
    struct Case {
        uint16_t link;
        int cls;
    } cases[] = {{world.sword, 3},    {world.creature, 2}, {world.scroll, 0},
                 {world.button, 255}, {0xFF85, 5},         {0xFFFF, 255}};
    for (const Case &k : cases) {
        EXPECT_EQ(tk2_v1_wmproject_query_cls2_from_record(k.link, world.d(), &c, &r), 1) << k.link;
        EXPECT_EQ(c, k.cls) << k.link;
    }
    EXPECT_EQ(tk2_v1_wmproject_query_cls2_from_record(world.sword, world.d(), &c, nullptr), 0);
}

TEST(Tk2ItemTypes, WritingTypeAndImportance) {
    World world;
    Tk2ItemClassResult r;
    // Setting a type on a scroll succeeds but writes nothing, so the four bytes are kept for
    // comparison.
    const std::vector<uint8_t> scroll_before(world.record(world.scroll),
                                             world.record(world.scroll) + 4);
    EXPECT_EQ(tk2_v1_wmproject_set_itemtype(world.scroll, 9, world.d(), &r), 1);
    EXPECT_EQ(std::vector<uint8_t>(world.record(world.scroll), world.record(world.scroll) + 4),
              scroll_before);
    // The top bit of this byte is the importance flag and must survive a change of type: 0x83 with
    // new type 0x45 becomes 0x80 | 0x45 = 0xC5. Clearing the importance later leaves 0x45.
    world.record(world.sword)[2] = 0x83;
    EXPECT_EQ(tk2_v1_wmproject_set_itemtype(world.sword, 0x45, world.d(), &r), 1);
    EXPECT_EQ(world.record(world.sword)[2], 0xC5);
    EXPECT_EQ(tk2_v1_wmproject_set_itemtype(world.creature, 77, world.d(), &r), 1);
    EXPECT_EQ(world.record(world.creature)[4], 77);
    EXPECT_EQ(tk2_v1_wmproject_set_itemtype(world.chest, 0x0A, world.d(), &r), 1);
    EXPECT_EQ(world.record(world.chest)[6], 0xFF);  // (type AND 0x18) = 8
    EXPECT_EQ(tk2_v1_wmproject_set_itemtype(world.button, 1, world.d(), &r), 0);
    EXPECT_EQ(r.refused, 1);
    EXPECT_EQ(tk2_v1_wmproject_set_itemtype(world.sword, 1, world.d(), nullptr), 0);

    EXPECT_EQ(tk2_v1_wmproject_set_item_importance(world.sword, 0, world.d(), &r), 1);
    EXPECT_EQ(world.record(world.sword)[2], 0x45);
    // The flag's place depends on the database: the top bit of byte 3 for a potion, bit 4 of byte
    // 15 for a creature.
    EXPECT_EQ(tk2_v1_wmproject_set_item_importance(world.potion, 1, world.d(), &r), 1);
    EXPECT_EQ(world.record(world.potion)[3] & 0x80, 0x80);
    EXPECT_EQ(tk2_v1_wmproject_set_item_importance(world.creature, 1, world.d(), &r), 1);
    EXPECT_EQ(world.record(world.creature)[15] & 4, 4);
}

namespace {
// Masks off the importance bit, so an important weapon still compares equal by type.
int weapon_type(void *, uint16_t, const uint8_t *record) { return record[2] & 0x7F; }
}  // namespace

TEST(Tk2ItemTypes, SearchesOnASquare) {
    World world;
    // For the last row this callback would read 9 from the actuator's own record, so a result of 0
    // also shows that actuators on the square do not count as items.
    struct Case {
        const char *name;
        int x, wanted, search, found;
    } on_actuator[] = {
        {"an item on the square", 2, 3, 1, 1},
        {"an item a creature there carries", 2, 7, 1, 1},
        {"without the search flag nothing is compared", 2, 3, 0, 0},
        {"not there", 2, 9, 1, 0},
    };
    for (const Case &c : on_actuator) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tk2_v1_wmproject_is_distinctive_item_on_actuator(world.d(), 0, c.x, 1, c.wanted,
                                                                   c.search, weapon_type, nullptr),
                  c.found);
    }
    EXPECT_EQ(tk2_v1_wmproject_find_distinctive_item_on_tile(world.d(), 0, 2, 1, 3, 0, weapon_type,
                                                             nullptr),
              1);
    EXPECT_EQ(tk2_v1_wmproject_find_distinctive_item_on_tile(world.d(), 0, 2, 1, 3, 1, weapon_type,
                                                             nullptr),
              0);
    // With the top bit set, the low value 1 that ruled the sword out just before no longer does.
    EXPECT_EQ(tk2_v1_wmproject_find_distinctive_item_on_tile(world.d(), 0, 2, 1, 3, 0x8001,
                                                             weapon_type, nullptr),
              1);
    int32_t link = 0;
    // A cell of -1 accepts any cell. Hits and misses share one link variable, so -1 after a miss
    // proves that the call overwrote the link of an earlier hit.
    struct Act {
        int type, cell, found;
        uint16_t link;
    } acts[] = {{5, 2, 1, world.button},
                {5, 1, 0, 0},
                {9, -1, 1, world.actuator},
                {9, 1, 1, world.actuator},
                {9, 3, 0, 0}};
    for (const Act &a : acts) {
        SCOPED_TRACE(a.type * 10 + a.cell);
        EXPECT_EQ(tk2_v1_wmproject_find_tile_actuator(world.d(), 0, 2, 1, a.type, a.cell, &link),
                  a.found);
        EXPECT_EQ(link, a.found ? (int32_t)a.link : -1);
    }
}

namespace {
// Record indices 0 and 1 count as empty flasks, class 20; others, including an empty hand's
// 0xFFFF, get class 3.
int flask_class(void *, uint16_t link, uint8_t *out) {
    *out = (link & 0x3FF) < 2 ? 20 : 3;
    return 1;
}
// The user pointer must be the World, since it is cast back without a check; next_link relies on
// the same.
const uint8_t *container_record(void *user, uint16_t link, int *size) {
    return tk2_v1_dungeon_get_thing_record(static_cast<World *>(user)->d(), link, nullptr, nullptr,
                                           size);
}
int any_kind(void *, uint16_t) { return 0; }
// Uses the database number as the type, so searching for 7 means searching for a scroll.
int db_as_type(void *, uint16_t link) { return (link >> 10) & 15; }
int next_link(void *user, uint16_t link) {
    return tk2_v1_dungeon_get_next_thing(static_cast<World *>(user)->d(), link);
}
}  // namespace

TEST(Tk2ItemTypes, HandsContainersAndPossessions) {
    const uint16_t flask_a = 8 << 10 | 0, flask_b = 8 << 10 | 1, full = 8 << 10 | 5;
    // Starts at a value that names no hand, so that the results below must have been written by
    // the call.
    int32_t hand = 9;
    EXPECT_EQ(
        tk2_v1_wmproject_find_hand_with_empty_flask(flask_a, flask_b, flask_class, nullptr, &hand),
        1);
    EXPECT_EQ(hand, 1);  // both empty: the second hand
    EXPECT_EQ(
        tk2_v1_wmproject_find_hand_with_empty_flask(flask_a, full, flask_class, nullptr, &hand), 1);
    EXPECT_EQ(hand, 0);
    EXPECT_EQ(
        tk2_v1_wmproject_find_hand_with_empty_flask(full, 0xFFFF, flask_class, nullptr, &hand), 0);
    EXPECT_EQ(hand, -1);

    World world;
    const Tk2ContainerCallbacks cb{container_record, any_kind, db_as_type, next_link, &world};
    EXPECT_EQ(tk2_v1_wmproject_query_2fcf_164e(world.chest, 7, &cb), 1);  // a scroll, two deep
    EXPECT_EQ(tk2_v1_wmproject_query_2fcf_164e(world.chest, 8, &cb), 0);
    // Type 5 is the sword's own type under db_as_type, so the 0 shows that the starting object is
    // not itself compared.
    EXPECT_EQ(tk2_v1_wmproject_query_2fcf_164e(world.sword, 5, &cb), 0);  // not a container
    auto party = std::make_unique<Tk2PartyPossessions>();
    // Filling with 0xFF makes the slots and the held object empty links. The count, the present
    // marks and the mode have to be set after it.
    std::memset(party.get(), 0xFF, sizeof *party);
    party->champion_count = 2;
    party->champions[0].present = 1;
    party->champions[1].present = 1;
    party->champions[1].slots[12] = world.chest;
    party->mode = 0;
    Tk2PossessionFind f;
    ASSERT_EQ(tk2_v1_wmproject_query_2fcf_16ff(7, party.get(), &cb, &f), 1);
    EXPECT_EQ(f.champion, 1);
    // The find reports the object in the slot, the chest, and not the scroll two levels inside it.
    EXPECT_EQ(f.link, world.chest);
    // The chest stays in slot 12, so the failed search shows that a champion who is not present is
    // skipped.
    party->champions[1].present = 0;
    EXPECT_EQ(tk2_v1_wmproject_query_2fcf_16ff(7, party.get(), &cb, &f), 0);
    party->held = world.box;
    ASSERT_EQ(tk2_v1_wmproject_query_2fcf_16ff(7, party.get(), &cb, &f), 1);
    // With the box in the hand, 255 stands in for a champion index.
    EXPECT_EQ(f.champion, 255);
}

TEST(Tk2ItemTypes, SmallQueries) {
    const int16_t table[2] = {1, 5};
    int16_t out[4] = {};
    int32_t sum = 0;
    // Splits 7 into table values, largest first: 5 + 1 + 1. The output holds table indices, hence
    // 1, 0, 0, and the sum is the part covered. With room for one entry it stops after the 5.
    ASSERT_EQ(tk2_v1_wmproject_query_48ae_0767(7, 4, out, 2, table, &sum), 3);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(sum, 7);
    EXPECT_EQ(tk2_v1_wmproject_query_48ae_0767(7, 1, out, 2, table, &sum), 1);  // room for one
    EXPECT_EQ(sum, 5);

    // The values start at 10, so a 0 cannot come from the table and 11 points to byte 1. A 15 is
    // ambiguous: it is byte 5, but also the result for a position past the table.
    const uint8_t bytes[8] = {10, 11, 12, 13, 14, 15, 16, 17};
    EXPECT_EQ(tk2_v1_wmproject_query_48ae_01af(0x0402, 1, bytes, 8), 15);  // byte 5
    EXPECT_EQ(tk2_v1_wmproject_query_48ae_01af(0x0401, 1, bytes, 8), 11);
    EXPECT_EQ(tk2_v1_wmproject_query_48ae_01af(0x0400, 1, bytes, 8), 0);
    EXPECT_EQ(tk2_v1_wmproject_query_48ae_01af(0x0403, 1, bytes, 8), 15);  // past the table
    EXPECT_EQ(tk2_v1_wmproject_query_48ae_01af(0x0201, 1, bytes, 8), 15);

    // Bytes 2 and 3 form the result, low byte first: 0x34 and 0x12 make 0x1234. The empty link
    // gives 0 even though a record is passed.
    const uint8_t rec[4] = {1, 2, 0x34, 0x12};
    EXPECT_EQ(tk2_v1_wmproject_query_0cee_2e09(5, rec), 0x1234);
    EXPECT_EQ(tk2_v1_wmproject_query_0cee_2e09(0xFFFF, rec), 0);
    EXPECT_EQ(tk2_v1_wmproject_query_0cee_2e35(3, nullptr, nullptr), 4);
}
