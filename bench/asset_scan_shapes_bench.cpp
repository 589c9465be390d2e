// The media scan over collections of the shapes that made it slow, beside the
// collection bench (which holds loose files, zips, 7z archives and ISO and
// floppy images of 1,000 to 100,000 files):
//   tree   many small files (200 B to 2 KiB) in folders of 500, with a zip of
//          50 members for every 10,000 entries: up to a million entries,
//          past the scan cache's entry limit;
//   gzip   small gzip files (2 KiB to 6 KiB each before compression), one
//          member each: 1,000 to 100,000 files;
//   mix    loose files, gzip files, a tar, a compressed tar, zips, a 7z
//          archive and an ISO image in every set of 1,000 entries.
// An entry is a file or a member, as the scan cache counts them.
//
// Each size is timed against `find | xargs -0 -P<cores> -n64 md5sum` (a
// process per 64 files, on every processor this process may run on) over
// the same bytes: every file of the collection, as the scan hashes each
// whole, and every member unpacked beside it, as the scan hashes those too.
// For each size, the medians of paired runs of: the cold scan (no scan
// cache), the warm scan (the cache the cold one left), the reference, a
// scan of an empty folder with a fresh home (the bare start) and with the
// cache the collection left (what the cache itself costs a scan). It
// prints per entry the cold and warm costs, the cold one against the
// shape's smallest size (flat is 1.0), the ratios to the reference and the
// warm scan's over the bare start.
//
// One command per shape (or per size: tree/100000):
//   bench_asset_scan_shapes_bench --benchmark_filter=tree
//   bench_asset_scan_shapes_bench --benchmark_filter=gzip
//   bench_asset_scan_shapes_bench --benchmark_filter=mix
// GK_BENCH_SHAPES_DIR names where the collections are built and kept for
// the next runs (default $XDG_CACHE_HOME or ~/.cache, /glimmerak-bench/
// scan-shapes); the million-entry tree needs about 6 GB of room and a few
// minutes to build; "temp" builds below /tmp and removes them at the end.
// GK_BENCH_SHAPES_RUNS sets the runs per size (default 3). Needs gzip, tar,
// zip, 7zz and genisoimage. The machine may be shared: read the ratios of
// one run, not times of different runs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shared/media/asset_scan_cache.h"
#include "shared/media/asset_status_m12.h"
#include "shared/media/asset_work_pool.h"
#include "bench/bench_support.h"
#include "host/title_services_m11.h"
#include "platform/platform_core.h"

namespace {

using benchsupport::quoted;

std::string g_dir;         // the collections
std::string g_remove_dir;  // the run's home, and the collections when not kept
std::string g_cache_file;

bool sh(const std::string &cmd) { return std::system(cmd.c_str()) == 0; }

struct Shape {
    const char *name;
    std::vector<int> sizes;  // entries
};

const Shape kShapes[] = {
    {"tree", {1000, 10000, 100000, 300000, 1000000}},
    {"gzip", {2000, 10000, 44000, 200000}},  // 1,000 to 100,000 files
    {"mix", {1000, 10000, 100000}},
};

std::string root_of(const std::string &shape, int entries) { return g_dir + "/" + shape + "-" + std::to_string(entries); }
// Members unpacked, and the gzip files' contents, for the reference.
std::string unpacked_of(const std::string &shape, int entries) { return root_of(shape, entries) + ".u"; }

size_t size_between(uint32_t seed, size_t lo, size_t hi) {
    benchsupport::SampleBytes s(seed);
    return lo + (s.step() >> 8) % (hi - lo + 1);
}

// Writes files of sizes lo..hi into `folder` (made first), named F<n>.DAT:
// each file's own bytes only, as a million small files are written.
bool write_files(const std::string &folder, int first, int count, size_t lo, size_t hi, uint32_t *seed) {
    if (!sh("mkdir -p " + quoted(folder))) return false;
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        ++*seed;
        const std::string path = folder + "/F" + std::to_string(first + i) + ".DAT";
        benchsupport::SampleBytes sample(*seed);
        bytes.resize(size_between(*seed, lo, hi));
        for (char &c : bytes) c = sample.next();
        if (!benchsupport::write_file(path, bytes)) return false;
    }
    return true;
}

// An archive of `members` files at `archive`, its members kept unpacked in
// `members_dir` for the reference; `command` runs in that folder with the
// archive and "." after it.
bool write_archive(const std::string &archive, const std::string &members_dir, const char *command, int members,
                   size_t lo, size_t hi, uint32_t *seed) {
    if (!write_files(members_dir, 0, members, lo, hi, seed)) return false;
    return sh("cd " + quoted(members_dir) + " && " + command + " " + quoted(archive) + " . >/dev/null 2>&1");
}

// Loose files in folders of 500 below root/<top>, two levels deep.
bool write_loose(const std::string &root, const std::string &top, int count, size_t lo, size_t hi, uint32_t *seed) {
    for (int done = 0; done < count; done += 500) {
        const int folder = done / 500;
        const std::string dir = root + "/" + top + std::to_string(folder % 20) + "/d" + std::to_string(folder);
        if (!write_files(dir, done, std::min(500, count - done), lo, hi, seed)) return false;
    }
    return true;
}

// gzip files: written into the unpacked tree, linked into the collection,
// and compressed there in place (gzip replaces each file, so the link in
// the unpacked tree keeps the content).
bool write_gzips(const std::string &root, const std::string &unpacked, int count, size_t lo, size_t hi,
                 uint32_t *seed) {
    const std::string top = "g";
    if (!write_loose(unpacked, top, count, lo, hi, seed)) return false;
    return sh("mkdir -p " + quoted(root) + " && cp -al " + quoted(unpacked) + "/g* " + quoted(root) + "/ && gzip -1 -f -r " +
              quoted(root) + "/g*");
}

bool build(const std::string &shape, int entries) {
    const std::string root = root_of(shape, entries), unpacked = unpacked_of(shape, entries);
    if (!sh("rm -rf " + quoted(root) + " " + quoted(unpacked) + " && mkdir -p " + quoted(root) + " " + quoted(unpacked)))
        return false;
    uint32_t seed = (uint32_t)entries * 7919u + (uint32_t)shape.size();
    const char *zip = "zip -q -r -X";
    if (shape == "tree") {
        const int zips = entries >= 10000 ? entries / 10000 : 1;
        const int members = entries >= 10000 ? 50 : 10;
        for (int z = 0; z < zips; ++z) {
            const std::string name = "/z/a" + std::to_string(z) + ".zip";
            if (!sh("mkdir -p " + quoted(root + "/z"))) return false;
            if (!write_archive(root + name, unpacked + name + ".d", zip, members, 200, 2048, &seed)) return false;
        }
        return write_loose(root, "t", entries - zips * (members + 1), 200, 2048, &seed);
    }
    if (shape == "gzip") return write_gzips(root, unpacked, entries / 2, 2048, 6144, &seed);
    // mix: sets of 1,000 entries.
    for (int set = 0; set < entries / 1000; ++set) {
        const std::string s = "/s" + std::to_string(set);
        if (!sh("mkdir -p " + quoted(root + s))) return false;
        if (!write_loose(root + s, "l", 640, 1024, 64 * 1024, &seed)) return false;
        if (!write_gzips(root + s + "/gz", unpacked + s + "/gz", 75, 2048, 8192, &seed)) return false;
        struct Archive {
            std::string name;
            const char *command;
            int members;
        } archives[] = {{"pack.tar", "tar -cf", 20}, {"pack.tgz", "tar -czf", 20}, {"a.zip", zip, 20},
                        {"b.zip", zip, 20},          {"c.zip", zip, 20},           {"pack.7z", "7zz a -bd -bso0 -bsp0 -mx=1", 25},
                        {"pack.iso", "genisoimage -quiet -R -o", 25}};
        for (const Archive &a : archives) {
            if (!write_archive(root + s + "/" + a.name, unpacked + s + "/" + a.name + ".d", a.command, a.members, 1024,
                               32 * 1024, &seed))
                return false;
        }
    }
    return true;
}

std::string kept_dir() {
    const char *given = std::getenv("GK_BENCH_SHAPES_DIR");
    if (given && given[0]) return std::string(given) == "temp" ? std::string() : std::string(given);
    const char *xdg = std::getenv("XDG_CACHE_HOME");
    const char *home = std::getenv("HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/glimmerak-bench/scan-shapes";
    if (home && home[0] == '/') return std::string(home) + "/.cache/glimmerak-bench/scan-shapes";
    return std::string();
}

bool ensure(const std::string &shape, int entries) {
    // Built, and still there: a collection removed to make room is built again.
    const std::string built = root_of(shape, entries) + ".built";
    if (::access(built.c_str(), F_OK) == 0 && ::access(root_of(shape, entries).c_str(), F_OK) == 0 &&
        ::access(unpacked_of(shape, entries).c_str(), F_OK) == 0) {
        return true;
    }
    std::fprintf(stderr, "building the %d-entry %s collection in %s\n", entries, shape.c_str(), g_dir.c_str());
    return build(shape, entries) && sh("touch " + quoted(built));
}

bool prepare() {
    g_remove_dir = benchsupport::make_temp_dir("gk-bench-shapes");
    if (g_remove_dir.empty()) return false;
    g_dir = kept_dir();
    if (g_dir.empty()) g_dir = g_remove_dir + "/collections";
    if (!sh("mkdir -p " + quoted(g_dir) + " " + quoted(g_remove_dir + "/empty"))) return false;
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

double scan_seconds(const std::string &root) {
    std::unique_ptr<M12AssetStatus> status(new M12AssetStatus());
    const auto t0 = std::chrono::steady_clock::now();
    int ok = M12_AssetStatus_Scan(status.get(), root.c_str());
    benchmark::DoNotOptimize(ok);
    return benchsupport::seconds_since(t0);
}

double command_seconds(const std::string &cmd) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!sh(cmd)) return -1;
    return benchsupport::seconds_since(t0);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double load_average() {
    double one = -1;
    FILE *f = std::fopen("/proc/loadavg", "r");
    if (f) {
        if (std::fscanf(f, "%lf", &one) != 1) one = -1;
        std::fclose(f);
    }
    return one;
}

struct Result {
    std::map<std::string, double> median;
    double load = 0;
    long long cache_bytes = 0;
    bool full = false;
};
std::map<std::string, std::map<int, Result>> g_results;

void BM_Shape(benchmark::State &state, const std::string &shape, int entries) {
    if (!ensure(shape, entries)) {
        state.SkipWithError("could not build the collection");
        return;
    }
    const std::string root = root_of(shape, entries), empty = g_remove_dir + "/empty";
    const std::string peer = "find " + quoted(root) + " " + quoted(unpacked_of(shape, entries)) +
                             " -type f -print0 | xargs -0 -P" + std::to_string(PLAT_GetUsableCPUCount()) +
                             " -n64 md5sum >/dev/null";
    std::map<std::string, std::vector<double>> times;
    Result &r = g_results[shape][entries];
    for (auto _ : state) {
        std::remove(g_cache_file.c_str());
        times["cold"].push_back(scan_seconds(root));
        r.full = asset_scan_cache_was_full() != 0;
        times["warm"].push_back(scan_seconds(root));
        times["empty, this cache"].push_back(scan_seconds(empty));
        struct stat st;
        r.cache_bytes = ::stat(g_cache_file.c_str(), &st) == 0 ? (long long)st.st_size : -1;
        std::remove(g_cache_file.c_str());
        times["empty, fresh home"].push_back(scan_seconds(empty));
        times["md5sum"].push_back(command_seconds(peer));
    }
    for (auto &t : times) r.median[t.first] = median(t.second);
    r.load = load_average();
}

void report() {
    std::printf("scan threads %d, usable processors %d, logical cores %ld\n", asset_work_pool_threads(),
                PLAT_GetUsableCPUCount(), sysconf(_SC_NPROCESSORS_ONLN));
    for (const auto &shape : g_results) {
        std::printf("\n%s (medians; per entry in us; load average after the size's runs)\n", shape.first.c_str());
        std::printf("  %8s %9s %9s %9s %7s %7s %7s %9s %7s %9s %9s %6s %5s\n", "entries", "cold s", "warm s",
                    "md5sum s", "cold/md", "cold/e", "flat", "warm/e", "warm/md", "start ms", "+cache ms", "load",
                    "full");
        double first = 0;
        for (const auto &size : shape.second) {
            const auto &m = size.second.median;
            const double cold = m.at("cold"), warm = m.at("warm"), md5sum = m.at("md5sum");
            const double per = cold * 1e6 / size.first;
            if (first == 0) first = per;
            std::printf("  %8d %9.3f %9.3f %9.3f %7.2f %7.2f %7.2f %9.2f %7.2f %9.1f %9.1f %6.1f %5s\n", size.first, cold,
                        warm, md5sum, md5sum > 0 ? cold / md5sum : 0, per, per / first, warm * 1e6 / size.first,
                        md5sum > 0 ? warm / md5sum : 0, m.at("empty, fresh home") * 1e3,
                        m.at("empty, this cache") * 1e3, size.second.load, size.second.full ? "yes" : "no");
        }
    }
    std::printf(
        "\ncold/md and warm/md: against the reference; flat: the cold cost per entry over the shape's first size's;\n"
        "start: an empty folder with a fresh home; +cache: an empty folder with the cache the collection left\n");
}

}  // namespace

int main(int argc, char **argv) {
    M11_InstallTitleServices();
    int runs = 3;
    if (const char *r = std::getenv("GK_BENCH_SHAPES_RUNS")) runs = std::max(1, std::atoi(r));
    for (const Shape &shape : kShapes) {
        for (int entries : shape.sizes) {
            const std::string name = std::string(shape.name) + "/" + std::to_string(entries);
            benchmark::RegisterBenchmark(name.c_str(), BM_Shape, std::string(shape.name), entries)
                ->Iterations(runs)
                ->Unit(benchmark::kSecond)
                ->UseRealTime();
        }
    }
    const benchsupport::BenchProgram program{
        "asset_scan_shapes_bench",
        "command -v gzip >/dev/null && command -v tar >/dev/null && command -v zip >/dev/null && "
        "command -v 7zz >/dev/null && command -v genisoimage >/dev/null",
        "needs gzip, tar, zip, 7zz and genisoimage (Debian packages gzip, tar, zip, 7zip, genisoimage)",
        "the collections",
        prepare,
        report,
        &g_remove_dir,
    };
    return benchsupport::run_main(argc, argv, program);
}
