// Find by MD5 over a generated collection (thousands of files in nested
// folders, some zip archives) against `find ... -exec md5sum` on the same
// tree, once with no scan cache (every file and member hashed) and once with
// the cache warm from a previous find. The digest sought is absent, so both
// sides visit everything. Prints the ratio of our time to theirs for each.
//
// Both sides read from the page cache (the files were just written); "cold"
// means without our scan cache, not without the system's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_scan_cache.h"
#include "bench/bench_support.h"

namespace {

using benchsupport::quoted;

const int kFolders = 40;
const int kFilesPerFolder = 100;  // 4,000 plain files
const int kZips = 20;
const int kMembersPerZip = 50;  // 1,000 members
const char kAbsent[] = "0123456789abcdef0123456789abcdef";

std::string g_dir;
std::string g_root;
std::string g_cache_file;

// Sample bytes (see bench_support.h) of 1 to 48 KiB, the size drawn first.
bool write_sample(const std::string &path, uint32_t seed) {
    benchsupport::SampleBytes sample(seed);
    const size_t n = 1024 + (sample.step() >> 8) % (47 * 1024);
    std::string bytes(n, '\0');
    for (char &c : bytes) c = sample.next();
    return benchsupport::write_file(path, bytes);
}

bool prepare() {
    g_dir = benchsupport::make_temp_dir("gk-bench-find");
    if (g_dir.empty()) return false;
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
    if (std::system(("rm -rf " + quoted(staging)).c_str()) != 0) return false;
    std::printf("collection: %d plain files, %d zips of %d members\n", kFolders * kFilesPerFolder, kZips,
                kMembersPerZip);
    return true;
}

double time_find() {
    const auto start = std::chrono::steady_clock::now();
    char out[512];
    int found = asset_find_by_md5(g_root.c_str(), kAbsent, out, sizeof out, -1);
    benchmark::DoNotOptimize(found);
    return benchsupport::seconds_since(start);
}

void BM_FindCold(benchmark::State &state) {
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(g_cache_file.c_str());
        state.ResumeTiming();
        total += time_find();
    }
    benchsupport::note_time(state, "find-cold", total);
}

void BM_FindWarm(benchmark::State &state) {
    std::remove(g_cache_file.c_str());
    time_find();  // fills the cache file
    double total = 0;
    for (auto _ : state) total += time_find();
    benchsupport::note_time(state, "find-warm", total);
}

void BM_FindExecMd5sum(benchmark::State &state) {
    const std::string cmd = "find " + quoted(g_root) + " -type f -exec md5sum {} + >/dev/null";
    benchsupport::timed_loop(state, "find-md5sum", [&] {
        if (!benchsupport::run_command(cmd)) state.SkipWithError("find -exec md5sum failed");
    });
}

BENCHMARK(BM_FindExecMd5sum)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_FindCold)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_FindWarm)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void report() {
    benchsupport::print_ratio("find-by-MD5, no scan cache, vs find -exec md5sum", "find-cold", "find-md5sum");
    benchsupport::print_ratio("find-by-MD5, scan cache warm, vs find -exec md5sum", "find-warm", "find-md5sum");
}

}  // namespace

int main(int argc, char **argv) {
    return benchsupport::run_main(
        argc, argv,
        {"asset_find_md5_bench",
         "command -v md5sum >/dev/null && command -v find >/dev/null && command -v zip >/dev/null",
         "md5sum, find and zip are needed (Debian coreutils, findutils, zip)", "the collection", prepare,
         report, &g_dir});
}
