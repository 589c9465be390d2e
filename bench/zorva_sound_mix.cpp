// Title E's effects mixer: eight active voices over one 1,024-sample block,
// the host's block size (goal: under 50 µs a block). The voices play long
// decoded samples and are put back to their start before they run out.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "zorva/formats/zorva_sound.h"

namespace {

void BM_ZorvaSoundMixEightVoices(benchmark::State &state) {
    auto sound = std::make_unique<ZorvaSound>();
    zorva_sound_init(sound.get());
    std::vector<std::vector<int16_t>> samples(8, std::vector<int16_t>(65536));
    for (size_t v = 0; v < samples.size(); ++v) {
        for (size_t i = 0; i < samples[v].size(); ++i) samples[v][i] = (int16_t)((i * (v + 3) * 97) & 0x7FFF) - 16384;
        sound->samples[4 + v] = samples[v].data();
        sound->sample_lengths[4 + v] = (int32_t)samples[v].size();
    }
    sound->decoded = 1;
    sound->decoded_record_count = 12;
    std::vector<int16_t> out(1024);
    for (auto _ : state) {
        if (sound->voices[0].position == 0 || sound->voices[0].position + 1024 > 65536) {
            for (int v = 0; v < 8; ++v) sound->voices[v] = ZorvaSoundVoice{1, 4 + v, 0};
            sound->active_voice_count = 8;
        }
        benchmark::DoNotOptimize(zorva_sound_mix(sound.get(), out.data(), 1024));
        benchmark::ClobberMemory();
    }
    for (int v = 0; v < 8; ++v) sound->samples[4 + v] = nullptr;  // the vectors own them
    zorva_sound_shutdown(sound.get());
}
BENCHMARK(BM_ZorvaSoundMixEightVoices)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
