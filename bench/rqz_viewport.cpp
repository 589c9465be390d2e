// Cost of one title B view frame with a full load: 80 object overlays (five
// squares of 20 objects, cut at 80) drawn by a sprite drawer that fills
// their boxes, and custom backgrounds painted in all 16 rooms (three or two
// layers each) from a graphics file built in memory. Reported as the median
// over repetitions, in microseconds (goal: below 2 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/dungeon_builder.h"
#include "shared/core/gk_fnv.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/media/rqz_v1_rqzgraphics.h"
#include "rqz/media/rqz_v1_rqzgraphics_plan.h"
#include "rqz/media/rqz_v1_rqzgraphics_skins.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/view/rqz_v1_viewport.h"
#include "support/rqzgraphics_file_builder.h"
#include "support/rqzgraphics_skin_builder.h"
#include "tk1/view/tk1_viewport_3d.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Makes a picture of four bit planes: two header words, then for each row and each group of 16
// pixels one word per plane. The width must be a multiple of 16, as a remainder would be dropped.
// A 64 by 48 layer has 4 groups a row, so 768 words follow the header.
Bytes planar_layer(int width, int height, int seed) {
    Bytes out;
    gktest::skin_put16(out, (size_t)width);
    gktest::skin_put16(out, 0);
    for (int y = 0; y < height; ++y)
        for (int g = 0; g < width / 16; ++g)
            for (int p = 0; p < 4; ++p) {
                uint16_t w = 0;
                // Colours run from 2 to 9 and so fit in four planes, with the leftmost pixel in
                // bit 15. With seed 20 the first pixel is 20 % 8 + 2 = 6, which sets bit 15 in
                // planes 1 and 2 only.
                for (int i = 0; i < 16; ++i) w |= (uint16_t)((((16 * g + i + y + seed) % 8 + 2) >> p & 1) << (15 - i));
                gktest::skin_put16(out, w);
            }
    return out;
}

// Hands out one-colour pictures, each built on its first request and kept for the whole program.
// The outer list never changes size, so pointers given out earlier stay valid, and later frames
// pay only for the lookup.
int tile(void *, int16_t graphic, const uint8_t **pixels, int32_t *w, int32_t *h) {
    static std::vector<Bytes> tiles(1024);
    // The mask keeps the index within the 1024 slots, for negative numbers too. Graphics 1024
    // apart share a slot and get the colour of whichever was asked for first.
    Bytes &t = tiles[(size_t)graphic & 1023];
    if (t.empty()) t.assign((size_t)224 * 136, (uint8_t)(graphic % 9 + 1));
    *pixels = t.data();
    *w = 224;
    *h = 136;
    return 1;
}

// Fills a 16 by 16 box without clipping, so the box must lie inside the target. Pile 10 at depth 3
// gives column 102 and rows 90 to 105.
int fill_sprite(void *, const void *item, uint8_t *target, int32_t pitch) {
    const auto *o = static_cast<const RqzV1ViewportObjectDraw *>(item);
    const int x0 = 100 + o->pile % 8, y0 = 60 + o->depth * 10;
    for (int y = y0; y < y0 + 16; ++y) std::memset(target + (size_t)y * pitch + x0, o->type & 15, 16);
    return 1;
}

void BM_RqzViewportFrame(benchmark::State &state) {
    gktest::DungeonBuilder b;
    b.add_map(7, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 7; ++x) b.set_square(0, x, y, 1);
    const int squares[5][2] = {{3, 4}, {3, 5}, {3, 6}, {2, 4}, {4, 4}};
    for (const auto &s : squares)
        for (int i = 0; i < 20; ++i) b.place(b.add_weapon({}), 0, s[0], s[1], i & 3);
    const Bytes body = b.body();
    RqzV1Dungeon d{};
    if (rqz_v1_dungeon_load_source_bytes(&d, body.data(), body.size()) != 0) {
        state.SkipWithError("dungeon not loaded");
        return;
    }
    auto *rt = new RqzV1Runtime{};
    // The dungeon lives on this function's stack and the runtime only borrows it, so it must
    // outlast the runtime.
    rt->own_dungeon = &d;
    rt->party_x = 3;
    rt->party_y = 7;

    // The first three numbers are the picture entries filled below, the fifth to seventh the mask
    // entries. The 9 given to the plan is the length of this list.
    const std::vector<uint16_t> skin = {20, 22, 21, 0, 30, 32, 31, 0, 0};
    std::vector<gktest::SkinMaskRecord> records;
    for (int room = 0; room < 16; ++room) {
        gktest::SkinMaskRecord r;
        r.room = room;
        // The rooms' boxes are staggered but stay within 224 by 136: the largest offsets are 144
        // across and 56 down, so they end at 208 and 104.
        r.target_x = (uint16_t)(16 * (room % 10));
        r.target_y = (uint16_t)(8 * (room % 8));
        r.width = 64;
        r.height = 48;
        // Four words of 16 pixels for each of 48 rows, with half of the bits set in runs of four.
        r.words.assign(4 * 48, 0xF0F0);
        records.push_back(r);
    }
    std::vector<gktest::RqzgraphicsEntry> entries(40);
    entries[1].decoded = gktest::skin_table({skin, skin});
    for (int e = 20; e <= 22; ++e) entries[(size_t)e].decoded = planar_layer(64, 48, e);
    for (int e = 30; e <= 32; ++e) entries[(size_t)e].decoded = gktest::skin_mask_entry(records);
    const Bytes file = gktest::rqzgraphics_file(entries, true);
    RqzV1RqzgraphicsCache cache{};
    rqz_v1_rqzgraphics_dat_real_cache_init(&cache);
    // The cache gets its own malloc copy of the file, released with the cache at the end.
    cache.bytes = static_cast<uint8_t *>(std::malloc(file.size()));
    std::memcpy(cache.bytes, file.data(), file.size());
    cache.size = file.size();
    rqz_v1_rqzgraphics_dat_cache_new_generation(&cache);
    cache.loaded = rqz_v1_rqzgraphics_dat_classify(cache.bytes, file.size(), &cache.summary) == 0;
    RqzV1RqzgraphicsRuntimePlan plan;
    rqz_v1_rqzgraphics_runtime_plan_init(&plan);
    rqz_v1_rqzgraphics_runtime_plan_add_custom_background_skin_def(&cache, skin.data(), 9, &plan);

    Bytes frame((size_t)320 * 200, 0), wall_frames((size_t)65 * 224 * 136, 10);
    tk1_viewport_3d_set_wall_frame_bitmaps(wall_frames.data());
    uint8_t grid[1024];
    int32_t sprites = 0, layers = 0;
    for (auto _ : state) {
        // A new viewport for each frame restarts the draw counters, so the values kept after the
        // loop belong to one frame.
        RqzV1Viewport v;
        rqz_v1_viewport_init(&v);
        RqzV1ViewportDrawers drawers{};
        drawers.object_sprite = fill_sprite;
        drawers.graphic_provider = tile;
        drawers.native_only = 1;
        rqz_v1_viewport_apply_runtime_drawer_binding(&v, &drawers);
        // The view starts 33 rows down the 320-wide frame.
        v.target = frame.data() + 33 * 320;
        v.dungeon = &d;
        v.runtime = rt;
        rqz_v1_viewport_bind_live_dungeon_grid(&v, &d, 0, grid);
        v.custom_background_plan = &plan;
        v.custom_background_graphics = &cache;
        v.level_default_skin = state.range(0);
        rqz_v1_viewport_render_frame(&v, 0, 3, 7);
        sprites = v.object_sprite_draws;
        layers = v.background_layer_draws;
        benchmark::DoNotOptimize(frame.data());
    }
    // With skin 1 the layers must come to 16 * 2 + 5 = 37, two for each room and a third for five
    // of them. With skin 0 there must be none.
    if (sprites != 80 || layers != (state.range(0) ? 16 * 2 + 5 : 0)) state.SkipWithError("the frame did not draw its full load");
    state.counters["sprites"] = sprites;
    state.counters["layers"] = layers;
    // A checksum of the last frame, so a faster frame can be shown to draw
    // the same pixels.
    uint32_t sum = 2166136261u;
    for (uint8_t p : frame) sum = gk_fnv1a32_byte(sum, p);
    char label[32];
    std::snprintf(label, sizeof label, "frame %08x", (unsigned)sum);
    state.SetLabel(label);
    // The renderer is still holding a pointer to the wall bitmaps, which are about to be destroyed
    // with this function's locals.
    tk1_viewport_3d_set_wall_frame_bitmaps(nullptr);
    rqz_v1_rqzgraphics_dat_real_cache_free(&cache);
    delete rt;
    rqz_v1_dungeon_free(&d);
}

// Runs with the custom backgrounds and then without, so the difference shows what they cost.
BENCHMARK(BM_RqzViewportFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
