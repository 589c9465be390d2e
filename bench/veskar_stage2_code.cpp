// Title D's code catalogues over the synthetic US BIN (some seven megabytes
// of raw sectors), each scanning the whole image, and the full set of
// stage-two verifiers against the test catalogue's reference programs.
// Goal: every catalogue at least 200 MB/s of image.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_support.h"
#include "testbuild/test_catalogue_file.h"
#include "veskar_disc_builder.h"
#include "veskar_track02_media.h"
#include "veskar_v1_code_catalogs.h"
#include "veskar_v1_stage2_code.h"

namespace {

namespace vk = gktest::veskar;

std::string g_dir;
gktest::ScopedTestCatalogue *g_catalogue = nullptr;

template <typename Record, typename Fn>
void scan(benchmark::State &state, const char *name, Fn fn) {
    const std::string &image = vk::disc().us_bin;
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(image.data());
    const std::string md5 = veskar_v1_track02_md5_for_variant(2);
    static Record out;
    benchsupport::timed_loop(state, name, [&] {
        if (fn(bytes, image.size(), md5.c_str(), &out) != 1) state.SkipWithError("the catalogue did not scan");
        benchmark::DoNotOptimize(out);
    });
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)image.size());
}

void BM_PceIo(benchmark::State &state) {
    scan<VeskarV1Track02PceIoCatalog>(state, "pce-io", veskar_v1_track02_catalog_pce_io);
}
void BM_SyscardCalls(benchmark::State &state) {
    scan<VeskarV1Track02SyscardCallCatalog>(state, "syscard-calls", veskar_v1_track02_catalog_syscard_calls);
}
void BM_CdPlay(benchmark::State &state) {
    scan<VeskarV1Track02CdPlayCandidates>(state, "cd-play", veskar_v1_track02_scan_cd_play_candidates);
}
void BM_VdcDisplay(benchmark::State &state) {
    scan<VeskarV1Track02VdcDisplayConfig>(state, "vdc-display", veskar_v1_track02_extract_vdc_display_config);
}
void BM_JoypadActions(benchmark::State &state) {
    scan<VeskarV1Track02JoypadActions>(state, "joypad-actions", veskar_v1_track02_extract_joypad_actions);
}

void BM_AllVerifiers(benchmark::State &state) {
    const std::string &image = vk::disc().us_bin;
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(image.data());
    const std::string md5 = veskar_v1_track02_md5_for_variant(2);
    benchsupport::timed_loop(state, "verifiers", [&] {
        VeskarV1Stage2CodeReceipt r;
        int sum = veskar_v1_track02_verify_stage2_enclosing_45xx_callees(bytes, image.size(), md5.c_str(), &r);
        sum += veskar_v1_track02_verify_stage2_l3114_tier3_callees(bytes, image.size(), md5.c_str(), &r);
        sum += veskar_v1_track02_verify_stage2_dispatch_machine(bytes, image.size(), md5.c_str(), &r);
        if (sum != 3) state.SkipWithError("a verifier refused the disc");
        benchmark::DoNotOptimize(r);
    });
}

BENCHMARK(BM_PceIo)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_SyscardCalls)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_CdPlay)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_VdcDisplay)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_JoypadActions)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_AllVerifiers)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();

bool prepare() {
    g_catalogue = new gktest::ScopedTestCatalogue;
    std::string error;
    return g_catalogue->install(vk::catalogue_text(), &error);
}

void report() {
    std::printf("image: the synthetic US BIN, %zu bytes\n", vk::disc().us_bin.size());
    delete g_catalogue;
    g_catalogue = nullptr;
}

}  // namespace

int main(int argc, char **argv) {
    return benchsupport::run_main(
        argc, argv, {"veskar_stage2_code", "true", "", "the synthetic title D disc", prepare, report, &g_dir});
}
