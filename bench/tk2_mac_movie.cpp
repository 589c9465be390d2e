// Title C's Macintosh intro movies: the median time to decode one 320x200
// frame of a Cinepak movie and of an Animation movie made by the test
// support's QuickTime writer (goal: each under 2 ms on one core). Every
// Cinepak frame codes its whole picture (mixed V1 and V4 blocks in three
// strips, codebooks changed each frame); every Animation frame changes
// half its lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "support/quicktime_writer.h"
#include "tk2/startup/tk2_v1_mac_movie.h"

namespace {

constexpr int k_frames = 24;

// Owns a movie's view and the decoder opened on the view's buffer. The view has to outlive the
// open decoder, so the destructor closes the decoder before it frees the view.
struct Movie {
    Tk2MacMovieView view{};
    std::unique_ptr<Tk2MacMovieDecoder> d{new Tk2MacMovieDecoder()};
    explicit Movie(const gktest::QtMovieSpec &spec) {
        const gktest::QtMacMovie m = gktest::quicktime_movie(spec);
        tk2_v1_mac_movie_view_build(reinterpret_cast<const uint8_t *>(m.data_fork.data()), m.data_fork.size(),
                                    reinterpret_cast<const uint8_t *>(m.moov.data()), m.moov.size(), &view);
        reopen();
    }
    ~Movie() {
        tk2_v1_mac_movie_decoder_close(d.get());
        tk2_v1_mac_movie_view_free(&view);
    }
    // Closing and opening again is how the movie goes back to its first frame. The constructor
    // comes through here too, so the first close meets a decoder that was never opened. A failed
    // open is only reported on stderr.
    void reopen() {
        tk2_v1_mac_movie_decoder_close(d.get());
        if (!tk2_v1_mac_movie_decoder_open(d.get(), view.buffer, view.size)) std::fprintf(stderr, "open failed\n");
    }
};

// Built once, on first use, and then kept, so the encoding cost falls outside the timing and is
// not paid at all if the benchmark is filtered out.
Movie &cinepak() {
    static Movie m([] {
        gktest::QtMovieSpec spec;
        // One encoder makes all the frames, in movie order.
        gktest::CinepakEncoder enc;
        for (uint32_t n = 0; n < k_frames; ++n) {
            spec.frames.push_back(enc.encode(gktest::cinepak_picture(n, false, n % 3)));
        }
        // 800 bytes of sound for each frame, 19,200 in all.
        spec.sound.assign(k_frames * 800, '\x80');
        return spec;
    }());
    return m;
}

Movie &animation() {
    static Movie m([] {
        gktest::QtMovieSpec spec;
        // QuickTime codec codes have four characters, so the trailing space is part of the code.
        spec.video_format = "rle ";
        spec.depth = 16;
        gktest::Pixels555 previous(320 * 200, 0);
        for (uint32_t n = 0; n < k_frames; ++n) {
            gktest::Pixels555 next = previous;
            const gktest::Pixels555 other = gktest::animation_picture(n);
            const size_t from = (n % 2) * 100 * 320;
            std::copy(other.begin() + from, other.begin() + from + 100 * 320, next.begin() + from);
            // Each frame is coded against the one before it, so previous may move on only after
            // this call. Frame 0 has none before it in the movie and passes false.
            spec.frames.push_back(gktest::animation_frame(previous, next, n != 0));
            previous = next;
        }
        spec.sound.assign(k_frames * 800, '\x80');
        return spec;
    }());
    return m;
}

void decode_frames(benchmark::State &state, Movie &m, const char *name) {
    const double median = benchsupport::timed_percentiles(state, [&] {
        // At the movie's end the sample also pays for the reopen and then decodes the first frame.
        // That is about one sample in 24, too few to shift the median much.
        if (!tk2_v1_mac_movie_decoder_next(m.d.get())) {
            m.reopen();
            tk2_v1_mac_movie_decoder_next(m.d.get());
        }
        // Taking the frame's sound is inside the timed body and counts towards the result.
        tk2_v1_mac_movie_decoder_take_audio(m.d.get(), nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(m.d->picture[0]);
    });
    benchsupport::mean_seconds()[name] = median / 1e6;
}

// The movie is an argument, so it is built before decode_frames starts its timing.
void BM_CinepakFrame(benchmark::State &state) { decode_frames(state, cinepak(), "cinepak"); }
void BM_AnimationFrame(benchmark::State &state) { decode_frames(state, animation(), "animation"); }

BENCHMARK(BM_CinepakFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    return benchsupport::run_and_report(argc, argv, [] {
        for (const char *name : {"cinepak", "animation"}) {
            const auto &s = benchsupport::mean_seconds();
            const auto it = s.find(name);
            if (it != s.end()) {
                std::printf("median %s frame decode: %.3f ms (goal: under 2 ms)\n", name, it->second * 1e3);
            }
        }
    });
}
