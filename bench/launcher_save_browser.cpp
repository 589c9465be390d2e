// Opening the save browser over a full list: 64 save files of 1 MiB in the
// data folder, half of them the program's title A quick saves (whose
// envelope alone is read) and half title A files that look like the
// program's own saves (read whole and checked). Times are in milliseconds
// per opening.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "launcher/model/save_browser_m12.h"
#include "launcher/model/startup_menu_m12.h"

namespace {

std::string make_folder() {
    char pattern[] = "/tmp/bench-save-browser.XXXXXX";
    if (!mkdtemp(pattern)) return "";
    const std::string root = pattern;
    // The per-user save folders of the run are the bench's own, empty.
    setenv("XDG_DATA_HOME", (root + "/user").c_str(), 1);
    std::filesystem::create_directories(root + "/data");
    std::vector<char> bytes(1u << 20, '\x01');
    for (int i = 0; i < 64; ++i) {
        char name[64];
        const bool quick = i % 2 == 0;
        std::snprintf(name, sizeof name, quick ? "glimmerak-tk1-q%02d.sav" : "glimmerak-tk1-own%02d.sav", i);
        if (quick) {
            std::memcpy(bytes.data(), "GKM11QS1", 8);
            const uint32_t body = (uint32_t)bytes.size() - 16;
            for (int k = 0; k < 4; ++k) bytes[8 + k] = (char)(body >> (8 * k));
        } else {
            std::memcpy(bytes.data(), "GKTK1SV1", 8);
        }
        FILE *f = std::fopen((root + "/data/" + name).c_str(), "wb");
        if (!f) return "";
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return root;
}

void BM_OpenSaveBrowser(benchmark::State &state) {
    const std::string root = make_folder();
    if (root.empty()) {
        state.SkipWithError("no fixture folder");
        return;
    }
    auto menu = std::make_unique<M12StartupMenu>();
    std::memset(menu.get(), 0, sizeof *menu);
    std::snprintf(menu->asset_status.data_dir, sizeof menu->asset_status.data_dir, "%s/data", root.c_str());
    for (auto _ : state) {
        menu->view = M12_VIEW_SETTINGS;
        const int32_t result = M12_StartupMenu_OpenSaveBrowser(menu.get());
        benchmark::DoNotOptimize(result);
    }
    state.counters["listed"] = (double)menu->save_browser.count;
    std::filesystem::remove_all(root);
}

BENCHMARK(BM_OpenSaveBrowser)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
