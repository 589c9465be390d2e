#include "tk2/unwired/tk2_unwired_creature_sight.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/tk2_committed_game.h"
#include "support/tk2_creature_world.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/unwired/tk2_port_random.h"
#include "support/tk2_synthetic_edition.h"

namespace {

using gktest::Tk2CreatureWorld;
using gktest::Tk2HandMap;

struct Sight {
    Tk2CreatureWorld world;
    Tk2SightContext context{};
    explicit Sight(Tk2Dungeon *d) : world(d) { gktest::tk2_creature_world_bind_sight(context, world); }
};

int walk(Sight &s, int ax, int ay, int bx, int by, Tk2LineWalkResult *r = nullptr) {
    return tk2_v1_wmproject_19f0_0207(ax, ay, bx, by, tk2_v1_wmproject_0891_los_cell_fn,
                                      &s.context, r);
}

}  // namespace

TEST(Tk2UnwiredCreatureSight, LineWalkGivesTheDistanceOfAClearLineAndZeroWhenBlocked) {
    // A 10 x 3 hall of floor; (bx, y) to (ax, y) along row 1, or across.
    struct Case {
        int ax, ay, bx, by, wall_x, wall_y, want;
    };
    const Case cases[] = {
        {4, 1, 4, 1, -1, -1, 1},  // the same square
        {4, 1, 5, 1, -1, -1, 1},  // touching: 1, not the distance
        {4, 1, 4, 2, -1, -1, 1},
        {0, 1, 2, 1, -1, -1, 2},
        {0, 1, 9, 1, -1, -1, 9},  // an empty corridor of 9
        {9, 1, 0, 1, -1, -1, 9},
        {0, 1, 9, 1, 1, 1, 0},    // one wall next to either end, or in the middle
        {0, 1, 9, 1, 8, 1, 0},
        {0, 1, 9, 1, 5, 1, 0},
        {9, 1, 0, 1, 5, 1, 0},
        {0, 1, 9, 1, 5, 0, 9},    // beside the line: clear
        {0, 0, 9, 2, -1, -1, 11}, // a shallow slope across the hall
        {0, 0, 9, 2, 5, 1, 0},    // the middle of it blocked
    };
    for (const Case &c : cases) {
        Tk2HandMap hand(10, 3);
        if (c.wall_x >= 0) hand.writer.set_square(0, c.wall_x, c.wall_y, gktest::kTk2Wall);
        Sight s(hand.load());
        ASSERT_NE(s.world.dungeon, nullptr);
        Tk2LineWalkResult r;
        EXPECT_EQ(walk(s, c.ax, c.ay, c.bx, c.by, &r), c.want)
            << c.ax << "," << c.ay << " from " << c.bx << "," << c.by << " wall " << c.wall_x;
        EXPECT_EQ(r.ran, 1u);
        EXPECT_EQ(r.blocked, c.want == 0);
        EXPECT_EQ(r.overshot, 0);
        // The same without a result record.
        EXPECT_EQ(walk(s, c.ax, c.ay, c.bx, c.by), c.want);
    }
}

TEST(Tk2UnwiredCreatureSight, LineWalkFollowsTheSlopeAndTakesTheYStepOnATie) {
    // On a 4 x 2 floor towards (0, 0). From (3, 1) the walk passes (2, 1),
    // (2, 0) and (1, 0). From (2, 1) both first steps are as near the slope:
    // the y step to (2, 0) is tried first and (1, 1) only when it blocks.
    struct Case {
        int bx, by;
        std::vector<std::pair<int, int>> walls;
        int want;
    };
    const Case cases[] = {
        {3, 1, {{1, 1}}, 4},
        {3, 1, {{3, 0}}, 4},
        {3, 1, {{2, 0}}, 0},
        {2, 1, {{1, 1}}, 3},
        {2, 1, {{2, 0}}, 3},          // the other step of the tie
        {2, 1, {{1, 0}}, 0},
        {2, 1, {{2, 0}, {1, 1}}, 0},
    };
    for (const Case &c : cases) {
        Tk2HandMap hand(4, 2);
        for (const auto &w : c.walls) hand.writer.set_square(0, w.first, w.second, gktest::kTk2Wall);
        Sight s(hand.load());
        Tk2LineWalkResult r;
        EXPECT_EQ(walk(s, 0, 0, c.bx, c.by, &r), c.want) << c.bx << " " << c.walls[0].first << ","
                                                          << c.walls[0].second;
        EXPECT_EQ(r.slope, c.bx == 3 ? 21 : 32);
    }
    // The squares asked, in order, on the open floor: the tie's y step.
    struct Asked {
        Sight *sight;
        std::vector<std::pair<int, int>> squares;
    };
    Tk2HandMap hand(4, 2);
    Sight s(hand.load());
    Asked asked{&s, {}};
    auto cell = [](void *u, int x, int y) {
        Asked &a = *static_cast<Asked *>(u);
        a.squares.emplace_back(x, y);
        return tk2_v1_wmproject_0891_los_cell_fn(&a.sight->context, x, y);
    };
    EXPECT_EQ(tk2_v1_wmproject_19f0_0207(0, 0, 2, 1, cell, &asked, nullptr), 3);
    EXPECT_EQ(asked.squares, (std::vector<std::pair<int, int>>{{2, 0}, {1, 0}}));
}

TEST(Tk2UnwiredCreatureSight, ExactDiagonalPassesACornerWithOneOpenNeighbour) {
    // From (2, 2) towards (1, 1): the corner squares are (1, 2) and (2, 1).
    struct Case {
        bool block_west, block_north;
        int want;
    };
    const Case cases[] = {{false, false, 2}, {true, false, 2}, {false, true, 2}, {true, true, 0}};
    for (const Case &c : cases) {
        Tk2HandMap hand(4, 4);
        if (c.block_west) hand.writer.set_square(0, 1, 2, gktest::kTk2Wall);
        if (c.block_north) hand.writer.set_square(0, 2, 1, gktest::kTk2Wall);
        Sight s(hand.load());
        EXPECT_EQ(walk(s, 1, 1, 2, 2), c.want) << c.block_west << c.block_north;
        // A longer diagonal goes through the same corner.
        EXPECT_EQ(walk(s, 0, 0, 2, 2), c.want ? 4 : 0) << c.block_west << c.block_north;
    }
}

TEST(Tk2UnwiredCreatureSight, BlockingTestBySquareAndRecords) {
    // Square (1, 1) of a 3 x 3 floor holds what each case puts there.
    enum Put { kNone, kCreature, kCloud };
    struct Case {
        const char *what;
        uint8_t type, low;
        Put put;
        uint16_t value;  // creature attribute or cloud type byte
        int door_attribute, pass;
        int want;
    };
    const Case cases[] = {
        {"floor", gktest::kTk2Floor, 0, kNone, 0, 1, 1, 0},
        {"wall", gktest::kTk2Wall, 0, kNone, 0, 1, 1, 1},
        {"closed trick wall", gktest::kTk2TrickWall, 0, kNone, 0, 1, 1, 1},
        {"open trick wall", gktest::kTk2TrickWall, 4, kNone, 0, 1, 1, 0},
        {"open door", gktest::kTk2Door, 0, kNone, 0, 0, 0, 0},
        {"closed door, attribute 0", gktest::kTk2Door, 4, kNone, 0, 0, 1, 1},
        {"closing door, attribute 0", gktest::kTk2Door, 3, kNone, 0, 0, 1, 1},
        {"closed door, passed", gktest::kTk2Door, 4, kNone, 0, 2, 1, 0},
        {"closed door, not passed", gktest::kTk2Door, 4, kNone, 0, 2, 0, 1},
        {"creature bit 0, bit 7 clear", gktest::kTk2Floor, 0, kCreature, 0x0001, 1, 1, 1},
        {"creature bit 0, bit 7 set", gktest::kTk2Floor, 0, kCreature, 0x0081, 1, 1, 0},
        {"creature bits 0 and 5 clear", gktest::kTk2Floor, 0, kCreature, 0x0000, 1, 1, 1},
        {"creature bit 5 set", gktest::kTk2Floor, 0, kCreature, 0x0020, 1, 1, 0},
        {"cloud 14", gktest::kTk2Floor, 0, kCloud, 14, 1, 1, 1},
        {"cloud 14 with bit 7", gktest::kTk2Floor, 0, kCloud, 0x8E, 1, 1, 1},
        {"cloud 13", gktest::kTk2Floor, 0, kCloud, 13, 1, 1, 0},
    };
    for (const Case &c : cases) {
        Tk2HandMap hand(3, 3);
        hand.writer.set_square(0, 1, 1, c.type, c.low);
        if (c.type == gktest::kTk2Door) hand.writer.place(hand.writer.add_record(0, {0x0001}), 0, 1, 1);
        if (c.put == kCreature) {
            // An item first, so the creature is not the chain's head.
            hand.writer.place(hand.writer.add_record(5, {0}), 0, 1, 1);
            hand.writer.place(hand.writer.add_record(4, {0xFFFE, 9}), 0, 1, 1);
        }
        if (c.put == kCloud) hand.writer.place(hand.writer.add_record(15, {c.value}), 0, 1, 1);
        Sight s(hand.load());
        ASSERT_NE(s.world.dungeon, nullptr) << c.what;
        s.world.creature_attribute[9] = c.value;
        s.world.door_attribute[1] = c.door_attribute;
        s.world.door_pass = c.pass;
        Tk2SightResult r;
        EXPECT_EQ(tk2_v1_wmproject_1baad(1, 1, &s.context, &r), c.want) << c.what;
        EXPECT_EQ(r.ran, 1u);
        EXPECT_EQ(r.blocks, c.want);
        EXPECT_EQ(tk2_v1_wmproject_0891_los_cell_fn(&s.context, 1, 1), c.want) << c.what;
        // Blocked sight ends a line through the square.
        EXPECT_EQ(walk(s, 1, 0, 1, 2), c.want ? 0 : 2) << c.what;
    }
}

TEST(Tk2UnwiredCreatureSight, CreaturesOfACommittedGameStopSightByTheirAttribute) {
    // The committed game's hall: moving creatures on (x, y), (x + 2, y) and
    // (x + 4, y) of map 0; sight from the first to the last passes the one
    // between.
    gktest::Tk2CommittedGame game;
    ASSERT_TRUE(game.ok);
    const gktest::Tk2EditionPlaces places;
    const int x = places.group_x, y = places.group_y;
    Sight s(game.dungeon());
    const int middle = gktest::tk2_creature_world_creature_at(&s.world, x + 2, y);
    ASSERT_GE(middle, 0);
    const int type = gktest::tk2_creature_world_creature_type(&s.world, (uint16_t)middle);
    ASSERT_GE(type, 0);
    struct Case {
        uint16_t attribute;
        int want;
    };
    for (const Case &c : {Case{0x0001, 0}, Case{0x0000, 0}, Case{0x0081, 4}, Case{0x0020, 4}}) {
        s.world.creature_attribute[type] = c.attribute;
        EXPECT_EQ(walk(s, x, y, x + 4, y), c.want) << c.attribute;
    }
}

TEST(Tk2UnwiredCreatureSight, PartySquareOpacityAndMissingCallbacks) {
    Tk2HandMap hand(4, 1);
    hand.writer.set_square(0, 3, 0, gktest::kTk2Door, 4);
    hand.writer.place(hand.writer.add_record(0, {0x0000}), 0, 3, 0);
    Sight s(hand.load());
    // The party's square stops sight on its own map only.
    const Tk2SightTarget here{2, 2, 1, 0}, elsewhere{2, 3, 1, 0};
    Tk2SightResult r;
    EXPECT_EQ(tk2_v1_wmproject_1bc29(1, 0, &here, &s.context, &r), 1);
    EXPECT_EQ(r.party, 1);
    EXPECT_EQ(tk2_v1_wmproject_1bc29(1, 0, &elsewhere, &s.context, &r), 0);
    EXPECT_EQ(tk2_v1_wmproject_1bc29(2, 0, &here, &s.context, &r), 0);

    // Opacity: the closed door by its type's attribute, a floor never.
    s.world.door_attribute[0] = 0;
    EXPECT_EQ(tk2_v1_wmproject_1ba1b(3, 0, &s.context, &r), 1);
    s.world.door_attribute[0] = 5;
    EXPECT_EQ(tk2_v1_wmproject_1ba1b(3, 0, &s.context, &r), 0);
    EXPECT_EQ(tk2_v1_wmproject_1ba1b(1, 0, &s.context, &r), 0);
    EXPECT_EQ(tk2_v1_wmproject_1ba1b(-1, 0, &s.context, &r), 1);  // outside: a wall

    // A required callback missing: 0 and the missing flag, for both forms.
    Tk2SightContext bare = s.context;
    bare.record = nullptr;
    EXPECT_EQ(tk2_v1_wmproject_1baad(1, 0, &bare, &r), 0);
    EXPECT_EQ(r.ran, 0u);
    EXPECT_EQ(r.missing, 1u);
    EXPECT_NE(r.check, 0u);
    EXPECT_EQ(tk2_v1_wmproject_1baad(1, 0, nullptr, nullptr), 0);
    Tk2LineWalkResult lr;
    EXPECT_EQ(tk2_v1_wmproject_19f0_0207(0, 0, 3, 0, nullptr, nullptr, &lr), 0);
    EXPECT_EQ(lr.missing, 1u);
}

TEST(Tk2UnwiredCreatureSight, SquareScanCursorsAndTheChainBound) {
    Tk2HandMap hand(3, 1);
    // (1, 0): a text, a weapon, then a creature; (2, 0) nothing.
    const uint16_t text = hand.writer.place(hand.writer.add_record(2, {0}), 0, 1, 0);
    const uint16_t weapon = hand.writer.place(hand.writer.add_record(5, {0}), 0, 1, 0);
    const uint16_t creature = hand.writer.place(hand.writer.add_record(4, {0xFFFE, 3}), 0, 1, 0);
    Sight s(hand.load());
    Tk2CreatureWorld &w = s.world;
    Tk2SquareScan scan{};
    Tk2SquareScanResult r;

    // No chain: every cursor 0xFFFE and no chain callback.
    EXPECT_EQ(tk2_v1_wmproject_19f0_045a(2, 0, &scan, gktest::tk2_creature_world_tile, &w, &r), 0xFFFE);
    EXPECT_EQ(scan.first_record, 0xFFFE);
    EXPECT_EQ(scan.first_object, 0xFFFE);
    EXPECT_EQ(scan.first_creature, 0xFFFE);
    EXPECT_EQ(tk2_v1_wmproject_19f0_04bf(&scan, gktest::tk2_creature_world_first_link,
                                         gktest::tk2_creature_world_next_link, &w, &r),
              0xFFFE);
    EXPECT_EQ(tk2_v1_wmproject_19f0_050f(&scan, gktest::tk2_creature_world_first_link,
                                         gktest::tk2_creature_world_next_link, &w, &r),
              0xFFFE);
    EXPECT_EQ(w.first_link_calls + w.next_link_calls, 0);

    // A chain: the first object skips the text, the first creature the weapon.
    EXPECT_EQ(tk2_v1_wmproject_19f0_045a(1, 0, &scan, gktest::tk2_creature_world_tile, &w, &r), 0xFFFF);
    EXPECT_EQ(scan.value, -1);
    EXPECT_EQ(scan.flag, 1);
    EXPECT_EQ(tk2_v1_wmproject_19f0_050f(&scan, gktest::tk2_creature_world_first_link,
                                         gktest::tk2_creature_world_next_link, &w, &r),
              creature);
    EXPECT_EQ(scan.first_record, text);
    EXPECT_EQ(scan.first_object, weapon);
    // Cached: asking again calls nothing, and neither does setting the same square.
    const int calls = w.first_link_calls + w.next_link_calls + w.tile_calls;
    EXPECT_EQ(tk2_v1_wmproject_19f0_045a(1, 0, &scan, gktest::tk2_creature_world_tile, &w, &r), text);
    EXPECT_EQ(r.kept, 1);
    EXPECT_EQ(tk2_v1_wmproject_19f0_04bf(&scan, nullptr, nullptr, nullptr, nullptr), weapon);
    EXPECT_EQ(w.first_link_calls + w.next_link_calls + w.tile_calls, calls);
    // Another map makes the same square new again.
    scan.map = 1;
    EXPECT_EQ(tk2_v1_wmproject_19f0_045a(1, 0, &scan, gktest::tk2_creature_world_tile, &w, &r), 0xFFFF);
    EXPECT_EQ(tk2_v1_wmproject_19f0_04bf(&scan, nullptr, nullptr, nullptr, &r), 0xFFFF);
    EXPECT_EQ(r.missing, 1u);

    // A chain that loops on texts ends after 256 links; a negative next link
    // ends it at once.
    struct Loop {
        int calls = 0, answer = 0x0800;
    } loop;
    auto first = [](void *, int, int) { return 0x0800; };
    auto next = [](void *u, uint16_t) {
        Loop &l = *static_cast<Loop *>(u);
        ++l.calls;
        return l.answer;
    };
    for (int answer : {0x0800, -1}) {
        loop = {0, answer};
        Tk2SquareScan looped{};
        tk2_v1_wmproject_19f0_045a(0, 0, &looped, [](void *, int, int) { return 0x30; }, nullptr, nullptr);
        EXPECT_EQ(tk2_v1_wmproject_19f0_050f(&looped, first, next, &loop, &r), 0xFFFE);
        EXPECT_EQ(r.links, answer < 0 ? 1 : 256);
        EXPECT_EQ(r.truncated, answer < 0 ? 0 : 1);
        EXPECT_EQ(loop.calls, answer < 0 ? 1 : 256);
    }
}

TEST(Tk2UnwiredCreatureSight, TurnsTowardsADirection) {
    struct Case {
        int wanted, facing;
        int want, command, new_facing, word;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 1, -2},  // already facing it
        {1, 0, 1, 7, 1, -4},  // a quarter turn right
        {0, 1, 1, 6, 0, -4},  // left
        {0, 3, 1, 7, 0, -4},  // right, across 0
        {3, 0, 1, 6, 3, -4},
    };
    for (const Case &c : cases) {
        Tk2TurnCommand cmd{0xEE, 0xEE, 0};
        uint32_t seed = 5;
        Tk2TurnResult r;
        EXPECT_EQ(tk2_v1_wmproject_19f0_0559(c.wanted, (uint16_t)(c.facing << 8 | 0xC0FF), &seed,
                                             &cmd, &r),
                  c.want);
        EXPECT_EQ(cmd.command, c.command);
        EXPECT_EQ(cmd.facing, c.new_facing);
        EXPECT_EQ(cmd.result, c.word);
        EXPECT_EQ(seed, 5u);  // no draw unless facing away
    }
    // Facing away: the side is the generator's random bit (the same draw as
    // the other ports' random bit), and both sides occur.
    int sides[2] = {};
    for (uint32_t start = 0; start < 64; ++start) {
        uint32_t seed = start * 2654435761u, copy = seed;
        Tk2TurnCommand cmd{};
        ASSERT_EQ(tk2_v1_wmproject_19f0_0559(2, 0x0000, &seed, &cmd, nullptr), 1);
        const int bit = tk2_v1_wmproject_randbit(&copy);
        EXPECT_EQ(seed, copy);
        EXPECT_EQ(cmd.command, bit ? 7 : 6);
        EXPECT_EQ(cmd.facing, bit ? 1 : 3);
        ++sides[bit];
    }
    EXPECT_GT(sides[0], 0);
    EXPECT_GT(sides[1], 0);
    Tk2TurnCommand cmd{};
    EXPECT_EQ(tk2_v1_wmproject_19f0_0559(2, 0x0000, nullptr, &cmd, nullptr), 0);
}

namespace {

struct Watch {
    Sight sight;
    Tk2MissileWatch watch{};
    explicit Watch(Tk2Dungeon *d) : sight(d) {
        watch.user = &sight.world;
        watch.width = (int16_t)d->width[0];
        watch.height = (int16_t)d->height[0];
        watch.sight = &sight.context;
        // The missile's direction is bits 0-1 of its byte 7 here.
        watch.missile_direction = [](void *u, uint16_t link) {
            int size = 0;
            const uint8_t *r = static_cast<Tk2CreatureWorld *>(u)->record(link, &size);
            return r && size > 7 ? r[7] & 3 : -1;
        };
        watch.accept = [](void *, uint16_t) { return 1; };
    }
};

}  // namespace

TEST(Tk2UnwiredCreatureSight, IncomingMissilesFromUpToThreeSquares) {
    // A 1 x 6 column; the watched square is (0, 5); a missile flies at
    // (0, my) in direction `flies` (2: south, towards the square).
    struct Case {
        int my, flies, wall_y;
        uint16_t flags0, flags1, flags2, word;
        int want, distance;
    };
    const Case cases[] = {
        {3, 2, -1, 0, 0, 0, 0, 1, 2},
        {2, 2, -1, 0, 0, 0, 0, 1, 3},
        {1, 2, -1, 0, 0, 0, 0, 0, 0},       // four squares away
        {3, 0, -1, 0, 0, 0, 0, 0, 0},       // flying away
        {2, 2, 4, 0, 0, 0, 0, 0, 0},        // a wall between
        {2, 2, -1, 0, 0x80, 0, 0, 0, 0},    // not looking (without a seed never)
        {2, 2, -1, 4, 0x80, 0, 0, 1, 3},    // looking every way overrides it
        {2, 2, -1, 0, 0, 4, 0x0200, 0, 0},  // on the square, facing away from the missile
        {2, 2, -1, 0, 0, 4, 0x0000, 1, 3},  // facing it
        {2, 2, -1, 0, 0, 0, 0x0200, 1, 3},  // facing away, but not on the square
    };
    for (const Case &c : cases) {
        Tk2HandMap hand(1, 6);
        if (c.wall_y >= 0) hand.writer.set_square(0, 0, c.wall_y, gktest::kTk2Wall);
        const uint16_t missile = hand.writer.place(
            hand.writer.add_record_bytes(14, {0x34, 0x12, 0, 0, 0, (uint8_t)c.flies}), 0, 0, c.my);
        Watch w(hand.load());
        w.watch.flags[0] = c.flags0;
        w.watch.flags[1] = c.flags1;
        w.watch.flags[2] = c.flags2;
        w.watch.creature_word = c.word;
        Tk2MissileWatchResult r;
        EXPECT_EQ(tk2_v1_wmproject_19f0_13aa(0, 5, &w.watch, &r), c.want)
            << c.my << " " << c.wall_y << " " << c.flags1 << " " << c.flags2 << " " << c.word;
        EXPECT_EQ(r.distance, c.distance);
        if (c.want) {
            EXPECT_EQ(r.direction, 0);
            EXPECT_EQ(r.missile, missile);
            EXPECT_EQ(r.carried, 0x1234);
        }
    }
    // A skipped direction is looked at once in eight draws: bits 8-10 of
    // the advanced seed all clear.
    Tk2HandMap hand(1, 6);
    hand.writer.place(hand.writer.add_record_bytes(14, {0, 0, 0, 0, 0, 2}), 0, 0, 3);
    Watch w(hand.load());
    w.watch.flags[1] = 0x80;
    int looked = 0;
    for (uint32_t start = 0; start < 400; ++start) {
        uint32_t seed = start * 2654435761u, copy = seed;
        w.watch.seed = &seed;
        const int found = tk2_v1_wmproject_19f0_13aa(0, 5, &w.watch, nullptr);
        EXPECT_EQ(found, (tk2_v1_wmproject_rand(&copy) & 7u) == 0) << start;
        looked += found;
    }
    EXPECT_GT(looked, 25);
    EXPECT_LT(looked, 80);
}

TEST(Tk2UnwiredCreatureSight, LevelTransitionsOnTheSyntheticDungeon) {
    const gktest::Tk2EditionFiles &files = gktest::tk2_edition_files();
    gktest::Tk2Loaded d(files.dos_dungeon);
    ASSERT_TRUE(d.ok);
    const gktest::Tk2EditionPlaces &p = files.places;
    Tk2CreatureWorld w(d.get());
    Tk2TransitionOps ops{};
    gktest::tk2_creature_world_bind_transitions(ops, w);
    // Where the stairs and the pit lead: the square under the pit and the
    // top of the stairs on map 1.
    int sx = p.stairs_x, sy = p.stairs_y, px = p.pit_x, py = p.pit_y;
    const int stairs_to = gktest::tk2_creature_world_other_level(&w, 0, 1, &sx, &sy);
    const int pit_to = gktest::tk2_creature_world_other_level(&w, 1, 1, &px, &py);
    ASSERT_EQ(stairs_to, 1);
    ASSERT_GE(pit_to, 2);
    // The floor below the pit is a square a level can be left through.
    const int below = tk2_v1_dungeon_get_tile_raw(d.get(), pit_to, px, py);
    ASSERT_GE(below, 32);
    tk2_v1_dungeon_set_tile_raw(d.get(), pit_to, px, py, below | 2);

    struct Case {
        const char *what;
        int map, x, y, direction, flags;
        int to, to_x, to_y;
    };
    const Case cases[] = {
        {"stairs down", 0, p.stairs_x, p.stairs_y, 1, 0x100, 1, sx, sy},
        {"stairs up", 1, sx, sy, -1, 0x100, 0, p.stairs_x, p.stairs_y},
        {"stairs down, asked up", 0, p.stairs_x, p.stairs_y, -1, 0x110, -1, 0, 0},
        {"stairs without the flag", 0, p.stairs_x, p.stairs_y, 1, 0x018, -1, 0, 0},
        {"open pit down", 1, p.pit_x, p.pit_y, 1, 0x08, pit_to, px, py},
        {"open pit, no flag", 1, p.pit_x, p.pit_y, 1, 0x100, -1, 0, 0},
        {"climb through the pit above", pit_to, px, py, -1, 0x10, 1, p.pit_x, p.pit_y},
        {"climb, no flag", pit_to, px, py, -1, 0x100, -1, 0, 0},
    };
    for (const Case &c : cases) {
        int x = c.x, y = c.y;
        int32_t target = 99;
        Tk2TransitionResult r;
        EXPECT_EQ(tk2_v1_wmproject_query_19f0_124b(&x, &y, c.map, c.direction, c.flags, &ops,
                                                   &target, &r),
                  c.to >= 0)
            << c.what;
        EXPECT_EQ(target, c.to) << c.what;
        EXPECT_EQ(r.ran, 1u);
        if (c.to >= 0) {
            EXPECT_EQ(x, c.to_x) << c.what;
            EXPECT_EQ(y, c.to_y) << c.what;
        } else {
            EXPECT_EQ(x, c.x) << c.what;
        }
    }
    // A closed pit above refuses the climb.
    const int pit = tk2_v1_dungeon_get_tile_raw(d.get(), 1, p.pit_x, p.pit_y);
    tk2_v1_dungeon_set_tile_raw(d.get(), 1, p.pit_x, p.pit_y, pit & ~8);
    int x = px, y = py;
    int32_t target = 0;
    EXPECT_EQ(tk2_v1_wmproject_query_19f0_124b(&x, &y, pit_to, -1, 0x10, &ops, &target, nullptr), 0);
    EXPECT_EQ(target, -1);
    tk2_v1_dungeon_set_tile_raw(d.get(), 1, p.pit_x, p.pit_y, pit);

    // Above and below at once.
    struct Pair {
        int map, x, y, above, below;
    };
    const Pair pairs[] = {{0, p.stairs_x, p.stairs_y, -1, 1},
                          {1, sx, sy, 0, -1},
                          {1, p.pit_x, p.pit_y, -1, pit_to},
                          {pit_to, px, py, 1, -1}};
    for (const Pair &c : pairs) {
        int32_t above = 99, below = 99;
        Tk2LevelPairResult r;
        EXPECT_EQ(tk2_v1_wmproject_query_29ee_18eb(c.x, c.y, c.map, &ops, &above, &below, &r), 1);
        EXPECT_EQ(above, c.above) << c.map;
        EXPECT_EQ(below, c.below) << c.map;
        EXPECT_EQ(r.above, c.above);
        EXPECT_EQ(r.below, c.below);
    }
}

TEST(Tk2UnwiredCreatureSight, AllowedCreatureTypes) {
    Tk2HandMap hand(2, 1);
    const uint16_t creature = hand.writer.place(hand.writer.add_record(4, {0xFFFE, 7}), 0, 0, 0);
    Tk2CreatureWorld w(hand.load());
    Tk2AllowedOps ops{};
    gktest::tk2_creature_world_bind_allowed(ops, w);
    struct Case {
        std::vector<std::vector<uint8_t>> lists;
        uint16_t attribute;
        int want, position;
    };
    const Case cases[] = {
        {{{3, 7, 9}}, 0, 1, 2},
        {{{3, 9}}, 0, 0, 0},
        {{{3, 9}}, 0x4000, 1, 0},  // allowed everywhere
        {{{}}, 0, 0, 0},           // an empty list allows none
        {{}, 0, 0, 0},             // and so does none at all
        {{}, 0x4001, 1, 0},
    };
    for (const Case &c : cases) {
        w.allowed = c.lists;
        w.creature_attribute[7] = c.attribute;
        Tk2AllowedResult r;
        EXPECT_EQ(tk2_v1_wmproject_is_creature_allowed_on_level(creature, 0, &ops, &r), c.want);
        EXPECT_EQ(r.position, c.position);
        EXPECT_EQ(r.type, c.attribute & 0x4000 ? 0 : 7);
    }
    // A creature of unknown type is type 255.
    w.allowed = {{255}};
    w.creature_attribute[7] = 0;
    Tk2AllowedResult r;
    EXPECT_EQ(tk2_v1_wmproject_is_creature_allowed_on_level(0x0C00, 0, &ops, &r), 1);
    EXPECT_EQ(r.type, 255);
}

TEST(Tk2UnwiredCreatureSight, SmallQueries) {
    Tk2CreatureEcho r;
    auto odd = [](void *, int x, int y) { return (x + y) & 1; };
    EXPECT_EQ(tk2_v1_wmproject_19f0_0547(1, 2, odd, nullptr, &r), 1);
    EXPECT_EQ(tk2_v1_wmproject_19f0_0547(2, 2, odd, nullptr, &r), 0);
    EXPECT_EQ(tk2_v1_wmproject_19f0_0547(1, 2, nullptr, nullptr, &r), 0);
    EXPECT_EQ(r.missing, 1u);
    auto code = [](void *, int value, int c) { return value == 4 && c == 9 ? -3 : 0; };
    EXPECT_EQ(tk2_v1_wmproject_19f0_1511(4, code, nullptr, &r), 1);
    EXPECT_EQ(tk2_v1_wmproject_19f0_1511(5, code, nullptr, &r), 0);
    for (uint32_t v : {0u, 1u, 0x80000001u, 0xFFFFFFFFu, 0x00F0F0F0u})
        EXPECT_EQ(tk2_v1_wmproject_1c9a_0598(v, &r), __builtin_popcount(v)) << v;

    Tk2GdatWordOps ops{};
    ops.index = [](void *, int value) { return value > 0 ? value + 1 : -1; };
    ops.word = [](void *, int category, int index, int type, int entry) {
        return category == 9 && type == 11 && entry == 11 ? 0x100 + index : 0;
    };
    uint16_t out = 1;
    EXPECT_EQ(tk2_v1_wmproject_query_0cee_319e(5, &ops, &out, &r), 1);
    EXPECT_EQ(out, 0x106);
    EXPECT_EQ(tk2_v1_wmproject_query_0cee_319e(0, &ops, &out, &r), 1);
    EXPECT_EQ(out, 0);
}
