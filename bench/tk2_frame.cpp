// One whole title C frame through the frame driver: a busy indoor view
// (every view square walled or doored, doors with buttons, wall ornaments,
// four creatures, eight floor items, possessions, sixteen projectiles, the
// carried item, four champions) and an outdoor view under three weather
// layers. Prints frames per second and where the indoor frame's time goes;
// goal: at least 1,000 frames a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "tk2_busy_objects.h"
#include "tk2_v1_doors.h"
#include "tk2_v1_floor_ceiling.h"
#include "tk2_v1_frame_render.h"
#include "tk2_v1_hud_passes.h"
#include "tk2_v1_viewport.h"
#include "tk2_v1_wall_ornaments.h"
#include "tk2_v1_walls.h"
#include "tk2_v1_weather_gdat.h"
#include "tk2_weather_graphics.h"

namespace {

// The busy scene's object images, and for everything else a dungeon-sized
// picture (small ones for ornaments and buttons).
struct Images {
    gktest::Tk2BusyObjects busy;
    std::vector<uint8_t> big = std::vector<uint8_t>(320 * 136), small = std::vector<uint8_t>(32 * 32);
    Images() {
        for (size_t i = 0; i < big.size(); ++i) big[i] = (uint8_t)(i * 7 % 16);
        for (size_t i = 0; i < small.size(); ++i) small[i] = (uint8_t)(i * 3 % 16);
    }
    static int fetch(void *user, Tk2GraphicIndex index, const uint8_t **pixels, int32_t *w,
                     int32_t *h, int32_t *stride) {
        Images *im = static_cast<Images *>(user);
        if (gktest::Tk2BusyObjects::fetch(&im->busy, index, pixels, w, h, stride) == 0) return 0;
        const bool ornament = index <= -0x1300000 && index > -0x1400000;
        const bool button = index == -1024 || index == -1029;
        if (ornament || button) {
            *pixels = im->small.data(), *w = 32, *h = 32, *stride = 32;
        } else {
            *pixels = im->big.data(), *w = 320, *h = 136, *stride = 320;
        }
        return 0;
    }
};

struct Indoor {
    Images images;
    std::unique_ptr<Tk2Viewport> view{new Tk2Viewport()};
    std::vector<uint8_t> target = std::vector<uint8_t>(320 * 200);
    Indoor() {
        Tk2Viewport *v = view.get();
        tk2_v1_viewport_init(v, target.data(), 320);
        images.busy.install(v);
        tk2_v1_viewport_set_asset_provider(v, Images::fetch, &images);
        for (int s = 0; s < TK2_VIEW_SQUARES; ++s) {
            Tk2ViewSquare &q = v->squares[s];
            if (s % 3 == 0) {
                q.flags = 2;
                q.door_type_valid = 1;
                q.door_state = 2;
                q.door_open_pct = 25;
                q.door_ornate = 2;
                q.door_button_present = 1;
            } else {
                q.kind = 1;
                q.flags = 1;
                q.ornament_class = (uint8_t)(s + 1);
            }
        }
        Tk2HudPartyState party{};
        party.champion_count = 4;
        party.panes_shown = 1;
        for (int i = 0; i < 4; ++i) {
            Tk2HudChampion &c = party.champions[i];
            c.present = c.portrait_shown = c.bars_valid = c.pane_shown = 1;
            c.alive = 1;
            c.portrait = (uint8_t)i;
            c.bars[0] = c.bars[1] = c.bars[2] = 60;
            std::snprintf(c.name, sizeof c.name, "HERO%d", i);
        }
        tk2_v1_viewport_set_hud_party(v, &party);
    }
    void frame() {
        Tk2Viewport *v = view.get();
        v->objects.projectile_seed = images.busy.slots.projectile_seed;
        v->changed = 1;
        tk2_v1_viewport_render(v);
    }
};

Indoor &indoor() {
    static Indoor i;
    return i;
}
gktest::Tk2WeatherOutdoorScene &outdoor() {
    static gktest::Tk2WeatherOutdoorScene w;
    return w;
}
void outdoor_frame() {
    Tk2Viewport *v = outdoor().v.get();
    v->changed = 1;
    tk2_v1_viewport_render(v);
}

void BM_IndoorFrame(benchmark::State &state) {
    for (auto _ : state) {
        indoor().frame();
        benchmark::DoNotOptimize(indoor().target.data());
    }
}
void BM_OutdoorFrame(benchmark::State &state) {
    for (auto _ : state) {
        outdoor_frame();
        benchmark::DoNotOptimize(outdoor().target.data());
    }
}
BENCHMARK(BM_IndoorFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
BENCHMARK(BM_OutdoorFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.2);

template <typename F>
double median_us(F &&frame) {
    std::vector<double> samples;
    for (int s = 0; s < 201; ++s) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        samples.push_back(took.count());
    }
    std::nth_element(samples.begin(), samples.begin() + 100, samples.end());
    return samples[100];
}

}  // namespace

int main(int argc, char **argv) {
    Indoor &in = indoor();
    in.frame();
    const Tk2ViewObjects &o = in.view->objects;
    outdoor_frame();
    if (o.creatures_drawn != 4 || o.items_drawn != 8 || o.projectiles_drawn != 16 ||
        o.carried_drawn != 1 || outdoor().made != 1 ||
        outdoor().v->objects.weather_layer_draws != 3) {
        std::fprintf(stderr,
                     "fixture failed: creatures %d items %d projectiles %d carried %d weather %d\n",
                     o.creatures_drawn, o.items_drawn, o.projectiles_drawn, o.carried_drawn,
                     outdoor().v->objects.weather_layer_draws);
        return 1;
    }
    std::printf("indoor frame: walls %d, door pieces %d, wall buttons %d, ornaments %d\n",
                in.view->wall_panel_draws,
                in.view->door_draws[0] + in.view->door_draws[1] + in.view->door_draws[2] +
                    in.view->door_draws[3],
                in.view->wall_button_draws, in.view->ornament_draws);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double indoor_us = median_us([&] { in.frame(); });
    const double outdoor_us = median_us(outdoor_frame);
    std::printf("indoor busy frame: median %.1f us, %.0f frames/s (goal: at least 1000)\n",
                indoor_us, 1e6 / indoor_us);
    std::printf("outdoor frame, three weather layers: median %.1f us, %.0f frames/s\n",
                outdoor_us, 1e6 / outdoor_us);
    Tk2Viewport *v = in.view.get();
    struct Pass {
        const char *name;
        void (*run)(Tk2Viewport *);
    };
    const Pass passes[] = {
        {"floor and ceiling", tk2_v1_render_floor_ceiling},
        {"walls", tk2_v1_render_walls},
        {"wall ornaments", tk2_v1_render_wall_ornaments},
        {"doors", tk2_v1_render_doors},
        {"items and creatures", tk2_v1_render_indoor_items_and_creatures},
        {"possessions", tk2_v1_render_creature_possession_items},
        {"projectiles", tk2_v1_render_projectiles},
        {"carried item", tk2_v1_render_carried_item},
        {"interface chrome", tk2_v1_render_ui_chrome},
    };
    for (const Pass &p : passes) {
        std::printf("  %-20s median %.1f us\n", p.name, median_us([&] {
                        v->objects.projectile_seed = in.images.busy.slots.projectile_seed;
                        p.run(v);
                    }));
    }
    benchmark::Shutdown();
    return 0;
}
