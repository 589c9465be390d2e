// Title C's sound: one second of the effects mixer with all 16 voices
// playing (6,000 frames in 512-frame chunks; goal under 1 ms) and one
// schedule pass over a full table of 64 events (goal under 10 us), sent to
// a route that takes every message.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_support.h"
#include "tk2/sound/tk2_v1_music.h"
#include "tk2/sound/tk2_v1_sound.h"

namespace {

void BM_MixOneSecondSixteenVoices(benchmark::State &state) {
    Tk2SoundBackend table{};
    tk2_v1_sound_sdl_backend_describe(&table);
    if (!tk2_v1_sdl_backend_open(0) || !tk2_v1_sound_sdl_backend_set_host_paused(1)) {
        state.SkipWithError("no audio stream");
        return;
    }
    std::vector<std::vector<uint8_t>> samples(16, std::vector<uint8_t>(6000));
    for (size_t v = 0; v < samples.size(); v++)
        for (size_t i = 0; i < samples[v].size(); i++) samples[v][i] = (uint8_t)(i * (v + 3) * 37);
    uint8_t out[512];
    benchsupport::timed_loop(state, "mix", [&] {
        for (int v = 0; v < 16; v++)
            tk2_v1_sdl_backend_start_voice(0, v, samples[(size_t)v].data(), 6000, (uint8_t)(255 - v));
        for (int done = 0; done < 6000; done += 512) tk2_v1_sdl_mix_chunk(out, 6000 - done < 512 ? 6000 - done : 512);
        benchmark::DoNotOptimize(out);
    });
    tk2_v1_sound_sdl_backend_close();
}

int take_all(void *, const uint8_t *, int) { return 1; }
int open_ok(void *) { return 1; }
const Tk2MidiRouteOps k_sink{nullptr, open_ok, take_all, nullptr, nullptr, nullptr, nullptr};

void BM_ScheduleSixtyFourEvents(benchmark::State &state) {
    // 64 note-ons a tick apart at division 1: all due within the first pass
    // of each loop of the song.
    std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 1,
                              'M', 'T', 'r', 'k', 0, 0, 0, 0};
    for (int i = 0; i < 64; i++) f.insert(f.end(), {1, 0x90, (uint8_t)i, 1});
    const uint32_t len = (uint32_t)(f.size() - 22);
    f[18] = (uint8_t)(len >> 24);
    f[19] = (uint8_t)(len >> 16);
    f[20] = (uint8_t)(len >> 8);
    f[21] = (uint8_t)len;
    tk2_v1_midi_set_route_ops(&k_sink);
    Tk2MusicInspection in;
    if (tk2_v1_sound_inspect_music_data(f.data(), f.size(), &in) != 0 || !in.schedulable) {
        state.SkipWithError("the song did not inspect");
        return;
    }
    uint32_t pass = 0;
    Tk2MusicScheduleReceipt r;
    benchsupport::timed_loop(state, "schedule", [&] {
        // A new loop each pass, at its very end: every event due and sent.
        const uint32_t playhead = (pass++ % 100 + 1) * in.duration_us;
        tk2_v1_sound_schedule_music(playhead, &r);
        benchmark::DoNotOptimize(r);
    });
    tk2_v1_sound_stop_music();
    tk2_v1_midi_set_route_ops(nullptr);
}

BENCHMARK(BM_MixOneSecondSixteenVoices)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->UseRealTime();
BENCHMARK(BM_ScheduleSixtyFourEvents)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto &s = benchsupport::mean_seconds();
    const char *names[][2] = {{"mix", "one second mixed on 16 voices (goal < 1 ms)"},
                              {"schedule", "one schedule over 64 events (goal < 10 us)"}};
    for (const auto &n : names) {
        auto it = s.find(n[0]);
        if (it != s.end()) std::printf("mean %-60s %.3f us\n", n[1], it->second * 1e6);
    }
    return 0;
}
