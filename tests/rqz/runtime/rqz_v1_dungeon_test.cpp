// Title B's dungeon loader and current dungeon, against files the dungeon
// builder writes from the layout alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "support/dungeon_builder.h"
#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "support/test_support.h"

namespace {

// Runs the dungeon loader over bytes held in memory and over files on disk, then checks the
// decoded fields, the refusal codes, the party's start pose, the process-wide current dungeon and
// single square reads. The inputs come from the builder, so an expected number can be traced back
// to the layout that was asked for. Most tests keep their record in a holder that starts zeroed
// and frees it at the end of the scope, so an assertion that leaves a test early still releases
// the buffer. The current-dungeon test manages its records by hand, because there the runtime
// frees them.
struct Loaded {
    RqzV1Dungeon d{};
    // Starts at a value no test expects, so a result that was never stored cannot pass for
    // success.
    int rc = -99;
    // Runs after refused loads too, so a refusal has to leave a record that can be freed.
    ~Loaded() { rqz_v1_dungeon_free(&d); }
};

gktest::Bytes thirteen_maps() {
    gktest::DungeonBuilder b;
    for (int m = 0; m < 13; ++m) b.add_map(2, 2, m);
    return b.body();
}

TEST(RqzDungeonLoadTest, EveryFormOfTheSyntheticDungeonGivesTheSameBuffer) {
    const gktest::RqzSyntheticDungeon s = gktest::rqz_synthetic_dungeon();
    const gktest::Bytes forms[3] = {s.builder.body(), s.builder.compressed(),
                                    s.builder.compressed(gktest::ByteOrder::Big)};
    Loaded l[3];
    for (int i = 0; i < 3; ++i) {
        l[i].rc = rqz_v1_dungeon_load_source_bytes(&l[i].d, forms[i].data(), forms[i].size());
        ASSERT_EQ(0, l[i].rc) << "form " << i;
    }
    for (int i = 1; i < 3; ++i) {
        // Equal sizes are asserted first, because the comparison below reads that many bytes from
        // both buffers.
        ASSERT_EQ(l[0].d.data_size, l[i].d.data_size) << i;
        EXPECT_EQ(0, std::memcmp(l[0].d.data, l[i].d.data, (size_t)l[0].d.data_size))
            << "form " << i;
    }
    // The loop above compares only the raw buffers, so the decoded fields are checked on the form
    // that is both compressed and big-endian.
    const RqzV1Dungeon &d = l[2].d;
    EXPECT_EQ(3, d.map_count);
    EXPECT_EQ(RQZ_DUNGEON_LAYOUT_BYTES, d.layout);
    EXPECT_EQ(0x2A17, d.ornament_seed);
    EXPECT_EQ(12, d.width[0]);
    EXPECT_EQ(10, d.height[0]);
    EXPECT_EQ(2, d.depth[2]);
    EXPECT_EQ(7, d.origin_x[1]);
    EXPECT_EQ(3, d.level_graphics[0]);
    EXPECT_EQ(5, d.level_graphics[1]);
    EXPECT_EQ(3, d.creature_type_count[0]);
    EXPECT_EQ(1, d.floor_set[0]);
    EXPECT_EQ(2, d.wall_set[0]);
    EXPECT_EQ(0, d.door_set0[0] - 0);
    EXPECT_EQ(1, d.door_set1[0]);
    EXPECT_EQ(2, d.thing_count[11]);
    // The pool's records keep their bytes whatever the file's order.
    EXPECT_EQ(0x41, d.data[d.thing_offset[11] + 256 + 2]);
    // 255 * 7 + 1 is 1786, which cut to a byte is 250.
    EXPECT_EQ((uint8_t)(255 * 7 + 1), d.data[d.thing_offset[11] + 256 + 255]);
}

// Thirteen maps give -2 as plain bytes but -1 when big-endian and compressed, so the code depends
// on the form of the input as well as on the map count.
TEST(RqzDungeonLoadTest, RefusedInputs) {
    gktest::DungeonBuilder seed;
    seed.add_map(8, 8);
    seed.set_square(0, 1, 1, 1);
    seed.header_word0 = 0x8104;  // reads as the little-endian magic 04 81
    gktest::DungeonBuilder thirteen;
    for (int m = 0; m < 13; ++m) thirteen.add_map(2, 2, m);
    struct Case {
        const char *name;
        gktest::Bytes bytes;
        int want;
    } cases[] = {
        {"13 maps, plain", thirteen_maps(), -2},
        {"13 maps, big-endian compressed",
         gktest::dungeon_compressed(thirteen.body(gktest::ByteOrder::Big), gktest::ByteOrder::Big,
                                    gktest::ByteOrder::Big),
         -1},
        {"seed 0x8104 that does not expand", seed.body(), -1},
        {"three bytes", {1, 2, 3}, -1},
        {"expanded size 0",
         gktest::dungeon_compressed(seed.body(), gktest::ByteOrder::Little,
                                    gktest::ByteOrder::Little, 0),
         -1},
        {"expanded size 16 MiB + 1",
         gktest::dungeon_compressed(seed.body(), gktest::ByteOrder::Little,
                                    gktest::ByteOrder::Little, (16 << 20) + 1),
         -1},
    };
    for (const Case &c : cases) {
        Loaded l;
        // A record that held anything before is cleared by the refusal too.
        std::memset(&l.d, 0xAB, sizeof l.d);
        EXPECT_EQ(c.want, rqz_v1_dungeon_load_source_bytes(&l.d, c.bytes.data(), c.bytes.size()))
            << c.name;
        // The record was filled with 0xAB, so without this clearing the holder's destructor would
        // free a garbage pointer.
        EXPECT_EQ(nullptr, l.d.data) << c.name;
        EXPECT_EQ(0, l.d.map_count) << c.name;
    }
}

// The limit is inclusive: 16 MiB, 16777216 bytes, loads and one byte more is refused.
TEST(RqzDungeonLoadTest, HostFileSizeLimits) {
    gktest::TempDir dir;
    gktest::Bytes body = gktest::rqz_synthetic_dungeon().builder.body();
    body.resize(16u << 20, 0);  // trailing bytes after the squares are not read
    ASSERT_TRUE(gktest::write_bytes(dir.file("exact"), body));
    body.push_back(0);
    ASSERT_TRUE(gktest::write_bytes(dir.file("over"), body));
    ASSERT_TRUE(gktest::write_bytes(dir.file("empty"), {}));
    // A FIFO would block a plain open until a writer came.
    ASSERT_EQ(0, ::mkfifo(dir.file("fifo").c_str(), 0600));
    struct Case {
        std::string path;
        int want;
    } cases[] = {{dir.file("exact"), 0}, {dir.file("over"), -1}, {dir.file("empty"), -1},
                 {dir.file("none"), -1}, {dir.file("fifo"), -1}, {dir.path(), -1}};
    for (const Case &c : cases) {
        Loaded l;
        EXPECT_EQ(c.want, rqz_v1_dungeon_load_from_file(&l.d, c.path.c_str())) << c.path;
        // The synthetic dungeon has three maps; a refused load leaves none.
        EXPECT_EQ(c.want == 0 ? 3 : 0, l.d.map_count) << c.path;
    }
    Loaded l;
    EXPECT_EQ(-1, rqz_v1_dungeon_load_from_file(&l.d, nullptr));
    EXPECT_EQ(-1, rqz_v1_dungeon_load_from_file(nullptr, dir.file("exact").c_str()));
}

// A path of the form image::member reads one file out of a disk image, and a member that is not
// there is an ordinary refusal.
TEST(RqzDungeonLoadTest, ReadsTheDungeonInsideDiskB) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_rqz_atari_edition(dir.path(), &error)) << error;
    Loaded l;
    ASSERT_EQ(
        0, rqz_v1_dungeon_load_from_file(&l.d, (dir.file("RQZ-B.ST") + "::DUNGEON.DAT").c_str()));
    EXPECT_EQ(3, l.d.map_count);
    Loaded missing;
    EXPECT_EQ(-1, rqz_v1_dungeon_load_from_file(&missing.d,
                                                (dir.file("RQZ-B.ST") + "::NOPE.DAT").c_str()));
}

// The result says whether the start lies on map 0, here 12 by 10, so x 12 and y 10 are just
// outside. Map 1 is 20 by 20 and would hold both, which shows that its size does not count. The
// pose is written out in either case.
TEST(RqzDungeonLoadTest, PartyStartPose) {
    struct Case {
        int x, y, facing, want;
    } cases[] = {{5, 1, 3, 1}, {11, 9, 0, 1}, {12, 1, 2, 0}, {3, 10, 1, 0}};
    for (const Case &c : cases) {
        gktest::DungeonBuilder b;
        b.add_map(12, 10);
        b.add_map(20, 20, 1);
        b.set_party(c.x, c.y, c.facing);
        const gktest::Bytes body = b.body();
        Loaded l;
        ASSERT_EQ(0, rqz_v1_dungeon_load(&l.d, body.data(), body.size()));
        int map = -1, x = -1, y = -1, facing = -1;
        EXPECT_EQ(c.want, rqz_v1_dungeon_initial_party_pose_pc34(&l.d, &map, &x, &y, &facing))
            << c.x << "," << c.y;
        EXPECT_EQ(0, map);
        EXPECT_EQ(c.x, x);
        EXPECT_EQ(c.y, y);
        EXPECT_EQ(c.facing, facing);
    }
    gktest::DungeonBuilder b;
    b.add_map(6, 6);
    b.set_party(5, 1, 3);
    const gktest::Bytes body = b.body();
    Loaded l;
    ASSERT_EQ(0, rqz_v1_dungeon_load(&l.d, body.data(), body.size()));
    // The start word packs x in bits 0-4, y in bits 5-9 and the facing above them: 5 + (1 << 5) +
    // (3 << 10) = 0x0C25.
    EXPECT_EQ(0x0C25, l.d.party_start);
}

TEST(RqzDungeonLoadTest, CurrentDungeonKeepsOrFreesItsBuffers) {
    const gktest::Bytes body = gktest::rqz_synthetic_dungeon().builder.body();
    // The current dungeon is the caller's own record, held by address, so it must be unloaded
    // before these locals go out of scope.
    RqzV1Dungeon a{}, b{};
    ASSERT_EQ(0, rqz_v1_dungeon_load(&a, body.data(), body.size()));
    ASSERT_EQ(0, rqz_v1_dungeon_load(&b, body.data(), body.size()));
    rqz_v1_dungeon_set_current(&a);
    rqz_v1_dungeon_set_current_level(2);
    // Setting the same record again keeps its buffers but puts the current level back to 0.
    rqz_v1_dungeon_set_current(&a);
    EXPECT_EQ(&a, rqz_v1_dungeon_get_current());
    EXPECT_NE(nullptr, a.data);
    EXPECT_EQ(0, rqz_v1_dungeon_get_current_level());
    // Another record frees the one that was current.
    rqz_v1_dungeon_set_current(&b);
    EXPECT_EQ(nullptr, a.data);
    EXPECT_EQ(0, a.map_count);
    EXPECT_EQ(&b, rqz_v1_dungeon_get_current_mutable());
    rqz_v1_dungeon_unload();
    EXPECT_EQ(nullptr, rqz_v1_dungeon_get_current());
    EXPECT_EQ(nullptr, b.data);
    rqz_v1_dungeon_free(&a);
}

TEST(RqzDungeonLoadTest, RawSquaresAndDecodedTiles) {
    const gktest::RqzSyntheticDungeon s = gktest::rqz_synthetic_dungeon();
    const gktest::Bytes body = s.builder.body();
    Loaded l;
    ASSERT_EQ(0, rqz_v1_dungeon_load(&l.d, body.data(), body.size()));
    EXPECT_EQ(s.builder.square_byte(0, 10, 8), rqz_v1_dungeon_get_raw_square(&l.d, 0, 10, 8));
    // The map is 12 wide, so x 12 is the first column outside. -1 cannot be mistaken for a square,
    // whose byte is 0 to 255.
    EXPECT_EQ(-1, rqz_v1_dungeon_get_raw_square(&l.d, 0, 12, 0));
    EXPECT_EQ(-1, rqz_v1_dungeon_get_raw_square(&l.d, 3, 0, 0));
    EXPECT_EQ(-1, rqz_v1_dungeon_get_raw_square(&l.d, 0, -1, 0));
    RqzV1DecodedSquare t{};
    EXPECT_EQ(0, rqz_v1_dungeon_decode_tile(&l.d, 0, 2, 2, &t));
    EXPECT_EQ(-1, rqz_v1_dungeon_decode_tile(&l.d, 0, 2, 99, &t));
}

}  // namespace
