// The launcher's frame on the main thread (M12_StartupMenu_Update and
// M12_ModernMenu_Render of the 1920x1080 picture) while the start-up scan
// runs on its worker, against the same frame with no scan; and the time
// from a cancel request to the joined worker. Frames run back to back, the
// worker scanning a generated collection (no scan cache, so it hashes).
// Prints the median and 99th percentile of the frame times and the median
// and largest cancel-to-join time, in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "shared/media/asset_scan_cache.h"
#include "bench/bench_support.h"
#include "platform/platform_thread.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/render/startup_menu_render_m12.h"
#include "launcher/model/startup_scan_m12.h"

namespace {

using benchsupport::quoted;

const int kFolders = 20;
const int kFilesPerFolder = 100;  // 2,000 files of 1 to 48 KiB
const int kWidth = 1920;
const int kHeight = 1080;

std::string g_dir;
std::string g_root;
std::string g_cache_file;
std::vector<double> g_idle_ms, g_scan_ms, g_cancel_ms;
std::unique_ptr<M12StartupMenu> g_menu;
std::vector<uint8_t> g_rgba((size_t)kWidth * kHeight * 4);

bool prepare() {
    g_dir = benchsupport::make_temp_dir("gk-bench-launcher-scan");
    if (g_dir.empty()) return false;
    g_root = g_dir + "/collection";
    // The settings and the scan cache live below the bench folder.
    setenv("HOME", g_dir.c_str(), 1);
    setenv("GLIMMERAK_CONFIG_PATH", (g_dir + "/settings.toml").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    char cache[4096];
    if (!asset_scan_cache_file_path(cache, sizeof cache)) return false;
    g_cache_file = cache;
    uint32_t seed = 1;
    for (int f = 0; f < kFolders; ++f) {
        const std::string folder = g_root + "/t" + std::to_string(f % 4) + "/e" + std::to_string(f);
        if (std::system(("mkdir -p " + quoted(folder)).c_str()) != 0) return false;
        for (int i = 0; i < kFilesPerFolder; ++i) {
            benchsupport::SampleBytes sample(seed++);
            const size_t n = 1024 + (sample.step() >> 8) % (47 * 1024);
            if (!benchsupport::write_sample(folder + "/F" + std::to_string(i) + ".DAT", n, seed)) return false;
        }
    }
    g_menu = std::make_unique<M12StartupMenu>();
    std::printf("collection: %d files in %d folders\n", kFolders * kFilesPerFolder, kFolders);
    return true;
}

// A launcher with the start-up scan of the collection pending, as the host
// builds it.
void init_launcher() {
    M12_StartupMenu_Destroy(g_menu.get());
    std::remove(g_cache_file.c_str());
    M12StartupMenuInitOptions options{};
    options.skip_screenshot_scan = 1;
    options.defer_startup_scan = 1;
    options.scan_all_games = 1;
    M12_StartupMenu_InitWithOptions(g_menu.get(), g_root.c_str(), nullptr, &options);
}

double frame_ms() {
    const auto start = std::chrono::steady_clock::now();
    M12_StartupMenu_Update(g_menu.get());
    M12_ModernMenu_Render(g_menu.get(), g_rgba.data(), kWidth, kHeight);
    return benchsupport::seconds_since(start) * 1e3;
}

void BM_FrameIdle(benchmark::State &state) {
    init_launcher();
    g_menu->startup_scan_pending = 0;
    for (auto _ : state) g_idle_ms.push_back(frame_ms());
}

// One iteration: a whole scan, a frame after the other until the worker is
// joined.
void BM_FramesDuringScan(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        init_launcher();
        state.ResumeTiming();
        if (!M12_StartupMenu_BeginDeferredScan(g_menu.get())) {
            state.SkipWithError("no worker thread");
            return;
        }
        while (g_menu->startup_scan_job) g_scan_ms.push_back(frame_ms());
    }
}

// One iteration: a worker is started, asked to stop once it has made
// progress, and joined by the frames that follow.
void BM_CancelToJoin(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        init_launcher();
        state.ResumeTiming();
        if (!M12_StartupMenu_BeginDeferredScan(g_menu.get())) {
            state.SkipWithError("no worker thread");
            return;
        }
        M12ScanProgress progress{};
        while (M12_StartupMenu_GetDeferredScanProgress(g_menu.get(), &progress) && progress.completed_steps < 4) {
        }
        const auto start = std::chrono::steady_clock::now();
        M12_StartupMenu_CancelDeferredScan(g_menu.get());
        while (g_menu->startup_scan_job) M12_StartupMenu_Update(g_menu.get());
        g_cancel_ms.push_back(benchsupport::seconds_since(start) * 1e3);
    }
}

BENCHMARK(BM_FrameIdle)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();
BENCHMARK(BM_FramesDuringScan)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CancelToJoin)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, (size_t)(p * (double)(v.size() - 1) + 0.5));
    return v[i];
}

void report() {
    std::printf("frame (update + render), idle:        median %.3f ms  p99 %.3f ms  (%zu frames)\n",
                percentile(g_idle_ms, 0.5), percentile(g_idle_ms, 0.99), g_idle_ms.size());
    std::printf("frame (update + render), during scan: median %.3f ms  p99 %.3f ms  (%zu frames)\n",
                percentile(g_scan_ms, 0.5), percentile(g_scan_ms, 0.99), g_scan_ms.size());
    std::printf("cancel to join:                       median %.3f ms  max %.3f ms  (%zu scans)\n",
                percentile(g_cancel_ms, 0.5), percentile(g_cancel_ms, 1.0), g_cancel_ms.size());
    M12_StartupMenu_Destroy(g_menu.get());
}

}  // namespace

int main(int argc, char **argv) {
    return benchsupport::run_main(argc, argv,
                                  {"launcher_scan_frames", "command -v mkdir >/dev/null", "mkdir is needed (coreutils)",
                                   "the collection", prepare, report, &g_dir});
}
