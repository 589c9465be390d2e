// Find by MD5 over a generated collection (thousands of files in nested
// folders, some zip archives) against `find ... -exec md5sum` on the same
// tree, once with no scan cache (every file and member hashed) and once with
// the cache warm from a previous find. The digest sought is absent, so both
// sides visit everything. Prints the ratio of our time to theirs for each.
//
// Both sides read from the page cache (the files were just written); "cold"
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
#include <string>

#include "asset_find_md5.h"
#include "asset_scan_cache.h"

namespace {

const int kFolders = 40;
const int kFilesPerFolder = 100;  // 4,000 plain files
const int kZips = 20;
const int kMembersPerZip = 50;  // 1,000 members
const char kAbsent[] = "0123456789abcdef0123456789abcdef";

std::string g_dir;
std::string g_root;
std::string g_cache_file;
std::map<std::string, double> g_seconds;

std::string quoted(const std::string &s) { return "'" + s + "'"; }

// Bytes that compress to about half, like game data; sizes from 1 to 48 KiB.
bool write_sample(const std::string &path, uint32_t seed) {
    uint32_t x = seed * 2654435761u + 1;
    x = x * 1103515245u + 12345u;
    size_t n = 1024 + (x >> 8) % (47 * 1024);
    std::string bytes(n, '\0');
    for (char &c : bytes) {
        x = x * 1103515245u + 12345u;
        c = (char)('A' + ((x >> 16) % 40));
    }
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, n, f) == n;
    return std::fclose(f) == 0 && ok;
}

bool prepare() {
    char tmpl[] = "/tmp/gk-bench-find.XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    g_dir = tmpl;
    g_root = g_dir + "/collection";
    // The scan cache lives below HOME; keep it inside the bench folder.
    setenv("HOME", g_dir.c_str(), 1);
    char cache[4096];
    if (!asset_scan_cache_file_path(cache, sizeof cache)) return false;
    g_cache_file = cache;
    uint32_t seed = 1;
    for (int f = 0; f < kFolders; ++f) {
        // Folders one to three levels deep, all within the default depth.
        std::string folder = g_root + "/t" + std::to_string(f % 5) + "/e" + std::to_string(f);
        if (f % 3 == 0) folder += "/data";
        if (std::system(("mkdir -p " + quoted(folder)).c_str()) != 0) return false;
        for (int i = 0; i < kFilesPerFolder; ++i) {
            if (!write_sample(folder + "/F" + std::to_string(i) + ".DAT", seed++)) return false;
        }
    }
    std::string staging = g_dir + "/staging";
    for (int z = 0; z < kZips; ++z) {
        std::string members = staging + "/z" + std::to_string(z);
        if (std::system(("mkdir -p " + quoted(members)).c_str()) != 0) return false;
        for (int i = 0; i < kMembersPerZip; ++i) {
            if (!write_sample(members + "/M" + std::to_string(i) + ".DAT", seed++)) return false;
        }
        std::string zip = g_root + "/t" + std::to_string(z % 5) + "/pack" + std::to_string(z) + ".zip";
        std::string cmd = "cd " + quoted(members) + " && zip -q -X " + quoted(zip) + " *.DAT";
        if (std::system(cmd.c_str()) != 0) return false;
    }
    return std::system(("rm -rf " + quoted(staging)).c_str()) == 0;
}

void note_time(benchmark::State &state, const std::string &name, double total_seconds) {
    if (state.iterations() > 0) g_seconds[name] = total_seconds / (double)state.iterations();
}

double time_find() {
    auto t0 = std::chrono::steady_clock::now();
    char out[512];
    int found = asset_find_by_md5(g_root.c_str(), kAbsent, out, sizeof out, -1);
    benchmark::DoNotOptimize(found);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_FindCold(benchmark::State &state) {
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(g_cache_file.c_str());
        state.ResumeTiming();
        total += time_find();
    }
    note_time(state, "find-cold", total);
}

void BM_FindWarm(benchmark::State &state) {
    std::remove(g_cache_file.c_str());
    time_find();  // fills the cache file
    double total = 0;
    for (auto _ : state) total += time_find();
    note_time(state, "find-warm", total);
}

void BM_FindExecMd5sum(benchmark::State &state) {
    std::string cmd = "find " + quoted(g_root) + " -type f -exec md5sum {} + >/dev/null";
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("find -exec md5sum failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    note_time(state, "find-md5sum", total);
}

BENCHMARK(BM_FindExecMd5sum)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_FindCold)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_FindWarm)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void print_ratio(const char *what, const char *ours, const char *theirs) {
    auto a = g_seconds.find(ours);
    auto b = g_seconds.find(theirs);
    if (a == g_seconds.end() || b == g_seconds.end() || b->second <= 0) return;
    std::printf("ratio %-52s ours/theirs = %.3f  (%.1f ms vs %.1f ms)\n", what, a->second / b->second,
                a->second * 1e3, b->second * 1e3);
}

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    int rc = 0;
    if (std::system("command -v md5sum >/dev/null && command -v find >/dev/null && command -v zip >/dev/null") !=
        0) {
        std::fprintf(stderr, "asset_find_md5_bench: md5sum, find and zip are needed (Debian coreutils, findutils, zip)\n");
        rc = 1;
    } else if (!prepare()) {
        std::fprintf(stderr, "asset_find_md5_bench: could not prepare the collection in %s\n", g_dir.c_str());
        rc = 1;
    } else {
        std::printf("collection: %d plain files, %d zips of %d members\n", kFolders * kFilesPerFolder, kZips,
                    kMembersPerZip);
        benchmark::RunSpecifiedBenchmarks();
        std::printf("\n");
        print_ratio("find-by-MD5, no scan cache, vs find -exec md5sum", "find-cold", "find-md5sum");
        print_ratio("find-by-MD5, scan cache warm, vs find -exec md5sum", "find-warm", "find-md5sum");
    }
    benchmark::Shutdown();
    if (!g_dir.empty()) std::system(("rm -rf " + quoted(g_dir)).c_str());
    return rc;
}
