// F5 and F9 of the fixture's game view: a quick save (snapshot, identity
// block and side files, each through the synced temporary-file writer) and
// a quick load (the whole file proven on a scratch world, then read into
// the running one). Median and 99th percentile of 25 repetitions; the goal
// is one 16 ms frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"
#include "fixture_game_view.h"
#include "quicksave_m11.h"

namespace {

double p99(const std::vector<double> &v) {
    if (v.empty()) return 0;
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s[std::min(s.size() - 1, (size_t)((double)(s.size() - 1) * 0.99 + 0.5))];
}

struct QuickSaveBench {
    gktest::FixtureGameView f;
    std::string dir = benchsupport::make_temp_dir("gk-bench-quicksave");
    std::string path = dir + "/q.sav";
    QuickSaveBench() { setenv("GLIMMERAK_QUICKSAVE_PATH", path.c_str(), 1); }
};

QuickSaveBench &bench() {
    static QuickSaveBench *b = new QuickSaveBench;
    return *b;
}

void BM_QuickSave(benchmark::State &state) {
    QuickSaveBench &b = bench();
    if (b.f.started != 1 || b.dir.empty()) {
        state.SkipWithError("no fixture game");
        return;
    }
    for (auto _ : state)
        if (M11_GameView_QuickSave(&b.f.view()) != 1) state.SkipWithError("quick save failed");
}
BENCHMARK(BM_QuickSave)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(25)
    ->ComputeStatistics("p99", p99)
    ->ReportAggregatesOnly(true);

void BM_QuickLoad(benchmark::State &state) {
    QuickSaveBench &b = bench();
    if (b.f.started != 1 || M11_GameView_QuickSave(&b.f.view()) != 1) {
        state.SkipWithError("no quick save to load");
        return;
    }
    for (auto _ : state)
        if (M11_GameView_QuickLoad(&b.f.view()) != 1) state.SkipWithError("quick load failed");
}
BENCHMARK(BM_QuickLoad)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(25)
    ->ComputeStatistics("p99", p99)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
