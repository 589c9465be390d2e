// Title B's saves on the runtime booted from the synthetic Atari ST
// edition: the own format built in memory, saved to a file (through the
// flushed save writer) and loaded back, and the Atari campaign start
// patched in memory and written back to a file (flushed). Each case
// reports the median and 99th percentile of one operation; a quick save
// must fit in one 16 ms frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/rqz_atari_edition.h"
#include "support/rqz_atari_save_writer.h"
#include "rqz/saves/rqz_v1_atari_save.h"
#include "rqz/saves/rqz_v1_atari_save_file.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

// Sets up what the save cases share: a runtime started from the Atari save, and one file on disk
// in each format. Each timed run builds its own, so no run sees files changed by another. The
// destructor's body runs before the members are destroyed, so the runtime is cleaned up while its
// directory and catalogue still exist.
struct Booted {
    gktest::TempDir dir;
    gktest::ScopedTestCatalogue catalogue;
    std::unique_ptr<RqzV1Runtime> rt{new RqzV1Runtime()};
    std::string own, atari;
    bool ok = false;
    Booted() {
        std::string error;
        ok = gktest::write_rqz_atari_edition(dir.path(), &error) &&
             catalogue.install(gktest::rqz_atari_catalogue_text(), &error);
        // Runs even if the edition could not be written, because the destructor cleans up the
        // runtime in either case.
        rqz_v1_runtime_init(rt.get(), dir.path().c_str());
        own = dir.file("rqz_save_0.gkav");
        atari = dir.file("RQZGAME.DAT");
        // The order matters: the Atari file must exist before it is loaded, and the loaded game is
        // then saved in the own format, which gives the load case a file to read on its first
        // iteration.
        ok = ok && gktest::write_bytes(atari, gktest::rqz_synthetic_mini_dat()) &&
             rqz_v1_runtime_try_load_original_atari_save_file(rt.get(), atari.c_str()) == 0 &&
             rqz_v1_runtime_save_game_to_path(rt.get(), own.c_str()) == 0;
    }
    ~Booted() { rqz_v1_runtime_cleanup(rt.get()); }
};

// Calls the operation once per iteration and keeps each duration in milliseconds. The duration is
// worked out before it is stored, so growth of the list is not part of any sample.
void timed(benchmark::State &state, const std::function<bool(RqzV1Runtime *, Booted &)> &operation) {
    Booted b;
    if (!b.ok) {
        state.SkipWithError("the synthetic edition did not boot");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = operation(b.rt.get(), b);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (!ok) {
            state.SkipWithError("the operation failed");
            // Leaves before the percentiles are worked out, so a failed run reports none.
            return;
        }
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["median_ms"] = times[times.size() / 2];
        // With 200 samples the median is the one at index 100 and the 99th percentile the one at
        // index 198. A single sample gives index 0 for both.
        state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    }
}

void BM_OwnBodyInMemory(benchmark::State &state) {
    std::vector<uint8_t> body(RQZ_OWN_SAVE_BODY_SIZE);
    // The buffer is captured by reference, which holds because timed() makes all its calls before
    // it returns.
    timed(state, [&](RqzV1Runtime *rt, Booted &) { return rqz_v1_runtime_build_save_body(rt, body.data()) == 0; });
}
void BM_OwnSaveFlushed(benchmark::State &state) {
    timed(state, [](RqzV1Runtime *rt, Booted &b) { return rqz_v1_runtime_save_game_to_path(rt, b.own.c_str()) == 0; });
}
void BM_OwnLoad(benchmark::State &state) {
    timed(state, [](RqzV1Runtime *rt, Booted &b) { return rqz_v1_runtime_load_game_from_path(rt, b.own.c_str()) == 0; });
}
void BM_AtariPatchInMemory(benchmark::State &state) {
    // The patch reads from this unchanged source and writes to a separate buffer of equal size, so
    // patches do not build on each other.
    const std::vector<uint8_t> source = gktest::rqz_synthetic_mini_dat();
    std::vector<uint8_t> out(source.size());
    timed(state, [&](RqzV1Runtime *rt, Booted &) {
        // The casts are needed because braces refuse an implicit narrowing conversion.
        const RqzV1AtariSavePose pose{rt->game_tick, rt->random_state, rt->party.leader_hand, (int16_t)rt->party_x,
                                      (int16_t)rt->party_y, (uint16_t)rt->party_direction, (int16_t)rt->party_map};
        return rqz_v1_atari_save_patch_gameblock2_and_party_pc34_compat(source.data(), source.size(), &pose,
                                                                        &rt->party, out.data(), out.size(),
                                                                        nullptr) == 0;
    });
}
void BM_AtariWriteBackFlushed(benchmark::State &state) {
    timed(state, [](RqzV1Runtime *rt, Booted &b) {
        // The same path is given twice, so each iteration works on the file that the one before it
        // left.
        return rqz_v1_runtime_write_original_atari_save_to_path(rt, b.atari.c_str(), b.atari.c_str()) == 0;
    });
}
BENCHMARK(BM_OwnBodyInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnSaveFlushed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtariPatchInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtariWriteBackFlushed)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
