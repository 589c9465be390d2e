// Title C's floor and ceiling pass in source-material mode, the way the
// runtime draws every frame: a scene plan with 224-pixel planes through the
// graphics owner's providers into the dungeon back buffer (goal: median
// under 100 us).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "tk2_scene_graphics.h"
#include "tk2_v1_asset_fetch.h"
#include "tk2_v1_boot_launch.h"
#include "tk2_v1_floor_ceiling.h"
#include "tk2_v1_scene_plan.h"
#include "tk2_v1_viewport.h"

namespace {

constexpr int k_set = 3;

struct Fixture {
    Tk2BootProfile profile{};
    Tk2ScenePlan plan{};
    std::unique_ptr<Tk2Viewport> view{new Tk2Viewport()};
    std::vector<uint8_t> target = std::vector<uint8_t>(224 * 136);
    Fixture() {
        gktest::Tk2SceneGraphics g;
        g.floor_w = 224;
        g.floor_h = 70;
        g.ceiling_w = 224;
        g.ceiling_h = 29;
        const std::vector<uint8_t> file = g.bytes({k_set});
        profile.graphics_owner = tk2_v1_boot_graphics_load_from_buffer(file.data(), file.size());
        tk2_v1_boot_gdat_scene_m11_command_plan(&profile, k_set, &plan);
        Tk2Viewport *v = view.get();
        tk2_v1_viewport_init(v, target.data(), 224);
        tk2_v1_viewport_set_render_dungeon_backbuffer_only(v, 1);
        uint16_t words[10] = {};
        words[0] = plan.word100;
        words[1] = plan.word101;
        words[3] = plan.word104;
        tk2_v1_viewport_set_gdat_scene_control(v, 1, k_set, plan.plan_hash, words);
        tk2_v1_viewport_set_asset_provider(v, tk2_v1_boot_viewport_asset_fetch, &profile);
        tk2_v1_viewport_set_asset_palette_provider(v, tk2_v1_boot_viewport_asset_palette_fetch,
                                                   &profile);
        tk2_v1_viewport_set_source_materials_required(v, 1);
        tk2_v1_viewport_set_gdat_scene_material_plan(v, &plan);
    }
    ~Fixture() {
        tk2_v1_gdat_scene_m11_command_plan_free(&plan);
        tk2_v1_boot_graphics_free(profile.graphics_owner);
    }
    void frame() {
        view->pass_miss_count = 0;
        tk2_v1_render_floor_ceiling(view.get());
    }
};

Fixture &fixture() {
    static Fixture f;
    return f;
}

void BM_FloorCeilingPlan(benchmark::State &state) {
    Fixture &f = fixture();
    for (auto _ : state) {
        f.frame();
        benchmark::DoNotOptimize(f.target.data());
    }
}

BENCHMARK(BM_FloorCeilingPlan)->Unit(benchmark::kMicrosecond)->MinTime(0.2);

}  // namespace

int main(int argc, char **argv) {
    Fixture &f = fixture();
    f.frame();
    if (!f.plan.valid || f.view->scene_plan != &f.plan || f.view->pass_miss_count != 0 ||
        f.view->floor_ceiling_drawn != 3) {
        std::fprintf(stderr, "fixture failed\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::vector<double> samples;
    for (int s = 0; s < 101; ++s) {
        const auto start = std::chrono::steady_clock::now();
        f.frame();
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        samples.push_back(took.count());
    }
    std::nth_element(samples.begin(), samples.begin() + 50, samples.end());
    std::printf("floor and ceiling pass (scene plan): median %.1f us (goal: under 100 us)\n",
                samples[50]);
    benchmark::Shutdown();
    return 0;
}
