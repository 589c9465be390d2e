/*
 * Tests loading a dungeon's thing records and editing the lists that hang from its squares.
 * DungeonBuilder writes a dungeon in either byte order, Dungeon loads it into a header and a
 * things record, and the tests query or change that pair. A square with things has a flag bit and
 * an entry in a shared first-things table, and records link on from there. The link exists both
 * raw and unpacked, so an edit must keep flag, table, column table and both links in step. Refused
 * edits are checked by comparing ListState copies from before and after.
 */
#include "shared/formats/tk1_dungeon_things.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"
#include "support/test_support.h"

namespace {

using gktest::ByteOrder;
using gktest::DungeonBuilder;
using gktest::StandardDungeon;

// Header and things loaded in one step from memory; both freed at the end.
struct Dungeon : gktest::LoadedDungeon {
    using LoadedDungeon::LoadedDungeon;
    // Squares are stored column by column, so in a map of height 3 the square (2, 1) is byte 2 * 3
    // + 1 = 7.
    uint8_t square(int map, int x, int y) const { return h.map_squares[map].bytes[x * h.maps[map].height + y]; }
    // Gives TK1_THING_NONE for a free record, and TK1_THING_END_OF_LIST both for the last thing in
    // a list and for an id without a record.
    uint16_t link(uint16_t thing) const { return F0512_DUNGEON_GetThingNext_Compat(&t, thing); }
};

// Everything the list operations may change, for before/after comparisons.
struct ListState {
    // These are copies, not pointers, because the list operations change the dungeon's own arrays.
    // The unpacked records are not included; tests that need them check the link fields or call
    // expect_links_mirrored.
    std::vector<uint16_t> first_things, columns;
    std::vector<uint8_t> squares;
    std::vector<std::vector<uint8_t>> raw;
    explicit ListState(const Dungeon &d) {
        first_things.assign(d.t.first_things, d.t.first_things + d.t.first_thing_count);
        columns.assign(d.h.column_table, d.h.column_table + d.h.column_count);
        for (int m = 0; m < d.h.map_count; ++m)
            squares.insert(squares.end(), d.h.map_squares[m].bytes, d.h.map_squares[m].bytes + d.h.map_squares[m].size);
        for (int type = 0; type < 16; ++type) {
            // The counts set the length of each copy, so two states with different record counts
            // compare unequal. A type without records gives an empty copy, which keeps the sixteen
            // slots lined up with the type numbers.
            size_t n = (size_t)d.t.thing_counts[type] * (size_t)tk1_thing_record_size(type);
            raw.emplace_back(d.t.raw[type], d.t.raw[type] + n);
        }
    }
    bool operator==(const ListState &) const = default;
};

// The unpacked link of every record equals its raw link.
void expect_links_mirrored(const Dungeon &d) {
    // The array comes in as untyped bytes with its element size, and the first two bytes of each
    // element are copied out as the link. This needs the link to stay the first, 16-bit member of
    // the structs passed in. With a count of 0 the array is not read.
    auto check = [&](int type, const void *array, size_t element, int count) {
        for (int i = 0; i < count; ++i) {
            uint16_t unpacked;
            std::memcpy(&unpacked, static_cast<const uint8_t *>(array) + (size_t)i * element, 2);
            EXPECT_EQ(unpacked, d.link(tk1_thing_make(type, i))) << "type " << type << " index " << i;
        }
    };
    check(TK1_THING_DOOR, d.t.doors, sizeof *d.t.doors, d.t.door_count);
    check(TK1_THING_SENSOR, d.t.sensors, sizeof *d.t.sensors, d.t.sensor_count);
    check(TK1_THING_GROUP, d.t.groups, sizeof *d.t.groups, d.t.group_count);
    check(TK1_THING_WEAPON, d.t.weapons, sizeof *d.t.weapons, d.t.weapon_count);
    check(TK1_THING_JUNK, d.t.junk, sizeof *d.t.junk, d.t.junk_count);
}

// --- Loading -----------------------------------------------------------------

TEST(DungeonThings, EveryLoaderReadsTheStandardFixtureAlike) {
    StandardDungeon sd = gktest::make_standard_dungeon();
    gktest::TempDir dir;
    std::string path = dir.file("DUNGEON.DAT");
    ASSERT_TRUE(gktest::write_bytes(path, sd.builder.body()));
    Dungeon from_path;
    // Neither flag is stored in the file: whatever the record held, loading clears it.
    from_path.h.event_priority = 7;
    from_path.t.pc_layout = 1;
    // Header, then squares, then things: the later calls are handed the header that the first one
    // filled.
    ASSERT_EQ(F0500_DUNGEON_LoadDatHeader_Compat(path.c_str(), &from_path.h), 1);
    ASSERT_EQ(F0502_DUNGEON_LoadTileData_Compat(path.c_str(), &from_path.h), 1);
    ASSERT_EQ(F0504_DUNGEON_LoadThingData_Compat(path.c_str(), &from_path.h, &from_path.t), 1);
    Dungeon le(sd.builder.with_checksum(ByteOrder::Little));
    Dungeon be(sd.builder.with_checksum(ByteOrder::Big), ByteOrder::Big);
    ASSERT_EQ(le.ok, 1);
    ASSERT_EQ(be.ok, 1);

    for (const Dungeon *d : {&from_path, &le, &be}) {
        SCOPED_TRACE(d == &from_path ? "path" : d == &le ? "little-endian memory" : "big-endian memory");
        EXPECT_EQ(ListState(*d), ListState(from_path));
        EXPECT_EQ(d->h.header_loaded, 1u);
        EXPECT_EQ(d->h.squares_loaded, 1u);
        EXPECT_EQ(d->t.loaded, 1);
        EXPECT_EQ(d->h.square_data_offset, from_path.h.square_data_offset);
        EXPECT_EQ(d->t.text_word_count, from_path.t.text_word_count);
        // The words are equal in memory whichever order the bytes had, so a plain byte comparison
        // will do; it spans two bytes a word.
        EXPECT_EQ(0, std::memcmp(d->t.text_words, from_path.t.text_words, 2 * (size_t)d->t.text_word_count));
        EXPECT_EQ(d->t.first_thing_count, d->h.first_thing_count);
        EXPECT_EQ(d->h.event_priority, 0u);
        EXPECT_EQ(d->t.pc_layout, 0);

        EXPECT_EQ(F0511_DUNGEON_GetSquareFirstThing_Compat(&d->h, &d->t, 0, StandardDungeon::kDoorX, StandardDungeon::kDoorY), sd.door);
        EXPECT_EQ(F0511_DUNGEON_GetSquareFirstThing_Compat(&d->h, &d->t, 0, StandardDungeon::kMirrorX, StandardDungeon::kMirrorY),
                  sd.mirror_text);
        EXPECT_EQ(tk1_thing_cell(sd.mirror_text), 1);
        ASSERT_EQ(d->t.group_count, 2);
        // Bytes 4 and 5 of a group are single bytes in either order.
        EXPECT_EQ(d->t.groups[0].creature_type, 9);
        EXPECT_EQ(d->t.groups[0].cells, 0xFF);
        EXPECT_EQ(d->t.groups[1].creature_type, 12);
        EXPECT_EQ(d->t.groups[1].cells, 0xE4);
        EXPECT_EQ(d->t.groups[1].health[1], 25);
        EXPECT_EQ(d->t.groups[1].possessions, sd.carried_weapon);
        // The carried weapon ends its list, while the free projectile below holds TK1_THING_NONE.
        // The two marks must not be mixed, as the search for unused records goes by the second.
        EXPECT_EQ(d->link(sd.carried_weapon), TK1_THING_END_OF_LIST);
        EXPECT_EQ(d->t.sensors[0].target_x, StandardDungeon::kDoorX);
        EXPECT_EQ(d->t.sensors[0].target_y, StandardDungeon::kDoorY);
        EXPECT_EQ(d->t.teleporters[0].target_map, 1);
        EXPECT_EQ(d->link(sd.free_projectile), TK1_THING_NONE);
        expect_links_mirrored(*d);
    }
}

// Many values sit at the top of their field or use both bytes of a word, so a wrong mask, shift or
// byte order shows. For example 511 needs all nine bits of the sensor data beside a type of 127,
// and health 300 is 0x012C, which would read as 0x2C01 = 11265 with its bytes swapped.
TEST(DungeonThings, EveryTypeUnpacksItsFields) {
    DungeonBuilder b;
    b.add_map(2, 2);
    b.add_door({.door_type = 1, .ornament = 9, .vertical = true, .button = false, .bit7 = true, .bit8 = true});
    b.add_teleporter({.target_map = 200, .target_x = 17, .target_y = 30, .rotation = 3, .absolute_rotation = true,
                      .scope = 2, .audible = true});
    b.add_text_string(8191, true);
    b.add_sensor({.type = 127, .data = 511, .once_only = true, .effect = 3, .revert_effect = false, .audible = true,
                  .value = 13, .local_effect = true, .ornament = 15, .target_x = 31, .target_y = 21, .target_cell = 2});
    b.add_group({.creature_type = 250, .cells = 0x1B, .health = {1, 300, 65535, 7}, .behaviour = 11, .count_field = 3,
                 .direction = 2, .bit10 = true, .possessions = 0x1401});
    b.add_weapon({.type = 100, .cursed = true, .poisoned = true, .charge_count = 14, .broken = true});
    b.add_armour({.type = 77, .cursed = true, .charge_count = 9, .broken = true});
    b.add_scroll({.text_string_index = 1000, .state = 45});
    b.add_potion({.type = 120, .power = 222});
    b.add_container({.container_type = 3, .contents = 0x1402});
    b.add_junk({.type = 60, .charge_count = 3});
    b.add_projectile({.object = 0x1403, .kinetic_energy = 201, .attack = 99, .event_index = 4321});
    b.add_explosion({.type = 50, .centred = true, .attack = 255});
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        Dungeon d(b.with_checksum(order), order);
        ASSERT_EQ(d.ok, 1);
        const Tk1DungeonThings &t = d.t;
        EXPECT_EQ(t.doors[0].door_type, 1);
        EXPECT_EQ(t.doors[0].ornament, 9);
        EXPECT_EQ(t.doors[0].vertical, 1);
        EXPECT_EQ(t.doors[0].button, 0);
        EXPECT_EQ(t.doors[0].bit7, 1);
        EXPECT_EQ(t.doors[0].bit8, 1);
        EXPECT_EQ(t.teleporters[0].target_x, 17);
        EXPECT_EQ(t.teleporters[0].target_y, 30);
        EXPECT_EQ(t.teleporters[0].rotation, 3);
        EXPECT_EQ(t.teleporters[0].absolute_rotation, 1);
        EXPECT_EQ(t.teleporters[0].scope, 2);
        EXPECT_EQ(t.teleporters[0].audible, 1);
        EXPECT_EQ(t.teleporters[0].target_map, 200);
        EXPECT_EQ(t.text_strings[0].visible, 1);
        EXPECT_EQ(t.text_strings[0].text_offset, 8191);
        const Tk1ThingSensor &s = t.sensors[0];
        EXPECT_EQ(s.sensor_type, 127);
        EXPECT_EQ(s.data, 511);
        EXPECT_EQ(s.once_only, 1);
        EXPECT_EQ(s.effect, 3);
        EXPECT_EQ(s.revert_effect, 0);
        EXPECT_EQ(s.audible, 1);
        EXPECT_EQ(s.value, 13);
        EXPECT_EQ(s.local_effect, 1);
        EXPECT_EQ(s.ornament, 15);
        EXPECT_EQ(s.target_cell, 2);
        EXPECT_EQ(s.target_y, 21);
        EXPECT_EQ(s.target_x, 31);
        // local_action overlaps the target fields: it is the low twelve bits of the same word. 31
        // << 11 | 21 << 6 | 2 << 4 is 0xFD60, and the mask leaves 0xD60, which drops the top four
        // bits of target_x.
        EXPECT_EQ(s.local_action, (31 << 11 | 21 << 6 | 2 << 4) & 0xFFF);
        const Tk1ThingGroup &g = t.groups[0];
        EXPECT_EQ(g.possessions, 0x1401);
        EXPECT_EQ(g.creature_type, 250);
        EXPECT_EQ(g.cells, 0x1B);
        EXPECT_EQ(g.health[0], 1);
        EXPECT_EQ(g.health[1], 300);
        EXPECT_EQ(g.health[2], 65535);
        EXPECT_EQ(g.health[3], 7);
        EXPECT_EQ(g.behaviour, 11);
        EXPECT_EQ(g.count_field, 3);
        EXPECT_EQ(g.direction, 2);
        EXPECT_EQ(g.bit10, 1);
        EXPECT_EQ(t.weapons[0].type, 100);
        EXPECT_EQ(t.weapons[0].bit7, 0);
        EXPECT_EQ(t.weapons[0].cursed, 1);
        EXPECT_EQ(t.weapons[0].poisoned, 1);
        EXPECT_EQ(t.weapons[0].charge_count, 14);
        EXPECT_EQ(t.weapons[0].broken, 1);
        EXPECT_EQ(t.armour[0].type, 77);
        EXPECT_EQ(t.armour[0].cursed, 1);
        EXPECT_EQ(t.armour[0].charge_count, 9);
        EXPECT_EQ(t.armour[0].broken, 1);
        EXPECT_EQ(t.scrolls[0].text_string_index, 1000);
        EXPECT_EQ(t.scrolls[0].state, 45);
        EXPECT_EQ(t.potions[0].power, 222);
        EXPECT_EQ(t.potions[0].type, 120);
        EXPECT_EQ(t.containers[0].contents, 0x1402);
        EXPECT_EQ(t.containers[0].container_type, 3);
        EXPECT_EQ(t.junk[0].type, 60);
        EXPECT_EQ(t.junk[0].charge_count, 3);
        EXPECT_EQ(t.projectiles[0].object, 0x1403);
        EXPECT_EQ(t.projectiles[0].kinetic_energy, 201);
        EXPECT_EQ(t.projectiles[0].attack, 99);
        EXPECT_EQ(t.projectiles[0].event_index, 4321);
        EXPECT_EQ(t.explosions[0].type, 50);
        EXPECT_EQ(t.explosions[0].centred, 1);
        EXPECT_EQ(t.explosions[0].attack, 255);
    }
}

TEST(DungeonThings, InMemoryLoadersCheckChecksumSizeAndRegions) {
    StandardDungeon sd = gktest::make_standard_dungeon();
    std::vector<uint8_t> body = sd.builder.body();
    std::vector<uint8_t> body_be = sd.builder.body(ByteOrder::Big);
    // Recomputes the sum after the body was damaged, so a case is refused for the damage itself
    // and not for a stale checksum.
    auto with_sum = [](std::vector<uint8_t> b, ByteOrder o) { return gktest::dungeon_with_checksum(std::move(b), o); };
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        ByteOrder order;
    };
    std::vector<Case> cases;
    for (ByteOrder o : {ByteOrder::Little, ByteOrder::Big}) {
        const std::vector<uint8_t> &src = o == ByteOrder::Little ? body : body_be;
        std::vector<uint8_t> off_by_one = with_sum(src, o);
        // The sum is the last two bytes, and its low byte comes first in little-endian and last in
        // big-endian. Flipping bit 0 there changes the sum by exactly one.
        off_by_one[off_by_one.size() - (o == ByteOrder::Little ? 2 : 1)] ^= 1;
        cases.push_back({"checksum off by one", off_by_one, o});
        std::vector<uint8_t> longer = src;
        longer.push_back(0);
        cases.push_back({"one byte too many", with_sum(longer, o), o});
        cases.push_back({"one byte short", with_sum(std::vector<uint8_t>(src.begin(), src.end() - 1), o), o});
        std::vector<uint8_t> no_maps = src;
        // Byte 4 is the map count, a single byte, so the same index serves both orders. Both 0 and
        // 33 must be refused.
        no_maps[4] = 0;
        cases.push_back({"0 maps", with_sum(no_maps, o), o});
        std::vector<uint8_t> many = src;
        many[4] = 33;
        cases.push_back({"33 maps", with_sum(many, o), o});
        // Cut inside each region before the squares.
        for (size_t cut : {(size_t)20, (size_t)44 + 8, (size_t)44 + 32 + 4, (size_t)44 + 32 + 24 + 3, (size_t)200})
            cases.push_back({"cut", with_sum(std::vector<uint8_t>(src.begin(), src.begin() + (long)cut), o), o});
        // A map whose squares reach past the map data.
        std::vector<uint8_t> far = src;
        // The header takes 44 bytes and a map record 16, so byte 60 begins the second map's
        // record. Its first word places the map's squares; 200 goes into the low byte, which is
        // first in little-endian and second in big-endian. The cuts above follow the same layout:
        // 20 is in the header and 52 in the first map record.
        far[44 + 16 + (o == ByteOrder::Little ? 0 : 1)] = 200;
        cases.push_back({"map outside the square data", with_sum(far, o), o});
    }
    // One byte less than a 44-byte header and a two-byte sum need.
    cases.push_back({"45 bytes", std::vector<uint8_t>(45, 0), ByteOrder::Little});
    for (const Case &c : cases) {
        // A failed load must leave both records empty, with no half-built arrays behind. A fresh
        // Dungeon per case keeps an earlier failure from hiding a later one.
        Dungeon d;
        d.h.header_word0 = 7;  // must be cleared
        int rc = c.order == ByteOrder::Little
                     ? F0504_DUNGEON_LoadTailBuffer_Compat(c.bytes.data(), c.bytes.size(), &d.h, &d.t)
                     : F0505_DUNGEON_LoadTailBufferAmigaBE_Compat(c.bytes.data(), c.bytes.size(), &d.h, &d.t);
        std::string name = std::string(c.name) + (c.order == ByteOrder::Big ? " (BE)" : " (LE)");
        EXPECT_EQ(rc, 0) << name;
        EXPECT_EQ(d.h.header_loaded, 0u) << name;
        EXPECT_EQ(d.h.header_word0, 0) << name;
        EXPECT_EQ(d.h.maps, nullptr) << name;
        EXPECT_EQ(d.t.loaded, 0) << name;
        EXPECT_EQ(d.t.first_things, nullptr) << name;
    }
    Dungeon d;
    EXPECT_EQ(F0504_DUNGEON_LoadTailBuffer_Compat(nullptr, 100, &d.h, &d.t), 0);
    std::vector<uint8_t> good = with_sum(body, ByteOrder::Little);
    EXPECT_EQ(F0504_DUNGEON_LoadTailBuffer_Compat(good.data(), good.size(), nullptr, &d.t), 0);
    EXPECT_EQ(F0504_DUNGEON_LoadTailBuffer_Compat(good.data(), good.size(), &d.h, nullptr), 0);
}

// Pads a dungeon's text data (and, for an odd size, map 0's trailing bytes)
// so that its body is exactly `size` bytes.
std::vector<uint8_t> body_of_size(DungeonBuilder b, size_t size) {
    // size must not be below the body's own size, since the subtraction is unsigned. Text words
    // add two bytes each, so an odd gap is first made even with one trailing byte: from a base of,
    // say, 700 to 33705 the gap is 33005, one byte goes to map 0 and 33004 / 2 = 16502 words fill
    // the rest. The builder is a copy, so the caller's stays as it was.
    size_t base = b.body().size();
    if ((size - base) % 2) {
        b.set_trailing_bytes(0, {0xAB});
        ++base;
    }
    b.add_text_words(std::vector<uint16_t>((size - base) / 2, 0x7FFF));
    std::vector<uint8_t> out = b.body();
    EXPECT_EQ(out.size(), size);
    return out;
}

// These bodies carry no sum, so the size has to tell them apart: 33705 and 33687 bytes load, while
// 33706 bytes and the fixture's own unpadded body are refused.
TEST(DungeonThings, MultiLanguagePcBodyHasNoChecksumAndTwoSizes) {
    StandardDungeon sd = gktest::make_standard_dungeon();
    for (size_t size : {(size_t)33705, (size_t)33687}) {
        std::vector<uint8_t> bytes = body_of_size(sd.builder, size);
        Dungeon d;
        EXPECT_EQ(F0504M_DUNGEON_LoadPcMultilangBodyBuffer_Compat(bytes.data(), bytes.size(), &d.h, &d.t), 1) << size;
        EXPECT_EQ(d.h.file_size, (int64_t)size);
        EXPECT_EQ(F0511_DUNGEON_GetSquareFirstThing_Compat(&d.h, &d.t, 0, StandardDungeon::kDoorX, StandardDungeon::kDoorY),
                  sd.door);
        // The checksummed loader reads the last two bytes as a sum and
        // refuses them.
        Dungeon tail;
        EXPECT_EQ(F0504_DUNGEON_LoadTailBuffer_Compat(bytes.data(), bytes.size(), &tail.h, &tail.t), 0);
    }
    std::vector<uint8_t> other = body_of_size(sd.builder, 33706);
    Dungeon d;
    EXPECT_EQ(F0504M_DUNGEON_LoadPcMultilangBodyBuffer_Compat(other.data(), other.size(), &d.h, &d.t), 0);
    std::vector<uint8_t> small = sd.builder.body();
    EXPECT_EQ(F0504M_DUNGEON_LoadPcMultilangBodyBuffer_Compat(small.data(), small.size(), &d.h, &d.t), 0);
}

TEST(DungeonThings, JapaneseFmTownsLoaderNeedsTheKnownFile) {
    // Right size, first word and map count, but not the known file's bytes.
    DungeonBuilder b;
    for (int m = 0; m < 14; ++m) b.add_map(4, 4, m);
    std::vector<uint8_t> bytes = body_of_size(b, 33931);
    Dungeon d;
    EXPECT_EQ(F0504J_DUNGEON_LoadTailBufferFmTownsJp_Compat(bytes.data(), bytes.size(), &d.h, &d.t), 0);
    EXPECT_EQ(d.h.header_loaded, 0u);
}

// --- Square lists ------------------------------------------------------------

TEST(DungeonThings, SquareQueries) {
    DungeonBuilder b;
    b.add_map(3, 4);
    b.add_map(2, 2);
    // place appends to the square's list and returns the id with the cell put in. The three calls
    // for (1, 2) therefore build sensor, text, weapon in that order, and the variables can be
    // compared with links directly.
    uint16_t sensor = b.place(b.add_sensor({.type = 3}), 0, 1, 2);
    uint16_t text = b.place(b.add_text("HI"), 0, 1, 2, 3);
    uint16_t weapon = b.place(b.add_weapon({.type = 1}), 0, 1, 2, 2);
    uint16_t door = b.place(b.add_door({}), 0, 1, 0);
    uint16_t group = b.place(b.add_group({}), 1, 0, 1);
    uint16_t lone_sensor = b.place(b.add_sensor({}), 1, 1, 0);
    b.add_spare_first_things(1);
    Dungeon d(b.with_checksum());
    ASSERT_EQ(d.ok, 1);
    // Entries in map, column, row order: (0,1,0) (0,1,2) (1,0,1) (1,1,0).
    EXPECT_EQ(F0510_DUNGEON_GetSquareFirstThingIndex_Compat(&d.h, 0, 1, 0), 0);
    EXPECT_EQ(F0510_DUNGEON_GetSquareFirstThingIndex_Compat(&d.h, 0, 1, 2), 1);
    EXPECT_EQ(F0510_DUNGEON_GetSquareFirstThingIndex_Compat(&d.h, 1, 0, 1), 2);
    EXPECT_EQ(F0510_DUNGEON_GetSquareFirstThingIndex_Compat(&d.h, 1, 1, 0), 3);
    struct Miss {
        int map, x, y;
    };
    // Two squares inside map 0 without things, two map numbers out of range, then x and y at the
    // size of the map and below 0. Map 0 is 3 by 4, so x = 3 and y = 4 are the first values
    // outside.
    for (Miss m : {Miss{0, 0, 0}, Miss{0, 1, 1}, Miss{2, 0, 0}, Miss{-1, 0, 0}, Miss{0, 3, 0}, Miss{0, 0, 4},
                   Miss{0, -1, 0}, Miss{1, 0, -1}}) {
        EXPECT_EQ(F0510_DUNGEON_GetSquareFirstThingIndex_Compat(&d.h, m.map, m.x, m.y), -1) << m.map << m.x << m.y;
        EXPECT_EQ(F0511_DUNGEON_GetSquareFirstThing_Compat(&d.h, &d.t, m.map, m.x, m.y), TK1_THING_END_OF_LIST);
    }
    EXPECT_EQ(F0511_DUNGEON_GetSquareFirstThing_Compat(&d.h, &d.t, 0, 1, 2), sensor);
    EXPECT_EQ(d.link(sensor), text);
    EXPECT_EQ(d.link(text), weapon);
    EXPECT_EQ(d.link(weapon), TK1_THING_END_OF_LIST);
    // The walk steps over the sensor and the text to the weapon. A door or a sensor alone gives
    // the end of the list, and a group counts as an object.
    EXPECT_EQ(F0513_DUNGEON_GetSquareFirstObject_Compat(&d.h, &d.t, 0, 1, 2), weapon);
    EXPECT_EQ(tk1_thing_cell(weapon), 2);
    EXPECT_EQ(F0513_DUNGEON_GetSquareFirstObject_Compat(&d.h, &d.t, 0, 1, 0), TK1_THING_END_OF_LIST) << door;
    EXPECT_EQ(F0513_DUNGEON_GetSquareFirstObject_Compat(&d.h, &d.t, 1, 0, 1), group);
    EXPECT_EQ(F0513_DUNGEON_GetSquareFirstObject_Compat(&d.h, &d.t, 1, 1, 0), TK1_THING_END_OF_LIST) << lone_sensor;
    EXPECT_EQ(F0511_DUNGEON_GetSquareFirstThing_Compat(&d.h, nullptr, 0, 1, 2), TK1_THING_END_OF_LIST);

    // Ids without a record end the walk.
    for (uint16_t id : {(uint16_t)0xFFFE, (uint16_t)0xFFFF, tk1_thing_make(11, 0), tk1_thing_make(13, 0),
                        tk1_thing_make(TK1_THING_WEAPON, 1), tk1_thing_make(TK1_THING_ARMOUR, 0)})
        EXPECT_EQ(d.link(id), TK1_THING_END_OF_LIST) << std::hex << id;
    EXPECT_EQ(F0512_DUNGEON_GetThingNext_Compat(nullptr, sensor), TK1_THING_END_OF_LIST);
}

// The fixture for link and unlink: two maps with lists before and after the
// square (0, 2, 1) that gets or loses a weapon.
DungeonBuilder list_fixture(bool with_weapon, int spare) {
    // The weapon record is added in both forms and just its placing differs, so the record tables
    // have equal size. The things placed here take an entry each: four without the weapon, five
    // with it. Pairing (true, 1) with (false, 2) therefore gives two tables of six entries that
    // differ by one insertion. In map, column, row order the entries are door 0, sensor 1, weapon
    // 2, junk 3 and group 4.
    DungeonBuilder b;
    b.add_map(4, 3);
    b.add_map(3, 3);
    b.place(b.add_door({}), 0, 0, 2);
    b.place(b.add_sensor({}), 0, 2, 0);
    uint16_t weapon = b.add_weapon({.type = 4});
    b.place(b.add_junk({}), 0, 3, 1);
    b.place(b.add_group({}), 1, 1, 1);
    if (with_weapon) b.place(weapon, 0, 2, 1);
    b.add_spare_first_things(spare);
    return b;
}

TEST(DungeonThings, UnlinkingTheOnlyThingShrinksTheTable) {
    Dungeon with(list_fixture(true, 1).with_checksum());
    Dungeon without(list_fixture(false, 2).with_checksum());
    ASSERT_TRUE(with.ok && without.ok);
    uint16_t weapon = tk1_thing_make(TK1_THING_WEAPON, 0);
    ASSERT_EQ(F0511_DUNGEON_GetSquareFirstThing_Compat(&with.h, &with.t, 0, 2, 1), weapon);
    // With TK1_THING_END_OF_LIST as the head argument the list is the one on the square. The
    // weapon was alone there, so entry 2 goes, junk and group move down to 2 and 3, and the freed
    // place joins the spare ones at the end.
    ASSERT_EQ(F0515_DUNGEON_UnlinkThingFromList_Compat(&with.h, &with.t, weapon, TK1_THING_END_OF_LIST, 0, 2, 1), 1);
    EXPECT_EQ(with.link(weapon), TK1_THING_END_OF_LIST);
    EXPECT_EQ(with.square(0, 2, 1) & TK1_SQUARE_THING_BIT, 0);
    // The raw records are left out of this comparison: a weapon taken off a list ends with
    // TK1_THING_END_OF_LIST, while one that the builder did not place is marked free.
    ListState after(with), expected(without);
    EXPECT_EQ(after.first_things, expected.first_things);
    EXPECT_EQ(after.columns, expected.columns);
    EXPECT_EQ(after.squares, expected.squares);
    EXPECT_EQ(with.t.weapons[0].link, TK1_THING_END_OF_LIST);
    // Things after it are still found.
    EXPECT_EQ(F0511_DUNGEON_GetSquareFirstThing_Compat(&with.h, &with.t, 0, 3, 1), tk1_thing_make(TK1_THING_JUNK, 0));
    EXPECT_EQ(F0511_DUNGEON_GetSquareFirstThing_Compat(&with.h, &with.t, 1, 1, 1), tk1_thing_make(TK1_THING_GROUP, 0));
    // Gone is gone.
    EXPECT_EQ(F0515_DUNGEON_UnlinkThingFromList_Compat(&with.h, &with.t, weapon, TK1_THING_END_OF_LIST, 0, 2, 1), 0);
}

TEST(DungeonThings, LinkingToAnEmptySquareInsertsItsEntry) {
    Dungeon d(list_fixture(false, 2).with_checksum());
    Dungeon expected(list_fixture(true, 1).with_checksum());
    ASSERT_TRUE(d.ok && expected.ok);
    uint16_t weapon = tk1_thing_make(TK1_THING_WEAPON, 0);
    // The new entry must go to index 2, behind the sensor of the same column, pushing junk and
    // group to 3 and 4. Appending it instead would break the order by which a square's index is
    // found, and (3, 1) would read the wrong thing.
    ASSERT_EQ(F0514_DUNGEON_LinkThingToList_Compat(&d.h, &d.t, weapon, TK1_THING_END_OF_LIST, 0, 2, 1), 1);
    EXPECT_EQ(ListState(d), ListState(expected));
    EXPECT_EQ(d.t.weapons[0].link, TK1_THING_END_OF_LIST);
    EXPECT_EQ(F0511_DUNGEON_GetSquareFirstThing_Compat(&d.h, &d.t, 0, 2, 1), weapon);
    EXPECT_EQ(F0511_DUNGEON_GetSquareFirstThing_Compat(&d.h, &d.t, 0, 3, 1), tk1_thing_make(TK1_THING_JUNK, 0));
}

// An insertion shifts entries towards the end of the table, so the last one must be free to be
// overwritten. With no spare entry the last holds the group, and the call must refuse before it
// has changed the flag, the column table or a record.
TEST(DungeonThings, LinkingToAnEmptySquareNeedsAFreeLastEntry) {
    Dungeon d(list_fixture(false, 0).with_checksum());
    ASSERT_EQ(d.ok, 1);
    ListState before(d);
    EXPECT_EQ(F0514_DUNGEON_LinkThingToList_Compat(&d.h, &d.t, tk1_thing_make(TK1_THING_WEAPON, 0),
                                                   TK1_THING_END_OF_LIST, 0, 2, 1),
              0);
    EXPECT_EQ(ListState(d), before);
}

TEST(DungeonThings, LinkAndUnlinkWithinLists) {
    DungeonBuilder b;
    b.add_map(3, 3);
    uint16_t a = b.place(b.add_weapon({}), 0, 1, 1);
    uint16_t m = b.place(b.add_weapon({}), 0, 1, 1, 2);
    uint16_t z = b.place(b.add_weapon({}), 0, 1, 1);
    uint16_t p1 = b.add_junk({}), p2 = b.add_junk({}), extra = b.add_junk({});
    // p1 and p2 form a list that no square points to, as possessions do; extra stays outside it
    // until it is linked.
    b.chain({p1, p2});
    uint16_t spare = b.add_armour({});
    Dungeon d(b.with_checksum());
    ASSERT_EQ(d.ok, 1);

    // Appending to a square's list; linking 0xFFFE does nothing.
    ASSERT_EQ(F0514_DUNGEON_LinkThingToList_Compat(&d.h, &d.t, spare, TK1_THING_END_OF_LIST, 0, 1, 1), 1);
    EXPECT_EQ(d.link(z), spare);
    EXPECT_EQ(d.link(spare), TK1_THING_END_OF_LIST);
    ListState before(d);
    EXPECT_EQ(F0514_DUNGEON_LinkThingToList_Compat(&d.h, &d.t, TK1_THING_END_OF_LIST, TK1_THING_END_OF_LIST, 0, 1, 1), 1);
    EXPECT_EQ(ListState(d), before);

    // Unlinking from the middle (the cell bits do not matter), then the head.
    ASSERT_EQ(F0515_DUNGEON_UnlinkThingFromList_Compat(&d.h, &d.t, (uint16_t)(m & 0x3FFF), TK1_THING_END_OF_LIST, 0, 1, 1), 1);
    // m was placed in cell 2, which sits in the top two bits of its id; 0x3FFF drops them, and the
    // match still succeeds. The square's list is now a, z, spare.
    EXPECT_EQ(d.link(a), z);
    ASSERT_EQ(F0515_DUNGEON_UnlinkThingFromList_Compat(&d.h, &d.t, a, TK1_THING_END_OF_LIST, 0, 1, 1), 1);
    // When the head goes but others remain, the table entry is rewritten to the next thing. The
    // entry and the square's flag stay, unlike the case of an only thing.
    EXPECT_EQ(F0511_DUNGEON_GetSquareFirstThing_Compat(&d.h, &d.t, 0, 1, 1), z);
    EXPECT_NE(d.square(0, 1, 1) & TK1_SQUARE_THING_BIT, 0);

    // Lists that start at a head (possessions).
    ASSERT_EQ(F0514_DUNGEON_LinkThingToList_Compat(&d.h, &d.t, extra, p1, 0, -1, 0), 1);
    // With a negative x there is no square, and the list is the one that starts at p1: now p1, p2,
    // extra.
    EXPECT_EQ(d.link(p2), extra);
    ASSERT_EQ(F0515_DUNGEON_UnlinkThingFromList_Compat(&d.h, &d.t, p2, p1, 0, -1, 0), 1);
    EXPECT_EQ(d.link(p1), extra);
    EXPECT_EQ(d.link(p2), TK1_THING_END_OF_LIST);
    // Nothing inside the list points to its head, so it can't be cut out here; the owner's
    // reference would have to change. With neither a square nor a usable head there is no list at
    // all, and the two calls after this one are refused.
    EXPECT_EQ(F0515_DUNGEON_UnlinkThingFromList_Compat(&d.h, &d.t, p1, p1, 0, -1, 0), 0) << "the head stays";
    EXPECT_EQ(F0514_DUNGEON_LinkThingToList_Compat(&d.h, &d.t, p2, TK1_THING_END_OF_LIST, 0, -1, 0), 0);
    EXPECT_EQ(F0515_DUNGEON_UnlinkThingFromList_Compat(&d.h, &d.t, p2, TK1_THING_NONE, 0, -1, 0), 0);

    // A thing already in the list is not linked again (that would loop).
    before = ListState(d);
    EXPECT_EQ(F0514_DUNGEON_LinkThingToList_Compat(&d.h, &d.t, z, TK1_THING_END_OF_LIST, 0, 1, 1), 0);
    EXPECT_EQ(F0514_DUNGEON_LinkThingToList_Compat(&d.h, &d.t, extra, p1, 0, -1, 0), 0);
    EXPECT_EQ(ListState(d), before);

    // Ids that name no record.
    for (uint16_t bad : {(uint16_t)0xFFFF, tk1_thing_make(12, 0), tk1_thing_make(TK1_THING_POTION, 0),
                         tk1_thing_make(TK1_THING_WEAPON, 9)}) {
        // The ids are the free mark, a type that has no records, a type with none in this dungeon,
        // and an index past the three weapons.
        EXPECT_EQ(F0514_DUNGEON_LinkThingToList_Compat(&d.h, &d.t, bad, TK1_THING_END_OF_LIST, 0, 1, 1), 0);
        EXPECT_EQ(F0515_DUNGEON_UnlinkThingFromList_Compat(&d.h, &d.t, bad, TK1_THING_END_OF_LIST, 0, 1, 1), 0);
    }
    // Linking the end mark counts as done, but unlinking it is refused.
    EXPECT_EQ(F0515_DUNGEON_UnlinkThingFromList_Compat(&d.h, &d.t, TK1_THING_END_OF_LIST, TK1_THING_END_OF_LIST, 0, 1, 1), 0);
    // a is off its list by now, so x = 3 on a map three wide is the one reason to refuse.
    EXPECT_EQ(F0514_DUNGEON_LinkThingToList_Compat(&d.h, &d.t, a, TK1_THING_END_OF_LIST, 0, 3, 0), 0) << "off the map";
    expect_links_mirrored(d);
}

TEST(DungeonThings, DamagedListsAreDetectedNotLooped) {
    DungeonBuilder b;
    b.add_map(3, 3);
    // Three kinds of damage, one a column: a sensor linked to itself, two weapons in a ring, and a
    // junk record whose link is the free mark instead of an end. A walk that just waits for
    // TK1_THING_END_OF_LIST would not return from the first two, so it needs a bound of its own.
    uint16_t self = b.place(b.add_sensor({}), 0, 0, 0);
    b.force_link(self, self);
    uint16_t first = b.place(b.add_weapon({}), 0, 1, 0);
    uint16_t second = b.place(b.add_weapon({}), 0, 1, 0);
    b.force_link(second, first);  // first -> second -> first
    uint16_t freed = b.place(b.add_junk({}), 0, 2, 0);
    b.force_link(freed, 0xFFFF);  // a list that runs into a free record
    uint16_t loose = b.add_armour({});
    Dungeon d(b.with_checksum());
    ASSERT_EQ(d.ok, 1);
    ListState before(d);
    EXPECT_EQ(F0513_DUNGEON_GetSquareFirstObject_Compat(&d.h, &d.t, 0, 0, 0), TK1_THING_END_OF_LIST);
    struct Square {
        int x, y;
        uint16_t head;
    };
    for (Square s : {Square{0, 0, self}, Square{1, 0, first}, Square{2, 0, freed}}) {
        EXPECT_EQ(F0514_DUNGEON_LinkThingToList_Compat(&d.h, &d.t, loose, TK1_THING_END_OF_LIST, 0, s.x, s.y), 0) << s.x;
        EXPECT_EQ(F0515_DUNGEON_UnlinkThingFromList_Compat(&d.h, &d.t, loose, TK1_THING_END_OF_LIST, 0, s.x, s.y), 0) << s.x;
        // The same lists again, entered by their head instead of by square.
        EXPECT_EQ(F0514_DUNGEON_LinkThingToList_Compat(&d.h, &d.t, loose, s.head, 0, -1, 0), 0) << s.x;
        EXPECT_EQ(F0515_DUNGEON_UnlinkThingFromList_Compat(&d.h, &d.t, loose, s.head, 0, -1, 0), 0) << s.x;
    }
    EXPECT_EQ(ListState(d), before);
}

// --- Free records, launcher objects, fresh-game pools ------------------------

struct HookLog {
    // calls and type record what the hook was asked. answer is what it hands back, and 0xFFFF
    // stands for no thing unless a test sets another id.
    int calls = 0;
    int type = -1;
    uint16_t answer = 0xFFFF;
};

uint16_t discard_hook(void *data, int type) {
    auto *log = static_cast<HookLog *>(data);
    ++log->calls;
    log->type = type;
    return log->answer;
}

TEST(DungeonThings, UnusedThingsAndTheReservedJunk) {
    StandardDungeon sd = gktest::make_standard_dungeon();
    Dungeon d(sd.builder.with_checksum());
    ASSERT_EQ(d.ok, 1);
    HookLog log;
    uint16_t w = F0516_DUNGEON_GetUnusedThing_Compat(&d.t, TK1_THING_WEAPON, discard_hook, &log);
    // Taking a record changes its link from the free mark to the end mark, so the next search
    // passes over it. The hook is not asked while a free record is left.
    EXPECT_EQ(w, sd.free_weapons[0]);
    EXPECT_EQ(log.calls, 0);
    EXPECT_EQ(d.link(w), TK1_THING_END_OF_LIST);
    EXPECT_EQ(d.t.weapons[tk1_thing_index(w)].link, TK1_THING_END_OF_LIST);

    // Four junk records: only the first may be taken without the flag.
    EXPECT_EQ(F0516_DUNGEON_GetUnusedThing_Compat(&d.t, TK1_THING_JUNK, nullptr, nullptr), sd.free_junk[0]);
    EXPECT_EQ(F0516_DUNGEON_GetUnusedThing_Compat(&d.t, TK1_THING_JUNK, nullptr, nullptr), TK1_THING_NONE);
    // 0x800A is the junk type 10 with the top bit set, which opens the three reserved records. The
    // bit is refused on another type, as 0x8005 shows, and so are type numbers without records or
    // out of range.
    EXPECT_EQ(F0516_DUNGEON_GetUnusedThing_Compat(&d.t, 0x800A, nullptr, nullptr), sd.free_junk[1]);
    for (int bad : {0x8005, 11, 13, 16, -1}) EXPECT_EQ(F0516_DUNGEON_GetUnusedThing_Compat(&d.t, bad, nullptr, nullptr), TK1_THING_NONE) << bad;
    EXPECT_EQ(F0516_DUNGEON_GetUnusedThing_Compat(&d.t, TK1_THING_ARMOUR, nullptr, nullptr), TK1_THING_NONE) << "no records";

    // With none free, the hook may hand back one of the type.
    EXPECT_EQ(F0516_DUNGEON_GetUnusedThing_Compat(&d.t, TK1_THING_WEAPON, nullptr, nullptr), sd.free_weapons[1]);
    log.answer = sd.door;  // wrong type: refused
    EXPECT_EQ(F0516_DUNGEON_GetUnusedThing_Compat(&d.t, TK1_THING_WEAPON, discard_hook, &log), TK1_THING_NONE);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.type, TK1_THING_WEAPON);
    log.answer = (uint16_t)(sd.carried_weapon | 0x4000);
    // The answer is accepted with a cell bit set and returned without it. A wrong type before this
    // and an index past the table after it both give nothing, so the id is checked before its
    // record is cleared and reused.
    EXPECT_EQ(F0516_DUNGEON_GetUnusedThing_Compat(&d.t, TK1_THING_WEAPON, discard_hook, &log), sd.carried_weapon);
    EXPECT_EQ(d.t.weapons[tk1_thing_index(sd.carried_weapon)].type, 0) << "record cleared";
    log.answer = tk1_thing_make(TK1_THING_WEAPON, 40);
    EXPECT_EQ(F0516_DUNGEON_GetUnusedThing_Compat(&d.t, TK1_THING_WEAPON, discard_hook, &log), TK1_THING_NONE);
}

TEST(DungeonThings, LauncherAndGeneratorObjects) {
    struct Case {
        int code, type, subtype;
    };
    // Codes 4 to 7 give the same weapon subtype, and code 128 gives the one junk object. Code 53
    // is a gap between 52 and 54 and, like the other codes tried below, takes nothing.
    const Case cases[] = {{4, 5, 2},   {5, 5, 2},   {6, 5, 2},   {7, 5, 2},   {32, 5, 8},
                          {51, 5, 27}, {52, 5, 28}, {54, 5, 30}, {55, 5, 31}, {56, 5, 32}, {128, 10, 25}};
    for (const Case &c : cases) {
        DungeonBuilder b;
        b.add_map(1, 1);
        b.add_weapon({});
        for (int i = 0; i < 4; ++i) b.add_junk({});  // the last three stay reserved
        Dungeon d(b.with_checksum());
        ASSERT_EQ(d.ok, 1);
        uint16_t id = F0517_DUNGEON_GetObjectForProjectileLauncherOrObjectGenerator_Compat(&d.t, c.code, nullptr, nullptr);
        ASSERT_EQ(id, tk1_thing_make(c.type, 0)) << c.code;
        const uint8_t *raw = d.t.raw[c.type];
        // The subtype must be written to the low seven bits of raw byte 2 and also to the unpacked
        // type, or the two forms would drift apart.
        EXPECT_EQ(raw[2] & 0x7F, c.subtype) << c.code;
        EXPECT_EQ(c.type == 5 ? d.t.weapons[0].type : d.t.junk[0].type, c.subtype) << c.code;
        EXPECT_EQ(d.link(id), TK1_THING_END_OF_LIST);
    }
    DungeonBuilder b;
    b.add_map(1, 1);
    b.add_weapon({});
    Dungeon d(b.with_checksum());
    for (int code : {53, 0, 8, 127, 129}) {
        EXPECT_EQ(F0517_DUNGEON_GetObjectForProjectileLauncherOrObjectGenerator_Compat(&d.t, code, nullptr, nullptr),
                  TK1_THING_NONE) << code;
    }
    EXPECT_EQ(d.link(tk1_thing_make(5, 0)), TK1_THING_NONE) << "nothing was taken";
}

TEST(DungeonThings, FreshGamePoolsGrowOnce) {
    StandardDungeon sd = gktest::make_standard_dungeon();
    Dungeon d(sd.builder.with_checksum());
    ASSERT_EQ(d.ok, 1);
    int first_before = d.t.first_thing_count;
    std::vector<uint8_t> groups_before(d.t.raw[4], d.t.raw[4] + 16 * d.t.thing_counts[4]);
    ASSERT_EQ(F0506_DUNGEON_ReserveFreshPc34Pools_Compat(&d.h, &d.t), 1);
    // The sums are the count in the fixture plus the growth, so armour, which the fixture lacks,
    // shows its growth of 120 alone. Header and things record must both carry the new counts.
    const int expected[16] = {1, 1, 1, 1, 2 + 75, 3 + 100, 120, 0, 5, 0, 4 + 140, 0, 0, 0, 1 + 60, 1 + 50};
    for (int type = 0; type < 16; ++type) {
        EXPECT_EQ(d.t.thing_counts[type], expected[type]) << type;
        EXPECT_EQ(d.h.thing_counts[type], expected[type]) << type;
    }
    EXPECT_EQ(d.t.group_count, 77);
    EXPECT_EQ(d.t.armour_count, 120);
    EXPECT_EQ(d.t.first_thing_count, first_before + 300);
    EXPECT_EQ(d.h.first_thing_count, first_before + 300);
    EXPECT_EQ(d.t.first_things[d.t.first_thing_count - 1], TK1_THING_NONE);
    // The old groups must keep their place and content, because ids name records by index and
    // would otherwise lead to other things.
    EXPECT_EQ(0, std::memcmp(d.t.raw[4], groups_before.data(), groups_before.size()));
    EXPECT_EQ(d.t.groups[1].creature_type, 12);
    // Index 76 is the last of the 77 groups. New records start out free in both the raw and the
    // unpacked form, so the search for unused things can hand them out.
    EXPECT_EQ(d.link(tk1_thing_make(TK1_THING_GROUP, 76)), TK1_THING_NONE);
    EXPECT_EQ(d.t.groups[76].link, TK1_THING_NONE);
    EXPECT_EQ(d.t.armour[119].link, TK1_THING_NONE);
    EXPECT_EQ(d.t.pools_reserved, 1);
    EXPECT_EQ(F0516_DUNGEON_GetUnusedThing_Compat(&d.t, TK1_THING_ARMOUR, nullptr, nullptr), tk1_thing_make(TK1_THING_ARMOUR, 0));

    ListState once(d);
    ASSERT_EQ(F0506_DUNGEON_ReserveFreshPc34Pools_Compat(&d.h, &d.t), 1);
    EXPECT_EQ(ListState(d), once);
}

TEST(DungeonThings, FreshGamePoolsRespectTheirLimits) {
    DungeonBuilder b;
    b.add_map(1, 1);
    // 1000 weapons plus 100 would be 1100, and the pool stops at 1024, the number of records a
    // ten-bit index can name. Explosions are already at their limit of 768 and gain none of their
    // 50; with 769 the whole call is refused.
    for (int i = 0; i < 1000; ++i) b.add_weapon({});
    for (int i = 0; i < 768; ++i) b.add_explosion({});
    Dungeon d(b.with_checksum());
    ASSERT_EQ(d.ok, 1);
    ASSERT_EQ(F0506_DUNGEON_ReserveFreshPc34Pools_Compat(&d.h, &d.t), 1);
    EXPECT_EQ(d.t.weapon_count, 1024);
    EXPECT_EQ(d.t.explosion_count, 768);

    // Too many explosions, or counts that disagree with the header: refused
    // with nothing changed.
    b.add_explosion({});
    Dungeon over(b.with_checksum());
    ASSERT_EQ(over.ok, 1);
    ListState before(over);
    EXPECT_EQ(F0506_DUNGEON_ReserveFreshPc34Pools_Compat(&over.h, &over.t), 0);
    EXPECT_EQ(ListState(over), before);
    EXPECT_EQ(over.t.pools_reserved, 0);

    StandardDungeon sd = gktest::make_standard_dungeon();
    Dungeon odd(sd.builder.with_checksum());
    // The things record still counts three weapons, so header and records disagree.
    odd.h.thing_counts[TK1_THING_WEAPON] = 2;
    EXPECT_EQ(F0506_DUNGEON_ReserveFreshPc34Pools_Compat(&odd.h, &odd.t), 0);
    EXPECT_EQ(odd.t.weapon_count, 3);
}

TEST(DungeonThings, ThingTypeNames) {
    // The position in this array is the type number, so 11 to 13 need entries although no record
    // has those types.
    const char *names[] = {"Door",   "Teleporter", "TextString", "Sensor",   "Group",    "Weapon",
                           "Armour", "Scroll",     "Potion",     "Container", "Junk",    "Unused11",
                           "Unused12", "Unused13", "Projectile", "Explosion"};
    for (int type = 0; type < 16; ++type) EXPECT_STREQ(F0505_DUNGEON_GetThingTypeName_Compat(type), names[type]);
    EXPECT_STREQ(F0505_DUNGEON_GetThingTypeName_Compat(16), "Unknown");
    EXPECT_STREQ(F0505_DUNGEON_GetThingTypeName_Compat(-1), "Unknown");
}

TEST(DungeonThings, PathLoaderNeedsAHeaderAndTheWholeFile) {
    StandardDungeon sd = gktest::make_standard_dungeon();
    gktest::TempDir dir;
    std::string path = dir.file("DUNGEON.DAT");
    std::vector<uint8_t> file = sd.builder.body();
    ASSERT_TRUE(gktest::write_bytes(path, file));
    Dungeon d;
    // Loading things needs the counts that the header holds, so an empty header is refused even
    // though the file is complete.
    EXPECT_EQ(F0504_DUNGEON_LoadThingData_Compat(path.c_str(), &d.h, &d.t), 0) << "no header";
    ASSERT_EQ(F0500_DUNGEON_LoadDatHeader_Compat(path.c_str(), &d.h), 1);
    // Cut inside the thing records.
    std::string cut = dir.file("cut.dat");
    // The square data is the last part of the body, so subtracting its size gives the end of the
    // thing records. Three bytes less falls inside them, and the load must then leave no arrays
    // behind.
    size_t things_end = file.size() - d.h.map_data_byte_count;
    ASSERT_TRUE(gktest::write_bytes(cut, std::vector<uint8_t>(file.begin(), file.begin() + (long)things_end - 3)));
    EXPECT_EQ(F0504_DUNGEON_LoadThingData_Compat(cut.c_str(), &d.h, &d.t), 0);
    EXPECT_EQ(d.t.loaded, 0);
    EXPECT_EQ(d.t.first_things, nullptr);
    EXPECT_EQ(d.t.raw[TK1_THING_EXPLOSION], nullptr);
    // The header survives the failed load and serves for the next one.
    ASSERT_EQ(F0504_DUNGEON_LoadThingData_Compat(path.c_str(), &d.h, &d.t), 1);
    EXPECT_EQ(d.t.text_string_count, 1);
}

}  // namespace
