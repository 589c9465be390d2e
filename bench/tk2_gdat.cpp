// Title C's graphics data on the synthetic edition's 8 MiB file: word-value
// and typed lookups through the key index built at init against the linear
// scan over the records in file order that the index replaces (the goal: at
// least 20 times faster), and picture decodes per encoding in pixels per
// second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/bench_support.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/data/tk2_v1_gdat_query.h"

namespace {

struct Loaded {
    const std::vector<uint8_t> &bytes = gktest::tk2_edition_files().dos_graphics;
    Tk2GdatLoader l{};
    std::vector<Tk2GdatTypedRecord> keys;
    Loaded() {
        tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size());
        // Every key of the file, the last records (the longest scans) too.
        keys.assign(l.records, l.records + l.record_count);
    }
    ~Loaded() { tk2_v1_asset_loader_free(&l); }
};

Loaded &loaded() {
    static Loaded f;
    return f;
}

// The first record of a key by walking the records in file order.
int linear_first(const Tk2GdatLoader &l, int c, int i, int t, int s) {
    for (int r = 0; r < l.record_count; r++) {
        const Tk2GdatTypedRecord &x = l.records[r];
        if (x.category == c && x.index == i && x.type == t && x.sub == s) return r;
    }
    return -1;
}

void BM_IndexedLookups(benchmark::State &state) {
    Loaded &f = loaded();
    const double median = benchsupport::timed_percentiles(state, [&] {
        for (const Tk2GdatTypedRecord &k : f.keys) {
            uint16_t word;
            benchmark::DoNotOptimize(
                tk2_v1_query_gdat_entry_data_index(&f.l, k.category, k.index, k.type, k.sub, &word));
            uint64_t size;
            benchmark::DoNotOptimize(
                tk2_v1_asset_load_typed_sized(&f.l, k.category, k.index, k.type, k.sub, &size));
        }
    });
    benchsupport::mean_seconds()["indexed"] = median / 1e6;
}

void BM_LinearLookups(benchmark::State &state) {
    Loaded &f = loaded();
    const double median = benchsupport::timed_percentiles(state, [&] {
        for (const Tk2GdatTypedRecord &k : f.keys) {
            benchmark::DoNotOptimize(linear_first(f.l, k.category, k.index, k.type, k.sub));
            benchmark::DoNotOptimize(linear_first(f.l, k.category, k.index, k.type, k.sub));
        }
    });
    benchsupport::mean_seconds()["linear"] = median / 1e6;
}

// One 320x200 picture per encoding; pixels per second as a counter.
void BM_Decode(benchmark::State &state) {
    const int encoding = (int)state.range(0);
    const int w = 320, h = 200;
    std::vector<uint8_t> px((size_t)w * h), map(16);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) px[(size_t)y * w + x] = (uint8_t)((x / 5 + y / 3) * 7 % (encoding < 8 ? 16 : 256));
    for (int i = 0; i < 16; i++) map[(size_t)i] = (uint8_t)i;
    gktest::Tk2GraphicsWriter g(encoding == 6 || encoding == 2 ? 4 : 5, false);
    switch (encoding) {
    case 8: g.add_image8(1, 1, 1, w, h, px); break;
    case 4: g.add_image4(1, 1, 1, w, h, px, map, true); break;
    case 3: g.add_img3(1, 1, 1, w, h, px, map); break;
    case 6: g.add_img6(1, 1, 1, w, h, px); break;
    case 2: g.add_img2(1, 1, 1, w, h, px); break;
    default: g.add_img9(1, 1, 1, w, h, px, encoding - 90); break;
    }
    const std::vector<uint8_t> bytes = g.bytes();
    Tk2GdatLoader l{};
    tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size());
    for (auto _ : state) {
        int ow, oh, of;
        uint8_t *p = tk2_v1_asset_load_image_field(&l, 1, 1, 1, &ow, &oh, &of);
        if (!p) state.SkipWithError("the picture did not decode");
        tk2_v1_asset_free_pixels(p);
    }
    state.counters["pixels_per_second"] =
        benchmark::Counter((double)w * h, benchmark::Counter::kIsIterationInvariantRate);
    tk2_v1_asset_loader_free(&l);
}

BENCHMARK(BM_IndexedLookups)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_LinearLookups)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_Decode)
    ->ArgName("encoding")
    ->Arg(8)->Arg(4)->Arg(3)->Arg(91)->Arg(92)->Arg(93)->Arg(6)->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    return benchsupport::run_and_report(argc, argv, [] {
        const auto &s = benchsupport::mean_seconds();
        auto a = s.find("indexed"), b = s.find("linear");
        if (a != s.end() && b != s.end() && a->second > 0)
            std::printf("lookups over %d records: linear scan / key index = %.1f (goal: at least 20)\n",
                        (int)loaded().l.record_count, b->second / a->second);
    });
}
