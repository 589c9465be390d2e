// Title C's media discovery of the synthetic DOS edition, as a folder and as
// a zip, with the scan cache warm from a first discovery: the whole
// discovery a launch runs (pair search, edition, start-up file checks, DOS
// intro, song list). The goal: each under 250 ms median.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "shared/media/asset_scan_cache.h"
#include "bench/bench_support.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/tk2_boot_media.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/startup/tk2_v1_boot_discovery.h"

namespace {

struct Media {
    gktest::TempDir dir;
    std::string folder, zip;
    gktest::ScopedTestCatalogue catalogue;
    bool ready = false;
    Media() {
        std::string error;
        folder = dir.path() + "/dos";
        zip = dir.path() + "/zip/Tarkaneth-II-Wendmoore_PC_EN.zip";
        std::filesystem::create_directories(dir.path() + "/zip");
        ready = gktest::write_tk2_edition(dir.path(), &error) &&
                gktest::write_tk2_dos_startup(folder) &&
                gktest::write_file(zip, gktest::tk2_dos_startup_zip()) &&
                catalogue.install(
                    gktest::tk2_edition_catalogue_text() + gktest::tk2_dos_startup_catalogue_text(),
                    &error);
        if (!ready) std::fprintf(stderr, "tk2 discovery bench: %s\n", error.c_str());
    }
};

Media &media() {
    static Media m;
    return m;
}

void discover(benchmark::State &state, const std::string &path, const char *name) {
    Media &m = media();
    if (!m.ready) {
        state.SkipWithError("the synthetic edition could not be written");
        return;
    }
    auto *profile = static_cast<Tk2BootProfile *>(std::calloc(1, sizeof(Tk2BootProfile)));
    tk2_v1_boot_profile_init(profile);
    asset_scan_cache_batch_begin(0);
    // The first discovery fills the scan cache; the timed ones find it warm.
    if (tk2_v1_boot_scan_assets(profile, path.c_str()) != 0 || !profile->dos_media_ready)
        state.SkipWithError("the synthetic DOS edition was not discovered");
    const double median = benchsupport::timed_percentiles(state, [&] {
        if (tk2_v1_boot_scan_assets(profile, path.c_str()) != 0)
            state.SkipWithError("discovery failed");
    });
    asset_scan_cache_batch_end(0);
    benchsupport::mean_seconds()[name] = median / 1e6;
    tk2_v1_boot_cleanup(profile);
    std::free(profile);
}

void BM_DiscoverDosFolder(benchmark::State &state) { discover(state, media().folder, "folder"); }
void BM_DiscoverDosZip(benchmark::State &state) { discover(state, media().zip, "zip"); }

BENCHMARK(BM_DiscoverDosFolder)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_DiscoverDosZip)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    // A private home: the scan cache is written there, not in the user's.
    gktest::TempDir home;
    setenv("HOME", home.path().c_str(), 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto &[name, seconds] : benchsupport::mean_seconds())
        std::printf("%-8s median %.1f ms (goal: under 250 ms)\n", name.c_str(), seconds * 1e3);
    return 0;
}
