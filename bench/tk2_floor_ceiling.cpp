// Title C's floor and ceiling pass in source-material mode, the way the
// runtime draws every frame: an accepted scene plan with full-width planes
// into the dungeon back buffer (goal: median under 100 us). The plan is made
// in place with its hashes, so the bench needs no graphics file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "tk2/view/tk2_v1_floor_ceiling.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/view/tk2_v1_scene_plan.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

// Goes into both the plan and the viewport's scene control, so the two name the same graphics set.
constexpr int k_set = 3;

// The plan points into the floor and ceiling buffers, and the viewport holds the plan's address,
// which main compares. A Fixture must therefore stay where it was built.
struct Fixture {
    Tk2ScenePlan plan{};
    std::vector<uint8_t> floor = std::vector<uint8_t>(224 * 70), ceiling = std::vector<uint8_t>(224 * 29);
    std::unique_ptr<Tk2Viewport> view{new Tk2Viewport()};
    std::vector<uint8_t> target = std::vector<uint8_t>(224 * 136);
    Fixture() {
        // Both patterns stay within 0 to 15, so every pixel has an entry in the 16-entry
        // palette_map: i = 3 gives 21 % 16 = 5, whose entry is 105.
        for (size_t i = 0; i < floor.size(); ++i) floor[i] = (uint8_t)(i * 7 % 16);
        for (size_t i = 0; i < ceiling.size(); ++i) ceiling[i] = (uint8_t)(i * 5 % 16);
        plan.valid = 1;
        plan.graphics_set = k_set;
        plan.word100 = 10;
        plan.word101 = 0x0A;
        plan.plan_hash = 0x5EC7E5u;
        // Indexed by plane, floor first. The sizes must match the buffers above, and 66 + 70 = 136
        // is the target's row count.
        const Tk2ScenePlaneGeometry geometry[2] = {{701, 0, 66, 224, 70}, {700, 0, 0, 224, 29}};
        for (int plane = 0; plane < 2; ++plane) {
            Tk2ScenePlaneCommand &c = plan.planes[plane];
            c.plane = (uint8_t)plane;
            c.pixels = plane ? ceiling.data() : floor.data();
            c.width = geometry[plane].width;
            c.height = geometry[plane].height;
            c.image_format = 4;
            for (int k = 0; k < 16; ++k) c.palette_map[k] = (uint8_t)(100 + k);
            // Hashes come after the fields they are computed from; a later change to the palette
            // map would leave map_hash stale.
            c.map_hash = tk2_v1_plan_fnv(c.palette_map, 16);
            c.raw_hash = 1 + (uint32_t)plane;
            c.pixel_hash = tk2_v1_gdat_scene_m11_command_pixel_hash(&c);
            plan.geometry[plane] = geometry[plane];
            c.geometry_hash = tk2_v1_gdat_scene_m11_command_geometry_hash(&c, &geometry[plane]);
        }
        plan.blit_rect_receipt = {1, 701, 700, 11, 12, 13};
        plan.blit_rect_receipt_hash = tk2_v1_gdat_scene_query_blit_rect_hash(&plan.blit_rect_receipt);
        // The ceiling, plane 1, goes before the floor, plane 0. The order is set before its hash
        // is taken from the plan.
        plan.draw_order[0] = 1;
        plan.draw_order[1] = 0;
        plan.draw_order_hash = tk2_v1_gdat_scene_draw_order_hash(&plan);

        Tk2Viewport *v = view.get();
        tk2_v1_viewport_init(v, target.data(), 224);
        tk2_v1_viewport_set_render_dungeon_backbuffer_only(v, 1);
        // Repeats the plan's two words and leaves the other eight zero; the plan's hash is passed
        // along with them.
        uint16_t words[10] = {};
        words[0] = plan.word100;
        words[1] = plan.word101;
        tk2_v1_viewport_set_gdat_scene_control(v, 1, k_set, plan.plan_hash, words);
        tk2_v1_viewport_set_source_materials_required(v, 1);
        tk2_v1_viewport_set_gdat_scene_material_plan(v, &plan);
    }
    void frame() {
        // Cleared so that a count read after the call belongs to this frame alone.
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
    // The first call builds the static fixture, which keeps the set-up out of every timing.
    Fixture &f = fixture();
    f.frame();
    // Stops before any timing if the viewport does not hold this plan or the pass missed
    // something, since the figures would then describe other work.
    if (f.view->scene_plan != &f.plan || f.view->pass_miss_count != 0 ||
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
    // With 101 samples the median is the 51st smallest, index 50; nth_element puts it there
    // without sorting the rest.
    std::nth_element(samples.begin(), samples.begin() + 50, samples.end());
    std::printf("floor and ceiling pass (scene plan): median %.1f us (goal: under 100 us)\n",
                samples[50]);
    benchmark::Shutdown();
    return 0;
}
