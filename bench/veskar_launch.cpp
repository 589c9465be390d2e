// Title D's whole launch allocation on the synthetic US BIN/CUE folder, the
// wait between choosing the title and its first screen (goal: under one
// second), and, once, each step of it apart with how many times it reads
// the Track 02 file (bytes the process read, over the track's size) and its
// time: the scan, the asset load, the party and campaign seeding, and the
// start-up media capture. Beside it, the capture manifest application of
// the synthetic captured run against the three MD5 computations it cannot
// avoid (goal: at most 1.3 times those), since it runs at title D's start.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "shared/media/asset_md5_m12.h"
#include "bench/bench_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_capture_run.h"
#include "veskar/startup/veskar_v1_capture_manifest.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/startup/veskar_v1_launch.h"
#include "veskar/world/veskar_v1_world_record.h"
#include "veskar/view/veskar_vp.h"

namespace {

namespace vk = gktest::veskar;

std::string g_dir;
gktest::ScopedTestCatalogue *g_catalogue = nullptr;

// The launch prints its "[VKR]" line on every start: kept off the report.
class QuietStdout {
public:
    QuietStdout() {
        std::fflush(stdout);
        saved_ = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            close(null);
        }
    }
    ~QuietStdout() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, 1);
            close(saved_);
        }
    }

private:
    int saved_ = -1;
};

// Bytes this process has read so far (all reads, from disk or cache).
uint64_t bytes_read() {
    FILE *f = std::fopen("/proc/self/io", "r");
    if (!f) return 0;
    char key[64];
    unsigned long long value = 0, rchar = 0;
    while (std::fscanf(f, "%63s %llu", key, &value) == 2)
        if (std::string(key) == "rchar:") rchar = value;
    std::fclose(f);
    return rchar;
}

std::string data_dir() { return g_dir + "/us"; }

void BM_Launch(benchmark::State &state) {
    auto launch = std::make_unique<VeskarV1Launch>();
    benchsupport::timed_loop(state, "launch", [&] {
        int ok;
        {
            QuietStdout quiet;
            ok = veskar_v1_boot_startup_launch_alloc(data_dir().c_str(), nullptr, nullptr, nullptr, launch.get());
        }
        if (!ok) state.SkipWithError("the launch failed");
        veskar_v1_boot_startup_launch_cleanup(launch.get());
    });
}

BENCHMARK(BM_Launch)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

std::string g_track02;  // the Track 02 path as the launch's profile spells it
std::string manifest_path() { return g_dir + "/run/us-capture-manifest.txt"; }

void BM_CaptureManifest(benchmark::State &state) {
    auto launch = std::make_unique<VeskarV1Launch>();
    int ok;
    {
        QuietStdout quiet;
        ok = veskar_v1_boot_startup_launch_alloc(data_dir().c_str(), nullptr, nullptr, nullptr, launch.get());
    }
    if (!ok) {
        state.SkipWithError("the launch failed");
        return;
    }
    auto before = std::make_unique<VeskarV1BootProfile>(*launch->profile);
    benchsupport::timed_loop(state, "manifest", [&] {
        *launch->profile = *before;
        if (!veskar_v1_boot_startup_launch_apply_track02_initial_level_capture_manifest_from_file(
                launch.get(), manifest_path().c_str()))
            state.SkipWithError("the manifest was refused");
    });
    veskar_v1_boot_startup_launch_cleanup(launch.get());
}

// The three files' MD5s alone: the floor the application is held to.
void BM_CaptureManifestDigests(benchmark::State &state) {
    const std::string card = g_dir + "/run/system-card.pce", trace = g_dir + "/run/us-coalesced-loader.txt";
    benchsupport::timed_loop(state, "digests", [&] {
        char md5[33];
        if (m12_file_md5_hex(g_track02.c_str(), md5) != 1 || m12_file_md5_hex(card.c_str(), md5) != 1 ||
            m12_file_md5_hex(trace.c_str(), md5) != 1)
            state.SkipWithError("a file could not be hashed");
    });
}

BENCHMARK(BM_CaptureManifest)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_CaptureManifestDigests)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

bool prepare() {
    g_dir = benchsupport::make_temp_dir("gk-bench-veskar-launch");
    if (g_dir.empty()) return false;
    // The save root and the resume image are looked for under HOME.
    setenv("HOME", g_dir.c_str(), 1);
    if (!vk::write_us_bin_cue(data_dir())) return false;
    g_catalogue = new gktest::ScopedTestCatalogue;
    std::string error;
    const vk::CaptureRun &run = vk::capture_run();
    if (!g_catalogue->install(vk::catalogue_text() + vk::capture_run_catalogue_statements(run), &error)) return false;
    auto launch = std::make_unique<VeskarV1Launch>();
    {
        QuietStdout quiet;
        if (!veskar_v1_boot_startup_launch_alloc(data_dir().c_str(), nullptr, nullptr, nullptr, launch.get()))
            return false;
    }
    g_track02 = launch->profile->graphics_path;
    veskar_v1_boot_startup_launch_cleanup(launch.get());
    return vk::write_capture_run(g_dir + "/run", run) &&
           vk::write_capture_manifest(g_dir + "/run", run, vk::Edition::Us, g_track02);
}

struct Step {
    const char *name;
    double seconds;
    double reads;
};

template <class Body>
Step measure(const char *name, Body &&body) {
    const double size = (double)vk::disc().us_bin.size();
    const uint64_t before = bytes_read();
    const auto start = std::chrono::steady_clock::now();
    {
        QuietStdout quiet;
        body();
    }
    return {name, benchsupport::seconds_since(start), (double)(bytes_read() - before) / size};
}

void report() {
    auto profile = std::make_unique<VeskarV1BootProfile>();
    auto asset = std::make_unique<VskAsset>();
    auto world = std::make_unique<VeskarV1World>();
    auto media = std::make_unique<VeskarV1StartupMediaReceipt>();
    veskar_v1_boot_profile_init(profile.get());
    veskar_v1_world_init_runtime(world.get());
    veskar_v1_boot_rescan_call_count_reset();
    const Step steps[] = {
        measure("scan", [&] { veskar_v1_boot_scan_assets(profile.get(), data_dir().c_str()); }),
        measure("asset load", [&] { vsk_asset_load(profile->graphics_path, asset.get()); }),
        measure("seeding", [&] { veskar_v1_boot_init_source_veskar_party(profile.get(), world.get()); }),
        measure("capture",
                [&] {
                    veskar_v1_startup_media_capture_track02_state_receipt(asset->track02, asset->track02_size,
                                                                          profile->graphics_md5, media.get());
                }),
    };
    std::printf("Track 02: %zu bytes; file probes during the scan: %llu\n", vk::disc().us_bin.size(),
                (unsigned long long)veskar_v1_boot_rescan_call_count());
    for (const Step &s : steps)
        std::printf("  %-10s %8.1f ms  Track 02 read %.2f times\n", s.name, s.seconds * 1000.0, s.reads);
    const auto &means = benchsupport::mean_seconds();
    const auto it = means.find("launch");
    if (it != means.end())
        std::printf("whole launch allocation: %.1f ms (goal: under 1000 ms)\n", it->second * 1000.0);
    const auto manifest = means.find("manifest"), digests = means.find("digests");
    if (manifest != means.end() && digests != means.end() && digests->second > 0)
        std::printf("capture manifest application: %.1f ms, %.2f times its three MD5s (goal: at most 1.3)\n",
                    manifest->second * 1000.0, manifest->second / digests->second);
    vsk_asset_free(asset.get());
    delete g_catalogue;
    g_catalogue = nullptr;
}

}  // namespace

int main(int argc, char **argv) {
    return benchsupport::run_main(argc, argv,
                                  {"veskar_launch", "true", "", "the synthetic title D disc", prepare, report, &g_dir});
}
