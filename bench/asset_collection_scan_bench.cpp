// The media scan over a generated mixed collection (loose files, zips, 7z
// archives, ISO images and floppy images) of 1,000, 5,000, 20,000 and
// 100,000 files (the 5,000 hold about 1.46 GB; the 100,000 files are a
// tenth that size each, about 3 GB in all, so that every collection stays
// in the page cache beside the others), side by side in one run with the
// reference commands over the same contents unpacked: `find -exec md5sum
// {} +` (one process hashing) and `xargs -P<cores> -n64 md5sum` (a
// process per 64 files, up to one per processor the bench may run on: left
// to fill its command lines, xargs started one md5sum for 1,000 files and
// four for 5,000, a peer on a core or four). For each size it prints the median of the
// runs of: the cold scan (no scan cache), the warm scan (the cache the cold
// one left), both references, the ratios, the threads the scan hashed on
// and the bytes the process read during one cold and one warm scan
// (/proc/self/io "rchar": every read, the cache file's included, which is
// also printed apart). A closing table gives each size's cold and
// reference times per file, their ratio and the md5sum processes xargs
// started: a step whose cost grows with the number of files shows as a
// per-file time that rises with the size, while the reference's time per
// file falls as it hashes on more cores.
//
// Beside them, the launcher's start-up scan of the same folder: the scan on
// the launcher's worker while the main thread updates the launcher 60
// times a second and draws with its progress bar the frames the main loop
// draws (as the main loop paces it; presenting is left out), from the
// scan's start to the frame that joins the worker, against what the "--scan-data" option runs (the
// scan with the folder as the root, and its report), both cold, in one
// process, taken in turns and compared pair by pair: the program's own
// start-up (its intro) is left out of both. Each launcher run starts with
// the launcher picture's caches empty, as the program does, and the main
// thread's CPU time of updating and drawing is printed beside it.
//
// The machine may be shared: compare the ratios of one run, not times of
// different runs. Needs 7zz, genisoimage and zip, and about 13 GB of room.
// A collection is built the first time a run needs it and kept for the
// runs after it, in GK_BENCH_COLLECTION_DIR when set, else in
// $XDG_CACHE_HOME (or ~/.cache) /glimmerak-bench/collection-scan; with
// GK_BENCH_COLLECTION_DIR=temp they are made below /tmp and removed at the
// end. --benchmark_filter=/20000 runs (and builds) one size alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "shared/media/asset_scan_cache.h"
#include "shared/media/asset_status_m12.h"
#include "shared/media/asset_work_pool.h"
#include "bench/bench_support.h"
#include "support/disk_image_builders.h"
#include "host/main_loop_m11.h"
#include "host/scan_report_m11.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/render/startup_menu_render_m12.h"
#include "launcher/model/startup_scan_m12.h"
#include "host/title_services_m11.h"
#include "platform/platform_core.h"

namespace {

using benchsupport::quoted;

const int kSizes[] = {1000, 5000, 20000, 100000};
// From this size on the files are a tenth as large.
const int kSmallFilesFrom = 100000;
const int kRuns = 5;

std::string g_dir;
std::string g_cache_file;
// Per size: median seconds by what was timed, and bytes read.
std::map<int, std::map<std::string, double>> g_median;
std::map<int, std::map<std::string, long long>> g_bytes;
// Per size: the md5sum processes the xargs reference starts.
std::map<int, long long> g_peer_processes;
// Per size (0: the empty folder): the mean seconds of a warm scan alone.
std::map<int, double> g_warm_mean;

bool sh(const std::string &cmd) { return std::system(cmd.c_str()) == 0; }

// Sizes of files: 4 KiB to 580 KiB, about 292 KiB on average, so 5,000
// files hold about 1.46 GB (a tenth of that each in the largest
// collection); files on a floppy image 4 KiB to 64 KiB.
size_t sample_size(uint32_t n, int files) {
    benchsupport::SampleBytes s(n);
    const size_t size = 4096 + (s.step() >> 8) % (576 * 1024);
    return files >= kSmallFilesFrom ? size / 10 : size;
}

size_t floppy_file_size(uint32_t n) {
    benchsupport::SampleBytes s(n);
    return 4096 + (s.step() >> 8) % (60 * 1024);
}

std::string sample_bytes(size_t n, uint32_t seed) {
    benchsupport::SampleBytes bytes(seed);
    std::string out(n, '\0');
    for (char &c : out) c = bytes.next();
    return out;
}

std::string root_of(int files) { return g_dir + "/c" + std::to_string(files); }
std::string plain_of(int files) { return g_dir + "/p" + std::to_string(files); }

enum { kSetFiles = 500, kZipsPerSet = 5, kZipMembers = 6, kSevenMembers = 10, kIsoMembers = 10, kAdfFiles = 8 };

// A collection of `files` files (a multiple of 500) in sets of 500: five
// zips of 6 members, a 7z and an ISO image of 10, an Amiga floppy image of 8
// files, and 442 loose files in folders of 50; so the 5,000 files hold 50
// zips, 10 7z archives, 10 ISO images and 10 floppy images. The same
// contents, unpacked, go below the reference folder.
bool build_collection(int files) {
    const std::string root = root_of(files), plain = plain_of(files);
    const int sets = files / kSetFiles;
    const int packed_per_set = kZipsPerSet * kZipMembers + kSevenMembers + kIsoMembers + kAdfFiles;
    const int loose = files - sets * packed_per_set;
    uint32_t seed = (uint32_t)files * 7919u;
    for (int i = 0; i < loose; ++i) {
        const std::string folder = "/t" + std::to_string((i / 50) % 5) + "/e" + std::to_string(i / 50);
        if (i % 50 == 0 && !sh("mkdir -p " + quoted(root + folder) + " " + quoted(plain + folder))) return false;
        const std::string name = folder + "/F" + std::to_string(i) + ".DAT";
        ++seed;
        if (!benchsupport::write_sample(root + name, sample_size(seed, files), seed)) return false;
        if (::link((root + name).c_str(), (plain + name).c_str()) != 0) return false;
    }
    const std::string work = g_dir + "/work";
    for (int set = 0; set < sets; ++set) {
        const std::string folder = "/archives/s" + std::to_string(set);
        if (!sh("mkdir -p " + quoted(root + folder) + " " + quoted(plain + folder))) return false;
        struct Kind {
            std::string name;
            int members;
            const char *command;  // run in the member folder, then the archive and "."
        };
        std::vector<Kind> kinds;
        for (int z = 0; z < kZipsPerSet; ++z) kinds.push_back({"z" + std::to_string(z) + ".zip", kZipMembers, "zip -q -r -X "});
        kinds.push_back({"pack.7z", kSevenMembers, "7zz a -bd -bso0 -bsp0 -mx=1 "});
        kinds.push_back({"pack.iso", kIsoMembers, "genisoimage -quiet -R -o "});
        for (const Kind &k : kinds) {
            const std::string members = plain + folder + "/" + k.name + ".d";
            if (!sh("rm -rf " + quoted(work) + " && mkdir -p " + quoted(work) + " " + quoted(members))) return false;
            for (int m = 0; m < k.members; ++m) {
                const std::string name = "/M" + std::to_string(m) + ".DAT";
                ++seed;
                if (!benchsupport::write_sample(work + name, sample_size(seed, files), seed))
                    return false;
                if (!sh("cp " + quoted(work + name) + " " + quoted(members + name))) return false;
            }
            const std::string archive = root + folder + "/" + k.name;
            const std::string cmd = std::string(k.command) + quoted(archive) + " .";
            if (!sh("cd " + quoted(work) + " && " + cmd + " >/dev/null 2>&1")) return false;
        }
        std::vector<gktest::AdfFile> floppy;
        const std::string members = plain + folder + "/disk.adf.d";
        if (!sh("mkdir -p " + quoted(members))) return false;
        for (int f = 0; f < kAdfFiles; ++f) {
            ++seed;
            floppy.push_back({"F" + std::to_string(f), sample_bytes(floppy_file_size(seed), seed)});
            if (!benchsupport::write_file(members + "/F" + std::to_string(f), floppy.back().bytes)) return false;
        }
        if (!benchsupport::write_file(root + folder + "/disk.adf", gktest::build_ofs_adf(floppy).bytes)) return false;
    }
    return sh("rm -rf " + quoted(work));
}

std::string g_remove_dir;  // removed at the end: the run's home, and the collections when not kept

// The folder the collections are kept in from run to run.
std::string kept_collection_dir() {
    const char *given = std::getenv("GK_BENCH_COLLECTION_DIR");
    if (given && given[0]) return std::string(given) == "temp" ? std::string() : std::string(given);
    const char *xdg = std::getenv("XDG_CACHE_HOME");
    const char *home = std::getenv("HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/glimmerak-bench/collection-scan";
    if (home && home[0] == '/')
        return std::string(home) + "/.cache/glimmerak-bench/collection-scan";
    return std::string();
}

bool prepare() {
    g_remove_dir = benchsupport::make_temp_dir("gk-bench-collection");
    if (g_remove_dir.empty()) return false;
    g_dir = kept_collection_dir();
    if (g_dir.empty()) {
        g_dir = g_remove_dir + "/collections";
    }
    if (!sh("mkdir -p " + quoted(g_dir))) return false;
    // The scan cache and settings go to a home of the run's own, so the kept
    // collections hold nothing but themselves.
    setenv("HOME", g_remove_dir.c_str(), 1);
    setenv("GLIMMERAK_CONFIG_PATH", (g_remove_dir + "/settings.toml").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    unsetenv("GLIMMERAK_DATA");
    unsetenv("GLIMMERAK_ORIGINALS_DIR");
    unsetenv("XDG_CACHE_HOME");
    char cache[4096];
    if (!asset_scan_cache_file_path(cache, sizeof cache)) return false;
    g_cache_file = cache;
    return true;
}

// The collection of `files` files, built when it is not there yet (a
// half-built one, left by a run that was stopped, is built again).
bool ensure_collection(int files) {
    // The empty folder: a scan's fixed cost, the floor of a warm rescan.
    if (files == 0) return sh("mkdir -p " + quoted(root_of(0)));
    const std::string built = g_dir + "/built-" + std::to_string(files);
    if (::access(built.c_str(), F_OK) == 0) return true;
    std::fprintf(stderr, "building the %d-file collection in %s\n", files, g_dir.c_str());
    if (!sh("rm -rf " + quoted(root_of(files)) + " " + quoted(plain_of(files)))) return false;
    return build_collection(files) && sh("touch " + quoted(built));
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double time_scan(int files) {
    std::unique_ptr<M12AssetStatus> status(new M12AssetStatus());
    const auto t0 = std::chrono::steady_clock::now();
    int ok = M12_AssetStatus_Scan(status.get(), root_of(files).c_str());
    benchmark::DoNotOptimize(ok);
    return benchsupport::seconds_since(t0);
}

// What "--scan-data" runs for a folder, cold: the scan and its report
// (written to /dev/null).
double time_scan_data(int files) {
    std::remove(g_cache_file.c_str());
    FILE *out = std::fopen("/dev/null", "w");
    if (!out) return -1;
    const auto t0 = std::chrono::steady_clock::now();
    int rc = run_data_scan(out, root_of(files).c_str(), 0);
    benchmark::DoNotOptimize(rc);
    const double seconds = benchsupport::seconds_since(t0);
    std::fclose(out);
    return seconds;
}

// CPU seconds of the calling thread so far.
double thread_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

// What the main thread spent of its CPU during the last launcher scan:
// updating the launcher, drawing its pictures, and drawing the first one
// (the fonts, the card art and the backdrop's first look are loaded or
// built there).
struct LauncherCpu {
    double update = 0, draw = 0, first_draw = 0;
    int frames = 0, drawn = 0;
};
LauncherCpu g_launcher_cpu;

// The launcher's start-up scan of the folder, cold, with the main thread
// running a launcher frame every 1/60 s until the update that joins the
// worker and adopts its result.
double time_launcher_scan(int files) {
    std::remove(g_cache_file.c_str());
    // The program starts with no backdrop kept: each run draws its first
    // frames as a start-up does, not with what the runs before it kept.
    m12_modern_reset_caches();
    static std::vector<uint8_t> rgba((size_t)M11_LAUNCHER_RGBA_WIDTH * M11_LAUNCHER_RGBA_HEIGHT * 4);
    static std::vector<uint8_t> indexed((size_t)M11_LAUNCHER_INDEXED_WIDTH * M11_LAUNCHER_INDEXED_HEIGHT);
    std::unique_ptr<M12StartupMenu> menu(new M12StartupMenu());
    M12StartupMenuInitOptions options{};
    options.skip_screenshot_scan = 1;
    options.defer_startup_scan = 1;
    options.scan_all_games = 1;
    M12_StartupMenu_InitWithOptions(menu.get(), root_of(files).c_str(), nullptr, &options);
    const auto t0 = std::chrono::steady_clock::now();
    double seconds = -1;
    LauncherCpu cpu;
    if (M12_StartupMenu_BeginDeferredScan(menu.get())) {
        auto next = t0;
        while (menu->startup_scan_job) {
            ++menu->animation_counter;
            ++cpu.frames;
            const double u0 = thread_cpu_seconds();
            M12_StartupMenu_Update(menu.get());
            const double u1 = thread_cpu_seconds();
            cpu.update += u1 - u0;
            // The update that joined the worker has adopted the result: the
            // scan ends there, not after that frame's picture and wait.
            if (!menu->startup_scan_job) break;
            if (m11_launcher_frame_drawn(menu.get(), 0)) {
                m11_draw_launcher(menu.get(), indexed.data(), rgba.data(), 1);
                const double d = thread_cpu_seconds() - u1;
                if (cpu.drawn++ == 0) cpu.first_draw = d;
                cpu.draw += d;
            }
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        seconds = benchsupport::seconds_since(t0);
    }
    M12_StartupMenu_Destroy(menu.get());
    g_launcher_cpu = cpu;
    return seconds;
}

// Processor seconds (user and system) of this process, or of the children
// it has waited for.
double cpu_seconds(int who) {
    rusage u{};
    if (::getrusage(who, &u) != 0) return 0;
    return (double)(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           (double)(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double time_command(const std::string &cmd, double *cpu = nullptr) {
    const double c0 = cpu_seconds(RUSAGE_CHILDREN);
    const auto t0 = std::chrono::steady_clock::now();
    if (!sh(cmd)) return -1;
    const double seconds = benchsupport::seconds_since(t0);
    if (cpu) *cpu = cpu_seconds(RUSAGE_CHILDREN) - c0;
    return seconds;
}

void BM_Collection(benchmark::State &state) {
    const int files = (int)state.range(0);
    if (!ensure_collection(files)) {
        state.SkipWithError("could not build the collection");
        return;
    }
    const std::string plain = plain_of(files);
    // The processors this process may use (its CPU set), as the scan's own
    // pool counts them.
    const int cores = PLAT_GetUsableCPUCount();
    std::map<std::string, std::vector<double>> times;
    for (auto _ : state) {
        std::remove(g_cache_file.c_str());
        long long b0 = benchsupport::bytes_read_so_far();
        const double c0 = cpu_seconds(RUSAGE_SELF);
        times["cold"].push_back(time_scan(files));
        times["cold cpu"].push_back(cpu_seconds(RUSAGE_SELF) - c0);
        long long b1 = benchsupport::bytes_read_so_far();
        times["warm"].push_back(time_scan(files));
        long long b2 = benchsupport::bytes_read_so_far();
        g_bytes[files]["cold"] = b1 - b0;
        g_bytes[files]["warm"] = b2 - b1;
        struct stat cache_st;
        g_bytes[files]["cache file"] = ::stat(g_cache_file.c_str(), &cache_st) == 0 ? (long long)cache_st.st_size : -1;
        times["find -exec md5sum"].push_back(
            time_command("find " + quoted(plain) + " -type f -exec md5sum {} + >/dev/null"));
        double xargs_cpu = 0;
        times["xargs -P md5sum"].push_back(
            time_command("find " + quoted(plain) + " -type f -print0 | xargs -0 -P" +
                             std::to_string(cores) + " -n64 md5sum >/dev/null",
                         &xargs_cpu));
        times["xargs -P md5sum cpu"].push_back(xargs_cpu);
        const double scan_data = time_scan_data(files);
        const double launcher = time_launcher_scan(files);
        times["--scan-data cold"].push_back(scan_data);
        times["launcher cold"].push_back(launcher);
        times["launcher update cpu"].push_back(g_launcher_cpu.update);
        times["launcher draw cpu"].push_back(g_launcher_cpu.draw);
        times["launcher first draw cpu"].push_back(g_launcher_cpu.first_draw);
        times["launcher frames"].push_back(g_launcher_cpu.frames);
        times["launcher drawn"].push_back(g_launcher_cpu.drawn);
        if (scan_data > 0 && launcher > 0) times["launcher / --scan-data"].push_back(launcher / scan_data);
    }
    for (auto &t : times) g_median[files][t.first] = median(t.second);
    // How many md5sum processes xargs starts: one per 64 files.
    std::string lines;
    if (benchsupport::run_command("find " + quoted(plain) + " -type f -print0 | xargs -0 -P" +
                                      std::to_string(cores) + " -n64 echo | wc -l",
                                  &lines))
        g_peer_processes[files] = std::atoll(lines.c_str());
}

BENCHMARK(BM_Collection)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(100000)
    ->Iterations(kRuns)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The warm scan alone, repeated as often as the harness needs for a steady
// figure: a warm scan of 1,000 files takes a few milliseconds, too little
// for five runs to tell a fixed cost per scan from noise. "per_file" is the
// time of one scan over the number of files.
void BM_WarmScan(benchmark::State &state) {
    const int files = (int)state.range(0);
    if (!ensure_collection(files)) {
        state.SkipWithError("could not build the collection");
        return;
    }
    // The cache the timed scans find: one cold scan before them, untimed,
    // so it holds this collection alone.
    std::remove(g_cache_file.c_str());
    time_scan(files);
    double total = 0;
    for (auto _ : state) {
        std::unique_ptr<M12AssetStatus> status(new M12AssetStatus());
        const auto t0 = std::chrono::steady_clock::now();
        int ok = M12_AssetStatus_Scan(status.get(), root_of(files).c_str());
        total += benchsupport::seconds_since(t0);
        benchmark::DoNotOptimize(ok);
    }
    if (state.iterations() > 0) g_warm_mean[files] = total / (double)state.iterations();
    if (files > 0) {
        state.counters["per_file"] =
            benchmark::Counter((double)files, benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
    }
}

BENCHMARK(BM_WarmScan)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void report() {
    std::printf("scan threads: %d (logical cores %ld, usable %d)\n", asset_work_pool_threads(),
                sysconf(_SC_NPROCESSORS_ONLN), PLAT_GetUsableCPUCount());
    for (int files : kSizes) {
        auto &m = g_median[files];
        if (m.empty()) continue;
        std::printf("\n%d files (median of %d runs)\n", files, kRuns);
        for (const char *k : {"cold", "warm", "find -exec md5sum", "xargs -P md5sum"}) {
            std::printf("  %-20s %9.3f s\n", k, m[k]);
        }
        std::printf("  cold / xargs -P md5sum      = %.2f\n", m["cold"] / m["xargs -P md5sum"]);
        std::printf("  processor time: cold %.2f s, xargs -P md5sum %.2f s (%.2f)\n", m["cold cpu"],
                    m["xargs -P md5sum cpu"],
                    m["xargs -P md5sum cpu"] > 0 ? m["cold cpu"] / m["xargs -P md5sum cpu"] : 0.0);
        std::printf("  cold / find -exec md5sum    = %.2f\n", m["cold"] / m["find -exec md5sum"]);
        std::printf("  cold / warm                 = %.1f\n", m["cold"] / m["warm"]);
        std::printf("  launcher start-up scan %.3f s, --scan-data %.3f s: launcher / --scan-data = %.2f (median of "
                    "the pairs)\n",
                    m["launcher cold"], m["--scan-data cold"], m["launcher / --scan-data"]);
        std::printf("    its main thread: %.0f frames, %.0f drawn; CPU %.1f ms updating, %.1f ms drawing (the first "
                    "picture %.1f ms)\n",
                    m["launcher frames"], m["launcher drawn"], m["launcher update cpu"] * 1e3,
                    m["launcher draw cpu"] * 1e3, m["launcher first draw cpu"] * 1e3);
        std::printf("  warm per file               = %.1f us\n", m["warm"] * 1e6 / files);
        std::printf("  bytes read: cold %lld, warm %lld\n", g_bytes[files]["cold"], g_bytes[files]["warm"]);
        // A rescan in the same process takes the entries the cache wrote
        // without reading its file again: what it reads is file content.
        std::printf("  cache file %lld bytes, not read again by the warm scan in the same process\n",
                    g_bytes[files]["cache file"]);
    }
    std::printf(
        "\nper file (median of %d runs)      cold      xargs -P md5sum   cold / xargs   md5sum "
        "processes\n",
        kRuns);
    for (int files : kSizes) {
        auto &m = g_median[files];
        if (m.empty() || m["xargs -P md5sum"] <= 0) continue;
        std::printf("  %6d files%s %9.1f us   %9.1f us        %.2f         %lld\n", files,
                    files >= kSmallFilesFrom ? " (a tenth the bytes)" : "                   ",
                    m["cold"] * 1e6 / files, m["xargs -P md5sum"] * 1e6 / files,
                    m["cold"] / m["xargs -P md5sum"], g_peer_processes[files]);
    }
    const auto floor = g_warm_mean.find(0);
    if (floor != g_warm_mean.end() && floor->second > 0) {
        std::printf(
            "\nwarm rescan (mean of the repeated scans); the empty folder's %.1f ms is the floor\n",
            floor->second * 1e3);
        for (const auto &w : g_warm_mean) {
            if (w.first == 0) continue;
            std::printf("  %6d files %9.1f ms  %5.2f us per file  %6.1f x the floor\n", w.first,
                        w.second * 1e3, w.second * 1e6 / w.first, w.second / floor->second);
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    // The scan asks the art-pack modules as the program's does.
    M11_InstallTitleServices();
    const benchsupport::BenchProgram program{
        "asset_collection_scan_bench",
        "command -v 7zz >/dev/null && command -v genisoimage >/dev/null && command -v zip >/dev/null",
        "needs 7zz, genisoimage and zip (Debian packages 7zip, genisoimage, zip)",
        "the collections",
        prepare,
        report,
        &g_remove_dir,
    };
    return benchsupport::run_main(argc, argv, program);
}
