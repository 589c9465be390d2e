// Cost of one V1 present of a 320x200 indexed frame: conversion through the
// palette, CPU enlargement where the scale mode asks for it, upload, draw and
// present, on the drivers that need no display.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "shared/video/present_m11.h"
#include "shared/video/render_m11.h"

namespace {

struct Layout {
    const char *name;
    int window_w, window_h, scale_mode;
};

// 1x leaves the enlargement to nobody (320x200 shown as is), fit enlarges
// to 864x540 on the CPU, 4x to 1280x800.
constexpr Layout k_layouts[] = {
    {"1x", 960, 540, 0},
    {"fit", 960, 540, 4},
    {"4x", 1280, 800, 3},
};

constexpr const char *k_drivers[] = {"dummy", "offscreen"};

void present_v1(benchmark::State &state, const char *driver, Layout layout) {
    setenv("SDL_VIDEODRIVER", driver, 1);
    // The software renderer on both drivers, so the figures compare the
    // host's own work rather than whichever GPU library happens to load.
    M11_Render_SetBackendPreference(1);
    if (M11_Render_InitWithWindowMode(layout.window_w, layout.window_h, layout.scale_mode, 0) != 0) {
        state.SkipWithError("renderer could not start");
        return;
    }
    uint8_t *fb = M11_Render_GetFramebuffer();
    for (int i = 0; i < M11_FRAMEBUFFER_SIZE; ++i) fb[i] = (uint8_t)((i * 7 + i / 320) & 0x3F);
    M11_Render_SetPresentTimingEnabled(1);
    double convert = 0, upload = 0, submit = 0, present = 0;
    int picture_w = 0, picture_h = 0;
    for (auto _ : state) {
        if (M11_Render_Present() != 0) {
            state.SkipWithError("present failed");
            break;
        }
        M11PresentTiming t;
        if (M11_Render_GetLastPresentTiming(&t)) {
            convert += t.framebuffer_convert_ms;
            upload += t.texture_upload_ms;
            submit += t.renderer_submit_ms;
            present += t.present_call_ms;
            picture_w = t.texture_width;
            picture_h = t.texture_height;
        }
    }
    const double n = state.iterations() ? (double)state.iterations() : 1.0;
    state.counters["convert_ms"] = convert / n;
    state.counters["upload_ms"] = upload / n;
    state.counters["submit_ms"] = submit / n;
    state.counters["present_ms"] = present / n;
    state.counters["picture_px"] = (double)picture_w * picture_h;
    state.SetItemsProcessed((int64_t)state.iterations());
    M11_Render_Shutdown();
}

}  // namespace

int main(int argc, char **argv) {
    for (const char *driver : k_drivers) {
        for (const Layout &layout : k_layouts) {
            const std::string name = std::string("PresentV1/") + driver + "/" + layout.name;
            benchmark::RegisterBenchmark(name.c_str(), present_v1, driver, layout)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
