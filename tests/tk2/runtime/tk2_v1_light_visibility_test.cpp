/*
 * Exercises the light walks over an 8 by 8 map, from their generator word and work nodes up to the
 * light a level finally receives. The wide walk marks distances from a start square, and the
 * radius walk asks a node callback about the squares it reaches, which may add light to the shared
 * visibility record. Both draw turns from a generator word that is passed on from one walk to the
 * next. The totals become readable only once a commit has matched both walks' proofs, and a later
 * walk withdraws them.
 */
#include "tk2/runtime/tk2_v1_light_visibility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>
#include <vector>

namespace {

// An open 8 x 8 map 3: every step inside costs 1, a step off the map is
// refused; `refuse_all` refuses every step. The node callback notes the
// squares it is asked about and refuses the start when told to.
struct Open {
    bool refuse_all = false;
    bool refuse_start = false;
    std::vector<std::tuple<int, int, int>> asked;  // x, y, phase
};
int32_t open_tile(void *c, int map, int x, int y, int direction, int, int *m, int *nx, int *ny, int *m2, int *x2,
                  int *y2) {
    // Direction 0 lowers y, 1 raises x, 2 raises y and 3 lowers x. The second target square is set
    // to -1 first, so it names none even when the step is refused.
    static const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    *m2 = *x2 = *y2 = -1;
    if (static_cast<Open *>(c)->refuse_all) return 0;
    *m = map;
    *nx = x + dx[direction];
    *ny = y + dy[direction];
    // The 1 is the cost of the step, and 0 refuses it.
    return *nx >= 0 && *ny >= 0 && *nx < 8 && *ny < 8 ? 1 : 0;
}
int32_t note_node(void *c, int, int x, int y, int, int, int, int phase) {
    Open &o = *static_cast<Open *>(c);
    o.asked.emplace_back(x, y, phase);
    // Phase 3 is the question about the start square; the squares reached after it arrive as phase
    // 4. A negative answer to phase 3 refuses the walk as a whole.
    return phase == 3 && o.refuse_start ? -1 : 0;
}

}  // namespace

TEST(Tk2LightVisibility, GeneratorWord) {
    // The word shifts right, and 0xB400 is mixed in when the bit shifted out was 1. So 2 becomes
    // 1, while 3 becomes 1 with 0xB400 added, 0xB401.
    EXPECT_EQ(tk2_v1_1c9a_light_walk_rng_advance(1), 0xB400);
    EXPECT_EQ(tk2_v1_1c9a_light_walk_rng_advance(2), 1);
    EXPECT_EQ(tk2_v1_1c9a_light_walk_rng_advance(3), 0xB401);
    EXPECT_EQ(tk2_v1_1c9a_light_extended_search(551), 0);
    EXPECT_EQ(tk2_v1_1c9a_light_extended_search(14055), 0);
    EXPECT_EQ(tk2_v1_1c9a_light_extended_search(0x2008), 1);
}

TEST(Tk2LightVisibility, WorkNodesAndTheirPositions) {
    // Two grids of 32 by 32 nodes lie end to end, the primary map's first and the secondary's from
    // 1024 on. Within a grid the node of (x, y) is at x * 32 + y.
    std::vector<Tk2LightWorkNode> nodes(2 * 32 * 32);
    struct Place {
        int map, x, y, placed;
        // x takes the low five bits, y the next five and the map the six above: 5 + 7 * 32 + 3 *
        // 1024 = 3301. The largest values, 63, 31 and 31, fill the word to 0xFFFF, so map 64 or a
        // coordinate of 32 has no room and is refused.
        uint16_t position;
    } places[] = {
        {3, 5, 7, 1, 5 | 7 << 5 | 3 << 10}, {63, 31, 31, 1, 0xFFFF}, {64, 0, 0, 0, 0}, {3, 32, 0, 0, 0},
        {3, 0, 32, 0, 0},                   {-1, 0, 0, 0, 0},         {3, -1, 0, 0, 0},
    };
    for (const Place &p : places) {
        // 0x1234 must still be there after a refusal; a half-written position would make the node
        // answer for a wrong square.
        Tk2LightWorkNode n{9, 0, 0x1234};
        EXPECT_EQ(tk2_v1_1c9a_light_work_node_position(&n, p.map, p.x, p.y), p.placed) << p.map << " " << p.x;
        EXPECT_EQ(n.position, p.placed ? p.position : 0x1234) << p.map << " " << p.x;
    }
    EXPECT_EQ(tk2_v1_1c9a_light_work_node_position(nullptr, 3, 5, 7), 0);
    // Map 3 primary, map 8 secondary: the node of (8, 2, 4) in the second
    // grid holds cost 6; (3, 5, 7) in the first holds 4.
    ASSERT_EQ(tk2_v1_1c9a_light_work_node_position(&nodes[5 * 32 + 7], 3, 5, 7), 1);
    nodes[5 * 32 + 7].cost = 4;
    ASSERT_EQ(tk2_v1_1c9a_light_work_node_position(&nodes[1024 + 2 * 32 + 4], 8, 2, 4), 1);
    nodes[1024 + 2 * 32 + 4].cost = 6;
    struct Score {
        // A cost is read only if the node carries the packed position asked for, which keeps an
        // unused node from passing for a cost of 0.
        int map, x, y, read, cost;
    } scores[] = {
        {3, 5, 7, 1, 4}, {8, 2, 4, 1, 6}, {3, 2, 4, 0, 0},  // the first grid's node there holds no position
        {9, 5, 7, 0, 0},                                     // neither grid's map
        {3, 32, 0, 0, 0},
    };
    for (const Score &c : scores) {
        uint8_t cost = 0;
        EXPECT_EQ(tk2_v1_1c9a_light_work_node_score(nodes.data(), c.map, 3, 8, c.x, c.y, &cost), c.read)
            << c.map << " " << c.x << " " << c.y;
        EXPECT_EQ(cost, c.cost);
    }
    uint8_t cost = 0;
    EXPECT_EQ(tk2_v1_1c9a_light_work_node_score(nullptr, 3, 3, 8, 5, 7, &cost), 0);
    EXPECT_EQ(tk2_v1_1c9a_light_work_node_score(nodes.data(), 3, 3, 8, 5, 7, nullptr), 0);
}

TEST(Tk2LightVisibility, NodeDecisionsAndTheirDirections) {
    // Word 6: advanced 3, turn step 3, direction (d - 1 + 0); word 7:
    // advanced 0xB403, turn step 3, direction (d - 1 + 1).
    struct Decision {
        uint16_t word;
        int direction, flag;
        // The parts from low to high: the advanced word in 16 bits, the turn step in 8, the
        // direction in 8, then the kind, which is 5 without the flag and 7 with it. Word 0 with
        // direction 0 wraps to direction 3.
        uint64_t packed;
    } decisions[] = {
        {6, 2, 0, 3 | 3u << 16 | 1u << 24 | 5ull << 32},
        {7, 2, 1, 0xB403 | 3u << 16 | 2u << 24 | 7ull << 32},
        {0, 0, 0, 0 | 0u << 16 | 3u << 24 | 5ull << 32},
    };
    for (const Decision &d : decisions)
        EXPECT_EQ(tk2_v1_1c9a_light_node_decision(d.word, d.direction, d.flag), d.packed) << d.word;

    const uint64_t five = tk2_v1_1c9a_light_node_decision(6, 2, 0);   // direction 1, step 3
    const uint64_t seven = tk2_v1_1c9a_light_node_decision(6, 2, 1);  // the same, kind 7
    // A kind other than 5 and 7, which has to give no attempt at all.
    const uint64_t other = (uint64_t)6 << 32 | 1u << 24;             // kind 6
    EXPECT_EQ(tk2_v1_1c9a_light_node_next_direction(&five, 0), 1);
    // The second argument turns the stored direction 1 clockwise modulo 4: 1 + 2 = 3, and 1 + 3
    // wraps to 0. A missing node gives 255, which is no direction.
    EXPECT_EQ(tk2_v1_1c9a_light_node_next_direction(&five, 2), 3);
    EXPECT_EQ(tk2_v1_1c9a_light_node_next_direction(&five, 3), 0);
    EXPECT_EQ(tk2_v1_1c9a_light_node_next_direction(nullptr, 1), 255);
    // The first four attempts keep adding the step 3 to direction 1 modulo 4, giving 0, 3, 2 and
    // 1, so each direction is tried once. Kind 7 has two more, answering 5 and 4: attempt 4 needs
    // flag 0x8 or 0x100, attempt 5 needs 0x10 or 0x100. 255 means there is nothing to try.
    struct Attempt {
        const uint64_t *node;
        uint32_t flags;
        int attempt, direction;
    } attempts[] = {
        {&five, 0, 0, 0},       {&five, 0, 1, 3},       {&five, 0, 2, 2},      {&five, 0, 3, 1},
        {&five, 0x118, 4, 255},  // kind 5 has four attempts
        {&seven, 0, 3, 1},      {&seven, 0x8, 4, 5},    {&seven, 0x100, 4, 5}, {&seven, 0x10, 4, 255},
        {&seven, 0x10, 5, 4},   {&seven, 0x100, 5, 4},  {&seven, 0x8, 5, 255}, {&seven, 0x118, 6, 255},
        {&other, 0, 0, 255},    {&five, 0, -1, 255},    {nullptr, 0, 0, 255},
    };
    for (const Attempt &a : attempts)
        EXPECT_EQ(tk2_v1_1c9a_light_node_attempt_direction(a.node, a.flags, a.attempt), a.direction)
            << a.attempt << " " << a.flags;
}

TEST(Tk2LightVisibility, StartTeleporterActionsAndDestinationAdmission) {
    // Trying the whole range 0 to 29 shows that just the four named actions say yes, not merely
    // that those four do.
    for (int action = 0; action < 30; ++action)
        EXPECT_EQ(tk2_v1_1c9a_light_action_prefetches_start_teleporter(action),
                  action == 1 || action == 3 || action == 11 || action == 12)
            << action;
    // Admission is 0 for accepted and -1 for refused. The accepted values are not one run: 34 and
    // 35 are refused between 33 and 36, and 94 right after 93.
    struct Value {
        int value, admission;
    } values[] = {{31, -1}, {32, 0}, {33, 0}, {34, -1}, {35, -1}, {36, 0}, {94, -1}, {93, 0}, {95, -1}, {96, -1}, {0, -1}};
    for (const Value &v : values)
        EXPECT_EQ(tk2_v1_1c9a_light_arg6_destination_admission(v.value), v.admission) << v.value;
}

TEST(Tk2LightVisibility, WideWalkMarksDistances) {
    Tk2VisibilityRecord r;
    // Map 3 with width 8 is the primary grid, and -1 leaves the record without a secondary one.
    tk2_v1_1c9a_light_visibility_reset(&r, 3, 8, -1, 0);
    Open o;
    uint16_t word = 1;
    ASSERT_EQ(tk2_v1_1c9a_light_mode8_frontier_with_rng(&r, 3, 4, 4, open_tile, &o, &word), 1);
    EXPECT_EQ(r.primary[4 * 32 + 4], 1);  // the start: distance 0
    for (auto [x, y] : {std::pair{4, 3}, std::pair{5, 4}, std::pair{4, 5}, std::pair{3, 4}})
        EXPECT_EQ(r.primary[x * 32 + y], 2) << x << "," << y;
    // Marks hold the distance plus one, so that 0 can mean not reached. The square (6, 4) is two
    // steps from (4, 4) and holds 3.
    EXPECT_EQ(r.primary[6 * 32 + 4], 3);
    EXPECT_EQ(r.walk_done, 1);
    EXPECT_NE(word, 1);
    // A tile callback that refuses every step: the start alone, and a success.
    o.refuse_all = true;
    ASSERT_EQ(tk2_v1_1c9a_light_mode8_frontier(&r, 3, 2, 2, open_tile, &o), 1);
    // Counting the whole grid also shows that the second walk dropped the marks of the first: a
    // single square is left, the new start.
    int marked = 0;
    for (uint8_t v : r.primary) marked += v != 0;
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(r.primary[2 * 32 + 2], 1);
    // Off the record's map, or past its width: refused.
    EXPECT_EQ(tk2_v1_1c9a_light_mode8_frontier(&r, 2, 2, 2, open_tile, &o), 0);
    // With width 8 the last column is 7, so x = 8 is already outside.
    EXPECT_EQ(tk2_v1_1c9a_light_mode8_frontier(&r, 3, 8, 2, open_tile, &o), 0);
}

TEST(Tk2LightVisibility, RadiusWalkAsksOnlyWhatItReaches) {
    Tk2VisibilityRecord r;
    tk2_v1_1c9a_light_visibility_reset(&r, 3, 8, -1, 0);
    Open o;
    uint16_t word = 7;
    // The last number before the callbacks is the radius. From the corner (0, 0) directions 0 and
    // 3 leave the map, so only two neighbours can be asked about.
    ASSERT_EQ(tk2_v1_1c9a_light_mode7_frontier_with_rng(&r, 3, 0, 0, 1, 1, open_tile, note_node, &o, &word), 1);
    // The start, then its two neighbours inside the map, each once.
    std::multiset<std::tuple<int, int, int>> asked(o.asked.begin(), o.asked.end());
    // Compared as a multiset because the generator word may change the order of the neighbours,
    // while a square asked about twice would still show.
    EXPECT_EQ(asked, (std::multiset<std::tuple<int, int, int>>{{0, 0, 3}, {1, 0, 4}, {0, 1, 4}}));
    // Radius 2 reaches the neighbours' neighbours too.
    o.asked.clear();
    ASSERT_EQ(tk2_v1_1c9a_light_mode7_frontier_with_rng(&r, 3, 0, 0, 1, 2, open_tile, note_node, &o, &word), 1);
    EXPECT_GT(o.asked.size(), 3u);
    // A refused start fails and leaves the grids as the reset left them.
    tk2_v1_1c9a_light_visibility_reset(&r, 3, 8, -1, 0);
    // A copy taken right after the reset, so that any mark written before the start was refused is
    // caught by the comparison.
    const Tk2VisibilityRecord before = r;
    o.refuse_start = true;
    EXPECT_EQ(tk2_v1_1c9a_light_mode7_frontier_with_rng(&r, 3, 0, 0, 1, 3, open_tile, note_node, &o, &word), 0);
    EXPECT_EQ(std::memcmp(r.primary, before.primary, sizeof r.primary), 0);
    EXPECT_EQ(std::memcmp(r.secondary, before.secondary, sizeof r.secondary), 0);
    EXPECT_EQ(tk2_v1_1c9a_light_mode7_frontier_with_rng(&r, 3, 0, 0, 1, 0, open_tile, note_node, &o, &word), 0);
}

TEST(Tk2LightVisibility, MarksAndLevelInputs) {
    Tk2VisibilityRecord r;
    // A width of 40 exceeds the 32 columns of a grid, so the primary map is turned down and its
    // fields say none, while the secondary map 5 with width 6 is taken.
    tk2_v1_1c9a_light_visibility_reset(&r, 3, 40, 5, 6);
    EXPECT_EQ(r.primary_map, -1);
    EXPECT_EQ(r.primary_width, 0);
    EXPECT_EQ(r.secondary_map, 5);
    // Distance 254 is the largest that can be marked, as it is stored as 255; one more would wrap
    // the byte to 0, which means not reached.
    EXPECT_EQ(tk2_v1_1c9a_light_visibility_mark(&r, 5, 5, 31, 254), 1);
    EXPECT_EQ(r.secondary[5 * 32 + 31], 255);
    EXPECT_EQ(tk2_v1_1c9a_light_visibility_mark(&r, 5, 6, 0, 1), 0);    // past the width
    EXPECT_EQ(tk2_v1_1c9a_light_visibility_mark(&r, 5, 0, 0, 255), 0);  // too far
    // The mark lands on the square given second, (1, 1) of map 5, as 3 + 1 = 4. Map 9, named
    // first, is not in the record, and the call still succeeds.
    EXPECT_EQ(tk2_v1_1c9a_light_visibility_mark_action27(&r, 9, 0, 0, 5, 1, 1, 3), 1);
    EXPECT_EQ(r.secondary[1 * 32 + 1], 4);
    EXPECT_EQ(tk2_v1_1c9a_light_visibility_or_mask(&r, 5, 1, 1, 0x80), 1);
    // The mask is added to the mark, 4 with 0x80 giving 0x84, and the distance below it stays
    // readable.
    EXPECT_EQ(r.secondary[1 * 32 + 1], 0x84);
    EXPECT_EQ(tk2_v1_1c9a_light_visibility_project_teleporter(&r, 5, 2, 3), 1);
    EXPECT_EQ(r.projected, 1);
    // Map 3 was turned down at the reset for its width, so the record has no grid to project onto.
    EXPECT_EQ(tk2_v1_1c9a_light_visibility_project_teleporter(&r, 3, 2, 3), 0);

    // A walk alone gives no level inputs: they wait for a commit.
    tk2_v1_1c9a_light_visibility_reset(&r, 3, 8, -1, 0);
    Open o;
    ASSERT_EQ(tk2_v1_1c9a_light_mode8_frontier(&r, 3, 4, 4, open_tile, &o), 1);
    int16_t light = 1, dark = 1;
    uint32_t commit = 1;
    EXPECT_EQ(tk2_v1_1c9a_light_visibility_level_inputs(&r, 3, &light, &dark, &commit), 0);
    int count = 0;
    // Gives light that falls by one per step and a darkness of 1 per square, so both sums show how
    // many squares were visited and how far off they were.
    auto cell = [](void *, int, int, int, int distance, int16_t *l, int16_t *d) -> int32_t {
        *l = (int16_t)(10 - distance);
        *d = 1;
        return 0;
    };
    ASSERT_EQ(tk2_v1_1c9a_light_mode7_observed_cells(&r, 1, cell, nullptr, &count), 1);
    EXPECT_EQ(count, 5);  // the start and its four neighbours
    // The start gives 10 and each of its four neighbours 9, together 46. These sums alone still do
    // not make the level inputs available, as the last check confirms.
    EXPECT_EQ(r.light, 10 + 4 * 9);
    EXPECT_EQ(r.darkness, 5);
    EXPECT_EQ(tk2_v1_1c9a_light_visibility_level_inputs(&r, 3, &light, &dark, &commit), 0);
}

namespace {

// The node callback of a proved radius walk: every square it is asked about
// adds 3 light and 1 darkness to the record.
struct Lit {
    // Both callbacks of a walk receive the same context pointer, so this one carries the map for
    // the tile callback and the record for the node callback.
    Open open;
    Tk2VisibilityRecord *record = nullptr;
};
int32_t tile_of(void *c, int map, int x, int y, int d, int cost, int *m, int *nx, int *ny, int *m2, int *x2, int *y2) {
    return open_tile(&static_cast<Lit *>(c)->open, map, x, y, d, cost, m, nx, ny, m2, x2, y2);
}
int32_t light_node(void *c, int, int, int, int, int, int, int) {
    Tk2VisibilityRecord *r = static_cast<Lit *>(c)->record;
    r->light = (int16_t)(r->light + 3);
    r->darkness = (int16_t)(r->darkness + 1);
    return 0;
}
// Both receipt callbacks answer 1, so the proofs in these tests never fail on their account.
const Tk2LightReceiptCallbacks kReceipts{nullptr, [](void *, int, int, int, int, int) -> int32_t { return 1; },
                                         [](void *, int, int, int, int) -> int32_t { return 1; }};

}  // namespace

TEST(Tk2LightVisibility, LevelInputsOnlyAfterACommit) {
    Tk2VisibilityRecord r;
    tk2_v1_1c9a_light_visibility_reset(&r, 3, 8, -1, 0);
    Lit lit;
    lit.record = &r;
    uint16_t word = 5;
    Tk2LightWalkProof wide{}, radius{};
    // The wide walk has to run first, because the radius walk continues with the word it leaves
    // behind. The equal words checked below are the link between the two proofs.
    ASSERT_EQ(tk2_v1_1c9a_light_mode8_frontier_with_proof(&r, 3, 4, 4, tile_of, &lit, &word, &wide, &kReceipts), 1);
    ASSERT_EQ(tk2_v1_1c9a_light_mode7_frontier_with_proof(&r, 3, 4, 4, 0, 2, tile_of, light_node, &lit, &word, &radius,
                                                          &kReceipts),
              1);
    EXPECT_EQ(wide.mode, 8);
    EXPECT_EQ(radius.mode, 7);
    EXPECT_EQ(wide.word_after, radius.word_before);
    EXPECT_GT(r.light, 0);
    int16_t light = 0, dark = 0;
    uint32_t commit = 0;
    // Two proved walks have gathered light, yet it stays unreadable until the commit.
    EXPECT_EQ(tk2_v1_1c9a_light_visibility_level_inputs(&r, 3, &light, &dark, &commit), 0);
    // The request repeats what the walks used: map 3, square (4, 4), radius 2 and the word after
    // the radius walk. The six checks must be non-zero.
    Tk2LightCommitRequest q{3, 4, 4, 2, word, 0, {1, 2, 3, 4, 5, 6}};
    Tk2LightCommitRequest stale = q;
    // A word one off no longer matches the end of the radius walk, so the commit is refused. That
    // refusal must not spoil the proofs, since the correct request still succeeds afterwards.
    stale.word = (uint16_t)(word + 1);
    EXPECT_EQ(tk2_v1_light_terminal_receipt_commit(&r, &wide, &radius, &stale), 0);
    Tk2LightCommitRequest unchecked = q;
    unchecked.checks[5] = 0;
    EXPECT_EQ(tk2_v1_light_terminal_receipt_commit(&r, &wide, &radius, &unchecked), 0);
    ASSERT_EQ(tk2_v1_light_terminal_receipt_commit(&r, &wide, &radius, &q), 1);
    ASSERT_EQ(tk2_v1_1c9a_light_visibility_level_inputs(&r, 3, &light, &dark, &commit), 1);
    EXPECT_EQ(light, r.light);
    EXPECT_EQ(dark, r.darkness);
    // The commit value is non-zero for committed inputs, and a map other than the record's gets
    // none.
    EXPECT_NE(commit, 0u);
    EXPECT_EQ(tk2_v1_1c9a_light_visibility_level_inputs(&r, 2, &light, &dark, &commit), 0);
    // A new walk takes them away again.
    ASSERT_EQ(tk2_v1_1c9a_light_mode8_frontier(&r, 3, 4, 4, tile_of, &lit), 1);
    EXPECT_EQ(tk2_v1_1c9a_light_visibility_level_inputs(&r, 3, &light, &dark, &commit), 0);

    // Radius 0: the zero-radius proof after a wide walk commits with no light.
    uint16_t w0 = 9;
    ASSERT_EQ(tk2_v1_1c9a_light_mode8_frontier_with_proof(&r, 3, 4, 4, tile_of, &lit, &w0, &wide, &kReceipts), 1);
    // Takes the place of a radius walk when there is no radius to cover: it draws no new word, so
    // w0 from the wide walk serves both the proof and the request.
    ASSERT_EQ(tk2_v1_1c9a_light_mode7_zero_radius_proof(&r, 3, 4, 4, w0, 1, &radius), 1);
    Tk2LightCommitRequest zero{3, 4, 4, 0, w0, 1, {1, 2, 3, 4, 5, 6}};
    ASSERT_EQ(tk2_v1_light_terminal_receipt_commit(&r, &wide, &radius, &zero), 1);
    ASSERT_EQ(tk2_v1_1c9a_light_visibility_level_inputs(&r, 3, &light, &dark, &commit), 1);
    EXPECT_EQ(light, 0);
    EXPECT_EQ(tk2_v1_1c9a_light_mode7_zero_radius_proof(&r, 3, 4, 4, w0, 0, &radius), 0);
    // A proved walk without somewhere to put its proof is refused.
    EXPECT_EQ(tk2_v1_1c9a_light_mode8_frontier_with_proof(&r, 3, 4, 4, tile_of, &lit, &w0, nullptr, &kReceipts), 0);
}
