// Title C's object passes over a busy indoor view (four creatures, eight
// floor items, possessions, sixteen projectiles and clouds, the carried
// item; goal: under 200 us) and the weather pass drawing three layers over
// an outdoor view (goal: under 150 us). Both scenes come from the test
// support.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_busy_objects.h"
#include "tk2/view/tk2_v1_view_objects.h"
#include "tk2/view/tk2_v1_viewport.h"
#include "tk2/view/tk2_v1_weather_gdat.h"
#include "support/tk2_weather_graphics.h"

namespace {

// The busy scene installed in a viewport that draws into target, a buffer of 200 lines of 320
// bytes owned here. The viewport is initialised before the scene is put into it.
struct Objects {
    gktest::Tk2BusyObjects busy;
    std::unique_ptr<Tk2Viewport> view{new Tk2Viewport()};
    std::vector<uint8_t> target = std::vector<uint8_t>(320 * 200);
    Objects() {
        tk2_v1_viewport_init(view.get(), target.data(), 320);
        busy.install(view.get());
    }
    // Draws the scene once from the same starting state each time. The counts are cleared first so
    // that they describe this frame alone, which main's check relies on.
    void frame() {
        Tk2Viewport *v = view.get();
        v->pass_miss_count = 0;
        v->objects.trace_count = 0;
        v->objects.creatures_drawn = v->objects.items_drawn = v->objects.possessions_drawn = 0;
        v->objects.projectiles_drawn = v->objects.carried_drawn = 0;
        v->objects.drawn_projectile_count = 0;
        // Puts the seed back to the scene's own value, so a seed changed by one frame does not
        // alter the next.
        v->objects.projectile_seed = busy.slots.projectile_seed;
        gktest::Tk2BusyObjects::render(v);
    }
};

// Both scenes are built on first call and shared by main's check, the benchmarks and the final
// medians. main calls them first, which keeps their set-up out of the timings.
Objects &objects() {
    static Objects o;
    return o;
}
gktest::Tk2WeatherOutdoorScene &weather() {
    static gktest::Tk2WeatherOutdoorScene w;
    return w;
}
void weather_frame() {
    gktest::Tk2WeatherOutdoorScene &w = weather();
    // Cleared so that the count covers one pass; main expects exactly 3 after a single call.
    w.v->objects.weather_layer_draws = 0;
    tk2_v1_render_weather_overlay(w.v.get());
}

void BM_ObjectPasses(benchmark::State &state) {
    Objects &o = objects();
    for (auto _ : state) {
        o.frame();
        benchmark::DoNotOptimize(o.target.data());
    }
}
void BM_WeatherOverlay(benchmark::State &state) {
    for (auto _ : state) {
        weather_frame();
        benchmark::DoNotOptimize(weather().target.data());
    }
}

BENCHMARK(BM_ObjectPasses)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
BENCHMARK(BM_WeatherOverlay)->Unit(benchmark::kMicrosecond)->MinTime(0.2);

// Times 101 separate calls. The count is odd, so the sample at index 50 is the true median, with
// 50 on either side, and nth_element puts it there without a full sort.
template <typename F>
double median_us(F &&frame) {
    std::vector<double> samples;
    for (int s = 0; s < 101; ++s) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        samples.push_back(took.count());
    }
    std::nth_element(samples.begin(), samples.begin() + 50, samples.end());
    return samples[50];
}

}  // namespace

int main(int argc, char **argv) {
    Objects &o = objects();
    o.frame();
    const Tk2ViewObjects &r = o.view->objects;
    gktest::Tk2WeatherOutdoorScene &w = weather();
    weather_frame();
    // Checks one frame of each scene before anything is timed: a scene that drew fewer objects or
    // layers would give a flattering time. A mismatch ends the program with 1.
    if (r.creatures_drawn != 4 || r.items_drawn != 8 || r.possessions_drawn != 3 ||
        r.projectiles_drawn != 16 || r.carried_drawn != 1 || o.view->pass_miss_count != 0 ||
        w.made != 1 || w.v->objects.weather_layer_draws != 3) {
        std::fprintf(stderr, "fixture failed\n");
        return 1;
    }
    // Read after a single call of each, as neither frame() nor weather_frame() clears these two
    // counts itself.
    std::printf("object pixels per frame %d, weather pixels per frame %d\n",
                o.view->door_pixels, w.v->objects.weather_pixels);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // These medians are measured here anew, apart from the framework's own results, so they are
    // printed whichever benchmarks a filter selected.
    std::printf("object passes, busy view: median %.1f us (goal: under 200 us)\n",
                median_us([&] { o.frame(); }));
    std::printf("weather overlay, three layers: median %.1f us (goal: under 150 us)\n",
                median_us(weather_frame));
    benchmark::Shutdown();
    return 0;
}
