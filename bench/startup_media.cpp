// Title A's start-up media readers: finding and expanding the swoosh logo in
// a 75 KB program, rendering the synthetic TITLE file's 53 frames, and
// picking the sampled swoosh sound out of a packed program. The inputs come
// from the test tree's writers and are checked once before timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "support/startup_program_builders.h"
#include "tk1/startup/swsh_compat.h"
#include "tk1/startup/tk1_title_sequence.h"

namespace {

using gktest::Bytes;

uint32_t next(uint32_t *seed) {
    *seed = *seed * 1103515245u + 12345u;
    return *seed >> 16;
}

// 75 KB of program-like bytes with a few false logo headers, the logo last.
Bytes logo_program() {
    Bytes p;
    uint32_t seed = 3;
    const Bytes module = gktest::synthetic_swoosh_module();
    while (p.size() + module.size() < 75 * 1024) {
        if (next(&seed) % 4096 == 0) {
            p.insert(p.end(), {0x40, 0x01, 0xC8, 0x00});
        } else {
            p.push_back((uint8_t)next(&seed));
        }
    }
    p.insert(p.end(), module.begin(), module.end());
    return p;
}

void BM_FindAndExpandLogo(benchmark::State &state) {
    const Bytes program = logo_program();
    std::vector<uint8_t> bitmap(SWSH_LOGO_BITMAP_BYTES);
    for (auto _ : state) {
        SwshLogoPayload payload{};
        if (!SWSH_Compat_FindLogoImagePayloadEx(program.data(), program.size(), &payload) ||
            !SWSH_Compat_ExpandLogoToBitmap(payload.logo, payload.logo_available, bitmap.data(), bitmap.size())) {
            state.SkipWithError("no logo");
            break;
        }
        SWSH_Compat_ReleaseLogoImagePayload(&payload);
        benchmark::DoNotOptimize(bitmap.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)program.size());
}
BENCHMARK(BM_FindAndExpandLogo)->Unit(benchmark::kMillisecond);

int count_frame(const V1TitleFrame *, void *user) {
    ++*static_cast<int *>(user);
    return 1;
}

void BM_RenderTitleFrames(benchmark::State &state) {
    const Bytes title = gktest::synthetic_title_file();
    for (auto _ : state) {
        int frames = 0;
        if (!V1_Title_RenderFramesBytes(title.data(), title.size(), count_frame, &frames, nullptr, 0) ||
            frames != 53) {
            state.SkipWithError("title did not render");
            break;
        }
    }
    state.SetItemsProcessed((int64_t)state.iterations() * 53);
}
BENCHMARK(BM_RenderTitleFrames)->Unit(benchmark::kMillisecond);

void BM_ExtractSwooshSample(benchmark::State &state) {
    // 30 KB of quiet program bytes with the sample in the middle.
    Bytes module;
    uint32_t seed = 5;
    for (int i = 0; i < 12000; ++i) module.push_back((uint8_t)(next(&seed) % 7));
    for (int i = 0; i < (int)SWSH_SOUND_SIZE; ++i) module.push_back((uint8_t)(int8_t)(next(&seed) & 1 ? 60 : -60));
    for (int i = 0; i < 9000; ++i) module.push_back((uint8_t)(next(&seed) % 7));
    const Bytes program = gktest::lzexe91_pack(module);
    std::vector<uint8_t> sound(SWSH_SOUND_SIZE);
    for (auto _ : state) {
        uint32_t fingerprint = 0;
        if (!SWSH_Compat_ExtractSoundFromExe(program.data(), program.size(), sound.data(), sound.size(),
                                             &fingerprint)) {
            state.SkipWithError("no sample");
            break;
        }
        benchmark::DoNotOptimize(fingerprint);
    }
}
BENCHMARK(BM_ExtractSwooshSample)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
