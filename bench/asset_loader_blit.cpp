// Fills whole 320x200 frames with pictures served by the asset loader and
// reports frames per second: one-to-one tiles (opaque and with a
// transparent colour), scaled and mirrored tiles, and a view-like scene of
// a full-screen background with scaled, recoloured sprites from far to
// near. The pictures are installed in a decoded-only loader and fetched
// through the loader's cache every frame, as the game view does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "shared/formats/asset_loader_blit_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "shared/video/render_m11.h"

namespace {

constexpr int32_t kFrameW = M11_FRAMEBUFFER_WIDTH;
constexpr int32_t kFrameH = M11_FRAMEBUFFER_HEIGHT;

enum : int32_t {
    kTile = 100,        // 8 tiles of 32x32
    kBigTile = 200,     // 8 tiles of 64x64
    kSprite = 300,      // 4 creature-sized sprites of 96x88
    kBackground = 400,  // one full screen
};

struct Loader {
    std::unique_ptr<M11AssetLoader> record{new M11AssetLoader()};
    ~Loader() { M11_AssetLoader_Shutdown(record.get()); }
};

std::vector<uint8_t> make_pixels(int32_t w, int32_t h, uint32_t seed, bool holes) {
    std::vector<uint8_t> px((size_t)w * h);
    uint32_t x = seed * 2654435761u + 1;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t c = 0; c < w; ++c) {
            x = x * 1103515245u + 12345u;
            uint8_t colour = (uint8_t)(1 + (x >> 16) % 15);
            // Sprites are mostly drawn over: an oval of colour on colour 0.
            int64_t dx = 2 * c - w, dy = 2 * y - h;
            bool outside = dx * dx * h * h + dy * dy * w * w > (int64_t)w * w * h * h;
            px[(size_t)y * w + c] = holes && outside ? 0 : colour;
        }
    }
    return px;
}

M11AssetLoader *loader() {
    static Loader l;
    static bool filled = false;
    if (!filled) {
        filled = true;
        M11_AssetLoader_InitDecodedOnly(l.record.get(), "(benchmark pictures)");
        for (int32_t i = 0; i < 8; ++i) {
            auto tile = make_pixels(32, 32, (uint32_t)i, i % 2 == 1);
            M11_AssetLoader_InstallDecodedPixels(l.record.get(), kTile + i, tile.data(), 32, 32);
            auto big = make_pixels(64, 64, (uint32_t)(50 + i), true);
            M11_AssetLoader_InstallDecodedPixels(l.record.get(), kBigTile + i, big.data(), 64, 64);
        }
        for (int32_t i = 0; i < 4; ++i) {
            auto sprite = make_pixels(96, 88, (uint32_t)(90 + i), true);
            M11_AssetLoader_InstallDecodedPixels(l.record.get(), kSprite + i, sprite.data(), 96, 88);
        }
        auto background = make_pixels(kFrameW, kFrameH, 7, false);
        M11_AssetLoader_InstallDecodedPixels(l.record.get(), kBackground, background.data(), kFrameW, kFrameH);
    }
    return l.record.get();
}

void report(benchmark::State &state, int64_t frames) {
    state.counters["frames_per_second"] = benchmark::Counter((double)frames, benchmark::Counter::kIsRate);
}

// 10 x 7 tiles of 32x32, the last row cut at the frame's bottom edge.
void BM_TiledFrame(benchmark::State &state) {
    const int32_t transparent = (int32_t)state.range(0);
    M11AssetLoader *l = loader();
    std::vector<uint8_t> fb(M11_FRAMEBUFFER_SIZE, 0);
    int64_t frames = 0;
    for (auto _ : state) {
        for (int32_t ty = 0; ty < 7; ++ty) {
            for (int32_t tx = 0; tx < 10; ++tx) {
                const M11Picture *p = M11_AssetLoader_Load(l, kTile + (tx + ty) % 8);
                M11_AssetLoader_Blit(p, fb.data(), kFrameW, kFrameH, tx * 32, ty * 32, transparent);
            }
        }
        benchmark::DoNotOptimize(fb.data());
        ++frames;
    }
    report(state, frames);
}
BENCHMARK(BM_TiledFrame)->Arg(-1)->Arg(0)->ArgName("transparent");

// 64x64 pictures shrunk to 32x32 tiles, every other one mirrored.
void BM_ScaledTiledFrame(benchmark::State &state) {
    M11AssetLoader *l = loader();
    std::vector<uint8_t> fb(M11_FRAMEBUFFER_SIZE, 0);
    int64_t frames = 0;
    for (auto _ : state) {
        for (int32_t ty = 0; ty < 7; ++ty) {
            for (int32_t tx = 0; tx < 10; ++tx) {
                const M11Picture *p = M11_AssetLoader_Load(l, kBigTile + (tx * 3 + ty) % 8);
                if ((tx + ty) & 1) {
                    M11_AssetLoader_BlitScaledMirror(p, fb.data(), kFrameW, kFrameH, tx * 32, ty * 32, 32, 32, 0);
                } else {
                    M11_AssetLoader_BlitScaled(p, fb.data(), kFrameW, kFrameH, tx * 32, ty * 32, 32, 32, 0);
                }
            }
        }
        benchmark::DoNotOptimize(fb.data());
        ++frames;
    }
    report(state, frames);
}
BENCHMARK(BM_ScaledTiledFrame);

// A full-screen background, then three depths of sprites from far to near
// (shrunk, recoloured at a distance, mirrored on the left), some of them
// cut by the frame's edges.
void BM_SceneFrame(benchmark::State &state) {
    M11AssetLoader *l = loader();
    std::vector<uint8_t> fb(M11_FRAMEBUFFER_SIZE, 0);
    struct Depth {
        int32_t w, h, y, from, to;
    } depths[] = {{32, 29, 60, 5, 1}, {64, 58, 50, 5, 2}, {96, 88, 40, -1, 0}};
    int64_t frames = 0;
    for (auto _ : state) {
        M11_AssetLoader_Blit(M11_AssetLoader_Load(l, kBackground), fb.data(), kFrameW, kFrameH, 0, 0, -1);
        for (const Depth &d : depths) {
            for (int32_t k = -1; k < 4; ++k) {
                const M11Picture *p = M11_AssetLoader_Load(l, kSprite + (k + 4) % 4);
                int32_t x = 160 - d.w / 2 + k * (d.w + 8);
                if (k < 1) {
                    M11_AssetLoader_BlitScaledMirrorReplace(p, fb.data(), kFrameW, kFrameH, x, d.y, d.w, d.h, 0, d.from,
                                                            d.to, -1, 0);
                } else {
                    M11_AssetLoader_BlitScaledReplace(p, fb.data(), kFrameW, kFrameH, x, d.y, d.w, d.h, 0, d.from, d.to,
                                                      -1, 0);
                }
            }
        }
        M11_AssetLoader_BlitRegion(M11_AssetLoader_Load(l, kBackground), 0, 136, 320, 64, fb.data(), kFrameW, kFrameH, 0,
                                   136, -1);
        benchmark::DoNotOptimize(fb.data());
        ++frames;
    }
    report(state, frames);
}
BENCHMARK(BM_SceneFrame);

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    M11AssetLoader *l = loader();
    if (l->picture_count != 8 + 8 + 4 + 1 || !M11_AssetLoader_Load(l, kBackground)) {
        std::fprintf(stderr, "asset_loader_blit: the benchmark pictures could not be installed\n");
        return 1;
    }
    std::printf("%d pictures installed; one iteration is one 320x200 frame\n", l->picture_count);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
