// Title C's runtime map census: the map check and walk, the scene and tile
// census, the record lists collected by walking and taken from first
// records, possession chains and champion mirrors, on small writer-made
// dungeons and the synthetic edition's content in the big-endian layout.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/data/tk2_v1_dungeon_census.h"

namespace {

using gktest::Tk2DungeonLayout;
using gktest::Tk2DungeonWriter;
using gktest::Tk2Loaded;

// Turns a writer's dungeon into file bytes. The magic is a parameter because the layout test and
// the big-endian edition test pass their own value, while the others take the default.
std::vector<uint8_t> bytes_of(const Tk2DungeonWriter &w, Tk2DungeonLayout layout,
                              uint16_t magic = 0x313B) {
    std::string why;
    std::vector<uint8_t> f = w.bytes(layout, magic, &why);
    // An empty vector is the writer's failure signal and why holds its reason. EXPECT is used
    // because ASSERT macros return void and cannot stand in a function with a result, so a test
    // that needs a usable dungeon still has to assert d.ok itself.
    EXPECT_FALSE(f.empty()) << why;
    return f;
}

// Map 0 (5x4): a door at (1,1); a teleporter at (2,1) to map 1 (3,2); an
// actuator then a text then a sword at (3,1); a creature carrying a sword
// and a scroll at (1,2). Map 1 (4x4) holds no records.
struct Fixture {
    Tk2DungeonWriter w;
    // Links as the writer returned them. The tests compare them with the links the census reports,
    // so they must come from the same writer whose bytes are loaded.
    uint16_t door, teleporter, actuator, text, sword, creature, carried_a, carried_b;
    Fixture() {
        const int m = w.add_map({.width = 5, .height = 4});
        const int n = w.add_map({.width = 4, .height = 4, .level = 1});
        // Six squares become floor, x 1 to 3 by y 1 to 2. The next two calls turn two of them into
        // a door and a teleporter, so the tile census must see 4 floors and 20 - 6 = 14 walls.
        for (int x = 1; x < 4; ++x)
            for (int y = 1; y < 3; ++y) w.set_square(m, x, y, gktest::kTk2Floor);
        w.set_square(m, 1, 1, gktest::kTk2Door, 2);
        w.set_square(m, 2, 1, gktest::kTk2Teleporter);
        w.set_square(n, 1, 1, gktest::kTk2Floor);
        // 0x0923 has bits 0, 1, 5, 8 and 11 set and bit 6 clear, so each door field tested below
        // has a value that a wrong shift would change.
        door = w.place(w.add_record(0, {0x0923}), m, 1, 1);
        // 0x9443 packs x 3 in bits 0-4, y 2 in bits 5-9, 1 in bits 10-11, 0 in bits 13-14 and 1 in
        // bit 15. The target map, 1, is the high byte of the second word.
        teleporter = w.place(w.add_record(1, {0x9443, 0x0100}), m, 2, 1);
        // The low seven bits hold type 126 and the bits above them data 5. The top four bits of
        // 0xABCD are 0xA, and 0x5A70 >> 11 is 11. Placed first on (3,1), it heads that square's
        // chain; the text and sword calls that follow extend it in that order.
        actuator = w.place(w.add_record(3, {(uint16_t)(5 << 7 | 126), 0xABCD, 0x5A70}), m, 3, 1, 2);
        // The word is 0x4B: bit 0 set, kind 1 in bits 1-2, and index 9 from bit 3 up.
        text = w.place(w.add_record(2, {(uint16_t)(9 << 3 | 2 | 1)}), m, 3, 1, 3);
        sword = w.place(w.add_record(5, {1}), m, 3, 1, 1);
        // The two carried records are added but not placed, so no square leads to them. They are
        // reachable only through the creature, and the map counts must leave them out.
        carried_a = w.add_record(5, {2});
        carried_b = w.add_record(7, {3});
        creature = w.place(w.add_record(4, {0, 0x0307, 0x1122, 0x3344, 0x5566, 0x7788, 0x99AA}), m, 1, 2);
        // Word 0 of a record links to the next record on its square; word 1 of a creature starts
        // its possessions. This replaces the 0 given when the creature was added.
        w.record_words(creature)[1] = carried_a;
        w.chain(carried_a, {carried_b});
        w.set_party(1, 1, 1);
    }
};

// Runs the check, the bare walk and the censuses on the same map, so that their totals must agree,
// and then repeats the calls on a map without records and on an index past the last map.
TEST(Tk2MapCensus, CheckWalkAndCensusOfAMap) {
    Fixture f;
    for (Tk2DungeonLayout layout : {Tk2DungeonLayout::BigEndian, Tk2DungeonLayout::Plain}) {
        SCOPED_TRACE((int)layout);
        Tk2Loaded d(bytes_of(f.w, layout));
        ASSERT_TRUE(d.ok);
        Tk2RuntimeMapCheck check;
        ASSERT_EQ(tk2_v1_dungeon_validate_file_header_runtime_map(d.get(), 0, &check), 1);
        // The four squares are (1,1), (2,1), (3,1) and (1,2). The actuator, text and sword share
        // (3,1), which gives 3 + 1 + 1 + 1 = 6 records.
        EXPECT_EQ(check.squares_with_records, 4);
        EXPECT_EQ(check.records, 6);
        // Without a visitor the walk still returns how many records it passed.
        EXPECT_EQ(tk2_v1_dungeon_walk_file_header_runtime_map(d.get(), 0, nullptr, nullptr), 6);
        Tk2MapSceneCensus census;
        ASSERT_EQ(tk2_v1_dungeon_collect_file_header_runtime_map_scene_census(d.get(), 0, &census), 1);
        EXPECT_EQ(census.total, 6);
        // Database 5 holds two records, the sword on the floor and the one the creature carries.
        // Only the first counts, because the census does not follow possessions.
        EXPECT_EQ(census.per_database[5], 1);
        EXPECT_EQ(census.per_database[4], 1);
        Tk2MapTileCensus tiles;
        ASSERT_EQ(tk2_v1_dungeon_collect_file_header_runtime_map_tile_census(d.get(), 0, &tiles), 1);
        EXPECT_EQ(tiles.squares, 20);
        EXPECT_EQ(tiles.per_type[0], 14);
        EXPECT_EQ(tiles.per_type[1], 4);
        auto objects = std::make_unique<Tk2MapObjectList>();
        ASSERT_EQ(tk2_v1_dungeon_collect_file_header_runtime_map_objects(d.get(), 0, objects.get()), 1);
        // Of the six records only the sword is an object here: door, teleporter, text, actuator
        // and creature are kept out of this list.
        ASSERT_EQ(objects->h.count, 1);
        EXPECT_EQ(objects->e[0].link, f.sword);
        EXPECT_EQ(objects->e[0].cell, 1);
        // The offset counts from the start of the image, so adding it to the image pointer must
        // give the same address as looking up the link.
        EXPECT_EQ(d->image + objects->e[0].offset,
                  tk2_v1_dungeon_get_thing_record(d.get(), f.sword, nullptr, nullptr, nullptr));

        // A caller's own walk with a list visitor.
        auto own = std::make_unique<Tk2MapDoorList>();
        // The visitor gets one context pointer, so the dungeon and the list to fill travel
        // together in this struct. Both must outlive the walk.
        Tk2MapListWalk walk{d.get(), own.get()};
        // The return value counts all the records walked, not those the visitor kept: 6 walked, 1
        // door stored.
        EXPECT_EQ(tk2_v1_dungeon_walk_file_header_runtime_map(d.get(), 0, tk2_v1_file_header_collect_door_record, &walk), 6);
        ASSERT_EQ(own->h.count, 1);
        EXPECT_EQ(own->e[0].word1, 0x0923);

        // Map 1 holds no records: no walk and no list, but its tiles count.
        EXPECT_EQ(tk2_v1_dungeon_walk_file_header_runtime_map(d.get(), 1, nullptr, nullptr), -1);
        Tk2MapSceneCensus untouched;
        // A marker value: the failed census must leave the caller's struct as it was, so 77 has to
        // survive.
        untouched.total = 77;
        EXPECT_EQ(tk2_v1_dungeon_collect_file_header_runtime_map_scene_census(d.get(), 1, &untouched), 0);
        EXPECT_EQ(untouched.total, 77);
        auto doors = std::make_unique<Tk2MapDoorList>();
        EXPECT_EQ(tk2_v1_dungeon_collect_file_header_runtime_map_doors(d.get(), 1, doors.get()), 0);
        // A failed list differs from a failed census in that its header is written, with complete
        // at 0.
        EXPECT_EQ(doors->h.complete, 0);
        EXPECT_EQ(tk2_v1_dungeon_collect_file_header_runtime_map_tile_census(d.get(), 1, &tiles), 1);
        // The struct still held map 0's counts, where floors were 4. Reading 1 shows that the
        // census starts afresh instead of adding to what is there.
        EXPECT_EQ(tiles.per_type[1], 1);
        // The dungeon has maps 0 and 1, so 2 is the first index out of range.
        EXPECT_EQ(tk2_v1_dungeon_validate_file_header_runtime_map(d.get(), 2, &check), 0);
    }
}

// The same field values are expected from both layouts, which shows that words are read in the
// image's byte order before their bits are taken apart. Creature words are the exception.
TEST(Tk2MapCensus, RecordFieldsDecodedInImageOrder) {
    Fixture f;
    for (Tk2DungeonLayout layout : {Tk2DungeonLayout::BigEndian, Tk2DungeonLayout::Plain}) {
        SCOPED_TRACE((int)layout);
        Tk2Loaded d(bytes_of(f.w, layout));
        ASSERT_TRUE(d.ok);
        auto doors = std::make_unique<Tk2MapDoorList>();
        ASSERT_EQ(tk2_v1_dungeon_collect_file_header_runtime_map_doors(d.get(), 0, doors.get()), 1);
        ASSERT_EQ(doors->h.count, 1);
        const Tk2MapDoorEntry &door = doors->e[0];
        EXPECT_EQ(door.word1, 0x0923);
        EXPECT_EQ(door.door_set, 1);
        EXPECT_EQ(door.ornament, 1);
        EXPECT_EQ(door.bit5, 1);
        EXPECT_EQ(door.bit8, 1);
        EXPECT_EQ(door.bit11, 1);
        EXPECT_EQ(door.bit6, 0);

        auto tele = std::make_unique<Tk2MapTeleporterList>();
        ASSERT_EQ(tk2_v1_dungeon_collect_file_header_runtime_map_teleporters(d.get(), 0, tele.get()), 1);
        ASSERT_EQ(tele->h.count, 1);
        EXPECT_EQ(tele->e[0].target_x, 3);
        EXPECT_EQ(tele->e[0].target_y, 2);
        EXPECT_EQ(tele->e[0].target_map, 1);
        EXPECT_EQ(tele->e[0].bits13_14, 0);
        EXPECT_EQ(tele->e[0].bit15, 1);
        EXPECT_EQ(tele->e[0].bits10_11, 1);

        auto acts = std::make_unique<Tk2MapActuatorList>();
        ASSERT_EQ(tk2_v1_dungeon_collect_file_header_runtime_map_actuators(d.get(), 0, acts.get()), 1);
        ASSERT_EQ(acts->h.count, 1);
        EXPECT_EQ(acts->e[0].type, 126);
        EXPECT_EQ(acts->e[0].data, 5);
        EXPECT_EQ(acts->e[0].cell, 2);
        EXPECT_EQ(acts->e[0].w2_bits12_15, 0xA);
        EXPECT_EQ(acts->e[0].w3_bits11_15, 0x5A70 >> 11);

        auto texts = std::make_unique<Tk2MapTextList>();
        ASSERT_EQ(tk2_v1_dungeon_materialize_file_header_runtime_map_texts(d.get(), 0, texts.get()), 1);
        ASSERT_EQ(texts->h.count, 1);
        EXPECT_EQ(texts->e[0].text_index, 9);
        EXPECT_EQ(texts->e[0].kind, 1);
        EXPECT_EQ(texts->e[0].bit0, 1);

        auto creatures = std::make_unique<Tk2MapCreatureList>();
        ASSERT_EQ(tk2_v1_dungeon_materialize_file_header_runtime_map_creatures(d.get(), 0, creatures.get()), 1);
        ASSERT_EQ(creatures->h.count, 1);
        const Tk2MapCreatureEntry &c = creatures->e[0];
        // Copied as stored: a big-endian word reads byte-swapped.
        const bool big = layout == Tk2DungeonLayout::BigEndian;
        // The word 0x0307 is stored as 03 07 in the big-endian image and 07 03 in the plain one.
        // The type is the first stored byte, so code using these entries must allow for the
        // layout.
        EXPECT_EQ(c.type, big ? 0x03 : 0x07);
        EXPECT_EQ(c.word6, big ? 0x2211 : 0x1122);
        Tk2PossessionChain chain;
        // The chain starts from an entry of the creature list, so that list must be collected
        // first. Following it gives carried_a, then carried_b from database 7.
        ASSERT_EQ(tk2_v1_dungeon_collect_file_header_creature_possession_chain(d.get(), creatures.get(), 0, &chain), 1);
        ASSERT_EQ(chain.count, 2);
        EXPECT_EQ(chain.e[0].link, f.carried_a);
        EXPECT_EQ(chain.e[1].database, 7);
        // The list has one creature, so entry 1 is past its count and is refused.
        EXPECT_EQ(tk2_v1_dungeon_collect_file_header_creature_possession_chain(d.get(), creatures.get(), 1, &chain), 0);
    }
}

// 0xFFFE ends a chain, so a creature holding it carries nothing and the call succeeds with an
// empty result. 0xFFFF marks a free record, which is no valid start, so the call fails.
TEST(Tk2MapCensus, PossessionWordsThatEndOrAreFree) {
    for (uint16_t word : {0xFFFE, 0xFFFF}) {
        Fixture f;
        f.w.record_words(f.creature)[1] = word;
        Tk2Loaded d(bytes_of(f.w, Tk2DungeonLayout::Plain));
        ASSERT_TRUE(d.ok);
        auto creatures = std::make_unique<Tk2MapCreatureList>();
        ASSERT_EQ(tk2_v1_dungeon_materialize_file_header_runtime_map_creatures(d.get(), 0, creatures.get()), 1);
        Tk2PossessionChain chain;
        // Shows which case writes the result: the empty chain sets the count to 0, while the
        // failure leaves 99 in place.
        chain.count = 99;
        const int ok = tk2_v1_dungeon_collect_file_header_creature_possession_chain(d.get(), creatures.get(), 0, &chain);
        EXPECT_EQ(ok, word == 0xFFFE ? 1 : 0);
        EXPECT_EQ(chain.count, word == 0xFFFE ? 0 : 99);
    }
}

TEST(Tk2MapCensus, DoorListsHoldThirtyTwo) {
    // 33 doors as first records; or 32 of them and a 33rd behind a sword.
    for (bool deeper : {false, true}) {
        Tk2DungeonWriter w;
        const int m = w.add_map({.width = 9, .height = 4});
        for (int i = 0; i < 33; ++i) {
            // Doors fill the map column by column, four to each. Number 32 lands alone on (8,0),
            // the only square used in the last column.
            const int x = i / 4, y = i % 4;
            w.set_square(m, x, y, gktest::kTk2Floor);
            // The sword has to be placed before the door, since the first record placed on a
            // square becomes the head of its chain.
            if (deeper && i == 32) w.place(w.add_record(5, {}), m, x, y);
            w.place(w.add_record(0, {(uint16_t)i}), m, x, y);
        }
        w.set_party(8, 3, 0);
        Tk2Loaded d(bytes_of(w, Tk2DungeonLayout::BigEndian));
        ASSERT_TRUE(d.ok);
        auto doors = std::make_unique<Tk2MapDoorList>();
        // The materialized list looks at first records only. With the sword in front it sees 32
        // doors and succeeds; the collected list walks behind the sword, meets all 33 and fails. A
        // full list is therefore an error, not a shortened result.
        EXPECT_EQ(tk2_v1_dungeon_materialize_file_header_runtime_map_doors(d.get(), 0, doors.get()), deeper ? 1 : 0);
        EXPECT_EQ(tk2_v1_dungeon_collect_file_header_runtime_map_doors(d.get(), 0, doors.get()), 0);
    }
}

TEST(Tk2MapCensus, EveryLayoutPassesTheMapCheck) {
    Fixture f;
    struct Case {
        Tk2DungeonLayout layout;
        uint16_t magic;
    } cases[] = {{Tk2DungeonLayout::Plain, 0},
                 {Tk2DungeonLayout::G1, 0},
                 {Tk2DungeonLayout::BigEndian, 0x3094}};
    for (const Case &c : cases) {
        SCOPED_TRACE((int)c.layout);
        Tk2Loaded d(bytes_of(f.w, c.layout, c.magic));
        ASSERT_TRUE(d.ok);
        Tk2RuntimeMapCheck check;
        EXPECT_EQ(tk2_v1_dungeon_validate_file_header_runtime_map(d.get(), 0, &check), 1);
        // Guards against a check that passes because it found nothing to look at.
        EXPECT_GT(check.records, 0);
    }
}

// The DOS edition's dungeon, the one a new game of the three DOS releases
// starts from: every map passes the check and the mirror search finds the
// four champions (its unresolved roots once failed both).
TEST(Tk2MapCensus, TheDosDungeonsMapsAndMirrors) {
    Tk2Loaded d(gktest::tk2_edition_files().dos_dungeon);
    ASSERT_TRUE(d.g1());
    ASSERT_EQ(d->direct_roots, 1);
    for (int m = 0; m < d->map_count; ++m)
        EXPECT_EQ(tk2_v1_dungeon_validate_file_header_runtime_map(d.get(), m, nullptr), 1) << m;
    Tk2ChampionMirrorList mirrors;
    ASSERT_EQ(tk2_v1_dungeon_collect_g1_champion_mirrors(d.get(), &mirrors), 1);
    EXPECT_EQ(mirrors.count, 4);
}

// Builds each list both ways on every map that passes the check and compares the entries byte for
// byte. For doors, equal counts also mean that none stands behind another record on those maps.
TEST(Tk2MapCensus, CollectedAndMaterializedListsAgreeOnTheBigEndianEdition) {
    const Tk2DungeonWriter &content = gktest::tk2_edition_files().dungeon;
    Tk2Loaded d(bytes_of(content, Tk2DungeonLayout::BigEndian, 0x3094));
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d->graph_valid, 1);
    // Running totals, tested after the loop, so that the comparisons cannot pass merely because
    // every map was skipped or every list was empty.
    int doors_seen = 0, teleporters_seen = 0, actuators_seen = 0, maps_walked = 0;
    auto a = std::make_unique<Tk2MapDoorList>(), b = std::make_unique<Tk2MapDoorList>();
    auto ta = std::make_unique<Tk2MapTeleporterList>(), tb = std::make_unique<Tk2MapTeleporterList>();
    auto aa = std::make_unique<Tk2MapActuatorList>(), ab = std::make_unique<Tk2MapActuatorList>();
    for (int m = 0; m < d->map_count; ++m) {
        SCOPED_TRACE(m);
        // The edition's unresolved roots (databases 8 and 10, naming no
        // record) fail their maps' check, and with it both forms of a list.
        Tk2RuntimeMapCheck check;
        if (!tk2_v1_dungeon_validate_file_header_runtime_map(d.get(), m, &check)) {
            EXPECT_EQ(tk2_v1_dungeon_collect_file_header_runtime_map_doors(d.get(), m, a.get()), 0);
            EXPECT_EQ(tk2_v1_dungeon_materialize_file_header_runtime_map_doors(d.get(), m, b.get()), 0);
            continue;
        }
        // A map without records passes the check but has no lists, so both forms would return 0
        // and there would be nothing to compare.
        if (check.records == 0) continue;
        ++maps_walked;
        const int collected = tk2_v1_dungeon_collect_file_header_runtime_map_doors(d.get(), m, a.get());
        // Either outcome is allowed as long as both forms share it. Contents are compared only
        // after success.
        ASSERT_EQ(collected, tk2_v1_dungeon_materialize_file_header_runtime_map_doors(d.get(), m, b.get()));
        if (collected) {
            ASSERT_EQ(a->h.count, b->h.count);
            // Only the entries in use are compared; what lies beyond the count is left out.
            EXPECT_EQ(0, std::memcmp(a->e, b->e, sizeof(a->e[0]) * (size_t)a->h.count));
            doors_seen += a->h.count;
        }
        // Teleporter lists must succeed on every walked map, unlike door and actuator lists, which
        // may fail together.
        ASSERT_EQ(tk2_v1_dungeon_collect_file_header_runtime_map_teleporters(d.get(), m, ta.get()), 1);
        ASSERT_EQ(tk2_v1_dungeon_materialize_file_header_runtime_map_teleporters(d.get(), m, tb.get()), 1);
        ASSERT_EQ(ta->h.count, tb->h.count);
        EXPECT_EQ(0, std::memcmp(ta->e, tb->e, sizeof(ta->e[0]) * (size_t)ta->h.count));
        teleporters_seen += ta->h.count;
        const int acts = tk2_v1_dungeon_collect_file_header_runtime_map_actuators(d.get(), m, aa.get());
        ASSERT_EQ(acts, tk2_v1_dungeon_materialize_file_header_runtime_map_actuators(d.get(), m, ab.get()));
        if (acts) {
            ASSERT_EQ(aa->h.count, ab->h.count);
            EXPECT_EQ(0, std::memcmp(aa->e, ab->e, sizeof(aa->e[0]) * (size_t)aa->h.count));
            actuators_seen += aa->h.count;
        }
    }
    EXPECT_GT(maps_walked, 1);
    EXPECT_GT(doors_seen, 0);
    EXPECT_GE(teleporters_seen, 2);
    EXPECT_GT(actuators_seen, 0);
    // The mirror search asks every root to name a record, which the
    // edition's unresolved roots do not.
    Tk2ChampionMirrorList mirrors;
    EXPECT_EQ(tk2_v1_dungeon_collect_g1_champion_mirrors(d.get(), &mirrors), 0);
}

// Tries both sides of each limit: no mirror and 17 mirrors fail, 1 and 16 succeed.
TEST(Tk2MapCensus, ChampionMirrorsUpToSixteen) {
    for (int n : {0, 1, 16, 17}) {
        Tk2DungeonWriter w;
        const int m = w.add_map({.width = 6, .height = 3});
        w.set_square(m, 0, 0, gktest::kTk2Floor);
        w.place(w.add_record(3, {125}), m, 0, 0);  // type 125 is no mirror
        // Mirrors go on 5 x 3 = 15 wall squares, so numbers 15 and 16 return to (1,0) and (2,0)
        // and join the chains there. The data is 0x100 | i: number 3 gives 0x103 << 7 | 126 =
        // 0x81FE.
        for (int i = 0; i < n; ++i) w.place(w.add_record(3, {(uint16_t)((0x100 | i) << 7 | 126)}), m, 1 + i % 5, i / 5 % 3, i % 4);
        w.set_party(0, 0, 2);
        for (Tk2DungeonLayout layout : {Tk2DungeonLayout::Plain, Tk2DungeonLayout::G1}) {
            Tk2Loaded d(bytes_of(w, layout));
            ASSERT_TRUE(d.ok);
            Tk2ChampionMirrorList l;
            const int ok = tk2_v1_dungeon_collect_g1_champion_mirrors(d.get(), &l);
            EXPECT_EQ(ok, n >= 1 && n <= 16 ? 1 : 0) << n;
            if (ok && layout == Tk2DungeonLayout::Plain) {
                EXPECT_EQ(l.count, n);
                // The count of actuators includes the one of type 125, hence n + 1.
                EXPECT_EQ(l.actuators, n + 1);
                // The order of the list is left open. With n entries and n flags, all flags end up
                // true only if each champion appears exactly once.
                std::vector<bool> seen((size_t)n, false);
                for (int i = 0; i < n; ++i) {
                    // Must come before the flag is set, because champion is used as an index into
                    // a vector of n.
                    ASSERT_LT(l.e[i].champion, n);
                    seen[l.e[i].champion] = true;
                    // The champion number goes into bits 16 and up, so champion 3 has the key
                    // 0x1603FFFF.
                    EXPECT_EQ(l.e[i].graphics_key, 0x1600FFFFu | (uint32_t)l.e[i].champion << 16);
                    EXPECT_EQ(l.e[i].data, 0x100 | l.e[i].champion);
                }
                EXPECT_EQ(seen, std::vector<bool>((size_t)n, true));
            }
        }
    }
}

TEST(Tk2MapCensus, CorpusReceipts) {
    Fixture f;
    Tk2Loaded d(bytes_of(f.w, Tk2DungeonLayout::G1));
    Tk2MapCorpusReceipt r;
    ASSERT_EQ(tk2_v1_dungeon_collect_g1_map_corpus_receipt(d.get(), &r), 1);
    EXPECT_EQ(r.complete, 1);
    EXPECT_EQ(r.maps[1].descriptor_offset, 60);
    EXPECT_EQ(r.maps[1].squares, 16);
    // Map 0's squares are 5 x 4 = 20 bytes, one per square. square_offset is relative to the map
    // data, so both offsets are added.
    EXPECT_EQ(r.maps[0].squares_hash,
              tk2_v1_fnv1a32(d->image + d->map_data_offset + d->square_offset[0], 20));
    Tk2GroundStackCorpusReceipt g;
    ASSERT_EQ(tk2_v1_dungeon_collect_g1_ground_stack_map_corpus_receipt(d.get(), &g), 1);
    EXPECT_EQ(g.complete, 1);
    // Columns are counted over all maps: 5 + 4.
    EXPECT_EQ(g.column_count, 9);
    // With no dungeon the call still returns 1 and reports through the receipt, so a caller has to
    // read complete and not rely on the return value.
    EXPECT_EQ(tk2_v1_dungeon_collect_g1_map_corpus_receipt(nullptr, &r), 1);
    EXPECT_EQ(r.incomplete, 1);
    EXPECT_EQ(r.complete, 0);
}

}  // namespace
