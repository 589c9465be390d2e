// Title D's disc intake of the synthetic US BIN/CUE set against md5sum over
// the same Track 02 (the intake hashes the whole track: the goal is at most
// 1.2 times md5sum's time), one bank-signal scan of the raw image, and the
// synthetic disc builder's time for one edition's stream and raw image.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/formats/veskar_v1_track02.h"

namespace {

namespace vk = gktest::veskar;
using benchsupport::md5_of_command;
using benchsupport::quoted;

// Times the disc intake, the md5sum command, a bank-signal scan and the disc builder on data made
// by the test support code. prepare must succeed first: it fills g_dir with the disc files,
// installs the test catalogue and confirms the track's digest. The two intake benchmarks read
// files from that folder, while the scan and the builder work in memory. The names given to
// timed_loop are the keys by which report finds the two times it compares.
std::string g_dir;
gktest::ScopedTestCatalogue *g_catalogue = nullptr;

void BM_IntakeOurs(benchmark::State &state) {
    const std::string sheet = g_dir + "/" + vk::kUsCue;
    benchsupport::timed_loop(state, "intake-ours", [&] {
        VeskarV1Track02Intake r;
        veskar_v1_track02_raw_media_intake_discover(sheet.c_str(), &r);
        if (r.status != VESKAR_TRACK02_INTAKE_VERIFIED) state.SkipWithError("the intake refused the sheet");
        benchmark::DoNotOptimize(r);
    });
    // BM_IntakeMd5sum uses the same byte count, so the two throughput figures can be compared
    // directly.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)vk::disc().us_bin.size());
}

void BM_IntakeMd5sum(benchmark::State &state) {
    const std::string cmd = "md5sum " + quoted(g_dir + "/" + vk::kUsTrack02);
    benchsupport::timed_loop(state, "intake-md5sum", [&] {
        // The time includes starting the command as well as hashing. An empty digest counts as
        // failure.
        if (md5_of_command(cmd).empty()) state.SkipWithError("md5sum failed");
    });
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)vk::disc().us_bin.size());
}

void BM_BankSignal(benchmark::State &state) {
    const std::string &image = vk::disc().us_bin;
    // Variant 2 is also the digest prepare checks the written track against. The string is copied
    // once, outside the timed loop.
    const std::string md5 = veskar_v1_track02_md5_for_variant(2);
    benchsupport::timed_loop(state, "bank-signal", [&] {
        VeskarV1Track02BankSignal s;
        if (veskar_v1_track02_find_bank_signal(reinterpret_cast<const uint8_t *>(image.data()), image.size(),
                                               md5.c_str(), &s) != 1) {
            state.SkipWithError("no bank signal");
        }
        benchmark::DoNotOptimize(s);
    });
}

void BM_Builder(benchmark::State &state) {
    benchsupport::timed_loop(state, "builder", [&] {
        // The map is made afresh in each iteration, so adding the regions is part of the measured
        // time, as is the conversion to raw sectors.
        vk::RegionMap map;
        vk::add_structural_regions(map, vk::Edition::Us);
        std::string stream, error;
        if (!map.build(vk::kUsStreamSectors * vk::kUserSector, &stream, &error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(vk::to_raw(stream, vk::kUsPregap, 300));
    });
}

// Real time matters here: md5sum works in a process of its own, whose CPU time this process's
// clock would leave out.
BENCHMARK(BM_IntakeOurs)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_IntakeMd5sum)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_BankSignal)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_Builder)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

bool prepare() {
    g_dir = benchsupport::make_temp_dir("gk-bench-veskar");
    if (g_dir.empty() || !vk::write_us_bin_cue(g_dir)) return false;
    g_catalogue = new gktest::ScopedTestCatalogue;
    std::string error;
    if (!g_catalogue->install(vk::catalogue_text(), &error)) return false;
    // The comparison shows that the file on disk has the digest the intake works with, so both
    // timings concern the expected track.
    return md5_of_command("md5sum " + quoted(g_dir + "/" + vk::kUsTrack02)) == veskar_v1_track02_md5_for_variant(2);
}

void report() {
    benchsupport::print_ratio("intake of the US BIN/CUE vs md5sum of its Track 02", "intake-ours", "intake-md5sum");
    std::printf("whole disc built in %.3f s (once per process)\n", vk::disc().build_seconds);
    delete g_catalogue;
    g_catalogue = nullptr;
}

}  // namespace

// g_dir goes in by address because it is still empty here and gets its value only in prepare.
int main(int argc, char **argv) {
    return benchsupport::run_main(argc, argv,
                                  {"veskar_intake", "command -v md5sum >/dev/null", "md5sum is needed (Debian coreutils)",
                                   "the synthetic title D disc", prepare, report, &g_dir});
}
