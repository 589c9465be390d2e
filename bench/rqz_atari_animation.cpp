// Title B's Atari ST title animation from an open session over the
// synthetic utility disk: the frame at a late blank (the decoding walk
// restarts from the script's first command for every frame; a vertical
// blank is 20 ms and a frame must take well under it, 5 ms at the median),
// and decoding every entry of the synthetic edition's rqzwin graphics file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/rqz_atari_edition.h"
#include "rqz/media/rqz_v1_atari_animation_sources.h"
#include "rqz/media/rqz_v1_rqzgraphics.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

// Sorts the caller's vector in place, so the samples lose their run order. The median is the upper
// middle one for an even count (index 2 of 4) and the 99th percentile of 200 samples is index 198.
// With no samples both counters stay unset.
void report(benchmark::State &state, std::vector<double> &times) {
    std::sort(times.begin(), times.end());
    if (times.empty()) return;
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
}

// The library may call this several times while it settles on an iteration count, and each call
// writes the edition, installs the catalogue and opens a session anew. All of that stays ahead of
// the loop and out of the timings. The folder and the catalogue are locals, so both last until the
// session is closed.
void BM_FrameAtALateBlank(benchmark::State &state) {
    gktest::TempDir dir;
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    if (!gktest::write_rqz_atari_edition(dir.path(), &error) || gktest::rqz_utility_archive().empty() ||
        !catalogue.install(gktest::rqz_atari_catalogue_text(), &error)) {
        state.SkipWithError("no synthetic utility disk");
        return;
    }
    RqzV1AtariStAnimationSession *session = nullptr;
    RqzV1AtariStAnimationTrace trace;
    // Room for four sounds, matching the four entries of lengths. The frame and palette buffers
    // are allocated once here, so no sample pays for them.
    std::vector<uint8_t> sounds(4 * RQZ_ANIMATION_SOUND_BYTES), frame(64000), palette(48);
    uint64_t lengths[4];
    if (!rqz_v1_atari_st_animation_session_open(dir.file(gktest::kRqzUtilityArchive).c_str(), &session, &trace,
                                                sounds.data(), lengths)) {
        state.SkipWithError("the session did not open");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // The clock comes from the trace handed to the open call and does not change in the loop,
        // so the samples all measure the same blank.
        const int ok = rqz_v1_atari_st_animation_session_decode_frame_at_vbl_indexed(session, trace.clock, frame.data(),
                                                                                     palette.data());
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (!ok) {
            state.SkipWithError("no frame");
            break;
        }
    }
    // Reached after a failed frame too, since the loop breaks instead of returning.
    rqz_v1_atari_st_animation_session_close(session);
    report(state, times);
}

void BM_DecodeEveryGraphicsEntry(benchmark::State &state) {
    const std::vector<uint8_t> file = gktest::rqz_synthetic_rqzgraphics();
    RqzV1RqzgraphicsIndexSummary summary;
    // Zero means success here and in the entry decoder below, the opposite of the session calls
    // above.
    if (rqz_v1_rqzgraphics_dat_classify(file.data(), file.size(), &summary) != 0) {
        state.SkipWithError("the synthetic graphics file is not classified");
        return;
    }
    std::vector<uint8_t> out(65536);
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (uint32_t e = 0; e < summary.entry_count; ++e) {
            size_t n = 0;
            if (rqz_v1_rqzgraphics_dat_decode_entry(file.data(), file.size(), e, out.data(), out.size(), &n) != 0) {
                state.SkipWithError("an entry did not decode");
                // Leaves without calling report, so a partly decoded file gives no median.
                return;
            }
        }
        // One sample covers a pass over the whole file, so median_ms is the time for all entries
        // together, not for one.
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    report(state, times);
}

BENCHMARK(BM_FrameAtALateBlank)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEveryGraphicsEntry)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
