// Title C's wall, door and wall-ornament passes over a busy view: every
// wall frame drawn from full-size provider images, doors with panel,
// ornament, frame and button on the four centre squares, and an ornament
// on every other wall square drawn from the ornament material plan (goal:
// the three passes together under 300 us). Images are made in place, so
// the bench needs no graphics file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "tk2/view/tk2_v1_doors.h"
#include "tk2/view/tk2_v1_viewport.h"
#include "tk2/view/tk2_v1_wall_ornaments.h"
#include "tk2/view/tk2_v1_walls.h"

namespace {

// Stands in for the graphics file with two pixel buffers. The callbacks hand out pointers into
// these vectors, so an Images object must outlive each viewport that was given it and its vectors
// must not be resized.
struct Images {
    std::vector<uint8_t> big = std::vector<uint8_t>(320 * 136), small = std::vector<uint8_t>(32 * 32);
    Images() {
        // Keeps each pixel in 0 to 15, the range the 16-entry palette map covers: i = 3 gives 21 %
        // 16 = 5.
        for (size_t i = 0; i < big.size(); ++i) big[i] = (uint8_t)(i * 7 % 16);
        for (size_t i = 0; i < small.size(); ++i) small[i] = (uint8_t)(i * 3 % 16);
    }
    static int fetch(void *user, Tk2GraphicIndex index, const uint8_t **pixels, int32_t *w,
                     int32_t *h, int32_t *stride) {
        Images *im = static_cast<Images *>(user);
        // Ornament indexes run downwards from -0x1300000 to -0x13FFFFF. The plan's entry for
        // square 4 is -0x1300005, so it gets the small image; any index outside this range and the
        // two button values gets the big one.
        const bool ornament = index <= -0x1300000 && index > -0x1400000;
        const bool button = index == -1024 || index == -1029;
        if (ornament || button) {
            *pixels = im->small.data(), *w = 32, *h = 32, *stride = 32;
        } else {
            *pixels = im->big.data(), *w = 320, *h = 136, *stride = 320;
        }
        return 0;
    }
    static int palette(void *, Tk2GraphicIndex, uint8_t map[16], uint32_t *check) {
        // Moves the sixteen pixel values to 64 to 79, so pixel 5 becomes 69.
        for (int k = 0; k < 16; ++k) map[k] = (uint8_t)(64 + k);
        *check = 0x1234;
        return 0;
    }
};

// Two viewports share one 224 x 136 target: view draws walls and doors, source draws ornaments.
// Both keep raw pointers to members declared here; images comes first, so it is destroyed after
// the viewports.
struct Fixture {
    Images images;
    std::unique_ptr<Tk2Viewport> view{new Tk2Viewport()}, source{new Tk2Viewport()};
    std::unique_ptr<Tk2WallOrnamentPlan> plan{new Tk2WallOrnamentPlan()};
    std::vector<uint8_t> target = std::vector<uint8_t>(224 * 136);
    Fixture() {
        Tk2Viewport *v = view.get();
        tk2_v1_viewport_init(v, target.data(), 224);
        tk2_v1_viewport_set_render_dungeon_backbuffer_only(v, 1);
        tk2_v1_viewport_set_asset_provider(v, Images::fetch, &images);
        // These four door squares and the eight ornament squares below split squares 0 to 11
        // between them without overlap.
        for (int s : {0, 3, 6, 9}) {
            Tk2ViewSquare &q = v->squares[s];
            q.flags = 2;
            q.door_type_valid = 1;
            q.door_state = 2;
            q.door_open_pct = 25;
            q.door_ornate = 2;
            q.door_button_present = 1;
        }
        Tk2Viewport *o = source.get();
        tk2_v1_viewport_init(o, target.data(), 224);
        tk2_v1_viewport_set_render_dungeon_backbuffer_only(o, 1);
        tk2_v1_viewport_set_asset_provider(o, Images::fetch, &images);
        tk2_v1_viewport_set_asset_palette_provider(o, Images::palette, nullptr);
        tk2_v1_viewport_set_source_materials_required(o, 1);
        int n = 0;
        for (int s : {1, 2, 4, 5, 7, 8, 10, 11}) {
            o->squares[s].kind = 1;
            o->squares[s].ornament_class = (uint8_t)(s + 1);
            Tk2WallOrnamentEntry &e = plan->entries[n++];
            e.square = (uint32_t)s;
            // Uses the same s + 1 as ornament_class, so square 4 has class 5 and graphic
            // -0x1300005. Keep the result inside the range that Images::fetch tests, or the entry
            // gets the 320 x 136 image while src still describes a 32 x 32 one.
            e.graphic = -(0x1300000 + s + 1);
            const int32_t dst[4] = {10 * s, 40, 48, 48}, src[4] = {0, 0, 32, 32};
            std::memcpy(e.dst, dst, sizeof dst);
            std::memcpy(e.src, src, sizeof src);
        }
        plan->count = (uint32_t)n;
        plan->valid = 1;
        tk2_v1_viewport_set_wall_ornament_material_plan(o, plan.get());
    }
    // Draws one full frame. Ornaments follow walls and doors come last, because all three write to
    // the same target and later passes paint over earlier ones. The miss counts are cleared first
    // so that they don't carry over from earlier frames.
    void frame() {
        view->pass_miss_count = 0;
        source->pass_miss_count = 0;
        tk2_v1_render_walls(view.get());
        tk2_v1_render_wall_ornaments(source.get());
        tk2_v1_render_doors(view.get());
    }
};

Fixture &fixture() {
    static Fixture f;
    return f;
}

void BM_WallsOrnamentsDoors(benchmark::State &state) {
    Fixture &f = fixture();
    for (auto _ : state) {
        f.frame();
        benchmark::DoNotOptimize(f.target.data());
    }
}

BENCHMARK(BM_WallsOrnamentsDoors)->Unit(benchmark::kMicrosecond)->MinTime(0.2);

}  // namespace

int main(int argc, char **argv) {
    Fixture &f = fixture();
    f.view->wall_panel_draws = 0;
    f.frame();
    // Checks that the frame did the expected work before it is timed. 0xDB6 has bits 1, 2, 4, 5,
    // 7, 8, 10 and 11 set, one for each square in the plan, and the 4 door draws match the four
    // door squares. Changing the squares in Fixture means changing these numbers.
    if (f.view->wall_panel_draws != 11 || f.source->ornament_drawn != 0xDB6 ||
        f.source->pass_miss_count != 0 || f.view->door_draws[0] != 4) {
        std::fprintf(stderr, "fixture failed\n");
        return 1;
    }
    std::printf("pixels per frame: walls %d, ornaments %d, doors %d, door frames %d\n",
                f.view->wall_ornament_pixels, f.source->wall_ornament_pixels, f.view->door_pixels,
                f.view->door_frame_pixels);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::vector<double> samples;
    for (int s = 0; s < 101; ++s) {
        // One frame is long enough to time by itself, so there is no inner batch; the median is
        // the 51st smallest of 101 frames.
        const auto start = std::chrono::steady_clock::now();
        f.frame();
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        samples.push_back(took.count());
    }
    std::nth_element(samples.begin(), samples.begin() + 50, samples.end());
    std::printf("wall, ornament and door passes: median %.1f us (goal: under 300 us together)\n",
                samples[50]);
    benchmark::Shutdown();
    return 0;
}
