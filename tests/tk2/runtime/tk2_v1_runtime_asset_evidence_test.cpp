// The distinct images a title C frame drew: the list's limit and overflow,
// a wall panel accounted for only while its bytes still hash to what its
// plan recorded, and the record a real frame leaves.
#include "tk2_v1_runtime_asset_evidence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "tk2_committed_game.h"
#include "tk2_scene_graphics.h"
#include "tk2_v1_graphic_index.h"
#include "tk2_v1_plan_hash.h"
#include "tk2_v1_runtime_render.h"
#include "tk2_v1_wall_plan.h"

namespace {

TEST(Tk2RuntimeAssetEvidence, AtMost256DistinctKeys) {
    Tk2RuntimeAssetEvidence e;
    tk2_runtime_reset_viewport_asset_evidence(&e);
    EXPECT_EQ(e.source_hash, TK2_ASSET_EVIDENCE_SOURCE_SEED);
    EXPECT_EQ(e.decoded_hash, TK2_ASSET_EVIDENCE_DECODED_SEED);
    int added = 0, full = 0;
    for (int i = 0; i < 300; ++i) {
        const int r = tk2_runtime_add_viewport_asset_evidence(&e, nullptr, -(0x10000 + i));
        added += r == 1;
        full += r == -1;
    }
    EXPECT_EQ(added, 256);
    EXPECT_EQ(full, 44);
    EXPECT_EQ(e.key_count, 256);
    EXPECT_EQ(e.overflow, 1);
    EXPECT_EQ(e.keys[255], -(0x10000 + 255)) << "the first 256 are kept, in order";
    EXPECT_EQ(e.missing, 256) << "no graphics owner accounts for them";
    EXPECT_EQ(e.resolved, 0);

    tk2_runtime_reset_viewport_asset_evidence(&e);
    EXPECT_EQ(tk2_runtime_add_viewport_asset_evidence(&e, nullptr, -5), 1);
    EXPECT_EQ(tk2_runtime_add_viewport_asset_evidence(&e, nullptr, -5), 0)
        << "a key already present";
    EXPECT_EQ(tk2_runtime_add_viewport_asset_evidence(&e, nullptr, 0), 0) << "no image";
    EXPECT_EQ(e.key_count, 1);
    EXPECT_EQ(e.missing, 1);
    EXPECT_EQ(tk2_runtime_add_viewport_asset_evidence(nullptr, nullptr, -5), 0);
}

TEST(Tk2RuntimeAssetEvidence, WallPanelAccountedForByItsOwnHashes) {
    std::vector<uint8_t> raw = {1, 2, 3, 4, 5}, pixels(6 * 4, 7);
    Tk2WallCommand c{};
    c.image_sub = 5;
    c.raw = raw.data();
    c.raw_size = raw.size();
    c.pixels = pixels.data();
    c.width = 6;
    c.height = 4;
    c.raw_hash = tk2_v1_plan_fnv(raw.data(), raw.size());
    c.pixel_hash = tk2_v1_plan_fnv(pixels.data(), pixels.size());
    struct Case {
        const char *name;
        void (*spoil)(std::vector<uint8_t> &raw, std::vector<uint8_t> &pixels);
        int resolved;
    } cases[] = {
        {"as planned", [](std::vector<uint8_t> &, std::vector<uint8_t> &) {}, 1},
        {"a raw byte changed since",
         [](std::vector<uint8_t> &r, std::vector<uint8_t> &) { r[2] ^= 1; }, 0},
        {"a pixel changed since",
         [](std::vector<uint8_t> &, std::vector<uint8_t> &p) { p[23] ^= 1; }, 0},
    };
    for (const Case &k : cases) {
        std::vector<uint8_t> r = raw, p = pixels;
        k.spoil(r, p);
        c.raw = r.data();
        c.pixels = p.data();
        Tk2RuntimeAssetEvidence e;
        tk2_runtime_reset_viewport_asset_evidence(&e);
        ASSERT_EQ(tk2_runtime_add_wall_asset_evidence(&e, 3, &c), 1) << k.name;
        EXPECT_EQ(e.keys[0], -(3 * 256 + 5) - 0xE00000) << k.name;
        EXPECT_EQ(e.resolved, k.resolved) << k.name;
        EXPECT_EQ(e.missing, 1 - k.resolved) << k.name;
        if (k.resolved) {
            EXPECT_EQ(e.source_hash, TK2_ASSET_EVIDENCE_SOURCE_SEED * 33u + c.raw_hash);
            EXPECT_EQ(e.source_bytes, 5u);
            EXPECT_EQ(e.decoded_pixels, 24u);
        }
    }
    Tk2RuntimeAssetEvidence e;
    tk2_runtime_reset_viewport_asset_evidence(&e);
    EXPECT_EQ(tk2_runtime_add_wall_asset_evidence(&e, 256, &c), 0) << "no such graphics set";
    EXPECT_EQ(tk2_runtime_add_wall_asset_evidence(&e, 0, nullptr), 0);
}

// A committed new game on map 1 between its doors, drawn from scene
// graphics of our own: floor, ceiling and the walls in view, each once,
// every one accounted for; a frame that stops keeps the record.
TEST(Tk2RuntimeAssetEvidence, WhatAFrameDrew) {
    gktest::Tk2CommittedGame g;
    ASSERT_TRUE(g.ok);
    gktest::Tk2SceneGraphics s;
    s.view_x = 0;
    s.view_y = 0;
    s.wall_subs = gktest::Tk2SceneGraphics::standing_walls();
    for (int sub : gktest::Tk2SceneGraphics::flipped_walls()) s.wall_subs.push_back(sub);
    ASSERT_EQ(g.draw_from(s.bytes({0, 1, 2, 3})), 1);
    Tk2RuntimeAssetEvidence e;
    EXPECT_EQ(tk2_v1_runtime_last_asset_evidence(&e), 0) << "before any frame";
    EXPECT_EQ(e.key_count, 0);

    g_tk2_runtime.current_map = 1;
    g_tk2_runtime.outdoor = 0;
    tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
    std::vector<uint8_t> fb(320 * 200);
    ASSERT_EQ(tk2_v1_runtime_render_frame(0, 6, 12, fb.data(), 320, 320, 200), 0);
    ASSERT_EQ(tk2_v1_runtime_last_asset_evidence(&e), 1);
    const int set = g_tk2_runtime.scene.graphics_set;
    const Tk2GraphicIndex floor = tk2_v1_viewport_scene_material_graphic_index(set, 0),
                          ceiling = tk2_v1_viewport_scene_material_graphic_index(set, 1);
    const Tk2GraphicIndex *begin = e.keys, *end = e.keys + e.key_count;
    EXPECT_NE(std::find(begin, end, floor), end);
    EXPECT_NE(std::find(begin, end, ceiling), end);
    EXPECT_NE(
        std::find_if(begin, end, [](Tk2GraphicIndex k) { return k <= -0xE00000 && k > -0xF00000; }),
        end)
        << "a wall panel";
    std::vector<Tk2GraphicIndex> sorted(begin, end);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "each image once";
    EXPECT_EQ(e.overflow, 0);
    EXPECT_EQ(e.missing, 0);
    EXPECT_EQ(e.resolved, e.key_count);
    EXPECT_GT(e.source_bytes, 0u);
    EXPECT_EQ(e.complete, 1);

    g_tk2_runtime.current_map = 64;
    ASSERT_EQ(tk2_v1_runtime_render_frame(0, 6, 12, fb.data(), 320, 320, 200), -1);
    Tk2RuntimeAssetEvidence after;
    ASSERT_EQ(tk2_v1_runtime_last_asset_evidence(&after), 1);
    EXPECT_EQ(std::memcmp(&after, &e, sizeof e), 0);

    // A new runtime forgets it.
    tk2_v1_runtime_init(nullptr);
    EXPECT_EQ(tk2_v1_runtime_last_asset_evidence(&after), 0);
    EXPECT_EQ(after.key_count, 0);
}

}  // namespace
