// Cost of each presentation filter and upscaler on one 320x200 frame, at the
// size the filter writes: the indexed filters work on the frame itself, the
// upscalers write 2x or 4x pictures, and the RGBA filters run on the frame
// as converted (1x) or as enlarged for a V2 present (2x). Items processed
// are output pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "shared/video/color_presets_m11.h"
#include "shared/video/filters_m11.h"
#include "shared/video/post_filters_m11.h"
#include "shared/video/render_m11.h"

namespace {

constexpr int kW = 320;
constexpr int kH = 200;

// A frame with dither patterns and every light level, so the kernels take
// their real branches.
std::vector<uint8_t> indexed_frame() {
    std::vector<uint8_t> f((size_t)kW * kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const int level = (x / 40 + y / 50) % 13;
            // Low four bits come from column bands where x ^ y is odd and from row bands where it
            // is even, which makes a checkerboard. At (100, 60) the level is 2 + 1 = 3 and the
            // colour 60 / 8 = 7, so the byte is 55; at (101, 60) the colour is 101 / 16 = 6 and
            // the byte 54.
            const int colour = ((x ^ y) & 1) ? (x / 16) & 15 : (y / 8) & 15;
            f[(size_t)y * kW + x] = (uint8_t)(level * 16 + colour);
        }
    }
    return f;
}

std::vector<uint32_t> palette() {
    std::vector<uint32_t> p(256);
    // The multiplier is odd, so all 256 entries still differ after the mask, and the top byte
    // stays 0xFF. Entry 1 is 0xFF010203; from entry 86 on the low byte's product carries into the
    // next, so entry 128 is 0xFF810180.
    for (int i = 0; i < 256; ++i) p[i] = 0xFF000000u | (uint32_t)(i * 0x010203u & 0xFFFFFFu);
    return p;
}

std::vector<uint8_t> rgba_frame(int w, int h) {
    std::vector<uint8_t> f((size_t)w * h * 4);
    // The i * 37 part repeats every 256 bytes, or 64 pixels; i / 1024 shifts it by one for each
    // further 1024 bytes, so byte 0 is 0 and byte 1024 is 1. A pixel's fourth byte varies like the
    // other three.
    for (size_t i = 0; i < f.size(); ++i) f[i] = (uint8_t)(i * 37 + i / 1024);
    return f;
}

void BM_RqzDitherCleanup(benchmark::State &state) {
    const std::vector<uint8_t> src = indexed_frame();
    std::vector<uint8_t> f = src;
    for (auto _ : state) {
        // The filter works in place, so without this copy each pass after the first would be timed
        // on a frame already cleaned. The clock is stopped to keep the copy out of the figure.
        state.PauseTiming();
        f = src;
        state.ResumeTiming();
        rqz_v2_filter_dither_cleanup_indexed(f.data(), kW, kH);
        benchmark::DoNotOptimize(f.data());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_RqzDitherCleanup)->Name("indexed/dither_cleanup/320x200");

void BM_RqzPaletteInterpolate(benchmark::State &state) {
    const std::vector<uint8_t> src = indexed_frame();
    std::vector<uint8_t> f = src;
    for (auto _ : state) {
        state.PauseTiming();
        f = src;
        state.ResumeTiming();
        rqz_v2_filter_palette_interpolate_indexed(f.data(), kW, kH, 35);
        benchmark::DoNotOptimize(f.data());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_RqzPaletteInterpolate)->Name("indexed/palette_interpolate/320x200");

void BM_RqzScanlines(benchmark::State &state) {
    const int scale = (int)state.range(0);
    const int w = kW * scale, h = kH * scale;
    // One flat colour, filled in once: from the second iteration on the filter takes its own
    // output as input, and the timed loop holds no copy.
    std::vector<uint32_t> f((size_t)w * h, 0xFF806040u);
    for (auto _ : state) {
        rqz_v2_filter_crt_scanlines_rgba(f.data(), w, h, 35);
        benchmark::DoNotOptimize(f.data());
    }
    state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_RqzScanlines)->Name("rgba/crt_scanlines")->Arg(1)->Arg(2);

void BM_Upscale(benchmark::State &state, int factor, bool bilinear) {
    const std::vector<uint8_t> src = indexed_frame();
    // One byte for each output pixel, with the factor counted in both directions: 256000 bytes at
    // 2x, 1024000 at 4x. The size therefore also serves as the item count below.
    std::vector<uint8_t> dst((size_t)kW * kH * factor * factor);
    const V2UpscaleConfig cfg = {factor, (uint8_t)(bilinear ? 1 : 0)};
    // The per-frame call takes no factor or mode, so they have to be set here first, and dst has
    // to be sized for the same factor.
    v2_upscale_init(&cfg);
    for (auto _ : state) {
        v2_upscale_process_frame(src.data(), kW, kH, dst.data());
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)dst.size());
}
BENCHMARK_CAPTURE(BM_Upscale, nearest_2x, 2, false)->Name("upscale/nearest/640x400");
BENCHMARK_CAPTURE(BM_Upscale, nearest_4x, 4, false)->Name("upscale/nearest/1280x800");
BENCHMARK_CAPTURE(BM_Upscale, bilinear_2x, 2, true)->Name("upscale/bilinear/640x400");
BENCHMARK_CAPTURE(BM_Upscale, bilinear_4x, 4, true)->Name("upscale/bilinear/1280x800");

void BM_Epx(benchmark::State &state) {
    const std::vector<uint8_t> src = indexed_frame();
    std::vector<uint8_t> dst((size_t)kW * kH * 4);
    for (auto _ : state) {
        v2_upscale_epx(src.data(), kW, kH, dst.data());
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)dst.size());
}
BENCHMARK(BM_Epx)->Name("upscale/epx/640x400");

void BM_PaletteToRgba(benchmark::State &state) {
    const std::vector<uint8_t> src = indexed_frame();
    const std::vector<uint32_t> pal = palette();
    std::vector<uint32_t> dst((size_t)kW * kH);
    for (auto _ : state) {
        v2_upscale_palette_to_rgba(src.data(), kW, kH, pal.data(), 256, dst.data());
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_PaletteToRgba)->Name("upscale/palette_to_rgba/320x200");

void BM_FullPipeline(benchmark::State &state) {
    const std::vector<uint8_t> src = indexed_frame();
    const std::vector<uint32_t> pal = palette();
    // Both outputs have 256000 elements, one for each pixel of 640x400: a byte each here, 32 bits
    // each in dst. So dst.size() counts pixels, not bytes.
    std::vector<uint8_t> doubled((size_t)kW * kH * 4);
    std::vector<uint32_t> dst((size_t)kW * kH * 4);
    for (auto _ : state) {
        rqz_v2_upscale_full_pipeline(src.data(), kW, kH, pal.data(), 256, doubled.data(),
                                     dst.data());
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)dst.size());
}
BENCHMARK(BM_FullPipeline)->Name("upscale/full_pipeline/640x400");

void BM_ColorPreset(benchmark::State &state) {
    const int preset = (int)state.range(0);
    const int scale = (int)state.range(1);
    const int w = kW * scale, h = kH * scale;
    const std::vector<uint8_t> src = rgba_frame(w, h);
    std::vector<uint8_t> f = src;
    M11_ColorPreset_ApplyRGBA(preset, f.data(), 1, 1);  // tables built outside the timing
    for (auto _ : state) {
        // Applied in place with no copy back, so each pass starts from the colours the last one
        // left.
        M11_ColorPreset_ApplyRGBA(preset, f.data(), w, h);
        benchmark::DoNotOptimize(f.data());
    }
    state.SetLabel(M11_ColorPreset_GetLabel(preset));
    state.SetItemsProcessed(state.iterations() * w * h);
}
// The first list feeds range(0), the preset, and the second range(1), the scale, so this gives 6 *
// 2 = 12 runs.
BENCHMARK(BM_ColorPreset)
    ->Name("rgba/color_preset")
    ->ArgsProduct({{1, 2, 3, 4, 5, 6}, {1, 2}});

void BM_Colorblind(benchmark::State &state) {
    const int mode = (int)state.range(0);
    const int scale = (int)state.range(1);
    const int w = kW * scale, h = kH * scale;
    std::vector<uint8_t> f = rgba_frame(w, h);
    for (auto _ : state) {
        M11_Colorblind_ApplyRGBA(mode, f.data(), w, h);
        benchmark::DoNotOptimize(f.data());
    }
    state.SetLabel(M11_Colorblind_GetLabel(mode));
    state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_Colorblind)->Name("rgba/colorblind")->ArgsProduct({{1, 2, 3}, {1, 2}});

// The whole post pass as a V2 present runs it: brightness, a preset and the
// phosphor/motion-blur history.
void BM_PostPass(benchmark::State &state) {
    const int scale = (int)state.range(0);
    const int w = kW * scale, h = kH * scale;
    std::vector<uint8_t> f = rgba_frame(w, h);
    // These settings live in the renderer, not in this function: the apply call gets only pixels
    // and a size, so they must be in place before the loop.
    M11_Render_SetGlobalBrightness(120);
    M11_Render_SetColorPreset(2);
    M11_Render_SetPhosphor(1, 60);
    M11_Render_SetMotionBlur(1, 30);
    for (auto _ : state) {
        // Inside the loop, so movement is marked active before each pass and the cost of this call
        // is part of the figure.
        M11_Render_SetMovementActive(1);
        m11_post_filters_apply(f.data(), w, h);
        benchmark::DoNotOptimize(f.data());
    }
    // The settings outlast this function, and benchmarks run later in the same process would
    // otherwise inherit them.
    M11_Render_SetPhosphor(0, 0);
    M11_Render_SetMotionBlur(0, 0);
    M11_Render_SetColorPreset(0);
    M11_Render_SetGlobalBrightness(100);
    state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_PostPass)->Name("rgba/post_pass")->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
