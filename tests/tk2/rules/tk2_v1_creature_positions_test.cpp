// Sub-positions inside a square, animation frames and the nearest-creature
// search over a small world of callbacks.
#include "tk2_v1_creature_positions.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <utility>
#include <vector>

// Sub-positions number a 5 by 5 grid row by row, so 12 is the centre and no turn moves it.
// Direction 2 maps sub to 24 - sub, as 7 to 17; direction 1 takes the top middle, 2, to the left
// middle, 10.
TEST(Tk2CreaturePositions, RotationsAndFinePositions) {
    for (int d = 0; d < 4; ++d) EXPECT_EQ(tk2_v1_wmproject_rotate_5x5_pos(12, d), 12) << d;
    struct Case {
        int sub, direction, rotated;
    } cases[] = {{0, 2, 24}, {0, 0, 0}, {2, 1, 10}, {2, 3, 14}, {7, 2, 17}};
    for (const Case &k : cases)
        EXPECT_EQ(tk2_v1_wmproject_rotate_5x5_pos(k.sub, k.direction), k.rotated) << k.sub;
    int fx = 0, fy = 0;
    // Position 14 is column 4, row 2. A square spans only four fine steps, so column 4 of square 3
    // has x = 16, the same as column 0 of square 4.
    EXPECT_EQ(tk2_v1_wmproject_098d_000f(3, 2, 14, &fx, &fy), 1);
    EXPECT_EQ(fx, 3 * 4 + 4);
    EXPECT_EQ(fy, 2 * 4 + 2);
}

TEST(Tk2CreaturePositions, AnimationFrames) {
    // Bit 15 turns the cycle on, with the frame count in the low bits and the phase from bit 6. In
    // the restart row the old phase must not count: 6 % 4 = 2, where phase 3 would give (6 + 3) %
    // 4 = 1. A count of 0 answers frame 0, as there is nothing to divide by.
    struct Case {
        uint16_t word;
        int time, frame;
        uint16_t word_after;
    } cases[] = {
        {0x4005, 9, 0, 0x4005},               // frozen
        {0x0007, 9, 7, 0x0007},               // a fixed frame
        {0x8000 | 2 << 6 | 5, 4, 1, 0x8085},  // (4 + 2) % 5
        {0x9000 | 3 << 6 | 4, 6, 2, 0x8004},  // restart: phase cleared
        {0x8000 | 3 << 6, 6, 0, 0x80C0},      // no frames
    };
    for (const Case &k : cases) {
        // A copy, because the routine may write the word back through the pointer.
        uint16_t w = k.word;
        EXPECT_EQ(tk2_v1_wmproject_query_4e26(&w, k.time), k.frame) << std::hex << k.word;
        EXPECT_EQ(w, k.word_after) << std::hex << k.word;
    }
    // Frame entries of 8 bytes, byte 4 the sub-position.
    const uint8_t record[16] = {};
    const uint8_t definition[6] = {};
    std::vector<uint8_t> entries(3 * 8, 0);
    entries[0 * 8 + 4] = 0;
    entries[1 * 8 + 4] = 7;
    entries[2 * 8 + 4] = 25;
    // The entry is base plus the frame from word, and its sub-position is then turned by
    // direction: entry 0 holds 0, which direction 2 turns to 24. Entry 2 holds 25, and base 3
    // starts at byte 24, where the table ends; both fall back to the centre, 12.
    struct Pos {
        int base;
        uint16_t word;
        int direction, sub;
    } positions[] = {
        {0, 0x0000, 2, 24}, {0, 0x0001, 0, 7}, {1, 0x0000, 2, 17},
        {2, 0x0000, 0, 12},  // beyond the grid
        {3, 0x0000, 0, 12},  // beyond the table
        {0, 0x0000, 4, 12},  // no such direction
    };
    for (const Pos &p : positions) {
        uint16_t w = p.word;
        EXPECT_EQ(tk2_v1_wmproject_query_creature_5x5_pos(record, p.direction, definition, p.base,
                                                          &w, entries.data(), (int)entries.size()),
                  p.sub)
            << p.base << " " << p.word;
    }
    uint16_t w = 0;
    EXPECT_EQ(tk2_v1_wmproject_query_creature_5x5_pos(record, 0, nullptr, 0, &w, entries.data(),
                                                      (int)entries.size()),
              12);
}

namespace {

// Creatures by square; each record's byte 4 is its type, byte 15 its
// facing, byte 0 its sub-position. Type 3 is of size class 2, type 9 has
// no definition, the others are of size class 1.
struct World {
    std::map<std::pair<int, int>, std::vector<uint8_t>> creatures;
    uint8_t definition[6] = {0, 0, 0, 0, 0, 1};
    uint8_t large[6] = {0, 0, 0, 0, 0, 2};
    void put(int x, int y, int sub, int type = 2) {
        std::vector<uint8_t> r(16, 0);
        r[0] = (uint8_t)sub;
        r[4] = (uint8_t)type;
        creatures[{x, y}] = r;
    }
    static World &of(void *u) { return *static_cast<World *>(u); }
    // Packs the square into the index as x * 8 + y, so y must stay below 8 for the record callback
    // to split it again: (4, 5) gives 37, and 37 / 8 = 4, 37 % 8 = 5.
    static int link_of(int x, int y) { return 4 << 10 | (x * 8 + y); }
};

const Tk2NearestCreatureOps kOps{
    [](int x, int y, void *u) {
        return World::of(u).creatures.count({x, y}) ? World::link_of(x, y) : -1;
    },
    [](uint16_t link, int *size, void *u) -> const uint8_t * {
        const int i = link & 0x3FF;
        auto &c = World::of(u).creatures;
        const auto it = c.find({i / 8, i % 8});
        *size = it == c.end() ? 0 : 16;
        return it == c.end() ? nullptr : it->second.data();
    },
    [](int type, void *u) -> const uint8_t * {
        return type == 9 ? nullptr : type == 3 ? World::of(u).large : World::of(u).definition;
    },
    [](uint16_t, const uint8_t *record, int, void *) { return (int)record[0]; },
    [](int x, int y, int sub, int *fx, int *fy, void *) {
        // The real fine-position routine, so the search is tested together with it.
        return tk2_v1_wmproject_098d_000f(x, y, sub, fx, fy);
    },
};
const uint16_t kStart[4] = {6, 8, 18, 16};
// Read as dx, dy pairs: south, north, east, west. kAlong below has two such steps for each facing,
// so the counts 4 and 8 in kTables are pairs, not numbers.
const int16_t kAround[8] = {0, 1, 0, -1, 1, 0, -1, 0};
const int16_t kAlong[16] = {-1, 0, 0, -1, 0, -1, 1, 0, 1, 0, 0, 1, -1, 0, 0, 1};
const int16_t kThresholds[4] = {0, 3, 6, 6};
const uint8_t kFacing[4] = {0, 3, 2, 1};
const Tk2NearestCreatureTables kTables{kStart, 4, kAround, 4, kAlong, 8, kThresholds, 4, kFacing, 4};

}  // namespace

// Around a square: a creature beyond its threshold is passed over and the
// search goes on to the next square; a creature that cannot be placed ends
// it with none.
TEST(Tk2CreaturePositions, NearestCreature) {
    // Finding nobody has two forms, both with link 0xFFFF: failed is 0 when the search simply ran
    // out of squares and 1 when it could not be carried through. Facing 4 fails because kStart has
    // entries for 0 to 3 only.
    struct Case {
        const char *what;
        std::vector<std::tuple<int, int, int, int>> creatures;  // x, y, sub, type
        int direction;
        uint16_t link;
        int x, y, failed;
    } cases[] = {
        {"in the middle of the square", {{4, 4, 12, 2}}, 255, (uint16_t)World::link_of(4, 4), 4,
         4, 0},
        {"beyond its threshold, then one on the next square",
         {{4, 4, 0, 2}, {4, 5, 2, 3}}, 255, (uint16_t)World::link_of(4, 5), 4, 5, 0},
        {"nobody near", {{1, 1, 12, 2}}, 255, 0xFFFF, 4, 4, 0},
        {"a creature without a definition", {{4, 5, 12, 9}}, 255, 0xFFFF, 4, 4, 1},
        {"along facing 0 the first step is west", {{3, 4, 9, 2}}, 0,
         (uint16_t)World::link_of(3, 4), 3, 4, 0},
        {"no start for facing 4", {{4, 4, 12, 2}}, 4, 0xFFFF, 4, 4, 1},
    };
    for (const auto &k : cases) {
        World w;
        for (const auto &[x, y, sub, type] : k.creatures) w.put(x, y, sub, type);
        // These go in and out: a hit moves them to the creature's square, otherwise they stay at
        // (4, 4).
        int x = 4, y = 4;
        Tk2NearestCreatureResult r{};
        EXPECT_EQ(tk2_v1_wmproject_query_1c9a_03cf(&x, &y, k.direction, &kOps, &w, &kTables, &r),
                  k.link)
            << k.what;
        EXPECT_EQ(x, k.x) << k.what;
        EXPECT_EQ(y, k.y) << k.what;
        EXPECT_EQ(r.failed, k.failed) << k.what;
    }
}
