// The host's searches for the start-up files the catalogue does not
// require, over a made-up collection of 5,000 small files in 50 folders:
// the swoosh search with the logo program at the last folder it tries, the
// same with no logo anywhere (without and with the deep scan of the whole
// tree), and the TITLE search with no TITLE anywhere. Each prints the first
// (cold) search in the process and the median of the later (warm) ones,
// in milliseconds.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/intro_media_finders_m11.h"
#include "support/startup_program_builders.h"

namespace {

namespace fs = std::filesystem;

std::string g_root;        // the collection with the logo program
std::string g_empty_root;  // the same collection without it

void write(const fs::path &path, const std::vector<uint8_t> &bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
}

void make_collection(const fs::path &root, bool with_logo) {
    uint32_t seed = 11;
    std::vector<uint8_t> bytes(512);
    for (int folder = 0; folder < 50; ++folder) {
        for (int file = 0; file < 100; ++file) {
            for (uint8_t &b : bytes) {
                seed = seed * 1103515245u + 12345u;
                b = (uint8_t)(seed >> 16);
            }
            write(root / ("set" + std::to_string(folder)) / ("file" + std::to_string(file) + ".bin"), bytes);
        }
    }
    if (with_logo) write(root / "tk-pc34" / "TarkanethPC34Multilingual" / "SWOOSH", gktest::synthetic_swoosh_program());
}

double now_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Times the search once per iteration: the first as "cold_ms", the median
// of the others as "median_ms".
template <class Search>
void time_search(benchmark::State &state, Search &&search) {
    std::vector<double> ms;
    for (auto _ : state) {
        const double start = now_ms();
        const int found = search();
        ms.push_back(now_ms() - start);
        benchmark::DoNotOptimize(found);
    }
    if (ms.empty()) return;
    state.counters["cold_ms"] = ms.front();
    std::vector<double> warm(ms.begin() + (ms.size() > 1 ? 1 : 0), ms.end());
    std::sort(warm.begin(), warm.end());
    state.counters["median_ms"] = warm[warm.size() / 2];
}

void BM_SwooshSearchLogoAtLastFolder(benchmark::State &state) {
    unsetenv("GLIMMERAK_SWOOSH_DEEP_SCAN");
    time_search(state, [] {
        char out[1024];
        const int found = V1_SWSH_Intro_FindLogoPathForGame(nullptr, g_root.c_str(), "tk1", out, sizeof out);
        return found;
    });
}
BENCHMARK(BM_SwooshSearchLogoAtLastFolder)->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_SwooshSearchNoLogo(benchmark::State &state) {
    unsetenv("GLIMMERAK_SWOOSH_DEEP_SCAN");
    time_search(state, [] {
        char out[1024];
        return V1_SWSH_Intro_FindLogoPathForGame(nullptr, g_empty_root.c_str(), "tk1", out, sizeof out);
    });
}
BENCHMARK(BM_SwooshSearchNoLogo)->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_SwooshSearchNoLogoDeepScan(benchmark::State &state) {
    setenv("GLIMMERAK_SWOOSH_DEEP_SCAN", "1", 1);
    time_search(state, [] {
        char out[1024];
        return V1_SWSH_Intro_FindLogoPathForGame(nullptr, g_empty_root.c_str(), "tk1", out, sizeof out);
    });
    unsetenv("GLIMMERAK_SWOOSH_DEEP_SCAN");
}
BENCHMARK(BM_SwooshSearchNoLogoDeepScan)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_TitleSearchNoTitle(benchmark::State &state) {
    time_search(state, [] {
        char out[1024];
        return V1_TitleIntro_FindTitleDatPath(nullptr, g_empty_root.c_str(), out, sizeof out);
    });
}
BENCHMARK(BM_TitleSearchNoTitle)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    char pattern[] = "/tmp/glimmerak-finders-XXXXXX";
    const char *made = mkdtemp(pattern);
    if (!made) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path base(made);
    // The searches also look below the user's folder: keep them to ours.
    setenv("HOME", (base / "home").c_str(), 1);
    unsetenv("GLIMMERAK_SWOOSH");
    unsetenv("GLIMMERAK_TITLE_DAT");
    fs::create_directories(base / "home");
    make_collection(base / "with-logo", true);
    make_collection(base / "no-logo", false);
    g_root = (base / "with-logo").string();
    g_empty_root = (base / "no-logo").string();
    char out[1024];
    if (!V1_SWSH_Intro_FindLogoPathForGame(nullptr, g_root.c_str(), "tk1", out, sizeof out) ||
        V1_SWSH_Intro_FindLogoPathForGame(nullptr, g_empty_root.c_str(), "tk1", out, sizeof out)) {
        std::fputs("intro_media_finders: the collections do not behave as made\n", stderr);
        fs::remove_all(base);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(base);
    return 0;
}
