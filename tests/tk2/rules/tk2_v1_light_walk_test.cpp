/*
 * Checks the steps of a walk that gathers light over the squares of a map: whether a square may be
 * entered, what a floor or record adds, how that fades with distance, and how one visited node is
 * added to two running sums. The first sum collects light and the second darkening. The answers
 * share a pattern: 1 means yes or handled, 0 means no, and -1, where it occurs, means that the
 * function leaves the case undecided. The tile cache keeps the last square read, so start has to
 * succeed before its gate opens.
 */
#include "tk2/rules/tk2_v1_light_walk.h"

#include <gtest/gtest.h>

#include <functional>

// A square byte holds its class from bit 5 up and its state below: 176 is 5 << 5 | 16, and 48 is 1
// << 5 | 16. An undecided -1 must not be taken for a refusal: an open false wall gives -1, a
// closed one 0.
TEST(Tk2LightWalk, Admissions) {
    const Tk2SquareThingDesc creature{1, 2, 1, 0x0005, 4 << 10 | 3};
    // Differs from creature in the link's database alone, 5 instead of 4, so the -1 in its row
    // comes from that.
    const Tk2SquareThingDesc no_creature{1, 2, 1, 0x0005, 5 << 10 | 3};
    const Tk2SquareThingDesc door{1, 1, 0, 0x0002, 0xFFFE};
    struct Case {
        const char *name;
        // A plain function pointer would not do, because the rows with [&] capture the
        // descriptions above. They are called below while those are still alive.
        std::function<int()> call;
        int answer;
    } cases[] = {
        {"stairs block", [] { return tk2_v1_mode7_go_there_tile_admission(3 << 5); }, 0},
        {"door blocks", [] { return tk2_v1_mode7_go_there_tile_admission(4 << 5 | 2); }, 0},
        {"teleporter 176 not decided", [] { return tk2_v1_mode7_go_there_tile_admission(176); },
         -1},
        {"other teleporter blocks", [] { return tk2_v1_mode7_go_there_tile_admission(180); }, 0},
        {"closed false wall", [] { return tk2_v1_mode7_go_there_tile_admission(6 << 5); }, 0},
        {"open false wall", [] { return tk2_v1_mode7_go_there_tile_admission(6 << 5 | 4); }, -1},
        {"beyond a byte", [] { return tk2_v1_mode7_go_there_tile_admission(300); }, -1},
        {"empty wall square",
         [] { return tk2_v1_mode7_go_there_empty_class0_admission(31, -1, 0); }, 1},
        {"empty, flagged", [] { return tk2_v1_mode7_go_there_empty_class0_admission(31, -1, 1); },
         0},
        {"empty with a record",
         [] { return tk2_v1_mode7_go_there_empty_class0_admission(31, 5, 0); }, -1},
        {"raw 48", [] { return tk2_v1_mode7_go_there_class1_raw30_admission(48, 1, 0); }, 1},
        {"corridor without records",
         [] { return tk2_v1_mode7_go_there_class1_no_record_admission(32, -1, 0); }, 1},
        {"marked corridor",
         [] { return tk2_v1_mode7_go_there_class1_no_record_admission(48, -1, 0); }, -1},
        {"wall with a record",
         [] { return tk2_v1_mode7_go_there_class0_record_admission(16, 0, 1, 1); }, 0},
        {"teleporter 176 flagged", [] { return tk2_v1_mode7_go_there_class5_b0_admission(176, 1); },
         0},
        {"teleporter 184 bit 14",
         [] { return tk2_v1_mode7_go_there_class5_b8_admission(184, 0x4000); }, 0},
        {"teleporter 184 without",
         [] { return tk2_v1_mode7_go_there_class5_b8_admission(184, 0x8000); }, -1},
        {"mode 8 creature",
         [&] { return tk2_v1_mode8_class1_creature_admission(48, &creature, 14055, 0); }, 1},
        {"mode 8 other code",
         [&] { return tk2_v1_mode8_class1_creature_admission(48, &creature, 14054, 0); }, -1},
        {"mode 8 no creature",
         [&] { return tk2_v1_mode8_class1_creature_admission(48, &no_creature, 14055, 0); }, -1},
        {"mode 7 creature, near",
         [&] { return tk2_v1_mode7_class1_creature_admission(48, &creature, 6, 1, 0); }, 0},
        {"mode 7 creature, far",
         [&] { return tk2_v1_mode7_class1_creature_admission(48, &creature, 7, 1, 0); }, 1},
        {"single door",
         [&] { return tk2_v1_mode8_class4_single_db0_admission(4 << 5 | 4, &door, 14055, 0); }, 1},
        {"door state 3",
         [&] { return tk2_v1_mode8_class4_single_db0_admission(4 << 5 | 3, &door, 14055, 0); }, -1},
    };
    for (const Case &c : cases) EXPECT_EQ(c.call(), c.answer) << c.name;
}

TEST(Tk2LightWalk, Terms) {
    // The first sum takes c and a, the second b, after the falloff. At distance 2 that is 20 - 14
    // = 6 plus 50 - 22 = 28, while b would fall from 10 to below 0 and is held at 2. The minimum
    // does not lift a term that was 0 to begin with, as the row for distance 8 shows.
    struct Acc {
        int d, a, b, c, sum1, sum2;
    } acc[] = {
        {0, 50, 40, 20, 70, 40},      // nothing falls off at distance 0
        {2, 50, 10, 20, 6 + 28, 2},   // c - 14, a - 22, b held at 2
        {8, 0, 0, 50, 3, 0},          // c held at 3
        {9, 100, 0, 50, 50 + 10, 0},  // beyond 8 c stays; falloff of distance 5 on a
    };
    for (const Acc &c : acc) {
        int16_t s1 = 0, s2 = 0;
        ASSERT_EQ(tk2_v1_mode7_light_accumulate_tile(c.d, c.a, c.b, c.c, &s1, &s2), 1);
        EXPECT_EQ(s1, c.sum1) << c.d;
        EXPECT_EQ(s2, c.sum2) << c.d;
    }
    int16_t s = 0;
    // A negative distance or a missing sum is refused.
    EXPECT_EQ(tk2_v1_mode7_light_accumulate_tile(-1, 1, 1, 1, &s, &s), 0);
    EXPECT_EQ(tk2_v1_mode7_light_accumulate_tile(1, 1, 1, 1, &s, nullptr), 0);

    // The fourth field of the description picks the output: 0 goes to out1, 1 to out2. At offsets
    // 1 and 1 half of 200 is left, so out2 is 100. A value with bit 15 set counts just when the
    // flags also carry 0x0100, as 0x0110 does. With a last field of 3 instead of 4 the call is
    // refused.
    struct Floor {
        Tk2LightFloorDesc f;
        int a, b, out1, out2, answer;
    } floors[] = {
        {{1, 0x0010, 200, 0, 4}, 0, 0, 200, 0, 1},
        {{1, 0x0010, 200, 1, 4}, 1, 1, 0, 100, 1},        // darkening at distance 2: 50%
        {{1, 0x0010, 0x8000 | 80, 0, 4}, 0, 0, 0, 0, 1},  // negative value without a strong light
        {{1, 0x0110, 0x8000 | 80, 0, 4}, 0, 0, 80, 0, 1},
        {{1, 0x00FF, 200, 0, 4}, 0, 0, 0, 0, 1},  // no light
        {{1, 0x0010, 200, 1, 4}, 4, 9, 0, 0, 1},  // beyond the table: 0%
        {{1, 0x0010, 200, 0, 3}, 0, 0, -1, -1, 0},
    };
    for (const Floor &c : floors) {
        // Starting at -1 shows that a refused call leaves both outputs alone, while an accepted
        // one writes 0 for no light.
        int o1 = -1, o2 = -1;
        EXPECT_EQ(tk2_v1_mode7_flags4_floor_terms(&c.f, c.a, c.b, &o1, &o2), c.answer);
        EXPECT_EQ(o1, c.out1);
        EXPECT_EQ(o2, c.out2);
    }

    // For kind 15 the term is the value from bit 9 up, but it depends on the low bits: 2 | 7 << 9
    // gives 7 and 1 | 7 << 9 gives 0. For kind 14, 0xFF80 and 0xFF81 differ in bit 0 alone, and
    // the second gives 0. An unknown kind leaves out at -9.
    struct Dark {
        int kind;
        uint16_t value;
        int c, out, answer;
    } dark[] = {{14, 0xFF80, 100, 5, 1},   {14, 0xFF81, 100, 0, 1},   {15, 48 | 5 << 9, 0, 5, 1},
                {15, 2 | 7 << 9, 0, 7, 1}, {15, 1 | 7 << 9, 0, 0, 1}, {3, 0, 0, -9, 0}};
    for (const Dark &c : dark) {
        int out = -9;
        EXPECT_EQ(tk2_v1_mode7_record_darkness_term(c.kind, c.value, c.c, &out), c.answer);
        EXPECT_EQ(out, c.out) << c.kind << "/" << c.value;
    }
}

TEST(Tk2LightWalk, NodesAndCache) {
    // At distance 1 the falloff is 10, so this value of 60 reaches the first sum as 50.
    const Tk2LightFloorDesc floor{1, 0x0010, 60, 0, 4};
    const Tk2LightTileDesc pit{1, 2 << 5, 1, 0xFFFF, 0x0010, 0};
    const Tk2LightTileDesc teleporter{1, 5 << 5, 1, 1 << 10, 0x0010, 0};
    const Tk2LightTileDesc wall{1, 0, 1, 0xFFFF, 0x0010, 0};
    const Tk2LightTileDesc corridor{1, 48, 2, 4 << 10, 0x0010, 0};
    const Tk2LightRecordDesc source{1, 1, 0, 1, 1, 1, 0, 1, 40, 1, 0, 0x8000 | 12, 30};
    struct Case {
        const char *name;
        // An answer of 1 with both sums at 0 means the node was handled but had nothing to add, as
        // for the pit, the teleporter or disabled light. A node that carries both a floor and a
        // tile description is ambiguous and gives -1.
        Tk2LightWalkNode node;
        int answer, sum1, sum2;
    } cases[] = {
        {"not sampled", {0x00, 2, 4, 1, 1, 0, 0, &floor, nullptr, nullptr}, 0, 0, 0},
        {"floor terms off", {0x10, 0, 4, 1, 1, 0, 0, &floor, nullptr, nullptr}, 0, 0, 0},
        {"floor light at distance 1", {0x10, 2, 4, 1, 1, 0, 0, &floor, nullptr, nullptr}, 1, 50, 0},
        {"both descriptions", {0x10, 2, 4, 1, 1, 0, 0, &floor, &pit, nullptr}, -1, 0, 0},
        {"pit without records", {0x10, 2, 4, 1, 1, 0, 0, nullptr, &pit, nullptr}, 1, 0, 0},
        {"teleporter", {0x10, 2, 4, 1, 1, 0, 0, nullptr, &teleporter, nullptr}, 1, 0, 0},
        {"wall has no terms", {0x10, 2, 4, 1, 1, 0, 0, nullptr, &wall, nullptr}, -1, 0, 0},
        {"light disabled", {0x10, 2, 3, 1, 0, 0, 0, nullptr, &corridor, &source}, 1, 0, 0},
        // terms at distance 1: darkness 12 - 10, source 30 - 10, light 40 - 6
        {"lit square at distance 1",
         {0x10, 2, 3, 1, 1, 0, 0, nullptr, &corridor, &source},
         1,
         34 + 2,
         20},
        {"unknown kind", {0x10, 2, 5, 1, 1, 0, 0, nullptr, &corridor, &source}, -1, 0, 0},
    };
    for (const Case &c : cases) {
        int16_t s1 = 0, s2 = 0;
        EXPECT_EQ(tk2_v1_mode7_on_node(&c.node, &s1, &s2), c.answer) << c.name;
        EXPECT_EQ(s1, c.sum1) << c.name;
        EXPECT_EQ(s2, c.sum2) << c.name;
    }

    int reads = 0;
    // Counts its calls, so the checks can tell a cached square from a fresh read; x = 5 plays a
    // square that cannot be read.
    auto reader = [](void *ctx, int, int x, int) {
        ++*static_cast<int *>(ctx);
        return x == 5 ? -1 : 0x30 | x;
    };
    Tk2Mode7TileCache cache{};
    EXPECT_EQ(tk2_v1_mode7_tile_cache_action23_gate(&cache), 0);
    EXPECT_EQ(tk2_v1_mode7_tile_cache_start(&cache, 1, 2, 3, reader, &reads), 1);
    // The same map and square again is answered from the cache, so reads stays at 1.
    EXPECT_EQ(tk2_v1_mode7_tile_cache_start(&cache, 1, 2, 3, reader, &reads), 1);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(tk2_v1_mode7_tile_cache_action23_gate(&cache), 1);
    EXPECT_EQ(tk2_v1_mode7_tile_cache_node(&cache, 0x02, 1, 3, 3, reader, &reads), 1);
    EXPECT_EQ(reads, 1);  // bits 1 and 3 are both needed
    EXPECT_EQ(tk2_v1_mode7_tile_cache_node(&cache, 0x0A, 1, 3, 3, reader, &reads), 1);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(cache.x, 3);
    // Map 64 is refused, and so is a square the reader fails on. After these the gate is closed
    // again, although earlier starts had opened it.
    EXPECT_EQ(tk2_v1_mode7_tile_cache_start(&cache, 64, 0, 0, reader, &reads), 0);
    EXPECT_EQ(tk2_v1_mode7_tile_cache_start(&cache, 1, 5, 0, reader, &reads), 0);
    EXPECT_EQ(tk2_v1_mode7_tile_cache_action23_gate(&cache), 0);
}
