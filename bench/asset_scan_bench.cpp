// A full media scan of a generated collection of 5,000 files, first with no
// scan cache (every file hashed) and then again with the cache the first
// scan left. A second scan should take at most a twentieth of the first;
// the program prints the ratio it measured.
//
// Both scans read from the page cache (the files were just written); "first"
// means without our scan cache, not without the system's.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "asset_scan_cache.h"
#include "asset_status_m12.h"
#include "title_services_m11.h"

namespace {

const int kFolders = 50;
const int kFilesPerFolder = 100;  // 5,000 files

std::string g_dir;
std::string g_root;
std::string g_cache_file;
std::map<std::string, double> g_seconds;

std::string quoted(const std::string &s) { return "'" + s + "'"; }

// Contents that differ from file to file: a header with the file's number
// followed by a slice of one pseudo-random block. Sizes follow a collection
// of original media: three files in five the size of a floppy-disk image
// (720 to 880 KiB), the rest loose game files of 8 to 256 KiB; about 2.6 GB
// in all.
std::string g_block;

bool write_sample(const std::string &path, uint32_t number) {
    uint32_t x = number * 2654435761u + 1;
    x = x * 1103515245u + 12345u;
    const size_t n = number % 5 < 3 ? 720 * 1024 + (x >> 8) % (160 * 1024) : 8 * 1024 + (x >> 8) % (248 * 1024);
    x = x * 1103515245u + 12345u;
    const size_t offset = (x >> 4) % (g_block.size() - n);
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fprintf(f, "%08u", number) == 8 && std::fwrite(g_block.data() + offset, 1, n - 8, f) == n - 8;
    return std::fclose(f) == 0 && ok;
}

bool prepare() {
    char tmpl[] = "/tmp/gk-bench-scan.XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    g_dir = tmpl;
    g_root = g_dir + "/collection";
    // The scan cache lives below HOME; keep it inside the bench folder.
    setenv("HOME", g_dir.c_str(), 1);
    unsetenv("GLIMMERAK_DATA");
    unsetenv("GLIMMERAK_ORIGINALS_DIR");
    char cache[4096];
    if (!asset_scan_cache_file_path(cache, sizeof cache)) return false;
    g_cache_file = cache;
    g_block.resize(2u << 20);
    uint32_t x = 1;
    for (char &c : g_block) {
        x = x * 1103515245u + 12345u;
        c = (char)(x >> 16);
    }
    // Folders laid out as collections are: per title, per edition, with the
    // files' usual names among them.
    const char *titles[] = {"tk1", "rqz", "tk2", "zorva", "veskar", "misc"};
    uint32_t number = 1;
    for (int f = 0; f < kFolders; ++f) {
        std::string folder = g_root + "/" + titles[f % 6] + "/edition" + std::to_string(f);
        if (f % 4 == 0) folder += "/DATA";
        if (std::system(("mkdir -p " + quoted(folder)).c_str()) != 0) return false;
        for (int i = 0; i < kFilesPerFolder; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "F%d.DAT", i);
            if (i == 0) std::snprintf(name, sizeof name, "GRAPHICS.DAT");
            if (i == 1) std::snprintf(name, sizeof name, "DUNGEON.DAT");
            if (!write_sample(folder + "/" + name, number++)) return false;
        }
    }
    return true;
}

double time_scan() {
    std::unique_ptr<M12AssetStatus> status(new M12AssetStatus());
    auto t0 = std::chrono::steady_clock::now();
    int ok = M12_AssetStatus_Scan(status.get(), g_root.c_str());
    benchmark::DoNotOptimize(ok);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void note_time(benchmark::State &state, const std::string &name, double total_seconds) {
    if (state.iterations() > 0) g_seconds[name] = total_seconds / (double)state.iterations();
}

void BM_ScanFirst(benchmark::State &state) {
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(g_cache_file.c_str());
        state.ResumeTiming();
        total += time_scan();
    }
    note_time(state, "first", total);
}

void BM_ScanAgain(benchmark::State &state) {
    std::remove(g_cache_file.c_str());
    time_scan();  // leaves the cache file
    double total = 0;
    for (auto _ : state) total += time_scan();
    note_time(state, "again", total);
}

BENCHMARK(BM_ScanFirst)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ScanAgain)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    // The scan asks the art-pack modules as the program's does.
    M11_InstallTitleServices();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    int rc = 0;
    if (!prepare()) {
        std::fprintf(stderr, "asset_scan_bench: could not prepare the collection in %s\n", g_dir.c_str());
        rc = 1;
    } else {
        std::printf("collection: %d files in %d folders\n", kFolders * kFilesPerFolder, kFolders);
        benchmark::RunSpecifiedBenchmarks();
        auto first = g_seconds.find("first");
        auto again = g_seconds.find("again");
        if (first != g_seconds.end() && again != g_seconds.end() && again->second > 0) {
            const double ratio = first->second / again->second;
            std::printf("\nratio first scan / second scan = %.1f  (%.1f ms vs %.1f ms; the aim is 20 or more)\n",
                        ratio, first->second * 1e3, again->second * 1e3);
        }
    }
    benchmark::Shutdown();
    if (!g_dir.empty()) std::system(("rm -rf " + quoted(g_dir)).c_str());
    return rc;
}
