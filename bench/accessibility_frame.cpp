// Cost of one described frame of the accessibility manifest: begin the
// frame, add the elements (labels that need escapes), write the one-line
// file and rename it into place. Reported as the median over repetitions,
// in microseconds, for a quiet frame (12 elements) and a full one (80).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "shared/video/gk_accessibility.h"

namespace {

void BM_AccessibilityFrame(benchmark::State &state) {
    char dir[] = "/tmp/gk-ax-bench.XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    gk_ax_set_output_dir(dir);
    gk_ax_set_enabled(1);
    const int count = static_cast<int>(state.range(0));
    std::vector<std::string> ids(count);
    std::vector<std::string> labels(count);
    for (int i = 0; i < count; ++i) {
        ids[i] = "INV_BACKPACK_" + std::to_string(i);
        labels[i] = "Backpack \"Slot\"\t" + std::to_string(i + 1) + " caf\xc3\xa9";
    }
    for (auto _ : state) {
        gk_ax_begin_frame(320, 200, "inventory");
        for (int i = 0; i < count; ++i) {
            const GkAxElement e = {ids[i].c_str(), labels[i].c_str(), GK_AX_SLOT, 16 * i, 33, 16, 16,
                                   i & 1, (i % 3) ? nullptr : "slot=1"};
            gk_ax_add_element(&e);
        }
        if (!gk_ax_flush()) state.SkipWithError("manifest not written");
    }
    gk_ax_shutdown();
    gk_ax_set_output_dir(nullptr);
    rmdir(dir);
}

BENCHMARK(BM_AccessibilityFrame)
    ->Arg(12)
    ->Arg(80)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
