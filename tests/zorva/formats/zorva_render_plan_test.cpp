// The level view render plan over copies of the synthetic LEV01.DGN: the
// hand-off and provenance receipts, the plan's commands and quads, its
// blocking rules, and the binders run after it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_disc_files.h"
#include "zorva/formats/zorva_render_plan.h"

namespace {

// The pointer borrows the string's bytes, so the string must outlive its use; the length is passed
// separately by callers, since the data holds zero bytes.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Byte offsets into the file: the block starts at 2048, and the grid follows 56 bytes and then 3 *
// 24 more, so it begins at 2176.
constexpr size_t k_block = 2048;
constexpr size_t k_grid = k_block + 56 + 3 * 24;
// Squares are stored row by row, 64 to a row and 8 bytes each: (1, 2) is square 129, at 2176 +
// 1032 = 3208. Nothing checks the range, and an x of 64 would land in the next row.
size_t square_at(int x, int y) { return k_grid + 8 * (size_t)(y * 64 + x); }

// All 8 bytes are copied, so the target also names whatever record the source names. That makes a
// wall when the source is (0, 0), and a doubly named record when it is the door.
void copy_square(std::string &b, int from_x, int from_y, int x, int y) {
    b.replace(square_at(x, y), 8, b.substr(square_at(from_x, from_y), 8));
}

// One 8-byte object record with its square in bytes 1 and 2. The braces build the string from a
// list of characters, so the zero bytes stay in it; a C string literal would end at the first one.
// Byte 4 is the value a later test overwrites.
std::string item(int x, int y) { return std::string{0x10, (char)x, (char)y, 0, 5, 1, 0, 2}; }

// LEV01.DGN with its placed objects replaced: the floor objects on (fx, fy)
// (the item, the decoration and the sensor), and either the three wall
// objects or, in their 40 bytes, five more items out of every view used
// here.
std::string level_file(bool walls, int fx, int fy) {
    // This is a copy, so the edits below leave the shared fixture as it was for the other tests.
    std::string b = gktest::zorva_disc_file("LEV01.DGN");
    // The word at 0x34 counts from the start of the block, so the block's own offset is added to
    // get a file offset.
    const size_t objects = k_block + gktest::get_be32(b, k_block + 0x34);
    std::string records = item(fx, fy);
    if (!walls) {
        // The five fillers take 5 * 8 = 40 bytes, the same as the wall records (12 + 12 + 16).
        // They must come right after the first item, because records follow one another in the
        // order of the section counts.
        for (int k = 0; k < 5; ++k) records += item(6, 4);
    }
    records += std::string{0x11, (char)fx, (char)fy, 0, 0, 2, 1, 0, 0, 0, 0, 0};
    records += std::string{0x12, (char)fx, (char)fy, 0, 0, 2, 0, 0, 0, 0, 0, 1, 3, 1, 1, 2};
    // One count for each section, in the order the records are appended: 0x10, 0x11, 0x12, then
    // 0x20, 0x21, 0x22.
    uint32_t counts[6] = {1, 1, 1, 1, 1, 1};
    if (walls) {
        records += std::string{0x20, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0};
        records += std::string{0x21, 1, 0, 1, 1, 0, 4, 2, 0, 0, 0, 0};
        records += std::string{0x22, 0, 0, 1, 2, 0, 0, 2, 0, 7, 0, 0, 4, 1, 2, 3};
    } else {
        // Six items are the one on (fx, fy) and the five fillers; the wall sections become empty,
        // so no wall record is expected after the floor ones.
        counts[0] = 6;
        counts[3] = counts[4] = counts[5] = 0;
    }
    // The six 16-bit counts fill objects + 4 to objects + 15, and the records begin directly after
    // them at objects + 16.
    for (int s = 0; s < 6; ++s) gktest::put_be16(b, objects + 4 + 2 * s, counts[s]);
    // Either choice gives 76 bytes of records, so the file keeps its length and whatever lies
    // behind the objects keeps its offset.
    b.replace(objects + 16, records.size(), records);
    return b;
}

// Out of sight of the poses the tests use.
constexpr int k_away_x = 6, k_away_y = 4;

// Callers pass temporaries, so the bytes can be gone before the level is used; a loader that kept
// pointers into them would break these tests. The check is an EXPECT because an ASSERT cannot be
// used in a function that returns a value.
std::unique_ptr<ZorvaLevel> load(const std::string &b) {
    auto level = std::make_unique<ZorvaLevel>();
    EXPECT_EQ(zorva_v1_level_load(level.get(), u8(b), b.size(), 1), 0);
    return level;
}

// Keeps the command table alive as long as the plan that counts it. Only the first
// plan.command_count commands are meaningful.
struct Plan {
    ZorvaDgnPlanCommand commands[ZORVA_DGN_PLAN_CAPACITY];
    ZorvaDgnRenderPlan plan;
};

std::unique_ptr<Plan> build(const ZorvaLevel *level, int x, int y, int facing,
                            int capacity = ZORVA_DGN_PLAN_CAPACITY) {
    auto p = std::make_unique<Plan>();
    // A return of 0 means that the plan was filled in, not that it can be drawn: a refused view
    // also returns 0 and is told by plan.blocked.
    EXPECT_EQ(zorva_v1_level_build_dgn_view_render_plan(level, x, y, facing, p->commands, capacity,
                                                        &p->plan),
              0);
    return p;
}

TEST(ZorvaRenderPlan, StatusNames) {
    // The codes just outside the range, -1 and 15, show the two fallbacks: the hand-off name
    // becomes "unknown", while the provenance name becomes "missing", the same as for code 0.
    // Codes such as 6 and 12 have a hand-off name but no provenance name.
    const struct {
        int code;
        const char *handoff, *provenance;
    } cases[] = {
        {-1, "unknown", "missing"},
        {0, "missing", "missing"},
        {1, "ready-mesh", "ready-no-structure1f"},
        {2, "blocked-no-geometry", "ready-direct-structure1f"},
        {5, "blocked-structure-semantics", "ready-resolved-structure1a"},
        {6, "blocked-structure2-source", "missing"},
        {12, "blocked-structure3-face-semantics", "missing"},
        {14, "blocked-canonical-source", "missing"},
        {15, "unknown", "missing"},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(zorva_v1_dgn_renderer_handoff_status_name(c.code), c.handoff) << c.code;
        EXPECT_STREQ(zorva_v1_dgn_structure1_host_provenance_status_name(c.code), c.provenance)
            << c.code;
    }
}

TEST(ZorvaRenderPlan, SyntheticLevelReceipts) {
    const std::string &file = gktest::zorva_disc_file("LEV01.DGN");
    auto level = load(file);
    ZorvaDgnRendererHandoff h;
    ASSERT_EQ(zorva_v1_level_dgn_renderer_handoff_receipt(level.get(), &h), 0);
    // Status 12 is blocked-structure3-face-semantics. The wall objects bring it about: the same
    // level without them, further down, reaches status 1.
    EXPECT_EQ(h.status, 12);
    EXPECT_EQ(h.ready, 0);
    EXPECT_EQ(h.not_ready, 1);
    EXPECT_TRUE(h.spatial.source_ready);
    EXPECT_EQ(h.spatial.floor_objects, 3);
    EXPECT_EQ(h.spatial.distinct_squares, 2);  // item and decoration share a square
    // Three floor objects on two squares leave one that shares a square already taken.
    EXPECT_EQ(h.spatial.on_occupied_square, 1);
    EXPECT_EQ(h.spatial.wall_objects, 3);
    EXPECT_TRUE(h.boundary.consistent);
    EXPECT_EQ(h.boundary.distinct_indexes, 1);
    EXPECT_EQ(h.boundary.largest_index, 1);
    // Every candidate must be verified for the relation to be ready. The level with a doubled door
    // square below keeps its three wall objects but verifies none.
    EXPECT_EQ(h.relation.candidates, 3);
    EXPECT_EQ(h.relation.verified, 3);
    EXPECT_TRUE(h.relation.ready);
    EXPECT_TRUE(h.model_reference.ready);
    EXPECT_EQ(h.model_reference.admitted, 3);
    EXPECT_EQ(h.kind.largest, 2u);  // structure-1a record 1's kind
    EXPECT_TRUE(h.face_selection_agrees);
    EXPECT_EQ(h.item_location_pairs.items_counted, 1);
    EXPECT_TRUE(h.item_location_pairs.all_counted);
    EXPECT_EQ(h.sequence_frame_words, 2);
    EXPECT_EQ(h.sequence_jump_words, 1);
    EXPECT_TRUE(h.sequences_bound && h.envelope_bounded && h.census_done);

    // Status 12 is planned once the face selections agree, and stays blocked.
    auto p = build(level.get(), 1, 1, 1);
    EXPECT_EQ(p->plan.status, 12);
    EXPECT_EQ(p->plan.ready, 0);
    EXPECT_EQ(p->plan.blocked, 1);
    // Blocked does not mean empty here. The other blocked hand-offs, in HandoffStatusOrder, give
    // no commands at all.
    EXPECT_GT(p->plan.command_count, 0);

    ZorvaDgnStructure1HostProvenance prov;
    ASSERT_EQ(zorva_v1_level_dgn_structure1_host_provenance_receipt(level.get(), &prov), 0);
    // Provenance is judged apart from the hand-off: it is ready as ready-resolved-structure1a
    // while the same level's hand-off is blocked.
    EXPECT_EQ(prov.status, 5);
    EXPECT_EQ(prov.ready, 1);

    auto bare = load(level_file(false, k_away_x, k_away_y));
    ASSERT_EQ(zorva_v1_level_dgn_renderer_handoff_receipt(bare.get(), &h), 0);
    EXPECT_EQ(h.status, 1);
    EXPECT_EQ(h.ready, 1);
    ASSERT_EQ(zorva_v1_level_dgn_structure1_host_provenance_receipt(bare.get(), &prov), 0);
    // With no wall objects left to resolve, the floor objects alone make it
    // ready-direct-structure1f, where the level with walls gave 5.
    EXPECT_EQ(prov.status, 2);

    // A second square naming structure-1a record 1: the wall objects are
    // referenced but not verified, and the hand-off falls to status 7.
    std::string twice = file;
    int door_x = -1, door_y = -1;
    const auto &rows = gktest::zorva_synthetic_level1().rows;
    for (int y = 0; y < (int)rows.size(); ++y) {
        // The comma keeps both assignments under the if. The map must contain a 'D', and the last
        // row that has one wins, since the loop does not stop.
        if (rows[y].find('D') != std::string::npos) door_x = (int)rows[y].find('D'), door_y = y;
    }
    copy_square(twice, door_x, door_y, 6, 2);
    auto shared = load(twice);
    ASSERT_EQ(zorva_v1_level_dgn_renderer_handoff_receipt(shared.get(), &h), 0);
    EXPECT_EQ(h.relation.verified, 0);
    EXPECT_EQ(h.relation.referenced_unverified, 3);
    EXPECT_FALSE(h.model_reference.ready);
    EXPECT_FALSE(h.selectors[0].ready);  // every relation-gated member
    EXPECT_EQ(h.status, 7);
    ASSERT_EQ(zorva_v1_level_dgn_structure1_host_provenance_receipt(shared.get(), &prov), 0);
    EXPECT_EQ(prov.status, 4);
    EXPECT_EQ(prov.not_ready, 1);

    // A missing output is an error, as there is nowhere to write. A missing level is an answer:
    // the call succeeds and the receipt says status 0, "missing".
    EXPECT_EQ(zorva_v1_level_dgn_renderer_handoff_receipt(level.get(), nullptr), -1);
    ASSERT_EQ(zorva_v1_level_dgn_renderer_handoff_receipt(nullptr, &h), 0);
    EXPECT_EQ(h.status, 0);
}

TEST(ZorvaRenderPlan, Corridor) {
    // Walls either side of the start corridor, facing east from (1, 1).
    std::string b = level_file(false, k_away_x, k_away_y);
    // East from (1, 1) the right-hand squares are (1, 2) to (4, 2). The first and last are
    // overwritten with the wall at (0, 0), so that the right side is closed at all four depths.
    copy_square(b, 0, 0, 1, 2);
    copy_square(b, 0, 0, 4, 2);
    auto level = load(b);
    auto p = build(level.get(), 1, 1, 1);
    const ZorvaDgnRenderPlan &plan = p->plan;
    EXPECT_EQ(plan.status, 1);
    EXPECT_EQ(plan.ready, 1);
    EXPECT_EQ(plan.blocked, 0);
    // Four depths, each with a floor, a ceiling, a left wall and a right wall.
    ASSERT_EQ(plan.command_count, 16);
    EXPECT_EQ(plan.floors, 4);
    EXPECT_EQ(plan.ceilings, 4);
    EXPECT_EQ(plan.walls, 8);
    EXPECT_EQ(plan.consistent, 1);
    // No wall closes the view ahead, so there is no blocking square and the depth is -1.
    EXPECT_EQ(plan.blocking_depth, -1);
    int floor_priorities[4] = {}, floors = 0;
    for (int k = 0; k < 16; ++k) {
        const ZorvaDgnPlanCommand &c = p->commands[k];
        // Wall commands carry the square they are seen from, not the wall's own: y stays 1 for
        // them too. Facing 1 means that x grows by one with each depth.
        EXPECT_EQ(c.y, 1);
        EXPECT_EQ(c.x, 1 + c.depth);
        if (c.kind == ZORVA_DGN_CMD_FLOOR) floor_priorities[floors++] = c.priority;
        // A side is a map direction and not a screen side: for facing 1 the left is 0 and the
        // right is 2, one below and one above the facing.
        if (c.kind == ZORVA_DGN_CMD_LEFT_WALL) EXPECT_EQ(c.side, 0);
        if (c.kind == ZORVA_DGN_CMD_RIGHT_WALL) EXPECT_EQ(c.side, 2);
    }
    // Priority falls by one per depth, 32 - depth, so nearer floors rank above farther ones.
    EXPECT_EQ(floor_priorities[0], 32);
    EXPECT_EQ(floor_priorities[1], 31);
    EXPECT_EQ(floor_priorities[2], 30);
    EXPECT_EQ(floor_priorities[3], 29);
    // Depth 0, centre: near quad 0-1,024, far 342-682.
    const ZorvaDgnPlanCommand &f = p->commands[0];
    ASSERT_EQ(f.kind, ZORVA_DGN_CMD_FLOOR);
    EXPECT_EQ(f.quad_x[0], 0);
    EXPECT_EQ(f.quad_x[1], 1024);
    EXPECT_EQ(f.quad_x[2], 682);
    EXPECT_EQ(f.quad_x[3], 342);
    // Corners run near left, near right, far right, far left. The height is multiplied before it
    // is divided: at the far edge a height of 3 gives 3840 / 96 = 40, while dividing first would
    // give 13 * 3 = 39.
    EXPECT_EQ(f.quad_y[0], 1168 - f.corner_heights[0] * 1280 / 32);
    EXPECT_EQ(f.quad_y[3], 656 - f.corner_heights[3] * 1280 / 96);
    EXPECT_EQ(f.material, 2);

    // A capacity of 47 is refused before any command.
    auto small = build(level.get(), 1, 1, 1, 47);
    EXPECT_EQ(small->plan.blocked, 1);
    EXPECT_EQ(small->plan.ready, 0);
    EXPECT_EQ(small->plan.command_count, 0);
    ZorvaDgnRenderPlan plan_only;
    // A null command table blocks the plan and still returns 0; only a null plan gives -1, because
    // then the refusal cannot be recorded.
    EXPECT_EQ(
        zorva_v1_level_build_dgn_view_render_plan(level.get(), 1, 1, 1, nullptr, 48, &plan_only),
        0);
    EXPECT_EQ(plan_only.blocked, 1);
    EXPECT_EQ(
        zorva_v1_level_build_dgn_view_render_plan(level.get(), 1, 1, 1, p->commands, 48, nullptr),
        -1);
}

TEST(ZorvaRenderPlan, FrontWallAndBlockedPlans) {
    auto level = load(level_file(false, k_away_x, k_away_y));
    // North from (1, 1): the wall at (1, 0) is straight ahead at depth 1.
    auto p = build(level.get(), 1, 1, 0);
    // Stops the test before command_count - 1 can become -1 as an index.
    ASSERT_GT(p->plan.command_count, 0);
    const ZorvaDgnPlanCommand &last = p->commands[p->plan.command_count - 1];
    EXPECT_EQ(last.kind, ZORVA_DGN_CMD_FRONT_WALL);
    EXPECT_EQ(last.priority, 47);
    // A front wall's side points back at the viewer, facing 0 + 2, whereas a side wall names the
    // direction it lies in.
    EXPECT_EQ(last.side, 2);
    EXPECT_EQ(p->plan.blocking_depth, 1);
    EXPECT_EQ(p->plan.blocking_x, 1);
    EXPECT_EQ(p->plan.blocking_y, 0);
    EXPECT_EQ(p->plan.command_count, 6);  // floor, ceiling, right floor and ceiling, left wall
    EXPECT_EQ(p->plan.ready, 1);

    // A placed item on a visible floor: status 7.
    auto items = load(level_file(false, 2, 1));
    // All three floor objects now stand on (2, 1), depth 1 of this view. Assigning p frees the
    // first plan, so the reference last must not be used from here on.
    p = build(items.get(), 1, 1, 1);
    EXPECT_EQ(p->plan.status, 7);
    EXPECT_EQ(p->plan.blocked, 1);
    EXPECT_EQ(p->plan.objects_bound, 3);
    EXPECT_EQ(p->plan.objects_bound_by_section[0], 1);
    // The five filler items at (6, 4) are outside the view and are not counted, although the level
    // holds six items.
    EXPECT_EQ(p->plan.item_marks, 1);
    EXPECT_EQ(p->plan.commands_marked, 1);
    EXPECT_EQ(p->plan.marks, 3);
    int marked = -1;
    for (int k = 0; k < p->plan.command_count; ++k) {
        if (p->commands[k].bind_mask) marked = k;
    }
    ASSERT_GE(marked, 0);
    // One bit for each floor section: item 1, decoration 2 and sensor 4 make 7. The mask says
    // which kinds are there, and bind_count how many objects.
    EXPECT_EQ(p->commands[marked].bind_mask, 7);
    EXPECT_EQ(p->commands[marked].bind_count, 3);
    ZorvaDgnDirectFloorRow rows[4];
    ZorvaDgnDirectFloorSummary direct;
    ASSERT_EQ(zorva_v1_dgn_bind_direct_structure1f_floor_sources(
                  items.get(), p->commands, p->plan.command_count, rows, 4, &direct),
              0);
    EXPECT_EQ(direct.matches, 3);
    EXPECT_EQ(direct.rows, 3);
    EXPECT_EQ(direct.rows_by_section[2], 1);
    EXPECT_TRUE(direct.all_stored);
    // With room for two of the three rows the call still succeeds. The one left over is told by
    // refused and all_stored, so callers must look at those and not at the return value alone.
    ASSERT_EQ(zorva_v1_dgn_bind_direct_structure1f_floor_sources(
                  items.get(), p->commands, p->plan.command_count, rows, 2, &direct),
              0);
    EXPECT_EQ(direct.refused, 1);
    EXPECT_FALSE(direct.all_stored);
    EXPECT_EQ(zorva_v1_dgn_bind_direct_structure1f_floor_sources(items.get(), p->commands, -1, rows,
                                                                 2, &direct),
              -1);

    // The animated floor at (6, 1) in view from (3, 1): status 6, and the
    // structure-2 binder finds its sequence and texture.
    p = build(level.get(), 3, 1, 1);
    EXPECT_EQ(p->plan.status, 6);
    EXPECT_EQ(p->plan.blocked, 1);
    EXPECT_EQ(p->plan.animated_commands, 1);
    ZorvaDgnAnimatedFloorRow anim[2];
    ZorvaDgnAnimatedFloorSummary s;
    ASSERT_EQ(zorva_v1_dgn_bind_structure2_animated_floor_sources(
                  level.get(), p->commands, p->plan.command_count, anim, 2, &s),
              0);
    EXPECT_EQ(s.animated_commands, 1);
    EXPECT_EQ(s.matched, 1);
    EXPECT_EQ(s.above_331, 1);
    EXPECT_EQ(s.clean, 1);
    EXPECT_EQ(s.rows, 1);
    EXPECT_TRUE(s.all_bound);
    // A row does not repeat the square; command_index leads back into the plan's table, so rows
    // are valid only together with the table they were bound from.
    EXPECT_EQ(p->commands[anim[0].command_index].x, 6);
    EXPECT_EQ(anim[0].width, 32);
    // With no room for rows the animated command is counted as not bindable instead of failing the
    // call.
    ASSERT_EQ(zorva_v1_dgn_bind_structure2_animated_floor_sources(
                  level.get(), p->commands, p->plan.command_count, anim, 0, &s),
              0);
    EXPECT_EQ(s.not_bindable, 1);
    EXPECT_FALSE(s.all_bound);
}

TEST(ZorvaRenderPlan, CommandQuads) {
    // Truncating division: -512 / 3 is -170, not -171.
    ZorvaDgnPlanCommand c;
    // Half of the 1,024 width is 512, and a third of that, truncated, is 170: the edges are 512 -
    // 170 = 342 and 512 + 170 = 682. Rounding -512 / 3 down would put the left edge at 341.
    const struct {
        int kind, depth, lateral;
        int16_t x0, x1;
    } cases[] = {
        {ZORVA_DGN_CMD_FLOOR, 1, 0, 342, 682},    // near x of depth 1
        {ZORVA_DGN_CMD_FLOOR, 0, -1, -1024, 0},   // clamped at -1,024
        {ZORVA_DGN_CMD_FLOOR, 0, 1, 1024, 2048},  // and at 2,048
        {ZORVA_DGN_CMD_LEFT_WALL, 0, 0, 0, 342},  // near then far
        {ZORVA_DGN_CMD_RIGHT_WALL, 0, 0, 682, 1024},
    };
    for (const auto &k : cases) {
        // No level is needed for the x coordinates: kind, depth and lateral decide them. The
        // square (70, 70) lies past the 64 by 64 grid.
        ASSERT_EQ(zorva_v1_dgn_plan_command(nullptr, k.kind, 70, 70, k.depth, k.lateral, 0, &c), 0);
        // Both walls run from left to right on the screen, so the left wall goes near to far, 0 to
        // 342, and the right wall far to near, 682 to 1,024.
        EXPECT_EQ(c.quad_x[0], k.x0) << k.kind << " " << k.depth << " " << k.lateral;
        EXPECT_EQ(c.quad_x[1], k.x1) << k.kind << " " << k.depth << " " << k.lateral;
        EXPECT_EQ(c.material, 255);  // outside the grid
    }
    EXPECT_EQ(zorva_v1_dgn_plan_command(nullptr, 6, 0, 0, 0, 0, 0, &c), -1);

    // Pushing into a full table is refused and blocks the plan.
    ZorvaDgnRenderPlan plan{};
    ZorvaDgnPlanCommand table[1];
    EXPECT_EQ(zorva_v1_dgn_plan_push(table, 1, &plan, &c), 0);
    // The refused push leaves the count at 1 and marks the plan blocked, which records that a
    // command is missing from the table.
    EXPECT_EQ(zorva_v1_dgn_plan_push(table, 1, &plan, &c), -1);
    EXPECT_EQ(plan.command_count, 1);
    EXPECT_EQ(plan.blocked, 1);
}

TEST(ZorvaRenderPlan, OffsetWordsAndItemCoverage) {
    auto level = load(gktest::zorva_disc_file("LEV01.DGN"));
    const ZorvaLevelTextureDirectoryReceipt &t = level->texture_directory;
    // An offset names a 16-bit word, so the last usable one starts 2 bytes before the payload's
    // end.
    const uint32_t start = (uint32_t)t.payload_start, end = start + (uint32_t)t.payload_size - 2;
    // Zero is accepted although it lies outside the payload; otherwise the word must be even and
    // within bounds. 0xFFFFFFFE is even but huge: adding 2 to it in 32 bits wraps to 0, so a check
    // that adds first would let it through.
    const struct {
        uint32_t word;
        int expected;
    } cases[] = {{0, 1},         {start, 1},   {end - end % 2, 1}, {start + 1, 0},
                 {start - 2, 0}, {end + 2, 0}, {0xFFFFFFFEu, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(zorva_v1_dgn_structure2_offset_word_bounded(level.get(), c.word), c.expected)
            << c.word;

    const std::string &ibs = gktest::zorva_disc_file("ITEM.IBS");
    auto bank = std::make_unique<ZorvaItemBank>();
    ASSERT_EQ(zorva_v1_item_ibs_parse_verified(u8(ibs), ibs.size(), 1, bank.get()), 0);
    ZorvaDgnItemCoverage cov;
    ASSERT_EQ(zorva_v1_dgn_structure1f_item_ibs_coverage(level.get(), bank.get(), &cov), 0);
    EXPECT_EQ(cov.bank_ready, 1);
    EXPECT_EQ(cov.item_objects, 1);
    // The item falls in exactly one of the two counts; which one is left open here.
    EXPECT_EQ(cov.without_reference + cov.with_reference, 1);
    // A bank that was never parsed is reported through bank_ready, and the call itself still
    // succeeds.
    auto unverified = std::make_unique<ZorvaItemBank>();
    ASSERT_EQ(zorva_v1_dgn_structure1f_item_ibs_coverage(level.get(), unverified.get(), &cov), 0);
    EXPECT_EQ(cov.bank_ready, 0);
}

// The binders after the plan, on the door square that owns the wall
// objects' structure-1a record, and on an item in view.
TEST(ZorvaRenderPlan, OwnedCellAndItemBinders) {
    auto level = load(gktest::zorva_disc_file("LEV01.DGN"));
    auto p = build(level.get(), 4, 1, 2);  // south through the door square (4, 2)
    ASSERT_EQ(p->plan.status, 12);         // planned, and blocked
    ZorvaDgnOwnedCellRow owned[8];
    ZorvaDgnOwnedCellSummary os;
    // Wall objects are matched through the square that names their structure-1a record. This needs
    // a single such square: with two, the receipts test finds them referenced but unverified.
    ASSERT_EQ(zorva_v1_dgn_bind_structure1a_owned_cell_sources(
                  level.get(), p->commands, p->plan.command_count, owned, 8, &os),
              0);
    EXPECT_EQ(os.matches, 3);
    EXPECT_EQ(os.rows, 3);
    EXPECT_EQ(os.rows_by_section[2], 1);
    EXPECT_TRUE(os.all_stored);
    EXPECT_EQ(p->commands[owned[0].command_index].y, 2);
    ZorvaDgnTopologyCandidateRow topo[8];
    ZorvaDgnTopologySummary ts;
    // This binder works on the rows of the one before it, so it has to run second and with that
    // binder's row count.
    ASSERT_EQ(zorva_v1_dgn_bind_structure1a_structure3_topology_candidates(level.get(), owned,
                                                                           os.rows, topo, 8, &ts),
              0);
    EXPECT_EQ(ts.rows_in, 3);
    EXPECT_EQ(ts.candidates, 3);
    EXPECT_TRUE(ts.all_candidates);
    EXPECT_EQ(topo[0].structure1a_kind, 2);
    EXPECT_EQ(topo[0].census_sector_count, level->structure3_census.sector_count);
    // The level's objects have model 1, so this row is rejected when it is compared again. The two
    // others are judged on their own, but one reject is enough to clear all_candidates.
    owned[1].model = 2;  // a row that no longer agrees with its object
    ASSERT_EQ(zorva_v1_dgn_bind_structure1a_structure3_topology_candidates(level.get(), owned,
                                                                           os.rows, topo, 8, &ts),
              0);
    EXPECT_EQ(ts.rejects, 1);
    EXPECT_FALSE(ts.all_candidates);
    // Without a structure-3 census nothing is a candidate; the rows handed
    // in are told in the seventh word, not the first.
    auto no_census = std::make_unique<ZorvaLevel>(*level);
    // Changed in a copy, so the first level keeps its census.
    no_census->structure3_census.census_done = 0;
    ASSERT_EQ(zorva_v1_dgn_bind_structure1a_structure3_topology_candidates(no_census.get(), owned,
                                                                           os.rows, topo, 8, &ts),
              0);
    EXPECT_EQ(ts.rows_in, 0);
    EXPECT_EQ(ts.reaching_all, 3);
    // owned[1] still holds the wrong model, yet rejects is 0 as well: without a census no row is
    // judged at all.
    EXPECT_EQ(ts.candidates + ts.candidates_again + ts.candidates_third + ts.rejects, 0);
    EXPECT_FALSE(ts.all_candidates);

    // Item 2 has an image (item number 225); the five others lie out of view.
    std::string b = level_file(false, 2, 1);
    const size_t objects = k_block + gktest::get_be32(b, k_block + 0x34);
    // The first record starts at objects + 16, and its byte 4 is the number that item() set to 5.
    // It must be patched before the load; the five fillers keep 5.
    b[objects + 16 + 4] = 2;
    auto items = load(b);
    p = build(items.get(), 1, 1, 1);
    const std::string &ibs = gktest::zorva_disc_file("ITEM.IBS");
    auto bank = std::make_unique<ZorvaItemBank>();
    ASSERT_EQ(zorva_v1_item_ibs_parse_verified(u8(ibs), ibs.size(), 1, bank.get()), 0);
    ZorvaDgnItemMaterialRow rows[8];
    ZorvaDgnItemMaterialSummary ms;
    ASSERT_EQ(zorva_v1_dgn_bind_structure1f_item_materials(items.get(), bank.get(), p->commands,
                                                           p->plan.command_count, rows, 8, &ms),
              0);
    EXPECT_EQ(ms.item_objects, 6);
    EXPECT_EQ(ms.matched, 1);
    EXPECT_EQ(ms.unmatched, 5);
    EXPECT_EQ(ms.image_rows, 1);
    // The item in view is bound, but all_bound covers every item of the level, and five have no
    // command to go with.
    EXPECT_FALSE(ms.all_bound);
    // Guards the dereference on the next check.
    ASSERT_NE(rows[0].image, nullptr);
    EXPECT_EQ(rows[0].image->item_number, 225);
    ZorvaDgnItemFloorRow floors[4];
    ZorvaDgnItemFloorSummary fs;
    // Image rows and graphic rows are handed over together, so the count is the sum of both.
    ASSERT_EQ(zorva_v1_dgn_consume_structure1f_item_floor_materials(
                  rows, ms.image_rows + ms.graphic_rows, p->commands, p->plan.command_count, floors,
                  4, &fs),
              0);
    EXPECT_EQ(fs.rows, 1);
    EXPECT_EQ(floors[0].width, 32);
    // Two pixels share a byte: 32 * 24 = 768 pixels take 384 bytes.
    EXPECT_EQ(floors[0].pixel_bytes, 32 * 24 / 2);
    EXPECT_TRUE(fs.all_consumed);
    // The consumer checks the command again and does not rely on the index in the row. A wrong
    // kind is counted as a mismatch, with a return of 0.
    rows[0].command_index = 1;  // the ceiling over it
    ASSERT_EQ(zorva_v1_dgn_consume_structure1f_item_floor_materials(
                  rows, 1, p->commands, p->plan.command_count, floors, 4, &fs),
              0);
    EXPECT_EQ(fs.command_mismatches, 1);
    EXPECT_FALSE(fs.all_consumed);

    // Without the item's image the same item is missing its picture.
    bank->image_count = 0;
    ASSERT_EQ(zorva_v1_dgn_bind_structure1f_item_materials(items.get(), bank.get(), p->commands,
                                                           p->plan.command_count, rows, 8, &ms),
              0);
    // Only the item that matched a command can miss its image; the five out of view stay unmatched
    // and do not add to this count.
    EXPECT_EQ(ms.missing_images, 1);
    EXPECT_EQ(zorva_v1_dgn_bind_structure1f_item_materials(items.get(), bank.get(), p->commands, -1,
                                                           rows, 8, &ms),
              -1);
}

// The hand-off status in its order of checks, each case one word of a
// loaded level changed.
TEST(ZorvaRenderPlan, HandoffStatusOrder) {
    auto walls = load(gktest::zorva_disc_file("LEV01.DGN"));
    auto bare = load(level_file(false, k_away_x, k_away_y));
    struct Case {
        const char *what;
        bool with_walls;
        void (*change)(ZorvaLevel &);
        int status;
    };
    // The bare level has status 1 and the one with walls 12, so each case shows its check coming
    // ahead of that. Two cases also clear grid_ready, which alone gives 3: getting 8 and 2 instead
    // shows that the reference range and the index check are tested before the grid.
    const Case cases[] = {
        {"geometry not valid", false, [](ZorvaLevel &l) { l.geometry.valid = 0; }, 4},
        {"1g not valid", false, [](ZorvaLevel &l) { l.geometry.structure1g_valid = 0; }, 5},
        {"envelope unbounded", false,
         [](ZorvaLevel &l) { l.texture_directory.envelope_bounded = 0; }, 9},
        {"sequences unbound", false, [](ZorvaLevel &l) { l.sequences_bound = 0; }, 6},
        {"1f coordinates", false,
         [](ZorvaLevel &l) { l.geometry.structure1f_coordinate_check = 0; }, 10},
        {"no census", true, [](ZorvaLevel &l) { l.structure3_census.census_done = 0; }, 11},
        {"grid not ready", false, [](ZorvaLevel &l) { l.geometry.grid_ready = 0; }, 3},
        {"references out of range", false,
         [](ZorvaLevel &l) {
             l.geometry.grid_ready = 0;
             l.geometry.out_of_range_relation_refs = 1;
         },
         8},
        {"no index check", false,
         [](ZorvaLevel &l) {
             l.geometry.grid_ready = 0;
             l.geometry.index_check_passed = 0;
         },
         2},
        {"no width", false, [](ZorvaLevel &l) { l.width = 0; }, 0},
    };
    for (const Case &c : cases) {
        // Each case changes a fresh copy, so no change carries over into the next.
        auto copy = std::make_unique<ZorvaLevel>(c.with_walls ? *walls : *bare);
        c.change(*copy);
        ZorvaDgnRendererHandoff h;
        ASSERT_EQ(zorva_v1_level_dgn_renderer_handoff_receipt(copy.get(), &h), 0);
        EXPECT_EQ(h.status, c.status) << c.what;
        // None of the cases has status 1, so ready must be 0 in all of them.
        EXPECT_EQ(h.ready, c.status == 1) << c.what;
        auto p = build(copy.get(), 1, 1, 1);
        EXPECT_EQ(p->plan.blocked, 1) << c.what;
        // These statuses stop the plan before any command, unlike status 12, which is planned and
        // then blocked.
        EXPECT_EQ(p->plan.command_count, 0) << c.what;
    }

    ZorvaDgnOrdinalCorrelation o;
    ASSERT_EQ(zorva_v1_level_structure3_ordinal_correlation_receipt(walls.get(), &o), 0);
    EXPECT_EQ(o.resolved_objects, 3);
    EXPECT_EQ(o.largest_model, 1);
    EXPECT_EQ(o.relation_ready, 1);
    EXPECT_EQ(o.every_resolved_marked, 1);
    EXPECT_EQ(o.directory_size.count, walls->structure3_directory.directory_size);
    for (const ZorvaDgnOrdinalCount *k :
         {&o.sector_count, &o.nonzero_runs, &o.sector_runs, &o.directory_size}) {
        // All three objects have model 1, so they exceed a count only when it is 0, and then all
        // three do. A count of 1 already covers them, which makes the model a number counted from
        // one.
        EXPECT_EQ(k->exceeding, 1 > k->count ? 3 : 0) << k->count;
        EXPECT_EQ(k->all_within, k->count >= 1) << k->count;
    }
    EXPECT_EQ(zorva_v1_level_structure3_ordinal_correlation_receipt(walls.get(), nullptr), -1);
}

}  // namespace
