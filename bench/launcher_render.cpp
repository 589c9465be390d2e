// The launcher picture at 1920x1080, as the host draws it every launcher
// frame: for the main view, settings, the message with a title's picture
// and the game options' detail step, with the colour-blind filter off and
// in each of its modes, the cold full redraw (no backdrop kept) and the steady frame (median
// and 99th percentile over 240 consecutive frames of the animation clock,
// and their fastest, which a loaded machine changes least,
// after the sixteen frames in which the backdrop's eight grain looks are
// drawn for the first time).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/video/color_presets_m11.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/render/startup_menu_render_m12.h"

namespace {

struct Case {
    const char *name;
    int32_t view;
};

constexpr Case k_cases[] = {{"main", M12_VIEW_MAIN},
                            {"settings", M12_VIEW_SETTINGS},
                            {"message-art", M12_VIEW_MESSAGE},
                            {"options-detail", M12_VIEW_GAME_OPTIONS}};

std::string g_home;

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void prepare(M12StartupMenu *menu, const Case &c, int32_t colorblind) {
    M12StartupMenuInitOptions options{};
    options.skip_screenshot_scan = 1;
    options.defer_startup_scan = 1;
    M12_StartupMenu_InitWithOptions(menu, g_home.c_str(), nullptr, &options);
    menu->view = c.view;
    menu->colorblind_mode = colorblind;
    if (c.view == M12_VIEW_MESSAGE) {
        menu->message_card_art = 1;
        std::snprintf(menu->message_card_art_game_id, sizeof menu->message_card_art_game_id, "tk1");
        menu->message_lines[0] = "TARKANETH GAME DATA NOT FOUND";
        menu->message_lines[1] = "MISSING: GRAPHICS.DAT, DUNGEON.DAT";
        menu->message_lines[2] = "DATA DIR: /HOME/PLAYER/GAMES";
    }
    if (c.view == M12_VIEW_GAME_OPTIONS) {
        menu->activated_entry = 0;
        menu->options_flow = 2;
        menu->options_row = 9;
    }
}

void render_case(benchmark::State &state, Case c, int32_t colorblind) {
    auto menu = std::make_unique<M12StartupMenu>();
    prepare(menu.get(), c, colorblind);
    std::vector<uint8_t> rgba((size_t)1920 * 1080 * 4);
    double cold = 0, median = 0, p99 = 0, best = 0;
    for (auto _ : state) {
        m12_modern_reset_caches();
        menu->animation_counter = 1000;
        auto start = std::chrono::steady_clock::now();
        M12_ModernMenu_Render(menu.get(), rgba.data(), 1920, 1080);
        cold = ms_since(start);
        for (int i = 1; i <= 16; ++i) {
            menu->animation_counter = 1000 + (uint32_t)i;
            M12_ModernMenu_Render(menu.get(), rgba.data(), 1920, 1080);
        }
        std::vector<double> frames;
        for (int i = 17; i <= 256; ++i) {
            menu->animation_counter = 1000 + (uint32_t)i;
            start = std::chrono::steady_clock::now();
            M12_ModernMenu_Render(menu.get(), rgba.data(), 1920, 1080);
            frames.push_back(ms_since(start));
        }
        std::sort(frames.begin(), frames.end());
        best = frames[0];
        median = frames[frames.size() / 2];
        p99 = frames[frames.size() * 99 / 100];
    }
    state.counters["cold_ms"] = cold;
    state.counters["steady_median_ms"] = median;
    state.counters["steady_p99_ms"] = p99;
    state.counters["steady_min_ms"] = best;
    std::printf(
        "launcher %-15s filter %-13s  cold %7.2f ms   steady median %6.2f ms   p99 %6.2f ms   min %6.2f ms\n",
        c.name, M11_Colorblind_GetLabel(colorblind), cold, median, p99, best);
    M12_StartupMenu_Destroy(menu.get());
}

}  // namespace

int main(int argc, char **argv) {
    char folder[] = "/tmp/glimmerak-launcher-bench.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    g_home = folder;
    setenv("HOME", folder, 1);
    const std::string config = g_home + "/settings.toml";
    setenv("GLIMMERAK_CONFIG_PATH", config.c_str(), 1);
    for (const Case &c : k_cases) {
        for (int32_t filter = 0; filter < M11_COLORBLIND_MODE_COUNT; ++filter) {
            const std::string name = std::string("LauncherRender/") + c.name + "/" +
                                     (filter ? M11_Colorblind_GetLabel(filter) : "plain");
            benchmark::RegisterBenchmark(name.c_str(), render_case, c, filter)->Iterations(1)->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(config.c_str());
    const std::string rm = std::string("rm -rf '") + folder + "'";
    return std::system(rm.c_str()) == 0 ? 0 : 1;
}
