// Title E's capture tools on their live paths: the three checks of TK.BIN's
// program code against MENU.BPK that run at every engine start (goal: under
// 5 ms together, the "ms" counter), and a structure-3 capture target build
// on a full-size level once the level's file digest is known, as the direct
// mesh binding makes it for every bound face while the view is drawn (goal:
// under 50 µs, the "us" counter); beside it the same build hashing the
// whole file, as every build did before the digest was kept per load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/zorva_disc_builder.h"
#include "zorva/formats/zorva_level.h"
#include "zorva/tools/zorva_structure3_targets.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

namespace {

const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

template <typename F>
void timed(benchmark::State &state, const char *counter, double scale, F &&work) {
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters[counter] =
        state.iterations() ? seconds * scale / (double)state.iterations() : 0;
}

void BM_TkBinChecks(benchmark::State &state) {
    static const std::string tk = gktest::zorva_tk_bin(), bpk = gktest::zorva_menu_bpk();
    ZorvaV1Prs3CrossAssetReceipt cross;
    ZorvaV1Prs3ExecutionReceipt execution;
    timed(state, "ms", 1e3, [&] {
        // The cross-check runs the catalogue scan itself.
        const int c = zorva_v1_prs3_cross_asset_frame_receipt_verified(u8(tk), tk.size(), 1,
                                                                       u8(bpk), bpk.size(), 1,
                                                                       &cross);
        const int e =
            zorva_v1_prs3_tk_bin_sh2_v1_execution_receipt_verified(u8(tk), tk.size(), 1, &execution);
        if (c != 1 || e != 1) std::abort();
        benchmark::DoNotOptimize(cross);
        benchmark::DoNotOptimize(execution);
    });
}
BENCHMARK(BM_TkBinChecks)->Unit(benchmark::kMillisecond);

void BM_Structure3TargetBuild(benchmark::State &state) {
    static const std::string file = gktest::zorva_level_dgn_full_size();
    static const std::unique_ptr<ZorvaLevel> level = [] {
        auto l = std::make_unique<ZorvaLevel>();
        if (zorva_v1_level_load(l.get(), u8(file), file.size(), 1) != 0) std::abort();
        return l;
    }();
    static const uint64_t digest = zorva_v1_tools_fnv1a64(u8(file), file.size());
    const bool known = state.range(0) == 1;
    const int entries = level->structure3_directory.entry_count;
    int entry = 0;
    ZorvaV1Structure3CaptureTarget target;
    timed(state, "us", 1e6, [&] {
        entry = (entry + 1) % entries;
        if (!zorva_v1_dgn_structure3_capture_target_build_digested(
                level.get(), u8(file), file.size(), 1, 1, entry, 0, known ? &digest : nullptr,
                &target))
            std::abort();
        benchmark::DoNotOptimize(target);
    });
    state.SetLabel(known ? "digest kept per load" : "hashing the file");
}
BENCHMARK(BM_Structure3TargetBuild)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
