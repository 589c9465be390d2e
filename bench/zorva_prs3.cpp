// Decoding speed of title E's PRS3 streams, in MB/s of output, for 64 KiB
// and 1 MiB outputs made by the test tree's encoder from picture-like
// bytes, beside zlib's inflate of the same bytes compressed by zlib. The
// goal is at least half of inflate's speed: the tolerant decoder and the
// strict one in both flag orders are each reported with their ratio to
// inflate (the "vs_inflate" counter).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "support/zorva_prs3_encoder.h"
#include "shared/media/containers/zorva_prs3.h"

namespace {

using Bytes = std::vector<uint8_t>;

// 4-bit picture rows: flat areas, repeated rows, dithering and noise.
Bytes picture_bytes(size_t size) {
    Bytes b(size);
    uint32_t seed = 11;
    // The seed is fixed and the generator steps only when a noise pixel is drawn, so a given size
    // yields the same bytes on every run.
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    const size_t row = 320;
    for (size_t i = 0; i < size; ++i) {
        const size_t x = i % row, y = i / row;
        // Row 0 also divides by 3, so the y > 0 test keeps i - row from wrapping below zero. At i
        // = 960, y is 3 and the byte comes from b[640].
        if (y > 0 && y % 3 == 0) {
            b[i] = b[i - row];
        } else if (x < 100) {
            // The flat value changes every 16 rows and wraps after 256: row 40 gives 40 / 16 % 16
            // = 2.
            b[i] = (uint8_t)(y / 16 % 16);
        } else if (x < 200) {
            b[i] = (uint8_t)((x + y) % 2 ? 3 : 9);
        } else {
            b[i] = (uint8_t)(next() % 16);
        }
    }
    return b;
}

struct Input {
    Bytes plain, prs3_lsb, prs3_msb, deflated;
};

// Builds the streams on first use and keeps them, because the library may enter a benchmark
// function several times while settling its iteration count. There is one slot up to 65536 bytes
// and one above, and a filled slot is returned whatever size is asked for, so each slot must serve
// a single size.
const Input &input(size_t size) {
    static Input small, large;
    Input &in = size <= 65536 ? small : large;
    if (in.plain.empty()) {
        in.plain = picture_bytes(size);
        in.prs3_lsb = gktest::prs3_encode(in.plain, {.bit_order = 0});
        in.prs3_msb = gktest::prs3_encode(in.plain, {.bit_order = 1});
        // compress2 reads packed as the room available and writes back the length used, hence the
        // second resize.
        uLongf packed = compressBound((uLong)size);
        in.deflated.resize(packed);
        if (compress2(in.deflated.data(), &packed, in.plain.data(), (uLong)size, 6) != Z_OK)
            std::abort();
        in.deflated.resize(packed);
        Bytes out(size);
        const ZorvaPrs3Result r =
            zorva_v1_prs3_decompress(in.prs3_lsb.data(), (int64_t)in.prs3_lsb.size(), out.data(),
                                     (int64_t)size, (int64_t)size);
        if (!r.complete || out != in.plain) std::abort();
    }
    return in;
}

// Hands out a reference so that the inflate run can store its speed for later runs. Zero means not
// measured yet, and the size split must match the one in input().
double &inflate_mbs(size_t size) {
    static double small = 0, large = 0;
    return size <= 65536 ? small : large;
}

void report(benchmark::State &state, size_t size, double seconds) {
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)size);
    // Megabytes here are 1e6 bytes: 100 iterations of 65536 bytes in 0.01 s give 655.36.
    const double mbs = seconds > 0 ? (double)state.iterations() * (double)size / seconds / 1e6 : 0;
    state.counters["MB/s"] = mbs;
    // Without an inflate figure, for example when a filter leaves that benchmark out, the ratio is
    // omitted rather than divided by zero.
    if (inflate_mbs(size) > 0) state.counters["vs_inflate"] = mbs / inflate_mbs(size);
}

// Sums the wall time of the decode calls alone, so the inflate and PRS3 speeds come from the same
// clock and method.
template <typename F>
double timed(benchmark::State &state, F &&decode) {
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        decode();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return seconds;
}

void BM_ZlibInflate(benchmark::State &state) {
    const size_t size = (size_t)state.range(0);
    const Input &in = input(size);
    Bytes out(size);
    const double seconds = timed(state, [&] {
        // uncompress overwrites n with the output length, so it is set to the full capacity again
        // on each pass.
        uLongf n = (uLongf)size;
        if (uncompress(out.data(), &n, in.deflated.data(), (uLong)in.deflated.size()) != Z_OK ||
            n != size) {
            state.SkipWithError("inflate failed");
        }
        benchmark::DoNotOptimize(out.data());
    });
    // Stored before report() reads it, so inflate's own ratio comes out as 1.
    inflate_mbs(size) = seconds > 0 ? (double)state.iterations() * (double)size / seconds / 1e6 : 0;
    report(state, size, seconds);
    state.counters["ratio"] = (double)in.deflated.size() / (double)size;
}

void BM_Prs3Tolerant(benchmark::State &state) {
    const size_t size = (size_t)state.range(0);
    const Input &in = input(size);
    Bytes out(size);
    const double seconds = timed(state, [&] {
        const ZorvaPrs3Result r =
            zorva_v1_prs3_decompress(in.prs3_lsb.data(), (int64_t)in.prs3_lsb.size(), out.data(),
                                     (int64_t)size, (int64_t)size);
        if (!r.complete) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    });
    report(state, size, seconds);
    state.counters["ratio"] = (double)in.prs3_lsb.size() / (double)size;
}

void BM_Prs3Strict(benchmark::State &state) {
    const size_t size = (size_t)state.range(0);
    const int order = (int)state.range(1);
    const Input &in = input(size);
    // The stream and the order passed to the decoder must agree: 0 goes with prs3_lsb, 1 with
    // prs3_msb.
    const Bytes &stream = order == 0 ? in.prs3_lsb : in.prs3_msb;
    Bytes out(size);
    const double seconds = timed(state, [&] {
        size_t written = 0;
        if (!prs3_decode_body(stream.data(), stream.size(), out.data(), size, &written, nullptr,
                              order, nullptr)) {
            state.SkipWithError("decode failed");
        }
        benchmark::DoNotOptimize(out.data());
    });
    report(state, size, seconds);
}

// Inflate first, so the decoders' ratios have their reference.
BENCHMARK(BM_ZlibInflate)->Arg(64 << 10)->Arg(1 << 20);
BENCHMARK(BM_Prs3Tolerant)->Arg(64 << 10)->Arg(1 << 20);
// Each pair is the output size, then the flag order.
BENCHMARK(BM_Prs3Strict)
    ->Args({64 << 10, 0})
    ->Args({1 << 20, 0})
    ->Args({64 << 10, 1})
    ->Args({1 << 20, 1});

}  // namespace

BENCHMARK_MAIN();
