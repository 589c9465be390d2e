// A full media scan of a generated collection of 5,000 files, first with no
// scan cache (every file hashed) and then again with the cache the first
// scan left. A second scan should take at most a twentieth of the first;
// the program prints the ratio it measured.
//
// Both scans read from the page cache (the files were just written); "first"
// means without our scan cache, not without the system's.
//
// A second collection, one folder of 300 zips beside an FM Towns package (a
// zip holding a CUE sheet and its raw CD image), is scanned cold and warm
// too; the program prints both times and the bytes each scan read.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "shared/media/asset_scan_cache.h"
#include "bench/bench_support.h"
#include "shared/media/asset_status_m12.h"
#include "host/title_services_m11.h"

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

// ------------------------------------------------------------ zips

std::string g_zip_root;
std::string g_zip_root_without;  // the same 300 zips, without the package
uint64_t g_cd_image_bytes = 0;

// 300 small zips of distinct content and an FM Towns package whose raw CD
// image holds a DATA folder (made with genisoimage and zip).
bool prepare_zips() {
    g_zip_root = g_dir + "/zips";
    const std::string work = g_dir + "/zipwork";
    if (std::system(("mkdir -p " + quoted(g_zip_root) + " " + quoted(work + "/tree/DATA")).c_str()) != 0) return false;
    for (int i = 0; i < 300; ++i) {
        const std::string member = work + "/M" + std::to_string(i) + ".DAT";
        if (!write_sample(member, 100000u + (uint32_t)i)) return false;
        const std::string zip = g_zip_root + "/pack" + std::to_string(i) + ".zip";
        if (std::system(("zip -q -j -0 " + quoted(zip) + " " + quoted(member) + " && rm " + quoted(member)).c_str()) !=
            0) {
            return false;
        }
    }
    if (!write_sample(work + "/tree/DATA/GRAPHICS.DAT", 200001) || !write_sample(work + "/tree/DATA/DUNGEON.DAT", 200002)) {
        return false;
    }
    const std::string iso = work + "/disc.iso";
    if (std::system(("genisoimage -quiet -o " + quoted(iso) + " " + quoted(work + "/tree")).c_str()) != 0) return false;
    // Raw 2,352-byte sectors: sync, header, the 2,048 user bytes, zeros.
    FILE *in = std::fopen(iso.c_str(), "rb");
    FILE *out = std::fopen((work + "/TK.BIN").c_str(), "wb");
    bool ok = in && out;
    char sector[2352];
    for (uint32_t lba = 150; ok; ++lba) {
        std::memset(sector, 0, sizeof sector);
        const size_t n = std::fread(sector + 16, 1, 2048, in);
        if (n == 0) break;
        std::memset(sector + 1, 0xFF, 10);
        sector[12] = (char)(((lba / 4500) / 10) << 4 | (lba / 4500) % 10);
        sector[13] = (char)(((lba / 75 % 60) / 10) << 4 | (lba / 75 % 60) % 10);
        sector[14] = (char)(((lba % 75) / 10) << 4 | (lba % 75) % 10);
        sector[15] = 1;
        ok = std::fwrite(sector, 1, sizeof sector, out) == sizeof sector;
        g_cd_image_bytes += sizeof sector;
    }
    if (in) std::fclose(in);
    if (out && std::fclose(out) != 0) ok = false;
    FILE *cue = ok ? std::fopen((work + "/TK.CUE").c_str(), "wb") : nullptr;
    ok = cue && std::fputs("FILE \"TK.BIN\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n", cue) >= 0;
    if (cue && std::fclose(cue) != 0) ok = false;
    // The copy is made before any scan: linking a file changes its status
    // time, which the scan cache keys on.
    g_zip_root_without = g_dir + "/zips-without";
    return ok &&
           std::system(("cp -al " + quoted(g_zip_root) + " " + quoted(g_zip_root_without)).c_str()) == 0 &&
           std::system(("cd " + quoted(work) + " && zip -q -0 " +
                        quoted(g_zip_root + "/Tarkaneth_FM-Towns_JA-EN.zip") + " TK.CUE TK.BIN")
                           .c_str()) == 0;
}

std::map<std::string, long long> g_bytes;

double time_zip_scan(long long *read, const std::string &root = g_zip_root) {
    std::unique_ptr<M12AssetStatus> status(new M12AssetStatus());
    const long long before = benchsupport::bytes_read_so_far();
    auto t0 = std::chrono::steady_clock::now();
    int ok = M12_AssetStatus_Scan(status.get(), root.c_str());
    benchmark::DoNotOptimize(ok);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    *read = benchsupport::bytes_read_so_far() - before;
    return seconds;
}

void BM_ZipFolderCold(benchmark::State &state) {
    double total = 0;
    long long read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(g_cache_file.c_str());
        state.ResumeTiming();
        total += time_zip_scan(&read);
    }
    note_time(state, "zips cold", total);
    g_bytes["zips cold"] = read;
}

void BM_ZipFolderWarm(benchmark::State &state) {
    std::remove(g_cache_file.c_str());
    long long read = 0;
    time_zip_scan(&read);  // leaves the cache file
    double total = 0;
    for (auto _ : state) total += time_zip_scan(&read);
    note_time(state, "zips warm", total);
    g_bytes["zips warm"] = read;
}

BENCHMARK(BM_ZipFolderCold)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_ZipFolderWarm)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    // The scan asks the art-pack modules as the program's does.
    M11_InstallTitleServices();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    int rc = 0;
    if (!prepare() || !prepare_zips()) {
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
        for (const char *name : {"zips cold", "zips warm"}) {
            auto t = g_seconds.find(name);
            if (t == g_seconds.end()) continue;
            std::printf("300 zips and an FM Towns package, %s full scan: %.1f ms, %lld bytes read\n", name + 5,
                        t->second * 1e3, g_bytes[name]);
        }
        if (g_bytes.count("zips warm")) {
            // What the package adds to a warm scan: the same zips scanned
            // warm without it, against a warm scan with it.
            long long with = 0, without = 0;
            time_zip_scan(&without, g_zip_root_without);
            time_zip_scan(&without, g_zip_root_without);
            time_zip_scan(&with);
            std::printf("a warm scan reads %lld bytes for the FM Towns package; its CD image is %llu bytes\n",
                        with - without, (unsigned long long)g_cd_image_bytes);
        }
    }
    benchmark::Shutdown();
    if (!g_dir.empty()) std::system(("rm -rf " + quoted(g_dir)).c_str());
    return rc;
}
