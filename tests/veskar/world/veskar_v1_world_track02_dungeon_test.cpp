// A decoded Track 02 map put into the world: level fields from the header
// bytes, raw squares and their codes, the column-by-column entrance, and a
// reload that leaves the other dungeons' entries and ids alone.
#include "veskar/world/veskar_v1_world_track02_dungeon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Loads a small hand-made dungeon map into a fresh world and checks what arrives, what a second
// load replaces and what is refused. The tests share two_level_map for the input and object_of for
// placed entries, and each test builds its own world, so no state passes between them. A world is
// initialised first, and a dungeon is loaded before monsters, generators or objects are added,
// since the binders refuse a level that is not loaded. Dungeon numbers start at 1 while the
// world's arrays start at 0, so dungeon 3 is read back at index 2.
std::unique_ptr<VeskarV1Track02DungeonMap> two_level_map() {
    auto map = std::make_unique<VeskarV1Track02DungeonMap>();
    // Squares not set below must read as 0; a stray value could count as floor and move the
    // expected entrance.
    std::memset(map.get(), 0, sizeof *map);
    map->level_count = 2;
    map->extra_word_count = 9;
    map->tail_word = 0xCAFEF00D;
    map->tail_bytes[3] = 0x77;
    for (int f = 0; f < 2; ++f) {
        VeskarV1Track02MapLevel &l = map->levels[f];
        // Bytes 0 and 1 hold width and height less one, so 3 and 6 give a 4 by 7 level. Bytes 2
        // and 3 are a low-byte-first word, 0x1234, and bytes 5 and 6 another, 0x5678. Byte 4
        // becomes header_value and byte 7 header_byte_7. Byte 8 is just half of a word; extra[0]
        // supplies the other half.
        const uint8_t header[9] = {3, 6, 0x34, 0x12, 0x99, 0x78, 0x56, 0x42, 0xBC};
        std::memcpy(l.header, header, 9);
        // The high byte of header_word_c: 0x9A here and 0xBC in header byte 8 join to 0x9ABC. The
        // next extra byte, 0x5D, arrives as header_flags.
        l.extra[0] = 0x9A;
        l.extra[1] = 0x5D;
        // The values differ per level and per word, so a load that mixed up the levels or the two
        // words would show.
        map->level_word_a[f] = (uint16_t)(0x100 + f);
        map->level_word_b[f] = (uint16_t)(0x200 + f);
    }
    // Floor at (1,0) and (0,5): column by column, (0,5) comes first.
    map->levels[0].squares[1][0] = 0x30;
    // The map is indexed x first and the world y first: this square is read back as
    // raw_squares[5][0].
    map->levels[0].squares[0][5] = 0x21;
    map->levels[0].squares[2][2] = 0xC4;
    // x 3, y 6 is the last square of a 4 by 7 level, so it also checks the far edge of the copy.
    map->levels[0].squares[3][6] = 0x65;
    map->levels[1].squares[2][1] = 0x45;
    // In column order the 0x45 at (2,1) comes before this square, yet the entrance is expected
    // here at (3,3). So the entrance is the first square of the right kind, not the first nonzero
    // one.
    map->levels[1].squares[3][3] = 0x20;
    return map;
}

// Fields not set here are zero from the braces. The kind is the same for each object, so the tests
// tell them apart by id, dungeon and level.
VeskarV1Object object_of(int dungeon, int level) {
    VeskarV1Object o{};
    o.dungeon = dungeon;
    o.level = level;
    o.kind = 9;
    return o;
}

}  // namespace

// One load into a world that has text state left over, then a field-by-field comparison with the
// bytes set in two_level_map.
TEST(VeskarWorldTrack02Dungeon, LevelsFromTheMap) {
    auto w = std::make_unique<VeskarV1World>();
    veskar_v1_world_init(w.get());
    auto map = two_level_map();
    // Stale values from another dungeon: the load of dungeon 3 has to clear both, though neither
    // belongs to dungeon 3.
    w->text_source_dungeon = 4;
    w->source_text_word_count = 12;
    // On success the return value is the number of levels loaded, not 0, so callers must compare
    // it with the level count or test for -1.
    ASSERT_EQ(veskar_v1_world_load_track02_dungeon(w.get(), 3, map.get()), 2);
    EXPECT_EQ(w->text_source_dungeon, 0u);
    EXPECT_EQ(w->source_text_word_count, 0u);
    EXPECT_EQ(w->dungeon_loaded[2], 1);
    EXPECT_EQ(w->map_tails[2].word, 0xCAFEF00Du);
    EXPECT_EQ(w->map_tails[2].bytes[3], 0x77);
    EXPECT_EQ(w->extra_word_counts[2], 9);
    EXPECT_EQ(w->level_loaded[2][0], 1);
    EXPECT_EQ(w->level_loaded[2][1], 1);
    // Level index 2 is one past the map's level_count and has to stay unloaded.
    EXPECT_EQ(w->level_loaded[2][2], 0);
    const VeskarV1LevelState &s = w->levels[2][0];
    EXPECT_EQ(s.width, 4);
    EXPECT_EQ(s.height, 7);
    EXPECT_EQ(s.header_value, 0x99);
    EXPECT_EQ(s.header_word_a, 0x1234);
    EXPECT_EQ(s.header_word_b, 0x5678);
    // The cast compares the 16 bits as unsigned. 0x9ABC has its top bit set, so read as a signed
    // 16-bit number it would be negative and differ from the constant.
    EXPECT_EQ((uint16_t)s.header_word_c, 0x9ABC);
    EXPECT_EQ(s.header_flags, 0x5D);
    EXPECT_EQ(s.header_byte_7, 0x42);
    EXPECT_EQ(s.level_word_a, 0x100);
    EXPECT_EQ(w->levels[2][1].level_word_b, 0x201);
    EXPECT_EQ(s.source_verified, 1);
    EXPECT_EQ(s.load_words[1], 1);
    EXPECT_EQ(s.entrance_x, 0);
    EXPECT_EQ(s.entrance_y, 5);
    EXPECT_EQ(s.raw_squares[5][0], 0x21);
    // The raw byte is kept in raw_squares, while squares holds a code derived from it: 0x21
    // becomes 1, 0xC4 becomes 11, 0x65 becomes 14, and 0x45 on the second level becomes 2.
    EXPECT_EQ(s.squares[5][0], 1);
    EXPECT_EQ(s.squares[2][2], 11);
    EXPECT_EQ(s.squares[6][3], 14);
    EXPECT_EQ(w->levels[2][1].squares[1][2], 2);
    EXPECT_EQ(w->levels[2][1].entrance_x, 3);
    EXPECT_EQ(w->levels[2][1].entrance_y, 3);
}

// Entries of dungeons 2 and 3 are interleaved in the shared lists, then dungeon 3 is loaded again.
// Its entries must go, and those of dungeon 2 must close up in their old order.
TEST(VeskarWorldTrack02Dungeon, ReloadKeepsOtherDungeons) {
    auto w = std::make_unique<VeskarV1World>();
    veskar_v1_world_init(w.get());
    auto map = two_level_map();
    ASSERT_EQ(veskar_v1_world_load_track02_dungeon(w.get(), 2, map.get()), 2);
    ASSERT_EQ(veskar_v1_world_load_track02_dungeon(w.get(), 3, map.get()), 2);
    // Dungeon 2 owns positions 0, 2 and 4, so removing dungeon 3 leaves gaps in the middle of the
    // list and not just at its end.
    VeskarV1Object placed[5] = {object_of(2, 0), object_of(3, 0), object_of(2, 1), object_of(3, 1), object_of(2, 0)};
    for (auto &o : placed) ASSERT_EQ(veskar_v1_object_place(w.get(), &o), 0);
    // These lists are filled by hand, which tests the removal without depending on the binders.
    // The x of 17 marks the one monster of dungeon 2, so that it can be recognised after it moves
    // from position 1 to 0.
    w->source_monster_count = 3;
    w->source_monsters[0].dungeon = 3;
    w->source_monsters[1].dungeon = 2;
    w->source_monsters[1].x = 17;
    w->source_monsters[2].dungeon = 3;
    w->square_state_count = 2;
    w->square_states[0].dungeon = 2;
    w->square_states[1].dungeon = 3;

    ASSERT_EQ(veskar_v1_world_load_track02_dungeon(w.get(), 3, map.get()), 2);
    ASSERT_EQ(w->object_count, 3u);
    // Ids survive the move: a kept object changes its position in the list but not its id, so ids
    // held elsewhere remain usable while list positions do not.
    EXPECT_EQ(w->objects[0].id, placed[0].id);
    EXPECT_EQ(w->objects[1].id, placed[2].id);
    EXPECT_EQ(w->objects[2].id, placed[4].id);
    EXPECT_EQ(w->objects[3].id, 0);  // the freed tail is zeroed
    ASSERT_EQ(w->source_monster_count, 1u);
    EXPECT_EQ(w->source_monsters[0].x, 17);
    // The vacated monster slot is cleared as well; otherwise the old entry of dungeon 3 would
    // still be readable behind the count.
    EXPECT_EQ(w->source_monsters[1].dungeon, 0);
    EXPECT_EQ(w->square_state_count, 1u);
    EXPECT_EQ(w->level_loaded[1][0], 1);
}

// The dungeon is loaded and given one object before the refusals, so a load that cleared old state
// before checking its input would lose the object and fail here.
TEST(VeskarWorldTrack02Dungeon, BadInputChangesNothing) {
    auto w = std::make_unique<VeskarV1World>();
    veskar_v1_world_init(w.get());
    auto map = two_level_map();
    ASSERT_EQ(veskar_v1_world_load_track02_dungeon(w.get(), 1, map.get()), 2);
    VeskarV1Object o = object_of(1, 0);
    ASSERT_EQ(veskar_v1_object_place(w.get(), &o), 0);
    // Each case spoils one thing in a fresh valid map. The sizes are stored less one, so a byte of
    // 32 means 33 squares. The first case spoils level 1, not level 0, so the levels must be
    // checked before the old dungeon is dropped. Dungeons 0 and 8 lie outside the accepted
    // numbers.
    const struct {
        const char *name;
        int dungeon;
        void (*spoil)(VeskarV1Track02DungeonMap &);
    } cases[] = {
        {"width-1 of 32", 1, [](VeskarV1Track02DungeonMap &m) { m.levels[1].header[0] = 32; }},
        {"height-1 of 32", 1, [](VeskarV1Track02DungeonMap &m) { m.levels[0].header[1] = 32; }},
        {"no levels", 1, [](VeskarV1Track02DungeonMap &m) { m.level_count = 0; }},
        {"nine levels", 1, [](VeskarV1Track02DungeonMap &m) { m.level_count = 9; }},
        {"dungeon 0", 0, [](VeskarV1Track02DungeonMap &) {}},
        {"dungeon 8", 8, [](VeskarV1Track02DungeonMap &) {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto bad = two_level_map();
        c.spoil(*bad);
        EXPECT_EQ(veskar_v1_world_load_track02_dungeon(w.get(), c.dungeon, bad.get()), -1);
        EXPECT_EQ(w->object_count, 1u);
        EXPECT_EQ(w->levels[0][0].width, 4);
    }
    EXPECT_EQ(veskar_v1_world_load_track02_dungeon(w.get(), 1, nullptr), -1);
    EXPECT_EQ(veskar_v1_world_load_track02_dungeon(nullptr, 1, map.get()), -1);
}

// Covers three binders in turn on one loaded dungeon: one accepted call each with its fields read
// back, then calls that must return -1 and add nothing.
TEST(VeskarWorldTrack02Dungeon, BindersNeedAVerifiedLevelAndRoom) {
    auto w = std::make_unique<VeskarV1World>();
    veskar_v1_world_init(w.get());
    auto map = two_level_map();
    ASSERT_EQ(veskar_v1_world_load_track02_dungeon(w.get(), 1, map.get()), 2);
    const int16_t hp[4] = {0, 12, 0, 0};
    // Several fields share one 64-bit argument: bits 0 to 7 are the member code 2, bits 8 to 15
    // byte_15, bits 16 to 31 word_14, and bits 48 to 63 raw_word. Shifts bind tighter than the OR,
    // so no brackets are needed.
    const uint64_t packed = 2 | 0x15ull << 8 | 0x1414ull << 16 | 0ull << 32 | 0x7777ull << 48;
    ASSERT_EQ(veskar_v1_world_bind_track02_monster(w.get(), 1, 0, 0x1003, 3, 4, 5, 7, 0x40, hp, packed), 0);
    const VeskarV1SourceMonster &m = w->source_monsters[0];
    EXPECT_EQ(m.member_code, 2);
    EXPECT_EQ(m.byte_15, 0x15);
    EXPECT_EQ(m.word_14, 0x1414);
    EXPECT_EQ(m.raw_word, 0x7777);
    EXPECT_EQ(m.member_hp[1], 12);
    EXPECT_EQ(m.raw_length, 0);
    // The same group again, member code 4, an unloaded level, a level-block
    // level, x of 32.
    EXPECT_EQ(veskar_v1_world_bind_track02_monster(w.get(), 1, 0, 0x1003, 3, 6, 6, 7, 0x40, hp, packed), -1);
    EXPECT_EQ(veskar_v1_world_bind_track02_monster(w.get(), 1, 0, 1, 1, 4, 5, 7, 0, hp, 4), -1);
    EXPECT_EQ(veskar_v1_world_bind_track02_monster(w.get(), 1, 2, 1, 1, 4, 5, 7, 0, hp, 0), -1);
    // Clears the flag that the load had set. The level stays loaded, which separates this refusal
    // from the one for level 2, and level 0 is untouched and still accepts the calls further down.
    w->levels[0][1].source_verified = 0;
    EXPECT_EQ(veskar_v1_world_bind_track02_monster(w.get(), 1, 1, 1, 1, 4, 5, 7, 0, hp, 0), -1);
    EXPECT_EQ(veskar_v1_world_bind_track02_monster(w.get(), 1, 0, 1, 1, 32, 5, 7, 0, hp, 0), -1);
    EXPECT_EQ(w->source_monster_count, 1u);

    // The 16 parameter bytes travel as two 64-bit values, lowest byte first. Their bytes are
    // numbered 01 to 10 in hex, so each field read back shows which byte it came from.
    ASSERT_EQ(veskar_v1_world_bind_track02_generator(w.get(), 1, 0, 0x0C01, 1, 2, 3, 6, 0x0807060504030201ull,
                                                     0x100F0E0D0C0B0A09ull),
              0);
    const VeskarV1Generator &g = w->generators[0];
    // Bytes 0 and 1 form the word, 0x0201. The array p starts at byte 2, so p[i] is byte i + 2:
    // p[5] is byte 7, the last of the first value.
    EXPECT_EQ(g.parameter_word, 0x0201);
    EXPECT_EQ(g.p[0], 0x03);
    EXPECT_EQ(g.p[5], 0x08);
    EXPECT_EQ(g.p[10], 0x0D);  // p12, the armed byte: byte 4 of the second value
    EXPECT_EQ(veskar_v1_world_bind_track02_generator(w.get(), 1, 0, 1, 1, 2, 3, 3, 0, 0), -1);

    const uint8_t data[4] = {0xFE, 0xFF, 0x85, 0x01};
    // Both coordinates share one argument, x in the low 32 bits and y in the high 32 bits: 9
    // shifted left by 32 with 6 gives x 6, y 9.
    ASSERT_EQ(veskar_v1_world_bind_track02_source_object(w.get(), 1, 0, 0x1401, 0xFFFE, 1, 5, 2, 9ull << 32 | 6, data,
                                                         4),
              0);
    EXPECT_EQ(w->source_objects[0].x, 6);
    EXPECT_EQ(w->source_objects[0].y, 9);
    EXPECT_EQ(w->source_objects[0].data[2], 0x85);
    EXPECT_EQ(veskar_v1_world_bind_track02_source_object(w.get(), 1, 0, 1, 1, 1, 5, 2, 1, data, 0), -1);
    // The length must be refused before the bytes are read, since data holds just 4 of the 17
    // claimed.
    EXPECT_EQ(veskar_v1_world_bind_track02_source_object(w.get(), 1, 0, 1, 1, 1, 5, 2, 1, data, 17), -1);
    // Here x is 0 and y is 32, one past the largest coordinate.
    EXPECT_EQ(veskar_v1_world_bind_track02_source_object(w.get(), 1, 0, 1, 1, 1, 5, 2, 32ull << 32, data, 4), -1);
    // Setting the count directly stands for a full table, without binding that many objects first.
    // The call is otherwise made of values like the accepted one.
    w->source_object_count = VESKAR_MAX_SOURCE_OBJECTS;
    EXPECT_EQ(veskar_v1_world_bind_track02_source_object(w.get(), 1, 0, 1, 1, 1, 5, 2, 1, data, 4), -1);
}

// Binding returns 1 when the source matches the requested edition and 0 when it does not, and a
// lookup answers 255 when there is no category to give.
TEST(VeskarWorldTrack02Dungeon, SpawnSourceAndCategory) {
    auto w = std::make_unique<VeskarV1World>();
    veskar_v1_world_init(w.get());
    VeskarV1Track02SpawnSource us;
    std::memset(&us, 0, sizeof us);
    us.valid = 1;
    us.edition = 2;
    us.zones[3].bytes[0] = 42;
    // The source says edition 2 but edition 1 is asked for. The requested edition is still
    // recorded, while lookups find nothing.
    EXPECT_EQ(veskar_v1_world_bind_track02_spawn_source(w.get(), &us, 1), 0);
    EXPECT_EQ(w->spawn_source_edition, 1u);
    EXPECT_EQ(veskar_v1_world_track02_spawn_category(w.get(), 3), 255);
    ASSERT_EQ(veskar_v1_world_bind_track02_spawn_source(w.get(), &us, 2), 1);
    EXPECT_EQ(veskar_v1_world_track02_spawn_category(w.get(), 3), 42);
    // Zone 5 was left zeroed, and a zero byte is reported as 255, not as category 0.
    EXPECT_EQ(veskar_v1_world_track02_spawn_category(w.get(), 5), 255);
    VeskarV1Track02SpawnSource japanese = us;
    japanese.edition = 1;
    // A matching source of edition 1 binds, yet zone 3 answers 255 although its byte is still 42:
    // a category is read from edition 2 but not from edition 1.
    ASSERT_EQ(veskar_v1_world_bind_track02_spawn_source(w.get(), &japanese, 1), 1);
    EXPECT_EQ(veskar_v1_world_track02_spawn_category(w.get(), 3), 255);
    // An edition that is not accepted also drops the source bound before it, so the edition and
    // the valid flag both return to 0.
    EXPECT_EQ(veskar_v1_world_bind_track02_spawn_source(w.get(), &us, 3), 0);
    EXPECT_EQ(w->spawn_source_edition, 0u);
    EXPECT_EQ(w->spawn_source.valid, 0u);
}

TEST(VeskarWorldTrack02Dungeon, ObjectTablePlacesEntriesOnTheirLevelsAndMarksSquares) {
    auto w = std::make_unique<VeskarV1World>();
    veskar_v1_world_init(w.get());
    auto map = two_level_map();  // 4 x 7 levels
    ASSERT_EQ(veskar_v1_world_load_track02_dungeon(w.get(), 1, map.get()), 2);
    // Eight bytes per entry: byte 1 is the kind, bytes 2 and 3 are x and y, byte 4 the level, byte
    // 5 the flags, and bytes 6 and 7 a word with its low byte first, so 0x34, 0x12 reads as
    // 0x1234.
    const uint8_t entries[][8] = {
        {1, 17, 1, 1, 0, 0, 0, 0},        // sound emitter, word 0: value 20
        {1, 16, 2, 2, 0, 0, 0, 0},        // trigger, word 0: value 1, no link
        {1, 12, 3, 3, 1, 0, 0x34, 0x12},  // teleporter on level 1
        {1, 2, 4, 1, 0, 0, 0, 0},         // outside the 4-wide level
        {1, 0, 1, 2, 0, 0, 0, 0},         // empty entry
        {1, 2, 0, 0, 0, 6, 0, 0},         // door, flags 6
    };
    // Skipped entries are not an error. Of the six, the one at x 4 and the empty one are left out,
    // and the call still returns 0.
    ASSERT_EQ(veskar_v1_world_apply_track02_object_table_for_dungeon(w.get(), 1, &entries[0][0], 6), 0);
    ASSERT_EQ(w->object_count, 4u);
    // Objects are placed level by level, in table order within a level. So the door, last in the
    // table, comes before the teleporter, which is third in the table but lies on level 1.
    const struct {
        int kind, level, value_a, value_c, state;
        uint32_t flags;
    } expected[] = {{17, 0, 20, 0, 0, 0}, {16, 0, 1, 0, 0, 0}, {2, 0, 1, 0, 2, 6}, {12, 1, 0x1234, 0x1234, 0, 0}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const VeskarV1Object &o = w->objects[i];
        EXPECT_EQ(o.kind, expected[i].kind);
        EXPECT_EQ(o.level, expected[i].level);
        EXPECT_EQ(o.value_a, expected[i].value_a);
        EXPECT_EQ(o.value_c, expected[i].value_c);
        EXPECT_EQ(o.state, expected[i].state);
        EXPECT_EQ(o.flags, expected[i].flags);
    }
    // The door turns its square into code 4 and the teleporter into code 5. The teleporter's
    // square held the level's entrance floor, so a placed object replaces the code derived from
    // the map.
    EXPECT_EQ(w->levels[0][0].squares[0][0], 4);
    EXPECT_EQ(w->levels[0][1].squares[3][3], 5);
    EXPECT_EQ(w->levels[0][0].placed_object_count, 3);
    EXPECT_EQ(w->levels[0][1].placed_object_count, 1);
}
