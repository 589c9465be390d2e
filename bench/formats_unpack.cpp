// Unpacking speed of the packed formats of titles A and B, in MB/s of
// output: an LZEXE 0.91 program holding a 1 MiB load module, a compressed
// HMX code segment of 1 MiB of words, and a 1 MiB HMX data segment in the
// zero-run code. The inputs are generated with the test tree's writers and
// checked against their sources once before timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "support/hmx_builder.h"
#include "support/lzexe_builder.h"
#include "shared/formats/glimmerak_hmx_decode.h"
#include "shared/formats/glimmerak_hmx_hunk_data_zero_run.h"
#include "shared/formats/v1_lzexe.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kModuleBytes = 1u << 20;

// Steps the caller's seed modulo 2^32 and returns the upper 16 bits, since the low bits of such a
// generator repeat in short cycles: the lowest merely alternates, which would spoil the % 4 and %
// 10 picks. Seed 7 gives 52332 first, so module_bytes opens with kind 0.
uint32_t next(uint32_t *seed) {
    *seed = *seed * 1103515245u + 12345u;
    return *seed >> 16;
}

// Program-like bytes: runs of new bytes, repeats of nearby and distant
// stretches, and zero-filled tables.
Bytes module_bytes() {
    Bytes m;
    m.reserve(kModuleBytes);
    uint32_t seed = 7;
    while (m.size() < kModuleBytes) {
        const uint32_t kind = next(&seed) % 4, length = 8 + next(&seed) % 120;
        for (uint32_t i = 0; i < length && m.size() < kModuleBytes; ++i) {
            // New bytes alone up to 8192, so that the steps back of 40 and 6000 below always land
            // inside m.
            if (kind == 0 || m.size() < 8192) {
                m.push_back((uint8_t)next(&seed));
            } else if (kind == 1) {
                // The distance is taken anew for each byte, so a run longer than 40 goes on
                // repeating what it has just written, in a 40-byte cycle.
                m.push_back(m[m.size() - 40]);
            } else if (kind == 2) {
                m.push_back(m[m.size() - 6000]);
            } else {
                m.push_back(0);
            }
        }
    }
    return m;
}

// Each source is kept beside its packed form: module and program, words and code_segment, data and
// zero_run. check compares what comes out with the sources.
struct Inputs {
    Bytes module, program;
    std::vector<uint16_t> words;
    Bytes code_segment;
    Bytes data, zero_run;
};

const Inputs &inputs() {
    // Built once, on the first call. main gets here through check, so no generation falls into a
    // timed run.
    static const Inputs in = [] {
        Inputs i;
        i.module = module_bytes();
        i.program = gktest::lzexe_program(gktest::lzexe_stream(gktest::lzexe_compress(i.module)));
        std::vector<uint16_t> short_dict, long_dict;
        for (uint16_t k = 0; k < 128; ++k) short_dict.push_back((uint16_t)(0x4E00 + k));
        // 1792 words from 0x2000 to 0x34FD, clear of the short list's 0x4E00 to 0x4E7F, so no word
        // is in both.
        for (uint16_t k = 0; k < 1792; ++k) long_dict.push_back((uint16_t)(0x2000 + 3 * k));
        uint32_t seed = 11;
        for (size_t w = 0; w < kModuleBytes / 2; ++w) {
            const uint32_t pick = next(&seed) % 10;
            // Of the ten values, 0 to 4 pick a short dictionary word, 5 to 8 a long one and 9 any
            // 16-bit word; only the branch taken draws again.
            i.words.push_back(pick < 5   ? short_dict[next(&seed) % 128]
                              : pick < 9 ? long_dict[next(&seed) % 1792]
                                         : (uint16_t)next(&seed));
        }
        i.code_segment = gktest::hmx_compressed_code(i.words, short_dict, long_dict);
        i.data = module_bytes();
        // Every word of the code gives two bytes at least: end on a pair.
        i.data[i.data.size() - 2] = i.data[i.data.size() - 1] = 1;
        i.zero_run = gktest::hmx_zero_run_stream(i.data);
        return i;
    }();
    return in;
}

bool check() {
    const Inputs &in = inputs();
    uint8_t *out = nullptr;
    size_t size = 0;
    bool ok = V1_LZEXE_UnpackLoadModule091(in.program.data(), in.program.size(), &out, &size) &&
              Bytes(out, out + size) == in.module;
    std::free(out);
    // Cleared because a failed first step skips the decoder below while the free after it still
    // runs: on null that does nothing, on the old pointer it would free twice.
    out = nullptr;
    // Here 0 means success, unlike the LZEXE call. The size test also guards the loop, which reads
    // two bytes per word.
    ok = ok && decode_hunk_code(in.code_segment.data(), in.code_segment.size(), &out, &size) == 0 &&
         size == 2 * in.words.size();
    // High byte first: 0x4E05 has to come out as 4E 05.
    for (size_t w = 0; ok && w < in.words.size(); ++w) ok = out[2 * w] == (in.words[w] >> 8) && out[2 * w + 1] == (in.words[w] & 0xFF);
    std::free(out);
    Bytes data(in.data.size());
    uint64_t produced = 0;
    ok = ok && GlimmerakHmxHunkData_DecompressZeroRun(in.zero_run.data(), in.zero_run.size(), data.size(), data.data(),
                                                      &produced) == 0 &&
         data == in.data;
    return ok;
}

void BM_LzexeUnpack1MiB(benchmark::State &state) {
    const Inputs &in = inputs();
    for (auto _ : state) {
        uint8_t *out = nullptr;
        size_t size = 0;
        if (!V1_LZEXE_UnpackLoadModule091(in.program.data(), in.program.size(), &out, &size)) {
            state.SkipWithError("unpacking failed");
            return;
        }
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kModuleBytes);
}

void BM_HmxCodeDecode1MiB(benchmark::State &state) {
    const Inputs &in = inputs();
    for (auto _ : state) {
        uint8_t *out = nullptr;
        size_t size = 0;
        if (decode_hunk_code(in.code_segment.data(), in.code_segment.size(), &out, &size) != 0) {
            state.SkipWithError("decoding failed");
            return;
        }
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)(2 * in.words.size()));
}

void BM_HmxZeroRun1MiB(benchmark::State &state) {
    const Inputs &in = inputs();
    // This buffer is supplied by the caller, once for all iterations; the two benchmarks above
    // receive and free a new one on each pass, inside the timing.
    Bytes out(in.data.size());
    for (auto _ : state) {
        uint64_t produced = 0;
        if (GlimmerakHmxHunkData_DecompressZeroRun(in.zero_run.data(), in.zero_run.size(), out.size(), out.data(),
                                                   &produced) != 0) {
            state.SkipWithError("expansion failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)out.size());
}

BENCHMARK(BM_LzexeUnpack1MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HmxCodeDecode1MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HmxZeroRun1MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Written out in place of BENCHMARK_MAIN because check has to run before the benchmarks: a bad
// input ends the program with 1 and prints no figures.
int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!check()) {
        std::fprintf(stderr, "formats_unpack: a generated input does not unpack to its source\n");
        return 1;
    }
    const Inputs &in = inputs();
    std::printf("LZEXE program %zu bytes, HMX code segment %zu bytes, zero-run stream %zu bytes; "
                "bytes_per_second is output (MB/s = bytes_per_second / 1e6)\n",
                in.program.size(), in.code_segment.size(), in.zero_run.size());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
