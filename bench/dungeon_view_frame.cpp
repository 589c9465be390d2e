// Cost of title A's dungeon view: one m11_draw_viewport into a 320x200
// frame over the synthetic PC graphics, the world's generator put back
// after every frame. Scenes (the party facing east):
// - an empty corridor: open to depth 3, walled on both sides, nothing on
//   the squares;
// - a busy scene: a door front at D2C, two groups of four creatures,
//   object piles at D1C and D2L, a few projectiles, wall and floor
//   ornaments;
// - the worst case: door fronts at D3C, D2C and D1L, an alcove with items,
//   four-creature groups on six squares, 60 projectiles in one cell,
//   explosions, a visible field, the thieves' eye, odd parity.
// Each prints frames per second with the median and 99th percentile frame
// times, the cold first frame apart, and per frame the schedule
// dispatches, the callbacks they make, the square samples, the pixels the
// features leave over the bare background and the generator draws; then
// the cost of one feature (a closed door, a group of four creatures) at
// depths 1, 2 and 3 over the empty corridor.
//
// Then one whole title A frame (M11_GameView_Draw with a champion's top row
// and the HUD, the title's font bound) over the same three scenes, its mean
// time split into the dungeon view, the party panel and the rest, with the
// heap allocations a warmed-up frame makes (there should be none); and the
// party panel's material check (the pictures it needs and their hashes)
// on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "bench/bench_support.h"
#include "gameview/compositor/dungeon_view_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/party_panel_m11.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/view/tk1_coord_tables.h"
#include "gameview/compositor/tk1/tk1_frame_m11.h"
#include "tk1/world/tk1_random.h"
#include "tk1/view/tk1_top_row.h"
#include "shared/video/vga_palette_tk1.h"
#include "support/view_scene.h"
#include "gameview/compositor/view_schedule_m11.h"
#include "gameview/viewport_cell_m11.h"

// Heap allocations while a frame is being measured.
namespace {
std::atomic<bool> g_counting{false};
std::atomic<uint64_t> g_allocations{0};
}  // namespace

// Kept out of line: g++ would otherwise see malloc's block given to
// operator delete's free through an inlined new and warn of a mismatch.
__attribute__((noinline)) void *operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void *p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace {

// A scene and what it puts into the world once the game view runs
// (projectiles, explosions, square bits, the thieves' eye).
struct BenchScene {
    gktest::ViewScene scene;
    std::function<void(gktest::SceneGameView &)> live = nullptr;
};

// A group of four creatures facing the party (which faces east).
uint16_t four_creatures(gktest::DungeonBuilder &b) {
    return b.add_group({.creature_type = 0, .cells = 0xE4, .health = {20, 20, 20, 20}, .count_field = 3,
                        .direction = 3});
}

// ORs bits into a map square's byte.
void set_bits(gktest::SceneGameView &v, int x, int y, uint8_t bits) {
    Tk1DungeonHeader *h = v->world.dungeon_header;
    h->map_squares[0].bytes[(size_t)x * (size_t)h->maps[0].height + (size_t)y] |= bits;
}

// Every wall may carry a wall ornament on any face and every corridor a
// floor ornament (the map's own lists pick which, by position).
void ornament_bits(gktest::SceneGameView &v) {
    Tk1DungeonHeader *h = v->world.dungeon_header;
    const int w = h->maps[0].width, hh = h->maps[0].height;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < hh; ++y) {
            const uint8_t b = h->map_squares[0].bytes[(size_t)x * (size_t)hh + (size_t)y];
            set_bits(v, x, y, (b >> 5) == 0 ? 0x0F : (b >> 5) == 1 ? 0x08 : 0);
        }
}

uint16_t s_carried = 0xFFFF;  // a junk object the projectiles carry

void projectile(gktest::SceneGameView &v, int slot, int x, int y, int cell) {
    Tk1Projectile &p = v->world.projectiles.slots[slot];
    p = Tk1Projectile{};
    p.slot = slot;
    p.live = 1;
    p.associated_thing = s_carried;
    p.x = x;
    p.y = y;
    p.cell = cell;
    p.direction = slot & 3;
    p.kinetic_energy = 100;
}

void explosion(gktest::SceneGameView &v, int slot, int type, int x, int y, int cell) {
    Tk1Explosion &e = v->world.explosions.slots[slot];
    e = Tk1Explosion{};
    e.slot = slot;
    e.live = 1;
    e.type = type;
    e.x = x;
    e.y = y;
    e.centred = cell < 0 ? 1 : 0;
    e.cell = cell < 0 ? 255 : cell;
    e.power = 120;
}

// Facing east along row 3; the party at (2, 3), even parity.
BenchScene corridor() {
    return {gktest::ViewScene{{"##########",  //
                               "##########",  //
                               "#########.",  //
                               "#.........",  //
                               "##########",  //
                               "##########"},
                              2, 3, 1}};
}

// The party at (1, 3): D1C is (2, 3), D2C (3, 3), D2L (3, 2), D1R (2, 4).
BenchScene busy() {
    BenchScene s{gktest::ViewScene{{"##########",  //
                                    "#........#",  //
                                    "#........#",  //
                                    "#..D.....#",  //
                                    "#........#",  //
                                    "##########"},
                                   1, 3, 1}};
    s.scene.wall_ornaments = {1, 2};
    s.scene.floor_ornaments = {1};
    s.scene.things = [](gktest::DungeonBuilder &b) {
        b.place(four_creatures(b), 0, 3, 4);  // D2R
        b.place(four_creatures(b), 0, 2, 2);  // D1L
        for (int cell : {0, 2, 2}) b.place(b.add_weapon({.type = cell}), 0, 2, 3, cell);
        for (int cell : {1, 3}) b.place(b.add_junk({.type = cell}), 0, 3, 2, cell);
        s_carried = b.add_junk({.type = 4});
    };
    s.live = [](gktest::SceneGameView &v) {
        ornament_bits(v);
        projectile(v, 0, 2, 3, 3);
        projectile(v, 1, 3, 2, 1);
        projectile(v, 2, 2, 4, 0);
    };
    return s;
}

// The party at (1, 3), odd parity (1 + 3 + 1): every wall mirrored. Door
// fronts at D1L (2, 2), D2C (3, 3) and D3C (4, 3); an alcove on the wall
// at D2R (3, 4) with items on its face; groups on D1C, D1R, D2L, D3L, D3R
// and D3L2; a visible field at D1R.
BenchScene worst() {
    BenchScene s{gktest::ViewScene{{"##########",  //
                                    "#........#",  //
                                    "#.D......#",  //
                                    "#..DD....#",  //
                                    "#.T#.....#",  //
                                    "##########"},
                                   1, 3, 1}};
    s.scene.wall_ornaments = {(uint8_t)tk1_v1_g0192_get_pc34(0), 1};
    s.scene.floor_ornaments = {1};
    s.scene.things = [](gktest::DungeonBuilder &b) {
        for (const int xy : {23, 24, 32, 42, 44, 41}) b.place(four_creatures(b), 0, xy / 10, xy % 10);
        for (int i = 0; i < 3; ++i) b.place(b.add_weapon({.type = i}), 0, 3, 4, 3);  // the alcove's face
        s_carried = b.add_junk({.type = 4});
    };
    s.live = [](gktest::SceneGameView &v) {
        ornament_bits(v);
        set_bits(v, 2, 4, 0x0C);  // the field is visible
        for (int slot = 0; slot < 60; ++slot) projectile(v, slot, 2, 3, 2);
        explosion(v, 0, 0, 3, 2, -1);
        explosion(v, 1, 7, 2, 3, 1);
        explosion(v, 2, 0, 4, 4, 3);
        v->world.lifecycle.thieves_eye = 1;
    };
    return s;
}

double micros_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t).count();
}

// Generator steps between two states (the draws one frame took); -1 past
// a bound no frame comes near.
int generator_draws(uint32_t from, uint32_t to) {
    for (int n = 0; n <= 100000; ++n) {
        if (from == to) return n;
        F0732_COMBAT_RngRandom_Compat(&from, 2);
    }
    return -1;
}

void run_scene(benchmark::State &state, const BenchScene &bench) {
    gktest::SceneGameView v(bench.scene);
    if (!v.ok()) {
        state.SkipWithError("no scene");
        return;
    }
    // The bare background: the same frame with nothing but floor and
    // ceiling, for the pixels the features leave over it.
    std::vector<uint8_t> background;
    {
        gktest::ViewScene bare = bench.scene;
        for (std::string &row : bare.rows) std::fill(row.begin(), row.end(), '.');
        bare.things = nullptr;
        gktest::SceneGameView b(bare);
        if (b.ok()) {
            const uint32_t random = b->world.random_state;
            m11_draw_viewport(b.get(), b.frame(), 320, 200);
            b->world.random_state = random;
            background = b.frame_bytes();
        }
    }
    if (bench.live) bench.live(v);
    const uint32_t random = v->world.random_state;
    uint32_t after = random;
    auto frame = [&] {
        M11_GameView_ClearTk1F0128PerSquareSchedulerReceipt();
        m11_draw_viewport(v.get(), v.frame(), 320, 200);
        after = v->world.random_state;
        v->world.random_state = random;
    };
    const uint64_t samples_before = m11_viewport_cell_samples();
    const auto cold = std::chrono::steady_clock::now();
    frame();
    state.counters["cold_us"] = micros_since(cold);
    state.counters["samples"] = (double)(m11_viewport_cell_samples() - samples_before);
    state.counters["rng_draws"] = generator_draws(random, after);
    M11Tk1F0128SchedulerReceipt r{};
    M11_GameView_GetTk1F0128PerSquareSchedulerReceipt(&r);
    state.counters["steps"] = r.step_count;
    state.counters["dispatches"] = r.dispatches;
    // Each dispatch preflights and executes every step.
    state.counters["callbacks"] = 2.0 * r.dispatches * r.step_count;
    if (background.size() == v.frame_bytes().size()) {
        int64_t changed = 0;
        for (int y = 33; y <= 168; ++y)
            for (int x = 0; x < 224; ++x) changed += v.frame()[y * 320 + x] != background[(size_t)y * 320 + (size_t)x];
        state.counters["feature_pixels"] = (double)changed;
    }
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        frame();
        micros.push_back(micros_since(t));
    }
    benchmark::DoNotOptimize(v.frame());
    if (micros.empty()) return;
    const double median = benchsupport::report_percentiles(state, micros);
    state.counters["frames_per_s"] = median > 0 ? 1e6 / median : 0;
}

void BM_EmptyCorridor(benchmark::State &state) { run_scene(state, corridor()); }
void BM_BusyScene(benchmark::State &state) { run_scene(state, busy()); }
void BM_WorstCase(benchmark::State &state) { run_scene(state, worst()); }
// One closed door, or one group of four creatures, at depth d in the
// corridor's centre lane.
void BM_DoorAtDepth(benchmark::State &state) {
    BenchScene s = corridor();
    s.scene.rows[3][2 + (int)state.range(0)] = 'D';
    run_scene(state, s);
}
void BM_GroupAtDepth(benchmark::State &state) {
    BenchScene s = corridor();
    const int x = 2 + (int)state.range(0);
    s.scene.things = [x](gktest::DungeonBuilder &b) { b.place(four_creatures(b), 0, x, 3); };
    run_scene(state, s);
}

// The full frame's pieces, timed through the frame's drawer table.
double g_viewport_us = 0, g_panel_us = 0;
int timed_viewport(M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
    const auto t = std::chrono::steady_clock::now();
    m11_draw_viewport(view, fb, w, h);
    g_viewport_us += micros_since(t);
    return 1;
}
int timed_party_panel(M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
    const auto t = std::chrono::steady_clock::now();
    m11_draw_party_panel(view, fb, w, h);
    g_panel_us += micros_since(t);
    return 1;
}

// A champion leading, and the title's font bound as the game binds it.
bool ready_for_full_frame(gktest::SceneGameView &v) {
    M11GameView &view = *v.get();
    if (!view.asset_loader.stream || !view.asset_loader.index ||
        !M11_Font_LoadFromGraphicsDat(&view.font, view.asset_loader.stream, view.asset_loader.index)) {
        return false;
    }
    view.font_loaded = 1;
    view.tk1_original_assets_loaded = 1;
    Tk1Champion &c = view.world.party.champions[0];
    F0600_CHAMPION_InitEmpty_Compat(&c);
    c.present = 1;
    std::memcpy(c.name, "ALDA    ", 8);
    c.health[0] = 40;
    c.health[1] = 60;
    c.stamina[0] = c.stamina[1] = 50;
    for (uint16_t &slot : c.slots) slot = 0xFFFF;
    view.world.party.champion_count = 1;
    view.world.party.leader = 0;
    return true;
}

void run_full_frame(benchmark::State &state, const BenchScene &bench) {
    gktest::SceneGameView v(bench.scene);
    if (!v.ok() || !ready_for_full_frame(v)) {
        state.SkipWithError("no scene");
        return;
    }
    if (bench.live) bench.live(v);
    m11_tk1_frame_hud_reset();
    M11Tk1FrameHud &hud = *m11_tk1_frame_hud();
    hud.draw_viewport = timed_viewport;
    hud.draw_party_panel = timed_party_panel;
    const uint32_t random = v->world.random_state;
    auto frame = [&] {
        M11_GameView_Draw(v.get(), v.frame(), 320, 200);
        v->world.random_state = random;
    };
    frame();  // warms the picture cache
    g_viewport_us = g_panel_us = 0;
    g_allocations = 0;
    double total_us = 0;
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        g_counting = true;
        frame();
        g_counting = false;
        total_us += micros_since(t);
    }
    m11_tk1_frame_hud_reset();
    benchmark::DoNotOptimize(v.frame());
    const double n = (double)state.iterations();
    if (n <= 0) return;
    state.counters["frame_us"] = total_us / n;
    state.counters["viewport_us"] = g_viewport_us / n;
    state.counters["party_panel_us"] = g_panel_us / n;
    state.counters["rest_us"] = (total_us - g_viewport_us - g_panel_us) / n;
    state.counters["heap_allocs_per_frame"] = (double)g_allocations.load() / n;
}

void BM_FullFrameEmptyCorridor(benchmark::State &state) { run_full_frame(state, corridor()); }
void BM_FullFrameBusyScene(benchmark::State &state) { run_full_frame(state, busy()); }
void BM_FullFrameWorstCase(benchmark::State &state) { run_full_frame(state, worst()); }

void BM_PanelMaterialCheck(benchmark::State &state) {
    gktest::SceneGameView v(corridor().scene);
    if (!v.ok() || !ready_for_full_frame(v)) {
        state.SkipWithError("no scene");
        return;
    }
    Tk1V1PanelMaterial material{};
    for (auto _ : state) {
        const int ok = tk1_v1_champion_panel_material_from_m11_loader_pc34(
            &v->asset_loader, &v->font, G9010_auc_VgaPaletteBrightest_Compat, 16, &material);
        benchmark::DoNotOptimize(ok);
    }
}

BENCHMARK(BM_EmptyCorridor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorstCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DoorAtDepth)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GroupAtDepth)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullFrameEmptyCorridor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullFrameBusyScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullFrameWorstCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelMaterialCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
