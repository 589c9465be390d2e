// Title C's view foundations on the hot paths of every frame: a cached
// image fetch through the graphics owner (the passes ask for one per blit;
// goal: median under 100 ns) and the session identity the runtime takes
// each frame (goal: under 20 us).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_graphics_writer.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/saves/tk2_v1_session.h"
#include "tk2/view/tk2_v1_session_identity.h"

namespace {

// Holds what both benchmarks read: a graphics owner loaded from an in-memory file of sixteen 32 x
// 24 images, the index of each image in the order it was added, and a session with four champions.
// The destructor frees the owner, so nothing fetched through the profile may be used after that.
struct Fixture {
    Tk2BootProfile profile{};
    std::unique_ptr<Tk2SessionRecord> session = std::make_unique<Tk2SessionRecord>();
    std::vector<Tk2GraphicIndex> indexes;
    Fixture() {
        gktest::Tk2GraphicsWriter w;
        std::vector<uint8_t> pixels(32 * 24, 7);
        for (int image = 0; image < 8; ++image) {
            w.add_image8(9, 0, (uint8_t)image, 32, 24, pixels);  // wall buttons
            indexes.push_back(tk2_v1_viewport_wall_button_graphic_index(0, image));
        }
        for (int set = 0; set < 8; ++set) {
            w.add_image8(8, (uint8_t)set, 0, 32, 24, pixels);  // scene materials
            indexes.push_back(tk2_v1_viewport_scene_material_graphic_index(set, 0));
        }
        const std::vector<uint8_t> file = w.bytes();
        profile.graphics_owner = tk2_v1_boot_graphics_load_from_buffer(file.data(), file.size());
        std::memset(session.get(), 0, sizeof *session);
        session->champion_count = 4;
        // Copies four letters without a terminator; whatever follows them in the block keeps the
        // zeros set by the memset above.
        for (int c = 0; c < 4; ++c) std::memcpy(session->champion_blocks[c], "HERO", 4);
    }
    ~Fixture() { tk2_v1_boot_graphics_free(profile.graphics_owner); }
};

// Built on the first call, which main makes before any timing, so the setup cost stays out of the
// measurements.
Fixture &fixture() {
    static Fixture f;
    return f;
}

// Wraps k round the sixteen indexes, so callers can count up without a bound: k = 17 fetches index
// 1, a wall button, and k = 24 fetches index 8, the first scene material. Pixels and sizes are
// dropped; just the status comes back.
int fetch(Fixture &f, size_t k) {
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, pitch = 0;
    return tk2_v1_boot_viewport_asset_fetch(&f.profile, f.indexes[k % f.indexes.size()], &pixels,
                                            &w, &h, &pitch);
}

void BM_CachedFetch(benchmark::State &state) {
    Fixture &f = fixture();
    size_t k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(fetch(f, k++));
}

void BM_SessionIdentity(benchmark::State &state) {
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(tk2_v1_runtime_tk2_viewport_session_identity(f.session.get()));
}

BENCHMARK(BM_CachedFetch)->MinTime(0.2);
BENCHMARK(BM_SessionIdentity)->Unit(benchmark::kMicrosecond)->MinTime(0.2);

// Median of batches, in nanoseconds per call.
template <typename F>
double median_ns(F call, int batch) {
    std::vector<double> samples;
    for (int s = 0; s < 101; ++s) {
        const auto start = std::chrono::steady_clock::now();
        // Times a whole batch, since one call can be shorter than the cost of reading the clock. A
        // batch of 1,000 that takes 80,000 ns gives a sample of 80 ns.
        for (int i = 0; i < batch; ++i) call(i);
        const std::chrono::duration<double, std::nano> took =
            std::chrono::steady_clock::now() - start;
        samples.push_back(took.count() / batch);
    }
    // With 101 samples, position 50 has 50 on either side, so it is the exact median; nth_element
    // puts it there without a full sort.
    std::nth_element(samples.begin(), samples.begin() + 50, samples.end());
    return samples[50];
}

}  // namespace

int main(int argc, char **argv) {
    Fixture &f = fixture();
    // An identity of 0 counts as failure here, so the program stops before timing a session that
    // yields none.
    if (!f.profile.graphics_owner ||
        tk2_v1_runtime_tk2_viewport_session_identity(f.session.get()) == 0) {
        std::fprintf(stderr, "fixture failed\n");
        return 1;
    }
    // Visits each index once, so first-time fetches fall outside both the benchmark and the median
    // below.
    for (size_t k = 0; k < f.indexes.size(); ++k) fetch(f, k);  // fill the caches
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double fetch_ns =
        median_ns([&](int i) { benchmark::DoNotOptimize(fetch(f, (size_t)i)); }, 1000);
    // Batches of 10 are enough here: at the 20 us goal one batch already lasts 200 us.
    const double identity_ns = median_ns(
        [&](int) {
            benchmark::DoNotOptimize(tk2_v1_runtime_tk2_viewport_session_identity(f.session.get()));
        },
        10);
    std::printf("cached fetch: median %.1f ns (goal: under 100 ns)\n", fetch_ns);
    std::printf("session identity: median %.2f us (goal: under 20 us)\n", identity_ns / 1000.0);
    benchmark::Shutdown();
    return 0;
}
