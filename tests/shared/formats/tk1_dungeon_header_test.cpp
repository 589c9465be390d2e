/*
 * Exercises the dungeon file loader in its fixed order: header first, then squares, then things,
 * each later step reading the record the header step filled. Test files are built in memory by
 * DungeonBuilder and written to a temporary folder. For a compressed file the header step writes
 * an expanded copy into the per-user cache and leaves its path in the record, and the later steps
 * must read that copy. The last tests cover element names, the packed party location, and the
 * check that counts thing-bearing squares against the first-thing table.
 */
#include "shared/formats/tk1_dungeon_header.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "shared/formats/hmx_dungeon.h"
#include "support/test_support.h"
#include "shared/formats/tk1_dungeon_things.h"

namespace {

using gktest::count_of;

using gktest::ByteOrder;
using gktest::DungeonBuilder;
using gktest::StandardDungeon;

// A header record that frees itself.
struct Header {
    Tk1DungeonHeader h;
    // Zeroed before any load, so the destructor has a defined record to free even when a test
    // never loads or the load fails.
    Header() { std::memset(&h, 0, sizeof h); }
    ~Header() { F0500_DUNGEON_FreeDatHeader_Compat(&h); }
};

// The same for the thing data, which is filled by a separate load and has its own free function.
struct Things {
    Tk1DungeonThings t;
    Things() { std::memset(&t, 0, sizeof t); }
    ~Things() { F0504_DUNGEON_FreeThingData_Compat(&t); }
};

std::vector<std::string> folder_entries(const std::string &dir) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    // A directory iterator gives entries in no set order, so they are sorted to let two listings
    // be compared. Only names are compared, not contents.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DungeonHeader, StandardFixtureLoadsHeaderAndSquaresFromAPath) {
    gktest::TempDir dir;
    StandardDungeon d = gktest::make_standard_dungeon();
    std::string path = dir.file("DUNGEON.DAT");
    std::vector<uint8_t> file = d.builder.body();
    ASSERT_TRUE(gktest::write_bytes(path, file));

    Header hd;
    ASSERT_EQ(F0500_DUNGEON_LoadDatHeader_Compat(path.c_str(), &hd.h), 1);
    // A reference, not a copy, so the checks after the squares load below see what that call wrote
    // through hd.h.
    const Tk1DungeonHeader &h = hd.h;
    EXPECT_EQ(h.header_loaded, 1u);
    EXPECT_EQ(h.squares_loaded, 0u);
    EXPECT_EQ(h.header_word0, 99);
    EXPECT_EQ(h.map_count, 2);
    // The columns of both maps are counted together: 6 + 6.
    EXPECT_EQ(h.column_count, 12);
    EXPECT_EQ(h.file_size, (int64_t)file.size());
    EXPECT_STREQ(h.expanded_path, "");
    ASSERT_NE(h.maps, nullptr);
    EXPECT_EQ(h.maps[0].width, 6);
    EXPECT_EQ(h.maps[0].height, 5);
    EXPECT_EQ(h.maps[0].level, 0);
    EXPECT_EQ(h.maps[1].level, 1);
    // Offsets count from the start of the map data. The first map takes 6 * 5 = 30 bytes, so the
    // second begins at 30.
    EXPECT_EQ(h.maps[1].square_data_offset, 30);

    int direction = -1, x = -1, y = -1;
    // The outputs come in the order direction, y, x. Starting them at -1 shows up one that was not
    // written.
    F0501_DUNGEON_DecodePartyLocation_Compat(h.party_location, &direction, &y, &x);
    EXPECT_EQ(x, StandardDungeon::kStartX);
    EXPECT_EQ(y, StandardDungeon::kStartY);
    EXPECT_EQ(direction, StandardDungeon::kStartDirection);

    ASSERT_EQ(F0502_DUNGEON_LoadTileData_Compat(path.c_str(), &hd.h), 1);
    EXPECT_EQ(h.squares_loaded, 1u);
    // The map data is the last block of this file, so its offset is the file size less its byte
    // count.
    EXPECT_EQ(h.square_data_offset, (int64_t)file.size() - h.map_data_byte_count);
    for (int m = 0; m < 2; ++m) {
        ASSERT_EQ(h.map_squares[m].size, 30);
        for (int sx = 0; sx < 6; ++sx) {
            for (int sy = 0; sy < 5; ++sy) {
                // Squares are stored column by column, at x * height + y: square 2,3 of a map 5
                // high is byte 2 * 5 + 3 = 13.
                EXPECT_EQ(h.map_squares[m].bytes[sx * 5 + sy], d.builder.square_byte(m, sx, sy))
                    << "map " << m << " square " << sx << "," << sy;
            }
        }
    }
    // The element type is the top three bits of a square byte, hence the shift by 5.
    EXPECT_EQ(h.map_squares[0].bytes[StandardDungeon::kDoorX * 5 + StandardDungeon::kDoorY] >> 5,
              TK1_ELEMENT_DOOR);
}

TEST(DungeonHeader, OneSquareDungeonHasOneColumn) {
    gktest::TempDir dir;
    DungeonBuilder b;
    b.add_map(1, 1);
    std::string path = dir.file("one.dat");
    ASSERT_TRUE(gktest::write_bytes(path, b.body()));
    Header hd;
    ASSERT_EQ(F0500_DUNGEON_LoadDatHeader_Compat(path.c_str(), &hd.h), 1);
    EXPECT_EQ(hd.h.column_count, 1);
    // A column table entry counts what comes before its column, so the first one is 0.
    EXPECT_EQ(hd.h.column_table[0], 0);
    ASSERT_EQ(F0502_DUNGEON_LoadTileData_Compat(path.c_str(), &hd.h), 1);
    EXPECT_EQ(hd.h.map_squares[0].size, 1);
}

TEST(DungeonHeader, MapWordsAndTrailingBytesAreUnpacked) {
    gktest::TempDir dir;
    DungeonBuilder b;
    // The arguments are width, height, level, origin x and origin y, as the checks below read them
    // back.
    b.add_map(3, 2, 63, 7, 9);
    b.add_map(2, 2);
    // The four nibbles within word A (0x4321) all differ, as do those of word C (0x9876), so a
    // field taken from the wrong bits gives a wrong number. Word A must unpack as 1, 2, 3, 4 from
    // the low end, and word C as 6, 7, 8, 9.
    b.set_map_words(0, 0x1234, 0xBEEF, 0x4321, 0xA50C, 0x9876);
    std::vector<uint8_t> trailing;
    for (int i = 0; i < 15; ++i) trailing.push_back((uint8_t)(0xE0 + i));
    b.set_trailing_bytes(0, trailing);
    b.set_square_byte(1, 0, 0, 0x21);
    b.set_square_byte(1, 1, 1, 0xC5);
    b.set_trailing_bytes(1, {0x5A});
    b.set_ornament_lists(1, {7}, {}, {8});
    std::string path = dir.file("words.dat");
    ASSERT_TRUE(gktest::write_bytes(path, b.body()));

    Header hd;
    ASSERT_EQ(F0500_DUNGEON_LoadDatHeader_Compat(path.c_str(), &hd.h), 1);
    ASSERT_EQ(F0502_DUNGEON_LoadTileData_Compat(path.c_str(), &hd.h), 1);
    const Tk1MapDescriptor &m = hd.h.maps[0];
    EXPECT_EQ(m.word2, 0x1234);
    EXPECT_EQ(m.word4, 0xBEEF);
    EXPECT_EQ(m.origin_x, 7);
    EXPECT_EQ(m.origin_y, 9);
    EXPECT_EQ(m.level, 63);
    EXPECT_EQ(m.width, 3);
    EXPECT_EQ(m.height, 2);
    EXPECT_EQ(m.wall_ornament_count, 1);
    EXPECT_EQ(m.word_a_bits4_7, 2);
    EXPECT_EQ(m.word_a_bits8_11, 3);
    EXPECT_EQ(m.word_a_bits12_15, 4);
    EXPECT_EQ(m.word_b_bits0_3, 0xC);
    EXPECT_EQ(m.trailing_byte_count, 15);
    EXPECT_EQ(m.word_b_bits12_15, 0xA);
    EXPECT_EQ(m.word_c_bits0_3, 6);
    EXPECT_EQ(m.word_c_bits4_7, 7);
    EXPECT_EQ(m.word_c_bits8_11, 8);
    EXPECT_EQ(m.word_c_bits12_15, 9);
    EXPECT_EQ(std::vector<uint8_t>(m.trailing_bytes, m.trailing_bytes + 15), trailing);
    // What the world core takes from the record: the difficulty from word
    // B's top nibble, the door kinds of door types 0 and 1 from word C's
    // two upper nibbles.
    const Tk1MapTraits traits = tk1_dungeon_map_traits(&m);
    EXPECT_EQ(traits.difficulty, 0xA);
    EXPECT_EQ(traits.door_kinds[0], 8);
    EXPECT_EQ(traits.door_kinds[1], 9);
    // A null record gives zeroed traits, so a caller may ask without a map.
    const Tk1MapTraits none = tk1_dungeon_map_traits(nullptr);
    EXPECT_EQ(none.difficulty, 0);
    EXPECT_EQ(none.door_kinds[1], 0);
    // The second map is found through its own offset, past the 15 bytes.
    EXPECT_EQ(hd.h.maps[1].square_data_offset, 6 + 15);
    EXPECT_EQ(hd.h.map_squares[1].bytes[0], 0x21);
    // Square 1,1 of the 2 by 2 map is byte 1 * 2 + 1 = 3.
    EXPECT_EQ(hd.h.map_squares[1].bytes[3], 0xC5);
    EXPECT_EQ(hd.h.maps[1].trailing_bytes[0], 0x5A);
    // The ornament lists after the trailing bytes are kept as loaded; the
    // first map's counts reach past the map data, so it keeps none.
    ASSERT_EQ(hd.h.maps[1].ornament_list_byte_count, 2);
    EXPECT_EQ(hd.h.maps[1].ornament_list_bytes[0], 7);
    EXPECT_EQ(hd.h.maps[1].ornament_list_bytes[1], 8);
    // The length adds three counts: the wall ornaments (1), bits 8 to 11 of word A (3) and the low
    // nibble of word B (12), 16 in all. The other two nibbles of word A, 2 and 4, are left out.
    EXPECT_EQ(tk1_dungeon_map_ornament_list_length(&m), 1 + 3 + 12);
    // The list would start at byte 21 and need 16 bytes, up to 37, while the two maps were given
    // only 28: 6 + 15 for the first, then 4 squares, 1 trailing byte and 2 list bytes. A list that
    // does not fit is dropped without failing the load.
    EXPECT_EQ(m.ornament_list_byte_count, 0);
}

TEST(DungeonHeader, RefusesBadMapCountsAndShortFiles) {
    gktest::TempDir dir;
    DungeonBuilder b;
    b.add_map(4, 4);
    std::vector<uint8_t> good = b.body();
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    std::vector<uint8_t> zero = good;
    // Byte 4 of the file holds the map count.
    zero[4] = 0;
    cases.push_back({"no maps", zero});
    // 33 maps: enough bytes follow that only the count can be the reason.
    std::vector<uint8_t> many = good;
    many[4] = 33;
    // Room for the 44-byte header, 33 map records of 16 bytes and 32 two-byte column entries for
    // each map: 44 + 528 + 2112 = 2684 bytes.
    many.resize(44 + 33 * 16 + 2 * 33 * 32, 0);
    cases.push_back({"33 maps", many});
    cases.push_back({"empty", {}});
    cases.push_back({"one byte", {good[0]}});
    // Each cut ends one byte short of a block: 43 of the 44 header bytes, then 15 of the 16 record
    // bytes, then 7 of the 8 bytes that four columns need.
    cases.push_back({"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 43)});
    cases.push_back({"map record cut", std::vector<uint8_t>(good.begin(), good.begin() + 44 + 15)});
    cases.push_back({"column table cut", std::vector<uint8_t>(good.begin(), good.begin() + 44 + 16 + 7)});
    for (const Case &c : cases) {
        std::string path = dir.file("bad.dat");
        ASSERT_TRUE(gktest::write_bytes(path, c.bytes));
        // A new record for each case, so nothing left by one failure can hide or cause the next.
        Header hd;
        hd.h.header_word0 = 0x5555;  // must be cleared
        EXPECT_EQ(F0500_DUNGEON_LoadDatHeader_Compat(path.c_str(), &hd.h), 0) << c.name;
        EXPECT_EQ(hd.h.header_loaded, 0u) << c.name;
        EXPECT_EQ(hd.h.maps, nullptr) << c.name;
        EXPECT_EQ(hd.h.column_table, nullptr) << c.name;
        EXPECT_EQ(hd.h.header_word0, 0) << c.name;
    }
    Header hd;
    EXPECT_EQ(F0500_DUNGEON_LoadDatHeader_Compat(dir.file("missing.dat").c_str(), &hd.h), 0);
    // On Linux a folder can be opened for reading and fails only when read, so this takes another
    // way out than the missing file.
    EXPECT_EQ(F0500_DUNGEON_LoadDatHeader_Compat(dir.path().c_str(), &hd.h), 0) << "a folder";
    EXPECT_EQ(F0500_DUNGEON_LoadDatHeader_Compat(nullptr, &hd.h), 0);
    EXPECT_EQ(F0500_DUNGEON_LoadDatHeader_Compat(dir.file("missing.dat").c_str(), nullptr), 0);
}

TEST(DungeonHeader, SquaresNeedTheHeaderOnceAndTheWholeMap) {
    gktest::TempDir dir;
    StandardDungeon d = gktest::make_standard_dungeon();
    std::vector<uint8_t> file = d.builder.body();
    std::string path = dir.file("DUNGEON.DAT");
    ASSERT_TRUE(gktest::write_bytes(path, file));

    Header before;
    // A zeroed record has header_loaded at 0, and without a header there are no map sizes or
    // offsets to read squares by.
    EXPECT_EQ(F0502_DUNGEON_LoadTileData_Compat(path.c_str(), &before.h), 0);
    EXPECT_EQ(before.h.squares_loaded, 0u);
    EXPECT_EQ(before.h.map_squares, nullptr);

    Header twice;
    ASSERT_EQ(F0500_DUNGEON_LoadDatHeader_Compat(path.c_str(), &twice.h), 1);
    ASSERT_EQ(F0502_DUNGEON_LoadTileData_Compat(path.c_str(), &twice.h), 1);
    // Kept to show that the refused second load neither frees the squares nor puts a new array in
    // their place.
    Tk1MapSquares *first = twice.h.map_squares;
    EXPECT_EQ(F0502_DUNGEON_LoadTileData_Compat(path.c_str(), &twice.h), 0);
    EXPECT_EQ(twice.h.map_squares, first);
    EXPECT_EQ(twice.h.squares_loaded, 1u);

    // The last map's squares run past a cut file: nothing is kept.
    std::string cut = dir.file("cut.dat");
    ASSERT_TRUE(gktest::write_bytes(cut, std::vector<uint8_t>(file.begin(), file.end() - 1)));
    Header partial;
    ASSERT_EQ(F0500_DUNGEON_LoadDatHeader_Compat(cut.c_str(), &partial.h), 1);
    // One missing byte at the end leaves the header, map records and column table whole, so the
    // header step passes and the squares step fails. That failure must leave the header usable.
    EXPECT_EQ(F0502_DUNGEON_LoadTileData_Compat(cut.c_str(), &partial.h), 0);
    EXPECT_EQ(partial.h.map_squares, nullptr);
    EXPECT_EQ(partial.h.squares_loaded, 0u);
    EXPECT_EQ(partial.h.header_loaded, 1u);

    // Freeing returns to "header loaded"; freeing everything twice is harmless.
    F0502_DUNGEON_FreeTileData_Compat(&twice.h);
    EXPECT_EQ(twice.h.squares_loaded, 0u);
    EXPECT_EQ(twice.h.header_loaded, 1u);
    // The first free has to clear the pointers and counts, because the second call, and then the
    // destructor of Header, run on the same record.
    F0500_DUNGEON_FreeDatHeader_Compat(&twice.h);
    F0500_DUNGEON_FreeDatHeader_Compat(&twice.h);
    EXPECT_EQ(twice.h.header_loaded, 0u);
    EXPECT_EQ(twice.h.maps, nullptr);
    EXPECT_EQ(twice.h.column_count, 0);
}

// --- Compressed files --------------------------------------------------------

std::string cache_dir() { return gktest::home_dir() + "/.glimmerak/cache"; }

// Loads header, squares and things the way the world core does: from the
// expanded copy when there is one.
struct FullLoad {
    // Members are destroyed in reverse order, so the things are freed before the header they were
    // loaded with.
    Header hd;
    Things th;
    int ok = 0;
    std::string err;
    explicit FullLoad(const std::string &path) {
        // Only the header step is captured, since that is where a compressed file is expanded and
        // reported. The capture ends before the early return, so a failed load does not leave
        // stderr redirected.
        testing::internal::CaptureStderr();
        int header = F0500_DUNGEON_LoadDatHeader_Compat(path.c_str(), &hd.h);
        err = testing::internal::GetCapturedStderr();
        if (!header) return;
        // Offsets in the header refer to the expanded body. Reading squares or things from the
        // compressed file with them would fetch the wrong bytes.
        const char *from = hd.h.expanded_path[0] ? hd.h.expanded_path : path.c_str();
        // The things step runs only if the squares loaded; on any failure ok stays 0.
        ok = F0502_DUNGEON_LoadTileData_Compat(from, &hd.h) &&
             F0504_DUNGEON_LoadThingData_Compat(from, &hd.h, &th.t);
    }
};

void expect_same_dungeon(const FullLoad &a, const FullLoad &b) {
    // The counts are compared with ASSERT because they set the length of the compares that follow;
    // a mismatch must stop here before memcmp runs past the shorter array. ASSERT leaves only this
    // helper, not the test that called it.
    ASSERT_EQ(a.hd.h.map_count, b.hd.h.map_count);
    EXPECT_EQ(a.hd.h.party_location, b.hd.h.party_location);
    EXPECT_EQ(0, std::memcmp(a.hd.h.thing_counts, b.hd.h.thing_counts, sizeof a.hd.h.thing_counts));
    ASSERT_EQ(a.hd.h.column_count, b.hd.h.column_count);
    EXPECT_EQ(0, std::memcmp(a.hd.h.column_table, b.hd.h.column_table, 2 * (size_t)a.hd.h.column_count));
    for (int m = 0; m < a.hd.h.map_count; ++m) {
        // This compares the raw bytes of the record, padding included. It holds only while the
        // record keeps its data in place and is filled the same way by each load; a pointer member
        // would compare as an address.
        EXPECT_EQ(0, std::memcmp(&a.hd.h.maps[m], &b.hd.h.maps[m], sizeof(Tk1MapDescriptor)));
        ASSERT_EQ(a.hd.h.map_squares[m].size, b.hd.h.map_squares[m].size);
        EXPECT_EQ(0, std::memcmp(a.hd.h.map_squares[m].bytes, b.hd.h.map_squares[m].bytes,
                                 (size_t)a.hd.h.map_squares[m].size));
    }
    ASSERT_EQ(a.th.t.first_thing_count, b.th.t.first_thing_count);
    EXPECT_EQ(0, std::memcmp(a.th.t.first_things, b.th.t.first_things, 2 * (size_t)a.th.t.first_thing_count));
    ASSERT_EQ(a.th.t.text_word_count, b.th.t.text_word_count);
    EXPECT_EQ(0, std::memcmp(a.th.t.text_words, b.th.t.text_words, 2 * (size_t)a.th.t.text_word_count));
    for (int t = 0; t < 16; ++t) {
        ASSERT_EQ(a.th.t.thing_counts[t], b.th.t.thing_counts[t]);
        size_t bytes = (size_t)a.th.t.thing_counts[t] * (size_t)tk1_thing_record_size(t);
        // A type with no records is skipped, so memcmp is not called on a raw pointer that may
        // have nothing behind it.
        if (bytes) {
            EXPECT_EQ(0, std::memcmp(a.th.t.raw[t], b.th.t.raw[t], bytes)) << "type " << t;
        }
    }
}

TEST(DungeonCompressed, BothBodyOrdersExpandIntoTheCacheAndLoadLikeThePlainFile) {
    gktest::TempDir dir;
    StandardDungeon d = gktest::make_standard_dungeon();
    std::string plain = dir.file("plain.dat");
    std::string le = dir.file("le.dat");
    std::string be = dir.file("be.dat");
    ASSERT_TRUE(gktest::write_bytes(plain, d.builder.body()));
    ASSERT_TRUE(gktest::write_bytes(le, d.builder.compressed(ByteOrder::Little)));
    ASSERT_TRUE(gktest::write_bytes(be, d.builder.compressed(ByteOrder::Big)));
    // Listed before any load, so whatever a load adds to the folder shows up in the later
    // comparison.
    std::vector<std::string> files_before = folder_entries(dir.path());

    // The files load in this order, so the big-endian one meets the copy the little-endian one
    // just made. It must still log its own expansion and end up with the same content.
    FullLoad p(plain), l(le), b(be);
    ASSERT_EQ(p.ok, 1);
    ASSERT_EQ(l.ok, 1) << l.err;
    ASSERT_EQ(b.ok, 1) << b.err;
    EXPECT_EQ(p.err, "");
    size_t size = d.builder.body().size();
    EXPECT_EQ(l.err, "HMX dungeon decompressed: " + std::to_string(size) + " bytes (endian=LE)\n");
    EXPECT_EQ(b.err, "HMX dungeon decompressed: " + std::to_string(size) + " bytes (endian=BE)\n");
    expect_same_dungeon(p, l);
    expect_same_dungeon(p, b);

    // The copy lives in the per-user cache; nothing is written beside the
    // player's file.
    EXPECT_EQ(folder_entries(dir.path()), files_before);
    std::string copy = l.hd.h.expanded_path;
    // rfind with position 0 can match only at the start, so this asks whether the path begins with
    // the cache folder.
    EXPECT_EQ(copy.rfind(cache_dir() + "/", 0), 0u) << copy;
    EXPECT_TRUE(gktest::file_exists(copy));
    // Both orders expand to the same little-endian body, hence the same copy.
    EXPECT_EQ(copy, std::string(b.hd.h.expanded_path));
    std::string bytes;
    ASSERT_TRUE(gktest::read_file(copy, &bytes));
    std::vector<uint8_t> expected = d.builder.body();
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);
}

TEST(DungeonCompressed, ExpandedSizeIsTriedBigEndianThenLittleEndian) {
    gktest::TempDir dir;
    DungeonBuilder b;
    b.add_map(5, 5);
    std::vector<uint8_t> body = b.body();
    // Padded to 1,000 bytes (0x3E8): read big-endian, E8 03 00 00 is far out
    // of range, so only the little-endian reading can be right.
    body.resize(1000, 0);
    std::string path = dir.file("le_size.dat");
    // The first order is that of the body, the second that of the size field.
    ASSERT_TRUE(gktest::write_bytes(path, gktest::dungeon_compressed(body, ByteOrder::Little, ByteOrder::Little)));
    Header hd;
    testing::internal::CaptureStderr();
    EXPECT_EQ(F0500_DUNGEON_LoadDatHeader_Compat(path.c_str(), &hd.h), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "HMX dungeon decompressed: 1000 bytes (endian=LE)\n");
    // The size recorded is that of the expanded body, not of the file on disk.
    EXPECT_EQ(hd.h.file_size, 1000);
}

TEST(DungeonCompressed, ExpandedSizeLimit) {
    gktest::TempDir dir;
    DungeonBuilder b;
    b.add_map(2, 2);
    std::vector<uint8_t> body = b.body();
    struct Case {
        // The value written in the size field, which for 0 differs from the real length of the
        // body.
        int64_t size_field;
        ByteOrder size_order;
        int expected;
    };
    // The limit is written big-endian only: little-endian, its bytes
    // 00 00 10 00 read big-endian first give 4,096, a valid size of its own.
    const Case cases[] = {
        {0, ByteOrder::Little, 0},
        {0, ByteOrder::Big, 0},
        {HMX_DUNGEON_MAX_EXPANDED_SIZE + 1, ByteOrder::Little, 0},
        {HMX_DUNGEON_MAX_EXPANDED_SIZE + 1, ByteOrder::Big, 0},
        {HMX_DUNGEON_MAX_EXPANDED_SIZE, ByteOrder::Big, 1},
    };
    // One past the limit is 0x100001. Read in the wrong order, from either writing, it becomes
    // 0x01001000, or 16,781,312, which is also out of range, so neither reading can rescue it.
    for (const Case &c : cases) {
        std::vector<uint8_t> expanded = body;
        // The body is padded to the stated size, so the accepted case has enough data to expand
        // and a refusal cannot be blamed on a short stream.
        if (c.size_field > (int64_t)expanded.size()) expanded.resize((size_t)c.size_field, 0);
        std::string path = dir.file("limit.dat");
        ASSERT_TRUE(gktest::write_bytes(
            path, gktest::dungeon_compressed(expanded, ByteOrder::Little, c.size_order, c.size_field)));
        Header hd;
        testing::internal::CaptureStderr();
        EXPECT_EQ(F0500_DUNGEON_LoadDatHeader_Compat(path.c_str(), &hd.h), c.expected)
            << "size " << c.size_field << (c.size_order == ByteOrder::Big ? " BE" : " LE");
        // Fetched before the branch, so the capture is ended for accepted and refused sizes alike.
        std::string err = testing::internal::GetCapturedStderr();
        if (c.expected) {
            EXPECT_EQ(hd.h.file_size, c.size_field);
        } else {
            EXPECT_EQ(err, "") << "an out-of-range size is refused before expanding";
            EXPECT_EQ(hd.h.header_loaded, 0u);
        }
    }
}

TEST(DungeonCompressed, StreamThatRunsOutFailsWithItsLine) {
    gktest::TempDir dir;
    DungeonBuilder b;
    b.add_map(3, 3);
    std::vector<uint8_t> file = b.compressed(ByteOrder::Little);
    // The cut takes the end of the stream and leaves the size field whole. The size is therefore
    // accepted, and the failure comes while expanding, which is why the message can still name it.
    file.resize(file.size() - 4);
    std::string path = dir.file("short.dat");
    ASSERT_TRUE(gktest::write_bytes(path, file));
    Header hd;
    testing::internal::CaptureStderr();
    EXPECT_EQ(F0500_DUNGEON_LoadDatHeader_Compat(path.c_str(), &hd.h), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "HMX dungeon decompress failed (decompSize=" + std::to_string(b.body().size()) + ")\n");
    EXPECT_EQ(hd.h.header_loaded, 0u);

    for (size_t n : {0, 2, 5, 7}) {
        ASSERT_TRUE(gktest::write_bytes(path, std::vector<uint8_t>(file.begin(), file.begin() + (long)n)));
        // The same record is used again after each failure, so a failed load must leave it fit for
        // another try.
        EXPECT_EQ(F0500_DUNGEON_LoadDatHeader_Compat(path.c_str(), &hd.h), 0) << n << " bytes";
    }
}

TEST(DungeonCompressed, HugeTrailingJunkIsNotRead) {
    gktest::TempDir dir;
    StandardDungeon d = gktest::make_standard_dungeon();
    std::string path = dir.file("huge.dat");
    ASSERT_TRUE(gktest::write_bytes(path, d.builder.compressed(ByteOrder::Little)));
    // A sparse 16 GiB file: loading it whole could not work, while the useful
    // stream is a few hundred bytes at its start.
    ASSERT_EQ(::truncate(path.c_str(), (off_t)1 << 34), 0);
    // A loader that sized its buffer by the file would ask for 17,179,869,184 bytes here. Reading
    // has to stop once the stated expanded size has been produced.
    FullLoad l(path);
    EXPECT_EQ(l.ok, 1) << l.err;
}

TEST(DungeonCompressed, ExpandedBodyThatIsCompressedAgainIsRefused) {
    gktest::TempDir dir;
    DungeonBuilder b;
    b.add_map(2, 2);
    std::vector<uint8_t> inner = b.compressed(ByteOrder::Little);
    std::string path = dir.file("nested.dat");
    // The outer layer is valid and expands, so its success line is still logged. The result is
    // again a compressed file, which the header step must refuse rather than expand a second time.
    ASSERT_TRUE(gktest::write_bytes(path, gktest::dungeon_compressed(inner, ByteOrder::Little, ByteOrder::Little)));
    Header hd;
    testing::internal::CaptureStderr();
    EXPECT_EQ(F0500_DUNGEON_LoadDatHeader_Compat(path.c_str(), &hd.h), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "HMX dungeon decompressed: " + std::to_string(inner.size()) + " bytes (endian=LE)\n");
    EXPECT_EQ(hd.h.header_loaded, 0u);
    // A failed load must not leave the path of the copy behind, since callers such as FullLoad
    // choose the file to read by it.
    EXPECT_STREQ(hd.h.expanded_path, "");
}

// A copy written beside the player's file would overwrite whatever the
// player keeps under that name, and could not be made at all where the
// folder takes no new file (read-only media; here a folder of that name,
// which also stops root). The copy goes to the cache and the load succeeds.
TEST(DungeonCompressed, ThePlayersFolderIsNeitherNeededWritableNorChanged) {
    StandardDungeon d = gktest::make_standard_dungeon();
    const std::vector<uint8_t> body = d.builder.body();
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder holds the beside name" : "the player's own file holds it");
        // A new folder for each round, so the exact listing below holds no leftovers from the
        // round before.
        gktest::TempDir dir;
        const std::string path = dir.file("DUNGEON.DAT");
        const std::string beside = path + ".decompressed";
        ASSERT_TRUE(gktest::write_bytes(path, d.builder.compressed(ByteOrder::Big)));
        if (folder) {
            ASSERT_EQ(::mkdir(beside.c_str(), 0755), 0);
        } else {
            ASSERT_TRUE(gktest::write_file(beside, "the player's notes"));
        }
        FullLoad l(path);
        ASSERT_EQ(l.ok, 1) << l.err;
        EXPECT_EQ(std::string(l.hd.h.expanded_path).rfind(cache_dir() + "/", 0), 0u) << l.hd.h.expanded_path;
        EXPECT_EQ(l.hd.h.map_count, d.builder.map_count());
        std::string kept;
        if (folder) {
            EXPECT_TRUE(std::filesystem::is_directory(beside));
            // Still being empty shows that the copy was not placed inside the folder either.
            EXPECT_TRUE(std::filesystem::is_empty(beside));
        } else {
            ASSERT_TRUE(gktest::read_file(beside, &kept));
            EXPECT_EQ(kept, "the player's notes");
        }
        // The listing is sorted, and a name comes before a longer one that begins with it.
        EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"DUNGEON.DAT", "DUNGEON.DAT.decompressed"}));
        std::string copy;
        ASSERT_TRUE(gktest::read_file(l.hd.h.expanded_path, &copy));
        EXPECT_EQ(std::vector<uint8_t>(copy.begin(), copy.end()), body);
    }
}

TEST(DungeonCompressed, NoUsableHomeFailsInsteadOfWritingElsewhere) {
    gktest::TempDir dir;
    DungeonBuilder b;
    b.add_map(2, 2);
    std::string path = dir.file("c.dat");
    ASSERT_TRUE(gktest::write_bytes(path, b.compressed(ByteOrder::Little)));
    // Copied before HOME is removed, so that it can be put back afterwards.
    std::string home = gktest::home_dir();
    ::unsetenv("HOME");
    Header hd;
    testing::internal::CaptureStderr();
    // The result is only stored here. Checking waits until HOME is restored, so nothing between
    // the two calls can leave the test early and rob later tests of their home folder.
    int rc = F0500_DUNGEON_LoadDatHeader_Compat(path.c_str(), &hd.h);
    testing::internal::GetCapturedStderr();
    ::setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(rc, 0);
    // With no cache to write to, the loader must fail and not fall back to the folder of the
    // source file.
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"c.dat"});
}

// --- Names and the overfill check ------------------------------------------------

TEST(DungeonHeader, ElementNames) {
    const char *names[] = {"Wall", "Corridor", "Pit", "Stairs", "Door", "Teleporter", "FakeWall", "Unknown"};
    // Three type bits allow 0 to 7, and 7 has no name of its own. Values outside that range must
    // give the same answer without indexing a table.
    for (int type = 0; type < 8; ++type) EXPECT_STREQ(F0503_DUNGEON_GetElementName_Compat(type), names[type]);
    EXPECT_STREQ(F0503_DUNGEON_GetElementName_Compat(-1), "Unknown");
    EXPECT_STREQ(F0503_DUNGEON_GetElementName_Compat(255), "Unknown");
}

TEST(DungeonHeader, PartyLocationBits) {
    int d = 0, y = 0, x = 0;
    // With all bits set, each field shows its widest value: two bits of direction, five of y and
    // five of x. The top four bits must be masked off, or direction would be 63 and not 3.
    F0501_DUNGEON_DecodePartyLocation_Compat(0xFFFF, &d, &y, &x);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(y, 31);
    EXPECT_EQ(x, 31);
    // Packs direction 2, y 17 and x 5 as 2048 + 544 + 5 = 2597, with x in the low bits.
    F0501_DUNGEON_DecodePartyLocation_Compat((uint16_t)(2 << 10 | 17 << 5 | 5), &d, &y, &x);
    EXPECT_EQ(d, 2);
    EXPECT_EQ(y, 17);
    EXPECT_EQ(x, 5);
}

// A loaded dungeon with `marked` thing-bearing squares and a first-thing
// table of `table` entries.
struct Overfilled {
    Tk1DungeonHeader h{};
    Tk1DungeonThings t{};
    Overfilled(int marked, int table) {
        DungeonBuilder b;
        b.add_map(8, 8);
        // Marks squares row by row: i = 11 is x 3, y 1. The map has 64 squares, so marked must not
        // exceed 64. In 0x30 the top three bits give type 1, a corridor, and bit 4 marks a square
        // that bears things.
        for (int i = 0; i < marked; ++i) b.set_square_byte(0, i % 8, i / 8, 0x30);
        // Sets the table size apart from the number of marked squares, which is what lets the two
        // disagree.
        b.force_first_thing_count(table);
        std::vector<uint8_t> bytes = b.with_checksum();
        // Loads the whole file from memory and fills both records in one call, so no temporary
        // file is needed.
        loaded = F0504_DUNGEON_LoadTailBuffer_Compat(bytes.data(), bytes.size(), &h, &t);
    }
    ~Overfilled() {
        // The header goes first here, while FullLoad frees its things first, so neither free may
        // depend on the other record.
        F0500_DUNGEON_FreeDatHeader_Compat(&h);
        F0504_DUNGEON_FreeThingData_Compat(&t);
    }
    int loaded = 0;
};

TEST(DungeonOverfill, SurplusAndMissingInputs) {
    // An exact fit and a table with four entries to spare. The result is a surplus, so 5 squares
    // against 9 entries must give 0 and not -4.
    Overfilled fits(5, 5), spare(5, 9);
    ASSERT_TRUE(fits.loaded && spare.loaded);
    EXPECT_EQ(F0502b_DUNGEON_CheckBug0_08SftOverfill_Compat(&fits.h, &fits.t), 0);
    EXPECT_EQ(F0502b_DUNGEON_CheckBug0_08SftOverfill_Compat(&spare.h, &spare.t), 0);
    EXPECT_EQ(F0502b_DUNGEON_CheckBug0_08SftOverfill_Compat(nullptr, &fits.t), 0);
    EXPECT_EQ(F0502b_DUNGEON_CheckBug0_08SftOverfill_Compat(&fits.h, nullptr), 0);
}

// Runs in a fresh process: two overfilled dungeons, three checks, one line.
[[noreturn]] void overfill_child() {
    // The surpluses are 12 - 9 = 3 and 20 - 4 = 16. Both are loaded before stderr is redirected,
    // so the log holds only what the checks print.
    Overfilled a(12, 9);
    Overfilled b(20, 4);
    std::string log = gktest::home_dir() + "/overfill.log";
    std::fflush(stderr);
    // Keeps the real stderr open under another descriptor, since freopen closes the one it had.
    int saved = ::dup(2);
    FILE *f = std::freopen(log.c_str(), "w", stderr);
    int ra = F0502b_DUNGEON_CheckBug0_08SftOverfill_Compat(&a.h, &a.t);
    int rb = F0502b_DUNGEON_CheckBug0_08SftOverfill_Compat(&b.h, &b.t);
    int ra2 = F0502b_DUNGEON_CheckBug0_08SftOverfill_Compat(&a.h, &a.t);
    // Flushed while descriptor 2 still leads to the log. After the dup2 any text left in the
    // buffer would go to the real stderr and be missing from the file read below.
    std::fflush(stderr);
    ::dup2(saved, 2);
    std::string text;
    gktest::read_file(log, &text);
    // The line describes the first dungeon only. The second check still returns 16 but prints
    // nothing, and nor does the repeated first one.
    const std::string line =
        "BUG0_08: dungeon has 12 thing-bearing squares but SquareFirstThings buffer holds 9 "
        "(overfill=3). Glimmerak silently drops the overflow per DUN-05; the original Corvex F0163 "
        "would corrupt memory.\n";
    bool ok = f && a.loaded && b.loaded && ra == 3 && rb == 16 && ra2 == 3 && text == line &&
              count_of(text, "BUG0_08") == 1;
    if (!ok) std::fprintf(stderr, "ra=%d rb=%d ra2=%d log=[%s]\n", ra, rb, ra2, text.c_str());
    std::fflush(stderr);
    // _Exit runs no destructors or exit handlers and need not flush streams, hence the fflush just
    // before. The exit code carries the verdict to the parent.
    std::_Exit(ok ? 0 : 1);
}

// The warning's once-per-process flag is checked in a fresh process of its
// own, whatever ran before in this one.
TEST(DungeonOverfillDeathTest, WarnsOncePerProcessButReportsEverySurplus) {
    // The threadsafe style runs the test program again for the child, so the flag starts unset. A
    // plain fork would inherit it from any earlier test that had already set it off.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(overfill_child(), testing::ExitedWithCode(0), "");
}

}  // namespace
