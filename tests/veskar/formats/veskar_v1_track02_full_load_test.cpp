// Title D's full dungeon load from the synthetic disc's Track 02 streams:
// what each dungeon holds against the disc builder's own count, and the
// ways a damaged stream fails or is held within bounds.
#include "veskar/formats/veskar_v1_track02_full_load.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "support/veskar_disc_dungeons.h"
#include "veskar/world/veskar_v1_world_record.h"
#include "veskar/world/veskar_v1_world_snapshot.h"

namespace {

namespace vk = gktest::veskar;

// The user data of every raw sector, as a BIN's stream is made.
std::string user_data_of(const std::string &raw) {
    std::string out;
    // Only whole raw sectors are taken: from each the 16 bytes before the user data are skipped,
    // and whatever follows the user data is left out. A last piece shorter than a sector adds
    // nothing.
    for (size_t s = 0; s + vk::kRawSector <= raw.size(); s += vk::kRawSector) out.append(raw, s + 16, vk::kUserSector);
    return out;
}

// One complete load, done by the constructor, with the world and the summary kept alive for the
// checks. The constructor takes the variant before the dungeon, while the loader takes the dungeon
// first and the variant after the stream. Both are plain ints, so a swap would still compile.
// Dungeons count from 1 here.
struct Loaded {
    std::unique_ptr<VeskarV1World> world{new VeskarV1World};
    std::unique_ptr<VeskarV1Track02DungeonLoad> summary{new VeskarV1Track02DungeonLoad};
    // -9 is none of the results these tests expect, and the loader's return value replaces it.
    int result = -9;
    Loaded(const std::string &stream, int variant, int dungeon) {
        // The world has to be initialised before the load, since the loader fills it in place.
        veskar_v1_world_init(world.get());
        result = veskar_v1_track02_load_full_dungeon_for_variant(world.get(), dungeon,
                                                                 reinterpret_cast<const uint8_t *>(stream.data()),
                                                                 stream.size(), variant, summary.get());
    }
    // Returns the first object with this thing id, or null if none was placed, so callers check
    // for null before they read it. The pointer leads into this Loaded's own world and ends with
    // it.
    const VeskarV1Object *object_of(uint16_t thing_id) const {
        for (uint32_t i = 0; i < world->object_count; ++i)
            if (world->objects[i].thing_id == thing_id) return &world->objects[i];
        return nullptr;
    }
};

// A what of 0 counts monsters and any other value counts generators. Each comparison adds 0 or 1,
// so records that belong to another dungeon leave the sum alone.
uint32_t count_in(const VeskarV1World &w, int dungeon, int what) {
    uint32_t n = 0;
    if (what == 0)
        for (uint32_t i = 0; i < w.source_monster_count; ++i) n += w.source_monsters[i].dungeon == dungeon;
    else
        for (uint32_t i = 0; i < w.generator_count; ++i) n += w.generators[i].dungeon == dungeon;
    return n;
}

// Three carriers of the US stream have to give the same counts. The third puts 460800 zero bytes,
// which is 225 sectors of 2048, before the stream, so the loader must find the data behind them.
// The raw images are reduced to user data first.
TEST(VeskarFullDungeonLoad, EveryDungeonOfEveryUsStreamMatchesTheBuildersCount) {
    const vk::Disc &disc = vk::disc();
    const struct {
        const char *name;
        std::string stream;
        int variant;
    } streams[] = {
        {"v2 BIN user data", user_data_of(disc.us_bin), 2},
        {"v3 CloneCD user data", user_data_of(disc.clonecd), 3},
        {"v5 ISO behind the pregap", std::string(460800, '\0') + disc.us_stream, 2},
    };
    for (const auto &s : streams) {
        for (int d = 1; d <= 7; ++d) {
            SCOPED_TRACE(std::string(s.name) + ", dungeon " + std::to_string(d));
            Loaded l(s.stream, s.variant, d);
            ASSERT_EQ(l.result, 0);
            const vk::DungeonCounts &c = vk::dungeon_counts(d);
            const VeskarV1Track02DungeonLoad &sum = *l.summary;
            // The track's own helpers and the world's arrays number dungeons from 0, while the
            // loader and the builder's counts number them from 1. Dungeon 7 is therefore index 6
            // here.
            EXPECT_EQ(sum.levels_loaded, veskar_v1_track02_dungeon_map_count(d - 1));
            EXPECT_EQ(sum.doors, c.doors);
            EXPECT_EQ(sum.teleporters, c.teleporters);
            EXPECT_EQ(sum.actuators, c.actuators);
            EXPECT_EQ(sum.items_materialized, c.items);
            EXPECT_EQ(sum.items_named, c.items_named);
            EXPECT_EQ(sum.items_rematerialized, c.items_named);
            // The flag is summed over the placed objects because it can differ from items_named:
            // an item whose code has no name still counts as named in the summary but keeps
            // confirmed at 0.
            uint32_t with_names = 0;
            for (uint32_t i = 0; i < l.world->object_count; ++i) with_names += l.world->objects[i].confirmed;
            EXPECT_EQ(with_names, c.items_with_names);
            EXPECT_EQ(sum.occurrence_count, c.occurrences);
            // In an undamaged stream each occurrence is visited once, so the two figures agree. A
            // looping chain drives the visits above the occurrences, as the damage cases show.
            EXPECT_EQ(sum.things_visited, c.occurrences);
            EXPECT_EQ(count_in(*l.world, d, 0), c.monsters);
            EXPECT_EQ(count_in(*l.world, d, 1), c.generators);
            EXPECT_EQ(sum.text_word_count, veskar_v1_track02_dungeon_text_data_size(d - 1));
            EXPECT_EQ(l.world->text_source_dungeon, (uint32_t)d);
            // Placed objects: everything but texts and the counted-only types.
            EXPECT_EQ(sum.objects_placed, c.occurrences - c.texts);
            for (int lv = 0; lv < sum.levels_loaded; ++lv) {
                EXPECT_EQ(l.world->levels[d - 1][lv].source_verified, 1);
                EXPECT_EQ(l.world->levels[d - 1][lv].item_authority, 1);
            }
        }
    }
}

// The Japanese stream goes in as variant 1 and must give the same doors, items and occurrences as
// the shared builder counts. Only the text words are missing, both in the summary and in the
// world, and the item names are marked as edition 1.
TEST(VeskarFullDungeonLoad, JapaneseStreamLoadsEveryDungeonWithoutTextWords) {
    const std::string stream = vk::dungeon_stream(vk::Edition::Jp);
    for (int d = 1; d <= 7; ++d) {
        SCOPED_TRACE(d);
        Loaded l(stream, 1, d);
        ASSERT_EQ(l.result, 0);
        const vk::DungeonCounts &c = vk::dungeon_counts(d);
        EXPECT_EQ(l.summary->doors, c.doors);
        EXPECT_EQ(l.summary->items_named, c.items_named);
        EXPECT_EQ(l.summary->occurrence_count, c.occurrences);
        EXPECT_EQ(l.summary->text_word_count, 0);
        EXPECT_EQ(l.world->source_text_word_count, 0u);
        EXPECT_EQ(l.world->item_name_sources[d - 1].edition, 1u);
    }
}

// The map loader returns 1 for success and 0 for refusal, and takes the dungeon as an index from
// 0, so its argument 1 means dungeon 2. The full load uses 0 for success and -1 for failure.
TEST(VeskarFullDungeonLoad, DungeonTwoHeaderHoldsNineEightByteArraysAndRefusesAWidthOf33) {
    std::string s = vk::dungeon_stream(vk::Edition::Us);
    const uint8_t *p = reinterpret_cast<const uint8_t *>(s.data());
    auto map = std::make_unique<VeskarV1Track02DungeonMap>();
    ASSERT_EQ(veskar_v1_track02_dungeon_map_load_for_variant(p, s.size(), 2, 1, map.get()), 1);
    ASSERT_EQ(map->level_count, 8);
    // Each level's header gathers one byte from each array, so array a at level l sits 8 * a + l
    // bytes into the header. For level 3 and array 2 the expected value is 0x20 + 3 = 0x23.
    for (int l = 0; l < 8; ++l)
        for (int a = 2; a < 9; ++a) EXPECT_EQ(map->levels[l].header[a], 0x10 * a + l) << "level " << l << " array " << a;
    // The stored byte is the width less one, so 32 means 33 squares. The byte is changed in place
    // without resizing the string, so p still points at the data the next call reads.
    s[vk::map_header_offset(vk::Edition::Us, 2) + 5] = 32;  // array 0, level 5
    EXPECT_EQ(veskar_v1_track02_dungeon_map_load_for_variant(p, s.size(), 2, 1, map.get()), 0);
    // The full load goes through the same refusal and turns it into its own -1.
    Loaded l(s, 2, 2);
    EXPECT_EQ(l.result, -1);
}

TEST(VeskarFullDungeonLoad, StreamOneByteShortOfATypesRecordsFailsTheThingData) {
    // The Japanese layout keeps no text words, so the last type's records
    // end what the thing data reads.
    const std::string s = vk::dungeon_stream(vk::Edition::Jp);
    auto map = std::make_unique<VeskarV1Track02DungeonMap>();
    auto things = std::make_unique<VeskarV1Track02ThingData>();
    const uint8_t *p = reinterpret_cast<const uint8_t *>(s.data());
    // The map is read with the full size, so that only the thing data below meets the shortened
    // one. It also supplies the type counts that tell the reader how many records to expect.
    ASSERT_EQ(veskar_v1_track02_dungeon_map_load_for_variant(p, s.size(), 1, 0, map.get()), 1);
    // Type 10 is the last type with records in dungeon 1's second region.
    const size_t end = vk::thing_record_offset(vk::Edition::Jp, 1, 10, 0) + 4;
    EXPECT_EQ(veskar_v1_track02_thing_data_load_for_variant(p, end - 1, 1, 0, map->type_counts, 0, things.get()), 0);
    EXPECT_EQ(veskar_v1_track02_thing_data_load_for_variant(p, end, 1, 0, map->type_counts, 0, things.get()), 1);
    EXPECT_EQ(things->records[10][2], vk::d1::kUnnamedItemCode);
}

// One byte of dungeon 1's US stream changed, and what the load must do.
struct Damage {
    const char *name;
    // Edits a fresh copy of the stream in place, before the load.
    std::function<void(std::string &)> change;
    int result;
    // Runs only after a load that returned 0, so the cases that must fail leave it null.
    std::function<void(const Loaded &)> check;
};

// Stores the low byte first, as the stream keeps its words: 0x2C00 becomes 00 2C. Both at and at +
// 1 must lie inside the string.
void put16(std::string &s, size_t at, uint16_t v) {
    s[at] = (char)(v & 0xFF);
    s[at + 1] = (char)(v >> 8);
}

TEST(VeskarFullDungeonLoad, DamagedDungeonOneLoadsOrFailsAsItShould) {
    using vk::Edition;
    namespace d1 = vk::d1;
    const Edition us = Edition::Us;
    // The visits of the unchanged dungeon, against which the looping case measures its extra ones.
    const uint32_t base_visits = vk::dungeon_counts(1).occurrences;
    const Damage cases[] = {
        {"a looping chain handles 100 things and goes on",
         [&](std::string &s) { put16(s, vk::thing_record_offset(us, 1, 10, 0), vk::thing_id(1, 2, 0)); }, 0,
         [&](const Loaded &l) {
             // The text square's chain holds four things; the loop adds 96.
             EXPECT_EQ(l.summary->things_visited, base_visits + 96);
             // The monster is still loaded, so cutting the loop off at 100 ends that one chain and
             // not the whole pass.
             EXPECT_EQ(l.world->source_monster_count, 1u);
         }},
        {"a door thing off a door square fails",
         [&](std::string &s) { s[vk::square_offset(us, 1, 0, d1::kDoor.x, d1::kDoor.y)] = 0x30; }, -1, nullptr},
        {"a teleporter off a teleporter square fails",
         [&](std::string &s) { s[vk::square_offset(us, 1, 0, d1::kTeleporter.x, d1::kTeleporter.y)] = 0x30; }, -1,
         nullptr},
        {"a type-11 thing below a non-zero count fails",
         [&](std::string &s) {
             // The first word of a record links to the next thing. 0x2C00 is 11 << 10, which is
             // type 11 with index 0, so the door's chain now leads to such a thing.
             put16(s, vk::thing_record_offset(us, 1, 0, 0), 0x2C00);
             // Dungeon 1 has four levels, so the nine header arrays take 9 * 4 = 36 bytes and the
             // 16-bit type counts follow. Type 11's count is at 36 + 22 = 58. With a count of 1,
             // index 0 refers to a record and the load must fail.
             put16(s, vk::map_header_offset(us, 1) + 9 * 4 + 2 * 11, 1);
         },
         -1, nullptr},
        {"a type-11 thing with a count of 0 ends the chain",
         [&](std::string &s) { put16(s, vk::thing_record_offset(us, 1, 0, 0), 0x2C00); }, 0,
         [&](const Loaded &l) { EXPECT_EQ(l.summary->doors, 1u); }},
        {"an item code of 66 is placed without name or property",
         [&](std::string &s) { s[vk::thing_record_offset(us, 1, 5, 0) + 2] = 66; }, 0,
         [&](const Loaded &l) {
             // Changing the code does not lower this count. The missing name shows only in the
             // object's own fields below.
             EXPECT_EQ(l.summary->items_named, vk::dungeon_counts(1).items_named) << "still materialised";
             const VeskarV1Object *o = l.object_of(vk::thing_id(1, 5, 0));
             ASSERT_NE(o, nullptr);
             EXPECT_EQ(o->kind, 9);
             EXPECT_EQ(o->attributes[0], 66);
             EXPECT_EQ(o->confirmed, 0);
             EXPECT_EQ(o->class_marker, 0);
             EXPECT_EQ(o->property_a, 0);
             EXPECT_EQ(o->property_b, 0);
         }},
        {"a type-8 actuator's item value is translated",
         [&](std::string &s) { put16(s, vk::thing_record_offset(us, 1, 3, 0) + 2, (uint16_t)(8 | 85 << 7)); }, 0,
         [&](const Loaded &l) {
             EXPECT_EQ(l.summary->values_translated, 1u);
             const VeskarV1Object *o = l.object_of(vk::thing_id(1, 3, 0));
             ASSERT_NE(o, nullptr);
             EXPECT_EQ(o->state, 8);
             // The raw value 85 must come out as 176, while the type stays 8.
             EXPECT_EQ(o->value_a, 176);
         }},
        {"a type-6 actuator on a level square binds a generator", [](std::string &) {}, 0,
         [&](const Loaded &l) {
             ASSERT_EQ(l.world->generator_count, 1u);
             const VeskarV1Generator &g = l.world->generators[0];
             EXPECT_EQ(g.x, d1::kGenerator.x);
             EXPECT_EQ(g.y, d1::kGenerator.y);
             EXPECT_EQ(g.thing_id, vk::thing_id(1, 3, 1));
             EXPECT_EQ(g.p[10], 1) << "armed";
         }},
    };
    for (const Damage &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new copy, so no damage carries over into the next one.
        std::string s = vk::dungeon_stream(us);
        c.change(s);
        Loaded l(s, 2, 1);
        EXPECT_EQ(l.result, c.result);
        // The guard keeps a check from reading a world whose load failed. A failed assertion
        // inside a check leaves only that lambda, so the remaining cases still run.
        if (c.check && l.result == 0) c.check(l);
    }
}

// The table pairs each item type with its object kind and class marker. Types 7 and 8 share the
// marker 0x82 and differ only in kind, so both columns are needed.
TEST(VeskarFullDungeonLoad, LoadedItemsCarryTheirNamesPropertyAndSourceIdentity) {
    Loaded l(vk::dungeon_stream(vk::Edition::Us), 2, 1);
    ASSERT_EQ(l.result, 0);
    const struct {
        int type, kind, marker;
    } items[] = {{5, 9, 0x80}, {6, 10, 0x81}, {7, 6, 0x82}, {8, 5, 0x82}};
    for (const auto &it : items) {
        SCOPED_TRACE(it.type);
        const VeskarV1Object *o = l.object_of(vk::thing_id(1, it.type, 0));
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->kind, it.kind);
        EXPECT_EQ(o->class_marker, it.marker);
        EXPECT_EQ(o->confirmed, 1);
        EXPECT_EQ(o->from_track02, 1);
        EXPECT_EQ(o->source_dungeon, 1);
        EXPECT_EQ(o->value_b, o->attributes[0]);
        // Properties are six-byte records indexed by the item code, so code 5 starts at byte 30.
        // The first four bytes are compared with the object from property_a on, which relies on
        // the fields after it being laid out in the same order.
        const uint8_t *p = l.world->item_name_sources[0].properties + 6 * o->attributes[0];
        EXPECT_EQ(std::memcmp(&o->property_a, p, 4), 0);
    }
}

}  // namespace

namespace {

TEST(VeskarFullDungeonLoad, LoadedDungeonSnapshotRestoresToTheSameHash) {
    for (int d = 1; d <= 7; ++d) {
        SCOPED_TRACE(d);
        Loaded l(vk::dungeon_stream(vk::Edition::Us), 2, d);
        ASSERT_EQ(l.result, 0);
        // The current dungeon is held in two places, and both are set before the image is written
        // so that they agree. The world loaded afresh below gets neither assignment.
        l.world->current_dungeon = d;
        l.world->progression.current_dungeon = (uint32_t)d;
        // The buffer is sized by the world itself, and the writer must report exactly that many
        // bytes. Setting the dungeon comes first, so that size and image describe the same state.
        std::string image(veskar_v1_world_serialize_size(l.world.get()), '\0');
        ASSERT_EQ(veskar_v1_world_serialize(l.world.get(), reinterpret_cast<uint8_t *>(image.data()), image.size()),
                  image.size());
        // The image restores over the same dungeon loaded afresh.
        Loaded back(vk::dungeon_stream(vk::Edition::Us), 2, d);
        ASSERT_EQ(back.result, 0);
        ASSERT_EQ(veskar_v1_world_deserialize(back.world.get(), reinterpret_cast<const uint8_t *>(image.data()),
                                              image.size()),
                  0);
        EXPECT_EQ(veskar_v1_world_hash(back.world.get()), veskar_v1_world_hash(l.world.get()));
    }
}

}  // namespace
