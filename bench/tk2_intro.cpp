// Title C's intro streams: the median time to decode one MVE frame of the
// test writer's movie (goal under 1 ms), to advance the writer's ending
// animation by one frame with the resumable walk (goal under 0.5 ms) and,
// for comparison, to show its last frame by replaying the stream from the
// start, which a player asking for each next frame that way would pay per
// frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "support/tk2_anim_stream_writer.h"
#include "support/tk2_mve_writer.h"
#include "tk2/intro/tk2_v1_fmtowns_anim.h"
#include "tk2/intro/tk2_v1_mve.h"

namespace {

// Gathers the frame descriptors first, untimed, so the timed body holds the decode alone. One
// Tk2MveVideo serves every call and is not initialised again when the movie wraps.
void BM_MveFrame(benchmark::State &state) {
    const std::vector<uint8_t> movie = gktest::mve_test_movie(24);
    std::vector<Tk2MveFrameDescriptor> frames;
    Tk2MvePresentationIterator it;
    tk2_v1_mve_presentation_iterator_init(&it, movie.data(), movie.size());
    Tk2MveFrameDescriptor d;
    while (tk2_v1_mve_presentation_iterator_next(&it, &d) == 1) frames.push_back(d);
    std::unique_ptr<Tk2MveVideo> video(new Tk2MveVideo());
    tk2_v1_mve_video_init(video.get());
    size_t n = 0;
    const double median = benchsupport::timed_percentiles(state, [&] {
        if (!tk2_v1_mve_video_decode_presentation(video.get(), &frames[n], movie.data(), movie.size())) {
            state.SkipWithError("a frame did not decode");
        }
        // Takes the frames in stream order and wraps: with 3 descriptors n goes 0, 1, 2, 0.
        n = (n + 1) % frames.size();
    });
    // The median comes in microseconds and the map holds seconds, which main turns into
    // milliseconds: 500 us is stored as 0.0005 and printed as 0.500 ms.
    benchsupport::mean_seconds()["mve_frame"] = median / 1e6;
}

// The walk keeps its place between calls, so a sample costs one frame however far into the stream
// it falls.
void BM_EndWalkNext(benchmark::State &state) {
    const std::vector<uint8_t> end = gktest::anim_end_stream();
    std::vector<uint8_t> picture(32000);
    Tk2FmtownsAnimWalk walk;
    tk2_v1_fmtowns_anim_walk_init(&walk, end.data(), end.size());
    const double median = benchsupport::timed_percentiles(state, [&] {
        Tk2FmtownsAnimFrameReceipt r;
        Tk2FmtownsAnimPalette p;
        // When no frame is left the walk is only set back to its start, and the first frame comes
        // with the next call. Such a sample times the restart and no picture.
        if (tk2_v1_fmtowns_anim_walk_next(&walk, picture.data(), picture.size(), &r, &p) != 1) {
            tk2_v1_fmtowns_anim_walk_init(&walk, end.data(), end.size());
        }
    });
    benchsupport::mean_seconds()["walk_next"] = median / 1e6;
}

void BM_EndReplayLast(benchmark::State &state) {
    const std::vector<uint8_t> end = gktest::anim_end_stream();
    std::vector<uint8_t> picture(32000);
    int last = 0;
    // Probes one index ahead, untimed, and stops at the first that does not decode: if 9 decodes
    // and 10 fails, last stays 9 and the counter below shows 10 frames.
    while (tk2_v1_fmtowns_anim_stream_decode_frame(end.data(), end.size(), last + 1, picture.data(),
                                                   picture.size(), nullptr)) {
        ++last;
    }
    state.counters["frames"] = last + 1;
    const double median = benchsupport::timed_percentiles(state, [&] {
        // No walk is passed in, so no position carries over from the call before and the stream is
        // gone through again each time.
        benchmark::DoNotOptimize(
            tk2_v1_fmtowns_anim_stream_decode_frame(end.data(), end.size(), last, picture.data(), picture.size(), nullptr));
    });
    benchsupport::mean_seconds()["replay_last"] = median / 1e6;
}

BENCHMARK(BM_MveFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->UseRealTime();
BENCHMARK(BM_EndWalkNext)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->UseRealTime();
BENCHMARK(BM_EndReplayLast)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    return benchsupport::run_and_report(argc, argv, [] {
        const auto &s = benchsupport::mean_seconds();
        // The first column must match the keys the benchmarks store under; a key that differs
        // loses its line without a message.
        const char *names[][2] = {{"mve_frame", "MVE frame decode (goal < 1 ms)"},
                                  {"walk_next", "ending: next frame by the resumable walk (goal < 0.5 ms)"},
                                  {"replay_last", "ending: last frame by replay from the start"}};
        for (const auto &n : names) {
            auto it = s.find(n[0]);
            // A benchmark that did not run left no entry, and its line is skipped.
            if (it != s.end()) std::printf("median %-60s %.3f ms\n", n[1], it->second * 1e3);
        }
    });
}
