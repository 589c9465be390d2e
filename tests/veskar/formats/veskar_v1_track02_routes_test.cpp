// Title D's seed tables, route choice and stairs transitions on small
// catalogues: the catalogue's shape, and a world left as it was whenever a
// transition is refused.
#include "veskar/formats/veskar_v1_track02_routes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "shared/core/gk_fnv.h"

namespace {

// A seed table is seven 32-bit little-endian words, 28 bytes in all. Seeds may repeat but may not
// be zero or fall from one to the next. The large values cross from 0x7FFFFFFF to 0x80000000,
// which a signed comparison would take for a fall.
TEST(VeskarTrack02Routes, SeedTables) {
    const struct {
        const char *name;
        std::vector<uint32_t> seeds;
        int result;
    } cases[] = {
        {"equal neighbours", {1, 1, 2, 3, 4, 5, 5}, 1},
        {"a zero", {1, 1, 2, 0, 4, 5, 5}, -3},
        {"a fall", {1, 2, 3, 2, 4, 5, 6}, -3},
        {"large values",
         {0x10000, 0x20000, 0x20000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu},
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t bytes[28];
        // Writes the low byte first whatever the host's byte order, so 0x10000 becomes 00 00 01
        // 00.
        for (int k = 0; k < 7; ++k)
            for (int b = 0; b < 4; ++b) bytes[4 * k + b] = (uint8_t)(c.seeds[k] >> (8 * b));
        VeskarV1Track02DungeonSeeds s;
        EXPECT_EQ(veskar_v1_track02_read_dungeon_seed_table(bytes, sizeof bytes, &s), c.result);
        EXPECT_EQ(s.valid, c.result == 1 ? 1 : 0);
        EXPECT_EQ(std::vector<uint32_t>(s.seeds, s.seeds + 7), c.seeds);  // kept either way
    }
    uint8_t bytes[28] = {};
    VeskarV1Track02DungeonSeeds s;
    // One byte short of seven words is refused with -1, distinct from the -3 given for bad
    // contents.
    EXPECT_EQ(veskar_v1_track02_read_dungeon_seed_table(bytes, 27, &s), -1);
}

// Builds a usable route to a 4 by 4 level, which the cases then spoil one property at a time.
// Fields not set here are zero.
VeskarV1Track02DungeonRoute route(int dungeon, int level, int width = 4, int entrance_x = 1) {
    VeskarV1Track02DungeonRoute r;
    std::memset(static_cast<void *>(&r), 0, sizeof r);
    r.valid = 1;
    r.status = 1;
    r.dungeon = dungeon;
    r.level = level;
    r.level_state.level = level;
    r.level_state.width = width;
    r.level_state.height = 4;
    r.level_state.entrance_x = entrance_x;
    r.level_state.entrance_y = 2;
    // The field and the hash both carry the level number, so a test can tell which route was used:
    // level 1 gives 0x101 and 0x5001.
    r.route_field = 0x100 + (uint64_t)level;
    r.level_hash = 0x5000u + (uint32_t)level;
    return r;
}

// The catalogue is judged as a whole before the wanted level counts. Levels 0, 1, 3 are refused
// with -5 although level 1 is there, and one route of another dungeon gives -3 even when level 0
// is asked for. A sound catalogue that merely lacks the level gives 0.
TEST(VeskarTrack02Routes, ChoosingALevelsRoute) {
    const struct {
        const char *name;
        std::vector<VeskarV1Track02DungeonRoute> catalog;
        int level;
        int result;
    } cases[] = {
        {"level 1 of 0-2", {route(2, 0), route(2, 1), route(2, 2)}, 1, 1},
        {"levels 0, 1, 3", {route(2, 0), route(2, 1), route(2, 3)}, 1, -5},
        {"levels 0, 1, 1", {route(2, 0), route(2, 1), route(2, 1)}, 1, -4},
        {"level 2 of 0-1", {route(2, 0), route(2, 1)}, 2, 0},
        {"another dungeon", {route(2, 0), route(3, 1)}, 0, -3},
        {"an unusable route",
         {route(2, 0),
          [] {
              auto r = route(2, 1);
              // Only the status is spoiled and valid stays 1, so a route needs both to be usable.
              r.status = -1;
              return r;
          }()},
         0,
         -2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VeskarV1Track02DungeonRoute chosen;
        VeskarV1Track02RouteSelection sel;
        EXPECT_EQ(veskar_v1_track02_select_dungeon_route(c.catalog.data(), c.catalog.size(), 2,
                                                         c.level, &chosen, &sel),
                  c.result);
        EXPECT_EQ(sel.status, c.result);
        EXPECT_EQ(sel.ok, c.result == 1 ? 1 : 0);
        EXPECT_EQ(chosen.valid, c.result == 1 ? 1 : 0);
        if (c.result == 1) {
            EXPECT_EQ(chosen.level, c.level);
            // Bits 0 to 2 stand for levels 0 to 2. This value and the hash below fit the single
            // successful case; another successful case with different levels would need its own
            // expectations.
            EXPECT_EQ(sel.level_mask, 7u);
            // Recomputes the expected hash from the FNV-1a starting value, folding in 0x5000,
            // 0x5001 and 0x5002 in level order. It therefore covers the whole catalogue and not
            // just the chosen route.
            uint32_t h = 2166136261u;
            for (int l = 0; l < 3; ++l) h = gk_fnv1a32_word(h, (0x5000u + l));
            EXPECT_EQ(sel.hash, h);
        }
    }
    VeskarV1Track02DungeonRoute chosen;
    const VeskarV1Track02DungeonRoute one = route(2, 0);
    EXPECT_EQ(veskar_v1_track02_select_dungeon_route(&one, 1, 2, 8, &chosen, nullptr), -1);
    // The count says 9 but the pointer leads to a single route, so the refusal has to come before
    // a second entry is read.
    EXPECT_EQ(veskar_v1_track02_select_dungeon_route(&one, 9, 2, 0, &chosen, nullptr), -1);
    EXPECT_STREQ(veskar_v1_track02_route_catalog_status_name(-5), "noncontiguous");
}

// Dungeon 2 level 0 loaded, stairs to level 1 pending.
std::unique_ptr<VeskarV1World> on_stairs() {
    auto w = std::make_unique<VeskarV1World>();
    std::memset(static_cast<void *>(w.get()), 0, sizeof *w);
    veskar_v1_world_init(w.get());
    w->current_dungeon = 2;
    w->current_level = 0;
    // The first index is the dungeon number less one, so dungeon 2 is row 1; the level is used as
    // it is.
    w->level_loaded[1][0] = 1;
    w->transition_pending = 1;
    w->transition_kind = 1;
    w->transition_level = 1;
    return w;
}

// Result 0 means there was no stairs transition to carry out, and negative results are refusals:
// -2 for a source that does not match the world, -3 for an unusable target, -4 for a target that
// does not fit the transition. An entrance x of 4 in a level 4 wide gives -4 because columns run
// from 0 to 3.
TEST(VeskarTrack02Routes, StairsTransitions) {
    const struct {
        const char *name;
        std::function<void(VeskarV1World &)> world_change;
        VeskarV1Track02DungeonRoute source, target;
        int result;
    } cases[] = {
        {"down the stairs", [](VeskarV1World &) {}, route(2, 0), route(2, 1), 1},
        {"entrance x equal to the width", [](VeskarV1World &) {}, route(2, 0), route(2, 1, 4, 4),
         -4},
        {"target of another level", [](VeskarV1World &) {}, route(2, 0), route(2, 2), -4},
        {"target of another dungeon", [](VeskarV1World &) {}, route(2, 0), route(3, 1), -4},
        {"unusable target", [](VeskarV1World &) {}, route(2, 0),
         [] {
             auto r = route(2, 1);
             r.valid = 0;
             return r;
         }(),
         -3},
        {"source of another level", [](VeskarV1World &) {}, route(2, 1), route(2, 1), -2},
        {"current level not loaded", [](VeskarV1World &w) { w.level_loaded[1][0] = 0; },
         route(2, 0), route(2, 1), -2},
        {"a teleport is not stairs", [](VeskarV1World &w) { w.transition_kind = 2; }, route(2, 0),
         route(2, 1), 0},
        {"nothing pending", [](VeskarV1World &w) { w.transition_pending = 0; }, route(2, 0),
         route(2, 1), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = on_stairs();
        // The change is made before the snapshot, so the comparison below sees only what the
        // transition itself did.
        c.world_change(*w);
        auto before = std::make_unique<VeskarV1World>();
        std::memcpy(static_cast<void *>(before.get()), w.get(), sizeof *w);
        VeskarV1Track02LevelTransition t;
        EXPECT_EQ(veskar_v1_track02_apply_level_transition(w.get(), &c.source, &c.target, &t),
                  c.result);
        EXPECT_EQ(t.status, c.result);
        EXPECT_EQ(t.applied, c.result == 1 ? 1 : 0);
        if (c.result != 1) {
            // Compares every byte of the world, so a refused transition may not leave even a
            // partial write behind.
            EXPECT_EQ(std::memcmp(w.get(), before.get(), sizeof *w), 0);
            continue;
        }
        EXPECT_EQ(w->current_level, 1);
        EXPECT_EQ(w->level_loaded[1][1], 1);
        // The entrance comes from the target route, whose default x is 1, which shows that the
        // level's state was copied into the world.
        EXPECT_EQ(w->levels[1][1].entrance_x, 1);
        EXPECT_EQ(w->transition_pending, 0);
        EXPECT_EQ(t.route_field, 0x101u);
        EXPECT_EQ(t.target_hash, 0x5001u);
    }

    // The catalogue form picks both routes itself.
    const std::vector<VeskarV1Track02DungeonRoute> catalog = {route(2, 0), route(2, 1)};
    auto w = on_stairs();
    VeskarV1Track02LevelTransition t;
    VeskarV1Track02RouteSelection from, to;
    EXPECT_EQ(veskar_v1_track02_apply_level_transition_from_catalog(w.get(), catalog.data(), 2, &t,
                                                                    &from, &to),
              1);
    EXPECT_EQ(w->current_level, 1);
    auto far = on_stairs();
    // The catalogue holds levels 0 and 1 only, so no target is found for level 3. Route selection
    // alone reports a missing level as 0, but here it becomes -3, and the transition stays
    // pending.
    far->transition_level = 3;
    EXPECT_EQ(veskar_v1_track02_apply_level_transition_from_catalog(far.get(), catalog.data(), 2,
                                                                    &t, &from, &to),
              -3);
    EXPECT_EQ(far->transition_pending, 1);
}

// Walks the checks in turn with an image of 64 zero bytes: an empty atlas is refused with -4, and
// once the atlas is filled in, the same call gets as far as the objects and returns -3.
TEST(VeskarTrack02Routes, RouteBuildersStopBeforeTheDisc) {
    const uint8_t image[64] = {};
    auto atlas = std::make_unique<VeskarV1Track02BitmapAtlas>();
    *atlas = VeskarV1Track02BitmapAtlas{};
    VeskarV1Track02DungeonRoute r;
    EXPECT_EQ(veskar_v1_track02_build_dungeon_route(image, sizeof image, 8, 2, 1, atlas.get(), &r),
              -4);
    atlas->route_count = 4;
    // Four bits to go with the four routes; these two fields are all that changes between the
    // first call and the second.
    atlas->kind_mask = 0xF;
    EXPECT_EQ(veskar_v1_track02_build_dungeon_route(image, sizeof image, 8, 2, 1, atlas.get(), &r),
              -3);
    // The status field is -1 although the call returned -3, so the exact reason is in the return
    // value. The requested anchor and level are recorded even on refusal.
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.anchor, 8u);
    EXPECT_EQ(r.level, 1);
    // Anchor 50 leaves only 14 of the 64 bytes, against 56 for anchor 8, and is refused with -1
    // under the same atlas.
    EXPECT_EQ(veskar_v1_track02_build_dungeon_route(image, sizeof image, 50, 2, 1, atlas.get(), &r),
              -1);
    EXPECT_STREQ(veskar_v1_track02_dungeon_route_status_name(-3), "object-rejected");
}

}  // namespace
