// F5 and F9 of the fixture's game view: a quick save (snapshot, identity
// block and side files, each through the synced temporary-file writer) and
// a quick load (the whole file proven on a scratch world, then read into
// the running one). Median and 99th percentile of 25 repetitions; the goal
// is one 16 ms frame.
//
// Each runs twice: "flush" writes to a folder on the disk, where the
// writer's sync waits for the device; "no_flush" to a memory-backed folder
// (/dev/shm), where the sync costs nothing, which leaves the work of the
// program alone. Without /dev/shm the second folder is on the disk too.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "support/fixture_game_view.h"
#include "gameview/quicksave_m11.h"

namespace {

double p99(const std::vector<double> &v) {
    if (v.empty()) return 0;
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s[std::min(s.size() - 1, (size_t)((double)(s.size() - 1) * 0.99 + 0.5))];
}

std::string memory_dir() {
    if (access("/dev/shm", W_OK) != 0) return benchsupport::make_temp_dir("gk-bench-quicksave-mem");
    std::string tmpl = "/dev/shm/gk-bench-quicksave-mem.XXXXXX";
    return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

struct QuickSaveBench {
    // The quick save notes its path in the settings: they go to a HOME of
    // the bench's own.
    std::string home = benchsupport::make_temp_dir("gk-bench-quicksave-home");
    bool home_set = !home.empty() && setenv("HOME", home.c_str(), 1) == 0;
    gktest::FixtureGameView f;
    std::string dirs[2] = {memory_dir(), benchsupport::make_temp_dir("gk-bench-quicksave")};
    ~QuickSaveBench() {
        for (const std::string &d : {dirs[0], dirs[1], home})
            if (!d.empty()) std::system(("rm -rf " + benchsupport::quoted(d)).c_str());
    }
    bool ready() const { return home_set && f.started == 1 && !dirs[0].empty() && !dirs[1].empty(); }
    // Points F5 and F9 at the disk (flush 1) or at memory (flush 0).
    void use(int64_t flush) {
        setenv("GLIMMERAK_QUICKSAVE_PATH", (dirs[flush ? 1 : 0] + "/q.sav").c_str(), 1);
    }
};

QuickSaveBench &bench() {
    static QuickSaveBench b;
    return b;
}

void BM_QuickSave(benchmark::State &state) {
    QuickSaveBench &b = bench();
    if (!b.ready()) {
        state.SkipWithError("no fixture game");
        return;
    }
    b.use(state.range(0));
    for (auto _ : state)
        if (M11_GameView_QuickSave(&b.f.view()) != 1) state.SkipWithError("quick save failed");
}

void BM_QuickLoad(benchmark::State &state) {
    QuickSaveBench &b = bench();
    if (!b.ready()) {
        state.SkipWithError("no fixture game");
        return;
    }
    b.use(state.range(0));
    if (M11_GameView_QuickSave(&b.f.view()) != 1) {
        state.SkipWithError("no quick save to load");
        return;
    }
    for (auto _ : state)
        if (M11_GameView_QuickLoad(&b.f.view()) != 1) state.SkipWithError("quick load failed");
}

void with_and_without_flush(benchmark::internal::Benchmark *b) {
    b->ArgName("flush")
        ->Arg(1)
        ->Arg(0)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(25)
        ->ComputeStatistics("p99", p99)
        ->ReportAggregatesOnly(true);
}
BENCHMARK(BM_QuickSave)->Apply(with_and_without_flush);
BENCHMARK(BM_QuickLoad)->Apply(with_and_without_flush);

}  // namespace

BENCHMARK_MAIN();
