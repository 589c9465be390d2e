// Title C's dungeon file: the parse in its three layouts and their order,
// the extension records, squares and their virtual walls, the thing list
// and its insertion, record chains, on small writer-made dungeons and the
// synthetic edition's.
#include <gtest/gtest.h>

#include <vector>

#include "support/byte_builders.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/data/tk2_v1_dungeon.h"

namespace {

using gktest::Tk2DungeonLayout;
using gktest::Tk2DungeonWriter;
using gktest::Tk2Loaded;

constexpr Tk2DungeonLayout kLayouts[] = {Tk2DungeonLayout::BigEndian, Tk2DungeonLayout::Plain,
                                         Tk2DungeonLayout::G1};

struct Small {
    Tk2DungeonWriter w;
    uint16_t door = 0, sword = 0, scroll = 0, creature = 0;
};

// Map 0 (4x3): floor (0,0); door 0x9D at (1,0); a sword then a scroll at
// (2,1); floor (3,2) without records. Map 1 (3x3): a creature at (1,1).
Small small() {
    Small s;
    Tk2DungeonWriter &w = s.w;
    const int m0 = w.add_map({.width = 4, .height = 3});
    const int m1 = w.add_map({.width = 3, .height = 3, .level = 1});
    w.set_square(m0, 0, 0, gktest::kTk2Floor);
    w.set_square(m0, 1, 0, gktest::kTk2Door, 0x0D);
    w.set_square(m0, 2, 1, gktest::kTk2Floor);
    w.set_square(m0, 3, 2, gktest::kTk2Floor);
    w.set_square(m1, 1, 1, gktest::kTk2Floor);
    s.door = w.place(w.add_record(0, {0x0003}), m0, 1, 0);
    s.sword = w.place(w.add_record(5, {7}), m0, 2, 1, 1);
    s.scroll = w.place(w.add_record(7, {9}), m0, 2, 1, 2);
    s.creature = w.place(w.add_record(4, {0xFFFE, 0x0102}), m1, 1, 1);
    w.set_party(0, 0, 3);
    return s;
}

std::vector<uint8_t> bytes_of(const Tk2DungeonWriter &w, Tk2DungeonLayout layout,
                              uint16_t magic = 0x313B) {
    std::string why;
    std::vector<uint8_t> f = w.bytes(layout, magic, &why);
    EXPECT_FALSE(f.empty()) << why;
    return f;
}

uint16_t column_word(const Tk2Dungeon *d, int column) {
    return tk2_v1_dungeon_read_record_u16(d, d->image + d->column_table_offset + 2 * column);
}

TEST(Tk2DungeonParse, EachLayoutReadsTheWritersContent) {
    for (Tk2DungeonLayout layout : kLayouts) {
        SCOPED_TRACE((int)layout);
        Small s = small();
        Tk2Loaded d(bytes_of(s.w, layout));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d->big_endian, layout == Tk2DungeonLayout::BigEndian);
        EXPECT_EQ(d.g1(), layout == Tk2DungeonLayout::G1);
        EXPECT_EQ(d->column_table_offset, layout == Tk2DungeonLayout::G1 ? 300 + 32 : 44 + 32);
        EXPECT_EQ(d->graph_valid, 1);
        EXPECT_EQ(d->map_count, 2);
        EXPECT_EQ(d->width[0], 4);
        EXPECT_EQ(d->height[1], 3);
        EXPECT_EQ(d->level[1], 1);
        EXPECT_EQ(tk2_v1_dungeon_is_outdoor(d.get(), 0), 1);
        EXPECT_EQ(tk2_v1_dungeon_is_outdoor(d.get(), 1), 0);
        EXPECT_EQ(d->party_valid, 1);
        EXPECT_EQ(d->party_facing, 3);
        EXPECT_EQ(tk2_v1_dungeon_get_tile_raw(d.get(), 0, 1, 0), 0x9D);
        EXPECT_EQ(tk2_v1_dungeon_get_square_type(d.get(), 0, 1, 0), 4);
        EXPECT_EQ(tk2_v1_dungeon_get_first_thing(d.get(), 0, 2, 1), s.sword);
        EXPECT_EQ(tk2_v1_dungeon_get_first_thing(d.get(), 1, 1, 1), s.creature);
        EXPECT_EQ(tk2_v1_dungeon_get_first_thing(d.get(), 0, 3, 2), -1);  // not marked
        EXPECT_EQ(tk2_v1_dungeon_get_tile_raw(d.get(), 0, 4, 0), -1);
        EXPECT_EQ(tk2_v1_dungeon_get_tile_raw(d.get(), 2, 0, 0), -1);
        int db = 0, index = 0, size = 0;
        uint8_t *r = tk2_v1_dungeon_get_thing_record(d.get(), s.scroll, &db, &index, &size);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(db, 7);
        EXPECT_EQ(size, 4);
        EXPECT_EQ(tk2_v1_dungeon_read_record_u16(d.get(), r + 2), 9);
        EXPECT_EQ(tk2_v1_dungeon_get_thing_record(d.get(), 0x2C00, &db, &index, &size), nullptr);
        EXPECT_EQ(db, -1);
        EXPECT_EQ(tk2_v1_dungeon_get_thing_record(d.get(), 0x1401, nullptr, nullptr, nullptr),
                  nullptr);  // past the weapons
    }
}

TEST(Tk2DungeonParse, RefusedImages) {
    Small s = small();
    std::vector<uint8_t> plain = bytes_of(s.w, Tk2DungeonLayout::Plain);
    Tk2Dungeon d;
    EXPECT_EQ(tk2_v1_dungeon_load(&d, plain.data(), 43), -1);
    EXPECT_EQ(tk2_v1_dungeon_load(nullptr, plain.data(), plain.size()), -1);
    EXPECT_EQ(tk2_v1_dungeon_load(&d, nullptr, plain.size()), -1);
    for (uint8_t maps : {0, 65}) {
        std::vector<uint8_t> f = plain;
        f[4] = maps;
        EXPECT_EQ(tk2_v1_dungeon_load(&d, f.data(), f.size()), -1) << (int)maps;
        EXPECT_EQ(d.image, nullptr);
    }
    // The G1 marks alone make no G1 file: word 4 must read 44.
    std::vector<uint8_t> g1 = bytes_of(s.w, Tk2DungeonLayout::G1);
    g1[4] = 45;
    EXPECT_EQ(tk2_v1_dungeon_load(&d, g1.data(), g1.size()), -1);
}

TEST(Tk2DungeonParse, BigEndianTablesThatOverflowAreReadPlain) {
    // The plain layout never reads bytes 2-3, so a big-endian magic there
    // leads the first attempt astray: its byte-swapped counts overflow.
    Small s = small();
    std::vector<uint8_t> f = bytes_of(s.w, Tk2DungeonLayout::Plain);
    gktest::put_be16(f, 2, 0x3094);
    Tk2Loaded d(f);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d->big_endian, 0);
    EXPECT_EQ(d->extension_offset, -1);
    EXPECT_EQ(tk2_v1_dungeon_get_first_thing(d.get(), 0, 2, 1), s.sword);
}

TEST(Tk2DungeonParse, Magic313BNeedsExactly12605BytesAfterTheRecords) {
    Small s = small();
    const std::vector<uint8_t> f = bytes_of(s.w, Tk2DungeonLayout::BigEndian, 0x313B);
    Tk2Loaded d(f);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d->big_endian, 1);
    EXPECT_EQ(d->direct_roots, 0);
    EXPECT_EQ(d->extension_size, 0);
    EXPECT_EQ((size_t)d->map_data_offset + 12605, f.size());
    EXPECT_EQ(d->summary.parse_valid, 1);
    EXPECT_EQ(d->summary.map_data_offset, d->map_data_offset);
    for (int delta : {-1, 1}) {
        std::vector<uint8_t> g = f;
        g.resize(g.size() + (size_t)delta);
        Tk2Loaded e(g);
        EXPECT_FALSE(e.ok && e->big_endian) << delta;
    }
}

TEST(Tk2DungeonParse, ExtensionBlockOfAtLeastOneByte) {
    for (Tk2DungeonLayout layout : {Tk2DungeonLayout::G1, Tk2DungeonLayout::BigEndian}) {
        Small s = small();
        s.w.set_extension_block_size(1);
        std::vector<uint8_t> f = bytes_of(s.w, layout, 0x3093);
        Tk2Loaded one(f);
        ASSERT_TRUE(one.ok);
        EXPECT_EQ(one->extension_size, 1);
        EXPECT_EQ(one->direct_roots, layout == Tk2DungeonLayout::BigEndian);
        f.erase(f.begin() + one->extension_offset);
        Tk2Loaded none(f);
        EXPECT_FALSE(none.ok && (none->big_endian || none.g1())) << (int)layout;
    }
}

// 299 actuators and 173 creatures in the file, an extension block of the
// size given: the one extension shape the program knows.
std::vector<uint8_t> extension_dungeon(int block, Tk2DungeonLayout layout) {
    Tk2DungeonWriter w;
    const int m = w.add_map({.width = 2, .height = 2});
    w.set_square(m, 0, 0, gktest::kTk2Floor);
    for (int i = 0; i < gktest::kTk2G1Actuators; ++i) w.add_record(3, {0});
    for (int i = 0; i < gktest::kTk2G1Creatures; ++i) w.add_record(4, {0xFFFE});
    const uint16_t act = w.add_extension_record(3, {0x1234});
    const uint16_t cre = w.add_extension_record(4, {0xFFFE, 0x0905});
    w.place(act, m, 0, 0);
    w.place(cre, m, 0, 0);
    w.set_party(0, 0, 1);
    w.set_extension_block_size(block);
    return bytes_of(w, layout, 0x3094);
}

TEST(Tk2DungeonParse, ExtensionRecordsOnlyInTheKnownShape) {
    for (Tk2DungeonLayout layout : {Tk2DungeonLayout::G1, Tk2DungeonLayout::BigEndian}) {
        SCOPED_TRACE((int)layout);
        Tk2Loaded d(extension_dungeon(8237, layout));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d->ext_count[3], 725);
        EXPECT_EQ(d->ext_count[4], 127);
        EXPECT_EQ(d->direct_roots, 1);
        int db = 0, index = 0, size = 0;
        uint8_t *a = tk2_v1_dungeon_get_thing_record(d.get(), 3 << 10 | 299, &db, &index, &size);
        EXPECT_EQ(a, d->image + d->extension_offset);
        EXPECT_EQ(tk2_v1_dungeon_read_record_u16(d.get(), a + 2), 0x1234);
        uint8_t *c = tk2_v1_dungeon_get_thing_record(d.get(), 4 << 10 | 173, &db, &index, &size);
        EXPECT_EQ(c, d->image + d->extension_offset + 5800);
        EXPECT_EQ(index, 173);
        EXPECT_EQ(size, 16);
        EXPECT_EQ(tk2_v1_dungeon_get_thing_record(d.get(), 4 << 10 | 300, nullptr, nullptr, nullptr),
                  nullptr);  // past the 127
        EXPECT_NE(tk2_v1_dungeon_get_thing_record(d.get(), 3 << 10 | 1023, nullptr, nullptr, nullptr),
                  nullptr);

        Tk2Loaded e(extension_dungeon(8236, layout));
        ASSERT_TRUE(e.ok);
        EXPECT_EQ(e->ext_count[3], 0);
        EXPECT_EQ(e->ext_offset[3], -1);
        EXPECT_EQ(tk2_v1_dungeon_get_thing_record(e.get(), 3 << 10 | 299, nullptr, nullptr, nullptr),
                  nullptr);
        // The roots then name nothing; with direct roots the graph check
        // only asks for an entry, as the original's loader did.
        EXPECT_EQ(e->graph_valid, 1);
    }
    Tk2Loaded shorter(extension_dungeon(7841, Tk2DungeonLayout::G1));
    EXPECT_EQ(shorter->ext_count[4], 127);
}

TEST(Tk2DungeonParse, SyntheticEditionDungeons) {
    const gktest::Tk2EditionFiles &files = gktest::tk2_edition_files();
    // The G1 file is first read as a plain one of 44 maps; that must fail.
    Tk2Loaded g1(files.dos_dungeon);
    ASSERT_TRUE(g1.ok);
    EXPECT_TRUE(g1.g1());
    EXPECT_EQ(g1->column_table_offset, 300 + 16 * g1->map_count);
    EXPECT_EQ(g1->direct_roots, 1);
    EXPECT_EQ(g1->graph_valid, 1);
    EXPECT_EQ(g1->map_count, files.dungeon.map_count());
    EXPECT_EQ(g1->extension_size, gktest::kTk2ExtBlockSize);
    EXPECT_EQ(g1->party_x, files.places.start_x);
    EXPECT_EQ(g1->party_y, files.places.start_y);
    EXPECT_EQ(g1->party_facing, files.places.start_facing);
    EXPECT_EQ(g1->summary.layout, 1);

    Tk2Loaded towns(files.towns_dungeon);
    ASSERT_TRUE(towns.ok);
    EXPECT_EQ(towns->extension_offset, -1);
    EXPECT_EQ(towns->big_endian, 0);

    for (uint16_t magic : {0x313B, 0x3094}) {
        std::vector<uint8_t> f = files.dungeon.bytes(Tk2DungeonLayout::BigEndian, magic);
        if (f.empty()) continue;  // the edition's map data may be too large for 0x313B
        Tk2Loaded be(f);
        ASSERT_TRUE(be.ok) << magic;
        EXPECT_EQ(be->big_endian, 1);
        EXPECT_EQ(be->graph_valid, 1);
    }
}

TEST(Tk2DungeonSquares, TileWritesKeepTheThingMarks) {
    Small s = small();
    s.w.set_square(0, 2, 1, gktest::kTk2Floor, 0x0C);  // marked floor 0x3C
    for (Tk2DungeonLayout layout : kLayouts) {
        SCOPED_TRACE((int)layout);
        Tk2Loaded d(bytes_of(s.w, layout));
        ASSERT_TRUE(d.ok);
        struct Case {
            int x, y, value, result, tile;
        } cases[] = {
            {1, 0, 3, 0, 0x9B},     // door: state bits only
            {3, 2, 3, 0, 0x83},     // unmarked floor becomes a door
            {2, 1, 0x30, 0, 0x30},  // marked: the mark stays
            {0, 0, 0x30, 0, 0x20},  // unmarked: no mark appears
            {2, 1, 3, -1, 0x30},    // a door state on a marked non-door square
            {4, 0, 3, -1, -1},
        };
        for (const Case &c : cases) {
            EXPECT_EQ(tk2_v1_dungeon_set_tile_raw(d.get(), 0, c.x, c.y, c.value), c.result)
                << c.x << "," << c.y << " " << c.value;
            EXPECT_EQ(tk2_v1_dungeon_get_tile_raw(d.get(), 0, c.x, c.y), c.tile);
        }
        // The thing list is still found by counting marks.
        EXPECT_EQ(tk2_v1_dungeon_get_first_thing(d.get(), 0, 2, 1), s.sword);
        EXPECT_EQ(tk2_v1_dungeon_validate_record_graph(d.get()), 1);
    }
}

TEST(Tk2DungeonSquares, VirtualWallsOneSquareOutside) {
    // 3x3: floors (0,0) and (2,2); a closed teleporter (word 2 bit 0) at
    // (1,2), which is no passage; everything else wall.
    Tk2DungeonWriter w;
    const int m = w.add_map({.width = 3, .height = 3});
    const int n = w.add_map({.width = 1, .height = 2});
    w.add_map({.width = 1, .height = 2});  // walls only
    w.set_square(m, 0, 0, gktest::kTk2Floor);
    w.set_square(m, 2, 2, gktest::kTk2Floor);
    w.set_square(m, 1, 2, gktest::kTk2Teleporter);
    w.place(w.add_record(1, {0, 1}), m, 1, 2);
    w.set_square(n, 0, 1, gktest::kTk2Floor);
    w.set_party(0, 0, 1);
    Tk2Loaded d(bytes_of(w, Tk2DungeonLayout::BigEndian));
    ASSERT_TRUE(d.ok);
    struct Case {
        int map, x, y, value;
    } cases[] = {
        {0, -1, 0, 4},    {0, -1, 1, 0},    {0, -1, 2, 0xE0}, {0, -2, 0, 0xE0}, {0, 3, 2, 1},
        {0, 3, 1, 0},     {0, 3, 0, 0xE0},  {0, 0, -1, 2},    {0, 1, -1, 0},    {0, 2, -1, 0xE0},
        {0, 2, 3, 8},     {0, 1, 3, 0},     {0, 0, 3, 0xE0},  {0, -1, -1, 0},   {0, 3, 3, 0},
        {0, 3, -1, 0xE0}, {0, -1, 3, 0xE0}, {0, 4, 4, 0xE0},  {0, 1, 1, 0x00},  {1, -1, 0, 0},
        {1, 1, 0, 0},     {2, -1, 0, 0xE0}, {2, 0, 2, 0xE0}, {3, 0, 0, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tk2_v1_dungeon_c_map_get_tile_value(d.get(), c.map, c.x, c.y), c.value)
            << c.map << ": " << c.x << "," << c.y;
    }
    EXPECT_EQ(tk2_v1_dungeon_c_map_is_tile_passage(d.get(), 0, 1, 2), 0);
    EXPECT_EQ(tk2_v1_dungeon_c_map_is_tile_solid(d.get(), 0, 1, 2), 0);
    EXPECT_EQ(tk2_v1_dungeon_c_map_is_tile_solid(d.get(), 0, 1, 1), 1);
    EXPECT_EQ(tk2_v1_dungeon_c_map_is_tile_solid(d.get(), 0, 9, 1), 1);
    EXPECT_EQ(tk2_v1_dungeon_c_map_is_tile_solid(nullptr, 0, 0, 0), 1);
    EXPECT_EQ(tk2_v1_dungeon_c_map_is_tile_passage(d.get(), 0, 0, 0), 1);
}

struct Seen {
    std::vector<uint16_t> links;
    int stop_at = -1;
};

int remember(void *user, uint16_t link, int, int, uint8_t *, int, int, int, int) {
    Seen *s = (Seen *)user;
    s->links.push_back(link);
    return (int)s->links.size() == s->stop_at ? 1 : 0;
}

TEST(Tk2DungeonChains, WalksFollowChainsUnlessRootsAreDirect) {
    Small s = small();
    for (uint16_t magic : {0x313B, 0x3094}) {
        Tk2Loaded d(bytes_of(s.w, Tk2DungeonLayout::BigEndian, magic));
        ASSERT_TRUE(d.ok);
        Seen seen;
        const int n = tk2_v1_dungeon_walk_square_things(d.get(), 0, 2, 1, 10, remember, &seen);
        if (magic == 0x3094) {
            EXPECT_EQ(n, 1);
            EXPECT_EQ(tk2_v1_dungeon_get_next_thing(d.get(), s.sword), 0xFFFE);
            // The dungeon a running game plays on follows what play linked
            // behind a root, and only that one.
            d->live_pool_bound = 1;
            Seen live;
            EXPECT_EQ(tk2_v1_dungeon_walk_square_things(d.get(), 0, 2, 1, 10, remember, &live), 2);
            EXPECT_EQ(live.links, (std::vector<uint16_t>{s.sword, s.scroll}));
            EXPECT_EQ(tk2_v1_dungeon_get_next_thing(d.get(), s.sword), s.scroll);
            d->live_pool_bound = 0;
        } else {
            EXPECT_EQ(n, 2);
            EXPECT_EQ(seen.links, (std::vector<uint16_t>{s.sword, s.scroll}));
            EXPECT_EQ(tk2_v1_dungeon_get_next_thing(d.get(), s.sword), s.scroll);
            EXPECT_EQ(tk2_v1_dungeon_walk_square_things(d.get(), 0, 2, 1, 1, nullptr, nullptr), -1);
            Seen stop;
            stop.stop_at = 1;
            EXPECT_EQ(tk2_v1_dungeon_walk_square_things(d.get(), 0, 2, 1, 10, remember, &stop), -1);
        }
        EXPECT_EQ(tk2_v1_dungeon_walk_square_things(d.get(), 0, 3, 2, 10, remember, &seen), 0);
        EXPECT_EQ(tk2_v1_dungeon_walk_square_things(d.get(), 0, 2, 1, 0, nullptr, nullptr), -1);
        EXPECT_EQ(tk2_v1_dungeon_get_next_thing(d.get(), 0xFFFF), -1);
        EXPECT_EQ(tk2_v1_dungeon_get_next_thing(nullptr, s.sword), -1);
    }
}

// A G1 root of database 8 or 10 that names no record of the file (the DOS
// dungeon keeps five) reads as an empty square, through the square's first
// thing and through its column; any other root, and every root of the
// other layouts, reads as stored.
TEST(Tk2DungeonChains, UnresolvedG1RootsReadAsEmptySquares) {
    struct Case {
        const char *what;
        int db;          // -1: a potion that exists
        bool emptied;    // in the G1 layout
    } cases[] = {{"potion past the table", 8, true},
                 {"miscellaneous item past the table", 10, true},
                 {"container past the table", 9, false},
                 {"potion that exists", -1, false}};
    for (const Case &c : cases)
        for (Tk2DungeonLayout layout : kLayouts) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE((int)layout);
            Small s = small();
            uint16_t root;
            if (c.db < 0) {
                root = s.w.place(s.w.add_record(8, {3}), 0, 3, 2);
            } else {
                root = (uint16_t)(c.db << 10 | 40);
                s.w.set_raw_root(0, 3, 2, root);
            }
            Tk2Loaded d(bytes_of(s.w, layout, 0x3094));
            ASSERT_TRUE(d.ok);
            const int expected = c.emptied && layout == Tk2DungeonLayout::G1 ? 0xFFFE : root;
            EXPECT_EQ(tk2_v1_dungeon_get_first_thing(d.get(), 0, 3, 2), expected);
            int entries[32];
            ASSERT_EQ(tk2_v1_dungeon_column_first_things(d.get(), 0, 3, entries), 0);
            EXPECT_EQ(entries[2], expected);
        }
}

TEST(Tk2DungeonChains, ACycleFailsTheWalkAndTheGraphCheck) {
    Small s = small();
    s.w.record_words(s.scroll)[0] = s.sword;  // back to the first
    Tk2Loaded d(bytes_of(s.w, Tk2DungeonLayout::BigEndian));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d->graph_valid, 0);
    EXPECT_EQ(d->summary.graph_invalid, 1);
    EXPECT_EQ(tk2_v1_dungeon_walk_square_things(d.get(), 0, 2, 1, 1000, nullptr, nullptr), -1);
    d->graph_valid = 1;
    EXPECT_EQ(tk2_v1_dungeon_validate_record_graph(d.get()), 0);
}

TEST(Tk2DungeonThingList, InsertionShiftsEntriesAndRaisesLaterColumns) {
    for (Tk2DungeonLayout layout : kLayouts) {
        SCOPED_TRACE((int)layout);
        Small s = small();
        Tk2Loaded d(bytes_of(s.w, layout));
        ASSERT_TRUE(d.ok);
        const int columns = tk2_v1_dungeon_total_columns(d.get());
        std::vector<uint16_t> before;
        for (int c = 0; c < columns; ++c) before.push_back(column_word(d.get(), c));
        int index = -1, pos = -1;
        ASSERT_EQ(tk2_v1_dungeon_compute_object_index_for_square(d.get(), 0, 0, 2, &index, &pos), 1);
        EXPECT_EQ(index, 0);  // nothing marked before it
        const uint16_t link = (uint16_t)(s.scroll | 0xC000);
        ASSERT_EQ(tk2_v1_dungeon_insert_first_thing_empty_tile(d.get(), 0, 0, 2, link), 0);
        EXPECT_EQ(tk2_v1_dungeon_get_first_thing(d.get(), 0, 0, 2), link);
        EXPECT_EQ(tk2_v1_dungeon_get_tile_raw(d.get(), 0, 0, 2) & 0x10, 0x10);
        for (int c = 0; c < columns; ++c)
            EXPECT_EQ(column_word(d.get(), c), before[(size_t)c] + (c >= 1 ? 1 : 0)) << c;
        EXPECT_EQ(tk2_v1_dungeon_get_first_thing(d.get(), 0, 1, 0), s.door);
        EXPECT_EQ(tk2_v1_dungeon_get_first_thing(d.get(), 0, 2, 1), s.sword);
        EXPECT_EQ(tk2_v1_dungeon_get_first_thing(d.get(), 1, 1, 1), s.creature);
        EXPECT_EQ(tk2_v1_dungeon_insert_first_thing_empty_tile(d.get(), 0, 0, 2, s.sword), -1);
        EXPECT_EQ(tk2_v1_dungeon_insert_first_thing_empty_tile(d.get(), 0, 3, 2, 0xFFFE), -1);
        EXPECT_EQ(tk2_v1_dungeon_set_first_thing(d.get(), 0, 0, 2, s.sword), 0);
        EXPECT_EQ(tk2_v1_dungeon_get_first_thing(d.get(), 0, 0, 2), s.sword);
        EXPECT_EQ(tk2_v1_dungeon_set_first_thing(d.get(), 0, 3, 2, s.sword), -1);
    }
}

TEST(Tk2DungeonThingList, AFullListOrAnUnwritableColumnChangesNothing) {
    Small s = small();
    s.w.set_spare_things(0);
    Tk2Loaded full(bytes_of(s.w, Tk2DungeonLayout::Plain));
    ASSERT_TRUE(full.ok);
    std::vector<uint8_t> was = full.image();
    EXPECT_EQ(tk2_v1_dungeon_insert_first_thing_empty_tile(full.get(), 0, 0, 0, s.scroll), -1);
    EXPECT_EQ(full.image(), was);

    // A column table whose later words lie past the image: its word for
    // map 0's column 0 is the image's last word (two wall tiles: entry 0).
    Small t = small();
    Tk2Loaded d(bytes_of(t.w, Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    d->column_table_offset = (int32_t)d->size - 2;
    was = d.image();
    EXPECT_EQ(tk2_v1_dungeon_insert_first_thing_empty_tile(d.get(), 0, 0, 0, t.scroll), -1);
    EXPECT_EQ(d.image(), was);
}

TEST(Tk2DungeonMaps, GraphicsStyleFromTheImage) {
    Tk2DungeonWriter w;
    w.add_map({.width = 2, .height = 2, .style = 9, .door_a = 3, .door_b = 5, .door_a_present = true});
    w.set_square(0, 0, 0, gktest::kTk2Floor);
    w.place(w.add_record(5, {}), 0, 0, 0);
    w.set_party(0, 0, 1);
    for (Tk2DungeonLayout layout : kLayouts) {
        Tk2Loaded d(bytes_of(w, layout));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(tk2_v1_dungeon_get_map_graphics_style(d.get(), 0), 9);
        EXPECT_EQ(tk2_v1_dungeon_get_map_graphics_style(d.get(), 1), -1);
        EXPECT_EQ(d->door_a[0], 3);
        EXPECT_EQ(d->door_b[0], 5);
        EXPECT_EQ(d->door_a_present[0], 1);
        EXPECT_EQ(d->door_b_present[0], 0);
        EXPECT_EQ(tk2_v1_dungeon_is_outdoor(nullptr, 0), 0);
    }
    Tk2Dungeon empty;
    EXPECT_EQ(tk2_v1_dungeon_free(&empty), nullptr);
    EXPECT_EQ(tk2_v1_dungeon_read_record_u16(nullptr, nullptr), 0);
}

}  // namespace
